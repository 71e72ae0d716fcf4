/*
 * Fills a marker in two stages: it appends one entry per wanted copy of each pattern, choosing the
 * variant of the description each copy takes, and later gives a range of entries their first
 * positions in columns across the fabric. Both stages share the fullmark: the first raises
 * frame.nn and writes nyr, the second takes each piece's size from nyr and writes xp and yp.
 * Entries therefore need a valid nyr before they are placed.
 */
#include "mk_place.h"

#include "d_Common.h"
#include "d_msg.h"
#include "mk_descr.h"

#include <algorithm>
#include <cmath>

using namespace markbits;

namespace
{

// With bit 7 of ia1 set every copy gets the same answer, so paired copies are all treated alike.
// Otherwise the answer alternates with k, and secondParity decides whether odd or even copies get
// true.
bool Parity(const fullmark &fm, int32_t k, bool secondParity)
{
    if (TestBitW(fm.frame.a.ia1, 7))
        return false;
    return secondParity ? k % 2 == 1 : k % 2 == 0;
}

// A new entry after the placed ones; false, told once, when the marker is full.
bool AppendEntry(fullmark &fm, bool &toldFull)
{
    if (fm.frame.nn + fm.frame.nmove >= MarkerPieceSlots) {
        if (!toldFull)
            ShowWarning(SubstInt(MarkerMsg(QStringLiteral("mk002")), MarkerPieceSlots));
        toldFull = true;
        return false;
    }
    ++fm.frame.nn;
    InitMarkerPiece(fm, fm.frame.nn);
    return true;
}

} // namespace

// All pieces of one call share one set number, and the warning comes once at the end, however many
// patterns raised oddSingle.
void ArrangeNewDets(fullmark &fm, const PatternCounts &counts, bool negate, bool noHalving)
{
    bool oddSingle = false;
    ArrangeNewDet(fm, counts, static_cast<uint16_t>(FirstFreeSetNumber(fm)), negate, noHalving, oddSingle);
    if (oddSingle)
        ShowWarning(SysMsg(QStringLiteral("cm295")));
}

void ArrangeNewDet(fullmark &fm, const PatternCounts &counts, uint16_t idc, bool negate, bool noHalving,
                   bool &oddSingle)
{
    const int32_t sign = negate ? -1 : 1;
    const int32_t mode = GetMarkerMode(fm);
    const bool halving = mode >= 1 && TestBitW(fm.frame.a.ia1, 11) && !noHalving;
    oddSingle = false;
    bool full = false;
    const int32_t nfiles = std::min<int32_t>({fm.frame.nfiles, MarkerPatternSlots,
                                              static_cast<int32_t>(counts.size()) - 1});
    for (int32_t f = 1; f <= nfiles && !full; ++f) {
        int32_t c = counts[f];
        if (c == 0)
            continue;
        const bool secondParity = c < 0;
        c = std::abs(c);
        // Only a positive count is halved: 4 gives two entries, -4 gives four. A count of 1
        // becomes 0 and still gets one entry: the fold variant from mode 2 on, the plain
        // description in mode 1, where oddSingle reports it.
        if (halving && !secondParity) {
            c /= 2;
            if (c == 0) {
                int32_t d = FindPatternDescription(fm, f, false);
                if (mode >= 2)
                    d = sign * FoldVariant(fm, d);
                else
                    oddSingle = true;
                if (!AppendEntry(fm, full))
                    break;
                fm.markr[fm.frame.nn].nyr = static_cast<int16_t>(d);
                fm.markr[fm.frame.nn].idc = idc;
                continue;
            }
        }
        for (int32_t k = 1; k <= c; ++k) {
            int32_t d = sign * FindPatternDescription(fm, f, false);
            if (d == 0) {
                ShowError(QStringLiteral("ArrangeNewDet : Internal marker error !!!!!"));
                continue;
            }
            if (!AppendEntry(fm, full))
                break;
            detpos &p = fm.markr[fm.frame.nn];
            p.ori = 1;
            uint8_t flags = 0;
            if (TestBitW(fm.descr[std::abs(d)].wrd0, wrdPaired)) {
                flags |= 1 << 1;
                const bool parity = Parity(fm, k, secondParity);
                const bool facing = fm.frame.a.faceposx == 1;
                // With faceposx 1 and bit 7 of ia1 clear, two copies of the first parity have copy
                // 1 mirrored and copy 2 not; the second parity mirrors copy 2 instead. In mLR bit
                // 1 marks a paired piece and bit 2 a mirrored one.
                if (parity != facing) {
                    d = MirrorVariant(fm, d);
                    flags |= 1 << 2;
                    if (TestBitW(fm.descr[std::abs(d)].wrd0, 4))
                        d = -d;
                    if (TraceMirrorOrientation())
                        p.ori = -1;
                }
            }
            p.mLR = flags;
            p.nyr = static_cast<int16_t>(d);
            p.idc = idc;
        }
    }
}

