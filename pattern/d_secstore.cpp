/*
 * Reads a library of sections and their grading rules from a text data file into one store in
 * memory, and copies single sections out of it for use as working sections. Sections and rules are
 * packed alike: a table of records whose A is a running end, plus one flat array of points or
 * rows, so a removal must lower the ends of the records behind it. Points name rules by number
 * with the sign ignored, and three buffers hold rows under such a number. CreateSecStore or
 * LoadSecStore must run before the store can give anything. A section number k is a position
 * counted from 1, so a deletion shifts the sections after it.
 */
#include "d_secstore.h"

#include "d_Common.h"
#include "d_datatext.h"
#include "d_detfile.h"
#include "d_msg.h"
#include "d_rules.h"
#include "d_unicod.h"
#include "p_path.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <memory>

secs *SecStore = nullptr;

namespace
{

// Owns the store. SecStore is a plain pointer to the same object, so the two are set and cleared
// together.
std::unique_ptr<secs> StoreHolder;

// Format numbers of the sections file: what each section carries from which version on.
namespace secver
{
constexpr int32_t SkippedLine = 78;
constexpr int32_t MirrorLine = 79;
constexpr int32_t RulesInFile = 106;
constexpr int32_t PartRules = 117;
constexpr int32_t Color = 125;
constexpr int32_t TwoReals = 132;
constexpr int32_t ThirdReal = 133;
constexpr int32_t Surname = 162;
constexpr int32_t Header = 177;
constexpr int32_t Mark = 203;
constexpr int32_t XValue = 292;
constexpr int32_t Unicode = 351;
constexpr int32_t EndPoints = 367;
} // namespace secver

const QString PointsFullKey = QStringLiteral("CDSNSec03");
const QString PointsFullText = QStringLiteral("Слишком много точек в секциях: прочитано не всё");
const QString RulesFullKey = QStringLiteral("CDSNSEC04");
const QString RulesFullText = QStringLiteral("Слишком много правил в секциях: не больше %i");
const QString RowsFullKey = QStringLiteral("CDSNSec05");
const QString RowsFullText = QStringLiteral("Слишком много строк правил в секциях: не больше %i");

void EmptyRuleBuf(secrulebuf &b)
{
    b = secrulebuf{};
}

// Resets the contents but keeps the object itself, so SecStore stays valid through a reload.
void EmptyStore(secs &s)
{
    s.nsectx = 0;
    s.SecPtr.clear();
    s.SecPnts.clear();
    EmptyRuleBuf(s.rxx);
    EmptyRuleBuf(s.prix);
    EmptyRuleBuf(s.prox);
    ClearSizeRec(s.secsztab);
    InitDlgProcessor(s.secdp);
}

// Gives the position in RulePtr, not the rule's number, or -1. The first match wins: of two blocks
// read with the same number, the later one is not reached while the first is there.
int32_t FindSecRule(const secrulebuf &b, int32_t id)
{
    for (size_t j = 0; j < b.RulePtr.size(); ++j)
        if (b.RulePtr[j].ID == id)
            return int32_t(j);
    return -1;
}

// The rows of rule j run from here up to, but not including, index A. With ends 3, 5, 9, rule 1
// starts at 3 and has two rows.
int32_t FirstRow(const secrulebuf &b, int32_t j)
{
    return j == 0 ? 0 : b.RulePtr[size_t(j - 1)].A;
}

// An unknown id changes nothing. RulePtr, nsurname and nsecrule must keep describing the same
// rules, so they are updated together.
void RemoveSecRule(secrulebuf &b, int32_t id)
{
    const int32_t j = FindSecRule(b, id);
    if (j < 0)
        return;
    const int32_t first = FirstRow(b, j);
    const int32_t rows = b.RulePtr[size_t(j)].A - first;
    b.RulePnts.erase(b.RulePnts.begin() + first, b.RulePnts.begin() + first + rows);
    b.RulePtr.erase(b.RulePtr.begin() + j);
    b.nsurname.erase(b.nsurname.begin() + j);
    // The rules behind the gap move down with their rows: with ends 3, 5, 9, removing rule 1
    // leaves 3 and 9 - 2 = 7.
    for (size_t k = size_t(j); k < b.RulePtr.size(); ++k)
        b.RulePtr[k].A -= rows;
    b.nsecrule = uint16_t(b.RulePtr.size());
}

// Copies one rule out of a buffer. When the id is missing, rr is left cleared and the result is
// false; a stored rule without rows still gives true, with ndim 0.
bool ReadRulePart(const secrulebuf &b, int32_t id, RuleRec &rr)
{
    ClearRuleRec(rr);
    const int32_t j = FindSecRule(b, id);
    if (j < 0)
        return false;
    const int32_t first = FirstRow(b, j);
    const int32_t rows = std::min(b.RulePtr[size_t(j)].A - first, MaxRuleRows);
    for (int32_t i = 0; i < rows; ++i) {
        const smallruleint &r = b.RulePnts[size_t(first + i)];
        // The target field is unsigned, so a negative stored size becomes 0 instead of wrapping to
        // a large number.
        rr.p[size_t(i)].sizedim = uint16_t(std::max<int16_t>(r.sizedim, 0));
        rr.p[size_t(i)].dx = r.dx;
        rr.p[size_t(i)].dy = r.dy;
    }
    rr.ndim = uint16_t(rows);
    rr.num = uint16_t(id);
    return true;
}

// Rules no stored section point names.
void DropUnnamedRules(secrulebuf &b)
{
    // The names are gathered from the points of the whole store, with the sign dropped, because a
    // point may carry its rule number negated.
    QSet<int32_t> named;
    for (const detpoint &p : SecStore->SecPnts)
        named.insert(std::abs(int32_t(p.r)));
    // Runs from the end, since each removal shifts the positions of the rules behind it.
    for (int32_t j = int32_t(b.RulePtr.size()) - 1; j >= 0; --j)
        if (!named.contains(b.RulePtr[size_t(j)].ID))
            RemoveSecRule(b, b.RulePtr[size_t(j)].ID);
}

// Adds a rule or replaces the one with the same id. A rule without rows is refused before anything
// is touched, so an earlier rule of that id then stays.
bool AppendSecRule(secrulebuf &b, const RuleRec &rr, int32_t id, uint16_t surname)
{
    const int32_t rows = std::clamp<int32_t>(rr.ndim, 0, MaxRuleRows);
    if (rows == 0)
        return false;
    // The old rule goes first, so that its rows count as free room in the checks below and the id
    // does not occur twice.
    RemoveSecRule(b, id);
    // Unnamed rules are cleared out only when room runs short: from 1023 stored rules on, or when
    // the new rows would pass 15360. The limits are then tested again.
    if (b.nsecrule >= MaxStoreRules - 1 || int32_t(b.RulePnts.size()) + rows > MaxStoreRuleRows)
        DropUnnamedRules(b);
    if (b.nsecrule >= MaxStoreRules) {
        ShowError(SubstInt(GraphEdtMsg(RulesFullKey, RulesFullText), MaxStoreRules));
        return false;
    }
    if (int32_t(b.RulePnts.size()) + rows > MaxStoreRuleRows) {
        ShowError(SubstInt(GraphEdtMsg(RowsFullKey, RowsFullText), MaxStoreRuleRows));
        return false;
    }
    for (int32_t i = 0; i < rows; ++i)
        b.RulePnts.push_back({int16_t(rr.p[size_t(i)].sizedim), rr.p[size_t(i)].dx, rr.p[size_t(i)].dy});
    // The end is taken from the size of RulePnts, so the rows must already have been added.
    b.RulePtr.push_back({int32_t(b.RulePnts.size()), id});
    b.nsurname.push_back(surname);
    b.nsecrule = uint16_t(b.RulePtr.size());
    return true;
}

// count blocks, or to the end of the text when count is negative. False after a damaged block (told with
// the file's name) or a full buffer (told too); what was read stays.
bool ReadRuleBlocks(TDataTextReader &text, secrulebuf &b, int32_t count, int32_t version, const QString &file)
{
    for (int32_t k = 0; count < 0 || k < count; ++k) {
        // Without a count, the end of the text is the normal way out, tested before each block.
        if (count < 0 && text.SeekEof())
            return true;
        // A block is a heading line with the row count, the rule number and, in later versions,
        // the surname, followed by one line per row.
        const int32_t rows = text.Int();
        const int32_t num = text.Int();
        const int32_t surname = version >= secver::Surname ? text.Int() : 0;
        text.Readln();
        if (!text.Ok() || rows < 0 || rows > MaxRuleRows) {
            ShowReadError(file);
            return false;
        }
        if (b.nsecrule >= MaxStoreRules) {
            ShowWarning(SubstInt(GraphEdtMsg(RulesFullKey, RulesFullText), MaxStoreRules));
            return false;
        }
        if (int32_t(b.RulePnts.size()) + rows > MaxStoreRuleRows) {
            ShowWarning(GraphEdtMsg(PointsFullKey, PointsFullText));
            return false;
        }
        for (int32_t i = 0; i < rows; ++i) {
            smallruleint r;
            r.sizedim = int16_t(std::clamp(text.Int(), -32768, 32767));
            r.dx = text.Single();
            r.dy = text.Single();
            text.Readln();
            b.RulePnts.push_back(r);
        }
        if (!text.Ok()) {
            ShowReadError(file);
            return false;
        }
        b.RulePtr.push_back({int32_t(b.RulePnts.size()), num});
        b.nsurname.push_back(uint16_t(std::clamp(surname, 0, 65535)));
        b.nsecrule = uint16_t(b.RulePtr.size());
    }
    return true;
}

// The form used inside the sections file, where a line with the number of blocks comes first. A
// negative count is damage here and must not reach ReadRuleBlocks, which would take it as "read to
// the end".
bool ReadRuleCountAndBlocks(TDataTextReader &text, secrulebuf &b, int32_t version, const QString &file)
{
    const int32_t count = text.Int();
    text.Readln();
    if (!text.Ok() || count < 0) {
        ShowReadError(file);
        return false;
    }
    return ReadRuleBlocks(text, b, count, version, file);
}

// Full ends the reading but keeps the sections already stored; Damaged makes LoadSecStore empty
// the store.
enum class SectionRead { Ok, Full, Damaged };

// Parses one section into local variables and adds it to the store only once everything has been
// read, so a failure part way leaves no half section behind.
SectionRead ReadOneSection(TDataTextReader &text, secs &s)
{
    SecPtrRec rec;
    ClearDetInf(rec.inf);
    const int32_t n = text.Int();
    rec.ID = text.Int();
    rec.T = uint8_t(std::clamp(text.Int(), 0, 255));
    text.Real();
    rec.basesize = text.Int();
    rec.angle = text.Single();
    rec.mangle = text.Single();
    // Each section carries its own format number, and that one, not the number in the file's
    // heading, decides which fields follow.
    const int32_t v = NormalizeDataVersion(text.Int());
    text.Readln();
    if (!text.Ok() || n < 0)
        return SectionRead::Damaged;
    bool unicode = false;
    if (v >= secver::MirrorLine) {
        rec.MirrorY = text.Int() > 0;
        if (v >= secver::Color)
            rec.inf.clr = text.Int();
        if (v >= secver::Unicode)
            unicode = text.Int() != 0;
        text.Readln();
    }
    if (v >= secver::SkippedLine) {
        // Passes over a whole line unread; ndet opens the next one.
        text.Readln();
        rec.inf.ndet = uint8_t(std::clamp(text.Int(), 0, 255));
        if (v >= secver::TwoReals) {
            text.Real();
            text.Real();
        }
        if (v >= secver::ThirdReal)
            text.Real();
        if (v >= secver::Mark) {
            rec.m.tp = uint8_t(std::clamp(text.Int(), 0, 255));
            // The mark's name is the rest of the line, so it has to be read last; the flag read
            // earlier says how to decode it.
            rec.m.name = text.Decode(text.Rest().trimmed(), unicode).trimmed();
        }
        text.Readln();
    }
    if (v >= secver::Header && !ReadDetInf(text, rec.inf, v))
        return SectionRead::Damaged;
    // A section that would pass the point table is dropped whole, and the reading ends there.
    const bool fits = int64_t(s.SecPnts.size()) + n <= MaxStorePoints;
    std::vector<detpoint> pts;
    for (int32_t i = 0; i < n; ++i) {
        detpoint p;
        if (text.Eof() || !ReadDetPoint(text, p, v, rec.T == 0 ? 0 : 1))
            return SectionRead::Damaged;
        if (fits)
            pts.push_back(p);
    }
    // Returns before the data behind the points is read, so the text is left in the middle of a
    // section and nothing more can be read from it.
    if (!fits)
        return SectionRead::Full;
    if (v >= secver::XValue && !ReadXValue(text, rec.x, v))
        return SectionRead::Damaged;
    if (v >= secver::EndPoints && (!ReadDetPoint(text, rec.o1, v, 1) || !ReadDetPoint(text, rec.o2, v, 1)))
        return SectionRead::Damaged;
    if (!text.Ok())
        return SectionRead::Damaged;
    // The points go in before A is taken, which makes A the index just past the section's last
    // point.
    s.SecPnts.insert(s.SecPnts.end(), pts.begin(), pts.end());
    rec.A = int32_t(s.SecPnts.size());
    s.SecPtr.push_back(std::move(rec));
    s.nsectx = int32_t(s.SecPtr.size());
    return SectionRead::Ok;
}

// Expects k from 1 to nsectx; the callers check this. Later sections move down by one, so a loop
// that removes sections has to run from the last to the first.
void RemoveSection(secs &s, int32_t k)
{
    const SecPtrRec &rec = s.SecPtr[size_t(k - 1)];
    const int32_t first = k == 1 ? 0 : s.SecPtr[size_t(k - 2)].A;
    // Taken before the erasing, because rec refers to an element of SecPtr that is about to be
    // overwritten or destroyed.
    const int32_t count = rec.A - first;
    s.SecPnts.erase(s.SecPnts.begin() + first, s.SecPnts.begin() + first + count);
    s.SecPtr.erase(s.SecPtr.begin() + (k - 1));
    for (size_t j = size_t(k - 1); j < s.SecPtr.size(); ++j)
        s.SecPtr[j].A -= count;
    s.nsectx = int32_t(s.SecPtr.size());
}

} // namespace

