// Pack and unpack throughput of the LZHUF coder on text like that of the suite's data files: 64 KB and a few
// megabytes; unpacking beside the plain decoder of the published algorithm (lzhuf_reference.h) as a yardstick.
#include "d_lzhuf.h"
#include "lzhuf_reference.h"
#include "paired_timing.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <memory>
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

// Where both decoders put their bytes while timed: copied into one block and counted, in constant memory, as a
// file's writes are copied into the system's cache.
class TBlockSink : public TLzhufSink
{
public:
    bool Put(const char *data, qsizetype size) override
    {
        for (qsizetype at = 0; at < size; at += qsizetype(block.size())) {
            const qsizetype n = std::min(size - at, qsizetype(block.size()));
            std::memcpy(block.data(), data + at, size_t(n));
        }
        count += size;
        return true;
    }
    std::array<char, 64 * 1024> block{};
    qsizetype count = 0;
};

// All the bytes, for the check before the timing.
class TAllSink : public TLzhufSink
{
public:
    bool Put(const char *data, qsizetype size) override
    {
        bytes.append(data, size);
        return true;
    }
    QByteArray bytes;
};

// Unpacking, timed against the plain decoder of the published algorithm on the same stream in the same
// iterations; "times_faster" is the plain decoder's median time over ours.
void BM_LzhufUnpack(benchmark::State &state)
{
    const QByteArray text = Text().left(state.range(0));
    QByteArray packed;
    LzhufEncode(text, packed);
    packed.append('\0');
    auto reference = std::make_unique<TReferenceLzhufDecoder>();
    {
        TLzhufMemorySource source(packed);
        TAllSink ours, theirs;
        LzhufDecode(source, ours);
        reference->Decode(packed, theirs);
        if (ours.bytes != text || theirs.bytes != text) {
            state.SkipWithError("a decoder does not unpack the stream");
            return;
        }
    }
    auto ours = std::make_unique<TBlockSink>(), theirs = std::make_unique<TBlockSink>();
    TPairedTiming timing;
    for (auto _ : state) {
        bool done = false;
        const double oursTime = TPairedTiming::Seconds([&] {
            TLzhufMemorySource source(packed);
            done = LzhufDecode(source, *ours);
        });
        const double theirsTime = TPairedTiming::Seconds([&] { reference->Decode(packed, *theirs); });
        if (!done)
            state.SkipWithError("the stream did not unpack");
        timing.Add(state, oursTime, theirsTime);
    }
    benchmark::DoNotOptimize(ours->block.data());
    benchmark::DoNotOptimize(theirs->block.data());
    timing.Report(state, "published", true);
    SetThroughput(state);
}

} // namespace

BENCHMARK(BM_LzhufPack)->Arg(64 * 1024)->Arg(TextSize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzhufUnpack)->Arg(64 * 1024)->Arg(TextSize)->UseManualTime()->Unit(benchmark::kMillisecond);
