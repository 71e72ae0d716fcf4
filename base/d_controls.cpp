/*
 * Gives dialogs their shared handling of Qt widgets: list boxes, grids edited by whole rows,
 * wrapped and column texts, rich-text views, scrolling form bodies and popup menus. A row drag
 * starts in GridRowDragStart, which records the row in GridDragRow, and ends in one of the two
 * drag-end functions, which have the row moved and clear the record; that one variable is shared
 * by all grids. Heading counts of grids and the sizing flags of windows are kept as dynamic
 * properties on the widgets themselves. A scrolling body, once shown, queues a single fit of its
 * whole window, which measures the bodies, grows the window and finishes in KeepWindowOnScreen.
 */
#include "d_controls.h"

#include "d_Common.h"
#include "d_cells.h"
#include "d_msg.h"
#include "p_finddlg.h"

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QSyntaxHighlighter>
#include <QTableWidget>
#include <QTableWidgetItem>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <vector>

// MoveGridRow takes its source row from here, so the value must stay set until the move is done.
int32_t GridDragRow = -1;

namespace
{

const char *const FixedRowsProperty = "FixedRows";
const char *const FixedColsProperty = "FixedCols";

// The items themselves change place, so formats and data travel with the text. takeItem gives up
// ownership and setItem hands it back to the grid, deleting whatever item stood in the target
// cell; a cell without an item clears its target.
void MoveRowCells(QTableWidget *grid, int32_t from, int32_t to)
{
    for (int32_t c = 0; c < grid->columnCount(); ++c)
        grid->setItem(to, c, grid->takeItem(from, c));
}

// The cells are left without items, which GridCell reads as empty text. takeItem returns null for
// a cell that has none, and deleting null does nothing.
void EmptyRow(QTableWidget *grid, int32_t row)
{
    for (int32_t c = 0; c < grid->columnCount(); ++c)
        delete grid->takeItem(row, c);
}

// Also turns away the -1 that currentRow gives when the grid has no current cell.
bool IsDataRow(const QTableWidget *grid, int32_t row)
{
    return row >= GridFixedRows(grid) && row < grid->rowCount();
}

// The row the button was released over; heading rows and the space below the rows count as the first data
// row.
int32_t DropTargetRow(const QTableView *grid, int32_t y)
{
    // rowAt gives -1 below the last row, so with one heading row a drop there yields max(-1, 1) =
    // 1: the row goes to the top of the data, not to its end.
    return std::max(grid->rowAt(y), GridFixedRows(grid));
}

// Cuts at the last blank within w and leaves that blank on the line it ends. Widths are UTF-16
// units, not cells. With w = 5, "aaa bbb ccc" has its blank at position 4 and gives "aaa ", then
// "bbb ", then "ccc".
QStringList WrapLines(const QString &text, int32_t w)
{
    // An empty text still makes one line. A width of 0 must not reach the loop: it would cut off
    // nothing on each pass and never end.
    if (w <= 0 || text.size() <= w)
        return {text};
    QStringList lines;
    QString rest = text;
    while (rest.size() > w) {
        qsizetype cut = 0; // 1-based position of the last blank in 2..w
        for (qsizetype p = w; p >= 2; --p)
            if (rest[p - 1] == u' ') {
                cut = p;
                break;
            }
        // A stretch with no usable blank is broken hard at w units. It also makes cut at least 1,
        // so that the rest gets shorter and the loop ends.
        if (cut == 0)
            cut = w;
        lines << rest.left(cut);
        rest = TrimStr(rest.mid(cut));
    }
    lines << rest;
    return lines;
}

// Only a..z match their capitals: control names differing in any other letter are different controls.
bool SameLatinText(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    const auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; };
    for (qsizetype i = 0; i < a.size(); ++i)
        if (upper(a[i].unicode()) != upper(b[i].unicode()))
            return false;
    return true;
}

} // namespace

// ---- list boxes ---------------------------------------------------------------------------------------

