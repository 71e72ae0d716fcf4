#include "dt_shown.h"

#include <algorithm>
#include <utility>

TShownTimes::TShownTimes(const Ops &doc) : TShownTimes(TPlaceModel(doc)) {}

TShownTimes::TShownTimes(TPlaceModel work)
    : model_(std::move(work)), table_(MainTimeFormat()), totals_(TotalTimeFormat()), product_(table_, totals_)
{
    const TPlaceModel &model = model_;
    const int32_t lines = model.LineCount();
    lineUnits_.assign(std::size_t(lines) + 1, 0);
    for (int32_t i = 1; i <= lines; ++i)
        lineUnits_[std::size_t(i)] = table_.Units(model.LineTime(i));
    places_.assign(std::size_t(MaxPlace) + 1, TTimeTotal(table_, totals_));
    for (const TOperationWork &op : model.Operations()) {
        const std::span<const TOpPart> parts = model.Parts(op);
        if (partUnits_.size() < std::size_t(op.FirstPart + op.PartCount))
            partUnits_.resize(std::size_t(op.FirstPart + op.PartCount), 0);
        const int64_t whole = table_.Units(op.Whole);
        int64_t further = 0;
        for (std::size_t k = 1; k < parts.size(); ++k) {
            const int64_t units = table_.Units(parts[k].Time);
            partUnits_[std::size_t(op.FirstPart) + k] = units;
            further += units;
        }
        partUnits_[std::size_t(op.FirstPart)] = whole - further;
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
        for (const TWorkAt &at : model.Places(op))
            places_[std::size_t(at.Place)].Add(at.OneWorker, OneWorkerUnits(op, at.Place));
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

QString TShownTimes::LineText(int32_t line) const
{
    return table_.Text(LineUnits(line));
}

int64_t TShownTimes::OneWorkerUnits(const TOperationWork &op, int32_t place) const
{
    for (const TWorkAt &at : model_.Places(op)) {
        if (at.Place != place)
            continue;
        if (at.Workers > 1)
            return table_.Units(at.OneWorker);
        // One worker does every part there: what they show.
        const std::span<const TOpPart> parts = model_.Parts(op);
        int64_t units = 0;
        for (std::size_t k = 0; k < parts.size(); ++k)
            if (parts[k].Place == place)
                units += PartUnits(op, k);
        return units;
    }
    return 0;
}

const TTimeTotal &TShownTimes::PlaceTotal(int32_t place) const
{
    return places_[std::size_t(std::clamp(place, 0, MaxPlace))];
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
