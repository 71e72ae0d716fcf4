/*
 * Works on one piece at a time: it finds marks by their anchor points, derives the grain line and
 * centre mark, and turns notches, point marks and those lines into short polylines. Inner points
 * follow the contour points, and their field at holds either a mark number or a special code, so
 * one search, FindSpecialPoint, serves both. The grain line lives in d.olp and d.olp2; it comes
 * from a source point, from alignment to two points, or from a chord of the seam line, with
 * SetGrainLine fixing ends, angle and length. The Build routines clear their specline first and
 * then append segments.
 */
#include "d_detmarks.h"

#include "d_Common.h"
#include "d_detchord.h"
#include "d_detmeas.h"
#include "d_dettrans.h"
#include "d_rules.h"
#include "d_seam.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace
{

constexpr double PiDetmarks = std::numbers::pi;

// Angles kept in points: 0.01 degree to radians.
double PointAngle(const detpoint &p)
{
    // For example ax = 9000 is 90 degrees, which gives pi / 2.
    return double(p.ax) * 0.01 * PiDetmarks / 180.0;
}

// Mark k of the piece when it is in use.
const detmark *MarkOf(const DetRec &d, int32_t k)
{
    // Marks count from 1, and the stored count is capped at the number of slots so that a larger
    // nmark cannot index past the array.
    if (k < 1 || k > std::min<int32_t>(d.nmark, DetMarkSlots))
        return nullptr;
    return &d.mark[k];
}

bool IsMarkPointOfType(const DetRec &d, int32_t i, uint8_t type)
{
    // The index is checked before the point is read, so callers may pass 0 from a failed search.
    if (i < 1 || i > LastDetPoint(d) || !IsMarkPoint(d.p[i]) || d.p[i].at < 1)
        return false;
    const detmark *m = MarkOf(d, d.p[i].at);
    return m != nullptr && m->tp == type;
}

// The anchor of mark k: the first inner point with ptMark and at = k.
int32_t MarkAnchor(const DetRec &d, int32_t k)
{
    int32_t i = 0;
    FindSpecialPoint(d, k, i);
    return i;
}

detpoint PointAt(float x, float y)
{
    detpoint p;
    MakeDetPoint(p, x, y);
    return p;
}

} // namespace

// ---- polylines and text sizes -------------------------------------------------------------------------

void ClearSpecLine(specline &s)
{
    // The end points of earlier segments stay in f and e; with n = 0 they no longer count.
    s.n = 0;
    s.t.fill(slPlain);
}

bool AddSpecSegment(specline &s, float fx, float fy, float ex, float ey, uint8_t kind)
{
    // The arrays have one slot more than SpecLineSegments because slot 0 is unused: n = 19 still
    // takes segment 20, n = 20 is refused.
    if (s.n < 0 || s.n >= SpecLineSegments)
        return false;
    ++s.n;
    s.f[s.n] = PointAt(fx, fy);
    s.e[s.n] = PointAt(ex, ey);
    s.t[s.n] = kind;
    return true;
}

bool AddSpecSegmentTo(specline &s, float ex, float ey)
{
    // Needs a segment to continue from, so an empty polyline is refused. The new segment is of the
    // plain kind, whatever the kind of the one before.
    if (s.n < 1 || s.n > SpecLineSegments)
        return false;
    return AddSpecSegment(s, s.e[s.n].x, s.e[s.n].y, ex, ey);
}

void InitTextSize(textsize &ts, float width, float height, float gap)
{
    ts.x = width;
    ts.y = height;
    ts.a = gap;
}

// ---- finding marks and anchors ------------------------------------------------------------------------

bool FindSpecialPoint(const DetRec &d, int32_t code, int32_t &i)
{
    // Contour points are skipped and the lowest matching index wins. On failure i becomes 0, which
    // several callers test instead of the result.
    for (int32_t k = d.npoint + 1; k <= LastDetPoint(d); ++k)
        if (IsMarkPoint(d.p[k]) && d.p[k].at == code) {
            i = k;
            return true;
        }
    i = 0;
    return false;
}

bool FindInscriptionAnchor(const DetRec &d, int32_t &i)
{
    return FindSpecialPoint(d, atInscription, i);
}

