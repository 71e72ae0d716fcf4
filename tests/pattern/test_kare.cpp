// Fabric checks: the definition text, stripe lines cut against a piece and handed out over a marker's box.
#include "d_kare.h"
#include "det_fixture.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

// The lines a check adds to the 100 x 100 square centred on the origin, the mark point at (mx, my) turned
// by ax; each line as its two points.
std::vector<std::pair<detpoint, detpoint>> SquareLines(const QString &text, float mx = 0, float my = 0,
                                                       int16_t ax = 0, int32_t filled = 0)
{
    auto d = RectDet(50, 50);
    if (filled > 0)
        d->allpoint = uint16_t(filled);
    kare check;
    ParseKareText(text, check);
    detpoint mp;
    MakeDetPoint(mp, mx, my);
    mp.ax = ax;
    auto pts = std::make_unique<pntarray>();
    int32_t count = -1;
    AddKareLinesToDet(*d, check, mp, *pts, count);
    EXPECT_EQ(count % 2, 0);
    std::vector<std::pair<detpoint, detpoint>> lines;
    for (int32_t i = 1; i + 1 <= count; i += 2) {
        const detpoint &a = (*pts)[i], &b = (*pts)[i + 1];
        EXPECT_TRUE(TestBitW(a.t, ptSectionEnd) && TestBitW(a.t, ptMark) && !TestBitW(a.t, ptLineEnd));
        EXPECT_TRUE(TestBitW(b.t, ptSectionEnd) && TestBitW(b.t, ptMark) && TestBitW(b.t, ptLineEnd));
        EXPECT_EQ(a.at, atLineMark);
        lines.emplace_back(a, b);
    }
    return lines;
}

std::vector<float> SortedX(const std::vector<std::pair<detpoint, detpoint>> &lines)
{
    std::vector<float> xs;
    for (const auto &[a, b] : lines) {
        EXPECT_NEAR(a.x, b.x, 0.001);
        xs.push_back(std::round(a.x * 1000) / 1000);
    }
    std::sort(xs.begin(), xs.end());
    return xs;
}

} // namespace

TEST(KareTest, DefinitionTexts)
{
    kare k;
    ParseKareText(QStringLiteral("2/10/9000/20/9000/0"), k);
    EXPECT_EQ(k.NstpX, 2);
    EXPECT_EQ(k.StpX[1].step, 10);
    EXPECT_EQ(k.StpX[2].ang10, 9000);
    EXPECT_EQ(k.NstpY, 0);

    // Twelve stripes: the first ten are kept and the second family is still read from its own place.
    QStringList parts{QStringLiteral("12")};
    for (int32_t i = 1; i <= 12; ++i)
        parts << QString::number(i) << QStringLiteral("0");
    parts << QStringLiteral("1") << QStringLiteral("7") << QStringLiteral("4500");
    ParseKareText(parts.join(u'/'), k);
    EXPECT_EQ(k.NstpX, 10);
    EXPECT_EQ(k.StpX[10].step, 10);
    EXPECT_EQ(k.NstpY, 1);
    EXPECT_EQ(k.StpY[1].step, 7);
    EXPECT_EQ(k.StpY[1].ang10, 4500);

    k.StpAX = 5;
    ParseKareText(QStringLiteral("1/x"), k);
    EXPECT_EQ(k.NstpX, 1);
    EXPECT_EQ(k.StpX[1].step, 0);
    EXPECT_EQ(k.StpAX, 0);
}

