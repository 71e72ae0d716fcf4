/*
 * Works out where the parts of a placed piece go, without drawing them, so that the callers share
 * one set of results. The functions keep no state of their own: they read the plot settings and
 * the clip box and hand results back through reference parameters. NetPieceOutline,
 * FoldLabelPlaces and PlaceInscription tell by their return value how much of the result may be
 * used.
 */
#include "pl_pieceparts.h"

#include "d_Common.h"
#include "d_det.h"
#include "d_detchord.h"
#include "d_detmeas.h"
#include "d_dettrans.h"
#include "d_marks.h"
#include "mk_geom.h"
#include "mk_marker.h"
#include "pl_params.h"

#include <algorithm>
#include <cmath>
#include <memory>

void PreparePlotPieceCopy(const DetRec &placed, DetRec &copy, bool onlyInner, bool modelGrainLine)
{
    MakeCutLinesDet(placed, copy, onlyInner);
    if (modelGrainLine)
        copy.markignoreoriline = false;
}

bool MarkerPieceInClip(const fullmark &fm, int32_t i, float dx, float dy)
{
    const detpos &p = fm.markr[static_cast<size_t>(i)];
    const float hx = (PieceSizeX(fm, i) + 1) / 2, hy = (PieceSizeY(fm, i) + 1) / 2;
    const float cx = p.xp + dx, cy = p.yp + dy;
    return ClipHits(PlotClip, {cx - hx, cy - hy, cx + hx, cy + hy});
}

bool NetPieceOutline(fullmark &fm, int32_t i, float dx, float dy, DetRec &det)
{
    if (!TestBitW(fm.frame.a.ia, markbits::iaMargins))
        return false;
    const detpos &p = fm.markr[static_cast<size_t>(i)];
    const int32_t d = std::abs(p.nyr);
    // The sign of nyr is dropped for the table lookup alone; BuildDescriptionPiece still gets the
    // signed value.
    if (d < 1 || d > MarkerDescrSlots)
        return false;
    const description &t = fm.descr[static_cast<size_t>(d)];
    if (t.PlusX == 0 && t.PlusY == 0)
        return false;
    ClearDet(det);
    BuildDescriptionPiece(fm, det, p.nyr);
    MoveDet(det, p.xp + dx, p.yp + dy);
    CalcDetBounds(det);
    return true;
}

namespace
{

// The label is centred on the edge from a to b and lies on its left, the inside of a piece going round
// counter-clockwise, with the text's body 1 mm off the edge.
TEdgeLabel EdgeLabel(const detpoint &a, const detpoint &b, float length, float height)
{
    const float angle = std::atan2(b.y - a.y, b.x - a.x);
    const float c = std::cos(angle), s = std::sin(angle);
    const float mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
    // An edge from (0, 0) to (100, 0) with a text 40 long and 5 high gives the corner (30, 6).
    const float away = height + 1;
    return {mx - length / 2 * c - away * s, my - length / 2 * s + away * c, angle};
}

} // namespace

int32_t FoldLabelPlaces(const DetRec &d, float length, float height, std::array<TEdgeLabel, 2> &labels)
{
    if (!IsDetOnFold(d) || d.npoint < 3)
        return 0;
    const int32_t n = d.npoint;
    // Points count from 1. With n = 5 the first label lies on the edge from 4 to 1 and the second
    // on the edge from 3 to 4.
    labels[0] = EdgeLabel(d.p[n - 1], d.p[1], length, height);
    if (!IsDetOnDoubleFold(d) || n < 4)
        return 1;
    labels[1] = EdgeLabel(d.p[n - 2], d.p[n - 1], length, height);
    return 2;
}

void FitInscriptionBlock(float &x, float &y, float angle, float width, float height, const textsize &ts,
                         float low, float high)
{
    const float c = std::cos(angle), s = std::sin(angle);
    // Corners: the first line's upper left, along the lines, and down across them.
    const float ys[4] = {y, y + width * s, y - height * c, y + width * s - height * c};
    const float bottom = *std::min_element(ys, ys + 4), top = *std::max_element(ys, ys + 4);
    float shift = 0;
    if (bottom < low + ts.y + ts.a)
        shift = low + ts.y + ts.a - bottom;
    // The upper limit wins over the lower one: a block taller than the picture keeps its top inside.
    if (top + shift > high - ts.y)
        shift = high - ts.y - top;
    y += shift;
}

bool PlaceInscription(const DetRec &d, const MarkLines &lines, const VarValue &v, float step, bool scaling,
                      float low, float high, TInscriptionPlace &place)
{
    textsize ts;
    InitTextSize(ts, PlotPrm.PlotTextW / 100.0f, PlotPrm.PlotTextH / 100.0f, PlotPrm.PlotAddLine);
    detpoint anchor, P1, P2, P3, S;
    float angle = 0;
    if (!PlaceDetInscription(d, lines, anchor, P1, P2, P3, S, step, scaling, ts, angle))
        return false;
    // The wrap width below comes from npid, so the piece's own anchor point, where it has one,
    // must replace that value first.
    int32_t own = 0;
    if (FindInscriptionAnchor(d, own))
        anchor.npid = d.p[own].npid;
    place.ts = PointTextSize(anchor);
    place.x = anchor.x;
    place.y = anchor.y;
    place.angle = angle;
    if (TestBitW(d.inf.wrd0, 10)) {
        const int32_t count = CountMarkLines(lines);
        qsizetype longest = 0;
        for (int32_t k = 1; k <= count; ++k)
            longest = std::max(longest, ExpandMarkTemplate(lines[size_t(k)], v).size());
        const float width = float(longest) * place.ts.x;
        // No gap follows the last line: three lines of height 5 with a gap of 1 make 3 * 6 - 1 =
        // 17.
        const float height = float(count) * (place.ts.y + place.ts.a) - place.ts.a;
        FitInscriptionBlock(place.x, place.y, angle, width, height, place.ts, low, high);
        place.wrap = 0;
    } else {
        // Holding the divisor at 1 or more keeps a zero c from dividing by zero. An npid of 200
        // with c = 5 wraps at 40 characters.
        place.wrap = anchor.npid / std::max<int32_t>(1, anchor.c);
    }
    return true;
}
