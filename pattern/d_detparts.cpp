/*
 * Cuts pieces along flagged inner lines, swaps stretches of points, measures seams and solves the
 * plane geometry these and similar tasks need. CutDetParts takes one cut line at a time from a
 * working copy: both ends are carried onto the contour, one side is measured as a part, and the
 * remainder is searched again until no cut line is left. Curves are expanded by copying four
 * points into a section, converting it and putting the polyline back with ReplaceDetStretch. Seams
 * refer to points by pid, not by index, so their stretch is looked up each time a length is
 * wanted.
 */
#include "d_detparts.h"

#include "d_smooth.h"

#include "d_Common.h"
#include "d_detlines.h"
#include "d_detmeas.h"
#include "d_msg.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

constexpr int32_t MaxSewType = 250;

bool SameSeam(const detsew &s, int32_t from, int32_t to, int32_t type)
{
    return s.frompid == from && s.topid == to && s.sewtype == type;
}

detpoint PointAtDetparts(double x, double y)
{
    detpoint p;
    MakeDetPoint(p, float(x), float(y));
    return p;
}

constexpr int32_t MaxCpnParts = 31;

// A place on the contour: edge k (vertex k to the next one) at fraction u.
struct ContourPlace {
    // Edges count from 1, so 0 means not set. x and y repeat the position that k and u describe,
    // which spares the walk from computing it again.
    int32_t k = 0;
    float u = 0;
    float x = 0;
    float y = 0;
};

// The first inner line whose both ends carry the cut flag.
bool FindCutLine(DetRec &d, int32_t &first, int32_t &last)
{
    const int32_t lines = CountDetLines(d);
    for (int32_t n = 2; n <= lines; ++n)
        if (GetLineRange(d, n, first, last) && last > first && TestBitW(d.p[size_t(first)].t, ptSplitLine) &&
            TestBitW(d.p[size_t(last)].t, ptSplitLine))
            return true;
    return false;
}

// The end E of a cut line carried on along the ray from its neighbour N onto the contour of n vertices:
// the crossing farthest along the ray.
bool ExtendOntoContour(const DetRec &d, int32_t n, const detpoint &N, const detpoint &E, ContourPlace &at)
{
    // Solves E + t * (E - N) = A + u * (B - A). For N (0, 0), E (8, 0) and an edge from (10, -5)
    // to (10, 5), t is 0.25, u is 0.5 and the place is (10, 0). A negative t is accepted, so an
    // end that sticks out past the contour is drawn back onto it.
    const double rx = double(E.x) - N.x;
    const double ry = double(E.y) - N.y;
    bool found = false;
    double best = 0;
    for (int32_t k = 1; k <= n; ++k) {
        const detpoint &A = d.p[size_t(k)];
        const detpoint &B = d.p[size_t(k < n ? k + 1 : 1)];
        const double ex = double(B.x) - A.x;
        const double ey = double(B.y) - A.y;
        const double cross = rx * ey - ry * ex;
        // Skips edges parallel to the ray, and every edge when N and E coincide.
        if (std::fabs(cross) <= 0.001)
            continue;
        const double wx = double(A.x) - E.x;
        const double wy = double(A.y) - E.y;
        const double t = (wx * ey - wy * ex) / cross;
        const double u = (wx * ry - wy * rx) / cross;
        if (u < -0.001 || u > 1.0001)
            continue;
        if (found && t <= best)
            continue;
        found = true;
        best = t;
        at.k = k;
        at.u = float(u);
        at.x = float(E.x + t * rx);
        at.y = float(E.y + t * ry);
    }
    // A place at the end of an edge is renamed as the start of the next, because WalkContour
    // recognises a vertex only by a u near 0.
    if (found && at.u >= 0.999f) {
        at.k = at.k < n ? at.k + 1 : 1;
        at.u = 0;
    }
    return found;
}

