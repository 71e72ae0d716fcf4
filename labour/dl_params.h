// The parameter file "dData.lg1" of the automatic division: workers per kind, the two weight matrices, the
// tolerance and the options, read over the defaults and written whole (division of labour).
#pragma once

#include "dl_divdata.h"

#include <QByteArray>
#include <QString>

// TechDBFolder + "dData.lg1".
QString DivisionParamsFileName();

// The file's bytes: two empty lines, then one value a line, integers right-aligned in 8 characters and the
// percentages 9 wide with 3 decimals, every value followed by three zeros.
QByteArray BuildDivisionParams(const TAutoDivision &d);
// Reads the bytes over the fields. The blocks after line 45 (line 46, lines 47..110, line 111) are read
// only while the file goes on, so shorter files of older programs are taken; a value that is not a number
// stops the reading and what was read before it stays. False when it stopped so.
bool ParseDivisionParams(const QByteArray &bytes, TAutoDivision &d);

// A missing file leaves the fields as they are; a damaged one keeps what was read before the damage and is
// named in the read error.
void LoadDivisionParams(TAutoDivision &d);
// Written through a temporary file; a failure is shown with the file's name and the old file stays. A file
// another program wrote since this one read or wrote it is written over only after the user's Yes.
bool SaveDivisionParams(const TAutoDivision &d);
