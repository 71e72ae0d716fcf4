/*
 * Evaluates the expressions of a piece program, turns its parameter lines into records, and reads
 * and writes the parameter file. CalculateStr asks ReferenceValue for the number behind each
 * angle-bracketed reference and leaves the arithmetic to EvaluateFormula. Translate1Param stores
 * an accepted line both in cprog.parm, where references are looked up, and in fixpar or calcpar,
 * and adds an operator holding its place there. After new values, TranslateProgWithNewParam writes
 * the fixed parameters out as lines with FormParam and feeds them through Translate1Param again
 * before the program is translated. Parameter tables and the operator list count from 1.
 */
#include "pp_param.h"

#include "pp_prog.h"

#include "d_Common.h"
#include "d_formula.h"
#include "d_msg.h"
#include "d_unicod.h"
#include "d_units.h"
#include "dt_datafile.h"
#include "p_codepage.h"
#include "p_path.h"
#include "p_safesave.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace
{

// Every item of a value list must read as a number.
bool IsNumberList(const QString &list)
{
    // A blank list is refused before the split, so the answer does not depend on how TextToSingle
    // reads an empty item.
    if (list.trimmed().isEmpty())
        return false;
    for (const QString &item : list.split(u',')) {
        float x = 0;
        if (!TextToSingle(TrimRightStr(item), x))
            return false;
    }
    return true;
}

float RadToDegrees(double a)
{
    return float(a * 180.0 / std::numbers::pi);
}

// The names of a bar or tilde reference: the text after the opening character up to the closing one, split at
// "_".
QStringList ReferenceNames(const QString &ref)
{
    // The closing character is the same as the opening one: "|A_B|" gives A and B, and so does
    // "|A_B", where the text simply runs to its end. The list holds at least one name, possibly an
    // empty one, which lets the tilde branch of ReferenceValue take front() and back() unchecked.
    QString inner = ref.mid(1);
    const qsizetype close = inner.indexOf(ref[0]);
    if (close >= 0)
        inner.truncate(close);
    QStringList names = inner.split(u'_');
    for (QString &name : names)
        name = name.trimmed();
    return names;
}

// The arithmetic of an expression whose references are already numbers: brackets first, then the rest.
bool EvaluateFormula(const QString &text, float &p)
{
    // The steps work on a local copy, and p is written only after the last of them succeeds, so a
    // failed expression leaves the caller's number as it was.
    QString formula = text.trimmed();
    float x = 0;
    if (!EvalFormulaBrackets(formula) || !EvalFormulaText(formula) || !TextToSingle(formula, x))
        return false;
    p = x;
    return true;
}

} // namespace

// ---- expressions --------------------------------------------------------------------------------------

