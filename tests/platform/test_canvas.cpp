#include <gtest/gtest.h>

#include "p_canvas.h"

#include <QImage>
#include <QPainter>

#include <functional>
#include <span>
#include <vector>

namespace {

QImage WhiteImage(int w, int h)
{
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
            c.Pen.Style = TPenStyle::psClear;
            c.Brush.Color = clBlack;
            c.Brush.Style = FillTypeToBrushStyle(k.fill);
            c.Rectangle(0, 0, 32, 32);
        }
        int inked = 0;
        for (int y = 1; y < 31; ++y)
            for (int x = 1; x < 31; ++x)
                if (Dark(img, x, y)) {
                    ++inked;
                    EXPECT_TRUE(Dark(img, x + k.step.x(), y + k.step.y())) << k.what << " at " << x << "," << y;
                }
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
            c.Rectangle(t * 40 - 40, 0, t * 40 - 2, 38);
        }
        c.Brush.Bitmap = pattern;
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
    c.Font.Width = 40;
    EXPECT_NEAR(c.TextExtent(QStringLiteral("iiii")).width(), 2 * narrow, 2) << "the width scales the characters";

    QImage img = WhiteImage(200, 200);
    {
        TCanvas t(&img);
        t.Font.Height = 20;
        t.Font.Escapement = 900;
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
        c.CopyMode = TCopyMode::cmSrcAnd;
        c.Draw(0, 0, grey);
    }
    EXPECT_EQ(img.pixel(5, 5), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(15, 5), qRgb(128, 128, 128));

    QImage clipped = WhiteImage(20, 20);
    {
        TCanvas c(&clipped);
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
        c.Ellipse(10, 10, 50, 30);
        const QPoint bez[] = {{60, 90}, {60, 60}, {90, 60}, {90, 90}};
        c.PolyBezier(bez);
    }
    const QRect left = InkBox(img.copy(0, 0, 55, 100));
    EXPECT_EQ(left, QRect(QPoint(10, 10), QPoint(49, 29)));
    EXPECT_TRUE(Dark(img, 60, 89));
    EXPECT_FALSE(Dark(img, 75, 60)) << "the curve does not reach its control points";
}

TEST(CanvasTest, PenBrushAndFontChangesBetweenShapesAllTakeEffect)
{
    // The canvas sets its painter's pen and brush only when they change: every kind of change must still
    // reach the picture, also after a call that set the painter itself.
    QImage img = WhiteImage(60, 20);
    QImage dots(2, 2, QImage::Format_RGB32);
    dots.fill(Qt::green);
    QImage other = dots.copy();
    other.fill(Qt::magenta);
    struct Step {
        const char *shows;
        std::function<void(TCanvas &)> change;
        QRgb inside;
    };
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
    l.Finish();
    EXPECT_EQ(lines.pixel(5, 2), qRgb(255, 0, 0));
    EXPECT_EQ(lines.pixel(5, 11), qRgb(0, 0, 255)) << "the wider pen reaches a row further";

    // The measured text follows a change of the font's height and face style.
    TCanvas m;
    m.Font.Height = 10;
    const QSize small = m.TextExtent(QStringLiteral("WWWW"));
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
        SCOPED_TRACE(static_cast<int>(pen.Style) * 10 + pen.Width);
        QImage one = WhiteImage(70, 50), batch = WhiteImage(70, 50);
        std::vector<TCanvasOp> ops;
        for (QImage *img : {&one, &batch}) {
            TCanvas c(img);
            c.Pen = pen;
            c.Brush.Color = 0x0000FF; // a path is never filled
            c.SetClipRect(QRect(4, 3, 50, 40));
            if (img == &one) {
                for (size_t k = 0; k + 5 <= figures.size(); k += 5)
                    c.Polyline(std::span(figures).subspan(k, 5));
            } else {
                c.Recording = &ops;
                c.Polylines(figures, 5);
            }
        }
        EXPECT_EQ(batch, one);
        ASSERT_EQ(ops.size(), 9u);
        for (size_t k = 0; k < ops.size(); ++k) {
            EXPECT_EQ(ops[k].kind, TCanvasOp::Polyline);
            EXPECT_EQ(ops[k].Points, std::vector<QPoint>(figures.begin() + 5 * k, figures.begin() + 5 * k + 5));
            EXPECT_EQ(ops[k].Pen.Style, pen.Style);
        }
    }
}

