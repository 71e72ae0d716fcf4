/*
 * Checks how the print layer turns millimetres of a drawing into device pixels, breaks lists into
 * pages, reads and writes its settings and sends output to a PDF, a recorded page or a report
 * preview. Tests write settings through RegIni, choose an output on the shared Printer(), then
 * drive PRN, so the settings and the output must be in place before the job starts. Results are
 * read back as recorded canvas operations or as text and words taken from the PDF. PRN, Printer()
 * and RegIni are shared by all the code here, so fixtures and tests put back what they change.
 */
#include "report_capture.h"

#include "d_cells.h"
#include "d_det.h"
#include "f_prn.h"
#include "outside_tools.h"
#include "p_printer.h"
#include "text_columns.h"

#include <QFile>

#include <cmath>

// Every test gets a fresh print layer on its own settings; output goes to a PDF file or a recorded page.
class PrintLayerTest : public KrvTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first. Then any layer left by an earlier test is dropped, so that
        // GetPRN makes a new one instead of handing back old state.
        KrvTest::SetUp();
        FreePRN();
        GetPRN();
    }
    void TearDown() override
    {
        // The layer goes while its output is still the one it printed to. Only then does the
        // printer return to the system output, so the next test does not inherit a PDF or a
        // recorded page.
        FreePRN();
        Printer().SetSystemOutput();
        KrvTest::TearDown();
    }
    // Writes the stored setting only; the fields of the existing layer follow when Open or
    // ReadPrintSetup reads it.
    void Set(const QString &key, const QString &value) { RegIni->WriteString(PrintSetupSection, key, value); }
    QString Pdf() const { return Home() + QStringLiteral("out.pdf"); }
    // A 600 dpi PDF job with a 10 mm left margin, 5 mm top and 8 mm bottom.
    void OpenPdf()
    {
        // The order is left, bottom, top: 10, 8 and 5 mm come out as PXL, PYD and PYU. It has to
        // be written before Open, which works out the margins.
        Set(QStringLiteral("prnframe"), QStringLiteral("10,8,5,0"));
        Printer().SetPdfOutput(Pdf(), 600);
        ASSERT_TRUE(PRN->Open(QStringLiteral("T")));
        // Recording starts after Open, so ops holds only what the test itself draws. The canvas
        // keeps a pointer to the fixture's vector, which outlives the job.
        PRN->Canvas()->Recording = &ops;
    }
    std::vector<TCanvasOp> ops;
};

TEST_F(PrintLayerTest, MillimetresBecomePixelsOfTheDeviceAfterTheMargins)
{
    OpenPdf();
    TPRN &p = *PRN;
    // 600 dots per inch over 25.4 mm gives 23.622 pixels a millimetre.
    EXPECT_NEAR(p.PixMMX, 23.622, 0.001);
    EXPECT_NEAR(p.PixMMY, 23.622, 0.001);
    // Margins are rounded, not cut: 8 mm is 188.98 pixels and becomes 189, while 10 mm is 236.22
    // and becomes 236.
    EXPECT_EQ(p.PXL, 236);
    EXPECT_EQ(p.PYU, 118);
    EXPECT_EQ(p.PYD, 189);
    EXPECT_EQ(p.PRNScale, 1.0f);
    EXPECT_EQ(p.PageMaxY, p.PrinterPageHeight() - 189);
    EXPECT_EQ(p.PageHeight, p.PrinterPageHeight() - 189 - 118);
    // Only the left margin narrows the page; the frame setting takes nothing off the right.
    EXPECT_EQ(p.PageWidth, p.PrinterPageWidth() - 236);
    EXPECT_EQ(p.LineOffset, 236);
    EXPECT_EQ(p.YOffset, 118);
    EXPECT_EQ(p.PRNX(0), 236);
    // The shift is in device pixels and is added after scaling: 236 + 7 = 243.
    p.SetXShift(7);
    EXPECT_EQ(p.PRNX(0), 243);
    p.SetXShift(0);
    EXPECT_EQ(p.PRNX(100), 2362 + 236);
    p.SetScale(0.5f);
    // The scale acts on the millimetres, not on the margin: 100 * 0.5 * 23.622 = 1181, then the
    // 118 pixels of the top margin are added.
    EXPECT_EQ(p.PRNY(100), 1181 + 118);
    // A size counts both end pixels, hence one more than the difference of the two positions.
    EXPECT_EQ(p.PictSizeY(10, 0), p.PRNY(10) - p.PRNY(0) + 1);

    // The same model y lands a line lower after each writeln.
    const int32_t before = p.PRNY(3);
    p.writeln(QStringLiteral("a"));
    EXPECT_EQ(p.PRNY(3) - before, p.StringHeight);
    EXPECT_EQ(p.LineOffset, p.PXL);
    p.Close();
}

