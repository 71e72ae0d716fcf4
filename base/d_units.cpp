#include "d_units.h"

#include "d_Common.h"
#include "d_decimal.h"
#include "d_msg.h"
#include "d_regini.h"

#include <algorithm>
#include <cmath>

namespace
{

const QString Metrix = QStringLiteral("metrix");
const QString SysMetrix = QStringLiteral("sysmetrix");

int32_t UnitsSettingInt(const QString &section, const QString &ident, int32_t deflt)
{
    return RegIni ? RegIni->ReadInteger(section, ident, deflt) : deflt;
}

QString UnitsSettingText(const QString &section, const QString &ident, const QString &deflt)
{
    return RegIni ? RegIni->ReadString(section, ident, deflt) : deflt;
}

QString GlobalFormatText()
{
    return UnitsSettingText(SysMetrix, QStringLiteral("lengthformat"),
                            UnitsSettingText(Metrix, QStringLiteral("lengthformat"), QStringLiteral("5.0")));
}

QString InBrackets(const QString &name)
{
    return QStringLiteral(" (") + name + QStringLiteral(") ");
}

} // namespace

// ---- formats and settings -----------------------------------------------------------------------------

lenformat MakeLenFormat(uint8_t u, const QString &text)
{
    lenformat lf;
    lf.u = u;
    ParseNumFormat(text, lf.d, lf.m);
    lf.f = QStringLiteral("%1.%2").arg(lf.d).arg(lf.m);
    return lf;
}

int32_t ReadLengthUnit()
{
    return UnitsSettingInt(SysMetrix, QStringLiteral("lengthunits"),
                           UnitsSettingInt(Metrix, QStringLiteral("length"), 0));
}

int32_t GetLengthUnit()
{
    return ReadLengthUnit();
}

lenformat ReadLengthFormat()
{
    return MakeLenFormat(uint8_t(ReadLengthUnit()), GlobalFormatText());
}

lenformat ReadContextLengthFormat(const QString &context)
{
    const int32_t u = UnitsSettingInt(SysMetrix, context + QStringLiteral("units"), ReadLengthUnit());
    return MakeLenFormat(uint8_t(u),
                         UnitsSettingText(SysMetrix, context + QStringLiteral("format"), GlobalFormatText()));
}

void WriteContextLengthFormat(const QString &context, const lenformat &lf)
{
    if (!RegIni)
        return;
    RegIni->WriteInteger(SysMetrix, context + QStringLiteral("units"), lf.u);
    RegIni->WriteString(SysMetrix, context + QStringLiteral("format"), lf.f);
}

lenformat ReadPrintLengthFormat()
{
    return ReadContextLengthFormat(QStringLiteral("prn"));
}

void ParsePrintLengthFormat(int32_t &w, int32_t &d)
{
    ParseNumFormat(ReadPrintLengthFormat().f, w, d);
}

int32_t ReadAreaFormat(double &factor, QString &format)
{
    const int32_t u = UnitsSettingInt(Metrix, QStringLiteral("area"), 0);
    factor = AreaUnitFactor(u);
    format = UnitsSettingText(Metrix, QStringLiteral("areaformat"), QStringLiteral("7.1"));
    return u;
}

void ParseAreaFormat(int32_t &w, int32_t &d)
{
    double factor = 1;
    QString format;
    ReadAreaFormat(factor, format);
    ParseNumFormat(format, w, d);
}

double LengthUnitFactor(int32_t u)
{
    switch (u) {
    case 1:
        return 0.1;
    case 2:
        return 0.01;
    case 3:
        return 0.001;
    case 4:
        return 0.03937;
    case 5:
        return 0.00109361;
    default:
        return 1;
    }
}

double AreaUnitFactor(int32_t u)
{
    switch (u) {
    case 1:
        return 0.01;
    case 2:
        return 0.0001;
    case 3:
        return 0.000001;
    case 4:
        return 1 / 645.16;
    case 5:
        return 1 / 836127.36;
    default:
        return 1;
    }
}

double MillimetresPerUnit(int32_t u)
{
    switch (u) {
    case 1:
        return 10;
    case 2:
        return 100;
    case 3:
        return 1000;
    case 4:
        return 25.4;
    case 5:
        return 914.4;
    default:
        return 1;
    }
}

// ---- formatting ---------------------------------------------------------------------------------------

QString FormatLengthInUnit(int32_t u, const QString &format, float x)
{
    // The length as the decimal its Single stands for, so that a figure at a half rounds upward.
    return FormatFloatTrim(format, SingleDecimal(x) * LengthUnitFactor(u));
}

QString FormatLength(const lenformat &lf, float x)
{
    return FormatLengthInUnit(lf.u, lf.f, x);
}

QString FormatLengthDefault(float x)
{
    return FormatLength(ReadLengthFormat(), x);
}

QString FormatLengthWithUnit(const lenformat &lf, float x)
{
    return FormatLength(lf, x) + LengthUnitName(lf.u);
}

QString FormatLengthExtraDecimals(const lenformat &lf, int32_t k, float x)
{
    return FormatLengthInUnit(lf.u, QStringLiteral("%1.%2").arg(lf.d).arg(lf.m + k), x);
}

QString FormatLengthPair(const lenformat &lf, float a, float b)
{
    return FormatLength(lf, a) + QStringLiteral(" : ") + FormatLength(lf, b);
}

QString FormatPrintLength(float x)
{
    return FormatLength(ReadPrintLengthFormat(), x);
}

QString FormatPrintLengthWithUnit(float x)
{
    return FormatPrintLength(x) + PrintLengthUnitCaption();
}

