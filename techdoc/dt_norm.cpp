#include "dt_norm.h"

#include "dn_globl.h"
#include "dt_ops.h"
#include "dt_time.h"

#include "d_Common.h"

#include <cassert>
#include <charconv>
#include <cmath>

namespace
{
const Ops &Cur()
{
    assert(CurOps);
    return *CurOps;
}

// x rounded to d decimals by the rule every window and output shows a figure with (FloatToFixed).
double RoundAsShown(double x, int32_t d)
{
    return FloatToFixed(x, 0, d).toDouble();
}

int32_t WorkerCount(const Op &line)
{
    return ClampI(line.OpNumWrk, 1, 10);
}
} // namespace

float CalcNormTime(float percent, float time)
{
    return float((1.0 + double(percent) / 100.0) * double(time) * double(TimeFactor));
}

float GetOpNormTime(const Op &line)
{
    return CalcNormTime(line.OpNUT, line.OpUchTime);
}

float GetOpNormTime0(const Op &line)
{
    return CalcNormTime(line.OpNUT, line.OpTime0);
}

float CalcTimePrice(float percent, float placeTime, float fullTime, float rate)
{
    // The price is the time as shown times the rate as shown, rounded as a figure is shown: worked on the
    // Singles, 150 s at 0.05109 (a Single a hair under it) came to 7.663 where the user counts 7.6635, 7.664.
    double x = SingleDecimal(CalcNormTime(percent, fullTime)) * SingleDecimal(rate);
    // The price follows the work place's share of the whole operation.
    if (fullTime != 0.0f)
        x *= SingleDecimal(placeTime) / SingleDecimal(fullTime);
    const int32_t decimals = ClampI(WorkInfo.APt3, 0, MaxPriceDecimals);
    double result = RoundAsShown(x, decimals);
    if (WorkInfo.roundup) {
        const double e = x * std::pow(10.0, decimals);
        const double whole = std::trunc(e);
        // A fraction of a hundredth of the last digit or less is noise, not money.
        if (e - whole > 0.01)
            result = (whole + 1.0) / std::pow(10.0, decimals);
    }
    return float(result);
}

float GetOpPrice(const Op &line)
{
    if (line.OpType != 1)
        return 0;
    return CalcTimePrice(line.OpNUT, line.OpUchTime, line.OpTime0, line.OpPrice);
}

float GetOpTariff(const Op &line)
{
    // A kind or grade read from a damaged file may lie outside the table; the nearest row or column stands.
    const int32_t k = ClampI(line.OPTWNum, 1, MaxWorkKinds);
    const float r = PriceTable.p[k][1];
    const int32_t g = ClampI(ClampI(line.OPKvali, 1, MaxI(MaxGrade, 1)), 1, MaxGrades);
    if (g < 2)
        return r;
    // The rate and the factor as the table shows them: 0.03 x 1.703 is 0.05109, not the product of the two
    // Singles a hair off each.
    return float(SingleDecimal(r) * SingleDecimal(PriceTable.p[k][g]));
}

void SetOpGrade(Op &line, int32_t g)
{
    line.OPKvali = uint8_t(ClampI(g, 1, MaxI(MaxGrade, 1)));
    line.OpPrice = GetOpTariff(line);
}

QString FormatPrice(double x)
{
    return TrimStr(FormatFloatWD(WorkInfo.F3, false, x));
}

QString FormatPriceTotal(double x)
{
    return TrimStr(FormatFloatWD(WorkInfo.F4, false, x));
}

TDecimalSum::TDecimalSum(int32_t decimals) : scale_(std::pow(10.0, ClampI(decimals, 0, MaxPriceDecimals))) {}

void TDecimalSum::Add(double x, int32_t times)
{
    units_ += RoundHalfEven(x * scale_) * times;
}

double TDecimalSum::Value() const
{
    // A power of ten up to 10^22 is exact in a double, so the quotient is the decimal's nearest double.
    return double(units_) / scale_;
}

TDecimalSum PriceSum()
{
    return TDecimalSum(WorkInfo.APt3);
}

TDecimalSum TimeSum()
{
    return TDecimalSum(TimeSumDecimals);
}

TTechTotals TechTotals(const Ops &doc)
{
    TDecimalSum price = PriceSum(), time = TimeSum();
    for (int32_t i = 1; i <= LineCount(doc); ++i) {
        const Op &line = doc.o[i];
        if (line.OpType != 1)
            continue;
        price.Add(GetOpPrice(line));
        time.Add(GetOpNormTime(line));
    }
    return {price.Value(), time.Value()};
}

float CalcTechTakt()
{
    const Ops &doc = Cur();
    if (doc.NormaNumWorkers < 1)
        return 0;
    float sum = 0;
    for (int32_t i = 1; i <= LineCount(doc); ++i) {
        const Op &line = doc.o[i];
        if (line.OpType == 1)
            sum += GetOpNormTime(line);
    }
    return float(double(sum) / double(doc.NormaNumWorkers));
}

