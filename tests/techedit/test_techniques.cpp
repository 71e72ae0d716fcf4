// Technique groups, additional-time elements and time steps without windows: the group file read and written
// (by hand-made and golden files), group names kept in their folder, a failed write, the totals and row
// moves of the elements, and the time-step list.
#include "opdlg_fixture.h"

#include "dt_techniques.h"
#include "dt_techset.h"
#include "file_size_limit.h"
#include "p_codepage.h"

#include <QFile>

namespace
{
// Checks the technique functions on group files in the fixture's database folder and on element
// tables and a step list in memory. An element is a name with three pairs of a count and a time,
// and its share of a total is the sum of count times time; pairs not given here are zero. Rows are
// numbered from 1 in the tests but stored from 0, so Put and At convert. The time-step list is
// global, and its tests clear it before they start.
DopTimeElem Tech(const QString &name, int32_t c1, float d1, int32_t c2 = 0, float d2 = 0, int32_t c3 = 0,
                 float d3 = 0)
{
    return DopTimeElem{name, c1, d1, c2, d2, c3, d3};
}

// Writes one row without touching n0, so a test must set n0 itself or let CalcDopTimeTotal find it
// before calling code that depends on it.
void Put(DopTimeElements &dopt, int32_t i, const DopTimeElem &e)
{
    dopt.time.Edit(std::size_t(i - 1)) = e;
}

const DopTimeElem &At(const DopTimeElements &dopt, int32_t i)
{
    return dopt.time[std::size_t(i - 1)];
}
} // namespace

class TechniquesTest : public OpDlgTest
{
protected:
    // Joins the parts as they are, so the group must be a name already cleaned, and the folder
    // must end with its separator.
    QString GroupFile(const QString &group) const { return TechDBFolder + group + u".opc"_s; }
    QStringList Groups() const
    {
        QStringList list;
        ListTechniqueGroups(list);
        return list;
    }
    // QFile::copy does not overwrite, so the group must not exist yet. A failed assertion here
    // leaves only this helper; the calling test runs on.
    void CopyFixture(const char *fixture, const QString &group)
    {
        ASSERT_TRUE(QFile::copy(DataPath(u"techedit/"_s + QLatin1String(fixture)), GroupFile(group)));
    }
};

// ---- group files ---------------------------------------------------------------------------------------

TEST_F(TechniquesTest, HandMadeGroupReadsMissingKeysAsZeroAndCommasAsPoints)
{
    // Two sections in the ANSI code page: one with only "D2=1,5", one with a blank-padded name and "C3=x".
    CopyFixture("hand_group.opc", u"Шов"_s);
    const QList<DopTimeElem> t = ReadTechniqueGroup(u"Шов"_s, MaxDopTimeElems);
    // An assertion rather than an expectation, because the lines below index both elements.
    ASSERT_EQ(t.size(), 2);
    EXPECT_EQ(t[0].Name, u"Обметать срез"_s);
    EXPECT_EQ(std::tie(t[0].c1, t[0].c2, t[0].c3), std::make_tuple(0, 0, 0));
    EXPECT_EQ(std::tie(t[0].d1, t[0].d2, t[0].d3), std::make_tuple(0.0f, 1.5f, 0.0f));
    EXPECT_EQ(t[1].Name, u"Пришить пуговицу"_s);
    // The count written as "x" reads as 0 and does not spoil the other values of its section.
    EXPECT_EQ(std::tie(t[1].c1, t[1].c2, t[1].c3), std::make_tuple(2, 1, 0));
    EXPECT_EQ(std::tie(t[1].d1, t[1].d2, t[1].d3), std::make_tuple(3.25f, 0.5f, 0.0f));

    // A group without a file gives an empty list, the same result as a group with no techniques.
    EXPECT_TRUE(ReadTechniqueGroup(u"нет такой"_s, MaxDopTimeElems).isEmpty());
}

