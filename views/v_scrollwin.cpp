/*
 * Shows a drawing in a paint box inside a scroll box, in one of two states: fitted whole to the
 * viewport with the scroll bars off, or in a larger box with the bars as needed. Changes of view
 * go through SetViewRange and SetZoomScale into Zoom, from which the transforms, points, texts and
 * rulers read. The mouse and key handlers run the rubber-band zoom and the pan by the flags
 * zoommode, zoomstarted and movedesktop, and tell the caller through Handled whether they took the
 * event.
 */
#include "v_scrollwin.h"

#include "d_Common.h"
#include "d_detmeas.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace
{

// The application's message hook: a middle-button double click anywhere in the window of the paint box shows
// the whole drawing.
class TDoubleClickFilter : public QObject
{
public:
    explicit TDoubleClickFilter(TScrollWindow *w) : w_(w) {}

protected:
    bool eventFilter(QObject *obj, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonDblClick)
            return false;
        auto *mouse = static_cast<QMouseEvent *>(event);
        auto *widget = qobject_cast<QWidget *>(obj);
        // The filter sees the events of the whole application, so double clicks in other top-level
        // windows must be let through here.
        if (mouse->button() != Qt::MiddleButton || !widget || !w_->p || widget->window() != w_->p->window())
            return false;
        // True stops the event, so the widget under the mouse does not get this double click.
        return w_->DoubleClick(WM_MBUTTONDBLCLK);
    }

private:
    TScrollWindow *w_;
};

// The drawing follows the size of its window: every resize of the scroll box's view reaches the window.
class TViewportFilter : public QObject
{
public:
    explicit TViewportFilter(TScrollWindow *w) : w_(w) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            w_->FollowViewport();
        // The resize is only watched; the scroll box still has to handle it itself.
        return false;
    }

private:
    TScrollWindow *w_;
};

} // namespace

TScrollWindow::TScrollWindow(QScrollArea *sb, TPaintBox *pb) : s(sb), p(pb)
{
    SaveCursor = ScreenCursor();
    InitViewResources();
    Zoom = std::make_unique<TZoom>(pb);
    clr = std::make_unique<TMyColor>();
    doubleClickFilter_ = std::make_unique<TDoubleClickFilter>(this);
    // The filter goes on the application because the double click may fall on any widget of the
    // window, not just on the paint box.
    if (qApp)
        qApp->installEventFilter(doubleClickFilter_.get());
    if (s) {
        viewportFilter_ = std::make_unique<TViewportFilter>(this);
        s->viewport()->installEventFilter(viewportFilter_.get());
    }
}

TScrollWindow::~TScrollWindow()
{
    // The filter holds a bare pointer to this window, so it is taken off before the window's
    // members are destroyed.
    if (qApp)
        qApp->removeEventFilter(doubleClickFilter_.get());
}

// ---- view range ----------------------------------------------------------------------------------------

void TScrollWindow::CalcScale0(float xi, float yi, float xa, float ya, float add)
{
    // The whole drawing's range is kept apart from the current one (pxi to pya), so that Panorama
    // can return to it after zooms and shifts.
    xi0 = xi;
    yi0 = yi;
    xa0 = xa;
    ya0 = ya;
    FitViewRange(xi, yi, xa, ya, add);
}

void TScrollWindow::Panorama()
{
    // The box gets its size first, because FitViewRange works out the scale from it.
    MaxSizeWindow();
    FitViewRange(xi0, yi0, xa0, ya0, addframe);
    Repaint();
}

void TScrollWindow::MaxSizeWindow()
{
    zoomstarted = false;
    if (!s)
        return;
    // Both bars being off is also the mark of the whole view that FollowViewport tests. They go
    // off before the box is sized, so that the viewport already has the room they took.
    s->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    s->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    s->horizontalScrollBar()->setValue(0);
    s->verticalScrollBar()->setValue(0);
    p->move(0, 0);
    p->resize(s->viewport()->size());
}