// The contour of n vertices from place a forward to place b, both included.
void WalkContour(const DetRec &d, int32_t n, const ContourPlace &a, const ContourPlace &b,
                 const detpoint &model, std::vector<detpoint> &out)
{
    detpoint p = model;
    p.x = a.x;
    p.y = a.y;
    out.push_back(p);
    // When b lies on the same edge at or behind a, the walk must go all the way round instead of
    // stopping at once. In the plain case, n = 4 with a halfway along edge 1 and b halfway along
    // edge 3 gives a, vertex 2, vertex 3, b.
    const bool round = a.k == b.k && b.u <= a.u;
    int32_t k = a.k;
    for (int32_t step = 0; step < n; ++step) {
        if (k == b.k && !(round && step == 0))
            break;
        k = k < n ? k + 1 : 1;
        // A place right on a vertex stands for it.
        if (k == b.k && b.u < 0.001f)
            break;
        out.push_back(d.p[size_t(k)]);
    }
    p.x = b.x;
    p.y = b.y;
    out.push_back(p);
}

// A piece of the header and rules of d with the given contour and inner points.
void BuildPiece(const DetRec &d, const std::vector<detpoint> &contour, const std::vector<detpoint> &inner,
                DetRec &out)
{
    out = d;
    // One slot stays free for the closing point that CloseDetContour may add. Points beyond the
    // room are dropped, the inner ones first since they come last.
    const size_t room = size_t(DetPointSlots - 1);
    size_t k = 0;
    for (const detpoint &p : contour)
        if (k < room)
            out.p[++k] = p;
    out.npoint = uint16_t(k);
    for (const detpoint &p : inner)
        if (k < room)
            out.p[++k] = p;
    out.inrpoint = uint16_t(k - out.npoint);
    out.allpoint = uint16_t(k);
    out.sewpoint = 0;
    CloseDetContour(out);
}

void FillPartMeasures(const DetRec &part, CpnPart &cpn)
{
    cpn.present = part.npoint > 1;
    cpn.area = std::fabs(SignedArea(part.p, part.npoint));
    if (!cpn.present)
        return;
    float x0 = part.p[1].x, x1 = x0, y0 = part.p[1].y, y1 = y0;
    for (int32_t i = 2; i <= part.npoint; ++i) {
        x0 = std::min(x0, part.p[size_t(i)].x);
        x1 = std::max(x1, part.p[size_t(i)].x);
        y0 = std::min(y0, part.p[size_t(i)].y);
        y1 = std::max(y1, part.p[size_t(i)].y);
    }
    // This is the middle of the bounding box and not the centre of gravity: x from 0 to 10 gives 5
    // whatever the shape between.
    cpn.mx = (x0 + x1) / 2;
    cpn.my = (y0 + y1) / 2;
}

// Cuts the first cut line of work: the part on one side goes to part (empty when the line does not reach
// the contour at both ends), work keeps the rest without the line.
void CutAlongLine(DetRec &work, int32_t first, int32_t last, DetRec &part, CpnPart &cpn)
{
    const int32_t n = int32_t(work.npoint) - 1;
    std::vector<detpoint> inner;
    for (int32_t i = work.npoint + 1; i <= LastDetPoint(work); ++i)
        if (i < first || i > last)
            inner.push_back(work.p[size_t(i)]);
    std::vector<detpoint> line(work.p.begin() + first, work.p.begin() + last + 1);
    ContourPlace x1;
    ContourPlace x2;
    const bool reached = n >= 2 && ExtendOntoContour(work, n, line[1], line.front(), x1) &&
                         ExtendOntoContour(work, n, line[line.size() - 2], line.back(), x2);
    cpn = CpnPart{};
    ClearDet(part);
    // The line is dropped from the piece even though nothing was cut. Otherwise FindCutLine would
    // return the same line on the next pass.
    if (!reached) {
        std::vector<detpoint> contour(work.p.begin() + 1, work.p.begin() + work.npoint + 1);
        BuildPiece(work, contour, inner, work);
        return;
    }
    for (detpoint &p : line)
        ClearBitW(p.t, ptLineEnd);
    std::vector<detpoint> side;
    WalkContour(work, n, x1, x2, line.front(), side);
    // The contour leads from x1 to x2, so the line is followed backwards to return to x1. A line
    // of four points adds line[2], then line[1]; a line of two adds none.
    for (size_t i = line.size() - 2; i >= 1; --i)
        side.push_back(line[i]);
    BuildPiece(work, side, {}, part);
    FillPartMeasures(part, cpn);
    cpn.cut1x = x1.x;
    cpn.cut1y = x1.y;
    cpn.cut1 = true;
    cpn.cut2x = x2.x;
    cpn.cut2y = x2.y;
    cpn.cut2 = true;
    std::vector<detpoint> rest;
    // The other side runs from x2 to x1 and takes the line forwards. It has to be collected before
    // BuildPiece overwrites work, and it alone receives the remaining inner points.
    WalkContour(work, n, x2, x1, line.back(), rest);
    for (size_t i = 1; i + 1 < line.size(); ++i)
        rest.push_back(line[i]);
    BuildPiece(work, rest, inner, work);
}

