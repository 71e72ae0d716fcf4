/*
 * Pins down how a report bitmap turns model units into pixels and how it draws a section's marks
 * on a piece. The first two tests divert the canvas into a list of recorded operations and compare
 * points, angles and pen styles. The fixture tests share one bitmap, one piece and one section: a
 * test changes a few fields, has bmpPrintMark draw and reads pixels back. SetSize gives a blank
 * bitmap, so it stands between two drawings where the first would spoil the check of the second.
 */
#include "krv_test.h"

#include "d_det.h"
#include "d_syst.h"
#include "f_frbitmap.h"

#include <QDir>
#include <QFile>

#include <memory>

namespace {

bool AllWhite(const QImage &img)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return true;
}

} // namespace

TEST(ReportBitmapTest, ModelMillimetresMapToPixelsWithYUpward)
{
    TFRBitmap bm;
    bm.SetSize(300, 500);
    bm.scale0 = 2;
    bm.axl = 40;
    bm.ayu = 7;
    bm.ayb = 16;
    // x is the left margin plus the scaled value, 40 + 10 * 2 = 60; y counts up from the bottom
    // row, 499 - 16 - 10 * 2 = 463.
    EXPECT_EQ(bm.BMX(10), 60);
    EXPECT_EQ(bm.BMY(10), 463);
    EXPECT_EQ(bm.BMX(0.25f), 40) << "halves round to even";
    EXPECT_EQ(bm.BMX(0.75f), 42);

    std::vector<TCanvasOp> ops;
    bm.Canvas().Recording = &ops;
    bm.r90 = true;
    // Turned, the margins change roles: x starts at ayu, 7 + 10 * 2 = 27, and y grows downward
    // from axl, 40 + 20 * 2 = 80.
    EXPECT_EQ(bm.BMX(10), 27);
    EXPECT_EQ(bm.BMY(20), 80);
    bm.MoveTO(10, 20);
    bm.LineTO(10, 20);
    bm.AngleTextOut(QStringLiteral("a"), 10, 20, 30);
    bm.TextStrAbs(5, 6, QStringLiteral("b"), M_PI / 2);
    // The move alone records nothing, so the three entries are the line and the two texts.
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_EQ(ops[0].Points[0], QPoint(80, 27));
    // Angles are in tenths of a degree, less the quarter turn: (30 - 90) * 10 = -600.
    EXPECT_EQ(ops[1].Angle, -600);
    EXPECT_EQ(ops[1].Points[0], QPoint(bm.BMX(20), bm.BMY(10) + 1));
    EXPECT_EQ(ops[2].Angle, 0) << "radians to degrees, 90 taken off when turned";
    EXPECT_EQ(bm.Canvas().Font.Escapement, 0) << "the font is put back";

    // SetPS returns the style it replaces and keeps it in bm.ops; DashLine draws dashed and leaves
    // the pen dotted as it found it.
    EXPECT_EQ(bm.SetPS(TPenStyle::psDot), TPenStyle::psSolid);
    EXPECT_EQ(bm.ops, TPenStyle::psSolid);
    bm.DashLine(true, 0, 0);
    EXPECT_EQ(ops.back().Pen.Style, TPenStyle::psDash);
    EXPECT_EQ(bm.Canvas().Pen.Style, TPenStyle::psDot);
}

TEST(ReportBitmapTest, TextsAreCentredBetweenTwoPoints)
{
    TFRBitmap bm;
    bm.SetSize(400, 200);
    std::vector<TCanvasOp> ops;
    bm.Canvas().Recording = &ops;
    bm.FormatTextStr(QStringLiteral("WWWW"), 0, 0, 100, 0, 0);
    const QSize size = bm.TextExtent(QStringLiteral("WWWW"));
    ASSERT_EQ(ops.size(), 1u);
    // The middle of the two points is pixel (50, 199) on a bitmap 200 high; half the text's extent
    // is taken off in both directions.
    EXPECT_EQ(ops[0].Points[0], QPoint(50 - size.width() / 2, 199 - size.height() / 2 + 1));
}

// A piece of 100 x 140 units with one picture mark; at scale 2 it fills 200 x 280 of the bitmap's
// 200 x 300 pixels.
class ReportBitmapMarkTest : public KrvTest
{
protected:
    void SetUp() override
    {
        KrvTest::SetUp();
        // Marks name their picture without a path, so this global directory has to be set before
        // drawing; TearDown empties it for the tests that follow.
        DepositoryDir = Work() + QStringLiteral("DEPOSITORY/");
        QDir().mkpath(DepositoryDir);
        QFile::copy(DataPath(QStringLiteral("techout/mark.png")), DepositoryDir + QStringLiteral("mark.png"));
        d->npoint = 4;
        const float contour[][2] = {{0, 0}, {100, 0}, {100, 140}, {0, 140}};
        // The records count points from 1, the table from 0.
        for (int i = 1; i <= 4; ++i) {
            d->p[i].x = contour[i - 1][0];
            d->p[i].y = contour[i - 1][1];
        }
        d->p[2].at = 1;
        d->mark[1].x = 40;
        d->mark[1].y = 20;
        s->npoint = 1;
        s->n1 = 2;
        s->p[1].x = 20;
        s->p[1].y = 60;
        s->p[1].at = 1;
        s->mark[1].tp = 1;
        s->mark[1].name = QStringLiteral("mark.png");
        bm.SetSize(200, 300);
        bm.scale0 = 2;
    }
    void TearDown() override
    {
        DepositoryDir.clear();
        KrvTest::TearDown();
    }
    // Draws the picture mark turned by degrees on a fresh bitmap.
    QImage Turned(int32_t degrees)
    {
        bm.SetSize(200, 300);
        // The angle is stored in hundredths of a degree: 90 becomes 9000.
        s->mark[1].a = degrees * 100;
        bm.bmpPrintMark(true, *d, *s);
        return bm.Image();
    }
    std::unique_ptr<DetRec> d = std::make_unique<DetRec>();
    std::unique_ptr<detsection> s = std::make_unique<detsection>();
    TFRBitmap bm;
};

