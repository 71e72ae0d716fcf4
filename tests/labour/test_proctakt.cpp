// The division by process takt: places against one takt, with the kind and type matrices, the look-ahead
// window, doubling, the trial score, and the refusals that leave the document as it was.
#include "division_fixture.h"

#include "dl_proctakt.h"
#include "dt_norm.h"
#include "dt_tchfile.h"

#include <QString>

#include <string>

using namespace Qt::Literals::StringLiterals;

using ProcessTaktDivision = DivisionTest;

namespace
{
constexpr std::size_t Doubling = 19, KindMatrix = 20, TypeMatrix = 21;

// A line of an operation split over places in the divided form, as a division wrote it.
struct TSplitLine {
    int32_t place;
    float time;
    int32_t workers;
};
// The lines 1.. of `doc` made the lines of one operation so split, the main line first; its whole time.
float MakeSplitOperation(Ops &doc, const std::vector<TSplitLine> &lines)
{
    float whole = 0;
    for (const TSplitLine &l : lines)
        whole = AddTimes(whole, l.time);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        Op &line = doc.o.Edit(k + 1);
        line.OpNPart = uint16_t(lines[k].place);
        line.OpUchTime = lines[k].time;
        line.OpTime0 = whole;
        line.OpNumWrk = lines[k].workers;
        line.OpLevel = k == 0 ? 1 : 2;
        line.OpIDx = 1;
    }
    doc.divided = true;
    return whole;
}
} // namespace

