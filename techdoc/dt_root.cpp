#include "dt_root.h"

#include "dt_ops.h"
#include "dt_techset.h"
#include "dt_undo.h"

#include "d_msg.h"
#include "d_regini.h"
#include "d_unicod.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <memory>
#include <random>
#include <tuple>
#include <utility>

namespace
{
// Owners of the shared instances; the program reaches them through the plain pointers below.
std::unique_ptr<Ops> curOpsHolder, dbOpsHolder, nodeOpsHolder;
std::unique_ptr<TOperUndo> operUndoHolder;
std::unique_ptr<QFont> techFontHolder;
} // namespace

Ops *CurOps = nullptr;
Ops *DBOps = nullptr;
Ops *NodeOps = nullptr;
TOperUndo *OperUndo = nullptr;

Op CurOp;
MashData CurMach;
MashData CurAddMach;
Mchns MachDB;
int32_t MachDBCount = 0;
Mchns AddMachDB;
int32_t AddMachDBCount = 0;
Grps GroupNames;
int32_t GroupCount = 0;
int32_t CurGroup = 0;
QStringList NodeNames;
int32_t CurNode = 0;
WkIR WorkInfo;
Bgds Brigades;
int32_t BrigadeCount = 0;
prctb PriceTable;
std::array<stpr, MaxTimeSteps + 1> TimeSteps;
int32_t TimeStepCount = 0;
std::array<ThrType, MaxThreadTypes + 1> ThreadTypes;
int32_t ThreadTypeCount = 0;

NewOpSettings ReadNewOpSettings()
{
    NewOpSettings settings;
    settings.OpDepthSeam = QStringLiteral("1.0");
    // Before the base services start there is no settings store yet; the defaults then stand.
    if (RegIni) {
        // The setting holds a number or a group name; a name that no group has any more gives group 1.
        const QString text =
            RegIni->ReadString(QStringLiteral("technolog"), QStringLiteral("curgroup"), QString());
        const int32_t g = GroupOfSetting(text);
        int32_t number = 0;
        settings.OpGroup = g != 0 || TextToInt(TrimStr(text), number) ? g : 1;
        settings.OpDepthSeam = RegIni->ReadString(QStringLiteral("Technolog"), QStringLiteral("OpDepthSeam"),
                                                  settings.OpDepthSeam);
    }
    return settings;
}

namespace
{
// A new GUID written into text, in the room text holds.
void NewGuidInto(QString &text)
{
    // A clear makes 801 GUIDs at once, and the system source is slow per call: a generator seeded from it
    // once gives the bits. The GUIDs only tell lines apart; they guard nothing.
    thread_local QRandomGenerator64 source = [] {
        std::array<quint32, 624> seed;
        QRandomGenerator::system()->fillRange(seed.data(), seed.size());
        std::seed_seq seq(seed.begin(), seed.end());
        return QRandomGenerator64(seq);
    }();
    const quint64 words[2] = {source.generate(), source.generate()};
    uint8_t b[16];
    std::memcpy(b, words, sizeof b);
    b[6] = uint8_t((b[6] & 0x0F) | 0x40); // version 4, random
    b[8] = uint8_t((b[8] & 0x3F) | 0x80); // RFC 4122 variant

    static const char hex[] = "0123456789ABCDEF";
    QChar *p = StringRoom(text, 38);
    *p++ = u'{';
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            *p++ = u'-';
        *p++ = QLatin1Char(hex[b[i] >> 4]);
        *p++ = QLatin1Char(hex[b[i] & 15]);
    }
    *p = u'}';
}

