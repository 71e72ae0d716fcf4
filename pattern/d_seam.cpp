/*
 * Builds the cut edge of a piece from its seam line and shapes the notches on it. The seam line is
 * held in w and the contour in p, both counted from 1, closed by a copy of point 1 and followed by
 * the inner points. InitSewLine fills w from p; BuildCutContour then rebuilds p from w in a fixed
 * order: corners, transfer of notches, notch shapes. The flag ptNotch and the numbers pid and npid
 * carry the notches through these steps. BuildMarginContour offsets the seam line by a second set
 * of widths with the notch sizes switched off.
 */
#include "d_seam.h"

#include "d_Common.h"
#include "d_detlines.h"
#include "d_detmeas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>

namespace
{

struct Vec {
    float x = 0;
    float y = 0;
};

Vec operator+(Vec a, Vec b)
{
    return {a.x + b.x, a.y + b.y};
}

Vec operator-(Vec a, Vec b)
{
    return {a.x - b.x, a.y - b.y};
}

Vec operator*(float k, Vec a)
{
    return {k * a.x, k * a.y};
}

Vec Pos(const detpoint &p)
{
    return {p.x, p.y};
}

float Len2(Vec a)
{
    return a.x * a.x + a.y * a.y;
}

float Len(Vec a)
{
    return std::sqrt(Len2(a));
}

// Positive when b lies counter-clockwise of a. For the previous and next neighbour seen from a
// corner of a counter-clockwise line, it is therefore negative where the corner points outward.
float Cross(Vec a, Vec b)
{
    return a.x * b.y - a.y * b.x;
}

// Unit vector of a, or nothing when a is shorter than tiny.
Vec Unit(Vec a, float tiny)
{
    const float l = Len(a);
    return l < tiny ? Vec{} : (1 / l) * a;
}

// The outward normal of the segment from P to Q of a counter-clockwise line: to the right of its direction.
Vec Normal(Vec P, Vec Q)
{
    const Vec d = Q - P;
    const float l = Len(d);
    return l == 0 ? Vec{} : Vec{d.y / l, -d.x / l};
}

// The copy keeps the number, widths and flags of B and changes only its place. The notch argument
// can add ptNotch but does not clear one that B already has.
detpoint CopyAt(const detpoint &B, Vec v, bool notch = false)
{
    detpoint q = B;
    q.x = v.x;
    q.y = v.y;
    if (notch)
        SetBitW(q.t, ptNotch);
    return q;
}

// The points that the corner construction appends for seam point k; onePoint asks for the single-point
// form of every corner.
int32_t CornerPoints(const DetRec &d, int32_t k, bool onePoint, std::array<detpoint, 3> &out)
{
    // Point sewpoint repeats point 1, so neighbours wrap within 1..sewpoint - 1. With sewpoint 5,
    // point 1 has 4 before it and 2 after it.
    const int32_t last = d.sewpoint - 1;
    const int32_t ia = k == 1 ? last : k - 1;
    const int32_t ic = k == last ? 1 : k + 1;
    const detpoint &B = d.w[k];
    const Vec a = Pos(d.w[ia]);
    const Vec b = Pos(B);
    const Vec c = Pos(d.w[ic]);
    // A width belongs to the edge that starts at its point: wa is for the edge arriving at B, wb
    // for the edge leaving it.
    const float wa = d.w[ia].c;
    const float wb = B.c;
    const Vec ba = a - b;
    const Vec bc = c - b;
    const float s = Cross(ba, bc);
    const float ab2 = Len2(ba);
    const float bc2 = Len2(bc);
    const float ab = std::sqrt(ab2);
    const float bcl = std::sqrt(bc2);
    // The flat test keeps the divisions by s below away from zero. The straight test measures how
    // far a lies from the line through b and c, which is |s| / |bc|.
    const bool flat = std::fabs(s) < 0.001f;
    const bool straight = bc2 >= 0.5f && std::fabs(s) / bcl < 0.3f;

    auto S = [&](float w) { return b + w * Normal(b, c); };
    // Meets the two edges after moving them out by wA and wB. With a (0,0), b (10,0), c (10,10),
    // wA 1 and wB 2, s is -100; ba times -0.2 adds (2,0), bc times -0.1 adds (0,-1), and the
    // result is (12,-1).
    auto Mitre = [&](float wA, float wB) {
        if (flat)
            return b;
        Vec m = b;
        if (bc2 > 0.001f)
            m = m + (wB * bcl / s) * ba;
        if (ab2 > 0.001f)
            m = m + (wA * ab / s) * bc;
        return m;
    };
    const Vec M = Mitre(wa, wb);
    // R is where the arriving cut edge crosses the line of bc, and Q where the leaving cut edge
    // crosses the line of ab: (10,-1) and (12,0) in the example above. R1 and Q1 are their feet on
    // the other cut edge, and T and V mirror M about those feet.
    const Vec R = (flat || ab2 <= 0.001f) ? b : b + (wa * ab / s) * bc;
    const Vec Q = (flat || bc2 <= 0.001f) ? b : b + (wb * bcl / s) * ba;
    const Vec R1 = R + wb * Normal(b, c);
    const Vec Q1 = Q + wa * Normal(a, b);
    const Vec T = 2 * R1 - M;
    const Vec V = 2 * Q1 - M;

    int32_t n = 0;
    auto add = [&](Vec v, bool notch = false) { out[size_t(n++)] = CopyAt(B, v, notch); };
    const int32_t t = B.ct & 31;
    if (onePoint) {
        add(straight ? S(wa) : M);
        return n;
    }
    // A mitre of nearly parallel edges would run far away, so the point moves square to the
    // leaving edge instead. Type 7 passes on, as it needs its step on a straight edge too.
    if (t != 7 && straight) {
        add(S(wa));
        return n;
    }
    int32_t kind = t;
    if (t == 21) {
        // Inside a run of type 21 points the seam point itself becomes the cut point, with width
        // 0. A point with just one such neighbour, the end of a run, yields nothing, and a lone
        // one falls back to the mitre.
        const int32_t runs = int32_t((d.w[ia].ct & 31) == 21) + int32_t((d.w[ic].ct & 31) == 21);
        if (runs == 2) {
            out[0] = B;
            out[0].c = 0;
            return 1;
        }
        if (runs == 1)
            return 0;
        kind = 0;
    }
    // The Single nearest one third, as the fractions of the stepped corners are kept.
    const float third = 1.0f / 3.0f;
    switch (kind) {
    case 1:
    case 2:
        add(R);
        add(Q);
        break;
    case 3:
        add(R);
        add(R1);
        break;
    case 4:
        add(Q1);
        add(Q);
        break;
    case 5:
        add(R);
        add(T);
        break;
    case 6:
        add(V);
        add(Q);
        break;
    // Each width gets a mitre of its own, so the cut edge steps from one to the other: widths 1
    // and 2 at the example corner give (11,-1) and (12,-2). The second point drops ptNotch so that
    // one notch does not become two.
    case 7: {
        add(straight ? S(wa) : Mitre(wa, wa));
        if (wa != wb) {
            add(straight ? S(wb) : Mitre(wb, wb));
            ClearBitW(out[1].t, ptNotch);
        }
        break;
    }
    case 8:
        add(R, true);
        add(T);
        break;
    case 9:
        add(V);
        add(Q, true);
        break;
    case 10:
        add(R, true);
        add(M);
        break;
    case 11:
        add(M);
        add(Q, true);
        break;
    case 12:
        add(R);
        add(b);
        add(Q);
        break;
    case 13:
        add(R, true);
        add(M);
        add(Q, true);
        break;
    case 14:
        add(R, true);
        add(R1);
        break;
    case 15:
        add(Q1);
        add(Q, true);
        break;
    // At the example corner this gives (8,-1), (10,0) and (12,1): the cut runs in to the seam
    // point and out again.
    case 16:
        add(R - (Q - b));
        add(b);
        add(Q - (R - b));
        break;
    case 17: {
        // G is M mirrored through b, (8,1) in the example. The root gives how far from b the foot
        // of G lies on an edge, here 2 towards a and 1 towards c; mirroring G about those feet
        // gives (8,-1) and (12,1). A root of nearly nothing or less falls back to M.
        const Vec G = 2 * b - M;
        const float bm2 = Len2(M - b);
        const Vec toA = Unit(ba, 0.1f);
        const Vec toC = Unit(bc, 0.1f);
        const Vec X3 = bm2 - wa * wa > 0.01f ? 2 * (b + std::sqrt(bm2 - wa * wa) * toA) - G : M;
        const Vec X1 = bm2 - wb * wb > 0.01f ? 2 * (b + std::sqrt(bm2 - wb * wb) * toC) - G : M;
        add(X3);
        add(b);
        add(X1);
        break;
    }
    case 22:
    case 24:
    case 26:
    case 28: {
        // K lies at the share 1 - f of the way from R to T, so at one half or two thirds. The
        // remaining length is then laid off along the direction of the arriving edge, which makes
        // the step.
        const float f = kind <= 24 ? 0.5f : third;
        const bool notches = kind == 24 || kind == 28;
        const Vec K = R + (1 - f) * (T - R);
        add(R, notches);
        add(K, notches);
        add(K + (f * Len(T - R)) * Unit(b - a, 0.001f));
        break;
    }
    case 23:
    case 25:
    case 27:
    case 29: {
        const float f = kind <= 25 ? 0.5f : third;
        const bool notches = kind == 25 || kind == 29;
        const Vec K = Q + (1 - f) * (V - Q);
        add(K + (f * Len(V - Q)) * Unit(b - c, 0.001f));
        add(K, notches);
        add(Q, notches);
        break;
    }
    default:
        add(M);
        break; // 0, 18, 19, 20, 30, 31
    }
    return n;
}

// The index of the first point among w[1..sewpoint + inrpoint] with number pid; 0 when none.
int32_t SeamPointOfPid(const DetRec &d, int32_t pid)
{
    if (pid <= 0)
        return 0;
    return FindPointByPid(d.w, std::min(SeamPointCount(d), DetPointSlots), pid);
}

} // namespace

