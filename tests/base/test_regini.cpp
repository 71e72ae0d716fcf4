// The settings store: stored forms, default rules, sections from lines, export and import, fonts.
#include "krv_test.h"

#include "d_Common.h"
#include "d_baseinit.h"
#include "d_msg.h"
#include "d_regini.h"
#include "p_dialogs.h"
#include "p_inifile.h"

#include <QFile>

#include <functional>

#include <sys/stat.h>
#include <memory>

// Exercises the settings store through the global RegIni and checks the result on three levels:
// typed reads, the raw text lying under the key, and the exact bytes of exported files. A typical
// test writes through Reg(), then looks past the typed layer with Stored() or Registry(), so a
// wrong stored form cannot hide behind a reader that makes the same mistake. Tests that import,
// redirect or provoke failures build further TRegIni or TIniFile objects on paths under Home(),
// which keeps their data apart from the fixture's own store. Font and dialog tests also touch
// global state such as ProgFont.
class RegIniTest : public KrvTest
{
protected:
    void SetUp() override
    {
        KrvTest::SetUp();
    }
    void TearDown() override
    {
        KrvTest::TearDown();
    }
    // The text as it lies in the settings key.
    QString Stored(const QString &section, const QString &ident) const
    {
        // The result of ReadValue is ignored on purpose: the preset text survives when there is no
        // such value, so a missing entry can be told from an empty one. The import test compares
        // against this marker.
        QString value = "<missing>";
        RegIni->Registry().ReadValue(section, ident, value);
        return value;
    }
    TRegIni &Reg() { return *RegIni; }

private:
};

TEST_F(RegIniTest, StoredForms)
{
    // Each row pairs a deferred write with the exact text it must leave. The ident inside the
    // lambda has to match the row's ident, since that is what gets looked up afterwards. Floats
    // drop needless decimals (3.0 becomes "3") and are rounded (0.12345 becomes "0.1235").
    struct Case {
        const char *ident;
        std::function<void()> write;
        const char *stored;
    } cases[] = {
        {"text", [&] { Reg().WriteString("s", "text", " as is= "); }, " as is= "},
        {"int", [&] { Reg().WriteInteger("s", "int", -120); }, "-120"},
        {"true", [&] { Reg().WriteBool("s", "true", true); }, "1"},
        {"false", [&] { Reg().WriteBool("s", "false", false); }, "0"},
        {"half", [&] { Reg().WriteFloat("s", "half", 2.5f); }, "2.5"},
        {"whole", [&] { Reg().WriteFloat("s", "whole", 3.0f); }, "3"},
        {"short", [&] { Reg().WriteFloat("s", "short", 0.12345f); }, "0.1235"},
        {"negative", [&] { Reg().WriteFloat("s", "negative", -1.5f); }, "-1.5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ident);
        c.write();
        EXPECT_EQ(Stored("s", c.ident), QString::fromUtf8(c.stored));
    }
    // Another store on the same key (another program of the suite) reads the same texts.
    TRegIni other;
    // Section and ident are spelled in another case than when written, so this also shows that
    // lookup ignores case, and that a write is visible to a second store while the first is still
    // alive.
    EXPECT_EQ(other.ReadInteger("S", "INT", 0), -120);
    EXPECT_FLOAT_EQ(other.ReadFloat("s", "half", 0), 2.5f);
}

TEST_F(RegIniTest, ReadsFallBackToTheirDefaults)
{
    Reg().WriteString("common", "empty", "");
    Reg().WriteString("common", "word", "abc");
    Reg().WriteString("common", "two", "2");
    Reg().WriteString("common", "comma", "3,5");
    Reg().WriteString("common", "blanks", " 12 ");
    struct Case {
        const char *section, *ident;
        const char *deflt;
        const char *expected;
    } strings[] = {
        {"common", "missing", "", ""},   {"common", "missing", "dflt", "dflt"},
        {"nosection", "x", "", ""},      {"nosection", "x", "dflt", "dflt"},
        {"common", "empty", "dflt", ""}, {"COMMON", "WORD", "dflt", "abc"},
    };
    // A stored empty text counts as present: "empty" gives "" even with the default "dflt". Only a
    // missing ident or section yields the default.
    for (const Case &c : strings) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.ident + " default " + c.deflt);
        EXPECT_EQ(Reg().ReadString(c.section, c.ident, c.deflt), QString::fromUtf8(c.expected));
    }
    // Integers differ from strings here: an empty text is no number, so it gives the default 7,
    // just as "abc" does. Blanks around digits are tolerated, so " 12 " reads as 12.
    EXPECT_EQ(Reg().ReadInteger("common", "word", 7), 7);
    EXPECT_EQ(Reg().ReadInteger("common", "empty", 7), 7);
    EXPECT_EQ(Reg().ReadInteger("common", "missing", 7), 7);
    EXPECT_EQ(Reg().ReadInteger("common", "blanks", 7), 12);
    // Stored as "2", the value reads as true, so true is not limited to the "1" that WriteBool
    // writes.
    EXPECT_TRUE(Reg().ReadBool("common", "two", false));
    EXPECT_FALSE(Reg().ReadBool("common", "word", false));
    EXPECT_TRUE(Reg().ReadBool("common", "missing", true));

    struct FloatCase {
        const char *ident;
        float deflt, expected;
        int32_t convError;
    } floats[] = {
        {"comma", 9, 3.5f, 0}, {"word", 9, 0, -2},                // not a number: 0, not the default
        {"empty", 9, 0, -2},   {"missing", 0.12345f, 0.1235f, 0}, // the default goes through its stored form
        {"two", 9, 2, 0},
    };
    for (const FloatCase &c : floats) {
        SCOPED_TRACE(c.ident);
        // A value that no row expects, so a ReadFloat that left ConvError untouched would fail in
        // every row, including those that expect 0.
        ConvError = 99;
        EXPECT_FLOAT_EQ(Reg().ReadFloat("common", c.ident, c.deflt), c.expected);
        EXPECT_EQ(ConvError, c.convError);
    }
}

