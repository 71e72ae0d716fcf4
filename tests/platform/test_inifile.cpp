/*
 * Runs TIniFile against small files on disk and checks both what its readers return and the exact
 * bytes its writes leave behind. A test writes its starting file or names one that does not exist
 * yet, opens a TIniFile on the path, then looks at the outcome through the same object, a second
 * one or ReadBytes. Outside a BeginUpdate and EndUpdate pair a successful write is expected on
 * disk when the call returns, so the byte checks follow directly. Names are passed in mixed case
 * and with blanks on purpose, because lookups have to ignore both.
 */
#include "krv_test.h"
#include "p_codepage.h"
#include "p_inifile.h"

#include <QFile>
#include <QStringEncoder>

#include <functional>

class IniFileTest : public KrvTest
{
protected:
    // A copy of the fixture, so that tests may write to it.
    QString Profile() const { return WriteFile("profile.ini", ReadBytes(DataPath("platform/profile.ini"))); }
};

// profile.ini: a comment line holding "=", a repeated ident and a repeated section (differing in case), a
// line without "=", a quoted value, blanks around an ident and a value, and an empty section.
TEST_F(IniFileTest, ReadsWithProfileRules)
{
    TIniFile ini(Profile());
    // The default "dflt" shows that nothing was found. An ident with an empty value counts as
    // found and gives "" instead. A line is split at its first "=", so Eq keeps "a=b=c".
    struct Case {
        const char *section, *ident, *expected;
    } cases[] = {
        {"Main", "Name", "Value with blanks"},
        {"MAIN", "nAmE", "Value with blanks"}, // the first of the two idents
        {"main", "Other", "dflt"},             // the repeated section is never seen
        {"Main", "Quoted", "  q  "},
        {"Main", "Empty", ""},
        {"Main", "Eq", "a=b=c"},
        {"Main", "NoEquals line", "dflt"},
        {"Main", "; settings of a user", "dflt"},
        {"Next", "X", "1"},
        {"Missing", "x", "dflt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.ident);
        EXPECT_EQ(ini.ReadString(c.section, c.ident, "dflt"), QString::fromUtf8(c.expected));
    }
    QStringList list;
    ini.ReadSections(list);
    // The second [main] is left out as a repeat of the first, while a section without lines is
    // still listed.
    EXPECT_EQ(list, QStringList({"Main", "Empty", "Next"}));
    ini.ReadSection("main", list);
    // The list is refilled, not added to: the section names from the call before are gone. The
    // repeated ident shows up once, and neither the comment nor the line without "=" counts as an
    // ident.
    EXPECT_EQ(list, QStringList({"Name", "Quoted", "Empty", "Eq"}));
    ini.ReadSectionValues("Main", list);
    // Values come without their outer quotes, but the blanks those quotes protected remain.
    EXPECT_EQ(list, QStringList({"Name=Value with blanks", "Quoted=  q  ", "Empty=", "Eq=a=b=c"}));
    // "Empty" is both a section and an ident in [Main], so these checks show that the two kinds of
    // name are kept apart.
    EXPECT_TRUE(ini.SectionExists("EMPTY"));
    EXPECT_TRUE(ini.ValueExists("Main", "EMPTY"));
    EXPECT_FALSE(ini.ValueExists("Empty", "x"));
}

TEST_F(IniFileTest, ReadsIntegersAndBooleans)
{
    // A value counts only if all of it is a number that fits: "12abc", "1.5", the empty value and
    // 99999999999 give the default 99. Hex is taken with $ or 0x, so $1F is 16 + 15 = 31.
    // $FFFFFFFF fills all 32 bits and reads as -1.
    const QString path = WriteFile("n.ini", "[n]\r\na=12\r\nb=-7\r\nc=$1F\r\nd=0x10\r\ne=12abc\r\nf=\r\n"
                                            "g=99999999999\r\nh=$FFFFFFFF\r\ni=+3\r\nj=2\r\nk=1.5\r\n");
    TIniFile ini(path);
    struct Case {
        const char *ident;
        int32_t expected;
    } cases[] = {{"a", 12}, {"b", -7}, {"c", 31}, {"d", 16}, {"e", 99},   {"f", 99},
                 {"g", 99}, {"h", -1}, {"i", 3},  {"k", 99}, {"none", 99}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ident);
        EXPECT_EQ(ini.ReadInteger("n", c.ident, 99), c.expected);
    }
    // Any number but zero should count as true, hence the 2. A missing ident or a value that is no
    // number, like 12abc, gives the default passed in.
    EXPECT_TRUE(ini.ReadBool("n", "j", false));
    EXPECT_TRUE(ini.ReadBool("n", "none", true));
    EXPECT_FALSE(ini.ReadBool("n", "e", false));
}

