// Smoothing of a stretch of a contour or line: the points of a section replaced by a smooth curve through
// them, mapped back onto piece points (pattern model store).
#pragma once

#include "d_det.h"
#include "p_spline.h"

// The smoothing routine is our own and always present: true.
bool LoadSplineLibrary();
void FreeSplineLibrary();
void CallSmooth12(SplineCoords &x, SplineCoords &y, SplineIndices &idx, int32_t &n);
// A point within 0.01 mm of the point kept before it takes that point's place.
void DropNearDuplicates(detsection &s);
// dst := src smoothed; a section of fewer than 3 or more than 43 points after the duplicates are dropped is
// returned unsmoothed. The section keeps its header; kept points keep their fields, with v their index in the
// piece.
void SmoothSection(const detsection &src, detsection &dst);
