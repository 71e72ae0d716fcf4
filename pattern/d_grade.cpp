/*
 * Moves a piece's points from one size to another by the rules on its control points, and loads,
 * makes and reports such rules. Grading runs in a fixed order: relative increments become
 * absolute, negative rule numbers become reversed rules of their own, points lying on the contour
 * get rules made for them, then the anchors of each line move and the points between follow their
 * chords. LoadDetOfSize drives that path from the base size, grading the sew line and building the
 * cut contour last. RuleMissingFlag is shared by these steps and tells afterwards whether a rule
 * failed.
 */
#include "d_grade.h"

#include "d_Common.h"
#include "d_cells.h"
#include "d_datatext.h"
#include "d_detfile.h"
#include "d_detfiles.h"
#include "d_detlines.h"
#include "d_detmarks.h"
#include "d_detmeas.h"
#include "d_model.h"
#include "d_msg.h"
#include "d_regini.h"
#include "d_rules.h"
#include "d_seam.h"
#include "d_syst.h"
#include "d_unicod.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

// Set by LoadDetOfSize: 2 for a size outside the model's range, 3 for a piece number outside
// 1..ndet, 4 when the base piece was not read, 5 when the piece was graded but a rule failed. With
// 5 the call still returns true, so a caller has to look here.
int32_t LoadDetError = 0;
bool DetFromOwnFile = false;

