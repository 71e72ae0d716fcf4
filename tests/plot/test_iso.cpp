/*
 * Checks how trace settings are put together and how ISO cutter programs are split into words.
 * ReadTraceSettings fills the shared TraceSet from the RegIni store, or from an INI file with the
 * store behind it, so tests write their keys first and look at TraceSet afterwards. ReadISOProgram
 * turns a file into the isoprog's numbered commands, counted from 1, and the tests cover its word
 * kinds, block edges, damaged input and the limit on commands. ISOUnits is tested apart from both.
 */
#include "plot_fixture.h"

#include "p_inifile.h"
#include "pl_iso.h"

using namespace Qt::StringLiterals;

namespace
{

class IsoTest : public PlotTextsTest
{
protected:
    void SetUp() override
    {
        PlotTextsTest::SetUp();
        prog = std::make_unique<isoprog>();
    }
    std::unique_ptr<isoprog> prog;
};

} // namespace

TEST_F(IsoTest, TraceSettingsDefaults)
{
    // Nothing is written to the store in this test, so these are the values used when keys are
    // absent.
    ReadTraceSettings();
    const TTraceSettings &t = TraceSet;
    EXPECT_TRUE(t.notches);
    EXPECT_FLOAT_EQ(t.notchdepth, 5);
    EXPECT_EQ(t.tracetype, 7);
    EXPECT_EQ(t.deftraceext, QString());
    EXPECT_TRUE(t.symmed2det);
    EXPECT_EQ(t.labelertext, u"D_&#i"_s);
    EXPECT_TRUE(t.notchliftup);
    EXPECT_FLOAT_EQ(t.TraceDrillDist, 200);
    EXPECT_FLOAT_EQ(t.SmartCutLen, 1500);
    EXPECT_EQ(t.OrderOrigin, 3);
    EXPECT_EQ(t.TraceFolder, Work() + u"ISOFIles"_s);
}

