/*
 * Tests points against a piece's contour, finds where lines and chords cross it, and chooses a
 * place for an inscription block. CrossLine solves one line against one segment; the crossing and
 * chord functions run it along the contour, and ChordScan picks among chords by length.
 * PlaceDetInscription uses the piece's own anchor or else measures the text and calls
 * PlaceTextBlock, which picks a direction with BestChord, sets the block against that chord and
 * may shrink the characters. PointInDet overwrites the piece's v, so its callers need a piece they
 * may change; PlaceTextBlock, given a const one, works on a copy.
 */
#include "d_detchord.h"

#include "d_Common.h"
#include "d_detmeas.h"
#include "d_seam.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

namespace
{

constexpr double Pi = std::numbers::pi;

detpoint PointAt(double x, double y)
{
    detpoint p;
    MakeDetPoint(p, float(x), float(y));
    return p;
}

int32_t ContourCount(const DetRec &d)
{
    return std::min<int32_t>(d.npoint, DetPointSlots);
}

// The side of x on which a screen point lies: -1, 0 or 1.
int32_t SideOf(int32_t px, int32_t x)
{
    return px < x ? -1 : (px > x ? 1 : 0);
}

// The crossing of the line X + e D with segment P-Q: e and the segment parameter s; false when they are
// parallel within tiny.
bool CrossLine(double Xx, double Xy, double Dx, double Dy, const detpoint &P, const detpoint &Q, double tiny,
               double &e, double &s)
{
    // Solved with cross products: X = (0, 0), D = (10, 0), P = (4, -2), Q = (4, 2) give cross =
    // 40, e = 16 / 40 = 0.4 and s = 20 / 40 = 0.5.
    const double Sx = double(Q.x) - P.x, Sy = double(Q.y) - P.y;
    const double cross = Dx * Sy - Dy * Sx;
    if (std::fabs(cross) <= tiny)
        return false;
    const double wx = double(P.x) - Xx, wy = double(P.y) - Xy;
    e = (wx * Sy - wy * Sx) / cross;
    s = (wx * Dy - wy * Dx) / cross;
    return true;
}

// One candidate of the chord scans: through (x, y) in direction a, kept when long enough.
struct ChordScan {
    DetRec &d;
    float a;
    // A new chord has to reach weight times the length held: with 1.05 and 100 held, 104 is
    // refused and 106 taken.
    float weight;
    bool strict = false; // ties keep the chord found first
    bool found = false;
    float t1 = 0, t2 = 0, len = 0;

    void Try(double x, double y)
    {
        float c1 = 0, c2 = 0;
        if (!ChordAt(d, c1, c2, true, a, float(y), float(x)))
            return;
        const float l = ChordLength(d, c1, c2);
        if (found && (l < weight * len || (strict && l <= len)))
            return;
        found = true;
        t1 = c1;
        t2 = c2;
        len = l;
    }
};

// Shrinks a character size by a tenth, never below floor (taken when the result falls below floor + 1).
int32_t ShrunkSize(int32_t size, int32_t floor)
{
    // Truncation takes at least one off a size above floor, and floor itself stays, so the
    // shrinking loop in PlaceTextBlock comes to an end. With floor 3, 10 gives 9 and 4 gives 3,
    // while 3 gives 2, which is raised back to 3.
    const int32_t s = int32_t(float(size) / 1.1f);
    return s < floor + 1 ? floor : s;
}

} // namespace

// ---- point in the piece -------------------------------------------------------------------------------

