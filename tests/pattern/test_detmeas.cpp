/*
 * Checks the measuring, defect-finding and curve routines on small contours whose results can be
 * worked out by hand. DetWithContour normally adds a closing copy of point 1, so four corners give
 * npoint 5; points count from 1, and inner lines follow the closing copy in the same array.
 * Several routines rewrite their argument, so later expectations in a test can depend on an
 * earlier call. FindContourDefect also reports through global variables, which is why they are
 * reset before the call.
 */
#include "d_Common.h"
#include "d_detmeas.h"
#include "det_fixture.h"
#include "krv_test.h"

#include <cmath>
#include <numbers>

namespace
{

constexpr float Pi = std::numbers::pi_v<float>;

detpoint Pt(float x, float y)
{
    detpoint p;
    MakeDetPoint(p, x, y);
    return p;
}

void SetBits(detpoint &p, std::initializer_list<int32_t> bits)
{
    for (int32_t b : bits)
        p.t |= uint16_t(1u << b);
}

void SetBezier(detpoint &p)
{
    p.clt |= uint8_t(1u << ptBezier);
}

// A four-point section through the given points with the Bezier bits on points 1, 3 and 4.
std::unique_ptr<detsection> BezierSection(std::initializer_list<std::pair<float, float>> pts)
{
    auto s = std::make_unique<detsection>();
    InitDetSection(*s);
    int32_t k = 0;
    for (const auto &[x, y] : pts)
        s->p[++k] = Pt(x, y);
    s->npoint = uint16_t(k);
    for (int32_t i : {1, 3, 4})
        SetBezier(s->p[i]);
    SetBits(s->p[1], {ptSectionEnd});
    SetBits(s->p[4], {ptSectionEnd});
    return s;
}

} // namespace

