// Number routines: parsing with error positions, formatting, half-to-even rounding, wrapping and tolerances.
#include "d_Common.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

// A tie goes to the even neighbour on both sides of zero, so 2.5 gives 2 and 3.5 gives 4. Values
// beyond the integer range stop at its end, and NaN gives 0.
TEST(CommonNumbers, RoundHalfToEven)
{
    const struct {
        double x;
        int64_t r;
    } cases[] = {
        {0.5, 0},   {1.5, 2},   {2.5, 2},    {3.5, 4},   {-0.5, 0},
        {-1.5, -2}, {-2.5, -2}, {2.4999, 2}, {-2.6, -3}, {1e300, std::numeric_limits<int64_t>::max()},
        {NAN, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(RoundHalfEven(c.x), c.r);
    }
    EXPECT_EQ(RoundSingle(2.5f), 2);
    EXPECT_EQ(RoundSingle(-3.5f), -4);
    EXPECT_EQ(RoundSingle(1e20f), std::numeric_limits<int32_t>::max());
    // The magnitude is rounded half to even and then takes the sign of the second argument,
    // whatever sign the value had: -3.5 with 1 becomes 4.
    EXPECT_EQ(RoundWithSign(2.5f, -1), -2);
    EXPECT_EQ(RoundWithSign(-3.5f, 1), 4);
    // 1.25 is exact in binary, so this is a real tie and goes to the even digit 2.
    EXPECT_FLOAT_EQ(RoundToDecimals(1.25f, 1), 1.2f);
    EXPECT_FLOAT_EQ(RoundToDecimals(1.35f, 1), 1.4f);
    EXPECT_FLOAT_EQ(RoundToDecimals(-12.3456f, 2), -12.35f);
}

// On failure n receives the position, counted from 1, of the character where reading stopped. That
// is one past the end when the text is too short: "-" gives 2 and the empty text 1. An overflow
// points at the digit that leaves the range, the tenth in 2147483648.
TEST(CommonNumbers, TextToIntReportsWrongPosition)
{
    const struct {
        const char *text;
        bool ok;
        int32_t n;
    } cases[] = {
        {"12", true, 12},
        {"  -7  ", true, -7},
        {"+7", true, 7},
        {"12a", false, 3},
        {"", false, 1},
        {"   ", false, 1},
        {"-", false, 2},
        {"1 2", false, 2},
        {"3.0", false, 2},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, std::numeric_limits<int32_t>::min()},
        {"2147483648", false, 10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // No row expects -99, so a result that was never written shows up.
        int32_t n = -99;
        EXPECT_EQ(TextToInt(QString::fromLatin1(c.text), n), c.ok);
        EXPECT_EQ(n, c.n);
    }
    uint16_t w = 0;
    EXPECT_TRUE(TextToWord(QStringLiteral("65535 "), w));
    EXPECT_EQ(w, 65535);
    // The same rule against the limit of a word: 6553 still fits and the fifth digit does not. In
    // " -1" below, the sign itself is refused, at position 2 because the leading blank counts.
    EXPECT_FALSE(TextToWord(QStringLiteral("65536"), w));
    EXPECT_EQ(w, 5);
    EXPECT_FALSE(TextToWord(QStringLiteral(" -1"), w));
    EXPECT_EQ(w, 2);
}

// Here the comma is an error, at position 2 of "3,5". An exponent without digits fails one past
// the end, while "1e39" is well formed but too large for a Single and reports position 1.
TEST(CommonNumbers, TextToSingleAndParsers)
{
    const struct {
        const char *text;
        bool ok;
        float x;
    } cases[] = {
        {"1.5e3", true, 1500.0f}, {" -2.25 ", true, -2.25f}, {".5", true, 0.5f},   {"7.", true, 7.0f},
        {"+1E-2", true, 0.01f},   {"1e", false, 3.0f},       {"3,5", false, 2.0f}, {"abc", false, 1.0f},
        {".", false, 2.0f},       {"1e39", false, 1.0f},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        float x = -99;
        EXPECT_EQ(TextToSingle(QString::fromLatin1(c.text), x), c.ok);
        EXPECT_FLOAT_EQ(x, c.x);
    }

    // Unlike TextToSingle, this parser takes a comma as the decimal point. It returns 0 on
    // failure, so only the global ConvError tells a bad text from a real zero: -2 from ParseFloat,
    // -1 from ParseInt, and 0 again after a success.
    EXPECT_FLOAT_EQ(ParseFloat(QStringLiteral("3,5")), 3.5f);
    EXPECT_EQ(ConvError, 0);
    EXPECT_EQ(ParseFloat(QStringLiteral("3b")), 0.0f);
    EXPECT_EQ(ConvError, -2);
    // Only the first comma is a decimal point.
    EXPECT_EQ(ParseFloat(QStringLiteral("1,5,3")), 0.0f);
    EXPECT_EQ(ConvError, -2);
    EXPECT_EQ(ParseInt(QStringLiteral(" 42 ")), 42);
    EXPECT_EQ(ConvError, 0);
    EXPECT_EQ(ParseInt(QStringLiteral("4 2")), 0);
    EXPECT_EQ(ConvError, -1);

    // Fields count from 1 and a run of commas separates only once, so 70000 is field 4 and not 5.
    // Unreadable text, a missing field and a number too large for a word all give 0.
    const QString fields = QStringLiteral("12, 2.5,x,,70000");
    EXPECT_EQ(CommaFieldInt(fields, 1), 12);
    EXPECT_FLOAT_EQ(CommaFieldFloat(fields, 2), 2.5f);
    EXPECT_EQ(CommaFieldInt(fields, 3), 0);
    EXPECT_EQ(CommaFieldInt(fields, 4), 70000);
    EXPECT_EQ(CommaFieldWord(fields, 4), 0);
    EXPECT_EQ(CommaFieldInt(fields, 9), 0);
}

TEST(CommonNumbers, FixedFormats)
{
    // The suite's files round the 15th significant digit half away from zero: ties go up, 0.15 counts as .15.
    const struct {
        double x;
        // w is a least width: shorter texts are padded on the left and longer ones are never cut,
        // as 1e6 in width 3 shows.
        int32_t w, d;
        const char *text;
    } fixed[] = {
        {3.14159, 8, 2, "    3.14"}, {0.125, 0, 2, "0.13"},    {0.375, 0, 2, "0.38"},
        {0.15, 0, 1, "0.2"},         {2.5, 0, 0, "3"},         {-2.5, 0, 0, "-3"},
        {-0.001, 6, 2, "  0.00"},    {1e6, 3, 1, "1000000.0"}, {-12.5, 7, 3, "-12.500"},
        {9.995, 0, 2, "10.00"},      {0.6, 0, 0, "1"},         {0.004, 0, 1, "0.0"},
        {0.0, 5, 3, "0.000"},        {123456.789f, 0, 2, "123456.79"},
    };
    // 9.995 is stored slightly below the tie, yet at 15 significant digits it reads 9.995 and goes
    // up to 10.00. A result that rounds to zero loses its minus: -0.001 gives 0.00.
    for (const auto &c : fixed) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FloatToFixed(c.x, c.w, c.d), QString::fromLatin1(c.text));
    }

    const struct {
        const char *fmt;
        // Either a comma or a dot separates the two numbers. A width that cannot be read becomes
        // 5, decimals that cannot be read become 0, and both stop at 100.
        int32_t w, d;
    } formats[] = {{"8,2", 8, 2}, {"8.2", 8, 2},         {"x.3", 5, 3}, {"10", 10, 0},
                   {"", 5, 0},    {"500.200", 100, 100}, {"7.q", 7, 0}};
    for (const auto &c : formats) {
        SCOPED_TRACE(c.fmt);
        // Both outputs start at -1, so the row with the empty format proves that defaults are
        // written and not merely left alone.
        int32_t w = -1, d = -1;
        ParseNumFormat(QString::fromLatin1(c.fmt), w, d);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(d, c.d);
    }

    const struct {
        const char *fmt;
        // Trimming drops the zeros after the decimal point, and the point with them, before the
        // text is padded: 3.0 in "8,2" is "3" behind seven blanks. Zeros of the whole part stay,
        // as 100 in "8,0" shows.
        bool trim;
        double x;
        const char *text;
    } wd[] = {
        {"8,2", false, 3.14159, "    3.14"}, {"8,2", true, 3.1, "     3.1"},   {"8,2", true, 3.0, "       3"},
        {"8,2", true, 100.0, "     100"},    {"8,0", true, 100.0, "     100"}, {"4.2", true, -0.001, "   0"},
        {"2.3", false, 12.5, "12.500"},
    };
    for (const auto &c : wd) {
        SCOPED_TRACE(c.fmt);
        EXPECT_EQ(FormatFloatWD(QString::fromLatin1(c.fmt), c.trim, c.x), QString::fromLatin1(c.text));
    }
    // This variant uses only the decimals of the format; the width 8 adds no blanks.
    EXPECT_EQ(FormatFloatTrim(QStringLiteral("8,3"), 2.50), u"2.5");

    const struct {
        float x;
        const char *text;
    } shortText[] = {
        {2.0f, "2"}, {0.12345f, "0.1235"}, {-1.5f, "-1.5"}, {-0.00001f, "0"}, {1234567.0f, "1234567"}};
    // At most four decimals are kept, without trailing zeros or an exponent, and a negative value
    // that rounds to nothing is a plain "0".
    for (const auto &c : shortText) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FloatToShortText(c.x), QString::fromLatin1(c.text));
    }
}

