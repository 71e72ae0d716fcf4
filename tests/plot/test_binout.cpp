#include "plot_fixture.h"

#include "d_det.h"
#include "mk_marker.h"
#include "pl_binout.h"
#include "pl_dialect.h"
#include "pl_params.h"
#include "pl_plotters.h"
#include "pl_prims.h"
#include "pl_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace
{

// The blocks of a block-protocol output, each checked for its "w" bytes, its length, sum and "r" ending.
std::vector<std::vector<uint16_t>> DecodeBlocks(const QByteArray &bytes)
{
    std::vector<std::vector<uint16_t>> blocks;
    qsizetype i = 0;
    const auto byteAt = [&bytes, &i]() -> uint8_t {
        EXPECT_EQ(bytes[i], 'w');
        const uint8_t b = uint8_t(bytes[i + 1]);
        i += 2;
        return b;
    };
    while (i < bytes.size()) {
        std::vector<uint16_t> words;
        const auto word = [&] {
            const uint8_t hi = byteAt();
            return uint16_t(hi << 8 | byteAt());
        };
        const uint16_t n = word();
        uint32_t sum = n;
        for (int32_t k = 0; k < (n - 2) / 2; ++k) {
            words.push_back(word());
            sum += words.back();
        }
        EXPECT_EQ(word(), uint16_t(sum & 0xFFFF)) << "sum word";
        EXPECT_EQ(bytes.mid(i, 4), QByteArray("r\x01\r\n"));
        i += 4;
        blocks.push_back(words);
    }
    return blocks;
}

std::vector<uint16_t> Packed(double mm)
{
    const uint32_t r = PackMM(mm);
    return {uint16_t(r >> 16), uint16_t(r & 0xFFFF)};
}

class BinaryOutputTest : public PlotTextsTest
{
protected:
    void SetUp() override
    {
        PlotTextsTest::SetUp();
        PlotIO.PlotType = 13;
        PlotPrm = TPlotParams{};
        SetPlotterDialect(13);
        ResetBlockProtocol();
    }
    QByteArray Output(const std::function<void()> &action) const
    {
        const QString path = Home() + u"out.bin"_s;
        EXPECT_TRUE(OpenPlotOutput(path));
        action();
        ClosePlotOutput();
        return ReadBytes(path);
    }
};

} // namespace

TEST(PackedReals, BitsOfTheDeviceFormat)
{
    struct Case {
        double v;
        uint32_t packed;
    } cases[] = {{1.0, 0x40000003u}, {2.0, 0x40000004u}, {-1.0, 0xBFFFFF03u}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(PackReal(c.v), c.packed);
    }
    EXPECT_EQ(PackMM(1.0 / 3.937), PackReal(1.0));
}

TEST_F(BinaryOutputTest, MoveAndPolylineBlocks)
{
    PlotPrm.PlotCutDX = 1;
    PlotPrm.PlotCutDY = 2;
    const auto blocks = DecodeBlocks(Output([] {
        BlockProtocolMove(10, 20);
        SetBlockCutting(true);
        BlockProtocolLineTo(30, 40);
    }));
    std::vector<uint16_t> move = {0x0001};
    for (const double v : {9.0, 18.0}) // drawing: the pen sits off the knife
        for (const uint16_t w : Packed(v))
            move.push_back(w);
    move.push_back(0x0004);
    std::vector<uint16_t> line = {0x0106, 2};
    for (const double v : {10.0, 20.0, 30.0, 40.0})
        for (const uint16_t w : Packed(v))
            line.push_back(w);
    const std::vector<std::vector<uint16_t>> expected = {{0x0004}, move, line, {0x0004}};
    EXPECT_EQ(blocks, expected);
}

TEST_F(BinaryOutputTest, LongPolylinesAreSentInBlocksThatFit)
{
    std::vector<TBlockPoint> points;
    for (int32_t i = 0; i < 150; ++i)
        points.push_back({float(i), float(i % 7)});
    const auto blocks = DecodeBlocks(Output([&points] { BlockProtocolPolyline(points); }));
    ASSERT_GE(blocks.size(), 3u);
    size_t total = 0;
    for (const auto &b : blocks) {
        EXPECT_LE(b.size(), 256u);
        total += b.size();
    }
    EXPECT_EQ(blocks.front()[0], 0x0206);
    EXPECT_EQ(blocks.front()[1], 150);
    EXPECT_EQ(total, 2 + 4 * 150 + 1u);
    EXPECT_EQ(blocks.back(), std::vector<uint16_t>{0x0004});
}

