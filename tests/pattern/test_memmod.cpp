// The open model: pieces fetched graded and placed, stored, added, deleted, opened and undone.
#include "memmod_fixture.h"

#include "d_detfile.h"
#include "d_detfiles.h"
#include "d_detmeas.h"
#include "d_grade.h"

#include <QAction>
#include <QFile>

#include <cmath>
#include <numbers>
#include <tuple>

namespace
{

constexpr float Pi = std::numbers::pi_v<float>;

// TINY3 opened and laid out: the rectangle (100 x 60), the triangle (80 x 60, an inner point half way along
// its base) and the half on the fold (seam 50 x 80, cut 60 x 100) are stored centred on their boxes.
const Pts RectCentred = {{-50, -30}, {0, -30}, {50, -30}, {50, 30}, {-50, 30}};
const Pts TriangleCentred = {{-40, -30}, {40, -30}, {-40, 30}};

// Takes the list by value, so the shared constants stay as they are and the moved copy is
// returned. A negative dx or dy moves the other way.
Pts Shifted(Pts pts, float dx, float dy)
{
    for (auto &[x, y] : pts) {
        x += dx;
        y += dy;
    }
    return pts;
}

} // namespace

// Works from the base size outwards: the same rectangle unplaced, placed and graded, then a piece
// whose cut line has to be built, and last the requests that must fail. Expected points are in the
// order of the contour, so a fetch that began at another corner would fail too.
TEST_F(MemModTest, FetchGivesTheStoredPieceCentredGradedAndPlaced)
{
    OpenTiny();
    // The model keeps no positions, so opening laid the pieces out in one column from the top left.
    EXPECT_EQ(std::make_pair(t->p[1].ADXP, t->p[1].ADYP), std::make_pair(50.0f, 30.0f));
    // A position is the centre of the piece's box. The triangle's y is 60 for the rectangle above
    // it, 20 of gap and 30 for half its own height, giving 110; its x is half its width of 80.
    EXPECT_EQ(std::make_pair(t->p[2].ADXP, t->p[2].ADYP), std::make_pair(40.0f, 110.0f));
    // The half lies to the right of the other two: 100 for the widest piece, 20 of gap and 30 for
    // half its width give x = 150, and y = 50 is half its height, so it starts at the top again.
    EXPECT_EQ(std::make_pair(t->p[3].ADXP, t->p[3].ADYP), std::make_pair(150.0f, 50.0f));
    struct Case {
        const char *shows;
        int32_t piece, size;
        bool placed;
        Pts points;
    };
    // In the graded case the lower corners move by 1 outwards and 1 down, the upper ones by 1
    // outwards and 2 up: (50, 30) becomes (51, 32). The mid point has to land on the line between
    // its graded neighbours, here y = -31.
    const Case cases[] = {
        {"base size, not placed: the file's rectangle centred on its box", 1, 2, false, RectCentred},
        {"base size, placed: moved by its position", 1, 2, true, Shifted(RectCentred, 50, 30)},
        {"one size up: graded from the centred base by the corners' rules, the mid point on its chord",
         1,
         3,
         false,
         {{-51, -31}, {0, -31}, {51, -31}, {51, 32}, {-51, 32}}},
        {"the half on the fold: its cut line built 10 out of the stored seam line",
         3,
         2,
         false,
         {{-30, -50}, {30, -50}, {30, 0}, {30, 50}, {-30, 50}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shows);
        auto d = Fetch(c.piece, c.placed, c.size);
        ExpectPoints(Contour(*d), c.points);
        EXPECT_EQ(d->det, c.piece);
        EXPECT_EQ(d->size, c.size);
        EXPECT_EQ(d->krvtmodver, 371);
    }
    // The record is filled by a good fetch first, so the zero point count shows that a failed
    // fetch empties it. ADGetDet takes the size before the piece, the reverse of Fetch: pieces 4
    // and 0 are the ones outside a model of three.
    auto outside = Fetch(1);
    EXPECT_FALSE(t->ADGetDet(*outside, 2, 4));
    EXPECT_EQ(outside->npoint, 0);
    EXPECT_FALSE(t->ADGetDet(*outside, 2, 0));
}

// A fetch may skip clearing what the last piece did not use, but the result must not show it. The
// test dirties a record by hand, then compares it after each fetch with a new record given the
// same fetch.
TEST_F(MemModTest, FetchIntoAUsedRecordEqualsAFetchIntoANewOne)
{
    OpenTiny();
    // A record left over from a larger piece: points with ids, screen points, a name and a box of its own.
    auto used = std::make_unique<DetRec>();
    // make_unique gives no more than a constructed record, so it is cleared before being dirtied;
    // what differs later then comes from the lines below.
    ClearDet(*used);
    for (int32_t k = 1; k <= 40; ++k) {
        MakeDetPoint(used->p[k], float(k), float(-k));
        used->p[k].ids = QStringLiteral("id%1").arg(k);
        used->p[k].r = int16_t(k);
        MakeDetPoint(used->w[k], float(2 * k), 1);
        used->v[k] = QPoint(k, k);
    }
    used->npoint = 30;
    used->inrpoint = 10;
    used->sewpoint = 30;
    used->allpoint = 40;
    used->vpoint = 40;
    // ... and one past its counts, as placing a piece leaves its grain line points.
    MakeDetPoint(used->p[41], 5, 5);
    SetBitW(used->p[41].t, ptMark);
    used->stname = QStringLiteral("left over");
    used->model.cpath = QStringLiteral("elsewhere");
    used->xgmi = used->ygma = 7;
    used->rotx = 900;
    // ... with marks and rule ids that the next piece has none of.
    used->nmark = 3;
    for (size_t k = 1; k <= 5; ++k) {
        used->mark[k].tp = 1;
        used->mark[k].name = used->mark[k].savename = QStringLiteral("mark %1").arg(k);
        used->r.id0[k] = QStringLiteral("rule %1").arg(k);
    }
    used->mark[6].xvn = QString(QLatin1String(""));
    // QString's == treats a null and an empty string as equal, so the null state is compared
    // separately for the name and xvn.
    const auto sameMark = [](const detmark &a, const detmark &b) {
        return a.tp == b.tp && a.c == b.c && a.x == b.x && a.y == b.y && a.a == b.a && a.idm == b.idm &&
               a.name == b.name && a.savename == b.savename && a.xvn == b.xvn &&
               a.name.isNull() == b.name.isNull() && a.xvn.isNull() == b.xvn.isNull();
    };
    // Compares the points field by field with exact floats: both records go through the same
    // arithmetic, so a tolerance would only hide leftovers.
    const auto samePoint = [](const detpoint &a, const detpoint &b) {
        return a.x == b.x && a.y == b.y && a.t == b.t && a.r == b.r && a.ids == b.ids && a.pid == b.pid &&
               a.at == b.at && a.ax == b.ax && a.c == b.c && a.ct == b.ct;
    };
    // Each fetch goes into the record the previous one left, with what its placing left past the counts:
    // base size, a graded size, and the piece on the fold with its built cut line.
    const std::pair<int32_t, int32_t> fetches[] = {{1, 2}, {2, 3}, {1, 3}, {3, 2}, {2, 2}};
    for (const auto &[piece, size] : fetches) {
        // Piece and size are packed into one number for the failure message: 32 is piece 3 in size
        // 2.
        SCOPED_TRACE(piece * 10 + size);
        auto fresh = std::make_unique<DetRec>();
        ASSERT_TRUE(t->ADGetDet(*fresh, size, piece));
        ASSERT_TRUE(t->ADGetDet(*used, size, piece));
        EXPECT_EQ(std::tie(used->npoint, used->inrpoint, used->sewpoint, used->allpoint, used->vpoint),
                  std::tie(fresh->npoint, fresh->inrpoint, fresh->sewpoint, fresh->allpoint, fresh->vpoint));
        int32_t differing = 0;
        // Runs over the whole slot array, index 0 and the slots past the counts included, since
        // stale points there are what the counts would hide. Differences are summed so that a
        // failure reports one number instead of a line for each slot.
        for (size_t k = 0; k <= size_t(DetPointSlots); ++k)
            differing += !samePoint(used->p[k], fresh->p[k]) || !samePoint(used->w[k], fresh->w[k]) ||
                         used->v[k] != fresh->v[k];
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(used->stname, fresh->stname);
        EXPECT_EQ(used->model.cpath, fresh->model.cpath);
        EXPECT_EQ(std::tie(used->xgmi, used->xgma, used->ygmi, used->ygma, used->rotx, used->size, used->det),
                  std::tie(fresh->xgmi, fresh->xgma, fresh->ygmi, fresh->ygma, fresh->rotx, fresh->size,
                           fresh->det));
        EXPECT_EQ(used->r.pri.p.size() + used->r.r.p.size(), fresh->r.pri.p.size() + fresh->r.r.p.size());
        EXPECT_EQ(used->nmark, fresh->nmark);
        for (size_t k = 0; k < used->mark.size(); ++k)
            EXPECT_TRUE(sameMark(used->mark[k], fresh->mark[k])) << "mark " << k;
        EXPECT_EQ(used->r.id0, fresh->r.id0);
        // The box the fetch stores for the piece is the placed piece's extent.
        float xi = 0, xa = 0, yi = 0, ya = 0;
        DetExtent(*fresh, xi, xa, yi, ya);
        // A copy of the box is not needed: both fetches above wrote to this same position entry,
        // and nothing changes it before the comparison.
        const detpos &at = t->p[size_t(piece)];
        EXPECT_EQ(std::tie(at.ADIX, at.ADAX, at.ADIY, at.ADAY), std::tie(xi, xa, yi, ya));
    }
}

// A mark keeps two texts: savename holds the template as typed, name what is shown. The fetch
// builds name from the template, and the template must survive both storing and fetching.
TEST_F(MemModTest, FetchExpandsMarkTemplatesAndKeepsTheirText)
{
    OpenTiny();
    struct Case {
        const char *shows;
        uint8_t tp;
        QString text, shown;
    };
    // Kinds 0 and 6 are expanded and kind 1 is not, which is why the last case keeps its code and
    // its outer blanks. Trimming belongs to the expansion: \" Piece &D \" becomes \"Piece
    // Rectangle\", while savename keeps the blanks.
    const Case cases[] = {
        {"a template with a code: the piece's name put in", 0, QStringLiteral(" Piece &D "),
         QStringLiteral("Piece Rectangle")},
        {"a template of the other kind", 6, QStringLiteral("&D"), QStringLiteral("Rectangle")},
        {"a template without a code is only trimmed", 0, QStringLiteral("  no codes  "),
         QStringLiteral("no codes")},
        {"an escaped ampersand", 0, QStringLiteral("A&&B"), QStringLiteral("A&B")},
        {"not a template: shown as written", 1, QStringLiteral(" &D "), QStringLiteral(" &D ")},
    };
    // Piece 1 stored with one mark of each text; each case is fetched twice into one record, so the second
    // fetch must expand the stored text and not the first fetch's result.
    auto again = std::make_unique<DetRec>();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shows);
        auto d = Fetch(1);
        d->nmark = 1;
        d->mark[1].tp = c.tp;
        d->mark[1].name = d->mark[1].savename = c.text;
        t->ADSave1Det(*d, 1);
        // Size 2 is the base and size 3 is graded, so the text is checked on both routes through
        // the fetch.
        for (int32_t size : {2, 3}) {
            ASSERT_TRUE(t->ADGetDet(*again, size, 1));
            EXPECT_EQ(again->mark[1].name, c.shown);
            EXPECT_EQ(again->mark[1].savename, c.text);
        }
    }
}

