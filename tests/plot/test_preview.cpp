// The plot preview: media and joints, pages, the marker frame with titles, ruler, check stubs, sections and
// defect lines, page numbers, stored HP-GL and sections files, the read error shown once, pieces with their
// notches, holes and marks, marker pieces and grade nests, and the offscreen pictures of a marker and a
// grades job.
#include "plot_fixture.h"

#include "../pattern/det_fixture.h"
#include "../views/view_fixture.h"

#include "d_datatext.h"
#include "d_dettrans.h"
#include "d_secstore.h"
#include "mk_file.h"
#include "mk_layout.h"
#include "p_safesave.h"
#include "pl_dialect.h"
#include "pl_entry.h"
#include "pl_plotters.h"
#include "pl_preview.h"
#include "pl_queue.h"

#include <QCoreApplication>
#include <QImage>

#include <cmath>

using namespace Qt::StringLiterals;

namespace
{

// A line in millimetres as the window drew it.
struct MMLine {
    // The ends are converted back from whole pixels, so they are off by up to about a pixel and
    // are compared with the fixture's tol.
    float x1, y1, x2, y2;
    TCanvasPen pen;
    float Length() const { return std::hypot(x2 - x1, y2 - y1); }
    // Two ends on the same pixel column convert to the same X, so 0.01 mm only has to absorb float
    // noise; a line one pixel aslant is not taken as vertical at the scales used here.
    bool Vertical() const { return std::fabs(x2 - x1) < 0.01f; }
    bool Horizontal() const { return std::fabs(y2 - y1) < 0.01f; }
};

// All three colour bytes are 128, so the value reads the same whichever end holds red.
constexpr int32_t Grey = 128 | 128 << 8 | 128 << 16;

// A TPlotWindow draws into a box of 800 x 500 pixels, and its canvas can record each call instead
// of leaving the test to look at pixels. A test sets the global plot parameters, calls View to fix
// the scale, calls Record, draws, and then reads the recording through Lines, Ops or XRange, which
// turn pixels back into millimetres.
class PreviewTest : public PlotTextsTest
{
protected:
    void SetUp() override
    {
        PlotTextsTest::SetUp();
        PlotPrm = TPlotParams();
        PlotIO = IOPlotParam();
        PlotIO.PlotType = 1; // a page plotter: lines take their screen colours
        PlotSheetMode = true;
        PlotTurned = false;
        PlotPaged = false;
        PlotShowFrames = false;
        // The default picture of 400 x 300 fits on one sheet of 500 x 400; tests of joints and
        // pages set their own size.
        PlotPicLength = 400;
        PlotPicWidth = 300;
        PlotPrm.PlotListX = 500;
        PlotPrm.PlotListY = 400;
        // Texts in the screen font come out as recorded text calls with their angle.
        PlotPrm.PlotTextOwnFont = true;
        form = std::make_unique<ViewForm>();
        form->area->setGeometry(0, 0, 820, 520);
        form->box->resize(800, 500);
        QApplication::processEvents();
        // The layout has been processed by now, so the window starts with the final size of the
        // box.
        w = std::make_unique<TPlotWindow>(form->area, form->box);
        View(-20, -20, 520, 420);
    }
    void TearDown() override
    {
        // The canvas holds a bare pointer to ops, so it is taken off before anything is destroyed.
        // The plot window then goes before the form whose area and box it was given.
        w->Canvas().Recording = nullptr;
        w.reset();
        form.reset();
        PlotDrawOptions = TPlotDrawOptions{};
        SmoothCurves = true;
        PlotPicKind = 0;
        PlotCutSizeIndex = 1;
        // The plot parameters, draw options and picture size are globals, so they are put back to
        // their defaults here, or one test's settings would shape the next one's drawing.
        PlotPrm = TPlotParams();
        PlotIO = IOPlotParam();
        PlotSheetMode = false;
        PlotPaged = false;
        PlotShowFrames = false;
        PlotPicLength = PlotPicWidth = 0;
        FreeSecStore();
        PlotTextsTest::TearDown();
    }

    // Plotter 1 becomes the plotter set up here, loaded as every paint of a marker or grades picture loads
    // it.
    void UsePlotter(uint8_t model, uint8_t kind)
    {
        PlotIO.PlotType = model;
        PlotIO.PlotIndex = model;
        // The settings are stored before loading because a later paint reads plotter 1 again.
        // Values that were changed only in memory would be overwritten then, so a test sets
        // PlotPrm before it calls UsePlotter.
        WritePlotterParams(1, PlotIO);
        WritePlotParams(*RegIni, PlotterPropSectionName(1));
        LoadPlotterForJob(1, kind);
    }
    void View(float xi, float yi, float xa, float ya)
    {
        w->CalcScale0(xi, yi, xa, ya, 0);
        // The tolerance is one and a half pixels in millimetres. Changing the scale by any way
        // other than View would leave tol at the old scale.
        tol = 1.5f * w->Zoom->RevScale;
    }
    std::vector<TCanvasOp> &Record()
    {
        // Clearing first means that the checks see the next drawing alone. Recording stays on
        // afterwards, so later drawing is added to the same vector, and pointers handed out by Ops
        // earlier are no longer valid.
        ops.clear();
        w->Canvas().Recording = &ops;
        return ops;
    }
    std::vector<MMLine> Lines() const
    {
        // Only single line calls are returned; contours and outlines are recorded as polylines and
        // do not show up here.
        std::vector<MMLine> out;
        for (const TCanvasOp &o : ops)
            if (o.kind == TCanvasOp::Line)
                out.push_back({w->RealX(o.Points[0].x()), w->RealY(o.Points[0].y()),
                               w->RealX(o.Points[1].x()), w->RealY(o.Points[1].y()), o.Pen});
        return out;
    }
    std::vector<const TCanvasOp *> Ops(TCanvasOp::Kind kind) const
    {
        // The pointers lead into ops, so they hold until something more is recorded or Record is
        // called again.
        std::vector<const TCanvasOp *> out;
        for (const TCanvasOp &o : ops)
            if (o.kind == kind)
                out.push_back(&o);
        return out;
    }
    // The smallest and largest X of the polylines drawn in this colour (any colour: clNone), in mm.
    std::pair<float, float> XRange(int32_t color = clNone) const
    {
        // If no polyline has the colour, the range comes back inverted, 1e9 to -1e9, which fails
        // any comparison with a real extent.
        float lo = 1e9f, hi = -1e9f;
        for (const TCanvasOp *o : Ops(TCanvasOp::Polyline))
            if (color == clNone || o->Pen.Color == color)
                for (const QPoint &p : o->Points) {
                    lo = std::min(lo, w->RealX(p.x()));
                    hi = std::max(hi, w->RealX(p.x()));
                }
        return {lo, hi};
    }
    bool Near(float a, float b) const { return std::fabs(a - b) <= tol; }

