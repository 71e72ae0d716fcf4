/*
 * Shows a table of named length formulas, evaluated for the sizes flagged in dpx, and lets the
 * user edit it, step through its history and report on it. The opener sets m, st and dpx before
 * showing the window; showing it starts the undo history from *st and fills the grid. The grid is
 * only a view of *st: row commands alter *st and call Changed, which takes a snapshot and refills,
 * while typed names and formulas reach *st through TakeGrid. Refill ends by setting the command
 * states. Hiding the window drops the history.
 */
#include "f_cfmod28.h"

#include "d_Common.h"
#include "d_cells.h"
#include "d_memmod.h"
#include "d_model.h"
#include "d_msg.h"
#include "f_cfmod29.h"
#include "f_fsize.h"
#include "f_meminf.h"
#include "p_dialogs.h"
#include "v_modrep.h"
#include "v_modwin.h"
#include "v_screen.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QHeaderView>
#include <QMenu>
#include <QScreen>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace
{

QString Pattern(const char *key)
{
    return PatternMsg(QLatin1String(key));
}

// The clipboard text "Разность" takes at most.
constexpr qsizetype ClipLimit = 127;
// The code characters a row can be given.
const QString CodeAlphabet = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ"_s;

Tcfmod28 *instance = nullptr;

// A missing model, a model without cm and an empty size table all count as having no sizes, so a
// caller can go on to m->cm once this is true.
bool HasSizes(const TMemMod *m)
{
    return m && m->cm && SizeCount(m->cm->md.sz) > 0;
}

} // namespace

// ---- undo ring
// ----------------------------------------------------------------------------------------------

void TMeasureUndo::Start(const infolenstr &st)
{
    // Slot 0 stays unused: positions run from 1 to mundo, which leaves a cundo of 0 free to mean
    // that no table is held.
    snaps.assign(size_t(mundo + 1), infolenstr{});
    snaps[1] = st;
    cundo = 1;
    SaveRight = 1;
}

void TMeasureUndo::Push(const infolenstr &st)
{
    // After Clear there is no history to extend, and the emptied vector has no slot to write to.
    if (cundo < 1)
        return;
    if (cundo == mundo) {
        // With all 25 slots taken, slots 2 to 25 move down to 1 to 24 and the table goes into slot
        // 25, so cundo stays where it is.
        std::move(snaps.begin() + 2, snaps.end(), snaps.begin() + 1);
    } else {
        ++cundo;
    }
    snaps[size_t(cundo)] = st;
    // Pulling SaveRight back to cundo is what drops the redo branch: with snapshots 1 to 5 and
    // cundo at 3, a change lands in slot 4 and slot 5 can no longer be reached.
    SaveRight = cundo;
}

bool TMeasureUndo::Step(int32_t k, infolenstr &st)
{
    // The target is checked before anything is written, so a refused step leaves st and cundo
    // alone. With cundo at 1, a step of -1 gives 0 and is refused.
    const int32_t to = cundo + k;
    if (cundo < 1 || to < 1 || to > SaveRight)
        return false;
    cundo = to;
    st = snaps[size_t(cundo)];
    return true;
}

void TMeasureUndo::Clear()
{
    snaps.clear();
    cundo = 0;
    SaveRight = 0;
}

QString DifferenceFormula(const QString &form, const QString &clip)
{
    if (TextIsBlank(form))
        return form;
    // Both sides are bracketed so that the minus applies to the whole of the second one: A+B and
    // C+D give (A+B) - (C+D).
    return u"("_s + form + u") - ("_s + clip.left(ClipLimit) + u")"_s;
}

