// The ASTM DXF pattern import: blocks with their validation layers, chains, mirror lines and labels; damaged
// files and missing ones.
#include "../pattern/memmod_fixture.h"
#include "import_fixture.h"

#include "im_astm.h"
#include "im_rules.h"

#include <QDir>
#include <QFile>

using namespace Qt::Literals::StringLiterals;

// Fixture for reading one DXF and rule file pair without a model window. ReadPair writes the bytes
// to disk, loads them as lines and calls ReadASTMPair, whose pieces and size header land in pair.
// The state in as lives for a whole test, so settings changed in as->st.conv carry over to later
// ReadPair calls, while pair holds the last reading.
class AstmImport : public ImportTest
{
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        // The factor is a global that outlives a reading: a file that names no units takes the
        // factor of the file before. Without this reset an inch file in one test would scale the
        // coordinates of the next test by 25.4.
        AstmUnitFactor = 1.0f;
        as = std::make_unique<TAstmState>();
        // The ASTM state has its own import state with its own settings, filled here from the base
        // fixture. From now on a test has to change as->st.conv; a change to st->conv no longer
        // reaches the reader.
        as->st.conv = st->conv;
        as->st.conv.implabels = true;
    }
    // The pair as "astm.dxf" and "astm.rul" in the home folder (no rule file for a null one), read.
    bool ReadPair(const QByteArray &dxfBytes, const QByteArray &rulBytes)
    {
        const QString name = WriteFile(u"astm.dxf"_s, dxfBytes);
        // A test may call ReadPair several times, and a rule file left by an earlier call would
        // otherwise be read along with a DXF file meant to have none.
        QFile::remove(Home() + u"astm.rul"_s);
        // The test is for a null array, not an empty one: an empty but non-null array still writes
        // an empty rule file.
        if (!rulBytes.isNull())
            WriteFile(u"astm.rul"_s, rulBytes);
        dxf.LoadFromFile(name);
        rules.LoadFromFile(Home() + u"astm.rul"_s);
        return ReadASTMPair(*as, dxf, rules, *model, 0, pair);
    }
    bool ReadFixture() { return ReadPair(Fixture(u"astm.dxf"_s), Fixture(u"astm.rul"_s)); }
    // Copies the coordinates of points from to to, both included. Point indexes in a piece start
    // at 1, and inner points follow the contour in the same array.
    static std::vector<std::pair<float, float>> Points(const DetRec &d, int32_t from, int32_t to)
    {
        std::vector<std::pair<float, float>> out;
        for (int32_t i = from; i <= to; ++i)
            out.emplace_back(d.p[i].x, d.p[i].y);
        return out;
    }
    // Compares within 0.01. The size check comes first because the loop indexes both lists by the
    // length of got; when it fails it leaves this helper but not the calling test, which goes on
    // with its next line.
    static void ExpectXY(const std::vector<std::pair<float, float>> &got,
                         const std::vector<std::pair<float, float>> &want)
    {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].first, want[i].first, 0.01) << "point " << i + 1;
            EXPECT_NEAR(got[i].second, want[i].second, 0.01) << "point " << i + 1;
        }
    }
    // True when every listed bit is set in the point's flags. Further bits that happen to be set
    // are not reported, so a bit that must be clear needs its own check.
    static bool Has(const detpoint &p, std::initializer_list<int32_t> bits)
    {
        for (int32_t b : bits)
            if (!TestBitW(p.t, b))
                return false;
        return true;
    }

    std::unique_ptr<TAstmState> as;
    TImpFileList dxf, rules;
    TImportedPair pair;
};

