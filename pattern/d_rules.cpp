/*
 * Keeps a piece's grading rules in three packed stores: pri and pro hold the two parts of a
 * two-part rule, r holds the one-part rules and the combined results. GetDetRule collects a rule
 * from them and recombines its parts, and PutDetRule appends it again. Appending refuses a number
 * already stored, so a change goes through ReplaceDetRule, which deletes first. The tables ngrpri
 * and id0 run parallel to the indices of pri and r and must move with them. RuleMissingFlag and
 * RuleLimitShown are shared by all pieces.
 */
#include "d_rules.h"

#include "d_Common.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

int32_t RuleMissingFlag = 0;

namespace
{

const QString RuleLimitKey = QStringLiteral("cm050");
const QString RuleLimitText = QStringLiteral("Too many grading rules in the piece: at most %i are allowed.");

// A row table has 501 slots, whatever a damaged count says.
constexpr int32_t RuleRowCount = RuleRowSlots + 1;

// After a refusal the user has been told; further refusals stay silent until an append succeeds.
bool RuleLimitShown = false;

int32_t RowsOf(const RuleRec &rr)
{
    return std::min<int32_t>(rr.ndim, RuleRowCount);
}

// Rules are stored without a sign, so points carrying -7 and 7 use the same rule 7.
uint16_t RuleNumber(int32_t n)
{
    return static_cast<uint16_t>(std::abs(n));
}

// The size bound is left out of the comparison, because CompressRuleRec merges rows that differ
// only in it.
bool SameIncrements(const ruleint &a, const ruleint &b)
{
    return EqualF(a.dx, b.dx) && EqualF(a.dy, b.dy) && EqualF(a.d1, b.d1) && EqualF(a.d2, b.d2) &&
           EqualF(a.db, b.db);
}

const RuleBuf &StoreOfKind(const FullRuleBuf &buf, int32_t kind)
{
    if (kind == 1)
        return buf.pri;
    if (kind == 2)
        return buf.pro;
    return buf.r;
}

// AddRuleToStore with the index of the appended rule.
bool AddNumberedRule(int32_t piece, RuleBuf &store, int32_t n, RuleRec &rr, int32_t &index)
{
    // Number 0 stands for "no rule" and is never stored.
    if (n == 0)
        return false;
    rr.num = RuleNumber(n);
    const int32_t rows = RowsOf(rr);
    // A last row with bound 0 is open-ended and gets the highest size. The caller's record changes
    // too, which PutDetRule relies on.
    if (rows > 0 && rr.p[rows - 1].sizedim == 0)
        rr.p[rows - 1].sizedim = MaxSizeCount;
    return AddRuleToBuf(piece, rr, store, index);
}

// Removes rule abs(n) and returns the index it had (0 when it was not there).
int32_t RemoveRule(RuleBuf &store, int32_t n)
{
    // The index is taken before the deletion, since the caller needs it to close the same gap in a
    // parallel table.
    int32_t index = 0;
    if (!FindRuleIndex(store, RuleNumber(n), index))
        return 0;
    DeleteRuleFromBuf(store, n);
    return index;
}

// Closes the gap at index from, so that entry k again belongs to rule k of the store; the freed
// last slot is reset.
template <typename T> void ShiftDown(std::array<T, RuleSlots + 1> &table, int32_t from)
{
    for (int32_t k = from; k < RuleSlots; ++k)
        table[k] = std::move(table[k + 1]);
    table[RuleSlots] = T{};
}

// Changes the parts and the combined result alike. The result is made of sums and differences of
// the parts, so a mirroring or turning applied to all three keeps them in agreement without
// combining again.
void ForEachRow(FullRuleBuf &buf, const auto &change)
{
    for (RuleBuf *store : {&buf.pri, &buf.pro, &buf.r}) {
        const int32_t rows = std::min<int32_t>(store->ncrdim, int32_t(store->p.size()));
        for (int32_t k = 0; k < rows; ++k)
            change(store->p[k]);
    }
}

} // namespace

// ---- one packed store ---------------------------------------------------------------------------------

bool FindRuleIndex(const RuleBuf &store, int32_t n, int32_t &index)
{
    // The number is compared as it stands, so callers strip the sign first. When nothing is found,
    // index keeps its old value.
    if (n == 0)
        return false;
    const int32_t count = std::clamp<int32_t>(store.ncr, 0, RuleSlots);
    for (int32_t k = 1; k <= count; ++k)
        if (store.num[k] == n) {
            index = k;
            return true;
        }
    return false;
}

