// The model window's picking: the piece under a screen point, the nearest point or line position over the
// shown pieces, the kind of a picked mark point, point information and measuring, the active line between two
// picked points, and joining a piece to a picked point.
#include "v_modwin.h"

#include "d_Common.h"
#include "d_detlines.h"
#include "d_detmeas.h"
#include "d_msg.h"
#include "d_units.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{

// Whether (x, y) lies strictly inside the closed polyline: a point on an edge counts as outside.
bool StrictlyInside(const std::vector<QPoint> &poly, int32_t x, int32_t y)
{
    // Counts how many edges lie to the right of the point in its row; an odd number means inside.
    // Fewer than three points enclose nothing.
    const size_t n = poly.size();
    if (n < 3)
        return false;
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const QPoint &a = poly[i], &b = poly[j];
        // Zero when the point lies on the line through a and b, and the box test then limits that
        // to the edge itself. The products are taken in 64 bits, as 32 could overflow.
        const int64_t cross = int64_t(b.x() - a.x()) * (y - a.y()) - int64_t(b.y() - a.y()) * (x - a.x());
        if (cross == 0 && std::min(a.x(), b.x()) <= x && x <= std::max(a.x(), b.x()) &&
            std::min(a.y(), b.y()) <= y && y <= std::max(a.y(), b.y()))
            return false;
        // Only one end of the edge may lie below the row, so a corner shared by two edges is not
        // counted twice. A level edge drops out here, which keeps the division below from dividing
        // by zero.
        if ((a.y() > y) != (b.y() > y)) {
            // Where the edge crosses the row: from (0, 0) to (10, 10) at y = 4 it is x = 4, so a
            // point at x = 2 flips the result.
            const double xc = a.x() + double(y - a.y()) * (b.x() - a.x()) / double(b.y() - a.y());
            if (x < xc)
                inside = !inside;
        }
    }
    return inside;
}

} // namespace

int32_t TModWindow::FindActiveCover(int32_t sx, int32_t sy, bool cover)
{
    int32_t found = 0;
    // Where pieces overlap, the highest number wins, as each hit replaces the one before. With
    // Ctrl down the search stops at the first hit, the lowest number.
    const bool firstWins = CtrlDown();
    auto d = std::make_unique<DetRec>();
    for (int32_t n = 1; n <= PieceCount() && !(firstWins && found); ++n) {
        if (!pos->ADTestDetAtr(n, atrOnScreen))
            continue;
        float xi = 0, yi = 0, xa = 0, ya = 0;
        pos->ADCalcDetMinMax(n, xi, yi, xa, ya);
        const float x = RealX(sx), y = RealY(sy);
        // The bounding box rules out most pieces before the costlier fetch and contour test.
        if (x < xi || x > xa || y < yi || y > ya)
            continue;
        if (!pos->ADGetDet(*d, Model().md.dp.csize, n))
            continue;
        ScreenDetPnts(*d);
        int32_t last = d->npoint;
        if (cover) {
            // The cover is the alternative contour where the piece has one.
            for (int32_t k = d->npoint + 1; k <= LastDetPoint(*d); ++k)
                if (IsAltLinePoint(*d, k)) {
                    // From its first point the line runs to the point flagged ptLineEnd or to the
                    // last point of the piece. A line from 9 to 12 gives the four points v[9] to
                    // v[12].
                    last = k;
                    while (last < LastDetPoint(*d) && !TestBitW(d->p[last].t, ptLineEnd))
                        ++last;
                    std::vector<QPoint> alt(d->v.begin() + k, d->v.begin() + last + 1);
                    if (StrictlyInside(alt, sx, sy))
                        found = n;
                    // Marks that the alternative contour has decided, hit or miss, so the main
                    // contour is not tested as well.
                    last = -1;
                    break;
                }
            if (last < 0)
                continue;
        }
        if (StrictlyInside(std::vector<QPoint>(d->v.begin() + 1, d->v.begin() + 1 + d->npoint), sx, sy))
            found = n;
    }
    // Searching also changes what is shown: the found piece becomes the displayed one, and 0 is
    // passed on when nothing was hit.
    ShowActiveDetInfo(found);
    return found;
}

// Returns the piece number, 0 for none, and notes the pointer's place in screen and model units.
// The rest of the record stays cleared.
int32_t TModWindow::FindActive(activepoint &a, int32_t sx, int32_t sy)
{
    ClearActivePoint(a);
    a.det = FindActiveCover(sx, sy, false);
    a.xs = sx;
    a.ys = sy;
    a.x0 = RealX(sx);
    a.y0 = RealY(sy);
    return a.det;
}

