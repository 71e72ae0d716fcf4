/*
 * Checks TCanvas in three ways: by the list of operations it records, by sampled pixels of the
 * image it paints on, and by comparing whole images with what a bare QPainter draws. The
 * comparisons run through QtDrawn and CanvasDrawn, which prepare the same background, clip and
 * painter state, and FirstDifference reports where the results part. Pen, brush, font, clip and
 * copy mode are plain state on the canvas, read when something is drawn, so a test sets them
 * before the call they are meant for. Where a canvas stands in an inner block, the block ends it
 * before the picture is read.
 */
#include <gtest/gtest.h>

#include "p_canvas.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <functional>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace {

QImage WhiteImage(int w, int h)
{
    // RGB32 pixels read back with alpha 255, the alpha qRgb gives, so tests can compare the two
    // directly.
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

bool Dark(const QImage &img, int x, int y)
{
    return qGray(img.pixel(x, y)) < 128;
}

// The bounding box of every pixel that is not white.
QRect InkBox(const QImage &img)
{
    // A null rectangle united with another gives the other, so the box begins at the first inked
    // pixel and stays empty for an all-white image.
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255))
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

TEST(CanvasTest, EveryCallIsRecordedWithItsPenBrushAndFont)
{
    std::vector<TCanvasOp> ops;
    TCanvas c;
    // The canvas has no image here and still records. It writes into the test's own vector, which
    // has to outlive the drawing. MoveTo adds no entry of its own: its position becomes the first
    // point of the line that follows, so the calls below make four entries.
    c.Recording = &ops;
    c.Pen.Color = 0x0000FF;
    c.Pen.Width = 3;
    c.Pen.Style = TPenStyle::psDash;
    c.MoveTo(1, 2);
    c.LineTo(10, 20);
    EXPECT_EQ(c.PenPos(), QPoint(10, 20)) << "a line moves the pen to its end";
    c.Brush.Style = FillTypeToBrushStyle(5);
    const QPoint tri[] = {{0, 0}, {10, 0}, {0, 10}};
    c.Polygon(tri);
    // Escapement counts tenths of a degree, so 300 is a turn of 30 degrees.
    c.Font.Escapement = 300;
    c.TextOut(5, 6, QStringLiteral("abc"));
    c.RecordNewPage();

    ASSERT_EQ(ops.size(), 4u);
    EXPECT_EQ(ops[0].kind, TCanvasOp::Line);
    EXPECT_EQ(ops[0].Points, (std::vector<QPoint>{{1, 2}, {10, 20}}));
    EXPECT_EQ(ops[0].Pen.Width, 3);
    EXPECT_EQ(ops[0].Pen.Style, TPenStyle::psDash);
    EXPECT_EQ(ops[1].kind, TCanvasOp::Polygon);
    EXPECT_EQ(ops[1].Points.size(), 3u);
    EXPECT_EQ(ops[1].Brush.Style, TBrushStyle::bsCross);
    EXPECT_EQ(ops[2].kind, TCanvasOp::TextOut);
    EXPECT_EQ(ops[2].Text, QStringLiteral("abc"));
    EXPECT_EQ(ops[2].Angle, 300);
    EXPECT_EQ(ops[2].Points, std::vector<QPoint>{QPoint(5, 6)});
    EXPECT_EQ(ops[3].kind, TCanvasOp::NewPage);
}

TEST(CanvasTest, ColoursAreWindowsIntegersAndNoneDrawsNothing)
{
    // Red sits in the lowest byte and blue in the third: 0x00FF8000 has red 0x00, green 0x80 and
    // blue 0xFF. QColor and qRgb take red first, so a colour written in hex reads the other way
    // round from the expected value.
    EXPECT_EQ(WinColor(0x000000FF), QColor(255, 0, 0));
    EXPECT_EQ(WinColor(0x00FF8000), QColor(0, 128, 255));
    EXPECT_EQ(ColorToWin(QColor(255, 128, 0)), 0x0080FF);

    QImage img = WhiteImage(20, 20);
    {
        TCanvas c(&img);
        c.Pen.Color = 0x000000FF;
        c.MoveTo(0, 5);
        c.LineTo(20, 5);
        c.Pen.Color = clNone;
        c.MoveTo(0, 15);
        c.LineTo(20, 15);
    }
    EXPECT_EQ(img.pixel(10, 5), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(10, 15), qRgb(255, 255, 255));
}

