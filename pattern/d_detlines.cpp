/*
 * Divides a piece's points into lines and sections, copies them out and puts them back. Points 1
 * to npoint are the contour and the inner points follow; flags on the points end lines and
 * sections. SetSectionType turns these flags into section starts (sel), and the section getters
 * read only those starts, so it or a counting call must come first and again after the points
 * change. An extracted section remembers its range in n1 and n2 and its line in ncontour, and
 * InsertSection uses these to replace the right points.
 */
#include "d_detlines.h"

#include "d_Common.h"
#include "d_detmeas.h"
#include "d_rules.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace
{

// Slot 0 of the list is not used, so the last valid index is one less than the array size.
constexpr int32_t ListEntries = int32_t(std::tuple_size_v<decltype(DetLineList::items)>) - 1;
// Main sections longer than this many points are cut, so that views and seam lengths work on short pieces.
constexpr int32_t LongestMainSection = 43;

bool LineEnd(const detpoint &p)
{
    return TestBitW(p.t, ptLineEnd);
}

bool SectionEnd(const detpoint &p)
{
    return TestBitW(p.t, ptSectionEnd);
}

// First and last index of every inner line; the last inner point always ends one.
std::vector<std::pair<int32_t, int32_t>> InnerLines(const DetRec &d)
{
    std::vector<std::pair<int32_t, int32_t>> lines;
    const int32_t all = LastDetPoint(d);
    int32_t start = d.npoint + 1;
    for (int32_t i = start; i <= all; ++i)
        if (LineEnd(d.p[i]) || i == all) {
            // With npoint = 10, 16 points in all and a line end at 13, the lines are (11, 13) and
            // (14, 16), even when point 16 carries no end flag.
            lines.emplace_back(start, i);
            start = i + 1;
        }
    return lines;
}

void AddEntry(DetLineList &list, int32_t value)
{
    if (list.count < ListEntries)
        list.items[++list.count] = static_cast<uint16_t>(value);
}

// In a list of pairs, count is the number of pairs and not of entries: pair k lies in slots 2k - 1
// and 2k, so with count = 2 the next pair goes to slots 5 and 6. A pair that does not fit is
// dropped.
void AddPair(DetLineList &list, int32_t a, int32_t b)
{
    if (2 * list.count + 2 > ListEntries)
        return;
    list.items[2 * list.count + 1] = static_cast<uint16_t>(a);
    list.items[2 * list.count + 2] = static_cast<uint16_t>(b);
    ++list.count;
}

// The sections as the section starts (sel) mark them.
struct SectionTable {
    std::vector<int32_t> mainStarts;
    std::vector<std::pair<int32_t, int32_t>> inner;
    // Neighbouring main sections share a point, so each start also ends the section before it:
    // starts 1, 20 and 45 give two sections, (1, 20) and (20, 45).
    int32_t MainCount() const { return std::max<int32_t>(int32_t(mainStarts.size()) - 1, 0); }
    int32_t Count() const { return MainCount() + int32_t(inner.size()); }
};

// f(first, last) for every inner section, in order, as the section starts mark them.
template <class F> void ForEachInnerSection(const DetRec &d, F f)
{
    const int32_t all = LastDetPoint(d);
    for (int32_t i = d.npoint + 1; i <= all; ++i) {
        if (IsSingleInnerPoint(d, i)) {
            f(i, i);
            continue;
        }
        if (!d.p[i].sel || LineEnd(d.p[i]))
            continue;
        int32_t j = i + 1;
        while (j < all && !d.p[j].sel)
            ++j;
        f(i, std::min(j, all));
    }
}

SectionTable ReadSections(const DetRec &d)
{
    SectionTable t;
    const int32_t all = LastDetPoint(d);
    for (int32_t i = 1; i <= std::min<int32_t>(d.npoint, all); ++i)
        if (d.p[i].sel)
            t.mainStarts.push_back(i);
    ForEachInnerSection(d, [&t](int32_t first, int32_t last) { t.inner.emplace_back(first, last); });
    return t;
}

// The count alone, without the tables: every graded fetch of a piece counts its lines.
int32_t CountInnerSectionsOnly(const DetRec &d)
{
    int32_t count = 0;
    ForEachInnerSection(d, [&count](int32_t, int32_t) { ++count; });
    return count;
}

// Reports the bad request and zeroes the range, so that a getter can return this call directly and
// its caller gets no stale indexes.
bool NoSection(const QString &text, int32_t &first, int32_t &last)
{
    first = 0;
    last = 0;
    FatalHook(text);
    return false;
}

bool MainSectionOf(const SectionTable &t, int32_t n, int32_t &first, int32_t &last)
{
    if (n < 1 || n > t.MainCount())
        return NoSection(QStringLiteral("Invalid Main section"), first, last);
    first = t.mainStarts[size_t(n - 1)];
    last = t.mainStarts[size_t(n)];
    return true;
}

bool InnerSectionOf(const SectionTable &t, int32_t n, int32_t &first, int32_t &last)
{
    if (n < 1 || n > int32_t(t.inner.size()))
        return NoSection(QStringLiteral("Invalid Inner section"), first, last);
    std::tie(first, last) = t.inner[size_t(n - 1)];
    return true;
}

// Sections are numbered through, main ones first: with 3 main sections, n = 5 is inner section 2.
// A number below 1 takes the main branch and is refused there.
bool SectionOf(const SectionTable &t, int32_t n, int32_t &first, int32_t &last)
{
    if (n <= t.MainCount())
        return MainSectionOf(t, n, first, last);
    return InnerSectionOf(t, n - t.MainCount(), first, last);
}

bool Holds(const DetRec &d, const SectionTable &t, int32_t n, int32_t first, int32_t last, float x)
{
    // The range is half open, so a position on a shared point belongs to the later section: of
    // (11, 14) and (14, 16), x = 14 is in the second.
    if (float(first) <= x && x < float(last))
        return true;
    // The end of an inner line has no later section to claim it, so its own section accepts it,
    // within 0.01.
    return n > t.MainCount() && std::fabs(x - float(last)) < 0.01f && LineEnd(d.p[last]);
}

void ClearTail(DetRec &d, int32_t from, int32_t to)
{
    for (int32_t i = std::max(from, 1); i <= std::min(to, DetPointSlots); ++i)
        ClearDetPoint(d.p[i]);
}

} // namespace

