#include "d_decimal.h"

#include "d_Common.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
// The powers of ten a double holds exactly.
constexpr int32_t MaxExactTen = 22;
constexpr double ExactTens[MaxExactTen + 1] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr uint64_t IntegerTens[] = {1ULL,
                                    10ULL,
                                    100ULL,
                                    1000ULL,
                                    10000ULL,
                                    100000ULL,
                                    1000000ULL,
                                    10000000ULL,
                                    100000000ULL,
                                    1000000000ULL,
                                    10000000000ULL,
                                    100000000000ULL,
                                    1000000000000ULL,
                                    10000000000000ULL,
                                    100000000000000ULL,
                                    1000000000000000ULL,
                                    10000000000000000ULL,
                                    100000000000000000ULL,
                                    1000000000000000000ULL,
                                    10000000000000000000ULL};
constexpr int64_t FifteenDigits = 1000000000000000LL;        // 10^15
constexpr int64_t DoubleIntegers = int64_t(1) << 53;         // integers a double counts without a gap

// The decimal exponent of a magnitude of 2^(binary - 1) .. 2^binary: the power of ten at or below it, or the
// one below that. 78913 / 2^18 stands for log10(2): the floor of the product is the same for every binary
// exponent a double has.
int32_t TenExponentAtMost(int binary)
{
    return ((binary - 1) * 78913) >> 18;
}

// The binary exponent frexp gives a magnitude, read from its bits where it is a normal double.
int BinaryExponent(double a)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &a, sizeof bits);
    const auto biased = int((bits >> 52) & 0x7ff);
    if (biased != 0)
        return biased - 1022;
    int binary = 0;
    std::frexp(a, &binary);
    return binary;
}

// Most figures are already on the grid they are asked at: a time read or kept in the decimals asked is the
// double nearest m / 10^d. Its fifteen digits are m's own, so m are its units, with no digit to look at. Kept
// to the magnitudes whose digits ShownUnits finds by its products (d is 0..22 here), and to grids of at most
// fifteen digits.
bool OnDecimalGrid(double x, int32_t d, int64_t &m)
{
    const double a = std::fabs(x);
    if (!(a >= 1e-7 && a < 1e15)) // NaN too
        return false;
    const double scaled = x * ExactTens[d];
    if (!(std::fabs(scaled) < double(FifteenDigits)))
        return false;
    const auto units = int64_t(scaled + (scaled < 0 ? -0.5 : 0.5));
    if (double(units) / ExactTens[d] != x)
        return false;
    m = units;
    return true;
}

double SingleDecimalByText(float x)
{
    char buf[32];
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, x);
    double d = 0;
    std::from_chars(buf, r.ptr, d);
    return d;
}

// The digits of a number's text as to_chars writes it (plain or with an exponent) and the power of ten they
// are counted in, with their sign.
void TextDigits(const char *p, const char *end, uint64_t &digits, int32_t &shift, bool &negative)
{
    negative = *p == '-';
    if (negative)
        ++p;
    digits = 0;
    shift = 0;
    bool afterPoint = false;
    for (; p < end && *p != 'e'; ++p) {
        if (*p == '.') {
            afterPoint = true;
            continue;
        }
        digits = digits * 10 + uint64_t(*p - '0');
        if (afterPoint)
            --shift;
    }
    if (p < end) {
        int32_t exponent = 0;
        std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);
        shift += exponent;
    }
}

// The digits of a Single's shortest text and the power of ten they are counted in, with their sign.
inline void ShortestTextDigits(float x, uint64_t &digits, int32_t &shift, bool &negative)
{
    char buf[32];
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, x);
    TextDigits(buf, r.ptr, digits, shift, negative);
}

// A text's digits as a decimal, its trailing zeros in the power, so that the digits are as small as can be.
TSingleDigits DecimalOfText(const char *begin, const char *end)
{
    uint64_t digits = 0;
    int32_t shift = 0;
    bool negative = false;
    TextDigits(begin, end, digits, shift, negative);
    while (digits != 0 && digits % 10 == 0) {
        digits /= 10;
        ++shift;
    }
    const auto value = int64_t(digits);
    return {negative ? -value : value, digits == 0 ? 0 : shift};
}

