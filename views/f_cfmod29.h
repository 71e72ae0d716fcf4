// The information row editor "Редактировать информационную строку": one measured length of the measure table
// with its name, formula, code, colour and flags (pattern views and model viewer).
#pragma once

#include "d_units.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TComList;
class TModWindow;

class Tcfmod29 : public QDialog
{
    Q_OBJECT
public:
    explicit Tcfmod29(QWidget *owner = nullptr);

    // Set by the caller before showing; i is copied out again after OK.
    infolen i;
    TModWindow *mw = nullptr;
    QString fr;      // the free code characters offered, one each
    bool sf = false; // the full form: code, colour and print flag
    bool sc = false;

    int32_t c = 0; // the colour being edited
    QPointer<TComList> lst;
    bool xx18 = true;

    QLabel *NameLabel = nullptr;
    QComboBox *NameBox = nullptr;
    QLabel *ListLabel = nullptr;
    QToolButton *ListFileBtn = nullptr;
    QToolButton *AddBtn = nullptr;
    QToolButton *EditListBtn = nullptr;
    QLabel *FormulaLabel = nullptr;
    QLineEdit *FormulaEdit = nullptr;
    QGroupBox *CodeGroup = nullptr;
    QCheckBox *CodeCheck = nullptr;
    QComboBox *CodeList = nullptr;
    QFrame *ColorPanel = nullptr;
    QFrame *ColorSample = nullptr;
    QPushButton *ColorBtn = nullptr;
    QCheckBox *PrintCheck = nullptr;
    QCheckBox *FormulaCheck = nullptr;
    QPushButton *OkBtn = nullptr;
    QPushButton *CancelBtn = nullptr;

    // Everything the dialog does when it is shown and activated: the list bound, the fields put in.
    void Activate();
    void CodeCheckClick();
    void ColorBtnClick();
    void OkClick();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void PaintSample();
    void DrawParts();
};