void TScrollWindow::FollowViewport()
{
    if (!s || !p)
        return;
    const QSize view = s->viewport()->size();
    // A viewport with no area would leave no usable scale, so the last view is kept until there is
    // room again.
    if (view.isEmpty())
        return;
    const bool whole = s->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff &&
                       s->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff;
    // In the whole view the box takes the viewport's size and the current range is fitted anew. In
    // a zoomed view the scale and range stay, and the box at most grows to cover the viewport.
    if (whole) {
        if (p->size() == view)
            return;
        p->move(0, 0);
        p->resize(view);
        FitViewRange(pxi, pyi, pxa, pya, addframe);
        Repaint();
        return;
    }
    if (p->width() < view.width() || p->height() < view.height())
        p->resize(std::max(p->width(), view.width()), std::max(p->height(), view.height()));
}

void TScrollWindow::FitViewRange(float xi, float yi, float xa, float ya, float f)
{
    // A range with almost no width or height leaves the view as it was, which also keeps the
    // divisions below away from zero.
    const float w = xa - xi + 2 * f, h = ya - yi + 2 * f;
    if (w <= 0.01f || h <= 0.01f)
        return;
    // The tighter direction decides. A box of 1002 by 502 pixels and a range of 500 by 200 give
    // 1000/500 = 2 and 500/200 = 2.5, so the scale is 2 and the whole range fits. The two pixels
    // taken off leave a margin at the edges.
    const float scale =
        std::min(static_cast<float>(p->width() - 2) / w, static_cast<float>(p->height() - 2) / h);
    SetViewRange(xi, yi, xa, ya, f);
    SetZoomScale(scale);
}

void TScrollWindow::SetViewRange(float xi, float yi, float xa, float ya, float f)
{
    // The range is remembered without its frame, while Zoom gets it with the frame added. Callers
    // can thus pass pxi to pya back in with addframe and the frame does not grow each time.
    pxi = xi;
    pyi = yi;
    pxa = xa;
    pya = ya;
    addframe = f;
    Zoom->Left = xi - f;
    Zoom->Right = xa + f;
    Zoom->Top = yi - f;
    Zoom->Bottom = ya + f;
}

void TScrollWindow::SetZoomScale(float scale)
{
    Zoom->Scale = scale;
    // A scale near zero gives 0 instead of a huge reverse scale; RealX then returns Zoom->Left for
    // any pixel.
    Zoom->RevScale = scale > 0.00001f ? 1.0f / scale : 0.0f;
}

void TScrollWindow::ZoomStep(int32_t i)
{
    // A positive i draws the range in by 7.5 percent on each side, a negative one widens it: 1000
    // units lose 75 at both ends and 850 remain. The least step is 1 unit, and once the range
    // would vanish FitViewRange refuses the step.
    const float dx = std::max(0.075f * (pxa - pxi), 1.0f), dy = std::max(0.075f * (pya - pyi), 1.0f);
    FitViewRange(pxi + i * dx, pyi + i * dy, pxa - i * dx, pya - i * dy, addframe);
}

void TScrollWindow::CustomChangeView(int32_t i)
{
    const QPoint c = p->mapFromGlobal(CursorPos());
    // The drawing point under the cursor is read before and after the step, and the range is
    // shifted by the difference to bring it back. If it read 100 before and 110 after, a shift of
    // -10 makes it 100 again.
    const float x0 = RealX(c.x()), y0 = RealY(c.y());
    ZoomStep(i);
    const float x1 = RealX(c.x()), y1 = RealY(c.y());
    // A step about the very point under the cursor shifts nothing, yet the view has changed.
    if (PaintBoxOnScreen().contains(CursorPos()) && (x0 != x1 || y0 != y1))
        ShiftView(x0 - x1, y0 - y1);
    else
        Repaint();
}

void TScrollWindow::ShiftView(float dx, float dy)
{
    if (dx == 0 && dy == 0)
        return;
    // The range moves as a whole and the scale stays, so no new fit is needed.
    SetViewRange(pxi + dx, pyi + dy, pxa + dx, pya + dy, addframe);
    Repaint();
}

void TScrollWindow::Repaint()
{
    p->Invalidate();
}

QRect TScrollWindow::PaintBoxOnScreen() const
{
    return QRect(p->mapToGlobal(QPoint(0, 0)), p->size());
}

