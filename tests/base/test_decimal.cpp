// Figures rounded without text: every value gives, bit for bit, the double the formatted text read back gives
// (the text of 15 significant digits for a figure at its decimals, the shortest text of a Single for the
// decimal it stands for), and a figure is written as that text writes it.
#include "column_choice.h"
#include "d_Common.h"
#include "d_decimal.h"

#include <QtGlobal>
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <random>
#include <tuple>
#include <vector>

namespace
{
double ByText(double x, int32_t d)
{
    return FloatToFixedByDigits(x, 0, d).toDouble();
}

double SingleByText(float x)
{
    char buf[32];
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, x);
    double d = 0;
    std::from_chars(buf, r.ptr, d);
    return d;
}

bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The doubles the figures of a technology are made of, and the edges of the arithmetic: halves at every
// decimal (as products and quotients leave them, a hair either side), powers of ten and two, fifteen and
// sixteen significant digits, a run of nines, the smallest and largest magnitudes and signed zeros.
std::vector<double> FigureCases()
{
    std::vector<double> v = {0.0,
                             -0.0,
                             7.6635,
                             150.0 * 0.05109,
                             118.0 * 0.04509,
                             39.333333333333336 * 0.04509,
                             74.075,
                             74.07499694824219,
                             0.125,
                             0.0005,
                             0.00049999999999999,
                             2.675,
                             1.005,
                             1.0049999999999999,
                             0.9995,
                             9.9995,
                             99.995,
                             999999.9995,
                             0.1 + 0.2,
                             1.425,
                             85.5 / 60,
                             33.3 / 60,
                             1146.6 / 60,
                             123456789012345.6,
                             99999999999999.95,
                             999999999999999.5,
                             9007199254740993.0,
                             1e15,
                             1e-8,
                             9.9999999999999995e-9,
                             1e-20,
                             1e22,
                             1e23,
                             5e-324,
                             std::numeric_limits<double>::min(),
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
    for (int32_t d = 0; d <= 10; ++d)
        for (const double whole : {0.0, 1.0, 7.0, 42.0, 118.0, 12345.0}) {
            const double half = whole + 0.5 / std::pow(10.0, d) + 0.1234 * double(d);
            v.insert(v.end(), {half, std::nextafter(half, 0.0), std::nextafter(half, 1e300)});
        }
    for (int32_t e = -25; e <= 25; ++e) {
        const double p = std::pow(10.0, e);
        v.insert(v.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, 1e300), 5 * p, 9.5 * p, 0.95 * p});
    }
    for (int32_t e = -80; e <= 80; e += 7)
        v.push_back(std::ldexp(1.0, e));
    // Already on the grid of some decimals, up to fifteen digits and past them, and the magnitudes where the
    // grid's own digits stop being taken as they stand.
    for (int32_t d = 0; d <= 10; ++d)
        for (const double m : {1.0, 29.0, 7408.0, 123456789012345.0, 999999999999999.0, 1e15, 1000000000000001.0,
                               1234567890123456.0})
            v.push_back(m / std::pow(10.0, d));
    for (const double edge : {1e-7, 1.5e-7, 9.9e-8, 999999999999999.0, 1e15 - 0.5, 99999999999999.95})
        v.insert(v.end(), {edge, std::nextafter(edge, 0.0), std::nextafter(edge, 1e300)});
    std::mt19937_64 random(20260105);
    for (int32_t k = 0; k < 4000; ++k) {
        // Decimals of up to eight places near and at their halves, times and rates as Singles, quotients.
        const double decimal = double(random() % 100000000) / std::pow(10.0, double(random() % 9));
        const float time = float(random() % 300000) / 100.0f, rate = float(random() % 100000) / 100000.0f;
        v.insert(v.end(), {decimal, std::nextafter(decimal, 1e300), SingleDecimal(time) * SingleDecimal(rate),
                           double(time) * double(rate), double(time) / double(1 + random() % 10)});
    }
    return v;
}

