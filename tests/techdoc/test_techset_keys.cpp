// The "Technolog" keys with their defaults, the file names, the technology font, the column layout of the
// technology text, the print switches taken from it, and the reset of the picture cache.
#include "techset_fixture.h"

#include "d_Common.h"
#include "dt_time.h"

#include <QFileInfo>

#include <functional>
#include <utility>

using namespace Qt::StringLiterals;

namespace
{
struct KeyCase {
    const char *key;
    QString deflt;  // stored after loading and saving an empty settings store
    QString other;  // stored before loading
    QString stored; // stored after loading it and saving again
};
} // namespace

// Each key is read into its value and written back under its own name; with no settings the values are the
// defaults. "opercodetype" is read here but written only by its dialog.
TEST_F(TechSetTest, TechnologKeysDefaultsAndRoundTrip)
{
    const QString sec = u"Technolog"_s;
    const auto f = [](float x) { return FloatToShortText(x); };
    const KeyCase cases[] = {
        {"tchtime", u"2"_s, u"1"_s, u"1"_s},
        {"TF0", u"7.2"_s, u"9.3"_s, u"9.3"_s},
        {"tchtime1", u"2"_s, u"3"_s, u"3"_s},
        {"TF1", u"7.2"_s, u"6.0"_s, u"6.0"_s},
        {"tchintime", u"2"_s, u"3"_s, u"3"_s},
        {"tchmoney", u"0"_s, u"2"_s, u"2"_s},
        {"nstezhkov", u"5"_s, u"1"_s, u"1"_s},
        {"inittime", u"0"_s, u"1"_s, u"1"_s},
        {"unicumname", u"1"_s, u"0"_s, u"0"_s},
        {"uchtime", u"1"_s, u"0"_s, u"0"_s},
        {"uchmoney", u"1"_s, u"0"_s, u"0"_s},
        {"totalinshift", u"0"_s, u"1"_s, u"1"_s},
        {"FRForm1", Work() + u"Depository/krvtech_f1_ru"_s, u"C:\\Forms\\my.fr3"_s,
         Home() + u"Forms/my.fr3"_s},
        {"clcsym", u"1"_s, u"0"_s, u"0"_s},
        {"clcndet", u"1"_s, u"0"_s, u"0"_s},
        {"clcsew", u"0"_s, u"1"_s, u"1"_s},
        {"operdivisionnew", u"0"_s, u"1"_s, u"1"_s},
        {"TechDBDir", Work() + u"TechDB/"_s, u"C:\\Ops"_s, Home() + u"Ops/"_s},
        {"TechNodeDir", Work() + u"Nodes/"_s, u"C:\\KORVANTI\\N\\"_s, Work() + u"N/"_s},
        {"TechPicDir", Work() + u"TechPics/"_s, Home() + u"pics"_s, Home() + u"pics/"_s},
        {"NumberRazr", u"9"_s, u"6"_s, u"6"_s},
        {"NormTime", f(8.0f), f(7.5f), f(7.5f)},
        {"OperWordWrap", u"0"_s, u"1"_s, u"1"_s},
        {"autosave", u"0"_s, u"1"_s, u"1"_s},
        {"autosavetime", f(3.0f), f(12.5f), f(12.5f)},
        {"operpriceformat", u"7.3"_s, u"8.4"_s, u"8.4"_s},
        {"operpricetotal", u"7.2"_s, u"9.1"_s, u"9.1"_s},
        {"valuta", u"$"_s, u"руб."_s, u"руб."_s},
        {"OUTF", u"7.1"_s, u"5.0"_s, u"5.0"_s},
    };
    const auto loadAndSave = [] {
        LoadTechSettings();
        LoadWorkInfo();
        ASSERT_TRUE(SaveTechSettings());
        ASSERT_TRUE(SaveWorkInfo());
    };

    loadAndSave();
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(RegIni->ReadString(sec, QString::fromLatin1(c.key), u"<none>"_s), c.deflt);
    }
    EXPECT_EQ(RegIni->ReadString(sec, u"MSWord"_s, u"<none>"_s), u"0");
    EXPECT_FALSE(RegIni->ValueExists(sec, u"opercodetype"_s));
    EXPECT_EQ(OperCodeType, 0);

    ASSERT_TRUE(RegIni->EraseSection(sec));
    for (const KeyCase &c : cases)
        RegIni->WriteString(sec, QString::fromLatin1(c.key), c.other);
    RegIni->WriteInteger(sec, u"opercodetype"_s, 1);
    loadAndSave();
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(RegIni->ReadString(sec, QString::fromLatin1(c.key), u"<none>"_s), c.stored);
    }
    EXPECT_EQ(OperCodeType, 1);
    EXPECT_EQ(TimeUnitMain, TimeUnitMinutes);
    EXPECT_EQ(TimeUnitInput, TimeUnitCentiMinutes);
    EXPECT_EQ(MaxGrade, 6);
    EXPECT_TRUE(AutoSaveOn);
    EXPECT_FALSE(SeamLenSymmetry);
}

