/*
 * Runs parameter lines through the whole path they take: text is translated into the tables of
 * fixed and calculated parameters, changed values are written back as text, references are worked
 * out, and parameter files are read and written. The first tests feed lines straight to
 * Translate1Param, while Run takes complete program texts with their sections. The tables count
 * from 1, whereas lines of program text count from 0. A box that a step is meant to raise is
 * announced through Dialogs() before that step. The data object keeps its state within a test, so
 * a table of cases resets it where rows must not affect one another.
 */
#include "prog_fixture.h"

#include "pp_param.h"

#include "d_Common.h"
#include "d_unicod.h"
#include "p_codepage.h"

#include <memory>

namespace
{

// The length is found from the terminating zero, so the text must end with one, as a literal does.
QString S(const char16_t *text)
{
    return QString::fromUtf16(text);
}

} // namespace

// Parameter lines one by one, after "<a> = 5" stands as a fixed parameter.
TEST_F(ProgTest, ParameterLines)
{
    // One row stands for one line translated as the second parameter, after <a>.
    struct Case {
        const char *name;
        const char16_t *line;
        bool calc;
        bool ok;
        int32_t nerr; // the box's code; 0: none
        // Read only for accepted lines, which is why the refused rows can hold nullptr here and
        // false in the two fields below.
        const char16_t *idx;
        bool fixed;
        bool visible;
    };
    // The head's length counts its brackets: <w> is 3 and accepted, <> is 2 and refused, 18
    // letters make 20 and are accepted, 19 make 21 and are refused with code 4. The position of
    // the slash is counted after the opening bracket, so nine letters put it at 10 and ten letters
    // at 11. Rows that fail with code 0 are refusals without an error code;
    // SilentParameterFailureRaises13 shows what a whole program makes of such a line.
    const Case cases[] = {
        {"head of 3", u"<w> = 1", false, true, 0, u"w", true, true},
        {"head of 20", u"<abcdefghijklmnopqr> = 1", false, true, 0, u"abcdefghijklmnopqr", true, true},
        {"head of 2", u"<> = 1", false, false, 4, nullptr, false, false},
        {"head of 21", u"<abcdefghijklmnopqrs> = 1", false, false, 4, nullptr, false, false},
        {"hidden", u"<h< @ Hidden = 2", false, true, 0, u"h", true, false},
        {"not in angle brackets", u"(ab) = 1", false, false, 5, nullptr, false, false},
        {"/ at position 10", u"<abcdefghi/k> = 1", false, true, 0, u"abcdefghi/k", true, true},
        {"/ at position 11", u"<abcdefghij/k> = 1", false, false, 4, nullptr, false, false},
        {"blank identifier", u"< > = 1", false, false, 7, nullptr, false, false},
        {"already defined", u"<a> = 1", false, false, 9, nullptr, false, false},
        {"a reference makes it calculated", u"<r> = <a>", false, true, 0, u"r", false, true},
        {"CALCPARAM keeps a number calculated", u"<k> = 3", true, true, 0, u"k", false, true},
        {"range ignored by the check", u"<g> = 70 ; 30 ; 60", false, true, 0, u"g", true, true},
        {"undefined reference", u"<u> = <zz>", false, false, 19, nullptr, false, false},
        {"value that does not read", u"<u> = abc", false, false, 19, nullptr, false, false},
        {"second list empty", u"<u> = 1 : 1,2 :", false, false, 0, nullptr, false, false},
        {"list item not a number", u"<u> = 1 : 1,x : 3", false, false, 0, nullptr, false, false},
        {"one list only", u"<u> = 1 : 1,2", false, false, 0, nullptr, false, false},
        {"range without maximum", u"<u> = 1 ; 30", false, false, 0, nullptr, false, false},
        {"range that does not read", u"<u> = 1 ; 30 ; zz", false, false, 0, nullptr, false, false},
        {"initial value that does not read", u"<u> = 1 \\ zz", false, false, 0, nullptr, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from empty tables, otherwise the second parameter would not land at
        // index 2 and <a> would already be defined.
        data->InitProg(true);
        // Both are cleared by hand so that an error left by the row before cannot pass for this
        // row's result.
        data->HasErrors = false;
        data->nerr = 0;
        // <a> takes place 1 in the table of all parameters, in that of the fixed ones and in the
        // operator list. The rows "already defined" and "a reference makes it calculated" need it
        // to exist.
        ASSERT_TRUE(data->Translate1Param(QStringLiteral("<a> = 5"), false, false, false));
        if (c.nerr != 0)
            Dialogs().ExpectBox(TMsgKind::Error);
        // The first flag makes the parameter calculated even when its value is a plain number. The
        // second turns the range check on, and the third puts the value in place of the initial
        // value. With the check off, 70 passes against a range of 30 to 60.
        EXPECT_EQ(data->Translate1Param(S(c.line), c.calc, false, false), c.ok);
        EXPECT_EQ(data->nerr, c.nerr);
        EXPECT_EQ(data->HasErrors, c.nerr != 0);
        // A refused line must leave nothing behind: the counts stay at the one parameter and one
        // operator that <a> made.
        if (!c.ok) {
            EXPECT_EQ(data->cprog.parm.n, 1);
            EXPECT_EQ(data->coper.noper, 1);
            continue;
        }
        ASSERT_EQ(data->cprog.parm.n, 2);
        const param &p = data->cprog.parm.p[2];
        EXPECT_EQ(p.idx, S(c.idx));
        EXPECT_EQ(p.fixed, c.fixed);
        EXPECT_EQ(p.visible, c.visible);
        EXPECT_TRUE(p.exp);
        // <a> is fixed itself, so a second fixed parameter makes two, while a calculated one
        // leaves the fixed count at 1 and starts its own table.
        EXPECT_EQ(data->cprog.fixpar.n, c.fixed ? 2 : 1);
        EXPECT_EQ(data->cprog.calcpar.n, c.fixed ? 0 : 1);
        EXPECT_EQ(data->coper.oper[2].opt, c.fixed ? optype::opfixpar : optype::opcalcpar);
        // opn is the place within the parameter's own table, not among all parameters: 2 for a
        // fixed one behind <a>, 1 for the first calculated one.
        EXPECT_EQ(data->coper.oper[2].opn, 1 + (c.fixed ? 1 : 0));
    }
}

// One line with every part except the alias, followed by the two flags that change how the values
// are treated.
TEST_F(ProgTest, ParameterLineParts)
{
    // An arbitrary current line number, set so that its copy in the parameter's line field can be
    // recognised.
    data->cstr = 7;
    // The order of the parts matters: name after @, value after =, initial value after the
    // backslash, minimum and maximum after semicolons, two lists after colons, and a comment after
    // the exclamation mark.
    ASSERT_TRUE(data->Translate1Param(QStringLiteral("<W> @ Width = 40 \\ 38 ; 30 ; 60 : 1, 2,3 : 4 ! waist"),
                                      false, false, false));
    const param &p = data->cprog.fixpar.p[1];
    EXPECT_EQ(p.line, 7);
    // The kept text ends before the comment, and the blank in front of the exclamation mark goes
    // with it.
    EXPECT_EQ(p.algoritm, QStringLiteral("<W> @ Width = 40 \\ 38 ; 30 ; 60 : 1, 2,3 : 4"));
    EXPECT_EQ(p.name, QStringLiteral("Width"));
    EXPECT_FLOAT_EQ(p.val, 40);
    EXPECT_FLOAT_EQ(p.val0, 38);
    EXPECT_FLOAT_EQ(p.pmin, 30);
    EXPECT_FLOAT_EQ(p.pmax, 60);
    // Blanks are trimmed at the ends of a list but kept inside it, so "1, 2,3" stays as typed.
    EXPECT_EQ(p.st1, QStringLiteral("1, 2,3"));
    EXPECT_EQ(p.st2, QStringLiteral("4"));
    EXPECT_TRUE(p.alias.isEmpty());
    EXPECT_TRUE(data->ProgChanged);

    // init0 puts the value in place of the initial value.
    ASSERT_TRUE(data->Translate1Param(QStringLiteral("<V> = 12 \\ 10"), false, false, true));
    // The line itself gives 10 as the initial value; the last flag replaces it with the value 12.
    EXPECT_FLOAT_EQ(data->cprog.fixpar.p[2].val0, 12);
    // With the range check on, a value outside it is refused with the warning naming the parameter.
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, QStringLiteral("Depth"));
    EXPECT_FALSE(data->Translate1Param(QStringLiteral("<D> @ Depth = 70 ; 30 ; 60"), false, true, false));
    // 70 is above the maximum of 60, so the line is refused, but a warning does not count as an
    // error of the translation.
    EXPECT_FALSE(data->HasErrors);
}

