#include "dl_partload.h"

#include "dn_globl.h"
#include "dt_norm.h"
#include "dt_ops.h"

#include <algorithm>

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

void BuildPartLoad(parts &chart, const Ops &doc, int32_t width, int32_t height)
{
    const int32_t count = std::clamp(doc.NumberOpers, 0, MaxOpers);
    const int32_t lastSlot = std::clamp<int32_t>(PlacesPerOp, 0, MaxExtraPlaces);
    std::array<bool, MaxPlace + 1> named{};
    for (int32_t i = 1; i <= count; ++i)
        for (int32_t k = 0; k <= lastSlot; ++k) {
            const int32_t place = doc.o[i].OPUCh.nom[std::size_t(k)];
            if (place >= 1 && place <= MaxPlace)
                named[std::size_t(place)] = true;
        }

    chart.p.clear();
    std::array<int32_t, MaxPlace + 1> index{};
    for (int32_t place = 1; place <= MaxPlace; ++place)
        if (named[std::size_t(place)]) {
            index[std::size_t(place)] = int32_t(chart.p.size());
            chart.p.push_back(partinfo{place, {}, {}, 0, 0});
        }
    chart.n = int32_t(chart.p.size());

    for (int32_t i = 1; i <= count; ++i) {
        const Op &line = doc.o[i];
        const int32_t place = line.OpNPart;
        if (place < 1 || place > MaxPlace || !named[std::size_t(place)] || line.OPTWNum < 1 ||
            line.OPTWNum > 6)
            continue;
        // Counted with 1..10 workers as the place load is; the chart is only looked at, so nothing is stored.
        const int32_t workers = std::clamp(line.OpNumWrk, 1, 10);
        partinfo &info = chart.p[std::size_t(index[std::size_t(place)])];
        info.f[std::size_t(line.OPTWNum - 1)] += GetOpNormTime(line) / float(workers);
        ++info.n[std::size_t(line.OPTWNum - 1)];
    }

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
