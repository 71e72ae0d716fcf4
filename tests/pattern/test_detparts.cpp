/*
 * Checks seam lengths, plane geometry, the splitting of a piece into parts and the exchange of
 * stretches between a contour and a section, against results that follow from simple figures. Many
 * calls return a bool and deliver their result through reference parameters, which count after a
 * true return. Seam measuring depends on point ids and a validity mark in the description,
 * splitting on flags set on the points of a cut line. Objects are often reused within a test, so
 * the order of its calls matters.
 */
#include "d_detmeas.h"
#include "d_detparts.h"
#include "det_fixture.h"
#include "model_fixture.h"

#include <cmath>
#include <memory>
#include <vector>

namespace
{

detpoint Pt(float x, float y)
{
    detpoint p;
    MakeDetPoint(p, x, y);
    return p;
}

// A 100 x 50 rectangle whose corners carry point ids 1 to 4, valid for seam measuring.
std::unique_ptr<DetRec> SeamDet()
{
    auto d = DetWithContour({{0, 0}, {100, 0}, {100, 50}, {0, 50}});
    for (int16_t i = 1; i <= 4; ++i)
        d->p[i].pid = i;
    // The closing copy was made before the ids were given, so it needs id 1 by hand to match point
    // 1 again.
    d->p[5].pid = 1;
    d->dscr.cver = 1;
    return d;
}

void ExpectAt(const detpoint &p, float x, float y)
{
    EXPECT_NEAR(p.x, x, 1e-3);
    EXPECT_NEAR(p.y, y, 1e-3);
}

} // namespace

