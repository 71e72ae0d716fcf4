#include "p_canvas.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRegion>
#include <QTransform>

#include <algorithm>
#include <cmath>

QColor WinColor(int32_t c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

int32_t ColorToWin(const QColor &c)
{
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

TBrushStyle FillTypeToBrushStyle(int32_t t)
{
    switch (t) {
    case 1: return TBrushStyle::bsHorizontal;
    case 2: return TBrushStyle::bsVertical;
    case 3: return TBrushStyle::bsFDiagonal;
    case 4: return TBrushStyle::bsBDiagonal;
    case 5: return TBrushStyle::bsCross;
    case 6: return TBrushStyle::bsDiagCross;
    default: return TBrushStyle::bsSolid;
    }
}

TCanvas::TCanvas(int32_t dpi) : dpi_(dpi > 0 ? dpi : 96) {}

TCanvas::TCanvas(QPaintDevice *device) : device_(device)
{
    if (device_) {
        dpi_ = device_->logicalDpiY() > 0 ? device_->logicalDpiY() : 96;
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(device_))
            painter_.reset();
    }
}

TCanvas::~TCanvas()
{
    Finish();
}

void TCanvas::Finish()
{
    if (painter_ && painter_->isActive())
        painter_->end();
    painter_.reset();
}

int32_t TCanvas::Dpi() const
{
    return dpi_;
}

QFont TCanvas::MakeQFont() const
{
    QFont f(Font.Name.isEmpty() ? QFont().family() : Font.Name);
    // Pixel sizes throughout, so that measuring needs no device and a printer page measures as it prints.
    const int32_t px = Font.Height > 0 ? Font.Height : std::max(1, qRound(Font.Size * dpi_ / 72.0));
    f.setPixelSize(px);
    f.setBold(Font.Bold);
    f.setItalic(Font.Italic);
    f.setUnderline(Font.Underline);
    f.setStrikeOut(Font.StrikeOut);
    return f;
}

double TCanvas::WidthScale(const QFont &f) const
{
    // Not every font engine stretches a font, so a set width scales the drawing instead.
    if (Font.Width <= 0)
        return 1.0;
    const int32_t avg = QFontMetrics(f).averageCharWidth();
    return avg > 0 ? static_cast<double>(Font.Width) / avg : 1.0;
}

const TCanvas::FontCache &TCanvas::CachedFont() const
{
    const auto same = [this](const TCanvasFont &k) {
        return k.Name == Font.Name && k.Size == Font.Size && k.Height == Font.Height && k.Width == Font.Width &&
               k.Bold == Font.Bold && k.Italic == Font.Italic && k.Underline == Font.Underline &&
               k.StrikeOut == Font.StrikeOut;
    };
    if (!font_ || !same(font_->key)) {
        const QFont f = MakeQFont();
        font_.emplace(FontCache{Font, f, QFontMetrics(f), WidthScale(f)});
    }
    return *font_;
}

void TCanvas::Apply()
{
    if (!painter_)
        return;
    QPainter &p = *painter_;
    const bool noPen = Pen.Style == TPenStyle::psClear || Pen.Color == clNone;
    const qint64 bitmapKey = Brush.Bitmap.isNull() ? 0 : Brush.Bitmap.cacheKey();
    const bool noBrush = bitmapKey == 0 && (Brush.Style == TBrushStyle::bsClear || Brush.Color == clNone);
    Applied &a = applied_;
    const bool penSame = a.valid && (noPen ? a.pen.Style == TPenStyle::psClear
                                           : a.pen.Style == Pen.Style && a.pen.Color == Pen.Color &&
                                                 a.pen.Width == Pen.Width);
    if (!penSame) {
        if (noPen) {
            p.setPen(Qt::NoPen);
        } else {
            QPen pen(WinColor(Pen.Color));
            pen.setWidth(std::max(1, Pen.Width));
            pen.setStyle(Pen.Style == TPenStyle::psDash  ? Qt::DashLine
                         : Pen.Style == TPenStyle::psDot ? Qt::DotLine
                                                         : Qt::SolidLine);
            pen.setCapStyle(Qt::FlatCap);
            p.setPen(pen);
        }
        a.pen = noPen ? TCanvasPen{clNone, 1, TPenStyle::psClear} : Pen;
    }
    const bool brushSame =
        a.valid && a.bitmapKey == bitmapKey &&
        (noBrush ? a.brushStyle == TBrushStyle::bsClear
                 : a.brushStyle == Brush.Style && a.brushColor == Brush.Color && a.origin == Brush.Origin);
    if (!brushSame) {
        if (bitmapKey != 0) {
            p.setBrush(QBrush(Brush.Bitmap));
            p.setBrushOrigin(Brush.Origin);
        } else if (noBrush) {
            p.setBrush(Qt::NoBrush);
        } else {
            static constexpr Qt::BrushStyle styles[] = {Qt::SolidPattern,    Qt::NoBrush,      Qt::HorPattern,
                                                        Qt::VerPattern,      Qt::FDiagPattern, Qt::BDiagPattern,
                                                        Qt::CrossPattern,    Qt::DiagCrossPattern};
            p.setBrush(QBrush(WinColor(Brush.Color), styles[static_cast<int>(Brush.Style)]));
            p.setBrushOrigin(Brush.Origin);
        }
        a.bitmapKey = bitmapKey;
        a.brushStyle = noBrush ? TBrushStyle::bsClear : Brush.Style;
        a.brushColor = Brush.Color;
        a.origin = Brush.Origin;
    }
    if (!a.valid || a.copyMode != CopyMode)
        p.setCompositionMode(CopyMode == TCopyMode::cmSrcAnd ? QPainter::RasterOp_SourceAndDestination
                                                              : QPainter::CompositionMode_SourceOver);
    a.copyMode = CopyMode;
    a.valid = true;
}

void TCanvas::Record(TCanvasOp::Kind kind, std::vector<QPoint> pts, const QString &text, QSize image)
{
    if (!Recording)
        return;
    TCanvasOp op;
    op.kind = kind;
    op.Points = std::move(pts);
    op.Text = text;
    op.Angle = Font.Escapement;
    op.Pen = Pen;
    op.Brush = Brush;
    op.Font = Font;
    op.ImageSize = image;
    op.CopyMode = CopyMode;
    Recording->push_back(std::move(op));
}

void TCanvas::MoveTo(int32_t x, int32_t y)
{
    pos_ = QPoint(x, y);
}

void TCanvas::LineTo(int32_t x, int32_t y)
{
    const QPoint to(x, y);
    Record(TCanvasOp::Line, {pos_, to});
    if (painter_) {
        Apply();
        painter_->drawLine(pos_, to);
    }
    pos_ = to;
}

void TCanvas::Polyline(std::span<const QPoint> pts)
{
    Record(TCanvasOp::Polyline, {pts.begin(), pts.end()});
    if (painter_ && !pts.empty()) {
        Apply();
        painter_->drawPolyline(pts.data(), static_cast<int>(pts.size()));
    }
}

void TCanvas::Polylines(std::span<const QPoint> pts, size_t each)
{
    if (each == 0)
        return;
    const size_t count = pts.size() / each;
    for (size_t k = 0; k < count && Recording; ++k)
        Record(TCanvasOp::Polyline, {pts.begin() + k * each, pts.begin() + (k + 1) * each});
    if (!painter_ || count == 0)
        return;
    // A thin solid pen strokes each figure of a path as it strokes the polyline, unless the painter scales or
    // turns; other pens and such painters keep their calls.
    if (Pen.Style != TPenStyle::psSolid || Pen.Width > 1 ||
        painter_->worldTransform().type() > QTransform::TxTranslate) {
        Apply();
        for (size_t k = 0; k < count; ++k)
            painter_->drawPolyline(pts.data() + k * each, static_cast<int>(each));
        return;
    }
    const TCanvasBrush brush = Brush;
    Brush.Style = TBrushStyle::bsClear;
    Brush.Bitmap = QImage();
    Apply();
    Brush = brush;
    // Rectangles wholly inside the image and the clip get their outline's pixels set straight in the image,
    // the same pixels Qt's stroke gives them; the rest go through one path.
    const std::optional<DirectPixels> direct = each == 5 ? DirectTarget() : std::nullopt;
    QPainterPath path;
    QPolygonF figure(static_cast<qsizetype>(each));
    for (size_t k = 0; k < count; ++k) {
        const QPoint *q = pts.data() + k * each;
        if (direct && direct->Outline(q))
            continue;
        for (size_t i = 0; i < each; ++i)
            figure[static_cast<qsizetype>(i)] = QPointF(q[i]);
        path.addPolygon(figure);
    }
    if (!path.isEmpty())
        painter_->drawPath(path);
}

bool TCanvas::DirectPixels::Outline(const QPoint *q) const
{
    // Only the closed rectangle (left, bottom), (left, top), (right, top), (right, bottom), (left, bottom).
    if (q[4] != q[0] || q[1].x() != q[0].x() || q[2].y() != q[1].y() || q[3].x() != q[2].x() ||
        q[3].y() != q[0].y())
        return false;
    // Plain comparisons: QRect's own tests are calls into the library, a fifth of the time of a square.
    const int32_t left = q[1].x() + offset.x(), top = q[1].y() + offset.y();
    const int32_t right = q[3].x() + offset.x(), bottom = q[3].y() + offset.y();
    if (left >= right || top >= bottom || left < box.left() || right > box.right() || top < box.top() ||
        bottom > box.bottom())
        return false;
    auto *first = reinterpret_cast<uint32_t *>(bits + top * stride);
    auto *last = reinterpret_cast<uint32_t *>(bits + bottom * stride);
    std::fill(first + left, first + right + 1, argb);
    std::fill(last + left, last + right + 1, argb);
    for (int32_t y = top + 1; y < bottom; ++y) {
        auto *row = reinterpret_cast<uint32_t *>(bits + y * stride);
        row[left] = argb;
        row[right] = argb;
    }
    return true;
}

std::optional<TCanvas::DirectPixels> TCanvas::DirectTarget() const
{
    // Setting a pixel is all a stroke does only for a thin solid opaque pen drawn plainly on a 32-bit image
    // moved by whole pixels at most.
    if (!painter_ || !device_ || device_->devType() != QInternal::Image || Pen.Style != TPenStyle::psSolid ||
        Pen.Width > 1 || Pen.Color == clNone)
        return std::nullopt;
    QPainter &p = *painter_;
    const QPen &pen = p.pen();
    if (pen.style() != Qt::SolidLine || pen.widthF() > 1.0 || pen.color().alpha() != 255 ||
        pen.brush().style() != Qt::SolidPattern || p.compositionMode() != QPainter::CompositionMode_SourceOver ||
        p.opacity() != 1.0 || p.testRenderHint(QPainter::Antialiasing))
        return std::nullopt;
    const QTransform t = p.worldTransform();
    if (t.type() > QTransform::TxTranslate || t.dx() != std::trunc(t.dx()) || t.dy() != std::trunc(t.dy()))
        return std::nullopt;
    auto *image = static_cast<QImage *>(device_);
    const QImage::Format f = image->format();
    if ((f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied) ||
        image->devicePixelRatio() != 1.0 || !image->isDetached())
        return std::nullopt;
    DirectPixels d;
    d.offset = QPoint(static_cast<int32_t>(t.dx()), static_cast<int32_t>(t.dy()));
    d.box = image->rect();
    if (p.hasClipping()) {
        const QRegion clip = p.clipRegion();
        if (clip.rectCount() > 1)
            return std::nullopt;
        d.box &= clip.boundingRect().translated(d.offset);
    }
    d.argb = 0xFF000000u | static_cast<uint32_t>(pen.color().rgb());
    d.bits = image->bits();
    d.stride = image->bytesPerLine();
    return d;
}

void TCanvas::Polygon(std::span<const QPoint> pts)
{
    Record(TCanvasOp::Polygon, {pts.begin(), pts.end()});
    if (painter_ && !pts.empty()) {
        Apply();
        painter_->drawPolygon(pts.data(), static_cast<int>(pts.size()), Qt::OddEvenFill);
    }
}

void TCanvas::PolyBezier(std::span<const QPoint> pts)
{
    Record(TCanvasOp::Bezier, {pts.begin(), pts.end()});
    if (!painter_ || pts.size() < 4)
        return;
    QPainterPath path(pts[0]);
    for (size_t i = 1; i + 2 < pts.size(); i += 3)
        path.cubicTo(pts[i], pts[i + 1], pts[i + 2]);
    Apply();
    painter_->setBrush(Qt::NoBrush);
    applied_.valid = false;
    painter_->drawPath(path);
}

void TCanvas::Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    Record(TCanvasOp::Ellipse, {QPoint(x1, y1), QPoint(x2, y2)});
    if (painter_) {
        Apply();
        // The corners bound the figure with the right and bottom edges left out.
        painter_->drawEllipse(QRect(QPoint(x1, y1), QPoint(x2 - 2, y2 - 2)));
    }
}

