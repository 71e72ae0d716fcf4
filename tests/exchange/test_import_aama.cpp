/*
 * Checks the import of a drawing and its rule file on two levels. The AamaImport tests write both
 * files to the home folder, read them with ReadAAMAPair and look at the pieces, sizes and rules
 * left in a TImportedPair. The AamaImportRun tests go through RunAAMAImport, which finds the files
 * by name and hands the result to a recording target standing in for the model. Settings and
 * reader state sit in the shared st object, so a change made in a test holds for its later reads.
 * Message boxes have to be queued before the read that shows them.
 */
#include "import_fixture.h"

#include "d_grade.h"
#include "d_rules.h"
#include "im_aama.h"
#include "im_rules.h"

#include <QDir>

namespace
{

// An expected point of a piece: its coordinates, its whole flag word and its rule number. The
// number defaults to 0, so points without a rule leave it out.
struct P {
    float x, y;
    uint16_t t;
    int16_t r = 0;
};

} // namespace

// Reads one pair at a time, without a model target behind it. A read leaves its result in pair,
// and a test may read several times with changed files or settings.
class AamaImport : public ImportTest
{
protected:
    // The pair as "pair.dxf" and "pair.rul" in the home folder (no rule file for a null one), read.
    bool ReadPair(const QByteArray &dxf, const QByteArray &rul)
    {
        // WriteFile gives back the full path, which is what the reader opens.
        st->dxfName = WriteFile(QStringLiteral("pair.dxf"), dxf);
        st->ruleName = Home() + QStringLiteral("pair.rul");
        // An earlier read in the same test may have left a rule file here, and it would be picked
        // up by a case that is meant to have none.
        QFile::remove(st->ruleName);
        // The test is for null, not for empty: an empty but non-null array still writes a rule
        // file, one of zero length.
        if (!rul.isNull())
            WriteFile(QStringLiteral("pair.rul"), rul);
        // modelPieces tells the reader how many pieces the model already holds; they count towards
        // the limit on its pieces.
        return ReadAAMAPair(*st, *model, modelPieces, pair);
    }
    bool ReadFixturePair()
    {
        return ReadPair(Fixture(QStringLiteral("pair.dxf")), Fixture(QStringLiteral("pair.rul")));
    }

    // Compares consecutive points of the piece, starting at the 1-based index first. Contour
    // points come before inner ones in the same array, so a single list can run through both.
    // Flags must match exactly, coordinates within 0.01.
    static void ExpectPoints(const DetRec &d, int32_t first, std::initializer_list<P> points)
    {
        int32_t i = first;
        for (const P &p : points) {
            SCOPED_TRACE("point " + std::to_string(i));
            // Stops before an index past the last point. It leaves only this helper, so the
            // calling test goes on with its other checks.
            ASSERT_LE(i, d.allpoint);
            EXPECT_NEAR(d.p[i].x, p.x, 0.01);
            EXPECT_NEAR(d.p[i].y, p.y, 0.01);
            EXPECT_EQ(d.p[i].t, p.t);
            EXPECT_EQ(d.p[i].r, p.r);
            ++i;
        }
    }
    // The contour alone as coordinate pairs, for comparing whole lists with exact floats. The loop
    // ends at npoint because the inner points follow from there.
    static std::vector<std::pair<float, float>> Contour(const DetRec &d)
    {
        std::vector<std::pair<float, float>> out;
        for (int32_t i = 1; i <= d.npoint; ++i)
            out.emplace_back(d.p[i].x, d.p[i].y);
        return out;
    }

    TImportedPair pair;
    // The number of pieces the model is said to hold already; tests raise it to come near the
    // limit without building that many.
    int32_t modelPieces = 0;
};