int32_t PointInDetContour(const DetRec &d, int32_t x, int32_t y)
{
    // Counts the edges met by a ray from the point toward larger y; an odd count is inside. In a
    // square from (0, 0) to (1000, 1000) the point (500, 500) meets just the edge at y = 1000.
    const int32_t n = std::min<int32_t>(d.npoint, DetPointSlots);
    int32_t count = 0;
    for (int32_t k = 1; k <= n; ++k) {
        const QPoint &P = d.v[k];
        const QPoint &Q = d.v[k == n ? 1 : k + 1];
        if (x < std::min(P.x(), Q.x()) || x > std::max(P.x(), Q.x()) || std::max(P.y(), Q.y()) < y)
            continue;
        if (P.x() == Q.x()) {
            if (y >= std::min(P.y(), Q.y()))
                return pidBorder;
            continue; // a vertical edge above the point lies along the upward ray, never across it
        }
        const double yy = P.y() + double(x - P.x()) * (Q.y() - P.y()) / double(Q.x() - P.x());
        if (std::fabs(yy - y) < 0.999)
            return pidBorder;
        if (P.y() != Q.y() && y >= std::min(P.y(), Q.y()) && y <= std::max(P.y(), Q.y())) {
            const double xx = P.x() + double(y - P.y()) * (Q.x() - P.x()) / double(Q.y() - P.y());
            if (std::fabs(xx - x) < 0.999)
                return pidBorder;
        }
        if (yy < y)
            continue;
        if (P.x() == x) {
            // Crossing the vertical at a vertex counts once, touching it twice.
            int32_t side = 0;
            // Walks back past vertical edges to the last point that is not on the ray. Point n is
            // taken as a repeat of point 1, so the walk wraps from 1 to n - 1.
            for (int32_t j = 1; j < n && side == 0; ++j) {
                int32_t back = k - j;
                if (back < 1)
                    back += n - 1;
                side = SideOf(d.v[back].x(), x);
            }
            // The edge arriving at the ray was counted already. The leaving edge adds a second
            // count only when both neighbours lie on the same side, a touch; on opposite sides the
            // contour passes through and one count stays.
            if (side == 0 || side != SideOf(Q.x(), x))
                continue;
        }
        ++count;
    }
    return count % 2 == 1 ? pidInside : pidOutside;
}

// Contour and point are scaled alike, 12.5 becoming 1250. The screen points held in v before are
// lost, so a caller that still needs them must fill v again.
int32_t PointInDet(DetRec &d, float x, float y)
{
    const int32_t n = ContourCount(d);
    for (int32_t k = 1; k <= n; ++k)
        d.v[k] = QPoint(int32_t(RoundHalfEven(double(d.p[k].x) * 100)),
                        int32_t(RoundHalfEven(double(d.p[k].y) * 100)));
    d.vpoint = uint16_t(n);
    return PointInDetContour(d, int32_t(RoundHalfEven(double(x) * 100)),
                             int32_t(RoundHalfEven(double(y) * 100)));
}

// ---- crossings and chords -----------------------------------------------------------------------------

bool FindSegmentCrossing(const pntarray &points, int32_t n, int32_t k, int32_t &next, detpoint &out,
                         const detpoint &B, const detpoint &A)
{
    // Stops at the first segment from k on that A-B meets, ends included. next is the point after
    // that segment, so passing it back as k continues the search; without a crossing it becomes n.
    n = std::min(n, DetPointSlots);
    for (int32_t j = std::max(k, 1); j < n; ++j) {
        double e = 0, s = 0;
        if (!CrossLine(A.x, A.y, double(B.x) - A.x, double(B.y) - A.y, points[j], points[j + 1], 1e-9, e, s))
            continue;
        if (e < 0 || e > 1 || s < 0 || s > 1)
            continue;
        out = PointAt(A.x + e * (double(B.x) - A.x), A.y + e * (double(B.y) - A.y));
        for (const int32_t bit : {ptOnContour, ptSectionEnd, ptAux, ptCut})
            SetBitW(out.t, bit);
        out.clt = B.clt;
        next = j + 1;
        return true;
    }
    next = n;
    return false;
}

// Repeats FindSegmentCrossing, feeding next back as k, until it fails. outs and count are filled
// even when the result is false, with one crossing or none.
bool ContourLineCrossings(const pntarray &points, int32_t n, const detpoint &A, int32_t &count,
                          std::vector<detpoint> &outs, const detpoint &B)
{
    outs.clear();
    int32_t k = 1, next = 0;
    detpoint out;
    while (FindSegmentCrossing(points, n, k, next, out, B, A)) {
        outs.push_back(out);
        k = next;
    }
    std::stable_sort(outs.begin(), outs.end(), [&A](const detpoint &p, const detpoint &q) {
        return PointDistance(p, A) < PointDistance(q, A);
    });
    count = int32_t(outs.size());
    return count >= 2;
}