// ---- seam line and contour ----------------------------------------------------------------------------

void InitSewLine(DetRec &d)
{
    CalcDetSquare(d);
    SnapInnerLineEnds(d);
    // The numbering must come before the copy: a contour point and its seam point then share the
    // same v, which FindSewPointOfContourPoint searches for.
    for (int32_t k = 1; k <= d.allpoint; ++k)
        d.p[k].v = static_cast<int16_t>(k);
    CopyContourToSeam(d);
}

// Inner points are copied as well, though only sewpoint is set; their count inrpoint serves both
// arrays.
void CopyContourToSeam(DetRec &d)
{
    for (int32_t k = 1; k <= d.allpoint; ++k)
        d.w[k] = d.p[k];
    d.sewpoint = d.npoint;
}

// The way back from w to p. Both arrays get fresh numbers in v, so links by v hold again
// afterwards; an empty seam line leaves the contour as it is.
void SewLineToContour(DetRec &d)
{
    if (d.sewpoint == 0)
        return;
    const int32_t count = std::min(SeamPointCount(d), DetPointSlots);
    for (int32_t k = 1; k <= count; ++k) {
        d.w[k].v = static_cast<int16_t>(k);
        d.p[k] = d.w[k];
    }
    d.npoint = d.sewpoint;
    d.allpoint = static_cast<uint16_t>(count);
    CloseDetContour(d);
    CalcDetSquare(d);
}

