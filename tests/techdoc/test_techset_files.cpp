// The settings files of the technology side: byte-exact round trips, what each reader takes from a file, the
// older formats, and missing, damaged or unwritable files.
#include "techset_fixture.h"

#include "d_Common.h"
#include "d_damaged.h"
#include "dt_datafile.h"
#include "dt_dopelem.h"
#include "dt_mashdb.h"
#include "dt_norm.h"
#include "dt_time.h"
#include "p_codepage.h"

#include <QDir>
#include <QFileInfo>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace
{
// One settings file for the round-trip loop. The loop asks target for the path, puts the fixture's
// bytes there, and then runs load and save, which take no arguments: the content passes from one
// to the other through the program's global tables or through variables the lambdas capture.
struct RoundTrip {
    const char *fixture;
    std::function<QString()> target;
    std::function<bool()> load;
    std::function<bool()> save;
    // Goes into UnicodeModels before the load, so it governs both the reading and the writing of
    // the case.
    bool unicode;
};
} // namespace

// Every file kind read from a hand-made file and written back gives the same bytes.
TEST_F(TechSetTest, EveryFileKindRoundTripsByteForByte)
{
    // Stands outside the table of cases because the template's load and save lambdas both capture
    // it by reference: the load fills it and the save writes the same elements back.
    DopTimeElements elems;
    const QString tmpl = Work() + QStringLiteral("tmpl.dat");
    const RoundTrip cases[] = {
        {"dTechSet.dat", GetTechSetFileName, [] { return ReadTechSetFile(); }, SaveTechSettings, false},
        {"dTWFonts.dat", GetWordFontsFileName, LoadWordFonts, SaveWordFonts, false},
        {"dWrkInf.dat", GetWorkInfoFileName, LoadWorkInfo, SaveWorkInfo, false},
        {"dWorkers.dat", GetWorkersFileName, LoadWorkers, SaveWorkers, false},
        {"dWorkersU.dat", GetWorkersFileName, LoadWorkers, SaveWorkers, true},
        {"dStpsT.dat", GetTimeStepsFileName, LoadTimeSteps, SaveTimeSteps, false},
        {"template.dat", [&] { return tmpl; }, [&] { return LoadDopTimeFile(tmpl, elems); },
         [&] { return SaveDopTimeFile(tmpl, elems); }, false},
    };
    for (const RoundTrip &c : cases) {
        SCOPED_TRACE(c.fixture);
        // Set for each case and not just for the Unicode one, so that the true of "dWorkersU.dat"
        // does not carry over into the step and template files that follow it.
        UnicodeModels = c.unicode;
        const QByteArray original = FixtureBytes(QString::fromLatin1(c.fixture));
        const QString target = c.target();
        Put(target, original);
        ASSERT_TRUE(c.load());
        // The fixture's own bytes are still at the target after the load. Without this removal a
        // save that returned true but wrote nothing would leave them there and pass the
        // comparison.
        QFile::remove(target);
        ASSERT_TRUE(c.save());
        EXPECT_TRUE(BytesEqual(original, ReadBytes(target)));
    }
}

// The price table keeps the name it was last saved under on its second line.
TEST_F(TechSetTest, PriceTableRoundTripsWithTheNameItIsSavedUnder)
{
    prctb table;
    LoadPriceTable(table, Fixture(QStringLiteral("dPrcTab.dat")));
    EXPECT_EQ(table.Name, u"Расценки цеха 2");
    EXPECT_TRUE(table.showsalary);
    EXPECT_FLOAT_EQ(table.p[1][1], 0.03f);
    EXPECT_FLOAT_EQ(table.p[2][4], 1.35f);
    EXPECT_FLOAT_EQ(table.p[6][9], 3.0f);

    // The name is Work() plus "shop.ptd", so the table takes a new name on saving, and the
    // expected file differs from the fixture in its second line alone.
    const QString out = Work() + QStringLiteral("shop.ptd");
    ASSERT_TRUE(SavePriceTable(table, out));
    EXPECT_EQ(table.Name, out);
    // Splitting at the line feed leaves the carriage return at the end of each piece. The replaced
    // line therefore needs a '\r' of its own, while join puts the line feeds back. Index 1 is the
    // second line, which holds the name.
    QList<QByteArray> lines = FixtureBytes(QStringLiteral("dPrcTab.dat")).split('\n');
    lines[1] = ToAnsi(out) + '\r';
    EXPECT_TRUE(BytesEqual(lines.join('\n'), ReadBytes(out)));
    // The second copy is made in one direction: saving a "dat" also writes a "ptd", as a later
    // test shows, but saving a "ptd" writes no "dat".
    EXPECT_FALSE(QFileInfo::exists(Work() + QStringLiteral("shop.dat")));
}