// The fixture: piece FRONT (a 200 x 300 rectangle with a near point and an almost straight point on its
// contour, grade points #1..#4, a notch, an inner line ending on #4, a cut line, grain, mirror line, drill,
// seam, a label, quantity 2, material SHELL) and piece BACK (a triangle with #1, #5, #6, quantity 1,1,
// category LINING); sizes S M L with base M, and rules whose two steps differ.
TEST_F(AamaImport, TheFixturePairGivesItsPiecesSizesAndRules)
{
    ASSERT_TRUE(ReadFixturePair());
    ASSERT_EQ(pair.pieces.size(), 2u);
    const DetRec &front = *pair.pieces[0];
    // A grade point carries all three of these flags; a plain corner has only ptSectionEnd.
    const uint16_t grade = Bits({ptControl, ptSectionEnd, ptRuleMirror});
    const uint16_t corner = Bits({ptSectionEnd});
    EXPECT_EQ(front.inf.detname, u"FRONT");
    EXPECT_EQ(front.inf.ndet, 2);
    // The report fixture uses bit 5 for a mirrored pair and bit 6 for a piece on a fold; FRONT has
    // both, BACK only bit 5.
    EXPECT_EQ(front.inf.wrd0, Bits({5, 6}));
    EXPECT_EQ(front.inf.cmpname, u"SHELL");
    // With the component setting left alone the material arrives as a name only, and no set number
    // is given.
    EXPECT_EQ(front.inf.cmpnum, 0);
    EXPECT_EQ(front.inf.stat.DetSource, 4);
    // Four corners, the notch and the repeated start point make 6; the near point and the almost
    // straight one have been filtered out. The 11 inner points are 2 of the inner line, 2 of the
    // cut line, 1 for the grain, 1 for the drill and 5 of the seam.
    ASSERT_EQ(front.npoint, 6);
    ASSERT_EQ(front.inrpoint, 11);
    ExpectPoints(front, 1,
                 {{0, 0, grade, 1},
                  {100, 0, Bits({ptNotch, ptSectionEnd})},
                  {200, 0, grade, 2},
                  {200, 300, grade, 3},
                  {0, 300, grade, 4},
                  {0, 0, uint16_t(grade | Bits({ptLineEnd})), 1},
                  {20, 20, corner},
                  {20, 100, uint16_t(grade | Bits({ptLineEnd})), 4},
                  {50, 200, Bits({ptSectionEnd, ptCut})},
                  {150, 200, Bits({ptSectionEnd, ptLineEnd, ptCut})},
                  {100, 50, Bits({ptControl, ptSectionEnd, ptMark, ptLineEnd})},
                  {100, 150, Bits({ptSectionEnd, ptLineEnd, ptCut})},
                  {10, 10, corner},
                  {190, 10, corner},
                  {190, 290, corner},
                  {10, 290, corner},
                  {10, 10, Bits({ptSectionEnd, ptLineEnd})}});
    // Six contour points, two of the inner line and two of the cut line come first, so the grain
    // is point 11. It is kept as one point with extra fields, not as two ends.
    const detpoint &grain = front.p[11];
    EXPECT_EQ(grain.ax, 9000);
    EXPECT_EQ(grain.npid, 200);
    EXPECT_EQ(grain.at, atGrainSource);
    // The fixture has a label, but labels are left out unless implabels is set.
    EXPECT_EQ(front.nmark, 0);

    const DetRec &back = *pair.pieces[1];
    EXPECT_EQ(back.inf.detname, u"BACK");
    // The quantity "1,1" comes out as 2 pieces.
    EXPECT_EQ(back.inf.ndet, 2);
    EXPECT_EQ(back.inf.wrd0, Bits({5}));
    EXPECT_EQ(back.inf.cmpname, u"LINING");
    ExpectPoints(back, 1, {{0, 0, grade, 1}, {150, 0, grade, 5}, {0, 150, grade, 6}});

    const SizeRec &sz = pair.header->sz;
    EXPECT_EQ(sz.nsizes, 3);
    // Joining the three names checks their order as well as their spelling.
    EXPECT_EQ(sz.sizedef[1] + sz.sizedef[2] + sz.sizedef[3], u"SML");
    // M is the second of S M L, and sizes count from 1.
    EXPECT_EQ(sz.basesize, 2);
    EXPECT_EQ(pair.header->dp.csize, 2);
    EXPECT_EQ(sz.stname, u"TABLE1");
    EXPECT_EQ(pair.header->name, u"pair");
    EXPECT_EQ(pair.header->name1, u"HAND WRITTEN");
    // Rule 1 moves nothing and is not stored; the others are, each in the piece whose points use it.
    EXPECT_EQ(st->rules.count, 5);
    // The points of FRONT use rules 1 to 4. Without rule 1 three remain, so slot 1 holds rule 2
    // and slot 3 holds rule 4. BACK uses 1, 5 and 6 and keeps two, with rule 6 in slot 2.
    ASSERT_EQ(front.r.r.ncr, 3);
    EXPECT_EQ(front.r.r.num[1], 2);
    EXPECT_EQ(front.r.r.num[3], 4);
    ASSERT_EQ(back.r.r.ncr, 2);
    EXPECT_EQ(back.r.r.num[2], 6);
}

