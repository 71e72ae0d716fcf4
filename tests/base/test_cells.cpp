// Text in character cells: wide letters take two, combining marks none, and the fixed-width helpers pad, cut
// and split by cells without splitting a letter.
#include "d_cells.h"
#include "text_columns.h"

#include <QFontDatabase>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace
{
TEST(Cells, LettersTakeTheirCells)
{
    const struct {
        const char *what;
        QString text;
        int32_t cells;
    } cases[] = {
        {"Latin and digits", u"Stitch 12"_s, 9},
        {"Cyrillic", u"Обметать"_s, 8},
        {"Chinese", u"中文"_s, 4},
        {"Japanese kana and a fullwidth digit", u"カタ１"_s, 6},
        {"Hangul", u"한국"_s, 4},
        {"an ideographic space", u"\u3000"_s, 2},
        {"a combining accent", u"а\u0301"_s, 1},
        {"a zero-width joiner", u"a\u200Db"_s, 2},
        {"a wide letter beyond the basic plane", u"\U00020B9F"_s, 2},
        {"a lone surrogate", QString(QChar(0xD800)), 1},
        {"Greek and symbols", u"Ωμ ±°"_s, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TextCells(c.text), c.cells);
    }
}

TEST(Cells, PaddingCuttingAndSplittingCountCells)
{
    const QString mixed = u"Об中文ка"_s; // 2 + 4 + 2 cells
    EXPECT_EQ(PadRightCells(mixed, 10), mixed + u"  "_s);
    EXPECT_EQ(PadLeftCells(mixed, 9), u" "_s + mixed);
    EXPECT_EQ(CenterCells(u"中"_s, 5), u" 中  "_s);
    EXPECT_EQ(PadRightCells(mixed, 3), mixed); // wider than the room: left as it is

    // A wide letter that would reach past the room stays out whole; the cut is padded to the room.
    EXPECT_EQ(LeftCells(mixed, 3), u"Об"_s);
    EXPECT_EQ(LeftCells(mixed, 4), u"Об中"_s);
    EXPECT_EQ(FixedCells(u"  "_s + mixed, 5), u"Об中 "_s);
    EXPECT_EQ(TextCells(FixedCells(mixed, 5)), 5);
    // A mark stays with its letter; a pair of surrogates is never split.
    EXPECT_EQ(LeftCells(u"ка\u0301x"_s, 2), u"ка\u0301"_s);
    EXPECT_EQ(LeftCells(u"a\U00020B9F"_s, 2), u"a"_s);
    EXPECT_EQ(LeftCells(u"a\U00020B9F"_s, 3), u"a\U00020B9F"_s);

    EXPECT_EQ(SplitCells(u"中文ab中"_s, 3), (QStringList{u"中"_s, u"文a"_s, u"b中"_s}));
    // A column of one cell still takes a wide letter a piece at a time.
    EXPECT_EQ(SplitCells(u"中\U00020B9F"_s, 1), (QStringList{u"中"_s, u"\U00020B9F"_s}));
    EXPECT_EQ(SplitCells(u"abc"_s, 0), QStringList{u"abc"_s});
    EXPECT_TRUE(SplitCells(QString(), 4).isEmpty());
}

// A name of right-to-left letters is set apart between FSI and PDI, and nothing else is; isolates a name
// leaves open are dropped, as they would pair with the name's own.
TEST(Cells, OnlyTextsThatSetADirectionAreSetApart)
{
    const QString fsi(QChar(0x2068)), pdi(QChar(0x2069)), lrm(QChar(0x200E));
    const struct {
        const char *what;
        QString text;
        QString shown;
    } cases[] = {
        {"Latin", u"Stitch 12"_s, u"Stitch 12"_s},
        {"Cyrillic", u"Обметать"_s, u"Обметать"_s},
        {"Chinese", u"縫製機"_s, u"縫製機"_s},
        {"Arabic", u"آلة"_s, fsi + u"آلة"_s + pdi},
        {"Hebrew with a number", u"מכונה 2"_s, fsi + u"מכונה 2"_s + pdi},
        {"a right-to-left mark", u"a\u200Fb"_s, fsi + u"a\u200Fb"_s + pdi},
        {"an override left open", u"ab\u202Ec"_s, fsi + u"ab\u202Ec"_s + pdi},
        {"an isolate left open", u"\u2067آلة"_s, fsi + u"آلة"_s + pdi},
        {"a PDI without its isolate", u"ab\u2069c"_s, u"abc"_s},
        {"a paired isolate", u"a\u2068آ\u2069"_s, fsi + u"a\u2068آ\u2069"_s + pdi},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsolateDirection(c.text), c.shown);
        EXPECT_EQ(HoldsDirection(c.text), c.shown != c.text);
    }
    // Padding counts cells, the controls taking none; the blanks stay outside.
    EXPECT_EQ(PadRightCells(u"آلة"_s, 5), fsi + u"آلة"_s + pdi + u"  "_s);
    EXPECT_EQ(PadLeftCells(u"אב"_s, 3), u" "_s + fsi + u"אב"_s + pdi);
    EXPECT_EQ(TextCells(FixedCells(u"آلة خياطة"_s, 4)), 4);
    // A file that holds no isolates gets marks, or nothing.
    const QString line = u"1. "_s + fsi + u"אב"_s + pdi + u" 2.5"_s;
    EXPECT_EQ(IsolatesAsMarks(line, true), u"1. "_s + lrm + u"אב"_s + lrm + u" 2.5"_s);
    EXPECT_EQ(IsolatesAsMarks(line, false), u"1. אב 2.5"_s);
}

// A line as the fixed-pitch views and prints lay it out: spaced onto its cells.
TDrawnLine LaidOut(const QString &text)
{
    return LaidOutLine(text,
                       CellSpacings(text, QFontDatabase::systemFont(QFontDatabase::FixedFont), nullptr));
}

// The figures after a name in a column stand where they stand after a Latin name of its cells, whatever the
// name's letters: right-to-left ones draw no figure into their direction and take no more room than their
// cells, nor do letters of a face that stands in for the fixed-pitch one.
TEST(Cells, FiguresAfterANameStandInTheirColumnsWhateverItsScript)
{
    // The last two of letters the fixed-pitch face lacks, whose face the blanks and figures beside them take.
    const QString names[] = {
        u"آلة"_s,    u"آلة لاصقة"_s,  u"آلة 2"_s,       u"מכונה"_s,    u"מכונה CNC"_s, u"CNC آلة"_s,
        u"縫製機"_s, u"縫製 מכונה"_s, u"מכונה\u202E"_s, u"а\u0301ב"_s, u"ߞߊ߲"_s,        u"ߞߊ߲ 2"_s,
    };
    const auto line = [](const QString &name) {
        return u"10 "_s + PadRightCells(name, 12) + u" 640.0  1.489 "_s + CenterCells(name, 13) + u" 3 "_s +
               PadLeftCells(name, 12) + u":45.00 "_s + FixedCells(name, 4) + u"|"_s;
    };
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(StandsAsWithLatinNames(LaidOut(line(LatinStandIn(name))), LaidOut(line(name)), 0.5));
        // A name that begins the line neither turns the line around, nor does a line of blanks and figures
        // besides the name (a name's second line) stand off its cells.
        for (const QString &before : {QString(), u"      "_s}) {
            EXPECT_TRUE(
                StandsAsWithLatinNames(LaidOut(before + PadRightCells(LatinStandIn(name), 12) + u" 45.00"_s),
                                       LaidOut(before + PadRightCells(name, 12) + u" 45.00"_s), 0.5));
        }
    }
}
} // namespace
