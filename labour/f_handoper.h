// The part both manual assignment windows share: the filters, the takt and its tolerance, the totals, the
// load ratios, the takt chart, the clearing of places and the window's own undo (division of labour).
#pragma once

#include "d_regini.h"
#include "dl_handoper.h"

#include <QByteArray>
#include <QDialog>
#include <QFont>
#include <QPointer>
#include <QRect>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

class QCheckBox;
class QHBoxLayout;
class TLog1InfoDialog;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QScrollArea;
class QTableWidget;
class QTableWidgetItem;
class TOperUndo;
class THandOperForm;

// The paint box of the takt chart: bars of the place loads with the takt and its tolerance.
class TTaktChart : public QWidget
{
    Q_OBJECT
public:
    explicit TTaktChart(THandOperForm *owner);
    // The texts the chart writes: the unit, the takt, then each bar's place and load.
    QStringList Texts() const;
    // Where each bar's time is written under the axis, as the chart paints it.
    std::vector<QRect> LabelRects() const;
    // Where the takt is written: at the chart's right end above its tolerance, clear of the axis, lines and
    // bars.
    QRect TaktRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The place and the font of bar i's time.
    QRect LabelRect(int32_t i, QFont &font) const;

    THandOperForm *owner_;
};

class THandOperForm : public QDialog
{
    Q_OBJECT
public:
    explicit THandOperForm(QWidget *owner, const QString &name);
    ~THandOperForm() override;

    std::unique_ptr<TOperUndo> undo;
    bool showall = true;
    QString SelectMash;
    uchtime ut;
    float sc = 0;
    double Takt = 0; // seconds, the decimal the product's seconds over the workers give
    float DTaktM = 10;
    float DTaktP = 10;
    TFSet HFiltrSet;
    TFont CF;
    // OK found the technology changed since the window was shown; an OK without an edit changes nothing.
    bool OkEdited = false;

    QTableWidget *StringGrid1 = nullptr; // the operations
    QTableWidget *RatioGrid = nullptr;   // the load ratios
    QLineEdit *TaktEdit = nullptr;       // "Такт процесса"
    QLabel *TaktUnitLabel = nullptr;     // the unit of the takt, the loads and the norm times
    QLineEdit *NumWrkEdit = nullptr;     // "Число работников"
    QLineEdit *MinusEdit = nullptr;      // "-"
    QLineEdit *PlusEdit = nullptr;       // "+"
    QLineEdit *OpersEdit = nullptr;      // "Операции (eg 1, 3 10-15)"
    QListWidget *PlaceList = nullptr;    // "Участки"
    QComboBox *MashBox = nullptr;
    std::array<QCheckBox *, 6> KindBoxes{};
    std::array<QCheckBox *, 8> SectionBoxes{};
    QLabel *WarnLabel = nullptr;
    QScrollArea *ChartBox = nullptr;
    TTaktChart *PaintBox1 = nullptr;
    QPushButton *ResetBtn = nullptr; // "Сбросить фильтры"
    QPushButton *ClearBtn = nullptr; // "Очистка"
    QPushButton *UndoBtn = nullptr;  // "Шаг назад"
    QPushButton *RedoBtn = nullptr;  // "Шаг вперед"
    QPushButton *FontBtn = nullptr;
    QPushButton *InfoBtn = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;

    // The only way rows are made: the grid from the document through the filters, then the figures.
    void RefreshOperGrid();
    // The takt, the totals row, the load ratios and the chart; `placesFresh` when the places were just worked
    // out for the rows.
    void UpdateTotals(bool placesFresh = false);
    // Machine list, place list (places 0..ChartPlaces), load ratios and the warning from the document; every
    // kind and section box checked.
    void RebuildPlaceFilters();
    // The chart fitted to its box and its bars from the document.
    void ScaleChart();
    // The last place the chart, the load ratios and the place list show: the places the planned workers
    // make, or the largest place in use when one lies beyond.
    int32_t ChartPlaces() const;
    // The places as the last refresh worked them out.
    const THandPlaces &Places() const { return places_; }
    // The filters as the controls hold them.
    THandFilter Filter() const;
    // The document line a grid row stands for, 0 for the heading and totals rows.
    int32_t RowLine(int32_t row) const;
    void PushUndo();
    void StepUndo(int32_t n);
    void ClearPlacesClick();
    void ResetFiltersClick();
    void FontClick();
    void InfoClick();
    // "Отмена": the changes are dropped.
    void CancelClick();
    // The close box or Escape: with the technology changed the user is asked whether to keep the changes.
    void reject() override;
    // The technology differs from what the window was shown with.
    bool Edited() const;

protected:
    // What a window shows in its columns, and its totals.
    virtual void SetupColumns() = 0;
    virtual void FillRow(int32_t row, int32_t line) = 0;
    virtual THandTotals RowTotals(int32_t line) const = 0;
    // The totals row's text of the second summed column over the shown lines.
    virtual QString SecondTotal(const std::vector<int32_t> & /*lines*/, const TTimeTotal &sum) const;
    virtual void CellEdited(int32_t row, int32_t col) = 0;
    virtual void RowSelected(int32_t /*row*/) {}
    virtual bool TakeTolerance(QLineEdit *box, float &value);
    // The workers and the tolerances as typed, before OK takes the window's work: false, with a word, when one
    // holds no number (the window then stays open).
    bool BoxesTaken();

    // The common part of showing: caption, undo, boxes, filters, rows and chart.
    void StartShowing();
    void hideEvent(QHideEvent *event) override;
    void SetCell(int32_t col, int32_t row, const QString &text, bool editable = false);
    void ShowTolerances();
    void UpdateUndoButtons();
    // On OK, before anything is stored: whether the technology differs from what the window was shown with.
    void NoteWhetherEdited();
    // On OK: the tolerances into "Takt-" and "Takt+", each only when it was changed here.
    void StoreTolerances();
    // On OK: the workers become those the places take (SettleWorkers), as after any edit of the technology,
    // and the takt follows.
    void KeepWorkersForPlaces();
    // Rows must not answer as edits while the window fills them.
    bool filling_ = false;
    QHBoxLayout *buttons_ = nullptr; // the bottom row, which a window adds its own buttons to

private:
    void PlaceItemChanged(QListWidgetItem *item);
    void MachineChosen(int index);
    void KindBoxToggled();
    void WorkersEdited();
    void FillRatios();
    // The place list reaches the places the chart shows, a checked place staying checked.
    void SyncPlaceList();
    void ShowWarning();
    void CheckAllBoxes();
    std::vector<int32_t> rows_;
    THandPlaces places_;
    QPointer<TLog1InfoDialog> info_;
    QByteArray shownDoc_; // the technology as a file, as the window was shown with it
    float shownMinus_ = 10, shownPlus_ = 10;
};

// The width a grid's cell needs for its text in the grid's font, as its delegate draws it.
int32_t CellTextWidth(const QTableWidget *grid, int32_t row, int32_t col);
// Widens every shown column of a grid to its heading and its widest cell; a wider column stays as it is.
void FitColumnsToCells(QTableWidget *grid);
// Widens an edit box to show its whole text.
void FitEditToText(QLineEdit *edit);
// Widens a list to show its widest item whole beside its scroll bar; a wider list stays as it is.
void FitListToItems(QListWidget *list);

// Runs a manual assignment window for the main window's command: OK only when the window's OK found an edit,
// so that an OK without one leaves the technology, its form and its changed mark as they were.
int32_t ExecHandOper(THandOperForm &w);

// The window's caption for the open technology: T1201 : model / technology, T1202 : size (comment).
QString HandOperCaption(const Ops &doc);
