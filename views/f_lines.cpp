/*
 * Edits the seam segments of one piece on a working copy. OpenLines copies the piece's description
 * into ds, FillGrid lays it out as rows of the grid, and the editors under the grid change one row
 * at a time, the one in activeline. Nothing reaches the piece until WriteDescr rebuilds ds from
 * the grid and copies it back, which also sets newdscr, the result of EditLines. The flag filling_
 * marks loading by code, so that filling a control is not taken for typing, and changed tells
 * whether closing must first offer to write.
 */
#include "f_lines.h"

#include "d_Common.h"
#include "d_controls.h"
#include "d_model.h"
#include "d_msg.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace
{
// Grid columns count from 0: point 1, point 2, seam type, multiplier. The same numbers are used in
// EditCell, RowToEditors and the refusal in WriteDescr, so a column cannot be moved in one place
// alone.
constexpr int32_t GridColumns = 4;
// The editors under the grid take these same widths, so each stands below its column. They add up
// to 453, and with 2 extra per column the constructor arrives at 461 before the scroll bar, frame
// and margins.
constexpr std::array<int32_t, GridColumns> ColumnWidths{64, 68, 257, 64};

QString Pattern(const char *key, const char16_t *deflt)
{
    return PatternMsg(QLatin1String(key), QString::fromUtf16(deflt));
}

// Three outcomes, because closing treats them differently: after Written or Declined the dialog
// may close, after Refused it stays open so the bad cell can be corrected. WriteClick reduces them
// to written or not.
enum class TWriteResult { Written, Declined, Refused };

TFLines *linesInstance = nullptr;
} // namespace

// The owner counts only in the call that creates the dialog; later calls get the same object,
// still holding the state of its last use, which is why OpenLines reloads everything.
TFLines &FLines(QWidget *owner)
{
    if (!linesInstance)
        linesInstance = new TFLines(owner);
    return *linesInstance;
}

