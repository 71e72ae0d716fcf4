/*
 * Resets, queries and edits the piece record DetRec. Its point table p is used from slot 1: the
 * contour fills 1..npoint, its last point repeating point 1 when closed, and the inner points
 * follow directly, so a change in the contour's length shifts them too. The field allpoint holds
 * the sum of both counts and has to be brought up to date after every change, because several
 * readers rely on it alone. Contour edits work as open, change, close, which renews the closing
 * copy and the line-end flags. Point numbers (pid) run from 1 to MaxPointPid, with 0 for none.
 */
#include "d_det.h"

#include "d_msg.h"

#include "d_Common.h"
#include "d_detmeas.h"
#include "d_seam.h"

#include <QDebug>

#include <algorithm>
#include <array>
#include <cmath>

namespace
{

// Key and built-in text of the "piece full of points" box.
const QString PointRoomKey = QStringLiteral("cm039");
const QString PointRoomText = QStringLiteral("Too many points in the piece: at most %i are allowed.");

bool TestBitB(uint8_t b, int32_t n)
{
    return (b >> n) & 1u;
}

int32_t PointCount(const DetRec &d)
{
    return d.npoint + d.inrpoint;
}

// To be called after npoint or inrpoint changes: IsAltLinePoint, IsSingleInnerPoint and
// FindPidRunEnd read allpoint and would otherwise stop short or run into stale slots.
void SetAllpoint(DetRec &d)
{
    d.allpoint = static_cast<uint16_t>(PointCount(d));
}

} // namespace

void DefaultDetErrorBox(const QString &prefix, const QString &key, const QString &text, int32_t value)
{
    ShowError(prefix + SubstInt(SysMsg(key, text), value));
}

// Called without a null test, so whoever redirects it must set a real function.
DetErrorHook DetErrorBox = DefaultDetErrorBox;

void PointRoomBox(int32_t limit, const QString &prefix)
{
    DetErrorBox(prefix, PointRoomKey, PointRoomText, limit);
}

// ---- resets -------------------------------------------------------------------------------------------

void ClearDetPoint(detpoint &p)
{
    p = detpoint{};
}

void ClearActivePoint(activepoint &a)
{
    a.init = false;
    a.det = 0;
    a.pnt = 0;
    a.tpnt = 0;
    a.tepnt = 0;
    a.npoint = 0;
    a.sewpoint = 0;
    a.xs = 0;
    a.ys = 0;
    a.x0 = 0;
    a.y0 = 0;
    a.namepntdlg = 0;
    ClearDetPoint(a.p);
}

// Back to defaults, except that newrangle is carried across the reset.
void ClearDetInf(OneDetInf &inf)
{
    const float newrangle = inf.newrangle;
    inf = OneDetInf{};
    inf.newrangle = newrangle;
    inf.ndet = 1;
    inf.rotangle = 180;
    inf.cmpname = QStringLiteral("*");
    inf.clr = 0x1FFFFFFF;
}

// Empties the buffer by its counts: the rows in p and the entries of num and ndim after the first
// keep their old values, so they mean nothing until written again.
void ClearRuleBuf(RuleBuf &b)
{
    b.ncr = 0;
    b.ncrdim = 0;
    b.ndim[0] = 0;
}

// ClearFullRuleBuf without the rule ids.
static void ClearFullRuleBufCounts(FullRuleBuf &b)
{
    ClearRuleBuf(b.pri);
    ClearRuleBuf(b.pro);
    ClearRuleBuf(b.r);
    b.ngrpri.fill(0);
    b.zr = 0;
    b.bsize = 1;
    b.mxsize = 1;
    b.ngr0 = 1;
}

void ClearFullRuleBuf(FullRuleBuf &b)
{
    for (QString &name : b.id0)
        name.clear();
    ClearFullRuleBufCounts(b);
}

// An empty rule still has one row: ndim is 1, and row 0 holds zero values with sizedim set to
// RuleRowSlots.
void ClearRuleRec(RuleRec &rr)
{
    rr.p.fill(ruleint{});
    rr.ndim = 1;
    rr.p[0].sizedim = RuleRowSlots;
    rr.num = 0;
    rr.typ = 0;
    rr.inact = false;
    rr.ngr = 1;
    rr.nsz = 0;
    rr.shortformat = true;
}

