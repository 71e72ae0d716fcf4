/*
 * Checks how a plotter's record is filled from its stored keys and its model's defaults, written
 * back, and turned into the texts shown for it. The tests share the settings store RegIni, which
 * is loaded from a data file before each one, so a test may overwrite or erase keys. Reading and
 * writing go through an IOPlotParam and a plotter number counted from 1, while the default plotter
 * is loaded and saved as an index counted from 0. Model names and identifiers come from tables
 * indexed by the model code.
 */
#include "krv_test.h"

#include "d_baseinit.h"
#include "d_msg.h"
#include "pl_plotters.h"

using namespace Qt::StringLiterals;

namespace
{

class PlotterTest : public KrvTest
{
protected:
    // The base set-up has to come first, since the folders and RegIni are used right after it.
    // WorkDir matters to the reader: a plotter without a stored queue folder gets "PLOT/" below
    // it. A failed load is fatal here, so the test body does not run on settings that are not
    // there.
    void SetUp() override
    {
        KrvTest::SetUp();
        WorkDir = Work();
        ASSERT_TRUE(RegIni->LoadFromFile(DataPath(u"plot/plotters.krv"_s)));
    }
    // Stores the text as given, without going through WritePlotterParams, so a case can hold
    // values that the writer would not produce, such as "x,800,0".
    static void Set(int32_t n, const QString &key, const QString &value)
    {
        RegIni->WriteString(PlotterSectionName(n), key, value);
    }
};

} // namespace

TEST_F(PlotterTest, StoredKeysWinAndMissingOnesComeFromTheModel)
{
    IOPlotParam io;
    ReadPlotterParams(2, io);
    EXPECT_EQ(io.PlotIndex, 2);
    EXPECT_EQ(io.PlotType, 2);
    EXPECT_EQ(io.PlotIdent, u"GR1600"_s);
    EXPECT_EQ(io.PlotComIni, u"9600,N,8,1"_s);
    EXPECT_EQ(io.PlotMaxX, 1600);
    EXPECT_EQ(io.PlotMaxY, 900);
    EXPECT_EQ(io.PlotUsePort, OnlyCom);
    EXPECT_EQ(io.PlotQueDir, u"/q/plot2/"_s);
    EXPECT_EQ(io.PlotPort, 3);
    EXPECT_EQ(io.PlotAlias, u"ГР-1600 (ОКБМ, Витебск)"_s);
    EXPECT_FALSE(io.PlotIgnoreQue);
    EXPECT_EQ(io.PlotPortType, 0);

    // A section that does not exist gives the defaults of a plotter that is not used.
    IOPlotParam missing;
    ReadPlotterParams(7, missing);
    EXPECT_EQ(missing.PlotType, 0);
    EXPECT_EQ(missing.PlotQueDir, Work() + u"PLOT/"_s);
    EXPECT_EQ(missing.PlotMaxX, 0);

    // A negative number leaves the record as it was.
    IOPlotParam kept = io;
    ReadPlotterParams(-1, kept);
    EXPECT_EQ(kept.PlotAlias, io.PlotAlias);
    EXPECT_EQ(kept.PlotType, 2);
}

