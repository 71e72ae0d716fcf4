/*
 * Builds one word-processor document at a time in global state and hands it to the desktop.
 * StartWordDocument has to come first, since the writing routines skip their work while there is
 * no document. Text goes in at InsertPos, which each block moves on; a new table becomes
 * WordCurrentTable, the cell, width and border routines act on it, and WordPositionAfterTable then
 * moves InsertPos below it. Column widths come either from setting units times ColumnScale or from
 * measured texts fitted by FitWordColumns. The section list and the text file reader at the end do
 * not touch the document.
 */
#include "d_word.h"

#include "d_Common.h"
#include "d_msg.h"
#include "dt_datafile.h"
#include "dt_ops.h"
#include "dt_render.h"
#include "dt_techset.h"
#include "p_codepage.h"
#include "p_path.h"

#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>

#include <cmath>

std::unique_ptr<TDocxDocument> WordDocument;
int32_t WordCurrentTable = 0;
int32_t BlockStart = 0;
int32_t InsertPos = 0;
float ColumnScale = 1;
int32_t TableColumns = 0;
int32_t TableRows = 0;
// Slot 0 stays unused, which lets FindSectionInList return 0 for a number that is not in the list.
std::array<int32_t, MaxSectionListEntries + 1> SectionList{};
int32_t SectionCount = 0;
std::vector<TWordCall> *WordCalls = nullptr;

namespace
{

// The routines call this after their own checks, so a call that was turned away leaves no entry in
// the recording.
void Record(TWordCall::TKind kind, const QString &text = QString(), const TFont &font = TFont(),
            int32_t row = 0, int32_t column = 0, double value = 0)
{
    if (WordCalls)
        WordCalls->push_back({kind, text, font, row, column, value});
}

} // namespace

TDocxFont WordFontOf(const TFont &font)
{
    TDocxFont f;
    // An empty name keeps the name TDocxFont starts with.
    if (!font.Name.isEmpty())
        f.Name = font.Name;
    f.Size = font.Size;
    f.Bold = (font.Style & fsBold) != 0;
    f.Italic = (font.Style & fsItalic) != 0;
    f.Underline = (font.Style & fsUnderline) != 0;
    f.Color = font.Color;
    return f;
}

void StartWordDocument()
{
    WordDocument = std::make_unique<TDocxDocument>();
    WordDocument->Landscape = WordPageOrient == 1;
    WordCurrentTable = 0;
    // A paper width of 153 gives one point per width unit, 306 gives two. WordTableRoom multiplies
    // by the same 153 to get the width back, so the two numbers must change together.
    ColumnScale = float(WordPaperWidth) / 153.0f;
    BlockStart = 0;
    InsertPos = 0;
    Record(TWordCall::Start);
}

void AppendWordBlock(const QString &text, const TFont &font)
{
    if (!WordDocument)
        return;
    BlockStart = InsertPos;
    // InsertPos moves by what InsertText reports, not by the length of the text, and the font is
    // then set on just that range.
    InsertPos += WordDocument->InsertText(InsertPos, text);
    SetWordFont(BlockStart, InsertPos, font);
    Record(TWordCall::Block, text, font);
}

void SetWordFont(int32_t start, int32_t end, const TFont &font)
{
    if (WordDocument)
        WordDocument->SetFont(start, end, WordFontOf(font));
}

void AddWordTable(int32_t rows, int32_t columns)
{
    AddWordTableAt(InsertPos, rows, columns);
}

void AddWordTableAt(int32_t pos, int32_t rows, int32_t columns)
{
    if (!WordDocument)
        return;
    // A negative position counts as the start of the document. InsertPos is not moved here: where
    // the table ends depends on the texts its cells get, so WordPositionAfterTable asks for it
    // once they are filled.
    WordCurrentTable = WordDocument->AddTable(std::max(0, pos), rows, columns);
    WordDocument->Table(WordCurrentTable).Borders = true;
    TableRows = rows;
    TableColumns = columns;
    Record(TWordCall::Table, QString(), TFont(), rows, columns);
}

bool SelectWordNestedTable(int32_t n)
{
    if (!WordDocument || WordCurrentTable <= 0)
        return false;
    const std::vector<int32_t> nested = WordDocument->NestedTables(WordCurrentTable);
    if (n < 1 || n > int32_t(nested.size()))
        return false;
    // The outer table's number is overwritten; a caller that wants to return to it must have kept
    // it.
    WordCurrentTable = nested[size_t(n - 1)];
    TableRows = WordDocument->Table(WordCurrentTable).Rows;
    TableColumns = WordDocument->Table(WordCurrentTable).Columns;
    return true;
}

void WriteWordCell(int32_t row, int32_t column, const QString &text, int32_t alignment)
{
    WriteWordCellInFont(row, column, text, WordHeadTableFont, alignment);
}

