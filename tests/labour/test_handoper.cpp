// The filters of the manual assignment windows, the rows they let through, and the takt chart's figures.
#include "division_fixture.h"

#include "dl_handoper.h"

#include <QString>

#include <string>

using namespace Qt::Literals::StringLiterals;

using HandOper = DivisionTest;

namespace
{
std::vector<int32_t> Passing(const TNumberFilter &filter)
{
    std::vector<int32_t> numbers;
    for (int32_t n = 0; n <= MaxOpers; ++n)
        if (filter.Passes(n))
            numbers.push_back(n);
    return numbers;
}
} // namespace

TEST_F(HandOper, NumberFilterTakesNumbersAndRanges)
{
    std::vector<int32_t> every(MaxOpers + 1);
    for (int32_t n = 0; n <= MaxOpers; ++n)
        every[std::size_t(n)] = n;
    struct Case {
        QString text;
        std::vector<int32_t> passing;
    };
    for (const Case &c : std::vector<Case>{{u"3 10-12"_s, {3, 10, 11, 12}},
                                           {u"3,5, 7"_s, {3, 5, 7}},
                                           {u"12-10"_s, {}},
                                           {u""_s, every},
                                           {u"   "_s, every},
                                           {u"x"_s, {0}}, // a word that is no number is 0
                                           {u"900"_s, {}},
                                           {u"798-900 2"_s, {2, 798, 799, 800}},
                                           {u"-5"_s, {}}}) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(Passing(ParseNumberFilter(c.text)), c.passing);
    }
}