// Finds the nearest crossing on either side of (x, y): t1 behind it and t2 ahead along direction
// a. D is as long as the extent is wide, so e = -0.3 lies 0.3 widths back. t1 or t2 may have been
// written even when the result is false.
bool ChordAt(DetRec &d, float &t1, float &t2, bool inside, float a, float y, float x)
{
    const int32_t n = ContourCount(d);
    float xmin, xmax, ymin, ymax;
    DetExtent(d, xmin, xmax, ymin, ymax);
    const double w = double(xmax) - xmin;
    const double Dx = w * std::cos(a), Dy = w * std::sin(a);
    double behind = -std::numeric_limits<double>::infinity(), ahead = std::numeric_limits<double>::infinity();
    bool hasBehind = false, hasAhead = false;
    for (int32_t k = 1; k < n; ++k) {
        double e = 0, s = 0;
        // The slack past both segment ends keeps a line through a shared contour point from
        // slipping between two segments; the clamp below brings the position back into k to k + 1.
        if (!CrossLine(x, y, Dx, Dy, d.p[k], d.p[k + 1], 0.001, e, s) || s < -0.0001 || s > 1.0001)
            continue;
        const float pos = float(k) + float(std::clamp(s, 0.0, 1.0));
        // A point standing on the contour gives e near 0 and counts as behind, so the chord starts
        // there and the far side is still found ahead.
        if (e <= 0.0001) {
            if (e > behind) {
                behind = e;
                t1 = pos;
                hasBehind = true;
            }
        } else if (e < ahead) {
            ahead = e;
            t2 = pos;
            hasAhead = true;
        }
    }
    if (!hasBehind || !hasAhead)
        return false;
    return !inside || PointInDet(d, x, y) != pidOutside;
}

float ChordLength(const DetRec &d, float t1, float t2)
{
    const double dx = double(DetXAtPos(d, t2)) - DetXAtPos(d, t1);
    const double dy = double(DetYAtPos(d, t2)) - DetYAtPos(d, t1);
    return float(std::sqrt(dx * dx + dy * dy));
}

bool ChordEndpoints(DetRec &d, detpoint &P, detpoint &Q, float a, float y, float x)
{
    float t1 = 0, t2 = 0;
    if (!ChordAt(d, t1, t2, false, a, y, x))
        return false;
    P = PointAt(DetXAtPos(d, t1), DetYAtPos(d, t1));
    Q = PointAt(DetXAtPos(d, t2), DetYAtPos(d, t2));
    return true;
}

bool PolylineRayCrossings(const pntarray &points, int32_t n, float &t1, float &t2, float a, float y, float x)
{
    n = std::min(n, DetPointSlots);
    if (n < 2)
        return false;
    // The line reaches past every point both ways, so that its parameter 0..1 covers the whole line of
    // points.
    double reach = 1;
    for (int32_t k = 1; k <= n; ++k)
        reach = std::max(reach, std::hypot(double(points[k].x) - x, double(points[k].y) - y) + 1);
    const double ux = std::cos(a), uy = std::sin(a);
    const double Ax = x - reach * ux, Ay = y - reach * uy;
    double first = 2, second = 2;
    int32_t found = 0;
    for (int32_t k = 1; k < n; ++k) {
        double e = 0, s = 0;
        const double Sx = double(points[k + 1].x) - points[k].x, Sy = double(points[k + 1].y) - points[k].y;
        // Lines nearly parallel (the sine of their angle below 0.001) are passed over.
        if (std::fabs(ux * Sy - uy * Sx) <= 0.001 * std::hypot(Sx, Sy))
            continue;
        if (!CrossLine(Ax, Ay, 2 * reach * ux, 2 * reach * uy, points[k], points[k + 1], 0, e, s))
            continue;
        if (e < 0 || e > 1 || s < -1e-6 || s > 1 + 1e-6)
            continue;
        ++found;
        const float pos = float(k) + float(std::clamp(s, 0.0, 1.0));
        // The former first moves down before it is overwritten. The pair holds the first two
        // crossings of the whole line, which need not lie around (x, y); PlaceTextBlock checks for
        // that.
        if (e < first) {
            second = first;
            t2 = t1;
            first = e;
            t1 = pos;
        } else if (e < second) {
            second = e;
            t2 = pos;
        }
    }
    return found >= 2;
}

