/*
 * Renumbers the placed pieces of a marker into a short cutting path and lists the straight
 * sections that neighbouring pieces share. For the order, the pieces are taken in strips along x;
 * each strip's positions go through repeated greedy path building, and the end of one strip's path
 * picks the start of the next. For the shared cuts, outlines of pieces whose extents come close
 * are compared edge by edge, and matches go into the marker's hidden list, which
 * LoadPieceWithSharedCuts later turns into point flags. Points, orders and paths are counted from
 * 1, with slot 0 as filler.
 */
#include "mk_cutorder.h"

#include "d_Common.h"
#include "d_detlines.h"
#include "d_msg.h"

#include <QCursor>
#include <QGuiApplication>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{

// Start value of the best path length: a path is kept only when it is shorter than this, so a path
// of this length or more leaves ShortCutPath without a result.
constexpr float FarAway = 1e15f;
// Shared edges are matched within this many millimetres.
constexpr float SharedCutTolerance = 1.0f;
// Shorter edges are never taken for shared ones (mm squared).
constexpr float ShortestSharedEdge2 = 10.0f;

struct PlanePoint {
    float x = 0;
    float y = 0;
};

float PointDistance(const PlanePoint &a, const PlanePoint &b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

PlanePoint PositionOf(const detpos &p)
{
    return {p.xp, p.yp};
}

// ---- the short path through the pieces of one strip ---------------------------------------------------

// Square work matrices of n + 1 rows and columns, used from 1.
template <typename T> class WorkMatrix
{
public:
    // The side is n + 1 so that index n itself is valid; row 0 and column 0 are allocated but stay
    // unused.
    WorkMatrix(int32_t n, T fill) : n_(n + 1), cells_(size_t(n_) * size_t(n_), fill) {}
    T &operator()(int32_t i, int32_t j) { return cells_[size_t(i) * size_t(n_) + size_t(j)]; }
    T operator()(int32_t i, int32_t j) const { return cells_[size_t(i) * size_t(n_) + size_t(j)]; }

private:
    int32_t n_;
    std::vector<T> cells_;
};

// The links of the path being built: the nonzero cells of each row, by column. A row holds at most two,
// since a position of degree two takes no further link.
class PathLinks
{
public:
    explicit PathLinks(int32_t n) : rows_(size_t(n) + 1) {}

    // Counts the stored cells whatever their value, so a link already walked (-1) still counts
    // towards the degree while a ring is looked for.
    int32_t Degree(int32_t i) const { return rows_[size_t(i)].count; }
    int32_t Get(int32_t i, int32_t j) const
    {
        const Row &r = rows_[size_t(i)];
        for (int32_t k = 0; k < r.count; ++k)
            if (r.col[size_t(k)] == j)
                return r.val[size_t(k)];
        return 0;
    }
    // Keeps the cells of a row sorted by column, which makes FirstAtLeast return the lowest
    // column. Setting 0 removes the cell and so lowers the degree; with columns 3 and 8 stored,
    // setting 3 to 0 moves 8 into the first place and leaves a count of 1.
    void Set(int32_t i, int32_t j, int32_t v)
    {
        Row &r = rows_[size_t(i)];
        int32_t k = 0;
        while (k < r.count && r.col[size_t(k)] < j)
            ++k;
        const bool there = k < r.count && r.col[size_t(k)] == j;
        if (v == 0) {
            if (!there)
                return;
            for (int32_t m = k; m + 1 < r.count; ++m) {
                r.col[size_t(m)] = r.col[size_t(m) + 1];
                r.val[size_t(m)] = r.val[size_t(m) + 1];
            }
            --r.count;
            return;
        }
        if (!there) {
            Q_ASSERT(r.count < RowCells);
            for (int32_t m = r.count; m > k; --m) {
                r.col[size_t(m)] = r.col[size_t(m) - 1];
                r.val[size_t(m)] = r.val[size_t(m) - 1];
            }
            r.col[size_t(k)] = j;
            ++r.count;
        }
        r.val[size_t(k)] = v;
    }
    // Both halves of a link must agree, since a walk may reach it from either side. For i equal to
    // j the two calls write the same cell, so a link to itself adds one to the degree, not two.
    void SetPair(int32_t i, int32_t j, int32_t v)
    {
        Set(i, j, v);
        Set(j, i, v);
    }
    // The first column of row i whose cell is at least min; 0 when none.
    int32_t FirstAtLeast(int32_t i, int32_t min) const
    {
        const Row &r = rows_[size_t(i)];
        for (int32_t k = 0; k < r.count; ++k)
            if (r.val[size_t(k)] >= min)
                return r.col[size_t(k)];
        return 0;
    }
    // Turns the -1 marks left by ClosesRing back into 1. Without it the next ring check would take
    // walked links for missing ones and report a ring too early.
    void ResetWalked()
    {
        for (Row &r : rows_)
            for (int32_t k = 0; k < r.count; ++k)
                r.val[size_t(k)] = 1;
    }

private:
    static constexpr int32_t RowCells = 3;
    struct Row {
        int32_t count = 0;
        std::array<int32_t, RowCells> col{};
        std::array<int32_t, RowCells> val{};
    };
    std::vector<Row> rows_;
};

// Whether the new link (a, b) closes a ring: walks from a along the links it has not walked yet.
bool ClosesRing(PathLinks &S, int32_t n, int32_t a, int32_t b)
{
    // An end with a single link was unlinked before, so the new link cannot have closed anything
    // there.
    if (S.Degree(a) <= 1 || S.Degree(b) <= 1)
        return false;
    int32_t c = a;
    for (int32_t step = 1; step <= n + 1; ++step) {
        const int32_t d = S.FirstAtLeast(c, 1);
        // No unwalked link is left although no open end was met: the walk has come round to where
        // it began.
        if (d == 0)
            return true;
        if (S.Degree(d) < 2)
            return false;
        S.SetPair(c, d, -1);
        // A step from a position to itself happens at the start of the path, which carries a link
        // to itself. That side of the chain ends there, so the walk goes back to a and takes its
        // other side.
        c = d == c ? a : d;
    }
    return false;
}

// The greedy path: the shortest free pair is linked unless a position would get a third link or the
// link would close a ring. A pair that touches a position of degree two can never be linked again in this
// pass, so it is left out of the search at once; the links chosen are the same as with repeated penalties.
// Each row keeps its cheapest free pair, so that one link costs a row or two instead of the whole matrix.
bool BuildGreedyPath(const WorkMatrix<float> &D, PathLinks &S, int32_t n, int32_t start)
{
    // Only cells with row below column are used, as rows look for partners to their right. A pair
    // refused for closing a ring stays taken as well, otherwise it would be picked again at once.
    WorkMatrix<uint8_t> taken(n, 0);
    std::vector<uint8_t> full(size_t(n) + 1, 0);
    std::vector<int32_t> rowBest(size_t(n) + 1, 0);
    auto open = [&](int32_t i, int32_t j) { return !full[size_t(i)] && !full[size_t(j)] && !taken(i, j); };
    auto scanRow = [&](int32_t i) {
        int32_t best = 0;
        for (int32_t j = i + 1; j <= n; ++j)
            if (open(i, j) && (best == 0 || D(i, j) < D(i, best)))
                best = j;
        rowBest[size_t(i)] = best;
    };
    for (int32_t i = 1; i < n; ++i)
        scanRow(i);
    // Closes a position that has reached two links. Only rows that had it as their best partner
    // need a new search: for the others a candidate less cannot make the stored best wrong.
    auto fill = [&](int32_t k) {
        if (full[size_t(k)] || S.Degree(k) < 2)
            return;
        full[size_t(k)] = 1;
        rowBest[size_t(k)] = 0;
        for (int32_t r = 1; r < k; ++r)
            if (rowBest[size_t(r)] == k)
                scanRow(r);
    };
    int32_t links = 0;
    while (links < n - 1) {
        int32_t i = 0;
        // The cheapest of the row bests is the cheapest free pair of all. The strict comparison
        // lets the lower row win a tie.
        for (int32_t r = 1; r < n; ++r) {
            const int32_t c = rowBest[size_t(r)];
            if (c != 0 && (i == 0 || D(r, c) < D(i, rowBest[size_t(i)])))
                i = r;
        }
        // No open pair is left before n - 1 links were made, so the positions cannot be joined
        // into one path.
        if (i == 0)
            return false;
        const int32_t j = rowBest[size_t(i)];
        taken(i, j) = 1;
        S.SetPair(i, j, 1);
        // The link is entered first and tested afterwards, because the walk needs it to find the
        // ring; a link that closes one is taken out again and does not count.
        if (ClosesRing(S, n, i, j))
            S.SetPair(i, j, 0);
        else
            ++links;
        S.ResetWalked();
        // The pair just tried is no longer free, so row i needs a new best in either case. The
        // fills come after it, so that a row that is now full ends with no candidate.
        scanRow(i);
        fill(i);
        fill(j);
    }
    return true;
}

// The start, then the positions the links lead to.
std::vector<int32_t> WalkPath(PathLinks &S, int32_t start)
{
    std::vector<int32_t> P{0, start};
    int32_t e = start;
    // Marks the start's link to itself as walked; otherwise the search below could return the
    // start as its own successor. Each link followed is marked in the same way, which keeps the
    // walk from turning back.
    S.Set(e, e, -1);
    for (int32_t l = S.FirstAtLeast(e, 1); l != 0; l = S.FirstAtLeast(e, 1)) {
        S.SetPair(e, l, -1);
        P.push_back(l);
        e = l;
    }
    return P;
}

// Makes the next pass avoid the links of this path a little.
bool PerturbAlongPath(WorkMatrix<float> &D, const std::vector<int32_t> &P, int32_t n)
{
    // With the start fixed, one or two points allow a single path, so further passes could not
    // find another.
    if (n < 3)
        return false;
    float sum = 0;
    for (int32_t k = 1; k <= n - 1; ++k)
        sum += D(P[size_t(k)], P[size_t(k) + 1]);
    // One percent of the mean leg of this path. For five points with legs adding up to 400 the
    // mean is 100, so each of the four legs grows by 1 and a nearly equal pair can win in the next
    // pass.
    const float add = 0.01f * sum / float(n - 1);
    for (int32_t k = 1; k <= n - 1; ++k) {
        const int32_t a = P[size_t(k)];
        const int32_t b = P[size_t(k) + 1];
        D(a, b) += add;
        D(b, a) = D(a, b);
    }
    return true;
}

// The shortest open path found from start over points 1..n; empty when no pass gave one.
std::vector<int32_t> ShortCutPath(const std::vector<PlanePoint> &pts, int32_t n, int32_t start)
{
    std::vector<int32_t> best;
    if (n < 1 || start < 1 || start > n)
        return best;
    WorkMatrix<float> R(n, 0);
    for (int32_t i = 1; i <= n; ++i) {
        R(i, i) = FarAway;
        for (int32_t j = i + 1; j <= n; ++j)
            R(i, j) = R(j, i) = PointDistance(pts[size_t(i)], pts[size_t(j)]);
    }
    float bestLength = FarAway;
    // Up to five passes per point, 100 for 20 points, each on the distances as the earlier passes
    // have raised them.
    for (int32_t pass = 1; pass <= 5 * n; ++pass) {
        PathLinks S(n);
        // The link to itself gives the start a degree of one in advance. It can then take a single
        // neighbour, which forces it to be an end of the path.
        S.Set(start, start, 1);
        const bool built = BuildGreedyPath(R, S, n, start);
        const std::vector<int32_t> P = WalkPath(S, start);
        // The walk must have met all n points; the size counts the filler in slot 0 as well. On
        // failure the best path of the earlier passes, if there is one, is still returned.
        if (!built || int32_t(P.size()) - 1 != n) {
            ShowError(QStringLiteral("Unxpected optimization err"));
            break;
        }
        float length = 0;
        // Measured on the points themselves: the cells of R include the additions of earlier
        // passes and would make later paths look longer than they are.
        for (int32_t k = 1; k < n; ++k)
            length += PointDistance(pts[size_t(P[size_t(k)])], pts[size_t(P[size_t(k) + 1])]);
        if (length < bestLength) {
            bestLength = length;
            best = P;
        }
        if (!PerturbAlongPath(R, P, n))
            break;
    }
    return best;
}

// ---- shared cut lines ---------------------------------------------------------------------------------

// What the search for shared edges needs of a placed piece's main contour.
struct SharedCutOutline {
    bool loaded = false;
    int32_t npoint = 0;
    std::vector<PlanePoint> p;    // [1..npoint]
    std::vector<bool> sectionEnd; // [1..npoint]
    std::vector<int32_t> section; // [k]: section of segment k..k+1 when it is a whole section, else 0
    int32_t dir = 1;
};

// Loads a piece at most once per search. The record det is a scratch area that the next load
// overwrites, so points, section ends and section numbers are all copied out here while it still
// holds this piece.
void LoadOutline(fullmark &fm, int32_t i, DetRec &det, const MarkerPieceLoader &load, SharedCutOutline &o)
{
    if (o.loaded)
        return;
    o.loaded = true;
    load(fm, det, i);
    o.npoint = std::clamp<int32_t>(det.npoint, 0, DetPointSlots);
    o.p.assign(size_t(o.npoint) + 1, PlanePoint());
    o.sectionEnd.assign(size_t(o.npoint) + 1, false);
    o.section.assign(size_t(o.npoint) + 1, 0);
    for (int32_t k = 1; k <= o.npoint; ++k) {
        o.p[size_t(k)] = {det.p[size_t(k)].x, det.p[size_t(k)].y};
        o.sectionEnd[size_t(k)] = TestBitW(det.p[size_t(k)].t, ptSectionEnd);
    }
    for (int32_t k = 1; k <= o.npoint - 1; ++k) {
        // Only a segment with a section end at both of its points is a whole section by itself;
        // the others keep section number 0.
        if (!o.sectionEnd[size_t(k)] || !o.sectionEnd[size_t(WrapIndexClosed(k + 1, o.npoint))])
            continue;
        int32_t first = 0;
        int32_t last = 0;
        o.section[size_t(k)] = FindSectionOfPoint(det, first, last, float(k));
    }
    const int8_t ori = fm.markr[size_t(i)].ori;
    o.dir = ori == 1 || ori == -1 ? ori : 1;
}

// The steps of the closed contour from point 1 in the piece's direction: (p, q, k) with k the segment's
// first point in contour order.
template <typename Step> void WalkOutline(const SharedCutOutline &o, Step step)
{
    int32_t p = 1;
    // The last contour point repeats the first, so npoint points give npoint - 1 segments.
    for (int32_t s = 1; s <= o.npoint - 1; ++s) {
        const int32_t q = WrapIndexClosed(p + o.dir, o.npoint);
        // Section numbers are stored under the lower end of a segment in contour order. Going
        // backwards from point 3 to point 2, the segment is therefore number 2, which is q.
        step(p, q, o.dir > 0 ? p : q);
        p = q;
    }
}

// Both ends of the second edge must lie near the line through the first; how far along it they lie
// is left to the caller. For the line (0,0) to (100,0), the point (40,0.5) is 0.5 away and passes,
// (40,2) does not.
bool CollinearEdges(const PlanePoint &p, const PlanePoint &q, const PlanePoint &u, const PlanePoint &v)
{
    const float dx = q.x - p.x;
    const float dy = q.y - p.y;
    const float len2 = dx * dx + dy * dy;
    if (len2 < ShortestSharedEdge2)
        return false;
    const float len = std::sqrt(len2);
    auto off = [&](const PlanePoint &r) { return std::fabs(dx * (r.y - p.y) - dy * (r.x - p.x)) / len; };
    return off(u) <= SharedCutTolerance && off(v) <= SharedCutTolerance;
}

// Hides sections of b that lie along an edge of a. The box around the edge limits the match to the
// edge's own length, the collinear test then rejects edges that cross the box at an angle. An edge
// of b may be shorter than that of a, but not longer beyond the tolerance.
int32_t MarkSharedSections(fullmark &fm, int32_t a, const SharedCutOutline &A, int32_t b,
                           const SharedCutOutline &B)
{
    int32_t count = 0;
    WalkOutline(A, [&](int32_t p, int32_t q, int32_t k) {
        if (!A.sectionEnd[size_t(p)] || !A.sectionEnd[size_t(q)])
            return;
        // A section of a that is already hidden will not be cut, so it cannot stand in for one of
        // b. Without this test the second call with the pieces exchanged could hide both sides of
        // the same cut.
        if (IsHiddenCutSection(fm, a, A.section[size_t(k)]))
            return;
        const PlanePoint &P = A.p[size_t(p)];
        const PlanePoint &Q = A.p[size_t(q)];
        const float x1 = std::min(P.x, Q.x) - SharedCutTolerance;
        const float x2 = std::max(P.x, Q.x) + SharedCutTolerance;
        const float y1 = std::min(P.y, Q.y) - SharedCutTolerance;
        const float y2 = std::max(P.y, Q.y) + SharedCutTolerance;
        auto inside = [&](const PlanePoint &r) { return r.x >= x1 && r.x <= x2 && r.y >= y1 && r.y <= y2; };
        WalkOutline(B, [&](int32_t u, int32_t v, int32_t m) {
            if (!B.sectionEnd[size_t(u)] || !B.sectionEnd[size_t(v)])
                return;
            if (!inside(B.p[size_t(u)]) || !inside(B.p[size_t(v)]))
                return;
            const int32_t section = B.section[size_t(m)];
            if (IsHiddenCutSection(fm, b, section) || !CollinearEdges(P, Q, B.p[size_t(u)], B.p[size_t(v)]))
                return;
            AddHiddenCutSection(fm, b, section);
            ++count;
        });
    });
    return count;
}

} // namespace

