// Filling a DOCX template: placeholders split over runs, whole words only, nested tables, borders and texts
// put before a cell's own, and files that are no template.
#include "krv_test.h"
#include "p_docxtempl.h"

#include <QTextStream>

using namespace Qt::Literals::StringLiterals;

namespace
{
// Builds one table row whose cells hold the same text. The text goes into the markup as it stands,
// so a caller has to pass it already escaped.
QString Row(int cells, const QString &text = QString())
{
    QString row = u"<w:tr>"_s;
    for (int c = 1; c <= cells; ++c)
        row += u"<w:tc><w:p><w:r><w:t>"_s + text + u"</w:t></w:r></w:p></w:tc>"_s;
    return row + u"</w:tr>"_s;
}
QString Table(int rows, int cells)
{
    QString t = u"<w:tbl>"_s;
    for (int r = 0; r < rows; ++r)
        t += Row(cells, u"c"_s);
    return t + u"</w:tbl>"_s;
}
} // namespace

class DocxTemplateTest : public KrvTest
{
protected:
    // A first table whose one cell holds three nested tables of 2, 1 and 4 rows.
    QString WriteTemplate()
    {
        // The placeholder <code> is cut in two, "Model <co" in a plain run and "de> of " in a bold
        // one, so no single text element holds it whole. An empty paragraph stands between the
        // nested tables to keep them apart, and another closes the cell, since a cell has to end
        // with a paragraph.
        const QString body =
            u"<w:p><w:r><w:t>Model &lt;co</w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>de&gt; of </w:t></w:r>"
            "<w:r><w:t>&lt;name&gt;; abc abcd xabc abc.</w:t></w:r></w:p>"
            "<w:tbl><w:tr><w:tc>"_s +
            Table(2, 3) + u"<w:p/>"_s + Table(1, 1) + u"<w:p/>"_s + Table(4, 3) +
            u"<w:p/></w:tc></w:tr></w:tbl><w:p/>"_s;
        const QByteArray xml = (u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document "
                                "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"_s +
                                body + u"</w:body></w:document>"_s)
                                   .toUtf8();
        const QString path = Work() + u"template.docx"_s;
        // EXPECT_TRUE is needed here: the ASSERT_ macros return without a value, which a method
        // returning a QString can't do.
        EXPECT_TRUE(DocxPackage(xml).Save(path));
        return path;
    }
};

TEST_F(DocxTemplateTest, PlaceholdersAreReplacedAsWholeWordsAlsoAcrossRuns)
{
    TDocxTemplate t;
    ASSERT_TRUE(t.Open(WriteTemplate()));
    // The replacement is given as plain text and becomes &amp; only in the XML. It lands in the
    // run where the placeholder starts, and the rest, "de>", is cut from the bold run.
    EXPECT_EQ(t.ReplaceAll(u"<code>"_s, u"SKIRT & co"_s), 1);
    EXPECT_EQ(t.ReplaceAll(u"<name>"_s, u"Юбка"_s), 1);
    // Two hits: the lone "abc" and the one before the full stop. "abcd" and "xabc" have a letter
    // next to the match and stay.
    EXPECT_EQ(t.ReplaceAll(u"abc"_s, u"Z"_s), 2);
    const QString xml = QString::fromUtf8(t.DocumentXml());
    EXPECT_TRUE(xml.contains(u"Model SKIRT &amp; co</w:t>"_s)) << xml.toStdString();
    // The bold run keeps its properties. What is left of its text starts with a blank, which a
    // word processor may drop without xml:space="preserve".
    EXPECT_TRUE(xml.contains(u"<w:b/></w:rPr><w:t xml:space=\"preserve\"> of </w:t>"_s)) << xml.toStdString();
    EXPECT_TRUE(xml.contains(u"Юбка; Z abcd xabc Z."_s));
}

