/*
 * Works out arithmetic text in two stages. EvalFormulaBrackets reduces each bracketed part to a
 * number inside the text, and EvalFormulaValue then splits the flat rest into terms, each carrying
 * the operator on its left, and merges neighbours one kind of operator at a time. A text with
 * brackets must go through the first before the second. FormulaOpError carries a refused division
 * or power from ApplyFormulaOp back to that merging loop.
 */
#include "d_formula.h"

#include "d_Common.h"

#include <array>
#include <cmath>
#include <vector>

bool FormulaOpError = false;

namespace
{

bool IsFormulaOp(QChar c)
{
    return c == u'*' || c == u'+' || c == u'-' || c == u'/' || c == u'^';
}

int32_t OpCode(QChar c)
{
    switch (c.unicode()) {
    case u'+':
        return FormulaAdd;
    case u'-':
        return FormulaSub;
    case u'*':
        return FormulaMul;
    case u'/':
        return FormulaDiv;
    default:
        return FormulaPow;
    }
}

// Runs of signs folded: an odd number of "-" makes "-", any other run "+"; a run at the end is dropped.
QString FoldSigns(const QString &s)
{
    QString out;
    qsizetype i = 0;
    while (i < s.size()) {
        if (s[i] != u'+' && s[i] != u'-') {
            out += s[i++];
            continue;
        }
        int32_t minus = 0;
        while (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
            minus += s[i++] == u'-' ? 1 : 0;
        if (i < s.size())
            out += minus % 2 == 1 ? u'-' : u'+';
    }
    return out;
}

struct Term {
    int32_t op = FormulaNoOp;
    float v = 0;
};

} // namespace

// Sets FormulaOpError on a refused operation but does not clear it, so a direct caller must reset
// it first. A divisor within 0.001 of zero is refused, and so is a power of a negative base.
float ApplyFormulaOp(int32_t op, float left, float right)
{
    switch (op) {
    case FormulaAdd:
        return left + right;
    case FormulaSub:
        return left - right;
    case FormulaMul:
        return left * right;
    case FormulaDiv:
        if (std::fabs(right) <= 0.001f) {
            FormulaOpError = true;
            return 0;
        }
        return left / right;
    case FormulaPow:
        if (left > 0)
            return float(std::exp(double(right) * std::log(double(left))));
        if (left == 0)
            return 0;
        FormulaOpError = true;
        return 0;
    default:
        return right;
    }
}

bool EvalFormulaValue(const QString &s, float &value)
{
    value = 0;
    QString text = s;
    text.remove(u' ');
    text.remove(u'\t');
    text = FoldSigns(text);
    std::vector<Term> terms;
    int32_t op = FormulaNoOp;
    qsizetype start = 0;
    // Adds the text from start up to end as one term with the operator read before it; an
    // unreadable number or a 101st term fails the formula.
    auto take = [&](qsizetype end) {
        float v = 0;
        if (!TextToSingle(text.mid(start, end - start).trimmed(), v) ||
            int32_t(terms.size()) >= MaxFormulaTerms)
            return false;
        terms.push_back({op, v});
        return true;
    };
    for (qsizetype i = 1; i < text.size(); ++i) {
        // An operator right after another one is the sign of the next number.
        if (!IsFormulaOp(text[i]) || i == start)
            continue;
        if (!take(i))
            return false;
        op = OpCode(text[i]);
        start = i + 1;
    }
    if (!take(text.size()))
        return false;
    // Powers first, then divisions, products, differences and sums, each from left to right.
    FormulaOpError = false;
    // Differences must go before sums: 10-2+3 gives 8+3 = 11, while sums first would give 10-5. In
    // the same way 6/2*3 divides first and gives 9.
    for (const int32_t pass : {FormulaPow, FormulaDiv, FormulaMul, FormulaSub, FormulaAdd}) {
        for (size_t k = 1; k < terms.size();) {
            if (terms[k].op != pass) {
                ++k;
                continue;
            }
            terms[k - 1].v = ApplyFormulaOp(pass, terms[k - 1].v, terms[k].v);
            terms.erase(terms.begin() + ptrdiff_t(k));
        }
        if (FormulaOpError)
            return false;
    }
    value = terms.front().v;
    return true;
}

bool EvalFormulaText(QString &s)
{
    float v = 0;
    if (!EvalFormulaValue(s, v))
        return false;
    s = FloatToShortText(v);
    return true;
}

bool EvalFormulaBrackets(QString &s)
{
    // An opening bracket must follow an operator, another opening bracket or nothing, so 2(3)
    // fails before s is touched. A failure in the loop below can leave s partly replaced.
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] != u'(')
            continue;
        qsizetype k = i - 1;
        while (k >= 0 && s[k] == u' ')
            --k;
        if (k >= 0 && !IsFormulaOp(s[k]) && s[k] != u'(')
            return false;
    }
    for (;;) {
        const qsizetype first = s.indexOf(u'(');
        const qsizetype close = first < 0 ? -1 : s.indexOf(u')', first);
        if (close < 0)
            break;
        // The last opening bracket before the first closing one makes an innermost pair: 5-(2-4)
        // becomes 5--2, which FoldSigns later turns into 5+2.
        const qsizetype open = s.lastIndexOf(u'(', close);
        QString inner = s.mid(open + 1, close - open - 1);
        if (!EvalFormulaText(inner))
            return false;
        s.replace(open, close - open + 1, inner);
    }
    return !s.contains(u'(');
}
