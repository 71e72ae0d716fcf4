// What the viewer knows of a piece beyond its record: its count mark and perimeter, and the fusing types
// the viewer gave its inner lines (pattern views and model viewer).
#pragma once

#include "d_capacity.h"
#include "d_det.h"

#include <QString>

#include <array>
#include <cstdint>

// Per piece (1..200) entries 1..6: the fusing type (0 none, 1..6 a hatch) of the piece's lines 2 to 7.
using fusingrow = std::array<uint8_t, 7>;
extern std::array<fusingrow, 201> ViewerFusingTable;
// Entries 1..6: the fusing types drawn so far.
extern std::array<bool, 7> ViewerUsedFusings;

// The count mark of a piece and its factor: "s" and 2 for a half (bit 6 of wrd0), "h" and 4 for a quarter
// (bit 7, the stronger), " " and 1 otherwise; "z" follows when bit 5 is set.
void GetDetCountMark(const DetRec &d, QString &mark, int32_t &factor);
// The length round the contour of the piece unfolded; the piece itself is left as it is.
float CalcDetPerimeter(const DetRec &d);
