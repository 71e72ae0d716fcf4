/*
 * Checks how a piece's points are cut into sections and lines, copied out into a detsection,
 * edited and put back. Points are numbered from 1, the contour first and the inner points after
 * it, so a contour that grows renumbers the inner ones. Section ends and line ends are bits in a
 * point's t. The counting calls also switch the piece between sections cut at section ends and
 * whole lines, so their order decides what a number refers to. Failures are read from BoxLog:
 * fatal for calls with a bad number or section type, shown for refused insertions.
 */
#include "d_detlines.h"
#include "d_detmeas.h"
#include "d_rules.h"
#include "d_seam.h"
#include "det_fixture.h"

#include <cmath>
#include <numbers>

namespace
{

// Contour 1..6: a 100 mm square with a section end at point 2 (50, 0), closed at 6.
// Inner lines: 7..9 with a section end at 8; the single point 10; 11..12.
std::unique_ptr<DetRec> SamplePiece()
{
    auto d = DetWithContour({{0, 0}, {50, 0}, {100, 0}, {100, 100}, {0, 100}});
    // The five corners get a sixth, closing point, so this bit splits the contour into 1..2 and
    // 2..6.
    SetBitW(d->p[2].t, ptSectionEnd);
    AddInnerLine(*d, {{10, 10}, {20, 10}, {30, 10}});
    SetBitW(d->p[8].t, ptSectionEnd);
    AddInnerLine(*d, {{50, 50}});
    AddInnerLine(*d, {{60, 60}, {70, 60}});
    return d;
}

// The sample with rule 2 (dx 1) on contour point 3.
std::unique_ptr<DetRec> SamplePieceWithRule()
{
    auto d = SamplePiece();
    PutSimpleRule(d->r, 2, 1);
    // A point refers to its rule by number, so the store and r have to agree; an insertion that
    // renumbers a rule must change both.
    d->p[3].r = 2;
    SetBitW(d->p[3].t, ptControl);
    return d;
}

} // namespace

class DetLinesTest : public DetTest
{
};

// Neighbouring sections share their end point, so three sections show up as four selected points:
// 1..44, 44..88 and the rest, 88..100.
TEST_F(DetLinesTest, LongContoursAreCutIntoSectionsOfAtMostFortyFourPoints)
{
    auto d = NewDet();
    for (int32_t k = 1; k <= 99; ++k) {
        // The step is a 99th of the circle, so point 99 stops one step short of point 1 and
        // closing the contour adds a real 100th point.
        const double a = 2 * std::numbers::pi * (k - 1) / 99;
        MakeDetPoint(d->p[k], float(100 * std::cos(a)), float(100 * std::sin(a)));
    }
    d->npoint = 99;
    d->allpoint = 99;
    CloseDetContour(*d);
    ASSERT_EQ(d->npoint, 100);
    EXPECT_EQ(CountMainSections(*d), 3);
    std::vector<int32_t> starts;
    for (int32_t k = 1; k <= 100; ++k)
        if (d->p[k].sel)
            starts.push_back(k);
    EXPECT_EQ(starts, (std::vector<int32_t>{1, 44, 88, 100}));
}

// Section numbers run on from the contour into the inner points: with two main sections, section 3
// is the first inner one. A section end belongs to both neighbours, so 8 ends section 3 and starts
// section 4, while a line end does not carry over and section 5 starts afresh at 10.
TEST_F(DetLinesTest, SectionsAndLinesOfAPiece)
{
    auto d = SamplePiece();
    EXPECT_EQ(CountMainSections(*d), 2);
    EXPECT_EQ(CountInnerSections(*d), 4) << "the section end at 8 cuts the first inner line";
    EXPECT_EQ(CountDetSections(*d), 6);

    struct Case {
        int32_t n, first, last;
    } sections[] = {{1, 1, 2}, {2, 2, 6}, {3, 7, 8}, {4, 8, 9}, {5, 10, 10}, {6, 11, 12}};
    for (const Case &c : sections) {
        SCOPED_TRACE(c.n);
        int32_t first = -1, last = -1;
        EXPECT_TRUE(GetDetSection(*d, c.n, first, last));
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
    }

    EXPECT_EQ(CountDetLines(*d), 4) << "with line sections the inner lines are whole";
    EXPECT_EQ(CountInnerSections(*d), 4) << "counting sections takes the section type back";
    // Counted again because counting the inner sections put the section type back, and the ranges
    // below are those of whole lines.
    EXPECT_EQ(CountDetLines(*d), 4);
    Case lines[] = {{1, 1, 6}, {2, 7, 9}, {3, 10, 10}, {4, 11, 12}};
    for (const Case &c : lines) {
        SCOPED_TRACE(c.n);
        int32_t first = -1, last = -1;
        EXPECT_TRUE(GetLineRange(*d, c.n, first, last));
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
    }
    EXPECT_TRUE(BoxLog::fatal.isEmpty());
}

