#include "krv_test.h"

#include "../../bench/garment_markers.h"
#include "marker_fixture.h"
#include "mk_geom.h"
#include "mk_layout.h"

#include <clipper.hpp>

#include <cmath>
#include <deque>
#include <functional>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;
using namespace markbits;

namespace
{

// A clock that moves only when told, and random numbers from a list (then 0).
struct FakeLayoutEnv {
    int64_t now = 0;
    int64_t step = 0; // added at every reading
    std::deque<int32_t> numbers;
    int32_t reseeds = 0;
    TLayoutEnv env{[this] { return now += step; },
                   [this](int32_t n) {
                       const int32_t v = numbers.empty() ? 0 : numbers.front();
                       if (!numbers.empty())
                           numbers.pop_front();
                       return std::min(v, n - 1);
                   },
                   [this] { ++reseeds; }};
};

class LayoutTest : public KrvTest
{
protected:
    void SetUp() override
    {
        KrvTest::SetUp();
        fm = EmptyMarker(100);
    }
    int32_t Pattern(double w, double h)
    {
        return AddPattern(*fm, *PolygonPiece(Rect(w, h), static_cast<uint16_t>(fm->frame.nfiles + 1)));
    }
    std::unique_ptr<fullmark> fm;
};

// What is wrong with the placed pieces 1..nn: outlines that come closer than the spacing (grown by half of
// it, less a hundredth of a millimetre, they share area), and outlines that leave the fabric's width. Pieces
// on the fold lie across the edge by design; a group's members lie within their group piece.
std::vector<std::string> LayoutFaults(fullmark &fm)
{
    std::vector<std::string> faults;
    auto det = std::make_unique<DetRec>();
    std::vector<ClipperLib::Paths> grown;
    const double half = std::max(0.0, double(fm.frame.a.edist) / 2 - 0.01);
    for (int32_t i = 1; i <= fm.frame.nn; ++i) {
        GetMarkerPiece(fm, *det, i);
        float x0, x1, y0, y1;
        DetExtent(*det, x0, x1, y0, y1);
        if (!TestBitW(fm.descr[std::abs(fm.markr[i].nyr)].wrd0, wrdFold) &&
            (y0 < -0.001f || y1 > fm.frame.a.h + 0.001f))
            faults.push_back("piece " + std::to_string(i) + " leaves the width");
        ClipperLib::Path path;
        for (int32_t k = 1; k < det->npoint; ++k)
            path.push_back({std::llround(det->p[k].x * 1000), std::llround(det->p[k].y * 1000)});
        ClipperLib::ClipperOffset offset;
        offset.AddPath(path, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
        ClipperLib::Paths out;
        offset.Execute(out, half * 1000);
        grown.push_back(out);
    }
    for (int32_t i = 1; i <= fm.frame.nn; ++i)
        for (int32_t j = i + 1; j <= fm.frame.nn; ++j) {
            if (fm.markr[i].gid != 0 && fm.markr[i].gid == fm.markr[j].gid)
                continue;
            ClipperLib::Clipper c;
            c.AddPaths(grown[size_t(i - 1)], ClipperLib::ptSubject, true);
            c.AddPaths(grown[size_t(j - 1)], ClipperLib::ptClip, true);
            ClipperLib::Paths common;
            c.Execute(ClipperLib::ctIntersection, common, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
            double area = 0;
            for (const auto &p : common)
                area += std::fabs(ClipperLib::Area(p)) / 1e6;
            if (area > 0.01)
                faults.push_back("pieces " + std::to_string(i) + " and " + std::to_string(j) + " share " +
                                 std::to_string(area) + " mm2");
        }
    return faults;
}

} // namespace

TEST_F(LayoutTest, SectionsAtTheirBoundsAndGaps)
{
    fm->frame.sqlx = 10;
    fm->frame.nsec = 2;
    fm->sec[1].len = 100;
    fm->sec[2].len = 50;
    const struct {
        float gap;
        float x;
        int32_t section;
    } cases[] = {{0, 110, 2}, {0, 109.99f, 1}, {5, 110, 3}, {5, 114.99f, 3}, {5, 115, 2}, {0, 160, 3}, {0, 9, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.x);
        fm->sec[1].w = c.gap;
        EXPECT_EQ(SectionOfPosition(*fm, c.x), c.section);
    }
    const int32_t d = Pattern(20, 20);
    PlacePiece(*fm, d, 20, 50);
    PlacePiece(*fm, d, 130, 50);
    PlacePiece(*fm, d, 140, 20);
    PlacePiece(*fm, d, 300, 50);
    fm->sec[1].w = 5;
    auto part = std::make_unique<fullmark>();
    ExtractMarkerSection(*fm, 2, *part);
    ASSERT_EQ(part->frame.nn, 2);
    EXPECT_FLOAT_EQ(part->markr[1].xp, 15);
    EXPECT_FLOAT_EQ(part->markr[2].xp, 25);
    EXPECT_EQ(part->frame.nsec, 0);
    ExtractMarkerSection(*fm, 3, *part);
    ASSERT_EQ(part->frame.nn, 1);
    EXPECT_FLOAT_EQ(part->markr[1].xp, 300 - 165);
}

TEST_F(LayoutTest, StitchesWherePiecesStraddleAPoint)
{
    // Lengths: a run of short pieces, one long piece across x = 400..460, and pieces near the ends.
    const int32_t small = Pattern(100, 20);
    const int32_t wide = Pattern(60, 20);
    PlacePiece(*fm, small, 50, 10);   // 0..100, near the start
    PlacePiece(*fm, small, 350, 10);  // 300..400
    PlacePiece(*fm, wide, 430, 40);   // 400..460
    PlacePiece(*fm, small, 410, 70);  // 360..460
    PlacePiece(*fm, small, 950, 10);  // 900..1000, near the end
    fm->frame.kyr = fm->frame.nn;
    CalcMarkerLength(*fm, fm->frame.nn);
    FindStitches(*fm, 300);
    ASSERT_EQ(fm->frame.nstch, 2);
    EXPECT_FLOAT_EQ(fm->lstch[1].len, 360);
    EXPECT_FLOAT_EQ(fm->rstch[1].len, 400);
    EXPECT_FLOAT_EQ(fm->lstch[2].len, 400);
    EXPECT_FLOAT_EQ(fm->rstch[2].len, 460);

    // A longest stitch above the marker's length finds none.
    FindStitches(*fm, 2000);
    EXPECT_EQ(fm->frame.nstch, 0);

    for (int32_t i = 1; i <= fm->frame.nn; ++i)
        fm->markr[i].selected = false;
    FindStitchesOnCopy(*fm, 300);
    EXPECT_EQ(fm->frame.nstch, 2);
    for (int32_t i = 1; i <= fm->frame.nn; ++i)
        EXPECT_FALSE(fm->markr[i].selected) << i;
}

TEST_F(LayoutTest, FreeRectanglesSplitAlongOrAcross)
{
    const int32_t d = Pattern(30, 40);
    PlacePiece(*fm, d, 0, 0);
    fm->frame.a.edist = 2;
    auto list = std::make_unique<freerects>();
    list->n = 1;
    list->minX = 10;
    list->minY = 10;
    list->r[1] = {100, FreeRectUnbounded, 100 * FreeRectUnbounded, 0, 0, 0};
    ASSERT_TRUE(PlaceInFreeRect(*fm, 1, *list, 30, 40));
    EXPECT_FLOAT_EQ(fm->markr[1].xp, 15);
    EXPECT_FLOAT_EQ(fm->markr[1].yp, 20);
    // The open length is larger than what is left across: the piece's column keeps the width above it.
    ASSERT_EQ(list->n, 2);
    EXPECT_FLOAT_EQ(list->r[1].ey, 100 - 42);
    EXPECT_FLOAT_EQ(list->r[1].ex, 32);
    EXPECT_FLOAT_EQ(list->r[1].y0, 42);
    EXPECT_FLOAT_EQ(list->r[2].ex, FreeRectUnbounded);
    EXPECT_FLOAT_EQ(list->r[2].x0, 32);

    // A bounded rectangle wider than tall is cut the other way; pieces too small are not kept.
    freerects other;
    other.n = 1;
    other.minX = 10;
    other.minY = 10;
    other.r[1] = {50, 60, 3000, 0, 0, 0};
    SplitFreeRect(*fm, other, 1, 20, 45);
    ASSERT_EQ(other.n, 1) << "the 5 mm strip above the piece is too small to keep";
    EXPECT_FLOAT_EQ(other.r[1].ex, 40);
    EXPECT_FLOAT_EQ(other.r[1].ey, 50);
    EXPECT_FLOAT_EQ(other.r[1].x0, 20);

    // The smallest rectangle that holds the piece is taken.
    freerects choice;
    choice.n = 3;
    choice.r[1] = {50, 50, 2500, 0, 0, 0};
    choice.r[2] = {45, 35, 1575, 100, 0, 0};
    choice.r[3] = {20, 20, 400, 200, 0, 0};
    ASSERT_TRUE(PlaceInFreeRect(*fm, 1, choice, 30, 40));
    EXPECT_FLOAT_EQ(fm->markr[1].xp, 115);
    EXPECT_FALSE(PlaceInFreeRect(*fm, 1, choice, 60, 60));
}

TEST_F(LayoutTest, AutomaticLayoutKeepsTheShortestPass)
{
    const int32_t a = Pattern(60, 50);
    const int32_t b = Pattern(40, 50);
    const int32_t c = Pattern(30, 30);
    for (int32_t d : {c, a, b, a})
        PlacePiece(*fm, d, 0, 0);
    // A long starting layout: every piece one after the other.
    float x = 0;
    for (int32_t i = 1; i <= 4; ++i) {
        fm->markr[i].xp = x + PieceSizeX(*fm, i) / 2;
        fm->markr[i].yp = PieceSizeY(*fm, i) / 2;
        x += PieceSizeX(*fm, i);
    }
    const float start = CalcMarkerLength(*fm, 4);
    FakeLayoutEnv fake;
    fake.step = 1;
    AutoLayoutMarker(*fm, 0, fake.env);
    EXPECT_EQ(fake.reseeds, 1);
    EXPECT_EQ(fm->frame.nn, 4);
    EXPECT_EQ(fm->frame.nmove, 0);
    // Limit 0: one pass, by width: the two 60-wide pieces share the first column, the 40-wide one starts the
    // second and the small one fits above it.
    EXPECT_FLOAT_EQ(fm->frame.a.d, 100);
    EXPECT_LT(fm->frame.a.d, start);
    float top = 0, right = 0;
    MarkerExtents(*fm, right, top);
    EXPECT_LE(top, 100);

    // A piece wider than the fabric ends the layout with the best one so far: here the start.
    auto tall = EmptyMarker(100);
    const int32_t big = AddPattern(*tall, *PolygonPiece(Rect(50, 150), 9));
    PlacePiece(*tall, big, 25, 75);
    FakeLayoutEnv once; // its clock stands still: only the misfit ends the passes
    AutoLayoutMarker(*tall, 1000, once.env);
    EXPECT_FLOAT_EQ(tall->markr[1].xp, 25);
    EXPECT_EQ(tall->frame.nn, 1);
}

TEST_F(LayoutTest, PassesRunUntilTheLimitWithTheirOwnOrders)
{
    const int32_t a = Pattern(50, 60);
    const int32_t b = Pattern(50, 30);
    float x = 0;
    for (int32_t d : {a, b, b, a, b}) {
        const int32_t i = PlacePiece(*fm, d, 0, 0);
        fm->markr[i].xp = x + 25;
        fm->markr[i].yp = PieceSizeY(*fm, i) / 2;
        x += 50;
    }
    FakeLayoutEnv fake;
    fake.step = 10; // each reading of the clock 10 ms later
    fake.numbers = {4, 0, 3, 1, 2, 2};
    // Readings at 10 (start), 20, 30, 40, 50: the fourth pass ends past 35 ms; passes 3 and 4 shuffle.
    AutoLayoutMarker(*fm, 35, fake.env);
    EXPECT_EQ(fake.numbers.size(), 2u);
    EXPECT_EQ(fm->frame.nn, 5);
    float top = 0, right = 0;
    MarkerExtents(*fm, right, top);
    EXPECT_LE(top, 100.001f);
    EXPECT_FLOAT_EQ(fm->frame.a.d, 150) << "more than the area of one 100 x 100 square";
}

TEST_F(LayoutTest, CompactionIsRefusedWhereItDoesNotApply)
{
    const int32_t d = Pattern(40, 40);
    PlacePiece(*fm, d, 20, 20);
    int32_t result = 5;
    EXPECT_FALSE(CompactMarker(*fm, result));
    EXPECT_EQ(result, -1) << "one piece";
    PlacePiece(*fm, d, 120, 20);
    const struct {
        const char *name;
        std::function<void(fullmark &)> spoil;
    } cases[] = {
        {"a finished layout", [](fullmark &m) { m.frame.kyr = 2; }},
        {"sections", [](fullmark &m) { m.frame.nsec = 1; }},
        {"a checked fabric", [](fullmark &m) { m.frame.a.usekare = true; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto copy = std::make_unique<fullmark>(*fm);
        c.spoil(*copy);
        EXPECT_FALSE(CompactMarker(*copy, result));
        EXPECT_EQ(result, -1);
    }
    // An outline of more than 250 points: not done, nothing moves.
    std::vector<QPointF> round;
    for (int32_t k = 0; k < 300; ++k)
        round.emplace_back(30 * std::cos(2 * M_PI * k / 300), 30 * std::sin(2 * M_PI * k / 300));
    const int32_t r = AddPattern(*fm, *PolygonPiece(round, 50));
    PlacePiece(*fm, r, 300, 30);
    EXPECT_FALSE(CompactMarker(*fm, result));
    EXPECT_EQ(result, 0);
    EXPECT_FLOAT_EQ(fm->markr[3].xp, 300);
}

TEST_F(LayoutTest, CompactionMovesPiecesCloserAndKeepsItsPromises)
{
    // Two L-shaped pieces far apart along the strip and a piece on the fold that stays.
    const std::vector<QPointF> ell = {{0, 0}, {80, 0}, {80, 20}, {20, 20}, {20, 80}, {0, 80}};
    const int32_t l = AddPattern(*fm, *PolygonPiece(ell, 1));
    const int32_t fold = AddPattern(*fm, *PolygonPiece(Rect(30, 40), 2));
    SetBitW(fm->descr[fold].wrd0, wrdFold);
    PlacePiece(*fm, l, 40, 40);
    PlacePiece(*fm, l, 400, 50);
    PlacePiece(*fm, fold, 200, 0);
    fm->frame.a.edist = 1;
    const float before = CalcMarkerLength(*fm, 3);
    int32_t result = 0;
    const bool done = CompactMarker(*fm, result);
    EXPECT_EQ(done, result == 1);
    ASSERT_EQ(result, 1);
    EXPECT_LT(CalcMarkerLength(*fm, 3), before);
    EXPECT_FLOAT_EQ(fm->markr[3].xp, 200) << "the fold piece stays";
    EXPECT_FLOAT_EQ(fm->markr[3].yp, 0);
    // Every piece within the width (the fold piece lies on the edge by design), no two outlines overlapping.
    auto det = std::make_unique<DetRec>();
    std::vector<ClipperLib::Path> outlines;
    for (int32_t i = 1; i <= 3; ++i) {
        GetMarkerPiece(*fm, *det, i);
        float x0, x1, y0, y1;
        DetExtent(*det, x0, x1, y0, y1);
        if (i != 3) {
            EXPECT_GE(y0, -0.01f) << i;
            EXPECT_LE(y1, 100.01f) << i;
        }
        ClipperLib::Path path;
        for (int32_t k = 1; k < det->npoint; ++k)
            path.push_back({std::llround(det->p[k].x * 1000), std::llround(det->p[k].y * 1000)});
        outlines.push_back(path);
    }
    for (size_t i = 0; i < outlines.size(); ++i)
        for (size_t j = i + 1; j < outlines.size(); ++j) {
            ClipperLib::Clipper c;
            c.AddPath(outlines[i], ClipperLib::ptSubject, true);
            c.AddPath(outlines[j], ClipperLib::ptClip, true);
            ClipperLib::Paths common;
            c.Execute(ClipperLib::ctIntersection, common, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
            double area = 0;
            for (const auto &p : common)
                area += std::fabs(ClipperLib::Area(p)) / 1e6;
            EXPECT_LT(area, 0.01) << i << " " << j;
        }
}

TEST_F(LayoutTest, CompactionShortensARealMarker)
{
    // 24 pieces of a skirt and trousers in two sizes (fronts, backs and pocket bags cut as left and right
    // pieces, waistbands) on a 1500 mm strip with 1 mm between pieces: in columns as placed, after the layout,
    // and after the layout with the first piece's description on the fold, whose pieces stay.
    GarmentData data;
    ASSERT_TRUE(ReadGarments(SourcePath(u"bench/data/garments.txt"_s), data));
    const GarmentSet *set = data.Set(24);
    ASSERT_NE(set, nullptr);
    const struct {
        const char *name;
        bool laidOut;
        bool fold; // the description of the piece that starts the marker marked as on the fold
    } cases[] = {{"in columns", false, false}, {"laid out", true, false}, {"laid out, one on the fold", true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto marker = GarmentMarker(data, *set, 1500, 1);
        ASSERT_EQ(marker->frame.nn, 24);
        if (c.laidOut)
            LayOutGarments(*marker, 10);
        std::vector<int32_t> onFold;
        if (c.fold) {
            int32_t first = 1;
            for (int32_t i = 2; i <= 24; ++i)
                if (PieceLeftEdge(*marker, i) < PieceLeftEdge(*marker, first))
                    first = i;
            SetBitW(marker->descr[std::abs(marker->markr[first].nyr)].wrd0, wrdFold);
            for (int32_t i = 1; i <= 24; ++i)
                if (std::abs(marker->markr[i].nyr) == std::abs(marker->markr[first].nyr))
                    onFold.push_back(i);
        }
        ASSERT_TRUE(LayoutFaults(*marker).empty());
        const float before = CalcMarkerLength(*marker, 24);
        const auto unmoved = std::make_unique<fullmark>(*marker);
        int32_t result = 0;
        EXPECT_TRUE(CompactMarker(*marker, result));
        EXPECT_EQ(result, 1);
        // Shorter by far more than rounding: the outlines, not their boxes, come together.
        EXPECT_LT(CalcMarkerLength(*marker, 24), before * 0.95f);
        EXPECT_FLOAT_EQ(marker->frame.a.d, CalcMarkerLength(*marker, 24));
        for (const std::string &fault : LayoutFaults(*marker))
            ADD_FAILURE() << fault;
        for (int32_t i = 1; i <= 24; ++i)
            EXPECT_GE(PieceLeftEdge(*marker, i), -0.001f) << i;
        for (int32_t i : onFold) {
            EXPECT_EQ(marker->markr[i].xp, unmoved->markr[i].xp) << "on the fold: " << i;
            EXPECT_EQ(marker->markr[i].yp, unmoved->markr[i].yp) << "on the fold: " << i;
        }
        if (c.fold) {
            EXPECT_FALSE(onFold.empty());
        }
    }
}

TEST_F(LayoutTest, CompactionMovesAGroupWithItsGroupPiece)
{
    // A group piece of 100 x 60 with two members inside it, far along the strip, and a piece at the start:
    // the group comes closer as one.
    const int32_t small = Pattern(40, 20);
    const int32_t g = ++fm->frame.nt;
    fm->descr[g].dl = 100;
    fm->descr[g].hl = 60;
    fm->descr[g].prnttype = static_cast<uint16_t>(g);
    SetBitW(fm->descr[g].wrd0, wrdGroup);
    PlacePiece(*fm, small, 20, 10);
    PlacePiece(*fm, small, 480, 15, 1);
    PlacePiece(*fm, g, 500, 30, 1);
    PlacePiece(*fm, small, 520, 45, 1);
    int32_t result = 0;
    ASSERT_TRUE(CompactMarker(*fm, result));
    EXPECT_LT(CalcMarkerLength(*fm, 4), 200);
    for (int32_t i : {2, 4}) {
        EXPECT_NEAR(fm->markr[i].xp - fm->markr[3].xp, i == 2 ? -20 : 20, 1e-3) << i;
        EXPECT_NEAR(fm->markr[i].yp - fm->markr[3].yp, i == 2 ? -15 : 15, 1e-3) << i;
    }
    for (const std::string &fault : LayoutFaults(*fm))
        ADD_FAILURE() << fault;
}

TEST_F(LayoutTest, CompactionLeavesAMarkerItCannotShorten)
{
    struct Placed {
        bool bar; // a 400 x 50 bar, else a 50 x 50 square
        float x, y;
    };
    const struct {
        const char *name;
        std::vector<Placed> pieces;
    } cases[] = {
        {"packed tight", {{false, 25, 25}, {false, 25, 75}, {false, 75, 25}}},
        // The square could slide to the start, but the bar alone sets the length.
        {"only short pieces could move", {{true, 200, 25}, {false, 300, 75}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fm = EmptyMarker(100);
        const int32_t square = Pattern(50, 50);
        const int32_t bar = Pattern(400, 50);
        for (const Placed &p : c.pieces)
            PlacePiece(*fm, p.bar ? bar : square, p.x, p.y);
        const float length = CalcMarkerLength(*fm, fm->frame.nn);
        int32_t result = 5;
        EXPECT_FALSE(CompactMarker(*fm, result));
        EXPECT_EQ(result, 0);
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            EXPECT_EQ(fm->markr[int32_t(i) + 1].xp, c.pieces[i].x) << i;
            EXPECT_EQ(fm->markr[int32_t(i) + 1].yp, c.pieces[i].y) << i;
        }
        EXPECT_EQ(fm->frame.a.d, length);
    }
}

TEST_F(LayoutTest, CompactionLeavesPiecesThatOverlapWhereTheyLie)
{
    // Two squares laid over each other by hand at the start and one far along: the far one comes closer, and the
    // two stay as they lie rather than the whole compaction being refused.
    const int32_t square = Pattern(50, 50);
    PlacePiece(*fm, square, 25, 25);
    PlacePiece(*fm, square, 45, 40);
    PlacePiece(*fm, square, 400, 25);
    int32_t result = 0;
    ASSERT_TRUE(CompactMarker(*fm, result));
    EXPECT_EQ(fm->markr[1].xp, 25);
    EXPECT_EQ(fm->markr[1].yp, 25);
    EXPECT_EQ(fm->markr[2].xp, 45);
    EXPECT_EQ(fm->markr[2].yp, 40);
    EXPECT_LT(fm->markr[3].xp, 100) << "beside the two, the 35 mm above them being too narrow";
    EXPECT_GT(fm->markr[3].xp, 95);
}