void TScrollWindow::SetScale1(float mw, float mh)
{
    const TScreenSize screen = ScreenSize();
    // A positive mw or mh replaces the display's reported size, for screens that report it
    // wrongly.
    const float wmm = mw > 0 ? mw : static_cast<float>(screen.mm.width());
    const float hmm = mh > 0 ? mh : static_cast<float>(screen.mm.height());
    const float a = wmm < 0.1f ? 1.0f : static_cast<float>(screen.pixels.width()) / wmm;
    const float b = hmm < 0.1f ? 1.0f : static_cast<float>(screen.pixels.height()) / hmm;
    // Pixels per millimetre divided by the present scale is the growth the box needs to show the
    // drawing at life size. At 4 pixels per millimetre and a scale of 2 this is 2, so a box 800
    // wide becomes 1600.
    const float c = std::max(a, b) * Zoom->RevScale;
    // The scroll positions are read before the resize, since resizing may move them, and are
    // scaled by the same factor afterwards.
    const int32_t hpos = s ? s->horizontalScrollBar()->value() : 0;
    const int32_t vpos = s ? s->verticalScrollBar()->value() : 0;
    const int32_t w = p->width(), h = p->height();
    const QSize old = p->size();
    // The box never gets smaller here: a factor below 1 leaves its size, and so the scale, to the
    // present box.
    p->resize(std::max(w, RoundSingle(w * c)), std::max(h, RoundSingle(c * h)));
    FitViewRange(pxi, pyi, pxa, pya, addframe);
    if (s) {
        // Turning the bars on also ends the whole view, so FollowViewport stops fitting the box to
        // the viewport.
        s->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        s->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // The scroll box takes the new size in before the positions are set.
        QResizeEvent resized(p->size(), old);
        QCoreApplication::sendEvent(p, &resized);
        s->horizontalScrollBar()->setValue(RoundSingle(c * hpos));
        s->verticalScrollBar()->setValue(RoundSingle(c * vpos));
    }
    Repaint();
}

// ---- transform -----------------------------------------------------------------------------------------

float TScrollWindow::RealX(int32_t x) const
{
    // Pixel 1 is the left edge of the range: with Left 10 and RevScale 0.5, x = 101 gives 100 *
    // 0.5 + 10 = 60.
    return static_cast<float>(x - 1) * Zoom->RevScale + Zoom->Left;
}

float TScrollWindow::RealY(int32_t y) const
{
    // The drawing's y runs upwards, so Zoom->Top, the smallest y, lies at the box's bottom: in a
    // box 500 high, pixel 499 gives Top.
    return static_cast<float>(p->height() - 1 - y) * Zoom->RevScale + Zoom->Top;
}

void TScrollWindow::ScreenPnts(const pntarray &pts, int32_t n, TPointArray &v) const
{
    // Points are numbered from 1 and slot 0 is left alone. The clamp keeps a bad count inside the
    // arrays.
    n = std::clamp(n, 0, DetPointSlots);
    const int32_t maxy = p->height();
    for (int32_t k = 1; k <= n; ++k)
        v[k] = QPoint(Zoom->ZoomX(pts[k].x), Zoom->ZoomY(maxy, pts[k].y));
}

void TScrollWindow::ScreenSecPnts(detsection &sec) const
{
    // The screen points hold only for the present box and scale, so they have to be made again
    // after the view changes.
    ScreenPnts(sec.p, sec.npoint, sec.v);
    sec.vpoint = sec.npoint;
}

void TScrollWindow::ScreenDetPnts(DetRec &d) const
{
    const int32_t n = LastDetPoint(d);
    // The bounds come first because they set nxi, nxa, nyi and nya, the point numbers used below.
    CalcDetBoundsN(d, n);
    ScreenPnts(d.p, n, d.v);
    d.vpoint = static_cast<uint16_t>(n);
    d.xgmi = GRX(d.p[d.nxi].x);
    d.xgma = GRX(d.p[d.nxa].x);
    // Screen y runs down, so the smallest screen y comes from the piece's highest point, nya, and
    // the largest from nyi.
    d.ygmi = GRY(d.p[d.nya].y);
    d.ygma = GRY(d.p[d.nyi].y);
}

// ---- rubber-band zoom and tools ------------------------------------------------------------------------

