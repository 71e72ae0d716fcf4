// Every window that edits a base in memory and leaves it to the next reading of its file to drop what Cancel
// left: on the fresh setup, with the base's file sound and with one of its coded letters damaged (a hex digit
// in lower case), the window is opened as the program opens it, edited and left by Cancel. Memory then holds
// what it held before, another window that shows the base shows it as before, the window opened again shows
// what it showed at first, and no file was written.
#include "dialog_table.h"

#include "control_states.h"

#include "d_Common.h"
#include "d_unicod.h"
#include "dncolor.h"
#include "dt_mashdb.h"
#include "dt_techset.h"
#include "dt_threadcolors.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>

using namespace Qt::Literals::StringLiterals;

namespace
{

using TOpener = std::function<void(TDialogTableTest &)>;

struct TCancelRow {
    const char *name; // the case
    const char *cls;  // the window left by Cancel
    const char *what; // where the user finds it
    TOpener open;     // as the program opens it; returns when it is closed again
    // The base's file, and the program's own writer laying it out sound, its texts coded as hex digits.
    std::function<QString()> file;
    std::function<void()> writeSound;
    // What the user changes; damaged: the file could not be read (a write is then answered No).
    std::function<void(QWidget &, bool damaged)> edit;
    const char *cancel; // the button that leaves without writing
    // The questions on the way and their answers, by the key of their text.
    std::vector<std::pair<const char *, TMsgButton>> answers = {};
    // What memory holds of the base, and what another window shows of it.
    std::function<QStringList()> memory;
    std::function<QStringList(TDialogTableTest &)> elsewhere = nullptr;
    // How the program first reads the base, before the file is damaged; none: by opening the window.
    std::function<void()> prime = nullptr;
    // The window shows at every opening what it showed at the first; the linking window does not: it sorts
    // the brigade by name at every opening, each time the other way.
    bool reopensAlike = true;
};

QByteArray FileBytes(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void PutFile(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
    f.write(bytes);
}

// The first coded text with a letter among its hex digits gets that letter in lower case.
QByteArray LowerOneHexDigit(const QByteArray &bytes)
{
    static const QRegularExpression coded(u"^(?:[0-9A-F]{4})+\\r?$"_s, QRegularExpression::MultilineOption);
    static const QRegularExpression letter(u"[A-F]"_s);
    const QString text = QString::fromLatin1(bytes);
    for (auto it = coded.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch line = it.next();
        const QRegularExpressionMatch found = letter.match(text, line.capturedStart());
        if (!found.hasMatch() || found.capturedStart() >= line.capturedEnd())
            continue;
        QByteArray damaged = bytes;
        damaged[found.capturedStart()] = char(damaged[found.capturedStart()] + ('a' - 'A'));
        return damaged;
    }
    ADD_FAILURE() << "no coded text with a letter";
    return bytes;
}

// What a window shows: every named list, choice, box and grid, line by line.
QStringList Shown(QWidget &w)
{
    QStringList shown;
    for (const QWidget *c : w.findChildren<QWidget *>()) {
        const QString name = c->objectName();
        if (name.isEmpty() || name.startsWith(u"qt_"_s))
            continue;
        QString state;
        if (const auto *e = qobject_cast<const QLineEdit *>(c)) {
            state = e->text();
        } else if (const auto *b = qobject_cast<const QComboBox *>(c)) {
            for (int i = 0; i < b->count(); ++i)
                state += u'[' + b->itemText(i) + u']';
            state += u'=' + b->currentText();
        } else if (const auto *l = qobject_cast<const QListWidget *>(c)) {
            for (int i = 0; i < l->count(); ++i)
                state += u'[' + l->item(i)->text() + u']';
        } else if (const auto *t = qobject_cast<const QTableWidget *>(c)) {
            for (int r = 0; r < t->rowCount(); ++r)
                for (int k = 0; k < t->columnCount(); ++k)
                    if (const QTableWidgetItem *i = t->item(r, k); i && !i->text().isEmpty())
                        state += u"[%1,%2]"_s.arg(r).arg(k) + i->text();
        } else {
            continue;
        }
        shown << name + u'=' + state;
    }
    shown.sort();
    return shown;
}

QStringList BrigadesInMemory()
{
    QStringList lines;
    for (int32_t b = 1; b <= BrigadeCount; ++b) {
        const Brgd &brigade = Brigades[std::size_t(b)];
        QString line = QString::number(brigade.BrgdNumber) + u':';
        for (int32_t i = 1; i <= brigade.NumberWorkers; ++i) {
            const PeopData &w = brigade.Workers[std::size_t(i)];
            line += u" %1 %2 %3"_s.arg(w.Tabnum, w.Name).arg(w.KvalIf);
        }
        lines << line;
    }
    return lines;
}

// Brigade 3: 15 Андреева, 3 Борисова, 24 Васильева, in this order, which neither sort gives; brigade 7:
// 8 Гусева.
void WriteWorkers()
{
    ClearBrigades();
    BrigadeCount = 2;
    Brigades[1].BrgdNumber = 3;
    Brigades[1].NumberWorkers = 3;
    const std::array<std::pair<QString, QString>, 3> three{
        {{u"15"_s, u"Андреева"_s}, {u"3"_s, u"Борисова"_s}, {u"24"_s, u"Васильева"_s}}};
    for (std::size_t i = 0; i < three.size(); ++i) {
        Brigades[1].Workers[i + 1].Tabnum = three[i].first;
        Brigades[1].Workers[i + 1].Name = three[i].second;
        Brigades[1].Workers[i + 1].KvalIf = 4;
    }
    Brigades[2].BrgdNumber = 7;
    Brigades[2].NumberWorkers = 1;
    Brigades[2].Workers[1].Tabnum = u"8"_s;
    Brigades[2].Workers[1].Name = u"Гусева"_s;
    Brigades[2].Workers[1].KvalIf = 3;
    const TUnicodeDataFile unicode;
    ASSERT_TRUE(SaveWorkers());
    // The program starts with no brigade read.
    ClearBrigades();
}

QStringList MachinesInMemory()
{
    QStringList lines;
    for (int32_t i = 1; i <= MachDBCount; ++i)
        lines << MachDB[std::size_t(i)].NameMachine + u' ' + FloatToShortText(MachDB[std::size_t(i)].Speed);
    return lines;
}

void WriteMachines()
{
    ASSERT_TRUE(LoadMachDB());
    ASSERT_GT(MachDBCount, 0);
    const TUnicodeDataFile unicode;
    // The base as read is not written again unless its bytes differ: coded, they do.
    ASSERT_TRUE(SaveMachDB());
    ASSERT_NE(FileBytes(GetMachDBFileName()).indexOf("0"), -1);
}

Tdncolor *ColorTable()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        for (QDialog *d : w->findChildren<QDialog *>())
            if (auto *t = dynamic_cast<Tdncolor *>(d))
                return t;
    return nullptr;
}

void WriteColors()
{
    colors table;
    table.n = 2;
    // A letter the ANSI code page lacks has the table written with its names coded.
    table.c[1] = {u"Бирюзовый α"_s, 0x00C0C000};
    table.c[2] = {u"Фиолетовый"_s, 0x00800080};
    const TUnicodeDataFile unicode;
    ASSERT_TRUE(WriteThreadColors(GetThreadColorsFileName(), table));
}

// The operation dialog on the first operation of the sample, as its command opens it.
void EditFirstOperation(TDialogTableTest &t)
{
    t.SelectLine(t.FirstOperation());
    t.Action("ToolButton6")->trigger();
}

// The machines the operation dialog offers.
QStringList OperationDialogMachines(TDialogTableTest &t)
{
    QStringList machines;
    TDialogTableTest::WhenUp(
        "TOpDlg", [&t] { EditFirstOperation(t); },
        [&machines](QWidget &w) {
            auto *box = w.findChild<QComboBox *>(u"ComboBox3"_s);
            for (int i = 0; box && i < box->count(); ++i)
                machines << box->itemText(i);
            TDialogTableTest::Press(w, "CancelBtn");
        });
    return machines;
}

// The brigades the linking window offers and the workers of the first, in name order: the window sorts them
// afresh at every opening, the other way each time.
QStringList LinkingWorkers(TDialogTableTest &t)
{
    QStringList shown;
    TDialogTableTest::WhenUp(
        "TConPartsDialog", [&t] { t.Action("FileConPartsItem")->trigger(); },
        [&shown](QWidget &w) {
            auto *brigades = w.findChild<QComboBox *>(u"BrigadeBox"_s);
            for (int i = 0; brigades && i < brigades->count(); ++i)
                shown << u"brigade "_s + brigades->itemText(i);
            QStringList names;
            auto *list = w.findChild<QListWidget *>(u"NameList"_s);
            for (int i = 0; list && i < list->count(); ++i)
                names << list->item(i)->text();
            names.sort();
            shown << names;
            TDialogTableTest::Press(w, "ExitBtn");
        });
    return shown;
}

// What the workers window shows: the brigades and the first one's rows in the order memory holds them.
QStringList WorkersWindow(TDialogTableTest &t)
{
    QStringList shown;
    TDialogTableTest::WhenUp(
        "TWorkers", [&t] { t.Action("WorkersItem")->trigger(); },
        [&shown](QWidget &w) {
            shown = Shown(w);
            TDialogTableTest::Press(w, "CancelBtn");
        });
    return shown;
}

void SetCell(QWidget &w, int row, int column, const QString &text)
{
    auto *grid = w.findChild<QTableWidget *>(u"StringGrid1"_s);
    ASSERT_NE(grid, nullptr);
    grid->setItem(row, column, new QTableWidgetItem(text));
}

std::vector<TCancelRow> CancelRows()
{
    return {
        {.name = "Workers",
         .cls = "TWorkers",
         .what = "Файл / База данных / Работников: a new brigade with a worker",
         .open = [](TDialogTableTest &t) { t.Action("WorkersItem")->trigger(); },
         .file = GetWorkersFileName,
         .writeSound = WriteWorkers,
         .edit =
             [](QWidget &w, bool damaged) {
                 w.findChild<QComboBox *>(u"BrigadeBox"_s)->setEditText(u"1"_s);
                 TDialogTableTest::Press(w, "NewBtn");
                 SetCell(w, 1, 0, u"102"_s);
                 SetCell(w, 1, 1, u"Петров"_s);
                 SetCell(w, 1, 2, u"4"_s);
                 // Over a file that could not be read, "Запись" asks first; No writes nothing.
                 if (damaged)
                     TDialogTableTest::Press(w, "SaveBtn");
             },
         .cancel = "CancelBtn",
         .answers = {{"T767", TMsgButton::No}},
         .memory = BrigadesInMemory,
         .elsewhere = LinkingWorkers},
        {.name = "Linking",
         .cls = "TConPartsDialog",
         .what = "Файл / Связать участки: the brigade sorted by tab number",
         .open = [](TDialogTableTest &t) { t.Action("FileConPartsItem")->trigger(); },
         .file = GetWorkersFileName,
         .writeSound = WriteWorkers,
         .edit = [](QWidget &w, bool) { TDialogTableTest::Press(w, "SortTabBtn"); },
         .cancel = "ExitBtn",
         .memory = BrigadesInMemory,
         .elsewhere = WorkersWindow,
         .reopensAlike = false},
        {.name = "MachineBase",
         .cls = "TMachDBDialog",
         .what = "Файл / База данных / Оборудования: a speed changed and a machine added",
         .open = [](TDialogTableTest &t) { t.Action("MachDBItem")->trigger(); },
         .file = GetMachDBFileName,
         .writeSound = WriteMachines,
         .edit =
             [](QWidget &w, bool) {
                 auto *list = w.findChild<QListWidget *>(u"MachList"_s);
                 ASSERT_GT(list->count(), 0);
                 list->setCurrentRow(0);
                 emit list->itemClicked(list->item(0));
                 TypeInto(w.findChild<QLineEdit *>(u"SpeedEdit"_s), u"1234"_s);
                 TDialogTableTest::Press(w, "ChangeBtn");
                 TypeInto(w.findChild<QLineEdit *>(u"NameEdit"_s), u"Новая машина"_s);
                 TDialogTableTest::Press(w, "ChangeBtn");
             },
         .cancel = "CancelBtn",
         .memory = MachinesInMemory,
         .elsewhere = OperationDialogMachines},
        {.name = "MachineAddedByTheOperationDialog",
         .cls = "TMachDBDialog",
         .what = "the operation dialog's Добавить beside the machine: a machine the base lacks",
         .open =
             [](TDialogTableTest &t) {
                 TDialogTableTest::WhenUp(
                     "TOpDlg", [&t] { EditFirstOperation(t); },
                     [](QWidget &w) {
                         w.findChild<QComboBox *>(u"ComboBox3"_s)->setEditText(u"Новая машина"_s);
                         const QWidgetList shown = TDialogTableTest::ShownWindows();
                         TDialogTableTest::Press(w, "AddMachBtn");
                         TDialogTableTest::WaitUntilClosed(shown);
                         TDialogTableTest::Press(w, "CancelBtn");
                     });
             },
         .file = GetMachDBFileName,
         .writeSound = WriteMachines,
         .edit = [](QWidget &, bool) {},
         .cancel = "CancelBtn",
         .answers = {{"T450", TMsgButton::No}},
         .memory = MachinesInMemory,
         .elsewhere = OperationDialogMachines,
         // Read by the machine base's own command: the operation dialog's "Добавить" would put its machine
         // in.
         .prime = [] { ASSERT_TRUE(LoadMachDB()); }},
        {.name = "ColorTable",
         .cls = "Tdncolor",
         .what = "Нити / Список нитей / Таблица цветов: a colour renamed",
         .open =
             [](TDialogTableTest &t) {
                 TDialogTableTest::WhenUp(
                     "TYarnListDBDlg", [&t] { t.Action("ThreadListItem")->trigger(); },
                     [](QWidget &w) {
                         const QWidgetList shown = TDialogTableTest::ShownWindows();
                         TDialogTableTest::Press(w, "ColorTableBtn");
                         TDialogTableTest::WaitUntilClosed(shown);
                         TDialogTableTest::Press(w, "CancelBtn");
                     });
             },
         .file = GetThreadColorsFileName,
         .writeSound = WriteColors,
         .edit =
             [](QWidget &w, bool) {
                 auto *grid = w.findChild<QTableWidget *>(u"ColorGrid"_s);
                 ASSERT_NE(grid, nullptr);
                 grid->item(0, 0)->setText(u"Лиловый"_s);
             },
         .cancel = "ExitBtn",
         .answers = {{"T1121", TMsgButton::No}},
         .memory =
             [] {
                 QStringList names;
                 if (const Tdncolor *t = ColorTable())
                     for (int32_t i = 1; i <= t->c.n; ++i)
                         names << t->c.c[std::size_t(i)].name;
                 return names;
             }},
    };
}

} // namespace

