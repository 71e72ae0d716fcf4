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

// The same for a double: the digits of its shortest text, which reads back as the same double (25.4 is 254
// x 10^-1).
TSingleDigits ShortestDecimal(double x);

// A column of figures shown with d decimals over the total they add up to (the places' prices over the
// product's, a set's pieces over the set). The total is the exact sum rounded as a figure is shown; each
// figure is its own rounding, or one unit of its last decimal from it toward its exact value where the
// figures so rounded would miss the total: 4.994, 9.455 and 15.605 (30.054) show 4.99, 9.46 and 15.60 under
// 30.05, where their own roundings would add up to 30.06. So a user adding the column finds the total, and no
// figure is a unit or more off its own value; a figure that sits on its decimal never moves. A figure counted
// several times (`counts`: a piece of a set cut twice) moves the total by its count of units at once, so
// that one may move down and another up to meet it (10.6 x 2 and 20.2 show 10 and 21 under 41). The figures
// that move are those that bring the total nearest the rounded sum, then with the least departure from the
// exact figures (those nearest a half first), then the fewest, then the larger; so the column meets the
// total wherever its figures can (3.269810 x 2 and 3.323523 x 3 at three decimals: 3.269 x 2 + 3.324 x 3 =
// 16.510), each figure shows the same whatever the order of the column, and where none can meet it, the
// total is the sum of the figures shown, as near to it as they come. Worked in exact decimals: a double is
// taken as the fifteen digits FloatToFixed writes of it.
struct TShownColumn {
    std::vector<int64_t> Units; // of each figure, in units of the last decimal
    int64_t Total = 0;          // the sum of the figures shown, each counted its count of times
};
// `total` is the exact sum where the caller holds it as a decimal (a TDecimalSum), else the figures' sum.
TShownColumn ShownColumn(const std::vector<double> &figures, int32_t d, double total);
TShownColumn ShownColumn(const std::vector<double> &figures, int32_t d,
                         const std::vector<int32_t> &counts = {});
// The same column over exact decimals shown in a unit of `divisor` of theirs (square millimetres in square
// centimetres: 100; millimetres in inches: 25.4), each counted `counts[k]` times (1 where none is given).
TShownColumn ShownExactColumn(const std::vector<TSingleDigits> &figures, const std::vector<int64_t> &counts,
                              const TSingleDigits &divisor, int32_t d);
// One exact decimal in that unit, rounded half away from zero at d decimals, as whole units of its last
// decimal; false where it does not fit them.
bool ExactShownUnits(const TSingleDigits &x, const TSingleDigits &divisor, int32_t d, int64_t &units);
// Units of a figure times an exact factor, rounded half away from zero to the same units: a total of
// 800018.2 (8000182 tenths) at a shrinkage of 1.035 is 828018.8 (8280188); false where it does not fit.
bool ProductUnits(int64_t units, const TSingleDigits &factor, int64_t &product);
