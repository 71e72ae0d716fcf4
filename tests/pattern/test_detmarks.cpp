/*
 * Checks the grain line, the marks with their anchor points, the notch drawings and the copying of
 * inner points between pieces. A mark is anchored by a single inner point whose at holds either a
 * special kind or an index into the piece's mark list, so merging lists has to rewrite at. The
 * drawing functions fill a specline with segments numbered from 1, each running from f to e, which
 * ExpectSegment compares. Most pieces are rectangles centred on the origin, so the expected
 * coordinates can be worked out by hand.
 */
#include "d_detchord.h"
#include "d_detmarks.h"
#include "d_detmeas.h"
#include "d_rules.h"
#include "d_seam.h"
#include "det_fixture.h"

#include <cmath>
#include <numbers>
#include <string>

namespace
{

constexpr float Pi = std::numbers::pi_v<float>;

// Appends a single inner mark point.
int32_t AddMarkPoint(DetRec &d, float x, float y, int8_t at)
{
    detpoint p;
    MakeDetPoint(p, x, y);
    // The line end bit makes the point a line of its own; without it, the next point appended
    // would continue the same line.
    p.t = (1u << ptMark) | (1u << ptLineEnd);
    p.at = at;
    EXPECT_TRUE(AppendInnerPoints(d, std::span<const detpoint>(&p, 1)));
    return d.allpoint;
}

// A 200 x 100 rectangle with a notch point in the middle of its bottom edge (point 5).
std::unique_ptr<DetRec> NotchedRect()
{
    auto d = RectDet(100, 50);
    detpoint n;
    MakeDetPoint(n, 0, -50);
    n.t = 1u << ptNotch;
    // Goes in ahead of the closing point, between the corners (-100, -50) and (100, -50).
    EXPECT_TRUE(InsertContourPoint(*d, 5, n));
    // Run after the insertion, so that the seam line takes in the new point.
    InitSewLine(*d);
    return d;
}

void ExpectSegment(const specline &s, int32_t k, float fx, float fy, float ex, float ey)
{
    SCOPED_TRACE("segment " + std::to_string(k));
    EXPECT_NEAR(s.f[k].x, fx, 1e-3);
    EXPECT_NEAR(s.f[k].y, fy, 1e-3);
    EXPECT_NEAR(s.e[k].x, ex, 1e-3);
    EXPECT_NEAR(s.e[k].y, ey, 1e-3);
}

} // namespace

class MarksTest : public DetTest
{
};

// Angles in ax are hundredths of a degree, so 9000 points straight up. The end lies len away in
// that direction but never nearer than 1 mm: lengths 0, -5 and 0.5 all give y = 21, while 50 gives
// 70.
TEST_F(MarksTest, GrainLineEndsAndShortening)
{
    detpoint p, q;
    MakeDetPoint(p, 10, 20);
    p.ax = 9000;
    p.r = 4;
    struct Case {
        float len;
        float y;
    } cases[] = {{0, 21}, {-5, 21}, {0.5f, 21}, {50, 70}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.len);
        MakeGrainLineEnd(p, c.len, q);
        EXPECT_NEAR(q.x, 10, 1e-4);
        EXPECT_NEAR(q.y, c.y, 1e-4);
        // The end stores the angle with its sign reversed, which the copy of the other fields does
        // not.
        EXPECT_EQ(q.ax, -9000);
        EXPECT_EQ(q.at, atGrainEnd);
        EXPECT_EQ(q.r, 4) << "the end is a copy of the start";
    }

    // A 100 mm chord shortened by 0.8 and 0.2: the middle 60 mm, npid 60.
    MakeDetPoint(p, 0, 0);
    MakeDetPoint(q, 100, 0);
    SetGrainLine(p, q, 0.8f, 0.2f, Pi);
    EXPECT_NEAR(p.x, 20, 1e-4);
    EXPECT_NEAR(q.x, 80, 1e-4);
    EXPECT_EQ(p.npid, 60);
    EXPECT_EQ(p.at, atGrainStart);
    EXPECT_EQ(q.at, atGrainEnd);
    // A half turn is the same direction as 18000 or -18000, so only the size is checked, along
    // with the opposite sign at the other end.
    EXPECT_EQ(std::abs(p.ax), 18000);
    EXPECT_EQ(q.ax, -p.ax);
}