void UnpackRuleFromBuf(const RuleBuf &store, int32_t k, RuleRec &rr)
{
    if (k < 1 || k > std::min<int32_t>(store.ncr, RuleSlots))
        return;
    rr.num = store.num[k];
    // ndim[k] is the end of rule k's rows, counted over the whole store, and ndim[k - 1] is their
    // start. With ends 0, 3, 5 rule 2 has the two rows 3 and 4.
    const int32_t from = store.ndim[k - 1];
    const int32_t rows = std::clamp(store.ndim[k] - from, 0, RuleRowCount);
    for (int32_t j = 0; j < rows && from + j < int32_t(store.p.size()); ++j)
        rr.p[j] = store.p[from + j];
    rr.ndim = static_cast<uint16_t>(rows);
}

bool AddRuleToBuf(int32_t piece, const RuleRec &rr, RuleBuf &store, int32_t &index)
{
    int32_t found = 0;
    if (FindRuleIndex(store, rr.num, found))
        return false;
    if (store.ncr + 1 > MaxDetRules) {
        if (!RuleLimitShown) {
            const QString prefix = piece > 0 ? QString::number(piece) + QStringLiteral(" : ") : QString();
            DetErrorBox(prefix, RuleLimitKey, RuleLimitText, MaxDetRules);
            RuleLimitShown = true;
        }
        return false;
    }
    const int32_t k = std::max<int32_t>(store.ncr, 0) + 1;
    // The new rows start where the last rule ends, whatever the length of the row table.
    const int32_t from = store.ndim[k - 1];
    const int32_t rows = RowsOf(rr);
    if (int32_t(store.p.size()) < from + rows)
        store.p.resize(size_t(from + rows));
    std::copy_n(rr.p.begin(), rows, store.p.begin() + from);
    store.ncr = static_cast<int16_t>(k);
    store.ncrdim = from + rows;
    store.num[k] = rr.num;
    store.ndim[k] = from + rows;
    index = k;
    RuleLimitShown = false;
    return true;
}

bool AddRuleToStore(int32_t piece, RuleBuf &store, int32_t n, RuleRec &rr)
{
    int32_t index = 0;
    return AddNumberedRule(piece, store, n, rr, index);
}

void DeleteRuleFromBuf(RuleBuf &store, int32_t n)
{
    const uint16_t gone = RuleNumber(n);
    const int32_t count = std::clamp<int32_t>(store.ncr, 0, RuleSlots);
    // The kept rows go to a new table while num and ndim are rewritten in place. This works
    // because, after the removal, the slot written lies before the one the next rule reads its
    // start from. Deleting the second of three rules with ends 3, 5, 9 leaves the ends 3, 7.
    std::vector<ruleint> rows;
    rows.reserve(size_t(std::max(store.ncrdim, 0)));
    int32_t kept = 0;
    for (int32_t k = 1; k <= count; ++k) {
        const int32_t from = store.ndim[k - 1];
        const int32_t to = std::min<int32_t>(store.ndim[k], int32_t(store.p.size()));
        if (store.num[k] == gone)
            continue;
        ++kept;
        for (int32_t j = from; j < to; ++j)
            rows.push_back(store.p[j]);
        store.num[kept] = store.num[k];
        store.ndim[kept] = int32_t(rows.size());
    }
    store.p = std::move(rows);
    store.ncr = static_cast<int16_t>(kept);
    store.ncrdim = int32_t(store.p.size());
}

// ---- full rules of a piece ----------------------------------------------------------------------------

bool GetRulePart(const FullRuleBuf &buf, int32_t n, int32_t kind, RuleRec &rr)
{
    ClearRuleRec(rr);
    rr.num = RuleNumber(n);
    // Number 0 counts as found and gives the cleared rule, without raising the flag.
    if (n == 0)
        return true;
    const RuleBuf &store = StoreOfKind(buf, kind);
    int32_t k = 0;
    const bool found = FindRuleIndex(store, RuleNumber(n), k);
    if (found)
        UnpackRuleFromBuf(store, k, rr);
    else
        RuleMissingFlag = 1;
    // These are set even for a part that was not found; ExpandRuleRec uses them to limit the rows
    // of a pro part.
    rr.typ = static_cast<uint8_t>(kind);
    rr.nsz = buf.mxsize;
    rr.ngr = buf.ngr0;
    return found;
}