TFLines::TFLines(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FLines"_s);
    setWindowTitle(Pattern("FLines_title", u"Участки детали"));

    const auto tool = [this](const char *name, const char *key, const char16_t *text) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(Pattern(key, text));
        b->setToolTip(b->text());
        b->setAutoRaise(true);
        b->setMinimumWidth(b->sizeHint().width()); // a narrow window never cuts a command's text
        return b;
    };
    InsertBtn = tool("InsertBtn", "lm359", u"Добавить строку");
    DeleteBtn = tool("DeleteBtn", "lm360", u"Удалить строку");
    ReadBtn = tool("ReadBtn", "FLines_read", u"Прочитать описание");
    ClearBtn = tool("ClearBtn", "FLines_delete", u"Удалить описание");
    WriteBtn = tool("WriteBtn", "FLines_write", u"Записать описание");
    ExitBtn = tool("ExitBtn", "lm361", u"Выход");

    // One row more than the table has entries: row 0 holds the headings, so grid row r is table
    // row r, from 1 to SewTableRows.
    StringGrid1 = new QTableWidget(SewTableRows + 1, GridColumns, this);
    StringGrid1->setObjectName(u"StringGrid1"_s);
    SetGridFixed(StringGrid1, 1, 0);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Cells change only through the editors under the grid.
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The grid would otherwise handle Insert and Delete itself. Only the grid is filtered, so in
    // the editors Delete still erases characters.
    StringGrid1->installEventFilter(this);
    int32_t width = 0;
    for (int32_t c = 0; c < GridColumns; ++c) {
        StringGrid1->setColumnWidth(c, ColumnWidths[std::size_t(c)]);
        width += ColumnWidths[std::size_t(c)] + 2;
    }
    const QString point = Pattern("CFM300", u"Точка");
    const QStringList titles{point + u'1', point + u'2', Pattern("CFM301", u"Тип шва"), u"* X"_s};
    for (int32_t c = 0; c < GridColumns; ++c) {
        auto *item = new QTableWidgetItem(titles[c]);
        item->setFlags(Qt::ItemIsEnabled);
        StringGrid1->setItem(0, c, item);
    }

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(u"ComboBox1"_s);
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(u"ComboBox2"_s);
    ComboBox2->setEditable(true);
    ComboBox2->setInsertPolicy(QComboBox::NoInsert);
    ComboBox3 = new QComboBox(this);
    ComboBox3->setObjectName(u"ComboBox3"_s);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(u"Edit1"_s);
    ComboBox1->setFixedWidth(ColumnWidths[0]);
    ComboBox2->setFixedWidth(ColumnWidths[1]);
    ComboBox3->setFixedWidth(ColumnWidths[2]);
    Edit1->setFixedWidth(ColumnWidths[3]);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    QAction *insertItem = PopupMenu1->addAction(InsertBtn->text());
    insertItem->setObjectName(u"InsertItem"_s);
    QAction *deleteItem = PopupMenu1->addAction(DeleteBtn->text());
    deleteItem->setObjectName(u"DeleteItem"_s);

    auto *tools = new QHBoxLayout;
    tools->setSpacing(2);
    for (QToolButton *b : {InsertBtn, DeleteBtn, ReadBtn, ClearBtn, WriteBtn, ExitBtn})
        tools->addWidget(b);
    tools->addStretch();
    auto *editors = new QHBoxLayout;
    editors->setSpacing(2);
    editors->addWidget(ComboBox1);
    editors->addWidget(ComboBox2);
    editors->addWidget(ComboBox3);
    editors->addWidget(Edit1);
    editors->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(StringGrid1, 1);
    layout->addLayout(editors);
    const QMargins m = layout->contentsMargins();
    const int32_t scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The larger of the two widths wins: the full grid with its scroll bar, or whatever the layout
    // needs for the row of buttons, whose texts vary with the message file.
    setMinimumWidth(std::max(width + scrollBar + StringGrid1->frameWidth() * 2 + m.left() + m.right(),
                             layout->sizeHint().width()));
    resize(minimumWidth(), 520);

    connect(InsertBtn, &QToolButton::clicked, this, [this] { InsertClick(); });
    connect(DeleteBtn, &QToolButton::clicked, this, [this] { DeleteClick(); });
    connect(ReadBtn, &QToolButton::clicked, this, [this] { ReadClick(); });
    connect(ClearBtn, &QToolButton::clicked, this, [this] { ClearClick(); });
    connect(WriteBtn, &QToolButton::clicked, this, [this] { WriteClick(); });
    // Closing a visible QDialog goes through reject, so this button meets the same question about
    // unsaved changes as Escape.
    connect(ExitBtn, &QToolButton::clicked, this, [this] { close(); });
    connect(insertItem, &QAction::triggered, this, [this] { InsertClick(); });
    connect(deleteItem, &QAction::triggered, this, [this] { DeleteClick(); });
    // Moving to another row loads it into the editors. Code that moves or shifts rows with the
    // signals blocked has to call RowToEditors itself.
    connect(StringGrid1, &QTableWidget::currentCellChanged, this, [this] {
        if (!filling_)
            RowToEditors();
    });
    connect(StringGrid1, &QTableWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        const int row = StringGrid1->rowAt(p.y());
        // rowAt gives -1 below the last row and 0 on the headings; neither has a segment to insert
        // before or delete, so no menu opens.
        if (row < 1)
            return;
        // The menu's commands are passed no row, so the clicked one is made current first. Right
        // of the last column columnAt gives -1, which becomes column 0.
        StringGrid1->setCurrentCell(row, std::max(StringGrid1->columnAt(p.x()), 0));
        PopupMenu1->popup(StringGrid1->viewport()->mapToGlobal(p));
    });
    // The combo boxes also emit this signal when code fills them or changes their index, hence the
    // filling_ test in EditCell. The line edit uses textEdited, which setText does not emit.
    connect(ComboBox1, &QComboBox::currentTextChanged, this, [this](const QString &t) { EditCell(0, t); });
    connect(ComboBox2, &QComboBox::currentTextChanged, this, [this](const QString &t) { EditCell(1, t); });
    connect(ComboBox3, &QComboBox::currentTextChanged, this, [this](const QString &t) { EditCell(2, t); });
    connect(Edit1, &QLineEdit::textEdited, this, [this](const QString &t) { EditCell(3, t); });
}