void WriteWordCellInFont(int32_t row, int32_t column, const QString &text, const TFont &font,
                         int32_t alignment)
{
    if (!WordDocument || WordCurrentTable <= 0)
        return;
    const TDocxTable &table = WordDocument->Table(WordCurrentTable);
    // Rows and columns count from 1; a cell outside the table is skipped and not recorded.
    if (row < 1 || row > table.Rows || column < 1 || column > table.Columns)
        return;
    WordDocument->WriteCell(WordCurrentTable, row, column, text, WordFontOf(font), alignment);
    Record(TWordCall::Cell, text, font, row, column, alignment);
}

void MergeWordRowFrom(int32_t row, int32_t from, double points)
{
    if (!WordDocument || WordCurrentTable <= 0)
        return;
    TDocxTable &table = WordDocument->Table(WordCurrentTable);
    if (row < 1 || row > table.Rows || from < 2)
        return;
    // With 5 columns and `from` 3, cells 5, 4 and 3 are marked deleted and cell 2 takes the width.
    // That is why `from` must be at least 2: a cell has to remain in front.
    for (int32_t c = table.Columns; c >= from; --c)
        table.Cell(row, c).Deleted = true;
    table.Cell(row, from - 1).Width = points;
    Record(TWordCall::MergeRow, QString(), TFont(), row, from, points);
}

void SetWordCellVAlign(int32_t row, int32_t column, int32_t align)
{
    if (!WordDocument || WordCurrentTable <= 0)
        return;
    TDocxTable &table = WordDocument->Table(WordCurrentTable);
    if (row >= 1 && row <= table.Rows && column >= 1 && column <= table.Columns)
        table.Cell(row, column).VAlign = align;
}

void WriteWordHeaderCell(int32_t row, int32_t column, const QString &text)
{
    WriteWordCell(row, column, text, AlignCenter);
}

void SetWordCellBorder(int32_t row, int32_t column, int32_t item, int32_t lineStyle)
{
    if (WordDocument && WordCurrentTable > 0)
        WordDocument->SetCellBorder(WordCurrentTable, row, column, item, lineStyle);
}

void SetWordColumnWidth(int32_t n, int32_t &column)
{
    // A number outside the settings leaves the column's width as it is.
    if (n >= 1 && n < int32_t(WorkInfo.WordFields.size()))
        SetWordColumnUnits(double(WorkInfo.WordFields[size_t(n)]), column);
    else
        ++column;
}

void SetWordColumnUnits(double units, int32_t &column)
{
    // At a paper width of 306 the scale is 2, so 20 units become 40 points.
    SetWordColumnPoints(double(RoundHalfEven(units * double(ColumnScale))), column);
}

void SetWordColumnPoints(double points, int32_t &column)
{
    if (WordDocument && WordCurrentTable > 0) {
        TDocxTable &table = WordDocument->Table(WordCurrentTable);
        if (column >= 1 && column <= table.Columns) {
            table.ColumnWidths[size_t(column - 1)] = points;
            Record(TWordCall::ColumnWidth, QString(), TFont(), 0, column, points);
        }
    }
    // Advances even when no width was set, so that a caller's run of calls stays in step with its
    // columns.
    ++column;
}

double WordTextPoints(const QString &text, const TFont &font)
{
    // Measured at 720 dots to the inch, where hinting no longer rounds the advances: ten dots to a point.
    static QImage probe = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        // QImage takes dots per metre: 720 / 0.0254 rounds to 28346.
        image.setDotsPerMeterX(qRound(720 / 0.0254));
        image.setDotsPerMeterY(qRound(720 / 0.0254));
        return image;
    }();
    QFont f = font.ToQFont();
    // Qt refuses a point size of zero or less, so such a font is measured at 1 point.
    f.setPointSizeF(std::max(1, font.Size));
    return QFontMetricsF(f, &probe).horizontalAdvance(text) / 10.0;
}

double WordCellPoints(const QString &text, const TFont &font, bool words)
{
    // The cell's margins, a border's width on either side, and a little for the office suite's own rounding.
    constexpr double Around = 2 * DocxCellMargin + 1.5;
    double most = 0;
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    for (QString line : text.split(lineEnd)) {
        // Blanks at a line's end hang past the cell's edge and never wrap it.
        while (line.endsWith(u' '))
            line.chop(1);
        if (words) {
            // For "ab cdef" this asks room for "cdef" only, while the other branch asks it for the
            // whole line. An empty text still gets the margins and borders.
            for (const QString &word : line.split(u' ', Qt::SkipEmptyParts))
                most = std::max(most, WordTextPoints(word, font));
        } else {
            most = std::max(most, WordTextPoints(line, font));
        }
    }
    return std::ceil(most + Around);
}

double WordTableRoom()
{
    // The paper width the width units are taken from (wider for a table whose units were widened), within
    // the page.
    double room = double(ColumnScale) * 153.0;
    if (WordDocument)
        room = std::min(room, WordDocument->TextWidth());
    // Rounded down, so that columns filling the room in whole points stay within the page.
    return std::floor(room);
}