// A Single lies a hair off most decimals, below 254.65, 0.175 and 2.35 each: written, it is the decimal it
// stands for, rounded a half upward as every figure is; a double is written as the number it is.
TEST(CommonNumbers, ASingleIsWrittenAsTheDecimalItStandsFor)
{
    const struct {
        // The field has to stay a float so that the calls below receive a Single. Widened to
        // double first, 254.65f would be the number 254.64999 and be written as 254.6.
        float x;
        int32_t d;
        const char *text;
    } singles[] = {{254.65f, 1, "254.7"},   {0.175f, 2, "0.18"}, {2.35f, 1, "2.4"},
                   {1.00005f, 4, "1.0001"}, {-2.35f, 1, "-2.4"}, {0.125f, 2, "0.13"}};
    for (const auto &c : singles) {
        SCOPED_TRACE(c.text);
        // A width of 0 keeps padding out, so the three routines must give the same text.
        const QString format = QStringLiteral("0.") + QString::number(c.d);
        EXPECT_EQ(FloatToFixed(c.x, 0, c.d), QString::fromLatin1(c.text));
        EXPECT_EQ(FormatFloatWD(format, false, c.x), QString::fromLatin1(c.text));
        EXPECT_EQ(FormatFloatTrim(format, c.x), QString::fromLatin1(c.text));
    }
    EXPECT_EQ(FloatToShortText(1.00005f), u"1.0001");
    EXPECT_EQ(FloatToFixed(double(254.65f), 0, 1), u"254.6");
    EXPECT_EQ(FloatToFixed(254.65, 0, 1), u"254.7");
}

