#include "rp_export.h"

#include "p_safesave.h"
#include "p_zip.h"
#include "rp_office.h"
#include "rp_paint.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocumentFragment>

#include <gif_lib.h>
#include <xlsxwriter.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

namespace
{

// Items whose tops differ by less than this share a row.
constexpr double RowTolerance = 2.0;

QPageLayout LayoutOf(const TPreparedPage &page)
{
    const QPageSize size(QSizeF(std::min(page.WidthMm, page.HeightMm), std::max(page.WidthMm, page.HeightMm)),
                         QPageSize::Millimeter);
    return QPageLayout(size, page.WidthMm > page.HeightMm ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

bool PaintPages(const TPreparedReport &report, QPagedPaintDevice &device)
{
    QPainter painter;
    for (std::size_t i = 0; i < report.Pages.size(); ++i) {
        const TPreparedPage &page = report.Pages[i];
        device.setPageLayout(LayoutOf(page));
        if (i == 0) {
            if (!painter.begin(&device))
                return false;
        } else if (!device.newPage())
            return false;
        painter.save();
        BeginReportUnits(painter);
        PaintPreparedPage(painter, page);
        painter.restore();
    }
    return !painter.isActive() || painter.end();
}

bool ExportPdf(const TPreparedReport &report, const QString &path)
{
    // Written into a temporary folder first, so a failure never leaves half a file over the old one.
    QTemporaryDir dir;
    if (!dir.isValid())
        return false;
    const QString temp = dir.filePath(QStringLiteral("report.pdf"));
    {
        QPdfWriter writer(temp);
        writer.setResolution(1200);
        writer.setTitle(report.FileName);
        writer.setCreator(QStringLiteral("KRVTechn"));
        if (report.Pages.empty()) {
            QPainter painter(&writer); // one blank page
        } else if (!PaintPages(report, writer))
            return false;
    }
    QFile file(temp);
    return file.open(QIODevice::ReadOnly) && SafeSave(path, file.readAll());
}

// The sheet prints on the report's paper, turned and with its margins, scaled to the page's width as the
// report's columns are laid out across one page.
void SetSheetPage(lxw_worksheet *sheet, const TPreparedPage &page)
{
    // The workbook names papers by number; a size of the report's own is left to the printer.
    struct Paper {
        uint8_t number;
        double shortSide, longSide;
    };
    static const Paper papers[] = {
        {9, 210, 297}, {8, 297, 420}, {11, 148, 210}, {1, 215.9, 279.4}, {5, 215.9, 355.6}};
    const double shortSide = std::min(page.WidthMm, page.HeightMm);
    const double longSide = std::max(page.WidthMm, page.HeightMm);
    for (const Paper &p : papers)
        if (std::abs(p.shortSide - shortSide) < 1 && std::abs(p.longSide - longSide) < 1)
            worksheet_set_paper(sheet, p.number);
    if (page.WidthMm > page.HeightMm)
        worksheet_set_landscape(sheet);
    else
        worksheet_set_portrait(sheet);
    constexpr double MmPerInch = 25.4;
    worksheet_set_margins(sheet, page.LeftMargin / MmPerInch, page.RightMargin / MmPerInch,
                          page.TopMargin / MmPerInch, page.BottomMargin / MmPerInch);
    worksheet_fit_to_pages(sheet, 1, 0);
}

// A text that is a plain decimal number as the report shows it ("2.118", "  64.00", "-3"): its value and its
// decimals. A code with a leading zero ("007"), an operation number (".4", "1."), a date or a figure with
// its unit stays text, as does one of more digits than a double holds.
bool ShownNumber(const QString &text, double &value, int &decimals)
{
    static const QRegularExpression number(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.([0-9]+))?$"));
    const QString trimmed = text.trimmed();
    const QRegularExpressionMatch m = number.match(trimmed);
    if (!m.hasMatch() || m.captured(1).size() + m.captured(3).size() > 15)
        return false;
    bool ok = false;
    value = trimmed.toDouble(&ok);
    decimals = int(m.captured(3).size());
    return ok;
}

// A spreadsheet keeps this many pixels of a cell clear of its text: a column of n digits of seven pixels is
// n * 7 + 5 pixels wide, and a number wider than that shows as "###".
constexpr double CellPadding = 5;

// A text cell of the sheet, or a number cell that stands over the columns its text box covers on the page.
struct TSheetCell {
    const TPreparedItem *Item = nullptr;
    QString Shown;
    lxw_row_t Row = 0;
    lxw_col_t Column = 0, Last = 0;
    bool IsNumber = false;
    double Value = 0;
    int Decimals = -1;
};

// A figure as a number cell holds it: the shortest text that reads back as the double nearest the shown
// decimal, which for a decimal of up to 15 digits is that decimal itself ("73.60" is "73.6").
QByteArray CellNumberText(double value)
{
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    return written.ec == std::errc() ? QByteArray(text, int(written.ptr - text))
                                     : QByteArray::number(value, 'g', 17);
}

// The library writes a number with 16 significant digits, so that 73.6 reads "73.59999999999999" in the file,
// which a spreadsheet shows so in a wider format: each number cell's value is written again as the figure's
// own text (numbers, by cell reference). False when the sheet does not hold every one of them as written.
bool WriteShownNumbers(const QString &file, const std::map<QByteArray, QByteArray> &numbers)
{
    QFile f(file);
    std::vector<TZipEntry> entries;
    if (!f.open(QIODevice::ReadOnly) || !ReadZipArchive(f.readAll(), entries))
        return false;
    f.close();
    static const QRegularExpression cell(QStringLiteral("<c r=\"([A-Z]+[0-9]+)\"([^>]*)><v>([^<]*)</v></c>"));
    std::size_t rewritten = 0;
    TZipWriter zip;
    for (const TZipEntry &e : entries) {
        QByteArray bytes = e.Bytes;
        if (e.Name.startsWith(QStringLiteral("xl/worksheets/")) && e.Name.endsWith(QStringLiteral(".xml"))) {
            const QString xml = QString::fromUtf8(e.Bytes);
            QString out;
            out.reserve(xml.size());
            qsizetype from = 0;
            for (auto it = cell.globalMatch(xml); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                const auto number = numbers.find(m.captured(1).toLatin1());
                // A cell with a type holds a text or a formula's result, never a figure of ours.
                if (number == numbers.end() || m.captured(2).contains(QStringLiteral(" t=\"")))
                    continue;
                out += QStringView(xml).mid(from, m.capturedStart(3) - from);
                out += QString::fromLatin1(number->second);
                from = m.capturedEnd(3);
                ++rewritten;
            }
            out += QStringView(xml).mid(from);
            bytes = out.toUtf8();
        }
        zip.AddFile(e.Name, bytes);
    }
    if (rewritten != numbers.size())
        return false;
    const QByteArray archive = zip.ToBytes();
    return !archive.isEmpty() && f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           f.write(archive) == archive.size() && f.flush();
}

lxw_format_alignments SheetAlignment(Qt::Alignment align)
{
    if (align & Qt::AlignHCenter)
        return LXW_ALIGN_CENTER;
    if (align & Qt::AlignRight)
        return LXW_ALIGN_RIGHT;
    return LXW_ALIGN_LEFT;
}

bool ExportXlsx(const TPreparedReport &report, const QString &path)
{
    // The library writes only to a named file: a temporary one, then copied whole over the target.
    QTemporaryDir dir;
    if (!dir.isValid())
        return false;
    const QByteArray temp = dir.filePath(QStringLiteral("report.xlsx")).toLocal8Bit();
    lxw_workbook *book = workbook_new(temp.constData());
    if (!book)
        return false;
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    if (sheet && !report.Pages.empty())
        SetSheetPage(sheet, report.Pages.front());
    // Columns are the distinct left edges of the text over the whole report.
    std::vector<double> lefts;
    std::vector<std::vector<TTextRow>> rowsOfPages;
    for (const TPreparedPage &page : report.Pages) {
        rowsOfPages.push_back(TextRowsOfPage(page));
        for (const TTextRow &row : rowsOfPages.back())
            for (const TTextCell &cell : row.Cells)
                lefts.push_back(cell.Left);
    }
    std::sort(lefts.begin(), lefts.end());
    std::vector<double> columns;
    for (double l : lefts)
        if (columns.empty() || l - columns.back() > RowTolerance)
            columns.push_back(l);
    bool ok = sheet != nullptr;
    // Each column as wide as the page gives it, up to the next column or the right margin (report units are
    // pixels at 96 to the inch, as the workbook counts them), so that the sheet scaled to the page's width
    // prints at the report's own size.
    std::vector<double> widths(columns.size());
    if (!report.Pages.empty()) {
        const TPreparedPage &page = report.Pages.front();
        const double right = (page.WidthMm - page.RightMargin) / 25.4 * 96.0;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const double next = c + 1 < columns.size() ? columns[c + 1] : std::max(right, columns[c] + 1);
            widths[c] = double(std::lround(next - columns[c]));
        }
    }

    // The cells row by row. Where the report's columns interleave (a table under another one), a column can
    // be narrower than a figure in it, and a spreadsheet never lets a number spill into the cell beside it: a
    // number cell is merged over the columns its text box covers on the page while they are empty in its row,
    // and aligned as it is there.
    std::vector<TSheetCell> cells;
    lxw_row_t rowIndex = 0;
    for (const auto &rows : rowsOfPages) {
        for (const TTextRow &row : rows) {
            const std::size_t first = cells.size();
            for (const TTextCell &cell : row.Cells) {
                const auto col = std::lower_bound(columns.begin(), columns.end(), cell.Left - RowTolerance);
                TSheetCell c;
                c.Item = cell.Item;
                c.Shown = PlainText(*cell.Item);
                c.Row = rowIndex;
                c.Column = c.Last = lxw_col_t(col - columns.begin());
                // A number is a number cell that shows its decimals, so that the sheet can add it up.
                c.IsNumber = ShownNumber(c.Shown, c.Value, c.Decimals);
                cells.push_back(c);
            }
            for (std::size_t i = first; i < cells.size(); ++i) {
                TSheetCell &c = cells[i];
                if (!c.IsNumber)
                    continue;
                const auto taken = [&](lxw_col_t column) {
                    for (std::size_t k = first; k < cells.size(); ++k)
                        if (k != i && cells[k].Column == column)
                            return true;
                    return false;
                };
                // A text in the same cell writes over the figure, as it always did; two merged ranges from
                // one cell would make a workbook the spreadsheet has to mend.
                if (taken(c.Column))
                    continue;
                while (std::size_t(c.Last) + 1 < columns.size() &&
                       columns[c.Last + 1] < c.Item->Rect.right() - RowTolerance && !taken(c.Last + 1))
                    ++c.Last;
            }
            ++rowIndex;
        }
    }
    // A figure still wider than its cells (its box on the page narrower than the spreadsheet needs) widens
    // the last of them; the spans are taken by their last column, so each sees the widths before it settled.
    std::vector<const TSheetCell *> byLast;
    for (const TSheetCell &c : cells)
        if (c.IsNumber)
            byLast.push_back(&c);
    std::stable_sort(byLast.begin(), byLast.end(),
                     [](const TSheetCell *a, const TSheetCell *b) { return a->Last < b->Last; });
    for (const TSheetCell *c : byLast) {
        double has = 0;
        for (lxw_col_t k = c->Column; k <= c->Last; ++k)
            has += widths[k];
        const double needs = MeasureTextWidth(c->Shown.trimmed(), c->Item->Font) + CellPadding;
        if (has < needs)
            widths[c->Last] += std::ceil(needs - has);
    }
    for (std::size_t c = 0; ok && c < columns.size(); ++c)
        worksheet_set_column_pixels(sheet, lxw_col_t(c), lxw_col_t(c), uint32_t(widths[c]), nullptr);

    std::map<QString, lxw_format *> formats;
    std::map<QByteArray, QByteArray> numbers;
    for (const TSheetCell &c : cells) {
        if (!ok)
            break;
        const TPreparedItem &item = *c.Item;
        const lxw_format_alignments align = SheetAlignment(item.Align);
        const QString key = item.Font.toString() + item.FontColor.name() + u'#' +
                            QString::number(c.IsNumber ? c.Decimals : -1) + u'#' +
                            QString::number(c.IsNumber ? int(align) : -1);
        lxw_format *&format = formats[key];
        if (!format) {
            format = workbook_add_format(book);
            const QByteArray family = item.Font.family().toUtf8();
            format_set_font_name(format, family.constData());
            format_set_font_size(format, item.Font.pointSizeF());
            if (item.Font.bold())
                format_set_bold(format);
            if (item.Font.italic())
                format_set_italic(format);
            format_set_font_color(format, lxw_color_t(item.FontColor.rgb() & 0xFFFFFF));
            if (c.IsNumber) {
                const QByteArray pattern =
                    c.Decimals > 0 ? "0." + QByteArray(c.Decimals, '0') : QByteArray("0");
                format_set_num_format(format, pattern.constData());
                format_set_align(format, align);
            }
        }
        if (c.Last > c.Column &&
            worksheet_merge_range(sheet, c.Row, c.Column, c.Row, c.Last, "", format) != LXW_NO_ERROR)
            ok = false;
        const QByteArray text = c.Shown.toUtf8();
        const lxw_error written =
            c.IsNumber ? worksheet_write_number(sheet, c.Row, c.Column, c.Value, format)
                       : worksheet_write_string(sheet, c.Row, c.Column, text.constData(), format);
        if (written != LXW_NO_ERROR)
            ok = false;
        // A later text in the same cell writes over a figure.
        char reference[LXW_MAX_CELL_NAME_LENGTH];
        lxw_rowcol_to_cell(reference, c.Row, c.Column);
        if (c.IsNumber)
            numbers[reference] = CellNumberText(c.Value);
        else
            numbers.erase(reference);
    }
    if (workbook_close(book) != LXW_NO_ERROR || !ok ||
        !WriteShownNumbers(QString::fromLocal8Bit(temp), numbers))
        return false;
    QFile file(QString::fromLocal8Bit(temp));
    return file.open(QIODevice::ReadOnly) && SafeSave(path, file.readAll());
}

// The file of page n (from 0): the path itself for the first, "<name>_<n + 1>.<ext>" beside it after that.
QString PageFilePath(const QString &path, size_t n)
{
    if (n == 0)
        return path;
    const QFileInfo fi(path);
    const QString suffix = fi.suffix().isEmpty() ? QString() : QStringLiteral(".") + fi.suffix();
    return fi.path() + QLatin1Char('/') + fi.completeBaseName() + QLatin1Char('_') + QString::number(n + 1) +
           suffix;
}

int GifWrite(GifFileType *gif, const GifByteType *data, int length)
{
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(data), length);
    return length;
}

bool ExportPictures(const TPreparedReport &report, TExportFormat format, const QString &path)
{
    if (report.Pages.empty())
        return false;
    for (size_t n = 0; n < report.Pages.size(); ++n) {
        const QImage image = RenderPreparedPage(report.Pages[n]);
        if (image.isNull())
            return false;
        QByteArray bytes;
        if (format == TExportFormat::Gif) {
            bytes = EncodeGif(image);
        } else {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, format == TExportFormat::Tiff ? "tiff" : "jpeg");
            if (!writer.write(image))
                return false;
        }
        if (bytes.isEmpty() || !SafeSave(PageFilePath(path, n), bytes))
            return false;
    }
    return true;
}

} // namespace

