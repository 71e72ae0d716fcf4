// Our own contour smoothing behind the call contract of the suite's spline entry: a smooth curve through the
// given points with points added between them (platform stand-ins).
#pragma once

#include <array>
#include <cstdint>

// Room of the coordinate and index buffers, in points.
constexpr int32_t SplineBufferPoints = 172;
// Input counts that are smoothed; any other count leaves the buffers as they are.
constexpr int32_t SplineMinPoints = 3;
constexpr int32_t SplineMaxPoints = 43;
// Points added in each gap between two input points.
constexpr int32_t SplineAddedPerGap = 3;

using SplineCoords = std::array<float, SplineBufferPoints>;
using SplineIndices = std::array<int16_t, SplineBufferPoints>;

// In: n points (x, y) in buffer slots 0..n-1. Out: a centripetal Catmull-Rom curve through every input point
// with three points added in each gap, 4n - 3 points in all; idx of a point is the 1-based number of the
// input point it is, or 0 for an added one. The first and last points stay the first and last.
void Smooth12(SplineCoords &x, SplineCoords &y, SplineIndices &idx, int32_t &n);
