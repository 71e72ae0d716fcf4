/*
 * Draws a piece's grid, point decorations, grain line, sections and measurements on the paint box,
 * and connects picking to the window's transform. Model positions go through GRX and GRY to
 * pixels, while tick lengths given in pixels go the other way through RevScale. The routines share
 * one canvas, so a pen, brush or font changed for one drawing has to be put back for the next. The
 * rubber line lives in activepnt, lastapnt and the pixels saved in Rline, which SetDirectLine puts
 * back before it draws the next line.
 */
#include "v_detwin.h"

#include "d_Common.h"
#include "d_detchord.h"
#include "d_detlines.h"
#include "d_detmarks.h"
#include "d_detmeas.h"
#include "d_detparts.h"
#include "d_kare.h"
#include "d_seam.h"
#include "d_secfile.h"
#include "d_smooth.h"
#include "d_units.h"

#include <cmath>

// Parses the definition and writes its lines to pts; DrawNamePnts draws the returned count in
// pairs. Both hooks can be replaced, and their callers test them for being empty first.
std::function<int32_t(const DetRec &d, const QString &definition, const detpoint &anchor, pntarray &pts)>
    KareLinesHook = [](const DetRec &d, const QString &definition, const detpoint &anchor, pntarray &pts) {
        kare check;
        ParseKareText(definition, check);
        int32_t count = 0;
        AddKareLinesToDet(d, check, anchor, pts, count);
        return count;
    };
std::function<void(const QString &par, int32_t &a, int32_t &b)> SecParamPairHook = ParseSecParamPair;

namespace
{

constexpr int32_t Grey = 128 | (128 << 8) | (128 << 16);
constexpr int32_t Fuchsia = 255 | (255 << 16);
constexpr int32_t RedDetwin = 255;

// Puts a canvas's pen back as it was when the drawing routine began.
class PenKeeper
{
public:
    explicit PenKeeper(TCanvas &c) : c_(c), pen_(c.Pen) {}
    ~PenKeeper() { c_.Pen = pen_; }

private:
    TCanvas &c_;
    TCanvasPen pen_;
};

} // namespace

TDetWindow::TDetWindow(QScrollArea *sb, TPaintBox *pb, TPanelBar *stb) : TArrowWindow(sb, pb)
{
    IMG = std::make_unique<TTextImage>(pb);
    tb = stb;
    tbsec = QStringLiteral("det");
    InitAPnt(RLine0);
    InitAPnt(Rline1);
    InitAPnt(lastapnt);
}

TDetWindow::~TDetWindow() = default;

bool TDetWindow::PntHidden(const detpoint &) const
{
    return false;
}

void TDetWindow::SetGridStepX(uint16_t s)
{
    gridstx = s;
    // A zero step switches the grid off, but a later nonzero step does not switch it on again.
    if (s == 0)
        gridshow = false;
}

void TDetWindow::SetGridStepY(uint16_t s)
{
    gridsty = s;
    if (s == 0)
        gridshow = false;
}

std::vector<QPoint> TDetWindow::ScreenPoints(const pntarray &pts, int32_t from, int32_t to) const
{
    std::vector<QPoint> v;
    // Both ends are cut to the slots 1 to DetPointSlots, so a larger count reads nothing past
    // them.
    for (int32_t k = std::max(from, 1); k <= std::min(to, DetPointSlots); ++k)
        v.emplace_back(GRX(pts[k].x), GRY(pts[k].y));
    return v;
}

// ---- grid ----------------------------------------------------------------------------------------------

void TDetWindow::PaintGrid()
{
    if (!gridshow)
        return;
    // Only the part being painted: the paint box may be far wider than what shows.
    QRect r = p->VisibleRect();
    if (const QRect clip = Canvas().ClipRect(); !clip.isEmpty())
        r = r.intersected(clip);
    // QRect::right() and bottom() name the last pixel inside, so one is added: a rectangle from 0
    // with width 100 has right 99 and passes 100.
    PaintGridRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
}

