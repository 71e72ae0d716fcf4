// The technology file: the fixtures of every format read to the document they hold, the current format
// round-trips byte for byte, and a full document survives a write and a read.
#include "file_size_limit.h"
#include "tchfile_fixture.h"

#include "d_Common.h"
#include "dt_norm.h"
#include "dt_ops.h"
#include "p_codepage.h"

#include <QDir>

#include <csignal>
#include <sys/resource.h>

using namespace Qt::Literals::StringLiterals;

namespace
{

QString Code(int32_t kind, int32_t type, int32_t number, int32_t variant)
{
    return ComposeOpCode(GetWorkKindLetter(kind), GetOpTypeLetter(type), QString::number(number), QString(),
                         QString::number(variant));
}

// Every field a technology file stores, compared between two documents.
void ExpectSameDocument(const Ops &a, const Ops &b, int32_t p)
{
    EXPECT_EQ(a.ComComment, b.ComComment);
    EXPECT_EQ(a.Author, b.Author);
    EXPECT_EQ(a.ThrSize.SNumber, b.ThrSize.SNumber);
    EXPECT_EQ(a.ThrSize.SName, b.ThrSize.SName);
    EXPECT_EQ(a.NormaNumWorkers, b.NormaNumWorkers);
    EXPECT_FLOAT_EQ(a.CalcTaktStr, b.CalcTaktStr);
    EXPECT_DOUBLE_EQ(a.DateCreate, b.DateCreate);
    EXPECT_DOUBLE_EQ(a.DateUpdate, b.DateUpdate);
    EXPECT_EQ(a.TimeUnit, b.TimeUnit);
    EXPECT_EQ(a.divided, b.divided);
    EXPECT_EQ(a.FormByParts, b.FormByParts);
    ASSERT_EQ(a.NumberOpers, b.NumberOpers);
    for (int32_t i = 1; i <= a.NumberOpers; ++i) {
        SCOPED_TRACE(i);
        const Op &x = a.o[i];
        const Op &y = b.o[i];
        EXPECT_EQ(x.OpName, y.OpName);
        EXPECT_EQ(x.OpCode, y.OpCode);
        EXPECT_EQ(x.OpType, y.OpType);
        EXPECT_EQ(x.OPTWNum, y.OPTWNum);
        EXPECT_EQ(x.OPOpNum, y.OPOpNum);
        EXPECT_EQ(x.OpNum, y.OpNum);
        EXPECT_EQ(x.OpGroup, y.OpGroup);
        EXPECT_EQ(x.OPNode, y.OPNode);
        EXPECT_EQ(x.OPVer, y.OPVer);
        EXPECT_EQ(x.OpNumWrk, y.OpNumWrk);
        EXPECT_EQ(x.NumStep, y.NumStep);
        EXPECT_EQ(x.OpSteps, y.OpSteps);
        EXPECT_EQ(x.OpIDx, y.OpIDx);
        EXPECT_EQ(x.OpLevel, y.OpLevel);
        EXPECT_EQ(x.OpCurUch, y.OpCurUch);
        EXPECT_FLOAT_EQ(x.OpUchTime, y.OpUchTime);
        EXPECT_EQ(x.OpNPart, y.OpNPart);
        EXPECT_EQ(x.OPUCh.num, y.OPUCh.num);
        for (int32_t k = 0; k <= p; ++k) {
            EXPECT_EQ(x.OPUCh.nom[k], y.OPUCh.nom[k]) << k;
            EXPECT_FLOAT_EQ(x.OPUCh.tim[k], y.OPUCh.tim[k]) << k;
            EXPECT_EQ(TrimStr(x.oppeop[k].Tabnum), TrimStr(y.oppeop[k].Tabnum)) << k;
            EXPECT_EQ(x.oppeop[k].Name, y.oppeop[k].Name) << k;
        }
        EXPECT_EQ(x.OpDepthSeam, y.OpDepthSeam);
        EXPECT_EQ(x.OPLine, y.OPLine);
        EXPECT_EQ(x.OpDuplex, y.OpDuplex);
        EXPECT_EQ(x.OpShName, y.OpShName);
        EXPECT_EQ(x.OPPicStretch, y.OPPicStretch);
        EXPECT_EQ(x.OpPicName, y.OpPicName);
        EXPECT_EQ(x.OpMachType, y.OpMachType);
        EXPECT_EQ(x.OpMachName, y.OpMachName);
        EXPECT_EQ(x.OpAddMh1, y.OpAddMh1);
        EXPECT_EQ(x.OpAddMh2, y.OpAddMh2);
        EXPECT_EQ(x.OpAddMh1Com, y.OpAddMh1Com);
        EXPECT_EQ(x.OpAddMh2Com, y.OpAddMh2Com);
        const ATm &s = x.OpAddTime;
        const ATm &t = y.OpAddTime;
        EXPECT_EQ((std::array{s.InCheckT, s.MidCheckT, s.OutCheckT, s.ArmT, s.FixT, s.ChainT, s.ComT}),
                  (std::array{t.InCheckT, t.MidCheckT, t.OutCheckT, t.ArmT, t.FixT, t.ChainT, t.ComT}));
        EXPECT_FLOAT_EQ(x.KSpeedMach, y.KSpeedMach);
        EXPECT_FLOAT_EQ(x.OpTime0, y.OpTime0);
        EXPECT_FLOAT_EQ(x.OpTimeM, y.OpTimeM);
        EXPECT_FLOAT_EQ(x.OpTimeA, y.OpTimeA);
        EXPECT_FLOAT_EQ(x.KoefTime, y.KoefTime);
        EXPECT_FLOAT_EQ(x.OpPrice, y.OpPrice);
        EXPECT_EQ(x.OPKvali, y.OPKvali);
        EXPECT_FLOAT_EQ(x.OpKoeArmT, y.OpKoeArmT);
        EXPECT_FLOAT_EQ(x.OpKoeArmT2, y.OpKoeArmT2);
        EXPECT_FLOAT_EQ(x.OpNUT, y.OpNUT);
        EXPECT_EQ(x.OpComment, y.OpComment);
        EXPECT_EQ(x.OpMachSpd, y.OpMachSpd);
        EXPECT_EQ(x.NumChain, y.NumChain);
        EXPECT_FLOAT_EQ(x.LenChain, y.LenChain);
        EXPECT_FLOAT_EQ(x.TimChain, y.TimChain);
        EXPECT_EQ(x.NumFix, y.NumFix);
        EXPECT_FLOAT_EQ(x.LenFix, y.LenFix);
        EXPECT_FLOAT_EQ(x.TimFix, y.TimFix);
        ASSERT_EQ(x.LenSeams.ns, y.LenSeams.ns);
        for (int32_t k = 1; k <= x.LenSeams.ns; ++k)
            EXPECT_EQ(x.LenSeams.s[k], y.LenSeams.s[k]) << k;
        ASSERT_EQ(x.OpDopTimex.n0, y.OpDopTimex.n0);
        for (int32_t k = 0; k < x.OpDopTimex.n0; ++k) {
            const DopTimeElem &e = x.OpDopTimex.time[k];
            const DopTimeElem &f = y.OpDopTimex.time[k];
            EXPECT_EQ(e.Name, f.Name);
            EXPECT_EQ((std::array{e.c1, e.c2, e.c3}), (std::array{f.c1, f.c2, f.c3}));
            EXPECT_EQ((std::array{e.d1, e.d2, e.d3}), (std::array{f.d1, f.d2, f.d3}));
        }
    }
    ASSERT_EQ(a.NumberUsedMach, b.NumberUsedMach);
    for (int32_t m = 1; m <= a.NumberUsedMach; ++m) {
        SCOPED_TRACE(m);
        const MashData &x = a.UsedMachines[m];
        const MashData &y = b.UsedMachines[m];
        EXPECT_EQ(x.NameMachine, y.NameMachine);
        EXPECT_EQ((std::array{x.FirstLen, x.KoefL, x.KoefAddTm, x.Speed}),
                  (std::array{y.FirstLen, y.KoefL, y.KoefAddTm, y.Speed}));
        EXPECT_EQ(x.koef, y.koef);
        EXPECT_EQ(x.TypeSteg, y.TypeSteg);
        EXPECT_EQ(x.NSteg, y.NSteg);
        EXPECT_EQ(x.TypeWorkNum, y.TypeWorkNum);
        EXPECT_EQ(x.TypeWork, y.TypeWork);
        EXPECT_FLOAT_EQ(x.oxx.LenSeam, y.oxx.LenSeam);
        EXPECT_FLOAT_EQ(x.oxx.LenChains, y.oxx.LenChains);
        EXPECT_EQ(x.oxx.SeamPart, y.oxx.SeamPart);
        for (int32_t j = 1; j <= 3; ++j) {
            const YarnR &s = x.TypeThread[j];
            const YarnR &t = y.TypeThread[j];
            EXPECT_EQ(TrimStr(s.Tex), TrimStr(t.Tex)) << j;
            EXPECT_EQ(s.colorname, t.colorname) << j;
            EXPECT_EQ((std::array{s.Up, s.Down, s.color}), (std::array{t.Up, t.Down, t.color})) << j;
            EXPECT_FLOAT_EQ(s.Weight, t.Weight) << j;
        }
    }
    const modelnamer &m = a.CurMod->dp.cm;
    const modelnamer &n = b.CurMod->dp.cm;
    EXPECT_EQ(m.name, n.name);
    EXPECT_EQ(m.modelname, n.modelname);
    EXPECT_EQ(m.cpath, n.cpath);
    EXPECT_EQ(m.csname, n.csname);
    EXPECT_EQ(a.CurMod->dp.basesize, b.CurMod->dp.basesize);
    EXPECT_EQ(a.CurMod->dp.maxsize, b.CurMod->dp.maxsize);
}

} // namespace