TEST(CanvasTest, HatchesRunAsTheirFillTypesSay)
{
    // For every inked pixel, the next one along the hatch's direction is inked too.
    struct Case {
        int32_t fill;
        QPoint step;
        const char *what;
    };
    const Case cases[] = {{1, {1, 0}, "horizontal"},
                          {2, {0, 1}, "vertical"},
                          {3, {1, 1}, "forward diagonal, top-left to bottom-right"},
                          {4, {1, -1}, "backward diagonal, bottom-left to top-right"}};
    for (const Case &k : cases) {
        QImage img = WhiteImage(32, 32);
        {
            TCanvas c(&img);
            // An outline would ink the border pixels, which need not continue along the hatch, and
            // the neighbour check would fail on them.
            c.Pen.Style = TPenStyle::psClear;
            c.Brush.Color = clBlack;
            c.Brush.Style = FillTypeToBrushStyle(k.fill);
            c.Rectangle(0, 0, 32, 32);
        }
        int inked = 0;
        // Staying one pixel inside the image keeps the neighbour in it for all four steps: from x
        // = 30, y = 1 the backward diagonal looks at 31, 0.
        for (int y = 1; y < 31; ++y)
            for (int x = 1; x < 31; ++x)
                if (Dark(img, x, y)) {
                    ++inked;
                    EXPECT_TRUE(Dark(img, x + k.step.x(), y + k.step.y())) << k.what << " at " << x << "," << y;
                }
        // Without a lower bound, a brush that drew nothing would pass the loop above with no pixel
        // checked.
        EXPECT_GT(inked, 30) << k.what;
        EXPECT_LT(inked, 31 * 31 / 2) << k.what << ": a hatch leaves gaps";
    }
    EXPECT_EQ(FillTypeToBrushStyle(6), TBrushStyle::bsDiagCross);
    EXPECT_EQ(FillTypeToBrushStyle(0), TBrushStyle::bsSolid);
    EXPECT_EQ(FillTypeToBrushStyle(9), TBrushStyle::bsSolid);
}

TEST(CanvasTest, HatchesAndABitmapBrushRenderToAPicture)
{
    QImage img = WhiteImage(8 * 40, 40);
    QImage pattern = WhiteImage(8, 8);
    pattern.setPixel(0, 0, qRgb(0, 0, 255));
    {
        TCanvas c(&img);
        c.Brush.Color = 0x008000;
        for (int t = 1; t <= 6; ++t) {
            c.Brush.Style = FillTypeToBrushStyle(t);
            // Hatch t fills the cell that starts at 40 * (t - 1), so the sixth ends before column
            // 240, where the bitmap brush begins.
            c.Rectangle(t * 40 - 40, 0, t * 40 - 2, 38);
        }
        c.Brush.Bitmap = pattern;
        // The pattern's blue pixel repeats at 3 + 8 * n both ways: 243 is 3 + 8 * 30, and 251, 11
        // is one tile further right and down. Column 244 falls on the white pixel beside it.
        c.Brush.Origin = QPoint(3, 3);
        c.Pen.Style = TPenStyle::psClear;
        c.Rectangle(240, 0, 320, 40);
    }
    // The pattern is tiled from its origin.
    EXPECT_EQ(img.pixel(243, 3), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(251, 11), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(244, 3), qRgb(255, 255, 255));
    EXPECT_TRUE(img.save(QCoreApplication::applicationDirPath() + QStringLiteral("/hatches.png")));
}

TEST(CanvasTest, TextIsMeasuredInPixelsAndTurnedCounterClockwise)
{
    TCanvas c(96);
    c.Font.Height = 40;
    const QSize wide = c.TextExtent(QStringLiteral("WWWW"));
    EXPECT_GT(wide.width(), c.TextExtent(QStringLiteral("iiii")).width());
    EXPECT_GE(wide.height(), 40);
    c.Font.Width = 20;
    const int narrow = c.TextExtent(QStringLiteral("iiii")).width();
    // Twice the character width should give twice the extent; the two pixels of tolerance leave
    // room for rounding.
    c.Font.Width = 40;
    EXPECT_NEAR(c.TextExtent(QStringLiteral("iiii")).width(), 2 * narrow, 2) << "the width scales the characters";

    QImage img = WhiteImage(200, 200);
    {
        TCanvas t(&img);
        t.Font.Height = 20;
        t.Font.Escapement = 900;
        // The position is the text's top left corner before the turn. At 900 tenths the line runs
        // up from row 150, and the side that was below the top edge now lies to the right of
        // column 100.
        t.TextOut(100, 150, QStringLiteral("HHHHHH"));
    }
    const QRect ink = InkBox(img);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GT(ink.height(), ink.width()) << "turned by 90 degrees the text runs up the page";
    EXPECT_LE(ink.bottom(), 150);
    EXPECT_GE(ink.left(), 100);
}

