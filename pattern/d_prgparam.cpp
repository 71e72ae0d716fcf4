/*
 * Finds a piece program's parameter by identifier and splits program lines into words, trimmed
 * texts and bracketed names, handing text results back through reference arguments.
 */
#include "d_prgparam.h"

#include <algorithm>

int32_t MaxPrgParams()
{
    return PrgParamSlots;
}

int32_t FindPrgParam(const ovoparameters &list, const QString &text)
{
    const int32_t n = std::clamp(list.n, 0, PrgParamSlots);
    for (int32_t i = 1; i <= n; ++i)
        if (list.p[i].idx == text)
            return i;
    return 0;
}

void GetPrgWord(int32_t n, const QString &line, const CharSet &delimiters, QString &word)
{
    word = ExtractWordN(n, line, delimiters).trimmed();
}

void TrimPrgText(const QString &text, QString &result)
{
    // Only characters up to the space code are cut, control characters included; a no-break space
    // stays, unlike with trimmed().
    qsizetype a = 0;
    qsizetype b = text.size();
    while (a < b && text[a].unicode() <= u' ')
        ++a;
    while (b > a && text[b - 1].unicode() <= u' ')
        --b;
    result = text.mid(a, b - a);
}

bool CutBracketParam(QString &line, QString &name, int32_t &position)
{
    const qsizetype open = line.indexOf(QChar(u'<'));
    const qsizetype close = line.indexOf(QChar(u'>'));
    if (open < 0 || close < 0 || open > close)
        return false;
    // For "A<b >C" the name is "b", the line becomes "AC" and position is 2.
    TrimPrgText(line.mid(open + 1, close - open - 1), name);
    line.remove(open, close - open + 1);
    position = int32_t(open + 1);
    return true;
}
