#include "d_dettrans.h"

#include "d_Common.h"
#include "d_detlines.h"
#include "d_detmeas.h"
#include "d_marks.h"
#include "d_msg.h"
#include "d_rules.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <numbers>
#include <vector>

namespace
{

constexpr float Pi = std::numbers::pi_v<float>;
// How far a guide point lies from its mark point along the mark's angle.
constexpr float GuideLength = 1000;

const QString UnfoldPieceKey = QStringLiteral("cm033");
const QString UnfoldPieceText = QStringLiteral("Piece %i:");

float RadToDeg(float a)
{
    return float(double(a) * 180.0 / std::numbers::pi);
}

// An angle in degrees as the 0.01 degree of a point, within -180..180 degrees.
int16_t HundredthsOfDegree(float degrees)
{
    return static_cast<int16_t>(RoundHalfEven(double(RadToDeg(NormalizeAngle(DegreesToRad(degrees)))) * 100));
}

// Lines, the alternative contour's end and symbol marks have no direction of their own to follow.
bool TakesGuide(const detpoint &p)
{
    return IsMarkPoint(p) && p.at != atAltLineEnd && p.at != atSymbolMark && p.at != atCenterMark &&
           p.at != atLineMark;
}

// Appends the special points and a guide for each mark point while there is room; returns the mark points
// that got one, in the order of their guides.
std::vector<int32_t> AppendGuides(DetRec &d)
{
    SpecialPointsToInner(d);
    d.NamePntCount = 0;
    std::vector<int32_t> guided;
    const int32_t last = LastDetPoint(d);
    for (int32_t i = d.npoint + 1; i <= last; ++i) {
        const detpoint &p = d.p[i];
        if (!TakesGuide(p))
            continue;
        const float e = DegreesToRad(p.ax * 0.01f);
        detpoint guide = p;
        guide.x += GuideLength * std::cos(e);
        guide.y += GuideLength * std::sin(e);
        if (!AppendMarkPoint(d, guide))
            break;
        guided.push_back(i);
        ++d.NamePntCount;
    }
    return guided;
}

// Takes the guides off again: a guided mark takes the direction to its guide, a mark left without one the
// angle its guide would have given (newAngle, degrees to degrees); then the special points come back.
void TakeOffGuides(DetRec &d, const std::vector<int32_t> &guided, const std::function<float(float)> &newAngle,
                   bool toSeam)
{
    const int32_t guides = int32_t(guided.size());
    const int32_t firstGuide = LastDetPoint(d) - guides + 1;
    std::vector<bool> done(size_t(DetPointSlots) + 1, false);
    for (int32_t j = 0; j < guides; ++j) {
        detpoint &p = d.p[guided[size_t(j)]];
        const detpoint &g = d.p[firstGuide + j];
        p.ax = HundredthsOfDegree(RadToDeg(std::atan2(g.y - p.y, g.x - p.x)));
        done[size_t(guided[size_t(j)])] = true;
    }
    for (int32_t i = d.npoint + 1; i < firstGuide; ++i)
        if (TakesGuide(d.p[i]) && !done[size_t(i)])
            d.p[i].ax = HundredthsOfDegree(newAngle(d.p[i].ax * 0.01f));
    for (int32_t i = firstGuide; i <= LastDetPoint(d); ++i)
        ClearDetPoint(d.p[i]);
    d.inrpoint = static_cast<uint16_t>(d.inrpoint - guides);
    d.allpoint = static_cast<uint16_t>(d.allpoint - guides);
    SpecialPointsFromInner(d, toSeam);
}

// Marks whose drawing hangs to one side of their point are moved so that the mirrored drawing covers the
// same place; marks that follow the mirror themselves only note it.
void ShiftMarkAnchorsForMirror(DetRec &d)
{
    int32_t markSize = -1;
    for (int32_t i = d.npoint + 1; i <= LastDetPoint(d); ++i) {
        detpoint &p = d.p[i];
        if (!IsMarkPoint(p))
            continue;
        const bool numbered = p.at >= 1 && p.at <= DetMarkSlots;
        const uint8_t tp = numbered ? d.mark[p.at].tp : 0;
        if (numbered && (tp == 4 || tp == 5)) {
            ToggleBitW(p.t, ptMirrored);
            continue;
        }
        if (p.at != atInscription && !(numbered && tp != 1))
            continue;
        float h = p.ct;
        if (p.ct == 0) {
            if (markSize < 0)
                markSize = ReadMarkSize();
            h = float(markSize);
        }
        int32_t k = p.nt & 7;
        if (k == 0)
            k = p.at == atInscription ? 3 : 1;
        const float e = DegreesToRad(p.ax * 0.01f);
        p.x += float(k) * h * std::sin(e);
        p.y -= float(k) * h * std::cos(e);
    }
}

// Inner points in reverse order, each line end moved to the point before it; the alternative contour keeps
// its marks on its last-but-one and last points.
void ReverseInnerPoints(DetRec &d)
{
    const int32_t all = LastDetPoint(d);
    const int32_t first = d.npoint + 1;
    if (all < first)
        return;
    std::reverse(d.p.begin() + first, d.p.begin() + all + 1);
    std::vector<int32_t> ends;
    for (int32_t i = first; i <= all; ++i)
        if (TestBitW(d.p[i].t, ptLineEnd)) {
            ends.push_back(i);
            ClearBitW(d.p[i].t, ptLineEnd);
        }
    for (int32_t i : ends)
        SetBitW(d.p[i - 1].t, ptLineEnd);
    SetBitW(d.p[all].t, ptLineEnd);

    int32_t alt = 0;
    for (int32_t i = first; i <= all; ++i)
        if (TestBitW(d.p[i].t, ptAltLine)) {
            alt = i;
            ClearBitW(d.p[i].t, ptAltLine);
        }
    if (alt == 0)
        return;
    int32_t a = alt;
    while (a > first && !TestBitW(d.p[a - 1].t, ptLineEnd))
        --a;
    int32_t b = alt;
    while (b < all && !TestBitW(d.p[b].t, ptLineEnd))
        ++b;
    if (b - 1 < a)
        return;
    SetBitW(d.p[b - 1].t, ptAltLine);
    ClearBitW(d.p[b - 1].t, ptNotch);
    std::swap(d.p[a].at, d.p[b].at);
}

bool NumberedMarkOfType(const DetRec &d, const detpoint &p, uint8_t tp)
{
    return IsMarkPoint(p) && p.at >= 1 && p.at <= DetMarkSlots && d.mark[p.at].tp == tp;
}

void UnfoldOnce(DetRec &d, bool withRules);

void UnfoldQuarter(DetRec &d, bool withRules)
{
    SetBitW(d.inf.wrd0, 6);
    const int32_t b = d.npoint;
    UnfoldOnce(d, withRules);
    SetContourStart(d.p, d.npoint, b);
    DeleteDetPoint(d, d.npoint - 1);
    SetBitW(d.inf.wrd0, 6);
}

void UnfoldOnce(DetRec &d, bool withRules)
{
    const int32_t n = d.npoint;
    if (n < 3)
        return;
    // 1. Points on the fold itself belong to both halves and so to no contour segment of the whole.
    for (int32_t i = n + 1; i <= LastDetPoint(d); ++i) {
        if (!TestBitW(d.p[i].t, ptOnContour))
            continue;
        float f = 0;
        int32_t k = 1;
        NearestContourSegment(d.p, n, d.p[i], f, k);
        if (k == n - 1)
            ClearBitW(d.p[i].t, ptOnContour);
    }
    // 2. K keeps the half; d becomes its mirror image, its numbers negated until they are renewed.
    auto K = std::make_unique<DetRec>(d);
    const float fold = DirectionAngle(d.p[n - 1], d.p[1]);
    RemoveSpecialAnchors(d);
    for (int32_t i = 1; i <= LastDetPoint(d); ++i) {
        detpoint &p = d.p[i];
        if (p.at == atGrainSource || p.at == atInscription)
            continue;
        p.pid = static_cast<int16_t>(-p.pid);
        p.npid = static_cast<int16_t>(-p.npid);
    }
    int32_t kept = 0; // the first mark of type 5 stays on the whole piece once
    for (int32_t k = 1; k <= std::min<int32_t>(d.nmark, DetMarkSlots) && kept == 0; ++k)
        if (d.mark[k].tp == 5)
            kept = k;
    for (int32_t i = d.npoint + 1; i <= LastDetPoint(d); ++i) {
        detpoint &p = d.p[i];
        const bool text = NumberedMarkOfType(d, p, 1);
        if (!text && !(kept > 0 && IsMarkPoint(p) && p.at == kept))
            continue;
        SetBitW(p.t, ptAux);
        if (!text)
            continue;
        for (int32_t j = d.npoint + 1; j <= LastDetPoint(d); ++j)
            if (d.p[j].at == atLinkedPoint && d.p[j].npid == p.pid)
                SetBitW(d.p[j].t, ptAux);
    }
    // 3.
    MirrorDet(d, true, fold);
    // 4. Each rule of the mirrored half is stored mirrored under a number free in the half.
    if (withRules) {
        MirrorDetRulesByAngle(d.r, fold);
        std::map<int32_t, int32_t> renamed;
        auto fr = std::make_unique<fullrule>();
        for (int32_t i = 1; i <= LastDetPoint(d); ++i) {
            detpoint &p = d.p[i];
            if (!IsRuleControlPoint(p))
                continue;
            const int32_t r = std::abs(int32_t(p.r));
            auto it = renamed.find(r);
            if (it == renamed.end()) {
                const int32_t num = FreeDetRuleNum(*K);
                if (GetDetRule(d.r, r, *fr))
                    PutDetRule(K->r, num, *fr);
                it = renamed.emplace(r, num).first;
            }
            p.r = static_cast<int16_t>(p.r < 0 ? -it->second : it->second);
            SetBitW(p.t, ptRuleMirror);
        }
    }
    // 5. The mirror image joins the half along the fold.
    MoveDet(d, K->p[1].x - d.p[d.npoint - 1].x, K->p[1].y - d.p[d.npoint - 1].y);
    // 6. Inner points: the half's, then each line of the mirror image turned back to its own direction.
    CopyInnerToSeam(*K);
    int32_t w = K->sewpoint + K->inrpoint;
    DetLineList lines;
    ListLineEnds(d, lines);
    for (int32_t line = 2; line <= lines.count; ++line) {
        int32_t a = 0;
        int32_t b = 0;
        GetListedLineRange(lines, line, a, b);
        for (int32_t i = b; i >= a && w < DetPointSlots; --i) {
            detpoint &q = K->w[++w];
            q = d.p[i];
            ClearBitW(q.t, ptLineEnd);
            if (i == a)
                SetBitW(q.t, ptLineEnd);
        }
    }
    const int32_t inner = w - K->sewpoint;
    // 7. The contour: the half without its closing copy, its fold end taken from the mirror image with the
    // half's rule, then the mirror image back to the start.
    const int16_t foldRule = K->p[n - 1].r;
    int32_t k = n - 1;
    K->p[k] = d.p[1];
    K->p[k].r = foldRule;
    for (int32_t i = 2; i <= d.npoint - 1 && k < DetPointSlots; ++i)
        K->p[++k] = d.p[i];
    K->npoint = static_cast<uint16_t>(k);
    for (int32_t i = 1; i <= inner && k < DetPointSlots; ++i)
        K->p[++k] = K->w[K->sewpoint + i];
    K->inrpoint = static_cast<uint16_t>(k - K->npoint);
    K->allpoint = static_cast<uint16_t>(k);
    CloseDetContour(*K);
    // 8.
    d = *K;
    const int32_t all = LastDetPoint(d);
    std::vector<std::pair<int32_t, int32_t>> renumbered; // index, old negative number
    for (int32_t i = 1; i <= all; ++i)
        if (d.p[i].pid < 0) {
            renumbered.emplace_back(i, d.p[i].pid);
            d.p[i].pid = 0;
        }
    std::map<int32_t, int32_t> newPid;
    for (const auto &[i, old] : renumbered)
        newPid.emplace(old, EnsurePointPid(d.p, all, i));
    for (int32_t i = 1; i <= all; ++i)
        if (d.p[i].npid < 0 && d.p[i].at != atGrainSource)
            if (auto it = newPid.find(d.p[i].npid); it != newPid.end())
                d.p[i].npid = static_cast<int16_t>(it->second);
    // New numbers were given point by point; the closing copy follows point 1 again.
    SetClosingPoint(d);
    CopyInnerToSeam(d);
    // 9.
    ClearBitW(d.inf.wrd0, 6);
    ClearBitW(d.inf.wrd0, 7);
    SetBitW(d.inf.wrd0, 13);
    d.sqre *= 2;
    CalcDetBounds(d);
}

} // namespace