int32_t ListBoxSelCount(const QListWidget *box)
{
    return int32_t(box->selectedItems().size());
}

// The current item of a list can be unselected, and that counts as no selection here. Where
// several items are selected, the answer concerns the current one alone.
int32_t ListBoxSelectedIndex(const QListWidget *box)
{
    const QListWidgetItem *item = box->currentItem();
    return item && item->isSelected() ? box->currentRow() : -1;
}

// The width is measured in the font passed in, which need not be the box's own. With a widest text
// of 200 pixels, a scroll bar of 17 and an extra of 10 each item gets 227. Items added afterwards
// have no such width, so call it again once the box is refilled.
int32_t SetListBoxScrollWidth(QListWidget *box, const QFont &font, int32_t extra)
{
    const QFontMetrics metrics(font);
    int32_t widest = 0;
    for (int32_t i = 0; i < box->count(); ++i)
        widest = std::max(widest, int32_t(metrics.horizontalAdvance(box->item(i)->text())));
    const int32_t width = widest + box->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + extra;
    // A list view scrolls as far as its widest item, so the width is given to the items.
    for (int32_t i = 0; i < box->count(); ++i)
        box->item(i)->setSizeHint(QSize(width, box->sizeHintForRow(i)));
    return width;
}

int32_t FitListBoxScrollWidth(QListWidget *box)
{
    return SetListBoxScrollWidth(box, box->font(), 0);
}

// With AdjustToContents the size hint follows the widest entry. It is capped at three quarters of
// the screen (1440 of 1920 pixels) and then set as the minimum width, which is only ever raised: a
// larger minimum set before stays, even above the cap.
void WidenComboToEntries(QComboBox *box)
{
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    int32_t width = box->sizeHint().width();
    if (const QScreen *screen = box->screen())
        width = std::min(width, screen->availableGeometry().width() * 3 / 4);
    box->setMinimumWidth(std::max(width, box->minimumWidth()));
}

// ---- grids --------------------------------------------------------------------------------------------

void SetGridFixed(QTableView *grid, int32_t fixedRows, int32_t fixedCols)
{
    grid->setProperty(FixedRowsProperty, fixedRows);
    grid->setProperty(FixedColsProperty, fixedCols);
}

int32_t GridFixedRows(const QTableView *grid)
{
    // A grid that never went through SetGridFixed has no such property; the invalid value converts
    // to 0, which means no heading rows.
    return grid->property(FixedRowsProperty).toInt();
}

int32_t GridFixedCols(const QTableView *grid)
{
    return grid->property(FixedColsProperty).toInt();
}

// Takes the column before the row, the reverse of QTableWidget's own calls. A cell without an item
// reads as empty.
QString GridCell(const QTableWidget *grid, int32_t col, int32_t row)
{
    const QTableWidgetItem *item = grid->item(row, col);
    return item ? item->text() : QString();
}

// An existing item is kept and only its text replaced, so its flags and alignment survive; a new
// item becomes the grid's property.
void SetGridCell(QTableWidget *grid, int32_t col, int32_t row, const QString &text)
{
    if (QTableWidgetItem *item = grid->item(row, col))
        item->setText(text);
    else
        grid->setItem(row, col, new QTableWidgetItem(text));
}

void GridRowDragStart(QTableView *grid, Qt::MouseButton button, int32_t x, int32_t y)
{
    // Cleared before any test, so that a press on a heading row or below the rows leaves no row
    // from an earlier drag behind.
    GridDragRow = -1;
    const int32_t row = grid->rowAt(y);
    if (row < GridFixedRows(grid))
        return;
    // The row is recorded whatever column was pressed; the column decides only whether the cursor
    // changes.
    if (button == Qt::LeftButton) {
        GridDragRow = row;
        if (grid->columnAt(x) <= GridFixedCols(grid))
            grid->viewport()->setCursor(Qt::DragMoveCursor);
    } else if (button == Qt::RightButton) {
        // A right press in the middle of a left-button drag cancels it: the row is already cleared
        // above, and only the cursor remains to be put back.
        grid->viewport()->setCursor(Qt::ArrowCursor);
    }
}

