/*
 * Turns the seam segments of a piece description into rows of text and rebuilds the description
 * from edited rows. DescrToSewTable fills the rows, which count from 1 as the segment slots do,
 * and SewTableToDescr checks them and packs them back. Both need the same type list, since a row
 * names its type by the list's text.
 */
#include "v_sewtable.h"

#include "d_Common.h"
#include "d_decimal.h"

#include <algorithm>

QStringList SectionEndPointIds(const DetRec &d)
{
    QStringList ids;
    // Stops one before npoint: 5 gives points 1 to 4, 0 gives none. The cap keeps the index at
    // DetPointSlots or below.
    const int32_t last = std::min<int32_t>(d.npoint, DetPointSlots + 1) - 1;
    for (int32_t i = 1; i <= last; ++i) {
        const detpoint &p = d.p[std::size_t(i)];
        if (TestBitW(p.t, ptSectionEnd) && p.pid > 0)
            ids << QString::number(p.pid);
    }
    return ids;
}

QString SewTypeName(const QStringList &types, int32_t t)
{
    return t >= 1 && t <= types.size() ? types[t - 1] : QString();
}

void DescrToSewTable(const DetDescr &ds, const QStringList &types, TSewTable &rows)
{
    rows = TSewTable{};
    const int32_t n = std::min<int32_t>(ds.NSew, SewTableRows);
    for (int32_t k = 1; k <= n; ++k) {
        const detsew &s = ds.SewL[std::size_t(k)];
        TSewTableRow &row = rows[std::size_t(k)];
        row.a = QString::number(s.frompid);
        row.b = QString::number(s.topid);
        row.type = SewTypeName(types, s.sewtype);
        row.factor = FloatToShortText(s.factor);
        // Type 9 with a list of five lines shows an empty cell; kept here, it lets SewTableToDescr
        // give 9 back when no line matches.
        row.shownType = s.sewtype;
    }
}

int32_t SewTableToDescr(const TSewTable &rows, const QStringList &types, DetDescr &ds, int32_t *column)
{
    DetDescr out = ds;
    int32_t n = 0;
    const auto refuse = [column](int32_t r, int32_t c) {
        if (column)
            *column = c;
        return r;
    };
    for (int32_t r = 1; r <= SewTableRows; ++r) {
        const TSewTableRow &row = rows[std::size_t(r)];
        // Skipped rows leave no gap: rows 1 and 3 filled become entries 1 and 2.
        if (IsBlank(row.a) || IsBlank(row.b))
            continue;
        // A point number no point can carry would name no stretch: the save would drop the segment unseen.
        const auto pointNumber = [](const QString &text, int32_t &pid) {
            return TextToInt(TrimStr(text), pid) && pid >= 1 && pid <= MaxPointPid;
        };
        int32_t a = 0, b = 0;
        if (!pointNumber(row.a, a))
            return refuse(r, 0);
        if (!pointNumber(row.b, b))
            return refuse(r, 1);
        // A mistyped multiplier would count the segment once without a word.
        const float factor = ParseFloat(TrimStr(row.factor));
        // ConvError refers to the ParseFloat just above, so no other conversion may come between.
        if (ConvError != 0 && !IsBlank(row.factor))
            return refuse(r, 3);
        detsew &s = out.SewL[std::size_t(++n)];
        s.frompid = a;
        s.topid = b;
        const qsizetype t = types.indexOf(row.type);
        s.sewtype = t >= 0 ? int32_t(t + 1) : row.shownType;
        // The piece file keeps a tenth of it.
        s.factor = float(RoundAsShown(SingleDecimal(factor), 1));
    }
    out.NSew = uint16_t(n);
    ds = out;
    return 0;
}

bool SewTableFull(const TSewTable &rows)
{
    const TSewTableRow &last = rows[SewTableRows];
    return !IsBlank(last.a) || !IsBlank(last.b) || !IsBlank(last.type) || !IsBlank(last.factor);
}
