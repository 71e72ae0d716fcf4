/*
 * Draws lines, text and marks given in model millimetres into an off-screen image, to be taken out
 * as a copy. BMX and BMY turn a model coordinate into a pixel from the public scale and margin
 * fields, which the caller sets before drawing. With r90 set the line and text methods hand the
 * canvas the two results exchanged, so that the drawing stands turned by a quarter. SetSize comes
 * before any drawing, since it starts a new white image and the upright BMY measures from its
 * height.
 */
#include "f_frbitmap.h"

#include "d_Common.h"
#include "d_capacity.h"
#include "d_det.h"
#include "d_detlines.h"
#include "d_markgeom.h"
#include "d_syst.h"
#include "p_bitmap.h"
#include "p_path.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace {

int32_t RoundMm(double v)
{
    return static_cast<int32_t>(RoundHalfEven(v));
}

// A picture mark's file: the named path when its folder exists, else the name in the depository.
QString MarkPictureFile(const QString &name)
{
    const QFileInfo info(LocalPath(name));
    if (name.contains(u'/') || name.contains(u'\\')) {
        if (info.dir().exists())
            return info.filePath();
    }
    // A bare name and a path whose folder is gone both end here, and just the file name is kept.
    // The two parts are joined directly, so DepositoryDir has to end with its separator.
    return DepositoryDir + info.fileName();
}

} // namespace

TFRBitmap::TFRBitmap()
{
    // Gives canvas_ an object at once, as Canvas() and the drawing methods dereference it without
    // a test.
    SetSize(1, 1);
}

TFRBitmap::~TFRBitmap() = default;

void TFRBitmap::SetSize(int32_t width, int32_t height)
{
    // The tools are copied out before the canvas goes; at the constructor's call there is none yet
    // and the defaults are used.
    TCanvasPen pen;
    TCanvasBrush brush;
    TCanvasFont font;
    if (canvas_) {
        pen = canvas_->Pen;
        brush = canvas_->Brush;
        font = canvas_->Font;
    }
    // The canvas was given a pointer to image_, so it is released before the image is replaced.
    canvas_.reset();
    // No size, or a picture too big to allocate, leaves an empty one that draws nothing.
    image_ = width > 0 && height > 0 ? QImage(width, height, QImage::Format_RGB32) : QImage();
    if (image_.isNull()) {
        canvas_ = std::make_unique<TCanvas>();
    } else {
        image_.fill(Qt::white);
        canvas_ = std::make_unique<TCanvas>(&image_);
    }
    canvas_->Pen = pen;
    canvas_->Brush = brush;
    canvas_->Font = font;
}

int32_t TFRBitmap::BMX(float x) const
{
    // Turned, the result is a row of the picture, so the top margin is added instead of the left
    // one.
    return RoundMm(static_cast<double>(x) * scale0) + (r90 ? ayu : axl);
}

int32_t TFRBitmap::BMY(float y) const
{
    if (r90)
        return RoundMm(static_cast<double>(y) * scale0) + axl;
    // Model y grows upwards and pixel rows downwards: at height 100, scale 2 and ayb 5, a y of 10
    // gives 100 - 20 - 5 - 1 = 74. The 1 puts y = 0 on the last row when there is no margin.
    return Height() - RoundMm(static_cast<double>(y) * scale0) - ayb - 1;
}

void TFRBitmap::MoveTOAbs(int32_t px, int32_t py)
{
    canvas_->MoveTo(px, py);
}

void TFRBitmap::LineTOAbs(int32_t px, int32_t py)
{
    canvas_->LineTo(px, py);
}

void TFRBitmap::MoveTO(float x, float y)
{
    r90 ? canvas_->MoveTo(BMY(y), BMX(x)) : canvas_->MoveTo(BMX(x), BMY(y));
}

void TFRBitmap::LineTO(float x, float y)
{
    r90 ? canvas_->LineTo(BMY(y), BMX(x)) : canvas_->LineTo(BMX(x), BMY(y));
}

TPenStyle TFRBitmap::SetPS(TPenStyle style)
{
    // ops holds just the last replaced style, so DashLine restores from its own copy.
    ops = canvas_->Pen.Style;
    canvas_->Pen.Style = style;
    return ops;
}

void TFRBitmap::DashLine(bool dashed, float x, float y)
{
    if (!dashed) {
        LineTO(x, y);
        return;
    }
    const TPenStyle old = SetPS(TPenStyle::psDash);
    LineTO(x, y);
    canvas_->Pen.Style = old;
}

void TFRBitmap::TurnedText(int32_t px, int32_t py, double degrees, const QString &s)
{
    const TCanvasFont font = canvas_->Font;
    // The font takes tenths of a degree: 45 degrees become 450.
    canvas_->Font.Escapement = RoundMm(degrees * 10);
    canvas_->TextOut(px, py + 1, s);
    canvas_->Font = font;
}

void TFRBitmap::TextStrAbs(int32_t px, int32_t py, const QString &s, double angle)
{
    // Radians come in, degrees go on; AngleTextOut takes degrees from the start.
    double degrees = angle * 57.29577951308232;
    if (r90)
        degrees -= 90;
    TurnedText(px, py, degrees, s);
}

void TFRBitmap::AngleTextStr(const QString &s, float x, float y, double angle)
{
    r90 ? TextStrAbs(BMY(y), BMX(x), s, angle) : TextStrAbs(BMX(x), BMY(y), s, angle);
}

void TFRBitmap::TextStr(const QString &s, float x, float y)
{
    AngleTextStr(s, x, y, 0);
}

