// The calibration dialog of the plotting settings: scale coefficients along X and Y from a test drawing and a
// feed correction (markers, plotting and cutting).
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The coefficients from a test drawing. Given and measured lengths are in mm, already limited to 0..20000;
// the measured ones are turned back by the coefficient in force, so a drawing made with a calibration refines
// it. A zero given length leaves its coefficient as it is.
struct TCalibrationResult {
    float x0 = 0, y0 = 0; // given
    float xt = 0, yt = 0; // measured, uncalibrated
    float XMult = 1, YMult = 1, GAP = 0;
};
void ComputeCalibration(TCalibrationResult &c, float givenX, float measuredX, float givenY, float measuredY,
                        float gap);

// Controls: Edit1 given X, Edit2 measured X, Edit3 given Y, Edit4 measured Y, Edit5 the feed correction,
// Label5 and Label6 the coefficients, Button3 "apply", Button4 "cancel the calibration", Button1 OK,
// Button2 Cancel.
class Tcpltf8 : public QDialog
{
    Q_OBJECT
public:
    explicit Tcpltf8(QWidget *parent = nullptr);

    float x0 = 0, y0 = 0, xt = 0, yt = 0;
    float XMult = 1, YMult = 1, GAP = 0;

    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr, *Edit5 = nullptr;
    QLabel *Label5 = nullptr, *Label6 = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr, *Button4 = nullptr;

    // Takes the calibration of the plot parameters; runs when the dialog is shown.
    void FormActivate();
    void ApplyClick();
    void CancelCalibrationClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ShowCoefficients();
    bool filling_ = false;
};
