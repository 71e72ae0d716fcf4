// Text in character cells: wide letters take two, combining marks none, and the fixed-width helpers pad, cut
// and split by cells without splitting a letter.
#include "d_cells.h"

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
} // namespace
