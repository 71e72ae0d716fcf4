// The document writer: positions of text and tables, fonts, alignment, page breaks, tables with widths and
// merged cells, nested tables, cell borders, escaping, and the office suite reading the texts back in order.
#include "krv_test.h"
#include "outside_tools.h"
#include "p_docx.h"

#include <QDir>
#include <QDomDocument>
#include <QImage>
#include <QRegularExpression>

#include <algorithm>

#include <zip.h>

namespace
{
using namespace Qt::Literals::StringLiterals;

// Returns the main document part of a packed .docx as text, so that tests can search the XML. The
// result is empty if the archive does not open, has no such entry or gives fewer bytes than its
// directory states.
QString DocumentXmlOf(const QByteArray &docx)
{
    zip_error_t error;
    // The 0 leaves the buffer with the caller: libzip reads straight from `docx`, which must
    // outlive the archive. It does, as the archive is closed before returning.
    zip_source_t *source = zip_source_buffer_create(docx.constData(), zip_uint64_t(docx.size()), 0, &error);
    zip_t *archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (!archive)
        return QString();
    QByteArray data;
    zip_stat_t stat;
    if (zip_stat(archive, "word/document.xml", 0, &stat) == 0) {
        data.resize(qsizetype(stat.size));
        zip_file_t *file = zip_fopen(archive, "word/document.xml", 0);
        if (file && zip_fread(file, data.data(), stat.size) != zip_int64_t(stat.size))
            data.clear();
        if (file)
            zip_fclose(file);
    }
    zip_close(archive);
    return QString::fromUtf8(data);
}

// The colour holds red in its low byte, so 0x0000FF comes out as "FF0000" in the XML.
TDocxFont Font(const QString &name, double size, bool bold, int32_t color = 0)
{
    TDocxFont f;
    f.Name = name;
    f.Size = size;
    f.Bold = bold;
    f.Color = color;
    return f;
}
} // namespace

class DocxTest : public KrvTest
{
};

TEST_F(DocxTest, BlocksKeepTheirFontsParagraphsAndPositions)
{
    TDocxDocument doc;
    doc.Landscape = true;
    // Both end-of-line characters take a position: 9 letters and "\r\n" make 11.
    EXPECT_EQ(doc.InsertText(0, u"Заголовок\r\n"_s), 11);
    doc.SetFont(0, 11, Font(u"Arial"_s, 14, true, 0x0000FF));
    doc.SetAlignment(0, 11, AlignCenter);
    const int32_t second = doc.Length();
    // The control character and the form feed count as well: 10 visible characters plus these two
    // give the 12 in the sum below.
    doc.InsertText(second, u"a<b> & \"c\"\x01\f"_s);
    doc.SetFont(second, doc.Length(), Font(u"Courier New"_s, 9.5, false));
    doc.InsertText(doc.Length(), u"next page"_s);
    EXPECT_EQ(doc.Length(), 11 + 12 + 9);
    doc.InsertText(second, u"X"_s); // between the blocks: the font of the one before
    EXPECT_EQ(doc.Length(), 33);

    const QString xml = DocumentXmlOf(doc.ToBytes());
    ASSERT_FALSE(xml.isEmpty());
    // Page sizes are in twentieths of a point. Landscape swaps the A4 sides, so the width is the
    // larger number, and the orientation is stated as well.
    EXPECT_TRUE(xml.contains(u"<w:pgSz w:w=\"16838\" w:h=\"11906\" w:orient=\"landscape\"/>"_s));
    EXPECT_TRUE(xml.contains(
        u"<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:rPr><w:rFonts w:ascii=\"Arial\" "
        u"w:hAnsi=\"Arial\" "
        "w:cs=\"Arial\"/><w:b/><w:color w:val=\"FF0000\"/><w:sz w:val=\"28\"/><w:szCs w:val=\"28\"/></w:rPr>"
        "<w:t xml:space=\"preserve\">Заголовок</w:t></w:r></w:p>"_s))
        << xml.toStdString();
    // "\r\n" ends one paragraph, not two; the inserted X joined the title's font in the next paragraph.
    EXPECT_EQ(xml.count(u"<w:p>"_s), 2);
    EXPECT_TRUE(
        xml.contains(u"<w:sz w:val=\"28\"/><w:szCs w:val=\"28\"/></w:rPr><w:t xml:space=\"preserve\">X"_s));
    // The form feed becomes a break inside the run and ends no paragraph, which is why "next page"
    // adds none to the count of two. XML 1.0 does not allow U+0001, so it is left out of the
    // output although it holds a position.
    EXPECT_TRUE(xml.contains(u"a&lt;b&gt; &amp; &quot;c&quot;</w:t><w:br w:type=\"page\"/>"_s))
        << xml.toStdString();
    EXPECT_FALSE(xml.contains(QChar(1)));
    // Font sizes are written in half-points: 9.5 becomes 19, as 14 became 28 for the title.
    EXPECT_TRUE(xml.contains(u"<w:sz w:val=\"19\"/>"_s));
}

