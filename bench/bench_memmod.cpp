// The open model: opening a model of 192 pieces of 300 points each from its folder, and one undo snapshot
// after one piece changed, with the memory that snapshot takes (printed as a counter).
#include "d_Common.h"
#include "d_baseinit.h"
#include "d_det.h"
#include "d_memmod.h"
#include "d_model.h"
#include "d_newdet.h"
#include "d_regini.h"
#include "d_seam.h"
#include "d_syst.h"

#include <benchmark/benchmark.h>

#include <QDir>

#include <malloc.h>

#include <cmath>
#include <memory>

namespace
{

constexpr int32_t Pieces = 192;
constexpr int32_t ContourPoints = 280;
constexpr int32_t InnerPoints = 20;

// 280 contour points round an ellipse, every tenth a control point, and an inner line of 20 points.
std::unique_ptr<DetRec> BenchPiece(int32_t n)
{
    auto d = std::make_unique<DetRec>();
    ClearDet(*d);
    const double rx = 100 + n;
    const double ry = 150 + n;
    for (int32_t k = 1; k <= ContourPoints; ++k) {
        const double a = 2 * M_PI * (k - 1) / ContourPoints;
        MakeDetPoint(d->p[k], float(rx * std::cos(a)), float(ry * std::sin(a)));
        if (k % 10 == 1)
            SetBitW(d->p[k].t, ptControl);
    }
    d->npoint = uint16_t(ContourPoints);
    d->allpoint = uint16_t(ContourPoints);
    CloseDetContour(*d);
    int32_t k = d->npoint;
    for (int32_t j = 0; j < InnerPoints; ++j)
        MakeDetPoint(d->p[++k], float(-rx / 2 + j * rx / InnerPoints), 10);
    SetBitW(d->p[k].t, ptLineEnd);
    d->inrpoint = uint16_t(k - d->npoint);
    d->allpoint = uint16_t(k);
    d->inf.detname = QStringLiteral("Piece %1").arg(n);
    InitSewLine(*d);
    return d;
}

// The model "BENCH" in a model base of the temporary home, written once per program run.
dlgprocessor BenchModel()
{
    static dlgprocessor dp = [] {
        const QString home = QDir::homePath() + QStringLiteral("/");
        WorkDir = home + QStringLiteral("work/");
        BasePath = home + QStringLiteral("models");
        QDir().mkpath(WorkDir);
        dlgprocessor sel;
        InitDlgProcessor(sel);
        sel.cm.cpath = BasePath;
        sel.cm.name = QStringLiteral("BENCH");
        QDir().mkpath(MakeModelFolder(sel.cm));
        auto model = std::make_unique<ModelRec>();
        InitModelRec(*model, false);
        model->dp = sel;
        model->name = QStringLiteral("BENCH");
        model->sz.nsizes = 1;
        SetBitW(model->wrd, WrdPtnFiles);
        SetBitW(model->wrd, WrdPositionsSaved);
        for (int32_t n = 0; n < Pieces; ++n) {
            auto d = BenchPiece(n);
            AddDetToModelFile(*d, *model, false);
            model->d[size_t(n)].xp = float(400 * (n % 16));
            model->d[size_t(n)].yp = float(400 * (n / 16));
        }
        SaveModelRec(*model);
        return sel;
    }();
    return dp;
}

size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

void BM_OpenModel(benchmark::State &state)
{
    dlgprocessor dp = BenchModel();
    auto buf = std::make_unique<ModXY>();
    auto t = std::make_unique<TMemMod>(buf.get());
    for (auto _ : state) {
        if (!OpenModelInMemMod(dp, *t, *buf))
            state.SkipWithError("the model did not open");
        benchmark::DoNotOptimize(buf->md.ndet);
    }
    state.counters["pieces"] = buf->md.ndet;
}
BENCHMARK(BM_OpenModel)->Unit(benchmark::kMillisecond);

void BM_SaveUndoAfterOneChange(benchmark::State &state)
{
    dlgprocessor dp = BenchModel();
    auto buf = std::make_unique<ModXY>();
    auto t = std::make_unique<TMemMod>(buf.get());
    if (!OpenModelInMemMod(dp, *t, *buf)) {
        state.SkipWithError("the model did not open");
        return;
    }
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
BENCHMARK(BM_SaveUndoAfterOneChange)->Unit(benchmark::kMicrosecond);

} // namespace