// Calls pick for each piece on screen, in the graded view once for each used size. One record
// serves all calls, so pick must copy what it wants to keep. Its return value is not used here.
void TModWindow::ForEachShownPiece(const std::function<bool(DetRec &d, int32_t n, int32_t s)> &pick)
{
    auto d = std::make_unique<DetRec>();
    const SizeRec &sz = Model().md.sz;
    auto piece = [&](int32_t n) {
        if (n < 1 || n > PieceCount() || !pos->ADTestDetAtr(n, atrOnScreen))
            return;
        if (showtype != DetGRD) {
            if (pos->ADGetDet(*d, Model().md.dp.csize, n))
                pick(*d, n, Model().md.dp.csize);
            return;
        }
        int32_t mi = 0, ma = 0;
        FindSizeBounds(mi, ma);
        for (int32_t s = mi; s <= ma; ++s) {
            if (!sz.grdp.usesize[s])
                continue;
            // Set again before each fetch, not once for the loop.
            pos->usezeroingrule = true;
            if (pos->ADGetDet(*d, s, n))
                pick(*d, n, s);
        }
    };
    // The active piece goes first, so that in FindActiveLine, which accepts only a smaller
    // distance, it wins a tie.
    if (lastactive > 0)
        piece(lastactive);
    for (int32_t n = 1; n <= PieceCount(); ++n)
        if (n != lastactive)
            piece(n);
}

bool TModWindow::FindActivePntCtrl(activepoint &a, float x, float y, bool onlyinner, int32_t t)
{
    return FindNearestPoint(a, x, y, InnerPntsOnScr, onlyinner, t);
}

// The record a carries the best point so far from one piece to the next. Only when
// SetSelectActivePnt reports a new one are piece and size filled in, so they belong to the point
// held.
bool TModWindow::FindNearestPoint(activepoint &a, float x, float y, bool useinner, bool onlyinner, int32_t t)
{
    ClearActivePoint(a);
    bool found = false;
    ForEachShownPiece([&](DetRec &d, int32_t n, int32_t s) {
        if (!SetSelectActivePnt(d, x, y, useinner, onlyinner, t, a))
            return false;
        a.det = n;
        a.size = s;
        found = true;
        return true;
    });
    return found;
}

bool TModWindow::FindActiveLine(activepoint &a, float x, float y)
{
    ClearActivePoint(a);
    bool found = false;
    ForEachShownPiece([&](DetRec &d, int32_t n, int32_t s) {
        // The distance before this piece, or -1 if no line is held yet. With 4 held, a result of 3
        // is taken over, while another 4 leaves piece and size as they were.
        const float before = a.init ? a.dist : -1;
        SetActiveLine(d, x, y, InnerPntsOnScr, a);
        if (!a.init || (before >= 0 && !(a.dist < before)))
            return false;
        a.det = n;
        a.size = s;
        found = true;
        return true;
    });
    return found;
}

bool TModWindow::NamePntType(activepoint &a)
{
    const detpoint &pt = a.p;
    if (!TestBitW(pt.t, ptMark))
        return false;
    // These two values of at are kinds in themselves, not slot numbers, so they are answered
    // before the range test.
    if (pt.at == atGrainSource || pt.at == atInscription) {
        a.namepntdlg = pt.at;
        return true;
    }
    if (pt.at < 1 || pt.at > DetMarkSlots)
        return false;
    auto d = std::make_unique<DetRec>();
    if (!pos->ADGetDet(*d, a.size > 0 ? a.size : Model().md.dp.csize, a.det))
        return false;
    const detmark &m = d->mark[pt.at];
    // A mark of type 1 with ftx set is reported as 3; other types pass unchanged.
    a.namepntdlg = m.tp == 1 && m.ftx != 0 ? 3 : m.tp;
    return true;
}

