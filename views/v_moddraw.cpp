// The model window's drawing of one piece by its show type: pens, fills, segments, points and labels.
#include "v_modwin.h"

#include "d_Common.h"
#include "d_detlines.h"
#include "d_detmarks.h"
#include "d_marks.h"
#include "d_regini.h"
#include "d_units.h"

#include <memory>

namespace
{

constexpr int32_t Red = 255;
constexpr int32_t Black = 0;
constexpr int32_t Fuchsia = 255 | (255 << 16);

} // namespace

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
    case ShowDetMirror:
    case ShowDetInner:
        return !stp.DrawComp;
    default:
        return false;
    }
}

int32_t TModWindow::ComponentBrush(const DetRec &d) const
{
    const int32_t c = d.inf.cmpnum;
    const ModelRec &md = Model().md;
    const int32_t own = c >= 0 && c < ModelComponentSlots ? md.cmp[c].clr : clNone;
    return own != clNone ? own : ComponentColor(c, *clr);
}

void TModWindow::SelectPen(const DetRec &d, int32_t n, int32_t n1)
{
    TCanvas &c = Canvas();
    c.Pen.Color = clr->ContourColor(d.inf);
    if (pos->ADTestDetAtr(n, atrPlaceholder)) {
        c.Pen.Style = TPenStyle::psDash;
        return;
    }
    c.Pen.Style = TPenStyle::psSolid;
    if (n1 > d.npoint) {
        const detpoint &pt = d.p[n1];
        if (IsDashedPoint(pt))
            c.Pen.Style = TPenStyle::psDash;
        c.Pen.Color = clr->InnerColor(c.Pen.Color, pt);
    } else if (d.inf.prntid != 0 && showtype == ShowDetMirror) {
        c.Pen.Style = TPenStyle::psDash;
    }
    if (IsDetOnFold(d) && (n1 == d.npoint - 1 || (IsDetOnDoubleFold(d) && n1 == d.npoint - 2)))
        c.Pen.Style = TPenStyle::psDot;
    if (showtype == DetGRD) {
        int32_t mi = 0, ma = 0;
        FindSizeBounds(mi, ma);
        const SizeRec &sz = Model().md.sz;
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
    default:
        break;
    }
    if (!room.isEmpty()) {
        const QSize t = Canvas().TextExtent(room);
        r.adjust(-t.width(), -t.height(), t.width(), t.height());
    }
    return r;
}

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

void TModWindow::DrawSegments(DetRec &d, int32_t n, int32_t from, int32_t to, bool inner)
{
    TCanvas &c = Canvas();
    const bool lengths = WritesLengths(n);
    std::unique_ptr<detsection> sec;
    int32_t start = from;
    for (int32_t k = from; k <= to; ++k) {
        const bool lineEnd = TestBitW(d.p[k].t, ptLineEnd) || k == to;
        if (!lineEnd && !(k > start && TestBitW(d.p[k].t, ptSectionEnd)))
            continue;
        const detpoint &first = d.p[start];
        if (!(inner && PntHidden(first))) {
            SelectPen(d, n, start);
            const int32_t count = k - start + 1;
            if (count == 1) {
                const int32_t e = std::max<int32_t>(3, stp.p.intpntpix + 1);
                const QPoint q = d.v[start];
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
                    const std::array<QPoint, 5> rhombus = {QPoint(q.x() - e, q.y()), QPoint(q.x(), q.y() - e),
                                                           QPoint(q.x() + e, q.y()), QPoint(q.x(), q.y() + e),
                                                           QPoint(q.x() - e, q.y())};
                    c.Polyline(rhombus);
                }
            } else if (count == 2) {
                c.MoveTo(d.v[start].x(), d.v[start].y());
                c.LineTo(d.v[k].x(), d.v[k].y());
                if (lengths) {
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
        start = lineEnd ? k + 1 : k;
    }
}

void TModWindow::DrawPoints(DetRec &d, int32_t from, int32_t to)
{
    const int32_t len = NotchLen();
    for (int32_t k = from; k <= to; ++k) {
        if (stp.DrawNotch)
            DrawNotch(d, k, static_cast<float>(len));
        if (stp.DrawConstr)
            DrawConstr(d, k, static_cast<float>(len), stp.LongConst);
    }
    for (int32_t k = from; k <= to; ++k) {
        if (TestBitW(d.inf.wrd0, 10) && TestBitW(d.p[k].t, ptNotch) && !TestBitW(d.p[k].t, ptSectionEnd))
            continue;
        DrawPnt(d.v[k].x(), d.v[k].y(), stp.p.pntpix);
    }
}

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
    for (int32_t k = std::max(n1, 1); k <= std::min(n2, DetPointSlots); ++k)
        if (!d.p[k].ids.isEmpty())
            c.TextOut(d.v[k].x(), d.v[k].y(), d.p[k].ids);
    c.Font.Color = saved;
}

void TModWindow::DrawPointLabels(const DetRec &d, int32_t from, int32_t to)
{
    if (showtype == ShowDetid) {
        DrawPntLongIds(d, from, to);
    } else if (showtype == ShowPntId) {
        for (int32_t k = from; k <= to; ++k)
            if (TestBitW(d.p[k].t, ptSectionEnd))
                DrawPointNumber(d, k, Fuchsia);
    }
}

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
    c.TextOut((d.xgmi + d.xgma) / 2 - size.width() / 2, (d.ygmi + d.ygma) / 2 - size.height() / 2, text);
    c.Font = saved;
}

