// The routines the word-processor exports build their documents with: blocks and positions, tables and
// column widths, nested tables and cell borders, the section list, seam sums, text files read whole and the
// hand-over of the document.
#include "d_word.h"
#include "dt_techset.h"
#include "p_codepage.h"

#include <QDomDocument>

#include "../techedit/mainwin_fixture.h"

using namespace Qt::Literals::StringLiterals;

// Fixture for the word-processor routines. Both helpers work on shared globals: Sections fills the
// current document CurOps, and List reads the section list that BuildSectionList makes from it, so
// a test calls them in that order with the build between.
class WordTest : public MainWinTest
{
protected:
    // Appends one operation per given number at the end of CurOps, adding to whatever is there
    // already; a test that wants a fresh document calls ClearTechDoc first. The type goes to all
    // operations of the call, so a node header (type 2) needs a call of its own.
    static void Sections(const std::vector<int32_t> &sections, uint8_t type = 1)
    {
        for (int32_t s : sections) {
            Op op = Line(u"op"_s, CurOps->NumberOpers + 1, s);
            op.OpType = type;
            op.OpNPart = uint16_t(s);
            ASSERT_TRUE(InsertOpAt(*CurOps, CurOps->NumberOpers + 1, op));
        }
    }
    // The list counts from 1: slot 0 is skipped and SectionCount entries after it are copied, so a
    // count of 0 gives an empty vector.
    static std::vector<int32_t> List()
    {
        return std::vector<int32_t>(SectionList.begin() + 1, SectionList.begin() + 1 + SectionCount);
    }
};

TEST_F(WordTest, TheSectionListHoldsEachOperationsSectionOnceInOrder)
{
    ClearTechDoc(*CurOps);
    // Section 0 is a real section and no mark of an empty slot: three operations in it give one
    // entry, 0.
    Sections({0, 0, 0});
    BuildSectionList();
    EXPECT_EQ(List(), std::vector<int32_t>{0});

    ClearTechDoc(*CurOps);
    Sections({3, 1, 3});
    Sections({7}, 2); // a node header has no section of its own
    Sections({2});
    BuildSectionList();
    EXPECT_EQ(List(), (std::vector<int32_t>{3, 1, 2}));
    // The result is a position counted from 1, in order of first appearance: 2 stands third in 3,
    // 1, 2. For a section that is not listed it is 0, as for the header's 7.
    EXPECT_EQ(FindSectionInList(2), 3);
    EXPECT_EQ(FindSectionInList(7), 0);

    // Every section 0..300 fits.
    ClearTechDoc(*CurOps);
    // Filled downwards from 300, so that section 0 comes last, at position 301; a list sorted by
    // number would put it first.
    std::vector<int32_t> all;
    for (int32_t s = 300; s >= 0; --s)
        all.push_back(s);
    Sections(all);
    BuildSectionList();
    EXPECT_EQ(SectionCount, 301);
    EXPECT_EQ(FindSectionInList(0), 301);
}

// Adds the lengths from the given segment up to the last one in use. From 2 the sum is 2.5 + 4 =
// 6.5, from 4, past the three segments, it is 0, and a start of 0 counts like 1, giving 16.5.
TEST_F(WordTest, SeamSumsStartAtTheGivenSegment)
{
    Op op;
    InitNewOp(op);
    op.LenSeams.ns = 3;
    op.LenSeams.s[1][1] = 10;
    op.LenSeams.s[2][1] = 2.5f;
    op.LenSeams.s[3][1] = 4;
    const struct {
        int32_t first;
        float sum;
    } cases[] = {{1, 16.5f}, {2, 6.5f}, {3, 4}, {4, 0}, {0, 16.5f}};
    for (const auto &c : cases)
        EXPECT_FLOAT_EQ(SumSeamLengthsFrom(op, c.first), c.sum) << c.first;
}

