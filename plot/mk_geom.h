// The real outline of a placed marker piece: the stored pattern turned into the variant its description
// names (mirrored, turned, shrunk, split with a strip, grown by margins, or a group's joint outline) and moved
// to its place (markers, plotting and cutting).
#pragma once

#include "mk_marker.h"

#include <QPointF>

#include <vector>

void GetMarkerPiece(fullmark &fm, DetRec &det, int32_t i);
void BuildPlacedPiece(fullmark &fm, DetRec &det, int32_t d, float x, float y);
void BuildPieceGeometry(fullmark &fm, DetRec &det, int32_t d);
// The geometry without margins, as the description's extents are measured.
void BuildDescriptionPiece(fullmark &fm, DetRec &det, int32_t d);
bool BuildDescriptionGeometry(fullmark &fm, DetRec &det, int32_t d);
void MakePolygon(const fullmark &fm, DetRec &det, int32_t d);
// The part of src's contour from startPos to endPos (point index plus fraction), with a strip of the given
// width along the cut; src and dst may be the same piece.
void CutContourSection(const fullmark &fm, const DetRec &src, uint8_t squareEnds, DetRec &dst, float strip,
                       float startPos, float endPos);
void GroupExtents(fullmark &fm, int32_t i, float &width, float &height);
void MakeRectPiece(DetRec &det, float halfX, float halfY);
void ApplyPieceMargins(const fullmark &fm, DetRec &det, int32_t d);

// One closed ring of an outline, without its closing point.
using OutlineRing = std::vector<QPointF>;
// The outline enclosing every ring grown by the margin rectangle (2 marginX by 2 marginY): the union of the
// grown rings, or its convex hull when they stay apart; thinned outward until it has at most maxPoints
// points. Empty when there is nothing to grow.
OutlineRing GrowOutline(const std::vector<OutlineRing> &rings, float marginX, float marginY, int32_t maxPoints);
// The contour of det replaced by its grown outline, its inner points kept; with tagged, det holds member
// rings one after another, the last point of each carrying in npid the list index of the ring's first
// point. False, with the piece unchanged, when there was nothing to grow.
bool GrowOutlineByLibrary(DetRec &det, bool tagged, float marginX, float marginY);

void MakeCutLinesDet(const DetRec &src, DetRec &dst, bool cutOnly);
// Leftover marker work files: every ordinary file "*.GDW" (any case) directly in the work folder.
void DeleteTempGDWFiles();
