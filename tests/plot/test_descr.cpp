/*
 * Checks the tables behind a marker's pieces: patterns with their stored geometry, descriptions
 * that show a pattern in one variant, and placed pieces that name a description. The tests fill an
 * empty marker with AddPattern, which answers a description number, place pieces with that number,
 * run the operation and look at the tables. Numbers count from 1, and a negative description
 * number stands for the same description turned. Pieces refer to descriptions and descriptions to
 * patterns, so removing an entry must keep these references right.
 */
#include "krv_test.h"

#include "marker_fixture.h"
#include "d_dettrans.h"
#include "mk_geom.h"

using namespace Qt::StringLiterals;
using namespace markbits;

namespace
{

// GoogleTest builds a new fixture object for each test, so no description or pattern carries over
// from one test to the next.
class DescrTest : public KrvTest
{
protected:
    void SetUp() override
    {
        KrvTest::SetUp();
        fm = EmptyMarker(1500);
    }
    std::unique_ptr<fullmark> fm;
};

} // namespace

TEST_F(DescrTest, StoredGeometryLoadsBackCentredWithItsPatternFields)
{
    // A 100 x 40 piece away from the origin, with one inner point, a grain line and a seam of two points.
    auto det = PolygonPiece(Rect(100, 40), 7);
    // Puts the centre at 350, 220. Loading gives coordinates relative to it, which explains the
    // values below: 320 becomes -30, 390 becomes 40 and 395 becomes 45.
    ShiftPoints(det->p, det->npoint, 300, 200);
    detpoint inner;
    MakeDetPoint(inner, 320, 210);
    inner.t = 1 << ptMark;
    AppendInnerPoints(*det, std::span(&inner, 1));
    MakeDetPoint(det->olp, 310, 220);
    det->olp.at = atGrainStart;
    MakeDetPoint(det->olp2, 390, 220);
    det->olp2.at = atGrainEnd;
    MakeDetPoint(det->w[1], 305, 205);
    MakeDetPoint(det->w[2], 395, 205);
    det->sewpoint = 2;
    det->nmark = 1;
    det->mark[1].name = u"M"_s;
    det->mark[1].px = 9;
    det->inf.wrd0 = 1 << wrdPaired;
    det->inf.cmpname = u" Front "_s;

    const int32_t d = AddPattern(*fm, *det, 1);
    EXPECT_EQ(d, 1);
    EXPECT_EQ(fm->b.nxy, 1);
    EXPECT_EQ(fm->b.nxyo, 4 + 3 + 2) << "contour without its closing point, inner and grain points, seam";
    EXPECT_EQ(fm->b.BLKNST[2], fm->b.nxyo) << "the sentinel after the last geometry";
    EXPECT_TRUE(IsPairedDescription(*fm, d));
    EXPECT_FLOAT_EQ(fm->descr[d].dl, 100);
    EXPECT_FLOAT_EQ(fm->descr[d].sq, 4000);

    auto back = std::make_unique<DetRec>();
    LoadPatternFromStore(*fm, *back, 1);
    // The store holds four corners; loading puts the closing point back as the fifth, marked with
    // ptLineEnd.
    ASSERT_EQ(back->npoint, 5);
    EXPECT_TRUE(TestBitW(back->p[5].t, ptLineEnd));
    EXPECT_FLOAT_EQ(back->p[1].x, -50);
    EXPECT_FLOAT_EQ(back->p[1].y, -20);
    EXPECT_EQ(back->inrpoint, 1) << "the grain line is taken back out of the inner points";
    // Inner points follow the outline in the same array, so the first one is p[npoint + 1].
    EXPECT_FLOAT_EQ(back->p[6].x, -30);
    EXPECT_EQ(back->olp.at, atGrainStart);
    EXPECT_FLOAT_EQ(back->olp2.x, 40);
    EXPECT_EQ(back->sewpoint, 2);
    EXPECT_FLOAT_EQ(back->w[2].x, 45);
    EXPECT_EQ(back->inf.detid, 7);
    EXPECT_EQ(back->mark[1].name, u"M"_s);
    EXPECT_FLOAT_EQ(back->mark[1].px, 0) << "cleared when the pattern was taken";
    EXPECT_EQ(back->inf.cmpname, u"Front"_s);
}

