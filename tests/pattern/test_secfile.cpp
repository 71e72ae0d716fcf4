// Section files: reading, anchors, parameters and scaling, insertion at a mark point, and the expansion of
// a piece's check and section marks.
#include "d_kare.h"
#include "d_secfile.h"
#include "det_fixture.h"
#include "model_fixture.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace
{

using Pts = std::vector<std::pair<float, float>>;

// Starts at index 1, since section points count from 1, and includes the closing copy if the
// section has one.
Pts PointsOf(const detsection &s)
{
    Pts pts;
    for (int32_t i = 1; i <= s.npoint; ++i)
        pts.emplace_back(s.p[i].x, s.p[i].y);
    return pts;
}

void ExpectPts(const Pts &got, const Pts &want)
{
    // On a size mismatch this leaves the helper before anything is indexed, but the calling test
    // goes on.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].first, want[i].first, 0.001) << "point " << i + 1;
        EXPECT_NEAR(got[i].second, want[i].second, 0.001) << "point " << i + 1;
    }
}

// The fixtures of tests/data/pattern/secfile: RECT.sec, a closed rectangle 0..20 x 0..10 with point ids
// 1..4 and no anchor; CENTRE.sec, the same with the origin anchor "C"; PARAM.sec, a line (0,0) (10,0)
// (20,0) (20,10) whose second point carries no section end, parameters W1 and H (default expression "x"),
// moves "3 = W1 = N" and "4 = H = U", anchors "LL" (origin) and "UR" (upper corner).
class SecFileTest : public ModelFileTest
{
protected:
    QString Fixture(const char *name) const
    {
        return DataPath(QStringLiteral("pattern/secfile/") + QLatin1String(name));
    }
    // ax is the turn in hundredths of a degree, so 9000 is a quarter turn.
    detpoint Mark(float x, float y, int16_t ax = 0, bool mirrored = false)
    {
        detpoint p;
        MakeDetPoint(p, x, y);
        p.ax = ax;
        PutBitW(p.t, ptMirrored, mirrored);
        return p;
    }
    // Shared by the steps of a test: each load or insertion has to replace whatever the one before
    // left in it.
    std::unique_ptr<detsection> sec = std::make_unique<detsection>();
};

} // namespace

TEST_F(SecFileTest, LoadingPutsTheOriginAnchorAtZero)
{
    ASSERT_TRUE(LoadSecFile(Fixture("RECT.sec"), *sec));
    ExpectPts(PointsOf(*sec), {{0, 0}, {20, 0}, {20, 10}, {0, 10}, {0, 0}});
    // detname takes the file name without its extension, trans the name with it.
    EXPECT_EQ(sec->inf.detname, QStringLiteral("RECT"));
    EXPECT_EQ(sec->trans, QStringLiteral("RECT.sec"));

    // With the anchor "C" the box's middle is the origin, so it lands on the mark point.
    ASSERT_TRUE(InsertSectionAtPoint(*sec, Fixture("CENTRE.sec"), Mark(100, 50), true, QString()));
    // The middle of the 20 x 10 box is (10, 5). Moving it to (100, 50) shifts everything by (90,
    // 45).
    ExpectPts(PointsOf(*sec), {{90, 45}, {110, 45}, {110, 55}, {90, 55}, {90, 45}});
    for (int32_t i = 1; i <= sec->npoint; ++i) {
        EXPECT_TRUE(TestBitW(sec->p[i].t, ptSectionEnd) && TestBitW(sec->p[i].t, ptMark));
        // The negative value tells section points apart from mark points, whose at holds a
        // positive mark number.
        EXPECT_EQ(sec->p[i].at, -14);
    }

    EXPECT_FALSE(LoadSecFile(Fixture("MISSING.sec"), *sec));
    // A failed load must empty the section, which still held the points of CENTRE.sec.
    EXPECT_EQ(sec->npoint, 0);
    // A file that breaks off part way must fail as a whole and leave no points behind.
    WriteFile(QStringLiteral("cut.sec"), ReadBytes(Fixture("RECT.sec")).left(300));
    EXPECT_FALSE(LoadSecFile(Home() + QStringLiteral("cut.sec"), *sec));
    EXPECT_EQ(sec->npoint, 0);
}

