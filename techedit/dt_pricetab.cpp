/*
 * Converts a price table between factors and rates, writes it as grid texts and reads the edited
 * grid back. In the row of a work kind, grade 1 holds the base rate and the higher grades hold
 * factors of it, or the rates themselves after PriceFactorsToRates. ReadPriceGrid tells edited
 * cells by comparing them with the texts from PriceGridTexts, so the caller has to keep those and
 * pass them as filled, made with the same rates setting.
 */
#include "dt_pricetab.h"

#include "d_Common.h"
#include "d_decimal.h"
#include "d_msg.h"
#include "d_regini.h"
#include "dt_ops.h"
#include "op_edit.h"

#include <QRegularExpression>

#include <algorithm>

void PriceFactorsToRates(prctb &table)
{
    for (int32_t k = 1; k <= MaxWorkKinds; ++k) {
        auto &row = table.p[std::size_t(k)];
        // Grade 1 is left out, as it is the multiplier: base 2 and factor 1.5 give rate 3. A
        // second call would multiply again, so the caller must know which form the table is in.
        for (int32_t g = 2; g <= MaxGrades; ++g)
            MulByF(row[std::size_t(g)], row[1]);
    }
}

void PriceRatesToFactors(prctb &table)
{
    for (int32_t k = 1; k <= MaxWorkKinds; ++k) {
        auto &row = table.p[std::size_t(k)];
        // No factor can be worked out of a base rate near zero, so such a row stays as it is.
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
    // Only the decimals of the format are used; the width is read and ignored.
    ParseNumFormat(format, w, d);
    return KeptFloatText(value, d);
}

QString PriceRateText(float rate, float factor, const QString &format)
{
    int32_t w = 0;
    int32_t d = 0;
    ParseNumFormat(format, w, d);
    using Wide = __int128;
    // Works on the decimal digits of both numbers in integers, so that no binary rounding of the
    // product shifts a figure that ends in a half.
    const TSingleDigits r = SingleDigits(rate), f = SingleDigits(factor);
    // The product is n x 10^e exactly; in units of the last decimal shown it is n x 10^(e + d).
    Wide n = Wide(r.Digits) * Wide(f.Digits);
    // Digits 125 and 13, both with exponent -1, give n = 1625. With two decimals shift is 0 and
    // the text becomes 16.25; with one it is -1, 162.5 rounds to 163 and the text becomes 16.3.
    const int32_t shift = r.Exponent + f.Exponent + d;
    const bool negative = n < 0;
    if (negative)
        n = -n;
    QString digits;
    if (shift >= 0) {
        // Whole units: the product's digits and the zeros of the decimals it has not.
        QString text;
        for (Wide m = n; m > 0; m /= 10)
            text.prepend(QChar(u'0' + int(m % 10)));
        digits = n == 0 ? QStringLiteral("0") : text + QString(shift, u'0');
    } else {
        // Rounded once, a half away from zero, as a figure is shown.
        Wide units = 0;
        // 10^36 still fits a signed 128-bit integer. With more places to drop, units stays 0.
        if (-shift <= 36) {
            Wide q = 1;
            for (int32_t i = 0; i < -shift; ++i)
                q *= 10;
            units = n / q + (2 * (n % q) >= q ? 1 : 0);
        }
        for (Wide m = units; m > 0; m /= 10)
            digits.prepend(QChar(u'0' + int(m % 10)));
        if (digits.isEmpty())
            digits = QStringLiteral("0");
    }
    if (d > 0) {
        // Zeros in front leave a digit before the point: "5" with two decimals becomes "005" and
        // then "0.05".
        if (digits.size() <= d)
            digits = QString(d + 1 - digits.size(), u'0') + digits;
        digits.insert(digits.size() - d, u'.');
    }
    // The sign is dropped when only zeros are left, so that no "-0.00" appears.
    return negative && digits.contains(QRegularExpression(QStringLiteral("[1-9]"))) ? u'-' + digits : digits;
}

TPriceCells PriceGridTexts(const prctb &factors, bool rates, const QString &format, int32_t maxGrade)
{
    TPriceCells cells;
    const int32_t top = std::clamp(maxGrade, 1, MaxGrades);
    for (int32_t k = 1; k <= MaxWorkKinds; ++k) {
        const auto &row = factors.p[std::size_t(k)];
        // Grade 1 shows the base rate in both views. Rates are worked out for the text only and
        // factors stays unchanged; grades above top keep empty texts.
        for (int32_t g = 1; g <= top; ++g)
            cells[std::size_t(k)][std::size_t(g)] = rates && g >= 2 ? PriceRateText(row[1], row[std::size_t(g)], format)
                                                                     : PriceCellText(row[std::size_t(g)], format);
    }
    return cells;
}

TPriceGridRead ReadPriceGrid(const TPriceCells &cells, const TPriceCells &filled, const prctb &factors, bool rates,
                             int32_t maxGrade)
{
    TPriceGridRead out;
    // Starting from the stored table keeps the values of untouched cells and of grades beyond
    // maxGrade.
    out.table = factors;
    out.table.showsalary = rates;
    // The unrounded numbers behind the grid, in the view the user saw. They stand in for cells
    // that were not edited or could not be read.
    prctb shown = factors;
    if (rates)
        PriceFactorsToRates(shown);
    const int32_t top = std::clamp(maxGrade, 1, MaxGrades);
    std::array<std::array<bool, MaxGrades + 1>, MaxWorkKinds + 1> typed{};
    prctb values = shown;
    // A cell typed as the number it showed: the figure behind it stands, as in a cell left alone.
    std::array<std::array<bool, MaxGrades + 1>, MaxWorkKinds + 1> asShown{};
    const auto number = [](const QString &text, float &v) {
        QString t = TrimStr(text);
        if (const qsizetype comma = t.indexOf(u','); comma >= 0)
            t[comma] = u'.';
        return !t.isEmpty() && TextToSingle(t, v);
    };
    for (int32_t k = 1; k <= MaxWorkKinds; ++k)
        for (int32_t g = 1; g <= top; ++g) {
            const QString &text = cells[std::size_t(k)][std::size_t(g)];
            if (text == filled[std::size_t(k)][std::size_t(g)]) {
                asShown[std::size_t(k)][std::size_t(g)] = true;
                continue;
            }
            float v = 0;
            // Compares as numbers, so 2.5 typed over a shown 2.50 is no edit.
            if (float was = 0; number(text, v) && number(filled[std::size_t(k)][std::size_t(g)], was) && v == was) {
                asShown[std::size_t(k)][std::size_t(g)] = true;
                continue;
            }
            typed[std::size_t(k)][std::size_t(g)] = true;
            out.typed = true;
            QString t = TrimStr(text);
            if (const qsizetype comma = t.indexOf(u','); comma >= 0)
                t[comma] = u'.';
            if (t.isEmpty() || !TextToSingle(t, v)) {
                // Only the first bad cell, by kind and then grade, is reported. Reading goes on,
                // and the bad cell keeps the value from shown.
                if (out.badKind == 0) {
                    out.badKind = k;
                    out.badGrade = g;
                    out.blank = t.isEmpty();
                }
                continue;
            }
            const float held = std::clamp(v, 0.0f, 1000.0f);
            // A value outside 0..1000 is accepted at the limit and listed with the text typed:
            // 1200 is held as 1000.
            if (held != v)
                out.clamped.push_back({k, g, text, held});
            values.p[std::size_t(k)][std::size_t(g)] = held;
        }
    for (int32_t k = 1; k <= MaxWorkKinds; ++k) {
        auto &row = out.table.p[std::size_t(k)];
        const auto &v = values.p[std::size_t(k)];
        const auto &t = typed[std::size_t(k)];
        // The base rate is a plain number in both views and needs no conversion.
        row[1] = v[1];
        for (int32_t g = 2; g <= top; ++g) {
            // A rate and a base rate as they were shown keep the factor: worked back out of them, it would
            // lose its last bits, and a rate shown rounded would take another.
            const bool kept = asShown[std::size_t(k)][1] && asShown[std::size_t(k)][std::size_t(g)];
            if (!rates)
                row[std::size_t(g)] = v[std::size_t(g)];
            else if ((t[1] || t[std::size_t(g)]) && !kept)
                row[std::size_t(g)] = v[1] > 0.0001f ? v[std::size_t(g)] * (1.0f / v[1]) : v[std::size_t(g)];
        }
    }
    return out;
}

bool IsPriceFormat(const QString &format)
{
    return IsNumFormat(format);
}

// Without an open RegIni nothing is stored.
void StorePriceFormat(const QString &format)
{
    // A format left as it was is not written, so that an OK without an edit leaves the settings file alone.
    if (RegIni && format != ReadPriceFormat())
        RegIni->WriteString(QStringLiteral("TECHNOLOG"), QStringLiteral("PriceTablesForm"), format);
}

QString PriceRowHeading(int32_t grade, bool rates)
{
    // The first grade is headed as a rate in both views, since its cell holds the base rate even
    // among factors.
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
    // Filled on the left to three characters, so a single letter gets two spaces before it.
    return PadLeftStr(GetWorkKindLetter(kind), 3);
}
