#include "nest_compact.h"

#include <clipper.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>

namespace
{

// Clipper counts in micrometres.
constexpr double Units = 1000.0;
// An outline this far (mm) inside another, along the motion, counts as touching it: outlines laid out box to
// box at exactly the spacing overlap by the clearance once both are grown.
constexpr double ContactTolerance = 0.5;
// Moves shorter than this (mm) are not worth another pass.
constexpr double MinStep = 0.05;
constexpr int32_t MaxSweeps = 40;
constexpr int32_t MaxRepeats = 16;
// Places across the strip tried on each side before a slide to the left.
constexpr int32_t CrossSteps = 4;
constexpr int32_t Buckets = 32;
// Levels across the strip (mm) tried for each body when the strip is filled anew, besides those where it
// rests on another body or hangs under one.
constexpr double LevelStep = 10;
// Of the places a body may take in the fill, the one with the least x + LowWeight * y: a place lower down the
// strip is worth a little more length.
constexpr double LowWeight = 0.1;
// What the search for a better order of the fill may spend: tries per body, and work (levels crossed by
// no-fit outlines) in all, about half a second of one core.
constexpr int32_t SearchTriesPerBody = 20;
constexpr int64_t SearchWork = 20000000;

// The three motions, each seen in a frame of its own where it runs towards -u: (u, v) is (x, y) turned, so
// that counter-clockwise stays counter-clockwise.
enum Motion { Left, Down, Up };
constexpr std::array<Motion, 3> Motions = {Left, Down, Up};

struct Pt {
    double u = 0;
    double v = 0;
};

Pt ToFrame(Motion m, double x, double y)
{
    switch (m) {
    case Left:
        return {x, y};
    case Down:
        return {y, -x};
    case Up:
        return {-y, x};
    }
    return {x, y};
}

struct Edge {
    Pt lo; // the end with the smaller v
    Pt hi;
    double UAt(double v) const { return lo.u + (v - lo.v) * (hi.u - lo.u) / (hi.v - lo.v); }
};

// The edges of one side of an outline, found by v through buckets of equal height.
struct EdgeIndex {
    std::vector<Edge> edges;
    std::array<std::vector<int32_t>, Buckets> bucket;
    double vmin = 0;
    double step = 1;

