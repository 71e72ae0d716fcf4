#include "op_calct.h"

#include "d_Common.h"
#include "dn_globl.h"
#include "dt_time.h"
#include "op_edit.h"

#include <algorithm>

namespace
{
constexpr int32_t Shortest = TCalcTEngine::ShortestText;

int32_t SegmentCount(const Seams &seams)
{
    return ClampI(seams.ns, 0, MaxSeamSegments);
}

// A figure worked out here, rounded to the box's decimals.
QString ValueText(float x, int32_t decimals)
{
    return decimals == Shortest ? FloatToShortText(x) : TrimStr(FloatToFixed(x, 1, decimals));
}

// A figure kept elsewhere (the machine base, the operation) or typed: whole, with at least the box's decimals.
QString KeptText(float x, int32_t decimals)
{
    return decimals == Shortest ? KeptShortText(x) : KeptFloatText(x, decimals);
}

// The number a box's text reads as; false for no number.
bool TextValue(const QString &text, float &x)
{
    QString t = TrimStr(text);
    t.replace(u',', u'.');
    return !t.isEmpty() && TextToSingle(t, x);
}

// A count times a figure of the file's decimals, as the decimal it is: 3 x 0.235 is 0.705, where the product of
// the Singles lies a hair off it.
float CountTimes(int32_t count, float figure)
{
    return float(double(count) * SingleDecimal(figure));
}
} // namespace

double CalcSeamMinutes(const Seams &seams, float a1, float a2, float a3)
{
    if (!(a1 > 0.1f && a3 > 0.1f))
        return 0;
    double l = 0;
    for (int32_t i = 1; i <= SegmentCount(seams); ++i) {
        const double li = seams.s[i][1];
        // A segment shorter than the zone is run at the zone's speed all along.
        l += std::max(0.0, li - double(a2)) / double(a1) +
             std::min(double(a2), li) / (double(a1) * double(a3));
    }
    return l;
}

float CalcSeamComplexity(const Seams &seams)
{
    double sum = 0;
    double weighted = 0;
    for (int32_t i = 1; i <= SegmentCount(seams); ++i) {
        const auto &s = seams.s[i];
        if (s[1] > 0.1f) {
            sum += s[1];
            weighted += double(s[1]) * (double(s[2]) * double(s[4]));
        }
    }
    if (sum <= 0.001)
        return 1.0f;
    return float(weighted / sum);
}

float FirstFabricIncrease(const Seams &seams)
{
    for (int32_t i = 1; i <= SegmentCount(seams); ++i)
        if (seams.s[i][3] > 0.01f)
            return seams.s[i][3];
    return 0;
}

float SeamTotalLength(const Seams &seams)
{
    double sum = 0;
    for (int32_t i = 1; i <= SegmentCount(seams); ++i)
        sum += seams.s[i][1];
    return float(sum);
}

float TCalcTEngine::High(int32_t k)
{
    static constexpr std::array<float, Count + 1> high{
        0, 100000, 50, 1, 500, 800, 800, 600, 500, 100, 10, 500, 800, 500, 500, 10, 10, 10, 0, 0, 5};
    return k >= 1 && k <= Count ? high[k] : 0;
}

int32_t TCalcTEngine::Decimals(int32_t k)
{
    static constexpr std::array<int32_t, Count + 1> decimals{
        0, 2, 1, 2, 2, Shortest, 2, 2, 2, 2, 3, 1, 1, 2, 2, 4, 2, 2, Shortest, Shortest, 2};
    if (k == 1 && TechSet2[11])
        return 4;
    return k >= 1 && k <= Count ? decimals[k] : 2;
}

void TCalcTEngine::Show(int32_t k, int32_t decimals)
{
    Text[k] = computed_[k] ? ValueText(A[k], decimals) : KeptText(A[k], decimals);
}

void TCalcTEngine::Computed(int32_t k)
{
    // A box worked out anew shows no longer what was typed into it.
    computed_[k] = true;
    typed_[k] = false;
}

void TCalcTEngine::ShowShort(int32_t k)
{
    Show(k, Shortest);
}

void TCalcTEngine::ShowOwn(int32_t k)
{
    Show(k, Decimals(k));
}

void TCalcTEngine::RecalcA4()
{
    const double l = std::max(0.0, CalcSeamMinutes(seams_, A[1], A[2], A[3]));
    A[4] = float(l * double(A[10]) * (1.0 + 0.01 * double(A[11])) * 60.0);
    Computed(4);
    ShowOwn(4);
    AfterChange(4);
}

void TCalcTEngine::RecalcA8()
{
    A[8] = float(double(SeamTotalLength(seams_)) * double(A[16]) * double(A[17]));
    Computed(8);
    ShowOwn(8);
    AfterChange(8);
}

void TCalcTEngine::RecalcA12()
{
    A[12] = A[5] + A[6] + A[7] + A[8] + A[9] + A[13] + A[14];
    Computed(12);
    ShowOwn(12);
}

void TCalcTEngine::RecalcA13()
{
    A[13] = float(double(A[15]) * double(A[4] + A[5] + A[6] + A[7] + A[8] + A[9] + A[14]));
    Computed(13);
    ShowOwn(13);
    AfterChange(13);
}

void TCalcTEngine::RecalcA18A19()
{
    A[18] = RoundToDecimals(A[12] + A[4], WorkInfo.APt1);
    A[19] = RoundToDecimals(float(double(A[18]) * double(A[20])), WorkInfo.APt1);
    // Rounded to the time decimals already: shown with every one of them, as OK takes the full time from
    // its text.
    ShowShort(18);
    ShowShort(19);
}