// Turns each setting away from what the fixture test relies on and checks the part of the piece
// that it governs.
TEST_F(AamaImport, SettingsChangeFilterLabelsComponentsInnerLinesAndSeams)
{
    st->conv.convfiltr = false;
    st->conv.implabels = true;
    st->conv.dxfcomp = true;
    st->conv.convsew = false;
    ASSERT_TRUE(ReadFixturePair());
    const DetRec &front = *pair.pieces[0];
    // Without the filter the almost straight point (50, 0.05) and the near point (1, 300) stay,
    // giving 8 points where the filtered contour has 6.
    EXPECT_EQ(Contour(front),
              (std::vector<std::pair<float, float>>{
                  {0, 0}, {50, 0.05f}, {100, 0}, {200, 0}, {200, 300}, {1, 300}, {0, 300}, {0, 0}}));
    // The six inner points and the label's anchor; no seam.
    EXPECT_EQ(front.inrpoint, 7);
    ASSERT_EQ(front.nmark, 1);
    // The label becomes a mark, and its anchor is added behind the other inner points, which makes
    // it the last point of the piece.
    EXPECT_EQ(front.mark[1].name, u"FRONT LABEL");
    EXPECT_EQ(front.p[front.allpoint].at, 1);
    EXPECT_EQ(front.p[front.allpoint].ct, 10);
    // With dxfcomp on, the materials become sets of the model, numbered as they turn up: SHELL is
    // 1 and LINING is 2.
    EXPECT_EQ(front.inf.cmpnum, 1);
    EXPECT_EQ(pair.pieces[1]->inf.cmpnum, 2);
    EXPECT_EQ(pair.header->ncmp, 2);

    // The other settings still hold from the first half, labels included, so this shows what
    // convinr alone takes away.
    st->conv.convinr = false;
    ASSERT_TRUE(ReadFixturePair());
    EXPECT_EQ(pair.pieces[0]->inrpoint, 1);
}