bool FindCenterMarkPoint(const DetRec &d, int32_t &i)
{
    return FindSpecialPoint(d, atCenterMark, i);
}

bool IsTextMarkPoint(const DetRec &d, int32_t i)
{
    return IsMarkPointOfType(d, i, 1);
}

bool IsType4MarkPoint(const DetRec &d, int32_t i)
{
    return IsMarkPointOfType(d, i, 4);
}

bool IsLabelMark(const detmark &m)
{
    return m.tp == 1 && (m.ftx == 1 || m.ftx == 2);
}

// With mark 1 unanchored and mark 2 anchored the result is k = 2; with neither anchored, first
// makes it k = 1 and i = 0. Without a matching mark k is 0.
bool FindLabelMark(const DetRec &d, bool onlyLabel, int32_t &k, int32_t &i)
{
    int32_t first = 0;
    i = 0;
    for (int32_t m = 1; m <= std::min<int32_t>(d.nmark, DetMarkSlots); ++m) {
        const detmark &mark = d.mark[m];
        if (mark.tp != 1 || (onlyLabel && !IsLabelMark(mark)))
            continue;
        if (first == 0)
            first = m;
        if (const int32_t anchor = MarkAnchor(d, m); anchor > 0) {
            k = m;
            i = anchor;
            return true;
        }
    }
    k = first;
    return first > 0;
}

// Stricter than FindLabelMark: a label without an anchor gives false here, though k then still
// names that mark.
bool FindLabelMarkPoint(const DetRec &d, int32_t &k, int32_t &i)
{
    return FindLabelMark(d, true, k, i) && i > 0;
}

// The first mark of type 5 decides. If it has no anchor the result is false with k set, and later
// marks are not tried.
bool FindType5Mark(const DetRec &d, int32_t &k, int32_t &i)
{
    k = 0;
    i = 0;
    for (int32_t m = 1; m <= std::min<int32_t>(d.nmark, DetMarkSlots); ++m)
        if (d.mark[m].tp == 5) {
            k = m;
            i = MarkAnchor(d, m);
            return i > 0;
        }
    return false;
}

// Searches from the end, so of several points linked to n the last one wins. 0 stands for no link
// and is never searched for.
int32_t FindLinkedInnerPoint(const DetRec &d, int32_t n)
{
    if (n == 0)
        return 0;
    for (int32_t k = LastDetPoint(d); k > d.npoint; --k)
        if (d.p[k].npid == n && d.p[k].at == atLinkedPoint)
            return k;
    return 0;
}

// The result is true for a name that is still free, not for a hit. The loop runs on k itself, so
// on a hit k already holds the number.
bool FindMarkByNames(const detmarks &marks, int32_t count, const QString &name, const QString &xvn,
                     int32_t &k)
{
    for (k = 1; k <= std::min(count, DetMarkSlots); ++k)
        if (marks[k].name == name && marks[k].xvn == xvn)
            return false;
    k = 0;
    return true;
}

// p.at must still be a number in source; it is rewritten to one in marks, so a second call for the
// same point would look up the wrong mark. Values outside the slots are left as they are. If
// source mark 3 matches mark 1 by name and xvn, p.at becomes 1 and nothing is appended.
void MergeMark(detmarks &marks, int32_t &count, const detmarks &source, detpoint &p)
{
    if (p.at < 1 || p.at > DetMarkSlots)
        return;
    const detmark &m = source[p.at];
    int32_t k = 0;
    if (!FindMarkByNames(marks, count, m.name, m.xvn, k)) {
        p.at = int8_t(k);
        return;
    }
    if (count >= DetMarkSlots) {
        p.at = 0;
        return;
    }
    ++count;
    marks[count] = m;
    p.at = int8_t(count);
}

bool IsMarkSection(const detsection &s)
{
    return s.npoint == 1 && s.p[1].at > 0;
}

QString GetSectionMarkName(const detsection &s)
{
    return TrimStr(s.mx.name);
}