// ClearRuleRec sets typ to 0, so the type of each of the three parts (1, 2, 3) has to be set after
// its reset.
void ClearFullRule(fullrule &fr)
{
    ClearRuleRec(fr.pri);
    fr.pri.typ = 1;
    ClearRuleRec(fr.pro);
    fr.pro.typ = 2;
    ClearRuleRec(fr.r);
    fr.r.typ = 3;
    fr.id0.clear();
    fr.detnum = 0;
    fr.surname = 0;
    fr.num = 0;
    fr.ngrpri = 0;
    fr.bsize = 1;
    fr.nsz = 1;
    fr.ngr0 = 1;
    fr.existpref = false;
}

// For the seams, resetting sewtype is enough to blank the slot; their other fields keep old
// values. The contour-part slots are zeroed whole, length byte included.
void ClearDetDescr(DetDescr &d)
{
    d.NCPN = 0;
    d.NSew = 0;
    d.cpnlist.clear();
    for (cpnslot &slot : d.CPN)
        slot.fill(0);
    for (detsew &sew : d.SewL)
        sew.sewtype = 0;
    d.cver = 1;
}

void ClearXValue(xvalue &x)
{
    x = xvalue{};
}

// Both tables are blanked over their full length, whatever the counts said, so no old point shows
// up when a count grows again.
void ClearDetPoints(DetRec &d)
{
    d.npoint = 0;
    d.inrpoint = 0;
    d.sewpoint = 0;
    d.allpoint = 0;
    d.vpoint = 0;
    // Moving a blank point in swaps the id texts instead of copying them: a piece is cleared on every fetch
    // of the open model, and copying 3094 empty ids took most of the clearing.
    for (detpoint &q : d.p)
        q = detpoint{};
    for (detpoint &q : d.w)
        q = detpoint{};
}

void ClearDet(DetRec &d)
{
    ClearDetPoints(d);
    ClearDetFields(d);
}

void ClearDetFields(DetRec &d)
{
    ClearDetFieldsButTables(d);
    d.mark.fill(detmark{});
    for (QString &name : d.r.id0)
        name.clear();
    ClearDetDescr(d.dscr);
}

void ClearDetFieldsButTables(DetRec &d)
{
    d.sectype = false;
    d.model.name.clear();
    d.det = 0;
    d.size = 0;
    d.basesize = 0;
    d.sqre = 0;
    d.sizename.clear();
    d.size1.clear();
    d.size2.clear();
    d.filename.clear();
    d.modname1.clear();
    d.modname2.clear();
    d.modname3.clear();
    d.modname4.clear();
    d.raxx = 0;
    d.rma = 0;
    d.mirrd = false;
    d.useovo = true;
    d.oncorrection = true;
    d.nmark = 0;
    d.nxi = d.nxa = d.nyi = d.nya = 1;
    d.NamePntCount = 0;
    d.rulesinbuf = false;
    d.descrinbuf = false;
    d.markignoreoriline = false;
    d.krvtmodver = 0;
    ClearDetInf(d.inf);
    for (detpoint *p : {&d.olp, &d.olp2, &d.center, &d.tol, &d.tol2, &d.markercenter})
        ClearDetPoint(*p);
    ClearFullRuleBufCounts(d.r);
    d.sewcorrection.clear();
    d.ovocorrection.clear();
    d.ngr0 = 1;
    d.nsizes = 1;
    ClearXValue(d.xv);
}

void ClearDetSection(detsection &s)
{
    s.npoint = 0;
    s.vpoint = 0;
    s.det = 0;
    s.size = 0;
    s.ncontour = 0;
    // With n1 above n2 the range is empty, so a loop from n1 to n2 does nothing.
    s.n1 = 1;
    s.n2 = 0;
    s.p.fill(detpoint{});
    s.mx.tp = 0;
    s.mx.name.clear();
    s.trans.clear();
    s.ra = 0;
    s.rma = 0;
    s.mirrd = false;
    ClearXValue(s.x);
    ClearDetPoint(s.t);
    ClearDetPoint(s.o1);
    ClearDetPoint(s.o2);
    ClearDetInf(s.inf);
    ClearFullRuleBuf(s.r);
}

void InitDetSection(detsection &s)
{
    ClearDetSection(s);
}

