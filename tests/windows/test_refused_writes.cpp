// Two programs on one work folder: after a window has read its file, another program writes an entry of its
// own into it; the window's next write asks whether to write over that, and the user says No. The window then
// shows what the file holds (the other program's entry), leaving it asks nothing, and writing again asks
// nothing either and keeps both programs' entries.
#include "dialog_table.h"

#include "OpNodDlg.h"
#include "d_Common.h"
#include "d_msg.h"
#include "dn_opsdb.h"
#include "dt_mashdb.h"
#include "dt_techset.h"
#include "dt_threadcolors.h"
#include "p_filestamp.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableWidget>

using namespace Qt::Literals::StringLiterals;

namespace
{

// A file that can't be opened gives an empty array, the same result as an empty file, so the
// caller can't tell the two apart.
QByteArray FileBytes(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncation matters when the new content is shorter than the old: without it the tail of the old
// bytes would stay in the file. The QFile is closed as it goes out of scope, so the bytes are
// written out by the time the function returns.
void PutFile(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
    f.write(bytes);
}

// Every text a window shows in its lists, choices, boxes and grids.
QString Shown(QWidget &w)
{
    // The search is recursive and takes hidden children too, so text on a page that isn't in front
    // also counts. For a combo box it is all the choices, not just the current one; a grid cell
    // without an item is skipped. The texts are joined by line breaks, so a search for an entry
    // doesn't match across two neighbouring texts.
    QStringList shown;
    for (QWidget *c : w.findChildren<QWidget *>()) {
        if (const auto *e = qobject_cast<const QLineEdit *>(c))
            shown << e->text();
        else if (const auto *l = qobject_cast<const QListWidget *>(c))
            for (int i = 0; i < l->count(); ++i)
                shown << l->item(i)->text();
        else if (const auto *b = qobject_cast<const QComboBox *>(c))
            for (int i = 0; i < b->count(); ++i)
                shown << b->itemText(i);
        else if (const auto *p = qobject_cast<const QPlainTextEdit *>(c))
            shown << p->toPlainText();
        else if (const auto *t = qobject_cast<const QTableWidget *>(c))
            for (int r = 0; r < t->rowCount(); ++r)
                for (int k = 0; k < t->columnCount(); ++k)
                    if (const QTableWidgetItem *i = t->item(r, k))
                        shown << i->text();
    }
    return shown.join(u'\n');
}

// The user of both writes: No to writing over another program's file, Yes to everything else (a delete, a
// machine stored); every question is kept.
class TUserDialogs final : public TDialogService
{
public:
    // Must be set before the first question comes: QString::contains() finds an empty string in
    // any text, so with nothing set each question would be answered No and counted.
    QString changedQuestion; // the text of "cmchangedwrite" after its file name
    // Counts the questions answered No. The test sets it to 0 before a row's first write and then
    // reads it after both writes.
    int overOther = 0;
    QStringList questions;

    TMsgButton MessageBox(const TMsgBoxRequest &request) override
    {
        // Only boxes that offer a choice count as questions. A plain notice is answered Ok and not
        // recorded, so it can't fail the check that leaving asks nothing.
        const bool question = request.kind == TMsgKind::YesNo || request.kind == TMsgKind::YesNoCancel ||
                              request.kind == TMsgKind::OkCancel;
        if (!question)
            return TMsgButton::Ok;
        questions << request.text;
        if (request.text.contains(changedQuestion)) {
            ++overOther;
            return TMsgButton::No;
        }
        // An OkCancel box has no Yes button, so its consent has to be Ok.
        return request.kind == TMsgKind::OkCancel ? TMsgButton::Ok : TMsgButton::Yes;
    }
    // The colour table is written into the file it was read from.
    bool FileDialog(const TFileDialogRequest &request, QString &fileName) override
    {
        // The name is filled in for both kinds of request, but only a save is accepted; an open
        // request comes back as cancelled.
        fileName = GetThreadColorsFileName();
        return request.save;
    }
    bool FolderDialog(const QString &, const QString &, QString &) override { return false; }
    bool ColorDialog(int32_t &) override { return false; }
    bool FontDialog(QFont &) override { return false; }
    void RequestQuit() override {}
};

// One window under test. The functions run while the window is open, since the file may depend on
// what it shows or on the current group and node. The write function runs up to twice on the same
// window, so it has to work again after the first attempt was refused.
struct TRefusedRow {
    const char *cls;
    std::function<QString(QWidget &)> file;
    // The other program's entry, written into the file through the program's own writer.
    const char *other;
    std::function<void(const QString &file)> writeOther;
    // The window's own write, of its own entry.
    const char *ours;
    std::function<void(QWidget &)> write;
    const char *leave; // the button that leaves
};

// EXPECT is used because gtest's ASSERT macros work only in functions that return void. A missing
// box is reported by name, but the null pointer still goes back to the caller.
QLineEdit *Box(QWidget &w, const char *name)
{
    auto *box = w.findChild<QLineEdit *>(QLatin1StringView(name));
    EXPECT_NE(box, nullptr) << name;
    return box;
}

void ClickFirst(QWidget &w, const char *list)
{
    auto *l = w.findChild<QListWidget *>(QLatin1StringView(list));
    ASSERT_NE(l, nullptr) << list;
    ASSERT_GT(l->count(), 0) << list;
    // Setting the current row doesn't emit itemClicked, so the signal is sent by hand for windows
    // that fill their boxes on a click.
    l->setCurrentRow(0);
    emit l->itemClicked(l->item(0));
}

std::vector<TRefusedRow> RefusedRows()
{
    return {
        {.cls = "TYarnListDBDlg",
         .file = [](QWidget &) { return GetThreadFileName(); },
         .other = "Другая 45",
         .writeOther =
             [](const QString &file) {
                 auto threads = std::make_unique<Threads>();
                 ASSERT_TRUE(ReadThreadsFile(file, *threads));
                 // Entries here count from 0, so the free slot is the count itself: with 3 threads
                 // the new one goes to index 3 and the count becomes 4. The machine, operation and
                 // colour tables below count from 1 and raise the count first.
                 threads->YarnData[std::size_t(threads->NumYarnData)].Tex = u"Другая 45"_s;
                 ++threads->NumYarnData;
                 ASSERT_TRUE(WriteThreadsFile(file, *threads));
             },
         .ours = "Pnit 30",
         .write =
             [](QWidget &w) {
                 TypeInto(Box(w, "TexEdit"), u"Pnit 30"_s);
                 TypeInto(Box(w, "WeightEdit"), u"12.5"_s);
                 TDialogTableTest::Press(w, "AddBtn");
             },
         .leave = "CancelBtn"},
        {.cls = "TAMachDBDialog",
         .file = [](QWidget &) { return GetAddMachDBFileName(); },
         .other = "Лапка другой программы",
         .writeOther =
             [](const QString &file) {
                 Mchns table;
                 int32_t count = 0;
                 ASSERT_TRUE(ReadMachDBFile(file, count, table));
                 table.Edit(std::size_t(++count)).NameMachine = u"Лапка другой программы"_s;
                 ASSERT_TRUE(WriteMachDBFile(file, count, table));
             },
         .ours = "Лапка наша",
         .write =
             [](QWidget &w) {
                 TypeInto(Box(w, "NameEdit"), u"Лапка наша"_s);
                 TDialogTableTest::Press(w, "AddBtn");
             },
         .leave = "CancelBtn"},
        {.cls = "TMachDBDialog",
         .file = [](QWidget &) { return GetMachDBFileName(); },
         .other = "Машина другой программы",
         .writeOther =
             [](const QString &file) {
                 Mchns table;
                 int32_t count = 0;
                 ASSERT_TRUE(ReadMachDBFile(file, count, table));
                 // Entries count from 1, so the count is raised before it is used: with 3 machines
                 // the new one goes to index 4.
                 table.Edit(std::size_t(++count)).NameMachine = u"Машина другой программы"_s;
                 ASSERT_TRUE(WriteMachDBFile(file, count, table));
             },
         .ours = "Машина наша",
         .write =
             [](QWidget &w) {
                 ClickFirst(w, "MachList");
                 TypeInto(Box(w, "NameEdit"), u"Машина наша"_s);
                 TDialogTableTest::Press(w, "ChangeBtn");
                 // The change may already have closed the window, and then there is no OK button
                 // left to press.
                 if (w.isVisible())
                     TDialogTableTest::Press(w, "OKBtn");
             },
         .leave = "CancelBtn"},
        {.cls = "TOpersDBDlg",
         .file = [](QWidget &w) { return w.findChild<QLabel *>(u"FileLabel"_s)->text(); },
         .other = "Операция другой программы",
         .writeOther =
             [](const QString &file) {
                 auto group = std::make_unique<Ops>();
                 int32_t count = 0;
                 ASSERT_TRUE(ReadOpsDBFile(file, *group, count, false, false));
                 // The new operation is a copy of the first with another name, which keeps its
                 // remaining fields valid. The group must therefore hold at least one operation.
                 // It is added at the end, so deleting the first operation later doesn't remove
                 // it.
                 Op op = group->o[1];
                 op.OpName = u"Операция другой программы"_s;
                 group->o.Renew(std::size_t(++count), op);
                 group->NumberOpers = count;
                 ASSERT_TRUE(WriteOpsDBFile(file, *group, count, false));
             },
         .ours = "",
         .write =
             [](QWidget &w) {
                 // The first operation deleted, then the group saved.
                 ClickFirst(w, "OpList");
                 TDialogTableTest::Press(w, "DeleteBtn");
                 TDialogTableTest::Press(w, "SaveBtn");
             },
         .leave = "ExitBtn"},
        {.cls = "TTimeStepsDlg",
         .file = [](QWidget &) { return GetTimeStepsFileName(); },
         .other = "Прием другой",
         .writeOther =
             [](const QString &) {
                 // The steps are globals shared with the open window, because both programs run in
                 // this one process. They are copied, replaced by the file's content, extended,
                 // saved and then put back. Without the last step the window would already hold
                 // the other program's entry before reading the file again.
                 const auto steps = std::make_unique<std::array<stpr, MaxTimeSteps + 1>>(TimeSteps);
                 const int32_t count = TimeStepCount;
                 ASSERT_TRUE(LoadTimeSteps());
                 TimeSteps[std::size_t(++TimeStepCount)] = {u"Прием другой"_s, 1.5f};
                 ASSERT_TRUE(SaveTimeSteps());
                 TimeSteps = *steps;
                 TimeStepCount = count;
             },
         .ours = "Петля наша",
         .write =
             [](QWidget &w) {
                 TypeInto(Box(w, "NameEdit"), u"Петля наша"_s);
                 TypeInto(Box(w, "TimeEdit"), u"3"_s);
                 TDialogTableTest::Press(w, "AddBtn");
             },
         .leave = "CancelBtn"},
        {.cls = "TOpNodDlg",
         .file = [](QWidget &) { return GetNodeFileName(CurGroup, CurNode); },
         .other = "Операция другой программы",
         .writeOther =
             [](const QString &) {
                 const int32_t g = CurGroup, n = CurNode;
                 auto node = std::make_unique<Ops>();
                 ASSERT_TRUE(LoadGroupNode(g, n, *node, false));
                 Op op = node->o[1];
                 op.OpName = u"Операция другой программы"_s;
                 node->o.Renew(std::size_t(++node->NumberOpers), op);
                 ASSERT_TRUE(SaveGroupNode(g, n, *node));
                 // The current node is put back to the one on entry, so the window goes on with
                 // the node it was opened on.
                 CurNode = n;
             },
         .ours = "",
         .write =
             [](QWidget &w) {
                 // The node's operations renamed, then the node written.
                 NodeOps->o.Edit(1).OpName = u"Переименована"_s;
                 // The edit went straight into the shared operations and not through the window's
                 // controls, so the window has to be told by hand that there is something to
                 // write.
                 static_cast<TOpNodDlg &>(w).changed = true;
                 // This command is a QAction and not a button, hence trigger() where the other
                 // rows press.
                 w.findChild<QAction *>(u"WriteNodeBtn"_s)->trigger();
             },
         .leave = "ExitBtn"},
        {.cls = "TCalcPriceDlg",
         .file = [](QWidget &) { return GetPriceTableFileName(); },
         .other = "0.777",
         .writeOther =
             [](const QString &file) {
                 prctb table;
                 ASSERT_TRUE(LoadPriceTable(table, file));
                 table.p[1][1] = 0.777f;
                 ASSERT_TRUE(SavePriceTable(table, file));
             },
         .ours = "0.555",
         .write =
             [](QWidget &w) {
                 auto *grid = w.findChild<QTableWidget *>(u"StringGrid1"_s);
                 ASSERT_NE(grid, nullptr);
                 // Both prices are looked for on reopening, so this must not be the cell that
                 // shows the other program's 0.777.
                 grid->item(1, 2)->setText(u"0.555"_s);
                 TDialogTableTest::Press(w, "OKBtn");
             },
         .leave = "CancelBtn"},
        {.cls = "Tdncolor",
         .file = [](QWidget &) { return GetThreadColorsFileName(); },
         .other = "Другой цвет",
         .writeOther =
             [](const QString &file) {
                 colors table;
                 ASSERT_TRUE(ReadThreadColors(file, table));
                 // With the single colour stored by SetUp, n goes from 1 to 2 and the new colour
                 // lands in c[2].
                 table.c[std::size_t(++table.n)] = {u"Другой цвет"_s, 0x00FF00};
                 ASSERT_TRUE(WriteThreadColors(file, table));
             },
         .ours = "Лиловый",
         .write =
             [](QWidget &w) {
                 auto *grid = w.findChild<QTableWidget *>(u"ColorGrid"_s);
                 ASSERT_NE(grid, nullptr);
                 // Renames the colour in the first row and adds none, so the other program's added
                 // colour is left alone.
                 grid->item(0, 0)->setText(u"Лиловый"_s);
                 TDialogTableTest::Press(w, "WriteBtn");
             },
         .leave = "ExitBtn"},
        {.cls = "TWorkers",
         .file = [](QWidget &) { return GetWorkersFileName(); },
         .other = "Другая",
         .writeOther =
             [](const QString &) {
                 // Brigades are globals shared with the open window, so they are saved and
                 // restored around the write just as the time steps are.
                 const auto brigades = std::make_unique<Bgds>(Brigades);
                 const int32_t count = BrigadeCount;
                 ASSERT_TRUE(LoadWorkers());
                 Brgd &b = Brigades[1];
                 // The count is raised in this statement, so the next one, with the plain count,
                 // addresses the same worker.
                 b.Workers[std::size_t(++b.NumberWorkers)].Name = u"Другая"_s;
                 b.Workers[std::size_t(b.NumberWorkers)].Tabnum = u"77"_s;
                 ASSERT_TRUE(SaveWorkers());
                 Brigades = *brigades;
                 BrigadeCount = count;
             },
         .ours = "Наша",
         .write =
             [](QWidget &w) {
                 auto *grid = w.findChild<QTableWidget *>(u"StringGrid1"_s);
                 ASSERT_NE(grid, nullptr);
                 // Row 0 is skipped, and the first row with an empty first cell is taken. On the
                 // second write the window shows the other program's worker as well, so the search
                 // moves past that row and doesn't overwrite it.
                 for (int row = 1; row < grid->rowCount(); ++row)
                     if (!grid->item(row, 0) || grid->item(row, 0)->text().isEmpty()) {
                         // The number comes from the row, for example 52 in row 2, so workers
                         // typed into different rows don't get the same one. The grid takes
                         // ownership of the new items.
                         grid->setItem(row, 0, new QTableWidgetItem(u"%1"_s.arg(50 + row)));
                         grid->setItem(row, 1, new QTableWidgetItem(u"Наша"_s));
                         grid->setItem(row, 2, new QTableWidgetItem(u"3"_s));
                         break;
                     }
                 TDialogTableTest::Press(w, "SaveBtn");
             },
         .leave = "CancelBtn"},
    };
}

const TDialogRow *TableRow(const char *cls)
{
    // Built once, on the first call, and not changed afterwards, so the returned pointers stay
    // valid for the rest of the run. An unknown class gives null, which the test asserts against.
    static const std::vector<TDialogRow> rows = [] {
        std::vector<TDialogRow> all = TecheditRows();
        for (const TDialogRow &row : LabourRows())
            all.push_back(row);
        return all;
    }();
    for (const TDialogRow &row : rows)
        if (QLatin1StringView(row.cls) == QLatin1StringView(cls))
            return &row;
    return nullptr;
}

} // namespace

class RefusedWritesTest : public TDialogTableTest
{
protected:
    void SetUp() override
    {
        TDialogTableTest::SetUp();
        // Takes the text after the first "%s" and keeps at most 30 characters. A message such as
        // "File %s was changed" would give " was changed". The part before and the name itself are
        // left out because the name differs from window to window.
        user_.changedQuestion = SysMsg(u"cmchangedwrite"_s).section(u"%s"_s, 1).left(30);
        SetDialogService(&user_);
        // The sample has no workers: the program writes a brigade first.
        WriteOneBrigade();
        // Nor a colour table.
        colors table;
        // Colours count from 1, so the only one sits in c[1] with n equal to 1.
        table.c[1] = {u"Красный"_s, 0x0000FF};
        table.n = 1;
        ASSERT_TRUE(WriteThreadColors(GetThreadColorsFileName(), table));
        // Nor time steps.
        TimeSteps[1] = {u"Петля"_s, 2.5f};
        // SaveTimeSteps takes no arguments and works from the globals, so the step and the count
        // have to be in place before the call.
        TimeStepCount = 1;
        ASSERT_TRUE(SaveTimeSteps());
    }