void TDetWindow::PaintGridRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    // The loops below end only when a line passes the edge. A zero step or scale would put every
    // line on the same pixel and could keep them going for ever.
    if (!gridshow || gridstx == 0 || gridsty == 0 || Zoom->Scale < 0.001f)
        return;
    TCanvas &c = Canvas();
    const PenKeeper keep(c);
    c.Pen.Color = Grey;
    const float sx = gridstx, sy = gridsty;
    auto column = [&](int32_t col) {
        if (col >= x0 && col <= x1) {
            c.MoveTo(col, y0);
            c.LineTo(col, y1);
        }
    };
    // Columns run outward from the model's origin, first right, then left; those outside the area
    // are stepped over by the lambda. Each place is computed as k times the step, so rounding
    // errors do not add up.
    for (int64_t k = 0;; ++k) {
        const int32_t col = GRX(static_cast<float>(k) * sx);
        if (col > x1)
            break;
        column(col);
    }
    for (int64_t k = -1;; --k) {
        const int32_t col = GRX(static_cast<float>(k) * sx);
        if (col < x0)
            break;
        column(col);
    }
    auto row = [&](int32_t r) {
        if (r >= y0 && r <= y1) {
            c.MoveTo(x0, r);
            c.LineTo(x1, r);
        }
    };
    // Screen y falls as model y grows, so the rows of rising k end at the upper edge y0 and those
    // of falling k at y1.
    for (int64_t k = 0;; ++k) {
        const int32_t r = GRY(static_cast<float>(k) * sy);
        if (r < y0)
            break;
        row(r);
    }
    for (int64_t k = -1;; --k) {
        const int32_t r = GRY(static_cast<float>(k) * sy);
        if (r > y1)
            break;
        row(r);
    }
    DrawPntClr(GRX(0), GRY(0), 1, Fuchsia);
}

void TDetWindow::GridCorrectDXDY(float x0, float y0, float x, float y, float &dx, float &dy) const
{
    dx = x;
    dy = y;
    if (CtrlDown())
        return;
    // The target is snapped, not the offset: from x0 = 3 an offset of 9 aims at 12, which a step
    // of 10 pulls to 10, so dx becomes 7. With Ctrl held the offset stays as given.
    float tx = x0 + x, ty = y0 + y;
    if (gridshow && !ignoregrid) {
        if (gridstx > 0.5f)
            tx = static_cast<float>(RoundSingle(tx / gridstx)) * gridstx;
        if (gridsty > 0.5f)
            ty = static_cast<float>(RoundSingle(ty / gridsty)) * gridsty;
    }
    dx = tx - x0;
    dy = ty - y0;
}

// ---- point decorations ---------------------------------------------------------------------------------

void TDetWindow::FillPntColor(int32_t x, int32_t y, int32_t c, int32_t r)
{
    TCanvas &cv = Canvas();
    const TCanvasPen pen = cv.Pen;
    const TCanvasBrush brush = cv.Brush;
    cv.Pen.Color = r;
    cv.Brush = TCanvasBrush();
    cv.Brush.Color = r;
    // The odd pixel goes to the right and bottom, which keeps the side at c: size 4 spans x - 2 to
    // x + 2, size 5 spans x - 2 to x + 3.
    cv.Rectangle(x - c / 2, y - c / 2, x + c / 2 + c % 2, y + c / 2 + c % 2);
    cv.Pen = pen;
    cv.Brush = brush;
}

void TDetWindow::DrawPointTick(bool longTick, const detpoint &p1, const detpoint &p2)
{
    TCanvas &c = Canvas();
    c.MoveTo(GRX(p2.x), GRY(p2.y));
    c.LineTo(GRX(p1.x), GRY(p1.y));
    // The point opposite p2 across p1: with p1 at 10 and p2 at 7 the line goes on to 13.
    if (longTick)
        c.LineTo(GRX(2 * p1.x - p2.x), GRY(2 * p1.y - p2.y));
}

