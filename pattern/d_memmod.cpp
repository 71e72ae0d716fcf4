/*
 * Holds the pieces of one open model in packed form and turns them into work records on demand. A
 * fetch unpacks a piece, grades it to a size and then turns, mirrors and shifts it as its entry in
 * the position table p says. A store goes the other way: it centres the record, clears the turn in
 * p and packs the result. Piece numbers start at 1 in p and cm->d, but the headers in md.d start
 * at 0, hence the n - 1 there. Opening a model sets cm, resets the positions, and then sends each
 * piece read from disk through the same store path. The undo ring is shared by the whole program
 * and keeps copies of the model buffer together with p.
 */
#include "d_memmod.h"

#include "d_Common.h"
#include "d_datatext.h"
#include "d_detfile.h"
#include "d_detfiles.h"
#include "d_detmarks.h"
#include "d_detmeas.h"
#include "d_dettrans.h"
#include "d_grade.h"
#include "d_modcat.h"
#include "d_modsel.h"
#include "d_msg.h"
#include "d_regini.h"
#include "d_rules.h"
#include "d_seam.h"
#include "d_syst.h"
#include "d_vercheck.h"
#include "p_path.h"
#include "p_safesave.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>

// Set to 0 at the end of LoadAllDet and raised once by each completed ADDelDet, so deleting a
// group of three pieces adds 3.
int32_t ModelChangeCounter = 0;
// May stay null; TBusy tests it before each call.
void (*MemModBusyHook)(bool on) = nullptr;

namespace
{

constexpr double Pi = std::numbers::pi;
constexpr float PlaceholderHalf = 50;
constexpr int32_t StoreVersion = 371;
// Bits of the piece header words and the model flag word this unit tests or sets.
constexpr int32_t Wrd1NeverStored = 1;
constexpr int32_t Wrd0CutDone = 13;
constexpr int32_t Wrd0MirrorState = 15;
constexpr int32_t WrdLocked = 8;

const QString ModelFullKey = QStringLiteral("cm037");
const QString ModelFullText = QStringLiteral("В модели не может быть больше %i деталей");

// Reports busy for the lifetime of a scope. The destructor makes the closing call, so an early
// return, such as a failed read in OpenModelInMemMod, still switches the busy state off.
struct TBusy {
    TBusy()
    {
        if (MemModBusyHook)
            MemModBusyHook(true);
    }
    ~TBusy()
    {
        if (MemModBusyHook)
            MemModBusyHook(false);
    }
    // A copy would have a destructor of its own and report the end of the work twice.
    TBusy(const TBusy &) = delete;
    TBusy &operator=(const TBusy &) = delete;
};

// The one undo ring of the program: model buffers and position tables of the last N + 1 states.
struct TModelUndoRing {
    // Undo depth; 0 turns the ring off, and SaveUndo and Undo then return at once.
    int32_t N = 0;
    // Slot of the state now shown, or -1 before the first save.
    int32_t last = -1;
    // Highest slot index in use, not a number of states: -1 is an empty ring, 0 holds one state,
    // and it stops growing at N.
    int32_t count = -1;
    // Steps that can still be taken back; redo below is the same for steps forward. One step moves
    // a unit from one to the other.
    int32_t undo = 0;
    int32_t redo = 0;
    std::vector<std::unique_ptr<ModXY>> bufs;
    std::vector<std::unique_ptr<screenmodel>> positions;
};
TModelUndoRing UndoRing;

// Copies the first ncrdim rows of the table and leaves the rest behind. A negative ncrdim gives no
// rows, and one beyond the table is cut to its size.
void PackRules(const RuleBuf &from, uint16_t ngr, VarRuleBuf &to)
{
    to.ncr = from.ncr;
    to.ncrdim = from.ncrdim;
    to.ngr = ngr;
    to.ndim = from.ndim;
    to.num = from.num;
    const size_t rows = size_t(std::clamp<int32_t>(from.ncrdim, 0, int32_t(from.p.size())));
    to.p.assign(from.p.begin(), from.p.begin() + ptrdiff_t(rows));
}

void UnpackRules(const VarRuleBuf &from, int32_t n, RuleBuf &to)
{
    to.ncr = from.ncr;
    to.ncrdim = from.ncrdim;
    // The piece number is supplied at each unpacking rather than trusted from storage, so
    // ADChangeDet can exchange packed pieces without touching their rules.
    to.detnum = n;
    to.ndim = from.ndim;
    to.num = from.num;
    to.p = from.p;
}

// A quarter turn, Pi / 2, gives 9000. The result is 16 bits wide, so the angle has to stay within
// about 327 degrees either way; a full turn of 36000 would not fit.
int16_t HundredthsOfDegree(double radians)
{
    return int16_t(RoundHalfEven(radians * 18000.0 / Pi));
}

// Marks of these kinds hold a text template in their name, which FetchDet expands for the fetched
// size. Other kinds keep the name as stored.
bool IsTemplateMark(const detmark &m)
{
    return m.tp == 0 || m.tp == 6;
}

// Before a piece's rules are turned with it: unused rules dropped and rule letters resolved on the seam
// line, which is what is stored, and the contour's points given the same resolved rules, so that a turned
// piece stored again grades as it was shown.
void ResolveRulesForTurn(DetRec &d)
{
    // The work is done on a copy because SewLineToContour replaces the contour. Afterwards point k
    // of the copy's p matches point k of d.w, which the loops below rely on.
    auto seam = std::make_unique<DetRec>(d);
    const bool hasSeam = seam->sewpoint > 0;
    SewLineToContour(*seam);
    // Seam points whose rule is still given by letters (negative r), grouped by rule text. They
    // have to be collected before ResolveRuleLetters, which replaces the negative r this test
    // looks for.
    QHash<QString, std::vector<int32_t>> lettered;
    for (int32_t k = 1; k <= LastDetPoint(*seam); ++k) {
        const detpoint &q = seam->p[size_t(k)];
        if (TestBitW(q.t, ptControl) && q.r < 0)
            lettered[PointRuleText(q)].push_back(k);
    }
    DropUnusedRules(*seam);
    ResolveRuleLetters(*seam);
    d.r = seam->r;
    // A piece that came without a seam line has nothing to update in w, so the count is 0 and the
    // loop is skipped.
    const int32_t seamCount = hasSeam ? std::min<int32_t>(LastDetPoint(*seam), DetPointSlots) : 0;
    for (int32_t k = 1; k <= seamCount; ++k) {
        detpoint &q = d.w[size_t(k)];
        // This test needs the old negative r, so it comes before the line that overwrites r with
        // the resolved rule.
        if (TestBitW(q.t, ptControl) && q.r < 0)
            MarkPointRuled(q.t);
        q.r = seam->p[size_t(k)].r;
        if (TestBitW(q.t, ptControl) && q.r != 0)
            SetBitW(q.t, ptRuleMirror);
    }
    // Contour points are matched by rule text, not by index, because the contour may already be a
    // cut contour whose numbering differs from the seam line. If several seam points share the
    // text, the first one gives the rule.
    for (int32_t i = 1; i <= LastDetPoint(d); ++i) {
        detpoint &q = d.p[size_t(i)];
        if (!TestBitW(q.t, ptControl) || q.r >= 0)
            continue;
        const auto it = lettered.constFind(PointRuleText(q));
        if (it == lettered.cend())
            continue;
        q.r = seam->p[size_t(it->front())].r;
        MarkPointRuled(q.t);
    }
    // Runs over the whole table again so that points whose rule was a number from the start get
    // the bit too, not just those resolved above.
    for (int32_t i = 1; i <= LastDetPoint(d); ++i)
        if (TestBitW(d.p[size_t(i)].t, ptControl) && d.p[size_t(i)].r != 0)
            SetBitW(d.p[size_t(i)].t, ptRuleMirror);
}

} // namespace

// ---- lifecycle ----------------------------------------------------------------------------------------

TMemMod::TMemMod(ModXY *c) : cm(c)
{
    ADInitShow0(false);
}