TEST_F(HandOper, PlaceKindAndMachineFiltersChooseTheRows)
{
    PlacesPerOp = 2;
    // kind, type, time; then places and machines below.
    Build({{1, 1, 10}, {3, 2, 10}, {0, 5, 10}, {2, 0, 10}, {2, 4, 10}, {1, 1, 10}});
    const std::array<uint16_t, 6> mainPlaces{1, 2, 3, 2, 1, 4};
    for (int32_t i = 1; i <= 6; ++i) {
        Op &line = doc->o.Edit(i);
        line.OpNPart = mainPlaces[std::size_t(i - 1)];
        line.OpMachName = i % 2 == 0 ? u"1022"_s : u"Overlock"_s;
    }
    doc->o.Edit(5).OPUCh.nom = {1, 0, 2};    // place 2 only as a further place
    doc->o.Edit(6).OPUCh.nom = {4, 0, 0, 2}; // beyond PlacesPerOp: not looked at
    Op node;
    InitNewOp(node);
    node.OpType = 2;
    ASSERT_TRUE(InsertOpAt(*doc, 3, node)); // headers are never rows; lines from 3 on move down one

    struct Case {
        const char *name;
        std::function<void(THandFilter &)> set;
        std::vector<int32_t> rows;
    };
    const std::vector<Case> cases{
        {"all open", [](THandFilter &) {}, {1, 2, 4, 5, 6, 7}},
        {"place 2",
         [](THandFilter &f) {
             f.showall = false;
             f.places[2] = true;
         },
         {2, 5, 6}},
        {"place 2 on a list reaching place 1 only",
         [](THandFilter &f) {
             f.showall = false;
             f.places.assign(2, false);
             f.places[1] = true;
         },
         {1, 2, 4, 5, 6, 7}}, // places beyond the list are never hidden
        {"kind 3 off",
         [](THandFilter &f) { f.HFiltrSet.reset(std::size_t(TFiltr::FP1) + 2); },
         {1, 4, 5, 6, 7}},
        {"kinds off, kind 0 still shown",
         [](THandFilter &f) {
             for (std::size_t k = 0; k < 6; ++k)
                 f.HFiltrSet.reset(std::size_t(TFiltr::FP1) + k);
         },
         {4}},
        {"section 4 off",
         [](THandFilter &f) { f.HFiltrSet.reset(std::size_t(TFiltr::FN2) + 3); },
         {1, 2, 4, 5, 7}},
        {"machine", [](THandFilter &f) { f.SelectMash = u"1022"_s; }, {2, 5, 7}},
        {"numbers", [](THandFilter &f) { f.numbers = ParseNumberFilter(u"2 5-6"_s); }, {2, 6, 7}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        THandFilter filter;
        OpenHandFilter(filter, 5, QString());
        c.set(filter);
        EXPECT_EQ(HandOperRows(*doc, filter), c.rows);
    }
    EXPECT_EQ(HandMachineNames(*doc), (QStringList{u"1022"_s, u"Overlock"_s}));
}

TEST_F(HandOper, TheWarningLooksAtTheWholePlaceList)
{
    Build({{1, 1, 10}, {1, 1, 10}});
    doc->o.Edit(2).OpNumWrk = 1;
    doc->o.Edit(2).OPUCh.nom = {3, 0, 0, 7}; // a place the worker count would not reach
    EXPECT_EQ(LargestListedPlace(*doc), 77); // the fixture's place of line 1
    doc->o.Edit(1).OPUCh.nom = {1};
    EXPECT_EQ(LargestListedPlace(*doc), 7);
}

TEST_F(HandOper, ChartGeometryFollowsTheTakt)
{
    // Places 0..2 for two workers: 30 s unassigned, 45 s at place 1 and 25 s at place 2.
    Build({{1, 1, 30}, {1, 1, 45}, {1, 1, 25}});
    for (int32_t i = 1; i <= 3; ++i)
        doc->o.Edit(i).OpNPart = doc->o.Edit(i).OPUCh.nom[0] = uint16_t(i - 1);
    doc->NormaNumWorkers = 2;
    *CurOps = *doc;

    const float sc = ChartScale(220, 50); // 200 pixels above the base line for twice the takt
    EXPECT_FLOAT_EQ(sc, 2);
    EXPECT_FLOAT_EQ(ChartScale(220, 0), 0);
    uchtime ut;
    BuildTaktChart(ut, HandPlaces(*CurOps), sc);
    ASSERT_EQ(ut.u.size(), 3u);
    const std::vector<std::pair<float, int32_t>> bars{{30, 60}, {45, 90}, {25, 50}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ut.u[i].n, int32_t(i));
        EXPECT_EQ(ut.u[i].w, 40);
        EXPECT_FLOAT_EQ(ut.u[i].t, bars[i].first);
        EXPECT_EQ(ut.u[i].h, bars[i].second);
        EXPECT_EQ(ChartBarX(int32_t(i)), 20 + 39 * int32_t(i));
    }
    // Tolerances 10 and 20: red lines at 90 % and 120 % of the takt.
    EXPECT_FLOAT_EQ(TaktLow(50, 10), 45);
    EXPECT_FLOAT_EQ(TaktHigh(50, 20), 60);
    EXPECT_EQ(ChartLoadY(220, sc, TaktLow(50, 10)), 110);
    EXPECT_EQ(ChartLoadY(220, sc, TaktHigh(50, 20)), 80);
    EXPECT_EQ(ChartLoadY(220, sc, 50), 100);
    EXPECT_EQ(ChartNeededWidth(10), 460);

    // Divided, each line of a group carries the group's list: a place counts only the lines standing there.
    Fresh();
    Build({{1, 1, 60}}, 1);
    Op &split = doc->o.Edit(1);
    split.OPUCh.num = 2;
    split.OPUCh.nom = {1, 4, 4};
    split.OPUCh.tim = {20, 20, 20};
    split.OpNumWrk = 1;
    ASSERT_TRUE(DivideOpsByPlaces(*doc));
    *CurOps = *doc;
    BuildTaktChart(ut, HandPlaces(*CurOps), 1);
    // Every operation has a place: place 0 stands for none and gets no bar.
    ASSERT_EQ(ut.u.size(), 4u);
    EXPECT_EQ(ut.u[0].n, 1);
    EXPECT_FLOAT_EQ(ut.u[0].t, 20);
    EXPECT_EQ(ut.u[3].n, 4);
    EXPECT_FLOAT_EQ(ut.u[3].t, 40);

    EXPECT_EQ(LoadRatioText(30, 20), u"   1.50"_s);
    EXPECT_EQ(LoadRatioText(30, 0), u"   0.00"_s);
}
