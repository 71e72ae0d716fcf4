// The model window's drawing of one piece by its show type: pens, fills, segments, points and labels.
#include "v_modwin.h"

#include "d_Common.h"
#include "d_detlines.h"
#include "d_detmarks.h"
#include "d_detmeas.h"
#include "d_detparts.h"
#include "d_dettrans.h"
#include "d_markgeom.h"
#include "d_marks.h"
#include "d_regini.h"
#include "d_rules.h"
#include "d_seam.h"
#include "d_secfile.h"
#include "d_syst.h"
#include "d_units.h"
#include "p_path.h"

#include <cmath>
#include <memory>

namespace
{

// Colours are packed with red in the low byte, green in the next and blue in the third, so Fuchsia
// is 255 + 255 * 65536 = 16711935 and Green sits in the middle byte alone.
constexpr int32_t Red = 255;
constexpr int32_t Black = 0;
constexpr int32_t Fuchsia = 255 | (255 << 16);
constexpr int32_t Purple = 128 | (128 << 16);
constexpr int32_t Green = 128 << 8;
constexpr int32_t Grey = 128 | (128 << 8) | (128 << 16);
constexpr float Pi = 3.14159265358979f;

// The lines of a section cut at their line ends, as screen polylines.
std::vector<std::vector<QPoint>> SectionLines(const detsection &s)
{
    std::vector<std::vector<QPoint>> lines(1);
    const int32_t n = std::min<int32_t>(s.npoint, DetPointSlots);
    for (int32_t k = 1; k <= n; ++k) {
        lines.back().push_back(s.v[k]);
        // The point with the line end bit still belongs to its own polyline, and the next one
        // starts at the following point. Five points with ends at 3 and 5 give 1-3 and 4-5; the k
        // < n test avoids an empty polyline after the last point.
        if (TestBitW(s.p[k].t, ptLineEnd) && k < n)
            lines.emplace_back();
    }
    return lines;
}

} // namespace

// Decides which show types DrawInnerDet may fill with the component brush. It also steers the
// inner lines there: a type that answers false gets them even when stp.DrawInner is off.
bool TModWindow::FilledShowType(showdettype s, bool drawComp)
{
    switch (s) {
    case ShowSelectDet:
    case ShowOrder:
    case ShowSelectComp:
    case ShowDetInner:
    case ShowCPN:
    case ShowCover:
        return true;
    case ShowDetMirror:
        return drawComp;
    default:
        return false;
    }
}

// DrawSegments and DrawInnerDet both ask this, the first for lengths along the contour and the
// second for lengths along the margin contour. Placeholders get none.
bool TModWindow::WritesLengths(int32_t n) const
{
    if (!stp.DrawLen || pos->ADTestDetAtr(n, atrPlaceholder))
        return false;
    switch (showtype) {
    case ShowSelectDet:
    case ShowOrder:
    case ShowSelectComp:
    case DetGRD:
    case ShowDetPnt:
    case ShowDetLine:
    case ShowDetid:
    case ShowDetRunIn:
        return true;
    // These two types write lengths only while the component fill is off. ImageRect leaves room
    // for the text under the same condition, so the two have to change together.
    case ShowDetMirror:
    case ShowDetInner:
        return !stp.DrawComp;
    default:
        return false;
    }
}

// The component's own colour wins over the palette. A component number outside the table is not
// used as an index; it counts as having no own colour and goes on to ComponentColor.
int32_t TModWindow::ComponentBrush(const DetRec &d) const
{
    const int32_t c = d.inf.cmpnum;
    const ModelRec &md = Model().md;
    const int32_t own = c >= 0 && c < ModelComponentSlots ? md.cmp[c].clr : clNone;
    return own != clNone ? own : ComponentColor(c, *clr);
}

// Sets the pen for the segment that starts at point n1 of piece n. The tests run from general to
// special and later ones overwrite earlier ones, so their order matters; a placeholder leaves
// early with a dashed contour pen.
void TModWindow::SelectPen(const DetRec &d, int32_t n, int32_t n1)
{
    TCanvas &c = Canvas();
    c.Pen.Color = clr->ContourColor(d.inf);
    if (pos->ADTestDetAtr(n, atrPlaceholder)) {
        c.Pen.Style = TPenStyle::psDash;
        return;
    }
    c.Pen.Style = TPenStyle::psSolid;
    // An index above npoint means an inner line, whose first point decides style and colour. The
    // contour colour set above is handed to InnerColor as the base.
    if (n1 > d.npoint) {
        const detpoint &pt = d.p[n1];
        if (IsDashedPoint(pt))
            c.Pen.Style = TPenStyle::psDash;
        c.Pen.Color = clr->InnerColor(c.Pen.Color, pt);
    } else if (d.inf.prntid != 0 && showtype == ShowDetMirror) {
        c.Pen.Style = TPenStyle::psDash;
    }
    // On a fold the segment starting at npoint - 1 is dotted, and on a double fold the one before
    // it too: with 8 contour points these are the segments starting at 7 and 6. DrawSymmLine draws
    // the same edges when the contour is not drawn in segments.
    if (IsDetOnFold(d) && (n1 == d.npoint - 1 || (IsDetOnDoubleFold(d) && n1 == d.npoint - 2)))
        c.Pen.Style = TPenStyle::psDot;
    if (showtype == DetGRD) {
        int32_t mi = 0, ma = 0;
        FindSizeBounds(mi, ma);
        const SizeRec &sz = Model().md.sz;
        // The last matching test wins: a drawn size that is both the smallest and the current one
        // ends with colour 5, not 6.
        if (drawingSize_ == mi)
            c.Pen.Color = clr->FindColor(6);
        if (drawingSize_ == sz.basesize)
            c.Pen.Color = clr->FindColor(31);
        if (drawingSize_ == ma)
            c.Pen.Color = clr->FindColor(7);
        if (drawingSize_ == sz.grdp.csize)
            c.Pen.Color = clr->FindColor(5);
    }
}

