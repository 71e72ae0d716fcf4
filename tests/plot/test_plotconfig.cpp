// Plotter configuration files: the bytes written for a plotter, reading them back under another model, values
// with "=", empty values, byte-order marks; and the backup the settings dialog restores.
#include "settings_fixture.h"

#include "control_states.h"

#include "p_codepage.h"
#include "pl_config.h"
#include "pl_dialect.h"

#include <QFile>
#include <QStringEncoder>

using namespace Qt::StringLiterals;

namespace
{

class PlotConfig : public PlotSettingsTest
{
protected:
    QString Plc(const QString &name, const QByteArray &bytes) { return WriteFile(u"cfg/"_s + name, bytes); }
};

} // namespace

TEST_F(PlotConfig, AModel23PlotterWritesTheHandWrittenFile)
{
    Configure(1, 23, u"Cutter A"_s);
    UsePlotter(1);
    PlotPrm.PlotLOStr[4] = u""_s; // an empty value has no line
    PlotPrm.PlotFolder = u"/plots/cutter/"_s;
    PlotPrm.PlotDetSymLine = u"Fold"_s;
    const QString path = Home() + u"cutter.plc"_s;
    ASSERT_TRUE(SavePlotConfigFile(path, PlotIO));
    EXPECT_TRUE(BytesEqual(ReadBytes(DataPath(u"plot/model23.plc"_s)), ReadBytes(path)));
    // The transfer section lives only while the file is written.
    EXPECT_FALSE(RegIni->SectionExists(PlotTransferSection));
}

TEST_F(PlotConfig, AFileIsReadUnderTheModelOfTheCurrentPlotter)
{
    // Written for a model-2 plotter, whose roll option is never read; loaded for a model-9 plotter, which
    // reads PlotRoll from the file.
    Configure(1, 2, u"Pen"_s);
    UsePlotter(1);
    PlotPrm.PlotRoll = false;
    PlotPrm.PlotCutBridge = 7.5f;
    PlotPrm.PlotDetSymLine = u"a=b=c"_s;
    PlotPrm.PlotLOStr[4].clear();
    const QString path = Home() + u"pen.plc"_s;
    ASSERT_TRUE(SavePlotConfigFile(path, PlotIO));

    Configure(2, 9, u"Roll"_s);
    UsePlotter(2);
    PlotPrm.PlotRoll = true;
    PlotPrm.PlotLOStr[4] = u"&d"_s;
    ASSERT_TRUE(LoadPlotConfigFile(path, PlotIO));
    EXPECT_FALSE(PlotPrm.PlotRoll);
    EXPECT_FLOAT_EQ(PlotPrm.PlotCutBridge, 7.5f);
    // The value comes back whole, "=" and all.
    EXPECT_EQ(PlotPrm.PlotDetSymLine, u"a=b=c"_s);
    // The empty fourth line had no line in the file: it reads as a missing key does, empty.
    EXPECT_EQ(PlotPrm.PlotLOStr[4], u""_s);
    EXPECT_EQ(PlotIO.PlotType, 9);
    EXPECT_TRUE(PlotAutoCutOption == !PlotPrm.PlotRoll); // the capabilities follow model 9
    EXPECT_FALSE(RegIni->SectionExists(PlotTransferSection));
}

// A value the ANSI code page lacks is kept: the file is written as UTF-8 with its mark, which the reader
// takes.
TEST_F(PlotConfig, ValuesTheCodePageLacksComeBackWhole)
{
    Configure(1, 2, u"Плоттер 中"_s);
    UsePlotter(1);
    PlotPrm.PlotDetSymLine = u"Сгиб 😀"_s;
    const QString path = Home() + u"pen.plc"_s;
    ASSERT_TRUE(SavePlotConfigFile(path, PlotIO));
    EXPECT_TRUE(ReadBytes(path).startsWith("\xEF\xBB\xBF[VirtPlot]"));
    PlotPrm.PlotDetSymLine.clear();
    ASSERT_TRUE(LoadPlotConfigFile(path, PlotIO));
    EXPECT_EQ(PlotPrm.PlotDetSymLine, u"Сгиб 😀"_s);
}

TEST_F(PlotConfig, MissingKeysTakeTheirDefaultsAndLinesWithoutEqualsAreIgnored)
{
    Configure(1, 23);
    UsePlotter(1);
    PlotPrm.PlotStep = 1234;
    PlotPrm.PlotLOAnnotRotA = 90;
    const QString path = Plc(u"short.plc"_s, "[VirtPlot]\r\nOriginalType = 2\r\ngarbage line\r\nPlotHole=3.5\r\n");
    ASSERT_TRUE(LoadPlotConfigFile(path, PlotIO));
    EXPECT_FLOAT_EQ(PlotPrm.PlotHole, 3.5f);
    EXPECT_EQ(PlotPrm.PlotStep, int32_t(PlotStepDefault));
    EXPECT_EQ(PlotPrm.PlotLOAnnotRotA, 45);
}

TEST_F(PlotConfig, TheTextIsAnsiUnlessAByteOrderMarkSaysOtherwise)
{
    const QString text = u"PlotDetSymLine=Линия сгиба\r\n"_s;
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {{"ansi", ToAnsi(text)},
                 {"utf-8 with mark", QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
                 {"utf-16 with mark", QByteArray(utf16(text))}};
    for (const auto &c : cases)
        EXPECT_EQ(DecodePlotConfigText(c.bytes), text) << c.what;
}

TEST_F(PlotConfig, AFileThatCannotBeWrittenOrReadIsReported)
{
    Configure(1, 23);
    UsePlotter(1);
    EXPECT_FALSE(SavePlotConfigFile(Home() + u"no/such/folder/x.plc"_s, PlotIO));
    EXPECT_FALSE(LoadPlotConfigFile(Home() + u"missing.plc"_s, PlotIO));
    EXPECT_FALSE(RegIni->SectionExists(PlotTransferSection));
}

// The backup lives in memory: taking it, restoring it and dropping it leave every file as it was.
TEST_F(PlotConfig, TheBackupBringsEveryParameterAndTheCapabilitiesBack)
{
    Configure(1, 9);
    UsePlotter(1);
    PlotPrm.PlotRoll = true;
    const auto files = FilesBelow(Home());
    BackupPlotParams();
    EXPECT_TRUE(PlotParamsAsBackedUp());
    PlotPrm.PlotRoll = false;
    PlotPrm.PlotHole = 9;
    PlotAddFrame = 7;
    UpdatePagedMode(9);
    EXPECT_FALSE(PlotParamsAsBackedUp());
    RestorePlotParams(PlotIO);
    EXPECT_TRUE(PlotParamsAsBackedUp());
    EXPECT_TRUE(PlotPrm.PlotRoll);
    EXPECT_FLOAT_EQ(PlotPrm.PlotHole, 2.0f);
    EXPECT_FLOAT_EQ(PlotAddFrame, 0.0f);
    EXPECT_TRUE(PlotPaged);
    DropPlotBackup();
    EXPECT_FALSE(PlotParamsAsBackedUp());
    EXPECT_EQ(ChangedFiles(files, FilesBelow(Home())), QStringList());
}
