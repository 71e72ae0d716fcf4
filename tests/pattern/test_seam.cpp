/*
 * Google Test cases that build small contours, edit the seam line, run one of the contour builders
 * and compare the result with coordinates worked by hand. Data runs from the contour p through
 * InitSewLine into the seam line w, where a test sets widths, corner types and notch bits, and the
 * builder then writes a new contour back into p. The edits to w therefore have to come after
 * InitSewLine and before the build. Point arrays count from 1, and the contour's count includes
 * the closing copy of point 1. Messages raised on the way collect in BoxLog::shown.
 */
#include "d_detmeas.h"
#include "d_seam.h"
#include "det_fixture.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace
{

struct Pt {
    float x, y;
    // Defaults to false, so a point written with two numbers also asserts that the result carries
    // no notch bit.
    bool notch = false;
};

// The seam line of a CCW square of 100 mm from the origin, made from its contour (points 1..4, 5 closes).
std::unique_ptr<DetRec> SquareSeam(std::initializer_list<std::pair<float, float>> pts = {
                                       {0, 0}, {100, 0}, {100, 100}, {0, 100}})
{
    auto d = DetWithContour(pts);
    InitSewLine(*d);
    return d;
}

// Compares only the listed points, starting at index from. It does not look at npoint, so a caller
// that cares about surplus points has to check the count itself.
void ExpectPoints(const DetRec &d, int32_t from, const std::vector<Pt> &pts)
{
    for (size_t k = 0; k < pts.size(); ++k) {
        SCOPED_TRACE("point " + std::to_string(from + int32_t(k)));
        const detpoint &p = d.p[from + int32_t(k)];
        EXPECT_NEAR(p.x, pts[k].x, 1e-3);
        EXPECT_NEAR(p.y, pts[k].y, 1e-3);
        EXPECT_EQ(TestBitW(p.t, ptNotch), pts[k].notch);
    }
}

} // namespace

class SeamTest : public DetTest
{
};

TEST_F(SeamTest, EveryCornerTypeOnARightAngle)
{
    // The corner at (100, 0): the incoming edge has width 10, the outgoing one 5. There R = (100, -10) lies
    // on the outgoing line and Q = (105, 0) on the incoming one; the mitre and its mirrored forms meet at
    // (105, -10).
    const Pt M{105, -10}, R{100, -10}, Q{105, 0}, B{100, 0};
    const Pt Rn{100, -10, true}, Qn{105, 0, true};
    // Types 26 to 29 add a point one third of the way from the mitre back to R or Q: x = 105 - 5/3
    // = 103.33 on the run from 105 to 100, y = -10 * 2/3 = -6.67 on the run from -10 to 0.
    const float third = 1.0f / 3.0f;
    struct Case {
        // Types that must give the same points share one row.
        std::vector<int32_t> types;
        // Points the corner itself yields, in contour order. For types 16 and 17 each setback
        // equals the other edge's width: 100 - 5 = 95 along the incoming edge, and 0 + 10 = 10 up
        // the outgoing one.
        std::vector<Pt> pts;
    } cases[] = {
        {{0, 18, 19, 20, 21, 30, 31}, {M}},
        {{1, 2}, {R, Q}},
        {{3}, {R, M}},
        {{4}, {M, Q}},
        {{5}, {R, M}},
        {{6}, {M, Q}},
        {{7}, {{110, -10}, {105, -5}}},
        {{8}, {Rn, M}},
        {{9}, {M, Qn}},
        {{10}, {Rn, M}},
        {{11}, {M, Qn}},
        {{12}, {R, B, Q}},
        {{13}, {Rn, M, Qn}},
        {{14}, {Rn, M}},
        {{15}, {M, Qn}},
        {{16}, {{95, -10}, B, {105, 10}}},
        {{17}, {{95, -10}, B, {105, 10}}},
        {{22}, {R, {102.5f, -10}, M}},
        {{24}, {Rn, {102.5f, -10, true}, M}},
        {{23}, {M, {105, -5}, Q}},
        {{25}, {M, {105, -5, true}, Qn}},
        {{26}, {R, {105 - 5 * third, -10}, M}},
        {{28}, {Rn, {105 - 5 * third, -10, true}, M}},
        {{27}, {M, {105, -10 * (1 - third)}, Q}},
        {{29}, {M, {105, -10 * (1 - third), true}, Qn}},
    };
    int32_t covered = 0;
    for (const Case &c : cases) {
        for (int32_t t : c.types) {
            SCOPED_TRACE("corner type " + std::to_string(t));
            ++covered;
            // A fresh piece for each type, because the build replaces the contour the seam line
            // was made from.
            auto d = SquareSeam();
            // A width belongs to the edge that leaves its point: w[1].c is the edge arriving at
            // point 2, w[2].c the edge leaving it.
            d->w[1].c = 10;
            d->w[2].c = 5;
            d->w[2].ct = uint8_t(t);
            BuildAllowanceContour(*d);
            // Corner 1 is a plain mitre, so the corner at point 2 starts at contour point 2.
            ASSERT_EQ(d->npoint, 4 + c.pts.size()) << "points 1, 3 and 4 give one each, and the closing copy";
            ExpectPoints(*d, 2, c.pts);
            EXPECT_TRUE(IsContourClosed(*d));
        }
    }
    // Types 0 to 31 make 32, so dropping a type from the table fails here.
    EXPECT_EQ(covered, 32);
    EXPECT_TRUE(BoxLog::shown.isEmpty());
}