// The type goes through two steps: it is cut to its low byte, then limited to 62. So 300 is 256 +
// 44 and gives 44, 70 gives 62, and -1 becomes 255 and gives 62 as well. A format field that is
// missing, no number or beyond 16 bits reads as 0: 70000 gives 0, not the wrapped 4464, while
// 65535 still fits. A stored format replaces both model sizes, so "1200" alone means 1200 by 0.
TEST_F(PlotterTest, StoredValuesReadAsThePlotProgramWritesThem)
{
    struct Case {
        const char *name;
        QString key;
        QString value;
        int32_t type;       // expected PlotType
        uint8_t portType;   // expected PlotPortType
        QString alias;      // expected PlotAlias
        int32_t maxX, maxY; // expected plot area
    } cases[] = {
        {"type keeps its low byte before the clamp", u"type"_s, u"300"_s, 44, 0, u"Flexypen (Gemini)"_s, 7000, 1800},
        {"type above the table clamps", u"type"_s, u"70"_s, 62, 0, u"ATPJet"_s, 30000, 2500},
        {"negative type is its low byte, clamped", u"type"_s, u"-1"_s, 62, 0, u"ATPJet"_s, 30000, 2500},
        {"porttype in capitals is parallel", u"porttype"_s, u"LPT"_s, 2, 1, u"ГР-1600 (ОКБМ, Витебск)"_s, 1600, 900},
        {"porttype in lower case is serial", u"porttype"_s, u"lpt"_s, 2, 0, u"ГР-1600 (ОКБМ, Витебск)"_s, 1600, 900},
        {"an alias of blanks is the model name", u"alias"_s, u"   "_s, 2, 0, u"ГР-1600 (ОКБМ, Витебск)"_s, 1600,
         900},
        {"an alias stands as stored", u"alias"_s, u"Cutter A"_s, 2, 0, u"Cutter A"_s, 1600, 900},
        {"format with one field", u"format"_s, u"1200"_s, 2, 0, u"ГР-1600 (ОКБМ, Витебск)"_s, 1200, 0},
        {"format fields that are no numbers", u"format"_s, u"x,800,0"_s, 2, 0, u"ГР-1600 (ОКБМ, Витебск)"_s, 0, 800},
        {"format fields are 16-bit", u"format"_s, u"70000,65535,0"_s, 2, 0, u"ГР-1600 (ОКБМ, Витебск)"_s, 0,
         65535},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Loading again and erasing the section keeps one case's key from reaching the next. With
        // only the type left, every field the case does not store has to come from the model.
        ASSERT_TRUE(RegIni->LoadFromFile(DataPath(u"plot/plotters.krv"_s)));
        RegIni->EraseSection(PlotterSectionName(2));
        Set(2, u"type"_s, u"2"_s);
        // Comes after the type on purpose: a case whose key is "type" replaces the 2 just stored.
        Set(2, c.key, c.value);
        IOPlotParam io;
        ReadPlotterParams(2, io);
        EXPECT_EQ(io.PlotType, c.type);
        // The index follows the limited type, not the stored text, which is what keeps the table
        // lookup below in range.
        EXPECT_EQ(io.PlotIndex, c.type);
        EXPECT_EQ(io.PlotIdent, PlotModelIdent[c.type]);
        EXPECT_EQ(io.PlotPortType, c.portType);
        EXPECT_EQ(io.PlotAlias, c.alias);
        EXPECT_EQ(io.PlotMaxX, c.maxX);
        EXPECT_EQ(io.PlotMaxY, c.maxY);
    }
}

// PlotUsePort and PlotIdent are left unset in the written record. Both come back filled, which
// shows that the reader takes them from the model rather than from the section.
TEST_F(PlotterTest, WrittenPlotterReadsBackWithEveryKey)
{
    IOPlotParam io;
    io.PlotIndex = 4;
    io.PlotType = 4;
    io.PlotAlias = u"Plotter in hall 2"_s;
    io.PlotQueDir = u"/q/hall2/"_s;
    io.PlotIgnoreQue = true;
    io.PlotPortType = 1;
    io.PlotLAN = true;
    io.Plotdirect = true;
    io.PlotPort = 2;
    io.PlotComIni = u"19200,N,8,2"_s;
    io.PlotMaxX = 1234;
    io.PlotMaxY = 567;
    WritePlotterParams(3, io);

    const QString section = u"Plotter #3"_s;
    EXPECT_EQ(RegIni->ReadString(section, u"porttype"_s, {}), u"LPT"_s);
    EXPECT_EQ(RegIni->ReadString(section, u"format"_s, {}), u"1234,567,0"_s);
    EXPECT_EQ(RegIni->ReadInteger(section, u"type"_s, -1), 4);
    // Writing also stores the finished list text, and ReadPlotterListName returns it. The queue
    // folder is set here, but PlotIgnoreQue keeps it out of the text.
    EXPECT_EQ(ReadPlotterListName(3), u"Plotter in hall 2"_s) << "no queue: no arrow";

    IOPlotParam back;
    ReadPlotterParams(3, back);
    EXPECT_EQ(back.PlotIndex, 4);
    EXPECT_EQ(back.PlotType, 4);
    EXPECT_EQ(back.PlotIdent, u"XP300"_s);
    EXPECT_EQ(back.PlotAlias, io.PlotAlias);
    EXPECT_EQ(back.PlotQueDir, io.PlotQueDir);
    EXPECT_TRUE(back.PlotIgnoreQue);
    EXPECT_EQ(back.PlotPortType, 1);
    EXPECT_TRUE(back.PlotLAN);
    EXPECT_TRUE(back.Plotdirect);
    EXPECT_EQ(back.PlotPort, 2);
    EXPECT_EQ(back.PlotComIni, io.PlotComIni);
    EXPECT_EQ(back.PlotMaxX, 1234);
    EXPECT_EQ(back.PlotMaxY, 567);
    EXPECT_EQ(back.PlotUsePort, COMLPT) << "never stored: from the model";

    // Writing to the same number again must replace the old values: the port word turns from LPT
    // to COM, and the list text gains the arrow and the folder.
    io.PlotIgnoreQue = false;
    io.PlotPortType = 0;
    WritePlotterParams(3, io);
    EXPECT_EQ(RegIni->ReadString(section, u"porttype"_s, {}), u"COM"_s);
    EXPECT_EQ(ReadPlotterListName(3), u"Plotter in hall 2   ->    /q/hall2/"_s);
}