void TScrollWindow::StartZoom(int32_t ToolButtonN)
{
    if (zoomstarted)
        return;
    // With cursor 1 the zoom tool is already on. Saving again would put the zoom itself in place
    // of the tool that StopZoom has to bring back. The button is saved before ShowBtn changes
    // prevbtn.
    if (ScreenCursor() != 1) {
        SaveCursor = ScreenCursor();
        savebtn = prevbtn;
    }
    SetScreenCursor(1);
    ShowBtn(ToolButtonN);
    zoommode = true;
}

void TScrollWindow::StartZoomPos(int32_t x, int32_t y)
{
    Zoom->ZoomInit(x, y);
    zoomstarted = true;
}

void TScrollWindow::NewZoomPos(int32_t x, int32_t y)
{
    Zoom->FromImage();
    Zoom->ShowZoomRect(x, y);
}

void TScrollWindow::StopZoomPos()
{
    Zoom->FromImage();
}

void TScrollWindow::StopZoom()
{
    StopZoomPos();
    // zoommode is left on here; MouseUp clears it once the button is released.
    zoomstarted = false;
    SetScreenCursor(SaveCursor);
    ShowBtn(savebtn);
}

void TScrollWindow::ShowInZoom(int32_t x, int32_t y, bool mbleft)
{
    // The cursor and the earlier button come back whichever button was released; only the left one
    // goes on to enlarge the view.
    StopZoom();
    ShowNewZoom(Zoom->x0, Zoom->y0, x, y, mbleft);
    // With no previous button recorded, the next ShowBtn does not release the one that StopZoom
    // has just put back.
    prevbtn = 0;
}

void TScrollWindow::ShowNewZoom(int32_t, int32_t, int32_t x, int32_t y, bool mbleft)
{
    if (!mbleft)
        return;
    // The start corner is read from Zoom, and sorting the corners lets the rectangle be drawn in
    // any direction.
    const int32_t loX = std::min(x, Zoom->x0), hiX = std::max(x, Zoom->x0);
    const int32_t loY = std::min(y, Zoom->y0), hiY = std::max(y, Zoom->y0);
    const int32_t sw = s ? s->width() : p->width(), sh = s ? s->height() : p->height();
    float k = 1;
    // The box grows until the rectangle fills the scroll box: a 200 by 100 rectangle in an 800 by
    // 600 box gives the smaller of 6 and 4, so k is 4. A rectangle without width or height keeps k
    // at 1.
    if (hiY - loY > 0.1f && hiX - loX > 0.1f)
        k = std::min(static_cast<float>(sh) / static_cast<float>(hiY - loY),
                     static_cast<float>(sw) / static_cast<float>(hiX - loX));
    const int64_t w = RoundHalfEven(static_cast<double>(p->width()) * k);
    const int64_t h = RoundHalfEven(k * static_cast<double>(p->height()));
    // A plain click, or a box that would pass MaxPaintBoxSide, leaves the view alone and just
    // repaints.
    if (std::fabs(k - 1) <= 0.001f || w > MaxPaintBoxSide || h > MaxPaintBoxSide) {
        Repaint();
        return;
    }
    const QSize old = p->size();
    p->resize(static_cast<int32_t>(w), static_cast<int32_t>(h));
    if (s) {
        s->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        s->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        QResizeEvent resized(p->size(), old);
        // As in SetScale1, the scroll box must know the new size first, or the bars would cut the
        // positions off at their old maximum.
        QCoreApplication::sendEvent(p, &resized);
        s->horizontalScrollBar()->setValue(RoundSingle(k * loX));
        s->verticalScrollBar()->setValue(RoundSingle(k * loY));
    }
    // The same range in a larger box gives the larger scale; the scroll positions pick the part to
    // be seen.
    FitViewRange(pxi, pyi, pxa, pya, addframe);
    Repaint();
}

QToolButton *TScrollWindow::FindToolButtonN(int32_t n) const
{
    if (!cform)
        return nullptr;
    const QString name = QStringLiteral("ToolButton%1").arg(n);
    // The button is looked up by object name on each call, so no pointer is kept that could
    // outlive it. Case and surrounding spaces do not matter.
    const auto buttons = cform->findChildren<QToolButton *>();
    for (QToolButton *b : buttons)
        if (TrimStr(b->objectName()).compare(name, Qt::CaseInsensitive) == 0)
            return b;
    return nullptr;
}