TEST_F(PrintLayerTest, TurningExchangesTheAxesAndTakesNinetyDegreesFromTexts)
{
    OpenPdf();
    TPRN &p = *PRN;
    p.setRotate90(true);
    p.MoveTo(10, 20);
    p.LineTO(30, 40);
    p.AngleTextOut(QStringLiteral("t"), 10, 20, 30);
    p.setRotate90(false);
    p.MoveTo(10, 20);
    p.LineTO(30, 40);
    p.AngleTextOut(QStringLiteral("t"), 10, 20, 30);
    p.Close();

    // MoveTo records nothing by itself; each LineTO and each AngleTextOut gives one operation, two
    // for the turned pass and two for the plain one.
    ASSERT_EQ(ops.size(), 4u);
    EXPECT_EQ(ops[0].Points, (std::vector<QPoint>{{p.PRNX(20), p.PRNY(10)}, {p.PRNX(40), p.PRNY(30)}}));
    // Angles are recorded in tenths of a degree: 30 less the 90 of the turn is -60, so -600.
    // Unturned, the same text gives 300.
    EXPECT_EQ(ops[1].Angle, -600);
    EXPECT_EQ(ops[1].Points[0], QPoint(p.PRNX(20), p.PRNY(10) + 1)) << "texts sit one pixel low";
    EXPECT_EQ(ops[2].Points, (std::vector<QPoint>{{p.PRNX(10), p.PRNY(20)}, {p.PRNX(30), p.PRNY(40)}}));
    EXPECT_EQ(ops[3].Angle, 300);
}

TEST_F(PrintLayerTest, ScaledLinesPiecesAndLabelsUseTheCurrentScale)
{
    OpenPdf();
    TPRN &p = *PRN;
    const int32_t height = p.StringHeight;
    const int32_t y = p.YOffset;
    p.scalewriteln(QStringLiteral("big"), 2);
    // Only the letters grow with the factor, the spacing between lines does not. With a height of
    // 20 and a spacing of 2 the doubled line would take 2 + 2 * 18 = 38 pixels, not 40.
    EXPECT_EQ(p.YOffset - y, p.PRNAddStringHeight + 2 * (height - p.PRNAddStringHeight))
        << "the line is as high as its font";
    EXPECT_EQ(p.StringHeight, height);
    EXPECT_EQ(p.Canvas()->Font.Height, 0) << "the font is put back";

    auto d = std::make_unique<DetRec>();
    // Points of a piece count from 1, those of a recorded operation from 0. So Points[1] below is
    // the second point (10, 0), exchanged by the turn to (0, 10).
    d->npoint = 3;
    d->p[2].x = 10;
    d->p[3].y = 20;
    p.setRotate90(true);
    p.PolyColor(*d, 0x0000FF);
    ASSERT_EQ(ops.back().kind, TCanvasOp::Polygon);
    EXPECT_EQ(ops.back().Points[1], QPoint(p.PRNX(0), p.PRNY(10)));
    EXPECT_EQ(ops.back().Brush.Color, 0x0000FF);
    // The fill colour belongs to the one polygon; the canvas must not keep it for later drawing.
    EXPECT_NE(p.Canvas()->Brush.Color, 0x0000FF);

    // The label goes back from the chord's centre by half its extent in whole millimetres.
    DetLabelFinderHook = [](const DetRec &, float &x, float &y, float &angle) {
        x = 50;
        y = 40;
        angle = 0;
        return true;
    };
    p.SetScale(0.1f);
    float x = 0, yy = 0, angle = 0;
    p.PRNDetCenter(*d, QStringLiteral("LABEL"), x, yy, angle);
    // The hook is global, so it is taken off at once, or later tests would get this fixed centre
    // for their labels.
    DetLabelFinderHook = nullptr;
    const QSize size = p.PRNTextExtent(QStringLiteral("LABEL"), p.Canvas()->Font, 0, 0);
    // At scale 0.1 a millimetre of the drawing is 2.3622 pixels. A label 100 pixels wide would go
    // back by 50 / 2.3622 = 21.17, rounded to 21, giving x = 29.
    EXPECT_EQ(x, 50 - std::nearbyint(size.width() * 0.5 / (0.1f * p.PixMMX)));
    EXPECT_EQ(yy, 40 - std::nearbyint(size.height() * 0.5 / (0.1f * p.PixMMY)));
    p.Close();
}