TEST_F(DescrTest, AStoreAppendPastTheCapacityIsRefused)
{
    auto det = PolygonPiece(Rect(10, 10), 3);
    // The rectangle takes four places. With three left it is refused whole, count and index
    // untouched; with exactly four left it fits and fills the store to its last place.
    int32_t count = MarkerStorePoints - 3;
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, u"mk001"_s);
    EXPECT_FALSE(AppendPieceToStore(*det, 1, fm->b, MarkerStorePoints, count));
    EXPECT_EQ(count, MarkerStorePoints - 3);
    EXPECT_EQ(fm->b.idxy[1], 0);
    count = MarkerStorePoints - 4;
    EXPECT_TRUE(AppendPieceToStore(*det, 1, fm->b, MarkerStorePoints, count));
    EXPECT_EQ(count, MarkerStorePoints);
}

TEST_F(DescrTest, VariantsAreFoundOrAdded)
{
    // A trapezium without symmetry, so its mirror image is a different shape; its area is 80 * (30
    // + 60) / 2 = 3600.
    auto det = PolygonPiece({{0, 0}, {80, 0}, {80, 30}, {0, 60}}, 5);
    const int32_t d = AddPattern(*fm, *det);
    PlacePiece(*fm, d, 100, 100);

    const int32_t m = MirrorVariant(*fm, d);
    EXPECT_EQ(m, 2);
    // Mirroring the mirror image finds the first description again instead of adding a third, and
    // a negative number gets a negative answer.
    EXPECT_EQ(MirrorVariant(*fm, m), d);
    EXPECT_EQ(MirrorVariant(*fm, -d), -m);
    EXPECT_EQ(fm->frame.nt, 2);

    struct Case {
        int32_t mode;
        int32_t expected;
    } modes[] = {{0, 1}, {1, 1}, {2, 2}, {3, 2}}; // the unused mirror variant's slot is free again
    for (const Case &c : modes) {
        SCOPED_TRACE(c.mode);
        // The mode sits in the two lowest bits of ia; the mask keeps the others.
        fm->frame.a.ia = static_cast<uint16_t>((fm->frame.a.ia & ~3) | c.mode);
        EXPECT_EQ(FoldVariant(*fm, d), c.expected);
    }
    EXPECT_TRUE(IsFoldDescription(*fm, 2));
    EXPECT_FALSE(IsMirroredDescription(*fm, 2));
    EXPECT_FLOAT_EQ(fm->descr[2].dl, 80);
    EXPECT_FLOAT_EQ(fm->descr[2].hl, 60);
    EXPECT_FLOAT_EQ(fm->descr[2].sq, 3600 / 2) << "half of the piece lies folded under";
    // Mode 3 is still set from the last pass, so the answer is the folded variant with the sign
    // carried over.
    EXPECT_EQ(FoldVariant(*fm, -d), -2);
}

