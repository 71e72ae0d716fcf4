// The technology text of 800 lines (100 nodes of 7 operations, 20 machines with threads, 30 work places),
// built as after every change: with the settings already read, and with reading them included.
#include "d_regini.h"
#include "dt_render.h"
#include "dt_root.h"
#include "tech800.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

namespace
{
struct Setup {
    QTemporaryDir home;
    std::unique_ptr<TRegIni> ini;
    Setup()
    {
        qputenv("KORVANTI_REGISTRY", (home.path() + QStringLiteral("/registry.ini")).toUtf8());
        ini = std::make_unique<TRegIni>();
        RegIni = ini.get();
        MakeTechnology800();
    }
};

void EnsureSetup()
{
    static Setup setup;
}

void RenderTechnology800(benchmark::State &state)
{
    EnsureSetup();
    const TRenderSettings settings = ReadRenderSettings();
    TTechText text;
    for (auto _ : state) {
        BuildTechText(settings, text);
        benchmark::DoNotOptimize(text.Lines.size());
    }
    state.counters["lines"] = double(text.Lines.size());
}
BENCHMARK(RenderTechnology800)->Unit(benchmark::kMillisecond);

void RefreshTechnology800(benchmark::State &state)
{
    EnsureSetup();
    TTechText text;
    for (auto _ : state) {
        RefreshTechText(text);
        benchmark::DoNotOptimize(text.Lines.size());
    }
}
BENCHMARK(RefreshTechnology800)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
