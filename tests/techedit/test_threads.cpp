// The thread colour table (its file, the save's order and what it keeps), the thread dialog offscreen on a
// thread file of the work folder, and the colour table dialog.
#include "nodedb_fixture.h"

#include "GroupDlg.h"
#include "OpersDBDlg.h"
#include "YarnListDBDlg.h"
#include "d_damaged.h"
#include "dncolor.h"
#include "dt_mashdb.h"
#include "dt_threadcolors.h"
#include "dt_windows.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QTableWidget>
#include <QToolButton>

#include "file_size_limit.h"

namespace
{
class ThreadsTest : public NodeDBTest
{
protected:
    void SetUp() override
    {
        NodeDBTest::SetUp();
        DepositoryDir = Work() + u"DEPOSITORY/"_s;
        QDir().mkpath(DepositoryDir);
    }

    static colors Table(std::initializer_list<std::pair<QString, int32_t>> rows)
    {
        colors t;
        int32_t i = 0;
        for (const auto &[name, rgb] : rows) {
            ++i;
            t.c[std::size_t(i)] = {name, rgb};
        }
        t.n = i;
        return t;
    }
    static QStringList Names(const colors &t)
    {
        QStringList names;
        for (int32_t i = 1; i <= t.n; ++i)
            names << t.c[std::size_t(i)].name;
        return names;
    }
    static YarnR Yarn(const QString &tex, float weight, int32_t rgb = 0, const QString &colorname = QString())
    {
        YarnR y;
        y.Tex = tex;
        y.Weight = weight;
        y.color = rgb;
        y.colorname = colorname;
        return y;
    }
    // The thread file of the settings with these threads.
    static void WriteThreads(std::initializer_list<YarnR> yarns)
    {
        auto threads = std::make_unique<Threads>();
        for (const YarnR &y : yarns)
            threads->YarnData[std::size_t(threads->NumYarnData++)] = y;
        ASSERT_TRUE(WriteThreadsFile(GetThreadFileName(), *threads));
    }
    static std::unique_ptr<Threads> StoredThreads(const QString &name = GetThreadFileName())
    {
        auto threads = std::make_unique<Threads>();
        ReadThreadsFile(name, *threads);
        return threads;
    }
    static QStringList Items(QWidget &w, const char *name)
    {
        QStringList items;
        auto *list = Find<QListWidget>(w, name);
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
        return items;
    }
    static void Pick(TYarnListDBDlg &dlg, const QString &tex)
    {
        auto *list = Find<QListWidget>(dlg, "TexList");
        const auto found = list->findItems(tex, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        list->setCurrentItem(found.first());
        dlg.ListClick(list->row(found.first()));
    }
};

// ---- the colour table file -----------------------------------------------------------------------------

// The golden file holds the three names in the ANSI code page with CR LF, sorted without regard to case.
TEST_F(ThreadsTest, SaveSortsTheNamesAndWritesTheFileAsStored)
{
    colors t = Table({{u"Синий"_s, 0xFF0000}, {u"белый"_s, 0xFFFFFF}, {u"Зеленый"_s, 0x00FF00}});
    PackThreadColors(t);
    const QString name = Work() + u"threadcolors.dat"_s;
    ASSERT_TRUE(WriteThreadColors(name, t));
    EXPECT_TRUE(BytesEqual(ReadBytes(DataPath(u"techedit/threadcolors_sorted.dat"_s)), ReadBytes(name)));
    colors back;
    ASSERT_TRUE(ReadThreadColors(name, back));
    EXPECT_EQ(Names(back), (QStringList{u"белый"_s, u"Зеленый"_s, u"Синий"_s}));
    EXPECT_EQ(back.c[2].rgb, 0x00FF00);
}

// A name the ANSI code page lacks sets the file's coding flag, so that every name comes back whole.
TEST_F(ThreadsTest, NamesTheCodePageLacksComeBackWhole)
{
    colors t = Table({{u"Синий"_s, 0xFF0000}, {u"藏青 😀"_s, 0x800000}});
    const QString name = Work() + u"threadcolors.dat"_s;
    ASSERT_TRUE(WriteThreadColors(name, t));
    EXPECT_TRUE(ReadBytes(name).startsWith("2  1  371\r\n"));
    colors back;
    ASSERT_TRUE(ReadThreadColors(name, back));
    EXPECT_EQ(Names(back), (QStringList{u"Синий"_s, u"藏青 😀"_s}));
    EXPECT_EQ(back.c[2].rgb, 0x800000);
}

// A table is read whole or not at all: the count is held to the table, and a table damaged anywhere (cut
// short, a value no number, a name with a control character or coded wrongly) is named in the read error,
// marked damaged and leaves the table in memory as it was.
TEST_F(ThreadsTest, ATableIsReadWholeOrLeftAsItWas)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        int32_t n;         // -1: a read error
        int32_t rgb = 255; // of the first entry read
    };
    QByteArray sixty = "60  0  371\r\n";
    for (int i = 1; i <= 60; ++i)
        sixty += "c" + QByteArray::number(i) + "\r\n" + QByteArray::number(i) + "\r\n";
    const Case cases[] = {
        {"sixty entries are read as fifty", sixty, 50, 1},
        {"LF line ends", "1  0  371\nred\n255\n", 1},
        {"coded names", "1  1  371\r\n0072006500640020041A\r\n255\r\n", 1},
        {"cut short", "3  0  371\r\nred\r\n255\r\nblue\r\n", -1},
        {"a value no number in the middle", "3  0  371\r\nred\r\n255\r\nblue\r\n2x5\r\ngreen\r\n1\r\n", -1},
        {"a NUL in a name", QByteArray("2  0  371\r\nr\0d\r\n255\r\nblue\r\n1\r\n", 29), -1},
        {"a coded name with a digit gone", "1  1  371\r\n007200650064002\r\n255\r\n", -1},
        {"a coded name with no hex digit", "1  1  371\r\n0072x0650064\r\n255\r\n", -1},
        {"no count", "\r\n", -1},
        {"empty", "", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = WriteFile(u"c.dat"_s, c.bytes);
        colors t = Table({{u"old"_s, 1}});
        if (c.n < 0)
            Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, name);
        EXPECT_EQ(ReadThreadColors(name, t), c.n >= 0);
        EXPECT_EQ(FileMarkedDamaged(name), c.n < 0);
        EXPECT_EQ(t.n, c.n >= 0 ? c.n : 1);
        EXPECT_EQ(t.c[1].rgb, c.n < 0 ? 1 : c.rgb);
        Dialogs().CheckAllUsed();
    }
    colors t = Table({{u"old"_s, 1}});
    EXPECT_FALSE(ReadThreadColors(Work() + u"missing.dat"_s, t));
    EXPECT_EQ(t.n, 0);
    EXPECT_TRUE(t.c[1].name.isEmpty());
}

