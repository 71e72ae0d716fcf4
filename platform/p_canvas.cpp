#include "p_canvas.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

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

void TCanvas::Apply()
{
    if (!painter_)
        return;
    QPainter &p = *painter_;
    if (Pen.Style == TPenStyle::psClear || Pen.Color == clNone) {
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
    if (!Brush.Bitmap.isNull()) {
        p.setBrush(QBrush(Brush.Bitmap));
        p.setBrushOrigin(Brush.Origin);
    } else if (Brush.Style == TBrushStyle::bsClear || Brush.Color == clNone) {
        p.setBrush(Qt::NoBrush);
    } else {
        static constexpr Qt::BrushStyle styles[] = {Qt::SolidPattern,    Qt::NoBrush,      Qt::HorPattern,
                                                    Qt::VerPattern,      Qt::FDiagPattern, Qt::BDiagPattern,
                                                    Qt::CrossPattern,    Qt::DiagCrossPattern};
        p.setBrush(QBrush(WinColor(Brush.Color), styles[static_cast<int>(Brush.Style)]));
        p.setBrushOrigin(Brush.Origin);
    }
    p.setCompositionMode(CopyMode == TCopyMode::cmSrcAnd ? QPainter::RasterOp_SourceAndDestination
                                                          : QPainter::CompositionMode_SourceOver);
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
    QPainter &p = *painter_;
    p.save();
    const QFont f = MakeQFont();
    p.setFont(f);
    p.setPen(WinColor(Font.Color));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.translate(x, y);
    p.rotate(-Font.Escapement / 10.0);
    p.scale(WidthScale(f), 1.0);
    p.drawText(0, QFontMetrics(f).ascent(), s);
    p.restore();
}

QSize TCanvas::TextExtent(const QString &s) const
{
    const QFont f = MakeQFont();
    const QFontMetrics fm(f);
    return QSize(static_cast<int32_t>(std::lround(fm.horizontalAdvance(s) * WidthScale(f))), fm.height());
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
    pos_ = QPoint();
}