    std::unique_ptr<ViewForm> form;
    // Declared after form and so destroyed before it, the same order that TearDown uses.
    std::unique_ptr<TPlotWindow> w;
    std::vector<TCanvasOp> ops;
    float tol = 1;
};

// A marker of the given length and width with no pieces, laid out (mode 1) so that it has a title.
std::unique_ptr<fullmark> FrameMarker(float length, float width)
{
    auto fm = std::make_unique<fullmark>();
    // The marker is cleared first, and then length, width and layout mode are set on the empty
    // frame. The caller owns the result and adds sections, defects or checks as it needs.
    ClearMarker(*fm, true);
    fm->frame.a.d = length;
    fm->frame.a.h = width;
    fm->frame.a.ia = 1;
    return fm;
}

// A grades job file of one nest in the given number of sizes: rectangles growing by 1 mm a size, each size
// numbered as it comes.
QString WriteGradesJob(const QString &path, int32_t sizes, plotgrade &pg)
{
    // pg comes back as the description that DrawGrades needs for this file, so a call also wipes
    // what an earlier drawing stored in it. The entries of ds are counted from 1.
    pg = plotgrade();
    pg.model = u"M1"_s;
    pg.dl = 300;
    pg.hl = 200;
    pg.ndt = 1;
    pg.sz = sizes;
    pg.bsize = 1;
    for (int32_t j = 1; j <= sizes; ++j) {
        pg.ds[size_t(j)].sizen = j;
        pg.ds[size_t(j)].sizename = u"S%1"_s.arg(j);
    }
    TGradeFile f;
    // The header goes in before the pieces. Everything is gathered in memory and reaches the disk
    // with SafeSave at the end.
    WriteGradeFileHeader(path, f, pg);
    for (int32_t j = 1; j <= sizes; ++j) {
        // The arguments are half sizes: size 3 is 106 mm long and 66 mm wide. Moved to (150, 100),
        // all sizes share one centre, so a larger size encloses the smaller ones.
        auto d = RectDet(50.0f + float(j), 30.0f + float(j));
        MoveDet(*d, 150, 100);
        d->size = j;
        // This colour matters to jobs of one size, which are drawn in the piece's own colour
        // instead of the grade colours.
        d->inf.clr = 0x00AA00;
        WriteGradePieceLine(f, *d, 1, j, 0);
    }
    EXPECT_TRUE(SafeSave(f.path, f.w->bytes));
    return path;
}

} // namespace

TEST_F(PreviewTest, MediaShowJointsOnlyBetweenSheets)
{
    struct Case {
        const char *name;
        bool sheets;
        float picLength, picWidth;
        int32_t xn, yn;
        int32_t vertical, horizontal; // dashed joints
    };
    // Sheets of 500 x 400 with 10 mm overlap along and 5 across.
    const Case cases[] = {
        {"one sheet: the outline alone", true, 400, 300, 1, 1, 0, 0},
        {"middle sheet of three along", true, 1200, 300, 2, 1, 2, 0},
        {"first sheet of three along", true, 1200, 300, 1, 1, 1, 0},
        {"roll with two sheets across", false, 1200, 700, 1, 1, 0, 1},
        {"roll, second sheet across", false, 1200, 700, 1, 2, 0, 1},
    };
    PlotPrm.PlotAddGlueX = 10;
    PlotPrm.PlotAddGlueY = 5;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PlotSheetMode = c.sheets;
        PlotPicLength = c.picLength;
        PlotPicWidth = c.picWidth;
        // The total size depends on the sheet mode and the picture size just set, so the view is
        // fitted again for each case.
        View(-20, -20, PlotTotalLength() + 20, PlotTotalWidth() + 20);
        w->DrawXN = c.xn;
        w->DrawYN = c.yn;
        // The sheet number and the shift belong together: sheet 1 has no shift, and a later one is
        // moved by whole sheet steps.
        w->lxshift = float(c.xn - 1) * PlotSheetX();
        w->lyshift = float(c.yn - 1) * PlotSheetY();
        Record();
        w->DrawMedia();
        const auto outlines = Ops(TCanvasOp::Polyline);
        ASSERT_EQ(outlines.size(), 1u);
        EXPECT_EQ(outlines[0]->Pen.Color, Grey);
        // Four corners and the first one again, which closes the outline.
        EXPECT_EQ(outlines[0]->Points.size(), 5u);
        int32_t vertical = 0, horizontal = 0;
        for (const MMLine &l : Lines()) {
            EXPECT_EQ(l.pen.Style, TPenStyle::psDash);
            if (l.Vertical()) {
                ++vertical;
                EXPECT_NEAR(l.Length(), PlotTotalWidth(), tol);
            } else {
                ++horizontal;
                EXPECT_NEAR(l.Length(), PlotTotalLength(), tol);
            }
        }
        EXPECT_EQ(vertical, c.vertical);
        EXPECT_EQ(horizontal, c.horizontal);
        if (c.vertical == 2) {
            // At the sheet's start and where the next sheet's overlap begins.
            std::vector<float> xs;
            for (const MMLine &l : Lines())
                xs.push_back(l.x1);
            std::sort(xs.begin(), xs.end());
            // The joints are 490 mm apart, the sheet length of 500 less the overlap of 10. They
            // are sorted above so that the order of drawing does not matter.
            EXPECT_NEAR(xs[0], 500, tol);
            EXPECT_NEAR(xs[1], 990, tol);
        }
        EXPECT_EQ(w->Canvas().Pen.Style, TPenStyle::psSolid) << "the pen is restored";
    }
}

