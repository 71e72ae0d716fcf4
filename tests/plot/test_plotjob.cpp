#include "plotcall_fixture.h"

#include "marker_fixture.h"

#include "d_datatext.h"
#include "d_dettrans.h"
#include "d_msg.h"
#include "p_path.h"
#include "pl_queue.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace
{

// A 100 x 50 mm rectangle with a notch in the middle of its first long edge.
std::unique_ptr<DetRec> NotchedPiece()
{
    auto det = PolygonPiece({{0, 0}, {50, 0}, {100, 0}, {100, 50}, {0, 50}}, 1);
    det->p[2].t = uint16_t(1u << ptNotch);
    return det;
}

class PlotJobTest : public KrvTest
{
protected:
    QString folder;

    void SetUp() override
    {
        KrvTest::SetUp();
        WorkDir = Work();
        ProgDir = SourcePath(u"lang/"_s);
        RegIni->WriteInteger(u"common"_s, u"language"_s, 1);
        OpenMsgFiles();
        folder = Home() + u"queue/"_s;
        QDir().mkpath(folder);
        QDir().mkpath(Home() + u"plt"_s);
        SetPlotDevice(&PrimitivesDevice());
    }
    void TearDown() override
    {
        SetPlotDevice(nullptr);
        PlotCutting = false;
        ResetPlotClip();
        Dialogs().CheckAllUsed();
        CloseMsgFiles();
        KrvTest::TearDown();
    }
    // Plotter 1 of the model with its own defaults, the given plot parameters, files in "plt" of the test.
    void UsePlotter(int32_t model, const QList<std::pair<QString, QString>> &keys)
    {
        IOPlotParam io;
        SetPlotTypeDefaults(model, io);
        io.PlotType = uint8_t(model);
        io.PlotIndex = uint8_t(model);
        io.PlotQueDir = folder;
        WritePlotterParams(1, io);
        const QString sec = PlotterPropSectionName(1);
        RegIni->WriteString(sec, u"PlotFolder"_s, Home() + u"plt"_s);
        RegIni->WriteBool(sec, u"PlotAskFile"_s, false);
        RegIni->WriteBool(sec, u"PlotSmoothing"_s, false);
        for (const auto &[key, value] : keys)
            RegIni->WriteString(sec, key, value);
        CurrentPlotter = 1;
        PlotPrm = TPlotParams{};
        RememberPenState = false;
        LastPenCommand.clear();
        PlotLineTypeCur = 0;
        PlotJobCounter = 0;
    }
    // A marker of two 100 x 50 mm pieces side by side on 100 mm, queued as a job; picture 0 shows it.
    void QueueTwoPieceMarker()
    {
        auto fm = EmptyMarker(100);
        fm->frame.a.d = 220;
        auto det = NotchedPiece();
        const int32_t d = AddPattern(*fm, *det);
        PlacePiece(*fm, d, 60, 30);
        PlacePiece(*fm, d, 170, 30);
        QFile::remove(folder + u"PLOTQUE.DAT"_s);
        ASSERT_TRUE(QueueMarkerJob(1, *fm, u"TEST"_s, 1, 0, 1));
        quex q;
        ASSERT_EQ(LoadPlotQueue(1, q), 1);
        PlotPicLength = 224;
        PlotPicWidth = 104;
        picture &pic = PlotPictures[0];
        pic = picture{};
        pic.x = PlotPicLength;
        pic.y = PlotPicWidth;
        pic.t = PltMark;
        pic.q = q[1];
    }
    // A grades job of the notched piece in two sizes, the second 10 mm longer and 5 mm wider, both centred on
    // (60, 30); picture 0 shows it.
    void QueueTwoSizeGrades()
    {
        plotgrade pg;
        pg.dl = 120;
        pg.hl = 60;
        pg.model = u"COAT"_s;
        pg.ndt = 1;
        pg.sz = 2;
        pg.bsize = 1;
        pg.ds[1] = {1, u"44"_s, QString(), QString()};
        pg.ds[2] = {2, u"46"_s, QString(), QString()};
        pg.d[1].cdet = 1;
        pg.d[1].ndet = 2;
        pg.d[1].detname = u"Front"_s;
        TGradeFile f;
        ASSERT_TRUE(CreateGradePlotFile(1, f, pg, false));
        auto small = NotchedPiece();
        MoveDet(*small, 10, 5);
        small->size = 1;
        auto large = PolygonPiece({{5, 2.5}, {60, 2.5}, {115, 2.5}, {115, 57.5}, {5, 57.5}}, 1);
        large->p[2].t = uint16_t(1u << ptNotch);
        large->size = 2;
        WriteGradePieceLine(f, *small, 1, 1, 0);
        WriteGradePieceLine(f, *large, 1, 2, 0);
        ASSERT_TRUE(CloseGradePlotFile(1, f, pg));
        PlotPicLength = 124;
        PlotPicWidth = 64;
        picture &pic = PlotPictures[0];
        pic = picture{};
        pic.x = PlotPicLength;
        pic.y = PlotPicWidth;
        pic.t = PltGrade;
        pic.q.name = pg.model;
        pic.q.pltfile = FileNamePart(pg.filename);
    }
    QByteArray PlotPicture(PlotDrawType kind)
    {
        LoadPlotterForJob(1, kind);
        auto fm = std::make_unique<fullmark>();
        ClearMarker(*fm, true);
        plotgrade pg;
        PlotQueueEntry(*fm, pg, 0, true);
        EndPlotJob(TestJobNames(Home() + u"plt/"_s), false);
        EXPECT_FALSE(PlotOutputFile.isEmpty());
        return ReadBytes(PlotOutputFile);
    }
};

} // namespace