QSize TFRBitmap::TextExtent(const QString &s) const
{
    return canvas_->TextExtent(s);
}

// Centres the text on the middle between the two points. Half its size is turned by the angle and
// subtracted to find the corner: a 40 by 10 text at angle 0 starts 20 left of the middle and 5
// above it.
void TFRBitmap::FormatTextStr(const QString &s, float x0, float y0, float x1, float y1, double angle)
{
    const QSize size = TextExtent(s);
    const int32_t ax = BMX(x0), ay = BMY(y0), bx = BMX(x1), by = BMY(y1);
    const int32_t e = size.width() / 2;
    int32_t f = size.height() / 2;
    const double c = std::cos(angle);
    double d = std::sin(angle);
    // In the turned picture px is the row and py the column, so the turn runs the other way.
    if (r90) {
        f = -f;
        d = -d;
    }
    const int32_t g = RoundMm(c * e + f * d);
    const int32_t l = RoundMm(c * f - e * d);
    const int32_t px = (ax + bx) / 2 - g;
    const int32_t py = (ay + by) / 2 - l;
    r90 ? TextStrAbs(py, px, s, angle) : TextStrAbs(px, py, s, angle);
}

void TFRBitmap::AngleTextOut(const QString &s, float x, float y, float angle)
{
    if (r90) {
        std::swap(x, y);
        angle -= 90;
    }
    TurnedText(BMX(x), BMY(y), angle, s);
}

void TFRBitmap::AngleMark(const detpoint &point, const detmark &mark)
{
    // The point keeps its angle in hundredths of a degree: 4500 is 45 degrees.
    AngleTextOut(mark.name, point.x, point.y, point.ax * 0.01f);
}

void TFRBitmap::CalcSec(detsection &s) const
{
    for (int32_t i = 1; i <= s.npoint; ++i)
        s.v[i] = QPoint(BMX(s.p[i].x), BMY(s.p[i].y));
    s.vpoint = s.npoint;
}

void TFRBitmap::bmpPrintMark(bool printpieceprint, const DetRec &d, detsection &s)
{
    if (s.npoint == 0)
        return;
    // The first point's type decides how the whole section is drawn.
    const int32_t kind = s.p[1].at;
    TCanvas &c = *canvas_;
    if (kind == atLineMark) {
        if (s.npoint >= 2) {
            c.MoveTo(BMX(s.p[1].x), BMY(s.p[1].y));
            c.LineTo(BMX(s.p[2].x), BMY(s.p[2].y));
        }
        return;
    }
    if (kind == -14) {
        c.MoveTo(BMX(s.p[1].x), BMY(s.p[1].y));
        for (int32_t i = 2; i <= s.npoint; ++i)
            c.LineTo(BMX(s.p[i].x), BMY(s.p[i].y));
        return;
    }
    // From here kind is an index into s.mark, so it must lie in range.
    if (kind < 1 || kind > MaxDetMarks)
        return;
    const detmark &m = s.mark[kind];
    if (m.tp == 0 || m.tp == 6) {
        AngleMark(s.p[1], m);
    } else if (m.tp == 1) {
        if (!printpieceprint)
            return;
        const QString file = MarkPictureFile(m.name);
        if (!QFileInfo::exists(file))
            return;
        float w = 0, h = 0;
        GetPointMarkSize(d, s.n1, w, h);
        const float angle = GetMarkAngle(m, d.raxx);
        // Only a picture turned by whole right angles can be drawn; any other turn draws nothing.
        const double quarter = std::fmod(std::fabs(angle), 90.0f);
        // Both ends are tested because an angle just short of a right one leaves nearly 90:
        // 179.9995 leaves 89.9995 and passes, 45 fails.
        if (quarter > 0.001 && 90.0 - quarter > 0.001)
            return;
        QImage picture;
        // A picture that cannot be read draws nothing, as a missing one does.
        if (!LoadTurnedPicture(file, d.mirrd, picture, clWhite, BMX(w) - BMX(0), BMY(0) - BMY(h), angle))
            return;
        float left = 0, top = 0, bw = 0, bh = 0;
        CalcTurnedRectBounds(d.mirrd, s.p[1].x, s.p[1].y, w, h, angle, left, top, bw, bh);
        if (m.ftx == 0) {
            c.Draw(BMX(left), BMY(top), picture);
            return;
        }
        QImage pattern;
        PlaceBitmapOnWhite(picture, BMX(left), BMY(top), pattern, BMY(top - bh), BMX(left + bw));
        std::vector<QPoint> contour;
        // The picture fills the contour of the piece, not that of the section.
        for (int32_t i = 1; i <= d.npoint; ++i)
            contour.push_back(QPoint(BMX(d.p[i].x), BMY(d.p[i].y)));
        const TCanvasBrush saved = c.Brush;
        c.Brush.Bitmap = pattern;
        c.Brush.Origin = QPoint();
        c.Polygon(contour);
        c.Brush = saved;
    } else if (m.tp == 2) {
        if (!IsSectionClosed(s))
            return;
        // Fills s.v from index 1, which the polygon below reads.
        CalcSec(s);
        const TCanvasBrush saved = c.Brush;
        // A pattern left in the brush is removed, so that colour and style make the fill.
        c.Brush.Bitmap = QImage();
        if (m.ftx != 0)
            c.Brush.Color = c.Pen.Color;
        c.Brush.Style = FillTypeToBrushStyle(m.ftx);
        c.Polygon(std::span<const QPoint>(&s.v[1], s.npoint));
        c.Brush = saved;
    }
}