void CreateSecStore()
{
    // An existing store is reused and emptied, so calling this again drops the former contents.
    if (!StoreHolder)
        StoreHolder = std::make_unique<secs>();
    SecStore = StoreHolder.get();
    EmptyStore(*SecStore);
}

void FreeSecStore()
{
    StoreHolder.reset();
    SecStore = nullptr;
}

int32_t SecStoreCount()
{
    return SecStore ? SecStore->nsectx : 0;
}

void LoadSecStore(const QString &name)
{
    CreateSecStore();
    secs &s = *SecStore;
    TDataTextReader text;
    if (!text.Open(name))
        return;
    const int32_t count = text.Int();
    const int32_t version = NormalizeDataVersion(text.Int());
    text.Readln();
    if (!text.Ok() || count < 0) {
        ShowReadError(name);
        return;
    }
    // Set when the section or point limit is reached. What was stored before that stays in use.
    bool full = false;
    for (int32_t i = 0; i < count && !full; ++i) {
        if (i >= MaxStoreSections) {
            full = true;
            break;
        }
        const SectionRead r = ReadOneSection(text, s);
        if (r == SectionRead::Damaged) {
            EmptyStore(s);
            ShowReadError(name);
            return;
        }
        full = r == SectionRead::Full;
    }
    if (full)
        ShowWarning(GraphEdtMsg(PointsFullKey, PointsFullText));
    // Sections of a negative id get a new one, shared with every later section of the same id.
    for (size_t k = 0; k < s.SecPtr.size(); ++k) {
        // Copied first, because the loop below overwrites the id it compares with. Ids 1, -5, -5
        // become 1, 2, 2, so an outline and its inner lines stay together.
        const int32_t old = s.SecPtr[k].ID;
        if (old >= 0)
            continue;
        const int32_t id = NextSecID();
        for (size_t j = k; j < s.SecPtr.size(); ++j)
            if (s.SecPtr[j].ID == old)
                s.SecPtr[j].ID = id;
    }
    // The rules stand behind the last section, so they can be reached only when every section has
    // been read.
    if (!full) {
        // Files before version 106 keep their rules in a file of the same name with the extension
        // "srl", without a count; the store's size table then stays cleared.
        if (version < secver::RulesInFile) {
            const QString rules = ResolveCase(ChangeExt(name, QStringLiteral("srl")));
            TDataTextReader srl;
            if (srl.Open(rules))
                ReadRuleBlocks(srl, s.rxx, -1, version, rules);
        } else {
            // The order is that of the file: prix, prox, rxx, then the size table. A failure in
            // one part stops the rest, since the reading position is no longer known.
            bool ok = true;
            if (version >= secver::PartRules)
                ok = ReadRuleCountAndBlocks(text, s.prix, version, name) &&
                     ReadRuleCountAndBlocks(text, s.prox, version, name);
            ok = ok && ReadRuleCountAndBlocks(text, s.rxx, version, name);
            if (ok && !ReadSizeRec(text, s.secsztab))
                ShowReadError(name);
        }
    }
    // Sections without points are dropped only now, from the last to the first so that the numbers
    // still to be visited stay valid.
    for (int32_t k = s.nsectx; k >= 1; --k) {
        const int32_t first = k == 1 ? 0 : s.SecPtr[size_t(k - 2)].A;
        if (s.SecPtr[size_t(k - 1)].A == first)
            RemoveSection(s, k);
    }
}