TEST(CanvasTest, AndModeKeepsDarkPixelsAndTheClipStopsDrawing)
{
    QImage img = WhiteImage(20, 20);
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 20; ++y)
            img.setPixel(x, y, qRgb(0, 0, 0));
    QImage grey(20, 20, QImage::Format_RGB32);
    grey.fill(qRgb(128, 128, 128));
    {
        TCanvas c(&img);
        // The source is combined with the target bit by bit: black and grey give 0, while white
        // and grey give the grey's 128.
        c.CopyMode = TCopyMode::cmSrcAnd;
        c.Draw(0, 0, grey);
    }
    EXPECT_EQ(img.pixel(5, 5), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(15, 5), qRgb(128, 128, 128));

    QImage clipped = WhiteImage(20, 20);
    {
        TCanvas c(&clipped);
        // The clip covers columns 0 to 9, so of the line in row 10 column 5 is drawn and column 15
        // is not.
        c.SetClipRect(QRect(0, 0, 10, 20));
        c.Pen.Color = clBlack;
        c.MoveTo(0, 10);
        c.LineTo(20, 10);
        c.SetClipRect(QRect());
        c.MoveTo(0, 15);
        c.LineTo(20, 15);
    }
    EXPECT_TRUE(Dark(clipped, 5, 10));
    EXPECT_FALSE(Dark(clipped, 15, 10));
    EXPECT_TRUE(Dark(clipped, 15, 15)) << "an empty clip draws everywhere again";
}

TEST(CanvasTest, CurvesAndEllipsesStayInsideTheirBounds)
{
    QImage img = WhiteImage(100, 100);
    {
        TCanvas c(&img);
        c.Brush.Style = TBrushStyle::bsClear;
        // Right and bottom are exclusive, as in Windows GDI: 10, 10, 50, 30 inks columns 10 to 49
        // and rows 10 to 29.
        c.Ellipse(10, 10, 50, 30);
        const QPoint bez[] = {{60, 90}, {60, 60}, {90, 60}, {90, 90}};
        c.PolyBezier(bez);
    }
    // The copy ends at column 54, which keeps the curve, starting at column 60, out of the
    // ellipse's box.
    const QRect left = InkBox(img.copy(0, 0, 55, 100));
    EXPECT_EQ(left, QRect(QPoint(10, 10), QPoint(49, 29)));
    EXPECT_TRUE(Dark(img, 60, 89));
    // At its middle the curve is at row 0.25 * 90 + 0.75 * 60 = 67.5, well short of the control
    // points' row 60.
    EXPECT_FALSE(Dark(img, 75, 60)) << "the curve does not reach its control points";
}