// ---- points -------------------------------------------------------------------------------------------

void ShiftPoints(pntarray &points, int32_t count, float dx, float dy)
{
    for (int32_t k = 1; k <= std::min(count, DetPointSlots); ++k) {
        points[k].x += dx;
        points[k].y += dy;
    }
}

void RotatePointsCS(pntarray &points, int32_t count, float c, float s)
{
    // RotateByCosSin turns clockwise for a positive sine.
    for (int32_t k = 1; k <= std::min(count, DetPointSlots); ++k)
        RotateByCosSin(points[k].x, points[k].y, c, -s);
}

void MirrorPoints(pntarray &points, int32_t count, float ux, float uy)
{
    for (int32_t k = 1; k <= std::min(count, DetPointSlots); ++k)
        MirrorByAxis(points[k].x, points[k].y, ux, uy);
}

void ReversePoints(pntarray &points, int32_t n, bool onfold)
{
    if (n <= 0 || n > DetPointSlots)
        return;
    points[n] = points[1];
    const int32_t last = onfold ? n - 1 : n;
    std::reverse(points.begin() + 1, points.begin() + last + 1);
    points[n] = points[1];
    for (int32_t k = 1; k < n; ++k) {
        points[k].c = points[k + 1].c;
        points[k].ax = points[k + 1].ax;
    }
}

