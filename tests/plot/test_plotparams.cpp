/*
 * Checks how a plotter's settings travel between its stored section and the global plot state, and
 * how the page, clip, text and output routines use that state. The fixture tests mostly store keys
 * first, then read the section as a chosen model and compare the globals that result; the plain
 * tests fill the globals directly and call the arithmetic. PlotPrm, PlotIO, PlotClip and flags
 * such as PlotTurned are shared and outlive a single read, so each check depends on what was
 * assigned or read before it. Reading merges three sources: stored keys, the model's defaults and,
 * for some keys, the values left by the previous plotter.
 */
#include "krv_test.h"

#include "d_baseinit.h"
#include "d_det.h"
#include "d_msg.h"
#include "p_printer.h"
#include "pl_dialect.h"
#include "pl_init.h"
#include "pl_iso.h"
#include "pl_params.h"
#include "pl_plotters.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace
{

// Gives each test the KrvTest surroundings plus two helpers, used in the order Set, then Read: a
// key stored after the read has no effect on the globals until the section is read again.
class PlotParamsTest : public KrvTest
{
protected:
    void SetUp() override
    {
        KrvTest::SetUp();
        // The default output folder and the start value of Plot2DFontDir are later compared with
        // Work(), so the program's working folder has to point there before a test reads anything.
        WorkDir = Work();
    }
    // Values are stored as text whatever the key's type, which lets a test store malformed numbers
    // as easily as good ones.
    static void Set(int32_t n, const QString &key, const QString &value)
    {
        RegIni->WriteString(PlotterPropSectionName(n), key, value);
    }
    // Reads plotter n as a plotter of the given model with the model's plot area.
    static void Read(int32_t n, int32_t model)
    {
        // PlotIO starts afresh for each plotter, but PlotPrm is deliberately left alone: the
        // carry-over test needs the values of the plotter read before.
        PlotIO = IOPlotParam{};
        PlotIO.PlotType = uint8_t(model);
        PlotIO.PlotIndex = uint8_t(model);
        // The model's defaults have to be in PlotIO before the section is read, because a key
        // missing from the section falls back on them.
        SetPlotTypeDefaults(model, PlotIO);
        ReadPlotParams(*RegIni, PlotterPropSectionName(n), PlotIO);
    }
};

} // namespace

TEST_F(PlotParamsTest, EmptySectionTakesTheModelDefaults)
{
    // Nothing has been stored in section 1, so the values checked below are defaults for model 53.
    Read(1, 53);
    EXPECT_TRUE(PlotPrm.PlotAskFile);
    EXPECT_EQ(PlotPrm.PlotPenCut, 3);
    EXPECT_EQ(PlotPrm.PlotPenPunch, 7);
    EXPECT_EQ(PlotPrm.PlotPenDrill, 4);
    EXPECT_FLOAT_EQ(PlotPrm.PlotListX, 60000);
    EXPECT_FLOAT_EQ(PlotPrm.PlotListY, 2000);
    EXPECT_TRUE(PlotPrm.PlotCutNotch);
    EXPECT_TRUE(PlotPrm.PlotCutMark);
    EXPECT_TRUE(PlotSheetMode);
    EXPECT_EQ(PlotPrm.PlotStep, 400);
    EXPECT_EQ(PlotPrm.PlotFolder, Work() + u"PLTFILES"_s);

    // Models with an automatic page and their own margins.
    Read(2, 58);
    EXPECT_TRUE(PlotPrm.PlotAutoList);
    EXPECT_FLOAT_EQ(PlotPrm.PlotAddPicX, 10);
    Read(3, 59);
    // Model 58 has just left 10 in PlotPrm, so the 0 here shows that this margin comes from the
    // new model and is not carried over.
    EXPECT_FLOAT_EQ(PlotPrm.PlotAddPicX, 0);
    EXPECT_EQ(PlotPrm.PlotExt, u"dxf"_s);
    // A model with a settable step brings its step as the default.
    Read(4, 9);
    EXPECT_EQ(PlotPrm.PlotStep, 500);
}

