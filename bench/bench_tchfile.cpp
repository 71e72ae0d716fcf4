// The technology file of 800 lines: building its bytes, saving it safely and reading it back, for a usual
// technology (a few steps, seams and techniques per line) and for one with every table of every line full.
#include "d_syst.h"
#include "dt_ops.h"
#include "dt_tchfile.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace
{

std::unique_ptr<Ops> MakeDocument(bool full)
{
    auto doc = std::make_unique<Ops>();
    ClearTechDoc(*doc);
    doc->ComComment = QStringLiteral("Пальто женское, технология");
    doc->NumberOpers = MaxOpers;
    const int32_t steps = full ? MaxOpSteps : 4;
    const int32_t seams = full ? MaxSeamSegments : 2;
    const int32_t elems = full ? MaxDopTimeElems : 5;
    for (int32_t i = 1; i <= MaxOpers; ++i) {
        Op &op = doc->o.Edit(i);
        const QString tag = QString::number(i);
        op.OpName = QStringLiteral("Стачать боковые швы переда и спинки, строка ") + tag;
        op.OPTWNum = uint8_t(1 + i % 6);
        op.OPOpNum = uint8_t(1 + i % 8);
        op.OpCode = ComposeOpCode(GetWorkKindLetter(op.OPTWNum), GetOpTypeLetter(op.OPOpNum), tag, QString(),
                                  QStringLiteral("1"));
        op.OpNum = i;
        op.OPNode = uint8_t(1 + i / 40);
        op.OpMachName = QStringLiteral("1022 Juki ") + tag;
        op.OpAddMh1 = QStringLiteral("Лапка ") + tag;
        op.OpComment = QStringLiteral("Комментарий строки ") + tag;
        op.OpNPart = uint16_t(1 + i % 300);
        op.OPUCh.nom = {op.OpNPart, uint16_t(1 + (i + 1) % 300), 0, 0, 0, 0};
        op.OPUCh.tim = {30.5f, 12.25f, 0, 0, 0, 0};
        op.OpTime0 = 42.75f;
        op.oppeop[0].Tabnum = QStringLiteral("T-") + tag;
        op.oppeop[0].Name = QStringLiteral("Петрова");
        op.NumStep = steps;
        for (int32_t s = 0; s < steps; ++s)
            op.OpSteps[s] = QStringLiteral("Переход %1: сложить, стачать и подрезать шов").arg(s + 1);
        op.LenSeams.ns = seams;
        for (int32_t s = 1; s <= seams; ++s)
            op.LenSeams.s[s] = {0, 55.5f, 1.0f, 0, 1.0f};
        op.OpDopTimex.n0 = elems;
        for (int32_t e = 0; e < elems; ++e)
            op.OpDopTimex.time.Edit(e) = {QStringLiteral("Приём %1").arg(e + 1), 2, 1.5f, 1, 0.5f, 0, 0};
    }
    doc->NumberUsedMach = 40;
    for (int32_t m = 1; m <= 40; ++m) {
        MashData &mach = doc->UsedMachines.Edit(m);
        ClearMashData(mach);
        mach.NameMachine = QStringLiteral("1022 Juki ") + QString::number(m);
        mach.TypeWorkNum = 2;
        for (int32_t p = 1; p <= 300; p += 3)
            mach.oxx.SeamPart[p] = 12.5f;
    }
    return doc;
}

void BuildFile(benchmark::State &state)
{
    const auto doc = MakeDocument(state.range(0) != 0);
    for (auto _ : state) {
        const QByteArray bytes = BuildTechFile(*doc);
        benchmark::DoNotOptimize(bytes.data());
        state.counters["bytes"] = double(bytes.size());
    }
}
BENCHMARK(BuildFile)->Arg(0)->Arg(1)->ArgName("full")->Unit(benchmark::kMillisecond);

void SaveFile(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("800.tch"));
    const auto doc = MakeDocument(state.range(0) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveTechFile(file, *doc));
}
BENCHMARK(SaveFile)->Arg(0)->Arg(1)->ArgName("full")->Unit(benchmark::kMillisecond);

void LoadFile(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("800.tch"));
    SaveTechFile(file, *MakeDocument(state.range(0) != 0));
    auto doc = std::make_unique<Ops>();
    for (auto _ : state) {
        if (!LoadTechFile(file, *doc, false, false))
            state.SkipWithError("the file did not read back");
        benchmark::DoNotOptimize(doc->NumberOpers);
    }
}
BENCHMARK(LoadFile)->Arg(0)->Arg(1)->ArgName("full")->Unit(benchmark::kMillisecond);

void LoadHeaderOnly(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("800.tch"));
    SaveTechFile(file, *MakeDocument(false));
    auto doc = std::make_unique<Ops>();
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadTechFile(file, *doc, true, false));
}
BENCHMARK(LoadHeaderOnly)->Unit(benchmark::kMillisecond);

} // namespace