void TScrollWindow::SetToolButtonDown(int32_t n, bool down)
{
    if (n > 0) {
        if (QToolButton *b = FindToolButtonN(n)) {
            // A button that shows an action follows the action, which its menu entry shows as well.
            QAction *a = b->defaultAction();
            if (a && a->isCheckable())
                a->setChecked(down);
            else if (b->isCheckable())
                b->setChecked(down);
            else
                b->setDown(down);
            // Only a button that was found and pressed is remembered for RestoreBtn. Releasing one
            // does not clear it, so the last tool can be brought back later.
            if (down)
                restbtn = n;
        }
    }
    prevbtn = n;
}

void TScrollWindow::ShowBtn(int32_t n)
{
    if (!cform)
        return;
    // The old button is released before the new one is pressed, because SetToolButtonDown records
    // the number it was given in prevbtn either way.
    if (prevbtn != 0)
        SetToolButtonDown(prevbtn, false);
    if (n <= 0)
        prevbtn = 0;
    else
        SetToolButtonDown(n, true);
}

void TScrollWindow::RestoreBtn()
{
    if (!cform || restbtn == 0)
        return;
    QToolButton *b = FindToolButtonN(restbtn);
    if (!b)
        return;
    if (auto *bar = qobject_cast<QToolBar *>(b->parentWidget())) {
        // The walk goes up from the tool bar until some ancestor is a tab page. QTabWidget keeps
        // its pages in an inner stack, so the tab widget is the page's grandparent, not its
        // parent.
        for (QWidget *page = bar; page; page = page->parentWidget()) {
            QWidget *up = page->parentWidget();
            QTabWidget *tabs = up ? qobject_cast<QTabWidget *>(up->parentWidget()) : nullptr;
            if (tabs && tabs->indexOf(page) >= 0) {
                tabs->setCurrentWidget(page);
                break;
            }
        }
    }
    // A click, unlike setting the button down, also runs what is connected to the button, so the
    // tool itself starts again.
    b->click();
}

// ---- panning -------------------------------------------------------------------------------------------

void TScrollWindow::StartDeskTop(int32_t x, int32_t y, bool &handl)
{
    imgcx = x;
    imgcy = y;
    movedesktop = true;
    // The pan has its own saved cursor, so panning while the zoom tool is on does not disturb
    // SaveCursor.
    panCursor_ = ScreenCursor();
    SetScreenCursor(crHandPoint);
    handl = true;
}

void TScrollWindow::ShiftDeskTop(int32_t x, int32_t y)
{
    // The range moves against the mouse so that the drawing goes with it: from pixel 100 to 120 at
    // RevScale 0.5 the shift is -10 units, which is 20 pixels to the right. The position is then
    // taken as the new start, so each move adds only its own distance.
    ShiftView(RealX(imgcx) - RealX(x), RealY(imgcy) - RealY(y));
    imgcx = x;
    imgcy = y;
}

void TScrollWindow::StopDeskTop()
{
    SetScreenCursor(panCursor_);
    movedesktop = false;
}

// ---- input ---------------------------------------------------------------------------------------------

void TScrollWindow::MouseDown(TMouseButton Button, TShiftState, int32_t X, int32_t Y)
{
    Handled = false;
    switch (Button) {
    case TMouseButton::mbRight:
        if (zoomstarted) {
            // zoommode stays on until this button comes up; MouseUp then passes mbleft as false
            // and the view is not enlarged.
            StopZoom();
            Handled = true;
        }
        break;
    case TMouseButton::mbLeft:
        // The zoom tool has the first claim on the left button; edkm makes it pan only when no
        // zoom is waiting.
        if (zoommode) {
            StartZoomPos(X, Y);
            Handled = true;
        } else if (edkm) {
            StartDeskTop(X, Y, Handled);
        }
        break;
    case TMouseButton::mbMiddle:
        StartDeskTop(X, Y, Handled);
        break;
    }
}