// Complements the round trips: a reader and a writer that mixed up two fields in the same way
// would still give back the same bytes. Here values in memory are compared with what the fixtures
// are known to hold.
TEST_F(TechSetTest, FilesReadEveryField)
{
    Put(GetWorkInfoFileName(), FixtureBytes(QStringLiteral("dWrkInf.dat")));
    ASSERT_TRUE(LoadWorkInfo());
    EXPECT_EQ(WorkInfo.F1, u"7.2");
    EXPECT_EQ(WorkInfo.F4, u"10.2");
    EXPECT_EQ(WorkInfo.RubSym, u"руб.");
    // The shift comes from the work information file but is kept outside WorkInfo. The key
    // "NormTime" of the settings would replace it, so this value holds only while that key is not
    // set.
    EXPECT_FLOAT_EQ(ShiftHours, 7.5f);
    EXPECT_EQ(WorkInfo.Char2Ln, 60);
    EXPECT_EQ(WorkInfo.APt3, 2);
    EXPECT_EQ(WorkInfo.WordFields[1], 1);
    EXPECT_EQ(WorkInfo.WordFields[2], 0);
    EXPECT_EQ(WorkInfo.WordFields[20], 1);
    EXPECT_EQ(WorkInfo.WordPicSiz, 120);
    EXPECT_TRUE(WorkInfo.roundup);
    EXPECT_EQ(WorkInfo.SpaceOp, 2);
    EXPECT_EQ(WorkInfo.NumSymMach, 25);

    Put(GetWorkersFileName(), FixtureBytes(QStringLiteral("dWorkersU.dat")));
    ASSERT_TRUE(LoadWorkers());
    ASSERT_EQ(BrigadeCount, 2);
    EXPECT_EQ(Brigades[1].BrgdNumber, 5);
    ASSERT_EQ(Brigades[1].NumberWorkers, 2);
    EXPECT_EQ(Brigades[1].Workers[1].KvalIf, 4);
    EXPECT_EQ(Brigades[1].Workers[1].Tabnum, u"0012");
    EXPECT_EQ(Brigades[1].Workers[1].Name, u"Иванова Анна");
    // The second worker has an empty number. He still counts as a worker, and the brigade after
    // him is read from the right line.
    EXPECT_EQ(Brigades[1].Workers[2].Tabnum, u"");
    EXPECT_EQ(Brigades[2].BrgdNumber, 7);
    EXPECT_EQ(Brigades[2].NumberWorkers, 0);

    Put(GetTimeStepsFileName(), FixtureBytes(QStringLiteral("dStpsT.dat")));
    ASSERT_TRUE(LoadTimeSteps());
    ASSERT_EQ(TimeStepCount, 3);
    EXPECT_EQ(TimeSteps[3].Name, u"Отложить пачку");
    EXPECT_FLOAT_EQ(TimeSteps[1].time, 1.25f);

    DopTimeElements elems;
    ASSERT_TRUE(LoadDopTimeFile(Fixture(QStringLiteral("template.dat")), elems));
    EXPECT_EQ(elems.n0, 3);
    // The elements of a template count from 0, whereas brigades, workers and time steps count from
    // 1. The middle element has an empty name; the right c3 and d3 in the third show that the
    // blank line was taken as a name and not skipped, which would have shifted all that follows.
    EXPECT_EQ(elems.time[0].Name, u"Заправить нить");
    EXPECT_TRUE(elems.time[1].Name.isEmpty());
    EXPECT_EQ(elems.time[2].c3, 3);
    EXPECT_FLOAT_EQ(elems.time[2].d3, 2.4f);

    Put(GetWordFontsFileName(), FixtureBytes(QStringLiteral("dTWFonts.dat")));
    ASSERT_TRUE(LoadWordFonts());
    EXPECT_EQ(WordAddTxtFont.Name, u"Arial");
    EXPECT_EQ(WordAddTxtFont.Charset, 204);
    EXPECT_EQ(WordAddTxtFont.Style, fsBold);
    EXPECT_EQ(WordMainTxtFont.Style, fsItalic);
    EXPECT_EQ(WordHeadTxtFont.Style, fsBold | fsUnderline);
    EXPECT_EQ(WordHeadTxtFont.Size, 12);
    EXPECT_EQ(WordHeadTableFont.Style, fsStrikeOut);
    EXPECT_EQ(WordPageOrient, 0);
    EXPECT_EQ(WordPaperWidth, 595);
}

// The switch file: 15 and 16 are set before reading (so they survive a missing file but not a file that
// clears them), 5 is set after a read.
TEST_F(TechSetTest, SwitchFileSetsItsFixedSwitches)
{
    // Switch 3 is a marker: it must still be on after a read that found no file, which shows that
    // such a read does not clear the array. Switch 5 stays off because it is set only after a file
    // was read.
    TechSet1.fill(false);
    TechSet1[3] = true;
    EXPECT_FALSE(ReadTechSetFile());
    EXPECT_TRUE(TechSet1[15]);
    EXPECT_TRUE(TechSet1[16]);
    EXPECT_TRUE(TechSet1[3]);
    EXPECT_FALSE(TechSet1[5]);

    // Each set is a heading and ten lines of five numbers, each eight characters wide, which gives
    // the 50 switches checked below.
    QByteArray zeros = "----------- Set1 ---------------\r\n";
    for (int i = 0; i < 10; ++i)
        zeros += "       0       0       0       0       0\r\n";
    zeros += "----------- Set2 ---------------\r\n";
    for (int i = 0; i < 10; ++i)
        zeros += "       1       0       0       0       1\r\n";
    Put(GetTechSetFileName(), zeros);
    TechSet2.fill(false);
    ASSERT_TRUE(ReadTechSetFile());
    for (int i = 0; i < 50; ++i) {
        SCOPED_TRACE(i);
        // Switches 15 and 16 are on before the reading and the zeros of the file turn them off
        // again. Switch 5 also has a zero in the file but is set afterwards, so it is the one left
        // on.
        EXPECT_EQ(TechSet1[i], i == 5);
        EXPECT_EQ(TechSet2[i], i % 5 == 0 || i % 5 == 4);
    }
}

