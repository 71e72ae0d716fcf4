/*
 * Exercises grading, the moving of a piece's points from one size to another by numbered rules,
 * from a single rule up to whole pieces loaded from model files. The first tests build a contour
 * in memory, give its points rule numbers, grade it and compare the result with coordinates worked
 * out by hand. Grading can rewrite rule numbers and flags in the source piece as well as fill the
 * target, so a test that grades one piece repeatedly has to allow for that. The later fixtures put
 * piece and rule files where the loaders look and check contents, report lines and error codes.
 * Flags, folders and label kinds are globals that outlive a call, so fixtures and loops reset or
 * restore them.
 */
#include "d_detfile.h"
#include "d_detfiles.h"
#include "d_grade.h"
#include "d_regini.h"
#include "d_rules.h"
#include "d_unicod.h"
#include "det_fixture.h"
#include "model_fixture.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

// Takes bit numbers, not masks, so a whole flag word can be compared at once and a stray extra bit
// fails the test too.
uint16_t Bits(std::initializer_list<int32_t> bits)
{
    uint16_t t = 0;
    for (const int32_t b : bits)
        SetBitW(t, b);
    return t;
}

// One span of a rule: sizedim is the size at which the span ends, and dx and dy are the move for
// each single size step inside it.
struct Row {
    int32_t sizedim;
    float dx;
    float dy;
};

// Rows must come in rising order of sizedim, because each span starts where the one before it
// ended. They fill p from index 0, and ndim becomes their number; there is no check that they fit.
RuleRec RuleOf(std::initializer_list<Row> rows)
{
    RuleRec rr;
    ClearRuleRec(rr);
    int32_t k = 0;
    for (const Row &row : rows) {
        rr.p[k].sizedim = uint16_t(row.sizedim);
        rr.p[k].dx = row.dx;
        rr.p[k].dy = row.dy;
        ++k;
    }
    rr.ndim = uint16_t(k);
    return rr;
}

// Makes point i an anchor, with points counted from 1. Rule 0 gives an anchor that stays put, and
// a negative number applies the rule of that number reversed. Other bits already set in t are
// kept.
void MakeControl(DetRec &d, int32_t i, int32_t rule)
{
    SetBitW(d.p[i].t, ptControl);
    d.p[i].r = int16_t(rule);
}

// Where point i of d lies after grading from size a to size b.
std::pair<float, float> GradedAt(DetRec &d, int32_t a, int32_t b, int32_t i)
{
    // The result goes to a fresh piece, but d itself is not const: grading may replace its rule
    // numbers and flags, and a second call on the same d starts from that state.
    auto d2 = NewDet();
    GradeDetFromBase(d, a, b, *d2);
    // Rounding to thousandths lets callers compare with EXPECT_EQ against short decimals such as
    // 2.01 without float noise.
    auto round = [](float v) { return std::round(v * 1000) / 1000; };
    return {round(d2->p[i].x), round(d2->p[i].y)};
}

using Pt = std::pair<float, float>;

class GradeTest : public DetTest
{
protected:
    void SetUp() override
    {
        DetTest::SetUp();
        // The flag is global and successful calls are expected to leave it at 0, so a value left
        // by an earlier test would show up as a false failure here.
        RuleMissingFlag = 0;
    }
};

} // namespace