TEST_F(MarksTest, DefaultGrainLine)
{
    // The step is a tenth of the height, held between 20 and 250: 2400 gives 240, 150 would give
    // 15 and is raised to 20, and 3000 would give 300 and is cut to 250.
    struct Step {
        float height, step;
    } steps[] = {{3000, 250}, {2500, 250}, {2400, 240}, {1000, 100}, {150, 20}, {0, 20}};
    for (const Step &s : steps) {
        SCOPED_TRACE(s.height);
        EXPECT_EQ(DefaultGrainChordStep(s.height), s.step);
    }

    // Across a 200 x 100 rectangle at 0 and at 90 degrees; the chord is measured on the seam line.
    auto d = RectDet(100, 50);
    ResetGrainLine(*d, 0);
    EXPECT_TRUE(HasGrainLine(*d));
    // The chord is 200 mm long and the default line keeps its middle 60 percent, hence 120 mm from
    // -60 to 60. The call below passes 1 and 0 instead and gets the whole chord, from -50 to 50.
    EXPECT_NEAR(d->olp.x, -60, 1e-3);
    EXPECT_NEAR(d->olp2.x, 60, 1e-3);
    EXPECT_EQ(d->olp.npid, 120);
    MakeDefaultGrainLine(*d, d->olp, d->olp2, 1, 0, Pi / 2);
    EXPECT_NEAR(d->olp.y, -50, 1e-3);
    EXPECT_NEAR(d->olp2.y, 50, 1e-3);
    EXPECT_EQ(d->olp.ax, 9000);

    // A piece without a chord anywhere (a flat line) takes half the smaller side (here none) either way of
    // the middle.
    auto flat = DetWithContour({{0, 0}, {100, 0}});
    detpoint p, q;
    // The box is 100 by 0, so half the smaller side is 0 and both ends fall on the middle at x =
    // 50.
    MakeDefaultGrainLine(*flat, p, q, 1, 0, 0);
    EXPECT_NEAR(p.x, 50, 1e-3);
    EXPECT_NEAR(q.x, 50, 1e-3);
}

// A source point is an inner point that defines the grain line itself: its place is the start, ax
// the direction and npid the length. From (10, 5) upwards over 30 mm the line ends at y = 35.
TEST_F(MarksTest, GrainLineSourcePoint)
{
    auto d = RectDet(100, 50);
    const int32_t i = AddMarkPoint(*d, 10, 5, atGrainSource);
    d->p[i].ax = 9000;
    d->p[i].npid = 30;
    int32_t found = 0;
    ASSERT_TRUE(GrainLineFromInnerPoint(*d, found));
    EXPECT_EQ(found, i);
    EXPECT_EQ(d->olp.at, atGrainStart);
    EXPECT_NEAR(d->olp2.y, 35, 1e-4);
    // The flag switches off the source point as well, although the point is still there.
    d->markignoreoriline = true;
    EXPECT_FALSE(GrainLineFromInnerPoint(*d, found));
    d->markignoreoriline = false;

    // Resetting moves the source point onto the new line; it stays the single inner point it was.
    d->raxx = 500;
    d->mirrd = true;
    // The reset runs both ways: the default line is worked out first and its start, angle and
    // length are then written back to the source point, so the two cannot disagree.
    ResetDetOriLine(*d, 0);
    EXPECT_EQ(d->raxx, 0);
    EXPECT_FALSE(d->mirrd);
    EXPECT_NEAR(d->p[i].x, -60, 1e-3);
    EXPECT_EQ(d->p[i].at, atGrainSource);
    EXPECT_EQ(d->p[i].npid, 120);
    EXPECT_TRUE(IsSingleInnerPoint(*d, i));
    EXPECT_TRUE(IsMarkPoint(d->p[i]));

    // A piece with a source point gets no stored line of its own.
    ClearGrainLine(*d);
    EnsureDetOriLine(*d);
    EXPECT_FALSE(HasGrainLine(*d));
    auto bare = RectDet(100, 50);
    EnsureDetOriLine(*bare);
    EXPECT_TRUE(HasGrainLine(*bare));
}