void ReverseDetContour(DetRec &d)
{
    ReversePoints(d.p, d.npoint, TestBitW(d.inf.wrd0, 6));
    // The closing copy was taken from point 1 and so lost the mark that ends the contour line.
    if (d.npoint > 0)
        SetBitW(d.p[d.npoint].t, ptLineEnd);
}

void SetContourStart(pntarray &points, int32_t n, int32_t b)
{
    if (n < 2 || n > DetPointSlots || b < 1 || b >= n)
        return;
    std::rotate(points.begin() + 1, points.begin() + b, points.begin() + n);
    points[n] = points[1];
}

void MirrorCornerType(detpoint &p)
{
    if (IsMarkPoint(p))
        return;
    static constexpr std::pair<uint8_t, uint8_t> Pairs[] = {{3, 4},   {5, 6},   {8, 9},   {10, 11}, {14, 15},
                                                            {22, 23}, {24, 25}, {26, 27}, {28, 29}};
    const uint8_t t = p.ct & 31;
    for (const auto &[left, right] : Pairs) {
        if (t == left || t == right) {
            p.ct = uint8_t((p.ct & ~31) | (t == left ? right : left));
            return;
        }
    }
}

// ---- special points and anchors -----------------------------------------------------------------------

void SpecialPointsToInner(DetRec &d)
{
    if (HasGrainLine(d)) {
        AppendMarkPoint(d, d.olp);
        AppendMarkPoint(d, d.olp2);
    }
    if (d.tol.at == atTolerance1)
        AppendMarkPoint(d, d.tol);
    if (d.tol2.at == atTolerance2)
        AppendMarkPoint(d, d.tol2);
    if (HasCenterPoint(d))
        AppendMarkPoint(d, d.center);
}

