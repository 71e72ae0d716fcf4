/*
 * Answers the editor's questions about the text columns and the title and separator files from the
 * settings, with built-in defaults behind them. Widths and use flags are stored as comma lists,
 * which ListWord takes apart one word at a time, and a column's position comes from a fixed order
 * table.
 */
#include "te_techsetpending.h"

#include "d_Common.h"
#include "d_regini.h"
#include "d_syst.h"
#include "dn_globl.h"
#include "p_path.h"

// Weak, so that the settings unit's own definitions take their place the day it lands, without a clash.
#define KRV_PENDING __attribute__((weak))

namespace
{
const QString Section = QStringLiteral("Technolog");

// Word n (1-based) of a comma list as an integer; false when missing or not a number.
bool ListWord(const QString &text, int32_t n, int32_t &value)
{
    // Empty words keep their place: in "40,,60" word 1 is 40, word 2 fails as no number, and word
    // 4 fails as past the end.
    const QStringList words = text.split(u',');
    if (n < 1 || n > words.size())
        return false;
    bool ok = false;
    value = TrimStr(words[n - 1]).toInt(&ok);
    return ok;
}

QString ReadKey(const QString &key, const QString &deflt)
{
    return RegIni ? RegIni->ReadString(Section, key, deflt) : deflt;
}
} // namespace

KRV_PENDING QString FormatColumnList(const TColumnValues &values)
{
    QStringList words;
    for (int32_t n = 1; n <= 19; ++n)
        words.append(QString::number(values[n]));
    return words.join(u',');
}

KRV_PENDING void ParseColumnList(const QString &text, TColumnValues &values)
{
    // Bad or missing words become 0 here, not the default; words after the 19th are ignored.
    values.fill(0);
    for (int32_t n = 1; n <= 19; ++n) {
        int32_t v = 0;
        values[n] = ListWord(text, n, v) ? v : 0;
    }
}

KRV_PENDING int32_t GetMemoColWidth(int32_t n)
{
    if (n < 1 || n > 19)
        return 0;
    int32_t v = 0;
    return ListWord(ReadKey(QStringLiteral("mfitemwidth"), FormatColumnList(MemoColWidthDef)), n, v)
               ? v
               : MemoColWidthDef[n];
}

KRV_PENDING int32_t GetMemoColPos(int32_t n)
{
    if (n < 1 || n > 19)
        return 0;
    int32_t flag = 0;
    if (!ListWord(ReadKey(QStringLiteral("mfitemuse"), FormatColumnList(MemoColUseDef)), n, flag))
        flag = MemoColUseDef[n];
    // The setting only switches the column on or off; the position itself is fixed.
    return flag != 0 ? MemoColOrder[n] : 0;
}

// Use flags are not looked at, so a column that GetMemoColPos reports as 0 can still be found.
KRV_PENDING int32_t FindMemoColByPos(int32_t p)
{
    if (p <= 0)
        return 0;
    for (int32_t n = 1; n <= 19; ++n)
        if (MemoColOrder[n] == p)
            return n;
    return 0;
}

KRV_PENDING int32_t MaxMemoColPos()
{
    int32_t m = 0;
    for (int32_t n = 1; n <= 19; ++n)
        m = MaxI(m, MemoColOrder[n]);
    return m;
}

KRV_PENDING QString GetTitleBeginFileName()
{
    return LocalPath(ReadKey(QStringLiteral("TitBeg"), DepositoryDir + QStringLiteral("w_Rt_b.TXT")));
}

KRV_PENDING QString GetTitleEndFileName()
{
    return LocalPath(ReadKey(QStringLiteral("TitEnd"), DepositoryDir + QStringLiteral("w_Rt_e.TXT")));
}

KRV_PENDING QString GetOperSeparatorFileName()
{
    return WorkDir + QStringLiteral("oper_separator.dat");
}