    void Build(double lo, double hi)
    {
        vmin = lo;
        step = std::max((hi - lo) / Buckets, 1e-9);
        for (int32_t k = 0; k < int32_t(edges.size()); ++k) {
            const int32_t a = Slot(edges[k].lo.v), b = Slot(edges[k].hi.v);
            for (int32_t s = a; s <= b; ++s)
                bucket[s].push_back(k);
        }
    }
    int32_t Slot(double v) const { return std::clamp(int32_t((v - vmin) / step), 0, Buckets - 1); }
    // The u where the side crosses v, for each edge whose v-range [lo, hi) holds v: f(u).
    template <typename F> void ForEachAt(double v, F f) const
    {
        for (int32_t k : bucket[Slot(v)]) {
            const Edge &e = edges[k];
            if (e.lo.v <= v && v < e.hi.v)
                f(e.UAt(v));
        }
    }
};

// A grown outline in the frame of one motion, relative to where its body lay at the start.
struct Frame {
    std::vector<Pt> points;
    double umin = 0, umax = 0, vmin = 0, vmax = 0;
    EdgeIndex facingPlus;  // met by an outline that comes from +u
    EdgeIndex facingMinus; // leads when this outline moves towards -u
};

struct Body {
    std::array<Frame, 3> frame;
    double x = 0; // moved so far
    double y = 0;
    // The true outline's extent at the start and its bounds.
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    double xLo = 0, yLo = 0, yHi = 0;
    bool fixed = false;
    bool solid = true; // has an outline to meet
};

Frame MakeFrame(Motion m, const ClipperLib::Path &ring)
{
    Frame f;
    for (const ClipperLib::IntPoint &q : ring)
        f.points.push_back(ToFrame(m, double(q.X) / Units, double(q.Y) / Units));
    f.umin = f.umax = f.points.front().u;
    f.vmin = f.vmax = f.points.front().v;
    for (const Pt &p : f.points) {
        f.umin = std::min(f.umin, p.u);
        f.umax = std::max(f.umax, p.u);
        f.vmin = std::min(f.vmin, p.v);
        f.vmax = std::max(f.vmax, p.v);
    }
    // Counter-clockwise: the outward normal of edge a->b is (dv, -du), so an edge going up in v faces +u.
    for (size_t k = 0; k < f.points.size(); ++k) {
        const Pt &a = f.points[k], &b = f.points[(k + 1) % f.points.size()];
        if (b.v > a.v)
            f.facingPlus.edges.push_back({a, b});
        else if (b.v < a.v)
            f.facingMinus.edges.push_back({b, a});
    }
    f.facingPlus.Build(f.vmin, f.vmax);
    f.facingMinus.Build(f.vmin, f.vmax);
    return f;
}

// The outline grown by half the gap that must stay between two outlines, counter-clockwise; empty when the
// outline has no area.
ClipperLib::Path GrownRing(const NestOutline &o, double grow)
{
    ClipperLib::Path path;
    for (size_t k = 0; k < o.x.size() && k < o.y.size(); ++k)
        path.push_back({std::llround(o.x[k] * Units), std::llround(o.y[k] * Units)});
    ClipperLib::Paths clean;
    ClipperLib::SimplifyPolygon(path, clean, ClipperLib::pftNonZero);
    ClipperLib::ClipperOffset offset(2.0, std::max(grow * Units / 8, 1.0));
    offset.AddPaths(clean, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
    ClipperLib::Paths grown;
    offset.Execute(grown, grow * Units);
    // Only the outer ring matters: nothing can move into a hole without crossing its outline.
    ClipperLib::Path outer;
    double largest = 0;
    for (ClipperLib::Path &p : grown) {
        const double area = std::fabs(ClipperLib::Area(p));
        if (area > largest) {
            largest = area;
            outer = std::move(p);
        }
    }
    if (!outer.empty() && !ClipperLib::Orientation(outer))
        ClipperLib::ReversePath(outer);
    return outer;
}

class Compactor
{
public:
    explicit Compactor(std::vector<Body> &bodies) : bodies_(bodies) {}

    // How far body i can move in motion m before its grown outline meets another's or its true outline a
    // bound.
    double Room(size_t i, Motion m) const
    {
        const Body &p = bodies_[i];
        double best = 0;
        switch (m) {
        case Left:
            best = p.xmin + p.x - p.xLo;
            break;
        case Down:
            best = p.ymin + p.y - p.yLo;
            break;
        case Up:
            best = p.yHi - (p.ymax + p.y);
            break;
        }
        best = std::max(best, 0.0);
        const Frame &fp = p.frame[m];
        const Pt op = ToFrame(m, p.x, p.y);
        const double pu0 = fp.umin + op.u, pu1 = fp.umax + op.u;
        const double pv0 = fp.vmin + op.v, pv1 = fp.vmax + op.v;
        near_.clear();
        for (size_t j = 0; j < bodies_.size(); ++j) {
            const Body &q = bodies_[j];
            if (j == i || !q.solid)
                continue;
            const Frame &fq = q.frame[m];
            const Pt oq = ToFrame(m, q.x, q.y);
            if (fq.vmax + oq.v <= pv0 || fq.vmin + oq.v >= pv1 || fq.umin + oq.u >= pu1)
                continue;
            const double gap = pu0 - (fq.umax + oq.u);
            if (gap < best)
                near_.push_back({gap, j});
        }
        // The nearest first: the rest are often farther than the room found.
        std::sort(near_.begin(), near_.end());
        for (const auto &[gap, j] : near_) {
            if (gap >= best)
                break;
            best = PairRoom(fp, op, bodies_[j].frame[m], ToFrame(m, bodies_[j].x, bodies_[j].y), best);
        }
        return best;
    }

    // Left (around what is in the way) and down, each as far as it goes, until neither goes further; the
    // length moved.
    double Settle(size_t i)
    {
        double moved = 0;
        for (int32_t r = 0; r < MaxRepeats; ++r) {
            double step = SlideLeftAround(i);
            const double down = Room(i, Down);
            Move(i, Down, down);
            step += down;
            moved += step;
            if (step < MinStep)
                break;
        }
        return moved;
    }

    void Move(size_t i, Motion m, double t)
    {
        Body &p = bodies_[i];
        if (m == Left)
            p.x -= t;
        else if (m == Down)
            p.y -= t;
        else
            p.y += t;
    }

    // Across the strip to where the slide to the left goes furthest, then that slide; the length slid.
    double SlideLeftAround(size_t i)
    {
        Body &p = bodies_[i];
        const double down = Room(i, Down), up = Room(i, Up);
        double bestLeft = Room(i, Left), bestDy = 0;
        const double y0 = p.y;
        for (int32_t k = -CrossSteps; k <= CrossSteps; ++k) {
            const double dy = k < 0 ? -down * -k / CrossSteps : up * k / CrossSteps;
            if (std::fabs(dy) < MinStep)
                continue;
            p.y = y0 + dy;
            const double left = Room(i, Left);
            // Going across pays only for a clearly longer slide; of equal ones the lower is kept.
            if (left > bestLeft + MinStep || (left >= bestLeft && dy < bestDy)) {
                bestLeft = left;
                bestDy = dy;
            }
        }
        p.y = y0 + bestDy;
        Move(i, Left, bestLeft);
        return bestLeft;
    }

private:
    static double PairRoom(const Frame &fp, Pt op, const Frame &fq, Pt oq, double best)
    {
        const double qu1 = fq.umax + oq.u, qv0 = fq.vmin + oq.v, qv1 = fq.vmax + oq.v;
        auto meet = [&best](double d) {
            if (d > -ContactTolerance && d < best)
                best = std::max(d, 0.0);
        };
        // Corners of the moving outline against the sides of the other that face it, and the other way round.
        for (const Pt &a : fp.points) {
            const double u = a.u + op.u, v = a.v + op.v;
            if (v < qv0 || v >= qv1 || u - best >= qu1)
                continue;
            fq.facingPlus.ForEachAt(v - oq.v, [&](double uq) { meet(u - (uq + oq.u)); });
        }
        const double pu0 = fp.umin + op.u, pv0 = fp.vmin + op.v, pv1 = fp.vmax + op.v;
        for (const Pt &b : fq.points) {
            const double u = b.u + oq.u, v = b.v + oq.v;
            if (v < pv0 || v >= pv1 || u + best <= pu0)
                continue;
            fp.facingMinus.ForEachAt(v - op.v, [&](double up) { meet(up + op.u - u); });
        }
        return best;
    }

    std::vector<Body> &bodies_;
    mutable std::vector<std::pair<double, size_t>> near_;
};

double Right(const Body &b)
{
    return b.xmax + b.x;
}

double Length(const std::vector<Body> &bodies)
{
    double length = 0;
    for (const Body &b : bodies)
        if (b.solid)
            length = std::max(length, Right(b));
    return length;
}

// The bodies that move, by their left edge, then their bottom.
std::vector<size_t> ByPosition(const std::vector<Body> &bodies)
{
    std::vector<size_t> order;
    for (size_t i = 0; i < bodies.size(); ++i)
        if (!bodies[i].fixed)
            order.push_back(i);
    std::sort(order.begin(), order.end(), [&bodies](size_t a, size_t b) {
        const double la = bodies[a].xmin + bodies[a].x, lb = bodies[b].xmin + bodies[b].x;
        if (la != lb)
            return la < lb;
        return bodies[a].ymin + bodies[a].y < bodies[b].ymin + bodies[b].y;
    });
    return order;
}

// Every body slid left and down, in order of position, until nothing moves.
void SlideAll(std::vector<Body> &bodies)
{
    Compactor compactor(bodies);
    for (int32_t sweep = 0; sweep < MaxSweeps; ++sweep) {
        double moved = 0;
        for (size_t i : ByPosition(bodies))
            moved += compactor.Settle(i);
        if (moved < MinStep)
            break;
    }
}

// ---- the strip filled anew
// ----------------------------------------------------------------------------------

struct XY {
    double x = 0;
    double y = 0;
};

double Cross(XY o, XY a, XY b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Counter-clockwise, without collinear points.
std::vector<XY> ConvexHull(std::vector<XY> p)
{
    std::sort(p.begin(), p.end(), [](XY a, XY b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (p.size() < 3)
        return p;
    std::vector<XY> h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && Cross(h[k - 2], h[k - 1], p[i]) <= 0)
            --k;
        h[k++] = p[i];
    }
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && Cross(h[k - 2], h[k - 1], p[i - 1]) <= 0)
            --k;
        h[k++] = p[i - 1];
    }
    h.resize(k - 1);
    return h;
}

// The lowest, then leftmost, vertex first.
void StartAtBottom(std::vector<XY> &p)
{
    const auto low = std::min_element(p.begin(), p.end(),
                                      [](XY a, XY b) { return a.y < b.y || (a.y == b.y && a.x < b.x); });
    std::rotate(p.begin(), low, p.end());
}

// Where one convex outline may not go with respect to another: the moves d of the first (its hull b) for
// which b + d and a overlap, a + (-b), both counter-clockwise and starting at their lowest vertex. Kept as
// its two chains from the lowest to the highest vertex, whose crossings give its span at any level between.
struct NoFit {
    std::vector<XY> right; // rising on the right side
    std::vector<XY> left;  // rising on the left side
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;