// Reads the plain fixture once as the reference, then the same content in other spellings, and
// compares points, flags and unpacked rules one by one.
TEST_F(AamaImport, VariantsOfTheFixtureGiveTheSamePieces)
{
    // With the filter off the point counts can be compared directly, even where the inch case puts
    // the points 25.4 times as far apart.
    st->conv.convfiltr = false;
    const QByteArray dxf = Fixture(QStringLiteral("pair.dxf"));
    const QByteArray rul = Fixture(QStringLiteral("pair.rul"));
    ASSERT_TRUE(ReadPair(dxf, rul));
    // The pieces are moved out because the reads below fill pair again; the reference has to
    // outlive them.
    std::vector<std::unique_ptr<DetRec>> expected = std::move(pair.pieces);
    // Only the unit text changes, not the numbers, so an x of 200 has to come back as 200 * 25.4 =
    // 5080.
    QByteArray inches = dxf;
    inches.replace("UNITS: METRIC", "UNITS: ENGLISH");
    QByteArray inchRules = rul;
    inchRules.replace("UNITS: METRIC", "UNITS: ENGLISH");
    // scale is the factor expected between the reference and the variant, for points and rule
    // steps alike; dxfReaders tells whether the file must also pass ezdxf.
    struct Case {
        const char *name;
        QByteArray dxf;
        QByteArray rul;
        float scale;
        bool dxfReaders;
    };
    // QByteArray::replace works in place, so each variant starts from a copy. The last case
    // appends the rule text, under another first line, to the drawing and passes a null rule
    // array, so the rules can only come from the drawing itself.
    const Case cases[] = {
        {"LF only", QByteArray(dxf).replace("\r\n", "\n"), QByteArray(rul).replace("\r\n", "\n"), 1, true},
        // Doubled line ends are our own readers' concern: no DXF reader elsewhere takes them.
        {"doubled ends", QByteArray(dxf).replace("\r\n", "\r\r\n"), QByteArray(rul).replace("\r\n", "\r\r\n"),
         1, false},
        {"inches", inches, inchRules, 25.4f, true},
        {"rules after the end", dxf + "ASSYST GMBH\r\n" + rul.mid(rul.indexOf('\n') + 1), QByteArray(), 1,
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The unit factor is a global that outlives a read; each case starts from millimetres, as
        // a new run does.
        ImportUnitFactor = 1.0f;
        ASSERT_TRUE(ReadPair(c.dxf, c.rul));
        // A wrong count has to end the test here, since the loop below indexes both lists with the
        // same k.
        ASSERT_EQ(pair.pieces.size(), expected.size());
        for (size_t k = 0; k < expected.size(); ++k) {
            const DetRec &a = *expected[k];
            const DetRec &b = *pair.pieces[k];
            ASSERT_EQ(a.allpoint, b.allpoint);
            for (int32_t i = 1; i <= a.allpoint; ++i) {
                EXPECT_NEAR(b.p[i].x, a.p[i].x * c.scale, 0.01) << i;
                EXPECT_NEAR(b.p[i].y, a.p[i].y * c.scale, 0.01) << i;
                EXPECT_EQ(b.p[i].t, a.p[i].t) << i;
                EXPECT_EQ(b.p[i].r, a.p[i].r) << i;
            }
            // Rules are stored packed, so both sides are unpacked before their steps are compared.
            auto ra = std::make_unique<RuleRec>();
            auto rb = std::make_unique<RuleRec>();
            ASSERT_EQ(a.r.r.ncr, b.r.r.ncr);
            for (int32_t n = 1; n <= a.r.r.ncr; ++n) {
                UnpackRuleFromBuf(a.r.r, n, *ra);
                UnpackRuleFromBuf(b.r.r, n, *rb);
                ASSERT_EQ(ra->ndim, rb->ndim);
                for (int32_t j = 0; j < ra->ndim; ++j) {
                    // The size a step belongs to is no length and stays unscaled; only dx and dy
                    // follow the unit.
                    EXPECT_EQ(rb->p[j].sizedim, ra->p[j].sizedim);
                    EXPECT_NEAR(rb->p[j].dx, ra->p[j].dx * c.scale, 0.01);
                    EXPECT_NEAR(rb->p[j].dy, ra->p[j].dy * c.scale, 0.01);
                }
            }
        }
        EXPECT_EQ(pair.header->sz.basesize, 2);
        if (c.dxfReaders) {
            QString why;
            EXPECT_TRUE(EzdxfAccepts(st->dxfName, &why)) << why.toStdString();
        }
    }
    // The fixture itself is held to the same check, since the variants are made from it.
    QString why;
    EXPECT_TRUE(EzdxfAccepts(DataPath(QStringLiteral("exchange/pair.dxf")), &why)) << why.toStdString();
}

// The same drawing with two closed lines on layer 1 is read under two rule files that differ only
// in their first line.
TEST_F(AamaImport, ASecondBoundaryIsAnInnerLineUnlessTheRulesAreOfTheProposal)
{
    const QByteArray dxf =
        BlocksFile(Block("ONE", Triangle(100) + Polyline(1, {{10, 10}, {20, 10}, {10, 20}, {10, 10}})));
    // The first line is a dummy of three bytes, "x" and the line end, which the second read cuts
    // off with mid(3) to put the proposal mark in its place.
    const QByteArray rul = "x\r\nNUMBER OF SIZES: 1\r\nSIZE LIST: M\r\nEND\r\n";
    ASSERT_TRUE(ReadPair(dxf, rul));
    ASSERT_EQ(pair.pieces.size(), 1u);
    // The triangle has 3 corners and its repeated start point, 4 in all; the second line has 4 as
    // well and becomes inner points.
    EXPECT_EQ(pair.pieces[0]->npoint, 4);
    EXPECT_EQ(pair.pieces[0]->inrpoint, 4);
    ASSERT_TRUE(ReadPair(dxf, "ASTM/D13Proposal\r\n" + rul.mid(3)));
    // Both lines and the point that closes the contour again.
    EXPECT_EQ(pair.pieces[0]->npoint, 9);
    EXPECT_EQ(pair.pieces[0]->inrpoint, 0);
    QString why;
    EXPECT_TRUE(EzdxfAccepts(st->dxfName, &why)) << why.toStdString();
}

// The entity form: every size of piece CUFF in the ENTITIES section; only the sample size M is imported.
TEST_F(AamaImport, AGerberAstmFileGivesThePiecesOfTheSampleSize)
{
    // The box is only a warning: the read still succeeds and gives its pieces.
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, QStringLiteral("GERBER ASTM: "));
    ASSERT_TRUE(ReadPair(Fixture(QStringLiteral("entities.dxf")), Fixture(QStringLiteral("pair.rul"))));
    // The drawing has CUFF in several sizes, but the rule file names M as the sample size, so one
    // CUFF and one BELT remain. The size becomes part of the piece name.
    ASSERT_EQ(pair.pieces.size(), 2u);
    EXPECT_EQ(pair.pieces[0]->inf.detname, u"CUFF size: M");
    EXPECT_EQ(Contour(*pair.pieces[0]),
              (std::vector<std::pair<float, float>>{{0, 0}, {120, 0}, {120, 60}, {0, 60}, {0, 0}}));
    EXPECT_EQ(pair.pieces[0]->p[2].r, 2);
    EXPECT_EQ(pair.pieces[0]->r.r.ncr, 1);
    EXPECT_EQ(pair.pieces[1]->inf.detname, u"BELT size: M");
    EXPECT_EQ(pair.pieces[1]->npoint, 5);
    QString why;
    EXPECT_TRUE(EzdxfAccepts(st->dxfName, &why)) << why.toStdString();
}

