#include "dt_tchfile.h"

#include "d_Common.h"
#include "d_datatext.h"
#include "d_model.h"
#include "d_modsel.h"
#include "d_modstat.h"
#include "d_msg.h"
#include "d_syst.h"
#include "d_unicod.h"
#include "d_vercheck.h"
#include "dt_datafile.h"
#include "dt_dopelem.h"
#include "dt_norm.h"
#include "dt_ops.h"
#include "dt_time.h"
#include "p_codepage.h"
#include "p_path.h"
#include "p_safesave.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <memory>

namespace
{

// ---- format numbers -----------------------------------------------------------------------------------
// The first format number of each change of the layout; a file of format V is read by every rule whose
// number is V or below. Format 0 files have a rule of their own (the sixteen steps, see ReadSteps).
constexpr int32_t SinceFormByParts = 221;  // header line 5 starts with FormByParts
constexpr int32_t SinceSeamCount = 229;    // the seam count is stored (8 segments before)
constexpr int32_t SinceStepCount = 246;    // the step count is stored (32 steps before)
constexpr int32_t SinceModelRef = 246;     // the model reference ends the file
constexpr int32_t SincePlaceCount = 252;   // place counts are stored (one place before)
constexpr int32_t SinceElemCount = 256;    // element counts are stored (80 elements per line before)
constexpr int32_t SinceLineVersion = 277;  // OPVer
constexpr int32_t SinceNewTrailer = 301;   // the trailer counts the old blocks (one per line before)
constexpr int32_t SinceHeaderDates = 342;  // time unit, Unicode flag, dates and author on header line 5
constexpr int32_t SinceThreadColour = 343; // colour and colour name of machine threads
constexpr int32_t SinceKindAndType = 364;  // OPTWNum and OPOpNum stored, not taken from the code letters
constexpr int32_t SincePlaceTimes = 369;   // division fields and place times stored
constexpr int32_t SinceMachineKind = 371;  // machine work kind as a number and the count of place lengths
constexpr int32_t SinceTabnumFields = 371; // a personnel number per place, each in a field of 12 characters

constexpr int32_t OldStepCount = 32;
constexpr int32_t OldSeamCount = 8;
constexpr int32_t OldElemCount = 80;
constexpr int32_t OldBlockLines = 7;
constexpr int32_t TrimmingLines = 7;
constexpr int32_t ThreadSlots = 3;

// ---- fixed heading lines, as the suite's programs write them ------------------------------------------

const QString StepsHeading = QStringLiteral("  ******************  Переходы  **********************");
const QString NumberHeading = QStringLiteral("-----------  Номер операции, группы, запас  ----------");
const QString PlaceHeading = QStringLiteral("-----------  Номер участка, запас/глубина шва  ----------");
const QString MachineHeading =
    QStringLiteral("-----------  Номер оборудования, запас/наименование оборудования  ----------");
const QString AddMachHeading = QStringLiteral("-----------  Дополнительное оборудование  ----------");
const QString AddMachComHeading = QStringLiteral("---  Дополнительное оборудование: комментарий  ---");
const QString TimesHeading = QStringLiteral("-----------  Общее, основное, дополнительное время  ----------");
// Its first letter is the Latin capital C, as in every file the suite has written.
const QString PriceHeading = QStringLiteral("-----------  Cтоимость ед.времяни  ----------");
const QString StaffHeading = QStringLiteral("**********  Характеристики персонала  ***************");
const QString MoreHeading = QStringLiteral("**********  Дополнительные характеристики  ***************");
const QString ChainHeading = QStringLiteral("-----------  Цепочки/Закрепки  ----------");
const QString SeamHeading = QStringLiteral("**********  Характеристики швов ***************");
const QString TrimHeading = QStringLiteral("**********  Характеристики обрези ***************");
const QString TrimLenHeading = QStringLiteral("-----------  Кратность, длина и вес обрези ----------");
const QString ElasticHeading = QStringLiteral("-----------  Длина и вес обрези ластика ----------");
const QString BindingHeading = QStringLiteral("-----------  Длина и вес обрези-бейки ----------");
const QString DopTimeHeading = QStringLiteral("  ------------- Доп. время ---------------");
const QString UsedMachHeading = QStringLiteral("********** Информация о используемых машинах **********");
const QString NeedleHeading = QStringLiteral("-----------  Тип, игла, петлитель ----------");
const QString StitchHeading = QStringLiteral("-----------  Вид стежка/Число стежков в 5/1 см ----------");
const QString SpeedHeading = QStringLiteral("-----------  Скорость/Длина шва ----------");
const QString SeamPartHeading = QStringLiteral("-----------  Длина швов по участкам ----------");
const QString ChainLenHeading = QStringLiteral("-----------  Длина цепочек ----------");
const QString ThreadHeading = QStringLiteral("**********  Характеристики нитей ***************");
const QByteArray TrailerMark = " NOLX !!!!!!!";

QString ReadTempErrorText()
{
    return TechMsg(QStringLiteral("TCHREADTEMPERR"), QStringLiteral("Read temp file error!"));
}

int32_t Bit(bool b)
{
    return b ? 1 : 0;
}

// Place times as the file holds them, two decimals. A time the file keeps finer elsewhere is taken from there
// where it agrees to those decimals: the line's time is its full time (a line worked at one place reads back
// the 74.075 s typed, not 74.08), and its own place keeps what the further places leave of it.
void KeepPlaceTimes(Op &op)
{
    for (float &t : op.OPUCh.tim)
        t = KeptPlaceTimeOf(t);
    op.OpUchTime = KeptPlaceTimeOf(op.OpUchTime);
    if (op.OpUchTime == KeptPlaceTimeOf(op.OpTime0))
        op.OpUchTime = op.OpTime0;
    if (const float own = OwnPlaceLeft(op); op.OPUCh.tim[0] == KeptPlaceTimeOf(own))
        op.OPUCh.tim[0] = own;
}

// ---- writer -------------------------------------------------------------------------------------------

void Zeros(TDataWriter &out, int32_t n, int32_t w)
{
    for (int32_t i = 0; i < n; ++i)
        out.I(0, w);
}

void WriteThread(TDataWriter &out, const YarnR &t)
{
    out.Shown(t.Weight, 8, 2).I(t.Up, 8).I(t.Down, 8).I(0, 3).Text(QStringLiteral("  ")).I(t.color);
    out.Text(QStringLiteral("  "));
    out.S(t.colorname);
    out.S(t.Tex);
}

void WriteLineBlock(TDataWriter &out, const Op &op, int32_t p)
{
    const bool u = out.Unicode();
    out.S(op.OpName);
    out.I(op.OpType, 5).I(op.OpNumWrk, 5).I(op.OPNode, 5).I(op.OPVer, 6).I(op.OPTWNum, 3).I(op.OPOpNum, 5);
    out.I(0, 5).Ln();
    out.S(op.OpCode);
    out.Ln();
    const int32_t n = CountOpSteps(op);
    out.I(n, 10).I(n, 10).Text(StepsHeading).Ln();
    for (int32_t i = 1; i <= n; ++i) {
        out.S(op.OpSteps[std::size_t(i - 1)]);
        Zeros(out, 4, 5);
        out.Ln();
        out.Ln();
    }
    out.Text(NumberHeading).Ln();
    out.I(op.OpNum, 10).I(op.OpGroup, 10).I(p, 4).I(op.OpIDx, 4).I(op.OpLevel, 2).I(op.OpCurUch, 4);
    // Times are written as the decimals they stand for, rounded as the views round them: 74.075 s stands as
    // 74.08, as shown, where the Single's binary value would give 74.07.
    out.Shown(op.OpUchTime, 7, 2).Ln();
    out.Text(PlaceHeading).Ln();
    out.I(op.OpNPart, 5);
    for (int32_t k = 1; k <= p; ++k)
        out.I(op.OPUCh.nom[std::size_t(k)], 3);
    for (int32_t k = 0; k <= p; ++k)
        out.Shown(op.OPUCh.tim[std::size_t(k)], 7, 2);
    out.Ln();
    out.S(op.OpDepthSeam);
    out.I(op.OPLine, 5)
        .I(Bit(op.OpDuplex), 3)
        .I(op.OPPicStretch ? 0 : -1, 5)
        .I(0, 5)
        .Text(QStringLiteral(" "));
    out.S(op.OpShName);
    out.S(op.OpPicName);
    out.Text(MachineHeading).Ln();
    out.I(op.OpMachType, 10).I(0, 10).Ln();
    out.S(op.OpMachName);
    out.Text(AddMachHeading).Ln();
    out.S(op.OpAddMh1);
    out.S(op.OpAddMh2);
    out.Text(AddMachComHeading).Ln();
    out.S(op.OpAddMh1Com);
    out.S(op.OpAddMh2Com);
    const ATm &a = op.OpAddTime;
    for (float t : {a.InCheckT, a.MidCheckT, a.OutCheckT, a.ArmT, a.FixT, a.ComT, a.ChainT})
        out.Shown(t, 12, 3);
    out.Ln();
    out.Shown(op.KSpeedMach, 10, 4);
    Zeros(out, 4, 10);
    out.Ln();
    out.Text(TimesHeading).Ln();
    out.Shown(op.OpTime0, 15, 3).Shown(op.OpTimeM, 15, 3).Shown(op.OpTimeA, 15, 3);
    out.R(0, 7, 3).Shown(op.KoefTime, 10, 3).Ln();
    out.Text(PriceHeading).Ln();
    out.Shown(op.OpPrice, 15, RateDecimals).Ln();
    out.Text(StaffHeading).Ln();
    out.I(op.OPKvali, 10).Ln();
    out.Raw(EncodeTabnums(op, p, u)).Ln();
    out.S(op.oppeop[0].Name);
    out.Shown(op.OpKoeArmT, 8, 4).Shown(op.OpKoeArmT2, 8, 4).Shown(op.OpNUT, 15, RateDecimals);
    Zeros(out, 3, 5);
    out.Ln();
    out.S(op.OpComment);
    out.Text(MoreHeading).Ln();
    out.Text(ChainHeading).Ln();
    out.I(op.NumChain, 10).Shown(op.LenChain, 16, 3).Shown(op.TimChain, 12, 3).Ln();
    out.I(op.NumFix, 10).Shown(op.LenFix, 16, 3).Shown(op.TimFix, 12, 3).Ln();
    Seams seams = op.LenSeams;
    CountSeams(seams);
    out.I(seams.ns, 5);
    Zeros(out, 3, 5);
    out.Ln();
    out.S(op.OpMachSpd);
    out.Text(SeamHeading).Ln();
    for (int32_t s = 1; s <= seams.ns; ++s) {
        for (int32_t j = 1; j <= 4; ++j)
            out.Shown(seams.s[std::size_t(s)][std::size_t(j)], 10, 3);
        out.Ln();
        Zeros(out, 4, 5);
        out.Ln();
        out.Ln();
    }
    out.Text(TrimHeading).Ln();
    out.Text(TrimLenHeading).Ln();
    out.I(0, 10).R(0, 16, 3).R(0, 16, 3).Ln();
    out.Text(ElasticHeading).Ln();
    out.R(0, 16, 3).R(0, 16, 3).Ln();
    out.Text(BindingHeading).Ln();
    out.R(0, 16, 3).R(0, 16, 3).Ln();
    out.I(ClampI(op.OpDopTimex.n0, 0, MaxDopTimeElems), 5).I(p, 5).I(0, 5).I(0, 5).Text(DopTimeHeading).Ln();
    for (int32_t k = 1; k <= p; ++k)
        out.S(op.oppeop[std::size_t(k)].Name);
}

void WriteMachine(TDataWriter &out, const MashData &m)
{
    out.S(m.NameMachine);
    out.Shown(m.FirstLen, 10, 3)
        .Shown(m.KoefL, 10, 4)
        .Shown(m.KoefAddTm, 12, 5)
        .Shown(m.koef[2], 10, 3)
        .I(0, 5)
        .Ln();
    out.Ln();
    out.Text(NeedleHeading).Ln();
    out.I(0, 8).Shown(m.koef[1], 10, 3).Shown(m.koef[0], 10, 3).Ln();
    out.Text(StitchHeading).Ln();
    out.S(m.TypeSteg);
    out.S(m.NSteg);
    out.Text(SpeedHeading).Ln();
    out.Shown(m.Speed, 10, 3)
        .Text(QStringLiteral("   "))
        .Text(PadLeftStr(GetWorkKindLetter(m.TypeWorkNum), 10));
    out.I(m.TypeWorkNum, 3).Ln();
    const int32_t c = CountSeamLenEntries(m.oxx);
    out.Shown(m.oxx.LenSeam, 12, 3).I(m.TypeWorkNum, 5).I(c, 5).Ln();
    out.Text(SeamPartHeading).Ln();
    for (int32_t i = 1; i <= c; ++i)
        out.Shown(m.oxx.SeamPart[std::size_t(i)], 12, 3);
    out.Ln();
    out.Text(ChainLenHeading).Ln();
    out.Shown(m.oxx.LenChains, 12, 3).Ln();
    WriteThread(out, m.TypeThread[3]);
    out.Text(ThreadHeading).Ln();
    for (int32_t j = 1; j <= 2; ++j) {
        WriteThread(out, m.TypeThread[std::size_t(j)]);
        Zeros(out, 4, 5);
        out.Ln();
        out.Ln();
    }
}

// ---- reader -------------------------------------------------------------------------------------------

// A number that must fit its field; anything else marks the file damaged.
int32_t IntIn(TDataReader &in, int32_t lo, int32_t hi)
{
    const int32_t v = in.Int();
    if (in.Failed() || v < lo || v > hi) {
        in.Fail();
        return 0;
    }
    return v;
}

class TechFileReader
{
public:
    TechFileReader(TDataReader &in, int32_t v, bool unicode, uint8_t unit)
        : in_(in), v_(v), u_(unicode), unit_(unit)
    {
    }
    bool ReadLineBlock(Op &op);
    bool ReadMachine(MashData &m);

private:
    void ReadOpCode(Op &op);
    void ReadSteps(Op &op);
    void ReadThread(YarnR &t);
    TDataReader &in_;
    int32_t v_;
    bool u_;
    uint8_t unit_;
    std::array<QChar, 256> kindLetters_{}, typeLetters_{};
};

void TechFileReader::ReadOpCode(Op &op)
{
    QString &code = op.OpCode;
    in_.Str(u_, code);
    // A code never built is read as it was written: rebuilt, it would come back as another code than the one
    // the line showed, and be written so.
    if (!OpCodeBuilt(code)) {
        code = FixedWidthStr(code, 12);
        return;
    }
    // Codes are rebuilt, so that their letters are those of the language this program runs in. The usual
    // code, two letters and nine digits, keeps its digits where they stand; any other is taken apart.
    const bool digits =
        code.size() >= 11 && code.front().unicode() > u' ' && code.back().unicode() > u' ' &&
        std::all_of(code.cbegin() + 2, code.cbegin() + 11, [](QChar ch) { return ch >= u'0' && ch <= u'9'; });
    if (!digits) {
        const QString fixed = FixedWidthStr(code, 12);
        if (v_ < SinceKindAndType) {
            op.OPTWNum = uint8_t(WorkKindLetterIndex(fixed[0]));
            op.OPOpNum = uint8_t(OpTypeLetterIndex(fixed[1]));
        }
        OpCodeParts parts;
        SplitOpCode(op.OPTWNum, op.OPOpNum, fixed, parts);
        code = ComposeOpCodeFromParts(parts);
        return;
    }
    if (v_ < SinceKindAndType) {
        op.OPTWNum = uint8_t(WorkKindLetterIndex(code[0]));
        op.OPOpNum = uint8_t(OpTypeLetterIndex(code[1]));
    }
    // The letters of each number are looked up once a load, not once a line.
    QChar &kind = kindLetters_[op.OPTWNum], &type = typeLetters_[op.OPOpNum];
    if (kind.isNull())
        kind = GetWorkKindLetter(op.OPTWNum).front();
    if (type.isNull())
        type = GetOpTypeLetter(op.OPOpNum).front();
    QChar *p = StringRoom(code, 12);
    p[0] = kind;
    p[1] = type;
    p[11] = u'X';
}

void TechFileReader::ReadSteps(Op &op)
{
    in_.NumLine();
    op.NumStep = IntIn(in_, 0, MaxOpSteps);
    const int32_t steps = v_ < SinceStepCount ? OldStepCount : IntIn(in_, 0, MaxOpSteps);
    for (int32_t i = 1; i <= steps && !in_.Failed(); ++i) {
        QString &text = op.OpSteps[std::size_t(i - 1)];
        in_.Str(u_, text);
        // The first files kept sixteen steps: where a seventeenth would stand comes the next heading.
        if (v_ == 0 && i == 17 && text == NumberHeading) {
            text.truncate(0);
            return;
        }
        in_.Skip(2);
    }
    in_.Skip(1);
}

bool TechFileReader::ReadLineBlock(Op &op)
{
    TDataReader &in = in_;
    in.Str(u_, op.OpName);
    in.NumLine();
    op.OpType = uint8_t(IntIn(in, 0, 255));
    op.OpNumWrk = in.Int();
    op.OPNode = uint8_t(IntIn(in, 0, 255));
    if (v_ >= SinceLineVersion)
        op.OPVer = uint16_t(IntIn(in, 0, 65535));
    if (v_ >= SinceKindAndType) {
        op.OPTWNum = uint8_t(IntIn(in, 0, 255));
        op.OPOpNum = uint8_t(IntIn(in, 0, 255));
    }
    if (op.OpType == 0)
        op.OpType = 1;
    ReadOpCode(op);
    in.Skip(1);
    ReadSteps(op);

    in.NumLine();
    op.OpNum = in.Int();
    op.OpGroup = in.Int();
    const int32_t q = v_ < SincePlaceCount ? 1 : IntIn(in, 0, MaxExtraPlaces);
    op.OPUCh.num = q;
    op.OpIDx = 0;
    op.OpLevel = 0;
    if (v_ >= SincePlaceTimes) {
        op.OpIDx = in.Int();
        op.OpLevel = in.Int();
        op.OpCurUch = in.Int();
        op.OpUchTime = in.Real();
    }
    in.Skip(1);
    in.NumLine();
    op.OpNPart = uint16_t(IntIn(in, 0, 65535));
    for (int32_t k = 1; k <= q; ++k)
        op.OPUCh.nom[std::size_t(k)] = uint16_t(IntIn(in, 0, 65535));
    op.OPUCh.nom[0] = op.OpNPart;
    if (v_ >= SincePlaceTimes)
        for (int32_t k = 0; k <= q; ++k)
            op.OPUCh.tim[std::size_t(k)] = in.Real();
    in.Str(u_, op.OpDepthSeam);
    in.NumLine();
    op.OPLine = uint8_t(IntIn(in, 0, 255));
    op.OpDuplex = in.Int() > 0;
    op.OPPicStretch = in.Int() == 0;
    in.Word();
    in.RestStr(u_, op.OpShName);

    in.Str(u_, op.OpPicName);
    in.Skip(1);
    in.NumLine();
    op.OpMachType = in.Int();
    in.Str(u_, op.OpMachName);
    in.Skip(1);
    in.Str(u_, op.OpAddMh1);
    in.Str(u_, op.OpAddMh2);
    in.Skip(1);
    in.Str(u_, op.OpAddMh1Com);
    in.Str(u_, op.OpAddMh2Com);

    ATm &a = op.OpAddTime;
    in.NumLine();
    a.InCheckT = in.Real(3);
    a.MidCheckT = in.Real(3);
    a.OutCheckT = in.Real(3);
    a.ArmT = in.Real(3);
    if (in.More()) {
        a.FixT = in.Real(3);
        a.ComT = in.Real(3);
    }
    if (in.More())
        a.ChainT = in.Real(3);
    in.NumLine();
    if (in.More())
        op.KSpeedMach = in.Real(4);
    in.Skip(1);
    in.NumLine();
    op.OpTime0 = in.Real();
    op.OpTimeM = in.Real(3);
    op.OpTimeA = in.Real(3);
    if (in.More()) {
        in.Real();
        op.KoefTime = in.Real(3);
    }
    op.OpTime0 = KeptFullTimeIn(unit_, op.OpTime0);
    in.Skip(1);
    if (v_ < SincePlaceTimes)
        RecalcPlaceTimes(op);
    else
        KeepPlaceTimes(op);
    in.NumLine();
    op.OpPrice = in.Real(RateDecimals);

    in.Skip(1);
    in.NumLine();
    op.OPKvali = uint8_t(IntIn(in, 0, 255));
    if (!DecodeTabnums(in.LineView(), op, q, u_, v_))
        in.Fail();
    in.Str(u_, op.oppeop[0].Name);
    in.NumLine();
    op.OpKoeArmT = in.Real(4);
    op.OpKoeArmT2 = in.Real(4);
    op.OpNUT = in.Real(RateDecimals);
    SettleRegripPair(op);
    in.Str(u_, op.OpComment);

    in.Skip(2);
    in.NumLine();
    op.NumChain = uint8_t(IntIn(in, 0, 255));
    op.LenChain = in.Real(3);
    if (in.More())
        op.TimChain = in.Real(3);
    in.NumLine();
    op.NumFix = uint8_t(IntIn(in, 0, 255));
    op.LenFix = in.Real(3);
    if (in.More())
        op.TimFix = in.Real(3);

    op.LenSeams = Seams();
    in.NumLine();
    op.LenSeams.ns = v_ < SinceSeamCount ? OldSeamCount : IntIn(in, 0, MaxSeamSegments);
    in.Str(u_, op.OpMachSpd);
    in.Skip(1);
    for (int32_t s = 1; s <= op.LenSeams.ns && !in.Failed(); ++s) {
        in.NumLine();
        for (int32_t j = 1; j <= 4; ++j)
            op.LenSeams.s[std::size_t(s)][std::size_t(j)] = in.Real(3);
        in.Skip(2);
    }
    in.Skip(TrimmingLines);

    // The slot is fresh: its element block is empty but keeps the room of the names read into it later.
    in.NumLine();
    int32_t q2 = 1;
    if (v_ >= SinceElemCount)
        op.OpDopTimex.n0 = IntIn(in, 0, MaxDopTimeElems);
    else if (v_ >= SincePlaceCount)
        in.Word();
    if (v_ >= SincePlaceCount)
        q2 = IntIn(in, 0, MaxExtraPlaces);
    for (int32_t k = 1; k <= q2; ++k)
        in.Str(u_, op.oppeop[std::size_t(k)].Name);

    // Older files store no place times: the full time is spread over the workers, as far as the places go.
    if (v_ < SincePlaceTimes && op.OpNumWrk > 1) {
        op.OPUCh.num = MinI(op.OpNumWrk, MaxExtraPlaces);
        const float t = WorkerShare(op.OpTime0, op.OpNumWrk);
        for (int32_t k = 0; k <= op.OPUCh.num; ++k)
            op.OPUCh.tim[std::size_t(k)] = t;
    }
    return !in.Failed();
}

void TechFileReader::ReadThread(YarnR &t)
{
    in_.NumLine();
    t.Weight = in_.Real(2);
    t.Up = in_.Int();
    t.Down = in_.Int();
    t.colorname.clear();
    if (v_ >= SinceThreadColour) {
        in_.Word();
        t.color = in_.Int();
        in_.RestStr(u_, t.colorname);
    }
    in_.Str(u_, t.Tex);
}

bool TechFileReader::ReadMachine(MashData &m)
{
    TDataReader &in = in_;
    ClearMashData(m);
    in.Str(u_, m.NameMachine);
    in.NumLine();
    m.FirstLen = in.Real(3);
    m.KoefL = in.Real(4);
    m.KoefAddTm = in.Real(5);
    m.koef[2] = in.Real(3);
    in.Skip(2);
    in.NumLine();
    in.Word();
    m.koef[1] = in.Real(3);
    m.koef[0] = in.Real(3);
    in.Skip(1);
    in.Str(u_, m.TypeSteg);
    in.Str(u_, m.NSteg);
    in.Skip(1);
    in.NumLine();
    m.Speed = in.Real(3);
    if (v_ < SinceMachineKind && in.More()) {
        const QString word = FromAnsi(in.Word());
        if (!word.isEmpty()) {
            m.TypeWork = word[0];
            m.TypeWorkNum = uint8_t(WorkKindLetterIndex(word[0]));
        }
    }
    m.oxx = obslen();
    in.NumLine();
    m.oxx.LenSeam = in.Real(3);
    int32_t c = MaxPlace;
    if (v_ >= SinceMachineKind) {
        m.TypeWorkNum = uint8_t(IntIn(in, 0, 255));
        c = IntIn(in, 0, MaxPlace);
        m.TypeWork = GetWorkKindLetter(m.TypeWorkNum)[0];
    }
    in.Skip(1);
    in.NumLine();
    for (int32_t i = 1; i <= c && in.More(); ++i)
        m.oxx.SeamPart[std::size_t(i)] = in.Real(3);
    in.Skip(1);
    in.NumLine();
    m.oxx.LenChains = in.Real(3);
    ReadThread(m.TypeThread[3]);
    in.Skip(1);
    for (int32_t j = 1; j <= 2; ++j) {
        ReadThread(m.TypeThread[std::size_t(j)]);
        in.Skip(2);
    }
    return !in.Failed();
}

} // namespace

