// The formula evaluator: arithmetic written as text.
#include "d_formula.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

namespace
{

struct Case {
    const char *text;
    bool ok;
    float value;
};

// Brackets first, then the rest, as every caller does.
bool Eval(const QString &text, float &v)
{
    // The evaluators work on the text in place, so they get a copy. A bracket error ends the
    // evaluation before the rest is read.
    QString s = text;
    return EvalFormulaBrackets(s) && EvalFormulaValue(s, v);
}

// Sum(3) gives "1+1+1", a formula with a chosen count of numbers.
QString Sum(int32_t numbers)
{
    QStringList ones;
    for (int32_t k = 0; k < numbers; ++k)
        ones << QStringLiteral("1");
    return ones.join(u'+');
}

} // namespace

TEST(FormulaTest, TableOfFormulas)
{
    // Equal operators go from left to right, so 2^3^2 is 8^2 = 64. A bracket is written back with
    // four decimals, so (1/3)*3 is 0.3333 * 3 = 0.9999. A divisor of 0.001 or -0.001 counts as
    // zero, while 0.0011 still divides.
    const Case cases[] = {
        {"2*-3", true, -6},
        {"4-(2-5)", true, 7},
        {"2--3", true, 5},
        {"- -+-2", true, -2},
        {"5+", true, 5},
        {" 1.5 * 4 ", true, 6},
        {"2+3*4", true, 14},
        {"8/2*4", true, 16},
        {"2^3^2", true, 64},
        {"10-2-3", true, 5},
        {"1/0.001", false, 0},
        {"1/0.0011", true, 909.0909f},
        {"1/-0.001", false, 0},
        {"(-8)^0.5", false, 0},
        {"0^2", true, 0},
        {"(1/3)*3", true, 0.9999f},
        {"((1+2)*(3+(4-1)))", true, 18},
        {"3(2+1)", false, 0},
        {"2*(3", false, 0},
        {"1+2)", false, 0},
        {"", false, 0},
        {"2*x", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        float v = -1;
        EXPECT_EQ(Eval(QString::fromUtf8(c.text), v), c.ok);
        if (c.ok) {
            EXPECT_NEAR(v, c.value, 0.0005);
        }
    }
    float v = 0;
    // A formula holds up to 100 numbers; one more is refused.
    EXPECT_TRUE(Eval(Sum(100), v));
    EXPECT_EQ(v, 100);
    EXPECT_FALSE(Eval(Sum(101), v));
}

TEST(FormulaTest, TextsKeepFourDecimalsAndBracketsLeaveTheRest)
{
    QString s = QStringLiteral("1/3");
    ASSERT_TRUE(EvalFormulaText(s));
    EXPECT_EQ(s, QStringLiteral("0.3333"));
    s = QStringLiteral("10/4");
    ASSERT_TRUE(EvalFormulaText(s));
    EXPECT_EQ(s, QStringLiteral("2.5"));
    s = QStringLiteral("2*(1+(2*3)) - 1");
    ASSERT_TRUE(EvalFormulaBrackets(s));
    EXPECT_EQ(s, QStringLiteral("2*7 - 1"));
    // As many opening as closing brackets, but in the wrong order.
    s = QStringLiteral("2)*(3");
    EXPECT_FALSE(EvalFormulaBrackets(s));
    // A failed operation is told to the caller of the operation too.
    FormulaOpError = false;
    // A negative base is refused even for a whole exponent: the result is 0, not 4. The flag is
    // cleared first so that only this call can have set it.
    EXPECT_EQ(ApplyFormulaOp(FormulaPow, -2, 2), 0);
    EXPECT_TRUE(FormulaOpError);
}