TEST_F(PreviewTest, PageBoundariesAndUpsideDownPageNumbersOnlyOnPagedRolls)
{
    auto fm = FrameMarker(1000, 300);
    // With the frame and the title off, the texts recorded below can be nothing but page numbers.
    PlotPrm.PlotLOFrame = false;
    PlotPrm.PlotTitle = false;
    PlotPrm.PlotMarkPage = true;
    // Steps of 400 over 1000 mm make three pages. The numbers stand in the middle of full steps,
    // at 200, 600 and 1000, although the last page is only half filled by the marker.
    PlotPrm.PlotStep = 400;
    PlotPrm.PlotAddPicY = 20;
    PlotPaged = true;
    PlotShowFrames = true;
    PlotPicLength = 1000;
    w->clip.use = false;
    View(-20, -20, 1220, 420);
    struct Case {
        const char *name;
        bool sheets, turned;
        int32_t numbers, boundaries;
    };
    // Numbers depend on the sheet mode and not on turning, while boundaries vanish on a turned
    // roll. Sheet output has no numbers and keeps one boundary.
    const Case cases[] = {{"paged roll", false, false, 3, 3},
                          {"sheet output", true, false, 0, 1},
                          {"turned roll", false, true, 3, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PlotSheetMode = c.sheets;
        PlotTurned = c.turned;
        Record();
        w->DrawFrame(*fm);
        const auto texts = Ops(TCanvasOp::TextOut);
        ASSERT_EQ(int32_t(texts.size()), c.numbers);
        for (size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(texts[i]->Text, QString::number(i + 1));
            // Angles are in tenths of a degree, so 1800 is text upside down.
            EXPECT_EQ(texts[i]->Angle, 1800);
            EXPECT_NEAR(w->RealX(texts[i]->Points[0].x()), 400 * (float(i) + 0.5f), tol);
            EXPECT_NEAR(w->RealY(texts[i]->Points[0].y()), 17, tol);
        }
        // The numbers and the boundaries come from two separate calls, so the recording is started
        // again between them.
        Record();
        w->DrawMarkKadr();
        const auto lines = Lines();
        ASSERT_EQ(int32_t(lines.size()), c.boundaries);
        for (const MMLine &l : lines) {
            EXPECT_EQ(l.pen.Style, TPenStyle::psDot);
            EXPECT_EQ(l.pen.Color, Grey);
        }
    }
}

TEST_F(PreviewTest, RulerTicksEveryStepWithLongerFifthsAndTenths)
{
    PlotPrm.PlotLOFrame = false;
    PlotPrm.PlotLORuler = true;
    w->clip.use = false;
    struct Case {
        const char *name;
        float length, step;
        int32_t ticks, fifths, tenths; // per edge
    };
    // At 100 mm, 999 mm has ticks from 100 to 900, one of them a fifth at 500. Step 0 gives 999
    // ticks: 199 are multiples of 5, of which 99 are tenths, leaving 100 fifths. A step of -5 also
    // falls back to 1 mm, and the tick at 30 shows that the end itself counts.
    const Case cases[] = {{"999 mm in steps of 100", 999, 100, 9, 1, 0},
                          {"step 0 means 1 mm", 999, 0, 999, 100, 99},
                          {"negative step", 30, -5, 30, 3, 3},
                          {"shorter than one step", 80, 100, 0, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto fm = FrameMarker(c.length, 300);
        PlotPrm.PlotLORulerStep = c.step;
        // The view follows the length of the case, which keeps the tolerance below the 6 mm
        // between a fifth of 14 mm and a tenth of 20 mm.
        View(-20, -20, c.length + 20, 320);
        Record();
        w->DrawFrame(*fm);
        int32_t ticks = 0, fifths = 0, tenths = 0;
        for (const MMLine &l : Lines()) {
            ASSERT_TRUE(l.Vertical());
            // A tick is centred on its edge, so the middle of a tick on the lower edge is at Y 0
            // and of one on the upper edge at 300.
            const float mid = (l.y1 + l.y2) / 2;
            if (std::fabs(mid) > tol)
                continue; // the upper edge mirrors the lower one
            ++ticks;
            fifths += Near(l.Length(), 14) ? 1 : 0;
            tenths += Near(l.Length(), 20) ? 1 : 0;
        }
        EXPECT_EQ(ticks, c.ticks);
        EXPECT_EQ(fifths, c.fifths);
        EXPECT_EQ(tenths, c.tenths);
        // Both edges carry the same number of ticks and nothing else is drawn as a line, since the
        // frame is off.
        EXPECT_EQ(int32_t(Lines().size()), 2 * c.ticks);
    }
}

TEST_F(PreviewTest, FrameDrawsSectionsDefectLinesAndSelvedges)
{
    auto fm = FrameMarker(600, 300);
    fm->frame.nsec = 2;
    fm->sec[1].len = 200;
    fm->sec[1].w = 0.0005f; // no gap: one line
    fm->sec[2].len = 200;
    fm->sec[2].w = 20;
    fm->frame.nhdef = 3;
    // The fields are the place across the width, the thickness and the flag that suppresses the
    // line. A thickness of 0 gives one line, at 100; the defect of 10 gives two, at 200 and 210.
    fm->frame.hdef[1] = {50, 0, true}; // marked as not drawn
    fm->frame.hdef[2] = {100, 0, false};
    fm->frame.hdef[3] = {200, 10, false};
    // The selvedges run 15 mm inside both edges, at 15 and at 300 - 15 = 285.
    fm->frame.a.edge = 15;
    PlotPrm.Plotloedge = true;
    PlotPrm.PlotTitle = false;
    w->clip.use = false;
    View(-20, -20, 620, 320);
    Record();
    w->DrawFrame(*fm);
    std::vector<float> across, along;
    int32_t edges = 0;
    for (const MMLine &l : Lines()) {
        // Colour tells the selvedges from the rest: they are grey, while the frame, sections and
        // defects take the window's draw colour.
        if (l.pen.Color == Grey) {
            ++edges;
            EXPECT_TRUE(l.Horizontal());
            EXPECT_TRUE(Near(l.y1, 15) || Near(l.y1, 285)) << l.y1;
            continue;
        }
        EXPECT_EQ(l.pen.Color, PlotPrm.PlotWinDrawColor);
        // The marker's own frame is left out by its position, on X 0 and 600 here and on Y 0 and
        // 300 below, so that just sections and defects are collected.
        if (l.Vertical() && !Near(l.x1, 0) && !Near(l.x1, 600))
            across.push_back(l.x1);
        if (l.Horizontal() && !Near(l.y1, 0) && !Near(l.y1, 300))
            along.push_back(l.y1);
    }
    const float end2 = SectionEndOfMarker(*fm, 2);
    ASSERT_EQ(across.size(), 3u);
    EXPECT_NEAR(across[0], SectionEndOfMarker(*fm, 1), tol);
    EXPECT_NEAR(across[1], end2, tol);
    EXPECT_NEAR(across[2], end2 + 20, tol);
    ASSERT_EQ(along.size(), 3u);
    EXPECT_NEAR(along[0], 100, tol);
    EXPECT_NEAR(along[1], 200, tol);
    EXPECT_NEAR(along[2], 210, tol);
    EXPECT_EQ(edges, 2);
    EXPECT_EQ(w->Canvas().Pen.Color, clBlack) << "the pen colour is restored";
}

TEST_F(PreviewTest, TitlesStandBeforeTheFrameAndTheRightOptionWins)
{
    auto fm = FrameMarker(400, 200);
    const QStringList lines = MarkerTitleLines(*fm);
    ASSERT_FALSE(lines.isEmpty());
    // The number of title lines follows the marker and the settings, so the expected places are
    // all written in terms of n.
    const auto n = float(lines.size());
    // 8 x 10 mm characters with 1 mm between lines: each line of the title takes 11 mm.
    EXPECT_FLOAT_EQ(w->TitleWidth(*fm), 11 * n);
    w->clip.use = false;
    View(-20, -20, 480, 220);
    struct Case {
        const char *name;
        bool forwL, forwR;
        int32_t angle;
        float y;
        float x1, step; // the first line's X and the step to the next
    };
    // Angles are tenths of a degree. The left title starts at X 0 and its lines step right by 11
    // mm. The right one is turned the other way, so its first line is the farthest one: with two
    // lines they stand at X 21 and 10. With both options set the right one is drawn alone.
    const Case cases[] = {{"left: upwards along the lower edge", true, false, 900, 0, 0, 11},
                          {"both: downwards along the upper edge", true, true, -900, 200, 11 * n - 1, -11}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PlotPrm.PlotLOTitleForwL = c.forwL;
        PlotPrm.PlotLOTitleForwR = c.forwR;
        Record();
        w->DrawFrame(*fm);
        const auto texts = Ops(TCanvasOp::TextOut);
        ASSERT_EQ(texts.size(), size_t(lines.size()));
        for (size_t k = 0; k < texts.size(); ++k) {
            EXPECT_EQ(texts[k]->Text, lines[qsizetype(k)]);
            EXPECT_EQ(texts[k]->Angle, c.angle);
            EXPECT_NEAR(w->RealY(texts[k]->Points[0].y()), c.y, tol);
            EXPECT_NEAR(w->RealX(texts[k]->Points[0].x()), c.x1 + c.step * float(k), tol);
        }
        // The frame stands right of the front title.
        float left = 1e9f;
        for (const MMLine &l : Lines())
            left = std::min(left, std::min(l.x1, l.x2));
        // The title takes 11 mm a line in both cases, and the frame begins right behind it
        // whichever way the text runs.
        EXPECT_NEAR(left, 11 * n, tol);
    }
    // Without a layout mode the marker has no title at all.
    fm->frame.a.ia = 0;
    EXPECT_FLOAT_EQ(w->TitleWidth(*fm), 0);
    Record();
    // The title options are still set from the last case, so the missing layout mode alone keeps
    // the texts away.
    w->DrawFrame(*fm);
    EXPECT_TRUE(Ops(TCanvasOp::TextOut).empty());
}

TEST_F(PreviewTest, CheckLinesGetA25mmStubAtTheChosenEnd)
{
    View(-20, -20, 220, 220);
    struct Case {
        const char *name;
        float x1, y1, x2, y2;
        bool fromStart;
        bool drawn;
        float sx, sy, ex, ey;
    };
    // Shifted by (5, 7).
    const Case cases[] = {{"exactly 25 mm: none", 0, 0, 25, 0, true, false, 0, 0, 0, 0},
                          {"from the start", 0, 0, 100, 0, true, true, 5, 7, 30, 7},
                          {"from the end", 0, 0, 100, 0, false, true, 105, 7, 80, 7},
                          {"slanted", 10, 10, 70, 90, true, true, 15, 17, 30, 37}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Record();
        // The shift across comes before the shift along: 7 is added to Y and 5 to X. The slanted
        // line has the direction (0.6, 0.8), so 25 mm of it are 15 along and 20 across, from (15,
        // 17) to (30, 37).
        w->DrawStripe(c.x1, c.y1, c.x2, c.y2, c.fromStart, 7, 5);
        const auto lines = Lines();
        ASSERT_EQ(lines.size(), c.drawn ? 1u : 0u);
        if (!c.drawn)
            continue;
        EXPECT_NEAR(lines[0].x1, c.sx, tol);
        EXPECT_NEAR(lines[0].y1, c.sy, tol);
        EXPECT_NEAR(lines[0].x2, c.ex, tol);
        EXPECT_NEAR(lines[0].y2, c.ey, tol);
    }
}

TEST_F(PreviewTest, StoredHPGLFileReplaysItsStrokesAndDefaultLabelSize)
{
    hpfile f;
    // Ten lines: a 100 x 50 mm box, a label "AB" before any "SI", pen 2 and a 40 mm line.
    ASSERT_TRUE(ReadHPGLFile(DataPath(u"plot/preview10.plt"_s), f));
    View(-10, -10, 110, 60);
    Record();
    // The last argument lies beyond the end of the file on purpose; drawing stops at the last
    // line, which lastcmd then shows.
    w->DrawHP(f, 0, false, f.n + 5);
    EXPECT_EQ(w->lastcmd, f.n);
    const auto lines = Lines();
    // Four sides of the box and the 40 mm line, all drawn with the pen down; moves with the pen up
    // leave nothing in the recording.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_NEAR(lines[0].x2, 100, tol);
    EXPECT_NEAR(lines[3].y2, 0, tol);
    EXPECT_EQ(lines[3].pen.Color, ReadHPGLPenColor(1));
    EXPECT_NEAR(lines[4].x1, 20, tol);
    EXPECT_NEAR(lines[4].x2, 60, tol);
    EXPECT_EQ(lines[4].pen.Color, ReadHPGLPenColor(2));
    const auto texts = Ops(TCanvasOp::TextOut);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->Text, u"AB"_s);
    // The file sets no label size before the label, so the default of 3.75 mm height and 2.85 mm
    // width applies, turned into pixels by the scale.
    EXPECT_EQ(texts[0]->Font.Height, RoundSingle(3.75f * w->Zoom->Scale));
    EXPECT_EQ(texts[0]->Font.Width, RoundSingle(2.85f * w->Zoom->Scale));
    // Written one label height above the point, at (10, 10 + 3.75).
    EXPECT_NEAR(w->RealY(texts[0]->Points[0].y()), 13.75f, tol);

    Record();
    // With a start of 4 and an end of 3 the range is empty and nothing may be drawn.
    w->DrawHP(f, 4, false, 3);
    EXPECT_TRUE(ops.empty());
}

TEST_F(PreviewTest, FilePicturesDrawTheRollCutLineOnlyWithAnEndAllowance)
{
    fullmark &fm = *FrameMarker(0, 0).release();
    // The marker is passed by reference but is not drawn for a file of this kind; it has to exist
    // for the call and is freed at the end of the test.
    std::unique_ptr<fullmark> owner(&fm);
    plotgrade pg;
    PlotSheetMode = false;
    PlotPicLength = 400;
    for (const float last : {0.0f, 10.0f}) {
        SCOPED_TRACE(last);
        PlotPrm.PlotLastLine = last;
        Record();
        w->DrawPictureFile(1, fm, PltFile0, DataPath(u"plot/preview10.plt"_s), pg);
        int32_t cuts = 0;
        // The cut line stands the allowance before the end, at 400 - 10 = 390, over the whole
        // width of the media. Asking for place and length keeps the 100 mm box from the file out
        // of the count.
        for (const MMLine &l : Lines())
            if (l.Vertical() && Near(l.x1, 390) && Near(l.Length(), PlotTotalWidth()))
                ++cuts;
        EXPECT_EQ(cuts, last > 0 ? 1 : 0);
    }
}

TEST_F(PreviewTest, SectionsFileIsDrawnAndTheStoreIsPutBack)
{
    const QString file = DataPath(u"plot/preview.sec"_s);
    View(-10, -10, 60, 40);
    w->clip.use = false;
    Record();
    w->DrawSegments(file);
    // An outline of 5 points and an inner line of 2.
    auto polys = Ops(TCanvasOp::Polyline);
    ASSERT_EQ(polys.size(), 2u);
    EXPECT_EQ(polys[0]->Points.size(), 5u);
    EXPECT_EQ(polys[1]->Points.size(), 2u);
    // No store existed before the call, so none may be left behind by it.
    EXPECT_EQ(SecStore, nullptr) << "the store made for the drawing is freed";

    // Now a store is in use, with its count changed by hand to 1. The drawing loads the same file
    // once more for itself, and a mix-up of the two stores would bring back the file's own count.
    CreateSecStore();
    LoadSecStore(file);
    SecStore->nsectx = 1;
    // The sections lie within the earlier view, up to 60 x 40 mm, so a clip from 100 to 200 misses
    // them all.
    InitClip(w->clip, 100, 100, 200, 200);
    Record();
    w->DrawSegments(file);
    EXPECT_TRUE(Ops(TCanvasOp::Polyline).empty()) << "sections off the clip are skipped";
    ASSERT_NE(SecStore, nullptr);
    EXPECT_EQ(SecStoreCount(), 1) << "the store in use comes back as it was";
}

TEST_F(PreviewTest, AnUnreadableJobFileIsReportedOnceAndStillGetsItsMedia)
{
    // A stored HP-GL file without a coordinate (its reader says so), and files that are not there at all
    // (some readers stay silent about those).
    const QString noCoordinates = WriteFile(u"bad.plt"_s, "IN;\r\nSP1;\r\n");
    struct Case {
        const char *name;
        uint8_t kind;
        QString file;
    };
    // The cases cover each kind of file reader. A reader that reports an error itself must not
    // lead to a second box, and a silent one must still lead to the first.
    const Case cases[] = {{"HP-GL without coordinates", PltFile0, noCoordinates},
                          {"missing HP-GL file", PltFile0, Work() + u"none.plt"_s},
                          {"missing sections file", PltSegment, Work() + u"none.sec"_s},
                          {"missing marker file", PltMark, Work() + u"none.mrk"_s},
                          {"missing grades job", PltGrade, Work() + u"none.tmp"_s}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto fm = FrameMarker(0, 0);
        plotgrade pg;
        // The list of boxes grows over all cases, so the count is taken relative to this start.
        const size_t before = Dialogs().Boxes().size();
        Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, FileNamePart(c.file));
        // A preview is painted again and again. The first paint reports the file, and the next two
        // must stay quiet but still draw the media outline.
        for (int32_t paint = 1; paint <= 3; ++paint) {
            Record();
            w->DrawPictureFile(1, *fm, c.kind, c.file, pg);
            const auto polys = Ops(TCanvasOp::Polyline);
            ASSERT_FALSE(polys.empty());
            EXPECT_EQ(polys[0]->Pen.Color, Grey) << "the media outline, paint " << paint;
        }
        EXPECT_EQ(Dialogs().Boxes().size(), before + 1) << "one box for three paints";
        Dialogs().CheckAllUsed();
    }
}