TEST_F(BinaryOutputTest, TextBlocks)
{
    auto blocks = DecodeBlocks(Output([] { BlockProtocolText(u"abC"_s, 0, 0); }));
    ASSERT_EQ(blocks.size(), 2u);
    const std::vector<uint16_t> &t = blocks[0];
    ASSERT_EQ(t.size(), 1 + 8 + 2 + 2u);
    EXPECT_EQ(t[0], 0x000B);
    EXPECT_EQ((std::vector<uint16_t>{t[1], t[2]}), Packed(1.0));
    EXPECT_EQ(t[9], 4) << "the text padded to an even length";
    EXPECT_EQ(t[10], 0);
    EXPECT_EQ(t[11], 0x4142);
    EXPECT_EQ(t[12], 0x4320);
    EXPECT_EQ(blocks[1], std::vector<uint16_t>{0x0004});

    // A text longer than a block holds is cut to 490 characters.
    blocks = DecodeBlocks(Output([] { BlockProtocolText(QString(600, u'x'), 2, 1); }));
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].size(), 1 + 8 + 2 + 245u);
    EXPECT_EQ(blocks[0][9], 490);
}

TEST_F(BinaryOutputTest, StdHeaderAndTrailer)
{
    // Written by hand from the layout: title at 6, sizes 1250 and 800 mm in thousandths of an inch at 130,
    // 134.
    QByteArray expected(180, '\0');
    expected[0] = 0x19;
    expected[1] = 0x6E;
    expected[2] = 0x02;
    expected.replace(6, 5, QByteArrayView("TITLE"));
    expected[117] = 0x04;
    expected[127] = 0x01;
    expected[128] = 0x01;
    expected[130] = char(0x3C); // 49212, little-endian
    expected[131] = char(0xC0);
    expected[134] = char(0x08); // 31496
    expected[135] = char(0x7B);
    expected[138] = 0x01;
    expected[145] = 0x02;
    expected[160] = 0x1A;
    expected[161] = 0x0E;
    expected[176] = 0x04;
    expected[178] = 0x05;
    EXPECT_EQ(STDHeader(u"TITLE"_s, 1250.4f, 799.6f) + STDTrailer(), expected);
    // A title is cut to 95 characters and keeps a zero after it.
    EXPECT_EQ(STDHeader(QString(200, u'A'), 0, 0).mid(6, 96), QByteArray(95, 'A') + '\0');
}

TEST_F(BinaryOutputTest, StdFilesAreNamedByTheClockAndNeverOverwritten)
{
    PlotPrm.PlotFolder = Home() + u"plt"_s;
    QDateTime now(QDate(2026, 3, 7), QTime(9, 5, 1));
    STDClock = [&now] { return now; };
    // The plot folder is not there yet: the first plot into it asks to make it; No makes neither.
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No, u"plt"_s);
    EXPECT_FALSE(OpenSTDFile(u"ONE"_s, 100, 50));
    EXPECT_FALSE(QFileInfo::exists(Home() + u"plt"_s));
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, u"plt"_s);
    ASSERT_TRUE(OpenSTDFile(u"ONE"_s, 100, 50));
    Dialogs().CheckAllUsed();
    STDMoveTo(0, 0);
    AddSTDLine(10, 10);
    EXPECT_EQ(STDSegmentCount(), 1);
    CloseSTDFile();
    EXPECT_EQ(LastSTDFileName(), u"07090501"_s);
    // The same second: the name counts up and the first file stays.
    ASSERT_TRUE(OpenSTDFile(u"TWO"_s, 100, 50));
    CloseSTDFile();
    EXPECT_EQ(LastSTDFileName(), u"07090502"_s);
    EXPECT_EQ(ReadBytes(Home() + u"plt/07090501.STD"_s).mid(6, 3), QByteArray("ONE"));
    EXPECT_EQ(ReadBytes(Home() + u"plt/07090502.STD"_s).size(), 180);
    now = now.addSecs(60);
    ASSERT_TRUE(OpenSTDFile(u"THREE"_s, 100, 50));
    CloseSTDFile();
    EXPECT_EQ(LastSTDFileName(), u"07090601"_s);
    STDClock = [] { return QDateTime::currentDateTime(); };
}

// A ".STD" file that cannot be made is named with the cause in the interface's language.
TEST_F(BinaryOutputTest, AnStdFileThatCannotBeMadeIsNamedWithItsCause)
{
    WriteFile(u"afile"_s, "x");
    PlotPrm.PlotFolder = Home() + u"afile"_s;
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, u"afile"_s);
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, Home() + u"afile/"_s);
    EXPECT_FALSE(OpenSTDFile(u"ONE"_s, 100, 50));
    Dialogs().CheckAllUsed();
    EXPECT_TRUE(Dialogs().Boxes().back().text.endsWith(
        u'\n' + SubstStr(SysMsg(u"cmerrreason"_s), SysMsg(u"cmerrnotdir"_s))))
        << Dialogs().Boxes().back().text.toStdString();
}

