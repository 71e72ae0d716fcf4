// The figures of a model's pieces as its reports show them: one piece's area and perimeter in one size read
// the same in the metrics, the sets (with and without shrinkage), the crossing areas and the report window's
// forms of them, and a set's pieces add up to its totals as printed (pattern views and model viewer).
#pragma once

#include "d_decimal.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class TMemMod;

// The report formats of areas and print lengths, read once for a report: the text form of each, its
// decimals, and the exact number of square millimetres or millimetres in its unit.
struct TFigureFormats {
    QString AreaFormat, LengthFormat;
    int32_t AreaDecimals = 0, LengthDecimals = 0;
    TSingleDigits AreaDivisor{1, 0}, LengthDivisor{1, 0};
};
TFigureFormats ReadFigureFormats();

// An area or a print length of `units` units of its format's last decimal, as the reports write it.
QString AreaUnitsText(const TFigureFormats &f, int64_t units);
QString LengthUnitsText(const TFigureFormats &f, int64_t units);
// A figure no set holds (a contour part, an alternative contour): its own rounding, in units.
int64_t OwnAreaUnits(const TFigureFormats &f, float area);
int64_t OwnLengthUnits(const TFigureFormats &f, float length);

struct TShownPiece {
    bool Read = false;                                    // false for a placeholder: it has no figures
    int32_t Set = 0;                                      // its set number
    int32_t Count = 0;                                    // how many are cut for a garment
    int32_t Factor = 1;                                   // a piece kept as a half counts 2, as a quarter 4
    QString Mark;                                         // the count mark: "s", "h", "z" or " "
    // Of one piece: its area and perimeter measured on its shape in the size, its width and height as it is
    // turned on the desk, all of them the same wherever it lies there.
    float Area = 0, Perimeter = 0, Width = 0, Height = 0;
    // One piece's area and perimeter as shown, in units of the formats' last decimals: each its own rounding,
    // or one unit from it where its set's column needs it to meet the set's total.
    int64_t AreaUnits = 0, PerimeterUnits = 0;
    // Its alternative contour, when it has one, measured the same way (the piece's own figures without one);
    // being in no set's column, its area and perimeter show their own roundings. OuterWidth and OuterHeight
    // span every point of the piece, the alternative contour's too (its own width and height without one).
    bool Cover = false;
    float CoverArea = 0, CoverPerimeter = 0, CoverWidth = 0, CoverHeight = 0, OuterWidth = 0, OuterHeight = 0;
    int64_t CoverAreaUnits = 0, CoverPerimeterUnits = 0;

    // A row of the piece's count: the area of Count x Factor pieces, the perimeter of Count.
    int64_t RowAreaUnits() const { return AreaUnits * Count * Factor; }
    int64_t RowPerimeterUnits() const { return PerimeterUnits * Count; }
};

// The pieces of a model in one size, [1..n] (slot 0 unused). The pieces of a set are one column for its area
// and one for its perimeter, each piece counted as many times as it is cut, over the set's exact totals
// (ShownExactColumn); a piece of no set shows its own roundings.
struct TShownPieces {
    int32_t Size = 0;
    TFigureFormats Formats;
    std::vector<TShownPiece> Pieces;

    const TShownPiece &Of(int32_t n) const;
    QString AreaText(int32_t n) const;
    QString RowAreaText(int32_t n) const;
    QString PerimeterText(int32_t n) const;
    QString RowPerimeterText(int32_t n) const;
    // The area of the alternative contour of piece n, or of the piece itself when it has none.
    QString CoverAreaText(int32_t n) const;
    // The set's totals over the rows that `listed` lets through (every piece of the set that was read).
    int64_t SetAreaUnits(int32_t set, const std::function<bool(int32_t)> &listed = {}) const;
    int64_t SetPerimeterUnits(int32_t set, const std::function<bool(int32_t)> &listed = {}) const;

private:
    int64_t SetSum(int32_t set, int64_t (TShownPiece::*row)() const,
                   const std::function<bool(int32_t)> &listed) const;
};
// The printed piece sheets, the metrics, the sets, the crossing areas and the report window all take their
// figures of a piece from here.
TShownPieces ShownPiecesOfSize(TMemMod &m, int32_t size);
// One piece measured so, with its own roundings (no set's column): for a caller that needs one piece's
// figures, measured as ShownPiecesOfSize measures them.
TShownPiece MeasuredPiece(TMemMod &m, int32_t size, int32_t n, const TFigureFormats &f);

// The shrinkage of a set: whether it has one, its factor with every decimal it has (three at least, as
// "10.3" writes it), and the set's area as printed times that factor, rounded once.
bool HasShrink(float shrink);
QString ShrinkFactorText(float shrink);
QString ShrunkAreaText(const TFigureFormats &f, int64_t areaUnits, float shrink);
