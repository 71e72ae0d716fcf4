// The length formulas of the open model: lengths measured on its pieces by point ids, combined by the
// formula evaluator, into the measure table, the size chart and the grading step of a measure.
#include "d_memmod.h"

#include "d_Common.h"
#include "d_detmeas.h"
#include "d_detparts.h"
#include "d_formula.h"
#include "d_marks.h"
#include "d_units.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace
{

const QString ErrText = QStringLiteral("***Err");
// The longest piece id that "@" may carry.
constexpr qsizetype MaxIdChars = 10;

bool ToInt(const QString &s, int32_t &v)
{
    bool ok = false;
    v = s.trimmed().toInt(&ok);
    return ok;
}

bool IsDelimiter(QChar c)
{
    return c == u'~' || c == u'|';
}

int32_t FirstWithPid(const DetRec &d, int32_t pid)
{
    for (int32_t i = 1; i <= LastDetPoint(d); ++i)
        if (d.p[size_t(i)].pid == pid)
            return i;
    return 0;
}

// The last point of the run of consecutive points carrying pid that starts at i.
int32_t RunEnd(const DetRec &d, int32_t i, int32_t pid)
{
    while (i < LastDetPoint(d) && d.p[size_t(i + 1)].pid == pid)
        ++i;
    return i;
}

} // namespace

float TMemMod::CalcSecLen(int32_t n, int32_t sz, const QString &n1, const QString &n2)
{
    int32_t P1 = 0, P2 = 0;
    if (!ToInt(n1, P1) || !ToInt(n2, P2))
        return -1;
    auto d = std::make_unique<DetRec>();
    if (!ADGetDet(*d, sz, n))
        return -1;
    bool curves = false;
    for (int32_t i = 1; i <= LastDetPoint(*d) && !curves; ++i)
        curves = IsBezierPoint(d->p[size_t(i)]);
    // Curves are measured along their sampled points; a piece without any is measured as it is.
    if (curves) {
        auto sampled = std::make_unique<DetRec>();
        ExpandDetCurves(*d, *sampled, true);
        d = std::move(sampled);
    }
    int32_t start = FirstWithPid(*d, P1);
    int32_t end = 0;
    if (start == 0)
        return -1;
    if (P1 == P2) {
        end = RunEnd(*d, start, P1);
    } else {
        start = RunEnd(*d, start, P1);
        end = FirstWithPid(*d, P2);
        if (end == 0)
            return -1;
    }
    // Index 1 as an end is the closing point: the stretch runs round to it.
    if (end == 1)
        end = d->npoint;
    return end > start ? PointsPathLength(d->p, start, end) : 0.0f;
}

float TMemMod::CalcLineLen(int32_t dn1, int32_t dn2, int32_t sz, const QString &ps1, const QString &ps2)
{
    int32_t P1 = 0, P2 = 0;
    if (!ToInt(ps1, P1) || !ToInt(ps2, P2))
        return -1;
    auto d = std::make_unique<DetRec>();
    if (!ADGetDet(*d, sz, dn1))
        return -1;
    const int32_t i = FirstWithPid(*d, P1);
    if (i == 0)
        return -1;
    const detpoint a = d->p[size_t(i)];
    if (!ADGetDet(*d, sz, dn2))
        return -1;
    const int32_t j = FirstWithPid(*d, P2);
    if (j == 0)
        return -1;
    return PointDistance(a, d->p[size_t(j)]);
}

void TMemMod::CheckDetIds(QString &s) const
{
    for (qsizetype at = s.indexOf(u'@'); at >= 0; at = s.indexOf(u'@', at + 1)) {
        s[at] = u'.';
        // The id is the run of digits after "@"; a piece that is no longer in the model leaves position 0,
        // which no piece has, so the reference fails instead of naming another piece.
        qsizetype end = at + 1;
        while (end < s.size() && end - at - 1 < MaxIdChars && s[end].isDigit())
            ++end;
        int32_t id = 0;
        const int32_t n = ToInt(s.mid(at + 1, end - at - 1), id) ? FindDetById(id) : 0;
        s.replace(at + 1, end - at - 1, QString::number(n));
    }
}

void TMemMod::GetID(QString &s, qsizetype i0, qsizetype ie, QString &p1id, QString &d1id, QString &p2id,
                    QString &d2id) const
{
    const QString ref = s.mid(i0 + 1, ie - i0 - 1);
    s.remove(i0, ie - i0 + 1);
    const qsizetype u = ref.indexOf(u'_');
    const QString first = u < 0 ? ref : ref.left(u);
    const QString second = u < 0 ? QString() : ref.mid(u + 1);
    auto split = [](const QString &part, QString &pid, QString &det) {
        const qsizetype dot = part.indexOf(u'.');
        pid = dot < 0 ? part : part.left(dot);
        det = dot < 0 ? QString() : part.mid(dot + 1);
    };
    split(first, p1id, d1id);
    split(second, p2id, d2id);
}

