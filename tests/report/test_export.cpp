#include "report_fixture.h"

#include "outside_tools.h"
#include "p_zip.h"
#include "rp_export.h"
#include "rp_paint.h"
#include "rp_preview.h"
#include "workbook_widths.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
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

// A text in Arial of the size given.
TPreparedItem TextItem(const QString &t, const QRectF &rect,
                       Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop, double points = 9)
{
    TPreparedItem item;
    item.Text = t;
    item.Rect = rect;
    item.Align = align;
    item.Font = MakeReportFont(u"Arial"_s, points, 0);
    return item;
}

// Three pages, the first on a paper of its own, the other two on another one with a word each. The first
// holds what a band prints beside its texts: a framed heading centred over a filled value cell, a text with
// only its bottom side, text of two lines and one at the right, a straight and a turned line and a picture.
TPreparedReport ObjectsReport()
{
    const auto text = [](const QString &t, const QRectF &rect,
                         Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop) {
        return TextItem(t, rect, align);
    };
    TPreparedReport report;
    TPreparedPage first;
    first.WidthMm = 148;
    first.HeightMm = 210;
    first.Items.push_back(text(u"Approved"_s, {380, 40, 140, 20}, Qt::AlignRight | Qt::AlignTop));
    TPreparedItem heading = text(u"Heading"_s, {40, 80, 120, 40}, Qt::AlignHCenter | Qt::AlignVCenter);
    heading.Frame.Typ = 15;
    first.Items.push_back(heading);
    TPreparedItem value = text(u"12.50"_s, {40, 120, 120, 20}, Qt::AlignRight | Qt::AlignTop);
    value.Frame.Typ = 15;
    value.Color = QColor(200, 200, 200);
    first.Items.push_back(value);
    TPreparedItem under = text(u"under"_s, {200, 80, 150, 20});
    under.Frame.Typ = FrameBottom;
    under.Frame.Width = 2;
    first.Items.push_back(under);
    TPreparedItem lines = text(u"first line\nsecond line"_s, {200, 120, 150, 40});
    lines.Font.setBold(true);
    first.Items.push_back(lines);
    const auto line = [](QPointF from, QPointF to, const QColor &colour) {
        TPreparedItem item;
        item.Kind = TPreparedKind::Line;
        item.Rect = QRectF(from, to); // a line runs from the top left to the bottom right, as given
        item.Frame.Width = 2;
        item.Frame.Color = colour;
        return item;
    };
    first.Items.push_back(line({40, 300}, {500, 300}, Qt::red));
    first.Items.push_back(line({140, 320}, {40, 420}, Qt::black));
    TPreparedItem picture;
    picture.Kind = TPreparedKind::Picture;
    picture.Rect = QRectF(300, 320, 100, 60);
    picture.Image = QImage(40, 30, QImage::Format_RGB32);
    picture.Image.fill(Qt::blue);
    first.Items.push_back(picture);
    // Figures wider than their boxes' lines, which the page lets run into the gap and past the left side:
    // one in a framed box narrower than itself, one whose opening blank leaves no break in a box just wide
    // enough for the figure alone.
    TPreparedItem narrow = text(u"118.00"_s, {40, 450, 30, 20}, Qt::AlignRight | Qt::AlignTop);
    narrow.Frame.Typ = 15;
    first.Items.push_back(narrow);
    const double figure = MeasureTextWidth(u"150.00"_s, text(u""_s, {}).Font);
    first.Items.push_back(
        text(u" 150.00"_s, {40, 490, figure + 2 * 2 + 1, 20}, Qt::AlignRight | Qt::AlignTop));
    report.Pages.push_back(first);
    TPreparedPage second;
    second.WidthMm = 210;
    second.HeightMm = 148;
    second.Items.push_back(text(u"Second"_s, {300, 100, 200, 20}));
    report.Pages.push_back(second);
    TPreparedPage third = second;
    third.Items[0].Text = u"Third"_s;
    report.Pages.push_back(third);
    return report;
}

