/*
 * Keeps the table of descriptions, the variants in which patterns lie in a marker, in step with
 * the pattern table, the store of pattern points and the pieces. Pieces refer to a description by
 * a signed number whose absolute value is the table index. A new variant is first looked up among
 * the existing ones and gets a slot only when none matches; unused entries are purged at that
 * moment. Patterns, descriptions and stored points are tied together by idxy, so dropping a
 * pattern rebuilds the store, closes the gap in the table and renumbers the descriptions. Removing
 * a group piece runs through the same steps.
 */
#include "mk_descr.h"

#include "d_Common.h"
#include "d_detmeas.h"
#include "d_dettrans.h"
#include "d_msg.h"
#include "mk_geom.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace markbits;

namespace
{

// Zero counts as positive, so the result can be used as a factor without losing the number.
int32_t SignOf(int32_t s)
{
    return s < 0 ? -1 : 1;
}

// Index checks of descriptions that only a programming error can fail: the reader checks every index that
// comes from a file.
const description *ValidDescr(const fullmark &fm, int32_t d)
{
    const int32_t k = std::abs(d);
    return k >= 1 && k <= MarkerDescrSlots ? &fm.descr[k] : nullptr;
}

// An index outside the table reads as a word without flags, which makes the flag questions below
// answer false for it.
uint16_t DescrWord(const fullmark &fm, int32_t d)
{
    const description *t = ValidDescr(fm, d);
    return t ? t->wrd0 : 0;
}

int32_t PatternOfIdxy(const fullmark &fm, int16_t idxy)
{
    for (int32_t f = 1; f <= std::min<int32_t>(fm.frame.nfiles, MarkerPatternSlots); ++f)
        if (fm.pattn[f].idxy == idxy)
            return f;
    return 0;
}

// Only the mirrored and fold bits of the word are compared; other flags do not make a variant.
// Angles are compared as they stand, so two that differ by a full turn count as different.
bool SameVariant(const description &a, const description &b)
{
    auto bits = [](uint16_t w) { return w & ((1u << wrdMirrored) | (1u << wrdFold)); };
    return std::fabs(a.angle - b.angle) <= 0.001f && bits(a.wrd0) == bits(b.wrd0) &&
           std::fabs(a.sp1 - b.sp1) <= 0.001f && std::fabs(a.sp2 - b.sp2) <= 0.001f && a.es == b.es &&
           a.et == b.et;
}

} // namespace

// Goes by the description's idxy, not by its objfile. A missing pattern is reported as fatal and
// gives 0, which is not a pattern number.
int32_t FindPattnID(const fullmark &fm, int32_t d)
{
    const description *t = ValidDescr(fm, d);
    const int32_t f = t ? PatternOfIdxy(fm, t->idxy) : 0;
    if (f == 0)
        ShowFatal(QStringLiteral("FindPattnID (d_init) id not found"));
    return f;
}

int32_t Basetype(const fullmark &fm, int32_t d)
{
    if (d == 0 || std::abs(d) > fm.frame.nt || std::abs(d) > MarkerDescrSlots) {
        ShowFatal(QStringLiteral("Basetype  illegal type : ") + QString::number(d));
        return 0;
    }
    // The sign of the reference passes to the base type: with prnttype 2 in entry 5, d = -5 gives
    // -2.
    return fm.descr[std::abs(d)].prnttype * SignOf(d);
}

bool IsFreeDescription(const fullmark &fm, int32_t d)
{
    const description *t = ValidDescr(fm, d);
    // A missing pattern alone does not make a slot free, because a group description may have none
    // either.
    return t && t->objfile == 0 && !TestBitW(t->wrd0, wrdGroup);
}

bool IsContainerDescription(const fullmark &fm, int32_t d)
{
    const uint16_t w = DescrWord(fm, d);
    return TestBitW(w, wrdGroup) && !TestBitW(w, 15);
}

bool IsMirroredDescription(const fullmark &fm, int32_t d)
{
    return TestBitW(DescrWord(fm, d), wrdMirrored);
}

