/*
 * Works on a marker whose pieces, sections and stitches are numbered from 1. It maps x positions
 * to sections, finds places where cloth can be joined, and lays pieces out in two ways. The
 * automatic layout packs bounding sizes into a shrinking list of free rectangles, pass after pass,
 * and keeps the shortest result. Compaction works on true outlines instead: pieces are gathered
 * into bodies, the nesting code proposes moves, and these are written to the positions, rechecked
 * with Clipper and undone as a whole if they fail.
 */
#include "mk_layout.h"

#include "d_Common.h"
#include "d_detmeas.h"
#include "d_regini.h"
#include "mk_descr.h"
#include "mk_geom.h"
#include "nest_compact.h"

#include <clipper.hpp>

#include <QDateTime>

#include <algorithm>
#include <memory>
#include <random>
#include <tuple>
#include <utility>

// Adds up the length and trailing gap of the sections before s. With sqlx 0 and a first section of
// 100 plus a gap of 10, section 2 starts at 110. Asking for nsec + 1 gives the start of the rest
// behind the last gap.
float SectionStartOfMarker(const fullmark &fm, int32_t s)
{
    float x = fm.frame.sqlx;
    for (int32_t k = 1; k <= std::min(s - 1, MarkerSectionSlots); ++k)
        x += fm.sec[k].len + fm.sec[k].w;
    return x;
}

// Section 0 and the rest behind the last section have no end of their own, so they get a huge
// value that works as infinity in comparisons.
float SectionEndOfMarker(const fullmark &fm, int32_t s)
{
    if (s == 0 || s > fm.frame.nsec || s > MarkerSectionSlots)
        return 1e25f;
    return SectionStartOfMarker(fm, s) + fm.sec[s].len;
}

// A section owns its start but not its end. A position before the first section, in a gap between
// two, or behind the last one yields nsec + 1.
int32_t SectionOfPosition(const fullmark &fm, float x)
{
    for (int32_t s = 1; s <= std::min<int32_t>(fm.frame.nsec, MarkerSectionSlots); ++s)
        if (SectionStartOfMarker(fm, s) <= x && x < SectionEndOfMarker(fm, s))
            return s;
    return fm.frame.nsec + 1;
}

// The rest behind the last section has no stored length, so it is measured from the marker's
// length. That difference is negative when the marker ends earlier, hence the floor of 0.
float SectionLength(fullmark &fm, int32_t s)
{
    float length = 0;
    if (s > fm.frame.nsec)
        length = CalcMarkerLength(fm, fm.frame.nn) - SectionStartOfMarker(fm, fm.frame.nsec + 1);
    else
        length = SectionEndOfMarker(fm, s) - SectionStartOfMarker(fm, s);
    return std::max(length, 0.0f);
}

// The whole marker is copied first so that part keeps every other setting, then the chosen pieces
// overwrite its list from slot 1. A piece belongs to the section that holds its xp, even if its
// edges reach beyond. part must be a different object from fm, because resetting its count would
// also empty the source.
void ExtractMarkerSection(const fullmark &fm, int32_t s, fullmark &part)
{
    part = fm;
    part.frame.nn = 0;
    part.frame.nsec = 0;
    part.frame.kyr = 0;
    const float start = SectionStartOfMarker(fm, s);
    for (int32_t i = 1; i <= std::clamp<int32_t>(fm.frame.nn, 0, MarkerPieceSlots); ++i) {
        if (SectionOfPosition(fm, fm.markr[i].xp) != s)
            continue;
        detpos &p = part.markr[++part.frame.nn];
        p = fm.markr[i];
        p.xp -= start;
    }
}

// ---- stitches -------------------------------------------------------------------------------------------

int32_t ReadStitchMaxLen()
{
    return RegIni->ReadInteger(QStringLiteral("quorin mark"), QStringLiteral("stitchmaxlen"), 300);
}