// Gives the screen rectangle that the drawing of a piece may cover, from its screen extremes,
// which must be computed beforehand. In DetGRD it is the whole widget. Elsewhere it grows by the
// notch length or the point symbol size, whichever is larger, and then by room for labels.
QRect TModWindow::ImageRect(const DetRec &d, int32_t)
{
    if (showtype == DetGRD)
        return p->rect();
    QRect r = QRect(QPoint(d.xgmi, d.ygma), QPoint(d.xgma, d.ygmi)).normalized();
    const int32_t grow = std::max(NotchLen(), std::max<int32_t>(stp.p.pntpix, stp.p.intpntpix) + 1);
    r.adjust(-grow, -grow, grow, grow);
    QString room;
    switch (showtype) {
    case ShowDetMirror:
    case ShowDetInner:
        // The sample text is as long as a formatted zero length: when that prints as three
        // characters, the room is measured on "XXX".
        if (!stp.DrawComp)
            room = QString(FormatLength(ReadLengthFormat(), 0).size(), QLatin1Char('X'));
        break;
    case ShowDetPnt:
    case ShowDetLine:
        if (stp.DrawLen)
            room = QString(FormatLength(ReadLengthFormat(), 0).size(), QLatin1Char('X'));
        break;
    case ShowOrder:
    case ShowSew:
    case ShowMargin:
    case ShowCPN:
        room = QStringLiteral("XXXX");
        break;
    case PntRule:
    case ShowDetid:
    case ShowPntId:
        room = QStringLiteral("XXXXXXXXX");
        break;
    case ShowDetMark:
        for (int32_t k = d.npoint + 1; k <= LastDetPoint(d); ++k) {
            const detpoint &pt = d.p[k];
            // pt.at indexes the mark table, whose used slots are 1 to DetMarkSlots, so other
            // values must be skipped before the lookup below.
            if (!TestBitW(pt.t, ptMark) || pt.at < 1 || pt.at > DetMarkSlots)
                continue;
            const detmark &m = d.mark[pt.at];
            if (m.tp != 0 && m.tp != 6)
                continue;
            float w = 0, h = 0, left = 0, top = 0, bw = 0, bh = 0;
            GetPointMarkSize(d, k, w, h);
            // A turned mark can reach beyond the piece, so the bounds of the turned rectangle are
            // joined to the result. Its lower edge is top - bh because the model's y axis points
            // up; normalized() then puts the screen corners in order.
            CalcTurnedRectBounds(d.mirrd, pt.x, pt.y, w, h, GetMarkAngle(m, d.raxx), left, top, bw, bh);
            r = r.united(
                QRect(QPoint(GRX(left), GRY(top)), QPoint(GRX(left + bw), GRY(top - bh))).normalized());
        }
        break;
    default:
        break;
    }
    if (!room.isEmpty()) {
        const QSize t = Canvas().TextExtent(room);
        // A label may hang on a point at the very edge, on whichever side, so the full text size
        // is added all round.
        r.adjust(-t.width(), -t.height(), t.width(), t.height());
    }
    return r;
}

// Draws the fold edge as a dotted line from point npoint - 1 to point 1: with 5 contour points
// that is 4 to 1, and on a double fold also 3 to 4. It is needed after a fill, when DrawSegments
// may have been skipped. The caller's pen comes back unchanged.
void TModWindow::DrawSymmLine(const DetRec &d)
{
    if (!IsDetOnFold(d) || d.npoint < 3)
        return;
    TCanvas &c = Canvas();
    const TCanvasPen pen = c.Pen;
    c.Pen.Style = TPenStyle::psDot;
    if (showtype != ShowSelectDet)
        c.Pen.Color = clr->ContourColor(d.inf);
    c.MoveTo(d.v[d.npoint - 1].x(), d.v[d.npoint - 1].y());
    c.LineTo(d.v[1].x(), d.v[1].y());
    if (IsDetOnDoubleFold(d) && d.npoint >= 4) {
        c.MoveTo(d.v[d.npoint - 2].x(), d.v[d.npoint - 2].y());
        c.LineTo(d.v[d.npoint - 1].x(), d.v[d.npoint - 1].y());
    }
    c.Pen = pen;
}