// Two kinds of missing key are told apart. A "current" key such as PlotPenCut keeps what PlotPrm
// already holds, so 6 from plotter 1 is still 6 after plotter 2; a fixed-default key such as
// PlotLOAnnotRotA goes from 90 back to 45.
TEST_F(PlotParamsTest, CurrentKeysCarryOverFromThePlotterReadBefore)
{
    Set(1, u"PlotLOLabels"_s, u"1"_s);
    Set(1, u"PlotLOAnnotRotA"_s, u"90"_s);
    Set(1, u"PlotPenCut"_s, u"6"_s);
    Set(1, u"PlotLOLR"_s, u"1"_s);
    Read(1, 3);
    EXPECT_TRUE(PlotPrm.PlotLOLabels);
    EXPECT_EQ(PlotPrm.PlotLOAnnotRotA, 90);
    EXPECT_FALSE(PlotPrm.PlotLOLR) << "a mirrored marker is never read in";

    // Section 2 holds just this one key, so the other values checked after the read come from a
    // default or from plotter 1.
    Set(2, u"PlotTitle"_s, u"0"_s);
    Read(2, 3);
    EXPECT_TRUE(PlotPrm.PlotLOLabels) << "a \"current\" key keeps plotter 1's value";
    EXPECT_EQ(PlotPrm.PlotPenCut, 6);
    EXPECT_EQ(PlotPrm.PlotLOAnnotRotA, 45) << "a key with a fixed default does not carry over";
    EXPECT_FALSE(PlotPrm.PlotTitle);
}