void TDetWindow::DrawConstr(const DetRec &d, int32_t i, float l, bool longTick)
{
    const detpoint &pt = d.p[i];
    if (IsSingleInnerPoint(d, i) || !TestBitW(pt.t, ptControl) || !TestBitW(pt.t, ptSectionEnd))
        return;
    detpoint p2;
    // l is in pixels; RevScale turns it into model units, so the tick keeps its size on the screen
    // when the zoom changes.
    if (OffsetContourPoint(d, i, p2, false, l * Zoom->RevScale))
        DrawCPoint(pt, p2, longTick);
}

void TDetWindow::DrawNotch(const DetRec &d, int32_t i, float l)
{
    const detpoint &pt = d.p[i];
    if (!TestBitW(pt.t, ptNotch))
        return;
    detpoint p2;
    if (!CalcNotchEnd(d, i, p2, false, l * Zoom->RevScale))
        return;
    const PenKeeper keep(Canvas());
    DrawNPoint(pt, p2, TestBitW(pt.t, ptControl));
}

void TDetWindow::DrawNPoint(const detpoint &p1, const detpoint &p2, bool c)
{
    TCanvas &cv = Canvas();
    // The crossbar stands at the middle and is as long as p1 to p2, made by turning the half
    // vector a quarter. For p1 (0, 0) and p2 (0, 4) it runs from (2, 2) to (-2, 2), and the stem
    // from (0, 2) to p1; c draws the stem from p2 as well.
    const float mx = (p1.x + p2.x) / 2, my = (p1.y + p2.y) / 2;
    const float hx = (p2.x - p1.x) / 2, hy = (p2.y - p1.y) / 2;
    cv.MoveTo(GRX(mx + hy), GRY(my - hx));
    cv.LineTo(GRX(mx - hy), GRY(my + hx));
    cv.MoveTo(GRX(mx), GRY(my));
    cv.LineTo(GRX(p1.x), GRY(p1.y));
    if (c) {
        cv.MoveTo(GRX(p2.x), GRY(p2.y));
        cv.LineTo(GRX(p1.x), GRY(p1.y));
    }
}

int32_t TDetWindow::NotchLen() const
{
    // 20 mm in pixels, held between 1 and 10: a scale of 0.2 gives 4, and from 0.5 up it stays at
    // 10.
    return std::clamp(RoundSingle(20 * Zoom->Scale), 1, 10);
}

// ---- picking -------------------------------------------------------------------------------------------

TPickView TDetWindow::PickView()
{
    TPickView view;
    view.ToPixel = [this](float x, float y) { return QPoint(GRX(x), GRY(y)); };
    view.Hidden = [this](const detpoint &pt) { return PntHidden(pt); };
    view.Filter = PointFilter;
    return view;
}

bool TDetWindow::SetSelectActivePnt(DetRec &d, float x, float y, bool useinner, bool onlyinner, int32_t t,
                                    activepoint &a)
{
    const bool taken = PickPoint(d, x, y, useinner, onlyinner, t, a, PickView());
    // The filter serves one pick: it is dropped whether or not a point was taken. The view holds
    // its own copy, so clearing it here affects only later picks.
    PointFilter = nullptr;
    return taken;
}

void TDetWindow::SetActiveLine(DetRec &d, float x, float y, bool inner, activepoint &a)
{
    PickLine(d, x, y, inner, a, PickView());
    PointFilter = nullptr;
}

// ---- grain line ----------------------------------------------------------------------------------------

void TDetWindow::DrawGrainLine(const detpoint &P, const detpoint &Q, bool rotzero, bool endarrow)
{
    TCanvas &c = Canvas();
    const int32_t px = GRX(P.x), py = GRY(P.y), qx = GRX(Q.x), qy = GRY(Q.y);
    c.MoveTo(px, py);
    c.LineTo(qx, qy);
    if (endarrow)
        DrawArrowHead(c, px, py, qx, qy, 0);
    if (!rotzero)
        return;
    c.Pen.Style = TPenStyle::psSolid;
    const float half = std::hypot(float(qx - px), float(qy - py)) / 2;
    // A line too short to show three heads apart shows them on one another.
    const float spread = half < 1 ? 0 : 8;
    // The tips are measured from the start: a line of 100 pixels has them at 42, 50 and 58.
    for (const float s : {half - spread, half, half + spread})
        DrawArrowHead(c, px, py, qx, qy, s);
}