// ---- lists --------------------------------------------------------------------------------------------

void ListLineEnds(DetRec &d, DetLineList &list)
{
    const int32_t all = LastDetPoint(d);
    // Without this flag the loop below would leave out the last inner line.
    if (all > 0)
        SetBitW(d.p[all].t, ptLineEnd);
    list.count = 0;
    AddEntry(list, d.npoint);
    for (int32_t i = d.npoint + 1; i <= all; ++i)
        if (LineEnd(d.p[i]))
            AddEntry(list, i);
}

void GetListedLineRange(const DetLineList &list, int32_t k, int32_t &first, int32_t &last)
{
    if (k < 1 || k > std::min(list.count, ListEntries)) {
        first = 0;
        last = 0;
        return;
    }
    last = list.items[k];
    first = k == 1 ? 1 : list.items[k - 1] + 1;
}

int32_t FindListedLineOfPos(const DetLineList &list, int32_t &first, int32_t &last, float x)
{
    const int32_t count = std::min(list.count, ListEntries);
    for (int32_t k = 1; k <= count; ++k)
        if (float(list.items[k]) > x) {
            GetListedLineRange(list, k, first, last);
            return k;
        }
    first = 0;
    last = 0;
    return 0;
}

void ExtractListedLine(const DetRec &d, int32_t k, const DetLineList &list, detsection &s)
{
    int32_t first = 0;
    int32_t last = 0;
    GetListedLineRange(list, k, first, last);
    CopyDetRangeToSection(d, first, last, s);
    // The line number is what InsertSection goes by later: 1 replaces the contour, a higher one a
    // stretch of inner points.
    s.ncontour = k;
}

