#include "p_spline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{

struct Buffers {
    SplineCoords x{};
    SplineCoords y{};
    SplineIndices idx{};
};

// n points on an arc of radius r about the origin, step degrees apart from angle 0.
Buffers Arc(int32_t n, double r, double step)
{
    Buffers b;
    for (int32_t k = 0; k < n; ++k) {
        const double a = k * step * std::numbers::pi / 180;
        b.x[k] = float(r * std::cos(a));
        b.y[k] = float(r * std::sin(a));
        b.idx[k] = int16_t(k + 1);
    }
    return b;
}

} // namespace

TEST(Spline, CallContract)
{
    for (const int32_t n : {3, 4, 17, 43}) {
        SCOPED_TRACE(n);
        Buffers b = Arc(n, 100, 4);
        const Buffers in = b;
        int32_t m = n;
        Smooth12(b.x, b.y, b.idx, m);
        ASSERT_EQ(m, 4 * n - 3);
        ASSERT_LE(m, SplineBufferPoints);
        // Kept points 1..n in order with three new points between each two, every input point where it was.
        for (int32_t i = 0; i < m; ++i) {
            SCOPED_TRACE(i);
            if (i % 4 == 0) {
                ASSERT_EQ(b.idx[i], i / 4 + 1);
                EXPECT_EQ(b.x[i], in.x[i / 4]);
                EXPECT_EQ(b.y[i], in.y[i / 4]);
            } else {
                EXPECT_EQ(b.idx[i], 0);
            }
        }
    }
    // Counts outside 3..43 leave the buffers as they are.
    for (const int32_t n : {0, 2, 44}) {
        SCOPED_TRACE(n);
        Buffers b = Arc(44, 100, 4);
        const Buffers in = b;
        int32_t m = n;
        Smooth12(b.x, b.y, b.idx, m);
        EXPECT_EQ(m, n);
        EXPECT_EQ(b.x, in.x);
        EXPECT_EQ(b.idx, in.idx);
    }
}

TEST(Spline, AnArcStaysOnItsCircle)
{
    // Radius 100 mm sampled every 10 degrees, over a half circle and over a whole turn less one step.
    for (const int32_t n : {19, 36}) {
        SCOPED_TRACE(n);
        Buffers b = Arc(n, 100, 10);
        int32_t m = n;
        Smooth12(b.x, b.y, b.idx, m);
        for (int32_t i = 0; i < m; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(std::hypot(b.x[i], b.y[i]), 100, 0.1);
        }
        // The new points lie between their neighbours along the arc.
        for (int32_t i = 1; i < m; ++i) {
            const double turn = std::atan2(b.y[i], b.x[i]) - std::atan2(b.y[i - 1], b.x[i - 1]);
            EXPECT_NEAR(std::remainder(turn, 2 * std::numbers::pi), 2.5 * std::numbers::pi / 180, 1e-3);
        }
    }
}

TEST(Spline, StraightAndRepeatedPoints)
{
    // Points on a line stay on it, spaced evenly; two equal points give no division by zero.
    Buffers b;
    const float xs[] = {0, 10, 20, 20, 30};
    for (int32_t k = 0; k < 5; ++k) {
        b.x[k] = xs[k];
        b.y[k] = 5;
    }
    int32_t m = 5;
    Smooth12(b.x, b.y, b.idx, m);
    ASSERT_EQ(m, 17);
    for (int32_t i = 0; i < m; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(std::isfinite(b.x[i]));
        EXPECT_NEAR(b.y[i], 5, 1e-4);
    }
    EXPECT_NEAR(b.x[2], 5, 1e-3);
}
