// The division by work kind: places packed kind by kind against each kind's takt window.
#include "division_fixture.h"

#include "dl_worktype.h"
#include "dt_time.h"

#include <QString>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <string>

using namespace Qt::Literals::StringLiterals;

using WorkTypeDivision = DivisionTest;

namespace
{
// Workers of the kinds Р, М, C, А, У, П.
using Workers6 = std::array<int32_t, 6>;
constexpr Workers6 OneEach{1, 1, 1, 1, 1, 1};
} // namespace

TEST_F(WorkTypeDivision, PlacesOfEachCase)
{
    // Tolerance +5 % / -5 %: a takt of 10 s takes places of more than 9.5 s up to 10.5 s.
    struct Case {
        std::string name;
        std::vector<TestLine> lines;
        Workers6 workers;
        std::vector<int32_t> places;
    };
    const std::vector<Case> cases = {
        {"a kind of 0.1 s keeps no places",
         {{1, 1, 10}, {1, 1, 10}, {2, 1, 0.1f}},
         {2, 1, 1, 1, 1, 1},
         {1, 2, 0}},
        // A kind asked no worker still has work: it gets one place, not a place per operation.
        {"no workers", {{1, 1, 4}, {1, 1, 0}, {1, 1, 6}}, {0, 1, 1, 1, 1, 1}, {1, 1, 1}},
        // Takt 10: 9.6 s fills a place; the second is the last of the two workers and takes the 0.8 s left
        // rather than open a third place.
        {"the last place takes the rest", {{1, 1, 9.6f}, {1, 1, 9.6f}, {1, 1, 0.8f}}, {2, 1, 1, 1, 1, 1}, {1, 2, 2}},
        // Takt 20: the 25 s operation closes its place alone; the rest stays under the window together.
        {"a long operation", {{1, 1, 25}, {1, 1, 3}, {1, 1, 4}, {1, 1, 8}}, {2, 1, 1, 1, 1, 1}, {1, 2, 2, 2}},
        // Starts 1 and 4 both leave nothing over; start 4 would give 2, 1, 1, 2... reversed.
        {"equal leftovers keep the smaller start",
         {{1, 1, 6}, {1, 1, 4}, {1, 1, 6}, {1, 1, 4}},
         {2, 1, 1, 1, 1, 1},
         {1, 1, 2, 2}},
        // Start 1 keeps three places with 0.5 s over; the last start tried had two. Kind М follows at 4.
        {"the next kind follows the kept variant",
         {{1, 1, 11}, {1, 1, 5}, {1, 1, 5}, {1, 1, 9}, {2, 1, 7}},
         {3, 1, 1, 1, 1, 1},
         {1, 2, 2, 3, 4}},
        {"kind X is not divided", {{0, 1, 30}, {7, 1, 5}, {1, 1, 10}}, OneEach, {0, 0, 1}},
        {"node lines are left alone", {Node(), {1, 1, 10}, Node()}, OneEach, {77, 1, 77}},
        {"two lines of one number each get their own place",
         {{1, 1, 10, 5}, {1, 1, 10, 5}},
         {2, 1, 1, 1, 1, 1},
         {1, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Build(c.lines);
        for (int32_t k = 0; k <= 5; ++k)
            data->TypeOpRecs[std::size_t(k)].NumWrk = c.workers[std::size_t(k)];
        FillTypeOpRecs(*data, *doc);
        ComputeTakts(*data);
        EXPECT_TRUE(DivideByWorkType(*data, *doc));
        EXPECT_EQ(Places(), c.places);
    }
}

TEST_F(WorkTypeDivision, OneOperationIsOneVariantWhateverTheTrials)
{
    Build({{1, 1, 3}, {1, 1, 30}});
    FillTypeOpRecs(*data, *doc);
    ComputeTakts(*data); // takt 33: both fit into one place from either start
    for (const int32_t trials : {0, 1, 8, 800}) {
        SCOPED_TRACE(trials);
        data->Calc1Options.NumCir = trials;
        TWorkTypeDivision run(*data);
        run.FindBestTypeFilling(0);
        EXPECT_EQ(run.PlaceCounter, 1);
        EXPECT_EQ(data->TypeOpRecs[0].InfoOp[1][2], 1);
        EXPECT_EQ(data->TypeOpRecs[0].InfoOp[2][2], 1);
    }
}

namespace
{
// The search fills every variant into the table and keeps a copy of the best: what the division kept before
// it compared the variants by their leftovers alone.
void FillEveryVariant(TAutoDivision &d, TWorkTypeDivision &run, int32_t kind)
{
    LTIO &rec = d.TypeOpRecs[std::size_t(kind)];
    const float takt = d.DivTime[std::size_t(kind)];
    const float upper = takt * (1 + d.DeltaTakt.PlusTakt / 100), lower = takt * (1 - d.DeltaTakt.MinusTakt / 100);
    const int32_t base = run.PlaceCounter, places = std::max(rec.NumWrk, 1);
    float bestLeftover = 10000.0f;
    auto kept = std::make_unique<LTIO>();
    int32_t keptCounter = base;
    for (int32_t start = 1; start == 1 || (start <= d.Calc1Options.NumCir && start <= rec.NumOps); ++start) {
        TWorkTypeDivision variant(d); // every operation free again
        variant.PlaceCounter = base;
        float leftover = 0;
        bool first = true, done = false;
        do
            variant.FillWorkPlace(kind, start, first, done, upper, lower, leftover,
                                  variant.PlaceCounter - base + 1 >= places);
        while (!done);
        if (leftover < bestLeftover || start == 1) {
            bestLeftover = std::min(bestLeftover, leftover);
            *kept = rec;
            keptCounter = variant.PlaceCounter;
        }
    }
    rec = *kept;
    run.PlaceCounter = keptCounter;
}
} // namespace

TEST_F(WorkTypeDivision, TheKeptVariantIsTheOneEveryVariantFilledWouldKeep)
{
    // Kinds of 1 to 120 operations of times in tenths or whole seconds, with takts, tolerances, workers and
    // trials drawn alike; whole seconds make ties between starts frequent.
    std::mt19937 random(20261216);
    for (int32_t round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        Fresh();
        const int32_t count = 1 + int32_t(random() % 120);
        const bool whole = round % 2 == 0;
        std::vector<TestLine> lines;
        for (int32_t i = 0; i < count; ++i)
            lines.push_back({1, 1, whole ? float(1 + random() % 30) : float(1 + random() % 400) / 10.0f});
        Build(lines);
        data->TypeOpRecs[0].NumWrk = int32_t(random() % 12);
        data->DeltaTakt.PlusTakt = float(random() % 20);
        data->DeltaTakt.MinusTakt = float(random() % 20);
        data->Calc1Options.NumCir = int32_t(random() % (count + 5));
        FillTypeOpRecs(*data, *doc);
        ComputeTakts(*data);
        // A whole takt without tolerance, so that whole-second places meet its bounds exactly.
        if (data->DivTime[0] == 0 || round % 4 == 0) {
            data->DivTime[0] = float(1 + random() % 60);
            data->DeltaTakt = {};
        }

        auto expected = std::make_unique<TAutoDivision>(*data);
        TWorkTypeDivision former(*expected);
        former.PlaceCounter = 5;
        FillEveryVariant(*expected, former, 0);
        TWorkTypeDivision run(*data);
        run.PlaceCounter = 5;
        run.FindBestTypeFilling(0);
        ASSERT_EQ(run.PlaceCounter, former.PlaceCounter);
        EXPECT_EQ(run.KindPlaces[0], former.PlaceCounter - 5);
        for (int32_t e = 1; e <= count; ++e)
            ASSERT_EQ(data->TypeOpRecs[0].InfoOp[std::size_t(e)], expected->TypeOpRecs[0].InfoOp[std::size_t(e)])
                << "operation " << e;
    }
}

TEST_F(WorkTypeDivision, WholeDocumentThroughCalculate)
{
    // Р: 20, 15, 25, 20 s with 4 workers (takt 20); М: 30, 25, 35 s with 3 workers (takt 30). Start 2 of Р
    // leaves 18 s over (start 3 ties and loses); start 3 of М leaves 3.5 s and follows at place 4.
    Build(
        {Node(), {1, 1, 20}, {2, 2, 30}, {1, 3, 15}, {2, 1, 25}, Node(), {1, 1, 25}, {2, 4, 35}, {1, 1, 20}},
        9);
    data->TypeOpRecs[0].NumWrk = 4;
    data->TypeOpRecs[1].NumWrk = 3;
    FillTypeOpRecs(*data, *doc);
    ComputeTakts(*data);
    EXPECT_FLOAT_EQ(data->DivTime[0], 20);
    EXPECT_FLOAT_EQ(data->DivTime[1], 30);
    data->Calc1Options.NumCir = 0; // as many starts as lines

    // Р's operations fill three places for its four workers: the message says so.
    Dialogs().ExpectBox(TMsgKind::Information, TMsgButton::Ok, GetWorkKindLetter(1) + u": "_s);
    ASSERT_TRUE(RunAutoDivision(*data, *doc, false));
    EXPECT_EQ(Places(), (std::vector<int32_t>{9, 1, 5, 1, 6, 9, 2, 4, 3}));
    EXPECT_EQ(Workers(), std::vector<int32_t>(9, 1));
    EXPECT_EQ(data->Calc1Options.NumCir, 9);
}

TEST_F(WorkTypeDivision, PartsOfADividedOperationEachTakeTheirOwnPlace)
{
    ASSERT_NO_FATAL_FAILURE(BuildDividedDocument(10));

    data->TypeOpRecs[0].NumWrk = 3;
    FillTypeOpRecs(*data, *doc);
    ComputeTakts(*data);
    ASSERT_TRUE(DivideByWorkType(*data, *doc));
    EXPECT_EQ(Places(), (std::vector<int32_t>{1, 2, 3}));
}

// After "Расчет" a line's place shows wherever the place is read: the view's place column (OpCurUch), the
// place list, and the planned workers, one per place.
TEST_F(WorkTypeDivision, CalculateLeavesEveryLineAgreeingWithItsPlace)
{
    using PlaceList = std::array<uint16_t, 6>;
    // Joined form: an operation once split over places 77 and 5 is placed whole; its second place goes.
    Build({{1, 1, 10}, {1, 1, 10}});
    doc->o.Edit(1).OPUCh.nom = {77, 5};
    doc->o.Edit(1).OPUCh.tim = {4, 6};
    data->TypeOpRecs[0].NumWrk = 2;
    FillTypeOpRecs(*data, *doc);
    ComputeTakts(*data);
    // The five kinds without operations keep a worker each asked by default, and get no place: said.
    Dialogs().ExpectBox(TMsgKind::Information, TMsgButton::Ok,
                        GetWorkKindLetter(6) + u": работников задано 1, участков 0"_s);
    ASSERT_TRUE(RunAutoDivision(*data, *doc, false));
    Dialogs().CheckAllUsed();
    EXPECT_EQ(Places(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(doc->o[1].OPUCh.nom, (PlaceList{1, 0, 0, 0, 0, 0}));
    EXPECT_FLOAT_EQ(doc->o[1].OPUCh.tim[0], 10);
    EXPECT_FLOAT_EQ(doc->o[1].OPUCh.tim[1], 0);
    EXPECT_EQ(doc->o[2].OPUCh.nom, (PlaceList{2, 0, 0, 0, 0, 0}));
    for (int32_t i = 1; i <= 2; ++i)
        EXPECT_EQ(doc->o[i].OpCurUch, i);
    EXPECT_EQ(doc->NormaNumWorkers, 2);

    // Divided form: the group's lines list the places of the main line and its part, wherever they went, and
    // the message after "Расчет" names the operation that stays split, with its parts and their places.
    Fresh();
    ASSERT_NO_FATAL_FAILURE(BuildDividedDocument(10));
    data->TypeOpRecs[0].NumWrk = 3;
    FillTypeOpRecs(*data, *doc);
    ComputeTakts(*data);
    const QString ten = FormatTimeMainTrim(10);
    Dialogs().ExpectBox(TMsgKind::Information, TMsgButton::Ok,
                        u"\n1. : "_s + ten + u" на участке 1, "_s + ten + u" на участке 2"_s);
    ASSERT_TRUE(RunAutoDivision(*data, *doc, false));
    Dialogs().CheckAllUsed();
    EXPECT_EQ(Places(), (std::vector<int32_t>{1, 2, 3}));
    for (int32_t i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(doc->o[i].OPUCh.nom, (PlaceList{1, 2, 0, 0, 0, 0}));
        EXPECT_EQ(doc->o[i].OpCurUch, i);
    }
    EXPECT_EQ(doc->o[3].OPUCh.nom, (PlaceList{3, 0, 0, 0, 0, 0}));
    EXPECT_EQ(doc->o[3].OpCurUch, 3);
    EXPECT_EQ(doc->NormaNumWorkers, 3);
}

TEST_F(WorkTypeDivision, MoreThanThreeHundredPlacesWritesNothing)
{
    // As many workers as operations of 1 s: every operation fills a place of its own.
    for (const int32_t count : {300, 301}) {
        SCOPED_TRACE(count);
        Fresh();
        Build(std::vector<TestLine>(std::size_t(count), TestLine{1, 1, 1}));
        data->TypeOpRecs[0].NumWrk = count;
        FillTypeOpRecs(*data, *doc);
        ComputeTakts(*data);
        data->Calc1Options.NumCir = 2;
        if (count == 301) {
            Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"301"_s);
            EXPECT_FALSE(DivideByWorkType(*data, *doc));
            EXPECT_EQ(Places(), std::vector<int32_t>(301, 77));
        } else {
            EXPECT_TRUE(DivideByWorkType(*data, *doc));
            EXPECT_EQ(doc->o[300].OpNPart, 300);
        }
    }
}
