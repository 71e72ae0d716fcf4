// The new-model window of the model choosers: code, name and size of a model made in a writable model base
// (pattern model store, window).
#pragma once

#include "d_model.h"

#include "p_dialogs.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class Tdummymod : public QDialog
{
public:
    // d is the caller's selection: read on every show, and on OK it receives the new model's.
    explicit Tdummymod(dlgprocessor &d, QWidget *parent = nullptr);

    std::unique_ptr<ModelRec> model;
    dlgprocessor &d;

    QLabel *LabeledEdit1Label = nullptr, *LabeledEdit2Label = nullptr, *LabeledEdit3Label = nullptr;
    QLineEdit *LabeledEdit1 = nullptr; // model code: the model's folder name in the base
    QLineEdit *LabeledEdit2 = nullptr; // model name
    QLineEdit *LabeledEdit3 = nullptr; // size name
    QLabel *Label1 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr;

    // Handlers, reached by tests as the events would reach them.
    void FormActivate();
    void ComboBox1Change();
    // False (the window stays open) when the code is refused or the model cannot be written.
    bool Button1Click();

    // Escape and the close box answer Cancel, as the Cancel button does.
    void reject() override { done(mrCancel); }

protected:
    void showEvent(QShowEvent *event) override;
};