// The third line of a font record has two forms. A single number is the old style code; the cases
// agree with a product of factors, where 1 means no style and 210 is 6 for bold italic times 5 for
// underline times 7 for strikeout. With two numbers the second holds style bits, where 6 is bold
// and italic and 24 is underline and strikeout.
TEST_F(TechSetTest, FontRecordsReadTheOldStyleCodeAndTheStyleBits)
{
    struct Case {
        const char *third;
        uint8_t style;
    } cases[] = {
        {"               6", fsBold | fsItalic},
        {"               1", 0},
        {"             210", fsBold | fsItalic | fsUnderline | fsStrikeOut},
        {"               5", fsUnderline},
        {"               1               6", fsItalic | fsBold},
        {"               1              24", fsUnderline | fsStrikeOut},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.third);
        TDataReader in(QByteArray("       204        11\r\nArial\r\n") + c.third + "\r\n");
        TFont font;
        // A style left from before. The cases that expect no strikeout pass only if the reader
        // replaces the style instead of adding to it.
        font.Style = fsStrikeOut;
        ASSERT_TRUE(ReadFontText(in, font));
        EXPECT_EQ(font.Style, c.style);
        EXPECT_EQ(font.Name, u"Arial");
        EXPECT_EQ(font.Size, 11);
        EXPECT_EQ(font.Charset, 204);
    }
    // The style line is missing although the name could be read. The reader must therefore fill
    // the font only once the whole record is in, or "kept" would have become "Arial".
    TDataReader broken(QByteArray("       204        11\r\nArial\r\n"));
    TFont font;
    font.Name = QStringLiteral("kept");
    EXPECT_FALSE(ReadFontText(broken, font));
    EXPECT_EQ(font.Name, u"kept");
}

TEST_F(TechSetTest, WordFontsOfTheSettingsTakePrecedenceOverTheFile)
{
    EXPECT_FALSE(LoadWordFonts()); // no file: the start values stay
    EXPECT_EQ(WordMainTxtFont.Name, u"Courier New");
    EXPECT_EQ(WordMainTxtFont.Size, 8);
    EXPECT_EQ(WordMainTxtFont.Charset, 1);
    EXPECT_EQ(WordPageOrient, 1);
    EXPECT_EQ(WordPaperWidth, 700);

    Put(GetWordFontsFileName(), FixtureBytes(QStringLiteral("dTWFonts.dat")));
    // Only the name and size of one font are given as keys. They replace what the file says for
    // that font, while its style and the other fonts still come from the file.
    RegIni->WriteString(QStringLiteral("TechMainTxtFont"), QStringLiteral("name"), QStringLiteral("Verdana"));
    RegIni->WriteInteger(QStringLiteral("TechMainTxtFont"), QStringLiteral("size"), 14);
    ASSERT_TRUE(LoadWordFonts());
    EXPECT_EQ(WordMainTxtFont.Name, u"Verdana");
    EXPECT_EQ(WordMainTxtFont.Size, 14);
    EXPECT_EQ(WordMainTxtFont.Style, fsItalic); // from the file: the settings hold no style
    EXPECT_EQ(WordAddTxtFont.Name, u"Arial");

    // Saving has to write the keys as well as the file: since keys win over the file on loading, a
    // name stored in the file alone could be overridden by an older key the next time.
    WordHeadTableFont.Name = QStringLiteral("Tahoma");
    ASSERT_TRUE(SaveWordFonts());
    EXPECT_EQ(RegIni->ReadString(QStringLiteral("TechHeadTableFont"), QStringLiteral("name"), QString()),
              u"Tahoma");
}

// A format up to 275 takes its number formats from the decimals, one below 260 its currency sign from the
// old code; the reserve lines of a format up to 217 are always 74.
TEST_F(TechSetTest, OldWorkInfoFormats)
{
    // The last number of the third line, 250, is the format. The line after it holds the decimals
    // 3, 0, 4 and 1, from which the formats 7.3, 7.0, 7.4 and 7.1 are made; the written 5.1 of the
    // first line is passed over, and so is the "DM" of the second.
    QByteArray old = "   5.1   5.1   5.1   5.1\r\nDM\r\n    8.000      48       0     250\r\n"
                     "       3       0       4       1\r\n";
    for (int i = 0; i < 20; ++i)
        old += "       0";
    old += "\r\n     100       2       1       0\r\n       0       1       0      10\r\nC\r\n";
    Put(GetWorkInfoFileName(), old);
    ASSERT_TRUE(LoadWorkInfo());
    EXPECT_EQ(WorkInfo.RubSym, u"@C1");
    EXPECT_EQ(WorkInfo.F1, u"7.3");
    EXPECT_EQ(WorkInfo.TF0x, u"7.3");
    EXPECT_EQ(WorkInfo.F2, u"7.0");
    EXPECT_EQ(WorkInfo.TF1x, u"7.0");
    EXPECT_EQ(WorkInfo.F3, u"7.4");
    EXPECT_EQ(WorkInfo.F4, u"7.1");
    EXPECT_FALSE(WorkInfo.roundup); // not stored before 276
    EXPECT_EQ(WorkInfo.Char2Ln, 48);
    EXPECT_EQ(WorkInfo.NumSymMach, 19);

    // From 276 on the formats stand as written; the key "NormTime" replaces the shift of the file.
    old.replace("     250", "     300");
    // The same bytes with only the format raised to 300, so each difference in the results below
    // comes from the format or from the key. The file still holds a shift of 8.000, but the key
    // gives 10.5.
    Put(GetWorkInfoFileName(), old);
    RegIni->WriteFloat(QStringLiteral("Technolog"), QStringLiteral("NormTime"), 10.5f);
    ASSERT_TRUE(LoadWorkInfo());
    EXPECT_EQ(WorkInfo.RubSym, u"DM");
    EXPECT_EQ(WorkInfo.F1, u"5.1");
    EXPECT_TRUE(WorkInfo.roundup);
    EXPECT_FLOAT_EQ(ShiftHours, 10.5f);
}

