/*
 * Keeps an image of the visible part of a large paint box and turns Qt events into plain
 * callbacks. Scrolling or resizing refits the image and marks it for redrawing; the next paint
 * event lets the owner draw the marked part through the canvas, then copies the image to the
 * widget. Drawing code uses paint-box coordinates throughout, and only the canvas translation and
 * the pixel grab know where the image starts. The ruler bar and the panel bar keep no such image
 * and draw themselves afresh in each paint event.
 */
#include "v_paintbox.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScopeGuard>

TShiftState ShiftStateOf(Qt::KeyboardModifiers keys, Qt::MouseButtons buttons)
{
    TShiftState s = 0;
    if (keys & Qt::ShiftModifier)
        s |= ssShift;
    if (keys & Qt::ControlModifier)
        s |= ssCtrl;
    if (keys & Qt::AltModifier)
        s |= ssAlt;
    if (keys & Qt::KeypadModifier)
        s |= ssKeypad;
    if (buttons & Qt::LeftButton)
        s |= ssLeft;
    if (buttons & Qt::RightButton)
        s |= ssRight;
    if (buttons & Qt::MiddleButton)
        s |= ssMiddle;
    return s;
}

// Leaves out unset when it returns false, so the handlers test the result before they use their
// button variable.
static bool ButtonOf(Qt::MouseButton b, TMouseButton &out)
{
    switch (b) {
    case Qt::LeftButton:
        out = TMouseButton::mbLeft;
        return true;
    case Qt::RightButton:
        out = TMouseButton::mbRight;
        return true;
    case Qt::MiddleButton:
        out = TMouseButton::mbMiddle;
        return true;
    default:
        return false;
    }
}

TPaintBox::TPaintBox(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
}

TPaintBox::~TPaintBox() = default;

QRect TPaintBox::VisibleRect() const
{
    QRect r = rect();
    // A scrolled child has a negative position, so -pos() is the viewport's corner in paint-box
    // coordinates: at (-200, -300) in an 800 x 600 viewport the part shown starts at (200, 300).
    if (const QWidget *viewport = parentWidget())
        r = r.intersected(QRect(-pos(), viewport->size()));
    return r;
}

void TPaintBox::SyncBacking()
{
    QRect v = VisibleRect();
    // With nothing visible a 1 x 1 image stands in, so that a canvas can still be made and
    // Canvas() has something to return.
    if (v.isEmpty())
        v = QRect(v.topLeft(), QSize(1, 1));
    if (canvas_ && backing_.size() == v.size() && origin_ == v.topLeft())
        return;
    // The old canvas is finished before its image is replaced or painted on again, as an image
    // takes one active painter at a time. It lives on until its pen, brush, font and modes are
    // copied, so callers keep their drawing state across a scroll.
    std::unique_ptr<TCanvas> old = std::move(canvas_);
    if (backing_.size() != v.size()) {
        if (old)
            old->Finish();
        backing_ = QImage(v.size(), QImage::Format_RGB32);
        backing_.fill(Qt::white);
    } else if (old) {
        old->Finish();
    }
    origin_ = v.topLeft();
    canvas_ = std::make_unique<TCanvas>(&backing_);
    if (old) {
        canvas_->Pen = old->Pen;
        canvas_->Brush = old->Brush;
        canvas_->Font = old->Font;
        canvas_->CopyMode = old->CopyMode;
        canvas_->Recording = old->Recording;
    }
    // With the origin at (200, 300), a point drawn at (210, 320) lands on image pixel (10, 20).
    if (QPainter *painter = canvas_->Painter())
        painter->translate(-origin_);
    // What the image held belongs to another part of the paint box.
    dirty_ = v;
}

TCanvas &TPaintBox::Canvas()
{
    // Within a paint the image was fitted to the viewport as it began, and every piece asks for the canvas
    // many times.
    if (!painting_)
        SyncBacking();
    return *canvas_;
}

QImage TPaintBox::GrabPixels(const QRect &r)
{
    SyncBacking();
    return backing_.copy(r.translated(-origin_));
}

void TPaintBox::PutPixels(const QPoint &at, const QImage &image)
{
    TCanvas &c = Canvas();
    if (QPainter *painter = c.Painter()) {
        painter->save();
        // Saved pixels must go back whole, even outside the current clip, and replace what is
        // there instead of blending with it.
        painter->setClipping(false);
        painter->setCompositionMode(QPainter::CompositionMode_Source);
        painter->drawImage(at, image);
        painter->restore();
    }
    update();
}

void TPaintBox::Invalidate(const QRect &r)
{
    // Marks merge into one bounding rectangle: 10 x 10 squares at (0, 0) and (90, 90) mark 100 x
    // 100.
    dirty_ = dirty_.united(r.isEmpty() ? rect() : r);
    update();
}

