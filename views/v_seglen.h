// Seam segments marked on the pieces of an open model, without widgets: the sums of one segment type over
// the pieces, a segment added to a piece's description, the entries a save keeps, and the length shown for
// a new segment (pattern views).
#pragma once

#include "d_det.h"

#include <QStringList>

#include <cstdint>

class TMemMod;

// The sums of one segment type in one size over the shown pieces of an open model, in millimetres. The
// conditions are SeamLenSymmetry, SeamLenPieceCount and SeamLenBySeam of the technology settings.
struct TSegmentSums {
    float len = 0; // the segment lengths, each piece's times its fold factor and count as the conditions say
    float plain = 0; // the same lengths without those factors
    float chord = 0; // the chords between the segments' ends, without those factors
};

// The pieces are measured on their cut contours when the by-seam condition is on, else on their seam lines;
// the model's all-seams flag is left as it was. comp 0 takes every component.
TSegmentSums SumSegmentLength(TMemMod &mm, int32_t comp, int32_t cs, int32_t t);

enum class TSegmentAdd {
    Added,
    Full,     // the piece has its 32 segments: refused with a message, nothing changed
    Declined, // the same segment is there and the user did not want it again
};

// A segment of type t from point number a to point number b (b to a when clockwise is off), multiplier 1,
// appended to the description, which is then marked as holding entries by number.
TSegmentAdd AddMarkedSegment(DetDescr &ds, int32_t t, int32_t a, int32_t b, bool clockwise);

// Keeps, in order, the entries whose stretch is still found on the contour of d; returns how many went.
int32_t CompactSegments(DetRec &d);

// The files of the pieces whose files could not be read, which the open model holds as stand-ins adding
// nothing to the sums, in piece order.
QStringList UnreadPieceFiles(TMemMod &mm);

// Piece n in size cs taken on the line the sums measure (its cut contour under the by-seam condition, else
// its seam line), the model's all-seams flag left as it was: the line the marks are drawn on.
bool FetchMeasuredPiece(TMemMod &mm, int32_t cs, int32_t n, DetRec &d);

// The length that SumSegmentLength adds for the seam entry sew of piece n in size cs (measured on the same
// line, times its multiplier), whichever way the entry runs; false when its stretch is not on the piece. The
// model's all-seams flag is left as it was.
bool MarkedSegmentLength(TMemMod &mm, int32_t cs, int32_t n, const detsew &sew, float &len);
