#include "d_detchord.h"
#include "d_detmeas.h"
#include "d_seam.h"
#include "det_fixture.h"

#include <cmath>
#include <numbers>
#include <string>

namespace
{

constexpr float Pi = std::numbers::pi_v<float>;

// One template line that expands to itself, of the given length.
MarkLines OneLine(int32_t chars)
{
    MarkLines lines;
    lines[1] = QString(chars, QLatin1Char('A'));
    return lines;
}

} // namespace

class ChordTest : public DetTest
{
};

TEST_F(ChordTest, PointInPiece)
{
    // A 100 x 50 rectangle, and a shape whose upper right edge dents in to a vertex at (50, 60) between two
    // points to its right: the vertical through x = 50 touches the contour there without crossing it.
    auto rect = DetWithContour({{0, 0}, {100, 0}, {100, 50}, {0, 50}});
    auto dent = DetWithContour({{0, 0}, {100, 0}, {100, 40}, {50, 60}, {100, 80}, {100, 100}, {0, 100}});
    auto tri = DetWithContour({{0, 0}, {100, 0}, {50, 50}});
    struct Case {
        const char *name;
        DetRec *d;
        float x, y;
        int32_t want;
    } cases[] = {
        {"vertex", rect.get(), 0, 0, pidBorder},
        {"far vertex", rect.get(), 100, 50, pidBorder},
        {"bottom edge", rect.get(), 40, 0, pidBorder},
        {"vertical edge", rect.get(), 100, 20, pidBorder},
        {"left vertical edge", rect.get(), 0, 33, pidBorder},
        {"inside", rect.get(), 30, 20, pidInside},
        {"0.1 mm inside a corner", rect.get(), 99.9f, 49.9f, pidInside},
        {"left", rect.get(), -10, 20, pidOutside},
        {"right", rect.get(), 110, 20, pidOutside},
        {"above", rect.get(), 30, 60, pidOutside},
        {"below", rect.get(), 30, -5, pidOutside},
        {"below a vertex", rect.get(), 0, -5, pidOutside},
        {"under the apex, inside", tri.get(), 50, 10, pidInside},
        {"under the apex, outside", tri.get(), 50, -10, pidOutside},
        {"above the apex", tri.get(), 50, 60, pidOutside},
        {"under a touching vertex", dent.get(), 50, 20, pidInside},
        {"right of the dent", dent.get(), 90, 60, pidOutside},
        {"left of the dent", dent.get(), 20, 60, pidInside},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PointInDet(*c.d, c.x, c.y), c.want);
    }
    // The test leaves the contour in the screen points, in 0.01 mm.
    EXPECT_EQ(rect->vpoint, rect->npoint);
    EXPECT_EQ(rect->v[3], QPoint(10000, 5000));
}

TEST_F(ChordTest, ChordsThroughAPoint)
{
    auto d = RectDet(100, 50);
    float t1 = 0, t2 = 0;
    ASSERT_TRUE(ChordAt(*d, t1, t2, true, 0, 10, 20));
    EXPECT_NEAR(DetXAtPos(*d, t1), -100, 1e-3);
    EXPECT_NEAR(DetXAtPos(*d, t2), 100, 1e-3);
    EXPECT_NEAR(ChordLength(*d, t1, t2), 200, 1e-3);
    ASSERT_TRUE(ChordAt(*d, t1, t2, true, Pi / 2, 10, 20));
    EXPECT_NEAR(ChordLength(*d, t1, t2), 100, 1e-3);
    EXPECT_NEAR(DetYAtPos(*d, t1), -50, 1e-3) << "behind the point comes first";

    // A point outside still has a chord unless it must be inside.
    EXPECT_FALSE(ChordAt(*d, t1, t2, false, 0, 10, -150)) << "both crossings lie ahead of it";
    EXPECT_FALSE(ChordAt(*d, t1, t2, true, 0, 80, 20)) << "no crossing behind or ahead";

    // Through a contour vertex the vertex itself is the crossing behind.
    detpoint P, Q;
    ASSERT_TRUE(ChordEndpoints(*d, P, Q, Pi / 4, -50, -100));
    EXPECT_NEAR(P.x, -100, 1e-3);
    EXPECT_NEAR(P.y, -50, 1e-3);
    EXPECT_NEAR(Q.x, 0, 1e-3);
    EXPECT_NEAR(Q.y, 50, 1e-3);
    EXPECT_EQ(P.t, 0);
}

