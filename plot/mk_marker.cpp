/*
 * Resets a marker, measures its pieces and the whole layout, keeps piece numbers in order, counts
 * sets and builds the texts that describe it. A piece selects its description through the signed
 * nyr, the sizes are derived from that description, and edges and extents are built on the sizes.
 * Placed pieces stand first in the piece table and the moving ones follow them. CalcMarkerLength
 * stores the length in the frame, where set counting, mirroring and the length text read it, so it
 * has to be refreshed after pieces move.
 */
#include "mk_marker.h"

#include "d_Common.h"
#include "d_msg.h"
#include "d_regini.h"
#include "d_syst.h"
#include "mk_descr.h"
#include "mk_layout.h"


#include <algorithm>
#include <cmath>

using namespace markbits;

// Shared by all markers, so it also decides which shrinkage values the factors below use. The
// start value equals the cadver given to a new header, which selects the per-description values
// before a file is read.
int32_t MarkerFileVersion = 371;

namespace
{

// The sign of an index does not matter here: 7 and -7 give the same description. Zero or an index
// beyond the table gives a shared empty description, so callers read zero sizes and clear flags
// instead of memory outside the array.
const description &DescrOf(const fullmark &fm, int32_t d)
{
    static const description none;
    const int32_t k = std::abs(d);
    return k >= 1 && k <= MarkerDescrSlots ? fm.descr[k] : none;
}

// The piece number itself is not checked; callers keep i within the table.
const description &PieceDescr(const fullmark &fm, int32_t i)
{
    return DescrOf(fm, fm.markr[i].nyr);
}

// The one table both size routines check before they read it.
bool ValidType(const fullmark &fm, int32_t d, const char *routine)
{
    if (d != 0 && std::abs(d) <= fm.frame.nt)
        return true;
    ShowFatal(QString::fromLatin1(routine) + QStringLiteral(" illegal type : ") + QString::number(d));
    return false;
}

// The member pointers choose the axis, so X and Y follow one rule. With an extent of 50, a margin
// of 1 and an evolve of 0.5, both flags set, the size is 50 + 2 + 0.5 = 52.5. The margin counts on
// both sides, evolve once.
float TypeSize(const fullmark &fm, int32_t d, float description::*extent, float description::*margin)
{
    const description &t = DescrOf(fm, d);
    float size = t.*extent;
    // A group description gets no margins of its own, but evolve is still added to it below.
    if (TestBitW(fm.frame.a.ia, iaMargins) && !TestBitW(t.wrd0, wrdGroup))
        size += 2 * (t.*margin);
    if (TestBitW(fm.frame.a.ia1, ia1Evolve))
        size += t.evolve;
    return size;
}

// Header counts are used as loop limits, so a negative count means no pieces and one above 960
// stops at the last slot.
int32_t ClampedPieceCount(int32_t n)
{
    return std::clamp(n, 0, MarkerPieceSlots);
}

// The shrinkage suffix of the width and length texts: " (+1.5%)" trimmed, or a blank when none is applied.
QString ShrinkText(const fullmark &fm, float k)
{
    if (!TestBitW(fm.frame.a.ia1, ia1Shrink))
        return QStringLiteral(" ");
    QString s = TrimStr(ParenText(FloatToShortText(k) + QLatin1Char('%')));
    // Position 1 is just behind the opening parenthesis; a negative number brings its own minus
    // sign.
    if (k >= 0)
        s.insert(1, QLatin1Char('+'));
    return s;
}

} // namespace