// The working piece of d (or of its alternative contour) cut along its lines; parts go to descr when given.
void CutDetParts(const DetRec &d, bool alt, DetRec &work, DetDescr *descr)
{
    if (alt)
        DetFromAltContour(d, work);
    else
        work = d;
    auto part = std::make_unique<DetRec>();
    int32_t count = 0;
    int32_t first = 0;
    int32_t last = 0;
    while (count < MaxCpnParts && FindCutLine(work, first, last)) {
        CpnPart cpn;
        CutAlongLine(work, first, last, *part, cpn);
        ++count;
        // Each cut line takes an entry, even one that missed the contour and is stored as not
        // present. Two cut lines fill entries 1 and 2, and the remainder becomes entry 3.
        if (descr)
            SetCpnPart(descr->CPN[size_t(count)], cpn);
    }
    // The area comes first because it may reverse the contour, which would make extreme indices
    // found earlier point at the wrong places.
    CalcDetSquare(work);
    CalcDetBounds(work);
    if (descr) {
        CpnPart cpn;
        FillPartMeasures(work, cpn);
        SetCpnPart(descr->CPN[size_t(++count)], cpn);
        descr->NCPN = uint16_t(count);
    }
}

} // namespace

// ---- contour parts ------------------------------------------------------------------------------------

CpnPart GetCpnPart(const cpnslot &slot)
{
    CpnPart part;
    const uint8_t *b = slot.data();
    part.present = b[1] != 0;
    // Copied bytewise because fields such as the one at offset 23 are not aligned for a float. The
    // offsets must match those in SetCpnPart.
    std::memcpy(&part.area, b + 2, 4);
    std::memcpy(&part.mx, b + 6, 4);
    std::memcpy(&part.my, b + 10, 4);
    std::memcpy(&part.cut1x, b + 14, 4);
    std::memcpy(&part.cut1y, b + 18, 4);
    part.cut1 = b[22] != 0;
    std::memcpy(&part.cut2x, b + 23, 4);
    std::memcpy(&part.cut2y, b + 27, 4);
    part.cut2 = b[31] != 0;
    return part;
}

void SetCpnPart(cpnslot &slot, const CpnPart &part)
{
    uint8_t *b = slot.data();
    b[1] = part.present ? 1 : 0;
    std::memcpy(b + 2, &part.area, 4);
    std::memcpy(b + 6, &part.mx, 4);
    std::memcpy(b + 10, &part.my, 4);
    std::memcpy(b + 14, &part.cut1x, 4);
    std::memcpy(b + 18, &part.cut1y, 4);
    b[22] = part.cut1 ? 1 : 0;
    std::memcpy(b + 23, &part.cut2x, 4);
    std::memcpy(b + 27, &part.cut2y, 4);
    b[31] = part.cut2 ? 1 : 0;
}

void BuildDetCPN(const DetRec &d, DetDescr &descr, bool alt)
{
    // Everything else in the descriptor is carried over from d; the cutting then rewrites only
    // NCPN and the entries it counts.
    descr = d.dscr;
    auto work = std::make_unique<DetRec>();
    CutDetParts(d, alt, *work, &descr);
}

void RemoveDetLoops(const DetRec &d, DetRec &out, bool alt)
{
    CutDetParts(d, alt, out, nullptr);
}

// ---- sections ---------------------------------------------------------------------------------------

void DetFromSection(detsection &s, DetRec &d)
{
    // This changes the caller's section as well, and must precede the copy of inf into d.
    ClearBitW(s.inf.wrd0, 8);
    ClearDet(d);
    const int32_t count = std::min<int32_t>(s.npoint, DetPointSlots - 1);
    int32_t contour = count;
    for (int32_t i = 1; i <= count; ++i) {
        d.p[size_t(i)] = s.p[size_t(i)];
        // The first line end closes the contour, and contour == count doubles as the sign that
        // none was met. With 10 points and flags on 6 and 10 the contour is 6 points and the inner
        // part 4.
        if (contour == count && TestBitW(s.p[size_t(i)].t, ptLineEnd))
            contour = i;
    }
    d.npoint = uint16_t(contour);
    d.inrpoint = uint16_t(count - contour);
    d.allpoint = uint16_t(count);
    d.r = s.r;
    d.inf = s.inf;
    d.size = s.size;
    d.det = s.det;
    d.xv = s.x;
    CloseDetContour(d);
}