// Cuts the points from..to into segments at line ends and section ends and draws each with the pen
// SelectPen chooses for its first point. One point becomes a symbol, two a straight line, more a
// polyline or a DrawSection call. It reads d.v, so the screen points must match d.p.
void TModWindow::DrawSegments(DetRec &d, int32_t n, int32_t from, int32_t to, bool inner)
{
    TCanvas &c = Canvas();
    // Lengths measured along the margin contour stand in for those of the contour.
    const bool lengths = WritesLengths(n) && !MeasureMargin;
    const bool marks = (showtype == ShowDetMirror && stp.Drawmark) || showtype == ShowDetMark;
    std::unique_ptr<detsection> sec;
    int32_t start = from;
    for (int32_t k = from; k <= to; ++k) {
        // The last point closes a segment even without a line end bit. The k > start test keeps a
        // line's first point, when it is itself a section end, from being split off as a segment
        // of one point.
        const bool lineEnd = TestBitW(d.p[k].t, ptLineEnd) || k == to;
        if (!lineEnd && !(k > start && TestBitW(d.p[k].t, ptSectionEnd)))
            continue;
        const detpoint &first = d.p[start];
        // Only the segment's first point decides whether an inner segment is hidden; start still
        // moves on below, so the next segment is not affected.
        if (!(inner && PntHidden(first))) {
            SelectPen(d, n, start);
            const int32_t count = k - start + 1;
            if (count == 1) {
                const int32_t e = std::max<int32_t>(3, stp.p.intpntpix + 1);
                const QPoint q = d.v[start];
                const int32_t color = IsCutPoint(first) ? clr->CutColor() : c.Pen.Color;
                // The mark's own section drawing takes precedence. When DrawMarkSection returns
                // false, the point falls back to a symbol: a circle for a cut point, crossed if it
                // is also a notch, a plain dot for a mark, and a rhombus for the rest.
                if (!(marks && DrawMarkSection(d, start, color))) {
                    if (IsCutPoint(first)) {
                        c.Ellipse(q.x() - e, q.y() - e, q.x() + e + 1, q.y() + e + 1);
                        if (TestBitW(first.t, ptNotch)) {
                            c.MoveTo(q.x() - e, q.y());
                            c.LineTo(q.x() + e, q.y());
                            c.MoveTo(q.x(), q.y() - e);
                            c.LineTo(q.x(), q.y() + e);
                        }
                        DrawPnt(q.x(), q.y(), 1);
                    } else if (TestBitW(first.t, ptMark)) {
                        DrawPnt(q.x(), q.y(), stp.p.pntpix);
                    } else {
                        const std::array<QPoint, 5> rhombus = {
                            QPoint(q.x() - e, q.y()), QPoint(q.x(), q.y() - e), QPoint(q.x() + e, q.y()),
                            QPoint(q.x(), q.y() + e), QPoint(q.x() - e, q.y())};
                        c.Polyline(rhombus);
                    }
                }
            } else if (count == 2) {
                c.MoveTo(d.v[start].x(), d.v[start].y());
                c.LineTo(d.v[k].x(), d.v[k].y());
                if (lengths) {
                    // The section record is allocated at the first segment that needs it and
                    // reused after that, so it has to be cleared before each filling.
                    if (!sec)
                        sec = std::make_unique<detsection>();
                    ClearDetSection(*sec);
                    sec->p[1] = d.p[start];
                    sec->p[2] = d.p[k];
                    sec->npoint = 2;
                    DrawSectionLength(*sec);
                }
            } else {
                // Smoothing a long section costs more than it shows.
                const bool smooth = stp.DrawSpline && !pos->ADTestDetAtr(n, atrPlaceholder) && count < 50;
                // Four points whose first, third and fourth are Bezier points form a curve. Such a
                // segment goes to DrawSection even with smoothing and lengths off, because a plain
                // polyline would join its points with straight lines.
                const bool bezier = count == 4 && IsBezierPoint(d.p[start]) &&
                                    IsBezierPoint(d.p[start + 2]) && IsBezierPoint(d.p[start + 3]);
                if (!smooth && !lengths && !bezier) {
                    // A plain polyline needs no section record: the piece's screen points are ready.
                    c.Polyline(std::vector<QPoint>(d.v.begin() + start, d.v.begin() + k + 1));
                } else {
                    if (!sec)
                        sec = std::make_unique<detsection>();
                    ClearDetSection(*sec);
                    CopyRangeToSection(d, start, k, *sec);
                    DrawSection(*sec, smooth, lengths);
                }
            }
        }
        // After a line end the next segment starts at a fresh point, but neighbouring sections
        // share their end point. For points 1 to 7, a section end at 4 gives 1-4 and 4-7, while a
        // line end at 4 gives 1-4 and 5-7.
        start = lineEnd ? k + 1 : k;
    }
}

// Draws notches and construction ticks first and the point symbols after them, so the symbols lie
// on top.
void TModWindow::DrawPoints(DetRec &d, int32_t from, int32_t to)
{
    const int32_t len = NotchLen();
    for (int32_t k = from; k <= to; ++k) {
        if (stp.DrawNotch)
            DrawNotch(d, k, static_cast<float>(len));
        if (stp.DrawConstr)
            DrawConstr(d, k, static_cast<float>(len), stp.LongConst);
    }
    // The symbols go to the canvas in one call: a call per point took a third of a repaint.
    pointsAt_.clear();
    for (int32_t k = from; k <= to; ++k) {
        // With bit 10 of wrd0 set, a notch gets no point symbol unless it is also a section end.
        // Its notch mark above is not affected.
        if (TestBitW(d.inf.wrd0, 10) && TestBitW(d.p[k].t, ptNotch) && !TestBitW(d.p[k].t, ptSectionEnd))
            continue;
        pointsAt_.push_back(d.v[k]);
    }
    DrawPnts(pointsAt_, stp.p.pntpix);
}

// Writes the point's number at its screen position. A pid of 0 means there is no number, and the
// canvas font colour is put back afterwards.
void TModWindow::DrawPointNumber(const DetRec &d, int32_t i, int32_t color)
{
    const detpoint &pt = d.p[i];
    // A grain line's source point has a number of its own meaning: none is shown for it.
    if (pt.pid == 0 || (TestBitW(pt.t, ptMark) && pt.at == atGrainSource))
        return;
    TCanvas &c = Canvas();
    const int32_t saved = c.Font.Color;
    c.Font.Color = color;
    c.TextOut(d.v[i].x(), d.v[i].y(), QString::number(pt.pid));
    c.Font.Color = saved;
}

void TModWindow::DrawPntId(const DetRec &d, int32_t i)
{
    DrawPointNumber(d, i, Red);
}

void TModWindow::DrawPntLongIds(const DetRec &d, int32_t n1, int32_t n2)
{
    TCanvas &c = Canvas();
    const int32_t saved = c.Font.Color;
    c.Font.Color = Red;
    // The range is clamped to the used slots, which start at 1, so a caller's wider range cannot
    // index outside the arrays.
    for (int32_t k = std::max(n1, 1); k <= std::min(n2, DetPointSlots); ++k)
        if (!d.p[k].ids.isEmpty())
            c.TextOut(d.v[k].x(), d.v[k].y(), d.p[k].ids);
    c.Font.Color = saved;
}