std::vector<float> SingleCases()
{
    std::vector<float> v = {0.0f,
                            -0.0f,
                            0.05109f,
                            74.075f,
                            64.005f,
                            0.125f,
                            39.33f,
                            1.703f,
                            0.1f,
                            16777216.0f,
                            16777218.0f,
                            3.4028235e38f,
                            1.17549435e-38f,
                            1e-45f,
                            std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    // Every Single a few steps either side of each power of ten and of two, where the neighbours below lie
    // closer and the shortest text may be the one on the far side.
    const auto around = [&v](float centre) {
        float lo = centre, hi = centre;
        for (int32_t k = 0; k < 300; ++k) {
            lo = std::nextafter(lo, 0.0f);
            hi = std::nextafter(hi, 1e30f);
            v.insert(v.end(), {lo, hi});
        }
        v.push_back(centre);
    };
    for (int32_t e = -12; e <= 14; ++e)
        around(float(std::pow(10.0, e)));
    for (int32_t e = -40; e <= 50; ++e)
        around(std::ldexp(1.0f, e));
    std::mt19937 random(20260105);
    for (int32_t k = 0; k < 100000; ++k) {
        const uint32_t bits = random();
        float x = 0;
        std::memcpy(&x, &bits, sizeof x);
        v.insert(v.end(), {x, float(random() % 1000000) / 1000.0f, float(random() % 100000) / 100000.0f});
    }
    return v;
}
} // namespace

TEST(DecimalFigures, RoundedAsShownWithoutTextIsTheTextReadBack)
{
    int64_t units = 0;
    for (const double x : FigureCases())
        for (const double signed_ : {x, -x})
            for (int32_t d = 0; d <= 10; ++d) {
                const double expected = ByText(signed_, d), got = RoundAsShown(signed_, d);
                ASSERT_TRUE(SameBits(got, expected) || (std::isnan(got) && std::isnan(expected)))
                    << std::hexfloat << signed_ << " at " << d << ": " << got << " against " << expected;
                for (const int32_t w : {0, 12})
                    ASSERT_EQ(FloatToFixed(signed_, w, d), FloatToFixedByDigits(signed_, w, d))
                        << std::hexfloat << signed_ << " at " << d << ", width " << w;
                if (ShownUnits(signed_, d, units)) {
                    ASSERT_EQ(FloatToFixed(double(units) / std::pow(10.0, d), 0, d),
                              FloatToFixed(signed_, 0, d))
                        << std::hexfloat << signed_ << " at " << d;
                }
            }
    // The figures users met: a price at a half, a time at a half, a share of three workers.
    EXPECT_EQ(RoundAsShown(150.0 * double(0.05109f), 3), 7.663);
    EXPECT_EQ(RoundAsShown(150.0 * 0.05109, 3), 7.664);
    ASSERT_TRUE(ShownUnits(74.075, 2, units));
    EXPECT_EQ(units, 7408);
    ASSERT_TRUE(ShownUnits(-118.0 / 3, 2, units));
    EXPECT_EQ(units, -3933);
    EXPECT_FALSE(ShownUnits(std::numeric_limits<double>::infinity(), 2, units));
}

TEST(DecimalFigures, TheDecimalOfASingleIsItsShortestTextReadBack)
{
    // Each asked twice: the second answer is the one kept from the first.
    for (const float x : SingleCases()) {
        const double expected = SingleByText(x);
        for (const double got : {SingleDecimal(x), SingleDecimal(x)})
            ASSERT_TRUE(SameBits(got, expected) || (std::isnan(got) && std::isnan(expected)))
                << std::hexfloat << x << ": " << got << " against " << expected;
    }
    EXPECT_EQ(SingleDecimal(0.05109f), 0.05109);
    EXPECT_EQ(SingleDecimal(74.075f), 74.075);
    EXPECT_EQ(SingleDecimal(-64.005f), -64.005);
}