TEST_F(PlotParamsTest, PageListAndTurning)
{
    // PlotList is one text of three fields: length, width and a turned flag. The model decides
    // whether the flag counts: model 3 ignores it, model 6 obeys it and enters sheet mode with it,
    // and model 4 is in sheet mode even with the flag at 0.
    struct Case {
        const char *name;
        int32_t model;
        QString list;
        bool turned, sheetMode;
        float x, y;
    } cases[] = {
        {"a model that cannot turn stays unturned", 3, u"1200,900,1"_s, false, false, 1200, 900},
        {"a model that can turn", 6, u"1200,900,1"_s, true, true, 1200, 900},
        {"sheet-only model", 4, u"1200,900,0"_s, false, true, 1200, 900},
        {"missing fields read 0", 6, u"1500"_s, false, false, 1500, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Set(1, u"PlotList"_s, c.list);
        Read(1, c.model);
        EXPECT_EQ(PlotTurned, c.turned);
        EXPECT_EQ(PlotSheetMode, c.sheetMode);
        EXPECT_FLOAT_EQ(PlotPrm.PlotListX, c.x);
        EXPECT_FLOAT_EQ(PlotPrm.PlotListY, c.y);
    }
}

// A number that can't be read in full is dropped as a whole: "1.5mm" gives the default 0, not 1.5.
// Both a decimal comma and a decimal point are accepted, so "1,00250" reads as 1.0025. Empty text
// counts as unreadable too and gives the bridge its default of 2.
TEST_F(PlotParamsTest, NumbersHeldAsTextFallBackToTheKeyDefault)
{
    Set(1, u"PlotCalibration"_s, u"1"_s);
    Set(1, u"PlotCorX"_s, u"abc"_s);
    Set(1, u"PlotCorY"_s, u"1,00250"_s);
    Set(1, u"PlotGapCor"_s, u"0.5"_s);
    Set(1, u"PlotPenWidth"_s, u"wide"_s);
    Set(1, u"PlotCutBridge"_s, u""_s);
    Set(1, u"PlotCutDX"_s, u"1.5mm"_s);
    Set(1, u"PlotAddLine"_s, u"some"_s);
    Read(1, 3);
    EXPECT_FLOAT_EQ(PlotPrm.PlotCorX, 1.0f);
    EXPECT_FLOAT_EQ(PlotPrm.PlotCorY, 1.0025f);
    EXPECT_FLOAT_EQ(PlotPrm.PlotPenWidth, 0.25f);
    EXPECT_FLOAT_EQ(PlotPrm.PlotCutBridge, 2.0f);
    EXPECT_FLOAT_EQ(PlotPrm.PlotCutDX, 0.0f);
    EXPECT_FLOAT_EQ(PlotPrm.PlotAddLine, 0.0f);
    // The calibration in use follows the switch.
    EXPECT_FLOAT_EQ(CalibY, 1.0025f);
    EXPECT_FLOAT_EQ(CalibGap, 0.5f);
    // The correction keys stay in the section; with the switch off, the calibration in use becomes
    // neutral, a factor of 1 and a gap of 0.
    Set(1, u"PlotCalibration"_s, u"0"_s);
    Read(1, 3);
    EXPECT_FLOAT_EQ(CalibY, 1.0f);
    EXPECT_FLOAT_EQ(CalibGap, 0.0f);
}

TEST_F(PlotParamsTest, WrittenParametersReadBackTheSame)
{
    Read(1, 6);
    // p is a reference to the global, so changes through it are what WritePlotParams stores, and
    // later reads show up in it.
    TPlotParams &p = PlotPrm;
    p.PlotERotation = true;
    p.PlotListX = 1234.5f;
    p.PlotListY = 914;
    // The turned flag lives outside TPlotParams but is stored as the third field of PlotList, so
    // it has to be set and cleared separately from p.
    PlotTurned = true;
    p.PlotCalibration = true;
    p.PlotCorX = 1.00125f;
    p.PlotGapCor = -0.25f;
    p.PlotAddPicX = 3.5f;
    p.PlotAddPicCentred = true;
    p.PlotOriginX = -12;
    p.PlotTextW = 250;
    p.PlotTextOwnFont = true;
    p.PlotNotch[1] = -4.5f;
    p.PlotNotch[3] = 1.25f;
    p.PlotLOTitleS = 150;
    // The text holds a comma and non-Latin letters, so it would come back changed if it were split
    // like a list or stored in a narrow encoding.
    p.PlotLOStr[5] = u"&n, размер"_s;
    // An empty text is a value of its own and has to come back empty.
    p.PlotDetStr[1] = QString();
    p.PlotPenWidth = 0.35f;
    p.PlotCutBridgeDist = 37.5f;
    p.PLOTGC[15] = 0x123456;
    p.PlotISOType = 2;
    p.PlotDashLen = 7.25f;
    p.SpecString1 = u"IP0,0,1,1;"_s;
    // This has to be a copy: p itself is wiped and refilled below, so a reference would compare
    // the result with itself.
    const TPlotParams written = p;
    WritePlotParams(*RegIni, PlotterPropSectionName(1));
    // Numbers are written with a decimal point and no trailing zeros, and related values share one
    // key, as in the three fields of PlotOrigin.
    EXPECT_EQ(RegIni->ReadString(PlotterPropSectionName(1), u"PlotCorX"_s, QString()), u"1.00125"_s);
    EXPECT_EQ(RegIni->ReadString(PlotterPropSectionName(1), u"PlotList"_s, QString()), u"1234.5,914,1"_s);
    EXPECT_EQ(RegIni->ReadString(PlotterPropSectionName(1), u"PlotOrigin"_s, QString()), u"-12,0,0"_s);

    // Without this reset a key lost in writing could go unnoticed, since a "current" key would
    // simply keep the value still in memory.
    p = TPlotParams{};
    PlotTurned = false;
    Read(1, 6);
    EXPECT_TRUE(p.PlotERotation);
    EXPECT_TRUE(PlotTurned);
    EXPECT_FLOAT_EQ(p.PlotListX, written.PlotListX);
    EXPECT_FLOAT_EQ(p.PlotCorX, written.PlotCorX);
    EXPECT_FLOAT_EQ(p.PlotGapCor, written.PlotGapCor);
    EXPECT_FLOAT_EQ(p.PlotAddPicX, written.PlotAddPicX);
    EXPECT_TRUE(p.PlotAddPicCentred);
    EXPECT_EQ(p.PlotOriginX, -12);
    EXPECT_EQ(p.PlotTextW, 250);
    EXPECT_TRUE(p.PlotTextOwnFont);
    EXPECT_FLOAT_EQ(p.PlotNotch[1], -4.5f);
    EXPECT_FLOAT_EQ(p.PlotNotch[3], 1.25f);
    EXPECT_EQ(p.PlotLOTitleS, 150);
    EXPECT_EQ(p.PlotLOStr[5], written.PlotLOStr[5]);
    EXPECT_EQ(p.PlotDetStr[1], QString());
    EXPECT_FLOAT_EQ(p.PlotPenWidth, 0.35f);
    EXPECT_FLOAT_EQ(p.PlotCutBridgeDist, 37.5f);
    EXPECT_EQ(p.PLOTGC[15], 0x123456);
    EXPECT_EQ(p.PlotISOType, 2);
    EXPECT_FLOAT_EQ(p.PlotDashLen, 7.25f);
    EXPECT_EQ(p.SpecString1, u"IP-8000,-32000,8000,32000;"_s) << "read for model 12 only";
    // The same section read as model 12 returns the stored text, which proves that it was written
    // under model 6 and merely not read for it.
    Read(1, 12);
    EXPECT_EQ(p.SpecString1, u"IP0,0,1,1;"_s);
}

// PlotModified changes what the model itself means, so it has to be known before the flags are
// derived: model 38 goes to a file unpaged when it is 1, and is paged with a step of 500 when it
// is 0.
TEST_F(PlotParamsTest, ModifiedVariantIsKnownBeforeTheDialectIsSet)
{
    Set(1, u"PlotModified"_s, u"1"_s);
    Read(1, 7);
    EXPECT_EQ(PlotDialect, 2);
    Read(1, 38);
    EXPECT_TRUE(PlotFileOutput);
    EXPECT_FALSE(PlotPaged);
    Set(2, u"PlotModified"_s, u"0"_s);
    Read(2, 38);
    EXPECT_FALSE(PlotFileOutput);
    EXPECT_TRUE(PlotPaged);
    EXPECT_EQ(PlotPrm.PlotStep, 500);
}

TEST_F(PlotParamsTest, PagedModeOfTheModelsWithRollOptions)
{
    // Paging depends on model and keys together. Model 9 pages on a roll, which is its default, or
    // on sheets once PlotRollByPage is set; model 13 pages until PlotERotation selects sheets;
    // models 16 and 46 follow PlotRollByPage alone. Frames are shown wherever output is paged,
    // except for model 10.
    struct Case {
        const char *name;
        int32_t model;
        std::vector<std::pair<QString, QString>> keys;
        bool paged, autoCutOption, showFrames;
    } cases[] = {
        {"roll feed pages model 9", 9, {{u"PlotCut"_s, u"1"_s}}, true, false, true},
        {"sheet feed without frames",
         9,
         {{u"PlotRoll"_s, u"0"_s}, {u"PlotCut"_s, u"1"_s}},
         false,
         true,
         false},
        {"frame by frame on sheet feed",
         9,
         {{u"PlotRoll"_s, u"0"_s}, {u"PlotRollByPage"_s, u"1"_s}},
         true,
         true,
         true},
        {"block protocol on a roll", 13, {}, true, false, true},
        {"block protocol on sheets", 13, {{u"PlotERotation"_s, u"1"_s}}, false, false, false},
        {"frame-by-frame option off", 16, {{u"PlotCut"_s, u"1"_s}}, false, true, false},
        {"frame-by-frame option on", 46, {{u"PlotRollByPage"_s, u"1"_s}}, true, true, true},
        {".STD output pages but shows no frames", 10, {}, true, false, false},
    };
    int32_t n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a section of its own, so keys stored for an earlier case can't be read by
        // a later one.
        ++n;
        for (const auto &[key, value] : c.keys)
            Set(n, key, value);
        Read(n, c.model);
        EXPECT_EQ(PlotPaged, c.paged);
        EXPECT_EQ(PlotAutoCutOption, c.autoCutOption);
        EXPECT_EQ(PlotShowFrames, c.showFrames);
        if (c.paged) {
            EXPECT_FALSE(PlotPrm.PlotCut) << "paged output never cuts";
        }
    }
    // The cut switch survives where the output is not paged.
    EXPECT_TRUE(RegIni->ReadBool(PlotterPropSectionName(6), u"PlotCut"_s, false));
}