void ListContourSegments(const DetRec &d, DetLineList &list)
{
    list.count = 0;
    const int32_t n = std::min<int32_t>(d.npoint, DetPointSlots);
    if (n < 2)
        return;
    int32_t a = 1;
    // The end points are left out of the search, so section ends on them make no empty segments.
    // Marks at 4 and 7 on 10 points give (1, 4), (4, 7) and (7, 10).
    for (int32_t i = 2; i <= n - 1; ++i)
        if (SectionEnd(d.p[i])) {
            AddPair(list, a, i);
            a = i;
        }
    AddPair(list, a, n);
}

void ListInnerSegments(DetRec &d, DetLineList &list)
{
    list.count = 0;
    const int32_t all = LastDetPoint(d);
    if (all <= d.npoint)
        return;
    const auto lines = InnerLines(d);
    SetBitW(d.p[d.npoint + 1].t, ptSectionEnd);
    // Both ends of each line are marked in the piece itself. The search below depends on it: the
    // mark on b closes the last segment of the line.
    for (const auto &[a, b] : lines) {
        SetBitW(d.p[a].t, ptSectionEnd);
        SetBitW(d.p[b].t, ptSectionEnd);
    }
    SetBitW(d.p[all].t, ptLineEnd);
    for (const auto &[a, b] : lines) {
        // A line of one point has no second end, so it is listed as a pair of the same index.
        if (a == b) {
            AddPair(list, a, a);
            continue;
        }
        int32_t start = a;
        for (int32_t i = a + 1; i <= b; ++i)
            if (SectionEnd(d.p[i])) {
                AddPair(list, start, i);
                start = i;
            }
    }
}

void GetSegmentPair(const DetLineList &list, int32_t k, int32_t &a, int32_t &b)
{
    if (k < 1 || 2 * k > ListEntries) {
        a = 0;
        b = 0;
        return;
    }
    a = list.items[2 * k - 1];
    b = list.items[2 * k];
}

// ---- sections and lines -------------------------------------------------------------------------------

void MarkSectionStarts(DetRec &d)
{
    // Works in two passes over the shared sel field: contour starts first, then the inner ones. An
    // empty piece is left as it is, old starts included.
    if (d.npoint == 0 || d.allpoint == 0)
        return;
    for (detpoint &p : d.p)
        p.sel = false;
    const int32_t all = LastDetPoint(d);
    const int32_t n = std::min<int32_t>(d.npoint, all);
    SetBitW(d.p[n].t, ptLineEnd);
    SetBitW(d.p[all].t, ptLineEnd);
    int32_t a = 0;
    for (int32_t i = 1; i <= n; ++i) {
        if (i == 1 || SectionEnd(d.p[i]))
            d.p[i].sel = true;
        // The distance is taken from the last cut and not from the last section end, so the cuts
        // fall at points 44, 88 and so on, wherever the section ends lie.
        if (i - a > LongestMainSection) {
            d.p[i].sel = true;
            a = i;
        }
    }
    if (IsContourClosed(d))
        d.p[n].sel = true;
    // Begins at the last contour point, whose line end flag was set above, so the first inner
    // point becomes a start too. With sectype set, section ends are passed over and each inner
    // line stays in one piece.
    for (int32_t i = n; i <= all - 1; ++i) {
        if (!d.sectype && SectionEnd(d.p[i]))
            d.p[i].sel = true;
        if (LineEnd(d.p[i])) {
            d.p[i].sel = true;
            d.p[i + 1].sel = true;
        }
    }
    d.p[all].sel = true;
}

void SetSectionType(DetRec &d, bool lines)
{
    d.sectype = lines;
    MarkSectionStarts(d);
}