// The range warning is its own text, not that of the malformed name whose key differs only in case.
TEST_F(ProgTest, ValueOutsideItsRangeSaysSo)
{
    // The expected phrase is in Russian, so the language setting is written first and the texts
    // are loaded after it.
    RegIni->WriteInteger(QStringLiteral("common"), QStringLiteral("language"), 0);
    InitTexts();
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, QStringLiteral("вне допустимого диапазона"));
    EXPECT_FALSE(data->Translate1Param(QStringLiteral("<D> @ Depth = 70 ; 30 ; 60"), false, true, false));
    // Must stop the test here when nothing was shown, since back() on an empty list is undefined.
    ASSERT_FALSE(Dialogs().Boxes().empty());
    EXPECT_TRUE(Dialogs().Boxes().back().text.contains(QStringLiteral("Depth")));
}

// A line that fails without a message still stops the translation with error 13 and its line.
TEST_F(ProgTest, SilentParameterFailureRaises13)
{
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, QStringLiteral("<u> = 1 ; 30"));
    // The faulty line has blanks around it, while the box is expected to quote the line's own
    // text.
    Run(QStringList{QStringLiteral(">PARAM"), QStringLiteral("<a> = 1"), QStringLiteral("  <u> = 1 ; 30  "),
                    QStringLiteral(">END")});
    EXPECT_TRUE(data->HasErrors);
    EXPECT_EQ(data->nerr, 13);
    // Lines count from 0 and the section line is one of them: >PARAM is 0, <a> is 1 and <u> is 2.
    EXPECT_EQ(data->errline, 2);
    // <a> was translated before the stop and stays in the table.
    EXPECT_EQ(data->cprog.parm.n, 1);
}