// Builds a working section from stored section k, together with the rules its control points name.
// A number out of range or a missing store gives a cleared section.
void GetStoredSection(detsection &sec, int32_t k)
{
    ClearDetSection(sec);
    if (!SecStore || k <= 0 || k > SecStore->nsectx)
        return;
    const secs &s = *SecStore;
    const SecPtrRec &rec = s.SecPtr[size_t(k - 1)];
    const int32_t first = k == 1 ? 0 : s.SecPtr[size_t(k - 2)].A;
    // Points beyond the slots of a detsection are cut off. Its points count from 1, those of the
    // store from 0.
    const int32_t n = std::min(rec.A - first, DetPointSlots);
    for (int32_t i = 1; i <= n; ++i) {
        detpoint &p = sec.p[size_t(i)];
        p = s.SecPnts[size_t(first + i - 1)];
        // A rule number counts only on a control point; it is cleared elsewhere so that later code
        // does not follow it.
        if (!TestBitW(p.t, ptControl))
            p.r = 0;
    }
    sec.npoint = uint16_t(n);
    // The last point must carry the line end, whatever the file said and also after a cut.
    if (n > 0)
        SetBitW(sec.p[size_t(n)].t, ptLineEnd);
    sec.o1 = rec.o1;
    sec.o2 = rec.o2;
    sec.inf = rec.inf;
    sec.size = rec.basesize;
    sec.r.bsize = s.secsztab.basesize;
    sec.r.ngr0 = s.secsztab.ngr0;
    sec.r.mxsize = s.secsztab.maxsize;
    sec.mx = rec.m;
    sec.x = rec.x;
    sec.det = k;
    sec.ncontour = rec.T == 0 ? 0 : 1;
    auto fr = std::make_unique<fullrule>();
    for (int32_t i = 1; i <= n; ++i) {
        const detpoint &p = sec.p[size_t(i)];
        if (!TestBitW(p.t, ptControl) || p.r == 0)
            continue;
        if (GetSecFullRule(*fr, std::abs(int32_t(p.r))))
            PutDetRule(sec.r, std::abs(int32_t(p.r)), *fr);
    }
    // The flag marks a curve defined by exactly four points. With four, every point gets the
    // Bezier bit; with any other number the flag is withdrawn.
    if (TestBitW(sec.inf.wrd0, 0)) {
        if (n == 4) {
            for (int32_t i = 1; i <= n; ++i)
                sec.p[size_t(i)].clt = uint8_t(sec.p[size_t(i)].clt | (1u << ptBezier));
        } else {
            ClearBitW(sec.inf.wrd0, 0);
        }
    }
}