// Price decimals beyond what the price rules can round read as the nearest they can: a price of 1.5
// stays 1.5.
TEST_F(TechSetTest, PriceDecimalsReadWithinWhatPricesCanBeRoundedTo)
{
    const QByteArray good = FixtureBytes(QStringLiteral("dWrkInf.dat"));
    const QByteArray decimals = "       2       1       2       2\r\n"; // times, second times, prices, totals
    // Replacing text that is not there changes nothing, so without this check a changed fixture
    // would make the cases below read their own decimals and fail for a misleading reason.
    ASSERT_TRUE(good.contains(decimals));
    const struct {
        const char *stored;
        int32_t read;
    } cases[] = {{"19", 10}, {"20", 10}, {"2147483647", 10}, {"-3", 0}, {"0", 0}, {"10", 10}};
    // Stored values are brought into the range 0 to 10: 19 and the largest 32-bit number read as
    // 10, -3 reads as 0, and the bounds themselves stay. The ten-digit number is wider than its
    // column, since rightJustified pads but does not cut, and is still read as one number.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        QByteArray bytes = good;
        bytes.replace(decimals,
                      "       2       1 " + QByteArray(c.stored).rightJustified(7) + "       2\r\n");
        Put(GetWorkInfoFileName(), bytes);
        ASSERT_TRUE(LoadWorkInfo());
        EXPECT_EQ(WorkInfo.APt3, c.read);
        // The load has just set roundup from the file, so it is cleared anew in each case. The
        // price 1.5 then becomes 2.0 with no decimals and stays 1.5 with ten.
        WorkInfo.roundup = false;
        EXPECT_FLOAT_EQ(CalcTimePrice(0, 1, 1, 1.5f), c.read == 0 ? 2.0f : 1.5f);
    }
}

// Without "dWrkInf.dat" the file's values keep their defaults, but the folders, grades, shift, autosave and
// formats of the settings are still taken; folders may be Windows paths.
TEST_F(TechSetTest, MissingWorkInfoFileStillReadsTheKeys)
{
    const QString sec = QStringLiteral("Technolog");
    // A Windows path loses its drive and is placed under the home folder, with forward slashes and
    // one slash at the end. So "C:\KORVANTI\Base\Ops" becomes "KORVANTI/Base/Ops/" there, and
    // "D:\Nodes\", which already ends in a separator, gets no second one.
    RegIni->WriteString(sec, QStringLiteral("TechDBDir"), QStringLiteral("C:\\KORVANTI\\Base\\Ops"));
    RegIni->WriteString(sec, QStringLiteral("TechNodeDir"), QStringLiteral("D:\\Nodes\\"));
    RegIni->WriteString(sec, QStringLiteral("TechPicDir"), QStringLiteral("  "));
    RegIni->WriteInteger(sec, QStringLiteral("NumberRazr"), 6);
    RegIni->WriteFloat(sec, QStringLiteral("NormTime"), 7.0f);
    RegIni->WriteBool(sec, QStringLiteral("autosave"), true);
    RegIni->WriteFloat(sec, QStringLiteral("autosavetime"), 5.5f);
    RegIni->WriteBool(sec, QStringLiteral("OperWordWrap"), true);
    RegIni->WriteString(sec, QStringLiteral("operpriceformat"), QStringLiteral("8.4"));
    RegIni->WriteString(sec, QStringLiteral("valuta"), QStringLiteral("EUR"));
    // A value left from before must not outlive the load: without a file it goes back to the
    // default of 48.
    WorkInfo.Char2Ln = 99;

    // The false says only that there was no file. The keys have been applied all the same, so a
    // caller must not take it to mean that nothing changed.
    EXPECT_FALSE(LoadWorkInfo());
    EXPECT_EQ(TechDBFolder, Home() + QStringLiteral("KORVANTI/Base/Ops/"));
    EXPECT_EQ(TechNodeFolder, Home() + QStringLiteral("Nodes/"));
    EXPECT_EQ(TechPicFolder, Work() + QStringLiteral("TechPics/")); // a blank key keeps the folder
    EXPECT_EQ(MaxGrade, 6);
    EXPECT_FLOAT_EQ(ShiftHours, 7.0f);
    EXPECT_TRUE(AutoSaveOn);
    EXPECT_FLOAT_EQ(AutoSaveMinutes, 5.5f);
    EXPECT_TRUE(OperWordWrap);
    EXPECT_EQ(WorkInfo.F3, u"8.4");
    EXPECT_EQ(ReadOperPriceFormat(), u"8.4");
    EXPECT_EQ(WorkInfo.RubSym, u"EUR");
    EXPECT_EQ(WorkInfo.F4, u"7.2");
    EXPECT_EQ(WorkInfo.Char2Ln, 48);
}

// Folders not yet set take their defaults in the work folder before the keys are read.
TEST_F(TechSetTest, WorkInfoSetsDefaultFoldersFirst)
{
    // An empty folder counts as not set and a filled one is left alone. The picture folder is both
    // empty and given by a key: the key must win over the default, and it gets the closing slash
    // it lacks.
    TechDBFolder.clear();
    TechNodeFolder = Work() + QStringLiteral("Mine/");
    TechPicFolder.clear();
    RegIni->WriteString(QStringLiteral("Technolog"), QStringLiteral("TechPicDir"),
                        Work() + QStringLiteral("Pics"));
    LoadWorkInfo();
    EXPECT_EQ(TechDBFolder, Work() + QStringLiteral("TechDB/"));
    EXPECT_EQ(TechNodeFolder, Work() + QStringLiteral("Mine/"));
    EXPECT_EQ(TechPicFolder, Work() + QStringLiteral("Pics/"));
}