namespace
{

// Works on dx and dy alone; the relative increments d1, d2 and db stay as they are, which is why
// ConvertRelativeRules has to run before ResolveRuleLetters.
void ReverseRows(RuleRec &rr, bool dx, bool dy)
{
    for (int32_t k = 0; k < std::min<int32_t>(rr.ndim, RuleRowSlots + 1); ++k) {
        if (dx)
            rr.p[k].dx = -rr.p[k].dx;
        if (dy)
            rr.p[k].dy = -rr.p[k].dy;
    }
}

int32_t RuleRows(const RuleRec &rr)
{
    return std::min<int32_t>(rr.ndim, RuleRowSlots + 1);
}

// Steps from size x up to size y (x <= y), counted within 1..450.
int32_t SizeSteps(int32_t x, int32_t y)
{
    return std::max(0, std::min(y, MaxSizeCount) - std::max(1, x));
}

struct RuleSpan {
    int32_t lo = 0;
    int32_t hi = 0;
    float dx = 0;
    float dy = 0;
};

// The spans of a rule's rows, closed by an empty span up to size 500.
int32_t RuleSpans(const RuleRec &rr, std::array<RuleSpan, RuleRowSlots + 2> &spans)
{
    int32_t count = 0;
    int32_t lo = 0;
    for (int32_t k = 0; k < RuleRows(rr); ++k) {
        spans[count++] = {lo, rr.p[k].sizedim, rr.p[k].dx, rr.p[k].dy};
        lo = rr.p[k].sizedim;
    }
    spans[count++] = {lo, RuleRowSlots, 0, 0};
    return count;
}

int32_t SpanOfSize(const std::array<RuleSpan, RuleRowSlots + 2> &spans, int32_t count, int32_t s)
{
    for (int32_t k = 0; k < count; ++k)
        if (spans[k].lo <= s && s <= spans[k].hi)
            return k;
    return -1;
}

// (dx, dy) of the rows of a rule with relative increments, for point P between A and B.
bool ConvertRelativeRows(RuleRec &rr, const detpoint &P, const detpoint &A, const detpoint &B)
{
    // d1 moves P away from A, d2 away from B, and db along the bisector. With A (0,0), P (10,0)
    // and B (10,10), d1 = 1 adds (1, 0), d2 = 1 adds (0, -1) and db = 1 adds about (0.71, -0.71).
    // A side no longer than 0.001 gives no direction, so its part is dropped.
    constexpr float Tiny = 0.001f;
    const float ax = P.x - A.x;
    const float ay = P.y - A.y;
    const float bx = P.x - B.x;
    const float by = P.y - B.y;
    const float la = std::hypot(ax, ay);
    const float lb = std::hypot(bx, by);
    bool changed = false;
    for (int32_t k = 0; k < RuleRows(rr); ++k) {
        ruleint &row = rr.p[k];
        if (std::fabs(row.d1) < Tiny && std::fabs(row.d2) < Tiny && std::fabs(row.db) < Tiny)
            continue;
        if (la > Tiny) {
            row.dx += row.d1 * ax / la;
            row.dy += row.d1 * ay / la;
        }
        if (lb > Tiny) {
            row.dx += row.d2 * bx / lb;
            row.dy += row.d2 * by / lb;
        }
        if (la > Tiny && lb > Tiny) {
            // Along the bisector of the corner, pointing out of it on a left turn.
            const float vx = -ax - bx * la / lb;
            const float vy = -ay - by * la / lb;
            const float lv = std::hypot(vx, vy);
            const float db = ax * by - ay * bx < 0 ? -row.db : row.db;
            if (lv > Tiny) {
                row.dx += db * vx / lv;
                row.dy += db * vy / lv;
            }
        }
        row.d1 = 0;
        row.d2 = 0;
        row.db = 0;
        changed = true;
    }
    return changed;
}

// Whether any row of the piece's rules holds a relative increment.
bool HasRelativeRows(const FullRuleBuf &buf)
{
    for (const RuleBuf *store : {&buf.pri, &buf.pro, &buf.r})
        for (const ruleint &row : store->p)
            if (row.d1 != 0 || row.d2 != 0 || row.db != 0)
                return true;
    return false;
}

// Rules with relative increments turned into absolute ones for the geometry of each point using them.
void ConvertRelativeRules(DetRec &d)
{
    const int32_t lines = CountDetLines(d);
    // Only a ruled control point changes here, and no line reaches past the points in use or the contour's
    // count: without such a point the lines are not read at all.
    const int32_t reach = std::clamp(std::max<int32_t>(LastDetPoint(d), d.npoint), 0, DetPointSlots);
    if (std::none_of(d.p.begin() + 1, d.p.begin() + reach + 1,
                     [](const detpoint &p) { return TestBitW(p.t, ptControl) && p.r != 0; }))
        return;
    // Made at the first rule: most points have none, and a piece is prepared on every fetch of a size.
    std::unique_ptr<fullrule> fr;
    // Most pieces hold no relative increment at all: then no rule is read whole (a rule takes 36 KB to
    // unpack), and only the flag its reading would leave is set, for a rule whose second part is missing.
    const bool relative = HasRelativeRows(d.r);
    for (int32_t n = 1; n <= lines; ++n) {
        int32_t first = 0;
        int32_t last = 0;
        if (!GetLineRange(d, n, first, last) || last < first)
            continue;
        // A closed line's repeated last point is not a corner of its own.
        if (last > first + 1 && SamePoint(d.p[first], d.p[last]))
            --last;
        for (int32_t i = first; i <= last; ++i) {
            detpoint &p = d.p[i];
            if (!TestBitW(p.t, ptControl) || p.r == 0)
                continue;
            if (!relative) {
                int32_t k = 0;
                const int32_t n = std::abs(int32_t(p.r));
                if (FindRuleIndex(d.r.pri, n, k) && !FindRuleIndex(d.r.pro, n, k) && FindRuleIndex(d.r.r, n, k))
                    RuleMissingFlag = 1;
                continue;
            }
            const int32_t flag = RuleMissingFlag;
            if (!fr)
                fr = std::make_unique<fullrule>();
            if (!GetDetRule(d.r, p.r, *fr)) {
                RuleMissingFlag = flag;
                continue;
            }
            const detpoint &A = d.p[i > first ? i - 1 : last];
            const detpoint &B = d.p[i < last ? i + 1 : first];
            bool changed = false;
            if (fr->existpref) {
                changed = ConvertRelativeRows(fr->pri, p, A, B);
                // The call stands before the || so that pro is converted even when pri has already
                // changed.
                changed = ConvertRelativeRows(fr->pro, p, A, B) || changed;
            } else {
                changed = ConvertRelativeRows(fr->r, p, A, B);
            }
            if (!changed)
                continue;
            // The result fits this point's geometry alone, so it goes under a free number and the
            // old rule stays as it was for other points. The sign is kept, because
            // ResolveRuleLetters still has to reverse a negative number.
            const int32_t num = FreeDetRuleNum(d);
            if (!PutDetRule(d.r, num, *fr))
                continue;
            p.r = int16_t(p.r < 0 ? -num : num);
            SetBitW(p.t, ptRuleMirror);
        }
    }
}

bool HasRuledControlPoint(const DetRec &d)
{
    for (int32_t i = 1; i <= LastDetPoint(d); ++i)
        if (TestBitW(d.p[i].t, ptControl) && d.p[i].r != 0)
            return true;
    return false;
}

// The displacement of each rule number used, from size a to size b, worked out once per grading.
class DisplacementCache
{
public:
    // Keeps a reference to buf, so the rules must outlive the cache and stay unchanged while it is
    // used.
    DisplacementCache(const FullRuleBuf &buf, int32_t a, int32_t b) : buf_(buf), a_(a), b_(b) {}