void TMemMod::Done()
{
    str.clear();
}

// The result is 0 without a model, so a test of n against PieceCount also guards the uses of cm
// that follow it. A piece count larger than the position table is cut to the table.
int32_t TMemMod::PieceCount() const
{
    return cm ? std::min<int32_t>(cm->md.ndet, ModelPositionSlots) : 0;
}

// ---- undo ring ----------------------------------------------------------------------------------------

void TMemMod::InitUndo()
{
    // Saved states are dropped first, so calling this again starts an empty ring. Without a
    // settings store the depth is 15.
    EndUndo();
    int32_t n = RegIni ? RegIni->ReadInteger(QStringLiteral("krvtmod"), QStringLiteral("memory"), 15) : 15;
    n = std::clamp(n, 0, MaxUndoDepth);
    UndoRing.N = n;
    if (n == 0)
        return;
    // One slot more than the depth, because the current state takes a slot as well. The slots hold
    // null pointers until SaveUndo fills them.
    UndoRing.bufs.resize(size_t(n) + 1);
    UndoRing.positions.resize(size_t(n) + 1);
}

void TMemMod::EndUndo()
{
    UndoRing = TModelUndoRing{};
}

// Records the present state as the current one, so it is to be called after a change, with one
// call beforehand for the starting state. With N = 2 the first three saves fill slots 0, 1 and 2
// and leave undo at 0, 1 and 2; the fourth wraps to slot 0, overwrites the oldest state and leaves
// undo at 2.
void TMemMod::SaveUndo(QObject *ap)
{
    TModelUndoRing &u = UndoRing;
    if (u.N == 0 || !cm)
        return;
    u.count = std::min(u.count + 1, u.N);
    ++u.last;
    if (u.last > u.count)
        u.last = 0;
    u.undo = std::min(u.undo + 1, u.count);
    // The copy shares every piece buffer with the open model; the next store into a piece gives the model
    // a buffer of its own for that piece only.
    auto buf = std::make_unique<ModXY>(*cm);
    buf->tix = ap;
    u.bufs[size_t(u.last)] = std::move(buf);
    u.positions[size_t(u.last)] = std::make_unique<screenmodel>(p);
    // A new change after some steps back starts a new branch, so the states ahead can no longer be
    // reached.
    u.redo = 0;
}

// A negative k goes back and a positive one forward; steps are taken one at a time, since the wrap
// below jumps to the end of the ring whatever the overshoot. With count = 15 and last = 0,
// Undo(-1) lands on slot 15, lowers undo by one and raises redo by one.
void TMemMod::Undo(int32_t k)
{
    TModelUndoRing &u = UndoRing;
    if (u.N == 0 || !cm)
        return;
    if (k <= 0) {
        if (u.undo <= 0)
            return;
        u.last += k;
        if (u.last < 0)
            u.last = u.count;
    } else {
        if (u.redo <= 0)
            return;
        u.last += k;
        if (u.last > u.count)
            u.last = 0;
    }
    u.undo += k;
    u.redo -= k;
    const size_t slot = size_t(u.last);
    // The state is copied into the caller's buffer rather than cm being pointed at the ring, so
    // pointers to the open model stay valid and the ring keeps its own copy for a later redo.
    if (u.bufs[slot])
        *cm = *u.bufs[slot];
    if (u.positions[slot])
        p = *u.positions[slot];
}

void TMemMod::SetUndoAction(QAction *bb, QAction *bf)
{
    const TModelUndoRing &u = UndoRing;
    if (bb)
        bb->setEnabled(u.N > 0 && u.undo > 0);
    if (bf)
        bf->setEnabled(u.N > 0 && u.redo > 0);
}

// ---- packing ------------------------------------------------------------------------------------------

void TMemMod::PackDet(const DetRec &d, detbuf &b) const
{
    // Only the seam line and the inner points go into storage. The contour p is left out, because
    // UnpackDet makes it again from the seam line; changes made to p alone are therefore lost.
    b.inrpoint = d.inrpoint;
    b.sewpoint = d.sewpoint;
    // Points are numbered from 1 in the work record and from 0 in the packed vector. With sewpoint
    // 40 and inrpoint 5, slots 1 to 45 become b.w[0] to b.w[44].
    const int32_t count = std::clamp<int32_t>(d.sewpoint + d.inrpoint, 0, DetPointSlots);
    b.w.assign(d.w.begin() + 1, d.w.begin() + 1 + count);
    b.nmark = d.nmark;
    b.mark = d.mark;
    PackRules(d.r.pri, d.r.ngr0, b.pri);
    PackRules(d.r.pro, d.r.ngr0, b.pro);
    PackRules(d.r.r, d.r.ngr0, b.rb);
    b.ngrpri = d.r.ngrpri;
    for (size_t k = 0; k < b.id.size(); ++k)
        AssignText(b.id[k], d.r.id0[k]);
    b.dscr = d.dscr;
    b.olp = d.olp;
    b.center = d.center;
    b.olp2 = d.olp2;
    b.tol = d.tol;
    b.tol2 = d.tol2;
    b.ra = d.raxx;
    b.rma = 0;
    b.mirr = d.mirrd;
    b.oncor = d.oncorrection;
    b.sewcor = d.sewcorrection;
    b.ovocor = d.ovocorrection;
    b.ovouse = d.useovo;
    b.xv = d.xv;
}

void TMemMod::UnpackDet(const detbuf &b, DetRec &d, int32_t n, bool bounds) const
{
    // The length of the packed vector decides, not the stored counts: whatever follows the seam
    // line counts as inner points. 45 packed points with sewpoint 40 give 5 inner ones, and a
    // sewpoint above 45 would be cut to 45 and leave none.
    const int32_t count = std::min<int32_t>(int32_t(b.w.size()), DetPointSlots);
    std::copy(b.w.begin(), b.w.begin() + count, d.w.begin() + 1);
    d.sewpoint = uint16_t(std::min<int32_t>(b.sewpoint, count));
    d.inrpoint = uint16_t(count - d.sewpoint);
    d.nmark = b.nmark;
    d.mark = b.mark;
    UnpackRules(b.pri, n, d.r.pri);
    UnpackRules(b.pro, n, d.r.pro);
    UnpackRules(b.rb, n, d.r.r);
    d.r.detnum = n;
    d.r.ngrpri = b.ngrpri;
    for (size_t k = 0; k < b.id.size(); ++k)
        AssignText(d.r.id0[k], b.id[k]);
    d.dscr = b.dscr;
    d.olp = b.olp;
    d.center = b.center;
    d.olp2 = b.olp2;
    d.tol = b.tol;
    d.tol2 = b.tol2;
    d.raxx = b.ra;
    d.rma = b.rma;
    // Derived from the position on each fetch, not read from the packed piece.
    d.rotx = HundredthsOfDegree(ADScrAngle(n));
    d.mirrd = b.mirr;
    d.oncorrection = b.oncor;
    d.sewcorrection = b.sewcor;
    d.ovocorrection = b.ovocor;
    d.useovo = b.ovouse;
    d.xv = b.xv;
    // Needs w and both counts in place, as it makes the contour from them; the bounds are taken
    // from that contour and so come last.
    SewLineToContour(d);
    if (bounds)
        CalcDetBounds(d);
}

// ---- fetching -----------------------------------------------------------------------------------------

void TMemMod::FormDetInf(DetRec &d, int32_t cs, int32_t n, ModelRec &cmod)
{
    // The place is copied into the model's header before the record is filled from it. A fetch
    // therefore also writes to md.d, which is why LoadAllDet has to fill p before it loads any
    // piece.
    if (ValidPos(n)) {
        cmod.d[size_t(n - 1)].xp = p[size_t(n)].ADXP;
        cmod.d[size_t(n - 1)].yp = p[size_t(n)].ADYP;
    }
    FillDetHeader(d, cs, n, cmod, cmod.dp.cm);
    d.ngr0 = d.r.ngr0;
    d.nsizes = cmod.sz.nsizes;
}