// Tries points on a cross through the middle of the extent, shifted offset / 2 to the left of
// direction a. With a weight above 1 an earlier chord, the middle one first, gives way only to a
// clearly longer one. Without a chord the positions span the contour, 1 to npoint.
bool BestChord(DetRec &d, float &t1, float &t2, float weight, float step, float a, float offset)
{
    CalcDetBounds(d);
    float xmin, xmax, ymin, ymax;
    DetExtent(d, xmin, xmax, ymin, ymax);
    const double x0 = (double(xmin) + xmax) / 2 - offset / 2.0 * std::sin(a);
    const double y0 = (double(ymin) + ymax) / 2 + offset / 2.0 * std::cos(a);
    ChordScan scan{d, a, weight};
    scan.Try(x0, y0);
    const double g = step / 2.0;
    // The margin is halved while nothing is found and the half stays above 20: a step of 100 tries
    // 100, 50 and 25. A step of 0 or less would never advance, so the loop is not entered.
    double s = step;
    // Each way from the start, while the point stays more than the margin s inside the extent.
    while (g > 0) {
        for (double y = y0 + g; ymax - y > s; y += g)
            scan.Try(x0, y);
        for (double y = y0 - g; y - ymin > s; y -= g)
            scan.Try(x0, y);
        for (double x = x0 + g; xmax - x > s; x += g)
            scan.Try(x, y0);
        for (double x = x0 - g; x - xmin > s; x -= g)
            scan.Try(x, y0);
        if (scan.found || s / 2 <= 20)
            break;
        s /= 2;
    }
    if (!scan.found) {
        t1 = 1;
        t2 = d.npoint;
        return false;
    }
    t1 = scan.t1;
    t2 = scan.t2;
    return true;
}

// Tries the middle of the height band, then the contour points in it except for a tenth at both
// ends: in a band of 0 to 100, those from 10 to 90. Without a chord it returns 0 and leaves x and
// y alone.
float LongestChordAt(DetRec &d, bool fromZero, float &x, float &y, float a, float top)
{
    float xmin, xmax, ymin, ymax;
    DetExtent(d, xmin, xmax, ymin, ymax);
    const float lo = fromZero ? 0.0f : ymin;
    const float hi = top <= 0 ? ymax : top;
    const float m = (hi - lo) / 10;
    ChordScan scan{d, a, 1.0f, true};
    scan.Try((double(xmin) + xmax) / 2, (double(lo) + hi) / 2);
    for (int32_t k = 1; k <= ContourCount(d); ++k)
        if (d.p[k].y >= lo + m && d.p[k].y <= hi - m)
            scan.Try(d.p[k].x, d.p[k].y);
    if (!scan.found)
        return 0;
    x = (DetXAtPos(d, scan.t1) + DetXAtPos(d, scan.t2)) / 2;
    y = (DetYAtPos(d, scan.t1) + DetYAtPos(d, scan.t2)) / 2;
    float c1 = 0, c2 = 0;
    // Moves the place to the middle of the perpendicular chord, so that it is centred across as
    // well; the length returned remains that of the first chord.
    if (ChordAt(d, c1, c2, false, a - float(Pi / 2), y, x)) {
        x = (DetXAtPos(d, c1) + DetXAtPos(d, c2)) / 2;
        y = (DetYAtPos(d, c1) + DetYAtPos(d, c2)) / 2;
    }
    return scan.len;
}

// Equal lengths stay horizontal. Both searches work on their own copies of x and y, so the losing
// one leaves no trace.
float FindDetLabelPlace(DetRec &d, bool fromZero, bool vertical, float &angle, float &y, float &x, float top)
{
    float hx = x, hy = y;
    const float across = LongestChordAt(d, fromZero, hx, hy, 0, top);
    float vx = x, vy = y;
    const float along = vertical ? LongestChordAt(d, fromZero, vx, vy, float(Pi / 2), top) : 0.0f;
    if (along > across) {
        angle = float(Pi / 2);
        x = vx;
        y = vy;
        return along;
    }
    angle = 0;
    x = hx;
    y = hy;
    return across;
}

// ---- text blocks --------------------------------------------------------------------------------------

void RotatedCorner(detpoint &p, float a, float dy, float dx, float y0, float x0)
{
    // The angle is negated, so with y upward a positive a turns clockwise: Pi / 2 takes (1, 0) to
    // (0, -1).
    const double c = std::cos(-double(a)), s = std::sin(-double(a));
    p = PointAt(x0 + dx * c - dy * s, y0 + dx * s + dy * c);
}

bool TextBlockOutside(DetRec &d, float h, float w, float a, float y, float x)
{
    // Corners in the block's own frame, the height to the right of its direction (negative dy); RotatedCorner
    // turns by the opposite of the angle it is given.
    const float corners[4][2] = {{0, 0}, {w, 0}, {w, -h}, {0, -h}};
    for (const auto &[dx, dy] : corners) {
        detpoint p;
        RotatedCorner(p, -a, dy, dx, y, x);
        if (PointInDet(d, p.x, p.y) == pidOutside)
            return true;
    }
    return false;
}

