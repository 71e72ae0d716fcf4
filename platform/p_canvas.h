// The drawing canvas: one class over QPainter with Windows colour integers, pens, brushes, turned text and a
// recording back end, used by every drawing window, the print layer and report pictures (platform stand-in).
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTextLayout>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class QPainter;
class QPaintDevice;

// Colours are Windows colour integers: red in the low byte, then green and blue.
constexpr int32_t clNone = 0x1FFFFFFF;
constexpr int32_t clBlack = 0x000000;
constexpr int32_t clWhite = 0xFFFFFF;

QColor WinColor(int32_t c);
int32_t ColorToWin(const QColor &c);

enum class TPenStyle { psSolid, psDash, psDot, psClear };
enum class TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };
// cmSrcAnd keeps a pixel dark where either the picture or the target is dark (masks on images).
enum class TCopyMode { cmSrcCopy, cmSrcAnd };

// Hatch of a fill type: 1 horizontal, 2 vertical, 3 forward diagonal (top-left to bottom-right), 4 backward
// diagonal, 5 cross, 6 diagonal cross, anything else solid.
TBrushStyle FillTypeToBrushStyle(int32_t t);

struct TCanvasPen {
    int32_t Color = clBlack;
    int32_t Width = 1;
    TPenStyle Style = TPenStyle::psSolid;
};

struct TCanvasBrush {
    int32_t Color = clWhite;
    TBrushStyle Style = TBrushStyle::bsSolid;
    QImage Bitmap; // a pattern brush when not null; it is tiled from Origin
    QPoint Origin;
};

// The font of the canvas: a family, a size in points, and a height and width in device pixels when set
// (Height > 0 overrides the points; Width > 0 stretches the characters to that average width). Escapement is
// the turn of the text in tenths of a degree, counter-clockwise.
struct TCanvasFont {
    QString Name;
    int32_t Size = 8;
    int32_t Height = 0;
    int32_t Width = 0;
    int32_t Color = clBlack;
    bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
    int32_t Escapement = 0;
};

// One recorded call: what was drawn, with the pen, brush and font state it was drawn with.
struct TCanvasOp {
    enum Kind { Line, Polyline, Polygon, Bezier, Ellipse, Rectangle, TextOut, Image, NewPage };
    Kind kind = Line;
    std::vector<QPoint> Points; // line: from, to; rectangle and ellipse: two corners; text and image: the corner
    QString Text;
    int32_t Angle = 0; // text: tenths of a degree
    TCanvasPen Pen;
    TCanvasBrush Brush;
    TCanvasFont Font;
    QSize ImageSize;
    TCopyMode CopyMode = TCopyMode::cmSrcCopy;
};

class TCanvas
{
public:
    // A canvas that only records; text is measured as on a device of the given resolution.
    explicit TCanvas(int32_t dpi = 96);
    // A canvas drawing on a device (an image, a widget's backing image, a printer) and recording when asked.
    explicit TCanvas(QPaintDevice *device);
    ~TCanvas();
    TCanvas(const TCanvas &) = delete;
    TCanvas &operator=(const TCanvas &) = delete;

    TCanvasPen Pen;
    TCanvasBrush Brush;
    TCanvasFont Font;
    TCopyMode CopyMode = TCopyMode::cmSrcCopy;
    // When set, every primitive is appended here as well as drawn.
    std::vector<TCanvasOp> *Recording = nullptr;

    QPaintDevice *Device() const { return device_; }
    int32_t Dpi() const;
    // The painter of the device, for a printer's page breaks; nullptr for a recording canvas. Whoever asks
    // for it may change its state, so what the canvas knew of that state is taken again afterwards.
    QPainter *Painter() const
    {
        directKnown_ = false;
        return painter_.get();
    }
    // Ends painting on the device (a printer finishes its document); the canvas records only afterwards.
    void Finish();