// A group file read as far as it goes is told from a whole one by what no writer makes: a control character,
// or a last line cut short; a hand-made file without a line end after its last entry stays whole.
TEST_F(TechniquesTest, AGroupFileCutShortOrOfBinaryBytesIsNotWhole)
{
    // The last line decides: "C1=2" has its equals sign and "[B]" its closing bracket, so both are
    // complete without a line end, while "D" and "[Ob" are not. The UTF-16 bytes need their
    // length, 24, because they hold zeros, and the literal is split before each digit so that "\0"
    // and the digit are not read as one octal escape.
    const struct {
        const char *what;
        QByteArray bytes;
        bool whole;
    } cases[] = {
        {"as written", "[A]\r\nC1=2\r\nD1=1.5\r\n", true},
        {"empty", "", true},
        {"hand-made, no line end after an entry", "[A]\r\nC1=2", true},
        {"hand-made, no line end after a section", "[A]\r\nC1=2\r\n[B]", true},
        {"UTF-16 with its mark",
         QByteArray("\xFF\xFE[\0A\0]\0\r\0\n\0C\0"
                    "1\0=\0"
                    "2\0\r\0\n\0",
                    24),
         true},
        {"cut inside a key", "[A]\r\nC1=2\r\nD", false},
        {"cut inside a section name", "[A]\r\nC1=2\r\n[Ob", false},
        {"binary bytes", QByteArray(40, '\x01') + QByteArray(40, '\xff'), false},
        {"a control character in a line", "[A]\r\nC1=\x02\r\n", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Every case replaces the same file. It is closed before the check, since QFile may still
        // hold written bytes in its buffer.
        QFile f(GroupFile(u"Шов"_s));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        EXPECT_EQ(TechniqueGroupWhole(GroupFile(u"Шов"_s)), c.whole);
    }
    // A file that does not exist counts as whole, so a new group is not taken for a damaged one.
    EXPECT_TRUE(TechniqueGroupWhole(GroupFile(u"нет такой"_s)));
}

TEST_F(TechniquesTest, WholeGroupSkipsUnnamedElementsAndKeepsABackup)
{
    DopTimeElements g;
    // Set by hand, because Put does not change it. Rows 1 to 6 are considered: row 3 has a blank
    // name and row 5 was never filled, so four techniques reach the file, with the blanks around
    // their names removed.
    g.n0 = 6;
    Put(g, 1, Tech(u"Стачать"_s, 2, 1.5f));
    Put(g, 2, Tech(u" Обметать срез "_s, 1, 2.25f, 1, 0.5f));
    Put(g, 3, Tech(u"  "_s, 5, 5));
    Put(g, 4, Tech(u"Заутюжить"_s, 3, 0.1f));
    Put(g, 6, Tech(u"Пришить пуговицу"_s, 1, 12, 0, 0, 4, 0.0625f));
    CopyFixture("hand_group.opc", u"Шов"_s);
    // Taken before the save, which replaces this file; the backup must hold exactly these bytes.
    const QByteArray before = ReadBytes(GroupFile(u"Шов"_s));

    ASSERT_TRUE(SaveTechniqueGroup(u"Шов"_s, g));
    EXPECT_TRUE(
        BytesEqual(ReadBytes(DataPath(u"techedit/saved_group.opc"_s)), ReadBytes(GroupFile(u"Шов"_s))));
    EXPECT_EQ(ReadBytes(TechDBFolder + u"Шов.~op"_s), before);
    // The backup lies in the same folder but must not be listed as a second group.
    EXPECT_EQ(Groups(), QStringList{u"Шов"_s});
}

TEST_F(TechniquesTest, WriteTechniqueChangesItsSectionOnly)
{
    CopyFixture("saved_group.opc", u"Шов"_s);
    ASSERT_TRUE(WriteTechnique(u"Шов"_s, Tech(u" Заутюжить "_s, 7, 0.75f)));
    // The expected file is the golden one with a single section changed, so any difference in the
    // other sections fails too. If the text to replace were not found, the expected bytes would
    // stay as they were and the comparison would fail.
    QByteArray expected = ReadBytes(DataPath(u"techedit/saved_group.opc"_s));
    expected.replace(ToAnsi(u"[Заутюжить]\r\nC1=3\r\nC2=0\r\nC3=0\r\nD1=0.1"_s),
                     ToAnsi(u"[Заутюжить]\r\nC1=7\r\nC2=0\r\nC3=0\r\nD1=0.75"_s));
    EXPECT_TRUE(BytesEqual(expected, ReadBytes(GroupFile(u"Шов"_s))));

    // A new technique is added at the end; an empty name writes nothing; a new group is a whole group.
    ASSERT_TRUE(WriteTechnique(u"Шов"_s, Tech(u"Новый"_s, 1, 2)));
    // A blank name counts as success although nothing is written; the five techniques read back
    // are the four of the fixture and the one just added.
    EXPECT_TRUE(WriteTechnique(u"Шов"_s, Tech(u"  "_s, 1, 2)));
    const QList<DopTimeElem> t = ReadTechniqueGroup(u"Шов"_s, MaxDopTimeElems);
    ASSERT_EQ(t.size(), 5);
    EXPECT_EQ(t[4].Name, u"Новый"_s);
    ASSERT_TRUE(WriteTechnique(u"Другая"_s, Tech(u"Прием"_s, 1, 2)));
    // All six keys are written, zeros included, and whole times have no decimal point.
    EXPECT_EQ(ReadBytes(GroupFile(u"Другая"_s)),
              ToAnsi(u"[Прием]\r\nC1=1\r\nC2=0\r\nC3=0\r\nD1=2\r\nD2=0\r\nD3=0\r\n"_s));
}

TEST_F(TechniquesTest, FailedWriteKeepsTheGroupWholeAndSaysSo)
{
    CopyFixture("saved_group.opc", u"Шов"_s);
    const QByteArray before = ReadBytes(GroupFile(u"Шов"_s));
    DopTimeElements big;
    // Each section takes more than 70 bytes, so 150 of them go far beyond the 4096 allowed below
    // and the write must fail partway.
    big.n0 = MaxDopTimeRows;
    for (int32_t i = 1; i <= MaxDopTimeRows; ++i)
        Put(big, i, Tech(u"Прием с длинным названием номер %1"_s.arg(i), i, 1.5f));
    // The box has to be announced before the save that raises it.
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, u"Шов.opc"_s);
    {
        // The limit lasts only for this block, so it no longer applies when the group is checked.
        const FileSizeLimit limit(4096);
        EXPECT_FALSE(SaveTechniqueGroup(u"Шов"_s, big));
    }
    EXPECT_EQ(ReadBytes(GroupFile(u"Шов"_s)), before);
    // No partly written file may appear as a group of its own.
    EXPECT_EQ(Groups(), QStringList{u"Шов"_s});
}

