// The work-place plan built from the sides of the lines, and the room of a template's tables.
#include "krv_test.h"

#include "dl_wrkplan.h"
#include "dt_ops.h"

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace
{
struct TLine {
    uint8_t side;
    bool duplex;
    const char16_t *shortName;
    const char16_t *machine;
};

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
        EXPECT_TRUE(InsertOpAt(*doc, doc->NumberOpers + 1, op));
    }
    return doc;
}

// A side as text: "P<line>" for a work place, the name for an operation.
QStringList Cells(const wrkline &side)
{
    QStringList cells;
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
    std::unique_ptr<wrkline> l1 = std::make_unique<wrkline>(), l2 = std::make_unique<wrkline>();
};

TEST_F(WorkPlanTest, SidesGiveWorkPlacesBeforeOrAfterTheirOperations)
{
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
        BuildPlan(*doc, {}, *l1, *l2);
        EXPECT_EQ(Cells(*l1), c.side1);
        EXPECT_EQ(Cells(*l2), c.side2);
        EXPECT_EQ(PlanGridRows(*l1, *l2), c.rows);
    }
}

TEST_F(WorkPlanTest, TypedSidesAreStoredAndOnlyBytesCount)
{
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
    EXPECT_EQ(doc->o[2].OPLine, 0);
    EXPECT_EQ(doc->o[3].OPLine, 2);
    EXPECT_EQ(Cells(*l1), QStringList());
    EXPECT_EQ(Cells(*l2), (QStringList{u"a@1"_s, u"P1"_s, u"c@3"_s, u"P3"_s}));
}

TEST_F(WorkPlanTest, ATemplateHoldsThePlanWhenItsTablesHaveTheRows)
{
    // Table A has a heading row: rA - 1 + rB plan rows fit, the grid adds its own heading row.
    EXPECT_TRUE(PlanFitsTemplate(5, 4, 8 + 1));
    EXPECT_FALSE(PlanFitsTemplate(5, 4, 9 + 1));
    EXPECT_TRUE(PlanFitsTemplate(1, 3, 3 + 1)) << "a template of a heading row alone in table A";
    EXPECT_TRUE(PlanFitsTemplate(1, 0, 1)) << "an empty plan fits any template";
}