void TCanvas::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    Record(TCanvasOp::Rectangle, {QPoint(x1, y1), QPoint(x2, y2)});
    if (painter_) {
        Apply();
        painter_->drawRect(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)));
    }
}

void TCanvas::TextOut(int32_t x, int32_t y, const QString &s)
{
    Record(TCanvasOp::TextOut, {QPoint(x, y)}, s);
    if (!painter_ || Font.Color == clNone)
        return;
    const FontCache &f = CachedFont();
    QPainter &p = *painter_;
    p.save();
    p.setFont(f.font);
    p.setPen(WinColor(Font.Color));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.translate(x, y);
    p.rotate(-Font.Escapement / 10.0);
    p.scale(f.widthScale, 1.0);
    p.drawText(0, f.metrics->ascent(), s);
    p.restore();
}

QSize TCanvas::TextExtent(const QString &s) const
{
    const FontCache &f = CachedFont();
    return QSize(static_cast<int32_t>(std::lround(f.metrics->horizontalAdvance(s) * f.widthScale)),
                 f.metrics->height());
}

void TCanvas::Draw(int32_t x, int32_t y, const QImage &image)
{
    Record(TCanvasOp::Image, {QPoint(x, y)}, QString(), image.size());
    if (painter_ && !image.isNull()) {
        Apply();
        painter_->drawImage(QPoint(x, y), image);
    }
}

void TCanvas::StretchDraw(const QRect &r, const QImage &image)
{
    Record(TCanvasOp::Image, {r.topLeft(), r.bottomRight() + QPoint(1, 1)}, QString(), image.size());
    if (painter_ && !image.isNull()) {
        Apply();
        painter_->drawImage(r, image);
    }
}

void TCanvas::SetClipRect(const QRect &r)
{
    clip_ = r;
    if (!painter_)
        return;
    if (r.isEmpty())
        painter_->setClipping(false);
    else
        painter_->setClipRect(r);
}

void TCanvas::RecordNewPage()
{
    Record(TCanvasOp::NewPage, {});
    // A new page of a printer starts its own graphics state: pen and brush are set on it again.
    applied_.valid = false;
    pos_ = QPoint();
}
