// The piece window: grid and snapping, notches, picking, the grain line, the contour walk and the rubber line.
#include "detwin_fixture.h"

#include "d_detlines.h"
#include "d_detmeas.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

// The end of the displacement is what snaps, not the displacement itself: GridCorrectDXDY gets the
// start (3, 4) and adjusts dx and dy until start plus displacement lies on the grid.
TEST_F(DetWinTest, DisplacementsSnapToTheGridUnlessCtrlIsHeld)
{
    w->SetGridStepX(10);
    w->SetGridStepY(10);
    w->SetGridOnScr(true);
    struct Case {
        const char *name;
        TShiftState keys;
        bool ignoregrid;
        float dx, dy;
    };
    // With steps of 10, 3 + 14 = 17 and 4 + 14 = 18 both go to 20, so the displacement comes back
    // as 17 and 16. Ctrl or ignoregrid alone is enough to leave it at 14 and 14.
    const Case cases[] = {{"snapped to (20, 20)", 0, false, 17, 16},
                          {"Ctrl held", ssCtrl, false, 14, 14},
                          {"snapping off", 0, true, 14, 14}};
    for (const Case &k : cases) {
        keys = k.keys;
        w->ignoregrid = k.ignoregrid;
        float dx = 0, dy = 0;
        w->GridCorrectDXDY(3, 4, 14, 14, dx, dy);
        EXPECT_FLOAT_EQ(dx, k.dx) << k.name;
        EXPECT_FLOAT_EQ(dy, k.dy) << k.name;
    }
    // A zero step switches the grid off, so that its loops always advance.
    w->SetGridStepY(0);
    EXPECT_FALSE(w->GridOnScr());
    // Asking for the grid again is refused while one step is zero, although the X step is still
    // 10.
    w->SetGridOnScr(true);
    EXPECT_FALSE(w->GridOnScr());
}

TEST_F(DetWinTest, TheGridRunsThroughTheOriginAtItsSteps)
{
    // The left edge, -25, is no multiple of 20, so lines counted from the window's edge instead of
    // the origin would leave a remainder of -5 and fail below.
    w->CalcScale0(-25, -15, 75, 50, 0);
    w->SetGridStepX(20);
    w->SetGridStepY(20);
    w->SetGridOnScr(true);
    Record();
    w->PaintGridRect(0, 0, form->box->width(), form->box->height());
    std::vector<float> xs;
    for (const TCanvasOp &o : ops)
        if (o.kind == TCanvasOp::Line && o.Points[0].x() == o.Points[1].x()) {
            EXPECT_EQ(o.Pen.Color, 128 | 128 << 8 | 128 << 16);
            xs.push_back(w->RealX(o.Points[0].x()));
        }
    std::sort(xs.begin(), xs.end());
    // The checks below read xs[0], so an empty list has to stop the test here. From -25 to 75
    // there are five multiples of 20: -20, 0, 20, 40 and 60.
    ASSERT_GE(xs.size(), 5u);
    for (size_t k = 0; k < xs.size(); ++k)
        EXPECT_NEAR(xs[k], xs[0] + 20.0f * k, 1.0f);
    // std::remainder measures to the nearest multiple on either side: 19.6 gives -0.4, where
    // std::fmod would give 19.6.
    EXPECT_NEAR(std::remainder(xs[0], 20.0f), 0, 1.0f) << "lines at multiples of the step";
    // The origin's mark is painted after the lines, so it is the last operation recorded.
    const TCanvasOp &origin = ops.back();
    EXPECT_EQ(origin.kind, TCanvasOp::Polyline);
    EXPECT_EQ(origin.Pen.Color, 255 | 255 << 16) << "the origin's point in fuchsia";
    EXPECT_EQ(Canvas().Pen.Color, clBlack);
}