bool IsFoldDescription(const fullmark &fm, int32_t d)
{
    return TestBitW(DescrWord(fm, d), wrdFold);
}

bool IsPairedDescription(const fullmark &fm, int32_t d)
{
    return TestBitW(DescrWord(fm, d), wrdPaired);
}

int32_t FindPatternDescription(const fullmark &fm, int32_t f, bool mirrored)
{
    for (int32_t d = 1; d <= std::min<int32_t>(fm.frame.nt, MarkerDescrSlots); ++d) {
        // A description without a pattern (a free slot, a group) cannot show pattern f.
        if (PatternOfIdxy(fm, fm.descr[d].idxy) == f && fm.descr[d].objfile != 0 &&
            IsMirroredDescription(fm, d) == mirrored)
            return d;
    }
    return 0;
}

// Prefers a gap over a longer table. A gap is not reserved by this call: until the caller fills
// it, the next call returns the same index. When the table grows, nt is already raised on return.
int32_t NewDescriptionIndex(fullmark &fm)
{
    for (int32_t d = 1; d <= std::min<int32_t>(fm.frame.nt, MarkerDescrSlots); ++d)
        if (IsFreeDescription(fm, d))
            return d;
    if (fm.frame.nt < MarkerDescrSlots)
        return ++fm.frame.nt;
    return 0;
}

// False means that d is a new slot the caller must fill; true means there is nothing to fill. The
// sign of s is carried over to d. The prototype must be a copy outside the table, since the purge
// may clear the entry it was taken from.
bool FindOrAddDescription(fullmark &fm, const description &proto, int32_t s, int32_t &d)
{
    for (int32_t a = 1; a <= std::min<int32_t>(fm.frame.nt, MarkerDescrSlots); ++a) {
        const description &t = fm.descr[a];
        if (t.prnttype == proto.prnttype && SameVariant(t, proto)) {
            d = a * SignOf(s);
            return true;
        }
    }
    // Runs only after the search failed, so that slots no longer in use are given back before the
    // table grows or is reported full.
    PurgeUnusedDescriptions(fm);
    const int32_t n = NewDescriptionIndex(fm);
    if (n == 0) {
        ShowError(SubstInt(SysMsg(QStringLiteral("cm041")), MarkerDescrSlots));
        // With a full table the caller gets its own reference back and the piece keeps its present
        // variant.
        d = s;
        return true;
    }
    d = n * SignOf(s);
    return false;
}

int32_t MirrorVariant(fullmark &fm, int32_t d)
{
    const description *t = ValidDescr(fm, d);
    if (!t)
        return d;
    description proto = *t;
    // Flag and angle change together, so mirroring twice leads back to the first variant: angle
    // 0.5 becomes mirrored with -0.5, and then plain with 0.5 again.
    ToggleBitW(proto.wrd0, wrdMirrored);
    proto.angle = -proto.angle;
    int32_t m = 0;
    // A mirror image has the extents and the area of its original, so the prototype's sizes stand.
    if (!FindOrAddDescription(fm, proto, d, m))
        fm.descr[std::abs(m)] = proto;
    return m;
}

// An entry stays when a piece names it in nyr or nyr0, when bit 2 of its wrd1 is set, or when a
// description has it as prnttype. A variant just added is named by no piece yet, so it should be
// put on one before the next purge. Cleared entries keep their slots, as the numbers of the others
// are in use as references.
void PurgeUnusedDescriptions(fullmark &fm)
{
    std::array<bool, MarkerDescrSlots + 1> used{};
    auto use = [&used](int32_t d) {
        d = std::abs(d);
        if (d >= 1 && d <= MarkerDescrSlots)
            used[d] = true;
    };
    // Covers the moved and hidden pieces behind the placed ones too; their descriptions would
    // otherwise be cleared under them.
    const int32_t pieces =
        std::clamp<int32_t>(fm.frame.nn + fm.frame.nmove + fm.frame.nhide, 0, MarkerPieceSlots);
    for (int32_t i = 1; i <= pieces; ++i) {
        use(fm.markr[i].nyr);
        use(fm.markr[i].nyr0);
    }
    for (int32_t d = 1; d <= MarkerDescrSlots; ++d) {
        if (TestBitW(fm.descr[d].wrd1, 2))
            use(d);
        // An entry whose prnttype is its own number, as AddDescriptionForPattern sets it, keeps
        // itself in the table by this line.
        use(fm.descr[d].prnttype);
    }
    for (int32_t d = 1; d <= MarkerDescrSlots; ++d)
        if (!used[d])
            fm.descr[d] = description();
}

