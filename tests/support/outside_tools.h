// Outside programs that judge what the program writes (poppler for PDF, the office suite for office files),
// each run with an argument list and a time limit so that a test never hangs on one.
#pragma once

#include <QRectF>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

// Runs a program; true when it ended by itself within the limit with exit code 0. Its standard output lands
// in out when given; on a failure, why lands there.
bool RunTool(const QString &program, const QStringList &arguments, int timeoutMs, QString *out = nullptr);

// The page count pdfinfo reads (-1 when it cannot), and its "Page size" line.
int PdfPageCount(const QString &pdf, QString *pageSize = nullptr);
// The text pdftotext reads, in its layout mode (pages separated by form feeds).
QString PdfText(const QString &pdf);

// A word of a PDF as pdftotext finds it, in points from its page's top left.
struct TPdfWord {
    int Page = 1;
    QString Text;
    QRectF Box;
};
// The words of every page in the order pdftotext reads them; the pages' sizes in points land in pageSizes.
std::vector<TPdfWord> PdfWords(const QString &pdf, std::vector<QSizeF> *pageSizes = nullptr);
// Every word of printed stands on the same page of other within tolerance points (its middle, either way),
// and other holds no word more.
::testing::AssertionResult WordsStandAsPrinted(const std::vector<TPdfWord> &printed,
                                               const std::vector<TPdfWord> &other, double tolerance);

// Converts files with the office suite into outDir, each under its own name with the new extension: no
// window, and a profile of its own in profileDir, so that suites running at the same time never share one.
// True when every file was converted.
bool OfficeConvert(const QStringList &files, const QString &format, const QString &outDir,
                   const QString &profileDir, QString *log = nullptr);
