/*
 * Checks the printing of plain text lines along two paths: a form fed directly with a string list,
 * and the main window's screen print of its current view. Both end in a prepared report, which the
 * first fixture finds in Captured and the second copies out through ReportPreviewHook. The tests
 * measure the prepared items first, then export the same report to PDF and read its text back, so
 * a difference between preview and PDF shows up.
 */
#include "report_capture.h"

#include "Frrx.h"
#include "outside_tools.h"
#include "rp_export.h"
#include "rp_paint.h"
#include "text_columns.h"

#include "../techedit/mainwin_fixture.h"

#include <QFontMetricsF>
#include <QImage>

using namespace Qt::Literals::StringLiterals;

class StringListTest : public ReportCaptureTest
{
protected:
    // The form as the callers use it: set up, shown and closed at once.
    void Print(const QStringList &lines, const QString &title, bool landscape, int32_t fontSize)
    {
        // The font size and the orientation are set before the lines are handed over. The form is
        // gone when this returns, so the tests look at Shown and Captured instead.
        Tfrrx form;
        form.SetFontSize(fontSize);
        form.SetOrientation(landscape);
        form.PrintStringlist(lines, title);
        form.show();
        form.close();
    }
};

TEST_F(StringListTest, NoLinesGiveOnePageWithoutRows)
{
    // An empty list still gives a page with its file name and page number; the title serves both
    // as the printed name and as the report's file name.
    Print({}, QStringLiteral("MODEL1_1"), false, 8);
    ASSERT_EQ(Shown, 1);
    ASSERT_EQ(Captured.Pages.size(), 1u);
    EXPECT_TRUE(CapturedTexts(QStringLiteral("Memo3")).isEmpty());
    EXPECT_EQ(CapturedTexts(QStringLiteral("FileName")), QStringList{"MODEL1_1"});
    EXPECT_EQ(CapturedTexts(QStringLiteral("Memo1")), QStringList{"1"});
    EXPECT_EQ(Captured.FileName, QStringLiteral("MODEL1_1"));
    EXPECT_TRUE(CapturedTexts(QStringLiteral("Memo2")).isEmpty()) << "the hidden memo stays hidden";
    EXPECT_EQ(Captured.Pages[0].WidthMm, 210);
}

TEST_F(StringListTest, TwoHundredLinesPrintInOrderOnTheCountedPages)
{
    QStringList lines;
    for (int i = 1; i <= 200; ++i)
        lines << QStringLiteral("%1 Стачать боковые швы %2").arg(i, 3, 10, QLatin1Char('0')).arg(i * 7);
    Print(lines, QStringLiteral("SKIRT01_2"), true, 11);
    ASSERT_EQ(Shown, 1);
    EXPECT_EQ(CapturedTexts(QStringLiteral("Memo3")), lines);
    const int pages = int(Captured.Pages.size());
    // With a single page the checks of order and of repeated footers would prove little. The exact
    // count is left open because it depends on the font's height.
    ASSERT_GT(pages, 1);

    // Landscape A4 at the size asked for; each line sits one unit higher than its height would put it.
    std::vector<const TPreparedItem *> rows;
    for (const TPreparedPage &page : Captured.Pages) {
        EXPECT_EQ(page.WidthMm, 297);
        EXPECT_EQ(page.HeightMm, 210);
        for (const TPreparedItem &item : page.Items)
            if (item.Name == QStringLiteral("Memo3")) {
                EXPECT_EQ(item.Font.pointSizeF(), 11);
                rows.push_back(&item);
            }
    }
    // The rows point into Captured, so they hold only until something else is printed.
    EXPECT_NEAR(rows[1]->Rect.top() - rows[0]->Rect.top(), rows[0]->Rect.height() - 1, 1e-9);

    const QString pdf = Work() + QStringLiteral("list.pdf");
    ASSERT_TRUE(ExportPreparedReport(Captured, TExportFormat::Pdf, pdf));
    QString size;
    EXPECT_EQ(PdfPageCount(pdf, &size), pages);
    // A4 in PDF points: 297 mm * 72 / 25.4 is about 842, and 210 mm about 595.
    EXPECT_TRUE(size.startsWith(QStringLiteral("842 x 595"))) << size.toStdString();
    // Every line once, in order, with the footer of each page between.
    const QString text = PdfText(pdf);
    // The search goes on from the end of the previous hit, so a missing line or one out of order
    // is not found.
    qsizetype at = 0;
    for (const QString &line : lines) {
        const qsizetype found = text.indexOf(line, at);
        ASSERT_GE(found, 0) << line.toStdString();
        at = found + line.size();
    }
    EXPECT_EQ(text.count(QStringLiteral("SKIRT01_2")), pages);
}

