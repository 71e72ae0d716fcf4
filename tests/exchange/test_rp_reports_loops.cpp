// The office exports of a model report, read back by the office suite (slow: it starts the suite).
#include "report_run_fixture.h"

#include "outside_tools.h"
#include "rp_export.h"

namespace {

TEST_F(ReportRunTest, SpecificationAsDocxAndRtfReadsBack)
{
    ASSERT_TRUE(RunReport(9));
    const QString pdf = Home() + QStringLiteral("specification.pdf");
    const QString docx = Home() + QStringLiteral("specification-docx.docx");
    const QString rtf = Home() + QStringLiteral("specification-rtf.rtf");
    ASSERT_TRUE(ExportPreparedReport(Captured, TExportFormat::Pdf, pdf));
    ASSERT_TRUE(ExportPreparedReport(Captured, TExportFormat::Docx, docx));
    ASSERT_TRUE(ExportPreparedReport(Captured, TExportFormat::Rtf, rtf));
    // The office suite prints both, each to a PDF of its own.
    const QString out = Home() + QStringLiteral("converted/");
    QString log;
    ASSERT_TRUE(
        OfficeConvert({docx, rtf}, QStringLiteral("pdf"), out, Home() + QStringLiteral("lo-profile"), &log))
        << log.toStdString();
    const std::vector<TPdfWord> printed = PdfWords(pdf);
    for (const char *name : {"specification-docx.pdf", "specification-rtf.pdf"}) {
        SCOPED_TRACE(name);
        const QString converted = out + QString::fromUtf8(name);
        const QString text = PdfText(converted).simplified();
        qsizetype at = 0;
        for (const QString &w : {QStringLiteral("Спецификация деталей кроя"), QStringLiteral("Shell"),
                                 QStringLiteral("Back"), QStringLiteral("Sleeve"), QStringLiteral("Lining"),
                                 QStringLiteral("Pocket"), QStringLiteral("S3 (3)")}) {
            at = text.indexOf(w, at);
            ASSERT_GE(at, 0) << w.toStdString() << "\n" << text.toStdString();
        }
        // Every word where the report prints it.
        EXPECT_TRUE(WordsStandAsPrinted(printed, PdfWords(converted), 5));
    }
}

} // namespace
