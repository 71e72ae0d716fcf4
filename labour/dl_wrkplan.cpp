/*
 * Turns the side, shared-place flag and text of each document line into two lists of cells, and
 * writes those lists into a document template. BuildPlan comes first, since it stores the typed
 * sides in the lines and fills both lists from them. FillPlanTemplate then takes the finished
 * lists, measures them with PlanGridRows and changes the template only once PlanFitsTemplate has
 * agreed.
 */
#include "dl_wrkplan.h"

#include "d_Common.h"
#include "dt_ops.h"

#include <algorithm>

namespace
{
void Append(wrkline &line, uint8_t typ, const QString &name, int32_t opern)
{
    // Cells are 1-based: n is the last filled index and w[0] stays unused. A cell beyond
    // MaxPlanCells is dropped, so n never leaves the array.
    if (line.n >= MaxPlanCells)
        return;
    wrkcell &cell = line.w[size_t(++line.n)];
    cell.typ = typ;
    cell.name = name;
    cell.opern = opern;
}
} // namespace

uint8_t PlanSideOfText(const QString &text)
{
    bool ok = false;
    const int32_t side = TrimStr(text).toInt(&ok);
    // A side that a byte cannot hold is no side at all, rather than another one by wrapping.
    return ok && side >= 0 && side <= 255 ? uint8_t(side) : 0;
}

bool PlanSideTextValid(const QString &text)
{
    bool ok = false;
    const int32_t side = TrimStr(text).toInt(&ok);
    return TrimStr(text).isEmpty() || (ok && side >= 0 && side <= 255);
}

void BuildPlan(Ops &doc, const QStringList &sides, wrkline &l1, wrkline &l2)
{
    l1.n = 0;
    l2.n = 0;
    const int32_t count = LineCount(doc);
    // Only as many lines as have an entry in sides are rewritten; later ones keep their stored
    // side.
    for (int32_t i = 1; i <= count && i - 1 < sides.size(); ++i)
        doc.o.Edit(i).OPLine = PlanSideOfText(sides[i - 1]);
    for (int32_t i = 1; i <= count; ++i) {
        const Op &line = doc.o[i];
        const QString shortName = TrimStr(line.OpShName);
        const QString text = shortName.isEmpty() ? line.OpMachName : shortName;
        if (line.OPLine == 1) {
            if (!line.OpDuplex)
                Append(l1, PlanWorkPlace, QString(), i);
            Append(l1, PlanOperation, text, i);
        } else if (line.OPLine == 2) {
            Append(l2, PlanOperation, text, i);
            // The place follows the last of the operations worked at it: not when the next line of this side
            // shares it.
            int32_t next = i + 1;
            while (next <= count && doc.o[next].OPLine != 2)
                ++next;
            if (next > count || !doc.o[next].OpDuplex)
                Append(l2, PlanWorkPlace, QString(), i);
        }
    }
}

int32_t PlanGridRows(const wrkline &l1, const wrkline &l2)
{
    return std::max(l1.n, l2.n) + 1;
}

bool PlanFitsTemplate(int32_t rowsA, int32_t rowsB, int32_t gridRows)
{
    // Table A's heading row holds no plan row, nor does the grid's.
    return rowsA - 1 + rowsB >= gridRows - 1;
}

bool FillPlanTemplate(TDocxTemplate &templ, const wrkline &l1, const wrkline &l2, const QString &code,
                      const QString &name)
{
    const std::vector<QDomElement> tables = templ.Tables();
    const std::vector<QDomElement> nested =
        tables.empty() ? std::vector<QDomElement>() : TDocxTemplate::NestedTables(tables.front());
    if (nested.size() < 3)
        return false;
    const QDomElement &a = nested[0];
    const QDomElement &b = nested[2];
    const int32_t rowsA = TDocxTemplate::RowCount(a);
    const int32_t rowsB = TDocxTemplate::RowCount(b);
    const int32_t gridRows = PlanGridRows(l1, l2);
    // Tested before the first replacement, so that a refused template is left as it was.
    if (!PlanFitsTemplate(rowsA, rowsB, gridRows))
        return false;
    templ.ReplaceAll(QStringLiteral("<code>"), code);
    templ.ReplaceAll(QStringLiteral("<name>"), name);
    TDocxFont font;
    font.Name = QStringLiteral("Arial");
    font.Size = 10;
    font.Bold = true;
    for (int32_t r = 1; r < gridRows; ++r) {
        // With 20 rows in A, plan rows 1 to 19 go to its rows 2 to 20, and plan row 20 goes to row
        // 1 of B.
        const bool inA = r <= rowsA - 1;
        const QDomElement &table = inA ? a : b;
        const int32_t row = inA ? r + 1 : r - (rowsA - 1);
        for (const int32_t column : {1, 3}) {
            const wrkline &side = column == 1 ? l1 : l2;
            // The shorter side has run out of cells here, and its template cells stay untouched.
            if (r > side.n)
                continue;
            const wrkcell &cell = side.w[size_t(r)];
            QDomElement target = TDocxTemplate::Cell(table, row, column);
            if (cell.typ == PlanWorkPlace) {
                templ.RemoveCellBorder(target,
                                       column == 1 ? QStringLiteral("left") : QStringLiteral("right"));
                TDocxFont red = font;
                red.Color = 255;
                templ.InsertBeforeCellText(target, QStringLiteral("O"), red, AlignCenter);
            } else if (cell.typ == PlanOperation) {
                templ.InsertBeforeCellText(target, cell.name, font, AlignCenter);
            }
        }
    }
    return true;
}