bool PlaceTextBlock(const DetRec &d, float &x, float &y, detpoint &P1, detpoint &P2, detpoint &P3,
                    detpoint &S, float step, float h, float w, bool fit, int32_t &ch, int32_t &cw,
                    float &angle)
{
    auto seam = std::make_unique<DetRec>(d);
    SewLineToContour(*seam);
    DetRec &c = *seam;
    const int32_t n = ContourCount(c);
    int32_t height = ch, width = cw;
    double Sx = 0, Sy = 0, dir = 0;
    for (;;) {
        // 1. The direction: the horizontal chord is preferred, then the vertical one.
        float t1 = 0, t2 = 0;
        double best = -1;
        float b1 = 0, b2 = 0;
        // The factors favour readable directions: a horizontal chord of 100 scores 145 and beats a
        // vertical 115 at 143.75, but a vertical 120 scores 150 and wins.
        if (BestChord(c, t1, t2, 1.05f, h, 0, h / 2)) {
            best = ChordLength(c, t1, t2) * 1.45;
            b1 = t1;
            b2 = t2;
            dir = 0;
        }
        // Divides the half turn into equal parts: step 30 gives 6 parts and the directions 30, 60,
        // 90, 120 and 150 degrees. One part leaves just the horizontal.
        int32_t parts =
            std::fabs(step) <= 0.01f || std::fabs(step) >= 360 ? 1 : int32_t(RoundHalfEven(180.0 / step));
        for (int32_t k = 1; k <= std::abs(parts) - 1; ++k) {
            const double a = k * Pi / parts;
            if (!BestChord(c, t1, t2, 1.05f, h, float(a), h / 2))
                continue;
            const double score = ChordLength(c, t1, t2) * (std::fabs(a - Pi / 2) < 0.001 ? 1.25 : 1.0);
            if (score > best) {
                best = score;
                b1 = t1;
                b2 = t2;
                dir = a;
            }
        }
        if (best <= 0)
            return false;
        // 2. Along the chord.
        const double Ax = DetXAtPos(c, b1), Ay = DetYAtPos(c, b1);
        const double Bx = DetXAtPos(c, b2), By = DetYAtPos(c, b2);
        const double E = std::hypot(Bx - Ax, By - Ay);
        // The block starts at fraction g of the chord, centred but no further in than a quarter.
        // With E = 200, w = 150 gives 0.125, so 25 stay free at each end; w = 80 gives 0.3, cut to
        // 0.25.
        const double g = w <= 0.9 * E ? std::min((E - w) / (2 * E), 0.25) : 0.05;
        Sx = Ax + g * (Bx - Ax);
        Sy = Ay + g * (By - Ay);
        // 3. Across: Q1 on the side the block hangs to (the right of the direction), Q2 on the other.
        float q1 = 0, q2 = 0;
        if (!PolylineRayCrossings(c.p, n, q1, q2, float(dir + Pi / 2), float(Sy), float(Sx)))
            return false;
        double Q1x = InterpolateX(c.p, n, q1), Q1y = InterpolateY(c.p, n, q1);
        double Q2x = InterpolateX(c.p, n, q2), Q2y = InterpolateY(c.p, n, q2);
        auto dist = [](double ax, double ay, double bx, double by) { return std::hypot(bx - ax, by - ay); };
        // On a hollow contour both crossings may lie to one side of S; their distances to S then
        // add up to more than Q1 to Q2, with 1 allowed as tolerance. The opposite direction gives
        // the other pair in reverse order, hence the swap.
        if (dist(Q1x, Q1y, Sx, Sy) + dist(Q2x, Q2y, Sx, Sy) - 1 > dist(Q1x, Q1y, Q2x, Q2y) &&
            PolylineRayCrossings(c.p, n, q1, q2, float(dir - Pi / 2), float(Sy), float(Sx))) {
            Q1x = InterpolateX(c.p, n, q2);
            Q1y = InterpolateY(c.p, n, q2);
            Q2x = InterpolateX(c.p, n, q1);
            Q2y = InterpolateY(c.p, n, q1);
        }
        const double d1 = dist(Q1x, Q1y, Sx, Sy), d2 = dist(Q2x, Q2y, Sx, Sy);
        if (h > d1) {
            const double room = d1 + d2;
            // Splits the spare room evenly: d1 = 10, d2 = 30, h = 20 give G = 1 - 20 / 60, so S
            // moves 20 and 10 stay free on either side. With d2 = 0 the room is less than h, so
            // the division is not reached.
            const double G = room < h ? 1.0 : 1.0 - (room - h) / (2 * d2);
            Sx += G * (Q2x - Sx);
            Sy += G * (Q2y - Sy);
        }
        // 4. Shrinking the characters until the block fits.
        if (!fit || !TextBlockOutside(c, h, w, float(dir), float(Sy), float(Sx)))
            break;
        const int32_t newWidth = ShrunkSize(width, 2), newHeight = ShrunkSize(height, 3);
        // Both sizes are at their floor: the block counts as placed although it does not fit.
        if (newWidth == width && newHeight == height)
            break;
        // Scales by the ratio really applied after truncation; the whole search then runs again,
        // since h sets BestChord's step and offset.
        if (width != 0)
            w *= float(newWidth) / float(width);
        if (height != 0)
            h *= float(newHeight) / float(height);
        width = newWidth;
        height = newHeight;
    }
    // 5. Results.
    const double ux = std::cos(dir), uy = std::sin(dir);
    const double rx = h * uy, ry = -h * ux; // h to the right of the direction
    S = PointAt(Sx, Sy);
    P3 = PointAt(Sx + w * ux, Sy + w * uy);
    P2 = PointAt(Sx + w * ux + rx, Sy + w * uy + ry);
    P1 = PointAt(Sx + rx, Sy + ry);
    x = float(Sx);
    y = float(Sy);
    angle = float(dir);
    ch = height;
    cw = width;
    return true;
}