WaitCursorScope::WaitCursorScope()
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

WaitCursorScope::~WaitCursorScope()
{
    QGuiApplication::restoreOverrideCursor();
}

// ---- cut order ----------------------------------------------------------------------------------------

void OptimizeCutOrder(marker &markr, int32_t n, int32_t start)
{
    n = std::clamp(n, 0, MarkerPieceSlots);
    std::vector<PlanePoint> pts(size_t(n) + 1);
    for (int32_t i = 1; i <= n; ++i)
        pts[size_t(i)] = PositionOf(markr[size_t(i)]);
    const std::vector<int32_t> B = ShortCutPath(pts, n, start);
    // Without a path the table stays exactly as it was.
    if (B.empty())
        return;
    const auto old = std::make_unique<marker>(markr);
    // The whole table is cleared, not just 1..n, so the copy made before is the sole source of the
    // pieces. B[k] is the old position of the piece that moves to k.
    markr.fill(detpos());
    for (int32_t k = 1; k <= n; ++k)
        markr[size_t(k)] = (*old)[size_t(B[size_t(k)])];
}

void OrderMarkerPieces(fullmark &fm, int32_t origin, int32_t first, float width)
{
    auto member = [&](int32_t i) {
        int32_t g = 0;
        return FindGroupPiece(fm, i, g);
    };
    int32_t K = std::clamp<int32_t>(fm.frame.nn, 0, MarkerPieceSlots);
    while (K >= 2 && member(K))
        --K;
    if (K < 2)
        return;
    // After a swap i stays where it is, because the piece that came from position K has not been
    // looked at yet.
    for (int32_t i = 1; i < K;) {
        if (member(i)) {
            SwapMarkerPieces(fm, i, K);
            --K;
        } else {
            ++i;
        }
    }
    if (K <= 2)
        return;

    WaitCursorScope wait;
    const frame &a = fm.frame.a;
    PlanePoint current;
    if (origin == 1)
        current = {0, a.h};
    else if (origin == 2)
        current = {a.d / 2, a.h / 2};
    // K + 1 is allowed and means that all K pieces keep their places: the list is then complete
    // before the first strip.
    first = std::clamp(first, 1, K + 1);

    // order[k]: the old position of the piece that goes to position k.
    std::vector<int32_t> order{0};
    std::vector<bool> placed(size_t(K) + 1, false);
    for (int32_t i = 1; i < first; ++i) {
        order.push_back(i);
        placed[size_t(i)] = true;
    }
    // With kept pieces the path goes on from the last of them, and the origin point no longer
    // matters.
    if (first > 1)
        current = PositionOf(fm.markr[size_t(first - 1)]);

    float lower = 0;
    bool firstStrip = true;
    const auto count = [&] { return int32_t(order.size()) - 1; };
    while (count() < K) {
        float upper = lower + width;
        // A width that does not move the strip on would never reach the far pieces.
        if (!(upper > lower))
            upper = std::numeric_limits<float>::infinity();
        std::vector<int32_t> strip{0};
        for (int32_t i = first; i <= K; ++i) {
            const float xp = fm.markr[size_t(i)].xp;
            // A strip excludes its lower bound and includes its upper one. With a width of 500 a
            // piece at 500 goes to the first strip and one at 500.5 to the second, so a piece on a
            // border is taken once.
            if (!placed[size_t(i)] && (firstStrip || lower < xp) && xp <= upper)
                strip.push_back(i);
        }
        lower = upper;
        firstStrip = false;
        const int32_t m = int32_t(strip.size()) - 1;
        // An empty strip leaves the current point alone, so the next filled strip still starts
        // nearest to the last piece placed.
        if (m > 0) {
            std::vector<PlanePoint> pts(size_t(m) + 1);
            int32_t start = 0;
            float nearest = 0;
            for (int32_t k = 1; k <= m; ++k) {
                pts[size_t(k)] = PositionOf(fm.markr[size_t(strip[size_t(k)])]);
                const float d = PointDistance(pts[size_t(k)], current);
                if (start == 0 || d < nearest) {
                    start = k;
                    nearest = d;
                }
            }
            std::vector<int32_t> path = ShortCutPath(pts, m, start);
            // When no path was found the strip keeps its old order; its pieces must enter the list
            // in any case, or the count would not reach K.
            if (path.empty()) {
                path.resize(size_t(m) + 1);
                for (int32_t k = 1; k <= m; ++k)
                    path[size_t(k)] = k;
            }
            for (int32_t k = 1; k <= m; ++k) {
                // Two steps lead back to the marker: path gives places in the strip, strip gives
                // old positions. With strip 4, 7 and path 2, 1 the list receives 7 and then 4.
                const int32_t i = strip[size_t(path[size_t(k)])];
                order.push_back(i);
                placed[size_t(i)] = true;
            }
            current = PositionOf(fm.markr[size_t(order.back())]);
        }
        // Pieces that no strip can take (no position beyond the strips) end the list as they stand.
        bool further = false;
        for (int32_t i = first; i <= K && !further; ++i)
            further = !placed[size_t(i)] && fm.markr[size_t(i)].xp > lower;
        if (!further)
            for (int32_t i = first; i <= K; ++i)
                if (!placed[size_t(i)]) {
                    order.push_back(i);
                    placed[size_t(i)] = true;
                }
    }

    std::vector<detpos> old(fm.markr.begin() + 1, fm.markr.begin() + 1 + K);
    // The reverse of order: for order 3, 1, 2 the piece from position 3 is now first, so newPos[3]
    // is 1, newPos[1] is 2 and newPos[2] is 3.
    std::vector<int32_t> newPos(size_t(K) + 1, 0);
    for (int32_t k = 1; k <= K; ++k) {
        fm.markr[size_t(k)] = old[size_t(order[size_t(k)]) - 1];
        newPos[size_t(order[size_t(k)])] = k;
    }
    // The cut-outs name their pieces by position, so they follow the pieces as the swaps above do.
    for (int32_t c = 1; c <= std::clamp(fm.t.NCUTOUT, 0, MarkerCutOutSlots); ++c) {
        traceentry &e = fm.t.CUTOUTP[size_t(c)];
        if (e.piece < 1 || e.piece > K)
            continue;
        e.piece = newPos[size_t(e.piece)];
        // The code repeats piece and base in one number and must be rebuilt with them: base 12 on
        // piece 3 gives 3012.
        e.code = e.base + e.piece * 1000;
    }
}

