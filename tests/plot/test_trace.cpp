#include "krv_test.h"
#include "marker_fixture.h"

#include "d_Common.h"
#include "d_det.h"
#include "mk_marker.h"
#include "mk_trace.h"

#include <QStringList>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{

using Outline = std::vector<TracePoint>;

Outline Rect(float x1, float y1, float x2, float y2)
{
    return {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
}

// A piece at the centre of its outline's box, the contour closed by repeating point 1.
CutTracePiece PieceOf(const Outline &o)
{
    CutTracePiece p;
    p.p.push_back({});
    float x1 = o[0].x, x2 = o[0].x, y1 = o[0].y, y2 = o[0].y;
    for (const TracePoint &q : o) {
        p.p.push_back(q);
        x1 = std::min(x1, q.x);
        x2 = std::max(x2, q.x);
        y1 = std::min(y1, q.y);
        y2 = std::max(y2, q.y);
    }
    p.p.push_back(o[0]);
    p.xp = (x1 + x2) / 2;
    p.yp = (y1 + y2) / 2;
    p.HalfW = (x2 - x1) / 2;
    p.HalfH = (y2 - y1) / 2;
    return p;
}

CutTraceInput InputOf(const std::vector<Outline> &outlines)
{
    CutTraceInput in;
    in.pieces.push_back({});
    for (const Outline &o : outlines) {
        in.pieces.push_back(PieceOf(o));
        in.MaxHalfW = std::max(in.MaxHalfW, in.pieces.back().HalfW);
    }
    return in;
}

class TraceTest : public KrvTest
{
};

TEST_F(TraceTest, TracesWorkedOutByHand)
{
    const struct {
        const char *name;
        std::vector<Outline> pieces;
        QStringList lines;
    } cases[] = {
        // One link pair: 1 is left at its point 2, 2 is entered at its point 1, which is a vertex, so the
        // incoming segment (going down) decides: against the way out (up), 2 is cut backwards in a full turn.
        {"two touching rectangles",
         {Rect(0, 0, 100, 50), Rect(100, 0, 200, 50)},
         {u"1  1  2  1"_s, u"2  1  1  -1"_s, u"1  2  1  1"_s}},
        // No link within the gap: the spanning tree joins them at the nearest corners, just as the link did.
        {"apart, joined through the tree",
         {Rect(0, 0, 100, 50), Rect(150, 0, 250, 50)},
         {u"1  1  2  1"_s, u"2  1  1  -1"_s, u"1  2  1  1"_s}},
        // 2 repeats its point 1, where the head arrives: the zero-length segment counts as square to the way
        // out, and the incoming segment decides as before.
        {"a repeated point where the head arrives",
         {Rect(0, 0, 100, 50), {{100, 0}, {100, 0}, {200, 0}, {200, 50}, {100, 50}}},
         {u"1  1  2  1"_s, u"2  1  1  -1"_s, u"1  2  1  1"_s}},
        // 2 is entered 0.6 along its segment 4, which runs down against the way out.
        {"arrival inside a segment",
         {Rect(0, 0, 100, 50), Rect(100, -20, 200, 30)},
         {u"1  1  2  1"_s, u"2  4.6  4.6  -1"_s, u"1  2  1  1"_s}},
        // 2 goes backwards from its point 1 to its point 2 and on to 3, which is entered forwards; 3 has only
        // its parent left, and 2 goes back to 1 through its first link in walking order.
        {"a row of three",
         {Rect(0, 0, 100, 50), Rect(100, 0, 200, 50), Rect(200, 0, 300, 50)},
         {u"1  1  2  1"_s, u"2  1  2  -1"_s, u"3  1  1  1"_s, u"2  2  1  -1"_s, u"1  2  1  1"_s}},
        // 3 lies far right of 2, so the search from 3 stops before it reaches 1, which 3 touches. The tree
        // joins 1 to 3 and 1 to 2; 1 leaves for 3 at its point 2 and, back there, for 2 at its point 1.
        {"positions not in x order",
         {Rect(0, 0, 100, 50), Rect(-400, 0, -300, 50), Rect(100, 0, 200, 50)},
         {u"1  1  2  1"_s, u"3  1  1  -1"_s, u"1  2  1  1"_s, u"2  2  2  -1"_s, u"1  1  1  1"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList lines;
        QString failure;
        EXPECT_TRUE(BuildCutTraceOf(InputOf(c.pieces), lines, failure));
        EXPECT_EQ(lines, c.lines);
        EXPECT_TRUE(failure.isEmpty());
    }
}

// Every piece of a block of touching squares is cut, the walk starts and ends at the start parameter, and
// each piece is listed once on the way out and once more for every child it comes back from.
TEST_F(TraceTest, ABlockOfSquaresIsOneRun)
{
    std::vector<Outline> pieces;
    for (int32_t col = 0; col < 5; ++col)
        for (int32_t row = 0; row < 4; ++row) {
            Outline o = Rect(col * 40.0f, row * 40.0f, col * 40.0f + 40, row * 40.0f + 40);
            // Some pieces repeat a point, as imported pieces do.
            if ((col + row) % 3 == 0) {
                const TracePoint twice = o[2];
                o.insert(o.begin() + 2, twice);
            }
            pieces.push_back(o);
        }
    QStringList lines;
    QString failure;
    ASSERT_TRUE(BuildCutTraceOf(InputOf(pieces), lines, failure)) << failure.toStdString();
    const int32_t nn = int32_t(pieces.size());
    ASSERT_EQ(lines.size(), 2 * nn - 1);
    std::set<int32_t> seen;
    for (const QString &l : lines) {
        const QStringList f = l.split(u"  "_s);
        ASSERT_EQ(f.size(), 4) << l.toStdString();
        seen.insert(f[0].toInt());
        EXPECT_TRUE(f[3] == u"1"_s || f[3] == u"-1"_s);
    }
    EXPECT_EQ(int32_t(seen.size()), nn);
    EXPECT_EQ(lines.first().split(u"  "_s)[0], u"1"_s);
    EXPECT_EQ(lines.first().split(u"  "_s)[1], u"1"_s);
    EXPECT_EQ(lines.last().split(u"  "_s)[0], u"1"_s);
    EXPECT_EQ(lines.last().split(u"  "_s)[2], u"1"_s);
}

TEST_F(TraceTest, MarkersWithoutATraceFailWithTheirReason)
{
    std::vector<Outline> apart;
    for (int32_t i = 0; i < 101; ++i)
        apart.push_back(Rect(i * 20.0f, 0, i * 20.0f + 10, 10));
    std::vector<Outline> stacked(72, Rect(0, 0, 10, 10));
    const struct {
        const char *name;
        std::vector<Outline> pieces;
        QString failure;
    } cases[] = {
        {"101 separate groups", apart, u"error MaxLinkComp"_s},
        {"more than 5000 links", stacked, u"Error MaxLink"_s},
        // A piece without points touches everything at the origin, but has no contour to walk.
        {"a piece without points", {Rect(0, 0, 100, 50), {}}, u"Cicl0 : Illegal n <= 0"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CutTraceInput in = InputOf({});
        for (const Outline &o : c.pieces) {
            in.pieces.push_back(o.empty() ? CutTracePiece() : PieceOf(o));
            in.MaxHalfW = std::max(in.MaxHalfW, in.pieces.back().HalfW);
        }
        QStringList lines{u"old"_s};
        QString failure;
        EXPECT_FALSE(BuildCutTraceOf(in, lines, failure));
        EXPECT_EQ(failure, c.failure);
    }
    // 100 groups are still joined.
    apart.pop_back();
    QStringList lines;
    QString failure;
    EXPECT_TRUE(BuildCutTraceOf(InputOf(apart), lines, failure));
    EXPECT_EQ(lines.size(), 2 * 100 - 1);
}

TEST_F(TraceTest, OnePieceIsNoTrace)
{
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"!!! No pieces !!!"_s);
    QStringList lines{u"kept"_s};
    QString failure;
    EXPECT_FALSE(BuildCutTraceOf(InputOf({Rect(0, 0, 10, 10)}), lines, failure));
    EXPECT_EQ(lines, QStringList{u"kept"_s});
    EXPECT_TRUE(failure.isEmpty());
}

TEST_F(TraceTest, CosinesAndCyclicIndexes)
{
    const struct {
        TracePoint u, v;
        float cosine;
    } cosines[] = {
        {{3, 0}, {5, 0}, 1}, {{3, 0}, {-1, 0}, -1}, {{0, 2}, {7, 0}, 0},
        {{0, 0}, {1, 0}, 0}, {{1, 1}, {0, 0}, 0},
    };
    for (const auto &c : cosines)
        EXPECT_FLOAT_EQ(DirectionCosine(c.u, c.v), c.cosine);

    const struct {
        int32_t i, n, r;
    } wraps[] = {{5, 3, 2}, {-1, 3, 2}, {-7, 3, 2}, {0, 1, 0}, {2, 4, 2}};
    for (const auto &w : wraps) {
        int32_t r = -1;
        ASSERT_TRUE(Cicl0(w.i, w.n, r));
        EXPECT_EQ(r, w.r);
    }
    int32_t r = 0;
    EXPECT_FALSE(Cicl0(1, 0, r));
    EXPECT_FALSE(Cicl0(1, -2, r));
}

// The marker's own pieces: half extents from the descriptions, the gap from the marker's edge distance.
TEST_F(TraceTest, MarkerPiecesAndTheLinkGap)
{
    auto fm = std::make_unique<fullmark>();
    ClearMarker(*fm, true);
    fm->frame.nt = 1;
    fm->descr[1].dl = 100;
    fm->descr[1].hl = 50;
    fm->frame.nn = 2;
    // Two 100 x 50 pieces 3 apart.
    const std::vector<Outline> outlines = {Rect(0, 0, 100, 50), Rect(103, 0, 203, 50)};
    for (int32_t i = 1; i <= 2; ++i) {
        InitMarkerPiece(*fm, i);
        fm->markr[size_t(i)].nyr = int16_t(i == 1 ? 1 : -1);
        fm->markr[size_t(i)].xp = i == 1 ? 50 : 153;
        fm->markr[size_t(i)].yp = 25;
    }
    const MarkerPieceLoader load = [&](fullmark &, DetRec &det, int32_t i) {
        ClearDet(det);
        const Outline &o = outlines[size_t(i) - 1];
        det.npoint = uint16_t(o.size() + 1);
        for (size_t k = 0; k <= o.size(); ++k) {
            det.p[k + 1].x = o[k % o.size()].x;
            det.p[k + 1].y = o[k % o.size()].y;
        }
    };
    for (const float edist : {0.0f, 1.0f}) {
        SCOPED_TRACE(edist);
        fm->frame.a.edist = edist;
        CutTraceInput in;
        LoadCutTraceInput(*fm, in, load);
        EXPECT_FLOAT_EQ(in.LinkGap, edist + 2.5f);
        EXPECT_FLOAT_EQ(in.MaxHalfW, 50);
        EXPECT_FLOAT_EQ(in.pieces[2].HalfW, 50);
        EXPECT_FLOAT_EQ(in.pieces[2].HalfH, 25);
        ASSERT_EQ(in.pieces[2].Count(), 5);
        CutTraceLinks t;
        QString failure;
        ASSERT_TRUE(BuildCutTraceLinks(in, t, failure));
        // Within 3.5 the pieces are linked directly; within 2.5 only the tree joins them.
        EXPECT_EQ(t.groups, edist > 0 ? 1 : 2);

        QStringList lines;
        EXPECT_TRUE(BuildCutTrace(*fm, lines, failure, load));
        EXPECT_EQ(lines.size(), 3);
    }
}

// The marker's own geometry: three 100 x 40 pieces in a row, the last two touching, the first 20 apart.
TEST_F(TraceTest, TraceOfPlacedPieces)
{
    auto fm = EmptyMarker(1500);
    const int32_t d = AddPattern(*fm, *PolygonPiece(::Rect(100, 40), 1));
    PlacePiece(*fm, d, 50, 20);
    PlacePiece(*fm, d, 170, 20);
    PlacePiece(*fm, d, 270, 20);
    QStringList lines;
    QString failure;
    ASSERT_TRUE(BuildCutTrace(*fm, lines, failure)) << failure.toStdString();
    ASSERT_EQ(lines.size(), 5);
    QStringList pieces;
    for (const QString &l : lines)
        pieces << l.split(u"  "_s)[0];
    EXPECT_EQ(pieces, (QStringList{u"1"_s, u"2"_s, u"3"_s, u"2"_s, u"1"_s}));
    EXPECT_EQ(lines.last().split(u"  "_s)[2], lines.first().split(u"  "_s)[1]);
}

} // namespace