TEST_F(MarksTest, AlignedGrainLines)
{
    // Along the chord through a point: from (-100, -50) towards (100, 50) over the whole diagonal.
    auto d = RectDet(100, 50);
    detpoint A, B;
    MakeDetPoint(A, -100, -50);
    MakeDetPoint(B, 100, 50);
    AlignGrainLineToPoints(*d, A, B);
    // The diagonal is shortened to its middle 60 percent like the default line, so its ends are
    // (-60, -30) and (60, 30).
    ASSERT_TRUE(HasGrainLine(*d));
    EXPECT_NEAR(d->olp.x, -60, 1e-3);
    EXPECT_NEAR(d->olp2.y, 30, 1e-3);

    // A half on a fold along its closing segment (x = 0), with its grain line parallel to the fold: unfolded,
    // the line runs down the whole piece's middle, the way it ran.
    auto half = DetWithContour({{0, 0}, {50, 0}, {50, 100}, {0, 100}});
    SetBitW(half->inf.wrd0, 6);
    InitSewLine(*half);
    MakeDetPoint(half->olp, 20, 80);
    half->olp.at = atGrainStart;
    MakeDetPoint(half->olp2, 20, 20);
    half->olp2.at = atGrainEnd;
    // Mirroring at x = 0 widens the piece to -50..50, so the line moves from x = 20 to the new
    // middle at 0. Its heights stay, and it still runs from 80 down to 20.
    ASSERT_TRUE(AlignDetOriLine(*half, false));
    EXPECT_FALSE(IsDetOnFold(*half));
    EXPECT_NEAR(half->olp.x, 0, 1e-3);
    EXPECT_NEAR(half->olp2.x, 0, 1e-3);
    EXPECT_NEAR(half->olp.y, 80, 1e-3);
    EXPECT_NEAR(half->olp2.y, 20, 1e-3);
    EXPECT_EQ(half->olp.npid, 60);
}

TEST_F(MarksTest, CentreAndCentreMark)
{
    auto d = DetWithContour({{10, 0}, {50, 0}, {50, 200}, {10, 200}});
    // The centre is that of the bounding box: (10 + 50) / 2 = 30 and (0 + 200) / 2 = 100.
    SetDetCenter(*d);
    EXPECT_EQ(d->center.x, 30);
    EXPECT_EQ(d->center.y, 100);
    EXPECT_EQ(d->center.at, atCenter);
    // The axis follows the longer side: 40 by 200 gives a right angle, while the 200 by 100
    // rectangle gives 0.
    EXPECT_NEAR(DetMainAxisAngle(*d), Pi / 2, 1e-6);
    EXPECT_EQ(DetMainAxisAngle(*RectDet(100, 50)), 0);

    // Without a centre-mark point the mark sits 4 x size along the default chord from its start.
    detpoint p;
    // The default chord starts at (30, 0) and runs up the longer side, so the mark lies at y = 4 *
    // 5.4 = 21.6. The size itself is kept in c and ct as the whole number 5.
    MakeCenterMarkPoint(*d, p, 5.4f);
    EXPECT_NEAR(p.x, 30, 1e-3);
    EXPECT_NEAR(p.y, 0 + 4 * 5.4f, 1e-3);
    EXPECT_EQ(p.at, atCenterMark);
    EXPECT_EQ(p.c, 5);
    EXPECT_EQ(p.ct, 5);
    EXPECT_EQ(p.t, (1u << ptSectionEnd) | (1u << ptControl) | (1u << ptMark));

    specline s;
    // Without an anchor point nothing is drawn, even though a default place could be worked out.
    BuildDetCenterMark(*d, s, 1);
    EXPECT_EQ(s.n, 0);
    AddMarkPoint(*d, 20, 40, atCenterMark);
    BuildDetCenterMark(*d, s, 5);
    ASSERT_EQ(s.n, 8);
    for (int32_t k = 1; k <= 8; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(std::hypot(s.f[k].x - 20, s.f[k].y - 40), 5, 1e-4);
        // The sides form a closed octagon, so side 1 is compared with the end of side 8. Its first
        // corner is turned by half a step, 22.5 degrees, which makes two of the sides horizontal
        // and two vertical.
        EXPECT_NEAR(s.f[k].x, s.e[k == 1 ? 8 : k - 1].x, 1e-4) << "each side starts where the last ended";
    }
    EXPECT_NEAR(std::atan2(s.f[1].y - 40, s.f[1].x - 20), Pi / 8, 1e-4);
}

