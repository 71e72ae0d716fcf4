/*
 * Turns the text of a fabric check into two families of stripes and works out where their lines
 * run, cut against a piece's contour or over a marker's box. In both cases TFamilyWalk picks the
 * next line number, StripeOfLine the stripe that applies to it, and a running offset grows step by
 * step. A piece is filled in one call. A marker's walks and offsets stay in one shared record, so
 * BeginMarkerKare has to run before NextKareLineX and NextKareLineY, with the same check.
 */
#include "d_kare.h"

#include "d_Common.h"
#include "d_detmeas.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace
{

constexpr double PiKare = std::numbers::pi;
// No family is followed further than this many lines either way, whatever its steps.
constexpr int32_t MaxLinesPerSide = 100000;

double Radians(double hundredths)
{
    return hundredths / 100.0 * PiKare / 180.0;
}

void Turn(float &x, float &y, double a)
{
    const double c = std::cos(a), s = std::sin(a);
    const double nx = x * c - y * s, ny = y * c + x * s;
    x = float(nx);
    y = float(ny);
}

// Walks the lines of one family: 0, -1, -2, ... until a whole round of n lines misses, then 1, 2, ... the
// same. A family whose steps are all 0 has line 0 only.
class TFamilyWalk
{
public:
    void Start(int32_t n, bool allZero)
    {
        n_ = std::max(n, 1);
        single_ = allZero;
        k_ = 0;
        backwards_ = true;
        misses_ = 0;
        done_ = false;
        walked_ = 0;
    }
    bool Done() const { return done_; }
    int32_t Line() const { return k_; }
    // Records whether the current line met the box and moves on to the next one.
    void Advance(bool met)
    {
        // One miss does not end a direction, because stripes can have different angles and the
        // next may still meet the box. With 3 stripes it takes three misses in a row.
        misses_ = met ? 0 : misses_ + 1;
        if (single_) {
            done_ = true;
            return;
        }
        if (misses_ >= n_ || ++walked_ > MaxLinesPerSide) {
            if (!backwards_) {
                done_ = true;
                return;
            }
            backwards_ = false;
            misses_ = 0;
            walked_ = 0;
            k_ = 1;
            return;
        }
        k_ += backwards_ ? -1 : 1;
    }

private:
    int32_t n_ = 1;
    bool single_ = false;
    int32_t k_ = 0;
    bool backwards_ = true;
    int32_t misses_ = 0;
    // A walk that was never started counts as finished, which is how a family without lines is
    // represented.
    bool done_ = true;
    int32_t walked_ = 0;
};

// Stripe of line k (1..n): line 0 and line 1 have stripe 1, line k > 0 the stripe whose step reached it,
// line k < 0 the stripe subtracted last.
int32_t StripeOfLine(int32_t k, int32_t n)
{
    if (k == 0)
        return 1;
    if (k > 0)
        return (k - 1) % n + 1;
    return n - ((-k - 1) % n);
}

// The offset of line k from line 0 along the stripes' step vectors; kept incrementally by the callers.
void StepOffset(const std::array<stripe, MaxStripes + 1> &st, int32_t n, int32_t k, double &ox, double &oy)
{
    if (k > 0) {
        const stripe &s = st[size_t(StripeOfLine(k, n))];
        ox += s.dx;
        oy += s.dy;
    } else if (k < 0) {
        const stripe &s = st[size_t(StripeOfLine(k, n))];
        ox -= s.dx;
        oy -= s.dy;
    }
}

// Without this test, lines that all fall on one spot could meet the box again and again until the
// line limit.
bool AllStepsZero(const std::array<stripe, MaxStripes + 1> &st, int32_t n)
{
    for (int32_t i = 1; i <= n; ++i)
        if (st[size_t(i)].step != 0)
            return false;
    return true;
}

struct TMarkerKare {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    float x0 = 0, y0 = 0;
    TFamilyWalk wx, wy;
    double ox = 0, oy = 0;
};
TMarkerKare MarkerKare;

} // namespace

void ParseKareText(const QString &text, kare &check)
{
    check = kare{};
    const QStringList parts = text.split(u'/');
    qsizetype at = 0;
    // Each call uses up one part, even one that is no number and reads as 0, so a bad entry does
    // not shift those after it.
    auto next = [&]() {
        if (at >= parts.size())
            return 0;
        bool ok = false;
        const int32_t v = parts[at++].trimmed().toInt(&ok);
        return ok ? v : 0;
    };
    // Both families read on from one shared position, so their order matters.
    // 2/50/9000/30/9000/1/40/0 gives two stripes with steps 50 and 30 at 90 degrees, then one with
    // step 40 at 0 degrees.
    auto family = [&](uint16_t &count, std::array<stripe, MaxStripes + 1> &st) {
        const int32_t n = next();
        count = uint16_t(std::clamp(n, 0, MaxStripes));
        // Pairs past the tenth are read over, so that the next family starts at its own place.
        for (int32_t i = 1; i <= std::max(n, 0); ++i) {
            const int32_t step = next();
            const int32_t ang = next();
            if (i > MaxStripes)
                continue;
            st[size_t(i)].step = uint16_t(std::clamp(step, 0, 65535));
            st[size_t(i)].ang10 = int16_t(std::clamp(ang, -32768, 32767));
        }
    };
    family(check.NstpX, check.StpX);
    family(check.NstpY, check.StpY);
}

