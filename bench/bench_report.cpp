// The screen print of an 800-line technology (its view of about 1,800 lines): the string-list report
// prepared, and the prepared pages written to PDF.
#include "Frrx.h"
#include "d_regini.h"
#include "dt_render.h"
#include "rp_export.h"
#include "tech800.h"

#include <benchmark/benchmark.h>


#include <memory>

namespace
{
struct Setup {
    QStringList lines;
    Setup()
    {
        MakeTechnology800();
        TTechText text;
        RefreshTechText(text);
        lines = text.Lines;
    }
};

Setup &TheSetup()
{
    static Setup setup;
    return setup;
}

// The main window's screen print with the preview replaced by keeping what it would show.
TPreparedReport PrepareScreenPrint(const QStringList &lines)
{
    TPreparedReport shown;
    ReportPreviewHook = [&](TReport &report) { shown = std::move(report.Prepared); };
    ScreenPrintLines(lines, QStringLiteral("MODEL_1"));
    ReportPreviewHook = nullptr;
    return shown;
}

void PrepareScreenPrint800(benchmark::State &state)
{
    const Setup &setup = TheSetup();
    std::size_t pages = 0;
    for (auto _ : state)
        pages = PrepareScreenPrint(setup.lines).Pages.size();
    state.counters["lines"] = double(setup.lines.size());
    state.counters["pages"] = double(pages);
}
BENCHMARK(PrepareScreenPrint800)->Unit(benchmark::kMillisecond);

void ScreenPrint800ToPdf(benchmark::State &state)
{
    Setup &setup = TheSetup();
    // The shared main's home is this run's own temporary folder.
    const QString file = qEnvironmentVariable("HOME") + QStringLiteral("/view.pdf");
    for (auto _ : state) {
        const TPreparedReport prepared = PrepareScreenPrint(setup.lines);
        if (!ExportPreparedReport(prepared, TExportFormat::Pdf, file))
            state.SkipWithError("the PDF was not written");
    }
}
BENCHMARK(ScreenPrint800ToPdf)->Unit(benchmark::kMillisecond);
} // namespace