// No file holds nothing: the brigades and steps are emptied without a message. A template the user names that
// is not there leaves the elements as they were.
TEST_F(TechSetTest, MissingFilesEmptyTheTablesWithoutAMessage)
{
    // The count alone is not enough to check: the entry itself has to be cleared too, or the old
    // brigade would show up again as soon as the count grew.
    Brigades[1].BrgdNumber = 4;
    BrigadeCount = 1;
    EXPECT_FALSE(LoadWorkers());
    EXPECT_EQ(BrigadeCount, 0);
    EXPECT_EQ(Brigades[1].BrgdNumber, 0);

    TimeSteps[1].Name = QStringLiteral("old");
    TimeStepCount = 1;
    EXPECT_FALSE(LoadTimeSteps());
    EXPECT_EQ(TimeStepCount, 0);
    EXPECT_TRUE(TimeSteps[1].Name.isEmpty());

    DopTimeElements elems;
    elems.n0 = 1;
    elems.time.Edit(0).Name = QStringLiteral("old");
    EXPECT_FALSE(LoadDopTimeFile(Work() + QStringLiteral("none.dat"), elems));
    EXPECT_EQ(elems.n0, 1);
    EXPECT_EQ(elems.time[0].Name, u"old");
    // Stands at the end so that it covers all three loads, the one of the template included.
    EXPECT_TRUE(Dialogs().Boxes().empty());
}

// Of the missing files only the price table is reported; the table in memory stays as it was.
TEST_F(TechSetTest, MissingPriceTableShowsTheReadError)
{
    prctb table;
    InitPriceTable(table);
    table.p[3][1] = 9.0f;
    table.Name = QStringLiteral("old");
    ExpectReadError(GetPriceTableFileName());
    EXPECT_FALSE(LoadPriceTable(table, GetPriceTableFileName()));
    EXPECT_FLOAT_EQ(table.p[3][1], 9.0f);
    EXPECT_EQ(table.Name, u"old");
}

namespace
{
// One damaged file and the state it must not touch. The path is a function because it is asked for
// again at each use, and expectKept compares memory with the values the loop sets before the load,
// not with those of the file.
struct Damaged {
    const char *what;
    std::function<QString()> file;
    QByteArray bytes;
    std::function<bool()> load;
    std::function<void()> expectKept;
};
} // namespace