// Clearing one name must not lose the colours below it.
TEST_F(ThreadsTest, EmptyRowKeepsTheRowsAfterIt)
{
    colors t = Table({{u"Б"_s, 2}, {u"А"_s, 1}, {u"  "_s, 3}, {u"Г"_s, 4}, {u"В"_s, 5}});
    PackThreadColors(t);
    EXPECT_EQ(Names(t), (QStringList{u"А"_s, u"Б"_s, u"В"_s, u"Г"_s}));
    EXPECT_EQ(t.c[3].rgb, 5);
    EXPECT_TRUE(t.c[5].name.isEmpty());
}

TEST_F(ThreadsTest, MovingARowShiftsTheRowsBetween)
{
    colors t = Table({{u"a"_s, 1}, {u"b"_s, 2}, {u"c"_s, 3}, {u"d"_s, 4}});
    MoveThreadColor(t, 1, 3);
    EXPECT_EQ(Names(t), (QStringList{u"b"_s, u"c"_s, u"a"_s, u"d"_s}));
    MoveThreadColor(t, 4, 1);
    EXPECT_EQ(Names(t), (QStringList{u"d"_s, u"b"_s, u"c"_s, u"a"_s}));
    // Dropped below the last entry the row still counts.
    MoveThreadColor(t, 1, 6);
    EXPECT_EQ(t.n, 6);
    EXPECT_EQ(t.c[6].name, u"d"_s);
}

// ---- the thread dialog ---------------------------------------------------------------------------------