TEST_F(PrintLayerTest, OnePageScalesShrinkOnlyWhatDoesNotFit)
{
    OpenPdf();
    TPRN &p = *PRN;
    const float pw = p.PrinterPageWidth(), ph = p.PrinterPageHeight();
    printsetup s;
    s.Scale = 1;
    struct Case {
        bool onelist, rotate;
        float w, h;
        float expected; // < 0: worked out below
    };
    // W and H are the millimetres left for the picture at scale 1. The width loses the left margin
    // and a pixel; the height loses both margins, three text lines and a pixel.
    const float W = (pw - (p.PXL + 1)) / p.PixMMX;
    const float H = (ph - (p.PYU + p.PYD + 3 * p.StringHeight + 1)) / p.PixMMY;
    // The smaller of the two ratios wins, so that both sides fit. When turned, the picture's width
    // is measured against H and its height against W. A picture that fits is never enlarged: the
    // scale stays at the setup's 1.
    const Case cases[] = {
        {false, false, 1000, 1000, 1},              // too big, but one sheet was not asked for
        {true, false, 100, 100, 1},                 // fits
        {true, false, 1000, 2000, std::min(W / 1000, H / 2000)},
        {true, true, 2000, 1000, std::min(H / 2000, W / 1000)},
        {true, true, 150, 100, 1},                  // turned it still fits
        {true, false, 0.005f, 2000, 1},             // a degenerate picture keeps the setup's scale
    };
    for (const Case &k : cases) {
        s.onelist = k.onelist;
        s.Rotate = k.rotate;
        p.SetMarkScale(s, k.w, k.h, 2);
        EXPECT_FLOAT_EQ(p.PRNScale, k.expected) << k.onelist << k.rotate << " " << k.w << "x" << k.h;
    }
    s.Rotate = false;
    s.onelist = true;
    // A single piece follows the same rule as the marker: shrunk when one sheet is asked for,
    // otherwise left at the setup's scale.
    p.SetDetScale(s, 1000, 2000, 2);
    EXPECT_FLOAT_EQ(p.PRNScale, std::min(((pw - p.PXL - 1) / p.PixMMX) / 1000, H / 2000));
    s.onelist = false;
    p.SetDetScale(s, 1000, 2000, 2);
    EXPECT_FLOAT_EQ(p.PRNScale, 1);
    p.Close();
}

TEST(PrintListTest, NumbersAreFoundAmongWordsOfTheList)
{
    struct Case {
        int32_t n;
        const char *list;
        bool found;
    };
    // Numbers match as whole words, so 1 is not in "11" and 12 is not in "1,2". A slash separates
    // as a comma does, blanks and empty entries are passed over, and -1 is not found even where
    // the list spells it.
    const Case cases[] = {{3, "1, 2/3", true}, {0, "", false},    {12, "1,2", false}, {2, " 1 ,, 2 ", true},
                          {-1, "-1", false},   {1, "11", false},  {4, "1,2,3,4", true}};
    for (const Case &k : cases)
        EXPECT_EQ(NumInTextList(k.n, QString::fromUtf8(k.list)), k.found) << k.n << " in \"" << k.list << "\"";
}