TEST_F(DescrTest, UnusedDescriptionsArePurgedAndTheTableTrimmed)
{
    auto det = PolygonPiece(Rect(50, 50), 1);
    AddPattern(*fm, *det);
    fm->frame.nt = 6;
    // 2..6 are variants of 1, except 5, a base of its own: a base always stays.
    for (int32_t d = 2; d <= 6; ++d)
        fm->descr[d] = fm->descr[1];
    fm->descr[5].prnttype = 5;
    PlacePiece(*fm, 1, 0, 0);
    fm->markr[1].nyr0 = 2;         // first given description
    SetBitW(fm->descr[3].wrd1, 2); // kept on purpose
    PurgeUnusedDescriptions(*fm);
    // Index 0 is filler. 1 and 5 are bases, 2 is named by a piece and 3 has its keep bit, so only
    // 4 and 6 go.
    const bool kept[] = {false, true, true, true, false, true, false};
    for (int32_t d = 1; d <= 6; ++d) {
        SCOPED_TRACE(d);
        EXPECT_EQ(!IsFreeDescription(*fm, d), kept[d]);
    }
    TrimDescriptions(*fm);
    // Only the free tail is cut: 6 goes, while the free slot 4 stays because 5 behind it is in
    // use.
    EXPECT_EQ(fm->frame.nt, 5);
    for (int32_t d = 1; d <= 5; ++d)
        fm->descr[d] = description();
    TrimDescriptions(*fm);
    EXPECT_EQ(fm->frame.nt, 5) << "all free: unchanged";
}

TEST_F(DescrTest, AFullTableAnswersThePrototypeItself)
{
    fm->frame.nt = MarkerDescrSlots;
    for (int32_t d = 1; d <= MarkerDescrSlots; ++d) {
        fm->descr[d].objfile = 1;
        fm->descr[d].prnttype = static_cast<uint16_t>(d);
        // With every slot kept on purpose, a purge can free none for a new entry.
        SetBitW(fm->descr[d].wrd1, 2);
    }
    description proto = fm->descr[7];
    // Makes the prototype differ from the entry it was copied from, so that a new slot would be
    // needed. As there is none, the caller's own -7 comes back, sign included.
    proto.angle = 1;
    int32_t d = 0;
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, u"cm041"_s);
    EXPECT_TRUE(FindOrAddDescription(*fm, proto, -7, d));
    EXPECT_EQ(d, -7);
}

TEST_F(DescrTest, PatternsNoDescriptionShowsAreDroppedUnlessInAComplect)
{
    auto a = PolygonPiece(Rect(10, 10), 11);
    auto b = PolygonPiece(Rect(20, 20), 12);
    auto c = PolygonPiece(Rect(30, 30), 13);
    AddPattern(*fm, *a, 1); // in a complect
    AddPattern(*fm, *b);
    // After the two resets below, c is the only pattern a description still shows. The second
    // pattern goes and c moves from 3 to 2, so its geometry and the objfile that names it must
    // move too.
    const int32_t dc = AddPattern(*fm, *c);
    fm->descr[1] = description();
    fm->descr[2] = description();
    DropUnusedPatterns(*fm);
    ASSERT_EQ(fm->frame.nfiles, 2);
    EXPECT_EQ(fm->pattn[1].idxy, 11) << "kept by its complect";
    EXPECT_EQ(fm->pattn[2].idxy, 13);
    EXPECT_EQ(fm->descr[dc].objfile, 2) << "the description follows its pattern";
    EXPECT_EQ(fm->b.nxy, 2);
    EXPECT_EQ(fm->b.nxyo, 8);
    auto back = std::make_unique<DetRec>();
    LoadPatternFromStore(*fm, *back, 2);
    EXPECT_FLOAT_EQ(DetWidth(*back), 30);
    EXPECT_EQ(FindPattnID(*fm, dc), 2);
}

TEST_F(DescrTest, GroupsAreDeletedAndUngrouped)
{
    auto det = PolygonPiece(Rect(10, 10), 1);
    const int32_t d = AddPattern(*fm, *det);
    const int32_t g = ++fm->frame.nt;
    fm->descr[g].prnttype = static_cast<uint16_t>(g);
    SetBitW(fm->descr[g].wrd0, wrdGroup);
    PlacePiece(*fm, d, 10, 10, 1);
    PlacePiece(*fm, g, 20, 20, 1);
    PlacePiece(*fm, d, 30, 30, 1);
    PlacePiece(*fm, d, 40, 40, 2);
    fm->frame.kyr = 4;
    fm->frame.ngr = 2;
    // Piece 2, which shows the group itself, is removed and its description freed. The other
    // members get gid 0, and group 2 moves down to 1.
    UngroupPieces(*fm, 1);
    EXPECT_EQ(fm->frame.nn, 3);
    EXPECT_EQ(fm->frame.kyr, 3);
    EXPECT_EQ(fm->frame.ngr, 1);
    const struct {
        float xp;
        int8_t gid;
    } expected[] = {{10, 0}, {30, 0}, {40, 1}};
    for (int32_t i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(fm->markr[i].xp, expected[i - 1].xp);
        EXPECT_EQ(fm->markr[i].gid, expected[i - 1].gid);
    }
    EXPECT_TRUE(IsFreeDescription(*fm, g));
    EXPECT_FALSE(IsFreeDescription(*fm, d));
}