TEST_F(ProcessTaktDivision, PlacesAndWorkersOfEachCase)
{
    // Takt 10 s with +5 % / -5 %: a place fits from 9.5 s to 10.5 s; one trial each.
    struct Case {
        std::string name;
        std::vector<TestLine> lines;
        std::vector<std::size_t> switches;
        int32_t reach, kindsPerPlace, typesPerPlace;
        std::vector<int32_t> places, workers;
    };
    const std::vector<Case> cases = {
        {"an operation that fits is a place alone",
         {{1, 1, 10}, {1, 1, 3}, {1, 1, 7}},
         {},
         5,
         2,
         2,
         {1, 2, 2},
         {1, 1, 1}},
        // 20 s opens a doubled window of 19..21 s and takes the 1 s operation.
        {"a long operation with doubling", {{1, 1, 20}, {1, 1, 1}}, {Doubling}, 5, 2, 2, {1, 1}, {2, 2}},
        {"a long operation without doubling", {{1, 1, 20}, {1, 1, 1}}, {}, 5, 2, 2, {1, 2}, {1, 1}},
        // 1 + 12 s ends the variant 2.5 s over the single window; 1 + 7 s is nearer and wins. The 12 s
        // operation then opens its own doubled place.
        {"a long candidate doubles the variant, not its window",
         {{1, 1, 1}, {1, 1, 12}, {1, 1, 7}},
         {Doubling},
         5,
         2,
         2,
         {1, 2, 1},
         {1, 2, 1}},
        {"equal deviations keep the earlier variant",
         {{1, 1, 5}, {1, 1, 5}, {1, 1, 5}},
         {},
         5,
         2,
         2,
         {1, 1, 2},
         {1, 1, 1}},
        {"a look-ahead of 1 misses the partner two lines on",
         {{1, 1, 5}, {1, 1, 20}, {1, 1, 5}},
         {},
         1,
         2,
         2,
         {1, 2, 3},
         {1, 1, 1}},
        {"a look-ahead of 2 reaches it",
         {{1, 1, 5}, {1, 1, 20}, {1, 1, 5}},
         {},
         2,
         2,
         2,
         {1, 2, 1},
         {1, 1, 1}},
        {"with both matrices off any kind and type joins",
         {{1, 1, 5}, {4, 6, 5}},
         {},
         5,
         1,
         1,
         {1, 1},
         {1, 1}},
        {"one kind per place", {{1, 1, 5}, {4, 1, 5}}, {KindMatrix}, 5, 1, 2, {1, 2}, {1, 1}},
        {"one type per place", {{1, 1, 5}, {1, 6, 5}}, {TypeMatrix}, 5, 2, 1, {1, 2}, {1, 1}},
        {"an operation of no type passes the type matrix",
         {{1, 1, 5}, {1, 0, 5}},
         {TypeMatrix},
         5,
         2,
         1,
         {1, 1},
         {1, 1}},
        // Row and column 6 of the kind matrix are 0.
        {"kind X neither joins nor takes a partner",
         {{0, 1, 5}, {1, 1, 5}, {0, 1, 5}},
         {KindMatrix},
         5,
         2,
         2,
         {1, 2, 3},
         {1, 1, 1}},
        {"node lines get place 0", {Node(), {1, 1, 10}, Node()}, {}, 5, 2, 2, {0, 1, 0}, {1, 1, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Build(c.lines);
        for (const std::size_t s : c.switches)
            TechSet2[s] = true;
        data->ProcTakt = 10;
        data->Calc1Options.NumCir = 1;
        data->Calc1Options.NumberOpsForvard = c.reach;
        data->Calc1Options.NTypeOrgOp = c.kindsPerPlace;
        data->Calc1Options.NTypeOrgOpPO = c.typesPerPlace;
        EXPECT_TRUE(DivideByProcessTakt(*data, *doc));
        EXPECT_EQ(Places(), c.places);
        EXPECT_EQ(Workers(), c.workers);
    }
}

TEST_F(ProcessTaktDivision, FindNextCandidateLooksForwardThenBackwardWithinReach)
{
    Build(std::vector<TestLine>(7, TestLine{1, 1, 1}));
    data->Calc1Options.NumberOpsForvard = 2;
    TProcessTaktDivision run(*data, *doc);
    ASSERT_EQ(run.Table.Count, 7);
    run.Used[4] = run.Used[5] = true;
    EXPECT_EQ(run.FindNextCandidate(4), 6);
    run.Used[6] = true;
    EXPECT_EQ(run.FindNextCandidate(4), 3); // nearest behind first
    run.Used[3] = true;
    EXPECT_EQ(run.FindNextCandidate(4), 2);
    run.Used[2] = true;
    EXPECT_EQ(run.FindNextCandidate(4), 0); // record 1 is three behind
}

TEST_F(ProcessTaktDivision, TimeScoreAtTheEdgesOfItsBands)
{
    // One place whose time is its whole deviation from a window of [0, 0].
    struct Case {
        float D;
        double score;
    };
    const Case cases[] = {
        {9.99f, 100},
        {10, 100},
        {49.9f, 500 / double(49.9f) + 50},
        {50, 50},
        {99.9f, 1000 / double(99.9f) + 30},
        {100, 30},
        {199.9f, 2000 / double(199.9f) + 10},
        {200, 10},
        {999.9f, 1400 / double(999.9f) + 3},
        {1000, 3},
        {9999, 3000.0 / 9999},
        {10000, 0},
    };
    auto table = std::make_unique<DivOpTable>();
    table->Count = 1;
    table->r[1].Place = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.D);
        table->r[1].Time = c.D;
        EXPECT_NEAR(ScoreDivision(*data, *table, 0, 0), c.score, 1e-4);
    }
}

TEST_F(ProcessTaktDivision, ScoreWeighsKindsAndTypesByTheDominantOnes)
{
    auto table = std::make_unique<DivOpTable>();
    table->Count = 4;
    // Place 1: kinds 0 (3 s) and 1 (5 s) and 100 s of kind X, which is no candidate for the dominant kind;
    // types 2 (3 s) and 5 (105 s). The last record is doubled, so the place's window is doubled.
    table->r[1] = {0, 2, 1, 3, 1, false, 1};
    table->r[2] = {1, 5, 2, 5, 1, false, 2};
    table->r[3] = {KindX, 5, 3, 100, 1, true, 3};
    table->r[4] = {1, 5, 4, 0, 0, false, 4}; // not placed: ignored
    data->MatrixT[1][0] = 4;
    data->MatrixPO[5][2] = 2;
    data->Calc1Options.KoefTime = 0; // clamped to 1 and kept so
    data->Calc1Options.KoefMx1 = 3;
    data->Calc1Options.KoefMx2 = 12; // clamped to 9
    TechSet2[KindMatrix] = TechSet2[TypeMatrix] = true;

    // Doubled window 108..108 s: no deviation. wT = 4 + 10 + 0 over 3 records, wP = 2 + 10 + 10 over 3,
    // both over P = 2, the empty place the scan stopped at.
    const double expected = 100 + 3 * (14.0 / 3) / 2 + 9 * (22.0 / 3) / 2;
    EXPECT_NEAR(ScoreDivision(*data, *table, 54, 54), expected, 1e-9);
    EXPECT_EQ(data->Calc1Options.KoefTime, 1);
    EXPECT_EQ(data->Calc1Options.KoefMx2, 9);
}

