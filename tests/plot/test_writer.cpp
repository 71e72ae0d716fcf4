/*
 * Checks the plot writer by the exact text it sends to a plotter, from single pen moves and
 * command builders up to clipping, dashes, hatching, labels and output file names. UseModel puts
 * the global plotter state into a known condition for one model; Written then runs an action
 * against a real output file and returns its lines for comparison. Other tests call the builders
 * directly and compare the returned strings. Settings that a test changes have to be set after
 * UseModel, which replaces PlotPrm as a whole. Many HP-GL figures follow from 40 units to the
 * millimetre, so 10 mm appears as 400.
 */
#include "krv_test.h"

#include "d_baseinit.h"
#include "d_det.h"
#include "pl_dialect.h"
#include "pl_params.h"
#include "pl_plotters.h"
#include "pl_prims.h"
#include "pl_writer.h"

#include <functional>
#include <numbers>

using namespace Qt::StringLiterals;

namespace
{

class WriterTest : public KrvTest
{
protected:
    void SetUp() override
    {
        KrvTest::SetUp();
        WorkDir = Work();
    }
    // A plotter of the model with its defaults and unit calibration, the clip wide open.
    static void UseModel(int32_t model, bool modified = false)
    {
        // The writer keeps its state in globals that outlive a case, so parameters, dialect,
        // calibration, clip, buffered primitives and pen memory are set anew here. Without this a
        // pen or offset from one case would show up in the text of the next.
        PlotPrm = TPlotParams{};
        PlotPrm.PlotModified = modified;
        PlotIO = IOPlotParam{};
        PlotIO.PlotType = uint8_t(model);
        SetPlotterDialect(model);
        SetCalibration(false);
        InitClip(PlotClip, -10000, -10000, 10000, 10000);
        ResetPlotPrimitives();
        HPGLReleasePen();
        // With no remembered pen command, the first move of a case has to name its pen state, even
        // when the case before ended pen up.
        RememberPenState = false;
        LastPenCommand.clear();
        CurrentCharSet = 0;
    }
    // The texts the action writes, one per line (models without line breaks give one text).
    QStringList Written(const std::function<void()> &action) const
    {
        const QString path = Home() + u"out.plt"_s;
        // EXPECT rather than ASSERT, because a function that returns a value cannot use the ASSERT
        // macros.
        EXPECT_TRUE(OpenPlotOutput(path));
        action();
        // Points may still be buffered when the action returns; they have to be flushed while the
        // output is open, or the last moves would be missing from the file.
        FlushPlotPoints();
        ClosePlotOutput();
        // Latin-1 maps every byte to one character, so control bytes such as the label terminator
        // survive into the comparison.
        QString text = QString::fromLatin1(ReadBytes(path));
        // The last line break is dropped, since splitting would otherwise add an empty text at the
        // end.
        if (text.endsWith(u"\r\n"_s))
            text.chop(2);
        // Splitting an empty string gives a list with one empty text, so an action that writes
        // nothing is turned into an empty list here.
        return text.isEmpty() ? QStringList() : text.split(u"\r\n"_s);
    }
};

// The ETX character, code 3, which ends the text of an HP-GL LB command by default.
const QString Etx(QChar(3));

} // namespace

