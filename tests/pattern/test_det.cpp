/*
 * Exercises the record of a pattern piece: its copying and resets, the predicates on points and
 * pieces, and the operations that open, close, extend, thin out and number its points. One table
 * holds everything: the contour lies in slots 1 to npoint, the inner points follow up to allpoint,
 * and allpoint is npoint plus inrpoint. A closed contour repeats its first point as its last, so a
 * rectangle counts five points. Most operations shift the inner points when the contour grows or
 * shrinks, which is why the tests check counts and shifted coordinates together.
 */
#include "d_Common.h"
#include "d_det.h"
#include "d_detmeas.h"
#include "det_fixture.h"
#include "krv_test.h"

#include <QStringList>

#include <vector>

namespace
{

// Turns bit numbers into a mask, so Bits({0, 3}) gives 9 and an empty list gives 0. Bit numbers
// must stay below 16, because the cast to uint16_t drops anything higher.
uint16_t Bits(std::initializer_list<int32_t> bits)
{
    uint16_t w = 0;
    for (int32_t b : bits)
        w |= uint16_t(1u << b);
    return w;
}

// A piece with n contour points (not closed) and m inner points, all apart.
std::unique_ptr<DetRec> DetOfSize(int32_t n, int32_t m)
{
    auto d = NewDet();
    // x equals the slot number, so no two points coincide and the first and last never look like a
    // closed contour. The sum n + m may not pass 1546, the last slot of the table.
    for (int32_t k = 1; k <= n + m; ++k)
        MakeDetPoint(d->p[k], float(k), float(k % 7));
    // The counts are set directly instead of through the insert functions, which lets a test start
    // right at a limit or beyond the one for ordinary points.
    d->npoint = uint16_t(n);
    d->inrpoint = uint16_t(m);
    d->allpoint = uint16_t(n + m);
    return d;
}

} // namespace

TEST(DetRecord, TablesHaveTheirSlotsAndTheRecordCopiesAsAValue)
{
    auto d = NewDet();
    // Slot 0 is included in these sizes, so points run from 1 to 1546, marks from 1 to 40 and seam
    // entries from 1 to 32.
    static_assert(std::tuple_size_v<pntarray> == 1547);
    static_assert(std::tuple_size_v<detmarks> == 41);
    static_assert(std::tuple_size_v<decltype(DetDescr::SewL)> == 33);
    d->p[1546].ids = QStringLiteral("LAST");
    d->mark[40].name = QStringLiteral("forty");
    // This table is sized at run time, so a copy must own its elements; if it shared them, the
    // write through the copy further down would change the original too.
    d->r.r.p.resize(3);
    d->r.r.p[2].dx = 1.5f;
    d->r.id0[250] = QStringLiteral("rule");

    auto copy = std::make_unique<DetRec>(*d);
    copy->p[1546].ids = QStringLiteral("X");
    copy->mark[40].name.clear();
    copy->r.r.p[2].dx = 0;
    EXPECT_EQ(d->p[1546].ids, QStringLiteral("LAST"));
    EXPECT_EQ(d->mark[40].name, QStringLiteral("forty"));
    EXPECT_EQ(d->r.r.p[2].dx, 1.5f);
    EXPECT_EQ(copy->r.id0[250], QStringLiteral("rule"));
}