// The counting functions set sectype and remake the starts as a side effect. Getters called
// afterwards follow that choice: after CountDetLines, GetInnerSection gives whole lines; after
// this call, it gives their sections.
int32_t CountMainSections(DetRec &d)
{
    SetSectionType(d, false);
    return ReadSections(d).MainCount();
}

int32_t CountInnerSections(DetRec &d)
{
    SetSectionType(d, false);
    return int32_t(ReadSections(d).inner.size());
}

int32_t CountDetSections(DetRec &d)
{
    SetSectionType(d, false);
    return ReadSections(d).Count();
}

int32_t CountDetLines(DetRec &d)
{
    SetSectionType(d, true);
    // The contour counts as one line however many sections it has.
    return 1 + CountInnerSectionsOnly(d);
}

bool GetMainSection(const DetRec &d, int32_t n, int32_t &first, int32_t &last)
{
    return MainSectionOf(ReadSections(d), n, first, last);
}

bool GetInnerSection(const DetRec &d, int32_t n, int32_t &first, int32_t &last)
{
    return InnerSectionOf(ReadSections(d), n, first, last);
}

bool GetDetSection(const DetRec &d, int32_t n, int32_t &first, int32_t &last)
{
    return SectionOf(ReadSections(d), n, first, last);
}

bool GetInnerLine(const DetRec &d, int32_t n, int32_t &first, int32_t &last)
{
    // Starts made for sections would split a line into several ranges, so the request is refused
    // unless the starts were made for lines.
    if (!d.sectype)
        return NoSection(QStringLiteral("Illegal type of sect"), first, last);
    return GetInnerSection(d, n, first, last);
}

bool GetLineRange(const DetRec &d, int32_t n, int32_t &first, int32_t &last)
{
    if (n == 1) {
        first = 1;
        last = d.npoint;
        return true;
    }
    return GetInnerLine(d, n - 1, first, last);
}

bool SectionContains(const DetRec &d, int32_t n, int32_t &first, int32_t &last, float x)
{
    const SectionTable t = ReadSections(d);
    return SectionOf(t, n, first, last) && Holds(d, t, n, first, last, x);
}

int32_t FindSectionOfPoint(DetRec &d, int32_t &first, int32_t &last, float x)
{
    SetSectionType(d, false);
    const SectionTable t = ReadSections(d);
    const int32_t count = t.Count();
    first = 0;
    last = 0;
    if (count == 0)
        return 0;
    for (int32_t n = 1; n <= count; ++n)
        if (SectionOf(t, n, first, last) && Holds(d, t, n, first, last, x))
            return n;
    // A position that no section holds gets the last section, for example the end point of a piece
    // without inner points, since main sections exclude their last point.
    SectionOf(t, count, first, last);
    return count;
}

int32_t FindLineOfPoint(DetRec &d, int32_t &first, int32_t &last, float x)
{
    first = 0;
    last = 0;
    if (x <= 0 || x > float(d.allpoint))
        return 0;
    SetSectionType(d, true);
    if (x <= float(d.npoint)) {
        first = 1;
        last = d.npoint;
        return 1;
    }
    const SectionTable t = ReadSections(d);
    for (size_t k = 0; k < t.inner.size(); ++k) {
        const auto [a, b] = t.inner[k];
        if (float(a) <= x && x <= float(b)) {
            first = a;
            last = b;
            return int32_t(k) + 2;
        }
    }
    return 0;
}

// ---- copying out and putting back ---------------------------------------------------------------------

void CopyRangeToSection(const DetRec &d, int32_t a, int32_t b, detsection &s)
{
    // Points are added after those already in s, so a caller that wants this range alone clears s
    // first. Points that do not fit are left out.
    for (int32_t i = std::max(a, 1); i <= std::min(b, DetPointSlots) && s.npoint < DetPointSlots; ++i) {
        detpoint &q = s.p[++s.npoint];
        q = d.p[i];
        // Each copied point keeps its index in the piece in v.
        q.v = static_cast<int16_t>(i);
    }
    s.n1 = a;
    s.n2 = b;
    s.r = d.r;
    s.size = d.size;
    s.det = d.det;
    s.inf = d.inf;
    s.nmark = d.nmark;
    s.mark = d.mark;
    s.ra = d.raxx;
    s.rma = d.rma;
    s.mirrd = d.mirrd;
}

