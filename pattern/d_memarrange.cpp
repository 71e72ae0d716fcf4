// How the pieces of the open model lie on the surface: layout, turning and mirroring of pieces and groups,
// groups themselves, and clones that follow their parent's shape.
#include "d_memmod.h"

#include "d_Common.h"
#include "d_detlines.h"
#include "d_detmarks.h"
#include "d_detmeas.h"
#include "d_grade.h"
#include "d_seam.h"
#include "d_units.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

namespace
{

constexpr float PiMemarrange = std::numbers::pi_v<float>;
constexpr float FullTurn = 6.2831855f;
constexpr float LayoutGap = 20;
constexpr int32_t MaxParentMoves = 3000;
constexpr int32_t Wrd0OnFold = 6;
constexpr int32_t Wrd0MirrorState = 15;

float WrapTurn(float a)
{
    // Ends within -pi to pi: 4 becomes 4 - 6.283 = -2.283.
    while (a > PiMemarrange || a < -PiMemarrange)
        a -= std::copysign(FullTurn, a);
    return a;
}

void TurnAbout(float &x, float &y, float cx, float cy, float a)
{
    const float c = std::cos(a);
    const float s = std::sin(a);
    // Both offsets are taken before x is overwritten, because the new y depends on the old x.
    const float dx = x - cx;
    const float dy = y - cy;
    x = cx + (dx * c - dy * s);
    y = cy + (dy * c + dx * s);
}

void MirrorAbout(float &x, float &y, float cx, float cy, float a)
{
    float dx = x - cx;
    float dy = y - cy;
    // MirrorByAxis gets the axis only as a direction, so the point is first expressed relative to
    // (cx, cy), which the axis passes through.
    MirrorByAxis(dx, dy, std::cos(a), std::sin(a));
    x = cx + dx;
    y = cy + dy;
}

} // namespace

// ---- layout -------------------------------------------------------------------------------------------

void TMemMod::ADMakeLO(int32_t x, int32_t y, bool onlyvisible)
{
    // Undoes the turns, measures one box per piece or group, then scores LayoutTrial for several
    // column heights. The best height is run once more at the end, because each trial overwrites
    // the positions left by the one before.
    const int32_t n = PieceCount();
    if (n == 0)
        return;
    if (!onlyvisible)
        for (int32_t i = 1; i <= n; ++i) {
            ClearBitW(p[size_t(i)].ShowT, atrHidden);
            SetBitW(p[size_t(i)].ShowT, atrOnScreen);
        }
    layoutBoxes.assign(size_t(n) + 1, {0.0f, 0.0f});
    float hmax = 0, SH = 0, SW = 0;
    int32_t k = 0;
    for (int32_t i = 1; i <= n; ++i) {
        detpos &pos = p[size_t(i)];
        if (!TestBitW(pos.ShowT, atrOnScreen))
            continue;
        pos.ADAng = 0;
        pos.ADMAng = 0;
        ClearBitW(pos.ShowT, atrSymmetric);
        ClearBitW(pos.ShowT, atrMirrored);
    }
    // Boxes after every turn is undone; a group's box is taken once, at its first member.
    for (int32_t i = 1; i <= n; ++i) {
        const detpos &pos = p[size_t(i)];
        if (!TestBitW(pos.ShowT, atrOnScreen) || pos.GroupN < 0)
            continue;
        float xi, yi, xa, ya;
        // The last argument makes the group's numbers negative, so the check above skips its other
        // members and the box stays stored at the first one, where LayoutTrial looks it up.
        ADGroupMinMax(i, xi, yi, xa, ya, true);
        const float w = xa - xi;
        const float h = ya - yi;
        layoutBoxes[size_t(i)] = {w, h};
        hmax = std::max(hmax, h);
        SH += h;
        SW += w;
        ++k;
    }
    const float q = SH <= 0.001f ? 0.0f : SW / SH;
    // Column height of a roughly square layout: sqrt(k * q) boxes per column, each of average
    // height plus the gap. Four boxes of 100 x 100 give q = 1, two per column and e = 2 * (100 +
    // 20) = 240. The next line keeps it at least as tall as the tallest box.
    float e = k > 0 ? std::sqrt(float(k) * q) * (SH / float(k) + LayoutGap) : 0.0f;
    e = std::max(hmax, e);
    double best = LayoutTrial(x, y, LayoutGap, LayoutGap, e);
    // With no view area every score would be 0, so the first trial's positions stay. The product
    // is taken in 64 bits, so that large sizes do not overflow.
    if (int64_t(x) * y == 0)
        return;
    const float t = 0.05f * e;
    float bestc = e;
    for (const float c : {e + t, e + 2 * t, e + 3 * t, e + 4 * t, e + 5 * t, e - t, e - 2 * t, e - 3 * t}) {
        const double f = LayoutTrial(x, y, LayoutGap, LayoutGap, c);
        // On a tie the earlier height wins, and e itself was tried first.
        if (f > best) {
            best = f;
            bestc = c;
        }
    }
    LayoutTrial(x, y, LayoutGap, LayoutGap, bestc);
}