// A value a box shows is read back as the same Single: at the decimals asked where they hold it, with more
// where it has more, whatever its size.
TEST(CommonNumbers, AKeptValueIsShownWhole)
{
    const struct {
        float x;
        int32_t d;
        const char *fixed; // KeptFloatText
        const char *brief; // KeptShortText
    } kept[] = {
        {1.12345f, 0, "1.12345", "1.12345"}, {1.1235f, 4, "1.1235", "1.1235"},   {2.0f, 2, "2.00", "2"},
        {1234.5f, 2, "1234.50", "1234.5"},   {2.345f, 1, "2.345", "2.345"},      {-0.00001f, 2, "-0.00001", "-0.00001"},
        {0.1f, 0, "0.1", "0.1"},             {9.999999f, 2, "9.999999", "9.999999"},
        {16777216.0f, 1, "16777216.0", "16777216"}, {1e-7f, 3, "0.0000001", "0.0000001"},
    };
    for (const auto &c : kept) {
        SCOPED_TRACE(c.fixed);
        // The first form fills up with zeros to the decimals asked and the second drops them: 2.0
        // is "2.00" and "2". Neither rounds a small value away, so -0.00001, which
        // FloatToShortText writes as "0", keeps its digits, and no size brings an exponent.
        EXPECT_EQ(KeptFloatText(c.x, c.d), QString::fromLatin1(c.fixed));
        EXPECT_EQ(KeptShortText(c.x), QString::fromLatin1(c.brief));
    }
    // Padded to a width as the division windows show their tolerances, and wider where the value needs it.
    EXPECT_EQ(KeptFloatText(5.0f, 1, 4), QStringLiteral(" 5.0"));
    EXPECT_EQ(KeptFloatText(10.0f, 0, 4), QStringLiteral("  10"));
    EXPECT_EQ(KeptFloatText(7.25f, 0, 4), QStringLiteral("7.25"));
    EXPECT_EQ(KeptFloatText(12.125f, 1, 4), QStringLiteral("12.125"));
    // In a format's form: its decimals without trailing zeros where they hold the value.
    const struct {
        const char *fmt;
        float x;
        const char *text;
    } trimmed[] = {{"9.2", 0.04509f, "0.04509"}, {"9.2", 1.5f, "1.5"}, {"7.0", 12.5f, "12.5"}, {"7.0", 12.0f, "12"}};
    // The width in the format adds no blanks. Two decimals would turn 0.04509 into 0.05, which
    // reads back as another value, so all five are shown.
    for (const auto &c : trimmed) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(KeptTrimText(QString::fromLatin1(c.fmt), c.x), QString::fromLatin1(c.text));
    }
    // Random Singles of every magnitude a box meets, each read back as itself.
    std::mt19937 random(20240131);
    for (int i = 0; i < 20000; ++i) {
        // A 24-bit integer divided by 2^24 is exact in a Single, and ldexp only moves the
        // exponent, here from -30 to 29. No rounding happens on the way, so x uses the full
        // precision of the type.
        const float x = std::ldexp(float(random() % 16777216) / 16777216.0f, int(random() % 60) - 30) *
                        (random() % 2 ? 1.0f : -1.0f);
        for (const QString &text :
             {KeptFloatText(x, int32_t(random() % 5)), KeptShortText(x), KeptTrimText(QStringLiteral("9.1"), x)}) {
            float back = 0;
            // The comparison is exact, without a tolerance. The value is printed in hexadecimal
            // because a decimal print could hide the last bit.
            ASSERT_TRUE(TextToSingle(text, back) && back == x) << std::hexfloat << x << " shown " << text.toStdString();
        }
    }
}

