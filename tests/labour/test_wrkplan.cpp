// The work-place plan built from the sides of the lines, and the room of a template's tables.
#include "krv_test.h"

#include "dl_wrkplan.h"
#include "dt_ops.h"
#include "outside_tools.h"

#include <QTextStream>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace
{
// One operation of a test plan. The texts are plain UTF-16 literals so that a case table can list
// them inline; Doc turns them into QStrings.
struct TLine {
    uint8_t side;
    bool duplex;
    const char16_t *shortName;
    const char16_t *machine;
};

// Builds a technology whose operation numbers follow the order of the list, starting at 1. A
// failed insertion is recorded as a test failure but does not stop the build, so the document
// returned may then be shorter than the list.
std::unique_ptr<Ops> Doc(const std::vector<TLine> &lines)
{
    auto doc = std::make_unique<Ops>();
    ClearTechDoc(*doc);
    for (const TLine &l : lines) {
        Op op;
        InitNewOp(op);
        op.OpType = 1;
        op.OPLine = l.side;
        op.OpDuplex = l.duplex;
        op.OpShName = QString::fromUtf16(l.shortName);
        op.OpMachName = QString::fromUtf16(l.machine);
        // Inserting at NumberOpers + 1 appends, so the k-th entry becomes operation k. The
        // expected cells such as "a@1" and "P1" rely on that numbering.
        EXPECT_TRUE(InsertOpAt(*doc, doc->NumberOpers + 1, op));
    }
    return doc;
}

// A side as text: "P<line>" for a work place, the name for an operation.
QStringList Cells(const wrkline &side)
{
    QStringList cells;
    // The cells of a side are counted from 1 to n, so w[0] is not read. The operation number is
    // added to both kinds of cell, which shows which operation a work place was made from.
    for (int32_t i = 1; i <= side.n; ++i)
        cells << (side.w[size_t(i)].typ == PlanWorkPlace
                      ? u"P"_s + QString::number(side.w[size_t(i)].opern)
                      : side.w[size_t(i)].name + u'@' + QString::number(side.w[size_t(i)].opern));
    return cells;
}
} // namespace

class WorkPlanTest : public KrvTest
{
protected:
    // Both sides are reused from case to case, so the tests also require BuildPlan to drop the
    // previous plan: a side that was filled before must come out empty when its next case expects
    // it so.
    std::unique_ptr<wrkline> l1 = std::make_unique<wrkline>(), l2 = std::make_unique<wrkline>();
};

TEST_F(WorkPlanTest, SidesGiveWorkPlacesBeforeOrAfterTheirOperations)
{
    // On side 1 a work place stands before its operations and carries the first one's number; on
    // side 2 it stands after them and carries the last one's. A duplex operation joins the latest
    // place of its own side even when operations of the other side lie between: in the fourth case
    // operation 4 joins P1 past operations 2 and 3. Side 3, like side 0, puts an operation on
    // neither side.
    const struct {
        const char *what;
        std::vector<TLine> lines;
        QStringList side1, side2;
        int32_t rows;
    } cases[] = {
        {"all sides 0", {{0, false, u"", u"a"}, {0, true, u"", u"b"}}, {}, {}, 1},
        {"side 1, the second shares the place",
         {{1, false, u"", u"1022"}, {1, true, u" sew ", u"51"}},
         {u"P1"_s, u"1022@1"_s, u"sew@2"_s},
         {},
         4},
        {"side 2, the second shares the place",
         {{2, false, u"", u"1022"}, {2, true, u"", u"51"}},
         {},
         {u"1022@1"_s, u"51@2"_s, u"P2"_s},
         4},
        {"both sides and a shared place",
         {{1, false, u"", u"a"},
          {2, false, u"", u"b"},
          {2, false, u"", u"c"},
          {1, true, u"", u"d"},
          {3, false, u"", u"e"}},
         {u"P1"_s, u"a@1"_s, u"d@4"_s},
         {u"b@2"_s, u"P2"_s, u"c@3"_s, u"P3"_s},
         5},
        {"side 2, three at one place between others",
         {{2, false, u"", u"a"},
          {2, false, u"", u"b"},
          {1, false, u"", u"x"},
          {2, true, u"", u"c"},
          {2, true, u"", u"d"},
          {2, false, u"", u"e"}},
         {u"P3"_s, u"x@3"_s},
         {u"a@1"_s, u"P1"_s, u"b@2"_s, u"c@4"_s, u"d@5"_s, u"P5"_s, u"e@6"_s, u"P6"_s},
         9},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto doc = Doc(c.lines);
        // With an empty list of typed sides the sides already stored in the operations decide.
        BuildPlan(*doc, {}, *l1, *l2);
        EXPECT_EQ(Cells(*l1), c.side1);
        EXPECT_EQ(Cells(*l2), c.side2);
        // The grid has a heading row plus the rows of the longer side: the last case has 8 cells
        // on side 2 against 2 on side 1, so 9 rows, and an empty plan still has 1.
        EXPECT_EQ(PlanGridRows(*l1, *l2), c.rows);
    }
}