bool TPRGData::ReferenceValue(const QString &ref, paramtype pt, float &value)
{
    // The first character picks the kind of reference: a bar measures between points, a tilde
    // measures along an element, and anything else is looked up as a parameter. For bars, pt
    // decides between a length (param1) and an angle in degrees (param2).
    if (ref.startsWith(u'|')) {
        const QStringList names = ReferenceNames(ref);
        if (names.size() < 2)
            return false;
        // The signed angle at the middle point, turning from the first point to the third: with a
        // = (1,0), b = (0,0) and c = (0,1) the cross product is 1 and the dot product 0, giving
        // 90. If one of the three points is not found, the code falls through to the two-point
        // reading of the first two names.
        if (pt == paramtype::param2 && names.size() >= 3) {
            detpoint a, b, c;
            if (FindBaseID(names[0], a) && FindBaseID(names[1], b) && FindBaseID(names[2], c)) {
                const double ax = double(a.x) - b.x, ay = double(a.y) - b.y;
                const double cx = double(c.x) - b.x, cy = double(c.y) - b.y;
                value = RadToDegrees(std::atan2(ax * cy - ay * cx, ax * cx + ay * cy));
                // The vertex and the first point are left in these members as a side effect of the
                // three-point angle; the other kinds of reference do not touch them here.
                bsx1 = b;
                bsx2 = a;
                return true;
            }
        }
        detpoint a, b;
        if (!FindBaseID(names[0], a) || !FindBaseID(names[1], b))
            return false;
        const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
        // From (0,0) to (3,4) this gives 5 for param1 and about 53.13 degrees for param2.
        value = pt == paramtype::param1 ? float(std::hypot(dx, dy)) : RadToDegrees(std::atan2(dy, dx));
        return true;
    }
    if (ref.startsWith(u'~')) {
        if (pt != paramtype::param1)
            return false;
        const QStringList names = ReferenceNames(ref);
        const QString &first = names.front();
        const QString &last = names.back();
        // The first arc, spline, polyline or group that holds both names decides the length; later
        // elements are not compared.
        for (int32_t i = 1; i <= std::clamp(cprog.nelem, 0, MaxProgElements); ++i) {
            const element &e = cprog.elem[i];
            if (e.itx != etype::prgarc && e.itx != etype::prgspline && e.itx != etype::prgpolyline &&
                e.itx != etype::prggroup)
                continue;
            qsizetype from = IndexOfPointName(e.spx, first);
            qsizetype to = IndexOfPointName(e.spx, last);
            if (from < 0 || to < 0)
                continue;
            // The length is the same in either direction, so the order of the names does not
            // matter. Positions 5 and 2 become 2 and 5, and the chords 2-3, 3-4 and 4-5 are
            // summed. A single name gives equal positions and a length of 0.
            if (from > to)
                std::swap(from, to);
            double length = 0;
            for (qsizetype k = from; k < to; ++k)
                length += std::hypot(double(e.spx.pv[k + 1].x) - e.spx.pv[k].x,
                                     double(e.spx.pv[k + 1].y) - e.spx.pv[k].y);
            value = float(length);
            return true;
        }
        return false;
    }
    // FindPrgParam answers 0 for an unknown name, which is why slot 0 cannot hold a parameter.
    const int32_t i = FindPrgParam(cprog.parm, ref);
    if (i == 0)
        return false;
    value = cprog.parm.p[i].val;
    return true;
}

bool TPRGData::CalculateStr(const QString &s, paramtype pt, float &p)
{
    // errstr keeps the raw text of the latest expression, whether or not it succeeds. HasCalc also
    // speaks for this call alone: it is cleared here and set once a bracketed reference is met.
    errstr = s;
    QString text = s.trimmed();
    HasCalc = false;

    // Bars and tildes open and close groups in turn; each group gets its angle brackets so that the reference
    // loop below finds it.
    for (bool inserted = true; inserted;) {
        // Each insertion shifts the text, so the scan starts afresh, and it ends after a pass that
        // inserts nothing. "|A_B|+1" becomes "<|A_B|+1", then "<|A_B|>+1", and the third pass
        // finds both brackets in place.
        inserted = false;
        bool opening = true;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] != u'|' && text[i] != u'~')
                continue;
            if (opening && (i == 0 || text[i - 1] != u'<')) {
                text.insert(i, u'<');
                inserted = true;
                break;
            }
            if (!opening && (i + 1 >= text.size() || text[i + 1] != u'>')) {
                text.insert(i + 1, u'>');
                inserted = true;
                break;
            }
            opening = !opening;
        }
    }

    for (;;) {
        const qsizetype open = text.indexOf(u'<');
        const qsizetype close = text.indexOf(u'>');
        // Stops when no ordered pair of brackets is left. Whatever remains, stray brackets
        // included, goes to EvaluateFormula, which has to read it as a formula.
        if (open < 0 || close < 0 || open > close)
            break;
        const QString ref = text.mid(open + 1, close - open - 1).trimmed();
        HasCalc = true;
        float value = 0;
        if (ref.isEmpty() || !ReferenceValue(ref, pt, value))
            return false;
        // The number goes back in as text, so "<A>*2" with A at 12 continues as "12*2". The
        // formula therefore sees the digits FloatToShortText keeps, not the full float.
        text.replace(open, close - open + 1, FloatToShortText(value));
    }
    return EvaluateFormula(text, p);
}

