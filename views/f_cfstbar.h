// The status bar's panel-size dialog: the width of every panel and the bar's height (pattern views).
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QTableWidget;
class TPanelBar;

// The bar's height is held to these pixels.
constexpr int32_t MinStatusBarHeight = 5, MaxStatusBarHeight = 100;

class Tcfstbar : public QDialog
{
    Q_OBJECT
public:
    explicit Tcfstbar(QWidget *parent = nullptr);

    // The status bar being edited; set before the dialog is shown.
    TPanelBar *sb = nullptr;

    // Fills the grid and the height from the bar (done when the dialog is shown).
    void LoadFromBar();
    // OK: every row holding an integer sets its panel's width, an integer height sets the bar's height.
    void OKClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTableWidget *StringGrid1;
    QLineEdit *Edit1;
    QLabel *Label1, *Label2;
};

// The one panel-size dialog of the program, made on first use.
Tcfstbar &cfstbar();
