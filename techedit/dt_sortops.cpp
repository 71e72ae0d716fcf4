#include "dt_sortops.h"

#include "dn_globl.h"
#include "dt_ops.h"
#include "dt_render.h"
#include "dt_root.h"

#include <QHash>

#include <array>
#include <memory>
#include <utility>
#include <vector>

void PlaceNodeRows()
{
    if (!CurOps || !TechSet1[15])
        return;
    Ops &doc = *CurOps;
    const int32_t count = LineCount(doc);
    // Each node's headers and the stretches of its lines, in order: the first header goes over the first
    // stretch, a header shown again where the node resumes over the next one, so that no stretch keeps the
    // header of another node above it. Headers beyond the stretches (a node without lines among them) stay
    // where they stand; headers of other nodes do not break a stretch, as they move too.
    std::array<std::vector<int32_t>, MaxNodeNumbers + 1> headers, stretches;
    int32_t run = -1;
    for (int32_t i = 1; i <= count; ++i) {
        const Op &line = doc.o[i];
        if (line.OpType == 2) {
            headers[line.OPNode].push_back(i);
            continue;
        }
        if (line.OPNode != run)
            stretches[line.OPNode].push_back(i);
        run = line.OPNode;
    }
    std::vector<int32_t> headerOf(std::size_t(count) + 1, 0);
    std::vector<bool> moved(std::size_t(count) + 1, false);
    bool any = false;
    for (std::size_t k = 0; k < headers.size(); ++k)
        for (std::size_t t = 0; t < std::min(headers[k].size(), stretches[k].size()); ++t) {
            headerOf[std::size_t(stretches[k][t])] = headers[k][t];
            moved[std::size_t(headers[k][t])] = true;
            any = true;
        }
    if (!any)
        return;
    std::vector<int32_t> order;
    order.reserve(std::size_t(count));
    for (int32_t i = 1; i <= count; ++i) {
        if (moved[std::size_t(i)])
            continue;
        if (headerOf[std::size_t(i)] != 0)
            order.push_back(headerOf[std::size_t(i)]);
        order.push_back(i);
    }
    std::vector<Op> lines;
    lines.reserve(order.size());
    for (int32_t i : order)
        lines.push_back(doc.o[i]);
    for (int32_t i = 1; i <= count; ++i)
        if (order[std::size_t(i - 1)] != i)
            doc.o.Renew(std::size_t(i), lines[std::size_t(i - 1)]);
}

void SortTechOps(bool bySection)
{
    if (!CurOps)
        return;
    Ops &doc = *CurOps;
    const bool byPlace = bySection && TechSet1[22];
    const auto before = [byPlace](const Op &a, const Op &b) {
        if (byPlace && ShownPlace(a) != ShownPlace(b))
            return ShownPlace(a) < ShownPlace(b);
        // The lines of an operation two of whose workers stand at one place show its own part first, its
        // further part after it, however the lines stood: the parts are priced apart.
        if (a.OpNum == b.OpNum)
            return a.OpLevel < b.OpLevel;
        return a.OpNum < b.OpNum;
    };
    // The exchange sort runs on line numbers and the lines are moved once, which gives the same order as
    // exchanging the lines themselves.
    std::vector<int32_t> order(std::size_t(doc.NumberOpers) + 1);
    for (int32_t i = 0; i <= doc.NumberOpers; ++i)
        order[i] = i;
    for (int32_t k = 1; k < doc.NumberOpers; ++k)
        for (int32_t j = k + 1; j <= doc.NumberOpers; ++j)
            if (before(doc.o[order[j]], doc.o[order[k]]))
                std::swap(order[k], order[j]);
    std::vector<Op> lines;
    lines.reserve(order.size());
    for (int32_t i = 1; i <= doc.NumberOpers; ++i)
        lines.push_back(doc.o[order[i]]);
    for (int32_t i = 1; i <= doc.NumberOpers; ++i)
        if (order[i] != i)
            doc.o.Renew(i, lines[i - 1]);
    PlaceNodeRows();
}

