/*
 * Keeps a document in memory as lists of characters and turns it into a .docx package on demand. A
 * table is one character of the text around it, and its cells hold texts of their own, so
 * measuring, editing and writing all recurse from text to table to cell. Edits address a single
 * numbering in which an ordinary character counts one and a table counts its cells' texts, one end
 * mark per cell and one per row. Those marks are counted but never stored, so every walk over the
 * text must count them alike. Characters refer to fonts and pictures by number, and the package
 * stores each picture under the number its XML uses.
 */
#include "p_docx.h"

#include "p_safesave.h"
#include "p_zip.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QTemporaryFile>
#include <QUrl>

#include <algorithm>
#include <cmath>

// When set, it takes the place of the desktop's opener in ShowDocument, and its answer is passed
// on as the result.
std::function<bool(const QString &file)> ShowDocumentHook;

namespace
{

// A "\r\n" pair ends one paragraph, not two: the "\r" is the mark, and a "\n" right after it is an
// ordinary character that ParagraphsXml drops. A "\n" on its own is a mark.
bool IsParagraphMark(const std::vector<TDocxChar> &text, size_t i)
{
    const char16_t ch = text[i].Ch;
    return ch == u'\r' || (ch == u'\n' && !(i > 0 && text[i - 1].Ch == u'\r'));
}

// The negated font is the table's number. InsertText and WriteCell turn a zero character into a
// blank, so typed text can't take this form.
bool IsTable(const TDocxChar &c)
{
    return c.Ch == 0 && c.Font < 0;
}

// Escapes the double quote as well as <, > and &, so the result also fits the quoted attributes
// that RunProps writes.
QString Xml(const QString &text)
{
    return text.toHtmlEscaped();
}

// A twip is a twentieth of a point: 72 points give "1440".
QString Twips(double points)
{
    return QString::number(std::lround(points * 20.0));
}

// A4 and its margins, in twips.
constexpr int32_t PageShortSide = 11906, PageLongSide = 16838;
// 1134 twips are 56.7 points, about 20 mm; 850 are 42.5 points, about 15 mm.
constexpr int32_t MarginLeft = 1134, MarginRight = 850, MarginTop = 1134, MarginBottom = 1134;

QString RunProps(const TDocxFont &font)
{
    QString props =
        QStringLiteral("<w:rPr><w:rFonts w:ascii=\"%1\" w:hAnsi=\"%1\" w:cs=\"%1\"/>").arg(Xml(font.Name));
    if (font.Bold)
        props += QStringLiteral("<w:b/>");
    if (font.Italic)
        props += QStringLiteral("<w:i/>");
    if (font.Underline)
        props += QStringLiteral("<w:u w:val=\"single\"/>");
    // The colour has red in its low byte, while the XML wants red first: 0x0000FF becomes
    // "FF0000". Each part is padded to two digits, without which the value would come out too
    // short.
    const uint32_t c = uint32_t(font.Color);
    const QString rgb = QStringLiteral("%1%2%3")
                            .arg(c & 0xFF, 2, 16, QLatin1Char('0'))
                            .arg((c >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
                            .arg((c >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
    props += QStringLiteral("<w:color w:val=\"%1\"/>").arg(rgb.toUpper());
    // Sizes are written in half points, so 10.5 points become 21; anything smaller is raised to 2,
    // one point.
    const QString half = QString::number(std::max(2L, std::lround(font.Size * 2)));
    props += QStringLiteral("<w:sz w:val=\"%1\"/><w:szCs w:val=\"%1\"/></w:rPr>").arg(half);
    return props;
}

// A cell's side (slot 0 top, 1 left, 2 bottom, 3 right) in a line style; none is written as "nil" so that
// it overrides the table's borders.
QString BorderXml(size_t side, int32_t lineStyle)
{
    static const char *const sides[] = {"top", "left", "bottom", "right"};
    static const char *const styles[] = {"nil",    "single",  "dotted",     "dashSmallGap",
                                         "dashed", "dotDash", "dotDotDash", "double"};
    if (lineStyle == LineStyleNone)
        return QStringLiteral("<w:%1 w:val=\"nil\"/>").arg(QLatin1String(sides[side]));
    // A style outside the table of names falls back to a plain line instead of reading past the
    // array. The width is in eighths of a point, so 4 is half a point.
    const char *style = lineStyle > 0 && lineStyle < 8 ? styles[lineStyle] : "single";
    return QStringLiteral("<w:%1 w:val=\"%2\" w:sz=\"4\" w:space=\"0\" w:color=\"000000\"/>")
        .arg(QLatin1String(sides[side]), QLatin1String(style));
}

const char *AlignName(int32_t align)
{
    return align == AlignCenter ? "center" : align == AlignRight ? "right" : "left";
}

} // namespace

// Puts a default font at index 0, so the list is never empty.
TDocxDocument::TDocxDocument()
{
    fonts_.push_back(TDocxFont());
}

// Equal fonts share one entry. Entries are only ever appended here, so an index stored in a
// character stays valid while later fonts are added.
int32_t TDocxDocument::FontIndex(const TDocxFont &font)
{
    const auto it = std::find(fonts_.begin(), fonts_.end(), font);
    if (it != fonts_.end())
        return int32_t(it - fonts_.begin());
    fonts_.push_back(font);
    return int32_t(fonts_.size()) - 1;
}

// Recurses with TableLength, so tables inside cells are counted at any depth. It is recomputed on
// each call, so edits have no stored length to keep up to date.
int32_t TDocxDocument::TextLength(const std::vector<TDocxChar> &text) const
{
    int32_t n = 0;
    for (const TDocxChar &c : text)
        n += IsTable(c) ? TableLength(TableOf(c)) : 1;
    return n;
}

// An empty table of 2 rows and 2 columns has length 6: four cell end marks and two row end marks.
int32_t TDocxDocument::TableLength(const TDocxTable &table) const
{
    int32_t n = table.Rows; // the row end marks
    for (const TDocxCell &cell : table.Cells)
        n += TextLength(cell.Text) + 1;
    return n;
}

int32_t TDocxDocument::Length() const
{
    return TextLength(body_);
}

// Finds the list and the index in it where an insertion at pos belongs; p is the position of the
// text's first character. In an empty 2 by 2 table at position 0 the cells are at 0, 1, 3 and 4
// and the row end marks at 2 and 5. The position where a table starts is therefore that of its
// first cell, not a place before the table.
TDocxDocument::TSpot TDocxDocument::Locate(std::vector<TDocxChar> &text, int32_t p, int32_t pos)
{
    for (size_t i = 0; i < text.size(); ++i) {
        if (!IsTable(text[i])) {
            if (p >= pos)
                return {&text, i};
            ++p;
            continue;
        }
        TDocxTable &table = TableOf(text[i]);
        const int32_t length = TableLength(table);
        // The whole table lies before pos, so it is stepped over without looking into its cells.
        if (pos >= p + length) {
            p += length;
            continue;
        }
        for (int32_t r = 1; r <= table.Rows; ++r) {
            for (int32_t k = 1; k <= table.Columns; ++k) {
                std::vector<TDocxChar> &cell = table.Cell(r, k).Text;
                const int32_t cellLength = TextLength(cell);
                if (pos <= p + cellLength) // up to and with the cell's end mark
                    return Locate(cell, p, pos);
                p += cellLength + 1;
            }
            // A row's end mark belongs to no cell. Leaving the loops here gives the place just
            // after the whole table, even when the mark is not that of the last row.
            if (pos == p)
                break;
            ++p;
        }
        return {&text, i + 1};
    }
    // A position past the end means the end of the text, so a caller may pass a large number to
    // append.
    return {&text, text.size()};
}

// New characters take over the font and alignment of the one before them in the same text. At the
// start of a text or right after a table there is none to follow, and they get the defaults. A
// negative position counts as 0.
void TDocxDocument::InsertAt(int32_t pos, std::vector<TDocxChar> chars)
{
    const TSpot spot = Locate(body_, 0, std::max(pos, 0));
    std::vector<TDocxChar> &text = *spot.text;
    const TDocxChar before =
        spot.index > 0 && !IsTable(text[spot.index - 1]) ? text[spot.index - 1] : TDocxChar();
    for (TDocxChar &c : chars) {
        // A table's font field is its number; overwriting it would cut the table off from its
        // contents.
        if (IsTable(c))
            continue;
        c.Font = before.Font;
        c.Align = before.Align;
    }
    text.insert(text.begin() + std::ptrdiff_t(spot.index), chars.begin(), chars.end());
}

int32_t TDocxDocument::InsertText(int32_t pos, const QString &text)
{
    std::vector<TDocxChar> chars;
    chars.reserve(size_t(text.size()));
    // A zero becomes a blank, one for one, so the returned length is also the number of positions
    // the text takes up.
    for (const QChar ch : text)
        chars.push_back({ch.unicode() == 0 ? char16_t(u' ') : ch.unicode()});
    InsertAt(pos, std::move(chars));
    return int32_t(text.size());
}

// The picture is encoded first, so an image that is null or can't be written as PNG leaves the
// document unchanged.
bool TDocxDocument::InsertPicture(int32_t pos, const QImage &image, double width, double height)
{
    QByteArray png;
    QBuffer buffer(&png);
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return false;
    pictures_.push_back({png, width, height});
    // U+FFFC is Unicode's object replacement character; the picture counts as one position. Its
    // number is the list's size after the addition, so numbers start at 1 and PictureXml subtracts
    // 1 again.
    TDocxChar object{0xFFFC};
    object.Picture = int32_t(pictures_.size());
    InsertAt(pos, {object});
    return true;
}

// Returns the position after the text, so the caller can go on counting: + 1 passes the cell's end
// mark, and the ++p after the columns passes the row's.
int32_t TDocxDocument::FontText(std::vector<TDocxChar> &text, int32_t p, int32_t start, int32_t end,
                                int32_t font)
{
    for (TDocxChar &c : text) {
        if (IsTable(c)) {
            TDocxTable &table = TableOf(c);
            for (int32_t r = 1; r <= table.Rows; ++r) {
                for (int32_t k = 1; k <= table.Columns; ++k)
                    p = FontText(table.Cell(r, k).Text, p, start, end, font) + 1;
                ++p;
            }
            continue;
        }
        // The end is exclusive: 2 to 4 changes the characters at 2 and 3, and an empty range
        // changes none.
        if (p >= start && p < end)
            c.Font = font;
        ++p;
    }
    return p;
}

void TDocxDocument::SetFont(int32_t start, int32_t end, const TDocxFont &font)
{
    FontText(body_, 0, start, end, FontIndex(font));
}

int32_t TDocxDocument::AlignText(std::vector<TDocxChar> &text, int32_t p, int32_t start, int32_t end,
                                 int32_t align)
{
    // Unlike a font range, an empty one still touches the position where it starts, so a bare
    // caret aligns its paragraph.
    const auto touched = [start, end](int32_t q) { return q >= start && (q < end || q == start); };
    bool inRange = false;
    for (size_t i = 0; i < text.size(); ++i) {
        TDocxChar &c = text[i];
        if (IsTable(c)) {
            TDocxTable &table = TableOf(c);
            for (int32_t r = 1; r <= table.Rows; ++r) {
                for (int32_t k = 1; k <= table.Columns; ++k)
                    p = AlignText(table.Cell(r, k).Text, p, start, end, align) + 1;
                ++p;
            }
            // A table ends the paragraph before it, so the text after it is aligned only if the
            // range touches that text too.
            inRange = false;
            continue;
        }
        // A paragraph that the range touches is aligned up to its end mark.
        if (touched(p))
            inRange = true;
        // Characters of the paragraph before the range may keep their old alignment, because
        // ParagraphsXml reads it from the mark or the last character. In "ab\rcd" the range 1 to 2
        // sets "b" and the mark, which is enough to align "ab".
        if (inRange)
            c.Align = align;
        if (IsParagraphMark(text, i))
            inRange = false;
        ++p;
    }
    // The last paragraph ends at the text's end (a cell's end mark): a range there aligns it too.
    if (touched(p))
        for (size_t i = text.size(); i-- > 0 && !IsTable(text[i]) && !IsParagraphMark(text, i);)
            text[i].Align = align;
    return p;
}

void TDocxDocument::SetAlignment(int32_t start, int32_t end, int32_t align)
{
    AlignText(body_, 0, start, end, align);
}

// Returns the table's number, counted from 1, which the other table methods take. Sizes below 1
// are raised to 1, and widths start at 0, which TableXml treats as not set.
int32_t TDocxDocument::AddTable(int32_t pos, int32_t rows, int32_t columns)
{
    TDocxTable table;
    table.Rows = std::max(rows, 1);
    table.Columns = std::max(columns, 1);
    table.ColumnWidths.assign(size_t(table.Columns), 0.0);
    table.Cells.resize(size_t(table.Rows * table.Columns));
    tables_.push_back(std::move(table));
    const int32_t n = int32_t(tables_.size());
    TDocxChar mark;
    // Numbers start at 1 so that this is never 0: IsTable tells a table by its negative font.
    mark.Font = -n;
    InsertAt(pos, {mark});
    return n;
}

// Lists only the tables that stand directly in the cells; to reach deeper ones, ask again with
// each number found.
std::vector<int32_t> TDocxDocument::NestedTables(int32_t table) const
{
    std::vector<int32_t> nested;
    for (const TDocxCell &cell : tables_[size_t(table - 1)].Cells)
        for (const TDocxChar &c : cell.Text)
            if (IsTable(c))
                nested.push_back(-c.Font);
    return nested;
}

// Moves p through the text in document order. When the table is found, p is the position of its
// first cell; otherwise it is the position after everything walked, which lets the recursion carry
// on from there.
bool TDocxDocument::FindTableStart(const std::vector<TDocxChar> &text, int32_t &p, int32_t table) const
{
    for (const TDocxChar &c : text) {
        if (!IsTable(c)) {
            ++p;
            continue;
        }
        if (-c.Font == table)
            return true;
        const TDocxTable &t = TableOf(c);
        for (int32_t r = 1; r <= t.Rows; ++r) {
            for (int32_t k = 1; k <= t.Columns; ++k) {
                if (FindTableStart(t.Cell(r, k).Text, p, table))
                    return true;
                ++p;
            }
            ++p;
        }
    }
    return false;
}

// The range takes in the cell's end mark. With "ab" before an empty 2 by 2 table, the cell in row
// 2, column 1 runs from 5 to 6: two characters, two cell marks and one row mark come before it. A
// cell outside the table gives an empty range after the table, and a table not found one at the
// document's end.
void TDocxDocument::CellRange(int32_t table, int32_t row, int32_t column, int32_t &start, int32_t &end) const
{
    int32_t p = 0;
    if (!FindTableStart(body_, p, table)) {
        start = end = p;
        return;
    }
    const TDocxTable &t = tables_[size_t(table - 1)];
    for (int32_t r = 1; r <= t.Rows; ++r) {
        for (int32_t k = 1; k <= t.Columns; ++k) {
            const int32_t length = TextLength(t.Cell(r, k).Text);
            if (r == row && k == column) {
                start = p;
                end = p + length + 1;
                return;
            }
            p += length + 1;
        }
        ++p;
    }
    start = end = p;
}

// Appends to what the cell already holds, without going through positions. A row or column outside
// the table is ignored before the font is registered.
void TDocxDocument::WriteCell(int32_t table, int32_t row, int32_t column, const QString &text,
                              const TDocxFont &font, int32_t align)
{
    TDocxTable &t = Table(table);
    if (row < 1 || row > t.Rows || column < 1 || column > t.Columns)
        return;
    const int32_t f = FontIndex(font);
    TDocxCell &cell = t.Cell(row, column);
    for (const QChar ch : text)
        cell.Text.push_back({ch.unicode() == 0 ? char16_t(u' ') : ch.unicode(), f, align});
    // The alignment covers the whole cell, earlier text included; nested tables keep theirs.
    for (TDocxChar &c : cell.Text)
        if (!IsTable(c))
            c.Align = align;
}

// Two neighbouring cells each store their own copy of the edge between them, so the side is also
// written to the neighbour that faces it; otherwise the two could ask for different lines.
void TDocxDocument::SetCellBorder(int32_t table, int32_t row, int32_t column, int32_t item, int32_t lineStyle)
{
    TDocxTable &t = Table(table);
    if (row < 1 || row > t.Rows || column < 1 || column > t.Columns || item < BorderRight || item > BorderTop)
        return;
    // A deleted cell is part of the cell it was merged into.
    const auto shown = [&t](int32_t r, int32_t k) {
        while (k > 1 && t.Cell(r, k).Deleted)
            --k;
        return k;
    };
    const auto set = [&t, &shown, lineStyle](int32_t r, int32_t k, int32_t side) {
        // Side constants run down from -1 for the top to -4 for the right, so -side - 1 gives
        // slots 0 to 3. A neighbour beyond the table's edge is skipped.
        if (r >= 1 && r <= t.Rows && k >= 1 && k <= t.Columns)
            t.Cell(r, shown(r, k)).Borders[size_t(-side - 1)] = lineStyle;
    };
    column = shown(row, column);
    set(row, column, item);
    switch (item) {
    case BorderTop:
        set(row - 1, column, BorderBottom);
        break;
    case BorderBottom:
        set(row + 1, column, BorderTop);
        break;
    case BorderLeft:
        set(row, column - 1, BorderRight);
        break;
    default: {
        // The right neighbour is the first cell that isn't merged into this one. With column 2
        // merged into 1, the right side of column 1 faces column 3.
        int32_t next = column + 1;
        while (next <= t.Columns && t.Cell(row, next).Deleted)
            ++next;
        set(row, next, BorderLeft);
    }
    }
}

// Writes at least one paragraph even for an empty text, as a cell must contain one. A mark at the
// very end closes the last paragraph without starting another.
QString TDocxDocument::ParagraphsXml(const std::vector<TDocxChar> &text) const
{
    QString xml;
    size_t i = 0;
    bool afterTable = false;
    while (true) {
        // A table at the start of a text or after a paragraph stands alone; one right after another table
        // gets an empty paragraph between them, or the word processor would join the two.
        if (i < text.size() && IsTable(text[i]) && !afterTable) {
            xml += TableXml(TableOf(text[i]));
            afterTable = true;
            // A document or cell never ends in a table: the word processor wants a paragraph after it.
            if (++i >= text.size()) {
                xml += QStringLiteral("<w:p/>");
                break;
            }
            continue;
        }
        afterTable = false;
        // A paragraph runs up to its mark, a table or the end of the text. Right after a table it
        // can be empty, which gives the separating paragraph when another table follows.
        size_t end = i;
        while (end < text.size() && !IsTable(text[end]) && !IsParagraphMark(text, end))
            ++end;
        const bool mark = end < text.size() && !IsTable(text[end]);
        // The mark's alignment decides; without a mark it is the last character's, which is why
        // AlignText must always reach one of the two.
        const int32_t align = mark ? text[end].Align : end > i ? text[end - 1].Align : 0;
        xml +=
            QStringLiteral("<w:p><w:pPr><w:jc w:val=\"%1\"/></w:pPr>").arg(QLatin1String(AlignName(align)));
        size_t r = i;
        // Neighbouring characters with the same font are written as one run.
        while (r < end) {
            const int32_t font = text[r].Font;
            QString run;
            for (; r < end && text[r].Font == font; ++r) {
                const char16_t ch = text[r].Ch;
                if (text[r].Picture > 0) {
                    // PictureXml is a run of its own, and runs can't be nested: the open one is
                    // closed first and then reopened with the same font.
                    run += QStringLiteral("</w:t></w:r>") + PictureXml(text[r].Picture) +
                           QStringLiteral("<w:r>") + RunProps(fonts_[size_t(font)]) +
                           QStringLiteral("<w:t xml:space=\"preserve\">");
                    continue;
                }
                // Breaks and tabs are elements beside the text, not inside it, so the text element
                // is closed and reopened while the run goes on. Its space attribute keeps blanks
                // at either end from being dropped.
                if (ch == u'\f')
                    run += QStringLiteral("</w:t><w:br w:type=\"page\"/><w:t xml:space=\"preserve\">");
                else if (ch == u'\t')
                    run += QStringLiteral("</w:t><w:tab/><w:t xml:space=\"preserve\">");
                else if (ch == u'\n' || ch >= 0x20)
                    run += ch == u'\n' ? QString() : Xml(QString(QChar(ch)));
                // Other control characters have no place in the XML: dropped.
            }
            xml += QStringLiteral("<w:r>") + RunProps(fonts_[size_t(font)]) +
                   QStringLiteral("<w:t xml:space=\"preserve\">") + run + QStringLiteral("</w:t></w:r>");
        }
        xml += QStringLiteral("</w:p>");
        if (end >= text.size())
            break;
        if (IsTable(text[end])) {
            // The table itself is left for the next turn of the loop, whereas a mark is stepped
            // over.
            i = end;
        } else {
            i = end + 1;
            if (i >= text.size())
                break;
        }
    }
    return xml;
}

// n counts from 1, and the "rIdImage" name has to match the relationship that DocxPackage writes
// for the same number.
QString TDocxDocument::PictureXml(int32_t n) const
{
    const TDocxPicture &picture = pictures_[size_t(n - 1)];
    // Drawing sizes are in EMU, 12700 to a point: a width of 72 points becomes 914400.
    const QString cx = QString::number(std::lround(picture.Width * 12700.0));
    const QString cy = QString::number(std::lround(picture.Height * 12700.0));
    return QStringLiteral(
               "<w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\"><wp:extent "
               "cx=\"%1\" "
               "cy=\"%2\"/><wp:docPr id=\"%3\" name=\"Picture %3\"/><a:graphic><a:graphicData "
               "uri=\"http://schemas.openxmlformats.org/drawingml/2006/"
               "picture\"><pic:pic><pic:nvPicPr><pic:cNvPr "
               "id=\"%3\" name=\"image%3.png\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip "
               "r:embed=\"rIdImage%3\"/><a:stretch><a:fillRect/></a:stretch></"
               "pic:blipFill><pic:spPr><a:xfrm><a:off "
               "x=\"0\" y=\"0\"/><a:ext cx=\"%1\" cy=\"%2\"/></a:xfrm><a:prstGeom "
               "prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic></"
               "wp:inline>"
               "</w:drawing></w:r>")
        .arg(cx, cy)
        .arg(n);
}

// Recurses through ParagraphsXml for each cell, so nested tables are written inside their cells.
QString TDocxDocument::TableXml(const TDocxTable &table) const
{
    QString xml = QStringLiteral("<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/>");
    if (table.Borders) {
        xml += QStringLiteral("<w:tblBorders>");
        for (const char *side : {"top", "left", "bottom", "right", "insideH", "insideV"})
            xml += QStringLiteral("<w:%1 w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"000000\"/>")
                       .arg(QLatin1String(side));
        xml += QStringLiteral("</w:tblBorders>");
    }
    xml += QStringLiteral("<w:tblLayout w:type=\"fixed\"/><w:tblCellMar><w:left w:w=\"%1\" w:type=\"dxa\"/>"
                          "<w:right w:w=\"%1\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr><w:tblGrid>")
               .arg(Twips(DocxCellMargin));
    // A column without a width gets 72 points, one inch, in the grid.
    for (const double w : table.ColumnWidths)
        xml += QStringLiteral("<w:gridCol w:w=\"%1\"/>").arg(Twips(w > 0 ? w : 72));
    xml += QStringLiteral("</w:tblGrid>");
    for (int32_t r = 1; r <= table.Rows; ++r) {
        xml += QStringLiteral("<w:tr>");
        for (int32_t k = 1; k <= table.Columns; ++k) {
            const TDocxCell &cell = table.Cell(r, k);
            if (cell.Deleted)
                continue;
            // Deleted cells after this one are merged into it: it spans their grid columns and is as wide as
            // they are together, so that the row keeps the table's edge.
            int32_t span = 1;
            // With columns of 50, 60 and 70 points and the second and third cells deleted, the
            // first spans 3 and is 180 points wide, 3600 twips. The cell's own width counts only
            // when it spans a single column.
            double spanned = table.ColumnWidths[size_t(k - 1)];
            while (k + span <= table.Columns && table.Cell(r, k + span).Deleted) {
                spanned += table.ColumnWidths[size_t(k + span - 1)];
                ++span;
            }
            const double width = span == 1 && cell.Width > 0 ? cell.Width : spanned;
            xml += QStringLiteral("<w:tc><w:tcPr>");
            // With neither a cell nor a column width set this is 0, and the cell is left to the
            // grid.
            if (width > 0)
                xml += QStringLiteral("<w:tcW w:w=\"%1\" w:type=\"dxa\"/>").arg(Twips(width));
            if (span > 1)
                xml += QStringLiteral("<w:gridSpan w:val=\"%1\"/>").arg(span);
            // Only sides that differ from the table's style are written; the others fall through
            // to the table's borders.
            if (std::any_of(cell.Borders.begin(), cell.Borders.end(),
                            [](int32_t style) { return style != LineStyleOfTable; })) {
                xml += QStringLiteral("<w:tcBorders>");
                for (size_t side = 0; side < cell.Borders.size(); ++side)
                    if (cell.Borders[side] != LineStyleOfTable)
                        xml += BorderXml(side, cell.Borders[side]);
                xml += QStringLiteral("</w:tcBorders>");
            }
            xml += QStringLiteral("<w:vAlign w:val=\"%1\"/></w:tcPr>")
                       .arg(cell.VAlign == VAlignCenter   ? QStringLiteral("center")
                            : cell.VAlign == VAlignBottom ? QStringLiteral("bottom")
                                                          : QStringLiteral("top"));
            xml += ParagraphsXml(cell.Text) + QStringLiteral("</w:tc>");
        }
        xml += QStringLiteral("</w:tr>");
    }
    return xml + QStringLiteral("</w:tbl>");
}

// The width between the margins, in points: (11906 - 1134 - 850) / 20 = 496.1 upright and 742.7 in
// landscape.
double TDocxDocument::TextWidth() const
{
    return double((Landscape ? PageLongSide : PageShortSide) - MarginLeft - MarginRight) / 20.0;
}

// The section properties with page size and margins come last in the body, where they apply to the
// whole document.
QByteArray TDocxDocument::DocumentXml() const
{
    const QString size =
        Landscape ? QStringLiteral("<w:pgSz w:w=\"%1\" w:h=\"%2\" w:orient=\"landscape\"/>")
                        .arg(PageLongSide)
                        .arg(PageShortSide)
                  : QStringLiteral("<w:pgSz w:w=\"%1\" w:h=\"%2\"/>").arg(PageShortSide).arg(PageLongSide);
    return (QStringLiteral(
                "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
                "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
                "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><w:body>") +
            ParagraphsXml(body_) + QStringLiteral("<w:sectPr>") + size +
            QStringLiteral(
                "<w:pgMar w:top=\"%1\" w:right=\"%2\" w:bottom=\"%3\" w:left=\"%4\" "
                "w:header=\"708\" w:footer=\"708\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>")
                .arg(MarginTop)
                .arg(MarginRight)
                .arg(MarginBottom)
                .arg(MarginLeft))
        .toUtf8();
}

// Builds the parts a word processor looks for: the content types, the relationship that leads to
// the document, the document itself and its pictures. ToBytes and Save both use it, so the two
// give the same parts.
TZipWriter DocxPackage(const QByteArray &documentXml, const std::vector<TDocxPicture> &pictures)
{
    TZipWriter zip;
    zip.AddFile(
        QStringLiteral("[Content_Types].xml"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Default Extension=\"png\" ContentType=\"image/png\"/>"
        "<Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
        "</Types>");
    zip.AddFile(QStringLiteral("_rels/.rels"),
                "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" "
                "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                "Target=\"word/document.xml\"/></Relationships>");
    zip.AddFile(QStringLiteral("word/document.xml"), documentXml);
    // The document's own relationships are needed only for pictures, so a text without any gets no
    // such part.
    if (!pictures.empty()) {
        QByteArray rels =
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
        // Counts from 1 to match the numbers in the characters. The target is relative to the
        // "word" folder, while the file is added under its full path in the package.
        for (size_t i = 1; i <= pictures.size(); ++i) {
            rels += QStringLiteral("<Relationship Id=\"rIdImage%1\" Type=\"http://schemas.openxmlformats.org/"
                                   "officeDocument/2006/relationships/image\" Target=\"media/image%1.png\"/>")
                        .arg(i)
                        .toUtf8();
            zip.AddFile(QStringLiteral("word/media/image%1.png").arg(i), pictures[i - 1].Png);
        }
        zip.AddFile(QStringLiteral("word/_rels/document.xml.rels"), rels + "</Relationships>");
    }
    return zip;
}

QByteArray TDocxDocument::ToBytes() const
{
    return DocxPackage(DocumentXml(), pictures_).ToBytes();
}

bool TDocxDocument::Save(const QString &path) const
{
    return DocxPackage(DocumentXml(), pictures_).Save(path);
}

bool ShowDocument(const QString &file)
{
    if (ShowDocumentHook)
        return ShowDocumentHook(file);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

// Writes the document under a new name in the temporary folder and opens it. True means that both
// the saving and the opening were reported as successful.
bool ShowNewDocument(const QString &name, const QByteArray &docx, QString *written)
{
    // What isn't a letter, a digit or "_" becomes "_", so separators can't lead to another folder:
    // "Order 5/7" becomes "Order_5_7".
    QString base = name;
    for (QChar &ch : base)
        if (!ch.isLetterOrNumber() && ch != u'_')
            ch = u'_';
    QTemporaryFile file(QDir::tempPath() + u'/' + base + QStringLiteral("_XXXXXX.docx"));
    // The program that shows the document reads it after this function has returned, so the file
    // must outlive the object.
    file.setAutoRemove(false);
    // An empty document is refused before the file is created, so nothing is left behind.
    if (docx.isEmpty() || !file.open())
        return false;
    const QString path = file.fileName();
    // Closed so that SafeSave can write to the path; the open handle could block that on Windows.
    file.close();
    if (!SafeSave(path, docx))
        return false;
    // Set before the document is shown, so the caller learns the path even when opening it fails.
    if (written)
        *written = path;
    return ShowDocument(path);
}