TEST_F(PreviewTest, PiecesKeepTheirNotchAngleRuleHolesAndCrossMarks)
{
    // With the contour off, the recorded lines are those of notches, holes and marks.
    PlotDrawOptions.ShowContour = false;
    PlotDrawOptions.ShowInner = true;
    PlotDrawOptions.ShowMarks = true;
    View(-10, -10, 110, 70);
    {
        SCOPED_TRACE("notches: a straight run is notched, a corner below the least angle is not");
        auto d = DetWithContour({{0, 0}, {50, 0}, {100, 0}, {100, 60}, {0, 60}});
        // Points are counted from 1: point 2 is (50, 0) on the straight lower side and point 4 is
        // the corner (100, 60).
        SetBitW(d->p[2].t, ptNotch);
        SetBitW(d->p[4].t, ptNotch);
        PlotDrawOptions.ShowNotches = true;
        PlotPrm.PlotNotchMinA = 2; // radians: the run's pi passes, the corner's pi / 2 does not
        const DetRec before = *d;
        Record();
        w->DrawDet(*d, false, false);
        bool atRun = false, atCorner = false;
        for (const MMLine &l : Lines()) {
            // A notch is looked for within 6 mm of its point, because its exact shape depends on
            // the notch settings and is no concern of this test.
            atRun = atRun || (std::fabs(l.x1 - 50) < 6 && std::fabs(l.y1) < 6);
            atCorner = atCorner || (std::fabs(l.x1 - 100) < 6 && std::fabs(l.y1 - 60) < 6);
        }
        EXPECT_TRUE(atRun);
        EXPECT_FALSE(atCorner);
        // Cutting notches into a contour changes its points, so the drawing has to work on a copy.
        // Unchanged point counts show that the caller's piece was left alone.
        EXPECT_EQ(d->npoint, before.npoint) << "the caller's piece is not cut";
        EXPECT_EQ(d->allpoint, before.allpoint);
        PlotDrawOptions.ShowNotches = false;
    }
    struct Case {
        const char *name;
        int8_t at;
        uint8_t ct;
        float hole;
        int32_t horizontal, vertical;
        TPenStyle style;
        int32_t halfPixels;
    };
    const Case cases[] = {
        {"a hole of size 0: a cross 1 pixel each way", 0, 0, 0, 1, 1, TPenStyle::psSolid, 1},
        {"cross mark ct 1: only across", -9, 1, 2, 1, 0, TPenStyle::psDot, 0},
        {"cross mark ct 2: both", -9, 2, 2, 1, 1, TPenStyle::psDot, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto d = DetWithContour({{0, 0}, {100, 0}, {100, 60}, {0, 60}});
        // An inner line of one point is a hole. It is the last point of the piece, so allpoint is
        // its index.
        AddInnerLine(*d, {{50, 30}});
        detpoint &p = d->p[d->allpoint];
        // With at 0 the point stays a hole and is drawn by PlotHole. Otherwise it becomes a cross
        // mark: c is the half length of 8 mm and ct chooses between the line across alone and both
        // lines.
        if (c.at != 0) {
            SetBitW(p.t, ptMark);
            p.at = c.at;
            p.c = 8;
            p.ct = c.ct;
        }
        PlotPrm.PlotHole = c.hole;
        Record();
        w->DrawDet(*d, false, false);
        int32_t horizontal = 0, vertical = 0;
        for (const TCanvasOp *o : Ops(TCanvasOp::Line)) {
            const QPoint a = o->Points[0], b = o->Points[1];
            EXPECT_EQ(o->Pen.Style, c.style);
            // One of the two differences is 0 for a line along an axis, so the sum is its length
            // in pixels. The cross of a hole is checked in exact pixels, the mark in millimetres.
            const int32_t half = (std::abs(a.x() - b.x()) + std::abs(a.y() - b.y())) / 2;
            if (c.halfPixels > 0)
                EXPECT_EQ(half, c.halfPixels);
            else
                EXPECT_NEAR(float(half) * w->Zoom->RevScale, 8, tol);
            (a.y() == b.y() ? horizontal : vertical)++;
        }
        EXPECT_EQ(horizontal, c.horizontal);
        EXPECT_EQ(vertical, c.vertical);
    }
}

TEST_F(PreviewTest, MarkTextsTakeThePlotSizeWhenAskedAndTurnedPicturesOnlyTheirFrame)
{
    PlotDrawOptions.ShowContour = false;
    PlotDrawOptions.ShowMarks = true;
    View(-10, -10, 110, 70);
    auto d = DetWithContour({{0, 0}, {100, 0}, {100, 60}, {0, 60}});
    AddInnerLine(*d, {{50, 30}});
    const int32_t i = d->allpoint;
    SetBitW(d->p[i].t, ptMark);
    d->p[i].at = 1;
    d->p[i].c = 7;
    d->p[i].ct = 9;
    d->nmark = 1;
    d->mark[1].tp = 0;
    d->mark[1].name = u"Hi"_s;
    // The plot text height is in hundredths, so 400 is 4 mm. The mark's own height is the 9 in ct,
    // and PlotTXTPltSize decides which of the two is used.
    PlotPrm.PlotTextH = 400;
    for (const bool plotSize : {false, true}) {
        SCOPED_TRACE(plotSize);
        PlotPrm.PlotTXTPltSize = plotSize;
        Record();
        w->DrawDet(*d, false, false);
        const auto texts = Ops(TCanvasOp::TextOut);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]->Text, u"Hi"_s);
        EXPECT_EQ(texts[0]->Font.Height, RoundSingle((plotSize ? 4.0f : 9.0f) * w->Zoom->Scale));
    }

    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString file = Work() + u"mark.png"_s;
    ASSERT_TRUE(picture.save(file));
    // With tp 1 the name is the path of a picture instead of a text.
    d->mark[1].tp = 1;
    d->mark[1].name = file;
    // This angle is in hundredths of a degree. A quarter turn, 9000, still draws the picture,
    // while at 45 degrees its frame alone is drawn.
    for (const int32_t angle : {4500, 9000}) {
        SCOPED_TRACE(angle);
        d->mark[1].a = angle;
        Record();
        w->DrawDet(*d, false, false);
        EXPECT_EQ(Ops(TCanvasOp::Image).empty(), angle == 4500) << "a turned picture shows only its frame";
        EXPECT_FALSE(ops.empty());
    }
    d->mark[1].name = Work() + u"none.png"_s;
    Record();
    w->DrawDet(*d, false, false);
    EXPECT_TRUE(ops.empty()) << "a missing picture draws nothing";
}