TEST_F(DocxTemplateTest, NestedTablesTakeTextsAndLoseBorders)
{
    TDocxTemplate t;
    ASSERT_TRUE(t.Open(WriteTemplate()));
    // Tables() counts the outer table alone; the three inside its cell are reached through
    // NestedTables.
    ASSERT_EQ(t.Tables().size(), 1u);
    const std::vector<QDomElement> nested = TDocxTemplate::NestedTables(t.Tables()[0]);
    ASSERT_EQ(nested.size(), 3u);
    EXPECT_EQ(TDocxTemplate::RowCount(nested[0]), 2);
    EXPECT_EQ(TDocxTemplate::RowCount(nested[2]), 4);
    // Rows and cells count from 1. Row 3 of a two-row table and cell 4 of a three-cell row give a
    // null element.
    EXPECT_TRUE(TDocxTemplate::Cell(nested[0], 3, 1).isNull());
    EXPECT_TRUE(TDocxTemplate::Cell(nested[0], 1, 4).isNull());

    TDocxFont red;
    red.Name = u"Arial"_s;
    red.Size = 10;
    red.Bold = true;
    // Red sits in the low byte: 255 is 0x0000FF here and comes out as FF0000 in the document,
    // where red is written first.
    red.Color = 255;
    // A QDomElement is a handle to the node in the document, so changes made through this copy are
    // part of what Save writes.
    QDomElement cell = TDocxTemplate::Cell(nested[2], 4, 3);
    t.RemoveCellBorder(cell, u"right"_s);
    t.InsertBeforeCellText(cell, u"O"_s, red, AlignCenter);
    const QString path = Work() + u"filled.docx"_s;
    ASSERT_TRUE(t.Save(path));

    TDocxTemplate again;
    ASSERT_TRUE(again.Open(path));
    const QDomElement saved = TDocxTemplate::Cell(TDocxTemplate::NestedTables(again.Tables()[0])[2], 4, 3);
    QString cellXml;
    QTextStream stream(&cellXml);
    // An indent of -1 adds no whitespace between tags, which the searches for neighbouring tags
    // below depend on.
    saved.save(stream, -1);
    EXPECT_TRUE(cellXml.contains(u"<w:tcBorders><w:right w:val=\"nil\"/></w:tcBorders>"_s)) << cellXml.toStdString();
    EXPECT_TRUE(cellXml.contains(u"<w:jc w:val=\"center\"/>"_s));
    const qsizetype o = cellXml.indexOf(u">O</w:t>"_s);
    // Without this check a missing "O" would give -1 and pass the order test that follows.
    ASSERT_GE(o, 0) << cellXml.toStdString();
    EXPECT_LT(o, cellXml.indexOf(u">c</w:t>"_s)) << "before the cell's own text";
    EXPECT_TRUE(cellXml.contains(u"w:ascii=\"Arial\""_s)) << cellXml.toStdString();
    EXPECT_TRUE(cellXml.contains(u"<w:b/>"_s));
    EXPECT_TRUE(cellXml.contains(u"<w:color w:val=\"FF0000\"/>"_s));
}

TEST_F(DocxTemplateTest, FilesThatAreNoTemplateAreRefused)
{
    TDocxTemplate t;
    EXPECT_FALSE(t.Open(Work() + u"missing.docx"_s));
    EXPECT_FALSE(t.Open(WriteFile(u"plain.docx"_s, "not a zip")));
    // A proper archive this time, but its one entry is not a Word document part.
    TZipWriter other;
    other.AddFile(u"content.xml"_s, "<a/>");
    ASSERT_TRUE(other.Save(Work() + u"other.docx"_s));
    EXPECT_FALSE(t.Open(Work() + u"other.docx"_s));
    const QByteArray dtd = "<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY a \"aaaa\">]><w:document "
                           "xmlns:w=\"x\"><w:body>&a;</w:body></w:document>";
    ASSERT_TRUE(DocxPackage(dtd).Save(Work() + u"dtd.docx"_s));
    EXPECT_FALSE(t.Open(Work() + u"dtd.docx"_s));
}