// FRONT has an ordinary contour and a validation set (two contour lines end to end, inner lines, a coincident
// LINE, a seam of two lines, the second drawn backwards), grain, drill, mirror line, grade texts #1..#4, a
// notch, labels on layers 15, 19 and 13, quantity 1 with FLIP Y. BACK has only ordinary layers.
TEST_F(AstmImport, TheFixtureGivesPiecesFromTheValidationLayers)
{
    ASSERT_TRUE(ReadFixture());
    EXPECT_TRUE(as->st.astm);
    ASSERT_EQ(pair.pieces.size(), 2u);
    const SizeRec &sz = pair.header->sz;
    EXPECT_EQ(sz.nsizes, 3);
    EXPECT_EQ(sz.basesize, 2);

    const DetRec &front = *pair.pieces[0];
    EXPECT_EQ(front.inf.detname, u"FRONT");
    EXPECT_EQ(front.inf.comment, u"FRONT");
    EXPECT_EQ(front.inf.cmpname, u"SHELL");
    EXPECT_EQ(front.inf.ndet, 1);
    // FLIP after an odd quantity still makes a mirrored pair; the mirror line makes it cut on fold.
    EXPECT_TRUE(TestBitW(front.inf.wrd0, 5));
    EXPECT_TRUE(TestBitW(front.inf.wrd0, 6));
    // The validation contour, started at the mirror line's end.
    ASSERT_EQ(front.npoint, 5);
    ExpectXY(Points(front, 1, 5), {{0, 300}, {0, 0}, {200, 0}, {200, 300}, {0, 300}});
    // Rule numbers in contour order, which begins at (0, 300), so rule 1 belongs to point 2 at (0,
    // 0). Point 5 repeats point 1 to close the contour and is left out of the loop.
    const int16_t rules[] = {4, 1, 2, 3};
    for (int32_t i = 1; i <= 4; ++i) {
        EXPECT_EQ(front.p[i].r, rules[i - 1]) << "point " << i;
        EXPECT_TRUE(Has(front.p[i], {0, 1, 4})) << "point " << i;
    }
    // Bit 2 is the one a POINT on layer 4 sets, as PointLayersMarkTheMatchingPoints shows. The
    // neighbour at (0, 0) is checked too, so that a flag set on the wrong point is noticed.
    EXPECT_TRUE(TestBitW(front.p[3].t, 2));
    EXPECT_FALSE(TestBitW(front.p[2].t, 2));

    // Inner points from layers 85 and 86 and the grain and drill; layer 8 is not used.
    const int32_t first = front.npoint + 1;
    ExpectXY(Points(front, first, first + 6),
             {{20, 20}, {20, 100}, {50, 200}, {150, 200}, {60, 60}, {100, 50}, {100, 150}});
    // Bit 11 stands on the last point of an inner line and so separates the lines in the flat
    // point array: here it closes (20, 20) to (20, 100), then (50, 200) to (150, 200), then the
    // single point (60, 60).
    EXPECT_TRUE(TestBitW(front.p[first + 1].t, 11));
    // Bit 13 is expected on both points of the second line, while the end bit is asked of its last
    // point.
    EXPECT_TRUE(Has(front.p[first + 2], {13}));
    EXPECT_TRUE(Has(front.p[first + 3], {11, 13}));
    EXPECT_TRUE(TestBitW(front.p[first + 4].t, 11));
    // The grain is held as a single point with a direction, not as a line of two points. The angle
    // is in hundredths of a degree, so 9000 is 90 degrees.
    const detpoint &grain = front.p[first + 5];
    EXPECT_TRUE(Has(grain, {0, 1, 7, 11}));
    EXPECT_EQ(grain.ax, 9000);
    EXPECT_EQ(grain.npid, 200);
    EXPECT_EQ(grain.at, -11);
    EXPECT_TRUE(Has(front.p[first + 6], {0, 1, 11, 13}));
    // The seam follows as one line.
    ExpectXY(Points(front, first + 7, first + 11), {{10, 10}, {190, 10}, {190, 290}, {10, 290}, {10, 150}});

    ASSERT_EQ(front.nmark, 3);
    EXPECT_EQ(front.mark[1].name, u"FRONT LABEL");
    EXPECT_EQ(front.mark[2].name, u"SIZE,M");
    EXPECT_EQ(front.mark[2].tp, 6);
    EXPECT_FLOAT_EQ(front.mark[2].py, 4.0f);
    EXPECT_FLOAT_EQ(front.mark[2].px, 2.0f);
    // A mark keeps its angle in whole degrees, unlike the hundredths in a point's ax.
    EXPECT_EQ(front.mark[2].a, 90);
    EXPECT_EQ(front.mark[3].name, u"DRILL 1");
    // Rule 1 moves nothing and is not stored.
    EXPECT_EQ(front.r.r.ncr, 3);

    // BACK: ordinary layers; a mirror line with an end off the contour changes nothing; layer 9 is ignored;
    // a LINE of two equal points is one inner point that ends its line.
    const DetRec &back = *pair.pieces[1];
    EXPECT_EQ(back.inf.detname, u"BACK");
    EXPECT_EQ(back.inf.cmpname, u"LINING");
    EXPECT_TRUE(TestBitW(back.inf.wrd0, 5));
    EXPECT_FALSE(TestBitW(back.inf.wrd0, 6));
    ExpectXY(Points(back, 1, back.npoint), {{0, 0}, {150, 0}, {0, 150}, {0, 0}});
    // The range ends at allpoint, so this also proves that the piece has exactly one point beyond
    // its contour.
    ExpectXY(Points(back, back.npoint + 1, back.allpoint), {{30, 30}});
    EXPECT_TRUE(TestBitW(back.p[back.npoint + 1].t, 11));
}