// A damaged file, or one that holds more than the tables take, gives the read error and leaves what was in
// memory as it was: never a half-read file, never an emptied table.
TEST_F(TechSetTest, DamagedFilesShowTheReadErrorAndLeaveWhatWasInMemory)
{
    // The damage sits in the decimals, after lines that read well. A reader that stored values as
    // it went would already have replaced the currency sign by then.
    QByteArray workInfo = FixtureBytes(QStringLiteral("dWrkInf.dat"));
    workInfo.replace("       2       1       2       2", "       2       x       2       2");
    QByteArray workers = FixtureBytes(QStringLiteral("dWorkers.dat"));
    QByteArray tooManyBrigades = workers;
    tooManyBrigades.replace("         2\r\n", "        11\r\n");
    QByteArray tooManyWorkers = workers;
    // The search text runs into the next line because replace changes each match, and the line
    // with the brigade count also ends in this 2. The new number is as wide as the old one, so the
    // columns stay in place.
    tooManyWorkers.replace("         2\r\n                   4", "       201\r\n                   4");
    QByteArray steps = FixtureBytes(QStringLiteral("dStpsT.dat"));
    QByteArray tooManySteps = steps;
    tooManySteps.replace("         3  0", "      1001  0");
    QByteArray badStep = steps;
    badStep.replace("     0.500", "      half");
    // A set takes ten lines of 42 bytes in the layout of the switch test above, so 200 bytes end
    // inside the first set and the second is missing altogether.
    QByteArray techSet = FixtureBytes(QStringLiteral("dTechSet.dat")).left(200);
    QByteArray fonts = FixtureBytes(QStringLiteral("dTWFonts.dat"));
    fonts.replace("       595", "      wide");
    const QByteArray garbage = "garbage\r\nx y z\r\n";
    auto threads = std::make_unique<Threads>();
    const QString templ = Work() + QStringLiteral("template.pat");
    const float shiftHours = ShiftHours;
    DopTimeElements elems;

    const auto workersKept = [] {
        EXPECT_EQ(BrigadeCount, 1);
        EXPECT_EQ(Brigades[1].BrgdNumber, 3);
        EXPECT_EQ(Brigades[1].NumberWorkers, 1);
        EXPECT_EQ(Brigades[1].Workers[1].Name, u"Петрова");
        EXPECT_EQ(Brigades[2].BrgdNumber, 0);
    };
    const auto stepsKept = [] {
        EXPECT_EQ(TimeStepCount, 1);
        EXPECT_EQ(TimeSteps[1].Name, u"old");
        EXPECT_FLOAT_EQ(TimeSteps[1].time, 2.5f);
    };
    const Damaged cases[] = {
        {"work information", GetWorkInfoFileName, workInfo, LoadWorkInfo,
         [] {
             EXPECT_EQ(WorkInfo.F4, u"9.9");
             EXPECT_EQ(WorkInfo.RubSym, u"EUR");
             EXPECT_EQ(WorkInfo.NumSymMach, 25);
             EXPECT_FLOAT_EQ(ShiftHours, 7.5f);
         }},
        {"eleven brigades", GetWorkersFileName, tooManyBrigades, LoadWorkers, workersKept},
        {"201 workers", GetWorkersFileName, tooManyWorkers, LoadWorkers, workersKept},
        {"workers cut short", GetWorkersFileName, workers.left(90), LoadWorkers, workersKept},
        {"workers of garbage", GetWorkersFileName, garbage, LoadWorkers, workersKept},
        {"1001 steps", GetTimeStepsFileName, tooManySteps, LoadTimeSteps, stepsKept},
        {"a step time that is no number", GetTimeStepsFileName, badStep, LoadTimeSteps, stepsKept},
        {"price table of garbage", GetPriceTableFileName, garbage,
         [] { return LoadPriceTable(PriceTable, GetPriceTableFileName()); },
         [] {
             EXPECT_FLOAT_EQ(PriceTable.p[3][1], 9.0f);
             EXPECT_EQ(PriceTable.Name, u"old");
         }},
        {"machines of garbage", GetMachDBFileName, garbage, LoadMachDB,
         [] {
             EXPECT_EQ(MachDBCount, 1);
             EXPECT_EQ(MachDB[1].NameMachine, u"Old machine");
         }},
        {"auxiliary machines of garbage", GetAddMachDBFileName, garbage, LoadAddMachDB,
         [] {
             EXPECT_EQ(AddMachDBCount, 1);
             EXPECT_EQ(AddMachDB[1].NameMachine, u"Old device");
         }},
        {"threads of garbage", GetThreadFileName, garbage,
         [&threads] { return ReadThreadsFile(GetThreadFileName(), *threads); },
         [&threads] {
             EXPECT_EQ(threads->NumYarnData, 1);
             EXPECT_EQ(threads->YarnData[0].Namex, u"Old thread");
         }},
        {"template of garbage", [&templ] { return templ; }, garbage,
         [&templ, &elems] { return LoadDopTimeFile(templ, elems); },
         [&elems] {
             EXPECT_EQ(elems.n0, 1);
             EXPECT_EQ(elems.time[0].Name, u"old");
         }},
        // Node headers and operations are shown only where there is no file.
        {"switches cut short", GetTechSetFileName, techSet, ReadTechSetFile,
         [] {
             // Switch 40 was on before the read and stays on. Switches 15 and 16 were off and stay
             // off, although a read that finds no file turns them on.
             EXPECT_TRUE(TechSet1[40]);
             EXPECT_FALSE(TechSet1[0]);
             EXPECT_FALSE(TechSet1[15]);
             EXPECT_FALSE(TechSet1[16]);
         }},
        {"paper width that is no number", GetWordFontsFileName, fonts, ReadWordFontsFile,
         [] {
             // The damaged number is the paper width, yet the font is checked too: a font record
             // that was read well must not be taken over when a later line fails. The file reader
             // is called directly, so the font keys of the settings play no part.
             EXPECT_EQ(WordAddTxtFont.Name, u"Courier New");
             EXPECT_EQ(WordPaperWidth, 700);
         }},
    };
    // The whole state is set up anew for each case, whichever file it reads, so that no case
    // depends on what an earlier one left behind.
    for (const Damaged &c : cases) {
        SCOPED_TRACE(c.what);
        // What the program holds before the read.
        WorkInfo.F4 = QStringLiteral("9.9");
        WorkInfo.RubSym = QStringLiteral("EUR");
        WorkInfo.NumSymMach = 25;
        ShiftHours = 7.5f;
        ClearBrigades();
        BrigadeCount = 1;
        Brigades[1].BrgdNumber = 3;
        Brigades[1].NumberWorkers = 1;
        Brigades[1].Workers[1].Name = QStringLiteral("Петрова");
        ClearTimeSteps();
        TimeStepCount = 1;
        TimeSteps[1] = {QStringLiteral("old"), 2.5f};
        InitPriceTable(PriceTable);
        PriceTable.p[3][1] = 9.0f;
        PriceTable.Name = QStringLiteral("old");
        ClearMachList(MachDB, MachDBCount);
        MachDBCount = 1;
        MachDB.Edit(1).NameMachine = QStringLiteral("Old machine");
        ClearMachList(AddMachDB, AddMachDBCount);
        AddMachDBCount = 1;
        AddMachDB.Edit(1).NameMachine = QStringLiteral("Old device");
        *threads = Threads();
        threads->NumYarnData = 1;
        threads->YarnData[0].Namex = QStringLiteral("Old thread");
        elems = DopTimeElements();
        elems.n0 = 1;
        elems.time.Edit(0).Name = QStringLiteral("old");
        TechSet1.fill(false);
        TechSet1[40] = true;
        WordAddTxtFont.Name = QStringLiteral("Courier New");
        WordPaperWidth = 700;
        // A file cannot be created in a folder that does not exist, and the cases reach into more
        // than one folder.
        QDir().mkpath(QFileInfo(c.file()).absolutePath());
        Put(c.file(), c.bytes);
        ExpectReadError(c.file());
        EXPECT_FALSE(c.load());
        // Checked in each case, so that an error box that did not come is reported under the name
        // of its own file.
        Dialogs().CheckAllUsed();
        c.expectKept();
        QFile::remove(c.file());
    }
    // The loop overwrites this global value, so it is put back for code that runs later in the
    // same process. Nothing in the loop leaves the test early, so this line is reached even when a
    // check fails.
    ShiftHours = shiftHours;
}

