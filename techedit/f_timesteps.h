// The time-steps dialog "Расчет по приемам" (TTimeStepsDlg): the named time steps of the database folder,
// kept and summed; the sum of the chosen steps becomes a check time of the calculator (technology editor).
#pragma once

#include "d_editbox.h"
#include "dt_root.h"

#include <QDialog>

#include <array>
#include <cstdint>

class QLineEdit;
class QListWidget;
class QPushButton;

class TTimeStepsDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TTimeStepsDlg(QWidget *owner = nullptr);

    // The sum of the selected steps, seconds.
    float SymTime = 0;
    // The width of the name part of a list line.
    int32_t NumSymb = 80;

    QLineEdit *NameEdit = nullptr;
    TNumberEdit *TimeEdit = nullptr;
    QLineEdit *TotalEdit = nullptr;
    QListWidget *StepList = nullptr;
    QPushButton *AddBtn = nullptr;
    QPushButton *DelBtn = nullptr;
    QPushButton *OKBtn = nullptr;

    // The steps into the list, sorted; no line focused afterwards.
    void FillList();
    // The name, time and total boxes from the focused line and the selection.
    void RefreshBoxes();
    void UpdateButtons();
    void AddBtnClick();
    void DelBtnClick();
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The step of the focused line, 0 when no line is focused.
    int32_t FocusedStep() const;
    // The steps written at once; a write declined or failed puts back the steps the file holds.
    bool WriteSteps();
    // After an add or delete that was not written: the steps read again from the file.
    void ShowFileAfterUnwritten(const std::array<stpr, MaxTimeSteps + 1> &kept, int32_t keptCount);
};

// The one time-steps dialog of the run, created on first use.
TTimeStepsDlg &TimeStepsDialog(QWidget *owner);
