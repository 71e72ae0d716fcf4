// Length formulas of the open model: lengths measured on its pieces by point ids.
#include "memmod_fixture.h"

#include "d_seam.h"
#include "d_units.h"

namespace
{

struct Pt {
    float x, y;
    int16_t pid;
};

class LengthTest : public MemModTest
{
protected:
    // A model of sizes 1..3 (base 2) with two pieces, each stored where the surface has it:
    // piece 1, a rectangle 0..100 x 0..50 at (200, 0) with point ids 1..4;
    // piece 2, a rectangle 0..100 x 0..60 with eight points; id 5 is carried by points 3 and 4, and the
    // point of id 7 (100, 60) moves 1 in x per size.
    void SetUp() override
    {
        MemModTest::SetUp();
        EmptyModel();
        SizeRec &sz = buf->md.sz;
        sz.minsize = 1;
        sz.basesize = 2;
        sz.maxsize = 3;
        sz.nsizes = 3;
        buf->md.dp.csize = 2;
        Add({{200, 0, 1}, {300, 0, 2}, {300, 50, 3}, {200, 50, 4}}, 0);
        // The last argument is a point's number, not its id: point 6 is the one that carries id 7.
        Add({{0, 0, 1},
             {50, 0, 2},
             {100, 0, 5},
             {100, 20, 5},
             {100, 40, 6},
             {100, 60, 7},
             {50, 60, 9},
             {0, 60, 8}},
            6);
    }
    // Builds a closed piece from the points in their order and adds it to the model. With ruled at
    // 0 no point grades; otherwise it is the number of the one point that does.
    void Add(std::initializer_list<Pt> pts, int32_t ruled)
    {
        auto d = NewDet();
        int32_t k = 0;
        // The box starts inside out, so the first point sets all four sides.
        float xi = 1e9f, xa = -1e9f, yi = 1e9f, ya = -1e9f;
        for (const Pt &q : pts) {
            // Points count from 1, so the index is raised before it is used.
            MakeDetPoint(d->p[++k], q.x, q.y);
            d->p[k].pid = q.pid;
            SetBitW(d->p[k].t, ptControl);
            xi = std::min(xi, q.x), xa = std::max(xa, q.x), yi = std::min(yi, q.y), ya = std::max(ya, q.y);
        }
        d->npoint = uint16_t(k);
        d->allpoint = uint16_t(k);
        CloseDetContour(*d);
        if (ruled > 0) {
            // Rule 2 moves a point by 1 in x and 0 in y per size; the point grades only once its r
            // names that rule.
            PutSimpleRule(d->r, 2, 1, 0);
            d->p[ruled].r = 2;
        }
        InitSewLine(*d);
        // The model stores a piece centred on its box, so placing it at the box's middle puts each
        // point back at the coordinates given. Piece 1 goes to (250, 25).
        ASSERT_TRUE(t->ADAddDet(*d, (xi + xa) / 2, (yi + ya) / 2));
    }
    float Len(const char *formula, bool &err, int32_t size = 2)
    {
        return t->CalcLenFlt(QString::fromUtf8(formula), size, err);
    }
};

} // namespace

TEST_F(LengthTest, ReferencesMeasureAlongTheContourAndAcross)
{
    // The model's piece list counts from 0, so d[1] is piece 2.
    const QString id2 = QString::number(buf->md.d[1].detid);
    struct Case {
        const char *shows;
        QString formula;
        bool ok;
        float value;
    };
    // Lengths between tildes run along the contour, those between bars run straight. For ~5_9.2~
    // the way is (100, 20) to (100, 60), 40, then to (50, 60), 50, together 90. Between the
    // pieces, (200, 0) to (50, 60) gives the root of 150² + 60², 161.5549. In the "&" case the
    // base size 2 gives 2 * 10 + 20 = 40.
    const Case cases[] = {
        {"from the end of the run of id 5 (point 4) to id 9 (point 7)", "~5_9.2~", true, 90},
        {"a run of one id: its own length", "~5_5.2~", true, 20},
        {"a point round to itself: the whole contour", "~1_1.2~", true, 320},
        {"an end before the start measures 0", "~9_2.2~", true, 0},
        {"a straight distance on one piece", "|2_9.2|", true, 60},
        {"a distance between two pieces, as placed", "|1.1_9.2|", true, 161.5549f},
        {"the piece by its id", "~5_9@" + id2 + "~", true, 90},
        {"references inside a formula", "(~5_9.2~ + |2_9.2|)/2", true, 75},
        {"an \"&\" code of the model: the base size", "&#B*10+~5_5.2~", true, 40},
        {"a point id no piece point has", "~5_77.2~+10", false, 0},
        {"a piece id no piece has", "~5_9@999~", false, 0},
        {"a piece number beyond the model", "|1_2.3|", false, 0},
        {"a point id that is no number", "|a_2.2|", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shows);
        // Starts as the opposite of the expected result, so the call has to set the flag on
        // success as well as on failure.
        bool err = !c.ok;
        const float v = t->CalcLenFlt(c.formula, 2, err);
        EXPECT_EQ(err, !c.ok);
        EXPECT_NEAR(v, c.value, 0.001);
        EXPECT_EQ(t->SysCalcLen(c.formula, 2) == QStringLiteral("***Err"), !c.ok);
    }
    EXPECT_EQ(t->SysCalcLen(QStringLiteral("~5_9.2~"), 2), FormatLengthDefault(90));
    EXPECT_EQ(t->DOcCalcLen(QStringLiteral("~5_9.2~"), 2), FormatPrintLength(90));
}

