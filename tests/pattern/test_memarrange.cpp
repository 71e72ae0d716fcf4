// How the pieces of an open model lie on the surface: layout, turning and mirroring, groups and clones.
#include "memmod_fixture.h"

#include "d_seam.h"

#include <cmath>
#include <numbers>

namespace
{

constexpr float Pi = std::numbers::pi_v<float>;

Pts Turned(Pts pts, float a, float cx, float cy)
{
    for (auto &[x, y] : pts) {
        const float dx = x - cx, dy = y - cy;
        x = cx + dx * std::cos(a) - dy * std::sin(a);
        y = cy + dy * std::cos(a) + dx * std::sin(a);
    }
    return pts;
}

int32_t FindPoint(const DetRec &d, float x, float y)
{
    for (int32_t i = 1; i <= d.allpoint; ++i)
        if (std::fabs(d.p[i].x - x) < 0.01f && std::fabs(d.p[i].y - y) < 0.01f)
            return i;
    return 0;
}

class ArrangeTest : public MemModTest
{
protected:
    // The triangle (0,0) (80,0) (0,60), stored centred on its box and placed at (xp, yp).
    int32_t AddTriangle(float xp, float yp)
    {
        auto d = DetWithContour({{0, 0}, {80, 0}, {0, 60}});
        EXPECT_TRUE(t->ADAddDet(*d, xp, yp));
        return buf->md.ndet;
    }
};

} // namespace

TEST_F(ArrangeTest, TwoMirrorsMakeATurnByTwiceTheirAngle)
{
    EmptyModel();
    AddTriangle(100, 50);
    const Pts before = Contour(*Fetch(1));
    t->ADDoMirrorGroup(1, 0, false, 0, 0);
    EXPECT_TRUE(t->ADTestDetAtr(1, atrMirrored));
    EXPECT_TRUE(t->ADTestDetAtr(1, atrMirrorState));
    EXPECT_TRUE(TestBitW(buf->md.d[0].wrd0, 15));
    ExpectPoints(Contour(*Fetch(1)), {{60, 80}, {140, 80}, {60, 20}});
    t->ADDoMirrorGroup(1, Pi / 6, false, 0, 0);
    EXPECT_FALSE(t->ADTestDetAtr(1, atrMirrored));
    EXPECT_FALSE(t->ADTestDetAtr(1, atrMirrorState));
    EXPECT_FALSE(TestBitW(buf->md.d[0].wrd0, 15));
    EXPECT_NEAR(t->p[1].ADAng, Pi / 3, 0.0001);
    EXPECT_EQ(t->p[1].ADMAng, 0);
    ExpectPoints(Contour(*Fetch(1)), Turned(before, Pi / 3, 100, 50));
}

TEST_F(ArrangeTest, TurningAMirroredPieceTurnsItOnScreenAsAsked)
{
    EmptyModel();
    AddTriangle(100, 50);
    t->ADDoMirrorGroup(1, Pi / 4, false, 0, 0);
    const Pts mirrored = Contour(*Fetch(1));
    t->ADDoRotateGroup(1, 0.3f, false, 0, 0);
    EXPECT_NEAR(t->p[1].ADAng, -0.3f, 0.0001);
    ExpectPoints(Contour(*Fetch(1)), Turned(mirrored, 0.3f, 100, 50));

    // Turns keep the angle within a half turn either way.
    t->ADDoRotateGroup(1, 3.0f, false, 0, 0);
    EXPECT_NEAR(t->p[1].ADAng, 2 * Pi - 3.3f, 0.0001);
}

TEST_F(ArrangeTest, TurnAboutTheActivePointKeepsItInPlace)
{
    EmptyModel();
    AddTriangle(100, 50);
    // The active point is the right-angle corner, at (60, 20) on the surface.
    auto d = Fetch(1);
    activepoint a = t->p[1].AP;
    a.pnt = FindPoint(*d, 60, 20);
    ASSERT_GT(a.pnt, 0);
    t->ADSetActivePnt(a);
    t->ADDoRotateGroup(1, Pi / 2, true, 60, 20);
    auto turned = Fetch(1);
    ExpectPoints(Contour(*turned), {{60, 20}, {60, 100}, {0, 20}});
}

TEST_F(ArrangeTest, GroupsFormOfTwoOrMoreAndDissolveBelowTwo)
{
    EmptyModel();
    AddRect(10, 10, 0, 0);
    AddRect(10, 10, 100, 0);
    AddRect(10, 10, 200, 0);
    int32_t iact = -1;
    EXPECT_FALSE(t->GroupFormed(-5, -5, 5, 5, iact));
    EXPECT_EQ(iact, 0);
    EXPECT_EQ(t->p[1].GroupN, 0);

    ASSERT_TRUE(t->GroupFormed(150, 10, -10, -10, iact));
    EXPECT_EQ(iact, 2);
    int32_t gr = 0;
    EXPECT_TRUE(t->IsGroupDet(1, gr));
    EXPECT_EQ(gr, 1);
    EXPECT_FALSE(t->IsGroupDet(3, gr));
    EXPECT_FALSE(t->IsGroupDet(0, gr));
    // Offsets from the middle of the group's box (-10..110).
    EXPECT_FLOAT_EQ(t->p[1].gx, -50);
    EXPECT_FLOAT_EQ(t->p[2].gx, 50);
    // The next group takes the next free number; a piece already in a group is not taken again.
    ASSERT_FALSE(t->GroupFormed(90, -10, 210, 10, iact));
    EXPECT_EQ(t->p[2].GroupN, 1);
    EXPECT_EQ(t->p[3].GroupN, 0);

    float xi, yi, xa, ya;
    t->ADGroupMinMax(2, xi, yi, xa, ya, false);
    EXPECT_EQ(std::make_pair(xi, xa), std::make_pair(-10.0f, 110.0f));

    // Turning the group turns every member about the group's middle.
    t->ADDoRotateGroup(1, Pi / 2, false, 0, 0);
    EXPECT_NEAR(t->p[1].ADXP, 50, 0.001);
    EXPECT_NEAR(t->p[1].ADYP, -50, 0.001);
    EXPECT_NEAR(t->p[2].ADYP, 50, 0.001);
    EXPECT_NEAR(t->p[2].ADAng, Pi / 2, 0.0001);

    t->GroupDestroy(1, false);
    EXPECT_EQ(t->p[1].GroupN, 0);
    EXPECT_EQ(t->p[2].GroupN, 0);
    EXPECT_EQ(t->p[2].gx, 0);
}