TEST_F(ThreadsTest, AddReplacesByTexWithoutRegardToCaseAndDeleteAsks)
{
    WriteThreads({Yarn(u"Нить 40ЛЛ"_s, 12.5f), Yarn(u"Армированная"_s, 20)});
    TYarnListDBDlg dlg;
    dlg.CurYarn = Yarn(u"Армированная"_s, 0);
    dlg.show();
    EXPECT_EQ(Items(dlg, "TexList"), (QStringList{u"Армированная"_s, u"Нить 40ЛЛ"_s}));
    EXPECT_EQ(Find<QLineEdit>(dlg, "WeightEdit")->text(), u"20.00"_s);
    EXPECT_EQ(Find<QPushButton>(dlg, "AddBtn")->text(), u"Заменить"_s);

    Find<QLineEdit>(dlg, "TexEdit")->setText(u" нить 40лл "_s);
    Find<QLineEdit>(dlg, "WeightEdit")->setText(u"1500"_s);
    Click(dlg, "AddBtn");
    auto stored = StoredThreads();
    ASSERT_EQ(stored->NumYarnData, 2);
    EXPECT_EQ(stored->YarnData[0].Tex, u"нить 40лл"_s);
    EXPECT_FLOAT_EQ(stored->YarnData[0].Weight, 1000);

    Find<QLineEdit>(dlg, "TexEdit")->setText(u"Новая"_s);
    EXPECT_EQ(Find<QPushButton>(dlg, "AddBtn")->text(), u"Добавить"_s);
    Click(dlg, "AddBtn");
    EXPECT_EQ(StoredThreads()->NumYarnData, 3);

    Pick(dlg, u"Армированная"_s);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No, u"Армированная"_s);
    Click(dlg, "DeleteBtn");
    EXPECT_EQ(StoredThreads()->NumYarnData, 3);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, u"Армированная"_s);
    Click(dlg, "DeleteBtn");
    stored = StoredThreads();
    ASSERT_EQ(stored->NumYarnData, 2);
    EXPECT_EQ(stored->YarnData[0].Tex, u"нить 40лл"_s);
    EXPECT_EQ(stored->YarnData[1].Tex, u"Новая"_s);
    EXPECT_EQ(Items(dlg, "TexList"), (QStringList{u"нить 40лл"_s, u"Новая"_s}));
}

// A weight typed over a listed thread, and a new thread typed in, are written only by "Добавить": leaving the
// dialog with them asks (Yes writes, No drops, Cancel stays); leaving untouched asks nothing.
TEST_F(ThreadsTest, LeavingWithAThreadTypedAsksToWriteIt)
{
    struct Case {
        const char *name;
        const char *leave;
        QString tex;
        TMsgButton answer;
        float stored; // the stored weight of the Tex, 0 when it is not stored
        bool open;
    };
    const Case cases[] = {
        {"OK, yes", "OKBtn", u"Армированная"_s, TMsgButton::Yes, 33, false},
        {"OK, no", "OKBtn", u"Армированная"_s, TMsgButton::No, 20, false},
        {"Cancel, cancel", "CancelBtn", u"Армированная"_s, TMsgButton::Cancel, 20, true},
        {"Cancel, yes, a new thread", "CancelBtn", u"Новая"_s, TMsgButton::Yes, 33, false},
        {"OK, no, a new thread", "OKBtn", u"Новая"_s, TMsgButton::No, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteThreads({Yarn(u"Армированная"_s, 20)});
        TYarnListDBDlg dlg;
        dlg.show();
        Pick(dlg, u"Армированная"_s);
        Click(dlg, "OKBtn"); // shown, not edited: no question
        EXPECT_FALSE(dlg.isVisible());
        dlg.show();
        Pick(dlg, u"Армированная"_s);
        for (const auto &[box, text] : {std::pair{"TexEdit", c.tex}, std::pair{"WeightEdit", u"33"_s}}) {
            auto *edit = Find<QLineEdit>(dlg, box);
            edit->setText(text);
            emit edit->textEdited(text);
        }
        Dialogs().ExpectBox(TMsgKind::YesNoCancel, c.answer, c.tex);
        Click(dlg, c.leave);
        EXPECT_EQ(dlg.isVisible(), c.open);
        const auto stored = StoredThreads();
        const int32_t i = FindYarnByTex(*stored, c.tex);
        EXPECT_FLOAT_EQ(i > 0 ? stored->YarnData[std::size_t(i - 1)].Weight : 0.0f, c.stored);
        if (c.answer == TMsgButton::Yes && c.leave == std::string("OKBtn")) {
            EXPECT_EQ(dlg.CurYarn.Tex, c.tex);
        }
        dlg.hide();
    }
}

TEST_F(ThreadsTest, FullListTakesNoThread)
{
    auto threads = std::make_unique<Threads>();
    for (int32_t i = 0; i < MaxThreadsInList; ++i)
        threads->YarnData[std::size_t(i)] = Yarn(u"T"_s + QString::number(i), 1);
    threads->NumYarnData = MaxThreadsInList;
    ASSERT_TRUE(WriteThreadsFile(GetThreadFileName(), *threads));
    TYarnListDBDlg dlg;
    dlg.show();
    Find<QLineEdit>(dlg, "TexEdit")->setText(u"T0"_s);
    Find<QLineEdit>(dlg, "WeightEdit")->setText(u"20"_s);
    Click(dlg, "AddBtn"); // a listed thread is still replaced
    Find<QLineEdit>(dlg, "TexEdit")->setText(u"Пятьсот первая"_s);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"500"_s);
    Click(dlg, "AddBtn");
    EXPECT_EQ(StoredThreads()->NumYarnData, MaxThreadsInList);
}