TEST_F(RegIniTest, SectionsFromLines)
{
    // Neither old value is there by chance: "kept" does not appear in the lines and must survive,
    // while "a" does and must be overwritten in its old place. WriteSection merges into a section
    // rather than replacing it.
    Reg().WriteString("list", "kept", "old");
    Reg().WriteString("list", "a", "old");
    // The line without an equals sign is skipped without failing the call. The others split at the
    // first equals sign, so "c=x=y" gives ident "c" and value "x=y", and " d = e " keeps its
    // blanks on both sides.
    ASSERT_TRUE(Reg().WriteSection("list", {"a=1", "no equals sign", "b=", "c=x=y", " d = e "}));
    const std::vector<std::pair<QString, QString>> expected = {
        {"kept", "old"}, {"a", "1"}, {"b", ""}, {"c", "x=y"}, {" d ", " e "}};
    EXPECT_EQ(Reg().Registry().SectionValues("list"), expected);

    ASSERT_TRUE(Reg().CopySection("Copy", "LIST"));
    EXPECT_EQ(Reg().Registry().SectionValues("copy"), expected);
    // Copying from a section that does not exist still succeeds and leaves the target as it was;
    // it does not empty it.
    ASSERT_TRUE(Reg().CopySection("Copy", "missing"));
    EXPECT_EQ(Reg().Registry().SectionValues("copy"), expected);
}

TEST_F(RegIniTest, SectionsIgnoreCaseAndKeepTheirSpelling)
{
    // The first spelling written is the one that is kept. The second write finds the same entry,
    // changes its value to "0" and leaves the name "AutoSave" alone.
    Reg().WriteString("Technolog", "AutoSave", "1");
    Reg().WriteString("technolog", "autosave", "0");
    Reg().WriteString("TECHNOLOG", "Memory", "10");
    QStringList list;
    Reg().ReadSections(list);
    EXPECT_EQ(list, QStringList{"Technolog"});
    // The list still holds "Technolog" from the call before, so the exact comparison also shows
    // that the list is refilled, not appended to.
    Reg().ReadSection("technolog", list);
    EXPECT_EQ(list, QStringList({"AutoSave", "Memory"}));
    EXPECT_FALSE(Reg().ReadBool("Technolog", "AUTOSAVE", true));
    ASSERT_TRUE(Reg().DeleteKey("technolog", "memory"));
    EXPECT_FALSE(Reg().ValueExists("Technolog", "Memory"));
    // AutoSave is still in the section at this point, so the section vanishes because of this call
    // and not because its last value was deleted.
    ASSERT_TRUE(Reg().EraseSection("TECHNOLOG"));
    EXPECT_FALSE(Reg().SectionExists("Technolog"));
}

