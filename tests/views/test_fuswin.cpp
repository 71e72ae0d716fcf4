// The viewer's drawing window: a piece redrawn with red marks on the contour ends of its open inner lines.
#include "view_fixture.h"

#include "../pattern/memmod_fixture.h"

#include "v_fuswin.h"

namespace
{

// The window is tied to the model and buffer of MemModTest, and its canvas lists its operations in
// ops once a test sets Recording. TearDown goes in reverse: recording stops, then the window is
// destroyed before the form it draws on and before the base fixture's data.
class FusWinTest : public MemModTest
{
protected:
    void SetUp() override
    {
        MemModTest::SetUp();
        form = std::make_unique<ViewForm>();
        w = std::make_unique<TFusWindow>(form->area, form->box, form->status);
        w->Assign(t.get());
        w->AttachXY(buf.get());
        w->MaxSizeWindow();
        EmptyModel();
    }
    void TearDown() override
    {
        w->Canvas().Recording = nullptr;
        w.reset();
        form.reset();
        MemModTest::TearDown();
    }
    // The red marks the last drawing made.
    std::vector<QPoint> Marks() const
    {
        std::vector<QPoint> v;
        // A mark is known by its brush, 255 being pure red with red in the low byte; averaging its
        // two corners gives the centre.
        for (const TCanvasOp &o : ops)
            if (o.kind == TCanvasOp::Rectangle && o.Brush.Color == 255)
                v.push_back((o.Points[0] + o.Points[1]) / 2);
        return v;
    }

    std::unique_ptr<ViewForm> form;
    std::unique_ptr<TFusWindow> w;
    std::vector<TCanvasOp> ops;
};

} // namespace

TEST_F(FusWinTest, OpenLinesGetRedMarksWhereTheyMeetTheContour)
{
    auto d = RectDet(50, 50);
    // An open line from the contour to the inside, one wholly inside, and a closed one.
    AddInnerLine(*d, {{50, 0}, {20, 0}});
    // The line just added ends at allpoint, so allpoint - 1 is the first of its two points, the
    // one at (50, 0).
    SetBitW(d->p[d->allpoint - 1].t, ptOnContour);
    AddInnerLine(*d, {{-10, -10}, {-20, -20}});
    AddInnerLine(*d, {{0, 30}, {10, 30}, {10, 40}, {0, 30}});
    // The closed line's first point gets the same bit, so only its being closed keeps it from
    // being marked.
    SetBitW(d->p[d->allpoint - 3].t, ptOnContour);
    ASSERT_TRUE(t->ADAddDet(*d, 0, 0));
    w->SetShowType(ShowDetPnt);
    w->Panorama();
    // The mark reaches 3 pixels to each side of its point, which gives the width of 6 checked
    // below.
    w->stp.p.intpntpix = 3;
    w->Canvas().Recording = &ops;
    w->DrawDetColor(1);
    const std::vector<QPoint> marks = Marks();
    ASSERT_EQ(marks.size(), 1u) << "only the contour end of the open line";
    EXPECT_NEAR(marks[0].x(), w->GRX(50), 1);
    EXPECT_NEAR(marks[0].y(), w->GRY(0), 1);
    const auto mark = std::find_if(ops.begin(), ops.end(), [](const TCanvasOp &o) {
        return o.kind == TCanvasOp::Rectangle && o.Brush.Color == 255;
    });
    EXPECT_EQ(mark->Points[1].x() - mark->Points[0].x(), 6) << "twice the inner point size";
    EXPECT_GT(std::count_if(ops.begin(), ops.end(),
                            [](const TCanvasOp &o) { return o.kind == TCanvasOp::Polyline; }),
              0)
        << "the piece itself is drawn first";

    // A full repaint shows the piece without its marks.
    ops.clear();
    form->box->OnPaint = [this] { w->DoPaint(); };
    form->box->Invalidate();
    form->box->Render();
    EXPECT_TRUE(Marks().empty());
}

TEST_F(FusWinTest, APieceWithoutInnerLinesIsSimplyRedrawn)
{
    auto d = RectDet(50, 50);
    ASSERT_TRUE(t->ADAddDet(*d, 0, 0));
    w->SetShowType(ShowDetPnt);
    w->Panorama();
    w->Canvas().Recording = &ops;
    w->DrawDetColor(1);
    EXPECT_TRUE(Marks().empty());
    EXPECT_FALSE(ops.empty());
    ops.clear();
    // The model holds a single piece, so number 7 matches nothing and no operation may be
    // recorded.
    w->DrawDetColor(7);
    EXPECT_TRUE(ops.empty()) << "no such piece";
}