TEST_F(DescrTest, MirroringAMarkerMirrorsEveryOutlineEndToEnd)
{
    // An asymmetric piece placed plain and turned; after mirroring, each outline is the old one reflected
    // about the middle of the marker's length.
    auto det = PolygonPiece({{0, 0}, {120, 0}, {120, 30}, {40, 80}, {0, 80}}, 3);
    const int32_t d = AddPattern(*fm, *det, 1);
    PlacePiece(*fm, d, 100, 50);
    PlacePiece(*fm, -d, 300, 150);
    // Taken before the mirroring, because the expected x of every point is length - x.
    const float length = CalcMarkerLength(*fm, fm->frame.nn);
    auto before = std::make_unique<DetRec>();
    auto after = std::make_unique<DetRec>();
    std::vector<std::vector<QPointF>> outlines;
    for (int32_t i = 1; i <= 2; ++i) {
        GetMarkerPiece(*fm, *before, i);
        std::vector<QPointF> pts;
        for (int32_t k = 1; k < before->npoint; ++k)
            pts.emplace_back(length - before->p[k].x, before->p[k].y);
        outlines.push_back(pts);
    }
    MirrorMarker(*fm);
    for (int32_t i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        GetMarkerPiece(*fm, *after, i);
        ASSERT_EQ(after->npoint - 1, int32_t(outlines[i - 1].size()));
        // Points are sought in any order, since a mirrored outline may start elsewhere or run the
        // other way round.
        for (const QPointF &q : outlines[i - 1]) {
            bool found = false;
            for (int32_t k = 1; k < after->npoint && !found; ++k)
                found = std::fabs(after->p[k].x - q.x()) < 1e-3 && std::fabs(after->p[k].y - q.y()) < 1e-3;
            EXPECT_TRUE(found) << q.x() << " " << q.y();
        }
    }
}

TEST_F(DescrTest, SplitPartsCountAsTheirShareOfASet)
{
    // One whole copy and both halves of a second copy make two sets of a one-per-set pattern.
    auto det = PolygonPiece(Rect(100, 100), 4);
    const int32_t d = AddPattern(*fm, *det, 1);
    fm->pattn[1].N0 = 1;
    const int32_t half = ++fm->frame.nt;
    fm->descr[half] = fm->descr[d];
    // Makes this variant count as half a copy, so the three pieces give 1 + 1/2 + 1/2 = 2 sets.
    fm->descr[half].nsplit = 1;
    fm->descr[half].prnttype = static_cast<uint16_t>(d);
    PlacePiece(*fm, d, 60, 60);
    PlacePiece(*fm, half, 200, 60);
    PlacePiece(*fm, half, 320, 60);
    CalcMarkerLength(*fm, fm->frame.nn);
    MissingCounts missing{};
    float area = 0;
    EXPECT_EQ(ComplectSetCount(*fm, 1, missing, area), 2);
    EXPECT_EQ(missing[1], 0);
    EXPECT_EQ(ComplectCountText(*fm, 1), u"2"_s);
    // Leaves the whole copy and one half, 1.5 sets: the text rounds up to 2 and adds a star.
    fm->frame.nn = 2;
    EXPECT_EQ(ComplectCountText(*fm, 1), u"2*"_s) << "half a copy missing";
}
