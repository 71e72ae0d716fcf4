// The automatic division by process takt: every operation, whatever its kind, is packed into work places
// that fit one takt, steered by the kind and type weight matrices and a look-ahead window; the best of
// several trials is written into the document (division of labour).
#pragma once

#include "dl_divdata.h"

#include <array>
#include <cstdint>
#include <vector>

// One operation line of the division.
struct DivOpRec {
    uint8_t Kind = 0;
    uint8_t OpTypeIdx = 0;
    int32_t OpNum = 0;
    float Time = 0;
    int32_t Place = 0;
    bool Doubled = false;
    int32_t Line = 0; // the document line it stands for
};

// Records 1..Count in document order; slot 0 unused.
struct DivOpTable {
    int32_t Count = 0;
    std::array<DivOpRec, MaxOpers + 1> r{};
};

constexpr int32_t MaxOpsInPlace = 50;

// The working state of one press of "Расчет" over the fields of a TAutoDivision.
class TProcessTaktDivision
{
public:
    TProcessTaktDivision(TAutoDivision &data, const Ops &doc);

    // A record per operation line with no place yet; SymTime of the fields gets their total.
    void BuildRecords();
    bool KindAllowed(int32_t ref, int32_t cand) const;
    bool OpTypeAllowed(int32_t ref, int32_t cand) const;
    // The record of the next operation that may join the place opened by record `first`, 0 when none.
    int32_t FindNextCandidate(int32_t first) const;
    // Builds the next place of the current trial; true when no operation was left to place.
    bool FillProcessPlace(float upper, float lower);
    // Empties the place's kind and type lists and adds to them.
    void ClearPlaceLists();
    void AddToPlaceLists(const DivOpRec &rec);

    DivOpTable Table;
    std::array<bool, MaxOpers + 1> Used{};  // records taken by this place or an earlier one
    std::array<bool, MaxOpers + 1> Tried{}; // records that started a trial's first place
    std::array<bool, 7> PlaceKinds{};
    int32_t PlaceKindCount = 0;
    std::array<bool, 9> PlaceTypes{};
    int32_t PlaceTypeCount = 0;
    bool FirstPlace = false;
    int32_t PlaceCounter = 0;
    bool Doubling = false;
    bool UseKindMatrix = false;
    bool UseTypeMatrix = false;

private:
    TAutoDivision &d;
    const Ops &doc_;
    int32_t unplacedFrom_ = 1; // no record before it has Place 0 within a trial
    int32_t untriedFrom_ = 1;
    std::vector<int32_t> variant_, kept_, variantMarks_, snapshotMarks_;
};

// Score of a whole trial, larger is better. Stores the weights back clamped to 1..9.
double ScoreDivision(TAutoDivision &d, const DivOpTable &table, float lower, float upper);

// Runs the trials and writes OpNPart and OpNumWrk of the operation lines (node lines get place 0). False,
// with a message and the document unchanged, when a place above 300 or more than 50 operations in one
// place would be needed.
bool DivideByProcessTakt(TAutoDivision &d, Ops &doc);
