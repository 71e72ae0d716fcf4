// The TINY3 model of tests/data/pattern: three hand-written pieces in three sizes (base size 2), each size
// fetched as a user would and checked against points worked out on paper.
#include "d_grade.h"
#include "model_fixture.h"

#include <memory>
#include <utility>
#include <vector>

namespace
{

using Pt = std::pair<float, float>;

struct Case {
    const char *shows;
    int32_t piece;
    int32_t size;
    std::vector<Pt> points; // contour, closing point included, then the inner points
};

// Rules per size step: the rectangle's corners (0,0) (-1,-1), (100,0) (1,-1), (100,60) (1,2), (0,60) (-1,2);
// the triangle's (80,0) rule 1 = (2,1.5) and (0,60) rule 1 with letter x = (-2,1.5); the half's seam corners
// (50,0) (1.5,0), (50,80) (1.5,2), (0,80) (0,2), with an allowance of 10 on every edge but the fold x = 0.
const Case Cases[] = {
    {"rectangle in its base size: read as written", 1, 2,
     {{0, 0}, {50, 0}, {100, 0}, {100, 60}, {0, 60}, {0, 0}}},
    {"rectangle one size up: each corner takes one step of its rule, the mid point stays on its chord", 1, 3,
     {{-1, -1}, {50, -1}, {101, -1}, {101, 62}, {-1, 62}, {-1, -1}}},
    {"rectangle one size down: every step reversed", 1, 1,
     {{1, 1}, {50, 1}, {99, 1}, {99, 58}, {1, 58}, {1, 1}}},
    {"triangle in its base size", 2, 2, {{0, 0}, {80, 0}, {0, 60}, {0, 0}, {40, 0}}},
    {"triangle one size up: letter x turns dx over; the inner point stays half way along its edge and, "
     "though its rule is swept past the sizes its anchors span, no rule counts as failed", 2, 3,
     {{0, 0}, {82, 1.5f}, {-2, 61.5f}, {0, 0}, {41, 0.75f}}},
    {"triangle one size down", 2, 1, {{0, 0}, {78, -1.5f}, {2, 58.5f}, {0, 0}, {39, -0.75f}}},
    {"half on the fold in its base size: the cut line as written, 10 out from the seam, 0 on the fold", 3, 2,
     {{0, -10}, {60, -10}, {60, 40}, {60, 90}, {0, 90}, {0, -10}}},
    {"half one size up: the seam line is graded, the fold edge keeps x = 0, the notch follows its chord "
     "and the cut line is built 10 out again",
     3, 3, {{0, -10}, {61.5f, -10}, {61.5f, 41}, {61.5f, 92}, {0, 92}, {0, -10}}},
    {"half one size down", 3, 1, {{0, -10}, {58.5f, -10}, {58.5f, 39}, {58.5f, 88}, {0, 88}, {0, -10}}},
};

class TinyModelTest : public ModelFileTest
{
};

} // namespace

TEST_F(TinyModelTest, EveryPieceInEverySizeLandsOnTheHandWorkedPoints)
{
    auto m = NewModel();
    modelnamer namer = CopyModel(QStringLiteral("model371"), QStringLiteral("TINY3"));
    ASSERT_TRUE(LoadModel(*m, namer, true));
    ASSERT_EQ(m->ndet, 3);
    ASSERT_EQ(std::make_pair(m->sz.minsize, m->sz.maxsize), std::make_pair(uint16_t(1), uint16_t(3)));
    for (const Case &c : Cases) {
        SCOPED_TRACE(c.shows);
        auto d = std::make_unique<DetRec>();
        ASSERT_TRUE(LoadDetOfSize(*m, namer, c.size, c.piece, *d));
        EXPECT_EQ(LoadDetError, 0);
        EXPECT_EQ(d->size, c.size);
        ASSERT_EQ(d->allpoint, int32_t(c.points.size()));
        for (int32_t i = 1; i <= d->allpoint; ++i) {
            const Pt &want = c.points[size_t(i - 1)];
            EXPECT_NEAR(d->p[i].x, want.first, 0.01) << "point " << i;
            EXPECT_NEAR(d->p[i].y, want.second, 0.01) << "point " << i;
        }
        // The half keeps its fold and its notch (the third point) in every size.
        EXPECT_EQ(IsDetOnFold(*d), c.piece == 3);
        EXPECT_EQ(TestBitW(d->p[3].t, ptNotch), c.piece == 3);
    }
}
