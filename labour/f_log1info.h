// The section load chart: a bar per work place, stacked by work kind, with the figures of the place under
// the mouse (division of labour).
#pragma once

#include "dl_partload.h"

#include <QDialog>

#include <array>

class QLabel;
class QPushButton;
class QScrollArea;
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
    QScrollArea *ChartBox = nullptr; // the paint box, scrolled sideways when its bars need more room
    // First row: lines of kinds 1..6 and of the other kinds at the place under the mouse.
    std::array<QLabel *, ChartKinds> CountLabels{};
    std::array<QLabel *, ChartKinds> TimeLabels{}; // second row: their load
    std::array<QLabel *, ChartKinds> Legend{};
    QPushButton *CloseBtn = nullptr;

    parts p;
    bool HasData = false;

    // The chart from the open technology, fitted to the paint box; `figures` as BuildPartLoad takes them.
    void Rebuild(const TShownTimes *figures = nullptr);
    void DropData();
    // Fills the labels from the bar under x of the paint box, or empties them.
    void ShowFiguresAt(int32_t x);
    // The narrowest bar that holds the largest place number beneath it.
    int32_t LeastBarWidth() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
};

// The one instance, made on first use.
TLog1InfoDialog &Log1InfoDialog(QWidget *owner);
// Shows the chart without blocking, beside the window that asks for it and within its screen's free area;
// the chart belongs to that window, so that the window's modality does not shut it out.
TLog1InfoDialog &ShowLoadChartBeside(QWidget *caller);
// The chart drawn again from the document when it is shown: a window that changes the document calls it,
// with the places' figures when it has them already.
void RefreshLoadChart(const TShownTimes *figures = nullptr);
// Moves a top-level window so that its frame lies within its screen's available area, as far as it fits.
void KeepWithinScreen(QWidget *window);