void CopyDetRangeToSection(const DetRec &d, int32_t a, int32_t b, detsection &s)
{
    ClearDetSection(s);
    CopyRangeToSection(d, a, b, s);
}

void ExtractDetLine(const DetRec &d, int32_t n, detsection &s)
{
    ClearDetSection(s);
    int32_t first = 0;
    int32_t last = 0;
    if (!GetLineRange(d, n, first, last))
        return;
    CopyRangeToSection(d, first, last, s);
    s.ncontour = n;
}

int32_t ExtractLineOfPoint(DetRec &d, detsection &s, float x)
{
    int32_t first = 0;
    int32_t last = 0;
    const int32_t n = FindLineOfPoint(d, first, last, x);
    // FindLineOfPoint has just made the starts for whole lines, which ExtractDetLine needs for an
    // inner line.
    if (n > 0)
        ExtractDetLine(d, n, s);
    else
        ClearDetSection(s);
    return n;
}

bool IsSectionClosed(const detsection &s)
{
    return s.npoint >= 2 && SamePoint(s.p[1], s.p[s.npoint]);
}

bool IsCutPointSection(const detsection &s)
{
    return s.npoint == 1 && TestBitW(s.p[1].t, ptCut) && !TestBitW(s.p[1].t, ptMark);
}

// Makes the section exactly one line: a line end left on a middle point would split it once it is
// back among the inner points. A contour is passed over and keeps its flags.
void PrepareSectionEnds(detsection &s)
{
    if (s.ncontour == 1 || s.npoint == 0)
        return;
    const int32_t n = std::min<int32_t>(s.npoint, DetPointSlots);
    for (int32_t i = 1; i <= n; ++i)
        ClearBitW(s.p[i].t, ptLineEnd);
    SetBitW(s.p[1].t, ptSectionEnd);
    SetBitW(s.p[n].t, ptSectionEnd);
    SetBitW(s.p[n].t, ptLineEnd);
}

bool InsertSection(DetRec &d, detsection &s, bool snap, bool prepare)
{
    // Counts the points after the n1 to n2 range is replaced: putting 5 points in place of 11 to
    // 13 in a piece of 10 contour and 6 inner points gives 5 + 10 + 6 + 11 - 13 - 1 = 18.
    const int32_t total = int32_t(s.npoint) + d.npoint + d.inrpoint + s.n1 - s.n2 - 1;
    if (total > MaxDetPoints) {
        PointRoomBox(MaxDetPoints);
        return false;
    }
    if (s.ncontour == 0)
        return AppendSectionAsLine(d, s);
    const int32_t all = LastDetPoint(d);
    // A range that is not a stretch of inner points of this piece is a caller's mistake; the slots stay
    // whole.
    const bool contour = s.ncontour == 1;
    // n1 = n2 + 1 is allowed and stands for an empty range: nothing is removed and the points go
    // in before n1.
    if (!contour && (s.n1 <= d.npoint || s.n1 > s.n2 + 1 || s.n2 > all))
        return false;
    const int32_t result = contour ? s.npoint + d.inrpoint : all - (s.n2 - s.n1 + 1) + s.npoint;
    if (result >= DetPointSlots)
        return false;
    if (prepare)
        PrepareSectionEnds(s);
    auto c = std::make_unique<DetRec>(d);
    int32_t k = 0;
    // A contour section replaces the whole contour, whatever n1 and n2 say, and the inner points
    // move up or down behind it.
    if (contour) {
        for (int32_t i = 1; i <= s.npoint; ++i)
            c->p[++k] = s.p[i];
        c->npoint = static_cast<uint16_t>(k);
        for (int32_t i = d.npoint + 1; i <= all; ++i)
            c->p[++k] = d.p[i];
    } else {
        k = s.n1 - 1;
        // The point before the gap must end its line, or the inserted points would become a
        // continuation of that line.
        SetBitW(c->p[k].t, ptLineEnd);
        for (int32_t i = 1; i <= s.npoint; ++i)
            c->p[++k] = s.p[i];
        // An empty section only removes the range, and then no new point needs the flag.
        if (s.npoint > 0)
            SetBitW(c->p[k].t, ptLineEnd);
        for (int32_t i = s.n2 + 1; i <= all; ++i)
            c->p[++k] = d.p[i];
    }
    ClearTail(*c, k + 1, all);
    c->inrpoint = static_cast<uint16_t>(k - c->npoint);
    c->allpoint = static_cast<uint16_t>(k);
    CloseDetContour(*c);
    if (snap)
        SnapInnerLineEnds(*c);
    // The points have moved, so the starts copied along with them no longer match and are made
    // again.
    MarkSectionStarts(*c);
    d = *c;
    // Has to follow the assignment, which would overwrite the rules copied from the section.
    CopySectionRules(d, s);
    return true;
}

