// The operation dialog: the editor of one operation line, with its pick by name from the current operation
// database group, the write into that group and the execution-time calculator (technology editor).
#pragma once

#include "dt_root.h"
#include "op_edit.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QWidget;

class TOpDlg : public QDialog
{
public:
    explicit TOpDlg(QWidget *owner = nullptr);
    ~TOpDlg() override;

    Op curoper;      // the operation being edited; the caller fills it and reads it after OK
    Op coper;        // curoper as it was shown; Cancel puts it back
    QString grpname; // the current database group's name
    bool changed = false;
    bool newoper = false;
    bool curroute = false; // the group row, the seam button and the database write are offered
    bool freshline = true; // the caller makes a new line, not one that stands in a technology or database
    int32_t docLine = 0;   // the line of the open technology edited, whose price shows as the view has it

    // The OnShow handler; showing the dialog calls it.
    void FormShow();
    // Every box read back into curoper, clamped values put back into their boxes.
    void ReadBack();
    // The code composed from the kind, type and code boxes, shown in Label14.
    void ComposeCode();
    void ChooseGroup();

    // Handlers of the name list, the name field and the buttons, reached by tests as a click would.
    void PickByName(int32_t index);
    void NameChanged();
    void NameEnter();
    void MachineChanged(const QString &text);
    void CalcTimeClick();
    // The machine database on the machine of the box, opened without a machine (the box's right click), and
    // the box's machine added to it; the auxiliary-equipment database for the two device boxes.
    void MachDBClick();
    void MachDBRightClick();
    void AddMachClick();
    void AddMachDBClick();
    void WriteDBClick();
    // The groups dialog, then the list of groups again with the group it left chosen.
    void GroupDBClick();
    // The operations of the current group in the operations database dialog.
    void OpsDBClick();
    void ApplyClick();
    // The instruction card of the operation ("StepsBtn", "StepsBtn2").
    void StepsClick();
    // "Задать": the seam table on the operation; its rows come back unless it is cancelled.
    void SeamClick();
    void OKClick();
    void CancelClick();

    void done(int r) override;
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool filling_ = false;
    bool shown_ = false;
    int32_t savedGroup_ = 0;
    std::unique_ptr<Ops> savedDB_;
    // The operation as the boxes first showed it, with the code number the dialog proposes for a new one:
    // Cancel asks only about what the user changed since.
    Op shownOp_;

    QPlainTextEdit *Memo1 = nullptr;
    QLineEdit *MaskEdit3 = nullptr, *Edit4 = nullptr, *Edit14 = nullptr, *MaskEdit1 = nullptr;
    QComboBox *ComboBox1 = nullptr, *ComboBox2 = nullptr, *ComboBox3 = nullptr, *ComboBox4 = nullptr,
              *ComboBox5 = nullptr, *ComboBox7 = nullptr, *ComboBox8 = nullptr, *ComboBox9 = nullptr;
    QLineEdit *EditSpd = nullptr, *MaskEdit4 = nullptr, *MaskEdit5 = nullptr;
    QLineEdit *LabeledEdit1 = nullptr, *LabeledEdit2 = nullptr, *LabeledEdit3 = nullptr,
              *LabeledEdit4 = nullptr, *LabeledEdit5 = nullptr, *LabeledEdit6 = nullptr,
              *LabeledEdit7 = nullptr;
    QLineEdit *Edit2 = nullptr, *Edit12 = nullptr, *MaskEdit8 = nullptr, *MaskEdit2 = nullptr,
              *EditWrk = nullptr, *MaskEdit10 = nullptr, *Edit1 = nullptr, *Edit7 = nullptr, *Edit8 = nullptr,
              *Edit9 = nullptr;
    QLabel *Label14 = nullptr, *Label36 = nullptr, *Label37 = nullptr, *Label38 = nullptr,
           *TimeLabel = nullptr;
    QPushButton *OKBtn = nullptr, *WriteDBBtn = nullptr, *ApplyBtn = nullptr;
    QWidget *GroupRow = nullptr;
    QWidget *SeamBtn = nullptr;
    QListWidget *ListBox1 = nullptr; // the accessories list, kept hidden

    TOpDlgTexts GetTexts() const;
    void PutTexts(const TOpDlgTexts &t);
    void FillControls();
    void FillMachineLists();
    void ShowMachineName(const QString &name);
    // The machine the database dialog left in CurMach into the operation, its boxes and the used machine.
    void TakeChosenMachine();
    void ShowTimeAndPrice();
    void ReadTimeAndShow();
    void GradeAndRate();
    void KindChosen();
    void TypeChosen();
    void GroupListChanged();
    void FillGroupList();
    void UpdateButtons();
};

// The one operation dialog of the run, created on first use.
TOpDlg &OperationDialog(QWidget *owner);
