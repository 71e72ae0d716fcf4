// The model window's full repaint of a 1600 x 1000 window showing a 192-piece model in five sizes: once in
// the graded view with every size drawn, once in the mirror view (filled by component).
#include "drawbench_model.h"
#include "v_modwin.h"

#include <benchmark/benchmark.h>

#include <QScrollArea>

#include <memory>

namespace
{

constexpr int32_t Pieces = DrawBenchPieces;

struct BenchWindow {
    std::unique_ptr<ModXY> buf = std::make_unique<ModXY>();
    std::unique_ptr<TMemMod> model = std::make_unique<TMemMod>(buf.get());
    QScrollArea area;
    TPaintBox *box = new TPaintBox;
    std::unique_ptr<TModWindow> w;

    BenchWindow()
    {
        FillDrawBenchModel(*buf, *model);
        area.setWidget(box);
        area.resize(1602, 1002); // a viewport of 1600 x 1000 inside the frame
        area.show();
        w = std::make_unique<TModWindow>(&area, box, nullptr);
        w->Assign(model.get());
        w->AttachXY(buf.get());
        w->stp.DrawComp = true;
        box->OnPaint = [this] { w->DoPaint(); };
    }
};

void Repaint(benchmark::State &state, showdettype s)
{
    BenchWindow b;
    b.w->SetShowType(s);
    b.w->Panorama();
    for (auto _ : state) {
        b.box->Invalidate();
        b.box->Render();
        benchmark::DoNotOptimize(b.box->Backing().constBits());
    }
    state.counters["pieces"] = b.buf->md.ndet;
    state.counters["width"] = b.box->width();
}

void BM_RepaintGraded(benchmark::State &state)
{
    Repaint(state, DetGRD);
}
BENCHMARK(BM_RepaintGraded)->Unit(benchmark::kMillisecond);

void BM_RepaintMirror(benchmark::State &state)
{
    Repaint(state, ShowDetMirror);
}
BENCHMARK(BM_RepaintMirror)->Unit(benchmark::kMillisecond);

// Erasing one piece in the mirror view: its place cleared and every piece meeting it drawn again.
void BM_EraseOnePiece(benchmark::State &state)
{
    BenchWindow b;
    b.w->SetShowType(ShowDetMirror);
    b.w->Panorama();
    b.box->Invalidate();
    b.box->Render();
    for (auto _ : state) {
        b.w->HideDet(100);
        b.model->ADBClrDetAtr(100, atrErased);
    }
}
BENCHMARK(BM_EraseOnePiece)->Unit(benchmark::kMillisecond);

} // namespace

namespace
{

// The share of a mirror-view repaint that is the open model's own: fetching every piece placed, in its size.
void BM_FetchEveryPiece(benchmark::State &state)
{
    BenchWindow b;
    auto d = std::make_unique<DetRec>();
    for (auto _ : state)
        for (int32_t n = 1; n <= Pieces; ++n)
            benchmark::DoNotOptimize(b.model->ADGetDet(*d, 3, n));
}
BENCHMARK(BM_FetchEveryPiece)->Unit(benchmark::kMillisecond);

// The graded view's share: every piece fetched in its base size and then in each of the five sizes, with the
// zeroing rule asked for, into one record as the window's paint does.
void BM_FetchEveryPieceGraded(benchmark::State &state)
{
    BenchWindow b;
    auto d = std::make_unique<DetRec>();
    const SizeRec &sz = b.buf->md.sz;
    for (auto _ : state)
        for (int32_t n = 1; n <= Pieces; ++n) {
            benchmark::DoNotOptimize(b.model->ADGetDet(*d, sz.basesize, n));
            for (int32_t s = sz.minsize; s <= sz.maxsize; ++s) {
                b.model->usezeroingrule = true;
                benchmark::DoNotOptimize(b.model->ADGetDet(*d, s, n));
            }
        }
}
BENCHMARK(BM_FetchEveryPieceGraded)->Unit(benchmark::kMillisecond);

} // namespace
