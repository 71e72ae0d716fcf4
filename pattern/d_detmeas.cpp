/*
 * Measures pieces stored as 1-based point arrays and turns their four-point Bezier sections into
 * polylines. Area is summed over a closed contour, so CalcDetSquare and FindContourDefect add the
 * closing point when it is absent and take it off again. Width and height read extreme indices,
 * which CalcDetBounds must have stored after the last change to the points. A curve passes from
 * marking through control points and samples to a thinned polyline; FlattenBezierSections does
 * this for a whole line and keeps the inner points behind it.
 */
#include "d_detmeas.h"

#include "d_units.h"

#include "d_Common.h"
#include "d_dettrans.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

// Each check resets all three first. A true result with zeros here means fewer than three points
// or almost no area, so there is no pair of places to name.
int32_t DetDefectFrom = 0;
int32_t DetDefectTo = 0;
int32_t DetDefectKind = 0;

namespace
{

double SquaredDistance(const detpoint &p, const detpoint &q)
{
    const double dx = double(q.x) - p.x;
    const double dy = double(q.y) - p.y;
    return dx * dx + dy * dy;
}

// Distance from P to the infinite line through A and B (A and B apart).
double DistanceToLine(const detpoint &P, const detpoint &A, const detpoint &B)
{
    const double dx = double(B.x) - A.x;
    const double dy = double(B.y) - A.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    if (len == 0)
        return std::sqrt(SquaredDistance(P, A));
    // The cross product over the base length is the height above the line: A (0, 0), B (10, 0) and
    // P (5, 3) give |10 * 3 - 0 * 5| / 10 = 3.
    return std::fabs(dx * (double(P.y) - A.y) - dy * (double(P.x) - A.x)) / len;
}

void RemoveSectionPoint(detsection &s, int32_t k)
{
    RemovePointAt(s.p, s.npoint, k);
    --s.npoint;
}

} // namespace

// ---- measures -----------------------------------------------------------------------------------------

float SignedArea(const pntarray &points, int32_t n)
{
    double sum = 0;
    // No edge from point n back to point 1 is added, so point n must repeat point 1. A unit square
    // walked (0, 0), (1, 0), (1, 1), (0, 1), (0, 0) sums to 2 and gives an area of +1.
    for (int32_t k = 1; k < n; ++k)
        sum -= (double(points[k + 1].x) - points[k].x) * (double(points[k + 1].y) + points[k].y);
    // Absurd coordinates can give an area past the largest Single. It stays finite, so that the piece file's
    // header reads again: at the Single below the largest, as the files' 15 digits round the largest itself
    // up past it, which the readers refuse.
    const double largest = std::nextafter(std::numeric_limits<float>::max(), 0.0f);
    return float(std::clamp(sum / 2, -largest, largest));
}

float CalcDetSquare(DetRec &d)
{
    // The reversal below happens while the closing point is still in place. Only a point added
    // here is taken off again, so an open contour comes back open and a closed one closed.
    const bool added = CloseDetContour(d);
    const float area = SignedArea(d.p, d.npoint);
    if (area < 0)
        ReverseDetContour(d);
    if (added)
        OpenDetContour(d);
    d.sqre = std::fabs(area);
    return d.sqre;
}

void CalcBounds(const pntarray &points, int32_t n, int32_t &xi, int32_t &ya, int32_t &xa, int32_t &yi)
{
    // Point 1 is read whatever n is. The strict comparisons below keep the first of equal
    // extremes: x values 4, 2, 2 give xi = 2.
    xi = ya = xa = yi = 1;
    // The extremes so far are kept at hand rather than read through their indices at every point.
    float lox = points[1].x, hix = lox, loy = points[1].y, hiy = loy;
    for (int32_t k = 2; k <= n; ++k) {
        const float x = points[k].x, y = points[k].y;
        if (x < lox)
            lox = x, xi = k;
        if (x > hix)
            hix = x, xa = k;
        if (y < loy)
            loy = y, yi = k;
        if (y > hiy)
            hiy = y, ya = k;
    }
}