TEST_F(ThreadsTest, AnotherThreadFileIsChosenAndKept)
{
    WriteThreads({Yarn(u"Первая"_s, 1)});
    auto other = std::make_unique<Threads>();
    other->YarnData[0] = Yarn(u"Из другого файла"_s, 2);
    other->NumYarnData = 1;
    const QString otherName = Work() + u"other/yarns.dat"_s;
    QDir().mkpath(Work() + u"other"_s);
    ASSERT_TRUE(WriteThreadsFile(otherName, *other));

    TYarnListDBDlg dlg;
    dlg.show();
    Dialogs().ExpectFile(QString()); // cancelled: the same file is shown again
    Click(dlg, "FileBtn");
    EXPECT_EQ(Items(dlg, "TexList"), QStringList{u"Первая"_s});
    EXPECT_EQ(Dialogs().FileRequests().back().fileName, u"wYarn.DAT"_s);
    Dialogs().ExpectFile(otherName);
    Click(dlg, "FileBtn");
    EXPECT_EQ(Items(dlg, "TexList"), QStringList{u"Из другого файла"_s});
    EXPECT_EQ(GetThreadFileName(), otherName);
    EXPECT_EQ(Find<QLabel>(dlg, "FileLabel")->text(), otherName);
}

TEST_F(ThreadsTest, ColoursFromTheTableAndTheSystemDialog)
{
    colors t = Table({{u"Красный"_s, 0x0000FF}, {u"Синий"_s, 0xFF0000}});
    ASSERT_TRUE(WriteThreadColors(GetThreadColorsFileName(), t));
    WriteThreads({Yarn(u"Нить"_s, 1, 0x00FF00, u"Зеленый"_s)});
    TYarnListDBDlg dlg;
    dlg.CurYarn = Yarn(u"Нить"_s, 0);
    dlg.show();
    auto *combo = Find<QComboBox>(dlg, "ColorCombo");
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentText(), u"Зеленый"_s);
    EXPECT_EQ(Find<QLabel>(dlg, "ColorValueLabel")->text(), u" (0+255+0) "_s);
    EXPECT_EQ(Find<QLabel>(dlg, "ColorFileLabel")->text(), u"threadcolors.dat"_s);

    combo->setCurrentIndex(1);
    dlg.ColorNameChosen(1);
    EXPECT_EQ(dlg.SwatchColor(), 0xFF0000);
    // Cancelled, the swatch shows the thread's own colour again.
    Dialogs().ExpectColor(false);
    Click(dlg, "ColorBtn");
    EXPECT_EQ(dlg.SwatchColor(), 0x00FF00);
    Dialogs().ExpectColor(true, 0x123456);
    Click(dlg, "ColorBtn");
    Click(dlg, "AddBtn");
    EXPECT_EQ(StoredThreads()->YarnData[0].color, 0x123456);

    // OK hands the thread shown last to the caller.
    Pick(dlg, u"Нить"_s);
    Click(dlg, "OKBtn");
    EXPECT_EQ(dlg.result(), mrOk);
    EXPECT_EQ(dlg.CurYarn.color, 0x123456);
}

// ---- the colour table dialog ---------------------------------------------------------------------------