    // Where the edge from a to b (rising) crosses level y.
    static double Across(XY a, XY b, double y)
    {
        return b.y > a.y ? a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y) : std::min(a.x, b.x);
    }
};

// Into f, with sum as room to work in.
void MakeNoFit(const std::vector<XY> &a, const std::vector<XY> &minusB, XY at, std::vector<XY> &sum, NoFit &f)
{
    // The edges of both, merged by their direction.
    const size_t n = a.size(), m = minusB.size();
    auto pa = [&a, n](size_t k) { return a[k < n ? k : k - n]; };
    auto pb = [&minusB, m](size_t k) { return minusB[k < m ? k : k - m]; };
    sum.clear();
    size_t i = 0, j = 0;
    while (i < n || j < m) {
        const XY p = pa(i), q = pb(j);
        sum.push_back({p.x + q.x + at.x, p.y + q.y + at.y});
        const XY p1 = pa(i + 1), q1 = pb(j + 1);
        const double cross = (p1.x - p.x) * (q1.y - q.y) - (p1.y - p.y) * (q1.x - q.x);
        const bool takeA = j >= m || (i < n && cross >= 0);
        const bool takeB = i >= n || (j < m && cross <= 0);
        i += takeA;
        j += takeB;
    }
    size_t top = 0;
    f.xmin = f.xmax = sum.front().x;
    for (size_t k = 0; k < sum.size(); ++k) {
        if (sum[k].y > sum[top].y)
            top = k;
        f.xmin = std::min(f.xmin, sum[k].x);
        f.xmax = std::max(f.xmax, sum[k].x);
    }
    f.right.assign(sum.begin(), sum.begin() + std::ptrdiff_t(top) + 1);
    f.left.clear();
    f.left.push_back(sum.front());
    for (size_t k = sum.size() - 1; k >= top && k > 0; --k)
        f.left.push_back(sum[k]);
    if (top == 0)
        f.left.push_back(sum.front());
    f.ymin = sum.front().y;
    f.ymax = sum[top].y;
}