// The display name is the trimmed alias, or the trimmed model name up to its bracket when there is
// no alias. The list text adds the arrow and the queue folder, unless the queue is ignored or the
// model is 0, even when a folder is set.
TEST_F(PlotterTest, DisplayAndListTexts)
{
    struct Case {
        const char *name;
        int32_t type;
        QString alias;
        bool ignoreQueue;
        QString display;
        QString list;
    } cases[] = {
        {"alias trimmed, with queue", 2, u"  Pen 1 "_s, false, u"Pen 1"_s, u"Pen 1   ->    /q/"_s},
        {"model name cut before the bracket", 2, {}, false, u"ГР-1600"_s, u"ГР-1600   ->    /q/"_s},
        {"leading blanks of the model name go", 51, {}, false, u"Драйвер Windows + HPGL"_s,
         u"Драйвер Windows + HPGL   ->    /q/"_s},
        {"no queue: no arrow", 2, u"Pen 1"_s, true, u"Pen 1"_s, u"Pen 1"_s},
        {"model 0: no arrow", 0, {}, false, u"Не используется"_s, u"Не используется"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        IOPlotParam io;
        io.PlotType = c.type;
        io.PlotIndex = c.type;
        io.PlotAlias = c.alias;
        io.PlotIgnoreQue = c.ignoreQueue;
        io.PlotQueDir = u"/q/"_s;
        EXPECT_EQ(PlotterDisplayName(io), c.display);
        EXPECT_EQ(PlotterListText(io), c.list);
    }
}

TEST_F(PlotterTest, ChosenPlotterDriverAndConfiguration)
{
    // The driver number is limited to 1..2, so 5 gives 2, and both 0 and -3 give 1.
    struct DriverCase {
        QString driver;
        int32_t expected;
    } drivers[] = {{u"0"_s, 1}, {u"2"_s, 2}, {u"5"_s, 2}, {u"-3"_s, 1}};
    for (const DriverCase &c : drivers) {
        SCOPED_TRACE(c.driver.toStdString());
        RegIni->WriteString(u"plotters"_s, u"driver"_s, c.driver);
        EXPECT_EQ(ReadPlotDriverIndex(), c.expected);
    }

    EXPECT_EQ(LoadDefaultPlotter(), 1);
    RegIni->WriteInteger(u"plotters"_s, u"DefaultPlotter1"_s, 0);
    RegIni->WriteInteger(u"plotters"_s, u"SelPlot"_s, 3);
    // SelPlot counts from 1 and the returned index from 0, so 3 comes back as 2, and
    // CurrentPlotterNumber gives the 3 again. Saving goes the other way: index 1 is stored as 2.
    EXPECT_EQ(LoadDefaultPlotter(), 2) << "index 0 falls back to SelPlot";
    EXPECT_EQ(CurrentPlotterNumber(), 3);
    SaveDefaultPlotter(1);
    EXPECT_EQ(CurrentPlotter, 2);
    EXPECT_EQ(RegIni->ReadInteger(u"plotters"_s, u"SelPlot"_s, 0), 2);
    EXPECT_EQ(LoadDefaultPlotter(), 1);

    // Plotter 2 is configured, but only plotter 1 counts.
    EXPECT_EQ(PlotterTypeOf(2), 2);
    EXPECT_TRUE(PlotterNotConfigured());
    Set(1, u"type"_s, u"53"_s);
    EXPECT_FALSE(PlotterNotConfigured());

    // The old entry shows that the list is emptied first. Plotter 1 was just given type 53, yet
    // its line still reads as unused, because the stored list texts are taken as they stand.
    QStringList list{u"old"_s};
    FillPlotterList(list);
    EXPECT_EQ(list, QStringList({u"  Не используется"_s, u"ГР-1600   ->    /q/plot2/"_s})) << "stored, not recomputed";
}

TEST_F(PlotterTest, ModelDefaultsAndKinds)
{
    struct Case {
        int32_t code;
        QString comIni;
        int32_t maxX, maxY;
        UsePortType ports;
    } cases[] = {
        {4, u"9600,E,7,1"_s, 4790, 900, COMLPT},   {6, {}, 10000, 914, OnlyLPT}, {53, {}, 60000, 2000, NoPort},
        {62, {}, 30000, 2500, NoPort},             {0, {}, 0, 0, NoPort},        {-1, {}, 0, 0, NoPort},
        {63, {}, 0, 0, NoPort},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        IOPlotParam io;
        // Stale values are put in first so that a default of nothing is seen to overwrite them.
        // Codes outside the table, -1 and 63, must clear the fields just as model 0 does.
        io.PlotComIni = u"stale"_s;
        io.PlotMaxX = 9;
        io.PlotUsePort = COMLPT;
        SetPlotTypeDefaults(c.code, io);
        EXPECT_EQ(io.PlotComIni, c.comIni);
        EXPECT_EQ(io.PlotMaxX, c.maxX);
        EXPECT_EQ(io.PlotMaxY, c.maxY);
        EXPECT_EQ(io.PlotUsePort, c.ports);
    }
    EXPECT_EQ(PlotModelIdent[11], u"Микрограф П841"_s);
    EXPECT_FALSE(GetPlotTypeFlag(0));
    EXPECT_FALSE(GetPlotTypeFlag(3));
    EXPECT_TRUE(GetPlotTypeFlag(62));
    // The three kinds overlap, so one cannot stand for another: model 1 is printer, page and
    // Windows driver at once, 51 is only a printer, and 58 is a page plotter but no printer.
    EXPECT_TRUE(IsPrinterPlot(51) && IsPrinterPlot(1) && !IsPrinterPlot(58));
    EXPECT_TRUE(IsPagePlot(58) && IsPagePlot(1) && !IsPagePlot(51));
    EXPECT_TRUE(IsWindowsDriverPlot(1) && !IsWindowsDriverPlot(51));
}

TEST_F(PlotterTest, ModelNamesComeFromTheLanguageFileOrTheTable)
{
    // No language file: every name stays the built-in one.
    LoadPlotterTypeNames();
    EXPECT_EQ(PlotModelName[0], u"  Не используется"_s);
    EXPECT_EQ(PlotModelName[2], u"ГР-1600 (ОКБМ, Витебск)"_s);

    // English: the texts of the file, the leading blank kept; a key the file lacks keeps the built-in name.
    const QString prog = Home() + u"prog/"_s;
    // Model 0 takes its text from u0 of SYSTEM and the others from pn plus their code. The quotes
    // keep the leading blank of pn1, and pn3 is left out to reach the fallback.
    WriteFile(u"prog/MSG_EN.txu"_s, "[SYSTEM]\nu0=Not used\n[PLOTTER]\npn1=\" Windows driver\"\npn2=GR-1600\n");
    // The program folder and the language have to be set before OpenMsgFiles, and the names are
    // loaded only after it, since they are read from the opened file.
    ProgDir = prog;
    RegIni->WriteInteger(u"common"_s, u"language"_s, 1);
    OpenMsgFiles();
    LoadPlotterTypeNames();
    // The file holds no blanks before "Not used"; the two in front are added on loading, so the
    // entry looks like the built-in one.
    EXPECT_EQ(PlotModelName[0], u"  Not used"_s);
    EXPECT_EQ(PlotModelName[1], u" Windows driver"_s);
    EXPECT_EQ(PlotModelName[2], u"GR-1600"_s);
    EXPECT_EQ(PlotModelName[3], u"DMP-160 (Summagraphics)"_s);
    // Identifiers do not follow the language: the name of model 2 changed, its identifier did not.
    EXPECT_EQ(PlotModelIdent[2], u"GR1600"_s);
    CloseMsgFiles();
}
