// The model's size chart: 20 length formulas of two references each over 12 sizes of the 192-piece model,
// every reference fetching a graded piece.
#include "d_memmod.h"
#include "memmod_model.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

void BM_ActualSizeChart(benchmark::State &state)
{
    TBenchOpenModel m;
    if (!m.Open(int32_t(state.range(0)))) {
        state.SkipWithError("the model did not open");
        return;
    }
    ModXY *buf = m.buf.get();
    TMemMod *t = m.t.get();
    auto chart = std::make_unique<sizechart>();
    // The model's own size settings are the start; the range and the use flags are then widened to
    // all the sizes, whatever the model had selected.
    chart->dp = buf->md.dp;
    chart->dp.minsize = 1;
    chart->dp.maxsize = BenchModelSizes;
    for (int32_t z = 1; z <= BenchModelSizes; ++z)
        chart->dp.usesize[size_t(z)] = true;
    chart->si.il.n = MaxMeasures;
    // The remainders keep both numbers within 1 to the piece count. Formula 1 gets 1 and 21 with
    // 192 pieces, but 1 and 5 with 16, where 20 % 16 = 4.
    for (int32_t i = 1; i <= MaxMeasures; ++i)
        chart->si.il.s[size_t(i)].form = QStringLiteral("~11_141.%1~ + |1_71.%2| / 2")
                                             .arg(1 + (i - 1) % state.range(0))
                                             .arg(1 + (i + 19) % state.range(0));
    for (auto _ : state) {
        t->ActualSizeChart(*chart);
        benchmark::DoNotOptimize(chart->si.dt[1][1]);
    }
    // Two references per formula, 20 formulas and 12 sizes make 480 references in one iteration.
    state.counters["references"] = 2.0 * MaxMeasures * BenchModelSizes;
    state.counters["chart_1_1"] = chart->si.dt[1][1];
}
BENCHMARK(BM_ActualSizeChart)->Arg(16)->Arg(192)->Unit(benchmark::kMillisecond);

} // namespace