// ---- personnel numbers ----------------------------------------------------------------------------------

namespace
{
// FixedWidthStr in place: trimmed, cut to w characters and padded with blanks to w, in the room s holds.
void FitFieldWidth(QString &s, qsizetype w)
{
    const auto blank = [](QChar ch) { return ch.unicode() <= u' '; };
    qsizetype from = 0, to = s.size();
    while (from < to && blank(s[from]))
        ++from;
    while (to > from && blank(s[to - 1]))
        --to;
    const qsizetype n = std::min(to - from, w);
    if (from > 0 && n > 0)
        std::copy_n(s.constData() + from, n, s.data());
    QChar *p = StringRoom(s, w);
    std::fill(p + n, p + w, QChar(u' '));
}
} // namespace

QByteArray EncodeTabnums(const Op &line, int32_t p, bool unicode)
{
    p = ClampI(p, 0, MaxExtraPlaces);
    QByteArray text;
    for (int32_t k = 0; k <= p; ++k) {
        // Made writable after the cut, which may part a surrogate pair.
        const QString field = DataStrWritable(FixedWidthStr(line.oppeop[std::size_t(k)].Tabnum, TabnumWidth));
        if (!unicode && !DataStrFitsAnsi(field))
            NoteDataStrLoss();
        text += unicode ? WideToHexCodes(field) : ToAnsi(field);
    }
    // Without the padding behind the last number the line of a single number is the one older programs
    // wrote.
    const QByteArray pad = unicode ? QByteArrayLiteral("0020") : QByteArrayLiteral(" ");
    while (text.endsWith(pad) && (!unicode || text.size() % 4 == 0))
        text.chop(pad.size());
    return text;
}

