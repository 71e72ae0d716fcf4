// The parts of drawing a placed piece that the plot output and the plot preview share: the plotting copy with
// its inner lines rebuilt, the net outline of a piece placed with margins, the place of the fold labels and
// the inscription block with its fit rule (markers, plotting and cutting).
#pragma once

#include "d_detmarks.h"

#include <QString>

#include <array>
#include <cstdint>

struct DetRec;
struct fullmark;

// The copy a piece is plotted from: its inner lines rebuilt, those that are no cut lines hidden with
// onlyInner; with modelGrainLine the model's grain line is used rather than the marker's.
void PreparePlotPieceCopy(const DetRec &placed, DetRec &copy, bool onlyInner, bool modelGrainLine);

// The box of placed piece i, centred at (xp + dx, yp + dy) with half sizes (size + 1) / 2, meets the clip
// region of the output.
bool MarkerPieceInClip(const fullmark &fm, int32_t i, float dx, float dy);

// A marker that grows its pieces by margins (frame bit 7) draws the net outline inside the placed one: false
// unless piece i's description has a margin; else det is the piece without margins at (xp + dx, yp + dy).
bool NetPieceOutline(fullmark &fm, int32_t i, float dx, float dy, DetRec &det);

// A text written along an edge: its upper left corner and direction (radians).
struct TEdgeLabel {
    float x = 0;
    float y = 0;
    float angle = 0;
};
// The fold labels of a piece stored on a fold, for a text of the given length in mm and height: along the
// closing edge of the contour and, on a double fold, along the edge before it; each centred on its edge and
// one text height plus 1 mm inside. The number of labels (0 when the piece is not on a fold).
int32_t FoldLabelPlaces(const DetRec &d, float length, float height, std::array<TEdgeLabel, 2> &labels);

// Where the inscription of a piece goes: the upper left corner of its first line, the direction (radians),
// the text size and the wrap width in characters (0: no wrapping).
struct TInscriptionPlace {
    float x = 0;
    float y = 0;
    float angle = 0;
    textsize ts;
    int32_t wrap = 0;
};
// False when the piece has no room for it. A piece that asks for its inscription to stay inside the picture
// (wrd0 bit 10) gets no wrapping, and its block, turned by the angle, is moved up to low + height + gap and
// down to high - height at most (the fit rule).
bool PlaceInscription(const DetRec &d, const MarkLines &lines, const VarValue &v, float step, bool scaling,
                      float low, float high, TInscriptionPlace &place);
// The fit rule alone: the block's lower edge raised to at least low + height + gap, its upper edge lowered
// to at most high - height.
void FitInscriptionBlock(float &x, float &y, float angle, float width, float height, const textsize &ts,
                         float low, float high);