// Both ends belong to the range, so 1..5 has length 5: 7 becomes 2, and -11 becomes 4 after three
// lengths are added. The extreme rows need arithmetic wider than 32 bits: the largest integer less
// -5 no longer fits, and its remainder 6 by length 11 gives -5 + 6 = 1.
TEST(CommonNumbers, WrapAndRanges)
{
    const struct {
        int32_t i, lo, hi, r;
    } wraps[] = {{0, 1, 5, 5},
                 {7, 1, 5, 2},
                 {-11, 1, 5, 4},
                 {3, 3, 3, 3},
                 {5, 1, 5, 5},
                 {std::numeric_limits<int32_t>::max(), -5, 5, 1},
                 {std::numeric_limits<int32_t>::min(), 0, 9, 2}};
    for (const auto &c : wraps) {
        SCOPED_TRACE(c.i);
        EXPECT_EQ(WrapIntoRange(c.i, c.lo, c.hi), c.r);
    }
    EXPECT_EQ(WrapIndex(0, 5), 5);
    EXPECT_EQ(WrapIndex(7, 5), 2);
    // In a closed sequence the last index stands for the first again, so the period is one less
    // than the count: of 6, index 6 becomes 1 and 0 becomes 5. A single element gives 1.
    EXPECT_EQ(WrapIndexClosed(6, 6), 1);
    EXPECT_EQ(WrapIndexClosed(0, 6), 5);
    EXPECT_EQ(WrapIndexClosed(4, 1), 1);

    // Static, so that the lambda can reach it without a capture.
    static QString fatal;
    FatalHook = [](const QString &text) { fatal = text; };
    // A count of 0 leaves nothing to wrap into: the error goes to the hook and the index comes
    // back unchanged.
    EXPECT_EQ(WrapIndex(4, 0), 4);
    EXPECT_EQ(fatal, u"ICycle error");

    EXPECT_EQ(ClampI(-3, 0, 10), 0);
    EXPECT_EQ(ClampI(13, 0, 10), 10);
    EXPECT_FLOAT_EQ(ClampF(0.5f, 1.0f, 2.0f), 1.0f);
    EXPECT_FALSE(IndexInRange(0, 1, 5));
    EXPECT_TRUE(IndexInRange(5, 1, 5));
    EXPECT_FALSE(IndexInRange(6, 1, 5));
    int32_t lo = 0, hi = 0;
    // Mind the argument order: the outputs come last here but first in SortTwoFloats below.
    SortTwoInts(9, -2, lo, hi);
    EXPECT_EQ(lo, -2);
    EXPECT_EQ(hi, 9);
    float flo = 0, fhi = 0;
    SortTwoFloats(flo, fhi, 1.5f, -0.5f);
    EXPECT_FLOAT_EQ(flo, -0.5f);
    EXPECT_FLOAT_EQ(fhi, 1.5f);
    EXPECT_FLOAT_EQ(CopySignF(-2.0f, 1.0f), 2.0f);
    EXPECT_FLOAT_EQ(CopySignF(2.0f, -0.1f), -2.0f);
    // The sign source is a float even for an integer value, so -0.1 is enough to negate.
    EXPECT_EQ(ApplySignI(4, -0.1f), -4);
}

