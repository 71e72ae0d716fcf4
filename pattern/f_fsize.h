// The size chooser: one size of a model, or several sizes of a size table, with the choice by groups (pattern
// model store, window).
#pragma once

#include "d_model.h"

#include "p_dialogs.h"

#include <QDialog>

#include <cstdint>
#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// Fills the list with one item per size of the table; a list that allows several selected items shows the
// selection's chosen sizes selected. The current item is the selection's csize.
void FillSizeListBox(QListWidget *list, const SizeRec &sz, const dlgprocessor &dp);

class TFSize : public QDialog
{
public:
    explicit TFSize(QWidget *parent = nullptr);

    // Several sizes: the table's sizes in the selection's usesize. cm110 and Cancel for a table without
    // sizes; on OK the selection receives the window's copy. Returns the modal result.
    int32_t SelTabSizes(const SizeRec &table, dlgprocessor &selection);
    bool SelectSizes(const SizeRec &table, dlgprocessor &selection);
    // One size of the model: on OK the model's selection receives the window's copy and size its csize.
    bool Get1Size(ModelRec &model, uint16_t &size);
    // As Get1Size, with the name of size 1 editable (and applied) when the model has fewer than two sizes;
    // on OK the model also receives the edited size table.
    bool Create1Size(ModelRec &model, uint16_t &size);

    SizeRec sz;
    dlgprocessor dp;
    int32_t cs = 0;
    bool ingroup = false;
    bool bygroup = false;
    bool onesize = false; // single-size mode

    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr;
    QFrame *Bevel1 = nullptr;
    QListWidget *ListBox1 = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr, *Button4 = nullptr,
                *Button5 = nullptr, *Button6 = nullptr, *Button7 = nullptr, *Button8 = nullptr,
                *Button9 = nullptr;
    QLabel *LabeledEdit1Label = nullptr;
    QLineEdit *LabeledEdit1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;

    // Handlers, reached by tests as the events would reach them.
    void FormShow();
    void Button1Click(); // OK, also a double click on the list
    void CheckBox1Click();
    void ListBox1Click(int32_t row);
    void Button9Click(); // apply the name of size 1
    void Button5Click(); // in-group mode
    void Button6Click(); // by-group mode
    void MoveShift(int32_t step);

    // Escape and the close box answer Cancel, as the Cancel button does.
    void reject() override { done(mrCancel); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    int32_t RunSingle(ModelRec &model, uint16_t &size, bool editName);
    void ShowSelection(const std::vector<bool> &selected);
    void ShowGroupButtons(bool visible);
};

// The chooser of the program: created on first use and kept.
TFSize &SizeChooser();