// Fills the strip anew, body after body in a given order, each where it lies furthest left (and low,
// LowWeight) among the places its grown hull leaves free with respect to the hulls already placed: a
// bottom-left fill over convex no-fit outlines (the slides then take the bodies closer along their true
// outlines). A fill may keep the bodies placed before some place of the order, and it gives up once the strip
// grows longer than a limit.
class Filler
{
public:
    Filler(std::vector<Body> &bodies, const std::vector<std::vector<XY>> &hulls)
        : bodies_(bodies), hulls_(hulls), placed_(bodies.size())
    {
    }

    // The length of the strip filled in order from order[from] on; infinite when it went beyond limit.
    double Fill(const std::vector<size_t> &order, size_t from, double limit)
    {
        for (size_t i = 0; i < bodies_.size(); ++i)
            placed_[i] = bodies_[i].solid && bodies_[i].fixed;
        for (size_t k = 0; k < from; ++k)
            placed_[order[k]] = true;
        double length = 0;
        for (size_t i = 0; i < bodies_.size(); ++i)
            if (placed_[i])
                length = std::max(length, Right(bodies_[i]));
        for (size_t k = from; k < order.size(); ++k) {
            const size_t i = order[k];
            const XY at = BottomLeft(i);
            bodies_[i].x = at.x;
            bodies_[i].y = at.y;
            placed_[i] = true;
            length = std::max(length, Right(bodies_[i]));
            if (length > limit)
                return std::numeric_limits<double>::infinity();
        }
        return length;
    }

