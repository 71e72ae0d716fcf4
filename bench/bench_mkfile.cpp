// A full marker's file: 960 placed pieces of 400 patterns whose stored geometry fills the 50000-point store,
// built to bytes and read back.
#include "d_Common.h"
#include "d_det.h"
#include "d_detmeas.h"
#include "mk_descr.h"
#include "mk_file.h"
#include "mk_marker.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{

// Times turning a full marker into file bytes and back. FullMarker first generates the patterns,
// adding each one's geometry to the marker's point store along with its description, then lays
// pieces that refer to them by number. Both benchmarks build that marker before timing starts, and
// the reading one prepares its input bytes there too, so the loops measure the conversion alone.
std::unique_ptr<fullmark> FullMarker()
{
    auto fm = std::make_unique<fullmark>();
    ClearMarker(*fm, true);
    fm->frame.a.h = 1500;
    auto det = std::make_unique<DetRec>();
    for (int32_t k = 1; k <= 400; ++k) {
        ClearDet(*det);
        const int32_t n = 124; // 400 pieces of 124 points: 49600 of the 50000 the store holds
        for (int32_t i = 1; i <= n; ++i) {
            const double a = 2 * M_PI * (i - 1) / n;
            // The half-axes vary with k so that patterns differ in size: k = 57 gives 87 by 147.
            MakeDetPoint(det->p[i], float((80 + k % 50) * std::cos(a)), float((120 + k % 30) * std::sin(a)));
            det->p[i].t = 1 << ptSectionEnd;
        }
        det->npoint = static_cast<uint16_t>(n);
        CloseDetContour(*det);
        CalcDetSquare(*det);
        CalcDetBounds(*det);
        det->inf.detid = static_cast<uint16_t>(k);
        det->inf.ndet = 1;
        det->inf.detname = QStringLiteral("Деталь %1").arg(k);
        const int32_t f = ++fm->frame.nfiles;
        SetPatternFromPiece(*fm, f, *det, true);
        AddPieceToStore(*det, fm->b);
        AddDescriptionForPattern(*fm, *det, f, false);
    }
    for (int32_t i = 1; i <= MarkerPieceSlots; ++i) {
        InitMarkerPiece(*fm, i);
        // Numbers wrap after 400: piece 401 takes 1 again and piece 960 takes 160, so the first
        // 160 are placed three times and the rest twice.
        fm->markr[i].nyr = static_cast<int16_t>(1 + (i - 1) % 400);
        // i starts at 1, so the first column gets five pieces; piece 6 opens the next at x 200, y
        // 125.
        fm->markr[i].xp = float(200 * (i / 6));
        fm->markr[i].yp = float(250 * (i % 6) + 125);
    }
    fm->frame.nn = MarkerPieceSlots;
    return fm;
}

void BM_WriteFullMarker(benchmark::State &state)
{
    auto fm = FullMarker();
    for (auto _ : state) {
        const QByteArray bytes = BuildMarkerFile(*fm, true);
        benchmark::DoNotOptimize(bytes.size());
    }
    state.counters["points"] = fm->b.nxyo;
}
BENCHMARK(BM_WriteFullMarker)->Unit(benchmark::kMillisecond);

void BM_ReadFullMarker(benchmark::State &state)
{
    auto fm = FullMarker();
    const QByteArray bytes = BuildMarkerFile(*fm, true);
    auto back = std::make_unique<fullmark>();
    for (auto _ : state) {
        const bool ok = ReadMarkerBytes(*back, bytes);
        benchmark::DoNotOptimize(ok);
    }
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_ReadFullMarker)->Unit(benchmark::kMillisecond);

} // namespace