    // The other program's write: its bytes in the file, which this program saw as it was before.
    static void OtherProgramWrites(const TRefusedRow &row, const QString &file)
    {
        // The order is what makes the write look foreign. If the file holds A and the other writer
        // turns it into B, then A is put back, noted as seen, and B is put in again. The program
        // has then noted A while the file holds B. Leaving B in place at once could pass for this
        // program's own write, since the same process made it.
        const QByteArray seen = FileBytes(file);
        row.writeOther(file);
        const QByteArray other = FileBytes(file);
        PutFile(file, seen);
        NoteFileSeen(file);
        PutFile(file, other);
    }

    TUserDialogs user_;
};

TEST_F(RefusedWritesTest, AWindowShowsWhatItsFileHoldsAfterTheUserKeptAnotherProgramsWrite)
{
    for (const TRefusedRow &row : RefusedRows()) {
        SCOPED_TRACE(row.cls);
        const TDialogRow *opener = TableRow(row.cls);
        ASSERT_NE(opener, nullptr);
        QString file;
        // An ASSERT that fails inside this lambda leaves only the lambda; the loop goes on to the
        // checks after it.
        Drive(*opener, [&](QWidget &w) {
            file = row.file(w);
            OtherProgramWrites(row, file);
            const QString other = QString::fromUtf8(row.other), ours = QString::fromUtf8(row.ours);
            // Makes the later check meaningful: if the entry shows up after the refused write, it
            // can only have come from reading the file again.
            ASSERT_FALSE(Shown(w).contains(other));

            user_.overOther = 0;
            row.write(w);
            // Exactly one: 0 would mean the other program's entry was overwritten without asking,
            // 2 that the user was asked again after saying No.
            EXPECT_EQ(user_.overOther, 1) << "the write over the other program's was not asked about";
            // Some windows may close on a write. There is then nothing to look at here, and the
            // reopened window below is left to show the result.
            if (w.isVisible()) {
                EXPECT_TRUE(Shown(w).contains(other)) << "the window does not show what its file holds";
            }

            // Writing again asks nothing more, and keeps what both programs wrote.
            user_.questions.clear();
            if (w.isVisible())
                row.write(w);
            // The counter wasn't reset, so it must still be at the 1 from the first write. The
            // recorded questions are printed to show what was asked instead.
            EXPECT_EQ(user_.overOther, 1) << "asked again: " << user_.questions.join(u" | "_s).toStdString();
            if (w.isVisible()) {
                // The second write may have asked harmless questions, such as confirming a delete.
                // They are dropped here so that only those asked on leaving remain.
                user_.questions.clear();
                Press(w, row.leave);
                for (const QString &q : user_.questions)
                    EXPECT_TRUE(false) << "leaving asked: " << q.toStdString();
            }
            // If the leave button didn't close the window, Escape does, so that it isn't still
            // open when the row is opened again.
            if (w.isVisible())
                CloseByEscape(w);
        });
        // Catches a window that never opened, in which case the lambda didn't run, as well as a
        // row that gave no file name.
        ASSERT_FALSE(file.isEmpty());
        // Opened again, the window shows from its file the other program's entry and, written again, its own.
        Drive(*opener, [&](QWidget &w) {
            // This is a new window, so it shows what really reached the file and not what the
            // first one still held in memory.
            EXPECT_TRUE(Shown(w).contains(QString::fromUtf8(row.other)))
                << "the other program's entry is lost";
            if (*row.ours) {
                EXPECT_TRUE(Shown(w).contains(QString::fromUtf8(row.ours)))
                    << "the window's own entry is lost";
            }
            user_.questions.clear();
            if (w.isVisible())
                Press(w, row.leave);
            if (w.isVisible())
                CloseByEscape(w);
        });
    }
}
