// The section load chart: a bar per work place, stacked by work kind, with the figures of the place under
// the mouse (division of labour).
#pragma once

#include "dl_partload.h"

#include <QDialog>

#include <array>

class QLabel;
class QPushButton;
class TLog1InfoDialog;

// The paint box: draws the dialog's chart data and reports the mouse to it.
class TPartChart : public QWidget
{
    Q_OBJECT
public:
    explicit TPartChart(TLog1InfoDialog *owner);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    TLog1InfoDialog *owner_;
};

class TLog1InfoDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TLog1InfoDialog(QWidget *owner = nullptr);

    TPartChart *PaintBox1 = nullptr;
    std::array<QLabel *, 6> CountLabels{}; // first row: lines of kinds 1..6 at the place under the mouse
    std::array<QLabel *, 6> TimeLabels{};  // second row: their load
    std::array<QLabel *, 6> Legend{};
    QPushButton *CloseBtn = nullptr;

    parts p;
    bool HasData = false;

    // The chart from the open technology, fitted to the paint box.
    void Rebuild();
    void DropData();
    // Fills the labels from the bar under x of the paint box, or empties them.
    void ShowFiguresAt(int32_t x);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
};

// The one instance, made on first use.
TLog1InfoDialog &Log1InfoDialog(QWidget *owner);