bool DecodeTabnums(QByteArrayView text, Op &line, int32_t q, bool unicode, int32_t version)
{
    bool sound = true;
    q = ClampI(q, 0, MaxExtraPlaces);
    const qsizetype width = unicode ? 4 * TabnumWidth : TabnumWidth;
    // Older programs kept one number per line, of any length: splitting it would invent numbers for the
    // other places, which a save would then store as real ones.
    const bool fields = version >= SinceTabnumFields && text.size() > width;
    for (int32_t k = 0; k <= q; ++k) {
        QByteArrayView part;
        if (fields) {
            const qsizetype at = std::min(k * width, text.size());
            part = text.sliced(at, std::min(width, text.size() - at));
        } else if (k == 0) {
            part = text;
        }
        QString &number = line.oppeop[std::size_t(k)].Tabnum;
        sound = DecodeDataStrInto(part, unicode, number) && sound;
        FitFieldWidth(number, TabnumWidth);
    }
    return sound;
}

// ---- the file ------------------------------------------------------------------------------------------

std::unique_ptr<Ops> StoredTechForm(const Ops &doc)
{
    auto copy = std::make_unique<Ops>();
    *copy = doc;
    // The copy is written as it comes out; parts that cannot be joined are the open document's affair, told
    // by the command that joins it, not by every autosave.
    ArrangeAsStored(*copy);
    return copy;
}