void TCalcTEngine::AfterChange(int32_t k)
{
    switch (k) {
    case 1:
    case 2:
    case 3:
    case 10:
    case 11:
        RecalcA4();
        break;
    case 4:
    case 15:
        RecalcA13();
        break;
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 14:
        RecalcA12();
        RecalcA18A19();
        RecalcA13();
        break;
    case 13:
        RecalcA12();
        RecalcA18A19();
        break;
    case 16:
    case 17:
        RecalcA8();
        break;
    case 20:
        RecalcA18A19();
        break;
    default:
        break;
    }
}

void TCalcTEngine::Load(Op &op, const MashData &machine)
{
    seams_ = op.LenSeams;
    A.fill(0);
    computed_.fill(false);
    typed_.fill(false);
    A[1] = machine.Speed;
    A[2] = machine.FirstLen;
    A[3] = machine.KoefL;
    A[15] = machine.KoefAddTm;
    A[10] = CalcSeamComplexity(seams_);
    A[11] = FirstFabricIncrease(seams_);
    Computed(10);
    const double l = std::max(0.0, CalcSeamMinutes(seams_, A[1], A[2], A[3]));
    A[4] = float(l * double(A[10]) * (1.0 + 0.01 * double(A[11])) * 60.0);
    Computed(4);

    ATm &t = op.OpAddTime;
    const float fix = CountTimes(op.NumFix, op.TimFix);
    const float chain = CountTimes(op.NumChain, op.TimChain);
    if (t.ComT < 0.01f) {
        t.ComT = float(double(A[15]) *
                       double(A[4] + t.InCheckT + t.MidCheckT + t.OutCheckT + t.ArmT + fix + chain));
        Computed(13);
    }

    A[5] = t.InCheckT;
    A[6] = t.MidCheckT;
    A[7] = t.OutCheckT;
    A[16] = op.OpKoeArmT;
    A[17] = op.OpKoeArmT2;
    // The stored parts are shown as they are, even where the formulas would give others.
    A[9] = fix;
    A[14] = chain;
    A[8] = t.ArmT;
    A[13] = t.ComT;
    A[12] = A[5] + A[6] + A[7] + A[8] + A[9] + A[13] + A[14];
    Computed(12);
    A[20] = op.KoefTime;
    for (int32_t k = 1; k <= Count; ++k)
        ShowOwn(k);
    LengthText = SeamLengthText(seams_);
    RecalcA18A19();
    opened_ = A;
    openedText_ = Text;
    openedComputed_ = computed_;
}

bool TCalcTEngine::Changed() const
{
    return A != opened_;
}

void TCalcTEngine::TypedBack()
{
    // Every box typed into reads as the number it was opened with (a figure typed over and typed back, or
    // the same number spelt otherwise): the figures are those it was opened with, what was worked out from
    // the typing before undone. A box keeps what is typed in it.
    for (int32_t k = 1; k <= Count; ++k) {
        if (!typed_[k])
            continue;
        float now = 0, was = 0;
        if (Text[k] != openedText_[k] && !(TextValue(Text[k], now) && TextValue(openedText_[k], was) && now == was))
            return;
    }
    A = opened_;
    computed_ = openedComputed_;
    for (int32_t k = 1; k <= Count; ++k)
        if (!typed_[k])
            Text[k] = openedText_[k];
}

void TCalcTEngine::Typed(int32_t k, const QString &text)
{
    if (k < 1 || k > Count || k == 18 || k == 19)
        return;
    const QString trimmed = TrimStr(text);
    if (!trimmed.isEmpty()) {
        Text[k] = text;
        typed_[k] = true;
        float f = 0;
        // What is no number in range yet stays in the box as typed, the value as it was: the window's OK
        // refuses it or holds it to the range with a word.
        if (!TextToSingle(trimmed, f) || f < 0 || f > High(k)) {
            TypedBack();
            return;
        }
        A[k] = f;
        computed_[k] = false;
    }
    AfterChange(k);
    TypedBack();
}

void TCalcTEngine::SetValue(int32_t k, float value, int32_t decimals)
{
    A[k] = value;
    computed_[k] = false;
    typed_[k] = true;
    Show(k, decimals);
    AfterChange(k);
}

void TCalcTEngine::Store(Op &op, MashData &machine) const
{
    machine.Speed = A[1];
    machine.FirstLen = A[2];
    if (A[1] >= 0)
        op.KSpeedMach = A[1];
    // The calculator works with one fabric increase for the whole operation; it goes to the segments in use.
    for (int32_t i = 1; i <= SegmentCount(op.LenSeams); ++i)
        op.LenSeams.s[i][3] = A[11];
    op.OpTimeM = A[4];
    op.OpTimeA = A[12];
    op.OpTime0 = A[19];
    ATm &t = op.OpAddTime;
    t.InCheckT = A[5];
    t.MidCheckT = A[6];
    t.OutCheckT = A[7];
    op.OpKoeArmT = A[16];
    op.OpKoeArmT2 = A[17];
    t.ArmT = A[8];
    t.FixT = A[9];
    t.ComT = A[13];
    t.ChainT = A[14];
    op.KoefTime = A[20];
    op.OpTime0 = KeptFullTime(SingleDecimal(ParseFloat(Text[19])));
}