void TScrollWindow::MouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
    Handled = false;
    if (movedesktop) {
        // When the button was released without MouseUp hearing of it, the first move with no
        // button held ends the pan.
        if (Shift & (ssLeft | ssMiddle))
            ShiftDeskTop(X, Y);
        else
            StopDeskTop();
        Handled = true;
    } else if (zoomstarted) {
        NewZoomPos(X, Y);
        Handled = true;
    }
}

void TScrollWindow::MouseUp(TMouseButton Button, TShiftState, int32_t X, int32_t Y)
{
    Handled = false;
    // Any button's release ends a pan. The pan is tested first, so a middle-button pan during the
    // zoom tool leaves zoommode on for the rectangle still to come.
    if (movedesktop) {
        StopDeskTop();
        Handled = true;
    } else if (zoommode) {
        ShowInZoom(X, Y, Button == TMouseButton::mbLeft);
        zoommode = false;
        Handled = true;
    }
}

void TScrollWindow::KeyDown(int32_t Key, TShiftState Shift)
{
    Handled = true;
    // While the zoom tool is on, keys are swallowed: Handled is already true and nothing is done.
    if (zoommode)
        return;
    if (movedesktop) {
        // Plus and minus count only from the numeric pad, and the keys change the view only during
        // a pan; other keys go back to the caller with Handled false.
        const bool pad = (Shift & ssKeypad) != 0;
        if (Key == Qt::Key_PageUp || (pad && Key == Qt::Key_Plus)) {
            ViewLarger();
            return;
        }
        if (Key == Qt::Key_PageDown || (pad && Key == Qt::Key_Minus)) {
            ViewSmaller();
            return;
        }
    }
    Handled = false;
}

void TScrollWindow::MouseWheel(int32_t wheeldelta)
{
    Handled = true;
    if (zoommode)
        return;
    QScrollBar *bar = s ? s->verticalScrollBar() : nullptr;
    // With a visible bar the wheel scrolls by its delta in pixels: from 300, a delta of 120 goes
    // up to 180. Without one it zooms about the cursor, provided the cursor is over the box.
    if (bar && bar->isVisible()) {
        bar->setValue(std::clamp(bar->value() - wheeldelta, 0, bar->maximum()));
    } else if (PaintBoxOnScreen().contains(CursorPos())) {
        if (wheeldelta > 0)
            ViewLarger();
        else
            ViewSmaller();
    } else {
        Handled = false;
    }
}

bool TScrollWindow::DoubleClick(uint32_t msg)
{
    if (msg != WM_MBUTTONDBLCLK)
        return false;
    Panorama();
    return true;
}

// ---- painting and drawing ------------------------------------------------------------------------------

void TScrollWindow::DoPaint()
{
    // The rulers are asked to redraw whenever the drawing is painted, so they follow its shifts
    // and zooms without calls of their own.
    DrawSlider(TSliderStyle::slBoth);
    ClearPaintBox();
}

void TScrollWindow::ClearPaintBox()
{
    TCanvas &c = Canvas();
    const TCanvasBrush saved = c.Brush;
    const int32_t background = clr->FindColor(1);
    // With clNone the brush keeps the colour it had.
    if (background != clNone)
        c.Brush.Color = background;
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Bitmap = QImage();
    // The rectangle reaches a pixel past the box so that its outline falls outside and no border
    // shows.
    c.Rectangle(-1, -1, p->width() + 1, p->height() + 1);
    c.Brush = saved;
}

// The square of a point symbol of half-size c, as a closed polyline.
static std::array<QPoint, 5> PntSquare(int32_t x, int32_t y, int32_t c)
{
    // The lower and right sides stop one pixel short: at (10, 10) with c = 3 the square runs from
    // 7 to 12. The first corner comes again as the fifth point to close it.
    return {QPoint(x - c, y + c - 1), QPoint(x - c, y - c), QPoint(x + c - 1, y - c), QPoint(x + c - 1, y + c - 1),
            QPoint(x - c, y + c - 1)};
}

void TScrollWindow::DrawPnt(int32_t x, int32_t y, int32_t c)
{
    TCanvas &cv = Canvas();
    if (c > 0) {
        cv.Pen.Style = TPenStyle::psSolid;
        cv.Pen.Width = 1;
        cv.Polyline(PntSquare(x, y, c));
    }
    // The pen position ends on the point even when c is 0 and no square is drawn, so a LineTo
    // after it starts from there.
    cv.MoveTo(x, y);
}

