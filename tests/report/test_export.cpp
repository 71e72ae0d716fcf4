#include "report_fixture.h"

#include "outside_tools.h"
#include "rp_export.h"
#include "rp_preview.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

namespace
{

// The rows of text the fixture report prints, cells of a row joined by a tab.
const QStringList FixtureRows = {"Title",           "Head",  "Стачать\tn1", "Обметать", "Pressing\tn3",
                                 "End of Pressing", "Page 1"};

QStringList NonEmptyLines(const QString &text)
{
    QStringList lines;
    for (QString line : text.split(QRegularExpression(QStringLiteral("[\r\n\f]+")))) {
        line = line.trimmed();
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

} // namespace

class ExportTest : public ReportTest
{
protected:
    // The bands fixture over three records, two of them with a note beside the name.
    void MakeFixtureReport()
    {
        report_ = Load(QStringLiteral("bands.fr3"));
        items_ = std::make_unique<TItems>(*report_, 3);
        items_->Names = QStringList{"Стачать", "Обметать", "Pressing"};
        items_->Notes = QStringList{"n1", "", "n3"};
        report_->FileName = QStringLiteral("fixture");
        ASSERT_EQ(report_->PrepareReport(), 1);
    }

    std::unique_ptr<TReport> report_;
    std::unique_ptr<TItems> items_;
};

TEST_F(ExportTest, RowsOfTextAreReadOffThePageInReadingOrder)
{
    MakeFixtureReport();
    QStringList rows;
    for (const TTextRow &row : TextRowsOfPage(report_->Prepared.Pages[0])) {
        QStringList cells;
        for (const TTextCell &cell : row.Cells)
            cells << cell.Item->Text;
        rows << cells.join(u'\t');
    }
    EXPECT_EQ(rows, FixtureRows);
}

TEST_F(ExportTest, TheFixtureReportExportedFiveWaysReadsBackTheSame)
{
    MakeFixtureReport();
    // Each file named after its format, so the converted text files do not meet.
    const QString dir = Home() + QStringLiteral("export/");
    QDir().mkpath(dir);
    const auto file = [&](const QString &ext, const QString &as) {
        return dir + "fixture-" + ext + "." + as;
    };
    for (TExportFormat format : {TExportFormat::Pdf, TExportFormat::Xlsx, TExportFormat::Docx,
                                 TExportFormat::Odt, TExportFormat::Rtf}) {
        const QString ext = ExportExtension(format);
        SCOPED_TRACE(ext.toStdString());
        ASSERT_TRUE(ExportPreparedReport(report_->Prepared, format, file(ext, ext)));
    }

    QString size;
    EXPECT_EQ(PdfPageCount(file("pdf", "pdf"), &size), 1);
    // 100 x 100 mm, in whole points.
    EXPECT_TRUE(size.startsWith(QStringLiteral("283 x 283"))) << size.toStdString();
    QStringList pdfRows;
    for (const QString &line : NonEmptyLines(PdfText(file("pdf", "pdf"))))
        pdfRows << line.simplified();
    QStringList expectedPdf;
    for (const QString &row : FixtureRows)
        expectedPdf << QString(row).replace(u'\t', u' ');
    EXPECT_EQ(pdfRows, expectedPdf);

    // The office suite converts the other four to text, with its own profile in the test's home and no
    // window: one start for the three word-processor files, one for the workbook.
    const QString profile =
        QStringLiteral("-env:UserInstallation=file://") + Home() + QStringLiteral("lo-profile");
    const QString out = Home() + QStringLiteral("converted/");
    QString log;
    ASSERT_TRUE(RunTool(QStringLiteral("soffice"),
                        {profile, "--headless", "--norestore", "--convert-to", "txt:Text (encoded):UTF8",
                         "--outdir", out, file("docx", "docx"), file("odt", "odt"), file("rtf", "rtf")},
                        240000, &log))
        << log.toStdString();
    ASSERT_TRUE(RunTool(QStringLiteral("soffice"),
                        {profile, "--headless", "--norestore", "--convert-to",
                         "csv:Text - txt - csv (StarCalc):9,34,76", "--outdir", out, file("xlsx", "xlsx")},
                        240000, &log))
        << log.toStdString();
    for (const char *kind : {"docx", "odt", "rtf"}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(NonEmptyLines(QString::fromUtf8(ReadBytes(out + "fixture-" + kind + ".txt"))), FixtureRows);
    }
    // The sheet's cells separated by tabs; the rows with one cell end in an empty one.
    QStringList sheetRows;
    for (QString line : NonEmptyLines(QString::fromUtf8(ReadBytes(out + "fixture-xlsx.csv")))) {
        line.remove(u'"');
        while (line.endsWith(u'\t'))
            line.chop(1);
        sheetRows << line;
    }
    EXPECT_EQ(sheetRows, FixtureRows);
}