int32_t SeamPointCount(const DetRec &d)
{
    return d.sewpoint + d.inrpoint;
}

// When no seam point carries the same v, the index i itself is returned, so a result is no proof
// of a match.
int32_t FindSewPointOfContourPoint(const DetRec &d, int32_t i)
{
    const int32_t count = std::min(SeamPointCount(d), DetPointSlots);
    for (int32_t k = 1; k <= count; ++k)
        if (d.w[k].v == d.p[i].v)
            return k;
    return i;
}

bool HasAllowanceWidths(const DetRec &d)
{
    for (int32_t k = 1; k <= std::min<int32_t>(d.sewpoint, DetPointSlots); ++k)
        if (d.w[k].c > 0)
            return true;
    return false;
}

// Without any width, a seam line still counts as different when its point count differs or a point
// lies more than 1 from its contour partner.
bool HasSeamAllowance(const DetRec &d)
{
    if (HasAllowanceWidths(d) || d.sewpoint != d.npoint)
        return true;
    for (int32_t k = 1; k <= std::min<int32_t>(d.sewpoint, DetPointSlots); ++k)
        if (PointDistance(d.w[k], d.p[k]) > 1)
            return true;
    return false;
}

// ---- cut contour --------------------------------------------------------------------------------------

void BuildCutContour(DetRec &d)
{
    if (d.sewpoint == 0)
        return;
    d.w[d.sewpoint] = d.w[1];
    for (int32_t k = 1; k <= std::min(SeamPointCount(d), DetPointSlots); ++k)
        d.w[k].v = static_cast<int16_t>(k);
    // Curves are built from their flattened form; the seam line itself keeps its curve points.
    auto flat = std::make_unique<pntarray>(d.w);
    int32_t count = d.sewpoint;
    const bool curves = FlattenBezierSections(*flat, count, d.inrpoint) > 0;
    const uint16_t sewpoint = d.sewpoint;
    // The flattened line takes the place of w only while the corners are built. Swapping it back
    // before the notches move keeps the curve points and the original sewpoint in the record.
    if (curves) {
        std::swap(d.w, *flat);
        d.sewpoint = static_cast<uint16_t>(count);
    }
    BuildAllowanceContour(d);
    if (curves) {
        std::swap(d.w, *flat);
        d.sewpoint = sewpoint;
    }
    MoveNotchesToCut(d);
    // The sizes in inf are stored in tenths, so a vh of 40 means a depth of 4.
    MakeNotchCuts(d, false, d.inf.vh * 0.1f, d.inf.vd * 0.1f, d.inf.vd0 * 0.1f);
    // The allowance is now part of the contour. Leaving widths or corner types on it would add the
    // allowance again if the contour became a seam line, as BuildMarginContour makes it.
    for (int32_t k = 1; k <= d.npoint; ++k) {
        d.p[k].c = 0;
        d.p[k].ct = 0;
        ClearBitW(d.p[k].t, ptAltLine);
    }
    CalcDetSquare(d);
    CalcDetBounds(d);
}

