#include "dt_shown.h"

#include "d_Common.h"
#include "d_decimal.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// The units each part of an operation shows: each further part its time rounded, the own part (the first)
// what they leave of the whole as shown. Further parts rounded up may together show more than the whole
// (four of 20.8955 s show 83.60 of 83.58): the own part then shows nothing rather than less than nothing, and
// the last further parts give back the rest.
void PartUnitsOf(double whole, std::span<const TOpPart> parts, const TTimeFormat &table, int64_t *units)
{
    units[0] = table.Units(whole);
    for (std::size_t k = 1; k < parts.size(); ++k) {
        units[k] = table.Units(parts[k].Time);
        units[0] -= units[k];
    }
    for (std::size_t k = parts.size(); units[0] < 0 && k-- > 1;) {
        const int64_t back = std::min(units[k], -units[0]);
        units[k] -= back;
        units[0] += back;
    }
}

int64_t OneWorkerUnitsOf(std::span<const TOpPart> parts, const int64_t *partUnits, std::span<const TWorkAt> places,
                         int32_t place, const TTimeFormat &table)
{
    for (const TWorkAt &at : places) {
        if (at.Place != place)
            continue;
        if (at.Workers > 1)
            return table.Units(at.OneWorker);
        // One worker does every part there: what they show.
        int64_t units = 0;
        for (std::size_t k = 0; k < parts.size(); ++k)
            if (parts[k].Place == place)
                units += partUnits[k];
        return units;
    }
    return 0;
}

// The units of a share up to the running sum of parts, (2 whole running + parts) / (2 parts) with parts > 0.
// The widest times (3.3e10 units of a thousandth) square past 64 bits, where it is worked in 128; the usual
// figures stay in 64, whose division costs a fraction of the wide one and gives the same quotient.
int64_t RunningShare(int64_t whole, int64_t running, int64_t parts)
{
    int64_t numerator = 0, denominator = 0;
    if (__builtin_mul_overflow(whole, running, &numerator) || __builtin_mul_overflow(numerator, 2, &numerator) ||
        __builtin_add_overflow(numerator, parts, &numerator) || __builtin_mul_overflow(parts, 2, &denominator))
        return int64_t((2 * __int128(whole) * running + parts) / (2 * __int128(parts)));
    return numerator / denominator;
}
} // namespace

TShownTimes::TShownTimes(const Ops &doc) : TShownTimes(TPlaceModel(doc)) {}

TShownTimes::TShownTimes(TPlaceModel work)
    : model_(std::move(work)), table_(MainTimeFormat()), totals_(TotalTimeFormat()), product_(table_, totals_)
{
    const TPlaceModel &model = model_;
    const int32_t lines = model.LineCount();
    lineUnits_.assign(std::size_t(lines) + 1, 0);
    // Operation lines take their parts' figures below; the others (node headers) show their own time.
    for (int32_t i = 1; i <= lines; ++i)
        if (!model.OperationOfLine(i))
            lineUnits_[std::size_t(i)] = table_.Units(model.LineTime(i));
    places_.assign(std::size_t(MaxPlace) + 1, {0.0, 0});
    lineOneWorker_.assign(std::size_t(lines) + 1, {0.0, 0});
    partUnits_.assign(model.PartCount(), 0);
    for (const TOperationWork &op : model.Operations()) {
        const std::span<const TOpPart> parts = model.Parts(op);
        PartUnitsOf(op.Whole, parts, table_, partUnits_.data() + op.FirstPart);
        int64_t whole = 0;
        for (std::size_t k = 0; k < parts.size(); ++k)
            whole += PartUnits(op, k);
        product_.Add(op.Whole, whole);
        // Joined, the operation's line shows the whole; divided, each part's line shows the part and the main
        // line what the others leave.
        int64_t &main = lineUnits_[std::size_t(op.Main)];
        main = whole;
        for (std::size_t k = 1; k < parts.size(); ++k)
            if (parts[k].Line != op.Main) {
                lineUnits_[std::size_t(parts[k].Line)] = PartUnits(op, k);
                main -= PartUnits(op, k);
            }
        for (const TWorkAt &at : model.Places(op)) {
            const int64_t oneWorker = OneWorkerUnits(op, at.Place);
            auto &[seconds, units] = places_[std::size_t(at.Place)];
            seconds += at.OneWorker;
            units += oneWorker;
            ShareAmongLines(op, at, oneWorker);
        }
    }
    // The places' prices are a column over the product's: shown in the totals' price decimals, they add up to
    // it as shown.
    int32_t width = 0, decimals = 0;
    ParseNumFormat(WorkInfo.F4, width, decimals);
    const double scale = std::pow(10.0, std::clamp(decimals, 0, 22));
    std::vector<double> prices;
    std::vector<int32_t> worked;
    for (int32_t p = 0; p <= MaxPlace; ++p)
        if (model.Place(p).Any) {
            prices.push_back(model.Place(p).Price);
            worked.push_back(p);
        }
    placePrices_.assign(std::size_t(MaxPlace) + 1, 0.0);
    // Past what whole units of those decimals hold (prices of ten decimals past 9.2e8) no column can be made
    // to add up: each price is shown as it is.
    int64_t units = 0;
    bool fits = ShownUnits(model.Totals().Price, decimals, units);
    for (std::size_t k = 0; k < prices.size() && fits; ++k)
        fits = ShownUnits(prices[k], decimals, units);
    if (!fits) {
        for (std::size_t k = 0; k < worked.size(); ++k)
            placePrices_[std::size_t(worked[k])] = prices[k];
        productPrice_ = model.Totals().Price;
        return;
    }
    const TShownColumn column = ShownColumn(prices, decimals, model.Totals().Price);
    for (std::size_t k = 0; k < worked.size(); ++k)
        placePrices_[std::size_t(worked[k])] = double(column.Units[k]) / scale;
    productPrice_ = double(column.Total) / scale;
}