TEST_F(TechniquesTest, TypedGroupNamesStayInTheFolder)
{
    // The typed text is kept as UTF-8 and converted at each use.
    struct Case {
        const char *typed;
        QString group;
    };
    const Case cases[] = {
        {"Шов.new\\x", u"Шов new x"_s},
        {"../x", u"x"_s},
        {"a/b", u"a b"_s},
        {"  Пояс  ", u"Пояс"_s},
    };
    // The cleaned name and the file created are checked together: dots and slashes inside a name
    // become blanks, while those at its start disappear along with outer blanks.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(CleanGroupName(QString::fromUtf8(c.typed)), c.group);
        EXPECT_TRUE(CreateTechniqueGroup(QString::fromUtf8(c.typed)));
        EXPECT_TRUE(QFile::exists(GroupFile(c.group)));
    }
    EXPECT_EQ(Groups(), (QStringList{u"a b"_s, u"x"_s, u"Пояс"_s, u"Шов new x"_s}));
    EXPECT_FALSE(QFile::exists(Work() + u"x.opc"_s));
    // Nothing is left of this name after cleaning, so no group can be made; no box is expected for
    // it.
    EXPECT_FALSE(CreateTechniqueGroup(u"..."_s));

    // A listed name, in any case, is refused both for a new group and as a new name.
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, TechMsg(u"T1251"_s));
    // Only the case differs from the listed "x", and that is already enough to refuse it.
    EXPECT_FALSE(CreateTechniqueGroup(u"X"_s));
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, TechMsg(u"T1251"_s));
    EXPECT_FALSE(RenameTechniqueGroup(u"x"_s, u"Пояс"_s));
    // A new name is cleaned in the same way as a typed group, so the "../" is dropped and the file
    // stays in the folder.
    EXPECT_TRUE(RenameTechniqueGroup(u"x"_s, u"../Рукав"_s));
    EXPECT_EQ(Groups(), (QStringList{u"a b"_s, u"Пояс"_s, u"Рукав"_s, u"Шов new x"_s}));
    // A rename that fails is told.
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, u"Манжета.opc"_s);
    // The source group does not exist; the message names the file that the rename was to produce.
    EXPECT_FALSE(RenameTechniqueGroup(u"нет такой"_s, u"Манжета"_s));
}