// Counts the corner points in a first pass and writes them in a second, since the choice of
// single-point corners must hold for the whole contour. It reads only w and writes p, so the
// corners do not disturb each other.
void BuildAllowanceContour(DetRec &d)
{
    const int32_t sew = std::min<int32_t>(d.sewpoint, DetPointSlots);
    if (sew < 2)
        return;
    const int32_t inner = std::min<int32_t>(d.inrpoint, DetPointSlots - sew);
    std::array<detpoint, 3> corner;
    int32_t total = 1 + inner;
    for (int32_t k = 1; k <= sew - 1; ++k)
        total += CornerPoints(d, k, false, corner);
    // The cut contour stays within what the notch steps and the piece files allow.
    const bool onePoint = total > MaxDetPoints;
    if (onePoint)
        PointRoomBox(MaxDetPoints);
    int32_t n = 0;
    for (int32_t k = 1; k <= sew - 1; ++k) {
        const int32_t m = CornerPoints(d, k, onePoint, corner);
        // One slot stays free for the closing copy of point 1.
        for (int32_t j = 0; j < m && n < DetPointSlots - 1; ++j)
            d.p[++n] = corner[size_t(j)];
    }
    if (n == 0)
        return;
    d.p[++n] = d.p[1];
    d.npoint = static_cast<uint16_t>(n);
    const int32_t kept = std::min(inner, DetPointSlots - n);
    for (int32_t i = 1; i <= kept; ++i)
        d.p[n + i] = d.w[sew + i];
    d.inrpoint = static_cast<uint16_t>(kept);
    d.allpoint = static_cast<uint16_t>(n + kept);
    SetClosingPoint(d);
}

