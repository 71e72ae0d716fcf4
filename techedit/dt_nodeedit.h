// What the node editor does to the node it edits, without its window: sorting, renumbering, taking over
// another node's operations and appending picked lines (technology editor).
#pragma once

#include "dt_root.h"

#include <cstdint>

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
