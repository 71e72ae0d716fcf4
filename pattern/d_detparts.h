// Seams of a piece and their lengths, and plane geometry for the construction tools (pattern model store).
#pragma once

#include "d_det.h"

#include <QPoint>

// ---- contour parts ------------------------------------------------------------------------------------

// One contour part as its description slot holds it behind the slot's length byte.
struct CpnPart {
    bool present = false;
    float area = 0;
    float mx = 0;
    float my = 0;
    float cut1x = 0;
    float cut1y = 0;
    bool cut1 = false;
    float cut2x = 0;
    float cut2y = 0;
    bool cut2 = false;
};
CpnPart GetCpnPart(const cpnslot &slot);
// Leaves the slot's length byte as it is.
void SetCpnPart(cpnslot &slot, const CpnPart &part);

// Splits the piece (or its alternative contour) along its cut lines: one part cut away per line, the rest
// last. The description is the piece's own with the parts filled in.
void BuildDetCPN(const DetRec &d, DetDescr &descr, bool alt);
// The piece with every part beyond a cut line cut away.
void RemoveDetLoops(const DetRec &d, DetRec &out, bool alt);

// ---- sections ---------------------------------------------------------------------------------------

// A piece of the section's points: the contour up to the first line end, inner points after it.
void DetFromSection(detsection &s, DetRec &d);
// Contour points a..b with their numbers in v; a four-point curve comes back sampled, anything else
// smoothed when smooth is set.
void CopyContourSection(const DetRec &d, int32_t a, int32_t b, bool smooth, detsection &s);
// Points a..b give way to the section's points; nothing when the section is empty or too many points result.
bool ReplaceDetStretch(DetRec &d, int32_t a, int32_t b, const detsection &s);
// out := d with the curve sections of the contour (with all: of every line) sampled; how many there were.
int32_t ExpandDetCurves(const DetRec &d, DetRec &out, bool all);

// ---- seams --------------------------------------------------------------------------------------------

// Appends a seam (ends swapped with swap) unless 32 are there; the same seam again is added only when the
// user says Yes to "cm287".
void AddDetSew(DetDescr &descr, int32_t type, int32_t a, bool swap, float factor, int32_t b);
// The contour from the first point with id a round to the end of the first run of points with id b.
bool ExtractPidSection(const DetRec &d, int32_t a, int32_t b, detsection &s);
// Measures the seam's length along the contour and its straight distance; both 0 when its ends are not found.
float CalcSewLength(const DetRec &d, detsew &sew);
// The lengths of the seams of type t summed, each at least once; extra gets their straight distances.
float CalcSewLengthByType(const DetRec &d, int32_t t, float &extra);
float CalcSectionLength(const detsection &s);

// ---- plane geometry -----------------------------------------------------------------------------------

float CalcSqrDistance(const detpoint &p, const detpoint &q);
// Crossings of the circles about P1 of radius a and about P2 of radius b; equal points when they touch.
bool CalcCirclesCrossing(const detpoint &P1, const detpoint &P2, float a, float b, detpoint &Q1,
                         detpoint &Q2);
// Crossings of the line through P2 and P3 with the circle about P1 of radius r.
bool CalcLineCircleCrossing(const detpoint &P1, const detpoint &P2, const detpoint &P3, float r, detpoint &Q1,
                            detpoint &Q2);
// The turn about C (radians, signed as AngleAtPoint) that brings P onto the line through E1 and E2 at the nearer
// of the line's crossings with the circle about C through P; 0 when the line misses that circle.
float CalcCircleLineAngle(const detpoint &C, const detpoint &P, const detpoint &E1, const detpoint &E2);
bool CalcCircleBy3Points(const detpoint &A, const detpoint &B, const detpoint &C, detpoint &O);
// The centre of an arc of radius |r| from A to B, left of the chord for r > 0 and right of it for r < 0.
bool CalcArcCentre(const detpoint &A, const detpoint &B, float r, detpoint &O);
// The contour moved outwards by dist (inwards when negative); inner points are dropped.
void OffsetDetContour(const DetRec &d, DetRec &out, float dist);
// The head of an arrow from (x1, y1) to (x2, y2), its tip shorten from the start when 0 < shorten <= length.
bool CalcArrowHead(int32_t x1, int32_t y1, int32_t x2, int32_t y2, QPoint &tip, QPoint &wing1, QPoint &wing2,
                   float shorten);
