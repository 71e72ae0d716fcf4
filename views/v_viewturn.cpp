#include "v_viewturn.h"

#include "d_Common.h"

#include <cmath>

float LevelTurn(const detpoint &P, const detpoint &Q, bool vertical)
{
    const float dx = vertical ? 0.0f : 1000.0f, dy = vertical ? 1000.0f : 0.0f;
    float c = AngleAtPoint(P.x + dx, P.y + dy, P.x, P.y, Q.x, Q.y);
    const auto towardsZero = [](float a) { return a - float(M_PI) * (a < 0 ? -1.0f : 1.0f); };
    // A line pointing the other way is brought onto the axis backwards, so that it is never turned over.
    if (vertical ? P.y > Q.y : P.x > Q.x)
        c = towardsZero(c);
    if (std::fabs(c) + 0.0001f > float(M_PI))
        c = towardsZero(c);
    return c;
}

// The open model mirrors about the axis (cos a, sin a), counter-clockwise from X, while AngleAtPoint counts
// the other way round: its angle is negated, or an oblique line would mirror about its own reflection.
float AxisAngle(float ax, float ay)
{
    return -AngleAtPoint(1000, 0, 0, 0, ax, ay);
}

float MirrorLineAngle(const detpoint &A, const detpoint &B)
{
    return -AngleAtPoint(A.x + 1000, A.y, A.x, A.y, B.x, B.y);
}

float LengthTurnDegrees(float length, float dist)
{
    if (dist <= 0.01f)
        return 0;
    return float(length / dist * 180.0 / M_PI);
}