int32_t StoredLineCount(const Ops &doc)
{
    return ClampI(StoredTechForm(doc)->NumberOpers, 0, MaxOpers);
}

namespace
{

// The parts of a document's file, each of them written alike wherever it stands: the header up to the line
// count, the block of each line, the machines used, the end mark, each line's element block and the model
// reference.
void WriteTechHead(const Ops &d, TDataWriter &out)
{
    out.S(d.ComComment);
    out.I(d.ThrSize.SNumber, 10).I(0, 7).Ln();
    out.S(d.ThrSize.SName);
    out.I(d.NormaNumWorkers, 15).I(32, 10).Shown(d.CalcTaktStr, 15, 2).I(TechFileFormat, 7).Ln();
    out.I(Bit(d.FormByParts)).I(d.TimeUnit, 4).I(Bit(out.Unicode()), 4).R(d.DateCreate, 18, 10).I(0, 2);
    out.R(d.DateUpdate, 18, 10).I(0, 2).Text(QStringLiteral("  "));
    out.S(d.Author);
    out.I(ClampI(d.NumberOpers, 0, MaxOpers), 10).I(Bit(d.divided), 3).I(0, 3).I(0, 3).Ln();
}

// p is the places per operation of the setting.
void WriteTechLine(const Op &op, int32_t p, TDataWriter &out)
{
    // Each line carries its own count of places: one divided over more places than the setting offers keeps
    // them all.
    int32_t used = 0;
    for (int32_t k = 1; k <= ClampI(op.OPUCh.num, 0, MaxExtraPlaces); ++k)
        if (op.OPUCh.nom[std::size_t(k)] != 0)
            used = k;
    WriteLineBlock(out, op, MaxI(p, used));
}

void WriteUsedMachines(const Ops &d, TDataWriter &out)
{
    const int32_t machines = ClampI(d.NumberUsedMach, 0, MaxUsedMach);
    out.Text(UsedMachHeading).Ln();
    out.I(machines, 10).Ln();
    for (int32_t m = 1; m <= machines; ++m)
        WriteMachine(out, d.UsedMachines[std::size_t(m)]);
}

void WriteTechTrailer(TDataWriter &out)
{
    Zeros(out, 4, 5);
    out.Raw(TrailerMark).Ln();
    out.Ln();
}

void WriteLineElements(const Op &op, TDataWriter &out)
{
    WriteDopTimeElems(out, op.OpDopTimex, op.OpDopTimex.n0);
}

void WriteModelReference(const Ops &d, TDataWriter &out)
{
    TDataTextWriter ref;
    auto dp = std::make_unique<dlgprocessor>(d.CurMod->dp);
    WriteDlgProcessor(ref, *dp);
    out.Raw(ref.bytes);
}

void WriteTechLines(const Ops &d, TDataWriter &out)
{
    const int32_t p = ClampI(PlacesPerOp, 1, MaxExtraPlaces);
    const int32_t lines = ClampI(d.NumberOpers, 0, MaxOpers);
    WriteTechHead(d, out);
    for (int32_t i = 1; i <= lines; ++i)
        WriteTechLine(d.o[std::size_t(i)], p, out);
    WriteUsedMachines(d, out);
    WriteTechTrailer(out);
    for (int32_t i = 1; i <= lines; ++i)
        WriteLineElements(d.o[std::size_t(i)], out);
    WriteModelReference(d, out);
}

// Whether two values write the same part of an image.
template <class T, class Write> bool SamePart(const T &a, const T &b, Write &&write)
{
    TDataWriter x(true), y(true);
    write(a, x);
    write(b, y);
    return x.Bytes() == y.Bytes();
}

void WriteTechFile(const Ops &doc, TDataWriter &out)
{
    WriteTechLines(*StoredTechForm(doc), out);
}

} // namespace

