/*
 * Writes and reads elements as three lines each: name, counts, unit times. Both sides must keep
 * that line order, while the zero columns the writer adds after the values are passed over when
 * reading.
 */
#include "dt_dopelem.h"

#include "d_Common.h"
#include "d_msg.h"
#include "dt_datafile.h"

#include <algorithm>

void WriteDopTimeElems(TDataWriter &out, const DopTimeElements &elems, int32_t n)
{
    n = std::clamp(n, 0, MaxDopTimeElems);
    for (int32_t i = 1; i <= n; ++i) {
        const DopTimeElem &e = elems.time[std::size_t(i - 1)];
        out.S(e.Name);
        out.I(e.c1, 10).I(e.c2, 10).I(e.c3, 10).I(0, 3).I(0, 3).I(0, 3).I(i, 10).Ln();
        out.Shown(e.d1, 10, 3).Shown(e.d2, 10, 3).Shown(e.d3, 10, 3);
        for (int32_t k = 0; k < 4; ++k)
            out.R(0, 4, 1);
        out.Ln();
    }
}

bool ReadDopTimeElems(TDataReader &in, DopTimeElements &elems, int32_t n, bool unicode)
{
    n = std::clamp(n, 0, MaxDopTimeElems);
    elems.n0 = n;
    for (int32_t i = 1; i <= n; ++i) {
        // Tested only where an element starts; a file ending within one fails the reader and
        // returns false without this warning.
        if (in.Eof()) {
            ShowWarning(
                TechMsg(QStringLiteral("TREADDOPTIMEERR"), QStringLiteral("Read file error (ReadDopTime):")) +
                QStringLiteral(" ") + QString::number(i));
            return false;
        }
        DopTimeElem &e = elems.time.Edit(std::size_t(i - 1));
        // The name keeps the room it holds, for the text read into it.
        QString name;
        name.swap(e.Name);
        e = DopTimeElem();
        e.Name.swap(name);
        in.Str(unicode, e.Name);
        if (IsBlank(e.Name)) {
            // A nameless element still has its two number lines; unskipped, they would be read as
            // the next name.
            in.Skip(2);
        } else {
            elems.n0 = i;
            in.NumLine();
            e.c1 = in.Int();
            e.c2 = in.Int();
            e.c3 = in.Int();
            in.NumLine();
            // Three decimals match what the writer keeps: 1.2345 is read as 1.235.
            e.d1 = in.Real(3);
            e.d2 = in.Real(3);
            e.d3 = in.Real(3);
        }
        if (in.Failed())
            return false;
    }
    return !in.Failed();
}
