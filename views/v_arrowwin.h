// The drawing window with an active point: the point the user picked last, marked by a small arrow drawn over
// the drawing and taken off again without a repaint, and the mouse mode of the simple tools (pattern views).
#pragma once

#include "v_scrollwin.h"

#include <QImage>
#include <QSize>

enum class mousemode { Outer, OuterMark, OuterView, Measure };

// The side of the arrow picture in pixels.
constexpr int32_t ArrowSide = 12;

class TArrowWindow : public TScrollWindow
{
public:
    TArrowWindow(QScrollArea *sb, TPaintBox *pb);

    bool arrowonscr = false;
    std::unique_ptr<TMemImage> AImage;
    QImage Arrow;
    int32_t ArrowX = 0, ArrowY = 0;
    bool redrawarrow = false;
    mousemode modenull = mousemode::Outer;
    bool stpmeasure = false;
    mousemode currentmmode = mousemode::Outer;
    activepoint activepnt;
    bool arrowON = true;
    bool arrowOff = false;

    void SetMode(mousemode m) { currentmmode = m; }
    void SetNullMode(mousemode m) { modenull = m; }
    static void InitAPnt(activepoint &a) { ClearActivePoint(a); }
    void SetAPntInXY(int32_t x, int32_t y);
    void ShowArrow();
    void HideArrow();
    void RemoveArrow();
    void DrawArrowXY(int32_t x, int32_t y);
    void DrawArrowPnt(const activepoint &ap);
    bool ExistArrow() const { return arrowonscr; }
    void DoPaint();
    void CalcDetCenter(const DetRec &d, const QSize &ts, int32_t &xc, int32_t &yc) const;
};
