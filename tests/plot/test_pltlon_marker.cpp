// The output-to-plotter dialog on a marker of pieces laid out for plotting.
#include "plot_fixture.h"

#include "marker_fixture.h"

#include "cplt_f3.h"
#include "f_pltlon.h"
#include "mk_marker.h"
#include "pl_entry.h"
#include "pl_init.h"
#include "pl_params.h"
#include "pl_plotters.h"
#include "pl_queue.h"

#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace
{

// Plotter 1 gets a queue folder and margins in the settings, and fm holds one placed piece. A test
// creates the dialog itself, passes fm to BeginPlotLO and then calls FormShow or the click
// handlers directly. A dialog left in the member is deleted by TearDown.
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
        // The first test finds these values again in the picture size: 10 mm is added at both ends
        // of the length and 5 mm at both sides of the width.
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
        // The dialog goes first, while the plot settings still exist; deleting a null pointer does
        // nothing, so a test may have removed it already.
        delete dialog;
        FreePlotSettings();
        PlotSettingsDialog = nullptr;
        // The services are global and the second test fills them through InitPlotServices, so an
        // empty set is put back for the tests that follow.
        PlotEntryServices = TPlotEntryServices();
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
        // A single copy is queued with copy number 0, several are numbered from 1, and an empty
        // list means that nothing was queued.
        std::vector<int> copies; // of the queued entries
    };
    const Case cases[] = {
        {"1", true, {0}},
        {"3", true, {1, 2, 3}},
        {"3", false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.send ? " sent" : " kept"));
        // The queue file outlives a turn of the loop, so without this the entries of the previous
        // case would be counted again.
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
        // The result is true for a kept job as well; the second argument decides whether entries
        // reach the queue.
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
    // Cancel gives false even with sending asked for.
    dialog = new Tfpltlon;
    dialog->BeginPlotLO(*fm);
    EXPECT_FALSE(dialog->EndPlotLO(mrCancel, true));
}

TEST_F(PlotMarkerDialogTest, ALaidOutMarkerHasATitleAtEachFlaggedEndAndItsOwnSettingsPage)
{
    InitPlotServices();
    // Titles at both ends, lines of 11.5 mm and a 1 mm gap: 12.5 mm a line, rounded to 12.
    RegIni->WriteString(PlotterPropSectionName(1), u"PlotLOTitle"_s, u"800,1150,100"_s);
    // This flag adds the title at the second end, which is why the expected length holds the title
    // width twice.
    RegIni->WriteString(PlotterPropSectionName(1), u"PlotLOTitleBackR"_s, u"1"_s);
    // With ia set the dialog opens in PltMark instead of PltDetail, and the length comes from the
    // marker's 800 mm, not from the piece's right edge.
    fm->frame.a.ia = 1;
    fm->frame.a.d = 800;
    dialog = new Tfpltlon;
    dialog->BeginPlotLO(*fm);
    dialog->FormShow();
    EXPECT_EQ(dialog->plotmode, PltMark);
    const qsizetype lines = MarkerTitleLines(*fm).size();
    ASSERT_GE(lines, 1);
    EXPECT_FLOAT_EQ(MarkerTitleWidth(*fm), 12.0f * float(lines));
    EXPECT_FLOAT_EQ(PlotPicLength, 2 * 12.0f * float(lines) + 800 + 2 * 10);
    EXPECT_FLOAT_EQ(PlotPicWidth, 1500 + 2 * 5);

    QString page;
    // The click below opens a modal dialog and returns after it closes. The timer fires inside
    // that dialog's event loop, reads the current page and presses Cancel; without it the test
    // would wait forever.
    QTimer::singleShot(0, [&page] {
        QWidget *modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        page = modal->findChild<QTabWidget *>()->currentWidget()->objectName();
        modal->findChild<QPushButton *>(u"Button12"_s)->click(); // Cancel of the markers page
    });
    dialog->findChild<QToolButton *>(u"ToolButton4"_s)->click();
    EXPECT_EQ(page, u"TabMark"_s);

    // Without titles the marker is its own length.
    RegIni->WriteBool(PlotterPropSectionName(1), u"PlotTitle"_s, false);
    // The setting was changed behind the open dialog, so the preview has to be rebuilt before the
    // length drops to 800 + 20 = 820.
    dialog->RebuildPreview();
    EXPECT_FLOAT_EQ(PlotPicLength, 800 + 2 * 10);
}

} // namespace