// Each case breaks one thing in a good pair. The read must then fail with its one box and leave no
// pieces behind, not even those that were read before the damage.
TEST_F(AamaImport, DamagedPairsGiveOneMessageAndNothing)
{
    const QByteArray dxf = Fixture(QStringLiteral("pair.dxf"));
    const QByteArray rul = Fixture(QStringLiteral("pair.rul"));
    // The start of a layer 1 vertex up to the group code of its x value. Cutting right behind it
    // leaves a code without a value.
    const QByteArray vertex = "VERTEX\r\n  8\r\n1\r\n 10\r\n";
    QByteArray bigCoordinate = dxf;
    // 3e38 still fits a float, whose largest value is about 3.4e38; times 25.4 it no longer does,
    // so the overflow comes from the unit conversion.
    bigCoordinate.replace("UNITS: METRIC", "UNITS: ENGLISH").replace(vertex + "200.0", vertex + "3e38");
    // 200 blocks are more than the model takes: the cases below show that 190 + 2 pieces fit and
    // 191 + 2 do not.
    QByteArray blocks;
    for (int k = 1; k <= 200; ++k)
        blocks += Block("P" + QByteArray::number(k), Triangle(50));
    // A damaged pair with the message it must give. modelPieces matters only where the limit on
    // pieces is tested.
    struct Case {
        const char *name;
        QByteArray dxf;
        QByteArray rul;
        QString message;
        int32_t modelPieces = 0;
        const char *named = "pair.dxf"; // the file the damage message names
    };
    // The message has a place for the file name; the text before it is the same for both files,
    // and the name is checked separately.
    const QString cm011Text = SysMsg(QStringLiteral("cm011")).section(u'%', 0, 0);
    // "1O" has the letter O where the group code 10 has a zero. The cut rule file keeps 8
    // characters from "-5,0", that is "-5,0 0,0", so the last of the three steps is lost.
    const Case cases[] = {
        {"cut in a vertex", dxf.left(dxf.indexOf(vertex) + vertex.size()), rul, cm011Text},
        {"code 1O", QByteArray(dxf).replace(vertex, "VERTEX\r\n  8\r\n1\r\n 1O\r\n"), rul, cm011Text},
        {"3e38 in inches", bigCoordinate, rul, cm011Text},
        {"cut in a block", dxf.left(dxf.indexOf("ENDBLK")), rul, cm011Text},
        {"500 sizes", dxf, QByteArray(rul).replace("NUMBER OF SIZES: 3", "NUMBER OF SIZES: 500"), cm011Text, 0,
         "pair.rul"},
        {"10000 pairs on a line", dxf,
         QByteArray(rul).replace("-5,0 0,0 7,0", QByteArray("0.5,0.5 ").repeated(10000)), cm011Text, 0,
         "pair.rul"},
        {"rule file cut inside a rule", dxf, rul.left(rul.indexOf("-5,0 0,0 7,0") + 8), cm011Text, 0, "pair.rul"},
        {"200 blocks", BlocksFile(blocks), rul, SubstInt(SysMsg(QStringLiteral("cm037")), MaxModelPieces)},
        {"past the model's pieces", dxf, rul, SubstInt(SysMsg(QStringLiteral("cm037")), MaxModelPieces), 191},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share st, so a flag left by one case is cleared before the next box is
        // expected.
        st->shownOnce = false;
        modelPieces = c.modelPieces;
        Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, c.message);
        EXPECT_FALSE(ReadPair(c.dxf, c.rul));
        EXPECT_TRUE(pair.pieces.empty());
        Dialogs().CheckAllUsed();
        // Only the damage message names a file; the one about the number of pieces does not.
        if (c.message == cm011Text) {
            EXPECT_TRUE(Dialogs().Boxes().back().text.contains(QLatin1String(c.named)))
                << Dialogs().Boxes().back().text.toStdString();
        }
    }
    // A rule file that is there but cannot be read (a folder in its place) is no missing one: the pieces
    // would come ungraded without a word.
    {
        SCOPED_TRACE("a folder in the rule file's place");
        st->shownOnce = false;
        modelPieces = 0;
        // ReadPair cannot be used here, since it would write a file or leave none where the folder
        // has to stand.
        st->dxfName = WriteFile(QStringLiteral("pair.dxf"), dxf);
        st->ruleName = Home() + QStringLiteral("pair.rul");
        // The cases above leave a rule file, and mkpath cannot make a folder over it.
        QFile::remove(st->ruleName);
        ASSERT_TRUE(QDir().mkpath(st->ruleName));
        Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, SubstStr(SysMsg(QStringLiteral("cm011")), st->ruleName));
        EXPECT_FALSE(ReadAAMAPair(*st, *model, modelPieces, pair));
        EXPECT_TRUE(pair.pieces.empty());
        Dialogs().CheckAllUsed();
        // The fixture read below writes its rule file under this very name, and QFile::remove does
        // not delete a folder.
        QDir(st->ruleName).removeRecursively();
    }
    // The model's last free place is still taken.
    modelPieces = 190;
    // 190 earlier pieces and the 2 of the fixture just reach the limit.
    EXPECT_TRUE(ReadFixturePair());
    EXPECT_EQ(pair.pieces.size(), 2u);
}