// Without full, the frame keeps its width, edge, shrinkage and most flags, and the model name
// keeps its path settings; counts, times and texts are reset either way.
void InitMarkerHeader(baseframe &bf, bool full)
{
    if (full) {
        // kus is the one frame value a full reset keeps; d, es and et are cleared below either way.
        const float kus = bf.a.kus;
        bf.a = frame();
        bf.a.kus = kus;
        bf.md.bpath = 0;
        bf.md.cpath = BasePath;
        bf.md.pathid = QStringLiteral("KORVANTI_BASE_PATH");
        bf.md.stpath = true;
    }
    // Has to follow the full reset, which replaces the whole frame and with it the flag word.
    SetBitW(bf.a.ia, iaBalancePairs);
    bf.nt = 0;
    bf.nfiles = 0;
    bf.iactive = 0;
    bf.anest = 0;
    bf.a.d = 0;
    bf.nsec = 0;
    bf.nhdef = 0;
    bf.secxx.fill(section());
    bf.nstch = 0;
    bf.nn = 0;
    bf.nxy = 0;
    bf.nxyo = 0;
    bf.kyr = 0;
    bf.nhide = 0;
    bf.nc = 0;
    bf.sqlx = 0;
    bf.nmove = 0;
    bf.ngr = 0;
    bf.a.es = 0;
    bf.a.et = 0;
    bf.LONumb = 0;
    bf.nestertime = 0;
    bf.date = 0;
    bf.maincut = 0;
    bf.mainidle = 0;
    bf.innrcut = 0;
    bf.innridle = 0;
    bf.nlays = 0;
    bf.nrep = 0;
    bf.nclr = 0;
    bf.cpnum = 0;
    bf.nlclr.fill(0);
    bf.mlx = marklabels();
    bf.cadver = 371;
    bf.win = 1;
    bf.md.name.clear();
    bf.comment.clear();
    bf.autor.clear();
    bf.compid.clear();
    bf.bmp.clear();
    bf.LOAlias = QStringLiteral("*");
    bf.code = false;
}

// Not the same as assigning section(), whose up is 0: a cleared section starts with up at 1.
void ClearSection(section &s)
{
    s.up = 1;
    s.h = 0;
    s.len = 0;
    s.w = 0;
    s.down = 0;
    s.nrep = 0;
}

// The pattern table is not wiped; setting nfiles to 0 takes its entries out of the loops that run
// to that count.
void ClearMarker(fullmark &fm, bool full)
{
    fm.extsections = 0;
    fm.guidstr.clear();
    fm.lens = 0;
    InitMarkerHeader(fm.frame, full);
    fm.markr.fill(detpos());
    fm.descr.fill(description());
    fm.compl_.fill(markcomp());
    for (secarr *table : {&fm.sec, &fm.lstch, &fm.rstch})
        for (section &s : *table)
            ClearSection(s);
    fm.b.nxy = 0;
    fm.b.nxyo = 0;
    fm.b.blkp.clear();
    fm.mrkloaded = false;
    // Comes after the header reset because it copies the piece count, by then 0, into the trace.
    ClearMarkerTrace(fm, MarkerPieceSlots, true);
}

// A positive n merely permits clearing the two flags; it does not limit the loop, which covers the
// pieces present. Trace entries stay in their arrays and are dropped by setting the counts to 0.
void ClearMarkerTrace(fullmark &fm, int32_t n, bool all)
{
    if (n > 0) {
        ClearBitW(fm.frame.a.ia, iaTrace);
        ClearBitW(fm.frame.a.ia1, ia1KeepMoved);
    }
    if (all)
        fm.t.NHIDSecn = 0;
    fm.t.NCUTOUT = 0;
    fm.t.LONN = MarkerPieceCount(fm);
    for (int32_t i = 1; i <= ClampedPieceCount(MarkerPieceCount(fm)); ++i)
        fm.markr[i].nodrillaround = false;
}

// Sets the bookkeeping fields, several of which start at 1 and not at the 0 of a fresh detpos. The
// description index, the position and the fixed mark stay as they were, so the caller has to
// supply them.
void InitMarkerPiece(fullmark &fm, int32_t i)
{
    detpos &p = fm.markr[i];
    p.gid = 0;
    p.idc = 0;
    p.ps = 1;
    p.pn = 1;
    p.ori = 1;
    p.nodrillaround = false;
    p.mLR = 0;
    p.ap = 1;
    p.selected = false;
    p.anestshft = 0;
    p.nyr0 = 0;
    p.comnt.clear();
    p.did = 0;
    p.id = 0;
}

int32_t MarkerPieceCount(const fullmark &fm)
{
    return fm.frame.nn + fm.frame.nmove;
}

int32_t GetMarkerMode(const fullmark &fm)
{
    return fm.frame.a.ia & 3;
}

float SizeXType(const fullmark &fm, int32_t d)
{
    if (!ValidType(fm, d, "SizeXType"))
        return 0;
    return TypeSize(fm, d, &description::dl, &description::PlusX);
}