TEST_F(DetWinTest, NotchesScaleWithTheZoomAndDrawTheirSymbol)
{
    const std::pair<float, int32_t> cases[] = {{0.02f, 1}, {0.2f, 4}, {2.0f, 10}};
    for (const auto &[scale, len] : cases) {
        w->SetZoomScale(scale);
        EXPECT_EQ(w->NotchLen(), len) << scale;
    }
    w->CalcScale0(0, 0, 100, 100, 0);
    Record();
    detpoint p1, p2;
    // This vertical notch has length 10 and its middle at (50, 5), so the bar runs 5 to each side,
    // from x = 55 to x = 45.
    p1.x = 50;
    p1.y = 0;
    p2.x = 50;
    p2.y = 10;
    w->DrawNPoint(p1, p2, true);
    ASSERT_EQ(Count(TCanvasOp::Line), 3);
    // The bar crosses the notch at its middle, as long as the notch.
    EXPECT_EQ(ops[0].Points[0], QPoint(w->GRX(55), w->GRY(5)));
    EXPECT_EQ(ops[0].Points[1], QPoint(w->GRX(45), w->GRY(5)));
    EXPECT_EQ(ops[1].Points[1], QPoint(w->GRX(50), w->GRY(0)));

    // A notch on a piece reaches inside by the length given in pixels.
    auto d = RectDet(50, 50);
    SetBitW(d->p[2].t, ptNotch);
    Record();
    w->DrawNotch(*d, 2, 10);
    ASSERT_EQ(Count(TCanvasOp::Line), 3) << "point 2 is a control point: the full line too";
    // Recording was not restarted, so the three lines of point 2 still count; a total that stays
    // at 3 means point 3 added none.
    w->DrawNotch(*d, 3, 10);
    EXPECT_EQ(Count(TCanvasOp::Line), 3) << "no notch, nothing drawn";
}

namespace {

// Hides every inner point from picking, as a model window's view settings may.
class HidingWindow : public TDetWindow
{
public:
    using TDetWindow::TDetWindow;
    bool PntHidden(const detpoint &) const override { return true; }
};

} // namespace

TEST_F(DetWinTest, PickingTakesTheNearestCandidateOnly)
{
    auto d = RectDet(50, 50); // corners (50, -50), (50, 50), (-50, 50), (-50, -50)
    SetBitW(d->p[3].t, ptNotch);
    AddInnerLine(*d, {{10, 10}, {20, 10}});
    // Inner points follow the contour points in the same array, so the first one is at npoint + 1.
    const int32_t inner1 = d->npoint + 1;

    activepoint a;
    // A pick competes with the distance already held in a, so a must be cleared before an
    // independent pick, or a nearer earlier result would stay.
    ClearActivePoint(a);
    EXPECT_TRUE(w->SetActivePnt(*d, 45, 45, false, a));
    EXPECT_EQ(a.pnt, 2);
    EXPECT_FLOAT_EQ(a.dist, std::hypot(5.0f, 5.0f));
    EXPECT_FALSE(a.inner);
    EXPECT_EQ(a.xs, w->GRX(45));
    // A farther candidate never replaces a nearer one.
    EXPECT_FALSE(w->SetActivePnt(*d, -45, -45, false, a) && a.pnt != 2 && a.dist > 8);

    struct Case {
        const char *name;
        bool useinner, onlyinner;
        int32_t t, pnt;
    };
    // From (12, 12) the inner point (10, 10) is about 2.8 away, corner 2 about 54 and corner 3
    // about 73. The last case still gives corner 3, because the type filter leaves no other
    // candidate; -1 sets no such filter.
    const Case cases[] = {{"contour only", false, false, -1, 2},
                          {"inner points too", true, false, -1, inner1},
                          {"only inner points", true, true, -1, inner1},
                          {"only notch points (t = 2)", true, false, ptNotch, 3}};
    for (const Case &k : cases) {
        ClearActivePoint(a);
        EXPECT_TRUE(w->SetSelectActivePnt(*d, 12, 12, k.useinner, k.onlyinner, k.t, a)) << k.name;
        EXPECT_EQ(a.pnt, k.pnt) << k.name;
    }

    // A one-shot filter, and hidden inner points.
    ClearActivePoint(a);
    w->PointFilter = [](const DetRec &, int32_t i) { return i != 2; };
    w->SetActivePnt(*d, 45, 45, false, a);
    EXPECT_NE(a.pnt, 2);
    ClearActivePoint(a);
    w->SetActivePnt(*d, 45, 45, false, a);
    EXPECT_EQ(a.pnt, 2) << "the filter is gone after one pick";
    HidingWindow hiding(form->area, form->box, nullptr);
    ClearActivePoint(a);
    hiding.SetActivePnt(*d, 12, 12, true, a);
    EXPECT_LE(a.pnt, d->npoint);

    // A piece with no candidate leaves the point as it was.
    auto empty = NewDet();
    // The point is not cleared here: it still holds the last pick, which a search without
    // candidates must leave alone.
    const activepoint before = a;
    EXPECT_FALSE(w->SetSelectActivePnt(*empty, 0, 0, true, false, -1, a));
    EXPECT_EQ(a.pnt, before.pnt);
}