void CopyContourSection(const DetRec &d, int32_t a, int32_t b, bool smooth, detsection &s)
{
    InitDetSection(s);
    // Point 1 and the closing point are the same place, so the index that keeps the range
    // ascending is chosen. With npoint 9, 9 to 3 becomes 1 to 3, and 7 to 1 becomes 7 to 9.
    if (a == d.npoint)
        a = 1;
    if (b == 1)
        b = d.npoint;
    a = std::max(a, 1);
    b = std::min(b, LastDetPoint(d));
    CopyRangeToSection(d, a, b, s);
    if (IsBezierSection(s)) {
        MarkBezierSection(s);
        auto sampled = std::make_unique<detsection>();
        BezierSectionToPolyline(s, *sampled);
        s = *sampled;
    } else if (smooth) {
        auto smoothed = std::make_unique<detsection>();
        SmoothSection(s, *smoothed);
        s = *smoothed;
    }
}

bool ReplaceDetStretch(DetRec &d, int32_t a, int32_t b, const detsection &s)
{
    const int32_t total = LastDetPoint(d);
    if (s.npoint == 0 || a < 1 || b < a || b > total)
        return false;
    const int32_t result = total - (b - a + 1) + s.npoint;
    if (result > MaxDetPoints)
        return false;
    // Saved first, because a section longer than the stretch would overwrite the points behind it.
    std::vector<detpoint> tail(d.p.begin() + b + 1, d.p.begin() + total + 1);
    int32_t k = a - 1;
    for (int32_t i = 1; i <= s.npoint; ++i)
        d.p[size_t(++k)] = s.p[size_t(i)];
    for (const detpoint &p : tail)
        d.p[size_t(++k)] = p;
    const int32_t change = int32_t(s.npoint) - (b - a + 1);
    // The position of a alone decides which count changes, so the stretch must lie wholly in the
    // contour or wholly behind it.
    if (a <= d.npoint)
        d.npoint = uint16_t(d.npoint + change);
    else
        d.inrpoint = uint16_t(d.inrpoint + change);
    d.allpoint = uint16_t(result);
    return true;
}

int32_t ExpandDetCurves(const DetRec &d, DetRec &out, bool all)
{
    out = d;
    int32_t replaced = 0;
    const int32_t lines = all ? CountDetLines(out) : 1;
    auto s = std::make_unique<detsection>();
    auto sampled = std::make_unique<detsection>();
    // From the last line back, so that the lines still to do keep their places.
    for (int32_t n = lines; n >= 1; --n) {
        int32_t first = 0;
        int32_t last = 0;
        if (!GetLineRange(out, n, first, last))
            continue;
        for (int32_t i = last - 3; i >= first; --i) {
            InitDetSection(*s);
            CopyRangeToSection(out, i, i + 3, *s);
            if (!IsBezierSection(*s))
                continue;
            MarkBezierSection(*s);
            BezierSectionToPolyline(*s, *sampled);
            if (ReplaceDetStretch(out, i, i + 3, *sampled))
                ++replaced;
            // Together with the loop's own step this moves back by three, so the next window ends
            // on the point that two adjoining curves share. For curves at 1 to 4 and 4 to 7, i
            // goes from 4 to 1.
            i -= 2;
        }
    }
    return replaced;
}

// ---- seams --------------------------------------------------------------------------------------------

void AddDetSew(DetDescr &descr, int32_t type, int32_t a, bool swap, float factor, int32_t b)
{
    const int32_t from = swap ? b : a;
    const int32_t to = swap ? a : b;
    const int32_t count = std::min<int32_t>(descr.NSew, DetDescrSlots);
    for (int32_t k = 1; k <= count; ++k)
        if (SameSeam(descr.SewL[size_t(k)], from, to, type)) {
            // Only a zero answer goes on to add the seam a second time. The question is put once,
            // however many equal seams are listed.
            if (AskYesNo(SysMsg(QStringLiteral("cm287")), true) != 0)
                return;
            break;
        }
    if (count >= DetDescrSlots)
        return;
    detsew &s = descr.SewL[size_t(count + 1)];
    s = detsew{from, to, type, factor, 0, 0};
    descr.NSew = uint16_t(count + 1);
}