TEST_F(RegIniTest, ExportAndImportKeepEveryText)
{
    const std::vector<std::pair<QString, QString>> values = {
        {"equals", "a=b=c"},
        {"empty", ""},
        {"blanks", "  both ends  "},
        {"quotes", "\"quoted\""},
        {"cyrillic", QString::fromUtf8("Технолог Ёжиков")},
        {"path", "C:\\KORVANTI\\"},
        {"brackets", "[x]"},
        {"semicolon", ";x"},
    };
    for (const auto &[ident, value] : values)
        ASSERT_TRUE(Reg().WriteString("Export", ident, value));
    Reg().WriteInteger("common", "language", 1);
    // An older export in the same file: nothing of it may come back.
    const QString file = WriteFile("settings.krv", "[stale]\r\nold=1\r\n");
    ASSERT_TRUE(Reg().SaveToFile(file));

    // Must come before the construction of the second store, which then works on other.ini.
    // Otherwise the import would land in the store that was exported and prove nothing.
    qputenv("KORVANTI_REGISTRY", (Home() + "other.ini").toLocal8Bit());
    TRegIni imported;
    // The two values show both sides of the merge: "language" is also in the export and must
    // change from 0 to 1, while "kept" is not and must stay.
    imported.WriteString("common", "language", "0");
    imported.WriteString("common", "kept", "yes");
    ASSERT_TRUE(imported.LoadFromFile(file));
    EXPECT_EQ(imported.Registry().SectionValues("Export"), values);
    EXPECT_EQ(imported.ReadInteger("common", "language", -1), 1);
    EXPECT_EQ(imported.ReadString("common", "kept", ""), "yes");
    EXPECT_FALSE(imported.SectionExists("stale"));
}

// Value names and section names an INI line would cut or misread come back as they were.
TEST_F(RegIniTest, ExportAndImportKeepEveryName)
{
    // The seventh name is four literal characters that look like an escape for an equals sign. It
    // must come back as those characters, so the export has to keep real backslashes distinct from
    // its own escapes.
    const QStringList names = {"a=b", "[bracket", ";semicolon", " blanks ", "back\\slash", "x]y",
                               "\\x3d", "tab\there", "plain"};
    for (const QString &name : names)
        ASSERT_TRUE(Reg().WriteString("Names", name, "v " + name));
    const QStringList sections = {"sec=tion", "[sec]", ";sec", " sec "};
    // Each section stores its own name as the value, so two sections mixed up on import would show
    // up as a wrong text.
    for (const QString &section : sections)
        ASSERT_TRUE(Reg().WriteString(section, "k", section));
    const QString file = Home() + "settings.krv";
    ASSERT_TRUE(Reg().SaveToFile(file));

    qputenv("KORVANTI_REGISTRY", (Home() + "other.ini").toLocal8Bit());
    TRegIni imported;
    ASSERT_TRUE(imported.LoadFromFile(file));
    EXPECT_EQ(imported.Registry().ValueNames("Names"), names);
    for (const QString &name : names)
        EXPECT_EQ(imported.ReadString("Names", name, "missing"), "v " + name) << name.toStdString();
    EXPECT_EQ(imported.Registry().SectionNames(), QStringList({"Names"}) + sections);
    for (const QString &section : sections)
        EXPECT_EQ(imported.ReadString(section, "k", "missing"), section) << section.toStdString();
}