    detpoint Move(const detpoint &p)
    {
        // The sign of the rule number is ignored here: negative numbers must have been resolved
        // into rules of their own before.
        const int32_t n = std::abs(int32_t(p.r));
        if (n == 0)
            return p;
        auto it = known_.constFind(n);
        if (it == known_.cend()) {
            std::pair<float, float> shift{0, 0};
            if (!fr_)
                fr_ = std::make_unique<fullrule>();
            // RuleDisplacement takes dy before dx, hence second before first. A rule that cannot
            // be read or does not cover the sizes is remembered as no movement.
            if (GetDetRule(buf_, n, *fr_) && !RuleDisplacement(fr_->r, a_, b_, shift.second, shift.first))
                shift = {0, 0};
            it = known_.insert(n, shift);
        }
        detpoint out = p;
        out.x += it->first;
        out.y += it->second;
        return out;
    }

private:
    const FullRuleBuf &buf_;
    int32_t a_;
    int32_t b_;
    QHash<int32_t, std::pair<float, float>> known_;
    std::unique_ptr<fullrule> fr_;
};

// A point in the frame of the chord from A to B before grading: it keeps its place along and across the
// chord when the anchors move. Below 0.1 mm of chord it simply moves with A.
class ChordFrame
{
public:
    ChordFrame(const detpoint &A, const detpoint &B) : ax_(A.x), ay_(A.y), cx_(B.x - A.x), cy_(B.y - A.y)
    {
        // k_ is 1 over the squared chord length, and 0 for a chord up to 0.1, which also covers
        // both anchors being the same point. A chord longer than about 100000 counts as rigid too,
        // as k_ times its sides falls below 0.00001.
        const float c2 = cx_ * cx_ + cy_ * cy_;
        k_ = c2 <= 0.01f ? 0.0f : 1.0f / c2;
        rigid_ = std::fabs(k_ * cx_) < 0.00001f && std::fabs(k_ * cy_) < 0.00001f;
    }
    // P carried to the chord from A2 to B2.
    void Carry(const detpoint &P, const detpoint &A2, const detpoint &B2, float &x, float &y) const
    {
        const float px = P.x - ax_;
        const float py = P.y - ay_;
        if (rigid_) {
            x = P.x + A2.x - ax_;
            y = P.y + A2.y - ay_;
            return;
        }
        // t is the share along the chord, u the share across it. With A (0,0), B (10,0) and P
        // (5,2), t = 0.5 and u = -0.2; if B moves to (20,0), P lands on (10,4), so its height
        // grows with the chord.
        const float t = k_ * (px * cx_ + py * cy_);
        const float u = k_ * (px * cy_ - py * cx_);
        const float nx = B2.x - A2.x;
        const float ny = B2.y - A2.y;
        x = A2.x + t * nx + u * ny;
        y = A2.y + t * ny - u * nx;
    }

private:
    float ax_;
    float ay_;
    float cx_;
    float cy_;
    float k_ = 0;
    bool rigid_ = false;
};

// Every line of d moved from size a to size b, src holding d's points as they were before: anchors by their
// rules, the points between them along the chords.
void MoveDetLines(const pntarray &src, int32_t a, int32_t b, DetRec &d)
{
    if (!HasRuledControlPoint(d))
        return;
    a = std::clamp(a, 1, MaxSizeCount);
    if (a == b)
        return;
    DisplacementCache cache(d.r, a, b);
    const int32_t lines = CountDetLines(d);
    for (int32_t n = 1; n <= lines; ++n) {
        int32_t first = 0;
        int32_t last = 0;
        if (!GetLineRange(d, n, first, last) || last < first)
            continue;
        // The first and last point of a line act as anchors even when they are not control points;
        // clearing stray rule numbers keeps such ends where they are.
        for (int32_t i = first; i <= last; ++i)
            if (!TestBitW(d.p[i].t, ptControl))
                d.p[i].r = 0;
        int32_t prev = first;
        d.p[first] = cache.Move(d.p[first]);
        for (int32_t i = first + 1; i <= last; ++i) {
            if (i < last && !TestBitW(d.p[i].t, ptControl))
                continue;
            d.p[i] = cache.Move(d.p[i]);
            FollowChord(src, d.p, prev, i);
            prev = i;
        }
    }
    CloseDetContour(d);
    d.size = b;
}

// Every line of d moved from size a to size b into d2 (a copy of d).
void GradeDetLines(const DetRec &d, int32_t a, int32_t b, DetRec &d2)
{
    d2 = d;
    MoveDetLines(d.p, a, b, d2);
}

// One rule over sizes 1..501 for the point at x between the anchors i and j of line [first, last], each
// anchor moved by its part kind (0 full, 1 pri, 2 pro) from base size c.
void BuildContourRule(const DetRec &d, int32_t first, int32_t last, float x, int32_t i, int32_t j,
                      int32_t kind, int32_t c, RuleRec &out)
{
    auto ra = std::make_unique<RuleRec>();
    auto rb = std::make_unique<RuleRec>();
    GetRulePart(d.r, d.p[i].r, kind, *ra);
    GetRulePart(d.r, d.p[j].r, kind, *rb);
    // x counts from 1 within the line. For 3.4 the point lies between points 3 and 4 with f = 0.4;
    // for 2.9995 the added 0.001 makes k0 and k1 both 3, so f no longer matters. The same holds up
    // to about 0.01 past a point.
    const int32_t k0 = int32_t(x + 0.001f);
    const float frac = x + 0.001f - float(k0);
    const int32_t k1 = frac > 0.01f && first + k0 <= last ? k0 + 1 : k0;
    const float f = x - std::floor(x);
    ClearRuleRec(out);
    float px = 0;
    float py = 0;
    const ChordFrame frame(d.p[i], d.p[j]);
    // The sweep runs past the last size an anchor's rule spans (and over anchors with no rule): those moves
    // are no failed rule of the piece, so the flag is left as the rule look-ups above set it.
    const int32_t flag = RuleMissingFlag;
    for (int32_t s = 1; s <= RuleRowSlots + 1; ++s) {
        detpoint A;
        detpoint B;
        MovePointByRule(d.p[i], *ra, c, s, A);
        MovePointByRule(d.p[j], *rb, c, s, B);
        auto carry = [&](int32_t m, float &ox, float &oy) { frame.Carry(d.p[m], A, B, ox, oy); };
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        carry(first + k0 - 1, x0, y0);
        carry(first + k1 - 1, x1, y1);
        const float sx = x0 + f * (x1 - x0);
        const float sy = y0 + f * (y1 - y0);
        // Row s - 2 holds the step from size s - 1 to s, so size 1 only supplies the starting
        // position. Rounding to 5 decimals evens out float noise between equal steps before the
        // rows are compressed.
        if (s >= 2) {
            ruleint &row = out.p[s - 2];
            row.sizedim = uint16_t(s);
            row.dx = float(std::round(double(sx - px) * 1e5) / 1e5);
            row.dy = float(std::round(double(sy - py) * 1e5) / 1e5);
        }
        px = sx;
        py = sy;
    }
    RuleMissingFlag = flag;
    out.ndim = RuleRowSlots;
    CompressRuleRec(out);
}

} // namespace

