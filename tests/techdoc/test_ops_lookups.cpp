// Lookups of lines, numbers, machines and groups; the machine table edits; repair, counts, places and the
// display filter.
#include "ops_fixture.h"

#include "d_regini.h"

#include <QComboBox>

using OpLookups = OpsTest;

namespace
{
// Two lines of each name and number, a blank-padded name and a node header.
std::unique_ptr<Ops> DocWithDuplicates()
{
    auto doc = std::make_unique<Ops>();
    ClearTechDoc(*doc);
    const struct {
        QString name;
        int32_t num;
        QString code;
        // Type 1 is an operation and 2 a node header, so the fourth entry below is the header.
        uint8_t type;
    } lines[] = {
        {u"Cut"_s, 5, u"РМ005000001X"_s, 1}, {u" Sew "_s, 7, u"РМ007000001X"_s, 1},
        {u"Cut"_s, 9, u"РМ009000001X"_s, 1}, {u"Node"_s, 10, u"............"_s, 2},
        {u"Sew"_s, 7, u"РМ009000002X"_s, 1},
    };
    for (const auto &l : lines) {
        Op line;
        InitNewOp(line);
        line.OpName = l.name;
        line.OpNum = l.num;
        line.OpCode = l.code;
        line.OpType = l.type;
        InsertOpAt(*doc, doc->NumberOpers + 1, line);
    }
    return doc;
}
} // namespace

// Lookups return a line index counted from 1, with 0 for no match. Names are trimmed on both the
// stored and the searched side, but letter case counts.
TEST_F(OpLookups, LinesFoundByNameNumberAndCodeTakeTheFirstMatch)
{
    const auto doc = DocWithDuplicates();
    const struct {
        const char *name;
        int32_t found, expected;
    } cases[] = {
        {"name", FindOpByName(u"Cut"_s, *doc), 1},
        {"name trimmed on both sides", FindOpByName(u"Sew  "_s, *doc), 2},
        {"name compared with its case", FindOpByName(u"cut"_s, *doc), 0},
        {"empty name", FindOpByName(u"  "_s, *doc), 0},
        {"name and number", FindOpByNameNum(u"Cut"_s, *doc, 9), 3},
        {"name, number 0 means any", FindOpByNameNum(u"Cut"_s, *doc, 0), 1},
        {"name and a number it lacks", FindOpByNameNum(u"Cut"_s, *doc, 7), 0},
        {"name and code number", FindOpByNameCodeNum(u"Sew"_s, u"009"_s, *doc), 5},
        {"code number text compared whole", FindOpByNameCodeNum(u"Sew"_s, u"9"_s, *doc), 0},
        {"code number, empty name", FindOpByNameCodeNum(u""_s, u"005"_s, *doc), 0},
        {"code number", FindOpByCodeNum(9, *doc), 3},
        {"code number of a fresh code", FindOpByCodeNum(0, *doc), 4},
        {"operation number", FindOpByOpNum(7, *doc), 2},
        {"operation number absent", FindOpByOpNum(99, *doc), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.found, c.expected);
    }

    Op copy;
    CopyOpByName(u"Cut"_s, *doc, copy);
    EXPECT_EQ(copy.OpNum, 5);
    doc->o.Edit(0).OpName = u"slot 0"_s;
    CopyOpByName(u"absent"_s, *doc, copy);
    EXPECT_EQ(copy.OpName, u"slot 0");
}

TEST_F(OpLookups, QueriesLeaveTheDocumentsLinesShared)
{
    const auto doc = DocWithDuplicates();
    auto before = std::make_unique<Ops>();
    *before = *doc;
    FindOpByName(u"Sew"_s, *doc);
    FindFreeOpNum(*doc);
    FindEqualOp(doc->o[1], *doc);
    for (int32_t i = 0; i <= doc->NumberOpers; ++i)
        EXPECT_TRUE(doc->o.SharesSlotWith(i, before->o, i)) << i;
}

