// Nesting of piece outlines in a strip: moves only, no turning (markers, plotting and cutting).
#pragma once

#include <vector>

// One piece: its outline in millimetres with its smallest x and y at 0, and where its box lies.
struct NestOutline {
    std::vector<double> x;
    std::vector<double> y;
    double left = 0;
    double bottom = 0;
    bool fixed = false; // stays where it is
};

// Packs the pieces that are not fixed into the strip [0, length] x [0, width], keeping spacing between
// outlines; false (the pieces untouched) when not every piece found a place in the one strip.
bool NestOutlines(std::vector<NestOutline> &pieces, double width, double length, double spacing);