class TchFileRoundTrip : public TchFileTest
{
protected:
    // A document in stored order with every field the file keeps set to something other than its default.
    std::unique_ptr<Ops> FullDocument(int32_t p)
    {
        auto doc = NewDoc();
        doc->ComComment = u"Пальто женское «Осень»; 2 варианта"_s;
        doc->Author = u"Иванова А. П."_s;
        doc->ThrSize = {4, u"50-176"_s};
        doc->NormaNumWorkers = 12;
        doc->CalcTaktStr = 87.25f;
        doc->DateCreate = 45123.4375;
        doc->DateUpdate = 45200.0625;
        Op &head = Head(*doc, u"Узел 1: перед"_s, 1, 1);
        head.OpCode = Code(0, 0, 0, 1);
        // What a reader makes of any line: the main place is the line's place, and a zero re-grip
        // coefficient stands for the default pair.
        head.OPUCh.num = p;
        head.OPUCh.nom[0] = head.OpNPart;
        head.OpKoeArmT = 1.0f;
        head.OpKoeArmT2 = 1.4f;
        for (int32_t i = 1; i <= 4; ++i) {
            Op &op = Add(*doc, u"Операция №%1 — стачать"_s.arg(i), i * 10, i <= 2 ? 1 : 0);
            op.OPTWNum = uint8_t(i);
            op.OPOpNum = uint8_t(i + 2);
            op.OpCode = Code(i, i + 2, i * 10, i);
            op.OpGroup = 3 + i;
            op.OPVer = uint16_t(100 + i);
            op.OpNumWrk = i == 3 ? 2 : 1;
            for (int32_t s = 0; s < i; ++s)
                op.OpSteps[s] = u"Переход %1.%2"_s.arg(i).arg(s + 1);
            op.NumStep = i;
            op.OpNPart = uint16_t(i * 100 - 90);
            op.OPUCh.num = p;
            for (int32_t k = 0; k <= p; ++k) {
                op.OPUCh.nom[k] = uint16_t(k == 0 ? op.OpNPart : 200 + 33 * k);
                op.OPUCh.tim[k] = 1234.5f + 0.25f * float(k);
                op.oppeop[k].Tabnum = k == 1 ? QString() : u"ТН-%1/%2"_s.arg(i).arg(k);
                op.oppeop[k].Name = u"Работник %1"_s.arg(k);
            }
            op.OpCurUch = op.OpNPart;
            op.OpUchTime = 2345.75f;
            op.OpDepthSeam = u"0,7"_s;
            op.OPLine = uint8_t(1 + i % 2);
            op.OpDuplex = i % 2 == 0;
            op.OpShName = u"М%1"_s.arg(i);
            op.OPPicStretch = i != 2;
            op.OpPicName = u"pics/op%1.bmp"_s.arg(i);
            op.OpMachType = 7 * i;
            op.OpMachName = u"Машина %1"_s.arg(i);
            op.OpAddMh1 = u"Лапка"_s;
            op.OpAddMh2 = u"Линейка"_s;
            op.OpAddMh1Com = u"левая"_s;
            op.OpAddMh2Com = u"2 мм"_s;
            op.OpAddTime = {0.5f, 0.25f, 0.125f, 1.5f, 2.25f, 3.5f, 4.75f};
            op.KSpeedMach = 3333.125f;
            op.OpTime0 = 1500.5f * float(i);
            op.OpTimeM = 100.25f;
            op.OpTimeA = 50.125f;
            op.KoefTime = 1.25f;
            op.OpPrice = 0.04125f;
            op.OPKvali = uint8_t(i + 1);
            op.OpKoeArmT = 1.125f;
            op.OpKoeArmT2 = 1.375f;
            op.OpNUT = 7.5f;
            op.OpComment = u"Комментарий %1"_s.arg(i);
            op.OpMachSpd = u"%1 ст/мин"_s.arg(3000 + i);
            op.NumChain = uint8_t(i);
            op.LenChain = 2.5f;
            op.TimChain = 0.375f;
            op.NumFix = uint8_t(i + 1);
            op.LenFix = 1.5f;
            op.TimFix = 2.625f;
            op.LenSeams.ns = i;
            for (int32_t s = 1; s <= i; ++s)
                op.LenSeams.s[s] = {0, 10.5f * float(s), 1.25f, 2.5f, 1.5f};
            op.OpDopTimex.n0 = i + 1;
            for (int32_t k = 0; k <= i; ++k) {
                DopTimeElem &e = op.OpDopTimex.time.Edit(k);
                e = {u"Приём %1"_s.arg(k + 1), k + 1, 0.5f, 2, 1.25f, k, 0.75f};
            }
        }
        doc->NumberUsedMach = 2;
        for (int32_t m = 1; m <= 2; ++m) {
            MashData &mach = doc->UsedMachines.Edit(m);
            ClearMashData(mach);
            mach.NameMachine = u"Машина %1"_s.arg(m);
            mach.FirstLen = 2.5f;
            mach.KoefL = 0.375f;
            mach.KoefAddTm = 0.25f;
            mach.koef = {2.5f, 1.5f, float(m)};
            mach.TypeSteg = u"301"_s;
            mach.NSteg = u"12"_s;
            mach.Speed = 4000.5f;
            mach.TypeWorkNum = uint8_t(m + 1);
            mach.TypeWork = GetWorkKindLetter(m + 1)[0];
            mach.oxx.LenSeam = 321.5f;
            mach.oxx.LenChains = 12.25f;
            mach.oxx.SeamPart[5] = 100.5f;
            mach.oxx.SeamPart[298 + m] = 7.25f;
            for (int32_t j = 1; j <= 3; ++j)
                mach.TypeThread[j] = {QString(),    u"%1ЛЛ"_s.arg(40 + j),     1.25f * float(j),   10 * j,
                                      100 - 10 * j, 0x0000FF << (8 * (j - 1)), u"цвет %1"_s.arg(j)};
        }
        SetModelName(*doc, u"ПАЛЬТО"_s);
        doc->CurMod.Edit().dp.cm.modelname = u"Пальто женское"_s;
        doc->CurMod.Edit().dp.cm.cpath = u"C:\\KORVANTI\\MODELS"_s;
        doc->CurMod.Edit().dp.cm.stpath = false;
        doc->CurMod.Edit().dp.cm.csname = u"44"_s;
        doc->CurMod.Edit().dp.maxsize = 5;
        doc->CurMod.Edit().dp.basesize = 3;
        return doc;
    }
};

