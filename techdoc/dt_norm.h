// Rules that turn the stored times and rates of a technology into norm times, prices, tariffs, the takt,
// place loads, output per shift, node times and thread consumption (technology document and storage).
#pragma once

#include "dt_root.h"

#include <QString>

#include <array>
#include <cstdint>

constexpr int32_t MaxNodeTimes = 400;
// Decimals a price can be rounded to: a price times 10 to the power of more would leave the integers the
// rounding works in, and the settings offer no more.
constexpr int32_t MaxPriceDecimals = 10;

// Node time of one node, keyed by the OpNum of its header.
struct NodeTimeRec {
    int32_t key = 0;
    float time = 0;
};
// Entries 1..count of 1..400.
struct NodeTimeTable {
    int32_t count = 0;
    std::array<NodeTimeRec, MaxNodeTimes + 1> e{};
};

// (1 + percent / 100) x time x TimeFactor.
float CalcNormTime(float percent, float time);
float GetOpNormTime(const Op &line);  // at the line's work place
float GetOpNormTime0(const Op &line); // of the whole operation
// The price of the place time's share of the full time at the rate, to APt3 decimals (rounded up when
// WorkInfo.roundup is on).
float CalcTimePrice(float percent, float placeTime, float fullTime, float rate);
float GetOpPrice(const Op &line); // 0 for a node header
// Price per second of the line's work kind and grade.
float GetOpTariff(const Op &line);
void SetOpGrade(Op &line, int32_t g);
QString FormatPrice(float x);

// Figures of CurOps; none of them changes the document.
float CalcTechTakt();
float CalcPlaceTime(int32_t place);
float CalcShiftOutput(float time);
void BuildNodeTimeTable(NodeTimeTable &table);
float GetNodeTime(int32_t key, const NodeTimeTable &table);

// Place times of a line read from a file of a format without them.
void RecalcPlaceTimes(Op &line);

// Threads of CurOps with their lengths into ThreadTypes; false when a thread found no room among the ten
// (its lengths are then left out).
bool BuildThreadTypes();
// 1-based index of the listed thread with that designation, 0 when it is not listed.
int32_t ThreadTypeIndex(const QString &tex);
bool ThreadTypesHaveRoom();

// The worker of the first line at that place with a personnel number; a cleared worker and false when none.
bool FindPlaceWorker(int32_t place, PeopData &worker);
QString FormatOpNormTime(const Op &line);