TEST(CommonNumbers, ToleranceAndBits)
{
    // The tolerance is an absolute 0.001: a difference of 0.0009 counts as equal and 0.0011 does
    // not.
    EXPECT_TRUE(EqualF(1.0f, 1.0009f));
    EXPECT_FALSE(EqualF(1.0f, 1.0011f));
    EXPECT_TRUE(UnequalF(-1.0f, 1.0f));
    EXPECT_TRUE(ZeroF(-0.0009f));
    EXPECT_TRUE(NonZeroF(0.0011f));

    uint16_t w = 0;
    // Bits count from 0 at the low end, so 15 and 0 make 0x8001. The steps below build on the same
    // word: toggling clears bit 0 and sets bit 3 for 0x8008, then bit 15 goes and bit 9 comes for
    // 0x0208.
    SetBitW(w, 15);
    SetBitW(w, 0);
    EXPECT_EQ(w, 0x8001);
    EXPECT_TRUE(TestBitW(w, 15));
    ToggleBitW(w, 0);
    ToggleBitW(w, 3);
    EXPECT_EQ(w, 0x8008);
    PutBitW(w, 15, false);
    PutBitW(w, 9, true);
    EXPECT_EQ(w, 0x0208);
    ClearBitW(w, 3);
    EXPECT_EQ(w, 0x0200);
    // Bits beyond the word are never set or reported.
    SetBitW(w, 16);
    EXPECT_EQ(w, 0x0200);
    EXPECT_FALSE(TestBitW(0xFFFF, 16));
    EXPECT_FALSE(TestBitW(0xFFFF, -1));
}

TEST(CommonNumbers, SecondsSinceCountsWholeDays)
{
    // A start a day and a minute ago lies across midnight whatever the time now.
    const QDateTime start = QDateTime::currentDateTime().addSecs(-86400 - 60);
    const double s = SecondsSince(start);
    EXPECT_GE(s, 86460.0);
    // The ten seconds of room allow for a slow run between taking the start and measuring.
    EXPECT_LT(s, 86470.0);
}