// ---- shared cut lines ---------------------------------------------------------------------------------

bool IsHiddenCutSection(const fullmark &fm, int32_t position, int32_t section)
{
    if (position < 1 || position > MarkerPieceSlots)
        return false;
    // Entries name the piece by its id and not by its position, so they stay valid when the pieces
    // are renumbered. A piece without an id cannot have an entry.
    const int32_t id = fm.markr[size_t(position)].id;
    if (id == 0)
        return false;
    for (int32_t k = 1; k <= std::clamp(fm.t.NHIDSecn, 0, MarkerHidSecSlots); ++k)
        if (fm.t.HIDSec[size_t(k)].piece == id && fm.t.HIDSec[size_t(k)].base == section)
            return true;
    return false;
}

bool AddHiddenCutSection(fullmark &fm, int32_t position, int32_t section)
{
    if (position < 1 || position > MarkerPieceSlots)
        return false;
    // Tested before PieceIdOf, so that a refused call does not give the piece an id it has no use
    // for.
    if (fm.t.NHIDSecn >= MarkerHidSecSlots || IsHiddenCutSection(fm, position, section))
        return false;
    const int32_t id = PieceIdOf(fm, position);
    if (id == 0)
        return false;
    fm.t.NHIDSecn = std::max(fm.t.NHIDSecn, 0) + 1;
    traceentry &e = fm.t.HIDSec[size_t(fm.t.NHIDSecn)];
    // The code holds both parts in one number: id 7 with section 3 gives 7003.
    e.code = id * 1000 + section;
    e.piece = id;
    e.base = section;
    return true;
}

