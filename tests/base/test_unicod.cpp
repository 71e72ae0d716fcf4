#include "d_Common.h"
#include "d_datatext.h"
#include "d_syst.h"
#include "d_unicod.h"
#include "krv_test.h"
#include "p_codepage.h"

namespace
{

QString U(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

TEST(DataStr, EncodesTrimmedOneLineTexts)
{
    struct Case {
        const char *name;
        QString text;
        bool unicode;
        QByteArray coded;
    } cases[] = {
        {"hex form", U("  Ab  "), true, "00410062"},
        {"ansi form", U("  Ab  "), false, "Ab"},
        {"line breaks become blanks", U("a\r\nb\nc"), false, "a  b c"},
        {"hex line breaks", U("a\rb"), true, "006100200062"},
        {"control characters trimmed", U("\t\x01x\x1f"), false, "x"},
        {"cyrillic in ansi", U("Юбка"), false, ToAnsi(U("Юбка"))},
        {"cyrillic in hex", U("Юбка"), true, "042E0431043A0430"},
        {"outside the code page in hex", U("日本"), true, "65E5672C"},
        {"surrogate pair in hex", U("😀"), true, "D83DDE00"},
        {"empty", U("   "), true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EncodeDataStr(c.text, c.unicode), c.coded);
    }
    EXPECT_EQ(ToAnsi(U("Юбка")), QByteArray("\xDE\xE1\xEA\xE0"));
}

// The groups give what they give, as ever; a field that is not what a writer writes is told as damaged.
TEST(DataStr, DecodesWhateverTheGroupsGiveAndTellsDamage)
{
    struct Case {
        const char *name;
        QByteArray coded;
        bool unicode;
        QString text;
        bool sound;
    } cases[] = {
        {"hex form", "00410062", true, U("Ab"), true},
        {"trimmed first", "  0041\r\n", true, U("A"), true},
        {"a tab inside", "004100090062", true, U("A\tb"), true},
        {"a surrogate pair", "D83DDE00", true, U("😀"), true},
        {"ansi form", "\xDE\xE1\xEA\xE0 \r\n", false, U("Юбка"), true},
        {"hex read as ansi without the flag", "0041", false, U("0041"), true},
        {"short last group dropped", "004100", true, U("A"), false},
        {"one digit gone", "042E0431043A043", true, U("Юбк"), false},
        {"lower-case letters count as 0", "04a0", true, QString(QChar(0x0400)), false},
        {"other characters count as 0", "0G4Z", true, QString(QChar(0x0040)), false},
        {"a NUL", "004100000062", true, U("A") + QChar(0) + U("b"), false},
        {"a carriage return", "0041000D", true, U("A\r"), false},
        {"a lone high half", "0041D83D", true, U("A") + QChar(0xD83D), false},
        {"a lone low half", "DE000041", true, QChar(0xDE00) + U("A"), false},
        {"bytes flipped", "\xBD\xCF\xCB\xFF", true, QString(QChar(0)), false},
        {"a NUL in the code page", QByteArray("\xDE\x00\xE1", 3), false, U("Ю") + QChar(0) + U("б"), false},
        {"a carriage return in the code page", "\xDE\r\xE1", false, U("Ю\rб"), false},
        {"a tab in the code page", "\xDE\t\xE1", false, U("Ю\tб"), true},
        {"the text after a control character", "\xDE\x01\xE1\x1F\xE2 \xE3", false,
         U("Ю") + QChar(1) + U("б") + QChar(0x1F) + U("в г"), false},
        {"a control character among the last bytes", "\xDE\xE1\xEA\xE0\xDE\x02\xE1", false,
         U("ЮбкаЮ") + QChar(2) + U("б"), false},
        {"a longer text in the code page", "\xDE\xE1\xEA\xE0 \xEF\xF0\xFF\xEC\xE0\xFF\t!", false,
         U("Юбка прямая\t!"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeDataStr(c.coded, c.unicode), c.text);
        EXPECT_EQ(DataStrSound(c.coded, c.unicode), c.sound);
        QString into = U("old");
        EXPECT_EQ(DecodeDataStrInto(c.coded, c.unicode, into), c.sound);
        EXPECT_EQ(into, c.text);
    }
}

// Whatever a text holds, what the writer makes of it reads back sound: control characters inside become
// blanks, a lone half of a surrogate pair the replacement character.
TEST(DataStr, WhatIsWrittenReadsBackSound)
{
    struct Case {
        const char *name;
        QString text;
        QString back;
    } cases[] = {
        {"plain", U("Юбка прямая"), U("Юбка прямая")},
        {"beyond the code page", U("日本語 — ∑ 😀"), U("日本語 — ∑ 😀")},
        {"control characters inside", U("a") + QChar(0) + U("b") + QChar(1) + U("c\rd\te"), U("a b c d\te")},
        {"a lone high half", U("a") + QChar(0xD83D) + U("b"), U("a") + QChar(0xFFFD) + U("b")},
        {"a lone low half at the end", U("ab") + QChar(0xDE00), U("ab") + QChar(0xFFFD)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool unicode : {true, false}) {
            const QByteArray coded = EncodeDataStr(c.text, unicode);
            EXPECT_TRUE(DataStrSound(coded, unicode)) << unicode;
            if (unicode) {
                EXPECT_EQ(DecodeDataStr(coded, true), c.back);
            }
        }
        EXPECT_EQ(DataStrWritable(c.text), c.back);
    }
}

// Decoding into a string that holds something: its own block is filled again, a text another string still
// shares is left to that string, and an empty field gives an empty (not null) text whatever was there.
TEST(DataStr, DecodesIntoTheRoomAStringHoldsAlone)
{
    struct Case {
        const char *name;
        QString before;
        bool sharedBefore;
        QByteArray coded;
        QString text;
    } cases[] = {
        {"null, a text", QString(), false, "\xDE\xE1", U("Юб")},
        {"null, an empty field", QString(), false, "  \r", U("")},
        {"empty, an empty field", U(""), false, "", U("")},
        {"alone, a longer text", U("ab"), false, "abcdef", U("abcdef")},
        {"alone, a shorter text", U("abcdef"), false, "xy", U("xy")},
        {"alone, an empty field", U("abcdef"), false, "", U("")},
        {"shared, a text", U("abcdef"), true, "xyz", U("xyz")},
        {"shared, an empty field", U("abcdef"), true, " ", U("")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString out = c.before;
        out.detach();
        if (c.before.isNull())
            out = QString();
        const QString other = c.sharedBefore ? out : QString();
        const QString kept = other.isNull() ? QString() : QString(other.constData(), other.size());
        const QChar *const room = out.constData();
        const qsizetype capacity = out.capacity();
        DecodeDataStrInto(c.coded, false, out);
        EXPECT_EQ(out, c.text);
        EXPECT_FALSE(out.isNull());
        if (c.sharedBefore) {
            EXPECT_EQ(other, kept);
        } else if (!c.before.isNull() && c.text.size() <= capacity) {
            EXPECT_EQ(out.constData(), room);
        }
    }
}

TEST(DataStr, HexCharValues)
{
    const std::pair<char, int32_t> cases[] = {{'0', 0}, {'9', 9}, {'A', 10}, {'F', 15},
                                              {'a', 0}, {'f', 0}, {'G', 0},  {' ', 0}};
    for (const auto &[ch, value] : cases) {
        SCOPED_TRACE(ch);
        EXPECT_EQ(HexCharValue(ch), value);
    }
}

// A file is built once as it always was, and once more with its Unicode flag only when one of its own strings
// lost letters; a record with a flag of its own nested in it mends its own losses, which leave the file
// alone.
TEST(DataStr, AFileIsBuiltAgainWithItsFlagOnlyWhenAStringLostLetters)
{
    struct Case {
        const char *name;
        bool setting;
        QString outer, inner;
        QByteArray bytes;
        int builds;
    } cases[] = {
        {"all fit", false, U("Юбка"), U("Перед"), ToAnsi(U("Юбка|Перед")), 1},
        {"the file's own string lacks letters", false, U("女"), U("Перед"), "5973|041F0435044004350434", 2},
        {"only the nested record's", false, U("Юбка"), U("女"), ToAnsi(U("Юбка|")) + "5973", 1},
        {"the setting on", true, U("Юбка"), U("Я"), "042E0431043A0430|042F", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        UnicodeModels = c.setting;
        int builds = 0;
        const TDataStrLossCheck around;
        const QByteArray bytes = BuildDataFile([&](bool unicode) {
            ++builds;
            TDataTextWriter text;
            text.Raw(EncodeDataStr(c.outer, unicode) + "|");
            WriteFlaggedRecord(text, [&](TDataTextWriter &record) {
                record.Raw(EncodeDataStr(c.inner, DataFileUnicode()));
            });
            return text.bytes;
        });
        EXPECT_EQ(bytes, c.bytes);
        EXPECT_EQ(builds, c.builds);
        EXPECT_FALSE(around.Lost());
        EXPECT_EQ(DataFileUnicode(), c.setting);
    }
    UnicodeModels = false;
}

// What a box refuses: for a folder name, the characters the code page lacks (a pair of surrogates as one
// character), control characters and those no file name takes; for a text kept in the code page, only the
// first. Each character once, in the order typed.
TEST(DataStr, CharactersNamesAndCodePageTextsCannotHold)
{
    struct Case {
        const char *name;
        QString text;
        QString outsideCodePage;
        QString unfitForName;
    } cases[] = {
        {"Cyrillic and digits", U("ЖАКЕТ-48 №2"), U(""), U("")},
        {"Chinese and an emoji", U("ЖАКЕТ女👚女"), U("女👚"), U("女👚")},
        {"characters of paths", U("a/b\\c:d*?\"<>|"), U(""), U("/\\:*?\"<>|")},
        {"a tab", U("a\tb"), U(""), U("\t")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CharsOutsideCodePage(c.text), c.outsideCodePage);
        EXPECT_EQ(UnfitNameChars(c.text), c.unfitForName);
    }
}

class TextWriterTest : public KrvTest
{
};

// A plain text file stays ANSI while its text fits and becomes UTF-8 with its mark when not, or when its
// first letters are the bytes of a mark in the code page ("яю", "юя", "п»ї"); every one reads back as
// written.
TEST_F(TextWriterTest, AnsiOrUtf8FilesReadBackAsWritten)
{
    struct Case {
        const char *name;
        QString text;
        bool marked;
    } cases[] = {
        {"fits the code page", U("Шов стачной"), false},
        {"beyond it", U("Шов Ωλ 中文 😀"), true},
        {"begins as the UTF-16 mark", U("яюбка\r\nШов"), true},
        {"begins as the other UTF-16 mark", U("юя"), true},
        {"begins as the UTF-8 mark", U("п»їШов"), true},
        {"holds a mark further on", U("Шов яю"), false},
        {"begins with U+FEFF", QChar(0xFEFF) + U("Шов"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TTextWriter w(Home() + "l.txt");
        w.encoding = TTextEncoding::AnsiOrUtf8;
        w.StrLn(c.text);
        w.Close();
        const QByteArray bytes = ReadBytes(Home() + "l.txt");
        EXPECT_EQ(bytes.startsWith("\xEF\xBB\xBF"), c.marked);
        QString back;
        EXPECT_TRUE(DecodeTextFileBytes(bytes, back));
        EXPECT_EQ(back, c.text + "\r\n");
    }
}

// A list in the code page whose first item begins with the bytes of a mark is read in the code page; a marked
// file is read in its coding when what follows the mark reads whole; a marked file damaged past reading,
// whose bytes are no text of the code page either, is no text at all.
TEST_F(TextWriterTest, AMarkCountsOnlyWhenTheTextAfterItReadsWhole)
{
    const auto utf16 = [](const QString &text, bool little) {
        QByteArray bytes = little ? "\xFF\xFE" : "\xFE\xFF";
        for (const QChar ch : text) {
            const char lo = char(ch.unicode() & 0xFF), hi = char(ch.unicode() >> 8);
            bytes.append(little ? lo : hi).append(little ? hi : lo);
        }
        return bytes;
    };
    const QString lines = U("Шов стачной\r\nШов обтачной\r\n");
    struct Case {
        const char *name;
        QByteArray bytes;
        bool read;
        QString text;
    } cases[] = {
        {"code page, first item begins with яю", ToAnsi(U("яюбка\r\n") + lines), true,
         U("яюбка\r\n") + lines},
        {"code page, first item begins with юя", ToAnsi(U("юяя\r\n") + lines), true, U("юяя\r\n") + lines},
        {"code page, first item begins with п»ї", ToAnsi(U("п»їШов\r\n") + lines), true,
         U("п»їШов\r\n") + lines},
        {"code page, a single item яю", ToAnsi(U("яю\r\n")), true, U("яю\r\n")},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + (U("中文\r\n") + lines).toUtf8(), true,
         U("中文\r\n") + lines},
        {"UTF-16 little end first", utf16(U("Ω 😀\r\n") + lines, true), true, U("Ω 😀\r\n") + lines},
        {"UTF-16 big end first", utf16(lines, false), true, lines},
        {"UTF-16 with a lone half of a surrogate pair",
         utf16(U("a") + QChar(0xD83D) + U("\r\n") + lines, true), false, QString()},
        {"UTF-16 cut inside a unit", utf16(lines, true).chopped(1), false, QString()},
        {"UTF-8 with a byte flipped",
         "\xEF\xBB\xBF" + U("Шов стачной\r\nШов\r\n").toUtf8().replace(4, 1, "\xFF"), false, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString text = U("before");
        EXPECT_EQ(DecodeTextFileBytes(c.bytes, text), c.read);
        if (c.read) {
            EXPECT_EQ(text, c.text);
        }
    }
    QStringList items;
    ASSERT_TRUE(DecodeTextFileLines(ToAnsi(U("яюбка\r\nШов\nx")), items));
    EXPECT_EQ(items, (QStringList{U("яюбка"), U("Шов"), U("x")}));
}

TEST_F(TextWriterTest, ItemsAndLines)
{
    TTextWriter w;
    w.Int(1);
    w.Int(2);
    w.Ln();
    w.Float2(2.0f, 0.12345f);
    w.Int4(-3, 0, 7, 100000);
    w.Ln();
    w.Str("word");
    ASSERT_TRUE(w.Save(Home() + "w.txt"));
    EXPECT_EQ(w, QStringList({" 1 2", " 2 0.1235 -3 0 7 100000", "word"}));
    EXPECT_TRUE(BytesEqual(" 1 2\r\n 2 0.1235 -3 0 7 100000\r\nword\r\n", ReadBytes(Home() + "w.txt")));
    // A second save writes the unfinished line once, not twice.
    ASSERT_TRUE(w.Save(Home() + "w.txt"));
    EXPECT_TRUE(BytesEqual(" 1 2\r\n 2 0.1235 -3 0 7 100000\r\nword\r\n", ReadBytes(Home() + "w.txt")));

    EXPECT_EQ(TTextWriter::I(5, 3), "  5");
    EXPECT_EQ(TTextWriter::I(-12345, 3), "-12345");
    EXPECT_EQ(TTextWriter::F(1.5f, 6, 2), "  1.50");
    EXPECT_EQ(TTextWriter::F(-0.125f, 7, 1), "   -0.1");
}

TEST_F(TextWriterTest, EncodingsOfTheSavedFile)
{
    struct Case {
        TTextEncoding encoding;
        QByteArray bytes;
    } cases[] = {
        {TTextEncoding::Ansi, "\xDE\r\n"},
        {TTextEncoding::Utf8, "\xEF\xBB\xBF\xD0\xAE\r\n"},
        {TTextEncoding::Unicode, QByteArray("\xFF\xFE\x2E\x04\r\0\n\0", 8)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.encoding));
        TTextWriter w(Home() + "e.txt");
        w.encoding = c.encoding;
        w.StrLn(U("Ю"));
        w.Close();
        EXPECT_EQ(w.ioresult(), 0);
        EXPECT_TRUE(BytesEqual(c.bytes, ReadBytes(Home() + "e.txt")));
    }
}

TEST_F(TextWriterTest, CloseReportsThroughIoresult)
{
    TTextWriter unnamed;
    unnamed.StrLn("x");
    unnamed.Close();
    EXPECT_EQ(unnamed.ioresult(), -1);
    EXPECT_EQ(unnamed.ioresult(), 0);

    // A file that cannot be written is a failure too, never a silent success.
    TTextWriter w(Home() + "no such folder/w.txt");
    w.StrLn("x");
    w.Close();
    EXPECT_EQ(w.ioresult(), TTextWriter::WriteFailed);
}