TEST_F(PreviewTest, GradeSizesCycleThroughTheGradeColours)
{
    PlotDrawOptions.ShowContour = true;
    PlotDrawOptions.ShowSeams = true;
    w->clip.use = false;
    PlotPrm.PlotGradeMultiColor = true;
    PlotPrm.PlotPenN = 15;
    // Each pen gets a colour of its own, a grey of level k, so that the colour drawn tells which
    // pen was chosen.
    for (int32_t k = 1; k <= 15; ++k)
        PlotPrm.PLOTGC[size_t(k)] = 0x010101 * k;
    View(0, 0, 300, 200);
    plotgrade pg;
    const QString file = WriteGradesJob(Work() + u"G17.TMP"_s, 17, pg);
    Record();
    w->DrawGrades(pg, file);
    std::vector<int32_t> colours;
    // A size may draw several polylines in its colour; neighbours of the same colour are merged,
    // leaving one entry for each change.
    for (const TCanvasOp *o : Ops(TCanvasOp::Polyline))
        if (colours.empty() || colours.back() != o->Pen.Color)
            colours.push_back(o->Pen.Color);
    // Size j takes colour j - 1, counted round 15 pens: size 1 gets colour 15, size 2 colour 1,
    // size 16 colour 15 again and size 17 colour 1. That makes 17 entries.
    std::vector<int32_t> expected{0x010101 * 15};
    for (int32_t k = 1; k <= 15; ++k)
        expected.push_back(0x010101 * k);
    expected.push_back(0x010101);
    EXPECT_EQ(colours, expected);
    EXPECT_FALSE(PlotDrawOptions.ShowSeams) << "several sizes draw no seam lines";
    EXPECT_EQ(PlotPrm.PlotWinDrawColor, 0) << "the draw colour is restored";
    // The largest of the sizes sets the bounds: size 17 is 2 x (50 + 17) = 134 long and 2 x (30 +
    // 17) = 94 wide. They are written into pg by the drawing.
    EXPECT_NEAR(pg.d[1].dl, 2 * 67, 0.01) << "the nest's bounds take in every size";
    EXPECT_NEAR(pg.d[1].hl, 2 * 47, 0.01);

    SCOPED_TRACE("one size: the job's own colours");
    // The drawing above switched the global seam option off, so it is set again to show that a job
    // of one size leaves it alone.
    PlotDrawOptions.ShowSeams = true;
    WriteGradesJob(file, 1, pg);
    Record();
    w->DrawGrades(pg, file);
    EXPECT_TRUE(PlotDrawOptions.ShowSeams);
    for (const TCanvasOp *o : Ops(TCanvasOp::Polyline))
        EXPECT_EQ(o->Pen.Color, w->clr->InnerPlotColor(0x00AA00, 0));
}