bool GetRuleParts(const FullRuleBuf &buf, int32_t n, fullrule &fr)
{
    bool found = GetRulePart(buf, n, 1, fr.pri);
    // pro is looked up only when pri was found; otherwise it stays a copy of the cleared pri.
    fr.pro = fr.pri;
    if (found)
        found = GetRulePart(buf, n, 2, fr.pro);
    return found;
}

bool GetDetRule(const FullRuleBuf &buf, int32_t n, fullrule &fr)
{
    ClearFullRule(fr);
    fr.bsize = buf.bsize;
    fr.ngr0 = buf.ngr0;
    fr.ngrpri = buf.ngr0;
    fr.num = RuleNumber(n);
    fr.nsz = buf.mxsize;
    const int32_t flagBefore = RuleMissingFlag;
    int32_t k = 0;
    // Asked separately because existpref is also false when pri is there but pro is not. In that
    // case the missing flag stays raised, although the result stored in r is still tried.
    const bool twoParts = FindRuleIndex(buf.pri, RuleNumber(n), k);
    fr.existpref = GetRuleParts(buf, n, fr);
    bool found = true;
    if (fr.existpref) {
        CombineRule(fr);
    } else {
        // A one-part rule has no first part to miss: only a rule absent from every store is missing.
        if (!twoParts)
            RuleMissingFlag = flagBefore;
        found = GetRulePart(buf, n, 0, fr.r);
    }
    if (found) {
        // Read after combining, which works with ngr0 and not with ngrpri.
        if (FindRuleIndex(buf.pri, RuleNumber(n), k))
            fr.ngrpri = buf.ngrpri[k];
        if (FindRuleIndex(buf.r, RuleNumber(n), k))
            fr.id0 = buf.id0[k];
    }
    return found;
}

bool PutDetRule(FullRuleBuf &buf, int32_t n, fullrule &fr)
{
    if (n == 0)
        return false;
    fr.ngr0 = buf.ngr0;
    // The result is combined over the sizes of this store, whichever store the rule was read from.
    fr.nsz = buf.mxsize;
    int32_t index = 0;
    if (fr.existpref) {
        // The parts are added before they are combined, because adding gives an open last row its
        // bound; ExpandRuleRec makes no rows from a bound of 0. The group size is recorded only
        // after a successful append, when index is valid.
        if (AddNumberedRule(buf.detnum, buf.pri, n, fr.pri, index))
            buf.ngrpri[index] = fr.ngr0;
        AddNumberedRule(buf.detnum, buf.pro, n, fr.pro, index);
        CombineRule(fr);
    }
    TrimRuleRows(fr.r, buf.mxsize);
    const bool stored = AddNumberedRule(buf.detnum, buf.r, n, fr.r, index);
    if (stored)
        buf.id0[index] = fr.id0;
    return stored;
}

void DeleteDetRule(FullRuleBuf &buf, int32_t n)
{
    if (const int32_t k = RemoveRule(buf.pri, n); k > 0)
        ShiftDown(buf.ngrpri, k);
    // pro has no parallel table, so nothing has to be shifted for it.
    RemoveRule(buf.pro, n);
    if (const int32_t k = RemoveRule(buf.r, n); k > 0)
        ShiftDown(buf.id0, k);
}

bool ReplaceDetRule(FullRuleBuf &buf, int32_t n, fullrule &fr)
{
    if (n == 0)
        return false;
    // All three stores are cleared of the number, so a two-part rule replaced by a one-part rule
    // leaves no parts behind. The new rule goes to the end of its stores.
    DeleteDetRule(buf, n);
    return PutDetRule(buf, n, fr);
}

// ---- rows ---------------------------------------------------------------------------------------------

