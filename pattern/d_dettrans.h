// Moving, turning, mirroring and unfolding whole pieces (pattern model store).
#pragma once

#include "d_det.h"

// ---- points -------------------------------------------------------------------------------------------

void ShiftPoints(pntarray &points, int32_t count, float dx, float dy);
// Counter-clockwise by the angle with cosine c and sine s.
void RotatePointsCS(pntarray &points, int32_t count, float c, float s);
void MirrorPoints(pntarray &points, int32_t count, float ux, float uy);
// Reverses a closed list of n points (1..n-1 on a fold, so that the fold stays the closing segment); each
// allowance width and margin stays with its segment.
void ReversePoints(pntarray &points, int32_t n, bool onfold);
void ReverseDetContour(DetRec &d);
// Turns a closed list of n points so that point b comes first; the closing copy is made again.
void SetContourStart(pntarray &points, int32_t n, int32_t b);
// Left and right corner types exchanged (3 and 4, 5 and 6, ...); mark points keep theirs.
void MirrorCornerType(detpoint &p);

// ---- special points and anchors -----------------------------------------------------------------------

void SpecialPointsToInner(DetRec &d);
void SpecialPointsFromInner(DetRec &d, bool toSeam);
void CopyInnerToSeam(DetRec &d);
void MarkAuxForRemoval(DetRec &d);
void RemoveSpecialAnchors(DetRec &d);

// ---- whole pieces -------------------------------------------------------------------------------------

void MoveDet(DetRec &d, float dx, float dy);
// MoveDet without finding the bounds again, for a caller that finds them itself afterwards.
void ShiftDet(DetRec &d, float dx, float dy);
void CenterDet(DetRec &d);
// Counter-clockwise about the origin by a radians; mark angles, special points and raxx follow.
void RotateDetByAngle(DetRec &d, float a);
void RotateDetHalfTurn(DetRec &d);
void AddRotation(DetRec &d, float a);
// Mirrors the piece about the line through the origin at angle a; with dropAux its auxiliary points go.
void MirrorDet(DetRec &d, bool dropAux, float a);

// ---- unfolding ----------------------------------------------------------------------------------------

// False when the whole piece would pass the point capacity; with message, "cm033" and "cm039" are shown.
bool CheckUnfoldCapacity(const DetRec &d, bool message);
// Makes a piece cut on a fold (or a double fold) whole, with its rules mirrored under new numbers when
// withRules; False only when the whole piece would not fit.
bool UnfoldDet(DetRec &d, bool withRules);
