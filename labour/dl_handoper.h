// What the manual assignment windows compute without their controls: the operation-number, place, kind and
// machine filters, the rows they let through, the totals, the load ratios and the takt chart's geometry
// (division of labour).
#pragma once

#include "dt_norm.h"
#include "dt_shown.h"
#include "dt_root.h"

#include <QString>
#include <QStringList>

#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// ---- filters ------------------------------------------------------------------------------------------

// The numbers 0..800 the box "Операции" lets through; an empty box lets every number through.
struct TNumberFilter {
    bool all = true;
    std::bitset<MaxOpers + 1> pass;
    bool Passes(int32_t number) const;
};
// Words cut at blanks and commas: "a-b" lets a..b through (nothing when b < a), any other word its number
// (0 when it is no number). Numbers above 800 are ignored.
TNumberFilter ParseNumberFilter(const QString &text);

struct THandFilter {
    TNumberFilter numbers;
    bool showall = true;      // the first item of the place list: every place
    std::vector<bool> places; // places 0..N checked, by place number
    TFSet HFiltrSet;          // kind boxes FP1..FN1, section boxes FN2..FX2
    QString SelectMash;       // empty: every machine
};
// Every place, kind and section open, every machine, the number box as given.
void OpenHandFilter(THandFilter &filter, int32_t places, const QString &numbers);

// Whether an operation line passes the place, kind and machine filters and the number filter.
bool HandOpShown(const Op &line, const THandFilter &filter);
// The document lines of the grid's rows: the operation lines (OpType 1) that pass, in document order.
std::vector<int32_t> HandOperRows(const Ops &doc, const THandFilter &filter);
// Every distinct machine name of the operation lines, sorted.
QStringList HandMachineNames(const Ops &doc);
// The largest place named anywhere in the operations' place lists (nom[0..5]).
int32_t LargestListedPlace(const Ops &doc);
// The places the planned workers make: a place of several workers takes them all, so seven workers with one
// doubled place stand at six places (never fewer than 0). `figures` are the document's AllPlaceFigures.
int32_t PlacesOfPlannedWorkers(const Ops &doc, const std::vector<TPlaceFigures> &figures);

// What one refresh of a manual window reads of the places, worked out once from the document: pricing every
// place is the dearest part of a refresh, and the chart, the ratios, the place list, the warning, the totals
// and the load chart all read it.
struct THandPlaces {
    std::shared_ptr<const TShownTimes> times; // the document's work and the times it shows
    std::vector<TPlaceFigures> figures; // places 0..MaxPlace, as the model counts them
    int32_t needed = 0;                 // the workers the places 1.. take
    int32_t settled = 0;                // the workers OK gives the flow (SettledWorkers)
    int32_t planned = 0;                // the places the planned workers make
    int32_t largest = 0;                // the largest place named in a place list, held to MaxPlace
    // The places listed and charted: 0 while an operation stands at no place, then 1 up to the places the
    // planned workers make or the largest place in use, whichever is further.
    std::vector<int32_t> shown;
};
THandPlaces HandPlaces(const Ops &doc);
// The red warning beside the workers: a place number beyond the planned workers (T1200), or else the workers
// the places need when OK is to give the flow other workers than planned (T1204): a place of several workers
// takes more than one, and with every operation placed, workers planned beyond the places go. Empty when
// neither.
QString HandPlaceWarning(const Ops &doc, const THandPlaces &places);

// ---- figures --------------------------------------------------------------------------------------------

// Sums of the totals row: the norm time column and the place time (or, in the older window, worker) column,
// with the figures the row shows of them in the table's unit and format where they are not the times' own
// (the parts of an operation as the view shows them).
struct THandTotals {
    float norm = 0;
    float second = 0;
    std::optional<int64_t> normShown, secondShown;
};

// One bar of the takt chart: place n, width w (40), height h pixels, load t seconds, and the load as written
// under the bar (the place's time as its lines show it).
struct ucht {
    int32_t n = 0;
    int32_t w = 40;
    int32_t h = 0;
    float t = 0;
    QString label;
};
struct uchtime {
    int32_t num = 0;     // the last place shown
    std::vector<ucht> u; // the places shown, in order
};

constexpr int32_t ChartBarWidth = 40;
constexpr int32_t ChartMargin = 20;

// Width the chart needs for n + 1 bars.
int32_t ChartNeededWidth(int32_t n);
// Pixels per second: twice the takt fills the height above the base line; 0 without a takt.
float ChartScale(int32_t height, float takt);
// One bar for each place shown, at scale sc.
void BuildTaktChart(uchtime &ut, const THandPlaces &places, float sc);
// Left pixel of the i-th bar.
int32_t ChartBarX(int32_t i);
// The y of a load of t seconds on a chart of the given height.
int32_t ChartLoadY(int32_t height, float sc, float t);
// The heights marked by the red lines: the takt less minus percent and plus plus percent.
float TaktLow(float takt, float minus);
float TaktHigh(float takt, float plus);

// A time the manual windows show beside the norm times (the takt, a bar's load), trimmed, in their unit:
// with seconds to the decimals given, in another unit in the norm times' own format; rounded from the
// seconds' decimal, a half upward (the takt of 254.65 s reads 254.7).
QString HandTimeText(double seconds, int32_t secondDecimals);
// A place's time so: in another unit than seconds the sum of its lines' times as they show them.
QString HandTimeText(const TTimeTotal &time, int32_t secondDecimals);
// The caption of that unit.
QString HandTimeUnit();

// The load ratio of a place against the takt as the small grid shows it (7 wide, 2 decimals; 0 without a
// takt).
QString LoadRatioText(double load, double takt);