// Cuts free entries off the end only. Gaps further down stay, because closing them would change
// numbers that pieces refer to.
void TrimDescriptions(fullmark &fm)
{
    for (int32_t d = std::min<int32_t>(fm.frame.nt, MarkerDescrSlots); d >= 1; --d)
        if (!IsFreeDescription(fm, d)) {
            fm.frame.nt = static_cast<uint16_t>(d);
            return;
        }
}

// ---- variants and the description table ----------------------------------------------------------------

int32_t FoldVariant(fullmark &fm, int32_t d)
{
    const description *t = ValidDescr(fm, d);
    // Below marker mode 2, or for an index outside the table, the reference comes back unchanged.
    if (GetMarkerMode(fm) < 2 || !t)
        return d;
    description proto = *t;
    // The area plays no part in the search for an equal variant; if one is found, the prototype
    // with its halved area is dropped and the stored entry stands.
    proto.sq /= 2;
    SetBitW(proto.wrd0, wrdFold);
    int32_t v = 0;
    if (!FindOrAddDescription(fm, proto, d, v)) {
        fm.descr[std::abs(v)] = proto;
        // Needs the entry in the table first: the piece is built from it, and its fold bit decides
        // whether the measured area is halved.
        UpdateDescriptionSize(fm, v);
    }
    return v;
}

namespace
{

// Width and height from the extreme points themselves, whatever the stored extreme indices say.
void ExtentSize(const DetRec &det, float &w, float &h)
{
    float xmin, xmax, ymin, ymax;
    DetExtent(det, xmin, xmax, ymin, ymax);
    w = xmax - xmin;
    h = ymax - ymin;
}

// A piece on the fold has half of it folded under: it covers half its outline's area.
void TakeGeometrySize(description &t, DetRec &det)
{
    ExtentSize(det, t.dl, t.hl);
    t.sq = CalcDetSquare(det);
    if (TestBitW(t.wrd0, wrdFold))
        t.sq /= 2;
}

} // namespace

// Measures the piece as this description shows it and writes extents and area back to the entry;
// the sign of d is used for building only.
void UpdateDescriptionSize(fullmark &fm, int32_t d)
{
    if (!ValidDescr(fm, d))
        return;
    auto det = std::make_unique<DetRec>();
    BuildDescriptionPiece(fm, *det, d);
    TakeGeometrySize(fm.descr[std::abs(d)], *det);
}

void RefreshDescriptions(fullmark &fm)
{
    TrimDescriptions(fm);
    auto det = std::make_unique<DetRec>();
    for (int32_t d = 1; d <= std::min<int32_t>(fm.frame.nt, MarkerDescrSlots); ++d) {
        description &t = fm.descr[d];
        if (t.objfile == 0 || TestBitW(t.wrd0, wrdGroup))
            continue;
        BuildDescriptionPiece(fm, *det, d);
        CalcDetSquare(*det);
        // The margins belong to the single description and may differ from those of its pattern,
        // which the next call copies over them, so they are kept aside and put back.
        const float plusX = t.PlusX;
        const float plusY = t.PlusY;
        SetDescriptionFromPattern(fm, d, *det, t.objfile);
        // Must come after the pattern's values: those include the area of the whole outline, while
        // a description on the fold needs half of it.
        TakeGeometrySize(t, *det);
        t.PlusX = plusX;
        t.PlusY = plusY;
    }
}