void CalcDetBoundsN(DetRec &d, int32_t n)
{
    int32_t xi, ya, xa, yi;
    CalcBounds(d.p, n, xi, ya, xa, yi);
    d.nxi = int16_t(xi);
    d.nya = int16_t(ya);
    d.nxa = int16_t(xa);
    d.nyi = int16_t(yi);
}

void CalcDetBounds(DetRec &d)
{
    CalcDetBoundsN(d, d.npoint);
}

void DetExtent(const DetRec &d, float &xmin, float &xmax, float &ymin, float &ymax)
{
    DetPointsExtent(d, d.npoint, xmin, xmax, ymin, ymax);
}

void DetPointsExtent(const DetRec &d, int32_t count, float &xmin, float &xmax, float &ymin, float &ymax)
{
    const int32_t n = std::min<int32_t>(count, DetPointSlots);
    xmin = xmax = ymin = ymax = 0;
    if (n < 1)
        return;
    xmin = xmax = d.p[1].x;
    ymin = ymax = d.p[1].y;
    for (int32_t k = 2; k <= n; ++k) {
        xmin = std::min(xmin, d.p[k].x);
        xmax = std::max(xmax, d.p[k].x);
        ymin = std::min(ymin, d.p[k].y);
        ymax = std::max(ymax, d.p[k].y);
    }
}

float DetWidth(const DetRec &d)
{
    // Nothing is searched here, so nxi and nxa must name the extremes of the present points.
    // DetExtent reads the coordinates themselves and does without them.
    return d.p[d.nxa].x - d.p[d.nxi].x;
}

float DetHeight(const DetRec &d)
{
    return d.p[d.nya].y - d.p[d.nyi].y;
}

float PointDistance(const detpoint &p, const detpoint &q)
{
    return float(std::sqrt(SquaredDistance(p, q)));
}

float PointsPathLength(const pntarray &points, int32_t a, int32_t b)
{
    double sum = 0;
    for (int32_t k = a; k < b; ++k)
        sum += std::sqrt(SquaredDistance(points[k], points[k + 1]));
    return float(sum);
}

float DetContourLength(const pntarray &points, int32_t a, int32_t b)
{
    return PointsPathLength(points, a, b);
}

namespace
{

template <typename Field> float Interpolate(const pntarray &points, int32_t count, float t, Field field)
{
    if (count < 1)
        return 0;
    const int32_t k = std::clamp(int32_t(std::floor(t)), 1, count);
    // After the last point the way leads back to point 1: with count 4 and t = 4.25, k is 4, next
    // is 1 and the result lies a quarter of the way between them.
    const int32_t next = k >= count ? 1 : k + 1;
    return field(points[k]) + (field(points[next]) - field(points[k])) * (t - float(k));
}

} // namespace

float InterpolateX(const pntarray &points, int32_t count, float t)
{
    return Interpolate(points, count, t, [](const detpoint &p) { return p.x; });
}

float InterpolateY(const pntarray &points, int32_t count, float t)
{
    return Interpolate(points, count, t, [](const detpoint &p) { return p.y; });
}

float DetXAtPos(const DetRec &d, float t)
{
    return InterpolateX(d.p, d.allpoint, t);
}

float DetYAtPos(const DetRec &d, float t)
{
    return InterpolateY(d.p, d.allpoint, t);
}

float DistanceToSegment(const detpoint &P, const detpoint &A, const detpoint &B)
{
    const double ab2 = SquaredDistance(A, B);
    if (ab2 <= 0.01)
        return PointDistance(P, A);
    const double abx = double(B.x) - A.x;
    const double aby = double(B.y) - A.y;
    double u = ((double(P.x) - A.x) * abx + (double(P.y) - A.y) * aby) / ab2;
    // Clamping makes an end the nearest place when the perpendicular falls outside the segment.
    // For A (0, 0), B (10, 0), P (13, 4) u goes from 1.3 to 1, and the distance is 5, measured to
    // B.
    u = std::clamp(u, 0.0, 1.0);
    const double dx = double(P.x) - (A.x + u * abx);
    const double dy = double(P.y) - (A.y + u * aby);
    return float(std::sqrt(dx * dx + dy * dy));
}

