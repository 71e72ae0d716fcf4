// The open technology as a plain text file of fixed line order for another program (technology reports,
// printing and exports).
#pragma once

#include "dt_root.h"

#include <QString>
#include <QStringList>

// The file's lines: the header five, then five per line of the document; priceFormat is "w.d" for the rates.
QStringList BuildTechTextLines(const Ops &doc, const QString &priceFormat);
// Writes the lines in the ANSI code page with CR LF through the safe save; a failure is reported with
// "cm012" and keeps the file that was there.
bool SaveTechTextFile(const QString &file, const Ops &doc);
// The save dialog in the folder of "expfile", then the file of CurOps; "expfile" follows a written file only.
void ExportTechToTextFile();