void TPaintBox::Render()
{
    TCanvas &c = Canvas();
    const QRect clip = dirty_.intersected(VisibleRect());
    // Cleared before OnPaint runs, so that anything invalidated during the paint stays marked for
    // the next one.
    dirty_ = QRect();
    if (clip.isEmpty())
        return;
    c.SetClipRect(clip);
    if (OnPaint) {
        painting_ = true;
        const auto done = qScopeGuard([this] { painting_ = false; }); // however the paint ends
        OnPaint();
    }
    c.SetClipRect(QRect());
}

void TPaintBox::paintEvent(QPaintEvent *)
{
    // Comes before the NeedsRender test because refitting the image is what marks a newly
    // scrolled-in part.
    SyncBacking();
    if (NeedsRender())
        Render();
    QPainter painter(this);
    painter.drawImage(origin_, backing_);
}

void TPaintBox::mousePressEvent(QMouseEvent *event)
{
    TMouseButton b;
    if (OnMouseDown && ButtonOf(event->button(), b))
        OnMouseDown(b, ShiftStateOf(event->modifiers(), event->buttons()), event->position().toPoint().x(),
                    event->position().toPoint().y());
}

void TPaintBox::mouseMoveEvent(QMouseEvent *event)
{
    if (OnMouseMove)
        OnMouseMove(ShiftStateOf(event->modifiers(), event->buttons()), event->position().toPoint().x(),
                    event->position().toPoint().y());
}

void TPaintBox::mouseReleaseEvent(QMouseEvent *event)
{
    TMouseButton b;
    // Qt leaves the released button out of buttons(), so the state lacks it and only b tells which
    // one it was.
    if (OnMouseUp && ButtonOf(event->button(), b))
        OnMouseUp(b, ShiftStateOf(event->modifiers(), event->buttons()), event->position().toPoint().x(),
                  event->position().toPoint().y());
}

void TPaintBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    TMouseButton b;
    // Without a handler the second press of a quick pair counts as an ordinary press and is not
    // lost.
    if (OnDoubleClick && ButtonOf(event->button(), b))
        OnDoubleClick(b, ShiftStateOf(event->modifiers(), event->buttons()) | ssDouble,
                      event->position().toPoint().x(), event->position().toPoint().y());
    else
        mousePressEvent(event);
}

void TPaintBox::wheelEvent(QWheelEvent *event)
{
    if (OnMouseWheel && OnMouseWheel(event->angleDelta().y()))
        event->accept();
    else
        event->ignore();
}

void TPaintBox::keyPressEvent(QKeyEvent *event)
{
    if (OnKeyDown && OnKeyDown(event->key(), ShiftStateOf(event->modifiers(), Qt::NoButton)))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void TRulerBar::paintEvent(QPaintEvent *)
{
    TCanvas canvas(this);
    if (OnPaint)
        OnPaint(canvas);
}

TPanelBar::TPanelBar(QWidget *parent) : QWidget(parent), color_(ColorToWin(palette().color(QPalette::Window)))
{
    font_ = TFont::FromQFont(font());
    setFixedHeight(height_);
}

void TPanelBar::SetBarHeight(int32_t h)
{
    height_ = h;
    setFixedHeight(h);
}

void TPanelBar::SetColor(int32_t c)
{
    color_ = c;
    update();
}

void TPanelBar::SetBarFont(const TFont &f)
{
    font_ = f;
    setFont(f.ToQFont());
    update();
}

void TPanelBar::SetPanelText(int32_t i, const QString &text)
{
    // An index without a panel is ignored, and unchanged text causes no repaint, which keeps
    // repeated calls cheap.
    if (i >= 0 && i < static_cast<int32_t>(Panels.size()) && Panels[i].Text != text) {
        Panels[i].Text = text;
        update();
    }
}

void TPanelBar::Refresh()
{
    update();
}

void TPanelBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), WinColor(color_));
    painter.setFont(font_.ToQFont());
    int32_t x = 0;
    const int32_t n = static_cast<int32_t>(Panels.size());
    for (int32_t i = 0; i < n; ++i) {
        // The last panel takes what is left, as a status bar's last panel does.
        const int32_t w = i == n - 1 ? std::max(Panels[i].Width, width() - x) : Panels[i].Width;
        // With widths 50, 60 and 50 in a bar 400 wide, the last panel starts at 110 and gets 290;
        // in a bar 120 wide it keeps its 50 and runs past the edge.
        const QRect r(x, 0, w, height());
        painter.setPen(palette().color(QPalette::Mid));
        // A one-pixel outline covers one column more than the rectangle's width, so taking off 2
        // leaves a one-column gap before the next panel.
        painter.drawRect(r.adjusted(0, 1, -2, -1));
        painter.setPen(WinColor(font_.Color));
        painter.drawText(r.adjusted(3, 1, -4, -1), Qt::AlignVCenter | Qt::AlignLeft, Panels[i].Text);
        x += w;
    }
}

void TPanelBar::contextMenuEvent(QContextMenuEvent *event)
{
    if (PopupMenu)
        PopupMenu->popup(event->globalPos());
}
