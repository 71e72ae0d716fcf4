#include "dl_partload.h"

#include "dn_globl.h"
#include "dt_norm.h"
#include "dt_ops.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace
{
constexpr int32_t FirstBarX = 23;
constexpr int32_t BarGap = 2;
constexpr int32_t Margin = 40;

int32_t BarWidth(int32_t planned, int32_t width)
{
    if (planned <= 0)
        return 60;
    for (int32_t w = 64; w >= 15; --w)
        if ((width - Margin) / w >= planned)
            return w;
    return 14;
}
} // namespace

void BuildPartLoad(parts &chart, const Ops &doc, int32_t width, int32_t height,
                   const std::vector<TPlaceFigures> *given)
{
    const int32_t count = std::clamp(doc.NumberOpers, 0, MaxOpers);
    const std::vector<TPlaceFigures> own = given ? std::vector<TPlaceFigures>() : AllPlaceFigures(doc);
    const std::vector<TPlaceFigures> &figures = given ? *given : own;
    chart.p.clear();
    std::array<int32_t, MaxPlace + 1> index{};
    for (int32_t place = 1; place <= MaxPlace; ++place)
        if (figures[std::size_t(place)].Any) {
            index[std::size_t(place)] = int32_t(chart.p.size());
            chart.p.push_back(partinfo{place, {}, {}, 0, 0});
        }
    chart.n = int32_t(chart.p.size());

    // A kind's load at a place is a total of its operations' shares there, as the place's time adds them, so
    // that the kinds of a bar add up to the place's time; an operation divided into several lines is one
    // operation there, as in the joined form.
    std::vector<std::array<TTimeSum, ChartKinds>> loads(chart.p.size());
    for (int32_t i = 1; i <= count; ++i) {
        const Op &line = doc.o[i];
        const std::size_t kind = line.OPTWNum >= 1 && line.OPTWNum <= 6 ? line.OPTWNum - 1u : ChartKinds - 1u;
        for (const TOpAtPlace &at : OperationShares(doc, i)) {
            if (at.Place < 1)
                continue;
            const auto bar = std::size_t(index[std::size_t(at.Place)]);
            loads[bar][kind].Add(at.Time);
            ++chart.p[bar].n[kind];
        }
    }

    for (std::size_t bar = 0; bar < chart.p.size(); ++bar)
        for (std::size_t kind = 0; kind < std::size_t(ChartKinds); ++kind)
            chart.p[bar].f[kind] = float(loads[bar][kind].Value());

    chart.bw = BarWidth(doc.NormaNumWorkers, width);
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