namespace
{

// Takes from the columns that may give, each in proportion to what it has above its lower bound, until the
// table fits the room or every one of them is at its bound; whole points, never past the room.
void GiveWay(std::vector<double> &widths, const std::vector<double> &lower, const std::vector<bool> &gives,
             double room)
{
    double total = 0, give = 0;
    for (size_t i = 0; i < widths.size(); ++i) {
        total += widths[i];
        if (gives[i])
            give += std::max(0.0, widths[i] - lower[i]);
    }
    // Leaving when nothing can be given also keeps the division below from dividing by zero.
    if (total <= room || give <= 0)
        return;
    // The share of its surplus that each column keeps. Widths 100 and 60, both with bound 50, in a
    // room of 130 are 30 too wide with a surplus of 60: keep is 0.5 and they become 75 and 55.
    // When the excess is larger than the surplus, keep is 0 and the columns stop at their bounds.
    const double keep = std::max(0.0, 1.0 - (total - room) / give);
    for (size_t i = 0; i < widths.size(); ++i)
        if (gives[i] && widths[i] > lower[i])
            widths[i] = lower[i] + std::floor((widths[i] - lower[i]) * keep);
}

} // namespace

std::vector<double> FitWordColumns(const std::vector<TWordColumnFit> &columns, double room)
{
    std::vector<double> widths, need, floor;
    std::vector<bool> measured, given, pressed;
    for (const TWordColumnFit &c : columns) {
        widths.push_back(std::max(c.Want, c.Need));
        need.push_back(c.Need);
        // A floor above the need is lowered to it, so the last pass never has a higher bound than
        // the ones before.
        floor.push_back(std::min(c.Floor, c.Need));
        measured.push_back(!c.Given);
        given.push_back(c.Given);
        pressed.push_back(c.Floor < c.Need);
    }
    // Each pass works on what the one before left and returns at once when that fits. In a room of
    // 100, a measured column wanting 60 and needing 20 beside a given one of 80 shrinks to 20, and
    // the given one keeps its 80. If even the floors exceed the room, the result does too.
    GiveWay(widths, need, measured, room);
    GiveWay(widths, need, given, room);
    GiveWay(widths, floor, pressed, room);
    return widths;
}

void WordPositionAfterTable()
{
    if (!WordDocument || WordCurrentTable <= 0)
        return;
    const TDocxTable &table = WordDocument->Table(WordCurrentTable);
    int32_t start = 0, end = 0;
    // Only the start of the first cell is wanted here; its end is overwritten by the next call.
    WordDocument->CellRange(WordCurrentTable, 1, 1, BlockStart, end);
    WordDocument->CellRange(WordCurrentTable, table.Rows, table.Columns, start, end);
    InsertPos = end + 1;
    Record(TWordCall::After);
}

void WordPositionInCell(int32_t row, int32_t column)
{
    if (!WordDocument || WordCurrentTable <= 0)
        return;
    const TDocxTable &table = WordDocument->Table(WordCurrentTable);
    if (row < 1 || row > table.Rows || column < 1 || column > table.Columns)
        return;
    int32_t end = 0;
    WordDocument->CellRange(WordCurrentTable, row, column, BlockStart, end);
    // One back from the end of the range is still inside the cell, after its text.
    InsertPos = end - 1;
}

bool ShowWordDocument(const QString &name)
{
    QString written;
    // Without a document nothing is written, and the box shows only its first sentence.
    const bool ok = WordDocument && ShowNewDocument(name, WordDocument->ToBytes(), &written);
    if (ok)
        return true;
    // A document that no program opened is still there: the box says where, so it can be opened by hand.
    QString text = TechMsg(QStringLiteral("TWD01"), QStringLiteral("Ошибка вызова Word"));
    if (!written.isEmpty())
        text +=
            u'\n' +
            SubstStr(TechMsg(QStringLiteral("TWD02"), QStringLiteral("Документ записан в файл %s")), written);
    ShowError(text);
    return false;
}

void BuildSectionList()
{
    SectionList.fill(0);
    SectionCount = 0;
    if (!CurOps)
        return;
    const int32_t n = LineCount(*CurOps);
    for (int32_t i = 1; i <= n; ++i) {
        const Op &line = CurOps->o[i];
        // Numbers keep the order in which they first appear: 5, 2, 5 gives 5, 2 and a count of 2.
        // The limit keeps the raised index within the array's last slot.
        if (line.OpType == 1 && FindSectionInList(line.OpNPart) == 0 && SectionCount < MaxSectionListEntries)
            SectionList[size_t(++SectionCount)] = line.OpNPart;
    }
}

int32_t FindSectionInList(int32_t number)
{
    for (int32_t i = 1; i <= SectionCount; ++i)
        if (SectionList[size_t(i)] == number)
            return i;
    return 0;
}

float SumSeamLengthsFrom(const Op &line, int32_t first)
{
    return SumOpSeamLengths(line, first);
}

QString ReadTextFileWhole(const QString &fileName, int32_t &count)
{
    count = 0;
    QByteArray bytes;
    bool missing = false;
    // The missing flag is not looked at: whenever the read fails, the caller gets an empty text
    // and a count of 0.
    if (!TDataReader::ReadExistingFile(fileName, bytes, missing))
        return QString();
    TDataReader reader(bytes);
    QStringList lines;
    while (!reader.Eof())
        lines << FromAnsi(reader.Line());
    count = int32_t(lines.size());
    return lines.join(u'\n');
}
