// Time units of the technology: conversions between the seconds every record holds and the unit a user sees
// or types, and the formats of times in views and reports (technology document and storage).
#pragma once

#include "d_decimal.h"

#include <QString>

#include <cstdint>

// Units: 1 minutes, 2 seconds, 3 hundredths of a minute; any other value counts as seconds.
constexpr uint8_t TimeUnitMinutes = 1;
constexpr uint8_t TimeUnitSeconds = 2;
constexpr uint8_t TimeUnitCentiMinutes = 3;

// The units and "w.d" number formats chosen in the settings.
extern uint8_t TimeUnitMain;
extern QString TimeFormatMain;
extern uint8_t TimeUnitAlt;
extern QString TimeFormatAlt;
extern uint8_t TimeUnitInput; // typed times, and a technology file that names no unit

double UnitTimeToSeconds(uint8_t unit, double t);
double SecondsToUnitTime(uint8_t unit, double t);
float SecondsToUnitTimeS(uint8_t unit, double t);
QString GetTimeUnitCaption(uint8_t unit);

// Decimals the technology file keeps of a line's times: the full time and the times at its places. A time the
// document takes in is held in them, so that what the views show and price is what Write stores and Read
// gives back.
constexpr int32_t FullTimeDecimals = 3;
constexpr int32_t PlaceTimeDecimals = 2;
// Seconds in those decimals, rounded as a figure is shown (a half away from zero).
float KeptFullTime(double seconds);
float KeptPlaceTime(double seconds);
// KeptPlaceTime of the decimal a Single stands for (SingleDecimal), and KeptFullTime of the time such a
// Single gives in a unit, as a read takes in the times of a file. They are mostly in those decimals already:
// below 10^5 s the Singles lie closer together than a hundredth (below 10^4 s than a thousandth), so a Single
// of such a decimal has it for its shortest text and is kept as it stands, found without the digits.
float KeptPlaceTimeOf(float t);
float KeptFullTimeIn(uint8_t unit, float t);
// Times added and taken away as the decimals they stand for: 21.34 + 42.665 is 64.005, which the Singles
// added as they are would miss by a hair, and a hair decides a figure at a half.
float AddTimes(float a, float b);
float TimeLeft(float whole, double taken); // whole less taken (a sum of SingleDecimal), never below 0
// A part's time held to what is left of its operation's time (`left`, a decimal of seconds): never below 0,
// and where it would pass what is left, cut to the hundredths a place time is kept in.
float TimeWithin(float part, double left);

QString FormatTimeMain(float t);
QString FormatTimeMainTrim(float t);
// A time in the totals' unit and format, taken as the decimal of seconds it is.
QString FormatTimeAlt(double t);

// A unit with its number format, as a window shows times in it: a time shown is a whole number of units of
// its last decimal, rounded from the time's decimal value, a half upward (150.005 s at three decimals are
// 150.005, 66.6675 s are 66.668).
struct TTimeFormat {
    uint8_t Unit = TimeUnitSeconds; // 1, 2 or 3: any other unit counts as seconds
    QString Format;
    int32_t Decimals = 0;
    int64_t Units(double seconds) const;
    QString Text(int64_t units) const; // in the format's width, right-aligned
    double Value(int64_t units) const; // in the unit
};
TTimeFormat MainTimeFormat();  // the table's: TimeUnitMain, TimeFormatMain
TTimeFormat TotalTimeFormat(); // the totals': TimeUnitAlt, TimeFormatAlt

// A total of times as a window shows it, in the totals' unit and format. Each time is added with the figure
// its line shows in the table's unit and format (its units there); a total in the table's unit is the sum of
// those figures (in minutes 64, 40 and 118 s show 1.07, 0.67 and 1.97 and make 3.71), a total in another
// unit the sum of the seconds. The seconds are kept as well, for what is worked out from a total.
class TTimeTotal
{
public:
    TTimeTotal();
    TTimeTotal(const TTimeFormat &table, const TTimeFormat &totals);
    void Add(double seconds, int64_t shown);
    void Add(double seconds); // shown as its seconds are
    void Add(const TTimeTotal &other);
    double Seconds() const { return seconds_; }
    int64_t TableUnits() const { return units_; }
    // The total in a unit, as Text shows it there: the sum of the figures shown when the table shows that
    // unit, else of the seconds.
    double In(uint8_t unit) const;
    QString Text() const;      // in the totals' unit and format
    QString TableText() const; // in the table's unit and format: the totals rows under a table's times

private:
    TTimeFormat table_, totals_;
    double seconds_ = 0;
    int64_t units_ = 0;
};

// "hh:mm:ss" of a time in seconds rounded to whole seconds.
QString SecondsToHMSText(float t);
// "mm:ss" of whole seconds, each part at least two digits (3600 gives "60:00").
QString SecondsToMinSec(int64_t seconds);