TEST_F(DocxTest, TablesTakePositionsWidthsMergesAndTheTextAfterThem)
{
    TDocxDocument doc;
    doc.InsertText(0, u"ab\r"_s);
    // The arguments are position, rows and columns. The table starts at 3, right after "ab" and
    // its paragraph mark; its rows and cells are numbered from 1.
    const int32_t t = doc.AddTable(3, 2, 3);
    TDocxTable &table = doc.Table(t);
    table.Borders = true;
    // Widths are given in points and written in twentieths: 50, 100.5 and 25 become 1000, 2010 and
    // 500. The merged cell gets the sum of its columns, 2010 + 500 = 2510.
    table.ColumnWidths = {50, 100.5, 25};
    doc.WriteCell(t, 1, 1, u"x"_s, Font(u"Arial"_s, 8, false), AlignLeft);
    doc.WriteCell(t, 1, 2, u"wide"_s, Font(u"Arial"_s, 8, true), AlignCenter);
    table.Cell(1, 3).Deleted = true; // merged into (1, 2)
    table.Cell(2, 3).VAlign = VAlignCenter;
    doc.WriteCell(t, 2, 3, u"z"_s, Font(u"Arial"_s, 8, false), AlignRight);

    // Each cell counts its text and end mark, each row its end mark.
    int32_t start = 0, end = 0;
    doc.CellRange(t, 1, 1, start, end);
    EXPECT_EQ(std::pair(start, end), std::pair(3, 5));
    doc.CellRange(t, 2, 3, start, end);
    // The merged-away cell (1, 3) still holds its end mark. "x" and its mark take 3 and 4, "wide"
    // and its mark 5 to 9, the deleted cell 10, the row mark 11, the two empty cells 12 and 13, so
    // "z" starts at 14.
    EXPECT_EQ(std::pair(start, end), std::pair(14, 16)); // after "x", "wide", "", a row mark, "", ""
    EXPECT_EQ(doc.Length(), end + 1);
    // Text at a cell's position goes into the cell; at a row's end mark, after the table.
    doc.InsertText(6, u"-"_s);
    // `end` is still 16, from before the "-" went in. The last cell now ends at 17, so end + 1 is
    // the last row's end mark and the text lands behind the table. The length grows from 17 by 1
    // and 5 to 23, which is end + 7.
    doc.InsertText(end + 1, u"after"_s);
    EXPECT_EQ(doc.Length(), end + 7);

    const QString xml = DocumentXmlOf(doc.ToBytes());
    EXPECT_EQ(xml.count(u"<w:tbl>"_s), 1);
    EXPECT_TRUE(xml.contains(u"<w:insideV w:val=\"single\""_s));
    EXPECT_TRUE(
        xml.contains(u"<w:gridCol w:w=\"1000\"/><w:gridCol w:w=\"2010\"/><w:gridCol w:w=\"500\"/>"_s));
    EXPECT_TRUE(xml.contains(u"<w:tcW w:w=\"2510\" w:type=\"dxa\"/><w:gridSpan w:val=\"2\"/>"_s))
        << xml.toStdString();
    // Two cells in the first row, where the merged one is left out, and three in the second.
    EXPECT_EQ(xml.count(u"<w:tc>"_s), 5);
    EXPECT_TRUE(xml.contains(u">w-ide</w:t>"_s)) << xml.toStdString();
    EXPECT_TRUE(xml.contains(u"<w:vAlign w:val=\"center\"/></w:tcPr><w:p><w:pPr><w:jc w:val=\"right\"/>"_s));
    EXPECT_LT(xml.indexOf(u"ab</w:t>"_s), xml.indexOf(u"<w:tbl>"_s));
    EXPECT_LT(xml.indexOf(u"</w:tbl>"_s), xml.indexOf(u">after</w:t>"_s));
}