double TShownTimes::PlacePrice(int32_t place) const
{
    return place >= 0 && place <= MaxPlace ? placePrices_[std::size_t(place)] : 0.0;
}

void TShownTimes::ShareAmongLines(const TOperationWork &op, const TWorkAt &at, int64_t oneWorker)
{
    // Most operations have one line at a place; several (a place the division doubled, given a line for each
    // of its workers) share the figure by their parts, each share rounded from the running sum, so that
    // together they make it.
    const std::span<const TOpPart> parts = model_.Parts(op);
    double partSeconds = 0;
    int64_t partUnits = 0;
    for (std::size_t k = 0; k < parts.size(); ++k)
        if (parts[k].Place == at.Place) {
            partSeconds += parts[k].Time;
            partUnits += PartUnits(op, k);
        }
    int64_t runningUnits = 0, given = 0;
    bool first = true;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (parts[k].Place != at.Place)
            continue;
        auto &[seconds, units] = lineOneWorker_[std::size_t(parts[k].Line)];
        runningUnits += PartUnits(op, k);
        const int64_t upTo = partUnits > 0 ? RunningShare(oneWorker, runningUnits, partUnits) : oneWorker;
        units += upTo - given;
        given = upTo;
        if (partSeconds > 0)
            seconds += at.OneWorker * parts[k].Time / partSeconds;
        else if (first)
            seconds += at.OneWorker;
        first = false;
    }
}

int64_t TShownTimes::PartUnits(const TOperationWork &op, std::size_t k) const
{
    return partUnits_[std::size_t(op.FirstPart) + k];
}

int64_t TShownTimes::LineUnits(int32_t line) const
{
    return line >= 1 && line < int32_t(lineUnits_.size()) ? lineUnits_[std::size_t(line)] : 0;
}

int64_t TShownTimes::LineOneWorkerUnits(int32_t line) const
{
    return line >= 1 && line < int32_t(lineOneWorker_.size()) ? lineOneWorker_[std::size_t(line)].second : 0;
}

double TShownTimes::LineOneWorkerSeconds(int32_t line) const
{
    return line >= 1 && line < int32_t(lineOneWorker_.size()) ? lineOneWorker_[std::size_t(line)].first : 0.0;
}

QString TShownTimes::LineText(int32_t line) const
{
    return table_.Text(LineUnits(line));
}

int64_t TShownTimes::OneWorkerUnits(const TOperationWork &op, int32_t place) const
{
    return OneWorkerUnitsOf(model_.Parts(op), partUnits_.data() + op.FirstPart, model_.Places(op), place, table_);
}

TTimeTotal TShownTimes::PlaceTotal(int32_t place) const
{
    TTimeTotal total(table_, totals_);
    const auto &[seconds, units] = places_[std::size_t(std::clamp(place, 0, MaxPlace))];
    total.Add(seconds, units);
    return total;
}

TTimeTotal TShownTimes::LinesTotal(const std::vector<int32_t> &lines) const
{
    TTimeTotal total(table_, totals_);
    for (const int32_t i : lines)
        total.Add(model_.LineTime(i), LineUnits(i));
    return total;
}

QString ShownLineTime(double seconds)
{
    const TTimeFormat table = MainTimeFormat();
    return table.Text(table.Units(seconds));
}

QString ShownOneWorkerTime(const TOneOperation &op, int32_t place)
{
    const TTimeFormat table = MainTimeFormat();
    std::vector<int64_t> units(op.Parts.size(), 0);
    if (!op.Parts.empty())
        PartUnitsOf(op.Work.Whole, op.Parts, table, units.data());
    return table.Text(OneWorkerUnitsOf(op.Parts, units.data(), op.Places, place, table));
}
