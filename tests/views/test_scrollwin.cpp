// The drawing window base: transform, fitting and zoom steps, the rubber band and its paint-box limit, true
// size, rulers, panning and the wheel through real events, and the tool buttons on tab sheets.
#include "view_fixture.h"

#include "d_Common.h"
#include "v_scrollwin.h"

#include <QScrollBar>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace
{

class ScrollWinTest : public ViewTest
{
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        form = std::make_unique<ViewForm>();
        w = std::make_unique<TScrollWindow>(form->area, form->box);
        ForwardPaintBoxEvents(*w);
        w->SetForm(form.get());
        w->MaxSizeWindow();
    }
    void TearDown() override
    {
        w.reset();
        form.reset();
        ViewTest::TearDown();
    }

    QPoint Global(int32_t x, int32_t y) const { return form->box->mapToGlobal(QPoint(x, y)); }
    QToolButton *Button(int32_t n) const { return form->findChild<QToolButton *>(u"ToolButton%1"_s.arg(n)); }

    std::unique_ptr<ViewForm> form;
    std::unique_ptr<TScrollWindow> w;
};

} // namespace

TEST_F(ScrollWinTest, ModelMillimetresMapToPixelsWithTheRowAxisDown)
{
    form->box->resize(300, 101);
    w->Zoom->Scale = 2;
    w->Zoom->RevScale = 0.5f;
    w->Zoom->Left = 0;
    w->Zoom->Top = 0;
    EXPECT_EQ(w->GRX(0), 1);
    EXPECT_EQ(w->GRX(10), 21);
    EXPECT_EQ(w->GRY(0), 100);
    EXPECT_EQ(w->GRY(10), 80);
    EXPECT_FLOAT_EQ(w->RealX(21), 10);
    EXPECT_FLOAT_EQ(w->RealY(80), 10);
    // Halves round to even, as everywhere in the program.
    EXPECT_EQ(w->GRX(0.25f), 1);
    EXPECT_EQ(w->GRX(0.75f), 3);
}

TEST_F(ScrollWinTest, FittingShowsTheRangeWithItsFrameAndRefusesADegenerateOne)
{
    const QSize box = form->box->size();
    w->CalcScale0(0, 0, 100, 50, 10);
    // The axis with room to spare shows more than the range.
    const float scale = std::min((box.width() - 2) / 120.0f, (box.height() - 2) / 70.0f);
    EXPECT_FLOAT_EQ(w->Zoom->Scale, scale);
    EXPECT_FLOAT_EQ(w->Zoom->RevScale, 1 / scale);
    EXPECT_FLOAT_EQ(w->Zoom->Left, -10);
    EXPECT_FLOAT_EQ(w->Zoom->Top, -10);
    EXPECT_EQ(w->xa0, 100);

    struct Case {
        const char *name;
        float xi, yi, xa, ya, f;
    };
    const Case cases[] = {{"a point", 5, 5, 5, 5, 0},
                          {"a vertical line", 5, 0, 5, 100, 0},
                          {"a width of 0.01 with its frame", 0, 0, 0.01f, 100, 0},
                          {"a range turned inside out", 100, 0, 0, 100, 1}};
    for (const Case &k : cases) {
        w->FitViewRange(k.xi, k.yi, k.xa, k.ya, k.f);
        EXPECT_FLOAT_EQ(w->Zoom->Scale, scale) << k.name;
        EXPECT_FLOAT_EQ(w->pxa, 100) << k.name;
    }
    form->box->resize(2, 2);
    w->FitViewRange(0, 0, 100, 100, 0);
    EXPECT_EQ(w->Zoom->Scale, 0);
    EXPECT_EQ(w->Zoom->RevScale, 0) << "no mm per pixel while nothing shows";
}

