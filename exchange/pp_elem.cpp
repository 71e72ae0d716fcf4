/*
 * Turns one line of program text into a geometric element and stores it in the program's element
 * table. Translate1Element cuts the line into a delimited name and a definition, and the first
 * character of the name picks the builder method that fills a local element. The builder looks up
 * earlier points by name and earlier curves by their point names, so a line can refer only to
 * elements already stored. The local element joins the table after its coordinates prove finite
 * and AddOperator accepts it. Two further functions read the table back: one lists the named
 * points, the other finds the program line behind a point.
 */
#include "pp_prog.h"

#include "d_Common.h"
#include "d_capacity.h"
#include "d_detparts.h"
#include "d_smooth.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace
{

constexpr double Pi = std::numbers::pi;
// Crossings a search collects at the most.
constexpr int32_t MaxCrossings = 1196;
// Caps both the names one polyline or spline may list and the number of steps ArcPoints cuts an
// arc into.
constexpr int32_t MaxElementNames = 31;

double Rad(double degrees)
{
    return degrees * Pi / 180.0;
}

// Works in double up to this point and rounds to float here. The result carries no name, so a
// caller that assigns it over a named point must save or set the ids itself.
detpoint MakePoint(double x, double y)
{
    detpoint p;
    p.x = float(x);
    p.y = float(y);
    return p;
}

double Dist(const detpoint &a, const detpoint &b)
{
    return std::hypot(double(b.x) - a.x, double(b.y) - a.y);
}

// (a - o) x (b - o)
double Cross(const detpoint &o, const detpoint &a, const detpoint &b)
{
    return (double(a.x) - o.x) * (double(b.y) - o.y) - (double(a.y) - o.y) * (double(b.x) - o.x);
}

// Translate1Element relies on this to keep NaN and infinite coordinates out of the stored
// elements.
bool Finite(const detpoint &p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// The text between the opening character and the next closing one, and what follows it.
bool SplitDelimited(const QString &text, QChar open, QChar close, QString &inner, QString &rest)
{
    if (!text.startsWith(open))
        return false;
    // The search starts behind the opening character, because open and close are often the same:
    // from position 0 it would find the opening one again. ".A. 5,3" gives inner "A" and rest
    // "5,3". On failure inner and rest keep their old values.
    const qsizetype end = text.indexOf(close, 1);
    if (end < 0)
        return false;
    inner = text.mid(1, end - 1);
    rest = text.mid(end + 1).trimmed();
    return true;
}

QStringList Names(const QString &inner)
{
    QStringList names = inner.split(u'_');
    for (QString &name : names)
        name = name.trimmed();
    return names;
}

void AppendPoint(detsect &sect, const detpoint &p)
{
    // Cutting the vector to npoint first drops entries beyond the counted ones, so the new point
    // lands right behind the last valid one and both sizes agree afterwards.
    sect.pv.resize(size_t(std::max(sect.npoint, 0)));
    sect.pv.push_back(p);
    sect.npoint = int32_t(sect.pv.size());
}

// A point found on a curve goes into its list where it lies, so that paths can start or end there.
void InsertIntoList(detsect &sect, const detpoint &p)
{
    const int32_t n = std::min<int32_t>(sect.npoint, int32_t(sect.pv.size()));
    if (n == 0)
        return;
    // A point that coincides with the start replaces it, which gives the existing vertex the new
    // point's name instead of adding a twin.
    if (Dist(sect.pv[0], p) <= 0.01) {
        sect.pv[0] = p;
        return;
    }
    for (int32_t k = 0; k + 1 < n; ++k) {
        const detpoint &a = sect.pv[k];
        const detpoint &b = sect.pv[k + 1];
        const double len = Dist(a, b);
        if (len < 1e-9)
            continue;
        // t is the position of p projected onto the segment: 0 at a, 1 at b. Values above 0.999
        // are left to the following segment, whose start is the same vertex.
        const double t =
            ((double(p.x) - a.x) * (double(b.x) - a.x) + (double(p.y) - a.y) * (double(b.y) - a.y)) /
            (len * len);
        // The detour through p may exceed the segment's length by up to 1, so p need not lie
        // exactly on the chord. For a segment of length 10 and p opposite its middle, that admits
        // an offset of about 2.29. The first segment that passes takes the point.
        if (t < -0.0001 || t > 0.999 || std::fabs(Dist(a, p) + Dist(p, b) - len) > 1)
            continue;
        if (Dist(b, p) <= 0.1) {
            sect.pv[k + 1] = p;
        } else if (n < MaxDetPoints) {
            // The insertion may move the vector's storage, so a and b must not be used after it. A
            // list that already holds MaxDetPoints entries stays as it is.
            sect.pv.insert(sect.pv.begin() + k + 1, p);
            sect.npoint = n + 1;
        }
        return;
    }
}

// The point at a distance along the list: from its start for a positive distance, else from its end.
bool PointAlong(const detsect &sect, double dist, detpoint &out)
{
    const int32_t n = std::min<int32_t>(sect.npoint, int32_t(sect.pv.size()));
    if (n == 0)
        return false;
    std::vector<detpoint> pts(sect.pv.begin(), sect.pv.begin() + n);
    // Zero takes this branch too and therefore yields the last point of the list, not the first. A
    // distance longer than the whole list ends in false.
    if (dist <= 0) {
        std::reverse(pts.begin(), pts.end());
        dist = -dist;
    }
    // Uses up the distance segment by segment. With segments of 4 and 6 and a distance of 7, the
    // first leaves 3, and the point lies at t = 3 / 6 in the second.
    for (int32_t k = 0; k + 1 < n; ++k) {
        const double len = Dist(pts[k], pts[k + 1]);
        if (dist <= len && len > 0) {
            const double t = dist / len;
            out = MakePoint(pts[k].x + t * (double(pts[k + 1].x) - pts[k].x),
                            pts[k].y + t * (double(pts[k + 1].y) - pts[k].y));
            return true;
        }
        dist -= len;
    }
    return false;
}

// Treats both pairs as endless straights, so the crossing may lie outside either of them; callers
// that need it inside test with OnSegmentElem. Parallel or zero-length input makes the denominator
// vanish and returns false with out untouched.
bool CrossStraights(const detpoint &a1, const detpoint &a2, const detpoint &b1, const detpoint &b2,
                    detpoint &out)
{
    const double dx1 = double(a2.x) - a1.x, dy1 = double(a2.y) - a1.y;
    const double dx2 = double(b2.x) - b1.x, dy2 = double(b2.y) - b1.y;
    const double den = dx1 * dy2 - dy1 * dx2;
    if (std::fabs(den) < 1e-9)
        return false;
    const double t = ((double(b1.x) - a1.x) * dy2 - (double(b1.y) - a1.y) * dx2) / den;
    out = MakePoint(a1.x + t * dx1, a1.y + t * dy1);
    return true;
}

// The way over p equals the segment's length when p lies on it and grows as p moves off. Both ends
// count as on the segment, with 0.01 to spare for rounding.
bool OnSegmentElem(const detpoint &a, const detpoint &b, const detpoint &p)
{
    return Dist(a, p) + Dist(p, b) <= Dist(a, b) + 0.01;
}

// Quick rejection before the crossing is calculated. Boxes that merely touch count as overlapping,
// so a crossing at a shared end is not lost.
bool BoxesOverlap(const detpoint &a1, const detpoint &a2, const detpoint &b1, const detpoint &b2)
{
    return std::max(a1.x, a2.x) >= std::min(b1.x, b2.x) && std::max(b1.x, b2.x) >= std::min(a1.x, a2.x) &&
           std::max(a1.y, a2.y) >= std::min(b1.y, b2.y) && std::max(b1.y, b2.y) >= std::min(a1.y, a2.y);
}

// Foot of the perpendicular from c to the straight through a and b. It divides by the squared
// length, so a and b must differ; Tangent tests the length before both of its calls.
detpoint Foot(const detpoint &c, const detpoint &a, const detpoint &b)
{
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double t = ((double(c.x) - a.x) * dx + (double(c.y) - a.y) * dy) / (dx * dx + dy * dy);
    return MakePoint(a.x + t * dx, a.y + t * dy);
}

// Translation of one element line; a small object so that the forms share the data module and the line's
// pieces without long argument lists.
class TElementBuilder
{
public:
    // Keeps references only, so the data module and the element must outlive the builder. A method
    // that returns false may leave the element half filled, and the caller then drops it.
    TElementBuilder(TPRGData &data, element &e) : d_(data), e_(e) {}

    bool Point(const QString &name, const QString &definition);
    bool Polyline(const QStringList &names);
    bool Line(const QStringList &names, const QString &definition);
    bool Arc(const QStringList &names, const QString &definition);
    bool Spline(const QStringList &names, const QString &definition);
    bool RotationPoint(const QString &name, const QString &definition);
    bool Section(const QString &name, const QString &definition);

private:
    // ParseObject decides which fields count. A circle has centre and radius, an arc adds its
    // start in a and its element index, a line has a and b, and a spline has just the index, its
    // points being read from the element.
    struct Object {
        enum Kind { None, Circle, Arc, Line, Spline } kind = None;
        detpoint centre;
        float radius = 0;
        detpoint a, b;    // line ends, or the arc's start and end
        int32_t elem = 0; // the arc or spline element
    };

    bool Coordinates(const QString &text, bool polar, float &x, float &y);
    bool Base(const QString &base, const QString &coords, const QString &name, bool &done);
    bool BarLine(const QString &text, detpoint &a, detpoint &b);
    bool Bisector(const QString &text, detpoint &out);
    bool Tangent(const QString &text, detpoint &out);
    bool Intersection(const QString &text, const QString &name, detpoint &out);
    bool ParseObject(const QString &text, Object &obj);
    int32_t FindCurve(etype kind, const QString &a, const QString &b);
    bool Known(const QString &name, detpoint &p) { return d_.FindBaseID(name, p); }
    void ArcPoints(const detpoint &start, const detpoint &end, const detpoint &centre, double sweep);

    TPRGData &d_;
    element &e_;
};

// Reads "first, second" as x and y, or in polar form as length and angle in degrees. Polar "10,
// 90" gives x near 0 and y = 10. The angle is evaluated as param2, the other values as param1, and
// x and y are written only when both succeed.
bool TElementBuilder::Coordinates(const QString &text, bool polar, float &x, float &y)
{
    const qsizetype comma = text.indexOf(u',');
    if (comma < 0)
        return false;
    float a = 0, b = 0;
    if (!d_.CalculateStr(text.left(comma), paramtype::param1, a) ||
        !d_.CalculateStr(text.mid(comma + 1), polar ? paramtype::param2 : paramtype::param1, b))
        return false;
    if (polar) {
        x = float(a * std::cos(Rad(b)));
        y = float(a * std::sin(Rad(b)));
    } else {
        x = a;
        y = b;
    }
    return true;
}

bool TElementBuilder::Point(const QString &name, const QString &definition)
{
    // Needs a definition that is not empty; Translate1Element checks this before it calls.
    const QChar form = definition[0];
    const QString rest = definition.mid(1).trimmed();
    float x = 0, y = 0;
    if (form == u'=') {
        // The caller must have set itx already, since it decides how the two numbers are read:
        // polar for prgpointline, plain x and y otherwise.
        if (!Coordinates(rest, e_.itx == etype::prgpointline, x, y))
            return false;
    } else if (form == u'@') {
        const qsizetype eq = rest.indexOf(u'=');
        const QString base = rest.left(eq < 0 ? rest.size() : eq).trimmed();
        if (base.isEmpty()) {
            d_.ReportProgError(18);
            return false;
        }
        bool done = false;
        if (!Base(base, eq < 0 ? QString() : rest.mid(eq + 1), name, done))
            return false;
        // A section base has already placed l1 and added it to the list. Going on would add the
        // offset and append the point a second time.
        if (done)
            return true;
        QString coords = eq < 0 ? QString() : rest.mid(eq + 1).trimmed();
        if (base.startsWith(u'|')) {
            // From a bar group the angle is measured from the direction of the group.
            e_.itx = etype::prgpointline;
            QString inner, tail;
            SplitDelimited(base, u'|', u'|', inner, tail);
            const QStringList names = Names(inner);
            // Rewrites the text so that the evaluator adds the direction of the group to the
            // angle. For the group A_B, "10" becomes "10, + <|A_B|>", and "10,30,$" becomes
            // "10,30* -1 + <|A_B|>", which turns the angle the other way.
            if (!coords.isEmpty()) {
                if (!coords.contains(u','))
                    coords += u',';
                if (coords.endsWith(QStringLiteral(",$")))
                    coords = coords.left(coords.size() - 2) + QStringLiteral("* -1");
                coords +=
                    QStringLiteral(" + <|") + names.value(0) + u'_' + names.value(1) + QStringLiteral("|>");
            }
        }
        // Without coordinates x and y stay 0 and the point falls on the base itself.
        if (!coords.isEmpty() && !Coordinates(coords, e_.itx == etype::prgpointline, x, y))
            return false;
    } else if (form == u'^') {
        // This form and the next two compute absolute coordinates, so they return before the base
        // point is added below.
        if (!Bisector(rest, e_.l1))
            return false;
        SetPointIds(e_.l1, name);
        return true;
    } else if (form == u'\\') {
        if (!Tangent(rest, e_.l1)) {
            d_.ReportProgError(23);
            return false;
        }
        SetPointIds(e_.l1, name);
        return true;
    } else if (form == u'#') {
        // Intersection reports some failures itself. Comparing the error count before and after
        // avoids a second, vaguer message on top of the precise one.
        const int32_t before = d_.nerr;
        if (!Intersection(rest, name, e_.l1)) {
            if (!d_.HasErrors || d_.nerr == before)
                d_.ReportProgError(21);
            return false;
        }
        return true;
    } else {
        return false;
    }
    e_.l1.x = e_.bp.x + x;
    e_.l1.y = e_.bp.y + y;
    SetPointIds(e_.l1, name);
    AppendPoint(e_.spx, e_.l1);
    return true;
}

// The bases after "@": a section at a distance (which places the point itself), a point moved by "dx, dy", a
// bar group with an optional distance along it, or the origin.
bool TElementBuilder::Base(const QString &base, const QString &coords, const QString &name, bool &done)
{
    done = false;
    QString inner, rest;
    if (SplitDelimited(base, u'&', u'&', inner, rest)) {
        const QString section = inner.trimmed();
        // Sections are matched by idnt and not through Known, which looks at points and lines
        // only.
        for (int32_t i = 1; i <= d_.cprog.nelem; ++i) {
            element &s = d_.cprog.elem[i];
            if (s.itx != etype::prggroup || s.idnt != section)
                continue;
            float dist = 0;
            detpoint p;
            if (!d_.CalculateStr(coords, paramtype::param1, dist) || !PointAlong(s.spx, dist, p))
                return false;
            // The name must be set before the insertion, because the section's list receives a
            // copy of the point. Note that this changes an element stored earlier, not just the
            // one being built.
            SetPointIds(p, name);
            InsertIntoList(s.spx, p);
            e_.l1 = p;
            AppendPoint(e_.spx, p);
            done = true;
            return true;
        }
        return false;
    }
    if (SplitDelimited(base, u'.', u'.', inner, rest)) {
        // Known overwrites bp with the named point, and the optional offset is added to that. With
        // A at (10,20), ".A. 5,3" leaves the base at (15,23).
        if (!Known(inner, e_.bp))
            return false;
        float dx = 0, dy = 0;
        if (!rest.isEmpty() && !Coordinates(rest, false, dx, dy))
            return false;
        e_.bp.x += dx;
        e_.bp.y += dy;
        return true;
    }
    if (SplitDelimited(base, u'|', u'|', inner, rest)) {
        const QStringList names = Names(inner);
        detpoint a, b;
        if (names.size() < 2 || !Known(names[0], a) || !Known(names[1], b))
            return false;
        e_.bp = a;
        if (rest.isEmpty())
            return true;
        // The group's length is put in front of the remaining text, which must therefore continue
        // an expression. With A and B 40 apart, "- 10" is evaluated as 40 - 10, and the base lies
        // 30 from A towards B. A length near 0 has no direction to divide by and is refused.
        const double len = Dist(a, b);
        float dist = 0;
        if (len <= 0.001 || !d_.CalculateStr(FloatToShortText(float(len)) + rest, paramtype::param1, dist))
            return false;
        e_.bp.x = float(a.x + dist * (double(b.x) - a.x) / len);
        e_.bp.y = float(a.y + dist * (double(b.y) - a.y) / len);
        return true;
    }
    // Text in none of the three delimited forms ends up here and means the origin.
    e_.bp = detpoint();
    return true;
}

// Reads "|A_B| angle @ base", where angle and base are optional. The angle turns b about a at
// unchanged length, then both ends are shifted so that a lies on the base. With A (0,0), B (10,0),
// an angle of 90 and a base at (5,5), the line runs from (5,5) to (5,15).
bool TElementBuilder::BarLine(const QString &text, detpoint &a, detpoint &b)
{
    QString inner, rest;
    if (!SplitDelimited(text, u'|', u'|', inner, rest))
        return false;
    const QStringList names = Names(inner);
    if (names.size() < 2 || !Known(names[0], a) || !Known(names[1], b))
        return false;
    const qsizetype at = rest.indexOf(u'@');
    const QString angleText = rest.left(at < 0 ? rest.size() : at).trimmed();
    if (!angleText.isEmpty()) {
        float angle = 0;
        if (!d_.CalculateStr(angleText, paramtype::param2, angle))
            return false;
        const double dir = std::atan2(double(b.y) - a.y, double(b.x) - a.x) + Rad(angle);
        const double len = Dist(a, b);
        b = MakePoint(a.x + len * std::cos(dir), a.y + len * std::sin(dir));
    }
    if (at >= 0) {
        // Base delivers its result in bp, which may already hold the caller's own base, so it is
        // saved and put back. A base that sets done has placed a point instead of giving a base
        // and cannot be used here.
        const detpoint saved = e_.bp;
        bool done = false;
        if (!Base(rest.mid(at + 1).trimmed(), QString(), QString(), done) || done)
            return false;
        const detpoint start = e_.bp;
        e_.bp = saved;
        // b has to be computed first, because its formula still needs the old a.
        b = MakePoint(start.x + (double(b.x) - a.x), start.y + (double(b.y) - a.y));
        a = start;
    }
    return true;
}

// Reads "angle = distance" with an optional ",$". The point lies at the distance from bsx1, in the
// direction from bsx1 to bsx2 turned by half the angle. An ending "$" makes the distance negative,
// which puts the point on the opposite side of bsx1.
bool TElementBuilder::Bisector(const QString &text, detpoint &out)
{
    const qsizetype eq = text.indexOf(u'=');
    if (eq < 0)
        return false;
    QString distText = text.mid(eq + 1).trimmed();
    bool other = false;
    if (distText.endsWith(u'$')) {
        const qsizetype comma = distText.lastIndexOf(u',');
        if (comma >= 0) {
            other = true;
            distText.truncate(comma);
        }
    }
    float dist = 0, angle = 0;
    if (!d_.CalculateStr(distText, paramtype::param1, dist) ||
        !d_.CalculateStr(text.left(eq) + QStringLiteral("* 0.5"), paramtype::param2, angle))
        return false;
    // Neither member is set in this function. They are taken as they stand after the two
    // evaluations above, so keep the reads behind them.
    e_.bp = d_.bsx1;
    e_.r0 = d_.bsx2;
    if (other) {
        dist = -dist;
        e_.reverse = true;
    }
    const double dir = std::atan2(double(e_.r0.y) - e_.bp.y, double(e_.r0.x) - e_.bp.x) + Rad(angle);
    // MakePoint returns a point without a name, while Line names its end before it calls here.
    // Without this copy that name would be lost.
    const QString ids = out.ids;
    out = MakePoint(e_.bp.x + dist * std::cos(dir), e_.bp.y + dist * std::sin(dir));
    out.ids = ids;
    return true;
}

// Handles three pairs: two circles, a bar line with a point, and a point with a bar line. The
// third part, "$", matters for two circles only, where it selects the other of the two contact
// points.
bool TElementBuilder::Tangent(const QString &text, detpoint &out)
{
    const QStringList parts = text.split(u',');
    if (parts.size() < 2)
        return false;
    const QString p1 = parts[0].trimmed(), p2 = parts[1].trimmed();
    const bool other = parts.size() > 2 && parts[2].trimmed() == QStringLiteral("$");
    QString inner1, rest1, inner2, rest2;
    if (SplitDelimited(p1, u'.', u'.', inner1, rest1) && SplitDelimited(p2, u'.', u'.', inner2, rest2)) {
        detpoint a, b;
        float r1 = 0, r2 = 0;
        if (!Known(inner1, a) || !Known(inner2, b) ||
            (!rest1.isEmpty() && !d_.CalculateStr(rest1, paramtype::param1, r1)) ||
            !d_.CalculateStr(rest2, paramtype::param1, r2))
            return false;
        // The result is the contact point on the second circle. The radius to it forms the angle
        // phi with the direction from b to a, where cos phi = (r2 - r1) / d. With d = 10, r1 = 2
        // and r2 = 7 the cosine is 0.5 and phi is 60 degrees. An empty first radius counts as 0,
        // giving the tangent from a plain point.
        const double d = Dist(a, b);
        const double c = (double(r2) - r1) / d;
        // Radii that differ by more than the distance leave no common tangent.
        if (d <= 0.1 || d < std::min(r1, r2) || std::fabs(c) > 1)
            return false;
        const double phi = std::acos(c);
        const double ux = (double(a.x) - b.x) / d, uy = (double(a.y) - b.y) / d;
        const auto candidate = [&](double angle) {
            return MakePoint(b.x + r2 * (ux * std::cos(angle) - uy * std::sin(angle)),
                             b.y + r2 * (ux * std::sin(angle) + uy * std::cos(angle)));
        };
        // The two candidates mirror each other across the line of centres. The sign of the cross
        // product tells on which side x1 lies, so the default choice does not depend on how the
        // figure is turned.
        const detpoint x1 = candidate(-phi), x2 = candidate(phi);
        const bool first = Cross(a, x1, b) >= 0;
        out = (first != other) ? x1 : x2;
        // Known has put the element's index into v, and the range test guards the table access.
        // The radius is noted in tenths on the element that defines the centre: 12.5 is stored as
        // 125.
        if (a.v >= 1 && a.v <= MaxProgElements)
            d_.cprog.elem[a.v].r0.ax = int16_t(RoundHalfEven(double(r1) * 10));
        if (b.v >= 1 && b.v <= MaxProgElements)
            d_.cprog.elem[b.v].r0.ax = int16_t(RoundHalfEven(double(r2) * 10));
        return true;
    }
    detpoint la, lb, c;
    if (p1.startsWith(u'|')) {
        if (!BarLine(p1, la, lb) || !SplitDelimited(p2, u'.', u'.', inner2, rest2) || !Known(inner2, c))
            return false;
        // Protects Foot from dividing by zero.
        if (Dist(la, lb) < 1e-6)
            return false;
        if (rest2.isEmpty()) {
            out = Foot(c, la, lb);
            return true;
        }
        float angle = 0;
        if (!d_.CalculateStr(rest2, paramtype::param2, angle))
            return false;
        // Without an angle the perpendicular decides. With one, a second point one unit away from
        // c in that absolute direction defines the straight to cross with the bar line.
        const detpoint c2 = MakePoint(c.x + std::cos(Rad(angle)), c.y + std::sin(Rad(angle)));
        return CrossStraights(la, lb, c, c2, out);
    }
    if (!SplitDelimited(p1, u'.', u'.', inner1, rest1) || !Known(inner1, c) || !BarLine(p2, la, lb))
        return false;
    float x = 0;
    if (!d_.CalculateStr(rest1, paramtype::param2, x))
        return false;
    // Finds the point of the bar line whose connection to c meets the line at angle x. It lies h /
    // tan(x) from the foot of the perpendicular, towards lb: h = 10 and x = 45 give a shift of 10.
    // A sine near 0 means a parallel that never arrives, so it is refused.
    const double len = Dist(la, lb);
    const double sx = std::sin(Rad(x)), cx = std::cos(Rad(x));
    if (std::fabs(sx) < 0.001 || len < 0.03)
        return false;
    const detpoint f = Foot(c, la, lb);
    const double h = Dist(c, f);
    if (cx > 0.001) {
        if (h < 0.03)
            return false;
        const double shift = h / (sx / cx);
        out = MakePoint(f.x + shift * (double(lb.x) - la.x) / len, f.y + shift * (double(lb.y) - la.y) / len);
    } else {
        out = f;
    }
    return true;
}

// Returns the index of the first matching element, or 0 for none, which works because elements are
// numbered from 1. An arc must have the two names as its ends, in either order; a spline may carry
// them anywhere in its point list.
int32_t TElementBuilder::FindCurve(etype kind, const QString &a, const QString &b)
{
    for (int32_t i = 1; i <= d_.cprog.nelem; ++i) {
        const element &e = d_.cprog.elem[i];
        if (e.itx != kind)
            continue;
        if (kind == etype::prgarc) {
            if ((e.l1.ids == a && e.l2.ids == b) || (e.l1.ids == b && e.l2.ids == a))
                return i;
        } else {
            bool hasA = false, hasB = false;
            for (int32_t k = 0; k < std::min<int32_t>(e.spx.npoint, int32_t(e.spx.pv.size())); ++k) {
                hasA = hasA || e.spx.pv[k].ids == a;
                hasB = hasB || e.spx.pv[k].ids == b;
            }
            if (hasA && hasB)
                return i;
        }
    }
    return 0;
}

// The opening character selects the kind of object. An arc or spline must already exist as an
// element, so an index of 0 from FindCurve fails the parse.
bool TElementBuilder::ParseObject(const QString &text, Object &obj)
{
    QString inner, rest;
    if (SplitDelimited(text, u'.', u'.', inner, rest)) {
        obj.kind = Object::Circle;
        return Known(inner, obj.centre) && d_.CalculateStr(rest, paramtype::param1, obj.radius);
    }
    if (SplitDelimited(text, u'(', u')', inner, rest)) {
        const QStringList names = Names(inner);
        if (names.size() < 2 || !(obj.elem = FindCurve(etype::prgarc, names[0], names[1])))
            return false;
        const element &e = d_.cprog.elem[obj.elem];
        obj.kind = Object::Arc;
        obj.centre = e.r0;
        obj.a = e.l1;
        obj.radius = float(Dist(e.l1, e.r0));
        return true;
    }
    if (text.startsWith(u'|')) {
        obj.kind = Object::Line;
        return BarLine(text, obj.a, obj.b);
    }
    if (SplitDelimited(text, u'~', u'~', inner, rest)) {
        const QStringList names = Names(inner);
        obj.kind = Object::Spline;
        return names.size() >= 2 &&
               (obj.elem = FindCurve(etype::prgspline, names.front(), names.back())) != 0;
    }
    return false;
}

// Reads "object, object" and an optional third part: "$" for the other of two solutions, or a
// number that selects a crossing when a spline takes part. The number defaults to 1.
bool TElementBuilder::Intersection(const QString &text, const QString &name, detpoint &out)
{
    const QStringList parts = text.split(u',');
    if (parts.size() < 2)
        return false;
    const QString third = parts.size() > 2 ? parts[2].trimmed() : QString();
    bool other = false;
    int32_t n = 1;
    if (third == QStringLiteral("$")) {
        other = true;
    } else if (!third.isEmpty() && !TextToInt(third, n)) {
        d_.ReportProgError(26);
        return false;
    }
    Object o1, o2;
    if (!ParseObject(parts[0].trimmed(), o1) || !ParseObject(parts[1].trimmed(), o2))
        return false;
    // An arc is handled as its full circle here, so the crossing may lie outside the drawn part.
    // InsertIntoList then leaves the arc's list alone unless the point is close to it.
    const auto round = [](const Object &o) { return o.kind == Object::Circle || o.kind == Object::Arc; };
    if (round(o1) && round(o2)) {
        detpoint y1, y2;
        if (!CalcCirclesCrossing(o1.centre, o2.centre, o1.radius, o2.radius, y1, y2)) {
            d_.ReportProgError(20);
            return false;
        }
        // Two circles: their centres; a circle and an arc: the circle's centre and the arc's start; two arcs:
        // their starts.
        const Object &circle = o1.kind == Object::Circle ? o1 : o2;
        const Object &arc = o1.kind == Object::Arc ? o1 : o2;
        detpoint cc = o1.centre, pp = o2.centre;
        if (o1.kind != o2.kind) {
            cc = circle.centre;
            pp = arc.a;
        } else if (o1.kind == Object::Arc) {
            cc = o1.a;
            pp = o2.a;
        }
        // Takes y1 when it lies to the right of the way from cc to pp, with y up. For cc (0,0), pp
        // (10,0) and y1 (5,-5) the cross product is 50, so y1 wins; "$" reverses the choice.
        out = ((Cross(cc, y1, pp) >= 0) != other) ? y1 : y2;
    } else if (round(o1) || round(o2)) {
        const Object &circle = round(o1) ? o1 : o2;
        const Object &line = round(o1) ? o2 : o1;
        if (line.kind != Object::Line)
            return false;
        detpoint y1, y2;
        if (!CalcLineCircleCrossing(circle.centre, line.a, line.b, circle.radius, y1, y2))
            return false;
        // Compares the gap from y1 to the line's end with the gap from y2 to its start, and the
        // smaller one wins. On a line from 0 to 10 with y1 at 2 and y2 at 6, the gaps are 8 and 6,
        // so y2 is taken. A tie keeps y1.
        const bool second = Dist(y1, line.b) > Dist(y2, line.a);
        out = (second != other) ? y2 : y1;
    } else if (o1.kind == Object::Line && o2.kind == Object::Line) {
        // The lines are extended as far as needed; only parallel ones fail.
        if (!CrossStraights(o1.a, o1.b, o2.a, o2.b, out))
            return false;
    } else {
        std::vector<detpoint> found;
        // A crossing at a point of the walked list lies on the segments before and after that point; it is
        // one crossing, or every later crossing number would name the wrong point.
        int32_t lastSegment = -2;
        // The point with index k joins segments k - 1 and k. The starting value -2 cannot equal k
        // - 1 even for k = 0, so found.back() is not reached while the list is still empty.
        const auto add = [&found, &lastSegment](const detsect &walked, int32_t k, const detpoint &x) {
            const detpoint &joint = walked.pv[k];
            if (lastSegment == k - 1 && Dist(joint, x) <= 0.01 && Dist(joint, found.back()) <= 0.01)
                return;
            found.push_back(x);
            lastSegment = k;
        };
        const auto list = [this](const Object &o) -> const detsect & { return d_.cprog.elem[o.elem].spx; };
        const auto count = [](const detsect &s) { return std::min<int32_t>(s.npoint, int32_t(s.pv.size())); };
        if (o1.kind == Object::Spline && o2.kind == Object::Spline) {
            const detsect &s1 = list(o1), &s2 = list(o2);
            // Crossings are numbered along the second spline. The inner loop stops at its first
            // hit, so a segment of s2 contributes at most one crossing, the one earliest on s1.
            for (int32_t j = 0; j + 1 < count(s2) && int32_t(found.size()) < MaxCrossings; ++j)
                for (int32_t k = 0; k + 1 < count(s1); ++k) {
                    const detpoint &a1 = s1.pv[k], &a2 = s1.pv[k + 1], &b1 = s2.pv[j], &b2 = s2.pv[j + 1];
                    detpoint x;
                    if (BoxesOverlap(a1, a2, b1, b2) && CrossStraights(a1, a2, b1, b2, x) &&
                        OnSegmentElem(a1, a2, x) && OnSegmentElem(b1, b2, x)) {
                        add(s2, j, x);
                        break;
                    }
                }
        } else {
            const Object &spline = o1.kind == Object::Spline ? o1 : o2;
            const Object &line = o1.kind == Object::Spline ? o2 : o1;
            if (line.kind != Object::Line)
                return false;
            const detsect &s = list(spline);
            // Crossings are numbered along the spline, whichever order the objects were written
            // in. The test covers the spline's segment only, so the line acts as an endless
            // straight.
            for (int32_t k = 0; k + 1 < count(s) && int32_t(found.size()) < MaxCrossings; ++k) {
                detpoint x;
                if (CrossStraights(s.pv[k], s.pv[k + 1], line.a, line.b, x) &&
                    OnSegmentElem(s.pv[k], s.pv[k + 1], x))
                    add(s, k, x);
            }
        }
        // Stored before the range test, so the number of crossings is available even when the
        // requested one does not exist.
        d_.ncross = int32_t(found.size());
        if (n < 1 || n > d_.ncross)
            return false;
        out = found[size_t(n - 1)];
    }
    // Named before the insertion below, since the curves take a copy and later lines find a spline
    // by the names in its list.
    SetPointIds(out, name);
    if (!Finite(out))
        return false;
    for (const Object *o : {&o1, &o2})
        if (o->kind == Object::Arc || o->kind == Object::Spline)
            InsertIntoList(d_.cprog.elem[o->elem].spx, out);
    return true;
}

// Joins points that must all exist already; one unknown name fails the whole line. Ends l1 and l2
// are copies of the first and last point.
bool TElementBuilder::Polyline(const QStringList &names)
{
    if (names.isEmpty() || names.size() > MaxElementNames)
        return false;
    e_.itx = etype::prgpolyline;
    for (const QString &name : names) {
        detpoint p;
        if (!Known(name, p))
            return false;
        AppendPoint(e_.spx, p);
    }
    e_.l1 = e_.spx.pv.front();
    e_.l2 = e_.spx.pv.back();
    return true;
}

// Defines a line by length and angle from its start. The second name must be new, as the line
// creates that point. The first may be known, and is then the base, or new, and is then created as
// well.
bool TElementBuilder::Line(const QStringList &names, const QString &definition)
{
    e_.itx = etype::prgline;
    detpoint existing;
    if (Known(names[1], existing))
        return false;
    const bool newStart = !Known(names[0], e_.l1);
    if (newStart)
        SetPointIds(e_.l1, names[0]);
    else
        e_.bp = e_.l1;
    const QChar form = definition[0];
    const QString rest = definition.mid(1).trimmed();
    if (form == u'^') {
        SetPointIds(e_.l2, names[1]);
        return Bisector(rest, e_.l2);
    }
    QString coords;
    if (form == u'@') {
        // A known start already has its place, so a base is accepted only for a new one.
        if (!newStart)
            return false;
        const qsizetype eq = rest.indexOf(u'=');
        const QString base = rest.left(eq < 0 ? rest.size() : eq).trimmed();
        bool done = false;
        if (base.isEmpty() || !Base(base, QString(), QString(), done) || done)
            return false;
        coords = eq < 0 ? QString() : rest.mid(eq + 1).trimmed();
    } else if (form == u'=') {
        coords = rest;
    } else {
        return false;
    }
    // Polar in every case: from a base at (5,5), "10, 90" puts the end at (5,15). Missing
    // coordinates leave both ends on the base.
    float x = 0, y = 0;
    if (!coords.isEmpty() && !Coordinates(coords, true, x, y))
        return false;
    if (newStart) {
        // Only the coordinates are copied, because l1 already carries the name given above.
        e_.l1.x = e_.bp.x;
        e_.l1.y = e_.bp.y;
    }
    e_.l2.x = e_.bp.x + x;
    e_.l2.y = e_.bp.y + y;
    SetPointIds(e_.l2, names[1]);
    AppendPoint(e_.spx, e_.l1);
    AppendPoint(e_.spx, e_.l2);
    return true;
}

// Appends the arc as a chain of chords that stay within 0.25 of the true curve, as long as the cap
// on steps permits it. The sign of sweep gives the direction, and the list grows by k + 1 points.
void TElementBuilder::ArcPoints(const detpoint &start, const detpoint &end, const detpoint &centre,
                                double sweep)
{
    const double r = Dist(start, centre);
    int32_t k = 1;
    double step = sweep;
    // A radius within the tolerance has no angle step of its own: the arc is its two ends.
    if (r > 0.25) {
        // e is the cosine of half the step at which a chord's middle lies 0.25 inside the arc. For
        // r = 100 the step is about 0.1415 rad, so a quarter circle needs int(11.1) + 1 = 12
        // steps.
        const double e = (r - 0.25) / r;
        step = 2 * std::atan(std::sqrt(1 - e * e) / e);
        k = int32_t(std::fabs(sweep) / step) + 1;
        // Coarsens the arc until it fits the cap. A half circle of radius 1000 goes from 71 steps
        // to 35 and then 17.
        while (k > MaxElementNames) {
            step *= 2;
            k = int32_t(std::fabs(sweep) / step);
        }
        k = std::max(k, 1);
        // Dividing the sweep evenly makes the steps equal and gives them its sign, so the chain
        // finishes exactly at the end angle.
        step = sweep / k;
    }
    const double a0 = std::atan2(double(start.y) - centre.y, double(start.x) - centre.x);
    // Both ends are appended as copies of the given points instead of being computed, which keeps
    // their names and exact coordinates. The section-end bit is set on the copies, not on the
    // caller's points.
    detpoint first = start;
    SetBitW(first.t, ptSectionEnd);
    AppendPoint(e_.spx, first);
    for (int32_t i = 1; i < k; ++i)
        AppendPoint(e_.spx, MakePoint(centre.x + r * std::cos(a0 + i * step),
                                      centre.y + r * std::sin(a0 + i * step)));
    detpoint last = end;
    SetBitW(last.t, ptSectionEnd);
    AppendPoint(e_.spx, last);
}

// Three known names give the circle through them, from the first past the second to the third.
// Otherwise the definition supplies the centre after "@" or the radius after "=".
bool TElementBuilder::Arc(const QStringList &names, const QString &definition)
{
    e_.itx = etype::prgarc;
    if (names.size() < 2 || !Known(names[0], e_.l1) || !Known(names[1], e_.l2))
        return false;
    detpoint c;
    if (names.size() >= 3 && Known(names[2], c)) {
        const detpoint b = e_.l2;
        if (!CalcCircleBy3Points(e_.l1, b, c, e_.r0))
            return false;
        // sb is the signed angle from the start to c, and sc the one from b to c. Together they
        // tell which way round passes b. With c at 90 degrees and b at 45, both are positive and
        // sb is larger, so the sweep is +90. With b at 180, sc is -90, the direction turns
        // negative and the sweep becomes 90 - 360 = -270.
        const double sb =
            std::atan2(Cross(e_.r0, e_.l1, c), (double(e_.l1.x) - e_.r0.x) * (double(c.x) - e_.r0.x) +
                                                   (double(e_.l1.y) - e_.r0.y) * (double(c.y) - e_.r0.y));
        const double sc =
            std::atan2(Cross(e_.r0, b, c), (double(b.x) - e_.r0.x) * (double(c.x) - e_.r0.x) +
                                               (double(b.y) - e_.r0.y) * (double(c.y) - e_.r0.y));
        const int dir = ((sb * sc <= 0 && sb <= 0) || (sb * sc > 0 && sb >= sc)) ? 1 : -1;
        double sweep = sb;
        if (dir > 0 && sweep < 0)
            sweep += 2 * Pi;
        else if (dir < 0 && sweep > 0)
            sweep -= 2 * Pi;
        // The middle point moves to bp and the third becomes l2, so FindCurve finds this arc by
        // its first and third names. The middle point then goes into the list as a vertex of its
        // own.
        e_.bp = b;
        e_.l2 = c;
        ArcPoints(e_.l1, c, e_.r0, sweep);
        InsertIntoList(e_.spx, b);
        return true;
    }
    const QString rest = definition.mid(1).trimmed();
    const QStringList parts = rest.split(u',');
    const bool other = parts.size() > 1 && parts[1].trimmed() == QStringLiteral("$");
    if (definition.startsWith(u'@')) {
        bool done = false;
        if (!Base(parts[0].trimmed(), QString(), QString(), done) || done)
            return false;
        e_.r0 = e_.bp;
        // Both ends must be equally far from the centre within 0.25, or no single radius would fit
        // them.
        if (std::fabs(Dist(e_.l1, e_.r0) - Dist(e_.l2, e_.r0)) > 0.25)
            return false;
    } else if (definition.startsWith(u'=')) {
        float r = 0;
        // "$" exchanges the two ends handed to CalcArcCentre; the stored ends keep their order.
        if (!d_.CalculateStr(parts[0], paramtype::param1, r) ||
            !(other ? CalcArcCentre(e_.l2, e_.l1, r, e_.r0) : CalcArcCentre(e_.l1, e_.l2, r, e_.r0)))
            return false;
    } else {
        return false;
    }
    e_.reverse = other;
    // atan2 stays between -Pi and Pi, so an arc given by centre or radius spans at most a half
    // circle. A longer one needs the three-point form.
    double sweep =
        std::atan2(Cross(e_.r0, e_.l1, e_.l2), (double(e_.l1.x) - e_.r0.x) * (double(e_.l2.x) - e_.r0.x) +
                                                   (double(e_.l1.y) - e_.r0.y) * (double(e_.l2.y) - e_.r0.y));
    ArcPoints(e_.l1, e_.l2, e_.r0, sweep);
    return true;
}

bool TElementBuilder::Spline(const QStringList &names, const QString &definition)
{
    e_.itx = etype::prgspline;
    if (names.isEmpty() || names.size() > MaxElementNames)
        return false;
    std::vector<detpoint> pts;
    for (const QString &name : names) {
        detpoint p;
        if (!Known(name, p))
            return false;
        pts.push_back(p);
    }
    if (!definition.isEmpty()) {
        // A definition adds a height to a spline of exactly two points, which then gets a third
        // one in the middle.
        if (pts.size() != 2 || !definition.startsWith(u'='))
            return false;
        QString text = definition.mid(1).trimmed();
        bool other = false;
        const qsizetype comma = text.indexOf(u',');
        if (comma >= 0) {
            other = text.mid(comma + 1).trimmed() == QStringLiteral("$");
            text.truncate(comma);
        }
        float h = 0;
        if (!d_.CalculateStr(text, paramtype::param1, h))
            return false;
        if (other)
            h = -h;
        const double len = Dist(pts[0], pts[1]);
        if (len < 1e-6)
            return false;
        const double dx = (double(pts[1].x) - pts[0].x) / len, dy = (double(pts[1].y) - pts[0].y) / len;
        // The middle point is pushed h to the right of the direction of travel, with y up. From
        // (0,0) to (10,0) with h = 2 it becomes (5,-2), and "$" makes it (5,2).
        pts.insert(pts.begin() + 1,
                   MakePoint((pts[0].x + pts[1].x) / 2.0 + h * dy, (pts[0].y + pts[1].y) / 2.0 - h * dx));
    }
    // The points are scaled by the unit coefficient for smoothing and divided by it afterwards, so
    // the element keeps program units. The coefficient must not be 0.
    const float k = d_.UnitCoeff();
    auto src = std::make_unique<detsection>();
    auto dst = std::make_unique<detsection>();
    src->npoint = uint16_t(pts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
        // The section's points count from 1, the vector's from 0, hence the shift by one.
        src->p[i + 1] = pts[i];
        src->p[i + 1].x *= k;
        src->p[i + 1].y *= k;
    }
    src->n1 = 1;
    src->n2 = int32_t(pts.size());
    SmoothSection(*src, *dst);
    for (int32_t i = 1; i <= std::min<int32_t>(dst->npoint, DetPointSlots); ++i) {
        detpoint p = dst->p[i];
        p.x /= k;
        p.y /= k;
        AppendPoint(e_.spx, p);
    }
    return e_.spx.npoint > 0;
}

// Creates a point by turning the first named point about the second. The amount is an arc length,
// or an angle in degrees when that length is practically 0. With A (10,0), B (0,0) and a length of
// 5 the angle is 0.5 rad and the result about (8.78, 4.79).
bool TElementBuilder::RotationPoint(const QString &name, const QString &definition)
{
    e_.itx = etype::prgpointxy;
    detpoint known;
    if (Known(name, known) || !definition.startsWith(u'@'))
        return false;
    QString inner, rest;
    if (!SplitDelimited(definition.mid(1).trimmed(), u'|', u'|', inner, rest) || !rest.startsWith(u'='))
        return false;
    const QStringList names = Names(inner);
    detpoint a, b;
    if (names.size() < 2 || !Known(names[0], a) || !Known(names[1], b))
        return false;
    const QStringList parts = rest.mid(1).split(u',');
    float s = 0, aDeg = 0;
    if (!d_.CalculateStr(parts[0], paramtype::param1, s))
        return false;
    bool clockwise = false;
    bool hasAngle = false;
    // "$" may stand in any place after the length, but an angle is accepted only directly behind
    // it.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString part = parts[i].trimmed();
        if (part == QStringLiteral("$"))
            clockwise = true;
        else if (i == 1 && d_.CalculateStr(part, paramtype::param2, aDeg))
            hasAngle = true;
        else
            return false;
    }
    const double len = Dist(a, b);
    // The length may not exceed half the circle around b, and the radius must be at least 5.
    if (len < 5 || std::fabs(s) > Pi * len)
        return false;
    double angle = s / len;
    // A usable length wins and the angle is then ignored; the angle counts only when the length is
    // below 0.01.
    if (std::fabs(s) < 0.01) {
        if (!hasAngle || std::fabs(aDeg) < 0.01)
            return false;
        angle = Rad(aDeg);
    }
    if (std::fabs(angle) > Pi)
        return false;
    if (clockwise)
        angle = -angle;
    const double dx = double(a.x) - b.x, dy = double(a.y) - b.y;
    e_.l1 = MakePoint(b.x + dx * std::cos(angle) - dy * std::sin(angle),
                      b.y + dx * std::sin(angle) + dy * std::cos(angle));
    SetPointIds(e_.l1, name);
    return true;
}

// Stores a path under a name that later lines use as a base between "&" signs. The name must be
// unique among sections, because Base takes the first match.
bool TElementBuilder::Section(const QString &name, const QString &definition)
{
    e_.itx = etype::prggroup;
    for (int32_t i = 1; i <= d_.cprog.nelem; ++i)
        if (d_.cprog.elem[i].itx == etype::prggroup && d_.cprog.elem[i].idnt == name)
            return false;
    if (!definition.startsWith(u'='))
        return false;
    auto path = std::make_unique<detsection>();
    if (!d_.Translate1Sec(definition.mid(1), *path, false))
        return false;
    // The path's points count from 1, and their order is what PointAlong later measures distances
    // along.
    for (int32_t i = 1; i <= path->npoint; ++i)
        AppendPoint(e_.spx, path->p[i]);
    e_.idnt = name;
    return true;
}

} // namespace