bool AppendSectionAsLine(DetRec &d, detsection &s)
{
    if (!CheckPointRoomMax(d, s.npoint))
        return false;
    PrepareSectionEnds(s);
    ImportSectionRules(d, s);
    int32_t k = LastDetPoint(d);
    if (k > 0) {
        // The last point so far must end its line; without the flag the new points would join the
        // line before them.
        SetBitW(d.p[k].t, ptLineEnd);
        SetBitW(d.p[k].t, ptSectionEnd);
    }
    for (int32_t i = 1; i <= s.npoint; ++i)
        d.p[++k] = s.p[i];
    d.inrpoint = static_cast<uint16_t>(k - d.npoint);
    d.allpoint = static_cast<uint16_t>(k);
    SnapInnerLineEnds(d);
    CloseDetContour(d);
    return true;
}

// ---- inner lines and points on the contour ------------------------------------------------------------

void SnapInnerLineEnds(DetRec &d)
{
    // Closed marks are dropped for all inner points, so a caller that needs them runs
    // MarkClosedInnerLines after this.
    for (int32_t i = d.npoint + 1; i <= LastDetPoint(d); ++i)
        ClearBitW(d.p[i].t, ptClosedLine);
    for (const auto &[a, b] : InnerLines(d)) {
        if (b - a + 1 < 3 || PointDistance(d.p[a], d.p[b]) >= 0.5f)
            continue;
        const int16_t pid = d.p[b].pid;
        d.p[b] = d.p[a];
        if (pid > 0)
            d.p[b].pid = pid;
        // The copy brought the flags of the first point, so the line end has to be set again, or
        // this line would run into the next one.
        SetBitW(d.p[b].t, ptLineEnd);
    }
}

void MarkClosedInnerLines(DetRec &d)
{
    for (const auto &[a, b] : InnerLines(d))
        if (b - a + 1 >= 4 && SamePoint(d.p[a], d.p[b]))
            SetBitW(d.p[b].t, ptClosedLine);
}

// Relies on the marks of MarkClosedInnerLines, set while the ends still coincided. Once the points
// have moved, the end is taken from the start again.
void RecloseInnerLines(DetRec &d)
{
    for (const auto &[a, b] : InnerLines(d)) {
        if (b - a + 1 < 4 || !TestBitW(d.p[b].t, ptClosedLine))
            continue;
        // Must come before the copy below, so that the last point does not take over the
        // ptOnContour flag from the first.
        for (int32_t i = a; i < b; ++i) {
            ClearBitW(d.p[i].t, ptOnContour);
            ClearBitW(d.p[i].t, ptClosedLine);
        }
        // The line stays marked closed for the next time, and its last point keeps its own number.
        const int16_t pid = d.p[b].pid;
        d.p[b] = d.p[a];
        if (pid > 0)
            d.p[b].pid = pid;
        SetBitW(d.p[b].t, ptLineEnd);
        SetBitW(d.p[b].t, ptClosedLine);
    }
    SetClosingPoint(d);
}

