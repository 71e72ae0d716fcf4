/*
 * Measures the pieces of a model in one size and turns their figures into whole units of the last
 * printed decimal, so that totals are added as integers and agree with the printed rows.
 * ReadFigureFormats comes first, since the decimals and divisors it finds decide every rounding.
 * MeasureInto then measures a piece and gives it its own roundings, and ShownPiecesOfSize replaces
 * area and perimeter units set by set with those of the set's column. The text functions only
 * format units already stored.
 */
#include "v_piecefig.h"

#include "d_Common.h"
#include "d_det.h"
#include "d_detlines.h"
#include "d_detmeas.h"
#include "d_memmod.h"
#include "d_model.h"
#include "d_units.h"
#include "v_detcount.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
// Turns whole units back into a number for formatting: 1234 units with 2 decimals give 12.34. The
// clamp stops at 22 because 10^22 is the largest power of ten a double holds exactly.
double UnitsValue(int64_t units, int32_t decimals)
{
    return double(units) / std::pow(10.0, std::clamp(decimals, 0, 22));
}

// A unit's millimetres as the decimal they are (25.4, not the double nearest it), squared for an area unit.
TSingleDigits Squared(const TSingleDigits &x)
{
    // 25.4 is 254 with exponent -1; its square is 64516 with exponent -2, which is 645.16 with
    // nothing rounded.
    return {x.Digits * x.Digits, 2 * x.Exponent};
}

int64_t OwnUnits(float x, const TSingleDigits &divisor, int32_t decimals)
{
    int64_t units = 0;
    // A figure that cannot be expressed in units counts as 0, whatever the failed call left in
    // units.
    return ExactShownUnits(SingleDigits(x), divisor, decimals, units) ? units : 0;
}
} // namespace

TFigureFormats ReadFigureFormats()
{
    TFigureFormats f;
    double factor = 1;
    const int32_t areaUnit = ReadAreaFormat(factor, f.AreaFormat);
    int32_t width = 0;
    ParseNumFormat(f.AreaFormat, width, f.AreaDecimals);
    // An area unit is the square of the length unit of the same number.
    f.AreaDivisor = Squared(ShortestDecimal(MillimetresPerUnit(areaUnit)));
    const lenformat lf = ReadPrintLengthFormat();
    f.LengthFormat = lf.f;
    ParseNumFormat(f.LengthFormat, width, f.LengthDecimals);
    f.LengthDivisor = ShortestDecimal(MillimetresPerUnit(lf.u));
    return f;
}

QString AreaUnitsText(const TFigureFormats &f, int64_t units)
{
    return FormatFloatWD(f.AreaFormat, false, UnitsValue(units, f.AreaDecimals));
}

QString LengthUnitsText(const TFigureFormats &f, int64_t units)
{
    return FormatFloatTrim(f.LengthFormat, UnitsValue(units, f.LengthDecimals));
}

int64_t OwnAreaUnits(const TFigureFormats &f, float area)
{
    return OwnUnits(area, f.AreaDivisor, f.AreaDecimals);
}

int64_t OwnLengthUnits(const TFigureFormats &f, float length)
{
    return OwnUnits(length, f.LengthDivisor, f.LengthDecimals);
}

const TShownPiece &TShownPieces::Of(int32_t n) const
{
    // One shared empty piece answers for slot 0 and for numbers out of range, so the text methods
    // print zero figures instead of reading past the vector.
    static const TShownPiece none;
    return n >= 1 && std::size_t(n) < Pieces.size() ? Pieces[std::size_t(n)] : none;
}

QString TShownPieces::AreaText(int32_t n) const
{
    return AreaUnitsText(Formats, Of(n).AreaUnits);
}

QString TShownPieces::RowAreaText(int32_t n) const
{
    return AreaUnitsText(Formats, Of(n).RowAreaUnits());
}

QString TShownPieces::PerimeterText(int32_t n) const
{
    return LengthUnitsText(Formats, Of(n).PerimeterUnits);
}

QString TShownPieces::RowPerimeterText(int32_t n) const
{
    return LengthUnitsText(Formats, Of(n).RowPerimeterUnits());
}