TEST_F(SecFileTest, AnchorsByNameAndPointId)
{
    ASSERT_TRUE(LoadSecFile(Fixture("RECT.sec"), *sec));
    struct Case {
        const char *line;
        bool defined;
        float x, y;
    };
    // LL and UR add the offset to their corner: 0 + 5, 0 + 2 and 20 + 1, 10 + 1. UL and LR give
    // the bare corner whatever the numbers say. C is the middle of the box, X takes the numbers as
    // coordinates, and a number as name looks up a point id. Id 9 does not exist, and the last row
    // carries code A where "0" is asked for.
    const Case cases[] = {
        {"LL = 5, 2 = 0", true, 5, 2},  {"UL = 5, 2 = 0", true, 0, 10}, {"UR = 1, 1 = 0", true, 21, 11},
        {"LR = 1, 1 = 0", true, 20, 0}, {"C = = 0", true, 10, 5},       {"X = 3, 4 = 0", true, 3, 4},
        {"3 = = 0", true, 20, 10},      {"9 = = 0", false, 0, 0},       {"LL = 5, 2 = A", false, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        sec->x.xrep = QString::fromUtf8(c.line);
        // Starting at -1 shows that an undefined anchor still writes (0, 0) instead of leaving the
        // arguments alone.
        float x = -1, y = -1;
        EXPECT_EQ(SectionAnchor(*sec, QStringLiteral("0"), x, y), c.defined);
        EXPECT_EQ(std::make_pair(x, y), std::make_pair(c.x, c.y));
    }
    // The box comes from the "D" and "U" anchors when both are defined, widened over the points on request.
    sec->x.xrep = QStringLiteral("X = 2, 2 = D\r\nX = 8, 30 = U");
    float xi, yi, xa, ya;
    // Mind the argument order: the upper y comes before the upper x.
    CalcSectionBounds(*sec, xi, yi, false, ya, xa);
    EXPECT_EQ(std::make_tuple(xi, yi, xa, ya), std::make_tuple(2.0f, 2.0f, 8.0f, 30.0f));
    CalcSectionBounds(*sec, xi, yi, true, ya, xa);
    // Widening takes the outer value on each side: 0 beats 2 on the left and below, 20 beats 8 on
    // the right, and the anchor's 30 beats the rectangle's 10.
    EXPECT_EQ(std::make_tuple(xi, yi, xa, ya), std::make_tuple(0.0f, 0.0f, 20.0f, 30.0f));
}

TEST_F(SecFileTest, MarkPointTurnsAndMirrorsTheSection)
{
    struct Case {
        const char *shows;
        int16_t ax;
        bool mirrored;
        int32_t point; // of RECT.sec
        float x, y;    // where it lands, from the mark point
    };
    // The second row fixes the order of the steps. Mirroring turns (0, 10) into (0, -10), and the
    // quarter turn brings that to (10, 0). Turning first and flipping y afterwards would end at
    // (-10, 0).
    const Case cases[] = {
        {"a quarter turn: (20, 0) lands 20 above", 9000, false, 2, 0, 20},
        {"mirrored first: (0, 10) lands 10 to the right", 9000, true, 4, 10, 0},
        {"neither", 0, false, 3, 20, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shows);
        detpoint P = Mark(50, 60, c.ax, c.mirrored);
        // The cut bit is set on the mark point only, and the section's points have to inherit it.
        SetBitW(P.t, ptCut);
        ASSERT_TRUE(InsertSectionAtPoint(*sec, Fixture("RECT.sec"), P, true, QString()));
        EXPECT_NEAR(sec->p[c.point].x, 50 + c.x, 0.001);
        EXPECT_NEAR(sec->p[c.point].y, 60 + c.y, 0.001);
        EXPECT_TRUE(TestBitW(sec->p[c.point].t, ptCut));
    }
}

TEST_F(SecFileTest, ParametersMovePointsAndScalingStretchesThem)
{
    struct Case {
        const char *shows;
        const char *values;
        Pts points;
    };
    // With W1 = 10 point 3 goes from 20 to 30, and point 2, having no section end, keeps its
    // half-way place at 15. In the third row the default "x" gives 2, hence 22 and 11; using x*5
    // would give 30 and 15. The scaling row doubles both directions, from 20 x 10 to 40 x 20.
    const Case cases[] = {
        {"no values: as written", "", {{0, 0}, {10, 0}, {20, 0}, {20, 10}}},
        {"point 3 moves 10 away from point 2, point 4 up by 5; point 2 follows its chord",
         "W1 = 10\r\nH = 5",
         {{0, 0}, {15, 0}, {30, 0}, {20, 15}}},
        {"names without regard to case; a move takes its definition's expression, not the value line's",
         "w1 = 2 = = x*5",
         {{0, 0}, {11, 0}, {22, 0}, {20, 10}}},
        {"a scaling request to 40 x 20",
         "Scalling Params\r\nX = 40\r\nY = 20",
         {{0, 0}, {20, 0}, {40, 0}, {40, 20}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shows);
        // The file is read again for each row, so moves from one row do not add up in the next.
        ASSERT_TRUE(
            InsertSectionAtPoint(*sec, Fixture("PARAM.sec"), Mark(0, 0), true, QString::fromUtf8(c.values)));
        ExpectPts(PointsOf(*sec), c.points);
    }
    // A failing expression is told once and leaves the section unmoved.
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, QStringLiteral("W1: 1/0"));
    // The insertion still reports success, because a bad expression only cancels the move.
    ASSERT_TRUE(
        InsertSectionAtPoint(*sec, Fixture("PARAM.sec"), Mark(0, 0), true, QStringLiteral("W1 = 1/0")));
    ExpectPts(PointsOf(*sec), {{0, 0}, {10, 0}, {20, 0}, {20, 10}});
}

TEST_F(SecFileTest, ParameterLines)
{
    QString line;
    // The result is the line's index counted from 0, or -1 when no line has the name.
    EXPECT_EQ(FindParamLine(QStringLiteral("h"), QStringLiteral("W1 = 1 = 0\r\nH = 2 = 0"), line), 1);
    EXPECT_EQ(line, QStringLiteral("H = 2 = 0"));
    EXPECT_EQ(FindParamLine(QStringLiteral("Q"), QStringLiteral("W1 = 1 = 0"), line), -1);
    QString name, value;
    EXPECT_EQ(FindParamByCode(QStringLiteral("a = 1 = U\r\nb = 2 = U\r\nc = 3 = D"), QStringLiteral("U"),
                              name, value),
              1);
    EXPECT_EQ(std::make_pair(name, value), std::make_pair(QStringLiteral("b"), QStringLiteral("2")));
    // An equals sign inside a name would split the line in the wrong place, so it becomes a space.
    // Outer blanks are trimmed, and an empty last part is dropped together with its separator.
    EXPECT_EQ(MakeParamLine(QStringLiteral(" a=b "), QStringLiteral("1 "), QStringLiteral("2"), QString()),
              QStringLiteral("a b = 1 = 2"));
    EXPECT_EQ(
        MakeParamLine(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("|3_4|")),
        QStringLiteral("a = 1 = 2 = |3_4|"));
    int32_t a = -1, b = -1;
    ParseSecParamPair(QStringLiteral("a = 1 = 2 = |3_14|"), a, b);
    EXPECT_EQ(std::make_pair(a, b), std::make_pair(3, 14));
    // Without the bars the pair is not recognised, and both numbers are set to 0 rather than left
    // at their old values.
    ParseSecParamPair(QStringLiteral("a = 1 = 2 = 3_14"), a, b);
    EXPECT_EQ(std::make_pair(a, b), std::make_pair(0, 0));
    QString result;
    // x is 3 and z is 1, so 3 * 2 + 1 = 7.
    EXPECT_TRUE(EvalParamExpr(QStringLiteral("x*2+z"), QStringLiteral("3"), QStringLiteral("1"), result));
    EXPECT_EQ(result, QStringLiteral("7"));
    // A blank expression counts as success with an empty result; only one that cannot be worked
    // out returns false.
    EXPECT_TRUE(EvalParamExpr(QStringLiteral(" "), QStringLiteral("3"), QStringLiteral("1"), result));
    EXPECT_TRUE(result.isEmpty());
    EXPECT_FALSE(EvalParamExpr(QStringLiteral("x/z"), QStringLiteral("3"), QStringLiteral("0"), result));
}

TEST_F(SecFileTest, RectSectionOfACutPoint)
{
    sec->npoint = 1;
    MakeDetPoint(sec->p[1], 10, 20);
    SetBitW(sec->p[1].t, ptCut);
    SetBitW(sec->p[1].t, ptLineEnd);
    // Neither a file nor a size is given. The refusal has to leave the single point intact,
    // because the next call builds on it.
    EXPECT_FALSE(MakeRectSection(*sec, QString(), 0));
    ASSERT_TRUE(MakeRectSection(*sec, QString(), 4));
    // The four corners lie 4 from (10, 20) along the axes, and the first is repeated to close the
    // shape.
    ExpectPts(PointsOf(*sec), {{10, 24}, {14, 20}, {10, 16}, {6, 20}, {10, 24}});
    // The line end has to move to the new last point, or the shape would break off after its
    // first.
    EXPECT_FALSE(TestBitW(sec->p[1].t, ptLineEnd));
    EXPECT_TRUE(TestBitW(sec->p[5].t, ptLineEnd));
    // Five points are no single cut point.
    EXPECT_FALSE(MakeRectSection(*sec, QString(), 4));

    // Cutting the count back to 1 makes the section a single cut point again, now at (10, 24).
    sec->npoint = 1;
    ClearBitW(sec->p[1].t, ptLineEnd);
    ASSERT_TRUE(MakeRectSection(*sec, Fixture("PARAM.sec"), 4));
    // With a file named, its four points replace the built shape, and its origin anchor lands on
    // the cut point.
    EXPECT_EQ(sec->npoint, 4);
    EXPECT_NEAR(sec->p[1].x, 10, 0.001);
}

TEST_F(SecFileTest, PieceMarksExpandIntoLines)
{
    // The model folder holds RECT.sec and CENTRE.sec; "x.sec" lies one folder up, where "../x" would lead.
    const modelnamer namer = Namer(QStringLiteral("M"));
    const QString folder = Base() + QStringLiteral("/M.$/");
    // The folder has to exist before the copies, as QFile::copy does not create one.
    QDir().mkpath(folder);
    ASSERT_TRUE(QFile::copy(Fixture("RECT.sec"), folder + QStringLiteral("RECT.sec")));
    ASSERT_TRUE(QFile::copy(Fixture("CENTRE.sec"), folder + QStringLiteral("CENTRE.sec")));
    ASSERT_TRUE(QFile::copy(Fixture("RECT.sec"), Base() + QStringLiteral("/x.sec")));

    auto d = RectDet(50, 50);
    d->model = namer;
    const char *names[] = {"1/25/9000", "RECT", "CENTRE", "../x"};
    // Kind 5 draws check lines from the name, kind 4 takes the name as that of a section file.
    const uint8_t kinds[] = {5, 4, 4, 4};
    std::vector<detpoint> inner;
    for (int32_t m = 1; m <= 4; ++m) {
        d->mark[m].tp = kinds[m - 1];
        d->mark[m].name = QString::fromUtf8(names[m - 1]);
        detpoint p;
        MakeDetPoint(p, 0, 0);
        SetBitW(p.t, ptMark);
        // Links the inner point to its entry in d->mark, which is also counted from 1.
        p.at = int8_t(m);
        inner.push_back(p);
    }
    d->nmark = 4;
    ASSERT_TRUE(AppendInnerPoints(*d, inner));
    QString file, values;
    // The fourth mark must be refused although x.sec exists one folder up: a name may not lead out
    // of the model's folder. These lookups come before the expansion, which replaces the mark
    // points they index.
    EXPECT_FALSE(GetMarkSectionFile(*d, d->npoint + 4, file, values));
    EXPECT_TRUE(GetMarkSectionFile(*d, d->npoint + 2, file, values));

    ExpandDetMarks(*d);
    // Check lines x = -25, 0, 25 (two points each), the two rectangles (five points each), and the mark
    // point that names no file of the model.
    EXPECT_EQ(d->inrpoint, 6 + 5 + 5 + 1);
    // A positive at still names a mark, so this counts mark points that were not expanded; only
    // the one for "../x" may remain.
    int32_t left = 0;
    for (int32_t i = d->npoint + 1; i <= d->allpoint; ++i)
        if (d->p[i].at > 0)
            ++left;
    EXPECT_EQ(left, 1);
}
