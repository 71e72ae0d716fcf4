/*
 * Turns the bytes of a pattern file into text lines, reads group codes and values from them, and
 * assembles the points found into one finished piece. Everything between reading and building
 * lives in TImportState: a caller fills its element buffer, AddElement appends that to the
 * contour, inner or seam buffer, and ApplyPieceText fills the header. BuildImportedPiece then
 * thins those buffers in place and copies them into the piece, so they must be emptied and filled
 * again before the next one. Point arrays count from 1 throughout; slot 0 is unused.
 */
#include "im_common.h"

#include "d_Common.h"
#include "d_detfile.h"
#include "d_detmeas.h"
#include "d_msg.h"
#include "d_seam.h"
#include "p_codepage.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <limits>

float ImportUnitFactor = 1.0f;
// Empty until someone assigns it, and calling an empty std::function throws, so test it before the
// call.
std::function<void(const QStringList &)> ImportInfoHook;

namespace
{

// Contour points whose vertex angle is smaller than this in size become section ends in
// BuildImportedPiece; raising it marks more corners.
constexpr float CornerAngle = 2.6179938f;

// A rounded value held to an integer field, so that a huge number in a file never wraps into it.
template <typename T> T RoundToField(double x)
{
    // NaN would pass through the clamp below, and converting it to an integer is undefined, so it
    // ends here as 0, as do the infinities.
    if (!std::isfinite(x))
        return 0;
    const double lo = double(std::numeric_limits<T>::min());
    const double hi = double(std::numeric_limits<T>::max());
    // Clamping comes before the conversion: 40000 for an int16_t field gives 32767, not a negative
    // number.
    return T(RoundHalfEven(std::clamp(x, lo, hi)));
}

bool Bit(const detpoint &p, int32_t n)
{
    return TestBitW(p.t, n);
}

float Distance(const detpoint &a, const detpoint &b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// A kind other than inner or seam falls to the contour.
TImportBuffer &BufferOf(TImportState &st, int32_t kind)
{
    switch (kind) {
    case ekInner:
        return st.inner;
    case ekSeam:
        return st.seam;
    default:
        return st.contour;
    }
}

} // namespace

// ---- lines of a file ----------------------------------------------------------------------------------

bool SplitImportLines(const QByteArray &bytes, QStringList &lines, bool &tooLong)
{
    // The result is true on every path; failure shows only in tooLong. The lines are handed over
    // at the very end, so an early return leaves the list empty.
    lines.clear();
    tooLong = false;
    const qsizetype head = std::min<qsizetype>(bytes.size(), 200);
    bool doubled = false;
    // Only the first CR within the head decides. A NUL between the two CRs is skipped, so CR NUL
    // CR counts as doubled too.
    for (qsizetype i = 0; i + 2 < head; ++i) {
        if (bytes[i] != '\r')
            continue;
        qsizetype j = i + 1;
        if (bytes[j] == '\0')
            ++j;
        doubled = j < bytes.size() && bytes[j] == '\r';
        break;
    }
    QStringList all;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    // Takes the bytes from start up to end as one line; a line of exactly MaxImportLineBytes still
    // passes.
    auto take = [&](qsizetype end) {
        if (end - start > MaxImportLineBytes) {
            tooLong = true;
            return false;
        }
        all.append(FromAnsi(bytes.mid(start, end - start)));
        return true;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n')
            continue;
        if (!take(i))
            return true;
        // CR LF is one line end; without this step each such pair would add an empty line.
        if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // A last line without a line end still counts, while a file that closes with one gains no
    // empty line.
    if (start < n && !take(n))
        return true;
    // With doubled ends, "A CR CR LF B CR CR LF" splits into A, empty, B, empty; keeping indexes 0
    // and 2 leaves A and B.
    if (doubled) {
        for (qsizetype k = 0; k < all.size(); k += 2)
            lines.append(all[k]);
    } else {
        lines = std::move(all);
    }
    return true;
}

bool ReadImportLines(const QString &name, QStringList &lines, bool &tooLong)
{
    QFile f(name);
    lines.clear();
    tooLong = false;
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return false;
    SplitImportLines(bytes, lines, tooLong);
    // An overlong line still gives true, so callers have to test tooLong besides the result.
    if (tooLong)
        lines.clear();
    return true;
}

// ---- group codes --------------------------------------------------------------------------------------

QString TDxfReader::NextLine()
{
    // Marks only endedInside, not damaged. Code, Number and IntValue test for the end themselves
    // and set both, so a missing text value is the milder case.
    if (pos_ >= lines_.size()) {
        endedInside = true;
        return {};
    }
    return lines_[pos_++];
}

bool TDxfReader::Code(int32_t &code)
{
    code = 0;
    if (AtEnd()) {
        endedInside = true;
        damaged = true;
        return false;
    }
    bool ok = false;
    // The line is used up even when it is no integer, so the reader does not stay on it.
    code = NextLine().trimmed().toInt(&ok);
    if (!ok) {
        damaged = true;
        code = 0;
    }
    return ok;
}

float TDxfReader::Number()
{
    if (AtEnd()) {
        endedInside = true;
        damaged = true;
        return 0;
    }
    return ParseFloat(NextLine().trimmed());
}

int32_t TDxfReader::IntValue()
{
    if (AtEnd()) {
        endedInside = true;
        damaged = true;
        return 0;
    }
    bool ok = false;
    const int32_t v = NextLine().trimmed().toInt(&ok);
    // Unlike in Code, a text that is no integer counts as 0 and leaves the reader undamaged.
    return ok ? v : 0;
}

float TDxfReader::Coord(float unitFactor)
{
    // The test follows the scaling because a finite value can overflow by it: 1e38 times 25.4 no
    // longer fits a float.
    const float v = Number() * unitFactor;
    if (!std::isfinite(v)) {
        damaged = true;
        return 0;
    }
    return v;
}

// ---- the import state ---------------------------------------------------------------------------------

void TImportState::EmptyBuffers()
{
    // Only counts and flags are reset, the old points stay in the arrays. The header, the rules
    // and shownOnce are untouched.
    for (TImportBuffer *b : {&contour, &inner, &seam, &element}) {
        b->count = 0;
        b->overflow = false;
    }
    nmarks = 0;
    marks.fill(detmark{});
}

void ShowImportOnce(TImportState &st, const QString &text)
{
    if (st.shownOnce)
        return;
    st.shownOnce = true;
    ShowError(text);
}

// ---- point routines -----------------------------------------------------------------------------------

void ReversePoints(pnts &points, int32_t n)
{
    n = std::clamp(n, 0, MaxImportPoints);
    // Whole points are swapped, so their flags travel with them; a line-end flag has to be set
    // after reversing, not before.
    std::reverse(points.begin() + 1, points.begin() + n + 1);
}

float PolygonArea2(const pnts &points, int32_t n)
{
    // Sums the edges between consecutive points without adding one from the last back to the
    // first, so the line should end where it began. The square (0,0), (1,0), (1,1), (0,1), (0,0)
    // gives 2, twice its area.
    n = std::clamp(n, 0, MaxImportPoints);
    double s = 0;
    for (int32_t i = 2; i <= n; ++i)
        s += -(double(points[i].x) - points[i - 1].x) * (double(points[i].y) + points[i - 1].y);
    return float(s);
}

void FilterPoints(pnts &points, int32_t &count, bool enabled, bool keepLineEnds, float maxDeviation,
                  float minDistance)
{
    // A least distance of 0 or less switches off both passes, the deviation test included.
    if (!enabled || minDistance <= 0 || count <= 0)
        return;
    count = std::min(count, MaxImportPoints);
    // The passes delete through a list of indexes: moving whole points (with their texts) on every
    // deletion made a dense contour cost quadratic time.
    std::vector<int32_t> at(size_t(count) + 1);
    for (int32_t i = 0; i <= count; ++i)
        at[size_t(i)] = i;
    auto pt = [&](int32_t i) -> detpoint & { return points[at[size_t(i)]]; };
    auto erase = [&](int32_t i) { at.erase(at.begin() + i); };
    auto n = [&]() { return int32_t(at.size()) - 1; };
    int32_t from = 2;
    for (;;) {
        // Pass 1: points nearer than the least distance to their predecessor.
        for (int32_t i = from; i <= n();) {
            detpoint &a = pt(i - 1);
            detpoint &b = pt(i);
            // Two neighbouring section ends both stay, however close they are.
            if (Bit(a, ptSectionEnd) && Bit(b, ptSectionEnd)) {
                ++i;
            } else if (keepLineEnds && (Bit(a, ptLineEnd) || Bit(b, ptLineEnd))) {
                // The flag shields the ends of each line from pass 2, which skips section ends.
                SetBitW(b.t, ptSectionEnd);
                ++i;
            } else if (Distance(a, b) < minDistance) {
                // The section end of the two survives: if b is one, its predecessor goes instead.
                erase(Bit(b, ptSectionEnd) ? i - 1 : i);
                // One step back compares the new neighbours. With a least distance of 1 and x at
                // 0, 0.6 and 1.2, the middle point goes and 0 is then measured against 1.2.
                i = std::max(2, i - 1);
            } else {
                ++i;
            }
        }
        // Pass 2: points that hardly leave the chord of their neighbours.
        bool restart = false;
        // The first and last points are never tested here, since each lacks a neighbour.
        for (int32_t i = 2; i <= n() - 1;) {
            const detpoint &p = pt(i);
            if (Bit(p, ptSectionEnd)) {
                ++i;
                continue;
            }
            const detpoint &a = pt(i - 1);
            const detpoint &b = pt(i + 1);
            const double cx = double(b.x) - a.x;
            const double cy = double(b.y) - a.y;
            const double sq = cx * cx + cy * cy;
            // The squared chord is measured against the distance itself, as pattern files have always been
            // thinned.
            if (sq <= minDistance) {
                erase(i);
                // The two points that are now neighbours may be too close, so pass 1 runs again
                // from just before the gap. Each restart has removed a point, so the loop ends.
                from = std::max(2, i - 1);
                restart = true;
                break;
            }
            // The cross product over the chord length is the distance from the chord: for (0,0),
            // (5,1), (10,0) it is 10 / 10 = 1. The test above has already ruled out a zero chord.
            const double dev = std::fabs(cx * (double(p.y) - a.y) - cy * (double(p.x) - a.x)) / std::sqrt(sq);
            if (dev < maxDeviation) {
                erase(i);
                i = std::max(2, i - 1);
            } else {
                ++i;
            }
        }
        if (!restart)
            break;
    }
    // The kept indexes ascend and none is below its new place, so moving from the front never
    // overwrites a point still to be read.
    const int32_t kept = n();
    for (int32_t i = 1; i <= kept; ++i)
        if (at[size_t(i)] != i)
            points[i] = std::move(points[at[size_t(i)]]);
    count = kept;
}

// ---- element assembly ---------------------------------------------------------------------------------

void AddElement(TImportState &st, int32_t kind, bool cut)
{
    TImportBuffer &e = st.element;
    TImportBuffer &target = BufferOf(st, kind);
    if (st.optitex)
        ReversePoints(*e.p, e.count);
    st.kind = kind;
    // Where this element begins in the target, taken before any coinciding point is left out.
    st.start = target.count + 1;
    pnts &ep = *e.p;
    if (kind == ekInner && e.count > 0) {
        if (cut)
            for (int32_t i = 1; i <= e.count; ++i)
                SetBitW(ep[i].t, ptCut);
        SetBitW(ep[e.count].t, ptLineEnd);
    }
    if (kind == ekSeam && e.count > 0) {
        // 1 reverses every seam, 2 only one with negative area, that is a clockwise one. The
        // element is reversed before its last point is flagged as the line end.
        if (st.conv.impsewcw == 1 || (st.conv.impsewcw == 2 && PolygonArea2(ep, e.count) < 0))
            ReversePoints(ep, e.count);
        SetBitW(ep[e.count].t, ptLineEnd);
        // A seam that starts where the stored one stopped continues it, so the old end loses its
        // flag and the two become one line.
        if (target.count > 0 && SamePoint((*target.p)[target.count], ep[1]))
            ClearBitW((*target.p)[target.count].t, ptLineEnd);
    }
    for (int32_t i = 1; i <= e.count; ++i) {
        // A contour drops each point that coincides with the last one stored, a seam only its
        // joining first point, and an inner line keeps them all. A contour ending at P and given
        // P, Q gains only Q.
        if (target.count > 0 && SamePoint((*target.p)[target.count], ep[i])) {
            if (kind == ekContour || (kind == ekSeam && i == 1))
                continue;
        }
        // A full buffer takes no more: the piece is then refused as having too many points.
        if (target.count >= MaxImportPoints) {
            target.overflow = true;
            return;
        }
        // Each stored point carries its own index in the target buffer.
        ++target.count;
        (*target.p)[target.count] = ep[i];
        (*target.p)[target.count].v = int16_t(target.count);
    }
}

void AddBoundaryElement(TImportState &st)
{
    const TImportBuffer &c = st.contour;
    // Once the contour has closed on its first point, a further boundary element goes to the inner
    // lines, unless the rules carry astmProposal.
    const bool closed = c.count > 1 && SamePoint((*c.p)[1], (*c.p)[c.count]);
    if (!st.rules.astmProposal && closed)
        AddElement(st, ekInner, false);
    else
        AddElement(st, ekContour, false);
}

void LoadElementBuffer(TImportState &st, int32_t kind)
{
    const TImportBuffer &b = BufferOf(st, kind);
    st.element.count = std::min(b.count, MaxImportPoints);
    std::copy_n(b.p->begin(), st.element.count + 1, st.element.p->begin());
}

void StoreElementBuffer(TImportState &st, int32_t kind)
{
    TImportBuffer &b = BufferOf(st, kind);
    // Replaces the buffer's points but leaves its overflow flag as it was. The element count is
    // not clamped here and must lie within MaxImportPoints.
    b.count = st.element.count;
    std::copy_n(st.element.p->begin(), b.count + 1, b.p->begin());
}

int32_t FindElementPoint(const TImportState &st, const detpoint &point, int32_t start)
{
    const pnts &p = *st.element.p;
    const int32_t n = std::min(st.element.count, MaxImportPoints);
    start = std::max(start, 1);
    for (int32_t i = n; i >= start; --i) {
        if (!SamePoint(p[i], point))
            continue;
        // In a closed line of five points, the shared point is found at 5 first and given as 1
        // when start is 1; with start 2 it stays 5, unless point 2 coincides as well.
        if (i == n && i > start && SamePoint(p[start], p[i]))
            return start;
        return i;
    }
    return 0;
}

void ApplyPieceText(TImportState &st, const QString &text)
{
    // Only the part between the first and second colon is the value: "PIECE NAME: A:B" names the
    // piece A.
    const QStringList parts = text.split(u':');
    const QString key = parts[0].trimmed().toUpper();
    const QString value = parts.size() > 1 ? parts[1].trimmed() : QString();
    if (key == u"PIECE NAME" || key == u"ANNOTATION") {
        st.header.detname = value;
    } else if (key == u"QUANTITY") {
        const QStringList q = value.split(u',');
        bool ok = false;
        const int64_t a = q[0].trimmed().toInt(&ok);
        // An unreadable first number leaves the header as it is; an unreadable second one counts
        // as 0.
        if (!ok)
            return;
        bool okb = false;
        int64_t b = q.size() > 1 ? q[1].trimmed().toInt(&okb) : 0;
        if (!okb)
            b = 0;
        const int64_t sum = a + b;
        // A quantity the piece header cannot hold is as wrong as a negative one: said once, then held.
        if (sum < 0 || sum > 255)
            ShowImportOnce(st, text);
        // -3 is stored as 3 and 300 as 255, both after the message.
        st.header.ndet = uint8_t(std::min<int64_t>(std::llabs(sum), 255));
        // Set for "1,1" and for "2", but not for "3" or "1,0".
        if (a * b > 0 || sum % 2 == 0)
            SetBitW(st.header.wrd0, 5);
    } else if (key == u"MATERIAL" || key == u"CATEGORY") {
        st.header.cmpname = value == u"*" ? QString() : value;
    }
}

// ---- the piece ----------------------------------------------------------------------------------------

namespace
{

int32_t FindComponentByName(const ModelRec &model, const QString &name)
{
    const QString key = name.trimmed().toUpper();
    // Components count from 1, which leaves 0 free to mean not found; the cap keeps the search
    // within the array.
    const int32_t n = std::min<int32_t>(model.ncmp, ModelComponentSlots - 1);
    for (int32_t i = 1; i <= n; ++i)
        if (model.cmp[i].name.trimmed().toUpper() == key)
            return i;
    return 0;
}

// at is the last slot filled and moves on with each point. There is no bounds check, so the caller
// must have compared the total with the piece's capacity.
void CopyPoints(DetRec &piece, int32_t &at, const TImportBuffer &b)
{
    for (int32_t i = 1; i <= b.count; ++i)
        piece.p[++at] = (*b.p)[i];
}

} // namespace

void BuildImportedPiece(DetRec &piece, ModelRec &model, TImportState &st, int32_t &result)
{
    const impconvparam &conv = st.conv;
    ClearDet(piece);
    TImportBuffer &c = st.contour;
    if (c.count <= 0) {
        result = 1;
        return;
    }
    // A buffer that overflowed holds no whole line any more.
    if (c.overflow) {
        result = 2;
        return;
    }
    piece.inf = st.header;
    // This runs before the later point limits, so a piece refused with 2 or 3 may already have
    // added its component to the model header.
    if (conv.dxfcomp && !piece.inf.cmpname.isEmpty() && piece.inf.cmpname != u"*") {
        int32_t k = FindComponentByName(model, piece.inf.cmpname);
        if (k == 0 && model.ncmp < MaxModelComponents) {
            k = model.ncmp + 1;
            ClearComplect(model.cmp[k]);
            model.cmp[k].name = piece.inf.cmpname.trimmed();
            model.ncmp = uint16_t(k);
        }
        if (k > 0)
            piece.inf.cmpnum = uint8_t(k);
    }
    pnts &cp = *c.p;
    // Corners are flagged before the filter runs, because it spares section ends and would
    // otherwise thin them away. Flagging point 1 also keeps the start of the contour.
    SetBitW(cp[1].t, ptSectionEnd);
    for (int32_t i = 2; i <= c.count - 1; ++i)
        if (std::fabs(VertexAngle(cp[i - 1], cp[i], cp[i + 1])) < CornerAngle)
            SetBitW(cp[i].t, ptSectionEnd);
    FilterPoints(cp, c.count, conv.convfiltr, false, conv.convdlf, conv.convmpf);

    // A fresh buffer drops the overflow flag too, so inner lines that are switched off cannot
    // refuse the piece. The same holds for the seam below.
    if (!conv.convinr)
        st.inner = TImportBuffer{};
    if (st.inner.overflow) {
        result = 2;
        return;
    }
    FilterPoints(*st.inner.p, st.inner.count, conv.convfiltr, true, conv.convdlf, conv.convipf);
    // Counted after thinning, so a dense piece may still fit; a sum equal to the limit is refused.
    if (c.count + st.inner.count >= MaxDetPointsWithGuides) {
        result = 2;
        return;
    }
    if (!conv.convsew)
        st.seam = TImportBuffer{};
    if (st.seam.overflow) {
        result = 3;
        return;
    }
    FilterPoints(*st.seam.p, st.seam.count, conv.convfiltr, true, conv.convdlf, conv.convspf);
    if (c.count + st.inner.count + st.seam.count >= MaxDetPointsWithGuides) {
        result = 3;
        return;
    }
    // The counts have to match the copy order below: 40 contour, 10 inner and 6 seam points give
    // npoint 40, inrpoint 16 and allpoint 56.
    piece.npoint = uint16_t(c.count);
    piece.inrpoint = uint16_t(st.inner.count + st.seam.count);
    piece.allpoint = uint16_t(piece.npoint + piece.inrpoint);
    int32_t at = 0;
    CopyPoints(piece, at, c);
    CopyPoints(piece, at, st.inner);
    CopyPoints(piece, at, st.seam);
    if (conv.implabels) {
        for (int32_t m = 1; m <= st.nmarks; ++m) {
            const detmark &mk = st.marks[m];
            detpoint p;
            ClearDetPoint(p);
            p.x = mk.x;
            p.y = mk.y;
            // Hundredths of the mark's angle, so 45 becomes 4500, while 400 would be 40000 and is
            // held at 32767.
            p.ax = RoundToField<int16_t>(double(mk.a) * 100.0);
            p.c = RoundToField<int16_t>(mk.px);
            p.ct = RoundToField<uint8_t>(mk.py);
            // The mark count is tested first, so a full table adds no stray point; a mark that
            // finds no room is skipped and the piece is still built.
            if (piece.nmark >= MaxDetMarks || !AppendMarkPoint(piece, p))
                continue;
            ++piece.nmark;
            // Ties the point to its mark by number, relying on AppendMarkPoint having left the new
            // point at allpoint.
            piece.p[piece.allpoint].at = int8_t(piece.nmark);
            piece.mark[piece.nmark] = mk;
        }
    }
    // These steps work on the whole piece, so they follow the last point and mark.
    InitDetStat(piece.inf.stat, 4);
    CloseDetContour(piece);
    NormalizeDetPoints(piece);
    InitSewLine(piece);
    CalcDetBounds(piece);
    result = 0;
}

// The mark angle of an annotation, held to its field.
int32_t ImportMarkAngle(float a)
{
    return RoundToField<int32_t>(a);
}