TEST_F(DocxTest, NestedTablesLieInTheirCellsAndPositionsReachThem)
{
    TDocxDocument doc;
    doc.InsertText(0, u"top\r"_s);
    const int32_t outer = doc.AddTable(4, 1, 2);
    // The table's first position lies in its first cell: a table put there is nested, not put before it.
    const int32_t first = doc.AddTable(4, 1, 1);
    int32_t start = 0, end = 0;
    doc.CellRange(outer, 1, 1, start, end);
    EXPECT_EQ(std::pair(start, end), std::pair(4, 7)); // the nested cell's mark, its row's mark, the cell's
    doc.CellRange(outer, 1, 2, start, end);
    // Asserted because the insertions below build on this position.
    ASSERT_EQ(std::pair(start, end), std::pair(7, 8));
    doc.InsertText(start, u"in\r"_s);
    // "in" and its paragraph mark fill 7 to 9, so the inner table goes in at 10, just before the
    // outer cell's end mark.
    const int32_t inner = doc.AddTable(start + 3, 2, 1);
    doc.WriteCell(inner, 1, 1, u"n1"_s, TDocxFont(), AlignLeft);
    doc.WriteCell(inner, 2, 1, u"n2"_s, TDocxFont(), AlignRight);
    doc.CellRange(inner, 2, 1, start, end);
    // "n1", its mark and the row mark take 10 to 13, so "n2" starts at 14, its cell mark is 16 and
    // its row mark 17. Position 18 is then the outer cell's own end mark.
    EXPECT_EQ(std::pair(start, end), std::pair(14, 17));
    // Below the nested table is still the outer cell.
    doc.InsertText(end + 1, u"tail"_s);
    doc.CellRange(outer, 1, 2, start, end);
    EXPECT_EQ(std::pair(start, end), std::pair(7, 23));
    EXPECT_EQ(doc.Length(), 24);
    doc.InsertText(doc.Length(), u"below"_s);
    // The end of the range is exclusive: 10 to 17 covers the inner table with its marks, and
    // "tail" at 18 keeps its font.
    doc.SetFont(10, 18, Font(u"Arial"_s, 9, true)); // the nested table's texts
    // An empty range still aligns the paragraph it lies in. Here that is the one with "tail",
    // while "in", an earlier paragraph of the same cell, stays as it was.
    doc.SetAlignment(22, 22, AlignCenter);          // the outer cell's end mark: its last paragraph
    EXPECT_EQ(doc.NestedTables(outer), (std::vector<int32_t>{first, inner}));
    EXPECT_TRUE(doc.NestedTables(inner).empty());

    const QString xml = DocumentXmlOf(doc.ToBytes());
    QDomDocument dom;
    // Parsing also proves that the XML is well formed, which the plain text searches would not
    // notice.
    ASSERT_TRUE(dom.setContent(xml)) << xml.toStdString();
    const QDomNodeList tables = dom.elementsByTagName(u"w:tbl"_s);
    ASSERT_EQ(tables.size(), 3);
    EXPECT_EQ(tables.at(0).parentNode().nodeName(), u"w:body"_s);
    for (int i : {1, 2}) {
        EXPECT_EQ(tables.at(i).parentNode().nodeName(), u"w:tc"_s);
        // The three steps up go from the nested table through its cell and row to the outer table.
        EXPECT_TRUE(tables.at(i).parentNode().parentNode().parentNode() == tables.at(0));
    }
    // A cell that begins with a table has no paragraph before it; one that would end in a table gets one.
    EXPECT_EQ(tables.at(1).previousSibling().nodeName(), u"w:tcPr"_s);
    // WordprocessingML wants a paragraph at the end of each cell, so an empty one follows the
    // table, and nothing after it.
    EXPECT_EQ(tables.at(1).nextSibling().nodeName(), u"w:p"_s);
    EXPECT_TRUE(tables.at(1).nextSibling().nextSibling().isNull());
    // The angle brackets make each entry match the whole content of a text element, so "in" cannot
    // be found inside a longer word or a tag.
    const QStringList order{u">top<"_s, u">in<"_s, u">n1<"_s, u">n2<"_s, u">tail<"_s, u">below<"_s};
    for (qsizetype i = 1; i < order.size(); ++i)
        EXPECT_LT(xml.indexOf(order[i - 1]), xml.indexOf(order[i])) << order[i].toStdString();
    // The last closing tag is the outer table's, as the nested ones close before it: "below" lies
    // behind it and "tail" in front.
    EXPECT_LT(xml.lastIndexOf(u"</w:tbl>"_s), xml.indexOf(u">below<"_s));
    EXPECT_GT(xml.lastIndexOf(u"</w:tbl>"_s), xml.indexOf(u">tail<"_s));
    // The part of the paragraph or run that leads up to a text.
    const auto lead = [&xml](const QString &tag, const QString &text) {
        const qsizetype at = xml.indexOf(text);
        const qsizetype from = xml.lastIndexOf(tag, at);
        return xml.mid(from, at - from);
    };
    EXPECT_TRUE(lead(u"<w:r>"_s, u">n1<"_s).contains(u"w:ascii=\"Arial\""_s));
    EXPECT_TRUE(lead(u"<w:r>"_s, u">n2<"_s).contains(u"<w:b/>"_s));
    EXPECT_FALSE(lead(u"<w:r>"_s, u">tail<"_s).contains(u"Arial"_s));
    EXPECT_TRUE(lead(u"<w:p>"_s, u">tail<"_s).contains(u"<w:jc w:val=\"center\"/>"_s));
    EXPECT_FALSE(lead(u"<w:p>"_s, u">in<"_s).contains(u"center"_s));
}