TEST(CanvasTest, PenBrushAndFontChangesBetweenShapesAllTakeEffect)
{
    // The canvas sets its painter's pen and brush only when they change: every kind of change must still
    // reach the picture, also after a call that set the painter itself.
    QImage img = WhiteImage(60, 20);
    QImage dots(2, 2, QImage::Format_RGB32);
    dots.fill(Qt::green);
    // Both bitmaps have the same size and format and differ just in content, so a brush comparison
    // that looked at the size alone would miss the change.
    QImage other = dots.copy();
    other.fill(Qt::magenta);
    struct Step {
        const char *shows;
        std::function<void(TCanvas &)> change;
        QRgb inside;
    };
    // The steps build on one another, as they all run on one canvas: the bitmap set by the third
    // stays until the fourth replaces it and the fifth drops it. Changing their order changes the
    // colours to expect.
    const Step steps[] = {
        {"a red brush", [](TCanvas &c) { c.Brush.Color = 0x0000FF; }, qRgb(255, 0, 0)},
        {"the same canvas, a blue brush", [](TCanvas &c) { c.Brush.Color = 0xFF0000; }, qRgb(0, 0, 255)},
        {"a bitmap brush", [&](TCanvas &c) { c.Brush.Bitmap = dots; }, qRgb(0, 255, 0)},
        {"another bitmap", [&](TCanvas &c) { c.Brush.Bitmap = other; }, qRgb(255, 0, 255)},
        {"the bitmap dropped, a clear brush",
         [](TCanvas &c) {
             c.Brush.Bitmap = QImage();
             c.Brush.Style = TBrushStyle::bsClear;
         },
         qRgb(255, 255, 255)},
        {"a curve cleared the painter's brush, then a solid one",
         [](TCanvas &c) {
             c.Brush.Style = TBrushStyle::bsSolid;
             c.Brush.Color = 0x00FFFF;
             // The curve lies in row 19, away from the sampled row 5, and the pen is clear, so its
             // one effect is on the painter's own brush. The rectangle drawn next must still come
             // out solid.
             const QPoint curve[] = {{0, 19}, {1, 19}, {2, 19}, {3, 19}};
             c.PolyBezier(curve);
         },
         qRgb(255, 255, 0)},
    };
    {
        TCanvas c(&img);
        c.Pen.Style = TPenStyle::psClear;
        int x = 0;
        for (const Step &s : steps) {
            s.change(c);
            c.Rectangle(x, 0, x + 10, 10);
            x += 10;
        }
    }
    int x = 0;
    for (const Step &s : steps) {
        SCOPED_TRACE(s.shows);
        EXPECT_EQ(img.pixel(x + 5, 5), s.inside);
        x += 10;
    }

    // A pen colour and width changed between two lines.
    QImage lines = WhiteImage(20, 20);
    TCanvas l(&lines);
    l.Pen.Color = 0x0000FF;
    l.MoveTo(0, 2);
    l.LineTo(20, 2);
    l.Pen.Color = 0xFF0000;
    l.Pen.Width = 3;
    l.MoveTo(0, 10);
    l.LineTo(20, 10);
    // This canvas lives to the end of the test, so the drawing is ended by hand before the pixels
    // are read.
    l.Finish();
    EXPECT_EQ(lines.pixel(5, 2), qRgb(255, 0, 0));
    EXPECT_EQ(lines.pixel(5, 11), qRgb(0, 0, 255)) << "the wider pen reaches a row further";

    // The measured text follows a change of the font's height and face style.
    TCanvas m;
    m.Font.Height = 10;
    const QSize small = m.TextExtent(QStringLiteral("WWWW"));
    // The second measurement must not reuse the metrics of height 10.
    m.Font.Height = 30;
    const QSize large = m.TextExtent(QStringLiteral("WWWW"));
    EXPECT_GT(large.height(), small.height());
    EXPECT_GT(large.width(), small.width());
    m.Font.Bold = true;
    EXPECT_GE(m.TextExtent(QStringLiteral("WWWW")).width(), large.width());
}

TEST(CanvasTest, PolylinesDrawAndRecordAsOneCallPerFigure)
{
    // Squares crossing the clip's edges, in a thin solid pen (one path) and in a dashed and a wide pen.
    std::vector<QPoint> figures;
    // The squares are 2, 4, 6 and 8 pixels wide in turn and walk down to the right. With the clip
    // on columns 4 to 53, the square of k = 7 spans columns 48 to 55 and is cut, while those of k
    // = 0 and k = 8 lie wholly outside.
    for (int k = 0; k < 9; ++k) {
        const int x = 3 + 7 * k, y = 2 + 5 * k, c = 1 + k % 4;
        const QPoint square[] = {{x - c, y + c - 1}, {x - c, y - c}, {x + c - 1, y - c}, {x + c - 1, y + c - 1},
                                 {x - c, y + c - 1}};
        figures.insert(figures.end(), std::begin(square), std::end(square));
    }
    figures.push_back({1, 1}); // a stray point short of a figure is no figure
    const TCanvasPen pens[] = {{0x302010, 1, TPenStyle::psSolid},
                               {0x302010, 1, TPenStyle::psDash},
                               {0x302010, 2, TPenStyle::psSolid}};
    for (const TCanvasPen &pen : pens) {
        // Style and width go into one number, so a failure tells which of the three pens drew it.
        SCOPED_TRACE(static_cast<int>(pen.Style) * 10 + pen.Width);
        QImage one = WhiteImage(70, 50), batch = WhiteImage(70, 50);
        std::vector<TCanvasOp> ops;
        for (QImage *img : {&one, &batch}) {
            TCanvas c(img);
            c.Pen = pen;
            c.Brush.Color = 0x0000FF; // a path is never filled
            c.SetClipRect(QRect(4, 3, 50, 40));
            if (img == &one) {
                // With 46 points the last full figure starts at 40; the stray point at 45 is left
                // out, as Polylines must leave it out too.
                for (size_t k = 0; k + 5 <= figures.size(); k += 5)
                    c.Polyline(std::span(figures).subspan(k, 5));
            } else {
                c.Recording = &ops;
                c.Polylines(figures, 5);
            }
        }
        EXPECT_EQ(batch, one);
        // Nine squares give nine entries, including the two outside the clip: recording does not
        // depend on what becomes visible.
        ASSERT_EQ(ops.size(), 9u);
        for (size_t k = 0; k < ops.size(); ++k) {
            EXPECT_EQ(ops[k].kind, TCanvasOp::Polyline);
            EXPECT_EQ(ops[k].Points, std::vector<QPoint>(figures.begin() + 5 * k, figures.begin() + 5 * k + 5));
            EXPECT_EQ(ops[k].Pen.Style, pen.Style);
        }
    }
}

