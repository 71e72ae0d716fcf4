// The active point's arrow: drawn over the drawing with AND, taken off again pixel for pixel, one at a time,
// and kept through a repaint that does not reach it.
#include "view_fixture.h"

#include "v_arrowwin.h"

using namespace Qt::Literals::StringLiterals;

namespace
{

class ArrowWinTest : public ViewTest
{
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        form = std::make_unique<ViewForm>();
        w = std::make_unique<TArrowWindow>(form->area, form->box);
        ForwardPaintBoxEvents(*w);
        w->MaxSizeWindow();
        w->CalcScale0(0, 0, 300, 200, 0);
        // A green drawing, so that the AND of the arrow shows.
        w->clr->AddColor(1, u"background"_s, 0x00FF00, 0, 0);
        form->box->Invalidate();
        form->box->Render();
        background = Backing();
    }
    void TearDown() override
    {
        w.reset();
        form.reset();
        ViewTest::TearDown();
    }

    QImage Backing() const { return form->box->Backing().copy(); }
    // The 12 x 12 pixels above and left of (x, y), where the arrow goes.
    QImage ArrowArea(const QImage &image, int32_t x, int32_t y) const
    {
        return image.copy(QRect(x - ArrowSide, y - ArrowSide, ArrowSide, ArrowSide));
    }

    std::unique_ptr<ViewForm> form;
    std::unique_ptr<TArrowWindow> w;
    QImage background;
};

} // namespace

TEST_F(ArrowWinTest, TheArrowPointsAtThePixelAndLeavesItsWhiteOut)
{
    w->DrawArrowXY(50, 40);
    EXPECT_TRUE(w->ExistArrow());
    EXPECT_EQ(w->ArrowX, 38);
    EXPECT_EQ(w->ArrowY, 28);
    const QImage shown = Backing();
    EXPECT_EQ(shown.pixel(49, 39), qRgb(0, 0, 0)) << "the tip just above and left of the point";
    EXPECT_EQ(shown.pixel(38, 28), qRgb(0, 255, 0)) << "white in the picture leaves the drawing";
    EXPECT_EQ(shown.pixel(50, 40), qRgb(0, 255, 0)) << "the point itself stays free";
    EXPECT_NE(ArrowArea(shown, 50, 40), ArrowArea(background, 50, 40));

    // The active point is the model point under the pixel; the rest of the record is kept.
    EXPECT_TRUE(w->activepnt.init);
    EXPECT_FLOAT_EQ(w->activepnt.p.x, w->RealX(50));
    EXPECT_FLOAT_EQ(w->activepnt.y0, w->RealY(40));
    EXPECT_EQ(w->activepnt.xs, 50);
    w->activepnt.det = 7;
    w->SetAPntInXY(10, 10);
    EXPECT_EQ(w->activepnt.det, 7);
}

TEST_F(ArrowWinTest, HidingAndMovingTheArrowRestoreTheDrawingUnderIt)
{
    w->DrawArrowXY(50, 40);
    w->HideArrow();
    EXPECT_EQ(Backing(), background);
    EXPECT_FALSE(w->ExistArrow());
    w->HideArrow();
    EXPECT_EQ(Backing(), background) << "hiding twice puts nothing back twice";

    // Two arrows in a row leave one, the drawing under the first restored; overlapping ones as well.
    w->DrawArrowXY(50, 40);
    w->DrawArrowXY(55, 45);
    const QImage two = Backing();
    EXPECT_NE(ArrowArea(two, 55, 45), ArrowArea(background, 55, 45));
    w->DrawArrowXY(150, 100);
    const QImage three = Backing();
    EXPECT_EQ(ArrowArea(three, 50, 40), ArrowArea(background, 50, 40));
    EXPECT_EQ(ArrowArea(three, 55, 45), ArrowArea(background, 55, 45));
    EXPECT_NE(ArrowArea(three, 150, 100), ArrowArea(background, 150, 100));

    // Without an active point the arrow goes and none comes.
    w->RemoveArrow();
    EXPECT_FALSE(w->activepnt.init);
    EXPECT_EQ(Backing(), background);
    w->ShowArrow();
    EXPECT_FALSE(w->ExistArrow());
    EXPECT_EQ(Backing(), background);

    // An arrow switched off for one show saves the place but draws nothing.
    activepoint a;
    ClearActivePoint(a);
    a.init = true;
    a.p.x = w->RealX(80);
    a.p.y = w->RealY(80);
    w->arrowON = false;
    w->DrawArrowPnt(a);
    EXPECT_TRUE(w->ExistArrow());
    EXPECT_FALSE(w->arrowOff);
    EXPECT_EQ(Backing(), background);
    EXPECT_TRUE(w->arrowON) << "the next show draws again";
}

TEST_F(ArrowWinTest, ARepaintThatMissesTheArrowKeepsIt)
{
    w->DrawArrowXY(50, 40);
    const QImage shown = Backing();

    form->box->Invalidate(QRect(200, 150, 30, 30));
    form->box->Render();
    EXPECT_FALSE(w->redrawarrow);
    EXPECT_TRUE(w->ExistArrow());
    EXPECT_EQ(Backing(), shown);

    // A clip touching the arrow's square hides it before the area is painted over.
    form->box->Invalidate(QRect(45, 35, 30, 30));
    form->box->Render();
    EXPECT_TRUE(w->redrawarrow);
    EXPECT_FALSE(w->ExistArrow());
    EXPECT_EQ(Backing(), background);

    // So does a full repaint, through a paint event of the window system.
    w->DrawArrowXY(50, 40);
    w->Repaint();
    form->box->repaint();
    EXPECT_TRUE(w->redrawarrow);
    EXPECT_FALSE(w->ExistArrow());
}

TEST_F(ArrowWinTest, APieceLabelIsCentredOnItsPlace)
{
    auto d = std::make_unique<DetRec>();
    MakeRectDet(*d, true, 60, 40);
    int32_t xc = 0, yc = 0;
    w->CalcDetCenter(*d, QSize(40, 10), xc, yc);
    EXPECT_EQ(xc, w->GRX(0) - 20);
    EXPECT_EQ(yc, w->GRY(0) - 5);
}
