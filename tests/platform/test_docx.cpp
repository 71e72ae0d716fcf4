// The document writer: positions of text and tables, fonts, alignment, page breaks, tables with widths and
// merged cells, escaping, and the office suite reading the texts back in order.
#include "krv_test.h"
#include "outside_tools.h"
#include "p_docx.h"

#include <QDir>
#include <QImage>

#include <algorithm>

#include <zip.h>

namespace
{
using namespace Qt::Literals::StringLiterals;

QString DocumentXmlOf(const QByteArray &docx)
{
    zip_error_t error;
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
    EXPECT_EQ(doc.InsertText(0, u"Заголовок\r\n"_s), 11);
    doc.SetFont(0, 11, Font(u"Arial"_s, 14, true, 0x0000FF));
    doc.SetAlignment(0, 11, AlignCenter);
    const int32_t second = doc.Length();
    doc.InsertText(second, u"a<b> & \"c\"\x01\f"_s);
    doc.SetFont(second, doc.Length(), Font(u"Courier New"_s, 9.5, false));
    doc.InsertText(doc.Length(), u"next page"_s);
    EXPECT_EQ(doc.Length(), 11 + 12 + 9);
    doc.InsertText(second, u"X"_s); // between the blocks: the font of the one before
    EXPECT_EQ(doc.Length(), 33);

    const QString xml = DocumentXmlOf(doc.ToBytes());
    ASSERT_FALSE(xml.isEmpty());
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
    EXPECT_TRUE(xml.contains(u"a&lt;b&gt; &amp; &quot;c&quot;</w:t><w:br w:type=\"page\"/>"_s))
        << xml.toStdString();
    EXPECT_FALSE(xml.contains(QChar(1)));
    EXPECT_TRUE(xml.contains(u"<w:sz w:val=\"19\"/>"_s));
}

TEST_F(DocxTest, TablesTakePositionsWidthsMergesAndTheTextAfterThem)
{
    TDocxDocument doc;
    doc.InsertText(0, u"ab\r"_s);
    const int32_t t = doc.AddTable(3, 2, 3);
    TDocxTable &table = doc.Table(t);
    table.Borders = true;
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
    EXPECT_EQ(std::pair(start, end), std::pair(14, 16)); // after "x", "wide", "", a row mark, "", ""
    EXPECT_EQ(doc.Length(), end + 1);
    // Text at a position inside the table goes after it.
    doc.InsertText(6, u"after"_s);
    EXPECT_EQ(doc.Length(), end + 6);

    const QString xml = DocumentXmlOf(doc.ToBytes());
    EXPECT_EQ(xml.count(u"<w:tbl>"_s), 1);
    EXPECT_TRUE(xml.contains(u"<w:insideV w:val=\"single\""_s));
    EXPECT_TRUE(
        xml.contains(u"<w:gridCol w:w=\"1000\"/><w:gridCol w:w=\"2010\"/><w:gridCol w:w=\"500\"/>"_s));
    EXPECT_TRUE(xml.contains(u"<w:tcW w:w=\"2510\" w:type=\"dxa\"/><w:gridSpan w:val=\"2\"/>"_s))
        << xml.toStdString();
    EXPECT_EQ(xml.count(u"<w:tc>"_s), 5);
    EXPECT_TRUE(xml.contains(u"<w:vAlign w:val=\"center\"/></w:tcPr><w:p><w:pPr><w:jc w:val=\"right\"/>"_s));
    EXPECT_LT(xml.indexOf(u"ab</w:t>"_s), xml.indexOf(u"<w:tbl>"_s));
    EXPECT_LT(xml.indexOf(u"</w:tbl>"_s), xml.indexOf(u">after</w:t>"_s));
}

TEST_F(DocxTest, TheOfficeSuiteReadsTheTextsInOrder)
{
    TDocxDocument doc;
    doc.InsertText(0, u"Первая строка\rвторая & <третья>\f"_s);
    const int32_t t = doc.AddTable(doc.Length(), 1, 2);
    doc.WriteCell(t, 1, 1, u"ячейка 1"_s, TDocxFont(), AlignLeft);
    doc.WriteCell(t, 1, 2, u"ячейка 2"_s, TDocxFont(), AlignRight);
    doc.InsertText(doc.Length(), u"конец"_s);
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(doc.InsertPicture(doc.Length(), image, 30, 15));
    const QString xml = DocumentXmlOf(doc.ToBytes());
    EXPECT_TRUE(xml.contains(u"<wp:extent cx=\"381000\" cy=\"190500\"/>"_s)) << xml.toStdString();
    EXPECT_TRUE(xml.contains(u"r:embed=\"rIdImage1\""_s));
    const QString file = Work() + u"doc.docx"_s;
    ASSERT_TRUE(doc.Save(file));

    const QString profile = u"-env:UserInstallation=file://"_s + Home() + u"lo-profile"_s;
    QString log;
    ASSERT_TRUE(RunTool(u"soffice"_s,
                        {profile, u"--headless"_s, u"--norestore"_s, u"--convert-to"_s,
                         u"txt:Text (encoded):UTF8"_s, u"--outdir"_s, Work(), file},
                        240000, &log))
        << log.toStdString();
    QStringList lines;
    for (const QString &line : QString::fromUtf8(ReadBytes(Work() + u"doc.txt"_s)).split(u'\n'))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed().remove(u'\uFEFF');
    EXPECT_EQ(lines, (QStringList{u"Первая строка"_s, u"вторая & <третья>"_s, u"ячейка 1"_s, u"ячейка 2"_s,
                                  u"конец"_s}));

    // The picture is embedded as PNG and its part is named in the document's relationships.
    ASSERT_TRUE(RunTool(u"soffice"_s,
                        {profile, u"--headless"_s, u"--norestore"_s, u"--convert-to"_s, u"odt"_s,
                         u"--outdir"_s, Work() + u"odt"_s, file},
                        240000, &log))
        << log.toStdString();
    std::vector<TZipEntry> entries;
    ASSERT_TRUE(ReadZipArchive(ReadBytes(file), entries));
    bool png = false, rels = false;
    for (const TZipEntry &e : entries) {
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
}

TEST_F(DocxTest, ADocumentThatCannotBeWrittenOrShownSaysSo)
{
    TDocxDocument doc;
    doc.InsertText(0, u"a"_s);
    EXPECT_FALSE(doc.Save(Work() + u"missing/doc.docx"_s));
    QString shown;
    ShowDocumentHook = [&shown](const QString &file) {
        shown = file;
        return false;
    };
    EXPECT_FALSE(ShowDocument(u"/x.docx"_s));
    EXPECT_EQ(shown, u"/x.docx"_s);
    ShowDocumentHook = nullptr;
}