TEST_F(TchFileRoundTrip, AFullDocumentReadsBackAsItWasWritten)
{
    struct Case {
        const char *name;
        bool unicode;
        int32_t places;
    } cases[] = {{"ANSI, one additional place", false, 1},
                 {"hexadecimal UTF-16, three places", true, 3},
                 {"ANSI, five places", false, 5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        UnicodeModels = c.unicode;
        PlacesPerOp = uint8_t(c.places);
        const auto doc = FullDocument(c.places);
        const QString file = Work() + "full.tch";
        ASSERT_TRUE(SaveTechFile(file, *doc));
        auto back = NewDoc();
        ASSERT_TRUE(LoadTechFile(file, *back, false, false));
        ExpectSameDocument(*doc, *back, c.places);
        // Writing what was read gives the same bytes again.
        EXPECT_TRUE(BytesEqual(ReadBytes(file), BuildTechFile(*back)));
    }
}

// A load reuses the room of the lines a document holds alone: over a fuller document (five lines, every table
// filled, five places, two machines) the three-line fixture must leave exactly what it leaves in a new
// document, in every slot, and a copy taken before (an undo snapshot) must keep the fuller document.
TEST_F(TchFileRoundTrip, ALoadOverAFullerDocumentLeavesNothingOfIt)
{
    PlacesPerOp = 5;
    const QString file = Work() + "full.tch";
    ASSERT_TRUE(SaveTechFile(file, *FullDocument(5)));
    const auto Loaded = [](const QString &name) {
        auto doc = NewDoc();
        EXPECT_TRUE(LoadTechFile(name, *doc, false, false));
        return doc;
    };
    const auto fuller = Loaded(file);
    const auto fixture = Loaded(Fixture("current.tch"));
    // Every slot and both machine entries compared, not only those in use.
    auto everySlot = std::make_unique<Ops>();
    *everySlot = *fixture;
    everySlot->NumberOpers = MaxOpers;
    everySlot->NumberUsedMach = 2;

    auto shared = Loaded(file);
    auto snapshot = std::make_unique<Ops>();
    *snapshot = *shared;
    auto alone = Loaded(file);
    for (Ops *doc : {shared.get(), alone.get()}) {
        SCOPED_TRACE(doc == alone.get() ? "lines held alone" : "lines shared with a snapshot");
        ASSERT_TRUE(LoadTechFile(Fixture("current.tch"), *doc, false, false));
        ExpectSameDocument(*fixture, *doc, 5);
        doc->NumberOpers = MaxOpers;
        doc->NumberUsedMach = 2;
        ExpectSameDocument(*everySlot, *doc, 5);
        int32_t leftElements = 0;
        for (int32_t i = 0; i <= MaxOpers; ++i) {
            const DopTimeElements &e = doc->o[i].OpDopTimex;
            for (int32_t k = e.n0; k < MaxDopTimeElems; ++k)
                leftElements += e.time[k].Name.isEmpty() ? 0 : 1;
        }
        EXPECT_EQ(leftElements, 0);
    }
    ExpectSameDocument(*fuller, *snapshot, 5);

    // A file damaged inside its second line (six places), read over the fuller document: the first line and
    // nothing more of either file, as in a new document.
    QByteArray bytes = FixtureBytes("current.tch");
    const QByteArray places = "         5         2   1   0 0   3";
    ASSERT_GE(bytes.indexOf(places), 0);
    bytes.replace(bytes.indexOf(places), places.size(), "         5         2   6   0 0   3");
    const QString damaged = WriteFile("damaged.tch", bytes);
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, u"damaged.tch"_s);
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, u"damaged.tch"_s);
    auto expected = NewDoc();
    EXPECT_FALSE(LoadTechFile(damaged, *expected, false, false));
    ASSERT_TRUE(LoadTechFile(file, *alone, false, false));
    EXPECT_FALSE(LoadTechFile(damaged, *alone, false, false));
    Dialogs().CheckAllUsed();
    EXPECT_EQ(alone->NumberOpers, 1);
    expected->NumberOpers = alone->NumberOpers = MaxOpers;
    ExpectSameDocument(*expected, *alone, 5);
}