// Sends a line from each seam notch through its partner point, the one whose pid equals npid, and
// puts the notch where that line crosses the cut contour nearest to it.
void MoveNotchesToCut(DetRec &d)
{
    // A negative npid marks a notch that the corner construction copied from the seam line;
    // notches moved below keep a positive one. The clean-up loop pairs the two by this sign, and
    // the last loop removes it.
    for (int32_t j = 1; j <= d.npoint; ++j) {
        detpoint &p = d.p[j];
        p.npid = (TestBitW(p.t, ptNotch) && p.npid > 0) ? static_cast<int16_t>(-p.npid) : int16_t(0);
    }
    // The closing copy repeats point 1 and holds no notch of its own.
    for (int32_t k = 1; k < std::min<int32_t>(d.sewpoint, DetPointSlots); ++k) {
        const detpoint &X = d.w[k];
        if (!TestBitW(X.t, ptNotch) || X.npid <= 0)
            continue;
        const int32_t y = SeamPointOfPid(d, X.npid);
        if (y == 0)
            continue;
        const detpoint &Y = d.w[y];
        int32_t best = 0;
        detpoint Z;
        float nearest = std::numeric_limits<float>::max();
        for (int32_t j = 1; j <= d.npoint - 1; ++j) {
            detpoint cross;
            if (!IntersectLines(X, Y, d.p[j], cross, d.p[j + 1]) || !OnSegment(d.p[j], d.p[j + 1], cross))
                continue;
            const float dist = PointDistance(cross, X);
            if (dist < nearest) {
                nearest = dist;
                best = j;
                Z = cross;
            }
        }
        if (best == 0)
            continue;
        detpoint notch = X;
        notch.x = Z.x;
        notch.y = Z.y;
        if (PointDistance(Z, d.p[best]) < 0.3f)
            CopyPointLabel(notch, d.p[best]);
        else if (PointDistance(Z, d.p[best + 1]) < 0.3f)
            CopyPointLabel(notch, d.p[best + 1]);
        int32_t place = 0;
        // A contour point within 1 of the crossing is replaced rather than doubled, trying the end
        // of the crossed segment first, then its start, then the point after it.
        for (int32_t idx : {best + 1, best, best + 2}) {
            const int32_t j = WrapIndexClosed(idx, d.npoint);
            if (PointDistance(d.p[j], Z) <= 1) {
                place = j;
                break;
            }
        }
        if (place > 0) {
            d.p[place] = notch;
            continue;
        }
        if (!CheckPointRoom(d, 1, MaxDetPoints))
            break;
        InsertContourPoint(d, best + 1, notch);
        // The corner points were copied with the number of their seam point, so the other holders
        // of this number give it up and a search by pid finds the notch.
        if (notch.pid > 0)
            for (int32_t j = 1; j <= LastDetPoint(d); ++j)
                if (j != best + 1 && d.p[j].pid == notch.pid)
                    d.p[j].pid = 0;
    }
    d.p[d.npoint] = d.p[1];
    // A notch moved from the seam line replaces the notch the corner construction left for it.
    for (bool again = true; again;) {
        again = false;
        for (int32_t i = 1; i <= d.npoint && !again; ++i) {
            if (!TestBitW(d.p[i].t, ptNotch) || d.p[i].npid <= 0)
                continue;
            for (int32_t m = 1; m <= d.npoint; ++m) {
                if (m == i || !TestBitW(d.p[m].t, ptNotch) || d.p[m].npid != -d.p[i].npid)
                    continue;
                const int32_t before = d.npoint;
                DeleteDetPoint(d, m);
                again = d.npoint < before;
                break;
            }
        }
    }
    for (int32_t j = 1; j <= d.npoint; ++j)
        d.p[j].npid = static_cast<int16_t>(std::abs(int32_t(d.p[j].npid)));
}

