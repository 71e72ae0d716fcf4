// The technology text of 800 lines (100 nodes of 7 operations, 20 machines with threads, 30 work places),
// built as after every change: with the settings already read, and with reading them included.
#include "dt_render.h"
#include "dt_root.h"
#include "tech800.h"

#include <benchmark/benchmark.h>

namespace
{
struct Setup {
    Setup() { MakeTechnology800(); }
};

void EnsureSetup()
{
    static Setup setup;
}

void RenderTechnology800(benchmark::State &state)
{
    EnsureSetup();
    const TRenderSettings settings = ReadRenderSettings();
    TTechText text;
    for (auto _ : state) {
        BuildTechText(settings, text);
        benchmark::DoNotOptimize(text.Lines.size());
    }
    state.counters["lines"] = double(text.Lines.size());
}
BENCHMARK(RenderTechnology800)->Unit(benchmark::kMillisecond);

void RefreshTechnology800(benchmark::State &state)
{
    EnsureSetup();
    TTechText text;
    for (auto _ : state) {
        RefreshTechText(text);
        benchmark::DoNotOptimize(text.Lines.size());
    }
}
BENCHMARK(RefreshTechnology800)->Unit(benchmark::kMillisecond);
} // namespace