// Carries the points strictly between anchors i and j; the anchors themselves are not written.
// dst[i] and dst[j] must already hold their new places while src keeps the old ones, so the two
// must be separate tables.
void FollowChord(const pntarray &src, pntarray &dst, int32_t i, int32_t j)
{
    const ChordFrame frame(src[i], src[j]);
    for (int32_t m = i + 1; m < j; ++m)
        frame.Carry(src[m], dst[i], dst[j], dst[m].x, dst[m].y);
}

// ---- one rule -----------------------------------------------------------------------------------------

bool RuleDisplacement(const RuleRec &rr, int32_t a, int32_t b, float &dy, float &dx)
{
    // Adds up the increments of the size steps from a to b. With rows of 0.5 up to size 10 and 1
    // up to size 20, going from 8 to 12 gives 2 * 0.5 + 2 * 1 = 3, and going from 12 to 8 gives
    // -3.
    dx = 0;
    dy = 0;
    std::array<RuleSpan, RuleRowSlots + 2> spans;
    const int32_t count = RuleSpans(rr, spans);
    int32_t sa = SpanOfSize(spans, count, a);
    int32_t sb = SpanOfSize(spans, count, b);
    if (sa < 0 || sb < 0) {
        // Reached when a size lies below 0 or past the last span; both outputs are 0 then, and the
        // flag stays set until a caller clears or restores it.
        RuleMissingFlag = 2;
        return false;
    }
    const bool down = b < a;
    if (down) {
        std::swap(a, b);
        std::swap(sa, sb);
    }
    double x = 0;
    double y = 0;
    auto add = [&](const RuleSpan &sp, int32_t steps) {
        x += double(sp.dx) * steps;
        y += double(sp.dy) * steps;
    };
    if (sa == sb) {
        add(spans[sa], SizeSteps(a, b));
    } else {
        add(spans[sa], SizeSteps(a, spans[sa].hi));
        for (int32_t k = sa + 1; k < sb; ++k)
            add(spans[k], SizeSteps(spans[k].lo, spans[k].hi));
        add(spans[sb], SizeSteps(spans[sb].lo, b));
    }
    dx = float(down ? -x : x);
    dy = float(down ? -y : y);
    return true;
}

bool MovePointByRule(const detpoint &p, const RuleRec &rr, int32_t a, int32_t b, detpoint &out)
{
    // out is a copy of p whatever the result, so a caller that ignores false gets the unmoved
    // point, as the sweep in BuildContourRule does.
    out = p;
    float dx = 0;
    float dy = 0;
    if (!RuleDisplacement(rr, a, b, dy, dx))
        return false;
    out.x += dx;
    out.y += dy;
    return true;
}

// ---- rules ready for grading --------------------------------------------------------------------------

void MarkPointRuled(uint16_t &t)
{
    // From here on the point's rule is applied as it stands, so the bits that choose an axis to
    // reverse are cleared. ptOnContour goes too; PrepareDetForGrading sets it again for its
    // points.
    SetBitW(t, ptControl);
    SetBitW(t, ptRuleMirror);
    ClearBitW(t, ptOnContour);
    ClearBitW(t, ptRuleX);
    ClearBitW(t, ptRuleY);
}

bool RuleIsComposite(const FullRuleBuf &buf, int32_t n)
{
    int32_t k = 0;
    return n != 0 && FindRuleIndex(buf.r, std::abs(n), k) && FindRuleIndex(buf.pri, std::abs(n), k);
}

void DropUnusedRules(DetRec &d)
{
    QSet<int32_t> used;
    for (int32_t i = 1; i <= LastDetPoint(d); ++i)
        used.insert(std::abs(int32_t(d.p[i].r)));
    for (const RuleBuf *store : {&d.r.pri, &d.r.pro, &d.r.r})
        for (int32_t k = std::clamp<int32_t>(store->ncr, 0, RuleSlots); k >= 1; --k) {
            const int32_t n = store->num[k];
            if (!used.contains(n))
                DeleteDetRule(d.r, n);
        }
}