double TMemMod::LayoutTrial(int32_t W, int32_t H, float a, float b, float c)
{
    // Stacks the boxes in columns of height c, with gap a within a column and b between columns,
    // and returns the scale at which the result fits W x H; a larger value is better.
    const int32_t n = PieceCount();
    // Every trial places the groups: their numbers are made negative again, and each group turns positive
    // when its first member is placed, so it is placed once.
    for (int32_t i = 1; i <= n; ++i)
        if (TestBitW(p[size_t(i)].ShowT, atrOnScreen) && p[size_t(i)].GroupN > 0)
            p[size_t(i)].GroupN = int8_t(-p[size_t(i)].GroupN);
    // Starting with a full column and R = -b makes the first box open a new column, at X = -b + b
    // = 0.
    float X = 0, Y = c, R = -b;
    for (int32_t i = 1; i <= n; ++i) {
        const detpos &pos = p[size_t(i)];
        if (!TestBitW(pos.ShowT, atrOnScreen) || pos.GroupN > 0)
            continue;
        const auto [w, h] = i < int32_t(layoutBoxes.size()) ? layoutBoxes[size_t(i)] : std::pair{0.0f, 0.0f};
        // Copied, because pos is one of the members whose sign the loop below changes.
        const int8_t g = pos.GroupN;
        float yc = Y + h / 2 + a;
        Y = yc + h / 2;
        // With c = 240, gap 20 and boxes 100 high, the first two end at 100 and 220; the third
        // would end at 340, so it starts the next column at the bottom.
        if (Y > c) {
            X = R + b;
            yc = h / 2;
            Y = h;
        }
        const float xc = X + w / 2;
        if (g < 0) {
            for (int32_t j = 1; j <= n; ++j) {
                detpos &m = p[size_t(j)];
                if (m.GroupN != g)
                    continue;
                m.GroupN = int8_t(-g);
                m.ADXP = m.gx + xc;
                m.ADYP = m.gy + yc;
            }
        } else {
            p[size_t(i)].ADXP = xc;
            p[size_t(i)].ADYP = yc;
        }
        R = std::max(R, X + w);
    }
    if (R <= 0.01f || c <= 0.01f)
        return 0;
    // The tighter side decides: W = 800, H = 600, R = 400 and c = 240 give min(2, 2.5) = 2. The
    // height used is the limit c, not the height actually filled.
    return std::min(double(W) / R, double(H) / c);
}

// ---- turning and mirroring ------------------------------------------------------------------------------

void TMemMod::RotatePos(int32_t n, float a, bool apnt, float x, float y)
{
    detpos &pos = p[size_t(n)];
    // ADAng is the turn beneath the mirror, so a turn seen on a mirrored piece is stored with the
    // opposite sign.
    if (TestBitW(pos.ShowT, atrMirrored))
        a = -a;
    pos.ADAng = WrapTurn(pos.ADAng + a);
    if (!apnt)
        return;
    auto d = std::make_unique<DetRec>();
    if (!ADGetCSDet(*d, n))
        return;
    // The active point is read after the new angle is stored; the piece is then shifted by the
    // distance from there to (x, y), which holds that point in place. If the piece cannot be
    // fetched, the turn stays without the shift.
    const detpoint &ap = d->p[size_t(std::clamp(p[size_t(n)].AP.pnt, 1, DetPointSlots))];
    p[size_t(n)].ADXP += x - ap.x;
    p[size_t(n)].ADYP += y - ap.y;
}