void ClearGrainLine(DetRec &d)
{
    ClearDetPoint(d.olp);
    ClearDetPoint(d.olp2);
}

// Makes a rectangle of 2*hw by 2*hh around the origin. With hw 10 and hh 5 the points are (10,-5),
// (10,5), (-10,5), (-10,-5), and CloseDetContour adds (10,-5) again, so npoint ends as 5. Without
// clear, the marks, rules and other fields of the piece stay, but its inner points are dropped.
void MakeRectDet(DetRec &d, bool clear, float hw, float hh)
{
    if (clear)
        ClearDet(d);
    const float corners[4][2] = {{hw, -hh}, {hw, hh}, {-hw, hh}, {-hw, -hh}};
    for (int32_t k = 1; k <= 4; ++k) {
        MakeDetPoint(d.p[k], corners[k - 1][0], corners[k - 1][1]);
        SetBitW(d.p[k].t, ptControl);
        SetBitW(d.p[k].t, ptSectionEnd);
    }
    d.npoint = 4;
    d.inrpoint = 0;
    // The contour is closed before the seam line and the bounds are worked out, so both see the
    // closing point.
    CloseDetContour(d);
    InitSewLine(d);
    CalcDetBounds(d);
}

// ---- point predicates and accessors -------------------------------------------------------------------

bool SamePoint(const detpoint &a, const detpoint &b)
{
    // Position alone decides; flags, numbers and texts may differ.
    return EqualF(a.x, b.x) && EqualF(a.y, b.y);
}

// A contour of one point is compared with itself here, which is why OpenDetContour tests for fewer
// than 2 points first.
bool IsContourClosed(const DetRec &d)
{
    return d.npoint > 0 && SamePoint(d.p[d.npoint], d.p[1]);
}

bool IsMarkPoint(const detpoint &p)
{
    return TestBitW(p.t, ptMark);
}

bool IsCutPoint(const detpoint &p)
{
    return TestBitW(p.t, ptCut);
}

// The flag counts for inner points alone; on a contour point it is ignored.
bool IsAltLinePoint(const DetRec &d, int32_t i)
{
    return i > d.npoint && i <= d.allpoint && TestBitW(d.p[i].t, ptAltLine);
}

bool IsKeyPoint(const detpoint &p)
{
    return TestBitW(p.t, ptControl) || TestBitW(p.t, ptSectionEnd) || TestBitW(p.t, ptNotch);
}

bool IsRuleControlPoint(const detpoint &p)
{
    return TestBitW(p.t, ptControl) && p.r != 0;
}

bool IsInvisiblePoint(const detpoint &p)
{
    return TestBitB(p.clt, ptInvisible);
}

void SetInvisiblePoint(detpoint &p, bool on)
{
    if (on)
        p.clt |= uint8_t(1u << ptInvisible);
    else
        p.clt &= uint8_t(~(1u << ptInvisible));
}

bool IsDashedPoint(const detpoint &p)
{
    return TestBitB(p.clt, ptDashed);
}

bool IsBezierPoint(const detpoint &p)
{
    return TestBitB(p.clt, ptBezier);
}

// The low three bits, 0..7, apart from the flags above them: clt 0x23 gives kind 3 on a point that
// is also invisible (bit 5).
int32_t GetPointLineKind(const detpoint &p)
{
    return p.clt & 7;
}

// An inner point stands alone when it ends a line and the point before it ended one too, so that
// no other point shares its line.
bool IsSingleInnerPoint(const DetRec &d, int32_t i)
{
    if (i <= d.npoint || i > d.allpoint || !TestBitW(d.p[i].t, ptLineEnd))
        return false;
    // The first inner point follows the contour's closing point, which ends a line as well.
    return i == 1 || TestBitW(d.p[i - 1].t, ptLineEnd);
}

// The two at codes are what marks the line as present; ClearGrainLine removes it by blanking both
// points.
bool HasGrainLine(const DetRec &d)
{
    return d.olp.at == atGrainStart && d.olp2.at == atGrainEnd;
}

bool HasCenterPoint(const DetRec &d)
{
    return d.center.at == atCenter;
}

bool IsDetOnFold(const DetRec &d)
{
    return TestBitW(d.inf.wrd0, 6) || TestBitW(d.inf.wrd0, 7);
}

