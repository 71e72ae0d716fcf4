#include "plot_fixture.h"

#include "mk_marker.h"
#include "outside_tools.h"
#include "p_canvas.h"
#include "p_printer.h"
#include "pl_binout.h"
#include "pl_canvas.h"
#include "pl_dialect.h"
#include "pl_params.h"
#include "pl_plotters.h"
#include "pl_prims.h"
#include "pl_text.h"
#include "pl_writer.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace
{

class CanvasTest : public PlotTextsTest
{
protected:
    void SetUp() override
    {
        PlotTextsTest::SetUp();
        PlotIO = IOPlotParam{};
        PlotIO.PlotType = 1;
        PlotIO.PlotQueDir = Home() + u"queue/"_s;
        CurrentPlotter = 1;
        PlotPrm = TPlotParams{};
        SetPlotterDialect(1);
        SetCalibration(false);
        PlotPrm.PlotTextOwnFont = true;
        PlotPrm.PlotWR90 = false;
        InitClip(PlotClip, -1000, -1000, 1000, 1000);
        SetPlotDevice(&PrimitivesDevice());
        SetPlotOutputDevice(&CanvasOutputDevice(BinaryOutputDevice()));
        fm = std::make_unique<fullmark>();
        ClearMarker(*fm, true);
    }
    void TearDown() override
    {
        SetPlotDevice(nullptr);
        SetPlotOutputDevice(nullptr);
        PlotTextsTest::TearDown();
    }
    // A rectangle from (10, 10) to (110, 60) mm and a label at (20, 100).
    void Job()
    {
        StartPlotJob(*fm, TPlotGradesTitle{});
        PlotSetPosition(10, 10);
        PlotLineTo(110, 10);
        PlotLineTo(110, 60);
        PlotLineTo(10, 60);
        PlotLineTo(10, 10);
        PlotTextX = 4;
        PlotTextY = 6;
        PlotTextA = 0;
        PlotLabel(u"KORVANTI PLOT"_s, 0, 20, 100);
        EndPlotJob(TPlotEntryNames(TPlotNameEntry{}), false);
    }
    std::unique_ptr<fullmark> fm;
};

} // namespace

TEST_F(CanvasTest, PrinterJobOnTheRecordedPage)
{
    // 254 dpi: 10 pixels a millimetre; a page of 210 x 297 mm.
    Printer().SetRecordedOutput(254, QSize(2100, 2970));
    ASSERT_TRUE(ReadPrinterPageSize(-1));
    EXPECT_FLOAT_EQ(PlotPrm.PlotListY, 297);
    Job();
    std::vector<std::pair<QPoint, QPoint>> lines;
    const TCanvasOp *text = nullptr;
    for (const TCanvasOp &op : Printer().Recorded) {
        if (op.kind == TCanvasOp::Line)
            lines.emplace_back(op.Points[0], op.Points[1]);
        if (op.kind == TCanvasOp::TextOut)
            text = &op;
    }
    // The one-pixel start stroke, then the rectangle: x + 1 mm, y turned over the page's 297 mm.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], std::make_pair(QPoint(0, 0), QPoint(1, 1)));
    EXPECT_EQ(lines[1], std::make_pair(QPoint(110, 2860), QPoint(1110, 2860)));
    EXPECT_EQ(lines[3], std::make_pair(QPoint(1110, 2360), QPoint(110, 2360)));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Text, u"KORVANTI PLOT"_s);
    EXPECT_EQ(text->Points[0], QPoint(210, 1960));
    EXPECT_EQ(text->Font.Height, 60);
    EXPECT_EQ(text->Font.Width, 40);
    EXPECT_EQ(text->Pen.Width, 1);
    Printer().SetSystemOutput();
}

TEST_F(CanvasTest, PrinterJobToPdf)
{
    const QString pdf = Home() + u"job.pdf"_s;
    Printer().SetPdfOutput(pdf, 300);
    ASSERT_TRUE(ReadPrinterPageSize(-1));
    Job();
    Printer().SetSystemOutput();
    QString size;
    EXPECT_EQ(PdfPageCount(pdf, &size), 1);
    EXPECT_TRUE(size.contains(u"595"_s)) << size.toStdString();
    EXPECT_TRUE(PdfText(pdf).contains(u"KORVANTI PLOT"_s));
    // The printer's job writes its HP-GL beside the page.
    EXPECT_TRUE(ReadBytes(JobTempFileName(1, PlotJobCounter)).startsWith("IN;LT;\r\n"));
}
