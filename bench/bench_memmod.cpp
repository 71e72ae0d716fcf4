// The open model: opening a model of 192 pieces of 300 points each in 12 sizes from its folder (the first
// time in the run and then again), and one undo snapshot after one piece changed, with the memory that
// snapshot takes (printed as a counter).
#include "d_memmod.h"
#include "d_regini.h"
#include "memmod_model.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <map>
#include <memory>

namespace
{

size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

// The model's files are written before anything is timed. first_ms is the first opening of the model in the
// run, on a buffer and a store of its own; the iterations open it again and again.
void BM_OpenModel(benchmark::State &state)
{
    const auto pieces = int32_t(state.range(0));
    BenchModelSelection(pieces);
    static std::map<int32_t, double> firstOpen;
    if (!firstOpen.count(pieces)) {
        TBenchOpenModel first;
        const auto start = std::chrono::steady_clock::now();
        first.Open(pieces);
        firstOpen[pieces] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    TBenchOpenModel m;
    for (auto _ : state) {
        if (!m.Open(pieces))
            state.SkipWithError("the model did not open");
        benchmark::DoNotOptimize(m.buf->md.ndet);
    }
    state.counters["pieces"] = m.buf->md.ndet;
    state.counters["first_ms"] = firstOpen[pieces] * 1e3;
}
BENCHMARK(BM_OpenModel)->Arg(16)->Arg(192)->Unit(benchmark::kMillisecond);

void BM_SaveUndoAfterOneChange(benchmark::State &state)
{
    TBenchOpenModel m;
    if (!m.Open(int32_t(state.range(0)))) {
        state.SkipWithError("the model did not open");
        return;
    }
    ModXY *buf = m.buf.get();
    TMemMod *t = m.t.get();
    RegIni->WriteInteger(QStringLiteral("krvtmod"), QStringLiteral("memory"), 15);
    t->InitUndo();
    t->SaveUndo(nullptr);
    // One piece edited: the model gets a buffer of its own for it, the snapshot shares all the others.
    buf->d.Edit(1).w[0].x += 1;
    const size_t before = HeapInUse();
    t->SaveUndo(nullptr);
    const double snapshot = double(HeapInUse()) - double(before);
    for (auto _ : state) {
        state.PauseTiming();
        buf->d.Edit(1).w[0].x += 1;
        t->p[1].ADXP += 1;
        state.ResumeTiming();
        t->SaveUndo(nullptr);
    }
    state.counters["snapshot_bytes"] = snapshot;
    state.counters["piece_buffer_bytes"] = double(sizeof(detbuf) + buf->d[1].w.size() * sizeof(detpoint));
    t->EndUndo();
}
BENCHMARK(BM_SaveUndoAfterOneChange)->Arg(16)->Arg(192)->Unit(benchmark::kMicrosecond);

} // namespace