// A point of the objects' first page, in report units (pixels at 96 to the inch), and what it shows.
enum class Ink { White, Dark, Grey, Red, Blue };
struct Probe {
    const char *what;
    QPoint at;
    Ink ink;
};
const Probe ObjectProbes[] = {
    {"the heading's left side", {40, 100}, Ink::Dark},
    {"inside the heading", {48, 88}, Ink::White},
    {"the value's fill", {48, 130}, Ink::Grey},
    {"the bottom side", {275, 100}, Ink::Dark},
    {"no top side", {275, 80}, Ink::White},
    {"no left side", {200, 90}, Ink::White},
    {"the straight line", {270, 300}, Ink::Red},
    {"under the straight line", {270, 307}, Ink::White},
    {"the turned line", {90, 370}, Ink::Dark},
    {"beside the turned line", {60, 340}, Ink::White},
    {"the picture, scaled to its height", {340, 350}, Ink::Blue},
    {"right of the picture", {392, 350}, Ink::White},
    {"the narrow box's left side", {40, 465}, Ink::Dark},
    {"the narrow box's right side", {70, 465}, Ink::Dark},
};

bool Is(QRgb c, Ink ink)
{
    const int r = qRed(c), g = qGreen(c), b = qBlue(c);
    switch (ink) {
    case Ink::White:
        return r > 230 && g > 230 && b > 230;
    case Ink::Dark:
        return r < 128 && g < 128 && b < 128;
    case Ink::Grey:
        return std::abs(r - 200) < 20 && std::abs(g - 200) < 20 && std::abs(b - 200) < 20;
    case Ink::Red:
        return r > 160 && g < 100 && b < 100;
    case Ink::Blue:
        return b > 160 && r < 100 && g < 100;
    }
    return false;
}

// White everywhere within a pixel of the point; any other ink somewhere within two, as lines are smoothed.
::testing::AssertionResult Shows(const QImage &page, const Probe &probe)
{
    const int reach = probe.ink == Ink::White ? 1 : 2;
    bool any = false, all = true;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            const QPoint p = probe.at + QPoint(dx, dy);
            const bool is = page.valid(p) && Is(page.pixel(p), probe.ink);
            any = any || is;
            all = all && is;
        }
    if (probe.ink == Ink::White ? all : any)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel " << QColor(page.pixel(probe.at)).name().toStdString();
}

// The first page of a PDF as a picture at 96 dots to the inch: a pixel is a report unit.
QImage PageImage(const QString &pdf, const QString &prefix)
{
    QString log;
    EXPECT_TRUE(RunTool(
        u"pdftoppm"_s,
        {u"-r"_s, u"96"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, u"-singlefile"_s, u"-png"_s, pdf, prefix}, 60000,
        &log))
        << log.toStdString();
    return QImage(prefix + u".png"_s).convertToFormat(QImage::Format_RGB32);
}

// What a file holds apart from the time it was written: the entries of an archive one by one with the
// workbook's times of creation and change blanked, a PDF without its date of creation, other files whole.
QByteArray Content(const QByteArray &bytes)
{
    static const QRegularExpression times(u"<dcterms:(created|modified)[^>]*>[^<]*<"_s);
    static const QRegularExpression created(u"/CreationDate \\([^)]*\\)"_s);
    std::vector<TZipEntry> entries;
    if (bytes.startsWith("PK") && ReadZipArchive(bytes, entries)) {
        QByteArray content;
        for (const TZipEntry &e : entries)
            content +=
                e.Name.toUtf8() + '\n' +
                (e.Name == u"docProps/core.xml"_s ? QString::fromUtf8(e.Bytes).replace(times, u"<"_s).toUtf8()
                                                  : e.Bytes) +
                '\n';
        return content;
    }
    if (bytes.startsWith("%PDF"))
        return QString::fromLatin1(bytes).replace(created, QString()).toLatin1();
    return bytes;
}