namespace {

// A painter state that thin lines are drawn under: the clip is set first, then the painter is moved, scaled
// and antialiased as a caller of Painter() may leave it. Only the first three let the canvas set pixels
// itself.
struct PainterState {
    const char *name;
    QImage::Format format;
    QPoint shift;
    qreal scale;
    bool antialias;
    TCopyMode mode;
    QRect clip;
};

const PainterState painterStates[] = {
    {"plain", QImage::Format_RGB32, {0, 0}, 1, false, TCopyMode::cmSrcCopy, {}},
    {"moved and clipped", QImage::Format_RGB32, {-23, 17}, 1, false, TCopyMode::cmSrcCopy, {40, -5, 150, 131}},
    {"premultiplied", QImage::Format_ARGB32_Premultiplied, {5, -9}, 1, false, TCopyMode::cmSrcCopy, {7, 9, 90, 80}},
    {"16-bit image", QImage::Format_RGB16, {0, 0}, 1, false, TCopyMode::cmSrcCopy, {}},
    {"scaled", QImage::Format_RGB32, {3, 2}, 1.5, false, TCopyMode::cmSrcCopy, {}},
    {"antialiased", QImage::Format_RGB32, {0, 0}, 1, true, TCopyMode::cmSrcCopy, {}},
    {"masking", QImage::Format_RGB32, {0, 0}, 1, false, TCopyMode::cmSrcAnd, {}},
};

// The three channels differ, so red and blue swapped would show. Masked onto the background, the
// pen gives red 0x20, green 0x10 and blue 0x10, a colour unlike either, so a copy mode that was
// ignored shows as well.
constexpr int32_t linePen = 0x5A1030;

QImage Background(QSize size, QImage::Format format)
{
    QImage img(size, format);
    img.fill(QColor(0xE0, 0xF0, 0x90));
    return img;
}

void MovePainter(QPainter &p, const PainterState &s)
{
    // The shift comes before the scale and so counts in unscaled pixels: with a shift of 3 and a
    // scale of 1.5, x = 10 lands at 18. Scaling first would stretch the shift too.
    p.translate(s.shift);
    p.scale(s.scale, s.scale);
    p.setRenderHint(QPainter::Antialiasing, s.antialias);
}

// Qt's own pixels: a bare painter with the pen and mode the canvas gives a thin solid pen.
QImage QtDrawn(QSize size, const PainterState &s, const std::function<void(QPainter &)> &draw)
{
    QImage img = Background(size, s.format);
    QPainter p(&img);
    QPen pen(WinColor(linePen));
    pen.setWidth(1);
    // Qt's default square cap reaches past a line's end; the canvas's lines are compared with flat
    // ends.
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.setCompositionMode(s.mode == TCopyMode::cmSrcAnd ? QPainter::RasterOp_SourceAndDestination
                                                       : QPainter::CompositionMode_SourceOver);
    // An empty rectangle means no clip to the canvas, but QPainter would clip everything away, so
    // it is not passed on. The clip is set before the painter is moved because QPainter reads it
    // in the coordinates of that moment.
    if (!s.clip.isEmpty())
        p.setClipRect(s.clip);
    MovePainter(p, s);
    draw(p);
    return img;
}

QImage CanvasDrawn(QSize size, const PainterState &s, const std::function<void(TCanvas &)> &draw)
{
    QImage img = Background(size, s.format);
    TCanvas c(&img);
    c.Pen = {linePen, 1, TPenStyle::psSolid};
    c.CopyMode = s.mode;
    c.SetClipRect(s.clip);
    // Moved after SetClipRect, in the same order as in QtDrawn, so that the clip stays in image
    // pixels on both sides.
    MovePainter(*c.Painter(), s);
    draw(c);
    return img;
}

// Empty when the images are equal, else the first pixel that differs.
std::string FirstDifference(const QImage &ours, const QImage &qt)
{
    // Sizes are compared first, since the loop reads both images at the same coordinates and a
    // smaller one would be read outside its bounds.
    if (ours.size() != qt.size() || ours.format() != qt.format())
        return "size or format";
    for (int y = 0; y < qt.height(); ++y)
        for (int x = 0; x < qt.width(); ++x)
            if (ours.pixel(x, y) != qt.pixel(x, y)) {
                std::ostringstream out;
                out << "at " << x << ',' << y << std::hex << " ours " << ours.pixel(x, y) << " Qt's "
                    << qt.pixel(x, y);
                return out.str();
            }
    return {};
}

// Figures drawn in cells of a grid that starts above and left of the image and runs past its right and bottom
// edges, so that some figures cross them.
std::vector<std::vector<QPoint>> LaidOut(const std::vector<std::vector<QPoint>> &figures, int cell,
                                         int columns)
{
    std::vector<std::vector<QPoint>> placed;
    for (size_t k = 0; k < figures.size(); ++k) {
        // The first cell starts half a cell outside the image: with a cell of 9 that is -4, so a
        // figure with coordinates 0 to 6 covers -4 to 2 and crosses the corner.
        const QPoint at(-cell / 2 + static_cast<int>(k % columns) * cell,
                        -cell / 2 + static_cast<int>(k / columns) * cell);
        placed.emplace_back();
        for (const QPoint &q : figures[k])
            placed.back().push_back(q + at);
    }
    return placed;
}

} // namespace