// Kept out of SingleDecimal, whose kept answers are asked for many times more often than this is.
Q_NEVER_INLINE double ShortestTextValue(float x)
{
    // The shortest text has at most nine digits: they and a power of ten up to 10^22 are exact doubles, so
    // one product or quotient rounds as reading the text back does.
    uint64_t digits = 0;
    int32_t shift = 0; // the power of ten the digits are counted in
    bool negative = false;
    ShortestTextDigits(x, digits, shift, negative);
    if (shift < -MaxExactTen || shift > MaxExactTen)
        return SingleDecimalByText(x);
    const double value = shift >= 0 ? double(digits) * ExactTens[shift] : double(digits) / ExactTens[-shift];
    return negative ? -value : value;
}
} // namespace

bool ShownUnits(double x, int32_t d, int64_t &units)
{
    if (!std::isfinite(x) || d < 0 || d > MaxExactTen)
        return false;
    const double a = std::fabs(x);
    if (a == 0) {
        units = 0;
        return true;
    }
    if (OnDecimalGrid(x, d, units))
        return true;
    // FloatToFixed keeps 15 significant digits, the last one rounded to nearest (a tie to even), and rounds
    // those half away from zero at d decimals. The digits are n = a x 10^(14 - e) with 10^e <= a < 10^(e +
    // 1).
    int32_t e = TenExponentAtMost(BinaryExponent(a));
    // Past the first digit beyond the decimals kept nothing is left to round up.
    if (e + d + 2 < 0) {
        units = 0;
        return true;
    }
    for (int32_t pass = 0; pass < 3; ++pass, ++e) {
        const int32_t j = 14 - e;
        if (j < 0 || j > MaxExactTen)
            return false;
        const double p = a * ExactTens[j];
        const double error = std::fma(a, ExactTens[j], -p); // a x 10^j is p + error exactly
        const double whole = double(int64_t(p)); // p is below 2 x 10^16: cut is floor
        const double overHalf = (p - whole) - 0.5; // exact: the fraction is made of p's own bits
        int64_t n = int64_t(whole);
        if (overHalf > -error || (overHalf == -error && (n & 1) != 0))
            ++n;
        // Sixteen digits: the exponent was one too low, or the fifteen rounded up to the next power of ten.
        if (n >= FifteenDigits)
            continue;
        const int32_t keep = e + 1 + d; // digits of n the decimals keep
        int64_t k = 0;
        if (keep >= 15) {
            if (keep - 15 > 3)
                return false;
            k = n * int64_t(IntegerTens[keep - 15]);
        } else if (keep >= 0) {
            const auto dropped = int64_t(IntegerTens[15 - keep]);
            k = (n + dropped / 2) / dropped;
        }
        if (k >= DoubleIntegers)
            return false;
        units = x < 0 ? -k : k;
        return true;
    }
    return false;
}

double RoundAsShown(double x, int32_t d)
{
    int64_t units = 0;
    // Asked for every time a file holds, mostly of figures that are 0 or on their grid already.
    if (d >= 0 && d <= MaxExactTen) {
        if (x == 0)
            return 0.0;
        if (OnDecimalGrid(x, d, units))
            return x;
    }
    if (ShownUnits(x, d, units))
        return units == 0 ? 0.0 : double(units) / ExactTens[d];
    return FloatToFixed(x, 0, d).toDouble();
}

double SingleDecimal(float x)
{
    if (!std::isfinite(x) || x == 0)
        return double(x);
    // A view asks for the same few hundred times and rates many times over: the last ones found are kept.
    struct TFound {
        uint32_t bits = 0; // 0 is the Single 0, never kept
        double decimal = 0;
    };
    thread_local std::array<TFound, 1024> found{};
    uint32_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    TFound &slot = found[(bits * 2654435761U) >> 22];
    if (slot.bits == bits)
        return slot.decimal;
    slot = {bits, ShortestTextValue(x)};
    return slot.decimal;
}

TSingleDigits SingleDigits(float x)
{
    if (!std::isfinite(x) || x == 0)
        return {};
    // Asked for the few rates, percentages and times of a refresh over and over: the last ones are kept.
    struct TFound {
        uint32_t bits = 0; // 0 is the Single 0, never kept
        TSingleDigits digits;
    };
    thread_local std::array<TFound, 256> found{};
    uint32_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    TFound &slot = found[(bits * 2654435761U) >> 24];
    if (slot.bits == bits)
        return slot.digits;
    char buf[32];
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, x);
    slot = {bits, DecimalOfText(buf, r.ptr)};
    return slot.digits;
}

