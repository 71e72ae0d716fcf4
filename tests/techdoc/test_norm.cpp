// Norm times, prices and their rounding, tariffs by kind and grade, takt, place loads, output per shift, node
// times, place times of old files, thread consumption and the worker of a place.
#include "ops_fixture.h"

#include "dt_norm.h"
#include "dt_shown.h"
#include "dt_tchfile.h"
#include "dt_time.h"

using NormRules = OpsTest;

namespace
{
float Times(float a, float b)
{
    return float(double(a) * double(b));
}

// An operation with its full time, its time at the place, the added percentage and the rate.
Op Timed(float full, float atPlace, float percent = 0, float rate = 0.03f)
{
    Op line;
    InitNewOp(line);
    line.OpTime0 = full;
    line.OpUchTime = atPlace;
    line.OpNUT = percent;
    line.OpPrice = rate;
    return line;
}
} // namespace

TEST_F(NormRules, NormTimesCarryThePercentageAndTheTimeFactor)
{
    EXPECT_FLOAT_EQ(CalcNormTime(10, 100), 110);
    const Op line = Timed(200, 50, 20);
    EXPECT_FLOAT_EQ(GetOpNormTime(line), 60);
    EXPECT_FLOAT_EQ(GetOpNormTime0(line), 240);
    TimeFactor = 1.5f;
    EXPECT_FLOAT_EQ(CalcNormTime(10, 100), 165);
    EXPECT_FLOAT_EQ(GetOpNormTime0(line), 360);
}

TEST_F(NormRules, PricesFollowThePlaceShareAndTheirRounding)
{
    const struct {
        const char *name;
        float percent, placeTime, fullTime, rate;
        int32_t decimals;
        bool roundup;
        float price;
    } cases[] = {
        {"whole operation", 0, 60, 60, 0.03f, 3, false, 1.8f},
        {"half at this place", 0, 30, 60, 0.03f, 3, false, 0.9f},
        {"with the added percentage", 10, 100, 100, 0.01f, 3, false, 1.1f},
        {"no full time: ratio 1 and so 0", 0, 30, 0, 0.03f, 3, false, 0},
        {"two decimals", 0, 1, 1, 1.2345f, 2, false, 1.23f},
        {"rounded up", 0, 1, 1, 1.2345f, 2, true, 1.24f},
        {"fraction of 0.004 not rounded up", 0, 1, 1, 1.23004f, 2, true, 1.23f},
        {"whole cents stay", 0, 1, 1, 1.23f, 2, true, 1.23f},
        {"rounded up to three decimals", 0, 7, 7, 0.03003f, 3, true, 0.211f},
        // 0.05109 is a Single a hair under it: the price is the shown figures' product at its half, 7.6635.
        {"at a half, the Single a hair under it", 0, 150, 150, 0.05109f, 3, false, 7.664f},
        {"at a half, the Single a hair over it", 0, 150, 150, 0.03909f, 3, false, 5.864f},
        {"at a half of the place's share", 0, 75, 150, 0.05109f, 3, false, 3.832f},
        {"at a half with the added percentage", 50, 100, 100, 0.05109f, 3, false, 7.664f},
        {"exact figures are not rounded up", 0, 150, 150, 0.05109f, 4, true, 7.6635f},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WorkInfo.APt3 = c.decimals;
        WorkInfo.roundup = c.roundup;
        EXPECT_FLOAT_EQ(CalcTimePrice(c.percent, c.placeTime, c.fullTime, c.rate), c.price);
    }
}

// A price is the exact product of the place time, the percentage, the time factor and the rate, as the
// decimals they stand for, rounded once: a norm time held as a Single (seven digits) tipped each of these by
// a unit.
TEST_F(NormRules, PricesAreTheExactProductOfTheDecimalsRoundedOnce)
{
    const struct {
        const char *name;
        float time, percent, factor, rate;
        bool roundup;
        float price;
    } cases[] = {
        // 602.16351244..., 559.09149123...
        {"a half upward: the Single's norm time gave 602.163", 6158.57f, 7.10358f, 1.12345f, 0.08126f, false,
         602.164f},
        {"below the half: the Single's norm time gave 559.092", 5939.81f, 12.53557f, 1.375f, 0.06083f, false,
         559.091f},
        // 586.13801871..., a fraction of 0.0187 of the last unit; 31.88100992..., one of 0.0099.
        {"rounded up past a hundredth of the unit", 5376.5f, 7.11718f, 1.15f, 0.0885f, true, 586.139f},
        {"not rounded up within a hundredth of the unit", 942.32f, 15.07373f, 1.12345f, 0.02617f, true,
         31.881f},
        // 1 + 10^-42 is more digits than the exact product holds: priced in doubles, without overflow.
        {"a percentage below 10^-36", 42.525f, 1e-40f, 1.0f, 0.04501f, false, 1.914f},
    };
    WorkInfo.APt3 = 3;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WorkInfo.roundup = c.roundup;
        TimeFactor = c.factor;
        EXPECT_FLOAT_EQ(CalcTimePrice(c.percent, c.time, c.time, c.rate), c.price);
        // The place's share of the whole is priced alike: the full time only says what the share is of.
        EXPECT_FLOAT_EQ(CalcTimePrice(c.percent, c.time, 2 * c.time, c.rate), c.price);
    }
}