// The order is turn, mirror, move. Angles are in radians, and ADMAng is the direction of the
// mirror axis.
TEST_F(MemModTest, PositionTurnsMirrorsAndMovesTheFetchedPiece)
{
    OpenTiny();
    struct Case {
        const char *shows;
        float ang;
        bool mirrored;
        float mang;
        Pts points; // before the move by (10, 20)
    };
    // A quarter turn takes (x, y) to (-y, x), so (-40, -30) becomes (30, -40); mirroring that
    // about the x axis gives (30, 40), as in the last case. Mirroring first would give (-30, -40),
    // so this case fixes the order of the two steps.
    const Case cases[] = {
        {"moved only", 0, false, 0, TriangleCentred},
        {"a quarter turn counter-clockwise", Pi / 2, false, 0, {{30, -40}, {30, 40}, {-30, -40}}},
        {"mirrored about the x axis", 0, true, 0, {{-40, 30}, {40, 30}, {-40, -30}}},
        {"mirrored about the diagonal", 0, true, Pi / 4, {{-30, -40}, {-30, 40}, {30, -40}}},
        {"turned first, then mirrored", Pi / 2, true, 0, {{30, 40}, {30, -40}, {-30, 40}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shows);
        // Each case overwrites the position, both angles and the mirror bit, so nothing carries
        // over from the case before. PutBitW must also clear the bit when the case is not
        // mirrored.
        detpos &pos = t->p[2];
        pos.ADXP = 10;
        pos.ADYP = 20;
        pos.ADAng = c.ang;
        pos.ADMAng = c.mang;
        PutBitW(pos.ShowT, atrMirrored, c.mirrored);
        auto d = Fetch(2);
        const Pts want = Shifted(c.points, 10, 20);
        ExpectPoints(Contour(*d), want);
        // The position's box follows what was fetched.
        float xi, yi, xa, ya;
        t->ADGetMinMaxXY(2, xi, yi, xa, ya);
        // Pairs compare by their first member, so the smallest and largest elements carry the
        // least and greatest x.
        EXPECT_NEAR(xi, std::min_element(want.begin(), want.end())->first, 0.01);
        EXPECT_NEAR(xa, std::max_element(want.begin(), want.end())->first, 0.01);
        EXPECT_TRUE(t->p[2].AP.init);
        EXPECT_EQ(t->p[2].AP.det, 2);
    }
}

// Positions run from 1 to 200 and bits from 0 to 15. A call outside either range must neither read
// nor write, and a test of such a bit gives false.
TEST_F(MemModTest, AttributeBitsIgnoreWhatLiesOutsideTheTable)
{
    OpenTiny();
    struct Case {
        const char *shows;
        int32_t i, t;
    };
    const Case outside[] = {
        {"position 0", 0, 2}, {"position 201", 201, 2}, {"bit 16", 1, 16}, {"bit -1", 1, -1}};
    for (const Case &c : outside) {
        SCOPED_TRACE(c.shows);
        t->ADBSetDetAtr(c.i, c.t);
        t->ADChangeDetAtr(c.i, c.t);
        EXPECT_FALSE(t->ADTestDetAtr(c.i, c.t));
    }
    // The three opened pieces still count as on screen, so the calls above did not spill into
    // their attribute words.
    EXPECT_EQ(t->NADOnScr(), 3);
    EXPECT_EQ(t->IOnScr(), 3);
    t->ADBSetDetAtr(2, atrSelected);
    // ADChangeDetAtr toggles, so two calls leave piece 3 unselected and only piece 2 is counted.
    t->ADChangeDetAtr(3, atrSelected);
    t->ADChangeDetAtr(3, atrSelected);
    EXPECT_EQ(t->ADNdet(atrSelected), 1);
    EXPECT_TRUE(t->ADRealDet(1));
    // A piece counts as real while it is on screen and no placeholder; piece 1 fails by the second
    // condition and piece 2, below, by the first.
    t->ADBSetDetAtr(1, atrPlaceholder);
    EXPECT_FALSE(t->ADRealDet(1));
    t->ADBClrDetAtr(2, atrOnScreen);
    EXPECT_FALSE(t->ADRealDet(2));
    // Copies from the first piece to the second: 3 takes over 1's whole attribute word, the
    // placeholder bit with it.
    t->ADCopyShowT(1, 3);
    EXPECT_TRUE(t->ADTestDetAtr(3, atrPlaceholder));

    // The viewer's next button: the last piece on screen is hidden and the one after it shown.
    t->ADBSetDetAtr(2, atrHidden);
    // With a step of -1 the turn passes from piece 3 down to piece 2, so the hidden bit changes
    // places between them.
    t->NxtOnscr(-1);
    EXPECT_TRUE(t->ADTestDetAtr(3, atrHidden));
    EXPECT_FALSE(t->ADTestDetAtr(2, atrHidden));
    for (int32_t i = 1; i <= 3; ++i)
        t->ADBClrDetAtr(i, atrOnScreen);
    // A full copy of the table, taken once no piece is on screen. Stepping must then find nothing
    // to show, return, and leave the attribute words as they were.
    const screenmodel before = t->p;
    t->NxtOnscr(1);
    for (int32_t i = 1; i <= 3; ++i)
        EXPECT_EQ(t->p[i].ShowT, before[i].ShowT) << i;
}

// The flag is a request for the next fetch and is cleared by it; the chosen point stays in the
// position's zeroingrul.
TEST_F(MemModTest, ZeroingRuleServesOneFetchOnly)
{
    OpenTiny();
    // Zero means that no point is chosen, so the fetch grades as usual, yet it still uses up the
    // flag.
    t->p[1].zeroingrul = 0;
    t->usezeroingrule = true;
    ExpectPoints(Contour(*Fetch(1, false, 3)), {{-51, -31}, {0, -31}, {51, -31}, {51, 32}, {-51, 32}});
    EXPECT_FALSE(t->usezeroingrule);

    // Point 1 keeps its place; every other corner moves by its rule less point 1's.
    activepoint a;
    a.det = 1;
    a.pnt = 1;
    // Point 1's own rule is (-1, -1). Taken from the rule (1, 2) of the corner (50, 30) it leaves
    // (2, 3), hence (52, 33). The mid point follows its neighbours: half way between -50 and 52 is
    // 1.
    t->ADSetZeroingRulex(a);
    t->usezeroingrule = true;
    ExpectPoints(Contour(*Fetch(1, false, 3)), {{-50, -30}, {1, -30}, {52, -30}, {52, 33}, {-50, 33}});
    EXPECT_FALSE(t->usezeroingrule);
    ExpectPoints(Contour(*Fetch(1, false, 3)), {{-51, -31}, {0, -31}, {51, -31}, {51, 32}, {-51, 32}});
}

// Storing takes a placed piece back to centred points, so the position has to take up whatever the
// centre moved by.
TEST_F(MemModTest, StoredPieceKeepsItsPlaceAndItsMarkTemplate)
{
    OpenTiny();
    auto d = Fetch(1);
    d->nmark = 1;
    d->mark[1].tp = 0;
    d->mark[1].name = d->mark[1].savename = QStringLiteral("Piece &D");
    // A corner dragged in the view; the piece comes back placed.
    d->w[3].x += 20;
    // The drag widens the box from 0..100 to 0..120, so its centre goes from x = 50 to x = 60. If
    // the position stayed at 50, the piece would jump 10 to the left on the next fetch.
    t->ADSave1Det(*d, 1);
    EXPECT_EQ(buf->d[1].mark[1].name, QStringLiteral("Piece &D"));
    auto again = Fetch(1);
    EXPECT_EQ(again->mark[1].name, QStringLiteral("Piece Rectangle"));
    EXPECT_EQ(again->mark[1].savename, QStringLiteral("Piece &D"));
    // Re-centred on its wider box, the piece still lies where the view left it.
    ExpectPoints(Contour(*again), {{0, 0}, {50, 0}, {120, 0}, {100, 60}, {0, 60}});
    // Saving has also left the piece with an id that is not zero, which clones use to refer to
    // their parent.
    EXPECT_NE(buf->md.d[0].detid, 0);
}

TEST_F(MemModTest, AddingStopsAtTheModelCapacity)
{
    EmptyModel();
    auto empty = NewDet();
    // A piece without points is accepted and becomes a placeholder, drawn as a 100 x 100 square
    // about its position: -50 + 5 = -45 and -50 + 6 = -44.
    ASSERT_TRUE(t->ADAddDet(*empty, 5, 6));
    EXPECT_TRUE(t->ADTestDetAtr(1, atrPlaceholder));
    EXPECT_FALSE(t->ADRealDet(1));
    ExpectPoints(Contour(*Fetch(1)), {{-45, -44}, {55, -44}, {55, 56}, {-45, 56}});

    // The count is set directly instead of adding 191 pieces, so that the next add takes the last
    // free place and the one after it is refused with the count unchanged.
    buf->md.ndet = MaxModelPieces - 1;
    ASSERT_TRUE(t->ADAddDet(*RectDet(10, 10), 0, 0));
    EXPECT_EQ(buf->md.ndet, 192);
    EXPECT_FALSE(t->ADAddDet(*RectDet(10, 10), 0, 0));
    EXPECT_EQ(buf->md.ndet, 192);
    ASSERT_EQ(ErrorKeys().size(), 1u);
    EXPECT_TRUE(ErrorKeys()[0].startsWith(QStringLiteral("cm037")));
    EXPECT_TRUE(ErrorKeys()[0].contains(QStringLiteral("192")));
}

TEST_F(MemModTest, StoringOutsideThePositionTableIsFatal)
{
    EmptyModel();
    for (const int32_t n : {0, 201}) {
        SCOPED_TRACE(n);
        // Reset on each pass, so that the second number has to raise its own box and is not
        // covered by the first.
        FatalShown = false;
        Dialogs().ExpectBox(TMsgKind::Fatal, TMsgButton::Ok, QStringLiteral("Hold Det ERROR"));
        t->ADHold1Det(*RectDet(10, 10), n);
    }
}

// Later pieces move down one place, so piece 2 is compared with what is now piece 1. The contours
// before and after the deletion are compared without tolerance, which would expose a piece that
// was placed, stored and centred again on the way.
TEST_F(MemModTest, DeletingAPieceChangesNoOtherPiece)
{
    OpenTiny();
    // The triangle turned, the half mirrored and shown whole: none of it may be baked in by the deletion.
    t->p[2].ADAng = 0.5f;
    t->ADBSetDetAtr(3, atrMirrored);
    t->p[3].ADMAng = 0.3f;
    t->ADBSetDetAtr(3, atrSymmetric);
    auto tri = Fetch(2);
    auto half = Fetch(3);
    // The stored points are copied before the deletion, since the slots they come from are about
    // to be filled by other pieces. Note the indexes: buf->d and t->p count from 1, buf->md.d from
    // 0.
    const std::vector<detpoint> triStored = buf->d[2].w;
    const std::vector<detpoint> halfStored = buf->d[3].w;
    const uint16_t triId = buf->md.d[1].detid;
    const QByteArray file1 = ReadBytes(Base() + QStringLiteral("/TINY3.$/1.ptn"));
    const QByteArray file3 = ReadBytes(Base() + QStringLiteral("/TINY3.$/3.ptn"));

    // In TINY3 the other two are clones of the rectangle; they are released, not changed.
    bool delclones = false;
    // delclones is an output here: it goes in false and comes back true because the deleted piece
    // had clones.
    t->ADDelDet(1, delclones);
    EXPECT_TRUE(delclones);
    EXPECT_EQ(buf->md.d[0].prntid, 0);
    EXPECT_EQ(buf->md.d[1].prntid, 0);
    ASSERT_EQ(buf->md.ndet, 2);
    EXPECT_EQ(ModelChangeCounter, 1);
    EXPECT_EQ(buf->md.d[0].detname, QStringLiteral("Triangle"));
    EXPECT_EQ(buf->md.d[0].detid, triId);
    EXPECT_TRUE(TestBitW(buf->md.status, StatusChanged));
    auto tri1 = Fetch(1);
    auto half2 = Fetch(2);
    EXPECT_EQ(Contour(*tri1), Contour(*tri));
    EXPECT_EQ(Contour(*half2), Contour(*half));
    EXPECT_EQ(tri1->npoint, tri->npoint);
    ASSERT_EQ(buf->d[1].w.size(), triStored.size());
    ASSERT_EQ(buf->d[2].w.size(), halfStored.size());
    // The half is followed point by point in its stored form, since its turn, mirror and unfolding
    // are applied by the fetch and could hide a change underneath.
    for (size_t k = 0; k < halfStored.size(); ++k) {
        EXPECT_EQ(buf->d[2].w[k].x, halfStored[k].x) << k;
        EXPECT_EQ(buf->d[2].w[k].y, halfStored[k].y) << k;
    }
    // A depository model changes on disk only when it is saved.
    EXPECT_EQ(ReadBytes(Base() + QStringLiteral("/TINY3.$/1.ptn")), file1);
    EXPECT_EQ(ReadBytes(Base() + QStringLiteral("/TINY3.$/3.ptn")), file3);
}

// Clones name their parent by id, not by place in the model, so the link holds when places shift.
// Once the parent goes, prntid must return to 0, or it would name a piece that no longer exists.
TEST_F(MemModTest, DeletingAParentReleasesItsClones)
{
    EmptyModel();
    AddRect(50, 30, 0, 0);
    auto parent = Fetch(1);
    ASSERT_TRUE(t->ADAddClone(*parent, 200, 0));
    ASSERT_TRUE(t->ADAddClone(*Fetch(1), 400, 0));
    const uint16_t parentId = buf->md.d[0].detid;
    EXPECT_EQ(buf->md.d[1].prntid, parentId);
    EXPECT_EQ(buf->md.d[2].prntid, parentId);
    // FindParent turns the link into a place: piece 3 has its parent at place 1.
    EXPECT_EQ(t->FindParent(3), 1);
    EXPECT_TRUE(t->ExistClone(parentId));
    EXPECT_NE(buf->md.d[1].detid, buf->md.d[2].detid);
    bool delclones = false;
    t->ADDelDet(1, delclones);
    EXPECT_TRUE(delclones);
    EXPECT_EQ(buf->md.d[0].prntid, 0);
    EXPECT_EQ(buf->md.d[1].prntid, 0);
    EXPECT_EQ(t->ADGetDet(*parent, 1, 2), true);
    // The second clone was added at x = 400 as piece 3 and is piece 2 now, so its position moved
    // down together with its record.
    EXPECT_NEAR(t->p[2].ADXP, 400, 0.01);
}

// In a temporary model the numbered piece files mirror the model after each store, so a change of
// numbering must be carried over to the files as well.
TEST_F(MemModTest, TemporaryModelWritesEveryStoreThrough)
{
    OpenTinyTemp();
    EXPECT_TRUE(t->tmpmodel);
    const QString folder = TempFolder();
    auto tri = Fetch(2, false);
    tri->w[2].x += 10;
    t->ADSave1Det(*tri, 2);
    auto read = NewDet();
    int32_t version = 0;
    ASSERT_TRUE(ReadDetFile(*read, folder + QStringLiteral("2.ptn"), version));
    // Points count from 1, so w[2] is the triangle's corner (40, -30); 40 + 10 = 50 must already
    // be in the file, with no separate save of the model.
    EXPECT_NEAR(read->w[2].x, 50, 0.01);

    // A placeholder has no file.
    t->ADInitDetBySpec(2);
    EXPECT_TRUE(t->ADTestDetAtr(2, atrPlaceholder));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("2.ptn")));
    ExpectPoints(Contour(*Fetch(2, false)), {{-50, -50}, {50, -50}, {50, 50}, {-50, 50}});

    // Deleting the rectangle moves the other two down: their files follow them and the last one goes.
    bool delclones = false;
    t->ADDelDet(1, delclones);
    // The placeholder moves from place 2 to place 1, and as it has no file, 1.ptn must go too. The
    // fold moves from 3 to 2 and takes its file along, which leaves nothing for 3.ptn.
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("1.ptn")));
    ASSERT_TRUE(ReadDetFile(*read, folder + QStringLiteral("2.ptn"), version));
    EXPECT_EQ(read->inf.detname, QStringLiteral("Fold"));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("3.ptn")));

    // The piece files are already up to date; this writes the model's own record with the
    // positions, which the second model then reads back. Its d[1] is piece 2, as that list counts
    // from 0.
    t->SaveModelSpec();
    auto reread = NewModel();
    modelnamer namer = buf->md.dp.cm;
    ASSERT_TRUE(LoadModel(*reread, namer, true));
    EXPECT_EQ(reread->ndet, 2);
    EXPECT_TRUE(TestBitW(reread->wrd, WrdPositionsSaved));
    EXPECT_EQ(reread->d[1].xp, t->p[2].ADXP);
}