void DeleteBaseTypeDescriptions(fullmark &fm, int32_t i)
{
    const description *own = ValidDescr(fm, fm.markr[i].nyr);
    if (own) {
        // Copied before the loop, because own points into the table and its entry is among those
        // the loop clears.
        const uint16_t base = own->prnttype;
        for (int32_t d = 1; d <= MarkerDescrSlots; ++d)
            if (fm.descr[d].prnttype == base)
                fm.descr[d] = description();
    }
    // Done last, since a pattern counts as unused only once the descriptions that showed it are
    // gone.
    DropUnusedPatterns(fm);
}

void DropUnusedPatterns(fullmark &fm)
{
    const int32_t nfiles = std::min<int32_t>(fm.frame.nfiles, MarkerPatternSlots);
    for (int32_t f = 1; f <= nfiles; ++f) {
        patternnames &p = fm.pattn[f];
        // Patterns that belong to a complect stay even when no description shows them; entries
        // without an idxy are gaps already.
        if (p.iComp != 0 || p.idxy == 0)
            continue;
        bool shown = false;
        for (int32_t d = 1; d <= std::min<int32_t>(fm.frame.nt, MarkerDescrSlots) && !shown; ++d)
            shown = !IsFreeDescription(fm, d) && fm.descr[d].idxy == p.idxy;
        if (shown)
            continue;
        // The points go first, while the entry still holds the id that names them. The zero after
        // it marks the entry as a gap for the loop below.
        RebuildPointStore(fm, p.idxy);
        p.idxy = 0;
    }
    // Descriptions name their pattern by number: they move with it.
    std::array<uint16_t, MarkerPatternSlots + 1> renumber{};
    // With pattern 2 of three dropped, pattern 3 moves to 2 and a description with objfile 3 gets
    // 2. The target never lies behind the source, so copying upwards overwrites nothing that is
    // still to be read.
    int32_t kept = 0;
    for (int32_t f = 1; f <= nfiles; ++f) {
        if (fm.pattn[f].idxy == 0)
            continue;
        ++kept;
        renumber[f] = static_cast<uint16_t>(kept);
        if (kept != f)
            fm.pattn[kept] = fm.pattn[f];
    }
    for (int32_t f = kept + 1; f <= nfiles; ++f)
        fm.pattn[f] = patternnames();
    for (description &t : fm.descr)
        if (t.objfile >= 1 && t.objfile <= nfiles)
            t.objfile = renumber[t.objfile];
    fm.frame.nfiles = static_cast<uint16_t>(kept);
}

// Fills a pattern entry from a piece and the settings of the marker. The entry's iComp must be set
// beforehand, as it selects the source of kx and ky. Without withMargins the margins already in
// the entry stay.
void SetPatternFromPiece(fullmark &fm, int32_t f, const DetRec &det, bool withMargins)
{
    patternnames &p = fm.pattn[f];
    const frame &a = fm.frame.a;
    p.evolve = a.edist;
    p.overlap = 0;
    p.cdet = static_cast<uint16_t>(det.det);
    p.csize = static_cast<uint16_t>(det.size);
    p.filename = det.filename;
    p.N0 = det.inf.ndet;
    p.detname = det.inf.detname;
    if (withMargins) {
        // Bit 11 of the piece's word switches the margins off for it, whatever the marker's
        // settings say.
        const bool none = TestBitW(det.inf.wrd0, 11);
        p.PlusX = none ? 0 : a.Raportx;
        p.PlusY = none ? 0 : a.RaportY;
    }
    if (TestBitW(a.ia1, 6) && p.iComp >= 1 && p.iComp <= MarkerComplectSlots) {
        p.kx = fm.compl_[p.iComp].kx;
        p.ky = fm.compl_[p.iComp].ky;
    } else {
        p.kx = a.kx;
        p.ky = a.ky;
    }
    p.rotanggr = det.inf.rotangle;
    p.newrangle = NormalizeFullTurn(det.inf.rotangle);
    p.maxanglepm = det.inf.maxangpm;
    p.wrd = det.inf.wrd0;
    p.square = det.sqre;
    p.nmark = static_cast<uint8_t>(std::min<int32_t>(det.nmark, DetMarkSlots));
    p.mark = det.mark;
    // The marks are kept without their places; px and py are cleared in all slots, not only in the
    // first nmark.
    for (detmark &m : p.mark) {
        m.px = 0;
        m.py = 0;
    }
    ExtentSize(det, p.dl, p.hl);
    p.ncomp = det.inf.cmpnum;
    p.compname = det.inf.cmpname;
    // The id is narrowed as in AppendPieceToStore, so pattern and store entry compare equal also
    // for ids that do not fit a signed 16-bit number.
    p.idxy = static_cast<int16_t>(det.inf.detid);
    p.detid = det.inf.detid;
}