// A stitch is a stretch from L to R: L is the left edge of a piece, R the furthest right edge
// among pieces crossing L. Candidates are taken from left to right, and the selected flags serve
// as "already dealt with" marks, so the caller's selection is lost.
void FindStitches(fullmark &fm, int32_t maxLen)
{
    baseframe &f = fm.frame;
    const int32_t count = std::clamp<int32_t>(f.kyr, 0, MarkerPieceSlots);
    const float D = f.a.d;
    f.nstch = 0;
    for (int32_t i = 1; i <= count; ++i) {
        const float left = PieceLeftEdge(fm, i);
        // Pieces starting within maxLen of either end offer no stitch. With maxLen 300 and D 5000,
        // left edges below 300 or above 4700 are ruled out.
        fm.markr[i].selected = left < maxLen || left + maxLen > D;
    }
    for (;;) {
        int32_t first = 0;
        float L = D;
        for (int32_t i = 1; i <= count; ++i)
            if (!fm.markr[i].selected && PieceLeftEdge(fm, i) < L) {
                L = PieceLeftEdge(fm, i);
                first = i;
            }
        if (first == 0)
            return;
        // Marking the candidate before any test guarantees an end to the outer loop, since each
        // round uses up at least one piece even when it is rejected.
        fm.markr[first].selected = true;
        float R = L;
        bool failed = false;
        for (int32_t i = 1; i <= count && !failed; ++i) {
            if (i == first)
                continue;
            const float left = PieceLeftEdge(fm, i);
            const float right = PieceRightEdge(fm, i);
            // Only pieces lying across L count. For L 1000 and maxLen 300, crossing pieces ending
            // at 1120 and 1250 give R 1250, while one ending at 1320 rejects the place.
            if (right >= L && left <= L + maxLen && left < L && right > L) {
                if (right > L + maxLen)
                    failed = true;
                else
                    R = std::max(R, right);
            }
        }
        // When nothing crosses L, R stays equal to L and the place is dropped here. So is a
        // crossing piece that ends exactly at L + maxLen, which the test above lets through.
        if (failed || R - L < 10 || R - L >= maxLen)
            continue;
        if (f.nstch >= MarkerStitchSlots)
            return;
        if (f.nstch == 0 || fm.lstch[f.nstch].len != L)
            ++f.nstch;
        fm.lstch[f.nstch].len = L;
        fm.rstch[f.nstch].len = R;
        // Pieces starting inside the stitch are used up too, so the next stitch cannot begin
        // before R.
        for (int32_t i = 1; i <= count; ++i)
            if (!fm.markr[i].selected && PieceLeftEdge(fm, i) < R)
                fm.markr[i].selected = true;
    }
}

// Searches a copy because the search overwrites the selected flags; only the stitch count and the
// two lists come back.
void FindStitchesOnCopy(fullmark &fm, int32_t maxLen)
{
    auto copy = std::make_unique<fullmark>(fm);
    FindStitches(*copy, maxLen);
    fm.frame.nstch = copy->frame.nstch;
    fm.lstch = copy->lstch;
    fm.rstch = copy->rstch;
}

// ---- automatic layout -----------------------------------------------------------------------------------

void SplitFreeRect(const fullmark &fm, freerects &list, int32_t index, float nx, float ny)
{
    (void)fm;
    // Taken by value, since closing the gap in the list overwrites this slot.
    const freerect old = list.r[index];
    for (int32_t k = index; k < list.n; ++k)
        list.r[k] = list.r[k + 1];
    --list.n;
    // E is the free height and X the free length. An unbounded length stays at its marker value
    // instead of shrinking by nx, so later tests still recognise it.
    const float E = old.ey, X = old.ex;
    const float rest = X >= FreeRectUnbounded ? X : X - nx;
    freerect a, b;
    // Compares the area beside the piece with the area above it, and the larger side gets the full
    // extent. For a free 200 by 100 and a piece 50 by 40, beside is 150 * 40 = 6000 and above is
    // 60 * 50 = 3000, so the right part takes the full height, 150 by 100, and the part above is
    // 50 by 60.
    if ((X - nx) * ny > (E - ny) * nx) {
        a = {E - ny, nx, 0, old.x0, old.y0 + ny, 0};
        b = {E, rest, 0, old.x0 + nx, old.y0, 0};
    } else {
        a = {ny, rest, 0, old.x0 + nx, old.y0, 0};
        b = {E - ny, X, 0, old.x0, old.y0 + ny, 0};
    }
    for (freerect *r : {&a, &b}) {
        // A remainder too small for the smallest piece is dropped, and so is one that finds the
        // list full.
        r->area = r->ey * r->ex;
        if (r->ex >= list.minX && r->ey >= list.minY && list.n < FreeRectSlots)
            list.r[++list.n] = *r;
    }
}

