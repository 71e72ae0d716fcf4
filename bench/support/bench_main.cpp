// The main of every benchmark: a Qt application and a temporary home with the settings object open on its
// own settings file, as the program always has it, so that no benchmark reads or writes the user's settings.
//
// --krv_smoke runs the first (smallest) size of each benchmark for one iteration of one repetition, each in a
// process of its own forked after the start, with a home of its own, as if its program had been started for
// it alone: the test build compiles every benchmark into one program and CTest runs it so, so that a
// benchmark that no longer runs fails there. The figures come from Release runs. A benchmark with several
// sizes lists its smallest first.
#include "d_regini.h"
#include "d_wheel.h"

#include "bench_main.h"
#include "fork_each.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>


#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

int (*BenchAfterRun)() = nullptr;

namespace
{

// Parses the benchmark flags of args (a copy, since parsing takes out what it knows) and the extra ones.
void InitializeWith(std::vector<char *> args, std::vector<std::string> extra)
{
    for (std::string &flag : extra)
        args.push_back(flag.data());
    int count = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
}

std::string RegexQuoted(const std::string &name)
{
    std::string quoted;
    for (const char c : name) {
        if (std::strchr(".[]()*+?{}|^$\\", c))
            quoted += '\\';
        quoted += c;
    }
    return quoted;
}

// The first listed instance of every benchmark, that is its smallest size.
std::vector<std::string> SmallestSizes(const std::vector<char *> &args)
{
    InitializeWith(args, {"--benchmark_list_tests=true"});
    std::ostringstream names;
    benchmark::ConsoleReporter lister;
    lister.SetOutputStream(&names);
    lister.SetErrorStream(&names);
    benchmark::RunSpecifiedBenchmarks(&lister);

    std::istringstream lines(names.str());
    std::set<std::string> families;
    std::vector<std::string> smallest;
    std::string name;
    while (std::getline(lines, name))
        if (!name.empty() && families.insert(name.substr(0, name.find('/'))).second)
            smallest.push_back(name);
    return smallest;
}

// The console's report, remembering whether a benchmark stopped with an error.
class SmokeReporter : public benchmark::ConsoleReporter
{
public:
    bool failed = false;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            failed = failed || run.error_occurred;
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char **argv)
{
    std::vector<char *> args(argv, argv + argc);
    bool smoke = false;
    for (auto it = args.begin() + 1; it != args.end(); ++it)
        if (std::strcmp(*it, "--krv_smoke") == 0) {
            args.erase(it);
            smoke = true;
            break;
        }

    // Some benchmarks measure a window or a report form; none is shown on a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int appArgc = 1;
    QApplication app(appArgc, argv);
    // The windows measured take the wheel as the program's do.
    InstallWheelRule();

    // In the smoke run this process only starts one for each benchmark, which goes on below with its home.
    std::string only;
    if (smoke) {
        std::vector<std::string> failed;
        const std::optional<std::string> name = ForkEach(SmallestSizes(args), failed);
        if (!name) {
            for (const std::string &f : failed)
                std::fprintf(stderr, "FAILED %s\n", f.c_str());
            return failed.empty() ? 0 : 1;
        }
        only = *name;
    }

    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("KORVANTI_REGISTRY", (home.path() + QStringLiteral("/registry.ini")).toLocal8Bit());
    auto settings = std::make_unique<TRegIni>(home.path() + QStringLiteral("/registry.ini"));
    RegIni = settings.get();

    int status = 0;
    if (smoke) {
        InitializeWith(args, {"--benchmark_list_tests=false", "--benchmark_min_time=0",
                              "--benchmark_repetitions=1", "--benchmark_filter=^" + RegexQuoted(only) + "$"});
        SmokeReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        status = reporter.failed ? 1 : 0;
    } else {
        int count = int(args.size());
        args.push_back(nullptr);
        benchmark::Initialize(&count, args.data());
        if (benchmark::ReportUnrecognizedArguments(count, args.data()))
            return 1;
        benchmark::RunSpecifiedBenchmarks();
        if (BenchAfterRun)
            status = BenchAfterRun();
    }
    benchmark::Shutdown();
    RegIni = nullptr;
    return status;
}