    // Levels crossed by no-fit outlines so far: what the fills cost.
    int64_t Work() const { return work_; }

private:
    // Levels tried: every LevelStep across the strip, and those where the body rests on another or hangs
    // under one (where it fits between others).
    XY BottomLeft(size_t i)
    {
        const Body &b = bodies_[i];
        minusB_.clear();
        for (const XY &q : hulls_[i])
            minusB_.push_back({-q.x, -q.y});
        StartAtBottom(minusB_);
        const double x0 = b.xLo - b.xmin;
        const double y0 = b.yLo - b.ymin, y1 = std::max(y0, b.yHi - b.ymax);
        size_t used = 0;
        levels_.clear();
        for (size_t j = 0; j < bodies_.size(); ++j) {
            if (!placed_[j] || j == i)
                continue;
            if (used == nofits_.size())
                nofits_.emplace_back();
            NoFit &f = nofits_[used];
            MakeNoFit(hulls_[j], minusB_, {bodies_[j].x, bodies_[j].y}, sum_, f);
            if (f.ymax <= y0 || f.ymin >= y1 || f.xmax <= x0)
                continue;
            if (f.ymax <= y1)
                levels_.push_back(f.ymax);
            if (f.ymin >= y0)
                levels_.push_back(f.ymin);
            ++used;
        }
        for (double y = y0; y < y1; y += LevelStep)
            levels_.push_back(y);
        levels_.push_back(y1);
        std::sort(levels_.begin(), levels_.end());
        levels_.erase(
            std::unique(levels_.begin(), levels_.end(), [](double p, double q) { return q - p < 1e-6; }),
            levels_.end());
        if (spans_.size() < levels_.size())
            spans_.resize(levels_.size());
        for (size_t k = 0; k < levels_.size(); ++k)
            spans_[k].clear();
        // Each no-fit outline gives its span to the levels strictly within its height, walking up both
        // chains; taken from the leftmost on, they come to each level nearly in order.
        byLeft_.resize(used);
        for (size_t k = 0; k < used; ++k)
            byLeft_[k] = k;
        std::sort(byLeft_.begin(), byLeft_.end(),
                  [this](size_t p, size_t q) { return nofits_[p].xmin < nofits_[q].xmin; });
        for (const size_t k : byLeft_) {
            const NoFit &f = nofits_[k];
            const auto first = std::upper_bound(levels_.begin(), levels_.end(), f.ymin);
            const auto last = std::lower_bound(levels_.begin(), levels_.end(), f.ymax);
            size_t l = 1, r = 1;
            for (auto it = first; it < last; ++it) {
                const double y = *it;
                while (f.left[l].y < y)
                    ++l;
                while (f.right[r].y < y)
                    ++r;
                const double c = NoFit::Across(f.right[r - 1], f.right[r], y);
                if (c > x0)
                    spans_[size_t(it - levels_.begin())].push_back(
                        {NoFit::Across(f.left[l - 1], f.left[l], y), c});
            }
            work_ += last - first;
        }
        work_ += int64_t(levels_.size());
        XY best{std::numeric_limits<double>::infinity(), 0};
        for (size_t k = 0; k < levels_.size(); ++k) {
            std::vector<std::pair<double, double>> &spans = spans_[k];
            for (size_t m = 1; m < spans.size(); ++m)
                for (size_t n = m; n > 0 && spans[n].first < spans[n - 1].first; --n)
                    std::swap(spans[n], spans[n - 1]);
            double x = x0;
            for (const auto &[a, c] : spans) {
                if (a >= x || x + LowWeight * levels_[k] > best.x + LowWeight * best.y + MinStep)
                    break;
                x = std::max(x, c);
            }
            if (x + LowWeight * levels_[k] < best.x + LowWeight * best.y - MinStep)
                best = {x, levels_[k]};
        }
        return best;
    }

