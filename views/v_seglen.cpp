/*
 * Measures the marked segments of an open model's pieces and keeps each piece's list of them in
 * order. Both the sums over all pieces and the length of a single entry take their pieces through
 * FetchMeasuredPiece, so they measure on the same line. Pieces and segment entries are numbered
 * from 1. With no model open, the functions that take one give back zero sums, an empty list or
 * false.
 */
#include "v_seglen.h"

#include "d_detfile.h"
#include "d_detmeas.h"
#include "d_detparts.h"
#include "d_memmod.h"
#include "d_msg.h"
#include "dt_techset.h"

#include <algorithm>
#include <memory>

TSegmentSums SumSegmentLength(TMemMod &mm, int32_t comp, int32_t cs, int32_t t)
{
    TSegmentSums sums;
    if (!mm.cm)
        return sums;
    auto d = std::make_unique<DetRec>();
    const int32_t count = std::min<int32_t>(mm.cm->md.ndet, ModelPositionSlots);
    for (int32_t n = 1; n <= count; ++n) {
        // Fetched on the line the by-seam condition names, the model's all-seams flag left as the windows
        // show it: set for good, it would show and report the pieces as their seam lines.
        if (!mm.ADTestDetAtr(n, atrOnScreen) || !FetchMeasuredPiece(mm, cs, n, *d))
            continue;
        // Tested only after the fetch, because the component number is read from the fetched
        // record.
        if (comp != 0 && d->inf.cmpnum != comp)
            continue;
        // With both conditions on, a fold factor of 2 and a count of 3, a length of 100 adds 600
        // to len but 100 to plain.
        float f = 1;
        if (SeamLenSymmetry)
            f = float(DetFoldFactor(*d));
        if (SeamLenPieceCount)
            f *= float(d->inf.ndet);
        float chord = 0;
        const float len = CalcSewLengthByType(*d, t, chord);
        sums.len += len * f;
        sums.plain += len;
        sums.chord += chord;
    }
    return sums;
}

TSegmentAdd AddMarkedSegment(DetDescr &ds, int32_t t, int32_t a, int32_t b, bool clockwise)
{
    if (ds.NSew >= DetDescrSlots) {
        ShowWarning(
            SubstInt(PatternMsg(QStringLiteral("ftech_full"),
                                QStringLiteral("На детали уже %i участка: новый участок не добавлен")),
                     DetDescrSlots));
        return TSegmentAdd::Full;
    }
    const uint16_t before = ds.NSew;
    AddDetSew(ds, t, a, !clockwise, 1.0f, b);
    // An unchanged count is the sign that AddDetSew appended nothing; cver is then left alone.
    if (ds.NSew == before)
        return TSegmentAdd::Declined;
    ds.cver = 1;
    return TSegmentAdd::Added;
}

int32_t CompactSegments(DetRec &d)
{
    DetDescr &ds = d.dscr;
    const int32_t count = std::min<int32_t>(ds.NSew, DetDescrSlots);
    auto s = std::make_unique<detsection>();
    int32_t kept = 0;
    for (int32_t k = 1; k <= count; ++k) {
        // Compacting in place is sound because kept never passes k. If entries 2 and 4 of 5 fail,
        // 1, 3 and 5 end in slots 1 to 3, slots 4 and 5 are cleared and 2 is returned.
        const detsew sew = ds.SewL[size_t(k)];
        if (ExtractPidSection(d, sew.frompid, sew.topid, *s))
            ds.SewL[size_t(++kept)] = sew;
    }
    // A slot after the last entry reads as cleared, as the file readers leave it.
    for (int32_t k = kept + 1; k <= count; ++k)
        ds.SewL[size_t(k)] = detsew{};
    ds.NSew = uint16_t(kept);
    return count - kept;
}

QStringList UnreadPieceFiles(TMemMod &mm)
{
    QStringList files;
    if (!mm.cm)
        return files;
    ModelRec &md = mm.cm->md;
    modelnamer namer = md.dp.cm;
    for (int32_t n = 1; n <= std::min<int32_t>(md.ndet, ModelPositionSlots); ++n)
        if (mm.ADTestDetAtr(n, atrPlaceholder))
            files << GetDetFileName(md, namer, md.sz.basesize, n);
    return files;
}

bool FetchMeasuredPiece(TMemMod &mm, int32_t cs, int32_t n, DetRec &d)
{
    if (!mm.cm)
        return false;
    // What the window shows stays as it is.
    const bool shown = mm.cm->wsew;
    // Must be set before ADGetDet and put back before returning, also when the fetch fails.
    mm.cm->wsew = SeamLenBySeam;
    const bool fetched = mm.ADGetDet(d, cs, n);
    mm.cm->wsew = shown;
    return fetched;
}

bool MarkedSegmentLength(TMemMod &mm, int32_t cs, int32_t n, const detsew &sew, float &len)
{
    len = 0;
    auto d = std::make_unique<DetRec>();
    auto s = std::make_unique<detsection>();
    if (!FetchMeasuredPiece(mm, cs, n, *d) || !ExtractPidSection(*d, sew.frompid, sew.topid, *s))
        return false;
    detsew entry = sew;
    // A multiplier below 1 counts as 1: a length of 120 stays 120 with factor 0 and becomes 240
    // with factor 2.
    len = CalcSewLength(*d, entry) * std::max(entry.factor, 1.0f);
    return true;
}
