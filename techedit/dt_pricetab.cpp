#include "dt_pricetab.h"

#include "d_Common.h"
#include "d_msg.h"
#include "d_regini.h"
#include "dt_ops.h"
#include "op_edit.h"

#include <algorithm>

void PriceFactorsToRates(prctb &table)
{
    for (int32_t k = 1; k <= MaxWorkKinds; ++k) {
        auto &row = table.p[std::size_t(k)];
        for (int32_t g = 2; g <= MaxGrades; ++g)
            MulByF(row[std::size_t(g)], row[1]);
    }
}

void PriceRatesToFactors(prctb &table)
{
    for (int32_t k = 1; k <= MaxWorkKinds; ++k) {
        auto &row = table.p[std::size_t(k)];
        if (row[1] <= 0.0001f)
            continue;
        const float inverse = 1.0f / row[1];
        for (int32_t g = 2; g <= MaxGrades; ++g)
            MulByF(row[std::size_t(g)], inverse);
    }
}

QString PriceCellText(float value, const QString &format)
{
    int32_t w = 0;
    int32_t d = 0;
    ParseNumFormat(format, w, d);
    return TrimStr(FloatToFixed(value, w, d));
}

TPriceCells PriceGridTexts(const prctb &shown, const QString &format, int32_t maxGrade)
{
    TPriceCells cells;
    const int32_t top = std::clamp(maxGrade, 1, MaxGrades);
    for (int32_t k = 1; k <= MaxWorkKinds; ++k)
        for (int32_t g = 1; g <= top; ++g)
            cells[std::size_t(k)][std::size_t(g)] =
                PriceCellText(shown.p[std::size_t(k)][std::size_t(g)], format);
    return cells;
}

prctb ReadPriceCells(const TPriceCells &cells, bool asRates, const prctb &shown, int32_t maxGrade)
{
    prctb table;
    table.Name = shown.Name;
    table.showsalary = asRates;
    const int32_t top = std::clamp(maxGrade, 1, MaxGrades);
    for (int32_t k = 1; k <= MaxWorkKinds; ++k)
        for (int32_t g = 1; g <= top; ++g)
            table.p[std::size_t(k)][std::size_t(g)] =
                std::clamp(ParseFloat(TrimStr(cells[std::size_t(k)][std::size_t(g)])), 0.0f, 1000.0f);
    if (asRates)
        PriceRatesToFactors(table);
    // The grades the grid does not show are taken over as factors.
    prctb kept = shown;
    if (kept.showsalary)
        PriceRatesToFactors(kept);
    for (int32_t k = 1; k <= MaxWorkKinds; ++k)
        for (int32_t g = top + 1; g <= MaxGrades; ++g)
            table.p[std::size_t(k)][std::size_t(g)] = kept.p[std::size_t(k)][std::size_t(g)];
    return table;
}

void StorePriceFormat(const QString &format)
{
    // A format left as it was is not written, so that an OK without an edit leaves the settings file alone.
    if (RegIni && format != ReadPriceFormat())
        RegIni->WriteString(QStringLiteral("TECHNOLOG"), QStringLiteral("PriceTablesForm"), format);
}

QString PriceRowHeading(int32_t grade, bool rates)
{
    if (grade <= 1)
        return TechMsg(QStringLiteral("T253"), QStringLiteral("Ставка")) + u' ' +
               ColonText(TechMsg(QStringLiteral("T254"), QStringLiteral("разряд"))) + u'1';
    const QString what = rates ? TechMsg(QStringLiteral("T250"), QStringLiteral("Ставка"))
                               : TechMsg(QStringLiteral("T251"), QStringLiteral("Коэффициент"));
    return what + u' ' + ColonText(TechMsg(QStringLiteral("T252"), QStringLiteral("разряд"))) +
           QString::number(grade);
}

QString PriceCornerHeading()
{
    return TechMsg(QStringLiteral("T256"), QStringLiteral("Разряд")) + QStringLiteral(" / ") +
           TechMsg(QStringLiteral("T257"), QStringLiteral("Вид работ"));
}

QString PriceKindHeading(int32_t kind)
{
    return PadLeftStr(GetWorkKindLetter(kind), 3);
}
