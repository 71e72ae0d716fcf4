// Text routines: trimming and padding, words, replacing, comparing and the transliteration tables.
#include "d_Common.h"
#include "p_codepage.h"

#include <gtest/gtest.h>

TEST(CommonText, TrimPadAndCenter)
{
    const QString tabbed = QStringLiteral("\t ab c\r\n ");
    EXPECT_EQ(TrimStr(tabbed), u"ab c");
    EXPECT_EQ(TrimRightStr(tabbed), u"\t ab c");
    EXPECT_EQ(TrimCut(tabbed, 2), u"ab");
    EXPECT_EQ(TrimCut(tabbed, 0), u"ab c");
    EXPECT_EQ(FixedWidthStr(tabbed, 6), u"ab c  ");
    EXPECT_EQ(FixedWidthStr(QStringLiteral(" abcdefgh"), 3), u"abc");
    EXPECT_EQ(PadLeftChar(QStringLiteral("7"), u'0', 3), u"007");
    EXPECT_EQ(PadRightStr(QStringLiteral("long"), 2), u"long");
    EXPECT_EQ(CenterStr(QStringLiteral("ab"), 7), u"  ab   ");
    EXPECT_EQ(CenterStr(QString(), 255), QString(255, u' '));
    EXPECT_EQ(CenterStr(QStringLiteral("abc"), 3), u"abc");
    EXPECT_EQ(CharStr(u'-', 300).size(), 255);
    EXPECT_EQ(CharStr(u'-', -1), QString());
}

