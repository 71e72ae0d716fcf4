// What a copy of a piece record costs, and the measures taken from a piece of 1150 points.
#include "d_det.h"
#include "d_detmeas.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{

// A closed star-like contour of 1149 points and its closing copy: the most a piece may hold.
std::unique_ptr<DetRec> FullPiece()
{
    auto d = std::make_unique<DetRec>();
    ClearDet(*d);
    // One place of the 1150 is left for the closing copy, so n is 1149.
    const int32_t n = MaxDetPoints - 1;
    for (int32_t k = 1; k <= n; ++k) {
        // The first point lies at angle 0 and the last one step short of the full turn, so no
        // point repeats the first before the contour is closed. The radius swings between 460 and
        // 540 in twelve waves.
        const double a = 2 * M_PI * (k - 1) / n;
        const double r = 500 + 40 * std::sin(12 * a);
        MakeDetPoint(d->p[k], float(r * std::cos(a)), float(r * std::sin(a)));
        d->p[k].pid = int16_t(k);
    }
    // Set before the closing call, which has to know where the contour ends.
    d->npoint = uint16_t(n);
    CloseDetContour(*d);
    return d;
}

void BM_DetRecCopy(benchmark::State &state)
{
    auto d = FullPiece();
    auto copy = std::make_unique<DetRec>();
    for (auto _ : state) {
        *copy = *d;
        // Reading the last point keeps the compiler from dropping the assignment as unused.
        benchmark::DoNotOptimize(copy->p[MaxDetPoints].x);
    }
    state.counters["bytes"] = double(sizeof(DetRec));
}
BENCHMARK(BM_DetRecCopy);

void BM_DetRecCopyConstruct(benchmark::State &state)
{
    auto d = FullPiece();
    for (auto _ : state) {
        // Unlike BM_DetRecCopy, this also times allocating and freeing the record in every round.
        auto copy = std::make_unique<DetRec>(*d);
        benchmark::DoNotOptimize(copy->npoint);
    }
}
BENCHMARK(BM_DetRecCopyConstruct);

void BM_CalcDetSquare(benchmark::State &state)
{
    auto d = FullPiece();
    for (auto _ : state)
        benchmark::DoNotOptimize(CalcDetSquare(*d));
}
BENCHMARK(BM_CalcDetSquare);

void BM_CalcDetBounds(benchmark::State &state)
{
    auto d = FullPiece();
    for (auto _ : state) {
        CalcDetBounds(*d);
        // The bounds are written into the record itself, so one of them is read back to keep the
        // call alive.
        benchmark::DoNotOptimize(d->nxa);
    }
}
BENCHMARK(BM_CalcDetBounds);

void BM_DetContourLength(benchmark::State &state)
{
    auto d = FullPiece();
    for (auto _ : state)
        benchmark::DoNotOptimize(DetContourLength(d->p, 1, d->npoint));
}
BENCHMARK(BM_DetContourLength);

} // namespace