void MakeNotchCuts(DetRec &d, bool force, float depth, float opening, float tip)
{
    // Written as negated comparisons so that a size that is not a number also ends here.
    if (!(opening > 0.5f) || !(std::fabs(depth) > 0.5f))
        return;
    // Bit 9 of wrd0 asks for real cuts and bit 10 for marks, where two notch points flank the old
    // one. With both set the mark form is built; force allows only cuts.
    const bool cut = TestBitW(d.inf.wrd0, 9) || force;
    const bool mark = TestBitW(d.inf.wrd0, 10) && !force;
    if (!cut && !mark)
        return;
    const bool onfold = IsDetOnFold(d);
    const bool split = cut && NonZeroF(tip);
    for (int32_t i = 1; i < d.npoint; ++i) {
        const detpoint X = d.p[i];
        if (!TestBitW(X.t, ptNotch) || TestBitW(X.t, ptAltLine))
            continue;
        if (!CheckPointRoom(d, 2, MaxDetPoints))
            break;
        detpoint P = d.p[i == 1 ? d.npoint - 1 : i - 1];
        detpoint N = d.p[i + 1];
        // On a fold the missing half of the edge is the mirror image across the fold.
        const bool first = onfold && i == 1;
        const bool last = onfold && i == d.npoint - 1;
        if (first)
            ReflectAcrossLine(N, X, P, P);
        if (last)
            ReflectAcrossLine(P, X, N, N);
        detpoint Xb, Pb, Nb, T;
        if (!NotchShape(P, X, N, opening, tip, depth, Xb, Pb, Nb, T))
            continue;
        // An ordinary notch takes its bottom from CalcNotchEnd, which aims at the partner seam
        // point if there is one. Split and fold notches keep the bottom from NotchShape, as their
        // second tip T was placed together with it.
        if (!first && !last && !split) {
            detpoint end;
            if (CalcNotchEnd(d, i, end, false, depth)) {
                Xb.x = end.x;
                Xb.y = end.y;
            }
        }
        if (mark) {
            for (detpoint *q : {&Pb, &Nb}) {
                SetBitW(q->t, ptNotch);
                ClearBitW(q->t, ptSectionEnd);
            }
            ClearBitW(d.p[i].t, ptNotch);
            ClearBitW(d.p[i].t, ptControl);
        } else {
            ClearBitW(Xb.t, ptNotch);
            SetBitW(Xb.t, ptSectionEnd);
            if (first) {
                Xb.x = (T.x + Xb.x) / 2;
                Xb.y = (T.y + Xb.y) / 2;
            }
            d.p[i] = Xb;
        }
        // The points end up in the order Pb, bottom, T, Nb. Each insertion moves i along, so the
        // loop goes on behind the finished notch and does not treat the new notch points of the
        // mark form as notches to shape.
        if (!first) {
            InsertContourPoint(d, i, Pb);
            ++i;
        }
        if (split) {
            if (last) {
                T.x = (T.x + Xb.x) / 2;
                T.y = (T.y + Xb.y) / 2;
            }
            InsertContourPoint(d, i + 1, T);
            ++i;
        }
        if (!last) {
            InsertContourPoint(d, i + 1, Nb);
            ++i;
        }
    }
    if (d.npoint > 0)
        d.p[d.npoint] = d.p[1];
}

// ---- notches ------------------------------------------------------------------------------------------

bool NotchShape(const detpoint &P, const detpoint &X, const detpoint &N, float opening, float tip,
                float depth, detpoint &Xb, detpoint &Pb, detpoint &Nb, detpoint &T)
{
    Xb = X;
    ClearBitW(Xb.t, ptNotch);
    SetBitW(Xb.t, ptSectionEnd);
    Vec a = Pos(P) - Pos(X);
    const Vec b = Pos(N) - Pos(X);
    const float la = Len(a);
    const float lb = Len(b);
    if (la < 0.1f || lb < 0.1f)
        return false;
    // With both arms equally long, their sum lies on the bisector of the corner. On a straight
    // edge the sum vanishes, and the square to the edge is used instead.
    a = (lb / la) * a;
    const Vec h = a + b;
    Vec offset;
    if (Len2(h) <= 0.1f) {
        offset = (depth / lb) * Vec{a.y, -a.x};
    } else {
        offset = (depth / Len(h)) * h;
        // The sum points outward at an inward corner, so it is turned round there; a positive
        // depth then goes into a counter-clockwise piece.
        if (h.x * a.y < a.x * h.y)
            offset = -1 * offset;
    }
    // K makes the shoulders lie opening apart. For P (0,0), X (10,0), N (20,0), opening 4 and
    // depth 3, K is 4 / 20 = 0.2, so Pb is (8,0), Nb is (12,0) and the bottom is (10,3).
    const float K = Len2(b - a) <= 0.1f ? opening / lb : opening / Len(b - a);
    // The new points are points of their own: they take no number from the notch.
    Pb = Xb;
    Pb.pid = 0;
    Nb = Pb;
    const Vec x = Pos(X);
    const Vec pb = x + K * a;
    const Vec nb = x + K * b;
    Pb.x = pb.x;
    Pb.y = pb.y;
    Nb.x = nb.x;
    Nb.y = nb.y;
    const Vec bottom = x + offset + (K / 2) * (a + b);
    Xb.x = bottom.x;
    Xb.y = bottom.y;
    T = Pb;
    T.x = bottom.x;
    T.y = bottom.y;
    const Vec toX = x - bottom;
    if (NonZeroF(tip) && Len2(toX) > 0) {
        // T to the left, the bottom to the right of the direction from the bottom to X.
        const Vec left = (tip / 2 / Len(toX)) * Vec{-toX.y, toX.x};
        Vec t = bottom + left;
        Vec r = bottom - left;
        // A negative depth reverses the direction from the bottom to X; the swap keeps Xb on the
        // side of Pb, so that the outline does not cross itself.
        if (depth < 0)
            std::swap(t, r);
        T.x = t.x;
        T.y = t.y;
        Xb.x = r.x;
        Xb.y = r.y;
    }
    return true;
}