TEST_F(AstmImport, ValidationLayersServeOnlyAnAstmFileWithAValidationContour)
{
    QByteArray plain = Fixture(u"astm.dxf"_s);
    // The mark is taken out of both files, so the case does not depend on which of the two the
    // reader asks.
    plain.replace("ASTM/D13Proposal", "PATTERN");
    QByteArray plainRules = Fixture(u"astm.rul"_s);
    plainRules.replace("ASTM/D13Proposal", "PATTERN");
    QByteArray noValidationContour = Fixture(u"astm.dxf"_s);
    // Renaming the layer keeps the entities and the file structure intact. The other validation
    // layers are still present, yet the piece must come from the ordinary ones.
    noValidationContour.replace("  8\r\n84\r\n", "  8\r\n94\r\n");
    for (const auto &[what, file, rul] :
         {std::tuple{"no mark", plain, plainRules},
          std::tuple{"no layer 84", noValidationContour, Fixture(u"astm.rul"_s)}}) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(ReadPair(file, rul));
        const DetRec &front = *pair.pieces[0];
        // Layers 1, 8 and 14: the larger contour, the layer-8 line and the straight seam.
        ExpectXY(Points(front, 1, 4), {{0, 0}, {210, 0}, {210, 310}, {0, 310}});
        // The larger contour has no point at (0, 300), where the validation contour began, and the
        // fold bit stays clear.
        EXPECT_FALSE(TestBitW(front.inf.wrd0, 6));
        const int32_t first = front.npoint + 1;
        ExpectXY(Points(front, first, first + 1), {{30, 30}, {30, 90}});
        // Grain and drill go to both inner buffers.
        ExpectXY(Points(front, first + 2, first + 3), {{100, 50}, {100, 150}});
        // The straight seam runs clockwise about the axis (negative area): impsewcw 2 turns it round.
        ExpectXY(Points(front, first + 4, first + 5), {{205, 5}, {5, 5}});
    }
}

TEST_F(AstmImport, PointLayersMarkTheMatchingPoints)
{
    // A square with three POINT entities, each exactly on a corner: layer 2 at (100, 0), layer 3
    // at (100, 100) and layer 4 at (0, 100).
    const QByteArray body = Polyline(1, {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}) + G(0, "POINT") +
                            G(8, "2") + G(10, "100.0") + G(20, "0.0") + G(0, "POINT") + G(8, "3") +
                            G(10, "100.0") + G(20, "100.0") + G(0, "POINT") + G(8, "4") + G(10, "0.0") +
                            G(20, "100.0");
    ASSERT_TRUE(ReadPair(BlocksFile(Block("SQ", body)), QByteArray()));
    const DetRec &d = *pair.pieces[0];
    const int32_t a = 2, b = 3, c = 4;
    ExpectXY(Points(d, a, c), {{100, 0}, {100, 100}, {0, 100}});
    // Layer 2 sets bit 0 and layer 4 sets bit 2. The corner with the layer 3 point must show
    // neither of them.
    EXPECT_TRUE(TestBitW(d.p[a].t, 0));
    EXPECT_FALSE(TestBitW(d.p[b].t, 0));
    EXPECT_FALSE(TestBitW(d.p[b].t, 2));
    EXPECT_TRUE(TestBitW(d.p[c].t, 2));
}