    std::vector<Body> &bodies_;
    const std::vector<std::vector<XY>> &hulls_;
    std::vector<char> placed_;
    std::vector<XY> minusB_;
    std::vector<XY> sum_;
    std::vector<NoFit> nofits_; // the first ones of the last body placed; the rest are room kept
    std::vector<size_t> byLeft_;
    std::vector<double> levels_;
    std::vector<std::vector<std::pair<double, double>>> spans_; // per level
    int64_t work_ = 0;
};

std::vector<XY> Places(const std::vector<Body> &bodies)
{
    std::vector<XY> at(bodies.size());
    for (size_t i = 0; i < bodies.size(); ++i)
        at[i] = {bodies[i].x, bodies[i].y};
    return at;
}

void MoveTo(std::vector<Body> &bodies, const std::vector<XY> &at)
{
    for (size_t i = 0; i < bodies.size(); ++i) {
        bodies[i].x = at[i].x;
        bodies[i].y = at[i].y;
    }
}

// The strip filled in the given order, then better orders searched for by exchanging two bodies at a time,
// keeping an exchange that leaves the strip no longer (of equally long ones, the one whose bodies end further
// left in all), until the tries or the work allowed are spent. The random choices come from a fixed seed, so
// the same layout always gives the same result. The length reached.
double FillAndSearch(std::vector<Body> &bodies, const std::vector<std::vector<XY>> &hulls,
                     std::vector<size_t> order, int64_t tries, int64_t work)
{
    Filler filler(bodies, hulls);
    double length = filler.Fill(order, 0, std::numeric_limits<double>::infinity());
    auto spread = [&bodies] {
        double sum = 0;
        for (const Body &q : bodies)
            sum += Right(q);
        return sum;
    };
    std::vector<XY> kept = Places(bodies);
    double keptSpread = spread();
    std::mt19937 random(89);
    for (; tries > 0 && order.size() >= 2 && filler.Work() < work; --tries) {
        size_t a = random() % order.size(), b = random() % order.size();
        if (a == b)
            continue;
        if (a > b)
            std::swap(a, b);
        std::swap(order[a], order[b]);
        const double tried = filler.Fill(order, a, length + MinStep);
        const double triedSpread = tried <= length + MinStep ? spread() : 0;
        if (tried < length - MinStep || (tried <= length + MinStep && triedSpread <= keptSpread)) {
            length = std::min(length, tried);
            keptSpread = triedSpread;
            kept = Places(bodies);
        } else {
            std::swap(order[a], order[b]);
            MoveTo(bodies, kept);
        }
    }
    return length;
}

