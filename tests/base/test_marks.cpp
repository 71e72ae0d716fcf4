// Inscription templates: the "&" codes and their values, and the template lines of the settings.
#include "krv_test.h"

#include "d_marks.h"
#include "d_regini.h"

#include <memory>
#include <vector>

namespace
{

// Coat() builds its sample anew on each call, so a test may change its copy without touching
// another's.
class MarksTest : public KrvTest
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
    // Model COAT in size 48, the base size; piece 7 "1 Back" of component 2 "Shell", 12 cut per garment; one
    // measure "A" (Hip, 250 mm). Lengths in millimetres without decimals, areas as mm² with one decimal.
    static VarValue Coat()
    {
        VarValue v;
        // Runs before the assignments because it clears the texts and numbers that follow.
        InitVarValue(v);
        v.tpe = 3;
        v.date = QStringLiteral("14.12.2026");
        v.model = QStringLiteral("COAT");
        v.sizestr = QStringLiteral("48");
        v.size1 = QStringLiteral("96");
        v.size2 = QStringLiteral("170");
        // Equal to basesize while sizestr is filled: both are needed for "&b" to give "*".
        v.sizen = 3;
        v.basesize = 3;
        v.detstr = QStringLiteral("1 Back");
        v.deti = 5;
        v.detn = 7;
        v.comp = QStringLiteral("Shell");
        v.compn = 2;
        v.nofdet = 12;
        v.packn = 4;
        v.name1 = QStringLiteral("N1");
        v.name4 = QStringLiteral("N4");
        v.square = 1234.5f;
        v.kx = 1.5f;
        // Measures are counted from 1, since FindVarValueLen keeps 0 for a name that is not found.
        v.len.n = 1;
        v.len.s[1].code = QStringLiteral("A");
        v.len.s[1].name = QStringLiteral("Hip");
        v.len.s[1].len = 250;
        return v;
    }
};

// A code that is unknown or malformed comes out as written and is not dropped. The whole result is
// trimmed, hence the brackets around values that are blank or begin with a blank.
TEST_F(MarksTest, ExpandEveryCode)
{
    struct Case {
        const char *templ;
        const char *expected;
    };
    // A number before the letter is a length, one after the point the first character, counted
    // from 1: on "1 Back", "&2.3d" takes two characters from the third, "Ba", and "&.3d" the rest
    // from there, "Back". A start of 0 leaves the code unexpanded. A digit after the letter
    // belongs to it only where such a variant exists: "&s2" is 170, but "&s3" is 48 followed by 3.
    const std::vector<Case> cases = {
        // the examples of a coat
        {"&m", "COAT"},
        {"&b&s", "*48"},
        {"&@d", "Back"},
        {"&2m", "CO"},
        {"&&", "&"},
        {"&#n", "12"},
        {"&n", "&n"},
        // text form of every letter
        {"&B", "*"},
        {"[&c]", "[Shell]"},
        {"&d", "1 Back"},
        {"&i", "5"},
        {"&kx|&ky|&kq", "1.5||0q"},
        {"&l", "*"},
        {"&m1 &M4 &m2.", "N1 N4 ."},
        {"&M5", "COAT5"},
        {"&o", "-"},
        {"[&p]", "[ ]"},
        {"[&q]", "[ 1234.5]"},
        {"&s|&s1|&s2|&s3", "48|96|170|483"},
        {"&t", "14.12.2026"},
        {"&xA", "Hip"},
        {"&xa", "Hip"},
        {"&xQ;", "&xQ;"},
        {"[&z]", "[ ]"},
        // numeric form
        {"&#b", "3"},
        {"&#c", "2"},
        {"&#d", "7"},
        {"&#i", "5"},
        {"&#kx|&#ky|&#kq", "1.5|0|0q"},
        {"&#l", "*"},
        {"&#m", "&#m"},
        {"&#o", "&#o"},
        {"&#p", "4"},
        {"[&#q]", "[ 1234.5]"},
        {"&#s|&#s1", "3|31"},
        {"&#t", "&#t"},
        {"&#xA", "250"},
        {"&#xB", "&#xB"},
        {"[&#z]", "[ ]"},
        // codes that stay as written
        {"&#@d", "&#@d"},
        {"&##n", "&##n"},
        {"&@@d", "&@@d"},
        {"&0d", "&0d"},
        {"&ab", "&ab"},
        {"end&", "end&"},
        {"&", "&"},
        {"&#", "&#"},
        {"&x", "&x"},
        // "&&" and what stands between
        {"a&&b", "a&b"},
        {"&#&", "#&"},
        {"&12&", "12&"},
        // counts
        {"&3s", "48"},
        {"&9d", "1 Back"},
        {"&1#d", "7"},
        {"&2.3d", "Ba"},
        {"[&.3d]", "[Back]"},
        {"&2.0d", "&2.0d"},
        {"&a.2d", "&a.2d"},
        {"&-1d", "&-1d"},
        {"  &m  ", "COAT"},
    };
    const VarValue v = Coat();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.templ);
        EXPECT_EQ(ExpandMarkTemplate(QString::fromUtf8(c.templ), v), QString::fromUtf8(c.expected));
    }
}

