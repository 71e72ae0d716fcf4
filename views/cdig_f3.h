// The point attribute dialog: one point of a piece with its coordinates, type flags, place in the contour and
// the prototype data piece programs use, shown or edited (pattern views and model viewer).
#pragma once

#include "d_det.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TModWindow;
class TPRGData;

class Tcfdig3 : public QDialog
{
    Q_OBJECT
public:
    explicit Tcfdig3(QWidget *parent = nullptr);

    DetRec *d0 = nullptr;
    int32_t p = 0;
    bool readonly = false;
    bool prototype = false;
    const TPRGData *ptt = nullptr;
    TModWindow *mm = nullptr;
    float dx = 0, dy = 0;
    bool idchng = false;
    bool pttchanged = false;

    // What showing the dialog does: the controls from the point, the prototype group by prototype.
    void FormActivate();
    // False (the dialog stays open, the point as it was) when a coordinate box holds no number. A coordinate
    // box left as it was shown keeps the coordinate whole, with the digits the box does not show.
    bool OKClick();
    void DeleteClick();
    void ApplyAllClick();
    // The next point with an identifier in direction k, cyclically; the same point when none has one.
    void StepClick(int32_t k);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QString shownX_, shownY_; // the coordinate boxes as they were filled from the point
    void LoadControls();
    void ShowPointInfo();
    // AR and RMA in hundredths; false (a warning names the text) when one is no number.
    bool TakePrototypeValues(int16_t &ar, int16_t &rma);
    void StorePrototype(int16_t ar, int16_t rma);
    void UpdateCutLabel();
    // The point with the contour's closing point counted as point 1.
    int32_t Effective() const;
    void LineOf(int32_t i, int32_t &first, int32_t &last) const;

    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7;
    QCheckBox *CheckBox1, *CheckBox2, *CheckBox3, *CheckBox4, *CheckBox5, *CheckBox6, *CheckBox7, *CheckBox8,
        *CheckBox9, *CheckBox10;
    QLabel *Label3, *Label4, *Label11, *LabelK, *LabelPid, *LabelNpid, *LabelN, *LabelId, *LabelAr, *LabelRma;
    QGroupBox *GroupBox1;
    QPushButton *DeleteBtn;
    bool inr = false, alone = false, cut = false;
};

// The one dialog, made on first use.
Tcfdig3 &cfdig3();
