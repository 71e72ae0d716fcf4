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
    // OK: every row's width and the height set the bar (the height held to its limits). A width that is not
    // a whole number of 0 or more, or a height that is not a whole number, is refused with a message at its
    // box and nothing is set: false.
    bool OKClick();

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
