#include "import_fixture.h"

#include "im_aama.h"
#include "im_astm.h"
#include "pl_dxf.h"
#include "v_setup.h"

#include <QBuffer>

using namespace Qt::StringLiterals;

namespace
{

detpoint At(float x, float y)
{
    detpoint p;
    MakeDetPoint(p, x, y);
    return p;
}

// Points whose fourth decimal matters, none three on a line (so the import's point filter keeps them all).
const std::vector<std::pair<float, float>> Contour{
    {0, 0}, {123.4567f, 0.0001f}, {130.2222f, 76.5432f}, {60.5005f, 90.0009f}, {0.0003f, 70.1234f}, {0, 0}};
const std::vector<std::pair<float, float>> Inner{
    {10.0001f, 10.0009f}, {40.1234f, 55.5555f}, {80.9999f, 20.0002f}};
// A second boundary for the validation layer, near the first but apart in every point, so that the points read
// back tell which of the two layers made the piece.
const std::vector<std::pair<float, float>> Validation{
    {0, 0}, {150.0009f, 0.0004f}, {140.3333f, 88.8881f}, {20.0007f, 100.0003f}, {0.0002f, 60.6066f}, {0, 0}};

} // namespace

class DxfRoundTrip : public ImportTest
{
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        saved = AcadSetup;
        AcadSetup = TAcadSetup();
    }
    void TearDown() override
    {
        AcadSetup = saved;
        ImportTest::TearDown();
    }
    bool Read(const QByteArray &dxf)
    {
        st->dxfName = WriteFile(u"rt.dxf"_s, dxf);
        st->ruleName = WriteFile(u"rt.rul"_s, Fixture(u"pair.rul"_s));
        return ReadAAMAPair(*st, *model, 0, pair);
    }
    static std::unique_ptr<detsection> Section(const std::vector<std::pair<float, float>> &pts)
    {
        auto s = std::make_unique<detsection>();
        InitDetSection(*s);
        for (const auto &[x, y] : pts)
            s->p[size_t(++s->npoint)] = At(x, y);
        return s;
    }
    TAcadSetup saved;
    TImportedPair pair;
};

// The writer's polylines, line and text inside a block are what the pattern import reads as a piece.
TEST_F(DxfRoundTrip, WrittenPiecesReadBackWithinATenThousandthOfAMillimetre)
{
    QBuffer body;
    body.open(QIODevice::WriteOnly);
    TDXFFile f;
    AttachDXFDevice(f, &body);
    ASSERT_TRUE(WriteDXFPolyline(f, *Section(Contour), 1));
    ASSERT_TRUE(WriteDXFPolyline(f, *Section(Inner), 8));
    ASSERT_TRUE(WriteDXFText(f, u"Piece Name: ROUND"_s, 1, 5, 5, 0, 3));
    ASSERT_TRUE(WriteDXFText(f, u"Quantity: 3"_s, 1, 5, 10, 0, 3));
    ASSERT_TRUE(Read(BlocksFile(Block("ROUND", body.data()))));
    ASSERT_EQ(pair.pieces.size(), 1u);
    const DetRec &d = *pair.pieces[0];
    EXPECT_EQ(d.inf.detname, u"ROUND");
    EXPECT_EQ(d.inf.ndet, 3);
    // The contour comes back closed and counter-clockwise as the writer had it; the inner line follows it.
    ASSERT_EQ(d.npoint, Contour.size());
    for (size_t k = 0; k < Contour.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(d.p[k + 1].x, Contour[k].first, 0.0001);
        EXPECT_NEAR(d.p[k + 1].y, Contour[k].second, 0.0001);
    }
    ASSERT_EQ(d.inrpoint, Inner.size());
    for (size_t k = 0; k < Inner.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(d.p[d.npoint + k + 1].x, Inner[k].first, 0.0001);
        EXPECT_NEAR(d.p[d.npoint + k + 1].y, Inner[k].second, 0.0001);
    }
}

// A whole file of the writer keeps its entities outside blocks: no piece for the import, and its message.
TEST_F(DxfRoundTrip, AWholeWriterFileAddsNothing)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    TDXFFile f;
    AttachDXFDevice(f, &out);
    ASSERT_TRUE(BeginDXFEntities(f));
    ASSERT_TRUE(WriteDXFPolyline(f, *Section(Contour), 1));
    ASSERT_TRUE(EndDXFFile(f));
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, PatternMsg(u"cnv021"_s));
    Read(out.data());
    EXPECT_TRUE(pair.pieces.empty());
}

// The ASTM form: the writer's boundary on layer 1 and its validation copy on layer 84 in one block, the ASTM
// mark a writer text in the entities after the blocks. With the mark the piece is built from layer 84, without
// it from layer 1; either way every point comes back within a ten-thousandth of a millimetre.
TEST_F(DxfRoundTrip, AstmBoundaryAndValidationLayersReadBackWithinATenThousandthOfAMillimetre)
{
    AstmUnitFactor = 1.0f;
    for (const auto &[mark, want] : {std::pair{u"ASTM/D13Proposal"_s, &Validation},
                                     std::pair{u"PATTERN"_s, &Contour}}) {
        SCOPED_TRACE(mark.toStdString());
        QBuffer body;
        body.open(QIODevice::WriteOnly);
        TDXFFile f;
        AttachDXFDevice(f, &body);
        ASSERT_TRUE(WriteDXFPolyline(f, *Section(Contour), 1));
        ASSERT_TRUE(WriteDXFPolyline(f, *Section(Validation), 84));
        ASSERT_TRUE(WriteDXFText(f, u"Piece Name: ROUND"_s, 1, 5, 5, 0, 3));
        ASSERT_TRUE(WriteDXFText(f, u"Quantity: 3"_s, 1, 5, 10, 0, 3));
        QBuffer entities;
        entities.open(QIODevice::WriteOnly);
        TDXFFile e;
        AttachDXFDevice(e, &entities);
        ASSERT_TRUE(WriteDXFText(e, mark, 1, 0, -20, 0, 5));
        ASSERT_TRUE(WriteDXFText(e, u"UNITS: METRIC"_s, 1, 0, -30, 0, 5));
        const QByteArray file = G(0, "SECTION") + G(2, "BLOCKS") + Block("ROUND", body.data()) + G(0, "ENDSEC") +
                                G(0, "SECTION") + G(2, "ENTITIES") + entities.data() + G(0, "ENDSEC") +
                                G(0, "EOF");

        auto as = std::make_unique<TAstmState>();
        as->st.conv = st->conv;
        TImpFileList dxf, rules;
        dxf.LoadFromFile(WriteFile(u"rt.dxf"_s, file));
        rules.LoadFromFile(Home() + u"none.rul"_s);
        ASSERT_TRUE(ReadASTMPair(*as, dxf, rules, *model, 0, pair));
        EXPECT_EQ(as->st.astm, want == &Validation);
        ASSERT_EQ(pair.pieces.size(), 1u);
        const DetRec &d = *pair.pieces[0];
        EXPECT_EQ(d.inf.detname, u"ROUND");
        EXPECT_EQ(d.inf.ndet, 3);
        ASSERT_EQ(d.npoint, want->size());
        for (size_t k = 0; k < want->size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_NEAR(d.p[k + 1].x, (*want)[k].first, 0.0001);
            EXPECT_NEAR(d.p[k + 1].y, (*want)[k].second, 0.0001);
        }
    }
}
