/*
 * Packs the operation lines into places near one takt and writes the best of several trials into
 * the document. DivideByProcessTakt rebuilds the records for each trial, calls FillProcessPlace
 * until no record is left, and has ScoreDivision rate the table. Within a place, several variants
 * are tried and the one nearest the takt window is kept. The trials share the list of records that
 * have already opened a first place, so each begins from another record. The document is changed
 * only after the best table has passed the limits on places.
 */
#include "dl_proctakt.h"

#include "dn_globl.h"
#include "dt_norm.h"

#include <algorithm>
#include <memory>

namespace
{
// Switches of the second block that belong to the division.
constexpr std::size_t SwitchDoubling = 19;
constexpr std::size_t SwitchKindMatrix = 20;
constexpr std::size_t SwitchTypeMatrix = 21;

struct WindowResult {
    float over = 0;
    float under = 0;
    bool Fits() const { return over == 0 && under == 0; }
};

// A doubled place is worked by two, so both bounds double; the window is closed at both ends.
WindowResult WindowTest(float t, bool doubled, float upper, float lower)
{
    if (doubled) {
        upper *= 2;
        lower *= 2;
    }
    // With bounds 90 and 110, a time of 120 gives over 10 and a time of 80 gives under 10. For a
    // doubled place the window is 180 to 220, so 200 fits.
    WindowResult w;
    if (t > upper)
        w.over = t - upper;
    if (t < lower)
        w.under = lower - t;
    return w;
}

// The index 0..last with the largest sum, the lower one on ties, 0 when all are 0.
template <std::size_t N> int32_t Dominant(const std::array<float, N> &sums)
{
    int32_t best = 0;
    for (std::size_t i = 1; i < N; ++i)
        if (sums[i] > sums[std::size_t(best)])
            best = int32_t(i);
    return best;
}

// Falls from 100 towards 0 as the total deviation grows. A deviation of 40 gives 500 / 40 + 50 =
// 62.5; exactly 50 already belongs to the next branch and gives 1000 / 50 + 30 = 50.
double TimeScore(float deviation)
{
    const double D = deviation;
    if (D < 10)
        return 100;
    if (D < 50)
        return 500 / D + 50;
    if (D < 100)
        return 1000 / D + 30;
    if (D < 200)
        return 2000 / D + 10;
    if (D < 1000)
        return 1400 / D + 3;
    if (D < 10000)
        return 3000 / D;
    return 0;
}
} // namespace

TProcessTaktDivision::TProcessTaktDivision(TAutoDivision &data, const Ops &doc) : d(data), doc_(doc)
{
    Doubling = TechSet2[SwitchDoubling];
    UseKindMatrix = TechSet2[SwitchKindMatrix];
    UseTypeMatrix = TechSet2[SwitchTypeMatrix];
    // The records must exist before the first trial, since DivideByProcessTakt limits the number
    // of trials by Table.Count.
    BuildRecords();
}

// Also the reset between trials: places, doubling and Used start afresh. Tried and untriedFrom_
// are left alone, because they must carry over for the next trial to open with a different record.
void TProcessTaktDivision::BuildRecords()
{
    Table.Count = 0;
    float total = 0;
    const int32_t count = std::clamp(doc_.NumberOpers, 0, MaxOpers);
    for (int32_t i = 1; i <= count; ++i) {
        const Op &line = doc_.o[i];
        // Skipped lines get no record, so record numbers and line numbers drift apart; Line is the
        // way back to the document.
        if (line.OpType != 1)
            continue;
        DivOpRec &rec = Table.r[std::size_t(++Table.Count)];
        rec.Kind = uint8_t(WorkKindIndex(line.OPTWNum));
        rec.OpTypeIdx = uint8_t(OpTypeIndex(line.OPOpNum));
        rec.OpNum = line.OpNum;
        rec.Time = GetOpNormTime(line);
        rec.Place = 0;
        rec.Doubled = false;
        rec.Line = i;
        total += rec.Time;
    }
    d.SymTime = total;
    Used.fill(false);
    unplacedFrom_ = 1;
}

void TProcessTaktDivision::ClearPlaceLists()
{
    PlaceKinds.fill(false);
    PlaceKindCount = 0;
    PlaceTypes.fill(false);
    PlaceTypeCount = 0;
}

void TProcessTaktDivision::AddToPlaceLists(const DivOpRec &rec)
{
    if (!PlaceKinds[rec.Kind]) {
        PlaceKinds[rec.Kind] = true;
        ++PlaceKindCount;
    }
    if (!PlaceTypes[rec.OpTypeIdx]) {
        PlaceTypes[rec.OpTypeIdx] = true;
        ++PlaceTypeCount;
    }
}