QString TPRGData::CalcEditHint(const QString &s)
{
    // This goes through CalculateStr, so asking for a hint also overwrites errstr and HasCalc.
    float v = 0;
    return CalculateStr(s, paramtype::param1, v) ? FloatToShortText(v) : PatternMsg(QStringLiteral("E0"));
}

// ---- the parameter line -------------------------------------------------------------------------------

bool TPRGData::Translate1Param(const QString &s, bool calc, bool checkmima, bool init0)
{
    // The tail is cut off piece by piece: lists at the colon, then the range at the semicolon,
    // then the initial value at the backslash, so each step sees only what the earlier ones left.
    // "<A> @ waist = 70 \68; 60; 90:1,2:3,4" gives idx A, name waist, value 70, initial value 68,
    // range 60 to 90 and the two lists. The tables are written only after the last check has
    // passed.
    QString line = s;
    const qsizetype bang = line.indexOf(u'!');
    if (bang >= 0)
        line.truncate(bang);

    // The head ends at whichever of "=" and "@" comes first; with neither, the whole line is the
    // head.
    qsizetype headEnd = line.size();
    for (const QChar ch : {QChar(u'='), QChar(u'@')}) {
        const qsizetype at = line.indexOf(ch);
        if (at >= 0)
            headEnd = std::min(headEnd, at);
    }
    const QString head = line.left(headEnd).trimmed();
    // The two brackets are counted here, so 1 to 18 characters may stand between them.
    if (head.size() < 3 || head.size() > 20) {
        ReportProgError(4, head);
        return false;
    }
    // The last character carries the visibility: ">" makes the parameter visible and "<" hides it.
    if (!head.startsWith(u'<') || !(head.endsWith(u'>') || head.endsWith(u'<'))) {
        ReportProgError(5, head);
        return false;
    }

    QString rest = line.mid(headEnd).trimmed();
    QString name;
    if (rest.startsWith(u'@')) {
        const qsizetype eq = rest.indexOf(u'=');
        // A length of -1 takes everything to the end, so a line with a name but no "=" keeps the
        // name and has an empty value text.
        name = rest.mid(1, eq < 0 ? -1 : eq - 1).trimmed();
        rest = eq < 0 ? QString() : rest.mid(eq);
    }
    rest = rest.mid(1);

    QString idx = head.mid(1, head.size() - 2);
    if (idx.indexOf(u'/', 10) >= 0) {
        ReportProgError(4, idx);
        return false;
    }
    idx = idx.trimmed();
    if (idx.isEmpty()) {
        ReportProgError(7);
        return false;
    }
    // Identifiers must be unique because references find a parameter by idx alone.
    if (FindPrgParam(cprog.parm, idx) != 0) {
        ReportProgError(9, idx);
        return false;
    }
    // parm holds fixed and calculated parameters together, so this limit applies to their sum.
    if (cprog.parm.n >= MaxPrgParams()) {
        ReportProgError(10, QString::number(MaxPrgParams()));
        return false;
    }

    QString st1, st2;
    const qsizetype colon = rest.indexOf(u':');
    if (colon >= 0) {
        const QStringList lists = rest.mid(colon + 1).split(u':');
        rest.truncate(colon);
        if (lists.size() < 2 || !IsNumberList(lists[0]) || !IsNumberList(lists[1]))
            return false;
        st1 = lists[0].trimmed();
        st2 = lists[1].trimmed();
    }

    // Equal limits stand for "no range": with no semicolon both stay 0 and the range check further
    // down is skipped.
    float pmin = 0, pmax = 0;
    const qsizetype semi = rest.indexOf(u';');
    if (semi >= 0) {
        const QStringList range = rest.mid(semi + 1).split(u';');
        rest.truncate(semi);
        if (range.size() < 2 || !CalculateStr(range[0], paramtype::param1, pmin) ||
            !CalculateStr(range[1], paramtype::param1, pmax))
            return false;
    }

    QString valueText = rest;
    QString initText;
    const qsizetype backslash = rest.indexOf(u'\\');
    if (backslash >= 0) {
        valueText = rest.left(backslash);
        initText = rest.mid(backslash + 1);
    }
    float val = 0;
    if (!CalculateStr(valueText, paramtype::param1, val)) {
        ReportProgError(19, valueText.trimmed());
        return false;
    }
    float val0 = val;
    if (backslash >= 0 && !CalculateStr(initText, paramtype::param1, val0))
        return false;
    // init0 makes the present value the initial one too. The initial text has been calculated by
    // then, so a bad one still rejects the line.
    if (init0)
        val0 = val;
    // calc forces a calculated parameter, even when the value is a plain number.
    const bool fixed = !calc && !HasCalc;

    // Both limits are tested before anything is stored, so a full operator list cannot leave a
    // record without its operator.
    if (coper.noper >= MaxProgOperators) {
        ReportProgError(25, QString::number(MaxProgOperators));
        return false;
    }
    if (fixed && cprog.fixpar.n >= MaxPrgParams()) {
        ReportProgError(10, QString::number(MaxPrgParams()));
        return false;
    }
    // The limits themselves are allowed: with 60 to 90, both 60 and 90 pass. Calculated parameters
    // are not checked.
    if (checkmima && fixed && UnequalF(pmin, pmax) && (val < pmin || val > pmax)) {
        ShowWarning(SubstStr(PatternMsg(QStringLiteral("prm_range")), name));
        return false;
    }

    param rec;
    rec.line = cstr;
    rec.algoritm = line.trimmed();
    rec.idx = idx;
    rec.val = val;
    rec.val0 = val0;
    rec.pmin = pmin;
    rec.pmax = pmax;
    rec.st1 = st1;
    rec.st2 = st2;
    rec.name = name;
    rec.fixed = fixed;
    rec.visible = head.endsWith(u'>');
    rec.exp = true;
    ovoparameters &table = fixed ? cprog.fixpar : cprog.calcpar;
    // The count goes up first because slots start at 1. The operator gets the place in fixpar or
    // calcpar, not the one in parm, so the two must not be mixed up.
    table.p[++table.n] = rec;
    cprog.parm.p[++cprog.parm.n] = rec;
    AddOperator(fixed ? optype::opfixpar : optype::opcalcpar, table.n);
    ProgChanged = true;
    return true;
}

