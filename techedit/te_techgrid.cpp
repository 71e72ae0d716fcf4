/*
 * Shows technique records as a table and moves their values between cells and DopTimeElem. Row 0
 * and column 0 are fixed, so data start at row 1, column 1: the name, then counts in even columns
 * and times in odd ones. The class turns keys, committed edits and row drags into callbacks of its
 * owner, while the functions that fill or empty cells block the table's signals. To read the grid,
 * close the open editor, let TakeTechniqueGrid check the numbers, and then take the rows with
 * GridRowToTechnique.
 */
#include "te_techgrid.h"

#include "d_Common.h"
#include "d_controls.h"
#include "d_editbox.h"
#include "d_msg.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>

namespace
{
// Row number, name and three pairs of count and time: 1 + 1 + 3 * 2 = 8.
constexpr int32_t GridColumns = 8;

// Headings and row numbers are shown, never selected or edited.
void SetFixedCell(QTableWidget *grid, int32_t col, int32_t row, const QString &text)
{
    // The table owns the item once it is set and deletes the one it replaces, so repeated calls do
    // not pile up items.
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    grid->setItem(row, col, item);
}
} // namespace

TTechniqueGrid::TTechniqueGrid(QWidget *parent) : QTableWidget(MaxDopTimeRows + 1, GridColumns, parent)
{
    setObjectName(QStringLiteral("Grid"));
    SetGridFixed(this, 1, 1);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setColumnWidth(0, fontMetrics().horizontalAdvance(QStringLiteral("150.")) + 12);
    setColumnWidth(1, fontMetrics().horizontalAdvance(QLatin1Char('W')) * 24);
    for (int32_t c = 2; c < GridColumns; ++c)
        setColumnWidth(c, fontMetrics().horizontalAdvance(QLatin1Char('0')) * 10);
    SetTechniqueGridHeaders(this);
}

void TTechniqueGrid::Clear()
{
    const QSignalBlocker blocker(this);
    // takeItem hands the item over to the caller, hence the delete; an empty cell gives null,
    // which delete ignores.
    for (int32_t r = 1; r <= MaxDopTimeRows; ++r)
        for (int32_t c = 1; c < GridColumns; ++c)
            delete takeItem(r, c);
}

void TTechniqueGrid::NumberRows()
{
    const QSignalBlocker blocker(this);
    for (int32_t r = 1; r < rowCount(); ++r)
        SetFixedCell(this, 0, r, QString::number(r) + u'.');
}

void TTechniqueGrid::CloseEditor()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    // The editor open on the current cell is also what indexWidget returns for it.
    QWidget *editor = indexWidget(currentIndex());
    if (!editor)
        return;
    // Closing alone would drop the typed text, so the commit comes first; it goes through the
    // override below and reports the edit. NoHint keeps the view from opening another cell.
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

// Editors deliver their text through here, so cells filled by the program never reach CellEdited.
// The text is not compared, so a commit that leaves it the same is reported too.
void TTechniqueGrid::commitData(QWidget *editor)
{
    QTableWidget::commitData(editor);
    const QModelIndex at = currentIndex();
    if (at.row() >= 1 && at.column() >= 1 && CellEdited)
        CellEdited();
}

void TTechniqueGrid::keyReleaseEvent(QKeyEvent *event)
{
    // A held key acts once, at its real release, and a key released while a cell is being edited
    // belongs to the text there.
    if (state() != QAbstractItemView::EditingState && !event->isAutoRepeat()) {
        if (event->key() == Qt::Key_Insert && InsertKey) {
            InsertKey();
            return;
        }
        if (event->key() == Qt::Key_Delete && DeleteKey) {
            DeleteKey();
            return;
        }
    }
    QTableWidget::keyReleaseEvent(event);
}

void TTechniqueGrid::mousePressEvent(QMouseEvent *event)
{
    QTableWidget::mousePressEvent(event);
    const QPoint p = event->position().toPoint();
    GridRowDragStart(this, event->button(), p.x(), p.y());
}