// The row is the kind of the place's first record, the column that of the candidate. A kind
// already in the place needs only a weight above 0, while a new one must also stay within the
// limit. With NTypeOrgOp 2 and kinds 0 and 1 present, another operation of kind 1 may join but
// kind 2 may not.
bool TProcessTaktDivision::KindAllowed(int32_t ref, int32_t cand) const
{
    if (!UseKindMatrix)
        return true;
    const int32_t w = d.MatrixT[std::size_t(ref)][std::size_t(cand)];
    if (PlaceKinds[std::size_t(cand)])
        return w > 0;
    return w > 0 && PlaceKindCount < d.Calc1Options.NTypeOrgOp;
}

bool TProcessTaktDivision::OpTypeAllowed(int32_t ref, int32_t cand) const
{
    // TypeOther on either side passes without a look at weights or limit, though AddToPlaceLists
    // still counts it among the place's types.
    if (ref == TypeOther || cand == TypeOther || !UseTypeMatrix)
        return true;
    const int32_t w = d.MatrixPO[std::size_t(ref)][std::size_t(cand)];
    if (PlaceTypes[std::size_t(cand)])
        return w > 0;
    return w > 0 && PlaceTypeCount < d.Calc1Options.NTypeOrgOpPO;
}

// Searches forward first and then backward, with the distance measured from the place's first
// record and not from the last one that joined. For first 10 and a reach of 3 the order is 11, 12,
// 13, 9, 8, 7. Record 10 itself is passed over because the caller has already marked it used.
int32_t TProcessTaktDivision::FindNextCandidate(int32_t first) const
{
    const DivOpRec &ref = Table.r[std::size_t(first)];
    const auto fits = [&](int32_t i) {
        const DivOpRec &c = Table.r[std::size_t(i)];
        return !Used[std::size_t(i)] && KindAllowed(ref.Kind, c.Kind) &&
               OpTypeAllowed(ref.OpTypeIdx, c.OpTypeIdx);
    };
    const int32_t reach = d.Calc1Options.NumberOpsForvard;
    const int32_t last = std::min(first + reach, Table.Count);
    for (int32_t i = first; i <= last; ++i)
        if (fits(i))
            return i;
    const int32_t lowest = std::max(first - reach, 1);
    for (int32_t i = first - 1; i >= lowest; --i)
        if (fits(i))
            return i;
    return 0;
}

