// The technology document at full size: clearing it, the undo snapshot after a change, undo and redo, and the
// memory a full undo stack holds at the default depth.
#include "dt_root.h"
#include "dt_undo.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>

namespace
{

// 800 lines with every text, step, technique, seam and worker filled, each line's texts its own.
std::unique_ptr<Ops> MakeFullDocument()
{
    auto doc = std::make_unique<Ops>();
    ClearTechDoc(*doc);
    doc->NumberOpers = MaxOpers;
    for (int i = 1; i <= MaxOpers; ++i) {
        Op &op = doc->o.Edit(i);
        const QString tag = QString::number(i);
        op.OpName = QStringLiteral("Sew the side seams of the front and back, line ") + tag;
        op.OpCode = QStringLiteral("РМ%1001001X").arg(i % 1000, 3, 10, QLatin1Char('0'));
        op.OpMachName = QStringLiteral("Lockstitch machine ") + tag;
        op.OpAddMh1 = QStringLiteral("Folder ") + tag;
        op.OpAddMh2 = QStringLiteral("Guide ") + tag;
        op.OpAddMh1Com = QStringLiteral("Folder comment ") + tag;
        op.OpAddMh2Com = QStringLiteral("Guide comment ") + tag;
        op.OpComment = QStringLiteral("Comment of line ") + tag;
        op.OpPicName = QStringLiteral("pic") + tag + QStringLiteral(".jpg");
        op.OpMachSpd = QStringLiteral("4000 st/min ") + tag;
        op.OpShName = QStringLiteral("P") + tag;
        op.NumStep = MaxOpSteps;
        for (int s = 0; s < MaxOpSteps; ++s)
            op.OpSteps[s] =
                QStringLiteral("Step %1 of line %2: align, sew and trim the seam").arg(s + 1).arg(i);
        op.OpDopTimex.n0 = MaxDopTimeElems;
        for (int e = 0; e < MaxDopTimeElems; ++e) {
            DopTimeElem &elem = op.OpDopTimex.time.Edit(e);
            elem.Name = QStringLiteral("Technique %1 of line %2").arg(e + 1).arg(i);
            elem.c1 = elem.c2 = elem.c3 = 1;
            elem.d1 = elem.d2 = elem.d3 = 0.5f;
        }
        op.LenSeams.ns = MaxSeamSegments;
        for (int s = 1; s <= MaxSeamSegments; ++s)
            op.LenSeams.s[s][1] = float(s);
        for (PeopData &worker : op.oppeop) {
            worker.Tabnum = QStringLiteral("T") + tag;
            worker.Name = QStringLiteral("Worker of line ") + tag;
        }
        op.OpTime0 = op.OpUchTime = 30.0f + float(i);
    }
    doc->NumberUsedMach = 40;
    for (int m = 1; m <= 40; ++m)
        doc->UsedMachines.Edit(m).NameMachine = QStringLiteral("Machine %1").arg(m);
    return doc;
}

const Ops &FullDocument()
{
    static const std::unique_ptr<Ops> full = MakeFullDocument();
    return *full;
}

// Gives every line, technique block, the machine table and the model record of the document a copy of its
// own, as a document read from a file has.
void OwnEverything(Ops &doc)
{
    for (std::size_t i = 0; i < doc.o.size(); ++i)
        doc.o.Edit(i).OpDopTimex.time.Edit(0);
    doc.UsedMachines.Edit(0);
    doc.CurMod.Edit();
}

size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

// Lines shared with an undo snapshot, as after every load: the old lines stay with the snapshot.
void BM_ClearTechDoc(benchmark::State &state)
{
    auto doc = std::make_unique<Ops>();
    for (auto _ : state) {
        state.PauseTiming();
        *doc = FullDocument();
        state.ResumeTiming();
        ClearTechDoc(*doc);
        benchmark::DoNotOptimize(doc->o[800].OPGid.data());
    }
}
BENCHMARK(BM_ClearTechDoc)->Unit(benchmark::kMicrosecond);

// Lines the document alone holds: clearing also frees all 800 full lines.
void BM_ClearTechDocOwnLines(benchmark::State &state)
{
    auto doc = std::make_unique<Ops>();
    for (auto _ : state) {
        state.PauseTiming();
        *doc = FullDocument();
        OwnEverything(*doc);
        state.ResumeTiming();
        ClearTechDoc(*doc);
        benchmark::DoNotOptimize(doc->o[800].OPGid.data());
    }
}
BENCHMARK(BM_ClearTechDocOwnLines)->Unit(benchmark::kMicrosecond);

// One change of a line (as the operation dialog copies its line back) and the snapshot after it, the stack
// full.
void BM_ChangeAndPlusUndo(benchmark::State &state)
{
    auto doc = std::make_unique<Ops>();
    *doc = FullDocument();
    TOperUndo undo(*doc);
    for (int k = 0; k <= undo.CMaxUndo; ++k)
        undo.PlusUndo();
    int i = 0;
    for (auto _ : state) {
        i = i % MaxOpers + 1;
        Op line = doc->o[i];
        line.OpNum = i;
        doc->o.Edit(i) = line;
        undo.PlusUndo();
    }
}
BENCHMARK(BM_ChangeAndPlusUndo)->Unit(benchmark::kMicrosecond);

// The snapshot alone after a document was replaced by another whose lines all differ (a load, a sort).
void BM_PlusUndoAllLinesNew(benchmark::State &state)
{
    auto other = std::make_unique<Ops>();
    *other = FullDocument();
    OwnEverything(*other);
    auto doc = std::make_unique<Ops>();
    TOperUndo undo(*doc);
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The ring has an odd number of slots, so the slot taken always held the other document.
        *doc = ++k % 2 ? *other : FullDocument();
        state.ResumeTiming();
        undo.PlusUndo();
    }
}
BENCHMARK(BM_PlusUndoAllLinesNew)->Unit(benchmark::kMicrosecond);

