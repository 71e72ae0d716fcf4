// Figures as the program shows them, worked out without text: a number rounded to the decimals a window
// shows, as FloatToFixed writes it, and the decimal a Single stands for (application base services).
#pragma once

#include <cstdint>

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