float NormalizeFullTurn(float a)
{
    return (ZeroF(a) || EqualF(a, 360)) ? 0.0f : a;
}

// ---- angles -------------------------------------------------------------------------------------------

float ContourAngleAt(const DetRec &d, int32_t i)
{
    if (i <= 0 || i > d.npoint || d.npoint < 3)
        return 0;
    const detpoint &prev = d.p[WrapIndexClosed(i - 1, d.npoint)];
    const detpoint &next = d.p[WrapIndexClosed(i + 1, d.npoint)];
    return VertexAngle(next, d.p[i], prev);
}

namespace
{

bool IsInnerLineStart(const DetRec &d, int32_t i)
{
    return i == d.npoint + 1 || TestBitW(d.p[i - 1].t, ptLineEnd);
}

bool IsInnerLineLast(const DetRec &d, int32_t i)
{
    return i == d.allpoint || TestBitW(d.p[i].t, ptLineEnd);
}

} // namespace

bool IsInnerLineEnd(const DetRec &d, int32_t i)
{
    if (i <= d.npoint || i > d.allpoint)
        return false;
    // With npoint 5, allpoint 11 and ptLineEnd on point 8 the inner lines are 6 to 8 and 9 to 11,
    // so 6, 8, 9 and 11 are ends.
    return IsInnerLineStart(d, i) || IsInnerLineLast(d, i);
}

float GetPointAngle(const DetRec &d, int32_t i)
{
    if (i <= d.npoint)
        return ContourAngleAt(d, i);
    // Rejecting line ends first guarantees that both neighbours read below belong to the same
    // inner line.
    if (i > d.allpoint || IsInnerLineEnd(d, i))
        return 0;
    return VertexAngle(d.p[i + 1], d.p[i], d.p[i - 1]);
}

QString PointAngleText(const DetRec &d, int32_t i)
{
    if (IsInnerLineEnd(d, i))
        return QString();
    return AngleToDegreeText(GetPointAngle(d, i));
}

// ---- contour check and thinning ----------------------------------------------------------------------

namespace
{

bool SegmentsCross(const detpoint &a, const detpoint &b, const detpoint &c, const detpoint &d)
{
    const double rx = double(b.x) - a.x, ry = double(b.y) - a.y;
    const double sx = double(d.x) - c.x, sy = double(d.y) - c.y;
    const double cross = rx * sy - ry * sx;
    // Nearly parallel segments have no single crossing to solve for, so even overlapping ones give
    // false here.
    if (std::fabs(cross) < 0.01)
        return false;
    const double qx = double(c.x) - a.x, qy = double(c.y) - a.y;
    const double t = (qx * sy - qy * sx) / cross;
    const double u = (qx * ry - qy * rx) / cross;
    return t >= -0.001 && t <= 1.001 && u >= -0.001 && u <= 1.001;
}

// The check proper on a closed contour; fills the defect results.
bool FindDefectInClosed(const DetRec &d)
{
    const int32_t n = d.npoint;
    const int32_t segments = n - 1;
    auto found = [](int32_t from, int32_t to, int32_t kind) {
        DetDefectFrom = from;
        DetDefectTo = to;
        DetDefectKind = kind;
        return true;
    };
    for (int32_t i = 1; i <= n - 1; ++i) {
        const detpoint &pi = d.p[i];
        const detpoint &pn = d.p[i + 1];
        if (std::fabs(pn.x - pi.x) < 0.01f && std::fabs(pn.y - pi.y) < 0.01f)
            return found(i, i + 1, 1);
        if (n > 3) {
            // Starting at i + 1 and taking n - 3 segments leaves out the two that meet in point i
            // and are at distance zero from it. For a square, n = 5 and i = 1 test segments 2 and
            // 3.
            for (int32_t m = 0; m < n - 3; ++m) {
                const int32_t j = WrapIndex(i + 1 + m, segments);
                if (DistanceToSegment(pi, d.p[j], d.p[j + 1]) < 0.25f)
                    return found(i, j, 2);
            }
        }
        if (n > 4) {
            // The segments before and after segment i share an end with it and are skipped too: in
            // the same square segment 1 is tested only against segment 3.
            for (int32_t m = 0; m < n - 4; ++m) {
                const int32_t j = WrapIndex(i + 2 + m, segments);
                if (SegmentsCross(pi, pn, d.p[j], d.p[j + 1]))
                    return found(i, j, 3);
            }
        }
    }
    return false;
}

} // namespace