TEST_F(IniFileTest, WritesKeepTheFileAndTheSpellingOfNames)
{
    const QString path = Profile();
    TIniFile ini(path);
    // The first matching line takes the new value and keeps its own spelling, "Name", and the
    // later "name=second one" is not touched.
    ASSERT_TRUE(ini.WriteString("MAIN", "NAME", "changed"));
    ASSERT_TRUE(ini.WriteString("main", "New", "added"));
    ASSERT_TRUE(ini.WriteInteger("Added", "n", -5));
    // A value has to fit on one line, so the line break is stored as a single blank. Otherwise
    // "lines" would become a line of its own.
    ASSERT_TRUE(ini.WriteString("Next", "multi", "two\r\nlines"));
    // A new ident goes behind the last line of its section, before the blank line that separates
    // it from the next one. A new section is set off by a blank line at the end of the file.
    EXPECT_TRUE(BytesEqual("; settings of a user=ignored\r\n[Main]\r\nName=changed\r\nname=second one\r\n"
                           "NoEquals line\r\nQuoted=\"  q  \"\r\nEmpty=\r\nEq=a=b=c\r\nNew=added\r\n\r\n"
                           "[main]\r\nOther=hidden\r\n[Empty]\r\n[Next]\r\nx=1\r\nmulti=two lines\r\n\r\n"
                           "[Added]\r\nn=-5\r\n",
                           ReadBytes(path)));
    // Only the first match is removed, so the second "name" line becomes the one readers find.
    ASSERT_TRUE(ini.DeleteKey("main", "name"));
    EXPECT_EQ(ini.ReadString("Main", "Name", "d"), "second one");
    ASSERT_TRUE(ini.EraseSection("MAIN"));
    // With the first section gone the second one comes into view.
    EXPECT_EQ(ini.ReadString("Main", "Other", "d"), "hidden");
}

// Section and value names lose the blanks at their ends before they are compared, so a second write of a
// name with blanks replaces the first instead of adding a line that readers never see.
TEST_F(IniFileTest, NamesCompareWithoutTheirEndBlanks)
{
    const QString path = Home() + "blanks.ini";
    TIniFile ini(path);
    ASSERT_TRUE(ini.WriteString(" sec ", " k ", "first"));
    ASSERT_TRUE(ini.WriteString(" sec ", " k ", "second"));
    EXPECT_EQ(ini.ReadString("sec", "k", "d"), "second");
    ASSERT_TRUE(ini.WriteString("sec", "\tk", "third"));
    EXPECT_EQ(ini.ReadString(" SEC\t", "  K", "d"), "third");
    EXPECT_TRUE(ini.ValueExists("sec ", " k"));
    // Three writes under differently padded names leave one line, and both names are stored
    // without their blanks.
    EXPECT_TRUE(BytesEqual("[sec]\r\nk=third\r\n", ReadBytes(path)));
    ASSERT_TRUE(ini.DeleteKey(" sec", "k "));
    EXPECT_FALSE(ini.ValueExists("sec", "k"));
    ASSERT_TRUE(ini.EraseSection(" sec "));
    EXPECT_FALSE(ini.SectionExists("sec"));
}

TEST_F(IniFileTest, EncodingsAreReadAndKept)
{
    // The return type is spelled out because encode() gives a proxy that refers to the encoder.
    // The conversion to QByteArray must happen before that temporary is gone.
    const auto utf16le = [](const QString &s) -> QByteArray {
        return QStringEncoder(QStringEncoder::Utf16LE).encode(s);
    };
    const auto utf16be = [](const QString &s) -> QByteArray {
        return QStringEncoder(QStringEncoder::Utf16BE).encode(s);
    };
    const auto utf8 = [](const QString &s) { return s.toUtf8(); };
    // The last two cases have no byte order mark, so the reader can tell UTF-8 from ANSI only by
    // the bytes of the text.
    struct Case {
        const char *name;
        QByteArray bom;
        std::function<QByteArray(const QString &)> encode;
    } cases[] = {
        {"utf16le", "\xFF\xFE", utf16le},
        {"utf16be", "\xFE\xFF", utf16be},
        {"utf8bom", "\xEF\xBB\xBF", utf8},
        {"utf8", "", utf8},
        {"ansi", "", ToAnsi},
    };
    const QString text = QString::fromUtf8("[Секция]\r\nКлюч= Значение \r\n");
    const QString added = QString::fromUtf8("k=ё\r\n");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = WriteFile(QString::fromUtf8(c.name) + ".ini", c.bom + c.encode(text));
        TIniFile ini(path);
        // Section and ident are asked for in another case than the file has, so case must be
        // ignored for Cyrillic letters too.
        EXPECT_EQ(ini.ReadString(QString::fromUtf8("секция"), QString::fromUtf8("КЛЮЧ"), ""),
                  QString::fromUtf8("Значение"));
        ASSERT_TRUE(ini.WriteString(QString::fromUtf8("Секция"), "k", QString::fromUtf8("ё")));
        // The old lines come back byte for byte, including the blanks around the value that
        // reading strips, and the mark is not doubled.
        EXPECT_TRUE(BytesEqual(c.bom + c.encode(text + added), ReadBytes(path)));
    }
}

