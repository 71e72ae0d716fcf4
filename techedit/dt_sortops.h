// Reordering and renumbering the lines of the open technology: sorting by number or by work place, grouping
// by machine, renumbering in line order or by nodes, and putting node headers before their lines (technology
// editor). None of them takes an undo snapshot; the calling command does.
#pragma once

#include <cstdint>

// Every node header goes before the first line of its node, and a header its node shows again where it
// resumes before the next stretch of its lines; a header without a stretch of its node's lines left for it
// stays where it is. Nothing while node headers are not shown (TechSet1[15] off).
void PlaceNodeRows();
// By number, or with bySection and TechSet1[22] on by work place and number; then PlaceNodeRows.
void SortTechOps(bool bySection);
// Numbers operations and node headers in line order (with bySection each work place from 1); then
// PlaceNodeRows.
void RenumberTechOps(bool bySection);
// Numbers the nodes 1, 2, ... and the lines inside each node from 1; lines outside nodes are numbered on
// their own and their codes get the sub-number 000.
void RenumberOpsByNodes();
// Lines of the used machines first, machine by machine in the order of the freshly collected list, then
// every other line in its old order.
void SortOpsByMachine();