bool FindContourDefect(DetRec &d)
{
    DetDefectFrom = DetDefectTo = DetDefectKind = 0;
    if (d.npoint < 3)
        return true;
    const bool added = CloseDetContour(d);
    const bool defect = std::fabs(SignedArea(d.p, d.npoint)) <= 0.01f || FindDefectInClosed(d);
    if (added)
        OpenDetContour(d);
    return defect;
}

void ThinContourPoints(DetRec &d, float dist)
{
    const bool closed = d.npoint > 1 && IsContourClosed(d);
    bool removed = true;
    while (removed && d.npoint > 2) {
        removed = false;
        for (int32_t i = 2; i <= d.npoint - 1; ++i) {
            const detpoint &a = d.p[i - 1];
            const detpoint &b = d.p[i];
            if (PointDistance(a, b) >= dist || (IsKeyPoint(a) && IsKeyPoint(b)))
                continue;
            // Between a key point and an ordinary one the ordinary one goes; between two ordinary
            // ones the later goes.
            const int32_t gone = IsKeyPoint(b) ? i - 1 : i;
            RemoveDetPointAt(d, gone);
            // Point 1 has a copy at the end that closes the contour; it must follow the new point 1.
            if (gone == 1 && closed)
                SetClosingPoint(d);
            removed = true;
            // Indices and references are out of date after a removal, so the scan starts over.
            // With dist 5 and ordinary points at x = 0, 3, 6, 20, the point at 3 goes and the rest
            // stay.
            break;
        }
    }
}

// ---- curves -------------------------------------------------------------------------------------------

bool IsBezierSection(const detsection &s)
{
    return s.npoint == 4 && IsBezierPoint(s.p[1]) && IsBezierPoint(s.p[3]) && IsBezierPoint(s.p[4]);
}

void MarkBezierSection(detsection &s)
{
    if (!IsBezierSection(s))
        return;
    // Bit 0 makes BezierSectionToPolyline convert the section, and idx 1 tells it that the middle
    // points lie on the curve and are not control points yet.
    SetBitW(s.inf.wrd0, 0);
    s.inf.idx = 1;
}

void BezierPointsToControls(const detsection &src, detsection &dst)
{
    if (&dst != &src)
        dst = src;
    // Copied because dst may be src. The formulas give the control points of the cubic that passes
    // through p1 at t = 1/3 and p2 at t = 2/3: heights 0, 9, 9, 0 give controls of 13.5, and the
    // curve at 1/3 is (12 * 13.5 + 6 * 13.5) / 27 = 9.
    const detpoint p0 = src.p[1], p1 = src.p[2], p2 = src.p[3], p3 = src.p[4];
    dst.p[2].x = (-5 * p0.x + 18 * p1.x - 9 * p2.x + 2 * p3.x) / 6;
    dst.p[2].y = (-5 * p0.y + 18 * p1.y - 9 * p2.y + 2 * p3.y) / 6;
    dst.p[3].x = (2 * p0.x - 9 * p1.x + 18 * p2.x - 5 * p3.x) / 6;
    dst.p[3].y = (2 * p0.y - 9 * p1.y + 18 * p2.y - 5 * p3.y) / 6;
    dst.inf.idx = 0;
}