// Prints through the main window's menu command. A test lays down the autosave file first, because
// the window takes its technology from there when it opens.
class ScreenPrintTest : public MainWinTest
{
protected:
    // A device of 96 dots to the inch, where one pixel is one report unit.
    static QImage &UnitImage()
    {
        // 96 dots to the inch are 96 / 0.0254, about 3780 dots per metre. The image is static so
        // that the returned reference stays valid and the set-up runs once.
        static QImage image = [] {
            QImage i(1, 1, QImage::Format_ARGB32);
            i.setDotsPerMeterX(3780);
            i.setDotsPerMeterY(3780);
            return i;
        }();
        return image;
    }
};

TEST_F(ScreenPrintTest, TheMenuCommandHandsTheViewToThePreview)
{
    InstallReportWindows();
    WriteAutosaveOf({1, 2, 3});
    TdTech &w = Open();
    TPreparedReport shown;
    // The hook copies the prepared report, as the test reads it after the command has ended. It
    // refers to a local variable, so it has to be taken off again before the test returns.
    ReportPreviewHook = [&](TReport &report) { shown = report.Prepared; };
    QAction *item = Act("ScreenPrintItem");
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    ReportPreviewHook = nullptr;
    ASSERT_EQ(shown.Pages.size(), 1u);
    EXPECT_EQ(shown.FileName, QStringLiteral("MODEL1_1"));
    QStringList printed;
    for (const TPreparedItem &i : shown.Pages[0].Items) {
        if (i.Name == QStringLiteral("Memo3")) {
            printed << i.Text;
            EXPECT_EQ(i.Font.pointSizeF(), 8);
        }
    }
    // One row per line of the view, in the same order and with blank lines kept.
    EXPECT_EQ(printed, w.TechText.Lines);
    EXPECT_TRUE(printed.join(u'\n').contains(QStringLiteral("Operation 3")));
    EXPECT_GT(shown.Pages[0].WidthMm, shown.Pages[0].HeightMm);
}