// ---- rebuilding after new values ----------------------------------------------------------------------

void TPRGData::DeleteFixParam()
{
    // The operators are marked, not removed, so the others keep their places while the parameters
    // are read again.
    for (int32_t i = 1; i <= std::clamp(coper.noper, 0, MaxProgOperators); ++i)
        if (coper.oper[i].opt == optype::opfixpar)
            coper.oper[i].opt = optype::opdelete;
    // Only the count is cleared; the records stay in their slots, and TranslateProgWithNewParam
    // goes on reading them. Resetting parm to the calculated parameters frees the old identifiers,
    // which would otherwise be refused as duplicates.
    cprog.fixpar.n = 0;
    cprog.parm = cprog.calcpar;
}

void TPRGData::ForwardFixParam(int32_t)
{
    // A stable partition keeps the order inside both halves: calc1, fix1, det1, fix2 becomes fix1,
    // fix2, calc1, det1. Operators point into tables by index, so moving them breaks no link.
    const auto first = coper.oper.begin() + 1;
    std::stable_partition(first, first + std::clamp(coper.noper, 0, MaxProgOperators),
                          [](const operatorrec &op) { return op.opt == optype::opfixpar; });
}

void TPRGData::TranslateProgWithNewParam()
{
    // The count is saved first because DeleteFixParam sets it to 0.
    const int32_t nfix = std::clamp(cprog.fixpar.n, 0, MaxPrgParams());
    DeleteFixParam();
    for (int32_t i = 1; i <= nfix; ++i) {
        // The new line of parameter i lands in a slot at or before i, so it is read before it is overwritten.
        const param old = cprog.fixpar.p[i];
        const QString line =
            FormParam(old.idx, old.alias, old.name, NormalizeLengthText(FloatToShortText(old.val)),
                      FloatToShortText(old.val0), FloatToShortText(old.pmin), FloatToShortText(old.pmax),
                      old.st1, old.st2, old.visible);
        // The range check is off here, so a new value outside its limits is taken without a
        // warning.
        Translate1Param(line, false, false, false);
    }
    ForwardFixParam(0);
    CreateProgList();
    TranslateProg();
}