bool IsSecContour(int32_t k)
{
    return SecStore && k >= 1 && k <= SecStore->nsectx && SecStore->SecPtr[size_t(k - 1)].T == 0;
}

// With all, removes every section that shares the id of section k. Otherwise only section k goes,
// and if it is an outline, the inner lines of its id become outlines of their own.
void DeleteStoredSection(int32_t k, bool all)
{
    if (!SecStore || k <= 0 || k > SecStore->nsectx)
        return;
    secs &s = *SecStore;
    const int32_t id = s.SecPtr[size_t(k - 1)].ID;
    if (all) {
        for (int32_t j = s.nsectx; j >= 1; --j)
            if (s.SecPtr[size_t(j - 1)].ID == id)
                RemoveSection(s, j);
        return;
    }
    if (s.SecPtr[size_t(k - 1)].T == 0)
        for (int32_t j = 1; j <= s.nsectx; ++j) {
            SecPtrRec &other = s.SecPtr[size_t(j - 1)];
            if (j != k && other.T != 0 && other.ID == id) {
                other.T = 0;
                // NextSecID looks at the store afresh each time, so every line gets a different
                // id. Section k is still stored, so its own id is not handed out: with ids 1 to 3
                // in use, two lines of id 3 get 4 and 5.
                other.ID = NextSecID();
            }
        }
    RemoveSection(s, k);
}