// DrawInnerDet calls this once for the contour and once for the inner points. Other show types
// than the three tested here write nothing, and ShowPntId numbers only section ends.
void TModWindow::DrawPointLabels(const DetRec &d, int32_t from, int32_t to)
{
    if (showtype == PntRule) {
        DrawRuleLabels(d, from, to);
    } else if (showtype == ShowDetid) {
        DrawPntLongIds(d, from, to);
    } else if (showtype == ShowPntId) {
        for (int32_t k = from; k <= to; ++k)
            if (TestBitW(d.p[k].t, ptSectionEnd))
                DrawPointNumber(d, k, Fuchsia);
    }
}

// Fills the marking template with the piece's values and writes it across the middle of the piece.
// Nothing is written outside the Outer mode, with marking switched off, or with a blank template.
void TModWindow::DrawSCRAnnotation(DetRec &d)
{
    if (currentmode != mode::Outer || !stp.domarkpiece || TrimStr(stp.markpiece).isEmpty())
        return;
    VarValue v;
    InitVarValue(v);
    DetToVarValue(d, v);
    const QString text = ExpandMarkTemplate(stp.markpiece, v);
    TCanvas &c = Canvas();
    const TCanvasFont saved = c.Font;
    if (ProgFont) {
        c.Font.Name = ProgFont->Name;
        c.Font.Size = ProgFont->Size;
        c.Font.Height = 0;
        c.Font.Width = 0;
    }
    c.Font.Escapement = 0;
    const QSize size = c.TextExtent(text);
    // Half the text size is taken off the middle of the screen extremes: extremes of 100 and 300
    // with a text 60 wide give a start at 200 - 30 = 170.
    c.TextOut((d.xgmi + d.xgma) / 2 - size.width() / 2, (d.ygmi + d.ygma) / 2 - size.height() / 2, text);
    c.Font = saved;
}

// Paints the piece in layers, each over the one before: fill, seam line, margin or parts, contour,
// points and labels, inner lines, marks and grain line. Moving a step changes what covers what.
// ScreenDetPnts must have run on d, and the caller's pen and brush are restored at the end.
void TModWindow::DrawInnerDet(DetRec &d, int32_t n)
{
    TCanvas &c = Canvas();
    const TCanvasPen pen = c.Pen;
    const TCanvasBrush brush = c.Brush;
    c.Pen.Width = std::max<int32_t>(1, stp.p.linepix);
    const bool filled = FilledShowType(showtype, stp.DrawComp);
    const bool placeholder = pos->ADTestDetAtr(n, atrPlaceholder);
    // Tells whether the contour still has to be drawn in segments. The filled polygon below
    // already carries an outline and clears it; drawing the seam line sets it again.
    drawcontour1 = true;
    int32_t altFirst = 0, altLast = 0;
    const bool alt = FindAltContourLine(d, altFirst, altLast);
    bool filledDone = false;
    if (stp.DrawComp && showtype == ShowCPN) {
        // The lines that cut the piece into parts, or the alternative contour alone when there is one.
        c.Pen.Color = clr->ContourColor(d.inf);
        if (alt) {
            c.Polyline(std::vector<QPoint>(d.v.begin() + altFirst, d.v.begin() + altLast + 1));
            filledDone = true;
        } else {
            const int32_t last = LastDetPoint(d);
            int32_t start = d.npoint + 1;
            for (int32_t k = start; k <= last; ++k) {
                if (!TestBitW(d.p[k].t, ptLineEnd) && k != last)
                    continue;
                // Only a line that starts with a split point and has at least two points is drawn.
                // The k != last test above also closes a last line that has no end bit.
                if (TestBitW(d.p[start].t, ptSplitLine) && k > start)
                    c.Polyline(std::vector<QPoint>(d.v.begin() + start, d.v.begin() + k + 1));
                start = k + 1;
            }
        }
    }
    if (stp.DrawComp && filled && !filledDone) {
        // The alternative contour is painted first, so the piece's own fill covers it where the
        // two overlap.
        if (alt) {
            c.Brush = TCanvasBrush();
            c.Brush.Color = clr->FindColor(56);
            c.Pen.Color = clr->ContourColor(d.inf);
            c.Pen.Style = TPenStyle::psSolid;
            c.Polygon(std::vector<QPoint>(d.v.begin() + altFirst, d.v.begin() + altLast + 1));
        }
        // A piece with a parent gets the vertical hatch instead of its component's picture.
        SetComponentBrush(d, d.inf.prntid != 0);
        c.Pen.Color = clr->ContourColor(d.inf);
        c.Pen.Style = placeholder ? TPenStyle::psDash : TPenStyle::psSolid;
        c.Polygon(ExpandedOutline(d));
        drawcontour1 = false;
    }
    if (stp.DrawSew || showtype == ShowSew) {
        DrawSeamLine(d);
        drawcontour1 = true;
    }
    // With MeasureMargin on, the lengths belong to the margin contour, and DrawSegments leaves out
    // its own. ShowMargin draws that contour in either case; other show types draw it only to
    // carry the lengths.
    const bool marginLengths = MeasureMargin && WritesLengths(n);
    if (showtype == ShowMargin)
        DrawMarginContour(d, marginLengths);
    else if (showtype == ShowCPN)
        DrawContourParts(d);
    if (!filled) {
        c.Brush = TCanvasBrush();
        c.Brush.Color = clr->FindColor(1);
    }
    if (marginLengths && showtype != ShowMargin)
        DrawMarginContour(d, true);
    if (drawcontour1)
        DrawSegments(d, n, 1, d.npoint, false);
    DrawSymmLine(d);
    if (!placeholder) {
        DrawPoints(d, 1, d.npoint);
        DrawPointLabels(d, 1, d.npoint);
        if (showtype == ShowSew)
            DrawSeamWidths(d, false);
        else if (showtype == ShowMargin)
            DrawSeamWidths(d, true);
        else if (showtype == ShowDetMeasure)
            DrawMeasureParam(d);
    }
    const int32_t last = LastDetPoint(d);
    if ((stp.DrawInner || !filled) && last > d.npoint) {
        // The flag is only raised here, so a piece without inner points leaves what an earlier
        // piece set.
        InnerPntsOnScr = true;
        DrawSegments(d, n, d.npoint + 1, last, true);
        DrawPointLabels(d, d.npoint + 1, last);
    }
    if (stp.draw1pnt && d.npoint > 0)
        DrawPntClr(d.v[1].x(), d.v[1].y(), std::max<int32_t>(2, stp.p.pntpix), Red);
    if (stp.draw1pnt && stp.drawcutpt)
        DrawCutLineEnds(d);
    // DrawSegments uses the same condition to draw mark sections in place of point symbols, so the
    // two have to stay alike.
    const bool marks = (showtype == ShowDetMirror && stp.Drawmark) || showtype == ShowDetMark;
    if (marks && !placeholder)
        DrawNamePnts(d, false, showtype == ShowDetMark || stp.DrawPrint, stp.DrawInner);
    if (stp.Showori && filled) {
        c.Pen.Color = clr->ContourColor(d.inf);
        DrawOriLine(d, stp.showtolr);
    }
    if (showtype == ShowDetRunIn)
        DrawRunIn(d);
    c.Pen = pen;
    c.Brush = brush;
}