// A position may lie between two points, as 1.5 does on the segment from 1 to 2. A point shared by
// two sections goes to the later one. The closing point 6 starts no section and so falls through
// to the last one, 11..12.
TEST_F(DetLinesTest, FindingTheSectionAndTheLineOfAPoint)
{
    auto d = SamplePiece();
    struct Case {
        const char *name;
        float x;
        int32_t section, first, last;
    } sections[] = {
        {"inside a main section", 1.5f, 1, 1, 2},
        {"the end of a main section starts the next", 2, 2, 2, 6},
        {"the end of an open inner section belongs to it", 9, 4, 8, 9},
        {"a one-point line", 10, 5, 10, 10},
        {"an inner section end that ends no line starts the next", 8, 4, 8, 9},
        {"in no section: the last one", 6, 6, 11, 12},
    };
    for (const Case &c : sections) {
        SCOPED_TRACE(c.name);
        int32_t first = -1, last = -1;
        EXPECT_EQ(FindSectionOfPoint(*d, first, last, c.x), c.section);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
    }

    // The section field holds the line number here. The ranges start at -1, so the zeros expected
    // for positions 0 and 13 show that a miss overwrites both ends.
    Case lines[] = {
        {"a contour point", 3, 1, 1, 6},        {"the first inner point", 7, 2, 7, 9},
        {"a one-point line", 10, 3, 10, 10},    {"the last point", 12, 4, 11, 12},
        {"before the first point", 0, 0, 0, 0}, {"past the last point", 13, 0, 0, 0},
    };
    for (const Case &c : lines) {
        SCOPED_TRACE(c.name);
        int32_t first = -1, last = -1;
        EXPECT_EQ(FindLineOfPoint(*d, first, last, c.x), c.section);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
    }

    // The copy is numbered from 1 again: point 8 of the piece becomes point 2 of the section and
    // keeps its old number in v, while n1 and n2 keep the range it came from.
    auto s = std::make_unique<detsection>();
    EXPECT_EQ(ExtractLineOfPoint(*d, *s, 8), 2);
    EXPECT_EQ(s->ncontour, 2);
    ASSERT_EQ(s->npoint, 3);
    EXPECT_EQ(s->p[2].v, 8);
    EXPECT_EQ(s->n1, 7);
    EXPECT_EQ(s->n2, 9);

    auto empty = NewDet();
    int32_t first = -1, last = -1;
    EXPECT_EQ(FindSectionOfPoint(*empty, first, last, 1), 0);
}

