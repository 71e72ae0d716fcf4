// The model list of a base of 500 models: a full scan that reads every status file and probes each folder,
// the same list from the base's cache (fast search), and filtering it for a list box.
#include "d_modcat.h"
#include "d_regini.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace
{

// The folder tree and the globals that point into it. It owns the TRegIni that RegIni refers to,
// so RegIni is good only as long as this object lives. The temporary folder is declared first and
// therefore removed last, after the members that work with files in it.
struct Base {
    QTemporaryDir dir;
    std::unique_ptr<TRegIni> reg;
    dlgprocessor dp;
    QStringList list;
    Base()
    {
        const QString home = dir.path() + QStringLiteral("/");
        reg = std::make_unique<TRegIni>(home + QStringLiteral("registry.ini"));
        RegIni = reg.get();
        WorkDir = home + QStringLiteral("work/");
        // Unlike WorkDir it has no closing slash; the folder names below add their own.
        BasePath = home + QStringLiteral("models");
        QDir().mkpath(WorkDir);
        // Model 7, for example, gets models/M007.$/M007.inf, and the number written into its
        // status file is 32 * (7 % 8) = 224. That number runs through eight values, 0 to 224, so
        // the files are not all alike.
        for (int i = 0; i < 500; ++i) {
            const QString name = QStringLiteral("M%1").arg(i, 3, 10, QLatin1Char('0'));
            const QString folder = BasePath + QStringLiteral("/") + name + QStringLiteral(".$/");
            QDir().mkpath(folder);
            QFile f(folder + name + QStringLiteral(".inf"));
            f.open(QIODevice::WriteOnly);
            f.write("Model\r\n371 0    0\r\n0     14.12.2026 12:00:00\r\n    1    3\r\n0   " +
                    QByteArray::number(32 * (i % 8)) +
                    "  0\r\n1569611776 46005.50000\r\n\r\n    0\r\n\r\n\r\n\r\n");
            // An empty file is enough here; models 0, 3, ... 498 get one, 167 of the 500.
            if (i % 3 == 0)
                QFile(folder + QStringLiteral("1.tch")).open(QIODevice::WriteOnly);
        }
        InitDlgProcessor(dp);
    }
};

Base &TheBase()
{
    // Built on the first call and shared by the benchmarks, which make that call before their
    // timed loop, so creating the 500 folders is not measured.
    static Base base;
    return base;
}

void BM_FullScan(benchmark::State &state)
{
    Base &b = TheBase();
    // Each benchmark sets this switch itself, since the registry is shared and another one may
    // have left it on.
    RegIni->WriteBool(QStringLiteral("common"), QStringLiteral("modelfastsearch"), false);
    bool fromCache = false;
    for (auto _ : state)
        BuildModelList(b.dp, b.list, fromCache, true, false);
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_FullScan)->Unit(benchmark::kMillisecond);

void BM_FromCache(benchmark::State &state)
{
    Base &b = TheBase();
    RegIni->WriteBool(QStringLiteral("common"), QStringLiteral("modelfastsearch"), false);
    bool fromCache = false;
    // One untimed scan with fast search off comes first, so that the timed calls have a list to
    // take from the cache. Only then is the switch turned on.
    BuildModelList(b.dp, b.list, fromCache, true, false);
    RegIni->WriteBool(QStringLiteral("common"), QStringLiteral("modelfastsearch"), true);
    for (auto _ : state)
        BuildModelList(b.dp, b.list, fromCache, true, false);
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_FromCache)->Unit(benchmark::kMillisecond);

void BM_Filter(benchmark::State &state)
{
    Base &b = TheBase();
    RegIni->WriteBool(QStringLiteral("common"), QStringLiteral("modelfastsearch"), false);
    bool fromCache = false;
    BuildModelList(b.dp, b.list, fromCache, true, false);
    ModelCatalogue.kinds = QStringLiteral("$");
    QStringList shown;
    for (auto _ : state)
        FilterModelList(b.list, QStringLiteral("T"), false, shown);
    // Counts the 500 models that go into the filter, not those left in shown.
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_Filter)->Unit(benchmark::kMicrosecond);

} // namespace