TEST_F(SeamTest, StraightPointsAndWidthSteps)
{
    // Point 2 lies in the middle of the bottom edge.
    struct Case {
        const char *name;
        uint8_t type;
        // Widths of the edge before and the edge after the straight point.
        int16_t wa, wb;
        std::vector<Pt> pts;
    } cases[] = {
        {"any type on a straight point is the straight offset", 12, 10, 10, {{50, -10, true}}},
        {"type 7 steps from 10 to 15", 7, 10, 15, {{50, -10, true}, {50, -15}}},
        {"type 7 with equal widths", 7, 10, 10, {{50, -10, true}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto d = SquareSeam({{0, 0}, {50, 0}, {100, 0}, {100, 100}, {0, 100}});
        d->w[1].c = c.wa;
        d->w[2].c = c.wb;
        d->w[2].ct = c.type;
        // The notch bit has to survive on the first point produced. In the step from 10 to 15 it
        // sits on (50, -10), while (50, -15) stays plain.
        SetBitW(d->w[2].t, ptNotch);
        BuildAllowanceContour(*d);
        ExpectPoints(*d, 2, c.pts);
    }

    // All widths 10 with corner type 0: every corner the mitre 10 mm out, the edge point 10 mm straight out.
    auto d = SquareSeam({{0, 0}, {50, 0}, {100, 0}, {100, 100}, {0, 100}});
    for (int32_t k = 1; k <= d->sewpoint; ++k)
        d->w[k].c = 10;
    BuildCutContour(*d);
    ASSERT_EQ(d->npoint, 6);
    ExpectPoints(*d, 1, {{-10, -10}, {50, -10}, {110, -10}, {110, 110}, {-10, 110}, {-10, -10}});
    // The area belongs to the new contour: each side runs from -10 to 110, which is 120.
    EXPECT_FLOAT_EQ(d->sqre, 120 * 120);
    EXPECT_EQ(d->p[3].c, 0) << "the cut contour keeps no widths";
    EXPECT_EQ(d->w[3].c, 10);

    // Three consecutive points of type 21: only the middle one, as the seam point itself.
    auto runs = SquareSeam();
    for (int32_t k = 1; k <= runs->sewpoint; ++k)
        runs->w[k].c = 10;
    for (int32_t k : {1, 2, 3})
        runs->w[k].ct = 21;
    BuildAllowanceContour(*runs);
    // Points 1 and 3 vanish, point 2 stays at (100, 0) and point 4, still type 0, gives the mitre
    // (-10, 110). With the closing copy that makes three.
    ASSERT_EQ(runs->npoint, 3);
    ExpectPoints(*runs, 1, {{100, 0}, {-10, 110}});
    EXPECT_EQ(runs->p[1].c, 0);
}

TEST_F(SeamTest, ACutContourPastTheCapacityTakesOnePointPerCorner)
{
    // A star of 500 sharp points with three-point corners would need 1501 points.
    auto d = NewDet();
    for (int32_t k = 1; k <= 500; ++k) {
        const double a = 2 * std::numbers::pi * (k - 1) / 500;
        // Odd points lie on the outer radius and even ones on the inner, so tips and hollows
        // alternate round the star.
        const double r = k % 2 ? 1000 : 900;
        MakeDetPoint(d->p[k], float(r * std::cos(a)), float(r * std::sin(a)));
    }
    d->npoint = 500;
    d->allpoint = 500;
    // The counts above must be set first, since closing works from them. The inner line is
    // appended behind the closing copy, and InitSewLine then reads the finished contour.
    CloseDetContour(*d);
    AddInnerLine(*d, {{0, 0}, {10, 0}});
    InitSewLine(*d);
    for (int32_t k = 1; k <= d->sewpoint; ++k) {
        d->w[k].c = 10;
        // Type 12 gives three points (R, B, Q) at a corner, hence 500 * 3 + 1 = 1501.
        d->w[k].ct = 12;
    }
    BuildCutContour(*d);
    // The list must match exactly: one message for the whole piece, not one for each corner.
    EXPECT_EQ(BoxLog::shown, QStringList({"cm039:1150"}));
    // One point for each of the 500 corners, plus the closing copy.
    EXPECT_EQ(d->npoint, 501);
    EXPECT_EQ(d->inrpoint, 2);
    EXPECT_LE(d->npoint + d->inrpoint, MaxDetPoints);
    EXPECT_TRUE(IsContourClosed(*d));
    EXPECT_EQ(d->p[502].x, 0.0f) << "the inner points follow";
}

TEST_F(SeamTest, NotchShapes)
{
    detpoint P, X, N;
    MakeDetPoint(P, 0, 0);
    MakeDetPoint(X, 50, 0);
    MakeDetPoint(N, 100, 0);
    SetBitW(X.t, ptNotch);
    // The id is set so that the check on Pb below can show it is not copied to a shoulder.
    X.pid = 12;
    detpoint Xb, Pb, Nb, T;
    // The numbers are opening 4, tip 0 and depth 3, so the shoulders fall at 50 - 2 and 50 + 2.
    ASSERT_TRUE(NotchShape(P, X, N, 4, 0, 3, Xb, Pb, Nb, T));
    EXPECT_FLOAT_EQ(Pb.x, 48) << "shoulders at half the opening either side";
    EXPECT_FLOAT_EQ(Nb.x, 52);
    EXPECT_FLOAT_EQ(Xb.x, 50);
    EXPECT_FLOAT_EQ(Xb.y, 3) << "the bottom lies inside a counter-clockwise contour";
    EXPECT_FALSE(TestBitW(Xb.t, ptNotch));
    EXPECT_TRUE(TestBitW(Xb.t, ptSectionEnd));
    EXPECT_EQ(Pb.pid, 0);

    // With tip 1 the bottom runs from 50 - 0.5 to 50 + 0.5, and T receives the second bottom
    // point.
    ASSERT_TRUE(NotchShape(P, X, N, 4, 1, 3, Xb, Pb, Nb, T));
    EXPECT_FLOAT_EQ(T.x, 50.5f) << "a tip width parts the bottom in two";
    EXPECT_FLOAT_EQ(Xb.x, 49.5f);
    // The sign of the depth picks the side: a negative one puts the bottom to the right of the
    // direction from P to N.
    ASSERT_TRUE(NotchShape(P, X, N, 4, 1, -3, Xb, Pb, Nb, T));
    EXPECT_FLOAT_EQ(Xb.y, -3);
    EXPECT_FLOAT_EQ(T.x, 50.5f) << "swapped for a notch outwards";

    MakeDetPoint(N, 50.05f, 0);
    EXPECT_FALSE(NotchShape(P, X, N, 4, 0, 3, Xb, Pb, Nb, T)) << "a neighbour closer than 0.1 mm";
}

TEST_F(SeamTest, NotchCutsIntoTheContour)
{
    struct Case {
        const char *name;
        // Bit 9 asks for a cut and bit 10 for marks at the shoulders. With neither set, the notch
        // point has to stay as it was.
        uint16_t bits;
        // In the order MakeNotchCuts takes them. Both 0.5 rows show that this value itself still
        // counts as too small.
        float depth, opening, tip;
        std::vector<Pt> pts;
    } cases[] = {
        {"cut", 1u << 9, 3, 4, 0, {{0, 0}, {48, 0}, {50, 3}, {52, 0}, {100, 0}}},
        {"cut with a tip", 1u << 9, 3, 4, 1, {{0, 0}, {48, 0}, {49.5f, 3}, {50.5f, 3}, {52, 0}, {100, 0}}},
        {"marked by its shoulders",
         1u << 10,
         3,
         4,
         0,
         {{0, 0}, {48, 0, true}, {50, 0}, {52, 0, true}, {100, 0}}},
        {"an opening of 0.5 mm is no notch", 1u << 9, 3, 0.5f, 0, {{0, 0}, {50, 0, true}, {100, 0}}},
        {"nor a depth of 0.5 mm", 1u << 9, 0.5f, 4, 0, {{0, 0}, {50, 0, true}, {100, 0}}},
        {"neither form asked for", 0, 3, 4, 0, {{0, 0}, {50, 0, true}, {100, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto d = DetWithContour({{0, 0}, {50, 0}, {100, 0}, {100, 100}, {0, 100}});
        SetBitW(d->p[2].t, ptNotch);
        d->inf.wrd0 = c.bits;
        MakeNotchCuts(*d, false, c.depth, c.opening, c.tip);
        ExpectPoints(*d, 1, c.pts);
        // The 3 stands for (100, 100), (0, 100) and the closing copy. A plain cut gives 3 + 5 = 8,
        // two more than the 6 before it.
        EXPECT_EQ(d->npoint, 3 + c.pts.size());
        EXPECT_TRUE(IsContourClosed(*d));
    }

    // On a fold (the closing segment from (0, 100) to the origin) the notch at point 1 is half a notch:
    // its bottom on the fold line, one shoulder.
    auto d = DetWithContour({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    SetBitW(d->p[1].t, ptNotch);
    // Bit 6 marks the closing segment as a fold. Only half of the opening 4 remains, so the single
    // shoulder is at x = 2.
    d->inf.wrd0 = (1u << 9) | (1u << 6);
    MakeNotchCuts(*d, false, 3, 4, 0);
    ExpectPoints(*d, 1, {{0, 3}, {2, 0}, {100, 0}});
    EXPECT_EQ(d->npoint, 6);
    // Point 1 moved from (0, 0) to (0, 3), so its closing copy has to move with it.
    EXPECT_TRUE(IsContourClosed(*d));

    // A full piece: room for two points more is needed for each notch.
    auto full = DetWithContour({{0, 0}, {50, 0}, {100, 0}, {100, 100}, {0, 100}});
    SetBitW(full->p[2].t, ptNotch);
    full->inf.wrd0 = 1u << 9;
    // The contour holds 6 points, and 6 + (MaxDetPoints - 7) leaves one free place. The cut would
    // add two, so the contour must stay at 6 points and the message appear.
    full->inrpoint = uint16_t(MaxDetPoints - 7);
    full->allpoint = uint16_t(MaxDetPoints - 1);
    MakeNotchCuts(*full, false, 3, 4, 0);
    EXPECT_EQ(full->npoint, 6);
    EXPECT_EQ(BoxLog::shown, QStringList({"cm039:1150"}));
}

TEST_F(SeamTest, NotchesMoveFromTheSeamLineOntoTheCutEdge)
{
    auto d = DetWithContour({{0, 0}, {50, 0}, {100, 0}, {100, 50}, {100, 100}, {0, 100}});
    AddInnerLine(*d, {{50, 50}});
    AddInnerLine(*d, {{60, 30}});
    // The ids are crossed with the indices on purpose: id 9 is at index 8. A lookup of npid by
    // index instead of by id would aim each notch at the wrong point.
    d->p[8].pid = 9;
    d->p[9].pid = 8;
    InitSewLine(*d);
    for (int32_t k = 1; k <= d->sewpoint; ++k)
        d->w[k].c = 10;
    // Notch 2 points at (50, 50), notch 4 at (60, 30).
    SetBitW(d->w[2].t, ptNotch);
    d->w[2].npid = 9;
    SetBitW(d->w[4].t, ptNotch);
    d->w[4].npid = 8;
    d->w[4].pid = 21;

    BuildAllowanceContour(*d);
    // Needs the allowance contour built first. The line from the target through the seam notch is
    // carried on to the cut edge: from (60, 30) through (100, 50) it rises 1 for every 2 across,
    // reaching y = 55 at x = 110.
    MoveNotchesToCut(*d);
    // Notch 2 meets the cut edge at its own offset point, which it replaces; notch 4 meets it 5 mm away, so
    // it is inserted there and the offset point that stood for it goes.
    ExpectPoints(*d, 1, {{-10, -10}, {50, -10, true}, {110, -10}, {110, 55, true}, {110, 110}, {-10, 110}});
    // One point inserted and one removed leave the count at six points and the closing copy.
    EXPECT_EQ(d->npoint, 7);
    EXPECT_EQ(d->p[2].npid, 9);
    EXPECT_EQ(d->p[4].npid, 8);
    // The inserted point takes over the id of the seam notch as well as its target.
    EXPECT_EQ(d->p[4].pid, 21);
    EXPECT_TRUE(IsContourClosed(*d));
    EXPECT_EQ(d->p[8].x, 50.0f) << "the inner points follow";
}

TEST_F(SeamTest, TheMarginContourAndTheSeamLineMadeTheContour)
{
    auto d = SquareSeam();
    AddInnerLine(*d, {{50, 50}});
    InitSewLine(*d);
    for (int32_t k = 1; k <= d->sewpoint; ++k)
        d->w[k].ax = 50; // 5 mm
    // Given a value of its own so that a build which changes the depth and fails to restore it is
    // noticed.
    d->inf.vh = 30;
    BuildMarginContour(*d, false);
    ExpectPoints(*d, 1, {{-5, -5}, {105, -5}, {105, 105}, {-5, 105}, {-5, -5}});
    EXPECT_EQ(d->p[6].x, 50.0f);
    EXPECT_EQ(d->inf.vh, 30) << "the notch depth is back";

    EXPECT_TRUE(HasSeamAllowance(*d));
    // After this call the seam line is the contour and no allowance is left, which is why
    // HasSeamAllowance is asked before and after.
    SewLineToContour(*d);
    ExpectPoints(*d, 1, {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}});
    // Five contour points with the closing copy, and the one inner point.
    EXPECT_EQ(d->allpoint, 6);
    EXPECT_FLOAT_EQ(d->sqre, 10000);
    EXPECT_FALSE(HasSeamAllowance(*d));

    detpoint X, O, D, out;
    MakeDetPoint(X, 3, 4);
    MakeDetPoint(O, 1, 1);
    // With D equal to O there is no direction to reflect across, so X must come back unchanged.
    D = O;
    ReflectAcrossLine(X, O, D, out);
    EXPECT_EQ(out.x, 3.0f) << "no line, no reflection";
    // The line is now the vertical x = 1: 3 lies 2 to its right and lands at 1 - 2 = -1, while y
    // stays 4.
    MakeDetPoint(D, 1, 2);
    ReflectAcrossLine(X, O, D, out);
    EXPECT_FLOAT_EQ(out.x, -1);
    EXPECT_FLOAT_EQ(out.y, 4);
}