// ---- additional-time elements --------------------------------------------------------------------------

TEST_F(TechniquesTest, TotalCountsEveryRowUpToTheLastNamedOne)
{
    struct Case {
        const char *name;
        // Pairs of row number and element, so that a case can leave rows empty or start far down
        // the table.
        std::vector<std::pair<int32_t, DopTimeElem>> elems;
        float total;
        int32_t n0;
    };
    // In "unnamed row between" the total is 2 x 1.5 + 2 x 2 + 1 x 1 = 8: the blank row counts
    // because a named one follows. After the last named row the 4 x 4 is ignored, leaving 3. Row
    // 180 still counts: 1 + 1 x 2 + 2 x 0.5 = 4.
    const Case cases[] = {
        {"none", {}, 0, 0},
        {"two", {{1, Tech(u"A"_s, 2, 1.5f)}, {2, Tech(u"B"_s, 1, 2, 1, 3)}}, 8, 2},
        {"unnamed row between",
         {{1, Tech(u"A"_s, 2, 1.5f)}, {2, Tech(u" "_s, 2, 2)}, {3, Tech(u"B"_s, 1, 1)}},
         8,
         3},
        {"unnamed row after the last", {{1, Tech(u"A"_s, 2, 1.5f)}, {2, Tech(QString(), 4, 4)}}, 3, 1},
        {"beyond the shown rows",
         {{1, Tech(u"A"_s, 1, 1)}, {180, Tech(u"Z"_s, 1, 2, 0, 0, 2, 0.5f)}},
         4,
         180},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DopTimeElements dopt;
        for (const auto &[i, e] : c.elems)
            Put(dopt, i, e);
        // This call also stores the number of the last named row in n0, so it must come before the
        // check of n0.
        EXPECT_FLOAT_EQ(CalcDopTimeTotal(dopt), c.total);
        EXPECT_EQ(dopt.n0, c.n0);
    }
}

TEST_F(TechniquesTest, RowsInsertedAndDeletedWithinTheShownRows)
{
    DopTimeElements dopt;
    // Each row is named after its own number, so a name read later tells where the row came from.
    for (int32_t i = 1; i <= MaxDopTimeRows; ++i)
        Put(dopt, i, Tech(QString::number(i), i, 1));
    // Row 151 lies just past the shown rows and must neither move nor be drawn in by the shifts.
    Put(dopt, 151, Tech(u"hidden"_s, 1, 1));

    // Rows 2 to 149 move down by one and the old row 150 is lost, since there is no shown row left
    // for it.
    InsertDopElem(dopt, 2);
    EXPECT_EQ(At(dopt, 1).Name, u"1"_s);
    EXPECT_TRUE(At(dopt, 2).Name.isEmpty());
    EXPECT_EQ(At(dopt, 3).Name, u"2"_s);
    EXPECT_EQ(At(dopt, 150).Name, u"149"_s);
    EXPECT_EQ(At(dopt, 151).Name, u"hidden"_s);

    // The blank row inserted before moves up to 1 and the others follow. Row 150 becomes blank, as
    // the row lost by the insertion does not come back.
    DeleteDopElem(dopt, 1);
    EXPECT_TRUE(At(dopt, 1).Name.isEmpty());
    EXPECT_EQ(At(dopt, 2).Name, u"2"_s);
    EXPECT_EQ(At(dopt, 149).Name, u"149"_s);
    EXPECT_TRUE(At(dopt, 150).Name.isEmpty());
    EXPECT_EQ(At(dopt, 151).Name, u"hidden"_s);
}