TEST_F(ProcessTaktDivision, WholeDocumentThroughCalculate)
{
    // One kind per place under the kind matrix. Trial 1 starts with 6 s and takes 4 s of the same kind; the
    // two kind-М operations of 4 and 7 s make the second place; 10 s fits alone; 3 s is left alone. Trial 2
    // starts with the 4 s of kind М, gives the same places in another numbering and the same score: trial 1
    // stays.
    Build({Node(), {1, 1, 6}, {2, 1, 4}, {1, 2, 4}, Node(), {1, 2, 10}, {2, 2, 3}, {2, 2, 7}}, 9);
    TechSet2[KindMatrix] = true;
    data->ProcTakt = 10;
    data->Calc1Options.NTypeOrgOp = 1;
    data->Calc1Options.NumCir = 2;

    // One worker asked per kind, six, and the places took four: the message says why.
    Dialogs().ExpectBox(TMsgKind::Information, TMsgButton::Ok, u" 4"_s);
    ASSERT_TRUE(RunAutoDivision(*data, *doc, true));
    EXPECT_EQ(Places(), (std::vector<int32_t>{0, 1, 2, 1, 0, 3, 4, 2}));
    EXPECT_EQ(Workers(), std::vector<int32_t>(8, 1));
    EXPECT_FLOAT_EQ(data->SymTime, 34);
    EXPECT_EQ(data->Calc1Options.NTypeOrgOpPO, 2); // a 0 becomes 2 on the calculation
}