void MeasureInfoReport(TMemMod &m, const infolenstr &st, const dlgprocessor &dpx, QStringList &list)
{
    std::unique_ptr<TTextWriter> w;
    WriteReportHead(w, *m.cm);
    const SizeRec &sz = m.cm->md.sz;
    int32_t lw = 0, d = 0;
    ParsePrintLengthFormat(lw, d);
    w->Ln();
    w->StrLn(PadLeftStr(SubstStr(Pattern("ctm152"), PrintLengthUnitCaption()), 27));
    w->Ln();
    const int32_t rows = std::min<int32_t>(st.n, MaxMeasures);
    // The slot limit keeps s a valid index into usesize even when maxsize lies beyond the table.
    for (int32_t s = sz.minsize; s <= sz.maxsize && s < SizeTableSlots; ++s) {
        if (!dpx.usesize[size_t(s)])
            continue;
        if (SizeCount(sz) > 0)
            w->StrLn(SubstStr(Pattern("ctm140"), ReportSizeName(sz, s)));
        // The printed number counts the rows shown, not the table index, and starts again for each
        // size: if row 2 is left out, row 3 is numbered 2.
        int32_t k = 0;
        for (int32_t j = 1; j <= rows; ++j) {
            const infolen &r = st.s[size_t(j)];
            if (!r.gbl && TextIsBlank(r.name))
                continue;
            QString line = TTextWriter::I(++k, 3) + u". "_s + FixedCells(r.name, 30) +
                           PadLeftStr(m.DOcCalcLen(r.form, s), lw + 1);
            // Anything smaller than 0.001 counts as no tolerance and leaves the column off the
            // line.
            if (std::fabs(r.tolerance) >= 0.001f)
                line += PadLeftStr(u"±"_s + FormatPrintLength(r.tolerance).trimmed(), 7);
            w->StrLn(line);
        }
    }
    list = *w;
    SetScreenCursor(crDefault);
}

// ---- the window
// ---------------------------------------------------------------------------------------------

Tcfmod28 &cfmod28(QWidget *owner)
{
    // The owner matters only to the call that creates the window; while one exists, later calls
    // return it under its first parent.
    if (!instance)
        instance = new Tcfmod28(owner);
    return *instance;
}

void Freecfmod28()
{
    delete instance;
    instance = nullptr;
}