TEST_F(ThreadsTest, ColourTableEditsWritesAndAsksOnExit)
{
    ASSERT_TRUE(WriteThreadColors(GetThreadColorsFileName(), Table({{u"Синий"_s, 0xFF0000}})));
    Tdncolor dlg;
    dlg.show();
    auto *grid = Find<QTableWidget>(dlg, "ColorGrid");
    EXPECT_EQ(grid->item(0, 0)->text(), u"Синий"_s);
    EXPECT_EQ(grid->item(0, 1)->background().color(), QColor(0, 0, 255));
    EXPECT_EQ(grid->item(1, 1)->background().color(), QColor(Qt::white));
    EXPECT_FALSE(dlg.changed);

    grid->item(2, 0)->setText(u" Белый "_s);
    EXPECT_TRUE(dlg.changed);
    grid->setCurrentCell(2, 1);
    Dialogs().ExpectColor(true, 0xFFFFFF);
    Find<QToolButton>(dlg, "ColorBtn")->click();
    EXPECT_EQ(grid->item(2, 1)->background().color(), QColor(255, 255, 255));

    // Cancel on exit stays; Yes saves through the save dialog into the chosen file, which becomes the table.
    Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::Cancel);
    Find<QToolButton>(dlg, "ExitBtn")->click();
    EXPECT_TRUE(dlg.isVisible());
    const QString chosen = Work() + u"colors2.dat"_s;
    Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::Yes);
    Dialogs().ExpectFile(chosen);
    Find<QToolButton>(dlg, "ExitBtn")->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(GetThreadColorsFileName(), chosen);
    colors back;
    ASSERT_TRUE(ReadThreadColors(chosen, back));
    EXPECT_EQ(Names(back), (QStringList{u"Белый"_s, u"Синий"_s}));

    // Read: another file through the open dialog.
    dlg.show();
    EXPECT_EQ(grid->item(0, 0)->text(), u"Белый"_s);
    ASSERT_TRUE(WriteThreadColors(Work() + u"c3.dat"_s, Table({{u"Черный"_s, 0}})));
    Dialogs().ExpectFile(Work() + u"c3.dat"_s);
    Find<QToolButton>(dlg, "ReadBtn")->click();
    EXPECT_EQ(grid->item(0, 0)->text(), u"Черный"_s);
    EXPECT_TRUE(grid->item(1, 0)->text().isEmpty());
    Find<QToolButton>(dlg, "ExitBtn")->click();
    EXPECT_FALSE(dlg.isVisible());
}

// A colour table damaged in the middle: the window names it and shows nothing of it; leaving it untouched
// writes nothing, and "Записать" over it asks first (No keeps the file); "Прочитать" of it keeps the table
// shown and the file it came from.
TEST_F(ThreadsTest, TheColourWindowNeverWritesADamagedTableOverUnasked)
{
    const QString sound = Work() + u"sound.dat"_s;
    ASSERT_TRUE(WriteThreadColors(sound, Table({{u"Синий"_s, 0xFF0000}})));
    const QByteArray damaged = "3  0  371\r\nred\r\n255\r\nblue\r\n2x5\r\ngreen\r\n1\r\n";
    const QString name = WriteFile(u"KORVANTI/DEPOSITORY/threadcolors.dat"_s, damaged);
    ASSERT_EQ(GetThreadColorsFileName(), name);
    Tdncolor dlg;
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, name);
    dlg.show();
    auto *grid = Find<QTableWidget>(dlg, "ColorGrid");
    EXPECT_TRUE(grid->item(0, 0)->text().isEmpty());
    Find<QToolButton>(dlg, "ExitBtn")->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(ReadBytes(name), damaged);

    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, name);
    dlg.show();
    grid->item(0, 0)->setText(u"Белый"_s);
    Dialogs().ExpectFile(name);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No, name);
    Find<QToolButton>(dlg, "WriteBtn")->click();
    EXPECT_EQ(ReadBytes(name), damaged);
    EXPECT_TRUE(dlg.changed);

    // Read: the sound table, then the damaged one again, which leaves the sound one shown and named.
    Dialogs().ExpectFile(sound);
    Find<QToolButton>(dlg, "ReadBtn")->click();
    EXPECT_EQ(grid->item(0, 0)->text(), u"Синий"_s);
    Dialogs().ExpectFile(name);
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, name);
    Find<QToolButton>(dlg, "ReadBtn")->click();
    EXPECT_EQ(grid->item(0, 0)->text(), u"Синий"_s);
    EXPECT_EQ(GetThreadColorsFileName(), sound);
    Find<QToolButton>(dlg, "ExitBtn")->click();
    EXPECT_EQ(ReadBytes(name), damaged);
    Dialogs().CheckAllUsed();
}