// Takes each pair of placed pieces once and runs the edge comparison in both directions, since a
// short edge fits into the box of a long one but not the other way round. Outlines are loaded only
// when a pair is near enough to need them.
int32_t FindSharedCutLines(fullmark &fm, const MarkerPieceLoader &load)
{
    const int32_t nn = std::clamp<int32_t>(fm.frame.nn, 0, MarkerPieceSlots);
    std::vector<SharedCutOutline> outline(size_t(nn) + 1);
    const auto det = std::make_unique<DetRec>();
    int32_t count = 0;
    for (int32_t i = 1; i <= nn; ++i) {
        const detpos &pi = fm.markr[size_t(i)];
        const float hxi = PieceSizeX(fm, i) / 2 + 1;
        const float hyi = PieceSizeY(fm, i) / 2 + 1;
        for (int32_t j = i + 1; j <= nn; ++j) {
            const detpos &pj = fm.markr[size_t(j)];
            // Half of each size plus one millimetre per piece: widths of 100 and 60 give 51 + 31,
            // so positions more than 82 apart in x cannot share an edge.
            if (std::fabs(pi.xp - pj.xp) > hxi + PieceSizeX(fm, j) / 2 + 1 ||
                std::fabs(pi.yp - pj.yp) > hyi + PieceSizeY(fm, j) / 2 + 1)
                continue;
            LoadOutline(fm, i, *det, load, outline[size_t(i)]);
            LoadOutline(fm, j, *det, load, outline[size_t(j)]);
            count += MarkSharedSections(fm, i, outline[size_t(i)], j, outline[size_t(j)]);
            count += MarkSharedSections(fm, j, outline[size_t(j)], i, outline[size_t(i)]);
        }
    }
    return count;
}

