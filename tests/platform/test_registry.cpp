/*
 * Exercises the settings file through TRegistry and compares both what is read back and the exact
 * bytes on disk. Most cases write through one object and read through a second one on the same
 * path, so the answer comes from the file and not from the first object's memory. Other cases let
 * several objects or threads share the file, feed in files edited by hand or damaged, or make
 * writing impossible. The path comes from RegistryFile(), the same place that KORVANTI_REGISTRY
 * names until a test unsets it.
 */
#include "krv_test.h"
#include "p_filestamp.h"
#include "p_registry.h"

#include <QDir>

#include <functional>
#include <thread>

#include <cerrno>

#include <sys/stat.h>

class RegistryTest : public KrvTest
{
};

TEST_F(RegistryTest, TheFileComesFromTheEnvironment)
{
    // The order matters: while the variable is set it decides the path, and the default under the
    // home folder shows once it is unset.
    EXPECT_EQ(RegistryFileName(), RegistryFile());
    qunsetenv("KORVANTI_REGISTRY");
    EXPECT_EQ(RegistryFileName(), Home() + ".config/KORVANTI/registry.ini");
    // A relative XDG_CONFIG_HOME counts as not set, so the path stays the one from the step
    // before.
    qputenv("XDG_CONFIG_HOME", "relative/ignored");
    EXPECT_EQ(RegistryFileName(), QDir::homePath() + "/.config/KORVANTI/registry.ini");
}

TEST_F(RegistryTest, AnyTextSurvivesTheFile)
{
    // Texts that collide with the syntax of the file: blanks at the ends, which are trimmed from a
    // line typed by hand, brackets, semicolons, line breaks, and backslash sequences that must
    // come back as typed. The lone surrogates at the end have no UTF-8 form, so they survive only
    // if written in some escaped way.
    const QString texts[] = {
        "",
        " leading",
        "trailing ",
        "   ",
        "a=b=c",
        "[x]",
        ";not a comment",
        "line 1\nline 2\r\nline 3\r",
        "tab\there",
        "C:\\KORVANTI\\",
        "\\n is no line break, \\s no blank, \\x41 no letter",
        "\\",
        QString::fromUtf8("Технолог Ёжиков"),
        QString::fromUtf8("emoji 😀 中文"),
        QString("nul") + QChar(0) + QChar(1) + QChar(0x7F) + "end",
        QString("lone ") + QChar(0xD800) + "x" + QChar(0xDC00),
    };
    // Each name serves as a section, as a value name and as a value, so the escaping has to work
    // in all three places. The empty name is among them.
    const QString names[] = {"plain",       "=starts", "[bracket",    ";semi",
                             " blanks ",    "a]b",     "back\\slash", QString::fromUtf8("Имя"),
                             "multi\nline", "",        "a=b"};
    {
        TRegistry reg(RegistryFile());
        // The position in the list is the value's name; the reading loop below must count in the
        // same order.
        int i = 0;
        for (const QString &text : texts)
            ASSERT_TRUE(reg.WriteValue("Values", QString::number(i++), text));
        for (const QString &name : names) {
            // The name's own section is written before "Names"; the expected section order below
            // depends on this.
            ASSERT_TRUE(reg.WriteValue(name, name, name));
            ASSERT_TRUE(reg.WriteValue("Names", name, name));
        }
    }
    TRegistry reg(RegistryFile());
    int i = 0;
    for (const QString &text : texts) {
        SCOPED_TRACE(i);
        QString read;
        ASSERT_TRUE(reg.ReadValue("Values", QString::number(i++), read));
        EXPECT_EQ(read, text);
    }
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        QString read;
        ASSERT_TRUE(reg.ReadValue(name, name, read));
        EXPECT_EQ(read, name);
    }
    // The empty section is left out of the list, although its value reads back above.
    QStringList expectedSections = {"Values"};
    for (const QString &name : names) {
        if (!name.isEmpty())
            expectedSections.append(name);
    }
    // "Names" came into being right after the section of the first name, giving Values, plain,
    // Names, so it belongs at index 2.
    expectedSections.insert(2, "Names");
    EXPECT_EQ(reg.SectionNames(), expectedSections);
    // Unlike the section list, the list of value names does include the empty name.
    EXPECT_EQ(reg.ValueNames("Names"), QStringList(std::begin(names), std::end(names)));
}