TEST_F(TchFileRoundTrip, SavingWritesTheStoredOrderAndLeavesTheDocumentAlone)
{
    // Operations numbered backwards, then divided over their places.
    auto doc = NewDoc();
    for (int32_t i = 3; i >= 1; --i) {
        Op &op = Add(*doc, u"Операция %1"_s.arg(i), i);
        op.OpCode = Code(1, 1, i, 1);
        op.OPUCh.nom = {uint16_t(i), uint16_t(10 + i), 0, 0, 0, 0};
        op.OPUCh.tim = {10.0f, 20.0f, 0, 0, 0, 0};
        op.OpUchTime = 30.0f;
    }
    ASSERT_TRUE(DivideOpsByPlaces(*doc));
    doc->FormByParts = true;
    const auto before = std::make_unique<Ops>();
    *before = *doc;

    const QString file = Work() + "divided.tch";
    ASSERT_TRUE(SaveTechFile(file, *doc));
    EXPECT_TRUE(doc->divided);
    EXPECT_TRUE(doc->FormByParts);
    EXPECT_EQ(Names(*doc), Names(*before));
    for (int32_t i = 1; i <= doc->NumberOpers; ++i)
        EXPECT_TRUE(doc->o.SharesSlotWith(i, before->o, i)) << i;

    auto joined = std::make_unique<Ops>();
    *joined = *doc;
    NormalizeOpOrder(*joined);
    EXPECT_TRUE(BytesEqual(BuildTechFile(*joined), ReadBytes(file)));
    auto back = NewDoc();
    ASSERT_TRUE(LoadTechFile(file, *back, false, false));
    EXPECT_EQ(Names(*back), (QStringList{u"Операция 1"_s, u"Операция 2"_s, u"Операция 3"_s}));
    EXPECT_FALSE(back->divided);
    EXPECT_EQ(back->o[1].OPUCh.nom[1], 11);
    EXPECT_FLOAT_EQ(back->o[1].OpUchTime, 30.0f);
}

TEST_F(TchFileRoundTrip, CurrentFixtureReadsToItsDocumentAndWritesTheSameBytes)
{
    auto doc = NewDoc();
    ASSERT_TRUE(LoadTechFile(Fixture("current.tch"), *doc, false, false));
    EXPECT_EQ(TechFileVersion, 371);
    EXPECT_EQ(doc->ComComment, u"Пальто женское, технология"_s);
    EXPECT_EQ(doc->Author, u"Иванова"_s);
    EXPECT_EQ(doc->ThrSize.SName, u"48-170"_s);
    EXPECT_DOUBLE_EQ(doc->DateCreate, 45000.5);
    ASSERT_EQ(doc->NumberOpers, 3);
    EXPECT_EQ(doc->o[1].OpType, 2);
    const Op &op = doc->o[2];
    EXPECT_EQ(op.OpCode, u"МM005000001X"_s); // a Cyrillic kind letter and the Latin type letter M
    EXPECT_EQ(op.OPUCh.nom[1], 4);
    EXPECT_FLOAT_EQ(op.OPUCh.tim[1], 10.25f);
    EXPECT_EQ(op.oppeop[0].Tabnum, u"T-0042      "_s);
    EXPECT_EQ(op.oppeop[1].Tabnum, u"T-0077      "_s);
    EXPECT_EQ(op.oppeop[1].Name, u"Сидорова"_s);
    EXPECT_EQ(op.OpDopTimex.n0, 2);
    EXPECT_EQ(op.OpDopTimex.time[1].Name, u"Обрезка нитей"_s);
    EXPECT_EQ(doc->UsedMachines[1].TypeThread[1].colorname, u"красный"_s);
    EXPECT_EQ(doc->CurMod->dp.cm.name, u"ПАЛЬТО"_s);
    EXPECT_EQ(VersionWarnings, 0);

    EXPECT_TRUE(BytesEqual(FixtureBytes("current.tch"), BuildTechFile(*doc)));
    const QString file = Work() + "again.tch";
    ASSERT_TRUE(SaveTechFile(file, *doc));
    EXPECT_TRUE(BytesEqual(FixtureBytes("current.tch"), ReadBytes(file)));
}

