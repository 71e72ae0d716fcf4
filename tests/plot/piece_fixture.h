// One hand-built piece for the piece plotting tests, and its marker.
#pragma once

#include "d_Common.h"
#include "d_det.h"
#include "d_detmeas.h"

#include <initializer_list>
#include <memory>

struct FixturePoint {
    float x, y;
    std::initializer_list<int32_t> bits;
};

// A 100 x 100 square, counter-clockwise from (0, 0), with a notch on the straight run at (50, 0), stored on a
// fold (its closing edge x = 0). Inner points: a drill at (20, 20) (a one-point cut line), a cut line from
// (30, 50) to (70, 50), a text mark at (50, 80) showing "N1" and a cross mark at (80, 20) of size 3 and
// kind 2 (both strokes).
inline std::unique_ptr<DetRec> SquarePiece()
{
    auto d = std::make_unique<DetRec>();
    ClearDet(*d);
    const FixturePoint pts[] = {
        {0, 0, {ptSectionEnd}},
        {50, 0, {ptNotch}},
        {100, 0, {ptSectionEnd}},
        {100, 100, {ptSectionEnd}},
        {0, 100, {ptSectionEnd}},
        {0, 0, {ptSectionEnd}},
        {20, 20, {ptSectionEnd, ptLineEnd, ptCut}},
        {30, 50, {ptSectionEnd, ptCut}},
        {70, 50, {ptSectionEnd, ptLineEnd, ptCut}},
        {50, 80, {ptSectionEnd, ptLineEnd, ptMark}},
        {80, 20, {ptSectionEnd, ptLineEnd, ptMark}},
    };
    int32_t i = 0;
    for (const FixturePoint &p : pts) {
        MakeDetPoint(d->p[++i], p.x, p.y);
        d->p[i].t = 0;
        for (int32_t b : p.bits)
            d->p[i].t |= uint16_t(1u << b);
    }
    d->npoint = 6;
    d->allpoint = uint16_t(i);
    d->inrpoint = uint16_t(i - 6);
    d->p[10].at = 1;
    d->nmark = 1;
    d->mark[1].tp = 0;
    d->mark[1].name = QStringLiteral("N1");
    d->p[11].at = -9;
    d->p[11].c = 3;
    d->p[11].ct = 2;
    SetBitW(d->inf.wrd0, 6);
    CalcDetBounds(*d);
    return d;
}