TEST_F(ChordTest, CrossingsOfALineWithTheContour)
{
    auto d = RectDet(100, 50);
    detpoint A, B;
    MakeDetPoint(A, 150, 0);
    MakeDetPoint(B, -150, 10);
    B.clt = 3;
    std::vector<detpoint> outs;
    int32_t count = 0;
    ASSERT_TRUE(ContourLineCrossings(d->p, d->npoint, A, count, outs, B));
    ASSERT_EQ(count, 2);
    EXPECT_NEAR(outs[0].x, 100, 1e-3) << "nearest to A first";
    EXPECT_NEAR(outs[1].x, -100, 1e-3);
    EXPECT_NEAR(outs[1].y, 250.0f / 30, 1e-3);
    EXPECT_EQ(outs[0].t, (1u << ptOnContour) | (1u << ptSectionEnd) | (1u << ptAux) | (1u << ptCut));
    EXPECT_EQ(outs[0].clt, 3);

    MakeDetPoint(B, 120, 0);
    EXPECT_FALSE(ContourLineCrossings(d->p, d->npoint, A, count, outs, B));
    EXPECT_EQ(count, 0);

    // The line through a point reaches both ways: the two crossings with the least parameters come first.
    float t1 = 0, t2 = 0;
    ASSERT_TRUE(PolylineRayCrossings(d->p, d->npoint, t1, t2, Pi / 2, 0, 30));
    EXPECT_NEAR(InterpolateY(d->p, d->npoint, t1), -50, 1e-3);
    EXPECT_NEAR(InterpolateY(d->p, d->npoint, t2), 50, 1e-3);
    EXPECT_FALSE(PolylineRayCrossings(d->p, d->npoint, t1, t2, 0, 80, 0)) << "above the piece";
}

TEST_F(ChordTest, BestChordAndLabelPlace)
{
    // An L: a wide foot 300 x 50 and a narrow post 50 x 250 over its left end.
    auto d = DetWithContour({{0, 0}, {300, 0}, {300, 50}, {50, 50}, {50, 300}, {0, 300}});
    float t1 = 0, t2 = 0;
    ASSERT_TRUE(BestChord(*d, t1, t2, 1.1f, 20, 0, 0));
    EXPECT_NEAR(ChordLength(*d, t1, t2), 300, 1e-3) << "the scan down from the middle finds the foot";
    ASSERT_TRUE(BestChord(*d, t1, t2, 1.1f, 20, Pi / 2, 0));
    EXPECT_NEAR(ChordLength(*d, t1, t2), 300, 1e-3);

    float angle = -1, x = 0, y = 0;
    auto wide = RectDet(100, 40);
    EXPECT_NEAR(FindDetLabelPlace(*wide, false, true, angle, y, x, 0), 200, 1e-3);
    EXPECT_EQ(angle, 0);
    EXPECT_NEAR(x, 0, 1e-3);
    EXPECT_NEAR(y, 0, 1e-3);
    auto tall = RectDet(40, 100);
    EXPECT_NEAR(FindDetLabelPlace(*tall, false, true, angle, y, x, 0), 200, 1e-3);
    EXPECT_NEAR(angle, Pi / 2, 1e-6);
    EXPECT_NEAR(FindDetLabelPlace(*tall, false, false, angle, y, x, 0), 80, 1e-3);
    EXPECT_EQ(angle, 0);
}

