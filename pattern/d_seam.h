// The seam line of a piece and the cut contour built from it: allowance corners, notches moved onto the cut
// edge and cut into it, and the margin contour (pattern model store).
#pragma once

#include "d_det.h"

// ---- seam line and contour ----------------------------------------------------------------------------

// Makes the seam line from the contour: the contour turned counter-clockwise, near-closed inner lines
// snapped shut, every point numbered in v and copied into w.
void InitSewLine(DetRec &d);
void CopyContourToSeam(DetRec &d);
void SewLineToContour(DetRec &d);
int32_t SeamPointCount(const DetRec &d);
int32_t FindSewPointOfContourPoint(const DetRec &d, int32_t i);
bool HasAllowanceWidths(const DetRec &d);
bool HasSeamAllowance(const DetRec &d);

// ---- cut contour --------------------------------------------------------------------------------------

// The contour replaced by the cut contour: allowance corners, notches moved onto it and shaped.
void BuildCutContour(DetRec &d);
// The corner construction alone (corner types 0..31 in ct and 31). A build that would pass the point
// capacity makes every corner a single point and says so with "cm039".
void BuildAllowanceContour(DetRec &d);
void MoveNotchesToCut(DetRec &d);
void MakeNotchCuts(DetRec &d, bool force, float depth, float opening, float tip);

// ---- notches ------------------------------------------------------------------------------------------

// The notch at X between its neighbours P and N: bottom Xb, shoulders Pb and Nb, second tip T.
bool NotchShape(const detpoint &P, const detpoint &X, const detpoint &N, float opening, float tip,
                float depth, detpoint &Xb, detpoint &Pb, detpoint &Nb, detpoint &T);
bool NotchShapeAtPoint(const DetRec &d, int32_t i, float opening, float tip, float depth, detpoint &Xb,
                       detpoint &Pb, detpoint &Nb, detpoint &T);
bool CalcNotchEnd(const DetRec &d, int32_t i, detpoint &out, bool flip, float len);
bool OffsetContourPoint(const DetRec &d, int32_t i, detpoint &out, bool flip, float len);
bool NeighbourIndices(const DetRec &d, int32_t i, int32_t &prev, int32_t &next);

// ---- margin contour and plane helpers ----------------------------------------------------------------

void BuildMarginContour(DetRec &d, bool fromcut);
bool IntersectLines(const detpoint &P1, const detpoint &P2, const detpoint &Q1, detpoint &out,
                    const detpoint &Q2);
bool OnSegment(const detpoint &P, const detpoint &Q, const detpoint &Z);
void ReflectAcrossLine(const detpoint &X, const detpoint &O, const detpoint &D, detpoint &out);
