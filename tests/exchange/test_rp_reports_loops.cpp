// The office exports of a model report, read back by the office suite (slow: it starts the suite twice).
#include "report_run_fixture.h"

#include "outside_tools.h"
#include "rp_export.h"

namespace {

TEST_F(ReportRunTest, SpecificationAsDocxAndRtfReadsBack)
{
    ASSERT_TRUE(RunReport(9));
    const QString docx = Home() + QStringLiteral("specification-docx.docx");
    const QString rtf = Home() + QStringLiteral("specification-rtf.rtf");
    ASSERT_TRUE(ExportPreparedReport(Captured, TExportFormat::Docx, docx));
    ASSERT_TRUE(ExportPreparedReport(Captured, TExportFormat::Rtf, rtf));
    const QString profile =
        QStringLiteral("-env:UserInstallation=file://") + Home() + QStringLiteral("lo-profile");
    const QString out = Home() + QStringLiteral("converted/");
    QString log;
    ASSERT_TRUE(RunTool(QStringLiteral("soffice"),
                        {profile, "--headless", "--norestore", "--convert-to", "txt:Text (encoded):UTF8",
                         "--outdir", out, docx, rtf},
                        240000, &log))
        << log.toStdString();
    for (const char *name : {"specification-docx.txt", "specification-rtf.txt"}) {
        SCOPED_TRACE(name);
        QFile f(out + QString::fromUtf8(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        qsizetype at = 0;
        for (const QString &w : {QStringLiteral("Спецификация деталей кроя"), QStringLiteral("Shell"),
                                 QStringLiteral("Back"), QStringLiteral("Sleeve"), QStringLiteral("Lining"),
                                 QStringLiteral("Pocket"), QStringLiteral("S3 (3)")}) {
            at = text.indexOf(w, at);
            ASSERT_GE(at, 0) << w.toStdString() << "\n" << text.toStdString();
        }
    }
}

} // namespace