TEST_F(PreviewTest, OnlyTheCuttingGradeIsDrawnAsCut)
{
    PlotDrawOptions.ShowContour = true;
    w->clip.use = false;
    PlotPrm.PlotCut = true;
    PlotPrm.PlotCutGrade = true;
    View(0, 0, 300, 200);
    plotgrade pg;
    const QString file = WriteGradesJob(Work() + u"G3.TMP"_s, 3, pg);
    for (const int32_t grade : {1, 3}) {
        SCOPED_TRACE(grade);
        // The index picks the size that is drawn in the cutting colour; the other sizes keep a
        // different colour and so stay out of the range below.
        PlotCutSizeIndex = grade;
        Record();
        w->DrawGrades(pg, file);
        // Size j spans 2 x (50 + j) mm.
        const auto [lo, hi] = XRange(PlotPrm.PlotWinCutColor);
        // For grade 3 this is 2 x 53 = 106 mm. Both ends of the range are rounded to pixels, hence
        // the double tolerance.
        EXPECT_NEAR(hi - lo, 2 * (50 + grade), 2 * tol);
    }
}

TEST_F(PreviewTest, GroupPiecesInAMarkerGetNoInscriptionNorGrainLine)
{
    auto fm = std::make_unique<fullmark>();
    // One 100 x 50 rectangle placed with its centre at (200, 100) in a marker 250 long and 1500 wide.
    ASSERT_TRUE(ReadMarkerFile(*fm, DataPath(u"plot/tiny.mrk"_s)));
    PlotDrawOptions.ShowContour = true;
    PlotDrawOptions.ShowInscription = true;
    PlotDrawOptions.GrainLineType = 1;
    PlotDrawOptions.InscriptionLines[1] = u"X"_s;
    w->clip.use = false;
    View(0, 0, 300, 160);
    PlotPicKind = PltMark;
    for (const bool group : {false, true}) {
        SCOPED_TRACE(group);
        // A value that no placed piece here has. It stays if the inscription values are not
        // filled, and becomes 1 when they are filled for piece 1.
        w->dim.deti = 99;
        if (group)
            SetBitW(fm->descr[size_t(std::abs(fm->markr[1].nyr))].wrd0, markbits::wrdGroup);
        // The piece is placed while drawing, so the marker is compared with a copy to show that
        // the placement itself was not moved.
        const auto before = std::make_unique<fullmark>(*fm);
        Record();
        w->DrawMarker(*fm, 0);
        const auto [lo, hi] = XRange();
        // The centre at 200 and half the length of 100 give 150 to 250. A group piece keeps its
        // contour, so this holds in both turns.
        EXPECT_NEAR(lo, 150, tol);
        EXPECT_NEAR(hi, 250, tol);
        EXPECT_EQ(w->dim.deti, group ? 99 : 1) << "inscription values of placed piece 1";
        EXPECT_EQ(Ops(TCanvasOp::TextOut).size(), group ? 0u : 1u);
        EXPECT_EQ(Ops(TCanvasOp::Line).empty(), group) << "the grain line";
        EXPECT_EQ(fm->markr[1].xp, before->markr[1].xp);
    }
    // A placed piece whose box misses the clip is not drawn at all.
    InitClip(w->clip, 400, 0, 500, 160);
    Record();
    w->DrawMarker(*fm, 0);
    EXPECT_TRUE(ops.empty());
}