// The highest point slot the counts of d reach.
static int32_t PointReach(const DetRec &d)
{
    // The counts need not agree, so the largest is taken: npoint 60, sewpoint 40 and inrpoint 5
    // reach slot 65 through the contour, though the seam line ends at 45.
    const int32_t reach = std::max({int32_t(d.allpoint), d.npoint + d.inrpoint, d.sewpoint + d.inrpoint,
                                    int32_t(d.vpoint)});
    return std::clamp(reach, 0, DetPointSlots);
}

static bool IsBlankPoint(const detpoint &q)
{
    // A field added to detpoint has to be tested here too. Otherwise a slot that differs from the
    // default in that field alone would pass for blank, and its old value could show up in the
    // next piece fetched.
    return q.x == 0 && q.y == 0 && q.t == 0 && q.r == 0 && q.c == 0 && q.ct == 0 && q.clt == 0 && q.nt == 0 &&
           q.at == 0 && q.ax == 0 && q.ids.isNull() && q.ar == 0 && q.rma == 0 && q.pid == 0 && q.npid == 0 &&
           !q.sel && q.v == 0;
}

// Past its counts a table may still hold what a placement appended or a deletion shifted out, in the slots
// right after them: the last slot of that run.
static int32_t FilledReach(const pntarray &pts, int32_t last)
{
    while (last < DetPointSlots && !IsBlankPoint(pts[size_t(last) + 1]))
        ++last;
    return last;
}

// d as a new record cleared by ClearDet is, blanking only the point slots it has filled: a fetch then costs
// the points in use rather than the 1547 slots of each table.
static void ResetFetchTarget(DetRec &d)
{
    // Read before the counts are set to 0 below; afterwards it would find nothing to blank.
    const int32_t counted = PointReach(d);
    // The added 1 makes each value an end position that includes slot 0. With counts reaching 65
    // and two leftover points after them, slots 0 to 67 are blanked.
    const auto p = size_t(FilledReach(d.p, counted)) + 1, w = size_t(FilledReach(d.w, counted)) + 1;
    std::fill(d.p.begin(), d.p.begin() + p, detpoint{});
    std::fill(d.w.begin(), d.w.begin() + w, detpoint{});
    std::fill(d.v.begin(), d.v.begin() + std::max(p, w), QPoint());
    d.npoint = d.inrpoint = d.sewpoint = d.allpoint = d.vpoint = 0;
    // UnpackDet writes every mark slot, every rule id and the whole description.
    ClearDetFieldsButTables(d);
    // What ClearDet leaves as it was.
    d.stname.clear();
    d.model = modelnamer{};
    d.xgmi = d.xgma = d.ygmi = d.ygma = 0;
    d.rotx = 0;
}

void TMemMod::ADGetDet0(DetRec &d, int32_t cs, int32_t n)
{
    // Gives the piece graded but in its own coordinates, without the turn, mirroring and shift of
    // its position.
    FetchDet(d, cs, n, false);
}

// placed: ADDoOper follows, which finds the bounds of the placed piece, so the unpacked piece's are skipped:
// nothing before it reads them.
void TMemMod::FetchDet(DetRec &d, int32_t cs, int32_t n, bool placed)
{
    // The one-shot flag is dropped on this path as well, so a failed fetch does not leave it for
    // the next piece.
    if (!cm || !ValidPos(n)) {
        ClearDet(d);
        usezeroingrule = false;
        return;
    }
    ModelRec &md = cm->md;
    // The piece is unpacked and graded in the caller's record itself, with no work record to make and copy.
    ResetFetchTarget(d);
    FormDetInf(d, cs, n, md);
    UnpackDet(cm->d[size_t(n)], d, n, !placed);
    const uint16_t z = p[size_t(n)].zeroingrul;
    // usezeroingrule is a request for a single fetch, and a position with zeroingrul 0 has no rule
    // to apply. The rule has to be applied before GradeDetInPlace, since grading works from the
    // rules it alters.
    if (usezeroingrule && z != 0) {
        PrepareDetForGrading(d);
        ApplyZeroingRule(d.p, d.allpoint, d.r, z);
        InitSewLine(d);
    }
    d.r.zr = z;
    usezeroingrule = false;
    d.basesize = md.sz.basesize;
    // Kept between fetches to spare an allocation each time. Two fetches through the same TMemMod
    // share it and so must not run at once.
    if (!gradeScratch_)
        gradeScratch_ = std::make_unique<pntarray>();
    GradeDetInPlace(d, md.sz.basesize, cs, *gradeScratch_);
    // FetchStored clears this bit for the time of its call, because an unfolded piece must not be
    // packed again.
    if (TestBitW(p[size_t(n)].ShowT, atrSymmetric))
        AlignDetOriLine(d, true);
    if (cm->wsew)
        BuildCutContour(d);
    // A template without a code reads none of the piece's values: they (and today's date, which asks the
    // system for its time zone) are worked out only for a template that has one.
    std::optional<VarValue> values;
    VarValue noCodes;
    noCodes.tpe = 3;
    for (int32_t k = 1; k <= std::min<int32_t>(d.nmark, DetMarkSlots); ++k) {
        detmark &m = d.mark[size_t(k)];
        // The template is kept here because name is about to be replaced by its expansion.
        // ADHold1Det copies it back before packing, so codes survive a fetch and a store.
        m.savename = m.name;
        if (!IsTemplateMark(m))
            continue;
        if (!m.savename.contains(u'&')) {
            m.name = ExpandMarkTemplate(m.savename, noCodes);
            continue;
        }
        // Filled at the first template with a code and reused for the remaining marks of this
        // piece.
        if (!values) {
            DetToVarValue(d, values.emplace());
            values->len = md.il;
        }
        m.name = ExpandMarkTemplate(m.savename, *values);
    }
    d.krvtmodver = StoreVersion;
}

void TMemMod::ADTurnDet(DetRec &d, int32_t n) const
{
    if (!ValidPos(n))
        return;
    const detpos &pos = p[size_t(n)];
    const bool mirrored = TestBitW(pos.ShowT, atrMirrored);
    if (mirrored || std::fabs(pos.ADAng) >= 0.00001f) {
        // The order is turn first, then mirror, for the points and for the rules alike. Swapping
        // them would give another picture, and CentreForFile repeats the same order for the
        // centre. With neither a mirror nor a noticeable angle, the points and rules stay
        // untouched.
        RotateDetByAngle(d, pos.ADAng);
        if (mirrored)
            MirrorDet(d, false, pos.ADMAng);
        ResolveRulesForTurn(d);
        RotateDetRules(d.r, pos.ADAng);
        if (mirrored)
            MirrorDetRulesByAngle(d.r, pos.ADMAng);
    }
}

void TMemMod::ADDoOper(DetRec &d, int32_t n)
{
    if (!ValidPos(n))
        return;
    ADTurnDet(d, n);
    detpos &pos = p[size_t(n)];
    // The shift follows the turn, as the piece is turned in its own coordinates and then carried
    // to its place. Everything recorded in pos below is therefore in placed coordinates.
    ShiftDet(d, pos.ADXP, pos.ADYP);
    int32_t source = 0;
    GrainLineFromInnerPoint(d, source);
    pos.glp = d.olp;
    pos.glp2 = d.olp2;
    CalcDetSquare(d);
    CalcDetBounds(d);
    // The bounds are the first points of the extreme coordinates, so the extent is read off them.
    if (d.npoint >= 1 && d.npoint <= DetPointSlots) {
        pos.ADIX = d.p[size_t(d.nxi)].x;
        pos.ADAX = d.p[size_t(d.nxa)].x;
        pos.ADIY = d.p[size_t(d.nyi)].y;
        pos.ADAY = d.p[size_t(d.nya)].y;
    } else {
        DetExtent(d, pos.ADIX, pos.ADAX, pos.ADIY, pos.ADAY);
    }
    // Keeps the index inside the table, so an unset pnt of 0 reads point 1. It is not limited to
    // the points this piece really has.
    const int32_t k = std::clamp(pos.AP.pnt, 1, DetPointSlots);
    pos.AP.p = d.p[size_t(k)];
    ADSetActivePnt(pos.AP);
}

