// The workers by brigade: the grid taken into a brigade, repeated tab numbers, the sort, brigades added and
// deleted, and the workers file written and read again.
#include "krv_test.h"

#include "d_Common.h"
#include "dl_workers.h"
#include "dt_folders.h"
#include "dt_root.h"
#include "dt_techset.h"

#include <QDir>
#include <QFile>

using namespace Qt::Literals::StringLiterals;

// Exercises the in-memory brigade table without a window: grids are taken into brigades, tab
// numbers checked for repeats, workers sorted, brigades added and deleted. The table is the global
// Brigades with BrigadeCount, indexed from 1, so the fixture empties it before each test. Tests
// fill it mostly through Brigade, which chains AddBrigade and TakeBrigadeGrid, and read a
// brigade's order back through Tabs. An expected message box is registered before the call that
// raises it.
class WorkersBase : public KrvTest
{
protected:
    void SetUp() override
    {
        KrvTest::SetUp();
        ClearBrigades();
    }
    // Brigade b (added when missing) with workers of these tab numbers, named after them.
    static void Brigade(int32_t number, const std::vector<QString> &tabs)
    {
        // The result is the new brigade's index, not its number; 0 means refused, as for a number
        // already listed.
        const int32_t b = AddBrigade(number);
        ASSERT_GT(b, 0);
        std::vector<TWorkerRow> rows;
        for (const QString &tab : tabs)
            rows.push_back({tab, u"Worker "_s + tab, u"4"_s});
        TakeBrigadeGrid(Brigades[std::size_t(b)], rows);
    }
    static std::vector<QString> Tabs(int32_t b)
    {
        std::vector<QString> tabs;
        for (int32_t i = 1; i <= Brigades[std::size_t(b)].NumberWorkers; ++i)
            tabs.push_back(Brigades[std::size_t(b)].Workers[std::size_t(i)].Tabnum);
        return tabs;
    }
};

TEST_F(WorkersBase, TakingTheGridKeepsRowsWithTabNumberAndName)
{
    Brgd brigade;
    brigade.BrgdNumber = 7;
    TakeBrigadeGrid(brigade, {{u" 12 "_s, u" Ivanova "_s, u"5"_s},
                              {u"13"_s, u"  "_s, u"4"_s}, // no name: dropped
                              {u""_s, u"Petrova"_s, u"4"_s},
                              {},
                              {u"14"_s, u"Sidorova"_s, u"x"_s}});
    EXPECT_EQ(brigade.BrgdNumber, 7);
    // Only the first and last rows have both texts after trimming, and they close up: Sidorova,
    // typed fifth, becomes worker 2.
    ASSERT_EQ(brigade.NumberWorkers, 2);
    EXPECT_EQ(brigade.Workers[1].Tabnum, u"12"_s);
    EXPECT_EQ(brigade.Workers[1].Name, u"Ivanova"_s);
    EXPECT_EQ(brigade.Workers[1].KvalIf, 5);
    EXPECT_EQ(brigade.Workers[2].KvalIf, 0); // a grade that is no number
}

TEST_F(WorkersBase, ARepeatedTabNumberBlocksSaving)
{
    struct Case {
        const char *name;
        std::vector<QString> first, third;
    };
    // Brigade 2 holds no repeat, so the search must compare brigades that are not neighbours, and
    // must also catch a 12 that is the very first worker.
    for (const Case &c : std::vector<Case>{{"later", {u"5"_s, u"12"_s}, {u"8"_s, u"12"_s}},
                                           {"the file's first", {u"12"_s, u"5"_s}, {u"12"_s}}}) {
        SCOPED_TRACE(c.name);
        ClearBrigades();
        Brigade(1, c.first);
        Brigade(2, {u"6"_s});
        Brigade(3, c.third);
        EXPECT_EQ(FindRepeatedTabnum(), u"12"_s);
        Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"12"_s);
        EXPECT_FALSE(CheckTabnums());
    }
    ClearBrigades();
    Brigade(1, {u"1"_s, u"2"_s});
    EXPECT_TRUE(CheckTabnums());
}

TEST_F(WorkersBase, SortingSwitchesDirectionOnEveryClick)
{
    Brigade(1, {u"3"_s, u"1"_s, u"2"_s});
    // One entry per column: -1 is unsorted, 0 descending, 1 ascending. Two clicks on column 0 take
    // it from -1 through 0 to 1.
    TSortArrows arrows{-1, -1, -1};
    SortWorkers(Brigades[1], 0, arrows);
    EXPECT_EQ(Tabs(1), (std::vector<QString>{u"3"_s, u"2"_s, u"1"_s}));
    SortWorkers(Brigades[1], 0, arrows);
    EXPECT_EQ(Tabs(1), (std::vector<QString>{u"1"_s, u"2"_s, u"3"_s}));
    EXPECT_EQ(arrows, (TSortArrows{1, -1, -1}));
    SortWorkers(Brigades[1], 1, arrows); // another column starts descending again
    EXPECT_EQ(arrows, (TSortArrows{-1, 0, -1}));
    EXPECT_EQ(Tabs(1), (std::vector<QString>{u"3"_s, u"2"_s, u"1"_s}));
}

TEST_F(WorkersBase, BrigadesAreAddedUpToTenAndDeletedOnlyEmpty)
{
    for (int32_t b = 1; b <= 10; ++b)
        EXPECT_EQ(AddBrigade(b * 10), b);
    EXPECT_EQ(AddBrigade(110), 0); // an eleventh
    // Leaves nine brigades, so the next refusal comes from the repeated number 20 and not from a
    // full table.
    ASSERT_TRUE(DeleteBrigade(10));
    EXPECT_EQ(AddBrigade(20), 0); // listed already
    Brigade(5, {});
    EXPECT_EQ(AddBrigade(110), 0); // ten again

    Brgd &full = Brigades[2];
    TakeBrigadeGrid(full, {{u"1"_s, u"A"_s, u"3"_s}});
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok);
    EXPECT_FALSE(DeleteBrigade(2));
    EXPECT_EQ(BrigadeCount, 10);
    // The later brigades move down one index, so number 20 arrives at 1 together with its worker.
    ASSERT_TRUE(DeleteBrigade(1));
    EXPECT_EQ(BrigadeCount, 9);
    EXPECT_EQ(Brigades[1].BrgdNumber, 20);
    EXPECT_EQ(Brigades[1].NumberWorkers, 1);
}

// A brigade number typed into the list is added, or refused with a warning that names what was typed.
TEST_F(WorkersBase, ATypedBrigadeNumberIsAddedOrRefusedWithAWarning)
{
    EXPECT_EQ(AddTypedBrigade(u" 12 "_s), 1);
    EXPECT_EQ(Brigades[1].BrgdNumber, 12);
    for (const QString &refused : {u"Brigade A"_s, u"12"_s}) {
        SCOPED_TRACE(refused.toStdString());
        Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, refused);
        EXPECT_EQ(AddTypedBrigade(refused), 0);
        EXPECT_EQ(BrigadeCount, 1);
    }
    // Index 1 holds number 12, so numbers 2 to 10 land on the equal indexes and fill the table.
    for (int32_t b = 2; b <= 10; ++b)
        ASSERT_EQ(AddTypedBrigade(QString::number(b)), b);
    // The expected text is 10, the most brigades the table takes, not the typed 77.
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"10"_s);
    EXPECT_EQ(AddTypedBrigade(u"77"_s), 0);
    EXPECT_EQ(BrigadeCount, 10);
}