void PrepareDetRules(DetRec &d)
{
    ConvertRelativeRules(d);
    ResolveRuleLetters(d);
}

void PrepareDetForGrading(DetRec &d)
{
    // The rules are prepared while inner points still hold real coordinates. After
    // InnerPointsToContourPos the sum x + y of a point on the contour is its position there, until
    // InnerPointsFromContourPos turns it back.
    PrepareDetRules(d);
    InnerPointsToContourPos(d);
    for (int32_t i = d.npoint + 1; i <= LastDetPoint(d); ++i) {
        detpoint &p = d.p[i];
        if (!TestBitW(p.t, ptOnContour) || TestBitW(p.t, ptControl))
            continue;
        const int32_t num = MakeContourPointRule(d, p.x + p.y);
        if (num == 0)
            continue;
        p.r = int16_t(num);
        MarkPointRuled(p.t);
        SetBitW(p.t, ptOnContour);
    }
    InnerPointsFromContourPos(d);
}

// x is a position counted in points, so 13.5 lies halfway between points 13 and 14. The new rule
// follows the moves of the nearest control points on both sides. The result is 0 when x is on no
// line or the rule cannot be stored.
int32_t MakeContourPointRule(DetRec &d, float x)
{
    ConvertRelativeRules(d);
    ResolveRuleLetters(d);
    int32_t first = 0;
    int32_t last = 0;
    const int32_t lines = CountDetLines(d);
    int32_t line = 0;
    for (int32_t n = 1; n <= lines && line == 0; ++n)
        if (GetLineRange(d, n, first, last) && last >= first && x >= float(first) - 0.001f &&
            x <= float(last) + 0.001f)
            line = n;
    if (line == 0)
        return 0;
    const float rel = x - float(first) + 1;
    const int32_t count = last - first + 1;
    const int32_t whole = std::clamp(int32_t(rel), 1, count);
    auto control = [&](int32_t k) { return TestBitW(d.p[first + k - 1].t, ptControl); };
    int32_t ia = 0;
    int32_t ib = 0;
    // On a control point that point is the one anchor, and the zero chord makes ChordFrame move
    // rigidly with it. Elsewhere a side without a control point uses the end of the line.
    if (rel - float(whole) < 0.01f && control(whole)) {
        ia = ib = whole;
    } else {
        ia = 1;
        for (int32_t k = whole; k >= 1; --k)
            if (control(k)) {
                ia = k;
                break;
            }
        ib = count;
        for (int32_t k = whole + 1; k <= count; ++k)
            if (control(k)) {
                ib = k;
                break;
            }
    }
    const float at = std::clamp(rel, 1.0f, float(count));
    const int32_t i = first + ia - 1;
    const int32_t j = first + ib - 1;
    auto fr = std::make_unique<fullrule>();
    ClearFullRule(*fr);
    const int32_t base = d.basesize > 0 ? d.basesize : std::max<int32_t>(1, d.r.bsize);
    // Two composite anchors give a composite rule again. With groups of 6 and base size 15 the
    // inner size is 3 and the outer group 3; for base size 12 they are 6 and 2, as a remainder of
    // 0 stands for the last size of a group.
    if (RuleIsComposite(d.r, d.p[i].r) && RuleIsComposite(d.r, d.p[j].r)) {
        const int32_t g = std::max<int32_t>(1, d.r.ngr0);
        const int32_t inner = base % g == 0 ? g : base % g;
        const int32_t outer = (base - 1) / g + 1;
        BuildContourRule(d, first, last, at, i, j, 1, inner, fr->pri);
        BuildContourRule(d, first, last, at, i, j, 2, outer, fr->pro);
        fr->ngr0 = uint16_t(g);
        // The rows were swept over the full size range, so the last one is cut to the reach of its
        // part: with g = 6 that is 6 for pri and 450 / 6 + 1 = 76 for pro.
        fr->pri.p[fr->pri.ndim - 1].sizedim = uint16_t(g < 2 ? MaxSizeCount : g);
        fr->pro.p[fr->pro.ndim - 1].sizedim = uint16_t(g < 2 ? MaxSizeCount : MaxSizeCount / g + 1);
        fr->pri.typ = 1;
        fr->pro.typ = 2;
        for (RuleRec *rr : {&fr->pri, &fr->pro}) {
            rr->nsz = d.r.mxsize;
            rr->ngr = uint16_t(g);
            ExpandRuleRec(*rr);
            CompressRuleRec(*rr);
        }
        fr->existpref = true;
        fr->nsz = d.r.mxsize;
        CombineRule(*fr);
    } else {
        // One anchor without a composite rule is enough to drop the split: the full rules are then
        // blended, starting from the piece's current size when it has one.
        BuildContourRule(d, first, last, at, i, j, 0, d.size > 0 ? d.size : base, fr->r);
    }
    const int32_t num = FreeDetRuleNum(d);
    return PutDetRule(d.r, num, *fr) ? num : 0;
}