TEST_F(PrintLayerTest, SettingsHaveTheirDefaultsAndRoundTrip)
{
    // Text that is no number must fall back to the default of 0.1, while a readable value is taken
    // as it is.
    Set(QStringLiteral("prnmarkscale"), QStringLiteral("abc"));
    Set(QStringLiteral("prntracescale"), QStringLiteral("0.25"));
    // The layer was made in SetUp, before these settings were written, so they have to be read
    // again.
    ReadPrintSetup();
    TPRN &p = *PRN;
    EXPECT_FLOAT_EQ(p.LOMark.Scale, 0.1f);
    EXPECT_FLOAT_EQ(p.Trace.Scale, 0.25f);
    EXPECT_FLOAT_EQ(p.Piece.Scale, 0.1f);
    EXPECT_EQ(p.PRNLineWidth, 1);
    EXPECT_EQ(p.AXL + p.AYD + p.AYU, 0);
    EXPECT_EQ(p.Piece.FRIgnore, QStringLiteral("1,2,3,4"));
    EXPECT_EQ(p.LOMark.FRIgnore, QStringLiteral("1,2,3"));
    EXPECT_EQ(p.Trace.FRIgnore, QStringLiteral("1,2,3")) << "the trace list is the marker's";
    EXPECT_TRUE(p.Piece.sew && p.Piece.sewdigit && p.Piece.Print);
    EXPECT_TRUE(p.Technol.TechStretch && !p.Technol.TechShapig && p.Technol.TechFus && p.Technol.TechText);
    EXPECT_TRUE(p.LOMark.Rotate && p.LOMark.InrCut && p.LOMark.comps && !p.LOMark.sew);
    EXPECT_EQ(p.LOMark.IDStr, QStringLiteral("&s"));
    EXPECT_TRUE(p.Trace.Id && p.Trace.InrCut && p.Trace.Rotate);
    EXPECT_EQ(p.Trace.IDStr, QStringLiteral("&#i"));

    p.AXL = 12;
    p.AYD = 3;
    p.AYU = 200;
    // Six decimals go in to show that scales are stored with four: 0.123456 is written as 0.1235.
    p.Piece.Scale = 0.123456f;
    p.LOMark.kare = true;
    p.Fnt.Size = 14;
    WritePrintSetup();
    EXPECT_EQ(RegIni->ReadString(PrintSetupSection, QStringLiteral("prnframe"), QString()),
              QStringLiteral("12,3,200,0"));
    EXPECT_EQ(RegIni->ReadString(PrintSetupSection, QStringLiteral("prnpiecescale"), QString()),
              QStringLiteral("0.1235"));
    // The unreadable "abc" is replaced in the settings by the default that was in use.
    EXPECT_EQ(RegIni->ReadString(PrintSetupSection, QStringLiteral("prnmarkscale"), QString()),
              QStringLiteral("0.1"));
    // The fields are changed after writing, so the checks below pass only if reading really brings
    // the stored values back.
    p.LOMark.kare = false;
    p.Fnt.Size = 8;
    p.Piece.Sec = true;
    ReadPrintSetup();
    EXPECT_TRUE(p.LOMark.kare);
    EXPECT_EQ(p.Fnt.Size, 14);
    EXPECT_EQ(p.AYU, 200);
    EXPECT_FALSE(p.Piece.Sec) << "piece options start cleared";
}