namespace
{
using Wide = __int128;

// Past these the column's integers could overflow: numerators and the denominator stay below 2^90, counts
// below 2^18 and columns at 4096 figures, so that every sum of products and of costs stays below 2^120.
constexpr Wide WideLimit = Wide(1) << 90;
constexpr int64_t CountLimit = int64_t(1) << 18;
constexpr std::size_t ColumnLimit = 4096;
// A figure's units stay where a double counts them without a gap, as FloatToFixed's do.
constexpr Wide UnitLimit = Wide(1) << 53;
// The cells of the choice among counted figures (figures x sums) it searches whole; a larger column takes
// the figures in order of preference instead.
constexpr std::size_t ChoiceCells = std::size_t(1) << 20;

Wide Abs(Wide x)
{
    return x < 0 ? -x : x;
}

bool TenPower(int32_t k, Wide &p)
{
    if (k < 0 || k > 38)
        return false;
    p = 1;
    for (int32_t i = 0; i < k; ++i)
        p *= 10;
    return true;
}

// n / q rounded half away from zero, q > 0.
Wide RoundedQuotient(Wide n, Wide q)
{
    const Wide a = (2 * Abs(n) + q) / (2 * q);
    return n < 0 ? -a : a;
}

// The figures as exact fractions of one common denominator, in units of the d-th decimal of the divisor's
// unit: figure k is N[k] / Q units. False where the integers would overflow.
struct TExactUnits {
    std::vector<Wide> N;
    Wide Q = 1;
};

bool ExactUnitsOf(const std::vector<TSingleDigits> &figures, const TSingleDigits &divisor, int32_t d,
                  TExactUnits &out)
{
    if (divisor.Digits <= 0)
        return false;
    // Figure k is D x 10^(e + d - f) / B units, the divisor being B x 10^f.
    int32_t lowest = 0;
    for (const TSingleDigits &x : figures)
        if (x.Digits != 0)
            lowest = std::min(lowest, x.Exponent + d - divisor.Exponent);
    Wide q = 0;
    if (!TenPower(-lowest, q) || __builtin_mul_overflow(q, Wide(divisor.Digits), &q) || q >= WideLimit)
        return false;
    out.Q = q;
    out.N.assign(figures.size(), 0);
    for (std::size_t k = 0; k < figures.size(); ++k) {
        const TSingleDigits &x = figures[k];
        if (x.Digits == 0)
            continue;
        Wide scale = 0;
        if (!TenPower(x.Exponent + d - divisor.Exponent - lowest, scale) ||
            __builtin_mul_overflow(scale, Wide(x.Digits), &out.N[k]) || Abs(out.N[k]) >= WideLimit)
            return false;
    }
    return true;
}

// A double as FloatToFixed reads it: its fifteen significant digits.
TSingleDigits FifteenDigitDecimal(double x)
{
    if (x == 0 || !std::isfinite(x))
        return {};
    char buf[64];
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 14);
    return DecimalOfText(buf, r.ptr);
}

