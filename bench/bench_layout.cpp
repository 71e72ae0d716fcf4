// The automatic layout and the compaction of real markers: a knee-length skirt and a pair of trousers in
// several sizes (bench/data/garments.txt), 24 to 192 pieces on a 1500 mm strip with 1 mm between pieces. The
// counters give the usage and the length after the layout and after the compaction; a full run ends with them
// as a table.
#include "bench_main.h"
#include "garment_markers.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

namespace
{

constexpr float StripWidth = 1500;
constexpr float Spacing = 1;
// Passes of the free-rectangle packer: by length, by area, then shuffled ones.
constexpr int32_t LayoutPasses = 50;

const GarmentData &Garments()
{
    static const GarmentData data = [] {
        GarmentData d;
        if (!ReadGarments(QStringLiteral(KRV_BENCH_DATA_DIR "/garments.txt"), d))
            std::fprintf(stderr, "cannot read %s\n", KRV_BENCH_DATA_DIR "/garments.txt");
        return d;
    }();
    return data;
}

// The set's marker placed in columns, and laid out.
struct Markers {
    std::unique_ptr<fullmark> placed;
    std::unique_ptr<fullmark> laidOut;
};

const Markers *SetMarkers(int32_t pieces)
{
    static std::map<int32_t, Markers> made;
    if (const auto it = made.find(pieces); it != made.end())
        return &it->second;
    const GarmentSet *set = Garments().Set(pieces);
    if (!set)
        return nullptr;
    Markers &m = made[pieces];
    m.placed = GarmentMarker(Garments(), *set, StripWidth, Spacing);
    m.laidOut = std::make_unique<fullmark>(*m.placed);
    LayOutGarments(*m.laidOut, LayoutPasses);
    return &m;
}

struct Figures {
    int32_t pieces = 0;
    double lengthBefore = 0, usageBefore = 0, lengthAfter = 0, usageAfter = 0;
    int32_t result = 0;
};
std::map<int32_t, Figures> figures;

void BM_AutoLayout(benchmark::State &state)
{
    const Markers *m = SetMarkers(int32_t(state.range(0)));
    if (!m || m->placed->frame.nn != state.range(0)) {
        state.SkipWithError("the garment set is missing or has another piece count");
        return;
    }
    auto fm = std::make_unique<fullmark>();
    for (auto _ : state) {
        state.PauseTiming();
        *fm = *m->placed;
        state.ResumeTiming();
        LayOutGarments(*fm, LayoutPasses);
    }
    state.counters["length_mm"] = CalcMarkerLength(*fm, fm->frame.nn);
    state.counters["usage_pct"] = MarkerUsage(*fm);
}
BENCHMARK(BM_AutoLayout)->Unit(benchmark::kMillisecond)->Arg(24)->Arg(48)->Arg(96)->Arg(192);

void BM_CompactMarker(benchmark::State &state)
{
    const int32_t pieces = int32_t(state.range(0));
    const Markers *m = SetMarkers(pieces);
    if (!m || m->laidOut->frame.nn != pieces) {
        state.SkipWithError("the garment set is missing or has another piece count");
        return;
    }
    auto fm = std::make_unique<fullmark>();
    int32_t result = 0;
    for (auto _ : state) {
        state.PauseTiming();
        *fm = *m->laidOut;
        state.ResumeTiming();
        CompactMarker(*fm, result);
    }
    auto before = std::make_unique<fullmark>(*m->laidOut);
    Figures &f = figures[pieces];
    f = {pieces,
         CalcMarkerLength(*before, pieces),
         MarkerUsage(*before),
         CalcMarkerLength(*fm, pieces),
         MarkerUsage(*fm),
         result};
    state.counters["usage_before_pct"] = f.usageBefore;
    state.counters["usage_after_pct"] = f.usageAfter;
    state.counters["length_before_mm"] = f.lengthBefore;
    state.counters["length_after_mm"] = f.lengthAfter;
    state.counters["result"] = result;
}
BENCHMARK(BM_CompactMarker)->Unit(benchmark::kMillisecond)->Arg(24)->Arg(48)->Arg(96)->Arg(192);

int PrintUsage()
{
    std::printf("\nCompaction of the automatic layout (%.0f mm strip, %.0f mm between pieces)\n",
                double(StripWidth), double(Spacing));
    std::printf("%6s %12s %9s %12s %9s %7s %6s\n", "pieces", "layout (mm)", "usage %", "compacted", "usage %",
                "gain", "result");
    for (const auto &[pieces, f] : figures)
        std::printf("%6d %12.0f %9.1f %12.0f %9.1f %+7.1f %6d\n", pieces, f.lengthBefore, f.usageBefore,
                    f.lengthAfter, f.usageAfter, f.usageAfter - f.usageBefore, f.result);
    return 0;
}

const bool Registered = [] {
    BenchAfterRun = PrintUsage;
    return true;
}();

} // namespace
