// The fields of the line-oriented data files: the writer builds them straight into its buffer and the reader
// takes them straight from the file's bytes, and both must give what the common routines give, to the byte.
#include "krv_test.h"

#include "d_Common.h"
#include "d_decimal.h"
#include "d_unicod.h"
#include "dt_datafile.h"

#include <cfloat>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{

QByteArray RealText(double v, int32_t d)
{
    TDataWriter out(false);
    out.R(v, 0, d);
    return out.Bytes();
}

// Random numbers of the files' own form: a sign, 1 to 15 digits, the point anywhere among them.
void AddPlainWords(std::vector<QByteArray> &words, uint64_t seed, int n)
{
    std::mt19937_64 random(seed);
    for (int k = 0; k < n; ++k) {
        const int count = 1 + int(random() % 15), point = int(random() % (count + 1));
        QByteArray w = random() % 4 == 0 ? "-" : "";
        for (int i = 0; i < count; ++i) {
            if (i == point && point > 0)
                w += '.';
            w += char('0' + random() % 10);
        }
        words.push_back(w);
    }
}

} // namespace

// Reals: 15 significant digits, the last kept one rounded half away from zero.
TEST(DataFile, RealsAreWrittenAsFloatToFixedWritesThem)
{
    std::vector<double> values = {
        0, -0.0, 0.125, -0.125, 2.5, -2.5, 0.0005, -0.0005, 0.00049999999999999, 9.9995, 99.995, 0.045, 1.005,
        2.675, 0.1, 1.0 / 3, -2.0 / 3, 0.49999999999999994, 1.0000000000000002, 999999.9995, 9.5, 99.5, 999.95,
        12345678.5, 123456789.123456789, 999999999.5, 1e14 + 0.5, 1e15, 1e16, 1e20, 1e300, -1e300, 1e-20,
        -1e-20, 5e-324, FLT_MAX, -FLT_MAX, double(12.25f), double(55.5f), double(0.3f), double(1.4f),
        double(42.75f), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN()};
    // Values a hair either side of a half-way point of every kept decimal, where the 15 digits decide.
    for (int32_t d = 0; d <= 6; ++d)
        for (const double half : {0.5, 1.5, 12.5, 99999.5, 1234567.5})
            for (const double hair : {0.0, 1e-16, 4e-15, 1e-13, 1e-9})
                for (const double sign : {1.0, -1.0}) {
                    const double v = sign * half / std::pow(10.0, d);
                    values.push_back(v * (1 + hair));
                    values.push_back(v * (1 - hair));
                }
    std::mt19937_64 random(2024);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> exponent(-8, 16);
    for (int k = 0; k < 20000; ++k) {
        const double v = mantissa(random) * std::pow(10.0, exponent(random));
        values.push_back(v);
        values.push_back(double(float(v)));
        // Decimals as a float keeps them, the files' usual values.
        values.push_back(double(float(std::round(v * 1000) / 1000)));
    }
    for (const double v : values)
        for (const int32_t d : {0, 1, 2, 3, 4, 5, 6, 9, 10, 14, 20}) {
            const QByteArray expected = FloatToFixed(v, 0, d).toLatin1();
            const QByteArray written = RealText(v, d);
            if (written != expected)
                ADD_FAILURE() << "value " << v << " with " << d << " decimals: " << written.constData()
                              << " instead of " << expected.constData();
        }
}

// Data strings: trimmed, line breaks as blanks, in the ANSI code page or as four hex digits per unit.
TEST(DataFile, StringsAreWrittenAndReadAsTheDataStringCodingHasThem)
{
    const QString strings[] = {
        QString(),
        QStringLiteral("   "),
        QStringLiteral("Стачать боковые швы"),
        QStringLiteral("\t  края  \r\n"),
        QStringLiteral("две\r\nстроки\nи\rещё"),
        QStringLiteral("\x01управляющие\x1f"),
        QStringLiteral("не в кодовой странице: \u4e2d \U0001F600 конец"),
        QStringLiteral("Latin and ё Ё №"),
    };
    for (const bool unicode : {false, true})
        for (const QString &s : strings) {
            SCOPED_TRACE(s.toStdString() + (unicode ? " (unicode)" : ""));
            TDataWriter out(unicode);
            out.S(s);
            const QByteArray expected = EncodeDataStr(s, unicode) + "\r\n";
            EXPECT_EQ(out.Bytes(), expected);
            // And back, from a line with blanks and controls around it as older writers left them.
            TDataReader in("\t " + EncodeDataStr(s, unicode) + " \x02\r\n");
            EXPECT_EQ(in.Str(unicode), DecodeDataStr(EncodeDataStr(s, unicode), unicode));
            EXPECT_FALSE(in.Failed());
        }
}

