// The time factor dialog: the factor applied to every norm time of the open technology (technology editor).
#pragma once

#include "d_editbox.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The factor a typed text gives: "," read as ".", 0 or a text that is not a number counts as 1, then
// clamped to 0.1..10.
float TimeFactorFromText(const QString &text);
// The factor in effect as the decimal it stands for, with every decimal typed (1.12345, not 1.1235): the
// dialog shows it so, and an OK that changes nothing keeps it.
QString TimeFactorText();

class TSetTime : public QDialog
{
    Q_OBJECT
public:
    explicit TSetTime(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    TNumberEdit *Edit1 = nullptr;
    QPushButton *OkBtn = nullptr;
    QPushButton *CancelBtn = nullptr;

    // Shows the factor of the moment; called on every show.
    void FormActivate();
    // OK: the field becomes TimeFactor.
    // False when the box holds no number: the dialog stays open.
    bool OkBtnClick();

protected:
    void showEvent(QShowEvent *event) override;
};

// Created at program start, kept for the run.
extern TSetTime *SetTime;
