#include "krv_test.h"

#include "marker_fixture.h"
#include "piece_fixture.h"

#include "d_detmarks.h"
#include "d_marks.h"
#include "mk_geom.h"
#include "pl_params.h"
#include "pl_pieceparts.h"

#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace
{

class PiecePartsTest : public KrvTest
{
protected:
    void SetUp() override
    {
        KrvTest::SetUp();
        PlotPrm = TPlotParams{};
    }
};

} // namespace

TEST_F(PiecePartsTest, FoldLabelsLieInsideAlongTheFoldEdges)
{
    auto d = SquarePiece();
    std::array<TEdgeLabel, 2> labels;
    // The closing edge runs down x = 0: the label reads downwards, its corner 4 + 1 mm inside, centred.
    ASSERT_EQ(FoldLabelPlaces(*d, 20, 4, labels), 1);
    EXPECT_NEAR(labels[0].x, 5, 1e-4);
    EXPECT_NEAR(labels[0].y, 60, 1e-4);
    EXPECT_NEAR(labels[0].angle, -std::numbers::pi / 2, 1e-6);

    // A double fold adds the edge before it, the top edge running left.
    SetBitW(d->inf.wrd0, 7);
    ASSERT_EQ(FoldLabelPlaces(*d, 20, 4, labels), 2);
    EXPECT_NEAR(labels[1].x, 60, 1e-4);
    EXPECT_NEAR(labels[1].y, 95, 1e-4);

    d->inf.wrd0 = 0;
    EXPECT_EQ(FoldLabelPlaces(*d, 20, 4, labels), 0);
}

TEST_F(PiecePartsTest, InscriptionBlockIsHeldInsideThePicture)
{
    // Two lines of 4 mm with a 1 mm gap (block height 9), 30 mm long; the picture is 100 mm wide.
    textsize ts;
    InitTextSize(ts, 3, 4, 1);
    struct Case {
        const char *name;
        float y, angle, high, expected;
    } cases[] = {
        {"inside stays", 50, 0, 100, 50},
        {"below is raised to height + gap", 3, 0, 100, 14},
        {"above is lowered to the width minus the height", 99, 0, 100, 96},
        {"turned a quarter: the length counts across", -2, float(std::numbers::pi / 2), 100, 5},
        {"turned a quarter near the top", 80, float(std::numbers::pi / 2), 100, 66},
        {"taller than the picture keeps its top inside", 50, float(std::numbers::pi / 2), 20, -14},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        float x = 10, y = c.y;
        FitInscriptionBlock(x, y, c.angle, 30, 9, ts, 0, c.high);
        EXPECT_NEAR(y, c.expected, 1e-4);
        EXPECT_EQ(x, 10.0f);
    }
}

TEST_F(PiecePartsTest, InscriptionWrapsAtTheAnchorWidthUnlessHeldInside)
{
    // The piece's own anchor at (10, 20), 60 mm of room, text 3 x 4 mm: 20 characters a line.
    auto d = SquarePiece();
    const int32_t k = d->allpoint + 1;
    MakeDetPoint(d->p[k], 10, 20);
    d->p[k].t = uint16_t((1u << ptSectionEnd) | (1u << ptLineEnd) | (1u << ptMark));
    d->p[k].at = atInscription;
    d->p[k].npid = 60;
    d->allpoint = uint16_t(k);
    d->inrpoint = uint16_t(k - d->npoint);
    PlotPrm.PlotTextW = 300;
    PlotPrm.PlotTextH = 400;
    MarkLines lines;
    lines[1] = u"Some inscription text"_s;
    VarValue v;
    InitVarValue(v);
    TInscriptionPlace place;
    ASSERT_TRUE(PlaceInscription(*d, lines, v, 45, true, 0, 100, place));
    EXPECT_EQ(place.wrap, 20);
    EXPECT_EQ(place.x, 10.0f);
    EXPECT_EQ(place.y, 20.0f);

    SetBitW(d->inf.wrd0, 10);
    d->p[k].y = 2;
    ASSERT_TRUE(PlaceInscription(*d, lines, v, 45, true, 0, 100, place));
    EXPECT_EQ(place.wrap, 0);
    // One line 4 mm high, no gap: its lower edge raised to 4 mm, its top to 8.
    EXPECT_NEAR(place.y, 8, 1e-4);
}

TEST_F(PiecePartsTest, NetOutlineAndClipOfAPlacedPiece)
{
    // A 100 x 50 pattern with 5 mm margins along, placed at (100, 40).
    auto fm = EmptyMarker(150);
    auto det = PolygonPiece(Rect(100, 50), 1);
    const int32_t d = AddPattern(*fm, *det);
    const int32_t i = PlacePiece(*fm, d, 100, 40);
    auto net = std::make_unique<DetRec>();
    EXPECT_FALSE(NetPieceOutline(*fm, i, 0, 0, *net)); // no margins asked
    SetBitW(fm->frame.a.ia, 7);
    EXPECT_FALSE(NetPieceOutline(*fm, i, 0, 0, *net)); // the description has none
    fm->descr[d].PlusX = 5;
    ASSERT_TRUE(NetPieceOutline(*fm, i, 10, 2, *net));
    float x0, x1, y0, y1;
    DetExtent(*net, x0, x1, y0, y1);
    EXPECT_NEAR(x0, 60, 0.01);
    EXPECT_NEAR(x1, 160, 0.01);
    EXPECT_NEAR(y0, 17, 0.01);
    EXPECT_NEAR(y1, 67, 0.01);

    InitClip(PlotClip, 0, 0, 49, 100);
    EXPECT_TRUE(MarkerPieceInClip(*fm, i, 0, 0)); // the box reaches back to x = 44.5 or so
    EXPECT_FALSE(MarkerPieceInClip(*fm, i, 20, 0));
    ResetPlotClip();
}