TEST_F(WriterTest, MovesAndPensPerDialect)
{
    struct Case {
        const char *name;
        int32_t model;
        bool modified;
        std::function<void()> action;
        QStringList expected;
    } cases[] = {
        {"dialect 12 swaps and drops PA", 36, true, [] { HPGLMoveTo(10, 20); }, {u"PU;800,400;"_s}},
        {"dialect 21 separates with a blank", 52, false, [] { HPGLMoveTo(10, 20); }, {u"PU400 800;"_s}},
        {"dialect 1 turns the axes", 7, false, [] { HPGLLineTo(10, 20); }, {u"PD;PA 800,15600;"_s}},
        {"dialect 8 mirrors across",
         12,
         false,
         [] {
             // The second coordinate is mirrored in this width: (100 - 20) * 40 = 3200, while the
             // first stays 10 * 40 = 400.
             PlotPicWidth = 100;
             HPGLMoveTo(10, 20);
         },
         {u"PU;PA 400,3200;"_s}},
        {"trimmed pen command", 38, false, [] { PlotWriteLine(HPGLSelectPen(3)); }, {u"SP3;"_s}},
        {"pen command with blank", 3, false, [] { PlotWriteLine(HPGLSelectPen(3)); }, {u"SP 3;"_s}},
        {"pen-up state repeated without memory",
         3,
         false,
         [] {
             HPGLMoveTo(0, 0);
             HPGLMoveTo(1, 1);
         },
         {u"PU;PA 0,0;"_s, u"PU;PA 40,40;"_s}},
        {"pen-up state remembered",
         3,
         false,
         [] {
             // Set inside the action because UseModel switches it off. The first move still writes
             // PU; the second finds the pen already up and sends the coordinates alone.
             RememberPenState = true;
             HPGLMoveTo(0, 0);
             HPGLMoveTo(1, 1);
         },
         {u"PU;PA 0,0;"_s, u"PA 40,40;"_s}},
        {"a deferred pen goes out with the next move",
         3,
         false,
         [] {
             // The pen command is expected once, ahead of the move, and the line after it does not
             // repeat it.
             HPGLDeferPen(4);
             HPGLMoveTo(1, 0);
             HPGLLineTo(2, 0);
         },
         {u"SP 4;"_s, u"PU;PA 40,0;"_s, u"PD;PA 80,0;"_s}},
        {"the knife is offset in dialect 3",
         2,
         false,
         [] {
             // The offsets act on the millimetres before the axes are exchanged: y gives -(20 + 2)
             // * 40 = -880 and x gives (10 - 1) * 40 = 360.
             PlotPrm.PlotCutDX = 1;
             PlotPrm.PlotCutDY = 2;
             CurrentPlotPen = 1;
             HPGLMoveTo(10, 20);
         },
         {u"PU;PA -880,360;"_s}},
        {"U/D form in thousandths of an inch",
         39,
         false,
         [] {
             // 25.4 mm is one inch, hence 1000, and 2.54 mm gives 100.
             UDMoveTo(25.4f, 0);
             UDLineTo(0, 2.54f);
         },
         {u"U1000,0,"_s, u"D0,100,"_s}},
        {"ISO line with the notch code",
         56,
         false,
         [] {
             // The draw code precedes the drawn point, and coordinates are in tenths of a
             // millimetre, so 10 becomes X100. This form has no line breaks, which is why three
             // calls give a single text.
             ISODrawCode = u"M19"_s;
             ISOLineTo(10, 20);
             ISOMoveTo(1, 2);
             ISODrill(3, 4);
         },
         {u"M19*X100Y200M14*M15*X10Y20*D2*M15*X30Y40M43*"_s}},
        {"three-line form",
         20,
         false,
         [] {
             // A point takes three texts: x, y and a code. The move carries 1, and the draw with
             // pen 2 carries -10; 12.34 is cut to one decimal.
             NumLineMove(12.34f, 5);
             CurrentPlotPen = 2;
             NumLineDraw(-1, 0);
         },
         {u"   12.3"_s, u"    5.0"_s, u"    1."_s, u"   -1.0"_s, u"    0.0"_s, u"  -10."_s}},
        {"relative form",
         31,
         false,
         [] {
             // The second pair is the difference from the first point at 25 units to the
             // millimetre: (3 - 2) * 25 = 25 and (2 - 4) * 25 = -50.
             RelMoveTo(2, 4);
             RelLineTo(3, 2);
         },
         {u"U50 100"_s, u"B25 -50"_s}},
        {"page ends",
         3,
         false,
         [] {
             // A length of 0 leaves PG without a number, and 1250 goes out unscaled. NeonFeed adds
             // nothing on this model.
             HPGLPageEnd(0);
             HPGLPageEnd(1250);
             NeonFeed(10);
         },
         {u"PU;PG;"_s, u"PU;PG 1250;"_s}},
        {"feed commands of dialect 11",
         35,
         false,
         [] {
             // Here the same calls become feed commands in plotter units: 1250 * 40 = 50000 and 10
             // * 40 = 400.
             HPGLPageEnd(1250);
             NeonFeed(10);
         },
         {u"!A50000;"_s, u"!B400;"_s}},
        {"bridge repeat",
         2,
         false,
         [] {
             // Only the first call writes a command, whose two figures add up to 400. The second
             // call, with its second value larger than its first, leaves no text.
             HPGLRepeatLength(40, 1);
             HPGLRepeatLength(2, 40);
         },
         {u"LR 380,20; "_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        UseModel(c.model, c.modified);
        EXPECT_EQ(Written(c.action), c.expected);
    }
}

TEST_F(WriterTest, TextsOfTheBuilders)
{
    UseModel(3);
    // A width this close to zero gives no command at all, not a PW with a zero width.
    EXPECT_EQ(HPGLPenWidth(0.0005f), QString());
    EXPECT_EQ(HPGLPenWidth(0.35f), u"PW 0.35;"_s);
    // SI takes centimetres, so a 3 by 4 mm character becomes 0.300 by 0.400.
    EXPECT_EQ(HPGLCharSize(3, 4), u"SI  0.300, 0.400;"_s);
    EXPECT_EQ(HPGLLineType(3, 6), u"UL 3,40,1;LT -3,40,1;"_s);
    EXPECT_EQ(HPGLLineType(3, 4), u"LT 2;"_s);
    EXPECT_EQ(HPGLLineType(3, 2), QString());
    BridgeLength = 1;
    BridgeDistance = 40;
    // UL takes the shares of the pattern in percent: a cut of 40 and a bridge of 1 make a repeat
    // of 41, so 40 / 41 is 97.6 and 1 / 41 is 2.4. LT then gives the repeat length, 41.
    EXPECT_EQ(HPGLLineType(8, 7), u"UL 8,97.6,2.4;LT -8,41,1;"_s);
    // Without a distance between bridges there is no pattern to define, and the builder returns an
    // empty string.
    BridgeDistance = 0;
    EXPECT_EQ(HPGLLineType(8, 7), QString());
    UseModel(7, true);
    // The modified setting of this model halves the character size, and the pair below shows 20
    // units to the millimetre instead of 40.
    EXPECT_EQ(HPGLCharSize(3, 4), u"SI  0.150, 0.200;"_s);
    EXPECT_EQ(HPGLCoordPair(1, 1), u"20,20;"_s);
    UseModel(35);
    EXPECT_EQ(HPGLDirectionOfAngle(0), u"DI 1,0;"_s);
    // The cosine of pi / 2 is a tiny non-zero number in floating point; the expected text requires
    // it to come out as a plain 0.
    EXPECT_EQ(HPGLDirectionOfAngle(std::numbers::pi / 2), u"DI 0,1;"_s);
    EXPECT_EQ(HPGLDirectionOfAngle(std::numbers::pi), u"DI -1,0;"_s);
    UseModel(36, true);
    EXPECT_EQ(HPGLLineType(2, 5), u"LT3;"_s);
}

TEST_F(WriterTest, LabelsRunBySet)
{
    // A label is split wherever the character set changes. In the first case A, Б and 1 form three
    // runs, and the Cyrillic letter travels as the Latin code b under set 10.
    struct Case {
        const char *name;
        int32_t model;
        QString text;
        QStringList expected;
    } cases[] = {
        {"example of dialect 3",
         2,
         u"AБ1"_s,
         {u"CS 0;SS;"_s, u"LBA"_s + Etx, u"CS 10;SS;"_s, u"LBb"_s + Etx, u"CS 0;SS;"_s, u"LB1"_s + Etx}},
        {"Latin only in dialect 6", 11, u"abc"_s, {u"CS 0;SS;"_s, u"LBabc"_s + Etx}},
        {"dialect 6 keeps the case", 11, u"Чч"_s, {u"CS 6;SS;"_s, u"LB^~"_s + Etx}},
        {"other dialects swap it", 2, u"ЧчЭэЮю"_s, {u"CS 10;SS;"_s, u"LB~^|\\`@"_s + Etx}},
        {"empty label", 2, QString(), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        UseModel(c.model);
        EXPECT_EQ(Written([&c] { HPGLWriteLabel(c.text); }), c.expected);
        // The variable reads 0 even after a label whose last command was CS 10, and a label that
        // begins in set 0 still writes CS 0 first.
        EXPECT_EQ(CurrentCharSet, 0);
    }
    // Dialect 0 writes one run; a Cyrillic letter goes out in the ANSI code page.
    UseModel(3);
    // The returned lines are not used; the raw file is compared below, where Б is the byte C1 of
    // code page 1251, followed by the terminator and the line break.
    Written([] { HPGLWriteLabel(u"AБ"_s); });
    EXPECT_EQ(ReadBytes(Home() + u"out.plt"_s), "LBA\xc1\x03\r\n");
}

TEST_F(WriterTest, RelativeLabelCodes)
{
    UseModel(31);
    // The first digit after L is the quarter turn plus one: 0 gives 1, pi / 2 gives 2, pi gives 3
    // and -pi / 2 gives 4. The second grows with the height, from 1 at 3.3 to 5 at 41.
    struct Case {
        float height, angle;
        QString text;
        float storedAngle;
    } cases[] = {
        {3.3f, 0, u"L11 A_"_s, 0},
        {4, float(std::numbers::pi / 2), u"L21+A_"_s, float(std::numbers::pi / 2)},
        {41, float(std::numbers::pi), u"L35 A_"_s, float(std::numbers::pi)},
        {10, float(-std::numbers::pi / 2), u"L42+A_"_s, float(3 * std::numbers::pi / 2)},
        {13.5f, float(2 * std::numbers::pi - 0.0005), u"L13 A_"_s, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // RelLabel changes the angle it is given, so it gets a copy. Negative angles come back in
        // the range of a full turn, and one just short of a full turn comes back as 0.
        float angle = c.angle;
        EXPECT_EQ(Written([&] { RelLabel(u"A"_s, c.height, angle); }), QStringList{c.text});
        EXPECT_NEAR(angle, c.storedAngle, 1e-4);
    }
}

TEST_F(WriterTest, OutputFileNames)
{
    UseModel(53);
    // Has to follow UseModel, which resets PlotPrm together with the folder.
    PlotPrm.PlotFolder = u"/plt"_s;
    // The counter is added as ~4 only when above 1. Short and dat names keep eight characters of
    // the name, as LONGMODE shows, and path separators and colons become underscores so that the
    // name cannot lead out of the folder.
    struct Case {
        const char *name;
        TPlotNameEntry entry;
        int32_t counter;
        QString plot, shortName, copy, dat;
    } cases[] = {
        {"marker with copy and counter",
         {u" TEST "_s, PltMark, 3, 0, 2},
         4,
         u"/plt/TEST_3-2~4.plt"_s,
         u"/plt/TEST.3"_s,
         u"/plt/TEST-2~4.3"_s,
         u"/plt/TEST3.dat"_s},
        {"pieces with marker and section",
         {u"COAT"_s, PltDetail, 2, 1, 0},
         1,
         u"/plt/COAT (2) - 1_det.plt"_s,
         u"/plt/COAT.det"_s,
         u"/plt/COAT.det"_s,
         u"/plt/COAT.dat"_s},
        {"grades, long name",
         {u"LONGMODELNAME"_s, PltGrade, 0, 0, 0},
         2,
         u"/plt/LONGMODELNAME_grd~2.plt"_s,
         u"/plt/LONGMODE.grd"_s,
         u"/plt/LONGMODELNAME~2.grd"_s,
         u"/plt/LONGMODE.dat"_s},
        {"a name with separators stays in the folder",
         {u"../A/B:C"_s, PltMark, 1, 0, 0},
         1,
         u"/plt/.._A_B_C_1.plt"_s,
         u"/plt/.._A_B_C.1"_s,
         u"/plt/.._A_B_C.1"_s,
         u"/plt/.._A_B_C1.dat"_s},
        {"a file entry keeps its base name",
         {u"C:\\jobs\\part.hpg"_s, PltFile0, 0, 0, 0},
         1,
         u"/plt/part.plt"_s,
         u"/plt/C__jobs_."_s,
         u"/plt/C__jobs_part.hpg."_s,
         u"/plt/C__jobs_.dat"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlotFileName(c.entry, c.counter), c.plot);
        EXPECT_EQ(ShortPlotFileName(c.entry, c.counter), c.shortName);
        EXPECT_EQ(CopyPlotFileName(c.entry, c.counter), c.copy);
        EXPECT_EQ(DatPlotFileName(c.entry, c.counter), c.dat);
    }
    EXPECT_EQ(PtlPlotFileName(cases[0].entry, 4), u"/plt/TEST_3-2~4.ptl"_s);
    const TPlotEntryNames names(cases[0].entry);
    EXPECT_EQ(names.FileName(PlotFileKind::PlotName, 4), cases[0].plot);
    EXPECT_EQ(names.FileName(PlotFileKind::None, 4), QString());
}

TEST_F(WriterTest, PrimitivesBufferClipAndDash)
{
    struct Case {
        const char *name;
        int32_t model;
        std::function<void()> action;
        QStringList expected;
    } cases[] = {
        {"a line outside the clip writes nothing but moves on",
         3,
         [] {
             // The second line runs from (-10, -5) to (10, 10) and enters the clip at x = 0, where
             // y = -5 + 10 * 0.75 = 2.5, hence the move to 0,100. The skipped line must still
             // advance the position, or this entry point would be wrong.
             InitClip(PlotClip, 0, 0, 100, 100);
             PlotSetPosition(-20, -20);
             PlotLineTo(-10, -5);
             EXPECT_FLOAT_EQ(PlotCurX, -10);
             PlotLineTo(10, 10);
         },
         {u"PU;PA 0,100;"_s, u"PD;PA 400,400;"_s}},
        {"repeated and runs of pen-up points collapse",
         3,
         [] {
             // Only the last pen-up point before a draw matters, so four moves shrink to the one
             // at (7, 7).
             BufferMoveTo(5, 5);
             BufferMoveTo(5, 5);
             BufferMoveTo(6, 6);
             BufferMoveTo(7, 7);
             PlotSetPosition(7, 7);
             PlotLineTo(8, 7);
         },
         {u"PU;PA 280,280;"_s, u"PD;PA 320,280;"_s}},
        {"program dashes continue across lines",
         3,
         [] {
             // The pattern is 12 mm down and 3 mm up. The first line ends 5 mm into the second
             // dash, so the next line draws the remaining 7 mm to 27 (1080) before lifting.
             SetPlotLineType(3);
             PlotSetPosition(0, 0);
             PlotLineTo(20, 0);
             PlotLineTo(40, 0);
         },
         {u"LT;"_s, u"PD;PA 480,0;"_s, u"PU;PA 600,0;"_s, u"PD;PA 800,0;"_s, u"PD;PA 1080,0;"_s,
          u"PU;PA 1200,0;"_s, u"PD;PA 1600,0;"_s}},
        {"bridged cut",
         3,
         [] {
             // Bridges lie at 0 to 1 and 11 to 12, with cuts of 10 mm between them. The last 3 mm,
             // from 22 to 25, are cut without another bridge.
             SetPlotLineType(8);
             PlotSetPosition(0, 0);
             PlotLineTo(25, 0);
         },
         {u"PU;PA 40,0;"_s, u"PD;PA 440,0;"_s, u"PU;PA 480,0;"_s, u"PD;PA 880,0;"_s, u"PD;PA 1000,0;"_s}},
        {"model 5 skips a move to where it drew",
         5,
         [] {
             PlotSetPosition(0, 0);
             PlotLineTo(10, 0);
             // DeviceMoveTo goes past the point buffer, so the line has to be flushed first for
             // the device to stand at (10, 0). The move to (10.3, 0.2) is then near enough to be
             // left out, while (12, 0) is written.
             FlushPlotPoints();
             DeviceMoveTo(10.3f, 0.2f);
             DeviceMoveTo(12, 0);
         },
         {u"PD;PA 400,0;"_s, u"PU;PA 480,0;"_s}},
        {"model 25 selects the pen below", 25, [] { SelectPlotPen(3); }, {u"PU;"_s, u"SP 2;"_s}},
        {"the same pen twice writes once",
         3,
         [] {
             // The width call adds nothing on this model; the next case shows a model that does
             // write PW.
             SelectPlotPen(2);
             SelectPlotPen(2);
             SetPlotPenWidth(0.25f);
         },
         {u"SP 2;"_s}},
        {"pen width on a model that takes it", 6, [] { SetPlotPenWidth(0.5f); }, {u"PW 0.5;"_s}},
        {"a deferred pen of model 52",
         52,
         [] {
             SelectPlotPen(2);
             PlotSetPosition(1, 2);
             PlotLineTo(2, 2);
         },
         {u"SP 2;"_s, u"PU40 80;"_s, u"PD80 80;"_s}},
        {"origin shift",
         3,
         [] {
             // The origin is added before scaling: (0 + 10) * 40 = 400 and (10 - 5) * 40 = 200.
             PlotPrm.PlotOriginX = 10;
             PlotPrm.PlotOriginY = -5;
             PlotSetPosition(0, 10);
             PlotLineTo(1, 10);
         },
         {u"PU;PA 400,200;"_s, u"PD;PA 440,200;"_s}},
        {"three-line form draws its dashes itself, with no line-type command of HP-GL among its lines",
         20,
         [] {
             SetPlotLineType(4);
             PlotSetPosition(0, 0);
             PlotLineTo(5, 0);
         },
         {u"    0.0"_s, u"    0.0"_s, u"    1."_s, u"    2.0"_s, u"    0.0"_s, u"   -1."_s, u"    5.0"_s,
          u"    0.0"_s, u"   -1."_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        UseModel(c.model);
        // Starts from line type 0, so that a type set by the case before cannot carry over.
        PlotLineTypeCur = 0;
        EXPECT_EQ(Written(c.action), c.expected);
    }
}

TEST_F(WriterTest, DeviceLineTypeOfADashedLine)
{
    // Type 2 becomes 3 or 4 depending on the model and the settings: model 3 gives 4, but 3 once
    // program dashes are on. Type 6 passes through unchanged.
    struct Case {
        int32_t model;
        bool progDash, tempColours;
        int32_t type;
    } cases[] = {{6, false, true, 3}, {3, false, true, 4},   {3, true, true, 3},
                 {1, false, true, 3}, {58, false, false, 4}, {44, false, false, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.model);
        UseModel(c.model);
        PlotPrm.PlotProgDash = c.progDash;
        PlotPrm.PlotUseTEMPModColor = c.tempColours;
        EXPECT_EQ(DeviceLineType(2), c.type);
        EXPECT_EQ(DeviceLineType(6), 6);
    }
}

TEST_F(WriterTest, FrameFeedOfTheFeedModels)
{
    UseModel(35);
    PlotPrm.PlotStep = 762;
    PlotPaged = true;
    PlotPicLength = 2000;
    EXPECT_FLOAT_EQ(LastFrameLength(false), 762);
    // The last frame is what remains after the full steps: 2000 - 2 * 762 = 476, sent below as 476
    // * 40 = 19040.
    EXPECT_FLOAT_EQ(LastFrameLength(true), 476);
    EXPECT_EQ(Written([] { PlotFrameAdvance(true); }), QStringList{u"!B19040;"_s});
    EXPECT_TRUE(PlotLastFrameFlag);
    UseModel(45);
    PlotPicLength = 1000.4f;
    // 40040 is 1001 * 40: the length of 1000.4 goes out as the next whole millimetre.
    EXPECT_EQ(Written([] { PlotFrameAdvance(false); }), QStringList{u"!B40040;"_s});
}

TEST_F(WriterTest, HatchingIsFiveMillimetresApart)
{
    // A diamond 20 mm wide and high around (10, 10): its hatch lines cross it between two edges.
    auto section = std::make_unique<detsection>();
    const float pts[][2] = {{10, 0}, {20, 10}, {10, 20}, {0, 10}, {10, 0}};
    section->npoint = 5;
    // Section points count from 1, and the fifth repeats the first to close the contour.
    for (int32_t i = 1; i <= 5; ++i) {
        section->p[i].x = pts[i - 1][0];
        section->p[i].y = pts[i - 1][1];
    }
    // At y = 5 and y = 15 the diamond reaches from x = 5 to x = 15, which gives 200 and 600. Style
    // 1 hatches along x, style 2 along y and style 5 both ways; 0 and 7 leave the outline alone.
    struct Case {
        int32_t style;
        QStringList present;
    } cases[] = {
        {0, {}},
        {7, {}},
        {1, {u"PU;PA 200,200;"_s, u"PD;PA 600,200;"_s, u"PU;PA 200,600;"_s, u"PD;PA 600,600;"_s}},
        {2, {u"PU;PA 200,200;"_s, u"PD;PA 200,600;"_s, u"PU;PA 600,200;"_s, u"PD;PA 600,600;"_s}},
        {5, {u"PD;PA 600,200;"_s, u"PD;PA 200,600;"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.style);
        UseModel(3);
        const QStringList written = Written([&] { HatchSection(*section, c.style); });
        // The outline is one move and four draws.
        const QStringList outline = {u"PU;PA 400,0;"_s, u"PD;PA 800,400;"_s, u"PD;PA 400,800;"_s,
                                     u"PD;PA 0,400;"_s, u"PD;PA 400,0;"_s};
        // Stops this test before the outline is compared if too few lines were written.
        ASSERT_GE(written.size(), outline.size());
        EXPECT_EQ(written.mid(0, 5), outline);
        if (c.present.isEmpty()) {
            EXPECT_EQ(written.size(), outline.size());
        }
        // Hatch lines are looked up anywhere in the output, so their order is left open.
        for (const QString &line : c.present)
            EXPECT_TRUE(written.contains(line)) << line.toStdString();
    }
}

TEST_F(WriterTest, PictureMarkSymbol)
{
    // A 20 x 10 mm picture at (10, 20), not turned: the rectangle lies below its first side.
    detmark picture;
    picture.tp = 1;
    UseModel(3);
    // After the rectangle comes a diamond through the midpoints of its sides, starting at (20,
    // 20). Its vertical diagonal follows without a move, as the pen is already at the top; the
    // horizontal one needs a move to (30, 15).
    EXPECT_EQ(
        Written([&picture] { PlotPictureMark(picture, false, 0, 20, 10, 10, 20); }),
        (QStringList{u"PU;PA 400,800;"_s, u"PD;PA 1200,800;"_s, u"PD;PA 1200,400;"_s, u"PD;PA 400,400;"_s,
                     u"PD;PA 400,800;"_s, u"PU;PA 800,800;"_s, u"PD;PA 1200,600;"_s, u"PD;PA 800,400;"_s,
                     u"PD;PA 400,600;"_s, u"PD;PA 800,800;"_s, u"PD;PA 800,400;"_s, u"PU;PA 1200,600;"_s,
                     u"PD;PA 400,600;"_s}));
    // A text mark draws nothing.
    detmark text;
    text.tp = 0;
    UseModel(3);
    EXPECT_EQ(Written([&text] { PlotPictureMark(text, false, 0, 20, 10, 10, 20); }), QStringList());
}
