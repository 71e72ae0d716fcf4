// An operation worked at several places: splitting a line into parts over work places and merging a part
// back, as routines over the document in its divided form (division of labour).
#pragma once

#include "dt_root.h"

#include <QString>

#include <cstdint>

// Part lines a split can add at most: the place list of a group has six entries.
constexpr int32_t MaxSplitButtons = 5;

// Whether the split button k (1..5) is offered for a line whose place list holds num entries: the group's
// list must still have room for k - 1 more parts. "1" (no split) always is.
bool SplitButtonEnabled(int32_t num, int32_t k);

// The part time typed in the split dialog: a comma counts as the decimal point, no number gives 0, and the
// time is held to 0..normTime.
float TakePartTime(const QString &text, float normTime);
// A part's norm time as the line stores it: before its added percent and the time factor.
float StoredPartTime(const Op &line, float normTime);
// The place typed in the split dialog, held to 0..300 like the place column; no number gives 0.
int32_t TakePartPlace(const QString &text);
// Whether the split dialog's part time and place are numbers at all; a warning ("T9424", "T9425") names the
// first that is not, so that nothing typed is taken as 0 unseen.
bool CheckPartFields(const QString &time, const QString &place);

// Adds rep part lines of partTime seconds at partPlace right below line curoper, taking their time off it,
// and makes the line the main line of a new group (a part line keeps its group). A part time above
// OpUchTime / rep is cut to that, so the line split never goes below 0. A split that would pass 800 lines
// is refused with "TEDITMAXLINES" before anything changes; false then, and when nothing was to be done.
bool SplitOperation(Ops &doc, int32_t curoper, int32_t rep, float partTime, int32_t partPlace);

// Deletes the part line (OpLevel 2) and gives its time back to the main line of its group; false, and
// nothing changes, for any other line.
bool MergePart(Ops &doc, int32_t line);

// Rebuilds the place list of group g from its lines in document order (main line first, then the parts),
// adding t to the main line's time, and gives every line of the group that list. A group left without
// parts is dissolved (OpIDx 0). Parts beyond the list's six entries are not listed.
void RecalcDividedGroup(Ops &doc, int32_t g, float t);