TEST_F(DocxTest, ACellsBorderIsDrawnOnceOnTheEdgeItShares)
{
    TDocxDocument doc;
    const int32_t t = doc.AddTable(0, 3, 3);
    doc.Table(t).Borders = true;
    doc.Table(t).Cell(3, 2).Deleted = true; // (3, 1) spans two columns
    // A shared edge belongs to two cells, and both have to say the same. This call therefore shows
    // up as the left side of (1, 2) and the right side of (1, 1).
    doc.SetCellBorder(t, 1, 2, BorderLeft, LineStyleNone);
    doc.SetCellBorder(t, 1, 3, BorderRight, LineStyleNone); // the table's edge: no cell beside it
    doc.SetCellBorder(t, 2, 2, BorderBottom, 7);            // below is the merged cell (3, 1)
    // The merged cell covers columns 1 and 2, so its right neighbour is (3, 3), which is the
    // second cell written in that row.
    doc.SetCellBorder(t, 3, 1, BorderRight, LineStyleSingle);
    doc.SetCellBorder(t, 2, 1, BorderTop, 99);            // a style of no name draws a plain line
    doc.SetCellBorder(t, 4, 1, BorderTop, LineStyleNone); // no such row, no such side: nothing
    doc.SetCellBorder(t, 2, 3, 0, LineStyleNone);

    const QString xml = DocumentXmlOf(doc.ToBytes());
    QDomDocument dom;
    ASSERT_TRUE(dom.setContent(xml)) << xml.toStdString();
    // Lists the borders a cell sets itself as "side:style", in the order they are written. Cells
    // are counted as they stand in the XML, so a merged-away one has no number. Taking rows from
    // the whole document works because this table has no nested one.
    const auto sides = [&dom](int row, int cell) {
        const QDomElement tc = dom.elementsByTagName(u"w:tr"_s)
                                   .at(row - 1)
                                   .toElement()
                                   .elementsByTagName(u"w:tc"_s)
                                   .at(cell - 1)
                                   .toElement();
        QStringList list;
        const QDomElement borders = tc.firstChildElement(u"w:tcPr"_s).firstChildElement(u"w:tcBorders"_s);
        for (QDomElement e = borders.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
            list << e.tagName().mid(2) + u':' + e.attribute(u"w:val"_s);
        return list.join(u' ');
    };
    const struct {
        int row, cell; // the third row has two cells
        QString sides;
    } cases[] = {
        {1, 1, u"bottom:single right:nil"_s}, // the edges it shares with (2, 1) and (1, 2)
        {1, 2, u"left:nil"_s},
        {1, 3, u"right:nil"_s},
        {2, 1, u"top:single"_s},
        {2, 2, u"bottom:double"_s},
        {2, 3, u""_s},
        {3, 1, u"top:double right:single"_s},
        {3, 2, u"left:single"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sides(c.row, c.cell), c.sides) << c.row << "," << c.cell;
    // The word processor wants the borders after the span and before the vertical alignment.
    EXPECT_TRUE(xml.contains(u"<w:gridSpan w:val=\"2\"/><w:tcBorders><w:top w:val=\"double\" w:sz=\"4\" "
                             u"w:space=\"0\" w:color=\"000000\"/>"_s))
        << xml.toStdString();
    // This matches cell (1, 2), whose only border is the left one. The alignment element follows
    // although the test sets none.
    EXPECT_TRUE(xml.contains(u"<w:left w:val=\"nil\"/></w:tcBorders><w:vAlign"_s));
}

TEST_F(DocxTest, TheOfficeSuiteReadsTheTextsInOrder)
{
    TDocxDocument doc;
    doc.InsertText(0, u"Первая строка\rвторая & <третья>\f"_s);
    const int32_t t = doc.AddTable(doc.Length(), 1, 2);
    doc.WriteCell(t, 1, 1, u"ячейка 1"_s, TDocxFont(), AlignLeft);
    doc.WriteCell(t, 1, 2, u"ячейка 2"_s, TDocxFont(), AlignRight);
    doc.Table(t).Borders = true;
    int32_t start = 0, end = 0;
    doc.CellRange(t, 1, 2, start, end);
    // end - 1 is the cell's end mark, so the nested table follows "ячейка 2" inside that cell.
    const int32_t nested = doc.AddTable(end - 1, 1, 2);
    doc.Table(nested).Borders = true;
    doc.WriteCell(nested, 1, 1, u"вложенная"_s, TDocxFont(), AlignLeft);
    doc.SetCellBorder(nested, 1, 1, BorderLeft, LineStyleNone);
    doc.InsertText(doc.Length(), u"конец"_s);
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The picture has 40 by 20 pixels but is shown at 30 by 15 points. The extent is in EMU, 12700
    // to a point, which gives 381000 and 190500.
    ASSERT_TRUE(doc.InsertPicture(doc.Length(), image, 30, 15));
    const QString xml = DocumentXmlOf(doc.ToBytes());
    EXPECT_TRUE(xml.contains(u"<wp:extent cx=\"381000\" cy=\"190500\"/>"_s)) << xml.toStdString();
    EXPECT_TRUE(xml.contains(u"r:embed=\"rIdImage1\""_s));
    const QString file = Work() + u"doc.docx"_s;
    ASSERT_TRUE(doc.Save(file));

    // With a profile folder of its own, the conversion does not share settings or a lock with an
    // office suite that is already running.
    const QString profile = u"-env:UserInstallation=file://"_s + Home() + u"lo-profile"_s;
    QString log;
    ASSERT_TRUE(RunTool(u"soffice"_s,
                        {profile, u"--headless"_s, u"--norestore"_s, u"--convert-to"_s,
                         u"txt:Text (encoded):UTF8"_s, u"--outdir"_s, Work(), file},
                        240000, &log))
        << log.toStdString();
    QStringList lines;
    // Blank lines and the byte order mark are removed, so only the texts and their order are
    // compared, not the spacing the export puts between them.
    for (const QString &line : QString::fromUtf8(ReadBytes(Work() + u"doc.txt"_s)).split(u'\n'))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed().remove(u'\uFEFF');
    EXPECT_EQ(lines, (QStringList{u"Первая строка"_s, u"вторая & <третья>"_s, u"ячейка 1"_s, u"ячейка 2"_s,
                                  u"вложенная"_s, u"конец"_s}));

    // The picture is embedded as PNG and its part is named in the document's relationships.
    ASSERT_TRUE(RunTool(u"soffice"_s,
                        {profile, u"--headless"_s, u"--norestore"_s, u"--convert-to"_s, u"odt"_s,
                         u"--outdir"_s, Work() + u"odt"_s, file},
                        240000, &log))
        << log.toStdString();
    std::vector<TZipEntry> entries;
    ASSERT_TRUE(ReadZipArchive(ReadBytes(file), entries));
    // Both flags start as false, so a part that is absent from the archive fails the test just as
    // a wrong one does.
    bool png = false, rels = false;
    for (const TZipEntry &e : entries) {
        // The embedded image must keep its 40 by 20 pixels; the display size does not scale it.
        if (e.Name == u"word/media/image1.png"_s)
            png = QImage::fromData(e.Bytes, "PNG").size() == QSize(40, 20);
        if (e.Name == u"word/_rels/document.xml.rels"_s)
            rels = e.Bytes.contains("Id=\"rIdImage1\"") && e.Bytes.contains("media/image1.png");
    }
    EXPECT_TRUE(png && rels);
    std::vector<TZipEntry> odt;
    ASSERT_TRUE(ReadZipArchive(ReadBytes(Work() + u"odt/doc.odt"_s), odt));
    EXPECT_TRUE(std::any_of(odt.begin(), odt.end(), [](const TZipEntry &e) {
        return e.Name.startsWith(u"Pictures/"_s);
    })) << "the office suite took the picture over";
    // It also took the nested cell's missing left border over, and kept the other sides.
    const auto content =
        std::find_if(odt.begin(), odt.end(), [](const TZipEntry &e) { return e.Name == u"content.xml"_s; });
    ASSERT_NE(content, odt.end());
    const QString contentXml = QString::fromUtf8(content->Bytes);
    // Searching backwards from the nested text finds the nearest cell opened before it, which is
    // the nested cell and not the outer one around it.
    const qsizetype cell =
        contentXml.lastIndexOf(u"<table:table-cell "_s, contentXml.indexOf(u"вложенная"_s));
    // The offset 18 is the length of the searched tag with its space, and \G ties the match to
    // that point. So the name can only come from this cell's first attribute, not from a later
    // cell.
    const QRegularExpressionMatch name =
        QRegularExpression(u"\\Gtable:style-name=\"([^\"]+)\""_s).match(contentXml, cell + 18);
    ASSERT_TRUE(cell >= 0 && name.hasMatch()) << contentXml.toStdString();
    // The lookahead stops the match before the style's closing tag, so the borders checked below
    // belong to this style and not to the next one.
    const QRegularExpressionMatch style =
        QRegularExpression(u"<style:style style:name=\""_s + name.captured(1) + u"\"((?!</style:style>).)*"_s)
            .match(contentXml);
    // Only the left side was removed. The right one keeps the table's line: a size of 4 eighths of
    // a point in the .docx is 0.5pt here.
    EXPECT_TRUE(style.captured().contains(u"fo:border-left=\"none\""_s) &&
                style.captured().contains(u"fo:border-right=\"0.5pt solid"_s))
        << style.captured().toStdString();
}

TEST_F(DocxTest, ADocumentThatCannotBeWrittenOrShownSaysSo)
{
    TDocxDocument doc;
    doc.InsertText(0, u"a"_s);
    // The folder "missing" was not created, and Save must report the failure instead of creating
    // it.
    EXPECT_FALSE(doc.Save(Work() + u"missing/doc.docx"_s));
    QString shown;
    // The hook stands in for opening a viewer. ShowDocument must hand it the path unchanged and
    // return its answer, here false.
    ShowDocumentHook = [&shown](const QString &file) {
        shown = file;
        return false;
    };
    EXPECT_FALSE(ShowDocument(u"/x.docx"_s));
    EXPECT_EQ(shown, u"/x.docx"_s);
    // The hook is global and refers to the local `shown`, so it must be cleared before the test
    // returns. The checks above are EXPECT, which do not leave early, so this line is reached.
    ShowDocumentHook = nullptr;
}
