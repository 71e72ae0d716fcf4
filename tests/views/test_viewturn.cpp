// The viewer's turning geometry: levelling, mirror axes and the turn that moves a point by a length.
#include "krv_test.h"

#include "d_Common.h"
#include "v_viewturn.h"

#include <cmath>

namespace
{

detpoint Pt(float x, float y)
{
    detpoint p;
    MakeDetPoint(p, x, y);
    return p;
}

// Where Q lands when turned by a about P (counter-clockwise positive).
std::pair<float, float> Turned(const detpoint &P, const detpoint &Q, float a)
{
    const float dx = Q.x - P.x, dy = Q.y - P.y;
    return {P.x + dx * std::cos(a) - dy * std::sin(a), P.y + dx * std::sin(a) + dy * std::cos(a)};
}

TEST(ViewTurn, LevellingTurnsAtMostAQuarterAndKeepsTheLineSide)
{
    struct Case {
        const char *name;
        float qx, qy;
        bool vertical;
        float wantX, wantY; // the sign Q's offset keeps along the axis
    } cases[] = {
        {"right and up", 100, 20, false, 1, 0},
        {"right and down", 100, -20, false, 1, 0},
        {"left and up stays left", -100, 20, false, -1, 0},
        {"left and down stays left", -100, -20, false, -1, 0},
        {"up and right", 20, 100, true, 0, 1},
        {"down and left stays down", -20, -100, true, 0, -1},
    };
    const detpoint P = Pt(10, 10);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const detpoint Q = Pt(P.x + c.qx, P.y + c.qy);
        const float a = LevelTurn(P, Q, c.vertical);
        EXPECT_LE(std::fabs(a), float(M_PI / 2) + 0.0001f);
        const auto [x, y] = Turned(P, Q, a);
        const float len = std::hypot(c.qx, c.qy);
        EXPECT_NEAR(x - P.x, c.wantX * len, 0.01);
        EXPECT_NEAR(y - P.y, c.wantY * len, 0.01);
    }
}

TEST(ViewTurn, MirrorAxesAndLengthTurns)
{
    EXPECT_NEAR(AxisAngle(1000, 0), 0, 1e-5);
    EXPECT_NEAR(AxisAngle(0, 1000), M_PI / 2, 1e-5);
    // The store mirrors about (cos a, sin a): a rising line has a positive angle, a falling one a negative.
    EXPECT_NEAR(MirrorLineAngle(Pt(5, 5), Pt(15, 15)), M_PI / 4, 1e-5);
    EXPECT_NEAR(MirrorLineAngle(Pt(5, 5), Pt(15, -5)), -M_PI / 4, 1e-5);
    EXPECT_NEAR(std::fabs(MirrorLineAngle(Pt(5, 5), Pt(5, -50))), M_PI / 2, 1e-5);
    // An arc of 10 mm on a circle of 100 mm is 10 / 100 radians.
    EXPECT_NEAR(LengthTurnDegrees(10, 100), 0.1 * 180 / M_PI, 1e-4);
    EXPECT_EQ(LengthTurnDegrees(10, 0), 0);
    EXPECT_EQ(LengthTurnDegrees(10, 0.01f), 0) << "coincident points turn nothing";
}

} // namespace