void TModWindow::DrawInnerDet(DetRec &d, int32_t n)
{
    TCanvas &c = Canvas();
    const TCanvasPen pen = c.Pen;
    const TCanvasBrush brush = c.Brush;
    c.Pen.Width = std::max<int32_t>(1, stp.p.linepix);
    const bool filled = FilledShowType(showtype, stp.DrawComp);
    const bool placeholder = pos->ADTestDetAtr(n, atrPlaceholder);
    drawcontour1 = true;
    std::vector<QPoint> contour(d.v.begin() + 1, d.v.begin() + 1 + d.npoint);
    if (stp.DrawComp && filled) {
        c.Brush = TCanvasBrush();
        c.Brush.Color = ComponentBrush(d);
        c.Brush.Style = d.inf.prntid != 0 ? TBrushStyle::bsVertical : TBrushStyle::bsSolid;
        c.Pen.Color = clr->ContourColor(d.inf);
        c.Pen.Style = placeholder ? TPenStyle::psDash : TPenStyle::psSolid;
        c.Polygon(contour);
        drawcontour1 = false;
    }
    if (!filled) {
        c.Brush = TCanvasBrush();
        c.Brush.Color = clr->FindColor(1);
    }
    if (drawcontour1)
        DrawSegments(d, n, 1, d.npoint, false);
    DrawSymmLine(d);
    if (!placeholder) {
        DrawPoints(d, 1, d.npoint);
        DrawPointLabels(d, 1, d.npoint);
    }
    const int32_t last = LastDetPoint(d);
    if ((stp.DrawInner || !filled) && last > d.npoint) {
        InnerPntsOnScr = true;
        DrawSegments(d, n, d.npoint + 1, last, true);
        DrawPointLabels(d, d.npoint + 1, last);
    }
    if (stp.draw1pnt && d.npoint > 0)
        DrawPntClr(d.v[1].x(), d.v[1].y(), std::max<int32_t>(2, stp.p.pntpix), Red);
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

void TModWindow::DrawOrderDet(DetRec &d, int32_t n)
{
    TCanvas &c = Canvas();
    const TCanvasBrush brush = c.Brush;
    std::vector<QPoint> contour(d.v.begin() + 1, d.v.begin() + 1 + d.npoint);
    const int32_t o = order[n];
    const QPoint centre((d.xgmi + d.xgma) / 2, (d.ygmi + d.ygma) / 2);
    if (o == 0) {
        c.Brush = TCanvasBrush();
        c.Brush.Color = ComponentBrush(d);
        c.Polygon(contour);
        c.TextOut(centre.x(), centre.y(), QString::number(n));
    } else {
        c.Polyline(contour);
        const QString text = QString::number(o);
        const QSize t = c.TextExtent(text);
        c.Brush = TCanvasBrush();
        c.Brush.Color = clr->FindColor(1);
        c.Rectangle(centre.x(), centre.y(), centre.x() + t.width(), centre.y() + t.height());
        c.TextOut(centre.x(), centre.y(), text);
    }
    c.Brush = brush;
}

void TModWindow::DrawMemDet(DetRec &d, int32_t n)
{
    pos->ADBClrDetAtr(n, atrErased);
    ScreenDetPnts(d);
    if (!DetVisible(d))
        return;
    TCanvas &c = Canvas();
    const bool placeholder = pos->ADTestDetAtr(n, atrPlaceholder);
    std::vector<QPoint> contour(d.v.begin() + 1, d.v.begin() + 1 + d.npoint);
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
    case DetGRD:
        break;
    case ShowDetInner:
        DrawInnerDet(d, n);
        break;
    case ShowDetMirror:
        DrawInnerDet(d, n);
        DrawSCRAnnotation(d);
        break;
    default:
        if (!placeholder)
            DrawInnerDet(d, n);
        break;
    }
    // The selection mode outlines the pieces, except where the fill already shows what is selected.
    if (currentmode == mode::SelectDet && showtype != ShowSelectDet) {
        const TCanvasPen pen = c.Pen;
        c.Pen.Color = pos->ADTestDetAtr(n, atrSelected) ? Red : Black;
        c.Pen.Style = TPenStyle::psSolid;
        c.Polyline(contour);
        c.Pen = pen;
    }
}