// What the fixtures of each format read to, where the formats differ.
TEST_F(TchFileTest, EveryFormatReadsToTheDocumentItHolds)
{
    struct Case {
        const char *file;
        int32_t version;
        bool formByParts, dates, lineVersion, eightSeams, storedPlaceTimes, elements, modelRef, colours,
            secondTabnum;
    } cases[] = {
        {"v000.tch", 0, false, false, false, true, false, false, false, false, false},
        {"v221.tch", 221, true, false, false, true, false, false, false, false, false},
        {"v246.tch", 246, false, false, false, false, false, true, true, false, false},
        {"v276.tch", 276, false, false, false, false, false, true, true, false, false},
        {"v300.tch", 300, false, false, true, false, false, true, true, false, false},
        {"v341.tch", 341, false, false, true, false, false, true, true, false, false},
        {"v364.tch", 364, false, true, true, false, false, true, true, true, false},
        {"v368.tch", 368, false, true, true, false, false, true, true, true, false},
        {"v369.tch", 369, false, true, true, false, true, true, true, true, false},
        {"current.tch", 371, false, true, true, false, true, true, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        auto doc = NewDoc();
        SetModelName(*doc, u"KEPT"_s);
        ASSERT_TRUE(LoadTechFile(Fixture(c.file), *doc, false, false));
        EXPECT_EQ(TechFileVersion, c.version);
        EXPECT_EQ(doc->FormByParts, c.formByParts);
        EXPECT_EQ(doc->TimeUnit, TimeUnitSeconds);
        EXPECT_EQ(doc->NormaNumWorkers, 4);
        EXPECT_FLOAT_EQ(doc->CalcTaktStr, 95.5f);
        EXPECT_DOUBLE_EQ(doc->DateUpdate, c.dates ? 45100.25 : 0.0);
        EXPECT_EQ(doc->Author, c.dates ? u"Иванова"_s : QString());
        ASSERT_EQ(doc->NumberOpers, 3);
        EXPECT_EQ(Names(*doc),
                  (QStringList{u"Узел: боковые швы"_s, u"Стачать боковые швы"_s, u"Обметать срезы"_s}));

        const Op &op = doc->o[2];
        // Kind and type come from the code letters before they were stored; the code keeps the letters.
        EXPECT_EQ(op.OPTWNum, 2);
        EXPECT_EQ(op.OPOpNum, 3);
        EXPECT_EQ(op.OpCode, u"МM005000001X"_s);
        EXPECT_EQ(doc->o[3].OpCode, u"СЗ007000002X"_s);
        EXPECT_EQ(op.OPVer, c.lineVersion ? 7 : 0);
        EXPECT_EQ(op.NumStep, 2);
        EXPECT_EQ(op.OpSteps[0], u"Сложить детали лицом внутрь"_s);
        EXPECT_EQ(op.OpSteps[1], u"Стачать срезы"_s);
        EXPECT_TRUE(op.OpSteps[2].isEmpty());
        EXPECT_EQ(op.OpNum, 5);
        EXPECT_EQ(op.OpNPart, 3);
        EXPECT_EQ(op.OPUCh.nom[0], 3);
        EXPECT_EQ(op.OPUCh.nom[1], 4);
        EXPECT_EQ(op.OpCurUch, 3);
        // Times stored in minutes by formats 342 to 368 read as seconds.
        EXPECT_FLOAT_EQ(op.OpTime0, 40.5f);
        EXPECT_FLOAT_EQ(op.OpUchTime, 40.5f);
        if (c.storedPlaceTimes) {
            EXPECT_FLOAT_EQ(op.OPUCh.tim[1], 10.25f);
        }
        EXPECT_FLOAT_EQ(op.OpPrice, 0.045f);
        EXPECT_EQ(op.OPKvali, 3);
        EXPECT_EQ(op.oppeop[0].Tabnum, u"T-0042      "_s);
        EXPECT_EQ(TrimStr(op.oppeop[1].Tabnum), c.secondTabnum ? u"T-0077"_s : QString());
        EXPECT_EQ(op.oppeop[0].Name, u"Петрова"_s);
        EXPECT_EQ(op.oppeop[1].Name, u"Сидорова"_s);
        EXPECT_EQ(op.OpShName, u"A1"_s);
        // The file keeps the preparatory-final time before the chain time.
        EXPECT_EQ((std::array{op.OpAddTime.ArmT, op.OpAddTime.FixT, op.OpAddTime.ComT, op.OpAddTime.ChainT}),
                  (std::array{1.5f, 2.0f, 3.0f, 0.6f}));
        EXPECT_TRUE(op.OpDuplex);
        EXPECT_FALSE(doc->o[3].OPPicStretch);
        EXPECT_EQ(op.LenSeams.ns, c.eightSeams ? 8 : 2);
        EXPECT_FLOAT_EQ(op.LenSeams.s[2][3], 5.0f);
        EXPECT_EQ(op.OpMachSpd, u"3000 ст/мин"_s);
        EXPECT_EQ(op.OpDopTimex.n0, c.elements ? 2 : 0);
        if (c.elements) {
            EXPECT_EQ(op.OpDopTimex.time[0].Name, u"Перехват"_s);
            EXPECT_FLOAT_EQ(op.OpDopTimex.time[1].d2, 0.5f);
        }

        ASSERT_EQ(doc->NumberUsedMach, 1);
        const MashData &m = doc->UsedMachines[1];
        EXPECT_EQ(m.NameMachine, u"1022 Juki"_s);
        EXPECT_EQ(m.TypeWorkNum, 2);
        EXPECT_EQ(m.TypeWork, QChar(u'М'));
        EXPECT_EQ(m.koef, (std::array{2.5f, 1.5f, 0.0f}));
        EXPECT_FLOAT_EQ(m.oxx.SeamPart[3], 55.5f);
        EXPECT_FLOAT_EQ(m.oxx.SeamPart[4], 20.0f);
        EXPECT_FLOAT_EQ(m.oxx.LenChains, 7.0f);
        EXPECT_EQ(m.TypeThread[2].Tex, u"50ЛХ"_s);
        EXPECT_EQ(m.TypeThread[1].colorname, c.colours ? u"красный"_s : QString());
        EXPECT_EQ(m.TypeThread[2].color, c.colours ? 16711680 : 0);
        EXPECT_EQ(doc->CurMod->dp.cm.name, c.modelRef ? u"ПАЛЬТО"_s : u"KEPT"_s);
    }
}

// Each fixture's layout holds for a range of format numbers: the same bytes labelled with the other end of
// that range read to the same document, so every change of layout sits exactly where it belongs.
TEST_F(TchFileTest, EachLayoutHoldsUpToTheNextChange)
{
    const auto label = [](int32_t v) { return QByteArray::number(v).rightJustified(7, ' ') + "\r\n"; };
    struct Case {
        const char *file;
        int32_t from, to;
    } cases[] = {{"v221.tch", 221, 228}, {"v246.tch", 246, 251}, {"v276.tch", 276, 256},
                 {"v300.tch", 300, 277}, {"v341.tch", 341, 301}, {"v364.tch", 364, 368},
                 {"v369.tch", 369, 370}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.to);
        auto fixture = NewDoc();
        ASSERT_TRUE(LoadTechFile(Fixture(c.file), *fixture, false, false));
        QByteArray bytes = FixtureBytes(c.file);
        const qsizetype at = bytes.indexOf(label(c.from));
        ASSERT_GT(at, 0);
        bytes.replace(at, label(c.from).size(), label(c.to));
        auto doc = NewDoc();
        ASSERT_TRUE(LoadTechFile(WriteFile("relabelled.tch", bytes), *doc, false, false));
        EXPECT_EQ(TechFileVersion, c.to);
        ExpectSameDocument(*fixture, *doc, 1);
    }

    // Format 342 adds the dates and the author to the header, but the machine threads have no colour yet.
    auto fixture = NewDoc();
    ASSERT_TRUE(LoadTechFile(Fixture("v341.tch"), *fixture, false, false));
    fixture->DateCreate = 45000.5;
    fixture->DateUpdate = 45100.25;
    fixture->Author = u"Иванова"_s;
    QByteArray bytes = FixtureBytes("v341.tch");
    const QByteArray header = label(341) + "0\r\n";
    ASSERT_GT(bytes.indexOf(header), 0);
    bytes.replace(bytes.indexOf(header), header.size(),
                  label(342) + "0   2   0  45000.5000000000 0  45100.2500000000 0  " + ToAnsi(u"Иванова"_s) +
                      "\r\n");
    auto doc = NewDoc();
    ASSERT_TRUE(LoadTechFile(WriteFile("v342.tch", bytes), *doc, false, false));
    ExpectSameDocument(*fixture, *doc, 1);
    EXPECT_TRUE(doc->UsedMachines[1].TypeThread[1].colorname.isEmpty());
}