// Every text of a line, in one order, for a clear that keeps their room.
constexpr std::size_t TextsPerOp = 13 + MaxOpSteps + 2 * std::tuple_size_v<decltype(Op::oppeop)>;
static_assert(TextsPerOp <= 64, "a line's texts are marked in one word");
template <class Line, class Fn> void ForEachText(Line &op, Fn &&fn)
{
    for (auto *s :
         {&op.OpName, &op.OPGid, &op.OpCode, &op.OpMachName, &op.OpDepthSeam, &op.OpAddMh1, &op.OpAddMh2,
          &op.OpAddMh1Com, &op.OpAddMh2Com, &op.OpComment, &op.OpPicName, &op.OpMachSpd, &op.OpShName})
        fn(*s);
    for (auto &s : op.OpSteps)
        fn(s);
    for (auto &worker : op.oppeop) {
        fn(worker.Tabnum);
        fn(worker.Name);
    }
}

// The places of the given texts of op in the order of ForEachText.
uint64_t TextPlaces(Op &op, std::initializer_list<const QString *> texts)
{
    uint64_t places = 0;
    int k = 0;
    ForEachText(op, [&](QString &s) {
        if (std::find(texts.begin(), texts.end(), &s) != texts.end())
            places |= uint64_t(1) << k;
        ++k;
    });
    return places;
}

// The line made equal to fresh, where the texts and the technique block it held lend their room to the same
// fields of the new value: a load then fills the strings it reads without new room for each. A text or block
// shared with another line lends nothing, and every value is fresh's. The texts marked in left keep what they
// held, for a writer that overwrites them next.
void RenewOpKeepingRoom(Op &op, const Op &fresh, uint64_t left)
{
    std::array<QString, TextsPerOp> room;
    std::size_t k = 0;
    ForEachText(op, [&](QString &s) { room[k++].swap(s); });
    TSharedBlock<DopTimeElem, MaxDopTimeElems> elements = std::move(op.OpDopTimex.time);
    // Made anew by copy rather than assigned: a string's copy is inline, its assignment a library call, and a
    // line has some seventy strings.
    std::destroy_at(&op);
    std::construct_at(&op, fresh);
    k = 0;
    ForEachText(op, [&](QString &s) {
        const bool leave = (left >> k & 1) != 0;
        QString &lent = room[k++];
        if (leave) {
            s.swap(lent);
            return;
        }
        if (!lent.isDetached())
            return;
        std::copy_n(s.constData(), s.size(), StringRoom(lent, s.size()));
        s.swap(lent);
    });
    static const TSharedBlock<DopTimeElem, MaxDopTimeElems> noElements;
    if (fresh.OpDopTimex.time.SharesBlockWith(noElements)) {
        elements.Clear([](DopTimeElem &element) {
            QString name;
            name.swap(element.Name);
            element = DopTimeElem();
            if (name.isDetached()) {
                name.truncate(0);
                element.Name.swap(name);
            }
        });
        op.OpDopTimex.time = std::move(elements);
    }
}
} // namespace

QString NewGuidText()
{
    QString text;
    NewGuidInto(text);
    return text;
}

void InitNewOpWith(Op &op, const NewOpSettings &settings)
{
    op = Op();
    op.OpCode = QStringLiteral("............");
    op.OpType = 1;
    op.OPGid = NewGuidText();
    op.NumStep = 0;
    op.OpNum = 1;
    op.OpGroup = settings.OpGroup;
    op.OPNode = 0;
    op.OpNPart = 1;
    op.OPUCh.num = 1;
    op.OpMachType = 1;
    op.OpDepthSeam = settings.OpDepthSeam;
    op.KoefTime = 1.0f;
    op.OpAddTime.InCheckT = 0.4f;
    op.OpAddTime.MidCheckT = TechSet2[11] ? 0.0f : 0.4f;
    op.OpAddTime.OutCheckT = TechSet2[11] ? 0.0f : 0.2f;
    if (TechSet2[12]) {
        op.OpKoeArmT = 1.0f;
        op.OpKoeArmT2 = 1.4f;
    }
    for (PeopData &worker : op.oppeop)
        ClearPeopData(worker);
    op.OpNumWrk = 1;
    op.OPPicStretch = true;
    op.TimChain = 0.2f;
    op.TimFix = 2.0f;
    for (int32_t i = 1; i <= MaxSeamSegments; ++i)
        op.LenSeams.s[i] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f};
}