TEST_F(ScrollWinTest, ZoomStepsTakeSevenAndAHalfPercentAndAtLeastAMillimetre)
{
    struct Case {
        const char *name;
        float width;
        int32_t sign;
        float side;
    };
    const Case cases[] = {{"100 mm in", 100, 1, 7.5f},
                          {"100 mm out", 100, -1, -7.5f},
                          {"10 mm in", 10, 1, 1},
                          {"1 mm in leaves no width and keeps the view", 1, 1, 0}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        w->FitViewRange(0, 0, k.width, k.width, 0);
        w->ZoomStep(k.sign);
        EXPECT_FLOAT_EQ(w->pxi, k.side);
        EXPECT_FLOAT_EQ(w->pxa, k.width - k.side);
        EXPECT_FLOAT_EQ(w->pyi, k.side);
    }
}

TEST_F(ScrollWinTest, AZoomStepKeepsThePointUnderTheCursor)
{
    w->CalcScale0(0, 0, 300, 200, 0);
    cursor = Global(50, 40);
    const float x0 = w->RealX(50), y0 = w->RealY(40);
    w->ViewLarger();
    EXPECT_NEAR(w->RealX(50), x0, 1e-3);
    EXPECT_NEAR(w->RealY(40), y0, 1e-3);
    EXPECT_GT(w->Zoom->Scale, 1.0f);
    w->ViewSmaller();
    EXPECT_NEAR(w->RealX(50), x0, 1e-3);

    // Outside the paint box the step is about the middle of the range.
    cursor = Global(-5, 40);
    w->CalcScale0(0, 0, 300, 200, 0);
    w->ViewLarger();
    EXPECT_FLOAT_EQ(w->pxi, 22.5f);
    EXPECT_FLOAT_EQ(w->pxa, 277.5f);
}

TEST_F(ScrollWinTest, TheRubberBandZoomsIntoItsRectangleWithinThePaintBoxLimit)
{
    w->CalcScale0(0, 0, 300, 200, 0);
    const QSize full = form->box->size();

    // A click without a drag only repaints.
    w->StartZoom(2);
    w->MouseDown(TMouseButton::mbLeft, ssLeft, 30, 30);
    w->MouseUp(TMouseButton::mbLeft, 0, 30, 30);
    EXPECT_EQ(form->box->size(), full);
    EXPECT_FALSE(w->zoommode);

    // A band a quarter of the view fills the scroll box with it.
    w->StartZoom(2);
    w->MouseDown(TMouseButton::mbLeft, ssLeft, 100, 50);
    w->MouseMove(ssLeft, 160, 90);
    EXPECT_TRUE(w->zoomstarted);
    w->MouseUp(TMouseButton::mbLeft, 0, 175, 100);
    const float k = std::min(form->area->height() / 50.0f, form->area->width() / 75.0f);
    EXPECT_EQ(form->box->width(), RoundSingle(full.width() * k));
    EXPECT_EQ(form->box->height(), RoundSingle(full.height() * k));
    EXPECT_EQ(form->area->horizontalScrollBar()->value(), RoundSingle(k * 100));
    EXPECT_EQ(form->area->verticalScrollBar()->value(), RoundSingle(k * 50));
    EXPECT_FLOAT_EQ(w->pxa, 300) << "the range stays; the paint box grows";

    // A band of a pixel would need a paint box of 65534 pixels or more, and only repaints.
    const QSize grown = form->box->size();
    w->StartZoom(2);
    w->MouseDown(TMouseButton::mbLeft, ssLeft, 300, 300);
    w->MouseUp(TMouseButton::mbLeft, 0, 301, 301);
    EXPECT_EQ(form->box->size(), grown);
    EXPECT_FALSE(w->zoommode);

    // The right button cancels a band, and the release then ends the tool without zooming.
    const QSize zoomed = form->box->size();
    w->StartZoom(2);
    w->MouseDown(TMouseButton::mbLeft, ssLeft, 100, 50);
    w->MouseDown(TMouseButton::mbRight, ssLeft | ssRight, 120, 60);
    EXPECT_TRUE(w->Handled);
    EXPECT_FALSE(w->zoomstarted);
    w->MouseUp(TMouseButton::mbRight, 0, 160, 90);
    EXPECT_FALSE(w->zoommode);
    EXPECT_EQ(form->box->size(), zoomed);

    // The panorama brings the paint box back to the scroll box.
    w->Panorama();
    EXPECT_EQ(form->box->size(), form->area->viewport()->size());
}