bool TProcessTaktDivision::FillProcessPlace(float upper, float lower)
{
    ClearPlaceLists();
    int32_t first = 0;
    // The first place of a trial opens with the lowest record that has not opened one before:
    // record 1 in the first trial, record 2 in the second. Later places open with the lowest
    // record still without a place.
    if (FirstPlace) {
        while (untriedFrom_ <= Table.Count && Tried[std::size_t(untriedFrom_)])
            ++untriedFrom_;
        if (untriedFrom_ <= Table.Count) {
            first = untriedFrom_;
            Tried[std::size_t(first)] = true;
        }
        FirstPlace = false;
    } else {
        while (unplacedFrom_ <= Table.Count && Table.r[std::size_t(unplacedFrom_)].Place != 0)
            ++unplacedFrom_;
        if (unplacedFrom_ <= Table.Count)
            first = unplacedFrom_;
    }
    // The end is noticed only by a call that finds nothing to place. The call that places the last
    // record still returns false.
    if (first == 0)
        return true;

    DivOpRec &head = Table.r[std::size_t(first)];
    AddToPlaceLists(head);
    head.Place = PlaceCounter;
    Used[std::size_t(first)] = true;
    // A first record that fits the window alone closes the place at once, and no variants are
    // tried.
    if (WindowTest(head.Time, false, upper, lower).Fits())
        return false;

    // Used holds the snapshot (Place not 0) between variants: a variant's marks are taken back at its end,
    // except its first candidate's, which no later variant of this place may take.
    float bestDeviation = 10000.0f;
    bool keptDoubled = false;
    kept_.clear();
    snapshotMarks_.clear();
    // Each pass starts again from the first record alone and adds candidates. The last pass is the
    // one that finds no first candidate; it holds just the opening record and competes with the
    // others.
    for (bool lastVariant = false; !lastVariant;) {
        variant_.assign(1, first);
        variantMarks_.clear();
        float sum = head.Time;
        head.Doubled = Doubling && head.Time > upper;
        bool doubled = head.Doubled;
        float deviation = 0;
        for (;;) {
            const int32_t e = FindNextCandidate(first);
            if (e != 0) {
                const DivOpRec &c = Table.r[std::size_t(e)];
                Used[std::size_t(e)] = true;
                (variant_.size() == 1 ? snapshotMarks_ : variantMarks_).push_back(e);
                // Pushed only after the mark list was chosen above, where a size of 1 tells that
                // this is the variant's first candidate.
                variant_.push_back(e);
                sum += c.Time;
                AddToPlaceLists(c);
                if (Doubling && c.Time > upper)
                    doubled = true;
            } else if (variant_.size() == 1) {
                lastVariant = true;
            }
            const WindowResult w = WindowTest(sum, head.Doubled, upper, lower);
            deviation = w.Fits() ? 0.0f : std::max(w.under, w.over);
            // Only a sum still below the window, with a candidate just added, goes on. With a
            // window of 90 to 110, times 50 and 30 give 80 and continue; another 20 gives 100,
            // which fits and ends the variant with deviation 0.
            if (w.Fits() || w.over > 0 || e == 0)
                break;
        }
        // The strict comparison keeps the earlier variant on equal deviations.
        if (deviation < bestDeviation) {
            bestDeviation = deviation;
            kept_ = variant_;
            keptDoubled = doubled;
        }
        for (const int32_t m : variantMarks_)
            Used[std::size_t(m)] = false;
    }
    // These marks must be lifted before the kept variant is marked, since its own first candidate
    // is among them. In the other order that record would end up placed but free to be taken.
    for (const int32_t m : snapshotMarks_)
        Used[std::size_t(m)] = false;
    for (const int32_t i : kept_) {
        DivOpRec &rec = Table.r[std::size_t(i)];
        rec.Place = PlaceCounter;
        Used[std::size_t(i)] = true;
        if (keptDoubled)
            rec.Doubled = true;
    }
    return false;
}

double ScoreDivision(TAutoDivision &d, const DivOpTable &table, float lower, float upper)
{
    // The records of each place in table order, so that every sum adds in the same order as a scan of the
    // whole table would.
    constexpr int32_t LastScored = MaxPlace + 1;
    // Offsets into byPlace: the records of place p lie from start[p] up to, but not including,
    // start[p + 1]. For records at places 1, 1 and 2 the counts become start[1] = 0, start[2] = 2
    // and start[3] = 3.
    std::array<int32_t, LastScored + 2> start{};
    for (int32_t i = 1; i <= table.Count; ++i) {
        const int32_t p = table.r[std::size_t(i)].Place;
        if (p >= 1 && p <= LastScored)
            ++start[std::size_t(p + 1)];
    }
    for (int32_t p = 1; p <= LastScored + 1; ++p)
        start[std::size_t(p)] += start[std::size_t(p - 1)];
    std::vector<int32_t> byPlace(static_cast<std::size_t>(start[LastScored + 1]));
    {
        // The filling moves its own copy of the offsets, because start is still needed to find
        // each place's range below.
        std::array<int32_t, LastScored + 2> next = start;
        for (int32_t i = 1; i <= table.Count; ++i) {
            const int32_t p = table.r[std::size_t(i)].Place;
            if (p >= 1 && p <= LastScored)
                byPlace[std::size_t(next[std::size_t(p)]++)] = i;
        }
    }

    float D = 0;
    double A = 0, B = 0;
    int32_t p = 0;
    do {
        ++p;
        int32_t n = 0;
        float t = 0;
        bool doubled = false;
        std::array<float, 6> kindSums{};
        std::array<float, 8> typeSums{};
        const auto first = byPlace.begin() + start[std::size_t(p)];
        const auto last = byPlace.begin() + start[std::size_t(p + 1)];
        for (auto it = first; it != last; ++it) {
            const DivOpRec &rec = table.r[std::size_t(*it)];
            ++n;
            t += rec.Time;
            // Records of kind X and of the eighth type count in n and t but in no dominant sum.
            if (rec.Kind < KindX)
                kindSums[rec.Kind] += rec.Time;
            if (rec.OpTypeIdx < TypeOther)
                typeSums[rec.OpTypeIdx] += rec.Time;
            // FillProcessPlace gives all records of a place the same flag, so the last one read
            // speaks for the place.
            doubled = rec.Doubled;
        }
        // The first place with next to no time ends the scan. This also keeps n above 0 for the
        // averages below.
        if (t < 0.1f)
            break;
        const int32_t kind = Dominant(kindSums);
        const int32_t type = Dominant(typeSums);
        int32_t wT = 0, wP = 0;
        for (auto it = first; it != last; ++it) {
            const DivOpRec &rec = table.r[std::size_t(*it)];
            // The weights are read from the row of the kind that takes the most time in the place.
            // They are then averaged over its operations: weights 5 and 2 add 7 / 2 = 3.5 to A.
            wT += d.MatrixT[std::size_t(kind)][rec.Kind];
            wP += d.MatrixPO[std::size_t(type)][rec.OpTypeIdx];
        }
        const WindowResult w = WindowTest(t, doubled, upper, lower);
        D += std::max(w.over, w.under);
        A += double(wT) / n;
        B += double(wP) / n;
    } while (p <= MaxPlace);
    const int32_t P = p;

    sops1 &o = d.Calc1Options;
    o.KoefTime = std::clamp(o.KoefTime, 1, 9);
    double score = o.KoefTime * TimeScore(D);
    if (TechSet2[SwitchKindMatrix]) {
        // A matrix weight is clamped and stored back only while its switch is on; otherwise it
        // keeps its value and adds nothing to the score.
        o.KoefMx1 = std::clamp(o.KoefMx1, 1, 9);
        score += o.KoefMx1 * A / P;
    }
    if (TechSet2[SwitchTypeMatrix]) {
        o.KoefMx2 = std::clamp(o.KoefMx2, 1, 9);
        score += o.KoefMx2 * B / P;
    }
    return score;
}

