#include "dl_partload.h"

#include "d_Common.h"
#include "d_decimal.h"
#include "dn_globl.h"
#include "dt_norm.h"
#include "dt_ops.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace
{
constexpr int32_t FirstBarX = 23;
constexpr int32_t BarGap = 2;
constexpr int32_t Margin = 40;
constexpr int32_t AxisEnd = 20; // the base line stops this far from the right edge

bool BarsFit(int32_t bars, int32_t w, int32_t width)
{
    return FirstBarX + bars * (w + BarGap) - BarGap <= width - AxisEnd;
}

// The widest bar, 64 down to 15 pixels, with which the bars of the planned workers' places, or of the places
// shown where they are more, and their gaps end within the base line (60 without planned workers); the
// narrowest, when none does, and the chart then needs a wider box.
int32_t BarWidth(int32_t planned, int32_t shown, int32_t width, int32_t least)
{
    const int32_t bars = std::max(planned, shown);
    if (planned <= 0 && BarsFit(bars, 60, width))
        return std::max(60, least);
    for (int32_t w = 64; w >= std::max(15, least); --w)
        if (BarsFit(bars, w, width))
            return w;
    return std::max(14, least);
}
} // namespace

int32_t PartLoadWidth(const parts &chart)
{
    return chart.p.empty() ? 0 : chart.p.back().xr + AxisEnd;
}

void BuildPartLoad(parts &chart, const Ops &doc, int32_t width, int32_t height, const TShownTimes *given,
                   int32_t least)
{
    const std::optional<TShownTimes> own = given ? std::nullopt : std::optional<TShownTimes>(std::in_place, doc);
    const TShownTimes &times = given ? *given : *own;
    const TPlaceModel &model = times.Model();
    const std::vector<TPlaceFigures> &figures = model.PlaceFigures();
    chart.p.clear();
    std::array<int32_t, MaxPlace + 1> index{};
    for (int32_t place = 1; place <= MaxPlace; ++place)
        if (figures[std::size_t(place)].Any) {
            index[std::size_t(place)] = int32_t(chart.p.size());
            chart.p.push_back(partinfo{place, {}, {}, 0, 0});
        }
    chart.n = int32_t(chart.p.size());

    // A kind's load at a place is a total: what one worker there spends on each of its operations, the
    // operation once however many of its lines stand there.
    const TTimeTotal none(times.TableFormat(), TotalTimeFormat());
    std::vector<std::array<TTimeTotal, ChartKinds>> loads(chart.p.size());
    for (auto &bar : loads)
        bar.fill(none);
    for (const TOperationWork &op : model.Operations()) {
        const Op &line = doc.o[op.Main];
        const std::size_t kind = line.OPTWNum >= 1 && line.OPTWNum <= 6 ? line.OPTWNum - 1u : ChartKinds - 1u;
        for (const TWorkAt &at : model.Places(op)) {
            if (at.Place < 1)
                continue;
            const auto bar = std::size_t(index[std::size_t(at.Place)]);
            loads[bar][kind].Add(at.OneWorker, times.OneWorkerUnits(op, at.Place));
            ++chart.p[bar].n[kind];
        }
    }

    // A bar's kinds are a column over the place's time as the view shows it: in the totals' unit and format
    // they add up to it.
    const TTimeFormat totals = TotalTimeFormat();
    const double scale = std::pow(10.0, totals.Decimals);
    std::vector<double> kinds(std::size_t(ChartKinds), 0.0);
    for (std::size_t bar = 0; bar < chart.p.size(); ++bar) {
        for (std::size_t kind = 0; kind < std::size_t(ChartKinds); ++kind) {
            chart.p[bar].f[kind] = float(loads[bar][kind].Seconds());
            kinds[kind] = loads[bar][kind].In(totals.Unit);
        }
        const TShownColumn column =
            ShownColumn(kinds, totals.Decimals, times.PlaceTotal(chart.p[bar].num).In(totals.Unit));
        for (std::size_t kind = 0; kind < std::size_t(ChartKinds); ++kind)
            chart.p[bar].shown[kind] =
                FormatFloatWD(totals.Format, false, double(column.Units[kind]) / scale);
    }

    // The planned workers' places keep their width as the places fill; a place beyond them narrows the bars.
    chart.bw = BarWidth(doc.NormaNumWorkers, chart.n, width, least);
    float largest = 0;
    for (const partinfo &info : chart.p) {
        float total = 0;
        for (const float f : info.f)
            total += f;
        largest = std::max(largest, total);
    }
    chart.sc = largest >= 0.001f ? float(height - Margin) / largest : 0.0f;
    int32_t x = FirstBarX;
    for (partinfo &info : chart.p) {
        info.xl = x;
        info.xr = x + chart.bw;
        x = info.xr + BarGap;
    }
}

int32_t PartAtX(const parts &chart, int32_t x)
{
    for (std::size_t i = 0; i < chart.p.size(); ++i)
        if (x >= chart.p[i].xl && x <= chart.p[i].xr)
            return int32_t(i);
    return -1;
}

std::vector<int32_t> ChoosablePlaces(const Ops &doc)
{
    std::array<bool, MaxPlace + 1> used{};
    const int32_t count = std::clamp(doc.NumberOpers, 0, MaxOpers);
    for (int32_t i = 1; i <= count; ++i) {
        const int32_t place = doc.o[i].OpNPart;
        if (place >= 1 && place <= MaxPlace)
            used[std::size_t(place)] = true;
    }
    std::vector<int32_t> places{0};
    for (int32_t place = 1; place <= MaxPlace; ++place)
        if (used[std::size_t(place)])
            places.push_back(place);
    return places;
}

void SetPlaceFilterFromChoice(const std::vector<int32_t> &places, bool allPlaces)
{
    if (allPlaces) {
        ResetPlaceFilter();
        return;
    }
    OpFilterPlaces.fill(-1);
    const std::size_t count = std::min(places.size(), OpFilterPlaces.size());
    std::copy_n(places.begin(), count, OpFilterPlaces.begin());
}