// Fills from and to only when it returns true; otherwise they keep the caller's values. Releasing
// a button other than the left one leaves a running drag as it is.
bool StringGridRowDragEnd(QTableWidget *grid, Qt::MouseButton button, int32_t x, int32_t y, int32_t &from,
                          int32_t &to)
{
    if (button != Qt::LeftButton)
        return false;
    bool moved = false;
    if (GridDragRow >= 0) {
        const int32_t target = DropTargetRow(grid, y);
        if (target != GridDragRow) {
            from = GridDragRow;
            to = target;
            // Must come before GridDragRow is reset below, as the source row is not passed along.
            MoveGridRow(grid, target);
            moved = true;
        }
    }
    grid->viewport()->setCursor(Qt::ArrowCursor);
    GridDragRow = -1;
    return moved;
}

void DrawGridRowDragEnd(QTableView *grid, Qt::MouseButton button, int32_t x, int32_t y,
                        const std::function<void(int32_t, int32_t)> &moved)
{
    if (button != Qt::LeftButton)
        return;
    if (GridDragRow >= 0) {
        const int32_t target = DropTargetRow(grid, y);
        if (target != GridDragRow) {
            // An open cell editor would write its text into whatever row comes to stand under it.
            QWidget *editor = QApplication::focusWidget();
            // An open cell editor is a child of the viewport, so a focus widget lying inside the
            // viewport is taken for one.
            if (editor && grid->viewport()->isAncestorOf(editor)) {
                // commitData and closeEditor are protected slots of the view, hence the calls by
                // name. The commit goes first, because closing with NoHint does not save the text,
                // and both run before the owner moves its rows.
                QMetaObject::invokeMethod(grid, "commitData", Q_ARG(QWidget *, editor));
                QMetaObject::invokeMethod(
                    grid, "closeEditor", Q_ARG(QWidget *, editor),
                    Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
            }
            moved(GridDragRow, target);
        }
    }
    grid->viewport()->setCursor(Qt::ArrowCursor);
    GridDragRow = -1;
}

// Lifts the dragged row out, shifts the rows between by one towards the gap, and puts the row down
// at target. Dragging row 5 to 2 moves 4 to 5, 3 to 4 and 2 to 3, then 5 into 2. Indexes outside
// the grid and a move onto itself do nothing. Only items move; row heights and the current cell
// stay, and GridDragRow is left for the caller to reset.
void MoveGridRow(QTableWidget *grid, int32_t target)
{
    const int32_t from = GridDragRow;
    if (from < 0 || from >= grid->rowCount() || target < 0 || target >= grid->rowCount() || from == target)
        return;
    // The items are held here while the rows shift; left in the grid, they would be deleted by the
    // first row moved onto them.
    std::vector<QTableWidgetItem *> dragged;
    for (int32_t c = 0; c < grid->columnCount(); ++c)
        dragged.push_back(grid->takeItem(from, c));
    if (target < from)
        for (int32_t r = from; r > target; --r)
            MoveRowCells(grid, r - 1, r);
    else
        for (int32_t r = from; r < target; ++r)
            MoveRowCells(grid, r + 1, r);
    for (int32_t c = 0; c < grid->columnCount(); ++c)
        grid->setItem(target, c, dragged[c]);
}

// With six rows and row 2 current, row 5 is deleted, then 4 moves to 5, 3 to 4 and 2 to 3, and row
// 2 is left empty. Working from the bottom up keeps a row from being overwritten before it has
// moved. Returns false, changing nothing, when the current row is a heading or there is none.
bool InsertGridRow(QTableWidget *grid)
{
    const int32_t current = grid->currentRow();
    if (!IsDataRow(grid, current))
        return false;
    const int32_t last = grid->rowCount() - 1;
    EmptyRow(grid, last);
    for (int32_t r = last; r > current; --r)
        MoveRowCells(grid, r - 1, r);
    EmptyRow(grid, current);
    return true;
}

// The mirror of InsertGridRow, working from the top down: with six rows and row 2 current, 3 moves
// to 2, 4 to 3 and 5 to 4. The row count stays the same and the last row ends up empty.
bool DeleteGridRow(QTableWidget *grid)
{
    const int32_t current = grid->currentRow();
    if (!IsDataRow(grid, current))
        return false;
    const int32_t last = grid->rowCount() - 1;
    EmptyRow(grid, current);
    for (int32_t r = current; r < last; ++r)
        MoveRowCells(grid, r + 1, r);
    EmptyRow(grid, last);
    return true;
}

// The text area is shifted by 3 pixels but keeps the cell's size, so it reaches 3 pixels past the
// right and bottom edges; the clip cuts it off there. The clip replaces one already set on the
// painter, which is why the state is saved and restored.
void DrawClippedCellText(QPainter *canvas, const QRect &rect, const QString &text)
{
    canvas->save();
    canvas->setClipRect(rect);
    const QRect area(rect.topLeft() + QPoint(3, 3), rect.size());
    canvas->drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    canvas->restore();
}

// ---- texts in lines -----------------------------------------------------------------------------------

int32_t WrapLineCount(const QString &text, int32_t w)
{
    return int32_t(WrapLines(text, w).size());
}

// k counts from 1, and a k outside the lines gives an empty text. The text is wrapped anew on each
// call, so w must be the one given to WrapLineCount for the two to agree.
QString WrapLineText(const QString &text, int32_t w, int32_t k)
{
    const QStringList lines = WrapLines(text, w);
    return k >= 1 && k <= lines.size() ? lines[k - 1] : QString();
}

QFont ColumnTextFont(const QFont &font)
{
    // QFontInfo tells of the face actually matched, not the one asked for, so a fixed-pitch family
    // that is not installed does not pass on its name alone.
    if (QFontInfo(font).fixedPitch())
        return font;
    QFont fixed(font);
    fixed.setFamilies({QStringLiteral("Courier New"), QStringLiteral("monospace")});
    fixed.setStyleHint(QFont::TypeWriter);
    return fixed;
}

namespace
{
// Spaces the characters of each block onto their cells; its formats lie over the document's own, so they
// are neither undone nor written, and text typed later is spaced as it is laid out.
class TCellsHighlighter : public QSyntaxHighlighter
{
public:
    explicit TCellsHighlighter(QTextDocument *doc) : QSyntaxHighlighter(doc) { setObjectName(Name()); }
    static QString Name() { return QStringLiteral("CellsHighlighter"); }
    // Only stores the faces; lines already laid out change when rehighlight is called, as
    // KeepTextOnCells does afterwards.
    void SetFont(const QFont &font)
    {
        fixed_ = FixedPitchFont(font);
        regular_ = font;
        bold_ = font;
        bold_.setBold(true);
    }

protected:
    void highlightBlock(const QString &text) override
    {
        // Returning without a format also clears what an earlier pass laid on the block, so a line
        // edited back to plain letters, or a font no longer of fixed pitch, loses its spacing.
        if (!fixed_ || PlainCells(text))
            return;
        // A line drawn bold (the view's lines in error) is measured in the bold face.
        const QTextBlock::iterator first = currentBlock().begin();
        // The first fragment speaks for the whole line, which fits HighlightRichEditLine, as that
        // sets a line bold from end to end.
        const bool bold = !first.atEnd() && first.fragment().charFormat().fontWeight() >= QFont::Bold;
        for (const QTextLayout::FormatRange &range : CellSpacings(text, bold ? bold_ : regular_, nullptr))
            setFormat(range.start, range.length, range.format);
    }

private:
    bool fixed_ = false;
    QFont regular_, bold_;
};
} // namespace

void KeepTextOnCells(QTextDocument *doc, const QFont &font)
{
    // The highlighter is a child of the document and lives as long as it does. It is looked up by
    // object name because the class declares no meta-object of its own; the cast holds only while
    // no other highlighter on the document bears that name.
    auto *highlighter = static_cast<TCellsHighlighter *>(
        doc->findChild<QSyntaxHighlighter *>(TCellsHighlighter::Name(), Qt::FindDirectChildrenOnly));
    if (!highlighter)
        highlighter = new TCellsHighlighter(doc);
    highlighter->SetFont(font);
    // Lines of columns run left to right: a view would take a line's direction from its first letter, a
    // name's too, as it does not pass over the isolates that set names apart.
    QTextOption option = doc->defaultTextOption();
    // Setting the option lays the whole document out again, so it is done only when the direction
    // differs.
    if (option.textDirection() != Qt::LeftToRight) {
        option.setTextDirection(Qt::LeftToRight);
        doc->setDefaultTextOption(option);
    }
    highlighter->rehighlight();
}

// ---- rich-text views ----------------------------------------------------------------------------------

int32_t RichEditCaretLine(const QTextEdit *edit)
{
    // Summing line lengths without their breaks drifts by one position per line and names the next line for
    // a caret near a line's end; the document knows the caret's line itself.
    return edit->textCursor().blockNumber();
}

// line counts from 0, as RichEditCaretLine does; a line the document lacks is ignored. The format
// is merged, so attributes other than weight and colour stay.
void HighlightRichEditLine(QTextEdit *edit, int32_t line, int32_t colour)
{
    const QTextBlock block = edit->document()->findBlockByNumber(line);
    if (!block.isValid())
        return;
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    // Red comes from the low byte: 0x0000FF gives red 255, and 0xFF0000 gives blue 255.
    format.setForeground(QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
    cursor.mergeCharFormat(format);
    // Leaves the line selected and scrolled into view; a RichEditFindNext called after it starts
    // at the end of this line.
    edit->setTextCursor(cursor);
}

bool ShowFindDialogBeside(TFindDialog *dialog, QTextEdit *edit, QWidget *owner)
{
    Q_UNUSED(owner);
    // Puts the dialog's top left corner at the top right corner of the edit, in screen
    // coordinates.
    dialog->move(edit->mapToGlobal(QPoint(edit->width(), 0)));
    dialog->show();
    return true;
}

bool RichEditFindNext(const TFindDialog *dialog, QTextEdit *edit)
{
    QTextDocument::FindFlags flags;
    if (dialog->MatchCase())
        flags |= QTextDocument::FindCaseSensitively;
    if (dialog->WholeWord())
        flags |= QTextDocument::FindWholeWords;
    // The search starts at the end of the selection, so the hit selected by the previous call is
    // not found again. It does not wrap round.
    const QTextCursor found =
        edit->document()->find(dialog->FindText(), edit->textCursor().selectionEnd(), flags);
    if (!found.isNull()) {
        edit->setFocus();
        edit->setTextCursor(found);
        return true;
    }
    ShowTextNotFound(dialog->FindText());
    // With the caret back at the start, the next call searches the whole document, which is how a
    // repeated search comes round.
    edit->setTextCursor(QTextCursor(edit->document()));
    return false;
}

void ShowTextNotFound(const QString &text)
{
    ShowWarning(SubstStr(SysMsg(QStringLiteral("cm074"), QStringLiteral("Text \"%s\" not found")), text));
}

// ---- controls -----------------------------------------------------------------------------------------

namespace
{
// Both flags are set on the window, not on a body, so that several bodies in one window share
// them.
const char *const SizeKeptProperty = "krvWindowSizeKept";
const char *const BodiesFittedProperty = "krvBodiesFitted";

// A scroll area that asks its layout for the body's full size and, when first shown, has the
// window grow by what the bodies still lack.
class TScrollingBody final : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

    // QScrollArea's own hint is a fixed few dozen lines; this one is the body's, less what the screen lacks.
    QSize sizeHint() const override
    {
        const QSize body = widget() ? widget()->sizeHint() : QSize();
        const int frame = 2 * frameWidth();
        // The scroll bar's width is included whether or not it shows, so that its appearing does
        // not squeeze the body sideways. A body of 400 by 900 with no frame, a bar of 17 and a
        // screen offering 768 in height gives a hint of 417 by 608.
        QSize hint(body.width() + frame + verticalScrollBar()->sizeHint().width(), body.height() + frame);
        // Room for the title bar, the buttons and the dialog's margins.
        if (const QScreen *s = screen())
            hint.setHeight(std::min(hint.height(), s->availableGeometry().height() - 160));
        return hint;
    }

    // What the body lacks to show whole: its own wish less the room it has. A body on a page of a tab not
    // shown would have the room of the page shown in its place.
    QSize Lacking() const
    {
        if (!widget())
            return {};
        QSize room = viewport()->size();
        // The search climbs to the nearest stacked widget, such as the one in which a tab widget
        // keeps its pages. Without one the size returned is invalid (-1 by -1), which adds nothing
        // to the growth.
        if (!isVisible()) {
            const QStackedWidget *pages = nullptr;
            for (const QWidget *p = parentWidget(); p && !pages; p = p->parentWidget())
                pages = qobject_cast<const QStackedWidget *>(p);
            if (!pages || !pages->currentWidget())
                return {};
            room = pages->currentWidget()->size();
        }
        // A side is negative where there is room to spare: a wish of 500 by 700 in a room of 520
        // by 600 gives -20 by 100, and the caller then grows the window by 0 by 100.
        return widget()->sizeHint().expandedTo(widget()->minimumSizeHint()) - room;
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QScrollArea::showEvent(event);
        // The window fills its controls as it is shown, after its children: the fit waits for that.
        QWidget *w = window();
        if (w->property(BodiesFittedProperty).toBool())
            return;
        // Set before the call is queued, so that other bodies shown in the same pass do not queue
        // a second fit, and a window hidden and shown again is not refitted. With the window as
        // context, the call is dropped if the window is destroyed first.
        w->setProperty(BodiesFittedProperty, true);
        QMetaObject::invokeMethod(
            w, [w] { FitWindowToBodies(w); }, Qt::QueuedConnection);
    }

private:
    static void FitWindowToBodies(QWidget *w)
    {
        const QScreen *s = w->screen();
        if (!s || !w->isVisible() || w->property(SizeKeptProperty).toBool())
            return;
        // Brings pending layout changes into effect, since the sizes measured next must be the
        // current ones.
        if (QLayout *l = w->layout())
            l->activate();
        // The largest lack in each direction, not the sum, as bodies on different pages use the
        // same room. isHidden tells of the body's own flag, so one that is merely inside a hidden
        // page is still measured.
        QSize grow(0, 0);
        for (const TScrollingBody *body : w->findChildren<TScrollingBody *>())
            if (!body->isHidden())
                grow = grow.expandedTo(body->Lacking());
        if (grow.isNull())
            return;
        const QRect room = s->availableGeometry();
        const QMargins frame = WindowFrameMargins(w);
        const QSize most(room.width() - frame.left() - frame.right(),
                         room.height() - frame.top() - frame.bottom());
        const QSize was = w->size();
        // Limited to the screen but never smaller than the window was: 600 by 500 growing by 0 by
        // 400, with at most 1272 by 734 allowed, becomes 600 by 734.
        const QSize size = (was + grow).boundedTo(most).expandedTo(was);
        if (size == was)
            return;
        w->resize(size);
        // Grown about its middle, where the window system placed it.
        w->move(w->pos() - QPoint((size.width() - was.width()) / 2, (size.height() - was.height()) / 2));
        // The move above can push the title bar off the screen: growing by 234 in height shifts a
        // window from y = 50 to -67, and this brings it back.
        KeepWindowOnScreen(w);
    }
};
} // namespace

QScrollArea *ScrollingBody(QWidget *owner, QWidget *body)
{
    auto *area = new TScrollingBody(owner);
    area->setObjectName(QStringLiteral("ScrollingBody"));
    area->setFrameShape(QFrame::NoFrame);
    // Lets the body stretch with the area when there is more room than it needs.
    area->setWidgetResizable(true);
    area->setWidget(body);
    return area;
}

QScrollArea *ScrollingBody(QWidget *owner, QLayout *body)
{
    // The body's controls go to a widget that is in the window already, so that they keep their place in its
    // focus chain.
    auto *content = new QWidget(owner);
    body->setContentsMargins(0, 0, 0, 0);
    // Installing the layout makes content the parent of the controls in it.
    content->setLayout(body);
    return ScrollingBody(owner, content);
}

// Call this before the window is shown or directly after: the flag is read when the queued fit
// runs, and that happens once.
void MarkWindowSizeKept(QWidget *window)
{
    window->setProperty(SizeKeptProperty, true);
}

QMargins WindowFrameMargins(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    // Until the window system has framed the window both rectangles are equal, and the estimate
    // below is used; a window without a frame gets the estimate too.
    if (frame != inner)
        return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                frame.bottom() - inner.bottom()};
    return {4, 30, 4, 4};
}