// Puts the piece into the lower left corner of the smallest free rectangle that holds it; xp and
// yp are its centre. On false neither the piece nor the list has changed.
bool PlaceInFreeRect(fullmark &fm, int32_t i, freerects &list, float sx, float sy)
{
    // Smallest area first, the later one on ties.
    std::array<float, FreeRectSlots + 1> areas{};
    for (int32_t k = 1; k <= list.n; ++k)
        areas[k] = list.r[k].area;
    for (int32_t taken = 0; taken < list.n; ++taken) {
        int32_t best = 0;
        for (int32_t k = 1; k <= list.n; ++k)
            if (areas[k] > 0 && (best == 0 || areas[k] <= areas[best]))
                best = k;
        if (best == 0)
            break;
        // Zero marks the rectangle as tried, so the next round picks the next larger one.
        areas[best] = 0;
        const freerect &r = list.r[best];
        if (r.ex >= sx && r.ey >= sy) {
            fm.markr[i].xp = r.x0 + sx / 2;
            fm.markr[i].yp = r.y0 + sy / 2;
            // The split comes last because r refers into the list and names another rectangle
            // afterwards. The spacing is added only here, so a piece may fill a rectangle to its
            // edge.
            SplitFreeRect(fm, list, best, sx + fm.frame.a.edist, sy + fm.frame.a.edist);
            return true;
        }
    }
    return false;
}

namespace
{

// Descending by key: a later piece with a strictly larger key takes the position, and the rest is scanned
// again from there.
template <typename Key> void SortMovedPieces(fullmark &fm, int32_t first, int32_t last, Key key)
{
    for (int32_t i = first; i <= last; ++i)
        for (int32_t j = i + 1; j <= last; ++j)
            if (key(j) > key(i)) {
                std::swap(fm.markr[i], fm.markr[j]);
                j = i;
            }
}

// Pass 1 puts the longest pieces first, pass 2 goes by the description's sq. Each later pass
// shuffles the order the previous one left, so the orders keep drifting.
void ReorderMovedPieces(fullmark &fm, int32_t pass, TLayoutEnv &env)
{
    const int32_t n = MarkerPieceCount(fm);
    if (pass == 1) {
        SortMovedPieces(fm, 1, n, [&fm](int32_t i) { return PieceSizeX(fm, i); });
    } else if (pass == 2) {
        SortMovedPieces(fm, 1, n, [&fm](int32_t i) {
            return fm.descr[std::clamp<int32_t>(std::abs(fm.markr[i].nyr), 1, MarkerDescrSlots)].sq;
        });
    } else {
        for (int32_t k = 1; k <= n / 2; ++k)
            std::swap(fm.markr[k], fm.markr[std::clamp(env.random(n) + 1, 1, n)]);
    }
}

} // namespace

// The generator and the environment are static, so all users of the default share one random
// sequence. An empty range returns 0, as the distribution needs an upper bound not below the
// lower.
TLayoutEnv &DefaultLayoutEnv()
{
    static std::mt19937 generator;
    static TLayoutEnv env{
        [] { return QDateTime::currentMSecsSinceEpoch(); },
        [](int32_t n) { return n > 0 ? std::uniform_int_distribution<int32_t>(0, n - 1)(generator) : 0; },
        [] { generator.seed(static_cast<uint32_t>(QDateTime::currentMSecsSinceEpoch())); }};
    return env;
}

