#include "mk_descr.h"

#include "d_Common.h"
#include "d_msg.h"

#include <algorithm>
#include <cmath>

using namespace markbits;

namespace
{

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

bool SameVariant(const description &a, const description &b)
{
    auto bits = [](uint16_t w) { return w & ((1u << wrdMirrored) | (1u << wrdFold)); };
    return std::fabs(a.angle - b.angle) <= 0.001f && bits(a.wrd0) == bits(b.wrd0) &&
           std::fabs(a.sp1 - b.sp1) <= 0.001f && std::fabs(a.sp2 - b.sp2) <= 0.001f && a.es == b.es &&
           a.et == b.et;
}

} // namespace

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
    return fm.descr[std::abs(d)].prnttype * SignOf(d);
}

bool IsFreeDescription(const fullmark &fm, int32_t d)
{
    const description *t = ValidDescr(fm, d);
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

int32_t NewDescriptionIndex(fullmark &fm)
{
    for (int32_t d = 1; d <= std::min<int32_t>(fm.frame.nt, MarkerDescrSlots); ++d)
        if (IsFreeDescription(fm, d))
            return d;
    if (fm.frame.nt < MarkerDescrSlots)
        return ++fm.frame.nt;
    return 0;
}

bool FindOrAddDescription(fullmark &fm, const description &proto, int32_t s, int32_t &d)
{
    for (int32_t a = 1; a <= std::min<int32_t>(fm.frame.nt, MarkerDescrSlots); ++a) {
        const description &t = fm.descr[a];
        if (t.prnttype == proto.prnttype && SameVariant(t, proto)) {
            d = a * SignOf(s);
            return true;
        }
    }
    PurgeUnusedDescriptions(fm);
    const int32_t n = NewDescriptionIndex(fm);
    if (n == 0) {
        ShowError(SubstInt(SysMsg(QStringLiteral("cm041")), MarkerDescrSlots));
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
    ToggleBitW(proto.wrd0, wrdMirrored);
    proto.angle = -proto.angle;
    int32_t m = 0;
    // A mirror image has the extents and the area of its original, so the prototype's sizes stand.
    if (!FindOrAddDescription(fm, proto, d, m))
        fm.descr[std::abs(m)] = proto;
    return m;
}

void PurgeUnusedDescriptions(fullmark &fm)
{
    std::array<bool, MarkerDescrSlots + 1> used{};
    auto use = [&used](int32_t d) {
        d = std::abs(d);
        if (d >= 1 && d <= MarkerDescrSlots)
            used[d] = true;
    };
    const int32_t pieces =
        std::clamp<int32_t>(fm.frame.nn + fm.frame.nmove + fm.frame.nhide, 0, MarkerPieceSlots);
    for (int32_t i = 1; i <= pieces; ++i) {
        use(fm.markr[i].nyr);
        use(fm.markr[i].nyr0);
    }
    for (int32_t d = 1; d <= MarkerDescrSlots; ++d) {
        if (TestBitW(fm.descr[d].wrd1, 2))
            use(d);
        use(fm.descr[d].prnttype);
    }
    for (int32_t d = 1; d <= MarkerDescrSlots; ++d)
        if (!used[d])
            fm.descr[d] = description();
}

void TrimDescriptions(fullmark &fm)
{
    for (int32_t d = std::min<int32_t>(fm.frame.nt, MarkerDescrSlots); d >= 1; --d)
        if (!IsFreeDescription(fm, d)) {
            fm.frame.nt = static_cast<uint16_t>(d);
            return;
        }
}