// One unreadable piece does not stop the opening: it is reported, its place is taken by a
// placeholder and the others load as usual.
TEST_F(MemModTest, OpeningKeepsADamagedPieceFile)
{
    ASSERT_TRUE(CopyFolderFiles(DataPath(QStringLiteral("pattern/model371/TINY3.$")), TempFolder()));
    const QByteArray damaged("6 0 6000.0 150\n0 0 3 1\n");
    ASSERT_TRUE(QFile::remove(TempFolder() + QStringLiteral("2.ptn")));
    {
        // The inner block closes the file, so its bytes are on disk before the model is opened.
        QFile f(TempFolder() + QStringLiteral("2.ptn"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(damaged);
    }
    dlgprocessor dp;
    InitDlgProcessor(dp);
    dp.cm.name = QStringLiteral("TINY3");
    dp.cm.tempmodel = true;
    // The opening call below is given no model name, so the selection has to be saved first for it
    // to be found.
    ASSERT_TRUE(SaveModelSelection(dp));
    Dialogs().ExpectBox(TMsgKind::Error);
    ASSERT_TRUE(OpenTempModelInMemMod(*t, *buf));
    EXPECT_TRUE(t->ADTestDetAtr(2, atrPlaceholder));
    EXPECT_TRUE(t->ADRealDet(1));
    // Although a temporary model drops the file of a piece turned into a placeholder, here the
    // file must stay byte for byte, so that its contents are not lost by merely opening the model.
    EXPECT_EQ(ReadBytes(TempFolder() + QStringLiteral("2.ptn")), damaged);
}

TEST_F(MemModTest, OpeningAMissingModelFails)
{
    dlgprocessor dp;
    InitDlgProcessor(dp);
    dp.cm = Namer(QStringLiteral("NOSUCH"));
    // Set to true beforehand, so that the check below shows the failed opening clearing it.
    dp.loaded = true;
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, QStringLiteral("NOSUCH.@@M"));
    EXPECT_FALSE(OpenModelInMemMod(dp, *t, *buf));
    EXPECT_FALSE(dp.loaded);
    EXPECT_EQ(buf->md.ndet, 0);
}

TEST_F(MemModTest, TransitFilesMatchTheGoldenPieces)
{
    OpenTiny();
    t->ADBClrDetAtr(2, atrOnScreen);
    t->p[3].ADAng = Pi / 2;
    // Two of three pieces are written, as piece 2 was taken off screen; piece 3 goes out turned by
    // a quarter. The model file beside them still lists all three.
    EXPECT_EQ(t->TransitDetSections(), 2);
    EXPECT_TRUE(BytesEqual(ReadBytes(TransitDetFileName()),
                           ReadBytes(DataPath(QStringLiteral("pattern/memmod/KRVSECDet.dat")))));
    auto model = NewModel();
    CompPieceTable table;
    ASSERT_TRUE(ReadModelFile(TransitModelFileName(), *model, table));
    EXPECT_EQ(model->ndet, 3);
    EXPECT_EQ(model->name, buf->md.name);

    for (int32_t i = 1; i <= 3; ++i)
        t->ADBClrDetAtr(i, atrOnScreen);
    // The earlier file is removed first, so its absence below means that a run with no pieces on
    // screen did not create one.
    QFile::remove(TransitDetFileName());
    EXPECT_EQ(t->TransitDetSections(), 0);
    EXPECT_FALSE(QFile::exists(TransitDetFileName()));
}

TEST_F(MemModTest, UndoRingStepsThroughItsSnapshots)
{
    EmptyModel();
    AddRect(10, 10, 0, 0);
    // InitUndo takes the depth from this setting, so it must be written before the call. A depth
    // of 2 means two steps back, which takes three snapshots.
    RegIni->WriteInteger(QStringLiteral("krvtmod"), QStringLiteral("memory"), 2);
    t->InitUndo();
    // Undo and redo with nothing recorded do nothing.
    t->p[1].ADXP = 7;
    t->Undo(-1);
    t->Undo(1);
    EXPECT_EQ(t->p[1].ADXP, 7);

    // State k has the piece at x = k; SaveUndo after each.
    auto state = [&](float k) {
        t->p[1].ADXP = k;
        auto d = Fetch(1, false);
        d->w[1].y = k;
        // The position is put back after storing, so the snapshot holds x = k whatever ADHold1Det
        // does to it. Both the position and a stored point carry k, to show that undo restores the
        // two together.
        const float keep = t->p[1].ADXP;
        t->ADHold1Det(*d, 1);
        t->p[1].ADXP = keep;
        t->SaveUndo(nullptr);
    };
    auto x = [&] { return t->p[1].ADXP; };
    QAction back, forward;
    struct Step {
        const char *shows;
        int32_t undo; // 0 records a new state
        float want;
        bool canBack, canForward;
    };
    state(1);
    state(2);
    state(3);
    // The steps form one walk and depend on their order. A step past either end changes nothing,
    // and the button for that direction is off as soon as the end is reached.
    const Step steps[] = {
        {"back to the second state", -1, 2, true, true}, {"back to the first", -1, 1, false, true},
        {"nothing left to undo", -1, 1, false, true},    {"forward again", 1, 2, true, true},
        {"forward to the last", 1, 3, true, false},      {"nothing left to redo", 1, 3, true, false},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.shows);
        t->Undo(s.undo);
        EXPECT_EQ(x(), s.want);
        t->SetUndoAction(&back, &forward);
        EXPECT_EQ(back.isEnabled(), s.canBack);
        EXPECT_EQ(forward.isEnabled(), s.canForward);
    }
    // A fourth snapshot overwrites slot 0: two steps back reach the second state, no further.
    state(4);
    t->Undo(-1);
    t->Undo(-1);
    t->Undo(-1);
    EXPECT_EQ(x(), 2);
    // The third step back above had nowhere to go. The stored point agrees with the position;
    // stored points count from 0, so w[0] is the w[1] that state() set.
    EXPECT_NEAR(buf->d[1].w[0].y, 2, 0.001);

    // A snapshot shares every piece it did not change.
    state(5);
    // Copying the model copies no piece data: both copies refer to the same slot until one of them
    // changes it, which keeps many snapshots affordable.
    ModXY copy = *buf;
    EXPECT_TRUE(copy.d.SharesSlotWith(1, buf->d, 1));

    RegIni->WriteInteger(QStringLiteral("krvtmod"), QStringLiteral("memory"), 1000);
    t->InitUndo();
    for (int32_t k = 1; k <= 1001; ++k) {
        t->p[1].ADXP = float(k);
        t->SaveUndo(nullptr);
    }
    // One step more than the ring can give: 1000 snapshots are kept, numbers 2 to 1001, so the
    // last call finds nothing and x stays at 2.
    for (int32_t k = 0; k < 1000; ++k)
        t->Undo(-1);
    // 999 steps back from the last of 1001 snapshots.
    EXPECT_EQ(x(), 2);

    // A depth of 0 turns undo off: SaveUndo may still be called, but neither button comes on.
    RegIni->WriteInteger(QStringLiteral("krvtmod"), QStringLiteral("memory"), 0);
    t->InitUndo();
    t->SaveUndo(nullptr);
    t->SetUndoAction(&back, &forward);
    EXPECT_FALSE(back.isEnabled());
    EXPECT_FALSE(forward.isEnabled());
}
