// The two automatic divisions of labour on 800 operations with as many trials as lines, each with the
// workers per kind a user settles on (those the division takes, so that it keeps them and says nothing), the
// rebuild of the manual assignment's rows, totals and chart after a place edit, and, as an outside
// yardstick, both run on three SALBP-1 instances (printed after the timings: places found against the lower
// bound, the largest place load, and the precedence arcs the division put backwards).
#include "bench_main.h"
#include "d_regini.h"
#include "dl_divdata.h"
#include "dl_handoper.h"
#include "dl_proctakt.h"
#include "dl_worktype.h"
#include "dn_globl.h"
#include "dt_norm.h"
#include "dt_time.h"
#include "p_dialogs.h"

#include "OpHndDlgN.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
// A refused division's box goes to the error output: there is no one to answer it.
class PrintedBoxes final : public TDialogService
{
public:
    TMsgButton MessageBox(const TMsgBoxRequest &request) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(request.text));
        return TMsgButton::Ok;
    }
    bool FileDialog(const TFileDialogRequest &, QString &) override { return false; }
    bool FolderDialog(const QString &, const QString &, QString &) override { return false; }
    bool ColorDialog(int32_t &) override { return false; }
    bool FontDialog(QFont &) override { return false; }
    void RequestQuit() override {}
};

std::unique_ptr<Ops> MakeDocument(const std::vector<float> &times, const std::vector<int32_t> &kinds,
                                  const std::vector<int32_t> &types)
{
    auto doc = std::make_unique<Ops>();
    ClearTechDoc(*doc);
    doc->NumberOpers = int32_t(times.size());
    for (int32_t i = 1; i <= doc->NumberOpers; ++i) {
        Op &op = doc->o.Edit(i);
        op.OpType = 1;
        op.OpNum = i;
        op.OPTWNum = uint8_t(kinds[std::size_t(i - 1)]);
        op.OPOpNum = uint8_t(types[std::size_t(i - 1)]);
        op.OpUchTime = times[std::size_t(i - 1)];
        op.OpNUT = 0;
    }
    return doc;
}

// 800 operations of 5..64 s in a fixed pseudo-random order; kinds and types come in runs of a few lines, as
// the lines of one node mostly share them.
std::unique_ptr<Ops> MakeLargeDocument()
{
    std::vector<float> times;
    std::vector<int32_t> kinds, types;
    uint32_t seed = 12345;
    for (int32_t i = 0; i < MaxOpers; ++i) {
        seed = seed * 1103515245u + 12345u;
        times.push_back(5.0f + float((seed >> 16) % 60));
        kinds.push_back(1 + (i / 7 + int32_t((seed >> 8) % 2)) % 6);
        types.push_back(1 + (i / 5 + int32_t((seed >> 4) % 2)) % 8);
    }
    return MakeDocument(times, kinds, types);
}

// Workers asked per kind as a user ends up asking them: "Расчет" says how many places each kind took, and
// the user asks that many, until every kind takes the places its workers make; a division with those
// workers keeps them and shows no message. With `taktFollows` the kind takts follow the workers, as the
// dialog computes them; without, they stay as set (the yardstick's cycle time).
void AskWorkersAsTaken(TAutoDivision &d, const Ops &doc, bool taktFollows)
{
    auto scratch = std::make_unique<Ops>();
    TakeWorkingOptions(d, doc);
    for (int32_t round = 0; round < 100; ++round) {
        if (taktFollows)
            ComputeTakts(d);
        *scratch = doc;
        std::array<int32_t, 6> places{};
        if (!DivideByWorkType(d, *scratch, &places))
            return;
        bool kept = true;
        for (int32_t k = 0; k <= 5; ++k) {
            LTIO &rec = d.TypeOpRecs[std::size_t(k)];
            if (rec.SymTime > 0.1f && places[std::size_t(k)] != rec.NumWrk) {
                rec.NumWrk = places[std::size_t(k)];
                kept = false;
            }
        }
        if (kept)
            return;
    }
}

// The same for the division by process takt at the takt set: the workers its places took are asked, shared
// among the kinds by their times. Its places follow the takt, not the workers: a takt that followed the
// workers asked would shrink with every worker more and take still more places.
void AskWorkersForTheProcessTakt(TAutoDivision &d, const Ops &doc)
{
    auto scratch = std::make_unique<Ops>();
    TakeWorkingOptions(d, doc);
    float total = 0;
    for (int32_t k = 0; k <= 5; ++k)
        total += d.TypeOpRecs[std::size_t(k)].SymTime;
    *scratch = doc;
    if (!DivideByProcessTakt(d, *scratch))
        return;
    SettleAutoDivision(*scratch);
    const int32_t taken = WorkersOfPlaces(*scratch);
    int32_t given = 0;
    for (int32_t k = 0; k <= 5; ++k) {
        LTIO &rec = d.TypeOpRecs[std::size_t(k)];
        rec.NumWrk = int32_t(float(taken) * rec.SymTime / total);
        given += rec.NumWrk;
    }
    d.TypeOpRecs[0].NumWrk += taken - given;
}