TEST_F(PrintLayerTest, ListsBreakPagesOnFormFeedsAndAtTheBottom)
{
    // A recorded page of 100 x 50 mm at 600 dpi.
    Printer().SetRecordedOutput(600, QSize(2362, 1181));
    QStringList lines{QStringLiteral("one"), QString(), QStringLiteral("three"), QStringLiteral("\fText")};
    PRN->PrintStringlist(QStringLiteral("T"), lines);
    const std::vector<TCanvasOp> &rec = Printer().Recorded;
    // Three lines of text, the page break and the text after it make five. The empty line is
    // recorded too, and the form feed becomes a page break and is not printed.
    ASSERT_EQ(rec.size(), 5u);
    const int32_t sh = PRN->StringHeight;
    EXPECT_EQ(rec[0].Text, QStringLiteral("one"));
    EXPECT_EQ(rec[2].Points[0].y() - rec[0].Points[0].y(), 2 * sh) << "an empty line still takes its row";
    EXPECT_EQ(rec[3].kind, TCanvasOp::NewPage);
    EXPECT_EQ(rec[4].Text, QStringLiteral("Text"));
    EXPECT_EQ(rec[4].Points[0], rec[0].Points[0]) << "a new page starts at the top margin";

    // Lines run down to PageMaxY and go on at the top of the next page.
    Printer().SetRecordedOutput(600, QSize(2362, 1181));
    QStringList many;
    for (int i = 1; i <= 40; ++i)
        many << QStringLiteral("line %1").arg(i);
    PRN->PrintStringlist(QStringLiteral("T"), many);
    int pages = 1;
    int32_t lowest = 0;
    for (const TCanvasOp &op : Printer().Recorded) {
        // A page break has no points, so only the other operations are asked for their position.
        if (op.kind == TCanvasOp::NewPage)
            ++pages;
        else
            lowest = std::max(lowest, op.Points[0].y() + sh);
    }
    // One row fewer than would fit below the top margin. With a row of 100 pixels and no margin,
    // 1181 / 100 gives 11, so 10 a page, and 40 lines rounded up make 4 pages.
    const int perPage = (1181 - PRN->PYU) / sh - 1;
    EXPECT_LE(lowest, PRN->PageMaxY);
    EXPECT_EQ(pages, (40 + perPage - 1) / perPage);
}

TEST_F(PrintLayerTest, ARealPrintOfManyLinesMakesPagesOfText)
{
    Set(QStringLiteral("size"), QStringLiteral("10"));
    Set(QStringLiteral("prnframe"), QStringLiteral("15,10,10,0"));
    Printer().SetPdfOutput(Pdf(), 600);
    QStringList lines;
    for (int i = 1; i <= 120; ++i)
        lines << QStringLiteral("Line number %1").arg(i);
    PRN->PrintStringlist(QStringLiteral("Listing"), lines);
    const int pages = PdfPageCount(Pdf());
    EXPECT_EQ(pages, Printer().PageNumber);
    EXPECT_GE(pages, 2);
    const QString text = PdfText(Pdf());
    // The number must be followed by a line end or a space, or "Line number 10" would pass for the
    // first line.
    EXPECT_TRUE(text.contains(QStringLiteral("Line number 1\n")) || text.contains(QStringLiteral("Line number 1 ")));
    EXPECT_TRUE(text.contains(QStringLiteral("Line number 120")));
    // An exact count shows that no line is lost or printed twice where the pages break.
    EXPECT_EQ(text.count(QStringLiteral("Line number")), 120);
}

TEST_F(PrintLayerTest, MissingFilesAndMissingPrintersPrintNothing)
{
    Printer().SetRecordedOutput(600, QSize(2362, 1181));
    PRN->PrintFile(Home() + QStringLiteral("none.txt"), QStringLiteral("T"));
    EXPECT_TRUE(Printer().Recorded.empty());
    // Two lines are expected from this file: the line end after "second" starts no third one, and
    // no carriage return stays in the text.
    const QString file = WriteFile(QStringLiteral("list.txt"), "first\r\nsecond\r\n");
    PRN->PrintFile(file, QStringLiteral("T"));
    ASSERT_EQ(Printer().Recorded.size(), 2u);
    EXPECT_EQ(Printer().Recorded[1].Text, QStringLiteral("second"));

    Printer().SetSystemOutput();
    // What follows needs a machine without printers; elsewhere Open could start a real job. The
    // part above has been checked by then.
    if (!Printer().Printers().isEmpty())
        GTEST_SKIP() << "this machine has a printer";
    // The warning has to be announced before Open raises it.
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok);
    EXPECT_FALSE(PRN->Open(QStringLiteral("T")));
    EXPECT_FALSE(Printer().Printing());
}