TEST_F(PreviewTest, MarkerAndGradesPreviewsArePaintedOffscreen)
{
    // Written beside the test program for anyone to look at.
    const QString folder = QCoreApplication::applicationDirPath() + u"/"_s;
    auto fm = std::make_unique<fullmark>();
    plotgrade pg;
    const QString grades = WriteGradesJob(Work() + u"G2.TMP"_s, 2, pg);
    struct Case {
        const char *name;
        uint8_t kind;
        QString file;
        float length, width;
    };
    const Case cases[] = {{"preview_marker.png", PltMark, DataPath(u"plot/tiny.mrk"_s), 260, 1500},
                          {"preview_grades.png", PltGrade, grades, 300, 200}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // UsePlotter stores PlotPrm and every paint loads it again, so the sheet size has to be
        // set before that call. The extra 20 mm keep the media outline clear of the picture.
        PlotPrm.PlotListX = c.length + 20;
        PlotPrm.PlotListY = c.width + 20;
        UsePlotter(53, c.kind);
        PlotPicLength = c.length;
        PlotPicWidth = c.width;
        View(-10, -10, PlotTotalLength() + 10, PlotTotalWidth() + 10);
        TPlotWindow &win = *w;
        // The handler refers to the variables of this turn, so it is installed anew for each case
        // and runs inside Render below.
        form->box->OnPaint = [&] {
            win.ClearPaintBox();
            win.initpltwnd = true;
            win.DrawPictureFile(1, *fm, c.kind, c.file, pg);
            win.initpltwnd = false;
        };
        // The recording and the image come from the same paint: one shows that contours were
        // drawn, the other that they reached the pixels.
        Record();
        form->box->Invalidate();
        form->box->Render();
        EXPECT_FALSE(Ops(TCanvasOp::Polyline).empty());
        const QImage image = form->box->Backing();
        ASSERT_TRUE(image.save(folder + QString::fromLatin1(c.name)));
        // The media outline: grey along the upper edge, which the marker's frame leaves free.
        const QPoint at =
            QPoint(w->GRX(PlotTotalLength() / 2), w->GRY(PlotTotalWidth())) - form->box->BackingOrigin();
        // The backing image need not begin at the corner of the box, so its origin was subtracted.
        // The point has to lie inside before its colour can be asked for.
        ASSERT_TRUE(image.rect().contains(at));
        EXPECT_EQ(image.pixelColor(at), QColor(128, 128, 128));
    }
}

TEST_F(PreviewTest, TextColoursFollowThePlotterAndItsPens)
{
    View(-10, -10, 110, 70);
    PlotTextFont.Color = 0x0000FF;
    struct Case {
        const char *name;
        uint8_t plotType, pens;
        int32_t index;
        bool ownFont;
        int32_t color; // clNone: that of the scheme's line colour index
    };
    // Index 0 means no colour was asked for: a page plotter then uses the font's colour and a pen
    // plotter black. A line colour needs more than 7 pens, so with 7 the same index 3 falls back
    // to black. Texts made of strokes follow the same rule.
    const Case cases[] = {{"page plotter, index 0: the plot font's colour", 1, 1, 0, true, 0x0000FF},
                          {"pen plotter, index 0: black", 53, 8, 0, true, clBlack},
                          {"more than 7 pens: the line colour", 53, 8, 3, true, clNone},
                          {"7 pens: black", 53, 7, 3, true, clBlack},
                          {"strokes on a page plotter", 1, 1, 0, false, 0x0000FF},
                          {"strokes with a line colour", 53, 8, 3, false, clNone}};
    // The pen count is not among the globals that the fixture resets, so the test keeps it and
    // puts it back.
    const uint8_t savedPens = PlotPenCount;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PlotIO.PlotType = c.plotType;
        PlotPenCount = c.pens;
        PlotPrm.PlotTextOwnFont = c.ownFont;
        const int32_t expected = c.color == clNone ? w->clr->LineColor(c.index) : c.color;
        textsize ts;
        // Characters 4 mm wide and 6 mm high; the height is checked in the own font, the width in
        // the strokes.
        InitTextSize(ts, 4, 6, 1);
        Record();
        w->DrawText(u"AB"_s, ts, c.index, 10, 20, 0);
        // The own font gives one recorded text call, while the other way draws the letters as
        // single lines, so the colour is found on the font or on the pens.
        if (c.ownFont) {
            const auto texts = Ops(TCanvasOp::TextOut);
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0]->Font.Color, expected);
            EXPECT_EQ(texts[0]->Font.Height, RoundSingle(6 * w->Zoom->Scale));
        } else {
            const auto strokes = Lines();
            ASSERT_FALSE(strokes.empty());
            for (const MMLine &l : strokes) {
                EXPECT_EQ(l.pen.Color, expected);
                // The text starts at X 10 and two characters of 4 mm end at 18.
                EXPECT_TRUE(l.x1 > 10 - tol && l.x1 < 10 + 2 * 4 + tol) << "two characters of 4 mm";
            }
        }
        EXPECT_EQ(w->Canvas().Pen.Color, clBlack) << "the pen colour is restored";
    }
    PlotPenCount = savedPens;
    PlotTextFont.Color = 0;
}

