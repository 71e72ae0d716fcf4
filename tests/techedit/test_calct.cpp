// The execution-time calculator without its window: the machine time of the seams, the averages taken from
// the segments, the cascade of a typed value, typed input outside a box's range, and what OK stores.
#include "opdlg_fixture.h"

#include "op_calct.h"

namespace
{
Seams MakeSeams(std::initializer_list<std::array<float, 4>> segments)
{
    Seams seams;
    for (int32_t i = 1; i <= MaxSeamSegments; ++i)
        seams.s[i] = {0, 0, 1, 0, 1};
    for (const auto &seg : segments) {
        ++seams.ns;
        seams.s[seams.ns] = {0, seg[0], seg[1], seg[2], seg[3]};
    }
    return seams;
}

MashData Machine(float speed, float zone, float zoneKoef, float prepKoef)
{
    MashData m;
    ClearMashData(m);
    m.Speed = speed;
    m.FirstLen = zone;
    m.KoefL = zoneKoef;
    m.KoefAddTm = prepKoef;
    return m;
}
} // namespace

class CalcTTest : public OpDlgTest
{
protected:
    Op op;
    TCalcTEngine e;

    void SetUp() override
    {
        OpDlgTest::SetUp();
        InitNewOp(op);
        op.OpName = u"Стачать"_s;
        WorkInfo.APt1 = 2;
    }
    // The sum the preparatory-final time is taken from.
    float PrepBase() const { return e.A[4] + e.A[5] + e.A[6] + e.A[7] + e.A[8] + e.A[9] + e.A[14]; }
    // The results hang together as the formulas say.
    void ExpectConsistent() const
    {
        EXPECT_NEAR(e.A[13], e.A[15] * PrepBase(), 1e-4);
        EXPECT_NEAR(e.A[12], e.A[5] + e.A[6] + e.A[7] + e.A[8] + e.A[9] + e.A[13] + e.A[14], 1e-4);
        EXPECT_NEAR(e.A[18], RoundToDecimals(e.A[12] + e.A[4], 2), 1e-4);
        EXPECT_NEAR(e.A[19], RoundToDecimals(e.A[18] * e.A[20], 2), 1e-4);
    }
};

TEST_F(CalcTTest, SeamMinutesRunTheZoneSlowerAndNeedSpeedAndZoneFactor)
{
    struct Case {
        const char *name;
        Seams seams;
        float a1, a2, a3;
        double minutes;
    };
    const Case cases[] = {
        {"no segments", MakeSeams({}), 100, 5, 0.5f, 0},
        {"3 cm inside a 5 cm zone", MakeSeams({{3, 1, 0, 1}}), 100, 5, 0.5f, 0.06},
        {"two segments", MakeSeams({{10, 1.1f, 10, 1}, {2, 1, 0, 1}}), 2000, 3, 0.5f, 0.0085},
        {"speed 0.1", MakeSeams({{10, 1, 0, 1}}), 0.1f, 3, 0.5f, 0},
        {"zone factor 0.1", MakeSeams({{10, 1, 0, 1}}), 2000, 3, 0.1f, 0},
        {"a tiny segment still counts", MakeSeams({{0.05f, 1, 0, 1}}), 100, 0, 0.5f, 0.0005},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(CalcSeamMinutes(c.seams, c.a1, c.a2, c.a3), c.minutes, 1e-7);
    }
}

