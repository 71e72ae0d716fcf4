// Time units and the small edit routines: conversions, formats, hh:mm:ss, range-checked reading of typed
// numbers.
#include "tech_fixture.h"

#include "dt_time.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

// The unit codes are checked both ways from one table, so the two conversions must undo each
// other. Code 1 divides by 60 (90 s are 1.5) and code 3 counts hundredths of a minute (90 s are
// 150, -6 s are -10). Code 2 leaves the seconds as they are, and so do 0 and 7, which name no
// unit.
TEST(TimeUnits, ConvertBetweenSecondsAndTheUnit)
{
    const struct {
        uint8_t unit;
        double seconds, shown;
    } cases[] = {{1, 90, 1.5}, {3, 90, 150}, {2, 90, 90}, {0, 90, 90}, {7, 90, 90}, {1, 0, 0}, {3, -6, -10}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "unit " << int(c.unit) << ", " << c.seconds << " s");
        EXPECT_NEAR(SecondsToUnitTime(c.unit, c.seconds), c.shown, 1e-9);
        EXPECT_FLOAT_EQ(SecondsToUnitTimeS(c.unit, c.seconds), float(c.shown));
        EXPECT_NEAR(UnitTimeToSeconds(c.unit, c.shown), c.seconds, 1e-9);
    }
}

// A time read from a file is kept as the decimal its Single stands for, a place time in hundredths, a full
// time in thousandths of a second whatever unit the file counts in: the shortcut for Singles already in those
// decimals gives, bit for bit, what the decimal's own rounding gives, for every kind of Single (hundredths and
// thousandths near and past the limits, at a half, signed zeros, the largest and smallest).
TEST(TimeUnits, ATimeReadIsKeptAsItsDecimal)
{
    // Values where rounding is delicate: both zeros, halves of a hundredth such as 0.125 and
    // 0.005, the smallest normal and denormal Singles, 2^24, above which a Single cannot hold
    // every whole number, the largest finite value and infinity.
    std::vector<float> singles = {0.0f, -0.0f, 74.075f, 0.125f, 0.005f, 64.005f, 1e-8f, 1.17549435e-38f, 1e-45f,
                                  16777216.0f, 3.4028235e38f, std::numeric_limits<float>::infinity()};
    // Every hundredth up to 200.00, then every eleventh one up to 2000.00, which keeps the run
    // short.
    for (int32_t n = 0; n <= 200000; n += n < 20000 ? 1 : 11)
        singles.push_back(float(n) / 100.0f);
    for (int32_t n = 9990000; n <= 10010000; n += 7)
        singles.insert(singles.end(), {float(double(n) / 100), float(double(n) / 1000)});
    for (int32_t n = 0; n <= 100000; n += 3)
        singles.push_back(float(double(n) / 1000));
    // The fixed seed makes each run try the same values, so a failure can be repeated.
    std::mt19937 random(20260105);
    for (int32_t k = 0; k < 30000; ++k) {
        // Raw bits reach every kind of Single, including NaN and infinity, which scaled decimals
        // would not produce.
        const uint32_t bits = random();
        float x = 0;
        std::memcpy(&x, &bits, sizeof x);
        singles.insert(singles.end(), {x, float(double(random() % 10000000) / 100), float(random() % 1000000) / 1000});
    }
    // Comparing bytes tells -0.0 from 0.0, which == would not. NaN never equals itself, so two
    // NaNs count as the same whatever their payload.
    const auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); };
    for (const float single : singles)
        for (const float t : {single, -single}) {
            // The expected value takes the long way: the Single becomes its decimal as a double
            // and is then rounded. The shortcut has to give the same bits.
            const float expected = KeptPlaceTime(SingleDecimal(t)), got = KeptPlaceTimeOf(t);
            ASSERT_TRUE(same(got, expected)) << std::hexfloat << t << ": " << got << " against " << expected;
            for (const uint8_t unit : {TimeUnitSeconds, TimeUnitMinutes, TimeUnitCentiMinutes, uint8_t(0)}) {
                // The conversion to seconds comes before the rounding, so the thousandths are
                // those of a second and not of the file's unit.
                const float full = KeptFullTime(UnitTimeToSeconds(unit, SingleDecimal(t)));
                ASSERT_TRUE(same(KeptFullTimeIn(unit, t), full))
                    << std::hexfloat << t << " in unit " << int(unit) << ": " << KeptFullTimeIn(unit, t) << " against "
                    << full;
            }
        }
}