bool NotchShapeAtPoint(const DetRec &d, int32_t i, float opening, float tip, float depth, detpoint &Xb,
                       detpoint &Pb, detpoint &Nb, detpoint &T)
{
    int32_t prev = 0;
    int32_t next = 0;
    if (!NeighbourIndices(d, i, prev, next))
        return false;
    return NotchShape(d.p[prev], d.p[i], d.p[next], opening, tip, depth, Xb, Pb, Nb, T);
}

bool CalcNotchEnd(const DetRec &d, int32_t i, detpoint &out, bool flip, float len)
{
    if (i < 1 || i > LastDetPoint(d) || !TestBitW(d.p[i].t, ptNotch))
        return false;
    return OffsetContourPoint(d, i, out, flip, len);
}

// Moves point i by len towards the seam point named by its npid, or along the bisector when there
// is none or it lies at the same place. On failure after the range check, out still holds a copy
// of the point.
bool OffsetContourPoint(const DetRec &d, int32_t i, detpoint &out, bool flip, float len)
{
    if (i < 1 || i > LastDetPoint(d))
        return false;
    out = d.p[i];
    if (const int32_t k = SeamPointOfPid(d, d.p[i].npid); k > 0) {
        const Vec dir = Pos(d.w[k]) - Pos(d.p[i]);
        if (Len2(dir) > 0) {
            const Vec to = Pos(d.p[i]) + (len / Len(dir)) * dir;
            out.x = to.x;
            out.y = to.y;
            return true;
        }
    }
    int32_t prev = 0;
    int32_t next = 0;
    if (!NeighbourIndices(d, i, prev, next))
        return false;
    // With the next point first the bisector points into a counter-clockwise contour.
    const detpoint &first = flip ? d.p[prev] : d.p[next];
    const detpoint &second = flip ? d.p[next] : d.p[prev];
    ShiftOnBisector(out.x, out.y, first.x, first.y, d.p[i].x, d.p[i].y, second.x, second.y, len);
    return true;
}

bool NeighbourIndices(const DetRec &d, int32_t i, int32_t &prev, int32_t &next)
{
    prev = 0;
    next = 0;
    if (i >= 1 && i <= d.npoint) {
        if (d.npoint < 3)
            return false;
        // The closing copy stands for point 1, and neighbours skip over it: with npoint 5, both 1
        // and 5 give 4 and 2.
        const int32_t j = i == d.npoint ? 1 : i;
        prev = j == 1 ? d.npoint - 1 : j - 1;
        next = j == d.npoint - 1 ? 1 : j + 1;
        return true;
    }
    if (i > LastDetPoint(d))
        return false;
    // Inner lines follow each other without counts, so the ends of the line holding i are found by
    // walking to the nearest ptLineEnd on either side.
    int32_t a = i;
    while (a > d.npoint + 1 && !TestBitW(d.p[a - 1].t, ptLineEnd))
        --a;
    int32_t b = i;
    while (b < LastDetPoint(d) && !TestBitW(d.p[b].t, ptLineEnd))
        ++b;
    if (a == b)
        return false;
    // A line whose ends coincide is closed and wraps like the contour. On an open line the two end
    // points have no second neighbour, so the call fails for them.
    if (b - a >= 2 && SamePoint(d.p[a], d.p[b])) {
        const int32_t j = i == b ? a : i;
        prev = j == a ? b - 1 : j - 1;
        next = j == b - 1 ? a : j + 1;
        return true;
    }
    if (i == a || i == b)
        return false;
    prev = i - 1;
    next = i + 1;
    return true;
}

// ---- margin contour and plane helpers ----------------------------------------------------------------