TEST(DetRecord, ResetsLeaveTheDocumentedDefaults)
{
    auto d = std::make_unique<DetRec>();
    // Values are planted in the last slots of the tables, so a reset that stops one entry short
    // leaves one of them behind and is caught.
    d->inf.newrangle = 45;
    d->inf.detname = QStringLiteral("Back");
    d->inf.cls[31] = 7;
    d->nmark = 40;
    d->mark[40].tp = 5;
    d->dscr.SewL[32].sewtype = 12;
    d->dscr.CPN[32][0] = 3;
    ClearDet(*d);

    EXPECT_EQ(d->inf.cmpname, QStringLiteral("*"));
    EXPECT_EQ(d->inf.rotangle, 180.0f);
    EXPECT_EQ(d->inf.newrangle, 45.0f) << "the reset of the header keeps newrangle";
    EXPECT_EQ(d->inf.ndet, 1);
    EXPECT_EQ(d->inf.clr, 0x1FFFFFFF);
    EXPECT_TRUE(d->inf.detname.isEmpty());
    EXPECT_EQ(d->inf.cls[31], 0);
    EXPECT_EQ(d->nmark, 0);
    EXPECT_EQ(d->mark[40].tp, 0);
    EXPECT_EQ(d->dscr.SewL[32].sewtype, 0);
    EXPECT_EQ(d->dscr.CPN[32][0], 0);
    EXPECT_EQ(d->dscr.cver, 1);
    EXPECT_TRUE(d->useovo && d->oncorrection);
    EXPECT_EQ(d->nxi, 1);
    EXPECT_EQ(d->nya, 1);
    EXPECT_EQ(d->ngr0, 1);
    EXPECT_EQ(d->nsizes, 1);
    EXPECT_EQ(d->r.bsize, 1);
    EXPECT_EQ(d->r.mxsize, 1);

    auto fr = std::make_unique<fullrule>();
    fr->pri.p[500].dx = 3;
    ClearFullRule(*fr);
    EXPECT_EQ(fr->pri.typ, 1);
    EXPECT_EQ(fr->pro.typ, 2);
    EXPECT_EQ(fr->r.typ, 3);
    EXPECT_EQ(fr->pri.p[500].dx, 0.0f);
    EXPECT_EQ(fr->r.ndim, 1);
    EXPECT_EQ(fr->r.p[0].sizedim, 500);
    EXPECT_TRUE(fr->r.shortformat);
    EXPECT_EQ(fr->bsize, 1);

    auto s = std::make_unique<detsection>();
    s->inf.cmpname = QStringLiteral("x");
    InitDetSection(*s);
    EXPECT_EQ(s->n1, 1);
    EXPECT_EQ(s->n2, 0);
    EXPECT_EQ(s->inf.cmpname, QStringLiteral("*"));
}