TEST_F(WorkPlanTest, TypedSidesAreStoredAndOnlyBytesCount)
{
    // Blanks around a number are ignored, and what is not a number from 0 to 255 becomes 0. The
    // value 257 shows that the range is checked before narrowing, since cutting it to a byte would
    // give 1.
    const struct {
        QString text;
        uint8_t side;
    } cases[] = {{u"1"_s, 1}, {u" 2 "_s, 2}, {u"0"_s, 0},     {u"-1"_s, 0},
                 {u"x"_s, 0}, {u""_s, 0},    {u"255"_s, 255}, {u"257"_s, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(PlanSideOfText(c.text), c.side) << c.text.toStdString();

    auto doc = Doc({{0, false, u"", u"a"}, {1, false, u"", u"b"}, {2, false, u"", u"c"}});
    BuildPlan(*doc, {u"2"_s, u"257"_s}, *l1, *l2); // the third line keeps its side
    EXPECT_EQ(doc->o[1].OPLine, 2);
    // "257" is stored as 0 over the former side 1, so operation 2 drops out of the plan and side 1
    // ends up empty.
    EXPECT_EQ(doc->o[2].OPLine, 0);
    EXPECT_EQ(doc->o[3].OPLine, 2);
    EXPECT_EQ(Cells(*l1), QStringList());
    EXPECT_EQ(Cells(*l2), (QStringList{u"a@1"_s, u"P1"_s, u"c@3"_s, u"P3"_s}));
}

TEST_F(WorkPlanTest, ATemplateHoldsThePlanWhenItsTablesHaveTheRows)
{
    // Table A has a heading row: rA - 1 + rB plan rows fit, the grid adds its own heading row.
    EXPECT_TRUE(PlanFitsTemplate(5, 4, 8 + 1));
    // Here 5 - 1 + 4 = 8 plan rows fit, so a plan of nine is one too many.
    EXPECT_FALSE(PlanFitsTemplate(5, 4, 9 + 1));
    EXPECT_TRUE(PlanFitsTemplate(1, 3, 3 + 1)) << "a template of a heading row alone in table A";
    EXPECT_TRUE(PlanFitsTemplate(1, 0, 1)) << "an empty plan fits any template";
}

namespace
{
// A template whose first table holds nested tables A (rowsA rows, a heading first), a spacer and B.
QString WritePlanTemplate(const QString &path, int rowsA, int rowsB)
{
    // Each cell gets an empty paragraph because WordprocessingML requires one in a table cell.
    const auto table = [](int rows, int cells) {
        QString t = u"<w:tbl>"_s;
        for (int r = 0; r < rows; ++r) {
            t += u"<w:tr>"_s;
            for (int c = 0; c < cells; ++c)
                t += u"<w:tc><w:p/></w:tc>"_s;
            t += u"</w:tr>"_s;
        }
        return t + u"</w:tbl>"_s;
    };
    // The order A, spacer, B fixes the indexes 0, 1 and 2 that the test uses on the nested tables.
    // The paragraphs between them keep neighbouring tables separate, and the last one closes the
    // outer cell. The placeholders' angle brackets are escaped to stay text in the XML.
    const QString body =
        u"<w:p><w:r><w:t>&lt;code&gt; / &lt;name&gt;</w:t></w:r></w:p><w:tbl><w:tr><w:tc>"_s +
        table(rowsA, 3) + u"<w:p/>"_s + table(1, 1) + u"<w:p/>"_s + table(rowsB, 3) +
        u"<w:p/></w:tc></w:tr></w:tbl><w:p/>"_s;
    const QByteArray xml =
        (u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document "
         "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"_s +
         body + u"</w:body></w:document>"_s)
            .toUtf8();
    // EXPECT is used because ASSERT returns without a value and so cannot stand in a function that
    // returns the path.
    EXPECT_TRUE(DocxPackage(xml).Save(path));
    return path;
}

QString CellXml(const QDomElement &cell)
{
    QString xml;
    QTextStream stream(&xml);
    // An indent of -1 adds no whitespace between the tags, so searches for pieces such as
    // ">O</w:t>" match the text exactly.
    cell.save(stream, -1);
    return xml;
}
} // namespace

TEST_F(WorkPlanTest, ThePlanFillsTheTemplatesTablesUpToTheirLastRow)
{
    // Side 1: P1, a@1, P2, b@2; side 2: c@3, P3: four plan rows. A holds 2 (after its heading), B 2.
    auto doc = Doc({{1, false, u"", u"a"}, {1, false, u"", u"b"}, {2, false, u"", u"c"}});
    BuildPlan(*doc, {}, *l1, *l2);
    ASSERT_EQ(PlanGridRows(*l1, *l2), 5);
    TDocxTemplate templ;
    ASSERT_TRUE(templ.Open(WritePlanTemplate(Home() + u"fits.docx"_s, 3, 2)));
    ASSERT_TRUE(FillPlanTemplate(templ, *l1, *l2, u"SKIRT"_s, u"Юбка"_s));
    EXPECT_TRUE(QString::fromUtf8(templ.DocumentXml()).contains(u"SKIRT / Юбка"_s));

    const std::vector<QDomElement> nested = TDocxTemplate::NestedTables(templ.Tables()[0]);
    // Index 1 is the spacer table. The plan rows run on from A to B: P1 and c, then a and P3 in
    // A's rows 2 and 3, then P2 and b in B's rows 1 and 2.
    const QDomElement &a = nested[0], &b = nested[2];
    EXPECT_FALSE(CellXml(TDocxTemplate::Cell(a, 1, 1)).contains(u"</w:t>"_s)) << "the heading row stays";
    const QString place = CellXml(TDocxTemplate::Cell(a, 2, 1));
    EXPECT_TRUE(place.contains(u">O</w:t>"_s)) << place.toStdString();
    EXPECT_TRUE(place.contains(u"<w:left w:val=\"nil\"/>"_s));
    EXPECT_TRUE(place.contains(u"<w:color w:val=\"FF0000\"/>"_s));
    EXPECT_TRUE(CellXml(TDocxTemplate::Cell(a, 2, 3)).contains(u">c</w:t>"_s));
    EXPECT_TRUE(CellXml(TDocxTemplate::Cell(a, 3, 1)).contains(u">a</w:t>"_s));
    // A work place loses its outer border: the left one in column 1 for side 1, the right one in
    // column 3 for side 2.
    const QString right = CellXml(TDocxTemplate::Cell(a, 3, 3));
    EXPECT_TRUE(right.contains(u">O</w:t>"_s) && right.contains(u"<w:right w:val=\"nil\"/>"_s))
        << right.toStdString();
    EXPECT_TRUE(CellXml(TDocxTemplate::Cell(b, 1, 1)).contains(u">O</w:t>"_s));
    EXPECT_TRUE(CellXml(TDocxTemplate::Cell(b, 2, 1)).contains(u">b</w:t>"_s));
    // Side 2 has just two cells, both placed in A, so its column in B stays empty.
    EXPECT_FALSE(CellXml(TDocxTemplate::Cell(b, 1, 3)).contains(u"</w:t>"_s));

    // One row less in B: nothing is written.
    TDocxTemplate small;
    ASSERT_TRUE(small.Open(WritePlanTemplate(Home() + u"small.docx"_s, 3, 1)));
    // Comparing the whole document also proves that the code and name were not substituted before
    // the plan was refused.
    const QByteArray before = small.DocumentXml();
    EXPECT_FALSE(FillPlanTemplate(small, *l1, *l2, u"SKIRT"_s, u"Юбка"_s));
    EXPECT_EQ(small.DocumentXml(), before);
}

TEST_F(WorkPlanTest, TheShippedTemplatesTakeAPlanThatTheOfficeSuiteReads)
{
    // The short name "Стачать" takes precedence over machine 51, and operation 3 shares the place
    // of operation 1. Side 1 is thus P1, 1022, Утюг and side 2 is Стачать, P2.
    auto doc = Doc({{1, false, u"", u"1022"}, {2, false, u"Стачать", u"51"}, {1, true, u"", u"Утюг"}});
    BuildPlan(*doc, {}, *l1, *l2);
    for (const QString &name : {u"Layout"_s, u"Планировка"_s}) {
        SCOPED_TRACE(name.toStdString());
        TDocxTemplate templ;
        ASSERT_TRUE(templ.Open(QStringLiteral(KRV_SOURCE_DIR "/templates/") + name + u".docx"_s));
        ASSERT_TRUE(FillPlanTemplate(templ, *l1, *l2, u"SKIRT"_s, u"Юбка"_s));
        const QString xml = QString::fromUtf8(templ.DocumentXml());
        EXPECT_FALSE(xml.contains(u"&lt;code&gt;"_s) || xml.contains(u"&lt;name&gt;"_s));
        const QDomElement a = TDocxTemplate::NestedTables(templ.Tables()[0])[0];
        const QString place = CellXml(TDocxTemplate::Cell(a, 2, 1));
        EXPECT_TRUE(place.contains(u">O</w:t>"_s) && place.contains(u"<w:left w:val=\"nil\"/>"_s) &&
                    place.contains(u"<w:color w:val=\"FF0000\"/>"_s) && place.contains(u"<w:b/>"_s) &&
                    place.contains(u"w:ascii=\"Arial\""_s))
            << place.toStdString();
        ASSERT_TRUE(templ.Save(Home() + name + u".docx"_s));
    }
    // A profile of its own keeps the conversion apart from the user's settings and from an office
    // instance already running.
    const QString profile = u"-env:UserInstallation=file://"_s + Home() + u"lo-profile"_s;
    QString log;
    ASSERT_TRUE(
        RunTool(u"soffice"_s,
                {profile, u"--headless"_s, u"--norestore"_s, u"--convert-to"_s, u"txt:Text (encoded):UTF8"_s,
                 u"--outdir"_s, Home() + u"out"_s, Home() + u"Layout.docx"_s, Home() + u"Планировка.docx"_s},
                240000, &log))
        << log.toStdString();
    for (const QString &name : {u"Layout"_s, u"Планировка"_s}) {
        QStringList lines;
        // Blank lines are dropped, so the indexes below count lines with text; the byte order mark
        // is removed because it would spoil a comparison.
        for (const QString &line :
             QString::fromUtf8(ReadBytes(Home() + u"out/"_s + name + u".txt"_s)).split(u'\n'))
            if (!line.trimmed().isEmpty())
                lines << line.trimmed().remove(u'\uFEFF');
        // The model line, the heading, then side 1 and side 2 row by row.
        ASSERT_GE(lines.size(), 6) << name.toStdString();
        EXPECT_TRUE(lines[1].contains(u"SKIRT  Юбка"_s)) << lines[1].toStdString();
        // Read row by row: O and Стачать, 1022 and O, then Утюг beside an empty cell that leaves
        // no line. If the output is too short, mid returns fewer entries and the comparison fails.
        EXPECT_EQ(lines.mid(5, 5), (QStringList{u"O"_s, u"Стачать"_s, u"1022"_s, u"O"_s, u"Утюг"_s}))
            << lines.join(u'|').toStdString();
    }
}