void TMemMod::MirrorPos(int32_t n, float a, bool apnt, float x, float y)
{
    // Here a is the direction of the mirror axis. Without apnt the position stays and the piece is
    // mirrored where it lies.
    if (apnt)
        MirrorAbout(p[size_t(n)].ADXP, p[size_t(n)].ADYP, x, y, a);
    ADChangeMirrorAtr(n, a);
    ADMirrorActivePnt(n);
}

std::vector<int32_t> TMemMod::ClonesOf(int32_t n) const
{
    std::vector<int32_t> clones;
    const int32_t count = PieceCount();
    if (n < 1 || n > count)
        return clones;
    // Piece positions count from 1 and the model's records from 0, hence n - 1. An id of 0 finds
    // nothing, since a prntid of 0 means that a piece has no parent.
    const uint16_t id = cm->md.d[size_t(n - 1)].detid;
    for (int32_t j = 1; j <= count; ++j)
        if (j != n && id != 0 && cm->md.d[size_t(j - 1)].prntid == id)
            clones.push_back(j);
    return clones;
}

std::vector<int32_t> TMemMod::GroupMembers(int32_t n) const
{
    // The list is a copy, so callers may change GroupN while walking it. It includes n itself, and
    // an ungrouped piece yields just n; n must be a valid position.
    std::vector<int32_t> members;
    const int8_t g = p[size_t(n)].GroupN;
    if (g == 0)
        return {n};
    for (int32_t j = 1; j <= PieceCount(); ++j)
        if (p[size_t(j)].GroupN == g)
            members.push_back(j);
    return members;
}

void TMemMod::MoveGroup(int32_t n, float a, bool apnt, float x, float y, bool mirror)
{
    if (n < 1 || n > PieceCount())
        return;
    auto change = [&](int32_t m, bool withPoint) {
        if (mirror)
            MirrorPos(m, a, withPoint, x, y);
        else
            RotatePos(m, a, withPoint, x, y);
    };
    // An ungrouped piece takes its clones along, but they turn where they lie, so only n follows
    // the given point.
    if (p[size_t(n)].GroupN == 0) {
        change(n, apnt);
        for (const int32_t c : ClonesOf(n))
            change(c, false);
        return;
    }
    // Every member changes in place and then its position is carried about one common centre. That
    // centre is fixed before the loop, because the group's box changes as soon as the first member
    // turns.
    float cx = x, cy = y;
    if (!apnt) {
        float xi, yi, xa, ya;
        ADGroupMinMax(n, xi, yi, xa, ya, false);
        cx = (xi + xa) / 2;
        cy = (yi + ya) / 2;
    }
    const int8_t g = p[size_t(n)].GroupN;
    for (const int32_t m : GroupMembers(n)) {
        change(m, false);
        // A clone inside the same group gets its change as a member; without this check it would
        // be turned twice, or mirrored back.
        for (const int32_t c : ClonesOf(m))
            if (p[size_t(c)].GroupN != g)
                change(c, false);
        if (mirror)
            MirrorAbout(p[size_t(m)].ADXP, p[size_t(m)].ADYP, cx, cy, a);
        else
            TurnAbout(p[size_t(m)].ADXP, p[size_t(m)].ADYP, cx, cy, a);
    }
}

void TMemMod::ADDoRotateGroup(int32_t n, float a, bool apnt, float x, float y)
{
    MoveGroup(n, a, apnt, x, y, false);
}

void TMemMod::ADDoMirrorGroup(int32_t n, float a, bool apnt, float xp, float yp)
{
    MoveGroup(n, a, apnt, xp, yp, true);
}

