// Cut order, shared cut lines and cutting trace of a 200-piece marker 10 m long (20 columns of 10 pieces)
// and of one dense strip of 100 pieces (10 columns of 10 pieces within 1200 mm).
#include "d_Common.h"
#include "d_det.h"
#include "mk_cutorder.h"
#include "mk_marker.h"
#include "mk_trace.h"

#include <benchmark/benchmark.h>

#include <QStringList>

#include <memory>

namespace
{

constexpr float FabricWidth = 1500;
// Points along each side of a piece, every one ending a section, so that neighbours share many edges.
constexpr int32_t PointsPerSide = 10;

struct Layout {
    int32_t cols = 0;
    int32_t rows = 0;
    float length = 0;
};

constexpr Layout LongMarker{20, 10, 10000};
constexpr Layout DenseStrip{10, 10, 1200};

// Pieces that fill a grid of cells edge to edge, listed column by column, their places jittered a little so
// that the distances are not all equal.
std::unique_ptr<fullmark> GridMarker(const Layout &l)
{
    auto fm = std::make_unique<fullmark>();
    ClearMarker(*fm, true);
    fm->frame.nt = 1;
    fm->descr[1].dl = l.length / float(l.cols);
    fm->descr[1].hl = FabricWidth / float(l.rows);
    fm->frame.a.h = FabricWidth;
    fm->frame.a.d = l.length;
    int32_t i = 0;
    for (int32_t c = 0; c < l.cols; ++c)
        for (int32_t r = 0; r < l.rows; ++r) {
            ++i;
            InitMarkerPiece(*fm, i);
            fm->markr[size_t(i)].nyr = 1;
            fm->markr[size_t(i)].xp = (float(c) + 0.5f) * fm->descr[1].dl + float((i * 7) % 5);
            fm->markr[size_t(i)].yp = (float(r) + 0.5f) * fm->descr[1].hl;
        }
    fm->frame.nn = int16_t(i);
    return fm;
}

// The cell of the piece as its outline, from the description's size around the cell's centre.
void LoadCell(fullmark &fm, DetRec &det, int32_t i)
{
    const float w = fm.descr[1].dl;
    const float h = fm.descr[1].hl;
    const float x0 = std::floor(fm.markr[size_t(i)].xp / w) * w;
    const float y0 = fm.markr[size_t(i)].yp - h / 2;
    const float cx[] = {x0, x0 + w, x0 + w, x0};
    const float cy[] = {y0, y0, y0 + h, y0 + h};
    det.npoint = 0;
    for (int32_t side = 0; side < 4; ++side)
        for (int32_t k = 0; k < PointsPerSide; ++k) {
            const float f = float(k) / PointsPerSide;
            detpoint &p = det.p[size_t(++det.npoint)];
            p.x = cx[side] + f * (cx[(side + 1) % 4] - cx[side]);
            p.y = cy[side] + f * (cy[(side + 1) % 4] - cy[side]);
            p.t = 0;
            SetBitW(p.t, ptSectionEnd);
        }
    det.p[size_t(++det.npoint)] = det.p[1];
    det.allpoint = det.npoint;
    det.inrpoint = 0;
}

const Layout &LayoutOf(const benchmark::State &state)
{
    return state.range(0) == 0 ? LongMarker : DenseStrip;
}

void BM_OrderMarkerPieces(benchmark::State &state)
{
    const auto base = GridMarker(LayoutOf(state));
    auto fm = std::make_unique<fullmark>();
    for (auto _ : state) {
        state.PauseTiming();
        fm->markr = base->markr;
        fm->frame = base->frame;
        fm->descr = base->descr;
        state.ResumeTiming();
        OrderMarkerPieces(*fm, 0, 1, 1200.0f);
        benchmark::DoNotOptimize(fm->markr[1].xp);
    }
}
BENCHMARK(BM_OrderMarkerPieces)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FindSharedCutLines(benchmark::State &state)
{
    auto fm = GridMarker(LayoutOf(state));
    int32_t found = 0;
    for (auto _ : state) {
        fm->t.NHIDSecn = 0;
        found = FindSharedCutLines(*fm, LoadCell);
        benchmark::DoNotOptimize(found);
    }
    state.counters["pairs"] = found;
}
BENCHMARK(BM_FindSharedCutLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BuildCutTrace(benchmark::State &state)
{
    auto fm = GridMarker(LayoutOf(state));
    QStringList lines;
    QString failure;
    for (auto _ : state) {
        const bool built = BuildCutTrace(*fm, lines, failure, LoadCell);
        benchmark::DoNotOptimize(built);
    }
    state.counters["lines"] = double(lines.size());
}
BENCHMARK(BM_BuildCutTrace)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