// Moves an unplaced piece so that the middle of its extent lies at the origin, and returns the
// place that keeps it looking the same. An unturned piece spanning 10 to 30 by 0 to 40 at place
// (100, 50) is moved by (-20, -20), and its new place is (120, 70).
void TMemMod::CentreForFile(DetRec &d, int32_t n, float &xp, float &yp) const
{
    const detpos &pos = p[size_t(n)];
    float xmin, xmax, ymin, ymax;
    DetExtent(d, xmin, xmax, ymin, ymax);
    const float cx = (xmin + xmax) / 2, cy = (ymin + ymax) / 2;
    // A piece centred already (within rounding) keeps its coordinates, so that saving again writes the same.
    if (std::fabs(cx) < 0.001f && std::fabs(cy) < 0.001f) {
        xp = pos.ADXP;
        yp = pos.ADYP;
        return;
    }
    MoveDet(d, -cx, -cy);
    // The centre's place: turned and mirrored as the position shows the piece.
    float ox = cx, oy = cy;
    if (std::fabs(pos.ADAng) >= 0.00001f) {
        // As RotateDetByAngle turns: quarter and half turns exactly.
        constexpr float pi = std::numbers::pi_v<float>;
        const float a = pos.ADAng;
        float c = std::cos(a), sn = std::sin(a);
        // In float arithmetic the cosine of a quarter turn is a tiny number rather than 0, which
        // would shift the place slightly; these two cases use exact values.
        if (EqualF(std::fabs(a), pi)) {
            c = -1;
            sn = 0;
        } else if (EqualF(std::fabs(a), pi / 2)) {
            c = 0;
            sn = a > 0 ? 1.0f : -1.0f;
        }
        RotateByCosSin(ox, oy, c, -sn);
    }
    // Mirroring comes after the turn, as in ADTurnDet.
    if (TestBitW(pos.ShowT, atrMirrored))
        MirrorByAxis(ox, oy, std::cos(pos.ADMAng), std::sin(pos.ADMAng));
    xp = pos.ADXP + ox;
    yp = pos.ADYP + oy;
}

bool TMemMod::ADGetDet(DetRec &d, int32_t cs, int32_t n)
{
    if (n < 1 || n > PieceCount()) {
        ClearDet(d);
        return false;
    }
    FetchDet(d, cs, n, true);
    ADDoOper(d, n);
    // The active point is taken once more after placing, so that its number, size and coordinates
    // describe this fetch. Its earlier distance no longer applies.
    activepoint &ap = p[size_t(n)].AP;
    ap.det = n;
    ap.size = cs;
    ap.p = d.p[size_t(std::clamp(ap.pnt, 1, DetPointSlots))];
    ap.init = true;
    ap.dist = 0;
    return true;
}

bool TMemMod::ADGetCSDet(DetRec &d, int32_t n)
{
    // Without a model the size passed is 0, and ADGetDet then turns the request down because
    // PieceCount is 0 too.
    return ADGetDet(d, cm ? cm->md.dp.csize : 0, n);
}

bool TMemMod::ADGetBaseDet(DetRec &d, int32_t n)
{
    return ADGetDet(d, cm ? cm->md.sz.basesize : 0, n);
}

void TMemMod::ADGetDetPolus(int32_t n, float &dx, float &dy)
{
    dx = dy = 0;
    if (n < 1 || n > PieceCount())
        return;
    // The record carries large point tables, so it is put on the heap rather than the stack.
    auto d = std::make_unique<DetRec>();
    // ADGetDet0 leaves out the turn, so the width and height are those of the piece itself in the
    // base size, however it lies on the screen.
    ADGetDet0(*d, cm->md.sz.basesize, n);
    float xi, xa, yi, ya;
    DetExtent(*d, xi, xa, yi, ya);
    dx = xa - xi;
    dy = ya - yi;
}

void TMemMod::ADCalcDetMinMax(int32_t n, float &xi, float &yi, float &xa, float &ya)
{
    // Fetches the piece in the current size, which also refreshes its position entry;
    // ADGetMinMaxXY just reads what is there. Note the order xi, yi, xa, ya, while DetExtent takes
    // xi, xa, yi, ya.
    xi = yi = xa = ya = 0;
    auto d = std::make_unique<DetRec>();
    if (!ADGetCSDet(*d, n))
        return;
    DetExtent(*d, xi, xa, yi, ya);
    bool alt = false;
    for (int32_t i = d->npoint + 1; i <= LastDetPoint(*d) && !alt; ++i)
        alt = IsAltLinePoint(*d, i);
    if (!alt)
        return;
    // An alternative line can run outside the contour, so once a piece has one, all its points are
    // measured instead of the contour alone.
    for (int32_t i = 1; i <= LastDetPoint(*d); ++i) {
        const detpoint &q = d->p[size_t(i)];
        xi = std::min(xi, q.x);
        xa = std::max(xa, q.x);
        yi = std::min(yi, q.y);
        ya = std::max(ya, q.y);
    }
}

void TMemMod::ADGetMinMaxXY(int32_t n, float &xi, float &yi, float &xa, float &ya)
{
    xi = yi = xa = ya = 0;
    if (!ValidPos(n))
        return;
    // These are the bounds left by the last ADDoOper on this piece; after a change they are out of
    // date until the piece is fetched again.
    const detpos &pos = p[size_t(n)];
    xi = pos.ADIX;
    yi = pos.ADIY;
    xa = pos.ADAX;
    ya = pos.ADAY;
}

// ---- storing ------------------------------------------------------------------------------------------

void TMemMod::ADHold1Det(DetRec &d, int32_t n)
{
    EnsureDetOriLine(d);
    if (!HasCenterPoint(d))
        SetDetCenter(d);
    // A position outside the table is a programming error, whatever its sign.
    if (!cm || !ValidPos(n)) {
        ShowFatal(QStringLiteral("Hold Det ERROR"));
        return;
    }
    ModelRec &md = cm->md;
    if (d.sewpoint == 0 && d.npoint > 0)
        InitSewLine(d);
    // A piece centred already (a saved one, within rounding) keeps its coordinates: moving it by a rounding
    // error would change the digits a second save writes.
    float xmin, xmax, ymin, ymax;
    // The sum of the two limits is twice the centre, so 0.002 here equals the tolerance of 0.001
    // in CentreForFile. Limits of -49.9995 and 50.0005 add up to 0.001 and count as centred.
    DetExtent(d, xmin, xmax, ymin, ymax);
    if (std::fabs(xmin + xmax) >= 0.002f || std::fabs(ymin + ymax) >= 0.002f)
        CenterDet(d);
    else
        MoveDet(d, 0, 0); // what a move does besides moving: special points and bounds
    // A record fetched with ADGetDet already has the turn in its points. The angles are cleared so
    // that the next fetch does not turn it a second time; a caller storing an unturned record has
    // to put them back, as StoreKeepingPlace does.
    AD0Oper(n);
    detpos &pos = p[size_t(n)];
    // The offset in d.center is moved over to the place and then zeroed, so storing the same
    // record again does not shift the place twice.
    pos.ADXP -= d.center.x;
    pos.ADYP -= d.center.y;
    d.center.x = 0;
    d.center.y = 0;
    d.det = n;

    SewLineToContour(d);
    ClearBitW(d.inf.wrd0, Wrd0CutDone);
    // Held to the components the model has and to the size of the table. The name is then read
    // from the model, so a stale name in the record gives way to the one that belongs to the
    // number.
    d.inf.cmpnum =
        uint8_t(std::clamp<int32_t>(d.inf.cmpnum, 0, std::min<int32_t>(md.ncmp, ModelComponentSlots - 1)));
    d.inf.cmpname = md.cmp[d.inf.cmpnum].name;
    d.inf.unitnum =
        uint8_t(std::clamp<int32_t>(d.inf.unitnum, 0, std::min<int32_t>(md.nunits, ModelComponentSlots - 1)));
    d.inf.unitname = md.units[d.inf.unitnum].name;
    md.d[size_t(n - 1)] = d.inf;

    const int32_t count = std::min<int32_t>(d.sewpoint + d.inrpoint, DetPointSlots);
    // Control points need an id of their own in storage; those without one get it here. The
    // contour was just made from the seam line, so the same index takes the id in p as well.
    for (int32_t k = 1; k <= count; ++k)
        if (TestBitW(d.w[size_t(k)].t, ptControl) && d.w[size_t(k)].pid == 0) {
            EnsurePointPid(d.w, count, k);
            if (k <= d.allpoint)
                d.p[size_t(k)].pid = d.w[size_t(k)].pid;
        }
    for (int32_t k = 1; k <= std::min<int32_t>(d.nmark, DetMarkSlots); ++k)
        d.mark[size_t(k)].name = d.mark[size_t(k)].savename;
    // With a grain end point the angle comes from the line between the two points, in hundredths
    // of a degree. Otherwise olp.ax is rounded without conversion, so it must already be in that
    // unit.
    if (d.olp2.at == atGrainEnd)
        d.raxx = HundredthsOfDegree(DirectionAngle(d.olp2, d.olp));
    else
        d.raxx = int16_t(RoundHalfEven(d.olp.ax));
    // A new buffer is taken instead of writing into the old one, which states in the undo ring may
    // share and must keep unchanged.
    detbuf &b = cm->d.Renew(size_t(n), detbuf{});
    PackDet(d, b);
}

