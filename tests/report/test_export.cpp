#include "report_fixture.h"

#include "outside_tools.h"
#include "p_zip.h"
#include "rp_export.h"
#include "rp_preview.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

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

TEST_F(ExportTest, TheWorkbookPrintsOnThePagesOfTheReport)
{
    // One text on a page of each kind; the sheet's print setup read back from the workbook itself.
    struct Case {
        const char *what;
        double width, height, left, top, right, bottom;
        const char *orientation;
        int paper; // the workbook's paper number, 0 for none
    };
    const Case cases[] = {
        {"landscape A4", 297, 210, 10, 15, 20, 25, "landscape", 9},
        {"portrait A4", 210, 297, 12, 8, 8, 12, "portrait", 9},
        {"portrait A5", 148, 210, 5, 5, 5, 5, "portrait", 11},
        {"a size of its own", 100, 100, 10, 10, 10, 10, "portrait", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TPreparedReport report;
        TPreparedPage page;
        page.WidthMm = c.width;
        page.HeightMm = c.height;
        page.LeftMargin = c.left;
        page.TopMargin = c.top;
        page.RightMargin = c.right;
        page.BottomMargin = c.bottom;
        // Two columns of text, at 40 and 140 report units from the paper's left edge.
        for (const double left : {40.0, 140.0}) {
            TPreparedItem item;
            item.Text = QStringLiteral("Стачать");
            item.Rect = QRectF(left, 40, 90, 20);
            page.Items.push_back(item);
        }
        report.Pages.push_back(page);
        const QString file = Home() + QStringLiteral("sheet.xlsx");
        ASSERT_TRUE(ExportPreparedReport(report, TExportFormat::Xlsx, file));

        std::vector<TZipEntry> entries;
        ASSERT_TRUE(ReadZipArchive(ReadBytes(file), entries));
        QString sheet;
        for (const TZipEntry &e : entries)
            if (e.Name == QStringLiteral("xl/worksheets/sheet1.xml"))
                sheet = QString::fromUtf8(e.Bytes);
        ASSERT_FALSE(sheet.isEmpty());
        const auto attribute = [&sheet](const QString &element, const QString &name) {
            const QRegularExpression re(u"<"_s + element + u"\\b[^>]*\\b"_s + name + u"=\"([^\"]*)\""_s);
            return re.match(sheet).captured(1);
        };
        EXPECT_EQ(attribute(u"pageSetup"_s, u"orientation"_s), QLatin1String(c.orientation));
        EXPECT_EQ(attribute(u"pageSetup"_s, u"paperSize"_s),
                  c.paper == 0 ? QString() : QString::number(c.paper));
        // As wide as one page, as long as it takes.
        EXPECT_EQ(attribute(u"pageSetUpPr"_s, u"fitToPage"_s), u"1"_s);
        const QString wide = attribute(u"pageSetup"_s, u"fitToWidth"_s);
        EXPECT_TRUE(wide.isEmpty() || wide == u"1"_s) << wide.toStdString(); // one page is the default
        EXPECT_EQ(attribute(u"pageSetup"_s, u"fitToHeight"_s), u"0"_s);
        const std::pair<const char *, double> margins[] = {
            {"left", c.left}, {"top", c.top}, {"right", c.right}, {"bottom", c.bottom}};
        for (const auto &[side, mm] : margins)
            EXPECT_NEAR(attribute(u"pageMargins"_s, QLatin1String(side)).toDouble(), mm / 25.4, 0.001)
                << side;
        // The columns as wide as on the page, in pixels at 96 to the inch (the file keeps them in characters
        // of 7 pixels): the first up to the second, the second up to the right margin.
        std::vector<double> pixels;
        static const QRegularExpression col(u"<col min=\"\\d+\" max=\"\\d+\" width=\"([0-9.]+)\""_s);
        for (auto it = col.globalMatch(sheet); it.hasNext();)
            pixels.push_back(it.next().captured(1).toDouble() * 7);
        ASSERT_EQ(pixels.size(), 2u);
        EXPECT_NEAR(pixels[0], 100, 1);
        EXPECT_NEAR(pixels[1], (c.width - c.right) / 25.4 * 96 - 140, 1);
    }
}
