#include "d_decimal.h"

#include "d_Common.h"

#include <charconv>
#include <cmath>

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
constexpr double Log10Of2 = 0.30102999566398119521373889472; // log10(2)

// The decimal exponent of a magnitude of 2^(binary - 1) .. 2^binary: the power of ten at or below it, or the
// one below that.
int32_t TenExponentAtMost(int binary)
{
    return int32_t(std::floor(double(binary - 1) * Log10Of2));
}

using Wide = unsigned __int128;

Wide WideTen(int32_t k)
{
    Wide t = 1;
    for (int32_t i = 0; i < k; ++i)
        t *= 10;
    return t;
}

// A Single's magnitude m x 2^q times 10^j as the fraction num / den of whole numbers, and one unit of its
// last bit times 10^j as lastBit / den.
struct TScaledSingle {
    Wide num = 0, den = 1, lastBit = 1;
};
TScaledSingle ScaleSingle(uint64_t m, int32_t q, int32_t j)
{
    TScaledSingle s;
    Wide unit = j >= 0 ? WideTen(j) : Wide(1);
    if (j < 0)
        s.den = WideTen(-j);
    if (q >= 0)
        unit <<= q;
    else
        s.den <<= -q;
    s.lastBit = unit;
    s.num = Wide(m) * unit;
    return s;
}

double SingleDecimalByText(float x)
{
    char buf[32];
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, x);
    double d = 0;
    std::from_chars(buf, r.ptr, d);
    return d;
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
    // FloatToFixed keeps 15 significant digits, the last one rounded to nearest (a tie to even), and rounds
    // those half away from zero at d decimals. The digits are n = a x 10^(14 - e) with 10^e <= a < 10^(e +
    // 1).
    int binary = 0;
    std::frexp(a, &binary);
    int32_t e = TenExponentAtMost(binary);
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
        const double whole = std::floor(p);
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
    if (ShownUnits(x, d, units))
        return units == 0 ? 0.0 : double(units) / ExactTens[d];
    return FloatToFixed(x, 0, d).toDouble();
}

double SingleDecimal(float x)
{
    if (!std::isfinite(x) || x == 0)
        return double(x);
    int binary = 0;
    const float fraction = std::frexp(std::fabs(x), &binary);
    // Beyond these magnitudes (and for the Singles below the normal ones) the whole numbers below would not
    // fit; figures of a garment never come near them.
    if (binary < -40 || binary > 50)
        return SingleDecimalByText(x);
    const auto m = uint64_t(std::ldexp(fraction, 24)); // |x| = m x 2^q, 2^23 <= m < 2^24
    const int32_t q = binary - 24;
    int32_t e = TenExponentAtMost(binary);
    if (const TScaledSingle s = ScaleSingle(m, q, -(e + 1)); s.num >= s.den)
        ++e; // 10^e <= |x| < 10^(e + 1)
    // A decimal of n digits reads back as x when it lies within half of x's last bit on either side (a
    // quarter below a power of two, where the Singles below lie twice as close), a tie included when m is
    // even, as reading rounds a tie to even. The shortest such decimal is the nearest one of the fewest
    // digits; only where the Singles below lie closer can the nearest miss while its neighbour holds.
    const bool evenBit = (m & 1) == 0;
    const bool closerBelow = m == (uint64_t(1) << 23);
    for (int32_t n = 1; n <= 9; ++n) {
        const int32_t j = n - 1 - e; // |x| x 10^j has n digits before its point
        const TScaledSingle s = ScaleSingle(m, q, j);
        Wide nearest = s.num / s.den;
        const Wide rest = s.num % s.den;
        if (2 * rest > s.den || (2 * rest == s.den && (nearest & 1) != 0))
            ++nearest;
        const auto readsBack = [&](Wide c) {
            // c x den against num = m x lastBit, in quarters of the last bit
            const Wide at = 4 * c * s.den, x4 = 4 * s.num;
            const Wide above = 2 * s.lastBit, below = closerBelow ? s.lastBit : 2 * s.lastBit;
            if (at >= x4)
                return evenBit ? at - x4 <= above : at - x4 < above;
            return evenBit ? x4 - at <= below : x4 - at < below;
        };
        Wide found = 0;
        bool any = false;
        if (readsBack(nearest)) {
            found = nearest;
            any = true;
        } else if (const Wide other = nearest * s.den < s.num ? nearest + 1 : nearest - 1; readsBack(other)) {
            found = other;
            any = true;
        }
        if (!any)
            continue;
        // The text is the shorter of the fixed and the exponent form. A whole Single of more digits than
        // its shortest decimal is written out whole when that is no longer than "d.ddde+dd": 99999992 stays
        // 99999992 where the digits alone would give 99999990.
        if (j < 0 && e + 1 <= n + (n > 1 ? 1 : 0) + 4)
            return double(x);
        const double digits = double(uint64_t(found));
        const double value = j >= 0 ? digits / ExactTens[j] : digits * ExactTens[-j];
        return x < 0 ? -value : value;
    }
    return SingleDecimalByText(x);
}
