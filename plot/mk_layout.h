// Sections of a marker along its length (markers, plotting and cutting).
#pragma once

#include "mk_marker.h"

float SectionStartOfMarker(const fullmark &fm, int32_t s);
// 1e25 for s = 0 or beyond the last section.
float SectionEndOfMarker(const fullmark &fm, int32_t s);
int32_t SectionOfPosition(const fullmark &fm, float x);
// Section nsec + 1 runs to the end of the marker, whose length this recomputes.
float SectionLength(fullmark &fm, int32_t s);
