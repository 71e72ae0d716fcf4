#include "dt_nodeedit.h"

#include "d_Common.h"
#include "dt_edit.h"

#include <utility>
#include <vector>

namespace
{
int32_t Count(const Ops &doc)
{
    return ClampI(doc.NumberOpers, 0, MaxOpers);
}
} // namespace

void SortNodeOps(Ops &node, bool byNumber)
{
    const int32_t n = Count(node);
    const auto before = [byNumber](const Op &a, const Op &b) {
        if (!byNumber && a.OpNPart != b.OpNPart)
            return a.OpNPart < b.OpNPart;
        return a.OpNum < b.OpNum;
    };
    std::vector<int32_t> order(std::size_t(n) + 1);
    for (int32_t i = 0; i <= n; ++i)
        order[i] = i;
    for (int32_t p = 1; p < n; ++p)
        for (int32_t j = p + 1; j <= n; ++j)
            if (before(node.o[order[j]], node.o[order[p]]))
                std::swap(order[p], order[j]);
    std::vector<Op> lines;
    lines.reserve(std::size_t(n));
    for (int32_t i = 1; i <= n; ++i)
        lines.push_back(node.o[order[i]]);
    for (int32_t i = 1; i <= n; ++i)
        if (order[i] != i)
            node.o.Renew(i, lines[std::size_t(i) - 1]);
}

void RenumberNodeOps(Ops &node, bool byPlace)
{
    int32_t number = 0;
    for (int32_t i = 1; i <= Count(node); ++i) {
        if (byPlace && i > 1 && node.o[i].OpNPart != node.o[i - 1].OpNPart)
            number = 0;
        node.o.Edit(i).OpNum = ++number;
    }
}

void TakeOverNodeOps(Ops &node, const Ops &other)
{
    const Op header = node.o[0];
    const int32_t n = Count(other);
    for (int32_t i = 1; i <= n; ++i)
        node.o.Renew(i, other.o[i]);
    node.NumberOpers = n;
    node.o.Renew(0, header);
}

bool AppendPickedOps(Ops &node, const Ops &picked)
{
    const int32_t n = Count(node);
    const int32_t k = Count(picked);
    if (n + k > MaxOpers) {
        SayTooManyLines();
        return false;
    }
    for (int32_t i = 1; i <= k; ++i)
        node.o.Renew(n + i, picked.o[i]);
    node.NumberOpers = n + k;
    return true;
}