TEST_F(AstmImport, RuleNumbersAPointCannotCarryGiveNoRule)
{
    // Builds a layer 1 TEXT entity at the given place; a text such as #7 gives the contour point
    // there its rule number.
    auto at = [](float x, float y, const QByteArray &value) {
        return G(0, "TEXT") + G(8, "1") + G(10, QByteArray::number(x)) + G(20, QByteArray::number(y)) +
               G(1, value);
    };
    const QByteArray body = Polyline(1, {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}) + at(100, 0, "#7") +
                            at(100, 100, "#40000") + at(0, 100, "#-32768") + at(0, 0, "#-32767");
    ASSERT_TRUE(ReadPair(BlocksFile(Block("SQ", body)), QByteArray()));
    const DetRec &d = *pair.pieces[0];
    // Points are listed in contour order, not in the order of the texts. 40000 does not fit 16
    // bits and gives 0; -32768 would fit but is refused as well, so the lowest number kept is
    // -32767.
    const struct {
        int32_t i;
        int16_t r;
    } cases[] = {{1, -32767}, {2, 7}, {3, 0}, {4, 0}};
    for (const auto &c : cases) {
        EXPECT_EQ(d.p[c.i].r, c.r) << "point " << c.i;
        // The flag has to agree with the number: a refused rule must leave neither behind.
        EXPECT_EQ(TestBitW(d.p[c.i].t, ptRuleMirror), c.r != 0) << "point " << c.i;
    }
}

TEST_F(AstmImport, SeamDirectionIsSetForOneLineOnly)
{
    const QByteArray contour = Polyline(1, {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}});
    // Drawn clockwise: turned round with impsewcw 2.
    const QByteArray oneLine = Polyline(14, {{10, 10}, {10, 90}, {90, 90}, {90, 10}});
    // Two separate lines keep their directions.
    const QByteArray twoLines = Polyline(14, {{10, 10}, {10, 90}}) + Polyline(14, {{90, 90}, {90, 10}});
    // Set in the ASTM state's own copy of the settings, and it holds for both readings below.
    as->st.conv.impsewcw = 2;
    ASSERT_TRUE(ReadPair(BlocksFile(Block("A", contour + oneLine)), QByteArray()));
    const DetRec &a = *pair.pieces[0];
    ExpectXY(Points(a, a.npoint + 1, a.allpoint), {{90, 10}, {90, 90}, {10, 90}, {10, 10}});
    ASSERT_TRUE(ReadPair(BlocksFile(Block("B", contour + twoLines)), QByteArray()));
    const DetRec &b = *pair.pieces[0];
    // Taken by itself the second line would be turned: 90*10 - 90*90 = -7200 is a negative area.
    // It keeps its direction because the piece has two seam lines.
    ExpectXY(Points(b, b.npoint + 1, b.allpoint), {{10, 10}, {10, 90}, {90, 90}, {90, 10}});
}

TEST_F(AstmImport, EdgesOfTheFile)
{
    const QByteArray square = Polyline(1, {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}});
    // A second BLOCKS section is not read.
    const QByteArray twice = G(0, "SECTION") + G(2, "BLOCKS") + Block("A", square) + G(0, "ENDSEC") +
                             G(0, "SECTION") + G(2, "BLOCKS") + Block("B", square) + G(0, "ENDSEC") +
                             G(0, "EOF");
    ASSERT_TRUE(ReadPair(twice, QByteArray()));
    EXPECT_EQ(pair.pieces.size(), 1u);
    // A block without contour gives its message and the next block is read.
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, PatternMsg(u"cnv021"_s));
    // Block E holds nothing but a layer 8 line, so it has no contour. The reading as a whole still
    // succeeds, and the expected box must be registered before the call.
    ASSERT_TRUE(
        ReadPair(BlocksFile(Block("E", Polyline(8, {{0, 0}, {5, 5}})) + Block("A", square)), QByteArray()));
    EXPECT_EQ(pair.pieces.size(), 1u);
    // A polyline keeps 2800 vertices; the contour then passes the piece's points: the placeholder.
    QByteArray many = G(0, "POLYLINE") + G(8, "1") + G(66, "1");
    // The points zigzag between y 0 and 50 at steps of 10, so no point lies on a straight line or
    // close to its neighbour and thinning cannot bring the count under the limit.
    for (int k = 0; k < 3000; ++k)
        many += G(0, "VERTEX") + G(10, QByteArray::number(k * 10)) + G(20, QByteArray::number(k % 2 * 50));
    many += G(0, "SEQEND");
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, u"N points > MaxPoints"_s);
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, SysMsg(u"cm039"_s).left(10));
    ASSERT_TRUE(ReadPair(BlocksFile(Block("M", many)), QByteArray()));
    ASSERT_EQ(pair.pieces.size(), 1u);
    // The piece is kept in the list with an empty contour instead of being dropped, so the count
    // of pieces still matches the blocks.
    EXPECT_EQ(pair.pieces[0]->npoint, 0);
    Dialogs().CheckAllUsed();
}