TEST_F(ChordTest, AutomaticInscriptionPlace)
{
    struct Case {
        const char *name;
        float hw, hh;
        int32_t chars;
        float step;
        bool fit;
        float angle, x, y; // the start of the text
        float cw, ch;
    } cases[] = {
        // 400 x 1.45 beats 400 x 1.25: horizontal, a quarter along the chord, which runs 2.5 mm above the
        // middle (half the offset h / 2).
        {"square, short text", 200, 200, 10, 90, false, 0, -100, 2.5f, 10, 10},
        {"text wider than 0.9 of the chord", 200, 200, 40, 90, false, 0, -180, 2.5f, 10, 10},
        {"tall piece", 50, 200, 10, 90, false, Pi / 2, -2.5f, -100, 10, 10},
        {"no direction step", 50, 200, 10, 0, false, 0, -50 + 0.05f * 100, 2.5f, 10, 10},
        // A slanting direction scores its plain length: the diagonal 141 loses to 100 x 1.45.
        {"square, steps of 45 degrees", 50, 50, 5, 45, false, 0, -25, 2.5f, 10, 10},
        {"too small for the text", 10, 10, 40, 90, true, 0, -9, 0, 2, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto d = RectDet(c.hw, c.hh);
        textsize ts;
        InitTextSize(ts, 10, 10, 2);
        detpoint anchor, P1, P2, P3, S;
        float angle = -1;
        ASSERT_TRUE(
            PlaceDetInscription(*d, OneLine(c.chars), anchor, P1, P2, P3, S, c.step, c.fit, ts, angle));
        EXPECT_NEAR(angle, c.angle, 1e-5);
        EXPECT_EQ(ts.x, c.cw);
        EXPECT_EQ(ts.y, c.ch);
        EXPECT_EQ(anchor.c, int16_t(c.cw));
        EXPECT_EQ(anchor.ct, uint8_t(c.ch));
        if (c.fit)
            continue; // the shrunk block is centred across the piece; only its sizes matter here
        EXPECT_NEAR(anchor.x, c.x, 1e-3);
        EXPECT_NEAR(anchor.y, c.y, 1e-3);
        EXPECT_NEAR(S.x, c.x, 1e-3);
        // The block hangs to the right of its direction: P3 is the end of its first line, P1 below S.
        const float w = c.chars * 10.0f * std::cos(c.angle), h = 10;
        EXPECT_NEAR(P3.x, S.x + w, 1e-2);
        EXPECT_NEAR(P1.x, S.x + h * std::sin(c.angle), 1e-2);
        EXPECT_NEAR(P1.y, S.y - h * std::cos(c.angle), 1e-2);
    }
}

TEST_F(ChordTest, ASlantingStripIsLabelledAlongItsLength)
{
    auto d = DetWithContour({{0, 0}, {20, 0}, {320, 300}, {300, 300}});
    textsize ts;
    InitTextSize(ts, 10, 10, 2);
    detpoint anchor, P1, P2, P3, S;
    float angle = -1;
    ASSERT_TRUE(PlaceDetInscription(*d, OneLine(5), anchor, P1, P2, P3, S, 45, false, ts, angle));
    EXPECT_NEAR(angle, Pi / 4, 1e-5);
    ASSERT_TRUE(PlaceDetInscription(*d, OneLine(5), anchor, P1, P2, P3, S, 90, false, ts, angle));
    EXPECT_EQ(angle, 0) << "without the slanting direction the short horizontal chord wins";
}

TEST_F(ChordTest, ABlockIsCentredAcrossAPieceOfLittleHeight)
{
    // A piece 30 mm high. Two lines (22 mm) fit across it and are centred; three lines (34 mm) do not and
    // start on the top edge.
    struct Case {
        int32_t lines;
        float top, bottom;
    } cases[] = {{2, 11, -11}, {3, 15, -19}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines);
        auto d = RectDet(200, 15);
        MarkLines lines;
        lines[1] = QStringLiteral("AAAA");
        lines[c.lines] = QStringLiteral("BB");
        textsize ts;
        InitTextSize(ts, 10, 10, 2);
        detpoint anchor, P1, P2, P3, S;
        float angle = -1;
        ASSERT_TRUE(PlaceDetInscription(*d, lines, anchor, P1, P2, P3, S, 90, false, ts, angle));
        EXPECT_EQ(angle, 0);
        EXPECT_NEAR(S.y, c.top, 1e-3);
        EXPECT_NEAR(P1.y, c.bottom, 1e-3);
        EXPECT_NEAR(P3.x - S.x, 40, 1e-3) << "the longest of the lines in use sets the width";
    }
}

TEST_F(ChordTest, AnInscriptionAnchorIsTakenAsItStands)
{
    auto d = RectDet(200, 200);
    detpoint a;
    MakeDetPoint(a, 12, 34);
    a.t = (1u << ptMark) | (1u << ptLineEnd);
    a.at = atInscription;
    a.ax = 9000;
    a.c = 7;
    a.ct = 0;
    ASSERT_TRUE(AppendInnerPoints(*d, std::span<const detpoint>(&a, 1)));
    textsize ts;
    InitTextSize(ts, 10, 12, 2);
    detpoint anchor, P1, P2, P3, S;
    float angle = 0;
    ASSERT_TRUE(PlaceDetInscription(*d, OneLine(5), anchor, P1, P2, P3, S, 90, true, ts, angle));
    EXPECT_EQ(anchor.x, 12);
    EXPECT_EQ(anchor.y, 34);
    EXPECT_NEAR(angle, Pi / 2, 1e-6);
    EXPECT_EQ(ts.x, 7) << "the anchor's character width replaces the template's";
    EXPECT_EQ(ts.y, 12) << "a character height of 0 keeps the template's";
    EXPECT_EQ(anchor.c, 7);
    EXPECT_EQ(anchor.ct, 12);
}

TEST_F(ChordTest, TextBlockCornersAndRotations)
{
    auto d = RectDet(50, 50);
    EXPECT_FALSE(TextBlockOutside(*d, 20, 40, 0, 10, -10));
    EXPECT_TRUE(TextBlockOutside(*d, 20, 40, 0, -35, -10)) << "hangs below the bottom";
    EXPECT_TRUE(TextBlockOutside(*d, 20, 40, Pi / 2, 20, 20)) << "runs above the top";
    EXPECT_FALSE(TextBlockOutside(*d, 20, 40, Pi / 2, -10, -20));

    detpoint p;
    RotatedCorner(p, Pi / 2, 0, 10, 1, 2);
    EXPECT_NEAR(p.x, 2, 1e-5);
    EXPECT_NEAR(p.y, 1 - 10, 1e-5);
    EXPECT_NEAR(RotatedX(Pi / 2, 3, 4, 1), 1 - 4, 1e-5);
    EXPECT_NEAR(RotatedY(Pi / 2, 3, 4, 1), 1 + 3, 1e-5);
    float x = 1, y = 2;
    OffsetPointByAngle(x, y, 5, 0);
    EXPECT_NEAR(x, 1, 1e-5);
    EXPECT_NEAR(y, -3, 1e-5) << "the next text line lies below a horizontal one";
}