bool BezierPoint(const detsection &s, float t, detpoint &out)
{
    if (s.npoint < 4)
        return false;
    const float u = 1 - t;
    const float b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
    MakeDetPoint(out, b0 * s.p[1].x + b1 * s.p[2].x + b2 * s.p[3].x + b3 * s.p[4].x,
                 b0 * s.p[1].y + b1 * s.p[2].y + b2 * s.p[3].y + b3 * s.p[4].y);
    return true;
}

void SampleBezier(const detsection &src, detsection &dst, int32_t m)
{
    if (src.npoint < 4 || m < 1)
        return;
    m = std::min(m, DetPointSlots - 1);
    // The samples are gathered apart from dst, which may be src, as each one needs the original
    // four points.
    std::vector<detpoint> samples(m + 1);
    for (int32_t k = 0; k <= m; ++k) {
        BezierPoint(src, float(k) / float(m), samples[k]);
        samples[k].c = src.p[1].c;
        samples[k].ax = src.p[1].ax;
    }
    samples[0] = src.p[1];
    samples[m] = src.p[4];
    if (&dst != &src)
        dst = src;
    for (int32_t k = 0; k <= m; ++k)
        dst.p[k + 1] = std::move(samples[k]);
    dst.npoint = uint16_t(m + 1);
    ClearBitW(dst.inf.wrd0, 0);
}

int32_t BezierSampleParts(const detsection &s)
{
    return PointsPathLength(s.p, 1, 4) < 10 ? 10 : 20;
}

void NearestPointTakesOver(detsection &s, const detpoint &P)
{
    if (s.npoint <= 3)
        return;
    // The two ends are not candidates and stay put. Point 2 is compared last and wins only when
    // strictly nearer than the best of the others.
    int32_t best = 3;
    double bestDist = SquaredDistance(s.p[3], P);
    for (int32_t k = 4; k <= s.npoint - 1; ++k) {
        const double dist = SquaredDistance(s.p[k], P);
        if (dist < bestDist) {
            best = k;
            bestDist = dist;
        }
    }
    if (SquaredDistance(s.p[2], P) < bestDist)
        best = 2;
    s.p[best].x = P.x;
    s.p[best].y = P.y;
    s.p[best].clt = P.clt;
}

void SimplifyPolyline(detsection &s)
{
    auto sectionEnd = [&s](int32_t k) { return TestBitW(s.p[k].t, ptSectionEnd); };
    for (;;) {
        // Points crowded closer than 2.2 mm; a section end outlives its neighbour.
        int32_t a = 2;
        while (a <= s.npoint) {
            if (PointDistance(s.p[a - 1], s.p[a]) < 2.2f && !(sectionEnd(a - 1) && sectionEnd(a))) {
                RemoveSectionPoint(s, sectionEnd(a) ? a - 1 : a);
                // The removal creates a new pair one place back. If point 3 goes because point 4
                // is a section end, the old point 4 becomes point 3 and must be measured against
                // point 2.
                a = std::max(2, a - 1);
            } else {
                ++a;
            }
        }
        // Points that add nothing to the shape.
        bool restart = false;
        int32_t i = 2;
        while (i <= s.npoint - 1) {
            if (IsKeyPoint(s.p[i])) {
                ++i;
                continue;
            }
            // Neighbours this near mean that the line goes out and comes back. Dropping the point
            // puts them side by side, closer than 2.2, so the crowding pass must run again.
            if (SquaredDistance(s.p[i - 1], s.p[i + 1]) <= 2.2) {
                RemoveSectionPoint(s, i);
                restart = true;
                break;
            }
            if (DistanceToLine(s.p[i], s.p[i - 1], s.p[i + 1]) < 0.09) {
                RemoveSectionPoint(s, i);
                i = std::max(2, i - 1);
                continue;
            }
            ++i;
        }
        if (!restart)
            return;
    }
}