void TMemMod::ADChangeMirrorAtr(int32_t n, float a)
{
    if (!ValidPos(n))
        return;
    detpos &pos = p[size_t(n)];
    ToggleBitW(pos.ShowT, atrMirrored);
    ToggleBitW(pos.ShowT, atrMirrorState);
    // An axis has no front or back, so a negative direction is moved by half a turn: -30 degrees
    // and 150 degrees are the same axis.
    const float a1 = a < 0 ? a + PiMemarrange : a;
    if (TestBitW(pos.ShowT, atrMirrored)) {
        pos.ADMAng = a1;
    } else {
        // Two mirrors make a turn by twice the angle between their axes.
        pos.ADAng = WrapTurn(pos.ADAng + 2 * (a1 - pos.ADMAng));
        pos.ADMAng = 0;
    }
    // The state is also kept in the model's own record, within the slots that record has.
    if (cm && n <= ModelPieceSlots)
        PutBitW(cm->md.d[size_t(n - 1)].wrd0, Wrd0MirrorState, TestBitW(pos.ShowT, atrMirrorState));
}

void TMemMod::ADMirrorActivePnt(int32_t i)
{
    auto d = std::make_unique<DetRec>();
    if (!ADGetCSDet(*d, i))
        return;
    activepoint &ap = p[size_t(i)].AP;
    const int32_t np = d->npoint;
    // Numbers past npoint are not on the contour, so the renumbering below does not apply to them.
    if (ap.pnt > np || np < 2)
        return;
    // A mirrored contour runs the other way round, so the index is counted from the other end.
    // With np = 10, point 3 becomes 8, or 7 on a piece with the fold bit.
    const int32_t k = TestBitW(d->inf.wrd0, Wrd0OnFold) ? np - ap.pnt : np + 1 - ap.pnt;
    ap.pnt = WrapIndexClosed(k, np);
}

void TMemMod::ADDoSymmetry(int32_t n)
{
    ADChangeDetAtr(n, atrSymmetric);
}

bool TMemMod::ADRotated(int32_t i) const
{
    if (!ValidPos(i) || !cm)
        return false;
    return TestBitW(p[size_t(i)].ShowT, atrMirrorState) || cm->d[size_t(i)].olp.ax != 0 ||
           p[size_t(i)].ADAng != 0;
}

bool TMemMod::ADExistRotated(bool all) const
{
    for (int32_t i = 1; i <= PieceCount(); ++i)
        if ((all || !TestBitW(p[size_t(i)].ShowT, atrHidden)) && ADRotated(i))
            return true;
    return false;
}

float TMemMod::ADScrAngle(int32_t i) const
{
    if (!ValidPos(i))
        return 0;
    // This is the turn that would bring the piece's line to direction 0; DoDet0Rotation applies
    // the same value.
    return -DirectionAngle(p[size_t(i)].glp2, p[size_t(i)].glp);
}

QString TMemMod::ADRotAngle(int32_t n)
{
    auto d = std::make_unique<DetRec>();
    if (!ADGetCSDet(*d, n))
        return QString();
    QString text = AngleToDegreeText(DirectionAngle(d->olp2, d->olp));
    if (TestBitW(p[size_t(n)].ShowT, atrMirrorState))
        text += QStringLiteral("\"");
    return text;
}

bool TMemMod::DoDet0Rotation(int32_t i)
{
    if (i < 1 || i > PieceCount())
        return false;
    auto d = std::make_unique<DetRec>();
    ADGetCSDet(*d, i);
    // Angle and mirror state are read before anything moves, as the calls below change both. The
    // 0.001 limit affects only the result; the turn is made in either case.
    const float x = DirectionAngle(p[size_t(i)].glp2, p[size_t(i)].glp);
    const bool mirrored = TestBitW(p[size_t(i)].ShowT, atrMirrorState);
    const bool result = std::fabs(x) > 0.001f || mirrored;
    ADDoRotateGroup(i, -x, false, 0, 0);
    // The mirror comes after the turn: the line then lies along the axis of direction 0, and
    // mirroring leaves it there.
    if (mirrored)
        ADDoMirrorGroup(i, 0, false, 0, 0);
    ADHoldRotatedGroup(i);
    ClearBitW(p[size_t(i)].ShowT, atrMirrorState);
    // The piece is read again, because holding the group has just saved a new shape. Its grain
    // line is then set to angle 0, through the grain source point if there is one.
    ADGetBaseDet(*d, i);
    int32_t source = 0;
    if (FindSpecialPoint(*d, atGrainSource, source)) {
        d->p[size_t(source)].ax = 0;
        GrainLineFromInnerPoint(*d, source);
    } else {
        ResetDetOriLine(*d, 0);
    }
    ADSave1Det(*d, i);
    return result;
}