TEST(DecimalFigures, TheDigitsOfASingleAreItsShortestText)
{
    const struct {
        float x;
        int64_t digits;
        int32_t exponent;
    } cases[] = {
        {7.57576f, 757576, -5}, {0.05109f, 5109, -5}, {2726.6f, 27266, -1}, {-64.005f, -64005, -3},
        {1500.0f, 15, 2},       {1.0f, 1, 0},         {0.0f, 0, 0},         {1.12345f, 112345, -5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.x);
        // Twice: the second answer is the one kept from the first.
        for (int32_t pass = 0; pass < 2; ++pass) {
            const TSingleDigits d = SingleDigits(c.x);
            EXPECT_EQ(d.Digits, c.digits);
            EXPECT_EQ(d.Exponent, c.exponent);
        }
    }
    // Against the decimal as a double, where a power of ten is exact.
    for (const float x : SingleCases())
        if (const TSingleDigits d = SingleDigits(x);
            std::isfinite(x) && x != 0 && std::abs(d.Exponent) <= 22) {
            const double value = d.Exponent >= 0 ? double(d.Digits) * std::pow(10.0, d.Exponent)
                                                 : double(d.Digits) / std::pow(10.0, -d.Exponent);
            ASSERT_EQ(value, SingleDecimal(x)) << std::hexfloat << x;
        }
}

// A column of figures over their total: the figures add up to the total as shown, the total is the exact sum
// rounded, and no figure moves a unit or more from its own value.
TEST(DecimalFigures, AColumnAddsUpToItsTotalAsShown)
{
    const struct {
        const char *name;
        std::vector<double> figures;
        int32_t decimals;
        std::vector<int32_t> counts;
        std::vector<int64_t> units;
        int64_t total;
    } cases[] = {
        // Each rounded on its own they make 30.06.
        {"three places, one moved down", {4.994, 9.455, 15.605}, 2, {}, {499, 946, 1560}, 3005},
        {"own roundings that add up stay", {4.991, 9.461, 15.601}, 2, {}, {499, 946, 1560}, 3005},
        {"the furthest from its rounding moves up",
         {0.104, 0.103, 0.102, 0.101},
         2,
         {},
         {11, 10, 10, 10},
         41},
        {"alike, the earlier moves",
         {1.004, 1.004, 1.004, 1.004, 1.004},
         2,
         {},
         {101, 101, 100, 100, 100},
         502},
        {"of two alike, the larger moves", {100.04, 200.04, 300.04}, 1, {}, {1000, 2000, 3001}, 6001},
        {"figures on their decimals stay", {1.5, 2.5, 0.004}, 1, {}, {15, 25, 0}, 40},
        {"no figures", {}, 2, {}, {}, 0},
        {"a piece cut twice counts twice", {10.3, 20.4}, 0, {2, 1}, {10, 21}, 41},
        {"a piece cut twice moves by two units, so another moves", {10.4, 5.4}, 0, {2, 1}, {10, 6}, 26},
        {"a figure counted twice moves down, another up, to meet the total",
         {10.6, 20.2},
         0,
         {2, 1},
         {10, 21},
         41},
        {"where no figure can meet the rounded sum the total is the sum shown", {10.6}, 0, {2}, {11}, 22},
        // Taking the furthest first, the one counted three times moved and missed by one: 16.509.
        {"counted figures meet a total that some choice of them meets",
         {3.269810, 3.323523},
         3,
         {2, 3},
         {3269, 3324},
         16510},
        // Whichever came first moved: 141.4318 in one order, 141.4317 in the other.
        {"alike halves counted 2 and 3 times: the one counted twice moves",
         {28.28635, 28.28635},
         4,
         {2, 3},
         {282863, 282864},
         1414318},
        {"the same in the other order", {28.28635, 28.28635}, 4, {3, 2}, {282864, 282863}, 1414318},
        // Its double lies 2e-9 units above 140.68046, which passed for a remainder: it showed 140.68047.
        {"a figure on its decimal never moves", {140.680460, 0.000004}, 5, {1, 3}, {14068046, 0}, 14068046},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TShownColumn column = ShownColumn(c.figures, c.decimals, c.counts);
        EXPECT_EQ(column.Units, c.units);
        EXPECT_EQ(column.Total, c.total);
    }
    // Random columns of prices at three decimals shown at two and one, against their exact sum.
    std::mt19937 rng(7);
    for (int32_t round = 0; round < 2000; ++round) {
        std::vector<double> figures;
        int64_t thousandths = 0;
        for (uint32_t k = rng() % 12; k > 0; --k) {
            const int64_t f = int64_t(rng() % 40000);
            thousandths += f;
            figures.push_back(double(f) / 1000.0);
        }
        for (const int32_t d : {2, 1, 0}) {
            const int64_t unit = d == 2 ? 10 : d == 1 ? 100 : 1000;
            const TShownColumn column = ShownColumn(figures, d, double(thousandths) / 1000.0);
            int64_t sum = 0;
            for (std::size_t k = 0; k < figures.size(); ++k) {
                sum += column.Units[k];
                ASSERT_LT(std::llabs(column.Units[k] * unit - std::llround(figures[k] * 1000.0)), unit)
                    << "round " << round << ", figure " << k << " at " << d << " decimals";
            }
            EXPECT_EQ(sum, column.Total);
            EXPECT_EQ(column.Total, (2 * thousandths + unit) / (2 * unit)) << "round " << round;
        }
    }
}

