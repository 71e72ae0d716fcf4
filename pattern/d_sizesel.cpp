/*
 * Turns a size table into the rows of a size list, and turns the rows a user picked back into
 * flags and a current size of the selection. Row i stands for size minsize + i throughout, and the
 * vectors take their length from SizeListCount, so flags and item texts line up by index. The two
 * group functions work from the table's base size and correct the caller's shift in place, so the
 * caller can keep stepping it up or down.
 */
#include "d_sizesel.h"

#include "d_Common.h"

#include <algorithm>

namespace
{
constexpr int32_t LastSizeSlot = SizeTableSlots - 1;

// A group size of 0 in a damaged table would divide by zero; such a table has groups of one.
int32_t GroupSize(const SizeRec &sz)
{
    return MaxI(1, sz.ngr0);
}

// The range test comes before the index, so a size below 0 or past the last slot counts as not in
// use.
bool SizeInUse(const SizeRec &sz, int32_t size)
{
    return size >= 0 && size <= LastSizeSlot && sz.usesize[std::size_t(size)];
}
} // namespace

int32_t SizeListCount(const SizeRec &sz)
{
    // Cutting maxsize to the last slot keeps minsize + i inside the flag tables for each row.
    // Sizes 3 to 7 give 5 rows; a reversed range of 7 to 3 gives -3, which becomes 0.
    const int32_t top = MinI(sz.maxsize, LastSizeSlot);
    return MaxI(0, top - int32_t(sz.minsize) + 1);
}

QString SizeListItemText(const SizeRec &sz, int32_t size)
{
    const QString mark = size == sz.basesize ? QStringLiteral("** ") : QStringLiteral("    ");
    return (PadLeftStr(QString::number(size), 3) + QStringLiteral(".") + mark + GetSizeDefName(sz, size))
        .trimmed();
}

QStringList SizeListItems(const SizeRec &sz)
{
    QStringList items;
    const int32_t n = SizeListCount(sz);
    for (int32_t i = 0; i < n; ++i)
        items.append(SizeListItemText(sz, sz.minsize + i));
    return items;
}

std::vector<bool> SizeListChosen(const SizeRec &sz, const dlgprocessor &dp)
{
    std::vector<bool> chosen(std::size_t(SizeListCount(sz)));
    for (std::size_t i = 0; i < chosen.size(); ++i)
        chosen[i] = dp.usesize[sz.minsize + i];
    return chosen;
}

int32_t SizeListCurrent(const SizeRec &sz, const dlgprocessor &dp)
{
    // Signed arithmetic lets a csize below minsize come out negative and be refused rather than
    // wrap to a large row.
    const int32_t i = int32_t(dp.csize) - int32_t(sz.minsize);
    return i >= 0 && i < SizeListCount(sz) ? i : -1;
}

std::vector<bool> SizeListInUse(const SizeRec &sz)
{
    std::vector<bool> used(std::size_t(SizeListCount(sz)));
    for (std::size_t i = 0; i < used.size(); ++i)
        used[i] = SizeInUse(sz, int32_t(sz.minsize + i));
    return used;
}

std::vector<bool> SelectSizesInGroup(const SizeRec &sz, int32_t &shift)
{
    const int32_t count = SizeListCount(sz);
    std::vector<bool> selected(static_cast<std::size_t>(count));
    const int32_t g = GroupSize(sz);
    const int32_t base = sz.basesize;
    // up and down are the whole group steps the base size can move before it passes maxsize or
    // minsize. With sizes 1 to 12, groups of 4 and base 6 both are 1, so a shift of 2 becomes -1.
    const int32_t up = (int32_t(sz.maxsize) - base) / g;
    const int32_t down = (base - int32_t(sz.minsize)) / g;
    if (shift > up)
        shift = -down;
    else if (shift < -down)
        shift = up;
    // c is the size just before the group's first. For groups of 4 and base 6, shift 0 gives c = 4
    // and sizes 5 to 8.
    int32_t c = g * (shift + base / g);
    // A base that is a multiple of g closes its group instead of opening the next: base 8 gives 8,
    // less 4, and again sizes 5 to 8.
    if (base % g == 0)
        c -= g;
    const int32_t first = MaxI(c - int32_t(sz.minsize) + 1, 0);
    const int32_t last = MinI(g + c - int32_t(sz.minsize), count - 1);
    for (int32_t i = first; i <= last; ++i)
        selected[std::size_t(i)] = SizeInUse(sz, sz.minsize + i);
    return selected;
}

std::vector<bool> SelectSizesByGroup(const SizeRec &sz, int32_t &shift)
{
    const int32_t count = SizeListCount(sz);
    std::vector<bool> selected(static_cast<std::size_t>(count));
    const int32_t g = GroupSize(sz);
    const int32_t base = sz.basesize;
    const int32_t a = g * (base / g);
    const int32_t lo = MaxI(base % g != 0 ? a : a - g, sz.minsize);
    const int32_t hi = MinI(sz.maxsize, lo + g - 1);
    if (base + shift > hi)
        shift = lo - base;
    else if (base + shift < lo)
        shift = hi - base;
    // start is the row of the first size with the wanted remainder, counted from the multiple of g
    // at or below minsize. Sizes from 1, groups of 4 and base 6 give 0 + 2 - 1 = 1, so rows 1, 5
    // and 9 are sizes 2, 6 and 10.
    const int32_t start = g * (sz.minsize / g) + (base + shift) % g - int32_t(sz.minsize);
    const int32_t groups = (int32_t(sz.maxsize) - int32_t(sz.minsize)) / g + 1;
    // The bound is inclusive because start can lie before row 0. With sizes 3 to 10 and the same
    // groups and base, the rows are -1, 3 and 7; the first is skipped and the extra round is what
    // reaches size 10.
    for (int32_t j = 0; j <= groups; ++j) {
        const int32_t i = start + j * g;
        if (i >= 0 && i < count)
            selected[std::size_t(i)] = SizeInUse(sz, sz.minsize + i);
    }
    return selected;
}

void TakeSizeListSelection(const SizeRec &sz, const std::vector<bool> &selected, int32_t current,
                           dlgprocessor &dp)
{
    // The whole table is cleared: a size above 450 left chosen would stay chosen after being deselected.
    dp.usesize.fill(false);
    for (std::size_t i = 0; i < selected.size(); ++i)
        if (selected[i] && sz.minsize + i <= std::size_t(LastSizeSlot))
            dp.usesize[sz.minsize + i] = true;
    // The current row need not be a selected one, so csize can name a size whose flag is off.
    if (current >= 0 && current < int32_t(selected.size()))
        dp.csize = uint16_t(sz.minsize + current);
}
