// Fixture of the suites that read every figure of the open technology against its seconds: exact figures in
// whole units of 1e-9 s, the settings a figure is shown under, and the reading of the view and its cells.
#pragma once

#include "carry_fixture.h"

#include "dt_techset.h"

#include <charconv>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace
{
using Int = __int128;

// ---- exact figures ---------------------------------------------------------------------------------------

// Seconds held exactly as whole units of 1e-9 s: a time typed to the thousandth, times a factor and a norm
// percentage of two decimals each, is a whole number of them.
constexpr int64_t Nano = 1000000000;

// The seeds of a sweep: the few CI runs, or those an environment variable names for a wider run by hand: "n"
// seeds 1..n, "a-b" seeds a..b (to play a run that failed again).
inline std::vector<uint32_t> SeedsOf(const char *variable, std::vector<uint32_t> few)
{
    const QStringList ends = qEnvironmentVariable(variable).split(u'-');
    const int32_t last = ends.back().toInt();
    if (last <= 0)
        return few;
    std::vector<uint32_t> seeds;
    for (int32_t k = ends.size() > 1 ? std::max(1, ends.front().toInt()) : 1; k <= last; ++k)
        seeds.push_back(uint32_t(k));
    return seeds;
}

inline int64_t Thousandths(float t)
{
    return int64_t(std::llround(SingleDecimal(t) * 1000.0));
}
inline int64_t Hundredths(float x)
{
    return int64_t(std::llround(SingleDecimal(x) * 100.0));
}

// a / b rounded to the nearest whole number, a half upward (a, b > 0, or a = 0).
inline int64_t RoundedQuotient(Int a, Int b)
{
    return int64_t((2 * a + b) / (2 * b));
}

inline Int TenTo(int32_t d)
{
    Int p = 1;
    while (d-- > 0)
        p *= 10;
    return p;
}

// Whole units of the last decimal of a time of `nano` seconds shown in a unit with d decimals.
inline int64_t UnitsOf(int64_t nano, uint8_t unit, int32_t d)
{
    const Int scaled = Int(nano) * TenTo(d);
    switch (unit) {
    case TimeUnitMinutes:
        return RoundedQuotient(scaled, Int(60) * Nano);
    case TimeUnitCentiMinutes: // seconds / 0.6
        return RoundedQuotient(scaled * 10, Int(6) * Nano);
    default:
        return RoundedQuotient(scaled, Nano);
    }
}

// Whole units in a unit back to 1e-9 s, for a takt that is no whole number of them: the units of the shown
// figure of a quotient a / b of 1e-9 s.
inline int64_t UnitsOfQuotient(Int a, Int b, uint8_t unit, int32_t d)
{
    const Int scaled = a * TenTo(d);
    switch (unit) {
    case TimeUnitMinutes:
        return RoundedQuotient(scaled, b * 60 * Nano);
    case TimeUnitCentiMinutes:
        return RoundedQuotient(scaled * 10, b * 6 * Nano);
    default:
        return RoundedQuotient(scaled, b * Nano);
    }
}

inline QString Decimal(int64_t units, int32_t d)
{
    QString digits = QString::number(units < 0 ? -units : units);
    if (d > 0) {
        digits = digits.rightJustified(d + 1, u'0');
        digits.insert(digits.size() - d, u'.');
    }
    return units < 0 ? u'-' + digits : digits;
}

inline int32_t DecimalsOf(const QString &format)
{
    int32_t w = 0, d = 0;
    ParseNumFormat(format, w, d);
    return d;
}

// The settings a figure is shown under.
struct TDisplay {
    uint8_t table = TimeUnitSeconds, totals = TimeUnitSeconds;
    QString tableFormat = u"7.2"_s, totalsFormat = u"7.2"_s;
    float factor = 1;
    QString Name() const
    {
        const auto unit = [](uint8_t u) {
            return u == TimeUnitMinutes ? u"min"_s : u == TimeUnitCentiMinutes ? u"min/100"_s : u"s"_s;
        };
        return u"table %1 %2, totals %3 %4, factor %5"_s.arg(unit(table), tableFormat, unit(totals),
                                                              totalsFormat)
            .arg(double(factor));
    }
};

// A decimal held exactly, n / 10^e: the decimal a Single stands for (its shortest text), and the products of
// such, which no double holds whole once a factor and a percentage have five decimals each.
struct TExact {
    Int n = 0;
    int32_t e = 0;
};

inline TExact ExactOf(float x)
{
    char buf[32];
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, x);
    const std::string text(buf, r.ptr);
    const std::size_t point = text.find('.'), exponent = text.find('e');
    std::string digits = text.substr(0, exponent);
    int32_t e = 0;
    if (point != std::string::npos) {
        e = int32_t(digits.size() - point - 1);
        digits.erase(point, 1);
    }
    if (exponent != std::string::npos)
        e -= std::stoi(text.substr(exponent + 1));
    TExact x_{std::stoll(digits), e};
    for (; x_.e < 0; ++x_.e)
        x_.n *= 10;
    return x_;
}

inline TExact operator*(const TExact &a, const TExact &b)
{
    return {a.n * b.n, a.e + b.e};
}

// Seconds at the norm percentage and the time factor: seconds x (1 + percent / 100) x TimeFactor.
inline TExact NormOf(const TExact &seconds, float percent)
{
    const TExact p = ExactOf(percent);
    return seconds * TExact{TenTo(p.e + 2) + p.n, p.e + 2} * ExactOf(TimeFactor);
}

// a / b rounded to the nearest whole number, a half away from zero (b > 0).
inline int64_t RoundedSigned(Int a, Int b)
{
    return a < 0 ? -RoundedQuotient(-a, b) : RoundedQuotient(a, b);
}