TEST_F(WordTest, BlocksAndTablesFollowOneAnotherAtTheirPositions)
{
    // Orientation and paper width are set before the start because StartWordDocument takes them
    // over: 765 / 153 gives the column scale of 5.
    WordPageOrient = 1;
    WordPaperWidth = 765;
    StartWordDocument();
    EXPECT_EQ(ColumnScale, 5.0f);
    EXPECT_TRUE(WordDocument->Landscape);
    TFont bold;
    bold.Name = u"Arial"_s;
    bold.Size = 12;
    bold.Style = fsBold;
    AppendWordBlock(u"Title\r"_s, bold);
    // BlockStart and InsertPos are character positions where the last block begins and where the
    // next one goes. "Title" and its paragraph mark take 0 to 5, so the next text goes to 6.
    EXPECT_EQ(std::pair(BlockStart, InsertPos), std::pair(0, 6));
    AppendWordBlock(QString(), bold); // an empty block moves nothing
    EXPECT_EQ(std::pair(BlockStart, InsertPos), std::pair(6, 6));

    AddWordTable(2, 2);
    WorkInfo.WordFields[3] = 5;
    WorkInfo.WordFields[4] = 3;
    WordPaperWidth = 153 * 2 + 1; // a scale of 2.00654: 3 x 2.00654 = 6.02, 5 x 2.00654 = 10.03
    // The document has already started, so the scale for the new paper width is set here by hand.
    ColumnScale = float(WordPaperWidth) / 153.0f;
    int32_t column = 1;
    // The first argument picks the width field, the second is the table column, which the call
    // moves on by one. Two calls from 1 leave it at 3, and the scaled widths are rounded to whole
    // numbers, 10 and 6.
    SetWordColumnWidth(3, column);
    SetWordColumnWidth(4, column);
    EXPECT_EQ(column, 3);
    EXPECT_EQ(WordDocument->Table(WordCurrentTable).ColumnWidths, (std::vector<double>{10, 6}));
    WriteWordHeaderCell(1, 1, u"Head"_s);
    WriteWordCell(2, 2, u"r"_s, 2);
    WordPositionAfterTable();
    // The table: "Head" and its mark, an empty cell, a row mark, an empty cell, "r" and its mark, a row mark.
    EXPECT_EQ(BlockStart, 6);
    EXPECT_EQ(InsertPos, 6 + 5 + 1 + 1 + 1 + 2 + 1);
    TFont plain;
    AppendWordBlock(u"below"_s, plain);

    const QString xml = QString::fromUtf8(WordDocument->DocumentXml());
    EXPECT_LT(xml.indexOf(u"Title"_s), xml.indexOf(u"<w:tbl>"_s));
    EXPECT_LT(xml.indexOf(u"</w:tbl>"_s), xml.indexOf(u">below<"_s));
    // The header cell is centred and in the table font.
    const qsizetype head = xml.indexOf(u">Head<"_s);
    // Cut from the last cell opening before "Head" up to the text itself, so that centring or a
    // font in another cell cannot satisfy the checks below.
    const QString cellStart =
        xml.mid(xml.lastIndexOf(u"<w:tc>"_s, head), head - xml.lastIndexOf(u"<w:tc>"_s, head));
    EXPECT_TRUE(cellStart.contains(u"<w:jc w:val=\"center\"/>"_s)) << cellStart.toStdString();
    EXPECT_TRUE(cellStart.contains(u"w:ascii=\""_s + WordFontOf(WordHeadTableFont).Name + u'"'))
        << cellStart.toStdString();
    EXPECT_TRUE(xml.contains(u"<w:tblBorders>"_s));
}

