#include "dt_nodecard.h"

#include "d_Common.h"
#include "d_msg.h"
#include "dn_globl.h"
#include "dt_root.h"
#include "dt_techset.h"
#include "dt_time.h"

#include <QStringList>

QString TechCurrencyText;
QString TechLengthUnitText;

void InitTechUnitTexts()
{
    TechCurrencyText = PadRightStr(WorkInfo.RubSym, 5);
    TechLengthUnitText = TechMsg(QStringLiteral("T294"), QStringLiteral("см"));
}

void ClearHeadCells(THeadCells &cells)
{
    for (auto &line : cells.Cell)
        line.fill(QStringLiteral(" "));
    cells.Widths.fill(0);
}

void PutHeadCell(THeadCells &cells, int32_t line, int32_t col, const QString &text)
{
    if (line < 1 || line > 4 || col < 1 || col > 20)
        return;
    cells.Cell[line][col] = TrimStr(text);
}

void PutHeadCellFirstEmpty(THeadCells &cells, int32_t col, const QString &text)
{
    if (col < 1 || col > 20)
        return;
    for (int32_t line = 1; line <= 4; ++line)
        if (IsBlank(cells.Cell[line][col])) {
            PutHeadCell(cells, line, col, text);
            return;
        }
}

QStringList WrapTextLines(const QString &text, int32_t w)
{
    QStringList lines;
    if (w < 1 || text.size() <= w)
        return {text};
    QString rest = text;
    while (rest.size() > w) {
        int32_t cut = 0;
        for (int32_t p = w; p >= 2; --p)
            if (rest[p - 1] == u' ') {
                cut = p;
                break;
            }
        if (cut == 0)
            cut = w;
        lines.append(rest.left(cut));
        rest = TrimStr(rest.mid(cut));
    }
    lines.append(rest);
    return lines;
}

namespace
{
// Every word longer than the width gets a blank inside it, and the pieces are checked again, so that the
// wrap below never has to cut inside a word of a heading.
QString BreakLongWords(const QString &text, int32_t width)
{
    if (width < 1)
        return text;
    QStringList out;
    QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString word = words[i];
        if (word.size() <= width) {
            out.append(word);
            continue;
        }
        const int32_t len = int32_t(word.size());
        const int32_t d = len - width > 2 ? width : MaxI(3, len - 3);
        out.append(word.left(d));
        words.insert(i + 1, word.mid(d));
    }
    return out.join(u' ');
}
} // namespace

void WrapHeadCellText(THeadCells &cells, int32_t col, int32_t start, int32_t width, const QString &text)
{
    const QStringList lines = WrapTextLines(BreakLongWords(TrimStr(text), width), width);
    for (qsizetype k = 0; k < lines.size(); ++k)
        PutHeadCell(cells, start + int32_t(k), col, lines[k]);
}

void WrapHeadCellMemo(THeadCells &cells, int32_t col, int32_t start, const QString &text)
{
    WrapHeadCellText(cells, col, start, GetMemoColWidth(col), text);
}

void WrapHeadCellRecord(THeadCells &cells, int32_t col, int32_t start, int32_t width, const QString &text)
{
    if (col >= 1 && col <= 15)
        cells.Widths[col] = width;
    WrapHeadCellText(cells, col, start, width, text);
}

void FillTechHeadCells(THeadCells &cells)
{
    const auto t = [](const char *key, const char16_t *deflt) {
        return TechMsg(QString::fromLatin1(key), QString::fromUtf16(deflt));
    };
    ClearHeadCells(cells);
    WrapHeadCellMemo(cells, 1, 2, t("T360", u"N оп."));
    PutHeadCell(cells, 2, 2, t("T361", u"Наименование операции"));
    PutHeadCell(cells, 1, 3, t("T362", u"Оборудование"));
    PutHeadCell(cells, 2, 3, t("T363", u"вспомогательное"));
    PutHeadCell(cells, 3, 3, t("T364", u"оборудование"));
    WrapHeadCellMemo(cells, 4, 1, t("T365", u"Глубина шва"));
    WrapHeadCellMemo(cells, 5, 1, t("T366", u"Тип стежка"));
    WrapHeadCellMemo(cells, 6, 1, t("T367", u"Число стежков"));
    WrapHeadCellMemo(cells, 7, 1, t("T368", u"Длина шва"));
    WrapHeadCellMemo(cells, 9, 1, t("T369", u"Длина строчки"));
    WrapHeadCellMemo(cells, 10, 1, t("T371", u"Разр"));
    WrapHeadCellMemo(cells, 12, 1, t("T373", u"N раб"));
    WrapHeadCellMemo(cells, 14, 1, t("T375", u"Стоимость"));
    WrapHeadCellMemo(cells, 15, 1, t("T376", u"Выпуск в смену"));
    WrapHeadCellMemo(cells, 16, 1, t("T377", u"Примечание"));
    WrapHeadCellMemo(cells, 17, 1, t("T378", u"Код операции"));
    WrapHeadCellMemo(cells, 18, 1, t("T379", u"Скорость машины"));
    WrapHeadCellMemo(cells, 19, 1, t("T380", u"Нитки"));
    PutHeadCell(cells, 1, 11, t("T372", u"Время"));
    PutHeadCell(cells, 1, 13, t("T374", u"Уч."));

    PutHeadCellFirstEmpty(cells, 11, GetTimeUnitCaption(TimeUnitMain));
    PutHeadCellFirstEmpty(cells, 14, TechCurrencyText);
    PutHeadCellFirstEmpty(cells, 4, TechSet1[18] ? TechLengthUnitText : QString());
    PutHeadCellFirstEmpty(cells, 6, SubstInt(t("T381", u"на %i см"), TechSet1[26] ? 5 : 1));
    PutHeadCellFirstEmpty(cells, 7, t("T382", u"см"));
    PutHeadCellFirstEmpty(cells, 8, t("T383", u"Цепочка, см"));
    PutHeadCellFirstEmpty(cells, 9, t("T384", u"см"));
    PutHeadCellFirstEmpty(cells, 15, t("T385", u"шт."));
    PutHeadCellFirstEmpty(cells, 18, t("T386", u"см/мин"));
    PutHeadCellFirstEmpty(cells, 18, t("T387", u"макс."));
}
