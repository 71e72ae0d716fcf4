/*
 * Builds the outline of a marker piece from its description and, where asked, grows it by margins.
 * GetMarkerPiece goes through BuildPlacedPiece to BuildPieceGeometry, which sends ordinary pieces
 * to BuildDescriptionGeometry and gives groups a joint outline of their members or a plain
 * rectangle. An ordinary piece starts as a base pattern, is cut level by level, then takes
 * margins, half turn and centring; moving it to its place comes last. Growth runs on integer
 * polygons in Clipper, and ReplaceContour brings the result back into the record. Point indexes
 * start at 1: the contour fills 1 to npoint with its closing point, and inrpoint inner points
 * follow.
 */
#include "mk_geom.h"

#include "d_Common.h"
#include "d_baseinit.h"
#include "d_detlines.h"
#include "d_detmarks.h"
#include "d_detmeas.h"
#include "d_dettrans.h"
#include "d_msg.h"
#include "mk_descr.h"

#include <clipper.hpp>

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace markbits;

namespace
{

// Outlines are grown in micrometres: fine enough that rounding never shows, far from the integer range.
constexpr double OutlineScale = 1000.0;

// Rounds to the nearest unit instead of truncating, so 12.3456 becomes 12346 and negative
// coordinates get no bias towards zero.
ClipperLib::IntPoint ToInt(const QPointF &p)
{
    return {static_cast<ClipperLib::cInt>(std::llround(p.x() * OutlineScale)),
            static_cast<ClipperLib::cInt>(std::llround(p.y() * OutlineScale))};
}

QPointF ToMm(const ClipperLib::IntPoint &p)
{
    return {double(p.X) / OutlineScale, double(p.Y) / OutlineScale};
}

// Merges overlapping closed paths under the non-zero rule. Outer borders and holes come back in
// one list, told apart by their orientation.
ClipperLib::Paths Union(const ClipperLib::Paths &paths)
{
    ClipperLib::Clipper c;
    c.AddPaths(paths, ClipperLib::ptSubject, true);
    ClipperLib::Paths out;
    c.Execute(ClipperLib::ctUnion, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    return out;
}

// The area of subject that clip leaves uncovered. Holes are added, not subtracted, so the result
// can only be too large; that suits its use as a test for nearly nothing left over.
double DifferenceArea(const ClipperLib::Path &subject, const ClipperLib::Path &clip)
{
    ClipperLib::Clipper c;
    c.AddPath(subject, ClipperLib::ptSubject, true);
    c.AddPath(clip, ClipperLib::ptClip, true);
    ClipperLib::Paths out;
    c.Execute(ClipperLib::ctDifference, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    double area = 0;
    for (const ClipperLib::Path &p : out)
        area += std::fabs(ClipperLib::Area(p));
    return area;
}

// Monotone chain: a lower chain from left to right, then an upper one back. Fewer than three
// distinct points come back as they are, and points all on one line give just the two ends.
ClipperLib::Path ConvexHull(ClipperLib::Path pts)
{
    std::sort(pts.begin(), pts.end(),
              [](const auto &a, const auto &b) { return a.X < b.X || (a.X == b.X && a.Y < b.Y); });
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    if (pts.size() < 3)
        return pts;
    // Positive for a left turn at a: o (0,0), a (1,0), b (1,1) gives 1. The loops pop on zero too,
    // which drops points lying on a straight hull edge.
    auto cross = [](const auto &o, const auto &a, const auto &b) {
        return double(a.X - o.X) * double(b.Y - o.Y) - double(a.Y - o.Y) * double(b.X - o.X);
    };
    ClipperLib::Path hull(2 * pts.size());
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0)
            --k;
        hull[k++] = pts[i];
    }
    // The limit is taken once, before the upper chain grows, so that popping cannot eat into the
    // finished lower chain.
    for (size_t i = pts.size() - 1, lower = k + 1; i > 0; --i) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0)
            --k;
        hull[k++] = pts[i - 1];
    }
    // The upper chain ends on the point the lower one began with; that repeat is cut off.
    hull.resize(k - 1);
    return hull;
}