bool SegmentCrossing(float &x, float &y, float vx, float vy, float px, float py, float ax, float ay, float bx,
                     float by)
{
    const double ex = double(bx) - ax, ey = double(by) - ay;
    const double den = double(vx) * ey - double(vy) * ex;
    if (std::fabs(den) < 1e-12)
        return false;
    // a + t (b - a) on the line: cross(v, a + t e - p) = 0.
    const double t = (double(vy) * (double(ax) - px) - double(vx) * (double(ay) - py)) / den;
    // The start is left out and the end kept, so a point shared by two successive segments is
    // counted once. The horizontal line through (0, 5) and the segment (10, 0)-(10, 20) give t = 5
    // / 20 = 0.25 and the crossing (10, 5).
    if (t <= 0 || t > 1)
        return false;
    x = float(ax + t * ex);
    y = float(ay + t * ey);
    return true;
}

void CalcPointsBounds(const detsection &s, float &xi, float &yi, float &xa, float &ya, bool fromFirst)
{
    const int32_t n = std::min<int32_t>(s.npoint, DetPointSlots);
    int32_t from = 1;
    if (fromFirst) {
        xi = yi = xa = ya = 0;
        if (n < 1)
            return;
        xi = xa = s.p[1].x;
        yi = ya = s.p[1].y;
        from = 2;
    }
    for (int32_t i = from; i <= n; ++i) {
        xi = std::min(xi, s.p[size_t(i)].x);
        xa = std::max(xa, s.p[size_t(i)].x);
        yi = std::min(yi, s.p[size_t(i)].y);
        ya = std::max(ya, s.p[size_t(i)].y);
    }
}

void AddKareLinesToDet(const DetRec &d, kare &check, const detpoint &mp, pntarray &pts, int32_t &count)
{
    count = 0;
    if (d.npoint < 3)
        return;
    float bxi, bxa, byi, bya;
    DetExtent(d, bxi, bxa, byi, bya);
    const float ox = mp.x + check.StpAX;
    const float oy = mp.y + check.StpAY;
    // A mirrored mark point reverses each stripe's own angle; the turn of the mark is then applied
    // to directions and steps alike.
    const bool mirrored = TestBitW(mp.t, ptMirrored);
    const double turn = Radians(mp.ax);
    auto place = [&](std::array<stripe, MaxStripes + 1> &st, int32_t n, bool second) {
        for (int32_t i = 1; i <= n; ++i) {
            stripe &s = st[size_t(i)];
            s.dx = second ? 0.0f : float(s.step);
            s.dy = second ? float(s.step) : 0.0f;
            // The direction does not depend on the step, so that a stripe of step 0 still has one.
            s.vx = 1;
            s.vy = 0;
            Turn(s.vx, s.vy, mirrored ? -Radians(s.ang10) : Radians(s.ang10));
            Turn(s.vx, s.vy, turn);
            Turn(s.dx, s.dy, turn);
        }
    };
    const float corners[5][2] = {{bxi, byi}, {bxa, byi}, {bxa, bya}, {bxi, bya}, {bxi, byi}};
    const int32_t contour = std::min<int32_t>(d.npoint, DetPointSlots);
    const int32_t room = std::min<int32_t>(MaxDetPoints, DetPointSlots) - LastDetPoint(d);
    auto family = [&](std::array<stripe, MaxStripes + 1> &st, int32_t n, bool second) {
        if (n < 1)
            return;
        place(st, n, second);
        TFamilyWalk walk;
        walk.Start(n, AllStepsZero(st, n));
        double offx = 0, offy = 0;
        bool full = false;
        while (!walk.Done() && !full) {
            const int32_t k = walk.Line();
            if (k == 1) {
                offx = offy = 0;
            }
            StepOffset(st, n, k, offx, offy);
            const stripe &s = st[size_t(StripeOfLine(k, n))];
            const float px = float(ox + offx), py = float(oy + offy);
            float ends[4][2];
            int32_t sides = 0;
            if (s.vx != 0 || s.vy != 0)
                for (int32_t e = 0; e < 4 && sides < 4; ++e)
                    if (SegmentCrossing(ends[sides][0], ends[sides][1], s.vx, s.vy, px, py, corners[e][0],
                                        corners[e][1], corners[e + 1][0], corners[e + 1][1]))
                        ++sides;
            // A line through the box crosses two of its sides. One that just touches a corner or
            // runs along a side is counted once by the half-open segment test, and so is a miss.
            const bool met = sides == 2;
            if (met) {
                const float ax = ends[0][0], ay = ends[0][1];
                std::vector<std::pair<float, std::pair<float, float>>> hits;
                for (int32_t i = 1; i < contour && int32_t(hits.size()) < MaxKareCrossings; ++i) {
                    float x, y;
                    const detpoint &a = d.p[size_t(i)], &b = d.p[size_t(i + 1)];
                    if (SegmentCrossing(x, y, s.vx, s.vy, px, py, a.x, a.y, b.x, b.y))
                        hits.push_back({std::hypot(x - ax, y - ay), {x, y}});
                }
                std::sort(hits.begin(), hits.end(),
                          [](const auto &l, const auto &r) { return l.first < r.first; });
                for (size_t h = 0; h + 1 < hits.size(); h += 2) {
                    // A line needs both its points, so nothing is added when one slot is left. The
                    // second family then meets the same limit at its first pair.
                    if (count + 2 > room) {
                        full = true;
                        break;
                    }
                    for (size_t e = 0; e < 2; ++e) {
                        detpoint &q = pts[size_t(++count)];
                        q = detpoint{};
                        q.x = hits[h + e].second.first;
                        q.y = hits[h + e].second.second;
                        SetBitW(q.t, ptSectionEnd);
                        SetBitW(q.t, ptMark);
                        q.at = atLineMark;
                        if (e == 1)
                            SetBitW(q.t, ptLineEnd);
                    }
                }
            }
            walk.Advance(met);
        }
    };
    family(check.StpX, check.NstpX, false);
    family(check.StpY, check.NstpY, true);
}