void TDetWindow::DrawChordAtAngle(DetRec &d, const detpoint &X, float a)
{
    float t1 = 0, t2 = 0;
    if (!ChordAt(d, t1, t2, false, DegreesToRad(a), X.y, X.x))
        return;
    TCanvas &c = Canvas();
    c.MoveTo(GRX(DetXAtPos(d, t1)), GRY(DetYAtPos(d, t1)));
    c.LineTo(GRX(DetXAtPos(d, t2)), GRY(DetYAtPos(d, t2)));
}

void TDetWindow::DrawOriLine(DetRec &d, bool tolr)
{
    TCanvas &c = Canvas();
    const TPenStyle style = c.Pen.Style;
    int32_t gi = 0;
    bool endarrow = false;
    // A grain line set by an inner point comes before the piece's own and alone gets the end
    // arrow; a piece with neither draws nothing.
    if (GrainLineFromInnerPoint(d, gi)) {
        endarrow = true;
    } else if (HasGrainLine(d)) {
        if (d.olp.ct == 0)
            c.Pen.Style = TPenStyle::psDot;
    } else {
        return;
    }
    const detpoint P = d.olp, Q = d.olp2;
    DrawGrainLine(P, Q, IsRotAngleZero(d), endarrow);
    if (tolr && std::fabs(d.inf.maxangpm) >= 0.001f) {
        c.Pen.Style = TPenStyle::psDot;
        const float a = P.ax * 0.01f;
        float t1 = 0, t2 = 0;
        // The tolerance chords pass through the crossing of the grain direction with the contour
        // at t1, not through P. With ax 9000 and maxangpm 5 they lie at 95 and 85 degrees.
        if (PolylineRayCrossings(d.p, d.npoint, t1, t2, DegreesToRad(a), P.y, P.x)) {
            detpoint X;
            X.x = DetXAtPos(d, t1);
            X.y = DetYAtPos(d, t1);
            DrawChordAtAngle(d, X, a + d.inf.maxangpm);
            DrawChordAtAngle(d, X, a - d.inf.maxangpm);
        }
    }
    c.Pen.Style = style;
}

// ---- rubber line ---------------------------------------------------------------------------------------

void TDetWindow::SetRotationLine(const activepoint &a)
{
    if (!arrowonscr) {
        DrawArrowPnt(a);
        return;
    }
    HideArrow();
    // The old active point must be taken over before a replaces it, or both ends of the line would
    // be the same point.
    lastapnt = activepnt;
    activepnt = a;
    RLine0 = lastapnt;
    Rline1 = a;
    DrawRotationLine();
}

void TDetWindow::SetDirectLine(const activepoint &a)
{
    if (!arrowonscr && !RLineOnScr) {
        DrawArrowPnt(a);
        return;
    }
    HideArrow();
    lastapnt = a;
    // The old line is wiped before the next is drawn: otherwise ToImage would save it with the
    // background, and it would come back later. activepnt stays as the fixed end.
    if (RLineOnScr && Rline)
        Rline->FromImage();
    RLine0 = activepnt;
    Rline1 = a;
    DrawRotationLine();
}

void TDetWindow::DrawRotationLine()
{
    // The subclass that uses rubber lines makes the saved image; without one the line still shows.
    if (!Rline)
        Rline = std::make_unique<TMemImage>(p);
    const int32_t x0 = GRX(activepnt.p.x), y0 = GRY(activepnt.p.y);
    const int32_t x1 = GRX(lastapnt.p.x), y1 = GRY(lastapnt.p.y);
    // The pixels are saved before the red line goes over them; FromImage puts them back to remove
    // it.
    Rline->ToImage(x0, y0, x1, y1);
    TCanvas &c = Canvas();
    const PenKeeper keep(c);
    c.Pen.Color = RedDetwin;
    c.MoveTo(x0, y0);
    c.LineTo(x1, y1);
    p->update();
    RLineOnScr = true;
}