TEST(DetSeams, StretchesBetweenPointIdsRunRoundTheContour)
{
    auto d = SeamDet();
    struct Case {
        const char *name;
        int32_t a;
        int32_t b;
        bool found;
        int32_t points;
        float length;
    };
    // The sides are 100 and 50. From 1 to 3 is 100 + 50 = 150; from 3 to 1 goes on through point 4
    // to the start, again 150, and counts three points, so the doubled start is not taken twice.
    // Equal ends mean no stretch, not a full round of 300.
    const Case cases[] = {
        {"forward", 1, 3, true, 3, 150},   {"over the closing point", 3, 1, true, 3, 150},
        {"neighbours", 4, 1, true, 2, 50}, {"same ends", 2, 2, false, 0, 0},
        {"no start", 0, 2, false, 0, 0},   {"no such end", 1, 9, false, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto s = std::make_unique<detsection>();
        EXPECT_EQ(ExtractPidSection(*d, c.a, c.b, *s), c.found);
        if (c.found) {
            EXPECT_EQ(s->npoint, c.points);
            EXPECT_FLOAT_EQ(CalcSectionLength(*s), c.length);
        }
        // The trailing -1 values make it visible that a length of 0 is really written when no
        // stretch is found.
        detsew sew{c.a, c.b, 1, 1, -1, -1};
        EXPECT_FLOAT_EQ(CalcSewLength(*d, sew), c.length);
        EXPECT_FLOAT_EQ(sew.length, c.length);
    }
    // A run of points with the end id is taken whole.
    d->p[4].pid = 3;
    auto s = std::make_unique<detsection>();
    ASSERT_TRUE(ExtractPidSection(*d, 1, 3, *s));
    EXPECT_EQ(s->npoint, 4);
    // A description not valid for measuring measures nothing.
    d->dscr.cver = 0;
    EXPECT_FALSE(ExtractPidSection(*d, 1, 3, *s));
}

TEST(DetSeams, LengthsByTypeCountEachSeamAtLeastOnce)
{
    auto d = SeamDet();
    d->dscr.NSew = 3;
    d->dscr.SewL[1] = {1, 2, 3, 0.5f, 0, 0}; // factor below 1 counts as 1
    d->dscr.SewL[2] = {2, 4, 3, 2, 0, 0};
    d->dscr.SewL[3] = {1, 4, 4, 1, 0, 0};
    float extra = -1;
    // Seam 1 is 100 long with its factor raised to 1; seam 2 runs from 2 over 3 to 4, 50 + 100 =
    // 150, and counts twice. Seam 3 has another type and stays out. extra takes the straight
    // distance between the ends instead, about 111.8 for seam 2, so it comes to about 323.6.
    EXPECT_FLOAT_EQ(CalcSewLengthByType(*d, 3, extra), 100 + 2 * 150);
    EXPECT_NEAR(extra, 100 + 2 * std::hypot(100, 50), 1e-3);
    for (const int32_t t : {0, 251, 9}) {
        EXPECT_EQ(CalcSewLengthByType(*d, t, extra), 0) << t;
        EXPECT_EQ(extra, 0) << t;
    }
}

class DetSewListTest : public ModelFileTest
{
};

TEST_F(DetSewListTest, TheSameSeamIsAddedAgainOnlyOnYes)
{
    DetDescr descr;
    AddDetSew(descr, 3, 1, false, 1.5f, 2);
    // The fourth argument swaps the two ends. A seam run backwards does not count as the same one,
    // so it is added without a question.
    AddDetSew(descr, 3, 1, true, 1, 2);
    ASSERT_EQ(descr.NSew, 2);
    EXPECT_EQ(descr.SewL[1].frompid, 1);
    EXPECT_EQ(descr.SewL[1].topid, 2);
    EXPECT_FLOAT_EQ(descr.SewL[1].factor, 1.5f);
    EXPECT_EQ(descr.SewL[2].frompid, 2);
    EXPECT_EQ(descr.SewL[2].topid, 1);

    // The answer has to be queued before the call that asks. The factor is now 1 instead of 1.5
    // and the question still comes, so a different factor does not make a different seam.
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No, SysMsg(QStringLiteral("cm287")));
    AddDetSew(descr, 3, 1, false, 1, 2);
    EXPECT_EQ(descr.NSew, 2);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
    AddDetSew(descr, 3, 1, false, 1, 2);
    EXPECT_EQ(descr.NSew, 3);
    EXPECT_EQ(Dialogs().Boxes().back().defaultButton, TMsgButton::No);

    // Three seams are present and 37 more are offered, 40 in total. Seam k lands in slot k until
    // DetDescrSlots is reached; after that the count stays put.
    for (int32_t k = 4; k <= 40; ++k)
        AddDetSew(descr, 5, k, false, 1, k + 1);
    EXPECT_EQ(descr.NSew, DetDescrSlots);
    EXPECT_EQ(descr.SewL[32].frompid, 32);
}

TEST(DetGeometry, CirclesAndLinesCross)
{
    detpoint q1;
    detpoint q2;
    // With centres 8 apart and equal radii of 5 the crossings lie halfway, sqrt(25 - 16) = 3 off
    // the line of centres; q1 is to the left of the way from the first centre to the second.
    // Touching circles still succeed, with both results the same.
    ASSERT_TRUE(CalcCirclesCrossing(Pt(0, 0), Pt(8, 0), 5, 5, q1, q2));
    ExpectAt(q1, 4, 3);
    ExpectAt(q2, 4, -3);
    ASSERT_TRUE(CalcCirclesCrossing(Pt(0, 0), Pt(10, 0), 4, 6, q1, q2)); // touching
    ExpectAt(q1, 4, 0);
    ExpectAt(q2, 4, 0);
    ASSERT_TRUE(CalcCirclesCrossing(Pt(1, 1), Pt(1, 9), 5, 5, q1, q2)); // one above the other
    EXPECT_NEAR(std::fabs(q1.x - q2.x), 6, 1e-3);
    EXPECT_NEAR(q1.y, 5, 1e-3);
    EXPECT_FALSE(CalcCirclesCrossing(Pt(0, 0), Pt(10, 0), 2, 3, q1, q2));
    EXPECT_FALSE(CalcCirclesCrossing(Pt(0, 0), Pt(1, 0), 5, 1, q1, q2)); // one inside the other
    EXPECT_FALSE(CalcCirclesCrossing(Pt(2, 2), Pt(2, 2), 5, 5, q1, q2));

    ASSERT_TRUE(CalcLineCircleCrossing(Pt(0, 0), Pt(-10, 3), Pt(10, 3), 5, q1, q2));
    ExpectAt(q1, -4, 3);
    ExpectAt(q2, 4, 3);
    ASSERT_TRUE(CalcLineCircleCrossing(Pt(0, 0), Pt(5, -10), Pt(5, 10), 5, q1, q2)); // tangent
    ExpectAt(q1, 5, 0);
    EXPECT_FALSE(CalcLineCircleCrossing(Pt(0, 0), Pt(-10, 6), Pt(10, 6), 5, q1, q2));
}

