// The pieces of the sample model SKIRT01 of the default data: a straight skirt (front on the fold, back cut
// twice with the zip in its centre seam, waistband) in five sizes from its measures. The generator of data/
// builds the base size and its grade rules from these figures; the tests of the pattern side compare what
// the program grades out of the stored pieces with the figures of every size.
#pragma once

#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace sample_skirt
{

constexpr int32_t SizeCount = 5;
// The middle size is the base: the rules grade both ways from it.
constexpr int32_t BaseSize = 3;
// The size the sample technology is written for.
constexpr int32_t TechnologySize = 1;

inline QString SizeName(int32_t s)
{
    return QStringLiteral("%1-170").arg(42 + 2 * s);
}

// Measures in mm, halves of girths with their ease: four centimetres of girth a size.
inline float HalfWaist(int32_t s)
{
    return 395.0f + 20.0f * float(s - BaseSize);
}
inline float HalfHip(int32_t s)
{
    return 530.0f + 20.0f * float(s - BaseSize);
}
// The hip line drops a little as the sizes grow; the length stays.
inline float HipLine(int32_t s)
{
    return 410.0f - 5.0f * float(s - BaseSize);
}
constexpr float Length = 600.0f;   // centre front, waist to hem
constexpr float SideRise = 10.0f;  // the waist rises at the side seam
constexpr float FrontDart = 20.0f; // dart intakes
constexpr float BackDart = 30.0f;
constexpr float FrontDartLength = 90.0f;
constexpr float BackDartLength = 140.0f;
constexpr float ZipLength = 200.0f;
constexpr float BandWidth = 80.0f; // folded in half along its length
constexpr float BandOverlap = 30.0f;

enum TPieceKind { Front = 1, Back = 2, Band = 3 };
constexpr int32_t PieceCount = 3;

inline QString PieceName(int32_t n)
{
    switch (n) {
    case Front:
        return QStringLiteral("Перед");
    case Back:
        return QStringLiteral("Спинка");
    default:
        return QStringLiteral("Пояс");
    }
}

// Seam-segment types of the sample's type list; the numbers are the lines of the list.
enum TSeamType { SideSeam = 1, Zip = 2, WaistSeam = 3, Hem = 4 };
inline QStringList SeamTypeNames()
{
    return {QStringLiteral("Боковой шов"), QStringLiteral("Застёжка-молния"),
            QStringLiteral("Притачивание пояса"), QStringLiteral("Подгибка низа")};
}

struct TPoint {
    float x = 0;
    float y = 0;
    int16_t pid = 0;      // the number the seam entries refer to, 0 none
    bool control = false; // moved by its rule; the points between two control points follow their chord
    bool notch = false;
    int16_t allowance = 0; // of the seam segment that begins here, mm
    uint8_t corner = 0;    // corner type of the allowance at this point
};

// A point of the chord from a to b: t along it, u across it (to the right of the direction, outwards on a
// counter-clockwise contour), both as parts of the chord's length, so that it keeps its place as the chord
// grades.
inline TPoint ChordPoint(const TPoint &a, const TPoint &b, float t, float u, int16_t allowance)
{
    const float cx = b.x - a.x, cy = b.y - a.y;
    TPoint p;
    p.x = a.x + t * cx + u * cy;
    p.y = a.y + t * cy - u * cx;
    p.allowance = allowance;
    return p;
}

inline TPoint Control(float x, float y, int16_t pid, int16_t allowance, bool notch = false,
                      uint8_t corner = 0)
{
    TPoint p;
    p.x = x;
    p.y = y;
    p.pid = pid;
    p.control = true;
    p.notch = notch;
    p.allowance = allowance;
    p.corner = corner;
    return p;
}

// The seam line of piece n in size s, counter-clockwise, without the closing copy of its first point. A
// piece on the fold closes along the fold (its last point back to its first).
inline std::vector<TPoint> SeamLine(int32_t n, int32_t s)
{
    std::vector<TPoint> c;
    const float hw = HalfWaist(s), hh = HalfHip(s), hip = HipLine(s);
    const auto curve = [&c](const TPoint &a, const TPoint &b,
                            std::initializer_list<std::pair<float, float>> tu, int16_t allowance) {
        for (const auto &[t, u] : tu)
            c.push_back(ChordPoint(a, b, t, u, allowance));
    };
    switch (n) {
    case Front: {
        const float hip2 = hh / 2 + 10, waist = hw / 2 + 10 + FrontDart;
        const TPoint side = Control(hip2, hip, 3, 15, true);
        const TPoint sideWaist = Control(waist, Length + SideRise, 4, 10);
        const TPoint centre = Control(0, Length, 5, 0);
        c.push_back(Control(0, 0, 1, 40));    // centre front at the hem, on the fold
        c.push_back(Control(hip2, 0, 2, 15)); // side seam at the hem
        c.push_back(side);                    // hip line: a notch
        curve(side, sideWaist, {{0.25f, 0.05f}, {0.5f, 0.07f}, {0.75f, 0.05f}}, 15);
        c.push_back(sideWaist);
        curve(sideWaist, centre, {{0.5f, 0.015f}}, 10);
        c.push_back(centre);
        break;
    }
    case Back: {
        const float hip2 = hh / 2 - 10, waist = 10 + hw / 2 - 10 + BackDart;
        const TPoint zipTop = Control(-10, Length, 3, 10);
        const TPoint sideWaist = Control(-waist, Length + SideRise, 4, 15);
        const TPoint side = Control(-hip2, hip, 5, 15, true);
        c.push_back(Control(0, 0, 1, 15));                           // centre back at the hem
        c.push_back(Control(0, Length - ZipLength, 2, 20, true, 7)); // the end of the zip: a notch
        c.push_back(zipTop);
        curve(zipTop, sideWaist, {{0.5f, 0.015f}}, 10);
        c.push_back(sideWaist);
        curve(sideWaist, side, {{0.25f, 0.05f}, {0.5f, 0.07f}, {0.75f, 0.05f}}, 15);
        c.push_back(side);
        c.push_back(Control(-hip2, 0, 6, 40)); // side seam at the hem
        break;
    }
    default: {
        // Button overlap, half back, front, half back; the notches mark the side seams and the centre front.
        const float length = BandOverlap + 2 * hw;
        c.push_back(Control(0, 0, 1, 10));
        c.push_back(Control(BandOverlap + hw / 2 - 10, 0, 0, 10, true));
        c.push_back(Control(BandOverlap + hw, 0, 0, 10, true));
        c.push_back(Control(BandOverlap + 1.5f * hw + 10, 0, 0, 10, true));
        c.push_back(Control(length, 0, 2, 10));
        c.push_back(Control(length, BandWidth, 3, 10));
        c.push_back(Control(0, BandWidth, 4, 10));
        break;
    }
    }
    return c;
}

// Inner lines of piece n in size s: the darts, and the fold of the waistband (drawn dashed).
struct TLine {
    std::vector<TPoint> pts;
    bool dashed = false;
};
inline std::vector<TLine> InnerLines(int32_t n, int32_t s)
{
    const float hw = HalfWaist(s);
    const auto dart = [](float x, float width, float length) {
        const float top = Length + 5;
        return TLine{{Control(x - width / 2, top, 0, 0), Control(x, top - length, 0, 0),
                      Control(x + width / 2, top, 0, 0)},
                     false};
    };
    switch (n) {
    case Front:
        return {dart((hw / 2 + 10 + FrontDart) / 2, FrontDart, FrontDartLength)};
    case Back:
        return {dart(-(10 + (hw / 2 - 10 + BackDart) / 2), BackDart, BackDartLength)};
    default: {
        const float length = BandOverlap + 2 * hw;
        return {TLine{{Control(0, BandWidth / 2, 0, 0), Control(length, BandWidth / 2, 0, 0)}, true}};
    }
    }
}

// Drill holes: 10 mm inside the end of each dart, and the button on the waistband's overlap.
inline std::vector<TPoint> Drills(int32_t n, int32_t s)
{
    std::vector<TPoint> drills;
    for (const TLine &l : InnerLines(n, s))
        if (l.pts.size() == 3)
            drills.push_back(Control(l.pts[1].x, l.pts[1].y + 10, 0, 0));
    if (n == Band)
        drills.push_back(Control(BandOverlap / 2, BandWidth / 4, 0, 0));
    return drills;
}

// A text mark, or the anchor of the piece's inscription (lines of the inscription templates).
struct TLabel {
    TPoint at;
    float angle = 0; // degrees
    int16_t height = 0;
    int16_t width = 0;
    QString text; // empty: the inscription
};
inline std::vector<TLabel> Labels(int32_t n, int32_t s)
{
    const float hh = HalfHip(s), hw = HalfWaist(s);
    switch (n) {
    case Front:
        return {TLabel{Control(15, 200, 0, 0), 90, 10, 7, QStringLiteral("СГИБ")},
                TLabel{Control(0.45f * (hh / 2 + 10), 60, 0, 0), 90, 8, 5, QString()}};
    case Back:
        return {TLabel{Control(-15, Length - ZipLength + 20, 0, 0), 90, 10, 7, QStringLiteral("МОЛНИЯ")},
                TLabel{Control(-0.6f * (hh / 2 - 10), 60, 0, 0), 90, 8, 5, QString()}};
    default:
        return {TLabel{Control(0.4f * (BandOverlap + 2 * hw), BandWidth - 12, 0, 0), 0, 8, 5, QString()}};
    }
}

struct TSeam {
    int32_t type;
    int16_t from, to; // point numbers, forward along the contour
};
// The seams marked on the pieces: the side seams and the hem on the front (on the fold, so counted twice),
// the zip, the waist and the hem on the back (cut twice).
inline std::vector<TSeam> Seams(int32_t n)
{
    switch (n) {
    case Front:
        return {{SideSeam, 2, 4}, {WaistSeam, 4, 5}, {Hem, 1, 2}};
    case Back:
        return {{Zip, 2, 3}, {WaistSeam, 3, 4}, {Hem, 6, 1}};
    default:
        return {};
    }
}

// Pieces cut per garment, and how: the front on the fold, the back as a pair.
inline int32_t CutCount(int32_t n)
{
    return n == Back ? 2 : 1;
}

// Length of the seam line from point number a forward to point number b in size s, mm.
inline float SeamLength(int32_t n, int32_t s, int16_t a, int16_t b)
{
    const std::vector<TPoint> c = SeamLine(n, s);
    const size_t count = c.size();
    size_t i = 0;
    while (i < count && c[i].pid != a)
        ++i;
    float len = 0;
    for (size_t k = 0; k < count; ++k) {
        const TPoint &p = c[(i + k) % count], &q = c[(i + k + 1) % count];
        len += std::hypot(q.x - p.x, q.y - p.y);
        if (q.pid == b)
            break;
    }
    return len;
}

} // namespace sample_skirt