void TDetWindow::HideDirectLine()
{
    if (RLineOnScr && Rline)
        Rline->FromImage();
    HideArrow();
    RLineOnScr = false;
}

void TDetWindow::InitDirectLine()
{
    InitAPnt(activepnt);
    InitAPnt(lastapnt);
}

bool TDetWindow::RemoveRotationLine()
{
    if (!RLineOnScr)
        return false;
    HideDirectLine();
    InitDirectLine();
    return true;
}

// ---- sections and measurements -------------------------------------------------------------------------

void TDetWindow::DrawDetSecColor(detsection &s, int32_t color)
{
    ScreenSecPnts(s);
    TCanvas &c = Canvas();
    const PenKeeper keep(c);
    c.Pen.Color = color;
    const std::vector<QPoint> v(s.v.begin() + 1,
                                s.v.begin() + 1 + std::min<int32_t>(s.vpoint, DetPointSlots));
    c.Polyline(v);
}

void TDetWindow::DrawSection(const detsection &s, bool smooth, bool showlen)
{
    TCanvas &c = Canvas();
    const TCanvasPen pen = c.Pen;
    const bool bezier = IsBezierSection(s);
    if (smooth && !bezier) {
        auto smoothed = std::make_unique<detsection>();
        SmoothSection(s, *smoothed);
        c.Pen.Style = TPenStyle::psDot;
        c.Polyline(ScreenPoints(smoothed->p, 1, smoothed->npoint));
    }
    c.Pen.Style = TPenStyle::psSolid;
    if (showlen)
        DrawSectionLength(s);
    // The dotted and solid styles served the smoothed line and the label; the section itself is
    // drawn with the caller's pen.
    c.Pen = pen;
    if (!bezier) {
        c.Polyline(ScreenPoints(s.p, 1, s.npoint));
        return;
    }
    // The curve's middle points become its control points on a copy: a caller's section never changes.
    auto copy = std::make_unique<detsection>(s);
    BezierPointsToControls(*copy, *copy);
    ClearBitW(copy->inf.wrd0, 0);
    copy->inf.idx = 1;
    c.PolyBezier(ScreenPoints(copy->p, 1, copy->npoint));
}

void TDetWindow::DrawSectionLength(const detsection &s)
{
    if (s.npoint < 2 || TestBitW(s.p[1].t, ptMark))
        return;
    std::vector<QPoint> v;
    // A Bezier section is flattened first so that the label is centred on the curve rather than on
    // its defining points.
    if (IsBezierSection(s)) {
        auto line = std::make_unique<detsection>();
        BezierSectionToPolyline(s, *line);
        v = ScreenPoints(line->p, 1, line->npoint);
    } else {
        v = ScreenPoints(s.p, 1, s.npoint);
    }
    if (v.empty())
        return;
    QRect box(v.front(), v.front());
    // Each point counts as a rectangle of one pixel, so that a level or upright line still has a
    // box that is not empty.
    for (const QPoint &q : v)
        box = box.united(QRect(q, q));
    TCanvas &c = Canvas();
    const TCanvasFont font = c.Font;
    const TCanvasBrush brush = c.Brush;
    const TCanvasPen pen = c.Pen;
    const QString text = FormatLength(ReadLengthFormat(), CalcSectionLength(s));
    c.Font.Color = c.Pen.Color;
    c.Font.Escapement = 0;
    const int32_t background = clr->FindColor(1);
    const QSize size = c.TextExtent(text);
    const QPoint at = box.center() - QPoint(size.width() / 2, size.height() / 2);
    // The label stands on the background, as an opaque text would.
    if (background != clNone) {
        c.Brush = TCanvasBrush();
        c.Brush.Color = background;
        c.Pen.Style = TPenStyle::psClear;
        c.Rectangle(at.x(), at.y(), at.x() + size.width(), at.y() + size.height());
    }
    c.TextOut(at.x(), at.y(), text);
    c.Font = font;
    c.Brush = brush;
    c.Pen = pen;
}

