#include "d_units.h"

#include "d_Common.h"
#include "d_decimal.h"
#include "d_msg.h"
#include "d_regini.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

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
    // The exact factor: the same unit both ways, so that a length shown and read back is the length kept.
    return 1.0 / MillimetresPerUnit(u);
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

double LengthInUnit(int32_t u, float x)
{
    return SingleDecimal(x) / MillimetresPerUnit(u);
}

namespace
{

// Millimetres per unit as whole digits and a power of ten (25.4 is 254 x 10^-1), for the exact product.
void UnitDigits(int32_t u, uint32_t &multiplier, int32_t &exponent)
{
    static const struct {
        uint32_t multiplier;
        int32_t exponent;
    } units[] = {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {254, -1}, {9144, -1}};
    const auto &d = u >= 1 && u <= 5 ? units[u] : units[0];
    multiplier = d.multiplier;
    exponent = d.exponent;
}

// A number text (its decimal comma made a point) that TextToSingle takes, times the unit's millimetres,
// worked in decimal digits and rounded once to the Single nearest the exact product. False where the product
// lies beyond what a Single holds.
bool ExactLengthOf(const QString &text, int32_t u, float &x)
{
    const QString t = text.trimmed();
    std::string digits;
    int32_t exponent = 0;
    bool negative = false, afterPoint = false;
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        negative = t[i++] == u'-';
    for (; i < t.size() && t[i] != u'e' && t[i] != u'E'; ++i) {
        if (t[i] == u'.') {
            afterPoint = true;
            continue;
        }
        if (t[i] < u'0' || t[i] > u'9')
            return false;
        if (afterPoint)
            --exponent;
        // Leading zeros count for nothing but their place.
        if (!digits.empty() || t[i] != u'0')
            digits += char(t[i].unicode());
    }
    if (i < t.size()) {
        bool ok = false;
        const int32_t e = t.mid(i + 1).toInt(&ok);
        if (!ok || e < -100000 || e > 100000)
            return false;
        exponent += e;
    }
    if (digits.empty()) {
        x = negative ? -0.0f : 0.0f;
        return true;
    }
    uint32_t multiplier = 1;
    int32_t shift = 0;
    UnitDigits(u, multiplier, shift);
    // The digits times the multiplier, from the last digit up.
    uint64_t carry = 0;
    for (auto d = digits.rbegin(); d != digits.rend(); ++d) {
        const uint64_t v = uint64_t(*d - '0') * multiplier + carry;
        *d = char('0' + v % 10);
        carry = v / 10;
    }
    for (; carry > 0; carry /= 10)
        digits.insert(digits.begin(), char('0' + carry % 10));
    const std::string product = (negative ? "-" : "") + digits + "e" + std::to_string(exponent + shift);
    const auto [end, ec] = std::from_chars(product.data(), product.data() + product.size(), x);
    return ec == std::errc() && end == product.data() + product.size();
}

// A length typed in unit u; false for a text that is no number (with ParseFloat's reading: the first decimal
// comma counts as a point).
bool TypedLength(int32_t u, const QString &text, float &x)
{
    QString t = text;
    if (const qsizetype comma = t.indexOf(u','); comma >= 0)
        t[comma] = u'.';
    float typed = 0;
    if (!TextToSingle(t, typed))
        return false;
    if (!ExactLengthOf(t, u, x))
        x = float(double(typed) * MillimetresPerUnit(u));
    return true;
}

} // namespace

float LengthFromUnitText(int32_t u, const QString &text)
{
    float x = 0;
    if (!TypedLength(u, text, x)) {
        ConvError = -2;
        return 0;
    }
    ConvError = 0;
    return x;
}

QString FormatLengthInUnit(int32_t u, const QString &format, float x)
{
    // The length as the decimal its Single stands for, so that a figure at a half rounds upward.
    return FormatFloatTrim(format, LengthInUnit(u, x));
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
    return float(LengthInUnit(ReadLengthUnit(), x));
}

QString LengthToText(float x)
{
    return FormatFloatTrim(FloatTextFormat, LengthInUnit(ReadLengthUnit(), x));
}

QString KeptLengthTextInUnit(int32_t u, float x)
{
    const double shown = LengthInUnit(u, x);
    // LengthToText's form, with a decimal more at a time until the text reads back as the length: a decimal
    // of millimetres shifted into cm, dm or m, or a length in inches or yards to the digits that tell it.
    QString text = FormatFloatTrim(FloatTextFormat, shown);
    if (!std::isfinite(x))
        return text;
    const auto readsBack = [u, x](const QString &t) {
        float back = 0;
        return TypedLength(u, t, back) && back == x;
    };
    for (int32_t d = 5; d <= 60 && !readsBack(text); ++d)
        text = FormatFloatTrim(QStringLiteral("0.") + QString::number(d), shown);
    return text;
}

QString KeptLengthText(float x)
{
    return KeptLengthTextInUnit(ReadLengthUnit(), x);
}

QString FormatArea(float x)
{
    double factor = 1;
    QString format;
    ReadAreaFormat(factor, format);
    return FormatFloatWD(format, false, SingleDecimal(x) * factor);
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
    float x = LengthFromUnitText(ReadLengthUnit(), text);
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
    return u == 1 ? 1 : u == 4 ? 2 : u == 2 || u == 3 || u == 5 ? 3 : 0;
}

int32_t UnitOfLengthUnitComboItem(int32_t item)
{
    return item == 1 ? 1 : item == 2 ? 4 : 0;
}