void TScrollWindow::DrawPnts(std::span<const QPoint> at, int32_t c)
{
    if (at.empty())
        return;
    TCanvas &cv = Canvas();
    if (c > 0) {
        cv.Pen.Style = TPenStyle::psSolid;
        cv.Pen.Width = 1;
        // The buffer is a member and is only cleared, so repeated paints can reuse its memory.
        squares_.clear();
        for (const QPoint &q : at) {
            const auto square = PntSquare(q.x(), q.y(), c);
            squares_.insert(squares_.end(), square.begin(), square.end());
        }
        // The 5 is the number of points PntSquare returns; the two must change together.
        cv.Polylines(squares_, 5);
    }
    cv.MoveTo(at.back().x(), at.back().y());
}

void TScrollWindow::DrawPntClr(int32_t x, int32_t y, int32_t c, int32_t color)
{
    TCanvas &cv = Canvas();
    const int32_t saved = cv.Pen.Color;
    cv.Pen.Color = color;
    DrawPnt(x, y, c);
    // Only the colour is put back; the solid style and width 1 set by DrawPnt remain.
    cv.Pen.Color = saved;
}

QSize TScrollWindow::ScaleTextExtent(float d, float h, const QString &text, const TCanvasFont &t)
{
    TCanvas &c = Canvas();
    const TCanvasFont saved = c.Font;
    c.Font = t;
    // Sizes are in drawing units: a height of 5 at scale 4 asks for 20 pixels. A value of 0.1 or
    // less leaves the size that t brings.
    if (h > 0.1f)
        c.Font.Height = RoundSingle(h * Zoom->Scale);
    if (d > 0.1f)
        c.Font.Width = RoundSingle(d * Zoom->Scale);
    const QSize size = c.TextExtent(text);
    c.Font = saved;
    return size;
}

bool TScrollWindow::AngleTextOutFont(float x, float y, float a, const QString &text, float d, float h,
                                     const TCanvasFont &t)
{
    TCanvas &c = Canvas();
    const TCanvasFont saved = c.Font;
    c.Font = t;
    // Escapement counts tenths of a degree, so 45 degrees become 450.
    c.Font.Escapement = RoundSingle(a * 10);
    const int32_t sh = RoundSingle(h * Zoom->Scale);
    // Text of one pixel or less is unreadable, so it is skipped and the caller learns it from
    // false. A height of exactly 0 is still written, in the font's default height, but also
    // returns false.
    const bool drawable = sh > 1;
    c.Font.Height = sh;
    c.Font.Width = d <= 0.1f ? 0 : RoundSingle(d * Zoom->Scale);
    if (drawable || h == 0)
        c.TextOut(GRX(x), GRY(y), text);
    c.Font = saved;
    return drawable;
}

// ---- rulers --------------------------------------------------------------------------------------------

void TScrollWindow::SetSlider(TSliderStyle st, TRulerBar *sh)
{
    const bool horizontal = st == TSliderStyle::slHorz;
    if (st == TSliderStyle::slVert)
        sliderVert = sh;
    else if (horizontal)
        sliderHorz = sh;
    else
        return;
    // The callback holds this window, so the bar must not paint after the window is gone. Passing
    // null only forgets the bar; DrawRuler then draws nothing for it.
    if (sh)
        sh->OnPaint = [this, horizontal](TCanvas &canvas) { DrawRuler(canvas, horizontal); };
}

void TScrollWindow::EnableSlider(TSliderStyle st, bool es)
{
    // Both rulers are switched together only when there is a vertical one; otherwise the
    // horizontal one keeps its state.
    if (st == TSliderStyle::slBoth && !sliderVert)
        return;
    if ((st == TSliderStyle::slVert || st == TSliderStyle::slBoth) && sliderVert)
        sliderVert->setVisible(es);
    if ((st == TSliderStyle::slHorz || st == TSliderStyle::slBoth) && sliderHorz)
        sliderHorz->setVisible(es);
}