void KeepWindowOnScreen(QWidget *window)
{
    const QScreen *s = window->screen();
    if (!s)
        return;
    const QRect room = s->availableGeometry();
    const QMargins frame = WindowFrameMargins(window);
    const QSize most(room.width() - frame.left() - frame.right(),
                     room.height() - frame.top() - frame.bottom());
    // The minimum size wins over the screen, so a window with a large minimum may still stick out.
    const QSize size = window->size().boundedTo(most).expandedTo(window->minimumSize());
    if (size != window->size())
        window->resize(size);
    // Read after the resize, since the position depends on the new size.
    const QRect at = window->frameGeometry();
    // On a screen spanning 0 to 1919, a window 400 wide at x = 1700 is moved to 1520. The inner
    // max keeps the upper bound from falling below the lower one, which std::clamp does not allow;
    // a window wider than the screen thus lines up with its left edge.
    const int x = std::clamp(at.x(), room.left(), std::max(room.left(), room.right() + 1 - at.width()));
    const int y = std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() + 1 - at.height()));
    if (QPoint(x, y) != at.topLeft())
        window->move(x, y);
}

void SetWholeTitle(QWidget *window, const QString &title)
{
    window->setWindowTitle(title);
    // The title bar's icon and buttons take about 120 pixels beside the text.
    const int needed =
        QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(title) + 120;
    // The minimum is only raised: a shorter title set later does not let the window become
    // narrower again.
    window->setMinimumWidth(std::max(window->minimumWidth(), needed));
}