void TModWindow::ShowPntAtr(const activepoint &a)
{
    if (a.det <= 0 || a.det > PieceCount()) {
        HideArrow();
        return;
    }
    auto d = std::make_unique<DetRec>();
    if (!pos->ADGetDet(*d, a.size > 0 ? a.size : Model().md.dp.csize, a.det))
        return;
    DrawArrowPnt(a);
    // A point number of 0 becomes 1. The inner max keeps the upper bound from falling below the
    // lower, which std::clamp requires.
    const int32_t i = std::clamp(a.pnt, 1, std::max(1, LastDetPoint(*d)));
    SetPanel(0, InfoLine(a.det));
    // Contour points, then the remaining ones in brackets: with 12 on the contour and 15 in all,
    // 12 and 3.
    SetPanel(1, QString::number(d->npoint) + ParenText(QString::number(LastDetPoint(*d) - d->npoint)));
    SetPanel(2, PointCodeText(*d, i));
    SetPanel(3, FormatLengthPair(ReadLengthFormat(), d->p[i].x - Model().x0pnt, d->p[i].y - Model().y0Pnt) +
                    QStringLiteral(" : ") + PointAngleText(*d, i));
    if (tb)
        tb->Refresh();
    pos->ADSetActivePnt(a);
}

void TModWindow::ShowNextPoint(int32_t i)
{
    if (!arrowonscr || activepnt.det < 1 || activepnt.det > PieceCount())
        return;
    auto d = std::make_unique<DetRec>();
    const int32_t size = activepnt.size > 0 ? activepnt.size : Model().md.dp.csize;
    if (!pos->ADGetDet(*d, size, activepnt.det))
        return;
    // The step runs through the inner points too if they are shown, otherwise round the contour
    // alone.
    const int32_t count = InnerPntsOnScr ? LastDetPoint(*d) : d->npoint;
    if (count < 1)
        return;
    activepoint a = activepnt;
    SetDetActivePnt(*d, WrapIndex(activepnt.pnt + i, count), a);
    // Piece and size are filled in after SetDetActivePnt, which is given only the record and the
    // point number.
    a.det = activepnt.det;
    a.size = size;
    ShowPntAtr(a);
}

void TModWindow::MarkActivePnt(const activepoint &a)
{
    DrawArrowPnt(a);
    // From here on MoveMeasure follows the pointer again.
    stpmeasure = false;
}

void TModWindow::DoMeasure(float x, float y, bool ctrl)
{
    stpmeasure = true;
    activepoint a;
    // Ctrl swaps the two ways of picking: with MeasurePnt on, a plain click takes a point and Ctrl
    // a position on a line; with it off, the reverse.
    const bool found = ctrl == stp.MeasurePnt ? FindActiveLine(a, x, y) : FindActivePnt(a, x, y);
    if (!found)
        return;
    if (arrowonscr) {
        SetCursorPos(p->mapToGlobal(QPoint(GRX(a.p.x), GRY(a.p.y))));
        // Picking the same point twice in a row makes it the new start of the measuring. The test
        // needs the previous pick, so lastapnt is overwritten only after it.
        if (a.det == lastapnt.det && a.size == lastapnt.size && a.pnt == lastapnt.pnt && !a.actline &&
            !lastapnt.actline)
            MarkActivePnt(a);
    } else {
        MarkActivePnt(a);
    }
    lastapnt = a;
    InfoMeasure();
}

// Measures from activepnt, the start, to lastapnt, the latest pick: straight in panels 1 and 2,
// and along the contour in panel 0 where both lie on one.
void TModWindow::InfoMeasure()
{
    if (currentmode != mode::Measure)
        return;
    const lenformat lf = ReadLengthFormat();
    const float dx = lastapnt.p.x - activepnt.p.x, dy = lastapnt.p.y - activepnt.p.y;
    SetPanel(1, FormatLength(lf, std::hypot(dx, dy)));
    SetPanel(2, FormatLengthPair(lf, dx, dy));
    auto d = std::make_unique<DetRec>();
    const bool piece = lastapnt.det >= 1 && pos->ADGetDet(*d, lastapnt.size, lastapnt.det);
    SetPanel(3, piece ? PointAngleText(*d, std::clamp(lastapnt.pnt, 1, std::max(1, LastDetPoint(*d))))
                      : QString());
    // Both points must be on the contour of the same piece in the same size. The last contour
    // point is left out, as the walk below goes from point npoint - 1 straight to point 1.
    const bool along = piece && activepnt.det == lastapnt.det && activepnt.size == lastapnt.size &&
                       activepnt.pnt >= 1 && activepnt.pnt < d->npoint && lastapnt.pnt >= 1 &&
                       lastapnt.pnt < d->npoint;
    if (along) {
        // Forward along the contour in point order, round past its closing point; the same point is a whole
        // turn.
        const int32_t n = d->npoint - 1;
        double length = 0;
        int32_t k = activepnt.pnt;
        do {
            // With npoint 5, n is 4, and the way from 3 to 2 goes 3, 4, 1, 2.
            const int32_t next = k % n + 1;
            length += std::hypot(double(d->p[next].x) - d->p[k].x, double(d->p[next].y) - d->p[k].y);
            k = next;
        } while (k != lastapnt.pnt);
        SetPanel(
            0, SubstStr(PatternMsg(QStringLiteral("CFM001")), FormatLength(lf, static_cast<float>(length))));
    } else {
        SetPanel(0, GetSizeName(Model().md.sz, lastapnt.size));
    }
    if (tb)
        tb->Refresh();
}