void RenumberTechOps(bool bySection)
{
    if (!CurOps)
        return;
    Ops &doc = *CurOps;
    int32_t ops = 1;
    int32_t nodes = 1;
    // A header shown again where its node resumes is that node's: it keeps the number of the node's first
    // header, which is the one Write keeps.
    std::array<int32_t, MaxNodeNumbers + 1> numberOf{};
    for (int32_t i = 1; i <= doc.NumberOpers; ++i) {
        const bool header = doc.o[i].OpType == 2;
        if (header ? !TechSet1[15] : !TechSet1[16])
            continue;
        if (header) {
            int32_t &number = numberOf[doc.o[i].OPNode];
            if (doc.o[i].OPNode == 0 || number == 0)
                number = nodes++;
            doc.o.Edit(i).OpNum = number;
            continue;
        }
        doc.o.Edit(i).OpNum = ops++;
        if (bySection && i + 1 <= doc.NumberOpers && ShownPlace(doc.o[i + 1]) != ShownPlace(doc.o[i]))
            ops = 1;
    }
    PlaceNodeRows();
}

void RenumberOpsByNodes()
{
    if (!CurOps)
        return;
    PlaceNodeRows();
    Ops &doc = *CurOps;
    const int32_t count = LineCount(doc);

    // A node is its old number, not a header: files of older programs repeat a node's header wherever its
    // lines resume, and lines need not follow their header. Every header and line of one old number takes the new
    // number of the node's first header; a header without a number is a node of its own.
    std::array<int32_t, 256> newOf{};
    std::vector<int32_t> headerNew(std::size_t(count) + 1, 0);
    int32_t n = 0;
    for (int32_t i = 1; i <= count; ++i) {
        const Op &line = doc.o[i];
        if (line.OpType != 2)
            continue;
        if (line.OPNode != 0 && newOf[line.OPNode] != 0) {
            headerNew[i] = newOf[line.OPNode];
            continue;
        }
        headerNew[i] = ClampI(++n, 0, MaxNodeNumbers);
        if (line.OPNode != 0)
            newOf[line.OPNode] = headerNew[i];
    }
    // Lines of a node number without a header keep their group under a number no header takes.
    std::array<int32_t, 256> orphanOf{};
    int32_t next = n;
    for (int32_t i = 1; i <= count; ++i) {
        const uint8_t node = doc.o[i].OPNode;
        if (doc.o[i].OpType != 2 && node != 0 && newOf[node] == 0 && orphanOf[node] == 0)
            orphanOf[node] = ++next <= MaxNodeNumbers ? next : node;
    }

    // Lines are numbered from 1 in each node, across every stretch of it.
    std::array<int32_t, 256> inside{};
    int32_t outside = 0;
    for (int32_t i = 1; i <= count; ++i) {
        const Op &line = doc.o[i];
        if (line.OpType == 2) {
            Op &h = doc.o.Edit(i);
            h.OpNum = 0;
            h.OPNode = uint8_t(headerNew[i]);
            continue;
        }
        const int32_t old = line.OPNode;
        const int32_t node = newOf[old];
        if (old != 0 && node != 0) {
            Op &l = doc.o.Edit(i);
            l.OPNode = uint8_t(node);
            l.OpNum = ++inside[l.OPNode];
            continue;
        }
        Op &l = doc.o.Edit(i);
        l.OpNum = ++outside;
        OpCodeParts parts;
        SplitOpCode(l.OPTWNum, l.OPOpNum, l.OpCode, parts);
        l.OpCode = ComposeOpCode(parts.Kind, parts.Type, parts.Num, QStringLiteral("0"), parts.Var);
        if (old != 0)
            l.OPNode = uint8_t(orphanOf[old]);
    }
}

void SortOpsByMachine()
{
    if (!CurOps)
        return;
    Ops &doc = *CurOps;
    // The list as the lines give it now, not as the last rebuild left it.
    CollectUsedMachinesOf(doc);
    auto fresh = std::make_unique<Ops>();
    *fresh = doc;
    fresh->NumberOpers = 0;
    std::vector<bool> taken(std::size_t(doc.NumberOpers) + 1, false);
    int32_t count = 0;
    const int32_t machines = ClampI(doc.NumberUsedMach, 0, MaxUsedMach);
    for (int32_t m = 1; m <= machines; ++m) {
        const QString name = TrimStr(doc.UsedMachines[m].NameMachine);
        for (int32_t i = 1; i <= doc.NumberOpers; ++i)
            if (!taken[i] && OpPassesFilter(i) && TrimStr(doc.o[i].OpMachName) == name) {
                fresh->o.Renew(++count, doc.o[i]);
                taken[i] = true;
            }
    }
    for (int32_t i = 1; i <= doc.NumberOpers; ++i)
        if (!taken[i])
            fresh->o.Renew(++count, doc.o[i]);
    fresh->NumberOpers = count;
    doc = *fresh;
}
