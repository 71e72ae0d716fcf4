// The word-processor document of an export and the routines the Word exports and the work-place plan build it
// with: blocks in one font, table cells, column widths, the position after a table, and the section list and
// seam sums of the open technology (technology reports, printing and exports).
#pragma once

#include "d_regini.h"
#include "dt_root.h"
#include "p_docx.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// The document being written and its current table; empty until a document is started.
extern std::unique_ptr<TDocxDocument> WordDocument;
extern int32_t WordCurrentTable;
// Character positions of the document: the next text goes to InsertPos, the last block began at BlockStart.
extern int32_t BlockStart;
extern int32_t InsertPos;
extern float ColumnScale; // points per width unit of a table column
extern int32_t TableColumns;
extern int32_t TableRows;

// Every section number 0..300 fits.
constexpr int32_t MaxSectionListEntries = 301;
extern std::array<int32_t, MaxSectionListEntries + 1> SectionList; // [1..301]
extern int32_t SectionCount;

// One call of the routines below, as a test's recording sees it.
struct TWordCall {
    enum TKind { Start, Block, Table, Cell, ColumnWidth, MergeRow, After };
    TKind Kind = Block;
    QString Text;
    TFont Font;
    int32_t Row = 0, Column = 0; // a table: its rows and columns
    double Value = 0;            // a width in points; a cell's alignment
};
// Set by tests: every call is appended here as well.
extern std::vector<TWordCall> *WordCalls;

TDocxFont WordFontOf(const TFont &font);

// A new document in the orientation WordPageOrient with the positions at 0 and ColumnScale from
// WordPaperWidth.
void StartWordDocument();
// The text at InsertPos in the font; BlockStart is where it began and InsertPos moves past it.
void AppendWordBlock(const QString &text, const TFont &font);
void SetWordFont(int32_t start, int32_t end, const TFont &font);
// A table of rows x columns at InsertPos (or at pos), with borders; it becomes the current table. With the
// position in a cell the table is nested in that cell.
void AddWordTable(int32_t rows, int32_t columns);
void AddWordTableAt(int32_t pos, int32_t rows, int32_t columns);
// Table n (from 1) of those nested in the current table's cells becomes the current table, with its counts in
// TableRows and TableColumns; false, all kept, when there is no such table.
bool SelectWordNestedTable(int32_t n);
// The text in the cell of the current table in the table font, aligned 0 left, 1 centre, 2 right.
void WriteWordCell(int32_t row, int32_t column, const QString &text, int32_t alignment);
void WriteWordHeaderCell(int32_t row, int32_t column, const QString &text);
// The same in a font of the caller's.
void WriteWordCellInFont(int32_t row, int32_t column, const QString &text, const TFont &font,
                         int32_t alignment);
// A side of a cell of the current table, by border item (-1 top, -2 left, -3 bottom, -4 right), in a line
// style (0 none, 1 single; the others as TDocxDocument::SetCellBorder takes them).
void SetWordCellBorder(int32_t row, int32_t column, int32_t item, int32_t lineStyle);
// Column `column` of the current table gets width setting n of WordFields times ColumnScale; column advances.
void SetWordColumnWidth(int32_t n, int32_t &column);
// The same for a width in width units.
void SetWordColumnUnits(double units, int32_t &column);
// The same for a width in points.
void SetWordColumnPoints(double points, int32_t &column);

// The width of a text in a font, in points.
double WordTextPoints(const QString &text, const TFont &font);
// How wide a cell must be, in whole points, for its text in the font: its widest line on one line, or with
// words, its longest word. Blanks ahead of a line count, as the word processor keeps them; the cell's
// margins and borders are added.
double WordCellPoints(const QString &text, const TFont &font, bool words);
// The width a table may take: the paper width its width units come from, and never more than the page holds.
double WordTableRoom();

// What a column of a table asks, in points. Need: its values on one line (a free text: its longest word)
// and its heading's longest word. Want: the width it is given, a setting or its texts' whole lines. Floor:
// how narrow it may be pressed when even the needs do not fit: a number's values still on one line, a free
// text a few letters a line.
struct TWordColumnFit {
    double Need = 0, Want = 0, Floor = 0;
    bool Given = false; // Want is a width given by a setting, not taken from the texts
};
// Widths in whole points: each column as it wants, never below its need; when the table is wider than the
// room, the columns give up what they have beyond their need, all in the same proportion, those that took
// their width from their texts first and those given one after; then what they have beyond their floor.
std::vector<double> FitWordColumns(const std::vector<TWordColumnFit> &columns, double room);
// The cells of a row from `from` on merged into the one before them, which asks to be `points` wide; the
// document keeps the merged cell as wide as the columns it spans, so the row ends at the table's edge.
void MergeWordRowFrom(int32_t row, int32_t from, double points);
void SetWordCellVAlign(int32_t row, int32_t column, int32_t align);
// BlockStart at the table's first cell, InsertPos below the table: in the cell holding it, for a nested one.
void WordPositionAfterTable();
// BlockStart at the start of the cell of the current table, InsertPos after its text: the next block or table
// goes into the cell.
void WordPositionInCell(int32_t row, int32_t column);

// The document written to a new file in the temporary folder, named from the model and the technology, and
// handed to the desktop; "Ошибка вызова Word" when either fails, naming the file when it was written.
bool ShowWordDocument(const QString &name);

void BuildSectionList();
// The 1-based place of the number in SectionList; 0 when it is not there.
int32_t FindSectionInList(int32_t number);
float SumSeamLengthsFrom(const Op &line, int32_t first);
// The lines of the file joined by line breaks, and their count; empty and 0 for a missing file.
QString ReadTextFileWhole(const QString &fileName, int32_t &count);
