/*
 * Checks turning, moving, mirroring and unfolding of a piece against known coordinates. The tests
 * build a DetRec from a list of corners, add inner lines, marks, rules or an alternative contour,
 * apply one operation or several in a row and read the record back. Points count from 1: the
 * contour comes first, with a closing point that repeats its first, and the inner points follow up
 * to allpoint. Tests that look at the seam line in w call InitSewLine once the points are in
 * place. Angles go in as radians and are kept as hundredths of a degree, so 9000 is a quarter
 * turn.
 */
#include "d_detlines.h"
#include "d_detmeas.h"
#include "d_dettrans.h"
#include "d_rules.h"
#include "d_seam.h"
#include "det_fixture.h"

#include <cmath>
#include <numbers>
#include <set>

namespace
{

constexpr float Pi = std::numbers::pi_v<float>;

// A 100 x 60 rectangle with its seam line, an inner line of two points, a mark at (30, 30) pointing along x
// and a grain line from (50, 10) to (50, 50).
std::unique_ptr<DetRec> MarkedPiece()
{
    // The four corners and the closing point take 1 to 5, the inner line takes 6 and 7, and so the
    // mark goes to 8.
    auto d = DetWithContour({{0, 0}, {100, 0}, {100, 60}, {0, 60}});
    AddInnerLine(*d, {{10, 10}, {20, 20}});
    MakeDetPoint(d->p[8], 30, 30);
    // A mark is an inner line of a single point, so the same point also carries the line end bit.
    d->p[8].t = (1u << ptMark) | (1u << ptLineEnd);
    // For a mark, at is its index in d->mark and ct its size; on a contour point ct is a corner
    // type.
    d->p[8].at = 1;
    d->p[8].ct = 10;
    d->mark[1].tp = 2;
    d->nmark = 1;
    // Two points of the inner line and one mark, so allpoint is 5 + 3 = 8.
    d->inrpoint = 3;
    d->allpoint = 8;
    MakeDetPoint(d->olp, 50, 10);
    d->olp.at = atGrainStart;
    // The grain line points up, from y 10 to y 50, hence 90 degrees.
    d->olp.ax = 9000;
    MakeDetPoint(d->olp2, 50, 50);
    d->olp2.at = atGrainEnd;
    // Comes last because the seam record also holds copies of the inner points, which must be in
    // place with their counts by then.
    InitSewLine(*d);
    return d;
}

} // namespace

class DetTransTest : public DetTest
{
};

