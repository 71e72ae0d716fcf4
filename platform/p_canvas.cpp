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
    directKnown_ = false;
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
        directKnown_ = false;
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
    if (!a.valid || a.copyMode != CopyMode) {
        p.setCompositionMode(CopyMode == TCopyMode::cmSrcAnd ? QPainter::RasterOp_SourceAndDestination
                                                              : QPainter::CompositionMode_SourceOver);
        directKnown_ = false;
    }
    a.copyMode = CopyMode;
    a.valid = true;
}

void TCanvas::Record(TCanvasOp::Kind kind, std::span<const QPoint> pts, const QString &text, QSize image)
{
    if (!Recording)
        return;
    TCanvasOp op;
    op.kind = kind;
    op.Points.assign(pts.begin(), pts.end());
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
        const DirectPixels *direct = Direct();
        if (!direct || !direct->Line(pos_, to))
            painter_->drawLine(pos_, to);
    }
    pos_ = to;
}

void TCanvas::Polyline(std::span<const QPoint> pts)
{
    Record(TCanvasOp::Polyline, pts);
    if (painter_ && !pts.empty()) {
        Apply();
        const DirectPixels *direct = pts.size() >= 2 ? Direct() : nullptr;
        if (!direct || !direct->Polyline(pts.data(), pts.size()))
            painter_->drawPolyline(pts.data(), static_cast<int>(pts.size()));
    }
}