TEST(PlotPageArithmetic, FramesPagesAndTotals)
{
    // Worked numbers: 1250 / 500 = 2.5 gives 3 frames, while 1000.4 / 500 = 2.0008 stays at 2.
    // With an overlap of 50, a 1000 sheet has 950 usable, so 2500 needs 3 sheets and 3000 in
    // total. Across, 900 - 20 = 880 and 2000 / 880 gives 3 pages. On a roll the overlap is not
    // subtracted: usable length stays 1200.
    struct Case {
        const char *name;
        bool paged, sheetMode, turned, eRotation;
        float listX, listY, glueX, glueY, step, picLength, picWidth;
        int32_t frames, along, across;
        float usableLength, totalLength, sheetY;
    } cases[] = {
        {"2.5 frames make 3", true, false, false, false, 1200, 900, 0, 0, 500, 1250, 800, 3, 1, 1, 1200, 1250,
         900},
        {"a fraction of 0.0008 is not a frame", true, false, false, false, 1200, 900, 0, 0, 500, 1000.4f, 800,
         2, 1, 1, 1200, 1000, 900},
        {"sheets with overlap", false, true, false, true, 1000, 900, 50, 0, 400, 2500, 800, 1, 3, 1, 950,
         3000, 900},
        {"pages across", false, true, false, true, 1000, 900, 0, 20, 400, 900, 2000, 1, 1, 3, 1000, 1000,
         900},
        {"a roll takes the picture's length", false, false, false, false, 1200, 900, 50, 0, 400, 5000, 800, 1,
         1, 1, 1200, 5000, 900},
        {"turned on a roll: the width is the picture's, to even", false, true, true, false, 1200, 900, 0, 0,
         400, 600, 812.5f, 1, 1, 1, 900, 900, 812},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PlotPaged = c.paged;
        PlotSheetMode = c.sheetMode;
        PlotTurned = c.turned;
        // The turning test ends with this flag on and globals outlive a test, so the loop sets it
        // itself; with axes kept, the turned case would not exchange length and width.
        PlotKeepAxes = false;
        PlotPrm.PlotERotation = c.eRotation;
        PlotPrm.PlotListX = c.listX;
        PlotPrm.PlotListY = c.listY;
        PlotPrm.PlotAddGlueX = c.glueX;
        PlotPrm.PlotAddGlueY = c.glueY;
        PlotPrm.PlotStep = int32_t(c.step);
        PlotPicLength = c.picLength;
        PlotPicWidth = c.picWidth;
        EXPECT_EQ(PlotFrameCount(), c.frames);
        EXPECT_EQ(PlotPagesAlong(), c.along);
        EXPECT_EQ(PlotPagesAcross(), c.across);
        EXPECT_FLOAT_EQ(PlotUsableLength(), c.usableLength);
        EXPECT_FLOAT_EQ(PlotTotalLength(), c.totalLength);
        EXPECT_FLOAT_EQ(PlotSheetY(), c.sheetY);
    }
}

