/*
 * Checks DropNearDuplicates and SmoothSection on arcs from ArcSection, which numbers its points so
 * that a kept point can be traced to its source. SmoothSection drops near duplicates before it
 * looks at the point count, then either puts three new points between neighbours or leaves the
 * rest as it was. Points are counted from 1, and npoint tells how many slots are in use.
 */
#include "d_smooth.h"
#include "det_fixture.h"

#include <cmath>
#include <numbers>

namespace
{

// A section of n points on an arc of radius 100 about (500, 300), 4 degrees apart, taken from piece points
// 20.. of piece 7; every third point is a control point, every point a section end.
std::unique_ptr<detsection> ArcSection(int32_t n)
{
    auto s = std::make_unique<detsection>();
    ClearDetSection(*s);
    s->det = 7;
    s->n1 = 20;
    s->n2 = 20 + n - 1;
    s->ncontour = 1;
    for (int32_t k = 1; k <= n; ++k) {
        const double a = (k - 1) * 4 * std::numbers::pi / 180;
        MakeDetPoint(s->p[k], float(500 + 100 * std::cos(a)), float(300 + 100 * std::sin(a)));
        s->p[k].t = 1u << ptSectionEnd;
        if (k % 3 == 0)
            s->p[k].t |= 1u << ptControl;
        s->p[k].r = int16_t(k % 3 == 0 ? 5 : 0);
        // pid and v both run with k, so they show where an output point came from: k = 3 has pid
        // 103 and v 22, which is n1 + k - 1.
        s->p[k].pid = int16_t(100 + k);
        s->p[k].v = int16_t(19 + k);
    }
    s->npoint = uint16_t(n);
    return s;
}

} // namespace

class SmoothTest : public DetTest
{
};

TEST_F(SmoothTest, NearDuplicates)
{
    auto s = ArcSection(5);
    s->p[3].x = s->p[2].x + 0.003f;
    s->p[3].y = s->p[2].y + 0.004f;
    s->p[3].pid = 77;
    DropNearDuplicates(*s);
    ASSERT_EQ(s->npoint, 4);
    EXPECT_EQ(s->p[2].pid, 77) << "the later of two points 0.005 mm apart takes the place of the earlier";
    EXPECT_EQ(s->p[3].pid, 104);
    EXPECT_EQ(s->p[5].pid, 0) << "the freed slot is cleared";

    // A run of close points collapses to its last point; a single point stays.
    auto run = ArcSection(1);
    run->npoint = 4;
    for (int32_t k = 2; k <= 4; ++k) {
        run->p[k] = run->p[1];
        // The offsets are 0.008, 0.016 and 0.024: neighbours stay 0.008 apart while the run as a
        // whole stretches to three times that.
        run->p[k].x += 0.008f * float(k - 1);
        run->p[k].pid = int16_t(k);
    }
    DropNearDuplicates(*run);
    EXPECT_EQ(run->npoint, 1);
    EXPECT_EQ(run->p[1].pid, 4);
    DropNearDuplicates(*run);
    EXPECT_EQ(run->npoint, 1);
}

TEST_F(SmoothTest, ASmoothedSectionMapsBackOntoPiecePoints)
{
    auto src = ArcSection(10);
    PutSimpleRule(src->r, 5, 1, 2);
    auto dst = std::make_unique<detsection>();
    SmoothSection(*src, *dst);
    // Nine gaps of four steps and the closing point: 9 * 4 + 1 = 37.
    ASSERT_EQ(dst->npoint, 37);
    EXPECT_EQ(dst->n1, 20) << "the section keeps its header";
    EXPECT_EQ(dst->n2, 29);
    EXPECT_EQ(dst->det, 7);
    EXPECT_EQ(RuleStep(dst->r, 5), std::make_pair(1.0f, 2.0f)) << "and the rules its points refer to";
    for (int32_t i = 1; i <= dst->npoint; ++i) {
        SCOPED_TRACE(i);
        const detpoint &p = dst->p[i];
        EXPECT_NEAR(std::hypot(p.x - 500, p.y - 300), 100, 0.1);
        const bool end = i == 1 || i == dst->npoint;
        // Input point k lands at i = 4 * (k - 1) + 1: i = 9 is input point 3, a control point, and
        // i = 10 to 12 are new points.
        if ((i - 1) % 4 == 0) {
            const int32_t k = (i - 1) / 4 + 1;
            EXPECT_EQ(p.pid, 100 + k) << "a kept point is a copy of its input point";
            EXPECT_EQ(p.v, k + 20 - 1) << "numbered by its place in the piece";
            EXPECT_EQ(p.x, src->p[k].x);
            const bool control = k % 3 == 0;
            EXPECT_EQ(TestBitW(p.t, ptControl), control);
            EXPECT_EQ(TestBitW(p.t, ptSectionEnd), control || end) << "only control points stay section ends";
            EXPECT_EQ(p.r, control ? 5 : 0);
        } else {
            EXPECT_EQ(p.pid, 0) << "a new point is a cleared one";
            EXPECT_EQ(p.t, 0);
            EXPECT_EQ(p.v, 0);
        }
    }
    EXPECT_EQ(dst->p[38].pid, 0);

    // In place, with a near duplicate: the duplicate goes first, the rest is smoothed from 9 points.
    src->p[5] = src->p[4];
    // The comparisons with src are done, so it may be overwritten. Eight gaps remain: 8 * 4 + 1 =
    // 33.
    src->p[5].x += 0.005f;
    SmoothSection(*src, *src);
    EXPECT_EQ(src->npoint, 33);
}

TEST_F(SmoothTest, SectionsOutsideTheRangeAreOnlyDeduplicated)
{
    // The count that decides is the one after the duplicates are gone.
    struct Case {
        int32_t n;
        bool duplicate;
    } cases[] = {{44, false}, {45, true}, {3, true}};
    // After the duplicates go, the counts are 44, 44 and 2, all outside the range that is
    // smoothed.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.n);
        auto src = ArcSection(c.n);
        if (c.duplicate) {
            src->p[2] = src->p[1];
            src->p[2].x += 0.005f;
        }
        auto dst = std::make_unique<detsection>();
        SmoothSection(*src, *dst);
        // With the duplicate gone, output point k is input point k + 1. The type bits must match
        // as well: section ends that smoothing would take away stay here.
        const int32_t skip = c.duplicate ? 1 : 0;
        ASSERT_EQ(dst->npoint, c.n - skip);
        for (int32_t k = 2; k <= dst->npoint; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(dst->p[k].x, src->p[k + skip].x);
            EXPECT_EQ(dst->p[k].t, src->p[k + skip].t);
            EXPECT_EQ(dst->p[k].v, src->p[k + skip].v);
        }
    }
    // Loading has to work again after a free, not just the first time.
    EXPECT_TRUE(LoadSplineLibrary());
    FreeSplineLibrary();
    EXPECT_TRUE(LoadSplineLibrary());
}