float SizeYType(const fullmark &fm, int32_t d)
{
    if (!ValidType(fm, d, "SizeYType"))
        return 0;
    return TypeSize(fm, d, &description::hl, &description::PlusY);
}

float PieceSizeX(const fullmark &fm, int32_t i)
{
    return SizeXType(fm, fm.markr[i].nyr);
}

float PieceSizeY(const fullmark &fm, int32_t i)
{
    return SizeYType(fm, fm.markr[i].nyr);
}

// xp is the centre of the piece: at 30 with a size of 20 the edges lie at 20 and 40.
float PieceLeftEdge(const fullmark &fm, int32_t i)
{
    return fm.markr[i].xp - PieceSizeX(fm, i) / 2;
}

float PieceRightEdge(const fullmark &fm, int32_t i)
{
    return fm.markr[i].xp + PieceSizeX(fm, i) / 2;
}

// With the centres flag set, the farthest centre counts and no size is looked up. The result
// starts at 0, so an empty layout has length 0.
float MarkerLayoutLength(const fullmark &fm, int32_t count)
{
    const bool centres = TestBitW(fm.frame.a.ia, iaCentresOnly);
    float length = 0;
    for (int32_t i = 1; i <= ClampedPieceCount(count); ++i)
        length = std::max(length, centres ? fm.markr[i].xp : PieceRightEdge(fm, i));
    return length;
}

float CalcMarkerLength(fullmark &fm, int32_t count)
{
    float length = MarkerLayoutLength(fm, count);
    if (fm.frame.nsec > 0) {
        // The sections may reach past the last piece. With pieces ending at 480, sqlx 10 and
        // sections of 200 and 300, the length becomes 510. The open section nsec + 1 is left out,
        // since it is itself measured up to the marker's end.
        float sections = fm.frame.sqlx;
        for (int32_t s = 1; s <= std::min<int32_t>(fm.frame.nsec, MarkerSectionSlots); ++s)
            sections += fm.sec[s].len;
        length = std::max(length, sections);
    }
    fm.frame.a.d = length;
    return length;
}

float CalcMarkerPieceArea(fullmark &fm, int32_t count)
{
    float area = 0;
    for (int32_t i = 1; i <= ClampedPieceCount(count); ++i)
        area += PieceDescr(fm, i).sq;
    fm.frame.fz = area;
    return area;
}

// Looks at placed pieces, not at moving ones, and gives 0 for both when there are none.
void MarkerExtents(const fullmark &fm, float &maxRight, float &maxTop)
{
    maxRight = 0;
    maxTop = 0;
    for (int32_t i = 1; i <= ClampedPieceCount(fm.frame.nn); ++i) {
        maxRight = std::max(maxRight, PieceRightEdge(fm, i));
        maxTop = std::max(maxTop, fm.markr[i].yp + PieceSizeY(fm, i) / 2);
    }
}

float MarkerMaxTop(const fullmark &fm)
{
    float top = 0;
    for (int32_t i = 1; i <= ClampedPieceCount(fm.frame.nn); ++i) {
        // Half of a piece on the fold lies folded under: its centre line is the fabric's edge.
        const bool fold = TestBitW(PieceDescr(fm, i).wrd0, wrdFold);
        // A fold piece centred at 150 with a height of 40 reaches 150 here, while any other piece
        // would reach 170.
        top = std::max(top, fold ? fm.markr[i].yp : fm.markr[i].yp + PieceSizeY(fm, i) / 2);
    }
    return top;
}

// Drops whatever lines were there, then in mode 1 adds one line at each edge: a width of 150 and
// an edge of 2 give 2 and 148. Call it again after the width, the edge or the mode changes.
void SetEdgeLines(baseframe &bf)
{
    bf.nhdef = 0;
    if (bf.a.edge != 0 && (bf.a.ia & 3) == 1) {
        bf.hdef[1] = {bf.a.edge, 0, true};
        bf.hdef[2] = {bf.a.h - bf.a.edge, 0, true};
        bf.nhdef = 2;
    }
}

float EdgeOffset(const baseframe &bf, bool inner)
{
    if ((bf.a.ia & 3) == 1)
        return inner ? 0 : bf.a.edge;
    return 0;
}

