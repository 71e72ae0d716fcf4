// The cut order of a marker: placed pieces renumbered strip by strip into a short cutting path, and the
// straight edges two neighbouring pieces share listed so that the cutter cuts them once (markers, plotting
// and cutting).
#pragma once

#include "mk_geom.h"
#include "mk_marker.h"

#include <functional>

// Bits of a point's t in the plotting copy of a piece: first and last point of a section that a neighbour
// already cuts. Elsewhere these bits mean other things, so they are cleared before they are set.
constexpr int32_t ptSharedCutFirst = 5;
constexpr int32_t ptSharedCutLast = 6;

// The wait cursor while a long step of the plotting runs. The override cursor is a stack in Qt: one push, and
// one pop however the step ends.
class WaitCursorScope
{
public:
    WaitCursorScope();
    ~WaitCursorScope();
    WaitCursorScope(const WaitCursorScope &) = delete;
    WaitCursorScope &operator=(const WaitCursorScope &) = delete;
};

// Fills the piece record with the outline of the placed piece at a position of the marker, at its place:
// GetMarkerPiece, or plain outlines where a test or a benchmark wants them.
using MarkerPieceLoader = std::function<void(fullmark &fm, DetRec &det, int32_t position)>;

// Renumbers the placed pieces: group members behind the others, then, from the origin point (1: (0, h),
// 2: (d/2, h/2), else (0, 0)), strips of the given width along the marker, each in a short path that starts
// at its piece nearest to where the previous strip ended. Positions before first keep their places; pieces
// at xp <= 0 go with the first strip.
void OrderMarkerPieces(fullmark &fm, int32_t origin, int32_t first, float width);
// Reorders positions 1..n of a working table into a short open path that begins at position start; the
// slots beyond n are cleared.
void OptimizeCutOrder(marker &markr, int32_t n, int32_t start);

// Lists in the marker's hidden sections one of every pair of straight one-segment contour sections that two
// neighbouring pieces have in common; returns how many pairs were found, counting those the full list could
// not take. The caller empties the list first.
int32_t FindSharedCutLines(fullmark &fm, const MarkerPieceLoader &load = GetMarkerPiece);
// The placed piece with ptSharedCutFirst on the first and ptSharedCutLast on the last point of each of its
// sections that the hidden list holds for this position.
void LoadPieceWithSharedCuts(fullmark &fm, DetRec &piece, int32_t position,
                             const MarkerPieceLoader &load = GetMarkerPiece);
bool IsSharedCutSpan(const DetRec &piece, int32_t a, int32_t b);
void ClearSharedCutFlags(DetRec &piece);
bool IsHiddenCutSection(const fullmark &fm, int32_t position, int32_t section);
// False when the list is full or holds the pair already; gives the position an id when it has none.
bool AddHiddenCutSection(fullmark &fm, int32_t position, int32_t section);