void ExpandRuleRec(RuleRec &rr)
{
    // A row's sizedim is the last size step it covers, and steps begin at 2. Rows with bounds 4
    // and 6 become five rows: steps 2, 3, 4 from the first and 5, 6 from the second. They are
    // built apart, as writing into rr.p would overwrite rows not yet read.
    std::array<ruleint, RuleRowCount> out{};
    int32_t count = 0;
    int32_t step = 2;
    const int32_t rows = RowsOf(rr);
    for (int32_t i = 0; i < rows; ++i) {
        const int32_t last = std::min<int32_t>(rr.p[i].sizedim, MaxSizeCount);
        for (; step <= last; ++step) {
            const int32_t at = std::min(count, RuleRowCount - 1);
            out[at] = rr.p[i];
            out[at].sizedim = static_cast<uint16_t>(step);
            count = std::min(count + 1, RuleRowCount);
        }
    }
    if (count > 0) {
        std::copy_n(out.begin(), count, rr.p.begin());
        rr.ndim = static_cast<uint16_t>(count);
    }
    // A pro row stands for a step from group to group, so there are no more of them than whole
    // groups: 12 sizes in groups of 4 leave at most 3 rows.
    if (rr.typ == 2 && rr.ngr != 0)
        rr.ndim = static_cast<uint16_t>(std::min<int32_t>(rr.ndim, rr.nsz / rr.ngr));
    rr.shortformat = false;
}

void CompressRuleRec(RuleRec &rr)
{
    const int32_t rows = RowsOf(rr);
    int32_t merged = 0;
    for (int32_t i = 0; i < rows; ++i) {
        // The later row replaces the earlier one, so the merged row has the bound of the whole
        // run: equal rows for steps 2, 3, 4 become one row with bound 4.
        if (merged > 0 && SameIncrements(rr.p[merged - 1], rr.p[i]))
            rr.p[merged - 1] = rr.p[i];
        else
            rr.p[merged++] = rr.p[i];
    }
    // Even an empty rule keeps one row.
    rr.ndim = static_cast<uint16_t>(std::max(merged, 1));
    rr.shortformat = true;
}

void CombineRule(fullrule &fr)
{
    const int32_t g = fr.ngr0;
    if (fr.ngrpri == 0)
        fr.ngrpri = static_cast<uint16_t>(g);
    // Expansion works on copies, so fr.pri and fr.pro keep their short rows. The last pri row is
    // stretched to the group size first, so that there is a row for each of the steps 2 to g.
    auto pri = std::make_unique<RuleRec>(fr.pri);
    if (const int32_t rows = RowsOf(*pri); rows > 0)
        pri->p[rows - 1].sizedim = static_cast<uint16_t>(std::max<int32_t>(pri->p[rows - 1].sizedim, g));
    ExpandRuleRec(*pri);
    auto pro = std::make_unique<RuleRec>(fr.pro);
    ExpandRuleRec(*pro);
    fr.r = *pri;
    fr.existpref = true;
    if (g > 1) {
        // The sum of pri over one group is what the sizes have already moved when the group ends.
        // As pro measures from one group's start to the next, the step across the border is pro
        // less this sum. With g = 3, pri steps of 1 and 1 and a pro step of 5, step 4 gets 5 - 2 =
        // 3, and size 4 lies 5 from size 1.
        ruleint sum{};
        for (int32_t q = 0; q < g - 1 && q < RuleRowCount; ++q) {
            sum.dx += pri->p[q].dx;
            sum.dy += pri->p[q].dy;
            sum.d1 += pri->p[q].d1;
            sum.d2 += pri->p[q].d2;
            sum.db += pri->p[q].db;
        }
        // Sizes past the size tables cannot exist, so the rows stay within the 501 of a rule.
        const int32_t sizes = fr.nsz == 0 ? MaxSizeCount : std::min<int32_t>(fr.nsz, MaxSizeCount);
        int32_t count = 0;
        int32_t o = 0;
        int32_t next = 0;
        while (sizes >= o + g && count + g <= RuleRowCount) {
            for (int32_t q = 0; q < g - 1; ++q) {
                fr.r.p[count] = pri->p[q];
                fr.r.p[count].sizedim = static_cast<uint16_t>(pri->p[q].sizedim + o);
                ++count;
            }
            const int32_t groupEnd = fr.r.p[count - 1].sizedim;
            // A pri without rows has bounds of 0, and o would not move on.
            if (groupEnd <= o)
                break;
            o = groupEnd;
            const ruleint &step = pro->p[std::min(next++, RuleRowCount - 1)];
            ruleint &row = fr.r.p[count++];
            row.sizedim = static_cast<uint16_t>(o + 1);
            row.dx = step.dx - sum.dx;
            row.dy = step.dy - sum.dy;
            row.d1 = step.d1 - sum.d1;
            row.d2 = step.d2 - sum.d2;
            row.db = step.db - sum.db;
        }
        fr.r.ndim = static_cast<uint16_t>(count);
    }
    CompressRuleRec(fr.r);
}

