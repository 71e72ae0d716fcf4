/*
 * Checks the bitmap helpers mostly on pictures with a red left half and a blue right half, so that
 * two sampled pixels tell which way a picture was turned. RotateBitmap takes radians and
 * TurnBitmap degrees, and both change the image in place. The file tests cover pictures that load,
 * that cannot be decoded and that do not exist.
 */
#include "krv_test.h"

#include "p_bitmap.h"
#include "p_canvas.h"

#include <QLabel>

#include <cmath>

namespace {

// Left half red, right half blue.
QImage TwoColours(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, x < w / 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    return img;
}

} // namespace

TEST(BitmapTest, TurningByARightAngleSwapsTheSidesCounterClockwise)
{
    QImage img = TwoColours(100, 50);
    RotateBitmap(img, true, clWhite, M_PI / 2);
    // The size is asserted first because row 75, read next, exists only once the picture is 100
    // high.
    ASSERT_EQ(img.size(), QSize(50, 100));
    // The left (red) half goes down, the right (blue) half up.
    EXPECT_EQ(img.pixel(25, 75), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(25, 25), qRgb(0, 0, 255));

    QImage same = TwoColours(100, 50);
    RotateBitmap(same, true, clWhite, 0.0005);
    EXPECT_EQ(same, TwoColours(100, 50)) << "a turn below 0.001 leaves the bitmap";

    QImage kept = TwoColours(100, 50);
    RotateBitmap(kept, false, 0x00FF00, M_PI / 2);
    EXPECT_EQ(kept.size(), QSize(100, 50));
    // The turned picture is 50 wide and sits in the middle of the 100 columns, on 25 to 74, so
    // column 2 is uncovered.
    EXPECT_EQ(kept.pixel(2, 25), qRgb(0, 255, 0)) << "uncovered pixels take the background colour";

    QImage half = TwoColours(100, 50);
    TurnBitmap(half, false, clWhite, 180);
    EXPECT_EQ(half.size(), QSize(100, 50));
    EXPECT_EQ(half.pixel(10, 25), qRgb(0, 0, 255));
}

TEST(BitmapTest, MirroringFlipsTopAndBottom)
{
    QImage img(4, 2, QImage::Format_RGB32);
    img.fill(Qt::white);
    img.setPixel(0, 0, qRgb(0, 0, 0));
    FlipBitmap(img);
    EXPECT_EQ(img.pixel(0, 1), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(0, 0), qRgb(255, 255, 255));

    // Mirrored, a turn goes the other way and the result is flipped.
    QImage a = TwoColours(40, 20), b = TwoColours(40, 20);
    // The flag means mirrored here, while in RotateBitmap it lets the picture take the turned
    // size.
    TurnBitmap(a, true, clWhite, 90);
    RotateBitmap(b, true, clWhite, -M_PI / 2);
    FlipBitmap(b);
    EXPECT_EQ(a, b);
}

class BitmapFileTest : public KrvTest
{
};

TEST_F(BitmapFileTest, PicturesLoadStretchedAndUnreadableOnesAreRefused)
{
    QImage img;
    ASSERT_TRUE(LoadTurnedPicture(DataPath(QStringLiteral("techout/mark.png")), false, img, clWhite, 20, 10, 0));
    EXPECT_EQ(img.size(), QSize(20, 10));
    EXPECT_EQ(img.pixel(2, 5), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(18, 5), qRgb(0, 0, 255));

    const QString bad = WriteFile(QStringLiteral("bad.png"), "not a picture");
    QImage untouched = TwoColours(4, 4);
    EXPECT_FALSE(LoadPictureStretched(bad, untouched, 10, 10));
    EXPECT_FALSE(LoadPictureStretched(Home() + QStringLiteral("none.png"), untouched, 10, 10));
    EXPECT_EQ(untouched, TwoColours(4, 4));

    QImage dest;
    // The target's height comes before its width: 10, 12 gives a picture 12 wide and 10 high. The
    // offsets are x, then y.
    PlaceBitmapOnWhite(TwoColours(4, 4), 3, 2, dest, 10, 12);
    EXPECT_EQ(dest.size(), QSize(12, 10));
    EXPECT_EQ(dest.pixel(3, 2), qRgb(255, 0, 0));
    EXPECT_EQ(dest.pixel(2, 2), qRgb(255, 255, 255));
}

TEST_F(BitmapFileTest, ThePreviewShowsTheBmpOfTheSameName)
{
    QLabel label;
    // A top-level label that was never shown counts as hidden, so without this the check below
    // would pass whatever the preview did.
    label.show();
    ShowBmpPreview(&label, Home() + QStringLiteral("model.dat"));
    EXPECT_TRUE(label.isHidden());
    TwoColours(6, 6).save(Home() + QStringLiteral("model.bmp"));
    ShowBmpPreview(&label, Home() + QStringLiteral("model.dat"));
    EXPECT_FALSE(label.isHidden());
    EXPECT_EQ(label.pixmap().size(), QSize(6, 6));
}