// Copies what follows from the pattern and turns its angles from degrees to radians, 90 becoming
// about 1.571. Angle, prnttype, es, et and the sp values are left alone, so it can be used to
// refresh an existing variant.
void SetDescriptionFromPattern(fullmark &fm, int32_t d, const DetRec &det, int32_t f)
{
    description &t = fm.descr[std::abs(d)];
    const patternnames &p = fm.pattn[f];
    t.sq = det.sqre;
    ExtentSize(det, t.dl, t.hl);
    t.objfile = static_cast<uint16_t>(f);
    t.objcomp = p.iComp;
    t.PlusX = p.PlusX;
    t.PlusY = p.PlusY;
    t.rotangle = DegreesToRad(p.rotanggr);
    t.newrangle = DegreesToRad(p.newrangle);
    t.tolerance = DegreesToRad(p.maxanglepm);
    t.evolve = p.evolve;
    t.overlap = p.overlap;
    t.kx = p.kx;
    t.ky = p.ky;
    t.idxy = p.idxy;
    // Only these two bits come from the pattern. The mirrored, fold and group bits describe the
    // variant and must survive a refresh.
    PutBitW(t.wrd0, 13, TestBitW(p.wrd, 13));
    PutBitW(t.wrd0, wrdPaired, TestBitW(p.wrd, wrdPaired));
}

int32_t AddDescriptionForPattern(fullmark &fm, const DetRec &det, int32_t f, bool groupMark)
{
    const int32_t d = NewDescriptionIndex(fm);
    if (d == 0)
        return 0;
    fm.descr[d] = description();
    SetDescriptionFromPattern(fm, d, det, f);
    description &t = fm.descr[d];
    // A new pattern's first description is its own base type; variants derived from it copy this
    // number and are found through it.
    t.prnttype = static_cast<uint16_t>(d);
    t.angle = 0;
    // Replaces the whole word, including the two bits just taken from the pattern, so the mirrored
    // bit can be set only after this line.
    t.wrd0 = det.inf.wrd0;
    t.nsplit = 0;
    t.sp1 = 0;
    t.sp2 = 0;
    t.es = fm.frame.a.es;
    t.et = fm.frame.a.et;
    if (groupMark)
        SetBitW(t.wrd0, wrdMirrored);
    return d;
}

// ---- point store ---------------------------------------------------------------------------------------

namespace
{

// Writes an empty entry behind the last one, starting where the stored points end. It relies on
// nxy and nxyo, so both must be up to date before the call.
void WriteStoreSentinel(memblock &store)
{
    const int32_t n = store.nxy + 1;
    if (n > MarkerPatternSlots + 1)
        return;
    store.idxy[n] = 0;
    store.BLKNST[n] = store.nxyo;
    store.BLKNPT[n] = 0;
    store.BLKINRP[n] = 0;
    store.BLKSew[n] = 0;
}

// The stored geometry of pattern f: the entry of the same number when it holds the pattern's id, as the
// store is kept in pattern order; else the first entry with that id.
int32_t StoreIndexOfPattern(const fullmark &fm, int32_t f)
{
    const memblock &b = fm.b;
    const int16_t id = fm.pattn[f].idxy;
    if (f <= b.nxy && b.idxy[f] == id)
        return f;
    for (int32_t n = 1; n <= std::min(b.nxy, MarkerPatternSlots); ++n)
        if (b.idxy[n] == id)
            return n;
    return 0;
}

} // namespace

