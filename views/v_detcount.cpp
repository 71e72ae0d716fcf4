/*
 * Reads a piece's count mark from three bits of wrd0, sums its contour segments for the perimeter,
 * and holds the viewer's two fusing tables, which start out zeroed.
 */
#include "v_detcount.h"

#include "d_detmeas.h"
#include "d_dettrans.h"

#include <memory>

std::array<fusingrow, 201> ViewerFusingTable{};
std::array<bool, 7> ViewerUsedFusings{};

void GetDetCountMark(const DetRec &d, QString &mark, int32_t &factor)
{
    const uint16_t w = d.inf.wrd0;
    factor = 1;
    mark.clear();
    if (w & (1u << 7)) {
        mark = QStringLiteral("h");
        factor = 4;
    } else if (w & (1u << 6)) {
        mark = QStringLiteral("s");
        factor = 2;
    }
    if (w & (1u << 5))
        mark += u'z';
    if (mark.isEmpty())
        mark = QStringLiteral(" ");
}

float CalcDetPerimeter(const DetRec &d)
{
    const DetRec *src = &d;
    std::unique_ptr<DetRec> whole;
    if (IsDetOnFold(d)) {
        whole = std::make_unique<DetRec>(d);
        // A failed unfolding leaves src on the piece as given, so its folded length is returned.
        if (UnfoldDet(*whole, false))
            src = whole.get();
    }
    float sum = 0;
    for (int32_t i = 1; i < src->npoint; ++i)
        sum += PointDistance(src->p[i], src->p[i + 1]);
    return sum;
}