// Searches points and both ends of lines; the first element with the name wins. The copy handed
// out carries the element's index in v, which Tangent uses to reach the defining element. When
// nothing matches, pnt is left unchanged.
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

// Parses one line, builds the element in a local variable and stores it last, so a false return
// adds nothing to the element count. The text after "!" becomes the operator's comment, and
// anything from ";" on is dropped.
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

    // The earliest of these characters ends the name, since a definition can contain more of them.
    // ".P.@.A.=5,3" splits into the name ".P." and the definition "@.A.=5,3", although "=" comes
    // later.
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

    // nelem is raised only at the very end. Until then the searches through the table cover
    // finished elements and cannot meet the one under construction.
    const int32_t index = cprog.nelem + 1;
    element e;
    e.algoritm = line.trimmed();
    e.clr = curclr;
    e.visible = curvisible;
    e.spx.icmd = index;
    celem = index;
    TElementBuilder build(*this, e);

    const QChar kind = namePart[0];
    const QStringList names = Names(inner);
    bool ok = false;
    // A single name with a definition creates a point, so the name must still be free. Without a
    // definition a lone name between bars goes on to Polyline.
    if ((kind == u'.' || kind == u'|') && names.size() == 1 && !definition.isEmpty()) {
        const QString name = inner.trimmed();
        detpoint existing;
        if (FindBaseID(name, existing)) {
            ReportProgError(16, name);
            return false;
        }
        // Must come before the call, because Point reads itx to choose between plain and polar
        // coordinates.
        e.itx = kind == u'.' ? etype::prgpointxy : etype::prgpointline;
        ok = build.Point(name, definition);
    } else if (kind == u'.') {
        // A dotted name is one point: "_" has no place in it.
        ReportProgError(5, inner.trimmed());
        return false;
    } else if (kind == u'|') {
        ok =
            definition.isEmpty() ? build.Polyline(names) : names.size() == 2 && build.Line(names, definition);
    } else if (kind == u'(') {
        ok = names.size() == 1 ? build.RotationPoint(names[0], definition) : build.Arc(names, definition);
    } else if (kind == u'~') {
        ok = build.Spline(names, definition);
    } else if (kind == u'&') {
        ok = build.Section(inner.trimmed(), definition);
    }
    if (!ok)
        return false;
    // Last barrier before storing: one NaN or infinite coordinate in the ends or the list rejects
    // the line.
    for (const detpoint *p : {&e.l1, &e.l2})
        if (!Finite(*p))
            return false;
    for (const detpoint &p : e.spx.pv)
        if (!Finite(p))
            return false;

    // The operator is added before the element, so a refusal leaves the table and nelem as they
    // were.
    if (!AddOperator(optype::opelem, index, comment))
        return false;
    e.line = cstr;
    // The colour goes into the points as well, now that the list has its final content.
    for (detpoint &p : e.spx.pv)
        p.clt = e.clr;
    cprog.elem[index] = std::move(e);
    cprog.nelem = index;
    ProgChanged = true;
    return true;
}

