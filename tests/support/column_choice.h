// What a column of counted figures shown at some decimals can at best do, found by trying every choice of
// its figures (each its own rounding or one unit toward its exact value): how near its total comes to the
// exact sum rounded and, at that, how little it departs from the exact figures. Worked in exact integers, for
// the tests of columns (the technology's places, a set's pieces) against what the program shows.
#pragma once

#include "d_decimal.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace ColumnChoice
{
using Wide = __int128;

inline Wide Ten(int32_t k)
{
    Wide p = 1;
    while (k-- > 0)
        p *= 10;
    return p;
}

inline Wide Abs(Wide x)
{
    return x < 0 ? -x : x;
}

// n / q rounded half away from zero.
inline Wide Rounded(Wide n, Wide q)
{
    const Wide a = (2 * Abs(n) + q) / (2 * q);
    return n < 0 ? -a : a;
}

// The figures shown in a unit of `divisor` of theirs at d decimals, as fractions N[k] / Q of a unit of the
// last decimal.
struct TExact {
    std::vector<Wide> N;
    Wide Q = 1;
    std::vector<int64_t> Counts;

    TExact(const std::vector<TSingleDigits> &figures, std::vector<int64_t> counts, TSingleDigits divisor,
           int32_t d)
        : Counts(std::move(counts))
    {
        int32_t lowest = 0;
        for (const TSingleDigits &x : figures)
            if (x.Digits != 0)
                lowest = std::min(lowest, x.Exponent + d - divisor.Exponent);
        Q = Wide(divisor.Digits) * Ten(-lowest);
        for (const TSingleDigits &x : figures)
            N.push_back(x.Digits == 0 ? 0 : Wide(x.Digits) * Ten(x.Exponent + d - divisor.Exponent - lowest));
        Counts.resize(figures.size(), 1);
    }

    Wide Target() const
    {
        Wide exact = 0;
        for (std::size_t k = 0; k < N.size(); ++k)
            exact += Wide(Counts[k]) * N[k];
        return Rounded(exact, Q);
    }
    bool OnDecimal(std::size_t k) const { return N[k] % Q == 0; }
    // How far figure k shown as `units` lies from its exact value, in 1 / Q of a unit.
    Wide Off(std::size_t k, int64_t units) const { return Abs(Wide(units) * Q - N[k]); }
};

struct TOutcome {
    Wide Distance = -1; // of the total from the exact sum rounded, in units
    Wide Departure = 0; // of the figures from their exact values, counted, in 1 / Q of a unit
};

// What the column shown as `units` gives.
inline TOutcome OutcomeOf(const TExact &x, const std::vector<int64_t> &units)
{
    Wide total = 0;
    TOutcome o;
    for (std::size_t k = 0; k < x.N.size(); ++k) {
        total += Wide(x.Counts[k]) * units[k];
        o.Departure += Wide(x.Counts[k]) * x.Off(k, units[k]);
    }
    o.Distance = Abs(total - x.Target());
    return o;
}

// The best of every choice (2^n of them: keep it to columns of a dozen figures or so).
inline TOutcome BestOf(const TExact &x)
{
    const std::size_t n = x.N.size();
    TOutcome best;
    std::vector<int64_t> units(n);
    for (uint32_t mask = 0; mask < (1u << n); ++mask) {
        bool possible = true;
        for (std::size_t k = 0; k < n && possible; ++k) {
            const Wide own = Rounded(x.N[k], x.Q), off = x.N[k] - own * x.Q;
            units[k] = int64_t(own);
            if (mask & (1u << k)) {
                possible = off != 0 && x.Counts[k] > 0;
                units[k] += off > 0 ? 1 : -1;
            }
        }
        if (!possible)
            continue;
        const TOutcome o = OutcomeOf(x, units);
        if (best.Distance < 0 || o.Distance < best.Distance ||
            (o.Distance == best.Distance && o.Departure < best.Departure))
            best = o;
    }
    return best;
}
} // namespace ColumnChoice