// Keeps point z still through grading by subtracting its rule from the others. If rule n of z
// moves 2 per size and another moves 5, that one becomes 3, a control point without a rule gets -n
// and moves by -2, and control points on n lose their rule.
void ApplyZeroingRule(pntarray &points, int32_t count, FullRuleBuf &buf, int32_t z)
{
    if (z < 1 || z > std::min(count, DetPointSlots))
        return;
    const int32_t n = std::abs(int32_t(points[z].r));
    if (n == 0)
        return;
    auto zero = std::make_unique<fullrule>();
    if (!GetDetRule(buf, n, *zero))
        return;
    auto reduce = [&](RuleBuf &store, int32_t kind, const RuleRec *by) {
        // When the rule of z has no pri and pro parts, those stores are emptied and the reduced
        // rules live on in r alone.
        if (!by) {
            ClearRuleBuf(store);
            return;
        }
        auto ref = std::make_unique<RuleRec>(*by);
        ExpandRuleRec(*ref);
        auto out = std::make_unique<RuleBuf>();
        ClearRuleBuf(*out);
        auto rr = std::make_unique<RuleRec>();
        for (int32_t k = 1; k <= std::clamp<int32_t>(store.ncr, 0, RuleSlots); ++k) {
            UnpackRuleFromBuf(store, k, *rr);
            rr->typ = uint8_t(kind);
            rr->nsz = buf.mxsize;
            rr->ngr = buf.ngr0;
            // Rule n itself stays unreduced, because points without a rule refer to it as -n
            // afterwards. The others are expanded first, since rows are subtracted index by index.
            if (rr->num != n) {
                ExpandRuleRec(*rr);
                for (int32_t m = 0; m < std::min<int32_t>(rr->ndim, ref->ndim); ++m) {
                    rr->p[m].dx -= ref->p[m].dx;
                    rr->p[m].dy -= ref->p[m].dy;
                }
                CompressRuleRec(*rr);
            }
            int32_t index = 0;
            AddRuleToBuf(buf.detnum, *rr, *out, index);
        }
        store = *out;
    };
    reduce(buf.pri, 1, zero->existpref ? &zero->pri : nullptr);
    reduce(buf.pro, 2, zero->existpref ? &zero->pro : nullptr);
    reduce(buf.r, 0, &zero->r);
    for (int32_t i = 1; i <= std::min(count, DetPointSlots); ++i) {
        detpoint &p = points[i];
        if (!TestBitW(p.t, ptControl))
            continue;
        if (p.r == 0)
            p.r = int16_t(-n);
        else if (p.r == n)
            p.r = 0;
        SetBitW(p.t, ptRuleMirror);
    }
}

// ---- loading and grading a piece ----------------------------------------------------------------------

void GradeDetFromBase(DetRec &d, int32_t a, int32_t b, DetRec &d2)
{
    // A plain copy: no rules are prepared and the sew line is not set up again. For differing
    // sizes d itself is changed, since preparation adds rules and renumbers points in it.
    if (a == b) {
        d2 = d;
        return;
    }
    PrepareDetForGrading(d);
    GradeDetLines(d, a, b, d2);
    InitSewLine(d2);
}

void GradeDetInPlace(DetRec &d, int32_t a, int32_t b, pntarray &scratch)
{
    if (a == b)
        return;
    PrepareDetForGrading(d);
    if (HasRuledControlPoint(d)) {
        // Only the points in use are kept for the chords: the rest of the table is never read.
        const int32_t last = std::min(LastDetPoint(d) + 1, DetPointSlots);
        std::copy(d.p.begin(), d.p.begin() + last + 1, scratch.begin());
        MoveDetLines(scratch, a, b, d);
    }
    InitSewLine(d);
}

void GradeDetFromBaseCut(DetRec &d, int32_t a, int32_t b, DetRec &d2)
{
    // Works on a copy, so the caller's piece keeps its contour and rules. The sew line is graded
    // as the contour and the cut contour is built from the result. InitSewLine is called here as
    // well, because GradeDetFromBase skips it when a equals b.
    auto work = std::make_unique<DetRec>(d);
    SewLineToContour(*work);
    GradeDetFromBase(*work, a, b, d2);
    InitSewLine(d2);
    BuildCutContour(d2);
}