// Gives the smallest id from 1 to MaxStoreSections that no section has: 3 when 1, 2 and 4 are
// taken. It reserves nothing, so the caller must store the id before asking for another.
int32_t NextSecID()
{
    if (!SecStore)
        return 1;
    std::vector<bool> used(MaxStoreSections + 1, false);
    for (const SecPtrRec &rec : SecStore->SecPtr)
        if (rec.ID >= 1 && rec.ID <= MaxStoreSections)
            used[size_t(rec.ID)] = true;
    for (int32_t id = 1; id <= MaxStoreSections; ++id)
        if (!used[size_t(id)])
            return id;
    ShowFatal(QStringLiteral("NextSecID error"));
    return 0;
}

// The result tells only whether rxx has the rule. The pri and pro parts count as present only when
// both buffers have it.
bool GetSecFullRule(fullrule &rule, int32_t id)
{
    ClearFullRule(rule);
    if (!SecStore)
        return false;
    const secs &s = *SecStore;
    rule.bsize = s.secsztab.basesize;
    rule.ngr0 = s.secsztab.ngr0;
    const bool pri = ReadRulePart(s.prix, id, rule.pri);
    const bool pro = ReadRulePart(s.prox, id, rule.pro);
    rule.existpref = pri && pro;
    const bool found = ReadRulePart(s.rxx, id, rule.r);
    rule.num = uint16_t(id);
    const int32_t j = FindSecRule(s.rxx, id);
    rule.surname = j >= 0 ? s.rxx.nsurname[size_t(j)] : 0;
    return found;
}