// The time limit is checked only after a finished pass, so at least one is tried. A pass that
// cannot place some piece ends the search, and its partial positions are replaced by the best
// layout.
void AutoLayoutMarker(fullmark &fm, int32_t timeLimitMs, TLayoutEnv &env)
{
    baseframe &f = fm.frame;
    int32_t pass = 1;
    env.reseed();
    // Moved-out pieces join the layout as well.
    const int32_t count = std::clamp(MarkerPieceCount(fm), 0, MarkerPieceSlots);
    if (count == 0)
        return;
    // The incoming positions are the first best, so they come back when no pass is at least as
    // short.
    auto best = std::make_unique<marker>(fm.markr);
    float bestLen = CalcMarkerLength(fm, f.nn);
    // The two minima may come from different pieces, so a rectangle below either one can hold no
    // piece at all.
    float minX = PieceSizeX(fm, 1), minY = PieceSizeY(fm, 1);
    for (int32_t i = 2; i <= count; ++i) {
        minX = std::min(minX, PieceSizeX(fm, i));
        minY = std::min(minY, PieceSizeY(fm, i));
    }
    f.nmove = static_cast<int16_t>(count);
    f.nn = 0;
    auto list = std::make_unique<freerects>();
    const int64_t start = env.nowMs();
    for (;;) {
        list->n = 1;
        list->minX = minX;
        list->minY = minY;
        list->r[1] = {f.a.h, FreeRectUnbounded, f.a.h * FreeRectUnbounded, 0, 0, 0};
        ReorderMovedPieces(fm, pass, env);
        ++pass;
        bool placed = true;
        for (int32_t i = 1; i <= count && placed; ++i)
            placed = PlaceInFreeRect(fm, i, *list, PieceSizeX(fm, i), PieceSizeY(fm, i));
        if (!placed)
            break;
        const float len = CalcMarkerLength(fm, count);
        if (len <= bestLen) {
            *best = fm.markr;
            bestLen = len;
        }
        if (env.nowMs() - start > timeLimitMs)
            break;
    }
    f.nn = static_cast<int16_t>(count);
    f.nmove = 0;
    fm.markr = *best;
    CalcMarkerLength(fm, count);
}

// ---- compaction -----------------------------------------------------------------------------------------

