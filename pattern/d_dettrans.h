// Moving, turning, mirroring and unfolding whole pieces (pattern model store).
#pragma once

#include "d_det.h"

// Reverses a closed list of n points (1..n-1 on a fold, so that the fold stays the closing segment); each
// allowance width and margin stays with its segment.
void ReversePoints(pntarray &points, int32_t n, bool onfold);
void ReverseDetContour(DetRec &d);