void DetToVarValue(const DetRec &d, VarValue &v)
{
    // Goes first, so that fields not set below keep their initial values.
    InitVarValue(v);
    v.tpe = 3;
    v.model = TrimStr(d.model.name);
    v.mn = 0;
    v.sizestr = TrimStr(d.sizename);
    v.basesize = d.basesize;
    v.size1 = TrimStr(d.size1);
    v.size2 = TrimStr(d.size2);
    v.sizen = d.size;
    v.detstr = TrimStr(d.inf.detname);
    v.artname = TrimStr(d.inf.artname);
    v.deti = d.det;
    v.detn = d.det;
    v.dlt = false;
    v.drt = TestBitW(d.inf.wrd0, 5);
    v.mir = d.mirrd;
    v.nofdet = d.inf.ndet;
    v.compn = d.inf.cmpnum;
    v.comp = TrimStr(d.inf.cmpname);
    v.unitn = d.inf.unitnum;
    v.unitname = TrimStr(d.inf.unitname);
    v.pack.clear();
    v.packn = 0;
    v.name1 = d.modname1;
    v.name2 = d.modname2;
    v.name3 = d.modname3;
    v.name4 = d.modname4;
    v.square = d.sqre;
}

// ---- grain line and centre ----------------------------------------------------------------------------

void MakeGrainLineEnd(const detpoint &p, float len, detpoint &q)
{
    const double a = PointAngle(p);
    // A length of at least 1 keeps the two ends apart when the stored length is 0. From (100, 100)
    // with ax = 9000 and length 50 the end is (100, 150) with ax = -9000.
    const double l = std::max(len, 1.0f);
    q = p;
    q.x = float(p.x + l * std::cos(a));
    q.y = float(p.y + l * std::sin(a));
    q.ax = int16_t(-p.ax);
    q.at = atGrainEnd;
}

// The source point supplies position and direction, and its npid is the line length, the same use
// SetGrainLine makes of that field. Overwrites both stored ends. When the piece ignores its grain
// line, i is not touched.
bool GrainLineFromInnerPoint(DetRec &d, int32_t &i)
{
    if (d.markignoreoriline || !FindSpecialPoint(d, atGrainSource, i))
        return false;
    d.olp = d.p[i];
    d.olp.at = atGrainStart;
    MakeGrainLineEnd(d.olp, d.olp.npid, d.olp2);
    return true;
}

// Both fractions are measured from the old q towards the old p, which is why px and py are saved
// first. With p at 0, q at 100 and fractions 0.8 and 0.2, p moves to 20 and q to 80, the middle 60
// percent; 1 and 0 keep the full line. The angle is stored as passed, not measured, so it must
// match the direction from p to q.
void SetGrainLine(detpoint &p, detpoint &q, float fp, float fq, float a)
{
    const float px = p.x, py = p.y;
    p.x = q.x + fp * (px - q.x);
    p.y = q.y + fp * (py - q.y);
    q.x = q.x + fq * (px - q.x);
    q.y = q.y + fq * (py - q.y);
    const int32_t ax = int32_t(RoundHalfEven(double(NormalizeAngle(a)) * 180.0 / PiDetmarks * 100.0));
    p.ax = int16_t(ax);
    q.ax = int16_t(-ax);
    // The length is capped at what npid can hold.
    p.npid = int16_t(std::min<int64_t>(RoundHalfEven(PointDistance(p, q)), 32767));
    p.at = atGrainStart;
    q.at = atGrainEnd;
}

// A tenth of the height, held between 20 and 250: height 150 gives 20, 600 gives 60, and from 2500
// on it stays at 250.
float DefaultGrainChordStep(float height)
{
    float step = height / 250 >= 10 ? 250 : height / 10;
    return std::max(step, 20.0f);
}

