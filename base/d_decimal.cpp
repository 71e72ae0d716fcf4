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

// The digits of a Single's shortest text and the power of ten they are counted in, with their sign.
inline void ShortestTextDigits(float x, uint64_t &digits, int32_t &shift, bool &negative)
{
    char buf[32];
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, x);
    const char *p = buf;
    negative = *p == '-';
    if (negative)
        ++p;
    digits = 0;
    shift = 0;
    bool afterPoint = false;
    for (; p < r.ptr && *p != 'e'; ++p) {
        if (*p == '.') {
            afterPoint = true;
            continue;
        }
        digits = digits * 10 + uint64_t(*p - '0');
        if (afterPoint)
            --shift;
    }
    if (p < r.ptr) {
        int32_t exponent = 0;
        std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), r.ptr, exponent);
        shift += exponent;
    }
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
    uint64_t digits = 0;
    int32_t shift = 0;
    bool negative = false;
    ShortestTextDigits(x, digits, shift, negative);
    // Trailing zeros go into the power, which keeps the digits as small as the decimal allows.
    while (digits != 0 && digits % 10 == 0) {
        digits /= 10;
        ++shift;
    }
    const auto value = int64_t(digits);
    slot = {bits, {negative ? -value : value, shift}};
    return slot.digits;
}

namespace
{
TShownColumn ShownColumnOf(const std::vector<double> &figures, int32_t d, const std::vector<int32_t> &counts,
                           double total)
{
    TShownColumn column;
    const std::size_t n = figures.size();
    column.Units.assign(n, 0);
    const int32_t decimals = d < 0 ? 0 : d > MaxExactTen ? MaxExactTen : d;
    const double scale = ExactTens[decimals];
    const auto units = [decimals](double x) {
        int64_t u = 0;
        return ShownUnits(x, decimals, u) ? u : RoundHalfEven(x * ExactTens[decimals]);
    };
    const auto count = [&counts](std::size_t k) {
        return k < counts.size() ? int64_t(counts[k]) : int64_t(1);
    };
    // Each figure's own rounding and how far its exact value lies from it, in units: above it (> 0) the
    // figure may show one unit more, below it one unit less.
    std::vector<double> off(n, 0.0);
    int64_t shown = 0;
    for (std::size_t k = 0; k < n; ++k) {
        column.Units[k] = units(figures[k]);
        off[k] = figures[k] * scale - double(column.Units[k]);
        shown += count(k) * column.Units[k];
    }
    int64_t missing = units(total) - shown;
    if (missing != 0) {
        const int64_t step = missing > 0 ? 1 : -1;
        // Those furthest from their own rounding toward the total first; of two alike the larger figure,
        // where a unit weighs least; then the earlier.
        std::vector<std::size_t> order;
        // A figure on its own decimal already stays: one unit from it would be a whole unit off.
        for (std::size_t k = 0; k < n; ++k)
            if (off[k] * double(step) > 1e-9 && count(k) > 0)
                order.push_back(k);
        // Two figures of one remainder (4.995 and 9.455, both a half) are alike, whatever hair their doubles
        // leave between them: remainders are compared in millionths of a unit.
        std::vector<int64_t> remainder(n, 0);
        for (const std::size_t k : order)
            remainder[k] = std::llround(off[k] * double(step) * 1e6);
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            if (remainder[a] != remainder[b])
                return remainder[a] > remainder[b];
            return std::fabs(figures[a]) > std::fabs(figures[b]);
        });
        for (const std::size_t k : order) {
            if (missing == 0)
                break;
            // A figure counted c times moves the total by c units: only where that brings it nearer.
            const int64_t moved = count(k) * step;
            if (std::llabs(missing - moved) >= std::llabs(missing))
                continue;
            column.Units[k] += step;
            missing -= moved;
        }
    }
    for (std::size_t k = 0; k < n; ++k)
        column.Total += count(k) * column.Units[k];
    return column;
}
} // namespace

TShownColumn ShownColumn(const std::vector<double> &figures, int32_t d, double total)
{
    return ShownColumnOf(figures, d, {}, total);
}

TShownColumn ShownColumn(const std::vector<double> &figures, int32_t d, const std::vector<int32_t> &counts)
{
    double total = 0;
    for (std::size_t k = 0; k < figures.size(); ++k)
        total += double(k < counts.size() ? counts[k] : 1) * figures[k];
    return ShownColumnOf(figures, d, counts, total);
}