// Turned, the X functions answer with the Y settings and the other way round: margin 7 instead of
// 2, overlap 40 instead of 30, sheet 900 by 1200. With PlotKeepAxes on, margins and overlaps go
// back to their own axes.
TEST(PlotPageArithmetic, TurningExchangesMarginsUnlessTheModelKeepsItsAxes)
{
    PlotPrm.PlotAddPicX = 2;
    PlotPrm.PlotAddPicY = 7;
    PlotPrm.PlotAddGlueX = 30;
    PlotPrm.PlotAddGlueY = 40;
    PlotPrm.PlotListX = 1200;
    PlotPrm.PlotListY = 900;
    PlotPrm.PlotERotation = true;
    PlotSheetMode = true;
    PlotTurned = true;
    EXPECT_FLOAT_EQ(PlotMarginX(), 7);
    EXPECT_FLOAT_EQ(PlotGlueX(), 40);
    EXPECT_FLOAT_EQ(PlotSheetX(), 900);
    EXPECT_FLOAT_EQ(PlotSheetY(), 1200);
    PlotKeepAxes = true;
    EXPECT_FLOAT_EQ(PlotMarginX(), 2);
    EXPECT_FLOAT_EQ(PlotGlueY(), 40);
    // The allowance at the end exists on a roll only.
    PlotPrm.PlotLastLine = 15;
    EXPECT_FLOAT_EQ(PlotEndAllowance(), 0);
    // PlotSheetMode stays true across both checks, so it is PlotERotation being off that makes
    // this a roll.
    PlotPrm.PlotERotation = false;
    EXPECT_FLOAT_EQ(PlotEndAllowance(), 30);
}