TEST_F(ReportBitmapMarkTest, PicturesAreDrawnOnlyAtRightAngles)
{
    // Unturned: 80 x 40 pixels with the corner at (BMX(20), BMY(60)) = (40, 179).
    QImage img = Turned(0);
    EXPECT_EQ(img.pixel(45, 185), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(115, 185), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(45, 175), qRgb(255, 255, 255));

    // At 90 degrees the picture stands on its left (red) side: 40 x 80 from (40, 99).
    img = Turned(90);
    EXPECT_EQ(img.pixel(60, 170), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(60, 105), qRgb(0, 0, 255));

    // At 180 degrees it lies left of its point, upside down: from a point at x 60, 80 x 40 from (40, 139).
    s->p[1].x = 60;
    // From x 20 the picture would start at pixel 40 - 80 = -40, outside the bitmap, hence the
    // point moved to 60.
    img = Turned(180);
    EXPECT_EQ(img.pixel(50, 150), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(110, 150), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(130, 150), qRgb(255, 255, 255));

    EXPECT_TRUE(AllWhite(Turned(45)));
}

TEST_F(ReportBitmapMarkTest, PicturesThatCannotBeShownDrawNothing)
{
    // The bitmap is not reset between these steps, so anything drawn by one of them also fails the
    // checks after it.
    bm.bmpPrintMark(false, *d, *s);
    EXPECT_TRUE(AllWhite(bm.Image())) << "pictures on pieces not asked for";
    s->mark[1].name = QStringLiteral("none.png");
    bm.bmpPrintMark(true, *d, *s);
    EXPECT_TRUE(AllWhite(bm.Image()));
    WriteFile(QStringLiteral("KORVANTI/DEPOSITORY/bad.png"), "not a picture");
    s->mark[1].name = QStringLiteral("bad.png");
    bm.bmpPrintMark(true, *d, *s);
    EXPECT_TRUE(AllWhite(bm.Image())) << "an unreadable picture is skipped like a missing one";
}

TEST_F(ReportBitmapMarkTest, AFilledPictureShowsOnlyInsideThePiece)
{
    s->mark[1].ftx = 1;
    QImage img = Turned(0);
    EXPECT_EQ(img.pixel(45, 185), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(45, 175), qRgb(255, 255, 255)) << "white around the picture inside the piece";
    bm.SetSize(200, 300);
    // A piece that ends left of the picture's point hides it.
    for (int i : {2, 3})
        d->p[i].x = 10;
    // With its right corners at x 10 the piece ends at pixel 20, while the picture starts at pixel
    // 40.
    bm.bmpPrintMark(true, *d, *s);
    EXPECT_EQ(bm.Image().pixel(45, 185), qRgb(255, 255, 255));
}

TEST_F(ReportBitmapMarkTest, HatchesFillClosedSectionsOnly)
{
    s->npoint = 4;
    // A triangle whose last point repeats the first, which is what makes the section closed.
    const float pts[][2] = {{10, 10}, {60, 10}, {60, 60}, {10, 10}};
    for (int i = 1; i <= 4; ++i) {
        s->p[i].x = pts[i - 1][0];
        s->p[i].y = pts[i - 1][1];
    }
    s->p[1].at = 1;
    s->mark[1].tp = 2;
    s->mark[1].ftx = 0;
    bm.Canvas().Pen.Color = 0x0000FF;
    bm.Canvas().Brush.Color = 0x00FF00;
    bm.bmpPrintMark(true, *d, *s);
    // The point (50, 20) lies well inside the triangle, away from its outline.
    EXPECT_EQ(bm.Image().pixel(bm.BMX(50), bm.BMY(20)), qRgb(0, 255, 0)) << "fill 0 is solid in the brush colour";
    EXPECT_EQ(s->vpoint, 4);
    // The pixel polygon counts from 1 like the section's points, so entry 2 is (60, 10).
    EXPECT_EQ(s->v[2], QPoint(bm.BMX(60), bm.BMY(10)));
    EXPECT_EQ(bm.Canvas().Brush.Color, 0x00FF00);

    bm.SetSize(200, 300);
    // The last point, now (10, 20), no longer meets the first at (10, 10).
    s->p[4].y = 20;
    bm.bmpPrintMark(true, *d, *s);
    EXPECT_TRUE(AllWhite(bm.Image())) << "an open section is not hatched";
}
