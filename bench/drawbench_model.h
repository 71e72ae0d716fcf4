// The drawing benchmarks' model: 192 pieces in five sizes, each an ellipse of 100 contour points with
// notches, two inner lines and a text mark, laid out in rows of 16 and coloured by four sets.
#pragma once

#include "d_Common.h"
#include "d_det.h"
#include "d_memmod.h"
#include "d_model.h"
#include "d_seam.h"

#include <cmath>
#include <memory>

constexpr int32_t DrawBenchPieces = 192;
constexpr int32_t DrawBenchContourPoints = 100;

// 100 contour points round an ellipse, every tenth a notch, two inner lines of five points and a text mark.
inline std::unique_ptr<DetRec> BenchPiece(int32_t n)
{
    auto d = std::make_unique<DetRec>();
    ClearDet(*d);
    const double rx = 80 + n % 20, ry = 110 + n % 30;
    for (int32_t k = 1; k <= DrawBenchContourPoints; ++k) {
        const double a = 2 * M_PI * (k - 1) / DrawBenchContourPoints;
        MakeDetPoint(d->p[k], float(rx * std::cos(a)), float(ry * std::sin(a)));
        if (k % 10 == 1) {
            SetBitW(d->p[k].t, ptNotch);
            SetBitW(d->p[k].t, ptSectionEnd);
        }
    }
    d->npoint = uint16_t(DrawBenchContourPoints);
    d->allpoint = uint16_t(DrawBenchContourPoints);
    CloseDetContour(*d);
    int32_t k = d->npoint;
    for (int32_t line = 0; line < 2; ++line) {
        for (int32_t j = 0; j < 5; ++j)
            MakeDetPoint(d->p[++k], float(-rx / 2 + j * rx / 5), float(-20 + 40 * line));
        SetBitW(d->p[k].t, ptLineEnd);
    }
    MakeDetPoint(d->p[++k], 0, float(ry / 2));
    SetBitW(d->p[k].t, ptMark);
    SetBitW(d->p[k].t, ptLineEnd);
    d->p[k].at = 1;
    d->nmark = 1;
    d->mark[1].tp = 0;
    d->mark[1].name = QStringLiteral("P%1").arg(n);
    d->inrpoint = uint16_t(k - d->npoint);
    d->allpoint = uint16_t(k);
    d->inf.cmpnum = uint8_t(n % 4);
    InitSewLine(*d);
    return d;
}

// The model in buf and model: sizes 1 to 5, size 3 current and the base, all graded.
inline void FillDrawBenchModel(ModXY &buf, TMemMod &model)
{
    InitModelRec(buf.md, false);
    SizeRec &sz = buf.md.sz;
    sz.minsize = 1;
    sz.maxsize = 5;
    sz.basesize = 3;
    sz.nsizes = 5;
    buf.md.dp.csize = 3;
    for (int32_t s = 1; s <= 5; ++s)
        sz.usesize[s] = sz.grdp.usesize[s] = true;
    sz.grdp.csize = 3;
    model.ADInitShow0(false);
    for (int32_t n = 0; n < DrawBenchPieces; ++n) {
        auto d = BenchPiece(n);
        model.ADAddDet(*d, float(300 * (n % 16)), float(300 * (n / 16)));
    }
}
