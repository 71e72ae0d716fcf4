// The output dialog's preview over the plot preview window: the window takes the dialog's scroll box and
// paint box, and the dialog's fitting, zooming, sheets, picture and mouse reach it (markers, plotting and
// cutting).
#pragma once

#include "f_pltlon.h"
#include "pl_preview.h"

#include <memory>

class QObject;

class TPlotPreviewBox final : public TPlotPreview
{
public:
    // The paint box lies in the scroll box; its paint handler is the dialog's and keeps running, after the
    // background is cleared.
    TPlotPreviewBox(QScrollArea *scrollBox, TPaintBox *paintBox);
    ~TPlotPreviewBox() override;

    void FitMedia(float length, float width, float frame) override;
    void ZoomByFrame() override;
    void ZoomIn() override;
    void ZoomOut() override;
    void ShowWhole() override;
    void DrawMedia(int32_t xn, int32_t yn, float xshift, float yshift) override;
    void DrawPictureFile(int32_t plotter, fullmark *marker, PlotDrawType kind, const QString &file,
                         plotgrade *grades, float xshift, float yshift) override;
    bool HandleEvent(QEvent *event) override;

    TPlotWindow &Window() { return *w_; }

private:
    // The view box was resized: the paint box is kept at least as large, and a view that is not zoomed into
    // scroll bars is fitted again.
    void ViewResized();

    std::unique_ptr<TPlotWindow> w_;
    std::function<void()> dialogPaint_;
    std::unique_ptr<QObject> resizeWatch_;
    // A job without a marker or without a grades job still hands the window one to read into.
    std::unique_ptr<fullmark> noMarker_;
    std::unique_ptr<plotgrade> noGrades_;
};

// The dialog's factory, set at start-up: a preview over the dialog's paint box when it is a paint box inside
// a scroll box, else none.
std::unique_ptr<TPlotPreview> MakePlotWindowPreview(QWidget *paintBox);