// Numbers of a line: whatever a word holds, Int reads it as TextToInt and Real as QByteArray::toDouble, and a
// word that is no number (or a real beyond a Single) marks the reader failed.
TEST(DataFile, NumbersAreReadAsTheCommonRoutinesReadThem)
{
    const char *const words[] = {
        "0", "-0", "7", "-7", "+7", "000123", "123456789", "-123456789", "1234567890", "2147483647", "2147483648",
        "-2147483648", "-2147483649", "99999999999", "1.5", "-1.5", ".5", "5.", "-.5", "+2.25", "0.000",
        "-0.000", "55.500", "1e3", "1E-2", "-2.5e+2", "123456789012345", "1234567890123456",
        "0.12345678901234567890", "98765.4321098765", "3.4028234e38", "3.5e38", "-3.5e38", "1e400", "inf",
        "-INF", "nan", "-", "+", ".", "-.", "1.2.3", "0x10", "12a", "a12", "1,5", "--1", "1-", "\x01" "5"};
    for (const char *word : words) {
        SCOPED_TRACE(word);
        const QByteArray w(word);
        {
            TDataReader in("  " + w + "\t 9\r\n");
            in.NumLine();
            const int32_t v = in.Int();
            int32_t n = 0;
            const bool ok = TextToInt(QString::fromLatin1(w), n);
            EXPECT_EQ(in.Failed(), !ok);
            if (ok) {
                EXPECT_EQ(v, n);
                EXPECT_EQ(in.Int(), 9);
            }
        }
        {
            TDataReader in("  " + w + "\t 9\r\n");
            in.NumLine();
            const float v = in.Real();
            bool ok = false;
            const double x = w.toDouble(&ok);
            ok = ok && std::isfinite(x) && std::fabs(x) <= double(FLT_MAX);
            EXPECT_EQ(in.Failed(), !ok);
            if (ok) {
                EXPECT_EQ(v, float(x));
                EXPECT_EQ(std::signbit(v), std::signbit(x));
                EXPECT_EQ(in.Real(), 9.0f);
            }
        }
        {
            TDataReader in(w + "\n");
            in.NumLine();
            const double v = in.Double();
            bool ok = false;
            const double x = w.toDouble(&ok);
            ok = ok && std::isfinite(x);
            EXPECT_EQ(in.Failed(), !ok);
            if (ok) {
                EXPECT_EQ(v, x);
            }
        }
    }
    // Lines of right-aligned fields, tabs among the blanks, and a line with no number left on it.
    TDataReader in("        12          -3.250\t\t7   \r\n   \r\n");
    in.NumLine();
    EXPECT_EQ(in.Int(), 12);
    EXPECT_EQ(in.Real(), -3.25f);
    EXPECT_TRUE(in.More());
    EXPECT_EQ(in.Int(), 7);
    EXPECT_FALSE(in.More());
    in.NumLine();
    EXPECT_FALSE(in.More());
    EXPECT_FALSE(in.Failed());
    in.Real();
    EXPECT_TRUE(in.Failed());
}

// Reals of the files' own form (a sign, up to 15 digits around a point) are read as a Single without the
// common routine: each must be the float of the exactly rounded double, the same bits, also where that double
// lies on or next to a half-way point between two floats (odd integers from 2^24 on, .5 from 2^23 on, ...).
TEST(DataFile, PlainRealsAreTheFloatsOfTheirExactDoubles)
{
    std::vector<QByteArray> words = {
        "0", "-0", "0.000", "-0.000", "00000.00100", "1", "-1", "0.1", "0.2", "0.3", "1.4", "0.045", "2.675",
        "55.500", "42.750", "-3.250", "999999999999999", "-999999999999999", "99999999999999.9",
        "0.000000000000001", "-0.000000000000001", "123456789012345", "1234567.89012345",
        // Half-way points between floats, exactly and one digit either side.
        "16777217", "16777217.0000000", "-16777217.000000", "16777219.00", "16777216.9999999",
        "16777217.0000001", "33554434.0000", "33554438.000000", "8388608.5", "8388609.50000", "-8388609.5000000",
        "8388609.4999999", "8388609.5000001", "4194304.25", "4194304.75000000", "2097152.125", "2097152.375000",
        "1048576.0625", "536870928.000000", "536870920.000000", "268435464.0000", "0.0000000596046447753906",
        "1.00000005960464", "1.00000017881393", "3.40282346638528e38"};
    // The half-way points of floats up to 2^40 written with every count of decimals that keeps them within 15
    // digits, and the values a unit of the last digit either side. Near the top of a binade a product by the
    // reciprocal can miss the point by a unit of the double's last place.
    for (int e = 0; e <= 40; ++e)
        for (const uint64_t k : {0x1, 0x3, 0x5A5A5, 0x7FFF00, 0x7FFFC1, 0x7FFFF0, 0x7FFFFE, 0x7FFFFF}) {
            const double mantissa = double((uint64_t(1) << 23) + k) + 0.5;
            const double half = std::ldexp(mantissa, e - 23);
            for (int d = 0; d <= 14; ++d) {
                char text[64];
                const int n = std::snprintf(text, sizeof text, "%.*f", d, half);
                if (n <= 0 || n > 16)
                    continue;
                words.emplace_back(text, n);
                QByteArray up(text, n), down(text, n);
                for (qsizetype i = n - 1; i >= 0 && up[i] != '.'; --i)
                    if (up[i] < '9') {
                        ++up[i];
                        break;
                    }
                for (qsizetype i = n - 1; i >= 0 && down[i] != '.'; --i)
                    if (down[i] > '0') {
                        --down[i];
                        break;
                    }
                words.push_back(up);
                words.push_back(down);
            }
        }
    // Random words of every length and place of the point, as the writers make them and beyond.
    AddPlainWords(words, 371, 200000);
    for (const QByteArray &w : words) {
        double x = 0;
        const auto r = std::from_chars(w.constData(), w.constData() + w.size(), x);
        ASSERT_TRUE(r.ec == std::errc() && r.ptr == w.constData() + w.size()) << w.constData();
        TDataReader in(" " + w + " 1\r\n");
        in.NumLine();
        const float v = in.Real();
        const float expected = float(x);
        if (std::memcmp(&v, &expected, sizeof v) != 0 || in.Failed())
            ADD_FAILURE() << w.constData() << " read as " << v << " instead of " << expected;
    }
}