void TMemMod::DeletePieceFiles(int32_t n)
{
    modelnamer namer = cm->md.dp.cm;
    DeleteDetFiles(cm->md, namer, n);
}

void TMemMod::WriteTempFile(DetRec &d, int32_t i)
{
    if (TestBitW(p[size_t(i)].ShowT, atrPlaceholder)) {
        // The file of a piece that could not be read is all there is of it: it stays for the user to mend.
        if (!ADUnreadDet(i))
            DeletePieceFiles(i);
        return;
    }
    // The cut contour and the mark names set below belong in the file only. StoreDet still has to
    // pack d, so it must not see them.
    auto copy = std::make_unique<DetRec>(d);
    if (copy->sewpoint == 0)
        InitSewLine(*copy);
    for (int32_t k = 1; k <= std::min<int32_t>(copy->nmark, DetMarkSlots); ++k)
        if (copy->mark[size_t(k)].tp == 0)
            copy->mark[size_t(k)].name = copy->mark[size_t(k)].savename;
    BuildCutContour(*copy);
    modelnamer namer = cm->md.dp.cm;
    SaveDetOfModel(*copy, cm->md, namer, i);
}

void TMemMod::StoreDet(DetRec &d, int32_t i, bool clone)
{
    // A piece with this bit is passed over silently, before its number is even tested.
    if (TestBitW(d.inf.wrd1, Wrd1NeverStored))
        return;
    if (!cm || !ValidPos(i)) {
        ShowFatal(QStringLiteral("Hold Det ERROR"));
        return;
    }
    // Carries the state from the position into the header, where it is saved; ADLoadDet copies it
    // back into the position.
    PutBitW(d.inf.wrd0, Wrd0MirrorState, TestBitW(p[size_t(i)].ShowT, atrMirrorState));
    // The file comes first, while d and its position are as the caller gave them: ADHold1Det then
    // moves the piece to its centre and clears the angles.
    if (tmpmodel)
        WriteTempFile(d, i);
    if (clone)
        ADHoldDet(d, i);
    else
        ADHold1Det(d, i);
}

void TMemMod::ADSave1Det(DetRec &d, int32_t i)
{
    StoreDet(d, i, false);
}

void TMemMod::ADSaveClone(DetRec &d, int32_t i)
{
    StoreDet(d, i, true);
}

void TMemMod::MakePlaceholder(DetRec &d)
{
    // MakeRectDet fills the whole record, so the header is set aside and put back; the placeholder
    // keeps the name and ids of the piece it stands for.
    const OneDetInf inf = d.inf;
    MakeRectDet(d, true, PlaceholderHalf, PlaceholderHalf);
    d.inf = inf;
    ResetDetOriLine(d, 0);
    SetDetCenter(d);
}

void TMemMod::ADLoadDet(int32_t cs, int32_t i, bool &exs)
{
    exs = false;
    if (!cm || !ValidPos(i))
        return;
    ModelRec &md = cm->md;
    auto d = std::make_unique<DetRec>();
    modelnamer namer = md.dp.cm;
    const bool loaded = LoadDetOfSize(md, namer, cs, i, *d);
    // The file holds the templates in name, while a store takes them from savename. Without this
    // copy the store below would wipe them.
    for (int32_t k = 1; k <= std::min<int32_t>(d->nmark, DetMarkSlots); ++k)
        d->mark[size_t(k)].savename = d->mark[size_t(k)].name;
    detpos &pos = p[size_t(i)];
    if (loaded) {
        exs = HasSeamAllowance(*d);
    } else {
        SetBitW(pos.ShowT, atrPlaceholder);
        // Any earlier record goes first, so loading the piece again does not list it twice.
        DropUnreadRecord(i);
        // The header is copied now, before the placeholder is stored over it. SaveModelSpec writes
        // this copy back, so a save does not replace the unread piece's header with the
        // placeholder's.
        cm->unread.push_back({i, md.d[size_t(i - 1)], GetDetFileName(md, namer, cs, i)});
        d->inf = md.d[size_t(i - 1)];
        MakePlaceholder(*d);
    }
    EnsureDetOriLine(*d);
    if (!HasCenterPoint(*d))
        SetDetCenter(*d);
    int32_t source = 0;
    GrainLineFromInnerPoint(*d, source);
    pos.glp = d->olp;
    pos.glp2 = d->olp2;
    PutBitW(pos.ShowT, atrMirrorState, TestBitW(d->inf.wrd0, Wrd0MirrorState));
    FormDetInf(*d, cs, i, md);
    // A piece that could not be read stays in memory only: its damaged file is kept for the user to mend.
    if (loaded)
        ADSave1Det(*d, i);
    else
        ADHold1Det(*d, i);
}

bool TMemMod::LoadAllDet()
{
    if (!cm)
        return false;
    ModelRec &md = cm->md;
    const int32_t n = PieceCount();
    cm->unread.clear();
    // All places are taken from the headers before any piece is loaded. FormDetInf copies p into
    // md.d, so an unfilled position would overwrite the place read from the model file with zeros.
    for (int32_t i = 1; i <= n; ++i) {
        p[size_t(i)].ADXP = md.d[size_t(i - 1)].xp;
        p[size_t(i)].ADYP = md.d[size_t(i - 1)].yp;
    }
    bool exs = false;
    for (int32_t i = 1; i <= n; ++i)
        ADLoadDet(md.sz.basesize, i, exs);
    cm->wsew = true;
    cm->x0pnt = 0;
    cm->y0Pnt = 0;
    md.dp.csize = md.sz.basesize;
    // A model saved without places gets a layout made for it; SaveModelSpec sets the flag, so
    // later openings keep the saved places.
    if (!TestBitW(md.wrd, WrdPositionsSaved))
        ADMakeLO(0, 0, false);
    ActualLen(md.dp.csize);
    ModelChangeCounter = 0;
    return exs;
}

void TMemMod::SaveModelSpec()
{
    if (!cm)
        return;
    ModelRec &md = cm->md;
    SetBitW(md.wrd, WrdPositionsSaved);
    for (int32_t i = 1; i <= PieceCount(); ++i) {
        md.d[size_t(i - 1)].xp = p[size_t(i)].ADXP;
        md.d[size_t(i - 1)].yp = p[size_t(i)].ADYP;
    }
    // What was not read is not written: such a piece keeps the header and the place the model file gave it.
    for (const unreadpiece &u : cm->unread)
        if (u.n >= 1 && u.n <= PieceCount())
            md.d[size_t(u.n - 1)] = u.inf;
    // For other models the headers are just brought up to date in memory, and nothing is written
    // here.
    if (tmpmodel) {
        SaveModelRec(md);
        SaveModelSelection(md.dp);
    }
}