TEST_F(RegistryTest, NamesIgnoreCaseAndKeepTheirFirstSpelling)
{
    TRegistry reg(RegistryFile());
    ASSERT_TRUE(reg.WriteValue("Technolog", "AutoSave", "1"));
    // This finds the section and value made one line above: the value becomes 0 while both names
    // keep the spelling of the first write.
    ASSERT_TRUE(reg.WriteValue("TECHNOLOG", "autosave", "0"));
    ASSERT_TRUE(reg.WriteValue(QString::fromUtf8("Раздел"), QString::fromUtf8("Ключ"), "x"));
    QString value;
    ASSERT_TRUE(reg.ReadValue("technolog", "AUTOSAVE", value));
    EXPECT_EQ(value, "0");
    EXPECT_TRUE(reg.ValueExists(QString::fromUtf8("РАЗДЕЛ"), QString::fromUtf8("ключ")));
    EXPECT_EQ(reg.SectionNames(), QStringList({"Technolog", QString::fromUtf8("Раздел")}));
    EXPECT_EQ(reg.ValueNames("technolog"), QStringList{"AutoSave"});
    // Pins the format byte for byte: CRLF line ends, one blank line between sections, none after
    // the last, and Cyrillic as UTF-8 without escapes.
    EXPECT_EQ(ReadBytes(RegistryFile()),
              QString::fromUtf8("[Technolog]\r\nAutoSave=0\r\n\r\n[Раздел]\r\nКлюч=x\r\n").toUtf8());
}

TEST_F(RegistryTest, SectionsAndValuesKeepCreationOrderThroughDeletes)
{
    TRegistry reg(RegistryFile());
    for (const char *section : {"common", "Technolog", "FONT"})
        ASSERT_TRUE(reg.CreateSection(section));
    for (const char *name : {"z", "a", "m"})
        ASSERT_TRUE(reg.WriteValue("Technolog", name, name));
    // Deleting "a" from z, a, m leaves z, m, and the "b" written next goes to the end instead of
    // into the gap.
    ASSERT_TRUE(reg.DeleteValue("technolog", "A"));
    ASSERT_TRUE(reg.WriteValue("Technolog", "b", "b"));
    ASSERT_TRUE(reg.EraseSection("COMMON"));
    // An erased section does not get its old place or spelling back: "common" was first, "Common"
    // comes last.
    ASSERT_TRUE(reg.WriteValue("Common", "WorkDir", "/w/"));
    TRegistry again(RegistryFile());
    EXPECT_EQ(again.SectionNames(), QStringList({"Technolog", "FONT", "Common"}));
    EXPECT_EQ(again.ValueNames("Technolog"), QStringList({"z", "m", "b"}));
    EXPECT_TRUE(again.SectionExists("font"));
    // A section without values is still kept in the file by its header.
    EXPECT_TRUE(again.ValueNames("FONT").isEmpty());
    EXPECT_FALSE(again.SectionExists("Missing"));
}