TEST(CanvasTest, RectangleOutlinesGiveQtsPixelsUnderEveryPainterState)
{
    // Closed rectangles of every point-symbol size and some wider and taller ones, at positions of every
    // parity, some crossing the clip's and the image's edges, one grid per figure size so that no outline
    // covers another. Each painter state must give the pixels of one QPainter polyline per figure.
    std::vector<std::pair<int, int>> sizes; // full width and height
    for (int c = 1; c <= 12; ++c)
        sizes.emplace_back(2 * c, 2 * c);
    for (const auto &wh : {std::pair{2, 9}, std::pair{9, 2}, std::pair{3, 5}, std::pair{30, 4}})
        sizes.push_back(wh);
    for (const PainterState &s : painterStates) {
        for (const auto &[w, h] : sizes) {
            SCOPED_TRACE(testing::Message() << s.name << ' ' << w << 'x' << h);
            std::vector<QPoint> figures;
            // Steps of h + 3 and w + 4 leave a gap between outlines. y & 3 moves each row's start
            // by 0 to 3 pixels, also for a negative y: -1 & 3 is 3. The loops run past the 200 x
            // 140 image so that figures reach its right and bottom edges.
            for (int y = -h / 2; y < 150; y += h + 3)
                for (int x = -w / 2 + (y & 3); x < 210; x += w + 4) {
                    const QPoint square[] = {{x, y + h - 1}, {x, y}, {x + w - 1, y}, {x + w - 1, y + h - 1},
                                             {x, y + h - 1}};
                    figures.insert(figures.end(), std::begin(square), std::end(square));
                }
            const QImage qt = QtDrawn({200, 140}, s, [&](QPainter &p) {
                for (size_t k = 0; k < figures.size(); k += 5)
                    p.drawPolyline(figures.data() + k, 5);
            });
            const QImage ours = CanvasDrawn({200, 140}, s, [&](TCanvas &c) { c.Polylines(figures, 5); });
            ASSERT_EQ(FirstDifference(ours, qt), "");
        }
    }
}

