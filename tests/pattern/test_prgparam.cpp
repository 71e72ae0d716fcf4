/*
 * Checks the small text helpers for program parameters: cutting a bracketed name out of a line,
 * looking a name up in the parameter table, and picking or trimming words.
 */
#include "d_prgparam.h"

#include <gtest/gtest.h>

#include <memory>

TEST(PrgParam, CutBracketParam)
{
    struct Case {
        const char *name;
        QString line;
        bool found;
        QString name_;
        // Place of "<" counted from 1, with 0 for no pair. In "a <w1> b" the bracket is the third
        // character, and both blanks around the cut stay in the rest.
        int32_t position;
        QString rest;
    };
    const Case cases[] = {
        {"name in brackets", QStringLiteral("a <w1> b"), true, QStringLiteral("w1"), 3,
         QStringLiteral("a  b")},
        {"blanks inside", QStringLiteral("<  len >=5"), true, QStringLiteral("len"), 1, QStringLiteral("=5")},
        {"only the first pair", QStringLiteral("<a><b>"), true, QStringLiteral("a"), 1,
         QStringLiteral("<b>")},
        {"> before <", QStringLiteral("x > y < z"), false, QString(), 0, QStringLiteral("x > y < z")},
        {"no >", QStringLiteral("x < y"), false, QString(), 0, QStringLiteral("x < y")},
        {"no brackets", QStringLiteral("x = 1"), false, QString(), 0, QStringLiteral("x = 1")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString line = c.line;
        QString name;
        int32_t position = 0;
        EXPECT_EQ(CutBracketParam(line, name, position), c.found);
        EXPECT_EQ(name, c.name_);
        EXPECT_EQ(position, c.position);
        EXPECT_EQ(line, c.rest);
    }
}

TEST(PrgParam, FindAndWords)
{
    auto list = std::make_unique<ovoparameters>();
    EXPECT_EQ(MaxPrgParams(), 250);
    // Slots are used from 1. The count of 3 leaves slot 4 filled but outside the list, which is
    // why "h" is not found, while "w1" in slots 1 and 3 gives the first match.
    list->n = 3;
    list->p[1].idx = QStringLiteral("w1");
    list->p[2].idx = QStringLiteral("W1");
    list->p[3].idx = QStringLiteral("w1");
    list->p[4].idx = QStringLiteral("h");
    EXPECT_EQ(FindPrgParam(*list, QStringLiteral("w1")), 1);
    EXPECT_EQ(FindPrgParam(*list, QStringLiteral("W1")), 2); // case matters
    EXPECT_EQ(FindPrgParam(*list, QStringLiteral("h")), 0);  // past n
    list->n = 1000;                                          // a damaged count stays within the table
    EXPECT_EQ(FindPrgParam(*list, QStringLiteral("none")), 0);

    QString word;
    // Words are counted from 1 and lose their outer blanks: splitting at "=" and ";" gives "len",
    // "12" and "x".
    GetPrgWord(2, QStringLiteral("len = 12 ; x"), MakeCharSet({u'=', u';'}), word);
    EXPECT_EQ(word, QStringLiteral("12"));
    QString trimmed;
    TrimPrgText(QStringLiteral("\t x y \r\n"), trimmed);
    EXPECT_EQ(trimmed, QStringLiteral("x y"));
}
