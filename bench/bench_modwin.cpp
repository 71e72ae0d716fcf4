// The model window's full repaint of a 1600 x 1000 window showing a 192-piece model in five sizes: once in
// the graded view with every size drawn, once in the mirror view (filled by component).
#include "d_Common.h"
#include "d_det.h"
#include "d_memmod.h"
#include "d_model.h"
#include "d_seam.h"
#include "v_modwin.h"

#include <benchmark/benchmark.h>

#include <QScrollArea>

#include <cmath>
#include <memory>

namespace
{

constexpr int32_t Pieces = 192;
constexpr int32_t ContourPoints = 100;

// 100 contour points round an ellipse, every tenth a notch, two inner lines of five points and a text mark.
std::unique_ptr<DetRec> BenchPiece(int32_t n)
{
    auto d = std::make_unique<DetRec>();
    ClearDet(*d);
    const double rx = 80 + n % 20, ry = 110 + n % 30;
    for (int32_t k = 1; k <= ContourPoints; ++k) {
        const double a = 2 * M_PI * (k - 1) / ContourPoints;
        MakeDetPoint(d->p[k], float(rx * std::cos(a)), float(ry * std::sin(a)));
        if (k % 10 == 1) {
            SetBitW(d->p[k].t, ptNotch);
            SetBitW(d->p[k].t, ptSectionEnd);
        }
    }
    d->npoint = uint16_t(ContourPoints);
    d->allpoint = uint16_t(ContourPoints);
    CloseDetContour(*d);
    int32_t k = d->npoint;
    for (int32_t line = 0; line < 2; ++line) {
        for (int32_t j = 0; j < 5; ++j)
            MakeDetPoint(d->p[++k], float(-rx / 2 + j * rx / 5), float(-20 + 40 * line));
        SetBitW(d->p[k].t, ptLineEnd);
    }
    MakeDetPoint(d->p[++k], 0, float(ry / 2));
    SetBitW(d->p[k].t, ptMark);
    SetBitW(d->p[k].t, ptLineEnd);
    d->p[k].at = 1;
    d->nmark = 1;
    d->mark[1].tp = 0;
    d->mark[1].name = QStringLiteral("P%1").arg(n);
    d->inrpoint = uint16_t(k - d->npoint);
    d->allpoint = uint16_t(k);
    d->inf.cmpnum = uint8_t(n % 4);
    InitSewLine(*d);
    return d;
}

struct BenchWindow {
    std::unique_ptr<ModXY> buf = std::make_unique<ModXY>();
    std::unique_ptr<TMemMod> model = std::make_unique<TMemMod>(buf.get());
    QScrollArea area;
    TPaintBox *box = new TPaintBox;
    std::unique_ptr<TModWindow> w;

    BenchWindow()
    {
        InitModelRec(buf->md, false);
        SizeRec &sz = buf->md.sz;
        sz.minsize = 1;
        sz.maxsize = 5;
        sz.basesize = 3;
        sz.nsizes = 5;
        buf->md.dp.csize = 3;
        for (int32_t s = 1; s <= 5; ++s)
            sz.usesize[s] = sz.grdp.usesize[s] = true;
        sz.grdp.csize = 3;
        model->ADInitShow0(false);
        for (int32_t n = 0; n < Pieces; ++n) {
            auto d = BenchPiece(n);
            model->ADAddDet(*d, float(300 * (n % 16)), float(300 * (n / 16)));
        }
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

} // namespace