bool IsDetOnDoubleFold(const DetRec &d)
{
    return TestBitW(d.inf.wrd0, 7);
}

// The double fold is tested first because IsDetOnFold is true for it as well. Bit 7 gives 4
// whether or not bit 6 is set, bit 6 alone gives 2, neither gives 1.
int32_t DetFoldFactor(const DetRec &d)
{
    if (IsDetOnDoubleFold(d))
        return 4;
    return IsDetOnFold(d) ? 2 : 1;
}

bool IsRotAngleZero(const DetRec &d)
{
    return ZeroF(d.inf.rotangle);
}

// ---- point construction -------------------------------------------------------------------------------

void MakeDetPoint(detpoint &dest, float x, float y)
{
    dest = detpoint{};
    dest.x = x;
    dest.y = y;
}

void ShiftedPointCopy(const detpoint &p, detpoint &dest, float dx, float dy)
{
    dest = p;
    dest.x += dx;
    dest.y += dy;
}

void SetPointIds(detpoint &p, const QString &text)
{
    p.ids = TrimStr(text).left(4);
}

// A source without a text leaves the label of dest untouched; otherwise ar and rma go along with
// the text.
void CopyPointLabel(detpoint &dest, const detpoint &src)
{
    if (src.ids.isEmpty())
        return;
    dest.ids = src.ids;
    dest.ar = src.ar;
    dest.rma = src.rma;
}

// ---- point-list operations ----------------------------------------------------------------------------

bool CheckPointRoom(const DetRec &d, int32_t extra, int32_t limit)
{
    // A limit above the table would let a caller write past it, so the table bounds every limit.
    if (PointCount(d) + extra <= limit && PointCount(d) + extra <= DetPointSlots)
        return true;
    PointRoomBox(limit);
    return false;
}

bool CheckPointRoomMax(const DetRec &d, int32_t extra)
{
    return CheckPointRoom(d, extra, MaxDetPoints);
}

// Valid positions are 1 to count + 1, the last one appending. A full table is refused, and count
// goes up only on success. pt must not refer to a slot at or after pos, since the shift overwrites
// it before it is copied in.
bool InsertPointAt(pntarray &points, int32_t &count, int32_t pos, const detpoint &pt)
{
    if (count < 0 || count >= DetPointSlots || pos < 1 || pos > count + 1)
        return false;
    // From the end downwards, so that each point moves into a slot already vacated: with count 5
    // and pos 3, 5 goes to 6, 4 to 5, 3 to 4.
    for (int32_t k = count; k >= pos; --k)
        points[k + 1] = std::move(points[k]);
    points[pos] = pt;
    ++count;
    return true;
}

// Refuses without a box when the piece is full, unlike CheckPointRoomMax. A position just after
// the contour makes an inner point: with npoint 5, pos 6 raises inrpoint, while InsertContourPoint
// at 6 raises npoint.
bool InsertDetPoint(DetRec &d, int32_t pos, const detpoint &pt)
{
    if (PointCount(d) >= MaxDetPoints)
        return false;
    int32_t count = PointCount(d);
    detpoint copy = pt;
    // A number already held by a point of the piece is dropped from the copy, so inserting a
    // duplicate of a point does not repeat its number.
    if (copy.pid > 0 && FindPointByPid(d.p, count, copy.pid) > 0)
        copy.pid = 0;
    if (!InsertPointAt(d.p, count, pos, copy))
        return false;
    if (pos > d.npoint)
        ++d.inrpoint;
    else
        ++d.npoint;
    SetAllpoint(d);
    return true;
}

// Bounded by the table size instead of MaxDetPoints, and the point keeps its number as given. The
// closing copy is not renewed, so after a change at point 1 the caller has to see to the closing.
bool InsertContourPoint(DetRec &d, int32_t pos, const detpoint &pt)
{
    int32_t count = PointCount(d);
    if (pos > d.npoint + 1 || !InsertPointAt(d.p, count, pos, pt))
        return false;
    ++d.npoint;
    SetAllpoint(d);
    return true;
}

// count is passed by value: the caller lowers its own counter. The slot at count is left behind as
// a leftover.
void RemovePointAt(pntarray &points, int32_t count, int32_t pos)
{
    if (pos < 1 || count > DetPointSlots)
        return;
    for (int32_t k = pos + 1; k <= count; ++k)
        points[k - 1] = std::move(points[k]);
}

