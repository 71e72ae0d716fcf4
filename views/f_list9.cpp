/*
 * Edits text lists held in list files, and keeps combo boxes bound to such files. ExecList9 copies
 * the caller's list into one shared dialog, runs it and copies the result back only if it was
 * saved. Inside the dialog the grid holds the newest text and list catches up in CollectGrid when
 * saving; editlst marks unsaved work, listok a successful save, and lst0 keeps the list as it was
 * on opening. TComList binds a combo box to a file name remembered in the settings, adds entries
 * to that file and opens the same dialog to edit it.
 */
#include "f_list9.h"

#include "d_Common.h"
#include "d_controls.h"
#include "d_damaged.h"
#include "d_msg.h"
#include "d_regini.h"
#include "d_syst.h"
#include "d_unicod.h"
#include "p_dialogs.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace
{
const QString ListsSection = u"lists"_s;
const QString InitialDirKey = u"initialdir"_s;

// Headings and row numbers are shown, never selected or edited.
void SetFixedCell(QTableWidget *grid, int32_t col, int32_t row, const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    grid->setItem(row, col, item);
}

// The folder a list dialog starts in: that of the file, or the depository for a list without one.
QString ListDialogFolder(const QString &fileName)
{
    return IsBlank(fileName) ? DepositoryDir : DirOfPath(fileName);
}

// The folder is stored as an absolute path. A list without a file name, or a run without settings,
// leaves the remembered folder alone.
void RememberListFolder(const QString &fileName)
{
    if (RegIni && !IsBlank(fileName))
        RegIni->WriteString(ListsSection, InitialDirKey, QFileInfo(fileName).absolutePath());
}

Tlist9 *sharedEditor = nullptr;
} // namespace

// Cuts the empty tail of the grid but keeps blank rows between items, since they are part of the
// list. For example "a ", "", "b", "", "" starts with last at 5, stops at 3 and gives "a", "",
// "b".
QStringList CollectListRows(const QStringList &rows)
{
    qsizetype last = rows.size();
    while (last > 0 && IsBlank(rows[last - 1]))
        --last;
    QStringList items;
    for (qsizetype i = 0; i < last; ++i)
        items << TrimStr(rows[i]);
    return items;
}

// Case is ignored, and the stable sort keeps equal texts in their former order: "b", "A", "a"
// becomes "A", "a", "b". Empty items compare lowest, so blank rows kept from the middle of a list
// move to the top.
QStringList SortListText(const QStringList &items)
{
    QStringList sorted = items;
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return sorted;
}

// Writes one item per line. A false result is left to the caller to report, and callers must not
// treat the list as saved then.
bool WriteListText(const QString &fileName, const QStringList &items)
{
    TTextWriter text;
    text.encoding = TTextEncoding::AnsiOrUtf8;
    for (const QString &item : items)
        text.StrLn(item);
    return text.Save(fileName);
}