float ShrinkFactorX(const fullmark &fm, int32_t d)
{
    if (!TestBitW(fm.frame.a.ia1, ia1Shrink))
        return 1;
    // The values are percentages, so 1.5 gives a factor of 1.015. From format 112 on each
    // description carries its own; for earlier formats the frame's single value applies to every
    // piece.
    return 1 + (MarkerFileVersion >= 112 ? DescrOf(fm, d).kx : fm.frame.a.kx) / 100;
}

float ShrinkFactorY(const fullmark &fm, int32_t d)
{
    if (!TestBitW(fm.frame.a.ia1, ia1Shrink))
        return 1;
    return 1 + (MarkerFileVersion >= 112 ? DescrOf(fm, d).ky : fm.frame.a.ky) / 100;
}

// Moving pieces hold their numbers too. With 1, 2 and 4 in use the answer is 3; 0 means all 1000
// are taken. A piece with idc 0 blocks nothing, because the search starts at 1.
int32_t FirstFreeSetNumber(const fullmark &fm)
{
    std::array<bool, MarkerSetNumbers + 1> used{};
    for (int32_t i = 1; i <= ClampedPieceCount(MarkerPieceCount(fm)); ++i)
        if (fm.markr[i].idc <= MarkerSetNumbers)
            used[fm.markr[i].idc] = true;
    for (int32_t n = 1; n <= MarkerSetNumbers; ++n)
        if (!used[n])
            return n;
    return 0;
}

// Ids are handed out on first request and stored in the piece, so later calls return the same one.
// The result is 0 when no id is free.
int32_t PieceIdOf(fullmark &fm, int32_t i)
{
    if (fm.markr[i].id != 0)
        return fm.markr[i].id;
    std::array<bool, MarkerPieceSlots + 1> used{};
    for (int32_t k = 1; k <= ClampedPieceCount(fm.frame.nn); ++k)
        if (fm.markr[k].id <= MarkerPieceSlots)
            used[fm.markr[k].id] = true;
    for (int32_t id = 1; id <= MarkerPieceSlots; ++id)
        if (!used[id]) {
            fm.markr[i].id = static_cast<uint16_t>(id);
            return id;
        }
    return 0;
}

void SwapMarkerPieces(fullmark &fm, int32_t a, int32_t b)
{
    std::swap(fm.markr[a], fm.markr[b]);
    // The trace names its cut-outs by piece number, so they follow the pieces.
    for (int32_t k = 1; k <= std::clamp(fm.t.NCUTOUT, 0, MarkerCutOutSlots); ++k) {
        traceentry &e = fm.t.CUTOUTP[k];
        if (e.piece != a && e.piece != b)
            continue;
        e.piece = e.piece == a ? b : a;
        // The code contains the piece number and must be rebuilt with it: base 12 on piece 3 is
        // 3012, and after a swap with piece 7 it is 7012.
        e.code = e.base + e.piece * 1000;
    }
}

// Selection sort over first..last inclusive, with the lower yp first on equal edges. Each exchange
// goes through SwapMarkerPieces to keep the trace in step. Pieces change their numbers, so indices
// held by the caller become stale, and last must not reach unused slots, whose nyr of 0 raises the
// fatal box.
void SortPiecesByRightEdge(fullmark &fm, int32_t first, int32_t last)
{
    last = std::min(last, MarkerPieceSlots);
    for (int32_t i = std::max(first, 1); i < last; ++i) {
        int32_t best = i;
        for (int32_t j = i + 1; j <= last; ++j) {
            const float rj = PieceRightEdge(fm, j);
            const float rb = PieceRightEdge(fm, best);
            if (rj < rb || (rj == rb && fm.markr[j].yp < fm.markr[best].yp))
                best = j;
        }
        if (best != i)
            SwapMarkerPieces(fm, i, best);
    }
}

bool IsGroupPiece(const fullmark &fm, int32_t i)
{
    return i >= 1 && i <= MarkerPieceSlots && TestBitW(PieceDescr(fm, i).wrd0, wrdGroup);
}

