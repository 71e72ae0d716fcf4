// Point-in-piece tests, crossings and chords of a piece's contour, and the automatic placement of its
// inscription along the longest chord (pattern model store).
#pragma once

#include "d_det.h"
#include "d_detmarks.h"

#include <vector>

// ---- point in the piece -------------------------------------------------------------------------------

// Results of PointInDetContour and PointInDet.
constexpr int32_t pidInside = 0;
constexpr int32_t pidOutside = 1;
constexpr int32_t pidBorder = 2;

// The point (0.01 mm) against the contour held in the screen points v[1..npoint].
int32_t PointInDetContour(const DetRec &d, int32_t x, int32_t y);
// Fills v with the contour in 0.01 mm, then tests the point (mm).
int32_t PointInDet(DetRec &d, float x, float y);

// ---- crossings and chords -----------------------------------------------------------------------------
// Positions on a line of points are fractional: k + f lies f of the way from point k to point k + 1.

bool FindSegmentCrossing(const pntarray &points, int32_t n, int32_t k, int32_t &next, detpoint &out,
                         const detpoint &B, const detpoint &A);
// The crossings of segment A-B with the line of n points, nearest to A first; true when there are two or
// more.
bool ContourLineCrossings(const pntarray &points, int32_t n, const detpoint &A, int32_t &count,
                          std::vector<detpoint> &outs, const detpoint &B);
bool ChordAt(DetRec &d, float &t1, float &t2, bool inside, float a, float y, float x);
float ChordLength(const DetRec &d, float t1, float t2);
bool ChordEndpoints(DetRec &d, detpoint &P, detpoint &Q, float a, float y, float x);
// The two crossings with the least parameters along the line through (x, y) in direction a, the line reaching
// across the whole line of points both ways.
bool PolylineRayCrossings(const pntarray &points, int32_t n, float &t1, float &t2, float a, float y, float x);
bool BestChord(DetRec &d, float &t1, float &t2, float weight, float step, float a, float offset);
float LongestChordAt(DetRec &d, bool fromZero, float &x, float &y, float a, float top);
float FindDetLabelPlace(DetRec &d, bool fromZero, bool vertical, float &angle, float &y, float &x, float top);

// ---- text blocks --------------------------------------------------------------------------------------

void RotatedCorner(detpoint &p, float a, float dy, float dx, float y0, float x0);
bool TextBlockOutside(DetRec &d, float h, float w, float a, float y, float x);
// Sets the block of height h and width w (character sizes ch, cw) along the best chord of the piece's seam
// line; step is the direction step in degrees. False, with nothing changed, when no place was found.
bool PlaceTextBlock(const DetRec &d, float &x, float &y, detpoint &P1, detpoint &P2, detpoint &P3,
                    detpoint &S, float step, float h, float w, bool fit, int32_t &ch, int32_t &cw,
                    float &angle);
int32_t LongestInscriptionLine(const DetRec &d, int32_t max, const MarkLines &lines);
// The inscription's anchor: the piece's own inscription anchor, or the automatic place. False, with nothing
// changed, when no place was found.
bool PlaceDetInscription(const DetRec &d, const MarkLines &lines, detpoint &anchor, detpoint &P1,
                         detpoint &P2, detpoint &P3, detpoint &S, float step, bool fit, textsize &ts,
                         float &angle);
float RotatedX(float a, float x, float y, float x0);
float RotatedY(float a, float x, float y, float y0);
void OffsetPointByAngle(float &x, float &y, float dist, float a);