TEST_F(ScreenPrintTest, ALineOfTheDefaultLayoutFitsTheLandscapePageInThePreviewAndThePdf)
{
    // Operations whose every column of the default layout holds text, the comment (the last one) too.
    auto doc = Doc({1, 2, 3});
    for (int32_t i = 1; i <= doc->NumberOpers; ++i) {
        // Operations count from 1, hence the loop from 1 to NumberOpers.
        Op &line = doc->o.Edit(std::size_t(i));
        line.OpName = QStringLiteral("Стачать боковые швы юбки с обметыванием %1").arg(i);
        line.OpMachName = QStringLiteral("Оверлок 3-ниточный");
        line.OpDepthSeam = QStringLiteral("1.0");
        line.OpPrice = 0.25f;
        // This mark at the end of the comment finds the operations' lines in the view later, and
        // shows that the last column was not cut off.
        line.OpComment = QStringLiteral("End%1").arg(i);
    }
    ASSERT_TRUE(SaveTechFile(AutosaveFileName(), *doc));
    InstallReportWindows();
    TdTech &w = Open();
    TPreparedReport shown;
    ReportPreviewHook = [&](TReport &report) { shown = report.Prepared; };
    Act("ScreenPrintItem")->trigger();
    ReportPreviewHook = nullptr;
    ASSERT_EQ(shown.Pages.size(), 1u);
    const TPreparedPage &page = shown.Pages[0];
    // The paper's width without its margins, brought from millimetres to report units so that it
    // compares with item rectangles.
    const double inner = (page.WidthMm - page.LeftMargin - page.RightMargin) * ReportUnitsPerMm;

    QStringList operations;
    for (const QString &line : w.TechText.Lines)
        if (line.contains(QStringLiteral("End")))
            operations << line;
    ASSERT_EQ(operations.size(), 3);
    int checked = 0;
    for (const TPreparedItem &item : page.Items) {
        if (item.Name != QStringLiteral("Memo3") || !operations.contains(item.Text))
            continue;
        SCOPED_TRACE(item.Text.toStdString());
        ++checked;
        // Measured in the print's own font as the preview measures it: the line fits the paper's width,
        // and its memo is as wide as the paper, so it stands on one line.
        const double wide = QFontMetricsF(item.Font, &UnitImage()).horizontalAdvance(item.Text);
        EXPECT_LT(wide + 2 * item.GapX, inner) << "the line is wider than the landscape page";
        EXPECT_GE(item.Rect.width() - 2 * item.GapX, wide);
        // A wrapped line would make its memo at least two lines high; the height of a single X
        // plus the gaps is that of one line.
        EXPECT_NEAR(item.Rect.height(),
                    MeasureTextHeight(QStringLiteral("X"), item.Font, inner, false) + 2 * item.GapY, 0.01);
    }
    // Guards against a loop that skipped the rows and so checked nothing.
    EXPECT_EQ(checked, 3);

    // The PDF shows each operation on one line, from its number to its comment.
    const QString pdf = Work() + QStringLiteral("screen.pdf");
    ASSERT_TRUE(ExportPreparedReport(shown, TExportFormat::Pdf, pdf));
    // The view fills its columns with blanks, and the PDF's text may space them differently; runs
    // of blanks are reduced to one on both sides before comparing.
    const auto words = [](const QString &s) { return s.simplified(); };
    QStringList pdfLines;
    for (const QString &line : PdfText(pdf).split(u'\n'))
        pdfLines << words(line);
    for (const QString &operation : operations) {
        SCOPED_TRACE(operation.toStdString());
        EXPECT_TRUE(pdfLines.contains(words(operation))) << PdfText(pdf).toStdString();
    }
}

// Names of right-to-left letters in the view's lines: the screen print and its PDF show every figure, heading
// and caption where they stand with Latin names, the figures after a name in their columns.
TEST_F(ScreenPrintTest, FiguresAfterRightToLeftNamesStandInTheirColumnsInThePdf)
{
    WriteAutosaveOf({1, 2, 3});
    InstallReportWindows();
    TdTech &w = Open();
    TechSet1[3] = true;
    TPreparedReport shown;
    ReportPreviewHook = [&](TReport &report) { shown = report.Prepared; };
    // Gives the operations the same three names, prints the view and returns the words of the PDF.
    // It is run twice for each script, with Latin names and with the real ones, on the same
    // technology, so that only the letters differ.
    const auto printed = [&](const QString &machine, const QString &name, const QString &comment) {
        for (int32_t i = 1; i <= CurOps->NumberOpers; ++i) {
            Op &line = CurOps->o.Edit(std::size_t(i));
            line.OpMachName = machine;
            line.OpName = name;
            line.OpComment = comment;
            line.OpDepthSeam = u"1.0"_s;
        }
        // The screen print takes the view's lines, so changed operations reach the paper only
        // after the view has been built again.
        w.RefreshTechView(TMark::Kept, -1);
        Act("ScreenPrintItem")->trigger();
        const QString pdf = Work() + LatinStandIn(machine) + u".pdf"_s;
        EXPECT_TRUE(ExportPreparedReport(shown, TExportFormat::Pdf, pdf));
        return WordsBesideNames(PdfWords(pdf));
    };
    const struct {
        const char *script;
        QString machine, name, comment;
    } cases[] = {
        {"Arabic", u"آلة"_s, u"درز جانبي"_s, u"ملاحظة"_s},
        {"Hebrew", u"מכונה ב"_s, u"תפר צד"_s, u"הערה"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.script);
        // The Latin print serves as the pattern. It stands in for the real names, and the words
        // beside the names must then keep their places within 0.5.
        const std::vector<TPdfWord> latin =
            printed(LatinStandIn(c.machine), LatinStandIn(c.name), LatinStandIn(c.comment));
        // A nearly empty word list would make the comparison pass without meaning.
        ASSERT_GT(latin.size(), 20u);
        EXPECT_TRUE(WordsStandAsPrinted(latin, printed(c.machine, c.name, c.comment), 0.5));
    }
    ReportPreviewHook = nullptr;
}