QByteArray TechDocumentImage(const Ops &doc)
{
    TDataWriter out(true);
    WriteTechLines(doc, out);
    return out.Bytes();
}

bool SameTechDocumentImage(const Ops &a, const Ops &b)
{
    // A part the two documents share is the same value, since every write to a shared part gives the writer
    // a copy of its own (the ground undo stands on too); only the parts they do not share are written.
    if (!SamePart(a, b, WriteTechHead))
        return false;
    const int32_t p = ClampI(PlacesPerOp, 1, MaxExtraPlaces);
    for (int32_t i = 1; i <= ClampI(a.NumberOpers, 0, MaxOpers); ++i) {
        const std::size_t s = std::size_t(i);
        if (a.o.SharesSlotWith(s, b.o, s))
            continue;
        const auto line = [p](const Op &op, TDataWriter &out) { WriteTechLine(op, p, out); };
        if (!SamePart(a.o[s], b.o[s], line) || !SamePart(a.o[s], b.o[s], WriteLineElements))
            return false;
    }
    // The count of machines is the document's own, beside the block they share.
    const bool machinesShared =
        a.NumberUsedMach == b.NumberUsedMach && a.UsedMachines.SharesBlockWith(b.UsedMachines);
    if (!machinesShared && !SamePart(a, b, WriteUsedMachines))
        return false;
    return a.CurMod.SharesValueWith(b.CurMod) || SamePart(a, b, WriteModelReference);
}