TEST_F(DetTransTest, TurningAPiece)
{
    struct Case {
        const char *name;
        // A turn of exactly 180 degrees may be kept as 18000 or -18000, which is one direction;
        // the half turn case has the piece with one sign and the mark with the other.
        float a;
        int16_t raxx;
        float x3, y3;   // contour point 3, (100, 60) before
        int16_t markAx; // the mark pointed along x
        float grainX;   // olp, (50, 10) before
    } cases[] = {
        {"a turn below the threshold changes nothing", 0.000005f, 0, 100, 60, 0, 50},
        {"a half turn", Pi, -18000, -100, -60, 18000, -50},
        {"a quarter turn", Pi / 2, 9000, -60, 100, 9000, -10},
        {"a quarter turn back", -Pi / 2, -9000, 60, -100, -9000, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh piece for each case, since raxx adds up over turns.
        auto d = MarkedPiece();
        // A quarter turn takes (x, y) to (-y, x): the corner (100, 60) lands on (-60, 100) and the
        // grain start (50, 10) on (-10, 50).
        RotateDetByAngle(*d, c.a);
        // Compared with EXPECT_EQ on purpose: a sine or cosine that is only nearly 0 or 1 would
        // leave a small error here and fail.
        EXPECT_EQ(d->p[3].x, c.x3) << "quarter and half turns are exact";
        EXPECT_EQ(d->p[3].y, c.y3);
        EXPECT_EQ(d->w[3].x, c.x3) << "the seam line turns along";
        EXPECT_EQ(d->raxx, c.raxx);
        EXPECT_EQ(d->p[8].ax, c.markAx);
        EXPECT_EQ(d->olp.x, c.grainX);
        EXPECT_EQ(d->olp.at, atGrainStart);
        EXPECT_EQ(d->allpoint, 8) << "guides and special points are taken off again";
        // Point 8 is the third inner point, so its copy stands three places after the last seam
        // point.
        EXPECT_EQ(d->w[d->sewpoint + 3].x, d->p[8].x) << "the inner points are copied after the seam line";
    }

    auto d = MarkedPiece();
    d->raxx = 17000;
    // The sum wraps at half a turn: 17000 + 2000 = 19000, which is 19000 - 36000 = -17000.
    AddRotation(*d, DegreesToRad(20));
    EXPECT_EQ(d->raxx, -17000);
    d->mirrd = true;
    // Now the 20 degrees are taken off: -17000 - 2000 = -19000, which wraps to 17000.
    AddRotation(*d, DegreesToRad(20));
    EXPECT_EQ(d->raxx, 17000) << "a mirrored piece turns the other way";
}

TEST_F(DetTransTest, MovingAndCentring)
{
    auto d = MarkedPiece();
    // Contour, seam line, grain line and inner points must all shift by the same (5, -3); one
    // check below stands for each of them.
    MoveDet(*d, 5, -3);
    EXPECT_EQ(d->p[1].x, 5.0f);
    EXPECT_EQ(d->w[3].y, 57.0f);
    EXPECT_EQ(d->olp2.y, 47.0f);
    EXPECT_EQ(d->p[8].x, 35.0f);
    EXPECT_EQ(d->allpoint, 8);
    // The middle of the 100 x 60 box goes to the origin, so the first corner lands on (-50, -30)
    // whatever the move before was.
    CenterDet(*d);
    EXPECT_EQ(d->p[1].x, -50.0f);
    EXPECT_EQ(d->p[1].y, -30.0f);
}

TEST_F(DetTransTest, MirroringAPiece)
{
    auto d = MarkedPiece();
    // A width belongs to the segment that starts at its point, a corner type to the point itself.
    // Reversing the contour therefore sends the two to different places, which the checks on w[3]
    // and w[4] tell apart.
    d->w[2].c = 7; // the seam segment from (100, 0) to (100, 60)
    d->w[2].ct = 3;
    d->p[2].ct = 3;
    d->p[8].ct = 3; // the size of the mark, not a corner type
    // Kept to prove that a second mirroring restores the piece point by point.
    const auto before = std::make_unique<DetRec>(*d);

    // The axis at 90 degrees is the y axis, so x changes its sign. That alone would make the
    // contour run clockwise, so the order is reversed with point 1 kept in place: old points 2, 3,
    // 4 become 4, 3, 2.
    MirrorDet(*d, false, Pi / 2);
    EXPECT_TRUE(d->mirrd);
    EXPECT_EQ(d->rma, 9000);
    // The contour runs counter-clockwise again: (0, 0), (0, 60), (-100, 60), (-100, 0).
    // The axis' cosine is not exactly 0 as a Single, so the points land within a few micrometres.
    EXPECT_NEAR(d->p[2].x, 0, 1e-4);
    EXPECT_NEAR(d->p[2].y, 60, 1e-4);
    EXPECT_NEAR(d->w[4].x, -100, 1e-4);
    EXPECT_NEAR(d->w[4].y, 0, 1e-4);
    EXPECT_EQ(d->w[4].ct, 4) << "corner type 3 becomes 4";
    EXPECT_EQ(d->w[3].c, 7) << "the width stays with its segment, now from (-100, 60) to (-100, 0)";
    EXPECT_NEAR(d->w[3].y, 60, 1e-4);
    // A positive area means counter-clockwise.
    EXPECT_GT(SignedArea(d->p, d->npoint), 0);
    EXPECT_FLOAT_EQ(d->sqre, before->sqre);
    // The inner line comes after the mark now and still ends at its own end.
    EXPECT_EQ(d->p[6].at, 1);
    EXPECT_EQ(d->p[6].ct, 3) << "a mark keeps its size";
    // The mark pointed along x and now points along -x; both signs of 18000 say so.
    EXPECT_EQ(std::abs(d->p[6].ax), 18000);
    // The inner points are reversed as one block, 6, 7, 8 becoming 8, 7, 6, so the old line end
    // (20, 20) comes first. The line end bit has to move to the other point, or the line would run
    // on past its end.
    EXPECT_NEAR(d->p[7].x, -20, 1e-4);
    EXPECT_NEAR(d->p[8].x, -10, 1e-4);
    EXPECT_TRUE(TestBitW(d->p[6].t, ptLineEnd));
    EXPECT_FALSE(TestBitW(d->p[7].t, ptLineEnd));
    EXPECT_TRUE(TestBitW(d->p[8].t, ptLineEnd));

    // The same axis again undoes everything, including the order of the points, the corner types
    // and the stored axis.
    MirrorDet(*d, false, Pi / 2);
    EXPECT_FALSE(d->mirrd);
    EXPECT_EQ(d->raxx, 0);
    EXPECT_EQ(d->rma, 0);
    for (int32_t k = 1; k <= d->allpoint; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(d->p[k].x, before->p[k].x, 1e-4);
        EXPECT_NEAR(d->p[k].y, before->p[k].y, 1e-4);
        EXPECT_EQ(d->p[k].t, before->p[k].t);
        EXPECT_EQ(d->p[k].ct, before->p[k].ct);
        // Widths and corner types are compared on the seam line only, not on the inner points
        // copied behind it.
        if (k <= d->sewpoint) {
            EXPECT_EQ(d->w[k].c, before->w[k].c);
            EXPECT_EQ(d->w[k].ct, before->w[k].ct);
        }
    }
    EXPECT_EQ(d->p[8].ax, 0);

    // Two mirrorings make a turn by twice the angle between the axes: 2 * (45 - 0) = 90 degrees.
    MirrorDet(*d, false, 0);
    MirrorDet(*d, false, Pi / 4);
    EXPECT_FALSE(d->mirrd);
    EXPECT_EQ(d->raxx, 9000) << "two axes 45 degrees apart turn the piece by 90 degrees";
}

TEST_F(DetTransTest, AMarkLeftWithoutAGuideStillFollows)
{
    // Near the capacity only the first marks get guides; the others must turn all the same.
    auto d = DetWithContour({{0, 0}, {100, 0}, {100, 60}, {0, 60}});
    int32_t k = d->npoint;
    // Fills the piece with lines of one point each until 12 places are left below the limit. The
    // eight marks that follow take 8 of them, so 4 remain for guides.
    while (k < MaxDetPointsWithGuides - 12) {
        ++k;
        MakeDetPoint(d->p[k], 50, 30);
        d->p[k].t = 1u << ptLineEnd;
    }
    for (int32_t m = 1; m <= 8; ++m) {
        ++k;
        MakeDetPoint(d->p[k], float(m), 10);
        d->p[k].t = (1u << ptMark) | (1u << ptLineEnd);
        d->p[k].at = int8_t(m);
        d->p[k].ct = 5;
        d->mark[m].tp = 2;
    }
    d->nmark = 8;
    d->inrpoint = uint16_t(k - d->npoint);
    d->allpoint = uint16_t(k);
    InitSewLine(*d);

    struct Case {
        const char *name;
        void (*apply)(DetRec &);
        int16_t ax;
    } cases[] = {
        {"turned a quarter", [](DetRec &p) { RotateDetByAngle(p, Pi / 2); }, 9000},
        {"mirrored about the diagonal", [](DetRec &p) { MirrorDet(p, false, Pi / 4); }, 9000},
        {"mirrored about the x axis", [](DetRec &p) { MirrorDet(p, false, 0); }, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto copy = std::make_unique<DetRec>(*d);
        // The marks are the last eight points; each starts out pointing along x so that the
        // expected angle holds for all of them.
        for (int32_t i = copy->allpoint - 7; i <= copy->allpoint; ++i)
            copy->p[i].ax = 0;
        c.apply(*copy);
        // Proves that the case really runs short of room: four marks have a guide and four do not.
        EXPECT_EQ(copy->NamePntCount, 4) << "room for four guides";
        int32_t marks = 0;
        // Mirroring reverses the inner points, so the marks are looked for in the whole inner
        // range instead of at the end.
        for (int32_t i = copy->npoint + 1; i <= copy->allpoint; ++i)
            if (IsMarkPoint(copy->p[i])) {
                ++marks;
                // Mirroring takes a direction to twice the axis angle minus itself: 2 * 45 - 0 =
                // 90 degrees for the diagonal, 0 for the x axis.
                EXPECT_EQ(copy->p[i].ax, c.ax) << "mark " << int32_t(copy->p[i].at);
            }
        EXPECT_EQ(marks, 8);
        EXPECT_EQ(copy->allpoint, d->allpoint);
    }
}

TEST_F(DetTransTest, APieceTooLargeToUnfoldIsRefused)
{
    auto d = NewDet();
    for (int32_t k = 1; k <= 599; ++k) {
        // 599 points on a half circle: 598 steps lead from angle 0 to pi, and the closing point
        // makes 600.
        const double a = std::numbers::pi * (k - 1) / 598;
        MakeDetPoint(d->p[k], float(100 * std::cos(a)), float(100 * std::sin(a)));
    }
    d->npoint = 599;
    d->allpoint = 599;
    CloseDetContour(*d);
    d->det = 7;
    // Bit 6 stands for a half on its fold, bit 7 for a quarter.
    d->inf.wrd0 = 1u << 6;
    ASSERT_EQ(d->npoint, 600);

    // With false the piece is refused as well, but no message is shown.
    EXPECT_FALSE(CheckUnfoldCapacity(*d, false));
    EXPECT_TRUE(BoxLog::shown.isEmpty());
    EXPECT_FALSE(CheckUnfoldCapacity(*d, true));
    EXPECT_EQ(BoxLog::shown, QStringList({"Piece 7: cm039:575"}));
    // A refused piece must stay as it was: neither the points nor the fold bit may change.
    EXPECT_FALSE(UnfoldDet(*d, true));
    EXPECT_EQ(d->npoint, 600);
    EXPECT_EQ(d->inf.wrd0, 1u << 6);

    d->inf.wrd0 = 1u << 7;
    EXPECT_FALSE(CheckUnfoldCapacity(*d, true));
    // A quarter doubles twice, so the number in the message is half as large: 575 / 2 = 287,
    // rounded down.
    EXPECT_EQ(BoxLog::shown.last(), QStringLiteral("Piece 7: cm039:287"));
    d->inf.wrd0 = 0;
    EXPECT_TRUE(CheckUnfoldCapacity(*d, true)) << "a piece on no fold is whole already";
    EXPECT_TRUE(UnfoldDet(*d, true));
    EXPECT_EQ(d->npoint, 600);
}

TEST_F(DetTransTest, UnfoldingAHalfAndAQuarter)
{
    struct Case {
        const char *name;
        uint16_t bits;
        // The drawn part covers 100 * 200 = 20000, so a half gives twice and a quarter four times
        // that.
        float area;
        std::vector<std::pair<float, float>> contour;
    } cases[] = {
        {"a half on its fold from (0, 200) to the origin",
         1u << 6,
         40000,
         {{0, 0}, {100, 0}, {100, 200}, {0, 200}, {-100, 200}, {-100, 0}, {0, 0}}},
        {"a quarter",
         1u << 7,
         80000,
         {{-100, 200},
          {-100, 0},
          {0, 0},
          {100, 0},
          {100, 200},
          {100, 400},
          {0, 400},
          {-100, 400},
          {-100, 200}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto d = DetWithContour({{0, 0}, {100, 0}, {100, 200}, {0, 200}});
        for (int32_t k = 1; k <= 4; ++k)
            d->p[k].pid = int16_t(k);
        SetBitW(d->p[2].t, ptControl);
        // The size of r is the number of the rule; its sign is a property of the point.
        d->p[2].r = 2;
        SetBitW(d->p[3].t, ptControl);
        d->p[3].r = -3;
        // The first point got its number after the contour had been closed, so the closing point
        // is set again.
        SetClosingPoint(*d);
        PutSimpleRule(d->r, 2, 5, 1);
        PutSimpleRule(d->r, 3, -2, 4);
        d->inf.wrd0 = c.bits;
        InitSewLine(*d);

        ASSERT_TRUE(UnfoldDet(*d, true));
        // The fold bits are gone and bit 13 alone is left, so the piece no longer counts as
        // folded.
        EXPECT_EQ(d->inf.wrd0, 1u << 13);
        EXPECT_FLOAT_EQ(d->sqre, c.area);
        EXPECT_FLOAT_EQ(SignedArea(d->p, d->npoint), c.area);
        // The half has 4 drawn points, 2 mirrored ones and the closing point. For the quarter the
        // second fold is the line y = 200; (0, 200) then lies inside the whole piece and drops
        // out, which leaves 8 points and the closing one.
        ASSERT_EQ(d->npoint, c.contour.size());
        std::set<int32_t> pids;
        for (int32_t k = 1; k <= d->npoint; ++k) {
            SCOPED_TRACE(k);
            EXPECT_NEAR(d->p[k].x, c.contour[size_t(k - 1)].first, 1e-3);
            EXPECT_NEAR(d->p[k].y, c.contour[size_t(k - 1)].second, 1e-3);
            if (k < d->npoint) {
                EXPECT_GT(d->p[k].pid, 0) << "every point has a number of its own";
                pids.insert(d->p[k].pid);
            }
        }
        // The set drops repeats, so a mirrored point that kept the number of its source would make
        // it too small.
        EXPECT_EQ(pids.size(), size_t(d->npoint - 1));
    }
}

TEST_F(DetTransTest, UnfoldedRulesAreMirroredUnderNewNumbers)
{
    auto d = DetWithContour({{0, 0}, {100, 0}, {100, 200}, {0, 200}});
    SetBitW(d->p[2].t, ptControl);
    d->p[2].r = 2;
    SetBitW(d->p[3].t, ptControl);
    d->p[3].r = -3;
    PutSimpleRule(d->r, 2, 5, 1);
    PutSimpleRule(d->r, 3, -2, 4);
    d->inf.wrd0 = 1u << 6;
    InitSewLine(*d);
    ASSERT_TRUE(UnfoldDet(*d, true));

    // The mirrored half: (-100, 200) from point 3 and (-100, 0) from point 2, mirrored about the fold (x =
    // 0).
    ASSERT_EQ(d->npoint, 7);
    // Rules 2 and 3 are taken, so the mirrored points get 4 and 5 in contour order: point 5 comes
    // from point 3 and turns its -3 into -4.
    EXPECT_EQ(d->p[5].r, -4) << "the sign stays with the point";
    EXPECT_EQ(d->p[6].r, 5);
    EXPECT_TRUE(TestBitW(d->p[5].t, ptRuleMirror));
    // Rule 4 is rule 3 mirrored in the fold: the step (-2, 4) becomes (2, 4).
    EXPECT_EQ(RuleStep(d->r, 4), std::make_pair(2.0f, 4.0f));
    EXPECT_EQ(RuleStep(d->r, 5), std::make_pair(-5.0f, 1.0f));
    EXPECT_EQ(RuleStep(d->r, 2), std::make_pair(5.0f, 1.0f)) << "the half keeps its own rules";
    EXPECT_EQ(d->p[2].r, 2);
    EXPECT_FALSE(TestBitW(d->p[2].t, ptRuleMirror));

    auto plain = DetWithContour({{0, 0}, {100, 0}, {100, 200}, {0, 200}});
    SetBitW(plain->p[2].t, ptControl);
    plain->p[2].r = 2;
    plain->inf.wrd0 = 1u << 6;
    ASSERT_TRUE(UnfoldDet(*plain, false));
    EXPECT_EQ(plain->p[6].r, 2) << "without rules the numbers stay";
}

TEST_F(DetTransTest, TheAlternativeContourUnfoldsWithRulesOfItsOwn)
{
    auto d = DetWithContour({{0, 0}, {100, 0}, {100, 200}, {0, 200}});
    SetBitW(d->p[2].t, ptControl);
    d->p[2].r = 2;
    PutSimpleRule(d->r, 2, 5, 1);
    auto alt = DetWithContour({{0, 10}, {90, 10}, {90, 190}, {0, 190}});
    SetBitW(alt->p[2].t, ptControl);
    // Both contours use rule 2, so two mirrored points ask for a copy of the same rule.
    alt->p[2].r = 2;
    ASSERT_TRUE(AppendAltContour(*d, *alt));
    d->inf.wrd0 = 1u << 6;
    InitSewLine(*d);

    ASSERT_TRUE(UnfoldDet(*d, true));
    EXPECT_EQ(d->npoint, 7);
    int32_t first = 0, last = 0;
    ASSERT_TRUE(FindAltContourLine(*d, first, last));
    EXPECT_EQ(last - first + 1, 7) << "the alternative contour is whole as well";
    EXPECT_EQ(d->p[last].at, atAltLineEnd);

    std::set<int32_t> mirrored;
    for (int32_t k = 1; k <= d->allpoint; ++k)
        if (TestBitW(d->p[k].t, ptRuleMirror))
            mirrored.insert(std::abs(d->p[k].r));
    EXPECT_EQ(mirrored, (std::set<int32_t>{3, 4})) << "each mirrored rule has a number of its own";
    for (int32_t n : {3, 4})
        EXPECT_EQ(RuleStep(d->r, n), std::make_pair(-5.0f, 1.0f)) << n;
}

TEST_F(DetTransTest, UnfoldingMirrorsMarksButNotTheLabel)
{
    auto d = DetWithContour({{0, 0}, {100, 0}, {100, 200}, {0, 200}});
    const std::pair<float, float> anchors[] = {{50, 100}, {30, 50}};
    for (int32_t m = 1; m <= 2; ++m) {
        detpoint &p = d->p[d->npoint + m];
        MakeDetPoint(p, anchors[m - 1].first, anchors[m - 1].second);
        p.t = (1u << ptMark) | (1u << ptLineEnd);
        p.at = int8_t(m);
        p.ct = 5;
    }
    d->inrpoint = 2;
    d->allpoint = d->npoint + 2;
    d->mark[1].tp = 1; // the piece's label: once on the whole piece
    d->mark[2].tp = 2;
    d->nmark = 2;
    d->inf.wrd0 = 1u << 6;
    InitSewLine(*d);
    ASSERT_TRUE(UnfoldDet(*d, false));

    std::vector<std::pair<float, float>> label, other;
    for (int32_t i = d->npoint + 1; i <= d->allpoint; ++i) {
        const detpoint &p = d->p[i];
        // Every inner point must still be a mark; the label keeps index 1 and the copy of the
        // other mark keeps index 2.
        ASSERT_TRUE(IsMarkPoint(p));
        (p.at == 1 ? label : other)
            .emplace_back(std::round(p.x * 1000) / 1000, std::round(p.y * 1000) / 1000);
    }
    EXPECT_EQ(label, (std::vector<std::pair<float, float>>{{50, 100}}));
    // The mirrored mark is first moved across its drawing (5 mm against its angle's normal), then mirrored.
    EXPECT_EQ(other, (std::vector<std::pair<float, float>>{{30, 50}, {-30, 45}}));
}

TEST_F(DetTransTest, MirroringKeepsTheAlternativeContour)
{
    auto d = DetWithContour({{0, 0}, {100, 0}, {100, 60}, {0, 60}});
    auto alt = DetWithContour({{10, 10}, {90, 10}, {90, 50}, {10, 50}});
    ASSERT_TRUE(AppendAltContour(*d, *alt));
    MirrorDet(*d, false, Pi / 2);

    int32_t first = 0, last = 0;
    ASSERT_TRUE(FindAltContourLine(*d, first, last));
    // The main contour keeps points 1 to 5, so the five points of the alternative one still start
    // at 6.
    EXPECT_EQ(std::make_pair(first, last), std::make_pair(6, 10));
    EXPECT_EQ(d->p[last].at, atAltLineEnd);
    // Reversing the points must not carry the end mark along to the new first point.
    EXPECT_EQ(d->p[first].at, 0);
    int32_t marked = 0;
    for (int32_t i = first; i <= last; ++i)
        marked += TestBitW(d->p[i].t, ptAltLine) ? 1 : 0;
    // Exactly one point carries this bit, and it has to be the one before the last, point 9.
    EXPECT_EQ(marked, 1);
    EXPECT_TRUE(TestBitW(d->p[last - 1].t, ptAltLine));
}
