// Pack and unpack throughput of the LZHUF coder on text like that of the suite's data files: 64 KB and a few
// megabytes.
#include "d_lzhuf.h"

#include <benchmark/benchmark.h>

#include <iterator>
#include <random>

namespace
{

constexpr qsizetype TextSize = 4 * 1024 * 1024;

const QByteArray &Text()
{
    static const QByteArray text = [] {
        static const char *const words[] = {"operation", "seam", "1.25",    "stitch",   "piece",
                                            "collar",    "0",    "machine", "sleeve",   "120",
                                            "norm",      "time", "pocket",  "00410062", "front"};
        std::mt19937 rng(42);
        QByteArray t;
        while (t.size() < TextSize) {
            t += words[rng() % std::size(words)];
            t += (rng() % 8 == 0) ? "\r\n" : " ";
        }
        t.truncate(TextSize);
        return t;
    }();
    return text;
}

void SetThroughput(benchmark::State &state)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
    state.counters["MB"] =
        benchmark::Counter(double(state.range(0)) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_LzhufPack(benchmark::State &state)
{
    const QByteArray text = Text().left(state.range(0));
    QByteArray packed;
    for (auto _ : state) {
        packed.clear();
        LzhufEncode(text, packed);
        benchmark::DoNotOptimize(packed.data());
    }
    SetThroughput(state);
    state.counters["ratio"] = double(packed.size()) / double(text.size());
}

void BM_LzhufUnpack(benchmark::State &state)
{
    QByteArray packed;
    LzhufEncode(Text().left(state.range(0)), packed);
    packed.append('\0');
    for (auto _ : state) {
        TLzhufMemorySource source(packed);
        QByteArray out;
        if (!LzhufDecode(source, out) || out.size() != state.range(0))
            state.SkipWithError("stream did not unpack");
        benchmark::DoNotOptimize(out.data());
    }
    SetThroughput(state);
}

} // namespace

BENCHMARK(BM_LzhufPack)->Arg(64 * 1024)->Arg(TextSize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzhufUnpack)->Arg(64 * 1024)->Arg(TextSize)->Unit(benchmark::kMillisecond);
