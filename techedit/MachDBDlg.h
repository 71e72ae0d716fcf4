// The machine database editor: the machines of the technology database folder with their speeds, zones,
// preparatory-final norm, work kind and threads; it leaves the machine chosen in CurMach (technology editor).
#pragma once

#include "dn_dbn.h"

#include "d_editbox.h"
#include "d_keptcopy.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class TMachDBDialog : public QDialog
{
public:
    explicit TMachDBDialog(QWidget *owner = nullptr);
    ~TMachDBDialog() override;

    int32_t curmashn = 0; // the machine of MachDB shown first, set by the caller; 0 shows none
    bool changed = false; // the boxes differ from CurMach
    int32_t ct = 1;       // the thread row the thread button works on
    std::unique_ptr<Threads> th;

    // Handlers, reached by tests as the events would reach them.
    void FormShow();
    void ListClick(const QString &name);
    void ChangeClick();
    void DeleteClick();
    void ThreadDBClick();
    void OKClick();
    void ThreadBoxEntered(int32_t row);

    // Cancel puts the machine base in memory back as the dialog found it: only OK writes what was stored.
    void done(int r) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FillList();
    void BoxesFromCurMach();
    bool BoxesToCurMach();
    void FillThreadBoxes(bool keepTexts);
    // False when a box holds no number: the edits stay in the boxes, unstored.
    bool Store();
    bool AskAndStore();
    void NameEdited();
    void Edited();
    void UpdateEnabled();

    bool filling_ = false;
    bool shown_ = false;
    TKeptCopy kept_;
    QLabel *FileLabel = nullptr, *KindNameLabel = nullptr;
    QLineEdit *NameEdit = nullptr, *CommentEdit = nullptr;
    TNumberEdit *SpeedEdit = nullptr, *ZoneLenEdit = nullptr, *ZoneKoefEdit = nullptr, *PrepNormEdit = nullptr;
    QListWidget *MachList = nullptr;
    QComboBox *KindCombo = nullptr;
    QGroupBox *KoefGroup = nullptr;
    std::array<TNumberEdit *, 4> KoefEdit{};
    std::array<QComboBox *, 4> ThreadCombo{};
    QPushButton *DeleteBtn = nullptr, *ChangeBtn = nullptr, *ThreadDBBtn = nullptr, *OKBtn = nullptr,
                *CancelBtn = nullptr;
};

// The one machine database dialog of the run, created on first use and kept.
TMachDBDialog &MachDBDialog(QWidget *owner);