void TModWindow::MoveMeasure(float x, float y)
{
    // Live values are shown only between marking a start point and the next pick, which sets
    // stpmeasure.
    if (currentmode != mode::Measure || !arrowonscr || stpmeasure)
        return;
    const lenformat lf = ReadLengthFormat();
    const float dx = x - activepnt.p.x, dy = y - activepnt.p.y;
    SetPanel(1, FormatLength(lf, std::hypot(dx, dy)));
    SetPanel(2, FormatLengthPair(lf, dx, dy));
}

void TModWindow::SetDetRotationLine(const activepoint &a)
{
    HideDirectLine();
    // Both ends start as the picked point, so an early return leaves them equal instead of holding
    // an older line.
    activepnt = a;
    lastapnt = a;
    auto d = std::make_unique<DetRec>();
    if (a.det < 1 || !GetDetINXY(*d, a.size > 0 ? a.size : Model().md.dp.csize, a.det))
        return;
    if (a.pnt < 1 || a.pnt > LastDetPoint(*d) || TestBitW(d->p[a.pnt].t, ptLineEnd))
        return;
    // The whole part of a.line is the point before the position: 4.3 lies between points 4 and 5.
    const int32_t k = static_cast<int32_t>(std::trunc(a.line));
    // From point npoint the next index already belongs to an inner line, so that pair is no line
    // of the piece.
    if (k < 1 || k >= LastDetPoint(*d) || k == d->npoint)
        return;
    SetDetActivePnt(*d, k, activepnt);
    SetDetActivePnt(*d, k + 1, lastapnt);
    activepnt.det = lastapnt.det = a.det;
    activepnt.size = lastapnt.size = a.size;
    DrawRotationLine();
}

void TModWindow::DrawActiveLine(DetRec &d, int32_t n1, int32_t n2, float &l)
{
    // An inner line is walked forward only, so its stretch runs from the lower index.
    if (n1 > d.npoint && n2 > d.npoint && n2 < n1)
        std::swap(n1, n2);
    TCanvas &c = Canvas();
    const TCanvasPen pen = c.Pen;
    c.Pen.Color = 0xff00ff; // fuchsia
    c.Pen.Style = TPenStyle::psSolid;
    DrawContourStretch(d, n1, l, n2);
    c.Pen = pen;
    if (showtype == ShowPntId) {
        DrawPntId(d, n1);
        DrawPntId(d, n2);
    }
    p->update();
}

void TModWindow::HideActiveLine()
{
    HideArrow();
    // The number is kept because the record is cleared before the redraw. PaintOverlays then finds
    // no active line to put back.
    const int32_t n = aline.det;
    ClearActivePoint(aline);
    if (n > 0) {
        DrawDet(n);
        p->update();
    }
}

