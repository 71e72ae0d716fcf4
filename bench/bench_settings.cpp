// Reading a setting once the settings store has loaded the file (the cost every window pays per value), and a
// write.
#include "d_regini.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace
{

// A settings file of a realistic size: 40 sections of 25 values.
struct Store {
    QTemporaryDir dir;
    std::unique_ptr<TRegIni> reg;
    Store()
    {
        reg = std::make_unique<TRegIni>(dir.path() + QStringLiteral("/registry.ini"));
        reg->Registry().BeginUpdate();
        for (int s = 0; s < 40; ++s) {
            for (int v = 0; v < 25; ++v)
                reg->WriteString(QStringLiteral("Section%1").arg(s), QStringLiteral("Value%1").arg(v),
                                 QString::number(v * 37));
        }
        reg->WriteString(QStringLiteral("Technolog"), QStringLiteral("autosavetime"), QStringLiteral("3"));
        reg->WriteString(QStringLiteral("common"), QStringLiteral("WorkDir"),
                         QStringLiteral("C:\\KORVANTI\\"));
        reg->Registry().EndUpdate();
    }
};

Store &TheStore()
{
    static Store store;
    return store;
}

void BM_ReadString(benchmark::State &state)
{
    TRegIni &reg = *TheStore().reg;
    const QString section = QStringLiteral("common"), ident = QStringLiteral("WorkDir"), deflt;
    for (auto _ : state)
        benchmark::DoNotOptimize(reg.ReadString(section, ident, deflt));
}
BENCHMARK(BM_ReadString);

void BM_ReadInteger(benchmark::State &state)
{
    TRegIni &reg = *TheStore().reg;
    const QString section = QStringLiteral("technolog"), ident = QStringLiteral("AutoSaveTime");
    for (auto _ : state)
        benchmark::DoNotOptimize(reg.ReadInteger(section, ident, 3));
}
BENCHMARK(BM_ReadInteger);

void BM_ReadIntegerMissing(benchmark::State &state)
{
    TRegIni &reg = *TheStore().reg;
    const QString section = QStringLiteral("Section7"), ident = QStringLiteral("NoSuchValue");
    for (auto _ : state)
        benchmark::DoNotOptimize(reg.ReadInteger(section, ident, 3));
}
BENCHMARK(BM_ReadIntegerMissing);

// For comparison: a write takes the lock, re-reads the file and renames a new one into place.
void BM_WriteString(benchmark::State &state)
{
    TRegIni &reg = *TheStore().reg;
    const QString section = QStringLiteral("Technolog"), ident = QStringLiteral("lastfile");
    int n = 0;
    for (auto _ : state)
        reg.WriteString(section, ident, QString::number(++n));
}
BENCHMARK(BM_WriteString)->Unit(benchmark::kMicrosecond);

} // namespace