// Writes the points of one piece in the order contour, inner points, seam points, which
// LoadPatternFromStore relies on. It raises count but leaves nxy and nxyo to the caller. When it
// refuses, the store is unchanged.
bool AppendPieceToStore(const DetRec &det, int32_t n, memblock &store, int32_t capacity, int32_t &count)
{
    // The closing point repeats point 1 and is not stored. A piece with npoint 5, three inner and
    // two seam points takes 4 + 3 + 2 = 9 places, so a count of 100 becomes 109.
    const int32_t contour = std::max(det.npoint - 1, 0);
    const int32_t total = contour + det.inrpoint + det.sewpoint;
    if (n < 1 || n > MarkerPatternSlots || count + total > capacity) {
        ShowError(SubstInt(MarkerMsg(QStringLiteral("mk001")), capacity));
        return false;
    }
    store.idxy[n] = static_cast<int16_t>(det.inf.detid);
    store.BLKNST[n] = count;
    store.BLKNPT[n] = static_cast<uint16_t>(contour);
    store.BLKINRP[n] = det.inrpoint;
    store.BLKSew[n] = det.sewpoint;
    // Cuts off whatever lies behind count, so the first point added lands exactly at the start
    // noted in BLKNST.
    store.blkp.resize(count);
    // Grown by doubling: a store filled piece by piece must not be copied at every piece.
    if (store.blkp.capacity() < size_t(count + total))
        store.blkp.reserve(std::max<size_t>(2 * store.blkp.capacity(), count + total));
    for (int32_t i = 1; i <= contour; ++i)
        store.blkp.push_back(det.p[i]);
    // Inner points follow the closing point in the piece, hence the start at npoint + 1.
    for (int32_t i = det.npoint + 1; i <= det.npoint + det.inrpoint; ++i)
        store.blkp.push_back(det.p[i]);
    for (int32_t i = 1; i <= det.sewpoint; ++i)
        store.blkp.push_back(det.w[i]);
    count += total;
    return true;
}

bool AddPieceToStore(const DetRec &det, memblock &store)
{
    // The piece is centred and its special points are moved among the inner ones on a copy; the
    // caller's piece keeps its place and form.
    auto copy = std::make_unique<DetRec>(det);
    CenterDet(*copy);
    SpecialPointsToInner(*copy);
    int32_t count = store.nxyo;
    if (!AppendPieceToStore(*copy, store.nxy + 1, store, MarkerStorePoints, count))
        return false;
    // The counts are raised only after the points went in, so a refused piece leaves the store as
    // it was.
    ++store.nxy;
    store.nxyo = count;
    WriteStoreSentinel(store);
    return true;
}

void LoadPatternFromStore(const fullmark &fm, DetRec &det, int32_t f)
{
    ClearDet(det);
    f = std::abs(f);
    if (f < 1 || f > MarkerPatternSlots)
        return;
    const memblock &b = fm.b;
    const int32_t n = StoreIndexOfPattern(fm, f);
    // Without stored geometry the piece has no points, but name, marks and flags are still taken
    // from the pattern below.
    if (n >= 1) {
        det.inf.detid = static_cast<uint16_t>(b.idxy[n]);
        const int32_t start = b.BLKNST[n];
        const int32_t contour = b.BLKNPT[n];
        const int32_t inner = b.BLKINRP[n];
        const int32_t seam = b.BLKSew[n];
        // The reader checks the store's counts; a store that disagrees with itself gives an empty piece.
        if (start >= 0 && start + contour + inner + seam <= static_cast<int32_t>(b.blkp.size()) &&
            contour + 1 + inner <= DetPointSlots && seam + inner <= DetPointSlots) {
            for (int32_t i = 1; i <= contour; ++i)
                det.p[i] = b.blkp[start + i - 1];
            // Puts back the closing point that was left out when the piece was stored, which is
            // why the limits above allow for contour + 1.
            det.npoint = static_cast<uint16_t>(contour + 1);
            det.p[contour + 1] = det.p[1];
            SetBitW(det.p[contour + 1].t, ptLineEnd);
            for (int32_t i = 1; i <= inner; ++i)
                det.p[contour + 1 + i] = b.blkp[start + contour + i - 1];
            det.inrpoint = static_cast<uint16_t>(inner);
            for (int32_t i = 1; i <= seam; ++i)
                det.w[i] = b.blkp[start + contour + inner + i - 1];
            det.sewpoint = static_cast<uint16_t>(seam);
            det.allpoint = static_cast<uint16_t>(det.npoint + det.inrpoint);
        }
    }
    const patternnames &p = fm.pattn[f];
    det.nmark = p.nmark;
    det.mark = p.mark;
    det.inf.detname = p.detname;
    det.inf.wrd0 = p.wrd;
    det.inf.ndet = static_cast<uint8_t>(p.N0);
    det.inf.cmpnum = p.ncomp;
    det.inf.cmpname = TrimStr(p.compname);
    // Undoes the step AddPieceToStore made before storing and therefore needs the inner points in
    // place; the bounds are taken last, from the finished piece.
    SpecialPointsFromInner(det, false);
    CalcDetBounds(det);
}

