// The output dialog's preview of a marker, laid out with its frame or of pieces alone, painted on screen by
// the plot preview window.
#include "plot_fixture.h"

#include "marker_fixture.h"
#include "previewbox_fixture.h"

#include "pl_params.h"
#include "pl_plotters.h"

#include <QApplication>

using namespace Qt::StringLiterals;

namespace
{

class PreviewBoxMarkerTest : public PlotTextsTest
{
protected:
    void SetUp() override
    {
        PlotTextsTest::SetUp();
        UnicodeModels = false;
        MakePlotPreview = MakePlotWindowPreview;
        UsePreviewPlotter(Home() + u"queue/"_s);
        RegIni->WriteBool(u"MARKMAIN"_s, u"showpic"_s, true);
    }
    void TearDown() override
    {
        delete dialog;
        MakePlotPreview = nullptr;
        Dialogs().CheckAllUsed();
        PlotTextsTest::TearDown();
    }

    Tfpltlon *dialog = nullptr;
};

TEST_F(PreviewBoxMarkerTest, TheMarkerIsPaintedWithItsPiecesOnItsMedia)
{
    struct Case {
        const char *name;
        uint8_t layout; // the marker's layout mode
        PlotDrawType kind;
    };
    const Case cases[] = {{"laid-out marker", 1, PltMark}, {"pieces without a layout", 0, PltDetail}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One piece of 100 x 50 placed by its centre at (60, 30) on a marker of 200 x 100.
        auto fm = EmptyMarker(100);
        fm->frame.a.d = 200;
        fm->frame.a.ia = c.layout;
        fm->frame.md.name = u"COAT"_s;
        PlacePiece(*fm, AddPattern(*fm, *PolygonPiece(Rect(100, 50), 1), 1), 60, 30);
        dialog = new Tfpltlon;
        dialog->BeginPlotLO(*fm);
        dialog->resize(1000, 760);
        dialog->show();
        QApplication::processEvents();
        ASSERT_EQ(dialog->plotmode, c.kind);
        TPlotWindow *w = PreviewWindowOf(*dialog);
        ASSERT_NE(w, nullptr);
        const QImage image = GrabPreview(*dialog);
        const float L = PlotTotalLength(), W = PlotTotalWidth();
        EXPECT_EQ(InkNear(image, w->GRX(L / 2), w->GRY(W)), MediaGrey) << "the media outline";
        EXPECT_EQ(InkNear(image, w->GRX(0), w->GRY(W / 2)), MediaGrey) << "the media outline";

        const float xs = c.kind == PltMark && (PlotPrm.PlotLOTitleForwL || PlotPrm.PlotLOTitleForwR)
                             ? w->TitleWidth(*fm)
                             : 0;
        const auto at = [&](float x, float y) {
            return QPoint(w->GRX(x + xs + PlotMarginX()), w->GRY(y + PlotMarginY()));
        };
        const QColor background = image.pixelColor(0, 0);
        // The piece's upper and right sides.
        const QPoint top = at(60, 55), right = at(110, 30);
        EXPECT_NE(InkNear(image, top.x(), top.y()), background) << "the piece's contour";
        EXPECT_NE(InkNear(image, right.x(), right.y()), background) << "the piece's contour";
        if (c.kind == PltMark) {
            // The marker's frame, along its lower side past the piece.
            const QPoint frame = at(150, 0);
            EXPECT_NE(InkNear(image, frame.x(), frame.y()), background) << "the marker's frame";
            // The title before the frame is written in the stroke font: its strokes reach the window.
            ASSERT_GT(xs, 1.0f);
            const QPoint from = at(-xs, 1), to = at(-1, 99);
            bool title = false;
            for (int32_t x = from.x(); x <= to.x() && !title; ++x)
                title = InkInColumn(image, x, from.y(), to.y());
            EXPECT_TRUE(title) << "the marker's title";
        }
        delete dialog;
        dialog = nullptr;
    }
}

} // namespace