// The segment counts add up from parts: 1 for the line, 2 for the arrow head, 9 more when rotangle
// is 0, as many as three chevrons take, and 2 for the deviation. With everything on, that makes
// 14. No arrows means no drawing at all, whatever the other settings.
TEST_F(MarksTest, GrainLineDrawing)
{
    // A 200 x 100 rectangle with a stored line from (-30, 0) along x, 60 mm long.
    struct Case {
        const char *name;
        int32_t arrows;
        bool asStored, withDeviation;
        float rotangle, maxangpm;
        int32_t segments;
    } cases[] = {
        {"no arrows", 0, false, true, 0, 10, 0},
        {"arrow head", 1, false, false, 180, 0, 3},
        {"other arrows draw no head", 2, true, false, 180, 0, 1},
        {"one direction", 1, false, false, 0, 0, 12},
        {"deviation", 1, false, true, 180, 10, 5},
        {"deviation not allowed", 1, false, true, 180, 0, 3},
        {"everything", 1, true, true, 0, 10, 14},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto d = RectDet(100, 50);
        MakeDetPoint(d->olp, -30, 0);
        d->olp.at = atGrainStart;
        d->olp.npid = 60;
        MakeGrainLineEnd(d->olp, 60, d->olp2);
        d->inf.rotangle = c.rotangle;
        d->inf.maxangpm = c.maxangpm;
        specline s;
        BuildDetOriLineMark(*d, s, c.arrows, c.asStored, c.withDeviation);
        ASSERT_EQ(s.n, c.segments);
        if (c.segments == 0)
            continue;
        EXPECT_EQ(s.t[1], slGrainLine);
        // Drawn as stored, the line keeps its 60 mm; otherwise it is extended both ways to the
        // contour. The arrow head stays at the stored end, x = 30, in both cases.
        if (c.asStored)
            ExpectSegment(s, 1, -30, 0, 30, 0);
        else
            ExpectSegment(s, 1, -100, 0, 100, 0);
        if (c.arrows == 1) {
            ExpectSegment(s, 2, 30, 0, 25, 5);
            ExpectSegment(s, 3, 30, 0, 25, -5);
        }
        if (c.maxangpm != 0) {
            // Through the left end of the chord at +-10 degrees to the far side.
            const float far = 200 * std::tan(10 * Pi / 180);
            EXPECT_EQ(s.t[s.n - 1], slDeviation);
            ExpectSegment(s, s.n - 1, -100, 0, 100, far);
            ExpectSegment(s, s.n, -100, 0, 100, -far);
        }
    }

    // With the stored line ignored and no source point, the default line is drawn.
    auto d = RectDet(100, 50);
    MakeDetPoint(d->olp, -30, 20);
    d->olp.at = atGrainStart;
    d->olp2.at = atGrainEnd;
    d->markignoreoriline = true;
    specline s;
    // The stored line at y = 20 is dropped from the piece too, so drawing with this flag changes
    // the piece and not only the picture.
    BuildDetOriLineMark(*d, s, 2, true, false);
    EXPECT_FALSE(HasGrainLine(*d));
    ASSERT_EQ(s.n, 1);
    ExpectSegment(s, 1, -60, 0, 60, 0);
}

// The tip is at (10, 0) and the base 5 mm behind it, 5 mm to each side; the third segment returns
// to the tip and closes the triangle.
TEST_F(MarksTest, Chevron)
{
    specline s;
    AddChevron(s, 0, 10, 0, -20);
    ASSERT_EQ(s.n, 3);
    ExpectSegment(s, 1, 10, 0, 5, -5);
    ExpectSegment(s, 2, 5, -5, 5, 5);
    ExpectSegment(s, 3, 5, 5, 10, 0);
    // A full polyline takes no more segments.
    for (int32_t k = 0; k < 6; ++k)
        AddChevron(s, 0, 10, 0, -20);
    // Seven chevrons would need 21 segments in all; the surplus is refused without an error and n
    // stays at the limit.
    EXPECT_EQ(s.n, SpecLineSegments);
    EXPECT_FALSE(AddSpecSegment(s, 0, 0, 1, 1));
}