// The first sheet and the styles of a written workbook.
bool WorkbookParts(const QString &file, QString &sheet, QString &styles)
{
    QFile workbook(file);
    std::vector<TZipEntry> entries;
    if (!workbook.open(QIODevice::ReadOnly) || !ReadZipArchive(workbook.readAll(), entries))
        return false;
    sheet = workbook_widths::Entry(entries, u"xl/worksheets/sheet1.xml"_s);
    styles = workbook_widths::Entry(entries, u"xl/styles.xml"_s);
    return !sheet.isEmpty() && !styles.isEmpty();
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

TEST_F(ExportTest, EveryExportShowsThePagesAsTheyPrint)
{
    MakeFixtureReport();
    const TPreparedReport objects = ObjectsReport();
    // Each file named after its report and format, so the converted files do not meet.
    const QString dir = Home() + QStringLiteral("export/");
    QDir().mkpath(dir);
    const auto file = [&](const QString &name, const QString &ext, const QString &as) {
        return dir + name + "-" + ext + "." + as;
    };
    const std::pair<QString, const TPreparedReport *> reports[] = {{u"fixture"_s, &report_->Prepared},
                                                                   {u"objects"_s, &objects}};
    const TExportFormat office[] = {TExportFormat::Docx, TExportFormat::Odt, TExportFormat::Rtf};
    QStringList officeFiles;
    for (const auto &[name, report] : reports)
        for (TExportFormat format : {TExportFormat::Pdf, TExportFormat::Xlsx, TExportFormat::Docx,
                                     TExportFormat::Odt, TExportFormat::Rtf}) {
            const QString ext = ExportExtension(format);
            SCOPED_TRACE((name + " as " + ext).toStdString());
            ASSERT_TRUE(ExportPreparedReport(*report, format, file(name, ext, ext)));
            if (std::find(std::begin(office), std::end(office), format) != std::end(office))
                officeFiles << file(name, ext, ext);
        }

    QString size;
    EXPECT_EQ(PdfPageCount(file("fixture", "pdf", "pdf"), &size), 1);
    // 100 x 100 mm, in whole points.
    EXPECT_TRUE(size.startsWith(QStringLiteral("283 x 283"))) << size.toStdString();
    QStringList pdfRows;
    for (const QString &line : NonEmptyLines(PdfText(file("fixture", "pdf", "pdf"))))
        pdfRows << line.simplified();
    QStringList expectedPdf;
    for (const QString &row : FixtureRows)
        expectedPdf << QString(row).replace(u'\t', u' ');
    EXPECT_EQ(pdfRows, expectedPdf);

    // The office suite reads the word processor's files back into PDF in one start and the workbook into text
    // in another, each time with its own profile in the test's home and no window.
    const QString out = Home() + QStringLiteral("converted/");
    const QString profile = Home() + QStringLiteral("lo-profile");
    QString log;
    ASSERT_TRUE(OfficeConvert(officeFiles, u"pdf"_s, out, profile, &log)) << log.toStdString();
    ASSERT_TRUE(OfficeConvert({file("fixture", "xlsx", "xlsx")}, u"csv:Text - txt - csv (StarCalc):9,34,76"_s,
                              out, profile, &log))
        << log.toStdString();

    // Every page on its paper and every word where the PDF export prints it.
    for (const auto &[name, report] : reports) {
        std::vector<QSizeF> printedPages;
        const std::vector<TPdfWord> printed = PdfWords(file(name, "pdf", "pdf"), &printedPages);
        ASSERT_EQ(printedPages.size(), report->Pages.size());
        for (TExportFormat format : office) {
            const QString ext = ExportExtension(format);
            SCOPED_TRACE((name + " as " + ext).toStdString());
            std::vector<QSizeF> pages;
            const std::vector<TPdfWord> words = PdfWords(out + name + "-" + ext + ".pdf", &pages);
            ASSERT_EQ(pages.size(), printedPages.size());
            for (std::size_t p = 0; p < pages.size(); ++p) {
                EXPECT_NEAR(pages[p].width(), printedPages[p].width(), 1) << "page " << p + 1;
                EXPECT_NEAR(pages[p].height(), printedPages[p].height(), 1) << "page " << p + 1;
            }
            EXPECT_TRUE(WordsStandAsPrinted(printed, words, 3));
        }
    }
    // Frame sides, fills, lines and the picture as the first page of the objects prints them, judged on the
    // printed page first so that the probes themselves are right.
    const QImage printedPage = PageImage(file("objects", "pdf", "pdf"), Home() + "printed");
    for (const Probe &probe : ObjectProbes) {
        SCOPED_TRACE(probe.what);
        EXPECT_TRUE(Shows(printedPage, probe));
    }
    for (TExportFormat format : office) {
        const QString ext = ExportExtension(format);
        SCOPED_TRACE(ext.toStdString());
        const QImage page = PageImage(out + "objects-" + ext + ".pdf", Home() + "page-" + ext);
        for (const Probe &probe : ObjectProbes) {
            SCOPED_TRACE(probe.what);
            EXPECT_TRUE(Shows(page, probe));
        }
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

TEST_F(ExportTest, AReportExportedTwiceGivesTheSameFilesApartFromTheirTimes)
{
    const TPreparedReport report = ObjectsReport();
    for (TExportFormat format :
         {TExportFormat::Pdf, TExportFormat::Xlsx, TExportFormat::Docx, TExportFormat::Odt,
          TExportFormat::Rtf, TExportFormat::Tiff, TExportFormat::Jpeg, TExportFormat::Gif}) {
        const QString ext = ExportExtension(format);
        SCOPED_TRACE(ext.toStdString());
        for (const char *name : {"first", "second"})
            ASSERT_TRUE(ExportPreparedReport(report, format, Home() + QLatin1String(name) + u"."_s + ext));
        // Pictures of pages: a page after the first goes to a file of its own.
        const bool pictures =
            format == TExportFormat::Tiff || format == TExportFormat::Jpeg || format == TExportFormat::Gif;
        for (const QString &page :
             pictures ? QStringList{QString(), u"_2"_s, u"_3"_s} : QStringList{QString()}) {
            const QByteArray first = ReadBytes(Home() + u"first"_s + page + u"."_s + ext);
            ASSERT_FALSE(first.isEmpty());
            EXPECT_TRUE(
                BytesEqual(Content(first), Content(ReadBytes(Home() + u"second"_s + page + u"."_s + ext))));
        }
    }
}

// A figure the report shows is a number cell of the workbook that shows its decimals, so that the sheet adds
// it up; a code, an operation number, a date and a figure with its unit stay text as shown.
TEST_F(ExportTest, TheWorkbookHoldsFiguresAsNumbersWithTheirDecimals)
{
    struct Case {
        const char *text;
        const char *value;  // the cell's value; empty for a text cell
        const char *format; // the number format the cell shows it with
    };
    const Case cases[] = {
        {"2.118", "2.118", "0.000"},
        {"  64.00", "64", "0.00"},
        {"-3", "-3", "0"},
        {"0.5", "0.5", "0.0"},
        {"007", "", ""},
        {".4", "", ""},
        {"1.", "", ""},
        {"16.12.2026", "", ""},
        {"30.05 $", "", ""},
        {"00:12:44", "", ""},
        {"12345678901234567", "", ""},
    };
    TPreparedReport report;
    TPreparedPage page;
    page.WidthMm = 210;
    page.HeightMm = 297;
    double top = 40;
    for (const Case &c : cases) {
        TPreparedItem item;
        item.Text = QString::fromUtf8(c.text);
        item.Rect = QRectF(40, top, 200, 20);
        top += 20;
        page.Items.push_back(item);
    }
    report.Pages.push_back(page);
    const QString file = Home() + u"figures.xlsx"_s;
    ASSERT_TRUE(ExportPreparedReport(report, TExportFormat::Xlsx, file));

    QString sheet, styles;
    ASSERT_TRUE(WorkbookParts(file, sheet, styles));
    // The number format of each cell style: cellXfs in order, their numFmtId, and the codes of the workbook's
    // own formats.
    std::map<int, QString> codes;
    static const QRegularExpression numFmt(u"<numFmt numFmtId=\"(\\d+)\" formatCode=\"([^\"]*)\""_s);
    for (auto it = numFmt.globalMatch(styles); it.hasNext();) {
        const auto m = it.next();
        codes[m.captured(1).toInt()] = m.captured(2);
    }
    codes[0] = u"General"_s;
    codes[1] = u"0"_s; // a built-in format the library takes for "0"
    codes[2] = u"0.00"_s;
    const QString xfs = styles.section(u"<cellXfs"_s, 1).section(u"</cellXfs>"_s, 0, 0);
    std::vector<QString> formatOfStyle;
    static const QRegularExpression xf(u"<xf [^>]*numFmtId=\"(\\d+)\""_s);
    for (auto it = xf.globalMatch(xfs); it.hasNext();)
        formatOfStyle.push_back(codes[it.next().captured(1).toInt()]);

    static const QRegularExpression cell(u"<c r=\"A(\\d+)\"([^>]*)>(.*?)</c>"_s);
    std::map<int, QRegularExpressionMatch> cells;
    for (auto it = cell.globalMatch(sheet); it.hasNext();) {
        const auto m = it.next();
        cells[m.captured(1).toInt()] = m;
    }
    int row = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(cells.count(row));
        const QRegularExpressionMatch &m = cells[row++];
        const QString attributes = m.captured(2);
        if (QByteArray(c.value).isEmpty()) {
            EXPECT_TRUE(attributes.contains(u"t=\"s\""_s)) << attributes.toStdString();
            continue;
        }
        EXPECT_FALSE(attributes.contains(u"t=\""_s)) << attributes.toStdString();
        EXPECT_EQ(m.captured(3), u"<v>"_s + QString::fromUtf8(c.value) + u"</v>"_s);
        static const QRegularExpression style(u"s=\"(\\d+)\""_s);
        const int s = style.match(attributes).captured(1).toInt();
        ASSERT_LT(std::size_t(s), formatOfStyle.size());
        EXPECT_EQ(formatOfStyle[std::size_t(s)], QString::fromUtf8(c.format));
    }
}

// Where the report's columns interleave, a figure's column can be narrower than the figure, which a
// spreadsheet shows as "###": the number cell stands over the columns its box covers on the page while they
// are empty in its row, aligned as there; a box narrower than its figure widens the figure's last column, the
// columns keeping their order.
TEST_F(ExportTest, EveryFigureOfTheWorkbookIsReadableAtItsColumnsWidth)
{
    const auto text = [](const QString &t, const QRectF &rect, Qt::Alignment align = Qt::AlignLeft) {
        return TextItem(t, rect, align | Qt::AlignTop, 8);
    };
    TPreparedReport report;
    TPreparedPage page;
    page.WidthMm = 210;
    page.HeightMm = 297;
    // Headings whose left edges fall inside the figures' boxes: columns from 40, 44, 48 and 100.
    page.Items.push_back(text(u"Factor"_s, {44, 20, 50, 20}));
    page.Items.push_back(text(u"Length"_s, {48, 40, 50, 20}));
    // A figure at the right of its box beside a text; a figure in the middle of its box, alone in its row:
    // both over columns A to C, which their boxes cover.
    page.Items.push_back(text(u"857.0"_s, {40, 60, 60, 20}, Qt::AlignRight));
    page.Items.push_back(text(u"Note"_s, {100, 60, 60, 20}));
    page.Items.push_back(text(u"2.5"_s, {40, 80, 60, 20}, Qt::AlignHCenter));
    // A figure whose box is narrower than the figure, a text right beside it.
    page.Items.push_back(text(u"123456.789"_s, {40, 100, 4, 20}));
    page.Items.push_back(text(u"beside"_s, {44, 100, 50, 20}));
    // Two figures in one cell: the later one writes over the first, and neither is merged.
    page.Items.push_back(text(u"7.5"_s, {40, 120, 60, 20}));
    page.Items.push_back(text(u"8.5"_s, {41, 120, 60, 20}));
    report.Pages.push_back(page);
    const QString file = Home() + u"figures.xlsx"_s;
    ASSERT_TRUE(ExportPreparedReport(report, TExportFormat::Xlsx, file));
    EXPECT_EQ(NumbersWiderThanTheirColumns(file), QStringList());

    QString sheet, styles;
    ASSERT_TRUE(WorkbookParts(file, sheet, styles));
    QStringList merged;
    static const QRegularExpression merge(u"<mergeCell ref=\"([A-Z0-9:]+)\""_s);
    for (auto it = merge.globalMatch(sheet); it.hasNext();)
        merged << it.next().captured(1);
    EXPECT_EQ(merged, (QStringList{u"A3:C3"_s, u"A4:C4"_s}));
    // The texts in the columns of their left edges, in their order.
    for (const char *cell : {"B1", "C2", "D3", "B5"})
        EXPECT_TRUE(sheet.contains(u"<c r=\""_s + QLatin1String(cell) + u"\" "_s)) << cell;
    // The figures aligned as on the page.
    std::vector<QString> xfs;
    static const QRegularExpression xf(u"<xf [^>]*?(/>|>.*?</xf>)"_s);
    for (auto it = xf.globalMatch(styles.section(u"<cellXfs"_s, 1).section(u"</cellXfs>"_s, 0, 0));
         it.hasNext();)
        xfs.push_back(it.next().captured(0));
    const auto alignment = [&](const char *cell) {
        const QRegularExpression style(u"<c r=\""_s + QLatin1String(cell) + u"\" s=\"(\\d+)\""_s);
        const std::size_t s = std::size_t(style.match(sheet).captured(1).toInt());
        return s < xfs.size() ? QRegularExpression(u"horizontal=\"(\\w+)\""_s).match(xfs[s]).captured(1)
                              : u"?"_s;
    };
    EXPECT_EQ(alignment("A3"), u"right"_s);
    EXPECT_EQ(alignment("A4"), u"center"_s);
    EXPECT_EQ(alignment("A5"), u"left"_s);
}

namespace
{
// A line of fixed-pitch text with letters of East Asian width prints each of them on two cells: the letter
// after four such letters stands where it stands after eight plain characters, whatever face stands in for
// them, in the preview's and the picture exports' drawing.
TEST_F(ExportTest, WideLettersPrintOnTwoCellsOfAFixedPitchText)
{
    const auto inkRight = [](const QString &text) {
        TPreparedPage page;
        TPreparedItem item;
        item.Rect = QRectF(40, 40, 500, 30);
        item.Text = text;
        item.WordWrap = false;
        item.Font = MakeReportFont(QFontDatabase::systemFont(QFontDatabase::FixedFont).family(), 12, 0);
        page.Items.push_back(item);
        const QImage image = RenderPreparedPage(page);
        int32_t right = -1;
        for (int32_t x = 0; x < image.width(); ++x)
            for (int32_t y = 40; y < 70; ++y)
                if (qGray(image.pixel(x, y)) < 128)
                    right = x;
        return right;
    };
    EXPECT_NEAR(inkRight(u"中文縫製|"_s), inkRight(u"00000000|"_s), 1);
    EXPECT_NEAR(inkRight(u"Об中|"_s), inkRight(u"Об00|"_s), 1);
}
} // namespace
