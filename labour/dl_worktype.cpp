#include "dl_worktype.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Kinds of 0.1 s or less get no places. Compared in Single, so that a kind of exactly 0.1 s is one of them.
bool KindHasTime(const LTIO &rec)
{
    return rec.SymTime > 0.1f;
}

// The leftover FillWorkPlace leaves for a variant, given the times in the order it takes them, summed in the
// same Singles, without writing a place anywhere. A place before the last closes at its first sum over either
// bound (a bound that is no number closes nothing), so one comparison a time ends it.
float VariantLeftover(const std::vector<float> &order, int32_t places, float upper, float lower)
{
    const float closeAt = std::isnan(upper) ? lower : std::isnan(lower) ? upper : std::min(upper, lower);
    const float *time = order.data();
    const float *const end = time + order.size();
    float leftover = 0;
    for (int32_t made = 1; made < places && time != end; ++made) {
        float sum = 0;
        do
            sum += *time++;
        while (time != end && !(sum > closeAt));
        if (sum > upper)
            leftover += sum - upper;
    }
    if (time == end)
        return leftover;
    // The last place takes every time left.
    float sum = 0;
    while (time != end)
        sum += *time++;
    if (sum > upper)
        leftover += sum - upper;
    return leftover;
}
} // namespace

void TWorkTypeDivision::FillWorkPlace(int32_t kind, int32_t start, bool &first, bool &done, float upper,
                                      float lower, float &leftover, bool last)
{
    LTIO &rec = d.TypeOpRecs[std::size_t(kind)];
    ++PlaceCounter;
    float sum = 0;
    bool filled = false;
    done = false;
    if (rec.NumOps < 1) {
        --PlaceCounter;
        done = true;
        return;
    }
    for (int32_t step = 1; step <= rec.NumOps; ++step) {
        int32_t e = 0;
        if (first) {
            e = start;
        } else {
            while (freeFrom_ <= rec.NumOps && Used[std::size_t(freeFrom_)])
                ++freeFrom_;
            if (freeFrom_ <= rec.NumOps)
                e = freeFrom_;
        }
        first = false;
        if (e == 0) {
            if (!filled)
                --PlaceCounter;
            else if (last && sum > upper)
                leftover += sum - upper;
            done = true;
            return;
        }
        Used[std::size_t(e)] = true;
        rec.InfoOp[std::size_t(e)][2] = PlaceCounter;
        filled = true;
        sum += InfoOpTime(rec, e);
        if (last)
            continue;
        const bool over = sum > upper;
        const bool inside = !over && sum > lower;
        if (over)
            leftover += sum - upper;
        if (over || inside)
            return;
    }
    if (last) {
        // Every operation of the kind is placed now.
        if (filled && sum > upper)
            leftover += sum - upper;
        done = true;
    }
}

void TWorkTypeDivision::FindBestTypeFilling(int32_t kind)
{
    LTIO &rec = d.TypeOpRecs[std::size_t(kind)];
    const float takt = d.DivTime[std::size_t(kind)];
    const float upper = takt * (1 + d.DeltaTakt.PlusTakt / 100);
    const float lower = takt * (1 - d.DeltaTakt.MinusTakt / 100);
    const int32_t base = PlaceCounter;
    // The workers asked for the kind are its places; a kind asked none still needs one for its work.
    const int32_t places = std::max(rec.NumWrk, 1);

    // The variants are compared by their leftovers alone; only the kept one is then filled into the table.
    int32_t kept = 1;
    if (rec.NumOps >= 1) {
        // The variant from a start takes its time first, then the others from the first on.
        const int32_t count = std::min(rec.NumOps, MaxOpers);
        std::vector<float> order(std::size_t(count), 0.0f);
        for (int32_t e = 1; e <= count; ++e)
            order[std::size_t(e - 1)] = InfoOpTime(rec, e);
        // The first variant is kept even when no variant comes below the 10000 s the search starts from.
        float bestLeftover = std::min(10000.0f, VariantLeftover(order, places, upper, lower));
        for (int32_t start = 2; start <= d.Calc1Options.NumCir && start <= count; ++start) {
            // From the order of the start before, its time comes where this start's stood.
            std::swap(order[0], order[std::size_t(start - 1)]);
            if (const float leftover = VariantLeftover(order, places, upper, lower); leftover < bestLeftover) {
                bestLeftover = leftover;
                kept = start;
            }
        }
    }
    PlaceCounter = base;
    float leftover = 0;
    std::fill(Used.begin(), Used.begin() + std::clamp(rec.NumOps, 0, MaxOpers) + 1, false);
    freeFrom_ = 1;
    bool first = true;
    bool done = false;
    do
        FillWorkPlace(kind, kept, first, done, upper, lower, leftover, PlaceCounter - base + 1 >= places);
    while (!done);
    if (kind >= 0 && kind < int32_t(KindPlaces.size()))
        KindPlaces[std::size_t(kind)] = PlaceCounter - base;
}

bool DivideByWorkType(TAutoDivision &d, Ops &doc, std::array<int32_t, 6> *places)
{
    TWorkTypeDivision run(d);
    // Kind X has no takt: it is not divided, and its operations get place 0 below.
    for (int32_t k = 0; k <= 5; ++k)
        if (KindHasTime(d.TypeOpRecs[std::size_t(k)]))
            run.FindBestTypeFilling(k);
    if (run.PlaceCounter > MaxPlace)
        return RefuseDivisionPlace(run.PlaceCounter);

    const int32_t count = std::clamp(doc.NumberOpers, 0, MaxOpers);
    for (int32_t k = 0; k <= KindX; ++k) {
        const LTIO &rec = d.TypeOpRecs[std::size_t(k)];
        const bool divided = k != KindX && KindHasTime(rec);
        for (int32_t i = 1; i <= rec.NumOps; ++i) {
            const int32_t line = d.InfoLine[std::size_t(k)][std::size_t(i)];
            if (line < 1 || line > count || doc.o[line].OpNum != rec.InfoOp[std::size_t(i)][0])
                continue;
            Op &placed = doc.o.Edit(line);
            placed.OpNPart = uint16_t(divided ? rec.InfoOp[std::size_t(i)][2] : 0);
            // A place of this division is one worker's: a doubling left from an earlier division goes.
            if (divided)
                placed.OpNumWrk = 1;
        }
    }
    if (places)
        *places = run.KindPlaces;
    return true;
}