TEST_F(ProcessTaktDivision, PartsOfADividedOperationEachTakeTheirOwnPlace)
{
    ASSERT_NO_FATAL_FAILURE(BuildDividedDocument(20));

    data->ProcTakt = 10;
    data->Calc1Options.NumCir = 1;
    TechSet2[Doubling] = true;
    ASSERT_TRUE(DivideByProcessTakt(*data, *doc));
    // The 20 s part is doubled: its own place, two workers; the main line keeps its own place and one.
    EXPECT_EQ(Places(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(Workers(), (std::vector<int32_t>{1, 2, 1}));
}

TEST_F(ProcessTaktDivision, NoOperationLinesWriteNothingButTheNodeLines)
{
    Build({Node(), Node()}, 5);
    data->ProcTakt = 10;
    EXPECT_TRUE(RunAutoDivision(*data, *doc, true));
    EXPECT_EQ(Places(), (std::vector<int32_t>{0, 0}));
    EXPECT_FLOAT_EQ(data->SymTime, 0);
}

TEST_F(ProcessTaktDivision, APlaceBeyondItsCapacityWritesNothing)
{
    struct Case {
        std::string name;
        int32_t count;
        float time;
        int32_t reach;
        QString shown; // empty: the division goes through
    };
    // 0.1 s operations never reach the window, so one place takes all within reach; 20 s operations each
    // overshoot and stand alone.
    const Case cases[] = {
        {"50 operations in one place", 50, 0.1f, 60, {}},
        {"51 operations in one place", 51, 0.1f, 60, u"51"_s},
        {"300 places", 300, 20, 1, {}},
        {"301 places", 301, 20, 1, u"301"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Build(std::vector<TestLine>(std::size_t(c.count), TestLine{1, 1, c.time}), 7);
        data->ProcTakt = 10;
        data->Calc1Options.NumCir = 1;
        data->Calc1Options.NumberOpsForvard = c.reach;
        if (c.shown.isEmpty()) {
            EXPECT_TRUE(DivideByProcessTakt(*data, *doc));
            EXPECT_NE(doc->o[c.count].OpNPart, 7);
        } else {
            Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, c.shown);
            EXPECT_FALSE(DivideByProcessTakt(*data, *doc));
            EXPECT_EQ(Places(), std::vector<int32_t>(std::size_t(c.count), 7));
        }
    }
}

// In the view by places the division gives each line of an operation split over places one worker, or two at
// a place it doubles; the operation is then laid out so that every figure counts those workers: its own place
// one of the doubled ones (the main line's, else the first), each other doubled place a part for each of its
// workers, sharing its time alike, and its lines at one place one line. Joined and divided again, it counts
// alike; an operation whose places would pass its place list is refused with a word and nothing laid out.
TEST_F(ProcessTaktDivision, ASplitOperationAtADoubledPlaceIsLaidOutForItsWorkers)
{
    using TLine = TSplitLine;
    struct TPlace {
        int32_t place;
        float oneWorker;
        int32_t workers;
    };
    const struct {
        const char *name;
        std::vector<TLine> lines; // the main line first
        std::vector<TPlace> places;
        int32_t lines_after;
    } cases[] = {
        {"a part at a doubled place", {{3, 20, 1}, {6, 20, 2}}, {{3, 20, 1}, {6, 10, 2}}, 2},
        {"the main line at a doubled place", {{6, 30, 2}, {3, 10, 1}}, {{6, 15, 2}, {3, 10, 1}}, 2},
        {"two doubled places", {{1, 10, 1}, {2, 20, 2}, {3, 30, 2}}, {{1, 10, 1}, {2, 10, 2}, {3, 15, 2}}, 4},
        {"two lines at a doubled place", {{4, 10, 2}, {4, 12, 2}, {5, 5, 1}}, {{4, 11, 2}, {5, 5, 1}}, 2},
        {"every line at one doubled place", {{4, 10, 2}, {4, 12, 2}}, {{4, 11, 2}}, 1},
        {"no doubled place: as the division left it",
         {{1, 10, 1}, {2, 10, 1}, {2, 5, 1}},
         {{1, 10, 1}, {2, 15, 1}},
         3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Build(std::vector<TestLine>(c.lines.size(), TestLine{1, 1, 0, 1}));
        const float whole = MakeSplitOperation(*doc, c.lines);
        ASSERT_TRUE(LayOutDoubledSplits(*doc));
        SettleAutoDivision(*doc);
        EXPECT_EQ(doc->NumberOpers, c.lines_after);
        const auto expectCounted = [&](const char *form) {
            SCOPED_TRACE(form);
            EXPECT_DOUBLE_EQ(TechTotals(*doc).Time, whole);
            const std::vector<TPlaceFigures> all = AllPlaceFigures(*doc);
            int32_t workers = 0;
            for (const TPlace &p : c.places) {
                SCOPED_TRACE(p.place);
                EXPECT_DOUBLE_EQ(all[std::size_t(p.place)].Time, p.oneWorker);
                EXPECT_EQ(all[std::size_t(p.place)].Workers, p.workers);
                workers += p.workers;
            }
            EXPECT_EQ(WorkersOfPlaces(*doc), workers);
        };
        expectCounted("laid out");
        JoinDividedOps(*doc);
        expectCounted("joined");
        ASSERT_TRUE(DivideOpsByPlaces(*doc));
        expectCounted("divided again");
    }

    // Four lines of 20 s against a takt of 10 s each make a doubled place of their own: the three besides the
    // own place would take six of the five further places, so the division is refused and the document is
    // as it was.
    Fresh();
    Build(std::vector<TestLine>(4, TestLine{1, 1, 20, 1}), 7);
    for (int32_t k = 1; k <= 4; ++k) {
        Op &line = doc->o.Edit(k);
        line.OpTime0 = 80;
        line.OpName = u"Утюжка"_s;
        line.OpLevel = k == 1 ? 1 : 2;
        line.OpIDx = 1;
    }
    doc->divided = true;
    TechSet2[Doubling] = true;
    data->ProcTakt = 10;
    data->Calc1Options.NumCir = 1;
    const QByteArray before = TechDocumentImage(*doc);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"1. Утюжка"_s);
    EXPECT_FALSE(RunAutoDivision(*data, *doc, true));
    Dialogs().CheckAllUsed();
    EXPECT_EQ(TechDocumentImage(*doc), before);
}

// A time typed to the thousandth (75.299 s by three workers: 25.10 + 25.10 at further places, the own place
// 25.099) stays where the file keeps it when the division lays the operation out: a further place holds
// hundredths, the own place what they leave. So Write and Read give back every line and place as the
// division left them, whichever of its lines the division sends to the own place.
TEST_F(ProcessTaktDivision, ALaidOutOperationIsWrittenAndReadAsTheDivisionLeftIt)
{
    const struct {
        const char *name;
        std::vector<TSplitLine> lines; // the main line first
    } cases[] = {
        {"the main line beside a part at a place of one worker",
         {{1, 25.099f, 1}, {1, 25.10f, 1}, {2, 25.10f, 2}}},
        {"the main line alone at a further place", {{1, 25.099f, 1}, {2, 25.10f, 2}, {3, 25.10f, 1}}},
        {"the main line at a doubled further place", {{3, 25.099f, 2}, {2, 25.10f, 2}, {2, 25.10f, 1}}},
        {"thousandths at the own doubled place", {{4, 40.333f, 2}, {5, 40.10f, 2}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Build(std::vector<TestLine>(c.lines.size(), TestLine{1, 1, 0, 1}));
        const float whole = MakeSplitOperation(*doc, c.lines);
        doc->FormByParts = true;
        ASSERT_TRUE(LayOutDoubledSplits(*doc));
        SettleAutoDivision(*doc);
        // Every further place in hundredths, the whole kept.
        EXPECT_DOUBLE_EQ(TechTotals(*doc).Time, SingleDecimal(whole));
        for (int32_t i = 1; i <= doc->NumberOpers; ++i)
            if (doc->o[i].OpLevel == 2) {
                const double t = SingleDecimal(doc->o[i].OpUchTime);
                EXPECT_DOUBLE_EQ(t * 100, std::round(t * 100)) << "line " << i << ": " << t;
            }
        const std::vector<TPlaceFigures> laid = AllPlaceFigures(*doc);
        std::vector<std::pair<int32_t, double>> lines;
        auto joined = std::make_unique<Ops>();
        *joined = *doc;
        JoinDividedOps(*joined);
        const QString file = Home() + u"laid.tch"_s;
        ASSERT_TRUE(SaveTechFile(file, *doc));
        auto read = std::make_unique<Ops>();
        ASSERT_TRUE(LoadTechFile(file, *read, false, false));
        const Op &before = joined->o[1], &after = read->o[1];
        EXPECT_EQ(after.OpUchTime, before.OpUchTime);
        for (int32_t k = 0; k <= MaxExtraPlaces; ++k) {
            EXPECT_EQ(after.OPUCh.nom[std::size_t(k)], before.OPUCh.nom[std::size_t(k)]) << k;
            EXPECT_EQ(after.OPUCh.tim[std::size_t(k)], before.OPUCh.tim[std::size_t(k)]) << k;
        }
        const std::vector<TPlaceFigures> back = AllPlaceFigures(*read);
        for (int32_t p = 0; p <= 6; ++p) {
            SCOPED_TRACE(p);
            EXPECT_DOUBLE_EQ(back[std::size_t(p)].Time, laid[std::size_t(p)].Time);
            EXPECT_EQ(back[std::size_t(p)].Workers, laid[std::size_t(p)].Workers);
        }
        ASSERT_TRUE(DivideOpsByPlaces(*read));
        ASSERT_EQ(read->NumberOpers, doc->NumberOpers);
        for (int32_t i = 1; i <= doc->NumberOpers; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(read->o[i].OpNPart, doc->o[i].OpNPart);
            EXPECT_EQ(read->o[i].OpUchTime, doc->o[i].OpUchTime);
        }
    }
}
