// The technology report and the screen print in the word processor's formats, read back by the office suite
// (slow: one start of the suite converts all six files).
#include "techreport_fixture.h"

#include "outside_tools.h"
#include "rp_export.h"

namespace
{

using OfficeExportTest = TechReportTest;

TEST_F(OfficeExportTest, TheReportAndTheScreenPrintStandInTheWordProcessorWhereTheyPrint)
{
    // The report with its section blocks: the approval block at the right, headings over their columns, lines
    // of a column with text of several lines, totals beside each other and the thread table.
    TechSet1[3] = true;
    frxtechx().FrPrint(DefaultReportForm);
    ASSERT_EQ(Shown, 1);
    const TPreparedReport report = Captured;
    // The same technology printed from the main window's view: columns made of blanks.
    ASSERT_TRUE(SaveTechFile(AutosaveFileName(), *CurOps));
    InstallReportWindows();
    Open();
    Act("ScreenPrintItem")->trigger();
    ASSERT_EQ(Shown, 2);
    const TPreparedReport screen = Captured;

    const QString dir = Home() + u"export/"_s;
    QDir().mkpath(dir);
    const std::pair<const char *, const TPreparedReport *> prints[] = {{"report", &report},
                                                                       {"screen", &screen}};
    const TExportFormat office[] = {TExportFormat::Docx, TExportFormat::Odt, TExportFormat::Rtf};
    QStringList files;
    for (const auto &[name, prepared] : prints) {
        ASSERT_TRUE(
            ExportPreparedReport(*prepared, TExportFormat::Pdf, dir + QLatin1String(name) + u".pdf"_s));
        for (TExportFormat format : office) {
            // Each named after its format too, so that the converted files do not meet.
            const QString ext = ExportExtension(format);
            files << dir + QLatin1String(name) + u"-"_s + ext + u"."_s + ext;
            ASSERT_TRUE(ExportPreparedReport(*prepared, format, files.back()));
        }
    }
    const QString out = Home() + u"converted/"_s;
    QString log;
    ASSERT_TRUE(OfficeConvert(files, u"pdf"_s, out, Home() + u"lo-profile"_s, &log)) << log.toStdString();

    for (const auto &[name, prepared] : prints) {
        std::vector<QSizeF> printedPages;
        const std::vector<TPdfWord> printed = PdfWords(dir + QLatin1String(name) + u".pdf"_s, &printedPages);
        ASSERT_EQ(printedPages.size(), prepared->Pages.size());
        for (TExportFormat format : office) {
            const QString ext = ExportExtension(format);
            SCOPED_TRACE(std::string(name) + " as " + ext.toStdString());
            std::vector<QSizeF> pages;
            const std::vector<TPdfWord> words =
                PdfWords(out + QLatin1String(name) + u"-"_s + ext + u".pdf"_s, &pages);
            // The pages of the print, each on its paper, and every word where the PDF export prints it: each
            // value under its heading, the approval block at the right.
            ASSERT_EQ(pages.size(), printedPages.size());
            for (std::size_t p = 0; p < pages.size(); ++p) {
                EXPECT_NEAR(pages[p].width(), printedPages[p].width(), 1) << "page " << p + 1;
                EXPECT_NEAR(pages[p].height(), printedPages[p].height(), 1) << "page " << p + 1;
            }
            EXPECT_TRUE(WordsStandAsPrinted(printed, words, 5));
        }
    }
}

} // namespace