// One value is changed step by step, so each expectation builds on the settings above it. "&z"
// follows two flags: an apostrophe for drt alone, a double quote for both, a backquote for mir
// alone.
TEST_F(MarksTest, ValuesThatDependOnThePiece)
{
    VarValue v = Coat();
    v.sizen = 4; // not the base size
    v.mn = 2;
    v.ori = 1;
    v.drt = true;
    EXPECT_EQ(ExpandMarkTemplate(QStringLiteral("[&b]&l[&o]&z"), v), QStringLiteral("[]2[]'"));
    v.mir = true;
    EXPECT_EQ(ExpandMarkTemplate(QStringLiteral("&z"), v), QStringLiteral("\""));
    v.drt = false;
    EXPECT_EQ(ExpandMarkTemplate(QStringLiteral("&z"), v), QStringLiteral("`"));
    v.sizestr.clear();
    v.sizen = v.basesize;
    EXPECT_EQ(ExpandMarkTemplate(QStringLiteral("[&b]"), v), QStringLiteral("[]"));
    // Type 0 switches expansion off: only the outer blanks go, and even "&&" stays doubled.
    v.tpe = 0;
    EXPECT_EQ(ExpandMarkTemplate(QStringLiteral(" &m&&d "), v), QStringLiteral("&m&&d"));
}

// A tag is one character with a separator in second place, so "12 Back" is kept whole. Outer
// blanks go first: "  x-y  " becomes "x-y", then "y". A text of one or two characters leaves
// nothing, even without a separator.
TEST_F(MarksTest, StripLeadingTag)
{
    const std::vector<std::pair<QString, QString>> cases = {
        {"1 Back", "Back"},     {"A:Coat", "Coat"}, {"  x-y  ", "y"},
        {"2.Sleeve", "Sleeve"}, {"3,Cuff", "Cuff"}, {"12 Back", "12 Back"},
        {"Collar", "Collar"},   {"ab", ""},         {" a ", ""},
    };
    for (const auto &[text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(StripLeadingTag(text), expected);
    }
}

// Code that reuses a value must set the area itself, or the last piece's area carries over.
TEST_F(MarksTest, InitKeepsTheUnitAndTheArea)
{
    VarValue v = Coat();
    v.unitn = 9;
    v.unitname = QStringLiteral("unit");
    v.drt = v.mir = v.dlt = true;
    InitVarValue(v);
    EXPECT_EQ(v.tpe, 0);
    EXPECT_FALSE(v.date.isEmpty());
    EXPECT_EQ(v.pack, QStringLiteral(" "));
    EXPECT_TRUE(v.model.isEmpty() && v.detstr.isEmpty() && v.name1.isEmpty() && v.sizestr.isEmpty());
    EXPECT_EQ(v.sizen + v.basesize + v.deti + v.detn + v.compn + v.nofdet + v.packn + v.mn, 0);
    EXPECT_FALSE(v.drt || v.mir || v.dlt);
    EXPECT_EQ(v.len.n, 0);
    EXPECT_EQ(v.unitn, 9);
    EXPECT_EQ(v.unitname, QStringLiteral("unit"));
    EXPECT_FLOAT_EQ(v.square, 1234.5f);
    EXPECT_EQ(FindVarValueLen(v, u'A'), 0);
    EXPECT_EQ(FindVarValueLen(Coat(), u'A'), 1);
}

// The first half reads the defaults, as the test has stored nothing yet.
TEST_F(MarksTest, TemplateLinesOfTheSettings)
{
    MarkLines lines;
    ReadMarkTemplates(lines);
    EXPECT_EQ(lines[1], QStringLiteral("&m"));
    EXPECT_EQ(lines[2], QStringLiteral("&b&s"));
    EXPECT_EQ(lines[3], QStringLiteral("&d"));
    EXPECT_EQ(CountMarkLines(lines), 3);
    EXPECT_EQ(ReadMarkSize(), 10);
    EXPECT_EQ(ReadMarkWidth(), 7);

    // Stored blanks override the default templates, yet the count stays at 1 when all six lines
    // are blank.
    for (int i = 1; i <= 6; ++i)
        RegIni->WriteString(QStringLiteral("marks"), QStringLiteral("str%1").arg(i), QStringLiteral("  "));
    RegIni->WriteInteger(QStringLiteral("MARKS"), QStringLiteral("marksize"), 14);
    ReadMarkTemplates(lines);
    EXPECT_EQ(CountMarkLines(lines), 1);
    EXPECT_EQ(ReadMarkSize(), 14);
    RegIni->WriteString(QStringLiteral("marks"), QStringLiteral("str1"), QStringLiteral("&m"));
    RegIni->WriteString(QStringLiteral("marks"), QStringLiteral("str4"), QStringLiteral("&t"));
    ReadMarkTemplates(lines);
    EXPECT_EQ(CountMarkLines(lines), 4);
}

} // namespace
