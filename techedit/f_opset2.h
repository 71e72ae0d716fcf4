// The calculation settings dialog: switches of the operation dialog and the time calculator, grades, shift
// length, the operation code, the unit of typed times and seam-length measuring (technology editor).
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TOpSet2Dialog : public QDialog
{
    Q_OBJECT
public:
    explicit TOpSet2Dialog(QWidget *parent = nullptr);

    QLineEdit *GradesEdit = nullptr;
    QLineEdit *ShiftEdit = nullptr;
    QCheckBox *StepsCheck = nullptr;
    QCheckBox *RegripCheck = nullptr;
    QCheckBox *TechniquesCheck = nullptr;
    QCheckBox *InitTimeCheck = nullptr;
    QCheckBox *UniqueNamesCheck = nullptr;
    QRadioButton *Code3Radio = nullptr;
    QRadioButton *Code12Radio = nullptr;
    QCheckBox *DivisionNewCheck = nullptr;
    QCheckBox *BySeamCheck = nullptr;
    QCheckBox *SymmetryCheck = nullptr;
    QCheckBox *PieceCountCheck = nullptr;
    QRadioButton *SecondRadio = nullptr;
    QRadioButton *CentiMinuteRadio = nullptr;
    QRadioButton *MinuteRadio = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;

    // Fills the controls from the settings; called on every show.
    void FormShow();
    // False (nothing stored, the dialog stays open) when a box holds no number.
    bool OKBtnClick();

protected:
    void showEvent(QShowEvent *event) override;
};

TOpSet2Dialog &OpSet2Dialog(QWidget *owner);
int32_t ExecOpSet2Dialog(QWidget *owner);