int32_t LongestInscriptionLine(const DetRec &d, int32_t max, const MarkLines &lines)
{
    VarValue v;
    DetToVarValue(d, v);
    int32_t longest = 0;
    for (int32_t k = 1; k <= CountMarkLines(lines); ++k)
        longest = std::max<int32_t>(longest, int32_t(ExpandMarkTemplate(lines[k], v).size()));
    return max > 0 ? std::min(longest, max) : longest;
}

// P1, P2, P3 and S are set only on the automatic path; with the piece's own anchor they keep their
// values. ts comes back with the sizes used.
bool PlaceDetInscription(const DetRec &d, const MarkLines &lines, detpoint &anchor, detpoint &P1,
                         detpoint &P2, detpoint &P3, detpoint &S, float step, bool fit, textsize &ts,
                         float &angle)
{
    float x = 0, y = 0;
    int32_t i = 0;
    if (FindInscriptionAnchor(d, i)) {
        const detpoint &A = d.p[i];
        x = A.x;
        y = A.y;
        angle = float(double(A.ax) * 0.01 * Pi / 180.0);
        if (A.c > 0)
            ts.x = A.c;
        if (A.ct > 0)
            ts.y = A.ct;
    } else {
        const int32_t count = CountMarkLines(lines);
        const float w = float(LongestInscriptionLine(d, 0, lines)) * ts.x;
        // The gap ts.a stands between lines, not after the last: 3 lines of 5 with a gap of 2 make
        // 3 * 7 - 2 = 19.
        const float h = float(count) * (ts.y + ts.a) - ts.a;
        int32_t ch = int32_t(RoundHalfEven(ts.y)), cw = int32_t(RoundHalfEven(ts.x));
        if (!PlaceTextBlock(d, x, y, P1, P2, P3, S, step, h, w, fit, ch, cw, angle))
            return false;
        ts.x = float(cw);
        ts.y = float(ch);
    }
    anchor = PointAt(x, y);
    anchor.c = int16_t(std::clamp<int64_t>(RoundHalfEven(ts.x), -32768, 32767));
    anchor.ct = uint8_t(std::clamp<int64_t>(RoundHalfEven(ts.y), 0, 255));
    return true;
}

float RotatedX(float a, float x, float y, float x0)
{
    return float(x * std::cos(double(a)) - y * std::sin(double(a)) + x0);
}

float RotatedY(float a, float x, float y, float y0)
{
    return float(y * std::cos(double(a)) + x * std::sin(double(a)) + y0);
}

// Moves the point to the right of direction a, or to the left for a negative dist: a = 0 lowers y
// by dist.
void OffsetPointByAngle(float &x, float &y, float dist, float a)
{
    x = float(x + dist * std::sin(double(a)));
    y = float(y - dist * std::cos(double(a)));
}
