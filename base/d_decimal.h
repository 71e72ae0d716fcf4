// Figures as the program shows them, worked out without text: a number rounded to the decimals a window
// shows, as FloatToFixed writes it, and the decimal a Single stands for (application base services).
#pragma once

#include <cstdint>
#include <vector>

// x with d decimals as FloatToFixed(x, w, d) writes it, as the whole number of units of its last decimal:
// 7.6635 at 3 decimals is 7664. False where the figure does not fit those units (not finite, d outside
// 0..22, or a magnitude whose units would leave the integers a double holds exactly).
bool ShownUnits(double x, int32_t d, int64_t &units);

// x rounded to d decimals by the rule every window and output shows a figure with (FloatToFixed), read back:
// 7.6635 at 3 decimals is 7.664.
double RoundAsShown(double x, int32_t d);

// The decimal a Single stands for: the shortest text that reads back as the same Single (what was typed or
// shown), as a double. A time or a rate is worked on as this decimal, so a figure at a half rounds as the
// user rounds it.
double SingleDecimal(float x);

// The same decimal as whole digits and a power of ten, for arithmetic that must not round: 7.57576 is 757576
// x 10^-5, 1500 is 15 x 10^2, 0 is 0 x 10^0.
struct TSingleDigits {
    int64_t Digits = 0;
    int32_t Exponent = 0;
};
TSingleDigits SingleDigits(float x);

// A column of figures shown with d decimals over the total they add up to (the places' prices over the
// product's, the pieces' areas over their set's). The total is the exact sum rounded as a figure is shown;
// each figure is its own rounding, or one unit of its last decimal from it toward its exact value where the
// figures so rounded would miss the total, those furthest from their own rounding first: 4.994, 9.455 and
// 15.605 (30.054) show 4.99, 9.46 and 15.60 under 30.05, where their own roundings would add up to 30.06. So
// a user adding the column finds the total, and no figure is a unit or more off its own value. A figure
// counted several times (`counts`: a piece of a set cut twice) moves by its count of units at once; where
// that cannot meet the rounded sum, the total is the sum of the figures shown, as near to it as they come.
struct TShownColumn {
    std::vector<int64_t> Units; // of each figure, in units of the last decimal
    int64_t Total = 0;          // the sum of the figures shown, each counted its count of times
};
// `total` is the exact sum where the caller holds it as a decimal (a TDecimalSum), else the figures' sum.
TShownColumn ShownColumn(const std::vector<double> &figures, int32_t d, double total);
TShownColumn ShownColumn(const std::vector<double> &figures, int32_t d,
                         const std::vector<int32_t> &counts = {});
