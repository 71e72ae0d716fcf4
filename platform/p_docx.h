// The document writer that stands in for the word processor's automation: a document of character positions
// holding text blocks in fonts, paragraphs, page breaks and tables, written as DOCX, and the hand-over of a
// written document to the desktop (platform stand-in).
#pragma once

#include "p_zip.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

struct TDocxFont {
    QString Name = QStringLiteral("Times New Roman");
    double Size = 12; // points
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    int32_t Color = 0; // a Windows colour: red in the low byte
    bool operator==(const TDocxFont &other) const = default;
};

// Paragraph and cell alignment as the word processor numbers it: 0 left, 1 centre, 2 right.
enum TDocxAlign : int32_t { AlignLeft = 0, AlignCenter = 1, AlignRight = 2 };
enum TDocxVAlign : int32_t { VAlignTop = 0, VAlignCenter = 1, VAlignBottom = 3 };
// A cell's border items as the word processor numbers them. Line styles: 0 none, 1 single, 2 dotted, 3 and 4
// dashed, 5 dash-dot, 6 dash-dot-dot, 7 double; LineStyleOfTable leaves the side to the table's borders.
enum TDocxBorder : int32_t { BorderTop = -1, BorderLeft = -2, BorderBottom = -3, BorderRight = -4 };
constexpr int32_t LineStyleOfTable = -1;
constexpr int32_t LineStyleNone = 0;
constexpr int32_t LineStyleSingle = 1;

// The blank a table cell keeps left and right of its text, in points, written into every table so that every
// reader lays the cells out alike (it is the word processor's own default).
constexpr double DocxCellMargin = 5.4;

struct TDocxChar {
    char16_t Ch = 0;
    int32_t Font = 0;  // index into the document's fonts
    int32_t Align = 0; // of the paragraph this character ends (a paragraph mark) or lies in
    int32_t Picture =
        0; // an inline picture (1-based into the document's pictures) standing for this character
};

struct TDocxPicture {
    QByteArray Png;
    double Width = 0; // points
    double Height = 0;
};

struct TDocxCell {
    std::vector<TDocxChar> Text; // may hold nested tables, as the body does
    int32_t VAlign = VAlignTop;
    double Width = 0;     // points; 0 leaves it to the table, as does merging (the cell takes its columns')
    bool Deleted = false; // merged into the cell before it in its row
    // Line styles of the sides top, left, bottom and right (border item -1 - i in slot i).
    std::array<int32_t, 4> Borders{LineStyleOfTable, LineStyleOfTable, LineStyleOfTable, LineStyleOfTable};
};

struct TDocxTable {
    int32_t Rows = 0;
    int32_t Columns = 0;
    bool Borders = false;
    std::vector<double> ColumnWidths; // points, [0..Columns - 1]; 0 leaves a column to the layout
    std::vector<TDocxCell> Cells;     // row-major
    TDocxCell &Cell(int32_t row, int32_t column) { return Cells[size_t((row - 1) * Columns + column - 1)]; }
    const TDocxCell &Cell(int32_t row, int32_t column) const
    {
        return Cells[size_t((row - 1) * Columns + column - 1)];
    }
};

// Positions count characters from 0 as the word processor does: every character of a text, a cell's text and
// its end mark, and the end mark of every row of a table. A position from a cell's start to its end mark lies
// in the cell, so text and tables put there go into it (a table put there is nested); a row's end mark stands
// for the place after its table. "\r" and "\n" end a paragraph ("\r\n" once), "\f" breaks the page; other
// control characters keep their position but are not written.
class TDocxDocument
{
public:
    TDocxDocument();

    bool Landscape = false;

    // The width between the page's left and right margins, in points: what a table may take.
    double TextWidth() const;

    int32_t Length() const;
    // Inserts the text at pos (held to 0..Length()); the new characters take the font of the one before.
    // Returns the number of positions added: the text's length.
    int32_t InsertText(int32_t pos, const QString &text);
    void SetFont(int32_t start, int32_t end, const TDocxFont &font);
    // Aligns every paragraph that has a character in start..end (or the one at start).
    void SetAlignment(int32_t start, int32_t end, int32_t align);