void TScrollWindow::DrawSlider(TSliderStyle st)
{
    if ((st == TSliderStyle::slVert || st == TSliderStyle::slBoth) && sliderVert && sliderVert->isVisible())
        sliderVert->update();
    if ((st == TSliderStyle::slHorz || st == TSliderStyle::slBoth) && sliderHorz && sliderHorz->isVisible())
        sliderHorz->update();
}

std::vector<TRulerTick> TScrollWindow::HorzRulerTicks() const
{
    std::vector<TRulerTick> ticks;
    if (!sliderHorz || Zoom->Scale <= 0)
        return ticks;
    // The bar lies along the scroll box in its parent's coordinates.
    const int32_t shift = p->x() + (s ? s->x() + s->viewport()->x() - sliderHorz->x() : 0);
    const int32_t h = sliderHorz->height();
    // Ticks stand every 100 units and k counts them. One more is taken at each end, so that a tick
    // or label partly in view is not lost: 230 at the left edge rounds to 2 and starts at 1.
    const int32_t from = RoundSingle(RealX(p->x()) * 0.01f) - 1;
    const int32_t to = RoundSingle(RealX(p->width() - p->x()) * 0.01f) + 1;
    for (int32_t k = from; k <= to; ++k) {
        TRulerTick t;
        t.pos = GRX(static_cast<float>(k) * 100) + shift;
        t.end = h;
        t.metre = k % 10 == 0;
        // The length tells the kind of tick. On a bar 40 high a metre tick starts at 0, a half
        // metre at 13 and the others at 20, and all of them end at 40.
        t.start = t.metre ? 0 : k % 5 == 0 ? RoundSingle(static_cast<float>(h / 2) * 0.65f) : h / 2;
        t.metres = k / 10;
        t.labelAt = QPoint(t.pos + 2, 0);
        ticks.push_back(t);
    }
    return ticks;
}

std::vector<TRulerTick> TScrollWindow::VertRulerTicks() const
{
    std::vector<TRulerTick> ticks;
    if (!sliderVert || Zoom->Scale <= 0)
        return ticks;
    const int32_t shift = p->y() + (s ? s->y() + s->viewport()->y() - sliderVert->y() : 0);
    const int32_t w = sliderVert->width();
    // The drawing's y grows upwards, so the lowest tick comes from the box's bottom and the
    // highest from its top.
    const int32_t from = RoundSingle(RealY(p->height()) * 0.01f) - 1;
    const int32_t to = RoundSingle(RealY(p->y()) * 0.01f) + 1;
    for (int32_t k = from; k <= to; ++k) {
        TRulerTick t;
        t.pos = GRY(static_cast<float>(k) * 100) + shift;
        t.end = w;
        t.metre = k % 10 == 0;
        t.start = t.metre ? 0 : k % 5 == 0 ? RoundSingle(static_cast<float>(w / 2) * 0.65f) : w / 2;
        t.metres = k / 10;
        t.labelAt = QPoint(t.start, t.pos + 2);
        ticks.push_back(t);
    }
    return ticks;
}

void TScrollWindow::DrawRuler(TCanvas &canvas, bool horizontal)
{
    QWidget *bar = horizontal ? static_cast<QWidget *>(sliderHorz) : sliderVert;
    if (!bar)
        return;
    const int32_t background = clr->FindColor(1);
    // A scheme without a background colour gives white, so that the black ticks and numbers stay
    // readable.
    canvas.Brush.Color = background != clNone ? background : clWhite;
    canvas.Pen.Style = TPenStyle::psClear;
    canvas.Rectangle(0, 0, bar->width() + 1, bar->height() + 1);
    // The clear pen used for the background would leave the ticks invisible, so a fresh default
    // pen replaces it.
    canvas.Pen = TCanvasPen();
    canvas.Font.Color = clBlack;
    for (const TRulerTick &t : horizontal ? HorzRulerTicks() : VertRulerTicks()) {
        if (horizontal) {
            canvas.MoveTo(t.pos, t.start);
            canvas.LineTo(t.pos, t.end);
        } else {
            canvas.MoveTo(t.start, t.pos);
            canvas.LineTo(t.end, t.pos);
        }
        if (t.metre)
            canvas.TextOut(t.labelAt.x(), t.labelAt.y(), QString::number(t.metres));
    }
}
