// The output dialog's preview of a grades job of the TINY3 model: painted on screen by the plot preview
// window, zoomed by the dialog's buttons and by a frame drawn with the mouse, and a job file gone missing.
#include "../pattern/memmod_fixture.h"
#include "previewbox_fixture.h"

#include "pl_init.h"
#include "pl_params.h"
#include "pl_plotters.h"
#include "pl_queue.h"

#include <QApplication>
#include <QListWidget>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace
{

class PreviewBoxTest : public MemModTest
{
protected:
    void SetUp() override
    {
        MemModTest::SetUp();
        // The program's start-up gives the dialog its preview.
        InitPlotServices();
        UsePreviewPlotter(Home() + u"queue/"_s);
        // The picture gets its frame.
        Prop("PlotDetFrame", u"1"_s);
        OpenTiny();
    }
    void TearDown() override
    {
        delete dialog;
        MakePlotPreview = nullptr;
        GradePlotServices = nullptr;
        Dialogs().CheckAllUsed();
        MemModTest::TearDown();
    }
    void Prop(const char *key, const QString &value)
    {
        RegIni->WriteString(PlotterPropSectionName(1), QString::fromLatin1(key), value);
    }

    // The grades of the open model in its base size and the next, shown with the preview on or off.
    Tfpltlon &ShowTwoSizes(bool preview = true)
    {
        RegIni->WriteBool(u"MARKMAIN"_s, u"showpic"_s, preview);
        dialog = new Tfpltlon;
        dialog->BeginPlotMod(*t);
        dialog->resize(1000, 760);
        dialog->show();
        QApplication::processEvents();
        const int32_t base = buf->md.sz.basesize - buf->md.sz.minsize;
        dialog->ListBox1->item(base == 0 ? 1 : base - 1)->setSelected(true);
        dialog->ToolButton7->click();
        QApplication::processEvents();
        return *dialog;
    }
    // Pixels of a point in mm of the picture, which lies at the picture margins.
    QPoint At(TPlotWindow &w, float x, float y) const
    {
        return {w.GRX(x + PlotMarginX()), w.GRY(y + PlotMarginY())};
    }

    Tfpltlon *dialog = nullptr;
};

TEST_F(PreviewBoxTest, TheGradesJobIsPaintedOnItsMediaAndAMissingJobFileLeavesMediaAndFrame)
{
    Tfpltlon &d = ShowTwoSizes();
    TPlotWindow *w = PreviewWindowOf(d);
    ASSERT_NE(w, nullptr) << "the start-up factory made the dialog's preview";
    ASSERT_TRUE(d.pg);
    ASSERT_EQ(d.pg->sz, 2);
    ASSERT_TRUE(QFile::exists(d.filen));
    const QImage image = GrabPreview(d);
    ASSERT_FALSE(image.isNull());
    const float L = PlotTotalLength(), W = PlotTotalWidth();

    // The media outline, grey, at the middle of its upper and left edges.
    EXPECT_EQ(InkNear(image, w->GRX(L / 2), w->GRY(W)), MediaGrey);
    EXPECT_EQ(InkNear(image, w->GRX(0), w->GRY(W / 2)), MediaGrey);
    // The nest of the first piece, measured by the paint: its rightmost contour point lies on the right side
    // of its extent, which stays inside the picture's frame.
    const pltgradedet nest = d.pg->d[1];
    ASSERT_GT(nest.ya - nest.yi, 20.0f);
    ASSERT_LT(nest.xa, d.pg->dl - 5);
    const QPoint low = At(*w, nest.xa, nest.yi + 5), high = At(*w, nest.xa, nest.ya - 5);
    EXPECT_TRUE(InkInColumn(image, low.x(), low.y(), high.y())) << "a piece's contour";
    // The picture's frame, along its lower side.
    const QPoint frame = At(*w, d.pg->dl / 2, 0);
    EXPECT_NE(InkNear(image, frame.x(), frame.y()), image.pixelColor(0, 0));

    // The job file goes away: each paint reads it again, its error is shown once, media and frame stay.
    QFile::remove(d.filen);
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, FileNamePart(d.filen));
    for (int paint = 1; paint <= 2; ++paint) {
        SCOPED_TRACE(paint);
        d.ToolButton6->click();
        const QImage bare = GrabPreview(d);
        EXPECT_EQ(InkNear(bare, w->GRX(L / 2), w->GRY(W)), MediaGrey);
        EXPECT_EQ(InkNear(bare, frame.x(), frame.y()), InkNear(image, frame.x(), frame.y()));
        EXPECT_FALSE(InkInColumn(bare, low.x(), low.y(), high.y())) << "no piece without its file";
    }
}

