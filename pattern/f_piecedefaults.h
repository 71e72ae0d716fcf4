// The settings window of the defaults new pieces receive: count, marks, layout rules and the default notch
// (pattern model store, window).
#pragma once

#include "p_dialogs.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

class Tcfspec4 : public QDialog
{
public:
    explicit Tcfspec4(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr, *Label5 = nullptr;
    QSpinBox *Edit1 = nullptr; // the piece count with its up-down arrows
    QLineEdit *Edit3 = nullptr, *Edit4 = nullptr;
    QCheckBox *CheckBox1 = nullptr, *CheckBox2 = nullptr, *CheckBox3 = nullptr, *CheckBox4 = nullptr,
              *CheckBox5 = nullptr;
    QGroupBox *GroupBox1 = nullptr, *GroupBox2 = nullptr;
    QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr, *RadioButton3 = nullptr;
    QRadioButton *RadioButton4 = nullptr, *RadioButton5 = nullptr, *RadioButton6 = nullptr,
                 *RadioButton7 = nullptr; // notch V, T, TT, U
    QLabel *LabeledEdit1Label = nullptr, *LabeledEdit2Label = nullptr, *LabeledEdit3Label = nullptr;
    QLineEdit *LabeledEdit1 = nullptr; // notch height H
    QLineEdit *LabeledEdit2 = nullptr; // base width B
    QLineEdit *LabeledEdit3 = nullptr; // top width A
    QPushButton *Button1 = nullptr, *Button2 = nullptr;

    // Handlers, reached by tests as the events would reach them.
    void FormActivate();
    void AngleTypeClick();
    void NotchTypeClick();
    // OK: the shown values stored in the settings.
    // False (the dialog stays open) when a box holds no number.
    bool Button1Click();

    // Escape and the close box answer Cancel, as the Cancel button does.
    void reject() override { done(mrCancel); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QStringList shownValues_; // what the controls showed when the defaults were read
};