// A half second rounds upward, as every figure beside it does (764.5 s read 764.50 and 00:12:45).
TEST(TimeUnits, HoursMinutesSecondsNeverShowSixtySeconds)
{
    // The seconds are rounded before they are split: 59.6 becomes 60 and carries into 00:01:00.
    // 2.5 giving 3 rules out rounding halves to even. Hours do not wrap at a day, so 360000 s show
    // as 100:00:00.
    const struct {
        double t;
        const char *text;
    } cases[] = {{3725.6, "01:02:06"},   {59.4, "00:00:59"},  {59.6, "00:01:00"},    {3599.6, "01:00:00"},
                 {0.0, "00:00:00"},      {0.5, "00:00:01"},   {1.5, "00:00:02"},     {2.5, "00:00:03"},
                 {764.5, "00:12:45"},    {600.0, "00:10:00"}, {86399.5, "24:00:00"}, {86398.5, "23:59:59"},
                 {360000.0, "100:00:00"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(SecondsToHMSText(c.t), QString::fromLatin1(c.text));
    }
}

TEST(TimeUnits, CaptionsAndFormats)
{
    EXPECT_EQ(GetTimeUnitCaption(1), u" мин ");
    EXPECT_EQ(GetTimeUnitCaption(2), u" сек ");
    EXPECT_EQ(GetTimeUnitCaption(3), u"мин/100");
    EXPECT_EQ(GetTimeUnitCaption(9), u" сек ");

    // These settings are globals that the formatting calls read. "7.2" means seven characters with
    // two decimals, hence the three blanks before 1.50.
    TimeUnitMain = 1;
    TimeFormatMain = QStringLiteral("7.2");
    TimeUnitAlt = 3;
    TimeFormatAlt = QStringLiteral("8.1");
    EXPECT_EQ(FormatTimeMain(90.0f), u"   1.50");
    EXPECT_EQ(FormatTimeMainTrim(90.0f), u"1.50");
    EXPECT_EQ(FormatTimeAlt(90.0f), u"   150.0");
    TimeUnitMain = 2;
    EXPECT_EQ(FormatTimeMain(12.0f), u"  12.00");

    // 85.5 s are 1.425 min: a line's time reads as the same time in the totals does, a half upward.
    TimeUnitMain = TimeUnitAlt = 1;
    TimeFormatAlt = QStringLiteral("7.2");
    EXPECT_EQ(FormatTimeMain(85.5f), u"   1.43");
    EXPECT_EQ(FormatTimeAlt(85.5), u"   1.43");
    // The Single nearest 33.3 lies slightly below it, and dividing that by 60 would give just
    // under 0.555 and show 0.55. The time must go through its decimal first to show 0.56.
    EXPECT_EQ(FormatTimeMain(33.3f), u"   0.56") << "33.3 s are 0.555 min";
    EXPECT_DOUBLE_EQ(SingleDecimal(0.05109f), 0.05109);
}

TEST(EditRoutines, IntegersInRange)
{
    // With the range 3..9, "12" is cut to 9 and "-2" raised to 3, while text that is no number
    // gives the lower limit. Blank input returns 0 and leaves both value and text alone.
    const struct {
        const char *typed;
        int32_t result, value;
        const char *shown;
    } cases[] = {
        {"abc", 3, 3, "3"}, {"12", 9, 9, "9"}, {" 5 ", 5, 5, "5"}, {"-2", 3, 3, "3"}, {"  ", 0, 77, "  "}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        QString text = QString::fromLatin1(c.typed);
        // 77 lies outside the range, so a value left untouched can be told from one that was set.
        int32_t value = 77;
        EXPECT_EQ(GetEditIntInRange(text, 3, 9, value), c.result);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(text, QString::fromLatin1(c.shown));
    }
}

TEST(EditRoutines, IntegerTextFlagsValuesInsideTheRange)
{
    // The flag is true only strictly between the limits: 1 and 10 are accepted as values but clear
    // it. "40" is cut to 10, "x" brings back the previous 4, and an empty text keeps the value and
    // sets the flag.
    const struct {
        const char *typed;
        bool flag;
        int32_t value;
        const char *shown;
    } cases[] = {{"5", true, 5, "5"},  {"10", false, 10, "10"}, {"1", false, 1, "1"},
                 {"x", false, 4, "4"}, {"40", false, 10, "10"}, {"", true, 4, ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        QString text = QString::fromLatin1(c.typed);
        int32_t value = 4;
        // Starting from the opposite of the expected flag shows that the routine sets it in every
        // case.
        bool flag = !c.flag;
        CheckIntTextInRange(text, 1, 10, flag, value);
        EXPECT_EQ(flag, c.flag);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(text, QString::fromLatin1(c.shown));
    }
}

TEST(EditRoutines, FloatsInRangeKeepTheTypedTextOrShowThePreviousValue)
{
    // A rejected entry falls back to the previous value, itself brought into 0..100: "150" gives
    // 20 after 20, but 100 after 250. An empty text stays empty, though the value is still
    // limited.
    const struct {
        const char *typed;
        float before, value;
        const char *shown;
    } cases[] = {{"150", 20, 20, "20.00"},    {"42.5", 20, 42.5f, "42.5"}, {"abc", 20, 20, "20.00"},
                 {"150", 250, 100, "100.00"}, {"", 250, 100, ""},          {"-1", -5, 0, "0.00"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        QString text = QString::fromLatin1(c.typed);
        float value = c.before;
        // The upper limit comes before the lower one here, the reverse of the integer routines.
        GetEditFloatInRange(text, value, 7, 2, 100, 0);
        EXPECT_FLOAT_EQ(value, c.value);
        EXPECT_EQ(text, QString::fromLatin1(c.shown));
    }
}

TEST(EditRoutines, ControlCharactersBelowTwentyBecomeBlanks)
{
    // Twenty is decimal: tab, line feed and carriage return (9, 10, 13) turn into blanks, while 20
    // and 31 stay. Blanks at both ends are dropped, including the one made from the last line
    // feed.
    const QString typed =
        QStringLiteral(" a\tb\nc\rd") + QChar(20) + u'e' + QChar(31) + QStringLiteral("f\n");
    EXPECT_EQ(ReplaceCtrlChars(typed), QStringLiteral("a b c d") + QChar(20) + u'e' + QChar(31) + u'f');
    EXPECT_EQ(MaxOfSingles(1.5f, -2.0f), 1.5f);
    EXPECT_EQ(MinOfSingles(1.5f, -2.0f), -2.0f);
}

TEST(EditRoutines, FontStylesAndTheirCodes)
{
    using S = TFontStyle;
    // The styles start at bit 1, so bold, underline and strikeout make 2 + 8 + 16 = 26. Bits
    // outside these four, such as 1 and 32, are ignored when reading.
    const struct {
        TFontStyles style;
        int32_t bits;
    } cases[] = {{{}, 0},
                 {S::fsBold, 2},
                 {S::fsItalic, 4},
                 {S::fsUnderline, 8},
                 {S::fsStrikeOut, 16},
                 {S::fsBold | S::fsUnderline | S::fsStrikeOut, 26}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bits);
        EXPECT_EQ(FontStyleToBits(c.style), c.bits);
        EXPECT_EQ(BitsToFontStyle(c.bits), c.style);
    }
    EXPECT_EQ(BitsToFontStyle(1 | 32), TFontStyles());

    // The old codes are no bit masks: 0 means all four styles and 1 means none, and 30, which
    // would be all four as bits, lacks strikeout.
    EXPECT_EQ(OldCodeToFontStyle(1), TFontStyles());
    EXPECT_EQ(OldCodeToFontStyle(30), S::fsBold | S::fsItalic | S::fsUnderline);
    EXPECT_EQ(OldCodeToFontStyle(7), TFontStyles(S::fsStrikeOut));
    EXPECT_EQ(OldCodeToFontStyle(0), S::fsBold | S::fsItalic | S::fsUnderline | S::fsStrikeOut);

    QFont font;
    // Bold is set beforehand to prove that the call clears it.
    font.setBold(true);
    CreateCourierFont(font);
    EXPECT_EQ(font.family(), u"Courier New");
    EXPECT_EQ(font.pointSize(), 8);
    EXPECT_FALSE(font.bold());
}
