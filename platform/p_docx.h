// The document writer that stands in for the word processor's automation: a document of character positions
// holding text blocks in fonts, paragraphs, page breaks and tables, written as DOCX, and the hand-over of a
// written document to the desktop (platform stand-in).
#pragma once

#include "p_zip.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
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
    std::vector<TDocxChar> Text;
    int32_t VAlign = VAlignTop;
    double Width = 0;     // points; 0 leaves it to the table
    bool Deleted = false; // merged into the cell before it in its row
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
// its end mark, and the end mark of every row of a table. "\r" and "\n" end a paragraph ("\r\n" once), "\f"
// breaks the page; other control characters keep their position but are not written.
class TDocxDocument
{
public:
    TDocxDocument();

    bool Landscape = false;

    int32_t Length() const;
    // Inserts the text at pos (held to 0..Length()); the new characters take the font of the one before.
    // A position inside a table goes after it. Returns the number of positions added: the text's length.
    int32_t InsertText(int32_t pos, const QString &text);
    void SetFont(int32_t start, int32_t end, const TDocxFont &font);
    // Aligns every paragraph that has a character in start..end (or the one at start).
    void SetAlignment(int32_t start, int32_t end, int32_t align);

    // An inline picture at pos, embedded as PNG and shown width x height points; it takes one position. False
    // for an image that cannot be encoded.
    bool InsertPicture(int32_t pos, const QImage &image, double width, double height);

    // A table of empty cells at pos (a position inside a table goes after it); tables are numbered from 1 in
    // the order they were added.
    int32_t AddTable(int32_t pos, int32_t rows, int32_t columns);
    int32_t TableCount() const { return int32_t(tables_.size()); }
    TDocxTable &Table(int32_t n) { return tables_[size_t(n - 1)]; }
    // The range of a cell: its first character and the position after its end mark.
    void CellRange(int32_t table, int32_t row, int32_t column, int32_t &start, int32_t &end) const;
    // Appends text to the cell in a font and sets the cell's paragraph alignment.
    void WriteCell(int32_t table, int32_t row, int32_t column, const QString &text, const TDocxFont &font,
                   int32_t align);

    QByteArray DocumentXml() const;
    QByteArray ToBytes() const;
    // Written whole through the safe save; false on any failure, the old file then untouched.
    bool Save(const QString &path) const;

private:
    int32_t FontIndex(const TDocxFont &font);
    int32_t TableLength(const TDocxTable &table) const;
    QString ParagraphsXml(const std::vector<TDocxChar> &text) const;
    QString TableXml(const TDocxTable &table) const;
    QString PictureXml(int32_t n) const;

    // The body: characters, where a character U+0000 with Font = -n stands for table n.
    std::vector<TDocxChar> body_;
    std::vector<TDocxTable> tables_;
    std::vector<TDocxFont> fonts_;
    std::vector<TDocxPicture> pictures_;
};

// The parts every DOCX holds around its document text.
TZipWriter DocxPackage(const QByteArray &documentXml, const std::vector<TDocxPicture> &pictures = {});

// Hands a written document to the desktop's program for it; tests replace it. False when it could not.
extern std::function<bool(const QString &file)> ShowDocumentHook;
bool ShowDocument(const QString &file);
// The document written to a new file of the temporary folder named from name (never a file the user keeps)
// and handed to the desktop; false when either fails.
bool ShowNewDocument(const QString &name, const QByteArray &docx);