void TModWindow::DrawRunIn(const DetRec &d)
{
    TCanvas &c = Canvas();
    const int32_t saved = c.Font.Color;
    c.Font.Color = Red;
    const int32_t line = c.TextExtent(QStringLiteral("XX")).height();
    const int32_t y = (d.ygmi + d.ygma) / 2 - line;
    // The upper factors sit one "XX" inside the right extreme so that they stay on the piece.
    const int32_t right = d.xgma - c.TextExtent(QStringLiteral("XX")).width();
    c.TextOut(d.xgmi, y, QStringLiteral("x") + FloatToShortText(d.inf.kxd));
    c.TextOut(d.xgmi, y + line, QStringLiteral("y") + FloatToShortText(d.inf.kyd));
    c.TextOut(right, y, QStringLiteral("x") + FloatToShortText(d.inf.kxu));
    c.TextOut(right, y + line, QStringLiteral("y") + FloatToShortText(d.inf.kyu));
    c.Font.Color = saved;
}

// A piece without a place in the order (order[n] is 0) is filled and shows its own number n. A
// piece that has one is only outlined, with its place in a box.
void TModWindow::DrawOrderDet(DetRec &d, int32_t n)
{
    TCanvas &c = Canvas();
    const TCanvasBrush brush = c.Brush;
    const std::vector<QPoint> contour = ExpandedOutline(d);
    const int32_t o = order[n];
    const QPoint centre((d.xgmi + d.xgma) / 2, (d.ygmi + d.ygma) / 2);
    if (o == 0) {
        SetComponentBrush(d, false);
        c.Polygon(contour);
        c.TextOut(centre.x(), centre.y(), QString::number(n));
    } else {
        c.Polyline(contour);
        const QString text = QString::number(o);
        const QSize t = c.TextExtent(text);
        c.Brush = TCanvasBrush();
        c.Brush.Color = clr->FindColor(1);
        // The box is sized to the text and drawn first, since the text goes at the same corner on
        // top of it.
        c.Rectangle(centre.x(), centre.y(), centre.x() + t.width(), centre.y() + t.height());
        c.TextOut(centre.x(), centre.y(), text);
    }
    c.Brush = brush;
}

// Draws piece n by the current show type. The erased mark is cleared even when the piece turns out
// not to be visible, and the screen points are computed before anything else because all drawing
// below relies on them.
void TModWindow::DrawMemDet(DetRec &d, int32_t n)
{
    pos->ADBClrDetAtr(n, atrErased);
    ScreenDetPnts(d);
    if (!DetVisible(d))
        return;
    TCanvas &c = Canvas();
    const bool placeholder = pos->ADTestDetAtr(n, atrPlaceholder);
    const bool outlined = currentmode == mode::SelectDet && showtype != ShowSelectDet;
    // The outline is built only for the cases that use it, since expanding curves means working on
    // a second piece record.
    std::vector<QPoint> contour;
    if (showtype == ShowSelectDet || showtype == ShowSelectComp || outlined)
        contour = ExpandedOutline(d);
    switch (showtype) {
    case ShowSelectDet:
    case ShowSelectComp: {
        const TCanvasBrush brush = c.Brush;
        c.Brush = TCanvasBrush();
        c.Brush.Color = clr->FindColor(pos->ADTestDetAtr(n, atrSelected) ? 4 : 36);
        SelectPen(d, n, 1);
        c.Polygon(contour);
        c.Brush = brush;
        for (int32_t k = 1; k <= d.npoint; ++k)
            if (stp.DrawNotch)
                DrawNotch(d, k, static_cast<float>(NotchLen()));
        DrawSymmLine(d);
        if (showtype == ShowSelectComp && pos->ADTestDetAtr(n, atrSelected))
            c.TextOut((d.xgmi + d.xgma) / 2, (d.ygmi + d.ygma) / 2,
                      QString::number(d.inf.ndet) + QLatin1Char(' '));
        break;
    }
    case ShowOrder:
        DrawOrderDet(d, n);
        break;
    // The piece itself is not drawn here in this show type, though the selection outline after the
    // switch still applies.
    case DetGRD:
        break;
    case ShowDetInner:
        DrawInnerDet(d, n);
        break;
    case ShowDetMirror:
        // Only an even piece number gets the mirrored copy: 2 and 4 do, 1 and 3 do not. The copy
        // is drawn first so that the piece itself lies over it.
        if (stp.DrawMirrored && TestBitW(d.inf.wrd0, 5) && d.inf.ndet % 2 == 0)
            DrawMirrorCopy(d, n);
        DrawInnerDet(d, n);
        DrawSCRAnnotation(d);
        break;
    default:
        // A placeholder is left out here, while ShowDetInner and ShowDetMirror still draw it with
        // dashed lines.
        if (!placeholder)
            DrawInnerDet(d, n);
        break;
    }
    // The selection mode outlines the pieces, except where the fill already shows what is selected.
    if (outlined) {
        const TCanvasPen pen = c.Pen;
        c.Pen.Color = pos->ADTestDetAtr(n, atrSelected) ? Red : Black;
        c.Pen.Style = TPenStyle::psSolid;
        c.Polyline(contour);
        c.Pen = pen;
    }
}