void TTechniqueGrid::mouseReleaseEvent(QMouseEvent *event)
{
    QTableWidget::mouseReleaseEvent(event);
    const QPoint p = event->position().toPoint();
    int32_t from = 0, to = 0;
    if (StringGridRowDragEnd(this, event->button(), p.x(), p.y(), from, to)) {
        NumberRows();
        // The selection follows the moved row. Column 0 holds only numbers and -1 means no current
        // cell, so both become column 1. RowMoved comes last, when the numbers are right again.
        setCurrentCell(to, std::max(currentColumn(), 1));
        if (RowMoved)
            RowMoved();
    }
}

void SetTechniqueGridHeaders(QTableWidget *grid)
{
    const QSignalBlocker blocker(grid);
    grid->setRowCount(MaxDopTimeRows + 1);
    grid->setColumnCount(GridColumns);
    SetFixedCell(grid, 0, 0, QString());
    SetFixedCell(grid, 1, 0,
                 Tech("T770", u"Прием") + PadLeftStr(ColonText(Tech("T771", u"Количество и время")), 90));
    SetFixedCell(grid, 2, 0, Tech("T772", u"Кол. 1"));
    SetFixedCell(grid, 3, 0, Tech("T773", u"Время 1") + ParenText(Tech("T774", u"сек")));
    SetFixedCell(grid, 4, 0, Tech("T775", u"Кол. 2"));
    SetFixedCell(grid, 5, 0, Tech("T776", u"Время 2") + ParenText(Tech("T777", u"сек")));
    SetFixedCell(grid, 6, 0, Tech("T778", u"Кол. 3"));
    SetFixedCell(grid, 7, 0, Tech("T779", u"Время 3") + ParenText(Tech("T780", u"сек")));
    for (int32_t r = 1; r < grid->rowCount(); ++r)
        SetFixedCell(grid, 0, r, QString::number(r) + u'.');
}

void TechniqueToGridRow(QTableWidget *grid, int32_t row, const DopTimeElem &technique)
{
    const QSignalBlocker blocker(grid);
    SetGridCell(grid, 1, row, TrimStr(technique.Name));
    SetGridCell(grid, 2, row, QString::number(technique.c1));
    SetGridCell(grid, 3, row, KeptShortText(technique.d1));
    SetGridCell(grid, 4, row, QString::number(technique.c2));
    SetGridCell(grid, 5, row, KeptShortText(technique.d2));
    SetGridCell(grid, 6, row, QString::number(technique.c3));
    SetGridCell(grid, 7, row, KeptShortText(technique.d3));
}

// Ranges are not checked here; that is the work of TakeTechniqueGrid, which must run before.
void GridRowToTechnique(const QTableWidget *grid, int32_t row, DopTimeElem &technique)
{
    technique.Name = TrimStr(GridCell(grid, 1, row));
    technique.c1 = ParseInt(TrimStr(GridCell(grid, 2, row)));
    technique.d1 = ParseFloat(TrimStr(GridCell(grid, 3, row)));
    technique.c2 = ParseInt(TrimStr(GridCell(grid, 4, row)));
    technique.d2 = ParseFloat(TrimStr(GridCell(grid, 5, row)));
    technique.c3 = ParseInt(TrimStr(GridCell(grid, 6, row)));
    technique.d3 = ParseFloat(TrimStr(GridCell(grid, 7, row)));
}

bool TakeTechniqueGrid(QTableWidget *grid)
{
    // Lives across the whole loop and is asked at the end, so the result can be false even when no
    // single cell stopped the loop.
    const TTypedNumbers typed;
    for (int32_t r = 1; r < grid->rowCount(); ++r)
        for (int32_t c = 2; c <= 7; ++c) {
            QTableWidgetItem *item = grid->item(r, c);
            if (!item)
                continue;
            // Column 4 is a count with the limit 1000, column 5 a time with the limit 10000.
            const bool count = c % 2 == 0;
            QString text = item->text();
            double value = 0;
            if (!TakeTypedNumber(text, 0, count ? MaxTechniqueCount : MaxTechniqueTime, count, value)) {
                grid->setCurrentCell(r, c);
                grid->setFocus();
                return false;
            }
            // The call above may have rewritten the text. Only a changed one goes back into the
            // cell, silently, and cells corrected before a failing one keep their correction.
            if (text != item->text()) {
                const QSignalBlocker blocker(grid);
                item->setText(text);
            }
        }
    return !typed.Refused();
}
