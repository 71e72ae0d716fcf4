// The widgets a drawing window works on: the paint box inside its scroll box, the ruler bars and the
// status bar of panels (pattern views).
#pragma once

#include "d_regini.h"
#include "p_canvas.h"
#include "v_screen.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QMenu;

// A paint box may be far larger than the screen (65533 pixels a side), so only its visible part is kept, in a
// backing image of the viewport's size. Everything is drawn into that image through Canvas() in the paint
// box's own coordinates; a paint event renders what was invalidated (OnPaint, with the canvas clipped to it)
// and shows the image. Pixels saved and put back (bands, the arrow) go through GrabPixels and PutPixels.
class TPaintBox : public QWidget
{
    Q_OBJECT
public:
    explicit TPaintBox(QWidget *parent = nullptr);
    ~TPaintBox() override;

    std::function<void()> OnPaint;
    std::function<void(TMouseButton, TShiftState, int32_t, int32_t)> OnMouseDown, OnMouseUp;
    std::function<void(TShiftState, int32_t, int32_t)> OnMouseMove;
    // Answer whether the event was used; an unused wheel goes on to the scroll box.
    std::function<bool(int32_t wheelDelta)> OnMouseWheel;
    std::function<bool(int32_t key, TShiftState)> OnKeyDown;
    std::function<void(TMouseButton, TShiftState, int32_t, int32_t)> OnDoubleClick;

    // The canvas over the backing image, in paint-box coordinates.
    TCanvas &Canvas();
    // The part of the paint box that the scroll box shows (all of it without a scroll box).
    QRect VisibleRect() const;
    const QImage &Backing() const { return backing_; }
    QPoint BackingOrigin() const { return origin_; }
    QImage GrabPixels(const QRect &r);
    void PutPixels(const QPoint &at, const QImage &image);

    // Marks a part (an empty rectangle: all) to be drawn again by the next paint event.
    void Invalidate(const QRect &r = QRect());
    // Draws what was invalidated into the backing image now.
    void Render();
    bool NeedsRender() const { return !dirty_.isEmpty(); }
    // True while a paint event renders: what is drawn then is shown when the event ends.
    bool Painting() const { return painting_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void SyncBacking();

    QImage backing_;
    QPoint origin_;
    std::unique_ptr<TCanvas> canvas_;
    QRect dirty_;
    bool painting_ = false;
};

// The held keys and buttons of a mouse or key event.
TShiftState ShiftStateOf(Qt::KeyboardModifiers keys, Qt::MouseButtons buttons);

// A ruler bar along the scroll box; its owner draws the ticks.
class TRulerBar : public QWidget
{
    Q_OBJECT
public:
    explicit TRulerBar(QWidget *parent = nullptr) : QWidget(parent) {}
    std::function<void(TCanvas &)> OnPaint;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// One panel of a status bar.
struct TStatusPanel {
    QString Text;
    int32_t Width = 50;
};

// The status bar of a drawing window: panels of set widths left to right, a height, a colour and a font the
// user chooses. A right click opens PopupMenu when one is set.
class TPanelBar : public QWidget
{
    Q_OBJECT
public:
    explicit TPanelBar(QWidget *parent = nullptr);

    std::vector<TStatusPanel> Panels;
    QMenu *PopupMenu = nullptr;

    int32_t BarHeight() const { return height_; }
    void SetBarHeight(int32_t h);
    int32_t Color() const { return color_; }
    void SetColor(int32_t c);
    const TFont &BarFont() const { return font_; }
    void SetBarFont(const TFont &f);
    void SetPanelText(int32_t i, const QString &text);
    // Takes new panel widths and texts into the picture.
    void Refresh();

protected:
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    int32_t height_ = 19;
    int32_t color_;
    TFont font_;
};