// ---- seam line, margins, contour parts ------------------------------------------------------------------

void TModWindow::DrawSeamLine(const DetRec &d)
{
    // The seam line needs a model with wsew set, a piece with an allowance and at least two seam
    // points; otherwise nothing is drawn.
    if (!pos->cm || !pos->cm->wsew || showtype == DetGRD || !HasSeamAllowance(d))
        return;
    const int32_t count = std::min<int32_t>(d.sewpoint, DetPointSlots);
    if (count < 2)
        return;
    TCanvas &c = Canvas();
    const TCanvasPen pen = c.Pen;
    const TCanvasBrush brush = c.Brush;
    c.Pen.Color = Black;
    c.Pen.Style = TPenStyle::psDot;
    c.Brush = TCanvasBrush();
    c.Brush.Color = clWhite;
    auto sec = std::make_unique<detsection>();
    // Runs of segments with an allowance at either end are drawn as one section each, so that smoothing
    // sees the whole run.
    int32_t k = 1;
    while (k < count) {
        if (d.w[k].c <= 0 && d.w[k + 1].c <= 0) {
            ++k;
            continue;
        }
        // The run grows while the next segment has an allowance at either end. Allowances 0, 10,
        // 10, 0, 0, 0 give one run from point 1 to point 4.
        int32_t e = k + 1;
        while (e < count && (d.w[e].c > 0 || d.w[e + 1].c > 0))
            ++e;
        ClearDetSection(*sec);
        for (int32_t i = k; i <= e; ++i)
            sec->p[++sec->npoint] = d.w[i];
        ClearBitW(sec->p[sec->npoint].t, ptLineEnd);
        DrawSection(*sec, stp.DrawSpline, false);
        // The run's last point may start the next segment, so the scan resumes on it and not after
        // it.
        k = e;
    }
    c.Pen = pen;
    c.Brush = brush;
}

// Labels each segment at its middle with the width held by its first point. With margin set the
// value is ax / 10, so 25 reads as 2.5; otherwise it is c. Without a usable seam line the contour
// is labelled instead.
void TModWindow::DrawSeamWidths(const DetRec &d, bool margin)
{
    const bool seam = d.sewpoint >= 2;
    const int32_t count = std::min<int32_t>(seam ? d.sewpoint : d.npoint, DetPointSlots);
    const pntarray &line = seam ? d.w : d.p;
    TCanvas &c = Canvas();
    const lenformat lf = ReadLengthFormat();
    for (int32_t k = 1; k < count; ++k) {
        const detpoint &a = line[k], &b = line[k + 1];
        const float width = margin ? a.ax / 10.0f : static_cast<float>(a.c);
        const QString text = FormatLength(lf, width);
        const QSize t = c.TextExtent(text);
        c.TextOut(GRX((a.x + b.x) / 2) - t.width() / 2, GRY((a.y + b.y) / 2) - t.height() / 2, text);
    }
}

void TModWindow::DrawMarginContour(const DetRec &d, bool lengths)
{
    // The margin is built on a copy, because the steps below overwrite the points. Their order
    // counts: the seam line is filled from the contour if it is empty, its curves are flattened,
    // and only then is the margin contour built and read from p and npoint.
    auto m = std::make_unique<DetRec>(d);
    if (m->sewpoint == 0)
        CopyContourToSeam(*m);
    int32_t count = std::min<int32_t>(m->sewpoint, DetPointSlots);
    if (FlattenBezierSections(m->w, count, m->inrpoint) > 0)
        m->sewpoint = static_cast<uint16_t>(count);
    BuildMarginContour(*m, false);
    TCanvas &c = Canvas();
    const TCanvasPen pen = c.Pen;
    c.Pen.Color = Grey;
    c.Pen.Style = TPenStyle::psSolid;
    auto sec = std::make_unique<detsection>();
    int32_t start = 1;
    for (int32_t k = 2; k <= m->npoint; ++k) {
        // The last point closes the final section even without a section end bit. Neighbouring
        // sections share a point: an end at 4 of 9 points gives 1-4 and 4-9.
        if (!TestBitW(m->p[k].t, ptSectionEnd) && k != m->npoint)
            continue;
        ClearDetSection(*sec);
        CopyRangeToSection(*m, start, k, *sec);
        ClearBitW(sec->p[sec->npoint].t, ptLineEnd);
        // Smoothing is limited to sections of 3 to 49 points; two points are a straight line
        // anyway.
        DrawSection(*sec, stp.DrawSpline && sec->npoint > 2 && sec->npoint < 50, lengths && stp.DrawLen);
        start = k;
    }
    c.Pen = pen;
}

