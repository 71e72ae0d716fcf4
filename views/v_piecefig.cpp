#include "v_piecefig.h"

#include "d_Common.h"
#include "d_det.h"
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
double UnitsValue(int64_t units, int32_t decimals)
{
    return double(units) / std::pow(10.0, std::clamp(decimals, 0, 22));
}

// A unit's millimetres as the decimal they are (25.4, not the double nearest it), squared for an area unit.
TSingleDigits Squared(const TSingleDigits &x)
{
    return {x.Digits * x.Digits, 2 * x.Exponent};
}

int64_t OwnUnits(float x, const TSingleDigits &divisor, int32_t decimals)
{
    int64_t units = 0;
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

int64_t TShownPieces::SetSum(int32_t set, int64_t (TShownPiece::*row)() const,
                             const std::function<bool(int32_t)> &listed) const
{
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

TShownPieces ShownPiecesOfSize(TMemMod &m, int32_t size)
{
    TShownPieces shown;
    shown.Size = size;
    shown.Formats = ReadFigureFormats();
    const TFigureFormats &f = shown.Formats;
    if (!m.cm)
        return shown;
    const ModelRec &md = m.cm->md;
    const int32_t pieces = std::min<int32_t>(md.ndet, ModelPieceSlots);
    const int32_t sets = std::min<int32_t>(md.ncmp, ModelComponentSlots - 1);
    shown.Pieces.resize(std::size_t(pieces) + 1);
    auto d = std::make_unique<DetRec>();
    for (int32_t n = 1; n <= pieces; ++n) {
        TShownPiece &p = shown.Pieces[std::size_t(n)];
        const OneDetInf &head = md.d[std::size_t(n - 1)];
        p.Set = head.cmpnum;
        p.Count = head.ndet;
        if (m.ADTestDetAtr(n, atrPlaceholder))
            continue;
        ClearDet(*d);
        m.ADGetDet(*d, size, n);
        p.Read = true;
        GetDetCountMark(*d, p.Mark, p.Factor);
        p.Area = d->sqre;
        p.Perimeter = CalcDetPerimeter(*d);
        p.Width = DetWidth(*d);
        p.Height = DetHeight(*d);
        p.AreaUnits = OwnAreaUnits(f, p.Area);
        p.PerimeterUnits = OwnLengthUnits(f, p.Perimeter);
    }
    // Each set's pieces over the set's totals, in piece order, so that every report takes the same figures.
    for (int32_t c = 1; c <= sets; ++c) {
        std::vector<int32_t> members;
        std::vector<TSingleDigits> areas, perimeters;
        std::vector<int64_t> areaCounts, perimeterCounts;
        for (int32_t n = 1; n <= pieces; ++n) {
            const TShownPiece &p = shown.Pieces[std::size_t(n)];
            if (!p.Read || p.Set != c)
                continue;
            members.push_back(n);
            areas.push_back(SingleDigits(p.Area));
            areaCounts.push_back(int64_t(p.Count) * p.Factor);
            perimeters.push_back(SingleDigits(p.Perimeter));
            perimeterCounts.push_back(p.Count);
        }
        const TShownColumn area = ShownExactColumn(areas, areaCounts, f.AreaDivisor, f.AreaDecimals);
        const TShownColumn perimeter =
            ShownExactColumn(perimeters, perimeterCounts, f.LengthDivisor, f.LengthDecimals);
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
    const int32_t decimals = std::max(3, -SingleDigits(shrink).Exponent);
    return FormatFloatWD(QStringLiteral("10.%1").arg(decimals), false, shrink);
}

QString ShrunkAreaText(const TFigureFormats &f, int64_t areaUnits, float shrink)
{
    int64_t units = 0;
    if (!ProductUnits(areaUnits, SingleDigits(shrink), units))
        return FormatFloatWD(f.AreaFormat, false,
                             UnitsValue(areaUnits, f.AreaDecimals) * SingleDecimal(shrink));
    return AreaUnitsText(f, units);
}
