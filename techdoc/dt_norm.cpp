#include "dt_norm.h"

#include "dn_globl.h"
#include "dt_ops.h"
#include "dt_time.h"

#include "d_Common.h"
#include "d_decimal.h"

#include <algorithm>
#include <cassert>
#include <climits>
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

double NormSeconds(float percent, double time)
{
    // No percentage and no factor, as most lines are: the time itself (the divisions ask this for every line
    // again and again).
    if (percent == 0.0f && TimeFactor == 1.0f)
        return time;
    return (1.0 + SingleDecimal(percent) / 100.0) * time * SingleDecimal(TimeFactor);
}

double OpNormSeconds(const Op &line)
{
    return NormSeconds(line.OpNUT, SingleDecimal(line.OpUchTime));
}

float CalcNormTime(float percent, float time)
{
    if (percent == 0.0f && TimeFactor == 1.0f)
        return time;
    return float(NormSeconds(percent, SingleDecimal(time)));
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
    return float(TimePrice(percent, placeTime, fullTime, rate));
}

namespace
{
using Wide = __int128;

// 10^n for n 0..38, the powers of ten the wide integers hold.
Wide WideTen(int32_t n)
{
    assert(n >= 0 && n <= 38);
    Wide p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// a x b into a; false where the product would leave the wide integers.
bool MultiplyWide(Wide &a, Wide b)
{
    return !__builtin_mul_overflow(a, b, &a);
}

// The price, in units of the price decimals, of a time of `time` seconds at the norm percentage, the time
// factor and the rate, all as the decimals they stand for, multiplied out in whole numbers and rounded once:
// false only where the digits would leave the wide integers, which the decimals a file keeps never do.
bool ExactPriceUnits(float percent, float time, float rate, int32_t decimals, int64_t &units)
{
    const TSingleDigits t = SingleDigits(time), u = SingleDigits(percent), f = SingleDigits(TimeFactor),
                        r = SingleDigits(rate);
    // 1 + u / 100 as a x 10^k. A percentage below 10^-36 (a file may hold one) is more digits than they hold.
    const int32_t k = std::min(0, u.Exponent - 2);
    if (k < -38)
        return false;
    Wide a = u.Digits;
    if (!MultiplyWide(a, WideTen(u.Exponent - 2 - k)))
        return false;
    a += WideTen(-k);
    Wide n = t.Digits;
    if (!MultiplyWide(n, a) || !MultiplyWide(n, f.Digits) || !MultiplyWide(n, r.Digits))
        return false;
    // The units are n x 10^shift.
    const int32_t shift = t.Exponent + k + f.Exponent + r.Exponent + decimals;
    if (shift >= 0) {
        if (shift > 38 || !MultiplyWide(n, WideTen(shift)) || n > Wide(INT64_MAX) || n < -Wide(INT64_MAX))
            return false;
        units = int64_t(n);
        return true;
    }
    if (shift < -36)
        return false;
    const Wide q = WideTen(-shift);
    Wide whole = n / q;
    const Wide rest = n % q; // of n's sign
    const Wide away = rest < 0 ? -rest : rest;
    // Rounding up takes a price to the next unit when its fraction passes a hundredth of the unit; a smaller
    // fraction, and every price otherwise, rounds as a figure is shown, a half away from zero.
    if (WorkInfo.roundup && n > 0 && 100 * rest > q)
        whole += 1;
    else if (2 * away >= q)
        whole += n < 0 ? -1 : 1;
    if (whole > Wide(INT64_MAX) || whole < -Wide(INT64_MAX))
        return false;
    units = int64_t(whole);
    return true;
}
} // namespace

double TimePrice(float percent, float placeTime, float fullTime, float rate)
{
    // The price follows the work place's share of the whole operation: the norm time of the whole times the
    // share is the norm time of the place's time, (1 + percent / 100) x placeTime x TimeFactor, priced at the
    // rate from the decimals the figures stand for and rounded once. A whole of no time costs nothing.
    if (fullTime == 0.0f)
        return 0;
    const int32_t decimals = ClampI(WorkInfo.APt3, 0, MaxPriceDecimals);
    const double scale = std::pow(10.0, decimals);
    int64_t units = 0;
    if (ExactPriceUnits(percent, placeTime, rate, decimals, units))
        return double(units) / scale;
    // Figures past the wide integers: the decimals' product in a double.
    const double x = NormSeconds(percent, SingleDecimal(placeTime)) * SingleDecimal(rate);
    double result = RoundAsShown(x, decimals);
    if (WorkInfo.roundup) {
        const double e = x * scale;
        const double whole = std::trunc(e);
        if (e - whole > 0.01)
            result = (whole + 1.0) / scale;
    }
    return result;
}

float GetOpPrice(const Op &line)
{
    return float(OpPriceOf(line));
}

double OpPriceOf(const Op &line)
{
    if (line.OpType != 1)
        return 0;
    return TimePrice(line.OpNUT, line.OpUchTime, line.OpTime0, line.OpPrice);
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

float KeptThousandth(double x)
{
    return float(RoundAsShown(x, 3));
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

namespace
{
// Powers of ten up to the most price decimals, each exact in a double: a sum is begun for every operation.
constexpr std::array<double, MaxPriceDecimals + 1> PriceScales{1e0, 1e1, 1e2, 1e3, 1e4, 1e5,
                                                               1e6, 1e7, 1e8, 1e9, 1e10};
} // namespace

TDecimalSum::TDecimalSum(int32_t decimals)
    : scale_(PriceScales[std::size_t(std::clamp(decimals, 0, MaxPriceDecimals))])
{
}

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

namespace
{
// A part of an operation as the document holds it: seconds before the norm percentage and the factor.
struct TRawPart {
    int32_t line = 0;
    int32_t place = 0;
    float time = 0;
};

// The operation document line i stands for: in the joined form the line itself with its further places;
// in the divided form the lines of its division group (its main line speaking for it: rate, percentage,
// grade and workers), or the line alone. `main` is that line; `whole` the operation's time, before the norm
// percentage; `further` its further places with their times, in slot order (in the divided form, the lines
// of the group after the main line, in document order).
struct TOperation {
    int32_t main = 0;
    float whole = 0;
    std::vector<TRawPart> further;
};

// The first line of division group g, 0 when it has none.
int32_t MainLineOf(const Ops &doc, int32_t g)
{
    for (int32_t i = 1; i <= LineCount(doc); ++i)
        if (doc.o[i].OpLevel == 1 && doc.o[i].OpIDx == g && doc.o[i].OpType == 1)
            return i;
    return 0;
}

// The operation document line i stands for, into `op`, whose list of further places keeps its room: the
// model asks this of every line, and a list made anew for each cost an allocation a line.
void OperationOf(const Ops &doc, int32_t i, TOperation &op)
{
    const Op &line = doc.o[i];
    op.main = i;
    op.whole = line.OpUchTime;
    op.further.clear();
    if (!doc.divided) {
        // A place list whose further times pass the line's time (a file's, or one an older program left) has
        // each further place take what those before it leave, so that no part lies beyond the whole.
        double left = 0;
        bool any = false;
        for (int32_t k = 1; k <= ClampI(line.OPUCh.num, 0, MaxExtraPlaces); ++k)
            if (const int32_t p = line.OPUCh.nom[std::size_t(k)]; p != 0) {
                if (!any)
                    left = SingleDecimal(line.OpUchTime);
                any = true;
                const float t = TimeWithin(line.OPUCh.tim[std::size_t(k)], left);
                left -= SingleDecimal(t);
                op.further.push_back({i, PlaceOrNoPlace(p), t});
            }
        return;
    }
    const int32_t head = line.OpIDx > 0 && line.OpLevel != 0 ? MainLineOf(doc, line.OpIDx) : 0;
    if (head == 0)
        return;
    op.main = head;
    op.whole = 0;
    // Added in document order, as joining the parts adds them, so that both forms hold the same Single.
    for (int32_t j = 1; j <= LineCount(doc); ++j) {
        const Op &part = doc.o[j];
        if (part.OpType != 1 || part.OpIDx != line.OpIDx || part.OpLevel == 0)
            continue;
        op.whole = AddTimes(op.whole, part.OpUchTime);
        if (part.OpLevel == 2)
            op.further.push_back({j, PlaceOrNoPlace(part.OpNPart), part.OpUchTime});
    }
}

// An operation's work at one of its places before the norm percentage: the seconds worked there by all its
// workers there, their number, and what one of them spends.
struct TRawWork {
    int32_t place = 0;
    double time = 0;
    int32_t workers = 1;
    double oneWorker = 0;
    int32_t workerSlots = 0; // further places of the operation's workers that name this place
};

// Where an operation is worked, into `at` (its room kept, as OperationOf keeps it). Its workers share its
// time. A further place names where one of them stands (the first OpNumWrk - 1 further places are its
// workers' places; one beyond them still needs a worker), and every worker not given a place of his own
// stands at the operation's own place, which keeps what the further places leave of the whole time. So a
// second worker at no place, or at the own place, doubles the own place, and the time of an operation is
// never lost nor counted twice, in either form of a technology. One worker's share is WorkerShare of the
// whole: where several of its workers stand at one place, each of them spends that share, the own place's
// rest (what the shares leave of the whole) aside.
void PlacesOfWork(int32_t own, float whole, int32_t workers, const std::vector<TRawPart> &further,
                  std::vector<TRawWork> &at)
{
    at.clear();
    at.push_back({own, 0, 1, 0, 0});
    double elsewhere = 0; // as the decimals the times stand for
    for (std::size_t k = 1; k <= further.size(); ++k) {
        const TRawPart &part = further[k - 1];
        if (part.place == own)
            continue;
        std::size_t e = 1;
        while (e < at.size() && at[e].place != part.place)
            ++e;
        if (e == at.size())
            at.push_back({part.place, 0, 1, 0, 0});
        at[e].time += SingleDecimal(part.time);
        elsewhere += SingleDecimal(part.time);
        if (int32_t(k) < workers)
            ++at[e].workerSlots;
    }
    int32_t taken = 0;
    for (std::size_t e = 1; e < at.size(); ++e) {
        at[e].workers = MaxI(1, at[e].workerSlots);
        at[e].oneWorker = at[e].time / at[e].workers;
        taken += at[e].workerSlots;
    }
    at[0].time = SingleDecimal(TimeLeft(whole, elsewhere));
    at[0].workers = MaxI(1, workers - taken);
    at[0].oneWorker = at[0].time;
    if (at[0].workers > 1) {
        // Shared alike, as the older window shares a line, each further worker holds one share, and so does
        // each at the own place, the rest aside. Parts of other sizes, as a division leaves them at their
        // places, have the own place's workers share what it holds.
        const double share = SingleDecimal(WorkerShare(whole, workers));
        const double rest = SingleDecimal(whole) - workers * share;
        if (std::abs(elsewhere - taken * share) < 0.0005)
            at[0].oneWorker = (at[0].time - rest) / at[0].workers;
        else
            at[0].oneWorker = at[0].time / at[0].workers;
    }
}

// The places of the operation line i stands for, into `at`; none for a node header.
void OperationPlaces(const Ops &doc, int32_t i, TOperation &op, std::vector<TRawWork> &at)
{
    if (doc.o[i].OpType != 1) {
        op.main = i;
        op.whole = 0;
        op.further.clear();
        at.clear();
        return;
    }
    OperationOf(doc, i, op);
    const Op &first = doc.o[op.main];
    PlacesOfWork(PlaceOrNoPlace(first.OpNPart), op.whole, WorkerCount(first), op.further, at);
}
} // namespace

namespace
{
// The work of operation line i (its main line) appended to the parts and places given.
TOperationWork AppendWork(const Ops &doc, int32_t i, const TOperation &op, const std::vector<TRawWork> &at,
                          std::vector<TOpPart> &parts, std::vector<TWorkAt> &places)
{
    const Op &main = doc.o[i];
    TOperationWork work;
    work.Main = i;
    work.Whole = NormSeconds(main.OpNUT, SingleDecimal(op.whole));
    work.Price = TimePrice(main.OpNUT, op.whole, main.OpTime0, main.OpPrice);
    work.FirstPart = int32_t(parts.size());
    double further = 0;
    TDecimalSum furtherPrice = PriceSum();
    parts.push_back({i, PlaceOrNoPlace(main.OpNPart), 0, 0});
    for (const TRawPart &part : op.further) {
        const double t = NormSeconds(main.OpNUT, SingleDecimal(part.time));
        const double price = TimePrice(main.OpNUT, part.time, main.OpTime0, main.OpPrice);
        parts.push_back({part.line, part.place, t, price});
        further += t;
        furtherPrice.Add(price);
    }
    // The own part keeps what the further ones leave, in time and in price, so that the parts make the whole.
    TOpPart &own = parts[std::size_t(work.FirstPart)];
    own.Time = std::max(0.0, work.Whole - further);
    TDecimalSum ownPrice = PriceSum();
    ownPrice.Add(work.Price);
    ownPrice.Add(furtherPrice.Value(), -1);
    // Further parts priced each on its own may cost more than the whole (four of 18.17 s at a factor of 1.15
    // cost 0.627 each at 0.03 a second, 2.508 of 2.507): the own part then costs nothing and the last of them
    // give back the rest.
    for (std::size_t k = parts.size(); ownPrice.Value() < 0 && --k > std::size_t(work.FirstPart);) {
        TDecimalSum back = PriceSum(), kept = PriceSum();
        back.Add(std::min(parts[k].Price, -ownPrice.Value()));
        kept.Add(parts[k].Price);
        kept.Add(back.Value(), -1);
        parts[k].Price = kept.Value();
        ownPrice.Add(back.Value());
    }
    own.Price = std::max(0.0, ownPrice.Value());
    work.PartCount = int32_t(parts.size()) - work.FirstPart;
    work.FirstPlace = int32_t(places.size());
    for (const TRawWork &w : at)
        places.push_back({w.place, w.workers, NormSeconds(main.OpNUT, w.time), NormSeconds(main.OpNUT, w.oneWorker)});
    work.PlaceCount = int32_t(places.size()) - work.FirstPlace;
    return work;
}

// The price line i shows of its operation's work: the whole in the joined form, its part in the divided one.
double PriceOfLine(const Ops &doc, int32_t i, const TOperationWork &work, std::span<const TOpPart> parts)
{
    if (!doc.divided)
        return work.Price;
    for (const TOpPart &part : parts)
        if (part.Line == i)
            return part.Price;
    return 0;
}
} // namespace

TOneOperation OperationWork(const Ops &doc, int32_t line)
{
    TOneOperation one;
    if (line < 1 || line > LineCount(doc))
        return one;
    TOperation op;
    std::vector<TRawWork> at;
    OperationPlaces(doc, line, op, at);
    if (doc.o[line].OpType != 1)
        return one;
    one.Work = AppendWork(doc, op.main, op, at, one.Parts, one.Places);
    return one;
}

double LinePrice(const Ops &doc, int32_t line)
{
    const TOneOperation one = OperationWork(doc, line);
    return one.Parts.empty() ? 0.0 : PriceOfLine(doc, line, one.Work, one.Parts);
}

TPlaceModel::TPlaceModel(const Ops &doc)
{
    const int32_t lines = ::LineCount(doc);
    operationOfLine_.assign(std::size_t(lines) + 1, -1);
    lineTime_.assign(std::size_t(lines) + 1, 0.0);
    linePrice_.assign(std::size_t(lines) + 1, 0.0);
    places_.assign(std::size_t(MaxPlace) + 1, TPlaceFigures());
    std::vector<TDecimalSum> prices(places_.size(), PriceSum());
    TDecimalSum price = PriceSum();
    TOperation op;
    std::vector<TRawWork> at;
    for (int32_t i = 1; i <= lines; ++i) {
        const Op &line = doc.o[i];
        if (line.OpType != 1) {
            lineTime_[std::size_t(i)] = OpNormSeconds(line);
            continue;
        }
        OperationPlaces(doc, i, op, at);
        if (op.main != i)
            continue; // a divided operation is counted at its main line
        const Op &main = doc.o[i];
        const TOperationWork work = AppendWork(doc, i, op, at, parts_, workAt_);
        for (const TRawWork &w : at) {
            TPlaceFigures &f = places_[std::size_t(w.place)];
            const TWorkAt &added = workAt_[std::size_t(work.FirstPlace) + std::size_t(&w - at.data())];
            f.Any = true;
            f.Workers = MaxI(f.Workers, w.workers);
            f.Time += added.OneWorker;
            f.TimeGrade += added.OneWorker * double(main.OPKvali);
        }
        // The work done at a place is paid whole, whoever of the place's workers does it: the prices of the
        // operation's parts there.
        for (const TOpPart &part : Parts(work))
            prices[std::size_t(part.Place)].Add(part.Price);
        totals_.Time += work.Whole;
        price.Add(work.Price);
        operations_.push_back(work);
    }
    for (std::size_t k = 0; k < operations_.size(); ++k) {
        const TOperationWork &work = operations_[k];
        for (const TOpPart &part : Parts(work)) {
            operationOfLine_[std::size_t(part.Line)] = int32_t(k);
            // In the joined form every part is the operation's line, which shows the whole.
            lineTime_[std::size_t(part.Line)] = doc.divided ? part.Time : work.Whole;
            linePrice_[std::size_t(part.Line)] = doc.divided ? part.Price : work.Price;
        }
    }
    for (std::size_t p = 0; p < places_.size(); ++p)
        places_[p].Price = prices[p].Value();
    totals_.Price = price.Value();
    takt_ = doc.NormaNumWorkers >= 1 ? totals_.Time / doc.NormaNumWorkers : 0.0;
}

std::span<const TOpPart> TPlaceModel::Parts(const TOperationWork &op) const
{
    return {parts_.data() + op.FirstPart, std::size_t(op.PartCount)};
}

std::span<const TWorkAt> TPlaceModel::Places(const TOperationWork &op) const
{
    return {workAt_.data() + op.FirstPlace, std::size_t(op.PlaceCount)};
}

const TOperationWork *TPlaceModel::OperationOfLine(int32_t line) const
{
    if (line < 1 || line >= int32_t(operationOfLine_.size()) || operationOfLine_[std::size_t(line)] < 0)
        return nullptr;
    return &operations_[std::size_t(operationOfLine_[std::size_t(line)])];
}

double TPlaceModel::LineTime(int32_t line) const
{
    return line >= 1 && line < int32_t(lineTime_.size()) ? lineTime_[std::size_t(line)] : 0.0;
}

double TPlaceModel::LinePrice(int32_t line) const
{
    return line >= 1 && line < int32_t(linePrice_.size()) ? linePrice_[std::size_t(line)] : 0.0;
}

const TPlaceFigures &TPlaceModel::Place(int32_t place) const
{
    static const TPlaceFigures none;
    return place >= 0 && place <= MaxPlace ? places_[std::size_t(place)] : none;
}

std::vector<TOpAtPlace> OpPlaces(const Ops &doc, int32_t i)
{
    std::vector<TOpAtPlace> places;
    if (i < 1 || i > LineCount(doc))
        return places;
    TOperation op;
    std::vector<TRawWork> work;
    OperationPlaces(doc, i, op, work);
    const Op &line = doc.o[i];
    const Op &main = doc.o[op.main];
    if (op.main == i && !(doc.divided && line.OpLevel == 1)) {
        for (const TRawWork &at : work)
            places.push_back({at.place, float(NormSeconds(main.OpNUT, at.oneWorker)), at.workers});
        return places;
    }
    // A line of a divided operation is the operation's work at its own place. One worker there spends the
    // line's time; where several of its workers stand, the line takes its part of what one of them spends.
    const int32_t own = PlaceOrNoPlace(line.OpNPart);
    for (const TRawWork &at : work)
        if (at.place == own) {
            const double time = SingleDecimal(line.OpUchTime);
            const double share = at.workers == 1 || at.time <= 0 ? time : at.oneWorker * time / at.time;
            places.push_back({own, float(NormSeconds(main.OpNUT, share)), at.workers});
        }
    return places;
}

std::vector<TOpAtPlace> OpPlaces(const Ops &doc, int32_t i, const TOneOperation &work)
{
    // A line that speaks for its whole operation is worked where the operation is.
    if (i < 1 || i > LineCount(doc) || work.Work.Main != i || (doc.divided && doc.o[i].OpLevel == 1))
        return OpPlaces(doc, i);
    std::vector<TOpAtPlace> places;
    places.reserve(work.Places.size());
    for (const TWorkAt &at : work.Places)
        places.push_back({at.Place, float(at.OneWorker), at.Workers});
    return places;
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
    return TPlaceModel(doc).Place(place);
}

std::vector<TPlaceFigures> AllPlaceFigures(const Ops &doc)
{
    return TPlaceModel(doc).PlaceFigures();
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
    // The workers of the place model without its times and prices: a division and every edit ask this.
    std::vector<int32_t> atPlace(std::size_t(MaxPlace) + 1, 0);
    TPlaceWorkers workers;
    TOperation op;
    std::vector<TRawWork> places;
    for (int32_t i = 1; i <= LineCount(doc); ++i) {
        OperationPlaces(doc, i, op, places);
        if (op.main != i)
            continue;
        for (const TRawWork &at : places)
            if (at.place == 0)
                workers.Unplaced = true;
            else
                atPlace[std::size_t(at.place)] = MaxI(atPlace[std::size_t(at.place)], at.workers);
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
    // The model's totals without its places: the takt is asked far more often than the places.
    TTechTotals totals;
    TDecimalSum price = PriceSum();
    TOperation op;
    for (int32_t i = 1; i <= LineCount(doc); ++i) {
        if (doc.o[i].OpType != 1)
            continue;
        OperationOf(doc, i, op);
        if (op.main != i)
            continue;
        const Op &line = doc.o[i];
        price.Add(TimePrice(line.OpNUT, op.whole, line.OpTime0, line.OpPrice));
        totals.Time += NormSeconds(line.OpNUT, SingleDecimal(op.whole));
    }
    totals.Price = price.Value();
    return totals;
}

double TechTakt(const Ops &doc)
{
    return doc.NormaNumWorkers >= 1 ? TechTotals(doc).Time / doc.NormaNumWorkers : 0.0;
}

float CalcTechTakt()
{
    return float(TechTakt(Cur()));
}

float CalcPlaceTime(int32_t place)
{
    return float(PlaceFigures(Cur(), place).Time);
}

float CalcShiftOutput(float time)
{
    return float(ShiftOutputOf(SingleDecimal(time)));
}

double ShiftOutputOf(double time)
{
    return ShiftOutput(SingleDecimal(ShiftHours) * 3600.0, time);
}

double ShiftOutput(double shiftSeconds, double time)
{
    if (std::abs(time) < 0.001)
        return 0;
    return shiftSeconds / time;
}

void BuildNodeTimeTable(NodeTimeTable &table)
{
    table = NodeTimeTable();
    const Ops &doc = Cur();
    // Files of older programs repeat a node's header wherever its lines resume, and lines are moved about in
    // the editor: a node's time is that of its own lines wherever they stand, its header counted once.
    std::array<int32_t, MaxNodeNumbers + 1> entryOfNode{};
    // A node's time is the sum of its lines' seconds.
    std::vector<double> sums(1);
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
        sums.push_back(OpNormSeconds(line));
        if (line.OPNode != 0)
            entryOfNode[line.OPNode] = table.count;
    }
    for (int32_t i = 1; i <= LineCount(doc); ++i) {
        const Op &line = doc.o[i];
        if (line.OpType == 2 || line.OPNode == 0 || entryOfNode[line.OPNode] == 0)
            continue;
        sums[std::size_t(entryOfNode[line.OPNode])] += OpNormSeconds(line);
    }
    for (int32_t k = 1; k <= table.count; ++k)
        table.e[std::size_t(k)].time = float(sums[std::size_t(k)]);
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
    // A further place is a worker's: places beyond the workers go with the workers that stood there.
    for (int32_t k = workers; k <= MaxExtraPlaces; ++k) {
        line.OPUCh.nom[std::size_t(k)] = 0;
        line.OPUCh.tim[std::size_t(k)] = 0;
    }
    const float perWorker = WorkerShare(line.OpUchTime, workers);
    for (int32_t k = 1; k < workers && k <= MaxExtraPlaces; ++k)
        line.OPUCh.tim[std::size_t(k)] = perWorker;
    line.OPUCh.tim[0] = OwnPlaceLeft(line);
}

std::vector<float> KeptPartTimes(float whole, float seconds, int32_t workers, const std::vector<float> &parts)
{
    const double before = SingleDecimal(whole), after = SingleDecimal(seconds);
    const float share = WorkerShare(whole, workers);
    std::vector<float> kept;
    kept.reserve(parts.size());
    double left = after;
    for (const float part : parts) {
        float t = 0;
        // Worked out afresh rather than scaled, a worker's share stays one to the hundredth.
        if (workers > 1 && part == share)
            t = WorkerShare(seconds, workers);
        else if (before > 0)
            t = KeptPlaceTime(SingleDecimal(part) * after / before);
        t = TimeWithin(t, left);
        left -= SingleDecimal(t);
        kept.push_back(t);
    }
    return kept;
}

void ShareTypedTime(Op &line, float seconds)
{
    std::vector<std::size_t> entries;
    std::vector<float> parts;
    for (int32_t k = 1; k <= ClampI(line.OPUCh.num, 0, MaxExtraPlaces); ++k)
        if (line.OPUCh.nom[std::size_t(k)] != 0) {
            entries.push_back(std::size_t(k));
            parts.push_back(line.OPUCh.tim[std::size_t(k)]);
        }
    const std::vector<float> kept = KeptPartTimes(line.OpUchTime, seconds, WorkerCount(line), parts);
    for (std::size_t n = 0; n < entries.size(); ++n)
        line.OPUCh.tim[entries[n]] = kept[n];
    line.OpUchTime = seconds;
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
    // The operation's time before, added in document order as joining it adds its parts; the parts stand
    // for the further places in that order.
    float whole = 0;
    std::vector<int32_t> lines;
    std::vector<float> parts;
    for (int32_t j = 1; j <= LineCount(doc); ++j) {
        const Op &look = doc.o[j];
        if (look.OpType != 1 || look.OpIDx != group || look.OpLevel == 0)
            continue;
        whole = AddTimes(whole, look.OpUchTime);
        if (look.OpLevel == 2) {
            lines.push_back(j);
            parts.push_back(look.OpUchTime);
        }
    }
    const std::vector<float> kept = KeptPartTimes(whole, seconds, WorkerCount(doc.o[main]), parts);
    double further = 0;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        Op &part = doc.o.Edit(lines[n]);
        part.OpTime0 = seconds;
        part.OpUchTime = kept[n];
        further += SingleDecimal(kept[n]);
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

double ThreadMetres(float centimetres)
{
    return SingleDecimal(centimetres) / 100.0;
}

double ThreadGrams(float centimetres, float gramsPerKm)
{
    return ThreadMetres(centimetres) * SingleDecimal(gramsPerKm) / 1000.0;
}

double ThreadLength(float length, float factor)
{
    return SingleDecimal(length) * SingleDecimal(factor);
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
    const TTimeFormat table = MainTimeFormat();
    return table.Text(table.Units(OpNormSeconds(line)));
}
