// The colour scheme dialog: the items of a scheme in a tree by group, their colours set one by one, reset to
// the defaults, loaded from and saved to profile files, shown at once in the caller's window (pattern views).
#pragma once

#include "v_colors.h"

#include <QDialog>
#include <QWidget>

#include <functional>

#include <cstdint>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;
class TPaintBox;

// The swatch of the item being edited.
class TColorPreview : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    int32_t color = -1; // a Windows colour value; -1 = no item chosen
    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};

class TFNColor : public QDialog
{
    Q_OBJECT
public:
    explicit TFNColor(QWidget *parent = nullptr);

    bool change = false;
    bool lb = false;
    int32_t clr = 0;         // item in the preview, from 1; 0 none
    TMyColor *crx = nullptr; // the caller's scheme, during SetColors only
    TPaintBox *P = nullptr;  // the caller's paint box, repainted by "Применить"
    bool show56 = false;
    int32_t clri = 0; // item to preselect, from 1

    // Edits scheme c modally; Cancel puts back what c held. Returns mrOk or mrCancel.
    int32_t SetColors(TMyColor &c, TPaintBox *pb, bool knit, int32_t defidx);

    void FormActivate();
    void BuildTree();
    void SetColorClick();
    void DefaultColorsClick();
    void LoadClick();
    void SaveClick();
    void ProfileClick();
    void ApplyClick();
    void OKClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ShowPreview();
    // The item of the selected node, from 1; 0 for none or a group node.
    int32_t SelectedItem() const;

    TColorPreview *PaintBox1;
    QLabel *Label1, *Label2;
    QPushButton *Button1, *Button2, *Button3, *Button4, *Button5, *Button6, *Button7, *Button8;
    QTreeWidget *TreeView1;
    QListWidget *ListBox1;
    QLineEdit *LabeledEdit1;
};

// The one colour scheme dialog of the program, made on first use.
TFNColor &FNColor();
