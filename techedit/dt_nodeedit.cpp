#include "dt_nodeedit.h"

#include "d_Common.h"
#include "dt_edit.h"

namespace
{
int32_t CountNodeedit(const Ops &doc)
{
    return ClampI(doc.NumberOpers, 0, MaxOpers);
}
} // namespace

void SortNodeOps(Ops &node, bool byNumber)
{
    ExchangeSortLines(node, CountNodeedit(node), [&node, byNumber](int32_t i, int32_t j) {
        const Op &a = node.o[i];
        const Op &b = node.o[j];
        if (!byNumber && a.OpNPart != b.OpNPart)
            return a.OpNPart < b.OpNPart;
        return a.OpNum < b.OpNum;
    });
}

void RenumberNodeOps(Ops &node, bool byPlace)
{
    int32_t number = 0;
    for (int32_t i = 1; i <= CountNodeedit(node); ++i) {
        // Only the line before is compared, so a place that comes back starts at 1 again: places
        // 1, 1, 2, 1 get numbers 1, 2, 1, 1.
        if (byPlace && i > 1 && node.o[i].OpNPart != node.o[i - 1].OpNPart)
            number = 0;
        node.o.Edit(i).OpNum = ++number;
    }
}

void TakeOverNodeOps(Ops &node, const Ops &other)
{
    const Op header = node.o[0];
    const int32_t n = CountNodeedit(other);
    for (int32_t i = 1; i <= n; ++i)
        node.o.Renew(i, other.o[i]);
    node.NumberOpers = n;
    node.o.Renew(0, header);
}

bool AppendPickedOps(Ops &node, const Ops &picked)
{
    const int32_t n = CountNodeedit(node);
    const int32_t k = CountNodeedit(picked);
    // Tested before the first copy, so a refusal leaves the node unchanged.
    if (n + k > MaxOpers) {
        SayTooManyLines();
        return false;
    }
    for (int32_t i = 1; i <= k; ++i)
        node.o.Renew(n + i, picked.o[i]);
    node.NumberOpers = n + k;
    return true;
}