TEST(KareTest, StripeLinesOnASquare)
{
    struct Case {
        const char *text;
        std::vector<float> xs; // vertical lines expected, sorted
    };
    const Case cases[] = {
        // 10 and 20 mm apart in turn; the line on the square's left side meets the box only once.
        {"2/10/9000/20/9000/0", {-30, -20, 0, 10, 30, 40}},
        {"1/25/9000", {-50 + 25, 0, 25}},
        // A family without steps gives its line 0 once and ends.
        {"1/0/9000", {0}},
        // No first family; the second family's lines run along x, 40 apart: y = -40, 0 and 40.
        {"0/1/40/0", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto lines = SquareLines(QString::fromUtf8(c.text));
        if (QString::fromUtf8(c.text).startsWith(u'0')) {
            EXPECT_EQ(lines.size(), 3u);
            for (const auto &[a, b] : lines)
                EXPECT_NEAR(a.y, b.y, 0.001);
            continue;
        }
        std::vector<float> want = c.xs;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(SortedX(lines), want);
        for (const auto &[a, b] : lines)
            EXPECT_NEAR(std::fabs(a.y - b.y), 100, 0.001);
    }
}

TEST(KareTest, TurnedMarkTurnsTheCheckAndFullPiecesTakeNoMoreLines)
{
    // Vertical stripes 10 apart, the mark turned by 45 degrees: every line runs at 135 degrees and the lines
    // lie 10 apart across them.
    const auto lines = SquareLines(QStringLiteral("1/10/9000"), 0, 0, 4500);
    ASSERT_GT(lines.size(), 10u);
    std::vector<float> offsets;
    for (const auto &[a, b] : lines) {
        const float ang = std::atan2(b.y - a.y, b.x - a.x);
        EXPECT_NEAR(std::fabs(std::sin(ang - 3 * float(M_PI) / 4)), 0, 0.001);
        offsets.push_back((a.x + a.y) / std::sqrt(2.0f));
    }
    std::sort(offsets.begin(), offsets.end());
    for (size_t i = 1; i < offsets.size(); ++i)
        EXPECT_NEAR(offsets[i] - offsets[i - 1], 10, 0.01);

    // A piece with room for two more points takes one line.
    EXPECT_EQ(SquareLines(QStringLiteral("1/10/9000"), 0, 0, 0, MaxDetPoints - 2).size(), 1u);
}

TEST(KareTest, LineThroughAVertexOnlyAddsNothing)
{
    // A triangle whose right vertex (50, 0) is the only point the 45-degree line through it meets.
    auto d = DetWithContour({{-50, -50}, {50, 0}, {-50, 50}});
    kare check;
    ParseKareText(QStringLiteral("1/1000/4500"), check);
    detpoint mp;
    MakeDetPoint(mp, 50, 0);
    auto pts = std::make_unique<pntarray>();
    int32_t count = -1;
    AddKareLinesToDet(*d, check, mp, *pts, count);
    EXPECT_EQ(count, 0);
}

TEST(KareTest, MarkerLinesOverABox)
{
    kare check;
    ParseKareText(QStringLiteral("2/10/9000/20/9000/1/20/0"), check);
    struct Case {
        const char *shows;
        uint16_t flags;
        std::vector<float> xs, ys;
    };
    const Case cases[] = {
        {"second family from the bottom", 0, {0, 10, 30, 40, 60, 70, 90, 100}, {0, 20, 40}},
        {"second family from the top",
         uint16_t(1u << KareFromTopBit),
         {0, 10, 30, 40, 60, 70, 90, 100},
         {50, 30, 10}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shows);
        BeginMarkerKare(check, c.flags, 0, 0, 100, 50);
        std::vector<float> xs, ys;
        float x1, y1, x2, y2;
        while (NextKareLineX(check, x1, y1, x2, y2) && xs.size() < 100) {
            EXPECT_NEAR(x1, x2, 0.0001);
            EXPECT_EQ(std::make_pair(y1, y2), std::make_pair(0.0f, 50.0f));
            xs.push_back(x1);
        }
        while (NextKareLineY(check, x1, y1, x2, y2) && ys.size() < 100) {
            EXPECT_EQ(y1, y2);
            ys.push_back(y1);
        }
        std::sort(xs.begin(), xs.end());
        std::vector<float> wantY = c.ys;
        std::sort(wantY.begin(), wantY.end());
        std::sort(ys.begin(), ys.end());
        EXPECT_EQ(xs, c.xs);
        EXPECT_EQ(ys, wantY);
        EXPECT_FALSE(NextKareLineX(check, x1, y1, x2, y2));
    }
    // A family whose steps are all 0 gives one line and ends.
    ParseKareText(QStringLiteral("1/0/4500"), check);
    BeginMarkerKare(check, 0, 0, 0, 100, 50);
    float x1, y1, x2, y2;
    EXPECT_TRUE(NextKareLineX(check, x1, y1, x2, y2));
    EXPECT_NEAR(x2 - x1, 50, 0.01);
    EXPECT_FALSE(NextKareLineX(check, x1, y1, x2, y2));
    EXPECT_FALSE(NextKareLineY(check, x1, y1, x2, y2));
}

TEST(KareTest, CrossingsAndBounds)
{
    float x = 0, y = 0;
    // The segment's start is no crossing, its end is.
    EXPECT_FALSE(SegmentCrossing(x, y, 0, 1, 0, 0, 0, 0, 10, 0));
    EXPECT_TRUE(SegmentCrossing(x, y, 0, 1, 10, 0, 0, 0, 10, 0));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(10.0f, 0.0f));
    EXPECT_TRUE(SegmentCrossing(x, y, 1, 1, 0, 0, 0, 10, 10, 0));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(5.0f, 5.0f));
    EXPECT_FALSE(SegmentCrossing(x, y, 1, 0, 0, 0, 0, 5, 10, 5));

    auto s = std::make_unique<detsection>();
    float xi = 1, yi = 1, xa = 1, ya = 1;
    CalcPointsBounds(*s, xi, yi, xa, ya, true);
    EXPECT_EQ(std::make_tuple(xi, yi, xa, ya), std::make_tuple(0.0f, 0.0f, 0.0f, 0.0f));
    s->npoint = 2;
    MakeDetPoint(s->p[1], 5, 6);
    MakeDetPoint(s->p[2], 7, -1);
    CalcPointsBounds(*s, xi, yi, xa, ya, true);
    EXPECT_EQ(std::make_tuple(xi, yi, xa, ya), std::make_tuple(5.0f, -1.0f, 7.0f, 6.0f));
    xi = yi = -100;
    xa = ya = 0;
    CalcPointsBounds(*s, xi, yi, xa, ya, false);
    EXPECT_EQ(std::make_tuple(xi, yi, xa, ya), std::make_tuple(-100.0f, -100.0f, 7.0f, 6.0f));
}
