/*
 * Works out how a mark lies on a piece: its angle, its size and the corners of its turned
 * rectangle. GetPointMarkSize takes the mark of a point, asks the hook for a linked point and
 * measures the span between the two along the mark's angle, or falls back to the default size.
 * CalcTurnedRect gives the corners and CalcTurnedRectBounds boxes them.
 */
#include "d_markgeom.h"

#include <algorithm>
#include <cmath>

std::function<int32_t(const DetRec &d, int16_t pid)> FindLinkedInnerPointHook;

float GetMarkAngle(const detmark &m, int32_t rot)
{
    return static_cast<float>(m.a + rot) * 0.01f;
}

void GetMarkTurn(const DetRec &d, const detmark &m, float &a, bool &mirror)
{
    mirror = d.mirrd;
    a = GetMarkAngle(m, d.raxx);
}

void GetDefaultMarkSize(const detmark &m, float &w, float &h)
{
    w = m.x == 0 ? 100.0f : m.x;
    h = m.y == 0 ? 100.0f : m.y;
}

void CalcMarkRectSize(const detpoint &A, const detpoint &B, float &w, float &h, float a)
{
    // The diagonal is projected on direction a and on its normal; fabs makes the order of A and B
    // irrelevant. From (0, 0) to (30, 40), a = 0 gives 30 x 40 and a quarter turn 40 x 30.
    const double dx = A.x - B.x, dy = A.y - B.y;
    const double c = std::cos(a), s = std::sin(a);
    w = static_cast<float>(std::fabs(dx * c + dy * s));
    h = static_cast<float>(std::fabs(dx * s - dy * c));
}

void GetPointMarkSize(const DetRec &d, int32_t i, float &w, float &h)
{
    w = 100;
    h = 100;
    // Mark numbers start at 1; for one outside the slots the 100 x 100 set above stands.
    if (i < 1 || i > DetPointSlots || d.p[i].at <= 0 || d.p[i].at > DetMarkSlots)
        return;
    const detmark &m = d.mark[d.p[i].at];
    const int32_t linked = FindLinkedInnerPointHook ? FindLinkedInnerPointHook(d, d.p[i].pid) : 0;
    if (linked < 1 || linked > DetPointSlots) {
        GetDefaultMarkSize(m, w, h);
        return;
    }
    float a = 0;
    bool mirror = false;
    GetMarkTurn(d, m, a, mirror);
    CalcMarkRectSize(d.p[i], d.p[linked], w, h, static_cast<float>(a * M_PI / 180.0));
}

std::array<QPointF, 4> CalcTurnedRect(bool mirror, float x, float y, float w, float h, float a)
{
    const double r = a * M_PI / 180.0, c = std::cos(r), s = std::sin(r), m = mirror ? -1.0 : 1.0;
    const QPointF p0(x, y);
    const QPointF p1(x + w * c, y + w * s);
    // At a = 0 and h = 4 this corner is (x, y - 4), or (x, y + 4) when mirrored.
    const QPointF p3(x + m * h * s, y - m * h * c);
    return {p0, p1, p1 + p3 - p0, p3};
}

void CalcTurnedRectBounds(bool mirror, float x, float y, float w, float h, float a, float &left, float &top,
                          float &width, float &height)
{
    const std::array<QPointF, 4> p = CalcTurnedRect(mirror, x, y, w, h, a);
    double x0 = p[0].x(), x1 = x0, y0 = p[0].y(), y1 = y0;
    for (const QPointF &q : p) {
        x0 = std::min(x0, q.x());
        x1 = std::max(x1, q.x());
        y0 = std::min(y0, q.y());
        y1 = std::max(y1, q.y());
    }
    left = static_cast<float>(x0);
    top = static_cast<float>(y1);
    width = static_cast<float>(x1 - x0);
    height = static_cast<float>(y1 - y0);
}