TEST(CommonText, WordsOfText)
{
    const CharSet comma = MakeCharSet({u','});
    const QString s = QStringLiteral(",,a,,b,");
    struct Case {
        int32_t n;
        int32_t start;
        const char16_t *word;
    } cases[] = {{0, 0, u""}, {1, 3, u"a"}, {2, 6, u"b"}, {3, 0, u""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(WordStartPos(c.n, s, comma), c.start);
        EXPECT_EQ(ExtractWordN(c.n, s, comma), QString::fromUtf16(c.word));
    }
    // Characters above 255 are never separators, even when their low byte is one.
    const CharSet space = MakeCharSet({u' ', u'\u0120'});
    EXPECT_FALSE(InCharSet(QChar(0x0120), space));
    EXPECT_EQ(ExtractWordN(2, QStringLiteral("x \u0120y z"), space), u"\u0120y");
    EXPECT_EQ(LineBreaksToSpaces(QStringLiteral(" a\r\nb \n")), u"a  b");
    EXPECT_EQ(ReplaceCharsOf(QStringLiteral(" a;b;c "), MakeCharSet({u';'}), u'|'), u"a|b|c");
}

TEST(CommonText, ReplaceAndDecorate)
{
    // The search goes on after the inserted text, so a replacement containing the pattern does not loop.
    EXPECT_EQ(ReplaceAllStr(QStringLiteral("aXa"), QStringLiteral("a"), QStringLiteral("aa")), u"aaXaa");
    EXPECT_EQ(ReplaceAllStr(QStringLiteral("abc"), QString(), QStringLiteral("z")), u"abc");
    QString s = QStringLiteral("1+1");
    ReplaceInPlace(s, QStringLiteral("+"), QStringLiteral(" plus "));
    EXPECT_EQ(s, u"1 plus 1");

    EXPECT_EQ(SpacedText(QStringLiteral(" x ")), u" x ");
    EXPECT_EQ(ColonText(QStringLiteral(" Name ")), u"Name : ");
    EXPECT_EQ(ColonText(QString()), QString());
    EXPECT_EQ(ParenText(QStringLiteral("12+0+255 ")), u" (12+0+255) ");
    EXPECT_EQ(ParenText(QString()), QString());
    // Red sits in the low byte; the high byte of a system colour is not part of the text.
    EXPECT_EQ(FormatColorRGB(0x0080FF), u" (255+128+0) ");
    EXPECT_EQ(FormatColorRGB(int32_t(0xFF123456u)), u" (86+52+18) ");
    EXPECT_EQ(ThreeIntsText(1, -2, 30), u"1,-2,30");
    EXPECT_EQ(IntToText(-9007199254740993LL), u"-9007199254740993");
    EXPECT_EQ(WordToHex4(0xBEEF), u"BEEF");
    EXPECT_EQ(WordToHex4(10), u"000A");
    EXPECT_EQ(IntToHex8(-2), u"FFFFFFFE");
    EXPECT_EQ(IntToHex8(0x1234ab), u"001234AB");
}

TEST(CommonText, BlankAndComparisons)
{
    EXPECT_TRUE(IsBlank(QStringLiteral(" \t\r\n")));
    EXPECT_TRUE(TextIsBlank(QString()));
    EXPECT_TRUE(NotBlank(QStringLiteral(" .")));
    EXPECT_FALSE(TextNotBlank(QString(3, QChar(1))));
    EXPECT_TRUE(SameTrimmed(QStringLiteral("  Model A1 "), QStringLiteral("mODEL a1")));
    // Only a..z fold: Cyrillic letters of other case stay different.
    EXPECT_FALSE(SameTrimmed(QStringLiteral(" Юбка"), QStringLiteral("юбка ")));
    EXPECT_FALSE(SameTrimmed(QStringLiteral("ab"), QStringLiteral("abc")));
    EXPECT_TRUE(CharInStr(u'$', QStringLiteral("a$b")));
    EXPECT_EQ(UpperStr(QStringLiteral("абв abc")), u"АБВ ABC");
}

TEST(CommonText, BuffersAndOldByteTexts)
{
    const QString &buf = TextToPCharBuf(QString(300, u'x'));
    EXPECT_EQ(&buf, &StaticTextBuf);
    EXPECT_EQ(StaticTextBuf.size(), 255);

    // "Привет" in the OEM code page 866, then cut to 255 bytes.
    const QByteArray oem("\x8F\xE0\xA8\xA2\xA5\xE2");
    EXPECT_EQ(OemToAnsiStr(oem), u"Привет");
    EXPECT_EQ(OemToAnsiStr(QByteArray(300, 'a')).size(), 255);

    // Low byte first, zero bytes skipped.
    EXPECT_EQ(PackedCharsToText('A' | 'B' << 8 | 0 << 16 | 'C' << 24), u"ABC");
    EXPECT_EQ(PackedCharsToText(0), QString());
}

TEST(CommonText, Transliteration)
{
    struct Case {
        const char16_t *in, *out;
    };
    const Case cyr[] = {
        {u"абвгдеийклмнопрстуфыэ", u"abvgdeijklmnoprstufye"},
        {u"ё ж х ц ч ш щ ю я", u"ye zh kh ts ch sh shch iu ia"},
        {u"Ё Ж Х Ц Ч Ш Щ Ю Я", u"Ye Zh Kh Ts Ch Sh Shch Iu Ia"},
        {u"съешь", u"sesh"},
        {u"ОБЪЁМ Ь", u"OBYeM "},
        {u"Size-42 Š", u"Size-42 Š"},
    };
    for (const Case &c : cyr) {
        SCOPED_TRACE(QString::fromUtf16(c.in).toStdString());
        EXPECT_EQ(CyrToLatin(QString::fromUtf16(c.in)), QString::fromUtf16(c.out));
    }
    const Case baltic[] = {
        {u"ĄąĮįŠšŽžŲųĖė", u"AaIiSsZzUuEe"},
        {u"ļĻņŅķĶģĢ", u"lLnNkKgG"},
        {u"ŁódźŚwiętokrzyskie", u"LodzSwietokrzyskie"},
        {u"Straße Öl Über Ärger Ōå", u"Strasse Ol Uber Arger Oa"},
        {u"Юбка", u"Юбка"},
    };
    for (const Case &c : baltic) {
        SCOPED_TRACE(QString::fromUtf16(c.in).toStdString());
        EXPECT_EQ(BalticToLatin(QString::fromUtf16(c.in)), QString::fromUtf16(c.out));
    }

    // Without Unicode models the Cyrillic code page keeps Baltic letters; with them both tables apply.
    const QString mixed = QStringLiteral("Юбка Šilkas");
    EXPECT_EQ(TransliterateForPlot(mixed), u"Iubka Šilkas");
    UnicodeModels = true;
    EXPECT_EQ(TransliterateForPlot(mixed), u"Iubka Silkas");
    UnicodeModels = false;
    // On a Baltic code page the Baltic table applies and Cyrillic letters stay.
    ASSERT_TRUE(SetAnsiCodePage(1257));
    EXPECT_EQ(TransliterateForPlot(mixed), u"Юбка Silkas");
    UnicodeModels = true;
    EXPECT_EQ(TransliterateForPlot(mixed), u"Iubka Silkas");
    UnicodeModels = false;
}
