// Unpacking a model archive whose one entry is 50 MB of highly repetitive bytes: the time, and how far the
// process's peak memory rises while it runs (it should stay a few megabytes, whatever the entry's size).
#include "d_archive.h"
#include "d_lzhuf.h"

#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// The entry's size in megabytes is the argument; the smoke run of the test build takes the smallest.
constexpr qsizetype Megabyte = 1024 * 1024;

double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

void AppendWord(QByteArray &bytes, uint16_t w)
{
    bytes.append(char(w & 0xff));
    bytes.append(char(w >> 8));
}

// The archive is built in a child process, so that the 50 MB of input never count in this process's peak.
bool WriteArchive(const QString &path, qsizetype entrySize)
{
    const pid_t child = fork();
    if (child == 0) {
        QByteArray entry(entrySize, '\0');
        for (qsizetype i = 0; i < entry.size(); ++i)
            entry[i] = "OPERATION 0010 SEAM "[i % 20];
        const QByteArray name = "big.dat";
        QByteArray archive;
        AppendWord(archive, 371);
        AppendWord(archive, uint16_t(name.size()));
        archive.append(name);
        archive.append(char(1)); // one option byte: no Unicode name
        archive.append(char(0));
        LzhufEncode(entry, archive);
        archive.append('\0');
        QFile file(path);
        const bool ok = file.open(QIODevice::WriteOnly) && file.write(archive) == archive.size();
        file.close();
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_UnpackRepetitiveEntry(benchmark::State &state)
{
    const qsizetype entrySize = state.range(0) * Megabyte;
    QTemporaryDir dir;
    const QString archive = dir.path() + QStringLiteral("/m.pck");
    if (!WriteArchive(archive, entrySize)) {
        state.SkipWithError("archive not written");
        return;
    }
    const double before = PeakMegabytes();
    for (auto _ : state) {
        if (UnpackModelArchive(nullptr, archive, dir.path() + QStringLiteral("/model.$")) != 1 ||
            QFileInfo(dir.path() + QStringLiteral("/model.$/big.dat")).size() != entrySize)
            state.SkipWithError("archive did not unpack");
    }
    const double after = PeakMegabytes();
    state.counters["archive_KB"] = double(QFileInfo(archive).size()) / 1024.0;
    state.counters["entry_MB"] = double(state.range(0));
    state.counters["peak_before_MB"] = before;
    state.counters["peak_after_MB"] = after;
    state.counters["peak_rise_MB"] = after - before;
}

} // namespace

BENCHMARK(BM_UnpackRepetitiveEntry)->Unit(benchmark::kMillisecond)->Arg(1)->Arg(50)->Iterations(3);

