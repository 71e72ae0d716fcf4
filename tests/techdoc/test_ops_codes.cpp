// Operation codes: composing, splitting, setting and replacing their parts; the kind and type letters and
// names; the number as the settings show it.
#include "ops_fixture.h"

#include "d_regini.h"

using OpCodes = OpsTest;

// Each number is padded on the left to three digits but never cut, so "1234" makes a 13-character
// code and moves the later parts one place right. Empty letters take no place either: the fourth
// result has ten characters and its digits start at index 0.
TEST_F(OpCodes, ComposedFromLettersAndThreePaddedNumbers)
{
    const struct {
        const char *name;
        QString kind, type, num, sub, var, code;
    } cases[] = {
        {"padded with zeros", u"Р"_s, u"М"_s, u"7"_s, u""_s, u"2"_s, u"РМ007000002X"_s},
        {"full texts kept", u"С"_s, u"M"_s, u"123"_s, u"045"_s, u"001"_s, u"СM123045001X"_s},
        {"a longer text is kept whole", u"Р"_s, u"П"_s, u"1234"_s, u"1"_s, u"1"_s, u"РП1234001001X"_s},
        {"empty letters", u""_s, u""_s, u""_s, u""_s, u""_s, u"000000000X"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both calls must agree, which also pins the order of the fields in the parts structure:
        // kind, type, number, sub-number, variant.
        EXPECT_EQ(ComposeOpCode(c.kind, c.type, c.num, c.sub, c.var), c.code);
        EXPECT_EQ(ComposeOpCodeFromParts({c.kind, c.type, c.num, c.sub, c.var}), c.code);
    }
}

TEST_F(OpCodes, PartsAreReadWithTheirFallbacks)
{
    // The number is read from index 2, the sub-number from 5 and the variant from 8, three
    // characters each. A part that is missing or not all digits falls back to 000, or to 001 for
    // the variant. A part cut short by the end of the text is returned as it stands: "РМ0050"
    // gives "005" and then "0".
    const struct {
        const char *name;
        QString code, num, sub, var;
        int32_t number;
    } cases[] = {
        {"full code", u"РМ007012003X"_s, u"007"_s, u"012"_s, u"003"_s, 7},
        {"fresh line", u"............"_s, u"000"_s, u"000"_s, u"001"_s, 0},
        {"empty", u""_s, u"000"_s, u"000"_s, u"001"_s, 0},
        {"blanks only", u"     "_s, u"000"_s, u"000"_s, u"001"_s, 0},
        {"two digits and a full stop", u"РМ12.000001X"_s, u"000"_s, u"000"_s, u"001"_s, 0},
        {"shorter than nine", u"РМ0050"_s, u"005"_s, u"0"_s, u"001"_s, 5},
        {"number only in part", u"РМ05"_s, u"05"_s, u"000"_s, u"001"_s, 5},
        {"letters only", u"РМ"_s, u"000"_s, u"000"_s, u"001"_s, 0},
        {"letters in the variant", u"РМ005002abcX"_s, u"005"_s, u"002"_s, u"001"_s, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetOpCodeNumText(c.code), c.num);
        EXPECT_EQ(GetOpCodeSubText(c.code), c.sub);
        EXPECT_EQ(GetOpCodeVarText(c.code), c.var);
        EXPECT_EQ(GetOpCodeNum(c.code), c.number);
    }
}

TEST_F(OpCodes, NumbersAreSetIntoTheirPositions)
{
    // The setters differ at the low end: number 0 is written as 000, while sub-number 0 leaves the
    // code alone, as does a negative number. Values above 999 are held at 999 to keep the
    // three-digit width. A short code is filled with zeros only up to the end of the part being
    // set, so no closing X is added.
    enum Which { Num, Sub, Var };
    const struct {
        const char *name;
        Which which;
        QString code;
        int32_t n;
        QString result;
    } cases[] = {
        {"two letters and 5", Num, u"РМ"_s, 5, u"РМ005"_s},
        {"number above 999", Num, u"РМ"_s, 1234, u"РМ999"_s},
        {"number 0", Num, u"РМ007000002X"_s, 0, u"РМ000000002X"_s},
        {"negative number", Num, u"РМ007000002X"_s, -1, u"РМ007000002X"_s},
        {"full code keeps its end", Num, u"РМ007000002X"_s, 42, u"РМ042000002X"_s},
        {"sub-number pads to eight", Sub, u"РМ005"_s, 12, u"РМ005012"_s},
        {"sub-number 0 refused", Sub, u"РМ005"_s, 0, u"РМ005"_s},
        {"variant pads to eleven", Var, u"РМ"_s, 3, u"РМ000000003"_s},
        {"variant of a full code", Var, u"РМ007000002X"_s, 9, u"РМ007000009X"_s},
        {"variant above 999", Var, u"РМ007000002X"_s, 5000, u"РМ007000999X"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The setters change their argument in place, so each case works on a copy of the constant
        // table's text.
        QString code = c.code;
        if (c.which == Num)
            SetOpCodeNum(code, c.n);
        else if (c.which == Sub)
            SetOpCodeSub(code, c.n);
        else
            SetOpCodeVar(code, c.n);
        EXPECT_EQ(code, c.result);
    }
}

TEST_F(OpCodes, SplitAndReplaceUseTheCurrentLetters)
{
    OpCodeParts parts;
    // The letters come from kind 2 and type 3, not from the code, whose own ХХ is ignored; only
    // the digits are read from it.
    SplitOpCode(2, 3, u"ХХ007012003X"_s, parts);
    EXPECT_EQ(parts.Kind, u"М");
    EXPECT_EQ(parts.Type, u"M"); // the Latin capital
    EXPECT_EQ(parts.Num, u"007");
    EXPECT_EQ(parts.Sub, u"012");
    EXPECT_EQ(parts.Var, u"003");

    // ПП differs from the letters of kind 2 and type 3, so the results show which were used. A
    // valid part rebuilds the code with МM before replacing, while parts 0 and 6 return it
    // untouched, ПП included.
    const QString code = u"ПП007012003X"_s;
    const struct {
        int32_t part;
        QString text, result;
    } cases[] = {
        {1, u"А"_s, u"АM007012003X"_s},
        {2, u"Ф"_s, u"МФ007012003X"_s},
        {3, u"15"_s, u"МM015012003X"_s},
        {4, u"1"_s, u"МM007001003X"_s},
        {5, u"2"_s, u"МM007012002X"_s},
        {0, u"9"_s, code},
        {6, u"9"_s, code},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.part);
        QString result;
        ReplaceOpCodePart(2, 3, code, result, c.text, c.part);
        EXPECT_EQ(result, c.result);
    }

    // A program in another language rebuilds stored codes with its own letters.
    KindLetters = u"PMSAIR"_s;
    // Type 9 is past the last type letter and yields X, while kind 2 now picks M from the new set.
    SplitOpCode(2, 9, code, parts);
    EXPECT_EQ(ComposeOpCodeFromParts(parts), u"MX007012003X");
}

TEST_F(OpCodes, LettersAndNamesOfKindsAndTypes)
{
    StartTechRecords();
    EXPECT_EQ(GetWorkKindLetter(1), u"Р");
    EXPECT_EQ(GetWorkKindLetter(6), u"П");
    EXPECT_EQ(GetOpTypeLetter(8), u"Х");
    // Numbering starts at 1, so 0 is out of range just like 7.
    for (int32_t n : {-1, 0, 7})
        EXPECT_EQ(GetWorkKindLetter(n), u"X") << n;
    EXPECT_EQ(GetOpTypeLetter(9), u"X");

    EXPECT_EQ(WorkKindLetterIndex(u'М'), 2);
    EXPECT_EQ(OpTypeLetterIndex(u'M'), 3);
    EXPECT_EQ(OpTypeLetterIndex(u'm'), 3); // Latin letters are taken as capitals
    // Cyrillic small letters are not raised to capitals, so this one is not found and gives 0.
    EXPECT_EQ(WorkKindLetterIndex(u'м'), 0);
    EXPECT_EQ(WorkKindLetterIndex(u'X'), 0);

    EXPECT_EQ(GetWorkKindName(2), u"машинная");
    EXPECT_EQ(GetOpTypeName(5), u"ВТО");
    // Type 8 has a letter but a blank name, the same single space that an unknown number gives, so
    // a blank name does not prove the number invalid.
    EXPECT_EQ(GetOpTypeName(8), u" ");
    for (int32_t n : {0, 7, 100})
        EXPECT_EQ(GetWorkKindName(n), u" ") << n;
    EXPECT_EQ(GetOpTypeName(9), u" ");
    EndTechRecords();
}

TEST_F(OpCodes, NumberShownAsTheSettingSays)
{
    // The prefix is the variant less one: 003 gives "2 ". Variant 001 gives nothing, and a code
    // without a variant counts as 001.
    EXPECT_EQ(GetOpCodeVarPrefix(u"РМ007000003X"_s), u"2 ");
    EXPECT_EQ(GetOpCodeVarPrefix(u"РМ007000001X"_s), u"");
    EXPECT_EQ(GetOpCodeVarPrefix(u"РМ007"_s), u"");

    Op line;
    InitNewOp(line);
    line.OpCode = u"РМ007000003X"_s;
    const struct {
        int32_t setting;
        QString shown;
    } cases[] = {{0, u"РМ007000003X"_s}, {1, u"2 007"_s}, {2, u" "_s}, {-1, u" "_s}};
    // The default has to be checked before the loop writes the setting. It matches setting 0, the
    // whole code; 1 joins the prefix and the number, and the other values tried show one space.
    EXPECT_EQ(FormatOpNumber(line), u"РМ007000003X") << "default";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.setting);
        RegIni->WriteInteger(u"Technolog"_s, u"opercodetype"_s, c.setting);
        EXPECT_EQ(FormatOpNumber(line), c.shown);
    }
}
