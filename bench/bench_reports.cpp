// The piece metrics report of an open model of ellipse pieces over 10 sizes, through the report engine up to
// the prepared pages (the preview is left out): 16 pieces for the smoke run, 192 for the figure.
#include "d_memmod.h"
#include "d_regini.h"
#include "f_prn.h"
#include "memmod_model.h"
#include "rp_frr1.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

constexpr int32_t ReportSizes = 10;

struct TReportModel {
    std::unique_ptr<ModXY> buf = std::make_unique<ModXY>();
    std::unique_ptr<TMemMod> t = std::make_unique<TMemMod>(buf.get());
    dlgprocessor sizes;

    explicit TReportModel(int32_t pieces)
    {
        InitModelRec(buf->md, false);
        SizeRec &sz = buf->md.sz;
        sz.nsizes = ReportSizes;
        sz.minsize = 1;
        sz.basesize = 5;
        sz.maxsize = ReportSizes;
        sz.usesize.fill(true);
        for (int32_t s = 1; s <= ReportSizes; ++s)
            sz.sizedef[size_t(s)] = QString::number(40 + 2 * s);
        buf->md.dp.csize = 5;
        t->ADInitShow0(false);
        for (int32_t n = 1; n <= pieces; ++n) {
            auto d = BenchModelPiece(n);
            d->inf.ndet = 2;
            t->ADAddDet(*d, 0, 0);
        }
        sizes = buf->md.dp;
        sizes.usesize = sz.usesize;
    }
    ~TReportModel() { t->EndUndo(); }
};

void BM_PieceMetricsReport(benchmark::State &state)
{
    TReportModel m(int32_t(state.range(0)));
    RegIni->WriteString(PrintSetupSection, QStringLiteral("frdetignore"), QString());
    int32_t pages = 0;
    ReportPreviewHook = [&pages](TReport &report) { pages = int32_t(report.Prepared.Pages.size()); };
    for (auto _ : state) {
        if (!RunModelReport(4, *m.t, m.sizes, nullptr, QString()))
            state.SkipWithError("no report was made");
    }
    ReportPreviewHook = nullptr;
    state.counters["pieces"] = double(m.buf->md.ndet);
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PieceMetricsReport)->Arg(16)->Arg(192)->Unit(benchmark::kMillisecond);

} // namespace