void BezierSectionToPolyline(const detsection &src, detsection &dst)
{
    if (!TestBitW(src.inf.wrd0, 0) || src.npoint < 4) {
        if (&dst != &src)
            dst = src;
        return;
    }
    const bool onCurve = src.inf.idx == 1;
    // Taken before SampleBezier writes dst, which may be the same object as src.
    const detpoint middle1 = src.p[2];
    const detpoint middle2 = src.p[3];
    const int32_t parts = BezierSampleParts(src);
    auto controls = std::make_unique<detsection>();
    if (onCurve)
        BezierPointsToControls(src, *controls);
    else
        *controls = src;
    SampleBezier(*controls, dst, parts);
    SimplifyPolyline(dst);
    if (onCurve) {
        // Sampling and thinning need not keep the original middle points, so the nearest interior
        // point is moved onto each.
        NearestPointTakesOver(dst, middle1);
        NearestPointTakesOver(dst, middle2);
        // With 9 points half is 4: points 2 to 4 get the values of middle1, then 4 to 8 those of
        // middle2, so point 4 ends with middle2. The two end points keep their own pid and v.
        const int32_t half = dst.npoint / 2;
        for (int32_t k = 2; k <= half; ++k) {
            dst.p[k].pid = middle1.pid;
            dst.p[k].v = middle1.v;
        }
        for (int32_t k = std::max(2, half); k <= dst.npoint - 1; ++k) {
            dst.p[k].pid = middle2.pid;
            dst.p[k].v = middle2.v;
        }
    }
}

int32_t FlattenBezierSections(pntarray &points, int32_t &count, int32_t inner)
{
    if (count < 2 || inner < 0 || count + inner > DetPointSlots)
        return 0;
    bool anyBezier = false;
    for (int32_t k = 1; k <= count && !anyBezier; ++k)
        anyBezier = IsBezierPoint(points[k]);
    if (!anyBezier)
        return 0;
    // sel serves as the stretch-end mark from here on, so its earlier values are lost.
    for (int32_t k = 1; k <= count; ++k)
        points[k].sel = TestBitW(points[k].t, ptSectionEnd);
    points[1].sel = true;
    points[count].sel = true;

    int32_t room = MaxDetPoints - count - inner;
    int32_t met = 0;
    std::vector<detpoint> line;
    line.reserve(count);
    line.push_back(points[1]);
    auto stretch = std::make_unique<detsection>();
    auto polyline = std::make_unique<detsection>();
    for (int32_t a = 1; a < count;) {
        int32_t b = a + 1;
        while (b < count && !points[b].sel)
            ++b;
        bool replaced = false;
        if (b - a == 3) {
            stretch->npoint = 4;
            for (int32_t k = 0; k < 4; ++k)
                stretch->p[k + 1] = points[a + k];
            if (IsBezierSection(*stretch)) {
                ++met;
                MarkBezierSection(*stretch);
                BezierSectionToPolyline(*stretch, *polyline);
                if (room - polyline->npoint >= 0) {
                    // The whole polyline is charged although the line grows by less: 15 points in
                    // place of 4 add 11 but take 15 from room, so the estimate errs towards
                    // refusing.
                    room -= polyline->npoint;
                    // Thinning may drop the stretch's own end for a crowding sample; the line must still
                    // run through that end, which the next stretch or the closing point shares.
                    for (int32_t k = 2; k < polyline->npoint; ++k)
                        line.push_back(polyline->p[k]);
                    line.push_back(points[b]);
                    replaced = true;
                }
            }
        }
        if (!replaced)
            for (int32_t k = a + 1; k <= b; ++k)
                line.push_back(points[k]);
        a = b;
    }
    // Saved before the line is written back, since a longer line would run over the inner points.
    std::vector<detpoint> innerCopy(points.begin() + count + 1, points.begin() + count + inner + 1);
    count = int32_t(line.size());
    for (int32_t k = 0; k < count; ++k)
        points[k + 1] = std::move(line[k]);
    for (int32_t k = 0; k < inner; ++k)
        points[count + 1 + k] = std::move(innerCopy[k]);
    return met;
}
