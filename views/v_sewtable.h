// The seam segments of one piece description as a table of texts, and the description rebuilt from such a
// table; the piece segment table dialog shows and edits them (pattern views).
#pragma once

#include "d_det.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

// Entry rows of the table: one per segment slot of the description.
constexpr int32_t SewTableRows = DetDescrSlots;

struct TSewTableRow {
    QString a;      // point id A
    QString b;      // point id B
    QString type;   // the seam type's line of the type list
    QString factor; // the multiplier
    // The seam type the row was shown with, kept when its text matches no line of the type list.
    int32_t shownType = 0;
};

// Rows 1..SewTableRows; slot 0 unused.
using TSewTable = std::array<TSewTableRow, SewTableRows + 1>;

// The ids, in contour order, of the section-end points of the contour whose id is above 0, as texts.
QStringList SectionEndPointIds(const DetRec &d);
// The line of the type list that names seam type t (1-based); empty when the list has no such line.
QString SewTypeName(const QStringList &types, int32_t t);
// Row k holds entry k; the rows after the last entry are empty.
void DescrToSewTable(const DetDescr &ds, const QStringList &types, TSewTable &rows);
// Every row whose point cells are both filled becomes the next entry; the other fields of an entry's slot
// stay as they were; a blank multiplier is 0. 0 when ds was rebuilt; otherwise the first row whose point
// cell is not a whole number from 1 to MaxPointPid or whose multiplier is not a number, that cell's column
// in column, and ds is left as it was.
int32_t SewTableToDescr(const TSewTable &rows, const QStringList &types, DetDescr &ds,
                        int32_t *column = nullptr);
// The table is full when its last row holds anything: a row inserted above it would push it out.
bool SewTableFull(const TSewTable &rows);
