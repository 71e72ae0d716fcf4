// The technology file of 800 lines: building its bytes, saving it safely and reading it back, for a usual
// technology (a few steps, seams and techniques per line, 2.3 MB) and for one with every table of every line
// full (22.6 MB). Saving and loading are timed against the plain input-output of the same bytes in the same
// iterations (write + fsync + rename, and a read): "ratio" is the median time over the yardstick's.
#include "d_syst.h"
#include "dt_ops.h"
#include "dt_tchfile.h"
#include "paired_timing.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

std::unique_ptr<Ops> MakeDocument(bool full)
{
    auto doc = std::make_unique<Ops>();
    ClearTechDoc(*doc);
    doc->ComComment = QStringLiteral("Пальто женское, технология");
    doc->NumberOpers = MaxOpers;
    const int32_t steps = full ? MaxOpSteps : 4;
    const int32_t seams = full ? MaxSeamSegments : 2;
    const int32_t elems = full ? MaxDopTimeElems : 5;
    for (int32_t i = 1; i <= MaxOpers; ++i) {
        Op &op = doc->o.Edit(i);
        const QString tag = QString::number(i);
        op.OpName = QStringLiteral("Стачать боковые швы переда и спинки, строка ") + tag;
        op.OPTWNum = uint8_t(1 + i % 6);
        op.OPOpNum = uint8_t(1 + i % 8);
        op.OpCode = ComposeOpCode(GetWorkKindLetter(op.OPTWNum), GetOpTypeLetter(op.OPOpNum), tag, QString(),
                                  QStringLiteral("1"));
        op.OpNum = i;
        op.OPNode = uint8_t(1 + i / 40);
        op.OpMachName = QStringLiteral("1022 Juki ") + tag;
        op.OpAddMh1 = QStringLiteral("Лапка ") + tag;
        op.OpComment = QStringLiteral("Комментарий строки ") + tag;
        op.OpNPart = uint16_t(1 + i % 300);
        op.OPUCh.nom = {op.OpNPart, uint16_t(1 + (i + 1) % 300), 0, 0, 0, 0};
        op.OPUCh.tim = {30.5f, 12.25f, 0, 0, 0, 0};
        op.OpTime0 = 42.75f;
        op.oppeop[0].Tabnum = QStringLiteral("T-") + tag;
        op.oppeop[0].Name = QStringLiteral("Петрова");
        op.NumStep = steps;
        for (int32_t s = 0; s < steps; ++s)
            op.OpSteps[s] = QStringLiteral("Переход %1: сложить, стачать и подрезать шов").arg(s + 1);
        op.LenSeams.ns = seams;
        for (int32_t s = 1; s <= seams; ++s)
            op.LenSeams.s[s] = {0, 55.5f, 1.0f, 0, 1.0f};
        op.OpDopTimex.n0 = elems;
        for (int32_t e = 0; e < elems; ++e)
            op.OpDopTimex.time.Edit(e) = {QStringLiteral("Приём %1").arg(e + 1), 2, 1.5f, 1, 0.5f, 0, 0};
    }
    doc->NumberUsedMach = 40;
    for (int32_t m = 1; m <= 40; ++m) {
        MashData &mach = doc->UsedMachines.Edit(m);
        ClearMashData(mach);
        mach.NameMachine = QStringLiteral("1022 Juki ") + QString::number(m);
        mach.TypeWorkNum = 2;
        for (int32_t p = 1; p <= 300; p += 3)
            mach.oxx.SeamPart[p] = 12.5f;
    }
    return doc;
}

void BuildFile(benchmark::State &state)
{
    const auto doc = MakeDocument(state.range(0) != 0);
    for (auto _ : state) {
        const QByteArray bytes = BuildTechFile(*doc);
        benchmark::DoNotOptimize(bytes.data());
        state.counters["bytes"] = double(bytes.size());
    }
}
BENCHMARK(BuildFile)->Arg(0)->Arg(1)->ArgName("full")->Unit(benchmark::kMillisecond);