// An imported file never changes who may use the program or the lock password, whatever the case of its
// names.
TEST_F(RegIniTest, ImportLeavesUsersAndPasswordsAlone)
{
    // The stored names are in capitals while the imported file mixes cases, so a comparison that
    // respected case would let "[users]" or "userpass" through.
    Reg().WriteString("USERS", "UserCount", "1");
    Reg().WriteString("USER #1", "UserName", "anna");
    Reg().WriteString("USER #1", "UserPass", "own");
    Reg().WriteString("SETUP", "LOCKPASS", "own");
    const QString file =
        WriteFile("import.krv", "[users]\r\nUserCount=9\r\n"
                                "[User #1]\r\nUserName=mallory\r\nuserpass=x\r\n"
                                "[USER #7]\r\nUserName=eve\r\n"
                                "[Setup]\r\nlockpass=x\r\nDEFAULTLOCKPASS=y\r\npasssalt=z\r\nlanguage=1\r\n"
                                "[USERSX]\r\nkept=1\r\n"
                                "[Technolog]\r\nmemory=40\r\n");
    // Skipped entries do not make the import fail. The filter is narrow: USERSX is not taken for
    // USERS, and in SETUP the language is imported while the password and salt entries are
    // dropped. USER #7 shows that new users are not added either.
    ASSERT_TRUE(Reg().LoadFromFile(file));
    const struct {
        const char *section, *ident, *value;
    } expected[] = {
        {"USERS", "UserCount", "1"},    {"USER #1", "UserName", "anna"},
        {"USER #1", "UserPass", "own"}, {"USER #7", "UserName", "<missing>"},
        {"SETUP", "LOCKPASS", "own"},   {"SETUP", "DefaultLockPass", "<missing>"},
        {"SETUP", "PassSalt", "<missing>"},
        {"SETUP", "language", "1"},     {"USERSX", "kept", "1"},
        {"Technolog", "memory", "40"},
    };
    for (const auto &e : expected) {
        SCOPED_TRACE(std::string(e.section) + "/" + e.ident);
        EXPECT_EQ(Stored(e.section, e.ident), QString::fromUtf8(e.value));
    }
}

TEST_F(RegIniTest, TheExportFileIsAPlainIniFile)
{
    Reg().WriteString("common", "WorkDir", "C:\\KORVANTI\\");
    Reg().WriteString("FONT", "name", "Arial");
    // A section without values leaves no trace in the export, as the expected bytes below show.
    // They also fix the layout: CRLF line ends, a blank line between sections but none at the end,
    // and backslashes in values written as they are.
    Reg().Registry().CreateSection("Empty");
    const QString file = Home() + "settings.krv";
    ASSERT_TRUE(Reg().SaveToFile(file));
    EXPECT_TRUE(
        BytesEqual("[common]\r\nWorkDir=C:\\KORVANTI\\\r\n\r\n[FONT]\r\nname=Arial\r\n", ReadBytes(file)));
}

// The settings file is the owner's only; an export is a file the user chose to make, with the usual mode.
TEST_F(RegIniTest, TheExportKeepsTheUsualMode)
{
    // The umask is fixed so that the expected mode does not depend on the caller's environment. It
    // belongs to the whole process, so it is put back before the first ASSERT, which could leave
    // the test early.
    const mode_t saved = ::umask(022);
    Reg().WriteString("common", "WorkDir", "C:\\KORVANTI\\");
    const QString file = Home() + "settings.krv";
    const bool exported = Reg().SaveToFile(file);
    ::umask(saved);
    ASSERT_TRUE(exported);
    const auto modeOf = [](const QString &path) {
        // Zeroed so that a failed stat gives mode 0, which matches neither expectation.
        struct stat st {};
        ::stat(QFile::encodeName(path).constData(), &st);
        return st.st_mode & 0777;
    };
    EXPECT_EQ(modeOf(file), 0644u);
    EXPECT_EQ(modeOf(Reg().Registry().FileName()), 0600u);
}

TEST_F(RegIniTest, ImportOfAMissingFileImportsNothing)
{
    EXPECT_TRUE(Reg().LoadFromFile(Home() + "missing.krv"));
    // Checked before any other call on the store: importing nothing must not even create the
    // settings file.
    EXPECT_FALSE(QFile::exists(RegistryFile()));
    QStringList sections;
    Reg().ReadSections(sections);
    EXPECT_TRUE(sections.isEmpty());
}