float MmToDisplayUnits(float x)
{
    return float(x * LengthUnitFactor(ReadLengthUnit()));
}

QString LengthToText(float x)
{
    return FloatToShortText(MmToDisplayUnits(x));
}

QString FormatArea(float x)
{
    double factor = 1;
    QString format;
    ReadAreaFormat(factor, format);
    return FormatFloatWD(format, false, SingleDecimal(x) * factor);
}

QString FormatAreaOf(double x)
{
    double factor = 1;
    QString format;
    ReadAreaFormat(factor, format);
    return FormatFloatWD(format, false, x * factor);
}

namespace
{
TColumnTexts ColumnTexts(const std::vector<float> &figures, double factor, const QString &format,
                         const std::vector<int32_t> &counts, QString (*text)(const QString &, double))
{
    int32_t width = 0, decimals = 0;
    ParseNumFormat(format, width, decimals);
    std::vector<double> values;
    values.reserve(figures.size());
    for (const float x : figures)
        values.push_back(SingleDecimal(x) * factor);
    const TShownColumn column = ShownColumn(values, decimals, counts);
    const double scale = std::pow(10.0, std::clamp(decimals, 0, 22));
    TColumnTexts texts;
    for (const int64_t units : column.Units)
        texts.Figures.push_back(text(format, double(units) / scale));
    texts.Total = text(format, double(column.Total) / scale);
    return texts;
}
} // namespace

TColumnTexts FormatAreaColumn(const std::vector<float> &areas)
{
    double factor = 1;
    QString format;
    ReadAreaFormat(factor, format);
    return ColumnTexts(areas, factor, format, {},
                       [](const QString &f, double x) { return FormatFloatWD(f, false, x); });
}

TColumnTexts FormatPrintLengthColumn(const std::vector<float> &lengths, const std::vector<int32_t> &counts)
{
    const lenformat lf = ReadPrintLengthFormat();
    return ColumnTexts(lengths, LengthUnitFactor(lf.u), lf.f, counts,
                       [](const QString &f, double x) { return FormatFloatTrim(f, x); });
}

QString FormatAreaWithUnit(float x)
{
    return FormatArea(x) + AreaUnitCaption();
}

QString AngleToDegreeText(float a)
{
    return FloatToFixed(a * 57.29577951308232, 7, 1) + QStringLiteral("°");
}

QString FormatUsagePercent(int32_t kind, float x)
{
    return FormatFloatTrim(QStringLiteral("10.2"), kind == 1 ? 100 - x : x);
}

QString LengthUnitName(int32_t u)
{
    switch (u) {
    case 0:
        return SysMsg(QStringLiteral("cm042"));
    case 1:
        return SysMsg(QStringLiteral("cm043"));
    case 2:
        return SysMsg(QStringLiteral("cm044"));
    case 3:
        return SysMsg(QStringLiteral("cm045"));
    case 4:
        return QStringLiteral("\"");
    case 5:
        return QStringLiteral("yd");
    default:
        return QStringLiteral("???");
    }
}

QString DefaultLengthUnitName()
{
    return LengthUnitName(ReadLengthUnit());
}

QString LengthUnitCaption()
{
    return InBrackets(DefaultLengthUnitName());
}

QString PrintLengthUnitName()
{
    return LengthUnitName(ReadPrintLengthFormat().u);
}

QString PrintLengthUnitCaption()
{
    return InBrackets(PrintLengthUnitName());
}

QString AreaUnitName()
{
    return LengthUnitName(UnitsSettingInt(Metrix, QStringLiteral("area"), 0)) + QStringLiteral("²");
}

QString AreaUnitCaption()
{
    return InBrackets(AreaUnitName());
}

// ---- parsing ------------------------------------------------------------------------------------------

float ParseLengthTextEx(const QString &text, bool &clamped, float min, float max)
{
    // Every unit converts back with its own factor, also those the unit list does not offer.
    float x = float(ParseFloat(text) * MillimetresPerUnit(ReadLengthUnit()));
    clamped = false;
    if (x < min) {
        x = min;
        clamped = true;
    } else if (x > max) {
        x = max;
        clamped = true;
    }
    return x;
}

float ParseLengthValue(const QString &text, float min, float max)
{
    bool clamped = false;
    return ParseLengthTextEx(text, clamped, min, max);
}

QString NormalizeLengthText(const QString &text)
{
    return FloatToShortText(ParseLengthValue(text, -100000000.0f, 100000000.0f));
}

// ---- panel choices ------------------------------------------------------------------------------------

int32_t LengthFormatItemOfUnit(int32_t u)
{
    switch (u) {
    case 1:
        return 1;
    case 2:
    case 3:
        return 2;
    case 4:
        return 3;
    case 5:
        return 4;
    default:
        return 0;
    }
}

int32_t UnitOfLengthFormatItem(int32_t item)
{
    static const int32_t units[] = {0, 1, 3, 4, 5};
    return item >= 0 && item <= 4 ? units[item] : 0;
}

int32_t AreaFormatItemOfUnit(int32_t u)
{
    // Square inches have no item of their own; they select nothing, as millimetres do.
    if (u == 5)
        return 3;
    return u >= 1 && u <= 3 ? u - 1 : -1;
}

int32_t AreaUnitOfItem(int32_t item)
{
    return item == 3 ? 5 : item + 1;
}

int32_t LengthUnitComboItem(int32_t u)
{
    return u == 1 ? 1 : u == 4 ? 2 : 0;
}

int32_t UnitOfLengthUnitComboItem(int32_t item)
{
    return item == 1 ? 1 : item == 2 ? 4 : 0;
}