void TMemMod::ADHoldRotatedGroup(int32_t n)
{
    if (n < 1 || n > PieceCount())
        return;
    auto d = std::make_unique<DetRec>();
    for (const int32_t m : GroupMembers(n)) {
        ADGetBaseDet(*d, m);
        // Saving through ADHoldDet rather than ADHold1Det lets the clones of each member follow.
        ADHoldDet(*d, m);
    }
}

// ---- groups -------------------------------------------------------------------------------------------

bool TMemMod::GroupFormed(float x, float y, float cx, float cy, int32_t &iact)
{
    iact = 0;
    const int32_t n = PieceCount();
    const float xi = std::min(x, cx), xa = std::max(x, cx);
    const float yi = std::min(y, cy), ya = std::max(y, cy);
    int8_t g = 1;
    // Finds the lowest free number: with groups 1 and 3 in use, g becomes 2. The sign is ignored
    // because layout makes numbers negative for a while, and 127 is the most an int8_t holds.
    for (bool used = true; used && g < 127;) {
        used = false;
        for (int32_t j = 1; j <= n && !used; ++j)
            used = std::abs(p[size_t(j)].GroupN) == g;
        if (used)
            ++g;
    }
    int32_t taken = 0;
    for (int32_t j = 1; j <= n; ++j) {
        detpos &pos = p[size_t(j)];
        if (!TestBitW(pos.ShowT, atrOnScreen) || pos.GroupN != 0)
            continue;
        // A piece is caught by its position alone, not by its outline.
        if (pos.ADXP < xi || pos.ADXP > xa || pos.ADYP < yi || pos.ADYP > ya)
            continue;
        pos.GroupN = g;
        iact = j;
        ++taken;
    }
    // One piece makes no group, so its number is taken back.
    if (taken < 2) {
        for (int32_t j = 1; j <= n; ++j)
            if (p[size_t(j)].GroupN == g)
                p[size_t(j)].GroupN = 0;
        iact = 0;
        return false;
    }
    float bxi, byi, bxa, bya;
    ADGroupMinMax(iact, bxi, byi, bxa, bya, false);
    const float mx = (bxi + bxa) / 2;
    const float my = (byi + bya) / 2;
    for (int32_t j = 1; j <= n; ++j)
        if (p[size_t(j)].GroupN == g) {
            // Offsets are kept from the centre of the group's box, so LayoutTrial can place the
            // whole group by adding the new centre to them.
            p[size_t(j)].gx = p[size_t(j)].ADXP - mx;
            p[size_t(j)].gy = p[size_t(j)].ADYP - my;
        }
    return true;
}

void TMemMod::GroupDestroy(int32_t ia, bool all)
{
    if (ia < 1 || ia > PieceCount() || p[size_t(ia)].GroupN == 0)
        return;
    const int8_t g = p[size_t(ia)].GroupN;
    auto release = [](detpos &pos) {
        pos.GroupN = 0;
        pos.gx = 0;
        pos.gy = 0;
    };
    // Taking one piece out of three leaves a group of two; out of two it leaves a single piece,
    // and the group is dissolved.
    if (!all) {
        release(p[size_t(ia)]);
        int32_t left = 0;
        for (int32_t j = 1; j <= PieceCount(); ++j)
            if (p[size_t(j)].GroupN == g)
                ++left;
        if (left > 1)
            return;
    }
    for (int32_t j = 1; j <= PieceCount(); ++j)
        if (p[size_t(j)].GroupN == g)
            release(p[size_t(j)]);
}

bool TMemMod::IsGroupDet(int32_t i, int32_t &gr) const
{
    gr = 0;
    if (!ValidPos(i))
        return false;
    gr = p[size_t(i)].GroupN;
    return gr != 0;
}

void TMemMod::ADGroupMinMax(int32_t n, float &xi, float &yi, float &xa, float &ya, bool invert)
{
    ADCalcDetMinMax(n, xi, yi, xa, ya);
    if (!ValidPos(n) || p[size_t(n)].GroupN == 0)
        return;
    const std::vector<int32_t> members = GroupMembers(n);
    for (const int32_t m : members) {
        if (m == n)
            continue;
        float mxi, myi, mxa, mya;
        ADCalcDetMinMax(m, mxi, myi, mxa, mya);
        xi = std::min(xi, mxi);
        yi = std::min(yi, myi);
        xa = std::max(xa, mxa);
        ya = std::max(ya, mya);
    }
    // The flip marks a group as measured. The member list was gathered beforehand, since a search
    // by number would fail once signs change.
    if (invert)
        for (const int32_t m : members)
            p[size_t(m)].GroupN = int8_t(-p[size_t(m)].GroupN);
}

