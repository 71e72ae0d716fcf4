#include "p_spline.h"

#include <algorithm>
#include <cmath>

namespace
{

// Weights of the cubic Hermite basis (h00, h10, h01, h11) at the quarter points of a gap.
struct HermiteWeights {
    double p1, m1, p2, m2;
};

constexpr HermiteWeights Weights(double u)
{
    const double u2 = u * u, u3 = u2 * u;
    return {2 * u3 - 3 * u2 + 1, u3 - 2 * u2 + u, -2 * u3 + 3 * u2, u3 - u2};
}

constexpr HermiteWeights QuarterWeights[SplineAddedPerGap] = {Weights(0.25), Weights(0.5), Weights(0.75)};

} // namespace

void Smooth12(SplineCoords &x, SplineCoords &y, SplineIndices &idx, int32_t &n)
{
    if (n < SplineMinPoints || n > SplineMaxPoints)
        return;
    // px, py [1..n] with a phantom point at each end (0 and n + 1).
    std::array<double, SplineMaxPoints + 2> px{}, py{};
    for (int32_t k = 1; k <= n; ++k) {
        px[k] = x[k - 1];
        py[k] = y[k - 1];
    }
    // The phantom ends continue the parabola through the three end points, so that an arc keeps its curvature
    // up to its ends.
    px[0] = px[3] + 3 * (px[1] - px[2]);
    py[0] = py[3] + 3 * (py[1] - py[2]);
    px[n + 1] = px[n - 2] + 3 * (px[n] - px[n - 1]);
    py[n + 1] = py[n - 2] + 3 * (py[n] - py[n - 1]);
    // Knot spacing of the centripetal form: the square root of the distance, kept off zero so that equal
    // points never divide by nothing. step[k] spans points k to k + 1.
    std::array<double, SplineMaxPoints + 1> step{};
    for (int32_t k = 0; k <= n; ++k) {
        const double dx = px[k + 1] - px[k], dy = py[k + 1] - py[k];
        step[k] = std::max(std::sqrt(std::sqrt(dx * dx + dy * dy)), 1e-6);
    }
    int32_t out = 0;
    auto put = [&](double qx, double qy, int32_t index) {
        x[out] = float(qx);
        y[out] = float(qy);
        idx[out] = int16_t(index);
        ++out;
    };
    // Each gap is the cubic Hermite piece with the tangents of the centripetal Catmull-Rom curve (the same
    // curve as Barry and Goldman's pyramid, for less work).
    auto tangent = [&](const std::array<double, SplineMaxPoints + 2> &p, int32_t k, double gap) {
        const double a = step[k - 1], b = step[k];
        return gap * ((p[k] - p[k - 1]) / a - (p[k + 1] - p[k - 1]) / (a + b) + (p[k + 1] - p[k]) / b);
    };
    for (int32_t k = 1; k < n; ++k) {
        put(px[k], py[k], k);
        const double gap = step[k];
        const double mx1 = tangent(px, k, gap), my1 = tangent(py, k, gap);
        const double mx2 = tangent(px, k + 1, gap), my2 = tangent(py, k + 1, gap);
        for (const HermiteWeights &w : QuarterWeights)
            put(w.p1 * px[k] + w.m1 * mx1 + w.p2 * px[k + 1] + w.m2 * mx2,
                w.p1 * py[k] + w.m1 * my1 + w.p2 * py[k + 1] + w.m2 * my2, 0);
    }
    put(px[n], py[n], n);
    n = out;
}