void TPRGData::RestoreParam0()
{
    // This loop writes to fixpar alone; the copies in parm are not touched by it.
    for (int32_t i = 1; i <= std::clamp(cprog.fixpar.n, 0, MaxPrgParams()); ++i)
        cprog.fixpar.p[i].val = cprog.fixpar.p[i].val0;
    CreateProgList();
}

QString TPRGData::TelmatParam(int32_t i) const
{
    // i is held to the size of the table, not to the number of parameters in use.
    if (i < 1 || i > MaxPrgParams())
        return QString();
    const param &p = cprog.fixpar.p[i];
    QString text = p.idx;
    if (!p.alias.isEmpty())
        text += QStringLiteral(" / ") + p.alias;
    return text + ParenText(p.name);
}

QString FormParam(const QString &s1, const QString &a, const QString &s2, const QString &sv,
                  const QString &sv0, const QString &smi, const QString &sma, const QString &st1,
                  const QString &st2, bool vis)
{
    // The parts follow the order in which Translate1Param cuts them off again, so a change to the
    // layout has to be made in both places.
    QString line = QStringLiteral("<") + s1.trimmed();
    if (!a.trimmed().isEmpty())
        line += QStringLiteral(" / ") + a.trimmed();
    line += vis ? QStringLiteral(">") : QStringLiteral("<");
    line += QStringLiteral(" @ ") + s2.trimmed() + QStringLiteral(" = ") + sv.trimmed();
    float x = 0;
    // The two values are compared as text. When they match, the initial value is left out, and
    // Translate1Param then takes the value for it.
    if (sv0.trimmed() != sv.trimmed() && TextToSingle(sv0, x))
        line += QStringLiteral(" \\") + sv0.trimmed();
    if (smi != sma)
        line += QStringLiteral("; ") + smi + QStringLiteral("; ") + sma;
    // Translate1Param wants two number lists or none, so a missing one is written as 0: "1,2" with
    // an empty second list gives ": 1,2: 0".
    if (!st1.isEmpty() || !st2.isEmpty())
        line += QStringLiteral(": ") + (st1.isEmpty() ? QStringLiteral("0") : st1) + QStringLiteral(": ") +
                (st2.isEmpty() ? QStringLiteral("0") : st2);
    return line;
}

// ---- the parameter file -------------------------------------------------------------------------------

namespace
{

// Older files lack parts; each threshold is the first format (or the one after it) that has the part.
namespace fmt
{
// A file of format 251, for example, has the comment, aliases and size text but neither range nor
// lists, since the range needs a format above 251.
constexpr int32_t UnicodeFlag = 318; // and above
constexpr int32_t Range = 251;       // above
constexpr int32_t Comment = 197;     // above
constexpr int32_t Aliases = 211;     // above
constexpr int32_t SizeText = 216;    // above
constexpr int32_t Lists = 288;       // and above
} // namespace fmt

} // namespace