// The bare removal of a contour point: the inner points move down by one, but no line-end flag is
// handed on and the contour is not closed again. DeleteDetPoint does both.
void RemoveDetPointAt(DetRec &d, int32_t i)
{
    if (i < 1 || i > d.npoint)
        return;
    RemovePointAt(d.p, PointCount(d), i);
    --d.npoint;
    SetAllpoint(d);
}

void DeleteDetPoint(DetRec &d, int32_t i)
{
    if (i < 1 || i > PointCount(d))
        return;
    const bool contour = i <= d.npoint;
    if (contour) {
        // A closed triangle counts 4 points, so with fewer than 5 nothing is deleted. From a
        // closed contour of 5, opening leaves 4, the deletion 3, and closing makes it 4 again.
        if (d.npoint < 5)
            return;
        // The closing copy stands for point 1. This has to be settled before opening, after which
        // the old index would point at the first inner point.
        if (i == d.npoint && IsContourClosed(d))
            i = 1;
        OpenDetContour(d);
    }
    SetAllpoint(d);
    // If the point ended a line, the point before it takes over the flags; otherwise the line
    // would run on into the next one.
    const uint16_t ends = d.p[i].t & ((1u << ptLineEnd) | (1u << ptClosedLine));
    if (ends != 0 && i > 1)
        d.p[i - 1].t |= ends;
    RemovePointAt(d.p, d.allpoint, i);
    if (contour)
        --d.npoint;
    else
        --d.inrpoint;
    SetAllpoint(d);
    CloseDetContour(d);
}

// Drops the last contour point without checking that it repeats point 1, so on an open contour a
// real corner is lost.
void OpenDetContourCopy(DetRec &d)
{
    SetAllpoint(d);
    RemoveDetPointAt(d, d.npoint);
}

bool OpenDetContour(DetRec &d)
{
    if (d.npoint < 2 || !IsContourClosed(d))
        return false;
    SetAllpoint(d);
    RemoveDetPointAt(d, d.npoint);
    return true;
}

// The last contour point is overwritten with a full copy of point 1, number and flags included, so
// the slot must already be meant for the closing point. The line-end flag is then set on it and on
// the last point of the piece.
void SetClosingPoint(DetRec &d)
{
    if (d.npoint < 1 || PointCount(d) > DetPointSlots)
        return;
    d.p[d.npoint] = d.p[1];
    SetAllpoint(d);
    SetBitW(d.p[d.npoint].t, ptLineEnd);
    SetBitW(d.p[d.allpoint].t, ptLineEnd);
}

// True only when a point was added; false covers both a contour already closed, whose closing copy
// is renewed, and one that cannot be closed. With npoint 4 and 2 inner points, the copy goes into
// slot 5, the inner points move to 6 and 7, and allpoint becomes 7.
bool CloseDetContour(DetRec &d)
{
    SetAllpoint(d);
    if (d.npoint < 2)
        return false;
    if (SamePoint(d.p[d.npoint], d.p[1])) {
        SetClosingPoint(d);
        return false;
    }
    int32_t count = d.allpoint;
    const detpoint first = d.p[1];
    if (!InsertPointAt(d.p, count, d.npoint + 1, first))
        return false;
    ++d.npoint;
    SetClosingPoint(d);
    return true;
}

// All the points or none: room for the whole span is checked before the first is written.
bool AppendInnerPoints(DetRec &d, std::span<const detpoint> pts)
{
    const int32_t count = static_cast<int32_t>(pts.size());
    if (!CheckPointRoomMax(d, count))
        return false;
    int32_t k = PointCount(d);
    for (const detpoint &pt : pts)
        d.p[++k] = pt;
    d.inrpoint += count;
    SetAllpoint(d);
    return true;
}

// Goes by allpoint instead of the two counts, so allpoint must be current. The last point accepted
// lands in slot MaxDetPointsWithGuides; beyond that it refuses without a box.
bool AppendMarkPoint(DetRec &d, const detpoint &pt)
{
    if (d.allpoint > MaxDetPointsWithGuides - 1)
        return false;
    const int32_t k = d.allpoint + 1;
    d.p[k] = pt;
    SetBitW(d.p[k].t, ptMark);
    SetBitW(d.p[k].t, ptSectionEnd);
    ++d.inrpoint;
    ++d.allpoint;
    return true;
}

