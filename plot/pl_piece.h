// Drawing and cutting one placed pattern piece in the passes a pen plotter, a plotter with a knife or a
// cutter needs: inscription and marks, grain line, offset contour, seams, inner lines with drills and
// notches, and the contour with its notches (markers, plotting and cutting).
#pragma once

#include "d_marks.h"

#include <QString>

#include <cstdint>
#include <functional>

struct DetRec;
struct detmark;
struct detpoint;
struct detsection;
struct specline;

// The line type to restore after a section, and whether page outputs use the plain draw or cut colour.
extern int32_t SectionLineType;
extern bool PlainColour;
// The inscription values of the piece being plotted, filled by the caller (marker or grades job).
extern VarValue PlotPieceValues;

// mode 1 draw, 2 cut, 3 draw everything, 4 cutter passes by workType (0 all, 4 drills, 5 notches, 6 cuts).
// The piece is not changed: the passes work on copies.
void PlotPiece(const DetRec &piece, int32_t mode, bool withTexts, int32_t workType, bool punchNotches);

void PieceTextsAndMarks(DetRec &piece, bool withTexts);
void PieceLines(const DetRec &piece, int32_t pass, bool punch);
void CutterPasses(const DetRec &piece, int32_t workType, bool punch);
// The contour of a copy of the piece in one pass.
void ContourLines(const DetRec &piece, int32_t pass, bool punch);
void DrawNotch(const DetRec &piece, int32_t a, bool punch);
void DrawSpecLine(const specline &s);
void DrawMarkPoint(const DetRec &piece, int32_t i, const VarValue &values, const detmark &mark);
void PointText(int32_t kind, const detpoint &point, const QString &text);
void SectionPolyline(const detsection &section);
void SetInnerColour(int32_t pieceColour, int32_t lineKind);

// Every primitive the plotting of pieces, markers and jobs calls, in order, for a listener that follows them
// (the tests read the sequence from it); empty when none listens.
struct TPlotCall {
    char op = 0; // M move, L line, P pen, T line type, D dot, X text, d draw mode, c cut mode, B piece begin,
                 // F polyline, I drill, S mark symbol, K picture, W pause
    float x = 0;
    float y = 0;
    int32_t n = 0;
    QString text;
};
extern std::function<void(const TPlotCall &)> PlotCallListener;

// The primitives as the job drawing calls them.
namespace plotcall
{
void Move(float x, float y);
void Line(float x, float y);
void Pen(int32_t n);
void LineType(int32_t t);
void Dot(bool stroke, float x, float y);
void Text(const QString &text, int32_t pen, float x, float y);
void DrawMode(bool pause);
void CutMode();
void BeginPiece(bool firstOnly);
void Polyline(const detsection &section);
void Pause();
} // namespace plotcall