// Whole units of the last decimal of exact seconds shown in a unit with d decimals.
inline int64_t UnitsOfExact(const TExact &seconds, uint8_t unit, int32_t d)
{
    const Int scaled = seconds.n * TenTo(d), of = TenTo(seconds.e);
    switch (unit) {
    case TimeUnitMinutes:
        return RoundedSigned(scaled, of * 60);
    case TimeUnitCentiMinutes:
        return RoundedSigned(scaled * 10, of * 6);
    default:
        return RoundedSigned(scaled, of);
    }
}

// The price of a time of `seconds` at the norm percentage, the time factor and the rate, in units of d
// decimals: rounded once, a half away from zero, or up where rounding up is set and the fraction passes a
// hundredth of the unit.
inline int64_t ExactPriceUnits(float seconds, float percent, float rate, int32_t d, bool roundup)
{
    const TExact x = NormOf(ExactOf(seconds), percent) * ExactOf(rate);
    const Int scaled = x.n * TenTo(d), of = TenTo(x.e);
    if (roundup && scaled > 0 && 100 * (scaled % of) > of)
        return int64_t(scaled / of) + 1;
    return RoundedSigned(scaled, of);
}

// ---- reading the windows ---------------------------------------------------------------------------------

// The number after a caption in a line of figures: "Время : 142.00" gives "142.00".
inline QString After(const QString &line, const QString &caption)
{
    const qsizetype at = line.indexOf(caption);
    if (at < 0)
        return u"<no "_s + caption + u'>';
    static const QRegularExpression number(uR"(^[\s:]*(-?\d+(?:\.\d+)?))"_s);
    const QRegularExpressionMatch m = number.match(QStringView(line).mid(at + caption.size()));
    return m.hasMatch() ? m.captured(1) : u"<none after "_s + caption + u'>';
}

// Units of a figure shown with d decimals; none when the text is no such figure.
inline std::optional<int64_t> UnitsIn(const QString &text, int32_t d)
{
    static const QRegularExpression figure(uR"(^(-?)(\d+)(?:\.(\d+))?$)"_s);
    const QRegularExpressionMatch m = figure.match(text.trimmed());
    if (!m.hasMatch() || m.captured(3).size() != d)
        return std::nullopt;
    const int64_t units = (m.captured(2) + m.captured(3)).toLongLong();
    return m.captured(1).isEmpty() ? units : -units;
}

inline QStringList NumbersIn(const QString &text)
{
    static const QRegularExpression number(uR"(-?\d+(?:\.\d+)?)"_s);
    QStringList found;
    for (auto m = number.globalMatch(text); m.hasNext();)
        found << m.next().captured(0);
    return found;
}

// Mismatches of one reading, said together at the end with the document and the settings they came under.
struct TChecks {
    QStringList failed;
    QString where;
    void Same(const QString &what, const QString &shown, const QString &expected)
    {
        if (shown.trimmed() != expected)
            failed << where + u": "_s + what + u" shows \""_s + shown.trimmed() + u"\", the seconds give \""_s +
                          expected + u'"';
    }
};
} // namespace

class FigureTest : public CarryThroughTest
{
protected:
    void TypeTime(TdTech &w, int32_t number, const QString &seconds)
    {
        const int32_t line = LineOfNumber(number);
        ASSERT_GT(line, 0) << number;
        TypeTimeAtLine(w, line, seconds);
    }
    static int32_t LineOfNumber(int32_t number)
    {
        for (int32_t i = 1; i <= CurOps->NumberOpers; ++i)
            if (CurOps->o[std::size_t(i)].OpType == 1 && CurOps->o[std::size_t(i)].OpNum == number)
                return i;
        return 0;
    }

    // The display and the factor set as the print settings and the factor dialog set them.
    static void Apply(const TDisplay &d)
    {
        TimeUnitMain = d.table;
        TimeUnitAlt = d.totals;
        TimeFormatMain = d.tableFormat;
        TimeFormatAlt = d.totalsFormat;
        TimeFactor = d.factor;
    }

    // The view's column cells of a text line, by the headings' separators.
    static QString Cell(const TTechText &text, const QString &line, int32_t column)
    {
        return Cell(ColumnSpans(text), line, column);
    }
    // Where each shown column stands in the view's lines: its first character and its width.
    using TColumnSpans = std::map<int32_t, std::pair<int32_t, int32_t>>;
    static TColumnSpans ColumnSpans(const TTechText &text)
    {
        std::vector<int32_t> shown;
        for (int32_t p = 1; p <= MaxMemoColPos(); ++p)
            if (const int32_t col = FindMemoColByPos(p); col >= 1 && GetMemoColPos(col) != 0)
                shown.push_back(col);
        const QString heading = text.Headings.value(1);
        TColumnSpans spans;
        int32_t from = 0;
        for (std::size_t k = 0; k < shown.size(); ++k) {
            const qsizetype to = heading.indexOf(u':', from);
            const int32_t end = to < 0 ? int32_t(heading.size()) : int32_t(to);
            spans[shown[k]] = {from, end - from};
            from = end + 1;
        }
        return spans;
    }
    static QString Cell(const TColumnSpans &spans, const QString &line, int32_t column)
    {
        const auto it = spans.find(column);
        return it == spans.end() ? u"<no column>"_s : line.mid(it->second.first, it->second.second).trimmed();
    }

    static QString LineWith(const QStringList &lines, const QString &part)
    {
        for (const QString &line : lines)
            if (line.contains(part))
                return line;
        return {};
    }
};