// The turn about the centre that brings a point onto a line: the nearer crossing wins, and a line that misses
// the circle gives no turn.
TEST(DetGeometry, TurnOntoALine)
{
    // The point is 10 from the centre, so the line y = 6 is met at (8,6) and (-8,6), and the
    // nearer is about 0.6435 rad away. A counter-clockwise turn is negative. A result of 0 can
    // mean either that the point is already on the line or that there is no crossing.
    const struct {
        const char *name;
        detpoint e1, e2;
        float angle;
    } cases[] = {
        {"nearer of two crossings", Pt(-20, 6), Pt(20, 6), -std::atan2(6.0f, 8.0f)},
        {"below the centre", Pt(-20, -6), Pt(20, -6), std::atan2(6.0f, 8.0f)},
        {"through the point itself", Pt(10, -5), Pt(10, 5), 0},
        {"missing the circle", Pt(-20, 20), Pt(20, 20), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(CalcCircleLineAngle(Pt(0, 0), Pt(10, 0), c.e1, c.e2), c.angle, 1e-4);
    }
}

TEST(DetGeometry, CentresOfCirclesAndArcs)
{
    detpoint o;
    ASSERT_TRUE(CalcCircleBy3Points(Pt(0, 0), Pt(10, 0), Pt(0, 10), o));
    ExpectAt(o, 5, 5);
    EXPECT_FALSE(CalcCircleBy3Points(Pt(0, 0), Pt(5, 5), Pt(10, 10), o));

    struct Case {
        const char *name;
        detpoint b;
        float r;
        bool ok;
        float x;
        float y;
    };
    // The sign of the radius picks the side of the chord: half of 8 is 4, and sqrt(25 - 16) = 3
    // puts the centre 3 to the left or right. A chord of 1 is refused even though circles of
    // radius 5 through both ends exist.
    const Case cases[] = {
        {"left of the chord", Pt(8, 0), 5, true, 4, 3},
        {"right of the chord", Pt(8, 0), -5, true, 4, -3},
        {"radius shorter than half the chord", Pt(10, 0), 3, false, 0, 0},
        {"no radius", Pt(8, 0), 0.005f, false, 0, 0},
        {"chord too short", Pt(1, 0), 5, false, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        detpoint centre = Pt(-1, -1);
        EXPECT_EQ(CalcArcCentre(Pt(0, 0), c.b, c.r, centre), c.ok);
        if (c.ok)
            ExpectAt(centre, c.x, c.y);
    }
}

TEST(DetGeometry, OffsetSquareGrowsByTwiceTheDistance)
{
    for (const bool clockwise : {false, true}) {
        SCOPED_TRACE(clockwise);
        auto d = clockwise ? DetWithContour({{0, 0}, {0, 100}, {50, 100}, {100, 100}, {100, 0}})
                           : DetWithContour({{0, 0}, {100, 0}, {100, 100}, {50, 100}, {0, 100}});
        AddInnerLine(*d, {{10, 10}, {20, 20}});
        auto out = NewDet();
        // A positive distance means outwards whichever way the contour runs: 100 + 2 * 5 = 110,
        // and -5 gives 90. The offset result comes without the inner line, while distance 0 keeps
        // all 8 points.
        OffsetDetContour(*d, *out, 5);
        EXPECT_EQ(out->npoint, 6);
        EXPECT_EQ(out->allpoint, 6);
        EXPECT_NEAR(DetWidth(*out), 110, 1e-3);
        EXPECT_NEAR(DetHeight(*out), 110, 1e-3);
        ExpectAt(out->p[1], -5, -5);
        ExpectAt(out->p[clockwise ? 3 : 4], 50, 105); // the straight point moves along its edge's normal
        EXPECT_TRUE(IsContourClosed(*out));
        OffsetDetContour(*d, *out, -5);
        EXPECT_NEAR(DetWidth(*out), 90, 1e-3);
        OffsetDetContour(*d, *out, 0);
        EXPECT_EQ(out->allpoint, d->allpoint);
    }
}

TEST(DetGeometry, ArrowHeads)
{
    QPoint tip;
    QPoint w1;
    QPoint w2;
    // Length 0 puts the tip at the end of the line; the wings lie 9 back and 3 to either side.
    // With 40 the tip stops at 40 and the wings at 31.
    ASSERT_TRUE(CalcArrowHead(0, 0, 100, 0, tip, w1, w2, 0));
    EXPECT_EQ(tip, QPoint(100, 0));
    EXPECT_EQ(w1, QPoint(91, -3));
    EXPECT_EQ(w2, QPoint(91, 3));
    ASSERT_TRUE(CalcArrowHead(0, 0, 0, 100, tip, w1, w2, 40));
    EXPECT_EQ(tip, QPoint(0, 40));
    EXPECT_EQ(w1, QPoint(3, 31));
    EXPECT_EQ(w2, QPoint(-3, 31));
    ASSERT_TRUE(CalcArrowHead(0, 0, 100, 0, tip, w1, w2, 200)); // longer than the line: the end
    EXPECT_EQ(tip, QPoint(100, 0));
    EXPECT_FALSE(CalcArrowHead(5, 5, 5, 5, tip, w1, w2, 0));
    EXPECT_FALSE(CalcArrowHead(0, 0, 40000, 0, tip, w1, w2, 0));
}

// ---- contour parts ------------------------------------------------------------------------------------

TEST(DetContourParts, CutLinesSplitThePieceIntoParts)
{
    struct Case {
        const char *name;
        std::vector<std::vector<std::pair<float, float>>> cuts;
        std::vector<float> areas;
    };
    // The last area is what remains; the others are cut off in the order of the lines. A cut at x
    // = 40 gives 60 * 50 = 3000 and 40 * 50 = 2000. The bent cut leans 10 over 15, so going on
    // down by 10 brings x to 40 - 6.67 = 33.33, and the left side is 2 * 25 * (33.33 + 50) / 2 =
    // 2083.33.
    const Case cases[] = {
        {"no cut line", {}, {5000}},
        {"one straight cut", {{{40, 10}, {40, 40}}}, {3000, 2000}},
        // The ends go on along their end segments: the bent cut meets the contour at x = 33.33.
        {"a cut with a bend", {{{40, 10}, {50, 25}, {40, 40}}}, {2916.667f, 2083.333f}},
        {"two cuts", {{{40, 10}, {40, 40}}, {{20, 10}, {20, 40}}}, {3000, 1000, 1000}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto d = DetWithContour({{0, 0}, {100, 0}, {100, 50}, {0, 50}});
        AddInnerLine(*d, {{5, 5}, {8, 8}}); // an ordinary line stays with the rest
        for (const auto &cut : c.cuts) {
            // A cut carries ptSplitLine on its first and last point besides the ptLineEnd on the
            // last, and both counters must be up to date before the next cut starts at allpoint +
            // 1. A straight first cut takes points 8 and 9, after a contour of 5 and a line of 2,
            // so inrpoint becomes 4.
            const int32_t first = d->allpoint + 1;
            int32_t k = first - 1;
            for (const auto &[x, y] : cut)
                MakeDetPoint(d->p[size_t(++k)], x, y);
            SetBitW(d->p[size_t(k)].t, ptLineEnd);
            SetBitW(d->p[size_t(first)].t, ptSplitLine);
            SetBitW(d->p[size_t(k)].t, ptSplitLine);
            d->inrpoint = uint16_t(k - d->npoint);
            d->allpoint = uint16_t(k);
        }
        d->dscr.cpnlist = QStringLiteral("parts.lst");
        DetDescr descr;
        BuildDetCPN(*d, descr, false);
        ASSERT_EQ(descr.NCPN, c.areas.size());
        EXPECT_EQ(descr.cpnlist, QStringLiteral("parts.lst"));
        for (size_t i = 0; i < c.areas.size(); ++i) {
            const CpnPart part = GetCpnPart(descr.CPN[i + 1]);
            EXPECT_TRUE(part.present) << i;
            EXPECT_NEAR(part.area, c.areas[i], 0.01) << i;
            const bool last = i + 1 == c.areas.size();
            EXPECT_EQ(part.cut1, !last) << i;
            EXPECT_EQ(part.cut2, !last) << i;
            EXPECT_EQ(descr.CPN[i + 1][0], 0) << "the length byte is left alone";
        }
        if (c.cuts.size() == 1 && c.cuts[0].size() == 2) {
            const CpnPart part = GetCpnPart(descr.CPN[1]);
            EXPECT_NEAR(part.cut1x, 40, 1e-3);
            EXPECT_NEAR(part.cut1y, 0, 1e-3);
            EXPECT_NEAR(part.cut2y, 50, 1e-3);
            EXPECT_NEAR(part.mx, 70, 1e-3);
            EXPECT_NEAR(part.my, 25, 1e-3);
        }
        auto rest = NewDet();
        RemoveDetLoops(*d, *rest, false);
        EXPECT_NEAR(std::fabs(SignedArea(rest->p, rest->npoint)), c.areas.back(), 0.01);
        EXPECT_EQ(rest->inrpoint, 2); // the ordinary line
        EXPECT_TRUE(IsContourClosed(*rest));
    }
}

TEST(DetContourParts, SlotKeepsEveryFieldBehindItsLengthByte)
{
    cpnslot slot{};
    slot[0] = 7;
    // Different numbers in the fields make an exchange of two of them show up. The second cut is
    // off, yet its coordinate 6 must come back all the same.
    const CpnPart part{true, 12.5f, 1, 2, 3, 4, true, 5, 6, false};
    SetCpnPart(slot, part);
    EXPECT_EQ(slot[0], 7);
    const CpnPart back = GetCpnPart(slot);
    EXPECT_TRUE(back.present);
    EXPECT_FLOAT_EQ(back.area, 12.5f);
    EXPECT_FLOAT_EQ(back.cut1y, 4);
    EXPECT_TRUE(back.cut1);
    EXPECT_FLOAT_EQ(back.cut2y, 6);
    EXPECT_FALSE(back.cut2);
}

// ---- sections ---------------------------------------------------------------------------------------

namespace
{

// A contour whose first four points are a curve.
std::unique_ptr<DetRec> CurveDet()
{
    auto d = DetWithContour({{0, 0}, {10, 10}, {20, 10}, {30, 0}, {15, -20}});
    for (const int32_t i : {1, 3, 4})
        d->p[size_t(i)].clt |= uint8_t(1u << ptBezier);
    return d;
}

} // namespace

TEST(DetSections, PieceFromASectionSplitsAtTheFirstLineEnd)
{
    auto s = std::make_unique<detsection>();
    InitDetSection(*s);
    const std::pair<float, float> pts[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {2, 2}, {3, 3}};
    for (const auto &[x, y] : pts)
        MakeDetPoint(s->p[++s->npoint], x, y);
    SetBitW(s->p[4].t, ptLineEnd);
    SetBitW(s->p[6].t, ptLineEnd);
    SetBitW(s->inf.wrd0, 8);
    s->size = 3;
    s->det = 2;
    auto d = NewDet();
    DetFromSection(*s, *d);
    EXPECT_FALSE(TestBitW(s->inf.wrd0, 8));
    // Points 1 to 4 become the contour and gain a closing copy, which pushes (2,2) from index 5 to
    // 6.
    EXPECT_EQ(d->npoint, 5); // closed
    EXPECT_EQ(d->inrpoint, 2);
    EXPECT_FLOAT_EQ(d->p[6].x, 2);
    EXPECT_EQ(d->size, 3);
    EXPECT_EQ(d->det, 2);
}

TEST(DetSections, StretchesAreReplacedWithinTheCapacity)
{
    auto d = DetWithContour({{0, 0}, {100, 0}, {100, 50}, {0, 50}});
    AddInnerLine(*d, {{10, 10}, {20, 20}});
    auto s = std::make_unique<detsection>();
    InitDetSection(*s);
    for (const float x : {40.0f, 50.0f, 60.0f})
        MakeDetPoint(s->p[++s->npoint], x, 5);
    // Two points give way to three, so the inner line moves from 6 and 7 to 7 and 8, which is the
    // range the next replacement has to name.
    ASSERT_TRUE(ReplaceDetStretch(*d, 2, 3, *s));
    EXPECT_EQ(d->npoint, 6);
    EXPECT_EQ(d->inrpoint, 2);
    EXPECT_FLOAT_EQ(d->p[4].x, 60);
    EXPECT_FLOAT_EQ(d->p[5].x, 0); // the point after the stretch follows
    EXPECT_FLOAT_EQ(d->p[7].x, 10);
    ASSERT_TRUE(ReplaceDetStretch(*d, 7, 8, *s)); // an inner line
    EXPECT_EQ(d->npoint, 6);
    EXPECT_EQ(d->inrpoint, 3);

    auto empty = std::make_unique<detsection>();
    InitDetSection(*empty);
    EXPECT_FALSE(ReplaceDetStretch(*d, 2, 3, *empty));
    auto big = std::make_unique<detsection>();
    InitDetSection(*big);
    // The resulting total is what has to fit: 9 - 2 + MaxDetPoints is too many. Both refused calls
    // leave the piece at its 9 points.
    big->npoint = uint16_t(MaxDetPoints);
    EXPECT_FALSE(ReplaceDetStretch(*d, 2, 3, *big));
    EXPECT_EQ(d->allpoint, 9);
}

TEST(DetSections, ContourStretchesAreCopiedSampledOrSmoothed)
{
    auto d = DetWithContour({{0, 0}, {100, 0}, {100, 50}, {0, 50}});
    auto s = std::make_unique<detsection>();
    // Point 1 and its closing copy are the same place, so the index that keeps the run going
    // forwards is chosen: 5 to 3 becomes 1 to 3, and 3 to 1 becomes 3 to 5.
    CopyContourSection(*d, d->npoint, 3, false, *s); // from the closing point means from point 1
    EXPECT_EQ(s->npoint, 3);
    EXPECT_EQ(s->n1, 1);
    EXPECT_EQ(s->p[3].v, 3);
    CopyContourSection(*d, 3, 1, true, *s); // to point 1 means to the closing point, smoothed
    EXPECT_EQ(s->n2, d->npoint);
    EXPECT_GT(s->npoint, 3) << "the smoothed stretch gains points between the kept ones";
    EXPECT_FLOAT_EQ(s->p[1].x, 100);
    EXPECT_FLOAT_EQ(s->p[1].y, 50);
    EXPECT_FLOAT_EQ(s->p[s->npoint].x, 0);
    EXPECT_FLOAT_EQ(s->p[s->npoint].y, 0);

    auto c = CurveDet();
    CopyContourSection(*c, 1, 4, true, *s);
    EXPECT_GT(s->npoint, 4) << "a curved stretch is sampled, not smoothed";

    auto out = NewDet();
    EXPECT_EQ(ExpandDetCurves(*c, *out, false), 1);
    EXPECT_GT(out->npoint, c->npoint);
    // Index npoint - 1 is the last corner before the closing copy; it comes after the curve and
    // has moved up with the added samples.
    EXPECT_FLOAT_EQ(out->p[out->npoint - 1].x, 15);
    EXPECT_EQ(ExpandDetCurves(*d, *out, true), 0);
    EXPECT_EQ(out->npoint, d->npoint);
}