TEST_F(GradeTest, RuleDisplacementSumsTheStepsOfEverySpanBetweenTwoSizes)
{
    struct Case {
        const char *name;
        RuleRec rule;
        int32_t a;
        int32_t b;
        bool ok;
        float dx;
        float dy;
    };
    const RuleRec one = RuleOf({{500, 1, -0.5f}});
    const RuleRec two = RuleOf({{3, 1, 0}, {6, 2, 1}});
    // Worked example for the two-span rule from 1 to 5: steps 1-2 and 2-3 lie in the first span
    // and give 2 x 1, steps 3-4 and 4-5 lie in the second and give 2 x 2, so dx is 6 and dy is 2 x
    // 1. From 2 to 8 it is 1 + 3 x 2 = 7, and the steps beyond 6 add nothing. Size 500 is still
    // accepted, but steps count only up to 450, hence 449 from size 1.
    const Case cases[] = {
        {"one row up", one, 2, 5, true, 3, -1.5f},
        {"one row back", one, 5, 2, true, -3, 1.5f},
        {"same size", one, 4, 4, true, 0, 0},
        {"steps stop at 450", one, 1, 500, true, 449, -224.5f},
        {"across two spans", two, 1, 5, true, 6, 2},
        {"across two spans back", two, 5, 1, true, -6, -2},
        {"into the empty span after the last row", two, 2, 8, true, 7, 3},
        {"size past 500", one, 2, 501, false, 0, 0},
        {"negative size", two, -1, 3, false, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RuleMissingFlag = 0;
        // Starting from -1 proves that both outputs are written in each case, including the
        // refused sizes, where they must come back as 0.
        float dx = -1;
        float dy = -1;
        // The outputs are passed as dy, then dx. A refused size sets the flag to 2, which differs
        // from the 1 that a missing rule gives.
        EXPECT_EQ(RuleDisplacement(c.rule, c.a, c.b, dy, dx), c.ok);
        EXPECT_FLOAT_EQ(dx, c.dx);
        EXPECT_FLOAT_EQ(dy, c.dy);
        EXPECT_EQ(RuleMissingFlag, c.ok ? 0 : 2);
    }
    detpoint p;
    MakeDetPoint(p, 10, 20);
    detpoint q;
    // A failed move still fills q, with the unmoved coordinates of p, so a caller that ignores the
    // result keeps the point where it was.
    EXPECT_FALSE(MovePointByRule(p, one, 600, 2, q));
    EXPECT_EQ(std::make_pair(q.x, q.y), std::make_pair(10.0f, 20.0f));
}

TEST_F(GradeTest, RuledCornersMoveAndThePointsBetweenFollowTheirChord)
{
    // Point 3 sits half way up the right edge with no rule of its own; the closing point repeats point 1.
    auto d = DetWithContour({{0, 0}, {100, 0}, {100, 25}, {100, 50}, {0, 50}});
    MakeControl(*d, 1, 0);
    MakeControl(*d, 2, 2);
    MakeControl(*d, 4, 3);
    MakeControl(*d, 5, 4);
    PutSimpleRule(d->r, 2, 1, 0);
    PutSimpleRule(d->r, 3, 1, 1);
    PutSimpleRule(d->r, 4, 0, 1);
    auto d2 = NewDet();
    // Two size steps: rule 2 moves the lower right corner by 2 x (1, 0) to (102, 0) and rule 3 the
    // upper right by 2 x (1, 1) to (102, 52). Point 3 keeps its half-way share of that edge and
    // lands on (102, 26).
    GradeDetFromBase(*d, 1, 3, *d2);
    const std::vector<Pt> want = {{0, 0}, {102, 0}, {102, 26}, {102, 52}, {0, 52}, {0, 0}};
    for (int32_t i = 1; i <= 6; ++i)
        EXPECT_EQ(std::make_pair(d2->p[i].x, d2->p[i].y), want[size_t(i - 1)]) << i;
    EXPECT_EQ(d2->size, 3);
    EXPECT_EQ(d2->npoint, 6);
    EXPECT_EQ(d2->p[3].r, 0);
    EXPECT_EQ(RuleMissingFlag, 0);
    // The seam line follows the graded contour.
    EXPECT_EQ(d2->sewpoint, d2->npoint);
    EXPECT_FLOAT_EQ(d2->w[4].x, 102);

    // Grading down reverses the rules.
    EXPECT_EQ(GradedAt(*d, 3, 1, 4), Pt(98, 48));
}

TEST_F(GradeTest, GradingToTheSameSizeOrWithoutRulesIsACopy)
{
    auto d = DetWithContour({{0, 0}, {100, 0}, {100, 50}});
    MakeControl(*d, 2, -3);
    SetBitW(d->p[2].t, ptRuleX);
    PutSimpleRule(d->r, 3, 1, 1);
    auto same = NewDet();
    GradeDetFromBase(*d, 2, 2, *same);
    EXPECT_EQ(same->p[2].r, -3); // not even prepared
    EXPECT_FLOAT_EQ(same->p[2].x, 100);

    auto plain = DetWithContour({{0, 0}, {100, 0}, {100, 50}});
    MakeControl(*plain, 2, 0);
    PutSimpleRule(plain->r, 3, 1, 1);
    // Rule 3 exists, but no point carries it, so its presence must not move anything.
    EXPECT_EQ(GradedAt(*plain, 1, 5, 2), Pt(100, 0));
}

TEST_F(GradeTest, LetteredPointsShareOneReversedRule)
{
    // Points 2 and 3 carry rule 3 with letter x: dx reversed, dy kept. Point 4 has no letter: both reversed.
    auto d = DetWithContour({{0, 0}, {100, 0}, {100, 50}, {0, 50}});
    for (int32_t i = 1; i <= 4; ++i)
        MakeControl(*d, i, 0);
    // The minus sign reverses both parts of the rule and the letter x turns dx alone. Rule 3 is
    // (2, 1), so points 2 and 3 move by (-2, 1) and point 4 by (-2, -1).
    MakeControl(*d, 2, -3);
    MakeControl(*d, 3, -3);
    MakeControl(*d, 4, -3);
    SetBitW(d->p[2].t, ptRuleX);
    SetBitW(d->p[3].t, ptRuleX);
    PutSimpleRule(d->r, 3, 2, 1);
    auto d2 = NewDet();
    GradeDetFromBase(*d, 1, 2, *d2);
    EXPECT_EQ(std::make_pair(d2->p[2].x, d2->p[2].y), Pt(98, 1));
    EXPECT_EQ(std::make_pair(d2->p[3].x, d2->p[3].y), Pt(98, 51));
    EXPECT_EQ(std::make_pair(d2->p[4].x, d2->p[4].y), Pt(-2, 49));
    // Preparation swaps the sign and letter for a positive rule number of its own. Points with the
    // same sign and letter share that new rule, while point 4 needs a different one.
    EXPECT_GT(d->p[2].r, 0);
    EXPECT_NE(d->p[2].r, 3);
    EXPECT_EQ(d->p[2].r, d->p[3].r);
    EXPECT_NE(d->p[2].r, d->p[4].r);
    // The letter bit has to go once it is worked into the new rule, or a second grading would
    // apply it again; ptRuleMirror takes its place.
    EXPECT_EQ(d->p[2].t, Bits({ptControl, ptRuleMirror}));
    EXPECT_EQ(RuleStep(d->r, 3), std::make_pair(2.0f, 1.0f)); // the original stays
}

TEST_F(GradeTest, PointsBetweenAnchorsCloserThanATenthMoveRigidly)
{
    // Anchors 1 and 3 are 0.05 apart: point 2 cannot be placed along their chord and moves with point 1.
    auto d = DetWithContour({{0, 0}, {0.01f, 0.3f}, {0.05f, 0}, {0, -40}});
    MakeControl(*d, 1, 2);
    MakeControl(*d, 3, 3);
    MakeControl(*d, 4, 0);
    PutSimpleRule(d->r, 2, 1, 0);
    PutSimpleRule(d->r, 3, 0, 10);
    // With two steps, point 1 moves by (2, 0), and point 2 takes that same move from (0.01, 0.3).
    // Point 3 follows its own rule, 2 x 10 upwards.
    EXPECT_EQ(GradedAt(*d, 1, 3, 2), Pt(2.01f, 0.3f));
    EXPECT_EQ(GradedAt(*d, 1, 3, 3), Pt(0.05f, 20));
}

TEST_F(GradeTest, MissingRuleLeavesThePointAndRaisesTheFlag)
{
    auto d = DetWithContour({{0, 0}, {100, 0}, {100, 50}});
    // No rule 7 is stored, while point 3 has a valid rule, which shows that one missing rule does
    // not stop the rest of the grading.
    MakeControl(*d, 2, 7);
    MakeControl(*d, 3, 2);
    PutSimpleRule(d->r, 2, 1, 0);
    EXPECT_EQ(GradedAt(*d, 1, 2, 2), Pt(100, 0));
    EXPECT_EQ(RuleMissingFlag, 1);
    EXPECT_EQ(GradedAt(*d, 1, 2, 3), Pt(101, 50));
}

TEST_F(GradeTest, ZeroingRuleKeepsItsPointsFixedAndMovesTheRestAgainstIt)
{
    auto d = DetWithContour({{0, 0}, {100, 0}, {100, 50}, {0, 50}});
    MakeControl(*d, 1, 0);
    MakeControl(*d, 2, 4);
    MakeControl(*d, 3, 4);
    MakeControl(*d, 4, 5);
    PutSimpleRule(d->r, 4, 1, 2);
    PutSimpleRule(d->r, 5, 3, 0);
    // The step (1, 2) of rule 4 is taken away from all points. Points 2 and 3 end with no move,
    // the fixed point 1 gets rule 4 reversed, and rule 5 becomes (3 - 1, 0 - 2) = (2, -2). Rule 4
    // itself must survive because point 1 now refers to it.
    ApplyZeroingRule(d->p, d->allpoint, d->r, 2);
    EXPECT_EQ(d->p[2].r, 0);
    EXPECT_EQ(d->p[1].r, -4);
    EXPECT_EQ(RuleStep(d->r, 4), std::make_pair(1.0f, 2.0f));
    EXPECT_EQ(RuleStep(d->r, 5), std::make_pair(2.0f, -2.0f));
    for (const int32_t size : {1, 4}) {
        // Each grading gets its own copy, so that changes made to the source by one call cannot
        // influence the next.
        auto work = std::make_unique<DetRec>(*d);
        EXPECT_EQ(GradedAt(*work, 2, size, 2), Pt(100, 0)) << size;
        work = std::make_unique<DetRec>(*d);
        EXPECT_EQ(GradedAt(*work, 2, size, 3), Pt(100, 50)) << size;
    }
    EXPECT_EQ(GradedAt(*d, 2, 4, 1), Pt(-2, -4));
}

TEST_F(GradeTest, ContourPointRuleFollowsTheEdgeItLiesOn)
{
    // The bottom edge runs from point 1 (dx 1 a size) to point 2 (dx 3 a size).
    auto d = DetWithContour({{0, 0}, {100, 0}, {0, 50}});
    MakeControl(*d, 1, 2);
    MakeControl(*d, 2, 3);
    MakeControl(*d, 3, 0);
    PutSimpleRule(d->r, 2, 1, 0);
    PutSimpleRule(d->r, 3, 3, 0);
    d->size = 1;
    d->basesize = 1;
    struct Case {
        float x;
        float dx;
    };
    // The whole part of x names the point at which the edge starts and the fraction is the share
    // of the way to the next point. For 1.25 the step is 1 + 0.25 x (3 - 1) = 1.5, and 2.0 is
    // point 2 itself with its full 3.
    for (const Case c : {Case{1.5f, 2}, Case{1.25f, 1.5f}, Case{2.0f, 3}}) {
        const int32_t n = MakeContourPointRule(*d, c.x);
        ASSERT_GT(n, 0) << c.x;
        auto fr = std::make_unique<fullrule>();
        ASSERT_TRUE(GetDetRule(d->r, n, *fr));
        float dx = 0;
        float dy = 0;
        // Sizes 1 to 5 are four steps, hence the factor 4 in the expected dx.
        ASSERT_TRUE(RuleDisplacement(fr->r, 1, 5, dy, dx));
        EXPECT_NEAR(dx, 4 * c.dx, 1e-3) << c.x;
        EXPECT_NEAR(dy, 0, 1e-3) << c.x;
    }
    // A position beyond the contour yields 0 instead of a rule number.
    EXPECT_EQ(MakeContourPointRule(*d, 99), 0);
}

TEST_F(GradeTest, ContourPointBetweenTwoPartAnchorsGetsATwoPartRule)
{
    // Both ends of the bottom edge carry one two-part rule: 0.5 a size within a group of 2, 2 a group.
    auto d = DetWithContour({{0, 0}, {100, 0}, {0, 50}});
    d->r.ngr0 = 2;
    d->r.mxsize = 6;
    d->basesize = 1;
    d->size = 1;
    auto fr = std::make_unique<fullrule>();
    ClearFullRule(*fr);
    // The pri and pro parts only count when existpref is set; pri holds the steps within a group
    // and pro those from group to group.
    fr->existpref = true;
    fr->pri.p[0].dx = 0.5f;
    fr->pro.p[0].dx = 2;
    ASSERT_TRUE(PutDetRule(d->r, 2, *fr));
    MakeControl(*d, 1, 2);
    MakeControl(*d, 2, 2);
    MakeControl(*d, 3, 0);
    const int32_t n = MakeContourPointRule(*d, 1.5f);
    ASSERT_GT(n, 0);
    EXPECT_TRUE(RuleIsComposite(d->r, n));
    auto anchor = std::make_unique<fullrule>();
    auto made = std::make_unique<fullrule>();
    ASSERT_TRUE(GetDetRule(d->r, 2, *anchor));
    ASSERT_TRUE(GetDetRule(d->r, n, *made));
    // Both anchors carry the same rule, so the made rule must reproduce it wherever the point lies
    // on the edge. The sizes cover a move inside the first group and moves into later groups.
    for (const int32_t size : {2, 3, 5, 6}) {
        float dx = 0;
        float dy = 0;
        float want = 0;
        ASSERT_TRUE(RuleDisplacement(anchor->r, 1, size, dy, want));
        ASSERT_TRUE(RuleDisplacement(made->r, 1, size, dy, dx));
        EXPECT_NEAR(dx, want, 1e-3) << size;
    }
}

TEST_F(GradeTest, InnerPointOnTheContourStaysOnItsEdge)
{
    auto d = DetWithContour({{0, 0}, {100, 0}, {0, 50}});
    MakeControl(*d, 1, 2);
    MakeControl(*d, 2, 3);
    MakeControl(*d, 3, 0);
    PutSimpleRule(d->r, 2, 1, 0);
    PutSimpleRule(d->r, 3, 3, 0);
    d->size = 1;
    d->basesize = 1;
    AddInnerLine(*d, {{50, 0}});
    // Inner points are stored after the contour, whose npoint already includes the closing point,
    // so the first inner point is npoint + 1.
    const int32_t i = d->npoint + 1;
    SetBitW(d->p[i].t, ptOnContour);
    auto d2 = NewDet();
    GradeDetFromBase(*d, 1, 3, *d2);
    // The point lies half way between steps of 1 and 3, so it moves 2 a size and, over two sizes,
    // from 50 to 54.
    EXPECT_NEAR(d2->p[i].x, 54, 1e-3);
    EXPECT_NEAR(d2->p[i].y, 0, 1e-3);
    // Grading gives the source point a rule of its own and makes it a control point, but the mark
    // that ties it to the contour stays.
    EXPECT_TRUE(TestBitW(d->p[i].t, ptOnContour));
    EXPECT_TRUE(TestBitW(d->p[i].t, ptControl));
}

TEST_F(GradeTest, RelativeIncrementsTurnIntoMovesAlongTheEdges)
{
    // The corner of a right angle: d1 runs away from the point before it, d2 away from the one after. The
    // corner is point 2 of the contour, or the middle of an inner line on a contour without a ruled point.
    struct Case {
        const char *name;
        bool inner;
        float d1;
        float d2;
        Pt at;
    };
    // On the contour the edge from the previous point runs in +x, so d1 = 2 gives (102, 0). The
    // next point lies above, so moving away from it by d2 = 2 goes down to (100, -2). The inner
    // corner at (60, 10) has the same directions.
    const Case cases[] = {
        {"along the edge from the previous point", false, 2, 0, {102, 0}},
        {"along the edge from the next point", false, 0, 2, {100, -2}},
        {"on an inner line, from the previous point", true, 2, 0, {62, 10}},
        {"on an inner line, from the next point", true, 0, 2, {60, 8}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto d = DetWithContour({{0, 0}, {100, 0}, {100, 50}});
        int32_t corner = 2;
        if (c.inner) {
            AddInnerLine(*d, {{10, 10}, {60, 10}, {60, 40}});
            corner = d->npoint + 2;
        }
        MakeControl(*d, corner - 1, 0);
        MakeControl(*d, corner, 2);
        MakeControl(*d, corner + 1, 0);
        auto fr = std::make_unique<fullrule>();
        ClearFullRule(*fr);
        fr->r.p[0].d1 = c.d1;
        fr->r.p[0].d2 = c.d2;
        ASSERT_TRUE(PutDetRule(d->r, 2, *fr));
        EXPECT_EQ(GradedAt(*d, 1, 2, corner), c.at);
        // Moves along edges depend on the neighbours of this one point, so grading gives it a rule
        // with plain dx and dy instead of changing rule 2, which other points could share.
        EXPECT_NE(d->p[corner].r, 2);
    }
}

TEST_F(GradeTest, UnusedRulesGoAndCompositeRulesAreKnown)
{
    auto d = DetWithContour({{0, 0}, {100, 0}, {100, 50}});
    MakeControl(*d, 2, -3);
    PutSimpleRule(d->r, 3, 1, 0);
    PutSimpleRule(d->r, 4, 1, 0);
    auto fr = std::make_unique<fullrule>();
    ClearFullRule(*fr);
    fr->existpref = true;
    ASSERT_TRUE(PutDetRule(d->r, 5, *fr));
    // The sign of a rule number is ignored here, and a number with no rule behind it counts as not
    // composite.
    EXPECT_TRUE(RuleIsComposite(d->r, -5));
    EXPECT_FALSE(RuleIsComposite(d->r, 3));
    EXPECT_FALSE(RuleIsComposite(d->r, 9));
    // Point 2 refers to rule 3 through -3, and that must count as use. Rule 4 goes, and so does
    // rule 5 together with its pri part.
    DropUnusedRules(*d);
    EXPECT_EQ(d->r.r.ncr, 1);
    EXPECT_EQ(d->r.pri.ncr, 0);
    EXPECT_EQ(RuleStep(d->r, 3), std::make_pair(1.0f, 0.0f));

    // The letters and the contour tie are dropped and control and mirror set; unrelated bits such
    // as the notch must come through.
    uint16_t t = Bits({ptOnContour, ptRuleX, ptRuleY, ptNotch});
    MarkPointRuled(t);
    EXPECT_EQ(t, Bits({ptControl, ptRuleMirror, ptNotch}));
}

// ---- a piece of a model in a size ---------------------------------------------------------------------

class LoadDetTest : public ModelFileTest
{
protected:
    // Prepares a model of sizes 1 to 3 with base size 2 and writes the file of piece 1 to the
    // place that goes with WrdPtnFiles. The raw text stays in piece, so tests can write altered
    // versions of it.
    void SetUp() override
    {
        ModelFileTest::SetUp();
        m = NewModel();
        namer = CopyModel(QStringLiteral("model371"), QStringLiteral("COAT"));
        ASSERT_TRUE(LoadModel(*m, namer, true));
        m->sz.minsize = 1;
        m->sz.maxsize = 3;
        m->sz.basesize = 2;
        SetBitW(m->wrd, WrdPtnFiles);
        QFile src(DataPath(QStringLiteral("pattern/detfile/det150.ptn")));
        ASSERT_TRUE(src.open(QIODevice::ReadOnly));
        // det150.ptn: a 100 x 50 rectangle, point 2 on rule 2 of (1.5, -0.5) a size.
        piece = src.readAll();
        QFile dst(DetPtnFileName(namer, 1));
        ASSERT_TRUE(dst.open(QIODevice::WriteOnly));
        dst.write(piece);
    }
    void TearDown() override
    {
        // One test switches this setting on. Resetting it here also works when an ASSERT ends that
        // test early, since TearDown still runs.
        RegIni->WriteBool(QStringLiteral("krvmark"), QStringLiteral("checkolddetformat"), false);
        ModelFileTest::TearDown();
    }
    modelnamer namer;
    std::unique_ptr<ModelRec> m;
    QByteArray piece;
};

TEST_F(LoadDetTest, OtherSizesAreGradedFromTheBasePiece)
{
    auto d = NewDet();
    // Size 3 is one step above the base, so point 2 moves once by (1.5, -0.5), and the made centre
    // lies at half the new width, 101.5 / 2 = 50.75.
    ASSERT_TRUE(LoadDetOfSize(*m, namer, 3, 1, *d));
    EXPECT_EQ(LoadDetError, 0);
    EXPECT_FALSE(DetFromOwnFile);
    EXPECT_EQ(d->size, 3);
    EXPECT_EQ(d->basesize, 2);
    EXPECT_EQ(d->sizename, GetSizeDefName(m->sz, 3));
    EXPECT_FLOAT_EQ(d->p[2].x, 101.5f);
    EXPECT_FLOAT_EQ(d->p[2].y, -0.5f);
    // The rectangle has neither a grain line nor a centre point of its own: both are made.
    EXPECT_TRUE(HasGrainLine(*d));
    ASSERT_TRUE(HasCenterPoint(*d));
    EXPECT_NEAR(d->center.x, 50.75f, 0.01f);

    // The same record is reused on purpose: loading must replace the graded contents, so point 2
    // is back at 100.
    ASSERT_TRUE(LoadDetOfSize(*m, namer, 2, 1, *d));
    EXPECT_TRUE(DetFromOwnFile);
    EXPECT_FLOAT_EQ(d->p[2].x, 100);
    EXPECT_TRUE(HasGrainLine(*d));
    EXPECT_TRUE(HasCenterPoint(*d));
}

TEST_F(LoadDetTest, BadRequestsGiveTheirCodes)
{
    struct Case {
        const char *name;
        int32_t size;
        int32_t piece;
        int32_t code;
    };
    m->sz.minsize = 1;
    // The range is widened to 450 so that 451 is one past the top of it.
    m->sz.maxsize = 450;
    const Case cases[] = {
        {"size 0", 0, 1, 2},
        {"size 451", 451, 1, 2},
        {"piece 0", 3, 0, 3},
        {"piece past the model", 3, m->ndet + 1, 3},
        {"no base piece file", 3, 2, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto d = NewDet();
        EXPECT_FALSE(LoadDetOfSize(*m, namer, c.size, c.piece, *d));
        EXPECT_EQ(LoadDetError, c.code);
    }
}

TEST_F(LoadDetTest, MissingRuleStillGradesWithCodeFive)
{
    QByteArray broken = piece;
    // Changes the rule number of point 2 from 2 to 9, which has no rule. If the text were not
    // found, the piece would grade normally and the check for code 5 would fail.
    broken.replace("100 0 3 2 0", "100 0 3 9 0");
    QFile dst(DetPtnFileName(namer, 1));
    ASSERT_TRUE(dst.open(QIODevice::WriteOnly));
    dst.write(broken);
    // Closing flushes the text to disk before the loader opens the same file.
    dst.close();
    auto d = NewDet();
    EXPECT_TRUE(LoadDetOfSize(*m, namer, 3, 1, *d));
    EXPECT_EQ(LoadDetError, 5);
    EXPECT_FLOAT_EQ(d->p[2].x, 100);
}

TEST_F(LoadDetTest, OldFormatSizeFileIsReadInsteadOfGrading)
{
    m->wrd = 0;
    // The base piece and a hand-made size 3 whose point 2 lies elsewhere than grading would put it.
    for (const auto &[size, text] :
         {std::pair{2, piece}, std::pair{3, QByteArray(piece).replace("100 0 3 2", "140 0 3 2")}}) {
        QFile f(GetDetFileName(*m, namer, size, 1));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    auto d = NewDet();
    ASSERT_TRUE(LoadDetOfSize(*m, namer, 3, 1, *d));
    EXPECT_FALSE(DetFromOwnFile);
    EXPECT_FLOAT_EQ(d->p[2].x, 101.5f);

    // The files are the same as before; this setting alone makes the loader prefer the stored size
    // 3, with x = 140, to grading the base piece.
    RegIni->WriteBool(QStringLiteral("krvmark"), QStringLiteral("checkolddetformat"), true);
    ASSERT_TRUE(LoadDetOfSize(*m, namer, 3, 1, *d));
    EXPECT_TRUE(DetFromOwnFile);
    EXPECT_EQ(LoadDetError, 0);
    EXPECT_FLOAT_EQ(d->p[2].x, 140);
}

// ---- rule library and rules report --------------------------------------------------------------------

class RuleLibraryTest : public ModelFileTest
{
protected:
    void SetUp() override
    {
        ModelFileTest::SetUp();
        savedDepository = DepositoryDir;
        // The trailing slash is needed because folder names are appended directly.
        DepositoryDir = Home() + QStringLiteral("dep/");
        QDir().mkpath(DepositoryDir + QStringLiteral("T.#"));
        // T.#: 1.rul, a one-part rule of two rows; 2.pre, a two-part rule named "hem".
        ASSERT_TRUE(CopyFolderFiles(DataPath(QStringLiteral("pattern/library/T.#")),
                                    DepositoryDir + QStringLiteral("T.#")));
        PriRuleLabelKind = 0;
        ProRuleLabelKind = 0;
    }
    void TearDown() override
    {
        DepositoryDir = savedDepository;
        PriRuleLabelKind = 0;
        ProRuleLabelKind = 0;
        ModelFileTest::TearDown();
    }
    // Four sizes in groups of two: 44 and 46 form the first group, 48 and 50 the second. The name
    // tables are filled from index 1, hence names[i - 1].
    static SizeRec Sizes()
    {
        SizeRec sz;
        ClearSizeRec(sz);
        sz.stname = QStringLiteral("Coats");
        sz.nsizes = 4;
        sz.ngr0 = 2;
        const char *names[] = {"44", "46", "48", "50"};
        for (int32_t i = 1; i <= 4; ++i) {
            sz.sizedef[size_t(i)] = QLatin1String(names[i - 1]);
            sz.usesize[size_t(i)] = true;
        }
        sz.sizeingr[1] = QStringLiteral("short");
        sz.sizeingr[2] = QStringLiteral("tall");
        sz.sizeoutgr[1] = QStringLiteral("S");
        sz.sizeoutgr[2] = QStringLiteral("M");
        return sz;
    }
    QString savedDepository;
};

TEST_F(RuleLibraryTest, RulesComeFromTheLibraryFolderOfTheName)
{
    auto fr = std::make_unique<fullrule>();
    ASSERT_TRUE(LoadRuleFile(*fr, QStringLiteral("T"), 1));
    EXPECT_FALSE(fr->existpref);
    EXPECT_EQ(fr->r.ndim, 2);
    EXPECT_FLOAT_EQ(fr->r.p[1].dx, 1);
    EXPECT_GE(fr->ngr0, 1);

    ASSERT_TRUE(LoadRuleFile(*fr, QStringLiteral("T"), 2));
    EXPECT_TRUE(fr->existpref);
    EXPECT_EQ(fr->id0, QStringLiteral("hem"));
    float dx = 0;
    float dy = 0;
    // Groups of 2: within a group 0.25 a size, from group to group 2.
    ASSERT_TRUE(RuleDisplacement(fr->r, 1, 3, dy, dx));
    // Size 1 opens the first group and size 3 the second, so one group step of 2 counts and no
    // step of 0.25 is added.
    EXPECT_NEAR(dx, 2, 1e-4);

    struct Case {
        const char *name;
        QString library;
        int32_t n;
    };
    const Case cases[] = {
        {"rule 0", QStringLiteral("T"), 0},
        {"no such rule", QStringLiteral("T"), 3},
        {"no name", QString(), 1},
        {"not a plain name", QStringLiteral("../T"), 1},
    };
    // The record still holds two-part rule 2 when the first case runs, so existpref turning false
    // shows that a failed load clears old contents.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(LoadRuleFile(*fr, c.library, c.n));
        EXPECT_FALSE(fr->existpref);
    }
}

TEST_F(RuleLibraryTest, ReportOfAOnePartRule)
{
    auto fr = std::make_unique<fullrule>();
    ClearFullRule(*fr);
    fr->num = 7;
    fr->r.ndim = 3;
    // Each row ends at its first number and starts where the previous one ended, with the first
    // starting at size 1. The last row ends at 500, beyond the four sizes, and is printed with
    // stars; it is left out of the count of 2 in the heading.
    fr->r.p[0] = {2, 1.5f, -0.5f, 0, 0, 0};
    fr->r.p[1] = {4, 2, 0, 0.25f, 0, -1.125f};
    fr->r.p[2] = {500, 0, 0, 0, 0, 0};
    TTextWriter w;
    WriteDetRulesReport(w, Sizes(), *fr);
    const QStringList want = {
        SubstStr(SysMsg(QStringLiteral("cm114")), QStringLiteral("Coats")),
        SubstInt(SysMsg(QStringLiteral("cm213")), 7),
        SubstInt(SysMsg(QStringLiteral("cm215")), 2),
        SysMsg(QStringLiteral("cm221")).leftJustified(19) + SysMsg(QStringLiteral("cm218")),
        QStringLiteral("44 (1) - 46 (2)    1.5   -0.5    0.0    0.0    0.0 "),
        QStringLiteral("46 (2) - 50 (4)    2.0    0.0    0.25   0.0   -1.13"),
        QStringLiteral("50 (4) - *****     0.0    0.0    0.0    0.0    0.0 "),
    };
    EXPECT_EQ(w, want);
}

TEST_F(RuleLibraryTest, ReportOfATwoPartRuleUnderEachLabelKind)
{
    auto fr = std::make_unique<fullrule>();
    ASSERT_TRUE(LoadRuleFile(*fr, QStringLiteral("T"), 2));
    struct Case {
        int32_t pri;
        int32_t pro;
        QString priRow;
        QString proRow;
    };
    // Kind 0 prints size names with numbers, kind 1 the names of the group tables, kind 2 bare
    // numbers up to 450, and kind 3 leaves the labels blank.
    const Case cases[] = {
        {0, 0, QStringLiteral("44 (1) - *****     0.25   0.0    0.0    0.0    0.0 "),
         QStringLiteral("46 (2) - *****     2.0    1.0    0.0    0.0    0.0 ")},
        {1, 1, QStringLiteral("short-         0.25"), QStringLiteral("S    -         2.0 ")},
        {2, 2, QStringLiteral("1    - 450     0.25"), QStringLiteral("1    - 450     2.0 ")},
        {3, 3, QStringLiteral("     -         0.25"), QStringLiteral("     -         2.0 ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pri);
        PriRuleLabelKind = c.pri;
        ProRuleLabelKind = c.pro;
        TTextWriter w;
        WriteDetRulesReport(w, Sizes(), *fr);
        ASSERT_GE(w.size(), 8);
        // The title is cut to the width of the two labels.
        EXPECT_TRUE(w[3].startsWith(SysMsg(QStringLiteral("cm222")).left(15))) << w[3].toStdString();
        EXPECT_TRUE(w[4].startsWith(c.priRow)) << w[4].toStdString();
        EXPECT_TRUE(w[5].endsWith(SysMsg(QStringLiteral("cm218")))) << w[5].toStdString();
        EXPECT_TRUE(w[6].startsWith(c.proRow)) << w[6].toStdString();
        EXPECT_TRUE(w[7].startsWith(SysMsg(QStringLiteral("cm221")))) << w[7].toStdString();
    }
}

// ---- rule-buffer files --------------------------------------------------------------------------------

TEST_F(LoadDetTest, RuleBufferFilesOfEachVersion)
{
    auto read = [](const QString &name) {
        QFile f(DataPath(QStringLiteral("pattern/detfile/") + name));
        // EXPECT is used because ASSERT needs a function returning void, and this lambda returns
        // the bytes.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    };
    // rulebuf.rbf: version 371, ngr0 2, ngrpri 4, the name "hem"; rulebuf274.rbf: the same without ngr0.
    const QByteArray v371 = read(QStringLiteral("rulebuf.rbf"));
    struct Case {
        const char *name;
        QByteArray text;
        bool ok;
        int32_t ngr0;
    };
    // The altered texts rely on exact spacing and line ends in rulebuf.rbf. A replacement that
    // finds nothing leaves a valid version 371 file, which then fails on ngr0 or on the expected
    // refusal.
    const Case cases[] = {
        {"version 371", v371, true, 2},
        {"version 274 has no group count", read(QStringLiteral("rulebuf274.rbf")), true, 1},
        {"version 3330 reads as 333", QByteArray(v371).replace("    1  371    2\r\n", "    1 3330    3\r\n"),
         true, 3},
        {"more than 250 group entries",
         QByteArray(v371).replace("    1  371    2\r\n", "  251  371    2\r\n"), false, 0},
        {"more than 250 names", QByteArray(v371).replace("    1\r\nhem", "  251\r\nhem"), false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile f(DetPriRuleFileName(namer, 5));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.text);
        f.close();
        auto buf = std::make_unique<FullRuleBuf>();
        ClearFullRuleBuf(*buf);
        EXPECT_EQ(ReadDetRuleBufFile(*buf, namer, 5), c.ok);
        // After a refused file the contents of buf are not checked, so the ngr0 given for those
        // cases has no effect.
        if (!c.ok)
            continue;
        EXPECT_EQ(buf->ngr0, c.ngr0);
        EXPECT_EQ(buf->ngrpri[1], 4);
        EXPECT_EQ(buf->id0[1], QStringLiteral("hem"));
        EXPECT_FLOAT_EQ(buf->pro.p[0].dx, 2);
    }
}