void BeginMarkerKare(const kare &check, uint16_t frameFlags, float x1, float y1, float x2, float y2)
{
    TMarkerKare &m = MarkerKare;
    m.x1 = std::min(x1, x2);
    m.x2 = std::max(x1, x2);
    m.y1 = std::min(y1, y2);
    m.y2 = std::max(y1, y2);
    m.x0 = check.StpAX;
    m.y0 = TestBitW(frameFlags, KareFromTopBit) ? m.y2 - check.StpAY : float(check.StpAY);
    const int32_t nx = std::min<int32_t>(check.NstpX, MaxStripes);
    const int32_t ny = std::min<int32_t>(check.NstpY, MaxStripes);
    m.wx.Start(nx, AllStepsZero(check.StpX, nx));
    m.wy.Start(ny, AllStepsZero(check.StpY, ny));
    // A family without stripes has no lines.
    if (nx < 1)
        m.wx = TFamilyWalk{};
    if (ny < 1)
        m.wy = TFamilyWalk{};
    m.ox = m.oy = 0;
}

namespace
{

// The next line of a marker family that meets the box; pos is the family's running offset.
template <class Line>
bool NextMarkerLine(TFamilyWalk &walk, const std::array<stripe, MaxStripes + 1> &st, int32_t n, double &pos,
                    Line line)
{
    while (!walk.Done()) {
        const int32_t k = walk.Line();
        if (k == 1)
            pos = 0;
        if (k > 0)
            pos += st[size_t(StripeOfLine(k, n))].step;
        else if (k < 0)
            pos -= st[size_t(StripeOfLine(k, n))].step;
        // The callback writes the caller's coordinates for missed lines too, so they count only
        // when the result is true. The walk moves on before returning, and the next call resumes
        // behind this line.
        const bool met = line(pos, st[size_t(StripeOfLine(k, n))]);
        walk.Advance(met);
        if (met)
            return true;
    }
    return false;
}

} // namespace

bool NextKareLineX(const kare &check, float &x1, float &y1, float &x2, float &y2)
{
    TMarkerKare &m = MarkerKare;
    const int32_t n = std::min<int32_t>(check.NstpX, MaxStripes);
    return NextMarkerLine(m.wx, check.StpX, n, m.ox, [&](double pos, const stripe &s) {
        const double a = Radians(s.ang10);
        const float x = float(m.x0 + pos);
        const float h = m.y2 - m.y1;
        // The upper end is shifted by the height times the cotangent: height 100 gives 100 at 45
        // degrees and 0 at 90. Close to 0 or 180 degrees the quotient would grow huge, so the line
        // is made upright instead.
        const float shift = std::fabs(std::sin(a)) <= 0.01 ? 0.0f : float(std::cos(a) / std::sin(a) * h);
        x1 = x;
        y1 = m.y1;
        x2 = x + shift;
        y2 = m.y2;
        return std::min(x1, x2) <= m.x2 && std::max(x1, x2) >= m.x1;
    });
}

bool NextKareLineY(const kare &check, float &x1, float &y1, float &x2, float &y2)
{
    TMarkerKare &m = MarkerKare;
    const int32_t n = std::min<int32_t>(check.NstpY, MaxStripes);
    return NextMarkerLine(m.wy, check.StpY, n, m.oy, [&](double pos, const stripe &s) {
        const double a = Radians(s.ang10);
        const float y = float(m.y0 + pos);
        const float w = m.x2 - m.x1;
        // The right end rises by the width times the tangent, 200 for a width of 200 at 45
        // degrees. Near 90 degrees the tangent has no bound, so the line is kept level.
        const float shift = std::fabs(std::cos(a)) <= 0.01 ? 0.0f : float(std::tan(a) * w);
        x1 = m.x1;
        y1 = y;
        x2 = m.x2;
        y2 = y + shift;
        return std::min(y1, y2) <= m.y2 && std::max(y1, y2) >= m.y1;
    });
}