// The four dialogs fit a 1366 x 768 screen with their buttons inside the window.
TEST_F(ThreadsTest, DialogsFitTheScreen)
{
    const std::pair<std::function<QDialog *()>, QStringList> dialogs[] = {
        {[] { return new TGroupDlg; }, {u"OpenBtn"_s, u"ExitBtn"_s, u"AddBtn"_s}},
        {[] { return new TOpersDBDlg; }, {u"ExitBtn"_s, u"SaveBtn"_s, u"RenumberBtn"_s}},
        {[] { return new TYarnListDBDlg; }, {u"OKBtn"_s, u"CancelBtn"_s, u"AddBtn"_s}},
        {[] { return new Tdncolor; }, {}},
    };
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const auto &[make, buttons] : dialogs) {
        std::unique_ptr<QDialog> dlg(make());
        SCOPED_TRACE(dlg->objectName().toStdString() + " ");
        dlg->show();
        const QSize least = dlg->minimumSizeHint();
        EXPECT_LE(least.width(), 1366);
        EXPECT_LE(least.height(), 768);
        EXPECT_LE(dlg->width(), std::max(screen.width(), least.width()));
        EXPECT_LE(dlg->height(), std::max(screen.height(), least.height()));
        for (const QString &name : buttons) {
            auto *b = dlg->findChild<QPushButton *>(name);
            ASSERT_NE(b, nullptr);
            EXPECT_TRUE(b->isVisible()) << name.toStdString();
            EXPECT_TRUE(dlg->rect().contains(QRect(b->mapTo(dlg.get(), QPoint(0, 0)), b->size())))
                << name.toStdString();
        }
        dlg->done(mrCancel);
    }
}
} // namespace

// A list or a colour table that could not be written is not taken for written: the thread dialog asks again
// on leaving, the colour window stays open with its edits; each failure is told once, with the file.
TEST_F(ThreadsTest, AWriteThatFailsLeavesTheEditsUnstored)
{
    WriteThreads({Yarn(u"Армированная"_s, 20)});
    const QByteArray threads = ReadBytes(GetThreadFileName());
    {
        TYarnListDBDlg dlg;
        dlg.show();
        for (const auto &[box, text] : {std::pair{"TexEdit", u"Новая"_s}, std::pair{"WeightEdit", u"33"_s}}) {
            auto *edit = Find<QLineEdit>(dlg, box);
            edit->setText(text);
            emit edit->textEdited(text);
        }
        {
            const FileSizeLimit full(16);
            Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, GetThreadFileName());
            Click(dlg, "AddBtn");
        }
        EXPECT_EQ(ReadBytes(GetThreadFileName()), threads);
        EXPECT_TRUE(dlg.changed);
        Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::No, u"Новая"_s);
        Click(dlg, "OKBtn");
        EXPECT_FALSE(dlg.isVisible());
    }

    ASSERT_TRUE(WriteThreadColors(GetThreadColorsFileName(), Table({{u"Синий"_s, 0xFF0000}})));
    const QString colours = GetThreadColorsFileName();
    Tdncolor dlg;
    dlg.show();
    Find<QTableWidget>(dlg, "ColorGrid")->item(2, 0)->setText(u"Белый"_s);
    ASSERT_TRUE(dlg.changed);
    // The save dialog cancelled, then a file that cannot be written: the window stays, still changed.
    Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::Yes);
    Dialogs().ExpectFile(QString());
    Find<QToolButton>(dlg, "ExitBtn")->click();
    EXPECT_TRUE(dlg.isVisible());
    const QString folder = Work() + u"folder.dat"_s;
    ASSERT_TRUE(QDir().mkpath(folder));
    Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::Yes);
    Dialogs().ExpectFile(folder);
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, folder);
    Find<QToolButton>(dlg, "ExitBtn")->click();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(dlg.changed);
    auto *grid = Find<QTableWidget>(dlg, "ColorGrid");
    EXPECT_FALSE(grid->findItems(u"Белый"_s, Qt::MatchExactly).isEmpty());
    Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::No);
    Find<QToolButton>(dlg, "ExitBtn")->click();
    EXPECT_FALSE(dlg.isVisible());
}
