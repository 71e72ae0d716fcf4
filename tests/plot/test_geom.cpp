/*
 * Checks the marker's piece geometry: cutting sections out of contours, building mirrored, turned,
 * shrunk and split pieces, growing outlines by margins, marking cut lines, and deleting leftover
 * work files. Small builders produce rings in millimetres, which become either pieces or Clipper
 * paths. Grown outlines are measured against a reference that is built here with Clipper from
 * swept rectangles, so the expected shape doesn't come from the tested function. The tests share
 * one fixture that gives each of them a new empty marker, and indices of added descriptions and
 * placed pieces follow from the order in which a test adds them.
 */
#include "krv_test.h"

#include "d_baseinit.h"
#include "d_dettrans.h"
#include "marker_fixture.h"
#include "mk_geom.h"

#include <clipper.hpp>

#include <QDir>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace markbits;

namespace
{

// Vertices run counter-clockwise from (r, 0), and the first one is not repeated at the end.
// Callers that need a closed contour get the closing point from the piece they build.
std::vector<QPointF> RegularPolygon(int32_t n, double r)
{
    std::vector<QPointF> pts;
    for (int32_t k = 0; k < n; ++k)
        pts.emplace_back(r * std::cos(2 * M_PI * k / n), r * std::sin(2 * M_PI * k / n));
    return pts;
}

// Clipper works on integers, so millimetres are stored as thousandths: 12.3456 becomes 12346. An
// area computed from such a path is therefore a million times the square millimetres.
ClipperLib::Path ToPath(const std::vector<QPointF> &ring)
{
    ClipperLib::Path path;
    for (const QPointF &p : ring)
        path.push_back({std::llround(p.x() * 1000), std::llround(p.y() * 1000)});
    return path;
}

// The convex hull of a few points (Andrew's monotone chain), counter-clockwise.
std::vector<QPointF> Hull(std::vector<QPointF> pts)
{
    // The chain needs the points from left to right, and equal x ordered by y, or the turns tested
    // below would not describe a hull.
    std::sort(pts.begin(), pts.end(),
              [](const QPointF &a, const QPointF &b) { return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y()); });
    auto cross = [](const QPointF &o, const QPointF &a, const QPointF &b) {
        return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
    };
    std::vector<QPointF> h;
    // The first pass builds the lower chain from left to right; the list is then reversed and the
    // second pass builds the upper chain back to the start.
    for (int pass = 0; pass < 2; ++pass) {
        const size_t start = h.size();
        for (const QPointF &p : pts) {
            // A cross product of zero is dropped too, so collinear and repeated points leave no
            // vertex. Counting from start keeps the second pass from removing points of the
            // finished lower chain.
            while (h.size() >= start + 2 && cross(h[h.size() - 2], h.back(), p) <= 0)
                h.pop_back();
            h.push_back(p);
        }
        // The last point of a pass is also the first of the next one, so it is removed here to
        // appear only once.
        h.pop_back();
        std::reverse(pts.begin(), pts.end());
    }
    return h;
}