TEST_F(ArrangeTest, LayoutPlacesPiecesAndGroupsInColumns)
{
    // Three pieces 100 x 40, 60 x 40 and 80 x 40, and a group of two 40 x 20 pieces side by side, 100 x 20.
    // Boxes: SW 340, SH 140, so the first column height is sqrt(4 * 340 / 140) * (140 / 4 + 20) = 171.42;
    // the trials step by 5 % of it.
    struct Case {
        const char *shows;
        int32_t w, h;
        Pts places; // pieces 1..5
    };
    const Case cases[] = {
        {"no window: the first column height only",
         0,
         50,
         {{50, 20}, {30, 80}, {40, 140}, {140, 10}, {200, 10}}},
        {"a wide window: the lowest column height, the group placed in the last trial",
         1000,
         100,
         {{50, 20}, {30, 80}, {160, 20}, {140, 70}, {200, 70}}},
        {"a square window: the column 20 % higher, so the group fits under the third piece",
         300,
         300,
         {{50, 20}, {30, 80}, {40, 140}, {20, 190}, {80, 190}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shows);
        EmptyModel();
        AddRect(50, 20, 1000, 1000);
        AddRect(30, 20, 1000, 1000);
        AddRect(40, 20, 1000, 1000);
        AddRect(20, 10, 200, 0);
        AddRect(20, 10, 260, 0);
        int32_t iact = 0;
        ASSERT_TRUE(t->GroupFormed(190, -5, 270, 5, iact));
        t->ADBSetDetAtr(3, atrHidden);
        t->p[2].ADAng = 1;
        t->ADMakeLO(c.w, c.h, false);
        for (int32_t i = 1; i <= 5; ++i) {
            EXPECT_NEAR(t->p[i].ADXP, c.places[size_t(i - 1)].first, 0.01) << "piece " << i;
            EXPECT_NEAR(t->p[i].ADYP, c.places[size_t(i - 1)].second, 0.01) << "piece " << i;
        }
        EXPECT_EQ(t->p[4].GroupN, 1);
        EXPECT_EQ(t->p[5].GroupN, 1);
        EXPECT_FALSE(t->ADTestDetAtr(3, atrHidden));
        EXPECT_EQ(t->p[2].ADAng, 0);
    }
}

TEST_F(ArrangeTest, CloneFollowsItsParentsMovedCorner)
{
    EmptyModel();
    AddRect(50, 30, 0, 0);
    ASSERT_TRUE(t->ADAddClone(*Fetch(1), 300, 0));
    // A point of the clone's own on its right edge, which the parent does not have.
    auto clone = Fetch(2);
    SewLineToContour(*clone);
    const int32_t below = FindPoint(*clone, 350, -30);
    ASSERT_GT(below, 0);
    detpoint mid;
    MakeDetPoint(mid, 350, 0);
    ASSERT_TRUE(InsertContourPoint(*clone, below + 1, mid));
    InitSewLine(*clone);
    t->ADSave1Det(*clone, 2);
    ASSERT_EQ(Contour(*Fetch(2)).size(), 5u);

    auto parent = Fetch(1);
    const int32_t corner = FindPoint(*parent, 50, 30);
    ASSERT_GT(corner, 0);
    parent->w[corner].x += 20;
    t->ADSaveClone(*parent, 1);

    ExpectPoints(Contour(*Fetch(1)), {{-50, -30}, {50, -30}, {70, 30}, {-50, 30}});
    // The matching corner moved with the parent; the clone's own point stays half way along its edge.
    ExpectPoints(Contour(*Fetch(2)), {{250, -30}, {350, -30}, {360, 0}, {370, 30}, {250, 30}});
}

TEST_F(ArrangeTest, BakingATurnKeepsThePieceWhereItLayAndGradesAsBefore)
{
    OpenTiny();
    const Pts upright = Contour(*Fetch(2, true, 3));
    t->p[2].ADAng = 0.5f;
    const Pts turned = Contour(*Fetch(2, true, 3));
    t->ADHoldRotatedGroup(2);
    EXPECT_EQ(t->p[2].ADAng, 0);
    // The triangle's letter rule (rule 1 with x reversed) was turned with the piece, not reversed after it.
    ExpectPoints(Contour(*Fetch(2, true, 3)), turned);
    EXPECT_TRUE(t->ADRotated(2));

    // Upright again, turned about its new stored origin: the grain line along x, the turn stored, the
    // position unturned, the shape as at first.
    EXPECT_TRUE(t->DoDet0Rotation(2));
    EXPECT_FALSE(t->ADRotated(2));
    EXPECT_EQ(t->p[2].ADAng, 0);
    auto fromCorner = [](Pts pts) {
        const auto [x0, y0] = *std::min_element(pts.begin(), pts.end());
        for (auto &[x, y] : pts)
            x -= x0, y -= y0;
        return pts;
    };
    ExpectPoints(fromCorner(Contour(*Fetch(2, true, 3))), fromCorner(upright));
}