TEST_F(RegIniTest, AnIniObjectTakesTheCallInstead)
{
    TIniFile ini(Home() + "redirect.ini");
    Reg().WriteString("s", "text", "value", &ini);
    Reg().WriteInteger("s", "n", 5, &ini);
    Reg().WriteFloat("s", "x", 1.25f, &ini);
    Reg().WriteBool("s", "b", true, &ini);
    // With an ini object given, the call bypasses the registry completely, so its file must not
    // come into being. The numbers and flags take the same stored forms in the ini file.
    EXPECT_FALSE(QFile::exists(RegistryFile()));
    EXPECT_EQ(ReadBytes(Home() + "redirect.ini"), "[s]\r\ntext=value\r\nn=5\r\nx=1.25\r\nb=1\r\n");
    EXPECT_EQ(Reg().ReadString("s", "text", "", &ini), "value");
    EXPECT_EQ(Reg().ReadInteger("s", "n", 0, &ini), 5);
    EXPECT_FLOAT_EQ(Reg().ReadFloat("s", "x", 0, &ini), 1.25f);
    EXPECT_TRUE(Reg().ReadBool("s", "b", false, &ini));
    // The same section and ident without the ini object finds nothing, so reads are redirected per
    // call and not from then on.
    EXPECT_EQ(Reg().ReadString("s", "text", "registry"), "registry");

    Reg().WriteString("reg", "present", "from registry");
    // Copies the registry's value into the ini file, or the given default when the registry has
    // none. Either way the ini file ends up with an entry.
    ASSERT_TRUE(Reg().SaveValueToFile(ini, "reg", "present", "default"));
    ASSERT_TRUE(Reg().SaveValueToFile(ini, "reg", "absent", "default"));
    EXPECT_EQ(ini.ReadString("reg", "present", ""), "from registry");
    EXPECT_EQ(ini.ReadString("reg", "absent", ""), "default");
}

TEST_F(RegIniTest, AFailedWriteIsReportedOncePerRun)
{
    // An ordinary file occupies the folder's name, so the path cannot be created whatever rights
    // the test runs with.
    WriteFile("blocker", "a file where the settings folder should be");
    const QString file = Home() + "blocker/registry.ini";
    TRegIni broken(file);
    ProgDir = SourcePath(QStringLiteral("lang/"));
    InitTexts();
    // One expected box for three failing writes: each write still returns false, but only the
    // first one speaks up.
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, file);
    EXPECT_FALSE(broken.WriteString("s", "a", "1"));
    EXPECT_FALSE(broken.WriteInteger("s", "b", 2));
    EXPECT_FALSE(broken.WriteSection("s", {"c=3"}));
    // A write that failed is not kept in memory either, so the store does not pretend to hold a
    // value that never reached the disk.
    EXPECT_EQ(broken.ReadString("s", "a", "none"), "none");
    EXPECT_EQ(Dialogs().Boxes().size(), 1u);
    // The box says why: a file stands where the settings folder should be.
    EXPECT_TRUE(Dialogs().Boxes().back().text.contains(SysMsg("cmerrnotdir")))
        << Dialogs().Boxes().back().text.toStdString();

    // A folder in the settings file's place: the write is not tried, and the box says why.
    const QString folder = Home() + "inplace/registry.ini";
    // Creates registry.ini itself as a folder, not only its parent.
    ASSERT_TRUE(QDir().mkpath(folder));
    TRegIni blocked(folder);
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, SysMsg("cmerrisdir"));
    EXPECT_FALSE(blocked.WriteString("s", "a", "1"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    DoneTexts();
}

TEST_F(RegIniTest, FontSettings)
{
    TFont base;
    base.Name = "Arial";
    base.Size = 10;
    base.Charset = 204;
    base.Color = 0x0000FF;
    base.Style = fsItalic | fsStrikeOut;
    struct Case {
        const char *style; // nullptr: no "style" key
        uint8_t expected;
    } cases[] = {
        {"5", fsBold | fsUnderline}, // italic and strike-out cleared
        {"0", 0},
        {"-1", fsItalic | fsStrikeOut},
        {nullptr, fsItalic | fsStrikeOut},
        {"31", fsBold | fsItalic | fsUnderline | fsStrikeOut},
        {"bold", fsItalic | fsStrikeOut},
    };
    // "5" replaces the style outright, while "-1", a missing key and a text that is no number
    // leave the font's own style. "31" gives just the four known styles, so surplus bits are
    // dropped.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.style ? c.style : "none");
        // Removes the style left by the previous row, or the row without a key would read that one
        // instead.
        Reg().EraseSection("Tech font");
        if (c.style)
            Reg().WriteString("Tech font", "style", c.style);
        TFont font = base;
        ReadFontSettings("Tech font", font);
        EXPECT_EQ(font.Style, c.expected);
        // Keys that are missing keep the font's own properties.
        EXPECT_EQ(font.Name, "Arial");
        EXPECT_EQ(font.Size, 10);
        EXPECT_EQ(font.Charset, 204);
        EXPECT_EQ(font.Color, 0x0000FF);
    }
}