TEST_F(ScrollWinTest, TheBandIsDrawnOverTheDrawingAndTakenOffAgain)
{
    w->CalcScale0(0, 0, 300, 200, 0);
    w->clr->AddColor(1, u"background"_s, 0x00FF00, 0, 0);
    form->box->Render();
    const QImage before = form->box->Backing().copy();
    EXPECT_EQ(before.pixel(150, 100), qRgb(0, 255, 0)) << "the background is colour item 1";
    w->StartZoom(1);
    EXPECT_EQ(ScreenCursor(), 1) << "the zoom cursor";
    w->MouseDown(TMouseButton::mbLeft, ssLeft, 20, 20);
    w->MouseMove(ssLeft, 80, 60);
    EXPECT_EQ(form->box->Backing().pixel(50, 60), qRgb(0, 0, 0)) << "the band's bottom edge";
    w->MouseMove(ssLeft, 70, 50);
    EXPECT_EQ(form->box->Backing().pixel(50, 60), qRgb(0, 255, 0)) << "the old band is erased";
    w->MouseDown(TMouseButton::mbRight, ssRight, 70, 50);
    EXPECT_EQ(form->box->Backing(), before);
    EXPECT_EQ(ScreenCursor(), crDefault);
}

TEST_F(ScrollWinTest, TrueSizeGrowsThePaintBoxByTheScreensPixelsPerMillimetre)
{
    const QSize full = form->box->size();
    w->CalcScale0(0, 0, full.width() - 2, full.height() - 2, 0); // one pixel a millimetre
    ASSERT_FLOAT_EQ(w->Zoom->Scale, 1);
    ScreenSizeHook = [] { return TScreenSize{QSizeF(400, 300), QSize(1600, 1200)}; };
    const QSize box = form->box->size();
    w->SetScale1(0, 0);
    EXPECT_EQ(form->box->width(), box.width() * 4);
    EXPECT_EQ(form->box->height(), box.height() * 4);
    EXPECT_NEAR(w->Zoom->Scale, 4, 0.05);
    // A screen size given outright wins over the display's; the paint box never shrinks here.
    w->SetScale1(1600, 1200);
    EXPECT_EQ(form->box->width(), box.width() * 4);
}

TEST_F(ScrollWinTest, RulersTickEveryHundredMillimetresWithMetresNumbered)
{
    w->SetSlider(TSliderStyle::slHorz, form->horz);
    w->SetSlider(TSliderStyle::slVert, form->vert);
    w->CalcScale0(0, 0, 1490, 990, 0);
    const auto ticks = w->HorzRulerTicks();
    ASSERT_FALSE(ticks.empty());
    const int32_t shift = form->box->mapTo(form.get(), QPoint(0, 0)).x() - form->horz->x();
    const int32_t h = form->horz->height();
    int32_t metres = 0, halves = 0;
    for (const TRulerTick &t : ticks) {
        const int32_t k = static_cast<int32_t>(std::lround(w->RealX(t.pos - shift) / 100));
        SCOPED_TRACE(k);
        EXPECT_EQ(t.pos, w->GRX(k * 100.0f) + shift);
        EXPECT_EQ(t.end, h);
        if (k % 10 == 0) {
            ++metres;
            EXPECT_TRUE(t.metre);
            EXPECT_EQ(t.start, 0);
            EXPECT_EQ(t.metres, k / 10);
            EXPECT_EQ(t.labelAt, QPoint(t.pos + 2, 0));
        } else if (k % 5 == 0) {
            ++halves;
            EXPECT_EQ(t.start, RoundSingle((h / 2) * 0.65f));
        } else {
            EXPECT_EQ(t.start, h / 2);
        }
    }
    EXPECT_EQ(metres, 2) << "0 and 1000 mm";
    EXPECT_EQ(halves, 2) << "500 and 1500 mm";
    const auto rows = w->VertRulerTicks();
    ASSERT_GE(rows.size(), 10u);
    EXPECT_GT(rows.front().pos, rows.back().pos) << "model y runs up the screen";

    // Rulers show and hide; both at once only when a vertical one is set.
    w->EnableSlider(TSliderStyle::slBoth, false);
    EXPECT_FALSE(form->horz->isVisible());
    EXPECT_FALSE(form->vert->isVisible());
    w->sliderVert = nullptr;
    w->EnableSlider(TSliderStyle::slBoth, true);
    EXPECT_FALSE(form->horz->isVisible());
}

