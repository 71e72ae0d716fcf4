/*
 * Converts times between seconds and the unit a user works in, rounds them to the decimals they
 * are kept in, and builds the text for views and reports. A Single is usually turned into its
 * decimal by SingleDecimal first, worked on in double, and only then narrowed or formatted, so
 * that halves round as the digits read. The format functions read the shared unit and format
 * settings at the moment of the call. TTimeFormat turns seconds into whole units of the last
 * decimal, and TTimeTotal sums those units and the raw seconds side by side.
 */
#include "dt_time.h"

#include "d_Common.h"
#include "d_msg.h"

#include <algorithm>
#include <cmath>

uint8_t TimeUnitMain = TimeUnitSeconds;
QString TimeFormatMain = QStringLiteral("7.2");
uint8_t TimeUnitAlt = TimeUnitSeconds;
QString TimeFormatAlt = QStringLiteral("7.2");
uint8_t TimeUnitInput = TimeUnitSeconds;

double UnitTimeToSeconds(uint8_t unit, double t)
{
    switch (unit) {
    case TimeUnitMinutes:
        return t * 60;
    // A hundredth of a minute is 0.6 s, so 150 of them give 90 s.
    case TimeUnitCentiMinutes:
        return t * 0.6;
    default:
        return t;
    }
}

double SecondsToUnitTime(uint8_t unit, double t)
{
    switch (unit) {
    case TimeUnitMinutes:
        return t / 60;
    case TimeUnitCentiMinutes:
        return t / 0.6;
    default:
        return t;
    }
}

float SecondsToUnitTimeS(uint8_t unit, double t)
{
    return float(SecondsToUnitTime(unit, t));
}

QString GetTimeUnitCaption(uint8_t unit)
{
    switch (unit) {
    case TimeUnitMinutes:
        return CenterStr(TechMsg(QStringLiteral("T290"), QStringLiteral("мин")), 5);
    case TimeUnitSeconds:
        return CenterStr(TechMsg(QStringLiteral("T291"), QStringLiteral("сек")), 5);
    case TimeUnitCentiMinutes:
        return TechMsg(QStringLiteral("T292"), QStringLiteral("мин")) + QStringLiteral("/100");
    default:
        return CenterStr(TechMsg(QStringLiteral("T293"), QStringLiteral("сек")), 5);
    }
}

float KeptFullTime(double seconds)
{
    return float(RoundAsShown(seconds, FullTimeDecimals));
}

float KeptPlaceTime(double seconds)
{
    return float(RoundAsShown(seconds, PlaceTimeDecimals));
}

namespace
{
// Whether t is the Single of a decimal of at most seven digits in 1/units (hundredths or thousandths), and that
// Single: a zero of either sign is the decimal 0. No such decimal lies within a hair of a point halfway
// between two Singles, so the product by 1/units gives the Single of the quotient, without waiting on a
// division.
bool KeptAsItStands(float t, double units, double unit, float &kept)
{
    kept = 0.0f;
    if (t == 0)
        return true;
    const double scaled = double(t) * units;
    // Written as a negated comparison so that a NaN is turned away too, which keeps the cast to
    // int64_t below within its range.
    if (!(std::fabs(scaled) < 1e7))
        return false;
    // Adding a half and cutting the fraction rounds away from zero: 21.34 scales to about 2134,
    // and 2134 * 0.01 narrows back to the same Single. On a mismatch the caller must ignore what
    // is left in kept.
    const auto whole = double(int64_t(scaled + (scaled < 0 ? -0.5 : 0.5)));
    kept = float(whole * unit);
    return kept == t;
}
} // namespace

float KeptPlaceTimeOf(float t)
{
    float kept;
    return KeptAsItStands(t, 100, 0.01, kept) ? kept : KeptPlaceTime(SingleDecimal(t));
}

float KeptFullTimeIn(uint8_t unit, float t)
{
    float kept;
    // The shortcut holds for seconds alone; a time in minutes has to be multiplied first, as 1.425
    // min become 85.5 s.
    if (unit != TimeUnitMinutes && unit != TimeUnitCentiMinutes && KeptAsItStands(t, 1000, 0.001, kept))
        return kept;
    return KeptFullTime(UnitTimeToSeconds(unit, SingleDecimal(t)));
}

float AddTimes(float a, float b)
{
    return float(SingleDecimal(a) + SingleDecimal(b));
}

float TimeLeft(float whole, double taken)
{
    return float(std::max(0.0, SingleDecimal(whole) - taken));
}

float TimeWithin(float part, double left)
{
    if (SingleDecimal(part) <= left)
        return std::max(part, 0.0f);
    // The cut goes down, so the parts cannot add up to more than the whole: 3.456 left gives 3.45.
    // The 1e-6 makes up for binary error, since 0.29 * 100 falls just under 29 and would otherwise
    // be cut to 0.28.
    return float(std::max(0.0, std::floor(left * 100 + 1e-6) / 100));
}