TEST(CanvasTest, LinesAndPolylinesGiveQtsPixelsUnderEveryPainterState)
{
    // Every segment between two nodes of a 7 x 7 grid (every slope and way, no length, straight and
    // diagonal); two segments turning at the grid's middle (joins at every angle, turning back, repeated
    // points); random polylines of short segments, a third of them closed, some with repeated points; closed
    // figures whose repeated points sit at the closing; long wavy closed outlines; long lines.
    std::vector<std::vector<QPoint>> segments, turns;
    for (int a = 0; a < 49; ++a)
        for (int b = 0; b < 49; ++b) {
            segments.push_back({{a % 7, a / 7}, {b % 7, b / 7}});
            turns.push_back({{a % 7, a / 7}, {3, 3}, {b % 7, b / 7}});
        }
    // The seed is fixed and the numbers come from the generator by remainder, not through a
    // standard distribution, whose results differ between libraries. The sets below draw from this
    // one sequence in order, so one draw more or less changes all figures after it.
    std::mt19937 random(51);
    const auto below = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    std::vector<std::vector<QPoint>> polylines;
    for (int k = 0; k < 600; ++k) {
        std::vector<QPoint> f;
        const int n = 2 + below(10), r = 1 + below(7);
        // The points stay within r of 7, 7; with r at most 7 they span 0 to 14, which is what the
        // cell of 15 below allows.
        for (int i = 0; i < n; ++i)
            f.push_back({7 - r + below(2 * r + 1), 7 - r + below(2 * r + 1)});
        if (k % 3 == 0)
            f.push_back(f.front());
        if (k % 5 == 0) {
            const size_t i = static_cast<size_t>(below(static_cast<int>(f.size())));
            // The copy goes in right before its original, making a segment of no length inside the
            // polyline.
            f.insert(f.begin() + static_cast<std::ptrdiff_t>(i), f[i]);
        }
        polylines.push_back(f);
    }
    const std::vector<std::vector<QPoint>> closings = {
        {{2, 2}, {8, 5}, {2, 2}},
        {{2, 2}, {2, 2}},
        {{2, 2}, {9, 3}, {5, 9}, {2, 2}, {2, 2}},
        {{2, 2}, {2, 2}, {9, 3}, {5, 9}, {2, 2}},
        {{2, 9}, {2, 2}, {9, 2}, {9, 9}, {2, 9}},
        {{5, 2}, {9, 6}, {5, 9}, {2, 6}, {5, 2}},
    };
    std::vector<std::vector<QPoint>> outlines;
    for (int k = 0; k < 8; ++k) {
        std::vector<QPoint> f;
        for (int i = 0; i < 150; ++i) {
            // The radius runs from 32 to at most 50 about 50, 50, so an outline stays within 0 to
            // 100 and fits the cell of 101. k sets the number of waves, from 3 to 10.
            const double t = i * 2 * M_PI / 150, r = 40 + 8 * std::sin(t * (3 + k)) + below(3);
            f.push_back({50 + static_cast<int>(r * std::cos(t)), 50 + static_cast<int>(r * std::sin(t))});
        }
        f.push_back(f.front());
        outlines.push_back(f);
    }
    // Lines across the whole image, where the steps' rounding has room to add up.
    std::vector<std::vector<QPoint>> across;
    // The limits repeat the image size defined below, so both ends of a line fall inside the
    // image; change them together.
    for (int k = 0; k < 150; ++k)
        across.push_back({{below(345), below(330)}, {below(345), below(330)}});
    struct Set {
        const char *name;
        std::vector<std::vector<QPoint>> figures;
        bool lines; // drawn by MoveTo and LineTo, not as polylines
    };
    const Set sets[] = {
        {"lines", LaidOut(segments, 9, 40), true},
        {"segments", LaidOut(segments, 9, 40), false},
        {"turns", LaidOut(turns, 9, 40), false},
        {"random polylines", LaidOut(polylines, 15, 24), false},
        {"closings", LaidOut(closings, 12, 6), false},
        {"outlines", LaidOut(outlines, 101, 4), false},
        {"long lines", across, true},
    };
    const QSize size(345, 330);
    for (const PainterState &s : painterStates) {
        // The random polylines again, each touching one edge of what may be drawn on: the image within the
        // clip, in canvas pixels.
        QRect box(QPoint(), size);
        if (!s.clip.isEmpty())
            box &= s.clip;
        // Undoing the shift gives the coordinates to draw at. For the moved and clipped state,
        // columns 40 to 189 and rows 0 to 125 of the image become 63 to 212 and -17 to 108.
        box.translate(-s.shift);
        Set edges{"edges", {}, false};
        for (size_t k = 0; k < polylines.size(); ++k) {
            const std::vector<QPoint> &f = polylines[k];
            QRect bounds(f[0], f[0]);
            for (const QPoint &q : f)
                bounds |= QRect(q, q);
            // The four sides take turns by k % 4. The place along the side moves on by 7 pixels
            // after each round of four and wraps at the box's width or height.
            const int along = static_cast<int>(k / 4) * 7, x = box.left() + along % box.width(),
                      y = box.top() + along % box.height();
            const QPoint to = k % 4 == 0   ? QPoint(box.left(), y)
                              : k % 4 == 1 ? QPoint(box.right() - bounds.width() + 1, y)
                              : k % 4 == 2 ? QPoint(x, box.top())
                                           : QPoint(x, box.bottom() - bounds.height() + 1);
            edges.figures.emplace_back();
            for (const QPoint &q : f)
                edges.figures.back().push_back(q - bounds.topLeft() + to);
        }
        // The last set depends on the painter state and is rebuilt for each; the others are shared
        // by pointer. A set added to the array above must be listed here too, or it is not drawn.
        const Set *const all[] = {&sets[0], &sets[1], &sets[2], &sets[3], &sets[4], &sets[5], &sets[6], &edges};
        for (const Set *set : all) {
            SCOPED_TRACE(testing::Message() << s.name << ", " << set->name);
            const QImage qt = QtDrawn(size, s, [&](QPainter &p) {
                for (const std::vector<QPoint> &f : set->figures)
                    if (set->lines)
                        p.drawLine(f[0], f[1]);
                    else
                        p.drawPolyline(f.data(), static_cast<int>(f.size()));
            });
            const QImage ours = CanvasDrawn(size, s, [&](TCanvas &c) {
                for (const std::vector<QPoint> &f : set->figures)
                    if (set->lines) {
                        c.MoveTo(f[0].x(), f[0].y());
                        c.LineTo(f[1].x(), f[1].y());
                    } else {
                        c.Polyline(f);
                    }
            });
            ASSERT_EQ(FirstDifference(ours, qt), "");
        }
    }
}