bool ExtractPidSection(const DetRec &d, int32_t a, int32_t b, detsection &s)
{
    InitDetSection(s);
    if (d.dscr.cver == 0 || a == b || a == 0 || b == 0)
        return false;
    // The closing point repeats point 1 and is left out of the round.
    const int32_t n = std::min<int32_t>(d.npoint, DetPointSlots) - 1;
    int32_t start = 0;
    for (int32_t i = 1; i <= n && start == 0; ++i)
        if (d.p[i].pid == a)
            start = i;
    if (start == 0)
        return false;
    int32_t count = 0;
    bool inEnd = false;
    for (int32_t step = 0; step < n; ++step) {
        // Wraps round the contour: with n = 5 and start = 4 the points visited are 4, 5, 1, 2, 3.
        const int32_t i = (start - 1 + step) % n + 1;
        const bool isEnd = d.p[i].pid == b;
        // Neighbouring points may share the end pid, and the whole run of them belongs to the
        // section. For pids 1, 2, 2, 3 and a request from 1 to 2, the first three points are
        // taken.
        if (inEnd && !isEnd)
            break;
        inEnd = inEnd || isEnd;
        s.p[size_t(++count)] = d.p[i];
        if (step == n - 1 && !inEnd)
            return false;
    }
    if (!inEnd)
        return false;
    s.npoint = uint16_t(count);
    s.n1 = start;
    return count > 1;
}

float CalcSectionLength(const detsection &s)
{
    return PointsPathLength(s.p, 1, std::min<int32_t>(s.npoint, DetPointSlots));
}

float CalcSewLength(const DetRec &d, detsew &sew)
{
    auto s = std::make_unique<detsection>();
    sew.length = 0;
    sew.dist = 0;
    if (!ExtractPidSection(d, sew.frompid, sew.topid, *s))
        return 0;
    sew.length = CalcSectionLength(*s);
    sew.dist = std::sqrt(CalcSqrDistance(s->p[s->npoint], s->p[1]));
    return sew.length;
}

float CalcSewLengthByType(const DetRec &d, int32_t t, float &extra)
{
    extra = 0;
    if (t < 1 || t > MaxSewType)
        return 0;
    double sum = 0;
    double straight = 0;
    for (int32_t k = 1; k <= std::min<int32_t>(d.dscr.NSew, DetDescrSlots); ++k) {
        detsew sew = d.dscr.SewL[size_t(k)];
        if (sew.sewtype != t)
            continue;
        // A factor below 1 counts as 1. Seams of length 100 with factor 2 and length 50 with
        // factor 0 add up to 250.
        const double factor = std::max(double(sew.factor), 1.0);
        sum += factor * CalcSewLength(d, sew);
        straight += factor * sew.dist;
    }
    extra = float(straight);
    return float(sum);
}

// ---- plane geometry -----------------------------------------------------------------------------------

float CalcSqrDistance(const detpoint &p, const detpoint &q)
{
    const float dx = p.x - q.x;
    const float dy = p.y - q.y;
    return dx * dx + dy * dy;
}

bool CalcCirclesCrossing(const detpoint &P1, const detpoint &P2, float a, float b, detpoint &Q1, detpoint &Q2)
{
    const double dx = double(P2.x) - P1.x;
    const double dy = double(P2.y) - P1.y;
    const double d2 = dx * dx + dy * dy;
    if (d2 < 1e-8)
        return false;
    const double d = std::sqrt(d2);
    // Distance from P1 along the centre line to the chord of the crossings, and half the chord.
    const double along = (double(a) * a - double(b) * b + d2) / (2 * d);
    // Pythagoras on the radius a and its part along the centre line. Centres (0, 0) and (6, 0)
    // with radii 5 give along = 3 and h = 4, so Q1 is (3, 4), to the left of P1 to P2, and Q2 is
    // (3, -4).
    double h2 = double(a) * a - along * along;
    // Touching circles come out a rounding error short of a root.
    if (h2 < 0 && h2 > -1e-6 * std::max(1.0, double(a) * a))
        h2 = 0;
    if (h2 < 0)
        return false;
    const double h = std::sqrt(h2);
    const double mx = P1.x + along * dx / d;
    const double my = P1.y + along * dy / d;
    Q1 = PointAtDetparts(mx - h * dy / d, my + h * dx / d);
    Q2 = PointAtDetparts(mx + h * dy / d, my - h * dx / d);
    return true;
}