Tcfmod28::Tcfmod28(QWidget *owner) : QDialog(owner)
{
    setObjectName(u"cfmod28"_s);
    setModal(false);
    setWindowTitle(Pattern("lm705"));
    // The commands are words: on one bar they would be wider than a laptop's screen, so the bar is wrapped
    // into two rows, each shown whole.
    auto bar = [this](const char *name) {
        auto *b = new QToolBar(this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    ToolBar1 = bar("ToolBar1");
    ToolBar2 = bar("ToolBar2");
    auto action = [this](const char *name, const char *key, QToolBar *onBar) {
        auto *a = new QAction(Pattern(key), this);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(Pattern(key));
        if (onBar)
            onBar->addAction(a);
        // The dialog gets the action too, because a shortcut works only for an action that belongs
        // to a widget; DiffItem is on no bar and relies on this.
        addAction(a);
        return a;
    };
    SizesBtn = action("SizesBtn", "lm706", ToolBar1);
    ModeBtn = action("ModeBtn", "lm707", ToolBar1);
    DeltaBtn = action("DeltaBtn", "lm708", ToolBar1);
    DeltaBtn->setCheckable(true);
    UndoBtn = action("UndoBtn", "lm709", ToolBar1);
    RedoBtn = action("RedoBtn", "lm710", ToolBar1);
    SewBtn = action("SewBtn", "lm711", ToolBar1);
    SewBtn->setCheckable(true);
    PartsBtn = action("PartsBtn", "lm712", ToolBar1);
    ClearBtn = action("ClearBtn", "lm717", ToolBar2);
    AddBtn = action("AddBtn", "lm718", ToolBar2);
    DelBtn = action("DelBtn", "lm719", ToolBar2);
    EditBtn = action("EditBtn", "lm720", ToolBar2);
    CopyBtn = action("CopyBtn", "lm721", ToolBar2);
    PasteBtn = action("PasteBtn", "lm722", ToolBar2);
    InfoBtn = action("InfoBtn", "lm715", ToolBar1);
    TabelBtn = action("TabelBtn", "lm723", ToolBar1);
    TopBtn = action("TopBtn", "lm724", ToolBar1);
    ExitBtn = action("ExitBtn", "lm716", ToolBar1);
    // Neither the measure sheet nor staying on top is offered here.
    TabelBtn->setVisible(false);
    TopBtn->setVisible(false);
    RedrawItem = action("RedrawItem", "lm713", nullptr);
    DiffItem = action("DiffItem", "lm714", nullptr);
    DiffItem->setShortcut(QKeySequence(u"Ctrl+M"_s));
    DiffItem->setShortcutContext(Qt::WidgetWithChildrenShortcut);

    StringGrid1 = new QTableWidget(0, 5, this);
    StringGrid1->setObjectName(u"StringGrid1"_s);
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    PopupMenu1->addAction(RedrawItem);
    PopupMenu1->addAction(DiffItem);
    connect(StringGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(StringGrid1->viewport()->mapToGlobal(at)); });
    // This can also run in the middle of Refill, while the grid is being emptied and filled, so it
    // must not count on complete rows. SelectedRow copes by treating a missing cell as no
    // selection.
    connect(StringGrid1, &QTableWidget::currentCellChanged, this, [this](int row) {
        cline = row;
        SetCommandStates();
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(ToolBar2);
    layout->addWidget(StringGrid1);

    connect(SizesBtn, &QAction::triggered, this, [this] { SizesClick(); });
    connect(ModeBtn, &QAction::triggered, this, [this] { ModeClick(); });
    connect(DeltaBtn, &QAction::triggered, this, [this] { DeltaClick(); });
    connect(UndoBtn, &QAction::triggered, this, [this] { UndoClick(-1); });
    connect(RedoBtn, &QAction::triggered, this, [this] { UndoClick(1); });
    connect(SewBtn, &QAction::triggered, this, [this] { SewClick(); });
    connect(PartsBtn, &QAction::triggered, this, [this] { PartsClick(); });
    connect(RedrawItem, &QAction::triggered, this, [this] { RedrawClick(); });
    connect(DiffItem, &QAction::triggered, this, [this] { DiffClick(); });
    connect(InfoBtn, &QAction::triggered, this, [this] { InfoClick(); });
    connect(ExitBtn, &QAction::triggered, this, [this] { close(); });
    connect(ClearBtn, &QAction::triggered, this, [this] { ClearClick(); });
    connect(AddBtn, &QAction::triggered, this, [this] { AddClick(); });
    connect(DelBtn, &QAction::triggered, this, [this] { DelClick(); });
    connect(EditBtn, &QAction::triggered, this, [this] { EditClick(); });
    connect(CopyBtn, &QAction::triggered, this, [this] { CopyClick(); });
    connect(PasteBtn, &QAction::triggered, this, [this] { PasteClick(); });
}

Tcfmod28::~Tcfmod28()
{
    // Qt also deletes the window together with its parent, without Freecfmod28. Resetting instance
    // here keeps cfmod28 from returning a dangling pointer and lets it make a new window.
    if (instance == this)
        instance = nullptr;
}

void Tcfmod28::showEvent(QShowEvent *event)
{
    // The window is never narrower than a whole row of its commands.
    for (QToolBar *b : {ToolBar1, ToolBar2})
        b->setMinimumWidth(b->sizeHint().width());
    setWindowTitle(Pattern("lm705"));
    // The length format is read at each showing and has to be in place before Refill, which
    // formats the values and the column heading with it.
    lf = ReadContextLengthFormat(u"model"_s);
    if (st)
        undo.Start(*st);
    Refill();
    QDialog::showEvent(event);
}

void Tcfmod28::hideEvent(QHideEvent *event)
{
    // Once the history is cleared, Push and Step do nothing until the next showing calls Start.
    undo.Clear();
    QDialog::hideEvent(event);
}

bool Tcfmod28::event(QEvent *e)
{
    // Column widths go into the table when the window loses activation. The event is still passed
    // on, so QDialog handles it as usual.
    if (e->type() == QEvent::WindowDeactivate)
        StoreColumnWidths();
    return QDialog::event(e);
}

// A grid line is not a table row once size headings stand between the measures, so the row is read
// from the number column. A heading's blank number fails toInt and gives 0, as does a number past
// the end of the table.
int32_t Tcfmod28::SelectedRow() const
{
    const int32_t row = StringGrid1->currentRow();
    const QTableWidgetItem *item = row >= 0 ? StringGrid1->item(row, 1) : nullptr;
    if (!item || !st)
        return 0;
    bool ok = false;
    const int32_t k = item->text().trimmed().toInt(&ok);
    return ok && k >= 1 && k <= std::min<int32_t>(st->n, MaxMeasures) ? k : 0;
}

void Tcfmod28::SetCommandStates()
{
    const bool row = SelectedRow() > 0;
    const bool sizes = HasSizes(m);
    SizesBtn->setEnabled(sizes);
    ModeBtn->setEnabled(sizes);
    DeltaBtn->setEnabled(lenmode);
    // A click has already toggled the checkable button by itself; setting it from delta brings the
    // two into line. setChecked does not emit triggered, so DeltaClick is not run again.
    DeltaBtn->setChecked(delta);
    // These are the limits Step enforces: undo needs a snapshot below cundo, redo one above it and
    // no later than SaveRight.
    UndoBtn->setEnabled(undo.cundo > 1);
    RedoBtn->setEnabled(undo.cundo < undo.SaveRight);
    for (QAction *a : {DelBtn, EditBtn, CopyBtn})
        a->setEnabled(row && !view);
    PasteBtn->setEnabled(row && !view && hasCopy_);
    ClearBtn->setEnabled(!view);
    AddBtn->setEnabled(!view && st && st->n < MaxMeasures);
    PartsBtn->setEnabled(row && mwn);
    DiffItem->setEnabled(row);
    if (m && m->cm)
        SewBtn->setChecked(m->cm->wsew);
}

void Tcfmod28::AddGridRow(const QStringList &cells)
{
    const int32_t r = StringGrid1->rowCount();
    StringGrid1->insertRow(r);
    for (int32_t c = 0; c < 5; ++c) {
        // value gives an empty string past the end of the list, so a size heading, passed with
        // four items, gets a blank fifth cell.
        auto *item = new QTableWidgetItem(cells.value(c));
        // The code and number columns stand still; names and formulas are typed in only outside view mode.
        if (c < 2 || c == 4 || view)
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        if (c == 0)
            item->setTextAlignment(Qt::AlignCenter);
        StringGrid1->setItem(r, c, item);
    }
}

// Without lenmode a measure has one line, its CalcGradeDLLen result over the sizes in dpx; with
// it, each flagged size gets its own block of lines. The grid is emptied and rebuilt from the
// table, so typed text that TakeGrid has not collected is lost.
void Tcfmod28::Refill()
{
    if (!st || !m || !m->cm || !dpx)
        return;
    SetScreenCursor(crHourGlass);
    const int32_t keep = std::max(0, StringGrid1->currentRow());
    const QString unit = ParenText(LengthUnitName(lf.u));
    const bool dl = !lenmode || delta;
    StringGrid1->setHorizontalHeaderLabels({QString(), QString(), Pattern("ctm141"), Pattern("ctm135"),
                                            (dl ? u"DL"_s : Pattern("ctm136")) + unit});
    StringGrid1->setRowCount(0);
    const int32_t rows = std::min<int32_t>(st->n, MaxMeasures);
    auto cells = [&](int32_t j, const QString &value) {
        const infolen &r = st->s[size_t(j)];
        return QStringList{CenterStr(r.code, 7), QString::number(j), r.name, r.form, value};
    };
    if (!lenmode) {
        for (int32_t j = 1; j <= rows; ++j)
            AddGridRow(
                cells(j, FormatLengthExtraDecimals(lf, 2, m->CalcGradeDLLen(st->s[size_t(j)].form, *dpx))));
    } else {
        const SizeRec &sz = m->cm->md.sz;
        // The length each measure had in the flagged size before, indexed from 1 like st->s, hence
        // the extra element.
        std::vector<float> previous(size_t(rows + 1), 0.0f);
        bool first = true;
        for (int32_t s = sz.minsize; s <= sz.maxsize && s < SizeTableSlots; ++s) {
            if (!dpx->usesize[size_t(s)])
                continue;
            if (SizeCount(sz) > 0)
                AddGridRow(
                    {QString(), QString(), QString(), SubstStr(Pattern("ctm140"), ReportSizeName(sz, s))});
            for (int32_t j = 1; j <= rows; ++j) {
                const QString &form = st->s[size_t(j)].form;
                QString value;
                if (delta) {
                    bool err = false;
                    const float len = m->CalcLenFlt(form, s, err);
                    // The first flagged size has nothing before it and shows 0: lengths of 50,
                    // 51.5 and 53 in three flagged sizes give 0, 1.5 and 1.5. A formula that
                    // reports an error shows the text from SysCalcLen instead of a difference.
                    value = err ? m->SysCalcLen(form, s)
                                : FormatLengthExtraDecimals(lf, 2, first ? 0.0f : len - previous[size_t(j)]);
                    previous[size_t(j)] = len;
                } else {
                    value = m->SysCalcLen(form, s);
                }
                AddGridRow(cells(j, value));
            }
            first = false;
        }
    }
    // A stored width of 0 selects the default for that column.
    const int32_t widths[] = {st->cw1 ? st->cw1 : 260, st->cw2 ? st->cw2 : 420, st->cw3 ? st->cw3 : 80};
    StringGrid1->setColumnWidth(0, fontMetrics().horizontalAdvance(QLatin1Char('W')) * 3);
    StringGrid1->setColumnWidth(1, fontMetrics().horizontalAdvance(QLatin1Char('0')) * 4);
    for (int32_t c = 0; c < 3; ++c)
        StringGrid1->setColumnWidth(c + 2, widths[c]);
    if (StringGrid1->rowCount() > 0)
        StringGrid1->setCurrentCell(std::min(keep, StringGrid1->rowCount() - 1), 2);
    cline = StringGrid1->currentRow();
    SetCommandStates();
    FitWindow();
    SetScreenCursor(crDefault);
}

void Tcfmod28::FitWindow()
{
    int32_t height = StringGrid1->horizontalHeader()->height() + 5;
    for (int32_t r = 0; r < StringGrid1->rowCount(); ++r)
        height += StringGrid1->rowHeight(r);
    int32_t width = 0;
    for (int32_t c = 0; c < 5; ++c)
        width += StringGrid1->columnWidth(c) + 2;
    // Columns widened past the screen scroll in the grid.
    if (const QScreen *s = screen())
        width = std::min(width, s->availableGeometry().width());
    // The height stops at 700, bars included: bars of 60 with a header and rows of 400 give 460,
    // while rows of 900 give 700 and scroll in the grid.
    resize(width, std::min(700, ToolBar1->sizeHint().height() + ToolBar2->sizeHint().height() + height));
}

void Tcfmod28::StoreColumnWidths()
{
    if (!st)
        return;
    // Only the name, formula and value columns are kept; Refill derives the widths of the first
    // two from the font.
    st->cw1 = uint16_t(StringGrid1->columnWidth(2));
    st->cw2 = uint16_t(StringGrid1->columnWidth(3));
    st->cw3 = uint16_t(StringGrid1->columnWidth(4));
}

void Tcfmod28::TakeGrid()
{
    if (!st)
        return;
    const int32_t rows = std::min<int32_t>(st->n, MaxMeasures);
    for (int32_t r = 0; r < StringGrid1->rowCount(); ++r) {
        const QTableWidgetItem *num = StringGrid1->item(r, 1);
        bool ok = false;
        // Size headings have no number, so toInt fails and the line is passed over; only lines
        // whose number lies within the table are written back.
        const int32_t k = num ? num->text().trimmed().toInt(&ok) : 0;
        if (!ok || k < 1 || k > rows)
            continue;
        const auto text = [&](int32_t c) {
            const QTableWidgetItem *item = StringGrid1->item(r, c);
            return item ? TrimStr(item->text()) : QString();
        };
        st->s[size_t(k)].name = text(2);
        st->s[size_t(k)].form = text(3);
    }
    // The snapshot follows the copying, so the current undo position matches the table as edited.
    if (st->n > 0)
        undo.Push(*st);
}

// To be called after the table has been altered, not before: the new snapshot has to hold the
// result, and the one below it the state undo returns to. Callers have already made sure that st
// is set.
void Tcfmod28::Changed()
{
    undo.Push(*st);
    Refill();
}

void Tcfmod28::SizesClick()
{
    if (!HasSizes(m) || !dpx)
        return;
    // Refill and MeasureInfoReport read usesize from this same dpx, so the grid and the report
    // cover the same sizes.
    SizeChooser().SelectSizes(m->cm->md.sz, *dpx);
    Refill();
}

void Tcfmod28::ModeClick()
{
    if (!HasSizes(m))
        return;
    lenmode = !lenmode;
    Refill();
}

void Tcfmod28::DeltaClick()
{
    if (!lenmode)
        return;
    delta = !delta;
    Refill();
}

void Tcfmod28::UndoClick(int32_t k)
{
    // Step copies the snapshot straight into *st. No Push may follow here, as it would cut off the
    // snapshots redo needs.
    if (st && undo.Step(k, *st))
        Refill();
}

void Tcfmod28::SewClick()
{
    if (!m || !m->cm)
        return;
    m->cm->wsew = !m->cm->wsew;
    SewBtn->setChecked(m->cm->wsew);
    RedrawClick();
}

void Tcfmod28::PartsClick()
{
    const int32_t k = SelectedRow();
    if (k > 0 && mwn)
        mwn->DrawInfoPart(st->s[size_t(k)].form, st->s[size_t(k)].clr);
}

void Tcfmod28::RedrawClick()
{
    // TakeGrid has to come first, since Refill rebuilds the cells from the table and would discard
    // what was typed.
    TakeGrid();
    Refill();
    if (mwn)
        mwn->Repaint();
}

void Tcfmod28::DiffClick()
{
    const int32_t k = SelectedRow();
    if (k == 0)
        return;
    QTableWidgetItem *form = StringGrid1->item(StringGrid1->currentRow(), 3);
    // A blank formula has nothing to subtract from: the table stays as it is, without an undo step.
    if (!form || TextIsBlank(form->text()))
        return;
    // The formula is built from the cell's text, not from st, so typing not yet taken into the
    // table is part of it.
    form->setText(DifferenceFormula(form->text(), QApplication::clipboard()->text()));
    TakeGrid();
    Refill();
}

void Tcfmod28::InfoClick()
{
    if (!m || !st || !dpx)
        return;
    QStringList lines;
    MeasureInfoReport(*m, *st, *dpx, lines);
    GetMemInf().ShowList(lines);
}

void Tcfmod28::ClearClick()
{
    if (view || !st)
        return;
    // Only the count drops to 0. Earlier snapshots keep their rows, so undo can bring the table
    // back.
    st->n = 0;
    Changed();
}

void Tcfmod28::AddClick()
{
    if (view || !st || st->n >= MaxMeasures)
        return;
    ++st->n;
    // The slot may still hold a row left behind by DelClick or ClearClick, which lower n without
    // wiping anything.
    ClearInfoLen(st->s[st->n]);
    Changed();
}

void Tcfmod28::DelClick()
{
    const int32_t k = SelectedRow();
    if (view || k == 0)
        return;
    // With n at 5 and k at 2, rows 3, 4 and 5 move to 2, 3 and 4, and n becomes 4. Stopping before
    // n keeps j + 1 inside the table.
    for (int32_t j = k; j < st->n; ++j)
        st->s[size_t(j)] = st->s[size_t(j + 1)];
    --st->n;
    Changed();
}

void Tcfmod28::CopyClick()
{
    const int32_t k = SelectedRow();
    if (view || k == 0)
        return;
    // The row is copied by value, so it can still be pasted after the original has been edited or
    // deleted.
    copied_ = st->s[size_t(k)];
    hasCopy_ = true;
    SetCommandStates();
}

void Tcfmod28::PasteClick()
{
    const int32_t k = SelectedRow();
    if (view || k == 0 || !hasCopy_)
        return;
    // Pasting replaces the selected row as a whole and inserts nothing, so n stays the same.
    st->s[size_t(k)] = copied_;
    Changed();
}

void Tcfmod28::EditClick()
{
    const int32_t k = SelectedRow();
    if (view || k == 0)
        return;
    // The codes no other row holds.
    QString free;
    // The edited row is counted as well, so its own letter is missing here; Tcfmod29::Activate
    // puts it at the head of the list. With codes A and C in the table, free starts with B, D, E.
    for (const QChar ch : CodeAlphabet) {
        bool used = false;
        for (int32_t j = 1; j <= st->n && !used; ++j)
            used = TrimStr(st->s[size_t(j)].code).startsWith(ch);
        if (!used)
            free += ch;
    }
    auto dialog = std::make_unique<Tcfmod29>(this);
    // The dialog works on its own copy of the row, so any result other than mrOk leaves the table
    // and the undo history untouched.
    dialog->i = st->s[size_t(k)];
    dialog->mw = mwn;
    dialog->fr = free;
    dialog->sf = true;
    dialog->sc = false;
    if (dialog->exec() != mrOk)
        return;
    st->s[size_t(k)] = dialog->i;
    Changed();
}