namespace
{

// A piece of this thread's own that takes the points of another (all else stays default): the grain line is
// sought on a piece's seam line, and a whole copy of a piece costs more than the search on opening a model.
class TPointsCopy
{
public:
    // The piece is allocated once and reused, so the returned reference holds the points of d only
    // until the next call.
    DetRec &Of(const DetRec &d)
    {
        if (!d_)
            d_ = std::make_unique<DetRec>();
        const int32_t seam = d.sewpoint + d.inrpoint + 2;
        // Copy sets usedP_ to the number of slots just copied, so the raise below has to come
        // after it; it makes the next use clear the extra point as well.
        Copy(d.p, d_->p, std::max<int32_t>(d.allpoint, d.npoint + d.inrpoint) + 2, usedP_);
        Copy(d.w, d_->w, seam, usedW_);
        // The seam line taken as the contour and closed writes at most one point beyond it.
        usedP_ = std::max(usedP_, std::min<int32_t>(seam + 1, int32_t(d_->p.size())));
        d_->npoint = d.npoint;
        d_->inrpoint = d.inrpoint;
        d_->sewpoint = d.sewpoint;
        d_->allpoint = d.allpoint;
        d_->vpoint = 0;
        return *d_;
    }

private:
    // Slots 0..n-1 copied and those the last use wrote beyond them back to default, so that the copy's points
    // are the other's wherever they may be read.
    static void Copy(const pntarray &from, pntarray &to, int32_t n, int32_t &used)
    {
        // After a use of 120 slots, a copy of 80 resets slots 80 to 119 to default.
        n = std::clamp<int32_t>(n, 0, int32_t(from.size()));
        std::copy(from.begin(), from.begin() + n, to.begin());
        for (int32_t k = n; k < used; ++k)
            to[size_t(k)] = detpoint();
        used = n;
    }
    std::unique_ptr<DetRec> d_;
    int32_t usedP_ = 0;
    int32_t usedW_ = 0;
};

} // namespace

void MakeDefaultGrainLine(const DetRec &d, detpoint &p, detpoint &q, float fp, float fq, float a)
{
    // One copy per thread needs no lock, and turning the seam line into the contour changes the
    // copy, not d.
    thread_local TPointsCopy points;
    DetRec *const seam = &points.Of(d);
    SewLineToContour(*seam);
    float xmin, xmax, ymin, ymax;
    DetExtent(*seam, xmin, xmax, ymin, ymax);
    float t1 = 0, t2 = 0;
    if (BestChord(*seam, t1, t2, 1.1f, DefaultGrainChordStep(ymax - ymin), a, 0)) {
        p = PointAt(DetXAtPos(*seam, t1), DetYAtPos(*seam, t1));
        q = PointAt(DetXAtPos(*seam, t2), DetYAtPos(*seam, t2));
    } else {
        // Without a chord the line is centred on the extent and as long as its smaller side: a 400
        // by 600 piece gets 200 to each side of the middle, along a.
        const double half = std::min(xmax - xmin, ymax - ymin) / 2.0;
        const double mx = (xmin + xmax) / 2.0, my = (ymin + ymax) / 2.0;
        q = PointAt(float(mx + half * std::cos(a)), float(my + half * std::sin(a)));
        p = PointAt(float(mx - half * std::cos(a)), float(my - half * std::sin(a)));
    }
    SetGrainLine(p, q, fp, fq, a);
}

// The ends are written into d itself while d is the input; this works because the geometry is read
// from the copy of the points.
void ResetGrainLine(DetRec &d, float a)
{
    MakeDefaultGrainLine(d, d.olp, d.olp2, 0.8f, 0.2f, a);
    d.raxx = 0;
    d.rma = 0;
    d.mirrd = false;
}

void ResetDetOriLine(DetRec &d, float a)
{
    int32_t i = 0;
    const bool hadSource = FindSpecialPoint(d, atGrainSource, i);
    ResetGrainLine(d, a);
    if (!hadSource)
        return;
    // The source point stays an inner point of its own line: it keeps its kind bits and its number.
    const uint16_t t = d.p[i].t;
    const int16_t pid = d.p[i].pid;
    // The assignment overwrites the whole point, and olp carries atGrainStart; without putting
    // atGrainSource back the next search would not find the source.
    d.p[i] = d.olp;
    d.p[i].t = t;
    d.p[i].pid = pid;
    d.p[i].at = atGrainSource;
}

// A source point alone is enough to leave the piece as it is; its line is not worked out here.
void EnsureDetOriLine(DetRec &d)
{
    int32_t i = 0;
    if (!FindSpecialPoint(d, atGrainSource, i) && !HasGrainLine(d))
        ResetGrainLine(d, 0);
}

