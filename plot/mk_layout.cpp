#include "mk_layout.h"

#include "d_Common.h"
#include "d_detmeas.h"
#include "d_regini.h"
#include "mk_geom.h"
#include "nest_outlines.h"

#include <clipper.hpp>

#include <QDateTime>

#include <algorithm>
#include <memory>
#include <random>

float SectionStartOfMarker(const fullmark &fm, int32_t s)
{
    float x = fm.frame.sqlx;
    for (int32_t k = 1; k <= std::min(s - 1, MarkerSectionSlots); ++k)
        x += fm.sec[k].len + fm.sec[k].w;
    return x;
}

float SectionEndOfMarker(const fullmark &fm, int32_t s)
{
    if (s == 0 || s > fm.frame.nsec || s > MarkerSectionSlots)
        return 1e25f;
    return SectionStartOfMarker(fm, s) + fm.sec[s].len;
}

int32_t SectionOfPosition(const fullmark &fm, float x)
{
    for (int32_t s = 1; s <= std::min<int32_t>(fm.frame.nsec, MarkerSectionSlots); ++s)
        if (SectionStartOfMarker(fm, s) <= x && x < SectionEndOfMarker(fm, s))
            return s;
    return fm.frame.nsec + 1;
}

float SectionLength(fullmark &fm, int32_t s)
{
    float length = 0;
    if (s > fm.frame.nsec)
        length = CalcMarkerLength(fm, fm.frame.nn) - SectionStartOfMarker(fm, fm.frame.nsec + 1);
    else
        length = SectionEndOfMarker(fm, s) - SectionStartOfMarker(fm, s);
    return std::max(length, 0.0f);
}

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

void FindStitches(fullmark &fm, int32_t maxLen)
{
    baseframe &f = fm.frame;
    const int32_t count = std::clamp<int32_t>(f.kyr, 0, MarkerPieceSlots);
    const float D = f.a.d;
    f.nstch = 0;
    for (int32_t i = 1; i <= count; ++i) {
        const float left = PieceLeftEdge(fm, i);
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
        fm.markr[first].selected = true;
        float R = L;
        bool failed = false;
        for (int32_t i = 1; i <= count && !failed; ++i) {
            if (i == first)
                continue;
            const float left = PieceLeftEdge(fm, i);
            const float right = PieceRightEdge(fm, i);
            if (right >= L && left <= L + maxLen && left < L && right > L) {
                if (right > L + maxLen)
                    failed = true;
                else
                    R = std::max(R, right);
            }
        }
        if (failed || R - L < 10 || R - L >= maxLen)
            continue;
        if (f.nstch >= MarkerStitchSlots)
            return;
        if (f.nstch == 0 || fm.lstch[f.nstch].len != L)
            ++f.nstch;
        fm.lstch[f.nstch].len = L;
        fm.rstch[f.nstch].len = R;
        for (int32_t i = 1; i <= count; ++i)
            if (!fm.markr[i].selected && PieceLeftEdge(fm, i) < R)
                fm.markr[i].selected = true;
    }
}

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
    const freerect old = list.r[index];
    for (int32_t k = index; k < list.n; ++k)
        list.r[k] = list.r[k + 1];
    --list.n;
    const float E = old.ey, X = old.ex;
    const float rest = X >= FreeRectUnbounded ? X : X - nx;
    freerect a, b;
    if ((X - nx) * ny > (E - ny) * nx) {
        a = {E - ny, nx, 0, old.x0, old.y0 + ny, 0};
        b = {E, rest, 0, old.x0 + nx, old.y0, 0};
    } else {
        a = {ny, rest, 0, old.x0 + nx, old.y0, 0};
        b = {E - ny, X, 0, old.x0, old.y0 + ny, 0};
    }
    for (freerect *r : {&a, &b}) {
        r->area = r->ey * r->ex;
        if (r->ex >= list.minX && r->ey >= list.minY && list.n < FreeRectSlots)
            list.r[++list.n] = *r;
    }
}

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
        areas[best] = 0;
        const freerect &r = list.r[best];
        if (r.ex >= sx && r.ey >= sy) {
            fm.markr[i].xp = r.x0 + sx / 2;
            fm.markr[i].yp = r.y0 + sy / 2;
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

TLayoutEnv &DefaultLayoutEnv()
{
    static std::mt19937 generator;
    static TLayoutEnv env{
        [] { return QDateTime::currentMSecsSinceEpoch(); },
        [](int32_t n) { return n > 0 ? std::uniform_int_distribution<int32_t>(0, n - 1)(generator) : 0; },
        [] { generator.seed(static_cast<uint32_t>(QDateTime::currentMSecsSinceEpoch())); }};
    return env;
}

void AutoLayoutMarker(fullmark &fm, int32_t timeLimitMs, TLayoutEnv &env)
{
    baseframe &f = fm.frame;
    int32_t pass = 1;
    env.reseed();
    // Moved-out pieces join the layout as well.
    const int32_t count = std::clamp(MarkerPieceCount(fm), 0, MarkerPieceSlots);
    if (count == 0)
        return;
    auto best = std::make_unique<marker>(fm.markr);
    float bestLen = CalcMarkerLength(fm, f.nn);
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
    return area / 1e6;
}

ClipperLib::Path PlacedPath(const NestOutline &p)
{
    ClipperLib::Path path;
    for (size_t k = 0; k < p.x.size(); ++k)
        path.push_back({std::llround((p.x[k] + p.left) * 1000), std::llround((p.y[k] + p.bottom) * 1000)});
    return path;
}

} // namespace

