/*
 * Checks how requested copies of patterns become pieces in a marker, and how those pieces are then
 * laid out in columns. Each test gets a fresh marker 100 wide holding two patterns, sets flag bits
 * in its frame, calls ArrangeNewDet or Mark0, and reads the piece slots and frame totals back.
 * Pieces are numbered from 1 and frame.nn holds how many are in use, so a test empties the marker
 * between cases by setting it to 0.
 */
#include "krv_test.h"

#include "marker_fixture.h"
#include "mk_place.h"

using namespace Qt::StringLiterals;
using namespace markbits;

namespace
{

class PlaceTest : public KrvTest
{
protected:
    void SetUp() override
    {
        KrvTest::SetUp();
        fm = EmptyMarker(100);
        plain = AddPattern(*fm, *PolygonPiece(Rect(100, 40), 1));
        auto pair = PolygonPiece(Rect(50, 120), 2);
        pair->inf.wrd0 = 1 << wrdPaired;
        // The order of the two AddPattern calls matters: the count lists passed to ArrangeNewDet
        // hold the plain pattern's copies second and the paired pattern's third.
        paired = AddPattern(*fm, *pair);
    }
    void SetMode(int32_t mode, bool halving)
    {
        // Only the two low bits hold the mode, so the mask keeps the other flags of the word.
        fm->frame.a.ia = static_cast<uint16_t>((fm->frame.a.ia & ~3) | mode);
        PutBitW(fm->frame.a.ia1, 11, halving);
    }
    std::unique_ptr<fullmark> fm;
    int32_t plain = 0;
    int32_t paired = 0;
};

} // namespace

TEST_F(PlaceTest, CopiesAreHalvedOnFoldedFabric)
{
    // Halving rounds down, so 3 copies give 3 / 2 = 1 piece. A single copy would round to none,
    // yet still gives one piece: whole and reported through odd in mode 1, on the fold in mode 2.
    const struct {
        const char *name;
        int32_t mode;
        bool halving;
        int32_t count;
        int32_t pieces;
        bool fold;
        bool oddSingle;
    } cases[] = {
        {"no layout mode: every copy", 0, true, 3, 3, false, false},
        {"three copies halved", 1, true, 3, 1, false, false},
        {"halving off", 1, false, 3, 3, false, false},
        {"second parity is not halved", 1, true, -3, 3, false, false},
        {"one copy, mode 1: a whole piece, told", 1, true, 1, 1, false, true},
        {"one copy, mode 2: on the fold", 2, true, 1, 1, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fm->frame.nn = 0;
        SetMode(c.mode, c.halving);
        bool odd = false;
        ArrangeNewDet(*fm, {0, c.count, 0}, 7, false, false, odd);
        ASSERT_EQ(fm->frame.nn, c.pieces);
        EXPECT_EQ(odd, c.oddSingle);
        for (int32_t i = 1; i <= c.pieces; ++i) {
            EXPECT_EQ(fm->markr[i].idc, 7);
            EXPECT_EQ(IsFoldDescription(*fm, fm->markr[i].nyr), c.fold);
        }
    }
    fm->frame.nn = 0;
    SetMode(1, true);
    // The expected box is registered before the call that raises it.
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"cm295"_s);
    ArrangeNewDets(*fm, {0, 1, 0}, false, false);
    EXPECT_EQ(fm->markr[1].idc, 1) << "the first free set number";

    // noHalving and negate
    fm->frame.nn = 0;
    bool odd = false;
    // Halving is still switched on from above, so three pieces for three copies show that the
    // first flag overrides it; the second stores the description number negated.
    ArrangeNewDet(*fm, {0, 3, 0}, 1, true, true, odd);
    EXPECT_EQ(fm->frame.nn, 3);
    EXPECT_EQ(fm->markr[1].nyr, -plain);
}