// Columns of exact decimals in another unit: a length in inches is its millimetres over 25.4 exactly, so 25.4
// mm is 1 inch on its decimal and stays, whatever the column needs.
TEST(DecimalFigures, AnExactColumnInAnotherUnit)
{
    const struct {
        const char *name;
        std::vector<TSingleDigits> figures;
        std::vector<int64_t> counts;
        TSingleDigits divisor;
        int32_t decimals;
        std::vector<int64_t> units;
        int64_t total;
    } cases[] = {
        {"inches on their decimal", {{254, -1}, {127, -1}}, {1, 3}, {254, -1}, 2, {100, 50}, 250},
        // 172628.16 and 174243.75 mm² of one set in square centimetres at two decimals.
        {"square centimetres, the half moves",
         {{17262816, -2}, {17424375, -2}},
         {2, 2},
         {100, 0},
         3,
         {1726282, 1742437},
         6937438},
        {"square inches", {{64516, -2}, {32258, -2}}, {1, 1}, {64516, -2}, 1, {10, 5}, 15},
        {"a count of 0 adds nothing and shows its own rounding",
         {{15, -1}, {25, -1}},
         {0, 1},
         {1, 0},
         0,
         {2, 3},
         3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TShownColumn column = ShownExactColumn(c.figures, c.counts, c.divisor, c.decimals);
        EXPECT_EQ(column.Units, c.units);
        EXPECT_EQ(column.Total, c.total);
    }
    int64_t units = 0;
    ASSERT_TRUE(ExactShownUnits({5, -1}, {254, -1}, 4, units));
    EXPECT_EQ(units, 197) << "0.5 mm in inches at four decimals: 0.019685...";
    // A set's area with shrinkage: the total printed times the factor printed, rounded once.
    ASSERT_TRUE(ProductUnits(8000182, {1035, -3}, units));
    EXPECT_EQ(units, 8280188) << "800018.2 x 1.035 = 828018.837";
    ASSERT_TRUE(ProductUnits(5, {5, -1}, units));
    EXPECT_EQ(units, 3) << "a half rounds away from zero";
}

namespace
{
int32_t ColumnSeeds()
{
    const int32_t n = qEnvironmentVariableIntValue("KRV_COLUMN_SEEDS");
    return n > 0 ? n : 3;
}
} // namespace

// Random columns of counted figures (pieces of a set, in random order and counts): each column adds up to its
// total as shown, comes as near the rounded exact sum as any choice of its figures (and, at that, departs
// least from them), moves no figure on its decimal and none a unit or more, and shows each figure the same in
// any order of the column. Seeds 1..3 run in the suite, KRV_COLUMN_SEEDS=n seeds 1..n.
TEST(DecimalFigures, RandomCountedColumnsAreTheBestChoiceInAnyOrder)
{
    const TSingleDigits divisors[] = {{1, 0}, {1, 1}, {254, -1}, {64516, -2}};
    for (int32_t seed = 1; seed <= ColumnSeeds(); ++seed) {
        std::mt19937 rng(static_cast<uint32_t>(seed));
        for (int32_t round = 0; round < 400; ++round) {
            const int32_t decimals = int32_t(rng() % 5);
            const TSingleDigits divisor = divisors[rng() % 4];
            const std::size_t n = 1 + rng() % 9;
            std::vector<TSingleDigits> figures;
            std::vector<int64_t> counts;
            for (std::size_t k = 0; k < n; ++k) {
                int64_t m = int64_t(rng() % 50000000);
                // A fifth of the figures on a coarse grid, most of them on their decimal.
                if (rng() % 5 == 0)
                    m -= m % 100000;
                figures.push_back({m, -6});
                counts.push_back(int64_t(rng() % 6));
            }
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", round " << round);
            const TShownColumn column = ShownExactColumn(figures, counts, divisor, decimals);
            ASSERT_EQ(column.Units.size(), n);
            const ColumnChoice::TExact exact(figures, counts, divisor, decimals);
            int64_t total = 0;
            for (std::size_t k = 0; k < n; ++k) {
                ASSERT_LT(exact.Off(k, column.Units[k]), exact.Q)
                    << "figure " << k << " is a unit or more off";
                if (exact.OnDecimal(k)) {
                    ASSERT_EQ(exact.Off(k, column.Units[k]), 0) << "figure " << k << " sits on its decimal";
                }
                total += counts[k] * column.Units[k];
            }
            ASSERT_EQ(column.Total, total) << "the column does not add up to its total";
            const ColumnChoice::TOutcome shown = ColumnChoice::OutcomeOf(exact, column.Units),
                                         best = ColumnChoice::BestOf(exact);
            ASSERT_TRUE(shown.Distance == best.Distance) << "a choice of the figures comes nearer the total";
            ASSERT_TRUE(shown.Departure == best.Departure) << "a choice departs less from the figures";
            // The same figures shuffled show the same, figure by figure (alike ones alike).
            std::vector<std::size_t> order(n);
            std::iota(order.begin(), order.end(), std::size_t(0));
            std::shuffle(order.begin(), order.end(), rng);
            std::vector<TSingleDigits> shuffled;
            std::vector<int64_t> shuffledCounts;
            for (const std::size_t k : order) {
                shuffled.push_back(figures[k]);
                shuffledCounts.push_back(counts[k]);
            }
            const TShownColumn again = ShownExactColumn(shuffled, shuffledCounts, divisor, decimals);
            ASSERT_EQ(again.Total, column.Total);
            std::vector<std::tuple<int64_t, int64_t, int64_t>> a, b;
            for (std::size_t i = 0; i < n; ++i) {
                a.emplace_back(figures[order[i]].Digits, counts[order[i]], column.Units[order[i]]);
                b.emplace_back(figures[order[i]].Digits, counts[order[i]], again.Units[i]);
            }
            std::sort(a.begin(), a.end());
            std::sort(b.begin(), b.end());
            ASSERT_EQ(a, b);
            // The figures as doubles, as the technology's columns hand them in, give the same column.
            if (divisor.Digits == 1 && divisor.Exponent == 0) {
                std::vector<double> doubles;
                for (const TSingleDigits &m : figures)
                    doubles.push_back(double(m.Digits) / 1e6);
                const TShownColumn fromDoubles =
                    ShownColumn(doubles, decimals, std::vector<int32_t>(counts.begin(), counts.end()));
                ASSERT_EQ(fromDoubles.Units, column.Units);
                ASSERT_EQ(fromDoubles.Total, column.Total);
            }
        }
    }
}
