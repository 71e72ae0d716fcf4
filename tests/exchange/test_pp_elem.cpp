/*
 * Checks how element lines of a pattern program become points, lines, arcs, splines and polylines.
 * The first two tests feed single lines to Translate1Element on a program emptied beforehand,
 * while the others build a text with a >MAIN section and pass it to Run. Both ways leave their
 * result in the shared data object, where the tests read the element list, the error number and
 * the points found by name. The elements follow the order of the lines, so a test's element
 * numbers hold just as long as no line is added before them. Expected boxes are announced before
 * the call that raises them.
 */
#include "prog_fixture.h"

#include "d_Common.h"
#include "d_msg.h"
#include "ex_init.h"
#include "v_hooks.h"

#include <algorithm>
#include <cmath>
#include <memory>

// Point lines after ".A. = 3, 4" stands: the coordinate forms and the name checks.
TEST_F(ProgTest, PointLines)
{
    // A refused line can still have nerr 0: it then returns false without a box. For refused lines
    // kind, x and y are not looked at.
    struct Case {
        const char *name;
        const char16_t *line;
        bool ok;
        int32_t nerr; // 0: no box
        etype kind;
        float x, y;
    };
    // With A at (3, 4), adding 1, 2 to it gives (4, 6), and moving A by 5, 5 first gives (3+5+1,
    // 4+5+2) = (9, 11). The distance and angle form names no start and counts from the origin, so
    // 10 at 90 degrees is (0, 10) and not a place above A.
    const Case cases[] = {
        {"x and y", u".B. = 1, -2", true, 0, etype::prgpointxy, 1, -2},
        {"distance and angle", u"|B| = 10, 90", true, 0, etype::prgpointline, 0, 10},
        {"from a point", u".B. @ .A. = 1, 2", true, 0, etype::prgpointxy, 4, 6},
        {"from a moved point", u".B. @ .A. 5, 5 = 1, 2", true, 0, etype::prgpointxy, 9, 11},
        {"from a point, nothing added", u".B. @ .A.", true, 0, etype::prgpointxy, 3, 4},
        {"name with _", u".B_C. = 1, 2", false, 5, etype::prgpointxy, 0, 0},
        {"no identifier before _", u"._C. = 1, 2", false, 17, etype::prgpointxy, 0, 0},
        {"name defined", u".A. = 1, 2", false, 16, etype::prgpointxy, 0, 0},
        {"empty base", u".B. @ = 1, 2", false, 18, etype::prgpointxy, 0, 0},
        {"unknown name part", u"B = 1, 2", false, 0, etype::prgpointxy, 0, 0},
        {"one coordinate", u".B. = 1", false, 0, etype::prgpointxy, 0, 0},
        {"undefined base point", u".B. @ .Q. = 1, 2", false, 0, etype::prgpointxy, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from an empty program, otherwise the second .A. would be refused as a
        // name already defined. The error number is zeroed as well, so that what is read later
        // belongs to this case's line.
        data->InitProg(true);
        data->nerr = 0;
        ASSERT_TRUE(data->Translate1Element(QStringLiteral(".A. = 3, 4")));
        if (c.nerr != 0)
            Dialogs().ExpectBox(TMsgKind::Error);
        EXPECT_EQ(data->Translate1Element(QString::fromUtf16(c.line)), c.ok);
        EXPECT_EQ(data->nerr, c.nerr);
        // A refused line must leave no trace: the one element and the one operation are those of
        // .A. The checks further down read element 2, which does not exist here.
        if (!c.ok) {
            EXPECT_EQ(data->cprog.nelem, 1);
            EXPECT_EQ(data->coper.noper, 1);
            continue;
        }
        ASSERT_EQ(data->cprog.nelem, 2);
        // Elements are counted from 1, so A is elem[1] and B elem[2], while the points of an
        // element in spx.pv are counted from 0.
        const element &e = data->cprog.elem[2];
        EXPECT_EQ(e.itx, c.kind);
        EXPECT_EQ(e.l1.ids, QStringLiteral("B"));
        EXPECT_NEAR(e.l1.x, c.x, 0.0001f);
        EXPECT_NEAR(e.l1.y, c.y, 0.0001f);
        ASSERT_EQ(e.spx.npoint, 1);
        EXPECT_EQ(e.spx.pv[0].ids, QStringLiteral("B"));
        EXPECT_EQ(e.spx.icmd, 2);
        detpoint found;
        // The name is looked up with blanks around it and must still be found; v then holds the
        // number of the element that defined the point.
        ASSERT_TRUE(data->FindBaseID(QStringLiteral(" B "), found));
        EXPECT_EQ(found.v, 2);
    }
}

// The text from ";" on is dropped, up to the "!" that begins the comment of the operation. The
// comment keeps its blanks, while the stored line loses those at its end.
TEST_F(ProgTest, ElementLineCommentAndSuffix)
{
    // The translator's current line, colour and visibility are copied into the element it makes,
    // so they have to be set before the call. The values differ from one another so that a mix-up
    // would show.
    data->cstr = 4;
    data->curclr = 5;
    data->curvisible = false;
    ASSERT_TRUE(data->Translate1Element(QStringLiteral(".Longer. = 1, 2 ; ignored ! note ")));
    const element &e = data->cprog.elem[1];
    EXPECT_EQ(e.algoritm, QStringLiteral(".Longer. = 1, 2"));
    EXPECT_EQ(e.line, 4);
    EXPECT_EQ(e.clr, 5);
    EXPECT_EQ(e.spx.pv[0].clt, 5);
    EXPECT_FALSE(e.visible);
    EXPECT_EQ(data->coper.oper[1].opt, optype::opelem);
    EXPECT_EQ(data->coper.oper[1].comment, QStringLiteral(" note "));
    // Names are kept as their first four characters: the full name is not found.
    detpoint found;
    EXPECT_TRUE(data->FindBaseID(QStringLiteral("Long"), found));
    EXPECT_FALSE(data->FindBaseID(QStringLiteral("Longer"), found));
}

namespace
{

// The element lines between ">MAIN" and ">END".
QStringList MainSection(std::initializer_list<const char16_t *> lines)
{
    // The section header takes index 0 of the text, so the first line passed in has index 1. The
    // line numbers expected by the tests count this way.
    QStringList text{QStringLiteral(">MAIN")};
    for (const char16_t *line : lines)
        text << QString::fromUtf16(line);
    text << QStringLiteral(">END");
    return text;
}

struct XY {
    float x, y;
};

} // namespace

// Element lines after a few points: each case adds one line and names the point it must make.
TEST_F(ProgTest, ConstructedPoints)
{
    // Five points, so the line of a case becomes element 6. They are placed to make round results:
    // B lies 10 from A along x, and C lies 5 above the middle of A_B.
    const std::initializer_list<const char16_t *> base = {u".A. = 0, 0", u".B. = 10, 0", u".C. = 5, 5",
                                                          u".E. = -20, 0", u".G. = 10, 10"};
    struct Case {
        const char *name;
        const char16_t *line;
        XY point;
    };
    // The tangent from A to the circle of radius 5 about B is sqrt(100 - 25) = 8.6603 long and
    // leaves at 30 degrees, which gives (7.5, -4.3301), or the mirrored point with "$". Two
    // circles of radius 10 about A and B meet at x = 5, y = -8.6603 or 8.6603. A rotation by the
    // length 15.707963 on radius 10 is 1.5708 radians, a quarter turn, so B goes to (0, 10).
    const Case cases[] = {
        {"line from a known point", u"|A_D| = 10, 90", {0, 10}},
        {"line from a new point at the origin", u"|N_D| = 5, 0", {5, 0}},
        {"line from a new point at a base", u"|N_D| @ .B. = 5, 90", {10, 5}},
        {"line to its base", u"|N_D| @ .C.", {5, 5}},
        {"tangent from a point", u".D. \\ .A., .B. 5", {7.5f, -4.3301f}},
        {"tangent from a point, other side", u".D. \\ .A., .B. 5, $", {7.5f, 4.3301f}},
        {"tangent of two circles", u".D. \\ .A. 2, .B. 2", {10, -2}},
        {"foot of the perpendicular", u".D. \\ |A_B|, .C.", {5, 0}},
        {"line crossed by a straight at an angle", u".D. \\ |A_B|, .C. 45", {0, 0}},
        {"ray at an angle onto a line", u".D. \\ .C. 45, |A_B|", {10, 0}},
        {"ray at a right angle is the foot", u".D. \\ .C. 90, |A_B|", {5, 0}},
        {"turned bar line", u".D. \\ |A_B| 90, .C.", {0, 5}},
        {"circles crossed", u".D. # .A. 10, .B. 10", {5, -8.6603f}},
        {"circles crossed, other one", u".D. # .A. 10, .B. 10, $", {5, 8.6603f}},
        {"circle and line", u".D. # .A. 5, |B_E|", {-5, 0}},
        {"circle and line, other one", u".D. # .A. 5, |B_E|, $", {5, 0}},
        {"line and circle", u".D. # |B_E|, .A. 5", {-5, 0}},
        {"two lines", u".D. # |A_C|, |B_G|", {10, 10}},
        {"rotation, quarter turn", u"(D) @ |B_A| = 0, 90", {0, 10}},
        {"rotation, clockwise", u"(D) @ |B_A| = 0, 90, $", {0, -10}},
        {"rotation by a length along the circle", u"(D) @ |B_A| = 15.707963", {0, 10}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList text = MainSection(base);
        // Inserted before the last entry, because >END has to stay at the end of the section.
        text.insert(text.size() - 1, QString::fromUtf16(c.line));
        Run(text);
        ASSERT_FALSE(data->HasErrors);
        // One line makes one element, even where it names two new points, as |N_D| does.
        ASSERT_EQ(data->cprog.nelem, 6);
        detpoint d;
        ASSERT_TRUE(data->FindBaseID(QStringLiteral("D"), d));
        EXPECT_NEAR(d.x, c.point.x, 0.001f);
        EXPECT_NEAR(d.y, c.point.y, 0.001f);
    }
    // The radii of a tangent go to the elements of its two points.
    Run(MainSection({u".A. = 0, 0", u".B. = 10, 0", u".D. \\ .A. 2.04, .B. 2.05"}));
    // The radii are held in tenths as whole numbers: 2.04 gives 20.4 and 2.05 gives 20.5, and both
    // are expected as 20, so the half does not go up to 21.
    EXPECT_EQ(data->cprog.elem[1].r0.ax, 20);
    EXPECT_EQ(data->cprog.elem[2].r0.ax, 20);
    // Those forms set the point only; a rotation point too.
    EXPECT_EQ(data->cprog.elem[3].spx.npoint, 0);
}

// Each case adds one faulty line after four good points. The run must stop with error 13 at that
// line, whether or not the element has reported an error of its own before.
TEST_F(ProgTest, ConstructionErrors)
{
    struct Case {
        const char *name;
        const char16_t *line;
        int32_t first; // the element's own error, 0 when it fails quietly; error 13 follows
    };
    // The figures lie just where a construction becomes impossible. Circles of radius 1 with
    // centres 10 apart do not reach each other; radii 20 and 5 differ by 15, more than the
    // distance of 10; with radii 12 and 11 the difference is small, but the distance of 10 is
    // below both. Half the circle of radius 10 is 31.416 long, so a rotation by 31.5 is too much.
    const Case cases[] = {
        {"circles apart", u".D. # .A. 1, .B. 1", 20},
        {"crossing number not an integer", u".D. # .A. 10, .B. 10, x", 26},
        {"parallel lines", u".D. # |A_B|, |B_A|", 21},
        {"radii differ by more than the distance", u".D. \\ .A. 20, .B. 5", 23},
        {"distance below the smaller radius", u".D. \\ .A. 12, .B. 11", 23},
        {"projection from an undefined point", u".D. \\ |A_B|, .Q.", 23},
        {"line to a known end", u"|A_B| = 1, 1", 0},
        {"line from a known start with a base", u"|A_D| @ .C. = 1, 0", 0},
        {"rotation longer than half the circle", u"(D) @ |B_A| = 31.5", 0},
        {"rotation of a known name", u"(C) @ |B_A| = 0, 90", 0},
        {"rotation without an angle", u"(D) @ |B_A| = 0", 0},
        {"polyline of an undefined name", u"|A_Q_B|", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The element's own box comes first and the one for error 13 after it, so the expectations
        // are given in the same order, before Run.
        if (c.first != 0)
            Dialogs().ExpectBox(TMsgKind::Error);
        Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, QString::fromUtf16(c.line));
        Run(MainSection({u".A. = 0, 0", u".B. = 10, 0", u".C. = 5, 5", u".G. = 10, 10", c.line}));
        EXPECT_EQ(data->nerr, 13);
        EXPECT_EQ(data->errline, 5);
        EXPECT_EQ(data->cprog.nelem, 4);
        if (c.first != 0) {
            const auto &boxes = Dialogs().Boxes();
            ASSERT_GE(boxes.size(), 2u);
            // The last box is the one for error 13, so the element's own is the one before it. Its
            // pattern may hold a %s, which is expected to be filled with nothing.
            const QString own = PatternMsg(QStringLiteral("err") + QString::number(c.first));
            EXPECT_EQ(boxes[boxes.size() - 2].text, QString(own).replace(QStringLiteral("%s"), QString()));
        }
    }
}

// 31 names is the longest polyline taken; one more makes the program fail. Both lengths are tried
// so that the limit is held from either side.
TEST_F(ProgTest, PolylinesUpTo31Names)
{
    for (const int count : {31, 32}) {
        SCOPED_TRACE(count);
        QStringList text{QStringLiteral(">MAIN")};
        QStringList names;
        for (int i = 0; i < count; ++i) {
            text << QStringLiteral(".P%1. = %1, 0").arg(i);
            names << QStringLiteral("P%1").arg(i);
        }
        text << QStringLiteral("|") + names.join(u'_') + QStringLiteral("|") << QStringLiteral(">END");
        if (count == 32)
            Dialogs().ExpectBox(TMsgKind::Error);
        Run(text);
        EXPECT_EQ(data->HasErrors, count == 32);
        if (count == 31) {
            // P0 to P30 are elements 1 to 31, which makes the polyline element 32.
            const element &e = data->cprog.elem[32];
            EXPECT_EQ(e.itx, etype::prgpolyline);
            ASSERT_EQ(e.spx.npoint, 31);
            EXPECT_EQ(e.spx.pv[30].ids, QStringLiteral("P30"));
            EXPECT_EQ(e.l2.ids, QStringLiteral("P30"));
        }
    }
}

TEST_F(ProgTest, Arcs)
{
    // Tells whether every point in the list lies within 0.001 of the circle with this centre and
    // radius, the points put in between the ends included.
    const auto onCircle = [](const element &e, float cx, float cy, float r) {
        for (const detpoint &p : e.spx.pv)
            if (std::fabs(std::hypot(p.x - cx, p.y - cy) - r) > 0.001f)
                return false;
        return true;
    };
    // By radius: a quarter circle from S to T about the origin, the short way.
    Run(MainSection({u".S. = -10, 0", u".T. = 0, -10", u"(S_T) = 10"}));
    ASSERT_FALSE(data->HasErrors);
    // This refers into data, so it has to be read before the next Run puts another program there.
    const element &quarter = data->cprog.elem[3];
    EXPECT_EQ(quarter.itx, etype::prgarc);
    ASSERT_EQ(quarter.spx.npoint, 5); // four steps of 22.5 degrees
    EXPECT_TRUE(onCircle(quarter, 0, 0, 10));
    // S lies at 180 degrees and T at 270, so the third of the five points is at 180 + 2 * 22.5 =
    // 225 degrees, where both coordinates are -10 * 0.70711.
    EXPECT_NEAR(quarter.spx.pv[2].x, -7.0711f, 0.001f);
    EXPECT_NEAR(quarter.spx.pv[2].y, -7.0711f, 0.001f);
    EXPECT_EQ(quarter.spx.pv[0].ids, QStringLiteral("S"));
    EXPECT_EQ(quarter.spx.pv[4].ids, QStringLiteral("T"));
    // The two named ends carry the section end mark, and a point made in between must not.
    EXPECT_TRUE(TestBitW(quarter.spx.pv[0].t, ptSectionEnd));
    EXPECT_TRUE(TestBitW(quarter.spx.pv[4].t, ptSectionEnd));
    EXPECT_FALSE(TestBitW(quarter.spx.pv[2].t, ptSectionEnd));
    // "$" puts the centre on the other side of the chord.
    Run(MainSection({u".S. = -10, 0", u".T. = 0, -10", u"(S_T) = 10, $"}));
    ASSERT_FALSE(data->HasErrors);
    EXPECT_TRUE(data->cprog.elem[3].reverse);
    // Two circles of radius 10 pass through S and T, one about (0, 0) and one about (-10, -10);
    // the reversed arc has to lie on the second.
    EXPECT_TRUE(onCircle(data->cprog.elem[3], -10, -10, 10));

    // Through three points the long way round: from A down through B and round the left to C.
    Run(MainSection({u".A. = 10, 0", u".B. = 0, -10", u".C. = 0, 10", u"(A_B_C)"}));
    ASSERT_FALSE(data->HasErrors);
    const element &longArc = data->cprog.elem[4];
    EXPECT_TRUE(onCircle(longArc, 0, 0, 10));
    EXPECT_EQ(longArc.l2.ids, QStringLiteral("C"));
    // The way from 0 degrees down through B to C is 270 degrees, in eleven steps of about 24.5. B,
    // 90 degrees along, falls between the third step at 73.6 and the fourth at 98.2, so it is
    // added to the twelve step points.
    EXPECT_EQ(longArc.spx.npoint, 13); // eleven steps, and B put in
    EXPECT_TRUE(std::any_of(longArc.spx.pv.begin(), longArc.spx.pv.end(),
                            [](const detpoint &p) { return p.ids == QStringLiteral("B"); }));
    // The short way from A to C stays at x of 0 or more, so a point left of -9 proves that the arc
    // went round.
    EXPECT_TRUE(std::any_of(longArc.spx.pv.begin(), longArc.spx.pv.end(),
                            [](const detpoint &p) { return p.x < -9; }));

    // About a centre; a radius within the tolerance gives the two ends only.
    Run(MainSection({u".O. = 0, 0", u".S. = 0.2, 0", u".T. = 0, 0.2", u"(S_T) @ .O."}));
    ASSERT_FALSE(data->HasErrors);
    EXPECT_EQ(data->cprog.elem[4].spx.npoint, 2);
    // S is 10 from O and T is 11, so no arc about O can join them, and the line is refused.
    Dialogs().ExpectBox(TMsgKind::Error);
    Run(MainSection({u".O. = 0, 0", u".S. = 10, 0", u".T. = 0, 11", u"(S_T) @ .O."}));
    EXPECT_EQ(data->nerr, 13);
}

// A crossing found on an arc or a spline goes into its point list under the new name.
TEST_F(ProgTest, CrossingsOnCurves)
{
    // The line V_W runs at 240 degrees, so it meets the circle at 10 * (cos 240, sin 240) = (-5,
    // -8.6603). The straight piece between the arc's neighbouring points would be met nearer the
    // centre, at about x = -4.91, which the tolerance below does not let pass.
    Run(MainSection({u".S. = -10, 0", u".T. = 0, -10", u"(S_T) = 10", u".V. = 0, 0", u".W. = -10, -17.320508",
                     u".K. # (S_T), |V_W|"}));
    ASSERT_FALSE(data->HasErrors);
    detpoint k;
    ASSERT_TRUE(data->FindBaseID(QStringLiteral("K"), k));
    EXPECT_NEAR(k.x, -5, 0.001f);
    EXPECT_NEAR(k.y, -8.6603f, 0.001f);
    // The arc had five points and K makes six. K takes index 3, since the points at 180, 202.5 and
    // 225 degrees come before it; the list must stay in order along the curve.
    const detsect &arc = data->cprog.elem[3].spx;
    ASSERT_EQ(arc.npoint, 6); // between the vertices at 225 and 247.5 degrees
    EXPECT_EQ(arc.pv[3].ids, QStringLiteral("K"));

    // A spline that crosses the line three times: the second crossing, counted along the spline.
    Run(MainSection({u".P. = 0, 0", u".Q. = 10, 10", u".R. = 20, -10", u".U. = 30, 10", u"~P_Q_R_U~",
                     u".L. = -5, 1", u".M. = 40, 1", u".X. # ~P_U~, |L_M|, 2"}));
    ASSERT_FALSE(data->HasErrors);
    // ncross is the number of crossings found, three here, although the line asks for the second.
    // That one lies where the spline goes down from Q at x = 10 to R at x = 20.
    EXPECT_EQ(data->ncross, 3);
    detpoint x;
    ASSERT_TRUE(data->FindBaseID(QStringLiteral("X"), x));
    EXPECT_NEAR(x.y, 1, 0.001f);
    EXPECT_GT(x.x, 10);
    EXPECT_LT(x.x, 20);
    const detsect &spline = data->cprog.elem[5].spx;
    EXPECT_TRUE(std::any_of(spline.pv.begin(), spline.pv.end(),
                            [](const detpoint &p) { return p.ids == QStringLiteral("X"); }));
    // Asking for a fourth crossing where there are three raises two boxes. The line is also
    // written before the spline here, the other way round than above.
    Dialogs().ExpectBox(TMsgKind::Error);
    Dialogs().ExpectBox(TMsgKind::Error);
    Run(MainSection({u".P. = 0, 0", u".Q. = 10, 10", u".R. = 20, -10", u".U. = 30, 10", u"~P_Q_R_U~",
                     u".L. = -5, 1", u".M. = 40, 1", u".X. # |L_M|, ~P_U~, 4"}));
    EXPECT_EQ(data->nerr, 13);
}

TEST_F(ProgTest, CrossingAtAPointOfACurveCountsOnce)
{
    // A wave symmetric about M (20, 0) crosses y = 0 between P and Q, at M itself, where two of its segments
    // meet, and between R and U: three crossings, the third beyond R.
    struct Case {
        const char *what;
        const char16_t *cross;
    } cases[] = {
        {"a line", u".X. # ~P_U~, |L_N|, 3"},
        {"a straight spline", u".X. # ~L_N~, ~P_U~, 3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new data object, so nothing of the previous case's program can take
        // part in the count.
        data = std::make_unique<TPRGData>();
        Run(MainSection({u".P. = 0, -5", u".Q. = 10, 10", u".M. = 20, 0", u".R. = 30, -10", u".U. = 40, 5",
                         u"~P_Q_M_R_U~", u".L. = -5, 0", u".N. = 45, 0", u"~L_N~", c.cross}));
        ASSERT_FALSE(data->HasErrors);
        // If the crossing at M were counted once for each of the two segments, there would be
        // four, and the third would be M at x = 20 instead of the one between R and U.
        EXPECT_EQ(data->ncross, 3);
        detpoint x;
        ASSERT_TRUE(data->FindBaseID(QStringLiteral("X"), x));
        EXPECT_NEAR(x.y, 0, 0.001f);
        EXPECT_GT(x.x, 30);
        EXPECT_LT(x.x, 40);
    }
}

TEST_F(ProgTest, SplinesPassThroughTheirPoints)
{
    Run(MainSection({u".A. = 0, 0", u".B. = 10, 10", u".C. = 20, 0", u".D. = 35, 5", u"~A_B_C_D~",
                     u"~A_C~ = 5", u"~A_C~ = 5, $"}));
    ASSERT_FALSE(data->HasErrors);
    const detsect &s = data->cprog.elem[5].spx;
    // More points than the four names, since the curve is stored as a list of points with others
    // in between.
    EXPECT_GT(s.npoint, 4);
    EXPECT_LE(s.npoint, 172);
    for (const char *name : {"A", "B", "C", "D"}) {
        SCOPED_TRACE(name);
        detpoint p;
        ASSERT_TRUE(data->FindBaseID(QString::fromLatin1(name), p));
        // Every named point has to be in the list itself; a curve that passes close by is not
        // enough.
        EXPECT_TRUE(std::any_of(s.pv.begin(), s.pv.end(), [&p](const detpoint &q) {
            return std::hypot(q.x - p.x, q.y - p.y) < 0.001f;
        }));
    }
    // Two names and a height: the middle point lies to the right of the way, or to the left with "$".
    const auto lowest = [](const detsect &sect) {
        float y = 1e9f;
        for (const detpoint &p : sect.pv)
            y = std::min(y, p.y);
        return y;
    };
    // A to C runs to the right along y = 0, so its right-hand side is below and a height of 5
    // reaches y = -5. With "$" the curve rises, and its ends at y = 0 are the lowest points.
    EXPECT_NEAR(lowest(data->cprog.elem[6].spx), -5, 0.001f);
    EXPECT_NEAR(lowest(data->cprog.elem[7].spx), 0, 0.001f);
}

// The table has one row for each stored name, in millimetres whatever unit the program uses, and
// its rows are counted from 1.
TEST_F(ProgTest, PointTableAndSelectedLine)
{
    Run(QStringList{QStringLiteral(">METRIC = CM"), QStringLiteral(">MAIN"), QStringLiteral(".A. = 1, 2"),
                    QStringLiteral("|A_B| = 3, 0"), QStringLiteral("|A_B_A|"),
                    QStringLiteral(".Name1. = 5, 5"), QStringLiteral(".Name2. = 6, 6 ! same stored name"),
                    QStringLiteral(">END")});
    ASSERT_FALSE(data->HasErrors);
    auto table = std::make_unique<ABOVOIDTab>();
    int32_t n = 0;
    data->FormIDTab(*table, n);
    // Three rows come from five lines: |A_B| adds B, |A_B_A| repeats known names, and Name1 and
    // Name2 are both stored as Name, where the first one's 5 cm stands as 50. B is 3 cm to the
    // right of A, so 10 + 30 = 40.
    ASSERT_EQ(n, 3);
    EXPECT_EQ((*table)[1].ids, QStringLiteral("A"));
    EXPECT_FLOAT_EQ((*table)[1].x, 10);
    EXPECT_FLOAT_EQ((*table)[1].y, 20);
    EXPECT_EQ((*table)[2].ids, QStringLiteral("B"));
    EXPECT_FLOAT_EQ((*table)[2].x, 40);
    EXPECT_EQ((*table)[3].ids, QStringLiteral("Name"));
    EXPECT_FLOAT_EQ((*table)[3].x, 50);

    Run(QStringList{QStringLiteral(">METRIC = INCH"), QStringLiteral(">MAIN"), QStringLiteral(".A. = 1, 2"),
                    QStringLiteral(">END")});
    data->FormIDTab(*table, n);
    ASSERT_EQ(n, 1);
    EXPECT_FLOAT_EQ((*table)[1].x, 25.4f);
    EXPECT_FLOAT_EQ((*table)[1].y, 50.8f);
    EXPECT_TRUE((*table)[2].ids.isEmpty()); // the table was cleared first

    Run(QStringList{QStringLiteral(">MAIN"), QStringLiteral(".A. = 1, 2"), QStringLiteral("|A_B| = 3, 0"),
                    QStringLiteral("|A_B_A|"), QStringLiteral(".Name1. = 5, 5"),
                    QStringLiteral(".Name2. = 6, 6 ! same stored name"), QStringLiteral(">END")});
    // Starts at a value that no search here gives, so that the result shows the line number was
    // written.
    int32_t line = -1;
    EXPECT_EQ(data->FindSelectedElement(QStringLiteral("Name_12"), line),
              QStringLiteral(".Name2. = 6, 6 ! same stored name"));
    EXPECT_EQ(line, 5);
    // B is defined as the far end of |A_B| and has no point line of its own, so the text comes
    // back empty and the line number is set to 0.
    EXPECT_EQ(data->FindSelectedElement(QStringLiteral("B"), line), QString()); // the end of a line
    EXPECT_EQ(line, 0);
    // The viewer's point-attribute dialog asks through its hook, which the start-up fills.
    InstallExchangeServices();
    ASSERT_TRUE(FindSelectedElementHook);
    // The line number is still 0 from the search for B, so the 5 expected after this call has to
    // come through the hook.
    EXPECT_EQ(FindSelectedElementHook(*data, QStringLiteral("Name_12"), line),
              QStringLiteral(".Name2. = 6, 6 ! same stored name"));
    EXPECT_EQ(line, 5);
}

// Forms that write arithmetic into their expressions: the bisector and the bar-group bases.
TEST_F(ProgTest, ArithmeticForms)
{
    const std::initializer_list<const char16_t *> base = {u".A. = 0, 0", u".B. = 0, 30", u".C. = -30, 0"};
    struct Case {
        const char *name;
        const char16_t *line;
        XY point;
    };
    // B is straight up from A and C straight left, so the bisector points at 135 degrees and 5
    // along it is (-3.5355, 3.5355). A_B is 30 long: half of it is 15, and 10 before its end is
    // 20. An angle of 90 counted from its upward direction points left, to x = -5. With w = 2.5
    // the last line reads as 10 at 90 degrees.
    const Case cases[] = {
        {"bisector of a right angle", u".D. ^ |B_A_C| = 5", {-3.5355f, 3.5355f}},
        {"bisector, other side", u".D. ^ |B_A_C| = 5, $", {3.5355f, -3.5355f}},
        {"middle of a bar group", u".D. @ |A_B| * 0.5", {0, 15}},
        {"10 before the end of a bar group", u".D. @ |A_B| - 10", {0, 20}},
        {"angle from the bar group's direction", u".D. @ |A_B| * 0.5 = 5, 90", {-5, 15}},
        {"distance and angle from the arithmetic", u"|D| = <w> * 4, 45 * 2", {0, 10}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Built here rather than with MainSection, because the parameter section has to stand
        // before >MAIN for <w> to be known in the lines.
        QStringList text{QStringLiteral(">PARAM"), QStringLiteral("<w> = 2.5"), QStringLiteral(">MAIN")};
        for (const char16_t *line : base)
            text << QString::fromUtf16(line);
        text << QString::fromUtf16(c.line) << QStringLiteral(">END");
        Run(text);
        ASSERT_FALSE(data->HasErrors);
        detpoint d;
        ASSERT_TRUE(data->FindBaseID(QStringLiteral("D"), d));
        EXPECT_NEAR(d.x, c.point.x, 0.001f);
        EXPECT_NEAR(d.y, c.point.y, 0.001f);
    }
}
