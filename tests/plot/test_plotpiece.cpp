#include "plotcall_fixture.h"

#include "piece_fixture.h"

#include "d_detmarks.h"
#include "mk_cutorder.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace
{

// The T notch at (50, 0): slit in, cross bar, slit back; the current point comes back to where it was.
QStringList Notch(const QString &back)
{
    return {u"M 50,0"_s, u"T 1"_s,    u"L 50,5"_s, u"M 52,5"_s, u"T 1"_s,
            u"L 48,5"_s, u"M 50,5"_s, u"T 1"_s,    u"L 50,0"_s, back};
}

} // namespace

TEST_F(PlotCallTest, EveryModeRunsItsPassesInOrder)
{
    // The square piece: drill (20, 20) as a cut point, the cut line (30, 50)-(70, 50), the notch at (50, 0).
    const QStringList drillOutline{u"M 20,22"_s, u"L 22,20"_s, u"L 20,18"_s, u"L 18,20"_s, u"L 20,22"_s};
    const QStringList cutContour{u"M 0,0"_s,   u"P 8"_s,     u"L 50,0"_s,    u"P 8"_s,       u"L 100,0"_s,
                                 u"M 100,0"_s, u"P 8"_s,     u"L 100,100"_s, u"M 100,100"_s, u"P 8"_s,
                                 u"L 0,100"_s, u"M 0,100"_s, u"P 8"_s,       u"L 0,0"_s};
    struct Case {
        const char *name;
        int32_t model, mode;
        bool cutting, punch;
        QStringList expected;
    } cases[] = {
        {"draw: cut lines and the drill wait for the knife, the notch is drawn, no contour", 3, 1, false,
         false,
         QStringList{u"B"_s, u"d"_s, u"d"_s, u"M 0,0"_s} + Notch(u"M 0,0"_s) +
             QStringList{u"M 100,0"_s, u"M 100,100"_s, u"M 0,100"_s}},
        {"cut: drill outline and cut line with the inner knife, notch in full without a punch, contour", 3, 2,
         true, true,
         QStringList{u"c"_s, u"P 8"_s, u"T 1"_s} + drillOutline +
             QStringList{u"T 1"_s, u"c"_s, u"P 8"_s, u"T 1"_s, u"M 30,50"_s, u"L 70,50"_s, u"T 1"_s,
                         u"M 0,0"_s} +
             Notch(u"M 0,0"_s) + cutContour.mid(1)},
        {"draw everything", 3, 3, false, false,
         QStringList{u"B"_s, u"T 1"_s} + drillOutline +
             QStringList{u"T 1"_s, u"T 1"_s, u"M 30,50"_s, u"L 70,50"_s, u"T 1"_s, u"M 0,0"_s} +
             Notch(u"M 0,0"_s) +
             QStringList{u"L 50,0"_s, u"L 100,0"_s, u"M 100,0"_s, u"L 100,100"_s, u"M 100,100"_s,
                         u"L 0,100"_s, u"M 0,100"_s, u"L 0,0"_s}},
        {"cut with drill and punch tools: the punch makes the slit only", 53, 2, true, true,
         QStringList{u"P 4"_s,     u"D 1 20,20"_s, u"c"_s,         u"P 8"_s,       u"T 1"_s,    u"M 30,50"_s,
                     u"L 70,50"_s, u"T 1"_s,       u"M 0,0"_s,     u"P 7"_s,       u"M 50,0"_s, u"L 50,5"_s,
                     u"P 8"_s,     u"M 0,0"_s,     u"P 3"_s,       u"L 50,0"_s,    u"P 3"_s,    u"L 100,0"_s,
                     u"M 100,0"_s, u"P 3"_s,       u"L 100,100"_s, u"M 100,100"_s, u"P 3"_s,    u"L 0,100"_s,
                     u"M 0,100"_s, u"P 3"_s,       u"L 0,0"_s}},
        {"cutter passes: drills, notches, inner cuts, contour notches, contour cuts", 56, 4, true, true,
         QStringList{u"B"_s, u"I 20,20"_s, u"c"_s, u"c"_s, u"T 1"_s, u"M 30,50"_s, u"L 70,50"_s, u"T 1"_s,
                     u"M 0,0"_s} +
             Notch(u"M 0,0"_s) + QStringList{u"M 100,0"_s, u"M 100,100"_s, u"M 0,100"_s} + cutContour},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto d = SquarePiece();
        UseModel(c.model);
        PlotCutting = c.cutting;
        PlotPiece(*d, c.mode, false, 0, c.punch);
        EXPECT_EQ(Take(), c.expected);
    }
}