double HighestPlace(const Ops &doc)
{
    int32_t highest = 0;
    for (int32_t i = 1; i <= doc.NumberOpers; ++i)
        highest = std::max<int32_t>(highest, doc.o[i].OpNPart);
    return highest;
}

void DivideByWorkType800(benchmark::State &state)
{
    TechSet2.fill(false);
    auto doc = MakeLargeDocument();
    auto d = std::make_unique<TAutoDivision>();
    InitAutoDivision(*d);
    FillTypeOpRecs(*d, *doc);
    // Workers for a kind takt of about 150 s, then as many as the kinds take.
    for (int32_t k = 0; k <= 5; ++k)
        d->TypeOpRecs[std::size_t(k)].NumWrk =
            std::max(1, int32_t(d->TypeOpRecs[std::size_t(k)].SymTime / 150));
    d->Calc1Options.NumCir = 0; // as many starts as lines
    AskWorkersAsTaken(*d, *doc, true);
    for (auto _ : state) {
        d->Calc1Options.NumCir = 0; // as many starts as lines
        if (!RunAutoDivision(*d, *doc, false))
            state.SkipWithError("refused");
    }
    state.counters["places"] = HighestPlace(*doc);
}
BENCHMARK(DivideByWorkType800)->Unit(benchmark::kMillisecond);

void DivideByProcessTakt800(benchmark::State &state)
{
    TechSet2.fill(false);
    TechSet2[19] = TechSet2[20] = TechSet2[21] = true; // doubling and both matrices
    auto doc = MakeLargeDocument();
    auto d = std::make_unique<TAutoDivision>();
    InitAutoDivision(*d);
    FillTypeOpRecs(*d, *doc);
    d->ProcTakt = 150;
    d->Calc1Options.NumCir = 0; // 800 trials
    AskWorkersForTheProcessTakt(*d, *doc);
    for (auto _ : state) {
        d->Calc1Options.NumCir = 0; // 800 trials
        if (!RunAutoDivision(*d, *doc, true))
            state.SkipWithError("refused");
    }
    state.counters["places"] = HighestPlace(*doc);
    TechSet2.fill(false);
}
BENCHMARK(DivideByProcessTakt800)->Unit(benchmark::kMillisecond);

// What the manual assignment redoes after every place edit, without its controls: the rows through the
// filters, the totals row, the takt, the load ratios and the chart's bars, for 800 lines over 30 places.
void HandOperRebuild800(benchmark::State &state)
{
    AllocTechDocs();
    *CurOps = *MakeLargeDocument();
    CurOps->NormaNumWorkers = 30;
    for (int32_t i = 1; i <= CurOps->NumberOpers; ++i) {
        Op &op = CurOps->o.Edit(i);
        op.OpNPart = uint16_t(1 + i % 30);
        op.OPUCh.nom[0] = op.OpNPart;
        op.OpMachName = QStringLiteral("Машина %1").arg(i % 20);
    }
    THandFilter filter;
    OpenHandFilter(filter, 30, QStringLiteral("1-700"));
    uchtime ut;
    QStringList cells;
    for (auto _ : state) {
        const std::vector<int32_t> rows = HandOperRows(*CurOps, filter);
        cells.clear();
        THandTotals totals;
        for (int32_t line : rows) {
            const Op &op = CurOps->o[line];
            cells << QString::number(op.OpNum) << op.OpName << op.OpMachName
                  << FormatTimeMain(GetOpNormTime0(op)) << FormatTimeMain(op.OpUchTime)
                  << QString::number(op.OpNPart) << QString::number(line);
            totals.norm += GetOpNormTime0(op);
            totals.second += op.OpUchTime;
        }
        cells << FormatTimeMain(totals.norm) << FormatTimeMain(totals.second);
        const float takt = CalcTechTakt();
        const THandPlaces places = HandPlaces(*CurOps);
        for (int32_t p = 1; p <= 30; ++p)
            cells << LoadRatioText(float(places.figures[std::size_t(p)].Time), takt);
        BuildTaktChart(ut, places, ChartScale(300, takt));
        benchmark::DoNotOptimize(cells.size());
    }
    state.counters["rows"] = double(HandOperRows(*CurOps, filter).size());
    FreeTechDocs();
}
BENCHMARK(HandOperRebuild800)->Unit(benchmark::kMillisecond);