void TMemMod::FetchStored(DetRec &d, int32_t n)
{
    // The piece as it is packed: no unfolding, no turn; the position keeps showing it as before.
    detpos &pos = p[size_t(n)];
    // The whole word is kept and put back after the fetch, so the piece is still shown unfolded
    // afterwards. cm and n have to be checked by the caller.
    const uint16_t showt = pos.ShowT;
    ClearBitW(pos.ShowT, atrSymmetric);
    ADGetDet0(d, cm->md.sz.basesize, n);
    pos.ShowT = showt;
}

void TMemMod::StoreKeepingPlace(DetRec &d, int32_t n)
{
    // Goes with FetchStored: that record has no turn in its points, so the angles and the mirror
    // bit that storing clears are restored. The place is not, because centring may have corrected
    // it.
    const detpos kept = p[size_t(n)];
    ADSave1Det(d, n);
    detpos &pos = p[size_t(n)];
    pos.ADAng = kept.ADAng;
    pos.ADMAng = kept.ADMAng;
    PutBitW(pos.ShowT, atrMirrored, TestBitW(kept.ShowT, atrMirrored));
}

void TMemMod::ADSaveTMPMod()
{
    if (!cm)
        return;
    const TBusy busy;
    auto d = std::make_unique<DetRec>();
    for (int32_t i = 1; i <= PieceCount(); ++i) {
        if (!TestBitW(p[size_t(i)].ShowT, atrPlaceholder)) {
            FetchStored(*d, i);
            StoreKeepingPlace(*d, i);
        } else if (tmpmodel && !ADUnreadDet(i)) {
            DeletePieceFiles(i);
        }
    }
    // Comes after the loop because each store replaces the piece's header in md.d, and the saved
    // headers have to be the final ones.
    SaveModelSpec();
}

// ---- adding, deleting, exchanging --------------------------------------------------------------------

bool TMemMod::AddDet(DetRec &d, float xp, float yp, bool clone)
{
    if (!cm)
        return false;
    bool empty = false;
    if (!clone) {
        if (d.sewpoint == 0 && d.npoint > 0)
            InitSewLine(d);
        if (d.npoint == 0) {
            MakePlaceholder(d);
            empty = true;
        }
    }
    ModelRec &md = cm->md;
    if (md.ndet >= MaxModelPieces) {
        DetErrorBox(QString(), ModelFullKey, ModelFullText, MaxModelPieces);
        return false;
    }
    const int32_t n = md.ndet + 1;
    md.ndet = uint16_t(n);
    DropUnreadRecord(n);
    md.d[size_t(n - 1)] = d.inf;
    FormDetInf(d, md.sz.basesize, n, md);
    // The parent id has to be read before the next line replaces detid. Cloning piece 7 when the
    // next free id is 12 gives prntid 7 and detid 12.
    d.inf.prntid = clone ? d.inf.detid : 0;
    d.inf.detid = NextFreeDetId(md);
    // The position is made first, so that a placeholder is known as one when it is stored.
    ADInitDetPos(n);
    if (empty)
        SetBitW(p[size_t(n)].ShowT, atrPlaceholder);
    ADSave1Det(d, n);
    // Set after the store, which corrects the place while centring; the caller's coordinates have
    // the last word.
    p[size_t(n)].ADXP = xp;
    p[size_t(n)].ADYP = yp;
    return true;
}

bool TMemMod::ADAddDet(DetRec &d, float xp, float yp)
{
    return AddDet(d, xp, yp, false);
}

bool TMemMod::ADAddClone(DetRec &d, float xp, float yp)
{
    return AddDet(d, xp, yp, true);
}

void TMemMod::ADDelDet(int32_t n, bool &delclones)
{
    delclones = false;
    const int32_t count = PieceCount();
    if (count == 0 || n < 1 || n > count)
        return;
    ModelRec &md = cm->md;
    const uint16_t id = md.d[size_t(n - 1)].detid;
    // The piece is moved to the end by exchanges with its neighbour, which keeps the order of the
    // others. Deleting 2 of 4 exchanges 2 with 3 and 3 with 4; the last number is then dropped.
    for (int32_t k = n; k < count; ++k)
        ADChangeDet(k, k + 1);
    // In a depository model nothing reaches the disk before the model is saved, so a dropped edit loses
    // no piece file.
    if (tmpmodel)
        DeletePieceFiles(count);
    DropUnreadRecord(count);
    md.ndet = uint16_t(count - 1);
    // Clones of the deleted piece become pieces in their own right, and delclones tells the caller
    // so. The test for 0 keeps an unset id from matching the pieces that have no parent.
    for (int32_t j = 1; j < count; ++j)
        if (id != 0 && md.d[size_t(j - 1)].prntid == id) {
            md.d[size_t(j - 1)].prntid = 0;
            delclones = true;
        }
    SetModelChangedFlag(md, n);
    ++ModelChangeCounter;
}

void TMemMod::ADDelGroup(int32_t n)
{
    if (n < 1 || n > PieceCount())
        return;
    bool delclones = false;
    // Copied out before anything is deleted, because p[n] holds another piece after the first
    // exchange. Group 0 means the piece is in no group, so it goes alone.
    const int8_t g = p[size_t(n)].GroupN;
    if (g == 0) {
        ADDelDet(n, delclones);
        return;
    }
    // From the top down, so that the pieces still to go keep their numbers.
    for (int32_t i = PieceCount(); i >= 1; --i)
        if (p[size_t(i)].GroupN == g)
            ADDelDet(i, delclones);
}

void TMemMod::ADChangeDet(int32_t n0, int32_t n1)
{
    const int32_t count = PieceCount();
    if (n0 < 1 || n1 < 1 || n0 > count || n1 > count || n0 == n1)
        return;
    // The packed pieces move as they are, so an exchange never changes what is stored.
    cm->d.Swap(size_t(n0), size_t(n1));
    std::swap(p[size_t(n0)], p[size_t(n1)]);
    std::swap(cm->md.d[size_t(n0 - 1)], cm->md.d[size_t(n1 - 1)]);
    // The active point moved along with its position and still carries the old piece number.
    p[size_t(n0)].AP.det = n0;
    p[size_t(n1)].AP.det = n1;
    for (unreadpiece &u : cm->unread)
        u.n = u.n == n0 ? n1 : u.n == n1 ? n0 : u.n;
    if (!tmpmodel)
        return;
    // Piece files go by number, so after the exchange both numbers are written again from the
    // pieces they now hold.
    auto d = std::make_unique<DetRec>();
    for (const int32_t i : {n0, n1}) {
        if (TestBitW(p[size_t(i)].ShowT, atrPlaceholder)) {
            DeletePieceFiles(i);
            continue;
        }
        FetchStored(*d, i);
        PutBitW(d->inf.wrd0, Wrd0MirrorState, TestBitW(p[size_t(i)].ShowT, atrMirrorState));
        WriteTempFile(*d, i);
    }
}

void TMemMod::ADInitDetBySpec(int32_t n)
{
    if (n < 1 || n > PieceCount())
        return;
    ModelRec &md = cm->md;
    // Set before the store, so that StoreDet treats the piece as a placeholder and writes no file
    // for it, and before the position is copied into kept, so that the bit survives the restore.
    SetBitW(p[size_t(n)].ShowT, atrPlaceholder);
    // Made a placeholder on purpose: its new header is the one to save.
    DropUnreadRecord(n);
    auto d = std::make_unique<DetRec>();
    d->inf = md.d[size_t(n - 1)];
    MakePlaceholder(*d);
    FormDetInf(*d, md.sz.basesize, n, md);
    d->inf.detid = NextFreeDetId(md);
    d->inf.prntid = 0;
    // Storing clears the angles and may shift the place; the whole position is put back so the
    // placeholder stands where the piece stood.
    const detpos kept = p[size_t(n)];
    ADSave1Det(*d, n);
    p[size_t(n)] = kept;
}

