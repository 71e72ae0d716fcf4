// What the node editor does to the node it edits, without its window: sorting, renumbering, taking over
// another node's operations and appending picked lines (technology editor).
#pragma once

#include "dt_root.h"

#include <cstdint>
#include <utility>
#include <vector>

// The exchange sort of lines 1..n: each position p in turn takes every later line that comes before the line
// at p; before(i, j) compares the lines that stood at i and j when the sort began. The lines move once at the
// end, which gives the same order as exchanging the lines themselves.
template <class Before> void ExchangeSortLines(Ops &doc, int32_t n, const Before &before)
{
    std::vector<int32_t> order(std::size_t(n) + 1);
    for (int32_t i = 0; i <= n; ++i)
        order[std::size_t(i)] = i;
    for (int32_t p = 1; p < n; ++p)
        for (int32_t j = p + 1; j <= n; ++j)
            if (before(order[std::size_t(j)], order[std::size_t(p)]))
                std::swap(order[std::size_t(p)], order[std::size_t(j)]);
    std::vector<Op> lines;
    lines.reserve(std::size_t(n));
    for (int32_t i = 1; i <= n; ++i)
        lines.push_back(doc.o[std::size_t(order[std::size_t(i)])]);
    for (int32_t i = 1; i <= n; ++i)
        if (order[std::size_t(i)] != i)
            doc.o.Renew(std::size_t(i), lines[std::size_t(i) - 1]);
}

// The exchange sort of lines 1..NumberOpers: by work place and then number, or with byNumber by number alone.
void SortNodeOps(Ops &node, bool byNumber);
// OpNum := 1, 2, 3 ... in line order; with byPlace the numbering restarts at 1 wherever the work place
// changes.
void RenumberNodeOps(Ops &node, bool byPlace);
// Lines 1.. of the node := the other node's operations; its header (name, place) stays.
void TakeOverNodeOps(Ops &node, const Ops &other);
// The picked lines after the last line of the node. With more than 800 lines in all nothing is added and
// the user is told; false then.
bool AppendPickedOps(Ops &node, const Ops &picked);
