#include "dt_norm.h"

#include "dn_globl.h"
#include "dt_ops.h"
#include "dt_time.h"

#include "d_Common.h"
#include "d_decimal.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

namespace
{
const Ops &Cur()
{
    assert(CurOps);
    return *CurOps;
}

int32_t WorkerCount(const Op &line)
{
    return ClampI(line.OpNumWrk, 1, 10);
}

// A place number beyond the last place names no place: such a line is at place 0, as the divided form puts
// it.
int32_t PlaceOrNoPlace(int32_t place)
{
    return place <= MaxPlace ? place : 0;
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
    // Singles a hair off each. A product of more decimals than a rate keeps in the file (0.0331 x 1.103) is
    // rounded to them, so that a line prices alike before and after Write.
    return KeptRate(SingleDecimal(r) * SingleDecimal(PriceTable.p[k][g]));
}

float KeptRate(double x)
{
    return float(RoundAsShown(x, RateDecimals));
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

TTimeSum::TTimeSum() : unit_(TimeUnitMain)
{
    int32_t width = 0;
    ParseNumFormat(TimeFormatMain, width, decimals_);
    decimals_ = ClampI(decimals_, 0, MaxPriceDecimals);
}

void TTimeSum::Add(float seconds, int32_t times)
{
    const double shown = SecondsToUnitTime(unit_, SingleDecimal(seconds));
    int64_t units = 0;
    if (!ShownUnits(shown, decimals_, units))
        units = RoundHalfEven(shown * std::pow(10.0, decimals_));
    units_ += units * times;
}

double TTimeSum::Value() const
{
    return UnitTimeToSeconds(unit_, double(units_) / std::pow(10.0, decimals_));
}

namespace
{
// The work of an operation at one of its places, before the norm percentage: the seconds worked there and
// the operation's workers standing there.
struct TWorkAt {
    int32_t Place = 0;
    float Time = 0;
    int32_t Workers = 1;
};

// Where an operation is worked. Its workers share its time. A further place names where one of them stands
// (the first OpNumWrk - 1 further places are its workers' places; one beyond them still needs a worker), and
// every worker not given a place of his own stands at the operation's own place, which keeps what the
// further places leave of the whole time. So a second worker at no place, or at the own place, doubles the
// own place, and the time of an operation is never lost nor counted twice, in either form of a technology.
std::vector<TWorkAt> PlacesOfWork(int32_t own, float whole, int32_t workers,
                                  const std::vector<std::pair<int32_t, float>> &further)
{
    std::vector<TWorkAt> at{{own, 0, 1}};
    std::vector<int32_t> workerSlots{0};
    double elsewhere = 0; // as the decimals the times stand for
    for (std::size_t k = 1; k <= further.size(); ++k) {
        const auto [place, time] = further[k - 1];
        if (place == own)
            continue;
        std::size_t e = 1;
        while (e < at.size() && at[e].Place != place)
            ++e;
        if (e == at.size()) {
            at.push_back({place, 0, 1});
            workerSlots.push_back(0);
        }
        at[e].Time = AddTimes(at[e].Time, time);
        elsewhere += SingleDecimal(time);
        if (int32_t(k) < workers)
            ++workerSlots[e];
    }
    int32_t taken = 0;
    for (std::size_t e = 1; e < at.size(); ++e) {
        at[e].Workers = MaxI(1, workerSlots[e]);
        taken += workerSlots[e];
    }
    at[0].Time = TimeLeft(whole, elsewhere);
    at[0].Workers = MaxI(1, workers - taken);
    return at;
}

// The first line of division group g, 0 when it has none.
int32_t MainLineOf(const Ops &doc, int32_t g)
{
    for (int32_t i = 1; i <= LineCount(doc); ++i)
        if (doc.o[i].OpLevel == 1 && doc.o[i].OpIDx == g && doc.o[i].OpType == 1)
            return i;
    return 0;
}

// The operation document line i stands for: in the joined form the line itself with its further places;
// in the divided form the lines of its division group (its main line speaking for it: rate, percentage,
// grade and workers), or the line alone. `main` is that line; `whole` the operation's time, before the norm
// percentage; `further` its further places with their times, in slot order.
struct TOperation {
    int32_t main = 0;
    float whole = 0;
    std::vector<std::pair<int32_t, float>> further;
};
TOperation OperationOf(const Ops &doc, int32_t i)
{
    const Op &line = doc.o[i];
    TOperation op{i, line.OpUchTime, {}};
    if (!doc.divided) {
        for (int32_t k = 1; k <= ClampI(line.OPUCh.num, 0, MaxExtraPlaces); ++k)
            if (const int32_t p = line.OPUCh.nom[std::size_t(k)]; p != 0)
                op.further.emplace_back(PlaceOrNoPlace(p), line.OPUCh.tim[std::size_t(k)]);
        return op;
    }
    const int32_t head = line.OpIDx > 0 && line.OpLevel != 0 ? MainLineOf(doc, line.OpIDx) : 0;
    if (head == 0)
        return op;
    op.main = head;
    op.whole = 0;
    // Added in document order, as joining the parts adds them, so that both forms hold the same Single.
    for (int32_t j = 1; j <= LineCount(doc); ++j) {
        const Op &part = doc.o[j];
        if (part.OpType != 1 || part.OpIDx != line.OpIDx || part.OpLevel == 0)
            continue;
        op.whole = AddTimes(op.whole, part.OpUchTime);
        if (part.OpLevel == 2)
            op.further.emplace_back(PlaceOrNoPlace(part.OpNPart), part.OpUchTime);
    }
    return op;
}

// The places of the operation line i stands for; empty for a node header.
std::vector<TWorkAt> OperationPlaces(const Ops &doc, int32_t i, int32_t &main)
{
    main = i;
    if (doc.o[i].OpType != 1)
        return {};
    const TOperation op = OperationOf(doc, i);
    main = op.main;
    const Op &first = doc.o[main];
    return PlacesOfWork(PlaceOrNoPlace(first.OpNPart), op.whole, WorkerCount(first), op.further);
}

float ShareOf(const Op &main, float time, int32_t workers)
{
    return float(double(CalcNormTime(main.OpNUT, time)) / double(MaxI(1, workers)));
}

// The running totals of the places while the operations are added.
struct TPlaceSums {
    TTimeSum Time;
    TDecimalSum Price = PriceSum();
};

// Adds operation line i (a divided operation once, at its main line) to the places; `only` >= 0 adds it
// to that place alone, held in slot 0.
void AddOperation(const Ops &doc, int32_t i, int32_t only, std::vector<TPlaceFigures> &figures,
                  std::vector<TPlaceSums> &sums)
{
    int32_t main = i;
    const std::vector<TWorkAt> places = OperationPlaces(doc, i, main);
    if (main != i)
        return;
    const Op &op = doc.o[main];
    for (const TWorkAt &at : places) {
        if (only >= 0 && at.Place != only)
            continue;
        const std::size_t slot = std::size_t(only >= 0 ? 0 : at.Place);
        TPlaceFigures &f = figures[slot];
        const float share = ShareOf(op, at.Time, at.Workers);
        f.Any = true;
        f.Workers = MaxI(f.Workers, at.Workers);
        sums[slot].Time.Add(share);
        // The work done there is paid whole, whoever of the place's workers does it.
        sums[slot].Price.Add(CalcTimePrice(op.OpNUT, at.Time, op.OpTime0, op.OpPrice));
        f.Time = sums[slot].Time.Value();
        f.Price = sums[slot].Price.Value();
        f.TimeGrade += double(share) * double(op.OPKvali);
    }
}
} // namespace

std::vector<TOpAtPlace> OpPlaces(const Ops &doc, int32_t i)
{
    std::vector<TOpAtPlace> places;
    if (i < 1 || i > LineCount(doc))
        return places;
    int32_t main = i;
    const std::vector<TWorkAt> work = OperationPlaces(doc, i, main);
    const Op &line = doc.o[i];
    if (main == i && !(doc.divided && line.OpLevel == 1)) {
        for (const TWorkAt &at : work)
            places.push_back({at.Place, ShareOf(line, at.Time, at.Workers), at.Workers});
        return places;
    }
    // A line of a divided operation is the operation's work at its own place, shared by the operation's
    // workers there.
    const int32_t own = PlaceOrNoPlace(line.OpNPart);
    for (const TWorkAt &at : work)
        if (at.Place == own)
            places.push_back({own, ShareOf(doc.o[main], line.OpUchTime, at.Workers), at.Workers});
    return places;
}

std::vector<TOpAtPlace> OperationShares(const Ops &doc, int32_t i)
{
    std::vector<TOpAtPlace> shares;
    if (i < 1 || i > LineCount(doc))
        return shares;
    int32_t main = i;
    const std::vector<TWorkAt> places = OperationPlaces(doc, i, main);
    if (main != i)
        return shares;
    for (const TWorkAt &at : places)
        shares.push_back({at.Place, ShareOf(doc.o[main], at.Time, at.Workers), at.Workers});
    return shares;
}

bool OpWorkedAt(const Ops &doc, int32_t i, int32_t place)
{
    if (i < 1 || i > LineCount(doc) || doc.o[i].OpType != 1)
        return false;
    // The places OperationPlaces gives a line, without its shares: asked for every line of every place.
    const Op &line = doc.o[i];
    if (PlaceOrNoPlace(line.OpNPart) == place)
        return true;
    if (doc.divided)
        return false;
    for (int32_t k = 1; k <= ClampI(line.OPUCh.num, 0, MaxExtraPlaces); ++k)
        if (const int32_t p = line.OPUCh.nom[std::size_t(k)]; p != 0 && PlaceOrNoPlace(p) == place)
            return true;
    return false;
}

TPlaceFigures PlaceFigures(const Ops &doc, int32_t place)
{
    std::vector<TPlaceFigures> one(1);
    if (place < 0 || place > MaxPlace)
        return one[0];
    std::vector<TPlaceSums> sums(1);
    for (int32_t i = 1; i <= LineCount(doc); ++i)
        AddOperation(doc, i, place, one, sums);
    return one[0];
}

std::vector<TPlaceFigures> AllPlaceFigures(const Ops &doc)
{
    std::vector<TPlaceFigures> figures(std::size_t(MaxPlace) + 1);
    std::vector<TPlaceSums> sums(figures.size());
    for (int32_t i = 1; i <= LineCount(doc); ++i)
        AddOperation(doc, i, -1, figures, sums);
    return figures;
}

int32_t WorkersOfPlaces(const Ops &doc, const std::vector<int32_t> &lines)
{
    return WorkersOfPlaces(doc, lines, AllPlaceFigures(doc));
}

int32_t WorkersOfPlaces(const Ops &doc, const std::vector<int32_t> &lines,
                        const std::vector<TPlaceFigures> &figures)
{
    std::vector<bool> counted(figures.size(), false);
    int32_t workers = 0;
    for (const int32_t i : lines)
        for (const TOpAtPlace &at : OpPlaces(doc, i))
            if (at.Place >= 1 && !counted[std::size_t(at.Place)]) {
                counted[std::size_t(at.Place)] = true;
                workers += figures[std::size_t(at.Place)].Workers;
            }
    return workers;
}

TPlaceWorkers PlaceWorkers(const Ops &doc)
{
    // The workers of AllPlaceFigures without its times and prices: a division and every edit ask this.
    std::vector<int32_t> atPlace(std::size_t(MaxPlace) + 1, 0);
    TPlaceWorkers workers;
    for (int32_t i = 1; i <= LineCount(doc); ++i) {
        int32_t main = i;
        const std::vector<TWorkAt> places = OperationPlaces(doc, i, main);
        if (main != i)
            continue;
        for (const TWorkAt &at : places)
            if (at.Place == 0)
                workers.Unplaced = true;
            else
                atPlace[std::size_t(at.Place)] = MaxI(atPlace[std::size_t(at.Place)], at.Workers);
    }
    for (const int32_t n : atPlace)
        workers.Needed += n;
    return workers;
}

int32_t WorkersOfPlaces(const Ops &doc)
{
    return PlaceWorkers(doc).Needed;
}

TTechTotals TechTotals(const Ops &doc)
{
    TDecimalSum price = PriceSum();
    TTimeSum time;
    for (int32_t i = 1; i <= LineCount(doc); ++i) {
        if (doc.o[i].OpType != 1)
            continue;
        const TOperation op = OperationOf(doc, i);
        if (op.main != i)
            continue;
        const Op &line = doc.o[i];
        price.Add(CalcTimePrice(line.OpNUT, op.whole, line.OpTime0, line.OpPrice));
        time.Add(CalcNormTime(line.OpNUT, op.whole));
    }
    return {price.Value(), time.Value()};
}

float CalcTechTakt()
{
    const Ops &doc = Cur();
    if (doc.NormaNumWorkers < 1)
        return 0;
    return float(TechTotals(doc).Time / double(doc.NormaNumWorkers));
}

float CalcPlaceTime(int32_t place)
{
    return float(PlaceFigures(Cur(), place).Time);
}

float CalcShiftOutput(float time)
{
    return ShiftOutput(double(ShiftHours) * 3600.0, time);
}

float ShiftOutput(double shiftSeconds, float time)
{
    if (ZeroF(time))
        return 0;
    return float(shiftSeconds / double(time));
}

void BuildNodeTimeTable(NodeTimeTable &table)
{
    table = NodeTimeTable();
    const Ops &doc = Cur();
    // The stored order repeats a node's header wherever its lines resume, and lines are moved about in the
    // editor: a node's time is that of its own lines wherever they stand, its header counted once.
    std::array<int32_t, MaxNodeNumbers + 1> entryOfNode{};
    // A node's time is a total: the sum of its lines' times as they show them.
    std::vector<TTimeSum> sums(1);
    for (int32_t i = 1; i <= LineCount(doc); ++i) {
        const Op &line = doc.o[i];
        if (line.OpType != 2)
            continue;
        if (line.OPNode != 0 && entryOfNode[line.OPNode] != 0)
            continue;
        if (table.count >= MaxNodeTimes)
            break;
        ++table.count;
        table.e[table.count].key = NodeHeaderNumber(line);
        sums.emplace_back().Add(GetOpNormTime(line));
        if (line.OPNode != 0)
            entryOfNode[line.OPNode] = table.count;
    }
    for (int32_t i = 1; i <= LineCount(doc); ++i) {
        const Op &line = doc.o[i];
        if (line.OpType == 2 || line.OPNode == 0 || entryOfNode[line.OPNode] == 0)
            continue;
        sums[std::size_t(entryOfNode[line.OPNode])].Add(GetOpNormTime(line));
    }
    for (int32_t k = 1; k <= table.count; ++k)
        table.e[std::size_t(k)].time = float(sums[std::size_t(k)].Value());
}

float GetNodeTime(int32_t key, const NodeTimeTable &table)
{
    float time = 0;
    for (int32_t i = 1; i <= MinI(table.count, MaxNodeTimes); ++i)
        if (table.e[i].key == key)
            time = table.e[i].time;
    return time;
}

float WorkerShare(float whole, int32_t workers)
{
    return KeptPlaceTime(SingleDecimal(whole) / double(MaxI(1, workers)));
}

void ShareLineTime(Op &line)
{
    const int32_t workers = WorkerCount(line);
    const float perWorker = WorkerShare(line.OpUchTime, workers);
    for (int32_t k = 1; k < workers && k <= MaxExtraPlaces; ++k)
        line.OPUCh.tim[std::size_t(k)] = perWorker;
    line.OPUCh.tim[0] = OwnPlaceLeft(line);
}

void ShareDividedTime(Ops &doc, int32_t i, float seconds)
{
    if (!doc.divided || i < 1 || i > LineCount(doc))
        return;
    const int32_t group = doc.o[i].OpIDx;
    const int32_t main = doc.o[i].OpLevel != 0 && group > 0 ? MainLineOf(doc, group) : 0;
    if (main == 0)
        return;
    const int32_t workers = WorkerCount(doc.o[main]);
    const float perWorker = WorkerShare(seconds, workers);
    // The parts stand for the further places in document order, as joining the operation numbers them.
    int32_t k = 0;
    double further = 0;
    for (int32_t j = 1; j <= LineCount(doc); ++j) {
        const Op &look = doc.o[j];
        if (look.OpType != 1 || look.OpIDx != group || look.OpLevel != 2)
            continue;
        Op &part = doc.o.Edit(j);
        part.OpTime0 = seconds;
        if (++k < workers)
            part.OpUchTime = perWorker;
        further += SingleDecimal(part.OpUchTime);
    }
    Op &head = doc.o.Edit(main);
    head.OpTime0 = seconds;
    head.OpUchTime = TimeLeft(seconds, further);
}

void RecalcPlaceTimes(Op &line)
{
    line.OpCurUch = line.OpNPart;
    line.OpUchTime = line.OpTime0;
    // A place time is in the line's own seconds, as OpUchTime is; the norm percentage applies on top.
    const float t = line.OpNumWrk > 0 ? WorkerShare(line.OpUchTime, line.OpNumWrk) : 0.0f;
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