// The line member joins the number of the segment's first point with the fraction travelled along
// the segment, so a whole number means a vertex.
TEST_F(DetWinTest, LinePickingProjectsOntoTheNearestSegment)
{
    auto d = RectDet(50, 50);
    activepoint a;
    ClearActivePoint(a);
    w->SetActiveLine(*d, 50, 50, false, a);
    EXPECT_FLOAT_EQ(a.line, 2);
    EXPECT_FALSE(a.actline) << "exactly on a vertex";

    ClearActivePoint(a);
    w->SetActiveLine(*d, 53, 20, false, a); // beside the segment from point 1 (50, -50) to point 2 (50, 50)
    EXPECT_TRUE(a.actline);
    // On the segment from y = -50 to y = 50, y = 20 lies 70 of 100 along, hence 1 + 0.7; the
    // distance is 53 - 50 = 3.
    EXPECT_FLOAT_EQ(a.line, 1.7f);
    EXPECT_FLOAT_EQ(a.p.x, 50);
    EXPECT_FLOAT_EQ(a.p.y, 20);
    EXPECT_FLOAT_EQ(a.dist, 3);
    EXPECT_EQ(a.pnt, 1);
    EXPECT_FLOAT_EQ(a.p1.y, 50);

    // The distance to a slanted segment is the sum of the absolute differences, not the straight one.
    auto slant = DetWithContour({{0, 0}, {100, 100}, {0, 100}});
    ClearActivePoint(a);
    // (60, 40) projects to (50, 50), halfway along the first segment, so line is 1.5. The distance
    // is 10 + 10 = 20, where the straight one would be about 14.1.
    w->SetActiveLine(*slant, 60, 40, false, a);
    EXPECT_FLOAT_EQ(a.line, 1.5f);
    EXPECT_FLOAT_EQ(a.dist, 20);
}

TEST_F(DetWinTest, TheEndsOfAnOpenInnerLineAreEdges)
{
    auto d = RectDet(50, 50);
    AddInnerLine(*d, {{0, 0}, {10, 0}, {20, 0}});
    AddInnerLine(*d, {{0, 20}, {10, 20}, {10, 30}, {0, 20}});
    const int32_t open = d->npoint + 1, closed = open + 3;
    // The open line has its edges at its first and last point. The other line ends on a copy of
    // its first point, so that point is no edge, and neither is contour point 1.
    const std::pair<int32_t, bool> cases[] = {{open, true},       {open + 1, false}, {open + 2, true},
                                              {closed, false},    {closed + 1, false}, {1, false}};
    for (const auto &[i, edge] : cases) {
        activepoint a;
        ClearActivePoint(a);
        w->SetDetActivePnt(*d, i, a);
        EXPECT_EQ(a.edge, edge) << "point " << i;
        EXPECT_EQ(a.inner, i > d->npoint);
        EXPECT_TRUE(a.init);
    }
}