bool ReadParam(const QString &s, int32_t &n, ovoparameters &p)
{
    n = 0;
    QByteArray bytes;
    if (!TDataReader::ReadWholeFile(ResolveCase(s), bytes))
        return false;
    TDataReader in(bytes);
    in.NumLine();
    const int32_t count = in.Int();
    int32_t format = in.Int();
    // The count is checked before any loop uses it as an index into the table.
    if (in.Failed() || count < 0 || count > MaxPrgParams())
        return false;
    if (format == 3330)
        format = 333;
    // The flag is read only when the format has one; for older files the short circuit leaves the
    // line alone and the strings are read as non-Unicode.
    const bool unicode = format >= fmt::UnicodeFlag && in.Int() != 0;

    // Filled in a copy, so that a file damaged half way leaves the caller's table as it was.
    auto table = std::make_unique<ovoparameters>(p);
    for (int32_t i = 1; i <= count && !in.Eof(); ++i) {
        param &q = table->p[i];
        // The slot is reset first, so parts an older format lacks take their defaults instead of
        // values from the caller's table.
        q = param();
        q.idx = in.Str(unicode);
        q.name = in.Str(unicode);
        in.NumLine();
        q.val = in.Real();
        if (format > fmt::Range) {
            q.pmin = in.Real();
            q.pmax = in.Real();
        }
        // The file has no initial value, so the value read serves as both, and a different one is
        // lost by writing and reading back.
        q.val0 = q.val;
    }
    if (format > fmt::Comment && !in.Eof()) {
        // These skip the two empty lines WriteParam puts after the parameters.
        in.LineOrEmpty();
        in.LineOrEmpty();
        if (!in.Eof())
            table->commentx = in.Str(unicode);
        if (format > fmt::Aliases)
            for (int32_t i = 1; i <= count && !in.Eof(); ++i)
                table->p[i].alias = in.Str(unicode);
        if (format > fmt::SizeText && !in.Eof())
            table->size = FromAnsi(in.Line());
        if (format >= fmt::Lists)
            for (int32_t i = 1; i <= count && !in.Eof(); ++i) {
                table->p[i].st1 = FromAnsi(in.Line());
                table->p[i].st2 = FromAnsi(in.LineOrEmpty());
            }
    }
    if (in.Failed())
        return false;
    p = *table;
    n = count;
    return true;
}

bool WriteParam(const QString &s, const ovoparameters &p)
{
    const int32_t n = std::clamp(p.n, 0, MaxPrgParams());
    const TDataStrLossCheck check;
    TDataWriter out(DataFileUnicode());
    // Count, format and Unicode flag must keep the order in which ReadParam takes them.
    out.I(n).I(ParamFileFormat, 6).I(out.Unicode() ? 1 : 0, 2).Ln();
    for (int32_t i = 1; i <= n; ++i) {
        const param &q = p.p[i];
        out.S(q.idx);
        out.S(q.name);
        out.R(q.val, 7, 2).R(q.pmin, 9, 2).R(q.pmax, 9, 2).Ln();
    }
    out.EmptyLines(2);
    out.S(p.commentx);
    for (int32_t i = 1; i <= n; ++i)
        out.S(p.p[i].alias);
    out.Text(p.size).Ln();
    for (int32_t i = 1; i <= n; ++i) {
        out.Text(p.p[i].st1).Ln();
        out.Text(p.p[i].st2).Ln();
    }
    // A string that lost letters without the Unicode flag has the file written again with it.
    if (!out.Unicode() && check.Lost()) {
        // This object must live through the nested call, whose writer is then expected to start in
        // Unicode; that makes the test above false and ends the recursion after one level. Nothing
        // has been saved before this point.
        const TUnicodeDataFile unicode;
        return WriteParam(s, p);
    }
    return SafeSave(ResolveCase(s), out.Bytes());
}