// A Single is written as the decimal it stands for (its shortest text), as the windows show it: 501.4 with
// five decimals is 501.40000, where its binary value 501.39999389... gives 501.39999; 0.2345 with three is
// 0.235. Away from a half-way point the Single's own value is written without looking the decimal up; near
// one the decimal decides, and both ways give what FloatToFixed gives of the decimal.
TEST(DataFile, SinglesAreWrittenAsTheDecimalsTheyStandFor)
{
    std::vector<float> values = {0.0f,     -0.0f,       501.4f,     128.1f,     0.2345f, -0.2345f,
                                 0.04501f, 3.29793f,    74.075f,    1e-40f,     -1e-40f, FLT_MIN,
                                 FLT_MAX,  16777217.0f, 8388608.5f, 65536.125f, 0.1f};
    std::mt19937_64 random(138);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> exponent(-6, 9);
    std::uniform_int_distribution<int> decimals(0, 6);
    for (int k = 0; k < 10000; ++k) {
        const double v = mantissa(random) * std::pow(10.0, exponent(random));
        values.push_back(float(v));
        // Typed figures, mostly at a half of the decimal a file keeps.
        const double p = std::pow(10.0, decimals(random));
        values.push_back(float((std::round(v * p) + 0.5) / p));
    }
    for (const float v : values)
        for (const int32_t d : {0, 1, 2, 3, 4, 5, 6, 9, 12}) {
            TDataWriter out(false);
            out.Shown(v, 0, d);
            const QByteArray expected = FloatToFixed(SingleDecimal(v), 0, d).toLatin1();
            if (out.Bytes() != expected)
                ADD_FAILURE() << "Single " << SingleDecimal(v) << " with " << d
                              << " decimals: " << out.Bytes().constData() << " instead of "
                              << expected.constData();
        }
}

// A real read into the decimals its writer keeps is the decimal of the file rounded once to them, a half away
// from zero, as RoundAsShown rounds it, in either form of a number.
TEST(DataFile, RealsAreReadIntoTheDecimalsTheirWriterKeeps)
{
    std::vector<QByteArray> words = {"0.045006789", "3.2979256", "0.2345",   "-0.2345", "99.9995",
                                     "0.00049999",  "0.0005",    "1e-40",    "-1e-40",  "4.5e-3",
                                     "1.00005E2",   "12",        "-0.000001"};
    AddPlainWords(words, 8, 20000);
    for (const QByteArray &w : words)
        for (const int32_t kept : {0, 2, 3, 5}) {
            TDataReader in(" " + w + " 1\r\n");
            in.NumLine();
            const float v = in.Real(kept);
            const float expected = float(RoundAsShown(w.toDouble(), kept));
            if (v != expected || in.Failed())
                ADD_FAILURE() << w.constData() << " kept to " << kept << " read as " << v << " instead of "
                              << expected;
        }
}

// Lines end in CR LF or LF; the last may have no end; a lone CR at a line's end belongs to its end.
TEST(DataFile, LinesAreTakenAsTheyStand)
{
    TDataReader in("one\r\ntwo\n\nthree\r\r\nlast");
    EXPECT_EQ(in.Line(), "one");
    EXPECT_EQ(in.Line(), "two");
    EXPECT_EQ(in.Line(), "");
    EXPECT_EQ(in.Remaining(), "three\r\nlast\n");
    EXPECT_EQ(in.Line(), "three\r");
    EXPECT_FALSE(in.Eof());
    EXPECT_EQ(in.Line(), "last");
    EXPECT_TRUE(in.Eof());
    EXPECT_FALSE(in.Failed());
    EXPECT_EQ(in.Line(), "");
    EXPECT_TRUE(in.Failed());

    TDataReader ended("a\r\n");
    ended.Skip(1);
    EXPECT_TRUE(ended.Eof());
    EXPECT_FALSE(ended.Failed());
}