TEST_F(RegistryTest, TwoWritersOnOneFileLoseNothing)
{
    // Both objects are opened before the first write, so each later write starts from a memory the
    // other object may have made stale.
    TRegistry first(RegistryFile()), second(RegistryFile());
    ASSERT_TRUE(first.WriteValue("common", "a", "1"));
    // second still holds the file as it was before; its write must not drop "a".
    ASSERT_TRUE(second.WriteValue("common", "b", "2"));
    ASSERT_TRUE(first.WriteValue("other", "c", "3"));
    ASSERT_TRUE(second.WriteValue("common", "a", "last"));
    TRegistry third(RegistryFile());
    // Overwriting "a" keeps its place before "b"; the "last" of the second writer wins over the
    // "1" of the first.
    EXPECT_EQ(third.SectionValues("common"),
              (std::vector<std::pair<QString, QString>>{{"a", "last"}, {"b", "2"}}));
    QString value;
    EXPECT_TRUE(third.ReadValue("other", "c", value));
    ASSERT_TRUE(second.EraseSection("other"));
    // Without this, first could still answer from memory and report the section that second has
    // erased.
    first.Reload();
    EXPECT_FALSE(first.SectionExists("other"));
    EXPECT_TRUE(first.ReadValue("common", "a", value));
    EXPECT_EQ(value, "last");
}

TEST_F(RegistryTest, ConcurrentWritersUnderTheLockLoseNothing)
{
    // Two writers with 40 distinct names each must leave 80 values. A read, change and write not
    // covered by one lock would let a writer overwrite the other's names, and the count would fall
    // short.
    constexpr int perWriter = 40;
    auto writer = [this](QString prefix) {
        // Each thread has its own object, so the threads meet at the file and not in shared
        // memory.
        TRegistry reg(RegistryFile());
        for (int i = 0; i < perWriter; ++i)
            reg.WriteValue("shared", prefix + QString::number(i), prefix);
    };
    std::thread a(writer, QStringLiteral("a")), b(writer, QStringLiteral("b"));
    a.join();
    b.join();
    TRegistry reg(RegistryFile());
    EXPECT_EQ(reg.ValueNames("shared").size(), 2 * perWriter);
}

TEST_F(RegistryTest, ReadsFollowAnotherWriter)
{
    TRegistry reader(RegistryFile()), writer(RegistryFile());
    ASSERT_TRUE(writer.WriteValue("s", "v", "1"));
    QString value;
    // Within the recheck interval the reader may answer from memory; Reload looks at once.
    reader.Reload();
    ASSERT_TRUE(reader.ReadValue("s", "v", value));
    EXPECT_EQ(value, "1");
    // With no interval, the reads that follow must notice the other writer's changes without a
    // Reload, a deletion included.
    reader.SetRecheckInterval(0);
    ASSERT_TRUE(writer.WriteValue("s", "v", "2"));
    ASSERT_TRUE(reader.ReadValue("s", "v", value));
    EXPECT_EQ(value, "2");
    ASSERT_TRUE(writer.DeleteValue("s", "v"));
    EXPECT_FALSE(reader.ValueExists("s", "v"));
}

TEST_F(RegistryTest, UpdatesGoToTheFileTogether)
{
    TRegistry reg(RegistryFile()), other(RegistryFile());
    // From here until EndUpdate the writes stay in memory: reg itself sees them at once, while the
    // file does not even exist yet.
    reg.BeginUpdate();
    reg.WriteValue("a", "x", "1");
    reg.WriteValue("b", "y", "2");
    QString value;
    EXPECT_TRUE(reg.ReadValue("A", "X", value));
    EXPECT_FALSE(QFile::exists(RegistryFile()));
    // Another program writes meanwhile: the update is applied on top of it.
    ASSERT_TRUE(other.WriteValue("c", "z", "3"));
    EXPECT_TRUE(reg.EndUpdate());
    TRegistry again(RegistryFile());
    // The section "c" stands first because it was in the file when the update was applied; "a" and
    // "b" are appended in the order they were written.
    EXPECT_EQ(again.SectionNames(), QStringList({"c", "a", "b"}));
}

TEST_F(RegistryTest, WritingWhatIsThereLeavesTheFileAlone)
{
    TRegistry reg(RegistryFile());
    ASSERT_TRUE(reg.WriteValue("s", "v", "1"));
    const FileStamp before = StampOf(RegistryFile());
    // Another spelling of the names with an equal value counts as no change.
    ASSERT_TRUE(reg.WriteValue("S", "V", "1"));
    // Deleting what is not there succeeds, but must not touch the file either.
    ASSERT_TRUE(reg.DeleteValue("s", "missing"));
    EXPECT_EQ(StampOf(RegistryFile()), before);
    // The new value is as long as the old one, so the file's size alone would not show this
    // change.
    ASSERT_TRUE(reg.WriteValue("s", "v", "2"));
    EXPECT_NE(StampOf(RegistryFile()), before);
}