// A pair with one coefficient 0 reads as the default pair; 0 and 0, which a new operation has while re-grips
// are not counted, reads as it was written, so that the operation comes back as it was stored.
TEST_F(TchFileTest, AReGripPairWithOneZeroReadsAsTheDefaultPair)
{
    struct Case {
        QByteArray stored;
        float arm, arm2;
    } cases[] = {{"  0.0000  1.2000", 1.0f, 1.4f},
                 {"  1.3000  0.0000", 1.0f, 1.4f},
                 {"  1.3000  1.2000", 1.3f, 1.2f},
                 {"  0.0000  0.0000", 0.0f, 0.0f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.constData());
        // The coefficients of operation 7, the last line block.
        QByteArray bytes = FixtureBytes("current.tch");
        const qsizetype at = bytes.lastIndexOf("  1.0000  1.4000        0.00000");
        ASSERT_GT(at, 0);
        bytes.replace(at, c.stored.size(), c.stored);
        auto doc = NewDoc();
        ASSERT_TRUE(LoadTechFile(WriteFile("koef.tch", bytes), *doc, false, false));
        EXPECT_FLOAT_EQ(doc->o[3].OpKoeArmT, c.arm);
        EXPECT_FLOAT_EQ(doc->o[3].OpKoeArmT2, c.arm2);
    }
}

