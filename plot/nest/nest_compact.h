// Compaction of piece outlines in a strip of fabric: moves only, no turning (markers, plotting and cutting).
#pragma once

#include <vector>

// One body that moves as a whole: its outline where it lies now, in millimetres (one ring, either
// orientation, without a repeated closing point), and the move the compaction found for it.
struct NestOutline {
    std::vector<double> x;
    std::vector<double> y;
    bool fixed = false; // stays where it is, an obstacle to the others
    double dx = 0;
    double dy = 0;
};

// The strip the outlines keep to: x from left on, y between bottom and top. An outline that already lies
// beyond a bound keeps its own extent there as its bound.
struct NestStrip {
    double left = 0;
    double bottom = 0;
    double top = 0;
    double spacing = 0; // kept between outlines
    // Kept on top of the spacing, so that outlines that come to rest against each other never touch after the
    // moves are rounded to the marker's single-precision positions.
    double clearance = 0.05;
};

// Brings the bodies that are not fixed closer together towards the start of the strip, two ways, and takes
// the shorter result: the layout as it lies, each body slid left and down against the others' outlines in
// order of position (across the strip first where that lets it slide further) until nothing moves; and the
// strip filled anew, body after body where it lies furthest left among the places the others leave free (over
// their convex hulls), in the layout's order and in better orders found by exchanging bodies, then slid
// together the same way. The same layout always gives the same moves. False, with no moves, when neither way
// makes the strip shorter.
bool CompactOutlines(std::vector<NestOutline> &bodies, const NestStrip &strip);
