#include "d_grade.h"

#include "d_Common.h"
#include "d_datatext.h"
#include "d_detfile.h"
#include "d_model.h"
#include "d_rules.h"
#include "d_syst.h"
#include "d_unicod.h"

#include <QHash>

#include <algorithm>
#include <memory>

namespace
{

// A control point whose rule number is final: grading leaves it alone.
constexpr int32_t ptRuled = 4;

void ReverseRows(RuleRec &rr, bool dx, bool dy)
{
    for (int32_t k = 0; k < std::min<int32_t>(rr.ndim, RuleRowSlots + 1); ++k) {
        if (dx)
            rr.p[k].dx = -rr.p[k].dx;
        if (dy)
            rr.p[k].dy = -rr.p[k].dy;
    }
}

} // namespace

void ResolveRuleLetters(DetRec &d)
{
    const int32_t last = LastDetPoint(d);
    QHash<QString, int32_t> made;
    auto fr = std::make_unique<fullrule>();
    for (int32_t i = 1; i <= last; ++i) {
        detpoint &p = d.p[i];
        if (!TestBitW(p.t, ptControl) || p.r >= 0)
            continue;
        const QString key = PointRuleText(p);
        if (const auto it = made.constFind(key); it != made.cend()) {
            p.r = int16_t(it.value());
            continue;
        }
        const int32_t n = -p.r;
        if (!GetDetRule(d.r, n, *fr))
            continue;
        const bool x = TestBitW(p.t, ptRuleX);
        const bool y = TestBitW(p.t, ptRuleY);
        const bool dx = x || !y;
        const bool dy = y || !x;
        ReverseRows(fr->r, dx, dy);
        if (fr->existpref) {
            ReverseRows(fr->pri, dx, dy);
            ReverseRows(fr->pro, dx, dy);
        }
        const int32_t num = FreeDetRuleNum(d);
        if (!PutDetRule(d.r, num, *fr))
            continue;
        made.insert(key, num);
        p.r = int16_t(num);
    }
    CloseDetContour(d);
    for (int32_t i = 1; i <= LastDetPoint(d); ++i)
        if (TestBitW(d.p[i].t, ptControl))
            SetBitW(d.p[i].t, ptRuled);
}

bool ReadDetRuleBufFile(FullRuleBuf &buf, modelnamer &namer, int32_t n)
{
    TDataTextReader text;
    if (!text.Open(DetPriRuleFileName(namer, n)))
        return true;
    if (!ReadRuleSet(text, buf.pri) || !ReadRuleSet(text, buf.pro))
        return false;
    buf.ngrpri.fill(0);
    if (!text.SeekEof()) {
        const int32_t count = text.Int();
        const int32_t v = NormalizeDataVersion(text.Int());
        buf.ngr0 = uint16_t(v > 274 ? text.Int() : 1);
        text.Readln();
        if (!text.Ok() || count < 0 || count > MaxRuleNames)
            return false;
        for (int32_t i = 1; i <= count; ++i)
            buf.ngrpri[i] = uint16_t(text.Int());
        text.Readln();
    }
    if (!text.SeekEof()) {
        const int32_t count = text.Int();
        text.Readln();
        if (!text.Ok() || count < 0 || count > MaxRuleNames)
            return false;
        for (int32_t i = 1; i <= count; ++i)
            buf.id0[i] = DecodeDataStr(text.Line(), false);
    }
    return text.Ok();
}