class CancelAfterDamage : public TDialogTableTest
{
protected:
    // Opens the row's window, runs act on it and leaves it by its Cancel; returns what it showed on opening.
    QStringList OpenAndLeave(const TCancelRow &row, const std::function<void(QWidget &)> &act)
    {
        QStringList shown;
        const bool up = WhenUp(
            row.cls, [this, &row] { row.open(*this); },
            [&](QWidget &w) {
                shown = Shown(w);
                if (act)
                    act(w);
                if (w.isVisible())
                    Press(w, row.cancel);
                EXPECT_FALSE(w.isVisible()) << row.cls << " stayed open after its Cancel";
            });
        EXPECT_TRUE(up);
        return shown;
    }

    void Run(const TCancelRow &row, bool damaged)
    {
        SCOPED_TRACE(damaged ? "the file damaged" : "the file sound");
        boxes_.tolerateWarnings = true; // the read error of a damaged file, at every reading
        boxes_.answers.clear();
        for (const auto &[key, answer] : row.answers)
            boxes_.answers.push_back(
                {TechMsg(QString::fromLatin1(key)).section(u'%', 0, 0).trimmed(), answer});
        row.writeSound();
        // The program has read the base once, as the user saw it, before the file was damaged.
        if (row.prime)
            row.prime();
        else
            OpenAndLeave(row, nullptr);
        if (damaged)
            PutFile(row.file(), LowerOneHexDigit(FileBytes(row.file())));
        const std::map<QString, QByteArray> files = HomeFiles();
        const QStringList memory = row.memory();
        const QStringList elsewhere = row.elsewhere ? row.elsewhere(*this) : QStringList();
        const QStringList first = OpenAndLeave(row, [&](QWidget &w) { row.edit(w, damaged); });
        EXPECT_EQ(row.memory(), memory) << "memory after Cancel";
        if (row.elsewhere) {
            EXPECT_EQ(row.elsewhere(*this), elsewhere) << "another window after Cancel";
        }
        const QStringList again = OpenAndLeave(row, nullptr);
        if (row.reopensAlike) {
            EXPECT_EQ(again, first) << "the window opened again";
        }
        EXPECT_EQ(ChangedFiles(files, HomeFiles()), QStringList()) << "files written";
    }

    // The row of that name, with the file sound and then damaged.
    void Run(const char *name)
    {
        for (const TCancelRow &row : CancelRows())
            if (std::string_view(row.name) == name) {
                SCOPED_TRACE(std::string(row.cls) + " (" + row.what + ")");
                Run(row, false);
                Run(row, true);
                return;
            }
        ADD_FAILURE() << "no row " << name;
    }
};

TEST_F(CancelAfterDamage, Workers)
{
    Run("Workers");
}

TEST_F(CancelAfterDamage, Linking)
{
    Run("Linking");
}

TEST_F(CancelAfterDamage, MachineBase)
{
    Run("MachineBase");
}

TEST_F(CancelAfterDamage, MachineAddedByTheOperationDialog)
{
    Run("MachineAddedByTheOperationDialog");
}

TEST_F(CancelAfterDamage, ColorTable)
{
    Run("ColorTable");
}