// A widget of another kind, or null, is passed over without effect.
void SetCaptionText(QWidget *caption, const QString &text)
{
    if (auto *label = qobject_cast<QLabel *>(caption))
        label->setText(text);
    else if (auto *button = qobject_cast<QAbstractButton *>(caption))
        button->setText(text);
    else if (auto *group = qobject_cast<QGroupBox *>(caption))
        group->setTitle(text);
}

void EnableControlGroup(QWidget *container, bool on)
{
    container->setEnabled(on);
    // Read back rather than taken from on: inside a disabled parent the container stays disabled,
    // and its children then follow that. Each child gets a flag of its own, so enabling the
    // container alone later does not bring them back, and a child disabled singly before is
    // enabled with the rest.
    const bool state = container->isEnabled();
    for (QWidget *child : container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->setEnabled(state);
}

// The group itself is not touched, because disabling it would disable the excepted child as well.
// Widgets further down follow the direct child they lie in.
void EnableGroupExcept(QWidget *group, bool on, const QString &name)
{
    for (QWidget *child : group->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!SameLatinText(child->objectName(), name))
            child->setEnabled(on);
}

// ---- popup menus --------------------------------------------------------------------------------------

void PopupMenuAtButton(QMenu *menu, QWidget *form, QWidget *button)
{
    // The menu opens with its corner at the button's bottom right. The button must lie inside form
    // for mapTo to work. popup returns at once, so the menu has to outlive this call.
    const QPoint corner = button->mapTo(form, QPoint(button->width(), button->height()));
    menu->popup(form->mapToGlobal(corner));
}

void AddMenuItemsFromList(QMenu *menu, const QStringList &list, const std::function<void(QAction *)> &onClick)
{
    // The entries are added after those the menu already holds. Each connection keeps its own copy
    // of onClick and ends with the menu.
    for (const QString &line : list) {
        QAction *action = menu->addAction(line);
        QObject::connect(action, &QAction::triggered, menu, [action, onClick] { onClick(action); });
    }
    // This closing entry has no handler here, so onClick is not called for it.
    menu->addAction(SysMsg(QStringLiteral("sm103")));
}

void FillNameTemplateMenu(QMenu *menu, const std::function<void(QAction *)> &onClick)
{
    AddMenuItemsFromList(menu,
                         {SysMsg(QStringLiteral("sm100")), SysMsg(QStringLiteral("sm101")),
                          SysMsg(QStringLiteral("sm112"), QStringLiteral("&D piece")),
                          SysMsg(QStringLiteral("sm102")), SysMsg(QStringLiteral("sm104"))},
                         onClick);
}

// Gives the part of the caption before its first hyphen, or the whole caption when it has none:
// "ab - cd" gives "ab". An ampersand in the caption stays in the result.
QString GetMenuItemWord(const QAction *item)
{
    const QString caption = item->text();
    const qsizetype dash = caption.indexOf(u'-');
    return TrimStr(dash < 0 ? caption : caption.left(dash));
}

QStringList ControlValues(const QWidget *root)
{
    // Each value goes with the names of its control and the widgets it lies in, and the list is sorted: a
    // widget raised (a page of tabs shown, a dialog closed over it) moves in its parent's list of children,
    // which must not pass for an edit.
    QStringList values;
    for (const QWidget *w : root->findChildren<QWidget *>()) {
        // A dialog opened over root is a window of its own, not what root shows.
        if (w->window() != root->window())
            continue;
        QString value;
        if (const auto *e = qobject_cast<const QLineEdit *>(w)) {
            value = e->text();
        } else if (const auto *c = qobject_cast<const QComboBox *>(w)) {
            // Index and text are both needed: an editable box can change its text without its
            // index, and two entries may read alike.
            value = QString::number(c->currentIndex()) + u':' + c->currentText();
        } else if (const auto *s = qobject_cast<const QAbstractSpinBox *>(w)) {
            value = s->text();
        } else if (const auto *b = qobject_cast<const QAbstractButton *>(w)) {
            // A plain push button holds no state that could be edited.
            if (!b->isCheckable())
                continue;
            value = b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        } else if (const auto *t = qobject_cast<const QTableWidget *>(w)) {
            // The position goes before each text, so that a text moved to the neighbouring cell
            // changes the reading.
            for (int r = 0; r < t->rowCount(); ++r)
                for (int k = 0; k < t->columnCount(); ++k)
                    if (const QTableWidgetItem *i = t->item(r, k))
                        value += QStringLiteral("[%1,%2]").arg(r).arg(k) + i->text();
        } else if (const auto *l = qobject_cast<const QListWidget *>(w)) {
            // Selection and check state are part of the value, so choosing another row counts as a
            // change even when no text differs.
            for (int r = 0; r < l->count(); ++r)
                value += (l->item(r)->isSelected() ? u'+' : u'-') + QString::number(int(l->item(r)->checkState()))
                         + l->item(r)->text() + u'\n';
        } else {
            continue;
        }
        QString path;
        // Builds the path from the control upwards, leaving out root: an edit "e" holding "x" in a
        // group "g" gives "g/e/=x".
        for (const QWidget *p = w; p && p != root; p = p->parentWidget())
            path.prepend(p->objectName() + u'/');
        values << path + u'=' + value;
    }
    values.sort();
    return values;
}
