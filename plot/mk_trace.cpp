/*
 * Turns the placed pieces into one continuous cutter path. Contours lying within the link gap are
 * joined by crossings, stored once for each direction; pieces that hang together form groups, and
 * a spanning tree adds crossings between groups until every piece can be reached. A depth-first
 * walk then follows the crossings, cutting part of a contour, going off to an unvisited neighbour
 * and resuming where it left. The steps depend on each other in that order: the walk needs links
 * sorted by piece and parameter, with Start matching them. Contour parameters are point indices
 * with a fraction, so 3.4 lies four tenths along the segment from point 3 to point 4.
 */
#include "mk_trace.h"

#include "d_Common.h"
#include "d_msg.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>

namespace
{

// Larger than the distances expected on a marker, so the first real distance found replaces it.
constexpr float NoGap = 1e16f;
// A parameter this close to a point index stands on that point.
constexpr float OnPoint = 0.001f;

struct Approach {
    float d = 0;
    float onP = 1; // point index on the piece whose points are tried
    float onQ = 1; // segment parameter on the other piece
};

// An index outside the contour gives the origin instead of reading past the vector, so a piece
// without points can still be measured.
const TracePoint &PointOf(const CutTracePiece &piece, int32_t k)
{
    static const TracePoint none;
    return k >= 1 && k <= piece.Count() ? piece.p[size_t(k)] : none;
}

float Distance(const TracePoint &a, const TracePoint &b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

struct Box {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool Holds(const TracePoint &p) const { return p.x >= x1 && p.x <= x2 && p.y >= y1 && p.y <= y2; }
};

Box BoxOf(const TracePoint &a, const TracePoint &b, float widen)
{
    return {std::min(a.x, b.x) - widen, std::min(a.y, b.y) - widen, std::max(a.x, b.x) + widen,
            std::max(a.y, b.y) + widen};
}

// The nearest approach of P's points to Q's segments. With a gap the search keeps to Q's box and each
// segment's box widened by it, starting from P's point 1 against Q's point 1; without one it tries every
// point and segment, starting from "nothing found".
Approach NearestApproach(const CutTracePiece &P, const CutTracePiece &Q, const float *gap)
{
    Approach r;
    const int32_t np = P.Count();
    const int32_t nq = Q.Count();
    Box qbox;
    if (gap) {
        // When the boxes rule out every point, this distance and the parameters 1 and 1 are the
        // result; callers still have to compare it with the gap.
        r.d = Distance(PointOf(P, 1), PointOf(Q, 1));
        if (nq >= 1) {
            qbox = BoxOf(Q.p[1], Q.p[1], *gap);
            for (int32_t k = 2; k <= nq; ++k) {
                qbox.x1 = std::min(qbox.x1, Q.p[size_t(k)].x - *gap);
                qbox.y1 = std::min(qbox.y1, Q.p[size_t(k)].y - *gap);
                qbox.x2 = std::max(qbox.x2, Q.p[size_t(k)].x + *gap);
                qbox.y2 = std::max(qbox.y2, Q.p[size_t(k)].y + *gap);
            }
        }
    } else {
        r.d = NoGap;
        if (np < 2 || nq < 2)
            return r;
    }
    // The last point repeats the first, so it is left out here; as the end of the last segment it
    // still counts on Q.
    for (int32_t l = 1; l <= np - 1; ++l) {
        const TracePoint &pt = P.p[size_t(l)];
        if (gap && !qbox.Holds(pt))
            continue;
        for (int32_t i = 1; i <= nq - 1; ++i) {
            const TracePoint &a = Q.p[size_t(i)];
            const TracePoint &b = Q.p[size_t(i) + 1];
            if (gap && !BoxOf(a, b, *gap).Holds(pt))
                continue;
            const float dx = b.x - a.x;
            const float dy = b.y - a.y;
            const float L2 = dx * dx + dy * dy;
            float t = 0;
            // A segment shorter than 0.1 is treated as its first point, which also keeps the
            // division off zero. For a segment from (0, 0) to (10, 0) and the point (4, 3), t is
            // 0.4 and the distance 3; on segment 2 that is stored as parameter 2.4.
            if (L2 > 0.01f)
                t = std::clamp((dx * (pt.x - a.x) + dy * (pt.y - a.y)) / L2, 0.0f, 1.0f);
            const float d = Distance(pt, {a.x + t * dx, a.y + t * dy});
            if (d < r.d)
                r = {d, float(l), float(i) + t};
        }
    }
    return r;
}

// Exchange sort of entries lo..hi: entry i and a later entry j swap when after(i, j) says j belongs first.
template <typename After> void ExchangeSort(std::vector<CutTraceLink> &v, int32_t lo, int32_t hi, After after)
{
    for (int32_t i = lo; i < hi; ++i)
        for (int32_t j = i + 1; j <= hi; ++j)
            if (after(v[size_t(i)], v[size_t(j)]))
                std::swap(v[size_t(i)], v[size_t(j)]);
}

// Start[i]..Start[i + 1] - 1 from the number of links of each piece; how many pieces have links.
int32_t CountLinkRanges(const std::vector<CutTraceLink> &link, int32_t nn, std::vector<int32_t> &Start)
{
    std::vector<int32_t> count(size_t(nn) + 2, 0);
    for (size_t k = 1; k < link.size(); ++k)
        if (link[k].from >= 1 && link[k].from <= nn)
            ++count[size_t(link[k].from)];
    Start.assign(size_t(nn) + 2, 0);
    Start[1] = 1;
    int32_t linked = 0;
    for (int32_t i = 1; i <= nn; ++i) {
        Start[size_t(i) + 1] = Start[size_t(i)] + count[size_t(i)];
        linked += count[size_t(i)] > 0 ? 1 : 0;
    }
    return linked;
}

// Index k of 1..m taken cyclically.
bool CyclicIndex(int32_t k, int32_t m, int32_t &r, QString &failure)
{
    if (!Cicl0(k - 1, m, r)) {
        failure = QStringLiteral("Cicl0 : Illegal n <= 0");
        return false;
    }
    ++r;
    return true;
}

TracePoint Diff(const TracePoint &a, const TracePoint &b)
{
    return {a.x - b.x, a.y - b.y};
}

// The segment leaving point k and the one arriving at it, points taken cyclically over the closed contour.
bool SegmentsAt(const CutTracePiece &s, int32_t k, TracePoint &leaving, TracePoint &arriving,
                QString &failure)
{
    const int32_t m = s.Count() - 1;
    int32_t a = 0, b = 0, c = 0;
    if (!CyclicIndex(k - 1, m, a, failure) || !CyclicIndex(k, m, b, failure) ||
        !CyclicIndex(k + 1, m, c, failure))
        return false;
    leaving = Diff(s.p[size_t(c)], s.p[size_t(b)]);
    arriving = Diff(s.p[size_t(b)], s.p[size_t(a)]);
    return true;
}

QString TraceLine(int32_t s, float entry, float exit, int32_t h)
{
    return QString::number(s) + QStringLiteral("  ") + FloatToShortText(entry) + QStringLiteral("  ") +
           FloatToShortText(exit) + QStringLiteral("  ") + QString::number(h);
}

} // namespace

bool Cicl0(int32_t i, int32_t n, int32_t &r)
{
    if (n <= 0)
        return false;
    r = i % n;
    // The remainder takes the sign of i: -1 % 4 is -1, which becomes 3.
    if (r < 0)
        r += n;
    return true;
}

float DirectionCosine(const TracePoint &u, const TracePoint &v)
{
    const float uu = u.x * u.x + u.y * u.y;
    const float vv = v.x * v.x + v.y * v.y;
    // Consecutive equal points are ordinary in imported pieces: such a direction counts as square to all.
    if (uu * vv < 0.001f)
        return 0;
    return (u.x * v.x + u.y * v.y) / (std::sqrt(uu) * std::sqrt(vv));
}

// Searched both ways because the nearest corner may belong to either contour. In the second search
// the roles are swapped, so its onQ is the parameter on A. Equal distances take the second result.
float PieceContourGap(const CutTracePiece &A, const CutTracePiece &B, float LinkGap, float &pa, float &pb)
{
    const Approach d1 = NearestApproach(A, B, &LinkGap);
    const Approach d2 = NearestApproach(B, A, &LinkGap);
    if (d1.d < d2.d) {
        pa = d1.onP;
        pb = d1.onQ;
        return d1.d;
    }
    pa = d2.onQ;
    pb = d2.onP;
    return d2.d;
}

// Works in stages: find close pairs, sort their links by piece and parameter, flood the groups,
// then join the groups by a spanning tree and merge its links into the table. On failure t may be
// partly filled and must not be walked.
bool BuildCutTraceLinks(const CutTraceInput &in, CutTraceLinks &t, QString &failure)
{
    const int32_t nn = in.Count();
    const float gap = in.LinkGap;
    auto &P = in.pieces;
    std::vector<CutTraceLink> &link = t.link;
    link.assign(1, CutTraceLink());

    for (int32_t a = 2; a <= nn; ++a)
        for (int32_t j = a - 1; j >= 1; --j) {
            // The break relies on pieces numbered by rising xp. With gap 2.5, HalfW 10 and
            // MaxHalfW 20, a piece 40 further left gives h = 37.5 > 30, so neither it nor any
            // piece before it can reach.
            const float h = P[size_t(a)].xp - P[size_t(j)].xp - gap;
            // Positions further down are taken to lie further left.
            if (h > P[size_t(a)].HalfW + in.MaxHalfW)
                break;
            if (h > P[size_t(a)].HalfW + P[size_t(j)].HalfW ||
                std::fabs(P[size_t(a)].yp - P[size_t(j)].yp) > P[size_t(a)].HalfH + P[size_t(j)].HalfH + gap)
                continue;
            float pa = 0;
            float pj = 0;
            if (PieceContourGap(P[size_t(a)], P[size_t(j)], gap, pa, pj) > gap)
                continue;
            // A pair takes two entries, so room for both is tested before either is added. The
            // tree links added later are not held to this limit.
            if (int32_t(link.size()) - 1 + 2 > MaxCutTraceLinks) {
                failure = QStringLiteral("Error MaxLink");
                return false;
            }
            link.push_back({j, a, pj, pa});
            link.push_back({a, j, pa, pj});
        }

    const int32_t L = int32_t(link.size()) - 1;
    CountLinkRanges(link, nn, t.Start);
    // Swaps the links of piece i to the front of the part not yet settled, which begins at
    // Start[i]. After pieces 1 to nn - 1 the remainder belongs to the last one. The swaps mix the
    // order within a piece, so sorting by parameter comes afterwards.
    for (int32_t i = 1; i <= nn - 1; ++i) {
        int32_t next = t.Start[size_t(i)];
        for (int32_t k = t.Start[size_t(i)]; k <= L; ++k)
            if (link[size_t(k)].from == i)
                std::swap(link[size_t(k)], link[size_t(next++)]);
    }
    for (int32_t i = 1; i <= nn; ++i)
        ExchangeSort(link, t.Start[size_t(i)], t.Start[size_t(i) + 1] - 1,
                     [](const CutTraceLink &e, const CutTraceLink &l) { return e.pfrom > l.pfrom; });

    // Groups: the pieces the links hold together.
    t.Group.assign(size_t(nn) + 1, 0);
    // Each unmarked piece starts a new group, which spreads breadth-first along the links. Since
    // links exist in both directions, it makes no difference which member starts.
    int32_t G = 0;
    for (int32_t i = 1; i <= nn; ++i) {
        if (t.Group[size_t(i)] != 0)
            continue;
        if (++G > MaxCutTraceGroups) {
            failure = QStringLiteral("error MaxLinkComp");
            return false;
        }
        t.Group[size_t(i)] = G;
        std::deque<int32_t> queue{i};
        while (!queue.empty()) {
            const int32_t s = queue.front();
            queue.pop_front();
            for (int32_t k = t.Start[size_t(s)]; k < t.Start[size_t(s) + 1]; ++k) {
                const int32_t to = link[size_t(k)].to;
                if (t.Group[size_t(to)] == 0) {
                    t.Group[size_t(to)] = G;
                    queue.push_back(to);
                }
            }
        }
    }
    t.groups = G;
    // With a single group the links already connect all pieces, and the table needs no tree.
    if (G <= 1)
        return true;

    // The nearest boxes of every two groups.
    const size_t gs = size_t(G) + 1;
    std::vector<float> GroupGap(gs * gs, NoGap);
    // Entry (g, h) is the piece of g nearest to h, and entry (h, g) its counterpart in h.
    std::vector<int32_t> GroupPair(gs * gs, 0);
    for (int32_t g = 1; g <= G; ++g)
        GroupGap[size_t(g) * gs + size_t(g)] = 0;
    for (int32_t i = 2; i <= nn; ++i)
        for (int32_t j = 1; j < i; ++j) {
            const int32_t gi = t.Group[size_t(i)];
            const int32_t gj = t.Group[size_t(j)];
            if (gi == gj)
                continue;
            const float ox = std::max(0.0f, std::fabs(P[size_t(i)].xp - P[size_t(j)].xp) -
                                                P[size_t(i)].HalfW - P[size_t(j)].HalfW);
            const float oy = std::max(0.0f, std::fabs(P[size_t(i)].yp - P[size_t(j)].yp) -
                                                P[size_t(i)].HalfH - P[size_t(j)].HalfH);
            // Overlap on an axis counts as 0: boxes 3 apart in x and 4 in y are 5 apart, boxes
            // overlapping in y just the 3.
            const float g = std::sqrt(ox * ox + oy * oy);
            if (g < GroupGap[size_t(gi) * gs + size_t(gj)]) {
                GroupGap[size_t(gi) * gs + size_t(gj)] = GroupGap[size_t(gj) * gs + size_t(gi)] = g;
                GroupPair[size_t(gi) * gs + size_t(gj)] = i;
                GroupPair[size_t(gj) * gs + size_t(gi)] = j;
            }
        }

    // The spanning tree: order[1..k] have joined, the rest wait in order.
    std::vector<int32_t> order(gs);
    for (int32_t g = 1; g <= G; ++g)
        order[size_t(g)] = g;
    std::vector<CutTraceLink> tree{CutTraceLink()};
    // Each round joins the waiting group with the smallest box gap to any joined group, so G
    // groups need G - 1 rounds. Boxes only choose the pair; the crossing itself is then measured
    // on the contours.
    for (int32_t k = 1; k < G; ++k) {
        int32_t bt = 1;
        int32_t bw = k + 1;
        for (int32_t ti = 1; ti <= k; ++ti)
            for (int32_t wi = k + 1; wi <= G; ++wi)
                if (GroupGap[size_t(order[size_t(ti)]) * gs + size_t(order[size_t(wi)])] <
                    GroupGap[size_t(order[size_t(bt)]) * gs + size_t(order[size_t(bw)])]) {
                    bt = ti;
                    bw = wi;
                }
        const int32_t g = order[size_t(bt)];
        const int32_t h = order[size_t(bw)];
        // Moves the chosen group to slot k + 1 and keeps the others in order: with k = 1, choosing
        // the last of 1 | 2 3 4 gives 1 4 | 2 3. The group numbers g and h have to be read before
        // this.
        std::rotate(order.begin() + k + 1, order.begin() + bw, order.begin() + bw + 1);

        int32_t a = GroupPair[size_t(g) * gs + size_t(h)];
        int32_t b = GroupPair[size_t(h) * gs + size_t(g)];
        // Only boxes without a measurable gap leave the pair unset; their groups' first pieces stand in.
        for (int32_t i = 1; i <= nn && (a == 0 || b == 0); ++i) {
            if (a == 0 && t.Group[size_t(i)] == g)
                a = i;
            if (b == 0 && t.Group[size_t(i)] == h)
                b = i;
        }
        // These groups were not linked by the gap search, so the gap cannot limit this one. A
        // contour of fewer than two points yields NoGap with both parameters at 1.
        const Approach d1 = NearestApproach(P[size_t(a)], P[size_t(b)], nullptr);
        const Approach d2 = NearestApproach(P[size_t(b)], P[size_t(a)], nullptr);
        const float pa = d2.d > d1.d ? d1.onP : d2.onQ;
        const float pb = d2.d > d1.d ? d1.onQ : d2.onP;
        tree.push_back({a, b, pa, pb});
        tree.push_back({b, a, pb, pa});
    }
    const int32_t T = int32_t(tree.size()) - 1;
    ExchangeSort(tree, 1, T, [](const CutTraceLink &e, const CutTraceLink &l) {
        return l.from < e.from || (l.from == e.from && l.pfrom <= e.pfrom);
    });

    // Merge from the back: a tree link goes behind a table link of a lower piece or a lower parameter.
    std::vector<CutTraceLink> merged(size_t(L + T) + 1);
    int32_t i = L;
    int32_t j = T;
    for (int32_t out = L + T; out >= 1; --out) {
        const bool treeBehind = j >= 1 && (i < 1 || tree[size_t(j)].from > link[size_t(i)].from ||
                                           (tree[size_t(j)].from == link[size_t(i)].from &&
                                            tree[size_t(j)].pfrom >= link[size_t(i)].pfrom));
        merged[size_t(out)] = treeBehind ? tree[size_t(j--)] : link[size_t(i--)];
    }
    link = std::move(merged);
    // The merge has moved the entries, so the old Start no longer fits and is counted again. With
    // several groups every piece must now have at least one link.
    if (CountLinkRanges(link, nn, t.Start) != nn) {
        failure = QStringLiteral(" INSERTING FAILED ");
        return false;
    }
    return true;
}

// A depth-first walk writing one line per stretch of contour. It must be given the links built
// from the same pieces. A start outside 1..nn or a Start table too short returns false without
// setting failure.
bool WalkCutTrace(const CutTraceInput &in, const CutTraceLinks &t, int32_t start, QStringList &lines,
                  QString &failure)
{
    lines.clear();
    const int32_t nn = in.Count();
    if (start < 1 || start > nn || int32_t(t.Start.size()) < nn + 2)
        return false;
    auto &P = in.pieces;

    const CutTracePiece &first = P[size_t(start)];
    // The cutter starts on the contour point nearest to the origin and returns there at the end;
    // the repeated last point is not tried.
    int32_t nearest = 1;
    for (int32_t k = 2; k <= first.Count() - 1; ++k)
        if (Distance(PointOf(first, k), {}) < Distance(PointOf(first, nearest), {}))
            nearest = k;
    const float startParam = float(nearest);

    // stack[depth] is the piece from which the current one was entered. For the start piece it
    // stays 0, which is no piece's number, so no link there counts as the way back.
    std::vector<int32_t> stack(size_t(nn) + 2, 0);
    // Kept per depth, so that a piece resumed after a detour goes on in the sense in which it was
    // begun.
    std::vector<int32_t> direction(size_t(nn) + 2, 1);
    std::vector<bool> visited(size_t(nn) + 1, false);
    int32_t depth = 1;
    int32_t s = start;
    float cur = startParam;
    // The start piece counts as returned to, since In and Out are not set yet; it thus takes the
    // preset direction 1.
    bool returning = true;
    TracePoint In;
    TracePoint Out;

    for (;;) {
        const CutTracePiece &piece = P[size_t(s)];
        if (!returning) {
            // Go on in the sense that turns least away from the way the head came in.
            const int32_t k = int32_t(std::floor(cur));
            TracePoint F;
            TracePoint B;
            if (!SegmentsAt(piece, k, F, B, failure))
                return false;
            if (std::fabs(cur - float(k)) >= OnPoint)
                B = F;
            // Two turns count: from In onto this contour now, and from this contour onto Out when
            // the head comes back. Going forward it leaves along F and returns along B; going
            // backward it leaves against B and returns against F. Each sense is rated by its worse
            // turn, and a tie goes forward. If In, Out, F and B all point the same way, fwd is 1
            // and back -1.
            const float fwd = std::min(DirectionCosine(Out, B), DirectionCosine(In, F));
            const float back = std::min(-DirectionCosine(Out, F), -DirectionCosine(In, B));
            direction[size_t(depth)] = fwd >= back ? 1 : -1;
        }
        const int32_t h = direction[size_t(depth)];

        const int32_t lo = t.Start[size_t(s)];
        const int32_t m = t.Start[size_t(s) + 1] - lo;
        int32_t chosen = 0;
        if (m > 0) {
            // The strict comparisons put the crossing just used last. With links at 1.5, 3.0 and
            // 4.2 and cur = 3.0, walking forward tries 4.2, 1.5, 3.0, and walking backward 1.5,
            // 4.2, 3.0.
            int32_t from = 0; // offset of the first link in walking order
            if (h > 0) {
                while (from < m && !(t.link[size_t(lo + from)].pfrom > cur))
                    ++from;
                if (from == m)
                    from = 0;
            } else {
                from = m - 1;
                while (from >= 0 && !(t.link[size_t(lo + from)].pfrom < cur))
                    --from;
                if (from < 0)
                    from = m - 1;
            }
            // Adding m before the second remainder keeps the offset in 0..m-1 when h is -1.
            auto at = [&](int32_t k) { return lo + ((from + h * k) % m + m) % m; };
            for (int32_t k = 0; k < m && chosen == 0; ++k)
                if (!visited[size_t(t.link[size_t(at(k))].to)])
                    chosen = at(k);
            // Only when no unvisited neighbour is left does the walk go back to the piece it came
            // from.
            for (int32_t k = 0; k < m && chosen == 0; ++k)
                if (t.link[size_t(at(k))].to == stack[size_t(depth)])
                    chosen = at(k);
        }
        if (chosen == 0 && s != start) {
            failure = QStringLiteral("Unable to build trace");
            return false;
        }
        // With nothing left to visit at the start piece, the last stretch closes its contour at
        // the starting point.
        const float exit = chosen == 0 ? startParam : t.link[size_t(chosen)].pfrom;
        lines << TraceLine(s, cur, exit, h);
        if (chosen == 0)
            return true;

        const CutTraceLink &l = t.link[size_t(chosen)];
        // The link back enters the earlier piece at the parameter where it was left, so its
        // contour continues without a gap.
        if (l.to == stack[size_t(depth)]) {
            --depth;
            returning = true;
        } else {
            if (depth + 1 > nn) {
                failure = QStringLiteral("Unable to build trace");
                return false;
            }
            stack[size_t(++depth)] = s;
            const int32_t k = int32_t(std::floor(exit));
            TracePoint arriving;
            if (!SegmentsAt(piece, k, Out, arriving, failure))
                return false;
            In = std::fabs(exit - float(k)) > OnPoint ? Out : arriving;
            // Walking backward, the head arrives against the leaving segment and goes on against
            // the arriving one, so the two change places as well as sign.
            if (h < 0) {
                const TracePoint in = In;
                In = {-Out.x, -Out.y};
                Out = {-in.x, -in.y};
            }
            returning = false;
        }
        // Marked on leaving, so no later piece can enter it as a new one; it can then be reached
        // only by going back.
        visited[size_t(s)] = true;
        s = l.to;
        cur = l.pto;
    }
}

bool BuildCutTraceOf(const CutTraceInput &in, QStringList &lines, QString &failure)
{
    failure.clear();
    const int32_t nn = in.Count();
    if (nn <= 1) {
        ShowWarning(QStringLiteral("!!! No pieces !!!"));
        return false;
    }
    int32_t start = 1;
    float best = 0;
    for (int32_t i = 1; i <= nn; ++i) {
        const CutTracePiece &p = in.pieces[size_t(i)];
        const float d = Distance({p.xp - p.HalfW, p.yp - p.HalfH}, {});
        // The first piece is taken unconditionally, since best holds no distance yet; of equal
        // distances the lower number wins.
        if (i == 1 || d < best) {
            start = i;
            best = d;
        }
    }
    CutTraceLinks t;
    return BuildCutTraceLinks(in, t, failure) && WalkCutTrace(in, t, start, lines, failure);
}

// Box sizes are worked out once per description and shared by the pieces using it. MaxHalfW also
// covers descriptions no piece uses, which can only make the pair search stop later. A piece whose
// nyr is out of range keeps a box of zero size.
void LoadCutTraceInput(fullmark &fm, CutTraceInput &in, const MarkerPieceLoader &load)
{
    const int32_t nt = std::min<int32_t>(fm.frame.nt, MarkerDescrSlots);
    std::vector<float> HalfW(size_t(nt) + 1, 0);
    std::vector<float> HalfH(size_t(nt) + 1, 0);
    in.MaxHalfW = 0;
    for (int32_t d = 1; d <= nt; ++d) {
        HalfW[size_t(d)] = SizeXType(fm, d) / 2;
        HalfH[size_t(d)] = SizeYType(fm, d) / 2;
        in.MaxHalfW = std::max(in.MaxHalfW, HalfW[size_t(d)]);
    }
    // The gap exceeds the spacing by 2.5, so neighbours laid exactly at the spacing still link:
    // edist 0.5 gives 3.0.
    in.LinkGap = fm.frame.a.edist + 2.5f;
    const int32_t nn = std::clamp<int32_t>(fm.frame.nn, 0, MarkerPieceSlots);
    in.pieces.assign(size_t(nn) + 1, CutTracePiece());
    const auto det = std::make_unique<DetRec>();
    for (int32_t i = 1; i <= nn; ++i) {
        CutTracePiece &c = in.pieces[size_t(i)];
        const detpos &pos = fm.markr[size_t(i)];
        const int32_t d = std::abs(pos.nyr);
        c.xp = pos.xp;
        c.yp = pos.yp;
        if (d >= 1 && d <= nt) {
            c.HalfW = HalfW[size_t(d)];
            c.HalfH = HalfH[size_t(d)];
        }
        load(fm, *det, i);
        // The count indexes a fixed array in the record, so it is held to the slots there; slot 0
        // of the copy stays unused.
        const int32_t n = std::clamp<int32_t>(det->npoint, 0, DetPointSlots);
        c.p.assign(size_t(n) + 1, TracePoint());
        for (int32_t k = 1; k <= n; ++k)
            c.p[size_t(k)] = {det->p[size_t(k)].x, det->p[size_t(k)].y};
    }
}

bool BuildCutTrace(fullmark &fm, QStringList &lines, QString &failure, const MarkerPieceLoader &load)
{
    failure.clear();
    // Tested before loading, so a marker with too few pieces costs no work and leaves lines as
    // they were.
    if (fm.frame.nn <= 1) {
        ShowWarning(QStringLiteral("!!! No pieces !!!"));
        return false;
    }
    CutTraceInput in;
    LoadCutTraceInput(fm, in, load);
    return BuildCutTraceOf(in, lines, failure);
}
