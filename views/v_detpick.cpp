/*
 * Searches one piece for the point or segment nearest to a model position and records the find in
 * an activepoint. Both searches replace what a holds only when a candidate beats the distance
 * already in it, so a caller can run them over several pieces with the same a and keep the best
 * find so far; a must be initialised before the first. PickLine runs PickPoint first and then lets
 * segments compete with the point it found.
 */
#include "v_detpick.h"

#include "d_Common.h"
#include "d_detlines.h"
#include "d_seam.h"

#include <cmath>
#include <memory>

void SetDetActivePnt(DetRec &d, int32_t i, activepoint &a)
{
    a.init = true;
    a.actline = false;
    a.det = d.det;
    a.detid = d.inf.detid;
    a.size = d.size;
    a.pnt = a.epnt = i;
    a.tpnt = a.tepnt = FindSewPointOfContourPoint(d, i);
    a.npoint = d.npoint;
    a.sewpoint = d.sewpoint;
    a.line = static_cast<float>(i);
    a.shortsec = FindSectionOfPoint(d, a.n1, a.n2, static_cast<float>(i));
    a.p = d.p[i];
    a.inner = i > d.npoint;
    a.edge = false;
    if (!a.inner)
        return;
    if (TestBitW(d.p[i].t, ptLineEnd)) {
        a.edge = true;
        return;
    }
    auto line = std::make_unique<detsection>();
    // A point without the end bit is the start of an open line when the point before it ends
    // another line; for the first inner point that is the contour's last point.
    if (ExtractLineOfPoint(d, *line, static_cast<float>(i)) > 0 && !IsSectionClosed(*line) &&
        TestBitW(d.p[i - 1].t, ptLineEnd))
        a.edge = true;
}

static void TakePosition(float x, float y, activepoint &a, const TPickView &view)
{
    a.x0 = x;
    a.y0 = y;
    if (view.ToPixel) {
        const QPoint px = view.ToPixel(x, y);
        a.xs = px.x();
        a.ys = px.y();
    }
}

bool PickPoint(DetRec &d, float x, float y, bool useinner, bool onlyinner, int32_t t, activepoint &a,
               const TPickView &view)
{
    const int32_t last = useinner ? LastDetPoint(d) : std::min<int32_t>(d.npoint, DetPointSlots);
    // With onlyinner set, a piece without inner points is still searched from point 1.
    const int32_t first = useinner && onlyinner && LastDetPoint(d) > d.npoint ? d.npoint + 1 : 1;
    bool taken = false;
    for (int32_t i = first; i <= last; ++i) {
        const detpoint &p = d.p[i];
        if (t >= 0 && !TestBitW(p.t, t))
            continue;
        const float dist = std::hypot(p.x - x, p.y - y);
        if (a.init && !(dist < a.dist))
            continue;
        if (view.Filter && !view.Filter(d, i))
            continue;
        if (i > d.npoint && view.Hidden && view.Hidden(p))
            continue;
        SetDetActivePnt(d, i, a);
        TakePosition(x, y, a, view);
        a.dist = dist;
        taken = true;
    }
    return taken;
}

void PickLine(DetRec &d, float x, float y, bool inner, activepoint &a, const TPickView &view)
{
    // A point's distance is never above the sum used for segments: an offset of 3 and 4 gives 5
    // against 7, so a segment's end does not displace the same point.
    PickPoint(d, x, y, inner, false, -1, a, view);
    const int32_t n = inner ? LastDetPoint(d) : std::min<int32_t>(d.npoint, DetPointSlots);
    for (int32_t b = 1; b < n; ++b) {
        const detpoint &P = d.p[b], &Q = d.p[b + 1];
        if (TestBitW(P.t, ptLineEnd))
            continue;
        const float ux = x - P.x, uy = y - P.y;
        const float vx = Q.x - P.x, vy = Q.y - P.y;
        const float vv = vx * vx + vy * vy;
        float r = 0, dist = 0;
        if (vv <= 0.001f) {
            dist = std::fabs(ux) + std::fabs(uy);
        } else {
            r = std::clamp((ux * vx + uy * vy) / vv, 0.0f, 1.0f);
            dist = std::fabs(r * vx - ux) + std::fabs(r * vy - uy);
        }
        if (a.init && !(dist < a.dist))
            continue;
        a.init = true;
        a.dist = dist;
        a.det = d.det;
        a.detid = d.inf.detid;
        a.size = d.size;
        a.pnt = a.epnt = b;
        a.tpnt = a.tepnt = FindSewPointOfContourPoint(d, b);
        a.npoint = d.npoint;
        a.sewpoint = d.sewpoint;
        a.line = static_cast<float>(b) + r;
        a.shortsec = FindSectionOfPoint(d, a.n1, a.n2, a.line);
        a.actline = a.line - std::floor(a.line) > 0.001f;
        ClearDetPoint(a.p);
        a.p.x = P.x + r * vx;
        a.p.y = P.y + r * vy;
        a.p.t = 0;
        a.inner = b > d.npoint;
        a.edge = false;
        a.p0 = P;
        a.p1 = Q;
        TakePosition(x, y, a, view);
    }
}