void RebuildPointStore(fullmark &fm, int32_t id)
{
    // Built beside the old store, because LoadPatternFromStore still reads the points of each
    // pattern from there.
    memblock store;
    auto det = std::make_unique<DetRec>();
    for (int32_t f = 1; f <= std::min<int32_t>(fm.frame.nfiles, MarkerPatternSlots); ++f) {
        // Leaving one pattern out moves the later entries down by one: pattern 3 then sits in
        // entry 2 until the pattern table is closed up as well. Up to that point
        // StoreIndexOfPattern finds it by its id.
        if (fm.pattn[f].idxy == id || fm.pattn[f].idxy == 0)
            continue;
        LoadPatternFromStore(fm, *det, f);
        AddPieceToStore(*det, store);
    }
    // Needed for the case that no pattern is left; otherwise AddPieceToStore has written the end
    // entry already.
    WriteStoreSentinel(store);
    fm.b = std::move(store);
}

// ---- groups --------------------------------------------------------------------------------------------

void DeleteGroupPiece(fullmark &fm, int32_t g)
{
    const int32_t total =
        std::clamp<int32_t>(fm.frame.nn + fm.frame.nmove + fm.frame.nhide, 0, MarkerPieceSlots);
    int32_t i = 1;
    while (i <= total && !(fm.markr[i].gid == g && IsGroupPiece(fm, i)))
        ++i;
    if (i > total)
        return;
    // Must happen while position i still holds the group piece, as its nyr names the base type to
    // delete.
    DeleteBaseTypeDescriptions(fm, i);
    for (int32_t k = i; k < total; ++k)
        fm.markr[k] = fm.markr[k + 1];
    fm.markr[total] = detpos();
    baseframe &f = fm.frame;
    if (i > f.nn) {
        --f.nmove;
    } else {
        --f.nn;
        // Positions above kyr do not affect it: with nn 10 and kyr 4, removing position 3 gives 9
        // and 3, removing position 6 gives 9 and 4.
        if (i <= f.kyr)
            --f.kyr;
    }
}

void UngroupPieces(fullmark &fm, int32_t g)
{
    // Zero is the gid of pieces outside groups; going on with it would lower the number of each
    // real group.
    if (g <= 0)
        return;
    int32_t groupPiece = 0;
    for (int32_t i = 1; i <= std::clamp(MarkerPieceCount(fm), 0, MarkerPieceSlots) && groupPiece == 0; ++i)
        if (fm.markr[i].gid == g && IsGroupPiece(fm, i))
            groupPiece = i;
    // The group piece goes first, while g still names this group; after the renumbering below the
    // next group would have that number.
    if (groupPiece != 0)
        DeleteGroupPiece(fm, g);
    // The count is read again because a piece may just have gone. Higher groups close the gap:
    // ungrouping 2 of three turns gid 2 into 0 and gid 3 into 2.
    for (int32_t i = 1; i <= std::clamp(MarkerPieceCount(fm), 0, MarkerPieceSlots); ++i) {
        int8_t &gid = fm.markr[i].gid;
        if (gid == g)
            gid = 0;
        else if (gid > g)
            --gid;
    }
    if (fm.frame.ngr > 0)
        --fm.frame.ngr;
}
