// Exports of prepared pages: PDF drawn like the printed page; XLSX, DOCX, ODT and RTF as rows of text cells
// read off the page in reading order (platform, report engine).
#pragma once

#include "rp_report.h"

class QPrinter;

enum class TExportFormat { Pdf, Xlsx, Docx, Odt, Rtf };

// The file extension of a format, without the dot.
QString ExportExtension(TExportFormat format);
// Writes the file whole; false when it could not be written (the old file then stays as it was).
bool ExportPreparedReport(const TPreparedReport &report, TExportFormat format, const QString &path);
// Prints every page on a printer that is set up already.
bool PrintPreparedReport(const TPreparedReport &report, QPrinter &printer);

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
