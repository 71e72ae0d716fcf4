#include "plot_fixture.h"

#include "mk_marker.h"
#include "outside_tools.h"
#include "p_canvas.h"
#include "p_printer.h"
#include "pl_binout.h"
#include "pl_canvas.h"
#include "pl_dialect.h"
#include "pl_dxf.h"
#include "pl_frpage.h"
#include "rp_export.h"
#include "rp_report.h"
#include "pl_params.h"
#include "pl_plotters.h"
#include "pl_prims.h"
#include "pl_text.h"
#include "pl_writer.h"
#include "v_colors.h"

#include <QDir>
#include <QImageReader>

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

// The DXF-file plot type writes the job into its file as a DXF drawing: the layers from the plot pens, the
// lines, the label, and the end; other programs read it.
TEST_F(CanvasTest, DxfFileJob)
{
    PlotIO.PlotType = 59;
    SetPlotterDialect(59);
    PlotPrm.PlotPenCut = 3;
    PlotPrm.PlotPenText = 5;
    PlotPrm.PlotAskFile = false;
    PlotPrm.PlotFolder = Home();
    // The canvas device keeps the next device of its first set-up, so the DXF one is installed alone.
    SetPlotOutputDevice(&DXFOutputDevice(BinaryOutputDevice()));
    Job();
    // The job's file is its copy in the plot folder; the temporary output went with the copy.
    const QString file = PlotOutputFile;
    ASSERT_TRUE(file.startsWith(Home())) << file.toStdString();
    EXPECT_FALSE(QFile::exists(PlotTempOutput));
    const QByteArray bytes = ReadBytes(file);
    ASSERT_TRUE(bytes.startsWith("  0\r\nSECTION\r\n  2\r\nHEADER\r\n")) << bytes.left(100).toStdString();
    EXPECT_TRUE(bytes.endsWith("  0\r\nENDSEC\r\n  0\r\nEOF\r\n"));
    const QStringList l = QString::fromLatin1(bytes).split(u"\r\n"_s);
    QStringList lines, texts;
    for (qsizetype k = 0; k + 14 < l.size(); ++k) {
        if (l[k] == u"0"_s && l[k + 1] == u"LINE"_s)
            lines << u"%1: %2,%3 %4,%5"_s.arg(l[k + 5], l[k + 7], l[k + 9], l[k + 11], l[k + 13]);
        if (l[k] == u"0"_s && l[k + 1] == u"TEXT"_s)
            texts << u"%1: %2,%3 %4"_s.arg(l[k + 5], l[k + 7], l[k + 9], l[k + 15]);
    }
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].endsWith(u"10.0000,10.0000 110.0000,10.0000"_s)) << lines[0].toStdString();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].startsWith(u"5: "_s) && texts[0].endsWith(u",100.0000 KORVANTI PLOT"_s)) << texts[0].toStdString();
    const qsizetype layer = l.indexOf(u"LAYER"_s);
    // The main layer is the knife pen.
    EXPECT_EQ(l.value(layer + 6), u"3"_s);
    QString why;
    const QString script = u"import sys, ezdxf\n"
                           u"doc = ezdxf.readfile(sys.argv[1])\n"
                           u"sys.exit(1 if doc.audit().has_errors else 0)\n"_s;
    EXPECT_TRUE(RunTool(u"/usr/bin/python3"_s, {u"-c"_s, script, file}, 60000, &why)) << why.toStdString();
}

// A label with a pen of its own takes that pen's line colour; without one, the plot colour.
TEST_F(CanvasTest, TextPenColour)
{
    auto scheme = std::make_unique<TMyColor>();
    InitLineColors(*scheme);
    const int32_t penColour = scheme->LineColor(3);
    PlotCanvasColour = 0x123456;
    ASSERT_NE(penColour, PlotCanvasColour);
    Printer().SetRecordedOutput(254, QSize(2100, 2970));
    ASSERT_TRUE(BeginPrinterPlot(-1, u"t"_s));
    for (int32_t pen : {3, 0}) {
        PlotTextPenOverride = pen;
        CanvasMoveTo(20, 100);
        CanvasText(*PlotCanvas, u"PEN"_s);
    }
    PlotTextPenOverride = 0;
    EndPrinterPlot();
    std::vector<int32_t> colours;
    for (const TCanvasOp &op : Printer().Recorded)
        if (op.kind == TCanvasOp::TextOut)
            colours.push_back(op.Font.Color);
    EXPECT_EQ(colours, (std::vector<int32_t>{penColour, 0x123456}));
    Printer().SetSystemOutput();
}