QString TShownPieces::CoverAreaText(int32_t n) const
{
    const TShownPiece &p = Of(n);
    // CoverAreaUnits is the piece's own rounding, while AreaUnits may have been moved by its set's
    // column. A piece without an alternative contour must therefore show AreaUnits, or it would
    // differ from its row in the sets.
    return AreaUnitsText(Formats, p.Cover ? p.CoverAreaUnits : p.AreaUnits);
}

int64_t TShownPieces::SetSum(int32_t set, int64_t (TShownPiece::*row)() const,
                             const std::function<bool(int32_t)> &listed) const
{
    // The member pointer chooses between area rows and perimeter rows. Adding whole units keeps
    // the total equal to the printed rows: 150 and 275 units with 2 decimals make 425, printed as
    // 4.25. An empty `listed` lets every read piece of the set through.
    int64_t sum = 0;
    for (std::size_t n = 1; n < Pieces.size(); ++n)
        if (Pieces[n].Read && Pieces[n].Set == set && (!listed || listed(int32_t(n))))
            sum += (Pieces[n].*row)();
    return sum;
}

int64_t TShownPieces::SetAreaUnits(int32_t set, const std::function<bool(int32_t)> &listed) const
{
    return SetSum(set, &TShownPiece::RowAreaUnits, listed);
}

int64_t TShownPieces::SetPerimeterUnits(int32_t set, const std::function<bool(int32_t)> &listed) const
{
    return SetSum(set, &TShownPiece::RowPerimeterUnits, listed);
}

namespace
{
// d and cover are scratch records, kept by a caller that measures many pieces.
TShownPiece MeasureInto(TMemMod &m, int32_t size, int32_t n, const TFigureFormats &f, DetRec &d,
                        DetRec &cover)
{
    TShownPiece p;
    // Piece numbers start at 1 and md.d at 0. A number outside the model gives back the empty
    // piece, with Read false.
    if (!m.cm || n < 1 || n > std::min<int32_t>(m.cm->md.ndet, ModelPieceSlots))
        return p;
    const OneDetInf &head = m.cm->md.d[std::size_t(n - 1)];
    p.Set = head.cmpnum;
    p.Count = head.ndet;
    // A placeholder keeps its set and count, but with Read false it stays out of the columns and
    // the sums.
    if (m.ADTestDetAtr(n, atrPlaceholder))
        return p;
    // The piece as the size grades it, before its turn and place: its coordinates in Singles would round
    // otherwise by how far out on the desk it lies, and a move would change its figures in the reports.
    ClearDet(d);
    m.ADGetDet0(d, size, n);
    p.Read = true;
    GetDetCountMark(d, p.Mark, p.Factor);
    p.Area = CalcDetSquare(d);
    p.Perimeter = CalcDetPerimeter(d);
    int32_t first = 0, last = 0;
    p.Cover = FindAltContourLine(d, first, last);
    if (p.Cover) {
        DetFromAltContour(d, cover);
        p.CoverArea = cover.sqre;
        p.CoverPerimeter = CalcDetPerimeter(cover);
    }
    // Its width and height are those of the piece turned and mirrored as it lies.
    m.ADTurnDet(d, n);
    CalcDetBounds(d);
    p.Width = p.OuterWidth = DetWidth(d);
    p.Height = p.OuterHeight = DetHeight(d);
    if (p.Cover) {
        // The contour is taken again from the turned piece, because the copy made above holds the
        // shape before turning and would give the wrong width and height.
        DetFromAltContour(d, cover);
        p.CoverWidth = DetWidth(cover);
        p.CoverHeight = DetHeight(cover);
        float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
        DetPointsExtent(d, LastDetPoint(d), xmin, xmax, ymin, ymax);
        p.OuterWidth = xmax - xmin;
        p.OuterHeight = ymax - ymin;
    } else {
        // Without an alternative contour the Cover fields repeat the piece's own figures, so a
        // reader of them need not test Cover first.
        p.CoverArea = p.Area;
        p.CoverPerimeter = p.Perimeter;
        p.CoverWidth = p.Width;
        p.CoverHeight = p.Height;
    }
    // These are roundings of the single piece. ShownPiecesOfSize overwrites the first two for a
    // piece that belongs to a set; the two of the cover stay as they are.
    p.AreaUnits = OwnAreaUnits(f, p.Area);
    p.PerimeterUnits = OwnLengthUnits(f, p.Perimeter);
    p.CoverAreaUnits = OwnAreaUnits(f, p.CoverArea);
    p.CoverPerimeterUnits = OwnLengthUnits(f, p.CoverPerimeter);
    return p;
}
} // namespace