TEST(DetMeasures, AreaTurnsClockwiseContoursCounterClockwise)
{
    auto ccw = DetWithContour({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    EXPECT_FLOAT_EQ(CalcDetSquare(*ccw), 100);
    EXPECT_EQ(ccw->p[2].x, 10.0f) << "a counter-clockwise contour keeps its order";
    EXPECT_EQ(ccw->p[2].y, 0.0f);

    auto cw = DetWithContour({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    // Different widths on the four sides make a mix-up visible: 1 left, 2 top, 3 right, 4 bottom.
    // Turned round, the contour leaves (0,0) along the bottom, so the widths have to read 4, 3, 2,
    // 1. Moving c along with its point would be wrong, since a segment's start point becomes its
    // end.
    for (int16_t k = 1; k <= 5; ++k)
        cw->p[k].c = k; // width of the segment that starts at point k
    cw->p[5].c = 1;
    EXPECT_FLOAT_EQ(CalcDetSquare(*cw), 100);
    EXPECT_FLOAT_EQ(cw->sqre, 100);
    EXPECT_GT(SignedArea(cw->p, cw->npoint), 0);
    EXPECT_TRUE(IsContourClosed(*cw));
    // The end flag belongs to the last index, so it must not travel with the points when their
    // order is reversed.
    EXPECT_TRUE(TestBitW(cw->p[5].t, ptLineEnd));
    // Now 1 -> (10,0) -> (10,10) -> (0,10): each width stays with its segment, run the other way.
    const float xs[] = {0, 10, 10, 0, 0};
    const float ys[] = {0, 0, 10, 10, 0};
    const int16_t widths[] = {4, 3, 2, 1};
    for (int32_t k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(cw->p[k].x, xs[k - 1]);
        EXPECT_EQ(cw->p[k].y, ys[k - 1]);
        if (k <= 4) {
            EXPECT_EQ(cw->p[k].c, widths[k - 1]);
        }
    }

    // An open contour is closed for the computation only.
    auto open = DetWithContour({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, false);
    EXPECT_FLOAT_EQ(CalcDetSquare(*open), 100);
    EXPECT_EQ(open->npoint, 4);
    EXPECT_EQ(open->p[2].x, 10.0f) << "and turned all the same";
    EXPECT_EQ(open->p[2].y, 0.0f);
}

TEST(DetMeasures, BoundsWidthAndHeight)
{
    // Equal extremes: the first point wins.
    for (bool clockwise : {false, true}) {
        SCOPED_TRACE(clockwise);
        // Clockwise, the largest x of 15 first occurs at point 3 and the largest y of 8 at point
        // 2; the other way round it is points 2 and 3. The closing copy ties with point 1 for both
        // minima and must lose as well.
        auto d = clockwise ? DetWithContour({{-5, 0}, {-5, 8}, {15, 8}, {15, 0}})
                           : DetWithContour({{-5, 0}, {15, 0}, {15, 8}, {-5, 8}});
        CalcDetBounds(*d);
        EXPECT_EQ(d->nxi, 1);
        EXPECT_EQ(d->nyi, 1);
        EXPECT_EQ(d->nxa, clockwise ? 3 : 2);
        EXPECT_EQ(d->nya, clockwise ? 2 : 3);
        EXPECT_FLOAT_EQ(DetWidth(*d), 20);
        EXPECT_FLOAT_EQ(DetHeight(*d), 8);
    }
    auto d = DetWithContour({{0, 0}, {10, 0}, {30, 5}, {0, 5}});
    CalcDetBoundsN(*d, 2);
    EXPECT_EQ(d->nxa, 2) << "only the first two points count";
}

TEST(DetMeasures, LengthsPositionsAndDistances)
{
    auto d = DetWithContour({{0, 0}, {3, 0}, {3, 4}});
    EXPECT_FLOAT_EQ(PointsPathLength(d->p, 1, 4), 12);
    EXPECT_FLOAT_EQ(DetContourLength(d->p, 2, 3), 4);
    EXPECT_EQ(PointsPathLength(d->p, 3, 3), 0.0f);
    EXPECT_EQ(PointsPathLength(d->p, 3, 1), 0.0f);

    auto open = DetWithContour({{0, 0}, {10, 0}, {10, 10}}, false);
    // The whole part of a position is the point to start from, the fraction is the share of the
    // way to the next one: 1.25 gives 0 + 0.25 * 10 = 2.5. At 3.5 an open contour has no closing
    // copy to go to, so the index has to wrap from (10,10) to (0,0).
    EXPECT_FLOAT_EQ(InterpolateX(open->p, 3, 1.25f), 2.5f);
    EXPECT_FLOAT_EQ(InterpolateY(open->p, 3, 2.5f), 5);
    EXPECT_FLOAT_EQ(InterpolateX(open->p, 3, 3.5f), 5) << "after the last point comes point 1";
    EXPECT_FLOAT_EQ(DetYAtPos(*open, 3.5f), 5);
    EXPECT_FLOAT_EQ(DetXAtPos(*open, 2.0f), 10);

    // Outside the segment the nearer end counts: (13,4) is 3 and 4 away from B, so 5. In the last
    // case AB is about 0.07 long and the distance is taken to A, which gives 5; measuring to B
    // would give about 4.93 and fail the tolerance.
    struct Case {
        const char *name;
        detpoint p, a, b;
        float dist;
    } cases[] = {
        {"foot inside", Pt(5, 3), Pt(0, 0), Pt(10, 0), 3},
        {"beyond B", Pt(13, 4), Pt(0, 0), Pt(10, 0), 5},
        {"before A", Pt(-3, -4), Pt(0, 0), Pt(10, 0), 5},
        {"AB of almost no length", Pt(3, 4), Pt(0, 0), Pt(0.05f, 0.05f), 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(DistanceToSegment(c.p, c.a, c.b), c.dist, 1e-5);
    }
    EXPECT_FLOAT_EQ(PointDistance(Pt(1, 1), Pt(4, 5)), 5);

    // Values a hair from 0 or 360 snap to 0, but this is no modulo: 360.002 is outside the
    // tolerance and comes back unchanged.
    for (auto [in, out] :
         {std::pair{359.9995f, 0.0f}, {180.0f, 180.0f}, {0.0005f, 0.0f}, {360.002f, 360.002f}})
        EXPECT_EQ(NormalizeFullTurn(in), out) << in;
}

TEST(DetMeasures, AnglesAtContourAndInnerPoints)
{
    // An L: point 4 is the one reflex corner.
    auto d = DetWithContour({{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}});
    const float convex = ContourAngleAt(*d, 2);
    EXPECT_NEAR(std::fabs(convex), Pi / 2, 1e-4);
    EXPECT_NEAR(ContourAngleAt(*d, 4), -convex, 1e-4);
    // The closing copy lies at the same place as point 1 and gives no direction, so the incoming
    // side has to be taken from point 6 at (0,20).
    EXPECT_NEAR(ContourAngleAt(*d, 1), convex, 1e-4) << "point 1 sees the last real point before it";
    EXPECT_NEAR(ContourAngleAt(*d, 7), convex, 1e-4) << "the closing copy is point 1";
    EXPECT_EQ(ContourAngleAt(*d, 0), 0.0f);

    AddInnerLine(*d, {{2, 2}, {6, 2}, {6, 6}});
    EXPECT_TRUE(IsInnerLineEnd(*d, 8));
    EXPECT_FALSE(IsInnerLineEnd(*d, 9));
    EXPECT_TRUE(IsInnerLineEnd(*d, 10));
    EXPECT_FALSE(IsInnerLineEnd(*d, 3));
    EXPECT_EQ(GetPointAngle(*d, 8), 0.0f);
    EXPECT_NEAR(std::fabs(GetPointAngle(*d, 9)), Pi / 2, 1e-4);
    EXPECT_EQ(GetPointAngle(*d, 2), ContourAngleAt(*d, 2));
    EXPECT_TRUE(PointAngleText(*d, 10).isEmpty());
    const QString text = PointAngleText(*d, 9);
    EXPECT_EQ(text.size(), 8);
    EXPECT_TRUE(text.endsWith(QStringLiteral("90.0\u00B0"))) << text.toStdString();
}

TEST(DetContourCheck, Defects)
{
    struct Case {
        const char *name;
        std::unique_ptr<DetRec> d;
        bool defect;
        // What from and to mean depends on kind: for 1 they are two points, for 2 a point and the
        // segment it touches, for 3 two crossing segments, each numbered by its start point. Too
        // few points or no area is a defect with all three at 0, so the return value has to be
        // read first.
        int32_t from, to, kind;
    };
    // Point 5 lies 0.005 from point 4, and in the next case point 4 lies 0.1 above segment 1, so a
    // tolerance catches them, not equality. The spike crosses segment 1 with segments 4 and 5, and
    // 4 is reported. The figure eight has a signed area of 50, so a test for zero area would let
    // it pass.
    Case cases[] = {
        {"sound square", DetWithContour({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), false, 0, 0, 0},
        {"two points", DetWithContour({{0, 0}, {10, 0}}, false), true, 0, 0, 0},
        {"no area", DetWithContour({{0, 0}, {10, 0}, {20, 0}}), true, 0, 0, 0},
        {"point 5 repeats point 4",
         DetWithContour({{0, 0}, {10, 0}, {10, 10}, {5, 10}, {5.004f, 10.003f}, {0, 10}}), true, 4, 5, 1},
        {"point 4 touches segment 1", DetWithContour({{0, 0}, {20, 0}, {20, 10}, {10, 0.1f}, {0, 10}}), true,
         4, 1, 2},
        {"a spike crosses segment 1", DetWithContour({{0, 0}, {20, 0}, {20, 20}, {12, 20}, {8, -5}, {0, 20}}),
         true, 1, 4, 3},
        {"figure eight", DetWithContour({{0, 0}, {20, 0}, {0, 10}, {10, 10}}), true, 2, 4, 3},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from -1 shows that the call writes all three globals, even when it finds
        // nothing and the expected values are 0.
        DetDefectFrom = DetDefectTo = DetDefectKind = -1;
        const int32_t npoint = c.d->npoint;
        EXPECT_EQ(FindContourDefect(*c.d), c.defect);
        EXPECT_EQ(DetDefectFrom, c.from);
        EXPECT_EQ(DetDefectTo, c.to);
        EXPECT_EQ(DetDefectKind, c.kind);
        EXPECT_EQ(c.d->npoint, npoint) << "the check leaves the contour as it found it";
    }

    auto open = DetWithContour({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, false);
    EXPECT_FALSE(FindContourDefect(*open));
    EXPECT_EQ(open->npoint, 4);
}

TEST(DetContourCheck, ThinningKeepsKeyPoints)
{
    auto d = DetWithContour({{0, 0}, {10, 0}, {10, 0.4f}, {10, 10}, {10, 10.3f}, {0, 10}});
    for (int32_t k : {1, 2, 4, 5, 6, 7})
        SetBits(d->p[k], {ptSectionEnd});
    ThinContourPoints(*d, 1);
    EXPECT_EQ(d->npoint, 6);
    EXPECT_EQ(d->p[3].y, 10.0f) << "the plain point went, the two close corners stay";
    EXPECT_EQ(d->p[4].y, 10.3f);

    // A plain point 1 next to a corner goes, and the closing copy follows the new point 1.
    auto first = DetWithContour({{0, 0}, {0.5f, 0}, {10, 0}, {10, 10}, {0, 10}});
    // ptControl protects point 2 just as ptSectionEnd protects a corner, so point 1 has to give
    // way in the close pair. Unless the closing copy then moves to (0.5,0), the contour is no
    // longer closed.
    SetBits(first->p[2], {ptControl});
    ThinContourPoints(*first, 1);
    EXPECT_EQ(first->npoint, 5);
    EXPECT_EQ(first->p[1].x, 0.5f);
    EXPECT_TRUE(IsContourClosed(*first));

    auto tiny = DetWithContour({{0, 0}, {0.1f, 0}, {0.2f, 0}}, false);
    ThinContourPoints(*tiny, 1);
    EXPECT_EQ(tiny->npoint, 2);
}

TEST(DetCurves, BezierPointsAndControls)
{
    // The cubic with controls (0,0), (10,30), (40,30), (50,0) passes through these points at 1/3 and 2/3.
    auto controls = BezierSection({{0, 0}, {10, 30}, {40, 30}, {50, 0}});
    detpoint q1, q2, mid;
    ASSERT_TRUE(BezierPoint(*controls, 1.0f / 3, q1));
    ASSERT_TRUE(BezierPoint(*controls, 2.0f / 3, q2));
    ASSERT_TRUE(BezierPoint(*controls, 0.5f, mid));
    EXPECT_NEAR(mid.x, 25, 1e-4);
    EXPECT_NEAR(mid.y, 22.5, 1e-4);

    auto onCurve = BezierSection({{0, 0}, {q1.x, q1.y}, {q2.x, q2.y}, {50, 0}});
    // idx 1 goes with middle points that lie on the curve, idx 0 with control points. Here q1 is
    // about (15.19,20) and q2 about (34.81,20); the conversion must recover (10,30) and (40,30)
    // from them and set idx to 0.
    onCurve->inf.idx = 1;
    auto back = std::make_unique<detsection>();
    BezierPointsToControls(*onCurve, *back);
    EXPECT_NEAR(back->p[2].x, 10, 1e-3);
    EXPECT_NEAR(back->p[2].y, 30, 1e-3);
    EXPECT_NEAR(back->p[3].x, 40, 1e-3);
    EXPECT_NEAR(back->p[3].y, 30, 1e-3);
    EXPECT_EQ(back->inf.idx, 0);

    controls->npoint = 3;
    detpoint untouched = Pt(7, 7);
    EXPECT_FALSE(BezierPoint(*controls, 0.5f, untouched));
    EXPECT_EQ(untouched.x, 7.0f);

    EXPECT_TRUE(IsBezierSection(*onCurve));
    onCurve->inf.wrd0 = 0;
    onCurve->inf.idx = 0;
    MarkBezierSection(*onCurve);
    EXPECT_TRUE(TestBitW(onCurve->inf.wrd0, 0));
    EXPECT_EQ(onCurve->inf.idx, 1);
    onCurve->p[3].clt = 0;
    EXPECT_FALSE(IsBezierSection(*onCurve));
}

TEST(DetCurves, SamplingCountsAndEnds)
{
    struct Case {
        const char *name;
        std::unique_ptr<detsection> s;
        int32_t samples;
    };
    Case cases[] = {
        {"8 mm", BezierSection({{0, 0}, {2, 1}, {6, 1}, {8, 0}}), 11},
        {"30 mm", BezierSection({{0, 0}, {10, 5}, {20, 5}, {30, 0}}), 21},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.s->p[1].pid = 11;
        c.s->p[1].c = 6;
        c.s->p[1].ax = 25;
        c.s->p[4].pid = 14;
        // This flag must not leak into sample 2: a sample between the ends takes c and ax from
        // point 1 but starts with empty flags. The header bit goes too, since the result is a
        // polyline and no longer a curve.
        SetBits(c.s->p[2], {ptControl});
        SetBitW(c.s->inf.wrd0, 0);
        auto dst = std::make_unique<detsection>();
        SampleBezier(*c.s, *dst, BezierSampleParts(*c.s));
        ASSERT_EQ(dst->npoint, c.samples);
        EXPECT_EQ(dst->p[1].pid, 11);
        EXPECT_EQ(dst->p[c.samples].pid, 14);
        EXPECT_EQ(dst->p[c.samples].x, c.s->p[4].x);
        EXPECT_EQ(dst->p[2].t, 0) << "samples between the ends are new points";
        EXPECT_EQ(dst->p[2].c, 6);
        EXPECT_EQ(dst->p[2].ax, 25);
        EXPECT_FALSE(TestBitW(dst->inf.wrd0, 0));
    }
}

TEST(DetCurves, SimplifyingKeepsTheShape)
{
    auto s = std::make_unique<detsection>();
    // A straight line of points 3 mm apart: only its ends are needed.
    for (int32_t k = 1; k <= 10; ++k)
        s->p[k] = Pt(3.0f * k, 0);
    s->npoint = 10;
    SimplifyPolyline(*s);
    ASSERT_EQ(s->npoint, 2);
    EXPECT_EQ(s->p[2].x, 30.0f);

    // A quarter circle of radius 50 in 20 parts bends enough at every point to keep all of them.
    for (int32_t k = 0; k <= 20; ++k) {
        // A step is 4.5 degrees, so neighbours are about 3.9 apart, and leaving one point out
        // would cut about 0.15 off the arc.
        const double a = k * std::numbers::pi / 40;
        s->p[k + 1] = Pt(float(50 * std::cos(a)), float(50 * std::sin(a)));
    }
    s->npoint = 21;
    SimplifyPolyline(*s);
    EXPECT_EQ(s->npoint, 21);

    // Points 1 mm apart crowd each other; the section ends stay.
    for (int32_t k = 1; k <= 4; ++k)
        s->p[k] = Pt(float(k - 1), 0);
    SetBits(s->p[1], {ptSectionEnd});
    SetBits(s->p[4], {ptSectionEnd});
    s->npoint = 4;
    SimplifyPolyline(*s);
    ASSERT_EQ(s->npoint, 2);
    EXPECT_EQ(s->p[1].x, 0.0f);
    EXPECT_EQ(s->p[2].x, 3.0f);
}

TEST(DetCurves, SectionToPolylineKeepsOnCurvePoints)
{
    auto s = BezierSection({{0, 0}, {11.111f, 20}, {38.889f, 20}, {50, 0}});
    s->p[2].pid = 21;
    s->p[3].pid = 22;
    s->p[2].v = 2;
    s->p[3].v = 3;
    SetBitW(s->inf.wrd0, 0);
    s->inf.idx = 1;
    auto poly = std::make_unique<detsection>();
    BezierSectionToPolyline(*s, *poly);
    const int32_t n = poly->npoint;
    ASSERT_GT(n, 4);
    EXPECT_EQ(poly->p[1].x, 0.0f);
    EXPECT_EQ(poly->p[n].x, 50.0f);
    int32_t through = 0;
    for (int32_t k = 2; k < n; ++k)
        through += SamePoint(poly->p[k], s->p[2]) || SamePoint(poly->p[k], s->p[3]);
    EXPECT_EQ(through, 2) << "the polyline passes through both middle points";
    for (int32_t k = 2; k < n; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(poly->p[k].pid, k < n / 2 ? 21 : 22);
    }

    // A section without the Bezier bit in its header is copied as it is.
    ClearBitW(s->inf.wrd0, 0);
    // idx and the point flags still say Bezier here, so the header bit alone makes the difference.
    BezierSectionToPolyline(*s, *poly);
    EXPECT_EQ(poly->npoint, 4);
    EXPECT_EQ(poly->p[2].x, 11.111f);
}

TEST(DetCurves, FlatteningALine)
{
    // A square whose right side is a curve bulging out; two inner points follow the line.
    auto d = DetWithContour({{0, 0}, {50, 0}, {58, 16.7f}, {58, 33.3f}, {50, 50}, {0, 50}});
    for (int32_t k : {1, 2, 5, 6, 7})
        SetBits(d->p[k], {ptSectionEnd});
    for (int32_t k : {2, 4, 5})
        SetBezier(d->p[k]);
    AddInnerLine(*d, {{5, 5}, {6, 6}});

    auto flat = std::make_unique<DetRec>(*d);
    int32_t count = flat->npoint;
    // count goes in as the length of the line and comes back enlarged. The last argument is the
    // number of points behind the line, here the two inner ones, which have to move up to make
    // room for the samples. The result is the number of curves met.
    EXPECT_EQ(FlattenBezierSections(flat->p, count, 2), 1);
    ASSERT_GT(count, 7);
    EXPECT_EQ(flat->p[1].x, 0.0f);
    EXPECT_EQ(flat->p[2].x, 50.0f);
    EXPECT_EQ(flat->p[count - 1].y, 50.0f);
    EXPECT_EQ(flat->p[count].x, 0.0f);
    EXPECT_EQ(flat->p[count + 1].x, 5.0f) << "the inner copy follows the line";
    EXPECT_EQ(flat->p[count + 2].x, 6.0f);
    float widest = 0;
    for (int32_t k = 1; k <= count; ++k)
        widest = std::max(widest, flat->p[k].x);
    // With the middle points on the curve at its thirds, it reaches x = 59. Read as control points
    // they would pull it out to 56, which the tolerance rejects.
    EXPECT_NEAR(widest, 58, 1.5);

    // Without room the curve stays as four points, but it was met.
    auto full = std::make_unique<DetRec>(*d);
    count = full->npoint;
    // Passing MaxDetPoints - count declares the rest of the array occupied, so there is no slot
    // for a sample. The result still counts the curve; whether it was flattened shows in count.
    EXPECT_EQ(FlattenBezierSections(full->p, count, MaxDetPoints - count), 1);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(full->p[3].x, 58.0f);

    // A curve ending at the closing copy of a plain point 1: its last samples crowd that point, yet the
    // line still ends on it and stays closed.
    auto end = DetWithContour({{0, 0}, {0, -30}, {30, -30}, {20, 0}, {40.0f / 3, 0}, {20.0f / 3, 0}}, false);
    for (int32_t k : {2, 3, 4})
        SetBits(end->p[k], {ptSectionEnd});
    for (int32_t k : {1, 4, 6})
        SetBezier(end->p[k]);
    // Closing comes after the flags so that point 7, the curve's fourth point, can take the Bezier
    // bit from point 1. The curve runs along the x axis from (20,0) through points 5 and 6 to
    // (0,0).
    CloseDetContour(*end);
    count = end->npoint;
    EXPECT_EQ(FlattenBezierSections(end->p, count, 0), 1);
    EXPECT_EQ(end->p[4].x, 20.0f);
    EXPECT_TRUE(SamePoint(end->p[count], end->p[1])) << end->p[count].x << " " << end->p[count].y;

    // A line without Bezier points is left alone.
    auto plain = DetWithContour({{0, 0}, {10, 0}, {10, 10}});
    count = plain->npoint;
    EXPECT_EQ(FlattenBezierSections(plain->p, count, 0), 0);
    EXPECT_EQ(count, 4);
    EXPECT_FALSE(plain->p[1].sel);
}
