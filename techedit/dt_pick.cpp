/*
 * Sorts, filters and formats the lines offered for picking and collects the picked ones in a
 * TPickSet. Each pick appends its lines to PickOpers and one entry with their count to Memo;
 * RemovePick finds a pick's lines by adding up these counts, so both must change together and keep
 * the same order. ComputePickStats reads only the lines and needs no memo.
 */
#include "dt_pick.h"

#include "d_Common.h"
#include "d_cells.h"
#include "dn_opsdb.h"
#include "dt_nodeedit.h"
#include "dt_norm.h"
#include "dt_ops.h"

#include <utility>

TFSet FullFiltrSet()
{
    TFSet set;
    set.set();
    // FNo1 and FNo2 serve PassesPickFilter only as offsets for the members that follow them.
    set.reset(std::size_t(TFiltr::FNo1));
    set.reset(std::size_t(TFiltr::FNo2));
    return set;
}

namespace
{
// What one key compares, taken from the line once so that a sort of 800 lines does not rebuild code texts
// for every comparison.
struct TKeyValue {
    int32_t Number = 0;
    QString Text;
};

// A key fills Number or Text and leaves the other at its default. Values of the same key are
// therefore equal in the unused field, and CompareKeyValues need not know which key it compares.
TKeyValue KeyValueOf(const Op &line, Keyyy key)
{
    switch (key) {
    case Keyyy::TypeWork:
        return {line.OPTWNum, {}};
    case Keyyy::Razr:
        return {line.OPKvali, {}};
    case Keyyy::PartOper:
        return {line.OPOpNum, {}};
    case Keyyy::Node:
        return {0, GetOpCodeSubText(line.OpCode)};
    case Keyyy::NOper:
        return {0, GetOpCodeNumText(line.OpCode)};
    case Keyyy::NameOper:
        return {0, line.OpName};
    case Keyyy::NoKey:
        break;
    }
    // An empty value makes all lines equal under this key, so the other key decides alone.
    return {};
}

int32_t CompareKeyValues(const TKeyValue &a, const TKeyValue &b)
{
    if (a.Number != b.Number)
        return a.Number < b.Number ? -1 : 1;
    const int c = QString::compare(a.Text, b.Text, Qt::CaseSensitive);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

struct TSortKeys {
    TKeyValue First, Second;
};

bool KeysComeFirst(const TSortKeys &a, const TSortKeys &b)
{
    const int32_t c = CompareKeyValues(a.First, b.First);
    if (c != 0)
        return c < 0;
    return CompareKeyValues(a.Second, b.Second) < 0;
}

int32_t Count(const Ops &doc)
{
    return ClampI(doc.NumberOpers, 0, MaxOpers);
}

bool Append(Ops &doc, const Op &line)
{
    if (Count(doc) >= MaxOpers)
        return false;
    // Raised first because lines count from 1: the new count is the index of the new line.
    ++doc.NumberOpers;
    doc.o.Renew(doc.NumberOpers, line);
    return true;
}
} // namespace

bool PickComesFirst(const Op &a, const Op &b, Keyyy first, Keyyy second)
{
    // Builds four key values on each call; SortPickLines prepares them once per line instead.
    return KeysComeFirst({KeyValueOf(a, first), KeyValueOf(a, second)},
                         {KeyValueOf(b, first), KeyValueOf(b, second)});
}

void SortPickLines(Ops &doc, int32_t n, Keyyy first, Keyyy second)
{
    n = ClampI(n, 0, MaxOpers);
    if (n < 2 || (first == Keyyy::NoKey && second == Keyyy::NoKey))
        return;
    std::vector<TSortKeys> keys(std::size_t(n) + 1);
    // Slot 0 stays unused, so that keys[i] belongs to line i.
    for (int32_t i = 1; i <= n; ++i)
        keys[std::size_t(i)] = {KeyValueOf(doc.o[i], first), KeyValueOf(doc.o[i], second)};
    ExchangeSortLines(doc, n, [&keys](int32_t i, int32_t j) {
        return KeysComeFirst(keys[std::size_t(i)], keys[std::size_t(j)]);
    });
}

bool PassesPickFilter(const Op &line, const TFSet &filter)
{
    const int32_t kind = line.OPTWNum;
    // The member is found by its distance from FNo1, so kind 3 tests the third member after it.
    // The order of the enum members matters here.
    if (kind >= 1 && kind <= 6 && !filter.test(std::size_t(TFiltr::FNo1) + std::size_t(kind)))
        return false;
    const int32_t type = line.OPOpNum;
    if (type >= 1 && type <= 8 && !filter.test(std::size_t(TFiltr::FNo2) + std::size_t(type)))
        return false;
    return true;
}

QString PickListLine(const Op &line)
{
    const QString code = TrimStr(line.OpCode);
    const double time = OpNormSeconds(line);
    // A code is cut to 5 cells and filled to 7, the width of the placeholder, so the columns after
    // it line up.
    return (code.isEmpty() ? QStringLiteral("XXXXXXX") : PadRightCells(LeftCells(code, 5), 7)) +
           QStringLiteral("  ") + QString::number(line.OPKvali) + QStringLiteral("  ") +
           FloatToFixed(time, 5, 1) + QStringLiteral("  ") + FloatToFixed(OpPriceOf(line), 6, 2) +
           QStringLiteral("  ") + TrimStr(line.OpName);
}

std::vector<TPickEntry> ListPickLines(Ops &doc, int32_t n, Keyyy first, Keyyy second, const TFSet &filter,
                                      bool onlyOperations)
{
    n = ClampI(n, 0, MaxOpers);
    // Sorted before the entries are made, because Index is the line's place after the sort.
    // Sorting doc again makes entries listed earlier point to other lines.
    SortPickLines(doc, n, first, second);
    std::vector<TPickEntry> entries;
    for (int32_t i = 1; i <= n; ++i) {
        const Op &line = doc.o[i];
        if ((onlyOperations && line.OpType != 1) || !PassesPickFilter(line, filter))
            continue;
        entries.push_back({i, PickListLine(line)});
    }
    return entries;
}

std::vector<TPickEntry> ListPickNodes(int32_t group, bool byName, QStringList *unread)
{
    ListGroupNodes(group, NodeNames);
    std::vector<TPickEntry> entries;
    auto node = std::make_unique<Ops>();
    for (qsizetype i = 0; i < NodeNames.size(); ++i) {
        // The node is loaded only to learn whether it can be; the contents are overwritten by the
        // next one. Index keeps the number in the group, so with the second of three nodes
        // unreadable the entries carry 1 and 3.
        if (LoadGroupNode(group, int32_t(i) + 1, *node, true))
            entries.push_back({int32_t(i) + 1, TrimStr(NodeNames[i])});
        else if (unread)
            *unread << GetNodeFileName(group, int32_t(i) + 1);
    }
    if (byName)
        std::stable_sort(entries.begin(), entries.end(), [](const TPickEntry &a, const TPickEntry &b) {
            return QString::compare(a.Text, b.Text, Qt::CaseSensitive) < 0;
        });
    return entries;
}

TPickSet::TPickSet() : PickOpers(std::make_unique<Ops>())
{
    ClearAllOps(*PickOpers);
}

void ClearPicks(TPickSet &set)
{
    ClearAllOps(*set.PickOpers);
    set.Memo.clear();
    set.non = 0;
}

QStringList PickMemoLines(const TPickSet &set)
{
    QStringList lines;
    int32_t total = 0;
    for (const TPickMemo &m : set.Memo) {
        // A running total, not the pick's own count: picks of 1, 4 and 1 lines show 1, 5 and 6.
        total += m.Lines;
        lines << QString(m.Kind) + PadLeftStr(QString::number(total), 4) + QStringLiteral(" : ") + m.Name;
    }
    return lines;
}

bool PickOperation(TPickSet &set, const Op &line, bool fromTechnology)
{
    Ops &picked = *set.PickOpers;
    Op copy = line;
    // After one operation and a node of 4 lines, the next pick gets 6 from a technology, but 2
    // from the base when the set started empty.
    copy.OpNum = fromTechnology ? Count(picked) + 1 : set.non;
    // A line of the operation base stands at one place, as a new operation does; the workers its place had
    // where it was taken from went with that place.
    if (!fromTechnology)
        copy.OpNumWrk = 1;
    // Memo and non change only after the line is in, so a full set stays as it was.
    if (!Append(picked, copy))
        return false;
    set.Memo.push_back({u'o', 1, TrimStr(line.OpName)});
    ++set.non;
    return true;
}

bool PickNode(TPickSet &set, const Ops &node)
{
    Ops &picked = *set.PickOpers;
    const int32_t k = Count(node);
    // The header takes a line too: a node of 3 operations needs 4. Testing the whole node first
    // means that no part of it is added when it does not fit, and that the Append calls below find
    // room.
    if (Count(picked) + k + 1 > MaxOpers)
        return false;
    // Asked once before the loop, so that the header and its operations share one number.
    const int32_t free = FindFreeNodeNumber(picked);
    for (int32_t i = 0; i <= k; ++i) {
        Op line = node.o[i];
        line.OPNode = uint8_t(free);
        line.OpNum = set.non;
        line.OpNumWrk = 1; // as a line of the operation base
        Append(picked, line);
    }
    set.Memo.push_back({u'n', k + 1, TrimStr(node.o[0].OpName)});
    ++set.non;
    return true;
}

bool RemovePick(TPickSet &set, int32_t k)
{
    if (k < 1 || k > int32_t(set.Memo.size()))
        return false;
    int32_t first = 1;
    for (int32_t m = 1; m < k; ++m)
        first += set.Memo[std::size_t(m) - 1].Lines;
    Ops &picked = *set.PickOpers;
    const int32_t lines = set.Memo[std::size_t(k) - 1].Lines;
    // first does not advance, as each removal brings the next line of the pick to the same place.
    for (int32_t i = 0; i < lines && first <= Count(picked); ++i)
        RemoveOpAt(picked, first);
    // non is not lowered, so the index of a removed pick is not given out again until ClearPicks.
    set.Memo.erase(set.Memo.begin() + (k - 1));
    return true;
}

TPickStats ComputePickStats(const Ops &picked)
{
    TPickStats stats;
    // A node's header carries the node's totals in its time and rate and has no grade: counted with its
    // operations it would count them twice and pull the means down.
    int32_t n = 0;
    for (int32_t i = 1; i <= Count(picked); ++i)
        if (picked.o[i].OpType == 1)
            ++n;
    // Leaves all fields empty and keeps the means below from dividing by zero.
    if (n == 0)
        return stats;
    // Sums of the decimals the lines hold, so that a figure at a half shows as the user works it out.
    double total = 0, rates = 0;
    int64_t grades = 0;
    TDecimalSum cost = PriceSum();
    std::array<double, 7> kindTime{};
    for (int32_t i = 1; i <= Count(picked); ++i) {
        const Op &line = picked.o[i];
        if (line.OpType != 1)
            continue;
        const double t = OpNormSeconds(line);
        total += t;
        cost.Add(OpPriceOf(line));
        grades += line.OPKvali;
        rates += SingleDecimal(line.OpPrice);
        // A line of another kind counts in the total but in no share, so the shares may add up to
        // less than 100.
        if (line.OPTWNum >= 1 && line.OPTWNum <= 6)
            kindTime[line.OPTWNum] += t;
    }
    // Keeps the divisions by total away from zero. The time field then shows 1000.0 too.
    if (total <= 0.001)
        total = 1000;
    stats.Time = FloatToFixed(total, 6, 1);
    stats.Cost = FloatToFixed(cost.Value(), 7, 2);
    stats.Output = FloatToFixed(28800.0 / total, 7, 2);
    // Plain means over the operations, not weighted by time: grades 3 and 4 give 3.5 whatever
    // their times.
    stats.Grade = FloatToFixed(double(grades) / n, 4, 1);
    stats.Rate = FloatToFixed(rates / n, 7, 4);
    for (int32_t kind = 1; kind <= 6; ++kind) {
        stats.KindTime[kind] = FloatToFixed(kindTime[kind], 3, 0);
        stats.KindShare[kind] = FloatToFixed(100.0 * kindTime[kind] / total, 2, 0);
    }
    return stats;
}