void TMemMod::ADInitGroupInSpec(int32_t n)
{
    if (n < 1 || n > PieceCount())
        return;
    const int8_t g = p[size_t(n)].GroupN;
    if (g == 0) {
        ADInitDetBySpec(n);
        return;
    }
    for (int32_t i = 1; i <= PieceCount(); ++i)
        if (p[size_t(i)].GroupN == g)
            ADInitDetBySpec(i);
}

// ---- positions and attributes ------------------------------------------------------------------------

void TMemMod::ADInitShow0(bool tmpmod)
{
    // Resets every slot of the table, not just those in use, so nothing from the model opened
    // before remains.
    tmpmodel = tmpmod;
    for (int32_t i = 1; i <= ModelPositionSlots; ++i)
        ADInitDetPos(i);
}

void TMemMod::ADInitDetPos(int32_t i)
{
    if (!ValidPos(i))
        return;
    detpos &pos = p[size_t(i)];
    pos = detpos{};
    // Active points are numbered from 1, and ADSetActivePnt ignores a record with 0.
    pos.AP.pnt = 1;
    pos.AP.tpnt = 1;
    SetBitW(pos.ShowT, atrOnScreen);
}

void TMemMod::AD0Oper(int32_t n)
{
    if (!ValidPos(n))
        return;
    // The place ADXP, ADYP stays; only the turn and the mirroring go.
    p[size_t(n)].ADAng = 0;
    p[size_t(n)].ADMAng = 0;
    ClearBitW(p[size_t(n)].ShowT, atrMirrored);
}

bool TMemMod::ADTestDetAtr(int32_t i, int32_t t) const
{
    return ValidPos(i) && t >= 0 && t <= 15 && TestBitW(p[size_t(i)].ShowT, t);
}

void TMemMod::ADBSetDetAtr(int32_t i, int32_t t)
{
    // ShowT has 16 bits, so any other bit number is ignored, as is a piece number outside the
    // table.
    if (ValidPos(i) && t >= 0 && t <= 15)
        SetBitW(p[size_t(i)].ShowT, t);
}

void TMemMod::ADBClrDetAtr(int32_t i, int32_t t)
{
    if (ValidPos(i) && t >= 0 && t <= 15)
        ClearBitW(p[size_t(i)].ShowT, t);
}

void TMemMod::ADChangeDetAtr(int32_t i, int32_t t)
{
    if (ValidPos(i) && t >= 0 && t <= 15)
        ToggleBitW(p[size_t(i)].ShowT, t);
}

// Copies these two bits and leaves the rest of t's word alone, so whether it is on screen or
// turned over does not change.
void TMemMod::ADCopyShowT(int32_t f, int32_t t)
{
    if (!ValidPos(f) || !ValidPos(t))
        return;
    for (const int32_t bit : {atrPlaceholder, atrMirrorState})
        PutBitW(p[size_t(t)].ShowT, bit, TestBitW(p[size_t(f)].ShowT, bit));
}

void TMemMod::ADNullSymm(bool all)
{
    for (int32_t i = 1; i <= PieceCount(); ++i)
        if (all || TestBitW(p[size_t(i)].ShowT, atrOnScreen))
            ClearBitW(p[size_t(i)].ShowT, atrSymmetric);
}

int32_t TMemMod::ADNdet(int32_t t) const
{
    int32_t k = 0;
    for (int32_t i = 1; i <= PieceCount(); ++i)
        if (ADTestDetAtr(i, t))
            ++k;
    return k;
}

int32_t TMemMod::NADOnScr() const
{
    return ADNdet(atrOnScreen);
}

int32_t TMemMod::IOnScr() const
{
    for (int32_t i = PieceCount(); i >= 1; --i)
        if (ADTestDetAtr(i, atrOnScreen))
            return i;
    return 0;
}

// Hides the last piece on screen and shows the one n away from it. With 5 as the last, n = -1
// hides 5 and reveals 4; a number outside the table is ignored.
void TMemMod::NxtOnscr(int32_t n)
{
    const int32_t a = IOnScr();
    if (a <= 0)
        return;
    ADBSetDetAtr(a, atrHidden);
    ADBClrDetAtr(a + n, atrHidden);
}

bool TMemMod::ADRealDet(int32_t i) const
{
    return ADTestDetAtr(i, atrOnScreen) && !ADTestDetAtr(i, atrPlaceholder);
}

// The pointer leads into cm->unread and is good until that list is next changed.
const unreadpiece *TMemMod::UnreadRecord(int32_t i) const
{
    if (!cm)
        return nullptr;
    for (const unreadpiece &u : cm->unread)
        if (u.n == i)
            return &u;
    return nullptr;
}

void TMemMod::DropUnreadRecord(int32_t i)
{
    if (cm)
        std::erase_if(cm->unread, [i](const unreadpiece &u) { return u.n == i; });
}

bool TMemMod::ADUnreadDet(int32_t i) const
{
    return UnreadRecord(i) != nullptr;
}

QString TMemMod::ADLeftOutNote(int32_t i) const
{
    if (!cm || i < 1 || i > PieceCount())
        return QString();
    const ModelRec &md = cm->md;
    QString file;
    if (const unreadpiece *u = UnreadRecord(i)) {
        // The name recorded at loading is used, because exchanges may have given the piece another
        // number since, and a name made from that number would lead to a different file.
        file = u->file;
    } else {
        modelnamer namer = md.dp.cm;
        file = GetDetFileName(md, namer, md.sz.basesize, i);
    }
    return SubstStr(
        PatternMsg(QStringLiteral("unr01"), QStringLiteral("не прочитана из файла %s и пропущена")), file);
}

QString TMemMod::ADLeftOutText(int32_t i) const
{
    if (!cm || i < 1 || i > PieceCount())
        return QString();
    return QString::number(i) + QStringLiteral(". ") + cm->md.d[size_t(i - 1)].detname +
           QStringLiteral(": ") + ADLeftOutNote(i);
}

QStringList TMemMod::ADLeftOutTexts() const
{
    QStringList texts;
    for (int32_t i = 1; i <= PieceCount(); ++i)
        if (ADTestDetAtr(i, atrOnScreen) && ADTestDetAtr(i, atrPlaceholder))
            texts.append(ADLeftOutText(i));
    return texts;
}

void TMemMod::ADSetActivePnt(const activepoint &a)
{
    if (a.pnt > 0 && ValidPos(a.det))
        p[size_t(a.det)].AP = a;
}

void TMemMod::ADSetZeroingRulex(const activepoint &a)
{
    // tpnt takes precedence and pnt stands in when it is 0: tpnt 0 with pnt 7 stores 7. With both
    // at 0 the position has no zeroing rule.
    if (ValidPos(a.det))
        p[size_t(a.det)].zeroingrul = uint16_t(a.tpnt != 0 ? a.tpnt : a.pnt);
}

void TMemMod::Assign(const TMemMod &a)
{
    // Takes over the positions alone; this object stays on its own model.
    p = a.p;
    if (!cm)
        return;
    ModelRec &md = cm->md;
    // The current selection is set aside in sz.grdp before the size choice is reduced to the base
    // size. A basesize beyond the table leaves no size chosen.
    md.sz.grdp = md.dp;
    md.sz.grdp.usesize = md.sz.usesize;
    md.dp.usesize.fill(false);
    if (md.sz.basesize < md.dp.usesize.size())
        md.dp.usesize[md.sz.basesize] = true;
}

// Only switches the flag; the cut contour is made in each later fetch, so records fetched before
// keep their old contour. True means the flag changed. ClearAllSews is the reverse.
bool TMemMod::BuildAllSews()
{
    if (!cm || cm->wsew)
        return false;
    cm->wsew = true;
    return true;
}