void SpecialPointsFromInner(DetRec &d, bool toSeam)
{
    for (int32_t i = d.npoint + 1; i <= LastDetPoint(d); ++i) {
        detpoint &p = d.p[i];
        if (!IsMarkPoint(p))
            continue;
        detpoint *target = nullptr;
        switch (p.at) {
        case atGrainStart:
            target = &d.olp;
            break;
        case atCenter:
            target = &d.center;
            break;
        case atTolerance1:
            target = &d.tol;
            break;
        case atTolerance2:
            target = &d.tol2;
            break;
        case atGrainEnd:
            target = &d.olp2;
            break;
        default:
            continue;
        }
        *target = p;
        p.at = atDeleted;
    }
    CompactInnerPoints(d);
    if (toSeam)
        CopyInnerToSeam(d);
}

void CopyInnerToSeam(DetRec &d)
{
    for (int32_t i = 1; i <= d.inrpoint && d.sewpoint + i <= DetPointSlots && d.npoint + i <= DetPointSlots;
         ++i)
        d.w[d.sewpoint + i] = d.p[d.npoint + i];
}

void MarkAuxForRemoval(DetRec &d)
{
    for (int32_t i = 1; i <= std::min<int32_t>(d.npoint, DetPointSlots); ++i)
        if (TestBitW(d.p[i].t, ptNotch) && TestBitW(d.p[i].t, ptAux))
            ClearBitW(d.p[i].t, ptNotch);
    for (int32_t i = d.npoint + 1; i <= LastDetPoint(d); ++i)
        if (TestBitW(d.p[i].t, ptAux))
            d.p[i].at = atDeleted;
}