void TrimRuleRows(RuleRec &rr, int32_t sizes)
{
    const int32_t rows = RowsOf(rr);
    if (rows <= 1)
        return;
    // The first row reaching past the sizes is kept, because it also covers the steps before its
    // bound. With 6 sizes, bounds 4, 9, 12 are cut to 4, 9.
    for (int32_t i = 0; i < rows; ++i)
        if (rr.p[i].sizedim > sizes) {
            rr.ndim = static_cast<uint16_t>(i + 1);
            return;
        }
}

// ---- numbers ------------------------------------------------------------------------------------------

int32_t FreeRuleNum(const pntarray &points, int32_t count, const FullRuleBuf &buf)
{
    // A point's rule field is a signed 16-bit number whose sign has its own use, so higher numbers
    // are not handed out.
    constexpr int32_t Highest = 32767;
    std::vector<bool> used(Highest + 1, false);
    const int32_t rules = std::clamp<int32_t>(buf.r.ncr, 0, RuleSlots);
    for (int32_t k = 1; k <= rules; ++k)
        if (buf.r.num[k] <= Highest)
            used[buf.r.num[k]] = true;
    // Points count as well as stored rules, so a number that a control point refers to without a
    // stored rule is not given away.
    const int32_t last = std::min(count, DetPointSlots);
    for (int32_t k = 1; k <= last; ++k)
        if (TestBitW(points[k].t, ptControl))
            used[std::min(std::abs(int32_t(points[k].r)), Highest)] = true;
    for (int32_t n = 2; n <= Highest; ++n)
        if (!used[n])
            return n;
    FatalHook(QStringLiteral("FreeRuleNum Error !!!!!!!"));
    return 0;
}

int32_t FreeDetRuleNum(const DetRec &d)
{
    return FreeRuleNum(d.p, d.allpoint, d.r);
}

// ---- rules following the piece ------------------------------------------------------------------------

void MirrorDetRules(FullRuleBuf &buf, float ux, float uy)
{
    ForEachRow(buf, [ux, uy](ruleint &row) {
        MirrorByAxis(row.dx, row.dy, ux, uy);
        // Mirroring exchanges the two sides, so d1 and d2 change places while db stays.
        std::swap(row.d1, row.d2);
    });
}

void MirrorDetRulesByAngle(FullRuleBuf &buf, float a)
{
    MirrorDetRules(buf, std::cos(a), std::sin(a));
}

void RotateDetRules(FullRuleBuf &buf, float a)
{
    const float c = std::cos(a);
    const float s = std::sin(a);
    // RotateByCosSin turns clockwise for a positive sine.
    ForEachRow(buf, [c, s](ruleint &row) { RotateByCosSin(row.dx, row.dy, c, -s); });
}

// ---- rules of a section -------------------------------------------------------------------------------

void CopySectionRules(DetRec &d, const detsection &s)
{
    auto fr = std::make_unique<fullrule>();
    const int32_t count = std::min<int32_t>(s.npoint, DetPointSlots);
    for (int32_t i = 1; i <= count; ++i) {
        const detpoint &p = s.p[i];
        // Points sharing a rule just replace it again with the same content. The lookup takes the
        // signed number, the store the one without sign.
        if (IsRuleControlPoint(p) && GetDetRule(s.r, p.r, *fr))
            ReplaceDetRule(d.r, std::abs(int32_t(p.r)), *fr);
    }
}

void ImportSectionRules(DetRec &d, detsection &s)
{
    auto fr = std::make_unique<fullrule>();
    const int32_t count = std::min<int32_t>(s.npoint, DetPointSlots);
    for (int32_t i = 1; i <= count; ++i) {
        detpoint &p = s.p[i];
        if (!IsRuleControlPoint(p) || !GetDetRule(s.r, p.r, *fr))
            continue;
        // The number is sought anew for every point, after the previous rule was stored, so no two
        // imported rules collide. Points that shared a rule get separate copies: with 2 to 6
        // taken, two points on rule 5 get 7 and 8.
        const int32_t n = FreeDetRuleNum(d);
        if (n == 0)
            continue;
        PutDetRule(d.r, n, *fr);
        // The sign is carried over, so -5 becomes -7. From here on the point's number refers to
        // the piece's store, no longer to the section's.
        p.r = static_cast<int16_t>(p.r < 0 ? -n : n);
    }
}