TEST_F(DetWinTest, AContourStretchWrapsRoundAndSumsItsSections)
{
    w->CalcScale0(-60, -60, 60, 60, 0);
    auto d = RectDet(50, 50); // every corner ends a section; the contour closes on a copy of point 1
    // The cases depend on this numbering: points 1 to 4 are the corners and 5 lies on point 1.
    ASSERT_EQ(d->npoint, 5);
    struct Case {
        const char *name;
        int32_t a, end;
        float len;
        int32_t sections;
    };
    // Each side is 100 long. From 3 round to 2 the way is 3, 4, 1, 2, which makes three sides;
    // from 2 to 5 it is 2, 3, 4, 5, again three.
    const Case cases[] = {{"3 round to 2", 3, 2, 300, 3},
                          {"1 to 3", 1, 3, 200, 2},
                          {"an end on the closing point is point 1", 2, 5, 300, 3}};
    for (const Case &k : cases) {
        Record();
        float len = 0;
        EXPECT_FLOAT_EQ(w->DrawContourStretch(*d, k.a, len, k.end), k.len) << k.name;
        EXPECT_FLOAT_EQ(len, k.len) << k.name;
        EXPECT_EQ(Count(TCanvasOp::Polyline), k.sections) << k.name;
    }
    // Without section ends between, the stretch is one section.
    for (int32_t i = 1; i <= d->npoint; ++i)
        ClearBitW(d->p[i].t, ptSectionEnd);
    Record();
    float len = 0;
    w->DrawContourStretch(*d, 1, len, 4);
    EXPECT_EQ(Count(TCanvasOp::Polyline), 1);
    ASSERT_EQ(ops[0].Points.size(), 4u);
    EXPECT_FLOAT_EQ(len, 300);
}

TEST_F(DetWinTest, DrawingASectionLeavesItAsItWas)
{
    w->CalcScale0(0, 0, 100, 100, 0);
    auto s = std::make_unique<detsection>();
    const float pts[4][2] = {{0, 0}, {30, 40}, {60, 40}, {90, 0}};
    for (int32_t k = 1; k <= 4; ++k) {
        MakeDetPoint(s->p[k], pts[k - 1][0], pts[k - 1][1]);
        s->p[k].clt = 1u << ptBezier;
    }
    s->npoint = 4;
    ASSERT_TRUE(IsBezierSection(*s));
    const auto before = std::make_unique<detsection>(*s);
    Record();
    w->DrawSection(*s, true, true);
    EXPECT_EQ(Count(TCanvasOp::Bezier), 1);
    EXPECT_EQ(Count(TCanvasOp::TextOut), 1) << "its length";
    EXPECT_FLOAT_EQ(s->p[2].x, before->p[2].x) << "the caller's points stay";
    EXPECT_EQ(s->vpoint, before->vpoint);
    EXPECT_EQ(s->inf.wrd0, before->inf.wrd0);

    // One point without the bit is enough to take the section off the Bezier path and have it
    // drawn as polylines.
    s->p[3].clt = 0;
    Record();
    w->DrawSection(*s, true, false);
    EXPECT_EQ(Count(TCanvasOp::Polyline), 2) << "the smoothed copy dotted, then the section";
    EXPECT_EQ(ops[0].Pen.Style, TPenStyle::psDot);
    EXPECT_EQ(ops[1].Pen.Style, TPenStyle::psSolid);
}