TEST_F(NormRules, NodeHeaderHasNoPrice)
{
    Op line = Timed(60, 60);
    EXPECT_FLOAT_EQ(GetOpPrice(line), 1.8f);
    line.OpType = 2;
    EXPECT_EQ(GetOpPrice(line), 0.0f);
    line.OpType = 0;
    EXPECT_EQ(GetOpPrice(line), 0.0f);
}

TEST_F(NormRules, TariffsByKindAndGradeStayInsideTheTable)
{
    PriceTable.p[6][1] = 0.05f; // tells the last row from the others
    const struct {
        const char *name;
        uint8_t kind, grade, maxGrade;
        float tariff;
    } cases[] = {
        {"grade 1 is the rate alone", 2, 1, 9, 0.03f},
        {"grade 3 of kind 2", 2, 3, 9, Times(0.03f, 1.303f)},
        {"grade 5: the table's figures' product", 2, 5, 9, 0.05109f},
        {"grade 9 of kind 6", 6, 9, 9, Times(0.05f, 3.103f)},
        {"no grade counts as grade 1", 2, 0, 9, 0.03f},
        {"no kind counts as kind 1", 0, 2, 9, Times(0.03f, 1.103f)},
        {"kind 7 from a file uses the last row", 7, 1, 9, 0.05f},
        {"kind 255", 255, 2, 9, Times(0.05f, 1.103f)},
        {"grade above the number of grades", 2, 7, 5, Times(0.03f, 1.703f)},
        {"grade above the table's nine", 2, 12, 12, Times(0.03f, 3.103f)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MaxGrade = c.maxGrade;
        Op line;
        InitNewOp(line);
        line.OPTWNum = c.kind;
        line.OPKvali = c.grade;
        EXPECT_FLOAT_EQ(GetOpTariff(line), c.tariff);
    }
    // A product of more decimals than the file keeps of a rate is rounded to them: 0.0331 x 1.103 =
    // 0.0365093, 0.03651.
    PriceTable.p[5][1] = 0.0331f;
    Op line;
    InitNewOp(line);
    line.OPTWNum = 5;
    line.OPKvali = 2;
    EXPECT_EQ(GetOpTariff(line), 0.03651f);
}

TEST_F(NormRules, GradeSetWithinTheGradesAndTheTariffTaken)
{
    Op line;
    InitNewOp(line);
    line.OPTWNum = 2;
    SetOpGrade(line, 15);
    EXPECT_EQ(line.OPKvali, 9);
    EXPECT_FLOAT_EQ(line.OpPrice, Times(0.03f, 3.103f));
    SetOpGrade(line, 0);
    EXPECT_EQ(line.OPKvali, 1);
    EXPECT_FLOAT_EQ(line.OpPrice, 0.03f);
    MaxGrade = 6;
    SetOpGrade(line, 8);
    EXPECT_EQ(line.OPKvali, 6);
}

TEST_F(NormRules, PriceTextKeepsItsDecimals)
{
    EXPECT_EQ(FormatPrice(1.2f), u"1.200");
    WorkInfo.F3 = u"9.2"_s;
    EXPECT_EQ(FormatPrice(12.345f), u"12.35");
}

TEST_F(NormRules, OutputPerShift)
{
    EXPECT_EQ(CalcShiftOutput(0), 0.0f);
    EXPECT_EQ(CalcShiftOutput(0.0009f), 0.0f);
    EXPECT_FLOAT_EQ(CalcShiftOutput(3600), 8);
    ShiftHours = 7.5f;
    EXPECT_FLOAT_EQ(CalcShiftOutput(1800), 15);
}

TEST_F(NormRules, TaktSharesTheOperationsAmongTheWorkers)
{
    InsertOpAt(*CurOps, 1, Timed(60, 60));
    InsertOpAt(*CurOps, 2, Timed(100, 120));
    Op head = Timed(1000, 1000);
    head.OpType = 2;
    InsertOpAt(*CurOps, 3, head);
    CurOps->NormaNumWorkers = 2;
    EXPECT_FLOAT_EQ(CalcTechTakt(), 90);
    for (int32_t workers : {0, -1}) {
        CurOps->NormaNumWorkers = workers;
        EXPECT_EQ(CalcTechTakt(), 0.0f) << workers;
    }
}

// A further place that repeats the own place names no other place: the operation's one worker works there
// once, and its time is not counted twice.
TEST_F(NormRules, PlaceLoadCountsEachPlaceOfAnOperationWithoutChangingTheDocument)
{
    Op both = Timed(60, 60); // at place 3 as its main and its additional place
    both.OpNPart = 3;
    both.OPUCh.nom = {3, 3, 0, 0, 0, 0};
    Op noWorkers = Timed(10, 10);
    noWorkers.OpNPart = 3;
    noWorkers.OpNumWrk = 0;
    Op crowded = Timed(100, 100);
    crowded.OpNPart = 3;
    crowded.OpNumWrk = 20;
    Op head = Timed(1000, 1000);
    head.OpType = 2;
    head.OpNPart = 3;
    Op elsewhere = Timed(7, 7);
    elsewhere.OpNPart = 0;
    for (const Op *line : {&both, &noWorkers, &crowded, &head, &elsewhere})
        InsertOpAt(*CurOps, CurOps->NumberOpers + 1, *line);
    auto before = std::make_unique<Ops>();
    *before = *CurOps;

    EXPECT_FLOAT_EQ(CalcPlaceTime(3), 60 + 10 + 10);
    EXPECT_FLOAT_EQ(CalcPlaceTime(0), 7) << "an empty additional slot is no place";
    EXPECT_EQ(CalcPlaceTime(4), 0.0f);
    EXPECT_EQ(CurOps->o[2].OpNumWrk, 0);
    for (int32_t i = 1; i <= CurOps->NumberOpers; ++i)
        EXPECT_TRUE(CurOps->o.SharesSlotWith(i, before->o, i)) << "line " << i << " written";
}

TEST_F(NormRules, NodeTimesCollectEachNodesOwnLines)
{
    // Node 1 is interrupted by node 2 and resumes under a repeated header; one of its lines stands before its
    // header, and a free line follows node 2.
    const struct {
        QString name;
        uint8_t type, node;
        int32_t num;
        float time;
    } lines[] = {
        {u"early"_s, 1, 1, 1, 2},      {u"H1"_s, 2, 1, 100, 1}, {u"a"_s, 1, 1, 2, 10},
        {u"H2"_s, 2, 2, 200, 0},       {u"b"_s, 1, 2, 3, 20},   {u"free"_s, 1, 0, 4, 5},
        {u"H1 again"_s, 2, 1, 100, 1}, {u"c"_s, 1, 1, 5, 30},
    };
    for (const auto &l : lines) {
        Op line = Timed(l.time, l.time);
        line.OpName = l.name;
        line.OpType = l.type;
        line.OPNode = l.node;
        line.OpNum = l.num;
        InsertOpAt(*CurOps, CurOps->NumberOpers + 1, line);
    }
    NodeTimeTable table;
    table.count = 7;
    table.e[3] = {300, 99};
    BuildNodeTimeTable(table);
    EXPECT_EQ(table.count, 2);
    EXPECT_FLOAT_EQ(GetNodeTime(100, table), 2 + 1 + 10 + 30);
    EXPECT_FLOAT_EQ(GetNodeTime(200, table), 20);
    EXPECT_EQ(GetNodeTime(300, table), 0.0f) << "the table starts empty";
}

TEST_F(NormRules, PlaceTimesOfOldFilesShareTheLinesTimeAmongItsWorkers)
{
    Op line = Timed(100, 0, 10);
    line.OpNPart = 4;
    line.OpNumWrk = 2;
    line.OPUCh.num = 2;
    line.OPUCh.nom = {4, 0, 7, 0, 0, 0};
    line.OPUCh.tim = {1, 1, 1, 1, 1, 1};
    RecalcPlaceTimes(line);
    EXPECT_EQ(line.OpCurUch, 4);
    EXPECT_FLOAT_EQ(line.OpUchTime, 100);
    // Each worker's part of the line's own time; the norm percentage of 10 applies on top of it, not twice.
    EXPECT_FLOAT_EQ(line.OPUCh.tim[0], 50);
    EXPECT_FLOAT_EQ(line.OPUCh.tim[1], 1) << "no place there";
    EXPECT_FLOAT_EQ(line.OPUCh.tim[2], 50);
    EXPECT_FLOAT_EQ(line.OPUCh.tim[3], 1);

    line.OpNumWrk = 0;
    line.OPUCh.num = 40; // damaged
    line.OPUCh.nom = {4, 5, 6, 7, 8, 9};
    RecalcPlaceTimes(line);
    for (int32_t i = 0; i <= 5; ++i)
        EXPECT_EQ(line.OPUCh.tim[i], 0.0f) << i;
}

TEST_F(NormRules, ThreadLengthsBookedToEachThreadOfTheMachines)
{
    MashData m1;
    ClearMashData(m1);
    m1.TypeThread[1].Tex = u"T40"_s;
    m1.TypeThread[1].Namex = u"cotton"_s;
    m1.koef[0] = 1;
    m1.TypeThread[2].Tex = u"T60"_s;
    m1.koef[1] = 0.5f; // slot 3 is unused: factor 0, designation " "
    m1.oxx.LenSeam = 100;
    m1.oxx.LenChains = 20;
    m1.oxx.SeamPart[3] = 60;
    m1.oxx.SeamPart[5] = 40;
    MashData m2;
    ClearMashData(m2);
    m2.TypeThread[1].Tex = u"T40"_s;
    m2.koef[0] = 2;
    m2.oxx.LenSeam = 10;
    m2.oxx.SeamPart[3] = 10;
    CurOps->UsedMachines.Edit(1) = m1;
    CurOps->UsedMachines.Edit(2) = m2;
    CurOps->NumberUsedMach = 2;
    ThreadTypeCount = 4; // left from an earlier build
    ThreadTypes[4].ThreadLen = 9;

    EXPECT_TRUE(BuildThreadTypes());
    ASSERT_EQ(ThreadTypeCount, 3);
    EXPECT_EQ(ThreadTypeIndex(u"T40"_s), 1);
    EXPECT_EQ(ThreadTypeIndex(u"T60"_s), 2);
    EXPECT_EQ(ThreadTypeIndex(u" "_s), 3) << "an unused slot still lists its thread";
    EXPECT_EQ(ThreadTypeIndex(u"t40"_s), 0);
    EXPECT_EQ(ThreadTypes[1].ThreadType.Namex, u"cotton");
    EXPECT_FLOAT_EQ(ThreadTypes[1].ThreadLen, 120 + 10 * 2);
    EXPECT_FLOAT_EQ(ThreadTypes[1].LenPartx[3], 60 + 10 * 2);
    EXPECT_FLOAT_EQ(ThreadTypes[1].LenPartx[5], 40);
    EXPECT_FLOAT_EQ(ThreadTypes[2].ThreadLen, 60);
    EXPECT_FLOAT_EQ(ThreadTypes[2].LenPartx[5], 20);
    EXPECT_EQ(ThreadTypes[3].ThreadLen, 0.0f);
    EXPECT_EQ(ThreadTypes[4].ThreadLen, 0.0f);
    EXPECT_TRUE(ThreadTypesHaveRoom());
}

TEST_F(NormRules, EleventhThreadIsNotBookedToTheTenth)
{
    // Four machines with three threads each: twelve threads, each 10 cm of seam at factor 1.
    for (int32_t m = 1; m <= 4; ++m) {
        MashData mach;
        ClearMashData(mach);
        for (int32_t j = 1; j <= 3; ++j) {
            mach.TypeThread[j].Tex = QStringLiteral("T%1").arg((m - 1) * 3 + j);
            mach.koef[j - 1] = 1;
        }
        mach.oxx.LenSeam = 10;
        mach.oxx.SeamPart[1] = 10;
        CurOps->UsedMachines.Edit(m) = mach;
    }
    CurOps->NumberUsedMach = 4;
    EXPECT_FALSE(BuildThreadTypes());
    EXPECT_EQ(ThreadTypeCount, MaxThreadTypes);
    EXPECT_FALSE(ThreadTypesHaveRoom());
    EXPECT_EQ(ThreadTypes[10].ThreadType.Tex, u"T10");
    EXPECT_FLOAT_EQ(ThreadTypes[10].ThreadLen, 10);
    EXPECT_FLOAT_EQ(ThreadTypes[10].LenPartx[1], 10);
    EXPECT_EQ(ThreadTypeIndex(u"T11"_s), 0);
}

TEST_F(NormRules, WorkerOfAPlaceHasAPersonnelNumber)
{
    for (const auto &[place, tabnum, name] :
         {std::tuple{2, u"  "_s, u"nobody"_s}, std::tuple{2, u"007"_s, u"Ann"_s},
          std::tuple{2, u"008"_s, u"Bob"_s}}) {
        Op line;
        InitNewOp(line);
        line.OpNPart = uint16_t(place);
        line.oppeop[0].Tabnum = tabnum;
        line.oppeop[0].Name = name;
        InsertOpAt(*CurOps, CurOps->NumberOpers + 1, line);
    }
    PeopData worker;
    EXPECT_TRUE(FindPlaceWorker(2, worker));
    EXPECT_EQ(worker.Name, u"Ann");
    worker.KvalIf = 5;
    EXPECT_FALSE(FindPlaceWorker(9, worker));
    EXPECT_TRUE(worker.Name.isEmpty());
    EXPECT_EQ(worker.KvalIf, 3);
}

// A place as every view, report and export counts it. An operation's workers share its time: each further
// place of its workers holds one of them, the others stand at its own place, which keeps what the further
// places leave; the lines of a place share its workers, and the work done there is paid whole.
TEST_F(NormRules, PlaceFiguresShareEachLineAmongItsWorkers)
{
    Op press = Timed(150, 150); // a place doubled by the automatic division
    press.OpNPart = 6;
    press.OpNumWrk = 2;
    press.OPKvali = 4;
    Op button = Timed(45, 45);
    button.OpNPart = 6;
    button.OpNumWrk = 2;
    button.OPKvali = 2;
    Op spread = Timed(60, 60); // one worker at each of places 3 and 4, as the older window spreads them
    spread.OpNPart = 3;
    spread.OPUCh.nom = {3, 4, 0, 0, 0, 0};
    spread.OPUCh.tim = {30, 30, 0, 0, 0, 0};
    spread.OpNumWrk = 2;
    Op single = Timed(20, 20);
    single.OpNPart = 4;
    for (const Op *line : {&press, &button, &spread, &single})
        InsertOpAt(*CurOps, CurOps->NumberOpers + 1, *line);

    const float half = CalcTimePrice(0, 30, 60, 0.03f);
    const struct {
        int32_t place;
        bool any;
        int32_t workers;
        float time, price;
    } cases[] = {
        {6, true, 2, 97.5f, GetOpPrice(press) + GetOpPrice(button)},
        {3, true, 1, 30, half},
        {4, true, 1, 50, half + GetOpPrice(single)},
        {5, false, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.place);
        const TPlaceFigures f = PlaceFigures(*CurOps, c.place);
        EXPECT_EQ(f.Any, c.any);
        EXPECT_EQ(f.Workers, c.workers);
        EXPECT_FLOAT_EQ(f.Time, c.time);
        EXPECT_FLOAT_EQ(f.Price, c.price);
        EXPECT_FLOAT_EQ(CalcPlaceTime(c.place), c.time);
        const TPlaceFigures all = AllPlaceFigures(*CurOps)[std::size_t(c.place)];
        EXPECT_EQ(all.Workers, f.Workers);
        EXPECT_FLOAT_EQ(all.Time, f.Time);
    }
    EXPECT_FLOAT_EQ(PlaceFigures(*CurOps, 6).MeanGrade(), (75.0f * 4 + 22.5f * 2) / 97.5f);
    // The workers of the places the lines are worked at, each place once.
    EXPECT_EQ(WorkersOfPlaces(*CurOps), 4);
    EXPECT_EQ(WorkersOfPlaces(*CurOps, {1, 2}), 2);
    EXPECT_EQ(WorkersOfPlaces(*CurOps, {3}), 2);

    // The spread operation divided: a main line of 40 s at place 3 and a part of 20 s at place 4.
    Op &main = CurOps->o.Edit(3);
    main.OpUchTime = 40;
    main.OpNumWrk = 1;
    main.OpLevel = 1;
    main.OpIDx = 1;
    Op part = CurOps->o[3];
    part.OpNPart = 4;
    part.OpUchTime = 20;
    part.OpLevel = 2;
    InsertOpAt(*CurOps, 4, part);
    CurOps->divided = true;
    EXPECT_FLOAT_EQ(PlaceFigures(*CurOps, 3).Time, 40);
    EXPECT_FLOAT_EQ(PlaceFigures(*CurOps, 4).Time, 20 + 20);
    EXPECT_EQ(PlaceFigures(*CurOps, 4).Workers, 1);
}

// One operation of 60 s (rate 0.0451, 2.706 for the whole) among lines of 40 s at places 1 and 2, with its
// workers and places as each window leaves them. Its norm time and price stay, its workers share its time at
// their places, and the divided form, the joined form and the form read back from a file all count alike.
TEST_F(NormRules, BothFormsOfATechnologyCountAnOperationAlike)
{
    WorkInfo.APt3 = 3;
    struct TPlace {
        int32_t place;
        float time;
        int32_t workers;
    };
    const struct {
        const char *what;
        int32_t workers;
        std::array<uint16_t, 3> nom;
        std::array<float, 3> tim;
        int32_t lines; // in the divided form
        std::vector<TPlace> places;
    } cases[] = {
        {"one worker", 1, {1, 0, 0}, {60, 0, 0}, 3, {{1, 100, 1}, {2, 40, 1}}},
        {"a second worker at no place of his own", 2, {1, 0, 0}, {30, 30, 0}, 3, {{1, 70, 2}, {2, 40, 1}}},
        {"a second worker at the own place", 2, {1, 1, 0}, {30, 30, 0}, 4, {{1, 70, 2}, {2, 40, 1}}},
        {"a second worker at place 2", 2, {1, 2, 0}, {30, 30, 0}, 4, {{1, 70, 1}, {2, 70, 1}}},
        {"three workers, one at place 2", 3, {1, 2, 0}, {20, 20, 20}, 4, {{1, 60, 2}, {2, 60, 1}}},
        {"split, a third moved to place 2", 1, {1, 2, 0}, {40, 20, 0}, 4, {{1, 80, 1}, {2, 60, 1}}},
        {"split in three, two parts at place 2", 1, {1, 2, 2}, {20, 20, 20}, 5, {{1, 60, 1}, {2, 80, 1}}},
        {"a place list of times per worker", 2, {1, 0, 0}, {30, 0, 0}, 3, {{1, 70, 2}, {2, 40, 1}}},
        // A file's further time beyond the line's: the place takes what the line has, the own place none.
        {"a further time beyond the line's", 1, {1, 2, 0}, {0, 90, 0}, 4, {{1, 40, 1}, {2, 100, 1}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ClearTechDoc(*CurOps);
        CurOps->NormaNumWorkers = 3;
        Op first = Timed(40, 40);
        first.OpNPart = first.OPUCh.nom[0] = 1;
        Op op = Timed(60, 60, 0, 0.0451f);
        op.OpNPart = 1;
        op.OpNumWrk = c.workers;
        op.OPUCh.num = 2;
        for (std::size_t k = 0; k < 3; ++k) {
            op.OPUCh.nom[k] = c.nom[k];
            op.OPUCh.tim[k] = c.tim[k];
        }
        Op last = Timed(40, 40);
        last.OpNPart = last.OPUCh.nom[0] = 2;
        for (const Op *line : {&first, &op, &last})
            InsertOpAt(*CurOps, CurOps->NumberOpers + 1, *line);
        const QString price = FormatFloatWD(u"7.3"_s, false, GetOpPrice(CurOps->o[2]));

        const auto expectCounted = [&](const char *form) {
            SCOPED_TRACE(form);
            const TTechTotals totals = TechTotals(*CurOps);
            EXPECT_DOUBLE_EQ(totals.Time, 140);
            EXPECT_NEAR(totals.Price, 0.03 * 80 + 2.706, 1e-9);
            EXPECT_FLOAT_EQ(CalcTechTakt(), 140.0f / 3);
            const std::vector<TPlaceFigures> all = AllPlaceFigures(*CurOps);
            int32_t workers = 0;
            for (const TPlace &p : c.places) {
                SCOPED_TRACE(p.place);
                EXPECT_FLOAT_EQ(all[std::size_t(p.place)].Time, p.time);
                EXPECT_EQ(all[std::size_t(p.place)].Workers, p.workers);
                workers += p.workers;
            }
            EXPECT_EQ(WorkersOfPlaces(*CurOps), workers);
            // The lines' shares add up to the places' times.
            std::vector<double> shares(std::size_t(MaxPlace) + 1, 0);
            for (int32_t i = 1; i <= CurOps->NumberOpers; ++i)
                for (const TOpAtPlace &at : OpPlaces(*CurOps, i))
                    shares[std::size_t(at.Place)] += double(at.Time);
            for (const TPlace &p : c.places)
                EXPECT_NEAR(shares[std::size_t(p.place)], p.time, 1e-4) << p.place;
        };
        expectCounted("joined");
        ASSERT_TRUE(DivideOpsByPlaces(*CurOps));
        EXPECT_EQ(CurOps->NumberOpers, c.lines);
        expectCounted("divided");
        JoinDividedOps(*CurOps);
        EXPECT_FLOAT_EQ(CurOps->o[2].OpUchTime, 60);
        EXPECT_EQ(FormatFloatWD(u"7.3"_s, false, GetOpPrice(CurOps->o[2])), price);
        expectCounted("joined again");
        const QString file = Work() + u"back.tch"_s;
        ASSERT_TRUE(SaveTechFile(file, *CurOps));
        auto back = std::make_unique<Ops>();
        ASSERT_TRUE(LoadTechFile(file, *back, false, false));
        *CurOps = *back;
        expectCounted("read back");
    }
}

TEST_F(NormRules, ADamagedLineCountReachesOnlyTheLineSlots)
{
    // Two operations at place 3 and a node header; the count is then set past the 800 slots, or below 0.
    Op a = Timed(60, 60);
    a.OpNPart = 3;
    a.oppeop[0].Tabnum = u"007"_s;
    Op b = Timed(100, 120);
    b.OpNPart = 3;
    Op head = Timed(0, 0);
    head.OpType = 2;
    head.OPNode = 1;
    head.OpNum = 100;
    for (const Op *line : {&a, &b, &head})
        InsertOpAt(*CurOps, CurOps->NumberOpers + 1, *line);
    CurOps->NormaNumWorkers = 2;
    const struct {
        int32_t count;
        float takt, placeTime;
        int32_t nodes;
        bool worker;
    } cases[] = {{MaxOpers + 100, 90, 180, 1, true}, {-5, 0, 0, 0, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.count);
        CurOps->NumberOpers = c.count;
        EXPECT_FLOAT_EQ(CalcTechTakt(), c.takt);
        EXPECT_FLOAT_EQ(CalcPlaceTime(3), c.placeTime);
        NodeTimeTable table;
        BuildNodeTimeTable(table);
        EXPECT_EQ(table.count, c.nodes);
        PeopData worker;
        EXPECT_EQ(FindPlaceWorker(3, worker), c.worker);
    }
}

// The parts of a line shown apart add up to the line as shown, in time and in price, and none shows less than
// nothing. At a factor of 1.15 four parts of 18.17 s show 20.90 each where the operation's 83.582 s show
// 83.58: the own place, which holds nothing, shows 0.00 and the last part gives back the 0.02 the others took
// beyond the whole; at 0.03 a second each part costs 0.627 of 2.507, and the last gives back 0.001. A
// worker's part of 31.83 s of 95.5 s shows 36.60 of 109.83, the own place the 73.23 it leaves.
TEST_F(NormRules, PartsAsShownAddUpAndNoneIsNegative)
{
    const struct {
        const char *what;
        float whole;
        std::vector<float> further;
        std::vector<int64_t> shown;  // the lines by places, the own place first, in hundredths
        std::vector<int64_t> prices; // the same lines' prices, in thousandths
    } cases[] = {
        {"parts that leave the own place nothing",
         72.68f,
         {18.17f, 18.17f, 18.17f, 18.17f},
         {0, 2090, 2090, 2090, 2088},
         {0, 627, 627, 627, 626}},
        {"a worker's part", 95.5f, {31.83f}, {7323, 3660}, {2197, 1098}},
    };
    TimeUnitMain = TimeUnitAlt = TimeUnitSeconds;
    TimeFormatMain = TimeFormatAlt = u"7.2"_s;
    TimeFactor = 1.15f;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ClearTechDoc(*CurOps);
        Op op = Timed(c.whole, c.whole);
        op.OpNPart = op.OPUCh.nom[0] = 1;
        op.OPUCh.num = int32_t(c.further.size());
        for (std::size_t k = 1; k <= c.further.size(); ++k) {
            op.OPUCh.nom[k] = uint16_t(k + 1);
            op.OPUCh.tim[k] = c.further[k - 1];
        }
        op.OPUCh.tim[0] = OwnPlaceLeft(op);
        InsertOpAt(*CurOps, 1, op);
        const int64_t line = TShownTimes(*CurOps).LineUnits(1);
        const int64_t price = std::llround(LinePrice(*CurOps, 1) * 1000);
        ASSERT_TRUE(DivideOpsByPlaces(*CurOps));
        const TShownTimes shown(*CurOps);
        std::vector<int64_t> parts, prices;
        int64_t sum = 0, cost = 0;
        for (int32_t i = 1; i <= CurOps->NumberOpers; ++i) {
            parts.push_back(shown.LineUnits(i));
            sum += parts.back();
            prices.push_back(std::llround(LinePrice(*CurOps, i) * 1000));
            cost += prices.back();
        }
        EXPECT_EQ(parts, c.shown);
        EXPECT_EQ(sum, line);
        EXPECT_EQ(prices, c.prices);
        EXPECT_EQ(cost, price);
        EXPECT_EQ(shown.PlaceTotal(1).TableUnits(), c.shown.front());
    }
    TimeFactor = 1.0f;
}

TEST_F(NormRules, NormTimeShownInTheMainUnit)
{
    TimeUnitMain = TimeUnitMinutes;
    TimeFormatMain = u"7.2"_s;
    EXPECT_EQ(FormatOpNormTime(Timed(0, 90)), u"   1.50");
}

// A total of times is the sum of its lines' times as the lines show them, in the table's unit and format:
// in minutes 64, 40 and 118 s show 1.07, 0.67 and 1.97 and total 3.71 (222 s are 3.70 min); three shares
// of 118 / 3 s at a place show 39.33 each and total 117.99 s. A total in another unit than the lines is the
// sum of their seconds: lines of 64 + 48 + 30 s shown in minutes to three decimals total 142.00 s, not the
// minutes shown (1.067 + 0.800 + 0.500) turned back into 142.02 s.
TEST_F(NormRules, TimeTotalsAddTheTimesAsShown)
{
    const struct {
        uint8_t unit;
        const char *format;
        uint8_t totalUnit;
        const char *totalFormat;
        std::vector<float> times;
        const char *total;
    } cases[] = {
        {TimeUnitMinutes, "7.2", TimeUnitMinutes, "7.2", {64, 40, 118}, "   3.71"},
        {TimeUnitMinutes, "7.1", TimeUnitMinutes, "7.1", {64, 40, 118}, "    3.8"}, // 1.1 + 0.7 + 2.0
        {TimeUnitMinutes, "7.2", TimeUnitMinutes, "7.2", {33.3f, 33.3f}, "   1.12"}, // 0.555 min show 0.56
        {TimeUnitCentiMinutes, "7.1", TimeUnitCentiMinutes, "7.1", {0.33f, 0.33f, 0.33f}, "    1.8"},
        {TimeUnitSeconds, "7.2", TimeUnitSeconds, "7.2", {39.333332f, 39.333332f, 39.333332f}, " 117.99"},
        {TimeUnitSeconds, "7.3", TimeUnitSeconds, "7.3", {74.075f, 74.075f}, "148.150"},
        {TimeUnitSeconds, "7.2", TimeUnitSeconds, "7.2", {74.075f, 74.075f}, " 148.16"},
        {TimeUnitSeconds, "7.1", TimeUnitSeconds, "7.3", {64.04f, 64.04f}, "128.000"}, // 64.0 + 64.0
        {TimeUnitMinutes, "7.3", TimeUnitSeconds, "7.2", {64, 48, 30}, " 142.00"},
        {TimeUnitMinutes, "7.2", TimeUnitSeconds, "7.2", {64, 48, 30}, " 142.00"},
        {TimeUnitSeconds, "7.2", TimeUnitMinutes, "7.3", {64, 48, 30}, "  2.367"},
        {TimeUnitCentiMinutes, "7.1", TimeUnitMinutes, "7.2", {0.33f, 0.33f, 0.33f}, "   0.02"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.unit) << " " << c.format << " " << int(c.totalUnit) << " "
                                        << c.totalFormat << " " << c.total);
        TimeUnitMain = c.unit;
        TimeUnitAlt = c.totalUnit;
        TimeFormatMain = QString::fromLatin1(c.format);
        TimeFormatAlt = QString::fromLatin1(c.totalFormat);
        TTimeTotal sum;
        for (const float t : c.times)
            sum.Add(SingleDecimal(t));
        EXPECT_EQ(sum.Text(), QString::fromLatin1(c.total));
    }
}

// A time given to an operation split over places: each part keeps its share of it, in hundredths of a second,
// a worker's share staying one (95.5 s by three from 118 s: 31.83, not 95.5 x 39.33 / 118 = 31.83 by chance
// only; 200 s by three from 100 s: 66.67, where scaling 33.33 gives 66.66), other parts in proportion, and
// together never more than the new time, also where the old parts passed the old time.
TEST_F(NormRules, ATimeGivenToASplitOperationKeepsThePartsShares)
{
    const struct {
        const char *what;
        float whole, seconds;
        int32_t workers;
        std::vector<float> parts, kept;
    } cases[] = {
        {"two workers", 40, 80, 2, {20}, {40}},
        {"three workers, the second at the own place", 118, 95.5f, 3, {39.33f}, {31.83f}},
        {"three workers at three places", 100, 200, 3, {33.33f, 33.33f}, {66.67f, 66.67f}},
        {"parts a division placed", 40, 61.2f, 3, {20}, {30.6f}},
        {"a part split off by hand", 84, 168, 1, {21}, {42}},
        {"parts of one worker, shorter", 60, 30, 1, {20, 20}, {10, 10}},
        {"parts beyond the old time", 1000, 600, 2, {500, 200, 200, 200}, {300, 120, 120, 60}},
        {"no time before: a worker's share each", 0, 50, 2, {0}, {25}},
        {"no time before, one worker", 0, 50, 1, {0}, {0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<float> kept = KeptPartTimes(c.whole, c.seconds, c.workers, c.parts);
        ASSERT_EQ(kept.size(), c.kept.size());
        for (std::size_t k = 0; k < kept.size(); ++k)
            EXPECT_FLOAT_EQ(kept[k], c.kept[k]) << k;
    }
}

// The own part of an operation shows what its further parts leave of it as shown; where they round up past
// the whole (three parts of 0.05 s shown to a tenth, 0.1 each, of a line of 0.15 s shown 0.2), the last of
// them gives back what the own part would lack, so that no line shows below 0 and the lines make the whole.
TEST_F(NormRules, NoPartOfAnOperationShowsBelowNothing)
{
    TimeUnitMain = TimeUnitSeconds;
    TimeFormatMain = u"7.1"_s;
    Op line = Timed(0.15f, 0.15f);
    line.OpNPart = 1;
    line.OpNumWrk = 4;
    line.OPUCh.num = 3;
    line.OPUCh.nom = {1, 2, 3, 4, 0, 0};
    line.OPUCh.tim = {0, 0.05f, 0.05f, 0.05f, 0, 0};
    InsertOpAt(*CurOps, 1, line);
    ASSERT_TRUE(DivideOpsByPlaces(*CurOps));
    const TShownTimes shown(*CurOps);
    int64_t sum = 0;
    QStringList texts;
    for (int32_t i = 1; i <= CurOps->NumberOpers; ++i) {
        EXPECT_GE(shown.LineUnits(i), 0) << i;
        sum += shown.LineUnits(i);
        texts << shown.LineText(i).trimmed();
    }
    EXPECT_EQ(sum, 2);
    EXPECT_EQ(texts, (QStringList{u"0.0"_s, u"0.1"_s, u"0.1"_s, u"0.0"_s}));
}