TEST_F(PlaceTest, PairedCopiesAreMirroredByParityAndFacing)
{
    // With parity, the facing picks which copies are mirrored and a negative count swaps the
    // choice. Without it, all four copies follow the facing.
    const struct {
        const char *name;
        int32_t count;
        uint16_t faceposx;
        bool noParity;
        bool mirrored[4];
    } cases[] = {
        {"facing 1: odd copies", 4, 1, false, {true, false, true, false}},
        {"facing 0: even copies", 4, 0, false, {false, true, false, true}},
        {"second parity, facing 0: odd copies", -4, 0, false, {true, false, true, false}},
        {"no parity, facing 1: all", 4, 1, true, {true, true, true, true}},
        {"no parity, facing 0: none", 4, 0, true, {false, false, false, false}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fm->frame.nn = 0;
        fm->frame.a.faceposx = c.faceposx;
        PutBitW(fm->frame.a.ia1, 7, c.noParity);
        bool odd = false;
        ArrangeNewDet(*fm, {0, 0, c.count}, 1, false, false, odd);
        ASSERT_EQ(fm->frame.nn, 4);
        for (int32_t k = 1; k <= 4; ++k) {
            SCOPED_TRACE(k);
            const detpos &p = fm->markr[k];
            EXPECT_EQ(IsMirroredDescription(*fm, p.nyr), c.mirrored[k - 1]);
            EXPECT_EQ(p.mLR, c.mirrored[k - 1] ? 6 : 2);
            EXPECT_EQ(p.ori, c.mirrored[k - 1] ? -1 : 1);
        }
    }
}

TEST_F(PlaceTest, AFullMarkerStopsAndSaysSoOnce)
{
    // One slot is left for six requested copies: the first copy takes it and the other five must
    // raise a single warning between them.
    fm->frame.nn = MarkerPieceSlots - 1;
    for (int32_t i = 1; i <= fm->frame.nn; ++i)
        fm->markr[i].nyr = static_cast<int16_t>(plain);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"mk002"_s);
    bool odd = false;
    ArrangeNewDet(*fm, {0, 3, 3}, 1, false, false, odd);
    EXPECT_EQ(fm->frame.nn, MarkerPieceSlots);
}

TEST_F(PlaceTest, ColumnsAcrossTheWidth)
{
    // Two 40-high pieces share a column; the 120-high ones are taller than the width and each starts one.
    fm->frame.a.edist = 2;
    // The start position 999, 999 lies far from every expected place, so a piece left unmoved
    // would fail.
    for (int32_t d : {plain, plain, paired, paired, plain})
        PlacePiece(*fm, d, 999, 999);
    fm->markr[1].ps = 5;
    Mark0(*fm, 1, 5, true);
    const struct {
        float xp, yp;
    } expected[] = {{50, 20}, {50, 62}, {127, 60}, {179, 60}, {256, 20}};
    for (int32_t i = 1; i <= 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(fm->markr[i].xp, expected[i - 1].xp);
        EXPECT_FLOAT_EQ(fm->markr[i].yp, expected[i - 1].yp);
    }
    EXPECT_EQ(fm->markr[1].ps, 1);
    // The last centre plus half its length: 256 + 50.
    EXPECT_FLOAT_EQ(fm->frame.a.d, 306);
    EXPECT_FLOAT_EQ(fm->frame.fz, 3 * 4000 + 2 * 6000);

    // Later pieces start after the placed ones, with the spacing; the fabric's unusable edge lifts them.
    PlacePiece(*fm, plain, 0, 0);
    SetMode(1, false);
    fm->frame.a.edge = 5;
    Mark0(*fm, 6, 6, false);
    // The spacing counts twice here, giving a left edge at 310 and a centre at 360.
    EXPECT_FLOAT_EQ(fm->markr[6].xp, 306 + 2 + 2 + 50);
    EXPECT_FLOAT_EQ(fm->markr[6].yp, 25);
}

TEST_F(PlaceTest, GroupsMoveWithTheirGroupPiece)
{
    const int32_t g = ++fm->frame.nt;
    fm->descr[g].dl = 200;
    fm->descr[g].hl = 80;
    fm->descr[g].prnttype = static_cast<uint16_t>(g);
    SetBitW(fm->descr[g].wrd0, wrdGroup);
    // This member precedes its group piece in the slots and the one at 520, 510 follows it, so
    // both orders are covered.
    PlacePiece(*fm, plain, 480, 490, 1);
    PlacePiece(*fm, g, 500, 500, 1);
    PlacePiece(*fm, plain, 520, 510, 1);
    PlacePiece(*fm, plain, 0, 0, 2); // a member whose group has no group piece: the group dissolves
    // The group piece (200 x 80) fills the first column, so the last piece starts the second.
    Mark0(*fm, 1, 4, false);
    const struct {
        float xp, yp;
        int8_t gid;
    } expected[] = {{80, 30, 1}, {100, 40, 1}, {120, 50, 1}, {250, 20, 0}};
    for (int32_t i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(fm->markr[i].xp, expected[i - 1].xp);
        EXPECT_FLOAT_EQ(fm->markr[i].yp, expected[i - 1].yp);
        EXPECT_EQ(fm->markr[i].gid, expected[i - 1].gid);
    }
}
