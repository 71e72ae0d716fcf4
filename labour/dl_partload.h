// The load of the work places stacked by work kind, as the section load chart draws it, and the place
// filter made from a choice of places (division of labour).
#pragma once

#include "dt_norm.h"
#include "dt_shown.h"
#include "dt_root.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// The kinds a bar is stacked by: 1..6 at slots 0..5, and at slot 6 every line of another kind ("X"), so that
// a bar is the place's whole load.
constexpr int32_t ChartKinds = 7;

// One place of the chart: the load (s) and line count of each kind slot, the loads as the chart's figures show
// them (in the totals' unit and format, each the sum of its operations' times there as shown), and its bar's
// pixels.
struct partinfo {
    int32_t num = 0;
    std::array<float, ChartKinds> f{};
    std::array<QString, ChartKinds> shown{};
    std::array<int32_t, ChartKinds> n{};
    int32_t xl = 0;
    int32_t xr = 0;
};

struct parts {
    int32_t n = 0;  // places shown
    int32_t bw = 0; // bar width, pixels
    float sc = 0;   // pixels per second
    std::vector<partinfo> p;
};

// The kind colours (Windows values, red in the low byte) for kinds 1..6 and, light violet, the other kinds.
constexpr std::array<int32_t, ChartKinds> KindColours{255,    65280,   0xFFFFFF, 0xFFFF00,
                                                      0xFFFF, 8421504, 0xFF80C0};

// The places 1..300 some operation line is worked at, ascending, each with its operations' load as every view
// counts it (what one worker of the place spends on each); the document is not written. Bars and scale fit a
// paint box of width x height pixels: the bars of the planned workers' places, or of the places shown where
// they are more, with their gaps, end within the base line, as wide as that leaves them up to 64 pixels and
// never narrower than 14 nor than `least` (what a place's number needs beneath its bar); narrowest, they may
// need a wider box (PartLoadWidth). `times`: the document's place model with its times shown, when the
// caller has it already.
void BuildPartLoad(parts &chart, const Ops &doc, int32_t width, int32_t height,
                   const TShownTimes *times = nullptr, int32_t least = 14);
// The width of a paint box that shows every bar of the chart with the base line beyond the last.
int32_t PartLoadWidth(const parts &chart);
// The index in chart.p of the bar under x, -1 when none.
int32_t PartAtX(const parts &chart, int32_t x);

// The items of the place choice: "0", then the places 1..300 that are the OpNPart of a line, ascending.
std::vector<int32_t> ChoosablePlaces(const Ops &doc);
// The operation filter's place list from a choice: the places in order, -1 in the other entries; with
// allPlaces, every place 0..300.
void SetPlaceFilterFromChoice(const std::vector<int32_t> &places, bool allPlaces);