// Which of the figures that may move do move. Each moves the total by its count of units toward its own
// exact value (`delta`, up or down) and adds `cost` to the column's departure from the exact figures. Chosen:
// the moves that bring the total nearest `missing`, then with the least cost, then the fewest, the figures
// earlier in `delta`'s order (of preference) before the later ones. Where only moves the same way as the
// missing units could help (every count 1), the cheapest of those are the choice.
std::vector<bool> ChooseMoves(const std::vector<int64_t> &delta, const std::vector<Wide> &cost,
                              int64_t missing)
{
    const std::size_t m = delta.size();
    std::vector<bool> take(m, false);
    int64_t up = 0, down = 0;
    bool units = true;
    for (const int64_t w : delta) {
        (w > 0 ? up : down) += std::llabs(w);
        units = units && std::llabs(w) == 1;
    }
    const auto span = std::size_t(up + down + 1);
    if (units || (m + 1) * span > ChoiceCells) {
        // Past the search's size: the preferred first of those that bring the total nearer, which is the
        // best choice where every count is 1.
        int64_t left = missing;
        for (std::size_t i = 0; i < m && left != 0; ++i)
            if (std::llabs(left - delta[i]) < std::llabs(left)) {
                take[i] = true;
                left -= delta[i];
            }
        return take;
    }
    // best[i][s + down]: the least cost of a choice among the first i figures that moves the total by s.
    const Wide None = ~(Wide(1) << 127);
    std::vector<Wide> best((m + 1) * span, None);
    const auto at = [span, down](std::size_t i, int64_t s) { return i * span + std::size_t(s + down); };
    best[at(0, 0)] = 0;
    for (std::size_t i = 0; i < m; ++i)
        for (int64_t s = -down; s <= up; ++s) {
            Wide b = best[at(i, s)];
            const int64_t from = s - delta[i];
            if (from >= -down && from <= up && best[at(i, from)] != None)
                b = std::min(b, best[at(i, from)] + cost[i]);
            best[at(i + 1, s)] = b;
        }
    int64_t sum = 0;
    for (int64_t s = -down; s <= up; ++s) {
        if (best[at(m, s)] == None)
            continue;
        const int64_t off = std::llabs(missing - s), was = std::llabs(missing - sum);
        if (off < was ||
            (off == was && (best[at(m, s)] < best[at(m, sum)] ||
                            (best[at(m, s)] == best[at(m, sum)] && std::llabs(s) < std::llabs(sum)))))
            sum = s;
    }
    // Back from the least preferred: a figure moves only where no choice of those before it does as well.
    for (std::size_t i = m; i-- > 0;) {
        if (best[at(i, sum)] == best[at(i + 1, sum)])
            continue;
        take[i] = true;
        sum -= delta[i];
    }
    return take;
}

// The column over exact figures: each its own rounding, moved a unit toward its exact value where that
// brings the total to `target` (the exact sum rounded where none is given). False past what the units hold.
bool ExactColumn(const TExactUnits &x, const std::vector<int64_t> &counts, const int64_t *target,
                 TShownColumn &column)
{
    const std::size_t n = x.N.size();
    column = TShownColumn();
    column.Units.assign(n, 0);
    std::vector<Wide> off(n, 0);
    Wide shown = 0, exact = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const Wide u = RoundedQuotient(x.N[k], x.Q);
        if (Abs(u) >= UnitLimit)
            return false;
        column.Units[k] = int64_t(u);
        off[k] = x.N[k] - u * x.Q;
        shown += Wide(counts[k]) * u;
        exact += Wide(counts[k]) * x.N[k];
    }
    const Wide missing = (target ? Wide(*target) : RoundedQuotient(exact, x.Q)) - shown;
    if (Abs(missing) >= UnitLimit)
        return false;
    if (missing != 0) {
        // A figure may move only toward its exact value, so one on its decimal stays; those the other way
        // may move too, where counts of 2 or more leave the missing units to be made up by several. Moving
        // adds count x (Q - 2 |off|) to the column's departure from the exact figures: those nearest a half
        // cost least.
        std::vector<std::size_t> movable;
        for (std::size_t k = 0; k < n; ++k)
            if (counts[k] > 0 && off[k] != 0)
                movable.push_back(k);
        // The order of preference: the way of the missing units first, nearest a half first, of those alike
        // the larger figure (where a unit weighs least), then the larger count; only figures alike in all of
        // these are told apart by their place, and whichever of them moves, the column shows the same
        // figures.
        const auto along = [&](std::size_t k) { return (off[k] > 0) == (missing > 0); };
        std::sort(movable.begin(), movable.end(), [&](std::size_t a, std::size_t b) {
            if (along(a) != along(b))
                return along(a);
            if (Abs(off[a]) != Abs(off[b]))
                return Abs(off[a]) > Abs(off[b]);
            if (Abs(x.N[a]) != Abs(x.N[b]))
                return Abs(x.N[a]) > Abs(x.N[b]);
            if (counts[a] != counts[b])
                return counts[a] > counts[b];
            return a < b;
        });
        std::vector<int64_t> delta;
        std::vector<Wide> cost;
        for (const std::size_t k : movable) {
            delta.push_back(off[k] > 0 ? counts[k] : -counts[k]);
            cost.push_back(Wide(counts[k]) * (x.Q - 2 * Abs(off[k])));
        }
        const std::vector<bool> take = ChooseMoves(delta, cost, int64_t(missing));
        for (std::size_t i = 0; i < movable.size(); ++i)
            if (take[i])
                column.Units[movable[i]] += off[movable[i]] > 0 ? 1 : -1;
    }
    for (std::size_t k = 0; k < n; ++k)
        column.Total += counts[k] * column.Units[k];
    return true;
}