// Contour points stay in place and lose just their notch flag, as the outline needs them. Inner
// ones are first marked atDeleted and then dropped together by CompactInnerPoints.
void RemoveAuxPoints(DetRec &d)
{
    for (int32_t k = 1; k <= d.npoint; ++k)
        if (TestBitW(d.p[k].t, ptAux))
            ClearBitW(d.p[k].t, ptNotch);
    for (int32_t k = d.npoint + 1; k <= PointCount(d); ++k)
        if (TestBitW(d.p[k].t, ptAux))
            d.p[k].at = atDeleted;
    CompactInnerPoints(d);
}

// Closes the gaps in one pass, keeping the order: with npoint 5 and inner points 6, 7, 8 of which
// 7 is deleted, 8 moves to 7 and inrpoint becomes 2.
void CompactInnerPoints(DetRec &d)
{
    const int32_t count = PointCount(d);
    int32_t kept = d.npoint;
    for (int32_t k = d.npoint + 1; k <= count; ++k) {
        if (d.p[k].at == atDeleted)
            continue;
        ++kept;
        if (kept != k)
            d.p[kept] = std::move(d.p[k]);
    }
    d.inrpoint = static_cast<uint16_t>(kept - d.npoint);
    SetAllpoint(d);
}

// ---- point numbers ------------------------------------------------------------------------------------

namespace
{

// Grain-line sources and inscription anchors hold no point number.
bool HoldsNoPid(const detpoint &p)
{
    return p.at == atGrainSource || p.at == atInscription;
}

// Flags of the numbers in use, [0..4096]; entry 0 stands for "none".
std::vector<bool> UsedPids(const pntarray &points, int32_t count)
{
    // PidValue turns numbers out of range into 0, which keeps the index within the table.
    std::vector<bool> used(MaxPointPid + 1, false);
    for (int32_t k = 1; k <= count; ++k)
        used[PidValue(points[k].pid)] = true;
    return used;
}

// The lowest gap is filled first: with 1, 2 and 4 in use the answer is 3. When all numbers are
// taken it is 0.
int32_t LeastFreePid(const std::vector<bool> &used)
{
    for (int32_t n = 1; n <= MaxPointPid; ++n)
        if (!used[n])
            return n;
    return 0;
}

} // namespace

// Out-of-range numbers count as none: -5 and 5000 give 0, 4096 stays.
int32_t PidValue(int32_t n)
{
    return (n < 0 || n > MaxPointPid) ? 0 : n;
}

void RemoveDuplicatePids(pntarray &points, int32_t count)
{
    // In one pass: a point loses a number that a point before it keeps (a pair of loops cost a piece of 300
    // points 45,000 comparisons, on every new number). The last point keeps its number as it stands.
    count = std::min(count, DetPointSlots);
    std::array<bool, MaxPointPid + 1> kept{};
    for (int32_t i = 1; i <= count; ++i) {
        detpoint &p = points[i];
        // The first holder wins: 3, 7, 3 becomes 3, 7, 0. The closing copy of point 1 loses its
        // number here as well, until SetClosingPoint copies point 1 again.
        if (p.pid > 0 && p.pid <= MaxPointPid && kept[size_t(p.pid)]) {
            p.pid = 0;
            continue;
        }
        // These points do not reserve their number, so a later point may keep the same one.
        if (i == count || HoldsNoPid(p))
            continue;
        p.pid = static_cast<int16_t>(PidValue(p.pid));
        if (p.pid != 0)
            kept[size_t(p.pid)] = true;
    }
}

// The number is not reserved: store it in a point before asking again, or the same one comes back.
// Repeated numbers elsewhere in the table are cleared on the way.
int32_t NewPid(pntarray &points, int32_t count)
{
    RemoveDuplicatePids(points, count);
    return LeastFreePid(UsedPids(points, count));
}

// A valid number is kept. The result is 0 when no number is free; i is not checked against count.
int32_t EnsurePointPid(pntarray &points, int32_t count, int32_t i)
{
    if (PidValue(points[i].pid) > 0)
        return points[i].pid;
    points[i].pid = static_cast<int16_t>(NewPid(points, count));
    return points[i].pid;
}

