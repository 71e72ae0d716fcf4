// The marker file: one reader and one writer of its line-oriented text form, every older format branch in
// the reader (markers, plotting and cutting).
#pragma once

#include "mk_marker.h"

#include <QByteArray>
#include <QString>

// The format this program writes.
constexpr int32_t MarkerFormat = 371;

// A damaged file (a count past its table, a reference to nothing, a cut) gives the read error with the file
// name, an empty marker and false; nothing of it is half taken.
bool ReadMarkerFile(fullmark &fm, const QString &name);
// The same from bytes in memory; no box, the caller reports.
bool ReadMarkerBytes(fullmark &fm, const QByteArray &bytes);
// The file's bytes; the writer sets what the format records (format number, counts, the Unicode flag).
QByteArray BuildMarkerFile(fullmark &fm, bool withIdentity);
// Saved whole through the safe save: a failure shows the write error, keeps the old file and answers false.
bool WriteMarkerFile(fullmark &fm, const QString &name, bool withIdentity);
// Sorted by right edge first; moved-out pieces are left out of the file but stay in memory.
bool SaveMarkerFile(fullmark &fm, const QString &name, bool withIdentity);