TEST(CanvasTest, LinesFollowEveryChangeOfPenClipAndPainter)
{
    // One canvas keeps what it knows of its painter between lines; each step changes something and draws an
    // outline over the last ones, and must give what a bare painter given the same change gives.
    const std::vector<QPoint> outline = {{10, 10}, {70, 14}, {64, 50}, {30, 44}, {12, 30}, {10, 10}};
    struct Step {
        const char *name;
        std::function<void(TCanvas &)> ours;
        std::function<void(QPainter &)> qt;
    };
    const auto pen = [](QPainter &p, int32_t color, int width) {
        QPen q(WinColor(color));
        q.setWidth(width);
        q.setCapStyle(Qt::FlatCap);
        p.setPen(q);
    };
    // Each entry makes one change twice, for the canvas and for the bare painter, and the changes
    // add up. The clip is set after the move by 3, 2, so both sides read it in moved coordinates
    // and column 20 is image column 23. The half step brings the shift to 3.5, 2, off the pixel
    // grid, and the last one to 5, 3, on whole pixels again but not at the start.
    const Step steps[] = {
        {"first", [](TCanvas &) {}, [](QPainter &) {}},
        {"colour", [](TCanvas &c) { c.Pen.Color = 0x10A020; }, [&](QPainter &p) { pen(p, 0x10A020, 1); }},
        {"moved", [](TCanvas &c) { c.Painter()->translate(3, 2); }, [](QPainter &p) { p.translate(3, 2); }},
        {"clip",
         [](TCanvas &c) { c.SetClipRect({20, 5, 40, 60}); },
         [](QPainter &p) { p.setClipRect(20, 5, 40, 60); }},
        {"no clip", [](TCanvas &c) { c.SetClipRect(QRect()); }, [](QPainter &p) { p.setClipping(false); }},
        {"masking",
         [](TCanvas &c) { c.CopyMode = TCopyMode::cmSrcAnd; },
         [](QPainter &p) { p.setCompositionMode(QPainter::RasterOp_SourceAndDestination); }},
        {"plain again",
         [](TCanvas &c) { c.CopyMode = TCopyMode::cmSrcCopy; },
         [](QPainter &p) { p.setCompositionMode(QPainter::CompositionMode_SourceOver); }},
        {"wide", [](TCanvas &c) { c.Pen.Width = 3; }, [&](QPainter &p) { pen(p, 0x10A020, 3); }},
        {"thin", [](TCanvas &c) { c.Pen.Width = 1; }, [&](QPainter &p) { pen(p, 0x10A020, 1); }},
        {"moved by half",
         [](TCanvas &c) { c.Painter()->translate(0.5, 0); },
         [](QPainter &p) { p.translate(0.5, 0); }},
        {"moved back",
         [](TCanvas &c) { c.Painter()->translate(1.5, 1); },
         [](QPainter &p) { p.translate(1.5, 1); }},
    };
    QImage ours = Background({130, 100}, QImage::Format_RGB32), qt = ours;
    TCanvas c(&ours);
    c.Pen = {linePen, 1, TPenStyle::psSolid};
    QPainter p(&qt);
    pen(p, linePen, 1);
    int k = 0;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.ours(c);
        step.qt(p);
        // Each outline a little further on, over the last ones.
        std::vector<QPoint> f = outline;
        // Step k moves the outline by 2 * k, k, so a wrong pixel is not hidden under the outline
        // drawn before.
        for (QPoint &q : f)
            q += QPoint(2 * k, k);
        ++k;
        c.Polyline(f);
        // A single line follows the polyline, so that both ways of drawing are checked under the
        // same state.
        c.MoveTo(f[1].x(), f[1].y());
        c.LineTo(f[3].x(), f[3].y());
        p.drawPolyline(f.data(), static_cast<int>(f.size()));
        p.drawLine(f[1], f[3]);
        // Both pictures keep what earlier steps drew, so a difference would show up again in all
        // later steps; the test stops at the first.
        ASSERT_EQ(FirstDifference(ours, qt), "");
    }
}
