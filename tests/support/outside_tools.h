// Outside programs that judge what the program writes (poppler for PDF, the office suite for office files),
// each run with an argument list and a time limit so that a test never hangs on one.
#pragma once

#include <QString>
#include <QStringList>

// Runs a program; true when it ended by itself within the limit with exit code 0. Its standard output lands
// in out when given; on a failure, why lands there.
bool RunTool(const QString &program, const QStringList &arguments, int timeoutMs, QString *out = nullptr);

// The page count pdfinfo reads (-1 when it cannot), and its "Page size" line.
int PdfPageCount(const QString &pdf, QString *pageSize = nullptr);
// The text pdftotext reads, in its layout mode (pages separated by form feeds).
QString PdfText(const QString &pdf);
