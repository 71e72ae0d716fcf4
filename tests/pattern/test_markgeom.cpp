/*
 * Checks against hand-worked numbers how a mark's angle combines with the turn and mirroring of
 * its piece, where the corners and bounds of a turned rectangle fall, and which record gives a
 * mark its size.
 */
#include "krv_test.h"

#include "d_markgeom.h"

#include <memory>

TEST(MarkGeometryTest, AnglesAddThePiecesRotation)
{
    detmark m;
    m.a = 4500;
    // Stored angles are hundredths of a degree and the result is in degrees: (4500 + 9000) / 100 =
    // 135. Below, the piece's -4500 cancels the mark's 4500.
    EXPECT_FLOAT_EQ(GetMarkAngle(m, 9000), 135);
    auto d = std::make_unique<DetRec>();
    d->raxx = -4500;
    d->mirrd = true;
    float a = 0;
    bool mirror = false;
    GetMarkTurn(*d, m, a, mirror);
    EXPECT_FLOAT_EQ(a, 0);
    EXPECT_TRUE(mirror);
}

TEST(MarkGeometryTest, TurnedRectanglesLieRightOfTheirDirectionUnlessMirrored)
{
    auto near = [](QPointF a, QPointF b) { return std::abs(a.x() - b.x()) < 1e-4 && std::abs(a.y() - b.y()) < 1e-4; };
    // Y grows upwards. Heading along x from (1, 2), the height of 4 goes to the right, down to y =
    // 2 - 4 = -2; mirrored it goes up to 6. Heading up at 90 degrees, right is +x, hence (4, 0).
    const auto plain = CalcTurnedRect(false, 1, 2, 10, 4, 0);
    EXPECT_TRUE(near(plain[1], {11, 2}));
    EXPECT_TRUE(near(plain[2], {11, -2}));
    EXPECT_TRUE(near(plain[3], {1, -2}));
    const auto mirrored = CalcTurnedRect(true, 1, 2, 10, 4, 0);
    EXPECT_TRUE(near(mirrored[1], {11, 2}));
    EXPECT_TRUE(near(mirrored[3], {1, 6}));
    const auto turned = CalcTurnedRect(false, 0, 0, 10, 4, 90);
    EXPECT_TRUE(near(turned[1], {0, 10}));
    EXPECT_TRUE(near(turned[3], {4, 0}));

    float left = 0, top = 0, w = 0, h = 0;
    CalcTurnedRectBounds(false, 0, 0, 10, 4, 90, left, top, w, h);
    // The top is the larger y, 10, as the rectangle spans y from 0 to 10.
    EXPECT_NEAR(left, 0, 1e-4);
    EXPECT_NEAR(top, 10, 1e-4);
    EXPECT_NEAR(w, 4, 1e-4);
    EXPECT_NEAR(h, 10, 1e-4);
}

TEST(MarkGeometryTest, MarkSizesComeFromTheLinkedPointOrTheMark)
{
    auto d = std::make_unique<DetRec>();
    d->npoint = 3;
    d->p[1].at = 0;
    d->p[2].at = 1;
    d->p[2].pid = 7;
    d->p[3].x = 30;
    d->p[3].y = -8;
    d->mark[1].x = 40;
    d->mark[1].y = 0;
    float w = 0, h = 0;
    GetPointMarkSize(*d, 1, w, h);
    EXPECT_EQ(std::pair(w, h), std::pair(100.0f, 100.0f)) << "no mark at the point";
    GetPointMarkSize(*d, 2, w, h);
    EXPECT_EQ(std::pair(w, h), std::pair(40.0f, 100.0f)) << "the mark's own size, 100 where 0";

    // With id 7 linked to point 3 at (30, -8), the size comes from that point without its sign,
    // and the mark's own 40 is ignored. The hook is global, so it is cleared again right after the
    // call.
    FindLinkedInnerPointHook = [](const DetRec &, int16_t pid) { return pid == 7 ? 3 : 0; };
    GetPointMarkSize(*d, 2, w, h);
    FindLinkedInnerPointHook = nullptr;
    EXPECT_NEAR(w, 30, 1e-4);
    EXPECT_NEAR(h, 8, 1e-4);
}