bool LoadDetOfSize(ModelRec &model, modelnamer &namer, int32_t s, int32_t n, DetRec &d)
{
    ClearDet(d);
    const SizeRec &sz = model.sz;
    d.basesize = sz.basesize;
    LoadDetError = 0;
    RuleMissingFlag = 0;
    if (s < sz.minsize || s > sz.maxsize) {
        LoadDetError = 2;
        return false;
    }
    if (n <= 0 || n > model.ndet) {
        LoadDetError = 3;
        return false;
    }
    // The base size is read from its file. Another size is read that way only when the setting is
    // on, the model lacks WrdPtnFiles and a file for that size exists; otherwise it is graded from
    // the base.
    DetFromOwnFile = s == sz.basesize;
    if (!DetFromOwnFile && RegIni &&
        RegIni->ReadBool(QStringLiteral("krvmark"), QStringLiteral("checkolddetformat"), false) &&
        !TestBitW(model.wrd, WrdPtnFiles)) {
        const QString name = GetDetFileName(model, namer, s, n);
        DetFromOwnFile = !name.isEmpty() && QFile::exists(name);
    }
    bool result = true;
    if (DetFromOwnFile) {
        result = ReadModelDet(d, model, namer, s, n);
    } else {
        auto base = std::make_unique<DetRec>();
        ClearDet(*base);
        if (!ReadModelDet(*base, model, namer, sz.basesize, n)) {
            LoadDetError = 4;
            return false;
        }
        RuleMissingFlag = 0;
        GradeDetFromBaseCut(*base, sz.basesize, s, d);
        if (RuleMissingFlag != 0)
            LoadDetError = 5;
    }
    CalcDetSquare(d);
    CalcDetBounds(d);
    EnsureDetOriLine(d);
    if (!HasCenterPoint(d))
        SetDetCenter(d);
    FillDetHeader(d, s, n, model, namer);
    // Set again because grading overwrites d with a copy of the base piece, and with it the
    // basesize given at the start.
    d.basesize = sz.basesize;
    d.ngr0 = sz.ngr0;
    d.nsizes = sz.nsizes;
    return result;
}

void ResolveRuleLetters(DetRec &d)
{
    const int32_t last = LastDetPoint(d);
    QHash<QString, int32_t> made;
    std::unique_ptr<fullrule> fr; // made at the first rule letter

    for (int32_t i = 1; i <= last; ++i) {
        detpoint &p = d.p[i];
        if (!TestBitW(p.t, ptControl) || p.r >= 0)
            continue;
        // The key is taken before MarkPointRuled clears the axis bits. Points with the same text
        // share one new rule instead of each using up a number.
        const QString key = PointRuleText(p);
        if (const auto it = made.constFind(key); it != made.cend()) {
            p.r = int16_t(it.value());
            MarkPointRuled(p.t);
            continue;
        }
        const int32_t n = -p.r;
        if (!fr)
            fr = std::make_unique<fullrule>();
        if (!GetDetRule(d.r, n, *fr))
            continue;
        const bool x = TestBitW(p.t, ptRuleX);
        const bool y = TestBitW(p.t, ptRuleY);
        // ptRuleX alone reverses dx, ptRuleY alone reverses dy; both bits or neither reverse the
        // two together.
        const bool dx = x || !y;
        const bool dy = y || !x;
        ReverseRows(fr->r, dx, dy);
        if (fr->existpref) {
            ReverseRows(fr->pri, dx, dy);
            ReverseRows(fr->pro, dx, dy);
        }
        const int32_t num = FreeDetRuleNum(d);
        if (!PutDetRule(d.r, num, *fr))
            continue;
        made.insert(key, num);
        p.r = int16_t(num);
        MarkPointRuled(p.t);
    }
    CloseDetContour(d);
    for (int32_t i = 1; i <= LastDetPoint(d); ++i)
        if (TestBitW(d.p[i].t, ptControl))
            SetBitW(d.p[i].t, ptRuleMirror);
}

// ---- rule library and rules report --------------------------------------------------------------------

int32_t PriRuleLabelKind = 0;
// Both kinds choose how WriteRuleTable names sizes in the pri and pro tables: 0 by the full size
// table, 1 by the model's own names for inner sizes and groups, 2 by the bare number, any other
// value by nothing.
int32_t ProRuleLabelKind = 0;

// Tries the .pre file, a composite rule, before the .rul file, a full one. The rule is cleared
// again in between, so nothing from a failed .pre remains. False when n is 0, the name gives no
// folder or neither file can be read.
bool LoadRuleFile(fullrule &rule, const QString &name, int32_t n)
{
    ClearFullRule(rule);
    if (n == 0)
        return false;
    const QString folder = DepositoryItemName(name);
    if (folder.isEmpty())
        return false;
    const QString base = folder + QLatin1Char('/') + QString::number(n);
    if (ReadPrefixRuleFile(rule, base + QStringLiteral(".pre"))) {
        // A library rule belongs to no piece: it is combined over every size.
        rule.nsz = 0;
        CombineRule(rule);
        return true;
    }
    ClearFullRule(rule);
    if (!ReadRuleFile(rule.r, base + QStringLiteral(".rul")))
        return false;
    rule.ngr0 = uint16_t(std::max(LastReadNgr0, 1));
    return true;
}