TEST_F(OpLookups, EqualOperationsShareNameMachineAndPrice)
{
    const auto doc = DocWithDuplicates();
    Op a = doc->o[1];
    a.OpMachName = u"Juki"_s;
    // With a time of 100, a rate of 0.03 gives a price of 3.00 and 0.0301 gives 3.01, a difference
    // that is enough to make two operations unequal.
    a.OpTime0 = a.OpUchTime = 100;
    a.OpPrice = 0.03f;
    Op b = a;
    // Unlike FindOpByName, this comparison ignores letter case, for the operation's name and the
    // machine's name alike.
    b.OpName = u"CUT"_s;
    b.OpMachName = u"JUKI"_s;
    EXPECT_TRUE(SameOps(a, b));
    b.OpPrice = 0.0301f; // 3.00 against 3.01
    EXPECT_FALSE(SameOps(a, b));
    // Starting again from a copy restores the price, so the machine is the one difference left.
    b = a;
    b.OpMachName = u"Brother"_s;
    EXPECT_FALSE(SameOps(a, b));

    doc->o.Edit(3).OpMachName = u"juki"_s;
    doc->o.Edit(3).OpTime0 = doc->o.Edit(3).OpUchTime = 100;
    doc->o.Edit(3).OpPrice = 0.03f;
    EXPECT_EQ(FindEqualOp(a, *doc), 3);
}

TEST_F(OpLookups, SmallestLargestAndFreeNumbers)
{
    auto doc = NewDoc();
    EXPECT_EQ(MaxOpNumOfOps(*doc), 0);
    EXPECT_EQ(MaxNodeNumber(*doc), 0);
    EXPECT_EQ(FindFreeNodeNumber(*doc), 1);
    EXPECT_EQ(FindFreeOpNum(*doc), 1);
    EXPECT_EQ(MinOpNum(), 0) << "empty open document";

    // Nodes 1 and 2 have headers, while node 4 is known just from the operation "b". It still
    // counts as used, so the largest node is 4 and the first free one is 3.
    Head(*doc, u"N1"_s, 1);
    Add(*doc, u"a"_s, 12, 1);
    Head(*doc, u"N2"_s, 2);
    Add(*doc, u"b"_s, 3, 4);
    EXPECT_EQ(MaxOpNumOfOps(*doc), 12);
    EXPECT_EQ(MaxNodeNumber(*doc), 4);
    EXPECT_EQ(FindFreeNodeNumber(*doc), 3);
    *CurOps = *doc;
    // MinOpNum takes no document and reads the open one, hence the copy into CurOps just before.
    EXPECT_EQ(MinOpNum(), 1);

    // Node numbers fit in one byte, so 1 to 255 uses them all up, and 0 then reports that none is
    // free.
    auto full = NewDoc();
    for (int32_t node = 1; node <= 255; ++node)
        Head(*full, u"N"_s, uint8_t(node));
    EXPECT_EQ(FindFreeNodeNumber(*full), 0);
}

