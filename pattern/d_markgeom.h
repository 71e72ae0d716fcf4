// The geometry of marks placed on pieces: their angle, turn and size, and the turned rectangle of a text or
// picture mark (pattern model store).
#pragma once

#include "d_det.h"

#include <QPointF>

#include <array>
#include <cstdint>
#include <functional>

// The inner point linked to a point by its pid, or 0 when there is none. Filled in by the unit that keeps the
// piece's marks; empty, no point is linked.
extern std::function<int32_t(const DetRec &d, int16_t pid)> FindLinkedInnerPointHook;

// Degrees of a mark on a piece: (mark angle + piece rotation) in hundredths of a degree.
float GetMarkAngle(const detmark &m, int32_t rot);
void GetMarkTurn(const DetRec &d, const detmark &m, float &a, bool &mirror);
void GetDefaultMarkSize(const detmark &m, float &w, float &h);
// The sides of the rectangle spanned by A and B, measured along and across a (radians).
void CalcMarkRectSize(const detpoint &A, const detpoint &B, float &w, float &h, float a);
// The size of the text or picture rectangle of the mark anchored at point i.
void GetPointMarkSize(const DetRec &d, int32_t i, float &w, float &h);
// Corners P0..P3 of a w x h rectangle with P0 at (x, y), turned by a degrees (model units, Y up); mirrored, the
// rectangle lies on the left of its direction.
std::array<QPointF, 4> CalcTurnedRect(bool mirror, float x, float y, float w, float h, float a);
// The bounding box of that rectangle: left the smallest x, top the largest y.
void CalcTurnedRectBounds(bool mirror, float x, float y, float w, float h, float a, float &left, float &top,
                          float &width, float &height);