float TDetWindow::DrawContourStretch(DetRec &d, int32_t a, float &len, int32_t end)
{
    const bool contour = a <= d.npoint;
    const int32_t last = LastDetPoint(d);
    // Index npoint closes the contour on point 1, so an end given as npoint is looked for as 1.
    if (contour && end == d.npoint)
        end = 1;
    std::vector<int32_t> walk;
    int32_t k = a;
    do {
        k = contour ? WrapIndexClosed(k + 1, d.npoint) : k + 1;
        // A walk that runs off the piece, or round it without meeting its end, draws nothing.
        if (k > last || static_cast<int32_t>(walk.size()) > last)
            return len;
        walk.push_back(k);
        // sel is overwritten on the points walked and serves as the cutting mark below; the end
        // gets it too, so that the last stretch is drawn even where no section ends.
        d.p[k].sel = TestBitW(d.p[k].t, ptSectionEnd);
    } while (k != end);
    d.p[end].sel = true;

    auto sec = std::make_unique<detsection>();
    auto start = [&](int32_t from) {
        ClearDetSection(*sec);
        sec->p[1] = d.p[from];
        sec->npoint = 1;
    };
    start(a);
    for (int32_t i : walk) {
        // Neighbouring sections share their point: walking from 3 with ends at 6 and 9 gives 3 to
        // 6 and 6 to 9. Lengths are added to what len already holds.
        if (sec->npoint < DetPointSlots)
            sec->p[++sec->npoint] = d.p[i];
        if (d.p[i].sel) {
            DrawSection(*sec, false, false);
            len += CalcSectionLength(*sec);
            start(i);
        }
    }
    return len;
}

void TDetWindow::DrawPointLine(const DetRec &d, int32_t a, int32_t b)
{
    TCanvas &c = Canvas();
    c.MoveTo(GRX(d.p[a].x), GRY(d.p[a].y));
    c.LineTo(GRX(d.p[b].x), GRY(d.p[b].y));
}

void TDetWindow::DrawArrowHeadClr(int32_t x1, int32_t y1, int32_t x2, int32_t y2, float s, int32_t color)
{
    TCanvas &c = Canvas();
    const PenKeeper keep(c);
    c.Pen.Color = color;
    DrawArrowHead(c, x1, y1, x2, y2, s);
}

void TDetWindow::DrawTransformerParam(const pntarray &a, int32_t n, const QString &par)
{
    int32_t ida = 0, idb = 0;
    if (SecParamPairHook)
        SecParamPairHook(par, ida, idb);
    if (ida == 0 || idb == 0)
        return;
    const int32_t i1 = FindPointByPid(a, n, ida), i2 = FindPointByPid(a, n, idb);
    if (i1 == 0 || i2 == 0)
        return;
    const detpoint &P = a[std::min(i1, i2)], &Q = a[std::max(i1, i2)];
    TCanvas &c = Canvas();
    const PenKeeper keep(c);
    const int32_t fontColor = c.Font.Color;
    c.Pen.Color = RedDetwin;
    c.MoveTo(GRX(P.x), GRY(P.y));
    c.LineTo(GRX(Q.x), GRY(Q.y));
    c.Font.Color = c.Pen.Color;
    c.TextOut(GRX((P.x + Q.x) / 2), GRY((P.y + Q.y) / 2),
              FormatLength(ReadLengthFormat(), PointDistance(P, Q)));
    c.Font.Color = fontColor;
}

void TDetWindow::HideSRCRect()
{
    HideArrow();
    const QRect r = IMG->SrcRect;
    if (r.isEmpty())
        return;
    TCanvas &c = Canvas();
    const TCanvasBrush brush = c.Brush;
    const TCanvasPen pen = c.Pen;
    const int32_t background = clr->FindColor(1);
    c.Brush = TCanvasBrush();
    if (background != clNone)
        c.Brush.Color = background;
    c.Pen.Style = TPenStyle::psClear;
    c.Rectangle(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    c.Brush = brush;
    c.Pen = pen;
    // Blanking removes the grid lines too, so they are drawn again, only inside the rectangle.
    PaintGridRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    p->update();
}
