// What the price-rate table dialog does without its window: factors and rates, the cell texts and the
// reading of the grid back into a table (technology editor).
#pragma once

#include "dt_root.h"

#include <QString>

#include <array>
#include <vector>
#include <cstdint>

// Cell texts of kinds 1..6 (first index) and grades 1..9 (second); slot 0 of each unused.
using TPriceCells = std::array<std::array<QString, MaxGrades + 1>, MaxWorkKinds + 1>;

// Grades 2..9 of every kind row multiplied by the row's rate of grade 1.
void PriceFactorsToRates(prctb &table);
// Grades 2..9 divided by the row's rate of grade 1; a row whose rate is 0.0001 or less stays as it is.
void PriceRatesToFactors(prctb &table);

// A value as the format box's "w.d" asks (width 5, no decimals for a text that is no format), trimmed.
QString PriceCellText(float value, const QString &format);
// A grade's rate as the rate view shows it: the exact product of the kind's rate and the grade's factor (the
// decimals the two Singles stand for) rounded once to the format's decimals, a half away from zero: 0.03647 x
// 2.903 is 0.10587241, shown 0.10587 at five decimals.
QString PriceRateText(float rate, float factor, const QString &format);
// The cells of grades 1..maxGrade of the table held as factors, shown as factors or as rates; the others stay
// empty. The kinds' rates and the factors, which the table keeps, show whole (PriceCellText).
TPriceCells PriceGridTexts(const prctb &factors, bool rates, const QString &format, int32_t maxGrade);

// What reading the grid back found: the table (factors, showsalary as the grid shows), whether any cell was
// typed over, the first cell that holds no number (kind 0: none) and the cells held to 0..1000.
struct TPriceGridRead {
    prctb table;
    bool typed = false;
    // The first cell that holds no number, or that was left blank (blank): every price is worked out from the
    // rates and factors, so none is left out.
    int32_t badKind = 0;
    int32_t badGrade = 0;
    bool blank = false;
    struct TClamped {
        int32_t kind;
        int32_t grade;
        QString typed;
        float taken;
    };
    std::vector<TClamped> clamped;
};

// The grid read back. A cell still showing the text it was filled with, or the same number spelt otherwise,
// keeps the value behind it, as the format shows fewer decimals than the table holds: an untouched grid gives
// back the table it was filled from. A typed cell is read as typed (a blank one is refused) and held to 0..1000; with rates shown, a
// kind's grades are divided by its rate of grade 1 (a row whose rate is 0.0001 or less keeps them). factors
// is the table the grid was filled from, as factors; grades above maxGrade keep their factors from it.
TPriceGridRead ReadPriceGrid(const TPriceCells &cells, const TPriceCells &filled, const prctb &factors, bool rates,
                             int32_t maxGrade);
// A number format of the "w.d" form (or "w").
bool IsPriceFormat(const QString &format);

// The number format of the grid in the settings ("9.5" when none is stored).
void StorePriceFormat(const QString &format);

// Row headings: grade 1 is the rate, the others rates or factors as shown.
QString PriceRowHeading(int32_t grade, bool rates);
QString PriceCornerHeading();
// The letter of work kind k right-aligned in three characters.
QString PriceKindHeading(int32_t kind);