void Mark0(fullmark &fm, int32_t first, int32_t last, bool resetTrace)
{
    frame &a = fm.frame.a;
    const bool centres = TestBitW(a.ia, iaCentresOnly);
    ClearBitW(a.ia, iaCentresOnly);
    first = std::max(first, 1);
    last = std::min(last, MarkerPieceSlots);
    if (first <= last) {
        const int32_t mode = GetMarkerMode(fm);
        const float edgeOff = mode == 1 ? a.edge : 0;
        // Placing works in 0..W and the edge is added at the end: in mode 1 a height of 150 with
        // edge 2 gives W = 146.
        const float W = a.h - 2 * edgeOff;
        const bool spacing = !TestBitW(a.ia1, ia1Evolve);
        RefreshDescriptions(fm);

        // Members of a group are placed with their group piece, relative to it.
        for (int32_t k = first; k <= last; ++k) {
            if (IsGroupPiece(fm, k))
                continue;
            int32_t g = 0;
            // Until the placing is done a member holds its offset from the group piece, so moving
            // that piece carries it along. A gid without a group piece is dissolved, and its
            // pieces are placed singly.
            if (FindGroupPiece(fm, k, g)) {
                fm.markr[k].xp -= fm.markr[g].xp;
                fm.markr[k].yp -= fm.markr[g].yp;
            } else if (fm.markr[k].gid != 0) {
                UngroupPieces(fm, fm.markr[k].gid);
            }
        }
        last = std::min(last, MarkerPieceCount(fm));

        float t = 0;
        for (int32_t k = 1; k <= first - 1; ++k)
            t = PieceRightEdge(fm, k) + a.edist;
        float X = std::max(t, CalcMarkerLength(fm, first - 1));
        if (spacing && X > 0.01f)
            X += a.edist;
        // Y is the height used up in the current column, N the furthest right edge so far, where
        // the next column starts.
        float Y = 0;
        float N = X;
        for (int32_t k = first; k <= last; ++k) {
            int32_t g = 0;
            if (!IsGroupPiece(fm, k) && FindGroupPiece(fm, k, g))
                continue;
            const int32_t d = fm.markr[k].nyr;
            if (d == 0 || std::abs(d) > fm.frame.nt) {
                ShowFatal(QStringLiteral("Mark0 Illegal type"));
                return;
            }
            const bool fold = TestBitW(fm.descr[std::abs(d)].wrd0, wrdFold);
            const float sy = SizeYType(fm, d);
            const float sx = SizeXType(fm, d);
            const float h = fold ? sy / 2 : sy;
            // With W = 146 and Y = 100 a piece 50 high opens a new column. One higher than W is
            // still placed, from the bottom of a column.
            if (Y + h > W) {
                Y = 0;
                X = N;
            }
            if (fold) {
                // A folded piece has its centre on an edge of the fabric: at 0 in an empty column,
                // otherwise at the top, except that mode 2 without bit 8 opens a new column. At
                // the top, adding h takes Y past W, so the next piece starts a new column.
                if (Y > 0) {
                    Y = a.h;
                    if (mode == 2) {
                        if (TestBitW(a.ia, 8)) {
                            Y = W;
                        } else {
                            Y = 0;
                            X = N;
                        }
                    }
                }
                fm.markr[k].yp = Y;
            } else {
                fm.markr[k].yp = Y + sy / 2;
            }
            fm.markr[k].xp = X + sx / 2;
            Y += h;
            float right = X + sx;
            if (spacing) {
                Y += a.edist;
                right += a.edist;
            }
            N = std::max(N, right);
        }
        for (int32_t k = first; k <= last; ++k) {
            int32_t g = 0;
            if (!IsGroupPiece(fm, k) && FindGroupPiece(fm, k, g)) {
                fm.markr[k].xp += fm.markr[g].xp;
                fm.markr[k].yp += fm.markr[g].yp;
            }
        }
        // This must follow the loop above: shifted earlier, a member would take the edge twice,
        // once itself and once through its group piece.
        for (int32_t k = first; k <= last; ++k) {
            if (edgeOff > 0)
                fm.markr[k].yp += edgeOff;
            if (resetTrace) {
                fm.markr[k].ps = 1;
                fm.markr[k].pn = 1;
            }
        }
    }
    // Put back before the length and area are computed, so that they see the caller's setting.
    PutBitW(a.ia, iaCentresOnly, centres);
    a.d = CalcMarkerLength(fm, last);
    CalcMarkerPieceArea(fm, last);
}