// Grades index the nine columns of the price rows.
TEST_F(TechSetTest, StoredGradeCountStaysWithinTheNineGrades)
{
    for (const auto &[stored, expected] :
         {std::pair{12, 9}, std::pair{0, 1}, std::pair{-3, 1}, std::pair{3, 3}}) {
        SCOPED_TRACE(stored);
        RegIni->WriteInteger(u"Technolog"_s, u"NumberRazr"_s, stored);
        LoadWorkInfo();
        EXPECT_EQ(MaxGrade, expected);
    }
}

TEST_F(TechSetTest, WordExportOnlyInTheFirstLanguage)
{
    struct Case {
        int language;
        const char *stored; // nullptr: no key
        bool enabled;
    } cases[] = {{0, "1", true}, {1, "1", false}, {2, "1", false}, {0, "0", false}, {0, nullptr, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.language << " " << (c.stored ? c.stored : "none"));
        RegIni->WriteInteger(u"common"_s, u"language"_s, c.language);
        RegIni->DeleteKey(u"Technolog"_s, u"MSWord"_s);
        if (c.stored)
            RegIni->WriteString(u"Technolog"_s, u"MSWord"_s, QString::fromLatin1(c.stored));
        WordExportEnabled = !c.enabled;
        LoadTechSettings();
        EXPECT_EQ(WordExportEnabled, c.enabled);
    }
}

