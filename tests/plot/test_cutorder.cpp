#include "krv_test.h"
#include "marker_fixture.h"

#include "d_Common.h"
#include "d_det.h"
#include "mk_cutorder.h"
#include "mk_marker.h"

#include <QGuiApplication>
#include <QPointF>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace markbits;

namespace
{

struct Placed {
    float xp = 0;
    float yp = 0;
    int8_t gid = 0;
    int16_t nyr = 1;
};

// Description 1 is an ordinary 10 x 10 piece, description 2 the group piece of a group. The fabric is 200
// wide and the marker 300 long. Each piece carries its place in the list in did, so orders read back.
std::unique_ptr<fullmark> MarkerOf(const std::vector<Placed> &pieces)
{
    auto fm = std::make_unique<fullmark>();
    ClearMarker(*fm, true);
    fm->frame.nt = 2;
    for (int32_t d = 1; d <= 2; ++d) {
        fm->descr[size_t(d)].dl = 10;
        fm->descr[size_t(d)].hl = 10;
    }
    SetBitW(fm->descr[2].wrd0, wrdGroup);
    fm->frame.a.h = 200;
    fm->frame.a.d = 300;
    int32_t i = 0;
    for (const Placed &p : pieces) {
        ++i;
        InitMarkerPiece(*fm, i);
        fm->markr[size_t(i)].xp = p.xp;
        fm->markr[size_t(i)].yp = p.yp;
        fm->markr[size_t(i)].gid = p.gid;
        fm->markr[size_t(i)].nyr = p.nyr;
        fm->markr[size_t(i)].did = uint16_t(i);
    }
    fm->frame.nn = int16_t(i);
    return fm;
}

std::vector<int32_t> Tags(const marker &m, int32_t n)
{
    std::vector<int32_t> tags;
    for (int32_t k = 1; k <= n; ++k)
        tags.push_back(m[size_t(k)].did);
    return tags;
}

class CutOrderTest : public KrvTest
{
};

// ---- the short path of one strip ----------------------------------------------------------------------

TEST_F(CutOrderTest, ShortPathOfAStripFromItsStart)
{
    const struct {
        const char *name;
        std::vector<Placed> pieces;
        int32_t start;
        std::vector<int32_t> expected;
    } cases[] = {
        {"one piece stays", {{50, 50}}, 1, {1}},
        {"two pieces from the start", {{0, 0}, {30, 0}}, 2, {2, 1}},
        // Links 1-4, 1-5, 2-3, then 3-5 joins the two halves into 0, 10, 20, 30, 40.
        {"five on a line", {{30, 0}, {0, 0}, {10, 0}, {40, 0}, {20, 0}}, 2, {2, 3, 5, 1, 4}},
        // All four sides are 10: (1, 2) comes first in row order, then (2, 3), then (3, 4); every later
        // pass finds a path no shorter, so the first stays.
        {"equal pairs in row order", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1, {1, 2, 3, 4}},
        // (2, 3) is the shortest pair; from 3 on, 1 is reached only through 2.
        {"the start takes one link", {{10, 0}, {10, 190}, {150, 100}}, 3, {3, 2, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto fm = MarkerOf(c.pieces);
        OptimizeCutOrder(fm->markr, int32_t(c.pieces.size()), c.start);
        EXPECT_EQ(Tags(fm->markr, int32_t(c.pieces.size())), c.expected);
    }
    EXPECT_TRUE(Dialogs().Boxes().empty());
}

// A path through a scattered strip visits every piece once, from the start.
TEST_F(CutOrderTest, ScatteredStripGivesAPermutationFromTheStart)
{
    std::vector<Placed> pieces;
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return float((seed >> 8) % 1000);
    };
    for (int32_t i = 0; i < 40; ++i)
        pieces.push_back({next(), next() / 5});
    auto fm = MarkerOf(pieces);
    OptimizeCutOrder(fm->markr, 40, 7);
    std::vector<int32_t> tags = Tags(fm->markr, 40);
    EXPECT_EQ(tags.front(), 7);
    std::sort(tags.begin(), tags.end());
    for (int32_t k = 0; k < 40; ++k)
        EXPECT_EQ(tags[size_t(k)], k + 1);
}

// ---- the order of a marker ----------------------------------------------------------------------------

TEST_F(CutOrderTest, StripsAlongTheMarker)
{
    // Strips of 100: {2, 4, 5 (at -10, taken by the first strip)}, {1, 3}, {6}. The first strip starts at 5,
    // nearest to the origin; the second at 3, nearer to 4 where the first ended than 1 is.
    const std::vector<Placed> six = {{150, 0}, {20, 0}, {120, 50}, {60, 0}, {-10, 0}, {250, 0}};
    const struct {
        const char *name;
        int32_t first;
        std::vector<int32_t> expected;
    } cases[] = {
        {"from the origin", 1, {5, 2, 4, 3, 1, 6}},
        // 1 and 2 keep their places; from 2 at x 20, 5 (30 away) is nearer than 4 (40 away).
        {"first two kept", 3, {1, 2, 5, 4, 3, 6}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto fm = MarkerOf(six);
        // Two hidden pieces follow the placed ones; a cut-out names placed piece 1.
        fm->frame.nhide = 2;
        fm->markr[7].did = 77;
        fm->markr[8].did = 88;
        fm->t.NCUTOUT = 1;
        fm->t.CUTOUTP[1] = {1003, 1, 3};
        OrderMarkerPieces(*fm, 0, c.first, 100);
        EXPECT_EQ(Tags(fm->markr, 6), c.expected);
        EXPECT_EQ(fm->frame.nn, 6);
        EXPECT_EQ(fm->frame.nhide, 2);
        EXPECT_EQ(fm->markr[7].did, 77);
        EXPECT_EQ(fm->markr[8].did, 88);
        const auto at = std::find(c.expected.begin(), c.expected.end(), 1) - c.expected.begin() + 1;
        EXPECT_EQ(fm->t.CUTOUTP[1].piece, at);
        EXPECT_EQ(fm->t.CUTOUTP[1].code, at * 1000 + 3);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(CutOrderTest, OriginsAndTheFirstOfEquallyNearPieces)
{
    const struct {
        const char *name;
        std::vector<Placed> pieces;
        int32_t origin;
        std::vector<int32_t> expected;
    } cases[] = {
        // From 1 the shortest pair (2, 3) and then (1, 3); from 2 the same two links; from 3 (in the middle
        // of the marker) 3 is full after (2, 3), so 1 comes through 2.
        {"origin 0 is (0, 0)", {{10, 0}, {10, 190}, {150, 100}}, 0, {1, 3, 2}},
        {"origin 1 is (0, h)", {{10, 0}, {10, 190}, {150, 100}}, 1, {2, 3, 1}},
        {"origin 2 is the middle", {{10, 0}, {10, 190}, {150, 100}}, 2, {3, 2, 1}},
        {"any other origin is (0, 0)", {{10, 0}, {10, 190}, {150, 100}}, 7, {1, 3, 2}},
        // 1 and 2 lie 10 from the origin: the lower position starts, then its partner, then 3.
        {"equally near, 1 first", {{0, 10}, {10, 0}, {50, 50}}, 0, {1, 2, 3}},
        {"equally near, swapped places", {{10, 0}, {0, 10}, {50, 50}}, 0, {1, 2, 3}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto fm = MarkerOf(c.pieces);
        OrderMarkerPieces(*fm, c.origin, 1, 1200);
        EXPECT_EQ(Tags(fm->markr, 3), c.expected);
    }
}

TEST_F(CutOrderTest, GroupMembersGoBehindAndStayAsTheSwapsLeaveThem)
{
    // 1 and 5 belong to the group whose group piece is 3; 5 is last already, 1 swaps with 4. The group
    // piece is ordered with the ordinary pieces: from the origin 3 (x 10), 2 (x 20), 4 (x 30).
    auto fm = MarkerOf({{5, 0, 1, 1}, {20, 0}, {10, 0, 1, 2}, {30, 0}, {40, 0, 1, 1}});
    OrderMarkerPieces(*fm, 0, 1, 1200);
    EXPECT_EQ(Tags(fm->markr, 5), (std::vector<int32_t>{3, 2, 4, 1, 5}));

    // Fewer than three ordinary pieces: the members move behind, nothing else changes.
    fm = MarkerOf({{5, 0, 1, 1}, {20, 0}, {10, 0, 1, 2}, {40, 0, 1, 1}});
    OrderMarkerPieces(*fm, 0, 1, 1200);
    EXPECT_EQ(Tags(fm->markr, 4), (std::vector<int32_t>{3, 2, 1, 4}));

    // A member without its group piece in the marker is an ordinary piece.
    fm = MarkerOf({{30, 0, 2, 1}, {20, 0}, {10, 0}});
    OrderMarkerPieces(*fm, 0, 1, 1200);
    EXPECT_EQ(Tags(fm->markr, 3), (std::vector<int32_t>{3, 2, 1}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Whatever the positions, the ordering ends with every piece placed once.
TEST_F(CutOrderTest, OrderingAlwaysEnds)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char *name;
        std::vector<Placed> pieces;
        float width;
    } cases[] = {
        {"all at or before the start", {{0, 0}, {-50, 10}, {-5, 30}, {0, 90}}, 1200},
        {"width 0", {{10, 0}, {500, 0}, {20, 0}}, 0},
        {"negative width", {{10, 0}, {500, 0}, {20, 0}}, -100},
        {"a position that is no number", {{10, 0}, {nan, 0}, {20, 0}, {2000, 5}}, 1200},
        {"far beyond the width", {{10, 0}, {1e7f, 0}, {20, 0}}, 1200},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto fm = MarkerOf(c.pieces);
        OrderMarkerPieces(*fm, 0, 1, c.width);
        std::vector<int32_t> tags = Tags(fm->markr, int32_t(c.pieces.size()));
        std::sort(tags.begin(), tags.end());
        for (int32_t k = 0; k < int32_t(c.pieces.size()); ++k)
            EXPECT_EQ(tags[size_t(k)], k + 1);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// ---- shared cut lines ---------------------------------------------------------------------------------

using Outline = std::vector<QPointF>;

// Every point of these outlines ends a section, so segment k is section k. Bits 5 and 6 are set on point 1
// to show that loading clears them.
class SharedCutTest : public CutOrderTest
{
protected:
    std::map<int32_t, Outline> outlines;

    MarkerPieceLoader Loader()
    {
        return [this](fullmark &, DetRec &det, int32_t i) {
            ClearDet(det);
            const Outline &o = outlines.at(i);
            det.npoint = uint16_t(o.size() + 1);
            det.allpoint = det.npoint;
            for (size_t k = 0; k <= o.size(); ++k) {
                detpoint &p = det.p[k + 1];
                p.x = float(o[k % o.size()].x());
                p.y = float(o[k % o.size()].y());
                SetBitW(p.t, ptSectionEnd);
            }
            SetBitW(det.p[1].t, ptSharedCutFirst);
            SetBitW(det.p[1].t, ptSharedCutLast);
        };
    }

    // Both pieces placed at the origin with 100 x 100 boxes, so that their boxes always meet.
    std::unique_ptr<fullmark> TwoPieces(const Outline &a, const Outline &b, int8_t oriB = 1)
    {
        auto fm = MarkerOf({{0, 0}, {0, 0}});
        fm->descr[1].dl = 100;
        fm->descr[1].hl = 100;
        fm->markr[2].ori = oriB;
        outlines = {{1, a}, {2, b}};
        return fm;
    }
};

Outline Rect(double x1, double y1, double x2, double y2)
{
    return {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
}

TEST_F(SharedCutTest, SharedEdgesAreListedOnce)
{
    const struct {
        const char *name;
        Outline a, b;
        int8_t oriB;
        int32_t count;
        std::vector<int32_t> hidden; // sections of position 2 listed
    } cases[] = {
        // A's section 2 is (10, 0)-(10, 10), B's section 4 the same edge the other way.
        {"the same edge", Rect(0, 0, 10, 10), Rect(10, 0, 20, 10), 1, 1, {4}},
        {"the same edge, B walked backwards", Rect(0, 0, 10, 10), Rect(10, 0, 20, 10), -1, 1, {4}},
        {"0.8 beside the edge", Rect(0, 0, 10, 10), Rect(10.8, 0, 20, 10), 1, 1, {4}},
        {"an edge 3.2 long", Rect(0, 0, 10, 3.2), Rect(10, 0, 20, 3.2), 1, 1, {4}},
        {"an edge 3.1 long is too short", Rect(0, 0, 10, 3.1), Rect(10, 0, 20, 3.1), 1, 0, {}},
        {"edges overlapping in part", Rect(0, 0, 10, 10), Rect(10, 5, 20, 15), 1, 0, {}},
        {"on the line beyond the tolerance", Rect(0, 0, 10, 10), Rect(10, 11.2, 20, 20), 1, 0, {}},
        // B's edge (4, 6)-(6, 4) lies inside the box of A's diagonal but crosses it.
        {"across a diagonal", {{0, 0}, {10, 10}, {0, 10}}, {{4, 6}, {6, 4}, {8, 6}, {6, 8}}, 1, 0, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto fm = TwoPieces(c.a, c.b, c.oriB);
        EXPECT_EQ(FindSharedCutLines(*fm, Loader()), c.count);
        ASSERT_EQ(fm->t.NHIDSecn, int32_t(c.hidden.size()));
        for (size_t k = 0; k < c.hidden.size(); ++k) {
            const traceentry &e = fm->t.HIDSec[k + 1];
            EXPECT_EQ(e.piece, fm->markr[2].id);
            EXPECT_EQ(e.base, c.hidden[k]);
            EXPECT_EQ(e.code, e.piece * 1000 + e.base);
        }
        for (int32_t s = 1; s <= 4; ++s)
            EXPECT_FALSE(IsHiddenCutSection(*fm, 1, s));
    }
}

TEST_F(SharedCutTest, PiecesWhoseBoxesDoNotMeetAreNotCompared)
{
    auto fm = TwoPieces(Rect(0, 0, 10, 10), Rect(10, 0, 20, 10));
    fm->descr[1].dl = 10;
    fm->descr[1].hl = 10;
    fm->markr[1].xp = 5;
    fm->markr[2].xp = 17.5f; // boxes 6 + 6 wide around centres 12.5 apart
    EXPECT_EQ(FindSharedCutLines(*fm, Loader()), 0);
    fm->markr[2].xp = 17;
    EXPECT_EQ(FindSharedCutLines(*fm, Loader()), 1);
}

TEST_F(SharedCutTest, AFullListStillCounts)
{
    auto fm = TwoPieces(Rect(0, 0, 10, 10), Rect(10, 0, 20, 10));
    fm->t.NHIDSecn = MarkerHidSecSlots;
    for (int32_t k = 1; k <= MarkerHidSecSlots; ++k)
        fm->t.HIDSec[size_t(k)] = {900000 + k, 900, k};
    // Neither edge gets listed, so each piece finds the other's.
    EXPECT_EQ(FindSharedCutLines(*fm, Loader()), 2);
    EXPECT_EQ(fm->t.NHIDSecn, MarkerHidSecSlots);
    EXPECT_EQ(fm->t.HIDSec[MarkerHidSecSlots].piece, 900);
}

TEST_F(SharedCutTest, HiddenSectionsBecomeSkippedSpans)
{
    auto fm = TwoPieces(Rect(0, 0, 10, 10), Rect(10, 0, 20, 10));
    ASSERT_EQ(FindSharedCutLines(*fm, Loader()), 1);
    auto det = std::make_unique<DetRec>();

    LoadPieceWithSharedCuts(*fm, *det, 2, Loader());
    for (int32_t a = 1; a <= 5; ++a)
        for (int32_t b = 1; b <= 5; ++b) {
            SCOPED_TRACE(a * 10 + b);
            EXPECT_EQ(IsSharedCutSpan(*det, a, b), a == 4 && b == 5);
        }

    LoadPieceWithSharedCuts(*fm, *det, 1, Loader());
    for (int32_t a = 1; a <= 5; ++a)
        EXPECT_FALSE(IsSharedCutSpan(*det, a, a % 5 + 1));
}

TEST_F(SharedCutTest, AddingGivesAnIdAndRefusesRepeats)
{
    auto fm = MarkerOf({{0, 0}, {0, 0}});
    fm->markr[1].id = 1;
    ASSERT_EQ(fm->markr[2].id, 0);
    EXPECT_FALSE(IsHiddenCutSection(*fm, 2, 3));
    EXPECT_TRUE(AddHiddenCutSection(*fm, 2, 3));
    EXPECT_EQ(fm->markr[2].id, 2);
    EXPECT_EQ(fm->t.HIDSec[1].code, 2003);
    EXPECT_TRUE(IsHiddenCutSection(*fm, 2, 3));
    EXPECT_FALSE(IsHiddenCutSection(*fm, 1, 3));
    EXPECT_FALSE(AddHiddenCutSection(*fm, 2, 3));
    EXPECT_EQ(fm->t.NHIDSecn, 1);
}

// The marker's own geometry: two 100 x 40 patterns placed edge to edge at x 100.
TEST_F(CutOrderTest, SharedEdgeOfPlacedPieces)
{
    auto fm = EmptyMarker(1500);
    const int32_t d = AddPattern(*fm, *PolygonPiece(::Rect(100, 40), 1));
    PlacePiece(*fm, d, 50, 20);
    PlacePiece(*fm, d, 150, 20);
    EXPECT_EQ(FindSharedCutLines(*fm), 1);
    ASSERT_EQ(fm->t.NHIDSecn, 1);
    EXPECT_EQ(fm->t.HIDSec[1].piece, fm->markr[2].id);

    auto det = std::make_unique<DetRec>();
    for (int32_t i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        LoadPieceWithSharedCuts(*fm, *det, i);
        int32_t spans = 0;
        for (int32_t a = 1; a < det->npoint; ++a)
            if (IsSharedCutSpan(*det, a, a + 1)) {
                ++spans;
                EXPECT_FLOAT_EQ(det->p[size_t(a)].x, 100);
                EXPECT_FLOAT_EQ(det->p[size_t(a) + 1].x, 100);
            }
        EXPECT_EQ(spans, i == 2 ? 1 : 0);
    }
}

} // namespace
