// Every figure of the technology's exports is readable: the sample technology of a fresh home through each
// report the program prints of it (the technology report in its forms, the instruction card of each
// operation, the screen print), exported to XLSX and judged on the written file, and to the word processor's
// formats and read back by the office suite (slow: one start of the suite converts them all).
#include "../techedit/sample_home_fixture.h"

#include "Frrx.h"
#include "f_frtech.h"
#include "outside_tools.h"
#include "rp_export.h"
#include "workbook_widths.h"

#include <QAction>
#include <QDir>

using namespace Qt::Literals::StringLiterals;

namespace
{

class ReportFiguresTest : public SampleHomeTest
{
protected:
    void SetUp() override
    {
        SampleHomeTest::SetUp();
        ReportPreviewHook = [this](TReport &report) { Captured = report.Prepared; };
    }
    void TearDown() override
    {
        ReportPreviewHook = nullptr;
        SampleHomeTest::TearDown();
    }

    // Each report the program prints of the open technology, by a name.
    std::vector<std::pair<QString, TPreparedReport>> EveryReport()
    {
        TdTech &w = Open();
        std::vector<std::pair<QString, TPreparedReport>> reports;
        // The technology report with and without the thread table, in the order of the lines and by places.
        for (const bool byPlaces : {false, true})
            for (const bool threads : {false, true}) {
                CurOps->FormByParts = byPlaces;
                TechSet1[3] = threads;
                Captured = TPreparedReport();
                frxtechx().FrPrint(DefaultReportForm);
                reports.emplace_back(u"technology"_s + (byPlaces ? u"-places"_s : QString()) +
                                         (threads ? u"-threads"_s : QString()),
                                     Captured);
            }
        for (int32_t i = 1; i <= CurOps->NumberOpers; ++i) {
            if (CurOps->o[std::size_t(i)].OpType != 1)
                continue;
            Captured = TPreparedReport();
            frxtechx().curop = CurOps->o[std::size_t(i)];
            frxtechx().FrPriem();
            reports.emplace_back(u"card-"_s + QString::number(i), Captured);
        }
        InstallReportWindows();
        Captured = TPreparedReport();
        w.RefreshTechView(TMark::Kept, -1);
        Act("ScreenPrintItem")->trigger();
        reports.emplace_back(u"screen"_s, Captured);
        for (const auto &[name, report] : reports)
            EXPECT_FALSE(report.Pages.empty()) << name.toStdString();
        return reports;
    }

    TPreparedReport Captured;
};

TEST_F(ReportFiguresTest, EveryNumberOfEveryReportsWorkbookFitsItsColumn)
{
    for (const auto &[name, report] : EveryReport()) {
        SCOPED_TRACE(name.toStdString());
        const QString file = Home() + u"sheet.xlsx"_s;
        ASSERT_TRUE(ExportPreparedReport(report, TExportFormat::Xlsx, file));
        EXPECT_EQ(NumbersWiderThanTheirColumns(file), QStringList());
    }
}

// A figure or word that the page lets run into its box's gap stays whole in the word processor, where the
// page prints it.
TEST_F(ReportFiguresTest, EveryWordOfEveryReportsDocumentsStandsAsPrinted)
{
    const auto reports = EveryReport();
    const QString dir = Home() + u"export/"_s;
    QDir().mkpath(dir);
    const TExportFormat office[] = {TExportFormat::Docx, TExportFormat::Odt, TExportFormat::Rtf};
    QStringList files;
    for (const auto &[name, report] : reports) {
        ASSERT_TRUE(ExportPreparedReport(report, TExportFormat::Pdf, dir + name + u".pdf"_s));
        for (TExportFormat format : office) {
            const QString ext = ExportExtension(format);
            files << dir + name + u"-"_s + ext + u"."_s + ext;
            ASSERT_TRUE(ExportPreparedReport(report, format, files.back()));
        }
    }
    const QString out = Home() + u"converted/"_s;
    QString log;
    ASSERT_TRUE(OfficeConvert(files, u"pdf"_s, out, Home() + u"lo-profile"_s, &log)) << log.toStdString();
    for (const auto &[name, report] : reports) {
        const std::vector<TPdfWord> printed = PdfWords(dir + name + u".pdf"_s);
        for (TExportFormat format : office) {
            const QString ext = ExportExtension(format);
            SCOPED_TRACE((name + u" as "_s + ext).toStdString());
            EXPECT_TRUE(WordsStandAsPrinted(printed, PdfWords(out + name + u"-"_s + ext + u".pdf"_s), 5));
        }
    }
}

} // namespace