void NumberControlPoints(pntarray &points, int32_t count)
{
    RemoveDuplicatePids(points, count);
    std::vector<bool> used = UsedPids(points, count);
    for (int32_t k = 1; k <= count; ++k) {
        detpoint &p = points[k];
        if (!TestBitW(p.t, ptControl) || HoldsNoPid(p) || PidValue(p.pid) > 0)
            continue;
        const int32_t n = LeastFreePid(used);
        if (n == 0)
            return;
        p.pid = static_cast<int16_t>(n);
        // Marked at once, so the table built before the loop stays right without a rescan for
        // every point.
        used[n] = true;
    }
}

int32_t FindPointByPid(const pntarray &points, int32_t count, int32_t n)
{
    // Unnumbered points hold 0, so looking for 0 would match them; it is answered with "not found"
    // instead.
    if (n <= 0)
        return 0;
    for (int32_t k = 1; k <= count; ++k)
        if (points[k].pid == n)
            return k;
    return 0;
}

// The index of the last of the neighbouring points that share number n, starting from the lowest
// index holding it; 0 when no point does. Inner points are followed up to allpoint without
// wrapping round.
int32_t FindPidRunEnd(const DetRec &d, int32_t n)
{
    const int32_t first = FindPointByPid(d.p, d.allpoint, n);
    if (first == 0)
        return 0;
    int32_t last = first;
    if (first <= d.npoint) {
        // Around the closed contour; the closing copy repeats point 1 and is not a point of its own.
        for (;;) {
            const int32_t next = WrapIndexClosed(last + 1, d.npoint);
            // Coming back to the first point ends the walk when the whole contour carries the same
            // number.
            if (next == first || d.p[next].pid != n)
                break;
            last = next;
        }
    } else {
        while (last < d.allpoint && d.p[last + 1].pid == n)
            ++last;
    }
    return last;
}

int32_t FindSamePoint(const pntarray &points, int32_t count, const detpoint &pt)
{
    for (int32_t k = 1; k <= count; ++k)
        if (SamePoint(points[k], pt))
            return k;
    return 0;
}

// ---- point texts and angles ---------------------------------------------------------------------------

QString PointCodeText(const DetRec &d, int32_t i)
{
    if (i < 1 || i > DetPointSlots)
        return QString();
    const detpoint &p = d.p[i];
    QString letters;
    auto add = [&letters](bool on, char letter) {
        if (on)
            letters += QLatin1Char(letter);
    };
    add(TestBitW(p.t, ptControl), 'c');
    add(TestBitW(p.t, ptNotch), 'n');
    add(TestBitW(p.t, ptAltLine), 'a');
    add(p.npid != 0, '^');
    add(TestBitW(p.t, ptSectionEnd), 's');
    add(TestBitW(p.t, ptCut), 'k');
    add(IsInvisiblePoint(p), 'o');
    add(TestBitW(p.t, ptOnContour), 'x');
    add(TestBitW(p.t, ptAux), 'z');
    add(TestBitW(p.t, ptSplitLine), '|');
    add(TestBitW(p.t, ptLineEnd), '>');
    // The star marks an inner point and the letters are padded to four places but not cut: point 7
    // of a piece with npoint 5, being a control point and a section end, gives "7*cs  ".
    return QString::number(i) + (i > d.npoint ? QLatin1Char('*') : QLatin1Char(' ')) +
           letters.leftJustified(4, QLatin1Char(' '));
}

// The rule number followed by its flags: rule 12 with the mirror and Y flags gives "12sy".
QString PointRuleText(const detpoint &p)
{
    QString text = QString::number(p.r);
    if (TestBitW(p.t, ptRuleMirror))
        text += QLatin1Char('s');
    if (TestBitW(p.t, ptRuleX))
        text += QLatin1Char('x');
    if (TestBitW(p.t, ptRuleY))
        text += QLatin1Char('y');
    return text;
}

float VertexAngle(const detpoint &p1, const detpoint &c, const detpoint &p2)
{
    return AngleAtPoint(p1.x, p1.y, c.x, c.y, p2.x, p2.y);
}

float DirectionAngle(const detpoint &p, const detpoint &q)
{
    // The result lies between -pi and pi: p (0,1) and q (0,0) give pi/2. Coinciding points give 0.
    return std::atan2(p.y - q.y, p.x - q.x);
}
