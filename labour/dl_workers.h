// The workers of the enterprise by brigade, as their window edits them: a grid taken into a brigade, the
// check of repeated tab numbers, the sort by a column, adding and deleting brigades (division of labour).
#pragma once

#include "dt_root.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// One grid row: tab number, name, grade as typed.
using TWorkerRow = std::array<QString, 3>;

// The brigade made anew from the rows in order: a row counts only with a tab number and a name (both
// trimmed); a grade that is no number is 0. At most 200 workers.
void TakeBrigadeGrid(Brgd &brigade, const std::vector<TWorkerRow> &rows);

// The first row (1-based) holding something typed that could not be taken whole: no tab number or no name,
// or a grade that is no whole number (an empty grade is 0); 0 when every row can be taken.
int32_t FindUntakenWorkerRow(const std::vector<TWorkerRow> &rows);
// A grade as a worker's row takes it: empty, or a whole number 0..9.
bool IsWorkerGrade(const QString &grade);
// Warning "T766" naming that row; false then, and nothing should be taken.
bool CheckWorkerRows(const std::vector<TWorkerRow> &rows);

// The first tab number that occurs twice among all brigades (from the very first on); empty when none.
QString FindRepeatedTabnum();
// Warning "T754 <number> T755" for a repeated tab number; false then.
bool CheckTabnums();

// The arrows of the sort columns (tab number, name, time): -1 none, 0 descending, 1 ascending.
using TSortArrows = std::array<int32_t, 3>;
// Sorts the brigade's workers by column s (0 tab number, 1 name, 2 time as a number): a first click, or a
// click after an ascending sort, sorts descending; a click after a descending sort ascending.
void SortWorkers(Brgd &brigade, int32_t s, TSortArrows &arrows);

// Adds an empty brigade of that number at the end; its index, or 0 when the number is listed already or ten
// brigades exist.
int32_t AddBrigade(int32_t number);
// A brigade number as typed into the brigade list: added as AddBrigade does, or refused with a warning when
// it is no whole number ("T757"), listed already ("T758") or an eleventh ("T759"); its index, 0 when refused.
int32_t AddTypedBrigade(const QString &text);
// Removes brigade b (1-based) when it has no workers; a brigade with workers gets the warning "T756" and
// stays. True when it was removed.
bool DeleteBrigade(int32_t b);