bool TMemMod::DoSubStitute(QString &s, int32_t z)
{
    CheckDetIds(s);
    qsizetype i0 = 0;
    while (i0 < s.size() && !IsDelimiter(s[i0]))
        ++i0;
    qsizetype ie = i0 + 1;
    while (ie < s.size() && !IsDelimiter(s[ie]))
        ++ie;
    if (ie >= s.size())
        return false;
    const bool section = s[ie] == u'~';
    QString p1id, d1id, p2id, d2id;
    GetID(s, i0, ie, p1id, d1id, p2id, d2id);
    int32_t n1 = 0, n2 = 0;
    float v = -1;
    if (section) {
        if (ToInt(d2id, n2))
            v = CalcSecLen(n2, z, p1id, p2id);
    } else {
        if (d1id.isEmpty())
            d1id = d2id;
        if (ToInt(d1id, n1) && ToInt(d2id, n2))
            v = CalcLineLen(n1, n2, z, p1id, p2id);
    }
    // A reference that cannot be measured leaves a mark no evaluation accepts, so the formula fails
    // rather than giving the value of what is left of it.
    s.insert(i0, v < 0 ? QStringLiteral("?") : FloatToShortText(v));
    return true;
}

float TMemMod::CalcLenFlt(const QString &s, int32_t z, bool &err)
{
    QString text = s;
    if (cm && text.contains(u'&')) {
        VarValue v;
        FillSizeVarValue(cm->md, z, v);
        text = ExpandMarkTemplate(text, v);
    }
    err = true;
    while (DoSubStitute(text, z)) {
    }
    float value = 0;
    if (!EvalFormulaBrackets(text) || !EvalFormulaValue(text, value))
        return 0;
    err = false;
    return value;
}

QString TMemMod::SysCalcLen(const QString &s, int32_t z)
{
    bool err = true;
    const float v = CalcLenFlt(s, z, err);
    return err ? ErrText : FormatLengthDefault(v);
}

QString TMemMod::DOcCalcLen(const QString &s, int32_t z)
{
    bool err = true;
    const float v = CalcLenFlt(s, z, err);
    return err ? ErrText : FormatPrintLength(v);
}

void TMemMod::ActualLen(int32_t size)
{
    if (!cm)
        return;
    infolenstr &il = cm->md.il;
    for (int32_t i = 1; i <= std::min<int32_t>(il.n, MaxMeasures); ++i) {
        infolen &m = il.s[size_t(i)];
        bool err = true;
        m.len = CalcLenFlt(m.form, size, err);
        m.err = err;
    }
}

void TMemMod::ActualSizeChart(sizechart &sl)
{
    if (!cm)
        return;
    // Lengths are measured on the seam lines, without the cut contours.
    const bool wsew = cm->wsew;
    cm->wsew = false;
    const int32_t first = std::max<int32_t>(sl.dp.minsize, 1);
    const int32_t last = std::min<int32_t>(sl.dp.maxsize, SizeChartSizes);
    for (int32_t i = 1; i <= std::min<int32_t>(sl.si.il.n, MaxMeasures); ++i) {
        const infolen &m = sl.si.il.s[size_t(i)];
        if (m.static_)
            continue;
        for (int32_t z = first; z <= last; ++z) {
            if (!sl.dp.usesize[size_t(z)])
                continue;
            bool err = true;
            sl.si.dt[size_t(i)][size_t(z)] = CalcLenFlt(m.form, z, err);
        }
    }
    sl.si.ns = sl.dp.maxsize;
    cm->wsew = wsew;
}

float TMemMod::CalcGradeDLLen(const QString &s0, const dlgprocessor &dp)
{
    if (!cm)
        return 0;
    std::vector<float> values;
    const int32_t last = std::min<int32_t>(cm->md.sz.maxsize, int32_t(dp.usesize.size()) - 1);
    for (int32_t z = std::max<int32_t>(cm->md.sz.minsize, 1); z <= last; ++z) {
        if (!dp.usesize[size_t(z)])
            continue;
        QString s = s0;
        while (DoSubStitute(s, z)) {
        }
        float v = 0;
        if (!EvalFormulaBrackets(s) || !EvalFormulaValue(s, v))
            return 0;
        values.push_back(v);
    }
    if (values.size() < 2)
        return 0;
    float sum = 0;
    for (size_t i = 1; i < values.size(); ++i)
        if (values[i - 1] != 0)
            sum += values[i] - values[i - 1];
    return sum / float(values.size() - 1);
}
