#include "memmod_fixture.h"

#include "d_detmeas.h"

#include <array>

using namespace Qt::StringLiterals;

namespace
{

// Records what the open model asks of the plot queue's services.
class RecordingGradeServices final : public TGradePlotServices
{
public:
    explicit RecordingGradeServices(ModXY &buf) : buf_(buf) {}
    struct Piece {
        int32_t entry, sizeEntry, det, size;
        bool wsew;
        float xmin, xmax;
    };
    std::vector<Piece> pieces;
    int32_t layouts = 0, creates = 0, closes = 0;
    bool createOk = true;

    void BuildMarkerFromGrades(plotgrade &pg, const calcgrdparam &) override
    {
        ++layouts;
        for (int32_t k = 1; k <= pg.ndt; ++k) {
            pg.d[size_t(k)].xp = 1000.0f * float(k);
            pg.d[size_t(k)].yp = 500;
        }
    }
    bool CreateGradePlotFile(plotgrade &pg, bool queueIt) override
    {
        ++creates;
        pg.qx = queueIt;
        if (createOk)
            pg.filename = u"/queue/G0001.TMP"_s;
        return createOk;
    }
    void WriteGradePieceLine(DetRec &piece, int32_t entry, const plotgrade &, int32_t sizeEntry) override
    {
        float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
        DetExtent(piece, xmin, xmax, ymin, ymax);
        pieces.push_back({entry, sizeEntry, piece.det, piece.size, buf_.wsew, xmin, xmax});
    }
    bool CloseGradePlotFile(plotgrade &, int32_t) override
    {
        ++closes;
        return true;
    }

private:
    ModXY &buf_;
};

class MemGradeTest : public MemModTest
{
protected:
    void SetUp() override
    {
        MemModTest::SetUp();
        services = std::make_unique<RecordingGradeServices>(*buf);
        GradePlotServices = services.get();
    }
    void TearDown() override
    {
        GradePlotServices = nullptr;
        MemModTest::TearDown();
    }
    std::unique_ptr<RecordingGradeServices> services;
};

// TINY3 with sizes 1 and 3 in use (not the base size 2) and the triangle a placeholder; the model shows seams.
class TinyGradeTest : public MemGradeTest
{
protected:
    void SetUp() override
    {
        MemGradeTest::SetUp();
        OpenTiny();
        buf->md.sz.grdp.usesize = {};
        buf->md.sz.grdp.usesize[1] = buf->md.sz.grdp.usesize[3] = true;
        t->ADBSetDetAtr(2, atrPlaceholder);
        buf->wsew = true;
    }
};

TEST_F(TinyGradeTest, JobHoldsRealPiecesInTheSizesInUse)
{
    // A measure that grades: the rectangle's bottom edge, 100 in the base size the model shows, 102 in size 3.
    buf->md.il.s[1].form = u"|1_2.1|"_s;
    t->ActualLen(buf->md.dp.csize);
    ASSERT_NEAR(buf->md.il.s[1].len, 100, 0.01);
    plotgrade pg;
    QString fn = u"before"_s;
    calcgrdparam gr;
    ASSERT_TRUE(t->GradesTOPlotQue(buf->md, gr, 1, true, pg, fn));
    EXPECT_EQ(fn, u"/queue/G0001.TMP"_s);
    EXPECT_TRUE(pg.qx);
    EXPECT_EQ(services->layouts, 1);
    EXPECT_EQ(services->closes, 1);

    ASSERT_EQ(pg.ndt, 2);
    EXPECT_EQ(pg.d[1].cdet, 1);
    EXPECT_EQ(pg.d[2].cdet, 3);
    EXPECT_EQ(pg.d[2].nde, 3);
    ASSERT_EQ(pg.sz, 2);
    EXPECT_EQ(pg.ds[1].sizen, 1);
    EXPECT_EQ(pg.ds[2].sizen, 3);
    EXPECT_EQ(pg.bsize, 2);
    ASSERT_EQ(pg.comment.size(), 2u);
    EXPECT_EQ(pg.comment[1].model, pg.model);

    // Pieces by sizes, in order, fetched without seams though the model shows them, which it does again after.
    const std::vector<std::array<int32_t, 4>> expected = {{1, 1, 1, 1}, {1, 2, 1, 3}, {2, 1, 3, 1}, {2, 2, 3, 3}};
    ASSERT_EQ(services->pieces.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE(k);
        const auto &p = services->pieces[k];
        EXPECT_EQ((std::array<int32_t, 4>{p.entry, p.sizeEntry, p.det, p.size}), expected[k]);
        EXPECT_FALSE(p.wsew);
    }
    EXPECT_TRUE(buf->wsew);
    // Every size of the rectangle moved alike: the graded sizes stay centred on the place the layout chose.
    EXPECT_NEAR((services->pieces[0].xmin + services->pieces[0].xmax) / 2, 1000, 0.01);
    EXPECT_NEAR((services->pieces[1].xmin + services->pieces[1].xmax) / 2, 1000, 0.01);

    // The contour lengths in base size: the rectangle 100 x 60 and the half on the fold's seam line 50 x 80.
    EXPECT_NEAR(pg.l, 320 + 260, 0.01);
    EXPECT_NEAR(buf->md.il.s[1].len, 100, 0.01);
}

TEST_F(TinyGradeTest, PieceOnTheFoldIsWholeOnlyWhenAsked)
{
    plotgrade pg;
    QString fn;
    calcgrdparam gr;
    ASSERT_TRUE(t->GradesTOPlotQue(buf->md, gr, 1, false, pg, fn));
    const float half = pg.d[2].xa - pg.d[2].xi;
    const float halfWritten = services->pieces[2].xmax - services->pieces[2].xmin;
    services->pieces.clear();
    gr.GradeBSym = true;
    ASSERT_TRUE(t->GradesTOPlotQue(buf->md, gr, 1, false, pg, fn));
    // The half is 50 wide in base size, graded to 48.5 in size 1 and 51.5 in size 3; unfolded it doubles.
    EXPECT_NEAR(half, 51.5, 0.01);
    EXPECT_NEAR(halfWritten, 48.5, 0.01);
    EXPECT_NEAR(pg.d[2].xa - pg.d[2].xi, 103, 0.01);
    EXPECT_NEAR(services->pieces[2].xmax - services->pieces[2].xmin, 97, 0.01);
}

TEST_F(TinyGradeTest, FileThatCannotBeMadeWritesNothing)
{
    services->createOk = false;
    plotgrade pg;
    QString fn = u"before"_s;
    calcgrdparam gr;
    gr.sew = false;
    EXPECT_FALSE(t->GradesTOPlotQue(buf->md, gr, 1, true, pg, fn));
    EXPECT_EQ(fn, u"before"_s);
    EXPECT_TRUE(services->pieces.empty());
    EXPECT_EQ(services->closes, 0);
    EXPECT_TRUE(buf->wsew);
}

} // namespace