void SettleRegripPair(Op &op)
{
    if ((op.OpKoeArmT == 0.0f) != (op.OpKoeArmT2 == 0.0f)) {
        op.OpKoeArmT = 1.0f;
        op.OpKoeArmT2 = 1.4f;
    }
}

void InitNewOp(Op &op)
{
    InitNewOpWith(op, ReadNewOpSettings());
}

TFreshLines::TFreshLines(Ops &doc) : doc_(doc)
{
    // The slots differ only in their GUIDs: one fresh line is built from settings read once and copied.
    InitNewOpWith(fresh_, ReadNewOpSettings());
    guid_ = TextPlaces(fresh_, {&fresh_.OPGid});
}

namespace
{
// A line is some 2.4 kB of its own in the heap, and renewing it writes every byte and looks at each text's
// room. Asked for a few lines ahead, that memory comes while the lines before are read instead of each
// renewal waiting for it.
constexpr std::size_t LineAhead = 3, TextsAhead = 2;

void PrefetchLine(const Op &op)
{
    const char *bytes = reinterpret_cast<const char *>(&op);
    for (std::size_t at = 0; at < sizeof(Op); at += 64)
        __builtin_prefetch(bytes + at, 1);
}

void PrefetchTexts(const Op &op)
{
    ForEachText(op, [](const QString &s) { __builtin_prefetch(s.constData(), 1); });
}
} // namespace

Op &TFreshLines::RenewNextToRead()
{
    if (next_ + LineAhead < doc_.o.size())
        PrefetchLine(doc_.o[next_ + LineAhead]);
    if (next_ + TextsAhead < doc_.o.size())
        PrefetchTexts(doc_.o[next_ + TextsAhead]);
    return Renew(filled_);
}

Op &TFreshLines::Renew(uint64_t left)
{
    assert(next_ < doc_.o.size());
    const std::size_t i = next_++;
    Op *own = doc_.o.Owned(i);
    if (own)
        RenewOpKeepingRoom(*own, fresh_, left | guid_);
    else
        own = &doc_.o.Renew(i, fresh_);
    NewGuidInto(own->OPGid);
    return *own;
}

void TFreshLines::LeaveFilledTexts(std::initializer_list<const QString *> texts)
{
    filled_ = TextPlaces(fresh_, texts);
}

void TFreshLines::RenewRest()
{
    while (next_ < doc_.o.size())
        RenewNext();
}

namespace
{
// The whole document as a new one, the lines still as they were.
void ClearAllButLines(Ops &doc)
{
    static const Ops zero;
    // The lines and machines are kept aside from the whole assignment: what the document holds alone keeps
    // its room for the next read.
    auto lines = std::make_unique<TSharedSlots<Op, MaxOpers + 1>>(std::move(doc.o));
    Mchns machines = std::move(doc.UsedMachines);
    doc = zero;
    doc.o = std::move(*lines);
    machines.Clear();
    doc.UsedMachines = std::move(machines);
}
} // namespace

void ClearAllOps(Ops &doc)
{
    ClearAllButLines(doc);
    TFreshLines(doc).RenewRest();
}

void ClearTechDoc(Ops &doc)
{
    ClearTechDocButLines(doc);
    TFreshLines(doc).RenewRest();
}

void SettleModelChoice(Ops &doc)
{
    const int32_t size = doc.ThrSize.SNumber;
    const QString name = TrimStr(doc.ThrSize.SName);
    const auto settled = [&](const dlgprocessor &dp) {
        if (dp.csize != uint16_t(size) || dp.cm.csname != name)
            return false;
        for (std::size_t s = 1; s < dp.usesize.size(); ++s)
            if (dp.usesize[s] != (int32_t(s) == size))
                return false;
        return true;
    };
    if (settled(doc.CurMod->dp))
        return;
    dlgprocessor &dp = doc.CurMod.Edit().dp;
    dp.csize = uint16_t(size);
    dp.cm.csname = name;
    dp.usesize.fill(false);
    if (size >= 1 && std::size_t(size) < dp.usesize.size())
        dp.usesize[std::size_t(size)] = true;
}

