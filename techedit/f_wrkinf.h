// The program settings dialog: the database folders, the undo depth, autosave, keeping the main window's
// place, and export and import of the technology settings (technology editor).
#pragma once

#include <QDialog>
#include <QStringList>

#include <cstdint>

class QCheckBox;
class QLineEdit;
class QPushButton;

class TWrkInfDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TWrkInfDlg(QWidget *parent = nullptr);

    int32_t memory = 10; // the undo depth

    QLineEdit *OpsFolderEdit = nullptr;
    QLineEdit *NodesFolderEdit = nullptr;
    QLineEdit *PicsFolderEdit = nullptr;
    QPushButton *OpsFolderBtn = nullptr;
    QPushButton *NodesFolderBtn = nullptr;
    QPushButton *PicsFolderBtn = nullptr;
    QLineEdit *UndoEdit = nullptr;
    QCheckBox *AutoSaveCheck = nullptr;
    QLineEdit *AutoSaveEdit = nullptr;
    QCheckBox *SaveWinCheck = nullptr;
    QPushButton *LoadSetBtn = nullptr;
    QPushButton *SaveSetBtn = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;

    // Fills the controls from the settings; called on every show.
    void FormShow();
    // Stores the controls; false (nothing stored) when a box holds no number.
    bool StoreControls();
    // OK: stores, then closes once every missing folder was answered; false when the dialog stays open.
    bool OKBtnClick();
    void LoadSetBtnClick();
    void SaveSetBtnClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ChooseFolder(QLineEdit *edit);

    // What the controls showed once the dialog was shown: an OK that finds them so stores nothing.
    QStringList shownValues_;
    bool infoWritten_ = false; // the last StoreControls wrote the work information
};

TWrkInfDlg &WrkInfDialog(QWidget *owner);
int32_t ExecWrkInfDlg(QWidget *owner);
