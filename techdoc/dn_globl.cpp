/*
 * Holds the default values of the technology side's shared settings and the small routines that
 * check edit texts and convert font styles. The edit routines take the text by reference, bring
 * the number into its range and rewrite the text where needed, so text and value are handed back
 * together; they differ in what empty or unreadable input does. The font routines translate
 * between TFontStyles and two number codings.
 */
#include "dn_globl.h"

#include "d_Common.h"

TSet1 TechSet1{};
TSet1 TechSet2{};
QFont *TechFont = nullptr;

const QString BuiltInKindLetters = QStringLiteral("РМСАУП");
// The third letter is the Latin capital M.
const QString BuiltInOpTypeLetters = QStringLiteral("ПЗMОВФУХ");

// Copies the built-in letters at start-up, so those constants have to stay defined above it in
// this file.
QString KindLetters = BuiltInKindLetters;
QString OpTypeLetters = BuiltInOpTypeLetters;
QStringList KindLetterList;
std::array<QString, 7> WorkKindNames;
std::array<QString, 9> OpTypeNames;
QString NoSizeText = QStringLiteral("No size");

int32_t OpFilterFrom = 0;
int32_t OpFilterTo = 0;
// Entry i starts out holding i itself, from 0 to 300.
std::array<int32_t, 301> OpFilterPlaces = [] {
    std::array<int32_t, 301> places{};
    for (int32_t i = 0; i <= 300; ++i)
        places[i] = i;
    return places;
}();

uint8_t PlacesPerOp = 1;
uint8_t MaxGrade = 9;
float ShiftHours = 8.0f;
float TimeFactor = 1.0f;
int32_t TechFileVersion = 0;

// Column 7 shows a seam length of nine characters; its default lies inside the range the column dialog allows
// (5..12), so that the dialog never has to move it.
std::array<int32_t, 20> MemoColWidthDef = {0, 4, 44, 19, 12, 7, 8, 12, 8, 9, 4, 6, 3, 3, 9, 8, 6, 12, 10, 8};
std::array<int32_t, 20> MemoColUseDef = {0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1, 0, 0, 0};
std::array<int32_t, 20> MemoColOrder = {0, 1, 2, 3, 4, 5, 0, 7, 0, 0, 8, 9, 10, 11, 12, 13, 14, 15, 0, 6};
const std::array<int32_t, 20> MemoColWidthMin = {0, 4, 30, 15, 6, 7, 5, 5, 5, 5,
                                                 3, 5, 3,  3,  7, 5, 6, 3, 6, 6};
const std::array<int32_t, 20> MemoColWidthMax = {0, 4,  60, 40, 15, 15, 8,  12, 12, 12,
                                                 5, 12, 5,  5,  12, 10, 30, 15, 12, 20};

// Empty text returns 0 and leaves value and text alone. Unreadable text counts as low, and a
// number outside the range moves to the nearer limit: 75 in 1..50 becomes 50.
int32_t GetEditIntInRange(QString &text, int32_t low, int32_t high, int32_t &value)
{
    const QString trimmed = TrimStr(text);
    if (trimmed.isEmpty())
        return 0;
    int32_t n = 0;
    if (!TextToInt(trimmed, n))
        n = low;
    n = ClampI(n, low, high);
    value = n;
    text = QString::number(n);
    return n;
}

// Empty text sets the flag and keeps the value; unreadable text clears it and shows the old value
// again. A number sets it only strictly between the limits: in 1..9, 5 does, while 9 and a clamped
// 12 do not.
void CheckIntTextInRange(QString &text, int32_t low, int32_t high, bool &flag, int32_t &value)
{
    flag = true;
    const QString trimmed = TrimStr(text);
    if (trimmed.isEmpty())
        return;
    flag = false;
    int32_t n = 0;
    if (!TextToInt(trimmed, n)) {
        text = QString::number(value);
        return;
    }
    n = ClampI(n, low, high);
    value = n;
    flag = n != low && n != high;
    text = QString::number(n);
}

void GetEditFloatInRange(QString &text, float &value, int32_t width, int32_t decimals, float high, float low)
{
    // The old value is brought into range first, since it is what stays when the text is empty or
    // refused. Note that high comes before low in the parameters.
    value = MinOfSingles(high, MaxOfSingles(low, value));
    const QString trimmed = TrimStr(text);
    if (trimmed.isEmpty())
        return;
    float f = 0;
    if (TextToSingle(trimmed, f) && low <= f && f <= high) {
        value = f;
        // An accepted text stays as typed, without being reformatted.
        return;
    }
    text = TrimStr(FloatToFixed(value, width, decimals));
}

float MaxOfSingles(float a, float b)
{
    // If either number is NaN the comparison fails and b is returned.
    return a > b ? a : b;
}

float MinOfSingles(float a, float b)
{
    return a < b ? a : b;
}

QString ReplaceCtrlChars(const QString &text)
{
    QString result = TrimStr(text);
    for (QChar &ch : result)
        if (ch.unicode() < 20)
            ch = u' ';
    return result;
}

void CreateCourierFont(QFont &font)
{
    // The character set of the font has no counterpart here; the family and size are what the views rely on.
    font = QFont(QStringLiteral("Courier New"), 8);
    // Lets Qt fall back on another typewriter font where Courier New is not installed.
    font.setStyleHint(QFont::TypeWriter);
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
}

// These bits are twice the enum's values, so a cast cannot replace the function: bold with
// underline is 10 here.
int32_t FontStyleToBits(TFontStyles style)
{
    int32_t bits = 0;
    if (style & TFontStyle::fsBold)
        bits += 2;
    if (style & TFontStyle::fsItalic)
        bits += 4;
    if (style & TFontStyle::fsUnderline)
        bits += 8;
    if (style & TFontStyle::fsStrikeOut)
        bits += 16;
    return bits;
}

TFontStyles BitsToFontStyle(int32_t bits)
{
    TFontStyles style;
    style.setFlag(TFontStyle::fsBold, bits & 2);
    style.setFlag(TFontStyle::fsItalic, bits & 4);
    style.setFlag(TFontStyle::fsUnderline, bits & 8);
    style.setFlag(TFontStyle::fsStrikeOut, bits & 16);
    return style;
}

// The code is read as a product of primes: 6 means bold and italic, 1 no style, and 0, divisible
// by all four, sets every style.
TFontStyles OldCodeToFontStyle(int32_t code)
{
    TFontStyles style;
    style.setFlag(TFontStyle::fsBold, code % 2 == 0);
    style.setFlag(TFontStyle::fsItalic, code % 3 == 0);
    style.setFlag(TFontStyle::fsUnderline, code % 5 == 0);
    style.setFlag(TFontStyle::fsStrikeOut, code % 7 == 0);
    return style;
}