TEST_F(PreviewTest, CheckStubsMarkBothEndsOfEveryLongCheckLine)
{
    auto fm = FrameMarker(600, 300);
    PlotPrm.PlotLOFrame = false;
    PlotPrm.PlotTitle = false;
    // Lines every 100 mm along the length.
    ParseKareText(u"1/100/0/0"_s, fm->frame.a.k);
    w->clip.use = false;
    // The shift moves the stubs along the marker, so they stand at 5, 105, 205 and so on up to
    // 605.
    w->DrawShiftX = 5;
    View(-20, -20, 620, 320);
    struct Case {
        const char *name;
        bool plotKare, usekare;
    };
    // Stubs need both the plot option and the marker's own check; with either one off nothing is
    // drawn.
    for (const Case &c : {Case{"checked marker", true, true}, Case{"option off", false, true},
                          Case{"marker without a check", true, false}}) {
        SCOPED_TRACE(c.name);
        PlotPrm.PlotKare = c.plotKare;
        fm->frame.a.usekare = c.usekare;
        Record();
        w->DrawFrame(*fm);
        const auto stubs = Lines();
        if (!(c.plotKare && c.usekare)) {
            EXPECT_TRUE(stubs.empty());
            continue;
        }
        // Lines across the width every 100 mm, from 0 to 600: a stub at each edge of each, shifted by 5 mm.
        ASSERT_EQ(stubs.size(), 14u);
        int32_t atLower = 0, atUpper = 0;
        for (const MMLine &l : stubs) {
            EXPECT_NEAR(l.Length(), 25, tol);
            EXPECT_TRUE(l.Vertical());
            // The remainder is the signed distance to the nearest multiple of 100, so a line a
            // little below its place gives a small negative value and not one near 100.
            EXPECT_NEAR(std::remainder(l.x1 - 5, 100.0f), 0, tol);
            atLower += Near(l.y1, 0) && Near(l.y2, 25) ? 1 : 0;
            // The upper stub starts on the edge at 300 and runs inwards to 275, the mirror image
            // of the lower one.
            atUpper += Near(l.y1, 300) && Near(l.y2, 275) ? 1 : 0;
        }
        EXPECT_EQ(atLower, 7);
        EXPECT_EQ(atUpper, 7);
    }
}

TEST_F(PreviewTest, SeamLinesOnlyForPiecePicturesAndDashedWhenAsked)
{
    auto d = DetWithContour({{0, 0}, {100, 0}, {100, 60}, {0, 60}});
    // The seam line 10 mm inside the cut contour.
    d->sewpoint = d->npoint;
    // The last point repeats the first, as in the closed contour. The loop runs to npoint and
    // reads this table, so the two must have the same number of points.
    const std::pair<float, float> seam[] = {{10, 10}, {90, 10}, {90, 50}, {10, 50}, {10, 10}};
    for (int32_t k = 1; k <= d->npoint; ++k)
        MakeDetPoint(d->w[size_t(k)], seam[k - 1].first, seam[k - 1].second);
    View(-10, -10, 110, 70);
    struct Case {
        const char *name;
        uint8_t kind;
        bool show, dashed;
        int32_t drawn;
    };
    // The kind of picture counts as well as the option: a segments picture draws no seam even with
    // the option on.
    const Case cases[] = {{"marker, dashed", PltMark, true, true, 1},
                          {"grades, solid", PltGrade, true, false, 1},
                          {"segments picture", PltSegment, true, true, 0},
                          {"seams off", PltDetail, false, true, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PlotPicKind = c.kind;
        PlotDrawOptions.ShowSeams = c.show;
        PlotPrm.PlotSewDashed = c.dashed;
        Record();
        w->DrawSew(*d);
        const auto polys = Ops(TCanvasOp::Polyline);
        ASSERT_EQ(int32_t(polys.size()), c.drawn);
        if (c.drawn == 0)
            continue;
        EXPECT_EQ(polys[0]->Pen.Style, c.dashed ? TPenStyle::psDash : TPenStyle::psSolid);
        // The range of 10 to 90 shows that the seam points were drawn and not the contour, which
        // spans 0 to 100.
        const auto [lo, hi] = XRange();
        EXPECT_NEAR(lo, 10, tol);
        EXPECT_NEAR(hi, 90, tol);
        EXPECT_EQ(w->Canvas().Pen.Style, TPenStyle::psSolid);
    }
    PlotPicKind = 0;
}

TEST_F(PreviewTest, PiecesAreClippedToThePictureWidenedByItsMarginsAndTheRepaintClipComesBack)
{
    auto fm = std::make_unique<fullmark>();
    // The marker is 250 long and 1500 wide; its one piece is moved to stand out past the marker's end, from
    // 190 to 290 mm along and 75 to 125 across. The margins are 2 mm on each side.
    ASSERT_TRUE(ReadMarkerFile(*fm, DataPath(u"plot/tiny.mrk"_s)));
    // The marker ends at 250, so with the margin of 2 mm the piece is to be cut off at 252,
    // although its contour goes on to 290.
    fm->markr[1].xp = 240;
    plotgrade pg;
    PlotPrm.PlotLOFrame = false;
    PlotPrm.PlotTitle = false;
    PlotPrm.PlotListX = 300;
    PlotPrm.PlotListY = 1600;
    UsePlotter(53, PltMark);
    PlotPicLength = 300;
    PlotPicWidth = 1500;
    View(150, 50, 330, 150);
    // The clip is 3 pixels smaller than the box on each side. Resetting to the whole box or to the
    // piece clip would therefore differ from what is expected afterwards.
    const QRect repaint = QRect(QPoint(0, 0), form->box->size()).adjusted(3, 3, -3, -3);
    TPlotWindow &win = *w;
    QRect inside;
    form->box->OnPaint = [&] {
        win.ClearPaintBox();
        win.Canvas().SetClipRect(repaint);
        win.initpltwnd = true;
        // No file name: the marker in memory is drawn.
        win.DrawPictureFile(1, *fm, PltMark, QString(), pg);
        // The clip is read inside the handler, straight after the drawing, while the paint is
        // still going on.
        inside = win.Canvas().ClipRect();
    };
    form->box->Invalidate();
    form->box->Render();
    // The handler sets the flag and does not clear it, so the drawing itself has to do so.
    EXPECT_FALSE(w->initpltwnd);
    EXPECT_EQ(inside, repaint) << "the repaint's clip comes back";
    const QImage image = form->box->Backing();
    // X 270 lies beyond the cut at 252, and row 5 is far from the piece's edges, so this pixel
    // shows plain background.
    const QColor background = image.pixelColor(w->GRX(270) - form->box->BackingOrigin().x(), 5);
    // Along the piece's lower edge: drawn up to the picture's end plus its margin and one pixel, not beyond.
    const int32_t y = w->GRY(75) - form->box->BackingOrigin().y();
    // The last column that may be drawn: 252 mm in pixels and one more. The column after it has to
    // be background, which fixes the cut to the pixel.
    const int32_t last = w->GRX(252) + 1 - form->box->BackingOrigin().x();
    EXPECT_NE(image.pixelColor(last, y), background);
    EXPECT_EQ(image.pixelColor(last + 1, y), background);
    EXPECT_EQ(image.pixelColor(w->GRX(270) - form->box->BackingOrigin().x(), y), background);
}