TEST_F(TechSetTest, FileNamesOfTheWorkAndDatabaseFolders)
{
    const struct {
        std::function<QString()> get;
        QString expected;
    } cases[] = {
        {GetTechSetFileName, Work() + u"dTechSet.dat"_s},
        {GetWordFontsFileName, Work() + u"dTWFonts.dat"_s},
        {GetWorkInfoFileName, Work() + u"dWrkInf.dat"_s},
        {GetWorkersFileName, Work() + u"TechDB/dWorkers.dat"_s},
        {GetPriceTableFileName, Work() + u"TechDB/dPrcTab.dat"_s},
        {GetTimeStepsFileName, Work() + u"TechDB/dStpsT.dat"_s},
        {GetTechPictFolder, Work() + u"TECHPICT.$/"_s},
        {GetOperSeparatorFileName, Work() + u"oper_separator.dat"_s},
        {GetTitleBeginFileName, Work() + u"Depository/w_Rt_b.TXT"_s},
        {GetTitleEndFileName, Work() + u"Depository/w_Rt_e.TXT"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.get(), c.expected);
    RegIni->WriteString(u"Technolog"_s, u"TitBeg"_s, u"C:\\Texts\\begin.txt"_s);
    EXPECT_EQ(GetTitleBeginFileName(), Home() + u"Texts/begin.txt"_s);
}

// The technology font comes from section "FONT", reaches the text view, and goes back to the section (which
// keeps the colour the font has no place for) and twice to the end of the switch file.
TEST_F(TechSetTest, TechnologyFontFromAndToTheSettings)
{
    StartTechRecords();
    RegIni->WriteString(u"FONT"_s, u"name"_s, u"Arial"_s);
    RegIni->WriteInteger(u"FONT"_s, u"size"_s, 12);
    RegIni->WriteInteger(u"FONT"_s, u"style"_s, fsBold);
    RegIni->WriteInteger(u"FONT"_s, u"color"_s, 255);
    QFont shown;
    TechViewFontHook = [&](const QFont &font) { shown = font; };
    LoadTechSettings();
    TechViewFontHook = nullptr;
    EXPECT_EQ(TechFont->family(), u"Arial");
    EXPECT_EQ(TechFont->pointSize(), 12);
    EXPECT_TRUE(TechFont->bold());
    EXPECT_EQ(shown, *TechFont);

    TechFont->setItalic(true);
    TechFont->setBold(false);
    ASSERT_TRUE(SaveTechSettings());
    EXPECT_EQ(RegIni->ReadInteger(u"FONT"_s, u"style"_s, -1), fsItalic);
    EXPECT_EQ(RegIni->ReadInteger(u"FONT"_s, u"color"_s, -1), 255);
    const QByteArray record = "         1        12\r\nArial\r\n               1               4\r\n";
    EXPECT_TRUE(ReadBytes(GetTechSetFileName()).endsWith(record + record));
    EndTechRecords();
}

// ---- the column layout ----------------------------------------------------------------------------------

TEST_F(TechSetTest, ColumnLayoutDefaults)
{
    // Column 7 defaults to 12, inside the range 5..12 the column dialog allows.
    const int width[] = {0, 4, 44, 19, 12, 7, 8, 12, 8, 9, 4, 6, 3, 3, 9, 8, 6, 12, 10, 8};
    const int use[] = {0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1, 0, 0, 0};
    const int order[] = {0, 1, 2, 3, 4, 5, 0, 7, 0, 0, 8, 9, 10, 11, 12, 13, 14, 15, 0, 6};
    CompactMemoColOrder(); // as at start: the defaults have no gaps
    for (int n = 1; n <= 19; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(MemoColWidthDef[n], width[n]);
        EXPECT_EQ(MemoColUseDef[n], use[n]);
        EXPECT_EQ(MemoColOrder[n], order[n]);
        EXPECT_EQ(GetMemoColWidth(n), width[n]);
        EXPECT_EQ(GetMemoColPos(n), use[n] ? order[n] : 0);
        if (order[n] != 0) {
            EXPECT_EQ(FindMemoColByPos(order[n]), n);
        }
    }
    EXPECT_EQ(MaxMemoColPos(), 15);
    EXPECT_EQ(FindMemoColByPos(0), 0);
    EXPECT_EQ(FindMemoColByPos(-2), 0);
    EXPECT_EQ(FindMemoColByPos(16), 0);
    EXPECT_EQ(FormatColumnList(MemoColUseDef), u"1,1,1,1,0,0,0,0,0,0,1,0,1,1,1,1,0,0,0");
    EXPECT_EQ(FormatColumnList(MemoColWidthDef), u"4,44,19,12,7,8,12,8,9,4,6,3,3,9,8,6,12,10,8");
    EXPECT_EQ(GetMemoColWidth(0), 0);
    EXPECT_EQ(GetMemoColPos(20), 0);
}

// Fields of the two lists that are missing or no number take the column's default.
TEST_F(TechSetTest, ColumnSettingsFallBackPerField)
{
    RegIni->WriteString(u"Technolog"_s, u"mfitemuse"_s, u"1,1,1"_s);
    RegIni->WriteString(u"Technolog"_s, u"mfitemwidth"_s, u"4,x,,14"_s);
    EXPECT_EQ(GetMemoColPos(3), 3);
    EXPECT_EQ(GetMemoColPos(4), 4);
    EXPECT_EQ(GetMemoColPos(5), 0);
    EXPECT_EQ(GetMemoColPos(11), 9);
    EXPECT_EQ(GetMemoColWidth(1), 4);
    EXPECT_EQ(GetMemoColWidth(2), 44);
    EXPECT_EQ(GetMemoColWidth(3), 19);
    EXPECT_EQ(GetMemoColWidth(4), 14);
    EXPECT_EQ(GetMemoColWidth(19), 8);

    // Column 6 has no position and never appears, whatever its flag.
    RegIni->WriteString(u"Technolog"_s, u"mfitemuse"_s, u"0,0,0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,1"_s);
    EXPECT_EQ(GetMemoColPos(6), 0);
    EXPECT_EQ(GetMemoColPos(19), 6);
    EXPECT_EQ(GetMemoColPos(1), 0);
}

// A width outside its column's range, from a settings file edited by hand or by another program, reads as the
// nearest width of the range: every line of the text is as wide as its columns.
TEST_F(TechSetTest, ColumnWidthsReadWithinTheirRanges)
{
    const struct {
        int col;
        const char *stored;
        int32_t read;
    } cases[] = {{2, "1000000000", 60}, {2, "10000000", 60}, {2, "29", 30},  {1, "5", 4},
                 {3, "-5", 15},         {7, "30", 12},       {19, "21", 20}, {16, "-2147483648", 6}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        QStringList widths = FormatColumnList(MemoColWidthDef).split(u',');
        widths[c.col - 1] = QString::fromLatin1(c.stored);
        RegIni->WriteString(u"Technolog"_s, u"mfitemwidth"_s, widths.join(u','));
        EXPECT_EQ(GetMemoColWidth(c.col), c.read);
    }
}

TEST_F(TechSetTest, ColumnListsFormatAndParse)
{
    TMemoColValues values{};
    for (int n = 1; n <= 19; ++n)
        values[n] = n * 3 - 20;
    TMemoColValues back{};
    ParseColumnList(FormatColumnList(values), back);
    EXPECT_EQ(back, values);

    ParseColumnList(u"3, 4,x,,7"_s, back);
    const TMemoColValues expected{0, 3, 4, 0, 0, 7};
    EXPECT_EQ(back, expected);
}

TEST_F(TechSetTest, CompactingTheColumnOrderClosesGapsInOrder)
{
    MemoColOrder = {0, 3, 0, 9, 9, 20, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40};
    CompactMemoColOrder();
    const std::array<int32_t, 20> expected = {0, 2, 0, 3, 4, 5, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6};
    EXPECT_EQ(MemoColOrder, expected);
    EXPECT_EQ(MaxMemoColPos(), 6);
}

// ---- print switches from the column use list ------------------------------------------------------------

TEST_F(TechSetTest, ColumnUseListSetsFifteenPrintSwitches)
{
    struct Link {
        int sw;
        int column;
    } links[] = {{19, 4}, {20, 5},  {21, 11}, {22, 13}, {23, 14}, {27, 6},  {29, 7}, {30, 8},
                 {31, 9}, {32, 10}, {33, 12}, {34, 17}, {44, 15}, {45, 16}, {46, 18}};
    const auto others = [&](int sw) {
        for (const Link &l : links)
            if (l.sw == sw)
                return false;
        return true;
    };
    // Each column switched off alone clears its switch and no other.
    for (const Link &link : links) {
        SCOPED_TRACE(link.column);
        TMemoColValues flags;
        flags.fill(1);
        flags[link.column] = 0;
        TechSet1.fill(true);
        ApplyFieldStructToSet1(FormatColumnList(flags));
        for (int i = 0; i < 50; ++i)
            EXPECT_EQ(TechSet1[i], i != link.sw) << i;
    }

    TechSet1.fill(true);
    ApplyFieldStructToSet1(u"0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"_s);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(TechSet1[i], others(i)) << i;

    // A list of nine flags: columns 10..18 count as used.
    TechSet1.fill(false);
    ApplyFieldStructToSet1(u"0,0,0,0,0,0,0,0,0"_s);
    for (const Link &l : links)
        EXPECT_EQ(TechSet1[l.sw], l.column >= 10) << l.sw;

    TechSet1.fill(false);
    ApplyFieldStructToSet1(QString());
    for (int i = 0; i < 50; ++i)
        EXPECT_FALSE(TechSet1[i]);
}

// ---- the picture cache ----------------------------------------------------------------------------------

TEST_F(TechSetTest, PictureCacheLosesItsFilesAndKeepsSubfolders)
{
    const QString folder = Work() + u"TECHPICT.$/"_s;
    Put(folder + u"op1.bmp"_s, "bmp");
    Put(folder + u".hidden"_s, "x");
    Put(folder + u"sub/keep.bmp"_s, "bmp");
    Put(Work() + u"keep.txt"_s, "x");
    ASSERT_TRUE(ResetTechPictFolder());
    EXPECT_FALSE(QFileInfo::exists(folder + u"op1.bmp"_s));
    EXPECT_FALSE(QFileInfo::exists(folder + u".hidden"_s));
    EXPECT_TRUE(QFileInfo::exists(folder + u"sub/keep.bmp"_s));
    EXPECT_TRUE(QFileInfo::exists(Work() + u"keep.txt"_s));

    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(ResetTechPictFolder());
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

// The cache is emptied with no question, so anything that is not the work folder's own cache is left alone.
TEST_F(TechSetTest, PictureCacheResetRefusesEverythingElse)
{
    const QString elsewhere = Home() + u"photos/"_s;
    const bool rootHadCache = QFileInfo::exists(u"/TECHPICT.$"_s);
    Put(elsewhere + u"photo.jpg"_s, "jpg");
    struct Case {
        const char *what;
        std::function<void()> setUp;
    } cases[] = {
        {"no work folder", [] { WorkDir.clear(); }},
        {"blank work folder", [] { WorkDir = u"  "_s; }},
        {"root", [] { WorkDir = u"/"_s; }},
        {"relative work folder", [] { WorkDir = u"KORVANTI/"_s; }},
        {"missing work folder", [&] { WorkDir = Home() + u"none/"_s; }},
        {"cache is a link",
         [&] { ASSERT_TRUE(QFile::link(Home() + u"photos"_s, Work() + u"TECHPICT.$"_s)); }},
        {"cache is a file", [&] { Put(Work() + u"TECHPICT.$"_s, "x"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WorkDir = Work();
        c.setUp();
        EXPECT_FALSE(ResetTechPictFolder());
        EXPECT_TRUE(QFileInfo::exists(elsewhere + u"photo.jpg"_s));
        EXPECT_FALSE(QFileInfo::exists(Home() + u"none"_s));
        QFile::remove(Work() + u"TECHPICT.$"_s);
    }
    EXPECT_EQ(QFileInfo::exists(u"/TECHPICT.$"_s), rootHadCache);
}

// A work folder named through ".." or with another spelling of the cache is still the work folder's own.
TEST_F(TechSetTest, PictureCacheFoundWithoutRegardToCase)
{
    Put(Work() + u"techpict.$/a.bmp"_s, "bmp");
    QDir().mkpath(Work() + u"sub"_s);
    WorkDir = Work() + u"sub/../"_s;
    ASSERT_TRUE(ResetTechPictFolder());
    EXPECT_FALSE(QFileInfo::exists(Work() + u"techpict.$/a.bmp"_s));
    EXPECT_TRUE(QFileInfo(Work() + u"techpict.$"_s).isDir());
    EXPECT_FALSE(QDir(Work()).entryList(QDir::Dirs).contains(u"TECHPICT.$"_s));
}