// Brings a half-typed cell into the grid. Anything that reads, shifts or removes rows calls this
// first, because the text of an open editor is not yet in its cell.
void TList9Grid::CloseEditor()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget *editor = indexWidget(currentIndex())) {
        // The commit must come before the close, which by itself discards the typed text. NoHint
        // keeps the view from opening another cell afterwards.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void TList9Grid::keyPressEvent(QKeyEvent *event)
{
    // On an item cell Left and Right open the editor instead of moving the cursor onto the row
    // numbers. Once editing, the keys go the usual way.
    if ((event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) &&
        state() != QAbstractItemView::EditingState && currentColumn() == 1 && currentRow() >= 1) {
        edit(currentIndex());
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void TList9Grid::mousePressEvent(QMouseEvent *event)
{
    // The table handles the press first, so the row is already current when the drag begins.
    QTableWidget::mousePressEvent(event);
    const QPoint p = event->position().toPoint();
    GridRowDragStart(this, event->button(), p.x(), p.y());
}

void TList9Grid::mouseReleaseEvent(QMouseEvent *event)
{
    QTableWidget::mouseReleaseEvent(event);
    const QPoint p = event->position().toPoint();
    int32_t from = 0, to = 0;
    // The end of the drag is evaluated first, so it is handled even when no RowMoved callback is
    // set. The cursor then follows the row to its new place before the owner renumbers.
    if (StringGridRowDragEnd(this, event->button(), p.x(), p.y(), from, to) && RowMoved) {
        setCurrentCell(to, 1);
        RowMoved();
    }
}

// ---- Tlist9 -------------------------------------------------------------------------------------------

Tlist9::Tlist9(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"list9"_s);
    setMinimumWidth(460);

    const auto tool = [this](const char *name, const char *key, const char16_t *text) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(PatternMsg(QLatin1String(key), QString::fromUtf16(text)));
        b->setToolTip(b->text());
        b->setAutoRaise(true);
        b->setMinimumWidth(b->sizeHint().width()); // a narrow window never cuts a command's text
        return b;
    };
    NewBtn = tool("NewBtn", "lm356", u"Новый список");
    OpenBtn = tool("OpenBtn", "lm357", u"Чтение списка");
    SaveBtn = tool("SaveBtn", "lm358", u"Запись списка");
    InsertBtn = tool("InsertBtn", "lm359", u"Добавить строку");
    DeleteBtn = tool("DeleteBtn", "lm360", u"Удалить строку");
    SortBtn = tool("SortBtn", "lm362x", u"Сортировка");
    ExitBtn = tool("ExitBtn", "lm361", u"Выход");

    // The extra row is for the headings, so item i of a list stands in grid row i + 1. Column 0
    // holds the numbers and column 1 the texts.
    StringGrid1 = new TList9Grid(List9MinItemRows + 1, 2, this);
    StringGrid1->setObjectName(u"StringGrid1"_s);
    SetGridFixed(StringGrid1, 1, 1);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed |
                                 QAbstractItemView::EditKeyPressed);
    StringGrid1->setColumnWidth(0, fontMetrics().horizontalAdvance(u"9999."_s) + 12);
    StringGrid1->setColumnWidth(1, fontMetrics().horizontalAdvance(QLatin1Char('W')) * 30);
    // The grid knows nothing of the dialog and reports a finished drag through this callback.
    StringGrid1->RowMoved = [this] { RowMoved(); };
    SetFixedCell(StringGrid1, 0, 0, u" №"_s);
    SetFixedCell(StringGrid1, 1, 0, PatternMsg(u"Clst04"_s, u"Наименование"_s));
    NumberRows();

    auto *tools = new QHBoxLayout;
    tools->setSpacing(2);
    for (QToolButton *b : {NewBtn, OpenBtn, SaveBtn, InsertBtn, DeleteBtn, SortBtn, ExitBtn})
        tools->addWidget(b);
    tools->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(StringGrid1, 1);
    resize(460, 480);

    connect(NewBtn, &QToolButton::clicked, this, [this] { NewClick(); });
    connect(OpenBtn, &QToolButton::clicked, this, [this] { OpenClick(); });
    connect(SaveBtn, &QToolButton::clicked, this, [this] { SaveClick(); });
    connect(InsertBtn, &QToolButton::clicked, this, [this] { InsertClick(); });
    connect(DeleteBtn, &QToolButton::clicked, this, [this] { DeleteClick(); });
    connect(SortBtn, &QToolButton::clicked, this, [this] { SortClick(); });
    connect(ExitBtn, &QToolButton::clicked, this, [this] { close(); });
    connect(StringGrid1, &QTableWidget::cellChanged, this, [this](int row, int col) { CellChanged(row, col); });
    SetCaption();
}

// Starts a session: the caller must have set list, listnum and askfilename before. Both flags are
// cleared after the grid is filled, so a fresh list counts as neither changed nor saved.
void Tlist9::showEvent(QShowEvent *event)
{
    // This copy is what answering No brings back, and its file name later shows whether another
    // file was opened.
    lst0.AssignF(list);
    const int32_t columns = StringGrid1->columnWidth(0) + StringGrid1->columnWidth(1) + 2;
    resize(std::max(460, columns + 30), height());
    listtype = listnum;
    DefExt = u"lst"_s;
    ShowItems(list);
    SetCaption();
    editlst = false;
    listok = false;
    StringGrid1->setCurrentCell(1, 1);
    QDialog::showEvent(event);
}

// The dialog object is reused, so the settings of this session go back to their defaults here. The
// fields list and listok must stay as they are, since ExecList9 reads them after the dialog has
// gone.
void Tlist9::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    listnum = ListKindLst;
    // Only a list file read or written here moves the folder the list dialogs start in.
    if (listok || list.filename != lst0.filename)
        RememberListFolder(list.filename);
    askfilename = true;
    DefExt.clear();
}

void Tlist9::reject()
{
    // Cancelling the question, or a save that did not succeed, keeps the dialog open with the text
    // still in the grid.
    if (!LeaveChanges())
        return;
    QDialog::reject();
}

