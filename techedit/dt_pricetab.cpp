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
    return KeptFloatText(value, d);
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

TPriceGridRead ReadPriceGrid(const TPriceCells &cells, const TPriceCells &filled, const prctb &factors, bool rates,
                             int32_t maxGrade)
{
    TPriceGridRead out;
    out.table = factors;
    out.table.showsalary = rates;
    prctb shown = factors;
    if (rates)
        PriceFactorsToRates(shown);
    const int32_t top = std::clamp(maxGrade, 1, MaxGrades);
    std::array<std::array<bool, MaxGrades + 1>, MaxWorkKinds + 1> typed{};
    prctb values = shown;
    for (int32_t k = 1; k <= MaxWorkKinds; ++k)
        for (int32_t g = 1; g <= top; ++g) {
            const QString &text = cells[std::size_t(k)][std::size_t(g)];
            if (text == filled[std::size_t(k)][std::size_t(g)])
                continue;
            typed[std::size_t(k)][std::size_t(g)] = true;
            out.typed = true;
            float v = 0;
            QString t = TrimStr(text);
            if (const qsizetype comma = t.indexOf(u','); comma >= 0)
                t[comma] = u'.';
            if (t.isEmpty() || !TextToSingle(t, v)) {
                if (out.badKind == 0) {
                    out.badKind = k;
                    out.badGrade = g;
                    out.blank = t.isEmpty();
                }
                continue;
            }
            const float held = std::clamp(v, 0.0f, 1000.0f);
            if (held != v)
                out.clamped.push_back({k, g, text, held});
            values.p[std::size_t(k)][std::size_t(g)] = held;
        }
    for (int32_t k = 1; k <= MaxWorkKinds; ++k) {
        auto &row = out.table.p[std::size_t(k)];
        const auto &v = values.p[std::size_t(k)];
        const auto &t = typed[std::size_t(k)];
        row[1] = v[1];
        for (int32_t g = 2; g <= top; ++g) {
            // A rate and a base rate typed as they were shown keep the factor: worked back out of them, it
            // would lose its last bits.
            const bool asShown = v[1] == shown.p[std::size_t(k)][1] &&
                                 v[std::size_t(g)] == shown.p[std::size_t(k)][std::size_t(g)];
            if (!rates)
                row[std::size_t(g)] = v[std::size_t(g)];
            else if ((t[1] || t[std::size_t(g)]) && !asShown)
                row[std::size_t(g)] = v[1] > 0.0001f ? v[std::size_t(g)] * (1.0f / v[1]) : v[std::size_t(g)];
        }
    }
    return out;
}

bool IsPriceFormat(const QString &format)
{
    return IsNumFormat(format);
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