// One undo and one redo in a full stack whose states differ by one line each.
void BM_UndoRedo(benchmark::State &state)
{
    auto doc = std::make_unique<Ops>();
    *doc = FullDocument();
    TOperUndo undo(*doc);
    undo.PlusUndo();
    for (int k = 1; k <= 15; ++k) {
        doc->o.Edit(k).OpNum = 1000 + k;
        undo.PlusUndo();
    }
    for (auto _ : state) {
        undo.Undo(-1);
        undo.Undo(+1);
    }
    benchmark::DoNotOptimize(doc->o[15].OpNum);
}
BENCHMARK(BM_UndoRedo)->Unit(benchmark::kMicrosecond);

// Heap held by a full undo stack at the default depth after 15 changes, beside the document itself.
void BM_UndoStackMemory(benchmark::State &state)
{
    for (auto _ : state) {
        auto doc = std::make_unique<Ops>();
        *doc = FullDocument();
        OwnEverything(*doc);

        const size_t before = HeapInUse();
        auto undo = std::make_unique<TOperUndo>(*doc);
        undo->PlusUndo();
        for (int k = 1; k <= 15; ++k) {
            doc->o.Edit(k).OpName += QStringLiteral(" changed");
            undo->PlusUndo();
        }
        const size_t oneLine = HeapInUse() - before;
        const int32_t depth = undo->CMaxUndo;
        undo.reset();

        const size_t beforeAll = HeapInUse();
        undo = std::make_unique<TOperUndo>(*doc);
        undo->PlusUndo();
        for (int k = 1; k <= 15; ++k) {
            for (int i = 1; i <= MaxOpers; ++i)
                doc->o.Edit(i).OpNum = k;
            undo->PlusUndo();
        }
        const size_t everyLine = HeapInUse() - beforeAll;
        undo.reset();

        // What one snapshot would take as a whole-record copy (texts shared, as copied records share them).
        const size_t beforeCopy = HeapInUse();
        auto copy = std::make_unique<Ops>();
        *copy = *doc;
        OwnEverything(*copy);
        const size_t wholeCopy = HeapInUse() - beforeCopy;

        state.counters["depth"] = depth;
        state.counters["stack_MB_one_line_per_change"] = double(oneLine) / 1e6;
        state.counters["stack_MB_every_line_per_change"] = double(everyLine) / 1e6;
        state.counters["document_copy_MB"] = double(wholeCopy) / 1e6;
    }
}
BENCHMARK(BM_UndoStackMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