// The template's count is checked before the block is read; a block cut short is reported by the element
// it stops at.
TEST_F(TechSetTest, DamagedTemplatesGiveNoElements)
{
    const QByteArray good = FixtureBytes(QStringLiteral("template.dat"));
    const QString name = Work() + QStringLiteral("t.dat");
    // The first line of a template holds the count of elements, the format and the Unicode flag.
    // The three replacements give a count above the limit, a negative one and one that is no
    // number; each must be refused before any element is read.
    for (const char *first : {"201    371  0", "-1    371  0", "x    371  0"}) {
        SCOPED_TRACE(first);
        QByteArray bytes = good;
        bytes.replace("3    371  0", first);
        Put(name, bytes);
        DopTimeElements elems;
        ExpectReadError(name);
        EXPECT_FALSE(LoadDopTimeFile(name, elems));
        EXPECT_EQ(elems.n0, 0);
    }

    QByteArray shortBlock = good;
    // The count promises five elements but the file holds three, so the reader runs out at the
    // fourth and names it in a warning instead of the usual read error. The three good elements
    // are not handed over either.
    shortBlock.replace("3    371  0", "5    371  0");
    Put(name, shortBlock);
    DopTimeElements elems;
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, QStringLiteral("(ReadDopTime): 4"));
    EXPECT_FALSE(LoadDopTimeFile(name, elems));
    EXPECT_EQ(elems.n0, 0);
    EXPECT_TRUE(elems.time[0].Name.isEmpty());

    QByteArray badNumber = good;
    // A decimal comma is not accepted as a point. The count is right here, so this damage gives
    // the ordinary read error.
    badNumber.replace("     1.500", "     1,500");
    Put(name, badNumber);
    ExpectReadError(name);
    EXPECT_FALSE(LoadDopTimeFile(name, elems));
    EXPECT_EQ(elems.n0, 0);
}

// A first line that is empty stands for the 80 elements of old templates; the Unicode flag counts only from
// format 342 on.
TEST_F(TechSetTest, TemplateFirstLineForms)
{
    const QString name = Work() + QStringLiteral("t.dat");
    // Builds the old form by hand: an empty line in place of count, format and flag, followed by
    // the elements. The number in c1 is one less than that in the name, so the last element is
    // "step 80" with 79.
    TDataWriter out(false);
    out.Ln();
    DopTimeElements many;
    for (int i = 0; i < 80; ++i) {
        DopTimeElem &e = many.time.Edit(std::size_t(i));
        e.Name = QStringLiteral("step %1").arg(i + 1);
        e.c1 = i;
    }
    WriteDopTimeElems(out, many, 80);
    Put(name, out.Bytes());
    DopTimeElements elems;
    ASSERT_TRUE(LoadDopTimeFile(name, elems));
    EXPECT_EQ(elems.n0, 80);
    EXPECT_EQ(elems.time[79].Name, u"step 80");
    EXPECT_EQ(elems.time[79].c1, 79);

    // "0041" read as ANSI stays the text it is: format 341 has no flag.
    Put(name, "1    341  1\r\n0041\r\n         1         0         0  0  0  0         1\r\n"
              "     1.000     0.000     0.000 0.0 0.0 0.0 0.0\r\n");
    ASSERT_TRUE(LoadDopTimeFile(name, elems));
    EXPECT_EQ(elems.time[0].Name, u"0041");
    // The same file as before except for the format, 342 instead of 341, which makes the flag
    // count. The text is then read as hexadecimal character codes, and 0041 is the letter A.
    Put(name, "1    342  1\r\n0041\r\n         1         0         0  0  0  0         1\r\n"
              "     1.000     0.000     0.000 0.0 0.0 0.0 0.0\r\n");
    ASSERT_TRUE(LoadDopTimeFile(name, elems));
    EXPECT_EQ(elems.time[0].Name, u"A");
}

TEST_F(TechSetTest, OldPriceTableIsReadAfterAWarning)
{
    const QString name = Work() + QStringLiteral("old.ptd");
    // The old layout has the format first, then the name, then six rows of nine prices with three
    // blank lines after each. The first and the last price of row 6 are checked below, so a slip
    // in counting rows or blank lines would show.
    QByteArray bytes = "    330\r\nOld table\r\n";
    for (int k = 0; k < 6; ++k)
        bytes += "    0.04000000    1.20000005    1.29999995    1.50000000    1.70000005    1.89999998"
                 "    2.20000005    2.90000010    3.09999990\r\n\r\n\r\n\r\n";
    Put(name, bytes);
    prctb table;
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, QStringLiteral("old format!"));
    // The warning does not stop the load: the table is filled although the box was shown.
    LoadPriceTable(table, name);
    EXPECT_EQ(table.Name, u"Old table");
    EXPECT_FALSE(table.showsalary);
    EXPECT_FLOAT_EQ(table.p[6][1], 0.04f);
    EXPECT_FLOAT_EQ(table.p[6][9], 3.1f);

    // A row that ends early leaves the table as it was.
    bytes.replace("    3.09999990\r\n\r\n\r\n\r\n", "\r\n\r\n\r\n\r\n");
    // The replacement took the ninth price from each of the six rows. Two boxes follow in this
    // order, the warning about the format and then the read error, and the table keeps the prices
    // and the name of the load before.
    Put(name, bytes);
    Dialogs().ExpectBox(TMsgKind::Warning);
    ExpectReadError(name);
    EXPECT_FALSE(LoadPriceTable(table, name));
    EXPECT_FLOAT_EQ(table.p[6][1], 0.04f);
    EXPECT_EQ(table.Name, u"Old table");
}

TEST_F(TechSetTest, PriceTableSavedAsDatLeavesAPtdCopy)
{
    prctb table;
    InitPriceTable(table);
    table.p[2][1] = 0.07f;
    // The second name is in capitals because the extension must be recognised whatever its case.
    // The copy has the same bytes as the file, so the name stored inside it is that of the "dat"
    // and not its own.
    for (const char *file : {"dPrcTab.dat", "SHOP.DAT"}) {
        SCOPED_TRACE(file);
        const QString name = TechDBFolder + QString::fromLatin1(file);
        ASSERT_TRUE(SavePriceTable(table, name));
        const QString copy = ChangeExt(name, QStringLiteral("ptd"));
        ASSERT_TRUE(QFileInfo::exists(copy));
        EXPECT_EQ(ReadBytes(copy), ReadBytes(name));
        prctb back;
        LoadPriceTable(back, copy);
        EXPECT_FLOAT_EQ(back.p[2][1], 0.07f);
        EXPECT_EQ(back.Name, name);
    }
}

