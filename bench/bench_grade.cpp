// What grading costs the open model: 192 pieces, each fetched in each of 12 sizes from its base size.
#include "d_Common.h"
#include "d_det.h"
#include "d_grade.h"
#include "d_rules.h"
#include "d_seam.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

constexpr int32_t Pieces = 192;
constexpr int32_t Sizes = 12;
constexpr int32_t BaseSize = 6;

// 120 contour points round an ellipse, 16 of them ruled (8 rules, 4 of them in two parts), and an inner
// line of 30 points across the middle.
std::unique_ptr<DetRec> BenchPiece(int32_t n)
{
    auto d = std::make_unique<DetRec>();
    ClearDet(*d);
    d->r.ngr0 = 3;
    d->r.mxsize = Sizes;
    d->r.bsize = BaseSize;
    d->basesize = BaseSize;
    d->size = BaseSize;
    const int32_t contour = 120;
    const double rx = 200 + n;
    const double ry = 300 + 2 * n;
    // Points count from 1 and step by 3 degrees: p[1] lies at (rx, 0) and p[120] at 357 degrees,
    // so the first point is not repeated here and the closing is left to CloseDetContour.
    for (int32_t k = 1; k <= contour; ++k) {
        const double a = 2 * M_PI * (k - 1) / contour;
        MakeDetPoint(d->p[k], float(rx * std::cos(a)), float(ry * std::sin(a)));
        d->p[k].pid = int16_t(k);
    }
    d->npoint = uint16_t(contour);
    d->allpoint = uint16_t(contour);
    CloseDetContour(*d);
    auto fr = std::make_unique<fullrule>();
    for (int32_t rule = 2; rule <= 9; ++rule) {
        // One record serves all eight rules, so it is cleared each time; otherwise existpref and
        // the pri and pro deltas of rules 2 to 5 would carry over into 6 to 9, which fill only r.
        ClearFullRule(*fr);
        if (rule <= 5) {
            fr->existpref = true;
            fr->pri.p[0].dx = 0.5f * float(rule);
            fr->pro.p[0].dx = 2.0f * float(rule);
            fr->pro.p[0].dy = -1.0f;
        } else {
            fr->r.p[0].dx = float(rule) / 4;
            fr->r.p[0].dy = 1.5f;
        }
        PutDetRule(d->r, rule, *fr);
    }
    // contour / 16 is the integer 7, so the ruled points are 1, 8, 15 and so on up to 106. Rules 2
    // to 9 go round twice: points 1 and 57 both take rule 2.
    for (int32_t j = 0; j < 16; ++j) {
        detpoint &p = d->p[1 + j * (contour / 16)];
        SetBitW(p.t, ptControl);
        p.r = int16_t(2 + j % 8);
    }
    // The inner line goes straight after the contour in the same array; k ends on its last point,
    // which the line-end bit and both counts below rely on.
    int32_t k = d->npoint;
    for (int32_t j = 0; j < 30; ++j)
        MakeDetPoint(d->p[++k], float(-rx / 2 + j * rx / 30), 10);
    SetBitW(d->p[k].t, ptLineEnd);
    d->inrpoint = uint16_t(k - d->npoint);
    d->allpoint = uint16_t(k);
    InitSewLine(*d);
    return d;
}

void BM_GradeAllSizes(benchmark::State &state)
{
    std::vector<std::unique_ptr<DetRec>> pieces;
    for (int32_t n = 0; n < Pieces; ++n)
        pieces.push_back(BenchPiece(n));
    // One output record is reused for all fetches, so its allocation stays out of the timing.
    auto out = std::make_unique<DetRec>();
    for (auto _ : state) {
        for (auto &d : pieces)
            for (int32_t s = 1; s <= Sizes; ++s) {
                GradeDetFromBaseCut(*d, BaseSize, s, *out);
                benchmark::DoNotOptimize(out->p[2].x);
            }
    }
    const double fetches = double(Pieces) * Sizes;
    state.counters["fetches"] = fetches;
    // The inverted rate gives seconds per fetch: 192 * 12 = 2304 fetches in an iteration of 23.04
    // ms show as 10 microseconds.
    state.counters["per_fetch"] = benchmark::Counter(fetches, benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
}
BENCHMARK(BM_GradeAllSizes)->Unit(benchmark::kMillisecond);

} // namespace