// Unlike the damaged pairs, these files give their error boxes but the read returns true, with
// whatever could be kept.
TEST_F(AamaImport, ReadableFilesKeepWhatTheyCan)
{
    QByteArray many;
    for (int k = 0; k < 1500; ++k)
        many += G(0, "VERTEX") + G(8, "8") + G(10, QByteArray::number(k)) + G(20, "5.0");
    // 1500 vertices stay below the limit of 2800 for one polyline; only the two copies together
    // are too many for the piece.
    const QByteArray inner = G(0, "POLYLINE") + G(8, "8") + G(66, "1") + many + G(0, "SEQEND") + G(8, "8");
    const QByteArray tooMany = Block("BIG", Triangle(100) + inner + inner);
    // Its one polyline is on layer 8, so the block has no boundary.
    const QByteArray noContour = Block("NONE", Polyline(8, {{0, 0}, {10, 10}}));
    const QByteArray rul = "x\r\nNUMBER OF SIZES: 1\r\nEND\r\n";

    // 3000 inner points: the piece stands as an empty placeholder, the next one is read.
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok,
                        SubstInt(SysMsg(QStringLiteral("cm033")), 1) + QStringLiteral(" -> ") +
                            SubstInt(SysMsg(QStringLiteral("cm039")), MaxDetPointsWithGuides));
    ASSERT_TRUE(ReadPair(BlocksFile(tooMany + Block("SMALL", Triangle(10))), rul));
    // The placeholder keeps its place in the list, so SMALL is still the second piece.
    ASSERT_EQ(pair.pieces.size(), 2u);
    EXPECT_EQ(pair.pieces[0]->npoint, 0);
    EXPECT_EQ(pair.pieces[1]->npoint, 4);

    // A block without a contour ends the file; the pieces before it stay.
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, PatternMsg(QStringLiteral("cnv021")));
    // Block B is sound but comes after the one that ends the reading, so only A is left.
    ASSERT_TRUE(ReadPair(BlocksFile(Block("A", Triangle(10)) + noContour + Block("B", Triangle(20))), rul));
    EXPECT_EQ(pair.pieces.size(), 1u);

    // More than 2800 vertices in one polyline: the first 2800 are kept.
    QByteArray huge;
    // x grows by 3 while y goes 0, 5, 0, 5, so no three neighbouring points lie on a line and the
    // filter finds nothing to straighten.
    for (int k = 0; k < 2801; ++k)
        huge += G(0, "VERTEX") + G(8, "1") + G(10, QByteArray::number(3 * k)) +
                G(20, QByteArray::number(k % 2 * 5));
    // The first box is for the polyline, the second is the point limit message that the 3000 inner
    // points gave above. The boxes are queued in the order they appear, and the piece still
    // counts.
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, QStringLiteral("MaxPoints"));
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, SysMsg(QStringLiteral("cm039")).section(u'%', 0, 0));
    ASSERT_TRUE(ReadPair(
        BlocksFile(Block("HUGE", G(0, "POLYLINE") + G(8, "1") + huge + G(0, "SEQEND") + G(8, "1"))), rul));
    EXPECT_EQ(pair.pieces.size(), 1u);
    Dialogs().CheckAllUsed();
}

TEST_F(AamaImport, PointAttributesAndLinesByLayer)
{
    // The straight point (50, 0) would be filtered out of the contour if the layer 2 point at the
    // same place did not make it a corner. The rule texts are tied to contour points by their
    // position: "#-12" belongs to (100, 100) and "#40000" to (100, 0).
    const QByteArray body =
        Polyline(1, {{0, 0}, {50, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}) +
        Polyline(9, {{10, 10}, {20, 20}}) +
        // A turn point for a straight contour point, given while the current element is the inner line.
        G(0, "POINT") + G(8, "2") + G(10, "50.0") + G(20, "0.0") + G(0, "POINT") + G(8, "99") + G(10, "0.0") +
        G(20, "100.0") + G(0, "LINE") + G(8, "9") + G(10, "1.0") + G(20, "1.0") + G(11, "2.0") +
        G(21, "2.0") + G(0, "LINE") + G(8, "2") + G(10, "1.0") + G(20, "1.0") + G(11, "2.0") + G(21, "2.0") +
        Text(1, "#x") + G(0, "TEXT") + G(8, "1") + G(10, "100.0") + G(20, "100.0") + G(1, "#-12") +
        G(0, "TEXT") + G(8, "1") + G(10, "100.0") + G(20, "0.0") + G(1, "#40000");
    // Only the line on layer 2 gives a box; the one on layer 9 is passed over silently.
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, QStringLiteral("!!!!Line Atr: 2"));
    ASSERT_TRUE(ReadPair(BlocksFile(Block("A", body)), "x\r\nEND\r\n"));
    ASSERT_EQ(pair.pieces.size(), 1u);
    const DetRec &d = *pair.pieces[0];
    // The layer 9 polyline is a plain inner line; the lines on layers 9 and 2 are not taken.
    EXPECT_EQ(d.inrpoint, 2);
    ASSERT_EQ(d.npoint, 6);
    EXPECT_EQ(d.p[2].x, 50.0f);
    EXPECT_EQ(d.p[2].t, Bits({ptSectionEnd}));
    const uint16_t grade = Bits({ptControl, ptSectionEnd, ptRuleMirror});
    // The text "#x" has no number, yet its point becomes a grade point, with rule 0.
    EXPECT_EQ(d.p[1].t & grade, grade);
    EXPECT_EQ(d.p[1].r, 0);
    // 40000 is beyond the 32767 of a signed 16-bit number and gives rule 0. The "-12" below loses
    // its sign and gives rule 12.
    EXPECT_EQ(d.p[3].r, 0);
    EXPECT_EQ(d.p[4].r, 12);
    // A point on a layer the reader does not know changes nothing in the piece; the layer is noted
    // in the state.
    EXPECT_EQ(st->unknownPointLayer, 99);
}