TEST_F(BinaryOutputTest, TooManySegmentsInABandEndTheJobWithoutAFile)
{
    PlotPrm.PlotFolder = Home() + u"plt"_s;
    QDir().mkpath(PlotPrm.PlotFolder);
    PlotPrm.PlotStep = 100;
    PlotJobFailed = false;
    ASSERT_TRUE(OpenSTDFile(u"T"_s, 100, 50));
    // Segments starting beyond the band are not kept at all.
    STDMoveTo(150, 0);
    AddSTDLine(160, 0);
    EXPECT_EQ(STDSegmentCount(), 0);
    for (int32_t i = 0; i < STDMaxSegments; ++i) {
        STDMoveTo(1, 0);
        AddSTDLine(2, 0);
    }
    EXPECT_FALSE(PlotJobFailed);
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, u"Too many lines, reduce step"_s);
    STDMoveTo(1, 0);
    AddSTDLine(2, 0);
    AddSTDLine(3, 0); // one box only
    Dialogs().CheckAllUsed();
    EXPECT_TRUE(PlotJobFailed);
    EXPECT_EQ(STDSegmentCount(), STDMaxSegments);
    CloseSTDFile();
}

TEST_F(BinaryOutputTest, BlockProtocolJobThroughThePrimitives)
{
    // The installed devices of the program: a block-protocol job draws a line and ends at the origin.
    SetPlotDevice(&PrimitivesDevice());
    SetPlotOutputDevice(&BinaryOutputDevice());
    CurrentPlotter = 1;
    PlotIO.PlotQueDir = Home() + u"queue/"_s;
    InitClip(PlotClip, -1000, -1000, 1000, 1000);
    auto fm = std::make_unique<fullmark>();
    ClearMarker(*fm, true);
    StartPlotJob(*fm, TPlotGradesTitle{});
    SetPlotCutMode();
    PlotSetPosition(5, 5);
    PlotLineTo(15, 5);
    EndPlotJob(TPlotEntryNames(TPlotNameEntry{}), false);
    SetPlotDevice(nullptr);
    SetPlotOutputDevice(nullptr);
    const auto blocks = DecodeBlocks(ReadBytes(JobTempFileName(1, PlotJobCounter)));
    ASSERT_GE(blocks.size(), 5u);
    // The move to the line's start, the line as a cutting polyline, the end's move to the origin.
    EXPECT_EQ(blocks[1][0], 0x0001);
    bool cut = false;
    for (const auto &b : blocks)
        cut = cut || (b.size() > 2 && b[0] == 0x0106 && b[1] == 2);
    EXPECT_TRUE(cut);
    EXPECT_EQ(blocks.back()[0], 0x0001);
    EXPECT_EQ((std::vector<uint16_t>{blocks.back()[1], blocks.back()[2]}), Packed(0.0));
}

TEST_F(BinaryOutputTest, SmallJobOfPrimitivesPerCommandForm)
{
    // Golden files written by hand from the command tables, one per command form, for one job: start, a
    // 100 x 50 mm rectangle, a dashed line, a pen change, a label of Latin and Cyrillic letters in the
    // built-in font, end. The picture is 200 x 100 mm, which model 2 centres its origin on.
    struct Case {
        int32_t model;
        const char *golden;
        bool modified = false;
    } cases[] = {{53, "job_model53.plt"},       {52, "job_model52.plt"}, {2, "job_model2.plt"},
                 {36, "job_model36.plt", true}, {56, "job_model56.plt"}, {20, "job_model20.dat"},
                 {31, "job_model31.plt"},       {39, "job_model39.plt"}};
    SetPlotDevice(&PrimitivesDevice());
    auto fm = std::make_unique<fullmark>();
    ClearMarker(*fm, true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.golden);
        PlotIO = IOPlotParam{};
        PlotIO.PlotType = uint8_t(c.model);
        SetPlotTypeDefaults(c.model, PlotIO);
        PlotIO.PlotQueDir = Home() + u"queue/"_s;
        PlotPrm = TPlotParams{};
        PlotPrm.PlotModified = c.modified;
        SetPlotterDialect(c.model);
        PlotPrm.PlotListX = float(PlotIO.PlotMaxX);
        PlotPrm.PlotListY = float(PlotIO.PlotMaxY);
        PlotPrm.PlotAskFile = false;
        PlotPrm.PlotTextOwnFont = true;
        PlotPrm.PlotFolder = Home() + u"plt"_s;
        QDir().mkpath(PlotPrm.PlotFolder);
        PlotPicLength = 200;
        PlotPicWidth = 100;
        PlotLineTypeCur = 0;
        RememberPenState = false;
        LastPenCommand.clear();
        CurrentPlotter = 1;
        InitClip(PlotClip, -1000, -1000, 1000, 1000);
        StartPlotJob(*fm, TPlotGradesTitle{});
        SelectPlotPen(1);
        PlotSetPosition(10, 10);
        PlotLineTo(110, 10);
        PlotLineTo(110, 60);
        PlotLineTo(10, 60);
        PlotLineTo(10, 10);
        SetPlotLineType(2);
        PlotSetPosition(10, 80);
        PlotLineTo(60, 80);
        SelectPlotPen(2);
        PlotTextX = 2;
        PlotTextY = 3;
        PlotTextA = 0;
        PlotLabel(u"AbЖ"_s, 0, 10, 100);
        PlotLabel(u"   "_s, 5, 10, 120); // blank: no pen change, nothing written
        EndPlotJob(TPlotEntryNames(TPlotNameEntry{u"JOB"_s, PltMark, 1, 0, 0}), false);
        // The final file where the model writes one (its temporary output went with the copy), else the
        // output in the queue folder.
        const QByteArray written = ReadBytes(PlotOutputFile.isEmpty() ? PlotTempOutput : PlotOutputFile);
        const QByteArray golden = ReadBytes(DataPath(u"plot/"_s + QString::fromLatin1(c.golden)));
        EXPECT_EQ(written, golden) << written.toStdString();
        if (c.model == 53 || c.model == 52) {
            EXPECT_TRUE(PlotOutputFile.startsWith(Home() + u"plt/JOB_1"_s));
            EXPECT_EQ(ReadBytes(PlotOutputFile), golden);
        }
    }
    SetPlotDevice(nullptr);
}

