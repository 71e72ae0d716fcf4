// The output-to-plotter dialog on a marker of pieces laid out for plotting.
#include "plot_fixture.h"

#include "marker_fixture.h"

#include "f_pltlon.h"
#include "pl_params.h"
#include "pl_plotters.h"
#include "pl_queue.h"

#include <QDir>
#include <QGroupBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace
{

class PlotMarkerDialogTest : public PlotTextsTest
{
protected:
    void SetUp() override
    {
        PlotTextsTest::SetUp();
        UnicodeModels = false;
        folder = Home() + u"queue/"_s;
        QDir().mkpath(folder);
        IOPlotParam io;
        SetPlotTypeDefaults(3, io);
        io.PlotType = 3;
        io.PlotIndex = 3;
        io.PlotQueDir = folder;
        WritePlotterParams(1, io);
        RegIni->WriteString(PlotterPropSectionName(1), u"PlotAddPic"_s, u"10,5,0"_s);
        RegIni->WriteString(PlotterPropSectionName(1), u"PlotLastLine"_s, u"0"_s);
        SaveDefaultPlotter(0);
        // One piece of 100 x 50 placed at (60, 30), of complect 1 of model "COAT" in size 48.
        fm = EmptyMarker(1500);
        fm->frame.md.name = u"COAT"_s;
        fm->frame.LONumb = 4;
        PlacePiece(*fm, AddPattern(*fm, *PolygonPiece(Rect(100, 50), 1), 1), 60, 30);
        fm->frame.nc = 1;
        fm->compl_[1].md.name = u"COAT"_s;
        fm->compl_[1].sizename = u"48"_s;
    }
    void TearDown() override
    {
        delete dialog;
        Dialogs().CheckAllUsed();
        PlotTextsTest::TearDown();
    }

    QString folder;
    std::unique_ptr<fullmark> fm;
    Tfpltlon *dialog = nullptr;
};

TEST_F(PlotMarkerDialogTest, TheMarkerIsShownWithItsExtentsAndQueuedOncePerCopy)
{
    struct Case {
        const char *typed;
        bool send;
        std::vector<int> copies; // of the queued entries
    };
    const Case cases[] = {
        {"1", true, {0}},
        {"3", true, {1, 2, 3}},
        {"3", false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.send ? " sent" : " kept"));
        QFile::remove(folder + u"PLOTQUE.DAT"_s);
        dialog = new Tfpltlon;
        dialog->BeginPlotLO(*fm);
        dialog->FormShow();
        EXPECT_TRUE(dialog->GroupBox2->isHidden());
        EXPECT_FALSE(dialog->GroupBox1->isHidden());
        EXPECT_EQ(dialog->plotmode, PltDetail);
        // The piece is placed by its centre: right edge 110, top 55.
        EXPECT_FLOAT_EQ(PlotPicLength, 110 + 2 * 10);
        EXPECT_FLOAT_EQ(PlotPicWidth, 55 + 2 * 5);
        EXPECT_EQ(dialog->q.ncomment, 1);
        dialog->Edit1->setText(QString::fromLatin1(c.typed));
        dialog->OkClick();
        ASSERT_EQ(dialog->result(), mrOk);
        EXPECT_TRUE(dialog->EndPlotLO(mrOk, c.send));
        quex q;
        LoadPlotQueue(1, q);
        std::vector<int> copies;
        for (int32_t i = 1; i <= q.nque; ++i) {
            copies.push_back(q[i].copy);
            EXPECT_EQ(q[i].name, u"COAT"_s);
            EXPECT_EQ(q[i].marknum, 4);
        }
        EXPECT_EQ(copies, c.copies);
        delete dialog;
        dialog = nullptr;
    }
    dialog = new Tfpltlon;
    dialog->BeginPlotLO(*fm);
    EXPECT_FALSE(dialog->EndPlotLO(mrCancel, true));
}

} // namespace