void TCanvas::Polylines(std::span<const QPoint> pts, size_t each)
{
    if (each == 0)
        return;
    const size_t count = pts.size() / each;
    for (size_t k = 0; k < count && Recording; ++k)
        Record(TCanvasOp::Polyline, pts.subspan(k * each, each));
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
    const DirectPixels *direct = each == 5 ? Direct() : nullptr;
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

namespace {

// Qt's aliased stroke of a thin pen, one segment after another. A segment is stepped along its longer axis in
// 16.16 fixed point, its first step biased by half a pixel towards a growing minor coordinate, and its end
// pixel is left to the next segment. Where segments meet, a pixel the previous one set is not set again, a
// gap at a turn is closed by one more step back, and a segment that turns straight back along its axis gets
// half a pixel more at its start.
class TStrokeTracer
{
public:
    TStrokeTracer(uchar *bits, qsizetype stride, uint32_t argb) : bits_(bits), stride_(stride), argb_(argb) {}

    void Set(QPoint p) const { reinterpret_cast<uint32_t *>(bits_ + p.y() * stride_)[p.x()] = argb_; }
    // With draw false only the pixel the segment ends on and its way are kept, as a closed figure's last
    // segment is known before its first is drawn.
    void Segment(QPoint from, QPoint to, bool draw);

private:
    enum : uint8_t { None = 0, Down = 1, Up = 2, Right = 4, Left = 8 };
    static constexpr uint8_t Vertical = Down | Up, Horizontal = Right | Left;
    uchar *bits_;
    qsizetype stride_;
    uint32_t argb_;
    bool hasLast_ = false;
    QPoint last_;
    uint8_t lastWay_ = None;
    bool lastShallow_ = false;
};

void TStrokeTracer::Segment(QPoint from, QPoint to, bool draw)
{
    const bool steep = std::abs(to.x() - from.x()) < std::abs(to.y() - from.y());
    if (!steep && from.x() == to.x())
        return; // a repeated point neither draws nor turns
    // a runs along the major axis, b across it; the run always goes up a, whichever way the segment points.
    int32_t a0 = steep ? from.y() : from.x(), b0 = steep ? from.x() : from.y();
    int32_t a1 = steep ? to.y() : to.x(), b1 = steep ? to.x() : to.y();
    const bool backward = a0 > a1;
    if (backward) {
        std::swap(a0, a1);
        std::swap(b0, b1);
    }
    const uint8_t way = steep ? (backward ? Up : Down) : (backward ? Left : Right);
    const int64_t step = static_cast<int64_t>(b1 - b0) * 65536 / (a1 - a0);
    const int64_t bias = step > 0 ? 32 : 0; // in 64ths of a pixel
    const bool turnsBack = draw && (lastWay_ ^ (steep ? Vertical : Horizontal)) == way;
    int64_t b = static_cast<int64_t>(b0) * 65536;
    if (turnsBack && !backward)
        b += ((32 + bias) * step >> 6) - (step >> 1);
    else
        b += bias * step >> 6;
    int32_t a = a0, end = turnsBack && backward ? a1 + 1 : a1;
    const auto pixel = [steep](int32_t major, int64_t minor) {
        const auto m = static_cast<int32_t>(minor >> 16);
        return steep ? QPoint(m, major) : QPoint(major, m);
    };
    QPoint first = pixel(a, b), last = pixel(end - 1, b + (end - 1 - a) * step);
    if (backward)
        std::swap(first, last);
    const bool shallow = std::abs(step) < 16384; // under a quarter pixel across per step
    if (draw && hasLast_) {
        if (first == last_) {
            if (backward)
                --end;
            else {
                ++a;
                b += step;
            }
        } else if (lastWay_ != way &&
                   ((shallow && lastShallow_ && last_.x() != first.x() && last_.y() != first.y()) ||
                    std::abs(last_.x() - first.x()) > 1 || std::abs(last_.y() - first.y()) > 1)) {
            if (backward)
                ++end;
            else {
                --a;
                b -= step;
            }
        }
    }
    hasLast_ = true;
    last_ = last;
    lastWay_ = way;
    lastShallow_ = shallow;
    if (!draw)
        return;
    // At least one pixel, as Qt steps: where the join took a lone pixel away, the next one along is set.
    if (steep) {
        uchar *row = bits_ + a * stride_;
        do {
            reinterpret_cast<uint32_t *>(row)[b >> 16] = argb_;
            row += stride_;
            b += step;
        } while (++a < end);
    } else {
        do {
            reinterpret_cast<uint32_t *>(bits_ + (b >> 16) * stride_)[a] = argb_;
            b += step;
        } while (++a < end);
    }
}

} // namespace

bool TCanvas::DirectPixels::Polyline(const QPoint *q, size_t n) const
{
    // A join may set one pixel beyond a segment's ends, and Qt's own joins at the image's left edge differ:
    // figures keep a pixel clear of the box's edges.
    int32_t left = q[0].x(), right = left, top = q[0].y(), bottom = top;
    for (size_t i = 1; i < n; ++i) {
        left = std::min(left, q[i].x());
        right = std::max(right, q[i].x());
        top = std::min(top, q[i].y());
        bottom = std::max(bottom, q[i].y());
    }
    if (left + offset.x() <= box.left() || right + offset.x() >= box.right() ||
        top + offset.y() <= box.top() || bottom + offset.y() >= box.bottom())
        return false;
    TStrokeTracer tracer(bits, stride, argb);
    if (n > 2 && q[n - 1] == q[0])
        tracer.Segment(q[n - 2] + offset, q[0] + offset, false);
    for (size_t i = 0; i + 1 < n; ++i)
        tracer.Segment(q[i] + offset, q[i + 1] + offset, true);
    return true;
}

bool TCanvas::DirectPixels::Line(QPoint a, QPoint b) const
{
    if (a != b) {
        const QPoint q[] = {a, b};
        return Polyline(q, 2);
    }
    // A line of no length is Qt's dot.
    const QPoint p = a + offset;
    if (!box.contains(p))
        return false;
    TStrokeTracer(bits, stride, argb).Set(p);
    return true;
}

const TCanvas::DirectPixels *TCanvas::Direct() const
{
    if (!directKnown_) {
        direct_ = DirectTarget();
        directKnown_ = true;
    }
    // The pixels are those the painter's engine took when it began, as Qt's own stroke writes to them even if
    // the image has been shared since.
    return direct_ ? &*direct_ : nullptr;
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
    Record(TCanvasOp::Polygon, pts);
    if (painter_ && !pts.empty()) {
        Apply();
        painter_->drawPolygon(pts.data(), static_cast<int>(pts.size()), Qt::OddEvenFill);
    }
}

void TCanvas::PolyBezier(std::span<const QPoint> pts)
{
    Record(TCanvasOp::Bezier, pts);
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

void TCanvas::TextOut(int32_t x, int32_t y, const QString &s, const QList<QTextLayout::FormatRange> &formats)
{
    if (formats.isEmpty()) {
        TextOut(x, y, s);
        return;
    }
    Record(TCanvasOp::TextOut, {QPoint(x, y)}, s);
    if (!painter_ || Font.Color == clNone)
        return;
    const FontCache &f = CachedFont();
    QPainter &p = *painter_;
    QTextLayout layout(s, f.font, p.device());
    layout.setFormats(formats);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e7);
    layout.endLayout();
    p.save();
    p.setPen(WinColor(Font.Color));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.translate(x, y);
    p.rotate(-Font.Escapement / 10.0);
    p.scale(f.widthScale, 1.0);
    // The layout's line stands on the font's ascent as drawText puts it.
    layout.draw(&p, QPointF(0, f.metrics->ascent() - line.ascent()));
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
    directKnown_ = false;
    if (!painter_)
        return;
    if (r.isEmpty())
        painter_->setClipping(false);
    else
        painter_->setClipRect(r);
}

void TCanvas::RecordNewPage()
{
    Record(TCanvasOp::NewPage, std::span<const QPoint>());
    // A new page of a printer starts its own graphics state: pen and brush are set on it again.
    applied_.valid = false;
    directKnown_ = false;
    pos_ = QPoint();
}