TEST_F(DetWinTest, TheGrainLineShowsItsRotationAndTolerance)
{
    w->CalcScale0(-60, -60, 60, 60, 0);
    auto d = RectDet(50, 50);
    d->olp.x = -40;
    d->olp.at = atGrainStart;
    d->olp.ct = 1;
    d->olp2.x = 40;
    d->olp2.at = atGrainEnd;

    d->inf.rotangle = 5;
    Record();
    w->DrawOriLine(*d, false);
    EXPECT_EQ(Count(TCanvasOp::Line), 1);
    EXPECT_EQ(Count(TCanvasOp::Polyline), 0) << "a stored grain line has no end arrow";

    d->inf.rotangle = 0;
    Record();
    w->DrawOriLine(*d, false);
    ASSERT_EQ(Count(TCanvasOp::Polyline), 3) << "no rotation allowed: three arrow heads";
    // The heads sit around the line's middle, 8 pixels apart. The tip is each polyline's first
    // point, and the checks rely on the heads being drawn from left to right.
    const int32_t mid = (w->GRX(-40) + w->GRX(40)) / 2;
    std::vector<int32_t> tips;
    for (const TCanvasOp &o : ops)
        if (o.kind == TCanvasOp::Polyline)
            tips.push_back(o.Points[0].x());
    EXPECT_NEAR(tips[0], mid - 8, 1);
    EXPECT_NEAR(tips[1], mid, 1);
    EXPECT_NEAR(tips[2], mid + 8, 1);

    d->inf.maxangpm = 10;
    d->olp.ct = 0;
    Record();
    w->DrawOriLine(*d, true);
    EXPECT_EQ(ops[0].Pen.Style, TPenStyle::psDot) << "an unfixed grain line is dotted";
    EXPECT_EQ(Count(TCanvasOp::Line), 3) << "the line and two tolerance chords";
    const TCanvasOp &chord = ops.back();
    EXPECT_EQ(chord.Pen.Style, TPenStyle::psDot);
    // The sign of the angle is dropped, so the chord may lean either way; the 1.5 degrees allow
    // for ends rounded to whole pixels.
    const QPoint span = chord.Points[1] - chord.Points[0];
    EXPECT_NEAR(std::fabs(std::atan2(double(span.y()), double(span.x())) * 180 / M_PI), 10, 1.5)
        << "at 10 degrees from the grain";
    EXPECT_EQ(Canvas().Pen.Style, TPenStyle::psSolid) << "the pen style is put back";

    // From an inner point the grain line has its end arrow.
    const int32_t g = AddMarkPoint(*d, 0, 0, atGrainSource);
    d->p[g].npid = 30;
    Record();
    w->DrawOriLine(*d, false);
    EXPECT_EQ(Count(TCanvasOp::Polyline), 4);
}

TEST_F(DetWinTest, TheRubberLineAndTheMarkRectangleTakeTheirPixelsBack)
{
    w->CalcScale0(0, 0, 300, 200, 0);
    w->SetGridStepX(50);
    w->SetGridStepY(50);
    form->box->Render();
    const QImage clean = form->box->Backing().copy();

    activepoint a, b;
    ClearActivePoint(a);
    a.init = true;
    a.p.x = 50;
    a.p.y = 50;
    b = a;
    b.p.x = 150;
    // The line takes two calls: the first only marks the start with the arrow, the second, at
    // (150, 50), replaces the arrow with the line.
    w->SetRotationLine(a);
    EXPECT_TRUE(w->ExistArrow()) << "the first point gets the arrow";
    EXPECT_FALSE(w->RLineOnScr);
    w->SetRotationLine(b);
    EXPECT_TRUE(w->RLineOnScr);
    EXPECT_FALSE(w->ExistArrow());
    const QPoint middle(w->GRX(100), w->GRY(50));
    EXPECT_EQ(form->box->Backing().pixel(middle), qRgb(255, 0, 0)) << "a red line";
    EXPECT_TRUE(w->RemoveRotationLine());
    EXPECT_EQ(form->box->Backing(), clean);
    EXPECT_FALSE(w->activepnt.init);
    EXPECT_FALSE(w->RemoveRotationLine());

    // The mark rectangle's place is cleared to the background with the grid drawn again.
    w->SetGridOnScr(true);
    // The area spans x from 40 to 110 and y from 40 to 60. Of the probes below, x = 75 falls
    // between grid lines, 100 on one and 150 outside the area; y = 45 keeps them off the
    // horizontal line at 50.
    w->IMG->ToImage(w->GRX(40), w->GRY(60), w->GRX(110), w->GRY(40));
    TCanvas &c = Canvas();
    // This is blue, as colours hold red in the low byte. It covers the whole box, so whatever
    // HideSRCRect redraws stands out against it.
    c.Brush.Color = 0xFF0000;
    c.Rectangle(0, 0, form->box->width(), form->box->height());
    w->HideSRCRect();
    const QImage after = form->box->Backing();
    EXPECT_EQ(after.pixel(w->GRX(75), w->GRY(45)), qRgb(192, 192, 192)) << "the background";
    EXPECT_EQ(after.pixel(w->GRX(100), w->GRY(45)), qRgb(128, 128, 128)) << "a grid line at x = 100";
    EXPECT_EQ(after.pixel(w->GRX(150), w->GRY(45)), qRgb(0, 0, 255)) << "outside it the drawing stays";
}