TEST_F(BinaryOutputTest, Hp2xxReadsTheDialectZeroOutput)
{
    // hp2xx reports on its error channel; the rectangle, the dashed line and the label's start, by hand: x
    // from the label's 7 mm (280) to the rectangle's 110 mm (4400), y from 10 mm (400) to the label's 100 mm
    // (4000) plus its letters.
    QProcess hp2xx;
    hp2xx.setProcessChannelMode(QProcess::MergedChannels);
    hp2xx.start(u"hp2xx"_s,
                {u"-m"_s, u"eps"_s, u"-f"_s, Home() + u"job.eps"_s, DataPath(u"plot/job_model53.plt"_s)});
    ASSERT_TRUE(hp2xx.waitForFinished(20000)) << "hp2xx is installed by scripts/deps.sh";
    const QString report = QString::fromLocal8Bit(hp2xx.readAll());
    EXPECT_EQ(hp2xx.exitCode(), 0);
    EXPECT_TRUE(report.contains(u"Unexpected event(s):  0"_s)) << report.toStdString();
    EXPECT_TRUE(report.contains(u"HPGL command(s) ignored: 0"_s)) << report.toStdString();
    const QRegularExpressionMatch range =
        QRegularExpression(u"Coordinate range: \\((\\S+), (\\S+)\\) \\.\\.\\. \\((\\S+), (\\S+)\\)"_s)
            .match(report);
    ASSERT_TRUE(range.hasMatch()) << report.toStdString();
    EXPECT_EQ(range.captured(1), u"280"_s);
    EXPECT_EQ(range.captured(2), u"400"_s);
    EXPECT_EQ(range.captured(3), u"4400"_s);
    EXPECT_GT(range.captured(4).toDouble(), 4000);
    EXPECT_LT(range.captured(4).toDouble(), 4000 + 3 * 40 * 1.5);
}

TEST_F(BinaryOutputTest, PolylinesAreCutIntoChunksAtTheClip)
{
    // Inside, out across the right edge, along outside, back in, and on inside.
    auto section = std::make_unique<detsection>();
    const float pts[][2] = {{10, 10}, {50, 10}, {150, 10}, {150, 50}, {50, 50}, {50, 90}};
    section->npoint = 6;
    for (int32_t i = 1; i <= 6; ++i) {
        section->p[i].x = pts[i - 1][0];
        section->p[i].y = pts[i - 1][1];
    }
    InitClip(PlotClip, 0, 0, 100, 100);
    std::vector<TBlockPoint> chunk;
    int32_t next = 0;
    const auto points = [&chunk] {
        std::vector<std::pair<float, float>> p;
        for (const TBlockPoint &b : chunk)
            p.emplace_back(b.x, b.y);
        return p;
    };
    ASSERT_TRUE(BlockProtocolChunk(*section, 1, chunk, next));
    EXPECT_EQ(points(), (std::vector<std::pair<float, float>>{{10, 10}, {50, 10}, {100, 10}}));
    EXPECT_EQ(next, 3);
    ASSERT_TRUE(BlockProtocolChunk(*section, next, chunk, next));
    EXPECT_EQ(points(), (std::vector<std::pair<float, float>>{{100, 50}, {50, 50}, {50, 90}}));
    EXPECT_EQ(next, 6);
    EXPECT_FALSE(BlockProtocolChunk(*section, next, chunk, next));
}
