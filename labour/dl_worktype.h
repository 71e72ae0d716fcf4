// The automatic division by work kind: within each kind the operations are packed, in document order, into
// work places whose time fits the kind's takt, trying several start operations per kind (division of
// labour).
#pragma once

#include "dl_divdata.h"

#include <array>
#include <cstdint>

// The working state of one calculation over the fields of a TAutoDivision.
class TWorkTypeDivision
{
public:
    explicit TWorkTypeDivision(TAutoDivision &data) : d(data) {}

    // Tries the start variants of one kind, leaves the best filling in its table and the place counter at
    // the kept variant's last place.
    void FindBestTypeFilling(int32_t kind);
    // Fills one work place of a variant; done is set when no operation was left for it. The last place the
    // kind's workers make takes every operation left (its overshoot counted), so that the kind has no more
    // places than workers.
    void FillWorkPlace(int32_t kind, int32_t start, bool &first, bool &done, float upper, float lower,
                       float &leftover, bool last = false);
    // The places each kind was given by the kept variants (kinds 0..5).
    std::array<int32_t, 6> KindPlaces{};

    int32_t PlaceCounter = 0;              // the last place handed out, over all kinds
    std::array<bool, MaxOpers + 1> Used{}; // per InfoOp entry of the kind being filled

private:
    TAutoDivision &d;
    int32_t freeFrom_ = 1; // no entry before it is free: used flags only get set within a variant
};

// Runs the whole division on the kind tables and writes OpNPart of their lines, each placed line worked by
// one worker of its place. False, with a message and the document unchanged, when it would need a place
// above 300. `places`, when given, receives the places of each kind 0..5.
bool DivideByWorkType(TAutoDivision &d, Ops &doc, std::array<int32_t, 6> *places = nullptr);