TEST_F(LengthTest, MeasureTableSizeChartAndGradeStep)
{
    bool err = false;
    // Id 7 lies at x = 99, 100 and 101 in sizes 1 to 3, while id 8 stays at x = 0.
    EXPECT_NEAR(Len("|7_8.2|", err, 1), 99, 0.001);
    EXPECT_NEAR(Len("|7_8.2|", err, 3), 101, 0.001);

    infolenstr &il = buf->md.il;
    il.n = 2;
    il.s[1].form = QStringLiteral("|7_8.2|");
    il.s[2].form = QStringLiteral("|7_77.2|");
    // A leftover length that must not survive: the formula names an id that no point has, so the
    // row is flagged and its length becomes 0.
    il.s[2].len = 5;
    t->ActualLen(3);
    EXPECT_NEAR(il.s[1].len, 101, 0.001);
    EXPECT_FALSE(il.s[1].err);
    EXPECT_TRUE(il.s[2].err);
    EXPECT_EQ(il.s[2].len, 0);

    auto chart = std::make_unique<sizechart>();
    chart->si.il = il;
    // A static row keeps its entered values: the 7 stays, although the row's formula cannot be
    // measured.
    chart->si.il.s[2].static_ = true;
    chart->si.dt[2][1] = 7;
    chart->dp = buf->md.dp;
    chart->dp.minsize = 1;
    chart->dp.maxsize = 3;
    chart->dp.usesize.fill(false);
    // Size 2 lies within the chart's range but is not in use, so its cell stays 0 while the chart
    // still counts three sizes.
    chart->dp.usesize[1] = chart->dp.usesize[3] = true;
    // Set beforehand to show that filling the chart leaves the model's flag as it was.
    buf->wsew = true;
    t->ActualSizeChart(*chart);
    EXPECT_TRUE(buf->wsew);
    EXPECT_NEAR(chart->si.dt[1][1], 99, 0.001);
    EXPECT_EQ(chart->si.dt[1][2], 0);
    EXPECT_NEAR(chart->si.dt[1][3], 101, 0.001);
    EXPECT_EQ(chart->si.dt[2][1], 7);
    EXPECT_EQ(chart->si.ns, 3);

    // The average change per chosen size step.
    dlgprocessor dp = buf->md.dp;
    dp.usesize.fill(false);
    dp.usesize[1] = dp.usesize[2] = dp.usesize[3] = true;
    // Sizes 1, 2 and 3 make two steps: (101 - 99) / 2 = 1. Without size 2 the same change of 2
    // falls on a single step.
    EXPECT_NEAR(t->CalcGradeDLLen(QStringLiteral("|7_8.2|"), dp), 1, 0.001);
    dp.usesize[2] = false;
    EXPECT_NEAR(t->CalcGradeDLLen(QStringLiteral("|7_8.2|"), dp), 2, 0.001);
    EXPECT_EQ(t->CalcGradeDLLen(QStringLiteral("|7_77.2|"), dp), 0);
    // Only size 1 is left, so there is no step to average over and the result is 0, as it is for a
    // formula that fails.
    dp.usesize[3] = false;
    EXPECT_EQ(t->CalcGradeDLLen(QStringLiteral("|7_8.2|"), dp), 0);
}