TEST_F(DetLinesTest, AskingForASectionThatDoesNotExistIsAProgrammingError)
{
    auto d = SamplePiece();
    // With this type the inner points are divided at section ends, which is what makes the last
    // case, asking for a whole inner line, illegal.
    SetSectionType(*d, false);
    struct Case {
        const char *name;
        bool (*get)(const DetRec &, int32_t, int32_t &, int32_t &);
        int32_t n;
        const char *fatal;
    } cases[] = {
        {"main section past the count", GetMainSection, 3, "Invalid Main section"},
        {"main section 0", GetMainSection, 0, "Invalid Main section"},
        {"inner section past the count", GetInnerSection, 5, "Invalid Inner section"},
        {"inner line with section ends as sections", GetInnerLine, 1, "Illegal type of sect"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the comparison below proves that the call logged exactly one
        // message.
        BoxLog::fatal.clear();
        int32_t first = -1, last = -1;
        EXPECT_FALSE(c.get(*d, c.n, first, last));
        EXPECT_EQ(first, 0);
        EXPECT_EQ(last, 0);
        EXPECT_EQ(BoxLog::fatal, QStringList({c.fatal}));
    }
}

TEST_F(DetLinesTest, ListsOfLinesAndSegments)
{
    auto d = SamplePiece();
    DetLineList list;
    ListLineEnds(*d, list);
    ASSERT_EQ(list.count, 4);
    EXPECT_EQ(std::vector<int32_t>(list.items.begin() + 1, list.items.begin() + 5),
              (std::vector<int32_t>{6, 9, 10, 12}));
    int32_t first = 0, last = 0;
    GetListedLineRange(list, 1, first, last);
    EXPECT_EQ(std::make_pair(first, last), std::make_pair(1, 6));
    EXPECT_EQ(FindListedLineOfPos(list, first, last, 8.5f), 2);
    EXPECT_EQ(std::make_pair(first, last), std::make_pair(7, 9));
    EXPECT_EQ(FindListedLineOfPos(list, first, last, 12), 0);

    auto s = std::make_unique<detsection>();
    ExtractListedLine(*d, 4, list, *s);
    EXPECT_EQ(s->ncontour, 4);
    EXPECT_EQ(s->npoint, 2);

    struct Case {
        const char *name;
        void (*build)(DetRec &, DetLineList &);
        std::vector<std::pair<int32_t, int32_t>> pairs;
    } cases[] = {
        {"contour split at its section ends",
         [](DetRec &p, DetLineList &l) { ListContourSegments(p, l); },
         {{1, 2}, {2, 6}}},
        {"inner lines split at section and line ends",
         ListInnerSegments,
         {{7, 8}, {8, 9}, {10, 10}, {11, 12}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The same list is filled again for each case, so a builder has to replace the earlier
        // contents, including the line ends listed above.
        c.build(*d, list);
        std::vector<std::pair<int32_t, int32_t>> pairs;
        for (int32_t k = 1; k <= list.count; ++k) {
            int32_t a = 0, b = 0;
            GetSegmentPair(list, k, a, b);
            pairs.emplace_back(a, b);
        }
        EXPECT_EQ(pairs, c.pairs);
    }
    // The first and last points of the inner lines must carry the bit by now, the single point 10
    // for both its ends. Point 8 is left out because SamplePiece sets it.
    for (int32_t i : {7, 9, 10, 11, 12})
        EXPECT_TRUE(TestBitW(d->p[i].t, ptSectionEnd)) << i;
}

// Two ways of closing a line are told apart here. Snapping goes by distance and closes a gap of
// 0.4 mm but not one of 0.6 mm; reclosing goes by the closed mark, however far the end has moved.
TEST_F(DetLinesTest, SnappingAndReclosingInnerLines)
{
    auto d = DetWithContour({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    AddInnerLine(*d, {{10, 10}, {20, 10}, {10.4f, 10}}); // 6..8: ends 0.4 mm apart
    AddInnerLine(*d, {{30, 30}, {30.4f, 30}});           // 9..10: two points
    AddInnerLine(*d, {{50, 50}, {60, 50}, {50.6f, 50}}); // 11..13: 0.6 mm apart
    // Different numbers on the two ends show which one survives when the last point takes the
    // first one's place.
    d->p[8].pid = 41;
    d->p[6].pid = 40;
    SetBitW(d->p[7].t, ptClosedLine);

    // Copied before snapping, so that InitSewLine starts from the open line and has to close it by
    // itself.
    auto copy = std::make_unique<DetRec>(*d);
    SnapInnerLineEnds(*d);
    EXPECT_EQ(d->p[8].x, 10.0f) << "snapped onto the first point";
    EXPECT_EQ(d->p[8].pid, 41) << "keeping its own number";
    EXPECT_TRUE(TestBitW(d->p[8].t, ptLineEnd));
    EXPECT_FALSE(TestBitW(d->p[7].t, ptClosedLine));
    EXPECT_EQ(d->p[10].x, 30.4f) << "a line of two points stays open";
    EXPECT_EQ(d->p[13].x, 50.6f);

    InitSewLine(*copy);
    EXPECT_EQ(copy->w[8].x, 10.0f) << "the seam line snaps inner lines too";

    auto c = DetWithContour({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    AddInnerLine(*c, {{10, 10}, {20, 10}, {20, 20}, {10, 10}}); // 6..9 closed
    AddInnerLine(*c, {{40, 40}, {50, 40}, {40, 40}});           // 10..12: too short
    c->p[9].pid = 7;
    MarkClosedInnerLines(*c);
    EXPECT_TRUE(TestBitW(c->p[9].t, ptClosedLine));
    EXPECT_FALSE(TestBitW(c->p[12].t, ptClosedLine));

    // The gap is now 1 mm, wider than snapping would close, so only the mark set above can bring
    // the point back to x = 10.
    c->p[9].x = 11; // as grading leaves it
    SetBitW(c->p[7].t, ptOnContour);
    RecloseInnerLines(*c);
    EXPECT_EQ(c->p[9].x, 10.0f);
    EXPECT_TRUE(TestBitW(c->p[9].t, ptLineEnd));
    EXPECT_TRUE(TestBitW(c->p[9].t, ptClosedLine)) << "the line stays marked closed";
    EXPECT_EQ(c->p[9].pid, 7);
    EXPECT_FALSE(TestBitW(c->p[7].t, ptOnContour));
}

// InsertSection gets no target line, so the section itself must carry the place it was taken from.
// The section is therefore extracted first and then edited, and the piece must not be renumbered
// in between.
TEST_F(DetLinesTest, PuttingEditedSectionsBack)
{
    auto d = SamplePieceWithRule();

    // The contour with one point more, and its rule changed in the section's store.
    auto s = std::make_unique<detsection>();
    ExtractDetLine(*d, 1, *s);
    ASSERT_EQ(s->npoint, 6);
    // Moves points 4..6 to 5..7 from the top down; going upwards would overwrite point 5 before it
    // had been moved.
    for (int32_t k = 6; k >= 4; --k)
        s->p[k + 1] = s->p[k];
    MakeDetPoint(s->p[4], 100, 50);
    s->npoint = 7;
    auto fr = std::make_unique<fullrule>();
    ClearFullRule(*fr);
    fr->r.p[0].dx = 5;
    ASSERT_TRUE(ReplaceDetRule(s->r, 2, *fr));
    ASSERT_TRUE(InsertSection(*d, *s, false, true));
    EXPECT_EQ(d->npoint, 7);
    EXPECT_EQ(d->inrpoint, 6);
    EXPECT_EQ(d->p[4].y, 50.0f);
    EXPECT_EQ(d->p[8].x, 10.0f) << "the inner points follow the new contour";
    EXPECT_TRUE(IsContourClosed(*d));
    EXPECT_EQ(RuleStep(d->r, 2).first, 5.0f) << "the section's rules replace the piece's under their numbers";

    // The first inner line (8..10 now) with a point more: the later lines move up by one.
    EXPECT_EQ(CountDetLines(*d), 4);
    ExtractDetLine(*d, 2, *s);
    ASSERT_EQ(s->npoint, 3);
    s->p[4] = s->p[3];
    MakeDetPoint(s->p[3], 25, 15);
    s->npoint = 4;
    ASSERT_TRUE(InsertSection(*d, *s, false, true));
    EXPECT_EQ(d->inrpoint, 7);
    EXPECT_EQ(CountDetLines(*d), 4);
    struct Case {
        int32_t n, first, last;
    } lines[] = {{2, 8, 11}, {3, 12, 12}, {4, 13, 14}};
    for (const Case &c : lines) {
        SCOPED_TRACE(c.n);
        int32_t first = 0, last = 0;
        GetLineRange(*d, c.n, first, last);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
    }
    // The new point was third in the section, so it lands at 8 + 2 = 10, and the old line end
    // moves from 10 to 11.
    EXPECT_EQ(d->p[10].x, 25.0f);
    EXPECT_TRUE(TestBitW(d->p[8].t, ptSectionEnd)) << "the section's ends are prepared";
    EXPECT_TRUE(TestBitW(d->p[11].t, ptSectionEnd));
    EXPECT_TRUE(BoxLog::shown.isEmpty());
}

// The check for room has to come before the first write, or a refused insertion would leave a
// half-changed piece behind.
TEST_F(DetLinesTest, AnInsertionPastTheCapacityChangesNothing)
{
    auto d = SamplePiece();
    // Fill the piece with single inner points up to two below the capacity.
    int32_t k = d->allpoint;
    while (k < MaxDetPoints - 2) {
        ++k;
        MakeDetPoint(d->p[k], float(k), 5);
        SetBitW(d->p[k].t, ptLineEnd);
    }
    d->inrpoint = uint16_t(k - d->npoint);
    d->allpoint = uint16_t(k);
    const auto before = std::make_unique<DetRec>(*d);

    auto s = std::make_unique<detsection>();
    CountDetLines(*d);
    ExtractDetLine(*d, 2, *s);
    for (int32_t i = 1; i <= 3; ++i)
        MakeDetPoint(s->p[s->npoint + i], 40.0f + i, 10);
    // The line grows from 3 points to 6 with only two slots free, so the total would be one above
    // MaxDetPoints.
    s->npoint += 3; // one point too many
    EXPECT_FALSE(InsertSection(*d, *s, true, true));
    EXPECT_EQ(BoxLog::shown, QStringList({"cm039:1150"}));

    auto fresh = std::make_unique<detsection>();
    // A cleared section stands for no existing line, so all of its three points count as new.
    ClearDetSection(*fresh);
    fresh->npoint = 3;
    EXPECT_FALSE(InsertSection(*d, *fresh, true, true)) << "a new line of three points does not fit either";
    EXPECT_EQ(BoxLog::shown.size(), 2);

    ASSERT_EQ(d->allpoint, before->allpoint);
    ASSERT_EQ(d->npoint, before->npoint);
    for (int32_t i = 1; i <= d->allpoint + 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(d->p[i].x, before->p[i].x);
        EXPECT_EQ(d->p[i].t, before->p[i].t);
    }
    EXPECT_EQ(d->r.r.ncr, before->r.r.ncr);
}

// The piece has 12 points, so the section's points become 13..15. Rule 2 is already taken there,
// so the section's rule 2 with dx 9 is stored as 3 and the piece's own keeps dx 1.
TEST_F(DetLinesTest, ANewSectionBecomesALineWithRulesUnderNewNumbers)
{
    auto d = SamplePieceWithRule();

    auto s = std::make_unique<detsection>();
    ClearDetSection(*s);
    MakeDetPoint(s->p[1], 80, 80);
    MakeDetPoint(s->p[2], 90, 80);
    // The gap is about 0.36 mm, the root of 0.3² + 0.2².
    MakeDetPoint(s->p[3], 80.3f, 80.2f); // closes within 0.5 mm
    s->npoint = 3;
    s->p[2].r = -2;
    SetBitW(s->p[2].t, ptControl);
    PutSimpleRule(s->r, 2, 9);

    ASSERT_TRUE(InsertSection(*d, *s, false, false));
    EXPECT_EQ(d->allpoint, 15);
    EXPECT_EQ(d->p[14].r, -3) << "the section's rule 2 joins as rule 3, the sign kept";
    EXPECT_EQ(RuleStep(d->r, 3).first, 9.0f);
    EXPECT_EQ(RuleStep(d->r, 2).first, 1.0f);
    EXPECT_TRUE(TestBitW(d->p[12].t, ptLineEnd));
    EXPECT_TRUE(TestBitW(d->p[13].t, ptSectionEnd));
    EXPECT_EQ(d->p[15].x, 80.0f) << "the new line is snapped shut";
    EXPECT_TRUE(TestBitW(d->p[15].t, ptLineEnd));
    EXPECT_EQ(CountDetLines(*d), 5);
}

TEST_F(DetLinesTest, InnerPointsOnTheContourFollowIt)
{
    auto d = DetWithContour({{0, 0}, {50, 0}, {100, 0}, {100, 100}, {0, 100}});
    AddInnerLine(*d, {{30, 0}});
    AddInnerLine(*d, {{100, 40}});
    AddInnerLine(*d, {{100, 0}});
    AddInnerLine(*d, {{40, 40}}); // not on the contour
    for (int32_t i = 7; i <= 9; ++i)
        SetBitW(d->p[i].t, ptOnContour);

    auto graded = std::make_unique<DetRec>(*d);
    // Replaces the coordinates of the marked points by a place on the contour: x becomes the
    // number of the segment's first point and y the fraction along it. Point 7 at (30, 0) lies on
    // the segment from 0 to 50, which gives 1 and 30 / 50 = 0.6. Until they are converted back,
    // these values must not be read as millimetres.
    InnerPointsToContourPos(*d);
    struct Case {
        int32_t i;
        // Point 9 sits on corner 3, where two segments meet, and is stored as the end of segment 2
        // rather than the start of segment 3.
        float k, f;
    } positions[] = {{7, 1, 0.6f}, {8, 3, 0.4f}, {9, 2, 1}};
    for (const Case &c : positions) {
        SCOPED_TRACE(c.i);
        EXPECT_EQ(d->p[c.i].x, c.k);
        EXPECT_NEAR(d->p[c.i].y, c.f, 1e-6);
    }
    EXPECT_EQ(d->p[10].x, 40.0f);

    *graded = *d;
    // graded was copied just before this call, so it still holds contour positions when its
    // contour is stretched below.
    InnerPointsFromContourPos(*d);
    EXPECT_NEAR(d->p[7].x, 30, 1e-4);
    EXPECT_NEAR(d->p[8].y, 40, 1e-4);
    EXPECT_NEAR(d->p[9].x, 100, 1e-4);

    // The contour stretched to twice its width: the points stay on their segments.
    for (int32_t k = 1; k <= graded->npoint; ++k)
        graded->p[k].x *= 2;
    InnerPointsFromContourPos(*graded);
    EXPECT_NEAR(graded->p[7].x, 60, 1e-4);
    EXPECT_NEAR(graded->p[8].x, 200, 1e-4);
    EXPECT_NEAR(graded->p[8].y, 40, 1e-4);
}

TEST_F(DetLinesTest, TheAlternativeContour)
{
    auto d = SamplePiece();
    // This point becomes number 10 of the piece made below, where the bit must be gone, since the
    // contour it referred to has been replaced.
    SetBitW(d->p[11].t, ptOnContour);
    auto alt = DetWithContour({{10, 20}, {90, 20}, {90, 90}, {10, 90}});
    SetBitW(alt->p[4].t, ptNotch);
    int32_t first = 0, last = 0;
    EXPECT_FALSE(FindAltContourLine(*d, first, last));

    // Four corners and the closing point go in as a last inner line, 13..17, so point 4 of alt is
    // point 16 here.
    ASSERT_TRUE(AppendAltContour(*d, *alt));
    ASSERT_TRUE(FindAltContourLine(*d, first, last));
    EXPECT_EQ(std::make_pair(first, last), std::make_pair(13, 17));
    EXPECT_TRUE(TestBitW(d->p[16].t, ptAltLine));
    EXPECT_FALSE(TestBitW(d->p[16].t, ptNotch));
    EXPECT_EQ(d->p[17].at, atAltLineEnd);
    EXPECT_TRUE(TestBitW(d->p[12].t, ptLineEnd));
    EXPECT_TRUE(IsAltLinePoint(*d, 16));

    auto s = std::make_unique<detsection>();
    ExtractAltContourLine(*d, *s);
    EXPECT_EQ(s->npoint, 5);
    EXPECT_EQ(s->p[1].v, 13);

    auto piece = std::make_unique<DetRec>();
    d->inf.detname = QStringLiteral("Front");
    DetFromAltContour(*d, *piece);
    EXPECT_EQ(piece->npoint, 5);
    EXPECT_EQ(piece->inrpoint, 6) << "the other inner points come along";
    EXPECT_EQ(piece->p[1].x, 10.0f);
    EXPECT_FLOAT_EQ(piece->sqre, 80 * 70);
    EXPECT_EQ(piece->inf.detname, QStringLiteral("Front"));
    EXPECT_FALSE(TestBitW(piece->p[10].t, ptOnContour));
    EXPECT_EQ(piece->r.r.ncr, 0);

    // A second alternative contour replaces the first.
    auto other = DetWithContour({{20, 30}, {80, 30}, {80, 80}, {20, 80}});
    ASSERT_TRUE(AppendAltContour(*d, *other));
    EXPECT_EQ(d->allpoint, 17);
    ASSERT_TRUE(FindAltContourLine(*d, first, last));
    EXPECT_EQ(d->p[first].x, 20.0f);

    RemoveInnerLine(*d, first, last);
    EXPECT_EQ(d->allpoint, 12);
    EXPECT_FALSE(FindAltContourLine(*d, first, last));
    ExtractAltContourLine(*d, *s);
    EXPECT_EQ(s->npoint, 0);
    DetFromAltContour(*d, *piece);
    EXPECT_EQ(piece->allpoint, 12) << "without an alternative contour the piece is copied";

    // Three points make no alternative contour.
    auto small = DetWithContour({{1, 1}, {2, 1}, {2, 2}}, false);
    // Too few points count as success, so a true result does not prove that a line was added.
    ASSERT_TRUE(AppendAltContour(*d, *small));
    EXPECT_FALSE(FindAltContourLine(*d, first, last));
}
