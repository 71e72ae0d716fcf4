/*
 * Loads section files, applies parameter values to them and places them on a piece. LoadSecFile
 * moves the origin anchor of a section to (0,0); InsertSectionAtPoint then applies the values,
 * mirrors, turns and shifts it onto a mark point, and ExpandDetMarks does this for the section
 * marks among the inner points. Parameters, point moves and anchors are text lines with fields
 * parted by '=', read through SecField. ApplySectionParams either scales the whole section or
 * moves its fixed points and lets the points between them follow.
 */
#include "d_secfile.h"

#include "d_Common.h"
#include "d_datatext.h"
#include "d_detfile.h"
#include "d_detlines.h"
#include "d_detmarks.h"
#include "d_formula.h"
#include "d_grade.h"
#include "d_kare.h"
#include "d_msg.h"
#include "d_syst.h"
#include "p_path.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <span>
#include <vector>

namespace
{

constexpr double Pi = std::numbers::pi;
// Compared with the start of the value text, so the spelling has to stay as the data has it.
const QString ScalingRequest = QStringLiteral("Scalling Params");
const QString ExprErrorKey = QStringLiteral("ge420");
const QString ExprErrorText = QStringLiteral("Ошибка в выражении параметра секции");
// at of a section point that is no mark of its own once inserted.
constexpr int8_t atSectionPoint = -14;

// Only blank lines at the end are dropped. Those in between stay, as callers use a line's index.
QStringList TextLinesOf(const QString &text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QChar(u'\r'), QChar(u'\n'));
    QStringList lines = t.split(QChar(u'\n'));
    while (!lines.isEmpty() && lines.back().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

// Text that is no number counts as 0, which the scaling below takes as no request.
float ToFloat(const QString &s)
{
    float v = 0;
    return TextToSingle(s.trimmed(), v) ? v : 0.0f;
}

void PointsBox(const detsection &sec, float &xi, float &yi, float &xa, float &ya)
{
    CalcPointsBounds(sec, xi, yi, xa, ya, true);
}

void ShiftSection(detsection &sec, float dx, float dy)
{
    for (int32_t i = 1; i <= std::min<int32_t>(sec.npoint, DetPointSlots); ++i) {
        sec.p[size_t(i)].x += dx;
        sec.p[size_t(i)].y += dy;
    }
}

// The value of a move on point k of the section by the direction letter.
void MoveByLetter(const detsection &sec, int32_t k, QChar letter, float c, float &dx, float &dy)
{
    const int32_t n = std::min<int32_t>(sec.npoint, DetPointSlots);
    // The line of point k: from after the previous line end to the next line end.
    int32_t first = k, last = k;
    while (first > 1 && !TestBitW(sec.p[size_t(first - 1)].t, ptLineEnd))
        --first;
    while (last < n && !TestBitW(sec.p[size_t(last)].t, ptLineEnd))
        ++last;
    // Neighbours wrap round within the line. On a closed line the first point therefore gets its
    // own copy at the end as prev, which is too near to give a direction.
    const int32_t prev = k > first ? k - 1 : last;
    const int32_t next = k < last ? k + 1 : first;
    // Adds a move of length c along the line through the neighbour: a sign of 1 leads away from
    // it, -1 towards it. For a neighbour at (0,0), a point at (3,4) and c 10, the move is (6,8).
    auto along = [&](int32_t other, float sign) {
        const float ux = sec.p[size_t(k)].x - sec.p[size_t(other)].x;
        const float uy = sec.p[size_t(k)].y - sec.p[size_t(other)].y;
        const float d2 = ux * ux + uy * uy;
        if (d2 < 0.1f)
            return;
        const float d = std::sqrt(d2);
        dx += sign * c * ux / d;
        dy += sign * c * uy / d;
    };
    switch (letter.toUpper().unicode()) {
    case u'U':
        dy += c;
        break;
    case u'D':
        dy -= c;
        break;
    case u'L':
        dx -= c;
        break;
    case u'R':
        dx += c;
        break;
    case u'N':
        along(prev, 1);
        break;
    case u'S':
        along(prev, -1);
        break;
    case u'E':
        along(next, 1);
        break;
    case u'W':
        along(next, -1);
        break;
    default:
        break;
    }
}

bool ApplyParameters(detsection &sec)
{
    const QStringList values = TextLinesOf(sec.x.xv1n);
    if (values.isEmpty())
        return true;
    QStringList defs;
    // First pass: evaluates each value before anything is changed, so a faulty expression leaves
    // the section as it was. An expression in the value line goes before the one in the
    // definition.
    for (const QString &v : values) {
        const QString name = SecField(v, 1).trimmed();
        const QString value = SecField(v, 2).trimmed();
        QString def;
        FindParamLine(name, sec.x.xv1, def);
        const QString expr = !SecField(v, 4).trimmed().isEmpty() ? SecField(v, 4) : SecField(def, 2);
        QString result;
        if (!EvalParamExpr(expr, value, SecField(def, 3).trimmed(), result)) {
            ShowWarning(GraphEdtMsg(ExprErrorKey, ExprErrorText) + QStringLiteral(" : ") + name +
                        QStringLiteral(": ") + value);
            return false;
        }
        defs << MakeParamLine(name, SecField(def, 2), value, SecField(def, 4).trimmed());
    }
    // The new definitions stand in the same order as the value lines, so an index found in xv1
    // also serves for values further down.
    sec.x.xv1 = defs.join(QStringLiteral("\r\n"));

    const int32_t n = std::min<int32_t>(sec.npoint, DetPointSlots);
    // Point 1, the first and last point of a line and the points with ptSectionEnd are fixed; the
    // others are free. A run of free points thus does not reach across two lines.
    std::vector<bool> fixed(size_t(n) + 1, true);
    for (int32_t k = 1; k < n; ++k)
        if (!TestBitW(sec.p[size_t(k)].t, ptLineEnd) && !TestBitW(sec.p[size_t(k + 1)].t, ptLineEnd) &&
            !TestBitW(sec.p[size_t(k + 1)].t, ptSectionEnd))
            fixed[size_t(k + 1)] = false;
    const QStringList moves = TextLinesOf(sec.x.xv2);
    // Directions are measured on this untouched copy, so the result does not depend on which point
    // was moved first.
    auto before = std::make_unique<detsection>(sec);
    std::vector<int32_t> done;
    for (int32_t k = 1; k <= n; ++k) {
        const int32_t q = sec.p[size_t(k)].pid;
        if (!fixed[size_t(k)] || q == 0 || std::find(done.begin(), done.end(), q) != done.end())
            continue;
        // A number is served once, at its first fixed point; further points with the same pid do
        // not move on their own.
        done.push_back(q);
        float dx = 0, dy = 0;
        for (const QString &m : moves) {
            if (SecField(m, 1).trimmed() != QString::number(q))
                continue;
            QString def;
            const int32_t j = FindParamLine(SecField(m, 2).trimmed(), sec.x.xv1, def);
            if (j < 0 || j >= values.size())
                continue;
            const QString expr = !SecField(m, 4).trimmed().isEmpty() ? SecField(m, 4) : SecField(def, 2);
            QString result;
            if (!EvalParamExpr(expr, SecField(values[j], 2).trimmed(), SecField(def, 3).trimmed(), result))
                continue;
            const QString letter = SecField(m, 3).trimmed();
            if (!letter.isEmpty())
                MoveByLetter(*before, k, letter[0], ToFloat(result), dx, dy);
        }
        sec.p[size_t(k)].x += dx;
        sec.p[size_t(k)].y += dy;
    }
    // Free points between two fixed ones follow the chord between them.
    int32_t prev = 1;
    for (int32_t k = 2; k <= n; ++k) {
        if (!fixed[size_t(k)])
            continue;
        if (k - prev > 1)
            FollowChord(before->p, sec.p, prev, k);
        prev = k;
    }
    return true;
}

} // namespace

// Fields count from 1. A missing or blank field comes back as one space and not as an empty text,
// so callers trim before they test for emptiness.
QString SecField(const QString &line, int32_t n)
{
    const QStringList fields = line.split(u'=');
    if (n < 1 || n > fields.size())
        return QStringLiteral(" ");
    const QString f = fields[n - 1].trimmed();
    return f.isEmpty() ? QStringLiteral(" ") : f;
}

// Returns the first line with that name, counted from 0, or -1 with an empty line. A blank name is
// turned into a space to match what SecField gives for a blank field.
int32_t FindParamLine(const QString &name, const QString &text, QString &line)
{
    line.clear();
    const QStringList lines = TextLinesOf(text);
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (SecField(lines[i], 1)
                .compare(name.trimmed().isEmpty() ? QStringLiteral(" ") : name.trimmed(),
                         Qt::CaseInsensitive) == 0) {
            line = lines[i];
            return int32_t(i);
        }
    return -1;
}

// Searches from the end, so the last line with the code wins, unlike the search by name.
int32_t FindParamByCode(const QString &text, const QString &code, QString &name, QString &value)
{
    name.clear();
    value.clear();
    const QStringList lines = TextLinesOf(text);
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (SecField(lines[i], 3).compare(code, Qt::CaseInsensitive) == 0) {
            name = SecField(lines[i], 1);
            value = SecField(lines[i], 2);
            return int32_t(i);
        }
    return -1;
}

QString MakeParamLine(const QString &name, const QString &value, const QString &z, const QString &rest)
{
    QString n = name;
    // An '=' inside the name would shift the fields when the line is read again.
    n.replace(u'=', u' ');
    QString line =
        n.trimmed() + QStringLiteral(" = ") + value.trimmed() + QStringLiteral(" = ") + z.trimmed();
    if (!rest.trimmed().isEmpty())
        line += QStringLiteral(" = ") + rest.trimmed();
    return line;
}

// Reads a fourth field such as |12_34| as 12 and 34. The leading bar is required, the last
// character of the second part is cut off, and a part that is no number gives 0.
void ParseSecParamPair(const QString &line, int32_t &a, int32_t &b)
{
    a = b = 0;
    const QString f = SecField(line, 4);
    const qsizetype u = f.indexOf(u'_');
    const QString first = u < 0 ? f : f.left(u);
    const QString second = u < 0 ? QString() : f.mid(u + 1);
    if (!first.startsWith(u'|'))
        return;
    a = first.mid(1).trimmed().toInt();
    b = second.left(second.size() - 1).trimmed().toInt();
}

// Puts x and z into the expression as text and evaluates it: X+1 with x = 5 becomes 5+1 and gives
// 6. Only the first X and the first Z are replaced. An empty expression succeeds with an empty
// result.
bool EvalParamExpr(const QString &expr, const QString &x, const QString &z, QString &result)
{
    result.clear();
    QString s = expr.trimmed().toUpper();
    if (s.isEmpty())
        return true;
    if (const qsizetype i = s.indexOf(u'X'); i >= 0)
        s.replace(i, 1, x.trimmed());
    if (const qsizetype i = s.indexOf(u'Z'); i >= 0)
        s.replace(i, 1, z.trimmed());
    float v = 0;
    if (!EvalFormulaBrackets(s) || !EvalFormulaValue(s, v))
        return false;
    result = FloatToShortText(v);
    return true;
}

// Finds the anchor with this code in xrep. Its name is either a point number or a keyword for a
// place of the bounding box, and its value holds two offsets parted by a comma. On failure x and y
// are 0, which ShiftSectionToAnchor uses as no shift.
bool SectionAnchor(const detsection &sec, const QString &code, float &x, float &y)
{
    x = y = 0;
    QString name, value;
    if (FindParamByCode(sec.x.xrep, code, name, value) < 0)
        return false;
    const QStringList fg = value.split(u',');
    const float f = fg.size() > 0 ? ToFloat(fg[0]) : 0.0f;
    const float g = fg.size() > 1 ? ToFloat(fg[1]) : 0.0f;
    float xi, yi, xa, ya;
    PointsBox(sec, xi, yi, xa, ya);
    const QString key = name.trimmed().toUpper();
    bool isId = false;
    const int32_t id = key.toInt(&isId);
    if (isId) {
        for (int32_t i = 1; i <= std::min<int32_t>(sec.npoint, DetPointSlots); ++i)
            if (sec.p[size_t(i)].pid == id) {
                x = sec.p[size_t(i)].x;
                y = sec.p[size_t(i)].y;
                return true;
            }
        return false;
    }
    // Only LL, UR and X use the offsets: LL with 5,0 lies 5 to the right of the lower left corner,
    // while X takes them as the place itself.
    if (key == u"LL") {
        x = xi + f, y = yi + g;
    } else if (key == u"UL") {
        x = xi, y = ya;
    } else if (key == u"UR") {
        x = xa + f, y = ya + g;
    } else if (key == u"LR") {
        x = xa, y = yi;
    } else if (key == u"C") {
        x = (xi + xa) / 2, y = (yi + ya) / 2;
    } else if (key == u"X") {
        x = f, y = g;
    } else {
        return false;
    }
    return true;
}

// The box runs from anchor D to anchor U, or T if U is missing. Without both ends the box of the
// points is used whole. Mind the order of the results: ya comes before xa.
void CalcSectionBounds(const detsection &sec, float &xi, float &yi, bool widen, float &ya, float &xa)
{
    float pxi, pyi, pxa, pya;
    PointsBox(sec, pxi, pyi, pxa, pya);
    float ux = 0, uy = 0;
    const bool low = SectionAnchor(sec, QStringLiteral("D"), xi, yi);
    const bool high =
        SectionAnchor(sec, QStringLiteral("U"), ux, uy) || SectionAnchor(sec, QStringLiteral("T"), ux, uy);
    if (!low || !high) {
        xi = pxi, yi = pyi, xa = pxa, ya = pya;
        return;
    }
    xa = ux, ya = uy;
    if (widen) {
        xi = std::min(xi, pxi), yi = std::min(yi, pyi);
        xa = std::max(xa, pxa), ya = std::max(ya, pya);
    }
}

void ShiftSectionToAnchor(detsection &sec)
{
    float ox = 0, oy = 0;
    SectionAnchor(sec, QStringLiteral("0"), ox, oy);
    ShiftSection(sec, -ox, -oy);
}

void ApplySectionParams(detsection &sec)
{
    sec.x.egx = sec.x.xv1n.trimmed().startsWith(ScalingRequest);
    if (sec.x.egx) {
        QString line;
        FindParamLine(QStringLiteral("X"), sec.x.xv1n, line);
        const float X = ToFloat(SecField(line, 2));
        FindParamLine(QStringLiteral("Y"), sec.x.xv1n, line);
        const float Y = ToFloat(SecField(line, 2));
        float w = 0, h = 0;
        // The anchor with code Y gives the reference size; without it the size of the points' box
        // is used. A section 20 wide with X = 40 gets its x values doubled. A zero in any of the
        // four sizes leaves the points as they are.
        if (!SectionAnchor(sec, QStringLiteral("Y"), w, h)) {
            float xi, yi, xa, ya;
            PointsBox(sec, xi, yi, xa, ya);
            w = xa - xi;
            h = ya - yi;
        }
        if (X * Y != 0 && w * h != 0)
            for (int32_t i = 1; i <= std::min<int32_t>(sec.npoint, DetPointSlots); ++i) {
                sec.p[size_t(i)].x *= X / w;
                sec.p[size_t(i)].y *= Y / h;
            }
    }
    float ox = 0, oy = 0;
    // The origin is taken after scaling but before the parameter moves. Read later, an anchor tied
    // to a moved point would carry that move into the shift of the whole section.
    SectionAnchor(sec, QStringLiteral("0"), ox, oy);
    if (!sec.x.egx && !ApplyParameters(sec))
        return;
    ShiftSection(sec, -ox, -oy);
}

// Fills sec from the file. Since sec is cleared at the start and again when reading fails, a
// caller gets an empty section and not half of one.
bool LoadSecFile(const QString &name, detsection &sec)
{
    ClearDetSection(sec);
    TDataTextReader text;
    if (!text.Open(name))
        return false;
    int32_t version = 0, first = 0;
    bool hasRules = false;
    if (!ReadSectionHeader(text, name, version, hasRules, sec, first) ||
        !ReadSectionBody(text, sec, version)) {
        ClearDetSection(sec);
        return false;
    }
    // The origin anchor lands on (0, 0), so that an inserted section puts it on its mark point.
    ShiftSectionToAnchor(sec);
    sec.inf.detname = FileNameNoExt(name);
    sec.trans = FileNamePart(name);
    return true;
}

bool InsertSectionAtPoint(detsection &sec, const QString &file, const detpoint &P, bool apply,
                          const QString &values)
{
    ClearDetSection(sec);
    if (!LoadSecFile(file, sec))
        return false;
    if (!values.trimmed().isEmpty()) {
        // The result of the parameters is not returned here: if an expression fails, the section
        // is still inserted with the shape it was loaded with.
        sec.x.xv1n = values;
        ApplySectionParams(sec);
    }
    const int32_t n = std::min<int32_t>(sec.npoint, DetPointSlots);
    const bool mirrored = TestBitW(P.t, ptMirrored);
    if (apply) {
        // Mirroring has to come before turning, and both before the shift, as they work about the
        // origin, where LoadSecFile has put the anchor.
        if (mirrored)
            for (int32_t i = 1; i <= n; ++i)
                sec.p[size_t(i)].y = -sec.p[size_t(i)].y;
        if (P.ax != 0) {
            // The angle in ax is in hundredths of a degree: 9000 is 90 degrees and takes (1,0) to
            // (0,1).
            const double a = P.ax / 100.0 * Pi / 180.0;
            const double c = std::cos(a), s = std::sin(a);
            for (int32_t i = 1; i <= n; ++i) {
                detpoint &q = sec.p[size_t(i)];
                const double x = q.x, y = q.y;
                q.x = float(x * c - y * s);
                q.y = float(y * c + x * s);
            }
        }
    }
    ShiftSection(sec, P.x, P.y);
    for (int32_t i = 1; i <= n; ++i) {
        PutBitW(sec.p[size_t(i)].t, ptCut, TestBitW(P.t, ptCut));
        sec.p[size_t(i)].clt = P.clt;
    }
    // Closes up the array in place. A point is written at or before the slot it was read from, so
    // the next one and its predecessor's line end are still readable.
    int32_t kept = 0;
    for (int32_t i = 1; i <= n; ++i) {
        const detpoint q = sec.p[size_t(i)];
        const bool single =
            i == 1 || (TestBitW(q.t, ptLineEnd) && TestBitW(sec.p[size_t(i - 1)].t, ptLineEnd));
        if (IsInvisiblePoint(q) && single)
            continue;
        detpoint &out = sec.p[size_t(++kept)];
        out = q;
        if (TestBitW(out.t, ptMark) && out.at > 0) {
            // A mark inside the section takes over the angle of the mark point in pid, and its
            // mirroring. Other points become section points, which atSectionPoint tells apart from
            // real marks.
            out.pid = P.ax;
            PutBitW(out.t, ptMirrored, mirrored);
        } else {
            SetBitW(out.t, ptSectionEnd);
            SetBitW(out.t, ptMark);
            out.at = atSectionPoint;
        }
    }
    sec.npoint = uint16_t(kept);
    return true;
}

// Finds the file behind the mark at inner or contour point k, in the folder of the piece's model.
// Both outputs may be filled even when the result is false, so the result has to be tested.
bool GetMarkSectionFile(const DetRec &d, int32_t k, QString &file, QString &values)
{
    file.clear();
    values.clear();
    if (k < 1 || k > LastDetPoint(d))
        return false;
    const detpoint &p = d.p[size_t(k)];
    if (p.at < 1 || p.at > DetMarkSlots)
        return false;
    const detmark &m = d.mark[size_t(p.at)];
    const QString name = m.name.trimmed();
    values = m.xvn;
    if (name.isEmpty() || !IsPlainName(name))
        return false;
    modelnamer namer = d.model;
    const QString folder = ModelFolder(namer);
    if (folder.isEmpty() || folder == u"/")
        return false;
    file = ResolveCase(folder + ChangeExt(name, QStringLiteral("sec")));
    return QFile::exists(file);
}

void ExpandDetMarks(DetRec &d)
{
    const int32_t marks = std::min<int32_t>(d.nmark, DetMarkSlots);
    // Taken before anything is appended: points that the expansion adds lie behind it and are not
    // expanded in turn.
    const int32_t lastInner = LastDetPoint(d);
    for (int32_t m = 1; m <= marks; ++m) {
        if (d.mark[size_t(m)].tp != 5)
            continue;
        for (int32_t i = d.npoint + 1; i <= lastInner; ++i) {
            detpoint &q = d.p[size_t(i)];
            if (!TestBitW(q.t, ptMark) || q.at != m)
                continue;
            kare check;
            ParseKareText(d.mark[size_t(m)].name, check);
            auto pts = std::make_unique<pntarray>();
            int32_t count = 0;
            AddKareLinesToDet(d, check, q, *pts, count);
            q.at = atDeleted;
            AppendInnerPoints(d, std::span<const detpoint>(pts->data() + 1, size_t(count)));
            break;
        }
        // Only the first mark of type 5 is handled, and of its points only the first one.
        break;
    }
    auto sec = std::make_unique<detsection>();
    for (int32_t i = d.npoint + 1; i <= lastInner; ++i) {
        const detpoint q = d.p[size_t(i)];
        if (!TestBitW(q.t, ptMark) || q.at < 1 || q.at > DetMarkSlots || d.mark[size_t(q.at)].tp != 4)
            continue;
        QString file, values;
        if (!GetMarkSectionFile(d, i, file, values))
            continue;
        // The mark point is given up before the section is read, so it goes away even when the
        // insertion fails.
        d.p[size_t(i)].at = atDeleted;
        if (!InsertSectionAtPoint(*sec, file, q, true, values))
            continue;
        int32_t count = d.nmark;
        // Marks used by the section's points are merged into the piece's table first; the points
        // are appended after that.
        for (int32_t k = 1; k <= sec->npoint; ++k)
            if (sec->p[size_t(k)].at > 0)
                MergeMark(d.mark, count, sec->mark, sec->p[size_t(k)]);
        d.nmark = uint8_t(std::clamp(count, 0, DetMarkSlots));
        AppendInnerPoints(d, std::span<const detpoint>(sec->p.data() + 1, size_t(sec->npoint)));
    }
    // The points set to atDeleted keep their slots until now, so the indices up to lastInner stay
    // valid during the loop.
    CompactInnerPoints(d);
}

// Turns a cut point into a shape of size x: the section from the file if it exists, otherwise a
// square standing on its corner.
bool MakeRectSection(detsection &sec, const QString &file, float x)
{
    if (x <= 0 || !IsCutPointSection(sec))
        return false;
    if (!file.trimmed().isEmpty() && QFile::exists(ResolveCase(file))) {
        // P has to be a copy, since the insertion clears sec before it uses P.
        const detpoint P = sec.p[1];
        const QString v = FloatToShortText(x);
        InsertSectionAtPoint(sec, ResolveCase(file), P, true,
                             QStringLiteral("x = ") + v + QStringLiteral("\r\ny = ") + v);
        return true;
    }
    ClearBitW(sec.p[1].t, ptLineEnd);
    const float x0 = sec.p[1].x, y0 = sec.p[1].y;
    for (int32_t k = 2; k <= 5; ++k)
        sec.p[size_t(k)] = sec.p[1];
    // The corners lie at distance x from the old point, and the fifth closes the line. For a point
    // at (0,0) and x = 5 they are (0,5), (5,0), (0,-5), (-5,0) and again (0,5).
    const float places[5][2] = {{x0, y0 + x}, {x0 + x, y0}, {x0, y0 - x}, {x0 - x, y0}, {x0, y0 + x}};
    for (int32_t k = 1; k <= 5; ++k) {
        sec.p[size_t(k)].x = places[k - 1][0];
        sec.p[size_t(k)].y = places[k - 1][1];
    }
    SetBitW(sec.p[5].t, ptLineEnd);
    sec.npoint = 5;
    return true;
}