void BuildMarginContour(DetRec &d, bool fromcut)
{
    const int8_t vh = d.inf.vh;
    const int8_t vd = d.inf.vd;
    const int8_t vd0 = d.inf.vd0;
    // With the notch sizes at zero, MakeNotchCuts returns at once and the margin follows an edge
    // without notch cuts. The saved values are put back at the end.
    d.inf.vh = d.inf.vd = d.inf.vd0 = 0;
    if (fromcut) {
        BuildCutContour(d);
        InitSewLine(d);
    }
    const int32_t sew = std::min<int32_t>(d.sewpoint, DetPointSlots);
    if (sew >= 2) {
        int32_t n = 0;
        for (int32_t k = 1; k <= sew - 1; ++k) {
            const detpoint &A = d.w[k == 1 ? sew - 1 : k - 1];
            const detpoint &B = d.w[k];
            const detpoint &C = d.w[k == sew - 1 ? 1 : k + 1];
            const Vec ba = Pos(A) - Pos(B);
            const Vec bc = Pos(C) - Pos(B);
            const float s = Cross(ba, bc);
            // The margin width is kept in ax, in tenths, and belongs to the edge that starts at
            // the point, as c does for the allowance.
            const float wb = B.ax * 0.1f;
            const float wa = A.ax * 0.1f;
            Vec m = Pos(B);
            if (std::fabs(s) < 0.5f && Len2(bc) >= 0.5f) {
                m = m + wb * Normal(Pos(B), Pos(C));
            } else if (std::fabs(s) >= 0.001f) {
                if (Len2(bc) > 0.001f)
                    m = m + (wb * Len(bc) / s) * ba;
                if (Len2(ba) > 0.001f)
                    m = m + (wa * Len(ba) / s) * bc;
            }
            d.p[++n] = CopyAt(B, m);
        }
        d.p[++n] = d.p[1];
        d.npoint = static_cast<uint16_t>(n);
        const int32_t inner = std::min<int32_t>(d.inrpoint, DetPointSlots - n);
        for (int32_t i = 1; i <= inner; ++i)
            d.p[n + i] = d.w[sew + i];
        d.inrpoint = static_cast<uint16_t>(inner);
        d.allpoint = static_cast<uint16_t>(n + inner);
        CloseDetContour(d);
    }
    d.inf.vh = vh;
    d.inf.vd = vd;
    d.inf.vd0 = vd0;
}

// Treats both pairs as endless lines; callers that need a hit within a segment add OnSegment. Note
// that out stands before Q2, and that it must not be P1, which is still read after out is cleared.
bool IntersectLines(const detpoint &P1, const detpoint &P2, const detpoint &Q1, detpoint &out,
                    const detpoint &Q2)
{
    const Vec u = Pos(P2) - Pos(P1);
    const Vec v = Pos(Q2) - Pos(Q1);
    const float c = Cross(u, v);
    if (std::fabs(c) < 0.001f)
        return false;
    // The share of the way from P1 to P2. For (0,0) to (10,0) crossed by (5,-5) to (5,5), it is 50
    // / 100, which gives the point (5,0).
    const float t = Cross(Pos(Q1) - Pos(P1), v) / c;
    ClearDetPoint(out);
    out.x = P1.x + t * u.x;
    out.y = P1.y + t * u.y;
    SetBitW(out.t, ptSectionEnd);
    return true;
}

// The detour through Z may be at most 0.1 longer than the segment, so a point on its line may lie
// just under 0.05 beyond an end.
bool OnSegment(const detpoint &P, const detpoint &Q, const detpoint &Z)
{
    return std::fabs(PointDistance(P, Q) - PointDistance(P, Z) - PointDistance(Q, Z)) < 0.1f;
}

void ReflectAcrossLine(const detpoint &X, const detpoint &O, const detpoint &D, detpoint &out)
{
    const Vec dir = Pos(D) - Pos(O);
    const float l2 = Len2(dir);
    // X is copied and D is read before out is written, so out may be either of them, as in
    // MakeNotchCuts. It must not be O, which is read again below.
    const detpoint x = X;
    out = x;
    if (l2 < 0.001f)
        return;
    const Vec rel = Pos(x) - Pos(O);
    const float k = (rel.x * dir.x + rel.y * dir.y) / l2;
    const Vec foot = Pos(O) + k * dir;
    out.x = 2 * foot.x - x.x;
    out.y = 2 * foot.y - x.y;
}
