// The operations database list of the pick dialog: 800 operations in a shuffled order sorted by work kind and
// name (the exchange sort), filtered and written as list lines, as every change of key or filter does.
#include "dt_ops.h"
#include "dt_pick.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
std::unique_ptr<Ops> MakeDatabase()
{
    auto doc = std::make_unique<Ops>();
    ClearAllOps(*doc);
    doc->NumberOpers = MaxOpers;
    for (int32_t i = 1; i <= MaxOpers; ++i) {
        Op &op = doc->o.Edit(i);
        // A fixed scramble of the numbers, so that the sort has work to do on every run.
        const int32_t k = (i * 389) % MaxOpers + 1;
        op.OpName = QStringLiteral("Стачать боковые швы, вариант %1").arg(k, 3, 10, QLatin1Char('0'));
        op.OPTWNum = uint8_t(1 + k % 6);
        op.OPOpNum = uint8_t(1 + k % 8);
        op.OPKvali = uint8_t(1 + k % 5);
        op.OpCode = ComposeOpCode(QStringLiteral("М"), QStringLiteral("П"), QString::number(k % 999),
                                  QString::number(k % 40), QStringLiteral("1"));
        op.OpTime0 = op.OpUchTime = float(k % 90) + 0.5f;
        op.OpPrice = 0.35f;
    }
    return doc;
}

void List800OperationsByKindAndName(benchmark::State &state)
{
    const auto original = MakeDatabase();
    auto doc = std::make_unique<Ops>();
    for (auto _ : state) {
        state.PauseTiming();
        *doc = *original;
        state.ResumeTiming();
        const auto entries =
            ListPickLines(*doc, doc->NumberOpers, Keyyy::TypeWork, Keyyy::NameOper, FullFiltrSet(), false);
        benchmark::DoNotOptimize(entries.data());
    }
}
BENCHMARK(List800OperationsByKindAndName)->Unit(benchmark::kMillisecond);

void List800OperationsByNodeAndNumber(benchmark::State &state)
{
    const auto original = MakeDatabase();
    auto doc = std::make_unique<Ops>();
    for (auto _ : state) {
        state.PauseTiming();
        *doc = *original;
        state.ResumeTiming();
        const auto entries =
            ListPickLines(*doc, doc->NumberOpers, Keyyy::Node, Keyyy::NOper, FullFiltrSet(), false);
        benchmark::DoNotOptimize(entries.data());
    }
}
BENCHMARK(List800OperationsByNodeAndNumber)->Unit(benchmark::kMillisecond);
} // namespace