// ---- clones -------------------------------------------------------------------------------------------

void TMemMod::ADHoldDet(DetRec &d, int32_t n)
{
    // Clones must follow before the parent is saved: FollowParent compares d with the stored
    // shape, and after ADHold1Det there would be no difference left to pass on.
    if (cm && n >= 1 && n <= PieceCount() && d.inf.prntid == 0 && ExistClone(d.inf.detid))
        FollowParent(d, n);
    ADHold1Det(d, n);
}

void TMemMod::FollowParent(const DetRec &d, int32_t n)
{
    auto now = std::make_unique<DetRec>(d);
    // The new and the old shape are both brought to the seam line, so that points with the same
    // pid are compared on the same line.
    SewLineToContour(*now);
    RemoveDuplicatePids(now->p, now->allpoint);
    QHash<int32_t, std::pair<float, float>> placed;
    for (int32_t k = 1; k <= LastDetPoint(*now) && placed.size() < MaxParentMoves; ++k) {
        const detpoint &q = now->p[size_t(k)];
        if (q.pid > 0 && q.at != atGrainSource && q.at != atInscription)
            placed.insert(q.pid, {q.x, q.y});
    }
    now.reset();
    auto old = std::make_unique<DetRec>();
    ADGetBaseDet(*old, n);
    SewLineToContour(*old);
    QHash<int32_t, std::pair<float, float>> moves;
    for (int32_t k = 1; k <= LastDetPoint(*old); ++k) {
        const detpoint &q = old->p[size_t(k)];
        const auto it = placed.constFind(q.pid);
        // What is kept is the shift, not the position. If a parent point goes from x = 10 to 12, a
        // clone's point at 11 goes to 13, and the clone keeps its own differences.
        if (q.pid > 0 && it != placed.cend() && !moves.contains(q.pid))
            moves.insert(q.pid, {it->first - q.x, it->second - q.y});
    }
    for (const int32_t c : ClonesOf(n)) {
        // The old parent shape is no longer needed once the shifts are known, so its memory serves
        // each clone in turn.
        auto clone = old.get();
        ADGetBaseDet(*clone, c);
        SewLineToContour(*clone);
        MarkClosedInnerLines(*clone);
        const auto before = std::make_unique<DetRec>(*clone);
        const int32_t last = LastDetPoint(*clone);
        std::vector<bool> fixed(size_t(last) + 1, false);
        for (int32_t k = 1; k <= last; ++k) {
            detpoint &q = clone->p[size_t(k)];
            const auto it = moves.constFind(q.pid);
            if (q.pid > 0 && it != moves.cend() && q.at != atGrainSource && q.at != atInscription) {
                q.x += it->first;
                q.y += it->second;
                fixed[size_t(k)] = true;
            } else if (TestBitW(q.t, ptLineEnd) ||
                       (k > 1 && TestBitW(clone->p[size_t(k - 1)].t, ptLineEnd))) {
                fixed[size_t(k)] = true;
            }
        }
        // Free points between two fixed ones follow the chord between them, as in grading.
        const int32_t lines = CountDetLines(*clone);
        for (int32_t ln = 1; ln <= lines; ++ln) {
            int32_t first = 0, end = 0;
            if (!GetLineRange(*clone, ln, first, end) || end <= first)
                continue;
            int32_t prev = first;
            for (int32_t k = first + 1; k <= end; ++k) {
                if (k < end && !fixed[size_t(k)])
                    continue;
                FollowChord(before->p, clone->p, prev, k);
                prev = k;
            }
        }
        // Closing points and the seam line are rebuilt only after every point has its final place,
        // and before the clone is saved.
        CloseDetContour(*clone);
        RecloseInnerLines(*clone);
        InitSewLine(*clone);
        ADHold1Det(*clone, c);
    }
}