void TModWindow::DrawContourParts(const DetRec &d)
{
    const bool offset =
        RegIni && RegIni->ReadBool(QStringLiteral("quorin cpn"), QStringLiteral("cpncover"), false);
    TCanvas &c = Canvas();
    const TCanvasPen pen = c.Pen;
    const TCanvasBrush brush = c.Brush;
    auto rest = std::make_unique<DetRec>();
    // The same offset setting goes to RemoveDetLoops and to BuildDetCPN below, so that the grey
    // area and the numbered parts describe the same division.
    RemoveDetLoops(d, *rest, offset);
    ScreenDetPnts(*rest);
    c.Brush = TCanvasBrush();
    c.Brush.Color = Grey;
    c.Pen.Color = clr->ContourColor(d.inf);
    c.Pen.Style = TPenStyle::psSolid;
    if (rest->npoint > 2)
        c.Polygon(std::vector<QPoint>(rest->v.begin() + 1, rest->v.begin() + 1 + rest->npoint));
    auto descr = std::make_unique<DetDescr>();
    BuildDetCPN(d, *descr, offset);
    // Parts are numbered from 1 and slot 0 is not read, so the highest usable index is one less
    // than the table's size.
    const int32_t parts = std::min<int32_t>(descr->NCPN, static_cast<int32_t>(descr->CPN.size()) - 1);
    const TCanvasFont font = c.Font;
    c.Font.Escapement = 0;
    for (int32_t i = 1; i <= parts; ++i) {
        const CpnPart part = GetCpnPart(descr->CPN[i]);
        if (!part.present)
            continue;
        const QString text = QString::number(i);
        const QSize t = c.TextExtent(text);
        const int32_t x = GRX(part.mx) - t.width() / 2, y = GRY(part.my) - t.height() / 2;
        // The rest of the piece, which the grey fill shows, keeps its number on grey.
        c.Brush = TCanvasBrush();
        c.Brush.Color = i == parts ? Grey : clr->FindColor(1);
        c.Pen.Style = TPenStyle::psClear;
        c.Rectangle(x, y, x + t.width() + 1, y + t.height() + 1);
        c.TextOut(x, y, text);
    }
    c.Font = font;
    c.Pen = pen;
    c.Brush = brush;
}

// ---- labels -------------------------------------------------------------------------------------------

QString TModWindow::RuleLabel(const DetRec &d, const detpoint &pt) const
{
    // Type 1 shows the rule text, types 2 and 3 the first or second part of a rule. An empty
    // result, also for a rule that cannot be found, makes DrawRuleLabels skip the point.
    switch (showruletype) {
    case 1:
        return PointRuleText(pt);
    case 2:
    case 3: {
        // A number of 0 or above is shown as it stands. A negative one refers to the piece's own
        // table: 7 gives the label "7", while -3 looks up rule 3 in d.r and shows the dx and dy of
        // its first row.
        if (pt.r >= 0)
            return QString::number(pt.r);
        auto fr = std::make_unique<fullrule>();
        if (!GetDetRule(d.r, -pt.r, *fr))
            return QString();
        // A rule of one part has no second part: its own rows answer for both.
        const RuleRec &part = !fr->existpref ? fr->r : showruletype == 2 ? fr->pri : fr->pro;
        const ruleint &row = part.p[0];
        return FloatToFixed(row.dx, 0, 2) + QLatin1Char(' ') + FloatToFixed(row.dy, 0, 2) +
               (part.ndim > 1 ? QStringLiteral("s") : QString());
    }
    default:
        return QString();
    }
}

void TModWindow::DrawRuleLabels(const DetRec &d, int32_t from, int32_t to)
{
    TCanvas &c = Canvas();
    const int32_t saved = c.Font.Color;
    for (int32_t k = std::max(from, 1); k <= std::min(to, DetPointSlots); ++k) {
        const detpoint &pt = d.p[k];
        if (!TestBitW(pt.t, ptControl))
            continue;
        const QString text = RuleLabel(d, pt);
        if (text.isEmpty())
            continue;
        // Red marks a positive rule number; purple covers 0 and the rules kept in the piece
        // itself.
        c.Font.Color = pt.r > 0 ? Red : Purple;
        c.TextOut(d.v[k].x() - c.TextExtent(text).width() / 3, d.v[k].y(), text);
    }
    c.Font.Color = saved;
}

void TModWindow::DrawMeasureParam(const DetRec &d)
{
    QString line;
    if (FindParamLine(currentpar, d.xv.xv1, line) < 0)
        return;
    // The seam line's points are used when the piece has any; otherwise the contour and inner
    // points are. An unknown parameter has already returned above.
    if (d.sewpoint > 0)
        DrawTransformerParam(d.w, std::min<int32_t>(SeamPointCount(d), DetPointSlots), line);
    else
        DrawTransformerParam(d.p, LastDetPoint(d), line);
}

// ---- mirror copy, cut lines, mark sections -------------------------------------------------------------

void TModWindow::DrawMirrorCopy(const DetRec &d, int32_t n)
{
    auto m = std::make_unique<DetRec>(d);
    CalcDetBounds(*m);
    // The middle comes from the extreme points that CalcDetBounds has just found. Moving it to the
    // origin and back keeps the copy in place: extremes of 100 and 300 give cx = 200, so the piece
    // is mirrored between -100 and 100.
    const float cx = (m->p[m->nxi].x + m->p[m->nxa].x) / 2, cy = (m->p[m->nyi].y + m->p[m->nya].y) / 2;
    MoveDet(*m, -cx, -cy);
    MirrorDet(*m, false, TestBitW(d.inf.wrd0, 4) ? Pi / 2 : 0.0f);
    MoveDet(*m, cx, cy);
    // The copy still holds the screen points of the unmirrored piece, and DrawSegments draws from
    // those, so they are computed again.
    ScreenDetPnts(*m);
    DrawSegments(*m, n, 1, m->npoint, false);
}