// The same rebuild through the window itself, grid cells and chart included, as a split or a filter runs it.
void HandOperWindowRefresh800(benchmark::State &state)
{
    AllocTechDocs();
    *CurOps = *MakeLargeDocument();
    CurOps->NormaNumWorkers = 30;
    for (int32_t i = 1; i <= CurOps->NumberOpers; ++i) {
        Op &op = CurOps->o.Edit(i);
        op.OpNPart = uint16_t(1 + i % 30);
        op.OPUCh.nom[0] = op.OpNPart;
    }
    {
        THandOperNew window;
        window.show();
        for (auto _ : state)
            window.RefreshOperGrid();
        window.hide();
    }
    FreeTechDocs();
}
BENCHMARK(HandOperWindowRefresh800)->Unit(benchmark::kMillisecond);

struct Instance {
    std::string name;
    std::vector<int32_t> cycles;
    std::vector<float> times;
    std::vector<std::pair<int32_t, int32_t>> arcs;
};

std::vector<Instance> ReadInstances(const std::string &file)
{
    std::vector<Instance> list;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string head;
        if (!(words >> head) || head[0] == '#')
            continue;
        if (head == "cycles") {
            for (int32_t c; words >> c;)
                list.back().cycles.push_back(c);
        } else if (head == "times") {
            for (float t; words >> t;)
                list.back().times.push_back(t);
        } else if (head == "arcs") {
            for (std::string arc; words >> arc;) {
                const auto dash = arc.find('-');
                list.back().arcs.emplace_back(std::stoi(arc.substr(0, dash)),
                                              std::stoi(arc.substr(dash + 1)));
            }
        } else {
            list.push_back(Instance{head, {}, {}, {}});
        }
    }
    return list;
}

void PrintYardstick(const Instance &inst, int32_t cycle, bool byProcessTakt)
{
    const std::size_t n = inst.times.size();
    auto doc = MakeDocument(inst.times, std::vector<int32_t>(n, 1), std::vector<int32_t>(n, 1));
    auto d = std::make_unique<TAutoDivision>();
    InitAutoDivision(*d);
    d->DeltaTakt.PlusTakt = 0;
    d->DeltaTakt.MinusTakt = 5;
    FillTypeOpRecs(*d, *doc);
    d->DivTime[0] = float(cycle);
    d->ProcTakt = float(cycle);
    // The takt is the cycle time; the workers are asked as the division takes them, starting from one a
    // task, so that no worker count bounds the places it finds.
    for (LTIO &rec : d->TypeOpRecs)
        rec.NumWrk = 0;
    d->TypeOpRecs[0].NumWrk = int32_t(n);
    if (byProcessTakt)
        AskWorkersForTheProcessTakt(*d, *doc);
    else
        AskWorkersAsTaken(*d, *doc, false);
    const bool done = RunAutoDivision(*d, *doc, byProcessTakt);

    float sum = 0;
    std::map<int32_t, float> load;
    for (int32_t i = 1; i <= doc->NumberOpers; ++i) {
        sum += inst.times[std::size_t(i - 1)];
        load[doc->o[i].OpNPart] += inst.times[std::size_t(i - 1)];
    }
    float largest = 0;
    for (const auto &[place, time] : load)
        largest = std::max(largest, time);
    std::ostringstream arcs;
    for (const auto &[a, b] : inst.arcs)
        if (doc->o[a].OpNPart > doc->o[b].OpNPart)
            arcs << ' ' << a << '-' << b;
    const std::string backwards = arcs.str();
    std::printf("%-8s %-12s %5d %6zu %6d %7.0f  %s%s\n", inst.name.c_str(),
                byProcessTakt ? "process takt" : "work kind", cycle, load.size(),
                int32_t(std::ceil(sum / float(cycle))), largest,
                backwards.empty() ? "-" : backwards.c_str() + 1, done ? "" : "  (refused)");
}
} // namespace

namespace
{
int PrintDivisionYardstick()
{
    TechSet2.fill(false);
    const auto instances = ReadInstances(KRV_BENCH_DATA_DIR "/salbp1.txt");
    if (instances.empty()) {
        std::fprintf(stderr, "no instances in %s\n", KRV_BENCH_DATA_DIR "/salbp1.txt");
        return 1;
    }
    std::printf("\nSALBP-1 yardstick (one kind and type, takt = cycle time, +0 %% / -5 %%)\n");
    std::printf("%-8s %-12s %5s %6s %6s %7s  %s\n", "instance", "division", "cycle", "places", "bound",
                "largest", "arcs put backwards");
    for (const bool byProcessTakt : {false, true})
        for (const Instance &inst : instances)
            for (const int32_t cycle : inst.cycles)
                PrintYardstick(inst, cycle, byProcessTakt);
    return 0;
}

// The boxes of a refused division go to the error stream; the yardstick follows a full run.
const bool Registered = [] {
    static PrintedBoxes boxes;
    SetDialogService(&boxes);
    BenchAfterRun = PrintDivisionYardstick;
    return true;
}();
} // namespace