bool DivideByProcessTakt(TAutoDivision &d, Ops &doc)
{
    TProcessTaktDivision run(d, doc);
    // The tolerances are percentages of the takt: a takt of 100 with plus 10 and minus 5 gives a
    // window of 95 to 110.
    const float upper = d.ProcTakt * (1 + d.DeltaTakt.PlusTakt / 100);
    const float lower = d.ProcTakt * (1 - d.DeltaTakt.MinusTakt / 100);
    run.Tried.fill(false);

    auto kept = std::make_unique<DivOpTable>();
    double keptScore = 0;
    // Each trial uses up one opening record, so there can be no more trials than records: NumCir 5
    // with 3 records runs 3.
    const int32_t trials = std::min(d.Calc1Options.NumCir, run.Table.Count);
    for (int32_t trial = 1; trial <= trials; ++trial) {
        run.PlaceCounter = 0;
        run.FirstPlace = true;
        run.BuildRecords();
        do
            ++run.PlaceCounter;
        while (!run.FillProcessPlace(upper, lower));
        const double score = ScoreDivision(d, run.Table, lower, upper);
        // The first trial is kept whatever its score, so there is a table to write; later ones
        // must be strictly better.
        if (trial == 1 || score > keptScore) {
            *kept = run.Table;
            keptScore = score;
        }
    }

    if (trials > 0) {
        // Every place holds at least its opening record, so place numbers cannot exceed the record
        // count and this size is enough.
        std::vector<int32_t> perPlace(std::size_t(kept->Count) + 1, 0);
        int32_t highest = 0;
        for (int32_t i = 1; i <= kept->Count; ++i) {
            const int32_t p = kept->r[std::size_t(i)].Place;
            highest = std::max(highest, p);
            if (p >= 1 && p <= kept->Count)
                ++perPlace[std::size_t(p)];
        }
        if (highest > MaxPlace)
            return RefuseDivisionPlace(highest);
        const int32_t fullest = *std::max_element(perPlace.begin(), perPlace.end());
        if (fullest > MaxOpsInPlace)
            return RefuseDivisionPlaceSize(fullest);
    }

    const int32_t count = std::clamp(doc.NumberOpers, 0, MaxOpers);
    for (int32_t i = 1; i <= count; ++i)
        if (doc.o[i].OpType != 1 && doc.o[i].OpNPart != 0)
            doc.o.Edit(i).OpNPart = 0;
    // Without a trial there is no table to write: the operation lines keep the places they had,
    // although the other lines have been cleared above.
    if (trials == 0)
        return true;
    for (int32_t i = 1; i <= kept->Count; ++i) {
        const DivOpRec &rec = kept->r[std::size_t(i)];
        Op &line = doc.o.Edit(rec.Line);
        line.OpNPart = uint16_t(rec.Place);
        line.OpNumWrk = rec.Doubled ? 2 : 1;
    }
    return true;
}
