// What the price-rate table dialog does without its window: factors and rates, the cell texts and the
// reading of the grid back into a table (technology editor).
#pragma once

#include "dt_root.h"

#include <QString>

#include <array>
#include <cstdint>

// Cell texts of kinds 1..6 (first index) and grades 1..9 (second); slot 0 of each unused.
using TPriceCells = std::array<std::array<QString, MaxGrades + 1>, MaxWorkKinds + 1>;

// Grades 2..9 of every kind row multiplied by the row's rate of grade 1.
void PriceFactorsToRates(prctb &table);
// Grades 2..9 divided by the row's rate of grade 1; a row whose rate is 0.0001 or less stays as it is.
void PriceRatesToFactors(prctb &table);

// A value as the format box's "w.d" asks (width 5, no decimals for a text that is no format), trimmed.
QString PriceCellText(float value, const QString &format);
// The cells of grades 1..maxGrade; the others stay empty.
TPriceCells PriceGridTexts(const prctb &shown, const QString &format, int32_t maxGrade);

// The table the grid holds: grades 1..maxGrade of every kind read (not a number is 0) and held to 0..1000,
// taken as rates or factors as asRates says; grades above maxGrade keep their factors from the table the
// grid was filled from (shown, rates when its showsalary is set), so a lowered grade count loses nothing.
prctb ReadPriceCells(const TPriceCells &cells, bool asRates, const prctb &shown, int32_t maxGrade);

// The number format of the grid in the settings ("9.5" when none is stored).
void StorePriceFormat(const QString &format);

// Row headings: grade 1 is the rate, the others rates or factors as shown.
QString PriceRowHeading(int32_t grade, bool rates);
QString PriceCornerHeading();
// The letter of work kind k right-aligned in three characters.
QString PriceKindHeading(int32_t kind);
