// The base of every drawing window: the transform from model millimetres to paint-box pixels, the view range
// and its zoom steps, the rubber-band zoom, panning, the tool buttons that mirror the current tool, drawing
// in model coordinates, the rulers and the status bar (pattern views).
#pragma once

#include "d_det.h"
#include "p_canvas.h"
#include "v_colors.h"
#include "v_paintbox.h"
#include "v_screen.h"

#include <QPoint>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class QAction;
class QMenu;
class QObject;
class QScrollArea;
class QToolButton;
class QWidget;

enum class TSliderStyle { slNone, slVert, slHorz, slBoth };

// The message code of a middle-button double click.
constexpr uint32_t WM_MBUTTONDBLCLK = 0x209;
// The largest side of a paint box, in pixels.
constexpr int32_t MaxPaintBoxSide = 65533;

// One tick of a ruler: its column (horizontal ruler) or row (vertical ruler) in the ruler's coordinates,
// where it starts across the bar and where it ends; metre ticks carry their number of metres and its place.
struct TRulerTick {
    int32_t pos = 0;
    int32_t start = 0;
    int32_t end = 0;
    bool metre = false;
    int32_t metres = 0;
    QPoint labelAt;
};

// A plain object working on controls its form owns; the form hands it the paint box's events (see
// ForwardPaintBoxEvents). Subclasses that change an input handler declare one of the same name that calls the
// base's first and stops when the base set Handled.
class TScrollWindow
{
public:
    TScrollWindow(QScrollArea *sb, TPaintBox *pb);
    ~TScrollWindow();
    TScrollWindow(const TScrollWindow &) = delete;
    TScrollWindow &operator=(const TScrollWindow &) = delete;

    float addframe = 0;
    float xi0 = 0, xa0 = 0, yi0 = 0, ya0 = 0;
    bool zoommode = false;
    bool zoomstarted = false;
    bool movedesktop = false;
    int32_t prevbtn = 0;
    int32_t restbtn = 0;
    TPanelBar *tb = nullptr;
    QString tbsec;
    int32_t imgcx = 0, imgcy = 0;
    int32_t savebtn = 0;
    int16_t SaveCursor = crDefault;
    float pxi = 0, pxa = 0, pyi = 0, pya = 0;
    QWidget *cform = nullptr;
    QScrollArea *s = nullptr;
    TRulerBar *sliderHorz = nullptr, *sliderVert = nullptr;
    TPaintBox *p = nullptr;
    bool edkm = false;
    bool Handled = false;
    std::unique_ptr<TZoom> Zoom;
    std::unique_ptr<TMyColor> clr;

    // View range.
    void CalcScale0(float xi, float yi, float xa, float ya, float add);
    void Panorama();
    void MaxSizeWindow();
    // The paint box after its scroll box changed size: a view of the whole box (no scroll bars, as after a
    // panorama) is fitted to the new size with the same range of the drawing; a box zoomed larger than its
    // view keeps its size, but never stays smaller than the view. Called on every resize of the view.
    void FollowViewport();
    void SetScale1(float mw, float mh);
    void ViewLarger() { CustomChangeView(1); }
    void ViewSmaller() { CustomChangeView(-1); }
    void CustomChangeView(int32_t i);
    void EnableDKMove(bool e) { edkm = e; }
    void FitViewRange(float xi, float yi, float xa, float ya, float f);
    void SetViewRange(float xi, float yi, float xa, float ya, float f);
    void SetZoomScale(float scale);
    void ZoomStep(int32_t i);
    void ShiftView(float dx, float dy);
    // Marks the whole paint box to be drawn again.
    void Repaint();

    // Transform.
    // Inline: every point of every piece drawn goes through them.
    int32_t GRX(float x) const { return Zoom->ZoomX(x); }
    int32_t GRY(float y) const { return Zoom->ZoomY(p->height(), y); }
    float RealX(int32_t x) const;
    float RealY(int32_t y) const;
    void ScreenPnts(const pntarray &pts, int32_t n, TPointArray &v) const;
    void ScreenSecPnts(detsection &sec) const;
    void ScreenDetPnts(DetRec &d) const;