// Returning true consumes the key, so the grid never sees it; every other event goes on to
// QDialog.
bool TFLines::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == StringGrid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Insert) {
            InsertClick();
            return true;
        }
        if (key == Qt::Key_Delete) {
            DeleteClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Model and piece are kept as pointers, so both must stay alive while the dialog is in use. The
// list lx must be filled beforehand, as it feeds both the third combo box and the conversion in
// FillGrid.
void TFLines::OpenLines(const ModelRec &model, DetRec &piece, int32_t pieceNumber)
{
    cmod = &model;
    d = &piece;
    cd = pieceNumber;
    ds = piece.dscr;
    // Adding the first item to an empty combo box selects it and emits its text. Without the flag
    // that text would be written into the active row left from the previous piece.
    filling_ = true;
    const QStringList points = SectionEndPointIds(piece);
    for (QComboBox *combo : {ComboBox1, ComboBox2}) {
        combo->clear();
        combo->addItems(points);
    }
    ComboBox3->clear();
    ComboBox3->addItems(lx);
    filling_ = false;
    FillGrid();
    newdscr = false;
    setWindowTitle(SubstInt(Pattern("cfm305", u"Участки детали %i"), cd) + ParenText(piece.inf.detname));
}

// The result tells whether a write succeeded at any time while the dialog was open. For example,
// writing once, editing again and answering No on closing still returns true, and the piece holds
// the first write.
bool TFLines::EditLines(const ModelRec &model, DetRec &piece, int32_t pieceNumber)
{
    OpenLines(model, piece, pieceNumber);
    exec();
    return newdscr;
}

void TFLines::ShowTable(const TSewTable &rows)
{
    filling_ = true;
    const QSignalBlocker blocker(StringGrid1);
    for (int32_t r = 1; r <= SewTableRows; ++r) {
        const TSewTableRow &row = rows[std::size_t(r)];
        SetGridCell(StringGrid1, 0, r, row.a);
        SetGridCell(StringGrid1, 1, r, row.b);
        SetGridCell(StringGrid1, 2, r, row.type);
        SetGridCell(StringGrid1, 3, r, row.factor);
        // The type number that came with the row travels in the item's user data, beside the
        // visible text; GridTable reads it back so the conversion to a description receives both.
        StringGrid1->item(r, 2)->setData(Qt::UserRole, row.shownType);
    }
    filling_ = false;
}

// Table row 0 stays at its defaults, since the grid's row 0 is headings. A missing type item
// likewise leaves shownType at its default.
TSewTable TFLines::GridTable() const
{
    TSewTable rows;
    for (int32_t r = 1; r <= SewTableRows; ++r) {
        TSewTableRow &row = rows[std::size_t(r)];
        row.a = GridCell(StringGrid1, 0, r);
        row.b = GridCell(StringGrid1, 1, r);
        row.type = GridCell(StringGrid1, 2, r);
        row.factor = GridCell(StringGrid1, 3, r);
        if (const QTableWidgetItem *item = StringGrid1->item(r, 2))
            row.shownType = item->data(Qt::UserRole).toInt();
    }
    return rows;
}

// The source is the working copy ds, not the piece, so edits that exist only in the grid are lost;
// callers ask first where that matters.
void TFLines::FillGrid()
{
    TSewTable rows;
    DescrToSewTable(ds, lx, rows);
    ShowTable(rows);
    {
        // The move to row 1 is made silently and the editors are loaded once, below. If row 1 was
        // already current no signal would come at all.
        const QSignalBlocker blocker(StringGrid1);
        StringGrid1->setCurrentCell(1, 0);
    }
    RowToEditors();
    changed = false;
}

void TFLines::RowToEditors()
{
    // With no current row (-1) or the headings (0) current, row 1 is taken, so EditCell can never
    // write over a heading.
    activeline = std::max(StringGrid1->currentRow(), 1);
    filling_ = true;
    const auto select = [this](QComboBox *combo, int32_t col) {
        const int index = combo->findText(GridCell(StringGrid1, col, activeline), Qt::MatchExactly);
        // A cell text that is not in the list gives index -1 and an empty editor. The cell itself
        // keeps its text, because filling_ stops the cleared editor from being copied back.
        combo->setCurrentIndex(index);
        if (index < 0 && combo->isEditable())
            combo->clearEditText();
    };
    select(ComboBox1, 0);
    select(ComboBox2, 1);
    select(ComboBox3, 2);
    Edit1->setText(GridCell(StringGrid1, 3, activeline));
    filling_ = false;
}

void TFLines::EditCell(int32_t col, const QString &text)
{
    if (filling_)
        return;
    SetGridCell(StringGrid1, col, activeline, text);
    changed = true;
}

void TFLines::InsertClick()
{
    // The grid holds as many rows as the description has entries: a filled last row is not pushed out.
    if (SewTableFull(GridTable())) {
        ShowWarning(Pattern("FLines_full", u"Таблица заполнена: последняя строка занята."));
        return;
    }
    {
        const QSignalBlocker blocker(StringGrid1);
        if (!InsertGridRow(StringGrid1))
            return;
    }
    // The same row number may now hold other contents, so the editors are reloaded; otherwise the
    // next keystroke would continue from the old row's text.
    RowToEditors();
    changed = true;
}

void TFLines::DeleteClick()
{
    {
        const QSignalBlocker blocker(StringGrid1);
        if (!DeleteGridRow(StringGrid1))
            return;
    }
    // Signals were blocked while the rows moved up, so the editors still show the deleted row
    // until this call.
    RowToEditors();
    changed = true;
}

void TFLines::ReadClick()
{
    // The question is asked only when there are edits to lose. AskYesNo gives 0 for Yes, so any
    // other answer leaves the grid alone.
    if (changed && AskYesNo(Pattern("CFM303", u"Таблица изменена. Прочитать описание заново?"), true) != 0)
        return;
    FillGrid();
}

void TFLines::ClearClick()
{
    if (AskYesNo(Pattern("CFM302", u"Удалить описание участков?"), true) != 0)
        return;
    // Only the working copy is emptied; the piece keeps its segments until the description is
    // written.
    ds.NSew = 0;
    FillGrid();
    // FillGrid has just reset the flag, so it is set afterwards. The other way round, closing
    // would drop the clearing without asking.
    changed = true;
}

namespace
{
// Runs the whole write for both the button and closing: question, conversion, copy into the piece.
// A result of 0 from the conversion is success; otherwise it is the number of the refused row,
// with its column in the last argument.
TWriteResult WriteDescr(TFLines &w)
{
    if (AskYesNo(Pattern("CFM304", u"Записать описание участков?"), false) != 0)
        return TWriteResult::Declined;
    int32_t column = 0;
    const TSewTable rows = w.GridTable();
    const int32_t bad = SewTableToDescr(rows, w.lx, w.ds, &column);
    if (bad != 0) {
        // Making the refused cell current also loads its row into the editors through the grid's
        // signal, ready for correction.
        w.StringGrid1->setCurrentCell(bad, column);
        // The warning names the row and the text refused in it.
        const TSewTableRow &row = rows[std::size_t(bad)];
        const QString typed = TrimStr(column == 3 ? row.factor : column == 1 ? row.b : row.a);
        // The row number goes in first and the typed text last, so a percent sign the user typed
        // is not taken for a placeholder of the number.
        ShowWarning(SubstStr(
            column == 3
                ? SubstInt(Pattern("FLines_badfactor", u"Строка %i: множитель \"%s\" должен быть числом."), bad)
                : SubstInt(Pattern("FLines_badpoint",
                                   u"Строка %i: номер точки \"%s\" должен быть целым числом от 1 до 4096."),
                           bad),
            typed));
        return TWriteResult::Refused;
    }
    if (w.d)
        w.d->dscr = w.ds;
    w.newdscr = true;
    w.changed = false;
    return TWriteResult::Written;
}
} // namespace

bool TFLines::WriteClick()
{
    return WriteDescr(*this) == TWriteResult::Written;
}

// Answering No counts as giving up the edits and closes the dialog; only a refused cell keeps it
// open, with changed still set.
void TFLines::reject()
{
    if (changed && WriteDescr(*this) == TWriteResult::Refused)
        return;
    QDialog::reject();
}
