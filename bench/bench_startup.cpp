// The start of the built program on a fresh home laid out from the default data, as a new user meets it:
// from the process start to the main window shown (offscreen). The program's test hooks end it at once once
// its message loop runs, writing its report first; the report's appearance is the moment timed, so the
// shut-down after it is not counted. A start now and then meets a busy machine: median_ms is the median of the
// starts, min_ms the quickest.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace
{
bool LayOut(const QString &work)
{
    QProcess layout;
    layout.start(QStringLiteral("bash"), {QStringLiteral(KRV_SOURCE_DIR "/scripts/layout-data.sh"), work});
    return layout.waitForFinished(30000) && layout.exitCode() == 0;
}

void BM_StartToMainWindow(benchmark::State &state)
{
    std::vector<double> starts;
    for (auto _ : state) {
        QTemporaryDir home;
        const QString work = home.path() + QStringLiteral("/KORVANTI");
        const QString runtime = home.path() + QStringLiteral("/run");
        const QString report = home.path() + QStringLiteral("/report.txt");
        if (!LayOut(work) || !QDir().mkpath(runtime)) {
            state.SkipWithError("the default data could not be laid out");
            break;
        }
        QFile::setPermissions(runtime,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
        env.remove(QStringLiteral("KORVANTI_REGISTRY"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("KORVANTI_TEST_QUIT_MS"), QStringLiteral("0"));
        env.insert(QStringLiteral("KORVANTI_TEST_REPORT"), report);
        QProcess program;
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedChannels);

        const auto start = std::chrono::steady_clock::now();
        program.start(QStringLiteral(KRV_PROGRAM_FILE), {});
        while (!QFileInfo::exists(report) && program.state() != QProcess::NotRunning)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        const auto shown = std::chrono::steady_clock::now();
        program.waitForFinished(60000);
        if (!QFileInfo::exists(report) || program.exitCode() != 0) {
            state.SkipWithError("the program did not show its main window");
            break;
        }
        const double seconds = std::chrono::duration<double>(shown - start).count();
        state.SetIterationTime(seconds);
        starts.push_back(seconds);
    }
    if (starts.empty())
        return;
    std::sort(starts.begin(), starts.end());
    const size_t n = starts.size();
    const double median = n % 2 ? starts[n / 2] : (starts[n / 2 - 1] + starts[n / 2]) / 2;
    state.counters["median_ms"] = median * 1e3;
    state.counters["min_ms"] = starts.front() * 1e3;
    state.counters["starts"] = double(n);
}
BENCHMARK(BM_StartToMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(11);
} // namespace