void ClearSharedCutFlags(DetRec &piece)
{
    for (int32_t k = 1; k <= LastDetPoint(piece); ++k) {
        ClearBitW(piece.p[size_t(k)].t, ptSharedCutFirst);
        ClearBitW(piece.p[size_t(k)].t, ptSharedCutLast);
    }
}

// Looks at the two end points alone and in this order: a must carry the first mark and b the last
// one. Indexes outside the point table give false.
bool IsSharedCutSpan(const DetRec &piece, int32_t a, int32_t b)
{
    if (a < 1 || a > DetPointSlots || b < 1 || b > DetPointSlots)
        return false;
    return TestBitW(piece.p[size_t(a)].t, ptSharedCutFirst) &&
           TestBitW(piece.p[size_t(b)].t, ptSharedCutLast);
}

void LoadPieceWithSharedCuts(fullmark &fm, DetRec &piece, int32_t position, const MarkerPieceLoader &load)
{
    load(fm, piece, position);
    // Must follow the load, which fills the points and may bring these bits along with another
    // meaning.
    ClearSharedCutFlags(piece);
    const int32_t sections = CountDetSections(piece);
    for (int32_t n = 1; n <= sections; ++n) {
        int32_t first = 0;
        int32_t last = 0;
        if (!GetDetSection(piece, n, first, last))
            continue;
        int32_t f = 0;
        int32_t l = 0;
        // The section number is looked up from a point inside the section, as LoadOutline did when
        // the entry was made, so both sides use the same numbering. For points 4 and 5 the integer
        // middle is 4, the segment's first point, just as there.
        const int32_t holder = FindSectionOfPoint(piece, f, l, float((first + last) / 2));
        if (!IsHiddenCutSection(fm, position, holder))
            continue;
        // Two separate bits are needed because one point can end a hidden section and begin the
        // next.
        SetBitW(piece.p[size_t(first)].t, ptSharedCutFirst);
        SetBitW(piece.p[size_t(last)].t, ptSharedCutLast);
    }
}
