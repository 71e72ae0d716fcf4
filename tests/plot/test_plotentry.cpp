#include "plotcall_fixture.h"

#include "marker_fixture.h"

#include "d_datatext.h"
#include "d_dettrans.h"
#include "d_msg.h"
#include "d_secstore.h"
#include "mk_layout.h"
#include "pl_queue.h"

#include <QDir>
#include <QFile>

#include <numbers>

using namespace Qt::StringLiterals;

namespace
{

class PlotEntryTest : public PlotCallTest
{
protected:
    QString folder;

    void SetUp() override
    {
        PlotCallTest::SetUp();
        ProgDir = SourcePath(u"lang/"_s);
        RegIni->WriteInteger(u"common"_s, u"language"_s, 1);
        OpenMsgFiles();
        folder = Home() + u"queue/"_s;
        QDir().mkpath(folder);
        IOPlotParam io;
        SetPlotTypeDefaults(3, io);
        io.PlotType = 3;
        io.PlotIndex = 3;
        io.PlotQueDir = folder;
        WritePlotterParams(1, io);
        CurrentPlotter = 1;
    }
    void TearDown() override
    {
        Dialogs().CheckAllUsed();
        CloseMsgFiles();
        PlotCallTest::TearDown();
    }
    void WriteFile(const QString &name, const QByteArray &bytes) const
    {
        QFile f(folder + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The ticks of the ruler: the lines across at the first edge (y from 2 - h to 2 + h), as x: half length.
    QStringList Ticks(float edge)
    {
        QStringList out;
        const QStringList got = Take();
        for (qsizetype k = 0; k + 1 < got.size(); ++k) {
            const QStringList m = got[k].mid(2).split(u','), l = got[k + 1].mid(2).split(u',');
            if (!got[k].startsWith(u"M "_s) || !got[k + 1].startsWith(u"L "_s) || m[0] != l[0])
                continue;
            if (std::fabs((m[1].toFloat() + l[1].toFloat()) / 2 - edge) < 0.01f)
                out << m[0] + u':' + CallNumber((l[1].toFloat() - m[1].toFloat()) / 2);
        }
        return out;
    }
};

} // namespace

TEST_F(PlotEntryTest, DrawingOptionsFollowThePictureKind)
{
    UseModel(3);
    PlotPrm.PlotEdi = true;
    PlotPrm.PlotDetNotch = true;
    PlotPrm.PlotLOContour = false;
    PlotPrm.PlotDetContour = true;
    PlotPrm.PlotSmoothing = true;
    WritePlotParams(*RegIni, PlotterPropSectionName(1));
    PlotMarkerNotches = false;
    LoadPlotterForJob(1, PltMark);
    EXPECT_EQ(PlotPicKind, PltMark);
    EXPECT_FALSE(PlotDrawOptions.ShowNotches); // the marker notch option, not the pieces' key
    EXPECT_FALSE(PlotDrawOptions.ShowOffsetContour);
    EXPECT_FALSE(PlotDrawOptions.ShowContour);
    EXPECT_TRUE(PlotDrawOptions.ShowTitle);
    LoadPlotterForJob(1, PltGrade);
    EXPECT_TRUE(PlotDrawOptions.ShowNotches);
    EXPECT_TRUE(PlotDrawOptions.ShowOffsetContour);
    EXPECT_TRUE(PlotDrawOptions.ShowContour);
    EXPECT_FALSE(PlotDrawOptions.ShowTitle);
    EXPECT_TRUE(SmoothCurves);
    PlotMarkerNotches = true;

    // A polyline dialect never smooths.
    IOPlotParam io;
    ReadPlotterParams(1, io);
    io.PlotType = 13;
    io.PlotIndex = 13;
    WritePlotterParams(1, io);
    LoadPlotterForJob(1, PltDetail);
    EXPECT_FALSE(SmoothCurves);
}

TEST_F(PlotEntryTest, RulerTicks)
{
    UseModel(3);
    auto fm = EmptyMarker(100);
    // 999 mm in steps of 100: nine ticks an edge, the fifth 7 mm, none of 10 mm.
    fm->frame.a.d = 999;
    PlotPrm.PlotLORulerStep = 100;
    MarkerRuler(*fm, 2, 2);
    const QStringList got = calls;
    EXPECT_EQ(Ticks(2), (QStringList{u"102:5"_s, u"202:5"_s, u"302:5"_s, u"402:5"_s, u"502:7"_s, u"602:5"_s,
                                     u"702:5"_s, u"802:5"_s, u"902:5"_s}));
    calls = got;
    // The far edge in reverse order.
    EXPECT_EQ(Ticks(102).first(), u"902:5"_s);
    // A step of 0 counts in millimetres.
    fm->frame.a.d = 20;
    PlotPrm.PlotLORulerStep = 0;
    MarkerRuler(*fm, 2, 2);
    const QStringList small = Ticks(2);
    ASSERT_EQ(small.size(), 20);
    EXPECT_EQ(small[4], u"7:7"_s);
    EXPECT_EQ(small[9], u"12:10"_s);
    EXPECT_EQ(small[19], u"22:10"_s);
}

TEST_F(PlotEntryTest, FrameSectionsAndLimitLines)
{
    UseModel(3);
    auto fm = EmptyMarker(100);
    fm->frame.a.d = 900;
    fm->frame.nsec = 2;
    fm->sec[1].len = 300;
    fm->sec[2].len = 300;
    fm->sec[2].w = 20;
    fm->frame.nhdef = 2;
    fm->frame.hdef[1] = {40, 0, false};
    fm->frame.hdef[2] = {60, 5, true}; // switched off
    EXPECT_EQ(MarkerFrame(*fm), 0.0f); // no layout mode: no title block
    const QStringList got = Take();
    const auto across = [&](float x) {
        const QString m = u"M "_s + CallNumber(x) + u",2"_s, l = u"L "_s + CallNumber(x) + u",102"_s;
        const qsizetype k = got.indexOf(m);
        return k >= 0 && k + 1 < got.size() && got[k + 1] == l;
    };
    const float end1 = 2 + SectionEndOfMarker(*fm, 1), end2 = 2 + SectionEndOfMarker(*fm, 2);
    EXPECT_TRUE(across(end1));
    EXPECT_FALSE(across(end1 + 20));
    EXPECT_TRUE(across(end2));
    EXPECT_TRUE(across(end2 + 20)); // the gap after the section gets its second line
    EXPECT_TRUE(got.contains(u"M 2,42"_s));
    EXPECT_FALSE(got.contains(u"M 2,62"_s));
    // The frame: first edge, far edge, back to the start.
    EXPECT_EQ(got.mid(0, 4), (QStringList{u"d"_s, u"M 2,2"_s, u"L 2,102"_s, u"L 902,102"_s}));
}

TEST_F(PlotEntryTest, TitleLinesOnTheRightAndSplitAtTheMarkerWidth)
{
    UseModel(3);
    auto fm = EmptyMarker(100);
    fm->frame.a.d = 500;
    fm->frame.a.ia = 1; // a layout mode
    fm->frame.comment = u"A comment of thirty characters"_s;
    PlotPrm.PlotComment = true;
    PlotPrm.PlotLOTitleW = 800; // 8 mm characters: 12.5 a line
    PlotPrm.PlotLOTitleH = 1000;
    PlotPrm.PlotLOTitleS = 100;
    const QStringList lines = MarkerTitleLines(*fm);
    // "  " and the comment: 32 characters need 2.56 lines, so 3 lines of at most 11.
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.mid(lines.size() - 3),
              (QStringList{u"  A comment"_s, u" of thirty "_s, u"characters"_s}));
    for (const QString &l : lines)
        EXPECT_LE(l.size() * 8, 100 + 8 * 2);

