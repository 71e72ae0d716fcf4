// Plane geometry on single-precision points: the signed angle at a point, the bisector shift and rotations.
#include "d_Common.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const float kPi = float(M_PI);
}

// The angle turns from the ray towards P1 to the ray towards P2 and is negative when that turn is
// counter-clockwise with y pointing up: (1,0) to (0,1) gives -pi/2, and swapping the points flips
// the sign. A straight line gives +pi, and P1 lying on the centre still gives a defined pi/2.
TEST(CommonGeometry, AngleAtPointSigns)
{
    const struct {
        const char *name;
        float x1, y1, xc, yc, x2, y2, angle;
    } cases[] = {
        {"right angle", 1, 0, 0, 0, 0, 1, -kPi / 2},
        {"right angle swapped", 0, 1, 0, 0, 1, 0, kPi / 2},
        {"45 degrees", 1, 0, 0, 0, 1, 1, -kPi / 4},
        {"135 degrees", 1, 0, 0, 0, -1, 1, -3 * kPi / 4},
        {"135 degrees swapped", -1, 1, 0, 0, 1, 0, 3 * kPi / 4},
        {"straight", 11, 10, 10, 10, 9, 10, kPi},
        {"same ray", 1, 0, 0, 0, 2, 0, 0},
        {"degenerate", 0, 0, 0, 0, 5, 5, kPi / 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(AngleAtPoint(c.x1, c.y1, c.xc, c.yc, c.x2, c.y2), c.angle, 1e-5);
    }
}

TEST(CommonGeometry, ShiftOnBisector)
{
    const float r2 = std::sqrt(2.0f);
    const struct {
        const char *name;
        float x1, y1, x0, y0, x2, y2, dist, x, y;
    } cases[] = {
        {"right angle", 1, 0, 0, 0, 0, 1, r2, 1, 1},
        {"right angle swapped turns outward", 0, 1, 0, 0, 1, 0, r2, -1, -1},
        {"legs of other length", 10, 10, 0, 10, 0, 11, r2, 1, 11},
        {"straight line uses the normal", -1, 0, 0, 0, 1, 0, 2, 0, -2},
        {"P1 on P0: no shift", 3, 4, 3, 4, 9, 9, 5, 3, 4},
        {"P1 and P2 on P0: no shift", 2, 0, 2, 0, 2, 0, 5, 2, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The start values match no expected result, so even the "no shift" rows prove that x and
        // y are written, as P0.
        float x = -100, y = -100;
        ShiftOnBisector(x, y, c.x1, c.y1, c.x0, c.y0, c.x2, c.y2, c.dist);
        EXPECT_NEAR(x, c.x, 1e-5);
        EXPECT_NEAR(y, c.y, 1e-5);
    }
}

TEST(CommonGeometry, AnglesRotationAndMirror)
{
    EXPECT_FLOAT_EQ(DegreesToRad(180), kPi);
    const struct {
        float in, out;
    } angles[] = {{3 * kPi / 2, -kPi / 2}, {-3 * kPi / 2, kPi / 2}, {3.142f, 3.142f},
                  {-3.142f, -3.142f},      {7 * kPi, kPi},          {0.5f, 0.5f}};
    for (const auto &c : angles) {
        SCOPED_TRACE(c.in);
        // Signs are dropped here because 7 pi may round to either end of the range. 3.142 must
        // come back unchanged although it is above pi: one turn less would be -3.1412, outside the
        // tolerance.
        EXPECT_NEAR(std::fabs(NormalizeAngle(c.in)), std::fabs(c.out), 1e-4);
    }
    EXPECT_NEAR(NormalizeAngle(3 * kPi / 2), -kPi / 2, 1e-5);
    // Far angles end in range instead of spinning forever.
    EXPECT_LE(std::fabs(NormalizeAngle(1e9f)), 3.1425927f);

    float x = 2, y = 1;
    // Cosine 0 and sine 1 turn (2,1) clockwise with y up: x = y = 1, y = -x = -2.
    RotateByCosSin(x, y, 0, 1);
    EXPECT_NEAR(x, 1, 1e-6);
    EXPECT_NEAR(y, -2, 1e-6);

    x = 1, y = 2;
    MirrorByAxis(x, y, 1, 0);
    EXPECT_NEAR(x, 1, 1e-6);
    EXPECT_NEAR(y, -2, 1e-6);
    const float h = std::sqrt(0.5f);
    // Works on the (1,-2) left by the first mirroring; the diagonal axis swaps the coordinates to
    // (-2,1).
    MirrorByAxis(x, y, h, h);
    EXPECT_NEAR(x, -2, 1e-5);
    EXPECT_NEAR(y, 1, 1e-5);
}
