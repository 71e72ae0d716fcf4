// The thread list of the database: threads by their Tex with weight and named colour, added, replaced and
// deleted in the thread file, another thread file chosen, the colour table opened (technology editor).
#pragma once

#include "dn_dbn.h"
#include "dt_threadcolors.h"

#include "d_editbox.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class Tdncolor;

class TYarnListDBDlg : public QDialog
{
public:
    explicit TYarnListDBDlg(QWidget *owner = nullptr);
    ~TYarnListDBDlg() override;

    std::unique_ptr<Threads> th; // the thread file in memory
    colors curcolors;
    YarnR CurYarn; // the thread shown; callers take it after OK
    // The boxes were edited since a thread was last shown or added.
    bool changed = false;

    // Handlers, reached by tests as the events would reach them.
    void FormShow();
    void ShowThreads();
    void ShowThread(int32_t i);
    void ListClick(int row);
    void AddClick();
    void FillTexList();
    void DeleteClick();
    void FileClick();
    void ColorNameChosen(int index);
    void ColorClick();
    void ColorTableClick();
    void LoadColorNames();
    void UpdateAddText();
    // The hidden boxes of name and thread numbers set to those of the thread the Tex box names.
    void HiddenBoxesOfTex();
    // The colour the swatch shows, the one an added thread gets.
    int32_t SwatchColor() const { return swatch_; }

    Tdncolor &ColorTable();

    // Leaving with edited boxes asks whether to add the thread (Yes adds it, No drops the edits, Cancel
    // stays).
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void SetSwatch(int32_t rgb);
    // After an add or delete that was not written: the list read again from the file (kept stands when it
    // cannot be read).
    void ShowFileAfterUnwritten(const Threads &kept);

    int32_t swatch_ = 0;
    Tdncolor *colorTable_ = nullptr;
    QLabel *FileLabel = nullptr, *ColorSwatch = nullptr, *ColorValueLabel = nullptr,
           *ColorFileLabel = nullptr;
    QListWidget *TexList = nullptr;
    TNumberEdit *WeightEdit = nullptr;
    QLineEdit *TexEdit = nullptr, *NamexEdit = nullptr, *UpEdit = nullptr,
              *DownEdit = nullptr;
    QComboBox *ColorCombo = nullptr;
    QPushButton *FileBtn = nullptr, *ColorBtn = nullptr, *ColorTableBtn = nullptr, *DeleteBtn = nullptr,
                *AddBtn = nullptr, *OKBtn = nullptr, *CancelBtn = nullptr;
};

// The dialog as the main window and the machine dialogs open it: created on first use and kept. The caller's
// thread goes in and, after OK, the chosen one comes back.
int32_t ExecYarnListDBDlg(YarnR &yarn);