// A code is rebuilt with the letters of this program's language; a code never built (full stops where its
// letters stand, as a fresh line's) has no letters and reads as it was written, so that Write stores it alike.
TEST_F(TchFileTest, ACodeNeverBuiltReadsAsItWasWritten)
{
    const QByteArray fixture = FixtureBytes("current.tch");
    // The code of operation 7, the last line block: two Cyrillic letters, then "007000002X".
    const qsizetype at = fixture.indexOf("007000002X") - 2;
    ASSERT_GT(at, 0);
    struct Case {
        QByteArray stored;
        QString read;
    } cases[] = {{"............", u"............"_s}, {"..000003001.", u"..000003001."_s}, {"QQ007000002X", {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.constData());
        QByteArray bytes = fixture;
        bytes.replace(at, 12, c.stored);
        auto doc = NewDoc();
        ASSERT_TRUE(LoadTechFile(WriteFile("code.tch", bytes), *doc, false, false));
        if (c.read.isEmpty()) {
            EXPECT_EQ(doc->o[3].OpCode.mid(2), u"007000002X"_s);
            EXPECT_TRUE(BytesEqual(fixture, BuildTechFile(*doc)));
        } else {
            EXPECT_EQ(doc->o[3].OpCode, c.read);
            EXPECT_TRUE(BytesEqual(bytes, BuildTechFile(*doc)));
        }
    }
}

TEST_F(TchFileTest, WorkersSpreadTheTimeOnlyWhereNoPlaceTimesAreStored)
{
    // Format 368 stores no place times: three workers share the 12 s of operation 7.
    auto doc = NewDoc();
    ASSERT_TRUE(LoadTechFile(Fixture("v368.tch"), *doc, false, false));
    const Op &op = doc->o[3];
    EXPECT_EQ(op.OpNumWrk, 3);
    EXPECT_EQ(op.OPUCh.num, 3);
    for (int32_t k = 0; k <= 3; ++k)
        EXPECT_FLOAT_EQ(op.OPUCh.tim[k], 4.0f) << k;

    // Eight workers do not run past the five additional places.
    QByteArray eight = FixtureBytes("v368.tch");
    const qsizetype at = eight.indexOf("    1    3    1     2");
    ASSERT_GT(at, 0);
    eight.replace(at, 21, "    1    8    1     2");
    const QString file = WriteFile("eight.tch", eight);
    ASSERT_TRUE(LoadTechFile(file, *doc, false, false));
    EXPECT_EQ(doc->o[3].OPUCh.num, MaxExtraPlaces);
    EXPECT_FLOAT_EQ(doc->o[3].OPUCh.tim[5], 1.5f);

    // From format 369 on, the stored place times stay as they are.
    auto two = NewDoc();
    Op &line = Add(*two, u"Два работника"_s, 1);
    line.OpNumWrk = 2;
    line.OpTime0 = 30;
    line.OPUCh.tim = {12.5f, 17.5f, 0, 0, 0, 0};
    line.OPUCh.nom = {1, 2, 0, 0, 0, 0};
    const QString stored = Work() + "two.tch";
    ASSERT_TRUE(SaveTechFile(stored, *two));
    ASSERT_TRUE(LoadTechFile(stored, *doc, false, false));
    EXPECT_EQ(doc->o[1].OPUCh.num, 1);
    EXPECT_FLOAT_EQ(doc->o[1].OPUCh.tim[0], 12.5f);
    EXPECT_FLOAT_EQ(doc->o[1].OPUCh.tim[1], 17.5f);
}

// A full time keeps three decimals in the file, a place time two, each written as the decimal its Single
// stands for and rounded as the views round it: 74.075 s at one place stands as 74.08 on the place lines and
// reads back as 74.075 from the full time; shares of hundredths, the own place keeping the rest to the
// thousandth, and a rate of the price table in the five decimals of a rate read back as the Singles they
// were, and price alike.
TEST_F(TchFileTest, TimesAndSharesReadBackAsTheSinglesTheyWere)
{
    const float times[] = {74.075f, 74.074f, 64.005f, 0.125f, 118.0f};
    auto doc = NewDoc();
    for (const float t : times)
        for (const int32_t workers : {1, 2, 3, 6}) {
            Op &line = Add(*doc, QStringLiteral("%1 s, %2 workers").arg(double(t)).arg(workers),
                           doc->NumberOpers + 1);
            line.OpTime0 = line.OpUchTime = line.OPUCh.tim[0] = t;
            line.OpNumWrk = workers;
            if (workers > 1) {
                // The second worker at place 2; the others at the own place.
                line.OPUCh.nom[1] = 2;
                line.OPUCh.tim[1] = WorkerShare(t, workers);
                line.OPUCh.tim[0] = TimeLeft(t, SingleDecimal(line.OPUCh.tim[1]));
            }
        }
    // A rate of the price table of more decimals than the file keeps (0.0331 x 1.103).
    PriceTable.p[5][1] = 0.0331f;
    Op &rated = Add(*doc, u"0.0331 x 1.103"_s, doc->NumberOpers + 1);
    rated.OpTime0 = rated.OpUchTime = rated.OPUCh.tim[0] = 150;
    rated.OPTWNum = 5;
    SetOpGrade(rated, 2);
    EXPECT_FLOAT_EQ(doc->o[11].OPUCh.tim[1], 21.34f) << "64.005 / 3";
    EXPECT_FLOAT_EQ(doc->o[11].OPUCh.tim[0], 42.665f);
    EXPECT_FLOAT_EQ(doc->o[20].OPUCh.tim[1], 19.67f) << "118 / 6";
    const QString file = Work() + "decimals.tch";
    ASSERT_TRUE(SaveTechFile(file, *doc));
    const QByteArray bytes = ReadBytes(file);
    EXPECT_TRUE(bytes.contains("   1   0 0   0  74.08\r\n")) << "74.075 s as the view shows it";
    EXPECT_TRUE(bytes.contains("    1  0  74.08   0.00\r\n"));
    EXPECT_TRUE(bytes.contains("         74.075"));
    auto read = NewDoc();
    ASSERT_TRUE(LoadTechFile(file, *read, false, false));
    ASSERT_EQ(read->NumberOpers, doc->NumberOpers);
    for (int32_t i = 1; i <= doc->NumberOpers; ++i) {
        const Op &a = doc->o[i], &b = read->o[i];
        SCOPED_TRACE(a.OpName.toStdString());
        EXPECT_EQ(b.OpTime0, a.OpTime0);
        EXPECT_EQ(b.OpUchTime, a.OpUchTime);
        EXPECT_EQ(b.OPUCh.tim[0], a.OPUCh.tim[0]);
        EXPECT_EQ(b.OPUCh.tim[1], a.OPUCh.tim[1]);
        EXPECT_EQ(b.OpPrice, a.OpPrice);
        EXPECT_EQ(GetOpPrice(b), GetOpPrice(a));
    }
}

// A figure of more decimals than the file keeps (a file written by hand or by another program) is held in
// those decimals once read, as a typed one is: what a line shows and prices after Read is what it shows and
// prices after a Write and another Read. A percentage too small for the exact price (1e-40) is held as 0.
// Each figure is written as the decimal the windows show, not as its Single's binary value.
TEST_F(TchFileTest, FiguresAreHeldAndWrittenInTheDecimalsTheFileKeeps)
{
    using Field = float &(*)(Op &);
    const Field rate = [](Op &o) -> float & { return o.OpPrice; };
    const Field percent = [](Op &o) -> float & { return o.OpNUT; };
    const struct {
        const char *name;
        Field field;
        float sentinel;      // set before the first Write, which stores it as `written`
        const char *written; // unique in the file
        const char *inFile;  // what the file holds in its place
        float held;
    } read[] = {
        {"a rate of nine decimals", rate, 0.04509f, " 0.04509", " 0.045006789", 0.04501f},
        {"a percentage of seven decimals", percent, 3.125f, " 3.12500", " 3.2979256", 3.29793f},
        {"a percentage below the exact price's digits", percent, 2.375f, " 2.37500", " 1e-40", 0.0f},
        {"a chain's time", [](Op &o) -> float & { return o.TimChain; }, 0.625f, " 0.625", " 0.2345", 0.235f},
        {"a tack's thread", [](Op &o) -> float & { return o.LenFix; }, 3.875f, " 3.875", " 12.3456", 12.346f},
        {"a seam's length", [](Op &o) -> float & { return o.LenSeams.s[1][1]; }, 17.625f, " 17.625",
         " 99.9995", 100.0f},
        {"an additional time", [](Op &o) -> float & { return o.OpAddTime.ArmT; }, 1.875f, " 1.875",
         " 1.87549", 1.875f},
    };
    const struct {
        const char *name;
        Field field;
        float value;
        const char *written;
        float held;
    } shown[] = {
        {"a percentage typed 501.4", percent, KeptRate(501.4), " 501.40000", 501.4f},
        {"a percentage typed 128.1", percent, KeptRate(128.1), " 128.10000", 128.1f},
        {"a rate of five decimals", rate, KeptRate(0.09999), " 0.09999", 0.09999f},
        {"a chain's time not yet kept", [](Op &o) -> float & { return o.TimChain; }, 0.2345f, " 0.235",
         0.235f},
    };
    WorkInfo.APt3 = 4;
    auto doc = NewDoc();
    for (const auto &c : read) {
        Op &line = Add(*doc, QString::fromUtf8(c.name), doc->NumberOpers + 1);
        line.OpTime0 = line.OpUchTime = line.OPUCh.tim[0] = 42.525f;
        line.OpPrice = 0.04125f;
        line.LenSeams.ns = 1;
        c.field(line) = c.sentinel;
    }
    for (const auto &c : shown) {
        Op &line = Add(*doc, QString::fromUtf8(c.name), doc->NumberOpers + 1);
        line.OpTime0 = line.OpUchTime = line.OPUCh.tim[0] = 42.525f;
        c.field(line) = c.value;
    }
    const QString file = Work() + u"decimals.tch"_s;
    ASSERT_TRUE(SaveTechFile(file, *doc));
    QByteArray bytes = ReadBytes(file);
    for (const auto &c : shown)
        EXPECT_EQ(bytes.count(c.written), 1) << c.name;
    for (const auto &c : read) {
        ASSERT_EQ(bytes.count(c.written), 1) << c.name;
        bytes.replace(c.written, c.inFile);
    }
    WriteFile(QDir(Home()).relativeFilePath(file), bytes);

    auto first = NewDoc(), second = NewDoc();
    ASSERT_TRUE(LoadTechFile(file, *first, false, false));
    ASSERT_TRUE(SaveTechFile(file, *first));
    ASSERT_TRUE(LoadTechFile(file, *second, false, false));
    ASSERT_EQ(second->NumberOpers, doc->NumberOpers);
    int32_t i = 0;
    for (const auto &c : read) {
        SCOPED_TRACE(c.name);
        ++i;
        EXPECT_EQ(c.field(first->o.Edit(i)), c.held);
        EXPECT_EQ(c.field(second->o.Edit(i)), c.held);
        EXPECT_EQ(OpPriceOf(first->o[i]), OpPriceOf(second->o[i]));
    }
    // 42.525 s at 0.04501: 1.91405 is 1.9141, where the file's 0.045006789 would price 1.9139.
    EXPECT_DOUBLE_EQ(OpPriceOf(first->o[1]), 1.9141);
    for (const auto &c : shown) {
        SCOPED_TRACE(c.name);
        ++i;
        EXPECT_EQ(c.field(second->o.Edit(i)), c.held);
    }
}

TEST_F(TchFileTest, PersonnelNumbersOfEveryPlaceReadBack)
{
    struct Case {
        const char *name;
        QStringList numbers; // places 0..p
        bool unicode;
        QByteArray line;
    } cases[] = {
        {"one number alone is written as before", {u"T-0042"_s, QString()}, false, "T-0042"},
        {"a full-width number", {u"123456789012"_s, u"7"_s}, false, "1234567890127"},
        {"an empty first number", {QString(), u"55"_s}, false, "            55"},
        {"three places",
         {u"A"_s, QString(), u"C"_s, u"D"_s},
         false,
         "A" + QByteArray(23, ' ') + "C" + QByteArray(11, ' ') + "D"},
        {"hexadecimal", {u"Я1"_s, u"Б"_s}, true, "042F0031" + QByteArray("0020").repeated(10) + "0411"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t p = int32_t(c.numbers.size()) - 1;
        Op line;
        InitNewOp(line);
        for (int32_t k = 0; k <= p; ++k)
            line.oppeop[k].Tabnum = c.numbers[k];
        const QByteArray text = EncodeTabnums(line, p, c.unicode);
        EXPECT_EQ(text, c.line);
        Op back;
        InitNewOp(back);
        DecodeTabnums(text, back, p, c.unicode, TechFileFormat);
        for (int32_t k = 0; k <= p; ++k)
            EXPECT_EQ(back.oppeop[k].Tabnum, FixedWidthStr(c.numbers[k], TabnumWidth)) << k;
    }

    // Files that ran the numbers together read as older programs read them: the whole line, cut to 12
    // characters, is the number of place 0.
    Op old;
    InitNewOp(old);
    DecodeTabnums("T-42T-77", old, 1, false, TechFileFormat);
    EXPECT_EQ(old.oppeop[0].Tabnum, u"T-42T-77    "_s);
    EXPECT_EQ(old.oppeop[1].Tabnum, u"            "_s);
}

// Files before 371 kept one personnel number per line whatever its length: the line two numbers run together
// make is the number of place 0, cut to its field, and nothing is made up for the second place. From 371 on
// the same line holds a field per place.
TEST_F(TchFileTest, APersonnelLineOfAnOlderFileIsThePlaceZeroNumberOnly)
{
    const struct {
        const char *fixture;
        QString place1;
    } cases[] = {
        {"v276.tch", u"            "_s},
        {"v369.tch", u"            "_s},
        {"current.tch", u"T-0077      "_s},
    };
    const QByteArray twoNumbers = "T-0042      T-0077\r\n";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fixture);
        QByteArray bytes = FixtureBytes(QString::fromLatin1(c.fixture));
        if (!bytes.contains(twoNumbers)) {
            ASSERT_TRUE(bytes.contains("T-0042\r\n"));
            bytes.replace("T-0042\r\n", twoNumbers);
        }
        auto doc = NewDoc();
        ASSERT_TRUE(LoadTechFile(WriteFile("personnel.tch", bytes), *doc, false, false));
        const Op &op = doc->o[2]; // operation 5, at two places
        ASSERT_EQ(op.OPUCh.num, 1);
        EXPECT_EQ(op.oppeop[0].Tabnum, u"T-0042      "_s);
        EXPECT_EQ(op.oppeop[1].Tabnum, c.place1);
    }
}