// Fills the table from slot 1 with the named points of the kinds FindBaseID searches, scaled by
// the unit coefficient. Of equal names the first is kept, matching FindBaseID. Unnamed points are
// skipped, and once the table is full further ones are left out without notice.
void TPRGData::FormIDTab(ABOVOIDTab &p, int32_t &n) const
{
    p.fill(detpoint());
    n = 0;
    const float k = UnitCoeff();
    const auto add = [&](const detpoint &q) {
        if (q.ids.isEmpty() || n >= int32_t(p.size()) - 1)
            return;
        for (int32_t i = 1; i <= n; ++i)
            if (p[i].ids == q.ids)
                return;
        detpoint &out = p[++n];
        out = q;
        out.x *= k;
        out.y *= k;
    };
    for (int32_t i = 1; i <= std::clamp(cprog.nelem, 0, MaxProgElements); ++i) {
        const element &e = cprog.elem[i];
        if (e.itx == etype::prgpointxy || e.itx == etype::prgpointline) {
            add(e.l1);
        } else if (e.itx == etype::prgline) {
            add(e.l1);
            add(e.l2);
        }
    }
}

// Looks up the program line that defines a point, using the part of the id before the first "_".
// Ends of lines are not searched. There is no early exit, so the last match counts; no match gives
// an empty text and prgstr 0.
QString TPRGData::FindSelectedElement(const QString &id1, int32_t &prgstr) const
{
    prgstr = 0;
    QString result;
    const QString name = id1.section(u'_', 0, 0).trimmed();
    for (int32_t i = 1; i <= std::clamp(cprog.nelem, 0, MaxProgElements); ++i) {
        const element &e = cprog.elem[i];
        if ((e.itx == etype::prgpointxy || e.itx == etype::prgpointline) && e.l1.ids == name) {
            prgstr = e.line;
            // The stored line number is checked against the program's size. If it does not fit,
            // the text is empty but prgstr still reports the number.
            result = e.line >= 0 && e.line < cprog.prg.size() ? cprog.prg[e.line] : QString();
        }
    }
    return result;
}
