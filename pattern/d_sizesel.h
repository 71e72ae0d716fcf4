// The size chooser's rules without its window: the items of the size list and which of them a choice by
// group selects (pattern model store).
#pragma once

#include "d_model.h"

#include <QStringList>

#include <cstdint>
#include <vector>

// Item i of the size list stands for size minsize + i; a table whose range is empty or beyond the size slots
// gives fewer items (never one past size 500).
int32_t SizeListCount(const SizeRec &sz);
// "  4.** 46" trimmed as a whole: the number right-aligned in 3 places, "." and "** " for the base size or
// four blanks, then the size's name.
QString SizeListItemText(const SizeRec &sz, int32_t size);
QStringList SizeListItems(const SizeRec &sz);

// The items chosen in the selection's usesize, and its current item (csize - minsize, -1 outside the list).
std::vector<bool> SizeListChosen(const SizeRec &sz, const dlgprocessor &dp);
int32_t SizeListCurrent(const SizeRec &sz, const dlgprocessor &dp);
// Every item whose size is in use in the size table.
std::vector<bool> SizeListInUse(const SizeRec &sz);

// The sizes of the group of the base size moved by shift groups (groups of ngr0 sizes counted from 1). A
// shift past the highest group wraps to the lowest and one below the lowest to the highest; shift receives
// the wrapped value.
std::vector<bool> SelectSizesInGroup(const SizeRec &sz, int32_t &shift);
// The sizes that stand at the same place in every group as the base size moved by shift; a shift that
// leaves the base size's group wraps to its other end.
std::vector<bool> SelectSizesByGroup(const SizeRec &sz, int32_t &shift);

// OK of the chooser: every chosen flag of the selection cleared, then the sizes of the selected items
// chosen and csize the current item's size (kept when there is no current item).
void TakeSizeListSelection(const SizeRec &sz, const std::vector<bool> &selected, int32_t current,
                           dlgprocessor &dp);
