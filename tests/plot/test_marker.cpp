/*
 * Checks the marker calculations on one small hand-built marker whose numbers can be worked out on
 * paper. SmallMarker fills the frame, patterns, descriptions, pieces and sections, and the fixture
 * hands a fresh copy to each test, so a test may change it freely. Several results are also
 * written back into the marker: CalcMarkerLength fills frame.a.d, which the texts, set counts and
 * mirroring then read. A test using those therefore calls it first or sets the field itself.
 */
#include "krv_test.h"

#include "d_Common.h"
#include "d_baseinit.h"
#include "d_msg.h"
#include "d_syst.h"
#include "mk_descr.h"
#include "mk_layout.h"
#include "mk_marker.h"


#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;
using namespace markbits;

namespace
{

// Two patterns of one complect: a paired piece (100 x 40, two per set) and a piece on the fold (60 x 50, one
// per set). Placed: two copies of the first (right edges 100 and 210) and the fold piece (right edge 160,
// centre 150 across); one copy of the first moved out. Two sections from X = 10: 100 long with a gap of 5,
// then 150.
std::unique_ptr<fullmark> SmallMarker()
{
    auto fm = std::make_unique<fullmark>();
    // The full clear also leaves iaBalancePairs on, which the pair checks in the set count test
    // rely on.
    ClearMarker(*fm, true);
    baseframe &f = fm->frame;
    f.md.name = u" Model A "_s;
    f.a.h = 200;
    f.nfiles = 2;
    f.nc = 1;
    fm->pattn[1].idxy = 11;
    fm->pattn[1].N0 = 2;
    fm->pattn[1].iComp = 1;
    fm->pattn[1].square = 1000;
    fm->pattn[2].idxy = 12;
    fm->pattn[2].N0 = 1;
    fm->pattn[2].iComp = 1;
    fm->pattn[2].square = 500;

    f.nt = 2;
    description &d1 = fm->descr[1];
    d1.dl = 100;
    d1.hl = 40;
    d1.sq = 1000;
    d1.objfile = 1;
    d1.objcomp = 1;
    d1.prnttype = 1;
    d1.idxy = 11;
    // A non-zero angle, so that mirroring shows as a change of sign.
    d1.angle = 0.25f;
    SetBitW(d1.wrd0, wrdPaired);
    description &d2 = fm->descr[2];
    d2.dl = 60;
    d2.hl = 50;
    d2.sq = 500;
    d2.objfile = 2;
    d2.objcomp = 1;
    d2.prnttype = 2;
    d2.idxy = 12;
    SetBitW(d2.wrd0, wrdFold);

    f.nn = 3;
    // Moved-out pieces follow the nn placed ones in markr, so the single one here is slot 4.
    f.nmove = 1;
    const struct {
        int16_t nyr;
        float xp, yp;
        // The magnitude of nyr is the index into descr; the sign is separate, so -1 still means
        // description 1.
        uint16_t idc;
    } pieces[] = {{1, 50, 20, 1}, {1, 160, 80, 1}, {2, 130, 150, 2}, {-1, 0, 0, 3}};
    for (int32_t i = 1; i <= 4; ++i) {
        // Has to come before the assignments below, since initialising puts idc back to 0.
        InitMarkerPiece(*fm, i);
        fm->markr[i].nyr = pieces[i - 1].nyr;
        fm->markr[i].xp = pieces[i - 1].xp;
        fm->markr[i].yp = pieces[i - 1].yp;
        fm->markr[i].idc = pieces[i - 1].idc;
    }
    // The sections are filled in but stay out of use until a test sets frame.nsec to 2.
    f.sqlx = 10;
    fm->sec[1].len = 100;
    fm->sec[1].w = 5;
    fm->sec[2].len = 150;
    return fm;
}

// Gives each test its own marker. Message texts are opened only by the tests that ask for them.
class MarkerTest : public KrvTest
{
protected:
    void SetUp() override
    {
        KrvTest::SetUp();
        fm = SmallMarker();
    }
    // The folder and the language number must be in place before OpenMsgFiles is called. Needed by
    // tests that compare whole texts such as "Plies:12".
    void OpenEnglishTexts()
    {
        ProgDir = SourcePath(u"lang/"_s);
        RegIni->WriteInteger(u"common"_s, u"language"_s, 1);
        OpenMsgFiles();
    }
    void TearDown() override
    {
        // Runs after every test, whether or not it opened the texts, and before the base fixture
        // is taken down.
        CloseMsgFiles();
        KrvTest::TearDown();
    }
    std::unique_ptr<fullmark> fm;
};

} // namespace

