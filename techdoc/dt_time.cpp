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

float AddTimes(float a, float b)
{
    return float(SingleDecimal(a) + SingleDecimal(b));
}

float TimeLeft(float whole, double taken)
{
    return float(std::max(0.0, SingleDecimal(whole) - taken));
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
QString TwoDigits(int64_t n)
{
    return n < 10 ? QStringLiteral("0") + QString::number(n) : QString::number(n);
}
} // namespace

QString SecondsToHMSText(float t)
{
    // Hours and minutes come from the rounded total, so that 59.6 s reads 00:01:00 and never 00:00:60.
    const int64_t total = RoundHalfEven(t);
    const int64_t h = total / 3600;
    const int64_t minutes = total % 3600 / 60;
    const int64_t seconds = total % 60;
    return TwoDigits(h) + u':' + TwoDigits(minutes) + u':' + TwoDigits(seconds);
}

QString SecondsToMinSec(int64_t seconds)
{
    return TwoDigits(seconds / 60) + u':' + TwoDigits(seconds % 60);
}
