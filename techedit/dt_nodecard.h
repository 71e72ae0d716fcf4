// The node card: its text with the map to the node's lines, and the pieces it shares with the technology
// text, the heading cells of the columns and the two unit texts (technology editor).
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

struct Op;
struct Ops;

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

// ---- the node card ----------------------------------------------------------------------------------------

// The card of a node as text, with the map from its text lines to the node's lines. The node itself is only
// read: the number of text lines of each operation is kept here.
struct TNodeCard {
    QStringList Lines;
    THeadCells Cells;
    std::vector<int32_t> FirstLine; // node line i (1..NumberOpers): its first text line (from 0), -1 none
    std::vector<int32_t> NumL;      // node line i: the text lines it takes
    std::vector<int32_t> RowOfLine; // text line (from 0): the node line drawn there, 0 for none
};

// The seam lengths of one line as the card writes them: five lengths joined by "+", the rest summed.
QString NodeSeamText(const Op &line);
// The card of lines 1..NumberOpers of the node (header in slot 0) for the named group. Empty without lines.
void BuildNodeCard(const Ops &node, const QString &groupName, TNodeCard &card);
// The node line drawn at text line n (from 0), 0 for none.
int32_t NodeCardLineToOp(const TNodeCard &card, int32_t n);