bool CalcLineCircleCrossing(const detpoint &P1, const detpoint &P2, const detpoint &P3, float r, detpoint &Q1,
                            detpoint &Q2)
{
    const double ux = double(P3.x) - P2.x;
    const double uy = double(P3.y) - P2.y;
    const double uu = ux * ux + uy * uy;
    if (uu < 1e-8)
        return false;
    const double fx = double(P2.x) - P1.x;
    const double fy = double(P2.y) - P1.y;
    // |P2 + t (P3 - P2) - P1|^2 = r^2
    const double bq = 2 * (fx * ux + fy * uy);
    const double cq = fx * fx + fy * fy - double(r) * r;
    double disc = bq * bq - 4 * uu * cq;
    if (disc < 0 && disc > -1e-9 * bq * bq)
        disc = 0;
    if (disc < 0)
        return false;
    const double root = std::sqrt(disc);
    // t is not limited to 0..1, so the whole line through P2 and P3 counts. The smaller root makes
    // Q1 the crossing met first on the way from P2 to P3: centre (0, 0), r = 5 and a line from
    // (-10, 3) to (10, 3) give t = 0.3 and 0.7, hence x = -4 and 4.
    const double t1 = (-bq - root) / (2 * uu);
    const double t2 = (-bq + root) / (2 * uu);
    Q1 = PointAtDetparts(P2.x + t1 * ux, P2.y + t1 * uy);
    Q2 = PointAtDetparts(P2.x + t2 * ux, P2.y + t2 * uy);
    return true;
}

float CalcCircleLineAngle(const detpoint &C, const detpoint &P, const detpoint &E1, const detpoint &E2)
{
    detpoint q1, q2;
    if (!CalcLineCircleCrossing(C, E1, E2, std::sqrt(CalcSqrDistance(C, P)), q1, q2))
        return 0;
    const float a1 = AngleAtPoint(P.x, P.y, C.x, C.y, q1.x, q1.y);
    const float a2 = AngleAtPoint(P.x, P.y, C.x, C.y, q2.x, q2.y);
    // The crossing that needs the smaller turn from P wins, the first on a tie. A line that misses
    // the circle also yields 0, so 0 alone does not prove contact.
    return std::fabs(a1) <= std::fabs(a2) ? a1 : a2;
}

bool CalcCircleBy3Points(const detpoint &A, const detpoint &B, const detpoint &C, detpoint &O)
{
    // This is four times the signed area of the triangle, so points nearly in line are refused.
    // For (0, 0), (4, 0), (0, 4) it is 32 and the centre comes out at (2, 2).
    const double det =
        2 * (double(A.x) * (B.y - C.y) + double(B.x) * (C.y - A.y) + double(C.x) * (A.y - B.y));
    if (std::fabs(det) < 0.001)
        return false;
    const double a2 = double(A.x) * A.x + double(A.y) * A.y;
    const double b2 = double(B.x) * B.x + double(B.y) * B.y;
    const double c2 = double(C.x) * C.x + double(C.y) * C.y;
    const double x = (a2 * (B.y - C.y) + b2 * (C.y - A.y) + c2 * (A.y - B.y)) / det;
    const double y = (a2 * (C.x - B.x) + b2 * (A.x - C.x) + c2 * (B.x - A.x)) / det;
    O = PointAtDetparts(x, y);
    return true;
}

bool CalcArcCentre(const detpoint &A, const detpoint &B, float r, detpoint &O)
{
    if (std::fabs(r) < 0.01f)
        return false;
    const double cx = (double(B.x) - A.x) / 2;
    const double cy = (double(B.y) - A.y) / 2;
    const double half2 = cx * cx + cy * cy;
    if (half2 < 1 || double(r) * r < half2)
        return false;
    const double half = std::sqrt(half2);
    // The sign of r chooses the side: from A (0, 0) to B (6, 0), r = 5 puts the centre at (3, 4),
    // left of the way, and r = -5 at (3, -4).
    const double h = std::sqrt(double(r) * r - half2) * (r > 0 ? 1 : -1);
    O = PointAtDetparts(A.x + cx - h * cy / half, A.y + cy + h * cx / half);
    return true;
}