void RemoveSpecialAnchors(DetRec &d)
{
    for (int32_t i = d.npoint + 1; i <= LastDetPoint(d); ++i)
        if (IsMarkPoint(d.p[i]) && d.p[i].at < 0)
            d.p[i].at = atDeleted;
    CompactInnerPoints(d);
}

// ---- whole pieces -------------------------------------------------------------------------------------

void MoveDet(DetRec &d, float dx, float dy)
{
    ShiftDet(d, dx, dy);
    CalcDetBounds(d);
}

void ShiftDet(DetRec &d, float dx, float dy)
{
    SpecialPointsToInner(d);
    ShiftPoints(d.p, d.allpoint, dx, dy);
    ShiftPoints(d.w, d.sewpoint, dx, dy);
    SpecialPointsFromInner(d, true);
}

void CenterDet(DetRec &d)
{
    if (d.npoint < 1)
        return;
    float xmin, xmax, ymin, ymax;
    DetExtent(d, xmin, xmax, ymin, ymax);
    MoveDet(d, -(xmin + xmax) / 2, -(ymin + ymax) / 2);
}

void RotateDetByAngle(DetRec &d, float a)
{
    if (std::fabs(a) < 0.00001f)
        return;
    float c = std::cos(a);
    float s = std::sin(a);
    // Quarter and half turns exactly, so that a piece turned back lands on its own coordinates.
    if (EqualF(std::fabs(a), Pi)) {
        c = -1;
        s = 0;
    } else if (EqualF(std::fabs(a), Pi / 2)) {
        c = 0;
        s = a > 0 ? 1.0f : -1.0f;
    }
    const auto guided = AppendGuides(d);
    RotatePointsCS(d.p, d.allpoint, c, s);
    RotatePointsCS(d.w, d.sewpoint, c, s);
    const float turn = RadToDeg(a);
    TakeOffGuides(
        d, guided, [turn](float e) { return e + turn; }, false);
    CalcDetBounds(d);
    AddRotation(d, a);
    CopyInnerToSeam(d);
}

void RotateDetHalfTurn(DetRec &d)
{
    RotateDetByAngle(d, Pi);
}

void AddRotation(DetRec &d, float a)
{
    if (d.mirrd)
        a = -a;
    float sum = float(double(d.raxx) * std::numbers::pi / 18000.0 + double(a));
    if (std::fabs(double(sum)) > std::numbers::pi)
        sum = float(double(sum) - std::copysign(2 * std::numbers::pi, double(sum)));
    d.raxx = static_cast<int16_t>(RoundHalfEven(double(sum) * 18000.0 / std::numbers::pi));
}

