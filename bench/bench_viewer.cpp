// The model viewer's full repaint of its desk on the 192-piece model of the drawing benchmarks: in the mirror
// view with pieces coloured by set and marks drawn, and in the rule view of the grading tab. A picture of
// each view is written beside the benchmark program.
#include "drawbench_model.h"
#include "f_viewn.h"
#include "v_paintbox.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>

#include <memory>

namespace
{

void Repaint(benchmark::State &state, TViewerTab tab, const char *picture)
{
    auto buf = std::make_unique<ModXY>();
    auto model = std::make_unique<TMemMod>(buf.get());
    FillDrawBenchModel(*buf, *model);
    // The pieces' sets 1 to 3 get colours of their own (set 0 is the whole model).
    buf->md.ncmp = 3;
    const int32_t colours[] = {0x8080FF, 0x80FF80, 0xFF8080};
    for (int32_t c = 1; c <= 3; ++c) {
        buf->md.cmp[size_t(c)].name = QStringLiteral("S%1").arg(c);
        buf->md.cmp[size_t(c)].clr = colours[c - 1];
    }
    // The store left the pieces in no set while the model had none.
    for (int32_t j = 0; j < DrawBenchPieces; ++j)
        buf->md.d[size_t(j)].cmpnum = uint8_t(j % 4);
    Tcfview viewer;
    viewer.m->stp.DrawComp = true;
    viewer.m->stp.Drawmark = true;
    viewer.AssignPos(*buf, *model);
    viewer.resize(1640, 1200);
    viewer.show();
    QApplication::processEvents();
    viewer.SetCurrentTab(tab);
    viewer.Panorama();
    auto *box = viewer.findChild<TPaintBox *>(QStringLiteral("PaintBox1"));
    for (auto _ : state) {
        box->Invalidate();
        box->Render();
        benchmark::DoNotOptimize(box->Backing().constBits());
    }
    state.counters["pieces"] = viewer.m->pos->NADOnScr();
    state.counters["width"] = box->width();
    state.counters["height"] = box->height();
    box->Backing().save(QCoreApplication::applicationDirPath() + QStringLiteral("/") +
                        QString::fromLatin1(picture));
}

void BM_ViewerRepaintMirror(benchmark::State &state)
{
    Repaint(state, TViewerTab::Product, "bench_viewer_mirror.png");
}
BENCHMARK(BM_ViewerRepaintMirror)->Unit(benchmark::kMillisecond);

void BM_ViewerRepaintRules(benchmark::State &state)
{
    Repaint(state, TViewerTab::Grading, "bench_viewer_rules.png");
}
BENCHMARK(BM_ViewerRepaintRules)->Unit(benchmark::kMillisecond);

} // namespace