QString FormatTimeMain(float t)
{
    // 85.5 s are 1.425 min, which show as 1.43 as the totals do; the Single of 1.425 would show 1.42.
    return FormatFloatWD(TimeFormatMain, false, SecondsToUnitTime(TimeUnitMain, SingleDecimal(t)));
}

QString FormatTimeMainTrim(float t)
{
    return TrimStr(FormatTimeMain(t));
}

QString FormatTimeAlt(double t)
{
    // The totals' unit: a total is a decimal sum (TDecimalSum), which a Single would pull off its half.
    return FormatFloatWD(TimeFormatAlt, false, SecondsToUnitTime(TimeUnitAlt, t));
}

namespace
{
uint8_t KnownUnit(uint8_t unit)
{
    return unit == TimeUnitMinutes || unit == TimeUnitCentiMinutes ? unit : TimeUnitSeconds;
}

TTimeFormat TimeFormatOf(uint8_t unit, const QString &format)
{
    TTimeFormat f;
    f.Unit = KnownUnit(unit);
    f.Format = format;
    int32_t width = 0;
    ParseNumFormat(format, width, f.Decimals);
    // Held to the range of the table in TenTo, so Units and Value scale by the same power of ten.
    f.Decimals = std::clamp(f.Decimals, 0, 10);
    return f;
}

double TenTo(int32_t d)
{
    static constexpr double tens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10};
    return tens[std::clamp(d, 0, 10)];
}
} // namespace

int64_t TTimeFormat::Units(double seconds) const
{
    const double shown = SecondsToUnitTime(Unit, seconds);
    int64_t units = 0;
    // When ShownUnits gives no count, the scaled value is rounded directly.
    if (!ShownUnits(shown, Decimals, units))
        units = RoundHalfEven(shown * TenTo(Decimals));
    return units;
}

double TTimeFormat::Value(int64_t units) const
{
    return double(units) / TenTo(Decimals);
}

QString TTimeFormat::Text(int64_t units) const
{
    return FormatFloatWD(Format, false, Value(units));
}

TTimeFormat MainTimeFormat()
{
    return TimeFormatOf(TimeUnitMain, TimeFormatMain);
}

TTimeFormat TotalTimeFormat()
{
    return TimeFormatOf(TimeUnitAlt, TimeFormatAlt);
}

// Both formats are copied here, so a later change of the settings leaves a running total as it is.
TTimeTotal::TTimeTotal() : TTimeTotal(MainTimeFormat(), TotalTimeFormat()) {}

TTimeTotal::TTimeTotal(const TTimeFormat &table, const TTimeFormat &totals) : table_(table), totals_(totals) {}

void TTimeTotal::Add(double seconds, int64_t shown)
{
    seconds_ += seconds;
    units_ += shown;
}

void TTimeTotal::Add(double seconds)
{
    Add(seconds, table_.Units(seconds));
}

// Both totals must share the table's unit and decimals, because the units are added as bare
// counts.
void TTimeTotal::Add(const TTimeTotal &other)
{
    Add(other.seconds_, other.units_);
}

double TTimeTotal::In(uint8_t unit) const
{
    // KnownUnit lets an unknown unit match a table in seconds. For 64, 40 and 118 s in a
    // two-decimal minutes table the units give 371, or 3.71, while the 222 s summed would give
    // 3.70.
    return KnownUnit(unit) == table_.Unit ? table_.Value(units_) : SecondsToUnitTime(unit, seconds_);
}

QString TTimeTotal::Text() const
{
    return FormatFloatWD(totals_.Format, false, In(totals_.Unit));
}

QString TTimeTotal::TableText() const
{
    return table_.Text(units_);
}

namespace
{
// Meant for values from zero up; three digits or more pass uncut.
QString TwoDigits(int64_t n)
{
    return n < 10 ? QStringLiteral("0") + QString::number(n) : QString::number(n);
}
} // namespace

QString SecondsToHMSText(float t)
{
    // Hours and minutes come from the rounded total, so that 59.6 s reads 00:01:00 and never 00:00:60.
    const int64_t total = RoundHalfEven(t);
    // Hours do not wrap at a day: 90000 s read 25:00:00.
    const int64_t h = total / 3600;
    const int64_t minutes = total % 3600 / 60;
    const int64_t seconds = total % 60;
    return TwoDigits(h) + u':' + TwoDigits(minutes) + u':' + TwoDigits(seconds);
}

QString SecondsToMinSec(int64_t seconds)
{
    return TwoDigits(seconds / 60) + u':' + TwoDigits(seconds % 60);
}