QString PlainText(const TPreparedItem &item)
{
    return item.Kind == TPreparedKind::RichText ? QTextDocumentFragment::fromHtml(item.Text).toPlainText()
                                                : item.Text;
}

QImage RenderPreparedPage(const TPreparedPage &page)
{
    constexpr double pixelsPerMM = 96.0 / 25.4;
    const double w = std::ceil(page.WidthMm * pixelsPerMM), h = std::ceil(page.HeightMm * pixelsPerMM);
    if (!(w >= 1 && h >= 1) || w * h * 4 > double(std::numeric_limits<int32_t>::max()))
        return {};
    QImage image(int(w), int(h), QImage::Format_RGB32);
    if (image.isNull())
        return {};
    image.setDotsPerMeterX(int(std::lround(pixelsPerMM * 1000)));
    image.setDotsPerMeterY(int(std::lround(pixelsPerMM * 1000)));
    image.fill(Qt::white);
    QPainter painter(&image);
    BeginReportUnits(painter);
    PaintPreparedPage(painter, page);
    return image;
}

QByteArray EncodeGif(const QImage &image)
{
    const QImage indexed = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    if (indexed.isNull() || indexed.width() > 65535 || indexed.height() > 65535)
        return {};
    QByteArray out;
    int error = 0;
    GifFileType *gif = EGifOpen(&out, GifWrite, &error);
    if (!gif)
        return {};
    // GIF colour maps hold a power of two of entries.
    const QList<QRgb> table = indexed.colorTable();
    int bits = 1;
    while ((1 << bits) < table.size())
        ++bits;
    ColorMapObject *map = GifMakeMapObject(1 << bits, nullptr);
    bool ok = map != nullptr;
    if (ok) {
        for (int i = 0; i < map->ColorCount; ++i) {
            const QRgb c = i < table.size() ? table[i] : qRgb(0, 0, 0);
            map->Colors[i] = GifColorType{GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))};
        }
        ok = EGifPutScreenDesc(gif, indexed.width(), indexed.height(), bits, 0, map) == GIF_OK &&
             EGifPutImageDesc(gif, 0, 0, indexed.width(), indexed.height(), false, nullptr) == GIF_OK;
        for (int y = 0; ok && y < indexed.height(); ++y)
            ok = EGifPutLine(gif, const_cast<GifPixelType *>(indexed.constScanLine(y)), indexed.width()) == GIF_OK;
        GifFreeMapObject(map);
    }
    if (EGifCloseFile(gif, &error) != GIF_OK)
        ok = false;
    return ok ? out : QByteArray();
}

