// The outline of every placed piece of a full marker (960 pieces of 60 garment-like patterns of about 120
// points, margins on): cut order, trace and plotting ask for it piece by piece.
#include "d_Common.h"
#include "d_det.h"
#include "d_detmeas.h"
#include "mk_descr.h"
#include "mk_geom.h"
#include "mk_marker.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{

// A sleeve-like outline: an oval with a wavy cap, about 120 points.
std::unique_ptr<DetRec> GarmentPiece(int32_t k)
{
    auto det = std::make_unique<DetRec>();
    ClearDet(*det);
    // The count runs from 110 to 129 with k, so the patterns differ in their number of points as
    // well as in size.
    const int32_t n = 110 + k % 20;
    const double w = 150 + 5 * k, h = 250 + 3 * (k % 11);
    for (int32_t i = 1; i <= n; ++i) {
        const double a = 2 * M_PI * (i - 1) / n;
        // Five waves go round the oval: up to 8% of the radius on the half where a is below pi,
        // and a fifth of that, 1.6%, on the other.
        const double r = 1 + 0.08 * std::sin(5 * a) * (a < M_PI ? 1 : 0.2);
        MakeDetPoint(det->p[i], float(w / 2 * r * std::cos(a)), float(h / 2 * r * std::sin(a)));
        // The assignment replaces the whole flag word, leaving each point with the section-end bit
        // alone.
        det->p[i].t = 1 << ptSectionEnd;
    }
    det->npoint = static_cast<uint16_t>(n);
    CloseDetContour(*det);
    CalcDetSquare(*det);
    CalcDetBounds(*det);
    det->inf.detid = static_cast<uint16_t>(k);
    det->inf.ndet = 1;
    return det;
}

// Stores 60 patterns whatever the number of pieces, so the runs with 10 and 960 pieces work on the
// same pattern store and differ only in the pieces placed.
std::unique_ptr<fullmark> FullMarker(int32_t pieces)
{
    auto fm = std::make_unique<fullmark>();
    ClearMarker(*fm, true);
    fm->frame.a.h = 1500;
    fm->frame.a.Raportx = 2;
    fm->frame.a.RaportY = 3;
    SetBitW(fm->frame.a.ia, markbits::iaMargins);
    for (int32_t k = 1; k <= 60; ++k) {
        auto det = GarmentPiece(k);
        const int32_t f = ++fm->frame.nfiles;
        SetPatternFromPiece(*fm, f, *det, true);
        AddPieceToStore(*det, fm->b);
        AddDescriptionForPattern(*fm, *det, f, false);
    }
    for (int32_t i = 1; i <= pieces; ++i) {
        InitMarkerPiece(*fm, i);
        // Patterns are taken in turn: piece 60 gets pattern 60, piece 61 pattern 1 again, and 960
        // pieces use each one 16 times.
        const int32_t d = 1 + (i - 1) % 60;
        // Every third piece gets a negative number. As 60 is divisible by 3, a pattern keeps its
        // sign throughout: pattern 3 is always placed as -3.
        fm->markr[i].nyr = static_cast<int16_t>(i % 3 == 0 ? -d : d);
        // Integer division gives columns 200 apart with up to five rows, at 150 to 1350. Piece 4
        // lands at (0, 1350), piece 5 at (200, 150).
        fm->markr[i].xp = float(200 * (i / 5));
        fm->markr[i].yp = float(300 * (i % 5) + 150);
    }
    fm->frame.nn = static_cast<int16_t>(pieces);
    return fm;
}

void BM_GetMarkerPieceAll(benchmark::State &state)
{
    const int32_t pieces = static_cast<int32_t>(state.range(0));
    auto fm = FullMarker(pieces);
    auto det = std::make_unique<DetRec>();
    for (auto _ : state) {
        // One iteration goes over the whole marker, so its time must be divided by the piece count
        // to compare the two runs.
        for (int32_t i = 1; i <= pieces; ++i) {
            GetMarkerPiece(*fm, *det, i);
            benchmark::DoNotOptimize(det->npoint);
        }
    }
    state.counters["pieces"] = pieces;
}
BENCHMARK(BM_GetMarkerPieceAll)->Unit(benchmark::kMillisecond)->Arg(10)->Arg(960);

} // namespace