TEST_F(RegIniTest, WritingTheFontSectionSetsTheProgramFont)
{
    TFont program;
    // Points the global at a local object, so it has to be reset before the test returns. The
    // checks in between are EXPECTs, which do not return early and skip the reset.
    ProgFont = &program;
    TFont font;
    font.Name = QString::fromUtf8("Шрифт");
    font.Size = 12;
    font.Charset = 204;
    font.Color = 0x123456;
    font.Style = fsBold | fsUnderline;
    WriteFontSettings("FONT", font);
    EXPECT_EQ(program, font);
    EXPECT_EQ(Stored("FONT", "style"), "5");
    EXPECT_EQ(Stored("FONT", "charset"), "204");
    // The color is stored as a decimal number: 0x123456 lies in the key as "1193046".
    EXPECT_EQ(Stored("FONT", "color"), QString::number(0x123456));
    TFont read;
    ReadFontSettings("font", read);
    EXPECT_EQ(read, font);

    // Only the FONT section is tied to the program font; writing a different font elsewhere leaves
    // it unchanged.
    WriteFontSettings("Other", TFont{});
    EXPECT_EQ(program, font);
    ProgFont = nullptr;

    const QFont q = font.ToQFont();
    EXPECT_TRUE(q.bold() && q.underline() && !q.italic() && !q.strikeOut());
    EXPECT_EQ(q.pointSize(), 12);
}

TEST_F(RegIniTest, FileDialogsOfExportAndImport)
{
    Reg().WriteString("common", "language", "1");
    Dialogs().ExpectFile(Home() + "out.krv");
    ASSERT_TRUE(Reg().GetSaveFileName());
    ASSERT_TRUE(Reg().SaveToFile(Reg().filename));
    Dialogs().ExpectFile(QString()); // cancelled
    EXPECT_FALSE(Reg().GetOpenFileName());
    // A cancelled dialog keeps the path chosen before instead of clearing it.
    EXPECT_EQ(Reg().filename, Home() + "out.krv");

    const std::vector<TFileDialogRequest> &shown = Dialogs().FileRequests();
    // The cancelled request is recorded too, hence two. This is an ASSERT because the first
    // element is accessed next.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0].save);
    for (const TFileDialogRequest &r : shown) {
        SCOPED_TRACE(r.save ? "save" : "open");
        EXPECT_EQ(r.title, "KORVANTI setup");
        EXPECT_EQ(r.defaultExt, "krv");
        // Without language files the texts' built-in defaults: description and mask.
        EXPECT_EQ(r.filter, "KORVANTI settings|*.krv");
        // The two flags exclude each other: opening demands an existing file, saving asks before
        // overwriting one.
        EXPECT_EQ(r.mustExist, !r.save);
        EXPECT_EQ(r.confirmOverwrite, r.save);
    }
    EXPECT_EQ(ReadBytes(Home() + "out.krv"), "[common]\r\nlanguage=1\r\n");
}