void Tlist9::SetCaption()
{
    setWindowTitle(SubstStr(PatternMsg(u"clst02"_s, u"Список %s"_s), list.filename));
}

void Tlist9::EmptyRows(int32_t itemRows)
{
    // With signals blocked, an editor committed here does not mark the list changed; its row is
    // about to be emptied anyway.
    const QSignalBlocker blocker(StringGrid1);
    StringGrid1->CloseEditor();
    // Short lists are padded to the minimum number of item rows, longer ones get exactly as many
    // as they need, plus the headings.
    StringGrid1->setRowCount(std::max(itemRows, List9MinItemRows) + 1);
    for (int32_t r = 1; r < StringGrid1->rowCount(); ++r)
        delete StringGrid1->takeItem(r, 1);
    NumberRows();
}

// The numbers are plain cell texts, so whatever adds, removes or moves rows has to call this
// afterwards. Signals are blocked because writing them is no edit.
void Tlist9::NumberRows()
{
    const QSignalBlocker blocker(StringGrid1);
    for (int32_t r = 1; r < StringGrid1->rowCount(); ++r)
        SetFixedCell(StringGrid1, 0, r, QString::number(r) + u'.');
}

void Tlist9::ShowItems(const QStringList &items)
{
    // EmptyRows blocks signals only for its own duration, so the texts set below do reach
    // CellChanged; this flag keeps them from counting as edits.
    filling_ = true;
    EmptyRows(int32_t(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i)
        SetGridCell(StringGrid1, 1, int32_t(i + 1), items[i]);
    filling_ = false;
}

void Tlist9::CellChanged(int row, int col)
{
    if (!filling_ && row >= 1 && col == 1)
        editlst = true;
}

// The grid's texts replace only the strings of the target; naming the base class operator leaves
// its other fields, such as the file name, untouched.
void Tlist9::CollectGrid(TList &into)
{
    StringGrid1->CloseEditor();
    QStringList rows;
    for (int32_t r = 1; r < StringGrid1->rowCount(); ++r)
        rows << GridCell(StringGrid1, 1, r);
    into.QStringList::operator=(CollectListRows(rows));
    // Set even if nothing was typed, so that a save that fails after this point still leaves the
    // list marked as unsaved. SaveListFile clears it on success.
    editlst = true;
}

// The file name is settled first, so cancelling the file dialog changes nothing in list. The new
// name, the cleared editlst and listok are set only after the file is written.
bool Tlist9::SaveListFile()
{
    QString name = list.filename;
    // A list without a file name has nowhere to go, so the name is asked for even if the caller
    // wanted a silent save.
    if (IsBlank(name))
        askfilename = true;
    if (askfilename) {
        TFileDialogRequest request;
        request.save = true;
        request.title = windowTitle();
        request.defaultExt = DefExt.isEmpty() ? u"lst"_s : DefExt;
        request.filter = MakeListFileFilter(u"lst"_s);
        request.fileName = FileNamePart(list.filename);
        request.initialDir = ListDialogFolder(list.filename);
        request.confirmOverwrite = true;
        if (!DialogService().FileDialog(request, name))
            return false;
    }
    CollectGrid(list);
    // A list that could not be read whole is written over only when the user says so.
    if (!MayWriteOver(name))
        return false;
    // A file that could not be written is no saving: the editor keeps its changes for another try.
    if (!WriteListText(name, list)) {
        ShowWriteError(name);
        return false;
    }
    list.filename = name;
    editlst = false;
    listok = true;
    SetCaption();
    return true;
}

// True means the caller may go on and replace or close the list. Yes counts only if the save
// succeeds; No puts back the list as it was when the dialog was shown, file name included.
bool Tlist9::LeaveChanges()
{
    if (!editlst)
        return true;
    switch (AskYesNoCancel(PatternMsg(u"CLST03"_s, u"Список изменен. Сохранить изменения?"_s), 0)) {
    case 0:
        return SaveListFile();
    case 1:
        listok = false;
        list.AssignF(lst0);
        editlst = false;
        return true;
    default:
        return false;
    }
}

void Tlist9::NewClick()
{
    if (!LeaveChanges())
        return;
    list.InitList();
    EmptyRows(List9MinItemRows);
    SetCaption();
    // The emptied list counts as changed even before anything is typed, so closing right away
    // still asks about saving.
    editlst = true;
}

void Tlist9::OpenClick()
{
    TFileDialogRequest request;
    request.title = windowTitle();
    request.defaultExt = DefExt.isEmpty() ? u"lst"_s : DefExt;
    request.filter = MakeListFileFilter(u"lst"_s);
    request.fileName = FileNamePart(list.filename);
    request.initialDir = ListDialogFolder(list.filename);
    request.mustExist = true;
    QString name;
    // What was typed is kept or dropped as the user says before another file takes its place; a file that
    // cannot be read is named and leaves the list as it stands.
    if (!DialogService().FileDialog(request, name) || !LeaveChanges())
        return;
    // Opening counts as a change because the caller receives the list only after a save; without
    // the flag the dialog would close unasked and the opened list would be dropped.
    if (list.ReplaceFromFile(name, false))
        editlst = true;
    // Needed even if the file could not be read: answering No in LeaveChanges may have put back
    // the earlier list while the grid still showed the dropped edits.
    ShowItems(list);
    SetCaption();
}

void Tlist9::SaveClick()
{
    SaveListFile();
}

void Tlist9::InsertClick()
{
    StringGrid1->CloseEditor();
    // A filled last row is never pushed out: the grid grows by a row first.
    const int32_t last = StringGrid1->rowCount() - 1;
    if (StringGrid1->currentRow() >= 1 && !IsBlank(GridCell(StringGrid1, 1, last))) {
        const QSignalBlocker blocker(StringGrid1);
        // last is the index of the last row, so last + 2 is one row more than now: with 11 rows
        // last is 10 and the count becomes 12. The new row gets its number from NumberRows below.
        StringGrid1->setRowCount(last + 2);
    }
    {
        const QSignalBlocker blocker(StringGrid1);
        if (!InsertGridRow(StringGrid1))
            return;
    }
    NumberRows();
    editlst = true;
}

void Tlist9::DeleteClick()
{
    StringGrid1->CloseEditor();
    {
        const QSignalBlocker blocker(StringGrid1);
        if (!DeleteGridRow(StringGrid1))
            return;
    }
    NumberRows();
    // Reached only when a row was really deleted; a refused deletion leaves the list's state as it
    // was.
    editlst = true;
}

void Tlist9::SortClick()
{
    // Sorting works on a temporary list, so list keeps its old order until the next save collects
    // the grid.
    TList sorted;
    CollectGrid(sorted);
    ShowItems(SortListText(sorted));
    // ShowItems fills the grid without counting it as an edit, so the new order is marked as a
    // change here.
    editlst = true;
}

void Tlist9::RowMoved()
{
    NumberRows();
    editlst = true;
}

Tlist9 &List9Editor()
{
    if (!sharedEditor) {
        // Shared by windows that come and go, so it belongs to none of them; it goes with the application.
        sharedEditor = new Tlist9();
        // Runs while the application object is being destroyed, when a widget can still be deleted
        // properly. The pointer is reset so that it never refers to the deleted dialog.
        qAddPostRoutine([] {
            delete sharedEditor;
            sharedEditor = nullptr;
        });
    }
    return *sharedEditor;
}

// The caller's list is copied in and out and is never edited in place. When the result is false it
// is exactly as before, whatever was typed.
bool ExecList9(int32_t listnum, TList &list, bool askfilename)
{
    Tlist9 &editor = List9Editor();
    editor.listnum = int16_t(listnum);
    editor.askfilename = askfilename;
    editor.list.AssignF(list);
    // The dialog has only one way out, through reject, so the result of exec says nothing; listok
    // tells whether the list was saved.
    editor.exec();
    if (editor.listok)
        list.AssignF(editor.list);
    return editor.listok;
}

// ---- TComList -----------------------------------------------------------------------------------------

TComList::TComList(QLabel *label, QComboBox *combo, QAbstractButton *addButton, QAbstractButton *editButton,
                   QObject *owner)
    : QObject(owner), lb(label), cb(combo), ba(addButton), be(editButton)
{
    // Label, combo box and both buttons may each be null; the methods test for that before using
    // them.
    if (ba) {
        ba->setToolTip(SysMsg(u"cm071"_s, u"Добавить в список"_s));
        connect(ba, &QAbstractButton::clicked, this, [this] { Add(); });
    }
    if (be) {
        be->setToolTip(SysMsg(u"cm072"_s, u"Редактировать список"_s));
        connect(be, &QAbstractButton::clicked, this, [this] { Edit(); });
    }
}

// Only records the permissions. The buttons change at the next StoreName, so this is to be called
// before the file is bound.
void TComList::BtnEnabled(bool addEnabled, bool editEnabled)
{
    bae = addEnabled;
    bee = editEnabled;
}

// Every change of the bound name passes here, which keeps label, buttons and settings in step. A
// button is enabled only when a file is bound and its permission is given.
void TComList::StoreName(const QString &name, bool store)
{
    fnx = name;
    if (lb)
        lb->setText(fnx);
    if (ba)
        ba->setEnabled(!fnx.isEmpty() && bae);
    if (be)
        be->setEnabled(!fnx.isEmpty() && bee);
    // With store false the name is only shown, as when it has just been read from the settings.
    // Without a section, a key or the settings object there is nowhere to keep it.
    if (!store || sec.isEmpty() || nam.isEmpty() || !RegIni)
        return;
    // An unbound list removes its key instead of storing an empty name, so the next RegInit falls
    // back to the default.
    if (fnx.isEmpty())
        RegIni->DeleteKey(sec, nam);
    else
        RegIni->WriteString(sec, nam, fnx);
}

void TComList::ShowItems(const QStringList &items)
{
    if (!cb)
        return;
    // Refilling the box would replace what the user has typed or chosen, so the text is taken out
    // first and put back, even if it is not among the new items.
    const QString text = cb->currentText();
    cb->clear();
    cb->addItems(items);
    cb->setEditable(true);
    cb->setEditText(text);
    if (ba)
        ba->setVisible(cb->isEnabled());
}

void TComList::RegInit(const QString &section, const QString &key, const QString &deflt)
{
    sec = section;
    nam = key;
    const QString name = RegIni ? RegIni->ReadString(sec, nam, deflt) : deflt;
    // Binding comes before loading, so that a file that fails to load still has its name in fnx
    // for the test below.
    StoreName(name, false);
    // A file that is there but cannot be read stays bound, with no items, so that nothing writes over it unasked.
    if (!LoadFromFile(name, false) && !fnx.isEmpty())
        ShowItems({});
}

// A blank or missing name unbinds the list and drops it from the settings, whatever store says.
// Otherwise the items are read into a temporary list first, and name and box change only once that
// has worked.
bool TComList::LoadFromFile(const QString &fileName, bool store)
{
    if (fileName.isEmpty() || !FileFound(fileName)) {
        Clear();
        return false;
    }
    // A file that cannot be read is named and leaves the binding and its items as they were.
    TList items;
    if (!items.LoadList(fileName, true))
        return false;
    StoreName(fileName, store);
    ShowItems(items);
    return true;
}

void TComList::Define()
{
    TFileDialogRequest request;
    request.defaultExt = u"lst"_s;
    request.filter = MakeListFileFilter(u"lst"_s);
    request.fileName = FileNamePart(fnx);
    request.initialDir = ListDialogFolder(fnx);
    request.mustExist = true;
    QString name;
    // Cancelling the dialog unbinds the list, so this is also the way to detach a combo box from
    // its file.
    if (DialogService().FileDialog(request, name))
        LoadFromFile(name, true);
    else
        Clear();
}

void TComList::Add()
{
    if (fnx.isEmpty() || !cb)
        return;
    const QString text = TrimStr(cb->currentText());
    if (text.isEmpty())
        return;
    // The file is read again rather than taking the items of the box, so entries written to it in
    // the meantime are not lost.
    TList items;
    items.LoadList(fnx, true);
    // A text already listed, in whatever case, leaves the file as it is.
    if (!items.contains(text, Qt::CaseInsensitive)) {
        items << text;
        if (!MayWriteOver(fnx))
            return;
        if (!WriteListText(fnx, items)) {
            ShowWriteError(fnx);
            return;
        }
    }
    ShowItems(items);
}

void TComList::Edit()
{
    TList items;
    items.LoadList(fnx, true);
    // False means nothing was saved, so binding and items stay as they are.
    if (!ExecList9(ListKindLst, items, false))
        return;
    // The user may have opened another file in the editor or saved under a new name, so the
    // binding follows the file name that comes back.
    StoreName(items.filename, true);
    ShowItems(items);
}

// Also removes the remembered name from the settings, so the list stays unbound in the next
// session unless a default is given.
void TComList::Clear()
{
    StoreName(QString(), true);
    if (cb) {
        // Listeners of the combo box are not told of the emptying, unlike in ShowItems, where they
        // do get its signals.
        const QSignalBlocker blocker(cb);
        cb->clear();
        cb->setEditable(true);
        cb->clearEditText();
    }
}