TEST_F(RegistryTest, AFileEditedByHandIsRead)
{
    // Mixes what an editor may leave: a byte order mark, blanks around names and values, a
    // comment, both kinds of line end and a section without its closing bracket. In the file the
    // backslashes of WorkDir are doubled and read as single ones. Each \s is a blank that trimming
    // spares, so "\s x \s" gives two blanks on either side of the x. The unknown \q and the
    // incomplete \x4 stay as they are.
    WriteFile("registry.ini",
              "\xEF\xBB\xBF  [ common ]  \n; edited\n WorkDir = C:\\\\KORVANTI\\\\ \nno equals\n"
              "Blank=\\s x \\s\r\nUnknown=\\q\\x4\n[Other\nk=v\n");
    TRegistry reg(RegistryFile());
    const struct {
        const char *section, *name, *expected;
    } cases[] = {
        {"common", "WorkDir", "C:\\KORVANTI\\"},
        {"common", "Blank", "  x  "},
        {"common", "Unknown", "\\q\\x4"},
        {"Other", "k", "v"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString value;
        ASSERT_TRUE(reg.ReadValue(c.section, c.name, value));
        EXPECT_EQ(value, c.expected);
    }
    // WorkDir, Blank and Unknown; the line without "=" gives no value.
    EXPECT_EQ(reg.ValueNames("common").size(), 3);
    EXPECT_EQ(reg.SectionNames(), QStringList({"common", "Other"}));
}

// What makes a settings file damaged: bytes that are no UTF-8 text, a carriage return that ends no line, or a
// file that cannot be opened; a value that is no number, a line without "=" or a section left open is no
// damage of the file. The first damaged line is told; the lines around it are read.
TEST_F(RegistryTest, DamageIsTheFirstLineThatIsNoText)
{
    const struct {
        const char *name;
        // Where a byte escape is followed by "file" the literal is split, because the f would
        // otherwise be read as another hex digit.
        QByteArray bytes;
        TRegistryDamage::Kind kind;
        int line;
        const char *w; // what a/w reads
    } cases[] = {
        {"sound, edited by hand", "\xEF\xBB\xBF[a]\r\n; note\nw=1q00\nno equals\n[b\nk=v",
         TRegistryDamage::None, 0, "1q00"},
        {"bytes that are no UTF-8",
         "[a]\r\nw=1\r\nalias=HPGL-\xFF\xFE"
         "file\r\nz=2\r\n",
         TRegistryDamage::NotText, 3, "1"},
        {"a cut sequence", "[a]\r\nname=\xD0\r\nw=2\r\n", TRegistryDamage::NotText, 2, "2"},
        {"a stray carriage return", "[a]\r\nw=1\r\nCOM=ab\rcd\r\nz=\xD0\xAF\r\n",
         TRegistryDamage::StrayReturn, 3, "1"},
        {"a carriage return ending the file", "[a]\r\nw=1\r", TRegistryDamage::StrayReturn, 2, "1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile("registry.ini", c.bytes);
        TRegistry reg(RegistryFile());
        EXPECT_EQ(reg.Damage().kind, c.kind);
        EXPECT_EQ(reg.Damage().line, c.line);
        QString value;
        // The value stands before the damaged line in some cases and after it in another. In the
        // last case it is on the damaged line itself, and still reads as "1" without the carriage
        // return.
        EXPECT_TRUE(reg.ReadValue("a", "w", value));
        EXPECT_EQ(value, QString::fromLatin1(c.w));
    }
    QDir().mkpath(Home() + "dir.ini");
    TRegistry folder(Home() + "dir.ini");
    EXPECT_EQ(folder.Damage().kind, TRegistryDamage::Unreadable);
    // The system's error number is kept, here for opening a folder as a file.
    EXPECT_EQ(folder.Damage().error, EISDIR);
}

// A write keeps the bytes of every line it does not change: writing what the file holds leaves a damaged file
// as it is, byte for byte; a changed value takes its own line's place, a deleted one loses its lines (also a
// second line of its name, which would otherwise count), a new value goes after the last value of its section
// and a new section to the end. What could not be read is never lost to a write of something else.
TEST_F(RegistryTest, AWriteKeepsEveryLineItDoesNotChange)
{
    // Holds damage of both kinds, mixed line ends, blanks around a name and value, a name that
    // occurs twice, and comments at both ends, so that a write which rebuilt the file from memory
    // would differ in many places.
    const QByteArray damaged = "\xEF\xBB\xBF; by hand\n"
                               "[Plotter #1]\r\n"
                               "COMparam=ab\rcd\r\n"
                               "alias=HPGL-\xFF\xFE"
                               "file\r\n"
                               "  port = 0  \r\n"
                               "port=dropped with it\r\n"
                               "\r\n"
                               "[Technolog]\r\n"
                               "mwwidth=1q00\r\n"
                               "mwheight=680\n"
                               "\r\n"
                               "; the end\r\n";
    const struct {
        const char *name;
        std::function<bool(TRegistry &)> write;
        QByteArray expected;
    } cases[] = {
        {"what the file holds, written again",
         [](TRegistry &r) {
             QString alias;
             r.ReadValue("plotter #1", "alias", alias);
             return r.WriteValue("Technolog", "mwheight", "680") &&
                    r.WriteValue("Plotter #1", "alias", alias) &&
                    r.WriteValue("Plotter #1", "COMparam", "ab\rcd") && r.DeleteValue("Technolog", "missing");
         },
         damaged},
        {"a value changed", [](TRegistry &r) { return r.WriteValue("TECHNOLOG", "MWWIDTH", "1000"); },
         QByteArray(damaged).replace("mwwidth=1q00\r\n", "mwwidth=1000\r\n")},
        {"a value deleted", [](TRegistry &r) { return r.DeleteValue("Plotter #1", "port"); },
         QByteArray(damaged).replace("  port = 0  \r\nport=dropped with it\r\n", "")},
        {"a value and a section added",
         [](TRegistry &r) {
             // The new value follows mwheight, the last value of its section, and so comes before
             // the blank line and the closing comment. It ends in CRLF even though the line above
             // it ends in a bare LF.
             return r.WriteValue("Technolog", "mwleft", "0") && r.WriteValue("common", "language", "1");
         },
         QByteArray(damaged).replace("mwheight=680\n", "mwheight=680\nmwleft=0\r\n") +
             "\r\n[common]\r\nlanguage=1\r\n"},
        {"a section erased and made again in one update",
         [](TRegistry &r) {
             // The update makes one write of both steps. Erasing takes the unreadable lines of the
             // section along, and the section made anew goes to the end with just its one value.
             r.BeginUpdate();
             r.EraseSection("plotter #1");
             r.WriteValue("Plotter #1", "alias", "DXF");
             return r.EndUpdate();
         },
         damaged.left(damaged.indexOf("[Plotter")) + damaged.mid(damaged.indexOf("[Technolog]")) +
             "\r\n[Plotter #1]\r\nalias=DXF\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile("registry.ini", damaged);
        TRegistry reg(RegistryFile());
        ASSERT_TRUE(c.write(reg));
        EXPECT_TRUE(BytesEqual(c.expected, ReadBytes(RegistryFile())));
        // Memory holds what the file now holds.
        TRegistry again(RegistryFile());
        // Compares the object that wrote with one freshly read, to catch a write that patches the
        // file correctly but leaves memory different.
        EXPECT_EQ(again.SectionNames(), reg.SectionNames());
        for (const QString &section : reg.SectionNames())
            EXPECT_EQ(again.SectionValues(section), reg.SectionValues(section)) << section.toStdString();
    }
}

TEST_F(RegistryTest, AFailedWriteChangesNothing)
{
    TRegistry good(RegistryFile());
    ASSERT_TRUE(good.WriteValue("s", "kept", "1"));
    const QByteArray before = ReadBytes(RegistryFile());
    // A file stands where the folder should be.
    WriteFile("blocker", "x");
    TRegistry nowhere(Home() + "blocker/registry.ini");
    EXPECT_FALSE(nowhere.WriteValue("s", "a", "1"));
    // The failed write must be undone in memory too, or the program would go on with a value that
    // is not stored.
    EXPECT_FALSE(nowhere.ValueExists("s", "a"));
    // A folder stands where the file should be: unreadable, so it must not be replaced.
    QDir().mkpath(Home() + "dir.ini");
    TRegistry unreadable(Home() + "dir.ini");
    EXPECT_FALSE(unreadable.WriteValue("s", "a", "1"));
    EXPECT_TRUE(QFileInfo(Home() + "dir.ini").isDir());
    EXPECT_EQ(ReadBytes(RegistryFile()), before);
}

// The file holds password hashes: other accounts may not read it, whatever the umask says.
TEST_F(RegistryTest, TheFileItsLockAndItsFolderAreTheOwnersOnly)
{
    // The umask belongs to the whole process, so the destructor restores it even when an ASSERT
    // leaves the test early. Under 022 a plainly created file would get 0644 and a folder 0755,
    // which makes the checks below tell.
    struct UmaskGuard {
        mode_t saved = ::umask(022);
        ~UmaskGuard() { ::umask(saved); }
    } umask022;
    auto modeOf = [](const QString &path) {
        // The structure starts zeroed, so a path that cannot be examined gives mode 0, which
        // matches none of the expected modes.
        struct stat st {};
        ::stat(QFile::encodeName(path).constData(), &st);
        return st.st_mode & 0777;
    };
    // Two levels are missing here, and both are created by the first write; each has to end up at
    // 0700.
    const QString folder = Home() + "config/KORVANTI";
    const QString file = folder + "/registry.ini";
    {
        TRegistry reg(file);
        ASSERT_TRUE(reg.WriteValue("common", "WorkDir", "first"));
        EXPECT_EQ(modeOf(file), 0600u);
        EXPECT_EQ(modeOf(file + ".lock"), 0600u);
        EXPECT_EQ(modeOf(folder), 0700u);
        EXPECT_EQ(modeOf(Home() + "config"), 0700u);
        // Replacing an existing file must not widen its mode.
        ASSERT_TRUE(reg.WriteValue("common", "WorkDir", "second"));
        EXPECT_EQ(modeOf(file), 0600u);
    }
    // Files left by an older program at 0644 are narrowed by the next write, even one that changes nothing.
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(file + ".lock").constData(), 0644), 0);
    {
        // A new object on the widened files; the lock file must be narrowed as well, although it
        // already exists.
        TRegistry reg(file);
        ASSERT_TRUE(reg.WriteValue("common", "WorkDir", "third"));
        EXPECT_EQ(modeOf(file), 0600u);
        EXPECT_EQ(modeOf(file + ".lock"), 0600u);
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
        ASSERT_TRUE(reg.WriteValue("common", "WorkDir", "third"));
        EXPECT_EQ(modeOf(file), 0600u);
    }
    // A folder the user made keeps its mode.
    QDir().mkpath(Home() + "shared");
    ::chmod(QFile::encodeName(Home() + "shared").constData(), 0755);
    TRegistry shared(Home() + "shared/registry.ini");
    ASSERT_TRUE(shared.WriteValue("common", "WorkDir", "x"));
    EXPECT_EQ(modeOf(Home() + "shared"), 0755u);
    EXPECT_EQ(modeOf(Home() + "shared/registry.ini"), 0600u);
}