TEST_F(TechSetTest, UnwritablePriceTableShowsTheWriteErrorAndKeepsItsName)
{
    prctb table;
    InitPriceTable(table);
    table.Name = QStringLiteral("kept");
    // The folders in this path do not exist, so the file cannot be created. The table takes the
    // name of the file only when the save succeeds, which is why "kept" has to stay.
    const QString name = Work() + QStringLiteral("no/such/folder/p.ptd");
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, SubstStr(SysMsg(QStringLiteral("cm012")), name));
    EXPECT_FALSE(SavePriceTable(table, name));
    EXPECT_EQ(table.Name, u"kept");
}

// Every writer reports a file it could not write, once, with the file and the system's reason, and says so in
// its result; the settings keys of the switch file are written only with it. A damaged file the user chose to
// keep is no failure to report.
TEST_F(TechSetTest, UnwritableSettingsFilesAreReportedOnceAndWriteNoKeys)
{
    // Both folders point to one that does not exist, so each writer fails for the same reason and
    // a single expected text fits them all.
    WorkDir = Work() + QStringLiteral("missing/");
    TechDBFolder = Work() + QStringLiteral("missing/");
    TimeUnitMain = TimeUnitMinutes;
    const QString reason = SysMsg(QStringLiteral("cmerrnofolder"));
    const auto expectError = [&](const QString &file) {
        Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok,
                            SubstStr(SysMsg(QStringLiteral("cm012")), WorkDir + file) + u'\n' +
                                SubstStr(SysMsg(QStringLiteral("cmerrreason")), reason));
    };
    const struct {
        const char *file;
        std::function<bool()> save;
    } writers[] = {
        {"dTechSet.dat", SaveTechSettings},
        {"dTWFonts.dat", SaveWordFonts},
        {"dWrkInf.dat", SaveWorkInfo},
        {"dWorkers.dat", SaveWorkers},
        {"dStpsT.dat", SaveTimeSteps},
        {"t.dat", [] { return SaveDopTimeFile(WorkDir + QStringLiteral("t.dat"), DopTimeElements()); }},
    };
    for (const auto &w : writers) {
        SCOPED_TRACE(w.file);
        // CheckAllUsed shows that the expected box came; comparing the number of boxes before and
        // after shows that no second one came with it.
        const std::size_t before = Dialogs().Boxes().size();
        expectError(QLatin1String(w.file));
        EXPECT_FALSE(w.save());
        EXPECT_EQ(Dialogs().Boxes().size(), before + 1);
        Dialogs().CheckAllUsed();
    }
    EXPECT_FALSE(RegIni->ValueExists(QStringLiteral("Technolog"), QStringLiteral("tchtime")));

    // A damaged file kept at the question is left as it was without a further word.
    WorkDir = TechDBFolder = Work();
    const QString steps = GetTimeStepsFileName();
    Put(steps, QByteArray("damaged"));
    // The mark makes the next save ask before it overwrites the file. It is set by hand here,
    // without a failed load. With the answer No the save returns false, and no error box follows
    // because leaving the file alone was the user's choice.
    MarkFileDamaged(steps);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No, steps);
    EXPECT_FALSE(SaveTimeSteps());
    EXPECT_EQ(ReadBytes(steps), QByteArray("damaged"));
}

// A writer never gives a reader more than the tables hold.
TEST_F(TechSetTest, WritersStayWithinTheCapacities)
{
    // Counts far beyond the tables. The writers have to cap them, both to stay inside the arrays
    // and because the readers refuse a file whose count is too high, as the cases of 11 brigades
    // and 1001 steps show.
    BrigadeCount = 50;
    Brigades[1].NumberWorkers = 500;
    TimeStepCount = 5000;
    ASSERT_TRUE(SaveWorkers());
    ASSERT_TRUE(SaveTimeSteps());
    EXPECT_TRUE(LoadWorkers());
    EXPECT_EQ(BrigadeCount, MaxBrigades);
    EXPECT_EQ(Brigades[1].NumberWorkers, MaxBrigadeWorkers);
    EXPECT_TRUE(LoadTimeSteps());
    EXPECT_EQ(TimeStepCount, MaxTimeSteps);
}

TEST_F(TechSetTest, TextFileLinesAreAppended)
{
    // The lines go behind those already in the list, while the count is that of this call alone:
    // it goes from -1 to 0 for a missing file and to 4, not 5, after the next read.
    QStringList list{QStringLiteral("kept")};
    int32_t count = -1;
    AppendTextFileLines(GetOperSeparatorFileName(), list, count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(list, QStringList{QStringLiteral("kept")});

    // The blank line counts as a line, and so does the last one although no line break ends it.
    Put(Work() + QStringLiteral("OPER_SEPARATOR.DAT"), ToAnsi(QStringLiteral("===\r\nУзел\r\n\r\nend")));
    AppendTextFileLines(GetOperSeparatorFileName(), list, count);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(list, (QStringList{u"kept"_s, u"==="_s, u"Узел"_s, QString(), u"end"_s}));

    // The byte order mark makes the reader take the text as UTF-8 and is not kept as part of the
    // first line. A bare line feed ends a line as well, and the one at the end of the file adds no
    // empty line.
    Put(DepositoryDir + QStringLiteral("w_Rt_b.TXT"), QByteArray("\xEF\xBB\xBF") + "Заголовок\n");
    QStringList title;
    AppendTextFileLines(GetTitleBeginFileName(), title, count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(title, QStringList{u"Заголовок"_s});
}
