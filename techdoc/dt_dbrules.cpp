/*
 * Maps letters to 1-based numbers and back, rebuilds operation codes from them, tidies operation
 * lines and seams, and works out times and prices. Time and price share CalcNormTime, whose
 * percentage is added on top of the time. Results are cut to float at set steps, so regrouping the
 * arithmetic can change the last digit.
 */
#include "dt_dbrules.h"

#include "d_Common.h"

#include <cmath>

namespace DbRules
{
namespace
{
QChar LetterAt(const QString &letters, int32_t n)
{
    return n >= 1 && n <= letters.size() ? letters[n - 1] : QChar(u'X');
}

int32_t LetterIndex(const QString &letters, QChar ch)
{
    if (ch >= u'a' && ch <= u'z')
        ch = ch.toUpper();
    return int32_t(letters.indexOf(ch)) + 1;
}

// Characters from..from+2 (0-based) of the code when they form an integer, else the default.
QString CodePart(const QString &code, qsizetype from, const QString &deflt)
{
    const QString part = code.mid(from, 3).toUpper();
    int32_t n = 0;
    return part.isEmpty() || !TextToInt(part, n) ? deflt : part;
}

float CalcNormTime(float percent, float time)
{
    return float(float(1.0f + percent / 100.0f) * time) * TimeFactor;
}
} // namespace

QChar GetWorkKindLetter(int32_t n)
{
    return LetterAt(KindLetters, n);
}

QChar GetOpTypeLetter(int32_t n)
{
    return LetterAt(OpTypeLetters, n);
}

int32_t WorkKindLetterIndex(QChar ch)
{
    return LetterIndex(KindLetters, ch);
}

int32_t OpTypeLetterIndex(QChar ch)
{
    return LetterIndex(OpTypeLetters, ch);
}

QString RebuildOpCode(int32_t kind, int32_t type, const QString &code)
{
    // Number, sub-number and variant start at offsets 2, 5 and 8. A code "AB12" keeps "12", padded
    // to "012", and the missing parts become "000" and "001", giving two letters and "012000001X".
    const QString num =
        TrimStr(code).isEmpty() ? QStringLiteral("000") : CodePart(code, 2, QStringLiteral("000"));
    const QString sub = CodePart(code, 5, QStringLiteral("000"));
    const QString var = CodePart(code, 8, QStringLiteral("001"));
    return QString(GetWorkKindLetter(kind)) + GetOpTypeLetter(type) + PadLeftChar(num, u'0', 3) +
           PadLeftChar(sub, u'0', 3) + PadLeftChar(var, u'0', 3) + QStringLiteral("X");
}

int32_t CountOpSteps(const Op &line)
{
    for (int32_t n = MaxOpSteps; n > 0; --n)
        if (!TrimStr(line.OpSteps[std::size_t(n - 1)]).isEmpty())
            return n;
    return 0;
}

void CountSeams(Seams &seams)
{
    int32_t n = 0;
    // The first length under 0.001 ends the count: 5, 0, 3 gives 1.
    while (n < MaxSeamSegments && std::fabs(seams.s[std::size_t(n + 1)][1]) >= 0.001f)
        ++n;
    seams.ns = n;
}

void RemoveUnnamedOps(Ops &doc)
{
    int32_t kept = 0;
    for (int32_t i = 1; i <= doc.NumberOpers; ++i) {
        if (TrimStr(doc.o[std::size_t(i)].OpName).isEmpty())
            continue;
        ++kept;
        // kept never passes i, so no line is overwritten before it has been looked at.
        if (kept != i)
            doc.o.Renew(std::size_t(kept), doc.o[std::size_t(i)]);
    }
    doc.NumberOpers = kept;
}

float GetOpNormTime(const Op &line)
{
    return CalcNormTime(line.OpNUT, line.OpUchTime);
}

float GetOpPrice(const Op &line)
{
    if (line.OpType != 1)
        return 0;
    float x = float(CalcNormTime(line.OpNUT, line.OpTime0) * line.OpPrice);
    // Scales the price from OpTime0 to OpUchTime; the test avoids dividing by zero.
    x = line.OpTime0 != 0 ? float(x * float(line.OpUchTime / line.OpTime0)) : x;
    const float rounded = RoundToDecimals(x, WorkInfo.APt3);
    if (!WorkInfo.roundup)
        return rounded;
    const float scale = float(std::pow(10.0, WorkInfo.APt3));
    const float e = x * scale;
    const float whole = std::trunc(e);
    // With two decimals 1.234 gives e = 123.4 and becomes 1.24. A remainder up to 0.01 counts as
    // float noise and takes the ordinary rounding.
    return e - whole > 0.01f ? float((whole + 1) / scale) : rounded;
}
} // namespace DbRules
