/*
 * Holds the column settings of the technology text while they are edited, and moves them between
 * the registry settings and a TMemoColumns. ReadMemoColumns fills the structure, the toggle and
 * width functions change it in memory only, and SaveMemoColumns writes it back. Slots run from 1
 * to 19, with slot 0 unused.
 */
#include "dt_memostruct.h"

#include "d_Common.h"
#include "d_msg.h"
#include "d_regini.h"
#include "dn_globl.h"

#include <QStringList>

// Columns 1 to 3 cannot be switched off; the slots not listed here are false.
const std::array<bool, 20> MemoColFixed = {false, true, true, true};
std::array<QString, 20> MemoColTitles;

void LoadMemoColTitles()
{
    static const char16_t *const defaults[] = {u"N",
                                               u"Наименование операции",
                                               u"Оборудование",
                                               u"Ширина шва",
                                               u"Тип стежка",
                                               u"Число стежков",
                                               u"Длина шва",
                                               u"Длина цепочки",
                                               u"Длина строчки",
                                               u"Разряд",
                                               u"Время",
                                               u"Число работников",
                                               u"Участок",
                                               u"Стоимость",
                                               u"Выпуск в смену",
                                               u"Примечание",
                                               u"Номер по коду",
                                               u"Скорость машины",
                                               u"Нитки"};
    // Column 1 has a key outside the run of the others: columns 2 to 19 take T670 to T687, as 668
    // + 2 = 670.
    MemoColTitles[1] = TechMsg(QStringLiteral("T689"), QString::fromUtf16(defaults[0]));
    for (int32_t n = 2; n <= 19; ++n)
        MemoColTitles[n] = TechMsg(QStringLiteral("T%1").arg(668 + n), QString::fromUtf16(defaults[n - 1]));
}

void DefaultMemoColumns(TMemoColumns &c)
{
    c.MemoColUse = MemoColUseDef;
    c.MemoColWidth = MemoColWidthDef;
}

void ReadMemoColumns(TMemoColumns &c)
{
    // Defaults go in first, because the loop below overwrites a use flag only when its field
    // parses.
    DefaultMemoColumns(c);
    const QString use = RegIni ? RegIni->ReadString(QStringLiteral("Technolog"), QStringLiteral("mfitemuse"),
                                                    FormatColumnList(MemoColUseDef))
                               : FormatColumnList(MemoColUseDef);
    const QStringList words = use.split(u',');
    for (int32_t n = 1; n <= 19; ++n) {
        bool ok = false;
        // The split keeps empty fields, so in "1,,0" the second column keeps its default and the 0
        // still belongs to the third.
        const int32_t v = n <= words.size() ? TrimStr(words[n - 1]).toInt(&ok) : 0;
        if (ok)
            c.MemoColUse[n] = v;
        c.MemoColWidth[n] = GetMemoColWidth(n);
    }
}

bool SaveMemoColumns(const TMemoColumns &c)
{
    if (!RegIni)
        return false;
    // Widths are written first; if that fails, the use flags are not written and the result is
    // false.
    return RegIni->WriteString(QStringLiteral("Technolog"), QStringLiteral("mfitemwidth"),
                               FormatColumnList(c.MemoColWidth)) &&
           RegIni->WriteString(QStringLiteral("Technolog"), QStringLiteral("mfitemuse"),
                               FormatColumnList(c.MemoColUse));
}

int32_t MemoColShownChars(const TMemoColumns &c, int32_t col)
{
    if (col < 1 || col > 19)
        return 4;
    return c.MemoColUse[col] != 0 ? c.MemoColWidth[col] : 4;
}

int32_t MemoColWidthFromPixels(int32_t col, int32_t pixels, int32_t charPixels)
{
    // With 86 pixels and 8 per character, (86 - 6) / 8 gives 10 characters. A character width of 0
    // gives 0, which is then raised to the column's minimum. col must be a valid slot of the range
    // tables.
    const int32_t chars = charPixels > 0 ? (pixels - 6) / charPixels : 0;
    return ClampI(chars, MemoColWidthMin[col], MemoColWidthMax[col]);
}

bool ToggleMemoColUse(TMemoColumns &c, int32_t col)
{
    // The range test stands first because MemoColFixed is indexed with col.
    if (col < 1 || col > 19 || MemoColFixed[col])
        return false;
    c.MemoColUse[col] = c.MemoColUse[col] != 0 ? 0 : 1;
    return true;
}

bool SetTypedMemoColWidth(TMemoColumns &c, int32_t col, const QString &text)
{
    if (col < 1 || col > 19)
        return false;
    bool ok = false;
    const int32_t v = TrimStr(text).toInt(&ok);
    // Unlike a dragged width, a typed one out of range is refused, not clamped, and the old width
    // stays.
    if (!ok || v < MemoColWidthMin[col] || v > MemoColWidthMax[col])
        return false;
    c.MemoColWidth[col] = v;
    return true;
}