namespace
{

const QString NoSizeLabel = QStringLiteral("*****");

// The label of size c in the full table: its name and number, or stars past the table's sizes.
QString FullSizeLabel(const SizeRec &sz, int32_t c)
{
    c = std::clamp(c, 1, MaxSizeCount);
    if (c > sz.nsizes)
        return NoSizeLabel;
    return IsolateDirection(GetSizeDefName(sz, c)) + QStringLiteral(" (") + QString::number(c) +
           QStringLiteral(") ");
}

// 1.5 -> "1.5 ", 2 -> "2.0 ", 1.25 -> "1.25", in 7 characters.
QString RuleValueText(float v)
{
    // Adding 0.0 and testing for 0 keep a small negative such as -0.001 from being printed as
    // -0.00.
    const double r = std::round(SingleDecimal(v) * 100) / 100 + 0.0;
    QString text = QString::number(r == 0 ? 0.0 : r, 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot < 0)
        text += QStringLiteral(".0 ");
    else if (text.size() - dot - 1 == 1)
        text += QLatin1Char(' ');
    return text.rightJustified(7, QLatin1Char(' '));
}

// kind: 0 the full table, 1 pri, 2 pro.
void WriteRuleTable(TTextWriter &w, const SizeRec &sz, const RuleRec &rr, int32_t kind, const QString &title)
{
    const int32_t g = std::max<int32_t>(1, sz.ngr0);
    const int32_t labels = kind == 1 ? PriRuleLabelKind : ProRuleLabelKind;
    auto label = [&](int32_t c, bool last) -> QString {
        c = std::clamp(c, 1, MaxSizeCount);
        if (kind == 0)
            return FullSizeLabel(sz, c);
        switch (labels) {
        case 0:
            // A pro row acts between groups: it starts at the last size of its first group and
            // ends at the first size of its last one. With g = 6, a row from 1 to 3 is labelled
            // from size 6 to size 13.
            if (kind == 2)
                return FullSizeLabel(sz, last ? (c - 1) * g + 1 : c * g);
            return FullSizeLabel(sz, c);
        case 1:
            return IsolateDirection(
                (kind == 1 ? sz.sizeingr : sz.sizeoutgr)[size_t(std::clamp(c, 0, SizeTableSlots - 1))]);
        case 2:
            return QString::number(c);
        default:
            return QString();
        }
    };
    struct Line {
        QString from;
        QString to;
        const ruleint *row;
    };
    std::vector<Line> lines;
    const int32_t rows = std::min<int32_t>(rr.ndim, RuleRowSlots + 1);
    for (int32_t k = 0; k < rows; ++k) {
        const int32_t first = k == 0 ? 1 : rr.p[k - 1].sizedim;
        lines.push_back({label(first, false), label(rr.p[k].sizedim, true), &rr.p[k]});
        // The first row that ends past the model's sizes is still printed and closes the table.
        if (lines.back().to == NoSizeLabel)
            break;
    }
    // The labels are padded by character cells, so that the figures stand in their columns whatever letters
    // the size names have.
    int32_t width = 5;
    for (const Line &line : lines)
        width = std::max({width, TextCells(line.from), TextCells(line.to)});
    const auto pad = [width](const QString &label) {
        return label + QString(std::max(0, width - TextCells(label)), u' ');
    };
    w.StrLn(PadRightCells(LeftCells(title, 2 * width + 5), 2 * width + 5) + SysMsg(QStringLiteral("cm218")));
    for (const Line &line : lines) {
        QString text = pad(line.from) + QStringLiteral("- ") + pad(line.to);
        for (const float v : {line.row->dx, line.row->dy, line.row->d1, line.row->d2, line.row->db})
            text += RuleValueText(v);
        w.StrLn(text);
    }
}

} // namespace

void WriteDetRulesReport(TTextWriter &w, const SizeRec &sz, const fullrule &rule)
{
    w.StrLn(SubstStr(SysMsg(QStringLiteral("cm114")), sz.stname));
    w.StrLn(SubstInt(SysMsg(QStringLiteral("cm213")), rule.num));
    w.StrLn(SubstInt(SysMsg(QStringLiteral("cm215")), sz.ngr0));
    if (rule.existpref) {
        WriteRuleTable(w, sz, rule.pri, 1, SysMsg(QStringLiteral("cm222")));
        WriteRuleTable(w, sz, rule.pro, 2, QString());
    }
    WriteRuleTable(w, sz, rule.r, 0, SysMsg(QStringLiteral("cm221")));
}

// A file that cannot be opened counts as success and leaves buf as it is. The group section and
// the name section after the two rule sets are optional, so a file may stop before either.
bool ReadDetRuleBufFile(FullRuleBuf &buf, modelnamer &namer, int32_t n)
{
    TDataTextReader text;
    if (!text.Open(DetPriRuleFileName(namer, n)))
        return true;
    if (!ReadRuleSet(text, buf.pri) || !ReadRuleSet(text, buf.pro))
        return false;
    buf.ngrpri.fill(0);
    if (!text.SeekEof()) {
        const int32_t count = text.Int();
        const int32_t v = NormalizeDataVersion(text.Int());
        // Data up to version 274 carries no group size here, so 1 is used.
        buf.ngr0 = uint16_t(v > 274 ? text.Int() : 1);
        text.Readln();
        if (!text.Ok() || count < 0 || count > MaxRuleNames)
            return false;
        for (int32_t i = 1; i <= count; ++i)
            buf.ngrpri[i] = uint16_t(text.Int());
        text.Readln();
    }
    if (!text.SeekEof()) {
        const int32_t count = text.Int();
        text.Readln();
        if (!text.Ok() || count < 0 || count > MaxRuleNames)
            return false;
        for (int32_t i = 1; i <= count; ++i)
            buf.id0[i] = text.Decode(text.Line(), false);
    }
    return text.Ok();
}
