#include "pp_prog.h"

#include "d_Common.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The coordinates after "=": x and y, or a distance and an angle in degrees for a point given by bars.
bool PointOffset(TPRGData &data, const QString &text, bool polar, float &x, float &y)
{
    const qsizetype comma = text.indexOf(u',');
    if (comma < 0)
        return false;
    float a = 0, b = 0;
    if (!data.CalculateStr(text.left(comma), paramtype::param1, a) ||
        !data.CalculateStr(text.mid(comma + 1), polar ? paramtype::param2 : paramtype::param1, b))
        return false;
    if (polar) {
        const double angle = double(b) * std::numbers::pi / 180.0;
        x = float(a * std::cos(angle));
        y = float(a * std::sin(angle));
    } else {
        x = a;
        y = b;
    }
    return true;
}

} // namespace

bool TPRGData::FindBaseID(const QString &s, detpoint &pnt)
{
    const QString name = s.trimmed();
    if (name.isEmpty())
        return false;
    for (int32_t i = 1; i <= std::clamp(cprog.nelem, 0, MaxProgElements); ++i) {
        const element &e = cprog.elem[i];
        const detpoint *found = nullptr;
        if (e.itx == etype::prgpointxy || e.itx == etype::prgpointline) {
            if (e.l1.ids == name)
                found = &e.l1;
        } else if (e.itx == etype::prgline) {
            found = e.l1.ids == name ? &e.l1 : e.l2.ids == name ? &e.l2 : nullptr;
        }
        if (found) {
            pnt = *found;
            pnt.v = int16_t(i);
            return true;
        }
    }
    return false;
}

bool TPRGData::Translate1Element(const QString &s)
{
    if (cprog.nelem >= MaxProgElements) {
        ReportProgError(26, QString::number(MaxProgElements));
        return false;
    }
    QString line = s;
    QString comment;
    const qsizetype bang = line.indexOf(u'!');
    if (bang >= 0) {
        comment = line.mid(bang + 1);
        line.truncate(bang);
    }
    const qsizetype semi = line.indexOf(u';');
    if (semi >= 0)
        line.truncate(semi);

    qsizetype split = line.size();
    for (const QChar ch : {QChar(u'#'), QChar(u'='), QChar(u'@'), QChar(u'\\'), QChar(u'^')}) {
        const qsizetype at = line.indexOf(ch);
        if (at >= 0)
            split = std::min(split, at);
    }
    const QString namePart = line.left(split).trimmed();
    const QString definition = line.mid(split).trimmed();
    if (namePart.isEmpty() || !QStringLiteral("&(.|~").contains(namePart[0]))
        return false;
    const QString inner = namePart.mid(1, namePart.size() - 2);
    if (inner.section(u'_', 0, 0).trimmed().isEmpty()) {
        ReportProgError(17);
        return false;
    }

    const int32_t index = cprog.nelem + 1;
    element e;
    e.algoritm = line.trimmed();
    e.clr = curclr;
    e.visible = curvisible;
    e.spx.icmd = index;

    const QChar kind = namePart[0];
    if ((kind != u'.' && kind != u'|') || definition.isEmpty())
        return false;
    const QString name = inner.trimmed();
    if (name.contains(u'_')) {
        ReportProgError(5, name);
        return false;
    }
    detpoint existing;
    if (FindBaseID(name, existing)) {
        ReportProgError(16, name);
        return false;
    }
    e.itx = kind == u'.' ? etype::prgpointxy : etype::prgpointline;
    float x = 0, y = 0;
    if (definition.startsWith(u'=')) {
        if (!PointOffset(*this, definition.mid(1), e.itx == etype::prgpointline, x, y))
            return false;
    } else if (definition.startsWith(u'@')) {
        const qsizetype eq = definition.indexOf(u'=');
        const QString base = definition.mid(1, eq < 0 ? -1 : eq - 1).trimmed();
        if (base.isEmpty()) {
            ReportProgError(18);
            return false;
        }
        // A point moved from another: "." A "." and an optional "dx, dy".
        if (!base.startsWith(u'.'))
            return false;
        const qsizetype close = base.indexOf(u'.', 1);
        if (close < 0 || !FindBaseID(base.mid(1, close - 1), e.bp))
            return false;
        const QString move = base.mid(close + 1).trimmed();
        float dx = 0, dy = 0;
        if (!move.isEmpty() && !PointOffset(*this, move, false, dx, dy))
            return false;
        e.bp.x += dx;
        e.bp.y += dy;
        if (eq >= 0 && !PointOffset(*this, definition.mid(eq + 1), e.itx == etype::prgpointline, x, y))
            return false;
    } else {
        return false;
    }
    e.l1.x = e.bp.x + x;
    e.l1.y = e.bp.y + y;
    SetPointIds(e.l1, name);
    e.spx.pv.push_back(e.l1);
    e.spx.npoint = 1;

    if (!AddOperator(optype::opelem, index, comment))
        return false;
    e.line = cstr;
    for (detpoint &p : e.spx.pv)
        p.clt = e.clr;
    cprog.elem[index] = std::move(e);
    cprog.nelem = index;
    ProgChanged = true;
    return true;
}