// ---- import runs --------------------------------------------------------------------------------------

namespace
{

// Takes the place of the open model in an import run: it keeps the model record, a copy of each
// piece handed over and the number of layout calls, so that tests can see what a run has applied.
class TRecordingTarget final : public TImportTarget
{
public:
    // The member initializers run before this body, so the model record already exists here.
    TRecordingTarget() { InitModelRec(*model, false); }
    ModelRec &Model() override { return *model; }
    int32_t PieceCount() override { return int32_t(pieces.size()) + earlier; }
    // The piece is copied, so the recorded ones do not depend on how long the caller keeps its
    // own.
    void AddPiece(DetRec &d) override { pieces.push_back(std::make_unique<DetRec>(d)); }
    void LayOut() override { ++layouts; }

    std::unique_ptr<ModelRec> model = std::make_unique<ModelRec>();
    std::vector<std::unique_ptr<DetRec>> pieces;
    int32_t earlier = 0;
    int32_t layouts = 0;
};

} // namespace

// Runs the whole import over a list of names. The target lives as long as the test, so pieces of
// several runs add up in it.
class AamaImportRun : public ImportTest
{
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        owned = std::make_unique<TRecordingTarget>();
    }
    // The settings come from st->conv, so a test changes them there before the call. useConfigured
    // and optitex choose which file extensions are looked for.
    void Run(const QStringList &names, bool useConfigured = false, bool optitex = false)
    {
        RunAAMAImport(&names, QString(), useConfigured, optitex, st->conv, true, true, target());
    }
    // The model record reads the settings when it is made, so the target is made once they are open.
    TRecordingTarget &target() { return *owned; }
    std::unique_ptr<TRecordingTarget> owned;
};

TEST_F(AamaImportRun, PairsAreAppliedWholeAndADamagedOneChangesNothing)
{
    const QByteArray dxf = Fixture(QStringLiteral("pair.dxf"));
    const QByteArray rul = Fixture(QStringLiteral("pair.rul"));
    // Names are found without regard to case, with the extensions "DXF" and "RUL".
    WriteFile(QStringLiteral("a/Front.dxf"), dxf);
    WriteFile(QStringLiteral("a/FRONT.rul"), rul);
    WriteFile(QStringLiteral("a/bad.DXF"), dxf.left(dxf.indexOf("ENDBLK")));
    // This size table is readable in itself: four sizes with M as the third. Had any of it been
    // applied, the model would show 4 sizes and base 3 and not the 3 and 2 checked below.
    WriteFile(QStringLiteral("a/bad.RUL"), QByteArray(rul).replace("S M L", "XS S M L").replace("3", "4"));
    const QString dir = Home() + QStringLiteral("a/");
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, QStringLiteral("bad.DXF"));
    Run({dir + QStringLiteral("front"), dir + QStringLiteral("bad")});
    ASSERT_EQ(target().pieces.size(), 2u);
    EXPECT_EQ(target().pieces[0]->inf.detname, u"FRONT");
    EXPECT_EQ(target().model->sz.nsizes, 3);
    EXPECT_EQ(target().model->sz.basesize, 2);
    EXPECT_EQ(target().model->name1, u"HAND WRITTEN");
    // The layout is made once for the run, not once for each piece.
    EXPECT_EQ(target().layouts, 1);
    // The code name is spelled as the caller gave it, not as the file "Front.dxf" on disk.
    EXPECT_EQ(target().model->dp.cm.name, u"front");

    // A run of damaged pairs only leaves a model without pieces as it was.
    TRecordingTarget other;
    // Taken before the run, to compare with whatever name a new model record starts with.
    const QString codeName = other.model->dp.cm.name;
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, QStringLiteral("bad.DXF"));
    const QStringList bad{dir + QStringLiteral("bad")};
    RunAAMAImport(&bad, QString(), false, false, st->conv, true, true, other);
    EXPECT_TRUE(other.pieces.empty());
    EXPECT_EQ(other.model->sz.nsizes, 0);
    EXPECT_EQ(other.layouts, 0);
    EXPECT_EQ(other.model->dp.cm.name, codeName);
    Dialogs().CheckAllUsed();
}

