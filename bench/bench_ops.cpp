// Edits of the line list on a document of 800 lines: moving a line from the top to the bottom, the stored
// order and the sort by number of lines numbered backwards, and dividing 400 operations over two places each
// and joining them again.
#include "dt_ops.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
std::unique_ptr<Ops> MakeDocument(int32_t lines, bool twoPlaces)
{
    auto doc = std::make_unique<Ops>();
    ClearTechDoc(*doc);
    doc->NumberOpers = lines;
    for (int32_t i = 1; i <= lines; ++i) {
        Op &op = doc->o.Edit(i);
        op.OpName = QStringLiteral("Sew the side seams, line %1").arg(i);
        op.OpNum = lines + 1 - i;
        op.OPNode = uint8_t(1 + i % 7);
        op.OPUCh.nom[0] = 1;
        op.OPUCh.tim[0] = 10;
        if (twoPlaces) {
            op.OPUCh.nom[1] = 2;
            op.OPUCh.tim[1] = 20;
        }
    }
    return doc;
}

void MoveLineTopToBottom(benchmark::State &state)
{
    auto doc = MakeDocument(MaxOpers, false);
    for (auto _ : state) {
        MoveNodeOps(*doc, 1, MaxOpers);
        benchmark::DoNotOptimize(doc->NumberOpers);
    }
}
BENCHMARK(MoveLineTopToBottom)->Unit(benchmark::kMicrosecond);

// A document of lines numbered backwards put in an order: the stored order keeps their order; the sort by
// number, which the view by places goes back to, moves every line.
void OrderOfABackwardDocument(benchmark::State &state, int32_t (*order)(Ops &))
{
    const auto original = MakeDocument(MaxOpers, false);
    auto doc = std::make_unique<Ops>();
    for (auto _ : state) {
        state.PauseTiming();
        *doc = *original;
        state.ResumeTiming();
        order(*doc);
        benchmark::DoNotOptimize(doc->NumberOpers);
    }
}
void StoredOrderOfABackwardDocument(benchmark::State &state)
{
    OrderOfABackwardDocument(state, NormalizeOpOrder);
}
BENCHMARK(StoredOrderOfABackwardDocument)->Unit(benchmark::kMicrosecond);
void SortByNumberOfABackwardDocument(benchmark::State &state)
{
    OrderOfABackwardDocument(state, SortOpsByNumber);
}
BENCHMARK(SortByNumberOfABackwardDocument)->Unit(benchmark::kMicrosecond);

void DivideAndJoin400Operations(benchmark::State &state)
{
    auto doc = MakeDocument(MaxOpers / 2, true);
    for (auto _ : state) {
        DivideOpsByPlaces(*doc);
        JoinDividedOps(*doc);
        benchmark::DoNotOptimize(doc->NumberOpers);
    }
}
BENCHMARK(DivideAndJoin400Operations)->Unit(benchmark::kMicrosecond);
} // namespace