// The old line is cleared first, so if no chord through A is found the piece is left without a
// grain line.
void AlignGrainLineToPoints(DetRec &d, const detpoint &A, const detpoint &B)
{
    ClearGrainLine(d);
    const float a = DirectionAngle(B, A);
    detpoint P, Q;
    if (!ChordEndpoints(d, P, Q, a, A.y, A.x))
        return;
    SetGrainLine(P, Q, 0.8f, 0.2f, a);
    d.olp = P;
    d.olp2 = Q;
}

bool AlignDetOriLine(DetRec &d, bool withRules)
{
    // Has to be read before unfolding, which changes the piece.
    const bool onFold = IsDetOnFold(d);
    if (!UnfoldDet(d, withRules))
        return false;
    InitSewLine(d);
    int32_t source = 0;
    if (!onFold || FindSpecialPoint(d, atGrainSource, source) || d.npoint < 3)
        return true;
    // Point 1 and the one half way round the contour, for example point 6 of 10, give the
    // reference direction.
    const detpoint A = d.p[d.npoint / 2 + 1];
    const detpoint B = d.p[1];
    if (!HasGrainLine(d)) {
        AlignGrainLineToPoints(d, A, B);
        return true;
    }
    // Only a line parallel to A and B within 0.001 radian, about 0.06 degree, is laid anew. If it
    // runs the opposite way the points are swapped so that it keeps its sense; at other angles it
    // stays as it was.
    const float turn = std::fabs(NormalizeAngle(DirectionAngle(d.olp2, d.olp) - DirectionAngle(B, A)));
    if (turn < 0.001f)
        AlignGrainLineToPoints(d, A, B);
    else if (std::fabs(turn - float(PiDetmarks)) < 0.001f)
        AlignGrainLineToPoints(d, B, A);
    return true;
}

// The middle of the bounding extent, which need not lie inside the contour.
void SetDetCenter(DetRec &d)
{
    float xmin, xmax, ymin, ymax;
    DetExtent(d, xmin, xmax, ymin, ymax);
    d.center = PointAt((xmin + xmax) / 2, (ymin + ymax) / 2);
    d.center.at = atCenter;
}

// Equal width and height give 0.
float DetMainAxisAngle(const DetRec &d)
{
    float xmin, xmax, ymin, ymax;
    DetExtent(d, xmin, xmax, ymin, ymax);
    return ymax - ymin > xmax - xmin ? float(PiDetmarks / 2) : 0.0f;
}

// Fractions 1 and 0 keep the whole chord, and the mark sits 4 * size from its start: size 10 on a
// chord of 400 gives k = 0.1, or 40 along it. A chord of length 0 leaves it on the start.
void MakeCenterMarkPoint(const DetRec &d, detpoint &p, float size)
{
    detpoint S, E;
    MakeDefaultGrainLine(d, S, E, 1, 0, DetMainAxisAngle(d));
    const double dx = double(E.x) - S.x, dy = double(E.y) - S.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    const double k = len > 0 ? 4.0 * size / len : 0.0;
    p = PointAt(float(S.x + k * dx), float(S.y + k * dy));
    SetBitW(p.t, ptSectionEnd);
    SetBitW(p.t, ptControl);
    SetBitW(p.t, ptMark);
    p.at = atCenterMark;
    const int32_t rounded = int32_t(RoundHalfEven(size));
    // The size is kept twice, since ct ends at 255 while c reaches 32767: size 300 is stored as
    // 255 and 300.
    p.ct = uint8_t(std::clamp(rounded, 0, 255));
    p.c = int16_t(std::clamp(rounded, -32768, 32767));
}

// ---- polylines for drawing ----------------------------------------------------------------------------