TEST_F(PreviewBoxTest, TheZoomButtonsAndAFrameDrawnWithTheMouseChangeTheScale)
{
    Tfpltlon &d = ShowTwoSizes();
    TPlotWindow *w = PreviewWindowOf(d);
    ASSERT_NE(w, nullptr);
    const float whole = w->Zoom->Scale;
    ASSERT_GT(whole, 0.0f);
    const QSize view = d.ScrollBox1->viewport()->size();
    EXPECT_EQ(d.PaintBox1->size(), view) << "the whole media fills the view";

    d.ToolButton3->click();
    const float larger = w->Zoom->Scale;
    EXPECT_GT(larger, whole);
    d.ToolButton2->click();
    d.ToolButton2->click();
    EXPECT_LT(w->Zoom->Scale, whole);
    d.ToolButton6->click();
    EXPECT_FLOAT_EQ(w->Zoom->Scale, whole);

    // A frame around the left quarter of the view: the box grows past the view, which scrolls.
    d.ToolButton5->click();
    EXPECT_TRUE(d.ToolButton5->isDown()) << "held down while the frame is drawn";
    const QPoint from(view.width() / 8, view.height() / 4), to(view.width() * 3 / 8, view.height() * 3 / 4);
    QTest::mousePress(d.PaintBox1, Qt::LeftButton, {}, from);
    QTest::mouseMove(d.PaintBox1, to);
    QTest::mouseRelease(d.PaintBox1, Qt::LeftButton, {}, to);
    QApplication::processEvents();
    EXPECT_GT(w->Zoom->Scale, 1.5f * whole);
    EXPECT_GT(d.PaintBox1->width(), view.width());
    EXPECT_FALSE(d.ToolButton5->isDown());

    // A larger dialog: the zoomed box stays at least as large as its view, and once whole the media fits it.
    d.resize(d.width() + 300, d.height() + 150);
    QApplication::processEvents();
    EXPECT_GE(d.PaintBox1->width(), d.ScrollBox1->viewport()->width());
    EXPECT_GE(d.PaintBox1->height(), d.ScrollBox1->viewport()->height());
    d.ToolButton6->click();
    const float wider = w->Zoom->Scale;
    EXPECT_GT(wider, whole);
    // The whole media follows the dialog's size by itself.
    d.resize(d.width() - 300, d.height() - 150);
    QApplication::processEvents();
    EXPECT_EQ(d.PaintBox1->size(), d.ScrollBox1->viewport()->size());
    EXPECT_FLOAT_EQ(w->Zoom->Scale, whole);
}

TEST_F(PreviewBoxTest, ThePreviewTurnedOnLaterFitsTheMediaToItsView)
{
    Tfpltlon &d = ShowTwoSizes(false);
    ASSERT_TRUE(d.ScrollBox1->isHidden());
    d.CheckBox1->click();
    QApplication::processEvents();
    TPlotWindow *w = PreviewWindowOf(d);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(d.PaintBox1->size(), d.ScrollBox1->viewport()->size());
    const QImage image = GrabPreview(d);
    const float L = PlotTotalLength(), W = PlotTotalWidth();
    // Fitted: the media's upper edge lies one pixel inside the box and its lower edge is seen.
    EXPECT_LE(std::min(w->GRY(W), w->GRY(0)), 2);
    EXPECT_LT(std::max(w->GRY(W), w->GRY(0)), image.height());
    EXPECT_EQ(InkNear(image, w->GRX(L / 2), w->GRY(W)), MediaGrey);
    EXPECT_EQ(InkNear(image, w->GRX(L / 2), w->GRY(0)), MediaGrey);
}

} // namespace

namespace
{

// Turned on in a dialog near the height of a small screen, the preview does not push the dialog's lower part
// off the screen: the dialog grows only up to the screen and moves up onto it.
TEST_F(PreviewBoxTest, ThePreviewTurnedOnStaysOnTheScreen)
{
    Tfpltlon &d = ShowTwoSizes(false);
    QScreen *screen = d.screen();
    ASSERT_NE(screen, nullptr);
    const QRect room = screen->availableGeometry();
    d.resize(d.width(), room.height() - 150);
    d.move(room.left(), room.top() + 100);
    QApplication::processEvents();
    ASSERT_LE(d.frameGeometry().bottom(), room.bottom());
    d.CheckBox1->click();
    QApplication::processEvents();
    ASSERT_TRUE(d.ScrollBox1->isVisible());
    EXPECT_GE(d.frameGeometry().top(), room.top());
    EXPECT_LE(d.frameGeometry().bottom(), room.bottom());
    EXPECT_GT(d.ScrollBox1->viewport()->height(), 100);
    EXPECT_EQ(d.PaintBox1->size(), d.ScrollBox1->viewport()->size());
}

} // namespace