TEST_F(WordTest, ATablePutInACellIsNestedAndTheTextBelowItStaysInTheCell)
{
    StartWordDocument();
    const TFont plain;
    // "Plan" and its mark take positions 0 to 4, so the outer table starts at 5. The empty first
    // cell is just its end mark there, which puts the second cell at 6.
    AppendWordBlock(u"Plan\r"_s, plain);
    AddWordTable(1, 2);
    const int32_t outer = WordCurrentTable;
    WordPositionInCell(1, 2); // after the first cell's end mark
    EXPECT_EQ(std::pair(BlockStart, InsertPos), std::pair(6, 6));
    // Five more characters move the insert position from 6 to 11, where the nested table begins.
    AppendWordBlock(u"Side\r"_s, plain);
    AddWordTable(2, 3);
    EXPECT_EQ(std::pair(TableRows, TableColumns), std::pair(2, 3));
    WriteWordCell(1, 1, u"O"_s, AlignCenter);
    SetWordCellBorder(1, 1, BorderLeft, 0);
    SetWordCellBorder(2, 3, BorderRight, 0);
    WordPositionAfterTable();
    // "O" and its mark, two empty cells, a row mark, three empty cells, a row mark.
    EXPECT_EQ(std::pair(BlockStart, InsertPos), std::pair(11, 20));
    AppendWordBlock(u"after"_s, plain);
    WordPositionInCell(3, 1); // no such cell: the positions stay
    EXPECT_EQ(std::pair(BlockStart, InsertPos), std::pair(20, 25));

    // AddWordTable made the nested table the current one, so the outer is selected again by its
    // saved index before its nested tables are looked up.
    WordCurrentTable = outer;
    EXPECT_FALSE(SelectWordNestedTable(2));
    EXPECT_EQ(WordCurrentTable, outer);
    WordPositionAfterTable();
    EXPECT_EQ(InsertPos, 27); // past the outer cell's and row's end marks
    AppendWordBlock(u"below"_s, plain);
    // Nested tables are counted from 1 within the current table. Selecting one also restores its
    // row and column counts, and its cells can still be written after text was added below it.
    ASSERT_TRUE(SelectWordNestedTable(1));
    EXPECT_EQ(std::pair(TableRows, TableColumns), std::pair(2, 3));
    WriteWordCell(2, 2, u"B"_s, AlignLeft);

    QDomDocument dom;
    ASSERT_TRUE(dom.setContent(WordDocument->DocumentXml()));
    // Elements come in document order, so the outer table is at 0 and the nested one at 1.
    const QDomNodeList tables = dom.elementsByTagName(u"w:tbl"_s);
    ASSERT_EQ(tables.size(), 2);
    const QDomElement outerCell = tables.at(1).parentNode().toElement();
    EXPECT_EQ(outerCell.tagName(), u"w:tc"_s);
    EXPECT_TRUE(outerCell.previousSiblingElement(u"w:tc"_s).firstChildElement(u"w:tbl"_s).isNull())
        << "in the second cell";
    // The texts of the outer cell around the nested table, and the text below the outer table.
    const auto texts = [](const QDomElement &parent) {
        QStringList list;
        for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
            list << (e.tagName() == u"w:tbl"_s ? u"[table]"_s
                     : e.tagName() == u"w:p"_s ? e.text()
                                               : QString());
        // Direct children other than paragraphs and tables, such as cell properties, gave empty
        // strings, as did empty paragraphs; dropping them leaves the visible order.
        list.removeAll(QString());
        return list;
    };
    EXPECT_EQ(texts(outerCell), (QStringList{u"Side"_s, u"[table]"_s, u"after"_s}));
    EXPECT_EQ(texts(dom.documentElement().firstChildElement(u"w:body"_s)),
              (QStringList{u"Plan"_s, u"[table]"_s, u"below"_s}));
    const auto cell = [&tables](int row, int column) {
        return tables.at(1)
            .toElement()
            .elementsByTagName(u"w:tr"_s)
            .at(row - 1)
            .toElement()
            .elementsByTagName(u"w:tc"_s)
            .at(column - 1)
            .toElement();
    };
    EXPECT_EQ(cell(1, 1).text(), u"O"_s);
    EXPECT_EQ(cell(2, 2).text(), u"B"_s);
    // A missing element gives a null one whose attribute is an empty string, so a side without its
    // own border reads as empty instead of failing.
    const auto border = [&cell](int row, int column, const QString &side) {
        return cell(row, column)
            .firstChildElement(u"w:tcPr"_s)
            .firstChildElement(u"w:tcBorders"_s)
            .firstChildElement(side)
            .attribute(u"w:val"_s);
    };
    EXPECT_EQ(border(1, 1, u"w:left"_s), u"nil"_s);
    EXPECT_EQ(border(2, 3, u"w:right"_s), u"nil"_s);
    EXPECT_EQ(border(1, 1, u"w:right"_s), QString()) << "the table's own lines elsewhere";
}

TEST_F(WordTest, TextFilesAreReadWholeWithTheirLineCount)
{
    // Starts at -1 so that the 0 for a missing file is known to be written by the call.
    int32_t count = -1;
    EXPECT_EQ(ReadTextFileWhole(Work() + u"missing.txt"_s, count), QString());
    EXPECT_EQ(count, 0);
    const QString file = WriteFile(u"KORVANTI/title.txt"_s, ToAnsi(u"Первая\r\nвторая\r\n\r\nчетвёртая"_s));
    EXPECT_EQ(ReadTextFileWhole(file, count), u"Первая\nвторая\n\nчетвёртая"_s);
    // Three line breaks and a last line without one make four lines, the empty third included.
    EXPECT_EQ(count, 4);
}

TEST_F(WordTest, TheDocumentGoesToANewTemporaryFileAndAFailureIsReported)
{
    StartWordDocument();
    AppendWordBlock(u"text"_s, TFont());
    QString shown;
    // Stands in for opening the file in a program: it notes the file name and its result decides
    // whether the showing counts as successful.
    ShowDocumentHook = [&shown](const QString &file) {
        shown = file;
        return true;
    };
    EXPECT_TRUE(ShowWordDocument(u"MODEL/1"_s));
    // The slash of the model name became an underscore; left in, it would read as a folder in the
    // path.
    EXPECT_TRUE(shown.startsWith(QDir::tempPath() + u"/MODEL_1_"_s)) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(u".docx"_s));
    EXPECT_GT(QFileInfo(shown).size(), 100);
    QFile::remove(shown);

    // No program opens the document: the box names the file, which stays for the user to open.
    shown.clear();
    ShowDocumentHook = [&shown](const QString &file) {
        shown = file;
        return false;
    };
    // Announced before the call, since the box comes up while ShowWordDocument runs.
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, TechMsg(u"TWD01"_s));
    EXPECT_FALSE(ShowWordDocument(u"MODEL_1"_s));
    ASSERT_FALSE(Dialogs().Boxes().empty());
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(Dialogs().Boxes().back().text.contains(SubstStr(TechMsg(u"TWD02"_s), shown)))
        << Dialogs().Boxes().back().text.toStdString();
    EXPECT_TRUE(QFileInfo(shown).isFile());
    QFile::remove(shown);
    // The hook refers to the local string, so it is taken away before that string is gone.
    ShowDocumentHook = nullptr;
}
