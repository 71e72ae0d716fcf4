/*
 * Keeps one active point and marks it with a small picture drawn straight onto the paint box.
 * Before drawing, the pixels underneath are copied into AImage, and hiding puts them back, so no
 * repaint is needed. Every redraw therefore has to hide the old arrow first, or its pixels would
 * be saved as background.
 */
#include "v_arrowwin.h"

#include "d_detchord.h"

TArrowWindow::TArrowWindow(QScrollArea *sb, TPaintBox *pb) : TScrollWindow(sb, pb)
{
    Arrow = QImage(QStringLiteral(":/cursors/ARROW.xpm")).convertToFormat(QImage::Format_RGB32);
    AImage = std::make_unique<TMemImage>(pb);
    InitAPnt(activepnt);
    SetNullMode(mousemode::Outer);
}

void TArrowWindow::SetAPntInXY(int32_t x, int32_t y)
{
    activepoint a = activepnt;
    a.xs = x;
    a.ys = y;
    a.x0 = RealX(x);
    a.y0 = RealY(y);
    a.p.x = a.x0;
    a.p.y = a.y0;
    a.init = true;
    activepnt = a;
}

void TArrowWindow::ShowArrow()
{
    HideArrow();
    if (!activepnt.init)
        return;
    const int32_t x = GRX(activepnt.p.x), y = GRY(activepnt.p.y);
    ArrowX = x - ArrowSide;
    ArrowY = y - ArrowSide;
    AImage->ToImage(x - ArrowSide, y - ArrowSide, x, y);
    // With arrowON false the pixels are saved but no arrow is drawn, and HideArrow then clears the
    // copy instead of restoring it. The flag is set again below, so it suppresses one showing
    // only.
    if (arrowON) {
        TCanvas &c = Canvas();
        // AND: the white of the picture leaves the drawing as it is.
        c.CopyMode = TCopyMode::cmSrcAnd;
        c.Draw(ArrowX, ArrowY, Arrow);
        c.CopyMode = TCopyMode::cmSrcCopy;
        arrowOff = true;
        p->update();
    } else {
        arrowOff = false;
    }
    arrowON = true;
    arrowonscr = true;
}

void TArrowWindow::HideArrow()
{
    if (!arrowonscr)
        return;
    if (arrowOff)
        AImage->FromImage();
    else
        AImage->Clear();
    arrowOff = false;
    arrowonscr = false;
}

void TArrowWindow::RemoveArrow()
{
    HideArrow();
    InitAPnt(activepnt);
}

void TArrowWindow::DrawArrowXY(int32_t x, int32_t y)
{
    SetAPntInXY(x, y);
    ShowArrow();
}

void TArrowWindow::DrawArrowPnt(const activepoint &ap)
{
    activepnt = ap;
    ShowArrow();
}

void TArrowWindow::DoPaint()
{
    // After the paint, redrawarrow is true only if the arrow was taken off here; this method does
    // not draw it again itself.
    redrawarrow = arrowonscr;
    if (arrowonscr) {
        // An empty clip paints everything and so covers the arrow too.
        const QRect clip = Canvas().ClipRect();
        const QRect arrow(QPoint(ArrowX, ArrowY), QPoint(ArrowX + ArrowSide, ArrowY + ArrowSide));
        if (!clip.isEmpty() && !clip.intersects(arrow))
            redrawarrow = false;
    }
    if (redrawarrow)
        HideArrow();
    TScrollWindow::DoPaint();
}

void TArrowWindow::CalcDetCenter(const DetRec &d, const QSize &ts, int32_t &xc, int32_t &yc) const
{
    // The label finder may reorder the points it works on.
    auto copy = std::make_unique<DetRec>(d);
    float angle = 0, cy = 0, cx = 0;
    FindDetLabelPlace(*copy, false, true, angle, cy, cx, 0);
    // The results are the top left corner of a text of size ts centred on the label place.
    xc = GRX(cx) - ts.width() / 2;
    yc = GRY(cy) - ts.height() / 2;
}