QByteArray BuildTechFile(const Ops &doc)
{
    return BuildDataFile([&](bool unicode) {
        TDataWriter out(unicode);
        WriteTechFile(doc, out);
        return out.Bytes();
    });
}

bool SaveTechFile(const QString &fileName, const Ops &doc)
{
    if (fileName.isEmpty()) {
        ShowWriteError(fileName);
        return false;
    }
    // The writer raises the setting; the bytes built for a comparison leave it as it is.
    if (PlacesPerOp < 1)
        PlacesPerOp = 1;
    // Written as it is built, through the safe save's stream: the bytes of a large technology never stand
    // whole in memory, and the old file stays until the new one is complete.
    const auto write = [&](bool unicode) {
        TSafeSaveStream file(ResolveCase(fileName));
        TDataWriter out(unicode, file);
        const TDataStrLossCheck check;
        WriteTechFile(doc, out);
        // A file whose strings lost letters is dropped uncommitted, to be written again with the flag.
        if (!unicode && check.Lost())
            return true;
        if (!out.Flush() || !file.Commit()) {
            ShowWriteError(fileName);
            return false;
        }
        return true;
    };
    return BuildDataFile(write);
}

bool LoadTechFile(const QString &fileName, Ops &doc, bool headerOnly, bool keepModelRef,
                  const QString &shownName)
{
    const QString &named = shownName.isEmpty() ? fileName : shownName;
    auto kept = std::make_unique<dlgprocessor>(doc.CurMod->dp);
    ClearTechDocButLines(doc);
    // Each line is made fresh just before it is read, while its memory is at hand; lines the file does not
    // reach are made fresh before the load ends, whichever way it ends.
    TFreshLines fresh(doc);
    // A full read that ends early still leaves the model the caller asked to keep.
    const auto fail = [&](bool readError) {
        fresh.RenewRest();
        if (keepModelRef && !headerOnly)
            doc.CurMod.Edit().dp = *kept;
        if (readError)
            ShowReadError(named);
        return false;
    };
    // A count beyond its table: the warning of such files, with the file it is about.
    const auto failCount = [&] {
        ShowWarning(ReadTempErrorText() + QStringLiteral("\n") + named);
        return fail(false);
    };

    const QString path = ResolveCase(fileName);
    if (fileName.isEmpty() || !QFileInfo(path).isFile())
        return fail(false);
    QByteArray bytes;
    if (!TDataReader::ReadWholeFile(path, bytes))
        return fail(true);
    TDataReader in(bytes);

    // ---- header
    const QByteArray rawComment = in.Line();
    in.NumLine();
    doc.ThrSize.SNumber = in.Int();
    const QByteArray rawSize = in.Line();
    in.NumLine();
    doc.NormaNumWorkers = in.Int();
    in.Word();
    doc.CalcTaktStr = in.Real(2);
    const int32_t v = in.More() ? NormalizeDataVersion(in.Int()) : 0;
    TechFileVersion = v;
    in.NumLine();
    int32_t unit = 0;
    bool u = false;
    QByteArray rawAuthor;
    if (v >= SinceFormByParts)
        doc.FormByParts = in.Int() > 0;
    if (v >= SinceHeaderDates) {
        unit = IntIn(in, 0, 255);
        u = in.Int() != 0;
        doc.DateCreate = in.Double();
        in.Word();
        doc.DateUpdate = in.Double();
        in.Word();
        rawAuthor = in.Rest();
    }
    const uint8_t fileUnit = unit != 0 ? uint8_t(unit) : TimeUnitInput;
    doc.TimeUnit = fileUnit;
    // A damaged text of the header fails the read as a damaged number there does.
    bool sound = DecodeDataStrInto(rawComment, u, doc.ComComment);
    sound = DecodeDataStrInto(rawAuthor, u, doc.Author) && sound;
    sound = DecodeDataStrInto(rawSize, u, doc.ThrSize.SName) && sound;
    if (!sound)
        in.Fail();
    doc.NormaNumWorkers = MaxI(doc.NormaNumWorkers, 1);
    in.NumLine();
    const int32_t count = in.Int();
    if (in.More())
        doc.divided = in.Int() > 0;

    if (count < 0 || count > MaxOpers) {
        ClearTechDoc(doc);
        return failCount();
    }
    // The header alone is read quietly, as a chooser lists files; a whole read of a file that is no
    // technology says so.
    if (in.Failed())
        return fail(!headerOnly);
    doc.NumberOpers = count;
    if (headerOnly)
        return true;

    // ---- lines: a damaged line ends the document before it
    TechFileReader reader(in, v, u, fileUnit);
    fresh.RenewNext();
    // The texts every line block holds are read over what the slot held; a damaged line is renewed whole.
    const Op &f = fresh.Fresh();
    fresh.LeaveFilledTexts({&f.OpName, &f.OpCode, &f.OpDepthSeam, &f.OpShName, &f.OpPicName, &f.OpMachName,
                            &f.OpAddMh1, &f.OpAddMh2, &f.OpAddMh1Com, &f.OpAddMh2Com, &f.OpComment,
                            &f.OpMachSpd, &f.oppeop[0].Tabnum, &f.oppeop[0].Name});
    for (int32_t m = 1; m <= count; ++m) {
        // A line is read into its fresh slot, the document's own after the renewal, so nothing is copied; a
        // damaged one leaves the slot fresh again, with its own identifier.
        Op &slot = fresh.RenewNextToRead();
        if (!reader.ReadLineBlock(slot)) {
            const QString gid = slot.OPGid;
            doc.o.Renew(std::size_t(m), fresh.Fresh()).OPGid = gid;
            doc.NumberOpers = m - 1;
            return fail(true);
        }
    }
    fresh.RenewRest();

    // ---- machines
    in.Skip(1);
    in.NumLine();
    const int32_t machines = in.Int();
    if (in.Failed())
        return fail(true);
    if (machines < 0 || machines > MaxUsedMach) {
        doc.NumberUsedMach = 0;
        return failCount();
    }
    for (int32_t m = 1; m <= machines; ++m) {
        if (!reader.ReadMachine(doc.UsedMachines.Edit(std::size_t(m)))) {
            doc.NumberUsedMach = m - 1;
            return fail(true);
        }
        doc.NumberUsedMach = m;
    }

    // ---- trailer and element blocks
    in.NumLine();
    int32_t oldBlocks = in.Int();
    if (v < SinceNewTrailer)
        oldBlocks = count;
    in.Skip(1);
    if (in.Failed() || oldBlocks < 0 || oldBlocks > MaxOpers)
        return fail(true);
    if (!in.Eof())
        in.Skip(oldBlocks * OldBlockLines);
    // A damaged element block is a damaged file: times cut short would be taken, and written back, as the
    // operation's own.
    if (!in.Failed() && !in.Eof()) {
        for (int32_t m = 1; m <= count; ++m) {
            Op &line = doc.o.Edit(std::size_t(m));
            const int32_t n = v < SinceElemCount ? OldElemCount : line.OpDopTimex.n0;
            if (!ReadDopTimeElems(in, line.OpDopTimex, n, u)) {
                ShowWarning(
                    SubstStr(TechMsg(QStringLiteral("TCHDOPTIMEOPERR"),
                                     QStringLiteral("Additional times of the operation are not read: %s")),
                             line.OpName));
                return fail(true);
            }
        }
    }

    // ---- model reference
    if (v < SinceModelRef) {
        doc.CurMod.Edit().dp = *kept;
    } else if (!in.Failed()) {
        TDataTextReader text(in.Remaining());
        if (!ReadDlgProcessor(text, doc.CurMod.Edit().dp))
            in.Fail();
    }
    if (keepModelRef)
        doc.CurMod.Edit().dp = *kept;

    doc.TimeUnit = TimeUnitSeconds;
    if (in.Failed())
        return fail(true);
    if (doc.FormByParts)
        WarnUnjoinedParts(JoinDividedOps(doc));
    FixOpTypes(doc, true);
    CheckDataVersion(v, DataKindTechnology);
    return true;
}