TEST_F(ScrollWinTest, MouseKeysAndWheelPanAndZoomThroughTheirEvents)
{
    TPaintBox *box = form->box;
    w->CalcScale0(0, 0, 300, 200, 0);
    const float rev = w->Zoom->RevScale;

    // The middle button drags the drawing along.
    SendMouse(box, QEvent::MouseButtonPress, Qt::MiddleButton, Qt::MiddleButton, {50, 50});
    EXPECT_TRUE(w->movedesktop);
    EXPECT_EQ(ScreenCursor(), crHandPoint);
    SendMouse(box, QEvent::MouseMove, Qt::NoButton, Qt::MiddleButton, {60, 45});
    EXPECT_NEAR(w->pxi, -10 * rev, 1e-4);
    EXPECT_NEAR(w->pyi, -5 * rev, 1e-4);

    // While panning, Page Up zooms in; the key is the window's.
    const float width = w->pxa - w->pxi;
    QTest::keyClick(box, Qt::Key_PageUp);
    EXPECT_TRUE(w->Handled);
    EXPECT_NEAR(w->pxa - w->pxi, width * 0.85f, 1e-3);
    QTest::keyClick(box, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_LT(w->pxa - w->pxi, width * 0.85f);

    SendMouse(box, QEvent::MouseButtonRelease, Qt::MiddleButton, Qt::NoButton, {60, 45});
    EXPECT_FALSE(w->movedesktop);
    EXPECT_EQ(ScreenCursor(), crDefault);

    // Without panning Page Up is not the window's business.
    QTest::keyClick(box, Qt::Key_PageUp);
    EXPECT_FALSE(w->Handled);

    // The left button pans only when the window allows it.
    SendMouse(box, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {50, 50});
    EXPECT_FALSE(w->movedesktop);
    SendMouse(box, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {50, 50});
    w->EnableDKMove(true);
    SendMouse(box, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {50, 50});
    EXPECT_TRUE(w->movedesktop);
    // A move with no button held ends the pan.
    SendMouse(box, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, {55, 50});
    EXPECT_FALSE(w->movedesktop);

    // The wheel over the drawing zooms about the cursor, and the other way out.
    w->CalcScale0(0, 0, 300, 200, 0);
    cursor = Global(100, 100);
    SendWheel(box, {100, 100}, 120);
    EXPECT_TRUE(w->Handled);
    EXPECT_GT(w->pxi, 0);
    const float zoomedIn = w->pxa - w->pxi;
    SendWheel(box, {100, 100}, -120);
    EXPECT_GT(w->pxa - w->pxi, zoomedIn);
    // Away from the paint box the wheel is left to others.
    cursor = Global(-50, -50);
    w->MouseWheel(120);
    EXPECT_FALSE(w->Handled);

    // With a vertical scroll bar shown the wheel scrolls by its raw delta and does not zoom.
    w->SetScale1(0, 0);
    ScreenSizeHook = [] { return TScreenSize{QSizeF(100, 100), QSize(400, 400)}; };
    w->SetScale1(0, 0);
    QApplication::processEvents();
    QScrollBar *bar = form->area->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    bar->setValue(300);
    const float scale = w->Zoom->Scale;
    cursor = Global(100, 400);
    w->MouseWheel(120);
    EXPECT_TRUE(w->Handled);
    EXPECT_EQ(bar->value(), 180);
    EXPECT_EQ(w->Zoom->Scale, scale);
    w->MouseWheel(-100000);
    EXPECT_EQ(bar->value(), bar->maximum());

    // A middle double click anywhere on the form shows the whole drawing.
    SendMouse(form->tabs, QEvent::MouseButtonDblClick, Qt::MiddleButton, Qt::MiddleButton, {5, 5});
    EXPECT_EQ(box->size(), form->area->viewport()->size());
    EXPECT_FLOAT_EQ(w->pxi, 0);
    EXPECT_FALSE(w->DoubleClick(0x203)) << "a left double click is not the window's";
}

TEST_F(ScrollWinTest, ToolButtonsMirrorTheToolAcrossTabSheets)
{
    int32_t clicks = 0;
    QObject::connect(Button(5), &QToolButton::clicked, [&] { ++clicks; });
    w->ShowBtn(5);
    EXPECT_TRUE(Button(5)->isChecked());
    EXPECT_EQ(w->prevbtn, 5);
    EXPECT_EQ(w->restbtn, 5);
    w->ShowBtn(2);
    EXPECT_FALSE(Button(5)->isChecked());
    EXPECT_TRUE(Button(2)->isChecked());
    w->ShowBtn(0);
    EXPECT_FALSE(Button(2)->isChecked());
    EXPECT_EQ(w->prevbtn, 0);
    EXPECT_EQ(w->restbtn, 2);

    // A name compares without case and end blanks.
    Button(5)->setObjectName(u" toolbutton5 "_s);
    w->restbtn = 5;
    form->tabs->setCurrentIndex(0);
    w->RestoreBtn();
    EXPECT_EQ(form->tabs->currentIndex(), 1) << "the button's tab sheet comes to the front";
    EXPECT_EQ(clicks, 1);
    w->ClrRestBtn();
    w->RestoreBtn();
    EXPECT_EQ(clicks, 1);

    // Without a form nothing happens.
    w->SetForm(nullptr);
    w->restbtn = 5;
    w->ShowBtn(3);
    w->RestoreBtn();
    EXPECT_FALSE(Button(3)->isChecked());
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollWinTest, PointsAndTextAreDrawnInModelCoordinates)
{
    std::vector<TCanvasOp> ops;
    TCanvas &c = w->Canvas();
    c.Recording = &ops;
    w->DrawPntClr(10, 20, 3, 0x0000FF);
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].Points, (std::vector<QPoint>{{7, 22}, {7, 17}, {12, 17}, {12, 22}, {7, 22}}));
    EXPECT_EQ(ops[0].Pen.Color, 0x0000FF);
    EXPECT_EQ(c.Pen.Color, clBlack) << "the pen colour is put back";
    EXPECT_EQ(c.PenPos(), QPoint(10, 20));
    w->DrawPnt(40, 40, 0);
    EXPECT_EQ(ops.size(), 1u) << "size 0 only moves the pen";

    w->CalcScale0(0, 0, form->box->width() - 2, form->box->height() - 2, 0);
    TCanvasFont font;
    EXPECT_TRUE(w->AngleTextOutFont(10, 20, 30, u"AB"_s, 0, 5, font));
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[1].Angle, 300);
    EXPECT_EQ(ops[1].Font.Height, 5);
    EXPECT_EQ(ops[1].Points[0], QPoint(w->GRX(10), w->GRY(20)));
    EXPECT_EQ(c.Font.Escapement, 0) << "the canvas font is put back";
    EXPECT_FALSE(w->AngleTextOutFont(10, 20, 0, u"AB"_s, 0, 1, font)) << "a text of one pixel is not drawn";
    EXPECT_EQ(ops.size(), 2u);
    EXPECT_FALSE(w->AngleTextOutFont(10, 20, 0, u"AB"_s, 0, 0, font)) << "height 0: the font's own";
    EXPECT_EQ(ops.size(), 3u);

    const QSize small = w->ScaleTextExtent(0, 5, u"WWW"_s, font);
    const QSize large = w->ScaleTextExtent(0, 20, u"WWW"_s, font);
    EXPECT_GT(large.width(), 3 * small.width());
    EXPECT_EQ(c.Font.Height, 0);
    c.Recording = nullptr;
}
