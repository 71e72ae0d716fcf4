/*
 * Checks the conversion between QString and single-byte text in both directions: the ANSI page,
 * which can be switched, and the fixed OEM page 866. The tests compare known bytes, round trips,
 * replacement of characters that do not fit, and the switch itself. The active ANSI page is shared
 * state, so a test that sets it affects the conversions that follow.
 */
#include "krv_test.h"
#include "p_codepage.h"

class CodePageTest : public KrvTest
{
};

TEST_F(CodePageTest, KnownBytesOfTheTwoCodePages)
{
    struct Case {
        const char *text; // UTF-8
        QByteArray ansi;  // Windows-1251
        QByteArray oem;   // 866
    } cases[] = {
        {"АЯая", "\xC0\xDF\xE0\xFF", "\x80\x9F\xA0\xEF"},
        {"Ёё№", "\xA8\xB8\xB9", "\xF0\xF1\xFC"},
        {"Plain 1.5", "Plain 1.5", "Plain 1.5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(ToAnsi(text), c.ansi);
        EXPECT_EQ(ToOem(text), c.oem);
        EXPECT_EQ(FromAnsi(c.ansi), text);
        EXPECT_EQ(FromOem(c.oem), text);
    }
}

TEST_F(CodePageTest, EveryByteSurvivesAReadAndAWrite)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    // Bytes without an assigned character, such as 0x98 in 1251, must survive too, so reading may
    // not fold them into one replacement character.
    for (int cp : {1251, 1250, 1252, 1257}) {
        SCOPED_TRACE(cp);
        ASSERT_TRUE(SetAnsiCodePage(cp));
        EXPECT_EQ(ToAnsi(FromAnsi(all)), all);
    }
    EXPECT_EQ(ToOem(FromOem(all)), all);
}

TEST_F(CodePageTest, CharactersWithoutAByteBecomeAQuestionMark)
{
    const QString text = QString::fromUtf8("a€中😀b");
    // The euro sign is in 1251, not in 866; a character outside the BMP is one "?".
    EXPECT_EQ(ToAnsi(text), QByteArray("a\x88??b"));
    EXPECT_EQ(ToOem(text), QByteArray("a???b"));
    EXPECT_FALSE(FitsAnsi(text));
    EXPECT_TRUE(FitsAnsi(QString::fromUtf8("Ёлка €")));
}

TEST_F(CodePageTest, TheAnsiCodePageIsSettable)
{
    EXPECT_EQ(AnsiCodePage(), 1251);
    ASSERT_TRUE(SetAnsiCodePage(1252));
    EXPECT_EQ(ToAnsi(QString::fromUtf8("é")), QByteArray("\xE9"));
    EXPECT_FALSE(FitsAnsi(QString::fromUtf8("Я")));
    // A refused page must leave 1252 active. 932 is multi-byte and 65001 is UTF-8.
    for (int refused : {932, 65001, 866, 0, -1}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(SetAnsiCodePage(refused));
        EXPECT_EQ(AnsiCodePage(), 1252);
    }
    // The OEM code page does not follow the ANSI one.
    EXPECT_EQ(ToOem(QString::fromUtf8("Я")), QByteArray("\x9F"));
}