void ClearTechDocButLines(Ops &doc)
{
    ClearAllButLines(doc);
    doc.packx = false;
    doc.divided = false;
    doc.OPNewDivProc = false;
    doc.NormaNumWorkers = 1;
    doc.ComComment.clear();
    doc.Author.clear();
    doc.CalcTaktStr = 0;
    doc.TimeUnit = 2;
    doc.DateCreate = 0;
    doc.DateUpdate = 0;
    doc.ThrSize.SNumber = 1;
    doc.ThrSize.SName = NoSizeText;
    InitModelRec(doc.CurMod.Renew(), false);
    doc.NumberUsedMach = 0;
    doc.UsedMachines.Clear();
    doc.FormByParts = false;
    doc.OpSortType = 0;
}

void ClearMashData(MashData &mach)
{
    mach = MashData();
    mach.TypeWork = u'X';
    mach.KoefL = 0.4f;
    mach.KoefAddTm = 0.2f;
    for (int j = 1; j <= 3; ++j) {
        mach.TypeThread[j].Tex = QStringLiteral(" ");
        mach.TypeThread[j].Down = 100;
    }
}

void ClearMachList(Mchns &list, int32_t &count)
{
    // Every cleared table is the same; they all share one.
    static const Mchns cleared = [] {
        Mchns table;
        for (std::size_t i = 0; i < table.size(); ++i)
            ClearMashData(table.Edit(i));
        return table;
    }();
    list = cleared;
    count = 0;
}

void ClearPeopData(PeopData &worker)
{
    worker.Tabnum.clear();
    worker.Name.clear();
    worker.KvalIf = 3;
    worker.time = 0;
}

void ClearBrigades()
{
    BrigadeCount = 0;
    for (Brgd &brigade : Brigades) {
        brigade.BrgdNumber = 0;
        brigade.NumberWorkers = 0;
        for (PeopData &worker : brigade.Workers)
            ClearPeopData(worker);
    }
}

void ClearTimeSteps()
{
    TimeStepCount = 0;
    TimeSteps.fill(stpr());
}

void ClearOpsDBBuffer()
{
    ClearAllOps(*DBOps);
    GroupCount = 0;
    GroupNames.fill(QString());
    CurGroup = 0;
}

void ClearNodeBuffer()
{
    ClearAllOps(*NodeOps);
    CurNode = 0;
    NodeNames.clear();
}

void InitPriceTable(prctb &table)
{
    table = prctb();
    static const std::array<float, MaxGrades + 1> row = {0.0f,   0.03f,  1.103f, 1.303f, 1.503f,
                                                         1.703f, 1.903f, 2.203f, 2.903f, 3.103f};
    for (int32_t k = 1; k <= MaxWorkKinds; ++k)
        table.p[k] = row;
}

void InitWorkInfo()
{
    WorkInfo = WkIR();
    WorkInfo.APt1 = 2;
    WorkInfo.Apt2 = 1;
    WorkInfo.APt3 = 3;
    WorkInfo.Apt4 = 2;
    WorkInfo.TF0x = QStringLiteral("7.") + QString::number(WorkInfo.APt1);
    WorkInfo.TF1x = QStringLiteral("7.") + QString::number(WorkInfo.Apt2);
    WorkInfo.F1 = QStringLiteral("7.2");
    WorkInfo.F2 = QStringLiteral("7.1");
    WorkInfo.F3 = QStringLiteral("7.3");
    WorkInfo.F4 = QStringLiteral("7.2");
    WorkInfo.OutFx = QStringLiteral("7.1");
    WorkInfo.roundup = false;
    WorkInfo.Char2Ln = 48;
    WorkInfo.RubSym = QStringLiteral("$");
    WorkInfo.WordPicSiz = 100;
    WorkInfo.SpaceStr = 0;
    WorkInfo.SpaceOp = 1;
    WorkInfo.SpaceNd = 0;
    WorkInfo.NumSymMach = 19;
}