TEST_F(TchFileTest, AFailedSaveKeepsTheOldFileAndSaysSo)
{
    const QString file = Work() + "model.tch";
    const QByteArray old = FixtureBytes("current.tch");
    ASSERT_TRUE(QFile::copy(Fixture("current.tch"), file));
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    auto doc = NewDoc();
    ASSERT_TRUE(LoadTechFile(file, *doc, false, false));
    doc->ComComment = u"changed"_s;

    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, u"model.tch"_s);
    {
        FileSizeLimit limit(1024);
        EXPECT_FALSE(SaveTechFile(file, *doc));
    }
    EXPECT_EQ(ReadBytes(file), old);
    EXPECT_EQ(QDir(Work()).entryList(QDir::Files), QStringList{u"model.tch"_s});

    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, u"nofolder/model.tch"_s);
    EXPECT_FALSE(SaveTechFile(Work() + "nofolder/model.tch", *doc));
    Dialogs().CheckAllUsed();
}

TEST_F(TchFileTest, VersionNumbersOutsideTheCurrentOnes)
{
    // A format-333 file stored as 3330 reads as 333; a file of a newer program is read and warned about.
    QByteArray bytes = FixtureBytes("v341.tch");
    const qsizetype at = bytes.indexOf("    341\r\n");
    ASSERT_GT(at, 0);
    auto doc = NewDoc();
    bytes.replace(at, 7, "   3330");
    ASSERT_TRUE(LoadTechFile(WriteFile("v3330.tch", bytes), *doc, false, false));
    EXPECT_EQ(TechFileVersion, 333);
    EXPECT_EQ(doc->NumberOpers, 3);
    EXPECT_EQ(VersionWarnings, 0);

    QByteArray newer = FixtureBytes("current.tch");
    newer.replace(newer.indexOf("    371\r\n"), 7, "    372");
    ASSERT_TRUE(LoadTechFile(WriteFile("v372.tch", newer), *doc, false, false));
    EXPECT_EQ(TechFileVersion, 372);
    EXPECT_EQ(doc->NumberOpers, 3);
    EXPECT_EQ(VersionWarnings, 1);
}

TEST_F(TchFileTest, HeaderOnlyAndTheKeptModel)
{
    auto doc = NewDoc();
    SetModelName(*doc, u"KEPT"_s);
    ASSERT_TRUE(LoadTechFile(Fixture("current.tch"), *doc, true, true));
    EXPECT_EQ(doc->NumberOpers, 3);
    EXPECT_EQ(doc->ComComment, u"Пальто женское, технология"_s);
    EXPECT_TRUE(doc->o[1].OpName.isEmpty());
    EXPECT_EQ(doc->NumberUsedMach, 0);
    EXPECT_EQ(doc->CurMod->dp.cm.name, u"NO_NAME"_s);

    SetModelName(*doc, u"KEPT"_s);
    ASSERT_TRUE(LoadTechFile(Fixture("current.tch"), *doc, false, true));
    EXPECT_EQ(doc->o[2].OpName, u"Стачать боковые швы"_s);
    EXPECT_EQ(doc->CurMod->dp.cm.name, u"KEPT"_s);

    // A missing file leaves an empty document and says nothing.
    EXPECT_FALSE(LoadTechFile(Work() + "missing.tch", *doc, false, false));
    EXPECT_EQ(doc->NumberOpers, 0);
    EXPECT_TRUE(Dialogs().Boxes().empty());
}
