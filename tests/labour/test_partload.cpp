// The load chart's figures and bars, and the place filter made from a choice of places.
#include "division_fixture.h"

#include "dl_partload.h"
#include "dt_norm.h"

#include <string>

using PartLoad = DivisionTest;

namespace
{
// Line n of the document with its place, its further places with their times and its workers.
void SetPlaces(Ops &doc, int32_t n, uint16_t place, std::array<uint16_t, 6> list, int32_t workers,
               std::array<float, 6> times = {})
{
    Op &line = doc.o.Edit(n);
    line.OpNPart = place;
    line.OPUCh.nom = list;
    line.OPUCh.tim = times;
    line.OPUCh.num = MaxExtraPlaces;
    line.OpNumWrk = workers;
}
} // namespace

// A bar is the place's load as every view counts it: each place a line is worked at with the line's time
// there over its workers there, the lines of no kind of the six at the seventh slot.
TEST_F(PartLoad, EveryPlaceOfALineCarriesItsShareOfEveryKind)
{
    Build({{1, 1, 30}, {2, 1, 40}, {1, 1, 12}, {0, 1, 50}, {6, 1, 7}});
    // Place 5 is a further place of line 1 (10 s of its 30), place 9 the sixth place of line 2, a worker's
    // place of its 15 workers, counted as 10 (4 s of its 40, the other 36 s shared by 9 workers at place 2).
    SetPlaces(*doc, 1, 2, {2, 5}, 0, {20, 10});
    SetPlaces(*doc, 2, 2, {2, 0, 0, 0, 0, 9}, 15, {36, 0, 0, 0, 0, 4});
    SetPlaces(*doc, 3, 3, {3}, 2);
    SetPlaces(*doc, 4, 3, {3}, 1); // kind X
    SetPlaces(*doc, 5, 4, {0}, 1); // its own place is not in its list

    parts chart;
    BuildPartLoad(chart, *doc, 1000, 380);
    std::vector<int32_t> nums;
    for (const partinfo &info : chart.p)
        nums.push_back(info.num);
    ASSERT_EQ(nums, (std::vector<int32_t>{2, 3, 4, 5, 9}));
    ASSERT_EQ(chart.n, 5);
    // 0 workers count as 1, 15 as 10.
    EXPECT_EQ(chart.p[0].f, (std::array<float, ChartKinds>{20, 4, 0, 0, 0, 0, 0}));
    EXPECT_EQ(chart.p[0].n, (std::array<int32_t, ChartKinds>{1, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(chart.p[1].f, (std::array<float, ChartKinds>{6, 0, 0, 0, 0, 0, 50}));
    EXPECT_EQ(chart.p[1].n, (std::array<int32_t, ChartKinds>{1, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(chart.p[2].f, (std::array<float, ChartKinds>{0, 0, 0, 0, 0, 7, 0}));
    EXPECT_EQ(chart.p[3].f, (std::array<float, ChartKinds>{10, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(chart.p[4].f, (std::array<float, ChartKinds>{0, 4, 0, 0, 0, 0, 0}));
    for (const partinfo &info : chart.p) {
        SCOPED_TRACE(info.num);
        float bar = 0;
        for (const float f : info.f)
            bar += f;
        EXPECT_FLOAT_EQ(bar, PlaceFigures(*doc, info.num).Time);
    }
    // The chart is only looked at: the worker counts stay as they were.
    EXPECT_EQ(doc->o[1].OpNumWrk, 0);
    EXPECT_EQ(doc->o[2].OpNumWrk, 15);
    // 340 pixels for the largest load, 56 s.
    EXPECT_FLOAT_EQ(chart.sc, 340.0f / 56.0f);

    // A slot past the line's count of places is no place: its time stays at the line's own place.
    doc->o.Edit(2).OPUCh.num = 4;
    BuildPartLoad(chart, *doc, 1000, 380);
    EXPECT_EQ(chart.n, 4);
    EXPECT_EQ(chart.p[0].f, (std::array<float, ChartKinds>{20, 4, 0, 0, 0, 0, 0}));
}

TEST_F(PartLoad, BarsFitThePlannedWorkersIntoThePaintBox)
{
    Build({{1, 1, 10}, {1, 1, 10}});
    SetPlaces(*doc, 1, 1, {1}, 1);
    SetPlaces(*doc, 2, 4, {4}, 1);
    struct Case {
        int32_t planned, width, bw;
    };
    // The bars and their gaps end within the base line, 20 pixels short of the box's edge: 40 bars of 21
    // pixels end at 23 + 40 x 23 - 2 = 941 of 1000, bars of 22 would pass 980.
    const Case cases[] = {{0, 1000, 60},  {40, 1000, 21}, {10, 1000, 64}, {41, 1000, 21},
                          {42, 1000, 20}, {64, 1000, 14}, {65, 1000, 14}, {-3, 200, 60}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.planned << " workers in " << c.width << " px");
        doc->NormaNumWorkers = c.planned;
        parts chart;
        BuildPartLoad(chart, *doc, c.width, 300);
        EXPECT_EQ(chart.bw, c.bw);
        EXPECT_EQ(chart.p[0].xl, 23);
        EXPECT_EQ(chart.p[0].xr, 23 + c.bw);
        EXPECT_EQ(chart.p[1].xl, 25 + c.bw);
        EXPECT_EQ(PartAtX(chart, 23 + c.bw), 0);
        EXPECT_EQ(PartAtX(chart, 24 + c.bw), -1); // the gap between bars
        EXPECT_EQ(PartAtX(chart, 25 + c.bw), 1);
        EXPECT_EQ(PartAtX(chart, 22), -1);
    }
}

TEST_F(PartLoad, ZeroLoadGivesNoScale)
{
    Build({{1, 1, 0}});
    SetPlaces(*doc, 1, 1, {1}, 1);
    parts chart;
    BuildPartLoad(chart, *doc, 500, 300);
    EXPECT_EQ(chart.n, 1);
    EXPECT_FLOAT_EQ(chart.sc, 0);
}

TEST_F(PartLoad, FilterFromAChoice)
{
    Build({{1, 1, 10}, {1, 1, 10}, {1, 1, 10}});
    SetPlaces(*doc, 1, 5, {5}, 1);
    SetPlaces(*doc, 2, 0, {0}, 1);
    SetPlaces(*doc, 3, 3, {3}, 1);
    EXPECT_EQ(ChoosablePlaces(*doc), (std::vector<int32_t>{0, 3, 5}));

    SetPlaceFilterFromChoice({3, 5}, false);
    EXPECT_EQ(OpFilterPlaces[0], 3);
    EXPECT_EQ(OpFilterPlaces[1], 5);
    EXPECT_TRUE(
        std::all_of(OpFilterPlaces.begin() + 2, OpFilterPlaces.end(), [](int32_t p) { return p == -1; }));
    EXPECT_FALSE(IsPlaceInFilter(0));

    SetPlaceFilterFromChoice({3}, true);
    for (int32_t p = 0; p <= MaxPlace; ++p)
        EXPECT_EQ(OpFilterPlaces[std::size_t(p)], p);
}
