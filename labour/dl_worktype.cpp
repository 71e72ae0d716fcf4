#include "dl_worktype.h"

#include <algorithm>
#include <vector>

namespace
{
// Kinds of 0.1 s or less get no places. Compared in Single, so that a kind of exactly 0.1 s is one of them.
bool KindHasTime(const LTIO &rec)
{
    return rec.SymTime > 0.1f;
}

// The leftover FillWorkPlace leaves for the variant from `start`: the times taken in its order (start, then
// the others from the first), summed in the same Singles, without writing a place anywhere.
float VariantLeftover(const std::vector<float> &times, int32_t start, int32_t places, float upper, float lower)
{
    float leftover = 0, sum = 0;
    int32_t made = 0;
    bool open = false, last = false;
    const auto take = [&](float time) {
        if (!open) {
            open = true;
            last = ++made >= places;
            sum = 0;
        }
        sum += time;
        if (last)
            return;
        const bool over = sum > upper;
        if (over)
            leftover += sum - upper;
        if (over || sum > lower)
            open = false;
    };
    take(times[std::size_t(start)]);
    for (std::size_t e = 1; e < times.size(); ++e)
        if (e != std::size_t(start))
            take(times[e]);
    if (open && last && sum > upper)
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
        std::vector<float> times(std::size_t(std::min(rec.NumOps, MaxOpers)) + 1, 0.0f);
        for (std::size_t e = 1; e < times.size(); ++e)
            times[e] = InfoOpTime(rec, int32_t(e));
        // The first variant is kept even when no variant comes below the 10000 s the search starts from.
        float bestLeftover = std::min(10000.0f, VariantLeftover(times, 1, places, upper, lower));
        for (int32_t start = 2; start <= d.Calc1Options.NumCir && start <= rec.NumOps; ++start)
            if (const float leftover = VariantLeftover(times, start, places, upper, lower);
                leftover < bestLeftover) {
                bestLeftover = leftover;
                kept = start;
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