void BuildNotchLine(const DetRec &d, int32_t i, int32_t slitMode, specline &s, int32_t shapeMode,
                    float opening, float tip, float depth)
{
    ClearSpecLine(s);
    detpoint X;
    if (!CalcNotchEnd(d, i, X, false, depth))
        return;
    const detpoint &P = d.p[i];
    if (ZeroF(opening) && ZeroF(tip)) {
        if (slitMode != 0) {
            AddSpecSegment(s, P.x, P.y, X.x, X.y);
            // The cross bar: 0.8 of the slit long, centred on its end.
            const float bx = 0.4f * (P.y - X.y), by = -0.4f * (P.x - X.x);
            AddSpecSegment(s, X.x - bx, X.y - by, X.x + bx, X.y + by);
        }
        AddSpecSegment(s, X.x, X.y, P.x, P.y);
        return;
    }
    // Modes 0 and 2 use one shoulder, Pb or Nb, and ask for twice the opening; mode 1 uses both.
    detpoint Xb, Pb, Nb, T;
    if (!NotchShapeAtPoint(d, i, shapeMode == 1 ? opening : 2 * opening, tip, depth, Xb, Pb, Nb, T))
        return;
    const float len = PointDistance(P, X);
    // Scales the perpendicular of P to X down to half the tip width: length 10 and tip 4 give h =
    // 0.2 and an offset of 2 to each side. A notch of 0.1 or less gets a pointed tip, which also
    // avoids dividing by zero.
    const float h = len <= 0.1f ? 0.0f : tip / 2 / len;
    const float wx = h * (P.y - X.y), wy = -h * (P.x - X.x);
    const detpoint &start = shapeMode == 2 ? P : Pb;
    AddSpecSegment(s, start.x, start.y, X.x + wx, X.y + wy);
    if (h > 0)
        AddSpecSegmentTo(s, X.x - wx, X.y - wy);
    const detpoint &end = shapeMode != 0 ? Nb : P;
    AddSpecSegmentTo(s, end.x, end.y);
}

void BuildPointMarkLine(const DetRec &d, int32_t i, float size, specline &s)
{
    ClearSpecLine(s);
    int32_t prev = 0, next = 0;
    if (!NeighbourIndices(d, i, prev, next))
        return;
    const detpoint &P = d.p[i];
    float x = P.x, y = P.y;
    // With the next point first the bisector points into a counter-clockwise contour.
    ShiftOnBisector(x, y, d.p[next].x, d.p[next].y, P.x, P.y, d.p[prev].x, d.p[prev].y, 1.2f * size);
    AddSpecSegment(s, x, y, P.x, P.y);
}

void BuildDetOriLineMark(DetRec &d, specline &s, int32_t arrows, bool asStored, bool withDeviation)
{
    ClearSpecLine(s);
    if (arrows == 0)
        return;
    if (d.markignoreoriline)
        ClearGrainLine(d);
    detpoint S, E;
    double b = 0;
    int32_t source = 0;
    if (GrainLineFromInnerPoint(d, source) || HasGrainLine(d)) {
        S = d.olp;
        b = PointAngle(S);
        // The end is rebuilt from the start's angle and length; the stored olp2 is not used for
        // drawing.
        MakeGrainLineEnd(S, S.npid, E);
    } else {
        MakeDefaultGrainLine(d, S, E, 0.8f, 0.2f, 0);
    }
    float t1 = 0, t2 = 0;
    const bool chord = ChordAt(d, t1, t2, false, float(b), S.y, S.x);
    const float c1x = chord ? DetXAtPos(d, t1) : S.x, c1y = chord ? DetYAtPos(d, t1) : S.y;
    // Without a chord through it the line is drawn as stored.
    if (asStored || !chord)
        AddSpecSegment(s, S.x, S.y, E.x, E.y, slGrainLine);
    else
        AddSpecSegment(s, c1x, c1y, DetXAtPos(d, t2), DetYAtPos(d, t2), slGrainLine);

    const double ex = double(E.x) - S.x, ey = double(E.y) - S.y;
    const double len = std::sqrt(ex * ex + ey * ey);
    // u is 5 long along the line and v is u turned by 90 degrees. For a line of 0.01 or shorter
    // both are zero.
    const float ux = len > 0.01 ? float(5 * ex / len) : 0.0f, uy = len > 0.01 ? float(5 * ey / len) : 0.0f;
    const float vx = -uy, vy = ux;
    if (arrows == 1) {
        AddSpecSegment(s, E.x, E.y, E.x - ux + vx, E.y - uy + vy);
        AddSpecSegment(s, E.x, E.y, E.x - ux - vx, E.y - uy - vy);
    }
    if (IsRotAngleZero(d)) {
        // Three chevrons, at the middle and 5 to either side of it, with their tips pointing away
        // from S.
        const float mx = (S.x + E.x) / 2, my = (S.y + E.y) / 2;
        AddChevron(s, my + uy, mx + ux, S.y, S.x);
        AddChevron(s, my, mx, S.y, S.x);
        AddChevron(s, my - uy, mx - ux, S.y, S.x);
    }
    if (!withDeviation || ZeroF(d.inf.maxangpm) || !chord)
        return;
    // The rays start where the chord meets the contour, hence the need for a chord. A deviation of
    // 3 degrees draws them at b plus and minus about 0.052 radian.
    const double m = DegreesToRad(d.inf.maxangpm);
    for (const double a : {b + m, b - m}) {
        float r1 = 0, r2 = 0;
        // A ray that does not meet the contour twice has no far end to draw to.
        if (!PolylineRayCrossings(d.p, d.npoint, r1, r2, float(a), c1y, c1x))
            continue;
        AddSpecSegment(s, c1x, c1y, InterpolateX(d.p, d.npoint, r2), InterpolateY(d.p, d.npoint, r2),
                       slDeviation);
    }
}