TEST_F(AamaImportRun, TheUnitFactorCarriesToTheNextFileOfTheRunOnly)
{
    QByteArray dxf = Fixture(QStringLiteral("pair.dxf"));
    WriteFile(QStringLiteral("inch.dxf"), QByteArray(dxf).replace("UNITS: METRIC", "UNITS: ENGLISH"));
    // Without a unit text the reader has to go by the factor in force.
    WriteFile(QStringLiteral("plain.dxf"), QByteArray(dxf).replace("UNITS: METRIC", "NO UNIT TEXT"));
    // No rule file stands beside either drawing, and the setting is turned off for that.
    st->conv.impcheckrul = false;
    Run({Home() + QStringLiteral("inch"), Home() + QStringLiteral("plain")});
    ASSERT_EQ(target().pieces.size(), 4u);
    // The contour of FRONT starts at x = 0, so its largest x is its width.
    auto width = [](const DetRec &d) {
        float w = 0;
        for (int32_t i = 1; i <= d.npoint; ++i)
            w = std::max(w, d.p[i].x);
        return w;
    };
    // Pieces 0 and 1 come from the inch file, so piece 2 is FRONT of the plain one: 200 read as
    // inches is 5080.
    EXPECT_NEAR(width(*target().pieces[2]), 200 * 25.4, 0.01);
    // A new run starts in millimetres.
    Run({Home() + QStringLiteral("plain")});
    ASSERT_EQ(target().pieces.size(), 6u);
    // Piece 4 is FRONT again, the first piece of the second run.
    EXPECT_NEAR(width(*target().pieces[4]), 200, 0.01);
    // The code name is only set for a model that had no pieces.
    EXPECT_EQ(target().layouts, 1);
    EXPECT_EQ(target().model->dp.cm.name, u"plain");
}

TEST_F(AamaImportRun, OptitexAndConfiguredExtensionsAndTheCodeNameLength)
{
    // 60 characters are more than a model name may have; the files are still found under the full
    // name, and only the code name is cut.
    const QString longName = QStringLiteral("n").repeated(60);
    WriteFile(longName + QStringLiteral(".aam"), Fixture(QStringLiteral("pair.dxf")));
    WriteFile(longName + QStringLiteral(".txt"), Fixture(QStringLiteral("pair.rul")));
    // With the optitex switch the pair is looked for as "aam" and "txt".
    Run({Home() + longName}, false, true);
    ASSERT_EQ(target().pieces.size(), 2u);
    // The Optitex mark is not in the file: nothing is reversed, and the rules came with the "txt" file.
    EXPECT_EQ(target().model->sz.nsizes, 3);
    EXPECT_EQ(target().model->dp.cm.name, QStringLiteral("n").repeated(MaxModelNameLength));

    st->conv.impdxfext = QStringLiteral("pat");
    st->conv.imprulext = QStringLiteral("grd");
    WriteFile(QStringLiteral("x.pat"), Fixture(QStringLiteral("pair.dxf")));
    WriteFile(QStringLiteral("x.grd"), Fixture(QStringLiteral("pair.rul")));
    // The name is given with its extension here, while the other runs pass it without one.
    Run({Home() + QStringLiteral("x.pat")}, true);
    EXPECT_EQ(target().pieces.size(), 4u);
}

TEST_F(AamaImport, TheInformationListShowsTheFileTextsAndTheRuleFileHead)
{
    QStringList shown;
    // The hook takes the list in place of a window and writes to a local of this test.
    ImportInfoHook = [&](const QStringList &list) { shown = list; };
    ASSERT_TRUE(ReadFixturePair());
    // The first read has impinfo off and must not call the hook; the second, with it on, fills the
    // list.
    EXPECT_TRUE(shown.isEmpty());
    st->conv.impinfo = true;
    ASSERT_TRUE(ReadFixturePair());
    // The hook is global and refers to a local, so it is cleared before the test ends.
    ImportInfoHook = nullptr;
    // The texts of the ENTITIES section, then the rule file up to its first rule.
    const QStringList expected{QStringLiteral("dxf FILE").rightJustified(30),
                               QStringLiteral("ANSI/AAMA VERSION: 1.0.0"),
                               QStringLiteral("UNITS: METRIC"),
                               QStringLiteral("rul FILE").rightJustified(30),
                               QStringLiteral("ANSI/AAMA VERSION: 1.0.0"),
                               QStringLiteral("AUTHOR: HAND WRITTEN"),
                               QStringLiteral("GRADE RULE TABLE: TABLE1"),
                               QStringLiteral("NUMBER OF SIZES: 3"),
                               QStringLiteral("SIZE LIST: S M L"),
                               QStringLiteral("SAMPLE SIZE: M"),
                               QStringLiteral("UNITS: METRIC")};
    EXPECT_EQ(shown, expected);
}