TEST_F(MarksTest, NotchPolylines)
{
    // The notch at (0, -50) on the bottom edge; its end 10 mm inside at (0, -40). The shape's shoulders lie
    // half the opening either side (4 mm apart for an opening of 4, 8 apart when it is doubled).
    struct Case {
        const char *name;
        int32_t slit, shape;
        float opening, tip;
        std::vector<std::array<float, 4>> segments;
    } cases[] = {
        {"slit", 0, 0, 0, 0, {{0, -40, 0, -50}}},
        {"slit with a bar", 1, 0, 0, 0, {{0, -50, 0, -40}, {4, -40, -4, -40}, {0, -40, 0, -50}}},
        {"V to the point", 0, 0, 4, 0, {{-4, -50, 0, -40}, {0, -40, 0, -50}}},
        {"V between the shoulders", 0, 1, 4, 0, {{-2, -50, 0, -40}, {0, -40, 2, -50}}},
        {"from the point", 0, 2, 4, 0, {{0, -50, 0, -40}, {0, -40, 4, -50}}},
        {"U with a tip", 0, 1, 4, 2, {{-2, -50, -1, -40}, {-1, -40, 1, -40}, {1, -40, 2, -50}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto d = NotchedRect();
        specline s;
        // The last argument is the depth, 10 mm from the edge at y = -50 to y = -40. Shapes 0 and
        // 2 put the whole opening on one side of the notch point, from -4 to 0 or from 0 to 4,
        // while shape 1 centres it from -2 to 2. A tip of 2 replaces the sharp point by a flat end
        // from -1 to 1.
        BuildNotchLine(*d, 5, c.slit, s, c.shape, c.opening, c.tip, 10);
        ASSERT_EQ(s.n, int32_t(c.segments.size()));
        for (int32_t k = 1; k <= s.n; ++k) {
            const auto &g = c.segments[k - 1];
            ExpectSegment(s, k, g[0], g[1], g[2], g[3]);
        }
    }
    auto d = NotchedRect();
    specline s;
    BuildNotchLine(*d, 2, 1, s, 1, 4, 0, 10);
    EXPECT_EQ(s.n, 0) << "a point without the notch bit";

    // A point mark: 1.2 x size inside along the bisector of the corner at (100, -50).
    BuildPointMarkLine(*d, 1, 10, s);
    ASSERT_EQ(s.n, 1);
    // The mark is 12 mm long, and along a diagonal that is about 8.49 mm in x and in y, so it
    // starts near (91.51, -41.51).
    const float k = 12 / std::sqrt(2.0f);
    ExpectSegment(s, 1, 100 - k, -50 + k, 100, -50);
}

// A mark and its anchor are looked up separately. With no anchor, k still reports a mark of the
// wanted type and i is 0. Once a point anchors mark 3, that mark is preferred to mark 2, which
// comes earlier in the list but has no anchor.
TEST_F(MarksTest, FindingMarks)
{
    auto d = RectDet(100, 50);
    d->nmark = 4;
    d->mark[1].tp = 4;
    d->mark[2].tp = 1;
    d->mark[3].tp = 1;
    d->mark[3].ftx = 2;
    d->mark[4].tp = 5;
    int32_t k = -1, i = -1;
    EXPECT_TRUE(FindLabelMark(*d, false, k, i));
    EXPECT_EQ(k, 2) << "a text mark exists but none is anchored";
    EXPECT_EQ(i, 0);
    EXPECT_FALSE(FindLabelMarkPoint(*d, k, i));
    // The result only tells that no anchor was found; the mark itself is still reported in k.
    EXPECT_FALSE(FindType5Mark(*d, k, i));
    EXPECT_EQ(k, 4);

    const int32_t a3 = AddMarkPoint(*d, 1, 1, 3);
    const int32_t a1 = AddMarkPoint(*d, 2, 2, 1);
    const int32_t a4 = AddMarkPoint(*d, 3, 3, 4);
    ASSERT_TRUE(FindLabelMarkPoint(*d, k, i));
    EXPECT_EQ(k, 3);
    EXPECT_EQ(i, a3);
    ASSERT_TRUE(FindType5Mark(*d, k, i));
    EXPECT_EQ(i, a4);
    EXPECT_TRUE(IsTextMarkPoint(*d, a3));
    EXPECT_FALSE(IsTextMarkPoint(*d, a1));
    // The point's at is 1 and mark 1 has type 4; the type is read from the mark list and not from
    // the point.
    EXPECT_TRUE(IsType4MarkPoint(*d, a1));
    d->p[a1].at = 9;
    EXPECT_FALSE(IsType4MarkPoint(*d, a1)) << "a number past the marks in use";

    d->nmark = 0;
    EXPECT_FALSE(FindLabelMark(*d, false, k, i));

    // Linked points: the last one counts.
    const int32_t l1 = AddMarkPoint(*d, 5, 5, atLinkedPoint);
    const int32_t l2 = AddMarkPoint(*d, 6, 6, atLinkedPoint);
    d->p[l1].npid = 7;
    d->p[l2].npid = 7;
    EXPECT_EQ(FindLinkedInnerPoint(*d, 7), l2);
    EXPECT_EQ(FindLinkedInnerPoint(*d, 8), 0);
    // Key 0 stands for no link and finds nothing.
    EXPECT_EQ(FindLinkedInnerPoint(*d, 0), 0);

    const int32_t c = AddMarkPoint(*d, 4, 4, atCenterMark);
    EXPECT_TRUE(FindCenterMarkPoint(*d, i));
    EXPECT_EQ(i, c);
    EXPECT_FALSE(FindInscriptionAnchor(*d, i));
    // i held the centre mark's point until this call, so a failed search must reset it.
    EXPECT_EQ(i, 0);
}

TEST_F(MarksTest, MergingMarks)
{
    detmarks marks{}, source{};
    for (int32_t k = 1; k <= 3; ++k) {
        marks[k].name = QStringLiteral("M%1").arg(k);
        marks[k].xvn = QStringLiteral("x");
    }
    int32_t count = 3;
    source[5].name = QStringLiteral("M3");
    source[5].xvn = QStringLiteral("x");
    source[6].name = QStringLiteral("M3");
    source[6].xvn = QStringLiteral("y");
    int32_t k = -1;
    // The result is true when nothing matches, the reverse of the other searches. On a match k
    // holds its index. Both name and xvn have to agree, so M3 with y further down is a different
    // mark from M3 with x.
    EXPECT_FALSE(FindMarkByNames(marks, count, QStringLiteral("M2"), QStringLiteral("x"), k));
    EXPECT_EQ(k, 2);
    EXPECT_TRUE(FindMarkByNames(marks, count, QStringLiteral("M4"), QStringLiteral("x"), k))
        << "none matches";

    detpoint p;
    p.at = 5;
    // The anchor arrives with an index into source and leaves with one into marks: 5 becomes 3
    // because the same mark is already there, while 6 finds no match and is added as number 4.
    MergeMark(marks, count, source, p);
    EXPECT_EQ(p.at, 3);
    EXPECT_EQ(count, 3);
    p.at = 6;
    MergeMark(marks, count, source, p);
    EXPECT_EQ(p.at, 4);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(marks[4].xvn, QStringLiteral("y"));
    p.at = atInscription;
    MergeMark(marks, count, source, p);
    EXPECT_EQ(p.at, atInscription) << "special anchors are left alone";

    // The list merges up to all 40 slots; past that the anchor loses its mark.
    count = 39;
    // Set again before each merge, since the call overwrites it with the index in the target list.
    p.at = 5;
    source[5].name = QStringLiteral("new");
    MergeMark(marks, count, source, p);
    EXPECT_EQ(p.at, 40);
    source[5].name = QStringLiteral("newer");
    p.at = 5;
    MergeMark(marks, count, source, p);
    // At 0 the point refers to no mark, where keeping 5 would tie it to an unrelated mark of the
    // target list.
    EXPECT_EQ(p.at, 0);
    EXPECT_EQ(count, 40);

    auto s = std::make_unique<detsection>();
    ClearDetSection(*s);
    s->npoint = 1;
    s->p[1].at = 2;
    s->mx.name = QStringLiteral("  Label ");
    EXPECT_TRUE(IsMarkSection(*s));
    EXPECT_EQ(GetSectionMarkName(*s), QStringLiteral("Label"));
    s->npoint = 2;
    EXPECT_FALSE(IsMarkSection(*s));
}

// The names are padded with blanks on purpose and come out trimmed, and the leading number of the
// piece name is dropped, so \" 1 Back\" gives Back. The * before 48 comes from &b, with size and
// basesize both 3 here.
TEST_F(MarksTest, InscriptionValues)
{
    auto d = RectDet(100, 50);
    d->model.name = QStringLiteral(" COAT ");
    d->sizename = QStringLiteral("48 ");
    d->size = 3;
    d->basesize = 3;
    d->det = 7;
    d->inf.detname = QStringLiteral(" 1 Back");
    d->inf.ndet = 2;
    d->inf.cmpnum = 1;
    d->inf.cmpname = QStringLiteral("Top ");
    SetBitW(d->inf.wrd0, 5);
    d->mirrd = true;
    d->modname2 = QStringLiteral("Coat");
    d->sqre = 20000;
    VarValue v;
    DetToVarValue(*d, v);
    EXPECT_EQ(v.tpe, 3);
    EXPECT_EQ(ExpandMarkTemplate(QStringLiteral("&m &b&s &@d #&#n &#i &c &m2 &z"), v),
              QStringLiteral("COAT *48 Back #2 7 Top Coat \""));
    EXPECT_EQ(v.square, 20000);
    EXPECT_EQ(v.detn, 7);
    EXPECT_EQ(v.compn, 1);
    EXPECT_TRUE(v.pack.isEmpty());
}

// The target covers only -50..50, so (80, 0) is left out. The points before and after the gap must
// not be joined, so (0, 0) ends its line and (10, 10) starts another, which leaves three of the
// four points.
TEST_F(MarksTest, TransferringInnerPoints)
{
    // The source has a line of three points, the middle one outside the target, and a point with a rule.
    auto src = RectDet(100, 100);
    AddInnerLine(*src, {{0, 0}, {80, 0}, {10, 10}});
    AddInnerLine(*src, {{20, 20}});
    src->p[src->allpoint].r = -3;
    src->p[src->allpoint].t |= 1u << ptControl;
    PutSimpleRule(src->r, 3, 1.5f, 2);
    auto dst = RectDet(50, 50);
    PutSimpleRule(dst->r, 2, 9, 9);
    PutSimpleRule(dst->r, 3, 8, 8);
    dst->p[1].r = 2;
    dst->p[1].t |= 1u << ptControl;

    EXPECT_TRUE(TransferInnerPoints(*src, *dst));
    ASSERT_EQ(dst->inrpoint, 3);
    const int32_t n = dst->npoint;
    EXPECT_EQ(dst->p[n + 1].x, 0);
    EXPECT_TRUE(TestBitW(dst->p[n + 1].t, ptLineEnd)) << "the point outside ended the line";
    EXPECT_EQ(dst->p[n + 2].x, 10);
    EXPECT_EQ(dst->p[n + 3].x, 20);
    EXPECT_EQ(dst->p[n + 3].r, -4) << "the rule joins under the next free number, keeping its sign";
    EXPECT_EQ(RuleStep(dst->r, 4), std::make_pair(1.5f, 2.0f));
    EXPECT_EQ(RuleStep(dst->r, 3), std::make_pair(8.0f, 8.0f)) << "the target's own rule 3 stays";
    EXPECT_TRUE(IsContourClosed(*dst));
    // The corner (50, -50) is held in hundredths of a millimetre, and v is overwritten by the
    // transfer, so earlier screen points are lost.
    EXPECT_EQ(dst->v[1], QPoint(5000, -5000)) << "the test leaves the contour in the screen points";

    // The copy stops at the point capacity and says so.
    auto full = RectDet(50, 50);
    full->inrpoint = uint16_t(MaxDetPoints - full->npoint - 1);
    // One slot is left, so the first source point still goes in and the next one fails. Unlike
    // InsertSection, a false result here leaves a partial copy in the target.
    full->allpoint = MaxDetPoints - 1;
    for (int32_t k = full->npoint + 1; k <= full->allpoint; ++k)
        full->p[k].t = 1u << ptLineEnd;
    EXPECT_FALSE(TransferInnerPoints(*src, *full));
    EXPECT_EQ(full->allpoint, MaxDetPoints);
    EXPECT_EQ(full->p[MaxDetPoints].x, 0);
}
