// Sections of a marker along its length (markers, plotting and cutting).
#pragma once

#include "mk_marker.h"

#include <array>
#include <cstdint>
#include <functional>

float SectionStartOfMarker(const fullmark &fm, int32_t s);
// 1e25 for s = 0 or beyond the last section.
float SectionEndOfMarker(const fullmark &fm, int32_t s);
int32_t SectionOfPosition(const fullmark &fm, float x);
// Section nsec + 1 runs to the end of the marker, whose length this recomputes.
float SectionLength(fullmark &fm, int32_t s);

// The part of the marker whose pieces lie in section s, moved to start at 0; no sections of its own.
void ExtractMarkerSection(const fullmark &fm, int32_t s, fullmark &part);

// ---- stitches -------------------------------------------------------------------------------------------

int32_t ReadStitchMaxLen();
// Over the finished layout (pieces 1..kyr): where pieces straddle a point of the length by less than maxLen.
void FindStitches(fullmark &fm, int32_t maxLen);
// The same, taking back only the stitches: the pieces' marks stay as they were.
void FindStitchesOnCopy(fullmark &fm, int32_t maxLen);

// ---- automatic layout -----------------------------------------------------------------------------------

// A free rectangle of the layout; an X extent of FreeRectUnbounded stands for the open length.
constexpr float FreeRectUnbounded = 1000000;
constexpr int32_t FreeRectSlots = 1000;

struct freerect {
    float ey = 0; // Y extent
    float ex = 0; // X extent
    float area = 0;
    float x0 = 0;
    float y0 = 0;
    int32_t idx = 0;
};

struct freerects {
    int32_t n = 0;
    std::array<freerect, FreeRectSlots + 1> r{}; // [1..1000]
    float minX = 0; // smaller rectangles are not kept
    float minY = 0;
};

bool PlaceInFreeRect(fullmark &fm, int32_t i, freerects &list, float sx, float sy);
void SplitFreeRect(const fullmark &fm, freerects &list, int32_t index, float nx, float ny);

// The clock and the random numbers of the automatic layout, replaceable so that a layout can be repeated.
struct TLayoutEnv {
    // Milliseconds since some start.
    std::function<int64_t()> nowMs;
    // A uniform integer 0..n-1.
    std::function<int32_t(int32_t)> random;
    // Called when the passes start.
    std::function<void()> reseed;
};
// The wall clock and a generator reseeded from it.
TLayoutEnv &DefaultLayoutEnv();

// Passes of the free-rectangle packer in different piece orders within the time limit (at least one); the
// shortest layout found is kept. Every piece ends placed.
void AutoLayoutMarker(fullmark &fm, int32_t timeLimitMs, TLayoutEnv &env = DefaultLayoutEnv());

// ---- compaction -----------------------------------------------------------------------------------------

// Moves the placed pieces closer along the strip (no turning; a group moves with its group piece; pieces on the
// fold and pieces that already overlap another stay). result -1: not applicable (a finished layout, sections, a
// checked fabric, fewer than 2 or more than 500 pieces); 0: not done, nothing moved (also when the marker could
// not be made shorter); 1: done: no two outlines overlap, every piece lies within the width and the marker got
// shorter. Answers result = 1.
bool CompactMarker(fullmark &fm, int32_t &result);