TEST_F(AstmImport, UnitsComeFromTheHeaderAndCarryToTheNextFile)
{
    const QByteArray square = Polyline(1, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
    // The units text is placed in a section after the blocks, so the reader has to know the units
    // before it converts coordinates that stand earlier in the file. A side of 10 inches becomes
    // 10 * 25.4 = 254 mm.
    const QByteArray english =
        BlocksFile(Block("A", square))
            .replace("  0\r\nEOF", G(0, "SECTION") + G(2, "ENTITIES") + Text(1, "UNITS: ENGLISH") +
                                       G(0, "ENDSEC") + "  0\r\nEOF");
    ASSERT_TRUE(ReadPair(english, QByteArray()));
    ExpectXY(Points(*pair.pieces[0], 2, 2), {{254, 0}});
    // This file names no units. The same 254 shows that the factor of the previous file is still
    // in force.
    ASSERT_TRUE(ReadPair(BlocksFile(Block("A", square)), QByteArray()));
    ExpectXY(Points(*pair.pieces[0], 2, 2), {{254, 0}});
}

TEST_F(AstmImport, TheFixtureIsAValidDxfFile)
{
    // Checks the test data itself with the ezdxf library, an independent reader; its reason for a
    // refusal is printed with the failure.
    QString why;
    EXPECT_TRUE(EzdxfAccepts(DataPath(u"exchange/astm.dxf"_s), &why)) << why.toStdString();
}

// ---- into the open model --------------------------------------------------------------------------------

class AstmModelImport : public MemModTest
{
protected:
    void SetUp() override
    {
        MemModTest::SetUp();
        ReadImpConvParam(conv, ConvertSection);
    }
    // Writes the pair and returns the path without an extension, the form in which Import takes a
    // pattern. A null rule array writes no rule file, so each caller uses a stem of its own to
    // avoid an older one.
    QString Put(const QString &stem, const QByteArray &dxf, const QByteArray &rul)
    {
        WriteFile(stem + u".dxf"_s, dxf);
        if (!rul.isNull())
            WriteFile(stem + u".rul"_s, rul);
        return Home() + stem;
    }
    // Puts a folder where the rule file would be: the name exists but cannot be read as a file.
    // That must be an error, whereas a rule file that is simply absent is accepted.
    QString FolderForRules(const QString &stem, const QByteArray &dxf)
    {
        WriteFile(stem + u".dxf"_s, dxf);
        EXPECT_TRUE(QDir().mkpath(Home() + stem + u".rul"_s));
        return Home() + stem;
    }
    static QByteArray Fixture(const QString &name)
    {
        QFile f(DataPath(u"exchange/"_s + name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    void Import(const QString &name) { ImportASTMFiles(nullptr, name, conv, true, true, *t); }
    // A text picture of the open model for comparing before and after: its name, the counts of
    // pieces and sizes, then each piece in each size with its points to two decimals. Flags, rules
    // and marks are not part of it, so a change in those alone would go unnoticed.
    QStringList State()
    {
        QStringList out{buf->md.dp.cm.name, QString::number(buf->md.ndet),
                        QString::number(buf->md.sz.nsizes)};
        for (int32_t n = 1; n <= buf->md.ndet; ++n)
            for (int32_t s = 1; s <= buf->md.sz.nsizes; ++s) {
                auto d = NewDet();
                t->ADGetDet0(*d, s, n);
                QString line = d->inf.detname;
                for (int32_t i = 1; i <= d->allpoint; ++i)
                    line += u" %1,%2"_s.arg(d->p[i].x, 0, 'f', 2).arg(d->p[i].y, 0, 'f', 2);
                out << line;
            }
        return out;
    }
    impconvparam conv;
};

TEST_F(AstmModelImport, ThePatternBecomesGradedPiecesOfAnEmptyModel)
{
    EmptyModel();
    Import(Put(u"coat"_s, Fixture(u"astm.dxf"_s), Fixture(u"astm.rul"_s)));
    ASSERT_EQ(buf->md.ndet, 2);
    EXPECT_EQ(buf->md.sz.nsizes, 3);
    EXPECT_EQ(buf->md.dp.cm.name, u"coat");
    // Rule 3 moves (200, 300) by (-5, -10) into S and by (7, 12) into L.
    const struct {
        int32_t size;
        float x, y;
    } cases[] = {{1, 195, 290}, {2, 200, 300}, {3, 207, 312}};
    // Size 2 is the base size. Differences from it are compared instead of positions, so a shift
    // of the whole piece in the model does not matter: for size 3 point 4 must move by 207 - 200 =
    // 7 and 312 - 300 = 12.
    for (const auto &c : cases) {
        auto d = Fetch(1, false, c.size);
        auto base = Fetch(1, false, 2);
        EXPECT_NEAR(d->p[4].x - base->p[4].x, c.x - 200, 0.01) << "size " << c.size;
        EXPECT_NEAR(d->p[4].y - base->p[4].y, c.y - 300, 0.01) << "size " << c.size;
    }
}

TEST_F(AstmModelImport, DamagedOrMissingFilesLeaveTheModelAsItWas)
{
    OpenTiny();
    const QStringList before = State();
    const QByteArray dxf = Fixture(u"astm.dxf"_s);
    const QByteArray rul = Fixture(u"astm.rul"_s);
    QByteArray badCode = dxf;
    // The zero of the group code becomes a letter O, so the line no longer reads as a number while
    // the line count stays right.
    badCode.replace(" 10\r\n200.0", "1O\r\n200.0");
    // Both cuts are made at the first such word: one file ends before its first block is closed,
    // the other inside its first polyline.
    const QByteArray cutInBlock = dxf.left(dxf.indexOf("ENDBLK"));
    const QByteArray cutInEntity = dxf.left(dxf.indexOf("SEQEND"));
    QByteArray blocks;
    // As many blocks as a model may hold; together with the pieces already in the open model they
    // go over the limit.
    for (int k = 0; k < MaxModelPieces; ++k)
        blocks += Block("B" + QByteArray::number(k), Polyline(1, {{0, 0}, {50, 0}, {0, 50}, {0, 0}}));
    // The files are written while this table is built, before the first import, so the stems must
    // differ from case to case.
    struct Case {
        const char *what;
        QString name;
        QString message;
    } cases[] = {
        {"code not a number", Put(u"a"_s, badCode, rul), u"a.dxf"_s},
        {"cut in a block", Put(u"b"_s, cutInBlock, rul), u"b.dxf"_s},
        {"cut in an entity", Put(u"c"_s, cutInEntity, rul), u"c.dxf"_s},
        {"no such file", Home() + u"none"_s, u"none.dxf"_s},
        {"rule file of 500 sizes", Put(u"e"_s, dxf, QByteArray(rul).replace("SIZES: 3", "SIZES: 500")),
         u"e.rul"_s},
        {"a folder in the rule file's place", FolderForRules(u"f"_s, dxf), u"f.rul"_s},
        {"too many pieces", Put(u"d"_s, BlocksFile(blocks), rul),
         SubstInt(SysMsg(u"cm037"_s), MaxModelPieces)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, c.message);
        Import(c.name);
        Dialogs().CheckAllUsed();
        // Compared after each case, so a failure names the case that changed the model, and the
        // next one starts from the same state.
        EXPECT_EQ(State(), before);
    }
}

TEST_F(AstmModelImport, WithoutItsRuleFileAPatternKeepsTheModelsSizes)
{
    OpenTiny();
    const int32_t sizes = buf->md.sz.nsizes;
    Import(Put(u"norules"_s, Fixture(u"astm.dxf"_s), QByteArray()));
    // The fixture's two pieces are added to those of the tiny model; none of the old ones is
    // replaced.
    EXPECT_EQ(buf->md.ndet, 5);
    EXPECT_EQ(buf->md.sz.nsizes, sizes);
}
