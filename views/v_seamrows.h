// The seam rows of one operation as the seam table shows and takes them, without widgets: the name line,
// the cell texts and their check, and the rows made from the measured sums of the segment types (pattern
// views).
#pragma once

#include "dt_root.h"
#include "v_seglen.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// The data rows the table shows for a type list of the given length.
constexpr int32_t SeamTableMinRows = 8;
int32_t SeamTableRowCount(int32_t types);

// The operation's name cut to its first 42 characters, with ".." after a longer one.
QString SeamTableOpName(const QString &name);

// Row r's length (cm), coefficient and third value as short numbers; the row's third Single is not shown.
std::array<QString, 3> SeamRowTexts(const Seams &seams, int32_t r);

// A cell of column col (0 length, 1 coefficient, 2 third value) holds a number with a decimal point within
// its column's range: 0..100000 for the length, 0..100 for the others.
bool SeamCellValid(const QString &text, int32_t col);
// A checked cell's value, a first comma read as a point, to the thousandth the technology file keeps.
float SeamCellValue(const QString &text);

// The rows made from the sums of types 1, 2, ... in type order: every row first emptied (length 0,
// coefficient 1, the third and fourth values kept), then one row per type longer than 0.1 mm, at most 32,
// with the length in centimetres and the coefficient of its curvature. ns is left at 0 for the caller to set
// from the rows it shows; the number of filled rows is returned.
int32_t FillSeamRowsFromSums(Seams &seams, const std::vector<TSegmentSums> &sums);
