/*
 * Loads, turns, flips and places pictures held as QImage, and shows a preview in a label.
 * LoadTurnedPicture chains the steps: stretch to the wanted size, turn with the result grown to
 * fit, then flip if mirrored. Turning and placing both draw onto a fresh image from WorkImage,
 * filled with the background colour.
 */
#include "p_bitmap.h"

#include "p_canvas.h"
#include "p_path.h"

#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTransform>

#include <cmath>

namespace {

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int32_t RoundEven(double x)
{
    return static_cast<int32_t>(std::nearbyint(x));
}

// At least 1 x 1, since an empty QImage cannot be painted on; alpha is kept only if the model
// image has it or is null.
QImage WorkImage(const QImage &like, int32_t w, int32_t h, int32_t bkcolor)
{
    QImage img(std::max(1, w), std::max(1, h),
               like.isNull() || like.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    img.fill(WinColor(bkcolor));
    return img;
}

} // namespace

bool LoadPictureStretched(const QString &file, QImage &bitmap, int32_t w, int32_t h)
{
    QImage picture;
    if (file.isEmpty() || !picture.load(ResolveCase(file)) || w <= 0 || h <= 0)
        return false;
    bitmap = picture.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return true;
}

void RotateBitmap(QImage &bitmap, bool resize, int32_t bkcolor, double a)
{
    if (std::fabs(a) < 0.001 || bitmap.isNull())
        return;
    // The source's centre lands on the centre of the result. A 100 x 40 bitmap turned by 90
    // degrees with resize gives w2 = 40, h2 = 100, ox = 0 and oy = 100, so its top-left corner
    // goes to the bottom left.
    const double c = std::cos(a), s = std::sin(a);
    const double W = bitmap.width(), H = bitmap.height();
    const int32_t w2 = resize ? RoundEven(W * std::fabs(c) + H * std::fabs(s)) : bitmap.width();
    const int32_t h2 = resize ? RoundEven(W * std::fabs(s) + H * std::fabs(c)) : bitmap.height();
    const double ox = (w2 - W * c - H * s) / 2, oy = (h2 + W * s - H * c) / 2;
    // The corners the blit maps the source's top-left, top-right and bottom-left corners to.
    const QPointF tl(RoundEven(ox), RoundEven(oy));
    const QPointF tr(RoundEven(ox + W * c), RoundEven(oy - W * s));
    const QPointF bl(RoundEven(ox + H * s), RoundEven(oy + H * c));
    // Built from the rounded corners, so the picture is stretched slightly to end on whole pixels.
    const QTransform t((tr.x() - tl.x()) / W, (tr.y() - tl.y()) / W, (bl.x() - tl.x()) / H, (bl.y() - tl.y()) / H,
                       tl.x(), tl.y());
    QImage turned = WorkImage(bitmap, w2, h2, bkcolor);
    {
        // The block ends the painter before the image is handed over.
        QPainter p(&turned);
        p.setTransform(t);
        p.drawImage(QPointF(0, 0), bitmap);
    }
    bitmap = turned;
}

void FlipBitmap(QImage &bitmap)
{
    bitmap = bitmap.mirrored(false, true);
}

void TurnBitmap(QImage &bitmap, bool mirror, int32_t bkcolor, double a)
{
    const double rad = a * M_PI / 180.0;
    // Turning by -a and then flipping equals flipping first and then turning by a. The flip
    // happens even when the angle is too small to turn.
    RotateBitmap(bitmap, true, bkcolor, mirror ? -rad : rad);
    if (mirror)
        FlipBitmap(bitmap);
}

bool LoadTurnedPicture(const QString &file, bool mirror, QImage &bitmap, int32_t bkcolor, int32_t w, int32_t h,
                       double a)
{
    if (!LoadPictureStretched(file, bitmap, w, h))
        return false;
    TurnBitmap(bitmap, mirror, bkcolor, a);
    return true;
}

void PlaceBitmapOnWhite(const QImage &bitmap, int32_t x, int32_t y, QImage &dest, int32_t h, int32_t w)
{
    // The height comes before the width in the parameters. dest is replaced before bitmap is
    // drawn, so the two must be different objects.
    dest = WorkImage(QImage(), w, h, clWhite);
    QPainter p(&dest);
    p.drawImage(QPoint(x, y), bitmap);
}

void ShowBmpPreview(QLabel *image, const QString &name)
{
    const QFileInfo info(name);
    // Only the last extension is replaced: "a.b.pcx" looks for "a.b.bmp".
    const QString bmp = ResolveCase(info.path() + QStringLiteral("/") + info.completeBaseName() + QStringLiteral(".bmp"));
    QPixmap picture;
    if (!QFileInfo::exists(bmp) || !picture.load(bmp)) {
        image->hide();
        return;
    }
    image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    image->setPixmap(picture);
    image->show();
}