    QPoint PenPos() const { return pos_; }
    void MoveTo(int32_t x, int32_t y);
    void LineTo(int32_t x, int32_t y);
    void Polyline(std::span<const QPoint> pts);
    // Polylines of `each` points one after another in pts: recorded one by one, drawn in one call.
    void Polylines(std::span<const QPoint> pts, size_t each);
    void Polygon(std::span<const QPoint> pts);
    // Cubic pieces: the first point, then three points per piece.
    void PolyBezier(std::span<const QPoint> pts);
    void Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // Text with its top-left corner at (x, y), turned about that corner by Font.Escapement.
    void TextOut(int32_t x, int32_t y, const QString &s);
    // The same in the formats of a text layout (letter spacings that put a line of fixed-width columns on
    // its cells, say).
    void TextOut(int32_t x, int32_t y, const QString &s, const QList<QTextLayout::FormatRange> &formats);
    QSize TextExtent(const QString &s) const;
    int32_t TextWidth(const QString &s) const { return TextExtent(s).width(); }
    int32_t TextHeight(const QString &s) const { return TextExtent(s).height(); }
    void Draw(int32_t x, int32_t y, const QImage &image);
    void StretchDraw(const QRect &r, const QImage &image);
    // The repaint's clip: nothing outside it is drawn; an empty rectangle draws everywhere again.
    void SetClipRect(const QRect &r);
    QRect ClipRect() const { return clip_; }
    // Records a page break (the printer makes the break itself).
    void RecordNewPage();

    QFont MakeQFont() const;

private:
    // Points are copied only when recording: most canvases draw without, many small figures a repaint.
    void Record(TCanvasOp::Kind kind, std::span<const QPoint> pts, const QString &text = QString(),
                QSize image = QSize());
    void Record(TCanvasOp::Kind kind, std::initializer_list<QPoint> pts, const QString &text = QString(),
                QSize image = QSize())
    {
        Record(kind, std::span<const QPoint>(pts.begin(), pts.size()), text, image);
    }
    void Apply();
    double WidthScale(const QFont &f) const;
    // The image under the painter, for setting a thin pen's pixels without the painter.
    struct DirectPixels {
        uchar *bits = nullptr;
        qsizetype stride = 0;
        QRect box;     // where pixels may be set: the image within the clip, in image pixels
        QPoint offset; // from canvas to image pixels
        uint32_t argb = 0;
        // Sets a closed rectangle's outline and says true, or says false when it is no such figure or is
        // not wholly within box.
        bool Outline(const QPoint *q) const;
        // Sets the pixels of a polyline of n >= 2 points (closed when its last point is its first) or of the
        // line from a to b, as Qt strokes them, and says true; says false, setting nothing, when the figure
        // and a pixel round it are not wholly within box.
        bool Polyline(const QPoint *q, size_t n) const;
        bool Line(QPoint a, QPoint b) const;
    };
    std::optional<DirectPixels> DirectTarget() const;
    // DirectTarget's answer, kept while the painter's pen, transform, clip and device stay as they were:
    // asking for the clip region allocates, too much for every short line. Call after Apply.
    const DirectPixels *Direct() const;
    mutable std::optional<DirectPixels> direct_;
    mutable bool directKnown_ = false;
    // What Apply last set on the painter: a QPen and QBrush are built and set only when the canvas's differ.
    struct Applied {
        bool valid = false;
        TCanvasPen pen;
        int32_t brushColor = 0;
        TBrushStyle brushStyle = TBrushStyle::bsSolid;
        qint64 bitmapKey = 0;
        QPoint origin;
        TCopyMode copyMode = TCopyMode::cmSrcCopy;
    };
    Applied applied_;
    // The QFont of Font with its metrics, made again only when Font's face, size or style changes.
    struct FontCache {
        TCanvasFont key;
        QFont font;
        std::optional<QFontMetrics> metrics;
        double widthScale = 1.0;
    };
    const FontCache &CachedFont() const;
    mutable std::optional<FontCache> font_;

    QPaintDevice *device_ = nullptr;
    std::unique_ptr<QPainter> painter_;
    int32_t dpi_ = 96;
    QPoint pos_;
    QRect clip_;
};
