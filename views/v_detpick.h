// Picking on a piece: the point, segment or section nearest to a model position, as the piece window and the
// model window pick under the mouse; no widget is needed (pattern views).
#pragma once

#include "d_det.h"

#include <QPoint>

#include <functional>

// What a drawing window lends the picking: its transform for the pixels of the picked position, whether an
// inner point is hidden, and a one-shot filter that may reject a point. Any of them may be empty.
struct TPickView {
    std::function<QPoint(float x, float y)> ToPixel;
    std::function<bool(const detpoint &p)> Hidden;
    std::function<bool(const DetRec &d, int32_t i)> Filter;
};

// Fills a for point i of d: piece, point, seam point, section, the point itself; edge marks the two ends of an
// open inner line.
void SetDetActivePnt(DetRec &d, int32_t i, activepoint &a);
// The nearest candidate to (x, y) (Euclidean), taken only when a is not set or it is nearer than a.dist; t >= 0
// takes only points whose type has bit t. No distance limit: callers compare dist with their tolerance.
bool PickPoint(DetRec &d, float x, float y, bool useinner, bool onlyinner, int32_t t, activepoint &a,
               const TPickView &view);
// The nearest point, then the nearest segment by the sum of the absolute differences to its projection.
void PickLine(DetRec &d, float x, float y, bool inner, activepoint &a, const TPickView &view);