std::vector<TTextRow> TextRowsOfPage(const TPreparedPage &page)
{
    std::vector<const TPreparedItem *> texts;
    for (const TPreparedItem &item : page.Items)
        if ((item.Kind == TPreparedKind::Text || item.Kind == TPreparedKind::RichText) &&
            !item.Text.isEmpty())
            texts.push_back(&item);
    std::stable_sort(texts.begin(), texts.end(), [](const TPreparedItem *a, const TPreparedItem *b) {
        return a->Rect.top() < b->Rect.top();
    });
    std::vector<TTextRow> rows;
    for (const TPreparedItem *item : texts) {
        if (rows.empty() || item->Rect.top() - rows.back().Top >= RowTolerance)
            rows.push_back({item->Rect.top(), {}});
        rows.back().Cells.push_back({item->Rect.left(), item});
    }
    for (TTextRow &row : rows)
        std::stable_sort(row.Cells.begin(), row.Cells.end(),
                         [](const TTextCell &a, const TTextCell &b) { return a.Left < b.Left; });
    return rows;
}

QString ExportExtension(TExportFormat format)
{
    switch (format) {
    case TExportFormat::Pdf:
        return QStringLiteral("pdf");
    case TExportFormat::Xlsx:
        return QStringLiteral("xlsx");
    case TExportFormat::Docx:
        return QStringLiteral("docx");
    case TExportFormat::Odt:
        return QStringLiteral("odt");
    case TExportFormat::Rtf:
        return QStringLiteral("rtf");
    case TExportFormat::Tiff:
        return QStringLiteral("tif");
    case TExportFormat::Jpeg:
        return QStringLiteral("jpg");
    case TExportFormat::Gif:
        return QStringLiteral("gif");
    }
    return {};
}

bool ExportPreparedReport(const TPreparedReport &report, TExportFormat format, const QString &path)
{
    switch (format) {
    case TExportFormat::Pdf:
        return ExportPdf(report, path);
    case TExportFormat::Xlsx:
        return ExportXlsx(report, path);
    case TExportFormat::Docx:
        return ExportPreparedDocx(report, path);
    case TExportFormat::Odt:
        return ExportPreparedOdt(report, path);
    case TExportFormat::Rtf:
        return ExportPreparedRtf(report, path);
    case TExportFormat::Tiff:
    case TExportFormat::Jpeg:
    case TExportFormat::Gif:
        return ExportPictures(report, format, path);
    }
    return false;
}

bool PrintPreparedReport(const TPreparedReport &report, QPrinter &printer)
{
    printer.setFullPage(true);
    printer.setDocName(report.FileName);
    return !report.Pages.empty() && PaintPages(report, printer);
}
