// The node card's text pieces shared with the technology text: the heading cells of the columns and the two
// unit texts (technology editor).
#pragma once

#include <QString>

#include <array>
#include <cstdint>

// Heading cells: lines 1..4 by columns 1..20 (slot 0 unused), " " when empty; Widths[1..15] are the widths of
// the node card's columns and Widths[16] the card table's total width.
struct THeadCells {
    std::array<std::array<QString, 21>, 5> Cell{};
    std::array<int32_t, 17> Widths{};
};

// Kept before every text is built: the currency sign padded to five characters, and the length unit.
extern QString TechCurrencyText;
extern QString TechLengthUnitText;
void InitTechUnitTexts();

// Every cell " " and every width 0.
void ClearHeadCells(THeadCells &cells);
// The trimmed text into one cell (line 1..4, column 1..20); other places are ignored.
void PutHeadCell(THeadCells &cells, int32_t line, int32_t col, const QString &text);
// The text into the first empty cell of the column, lines 1 to 4 in turn; nothing when all are filled.
void PutHeadCellFirstEmpty(THeadCells &cells, int32_t col, const QString &text);
// Breaks words longer than the width, wraps the text to the width and puts the lines into the column from
// line `start` on (lines past 4 are dropped).
void WrapHeadCellText(THeadCells &cells, int32_t col, int32_t start, int32_t width, const QString &text);
// The same with the width of that column of the technology text.
void WrapHeadCellMemo(THeadCells &cells, int32_t col, int32_t start, const QString &text);
// The same, recording the width in the width list (columns 1..15).
void WrapHeadCellRecord(THeadCells &cells, int32_t col, int32_t start, int32_t width, const QString &text);
// The heading cells of the technology text's columns 1..19.
void FillTechHeadCells(THeadCells &cells);

// The text wrapped at width w: the last blank at a position from w down to 2 ends a line, else the first w
// characters do; the rest goes on trimmed. At least one line.
QStringList WrapTextLines(const QString &text, int32_t w);