bool CompactMarker(fullmark &fm, int32_t &result)
{
    baseframe &f = fm.frame;
    result = -1;
    if (f.kyr > 0 || f.nsec > 0 || f.a.usekare || f.nn < 2 || f.nn > 500)
        return false;
    result = 0;
    const int32_t n = f.nn;
    std::vector<NestOutline> pieces(n);
    auto det = std::make_unique<DetRec>();
    for (int32_t k = 1; k <= n; ++k) {
        GetMarkerPiece(fm, *det, k);
        CalcDetBounds(*det);
        // The outline record of the compaction holds 250 points.
        if (det->npoint > 250)
            return false;
        float xmin, xmax, ymin, ymax;
        DetExtent(*det, xmin, xmax, ymin, ymax);
        NestOutline &p = pieces[k - 1];
        for (int32_t i = 1; i < det->npoint; ++i) {
            p.x.push_back(det->p[i].x - xmin);
            p.y.push_back(det->p[i].y - ymin);
        }
        p.left = xmin;
        p.bottom = ymin;
        p.fixed = TestBitW(fm.descr[std::clamp(std::abs(int32_t(fm.markr[k].nyr)), 1, MarkerDescrSlots)].wrd0,
                           markbits::wrdFold);
    }
    const float length = CalcMarkerLength(fm, n);
    // A piece on the fold stays where it is; the nester sees only its half on this side of the fold.
    for (NestOutline &p : pieces) {
        if (!p.fixed)
            continue;
        ClipperLib::Clipper c;
        c.AddPath(PlacedPath(p), ClipperLib::ptSubject, true);
        const ClipperLib::cInt L = std::llround(double(length) * 1000), H = std::llround(double(f.a.h) * 1000);
        c.AddPath({{0, 0}, {L, 0}, {L, H}, {0, H}}, ClipperLib::ptClip, true);
        ClipperLib::Paths inside;
        c.Execute(ClipperLib::ctIntersection, inside, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        const auto largest = std::max_element(inside.begin(), inside.end(), [](const auto &a, const auto &b) {
            return std::fabs(ClipperLib::Area(a)) < std::fabs(ClipperLib::Area(b));
        });
        if (largest == inside.end())
            return false;
        double x0 = 1e30, y0 = 1e30;
        for (const auto &q : *largest) {
            x0 = std::min(x0, double(q.X) / 1000);
            y0 = std::min(y0, double(q.Y) / 1000);
        }
        p.x.clear();
        p.y.clear();
        for (const auto &q : *largest) {
            p.x.push_back(double(q.X) / 1000 - x0);
            p.y.push_back(double(q.Y) / 1000 - y0);
        }
        p.left = x0;
        p.bottom = y0;
    }
    std::vector<NestOutline> placed = pieces;
    if (!NestOutlines(placed, f.a.h, length, f.a.edist))
        return false;
    // What the nester gives is taken only when it is sound.
    std::vector<ClipperLib::Path> paths;
    for (const NestOutline &p : placed) {
        double top = 0, right = 0;
        for (size_t k = 0; k < p.x.size(); ++k) {
            top = std::max(top, p.y[k]);
            right = std::max(right, p.x[k]);
        }
        if (!p.fixed &&
            (p.bottom < -0.01 || p.bottom + top > f.a.h + 0.01 || p.left < -0.01 || p.left + right > length + 0.01))
            return false;
        paths.push_back(PlacedPath(p));
    }
    for (size_t a = 0; a < paths.size(); ++a)
        for (size_t b = a + 1; b < paths.size(); ++b)
            if (OverlapArea(paths[a], paths[b]) > 0.01)
                return false;
    for (int32_t k = 1; k <= n; ++k) {
        const NestOutline &from = pieces[k - 1], &to = placed[k - 1];
        fm.markr[k].xp += float(to.left - from.left);
        fm.markr[k].yp += float(to.bottom - from.bottom);
    }
    if (CalcMarkerLength(fm, n) > length + 0.01f) {
        for (int32_t k = 1; k <= n; ++k) {
            fm.markr[k].xp -= float(placed[k - 1].left - pieces[k - 1].left);
            fm.markr[k].yp -= float(placed[k - 1].bottom - pieces[k - 1].bottom);
        }
        CalcMarkerLength(fm, n);
        return false;
    }
    result = 1;
    return true;
}
