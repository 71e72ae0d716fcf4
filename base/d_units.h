// Units of length and area: the format record, its settings, conversions, formatting and parsing (application
// base).
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// Lengths are millimetres and areas square millimetres everywhere; units only matter for showing and typing.
// Unit indexes: 0 millimetre, 1 centimetre, 2 decimetre, 3 metre, 4 inch, 5 yard; any other shows as
// millimetres named "???".

struct lenformat {
    uint8_t u = 0;
    QString f = QStringLiteral("5.0"); // width "." decimals
    int32_t d = 5;                     // width
    int32_t m = 0;                     // decimals
};

struct infolen {
    float tolerance = 0;
    float len = 0;
    bool err = false;
    int32_t clr = 0;
    bool gbl = false;
    bool static_ = false; // "static" in the record
    QString name;
    QString code;
    QString form;
};

struct infolenstr {
    uint8_t n = 0; // at most 20
    lenformat lf;
    uint16_t cw1 = 0, cw2 = 0, cw3 = 0;
    std::array<infolen, 21> s; // [1..20]
};

// ---- formats and settings -----------------------------------------------------------------------------

lenformat MakeLenFormat(uint8_t u, const QString &text);
int32_t ReadLengthUnit();
int32_t GetLengthUnit();
lenformat ReadLengthFormat();
lenformat ReadContextLengthFormat(const QString &context);
void WriteContextLengthFormat(const QString &context, const lenformat &lf);
lenformat ReadPrintLengthFormat();
void ParsePrintLengthFormat(int32_t &w, int32_t &d);
// The area unit; its factor from square millimetres and the area format text.
int32_t ReadAreaFormat(double &factor, QString &format);
void ParseAreaFormat(int32_t &w, int32_t &d);

double LengthUnitFactor(int32_t u);
double AreaUnitFactor(int32_t u);
// Millimetres per unit: what a typed number in that unit is multiplied by; LengthUnitFactor is its inverse.
double MillimetresPerUnit(int32_t u);
// A length in unit u as the decimal it is (the decimal the Single stands for, over the unit's millimetres).
double LengthInUnit(int32_t u, float x);
// A number typed in unit u, in millimetres: the Single nearest the exact product of the decimal typed and the
// unit's millimetres. A text that is no number gives 0 with ConvError set, as ParseFloat does.
float LengthFromUnitText(int32_t u, const QString &text);

// ---- formatting ---------------------------------------------------------------------------------------

QString FormatLengthInUnit(int32_t u, const QString &format, float x);
QString FormatLength(const lenformat &lf, float x);
QString FormatLengthDefault(float x);
QString FormatLengthWithUnit(const lenformat &lf, float x);
QString FormatLengthExtraDecimals(const lenformat &lf, int32_t k, float x);
QString FormatLengthPair(const lenformat &lf, float a, float b);
QString FormatPrintLength(float x);
QString FormatPrintLengthWithUnit(float x);
float MmToDisplayUnits(float x);
QString LengthToText(float x);
// A kept length as a box shows it in the display unit: LengthToText's form, with more decimals where the
// length has more, so that the box read back in that unit (LengthFromUnitText) gives the same Single.
QString KeptLengthText(float x);
QString KeptLengthTextInUnit(int32_t u, float x);
QString FormatArea(float x);
QString FormatAreaWithUnit(float x);
QString AngleToDegreeText(float a);
QString FormatUsagePercent(int32_t kind, float x);

QString LengthUnitName(int32_t u);
QString DefaultLengthUnitName();
QString LengthUnitCaption();
QString PrintLengthUnitName();
QString PrintLengthUnitCaption();
QString AreaUnitName();
QString AreaUnitCaption();

// ---- parsing typed lengths (min and max in millimetres) -----------------------------------------------

float ParseLengthTextEx(const QString &text, bool &clamped, float min, float max);
float ParseLengthValue(const QString &text, float min, float max);
QString NormalizeLengthText(const QString &text);

// ---- the unit panels' choices, without their widgets --------------------------------------------------

// Length panel items: millimetre, centimetre, metre, inch, yard.
int32_t LengthFormatItemOfUnit(int32_t u);
int32_t UnitOfLengthFormatItem(int32_t item);
// Area panel items: square centimetre, decimetre, metre, yard; -1 for a unit the panel does not offer.
int32_t AreaFormatItemOfUnit(int32_t u);
int32_t AreaUnitOfItem(int32_t item);
// The unit list of the settings: millimetre, centimetre, inch, and a fourth item for a stored decimetre,
// metre or yard.
int32_t LengthUnitComboItem(int32_t u);
int32_t UnitOfLengthUnitComboItem(int32_t item);
