// What the picking dialog does without its window: sort keys and filter of the database lists, the list
// lines, the picked lines with their memo, and the statistics of the picks (technology editor).
#pragma once

#include "dt_root.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// Every kind and type allowed, as the dialog starts (FP1..FN1 allow work kinds 1..6, FN2..FX2 operation
// types 1..8; FNo1 and FNo2 are never set).
TFSet FullFiltrSet();

// Whether a comes before b: the first key decides, the second where the first finds them equal.
bool PickComesFirst(const Op &a, const Op &b, Keyyy first, Keyyy second);
// The exchange sort of lines 1..n: each position takes in turn every later line that should come first.
void SortPickLines(Ops &doc, int32_t n, Keyyy first, Keyyy second);
// Kinds 1..6 and types 1..8 pass only with their member; any other kind or type always passes.
bool PassesPickFilter(const Op &line, const TFSet &filter);
// Code, grade, norm time, price and name in the fixed columns of the list.
QString PickListLine(const Op &line);

// One entry of the list and the record it was listed from: a line of the source document, or a node number.
struct TPickEntry {
    int32_t Index = 0;
    QString Text;
};

// Sources 1 and 3: lines 1..n sorted in place, then every line that passes the filter (with onlyOperations,
// operations only).
std::vector<TPickEntry> ListPickLines(Ops &doc, int32_t n, Keyyy first, Keyyy second, const TFSet &filter,
                                      bool onlyOperations);
// Source 2: the node names of the group (NodeNames), ascending when sorted by name; an entry per node whose
// file loads. The files of the nodes left out are added to unread.
std::vector<TPickEntry> ListPickNodes(int32_t group, bool byName, QStringList *unread = nullptr);

// One pick: its memo letter ("o" an operation, "n" a node), its line count and its name.
struct TPickMemo {
    QChar Kind;
    int32_t Lines = 0;
    QString Name;
};

// The picked lines (1..NumberOpers, in picking order) and one memo entry per pick.
struct TPickSet {
    TPickSet();
    int32_t non = 0;
    std::unique_ptr<Ops> PickOpers;
    std::vector<TPickMemo> Memo;
};

void ClearPicks(TPickSet &set);
// The memo text: the letter, the line count of the picked set after that pick right-aligned in 4, " : " and
// the name.
QStringList PickMemoLines(const TPickSet &set);

// An operation line; OpNum := the pick's index (source 1, the operation base) or its line in the set (source
// 3, a stored technology). A line of the base comes with one worker: the base keeps no division. False, and
// nothing picked, when the set has no room.
bool PickOperation(TPickSet &set, const Op &line, bool fromTechnology);
// A node: its header and lines 1..NumberOpers, all with the set's first free node number, the pick's index
// and one worker.
bool PickNode(TPickSet &set, const Ops &node);
// Removes the pick of memo line k (from 1) with all its lines; false for a line outside the memo.
bool RemovePick(TPickSet &set, int32_t k);

// The statistics fields; all empty when nothing is picked.
struct TPickStats {
    QString Time, Cost, Output, Grade, Rate;
    std::array<QString, 7> KindTime{}, KindShare{}; // work kinds 1..6
};
TPickStats ComputePickStats(const Ops &picked);