void FixOpTypes(Ops &doc, bool warn)
{
    bool repaired = false;
    const int32_t count = ClampI(doc.NumberOpers, 0, MaxOpers);
    for (int32_t i = 1; i <= count; ++i) {
        const Op &line = doc.o[std::size_t(i)];
        const bool bad = line.OpType != 1 && line.OpType != 2;
        if (!bad && !line.OPErr)
            continue;
        Op &edit = doc.o.Edit(std::size_t(i));
        edit.OPErr = bad;
        if (bad) {
            edit.OpType = 1;
            repaired = true;
        }
    }
    if (repaired && warn)
        ShowWarning(TechMsg(QStringLiteral("T270")) + QStringLiteral("!"));
}

// ---- the technologies of a model
// ---------------------------------------------------------------------------

bool SaveModelTech(modelnamer &namer, int32_t k)
{
    if (!CurOps)
        return false;
    const QString newName = GetTechFileName(namer, k, true);
    if (!SaveTechFile(newName, *CurOps))
        return false;
    // The old form goes only once the new one is safely there, so that a failed save loses nothing.
    const QString oldName = ResolveCase(GetTechFileName(namer, k, false));
    if (QFileInfo(oldName).isFile())
        QFile::remove(oldName);
    return true;
}

bool LoadModelTech(modelnamer &namer, int32_t k, Ops &doc)
{
    return LoadTechFile(GetExistingTechFileName(namer, k), doc, false, true);
}

bool ReadModelTechHeader(modelnamer &namer, int32_t k, QString &comment, QString &author, double &dateUpdate,
                         double &dateCreate, int32_t &numberOpers, QString &sizeName)
{
    auto doc = std::make_unique<Ops>();
    const bool ok = LoadTechFile(GetExistingTechFileName(namer, k), *doc, true, true);
    comment = doc->ComComment;
    author = doc->Author;
    dateUpdate = doc->DateUpdate;
    dateCreate = doc->DateCreate;
    numberOpers = doc->NumberOpers;
    sizeName = doc->ThrSize.SName;
    return ok;
}

bool SetModelTechFlag(bool on)
{
    if (!CurOps)
        return false;
    modelnamer namer = CurOps->CurMod->dp.cm;
    return UpdateModStatus(namer, [on](modelnamer &status) {
        // Without a status that could be read there is nothing to set the bit in; a new file would lose the
        // rest.
        if (status.errx)
            return false;
        PutBitW(status.status, StatusHasTechnologies, on);
        return true;
    });
}
