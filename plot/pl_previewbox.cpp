#include "pl_previewbox.h"

#include "d_plotgrade.h"
#include "mk_marker.h"

#include <QEvent>
#include <QScrollArea>

namespace
{

// The zoom-by-frame tool button of the output dialog, which the window holds down while the frame is drawn.
constexpr int32_t ZoomFrameButton = 5;

class TResizeWatch final : public QObject
{
public:
    explicit TResizeWatch(std::function<void()> resized) : resized_(std::move(resized)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            resized_();
        return false;
    }

private:
    std::function<void()> resized_;
};

QScrollArea *ScrollBoxOf(QWidget *w)
{
    for (QWidget *up = w ? w->parentWidget() : nullptr; up; up = up->parentWidget())
        if (auto *s = qobject_cast<QScrollArea *>(up))
            return s->widget() == w ? s : nullptr;
    return nullptr;
}

} // namespace

TPlotPreviewBox::TPlotPreviewBox(QScrollArea *scrollBox, TPaintBox *paintBox)
    : noMarker_(std::make_unique<fullmark>()), noGrades_(std::make_unique<plotgrade>())
{
    ClearMarker(*noMarker_, true);
    // The window sizes its paint box itself: zooming by a frame makes it larger than the view, with scroll
    // bars.
    scrollBox->setWidgetResizable(false);
    w_ = std::make_unique<TPlotWindow>(scrollBox, paintBox);
    TPlotWindow *win = w_.get();
    // The vector fonts' strokes of the preview's texts land on this window.
    win->textproc = [win](float x1, float y1, float x2, float y2) { win->ExecText(x1, y1, x2, y2); };
    win->SetForm(paintBox->window());
    // The paint box hands its mouse, wheel and keys to the window; its paint stays the dialog's, which draws
    // the sheets and the picture over the cleared box.
    dialogPaint_ = paintBox->OnPaint;
    ForwardPaintBoxEvents(*win);
    paintBox->OnPaint = [this] {
        w_->ClearPaintBox();
        if (dialogPaint_)
            dialogPaint_();
    };
    resizeWatch_ = std::make_unique<TResizeWatch>([this] { ViewResized(); });
    scrollBox->viewport()->installEventFilter(resizeWatch_.get());
    ViewResized();
}

TPlotPreviewBox::~TPlotPreviewBox()
{
    TPaintBox *box = w_->p;
    w_->s->viewport()->removeEventFilter(resizeWatch_.get());
    box->OnPaint = dialogPaint_;
    box->OnMouseDown = nullptr;
    box->OnMouseMove = nullptr;
    box->OnMouseUp = nullptr;
    box->OnMouseWheel = nullptr;
    box->OnKeyDown = nullptr;
    w_.reset();
}

void TPlotPreviewBox::ViewResized()
{
    TPaintBox *box = w_->p;
    const QSize view = w_->s->viewport()->size();
    if (w_->s->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) {
        box->resize(view);
        w_->FitViewRange(w_->pxi, w_->pyi, w_->pxa, w_->pya, w_->addframe);
    } else {
        box->resize(box->size().expandedTo(view));
    }
    w_->Repaint();
}

void TPlotPreviewBox::FitMedia(float length, float width, float frame)
{
    w_->CalcScale0(0, 0, length, width, frame);
}

void TPlotPreviewBox::ZoomByFrame()
{
    w_->StartZoom(ZoomFrameButton);
}

void TPlotPreviewBox::ZoomIn()
{
    w_->ZoomStep(1);
    w_->Repaint();
}

void TPlotPreviewBox::ZoomOut()
{
    w_->ZoomStep(-1);
    w_->Repaint();
}

void TPlotPreviewBox::ShowWhole()
{
    w_->Panorama();
}

void TPlotPreviewBox::DrawMedia(int32_t xn, int32_t yn, float xshift, float yshift)
{
    w_->DrawXN = xn;
    w_->DrawYN = yn;
    w_->lxshift = xshift;
    w_->lyshift = yshift;
    w_->DrawMedia();
}

void TPlotPreviewBox::DrawPictureFile(int32_t plotter, fullmark *marker, PlotDrawType kind,
                                      const QString &file, plotgrade *grades, float xshift, float yshift)
{
    w_->lxshift = xshift;
    w_->lyshift = yshift;
    w_->initpltwnd = true;
    w_->DrawPictureFile(plotter, marker ? *marker : *noMarker_, uint8_t(kind), file,
                        grades ? *grades : *noGrades_);
    w_->initpltwnd = false;
}

bool TPlotPreviewBox::HandleEvent(QEvent *)
{
    // The paint box itself passes its mouse and wheel on to the window.
    return false;
}

std::unique_ptr<TPlotPreview> MakePlotWindowPreview(QWidget *paintBox)
{
    auto *box = qobject_cast<TPaintBox *>(paintBox);
    QScrollArea *scrollBox = ScrollBoxOf(box);
    if (!box || !scrollBox)
        return nullptr;
    return std::make_unique<TPlotPreviewBox>(scrollBox, box);
}