namespace
{
// Calls visit(place, count) for every place 0..MaxPlace a line is worked at, count being how often the line
// counts there; returns the number of places visited.
template <typename Visit> int32_t ForEachPlaceOfLine(const Ops &doc, const Op &line, Visit visit)
{
    if (line.OpType != 1)
        return 0;
    int32_t visited = 0;
    const int32_t own = line.OpNPart;
    const int32_t last = doc.divided ? 0 : ClampI(PlacesPerOp, 0, MaxExtraPlaces);
    bool ownAgain = false;
    for (int32_t k = 1; k <= last; ++k) {
        const int32_t p = line.OPUCh.nom[std::size_t(k)];
        bool before = false;
        for (int32_t j = 1; j < k; ++j)
            before = before || line.OPUCh.nom[std::size_t(j)] == p;
        // An empty further slot holds 0, which names no place.
        if (p == 0 || p > MaxPlace || before)
            continue;
        if (p == own) {
            ownAgain = true;
            continue;
        }
        visit(p, 1);
        ++visited;
    }
    if (own <= MaxPlace) {
        visit(own, ownAgain ? 2 : 1);
        ++visited;
    }
    return visited;
}

int32_t PlacesOfLine(const Ops &doc, const Op &line)
{
    return ForEachPlaceOfLine(doc, line, [](int32_t, int32_t) {});
}

float WorkerShare(const Op &line)
{
    return float(double(GetOpNormTime(line)) / double(WorkerCount(line)));
}

// The running totals of the places while the lines are added.
struct TPlaceSums {
    TDecimalSum Time = TimeSum(), Price = PriceSum();
};

void AddLine(const Ops &doc, const Op &line, int32_t only, std::vector<TPlaceFigures> &figures,
             std::vector<TPlaceSums> &sums)
{
    const float share = WorkerShare(line);
    const float price = GetOpPrice(line);
    const int32_t workers =
        doc.divided ? WorkerCount(line) : MaxI(1, WorkerCount(line) / MaxI(1, PlacesOfLine(doc, line)));
    ForEachPlaceOfLine(doc, line, [&](int32_t p, int32_t count) {
        if (only >= 0 && p != only)
            return;
        const std::size_t slot = std::size_t(only >= 0 ? 0 : p);
        TPlaceFigures &f = figures[slot];
        const float time = share * float(count);
        f.Any = true;
        f.Workers = MaxI(f.Workers, workers);
        sums[slot].Time.Add(share, count);
        sums[slot].Price.Add(price);
        f.Time = sums[slot].Time.Value();
        f.Price = sums[slot].Price.Value();
        f.TimeGrade += double(time) * double(line.OPKvali);
    });
}
} // namespace

std::vector<TOpAtPlace> OpPlaces(const Ops &doc, const Op &line)
{
    std::vector<TOpAtPlace> places;
    const float share = WorkerShare(line);
    ForEachPlaceOfLine(doc, line, [&](int32_t p, int32_t count) {
        places.push_back({p, share * float(count)});
    });
    return places;
}

TPlaceFigures PlaceFigures(const Ops &doc, int32_t place)
{
    std::vector<TPlaceFigures> one(1);
    if (place < 0 || place > MaxPlace)
        return one[0];
    std::vector<TPlaceSums> sums(1);
    for (int32_t i = 1; i <= LineCount(doc); ++i)
        AddLine(doc, doc.o[i], place, one, sums);
    return one[0];
}

std::vector<TPlaceFigures> AllPlaceFigures(const Ops &doc)
{
    std::vector<TPlaceFigures> figures(std::size_t(MaxPlace) + 1);
    std::vector<TPlaceSums> sums(figures.size());
    for (int32_t i = 1; i <= LineCount(doc); ++i)
        AddLine(doc, doc.o[i], -1, figures, sums);
    return figures;
}

int32_t WorkersOfPlaces(const Ops &doc, const std::vector<int32_t> &lines)
{
    const std::vector<TPlaceFigures> figures = AllPlaceFigures(doc);
    std::vector<bool> counted(figures.size(), false);
    int32_t workers = 0;
    for (const int32_t i : lines) {
        if (i < 1 || i > LineCount(doc))
            continue;
        ForEachPlaceOfLine(doc, doc.o[i], [&](int32_t p, int32_t) {
            if (p >= 1 && !counted[std::size_t(p)]) {
                counted[std::size_t(p)] = true;
                workers += figures[std::size_t(p)].Workers;
            }
        });
    }
    return workers;
}

int32_t WorkersOfPlaces(const Ops &doc)
{
    int32_t workers = 0;
    const std::vector<TPlaceFigures> figures = AllPlaceFigures(doc);
    for (std::size_t p = 1; p < figures.size(); ++p)
        workers += figures[p].Workers;
    return workers;
}

