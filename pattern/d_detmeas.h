// Measures of a piece, the contour check, thinning and the Bezier curves of a piece (pattern model store).
#pragma once

#include "d_det.h"

// ---- measures -----------------------------------------------------------------------------------------

// Positive for a counter-clockwise line.
float SignedArea(const pntarray &points, int32_t n);
// Turns the contour counter-clockwise when needed and returns its area, also kept in sqre.
float CalcDetSquare(DetRec &d);
void CalcBounds(const pntarray &points, int32_t n, int32_t &xi, int32_t &ya, int32_t &xa, int32_t &yi);
void CalcDetBoundsN(DetRec &d, int32_t n);
void CalcDetBounds(DetRec &d);
// Least and greatest x and y of the contour points, whatever the stored extreme indices say.
void DetExtent(const DetRec &d, float &xmin, float &xmax, float &ymin, float &ymax);
// The same over points 1..count (LastDetPoint: every point, an alternative contour's too).
void DetPointsExtent(const DetRec &d, int32_t count, float &xmin, float &xmax, float &ymin, float &ymax);
float DetWidth(const DetRec &d);
float DetHeight(const DetRec &d);
float PointDistance(const detpoint &p, const detpoint &q);
float PointsPathLength(const pntarray &points, int32_t a, int32_t b);
float DetContourLength(const pntarray &points, int32_t a, int32_t b);
// Fractional positions: k + f is the point f of the way from point k to the next one (point 1 after the
// last).
float InterpolateX(const pntarray &points, int32_t count, float t);
float InterpolateY(const pntarray &points, int32_t count, float t);
float DetXAtPos(const DetRec &d, float t);
float DetYAtPos(const DetRec &d, float t);
float DistanceToSegment(const detpoint &P, const detpoint &A, const detpoint &B);
float NormalizeFullTurn(float a);

// ---- angles -------------------------------------------------------------------------------------------

float ContourAngleAt(const DetRec &d, int32_t i);
float GetPointAngle(const DetRec &d, int32_t i);
bool IsInnerLineEnd(const DetRec &d, int32_t i);
QString PointAngleText(const DetRec &d, int32_t i);

// ---- contour check and thinning ----------------------------------------------------------------------

// Results of the last FindContourDefect: first and second point index and the kind of defect
// (1 two consecutive points coincide, 2 a point lies on a segment not its own, 3 two segments cross).
extern int32_t DetDefectFrom;
extern int32_t DetDefectTo;
extern int32_t DetDefectKind;

bool FindContourDefect(DetRec &d);
void ThinContourPoints(DetRec &d, float dist);

// ---- curves -------------------------------------------------------------------------------------------

bool IsBezierSection(const detsection &s);
void MarkBezierSection(detsection &s);
void BezierPointsToControls(const detsection &src, detsection &dst);
// False (and out untouched) for a section of fewer than four points.
bool BezierPoint(const detsection &s, float t, detpoint &out);
void SampleBezier(const detsection &src, detsection &dst, int32_t m);
// How many parts a Bezier section is sampled into: 10 when its four-point polyline is shorter than 10 mm.
int32_t BezierSampleParts(const detsection &s);
void NearestPointTakesOver(detsection &s, const detpoint &P);
void SimplifyPolyline(detsection &s);
void BezierSectionToPolyline(const detsection &src, detsection &dst);
// Replaces the Bezier sections of a closed line of count points, followed by inner copied points, with
// polylines as far as the point capacity allows; returns how many Bezier sections it met.
int32_t FlattenBezierSections(pntarray &points, int32_t &count, int32_t inner);