namespace
{

// Clipper counts in micrometres.
constexpr double ClipUnits = 1000;
// Outlines that share more than this (mm²) overlap; less is rounding along an edge where they touch.
constexpr double OverlapLimit = 0.01;

// Marker pieces that move as one: a piece alone, or a group piece with its members, whose outline encloses
// theirs.
struct CompactBody {
    // For a group, the group piece comes first and its members follow.
    std::vector<int32_t> pieces; // the first is the one whose outline stands for the body
    ClipperLib::Path outline;    // where it lay before the compaction
    ClipperLib::IntRect box{};   // of the outline, where it lies now
    bool fixed = false;
    double dx = 0; // the move as the single-precision positions took it
    double dy = 0;
};

// Drops the last point, which repeats the first; Clipper closes the path itself.
ClipperLib::Path PlacedOutline(const DetRec &det)
{
    ClipperLib::Path path;
    for (int32_t k = 1; k < det.npoint; ++k)
        path.push_back(
            {std::llround(double(det.p[k].x) * ClipUnits), std::llround(double(det.p[k].y) * ClipUnits)});
    return path;
}

// Clipper's top is the smaller y and bottom the larger, the reverse of the strip's names.
ClipperLib::IntRect BoxOf(const ClipperLib::Path &path)
{
    ClipperLib::IntRect r{0, 0, 0, 0};
    if (path.empty())
        return r;
    r = {path[0].X, path[0].Y, path[0].X, path[0].Y};
    for (const ClipperLib::IntPoint &q : path) {
        r.left = std::min(r.left, q.X);
        r.right = std::max(r.right, q.X);
        r.top = std::min(r.top, q.Y);
        r.bottom = std::max(r.bottom, q.Y);
    }
    return r;
}

// Strict comparisons let boxes that merely share an edge count as apart, which spares the costly
// area test.
bool BoxesMeet(const ClipperLib::IntRect &a, const ClipperLib::IntRect &b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

ClipperLib::Path Moved(const ClipperLib::Path &path, double dx, double dy)
{
    const ClipperLib::cInt mx = std::llround(dx * ClipUnits), my = std::llround(dy * ClipUnits);
    ClipperLib::Path out = path;
    for (ClipperLib::IntPoint &q : out) {
        q.X += mx;
        q.Y += my;
    }
    return out;
}

// Square millimetres where the two placed outlines overlap.
double OverlapArea(const ClipperLib::Path &a, const ClipperLib::Path &b)
{
    ClipperLib::Clipper c;
    c.AddPath(a, ClipperLib::ptSubject, true);
    c.AddPath(b, ClipperLib::ptClip, true);
    ClipperLib::Paths out;
    c.Execute(ClipperLib::ctIntersection, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    double area = 0;
    for (const ClipperLib::Path &p : out)
        area += std::fabs(ClipperLib::Area(p));
    return area / (ClipUnits * ClipUnits);
}

bool BodiesOverlap(const CompactBody &a, const CompactBody &b)
{
    return BoxesMeet(a.box, b.box) &&
           OverlapArea(Moved(a.outline, a.dx, a.dy), Moved(b.outline, b.dx, b.dy)) > OverlapLimit;
}

// Positions are stored in single precision, so the move is measured back from the head piece after
// writing. Later checks then see where the body really lies, not where it was asked to go. bodies
// and moves must match index by index.
void MoveBodies(fullmark &fm, std::vector<CompactBody> &bodies, const std::vector<NestOutline> &moves)
{
    for (size_t b = 0; b < bodies.size(); ++b) {
        CompactBody &body = bodies[b];
        const int32_t head = body.pieces.front();
        const double x0 = fm.markr[head].xp, y0 = fm.markr[head].yp;
        for (int32_t i : body.pieces) {
            fm.markr[i].xp = float(double(fm.markr[i].xp) + moves[b].dx);
            fm.markr[i].yp = float(double(fm.markr[i].yp) + moves[b].dy);
        }
        body.dx = double(fm.markr[head].xp) - x0;
        body.dy = double(fm.markr[head].yp) - y0;
        const ClipperLib::cInt mx = std::llround(body.dx * ClipUnits), my = std::llround(body.dy * ClipUnits);
        body.box = {body.box.left + mx, body.box.top + my, body.box.right + mx, body.box.bottom + my};
    }
}

} // namespace

// result is -1 when the marker is not suited, 0 when nothing was gained and 1 when the pieces
// moved; only the last returns true. On false the positions are as they were.
bool CompactMarker(fullmark &fm, int32_t &result)
{
    baseframe &f = fm.frame;
    result = -1;
    if (f.kyr > 0 || f.nsec > 0 || f.a.usekare || f.nn < 2 || f.nn > 500)
        return false;
    result = 0;
    const int32_t n = f.nn;
    auto det = std::make_unique<DetRec>();
    std::vector<ClipperLib::Path> outlines(size_t(n) + 1);
    for (int32_t k = 1; k <= n; ++k) {
        GetMarkerPiece(fm, *det, k);
        // An outline of the compaction holds 250 points with its closing one.
        if (det->npoint > 250)
            return false;
        outlines[size_t(k)] = PlacedOutline(*det);
    }

    // A member of a group moves with its group piece, whose outline encloses the members'.
    std::vector<CompactBody> bodies;
    std::vector<int32_t> bodyOf(size_t(n) + 1, -1);
    for (int32_t k = 1; k <= n; ++k) {
        int32_t g = 0;
        if (FindGroupPiece(fm, k, g) && g <= n)
            continue;
        bodyOf[size_t(k)] = int32_t(bodies.size());
        CompactBody &b = bodies.emplace_back();
        b.pieces.push_back(k);
        b.outline = outlines[size_t(k)];
        b.box = BoxOf(b.outline);
    }
    // Needs a second run because a group piece may stand behind its members in the list. It relies
    // on a group piece not being a member of another group.
    for (int32_t k = 1; k <= n; ++k) {
        int32_t g = 0;
        if (bodyOf[size_t(k)] < 0 && FindGroupPiece(fm, k, g))
            bodies[size_t(bodyOf[size_t(g)])].pieces.push_back(k);
    }
    // Pieces on the fold stay; so do pieces that already overlap another, whose slides would mean nothing.
    for (CompactBody &b : bodies)
        for (int32_t i : b.pieces)
            b.fixed = b.fixed || IsFoldDescription(fm, fm.markr[i].nyr) || b.outline.size() < 3;
    for (size_t a = 0; a < bodies.size(); ++a)
        for (size_t b = a + 1; b < bodies.size(); ++b)
            if (BodiesOverlap(bodies[a], bodies[b]))
                bodies[a].fixed = bodies[b].fixed = true;

    std::vector<NestOutline> moves(bodies.size());
    for (size_t b = 0; b < bodies.size(); ++b) {
        for (const ClipperLib::IntPoint &q : bodies[b].outline) {
            moves[b].x.push_back(double(q.X) / ClipUnits);
            moves[b].y.push_back(double(q.Y) / ClipUnits);
        }
        moves[b].fixed = bodies[b].fixed;
    }
    NestStrip strip;
    strip.bottom = EdgeOffset(f, false);
    strip.top = f.a.h - strip.bottom;
    strip.spacing = std::max(f.a.edist, 0.0f);
    // Measured before anything moves, as the length the result must beat.
    const float length = CalcMarkerLength(fm, n);
    if (!CompactOutlines(moves, strip))
        return false;

    std::vector<std::pair<float, float>> before(size_t(n) + 1);
    for (int32_t k = 1; k <= n; ++k)
        before[size_t(k)] = {fm.markr[k].xp, fm.markr[k].yp};
    MoveBodies(fm, bodies, moves);
    // What the slides give is taken only when it is sound, as the pieces now lie, and shorter.
    bool sound = CalcMarkerLength(fm, n) < length - 0.01f;
    const double tolerance = 0.01 * ClipUnits;
    for (size_t a = 0; a < bodies.size() && sound; ++a) {
        const CompactBody &p = bodies[a];
        // Bodies that stayed put are not checked themselves, so overlaps that were there before do
        // not reject the result.
        if (p.dx == 0 && p.dy == 0)
            continue;
        const ClipperLib::IntRect from = BoxOf(p.outline), &to = p.box;
        // A body that already lay outside the strip may stay there but not go further out. With
        // the strip's bottom at 5 mm and the body at 3 mm, the limit becomes 3 mm.
        const double left = std::min(strip.left * ClipUnits, double(from.left));
        const double bottom = std::min(strip.bottom * ClipUnits, double(from.top));
        const double top = std::max(strip.top * ClipUnits, double(from.bottom));
        sound = to.left > left - tolerance && to.top > bottom - tolerance && to.bottom < top + tolerance;
        // A pair of two moved bodies is tested once, when the earlier one has its turn; unmoved
        // bodies are tested against every moved one.
        for (size_t b = 0; b < bodies.size() && sound; ++b)
            sound =
                b == a || (b < a && (bodies[b].dx != 0 || bodies[b].dy != 0)) || !BodiesOverlap(p, bodies[b]);
    }
    if (!sound) {
        for (int32_t k = 1; k <= n; ++k)
            std::tie(fm.markr[k].xp, fm.markr[k].yp) = before[size_t(k)];
        CalcMarkerLength(fm, n);
        return false;
    }
    result = 1;
    return true;
}
