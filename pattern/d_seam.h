// The seam line of a piece and the cut contour built from it (pattern model store).
#pragma once

#include "d_det.h"

// Makes the seam line from the contour: the contour turned counter-clockwise, every point numbered in v
// and copied into w.
void InitSewLine(DetRec &d);
void CopyContourToSeam(DetRec &d);