void OffsetDetContour(const DetRec &d, DetRec &out, float dist)
{
    out = d;
    if (dist == 0)
        return;
    const int32_t n = std::min<int32_t>(d.npoint, DetPointSlots) - 1;
    if (n < 2)
        return;
    // Outwards is right of the way round on a counter-clockwise contour and left of it otherwise.
    const double side = SignedArea(d.p, d.npoint) >= 0 ? 1 : -1;
    for (int32_t i = 1; i <= n; ++i) {
        // Neighbours are read from d while the results go to out, so points already moved do not
        // disturb the next ones.
        const detpoint &A = d.p[size_t(i > 1 ? i - 1 : n)];
        const detpoint &P = d.p[size_t(i)];
        const detpoint &B = d.p[size_t(i < n ? i + 1 : 1)];
        const double l1 = std::sqrt(double(CalcSqrDistance(A, P)));
        const double l2 = std::sqrt(double(CalcSqrDistance(P, B)));
        double nx = 0;
        double ny = 0;
        if (l1 > 1e-6 && l2 > 1e-6) {
            const double n1x = side * (P.y - A.y) / l1;
            const double n1y = -side * (P.x - A.x) / l1;
            const double n2x = side * (B.y - P.y) / l2;
            const double n2y = -side * (B.x - P.x) / l2;
            // Along the bisector, long enough that both edges move by dist.
            const double c = 1 + n1x * n2x + n1y * n2y;
            // With edge normals (0, -1) and (1, 0) c is 1 and the corner moves by dist in both
            // directions. When the line doubles back on itself c nears 0 and there is no usable
            // bisector, so the point stays where it is.
            if (c > 1e-6) {
                nx = (n1x + n2x) / c;
                ny = (n1y + n2y) / c;
            }
        } else if (l2 > 1e-6 || l1 > 1e-6) {
            // One neighbour coincides with the point, so the normal of the other edge is used
            // alone.
            const detpoint &from = l2 > 1e-6 ? P : A;
            const detpoint &to = l2 > 1e-6 ? B : P;
            const double l = l2 > 1e-6 ? l2 : l1;
            nx = side * (to.y - from.y) / l;
            ny = -side * (to.x - from.x) / l;
        }
        out.p[size_t(i)].x = float(P.x + dist * nx);
        out.p[size_t(i)].y = float(P.y + dist * ny);
    }
    // The old closing point was not moved, so it is left out and CloseDetContour restores the
    // closure from the moved points. Inner points are dropped.
    out.npoint = uint16_t(n);
    out.inrpoint = 0;
    out.allpoint = uint16_t(n);
    CloseDetContour(out);
    CalcDetBounds(out);
}

bool CalcArrowHead(int32_t x1, int32_t y1, int32_t x2, int32_t y2, QPoint &tip, QPoint &wing1, QPoint &wing2,
                   float shorten)
{
    const double dx = double(x2) - x1;
    const double dy = double(y2) - y1;
    if (std::fabs(dx) > 32767 || std::fabs(dy) > 32767)
        return false;
    const double e = std::round(std::sqrt(dx * dx + dy * dy));
    if (e == 0)
        return false;
    double tx = x2;
    double ty = y2;
    // shorten is the distance from the start to the tip, not the amount cut off: from (0, 0) to
    // (100, 0), 40 puts the tip at (40, 0). Zero or more than the length leaves it at the end.
    if (shorten > 0 && shorten <= e) {
        tx = x1 + dx * shorten / e;
        ty = y1 + dy * shorten / e;
    }
    tip = QPoint(int32_t(std::lround(tx)), int32_t(std::lround(ty)));
    // Back from the tip towards the start, 10 long, turned 20 degrees either way.
    const double ux = -dx / e * 10;
    const double uy = -dy / e * 10;
    const double c = std::cos(20 * M_PI / 180);
    const double s = std::sin(20 * M_PI / 180);
    // For a tip at (100, 0) reached from (0, 0) the wings round to (91, -3) and (91, 3).
    wing1 = QPoint(int32_t(std::lround(tx + ux * c - uy * s)), int32_t(std::lround(ty + ux * s + uy * c)));
    wing2 = QPoint(int32_t(std::lround(tx + ux * c + uy * s)), int32_t(std::lround(ty - ux * s + uy * c)));
    return true;
}