float CalcPlaceTime(int32_t place)
{
    return float(PlaceFigures(Cur(), place).Time);
}

float CalcShiftOutput(float time)
{
    if (ZeroF(time))
        return 0;
    return float(double(ShiftHours) * 3600.0 / double(time));
}

void BuildNodeTimeTable(NodeTimeTable &table)
{
    table = NodeTimeTable();
    const Ops &doc = Cur();
    // The stored order repeats a node's header wherever its lines resume, and lines are moved about in the
    // editor: a node's time is that of its own lines wherever they stand, its header counted once.
    std::array<int32_t, MaxNodeNumbers + 1> entryOfNode{};
    for (int32_t i = 1; i <= LineCount(doc); ++i) {
        const Op &line = doc.o[i];
        if (line.OpType != 2)
            continue;
        if (line.OPNode != 0 && entryOfNode[line.OPNode] != 0)
            continue;
        if (table.count >= MaxNodeTimes)
            break;
        ++table.count;
        table.e[table.count].key = line.OpNum;
        table.e[table.count].time = GetOpNormTime(line);
        if (line.OPNode != 0)
            entryOfNode[line.OPNode] = table.count;
    }
    for (int32_t i = 1; i <= LineCount(doc); ++i) {
        const Op &line = doc.o[i];
        if (line.OpType == 2 || line.OPNode == 0 || entryOfNode[line.OPNode] == 0)
            continue;
        table.e[entryOfNode[line.OPNode]].time += GetOpNormTime(line);
    }
}

float GetNodeTime(int32_t key, const NodeTimeTable &table)
{
    float time = 0;
    for (int32_t i = 1; i <= MinI(table.count, MaxNodeTimes); ++i)
        if (table.e[i].key == key)
            time = table.e[i].time;
    return time;
}

void RecalcPlaceTimes(Op &line)
{
    line.OpCurUch = line.OpNPart;
    line.OpUchTime = line.OpTime0;
    const float t = line.OpNumWrk > 0 ? float(double(GetOpNormTime(line)) / double(line.OpNumWrk)) : 0.0f;
    const int32_t last = ClampI(line.OPUCh.num, 0, MaxExtraPlaces);
    for (int32_t i = 0; i <= last; ++i)
        if (line.OPUCh.nom[i] != 0)
            line.OPUCh.tim[i] = t;
}

int32_t ThreadTypeIndex(const QString &tex)
{
    for (int32_t i = 1; i <= MinI(ThreadTypeCount, MaxThreadTypes); ++i)
        if (ThreadTypes[i].ThreadType.Tex == tex)
            return i;
    return 0;
}

std::vector<int32_t> ThreadTypesWithLength()
{
    std::vector<int32_t> listed;
    for (int32_t i = 1; i <= MinI(ThreadTypeCount, MaxThreadTypes); ++i)
        if (NonZeroF(ThreadTypes[i].ThreadLen))
            listed.push_back(i);
    return listed;
}

bool ThreadTypesHaveRoom()
{
    return ThreadTypeCount < MaxThreadTypes;
}

bool BuildThreadTypes()
{
    ThreadTypeCount = 0;
    ThreadTypes.fill(ThrType());
    bool allListed = true;
    const Ops &doc = Cur();
    const int32_t machines = ClampI(doc.NumberUsedMach, 0, MaxUsedMach);
    for (int32_t m = 1; m <= machines; ++m) {
        const MashData &mach = doc.UsedMachines[m];
        for (int32_t j = 1; j <= 3; ++j) {
            const float f = mach.koef[j - 1];
            const YarnR &thread = mach.TypeThread[j];
            int32_t current = ThreadTypeIndex(thread.Tex);
            if (current == 0) {
                // A thread beyond the ten has no entry of its own; booking it to another would be wrong.
                if (!ThreadTypesHaveRoom()) {
                    allListed = false;
                    continue;
                }
                current = ++ThreadTypeCount;
                ThreadTypes[current].ThreadType = thread;
            }
            ThrType &entry = ThreadTypes[current];
            entry.ThreadLen += (mach.oxx.LenSeam + mach.oxx.LenChains) * f;
            for (int32_t w = 1; w <= MaxPlace; ++w)
                entry.LenPartx[w] += mach.oxx.SeamPart[w] * f;
        }
    }
    return allListed;
}

bool FindPlaceWorker(int32_t place, PeopData &worker)
{
    const Ops &doc = Cur();
    for (int32_t i = 1; i <= LineCount(doc); ++i) {
        const Op &line = doc.o[i];
        if (line.OpNPart == place && !IsBlank(line.oppeop[0].Tabnum)) {
            worker = line.oppeop[0];
            return true;
        }
    }
    ClearPeopData(worker);
    return false;
}

QString FormatOpNormTime(const Op &line)
{
    return FormatTimeMain(GetOpNormTime(line));
}