// False for a piece without a group and for the group piece itself; g is then left untouched.
bool FindGroupPiece(const fullmark &fm, int32_t i, int32_t &g)
{
    const int8_t gid = fm.markr[i].gid;
    if (gid == 0 || IsGroupPiece(fm, i))
        return false;
    for (int32_t k = 1; k <= ClampedPieceCount(MarkerPieceCount(fm)); ++k)
        if (fm.markr[k].gid == gid && IsGroupPiece(fm, k)) {
            g = k;
            return true;
        }
    return false;
}

QString MarkerModelTitle(const fullmark &fm)
{
    return TrimStr(fm.frame.md.name) + QStringLiteral(" / ") +
           (fm.frame.LONumb > 0 ? QString::number(fm.frame.LONumb) : QStringLiteral("x"));
}

QString MarkerLayUpText(const fullmark &fm)
{
    const baseframe &f = fm.frame;
    if (f.nlays == 0)
        return QString();
    QString s = SysMsg(QStringLiteral("cm062")) + QString::number(f.nlays);
    if (f.nrep > 1)
        s += QStringLiteral(" x") + QString::number(f.nrep);
    if (f.nclr > 1) {
        s += QStringLiteral("  ") + SysMsg(QStringLiteral("cm063")) + QString::number(f.nlclr[1]);
        for (int32_t k = 2; k <= std::min<int32_t>(f.nclr, MarkerColorSlots); ++k)
            s += QLatin1Char(':') + QString::number(f.nlclr[k]);
    }
    return s;
}

// The printed width already includes extra, and the parentheses show what to take off: 150 with an
// extra of 2 reads as 152 followed by -2.
QString MarkerWidthText(const fullmark &fm, const lenformat &lf, float extra)
{
    QString s = QStringLiteral("h ") + FormatLength(lf, fm.frame.a.h + extra);
    if (extra > 0)
        s += ParenText(QLatin1Char('-') + FloatToShortText(extra));
    return s + ShrinkText(fm, fm.frame.a.ky);
}

QString MarkerLengthText(fullmark &fm, bool withSections, const lenformat &lf, float extra)
{
    // Read before the section loop, because SectionLength may recompute the stored length; that is
    // also why the marker is not const here.
    const float d = fm.frame.a.d;
    QString s = QStringLiteral("d ") + FormatLength(lf, d + extra);
    if (extra > 0)
        s += ParenText(TrimStr(FormatLength(lf, d)) + QLatin1Char('+') + TrimStr(FormatLength(lf, extra)));
    if (withSections && fm.frame.nsec > 0) {
        QStringList lengths;
        for (int32_t sec = 1; sec <= std::min<int32_t>(fm.frame.nsec + 1, MarkerSectionSlots); ++sec)
            lengths.append(TrimStr(FormatLength(lf, SectionLength(fm, sec))));
        s += ParenText(lengths.join(QLatin1Char('+')));
    }
    return s + ShrinkText(fm, fm.frame.a.kx);
}

QString SetLetter(int32_t n)
{
    // The second "r" stands where an "e" would: set letters already printed on markers must keep reading so.
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdrfghijklmnopqrstuvwxyz");
    if (n < 1)
        return QString();
    // 1 gives A, 27 gives a, and everything from 52 up gives z. Numbers 31 and 44 share the letter
    // r, so a letter cannot always be turned back into its number.
    return letters.at(std::min(n, 52) - 1);
}

void MarkLabelToDetPoint(const marklabel &lbl, detpoint &p)
{
    p = detpoint();
    p.x = lbl.x;
    p.y = lbl.y;
    p.c = static_cast<int16_t>(RoundSingle(lbl.tx));
    p.ct = static_cast<uint8_t>(RoundSingle(lbl.ty));
    p.clt = lbl.clr;
    // Radians become hundredths of a degree, so a normalized angle of 1.5708 is stored as 9000.
    p.ax = static_cast<int16_t>(RoundHalfEven(double(NormalizeAngle(lbl.a)) * 57.295779513082 * 100));
}