// Pictures of marks on the page: stretched to the mark's box, turned with it, a fill mark as the brush of its
// polygon, an unreadable file drawing nothing.
TEST_F(CanvasTest, MarkPictures)
{
    QImage source(60, 40, QImage::Format_RGB32);
    source.fill(Qt::red);
    const QString file = Home() + u"mark.png"_s;
    ASSERT_TRUE(source.save(file));
    Printer().SetRecordedOutput(254, QSize(2100, 2970));
    ASSERT_TRUE(ReadPrinterPageSize(-1));
    ASSERT_TRUE(BeginPrinterPlot(-1, u"t"_s));
    detmark m;
    m.tp = 1;
    const size_t first = Printer().Recorded.size();
    ASSERT_TRUE(CanvasPicture(*PlotCanvas, file, {}, m, false, 0, 30, 20, 20, 100));
    ASSERT_TRUE(CanvasPicture(*PlotCanvas, file, {}, m, false, 90, 30, 20, 20, 100));
    m.ftx = 1;
    const std::vector<QPointF> area{{0, 0}, {40, 0}, {40, 40}};
    ASSERT_TRUE(CanvasPicture(*PlotCanvas, file, area, m, false, 0, 30, 20, 20, 100));
    EXPECT_FALSE(CanvasPicture(*PlotCanvas, Home() + u"none.png"_s, {}, m, false, 0, 30, 20, 20, 100));
    std::vector<TCanvasOp> ops(Printer().Recorded.begin() + std::ptrdiff_t(first), Printer().Recorded.end());
    EndPrinterPlot();
    Printer().SetSystemOutput();
    ASSERT_EQ(ops.size(), 3u);
    // 10 pixels a millimetre; the box hangs from its corner (20, 100), on a page turned over its 297 mm.
    EXPECT_EQ(ops[0].kind, TCanvasOp::Image);
    EXPECT_EQ(ops[0].Points.at(0), QPoint(210, 1960));
    EXPECT_EQ(ops[0].ImageSize, QSize(300, 200));
    EXPECT_EQ(ops[1].ImageSize, QSize(200, 300));
    EXPECT_EQ(ops[2].kind, TCanvasOp::Polygon);
    EXPECT_EQ(ops[2].Points.size(), 3u);
    EXPECT_FALSE(ops[2].Brush.Bitmap.isNull());
    EXPECT_EQ(ops[2].Brush.Origin, QPoint(210, 1960));
}

// Model 58 draws the job into a picture of 3.77953 pixels a millimetre, shown as a one-page report of the
// job's size; a later job reuses the page with a new picture; a page too large for a picture shows nothing.
TEST_F(CanvasTest, ReportPageJob)
{
    PlotIO.PlotType = 58;
    SetPlotterDialect(58);
    PlotPrm.PlotAutoList = false;
    std::vector<TPreparedReport> shown;
    ReportPreviewHook = [&](TReport &r) { shown.push_back(r.Prepared); };
    const auto job = [&](float length, float width) {
        PlotPrm.PlotListX = length;
        PlotPrm.PlotListY = width;
        Job();
    };
    job(1000, 1500);
    Tfrr3 &form = frr3();
    EXPECT_EQ(form.FRPageWidthPx, 3780);
    EXPECT_EQ(form.FRPageHeightPx, 5669);
    job(200, 100);
    EXPECT_EQ(&frr3(), &form);
    ASSERT_EQ(shown.size(), 2u);
    ASSERT_EQ(shown[0].Pages.size(), 1u);
    EXPECT_NEAR(shown[0].Pages[0].WidthMm, 1000, 0.01);
    EXPECT_NEAR(shown[0].Pages[0].HeightMm, 1500, 0.01);
    ASSERT_EQ(shown[1].Pages.size(), 1u);
    EXPECT_NEAR(shown[1].Pages[0].WidthMm, 200, 0.01);
    QImage picture;
    for (const TPreparedItem &item : shown[1].Pages[0].Items)
        if (item.Kind == TPreparedKind::Picture)
            picture = item.Image;
    ASSERT_EQ(picture.size(), QSize(756, 378));
    // The rectangle's lines are drawn on the white page.
    int dark = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            dark += qGray(picture.pixel(x, y)) < 128;
    EXPECT_GT(dark, 100);
    EXPECT_EQ(form.bm, nullptr);

    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, SubstStr(SubstStr(PlotterMsg(u"plt901"_s), u"9000000"_s), u"9000000"_s));
    job(9000000, 9000000);
    EXPECT_EQ(shown.size(), 2u);
    ReportPreviewHook = nullptr;
}

// The shown page of a small job exported as PDF, TIFF, JPEG and GIF, each read back at the page's size.
TEST_F(CanvasTest, ReportPageExports)
{
    PlotIO.PlotType = 58;
    SetPlotterDialect(58);
    PlotPrm.PlotAutoList = false;
    PlotPrm.PlotListX = 200;
    PlotPrm.PlotListY = 100;
    TPreparedReport shown;
    ReportPreviewHook = [&](TReport &r) { shown = r.Prepared; };
    Job();
    ReportPreviewHook = nullptr;
    ASSERT_EQ(shown.Pages.size(), 1u);
    const QString pdf = Home() + u"page.pdf"_s;
    ASSERT_TRUE(ExportPreparedReport(shown, TExportFormat::Pdf, pdf));
    QString size;
    EXPECT_EQ(PdfPageCount(pdf, &size), 1);
    EXPECT_TRUE(size.contains(u"567 x 283"_s)) << size.toStdString();
    for (TExportFormat f : {TExportFormat::Tiff, TExportFormat::Jpeg, TExportFormat::Gif}) {
        const QString file = Home() + u"page."_s + ExportExtension(f);
        SCOPED_TRACE(file.toStdString());
        ASSERT_TRUE(ExportPreparedReport(shown, f, file));
        QImageReader reader(file);
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(image.size(), QSize(756, 378));
        // The label and the rectangle are on the picture.
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 128;
        EXPECT_GT(dark, 1000);
    }
}
