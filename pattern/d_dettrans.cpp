#include "d_dettrans.h"

#include "d_Common.h"

#include <algorithm>

void ReversePoints(pntarray &points, int32_t n, bool onfold)
{
    if (n <= 0 || n > DetPointSlots)
        return;
    points[n] = points[1];
    const int32_t last = onfold ? n - 1 : n;
    std::reverse(points.begin() + 1, points.begin() + last + 1);
    points[n] = points[1];
    for (int32_t k = 1; k < n; ++k) {
        points[k].c = points[k + 1].c;
        points[k].ax = points[k + 1].ax;
    }
}

void ReverseDetContour(DetRec &d)
{
    ReversePoints(d.p, d.npoint, TestBitW(d.inf.wrd0, 6));
    // The closing copy was taken from point 1 and so lost the mark that ends the contour line.
    if (d.npoint > 0)
        SetBitW(d.p[d.npoint].t, ptLineEnd);
}