bool TModWindow::ShowActiveLine(const activepoint &a, bool atr)
{
    if (!arrowonscr || a.det < 1 || a.det != activepnt.det || a.pnt == 0 || activepnt.pnt == 0 ||
        a.pnt == activepnt.pnt)
        return false;
    if (aline.det > 0) {
        HideActiveLine();
        // HideActiveLine took the arrow away too, and the start point still needs it.
        DrawArrowPnt(activepnt);
    }
    auto d = std::make_unique<DetRec>();
    const int32_t size = a.size > 0 ? a.size : Model().md.dp.csize;
    if (!GetDetINXY(*d, size, a.det) || a.pnt > LastDetPoint(*d) || activepnt.pnt > LastDetPoint(*d))
        return false;
    // Both ends are recorded because PaintOverlays draws the line again from them. A failure
    // further down must clear aline, or a refused line would be painted.
    aline = a;
    alpnt = activepnt;
    // Where two points are refilled from the piece, they keep the pick's piece number and size.
    auto refill = [&](activepoint &e, int32_t i) {
        SetDetActivePnt(*d, i, e);
        e.det = a.det;
        e.size = size;
    };
    // The closing point of the contour is treated as its first point.
    if (alpnt.pnt == d->npoint)
        refill(alpnt, 1);
    // A start on an inner line needs its end on that same line, between first and last.
    if (alpnt.pnt > d->npoint) {
        int32_t first = 0, last = 0;
        if (aline.pnt <= d->npoint || FindLineOfPoint(*d, first, last, static_cast<float>(alpnt.pnt)) < 2 ||
            aline.pnt < first || aline.pnt > last) {
            ClearActivePoint(aline);
            return false;
        }
        // Round a closed line, its first point is reached as its last.
        if (aline.pnt == first && SamePoint(d->p[first], d->p[last]))
            aline.pnt = last;
        refill(alpnt, alpnt.pnt);
        refill(aline, aline.pnt);
        if (atr)
            ShowPntAtr(alpnt);
    } else if (aline.pnt > d->npoint) {
        ClearActivePoint(aline);
        return false;
    }
    float l = 0;
    DrawActiveLine(*d, alpnt.pnt, aline.pnt, l);
    SetPanel(1, FormatLength(ReadLengthFormat(), l));
    return true;
}

void TModWindow::ShowActivePart(const activepoint &a)
{
    // A pick on another piece can't extend the line shown, so the old one goes first.
    if (aline.det > 0 && a.det != activepnt.det)
        HideActiveLine();
    // If the arrow and the pick make a line, that is the result; otherwise the pick is shown as a
    // single point.
    if (ShowActiveLine(a, true))
        return;
    // A line left on the desk would outlive its record.
    if (aline.det > 0)
        HideActiveLine();
    ShowPntAtr(a);
}

void TModWindow::FindCPntDetPart(activepoint &a, float xf, float yf)
{
    // Only points with ptSectionEnd are asked for, and inner points are left out.
    if (FindNearestPoint(a, xf, yf, false, false, ptSectionEnd))
        ShowActivePart(a);
}

void TModWindow::FindDetPart(activepoint &a, float xf, float yf, bool ctrl)
{
    if (FindActivePntCtrl(a, xf, yf, ctrl, -1))
        ShowActivePart(a);
}

bool TModWindow::DOConnectDet(float x, float y)
{
    activepoint a;
    if (!FindActivePnt(a, x, y))
        return false;
    // The first pick only sets the arrow; the next one moves the arrow's group to its target. True
    // is returned only after a move.
    if (!arrowonscr) {
        MarkActivePnt(a);
        pos->ADSetActivePnt(a);
        return false;
    }
    pos->ADSetActivePnt(a);
    const int32_t mover = activepnt.det;
    float tx = a.p.x, ty = a.p.y;
    int32_t onto = a.det;
    if (GridOnScr()) {
        const float gx = std::round(x / gridstx) * gridstx, gy = std::round(y / gridsty) * gridsty;
        // A grid node closer to the click than the picked point becomes the target: with a step of
        // 10, x = 23 gives 20. It belongs to no piece, so onto is 0 and the group test below can't
        // match it.
        if (std::hypot(gx - x, gy - y) < std::hypot(a.p.x - x, a.p.y - y)) {
            tx = gx;
            ty = gy;
            onto = 0;
        }
    }
    // The target must stay put while the group moves: a point of the group itself only takes the arrow.
    const std::vector<int32_t> group = mover > 0 ? GroupOf(mover) : std::vector<int32_t>{};
    if (mover < 1 || std::find(group.begin(), group.end(), onto) != group.end()) {
        MarkActivePnt(a);
        return false;
    }
    HideGroup(mover);
    // The shift that brings the arrow's point onto the target; the whole group takes it, so its
    // pieces keep their places to each other.
    const float dx = tx - activepnt.p.x, dy = ty - activepnt.p.y;
    for (int32_t n : group)
        ScrShift1Det(n, dx, dy);
    // The stored active point has to follow the group, since the shift changes only the positions.
    activepoint moved = activepnt;
    moved.p.x += dx;
    moved.p.y += dy;
    pos->ADSetActivePnt(moved);
    DrawGroup(mover);
    p->update();
    return true;
}
