// The execution-time calculator window: the norm time of one operation built up from its seams, checks,
// re-grips, tacks, chains and preparatory-final time (technology editor).
#pragma once

#include "dt_root.h"
#include "op_calct.h"

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

class TCalcTDlgx : public QDialog
{
public:
    explicit TCalcTDlgx(QWidget *owner = nullptr);

    // The working copy of the operation: filled by the caller, read back after OK.
    Op curop;

    // The OnShow handler: loads the values from curop and CurMach and shows them.
    void ShowOpTime();
    // The box of value k (1..20; A18 and A19 are labels).
    QLineEdit *Box(int32_t k) const { return boxes_[k]; }
    const TCalcTEngine &Engine() const { return engine_; }

    // Escape and the title bar's close are Cancel as well.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TCalcTEngine engine_;
    std::array<QLineEdit *, TCalcTEngine::Count + 1> boxes_{};
    std::array<QLabel *, TCalcTEngine::Count + 1> labels_{};
    QLabel *lengthLabel_ = nullptr;
    QLabel *unitLabel_ = nullptr;
    QLabel *regripHeading_ = nullptr;

    // The operation as handed over, and whether a technique dialog took elements since: an OK without them
    // and with the values as opened gives the operation back as it came.
    Op opened_;
    bool edited_ = false;
    void BoxEdited(int32_t k);
    void ShowTexts(int32_t except);
    void OKBtnClick();
    // The technique buttons beside A5, A6 and A7.
    void StepsBtnClick(int32_t k);
};

// The one calculator of the run, created on first use.
TCalcTDlgx &CalcTimeDialog(QWidget *owner);