TEST_F(OpLookups, FreeOperationNumberFollowsTheCodes)
{
    const struct {
        const char *name;
        std::vector<int32_t> codes;
        // The gap rule gives way once the largest code reaches 799: with 1 and 799 in use the
        // answer is 800, although 2 is free. With 2 and 900 the larger counts as 800, so the
        // answer is 801, although 1 is free.
        int32_t expected;
    } cases[] = {
        {"the gap", {1, 2, 4}, 3},
        {"after the last", {1, 2, 3}, 4},
        {"from 799 on, after the largest", {1, 799}, 800},
        {"codes above 800 count as 800", {2, 900}, 801},
        {"fresh codes count as no number", {0, 0}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = NewDoc();
        // A code of 0 leaves the line with the code it got when added, which does not occupy a
        // number.
        for (int32_t code : c.codes) {
            Op &line = Add(*doc, u"op"_s);
            if (code > 0)
                line.OpCode = ComposeOpCode(u"Р"_s, u"М"_s, QString::number(code), u""_s, u"1"_s);
        }
        EXPECT_EQ(FindFreeOpNum(*doc), c.expected);
    }
}

TEST_F(OpLookups, MachinesAndGroupsFoundByTrimmedName)
{
    // The tables are filled by hand, so the count has to be set too: a search does not look past
    // it. Stored names are trimmed like the searched one, and letter case matters here.
    MachDB.Edit(1).NameMachine = u"Juki 8700"_s;
    MachDB.Edit(2).NameMachine = u"  Brother "_s;
    MachDBCount = 2;
    AddMachDB.Edit(1).NameMachine = u"Guide"_s;
    AddMachDBCount = 1;
    EXPECT_EQ(FindMachInDB(u"Brother"_s), 2);
    EXPECT_EQ(FindMachInDB(u" Juki 8700 "_s), 1);
    EXPECT_EQ(FindMachInDB(u"juki 8700"_s), 0);
    EXPECT_EQ(FindMachInDB(u""_s), 0);
    EXPECT_EQ(FindAddMachInDB(u"Guide"_s), 1);
    EXPECT_EQ(FindMachInList(u"Brother"_s, MachDB, 1), 0) << "entries beyond the count";

    CurOps->UsedMachines.Edit(1).NameMachine = u"Juki"_s;
    CurOps->UsedMachines.Edit(2).NameMachine = u"Overlock"_s;
    CurOps->NumberUsedMach = 2;
    int32_t index = -1;
    EXPECT_TRUE(FindUsedMachByName(u" Overlock"_s, index));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(FindUsedMachByName(u""_s, index));
    EXPECT_FALSE(FindUsedMachByName(u"Brother"_s, index));

    GroupNames[1] = u"Collars"_s;
    GroupNames[2] = u"Sleeves "_s;
    GroupCount = 2;
    EXPECT_EQ(FindGroupByName(u"Sleeves"_s), 2);
    EXPECT_EQ(FindGroupByName(u"Pockets"_s), 0);
}

// The name passed in is the search key: a match is overwritten in place, an unknown name takes a
// new slot and raises the count, and a blank name is refused.
TEST_F(OpLookups, MachineStoredReplacesItsNameEvenInAFullTable)
{
    MashData m;
    ClearMashData(m);
    m.NameMachine = u"Juki"_s;
    m.Speed = 3000;
    EXPECT_FALSE(StoreMachInDB(m, u"  "_s));
    EXPECT_TRUE(StoreMachInDB(m, u"Juki"_s));
    EXPECT_EQ(MachDBCount, 1);
    m.Speed = 4000;
    EXPECT_TRUE(StoreMachInDB(m, u" Juki "_s));
    EXPECT_EQ(MachDBCount, 1);
    EXPECT_FLOAT_EQ(MachDB[1].Speed, 4000);

    // Slot 1 still holds Juki, so filling starts at 2 and each name carries its own slot number,
    // which puts M250 in slot 250.
    for (int32_t i = 2; i <= MaxMachines; ++i)
        MachDB.Edit(i).NameMachine = QStringLiteral("M%1").arg(i);
    MachDBCount = MaxMachines;
    m.NameMachine = u"M250"_s;
    m.Speed = 5000;
    // Replacing needs no new slot, so it works in a full table, whereas the new name further down
    // is refused and the count stays as it was.
    EXPECT_TRUE(StoreMachInDB(m, u"M250"_s));
    EXPECT_FLOAT_EQ(MachDB[250].Speed, 5000);
    m.NameMachine = u"New"_s;
    EXPECT_FALSE(StoreMachInDB(m, u"New"_s));
    EXPECT_EQ(MachDBCount, MaxMachines);
    EXPECT_EQ(FindMachInDB(u"New"_s), 0);
}

TEST_F(OpLookups, DeletedMachineLeavesNoCopyBehind)
{
    for (int32_t i = 1; i <= 3; ++i)
        AddMachDB.Edit(i).NameMachine = QStringLiteral("A%1").arg(i);
    AddMachDBCount = 3;
    // The entries after the deleted one move down, so A3 lands in slot 2. Slot 3 must then be
    // cleared, or it would keep a second A3 beyond the count.
    DeleteAddMachFromDB(2);
    EXPECT_EQ(AddMachDBCount, 2);
    EXPECT_EQ(AddMachDB[2].NameMachine, u"A3");
    EXPECT_TRUE(AddMachDB[3].NameMachine.isEmpty());
    DeleteAddMachFromDB(3); // beyond the count
    DeleteAddMachFromDB(0);
    EXPECT_EQ(AddMachDBCount, 2);

    MachDB.Edit(1).NameMachine = u"only"_s;
    MachDBCount = 1;
    DeleteMachFromDB(1);
    EXPECT_EQ(MachDBCount, 0);
    EXPECT_EQ(FindMachInDB(u"only"_s), 0);
}

// Combo indices count from 0, so a miss is -1 here and not 0 as in the table lookups.
TEST_F(OpLookups, ComboItemsFoundByTrimmedText)
{
    QComboBox box;
    box.addItems({u"one"_s, u" two "_s, u"three"_s});
    EXPECT_EQ(FindComboItem(u"two"_s, box), 1);
    EXPECT_EQ(FindComboItem(u"four"_s, box), -1);

    SelectComboText(u"three "_s, box);
    EXPECT_EQ(box.currentIndex(), 2);
    // In an editable box, Qt's setCurrentIndex puts the item's own text into the edit line. The
    // leading blank of " one" therefore survives only if the given text is set after the index. A
    // text that matches no item is still shown.
    box.setEditable(true);
    SelectComboText(u" one"_s, box);
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_EQ(box.currentText(), u" one") << "the text as given";
    SelectComboText(u"typed"_s, box);
    EXPECT_EQ(box.currentText(), u"typed");
}

TEST_F(OpLookups, RepairOfTheOpenDocument)
{
    const struct {
        const char *name;
        QString opName;
        int32_t num;
        uint16_t place;
        // True means nothing had to be repaired. The limits are inclusive: place 300 and number
        // 10000 pass. Each repair shown also sets the number to 0, even where the name or the
        // place was at fault.
        bool clean;
        QString repairedName;
        int32_t repairedNum;
        uint16_t repairedPlace;
    } cases[] = {
        {"sound line", u"Sew"_s, 12, 300, true, u"Sew"_s, 12, 300},
        {"empty name", u" "_s, 12, 3, false, u"!!!!!!!!!!!!!!!!!!!!!"_s, 0, 3},
        {"place 301", u"Sew"_s, 12, 301, false, u"Sew"_s, 0, 0},
        {"number above 10000", u"Sew"_s, 10001, 3, false, u"Sew"_s, 0, 3},
        {"number 10000", u"Sew"_s, 10000, 3, true, u"Sew"_s, 10000, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing for each case keeps the line under test at index 1.
        ClearTechDoc(*CurOps);
        Op &line = Add(*CurOps, c.opName, c.num);
        line.OpNPart = c.place;
        EXPECT_EQ(ValidateCurOps(), c.clean);
        EXPECT_EQ(CurOps->o[1].OpName, c.repairedName);
        EXPECT_EQ(CurOps->o[1].OpNum, c.repairedNum);
        EXPECT_EQ(CurOps->o[1].OpNPart, c.repairedPlace);
    }
}

TEST_F(OpLookups, StepsSeamsAndSeamLengthsCounted)
{
    Op line;
    InitNewOp(line);
    // The result is the position of the last step that is not blank, not how many are filled:
    // steps in slots 0 and 4 give 5, and the blanks in slot 5 add nothing.
    EXPECT_EQ(CountOpSteps(line), 0);
    line.OpSteps[0] = u"first"_s;
    line.OpSteps[4] = u"fifth"_s;
    line.OpSteps[5] = u"   "_s;
    EXPECT_EQ(CountOpSteps(line), 5);
    line.OpSteps[31] = u"last"_s;
    EXPECT_EQ(CountOpSteps(line), 32);

    line.LenSeams.s[1][1] = 10;
    // Length is judged by its size without the sign, so -0.001 counts as a segment while 0.0009 is
    // too small. Counting stops there, and segment 4 is left out despite its length of 5, giving
    // 2.
    line.LenSeams.s[2][1] = -0.001f;
    line.LenSeams.s[3][1] = 0.0009f; // ends the leading segments
    line.LenSeams.s[4][1] = 5;
    CountSeams(line.LenSeams);
    EXPECT_EQ(line.LenSeams.ns, 2);
    for (int32_t i = 1; i <= MaxSeamSegments; ++i)
        line.LenSeams.s[i][1] = 1;
    CountSeams(line.LenSeams);
    EXPECT_EQ(line.LenSeams.ns, 32);

    // Here gaps do not stop the count: the highest filled index wins, so entries 3 and 7 give 7.
    // An empty table still gives 1.
    obslen lengths;
    EXPECT_EQ(CountSeamLenEntries(lengths), 1);
    lengths.SeamPart[7] = 2.5f;
    lengths.SeamPart[3] = 1;
    EXPECT_EQ(CountSeamLenEntries(lengths), 7);
    lengths.SeamPart[300] = 1;
    EXPECT_EQ(CountSeamLenEntries(lengths), 300);
}

TEST_F(OpLookups, PlacesOfAnOperation)
{
    uchs places;
    // Slot 0 is the main place and the slots after it are additional ones, searched only as far as
    // PlacesPerOp allows. Place 8 in slot 2 is thus not found until that setting becomes 2. The
    // unused zeros do not match a search for place 0; that needs the main place itself to be 0.
    places.nom = {3, 5, 8, 0, 0, 0};
    int32_t index = -1;
    EXPECT_TRUE(OpUsesPlace(places, 3, index));
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(OpUsesPlace(places, 5, index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(OpUsesPlace(places, 8, index)) << "beyond the one additional place in use";
    EXPECT_FALSE(OpUsesPlace(places, 0, index)) << "the main place is set";
    EXPECT_FALSE(OpUsesExtraPlace(places, 3, index));
    EXPECT_TRUE(OpUsesExtraPlace(places, 5, index));

    PlacesPerOp = 2;
    EXPECT_TRUE(OpUsesExtraPlace(places, 8, index));
    EXPECT_EQ(index, 2);
    // Resetting the index shows that a failed search leaves the caller's value untouched.
    index = -1;
    EXPECT_FALSE(FindPlaceInUchsFrom(places, 2, 5, index));
    EXPECT_EQ(index, -1);

    places.nom[0] = 0;
    EXPECT_TRUE(OpUsesPlace(places, 0, index));
    EXPECT_EQ(index, 0);
}

TEST_F(OpLookups, FilterShowsLinesByNumberRangeAndPlace)
{
    for (int32_t n : {5, 10, 15}) {
        Op &line = Add(*CurOps, u"op"_s, n);
        // Numbers 5, 10 and 15 get places 1, 2 and 3, so line index, number and place can be told
        // apart in the checks.
        line.OpNPart = uint16_t(n / 5);
    }
    ResetOpFilter();
    for (int32_t n = 1; n <= 3; ++n)
        EXPECT_TRUE(OpPassesFilter(n)) << n;
    // The filter takes a line index, and one outside 1 to the line count fails even with no filter
    // set.
    EXPECT_FALSE(OpPassesFilter(0));
    EXPECT_FALSE(OpPassesFilter(4));

    // The range applies to operation numbers and includes its upper end: 5 is out, 10 and 15 are
    // in.
    OpFilterFrom = 6;
    OpFilterTo = 15;
    EXPECT_FALSE(OpPassesFilter(1));
    EXPECT_TRUE(OpPassesFilter(2));
    EXPECT_TRUE(OpPassesFilter(3));

    OpFilterPlaces.fill(-1);
    OpFilterPlaces[0] = 3;
    EXPECT_FALSE(IsPlaceInFilter(2));
    EXPECT_TRUE(IsPlaceInFilter(3));
    EXPECT_FALSE(OpPassesFilter(2));
    EXPECT_TRUE(OpPassesFilter(3));

    ResetOpFilter();
    EXPECT_EQ(OpFilterTo, 0);
    EXPECT_TRUE(IsPlaceInFilter(300));
    EXPECT_TRUE(OpPassesFilter(1));
}