void NearestContourSegment(const pntarray &points, int32_t n, const detpoint &X, float &f, int32_t &k)
{
    // These values are the result when there is no usable segment at all.
    k = 1;
    f = 0;
    double best = std::numeric_limits<double>::max();
    for (int32_t j = 1; j <= std::min(n, DetPointSlots) - 1; ++j) {
        const detpoint &A = points[j];
        const detpoint &B = points[j + 1];
        const double ux = double(B.x) - A.x;
        const double uy = double(B.y) - A.y;
        const double len2 = ux * ux + uy * uy;
        // A segment of about 0.03 mm gives no usable direction.
        if (len2 < 0.001)
            continue;
        // t is the place of the nearest point along the segment, held between its ends. For A (0,
        // 0), B (10, 0) and X (3, 4) it is 30 / 100 = 0.3 with a squared distance of 16; for X
        // (-2, 0) it is held at 0.
        const double t = std::clamp(((double(X.x) - A.x) * ux + (double(X.y) - A.y) * uy) / len2, 0.0, 1.0);
        const double dx = A.x + t * ux - X.x;
        const double dy = A.y + t * uy - X.y;
        const double dist = dx * dx + dy * dy;
        // On a tie the earlier segment stays, so a point on a corner between two segments gets the
        // first of them with f = 1.
        if (dist < best) {
            best = dist;
            k = j;
            f = float(t);
        }
    }
}

void InnerPointsToContourPos(DetRec &d)
{
    // The contour is closed for the search, so that the stretch from its last point back to the
    // first can be found too.
    const bool closed = CloseDetContour(d);
    for (int32_t i = d.npoint + 1; i <= LastDetPoint(d); ++i) {
        detpoint &p = d.p[i];
        if (!TestBitW(p.t, ptOnContour))
            continue;
        float f = 0;
        int32_t k = 1;
        NearestContourSegment(d.p, d.npoint, p, f, k);
        // From here x is a segment number and y the fraction along it: 4 and 0.3 mean 30 percent
        // of the way from point 4 to point 5. InnerPointsFromContourPos has to turn them back
        // before the point is used as a coordinate or this function runs again.
        p.x = float(k);
        p.y = f;
    }
    if (closed)
        OpenDetContour(d);
}

void InnerPointsFromContourPos(DetRec &d)
{
    if (d.npoint == 0)
        return;
    for (int32_t i = d.npoint + 1; i <= LastDetPoint(d); ++i) {
        detpoint &p = d.p[i];
        if (!TestBitW(p.t, ptOnContour))
            continue;
        // The small addition keeps a number stored just below a whole one in its segment: 3.9999
        // gives 4 and not 3.
        const int32_t k = std::clamp(int32_t(p.x + 0.001f), 1, int32_t(d.npoint));
        // On a contour left open the last segment runs back to point 1.
        const int32_t next = k < d.npoint ? k + 1 : 1;
        const float f = p.y;
        p.x = d.p[k].x + f * (d.p[next].x - d.p[k].x);
        p.y = d.p[k].y + f * (d.p[next].y - d.p[k].y);
    }
}

// ---- the alternative contour --------------------------------------------------------------------------

bool FindAltContourLine(const DetRec &d, int32_t &first, int32_t &last)
{
    bool found = false;
    // The tag sits on the next to last point of a line. The search does not stop at the first hit,
    // so of several tagged lines the last one is returned.
    for (const auto &[a, b] : InnerLines(d))
        if (b - a + 1 > 3 && TestBitW(d.p[b - 1].t, ptAltLine)) {
            first = a;
            last = b;
            found = true;
        }
    return found;
}

