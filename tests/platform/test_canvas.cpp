#include <gtest/gtest.h>

#include "p_canvas.h"

#include <QImage>

#include <functional>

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
    EXPECT_TRUE(img.save(QStringLiteral(QT_TESTCASE_BUILDDIR "/hatches.png")));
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
