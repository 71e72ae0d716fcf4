// A home that holds none of the defaults, for the sweeps of the table of every window: random figures of
// the ranges the windows take, with every decimal the place that keeps each of them holds, drawn under a fixed
// seed and written through the program's own writers and the settings object before the main window reads
// them.
#pragma once

#include "dialog_table.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <random>

// Figures drawn from std::mt19937's own numbers, so that a seed gives the same home everywhere.
class TKeptRandom
{
public:
    explicit TKeptRandom(uint32_t seed) : g_(seed) {}
    // 0 <= x < 1.
    double Unit() { return double(g_()) / 4294967296.0; }
    int32_t Whole(int32_t lo, int32_t hi) { return lo + int32_t(g_() % uint32_t(hi - lo + 1)); }
    // A figure of lo..hi with d decimals, its last one not 0 where that fits, as a Single holds it (at most
    // seven significant digits): half of them small (within the lowest hundredth of the range), where a
    // decimal lost weighs most.
    float Kept(double lo, double hi, int32_t d);
    // A figure that a Single keeps in memory only: every decimal its seven digits hold.
    float Single(double lo, double hi) { return Kept(lo, hi, 9); }

private:
    std::mt19937 g_;
};

// Writes the random home of the seed through the program's writers and the settings object: the document
// (the autosave the start reads), the machine base, the time steps, the price table and its format, the
// automatic division's parameters, the settings of the technologist and the time factor held in memory. The
// base services must be up and the main window not yet made. Returns what was drawn, line by line, for the
// text of a failure.
QStringList WriteRandomHome(uint32_t seed);