TEST_F(PlotJobTest, QueuedJobsPlotToTheirGoldenFiles)
{
    // Golden files checked by hand against the passes: entry_marker53.plt draws the frame with pen 1, then
    // piece by piece the notch punched with tool 7 (slit only) and the contour cut with knife 3, pen 1 and a
    // pause between the pieces; entry_marker56.plt cuts in passes (drills, notches in full, contours with a
    // piece number each); entry_grades53.plt draws size 44 with the grain line on pen 1 and size 46 on pen 2.
    struct Case {
        const char *golden;
        int32_t model;
        QList<std::pair<QString, QString>> keys;
        PlotDrawType kind;
    } cases[] = {
        {"entry_marker53.plt",
         53,
         {{u"PlotCut"_s, u"1"_s}, {u"PlotCutMark"_s, u"1"_s}, {u"PlotCutAllDet"_s, u"0"_s}},
         PltMark},
        {"entry_marker56.plt",
         56,
         {{u"PlotCut"_s, u"1"_s}, {u"PlotCutMark"_s, u"1"_s}, {u"PlotCutAllDet"_s, u"1"_s}},
         PltMark},
        {"entry_grades53.plt", 53, {{u"PlotGradeMultiColor"_s, u"1"_s}}, PltGrade},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.golden);
        UsePlotter(c.model, c.keys);
        if (c.kind == PltMark)
            QueueTwoPieceMarker();
        else
            QueueTwoSizeGrades();
        const QByteArray written = PlotPicture(c.kind);
        const QByteArray golden = ReadBytes(DataPath(u"plot/"_s + QString::fromLatin1(c.golden)));
        EXPECT_EQ(written, golden) << written.toStdString();
        if (c.model != 53)
            continue;
        QProcess hp2xx;
        hp2xx.setProcessChannelMode(QProcess::MergedChannels);
        hp2xx.start(u"hp2xx"_s, {u"-m"_s, u"eps"_s, u"-f"_s, Home() + u"job.eps"_s, PlotOutputFile});
        ASSERT_TRUE(hp2xx.waitForFinished(20000)) << "hp2xx is installed by scripts/deps.sh";
        const QString report = QString::fromLocal8Bit(hp2xx.readAll());
        EXPECT_EQ(hp2xx.exitCode(), 0);
        EXPECT_TRUE(report.contains(u"Unexpected event(s):  0"_s)) << report.toStdString();
        EXPECT_TRUE(report.contains(u"HPGL command(s) ignored: 0"_s)) << report.toStdString();
    }
}

TEST_F(PlotJobTest, UnreadableHpglJobKeepsOnlyStartAndEnd)
{
    UsePlotter(53, {});
    PlotPicLength = 100;
    PlotPicWidth = 100;
    picture &pic = PlotPictures[0];
    pic = picture{};
    pic.x = 100;
    pic.y = 100;
    pic.t = PltFile0;
    pic.q.pltfile = u"NONE.PLT"_s;
    LoadPlotterForJob(1, PltFile0);
    auto fm = std::make_unique<fullmark>();
    ClearMarker(*fm, true);
    plotgrade pg;
    Dialogs().ExpectBox(TMsgKind::Error);
    PlotQueueEntry(*fm, pg, 0, true);
    EXPECT_TRUE(PlotJobFailed);
    // Up to the end the output holds only the job's start: nothing of the file that could not be read.
    const QString temp = JobTempFileName(1, PlotJobCounter);
    EXPECT_EQ(ReadBytes(temp), QByteArray("IN;\r\nSP 1;\r\nPA;PU;\r\nLT;\r\nLT 2;\r\nLT;\r\n"));
    EndPlotJob(TestJobNames(Home() + u"plt/"_s), false);
    EXPECT_TRUE(PlotOutputFile.isEmpty()); // nothing copied on
    EXPECT_FALSE(QFile::exists(temp)) << "a failed job leaves no output behind";
}