double HullArea(const std::vector<XY> &h)
{
    double a = 0;
    for (size_t k = 0; k < h.size(); ++k)
        a += h[k].x * h[(k + 1) % h.size()].y - h[(k + 1) % h.size()].x * h[k].y;
    return a / 2;
}

// The strip filled anew twice, from the layout's order and from the largest body to the smallest, each
// searched for a better order with half of what may be spent; the shorter is kept.
void FillAnew(std::vector<Body> &bodies, const std::vector<std::vector<XY>> &hulls)
{
    const std::vector<size_t> byPosition = ByPosition(bodies);
    if (byPosition.empty())
        return;
    std::vector<size_t> bySize = byPosition;
    std::stable_sort(bySize.begin(), bySize.end(),
                     [&hulls](size_t a, size_t b) { return HullArea(hulls[a]) > HullArea(hulls[b]); });
    const int64_t tries = int64_t(byPosition.size()) * SearchTriesPerBody / 2;
    const std::vector<XY> start = Places(bodies);
    const double length = FillAndSearch(bodies, hulls, byPosition, tries, SearchWork / 2);
    const std::vector<XY> first = Places(bodies);
    MoveTo(bodies, start);
    if (FillAndSearch(bodies, hulls, bySize, tries, SearchWork / 2) >= length)
        MoveTo(bodies, first);
}

} // namespace

bool CompactOutlines(std::vector<NestOutline> &outlines, const NestStrip &strip)
{
    std::vector<Body> bodies(outlines.size());
    std::vector<std::vector<XY>> hulls(outlines.size());
    const double grow = (strip.spacing + strip.clearance) / 2;
    for (size_t i = 0; i < outlines.size(); ++i) {
        const NestOutline &o = outlines[i];
        Body &b = bodies[i];
        b.fixed = o.fixed;
        const ClipperLib::Path ring = GrownRing(o, grow);
        if (ring.size() < 3 || o.x.empty()) {
            // Nothing to slide against: it neither moves nor stops another.
            b.fixed = true;
            b.solid = false;
            continue;
        }
        for (Motion m : Motions)
            b.frame[m] = MakeFrame(m, ring);
        const auto [x0, x1] = std::minmax_element(o.x.begin(), o.x.end());
        const auto [y0, y1] = std::minmax_element(o.y.begin(), o.y.end());
        b.xmin = *x0;
        b.xmax = *x1;
        b.ymin = *y0;
        b.ymax = *y1;
        b.xLo = std::min(strip.left, b.xmin);
        b.yLo = std::min(strip.bottom, b.ymin);
        b.yHi = std::max(strip.top, b.ymax);
        std::vector<XY> points;
        for (const Pt &p : b.frame[Left].points)
            points.push_back({p.u, p.v});
        hulls[i] = ConvexHull(points);
        StartAtBottom(hulls[i]);
    }
    const double start = Length(bodies);
    // The layout as it lies slid together, and the strip filled anew and slid together: the shorter is kept.
    const std::vector<XY> laidOut = Places(bodies);
    SlideAll(bodies);
    const double slid = Length(bodies);
    const std::vector<XY> slidPlaces = Places(bodies);
    MoveTo(bodies, laidOut);
    FillAnew(bodies, hulls);
    SlideAll(bodies);
    if (Length(bodies) >= slid)
        MoveTo(bodies, slidPlaces);
    if (!(Length(bodies) < start - MinStep))
        return false;
    for (size_t i = 0; i < bodies.size(); ++i) {
        outlines[i].dx = bodies[i].x;
        outlines[i].dy = bodies[i].y;
    }
    return true;
}