TEST_F(IniFileTest, AnAnsiFileTakingAForeignCharacterBecomesUtf8)
{
    const QString path = WriteFile("a.ini", ToAnsi(QString::fromUtf8("[s]\r\nname=Ёлка\r\n")));
    TIniFile ini(path);
    ASSERT_TRUE(ini.WriteString("s", "other", QString::fromUtf8("中")));
    // A file has one encoding, so the existing line is converted along with the new one. No byte
    // order mark is added, and the fresh object below must recognise UTF-8 without it.
    EXPECT_EQ(ReadBytes(path), QString::fromUtf8("[s]\r\nname=Ёлка\r\nother=中\r\n").toUtf8());
    TIniFile again(path);
    EXPECT_EQ(again.ReadString("s", "name", ""), QString::fromUtf8("Ёлка"));
}

TEST_F(IniFileTest, UpdatesAreWrittenOnceAtTheEnd)
{
    const QString path = Home() + "export.krv";
    TIniFile ini(path);
    // Updates nest: the first EndUpdate only lowers the depth and reports success, and the second
    // one writes the file. Reads in between already see the pending values.
    ini.BeginUpdate();
    ini.BeginUpdate();
    ini.WriteString("a", "x", "1");
    ini.WriteString("b", "y", "2");
    EXPECT_TRUE(ini.EndUpdate());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(ini.ReadString("A", "X", ""), "1");
    EXPECT_TRUE(ini.EndUpdate());
    EXPECT_EQ(ReadBytes(path), "[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n");
}

TEST_F(IniFileTest, AnotherWritersChangeIsSeen)
{
    const QString path = Home() + "shared.ini";
    TIniFile first(path), second(path);
    ASSERT_TRUE(first.WriteString("s", "a", "1"));
    // The second object must take in a=1 from disk before it writes, or it would wipe out the
    // first one's line. The same holds for c=3 below, which has to keep b=2.
    ASSERT_TRUE(second.WriteString("s", "b", "2"));
    EXPECT_EQ(first.ReadString("s", "b", ""), "2");
    ASSERT_TRUE(first.WriteString("s", "c", "3"));
    EXPECT_EQ(ReadBytes(path), "[s]\r\na=1\r\nb=2\r\nc=3\r\n");
}

TEST_F(IniFileTest, AFailedWriteLeavesFileAndMemoryAlike)
{
    // A folder stands where the file should be: it can be neither read nor replaced.
    QDir().mkpath(Home() + "blocked.ini");
    TIniFile blocked(Home() + "blocked.ini");
    EXPECT_FALSE(blocked.WriteString("s", "a", "1"));
    // The refused value must not stay in memory, where a reader would take it for saved.
    EXPECT_EQ(blocked.ReadString("s", "a", "none"), "none");

    TIniFile nowhere(Home() + "missing/folder/x.ini");
    EXPECT_FALSE(nowhere.WriteString("s", "a", "1"));
    EXPECT_FALSE(nowhere.SectionExists("s"));
}

TEST_F(IniFileTest, ValuesWithBlanksOrQuotesReadBackTheSame)
{
    // The index in this array is the ident. Outer blanks would be trimmed on reading and an outer
    // pair of quotes stripped, so such values need a further pair around them. The last two, 7 and
    // 8, need none, hence "7==x=" and "8=" in the file.
    const QString values[] = {" lead", "trail ",    "\"quoted\"", "'single'", "\"",
                              "\"\"",  "a \"b\" c", "=x=",        ""};
    const QString path = Home() + "q.ini";
    {
        // The writing object goes out of scope before the reading starts, so the values below can
        // come only from the file.
        TIniFile ini(path);
        int i = 0;
        for (const QString &v : values)
            ASSERT_TRUE(ini.WriteString("s", QString::number(i++), v));
    }
    TIniFile ini(path);
    int i = 0;
    for (const QString &v : values) {
        SCOPED_TRACE(v.toStdString());
        EXPECT_EQ(ini.ReadString("s", QString::number(i++), "dflt"), v);
    }
    // Only values that need them get quotes.
    EXPECT_TRUE(ReadBytes(path).contains("\r\n7==x=\r\n8=\r\n"));
}