// Adds up how much of each pattern is on the marker, takes the pattern that reaches furthest in
// sets and rounds that up. With N0 2 and 5 pieces, m is 2.5, so 3 sets are counted and 1 piece is
// missing. The stored length must be current, as it decides which pieces are halved.
int32_t ComplectSetCount(const fullmark &fm, int32_t c, MissingCounts &missing, float &missingArea)
{
    std::array<float, MarkerPatternSlots + 1> amount{};
    const float f = GetMarkerMode(fm) >= 2 ? 2 : 1;
    for (int32_t i = 1; i <= ClampedPieceCount(MarkerPieceCount(fm)); ++i) {
        if (IsGroupPiece(fm, i))
            continue;
        const description &t = PieceDescr(fm, i);
        float r = f;
        if (TestBitW(t.wrd0, wrdFold))
            r /= 2;
        // A placed piece past the marker's end is cut only in part.
        if (i <= fm.frame.nn && PieceRightEdge(fm, i) > fm.frame.a.d + 0.1f)
            r /= 2;
        // With nsplit 1 a part counts as half a piece, so two of them make a whole one.
        if (t.nsplit != 0)
            r /= 2.0f * t.nsplit;
        const int32_t p = FindPattnID(fm, fm.markr[i].nyr);
        if (p >= 1 && p <= MarkerPatternSlots)
            amount[p] += r;
    }
    const int32_t nfiles = std::min<int32_t>(fm.frame.nfiles, MarkerPatternSlots);
    float m = 0;
    // N0 of 0 is skipped to avoid dividing by zero; such a pattern cannot raise the count, and its
    // lack below becomes minus its amount.
    for (int32_t p = 1; p <= nfiles; ++p)
        if (fm.pattn[p].iComp == c && fm.pattn[p].N0 != 0)
            m = std::max(m, amount[p] / fm.pattn[p].N0);
    if (m != std::trunc(m))
        m = std::trunc(m) + 1;
    const int32_t count = static_cast<int32_t>(std::trunc(m + 0.0001f));
    missing.fill(0);
    missingArea = 0;
    for (int32_t p = 1; p <= nfiles; ++p) {
        if (fm.pattn[p].iComp != c)
            continue;
        const float lack = float(fm.pattn[p].N0) * float(count) - amount[p];
        // Rounded to whole pieces, while the area keeps the fraction.
        missing[p] = RoundSingle(lack);
        missingArea += fm.pattn[p].square * lack;
    }
    return count;
}

// Each pattern must balance by itself, so a surplus in one cannot hide a shortage in another.
// Three paired and two mirrored pieces leave 1 and give false. A piece with both bits counts as
// mirrored.
bool PairsBalanced(const fullmark &fm, int32_t c)
{
    if (!TestBitW(fm.frame.a.ia, iaBalancePairs))
        return true;
    std::array<int32_t, MarkerPatternSlots + 1> balance{};
    for (int32_t i = 1; i <= ClampedPieceCount(fm.frame.nn); ++i) {
        const description &t = PieceDescr(fm, i);
        const bool mirrored = TestBitW(t.wrd0, wrdMirrored);
        if (t.objcomp != c || !(mirrored || TestBitW(t.wrd0, wrdPaired)) || t.objfile > MarkerPatternSlots)
            continue;
        balance[t.objfile] += mirrored ? -1 : 1;
    }
    return std::all_of(balance.begin(), balance.end(), [](int32_t b) { return b == 0; });
}

QString ComplectCountText(const fullmark &fm, int32_t c)
{
    MissingCounts missing{};
    float area = 0;
    QString s = QString::number(ComplectSetCount(fm, c, missing, area));
    // The area can be negative when pieces of a pattern with N0 0 are present, hence the absolute
    // value.
    if (std::fabs(area) > 0.001f)
        s += QLatin1Char('*');
    if (!PairsBalanced(fm, c))
        s += QLatin1Char('"');
    return s;
}

// Flips along the length: with length 500 a centre at 120 moves to 380, while yp stays. An earlier
// order by right edge no longer holds afterwards.
void MirrorMarker(fullmark &fm)
{
    const float length = fm.frame.a.d;
    for (int32_t i = 1; i <= ClampedPieceCount(MarkerPieceCount(fm)); ++i) {
        detpos &p = fm.markr[i];
        p.nyr = static_cast<int16_t>(-MirrorVariant(fm, p.nyr));
        p.xp = length - p.xp;
    }
}

bool TraceMirrorOrientation()
{
    // Read on each call, and true when the entry is absent.
    return RegIni->ReadBool(QStringLiteral("quorin mark"), QStringLiteral("trcmirori"), true);
}