// The limit of 250 applies to fixed and calculated parameters together: 125 of each kind fill the
// table, and one more is refused with error 10.
TEST_F(ProgTest, ParameterTableFull)
{
    // arg replaces both marks %1, giving <p7> = 7 for i = 7, so the identifiers are all different.
    // Even numbers are made calculated, odd ones fixed.
    for (int i = 1; i <= 250; ++i)
        ASSERT_TRUE(data->Translate1Param(QStringLiteral("<p%1> = %1").arg(i), i % 2 == 0, false, false));
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, QStringLiteral("250"));
    EXPECT_FALSE(data->Translate1Param(QStringLiteral("<q> = 1"), false, false, false));
    EXPECT_EQ(data->nerr, 10);
    EXPECT_EQ(data->cprog.parm.n, 250);
}

// Checks the text built from separate edit strings first, then feeds such a text back to the
// translation.
TEST_F(ProgTest, FormParamTexts)
{
    struct Case {
        const char *name;
        // In the order of FormParam's arguments: identifier, alias, name, value, initial value,
        // minimum, maximum and the two lists.
        const char16_t *s1, *a, *s2, *sv, *sv0, *smi, *sma, *st1, *st2;
        bool vis;
        const char16_t *line;
    };
    // Parts that say nothing are left out: an initial value equal to the value or not a number,
    // and a range of 0 to 0. If just one list is empty, 0 is written for it, since a line with one
    // list only is refused by Translate1Param. A hidden parameter closes its head with < instead
    // of >, and an empty name still leaves the @ with two blanks before the equals sign.
    const Case cases[] = {
        {"same initial value", u"W", u"", u"Width", u"40", u"40", u"0", u"0", u"", u"", true,
         u"<W> @ Width = 40"},
        {"other initial value", u" W ", u"", u" Width ", u" 40 ", u"38", u"0", u"0", u"", u"", true,
         u"<W> @ Width = 40 \\38"},
        {"initial value not a number", u"W", u"", u"", u"40", u"x", u"0", u"0", u"", u"", true,
         u"<W> @  = 40"},
        {"alias, hidden, range", u"W", u" Al ", u"Width", u"40", u"40", u"30", u"60", u"", u"", false,
         u"<W / Al< @ Width = 40; 30; 60"},
        {"one list empty", u"W", u"", u"N", u"1", u"1", u"0", u"0", u"", u"2,3", true,
         u"<W> @ N = 1: 0: 2,3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The strings come with blanks at their ends in some rows; the built line must not carry
        // them over.
        EXPECT_EQ(FormParam(S(c.s1), S(c.a), S(c.s2), S(c.sv), S(c.sv0), S(c.smi), S(c.sma), S(c.st1),
                            S(c.st2), c.vis),
                  S(c.line));
    }
    // What FormParam writes reads back as the same parameter.
    ASSERT_TRUE(data->Translate1Param(FormParam(QStringLiteral("W"), QString(), QStringLiteral("Width"),
                                                QStringLiteral("40"), QStringLiteral("38"),
                                                QStringLiteral("30"), QStringLiteral("60"),
                                                QStringLiteral("1,2"), QStringLiteral("3"), false),
                                      false, false, false));
    // It is the first parameter of this test, hence index 1 among the fixed ones.
    const param &p = data->cprog.fixpar.p[1];
    EXPECT_EQ(p.name, QStringLiteral("Width"));
    EXPECT_FLOAT_EQ(p.val0, 38);
    EXPECT_FLOAT_EQ(p.pmax, 60);
    EXPECT_EQ(p.st2, QStringLiteral("3"));
    EXPECT_FALSE(p.visible);
}

// Three fixed parameters, two calculated ones (one of them in the PARAM section) and a point over them: new
// values go into the text, the fixed lines first with their initial values; the calculated ones follow them.
TEST_F(ProgTest, NewValuesAndInitialValues)
{
    // The kind does not depend on the section alone. <D> stands under >PARAM but refers to <A>, so
    // it is calculated, and <E> is a plain number made calculated by its section. That leaves A,
    // B, C as fixed 1 to 3 and D, E as calculated 1 and 2.
    Run(QStringList{QStringLiteral(">TITLE"), QStringLiteral("Yoke"), QStringLiteral(">PARAM"),
                    QStringLiteral("<A> @ Width = 40 \\ 38 ; 30 ; 60 : 1,2 : 3"), QStringLiteral("<B< = 10"),
                    QStringLiteral("<D> = <A>"), QStringLiteral("<C> = 5"), QStringLiteral(">CALCPARAM"),
                    QStringLiteral("<E> = 7"), QStringLiteral(">MAIN"),
                    QStringLiteral(".P. = <D>, <B> ! corner"), QStringLiteral(">END")});
    ASSERT_FALSE(data->HasErrors);
    ASSERT_EQ(data->cprog.fixpar.n, 3);
    ASSERT_EQ(data->cprog.calcpar.n, 2);
    // The trailing blank belongs to the returned text.
    EXPECT_EQ(data->TelmatParam(1), QStringLiteral("A (Width) "));

    // Writing val changes the table alone; the program text and the point keep the old width until
    // the rebuilding below.
    data->cprog.fixpar.p[1].val = 50;
    // Index 3 is <C>, because <D> takes no place among the fixed parameters.
    data->cprog.fixpar.p[3].val = 6;
    data->TranslateProgWithNewParam();
    EXPECT_FALSE(data->HasErrors);
    // <A> keeps its initial 38, <C> gains \5 because its value moved from 5 to 6, and <B> gets
    // none because its value is still the initial one. <D> moves under >CALCPARAM. The 14
    // characters of the point's formula are padded to 25 before the comment.
    const QStringList expected{QStringLiteral(">TITLE"),
                               QStringLiteral("Yoke"),
                               QStringLiteral(">PARAM"),
                               QStringLiteral("<A> @ Width = 50 \\38; 30; 60: 1,2: 3"),
                               QStringLiteral("<B< @  = 10"),
                               QStringLiteral("<C> @  = 6 \\5"),
                               QStringLiteral(">CALCPARAM"),
                               QStringLiteral("<D> = <A>"),
                               QStringLiteral("<E> = 7"),
                               QStringLiteral(">MAIN"),
                               QStringLiteral(".P. = <D>, <B>").leftJustified(25) +
                                   QStringLiteral(" ! corner"),
                               QStringLiteral(">END")};
    EXPECT_EQ(data->cprog.prg, expected);
    // Translated again from the new text: the point follows the new width.
    ASSERT_EQ(data->cprog.nelem, 1);
    // The x comes from <A> through <D>, so 50 here shows that the calculated parameter was worked
    // out again too.
    EXPECT_FLOAT_EQ(data->cprog.elem[1].l1.x, 50);
    EXPECT_FLOAT_EQ(data->cprog.elem[1].l1.y, 10);
    // The hidden state survives because it is written into the text as <B< and read from there.
    EXPECT_FALSE(data->cprog.fixpar.p[2].visible);

    // Back to the initial values: the values change at once, the text on the next rebuilding.
    data->RestoreParam0();
    EXPECT_FLOAT_EQ(data->cprog.fixpar.p[1].val, 38);
    EXPECT_EQ(data->cprog.prg[3], QStringLiteral("<A> @ Width = 50 \\38; 30; 60: 1,2: 3"));
    data->TranslateProgWithNewParam();
    // With the value back at 38 it equals the initial value, so the part after the backslash
    // disappears.
    EXPECT_EQ(data->cprog.prg[3], QStringLiteral("<A> @ Width = 38; 30; 60: 1,2: 3"));
    EXPECT_FLOAT_EQ(data->cprog.elem[1].l1.x, 38);
}

// Distances, angles and lengths along curves between points placed by hand.
TEST_F(ProgTest, ExpressionReferences)
{
    // A and B lie 30 across and 40 up from each other, which makes the distance a round 50 and the
    // direction 53.1301 degrees. C is straight above A, at 90 degrees.
    AddPoint("A", 0, 0);
    AddPoint("B", 30, 40);
    AddPoint("C", 0, 10);
    AddPoint("ABCD", 1, 1); // a name of five characters is stored as its first four
    // X and Y are given here as points of the curve and were not added with AddPoint.
    AddElement(etype::prgpolyline, {{"A", {0, 0}}, {"X", {10, 0}}, {"Y", {10, 10}}, {"B", {30, 40}}});
    ASSERT_TRUE(data->Translate1Param(QStringLiteral("<w> = 2.5"), false, false, false));

    struct Case {
        const char *name;
        const char16_t *text;
        // Decides what a reference yields: |A_B| is the length 50 as param1 and the direction in
        // degrees as param2.
        paramtype pt;
        bool ok;
        // Compared for successful rows only; the 0 in the failing ones means nothing.
        float value;
        // True as soon as the text holds a reference, even one that cannot be resolved; a plain
        // number leaves it false.
        bool hasCalc;
    };
    // From Y to B it is 20 across and 30 up, the square root of 1300, about 36.0555; with the two
    // straight runs of 10 the whole is 56.0555.
    const float polyline = 10 + 10 + 36.0555f;
    // The angle of three names is measured at the middle one, from the first name to the last: B
    // lies at 53.1301 degrees and C at 90 as seen from A, so |B_A_C| is 36.8699 and the reverse
    // order gives the same with a minus. A length along a curve has no direction, so the tilde
    // form fails as param2. A name in a reference is not shortened before the search, which is why
    // ABCDE misses the stored ABCD.
    const Case cases[] = {
        {"plain number", u" 12.5 ", paramtype::param1, true, 12.5f, false},
        {"parameter", u"<w>", paramtype::param1, true, 2.5f, true},
        {"bar pair as distance", u"|A_B|", paramtype::param1, true, 50, true},
        {"arithmetic over references", u"(|A_B| + <w>) * 2", paramtype::param1, true, 105, true},
        {"a bar group without brackets in a formula", u"|A_B|/2 - 5", paramtype::param1, true, 20, true},
        {"formula that does not read", u"<w> * * 2", paramtype::param1, false, 0, true},
        {"bar pair already bracketed", u"<|A_B|>", paramtype::param1, true, 50, true},
        {"bar pair as direction", u"|A_B|", paramtype::param2, true, 53.1301f, true},
        {"direction downwards", u"|B_A|", paramtype::param2, true, -126.8699f, true},
        {"three names: angle at the middle one", u"|B_A_C|", paramtype::param2, true, 36.8699f, true},
        {"three names, other way round", u"|C_A_B|", paramtype::param2, true, -36.8699f, true},
        {"tilde along the polyline", u"~A_X_B~", paramtype::param1, true, polyline, true},
        {"tilde ignores an undefined middle name", u"~A_K_B~", paramtype::param1, true, polyline, true},
        {"tilde from the far end", u"~B_X~", paramtype::param1, true, 36.0555f + 10, true},
        {"tilde where an angle is expected", u"~A_B~", paramtype::param2, false, 0, true},
        {"tilde with no curve holding both", u"~A_C~", paramtype::param1, false, 0, true},
        {"undefined point", u"|A_Q|", paramtype::param1, false, 0, true},
        {"long name found by its stored form only", u"|ABCDE_A|", paramtype::param1, false, 0, true},
        {"undefined parameter", u"<zz>", paramtype::param1, false, 0, true},
        {"parameter names are case-sensitive", u"<W>", paramtype::param1, false, 0, true},
        {"empty reference", u"< >", paramtype::param1, false, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // No successful row expects -1, so a call that returns true without setting the value is
        // noticed.
        float value = -1;
        EXPECT_EQ(data->CalculateStr(S(c.text), c.pt, value), c.ok);
        // The text is recorded on success as well as on failure.
        EXPECT_EQ(data->errstr, S(c.text));
        EXPECT_EQ(data->HasCalc, c.hasCalc);
        if (c.ok) {
            // The expected values are rounded to four decimals, hence the tolerance.
            EXPECT_NEAR(value, c.value, 0.0002f);
        }
    }
    float value = 0;
    ASSERT_TRUE(data->CalculateStr(QStringLiteral("|B_A_C|"), paramtype::param2, value));
    // After an angle, bsx1 holds the middle point and bsx2 the first one named.
    EXPECT_EQ(data->bsx1.ids, QStringLiteral("A"));
    EXPECT_EQ(data->bsx2.ids, QStringLiteral("B"));
    // The hint is the value as text, or the message E0 when the expression cannot be worked out.
    EXPECT_EQ(data->CalcEditHint(QStringLiteral("|A_B|")), QStringLiteral("50"));
    EXPECT_EQ(data->CalcEditHint(QStringLiteral("|A_Q|")), PatternMsg(QStringLiteral("E0")));
}

// ---- the parameter file -------------------------------------------------------------------------------

class ParamFileTest : public ProgTest
{
protected:
    std::unique_ptr<ovoparameters> table = std::make_unique<ovoparameters>();
};

// Files of each format as older programs wrote them; the parts a format lacks stay cleared.
TEST_F(ParamFileTest, ReadsEveryFormat)
{
    // A file with plain strings holds names as bytes of the ANSI code page, so the Cyrillic name
    // has to be converted before it is put among them.
    const QByteArray width = ToAnsi(QStringLiteral("Ширина"));
    struct Case {
        const char *name;
        QByteArray bytes;
        QString name1;
        float pmax;
        QString comment, alias, size, st1;
    };
    // The first line gives the count and the format, and from 318 on a flag for coded strings. In
    // a coded file a character takes four hexadecimal digits, so 0057 is read as W, while the size
    // and the lists stay plain. The rows end their lines with CR LF or with LF alone, and both
    // must read. Numbers are split at blanks, so their padding may vary.
    const Case cases[] = {
        {"197: identifiers, names, values", "2 197\r\nW\r\nWidth\r\n40.00\r\nL\r\nLength\r\n60.50\r\n",
         QStringLiteral("Width"), 0, QString(), QString(), QString(), QString()},
        {"250: comment, aliases, size, no range",
         "2 250\nW\nWidth\n40.00\nL\nLength\n60.50\n\n\nBlock\nwa\nla\n44-46\n", QStringLiteral("Width"), 0,
         QStringLiteral("Block"), QStringLiteral("wa"), QStringLiteral("44-46"), QString()},
        {"318, plain strings",
         "2   318 0\r\nW\r\n" + width +
             "\r\n40.00    30.00    60.00\r\nL\r\nLength\r\n60.50 0 "
             "0\r\n\r\n\r\nBlock\r\nwa\r\nla\r\n44-46\r\n1,2\r\n3\r\n4\r\n5\r\n",
         QStringLiteral("Ширина"), 60, QStringLiteral("Block"), QStringLiteral("wa"), QStringLiteral("44-46"),
         QStringLiteral("1,2")},
        {"371, coded strings",
         "2   371 1\r\n0057\r\n0428043804400438043D0430\r\n  40.00    30.00    60.00\r\n004C\r\n004C\r\n  "
         "60.50     0.00     0.00\r\n\r\n\r\n0042\r\n00770061\r\n\r\n44-46\r\n1,2\r\n3\r\n\r\n\r\n",
         QStringLiteral("Ширина"), 60, QStringLiteral("B"), QStringLiteral("wa"), QStringLiteral("44-46"),
         QStringLiteral("1,2")},
        {"3330 reads as 333",
         "2  3330 0\r\nW\r\n" + width +
             "\r\n40 30 60\r\nL\r\nLength\r\n60.5 0 "
             "0\r\n\r\n\r\nBlock\r\nwa\r\nla\r\n44-46\r\n1,2\r\n3\r\n\r\n\r\n",
         QStringLiteral("Ширина"), 60, QStringLiteral("Block"), QStringLiteral("wa"), QStringLiteral("44-46"),
         QStringLiteral("1,2")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        *table = ovoparameters();
        // Set beforehand so that the check below proves reading clears the flag.
        table->p[1].fixed = true;
        int32_t n = -1;
        ASSERT_TRUE(ReadParam(WriteFile(QStringLiteral("p.prm"), c.bytes), n, *table));
        EXPECT_EQ(n, 2);
        // The count comes back through n alone; the table's own n is left to the caller.
        EXPECT_EQ(table->n, 0);
        const param &w = table->p[1];
        EXPECT_EQ(w.idx, QStringLiteral("W"));
        EXPECT_EQ(w.name, c.name1);
        EXPECT_FLOAT_EQ(w.val, 40);
        // The file has no initial value, so the value read serves as both.
        EXPECT_FLOAT_EQ(w.val0, 40);
        EXPECT_FLOAT_EQ(w.pmax, c.pmax);
        EXPECT_FALSE(w.fixed);
        EXPECT_EQ(w.alias, c.alias);
        EXPECT_EQ(w.st1, c.st1);
        EXPECT_FLOAT_EQ(table->p[2].val, 60.5f);
        EXPECT_EQ(table->commentx, c.comment);
        EXPECT_EQ(table->size, c.size);
    }
}

// The same table goes out with plain and with coded strings and must come back equal, with
// Cyrillic text among the names.
TEST_F(ParamFileTest, WriteThenRead)
{
    // UnicodeModels is a global that chooses the string form when writing, so its former value is
    // put back at the end.
    const bool savedUnicode = UnicodeModels;
    for (const bool unicode : {false, true}) {
        SCOPED_TRACE(unicode);
        UnicodeModels = unicode;
        auto written = std::make_unique<ovoparameters>();
        // WriteParam has no count argument and takes it from the table, unlike ReadParam, which
        // returns it separately.
        written->n = 2;
        written->commentx = QStringLiteral("Блок юбки");
        written->size = QStringLiteral("44-46");
        const QString names[] = {QStringLiteral("Ширина"), QStringLiteral("Length")};
        for (int i = 1; i <= 2; ++i) {
            param &p = written->p[i];
            p.idx = QStringLiteral("P%1").arg(i);
            p.name = names[i - 1];
            p.alias = QStringLiteral("al%1").arg(i);
            // 40.25 and 80.5 are exact with two decimals, so nothing is lost on the way through
            // the file.
            p.val = 40.25f * i;
            p.val0 = p.val;
            p.pmin = 30;
            p.pmax = 99.5f;
            p.st1 = QStringLiteral("1,2");
            p.st2 = QStringLiteral("3");
        }
        const QString file = Home() + QStringLiteral("p.prm");
        ASSERT_TRUE(WriteParam(file, *written));
        const QByteArray bytes = ReadBytes(file);
        // The format is 371 in both passes; the last figure alone tells how the strings are
        // stored.
        EXPECT_TRUE(bytes.startsWith(unicode ? "2   371 1\r\n" : "2   371 0\r\n"));
        EXPECT_TRUE(bytes.contains("\r\n  40.25    30.00    99.50\r\n"));
        int32_t n = 0;
        ASSERT_TRUE(ReadParam(file, n, *table));
        ASSERT_EQ(n, 2);
        for (int i = 1; i <= 2; ++i) {
            const param &a = written->p[i], &b = table->p[i];
            EXPECT_EQ(b.idx, a.idx);
            EXPECT_EQ(b.name, a.name);
            EXPECT_EQ(b.alias, a.alias);
            EXPECT_FLOAT_EQ(b.val, a.val);
            EXPECT_FLOAT_EQ(b.pmin, a.pmin);
            EXPECT_FLOAT_EQ(b.pmax, a.pmax);
            EXPECT_EQ(b.st1, a.st1);
            EXPECT_EQ(b.st2, a.st2);
        }
        EXPECT_EQ(table->commentx, written->commentx);
        EXPECT_EQ(table->size, written->size);
    }
    UnicodeModels = savedUnicode;
}

// Damaged files are refused whole: n is 0 and the caller's table keeps what it held.
TEST_F(ParamFileTest, DamagedFilesLeaveTheTable)
{
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    // 251 is one more than the table's 250 parameters. The last two rows fail after W and Width
    // have been read, so the caller's table may be filled only once the whole reading has
    // succeeded.
    const Case cases[] = {
        {"count of 251", "251   371 0\r\n"},
        {"negative count", "-1   371 0\r\n"},
        {"count not a number", "x   371 0\r\n"},
        {"no format", "1\r\n"},
        {"value not a number", "1   371 0\r\nW\r\nWidth\r\nabc 0 0\r\n"},
        {"range missing", "1   371 0\r\nW\r\nWidth\r\n40\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Marks in the table that a refused file must not overwrite.
        table->p[1].idx = QStringLiteral("kept");
        table->commentx = QStringLiteral("kept");
        // Starts at something other than 0 to show that a failure sets it.
        int32_t n = 5;
        EXPECT_FALSE(ReadParam(WriteFile(QStringLiteral("bad.prm"), c.bytes), n, *table));
        EXPECT_EQ(n, 0);
        EXPECT_EQ(table->p[1].idx, QStringLiteral("kept"));
        EXPECT_EQ(table->commentx, QStringLiteral("kept"));
    }
    int32_t n = 5;
    EXPECT_FALSE(ReadParam(Home() + QStringLiteral("missing.prm"), n, *table));
    EXPECT_EQ(n, 0);

    // A file that ends early keeps the parameters it does not reach.
    table->p[2].idx = QStringLiteral("second");
    // The header promises two parameters and the file holds one. Reading succeeds and n is the
    // promised 2, so the second entry is whatever the table held before.
    ASSERT_TRUE(ReadParam(WriteFile(QStringLiteral("short.prm"), "2   371 0\r\nW\r\nWidth\r\n40 30 60\r\n"),
                          n, *table));
    EXPECT_EQ(n, 2);
    EXPECT_EQ(table->p[1].idx, QStringLiteral("W"));
    EXPECT_EQ(table->p[2].idx, QStringLiteral("second"));
}
