// The model viewer's small modal dialogs: the two turning angles, the shrinkage of sets, the choice of a
// piece and the read-only piece properties (pattern views and model viewer).
#pragma once

#include "d_det.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;
struct ModelRec;

// The modal result of TForm35's "Обнулить поворот".
constexpr int32_t mrZeroRotation = 5;

// Turning by two points: an angle in degrees (0..180) or a length typed in the display unit (0..1000 mm);
// clockwise negates it.
class Tcdsf10 : public QDialog
{
    Q_OBJECT
public:
    explicit Tcdsf10(QWidget *parent = nullptr);
    float angle = 0;
    // OK's reading of the controls into angle.
    // False (the dialog stays open) when the box holds no number.
    bool OKClick();
    bool InDegrees() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *Edit1;
    QSpinBox *UpDown1;
    QRadioButton *RadioButton1, *RadioButton2, *RadioButton3, *RadioButton4;
};
Tcdsf10 &cdsf10();

// Turning by a typed angle, -180..180 degrees, clockwise negative.
class TForm35 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm35(QWidget *parent = nullptr);
    float angle = 0;
    // False (the dialog stays open) when the box holds no number.
    bool OKClick();
    // The caller offers "Обнулить поворот" only for a turned piece.
    void SetZeroEnabled(bool on);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *Edit1;
    QRadioButton *RadioButton1, *RadioButton2;
    QPushButton *Button3;
};
TForm35 &Form35();

// The shrinkage of the sets of model record m, typed as percentages.
class Tform24 : public QDialog
{
    Q_OBJECT
public:
    explicit Tform24(QWidget *parent = nullptr);
    ModelRec *m = nullptr;
    // Fills the grid from m (done when the dialog is shown).
    void LoadSets();
    // "Применить": the common percentage, held to -10..10, into every set's row as the set will keep it.
    void ApplyClick();
    // OK: every set's shrink from its row (a comma taken as a point, a blank row as 0), held to 0.5..1.5 and
    // to the decimals the model file keeps (KeptShrink), the row then showing it so; a row that is no number
    // is refused with a message at its cell and nothing is set: false. A row left as it was shown keeps the
    // set's shrink as it was.
    bool OKClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QTableWidget *StringGrid1;
    QLineEdit *Edit1;
    QStringList shown_; // each set's percentage as the grid was filled with it
};
Tform24 &form24();

// The choice of a piece of model record m by number or name.
class TForm25 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm25(QWidget *parent = nullptr);
    ModelRec *m = nullptr;
    int32_t n = 0;
    bool select = false;
    // Fills the list and labels from m (done when the dialog is shown).
    void LoadPieces();
    // False (the dialog stays open) when the box holds no number.
    bool OKClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void NumberChanged();
    void NameChanged();
    int32_t PieceCount() const;
    QLineEdit *Edit1, *Edit2;
    QListWidget *ListBox1;
    QCheckBox *CheckBox1;
    QLabel *Label2, *Label3;
    bool filling_ = false;
};
TForm25 &Form25();

// The read-only properties of piece i with header di.
class Tviewd : public QDialog
{
    Q_OBJECT
public:
    explicit Tviewd(QWidget *parent = nullptr);
    int32_t i = 0;
    OneDetInf di;
    // Fills the labels from i and di (done when the dialog is shown).
    void FillLabels();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QGroupBox *GroupBox1;
    QLabel *LabelName, *LabelSet, *LabelUnit, *LabelCount, *LabelRepeat, *LabelScale, *LabelCreated,
        *LabelChanged, *LabelUser, *LabelVH, *LabelVD, *ValueVH, *ValueVD;
};

// The piece properties of piece i shown modally on a fresh window, freed after use. The viewer's and the
// seam-marking window's "Свойства детали" call it.
void ShowPieceInfo(QWidget *owner, int32_t i, const OneDetInf &di);