TEST_F(CalcTTest, ComplexityAndFabricIncreaseComeFromTheSegments)
{
    struct Case {
        const char *name;
        Seams seams;
        float complexity, fabric, length;
    };
    const Case cases[] = {
        {"none", MakeSeams({}), 1.0f, 0, 0},
        {"weighted by length", MakeSeams({{10, 1.1f, 10, 1}, {2, 1, 0, 1}}), 13.0f / 12, 10, 12},
        {"both coefficients", MakeSeams({{4, 1.5f, 0, 2}}), 3.0f, 0, 4},
        // Segments of 0.1 cm or less count in the length but not in the average.
        {"short ones ignored", MakeSeams({{0.1f, 9, 0, 9}, {5, 1.2f, 0, 1}}), 1.2f, 0, 5.1f},
        {"only short ones", MakeSeams({{0.05f, 3, 0, 3}}), 1.0f, 0, 0.05f},
        {"first increase above 0.01", MakeSeams({{1, 1, 0.005f, 1}, {1, 1, 7, 1}, {1, 1, 9, 1}}), 1, 7, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(CalcSeamComplexity(c.seams), c.complexity, 1e-5);
        EXPECT_FLOAT_EQ(FirstFabricIncrease(c.seams), c.fabric);
        EXPECT_NEAR(SeamTotalLength(c.seams), c.length, 1e-5);
    }
}

TEST_F(CalcTTest, OpeningShowsTheMachineTheSeamsAndTheStoredTimes)
{
    op.LenSeams = MakeSeams({{10, 1.1f, 10, 1}, {2, 1, 0, 1}});
    op.KoefTime = 1.0f;
    e.Load(op, Machine(2000, 3, 0.5f, 0.2f));
    EXPECT_EQ(e.Text[1], u"2000.00"_s);
    EXPECT_EQ(e.Text[10], u"1.083"_s);
    EXPECT_EQ(e.Text[11], u"10.0"_s);
    EXPECT_EQ(e.Text[4], u"0.61"_s);
    EXPECT_EQ(e.LengthText, u"12.0"_s);
    EXPECT_NEAR(e.A[4], 0.0085 * 13.0 / 12 * 1.1 * 60, 1e-5);
    ExpectConsistent();

    op = Op();
    InitNewOp(op);
    e.Load(op, Machine(0, 0, 0, 0));
    EXPECT_FLOAT_EQ(e.A[4], 0);
    EXPECT_FLOAT_EQ(e.A[10], 1.0f);
    EXPECT_FLOAT_EQ(e.A[11], 0);
    EXPECT_EQ(e.LengthText, u"0.0"_s);
    // Without seams the re-grips come to nothing whatever the coefficients.
    e.Typed(16, u"2"_s);
    EXPECT_FLOAT_EQ(e.A[8], 0);
    e.Typed(17, u"3"_s);
    EXPECT_FLOAT_EQ(e.A[8], 0);

    TechSet2[11] = true;
    e.Load(op, Machine(1234.56789f, 0, 0, 0));
    EXPECT_EQ(e.Text[1], u"1234.5679"_s);
}

TEST_F(CalcTTest, PreparatoryFinalTimeIsComputedOnlyWhenNoneIsStored)
{
    op.LenSeams = MakeSeams({{10, 1, 0, 1}});
    op.OpAddTime.InCheckT = 1;
    op.OpAddTime.MidCheckT = 2;
    op.OpAddTime.OutCheckT = 3;
    op.OpAddTime.ArmT = 4;
    op.NumFix = 2;
    op.TimFix = 1.5f;
    op.NumChain = 1;
    op.TimChain = 0.5f;
    const MashData machine = Machine(1000, 0, 0.5f, 0.1f);

    op.OpAddTime.ComT = 0;
    e.Load(op, machine);
    EXPECT_NEAR(op.OpAddTime.ComT, 0.1 * (0.6 + 1 + 2 + 3 + 4 + 3 + 0.5), 1e-5);
    EXPECT_FLOAT_EQ(e.A[13], op.OpAddTime.ComT);
    EXPECT_FLOAT_EQ(e.A[9], 3);
    EXPECT_FLOAT_EQ(e.A[14], 0.5f);

    op.OpAddTime.ComT = 0.01f;
    e.Load(op, machine);
    EXPECT_FLOAT_EQ(op.OpAddTime.ComT, 0.01f);
    EXPECT_FLOAT_EQ(e.A[13], 0.01f);
    EXPECT_NEAR(e.A[12], 1 + 2 + 3 + 4 + 3 + 0.5 + 0.01, 1e-5);

    // Any of A4..A9, A14 or A15 typed brings the formula back; the figure it showed typed again is no change.
    for (int32_t k : {4, 5, 6, 7, 8, 9, 14, 15}) {
        SCOPED_TRACE(k);
        e.Load(op, machine);
        e.Typed(k, e.Text[k] + (e.Text[k].contains(u'.') ? u"0"_s : u".0"_s));
        EXPECT_FALSE(e.Changed());
        EXPECT_FLOAT_EQ(e.A[13], 0.01f);
        e.Typed(k, QString::number(e.A[k] + 0.5f));
        EXPECT_NEAR(e.A[13], e.A[15] * PrepBase(), 1e-5);
        ExpectConsistent();
    }
}

TEST_F(CalcTTest, CalculatedAndFullTimeRoundToTheTimeDecimals)
{
    op.OpAddTime.InCheckT = 10.004f;
    op.OpAddTime.MidCheckT = 0;
    op.OpAddTime.OutCheckT = 0;
    op.KoefTime = 1;
    e.Load(op, Machine(0, 0, 0, 0));
    EXPECT_NEAR(e.A[12], 10.004, 1e-5);
    EXPECT_EQ(e.Text[12], u"10.0"_s);
    e.Typed(4, u"20"_s);
    EXPECT_FLOAT_EQ(e.A[18], 30.0f);
    EXPECT_EQ(e.Text[18], u"30"_s);
    e.Typed(20, u"1.15"_s);
    EXPECT_FLOAT_EQ(e.A[19], 34.5f);
    EXPECT_EQ(e.Text[19], u"34.5"_s);
}

// Each typed value recomputes what depends on it, and through the computed values what depends on those.
TEST_F(CalcTTest, TypedValuesCascade)
{
    op.LenSeams = MakeSeams({{10, 1.1f, 10, 1}, {2, 1, 0, 1}});
    op.OpAddTime.ComT = 0.5f;
    op.KoefTime = 1.2f;
    const MashData machine = Machine(2000, 3, 0.5f, 0.2f);
    struct Case {
        int32_t k;
        const char16_t *text;
    };
    for (const Case c : {Case{1, u"1500"}, Case{2, u"1"}, Case{3, u"0.8"}, Case{10, u"2"}, Case{11, u"25"},
                         Case{16, u"1.2"}, Case{17, u"1.5"}, Case{5, u"3"}, Case{13, u"7"}, Case{20, u"2"}}) {
        SCOPED_TRACE(c.k);
        e.Load(op, machine);
        const float before19 = e.A[19];
        e.Typed(c.k, QString::fromUtf16(c.text));
        EXPECT_FLOAT_EQ(e.A[c.k], QString::fromUtf16(c.text).toFloat());
        EXPECT_EQ(e.Text[c.k], QString::fromUtf16(c.text));
        EXPECT_NE(e.A[19], before19);
        if (c.k == 13 || c.k == 20) {
            // The stored or typed preparatory-final time stands until one of its parts changes.
            EXPECT_FLOAT_EQ(e.A[13], c.k == 13 ? 7.0f : 0.5f);
            EXPECT_NEAR(e.A[12], e.A[5] + e.A[6] + e.A[7] + e.A[8] + e.A[9] + e.A[13] + e.A[14], 1e-4);
            EXPECT_NEAR(e.A[19], RoundToDecimals(e.A[18] * e.A[20], 2), 1e-4);
        } else {
            ExpectConsistent();
        }
        if (c.k == 16 || c.k == 17) {
            EXPECT_NEAR(e.A[8], 12 * e.A[16] * e.A[17], 1e-4);
        }
        if (c.k <= 3 || c.k == 10 || c.k == 11) {
            const double l = CalcSeamMinutes(op.LenSeams, e.A[1], e.A[2], e.A[3]);
            EXPECT_NEAR(e.A[4], l * e.A[10] * (1 + 0.01 * e.A[11]) * 60, 1e-4);
        }
    }
    // A typed additional time changes nothing else.
    e.Load(op, machine);
    const auto before = e.A;
    e.Typed(12, u"99"_s);
    EXPECT_FLOAT_EQ(e.A[12], 99);
    for (int32_t k = 1; k <= 20; ++k) {
        if (k != 12) {
            EXPECT_FLOAT_EQ(e.A[k], before[k]) << k;
        }
    }
}

// Out-of-range or unreadable input stays in the box as typed and changes no value (the window's OK refuses it
// or holds it to the range with a word); an empty box changes nothing. Computed values are never held to the
// input ranges.
TEST_F(CalcTTest, RangesHoldForTypedValuesOnly)
{
    op.LenSeams = MakeSeams({{400, 1, 0, 1}});
    op.KoefTime = 1;
    e.Load(op, Machine(100, 0, 1, 0));
    // 400 cm at 100 cm/min: 240 s.
    EXPECT_NEAR(e.A[4], 240, 1e-3);
    e.Typed(4, u"700"_s);
    EXPECT_NEAR(e.A[4], 240, 1e-3);
    EXPECT_EQ(e.Text[4], u"700"_s);
    e.Typed(4, u"abc"_s);
    EXPECT_NEAR(e.A[4], 240, 1e-3);
    EXPECT_EQ(e.Text[4], u"abc"_s);
    e.Typed(4, u"  "_s);
    EXPECT_NEAR(e.A[4], 240, 1e-3);

    // A slower machine makes the machine time 600 s, above what could be typed; it stays and counts.
    e.Typed(1, u"40"_s);
    EXPECT_NEAR(e.A[4], 600, 1e-3);
    EXPECT_EQ(e.Text[4], u"600.00"_s);
    // With the fresh operation's check times of 1 s.
    EXPECT_NEAR(e.A[18], 601, 1e-3);
    // An empty box leaves a computed value above its range as it is.
    e.Typed(4, QString());
    EXPECT_NEAR(e.A[4], 600, 1e-3);
    e.Typed(4, u"-1"_s);
    EXPECT_NEAR(e.A[4], 600, 1e-3);
    EXPECT_EQ(e.Text[4], u"-1"_s);
}

TEST_F(CalcTTest, OkStoresTheTimesTheMachineAndTheFabricIncreaseOfTheSegmentsInUse)
{
    op.LenSeams = MakeSeams({{10, 1.1f, 10, 1}, {2, 1, 0, 1}});
    op.NumChain = 2;
    op.TimChain = 0.3f;
    op.NumFix = 1;
    op.TimFix = 2;
    op.KoefTime = 1;
    op.OpAddTime.ArmT = 1.5f;
    MashData machine = Machine(2000, 3, 0.5f, 0.2f);
    machine.NameMachine = u"1022 M"_s;
    e.Load(op, machine);
    e.Typed(2, u"4"_s);
    e.Typed(11, u"12"_s);
    e.Typed(20, u"1.1"_s);
    e.Store(op, machine);

    EXPECT_FLOAT_EQ(machine.Speed, 2000);
    EXPECT_FLOAT_EQ(machine.FirstLen, 4);
    EXPECT_FLOAT_EQ(machine.KoefL, 0.5f);
    EXPECT_FLOAT_EQ(op.KSpeedMach, 2000);
    EXPECT_FLOAT_EQ(op.LenSeams.s[1][3], 12);
    EXPECT_FLOAT_EQ(op.LenSeams.s[2][3], 12);
    // Unused segments stay fresh.
    EXPECT_FLOAT_EQ(op.LenSeams.s[3][3], 0);
    EXPECT_EQ(op.LenSeams.ns, 2);
    EXPECT_FLOAT_EQ(op.OpTimeM, e.A[4]);
    EXPECT_FLOAT_EQ(op.OpTimeA, e.A[12]);
    EXPECT_FLOAT_EQ(op.OpAddTime.ComT, e.A[13]);
    EXPECT_FLOAT_EQ(op.OpAddTime.FixT, 2);
    EXPECT_FLOAT_EQ(op.OpAddTime.ChainT, 0.6f);
    EXPECT_FLOAT_EQ(op.OpAddTime.ArmT, 1.5f);
    EXPECT_FLOAT_EQ(op.KoefTime, 1.1f);
    EXPECT_FLOAT_EQ(op.OpTime0, e.Text[19].toFloat());
    EXPECT_NEAR(op.OpTime0, e.A[19], 1e-4);
    // Chains and tacks are the operation dialog's.
    EXPECT_EQ(op.NumChain, 2);
    EXPECT_FLOAT_EQ(op.TimFix, 2);
}

// The machine's figures and the operation's show whole, at the decimals the machine base and the technology
// file keep of them, and a figure the calculator works out shows at its box's decimals: each box typed again as
// it shows (one more 0) leaves every value as the opening gave it, computed ones included. A figure typed over
// and typed back is no change either.
TEST_F(CalcTTest, EveryBoxShowsWhatItHoldsAndReadsBackAsIt)
{
    op.LenSeams = MakeSeams({{10.123f, 1.1f, 10, 1}, {2.5f, 1, 0, 1}});
    op.OpAddTime.InCheckT = 1.234f;
    op.OpAddTime.MidCheckT = 12.345f;
    op.OpAddTime.OutCheckT = 0.001f;
    op.OpAddTime.ArmT = 2.718f;
    op.OpAddTime.ComT = 3.141f;
    op.OpKoeArmT = 1.2345f;
    op.OpKoeArmT2 = 0.0001f;
    op.NumFix = 3;
    op.TimFix = 0.235f;
    op.NumChain = 2;
    op.TimChain = 0.23456f;
    op.KoefTime = 1.123f;
    e.Load(op, Machine(1234.567f, 12.346f, 0.457f, 0.12346f));
    struct Case {
        int32_t k;
        QString text;
    };
    for (const Case &c : {Case{1, u"1234.567"_s}, Case{2, u"12.346"_s}, Case{3, u"0.457"_s}, Case{15, u"0.12346"_s},
                          Case{5, u"1.234"_s}, Case{6, u"12.345"_s}, Case{7, u"0.001"_s}, Case{8, u"2.718"_s},
                          Case{9, u"0.705"_s}, Case{13, u"3.141"_s}, Case{14, u"0.46912"_s},
                          Case{16, u"1.2345"_s}, Case{17, u"0.0001"_s}, Case{20, u"1.123"_s}, Case{4, u"1.60"_s},
                          Case{10, u"1.080"_s}}) {
        SCOPED_TRACE(c.k);
        EXPECT_EQ(e.Text[c.k], c.text);
    }
    EXPECT_EQ(e.LengthText, u"12.623"_s);
    const auto opened = e.A;
    for (int32_t k = 1; k <= TCalcTEngine::Count; ++k) {
        if (k == 12 || k == 18 || k == 19)
            continue;
        SCOPED_TRACE(k);
        e.Typed(k, e.Text[k] + (e.Text[k].contains(u'.') ? u"0"_s : u".0"_s));
        EXPECT_FALSE(e.Changed());
    }
    EXPECT_TRUE(e.A == opened);
    // Over and back: the speed typed as 1000, then as it was.
    e.Typed(1, u"1000"_s);
    EXPECT_TRUE(e.Changed());
    e.Typed(1, u"1234.567"_s);
    EXPECT_FALSE(e.Changed());
    EXPECT_FLOAT_EQ(e.A[13], 3.141f);
}