// The rule replaces any earlier one with this id. The pri and pro parts go in first, and a refusal
// of either ends the call before rxx is changed.
bool PutSecFullRule(fullrule &rule, int32_t id)
{
    if (!SecStore)
        return false;
    secs &s = *SecStore;
    if (rule.existpref &&
        (!AppendSecRule(s.prix, rule.pri, id, 0) || !AppendSecRule(s.prox, rule.pro, id, 0)))
        return false;
    return AppendSecRule(s.rxx, rule.r, id, uint16_t(std::clamp(rule.surname, 0, 65535)));
}

void DeleteSecRule(int32_t id)
{
    if (!SecStore)
        return;
    RemoveSecRule(SecStore->rxx, id);
    RemoveSecRule(SecStore->prix, id);
    RemoveSecRule(SecStore->prox, id);
}

// Turns the points about (x0, y0), where s and c are the sine and cosine of the angle. With s = 1
// and c = 0 about (0, 0), the point (1, 0) goes to (0, 1).
void RotateSectionWithRules(detsection &sec, float x0, float y0, float s, float c)
{
    auto fr = std::make_unique<fullrule>();
    for (int32_t i = 1; i <= std::min<int32_t>(sec.npoint, DetPointSlots); ++i) {
        detpoint &p = sec.p[size_t(i)];
        if (TestBitW(p.t, ptControl) && p.r != 0 && GetDetRule(sec.r, std::abs(int32_t(p.r)), *fr)) {
            // Rule rows are offsets, so they are turned but not shifted by the centre. Row 0 is
            // turned even when ndim is 0.
            for (RuleRec *rr : {&fr->pri, &fr->pro, &fr->r})
                for (int32_t k = 0; k < std::min<int32_t>(std::max<int32_t>(rr->ndim, 1), RuleRowSlots + 1);
                     ++k) {
                    ruleint &row = rr->p[size_t(k)];
                    // Both old values are needed for both results, so they are saved before the
                    // row is overwritten.
                    const float dx = row.dx, dy = row.dy;
                    row.dx = dx * c - dy * s;
                    row.dy = dy * c + dx * s;
                }
            ReplaceDetRule(sec.r, std::abs(int32_t(p.r)), *fr);
        }
        const float dx = p.x - x0, dy = p.y - y0;
        p.x = x0 + dx * c - dy * s;
        p.y = y0 + dy * c + dx * s;
    }
}

// A number out of range or a missing store is ignored, so callers need not check first.
void SetSecOnScr(int32_t k, bool value)
{
    if (SecStore && k >= 1 && k <= SecStore->nsectx)
        SecStore->SecPtr[size_t(k - 1)].OnScr = value;
}

void SetSecGroup(int32_t k, uint8_t value)
{
    if (SecStore && k >= 1 && k <= SecStore->nsectx)
        SecStore->SecPtr[size_t(k - 1)].group = value;
}