TEST(PlotClipRegion, SegmentsAgainstTheRectangle)
{
    pcliprg c;
    InitClip(c, 0, 0, 100, 50);
    // Expected ends are where the line meets the rectangle: from (-10, 10) to (10, 30) it rises 1
    // per unit and crosses x = 0 at y = 20. The segment from (-5, 45) to (5, 65) has its ends
    // outside different edges, so comparing ends is not enough; at x = 0 it is already at 55,
    // above the top of 50.
    struct Case {
        const char *name;
        plotsegment in;
        bool left;
        plotsegment out;
    } cases[] = {
        {"inside", {10, 10, 90, 40}, true, {10, 10, 90, 40}},
        {"across the left edge", {-10, 10, 10, 30}, true, {0, 20, 10, 30}},
        {"across the right edge", {90, 10, 110, 10}, true, {90, 10, 100, 10}},
        {"across the bottom edge", {20, -10, 40, 10}, true, {30, 0, 40, 10}},
        {"across the top edge", {20, 40, 20, 70}, true, {20, 40, 20, 50}},
        {"through both sides", {-50, 25, 150, 25}, true, {0, 25, 100, 25}},
        {"through two corners' edges", {-10, -10, 60, 60}, true, {0, 0, 50, 50}},
        {"both ends left", {-20, 10, -5, 40}, false, {}},
        {"both ends above", {10, 60, 90, 70}, false, {}},
        {"parallel beyond the top", {-10, 55, 110, 55}, false, {}},
        {"passing the corner outside", {-5, 45, 5, 65}, false, {}},
        {"lying on the edge", {0, 10, 0, 40}, true, {0, 10, 0, 40}},
    };
    for (const Case &t : cases) {
        SCOPED_TRACE(t.name);
        plotsegment out;
        ASSERT_EQ(ClipPlotSegment(c, t.in, out), t.left);
        // A rejected segment has no meaningful result, so its output is not compared.
        if (!t.left)
            continue;
        EXPECT_NEAR(out.x1, t.out.x1, 1e-4);
        EXPECT_NEAR(out.y1, t.out.y1, 1e-4);
        EXPECT_NEAR(out.x2, t.out.x2, 1e-4);
        EXPECT_NEAR(out.y2, t.out.y2, 1e-4);
    }
    EXPECT_TRUE(ClipHits(c, {100, 50, 120, 70})) << "touching counts";
    EXPECT_FALSE(ClipHits(c, {101, 50, 120, 70}));

    // With use off the region stops limiting anything, yet the segment still has to be copied to
    // the output, since callers draw from there.
    c.use = false;
    plotsegment out;
    EXPECT_TRUE(ClipPlotSegment(c, {-10, -10, -5, -5}, out));
    EXPECT_FLOAT_EQ(out.x1, -10);
    EXPECT_TRUE(ClipHits(c, {500, 500, 600, 600}));
}