// The rectangle swept along the edge from a to b: the convex hull of its copies at both ends.
ClipperLib::Path SweptRect(const ClipperLib::IntPoint &a, const ClipperLib::IntPoint &b, const ClipperLib::Path &rect)
{
    ClipperLib::Path corners;
    corners.reserve(8);
    for (const ClipperLib::IntPoint &p : {a, b})
        for (const ClipperLib::IntPoint &d : rect)
            corners.push_back({p.X + d.X, p.Y + d.Y});
    return ConvexHull(std::move(corners));
}

// The nearest point is held between a and b by clamping t, so beyond an end the distance is to
// that end. A segment of zero length measures to a.
double SegmentDistance(const ClipperLib::IntPoint &p, const ClipperLib::IntPoint &a, const ClipperLib::IntPoint &b)
{
    const double dx = double(b.X - a.X), dy = double(b.Y - a.Y);
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? (double(p.X - a.X) * dx + double(p.Y - a.Y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(double(p.X) - (a.X + t * dx), double(p.Y) - (a.Y + t * dy));
}

// Douglas-Peucker over a closed ring: every dropped point stays within tolerance of the kept outline.
ClipperLib::Path SimplifyRing(const ClipperLib::Path &ring, double tolerance)
{
    const size_t n = ring.size();
    // A ring has no natural ends to split at, so point 0 and the point farthest from it are kept
    // as anchors, and the two halves are simplified separately.
    size_t far = 0;
    double best = -1;
    for (size_t i = 1; i < n; ++i) {
        const double d = std::hypot(double(ring[i].X - ring[0].X), double(ring[i].Y - ring[0].Y));
        if (d > best) {
            best = d;
            far = i;
        }
    }
    std::vector<bool> keep(n, false);
    keep[0] = keep[far] = true;
    // Index n stands for point 0 reached again at the end of the ring, which is why the end of a
    // span is read modulo n.
    std::vector<std::pair<size_t, size_t>> spans{{0, far}, {far, n}};
    while (!spans.empty()) {
        const auto [a, b] = spans.back();
        spans.pop_back();
        size_t worst = 0;
        double dmax = tolerance;
        for (size_t i = a + 1; i < b; ++i) {
            const double d = SegmentDistance(ring[i], ring[a], ring[b % n]);
            if (d > dmax) {
                dmax = d;
                worst = i;
            }
        }
        // Zero can mean "none found" because the scan starts at a + 1 and so cannot pick index 0.
        if (worst != 0) {
            keep[worst] = true;
            spans.push_back({a, worst});
            spans.push_back({worst, b});
        }
    }
    ClipperLib::Path out;
    for (size_t i = 0; i < n; ++i)
        if (keep[i])
            out.push_back(ring[i]);
    return out;
}

// An outline of at most maxPoints points that still encloses the given one: simplified, then pushed out by
// the simplification's tolerance; the tolerance doubles until it fits. The extent box is the last resort.
ClipperLib::Path ThinOutward(const ClipperLib::Path &outline, int32_t maxPoints)
{
    // In outline units the tries run 50, 100, 200 and so on; a small tolerance first keeps the
    // result as tight as the point limit permits.
    for (double tolerance = 0.05 * OutlineScale; tolerance < 1e5 * OutlineScale; tolerance *= 2) {
        const ClipperLib::Path simple = SimplifyRing(outline, tolerance);
        if (simple.size() < 3)
            break;
        // Mitred corners keep the point count low, where round ones would add points. Spikes
        // beyond the miter limit of 8 are cut short, so enclosure is not a given and is measured
        // below.
        ClipperLib::ClipperOffset offset(8.0);
        offset.AddPath(simple, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
        ClipperLib::Paths grown;
        offset.Execute(grown, tolerance * 1.01);
        if (grown.size() != 1 || static_cast<int32_t>(grown[0].size()) > maxPoints)
            continue;
        // Guards the promise that the given outline stays enclosed; a candidate that loses some of
        // it is dropped and the next tolerance is tried.
        if (DifferenceArea(outline, grown[0]) < 1.0) // square micrometres
            return grown[0];
    }
    ClipperLib::IntRect box = {outline[0].X, outline[0].Y, outline[0].X, outline[0].Y};
    for (const auto &p : outline) {
        box.left = std::min(box.left, p.X);
        box.right = std::max(box.right, p.X);
        box.bottom = std::min(box.bottom, p.Y);
        box.top = std::max(box.top, p.Y);
    }
    return {{box.left, box.bottom}, {box.right, box.bottom}, {box.right, box.top}, {box.left, box.top}};
}

// The contour of det without its closing point.
OutlineRing ContourRing(const DetRec &det, int32_t first, int32_t last)
{
    OutlineRing ring;
    ring.reserve(std::size_t(std::max(last - first + 1, 0)));
    for (int32_t i = first; i <= last; ++i)
        ring.emplace_back(det.p[i].x, det.p[i].y);
    return ring;
}

// The index of the last distinct contour point: a closing point equal to point 1 is left out, so a
// closed rectangle with npoint 5 gives 4. The count is held to the table size first.
int32_t ContourEnd(const DetRec &det)
{
    const int32_t n = std::min<int32_t>(det.npoint, DetPointSlots);
    return n > 1 && SamePoint(det.p[n], det.p[1]) ? n - 1 : n;
}

// Puts the outline in place of det's contour and keeps det's inner points after it.
void ReplaceContour(DetRec &det, const OutlineRing &outline)
{
    // The inner points are copied out first, since a longer outline would overwrite them. With 4
    // outline points and 3 inner ones, the closing point lands at 5, the inner points at 6 to 8,
    // and allpoint is 8.
    std::vector<detpoint> inner(det.p.begin() + det.npoint + 1, det.p.begin() + det.npoint + 1 + det.inrpoint);
    int32_t k = 0;
    for (const QPointF &q : outline) {
        // Starting from a blank point drops the notches, tags and other flags of the old contour;
        // the new points carry only the section end.
        detpoint &p = det.p[++k];
        p = detpoint();
        p.x = float(q.x());
        p.y = float(q.y());
        SetBitW(p.t, ptSectionEnd);
    }
    det.p[k + 1] = det.p[1];
    SetBitW(det.p[k + 1].t, ptLineEnd);
    det.npoint = static_cast<uint16_t>(k + 1);
    for (size_t i = 0; i < inner.size(); ++i)
        det.p[det.npoint + 1 + i] = inner[i];
    det.allpoint = static_cast<uint16_t>(det.npoint + det.inrpoint);
    CalcDetBounds(det);
}

// The most outline points ReplaceContour can take: one slot stays free for the closing point and
// inrpoint slots for the inner points that are put back behind it.
int32_t OutlineRoom(const DetRec &det)
{
    return std::min<int32_t>(MaxDetPoints - 1, DetPointSlots - 1 - det.inrpoint);
}

// The sign of d only asks for a half turn, so -7 and 7 share slot 7. Zero and numbers past the
// table are pulled to the nearest valid slot, so a caller that must reject them has to test d
// itself.
const description &Descr(const fullmark &fm, int32_t d)
{
    return fm.descr[std::clamp(std::abs(d), 1, MarkerDescrSlots)];
}

} // namespace

OutlineRing GrowOutline(const std::vector<OutlineRing> &rings, float marginX, float marginY, int32_t maxPoints)
{
    // Negative margins count as zero: the outline can grow here but not shrink.
    const double mx = std::max(0.0f, marginX) * OutlineScale;
    const double my = std::max(0.0f, marginY) * OutlineScale;
    const ClipperLib::Path rect = {{ClipperLib::cInt(-mx), ClipperLib::cInt(-my)},
                                   {ClipperLib::cInt(mx), ClipperLib::cInt(-my)},
                                   {ClipperLib::cInt(mx), ClipperLib::cInt(my)},
                                   {ClipperLib::cInt(-mx), ClipperLib::cInt(my)}};
    ClipperLib::Paths grown;
    for (const OutlineRing &ring : rings) {
        if (ring.size() < 3)
            continue;
        ClipperLib::Path path;
        for (const QPointF &p : ring)
            path.push_back(ToInt(p));
        // One turning sense for every ring, so that no ring's inside cancels another's under the union.
        if (!ClipperLib::Orientation(path))
            ClipperLib::ReversePath(path);
        // The ring fills the inside; the rectangle swept along each edge (the hull of its copies at the two
        // ends) covers the band around it. One union of these is the Minkowski sum.
        grown.push_back(path);
        // With both margins zero the rings alone are united. With one of them zero, an edge
        // running along the other sweeps no area, and its two-point hull adds nothing.
        if (mx > 0 || my > 0) {
            for (size_t i = 0; i < path.size(); ++i)
                grown.push_back(SweptRect(path[i], path[(i + 1) % path.size()], rect));
        }
    }
    if (grown.empty())
        return {};
    const ClipperLib::Paths joint = Union(grown);
    ClipperLib::Path outline;
    int32_t outers = 0;
    // Only outer borders are taken, so a hole enclosed by the grown rings is filled in.
    for (const ClipperLib::Path &p : joint)
        if (ClipperLib::Orientation(p)) {
            ++outers;
            outline = p;
        }
    // Rings that stay apart after growing, such as two pieces 100 apart with margins of 10, are
    // wrapped in one convex hull, because a piece holds a single contour. No outer border at all
    // ends in an empty result.
    if (outers != 1) {
        ClipperLib::Path all;
        for (const ClipperLib::Path &p : joint)
            all.insert(all.end(), p.begin(), p.end());
        outline = ConvexHull(all);
    }
    if (static_cast<int32_t>(outline.size()) > maxPoints)
        outline = ThinOutward(outline, maxPoints);
    OutlineRing out;
    for (const auto &p : outline)
        out.push_back(ToMm(p));
    return out;
}

// With tagged set, the contour is read as several rings strung together, a non-zero npid marking
// the last point of each; points after the last tag join no ring. On false det is left as it was.
bool GrowOutlineByLibrary(DetRec &det, bool tagged, float marginX, float marginY)
{
    std::vector<OutlineRing> rings;
    const int32_t end = ContourEnd(det);
    if (!tagged) {
        rings.push_back(ContourRing(det, 1, end));
    } else {
        int32_t first = 1;
        for (int32_t i = 1; i <= end; ++i)
            if (det.p[i].npid != 0) {
                rings.push_back(ContourRing(det, first, i));
                first = i + 1;
            }
    }
    const OutlineRing outline = GrowOutline(rings, marginX, marginY, OutlineRoom(det));
    if (outline.size() < 3)
        return false;
    ReplaceContour(det, outline);
    return true;
}

// A rectangle centred on the origin, running counterclockwise with y up: halves 50 and 20 give
// (50,-20), (50,20), (-50,20), (-50,-20), and point 5 closes it. Inner points are dropped by
// setting their count to zero.
void MakeRectPiece(DetRec &det, float halfX, float halfY)
{
    const float corners[4][2] = {{halfX, -halfY}, {halfX, halfY}, {-halfX, halfY}, {-halfX, -halfY}};
    for (int32_t k = 1; k <= 4; ++k) {
        det.p[k] = detpoint();
        det.p[k].x = corners[k - 1][0];
        det.p[k].y = corners[k - 1][1];
        det.p[k].t = 1 << ptSectionEnd;
    }
    det.p[5] = det.p[1];
    SetBitW(det.p[5].t, ptLineEnd);
    det.npoint = 5;
    det.inrpoint = 0;
    det.allpoint = 5;
    CalcDetBounds(det);
}

void ApplyPieceMargins(const fullmark &fm, DetRec &det, int32_t d)
{
    const description &t = Descr(fm, d);
    // Groups are passed over because BuildPieceGeometry puts their margins around the joint
    // outline of the members.
    if (TestBitW(t.wrd0, wrdGroup) || (t.PlusX == 0 && t.PlusY == 0))
        return;
    GrowOutlineByLibrary(det, false, t.PlusX, t.PlusY);
}

// Loads the base pattern of description d and brings it into its marker position of mirror and
// angle, with no cuts yet. After either error message det is left untouched.
void MakePolygon(const fullmark &fm, DetRec &det, int32_t d)
{
    if (d == 0 || std::abs(d) > MarkerDescrSlots) {
        ShowFatal(QStringLiteral("MakePolygon  illegal type : ") + QString::number(d));
        return;
    }
    const description &t = Descr(fm, d);
    // Such a group has no pattern of its own to load; its shape comes from its members in
    // BuildPieceGeometry.
    if (TestBitW(t.wrd0, wrdGroup) && !TestBitW(t.wrd0, 15)) {
        ShowFatal(QStringLiteral("Invalid Container"));
        return;
    }
    LoadPatternFromStore(fm, det, FindPattnID(fm, d));
    det.inf.wrd0 = t.wrd0;
    if (TestBitW(t.wrd0, wrdMirrored))
        MirrorDet(det, true, 0);
    if (t.angle != 0)
        RotateDetByAngle(det, t.angle);
    if (det.mirrd)
        det.raxx = static_cast<int16_t>(-det.raxx);
    // Shrinkage comes after mirroring and turning, so the factors act along the marker's axes, not
    // the pattern's: a factor of 1.02 in x takes a point at 100 to 102 whatever the angle. The w
    // points are scaled alike to stay in step with the contour.
    if (TestBitW(fm.frame.a.ia1, ia1Shrink)) {
        const float fx = ShrinkFactorX(fm, d);
        const float fy = ShrinkFactorY(fm, d);
        for (int32_t i = 1; i <= LastDetPoint(det); ++i) {
            det.p[i].x *= fx;
            det.p[i].y *= fy;
        }
        for (int32_t i = 1; i <= std::min<int32_t>(det.sewpoint, DetPointSlots); ++i) {
            det.w[i].x *= fx;
            det.w[i].y *= fy;
        }
    }
}

// Keeps the stretch of contour from startPos forward to endPos, closes it with a straight chord
// and, if strip is positive, adds a band of that width beyond the chord. A position's whole part
// is a point index and its fraction lies on the edge after it.
void CutContourSection(const fullmark &fm, const DetRec &src, uint8_t squareEnds, DetRec &dst, float strip,
                       float startPos, float endPos)
{
    // src and dst may be the same record, as in BuildDescriptionGeometry, so the work is done in a
    // copy and dst is written only at the very end.
    auto part = std::make_unique<DetRec>(src);
    const int32_t n = src.npoint;
    if (n < 3) {
        dst = *part;
        return;
    }
    // Positions off the contour fall back to the whole of it. The test is written as a negated
    // "less than" so that a NaN position also lands here.
    if (!(startPos < n && endPos < n) || startPos < 1 || endPos < 1) {
        startPos = 1;
        endPos = float(n - 1);
    }
    const int32_t s = static_cast<int32_t>(std::trunc(startPos));
    const int32_t e = static_cast<int32_t>(std::trunc(endPos));
    const int32_t ring = n - 1; // distinct points of the closed contour
    auto at = [&](int32_t k) -> detpoint & { return part->p[k]; };
    int32_t k = 1;
    at(1) = src.p[s];
    at(1).x = DetXAtPos(src, startPos);
    at(1).y = DetYAtPos(src, startPos);
    at(1).t = 1 << ptSectionEnd;
    // The walk wraps past the closing point: with n = 9 there are 8 distinct points, and going
    // from 6 to 2 gives (-4 % 8 + 8) % 8 = 4 steps.
    int32_t copies = ((e - s) % ring + ring) % ring;
    // Both positions lie on one edge. From 3.2 to 3.7 no point lies between them, but from 3.7 to
    // 3.2 the section runs all the way round.
    if (copies == 0 && startPos > endPos)
        copies = ring;
    // The bound leaves room for the end point and the closing point; the strip makes its own check
    // for its two points.
    for (int32_t c = 1; c <= copies && k < MaxDetPoints - 4; ++c)
        at(++k) = src.p[WrapIndexClosed(s + c, n)];
    // The loop stopped on point e itself, so an end beyond it needs one more point. A fraction of
    // 0.01 or less is treated as ending on e, which avoids a tiny last edge.
    if (endPos - float(e) > 0.01f) {
        at(++k) = src.p[WrapIndexClosed(e, n)];
        at(k).x = DetXAtPos(src, endPos);
        at(k).y = DetYAtPos(src, endPos);
        at(k).t = 0;
    }
    SetBitW(at(k).t, ptSectionEnd);
    const int32_t last = k;
    if (strip > 0) {
        const detpoint p1 = at(1);
        const detpoint pn = at(last);
        const float bx = p1.x - pn.x;
        const float by = p1.y - pn.y;
        const float chord2 = bx * bx + by * by;
        // The normal (by, -bx) is as long as the chord, so f scales it to the strip width. End
        // (0,0), start (100,0) and strip 10 give f = 0.1 and new points (0,-10) and (100,-10),
        // outside a contour that runs counterclockwise.
        const float f = chord2 > 0 ? strip / std::sqrt(chord2) : 0;
        if (chord2 > 0.01f && f > 0.001f && k < MaxDetPoints - 3) {
            at(++k) = pn;
            at(k).x = pn.x + f * by;
            at(k).y = pn.y - f * bx;
            at(k).t = 1 << ptSectionEnd;
            at(++k) = p1;
            at(k).x = p1.x + f * by;
            at(k).y = p1.y - f * bx;
            at(k).t = 1 << ptSectionEnd;
            if (squareEnds == 1 && last >= 2) {
                // Each strip end moves onto the line of the contour edge it meets, keeping its offset.
                auto square = [](detpoint &q, const detpoint &base, const detpoint &neighbour) {
                    const float vx = q.x - base.x, vy = q.y - base.y;
                    const float wx = neighbour.x - base.x, wy = neighbour.y - base.y;
                    const float dot = vx * wx + vy * wy;
                    // Near zero the contour edge runs along the chord and would meet the strip's
                    // outer line very far away or not at all, so the point stays square to the
                    // chord.
                    if (std::fabs(dot) > 0.001f) {
                        // With offset v = (0,-10) and edge w = (5,20), dot is -200 and m is -0.5:
                        // the point lands at (-2.5,-10) from its base, on the edge's line and
                        // still 10 off the chord.
                        const float m = (vx * vx + vy * vy) / dot;
                        q.x = base.x + m * wx;
                        q.y = base.y + m * wy;
                    }
                };
                square(at(k), at(1), at(2));
                square(at(k - 1), at(last), at(last - 1));
            }
        }
    }
    // Without a strip the last point can be a full copy of a source point, notch included; a notch
    // has no place on a cut corner.
    ClearBitW(at(1).t, ptNotch);
    ClearBitW(at(k).t, ptNotch);
    at(k + 1) = at(1);
    SetBitW(at(k + 1).t, ptLineEnd);
    part->npoint = static_cast<uint16_t>(k + 1);
    part->inrpoint = 0;
    part->sewpoint = 0;
    part->allpoint = part->npoint;
    CalcDetBounds(*part);
    // src still holds the uncut piece here, which the transfer needs as its source; the counts in
    // part were zeroed just above.
    if (fm.frame.win >= 1)
        TransferInnerPoints(src, *part);
    dst = *part;
}

// Returns false both when the chain of cuts is too long, with det untouched, and when the marker
// mode is 0, with det fully built; the result alone does not tell failure.
bool BuildDescriptionGeometry(fullmark &fm, DetRec &det, int32_t d)
{
    // Lists the piece first and its base last. For a chain of 12, 7, 3 the pattern of 3 is loaded,
    // cut by 7 and then by 12.
    std::vector<int32_t> chain{std::abs(d)};
    while (Descr(fm, chain.back()).nsplit != 0) {
        chain.push_back(Descr(fm, chain.back()).prnttype);
        // Five descriptions, so four cuts, are the limit; this also ends the walk if parents refer
        // to each other in a circle.
        if (chain.size() > 5) {
            ShowFatal(QStringLiteral("FORM NODE"));
            return false;
        }
    }
    MakePolygon(fm, det, chain.back());
    // Cut positions refer to the parent's contour as it stands after its own cut, mirror and
    // angle, so the levels must run from the base towards the piece.
    for (int32_t k = static_cast<int32_t>(chain.size()) - 2; k >= 0; --k) {
        const description &t = Descr(fm, chain[k]);
        CutContourSection(fm, det, t.et, det, t.es, t.sp1, t.sp2);
        EnsureDetOriLine(det);
        if (TestBitW(t.wrd0, wrdMirrored))
            MirrorDet(det, true, 0);
        if (t.angle != 0)
            RotateDetByAngle(det, t.angle);
    }
    // Margins come after the cuts; grown earlier, the contour would have other point numbers and
    // the cut positions would miss.
    if (TestBitW(fm.frame.a.ia, iaMargins))
        ApplyPieceMargins(fm, det, chain.front());
    if (d < 0)
        RotateDetHalfTurn(det);
    CenterDet(det);
    const description &t = Descr(fm, d);
    // Turns radians into degrees, so a tolerance of 0.0349 becomes about 2.
    det.inf.maxangpm = TestBitW(fm.frame.a.ia1, 13) ? 0 : t.tolerance * 57.295779513082f;
    det.markignoreoriline = GetMarkerMode(fm) != 0;
    return det.markignoreoriline;
}

void BuildPieceGeometry(fullmark &fm, DetRec &det, int32_t d)
{
    const int32_t b = std::abs(d);
    description &t = fm.descr[std::clamp(b, 1, MarkerDescrSlots)];
    if (!(TestBitW(t.wrd0, wrdGroup) && !TestBitW(t.wrd0, 15))) {
        BuildDescriptionGeometry(fm, det, d);
        return;
    }
    const int32_t count = std::clamp(MarkerPieceCount(fm), 0, MarkerPieceSlots);
    // Members are found by gid, which is held by placed pieces and not by descriptions, so the
    // first placed piece of this description supplies it.
    int32_t owner = 0;
    for (int32_t i = 1; i <= count && owner == 0; ++i)
        if (std::abs(fm.markr[i].nyr) == b)
            owner = i;
    if (owner == 0) {
        BuildDescriptionGeometry(fm, det, d);
        return;
    }
    const int8_t g = fm.markr[owner].gid;
    if (TestBitW(t.wrd0, 2)) {
        // Done once per description: the margins are worked out from the stored size, so dl 520
        // around members 500 wide gives PlusX = 10. The flag is then cleared and later builds
        // reuse the stored values, which means that building a piece can change fm.
        if (t.savecontr) {
            float w = 0, h = 0;
            GroupExtents(fm, owner, w, h);
            t.PlusX = (t.dl - w) / 2;
            t.PlusY = (t.hl - h) / 2;
            t.savecontr = false;
        }
        std::vector<OutlineRing> rings;
        auto member = std::make_unique<DetRec>();
        for (int32_t i = 1; i <= count; ++i) {
            // Leaving out group pieces keeps the group from being built as a member of itself,
            // which would recurse without end.
            if (fm.markr[i].gid != g || IsGroupPiece(fm, i))
                continue;
            ClearDet(*member);
            BuildDescriptionGeometry(fm, *member, fm.markr[i].nyr);
            member->inrpoint = 0;
            member->allpoint = member->npoint;
            MoveDet(*member, fm.markr[i].xp, fm.markr[i].yp);
            rings.push_back(ContourRing(*member, 1, ContourEnd(*member)));
        }
        ClearDet(det);
        const OutlineRing outline = GrowOutline(rings, t.PlusX, t.PlusY, MaxDetPoints - 1);
        if (outline.size() >= 3) {
            ReplaceContour(det, outline);
            CenterDet(det);
            return;
        }
    }
    // Reached when the group keeps no joint outline or its members gave none: a plain rectangle of
    // the stored size.
    ClearDet(det);
    MakeRectPiece(det, t.dl / 2, t.hl / 2);
}

// Builds the piece without its description's margins by clearing iaMargins in fm during the call.
// The whole word is put back afterwards, so a bit that was off stays off.
void BuildDescriptionPiece(fullmark &fm, DetRec &det, int32_t d)
{
    const uint16_t ia = fm.frame.a.ia;
    ClearBitW(fm.frame.a.ia, iaMargins);
    BuildPieceGeometry(fm, det, d);
    fm.frame.a.ia = ia;
}

void BuildPlacedPiece(fullmark &fm, DetRec &det, int32_t d, float x, float y)
{
    ClearDet(det);
    BuildPieceGeometry(fm, det, d);
    MoveDet(det, x, y);
    det.center.x = x;
    det.center.y = y;
    ClearBitW(det.inf.wrd0, 14);
    // For a cut piece inf.wrd0 was copied from the base description in MakePolygon, so the fold
    // bit is set again here from the piece's own one.
    if (TestBitW(Descr(fm, d).wrd0, wrdFold)) {
        SetBitW(det.inf.wrd0, wrdFold);
        // A fold piece away from the first edge lies on the far one.
        if (y > 0.5f)
            SetBitW(det.inf.wrd0, 14);
    } else {
        ClearBitW(det.inf.wrd0, wrdFold);
    }
    CalcDetBounds(det);
}

void GetMarkerPiece(fullmark &fm, DetRec &det, int32_t i)
{
    const detpos &p = fm.markr[i];
    BuildPlacedPiece(fm, det, p.nyr, p.xp, p.yp);
    det.det = i;
    const description &t = Descr(fm, p.nyr);
    // objcomp counts from 1, and zero or a number past the table means no set to take model and
    // size from; those fields then stay as the build left them.
    if (t.objcomp > 0 && t.objcomp <= MarkerComplectSlots) {
        const markcomp &c = fm.compl_[t.objcomp];
        det.model = c.md;
        det.modname1 = TrimStr(c.m1);
        det.modname2 = TrimStr(c.m2);
        det.modname3 = TrimStr(c.m3);
        det.modname4 = TrimStr(c.m4);
        det.sizename = TrimStr(c.sizename);
        det.size1 = TrimStr(c.size1);
        det.size2 = TrimStr(c.size2);
        det.size = c.CSize;
        det.basesize = c.BSize;
    }
}

void GroupExtents(fullmark &fm, int32_t i, float &width, float &height)
{
    width = 0;
    height = 0;
    const int8_t g = fm.markr[i].gid;
    bool any = false;
    float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    auto det = std::make_unique<DetRec>();
    for (int32_t k = 1; k <= std::clamp(MarkerPieceCount(fm), 0, MarkerPieceSlots); ++k) {
        if (fm.markr[k].gid != g || IsGroupPiece(fm, k))
            continue;
        GetMarkerPiece(fm, *det, k);
        float x0, x1, y0, y1;
        DetExtent(*det, x0, x1, y0, y1);
        // The first member sets the box. Starting from zeros would pull in the origin: a group
        // from 300 to 500 would measure 500 wide instead of 200.
        xmin = any ? std::min(xmin, x0) : x0;
        xmax = any ? std::max(xmax, x1) : x1;
        ymin = any ? std::min(ymin, y0) : y0;
        ymax = any ? std::max(ymax, y1) : y1;
        any = true;
    }
    if (any) {
        width = xmax - xmin;
        height = ymax - ymin;
    }
}

// Copies src with its inner lines and renewed line flags. With cutOnly, lines not to be cut stay
// in the record but turn invisible, so the point numbering does not shift. dst may be src, as the
// work is done in a copy.
void MakeCutLinesDet(const DetRec &src, DetRec &dst, bool cutOnly)
{
    auto work = std::make_unique<DetRec>(src);
    DetLineList lines;
    ListLineEnds(*work, lines);
    DetRec &out = *work;
    int32_t k = out.npoint;
    int32_t from = src.npoint + 1;
    for (int32_t line = 2; line <= lines.count; ++line) {
        const int32_t to = std::min<int32_t>(lines.items[line], DetPointSlots);
        bool shown = true;
        if (cutOnly) {
            const detpoint &first = src.p[from];
            shown = IsCutPoint(first) || (IsMarkPoint(first) && first.at == atCenterMark);
        }
        bool hidden = !shown;
        for (int32_t i = from; i <= to && k < DetPointSlots; ++i) {
            out.p[++k] = src.p[i];
            // Once a point is not a cut point, the rest of its line is hidden: cut, cut, plain,
            // cut shows only the first two. A centre mark that opens a line stays visible although
            // it is no cut point.
            if (cutOnly && !IsCutPoint(src.p[i]))
                hidden = true;
            if (hidden && !(i == from && shown))
                SetInvisiblePoint(out.p[k], true);
        }
        from = to + 1;
    }
    out.inrpoint = static_cast<uint16_t>(k - out.npoint);
    out.allpoint = static_cast<uint16_t>(k);
    // The loop below spots a one-point line by the line end just before it; without this bit on
    // the contour's last point, a one-point first line would be missed.
    SetBitW(out.p[out.npoint].t, ptLineEnd);
    for (int32_t i = out.npoint + 1; i <= out.allpoint; ++i) {
        detpoint &p = out.p[i];
        ClearBitW(p.t, ptClosedLine);
        // A line of one point: it ends right where the line before it ended.
        if (TestBitW(p.t, ptLineEnd) && TestBitW(out.p[i - 1].t, ptLineEnd) && !TestBitW(p.t, ptMark))
            SetBitW(p.t, ptClosedLine);
    }
    for (int32_t i = 1; i <= out.allpoint; ++i)
        if (!IsAltLinePoint(out, i))
            ClearBitW(out.p[i].t, ptAltLine);
    // Runs after the flag passes so that it works from the final bits.
    CopyInnerToSeam(out);
    CalcDetBounds(out);
    dst = out;
}

// Looks only at WorkDir itself, not its subfolders, and passes over links. The extension matches
// in either case. A file that cannot be removed, for instance because it is open elsewhere, is
// left without a message.
void DeleteTempGDWFiles()
{
    const QDir dir(WorkDir);
    for (const QFileInfo &f : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!f.isFile() || f.isSymLink() || f.suffix().compare(QStringLiteral("GDW"), Qt::CaseInsensitive) != 0)
            continue;
        QFile::remove(f.absoluteFilePath());
    }
}
