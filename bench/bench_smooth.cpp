// Smoothing: the curve routine on its largest input (43 points) and a whole 43-point section smoothed back
// onto piece points.
#include "d_det.h"
#include "d_smooth.h"
#include "p_spline.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{

// 43 points of a wavy arc, far from the origin as on a real piece.
void WavyArc(float (&x)[SplineMaxPoints], float (&y)[SplineMaxPoints])
{
    for (int32_t k = 0; k < SplineMaxPoints; ++k) {
        const double a = k * 4 * M_PI / 180;
        const double r = 150 + 5 * std::sin(5 * a);
        x[k] = float(900 + r * std::cos(a));
        y[k] = float(400 + r * std::sin(a));
    }
}

void BM_Smooth12(benchmark::State &state)
{
    float x0[SplineMaxPoints], y0[SplineMaxPoints];
    WavyArc(x0, y0);
    SplineCoords x{}, y{};
    SplineIndices idx{};
    for (auto _ : state) {
        for (int32_t k = 0; k < SplineMaxPoints; ++k) {
            x[k] = x0[k];
            y[k] = y0[k];
            idx[k] = int16_t(k + 1);
        }
        int32_t n = SplineMaxPoints;
        Smooth12(x, y, idx, n);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(x[n - 1]);
    }
}
BENCHMARK(BM_Smooth12);

void BM_SmoothSection(benchmark::State &state)
{
    float x0[SplineMaxPoints], y0[SplineMaxPoints];
    WavyArc(x0, y0);
    auto src = std::make_unique<detsection>();
    ClearDetSection(*src);
    for (int32_t k = 1; k <= SplineMaxPoints; ++k) {
        MakeDetPoint(src->p[k], x0[k - 1], y0[k - 1]);
        src->p[k].pid = int16_t(k);
    }
    src->npoint = SplineMaxPoints;
    auto dst = std::make_unique<detsection>();
    for (auto _ : state) {
        SmoothSection(*src, *dst);
        benchmark::DoNotOptimize(dst->p[dst->npoint].x);
    }
}
BENCHMARK(BM_SmoothSection);

} // namespace

BENCHMARK_MAIN();
