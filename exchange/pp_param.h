// Piece-program parameters: the parameter line a caller writes back, and the parameter file (pattern import
// and piece programs). The translation of parameter lines and expressions belongs to TPRGData (pp_prog.h).
#pragma once

#include "d_prgparam.h"

#include <QString>

#include <cstdint>

// The format number the writer puts on the first line of a parameter file.
constexpr int32_t ParamFileFormat = 371;

// A parameter line: identifier, alias, visibility, name and value, then the initial value, the range and the
// value lists when they say something.
QString FormParam(const QString &s1, const QString &a, const QString &s2, const QString &sv, const QString &sv0,
                  const QString &smi, const QString &sma, const QString &st1, const QString &st2, bool vis);

// n is 0 first. False when the file cannot be opened or is damaged (a number that does not read, a count
// outside 0..250); then n stays 0 and the table is untouched. A file that ends early leaves the later
// parameters as they were. The table's own count is not set: n is.
bool ReadParam(const QString &s, int32_t &n, ovoparameters &p);
// False when the file could not be written; the old file is kept.
bool WriteParam(const QString &s, const ovoparameters &p);