// Where the exact integers would overflow (figures of wildly different magnitudes): each its own rounding,
// the total their sum.
TShownColumn OwnRoundings(const std::vector<double> &figures, int32_t d, const std::vector<int64_t> &counts)
{
    TShownColumn column;
    Wide total = 0;
    for (std::size_t k = 0; k < figures.size(); ++k) {
        int64_t u = 0;
        if (!ShownUnits(figures[k], d, u))
            u = 0;
        column.Units.push_back(u);
        total += Wide(counts[k]) * u;
    }
    column.Total = int64_t(std::clamp<Wide>(total, INT64_MIN, INT64_MAX));
    return column;
}

bool CountsFit(const std::vector<int64_t> &counts)
{
    if (counts.size() > ColumnLimit)
        return false;
    for (const int64_t c : counts)
        if (c < 0 || c >= CountLimit)
            return false;
    return true;
}

TShownColumn DoubleColumn(const std::vector<double> &figures, int32_t d, std::vector<int64_t> counts,
                          const int64_t *target)
{
    counts.resize(figures.size(), 1);
    std::vector<TSingleDigits> exact;
    exact.reserve(figures.size());
    for (const double x : figures)
        exact.push_back(FifteenDigitDecimal(x));
    TExactUnits units;
    TShownColumn column;
    if (d >= 0 && d <= MaxExactTen && CountsFit(counts) && ExactUnitsOf(exact, {1, 0}, d, units) &&
        ExactColumn(units, counts, target, column))
        return column;
    return OwnRoundings(figures, d, counts);
}
} // namespace

TSingleDigits ShortestDecimal(double x)
{
    if (x == 0 || !std::isfinite(x))
        return {};
    char buf[32];
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, x);
    return DecimalOfText(buf, r.ptr);
}

bool ExactShownUnits(const TSingleDigits &x, const TSingleDigits &divisor, int32_t d, int64_t &units)
{
    TExactUnits exact;
    if (d < 0 || d > MaxExactTen || !ExactUnitsOf({x}, divisor, d, exact))
        return false;
    const Wide u = RoundedQuotient(exact.N[0], exact.Q);
    if (Abs(u) >= UnitLimit)
        return false;
    units = int64_t(u);
    return true;
}

bool ProductUnits(int64_t units, const TSingleDigits &factor, int64_t &product)
{
    // units x D x 10^e, rounded half away from zero where e < 0.
    Wide p = 0;
    if (__builtin_mul_overflow(Wide(units), Wide(factor.Digits), &p))
        return false;
    Wide ten = 0;
    if (!TenPower(std::abs(factor.Exponent), ten))
        return false;
    if (factor.Exponent >= 0) {
        if (__builtin_mul_overflow(p, ten, &p))
            return false;
    } else {
        p = RoundedQuotient(p, ten);
    }
    if (Abs(p) > Wide(INT64_MAX))
        return false;
    product = int64_t(p);
    return true;
}

TShownColumn ShownExactColumn(const std::vector<TSingleDigits> &figures, const std::vector<int64_t> &counts,
                              const TSingleDigits &divisor, int32_t d)
{
    std::vector<int64_t> held = counts;
    held.resize(figures.size(), 1);
    TExactUnits units;
    TShownColumn column;
    if (d >= 0 && d <= MaxExactTen && CountsFit(held) && ExactUnitsOf(figures, divisor, d, units) &&
        ExactColumn(units, held, nullptr, column))
        return column;
    std::vector<double> values;
    const double by = double(divisor.Digits) * std::pow(10.0, divisor.Exponent);
    for (const TSingleDigits &x : figures)
        values.push_back(double(x.Digits) * std::pow(10.0, x.Exponent) / by);
    return OwnRoundings(values, d, held);
}

TShownColumn ShownColumn(const std::vector<double> &figures, int32_t d, double total)
{
    int64_t target = 0;
    if (!ShownUnits(total, d, target))
        return DoubleColumn(figures, d, {}, nullptr);
    return DoubleColumn(figures, d, {}, &target);
}

TShownColumn ShownColumn(const std::vector<double> &figures, int32_t d, const std::vector<int32_t> &counts)
{
    return DoubleColumn(figures, d, std::vector<int64_t>(counts.begin(), counts.end()), nullptr);
}