TShownPiece MeasuredPiece(TMemMod &m, int32_t size, int32_t n, const TFigureFormats &f)
{
    auto d = std::make_unique<DetRec>();
    auto cover = std::make_unique<DetRec>();
    return MeasureInto(m, size, n, f, *d, *cover);
}

TShownPieces ShownPiecesOfSize(TMemMod &m, int32_t size)
{
    TShownPieces shown;
    shown.Size = size;
    shown.Formats = ReadFigureFormats();
    const TFigureFormats &f = shown.Formats;
    // Without a model the result still has its size and formats, and Of answers with the empty
    // piece.
    if (!m.cm)
        return shown;
    const ModelRec &md = m.cm->md;
    const int32_t pieces = std::min<int32_t>(md.ndet, ModelPieceSlots);
    const int32_t sets = std::min<int32_t>(md.ncmp, ModelComponentSlots - 1);
    // One slot more than there are pieces, so that a piece number is its index.
    shown.Pieces.resize(std::size_t(pieces) + 1);
    auto d = std::make_unique<DetRec>();
    auto cover = std::make_unique<DetRec>();
    for (int32_t n = 1; n <= pieces; ++n)
        shown.Pieces[std::size_t(n)] = MeasureInto(m, size, n, f, *d, *cover);
    // Each set's pieces over the set's totals, in piece order, so that every report takes the same figures.
    for (int32_t c = 1; c <= sets; ++c) {
        std::vector<int32_t> members;
        std::vector<TSingleDigits> areas, perimeters;
        std::vector<int64_t> areaCounts, perimeterCounts;
        for (int32_t n = 1; n <= pieces; ++n) {
            const TShownPiece &p = shown.Pieces[std::size_t(n)];
            // A piece whose set number lies outside 1..sets is picked up by no pass of this loop
            // and keeps its own roundings.
            if (!p.Read || p.Set != c)
                continue;
            members.push_back(n);
            areas.push_back(SingleDigits(p.Area));
            // Area counts the whole cut pieces, perimeter the pieces as drawn: with Count 2 and
            // Factor 2 the area is weighted 4 and the perimeter 2, just as RowAreaUnits and
            // RowPerimeterUnits multiply them.
            areaCounts.push_back(int64_t(p.Count) * p.Factor);
            perimeters.push_back(SingleDigits(p.Perimeter));
            perimeterCounts.push_back(p.Count);
        }
        const TShownColumn area = ShownExactColumn(areas, areaCounts, f.AreaDivisor, f.AreaDecimals);
        const TShownColumn perimeter =
            ShownExactColumn(perimeters, perimeterCounts, f.LengthDivisor, f.LengthDecimals);
        // The columns were filled in step with members, so Units[k] belongs to piece members[k].
        for (std::size_t k = 0; k < members.size(); ++k) {
            TShownPiece &p = shown.Pieces[std::size_t(members[k])];
            p.AreaUnits = area.Units[k];
            p.PerimeterUnits = perimeter.Units[k];
        }
    }
    return shown;
}

bool HasShrink(float shrink)
{
    return shrink != 1.0f;
}

QString ShrinkFactorText(float shrink)
{
    // The exponent is minus the number of decimals: -4 asks for 4 decimals and the pattern "10.4",
    // while -2 is raised to 3, so a factor of 1.05 reads 1.050.
    const int32_t decimals = std::max(3, -SingleDigits(shrink).Exponent);
    return FormatFloatWD(QStringLiteral("10.%1").arg(decimals), false, shrink);
}

QString ShrunkAreaText(const TFigureFormats &f, int64_t areaUnits, float shrink)
{
    int64_t units = 0;
    // The product is normally formed from whole units and the factor's decimal digits. When it
    // cannot be given in units, the area is multiplied as a double and rounded by the formatting
    // alone.
    if (!ProductUnits(areaUnits, SingleDigits(shrink), units))
        return FormatFloatWD(f.AreaFormat, false,
                             UnitsValue(areaUnits, f.AreaDecimals) * SingleDecimal(shrink));
    return AreaUnitsText(f, units);
}