    // Rubber-band zoom and tools.
    void StartZoom(int32_t ToolButtonN);
    void StartZoomPos(int32_t x, int32_t y);
    void NewZoomPos(int32_t x, int32_t y);
    void StopZoomPos();
    void StopZoom();
    void ShowInZoom(int32_t x, int32_t y, bool mbleft);
    void ShowNewZoom(int32_t x0, int32_t y0, int32_t x, int32_t y, bool mbleft);
    void SetForm(QWidget *cf) { cform = cf; }
    QToolButton *FindToolButtonN(int32_t n) const;
    void SetToolButtonDown(int32_t n, bool down);
    void ShowBtn(int32_t n);
    void ClrRestBtn() { restbtn = 0; }
    void RestoreBtn();

    // Panning.
    void StartDeskTop(int32_t x, int32_t y, bool &handl);
    void ShiftDeskTop(int32_t x, int32_t y);
    void StopDeskTop();

    // Input handlers.
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    void MouseMove(TShiftState Shift, int32_t X, int32_t Y);
    void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    void KeyDown(int32_t Key, TShiftState Shift);
    void MouseWheel(int32_t wheeldelta);
    bool DoubleClick(uint32_t msg);

    // Painting and drawing.
    TCanvas &Canvas() { return p->Canvas(); }
    void DoPaint();
    void ClearPaintBox();
    void DrawPnt(int32_t x, int32_t y, int32_t c);
    // DrawPnt at each point, the squares drawn in one call.
    void DrawPnts(std::span<const QPoint> at, int32_t c);
    void DrawPntClr(int32_t x, int32_t y, int32_t c, int32_t color);
    QSize ScaleTextExtent(float d, float h, const QString &text, const TCanvasFont &t);
    bool AngleTextOutFont(float x, float y, float a, const QString &text, float d, float h,
                          const TCanvasFont &t);

    // The status bar's stored layout (panel widths per kind of window in "quorin window " + sec; height,
    // colour and font shared in "quorin window") and the popup offering its commands.
    void LoadPanelsx(TPanelBar *sb, const QString &sec);
    void SavePanels(TPanelBar *sb, const QString &sec);
    void RestorePanels(TPanelBar *sb, const QString &sec);
    void SetPanelsFont(TPanelBar *sb);
    void FormStbPopup(QMenu *pm, const std::function<void(QAction *)> &h);
    void PPMHandler(QAction *Sender);

    // Rulers.
    void SetSlider(TSliderStyle st, TRulerBar *sh);
    void EnableSlider(TSliderStyle st, bool es);
    void DrawSlider(TSliderStyle st);
    // The ticks the rulers show for the current view.
    std::vector<TRulerTick> HorzRulerTicks() const;
    std::vector<TRulerTick> VertRulerTicks() const;

private:
    void DrawRuler(TCanvas &canvas, bool horizontal);
    QRect PaintBoxOnScreen() const;

    std::unique_ptr<QObject> doubleClickFilter_;
    std::unique_ptr<QObject> viewportFilter_;
    // Panning keeps the cursor it replaced apart from the zoom tool's, so that a pan inside the zoom tool
    // does not leave the magnifier behind when the tool ends.
    int16_t panCursor_ = crDefault;
    // DrawPnts' figures, kept between calls.
    std::vector<QPoint> squares_;
};

// Hands the paint box's paint, mouse, wheel and key events to a drawing window's handlers of the window's own
// class (a form that needs more sets its own).
template <class W> void ForwardPaintBoxEvents(W &w)
{
    TPaintBox *pb = w.p;
    pb->OnPaint = [&w] { w.DoPaint(); };
    pb->OnMouseDown = [&w](TMouseButton b, TShiftState s, int32_t x, int32_t y) { w.MouseDown(b, s, x, y); };
    pb->OnMouseMove = [&w](TShiftState s, int32_t x, int32_t y) { w.MouseMove(s, x, y); };
    pb->OnMouseUp = [&w](TMouseButton b, TShiftState s, int32_t x, int32_t y) { w.MouseUp(b, s, x, y); };
    pb->OnMouseWheel = [&w](int32_t delta) {
        w.MouseWheel(delta);
        return w.Handled;
    };
    pb->OnKeyDown = [&w](int32_t key, TShiftState s) {
        w.KeyDown(key, s);
        return w.Handled;
    };
}