TEST_F(PrintLayerTest, HatchedSectionsFillOnlyWhenClosed)
{
    OpenPdf();
    // Points count from 1, and the outline is closed because the fourth point repeats the first.
    auto s = std::make_unique<detsection>();
    s->npoint = 4;
    s->p[1].x = 0;
    s->p[1].y = 0;
    s->p[2].x = 10;
    s->p[2].y = 0;
    s->p[3].x = 10;
    s->p[3].y = 10;
    s->p[4].x = 0;
    s->p[4].y = 0;
    s->p[1].at = 2;
    s->nmark = 2;
    s->mark[2].tp = 2;
    s->mark[2].ftx = 9;
    PrintDetSection(*s, 10);
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].kind, TCanvasOp::Polygon);
    EXPECT_EQ(ops[0].Brush.Style, TBrushStyle::bsDiagCross) << "fill numbers are held to 1..6";
    EXPECT_EQ(ops[0].Brush.Color, clBlack);
    // The 10 passed in is the height from which y is taken: the first point, at y = 0, lands at 10
    // - 0 = 10 down the page.
    EXPECT_EQ(ops[0].Points[0], QPoint(PRN->PRNX(0), PRN->PRNY(10))) << "rows grow downwards";
    EXPECT_EQ(PRN->Canvas()->Brush.Style, TBrushStyle::bsSolid) << "the brush is put back";

    // Zero still draws the polygon, but in white.
    s->mark[2].ftx = 0;
    PrintDetSection(*s, 10);
    EXPECT_EQ(ops.back().Brush.Color, clWhite);

    // The earlier polygons are cleared so that an empty list proves something. The last point now
    // lies at (0, 10), away from the first, which opens the outline.
    ops.clear();
    s->p[4].x = 0;
    s->p[4].y = 10;
    s->p[1].at = 2;
    PrintDetSection(*s, 10);
    EXPECT_TRUE(ops.empty()) << "an open section is not hatched";
    PRN->Close();
}

class PrintLayerReportTest : public ReportCaptureTest
{
};

TEST_F(PrintLayerReportTest, TheReportRouteShowsThePreviewInsteadOfPrinting)
{
    // The setting is written before GetPRN, and with it the list goes to the report preview while
    // the recorded page stays empty.
    RegIni->WriteBool(QStringLiteral("common"), QStringLiteral("GOFastReport"), true);
    Printer().SetRecordedOutput(600, QSize(2362, 1181));
    GetPRN().PrintStringlist(QStringLiteral("MODEL"), {QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(Shown, 1);
    EXPECT_EQ(CapturedTexts(QStringLiteral("Memo3")), (QStringList{"a", "b"}));
    EXPECT_TRUE(Printer().Recorded.empty());
    // The TearDown of PrintLayerTest does not run for this class, so the test itself drops the
    // layer and gives the printer back.
    FreePRN();
    Printer().SetSystemOutput();
}

// A report of names in right-to-left and East Asian letters printed from the text window: every figure
// stands where it stands with Latin names, in the fixed-pitch face whatever face draws the names.
TEST_F(PrintLayerTest, APrintedListKeepsItsColumnsWhateverTheNamesLetters)
{
    Set(QStringLiteral("size"), QStringLiteral("10"));
    // Prints three lines with the given name and returns the words other than the name. Each call
    // writes to the same PDF, so its words are taken before the next call replaces it.
    const auto printed = [this](const QString &name) {
        QStringList lines;
        for (int i = 1; i <= 3; ++i)
            lines << QStringLiteral("%1. ").arg(i, 3) + PadRightCells(name, 20) +
                         QStringLiteral("   12.50 *  2 =  25.00   %1").arg(i * 7);
        Printer().SetPdfOutput(Pdf(), 600);
        PRN->PrintStringlist(QStringLiteral("T"), lines);
        return WordsBesideNames(PdfWords(Pdf()));
    };
    for (const QString &name :
         {QStringLiteral("ظهر أمام"), QStringLiteral("גב חזית"), QStringLiteral("中文 גב")}) {
        SCOPED_TRACE(name.toStdString());
        const std::vector<TPdfWord> latin = printed(LatinStandIn(name));
        // Each line leaves seven words beside the name: its number, 12.50, *, 2, =, 25.00 and the
        // last figure. A different count would mean that words had run together or been lost.
        ASSERT_EQ(latin.size(), 3u * 7u);
        EXPECT_TRUE(WordsStandAsPrinted(latin, printed(name), 0.5));
    }
}