TEST(DetRecord, PointPredicatesAndCodeTexts)
{
    // The four corners get a closing copy, which makes five contour points; a case with an index
    // above 5 therefore describes an inner point.
    auto d = DetWithContour({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    ASSERT_EQ(d->npoint, 5);
    // The expected code is the point number, then '*' for an inner point or a blank for a contour
    // point, then the letters padded to at least four places. Point 12 with control, link and line
    // end reads "12*c^> ", while eleven letters run on without padding.
    struct Case {
        const char *name;
        int32_t index; // above 5: an inner point
        uint16_t t;
        uint8_t clt;
        int16_t r;
        int16_t npid;
        const char *code;
        bool key, mark, cut, ruleControl, invisible, dashed, bezier;
        int32_t lineKind;
    } cases[] = {
        {"plain contour point", 2, 0, 0, 0, 0, "2     ", false, false, false, false, false, false, false, 0},
        {"control without rule", 2, Bits({ptControl}), 0, 0, 0, "2 c   ", true, false, false, false, false,
         false, false, 0},
        {"control with rule", 3, Bits({ptControl}), 0, -4, 0, "3 c   ", true, false, false, true, false,
         false, false, 0},
        {"notch and corner", 3, Bits({ptNotch, ptSectionEnd}), 0, 0, 0, "3 ns  ", true, false, false, false,
         false, false, false, 0},
        {"inner line end with link", 12, Bits({ptControl, ptLineEnd}), 0, 0, 3, "12*c^> ", true, false, false,
         false, false, false, false, 0},
        {"every letter in order", 7,
         Bits({ptControl, ptNotch, ptAltLine, ptSectionEnd, ptCut, ptOnContour, ptAux, ptSplitLine,
               ptLineEnd}),
         1u << ptInvisible, 0, 1, "7*cna^skoxz|>", true, false, true, false, true, false, false, 0},
        {"mark anchor", 8, Bits({ptMark}), 0, 0, 0, "8*    ", false, true, false, false, false, false, false,
         0},
        {"dashed bezier line of kind 5", 9, 0, uint8_t((1u << ptDashed) | (1u << ptBezier) | 5), 0, 0,
         "9*    ", false, false, false, false, false, true, true, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Makes the tested slot the last one in use: index 12 gives 7 inner points and 12 in all,
        // while a contour index gives no inner points.
        d->inrpoint = uint16_t(std::max(0, c.index - d->npoint));
        d->allpoint = d->npoint + d->inrpoint;
        detpoint &p = d->p[c.index];
        p.t = c.t;
        p.clt = c.clt;
        p.r = c.r;
        p.npid = c.npid;
        EXPECT_EQ(PointCodeText(*d, c.index), QString::fromUtf8(c.code));
        EXPECT_EQ(IsKeyPoint(p), c.key);
        EXPECT_EQ(IsMarkPoint(p), c.mark);
        EXPECT_EQ(IsCutPoint(p), c.cut);
        EXPECT_EQ(IsRuleControlPoint(p), c.ruleControl);
        EXPECT_EQ(IsInvisiblePoint(p), c.invisible);
        EXPECT_EQ(IsDashedPoint(p), c.dashed);
        EXPECT_EQ(IsBezierPoint(p), c.bezier);
        EXPECT_EQ(GetPointLineKind(p), c.lineKind);
        EXPECT_EQ(IsAltLinePoint(*d, c.index), c.index > 5 && (c.t & Bits({ptAltLine})) != 0);
        // The slot is emptied because several cases share an index and would otherwise inherit
        // flags from the one before.
        p = detpoint{};
    }

    detpoint p;
    SetInvisiblePoint(p, true);
    EXPECT_TRUE(IsInvisiblePoint(p));
    SetInvisiblePoint(p, false);
    // The whole byte must be back at 0, so switching the flag touches no other bit of clt.
    EXPECT_EQ(p.clt, 0);

    p.r = 12;
    p.t = Bits({ptRuleMirror, ptRuleY});
    EXPECT_EQ(PointRuleText(p), QStringLiteral("12sy"));

    // Blanks are trimmed before the text is cut to four characters; cutting first would leave only
    // "A1".
    SetPointIds(p, QStringLiteral("  A12345 "));
    EXPECT_EQ(p.ids, QStringLiteral("A123"));
}

TEST(DetRecord, PieceLevelPredicates)
{
    auto d = NewDet();
    EXPECT_FALSE(HasGrainLine(*d));
    d->olp.at = atGrainStart;
    EXPECT_FALSE(HasGrainLine(*d)) << "the grain line needs both ends";
    d->olp2.at = atGrainEnd;
    EXPECT_TRUE(HasGrainLine(*d));
    ClearGrainLine(*d);
    EXPECT_FALSE(HasGrainLine(*d));

    d->center.at = atCenter;
    EXPECT_TRUE(HasCenterPoint(*d));

    // Bit 6 means one fold and doubles the piece; bit 7 means a double fold, counts as a fold as
    // well and gives 4. With both bits set (0xC0) the factor stays 4 and does not become 8.
    struct Fold {
        uint16_t wrd0;
        bool onFold, onDouble;
        int32_t factor;
    } folds[] = {
        {0, false, false, 1}, {1u << 6, true, false, 2}, {1u << 7, true, true, 4}, {0xC0, true, true, 4}};
    for (const Fold &f : folds) {
        SCOPED_TRACE(f.wrd0);
        d->inf.wrd0 = f.wrd0;
        EXPECT_EQ(IsDetOnFold(*d), f.onFold);
        EXPECT_EQ(IsDetOnDoubleFold(*d), f.onDouble);
        EXPECT_EQ(DetFoldFactor(*d), f.factor);
    }

    // Angles are compared with a tolerance that lies between these two values, so a tiny rounding
    // remainder still counts as no rotation.
    d->inf.rotangle = 0.0005f;
    EXPECT_TRUE(IsRotAngleZero(*d));
    d->inf.rotangle = 0.002f;
    EXPECT_FALSE(IsRotAngleZero(*d));
}

TEST_F(DetTest, ClosingAContour)
{
    // The last point lies within 0.001 of the first: it becomes an exact copy, no point is added.
    auto nearly = DetWithContour({{0, 0}, {10, 0}, {10, 10}, {0.0005f, 0.0005f}}, false);
    // The result tells whether a point was added, not whether the contour is closed: here it is
    // false although the last point now matches the first.
    EXPECT_FALSE(CloseDetContour(*nearly));
    EXPECT_EQ(nearly->npoint, 4);
    EXPECT_EQ(nearly->p[4].x, 0.0f);
    EXPECT_TRUE(TestBitW(nearly->p[4].t, ptLineEnd));

    // 0.002 away is another point: a closing copy is added and the inner points move up.
    auto apart = DetWithContour({{0, 0}, {10, 0}, {10, 10}, {0.002f, 0}}, false);
    AddInnerLine(*apart, {{3, 3}, {4, 4}});
    EXPECT_TRUE(CloseDetContour(*apart));
    EXPECT_EQ(apart->npoint, 5);
    // Four contour points plus the closing copy and two inner points make 7; the inner line moves
    // from slots 5 and 6 to 6 and 7.
    EXPECT_EQ(apart->allpoint, 7);
    EXPECT_TRUE(IsContourClosed(*apart));
    EXPECT_EQ(apart->p[6].x, 3.0f);
    EXPECT_TRUE(TestBitW(apart->p[7].t, ptLineEnd));

    // One point has nothing to close against, so it gets no copy of itself.
    auto single = DetWithContour({{1, 1}}, false);
    EXPECT_FALSE(CloseDetContour(*single));
    EXPECT_EQ(single->npoint, 1);
}

TEST_F(DetTest, OpeningAContour)
{
    auto d = DetWithContour({{0, 0}, {10, 0}, {10, 10}});
    AddInnerLine(*d, {{3, 3}});
    ASSERT_EQ(d->npoint, 4);
    EXPECT_TRUE(OpenDetContour(*d));
    EXPECT_EQ(d->npoint, 3);
    EXPECT_EQ(d->allpoint, 4);
    EXPECT_EQ(d->p[4].x, 3.0f) << "the inner point moved down";
    EXPECT_FALSE(OpenDetContour(*d)) << "an open contour stays as it is";
    EXPECT_EQ(d->npoint, 3);

    // Closing puts the dropped copy back (4 contour points, 5 in all), so the second opening
    // function has something to remove and must end at the same counts.
    CloseDetContour(*d);
    OpenDetContourCopy(*d);
    EXPECT_EQ(d->npoint, 3);
    EXPECT_EQ(d->allpoint, 4);
}

TEST_F(DetTest, DeletingPoints)
{
    // A closed triangle keeps its points whichever is asked for.
    auto tri = DetWithContour({{0, 0}, {10, 0}, {0, 10}});
    // Three corners are the least a closed contour may have, so every index, the closing copy
    // included, is refused.
    for (int32_t i = 1; i <= 4; ++i) {
        DeleteDetPoint(*tri, i);
        EXPECT_EQ(tri->npoint, 4) << i;
    }
    // Indexes outside the points in use are ignored without changing the piece.
    DeleteDetPoint(*tri, 0);
    DeleteDetPoint(*tri, 99);
    EXPECT_EQ(tri->npoint, 4);

    // The closing point of a rectangle stands for point 1: the contour closes again on the old point 2.
    auto rect = DetWithContour({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    DeleteDetPoint(*rect, 5);
    EXPECT_EQ(rect->npoint, 4);
    EXPECT_EQ(rect->p[1].x, 10.0f);
    EXPECT_EQ(rect->p[1].y, 0.0f);
    EXPECT_TRUE(IsContourClosed(*rect));
    EXPECT_TRUE(TestBitW(rect->p[4].t, ptLineEnd));

    // Deleting the end of an inner line hands its end bits to the point before.
    auto inner = DetWithContour({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    AddInnerLine(*inner, {{2, 2}, {3, 3}, {4, 4}});
    // The inner line fills slots 6 to 8; a second end flag on slot 8 shows that both bits are
    // handed over, not just ptLineEnd.
    inner->p[8].t |= Bits({ptClosedLine});
    DeleteDetPoint(*inner, 8);
    EXPECT_EQ(inner->inrpoint, 2);
    EXPECT_EQ(inner->allpoint, 7);
    EXPECT_TRUE(TestBitW(inner->p[7].t, ptLineEnd));
    EXPECT_TRUE(TestBitW(inner->p[7].t, ptClosedLine));
    EXPECT_EQ(inner->npoint, 5);
}

// Three bounds apply: 1150 points for ordinary insertion, 1196 once mark points are appended, and
// slot 1546 as the physical end of the table.
TEST_F(DetTest, PointCapacities)
{
    // InsertDetPoint stops at MaxDetPoints without a message.
    auto full = DetOfSize(1000, 150);
    detpoint pt;
    MakeDetPoint(pt, 5, 5);
    EXPECT_FALSE(InsertDetPoint(*full, 3, pt));
    EXPECT_EQ(full->allpoint, 1150);
    EXPECT_TRUE(BoxLog::shown.isEmpty());

    // CheckPointRoom reports "cm039" with the limit asked for.
    EXPECT_TRUE(CheckPointRoom(*full, 0, 1150));
    // The piece already holds 1150, so asking for no further points passes and asking for one
    // fails. This check and the append after it each report once, hence two messages.
    EXPECT_FALSE(CheckPointRoomMax(*full, 1));
    EXPECT_FALSE(AppendInnerPoints(*full, std::vector<detpoint>(1)));
    EXPECT_EQ(BoxLog::shown, QStringList({"cm039:1150", "cm039:1150"}));

    // Mark points may go on to 1196 in all.
    auto marks = DetOfSize(1000, 195);
    EXPECT_TRUE(AppendMarkPoint(*marks, pt));
    EXPECT_EQ(marks->allpoint, 1196);
    EXPECT_TRUE(TestBitW(marks->p[1196].t, ptMark));
    EXPECT_TRUE(TestBitW(marks->p[1196].t, ptSectionEnd));
    EXPECT_FALSE(AppendMarkPoint(*marks, pt));
    EXPECT_EQ(marks->allpoint, 1196);

    // Whatever the counts say, nothing is written past the last slot of the table.
    auto brim = DetOfSize(1546, 0);
    brim->p[1546].ids = QStringLiteral("END");
    EXPECT_FALSE(InsertContourPoint(*brim, 2, pt));
    EXPECT_FALSE(CloseDetContour(*brim));
    // The caller's limit of 5000 does not help: 1546 points plus one would pass the table, so the
    // check still refuses.
    EXPECT_FALSE(CheckPointRoom(*brim, 1, 5000));
    EXPECT_EQ(brim->npoint, 1546);
    EXPECT_EQ(brim->p[1546].ids, QStringLiteral("END"));
}

TEST_F(DetTest, InsertingPoints)
{
    auto d = DetWithContour({{0, 0}, {10, 0}, {10, 10}});
    AddInnerLine(*d, {{3, 3}});
    d->p[2].pid = 7;

    detpoint pt;
    MakeDetPoint(pt, 5, -1);
    pt.pid = 7;
    // The old point 2 moves to slot 3 and keeps number 7; the inserted point asks for the same
    // number and gets 0, so numbers stay unique.
    ASSERT_TRUE(InsertDetPoint(*d, 2, pt));
    EXPECT_EQ(d->npoint, 5);
    EXPECT_EQ(d->p[2].pid, 0) << "a copy does not take a number already in use";
    EXPECT_EQ(d->p[3].pid, 7);

    MakeDetPoint(pt, 6, 6);
    // An index just past the contour creates an inner point: npoint stays 5, inrpoint goes from 1
    // to 2, and the former inner point moves to slot 7.
    ASSERT_TRUE(InsertDetPoint(*d, d->npoint + 1, pt));
    EXPECT_EQ(d->npoint, 5);
    EXPECT_EQ(d->inrpoint, 2);
    EXPECT_EQ(d->allpoint, 7);
    EXPECT_EQ(d->p[6].x, 6.0f);
    EXPECT_EQ(d->p[7].x, 3.0f);

    EXPECT_FALSE(InsertDetPoint(*d, 99, pt)) << "no gap may open in the table";
    EXPECT_EQ(d->allpoint, 7);
}

TEST(DetPids, DuplicatesAndOutOfRangeNumbers)
{
    auto d = NewDet();
    pntarray &p = d->p;
    p[1].pid = 4;
    p[2].pid = 5000;
    p[3].pid = 4;
    p[4].pid = -2;
    p[5].pid = 9;
    p[5].at = atGrainSource; // holds no number and so keeps whatever it has
    p[6].pid = 9;
    // Point 2 is out of range, point 3 repeats point 1 and point 4 is negative, so all three drop
    // to 0. The 9 of the grain source does not count as taken, so point 6 may keep it.
    RemoveDuplicatePids(p, 6);
    EXPECT_EQ(p[1].pid, 4);
    EXPECT_EQ(p[2].pid, 0);
    EXPECT_EQ(p[3].pid, 0);
    EXPECT_EQ(p[4].pid, 0);
    EXPECT_EQ(p[5].pid, 9);
    EXPECT_EQ(p[6].pid, 9);

    for (auto [in, out] : {std::pair{-1, 0}, {0, 0}, {1, 1}, {4096, 4096}, {4097, 0}})
        EXPECT_EQ(PidValue(in), out) << in;
}

TEST(DetPids, LaterPointsLoseNumbersKeptBefore)
{
    auto d = NewDet();
    pntarray &p = d->p;
    p[1].pid = 7;
    p[2].pid = 7;
    p[2].at = atGrainSource;
    p[3].pid = 5000;
    p[4].pid = 7;
    p[5].pid = 5000;
    // Point 3 drops to 0 as out of range, so its 5000 is not a kept number and the equal value in
    // point 5 finds no duplicate.
    RemoveDuplicatePids(p, 5);
    EXPECT_EQ(p[1].pid, 7);
    EXPECT_EQ(p[2].pid, 0) << "a grain source too loses a number kept before it";
    EXPECT_EQ(p[3].pid, 0);
    EXPECT_EQ(p[4].pid, 0);
    EXPECT_EQ(p[5].pid, 5000) << "the last point is compared, not put in range";
}

TEST(DetPids, NewNumbersAndNumbering)
{
    auto d = NewDet();
    pntarray &p = d->p;
    p[1].pid = 1;
    p[2].pid = 3;
    p[3].pid = 1;
    // The repeated 1 in point 3 is cleared first, then the least number not in use is returned: 1
    // and 3 are taken, so 2. The number is only returned, not stored.
    EXPECT_EQ(NewPid(p, 3), 2);
    EXPECT_EQ(p[3].pid, 0);

    // Point 2 already has a number and keeps it; point 3 has none, so the least free one is stored
    // in it.
    EXPECT_EQ(EnsurePointPid(p, 3, 2), 3);
    EXPECT_EQ(EnsurePointPid(p, 3, 3), 2);
    EXPECT_EQ(p[3].pid, 2);

    // Control points without a number get the least free ones; grain sources and inscriptions none.
    for (int32_t k = 4; k <= 8; ++k)
        p[k].t = Bits({ptControl});
    p[5].at = atGrainSource;
    p[6].at = atInscription;
    p[7].t = 0;
    // Numbers 1, 3 and 2 are taken by the first points, so point 4 gets 4 and point 8 gets 5.
    // Point 7 is passed over because its control bit was cleared.
    NumberControlPoints(p, 8);
    EXPECT_EQ(p[4].pid, 4);
    EXPECT_EQ(p[5].pid, 0);
    EXPECT_EQ(p[6].pid, 0);
    EXPECT_EQ(p[7].pid, 0);
    EXPECT_EQ(p[8].pid, 5);

    EXPECT_EQ(FindPointByPid(p, 8, 5), 8);
    // 0 means "no number", so looking it up finds nothing even though points 5 to 7 carry it.
    EXPECT_EQ(FindPointByPid(p, 8, 0), 0);
    EXPECT_EQ(FindPointByPid(p, 8, 77), 0);

    // A full table of distinct numbers leaves the next one free.
    auto many = NewDet();
    for (int32_t n = 1; n <= 1546; ++n)
        many->p[n].pid = int16_t(n);
    EXPECT_EQ(NewPid(many->p, 1546), 1547);
}

TEST(DetPids, RunOfEqualNumbersAroundTheContour)
{
    auto d = DetWithContour({{0, 0}, {10, 0}, {20, 0}, {20, 10}, {0, 10}});
    // Points 5, 1 and 2 carry number 8 (the closing copy repeats point 1).
    for (int32_t k : {5, 1, 2, 6})
        d->p[k].pid = 8;
    d->p[3].pid = 2;
    // The run 5, 6, 1, 2 passes over the seam of the closed contour, so its end is point 2 and not
    // the highest index.
    EXPECT_EQ(FindPidRunEnd(*d, 8), 2);
    EXPECT_EQ(FindPidRunEnd(*d, 2), 3);
    EXPECT_EQ(FindPidRunEnd(*d, 99), 0);

    AddInnerLine(*d, {{1, 1}, {2, 2}, {3, 3}});
    d->p[8].pid = 30;
    d->p[9].pid = 30;
    EXPECT_EQ(FindPidRunEnd(*d, 30), 9);
}

TEST(DetPoints, AuxiliaryAndDeletedPointsAreDropped)
{
    auto d = DetWithContour({{0, 0}, {10, 0}, {10, 10}});
    d->p[2].t = Bits({ptNotch, ptAux});
    AddInnerLine(*d, {{1, 1}, {2, 2}, {3, 3}, {4, 4}});
    d->p[5].t |= Bits({ptAux});
    d->p[7].at = atDeleted;
    // Contour point 2 stays in place and only loses its notch, while inner slots 5 (auxiliary) and
    // 7 (deleted) are removed and the survivors close up into slots 5 and 6.
    RemoveAuxPoints(*d);
    EXPECT_FALSE(TestBitW(d->p[2].t, ptNotch));
    EXPECT_EQ(d->npoint, 4);
    EXPECT_EQ(d->inrpoint, 2);
    EXPECT_EQ(d->allpoint, 6);
    EXPECT_EQ(d->p[5].x, 2.0f);
    EXPECT_EQ(d->p[6].x, 4.0f);
}

TEST(DetPoints, SingleInnerPoints)
{
    auto d = DetWithContour({{0, 0}, {10, 0}, {10, 10}});
    AddInnerLine(*d, {{1, 1}});
    AddInnerLine(*d, {{2, 2}, {3, 3}});
    AddInnerLine(*d, {{4, 4}});
    struct Case {
        int32_t i;
        bool single;
    } cases[] = {{1, false}, {4, false}, {5, true}, {6, false}, {7, false}, {8, true}, {9, false}};
    for (const Case &c : cases)
        EXPECT_EQ(IsSingleInnerPoint(*d, c.i), c.single) << c.i;
}

TEST(DetPoints, RectanglePieceHasItsSeamLine)
{
    auto d = NewDet();
    // The sizes are halves measured from the centre: 50 and 20 give a piece 100 wide and 40 high
    // with an area of 4000.
    MakeRectDet(*d, true, 50, 20);
    ASSERT_EQ(d->npoint, 5);
    EXPECT_TRUE(IsContourClosed(*d));
    EXPECT_EQ(d->sewpoint, 5);
    EXPECT_FLOAT_EQ(d->sqre, 4000);
    EXPECT_FLOAT_EQ(DetWidth(*d), 100);
    EXPECT_FLOAT_EQ(DetHeight(*d), 40);
    const float expected[4][2] = {{50, -20}, {50, 20}, {-50, 20}, {-50, -20}};
    // The modulo brings point 5 back to the first corner, since it is the closing copy.
    for (int32_t k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(d->p[k].x, expected[(k - 1) % 4][0]);
        EXPECT_EQ(d->p[k].y, expected[(k - 1) % 4][1]);
        EXPECT_TRUE(IsKeyPoint(d->p[k]));
        EXPECT_EQ(d->w[k].x, d->p[k].x);
        // Each seam point carries the number of the contour point it belongs to, the closing one
        // included.
        EXPECT_EQ(d->w[k].v, k);
    }
}