TEST_F(PlotParamsTest, ClipWithoutARectangleIsAProgrammingError)
{
    ResetPlotClip();
    // The expected message box has to be announced before the call that raises it; CheckAllUsed
    // then confirms that it really appeared.
    Dialogs().ExpectBox(TMsgKind::Fatal, TMsgButton::Ok, u"ClipWindow isn't set !"_s);
    plotsegment out;
    EXPECT_FALSE(ClipPlotSegment(PlotClip, {1, 1, 2, 2}, out));
    Dialogs().CheckAllUsed();
}

TEST(PlotClipRegion, IntersectionsAndThePage)
{
    pcliprg c;
    // The first intersection on an unset region simply becomes the rectangle. The second takes the
    // larger of the lower bounds and the smaller of the upper ones, giving 10, 20, 80, 100.
    IntersectClip(c, 10, 10, 100, 100);
    EXPECT_TRUE(c.windowset);
    IntersectClip(c, 0, 20, 80, 200);
    EXPECT_FLOAT_EQ(c.x1, 10);
    EXPECT_FLOAT_EQ(c.y1, 20);
    EXPECT_FLOAT_EQ(c.x2, 80);
    EXPECT_FLOAT_EQ(c.y2, 100);

    // A paged roll clips to one frame, except for the .STD output, which has no frames.
    PlotIO.PlotType = 9;
    PlotSheetMode = false;
    PlotTurned = false;
    PlotPaged = true;
    PlotPrm.PlotStep = 500;
    PlotPrm.PlotListY = 900;
    PlotPicLength = 1250;
    // The argument becomes the lower Y bound. X ends at one step, 500, although the picture is
    // 1250 long; type 10 below gets the full 1250.
    SetPlotClipToPage(5);
    EXPECT_FLOAT_EQ(PlotClip.x2, 500);
    EXPECT_FLOAT_EQ(PlotClip.y1, 5);
    EXPECT_FLOAT_EQ(PlotClip.y2, 900);
    PlotIO.PlotType = 10;
    SetPlotClipToPage(0);
    EXPECT_FLOAT_EQ(PlotClip.x2, 1250);

    // The picture's box grows by the margins before it narrows the page.
    PlotPrm.PlotAddPicX = 2;
    PlotPrm.PlotAddPicY = 3;
    // The box starts at (100, 50) and measures 200 by 100, so it ends at (300, 150). Margins of 2
    // and 3 widen it to 98..302 and 47..153, which lies within the page and therefore decides all
    // four sides.
    IntersectClipWithPicture(100, 50, 0, 0, 200, 100);
    EXPECT_FLOAT_EQ(PlotClip.x1, 98);
    EXPECT_FLOAT_EQ(PlotClip.y1, 47);
    EXPECT_FLOAT_EQ(PlotClip.x2, 302);
    EXPECT_FLOAT_EQ(PlotClip.y2, 153);
}

// Plotter text sizes are held in hundredths, so 300 and 450 mean 3 and 4.5. A point's own width c
// decides for both dimensions: with c at 0 the height also comes from the plotter, though ct is
// still 6. PlotTXTPltSize overrides the point's own size.
TEST(PlotTexts, PointTextSize)
{
    PlotPrm.PlotTextW = 300;
    PlotPrm.PlotTextH = 450;
    PlotPrm.PlotAddLine = 1.5f;
    detpoint p;
    p.c = 4;
    p.ct = 6;
    textsize ts = PointTextSize(p);
    EXPECT_FLOAT_EQ(ts.x, 4);
    EXPECT_FLOAT_EQ(ts.y, 6);
    EXPECT_FLOAT_EQ(ts.a, 1.5f);
    p.c = 0;
    ts = PointTextSize(p);
    EXPECT_FLOAT_EQ(ts.x, 3);
    EXPECT_FLOAT_EQ(ts.y, 4.5f);
    p.c = 4;
    PlotPrm.PlotTXTPltSize = true;
    EXPECT_FLOAT_EQ(PointTextSize(p).x, 3);
}