TEST_F(IsoTest, TraceTypeGivesTheCodeAndItsDefaults)
{
    // The stored number is not the code used afterwards: 4 and 5 change places, as do 9 and 10,
    // and the numbers 0 and 14 give code 0. The extension and symmed2det follow from the resulting
    // code when nothing is stored for them.
    struct Case {
        int32_t tracetype, code;
        QString ext;
        bool symmed2det;
    } cases[] = {
        {1, 1, QString(), false},  {4, 5, QString(), false},  {5, 4, u"gbr"_s, false},
        {6, 6, QString(), true},   {7, 7, QString(), true},   {9, 10, QString(), false},
        {10, 9, QString(), false}, {12, 12, QString(), true}, {13, 13, u"iso"_s, false},
        {0, 0, QString(), false},  {14, 0, QString(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tracetype);
        RegIni->WriteInteger(u"quorin mark"_s, u"tracetype"_s, c.tracetype);
        RegIni->WriteInteger(u"quorin mark"_s, u"traceunits"_s, 2);
        ReadTraceSettings();
        EXPECT_EQ(TraceSet.tracetype, c.code);
        EXPECT_EQ(TraceSet.deftraceext, c.ext);
        EXPECT_EQ(TraceSet.symmed2det, c.symmed2det);
        // Code 5, stored as 4, forces the units to 0 even though 2 was stored; the other codes
        // keep the 2.
        EXPECT_EQ(TraceSet.traceunits, c.code == 5 ? 0 : 2);
    }
    // A stored extension wins over the code's.
    RegIni->WriteString(u"quorin mark"_s, u"deftraceext"_s, u"cut"_s);
    EXPECT_EQ(ReadTraceExtension(), u"cut"_s);
}

TEST_F(IsoTest, AnIniFileStandsInExceptForTheStoreKeys)
{
    // The INI sets the trace type and a labeler text; its extension, folder and origin are not read.
    const QString path =
        WriteFile(u"trace.ini"_s, "[quorin mark]\ntracetype=13\nnotches=0\ncutout=12,x,3\n"
                                  "deftraceext=zzz\nTraceFolder=/elsewhere\nOrderOrigin=1\n");
    // The INI has no labelertext, so this one must come through from the store. notches is in both
    // places, and the INI's 0 has to win over this 1.
    RegIni->WriteString(u"quorin mark"_s, u"labelertext"_s, u"L_&n"_s);
    RegIni->WriteString(u"quorin mark"_s, u"notches"_s, u"1"_s);
    TIniFile ini(path);
    ReadTraceSettings(&ini);
    EXPECT_EQ(TraceSet.tracetype, 13);
    EXPECT_FALSE(TraceSet.notches);
    EXPECT_EQ(TraceSet.cutout1, 12);
    // The middle part of "12,x,3" is no number and reads as 0, without spoiling the 12 before it.
    EXPECT_EQ(TraceSet.cutout2, 0);
    // The extension comes from trace type 13, not from the INI's zzz.
    EXPECT_EQ(TraceSet.deftraceext, u"iso"_s);
    EXPECT_EQ(TraceSet.TraceFolder, Work() + u"ISOFIles"_s);
    EXPECT_EQ(TraceSet.OrderOrigin, 3);
    EXPECT_EQ(TraceSet.labelertext, u"L_&n"_s) << "the second labeler text defaults to the store's first";
}

TEST(IsoUnits, MillimetresToProgramUnits)
{
    // Halves go to the even number: with kind 1, 0.25 mm is 2.5 tenths and gives 2, while 0.75 mm
    // is 7.5 tenths and gives 8. Kind 7 does the same in whole millimetres. Kind 2 counts
    // thousandths of an inch, so 1 mm is 39.37 and gives 39, with the sign kept.
    struct Case {
        int32_t kind;
        float a, b;
        int32_t A, B;
    } cases[] = {
        {0, 1.0f, 2.0f, 4, 8}, {1, 0.25f, 0.75f, 2, 8}, {2, 1.0f, -1.0f, 39, -39}, {7, 2.5f, 3.5f, 2, 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        int32_t A = 0, B = 0;
        ISOUnits(c.kind, c.a, c.b, A, B);
        EXPECT_EQ(A, c.A);
        EXPECT_EQ(B, c.B);
    }
}

TEST_F(IsoTest, WordsAndTheirKinds)
{
    // A preamble before the first block, line breaks inside words, the inner stars of M31 and M20, and words
    // after M0 that are never read.
    const QString path =
        WriteFile(u"cut.iso"_s, "%PROGRAM X1Y*\r\nH1*M70*G71*X100Y-2\r\n00D2*X100Y200M31*SIZE*"
                                "N12345*M31*SIZE 40*M20*ABC*M15*D4*D7*M99*X5Y6N3*M00*M0*X1Y1*");
    ASSERT_TRUE(ReadISOProgram(path, *prog));
    // A star ends a word except after M31 and M20, where the text up to the next star belongs to
    // the same word. Y-2 and 00D2 on two lines join to Y-200D2. For N12345, t takes just the first
    // two digits, 12. M00 does not end the program although its number is 0 as well; only the M0
    // after it does, so X1Y1 is absent.
    struct Word {
        char com;
        int32_t x, y, t, dn;
        QString s;
    } words[] = {
        {'?', 0, 0, 0, 0, u"H1"_s},
        {'?', 0, 0, 70, 0, u"M70"_s},
        {'G', 0, 0, 71, 0, u"G71"_s},
        {'X', 100, -200, 2, 0, u"X100Y-200D2"_s},
        {'L', 100, 200, 31, 0, u"X100Y200M31*SIZE"_s},
        {'N', 0, 0, 12, 1, u"N12345"_s},
        {'L', 0, 0, 31, 1, u"M31*SIZE 40"_s},
        {'C', 0, 0, 20, 1, u"M20*ABC"_s},
        {'M', 0, 0, 15, 1, u"M15"_s},
        {'P', 0, 0, 4, 0, u"D4"_s},
        {'?', 0, 0, 7, 0, u"D7"_s},
        {'?', 0, 0, 99, 1, u"M99"_s},
        {'X', 5, 6, 0, 0, u"X5Y6N3"_s},
        {'?', 0, 0, 0, 1, u"M00"_s},
        {'?', 0, 0, 0, 1, u"M0"_s},
    };
    ASSERT_EQ(prog->ncmd, int32_t(std::size(words)));
    for (int32_t i = 1; i <= prog->ncmd; ++i) {
        // The expected words count from 0 and the program's commands from 1.
        const Word &w = words[i - 1];
        const isocmd &c = prog->cmd[i];
        SCOPED_TRACE(w.s.toStdString());
        EXPECT_EQ(c.com, QChar(QLatin1Char(w.com)));
        EXPECT_EQ(c.x, w.x);
        EXPECT_EQ(c.y, w.y);
        EXPECT_EQ(c.t, w.t);
        EXPECT_EQ(c.dn, w.dn);
        EXPECT_EQ(c.s, w.s);
    }
    // An X word without a suffix keeps no text.
    WriteFile(u"plain.iso"_s, "X-5Y7*M0*");
    ASSERT_TRUE(ReadISOProgram(Home() + u"plain.iso"_s, *prog));
    EXPECT_EQ(prog->cmd[1].s, QString());
    EXPECT_EQ(prog->cmd[1].x, -5);
}

TEST_F(IsoTest, LaterBlocksAreReadWhole)
{
    // Over 10000 bytes: no "H1*" in the first block, one in the third; words run across the block edges.
    QByteArray bytes = "G71*";
    // Counts the words, starting with the G71. Each X word carries the count before it, so command
    // i must have x = i - 1, beginning with X1 at command 2. A lost, doubled or split word breaks
    // that match.
    int32_t expected = 1;
    while (bytes.size() < 25000) {
        bytes += "X" + QByteArray::number(expected) + "Y20*";
        ++expected;
    }
    bytes += "H1*X1Y2*M0*";
    // H1, X1Y2 and M0 are the last three commands, which puts H1 at expected - 2 and ends the loop
    // below just before it.
    expected += 3;
    const QString path = WriteFile(u"long.iso"_s, bytes);
    ASSERT_TRUE(ReadISOProgram(path, *prog));
    ASSERT_EQ(prog->ncmd, expected);
    EXPECT_EQ(prog->cmd[1].com, u'G');
    for (int32_t i = 2; i < expected - 2; ++i)
        if (prog->cmd[i].x != i - 1 || prog->cmd[i].y != 20) {
            ADD_FAILURE() << "word " << i << " was cut or lost";
            break;
        }
    EXPECT_EQ(prog->cmd[expected - 2].s, u"H1"_s);

    // With an "H1*" in the first block, only what stands before it is skipped.
    ASSERT_TRUE(ReadISOProgram(WriteFile(u"pre.iso"_s, "junk*junk*H1*G70*" + bytes.mid(4)), *prog));
    EXPECT_EQ(prog->ncmd, expected + 1);
    EXPECT_EQ(prog->cmd[1].s, u"H1"_s);
}

TEST_F(IsoTest, DamagedProgramsEndWithAWarning)
{
    // Each text starts with H1 and then has one malformed word: a letter inside a coordinate, a
    // decimal coordinate, or an M, N, G or D word whose number is missing or followed by letters.
    const char *damaged[] = {"H1*X1A0Y5*M0*", "H1*X10Y2.5*", "H1*X10Y20Mxx*", "H1*N1x*", "H1*G*", "H1*D9a*"};
    for (const char *bytes : damaged) {
        SCOPED_TRACE(bytes);
        const QString path = WriteFile(u"bad.iso"_s, bytes);
        Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"Error reading file "_s + path);
        EXPECT_FALSE(ReadISOProgram(path, *prog));
        Dialogs().CheckAllUsed();
    }
    // A missing file is no error, and nothing is shown.
    EXPECT_FALSE(ReadISOProgram(Home() + u"none.iso"_s, *prog));
    // An empty file also returns false, and no message is expected for it.
    EXPECT_FALSE(ReadISOProgram(WriteFile(u"empty.iso"_s, ""), *prog));
}

TEST_F(IsoTest, AFullProgramStopsTheRead)
{
    QByteArray bytes;
    // The <= writes one word more than fits. The read must refuse that last word and still keep
    // the ISOProgramWords commands before it.
    for (int32_t i = 0; i <= ISOProgramWords; ++i)
        bytes += "G1*";
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"too many commands"_s);
    EXPECT_FALSE(ReadISOProgram(WriteFile(u"full.iso"_s, bytes), *prog));
    Dialogs().CheckAllUsed();
    EXPECT_EQ(prog->ncmd, ISOProgramWords);
}
