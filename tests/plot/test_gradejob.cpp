// A grades job of a real open model written through the plot queue's services, read back and queued.
#include "../pattern/memmod_fixture.h"

#include "d_datatext.h"
#include "pl_plotters.h"
#include "pl_queue.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace
{

// Points plotter 1 at a queue folder under Home() and installs the queue's grade services. The
// base SetUp runs before Home() is used, and the folder is made before its path is stored in the
// plotter's parameters.
class GradeJobTest : public MemModTest
{
protected:
    void SetUp() override
    {
        MemModTest::SetUp();
        folder = Home() + u"queue/"_s;
        QDir().mkpath(folder);
        IOPlotParam io;
        SetPlotTypeDefaults(3, io);
        io.PlotType = 3;
        io.PlotIndex = 3;
        io.PlotQueDir = folder;
        WritePlotterParams(1, io);
        CurrentPlotter = 1;
        GradePlotServices = &QueueGradeServices();
    }
    void TearDown() override
    {
        // Undoes the assignment in SetUp, so that the queue's services do not stay set for tests
        // that run later.
        GradePlotServices = nullptr;
        MemModTest::TearDown();
    }
    QString folder;
};

TEST_F(GradeJobTest, WrittenJobReadsBackPieceBySizeAndIsQueued)
{
    OpenTiny();
    plotgrade pg;
    QString fn;
    calcgrdparam gr;
    gr.GradeListY = 500;
    gr.GradeDY = 10;
    ASSERT_TRUE(t->GradesTOPlotQue(buf->md, gr, 1, true, pg, fn));
    ASSERT_TRUE(fn.startsWith(folder + u"G"_s));
    EXPECT_TRUE(fn.endsWith(u".GRD"_s)) << "a queued job's file has a name of its own";

    quex q;
    ASSERT_EQ(LoadPlotQueue(1, q), 1);
    EXPECT_EQ(q[1].plttype, 2);
    // The queue entry holds the bare file name, while fn carries the whole path.
    EXPECT_EQ(q[1].pltfile, FileNamePart(fn));
    EXPECT_EQ(q[1].marknum, 2); // sizes 1 and 2 are in use
    EXPECT_EQ(q[1].ncomment, 2);

    TDataTextReader text;
    plotgrade back;
    // Leaves text standing at the first piece, from where the loops below read on.
    ASSERT_TRUE(ReadGradeFile(fn, text, back));
    EXPECT_EQ(back.ndt, 3);
    EXPECT_EQ(back.sz, 2);
    EXPECT_EQ(back.bsize, 2);
    EXPECT_NEAR(back.l, pg.l, 0.01);
    for (int32_t k = 1; k <= back.ndt; ++k) {
        EXPECT_NEAR(back.d[size_t(k)].xp, pg.d[size_t(k)].xp, 0.001);
        EXPECT_EQ(back.d[size_t(k)].detname, pg.d[size_t(k)].detname);
    }
    // Pieces are read in file order, so size must be the inner loop: 3 details in 2 sizes make 6
    // reads, after which only the end of the file may follow.
    for (int32_t k = 1; k <= back.ndt; ++k)
        for (int32_t j = 1; j <= back.sz; ++j) {
            SCOPED_TRACE(k * 10 + j);
            auto d = NewDet();
            ASSERT_TRUE(ReadGradePiece(text, *d, k, back));
            EXPECT_EQ(d->det, k);
            EXPECT_EQ(d->size, back.ds[size_t(j)].sizen);
            EXPECT_EQ(d->sizename, back.ds[size_t(j)].sizename);
            EXPECT_GT(d->npoint, 2);
        }
    EXPECT_TRUE(text.SeekEof());
}

} // namespace