TEST_F(MarkerTest, LengthAndArea)
{
    // The length is the larger of the pieces' right edge and the end of the sections. With
    // sections, 260 is 10 + 100 + 150, which beats the right edge 210; the gap of 5 is not in the
    // sum. With centres only, piece 2 counts with its xp of 160.
    struct Case {
        const char *name;
        uint16_t nsec;
        bool centres;
        bool margins;
        int16_t count;
        float length;
    } cases[] = {
        {"right edges", 0, false, false, 3, 210},
        {"sections longer than the pieces", 2, false, false, 3, 260},
        {"centres only", 0, true, false, 3, 160},
        {"margins widen each side", 0, false, true, 3, 215},
        {"no pieces, sections", 2, false, false, 0, 260},
        {"no pieces, no sections", 0, false, false, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new marker for each row, so flags and lengths from the row before cannot leak in.
        auto m = SmallMarker();
        m->frame.nsec = c.nsec;
        PutBitW(m->frame.a.ia, iaCentresOnly, c.centres);
        PutBitW(m->frame.a.ia, iaMargins, c.margins);
        // Set in all rows but counted only where iaMargins is on: 210 + 5 = 215.
        m->descr[1].PlusX = 5;
        m->descr[1].PlusY = 3;
        EXPECT_FLOAT_EQ(CalcMarkerLength(*m, c.count), c.length);
        EXPECT_FLOAT_EQ(m->frame.a.d, c.length);
    }
    // Two pieces of 1000 and the fold piece of 500; the fourth, moved-out piece adds another 1000
    // in the next call. The latest sum is also kept in frame.fz.
    EXPECT_FLOAT_EQ(CalcMarkerPieceArea(*fm, 3), 2500);
    EXPECT_FLOAT_EQ(CalcMarkerPieceArea(*fm, MarkerPieceCount(*fm)), 3500) << "the moved piece counts when asked";
    EXPECT_FLOAT_EQ(fm->frame.fz, 3500);
    EXPECT_FLOAT_EQ(CalcMarkerPieceArea(*fm, 0), 0);

    // A group description carries no margins of its own; spacing is added to both sizes.
    SetBitW(fm->frame.a.ia, iaMargins);
    fm->descr[1].PlusX = 5;
    fm->descr[1].PlusY = 3;
    // The sign of the index does not matter for the size: 100 + 2 * 5 = 110, and across 40 + 2 * 3
    // = 46.
    EXPECT_FLOAT_EQ(SizeXType(*fm, -1), 110);
    EXPECT_FLOAT_EQ(SizeYType(*fm, 1), 46);
    // With the group bit the margin of 5 a side drops out and only evolve is added: 100 + 2 = 102,
    // not 112.
    SetBitW(fm->descr[1].wrd0, wrdGroup);
    SetBitW(fm->frame.a.ia1, ia1Evolve);
    fm->descr[1].evolve = 2;
    EXPECT_FLOAT_EQ(SizeXType(*fm, 1), 102);
}

TEST_F(MarkerTest, ExtentsAndTheFoldPiece)
{
    float right = 0, top = 0;
    // The highest edge is that of the fold piece, 150 + 50 / 2 = 175. MarkerMaxTop below takes the
    // same piece only up to its centre line at 150.
    MarkerExtents(*fm, right, top);
    EXPECT_FLOAT_EQ(right, 210);
    EXPECT_FLOAT_EQ(top, 175);
    EXPECT_FLOAT_EQ(MarkerMaxTop(*fm), 150) << "the fold piece counts with its centre line";
    // With the fold piece lowered, piece 2 becomes the highest: 80 + 40 / 2 = 100.
    fm->markr[3].yp = 50;
    EXPECT_FLOAT_EQ(MarkerMaxTop(*fm), 100);
    // Without placed pieces both outputs must be overwritten with 0, not left at the earlier 210
    // and 175.
    fm->frame.nn = 0;
    MarkerExtents(*fm, right, top);
    EXPECT_EQ(std::pair(right, top), std::pair(0.0f, 0.0f));
}

TEST_F(MarkerTest, BadDescriptionIndexIsAProgrammingError)
{
    // Index 3 is just past frame.nt = 2. The expected box is registered before the call that
    // raises it; the call then returns 0 and asks the program to quit.
    Dialogs().ExpectBox(TMsgKind::Fatal, TMsgButton::Ok, u"SizeYType illegal type : 3"_s);
    EXPECT_FLOAT_EQ(SizeYType(*fm, 3), 0);
    EXPECT_EQ(Dialogs().QuitRequests(), 1);
}

TEST_F(MarkerTest, SortingByRightEdgeCarriesTheTraceCutOuts)
{
    fm->t.NCUTOUT = 2;
    // The code holds the piece number times 1000 plus the last value, so 2005 is piece 2 with 5.
    // Right edges 100, 210 and 160 make slots 2 and 3 change places, and both the piece number and
    // the code must follow: 2005 becomes 3005.
    fm->t.CUTOUTP[1] = {2005, 2, 5};
    fm->t.CUTOUTP[2] = {3007, 3, 7};
    SortPiecesByRightEdge(*fm, 1, 3);
    EXPECT_FLOAT_EQ(fm->markr[1].xp, 50);
    EXPECT_FLOAT_EQ(fm->markr[2].xp, 130);
    EXPECT_FLOAT_EQ(fm->markr[3].xp, 160);
    EXPECT_EQ(fm->t.CUTOUTP[1].piece, 3);
    EXPECT_EQ(fm->t.CUTOUTP[1].code, 3005);
    EXPECT_EQ(fm->t.CUTOUTP[2].piece, 2);
    EXPECT_EQ(fm->t.CUTOUTP[2].code, 2007);

    // Equal right edges: the lower piece first.
    fm->markr[1] = fm->markr[3];
    // Slots 1 and 3 now both end at 210, while slot 2 ends at 160 and moves to the front. The tie
    // is therefore decided in slots 2 and 3.
    fm->markr[1].yp = 90;
    fm->markr[3].yp = 10;
    SortPiecesByRightEdge(*fm, 1, 3);
    EXPECT_FLOAT_EQ(fm->markr[2].yp, 10);
    EXPECT_FLOAT_EQ(fm->markr[3].yp, 90);
}

TEST_F(MarkerTest, SetNumbersAndPieceIds)
{
    EXPECT_EQ(FirstFreeSetNumber(*fm), 4) << "the moved piece's number 3 is taken too";
    fm->frame.nmove = 0;
    EXPECT_EQ(FirstFreeSetNumber(*fm), 3);
    // With only MarkerSetNumbers in use the answer is 1, not one past the largest number.
    for (int32_t i = 1; i <= 3; ++i)
        fm->markr[i].idc = MarkerSetNumbers;
    EXPECT_EQ(FirstFreeSetNumber(*fm), 1);

    // Id 1 is taken by piece 2, so piece 1, which has none yet, gets 2. Asking for an id can thus
    // change the piece; one already set is returned as it is.
    fm->markr[2].id = 1;
    EXPECT_EQ(PieceIdOf(*fm, 1), 2);
    EXPECT_EQ(fm->markr[1].id, 2) << "stored in the piece";
    EXPECT_EQ(PieceIdOf(*fm, 2), 1);
    EXPECT_EQ(PieceIdOf(*fm, 3), 3);
}

TEST_F(MarkerTest, TitleWidthLengthAndLayUpTexts)
{
    OpenEnglishTexts();
    lenformat mm;
    // The blanks around the stored name are trimmed, and an x stands in until LONumb is set.
    EXPECT_EQ(MarkerModelTitle(*fm), u"Model A / x"_s);
    fm->frame.LONumb = 7;
    EXPECT_EQ(MarkerModelTitle(*fm), u"Model A / 7"_s);

    // The length texts read frame.a.d, so it must be computed first.
    CalcMarkerLength(*fm, 3);
    EXPECT_EQ(MarkerWidthText(*fm, mm, 0), u"h 200 "_s);
    EXPECT_EQ(MarkerLengthText(*fm, false, mm, 0), u"d 210 "_s);
    // The extra is added to the total in both texts but shown differently: 200 + 5 gives "205
    // (-5)", 210 + 20 gives "230 (210+20)".
    EXPECT_EQ(MarkerWidthText(*fm, mm, 5), u"h 205 (-5)  "_s);
    EXPECT_EQ(MarkerLengthText(*fm, false, mm, 20), u"d 230 (210+20)  "_s);
    SetBitW(fm->frame.a.ia1, ia1Shrink);
    // kx goes with the length and ky with the width; a positive percentage is printed with its
    // plus sign.
    fm->frame.a.kx = 1.5f;
    fm->frame.a.ky = -2;
    EXPECT_EQ(MarkerLengthText(*fm, false, mm, 0), u"d 210(+1.5%)"_s);
    EXPECT_EQ(MarkerWidthText(*fm, mm, 0), u"h 200(-2%)"_s);
    ClearBitW(fm->frame.a.ia1, ia1Shrink);

    // Sections 1 and 2 and the rest of the marker after them, which is empty here.
    // The text shows the length last computed.
    fm->frame.nsec = 2;
    CalcMarkerLength(*fm, 3);
    EXPECT_EQ(MarkerLengthText(*fm, true, mm, 0), u"d 260 (100+150+0)  "_s);
    // Section 2 now ends at 10 + 100 + 5 + 50 = 165, so the pieces decide the length again and the
    // rest is 210 - 165 = 45. Before, the sections ended at 265, past the length of 260, and the
    // rest was shown as 0 rather than -5.
    fm->sec[2].len = 50;
    CalcMarkerLength(*fm, 3);
    EXPECT_EQ(MarkerLengthText(*fm, true, mm, 0), u"d 210 (100+50+45)  "_s);
    EXPECT_EQ(MarkerLengthText(*fm, false, mm, 0), u"d 210 "_s);

    EXPECT_EQ(MarkerLayUpText(*fm), QString());
    fm->frame.nlays = 12;
    EXPECT_EQ(MarkerLayUpText(*fm), u"Plies:12"_s);
    fm->frame.nrep = 3;
    fm->frame.nclr = 3;
    // Colours count from index 1; entry 0 is not printed.
    fm->frame.nlclr = {0, 4, 5, 3};
    EXPECT_EQ(MarkerLayUpText(*fm), u"Plies:12 x3  Colours:4:5:3"_s);
}

TEST_F(MarkerTest, SetLetters)
{
    // Zero and below give no letter. The small letters are not in plain order: 31 is r where e
    // would be expected, and z comes at 53 instead of 52.
    const std::pair<int32_t, const char *> cases[] = {{-1, ""}, {0, ""},  {1, "A"},  {5, "E"},  {26, "Z"},
                                                      {27, "a"}, {30, "d"}, {31, "r"}, {32, "f"}, {53, "z"}};
    for (const auto &[n, letter] : cases) {
        SCOPED_TRACE(n);
        EXPECT_EQ(SetLetter(n), QString::fromLatin1(letter));
    }
}

TEST_F(MarkerTest, LabelsBecomePointsWithHundredthsOfADegree)
{
    marklabel l;
    l.x = 10;
    l.y = 20;
    l.tx = 2.5f;
    l.ty = 3.5f;
    l.clr = 5;
    // The label's angle is in radians: 450 degrees, less a whole turn, is 90 degrees or 9000
    // hundredths.
    l.a = float(M_PI / 2 + 2 * M_PI);
    detpoint p;
    // Leftovers in the point, which the conversion must reset.
    p.t = 7;
    p.ids = u"old"_s;
    p.at = -5;
    MarkLabelToDetPoint(l, p);
    EXPECT_EQ(std::pair(p.x, p.y), std::pair(10.0f, 20.0f));
    EXPECT_EQ(p.c, 2) << "half to even";
    EXPECT_EQ(p.ct, 4);
    EXPECT_EQ(p.clt, 5);
    EXPECT_EQ(p.ax, 9000) << "a whole turn taken off";
    EXPECT_EQ(p.t, 0);
    EXPECT_EQ(p.at, 0);
    EXPECT_TRUE(p.ids.isEmpty());
    // A negative angle within one turn keeps its sign; it is not turned into 31500.
    l.a = float(-M_PI / 4);
    MarkLabelToDetPoint(l, p);
    EXPECT_EQ(p.ax, -4500);
}

TEST_F(MarkerTest, ClearingKeepsWhatItMustAndResetsTheRest)
{
    baseframe &f = fm->frame;
    // Values that differ from the defaults, so that a field left alone can be told from one that
    // was reset.
    f.a.edist = 3;
    f.a.kus = 0.5f;
    f.a.ia = 0xFFFF;
    f.a.ia1 = 0xFFFF;
    f.a.es = 4;
    f.fz = 77;
    f.LOAlias = u"12"_s;
    f.code = true;
    f.nlclr[6] = 9;
    f.mlx.n = 2;
    f.mlx.l[1].name = u"L"_s;
    f.md.cpath = u"/elsewhere"_s;
    fm->sec[3].wa = 4;
    fm->sec[3].up = 0;
    fm->lstch[1].len = 8;
    fm->t.NHIDSecn = 5;
    fm->t.NCUTOUT = 4;
    fm->b.nxy = 2;
    fm->b.blkp.resize(10);
    fm->mrkloaded = true;
    fm->guidstr = u"{g}"_s;

    ClearMarker(*fm, false);
    EXPECT_FLOAT_EQ(f.a.h, 200) << "the frame stays without a full clear";
    EXPECT_FLOAT_EQ(f.a.edist, 3);
    EXPECT_EQ(f.md.cpath, u"/elsewhere"_s);
    // A partial clear drops just this one flag from ia, and ia1KeepMoved from ia1; the other
    // options survive.
    EXPECT_EQ(f.a.ia, 0xFFFF & ~(1 << iaTrace));
    EXPECT_EQ(f.a.ia1, 0xFFFF & ~(1 << ia1KeepMoved));
    EXPECT_FLOAT_EQ(f.a.es, 0);
    EXPECT_FLOAT_EQ(f.a.d, 0);
    EXPECT_FLOAT_EQ(f.fz, 77) << "the area is left to the next count";
    EXPECT_EQ(f.nn, 0);
    EXPECT_EQ(f.nmove, 0);
    EXPECT_EQ(f.nt, 0);
    EXPECT_EQ(f.nfiles, 0);
    EXPECT_EQ(f.nsec, 0);
    EXPECT_EQ(f.cadver, 371);
    EXPECT_EQ(f.win, 1);
    EXPECT_EQ(f.LOAlias, u"*"_s);
    EXPECT_FALSE(f.code);
    EXPECT_TRUE(f.md.name.isEmpty());
    EXPECT_EQ(f.nlclr[6], 0);
    EXPECT_EQ(f.mlx.n, 0);
    EXPECT_TRUE(f.mlx.l[1].name.isEmpty());
    // The default of up is 1, not 0, so zeroing the section would not do.
    EXPECT_EQ(fm->sec[3].up, 1);
    EXPECT_FLOAT_EQ(fm->sec[3].wa, 4) << "wa is not cleared";
    EXPECT_FLOAT_EQ(fm->lstch[1].len, 0);
    EXPECT_EQ(fm->markr[2].nyr, 0);
    EXPECT_FLOAT_EQ(fm->descr[1].dl, 0);
    EXPECT_EQ(fm->t.NHIDSecn, 0);
    EXPECT_EQ(fm->t.NCUTOUT, 0);
    EXPECT_EQ(fm->t.LONN, 0);
    EXPECT_EQ(fm->b.nxy, 0);
    EXPECT_TRUE(fm->b.blkp.empty());
    EXPECT_FALSE(fm->mrkloaded);
    EXPECT_TRUE(fm->guidstr.isEmpty());

    // Set before the full clear, which copies it into md.cpath; the partial clear above left that
    // path alone.
    BasePath = u"/base/MODELS"_s;
    ClearMarker(*fm, true);
    EXPECT_FLOAT_EQ(f.a.h, 0);
    EXPECT_FLOAT_EQ(f.a.edist, 0);
    EXPECT_FLOAT_EQ(f.a.kus, 0.5f) << "kept even by a full clear";
    EXPECT_EQ(f.a.ia, 1 << iaBalancePairs);
    EXPECT_EQ(f.a.ia1, 0);
    EXPECT_EQ(f.md.cpath, u"/base/MODELS"_s);
    EXPECT_EQ(f.md.pathid, u"KORVANTI_BASE_PATH"_s);
    EXPECT_TRUE(f.md.stpath);
}

TEST_F(MarkerTest, InitialisingAPieceKeepsItsPlace)
{
    detpos &p = fm->markr[2];
    p.gid = 3;
    p.idc = 9;
    p.ps = 4;
    p.pn = 5;
    p.ori = -1;
    p.nodrillaround = true;
    p.mLR = 6;
    // The default is 1, so 0 is the value that shows the reset.
    p.ap = 0;
    p.selected = true;
    p.anestshft = 2;
    p.nyr0 = 2;
    p.comnt = u"c"_s;
    p.did = 8;
    p.id = 7;
    p.fixed = true;
    InitMarkerPiece(*fm, 2);
    EXPECT_EQ(p.nyr, 1);
    // Position and the fixed flag survive; ps, pn, ori and ap go back to 1 and the other fields
    // checked below become 0, false or empty.
    EXPECT_FLOAT_EQ(p.xp, 160);
    EXPECT_FLOAT_EQ(p.yp, 80);
    EXPECT_TRUE(p.fixed);
    EXPECT_EQ(p.gid, 0);
    EXPECT_EQ(p.idc, 0);
    EXPECT_EQ(p.ps, 1);
    EXPECT_EQ(p.pn, 1);
    EXPECT_EQ(p.ori, 1);
    EXPECT_FALSE(p.nodrillaround);
    EXPECT_EQ(p.mLR, 0);
    EXPECT_EQ(p.ap, 1);
    EXPECT_FALSE(p.selected);
    EXPECT_EQ(p.anestshft, 0);
    EXPECT_EQ(p.nyr0, 0);
    EXPECT_TRUE(p.comnt.isEmpty());
    EXPECT_EQ(p.did, 0);
    EXPECT_EQ(p.id, 0);
}

TEST_F(MarkerTest, SetCountsPairsAndMirroring)
{
    // Pieces past frame.a.d count half, so the length has to be right before counting.
    CalcMarkerLength(*fm, fm->frame.nn);
    MissingCounts missing{};
    float area = 0;
    // Three copies of the two-per-set piece make a second set begun; the fold piece is half a piece.
    EXPECT_EQ(ComplectSetCount(*fm, 1, missing, area), 2);
    // The moved-out piece is counted: two sets need 4 copies and 3 exist.
    EXPECT_EQ(missing[1], 1);
    EXPECT_EQ(missing[2], 2) << "1.5 rounds to even";
    // The area of what is missing, taken before rounding: 1 * 1000 + 1.5 * 500 = 1750.
    EXPECT_FLOAT_EQ(area, 1750);
    EXPECT_FALSE(PairsBalanced(*fm, 1)) << "two unmirrored copies of a pair";
    EXPECT_EQ(ComplectCountText(*fm, 1), u"2*\""_s);

    // A piece past the marker's end counts half; folded fabric counts each piece twice.
    fm->frame.a.d = 150;
    EXPECT_EQ(ComplectSetCount(*fm, 1, missing, area), 2);
    // The fold setting sits in the low two bits of ia, cleared again below. At length 210 the
    // three copies count as 6, which makes 3 sets.
    fm->frame.a.ia |= 2;
    fm->frame.a.d = 210;
    EXPECT_EQ(ComplectSetCount(*fm, 1, missing, area), 3);
    fm->frame.a.ia &= ~3;

    // Mirroring the second copy balances the pair; mirroring twice gives the description back.
    const int32_t mirrored = MirrorVariant(*fm, 1);
    EXPECT_EQ(mirrored, 3);
    EXPECT_TRUE(IsMirroredDescription(*fm, 3));
    EXPECT_FLOAT_EQ(fm->descr[3].angle, -0.25f);
    EXPECT_EQ(MirrorVariant(*fm, 3), 1);
    EXPECT_EQ(MirrorVariant(*fm, -1), -3);
    // One plain and one mirrored copy now stand in the marker, which is what a balanced pair
    // needs.
    fm->markr[2].nyr = static_cast<int16_t>(mirrored);
    EXPECT_TRUE(PairsBalanced(*fm, 1));
    ClearBitW(fm->frame.a.ia, iaBalancePairs);
    fm->markr[2].nyr = 1;
    EXPECT_TRUE(PairsBalanced(*fm, 1)) << "not checked";
}

TEST_F(MarkerTest, MirroringTheMarkerTurnsItEndToEnd)
{
    // Pieces are mirrored about the marker's length, so frame.a.d must be current: xp becomes 210
    // - xp, as in 210 - 50 = 160.
    CalcMarkerLength(*fm, fm->frame.nn);
    MirrorMarker(*fm);
    const struct {
        int16_t nyr;
        float xp;
    } expected[] = {{-3, 160}, {-3, 50}, {-4, 80}, {3, 210}};
    // Runs to 4 because the moved-out piece is mirrored too. Descriptions 1 and 2 get the twins 3
    // and 4, and the sign of nyr flips as well: 1 becomes -3 and -1 becomes 3.
    for (int32_t i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fm->markr[i].nyr, expected[i - 1].nyr);
        EXPECT_FLOAT_EQ(fm->markr[i].xp, expected[i - 1].xp);
    }
    EXPECT_TRUE(IsFoldDescription(*fm, 4) && IsMirroredDescription(*fm, 4));
    // A second mirroring restores indexes, signs and positions by reusing the twins.
    MirrorMarker(*fm);
    EXPECT_EQ(fm->markr[1].nyr, 1);
    EXPECT_EQ(fm->markr[3].nyr, 2);
    EXPECT_EQ(fm->markr[4].nyr, -1);
    EXPECT_FLOAT_EQ(fm->markr[1].xp, 50);
}

TEST_F(MarkerTest, SectionsAlongTheMarker)
{
    fm->frame.nsec = 2;
    const struct {
        float x;
        int32_t section;
    } cases[] = {{5, 3}, {10, 1}, {109.9f, 1}, {112, 3}, {115, 2}, {264.9f, 2}, {265, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(SectionOfPosition(*fm, c.x), c.section);
    }
    EXPECT_FLOAT_EQ(SectionStartOfMarker(*fm, 2), 115);
    // The rest has no end of its own, so a huge value stands for it.
    EXPECT_FLOAT_EQ(SectionEndOfMarker(*fm, 3), 1e25f);
    EXPECT_FLOAT_EQ(SectionLength(*fm, 2), 150);
    // Piece 2 now ends at 400 + 50 = 450. Asking for the length of the rest recomputes the
    // marker's length and stores it in frame.a.d, although CalcMarkerLength is not called here.
    fm->markr[2].xp = 400;
    EXPECT_FLOAT_EQ(SectionLength(*fm, 3), 450 - 265) << "the rest runs to the marker's end";
    EXPECT_FLOAT_EQ(fm->frame.a.d, 450);
}