TEST_F(PlotCallTest, DrillsByPlotType)
{
    struct Case {
        const char *name;
        int32_t model, pass;
        float hole;
        int32_t drillPen;
        QStringList expected;
    } cases[] = {
        {"laser, small hole: a dot in the cut pass", 49, 2, 0.5f, 0, {u"D 0 20,20"_s}},
        {"laser, large hole: the outline cut with the inner knife",
         49,
         2,
         2.0f,
         0,
         {u"c"_s, u"P 8"_s, u"T 1"_s, u"M 20,22"_s, u"L 22,20"_s, u"L 20,18"_s, u"L 18,20"_s, u"L 20,22"_s,
          u"T 1"_s}},
        {"laser: while drawing the drill waits for the cut", 49, 1, 2.0f, 0, {u"B"_s, u"d"_s}},
        {"drill tool in the cut pass", 53, 2, 2.0f, 4, {u"P 4"_s, u"D 1 20,20"_s}},
        {"no drill while drawing", 53, 3, 2.0f, 4, {u"B"_s}},
        {"cutter with a drill", 54, 4, 2.0f, 5, {u"B"_s, u"P 5"_s, u"D 1 20,20"_s}},
        {"cutter without a drill cuts the outline",
         60,
         4,
         2.0f,
         0,
         {u"B"_s, u"c"_s, u"P 8"_s, u"T 1"_s, u"M 20,22"_s, u"L 22,20"_s, u"L 20,18"_s, u"L 18,20"_s,
          u"L 20,22"_s, u"T 1"_s}},
        {"ISO drill", 56, 4, 2.0f, 0, {u"B"_s, u"I 20,20"_s}},
        {"DXF drill point", 59, 2, 2.0f, 6, {u"P 6"_s, u"D 1 20,20"_s}},
        {"no hole size: the point stays a point",
         3,
         3,
         0,
         0,
         {u"B"_s, u"T 1"_s, u"M 20,20"_s, u"M 20,20"_s, u"L 20,20"_s, u"M 20,20"_s, u"L 20,20"_s,
          u"M 20,20"_s, u"T 1"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto d = SquarePiece();
        d->allpoint = 7; // the drill only
        d->inrpoint = 1;
        UseModel(c.model);
        PlotDrawOptions.ShowContour = false;
        PlotPrm.PlotHole = c.hole;
        PlotPrm.PlotPenDrill = c.drillPen;
        PlotPrm.PlotInnerPenCut = 8;
        PlotCutting = c.pass == 2 || c.pass == 4;
        PlotPiece(*d, c.pass, false, 4, false);
        EXPECT_EQ(Take(), c.expected);
    }
}

TEST_F(PlotCallTest, InnerPointWithoutADrillIsACross)
{
    // (20, 20) is no cut point: a plain inner point, crossed by two 2 mm strokes.
    auto d = SquarePiece();
    d->allpoint = 7;
    d->inrpoint = 1;
    ClearBitW(d->p[7].t, ptCut);
    UseModel(3);
    PlotDrawOptions.ShowContour = false;
    PlotPrm.PlotHole = 2.0f;
    PlotPiece(*d, 3, false, 0, false);
    EXPECT_EQ(Take(), (QStringList{u"B"_s, u"T 1"_s, u"M 20,20"_s, u"M 20,19"_s, u"L 20,21"_s, u"M 19,20"_s,
                                   u"L 21,20"_s, u"M 20,20"_s, u"T 1"_s}));
}

TEST_F(PlotCallTest, NotchRules)
{
    auto d = SquarePiece();
    d->allpoint = 6; // contour only
    d->inrpoint = 0;
    SetBitW(d->p[3].t, ptNotch); // a right-angled corner
    UseModel(3);
    const auto notchesAt = [this](const DetRec &piece) {
        calls.clear();
        PlotPiece(piece, 3, false, 0, false);
        QStringList starts;
        for (qsizetype k = 1; k < calls.size(); ++k)
            if (calls[k] == u"T 1"_s && calls[k - 1].startsWith(u"M "_s) && k + 1 < calls.size() &&
                calls[k + 1].startsWith(u"L "_s) && !starts.contains(calls[k - 1]))
                starts << calls[k - 1];
        return starts;
    };
    // Straight run always; the corner only while its angle reaches the limit (radians).
    PlotPrm.PlotNotchMinA = 2.0f;
    EXPECT_EQ(notchesAt(*d), (QStringList{u"M 50,0"_s, u"M 52,5"_s, u"M 50,5"_s}));
    PlotPrm.PlotNotchMinA = 1.0f;
    EXPECT_TRUE(notchesAt(*d).contains(u"M 100,0"_s));
    // No depth and none of the piece's own: no notch at all.
    PlotPrm.PlotNotch[1] = 0;
    EXPECT_TRUE(notchesAt(*d).isEmpty());
}

TEST_F(PlotCallTest, IsoPunchOfAOneSegmentNotchRunsBackwards)
{
    auto d = SquarePiece();
    d->allpoint = 6;
    d->inrpoint = 0;
    UseModel(56);
    PlotPrm.PlotTNch = false; // a plain slit: one segment from its end back to the edge
    PlotPrm.PlotPenPunch = 0;
    PlotCutting = true;
    const QString code = ISODrawCode;
    PlotPiece(*d, 4, false, 5, true);
    EXPECT_EQ(Take(), (QStringList{u"B"_s, u"M 0,0"_s, u"M 50,0"_s, u"L 50,5"_s, u"M 0,0"_s, u"M 100,0"_s,
                                   u"M 100,100"_s, u"M 0,100"_s}));
    EXPECT_EQ(ISODrawCode, code);
}

TEST_F(PlotCallTest, CutSegmentsDirectionAndBackCut)
{
    auto d = SquarePiece();
    d->allpoint = 6;
    d->inrpoint = 0;
    struct Case {
        const char *name;
        int32_t model;
        int32_t back;
        QStringList firstSection;
    } cases[] = {
        {"a cut running right is made from its end on type 46",
         46,
         0,
         {u"M 0,0"_s, u"P 8"_s, u"M 50,0"_s, u"L 0,0"_s, u"M 50,0"_s, u"P 8"_s, u"M 100,0"_s, u"L 50,0"_s,
          u"M 100,0"_s}},
        {"other types cut forwards", 3, 0, {u"M 0,0"_s, u"P 8"_s, u"L 50,0"_s, u"P 8"_s, u"L 100,0"_s}},
        {"back cut of 3 mm before the first segment at a right angle",
         3,
         300,
         {u"M 0,0"_s, u"P 8"_s, u"M 3,0"_s, u"L 0,0"_s, u"L 50,0"_s, u"P 8"_s, u"L 100,0"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        UseModel(c.model);
        PlotDrawOptions.ShowNotches = false;
        PlotPrm.PlotPenCut = 8;
        PlotPrm.PlotCutBack = c.back;
        PlotCutting = true;
        PlotPiece(*d, 2, false, 0, false);
        EXPECT_EQ(Take().mid(0, c.firstSection.size()), c.firstSection);
    }
    // A test angle of 80 degrees leaves the right-angled corner without its back cut.
    PlotPrm.PlotCutTestAngle = 8000;
    PlotPiece(*d, 2, false, 0, false);
    EXPECT_EQ(Take().mid(0, 3), (QStringList{u"M 0,0"_s, u"P 8"_s, u"L 50,0"_s}));
}

TEST_F(PlotCallTest, SharedCutSpanIsSkippedButItsNotchMade)
{
    // The bottom edge (points 1..3) is cut by the neighbour.
    auto d = SquarePiece();
    d->allpoint = 6;
    d->inrpoint = 0;
    SetBitW(d->p[1].t, ptSharedCutFirst);
    SetBitW(d->p[3].t, ptSharedCutLast);
    ASSERT_TRUE(IsSharedCutSpan(*d, 1, 3));
    UseModel(53);
    PlotCutting = true;
    PlotPiece(*d, 2, false, 0, true);
    const QStringList got = Take();
    EXPECT_EQ(got.mid(0, 6),
              (QStringList{u"P 7"_s, u"M 50,0"_s, u"L 50,5"_s, u"P 0"_s, u"M 0,0"_s, u"P 3"_s}));
    EXPECT_FALSE(got.contains(u"L 50,0"_s));
    EXPECT_FALSE(got.contains(u"L 100,0"_s));
    EXPECT_TRUE(got.contains(u"L 100,100"_s));
}

TEST_F(PlotCallTest, InscriptionFoldLabelGrainLineAndMarks)
{
    // The piece's own inscription anchor at (10, 90) with 30 mm of room: 10 characters of 3 mm a line.
    auto d = SquarePiece();
    const int32_t k = d->allpoint + 1;
    MakeDetPoint(d->p[k], 10, 90);
    d->p[k].t = uint16_t((1u << ptSectionEnd) | (1u << ptLineEnd) | (1u << ptMark));
    d->p[k].at = atInscription;
    d->p[k].npid = 30;
    d->allpoint = uint16_t(k);
    d->inrpoint = uint16_t(k - d->npoint);
    UseModel(3);
    PlotDrawOptions.ShowContour = false;
    PlotDrawOptions.ShowInner = false;
    PlotDrawOptions.ShowMarks = true;
    PlotDrawOptions.ShowInscription = true;
    PlotDrawOptions.InscriptionLines[1] = u"Front part of a coat"_s;
    PlotDrawOptions.InscriptionLines[2] = u"44"_s;
    PlotDrawOptions.GrainLineType = 1;
    PlotPrm.PlotTextW = 300;
    PlotPrm.PlotTextH = 400;
    PlotPrm.PlotAddLine = 1;
    PlotPrm.PlotDetSymLine = u"FOLD"_s;
    InitVarValue(PlotPieceValues);
    PlotPiece(*d, 3, true, 0, false);
    const QStringList got = Take();
    // Lines wrapped at the last blank within 10 characters, each 5 mm (height and gap) below the one before.
    EXPECT_EQ(got.mid(0, 5), (QStringList{u"B"_s, u"X Front  10,90"_s, u"X part of a  10,85"_s,
                                          u"X coat 10,80"_s, u"X 44 10,75"_s}));
    // The fold label along the closing edge x = 0, running down, centred and 5 mm inside.
    EXPECT_EQ(got[5], u"X FOLD 5,56"_s);
    // The grain line with its arrow head, then the text mark and the cross mark of both strokes.
    EXPECT_EQ(got.mid(6, 3), (QStringList{u"M 20,50"_s, u"T 1"_s, u"L 80,50"_s}));
    EXPECT_TRUE(got.contains(u"X N1 50,80"_s));
    const qsizetype cross = got.indexOf(u"M 77,20"_s);
    ASSERT_GT(cross, 0);
    EXPECT_EQ(got.mid(cross - 1, 6),
              (QStringList{u"T 2"_s, u"M 77,20"_s, u"L 83,20"_s, u"M 80,17"_s, u"L 80,23"_s, u"T 1"_s}));

    // Held inside the picture: no wrapping, the block kept below the picture's width.
    SetBitW(d->inf.wrd0, 10);
    PlotPicWidth = 60;
    PlotPiece(*d, 3, true, 0, false);
    EXPECT_EQ(Take().mid(1, 2), (QStringList{u"X Front part of a coat 10,56"_s, u"X 44 10,51"_s}));
}

namespace
{

// The colours a page output is given, in order.
class ColourDevice final : public TPlotDevice
{
public:
    QList<int32_t> colours;
    void SetPrinterColour(int32_t c) override { colours << c; }
};

} // namespace

TEST_F(PlotCallTest, PageOutputColoursByPieceAndLineKind)
{
    // The cut line (30, 50)-(70, 50) is of line kind 2; the piece is red.
    auto d = SquarePiece();
    d->allpoint = 9;
    d->inrpoint = 3;
    d->p[8].clt = 2;
    d->inf.clr = 0x0000FF;
    UseModel(1);
    PlotDrawOptions.ShowNotches = false;
    PlotPrm.PlotWinDrawColor = 0x111111;
    PlotPrm.PlotWinCutColor = 0x222222;
    PlotTextFont.Color = 0x333333;
    InitDetColors(PlotColors);
    ColourDevice device;
    SetPlotDevice(&device);
    PlotPiece(*d, 3, false, 0, false);
    // Texts and marks in the font's colour; the drill (no line kind) and the cut line by their kinds; the
    // contour in the piece's colour.
    EXPECT_EQ(device.colours, (QList<int32_t>{0x333333, PlotColors.InnerPlotColor(0x0000FF, 0),
                                              PlotColors.InnerPlotColor(0x0000FF, 2), 0x0000FF}));
    // Without the model's line colours the plain drawing colour.
    device.colours.clear();
    PlotPrm.PlotUseTEMPModColor = false;
    PlotPiece(*d, 3, false, 0, false);
    EXPECT_EQ(device.colours, (QList<int32_t>{0x333333, 0x111111, 0x111111, 0x0000FF}));
    // Cutting: every line in the plain cutting colour.
    device.colours.clear();
    PlotPrm.PlotUseTEMPModColor = true;
    PlotCutting = true;
    PlotPiece(*d, 2, false, 0, false);
    EXPECT_EQ(device.colours, (QList<int32_t>{0x222222, 0x222222, 0x222222}));
    SetPlotDevice(nullptr);
}

TEST_F(PlotCallTest, SeamLinesOnlyWhileDrawingPiecesMarkersAndGrades)
{
    // The seam line runs 10 mm inside the square's edge.
    auto d = SquarePiece();
    d->allpoint = 6;
    d->inrpoint = 0;
    const float seam[][2] = {{10, 10}, {50, 10}, {90, 10}, {90, 90}, {10, 90}, {10, 10}};
    for (int32_t k = 1; k <= 6; ++k) {
        d->w[size_t(k)] = d->p[size_t(k)];
        d->w[size_t(k)].x = seam[k - 1][0];
        d->w[size_t(k)].y = seam[k - 1][1];
    }
    d->sewpoint = 6;
    UseModel(3);
    PlotDrawOptions.ShowContour = false;
    PlotDrawOptions.ShowNotches = false;
    PlotDrawOptions.ShowSeams = true;
    PlotPrm.PlotSewDashed = true;
    PlotPiece(*d, 3, false, 0, false);
    EXPECT_EQ(Take(),
              (QStringList{u"B"_s, u"T 2"_s, u"M 10,10"_s, u"L 50,10"_s, u"L 90,10"_s, u"M 90,10"_s,
                           u"L 90,90"_s, u"M 90,90"_s, u"L 10,90"_s, u"M 10,90"_s, u"L 10,10"_s, u"T 1"_s}));
    PlotPicKind = PltSegment;
    PlotPiece(*d, 3, false, 0, false);
    EXPECT_EQ(Take(), QStringList{u"B"_s});
    PlotPicKind = PltGrade;
    PlotCutting = true;
    PlotPiece(*d, 1, false, 0, false);
    EXPECT_EQ(Take(), QStringList{u"B"_s});
}