void TModWindow::DrawCutLineEnds(const DetRec &d)
{
    const int32_t last = LastDetPoint(d);
    const int32_t size = std::max<int32_t>(2, stp.p.pntpix);
    int32_t start = d.npoint + 1;
    for (int32_t k = start; k <= last; ++k) {
        if (!TestBitW(d.p[k].t, ptLineEnd) && k != last)
            continue;
        // Single points are passed over, which also guarantees that start + 1 below is a point of
        // the same line.
        if (k > start && IsCutPoint(d.p[start])) {
            DrawPntClr(d.v[k].x(), d.v[k].y(), size, Green);
            // The start is painted after the end, so on a closed line, where both fall on one
            // spot, the red start mark stays visible.
            DrawPntClr(d.v[start].x(), d.v[start].y(), size, Red);
            if (stp.drawcutarrow)
                DrawArrowHeadClr(d.v[start].x(), d.v[start].y(), d.v[start + 1].x(), d.v[start + 1].y(), 40,
                                 clr->CutColor());
        }
        start = k + 1;
    }
}

// Draws the section file that belongs to the mark at point k. False means that there was nothing
// to draw, and DrawSegments then puts a symbol there.
bool TModWindow::DrawMarkSection(const DetRec &d, int32_t k, int32_t color)
{
    QString file, values;
    if (!GetMarkSectionFile(d, k, file, values))
        return false;
    auto sec = std::make_unique<detsection>();
    if (!InsertSectionAtPoint(*sec, file, d.p[k], true, values) || sec->npoint == 0)
        return false;
    // SectionLines reads the section's screen points, so they have to be computed before the call
    // below.
    ScreenSecPnts(*sec);
    TCanvas &c = Canvas();
    const TCanvasPen pen = c.Pen;
    c.Pen.Color = color;
    for (const std::vector<QPoint> &line : SectionLines(*sec))
        if (line.size() > 1)
            c.Polyline(line);
    c.Pen = pen;
    return true;
}

// ---- component pictures -------------------------------------------------------------------------------

QImage TModWindow::ComponentPicture(const DetRec &d)
{
    // Returns the component's picture, or a null image when the number is out of range, no name is
    // given, or the file does not exist. Null is a normal answer here and leaves the brush with
    // its colour alone.
    const int32_t cn = d.inf.cmpnum;
    if (cn < 0 || cn >= ModelComponentSlots)
        return {};
    const QString name = Model().md.cmp[cn].bmp.trimmed();
    // The name comes from the model record: it may only name a file of the model's own folder.
    if (name.isEmpty() || !IsPlainName(name))
        return {};
    modelnamer namer = d.model;
    const QString folder = ModelFolder(namer);
    // Without a real model folder the path would point at the root or the working directory, so no
    // picture is looked up.
    if (folder.isEmpty() || folder == u"/")
        return {};
    const QString path = ResolveCase(folder + name);
    const FileStamp stamp = StampOf(path);
    if (!stamp.exists) {
        ComponentPictures.erase(path);
        return {};
    }
    auto it = ComponentPictures.find(path);
    // The stored picture is loaded again only when the file's stamp has changed. A file that
    // cannot be decoded is kept as a null image, so it is not read again at each repaint.
    if (it == ComponentPictures.end() || !(it->second.stamp == stamp))
        it = ComponentPictures.insert_or_assign(path, ComponentPictureEntry{stamp, QImage(path)}).first;
    return it->second.image;
}

void TModWindow::SetComponentBrush(const DetRec &d, bool clone)
{
    TCanvas &c = Canvas();
    // A fresh brush drops any style or picture left by the previous piece. Callers save the canvas
    // brush themselves beforehand.
    c.Brush = TCanvasBrush();
    c.Brush.Color = ComponentBrush(d);
    if (clone) {
        c.Brush.Style = TBrushStyle::bsVertical;
        return;
    }
    c.Brush.Bitmap = ComponentPicture(d);
}

// Returns contour points 1 to npoint on the screen, with curve stretches expanded. Without curves
// they come straight from d.v, so ScreenDetPnts must have run on d.
std::vector<QPoint> TModWindow::ExpandedOutline(const DetRec &d)
{
    bool curves = false;
    for (int32_t k = 1; k <= d.npoint && !curves; ++k)
        curves = IsBezierPoint(d.p[k]);
    // Most pieces have no curve stretch: their screen points are the outline, without a copy of the piece.
    if (!curves)
        return std::vector<QPoint>(d.v.begin() + 1, d.v.begin() + 1 + d.npoint);
    auto e = std::make_unique<DetRec>();
    ExpandDetCurves(d, *e, false);
    ScreenDetPnts(*e);
    return std::vector<QPoint>(e->v.begin() + 1, e->v.begin() + 1 + e->npoint);
}

// ---- groups under the pointer -------------------------------------------------------------------------

void TModWindow::OutlineGroup(int32_t n, bool red)
{
    if (n < 1 || n > PieceCount())
        return;
    TCanvas &c = Canvas();
    const TCanvasPen pen = c.Pen;
    auto d = std::make_unique<DetRec>();
    for (int32_t m : GroupOf(n)) {
        // The cheap flag test comes first, so pieces that are not on the screen are not read at
        // all.
        if (!pos->ADTestDetAtr(m, atrOnScreen) || !GetDetINXY(*d, Model().md.dp.csize, m))
            continue;
        c.Pen.Color = red ? Red : clr->ContourColor(d->inf);
        c.Pen.Style = TPenStyle::psSolid;
        c.Polyline(std::vector<QPoint>(d->v.begin() + 1, d->v.begin() + 1 + d->npoint));
    }
    c.Pen = pen;
}