TEST_F(TechniquesTest, IncludedTechniquesStopAt150Elements)
{
    DopTimeElements dopt;
    for (int32_t i = 1; i <= 145; ++i)
        Put(dopt, i, Tech(QString::number(i), 1, 1));
    // Called for its effect on n0, which becomes 145; the included techniques go in after that
    // row.
    CalcDopTimeTotal(dopt);
    QList<DopTimeElem> group;
    for (int32_t i = 1; i <= 10; ++i)
        group.append(Tech(u"g%1"_s.arg(i), 1, 1));
    // The result is the number taken, not the number offered: 150 - 145 leaves room for 5 of the
    // 10, and the rest are dropped.
    EXPECT_EQ(IncludeTechniques(dopt, group), 5);
    EXPECT_EQ(dopt.n0, 150);
    EXPECT_EQ(At(dopt, 146).Name, u"g1"_s);
    EXPECT_EQ(At(dopt, 150).Name, u"g5"_s);
    EXPECT_TRUE(At(dopt, 151).Name.isEmpty());
    // With no room left, nothing is added and the result is 0.
    EXPECT_EQ(IncludeTechniques(dopt, group), 0);
}

// ---- time steps ----------------------------------------------------------------------------------------

TEST_F(TechniquesTest, TimeStepsAddReplaceDeleteAndStopAtTheCapacity)
{
    // The list is global, so steps left by other code would upset the counts below.
    ClearTimeSteps();
    EXPECT_EQ(AddTimeStep(u"  "_s, 1), TStepAdd::NoName);
    EXPECT_EQ(AddTimeStep(u" Шаг "_s, 2.5f), TStepAdd::Added);
    EXPECT_EQ(AddTimeStep(u"Другой"_s, 4), TStepAdd::Added);
    // Names are compared without outer blanks, so this is the first step again. It keeps position
    // 1 and only its time changes, from 2.5 to 3.
    EXPECT_EQ(AddTimeStep(u"Шаг  "_s, 3), TStepAdd::Replaced);
    EXPECT_EQ(TimeStepCount, 2);
    EXPECT_EQ(TimeSteps[1].Name, u"Шаг"_s);
    EXPECT_FLOAT_EQ(TimeSteps[1].time, 3);
    // The later steps move up, so the one at 2 is now at 1.
    DeleteTimeStep(1);
    EXPECT_EQ(TimeStepCount, 1);
    EXPECT_EQ(TimeSteps[1].Name, u"Другой"_s);

    // One step is left, so adding from 2 up to MaxTimeSteps fills the list exactly.
    for (int32_t i = 2; i <= MaxTimeSteps; ++i)
        ASSERT_EQ(AddTimeStep(u"s%1"_s.arg(i), 1), TStepAdd::Added);
    EXPECT_EQ(AddTimeStep(u"ещё"_s, 1), TStepAdd::Full);
    // A full list still accepts a new time for a name it holds; only a new name is turned away.
    EXPECT_EQ(AddTimeStep(u"s1000"_s, 9), TStepAdd::Replaced);
    EXPECT_EQ(TimeStepCount, MaxTimeSteps);
}

TEST_F(TechniquesTest, TimeStepLinesCutNamesAndShowOneDecimal)
{
    ClearTimeSteps();
    // Five characters longer than the 80 that a line shows.
    const QString longName = QString(85, u'д');
    AddTimeStep(u"Шаг - с дефисом"_s, 2.5f);
    AddTimeStep(longName, 4.04f);
    // The name has a dash of its own, so the first dash in a line need not be the one before the
    // time. That one stands after 84 characters of name and blanks.
    EXPECT_EQ(TimeStepLine(1), PadRightStr(u"Шаг - с дефисом"_s, 84) + u"-     2.5"_s);
    EXPECT_EQ(TimeStepLine(2), QString(80, u'д') + u"    -     4.0"_s);
    // The shown time is the rounded one, 4.0, not the 4.04 that was given.
    EXPECT_FLOAT_EQ(TimeStepShownTime(2), 4.0f);
    // The step is found by its full 85-character name, although its line shows only 80 of them.
    EXPECT_EQ(FindTimeStep(longName), 2);
}