// The ring grown by the margin rectangle, built independently of the code under test: the ring itself and,
// for every edge, the convex hull of the rectangles at its two ends (the rectangle swept along the edge).
ClipperLib::Paths GrownReference(const std::vector<QPointF> &ring, double mx, double my)
{
    ClipperLib::Clipper c;
    ClipperLib::Path inside = ToPath(ring);
    // The hulls run counter-clockwise, and the ring has to match. Under the non-zero rule a
    // clockwise ring would count -1 against a hull's +1, and their overlap would cancel to a hole.
    if (!ClipperLib::Orientation(inside))
        ClipperLib::ReversePath(inside);
    c.AddPath(inside, ClipperLib::ptSubject, true);
    for (size_t i = 0; i < ring.size(); ++i) {
        // Eight corners, four around each end of the edge. The modulo joins the last vertex to the
        // first, so the closing edge is swept as well.
        std::vector<QPointF> corners;
        for (const QPointF &p : {ring[i], ring[(i + 1) % ring.size()]})
            for (const QPointF &d : {QPointF(-mx, -my), QPointF(mx, -my), QPointF(mx, my), QPointF(-mx, my)})
                corners.push_back(p + d);
        c.AddPath(ToPath(Hull(corners)), ClipperLib::ptSubject, true);
    }
    ClipperLib::Paths out;
    c.Execute(ClipperLib::ctUnion, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    return out;
}

// Square millimetres of what lies outside the outline.
double AreaOutside(const ClipperLib::Paths &shape, const std::vector<QPointF> &outline)
{
    // Each remaining path counts with its absolute area, so winding can't make leftovers cancel
    // out. A result near zero means that the outline covers the shape.
    ClipperLib::Clipper c;
    c.AddPaths(shape, ClipperLib::ptSubject, true);
    c.AddPath(ToPath(outline), ClipperLib::ptClip, true);
    ClipperLib::Paths rest;
    c.Execute(ClipperLib::ctDifference, rest, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    double area = 0;
    for (const auto &p : rest)
        area += std::fabs(ClipperLib::Area(p));
    return area / 1e6;
}

// The absolute value makes the result independent of the direction in which the outline runs.
double OutlineArea(const std::vector<QPointF> &outline)
{
    return std::fabs(ClipperLib::Area(ToPath(outline))) / 1e6;
}

std::vector<QPointF> Shifted(std::vector<QPointF> pts, double dx, double dy)
{
    for (QPointF &p : pts)
        p += QPointF(dx, dy);
    return pts;
}

class GeomTest : public KrvTest
{
protected:
    void SetUp() override
    {
        KrvTest::SetUp();
        fm = EmptyMarker(1500);
    }
    std::unique_ptr<fullmark> fm;
};

} // namespace

// Positions are fractional point numbers counted from 1, so 1.5 lies on the edge between points 1
// and 2. Ten vertices give 11 points, because the closing point repeats the first.
TEST_F(GeomTest, ContourSectionsOfATenPointContour)
{
    auto src = PolygonPiece(RegularPolygon(10, 100), 1);
    ASSERT_EQ(src->npoint, 11);
    struct Case {
        const char *name;
        float sp1, sp2;
        // In the wrapping case point 11 is missing from the list since it coincides with point 1:
        // the copy goes 9, 10, 1, 2.
        std::vector<int32_t> copied; // source points after the first, in order
        bool endPoint;               // an interpolated last point
    } cases[] = {
        {"1.5 to 4.0", 1.5f, 4.0f, {2, 3, 4}, false},
        {"1.5 to 4.25", 1.5f, 4.25f, {2, 3, 4}, true},
        {"wrapping over the closing point", 8.5f, 2.0f, {9, 10, 1, 2}, false},
        {"positions beyond the contour: all of it", 12, 3, {2, 3, 4, 5, 6, 7, 8, 9, 10}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto part = std::make_unique<DetRec>();
        CutContourSection(*fm, *src, 0, *part, 0, c.sp1, c.sp2);
        // The start point, the copied points and perhaps an interpolated end. For 1.5 to 4.25 that
        // is 1 + 3 + 1 = 5, and the closing point makes npoint 6.
        const int32_t n = 1 + int32_t(c.copied.size()) + (c.endPoint ? 1 : 0);
        ASSERT_EQ(part->npoint, n + 1);
        // A start beyond the 11 points falls back to 1, so the case from 12 to 3 expects the
        // contour from its first point.
        const float start = c.sp1 > 11 ? 1 : c.sp1;
        EXPECT_FLOAT_EQ(part->p[1].x, DetXAtPos(*src, start));
        EXPECT_FLOAT_EQ(part->p[1].y, DetYAtPos(*src, start));
        EXPECT_EQ(part->p[1].t, 1 << ptSectionEnd);
        for (size_t k = 0; k < c.copied.size(); ++k) {
            EXPECT_FLOAT_EQ(part->p[2 + k].x, src->p[c.copied[k]].x) << k;
        }
        if (c.endPoint) {
            EXPECT_FLOAT_EQ(part->p[n].x, DetXAtPos(*src, c.sp2));
        }
        EXPECT_TRUE(TestBitW(part->p[n].t, ptSectionEnd));
        EXPECT_TRUE(SamePoint(part->p[n + 1], part->p[1]));
        EXPECT_TRUE(TestBitW(part->p[n + 1].t, ptLineEnd));
    }
}

TEST_F(GeomTest, AStripAlongTheCutAndItsSquaredEnds)
{
    auto src = PolygonPiece(RegularPolygon(10, 100), 1);
    auto part = std::make_unique<DetRec>();
    CutContourSection(*fm, *src, 0, *part, 5, 1.0f, 4.0f);
    // Points 1 to 4 of the source, two strip points and the closing point. Point 5 belongs to the
    // end of the cut at point 4, point 6 to its start at point 1.
    ASSERT_EQ(part->npoint, 7);
    const detpoint &p1 = part->p[1], &pn = part->p[4];
    // Both strip points lie 5 mm beyond the cut, away from the piece's centre.
    const float cx = (p1.x + pn.x) / 2, cy = (p1.y + pn.y) / 2;
    for (int32_t k : {5, 6}) {
        const float d = DistanceToSegment(part->p[k], p1, pn);
        EXPECT_NEAR(d, 5, 1e-3) << k;
        EXPECT_GT(std::hypot(part->p[k].x, part->p[k].y), std::hypot(cx, cy)) << k;
        EXPECT_EQ(part->p[k].t, 1 << ptSectionEnd);
    }

    // With mode 1 the strip's ends continue the neighbouring edges of the contour. The same DetRec
    // is used again, so the earlier result must be replaced completely.
    CutContourSection(*fm, *src, 1, *part, 5, 1.0f, 4.0f);
    // The value is twice the area of the triangle of the three points, zero when they are in line.
    // The edges here are about 61.8 mm long, so 0.01 allows well under a thousandth of a
    // millimetre of deviation.
    auto collinear = [](const detpoint &q, const detpoint &a, const detpoint &b) {
        return std::fabs((q.x - a.x) * (b.y - a.y) - (q.y - a.y) * (b.x - a.x));
    };
    EXPECT_LT(collinear(part->p[6], part->p[1], part->p[2]), 0.01f) << "on the line of the first edge";
    EXPECT_LT(collinear(part->p[5], part->p[4], part->p[3]), 0.01f) << "on the line of the last edge";
}

// Each change to the description is undone before the next, so every expected corner comes from
// one transformation applied to (-50, -25).
TEST_F(GeomTest, SplitChainsMirrorTurnAndShrink)
{
    auto tri = PolygonPiece({{0, 0}, {100, 0}, {0, 50}}, 1);
    const int32_t d = AddPattern(*fm, *tri);
    auto det = std::make_unique<DetRec>();
    auto extent = [&det] {
        float x0, x1, y0, y1;
        DetExtent(*det, x0, x1, y0, y1);
        return std::array<float, 4>{x0, x1, y0, y1};
    };
    // The stored triangle is centred: its right angle at (-50, -25).
    auto findRightAngle = [&det](float x, float y) {
        // The loop stops before npoint because the closing point only repeats the first one.
        for (int32_t i = 1; i < det->npoint; ++i)
            if (std::fabs(det->p[i].x - x) < 1e-3 && std::fabs(det->p[i].y - y) < 1e-3)
                return true;
        return false;
    };
    MakePolygon(*fm, *det, d);
    EXPECT_TRUE(findRightAngle(-50, -25));

    description &t = fm->descr[d];
    SetBitW(t.wrd0, wrdMirrored);
    MakePolygon(*fm, *det, d);
    EXPECT_TRUE(findRightAngle(-50, 25)) << "mirrored about the X axis";
    ClearBitW(t.wrd0, wrdMirrored);

    // A quarter turn takes (x, y) to (-y, x), so (-50, -25) lands on (25, -50).
    t.angle = float(M_PI / 2);
    MakePolygon(*fm, *det, d);
    EXPECT_TRUE(findRightAngle(25, -50)) << "turned a quarter";
    t.angle = 0;

    // kx and ky act as percentages, and only while the marker's shrink bit is set: -50 * 1.10 =
    // -55 and -25 * 0.80 = -20.
    SetBitW(fm->frame.a.ia1, ia1Shrink);
    t.kx = 10;
    t.ky = -20;
    MakePolygon(*fm, *det, d);
    EXPECT_TRUE(findRightAngle(-55, -20));
    ClearBitW(fm->frame.a.ia1, ia1Shrink);

    // A part of a part: the chain is followed down to the whole piece.
    auto deca = PolygonPiece(RegularPolygon(10, 100), 2);
    const int32_t whole = AddPattern(*fm, *deca);
    int32_t prev = whole;
    // Each new description names the previous one as its parent and keeps points 1 to 8 - k of it:
    // 1..7, then 1..6, down to 1..3 at the fifth level.
    for (int32_t k = 1; k <= 5; ++k) {
        const int32_t s = ++fm->frame.nt;
        fm->descr[s] = fm->descr[whole];
        fm->descr[s].nsplit = 1;
        fm->descr[s].prnttype = static_cast<uint16_t>(prev);
        fm->descr[s].sp1 = 1;
        fm->descr[s].sp2 = float(8 - k);
        prev = s;
    }
    BuildDescriptionGeometry(*fm, *det, whole + 1);
    EXPECT_EQ(det->npoint, 7 + 1) << "points 1..7 and the closing one";
    BuildDescriptionGeometry(*fm, *det, whole + 2);
    EXPECT_EQ(det->npoint, 6 + 1) << "points 1..6 of that part";
    const auto e = extent();
    EXPECT_NEAR(e[0] + e[1], 0, 1e-3) << "centred";
    // The fifth nested part is expected to raise the fatal box. The expectation has to be
    // registered before the call that shows it.
    Dialogs().ExpectBox(TMsgKind::Fatal, TMsgButton::Ok, u"FORM NODE"_s);
    BuildDescriptionGeometry(*fm, *det, prev);
}

// The two descriptions differ only in the fold bit, so the differences between the cases come from
// that bit and the y position. Bit 14 is expected only for a fold piece at y 1500.
TEST_F(GeomTest, PlacedPiecesOnTheFoldAndGroups)
{
    auto det = PolygonPiece(Rect(100, 40), 1);
    const int32_t d = AddPattern(*fm, *det);
    const int32_t fold = ++fm->frame.nt;
    fm->descr[fold] = fm->descr[d];
    SetBitW(fm->descr[fold].wrd0, wrdFold);
    auto piece = std::make_unique<DetRec>();
    const struct {
        const char *name;
        int32_t d;
        float y;
        bool bit10, bit14;
    } cases[] = {{"fold at the far edge", fold, 1500, true, true},
                 {"fold at the first edge", fold, 0, true, false},
                 {"not on the fold", d, 1500, false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BuildPlacedPiece(*fm, *piece, c.d, 200, c.y);
        EXPECT_EQ(TestBitW(piece->inf.wrd0, wrdFold), c.bit10);
        EXPECT_EQ(TestBitW(piece->inf.wrd0, 14), c.bit14);
        // nxi is the index of the leftmost point here: centre 200 minus half the width of 100
        // gives 150.
        EXPECT_FLOAT_EQ(piece->p[piece->nxi].x, 150);
        EXPECT_FLOAT_EQ(piece->center.x, 200);
    }

    // A group whose outline is not built is its rectangle; with the outline bit it encloses its members.
    const int32_t g = ++fm->frame.nt;
    fm->descr[g].dl = 300;
    fm->descr[g].hl = 200;
    // The group's parent field holds its own index.
    fm->descr[g].prnttype = static_cast<uint16_t>(g);
    SetBitW(fm->descr[g].wrd0, wrdGroup);
    PlacePiece(*fm, d, 100, 100, 1);
    PlacePiece(*fm, d, 100, 160, 1);
    PlacePiece(*fm, g, 100, 130, 1);
    // The group is the third piece placed, hence index 3. Its five points are the four corners of
    // the 300 x 200 rectangle and the closing point.
    GetMarkerPiece(*fm, *piece, 3);
    EXPECT_EQ(piece->npoint, 5);
    EXPECT_FLOAT_EQ(DetWidth(*piece), 300);
    EXPECT_FLOAT_EQ(DetHeight(*piece), 200);
    EXPECT_EQ(piece->det, 3);

    SetBitW(fm->descr[g].wrd0, 2);
    fm->descr[g].PlusX = 2;
    fm->descr[g].PlusY = 3;
    // The members' centres are 60 apart in y and each is 40 high, so the height is 60 + 40 + 2 * 3
    // = 106 and the width 100 + 2 * 2 = 104.
    BuildPieceGeometry(*fm, *piece, g);
    EXPECT_NEAR(DetWidth(*piece), 104, 1e-3);
    EXPECT_NEAR(DetHeight(*piece), 60 + 40 + 6, 1e-3) << "two members 60 apart, grown by the margins";
}

TEST_F(GeomTest, GrownOutlinesEncloseThePieceGrownByTheMargins)
{
    // The slot runs from x 48 to 52. Margins of 3 from both walls overlap across its 4 mm, so the
    // grown shape has to close it.
    const std::vector<QPointF> notch = {{0, 0}, {100, 0}, {100, 60}, {52, 60}, {52, 20}, {48, 20}, {48, 60}, {0, 60}};
    const struct {
        const char *name;
        std::vector<QPointF> ring;
        double mx, my;
    } cases[] = {
        {"convex", RegularPolygon(6, 50), 3, 5},
        {"concave", {{0, 0}, {100, 0}, {100, 30}, {30, 30}, {30, 100}, {0, 100}}, 4, 2},
        {"a notch narrower than the margins", notch, 3, 3},
        {"clockwise", {{0, 0}, {0, 50}, {80, 50}, {80, 0}}, 2, 7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const OutlineRing out = GrowOutline({c.ring}, float(c.mx), float(c.my), 1149);
        ASSERT_GE(out.size(), 3u);
        // This check alone would accept an outline that is far too large, and the area check below
        // alone would accept one in the wrong place. Both are needed.
        EXPECT_LT(AreaOutside(GrownReference(c.ring, c.mx, c.my), out), 0.01);
        // Enclosing, but no more than the grown piece.
        double ref = 0;
        // Signed areas are summed so that holes subtract from the outer paths; the absolute value
        // is taken only afterwards.
        for (const auto &p : GrownReference(c.ring, c.mx, c.my))
            ref += ClipperLib::Area(p) / 1e6;
        EXPECT_NEAR(OutlineArea(out), std::fabs(ref), 0.05);
    }

    // A rectangle grows by exactly twice each margin, in four corners.
    auto det = PolygonPiece(Rect(100, 40), 1);
    detpoint inner;
    MakeDetPoint(inner, 50, 20);
    AppendInnerPoints(*det, std::span(&inner, 1));
    ASSERT_TRUE(GrowOutlineByLibrary(*det, false, 5, 7));
    EXPECT_EQ(det->npoint, 5);
    EXPECT_FLOAT_EQ(DetWidth(*det), 110);
    EXPECT_FLOAT_EQ(DetHeight(*det), 54);
    EXPECT_EQ(det->inrpoint, 1);
    // Inner points are stored directly after the contour, so with npoint 5 the single one is at
    // index 6, and its position must not change.
    EXPECT_FLOAT_EQ(det->p[6].x, 50) << "the inner points follow the new contour";
    EXPECT_TRUE(TestBitW(det->p[5].t, ptLineEnd));
}

TEST_F(GeomTest, GroupOutlinesEncloseEveryMember)
{
    const auto a = Rect(100, 50);
    const struct {
        // The first pair leaves a gap of 100 mm, which the hull fills: 104 x 204 with margins of
        // 2. The touching pair gives 204 x 54.
        const char *name;
        std::vector<QPointF> b;
        double area; // of the outline
    } cases[] = {
        {"apart: their hull", Shifted(Rect(100, 50), 0, 150), (100 + 4) * (200 + 4)},
        {"touching: their union", Shifted(Rect(100, 50), 100, 0), (200 + 4) * (50 + 4)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const OutlineRing out = GrowOutline({a, c.b}, 2, 2, 1149);
        EXPECT_LT(AreaOutside(GrownReference(a, 2, 2), out), 0.01);
        EXPECT_LT(AreaOutside(GrownReference(c.b, 2, 2), out), 0.01);
        EXPECT_NEAR(OutlineArea(out), c.area, 0.05);
    }

    // The same through a tagged list: each member ring ends in the index of its first point.
    auto det = std::make_unique<DetRec>();
    ClearDet(*det);
    int32_t k = 0;
    for (const auto &ring : {a, Shifted(Rect(100, 50), 0, 150)}) {
        const int32_t first = k + 1;
        for (const QPointF &p : ring)
            MakeDetPoint(det->p[++k], float(p.x()), float(p.y()));
        // The rings occupy points 1 to 4 and 5 to 8, so point 4 carries 1 and point 8 carries 5.
        // These tags mark where one ring ends and the next begins.
        det->p[k].npid = static_cast<int16_t>(first);
    }
    det->npoint = static_cast<uint16_t>(k);
    CloseDetContour(*det);
    ASSERT_TRUE(GrowOutlineByLibrary(*det, true, 2, 2));
    EXPECT_FLOAT_EQ(DetHeight(*det), 204);
}

TEST_F(GeomTest, AnOutlineOfTooManyPointsIsThinnedAndStillEncloses)
{
    // One point more than the limit of 1149 passed below. The radius swings between 292 and 308 in
    // 37 waves, so thinning can't simply rely on collinear points and could cut into the shape.
    std::vector<QPointF> wavy;
    for (int32_t k = 0; k < 1150; ++k) {
        const double a = 2 * M_PI * k / 1150;
        const double r = 300 + 8 * std::sin(37 * a);
        wavy.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    const OutlineRing out = GrowOutline({wavy}, 5, 5, 1149);
    EXPECT_LE(out.size(), 1149u);
    EXPECT_GE(out.size(), 3u);
    EXPECT_LT(AreaOutside(GrownReference(wavy, 5, 5), out), 0.01);

    auto det = PolygonPiece(wavy, 1);
    ASSERT_EQ(det->npoint, 1151);
    ASSERT_TRUE(GrowOutlineByLibrary(*det, false, 5, 5));
    EXPECT_LE(det->npoint, MaxDetPoints);
}

// Visibility is decided point by point: the plain point at x 20 is hidden although it shares a
// line with a cut point, while the lone centre mark stays visible.
TEST_F(GeomTest, CutLinesShowOnlyWhatIsCut)
{
    auto src = PolygonPiece(Rect(100, 100), 1);
    // Line A: a cut point, then a plain point; line B: a lone centre mark; line C: plain points.
    std::vector<detpoint> inner(5);
    const struct {
        float x;
        uint16_t t;
        int8_t at;
    } pts[] = {{10, 1 << ptCut, 0},
               {20, 1 << ptLineEnd, 0},
               {30, (1 << ptMark) | (1 << ptLineEnd), atCenterMark},
               {40, 0, 0},
               {50, 1 << ptLineEnd, 0}};
    for (int32_t k = 0; k < 5; ++k) {
        MakeDetPoint(inner[k], pts[k].x, 50);
        inner[k].t = pts[k].t;
        inner[k].at = pts[k].at;
    }
    ASSERT_TRUE(AppendInnerPoints(*src, inner));
    const int32_t base = src->npoint;
    auto dst = std::make_unique<DetRec>();
    const struct {
        bool cutOnly;
        bool invisible[5];
    } cases[] = {{false, {false, false, false, false, false}}, {true, {false, true, false, true, true}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cutOnly);
        // The same target takes both results, so the second call must set the flags afresh.
        MakeCutLinesDet(*src, *dst, c.cutOnly);
        ASSERT_EQ(dst->inrpoint, 5);
        EXPECT_EQ(dst->allpoint, base + 5);
        for (int32_t k = 0; k < 5; ++k)
            EXPECT_EQ(IsInvisiblePoint(dst->p[base + 1 + k]), c.invisible[k]) << k;
        EXPECT_FLOAT_EQ(dst->w[dst->sewpoint + 1].x, 10) << "the inner points also follow the seam line";
    }
}

// The extension matches in either case, but only for files directly in the work folder: the file
// in the subfolder and the directory named like a work file must both survive.
TEST_F(GeomTest, LeftoverWorkFilesAreDeleted)
{
    WorkDir = Work();
    for (const char *name : {"a.GDW", "b.gdw", "c.txt", "sub/e.GDW"})
        WriteFile(u"KORVANTI/"_s + QString::fromLatin1(name), "x");
    QDir().mkpath(Work() + u"d.GDW"_s);
    DeleteTempGDWFiles();
    EXPECT_FALSE(QFile::exists(Work() + u"a.GDW"_s));
    EXPECT_FALSE(QFile::exists(Work() + u"b.gdw"_s));
    EXPECT_TRUE(QFile::exists(Work() + u"c.txt"_s));
    EXPECT_TRUE(QFile::exists(Work() + u"sub/e.GDW"_s));
    EXPECT_TRUE(QDir(Work() + u"d.GDW"_s).exists());
}