TEST(CanvasTest, RectangleOutlinesGiveQtsPixelsUnderEveryPainterState)
{
    // Closed rectangles of every point-symbol size and some wider and taller ones, at positions of every parity,
    // some crossing the clip's and the image's edges, one grid per figure size so that no outline covers
    // another. Each painter state must give the pixels of one QPainter polyline per figure.
    struct State {
        const char *name;
        QImage::Format format;
        QPoint shift;
        qreal scale;
        bool antialias;
        TCopyMode mode;
        QRect clip;
    };
    const State states[] = {
        {"plain", QImage::Format_RGB32, {0, 0}, 1, false, TCopyMode::cmSrcCopy, {}},
        {"moved and clipped", QImage::Format_RGB32, {-23, 17}, 1, false, TCopyMode::cmSrcCopy, {40, -5, 150, 131}},
        {"premultiplied", QImage::Format_ARGB32_Premultiplied, {5, -9}, 1, false, TCopyMode::cmSrcCopy, {7, 9, 90, 80}},
        {"16-bit image", QImage::Format_RGB16, {0, 0}, 1, false, TCopyMode::cmSrcCopy, {}},
        {"scaled", QImage::Format_RGB32, {3, 2}, 1.5, false, TCopyMode::cmSrcCopy, {}},
        {"antialiased", QImage::Format_RGB32, {0, 0}, 1, true, TCopyMode::cmSrcCopy, {}},
        {"masking", QImage::Format_RGB32, {0, 0}, 1, false, TCopyMode::cmSrcAnd, {}},
    };
    std::vector<std::pair<int, int>> sizes; // full width and height
    for (int c = 1; c <= 12; ++c)
        sizes.emplace_back(2 * c, 2 * c);
    for (const auto &wh : {std::pair{2, 9}, std::pair{9, 2}, std::pair{3, 5}, std::pair{30, 4}})
        sizes.push_back(wh);
    for (const State &s : states) {
        for (const auto &[w, h] : sizes) {
            SCOPED_TRACE(testing::Message() << s.name << ' ' << w << 'x' << h);
            std::vector<QPoint> figures;
            for (int y = -h / 2; y < 150; y += h + 3)
                for (int x = -w / 2 + (y & 3); x < 210; x += w + 4) {
                    const QPoint square[] = {{x, y + h - 1}, {x, y}, {x + w - 1, y}, {x + w - 1, y + h - 1},
                                             {x, y + h - 1}};
                    figures.insert(figures.end(), std::begin(square), std::end(square));
                }
            QImage qt(200, 140, s.format), ours(200, 140, s.format);
            for (QImage *img : {&qt, &ours}) {
                img->fill(QColor(0xE0, 0xF0, 0x90));
                TCanvas c(img);
                c.Pen = {0x5A1030, 1, TPenStyle::psSolid};
                c.CopyMode = s.mode;
                c.SetClipRect(s.clip);
                c.Painter()->translate(s.shift);
                c.Painter()->scale(s.scale, s.scale);
                c.Painter()->setRenderHint(QPainter::Antialiasing, s.antialias);
                if (img == &qt) {
                    for (size_t k = 0; k < figures.size(); k += 5)
                        c.Polyline(std::span(figures).subspan(k, 5));
                } else {
                    c.Polylines(figures, 5);
                }
            }
            ASSERT_EQ(ours, qt);
        }
    }
}