bool TMemMod::ClearAllSews()
{
    if (!cm || !cm->wsew)
        return false;
    cm->wsew = false;
    return true;
}

// ---- lookups and lists --------------------------------------------------------------------------------

int32_t TMemMod::FindDetById(int32_t id) const
{
    // The lookup takes 16 bits, so larger values are refused first; 65537 would otherwise be cut
    // to 1 and find a wrong piece.
    if (!cm || id <= 0 || id > 65535)
        return 0;
    return DetIndexById(cm->md, uint16_t(id));
}

int32_t TMemMod::FindParent(int32_t i) const
{
    if (i < 1 || i > PieceCount())
        return 0;
    return FindDetById(cm->md.d[size_t(i - 1)].prntid);
}

bool TMemMod::ExistClone(int32_t id) const
{
    if (id <= 0)
        return false;
    for (int32_t j = 1; j <= PieceCount(); ++j)
        if (cm->md.d[size_t(j - 1)].prntid == id)
            return true;
    return false;
}

bool TMemMod::ExistXValues() const
{
    for (int32_t j = 1; j <= PieceCount(); ++j)
        if (!cm->d[size_t(j)].xv.xv1.trimmed().isEmpty())
            return true;
    return false;
}

void TMemMod::CollectXValues(xvalue &x) const
{
    ClearXValue(x);
    QStringList lines;
    for (int32_t j = 1; j <= PieceCount(); ++j) {
        QString text = cm->d[size_t(j)].xv.xv1;
        // Both line endings are brought to one form, so a leftover carriage return cannot make
        // equal lines look different. Texts of A, B and b, C give A, B, C: case is ignored and the
        // first spelling stays.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        for (const QString &line : text.split(QChar(u'\n'), Qt::SkipEmptyParts))
            if (!lines.contains(line, Qt::CaseInsensitive))
                lines.append(line);
    }
    x.xv1 = lines.join(QStringLiteral("\r\n"));
}

void TMemMod::CreateModelBMPList(QStringList &lst)
{
    auto d = std::make_unique<DetRec>();
    for (int32_t j = 1; j <= PieceCount(); ++j) {
        ADGetDet0(*d, cm->md.dp.csize, j);
        for (int32_t i = d->npoint + 1; i <= LastDetPoint(*d); ++i) {
            const detpoint &q = d->p[size_t(i)];
            // For a mark point, q.at is the slot of its mark. Going through the points means a
            // mark that no point refers to is not listed.
            if (!TestBitW(q.t, ptMark) || q.at < 1 || q.at > DetMarkSlots)
                continue;
            const detmark &m = d->mark[size_t(q.at)];
            if (m.tp != 1)
                continue;
            const QString name = FileNamePart(m.name);
            if (!lst.contains(name))
                lst.append(name);
        }
    }
}

QString TransitDetFileName()
{
    return QDir(WorkDir).filePath(QStringLiteral("KRVSECDet.dat"));
}

QString TransitModelFileName()
{
    return QDir(WorkDir).filePath(QStringLiteral("KRVSECMD.DAT"));
}

int32_t TMemMod::TransitDetSections()
{
    const int32_t count = NADOnScr();
    if (count == 0)
        return 0;
    ModelRec &md = cm->md;
    TDataTextWriter text;
    // The count leads the file, so it has to match the number of pieces written below; both go by
    // atrOnScreen over the same range.
    text.I(count, 4);
    text.I(StoreVersion, 5);
    text.Ln();
    auto d = std::make_unique<DetRec>();
    for (int32_t i = 1; i <= PieceCount(); ++i) {
        if (!ADTestDetAtr(i, atrOnScreen))
            continue;
        ADGetCSDet(*d, i);
        // A piece sent in another size than the base goes without its grading rules.
        if (md.dp.csize != md.sz.basesize)
            ClearFullRuleBuf(d->r);
        WriteDetToText(text, *d);
    }
    if (!SafeSave(DataFileTarget(TransitDetFileName()), text.bytes))
        return 0;
    // The model's own text is written once the piece file has been saved; a failure there returns
    // 0 before this.
    TDataTextWriter head;
    WriteModelTextOfRec(head, md);
    SafeSave(DataFileTarget(TransitModelFileName()), head.bytes);
    return count;
}

// ---- opening a model ----------------------------------------------------------------------------------

namespace
{

// Ids as the store needs them: every piece its own, clones pointing at a piece of this model only.
void MendDetIds(ModelRec &md)
{
    const int32_t n = std::min<int32_t>(md.ndet, ModelPositionSlots);
    for (int32_t i = 1; i <= n; ++i) {
        OneDetInf &inf = md.d[size_t(i - 1)];
        bool repeated = false;
        // The first piece with an id keeps it and later ones get a free one: ids 3, 3, 0 leave the
        // first piece at 3 and renumber the other two.
        for (int32_t j = 1; j < i && !repeated; ++j)
            repeated = md.d[size_t(j - 1)].detid == inf.detid;
        if (inf.detid == 0 || repeated)
            inf.detid = NextFreeDetId(md);
    }
    // A second pass, since a parent can stand after its clone and is looked up by its final id.
    for (int32_t i = 1; i <= n; ++i) {
        OneDetInf &inf = md.d[size_t(i - 1)];
        if (inf.prntid == inf.detid || (inf.prntid != 0 && DetIndexById(md, inf.prntid) == 0))
            inf.prntid = 0;
    }
}

bool ReadOpenedModel(TMemMod &t, ModXY &buf)
{
    ModelRec &md = buf.md;
    // A program-wide value tested at the end of this function, so it has to start from 0 for each
    // model.
    HighestReadVersion = 0;
    modelnamer namer = md.dp.cm;
    if (!LoadModel(md, namer, t.loadinfo)) {
        // InitModelRec empties the record after a failed read; the selection is carried across so
        // the caller still knows which model was asked for.
        const dlgprocessor dp = md.dp;
        InitModelRec(md, t.tmpmodel);
        md.dp = dp;
        return false;
    }
    md.dp.cm = namer;
    t.LoadAllDet();
    // Has to follow LoadAllDet, which writes each piece's own header into md.d and would bring
    // back repeated ids.
    MendDetIds(md);
    CheckDataVersion(HighestReadVersion, DataKindModel);
    return true;
}

} // namespace

bool OpenModelInMemMod(dlgprocessor &dp, TMemMod &t, ModXY &buf)
{
    const TBusy busy;
    // The buffer belongs to the caller and must outlive its use through t. After a failed opening
    // t still points at it, with an emptied model.
    t.cm = &buf;
    InitModelRec(buf.md, false);
    t.ADInitShow0(false);
    // Put in after InitModelRec, which would otherwise clear the caller's selection.
    buf.md.dp = dp;
    buf.md.dp.cm.tempmodel = false;
    const bool ok = ReadOpenedModel(t, buf);
    dp.loaded = ok;
    buf.md.dp.loaded = ok;
    if (!ok)
        return false;
    t.str.clear();
    // The notes file is optional; without one t.str stays empty and the opening still succeeds.
    const QString notes = ResolveCase(ModelNotesFileName(buf.md.dp.cm));
    if (!notes.isEmpty() && QFile::exists(notes))
        LoadTextFileLines(notes, t.str);
    buf.md.dp.csize = buf.md.sz.basesize;
    ClearBitW(buf.md.wrd, WrdLocked);
    return true;
}

bool OpenTempModelInMemMod(TMemMod &t, ModXY &buf)
{
    t.cm = &buf;
    InitModelRec(buf.md, true);
    // Turns tmpmodel on before reading, so each piece that loads is also written to its file on
    // the way into memory. OpenModelInMemMod passes false and writes none.
    t.ADInitShow0(true);
    LoadModelSelection(buf.md.dp);
    buf.md.dp.cm.tempmodel = true;
    const bool ok = ReadOpenedModel(t, buf);
    // LoadModel has already been given the old value, so this takes effect at the next opening.
    t.loadinfo = true;
    buf.md.dp.loaded = ok;
    return ok;
}