void InitMtxT(MtxT &m)
{
    for (int i = 0; i <= 5; ++i)
        for (int j = 0; j <= 5; ++j)
            m[i][j] = i == j ? 10 : 1;
}

void InitMtxPO(MtxPO &m)
{
    for (int i = 0; i <= 7; ++i)
        for (int j = 0; j <= 7; ++j)
            m[i][j] = i == j ? 10 : 1;
}

void InitDltTakt(DltTakt &d)
{
    d.PlusTakt = 5.0f;
    d.MinusTakt = 5.0f;
}

void InitTIOArr(TIOArr &a)
{
    a = TIOArr();
    for (int i = 0; i <= 5; ++i)
        a[i].NumWrk = 1;
}

void InitSops1(sops1 &s)
{
    s = sops1();
    s.NumberOpsForvard = 5;
    s.NTypeOrgOp = 2;
    s.NumCir = 8;
    s.KoefTime = 1;
    s.KoefMx1 = 1;
    s.KoefMx2 = 1;
}

void StartTechRecords()
{
    if (!techFontHolder) {
        techFontHolder = std::make_unique<QFont>();
        CreateCourierFont(*techFontHolder);
        TechFont = techFontHolder.get();
    }
    CompactMemoColOrder();
    NodeNames.clear();
    OpenTechMsgFile();

    NoSizeText = TechMsg(QStringLiteral("T210"), QStringLiteral("No size"));
    KindLetters = TechMsg(QStringLiteral("T212"), BuiltInKindLetters);
    static const char16_t *const kindNames[] = {u"ручная",  u"машинная", u"спец.машина",
                                                u"автомат", u"утюг",     u"пресс"};
    for (int i = 1; i <= MaxWorkKinds; ++i)
        WorkKindNames[i] = TechMsg(QStringLiteral("T%1").arg(212 + i), QString::fromUtf16(kindNames[i - 1]));
    OpTypeLetters = TechMsg(QStringLiteral("T219"), BuiltInOpTypeLetters);
    static const char16_t *const typeNames[] = {
        u"подготовительная", u"заготовительная", u"монтажная", u"отделка", u"ВТО",
        u"формовочная",      u"утюжильная"};
    for (int i = 1; i <= 7; ++i)
        OpTypeNames[i] = TechMsg(QStringLiteral("T%1").arg(219 + i), QString::fromUtf16(typeNames[i - 1]));
    OpTypeNames[8] = QStringLiteral(" ");

    // Made from the letters now in use, so that the lists offer the letters codes are built from.
    KindLetterList.clear();
    KindLetterList.append(QStringLiteral("-"));
    for (QChar letter : std::as_const(KindLetters))
        KindLetterList.append(QString(letter));
}

void EndTechRecords()
{
    KindLetterList.clear();
    NodeNames.clear();
    TechFont = nullptr;
    techFontHolder.reset();
}

void AllocTechDocs()
{
    for (auto *holder : {&curOpsHolder, &dbOpsHolder, &nodeOpsHolder})
        if (!*holder)
            *holder = std::make_unique<Ops>();
    CurOps = curOpsHolder.get();
    DBOps = dbOpsHolder.get();
    NodeOps = nodeOpsHolder.get();
    ClearTechDoc(*CurOps);
    ClearOpsDBBuffer();
    ClearNodeBuffer();
    ClearMachList(MachDB, MachDBCount);
    ClearMachList(AddMachDB, AddMachDBCount);
    ClearBrigades();
    InitWorkInfo();
    InitPriceTable(PriceTable);
    ClearTimeSteps();
    operUndoHolder = std::make_unique<TOperUndo>(*CurOps);
    OperUndo = operUndoHolder.get();
}

void FreeTechDocs()
{
    if (OperUndo)
        OperUndo->Done();
    OperUndo = nullptr;
    operUndoHolder.reset();
    CurOps = DBOps = NodeOps = nullptr;
    curOpsHolder.reset();
    dbOpsHolder.reset();
    nodeOpsHolder.reset();
}