    // Both front flags: the block goes on the right side, read downwards from the far edge.
    PlotPrm.PlotLOTitleForwL = true;
    PlotPrm.PlotLOTitleForwR = true;
    const float T = TitleLines(*fm, true, true, 0);
    EXPECT_EQ(T, 11.0f * float(lines.size()));
    EXPECT_FLOAT_EQ(PlotTextA, float(-std::numbers::pi / 2));
    const QStringList got = Take();
    ASSERT_EQ(got.size(), lines.size());
    EXPECT_EQ(got[0], u"X "_s + lines[0] + u" "_s + CallNumber(2 - 1 + T) + u",102"_s);

    // Without a layout mode nothing is written and the block has no height.
    fm->frame.a.ia = 0;
    EXPECT_EQ(TitleLines(*fm, true, false, 0), 0.0f);
    EXPECT_TRUE(Take().isEmpty());
}

TEST_F(PlotEntryTest, GradesCyclePensPerSize)
{
    // Three sizes of one square piece; pens from "PlotPenN" 7 on a plotter of 8 pens wrap after pen 8.
    plotgrade pg;
    pg.dl = 300;
    pg.hl = 200;
    pg.model = u"COAT"_s;
    pg.ndt = 1;
    pg.sz = 3;
    pg.bsize = 2;
    for (int32_t i = 1; i <= 3; ++i)
        pg.ds[size_t(i)] = {i, QString::number(42 + 2 * i), QString(), QString()};
    pg.d[1].cdet = 1;
    pg.d[1].ndet = 1;
    pg.d[1].detname = u"Front"_s;
    TGradeFile f;
    ASSERT_TRUE(CreateGradePlotFile(1, f, pg, false));
    auto piece = PolygonPiece(Rect(100, 50), 1);
    for (int32_t i = 1; i <= 3; ++i)
        WriteGradePieceLine(f, *piece, 1, i, 0);
    ASSERT_TRUE(CloseGradePlotFile(1, f, pg));

    UseModel(3);
    PlotPrm.PlotGradeMultiColor = true;
    PlotPrm.PlotPenN = 7;
    plotgrade back;
    ASSERT_TRUE(PlotGradesJob(pg.filename, back));
    QStringList pens;
    for (const QString &c : Take())
        if (c.startsWith(u"P "_s))
            pens << c;
    EXPECT_EQ(pens, (QStringList{u"P 7"_s, u"P 8"_s, u"P 1"_s}));
    EXPECT_FALSE(GradePenHeld);
}

TEST_F(PlotEntryTest, SegmentsJobPutsTheSectionStoreBack)
{
    UseModel(3);
    CreateSecStore();
    SecStore->nsectx = 5;
    SecStore->SecPtr.resize(5);
    PlotSegmentsJob(folder + u"NONE.SEC"_s);
    EXPECT_EQ(SecStore->nsectx, 5);
    EXPECT_EQ(SecStore->SecPtr.size(), 5u);
    FreeSecStore();
    PlotSegmentsJob(folder + u"NONE.SEC"_s);
    ASSERT_NE(SecStore, nullptr);
    EXPECT_EQ(SecStoreCount(), 0);
    FreeSecStore();
}

TEST_F(PlotEntryTest, StoredHpglIsReplayed)
{
    // Plotter units of 0.025 mm: (400, 800) is (10, 20) mm, moved by the 2 mm margins. The pen choice is the
    // file's first command, so a replay that skipped it would draw in the wrong pen.
    WriteFile(u"F.PLT"_s, "SP2;PU400,800;\r\nPD1200,800;\r\nSI0.3,0.4;DI0,1;LBAB\x03;\r\n");
    UseModel(3);
    ASSERT_TRUE(ReplotHPGLFile(folder + u"F.PLT"_s));
    EXPECT_EQ(Take(), (QStringList{u"P 2"_s, u"M 12,22"_s, u"L 32,22"_s, u"X AB 32,22"_s}));
    EXPECT_FLOAT_EQ(PlotTextA, float(-std::numbers::pi / 2));
    EXPECT_FLOAT_EQ(PlotTextX, 3);
    EXPECT_FLOAT_EQ(PlotTextY, 4);
}

TEST_F(PlotEntryTest, JobWhoseFileCannotBeReadGetsNoOutputFile)
{
    struct Case {
        const char *name;
        PlotDrawType kind;
    } cases[] = {{"marker", PltMark}, {"pieces", PltDetail}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LoadPlotterForJob(1, c.kind);
        PlotPicLength = 300;
        PlotPicWidth = 100;
        picture &pic = PlotPictures[0];
        pic = picture{};
        pic.x = 300;
        pic.y = 100;
        pic.t = c.kind;
        pic.q.name = u"TEST"_s;
        pic.q.pltfile = u"NONE.TMP"_s;
        auto fm = EmptyMarker(100);
        plotgrade pg;
        Dialogs().ExpectBox(TMsgKind::Error);
        PlotQueueEntry(*fm, pg, 0, true);
        EXPECT_TRUE(PlotJobFailed);
        EndPlotJob(TestJobNames(Home()), false);
        EXPECT_TRUE(PlotOutputFile.isEmpty());
        EXPECT_FALSE(PlotOutputOpen());
        Take();
    }
}

TEST_F(PlotEntryTest, SheetJoinLinesOnInnerSheetEdges)
{
    // Sheets of 300 x 200 mm for a picture of 700 x 350: three sheets along, two across.
    UseModel(3);
    PlotSheetMode = true;
    PlotPrm.PlotERotation = true;
    PlotPrm.PlotListX = 300;
    PlotPrm.PlotListY = 200;
    PlotPicLength = 700;
    PlotPicWidth = 350;
    ASSERT_EQ(PlotPagesAlong(), 3);
    ASSERT_EQ(PlotPagesAcross(), 2);
    const QString L = CallNumber(PlotUsableLength()), W = CallNumber(PlotUsableWidth());
    struct Case {
        int32_t a, b;
        QStringList lines;
    } cases[] = {
        // The middle sheet of the first row: joins before and after it along, and along its far edge.
        {2,
         1,
         {u"M 0,2"_s, u"L 0,352"_s, u"M "_s + L + u",2"_s, u"L "_s + L + u",352"_s, u"M 2,"_s + W,
          u"L 702,"_s + W}},
        // The last sheet of the second row: only the joins before it.
        {3, 2, {u"M 0,2"_s, u"L 0,352"_s, u"M 2,0"_s, u"L 702,0"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.a * 10 + c.b);
        PlotSheetA = c.a;
        PlotSheetB = c.b;
        SheetJoinLines(700, 350);
        EXPECT_EQ(Take(), QStringList{u"T 2"_s} + c.lines + QStringList{u"T 1"_s});
    }
    PlotSheetMode = false;
}

TEST_F(PlotEntryTest, GradesCutTheChosenSizeRightAwayOrAfterAll)
{
    // Two pieces (the second 200 mm further along), each in two sizes: size 2 is 10 mm longer and is cut.
    plotgrade pg;
    pg.dl = 400;
    pg.hl = 100;
    pg.model = u"COAT"_s;
    pg.ndt = 2;
    pg.sz = 2;
    pg.bsize = 1;
    pg.ds[1] = {1, u"44"_s, QString(), QString()};
    pg.ds[2] = {2, u"46"_s, QString(), QString()};
    for (int32_t k = 1; k <= 2; ++k) {
        pg.d[size_t(k)].cdet = uint16_t(k);
        pg.d[size_t(k)].ndet = 1;
        pg.d[size_t(k)].detname = u"P"_s + QString::number(k);
    }
    TGradeFile f;
    ASSERT_TRUE(CreateGradePlotFile(1, f, pg, false));
    for (int32_t k = 1; k <= 2; ++k)
        for (int32_t i = 1; i <= 2; ++i) {
            auto piece = PolygonPiece(Rect(90 + 10 * i, 50), 1);
            MoveDet(*piece, 200 * float(k - 1), 0);
            piece->size = i;
            WriteGradePieceLine(f, *piece, k, i, 0);
        }
    ASSERT_TRUE(CloseGradePlotFile(1, f, pg));

    // A token for each run of lines: piece and size from the corner the contour reaches first.
    const auto order = [this] {
        QStringList out;
        for (const QString &c : Take()) {
            QString token;
            if (c == u"c"_s)
                token = c;
            else if (c.startsWith(u"L "_s)) {
                const float x = c.mid(2).section(u',', 0, 0).toFloat();
                const int32_t k = x > 150 ? 2 : 1, right = int32_t(std::lround(x)) - 200 * (k - 1);
                token = u"p%1s%2"_s.arg(k).arg(right == 102 ? 1 : right == 112 ? 2 : 0);
            }
            if (!token.isEmpty() && token != u"p1s0"_s && token != u"p2s0"_s &&
                (out.isEmpty() || out.last() != token))
                out << token;
        }
        return out.join(u' ');
    };
    struct Case {
        const char *name;
        bool allFirst;
        QString expected;
    } cases[] = {
        {"each piece's cut size right after its drawing", false, u"p1s1 c p1s2 p2s1 c p2s2"_s},
        {"all drawn, then the file read again for the cuts", true, u"p1s1 p2s1 c p1s2 p2s2"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        UseModel(16);
        PlotDrawOptions.ShowNotches = false;
        PlotPrm.PlotCut = true;
        PlotPrm.PlotCutGrade = true;
        PlotPrm.PlotCutAllDet = c.allFirst;
        PlotCutSizeIndex = 2;
        plotgrade back;
        ASSERT_TRUE(PlotGradesJob(pg.filename, back));
        EXPECT_EQ(order(), c.expected);
    }
    PlotCutSizeIndex = 1;
}

TEST_F(PlotEntryTest, AGradesPicturePlottedAtOnceKeepsItsJobFile)
{
    // One square piece of model "COAT" in size 44, drawn from the grades record without reading the queue.
    plotgrade pg;
    pg.dl = 120;
    pg.hl = 70;
    pg.model = u"COAT"_s;
    pg.ndt = 1;
    pg.sz = 1;
    pg.bsize = 1;
    pg.ds[1] = {1, u"44"_s, QString(), QString()};
    pg.d[1].cdet = 1;
    pg.d[1].ndet = 1;
    pg.d[1].detname = u"Front"_s;
    TGradeFile f;
    ASSERT_TRUE(CreateGradePlotFile(1, f, pg, false));
    WriteGradePieceLine(f, *PolygonPiece(Rect(100, 50), 1), 1, 1, 0);
    ASSERT_TRUE(CloseGradePlotFile(1, f, pg));
    const QString job = pg.filename;

    UseModel(3);
    PlotPictures = {};
    PlotPictures[0].x = 120;
    PlotPictures[0].y = 70;
    PlotPictures[0].t = PltGrade;
    auto fm = EmptyMarker(70);
    PlotQueueEntry(*fm, pg, 0, false);
    EXPECT_FALSE(PlotJobFailed);
    EXPECT_EQ(pg.filename, job);
    // The inscription values come from the same file as the pieces.
    EXPECT_EQ(PlotPieceValues.model, u"COAT"_s);
    EXPECT_EQ(PlotPieceValues.sizestr, u"44"_s);
}