TEST_F(PlotParamsTest, PlotWriteLineBreaksLinesExceptForTheStreamModels)
{
    const QString path = Home() + u"out.plt"_s;
    PlotWriteLine(u"IN;"_s); // no output open: nothing, and no file appears
    EXPECT_FALSE(QFile::exists(path));
    struct Case {
        int32_t model;
        QByteArray expected;
    } cases[] = {{3, "IN;\r\nSP1;\r\n"}, {56, "IN;SP1;"}, {60, "IN;SP1;"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.model);
        PlotIO.PlotType = uint8_t(c.model);
        ASSERT_TRUE(OpenPlotOutput(path));
        PlotWriteLine(u"IN;"_s);
        // An empty line writes nothing, not even a line break, as the expected bytes show.
        PlotWriteLine(QString());
        PlotWriteLine(u"SP1;"_s);
        EXPECT_TRUE(ClosePlotOutput());
        // The same path is reused for each model, so an exact match also proves that opening
        // replaces the earlier content.
        EXPECT_EQ(ReadBytes(path), c.expected);
    }
    PlotWriteLine(u"PU;"_s);
    EXPECT_EQ(ReadBytes(path), "IN;SP1;") << "a closed output takes nothing";
}

TEST_F(PlotParamsTest, WindowsPrinterPageComesFromThePrinter)
{
    // A recorded printer page of 2100 x 2970 dots at 254 dpi: 210 x 297 mm.
    Printer().SetRecordedOutput(254, QSize(2100, 2970));
    Set(1, u"PlotList"_s, u"1000,500,0"_s);
    // For model 1 the stored 1000 by 500 gives way to the printer's page: 2100 dots / 254 dpi *
    // 25.4 = 210 mm. The page is turned by default, hence 297 by 210, until PlotWR90 is 0.
    Read(1, 1);
    EXPECT_FLOAT_EQ(PlotPrm.PlotListX, 297);
    EXPECT_FLOAT_EQ(PlotPrm.PlotListY, 210);
    Set(1, u"PlotWR90"_s, u"0"_s);
    Read(1, 1);
    EXPECT_FLOAT_EQ(PlotPrm.PlotListX, 210);
    EXPECT_FLOAT_EQ(PlotPrm.PlotListY, 297);
    // The modified variant takes the page unturned unless told otherwise.
    Set(2, u"PlotModified"_s, u"1"_s);
    Read(2, 1);
    EXPECT_FLOAT_EQ(PlotPrm.PlotListX, 210);
    EXPECT_TRUE(PlotSheetMode);
}

TEST_F(PlotParamsTest, StartUpSetsTheTextAndFolderStartValues)
{
    // The program folder and the language must be set before the message files are opened, and
    // those opened before InitPlotServices, which fills in the fold-line text.
    ProgDir = SourcePath(u"lang/"_s);
    RegIni->WriteInteger(u"common"_s, u"language"_s, 1);
    OpenMsgFiles();
    RegIni->WriteInteger(u"quorin mark"_s, u"tracetype"_s, 5);
    InitPlotServices();
    EXPECT_EQ(PlotPrm.PlotDetSymLine, u"Fold line"_s);
    EXPECT_EQ(PlotPrm.Plot2DFontDir, Work());
    // The stored 5 arrives as 4, so the setting is not taken over exactly as written.
    EXPECT_EQ(TraceSet.tracetype, 4);
    EXPECT_FALSE(PlotClip.windowset);
    // A plotter whose section lacks the symmetry-line text takes the start value.
    Read(1, 3);
    EXPECT_EQ(PlotPrm.PlotDetSymLine, u"Fold line"_s);
    CloseMsgFiles();
}
