// Exports of prepared pages: PDF drawn like the printed page; TIFF, JPEG and GIF as pictures of the pages at
// 96 dpi (a page after the first goes to "<name>_<page>"); XLSX as rows of text cells read off the page in
// reading order; DOCX, ODT and RTF with every object at its printed place (rp_office.h) (platform, report
// engine).
#pragma once

#include "rp_report.h"

#include <QImage>

class QPrinter;

enum class TExportFormat { Pdf, Xlsx, Docx, Odt, Rtf, Tiff, Jpeg, Gif };

// The file extension of a format, without the dot.
QString ExportExtension(TExportFormat format);
// Writes the file whole; false when it could not be written (the old file then stays as it was).
bool ExportPreparedReport(const TPreparedReport &report, TExportFormat format, const QString &path);
// The picture of one page at 96 dpi on white; a null image when it is too large to be made (past 2 GiB).
QImage RenderPreparedPage(const TPreparedPage &page);
// The GIF file of a picture: an 8-bit copy of at most 256 colours; empty when giflib refuses it.
QByteArray EncodeGif(const QImage &image);

// Prints every page on a printer that is set up already.
bool PrintPreparedReport(const TPreparedReport &report, QPrinter &printer);

// The text of a text item as the exports write it: rich text as its plain text.
QString PlainText(const TPreparedItem &item);

// One row of text read off a page: cells left to right that share a top edge.
struct TTextCell {
    double Left = 0;
    const TPreparedItem *Item = nullptr;
};
struct TTextRow {
    double Top = 0;
    std::vector<TTextCell> Cells;
};
std::vector<TTextRow> TextRowsOfPage(const TPreparedPage &page);