void BuildDetCenterMark(const DetRec &d, specline &s, float r)
{
    ClearSpecLine(s);
    if (r <= 1)
        return;
    int32_t i = 0;
    detpoint C;
    if (FindCenterMarkPoint(d, i))
        C = d.p[i];
    else
        MakeCenterMarkPoint(d, C, r);
    // Eight sides approximate the circle. The first runs from 22.5 to 67.5 degrees and the last
    // ends at 382.5, which is 22.5 again, so the outline closes.
    for (int32_t k = 0; k < 8; ++k) {
        const double t1 = (2 * k + 1) * PiDetmarks / 8, t2 = (2 * k + 3) * PiDetmarks / 8;
        AddSpecSegment(s, float(C.x + r * std::cos(t1)), float(C.y + r * std::sin(t1)),
                       float(C.x + r * std::cos(t2)), float(C.y + r * std::sin(t2)));
    }
}

// Coordinates come y before x. Draws a closed triangle with its tip at (x, y) and its base 5
// nearer to (x0, y0): tip (0, 0) towards (10, 0) gives the corners (5, 5) and (5, -5). Takes three
// segments.
void AddChevron(specline &s, float y, float x, float y0, float x0)
{
    const double dx = double(x0) - x, dy = double(y0) - y;
    const double len = std::sqrt(dx * dx + dy * dy);
    const double ux = len > 0 ? 5 * dx / len : 0, uy = len > 0 ? 5 * dy / len : 0;
    const float b1x = float(x + ux - uy), b1y = float(y + uy + ux);
    const float b2x = float(x + ux + uy), b2y = float(y + uy - ux);
    AddSpecSegment(s, x, y, b1x, b1y);
    AddSpecSegmentTo(s, b2x, b2y);
    AddSpecSegmentTo(s, x, y);
}

bool TransferInnerPoints(const DetRec &src, DetRec &dst)
{
    bool all = true;
    auto rule = std::make_unique<fullrule>();
    for (int32_t k = src.npoint + 1; k <= LastDetPoint(src); ++k) {
        const detpoint &q = src.p[k];
        // Points not reported as outside are copied. A skipped one ends the line at the last point
        // so far, so that the points on both sides of the gap do not join up.
        if (PointInDet(dst, q.x, q.y) == pidOutside) {
            if (dst.allpoint >= 1)
                SetBitW(dst.p[dst.allpoint].t, ptLineEnd);
            continue;
        }
        if (dst.npoint + dst.inrpoint >= MaxDetPoints) {
            all = false;
            break;
        }
        detpoint copy = q;
        // The sign of r belongs to the point, not to the rule number: r = -7 with free number 3
        // becomes -3.
        if (q.r != 0) {
            const int32_t n = FreeDetRuleNum(dst);
            if (GetDetRule(src.r, std::abs(q.r), *rule))
                PutDetRule(dst.r, n, *rule);
            copy.r = int16_t(q.r < 0 ? -n : n);
        }
        ++dst.inrpoint;
        // allpoint must follow each new point, as it is the slot written next and the one that
        // gets the line end.
        dst.allpoint = uint16_t(dst.npoint + dst.inrpoint);
        dst.p[dst.allpoint] = copy;
    }
    // Also reached when the capacity stops the loop, so the contour is closed in either case.
    CloseDetContour(dst);
    return all;
}