    // An inline picture at pos, embedded as PNG and shown width x height points; it takes one position. False
    // for an image that cannot be encoded.
    bool InsertPicture(int32_t pos, const QImage &image, double width, double height);

    // A table of empty cells at pos, nested when pos lies in a cell; tables are numbered from 1 in the order
    // they were added, nested ones included.
    int32_t AddTable(int32_t pos, int32_t rows, int32_t columns);
    int32_t TableCount() const { return int32_t(tables_.size()); }
    TDocxTable &Table(int32_t n) { return tables_[size_t(n - 1)]; }
    // The numbers of the tables nested directly in a table's cells, row by row.
    std::vector<int32_t> NestedTables(int32_t table) const;
    // The range of a cell: its first character and the position after its end mark.
    void CellRange(int32_t table, int32_t row, int32_t column, int32_t &start, int32_t &end) const;
    // Appends text to the cell in a font and sets the cell's paragraph alignment.
    void WriteCell(int32_t table, int32_t row, int32_t column, const QString &text, const TDocxFont &font,
                   int32_t align);
    // One side of a cell (a TDocxBorder item) in a line style. The cell beside it on that edge, when there is
    // one, takes the same line on its facing side, as an edge between two cells is drawn once.
    void SetCellBorder(int32_t table, int32_t row, int32_t column, int32_t item, int32_t lineStyle);

    QByteArray DocumentXml() const;
    QByteArray ToBytes() const;
    // Written whole through the safe save; false on any failure, the old file then untouched.
    bool Save(const QString &path) const;

private:
    // Where a position falls: a text (the body or a cell's) and the index in it.
    struct TSpot {
        std::vector<TDocxChar> *text;
        size_t index;
    };
    TSpot Locate(std::vector<TDocxChar> &text, int32_t p, int32_t pos);
    void InsertAt(int32_t pos, std::vector<TDocxChar> chars);
    int32_t FontIndex(const TDocxFont &font);
    int32_t TextLength(const std::vector<TDocxChar> &text) const;
    int32_t TableLength(const TDocxTable &table) const;
    const TDocxTable &TableOf(const TDocxChar &c) const { return tables_[size_t(-c.Font - 1)]; }
    TDocxTable &TableOf(const TDocxChar &c) { return tables_[size_t(-c.Font - 1)]; }
    bool FindTableStart(const std::vector<TDocxChar> &text, int32_t &p, int32_t table) const;
    int32_t FontText(std::vector<TDocxChar> &text, int32_t p, int32_t start, int32_t end, int32_t font);
    int32_t AlignText(std::vector<TDocxChar> &text, int32_t p, int32_t start, int32_t end, int32_t align);
    QString ParagraphsXml(const std::vector<TDocxChar> &text) const;
    QString TableXml(const TDocxTable &table) const;
    QString PictureXml(int32_t n) const;

    // The body: characters, where a character U+0000 with Font = -n stands for table n; cells hold the same.
    std::vector<TDocxChar> body_;
    std::deque<TDocxTable> tables_; // a deque, so a table held by reference stays put while others are added
    std::vector<TDocxFont> fonts_;
    std::vector<TDocxPicture> pictures_;
};

// The parts every DOCX holds around its document text.
TZipWriter DocxPackage(const QByteArray &documentXml, const std::vector<TDocxPicture> &pictures = {});

// Hands a written document to the desktop's program for it; tests replace it. False when it could not.
extern std::function<bool(const QString &file)> ShowDocumentHook;
bool ShowDocument(const QString &file);
// The document written to a new file of the temporary folder named from name (never a file the user keeps)
// and handed to the desktop; false when either fails. written, when given, receives the file once it is
// written, so that a failure to show it can say where the document is.
bool ShowNewDocument(const QString &name, const QByteArray &docx, QString *written = nullptr);