// The yardstick of a save: the same bytes written, synced and renamed over the file, as the safe save does it.
bool SyncedWrite(const QString &file, const QByteArray &bytes)
{
    const QByteArray path = QFile::encodeName(file), temporary = path + ".new";
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    return ok && ::rename(temporary.constData(), path.constData()) == 0;
}

// The yardstick of a load: the file's bytes read into memory of their own.
qsizetype PlainRead(const QString &file)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
    if (fd < 0)
        return -1;
    struct stat st {};
    ::fstat(fd, &st);
    std::unique_ptr<char[]> buffer(new char[size_t(st.st_size)]);
    const ssize_t got = ::read(fd, buffer.get(), size_t(st.st_size));
    benchmark::DoNotOptimize(buffer.get());
    ::close(fd);
    return got;
}

void SizeCounters(benchmark::State &state, double bytes, double medianMs)
{
    state.counters["MB"] = bytes / 1e6;
    state.counters["ms_per_MB"] = medianMs / (bytes / 1e6);
}

// Saved as the program saves, and the same bytes written, synced and renamed, alternately.
void SaveFile(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("800.tch"));
    const QString plain = dir.filePath(QStringLiteral("plain.tch"));
    const auto doc = MakeDocument(state.range(0) != 0);
    const QByteArray bytes = BuildTechFile(*doc);
    TPairedTiming timing;
    for (auto _ : state) {
        bool saved = false, written = false;
        const double save = TPairedTiming::Seconds([&] { saved = SaveTechFile(file, *doc); });
        const double write = TPairedTiming::Seconds([&] { written = SyncedWrite(plain, bytes); });
        if (!saved || !written)
            state.SkipWithError("the file could not be written");
        timing.Add(state, save, write);
    }
    timing.Report(state, "synced_write");
    SizeCounters(state, double(bytes.size()), state.counters["median_ms"]);
}
BENCHMARK(SaveFile)->Arg(0)->Arg(1)->ArgName("full")->UseManualTime()->Unit(benchmark::kMillisecond);

// Read as the program reads, and the same bytes read plainly, alternately; first_ms is the first load of the
// run into a new document.
void LoadFile(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("800.tch"));
    SaveTechFile(file, *MakeDocument(state.range(0) != 0));
    const double bytes = double(QFileInfo(file).size());
    auto doc = std::make_unique<Ops>();
    const double first = TPairedTiming::Seconds([&] { LoadTechFile(file, *doc, false, false); });
    // Memory the first loads take from the system comes page by page, which a virtual machine makes slow: the
    // iterations start with the heap grown as the program's would be after a load.
    for (int warm = 0; warm < 2; ++warm) {
        LoadTechFile(file, *doc, false, false);
        PlainRead(file);
    }
    TPairedTiming timing;
    for (auto _ : state) {
        bool loaded = false;
        const double load = TPairedTiming::Seconds([&] { loaded = LoadTechFile(file, *doc, false, false); });
        const double read = TPairedTiming::Seconds([&] { PlainRead(file); });
        if (!loaded)
            state.SkipWithError("the file did not read back");
        benchmark::DoNotOptimize(doc->NumberOpers);
        timing.Add(state, load, read);
    }
    timing.Report(state, "plain_read");
    state.counters["first_ms"] = first * 1e3;
    SizeCounters(state, bytes, state.counters["median_ms"]);
}
BENCHMARK(LoadFile)->Arg(0)->Arg(1)->ArgName("full")->UseManualTime()->Unit(benchmark::kMillisecond);

void LoadHeaderOnly(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("800.tch"));
    SaveTechFile(file, *MakeDocument(false));
    auto doc = std::make_unique<Ops>();
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadTechFile(file, *doc, true, false));
}
BENCHMARK(LoadHeaderOnly)->Unit(benchmark::kMillisecond);

} // namespace