void ExtractAltContourLine(const DetRec &d, detsection &s)
{
    ClearDetSection(s);
    int32_t first = 0;
    int32_t last = 0;
    if (FindAltContourLine(d, first, last))
        CopyRangeToSection(d, first, last, s);
}

void DetFromAltContour(const DetRec &d, DetRec &dst)
{
    int32_t first = 0;
    int32_t last = 0;
    if (!FindAltContourLine(d, first, last)) {
        if (&dst != &d)
            dst = d;
        return;
    }
    // dst may be the same piece as d, and ClearDet would then wipe the points still to be copied.
    const auto src = std::make_unique<DetRec>(d);
    ClearDet(dst);
    int32_t k = 0;
    for (int32_t i = first; i <= last; ++i)
        dst.p[++k] = src->p[i];
    dst.npoint = static_cast<uint16_t>(k);
    for (int32_t i = src->npoint + 1; i <= LastDetPoint(*src); ++i) {
        if (i >= first && i <= last)
            continue;
        detpoint &q = dst.p[++k];
        q = src->p[i];
        // The contour these points lay on has been replaced, so they no longer count as lying on
        // it.
        ClearBitW(q.t, ptOnContour);
    }
    dst.inrpoint = static_cast<uint16_t>(k - dst.npoint);
    dst.allpoint = static_cast<uint16_t>(k);
    dst.inf = src->inf;
    CloseDetContour(dst);
    CalcDetSquare(dst);
    CalcDetBounds(dst);
}

void RemoveInnerLine(DetRec &d, int32_t first, int32_t last)
{
    const int32_t all = LastDetPoint(d);
    // Ranges that touch the contour or run past the last point are ignored, so the counts below
    // cannot go wrong.
    if (first <= d.npoint || first > last || last > all)
        return;
    const int32_t gone = last - first + 1;
    // Removing 11 to 13 from 16 points moves 14, 15 and 16 to 11, 12 and 13; slots 14 to 16 are
    // then cleared.
    for (int32_t i = last + 1; i <= all; ++i)
        d.p[i - gone] = std::move(d.p[i]);
    ClearTail(d, all - gone + 1, all);
    d.inrpoint = static_cast<uint16_t>(d.inrpoint - gone);
    d.allpoint = static_cast<uint16_t>(all - gone);
}

bool AppendAltContour(DetRec &d, const DetRec &alt)
{
    // Work on a copy, so that a refusal keeps the old alternative contour.
    auto c = std::make_unique<DetRec>(d);
    int32_t first = 0;
    int32_t last = 0;
    // Removes every earlier alternative contour, so that the search finds the new one alone. Each
    // pass takes out one line, which ends the loop.
    while (FindAltContourLine(*c, first, last))
        RemoveInnerLine(*c, first, last);
    const int32_t m = std::min<int32_t>(alt.npoint, DetPointSlots);
    if (!CheckPointRoomMax(*c, m))
        return false;
    int32_t k = LastDetPoint(*c);
    if (k > 0)
        SetBitW(c->p[k].t, ptLineEnd);
    for (int32_t i = 1; i <= m; ++i) {
        detpoint &q = c->p[++k];
        q = alt.p[i];
        // A line end taken over from the other contour would break the new line in two.
        ClearBitW(q.t, ptLineEnd);
    }
    if (m >= 2) {
        // Puts the tag where FindAltContourLine looks for it. Six points added after point 16 take
        // 17 to 22: the tag goes on 21 and the line end on 22. That search passes over lines of 3
        // points or fewer.
        SetBitW(c->p[k - 1].t, ptAltLine);
        ClearBitW(c->p[k - 1].t, ptNotch);
    }
    if (m >= 1) {
        c->p[k].at = atAltLineEnd;
        // The last inner point ends its line.
        SetBitW(c->p[k].t, ptLineEnd);
    }
    c->inrpoint = static_cast<uint16_t>(k - c->npoint);
    c->allpoint = static_cast<uint16_t>(k);
    d = *c;
    return true;
}