void MirrorDet(DetRec &d, bool dropAux, float a)
{
    const bool onfold = TestBitW(d.inf.wrd0, 6);
    if (dropAux)
        MarkAuxForRemoval(d);
    ShiftMarkAnchorsForMirror(d);
    const auto guided = AppendGuides(d);
    const float ux = std::cos(a);
    const float uy = std::sin(a);
    MirrorPoints(d.p, d.allpoint, ux, uy);
    for (int32_t i = 1; i <= LastDetPoint(d); ++i)
        MirrorCornerType(d.p[i]);
    const float axis = RadToDeg(a);
    TakeOffGuides(
        d, guided, [axis](float e) { return 2 * axis - e; }, false);
    // The reflection turns the contour clockwise and the reversal back, so the area stays as it was.
    ReversePoints(d.p, d.npoint, onfold);
    if (d.npoint > 0)
        SetBitW(d.p[d.npoint].t, ptLineEnd);
    const int32_t sew = std::min<int32_t>(d.sewpoint, DetPointSlots);
    MirrorPoints(d.w, sew, ux, uy);
    for (int32_t i = 1; i <= sew; ++i)
        MirrorCornerType(d.w[i]);
    ReversePoints(d.w, sew, onfold);
    ReverseInnerPoints(d);

    const int32_t b = RoundHalfEven(double(RadToDeg(a < 0 ? a + Pi : a)) * 100);
    if (!d.mirrd) {
        d.rma = static_cast<int16_t>(b);
    } else {
        int32_t r = d.raxx + 2 * (b - d.rma);
        while (r > 18000)
            r -= 36000;
        while (r < -18000)
            r += 36000;
        d.raxx = static_cast<int16_t>(r);
        d.rma = 0;
    }
    d.mirrd = !d.mirrd;
    CopyInnerToSeam(d);
    CalcDetBounds(d);
}

// ---- unfolding ----------------------------------------------------------------------------------------

bool CheckUnfoldCapacity(const DetRec &d, bool message)
{
    if (!IsDetOnFold(d))
        return true;
    const int32_t f = IsDetOnDoubleFold(d) ? 4 : 2;
    if (f * (d.npoint + d.inrpoint) <= MaxDetPoints)
        return true;
    if (message)
        PointRoomBox(MaxDetPoints / f,
                     SubstInt(SysMsg(UnfoldPieceKey, UnfoldPieceText), d.det) + QLatin1Char(' '));
    return false;
}

bool UnfoldDet(DetRec &d, bool withRules)
{
    if (!IsDetOnFold(d))
        return true;
    if (!CheckUnfoldCapacity(d, false))
        return false;
    // The alternative contour is unfolded as a piece of its own with a copy of the rules; the mirrored rules
    // it makes join the piece first, so that the piece's own new numbers stay clear of them.
    std::unique_ptr<DetRec> alt;
    int32_t first = 0;
    int32_t last = 0;
    if (FindAltContourLine(d, first, last)) {
        alt = std::make_unique<DetRec>();
        DetFromAltContour(d, *alt);
        if (alt->npoint >= 2)
            ClearBitW(alt->p[alt->npoint - 1].t, ptAltLine);
        alt->r = d.r;
        alt->det = d.det;
        UnfoldDet(*alt, withRules);
        auto fr = std::make_unique<fullrule>();
        int32_t k = 0;
        for (int32_t j = 1; j <= alt->r.r.ncr; ++j) {
            const int32_t n = alt->r.r.num[j];
            if (!FindRuleIndex(d.r.r, n, k) && GetDetRule(alt->r, n, *fr))
                PutDetRule(d.r, n, *fr);
        }
        RemoveInnerLine(d, first, last);
    }
    if (IsDetOnDoubleFold(d))
        UnfoldQuarter(d, withRules);
    UnfoldOnce(d, withRules);
    if (alt)
        AppendAltContour(d, *alt);
    return true;
}
