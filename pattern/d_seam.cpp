#include "d_seam.h"

#include "d_detlines.h"
#include "d_detmeas.h"

void InitSewLine(DetRec &d)
{
    CalcDetSquare(d);
    SnapInnerLineEnds(d);
    for (int32_t k = 1; k <= d.allpoint; ++k)
        d.p[k].v = static_cast<int16_t>(k);
    CopyContourToSeam(d);
}

void CopyContourToSeam(DetRec &d)
{
    for (int32_t k = 1; k <= d.allpoint; ++k)
        d.w[k] = d.p[k];
    d.sewpoint = d.npoint;
}
