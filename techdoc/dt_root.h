// The records of a sewing technology in memory, the reference data around it, their defaults and the shared
// instances; the chief header of the technology document and storage.
#pragma once

#include "dn_dbn.h"
#include "dn_globl.h"
#include "dt_share.h"

#include "d_model.h"

#include <QString>
#include <QStringList>

#include <array>
#include <bitset>
#include <cstdint>
#include <initializer_list>

// ---- capacities ---------------------------------------------------------------------------------------

constexpr int32_t MaxOpers = 800;
constexpr int32_t MaxNodeNumbers = 255; // node numbers 1..255
constexpr int32_t MaxOpSteps = 32;
constexpr int32_t MaxSeamSegments = 32;
constexpr int32_t MaxDopTimeElems = 200;
constexpr int32_t MaxDopTimeRows = 150; // rows the dialogs offer
constexpr int32_t MaxPlace = 300;
constexpr int32_t MaxExtraPlaces = 5;
constexpr int32_t MaxUsedMach = 400;
constexpr int32_t MaxMachines = 400;
constexpr int32_t MaxGroups = 40;
constexpr int32_t MaxNodesInGroup = 400;
constexpr int32_t MaxBrigades = 10;
constexpr int32_t MaxBrigadeWorkers = 200;
constexpr int32_t MaxTimeSteps = 1000;
constexpr int32_t MaxOpNum = 10000;

// ---- companion records --------------------------------------------------------------------------------

// Parts of the additional time, seconds.
struct ATm {
    float InCheckT = 0;
    float MidCheckT = 0;
    float OutCheckT = 0;
    float ArmT = 0;
    float FixT = 0;
    float ChainT = 0;
    float ComT = 0;
};

// One technique: its time is c1 x d1 + c2 x d2 + c3 x d3 (counts times unit seconds).
struct DopTimeElem {
    QString Name;
    int32_t c1 = 0;
    float d1 = 0;
    int32_t c2 = 0;
    float d2 = 0;
    int32_t c3 = 0;
    float d3 = 0;
};

// Element i is time[i - 1]. Most lines use none: a fresh line holds no block, and a line holds only the
// elements up to the last it uses.
struct DopTimeElements {
    int32_t n0 = 0;
    TSharedBlock<DopTimeElem, MaxDopTimeElems> time;
};

// Places of a divided operation: nom[0] the main place, nom[1..num] the additional ones; 0 = no place.
struct uchs {
    int32_t num = 0;
    std::array<uint16_t, 6> nom{};
    std::array<float, 6> tim{};
};

// Seam segments 1..32, each with values 1..4: length in cm, complexity coefficient, increase for fabric
// complexity in percent, second complexity coefficient.
struct Seams {
    int32_t ns = 0;
    std::array<std::array<float, 5>, MaxSeamSegments + 1> s{};
};

struct PeopData {
    int32_t KvalIf = 0;
    QString Tabnum;
    QString Name;
    float time = 0;
};

// The size a technology is made for.
struct sz {
    int32_t SNumber = 0;
    QString SName;
};

// Seam lengths of one machine in a technology.
struct obslen {
    float LenSeam = 0;
    float LenChains = 0;
    int32_t NPartx = 0;
    std::array<float, MaxPlace + 1> SeamPart{}; // work places 1..300; entry 0 unused
};

// One machine or auxiliary device.
struct MashData {
    int32_t TypeMach = 0;
    QString NameMachine;
    QString Comment;
    float Speed = 0;
    QString TypeSteg;
    QString NSteg;
    obslen oxx;
    std::array<float, 3> koef{};       // thread slots 1..3 at indexes 0..2; 0 = slot not used
    std::array<YarnR, 4> TypeThread{}; // thread slots 1..3; slot 0 unused
    float FirstLen = 0;
    float KoefL = 0;
    float KoefAddTm = 0;
    QString MachSpdInfo;
    QChar TypeWork;
    uint8_t TypeWorkNum = 0;
};

// Entries 1..400; entry 0 stays empty, so a lookup that finds nothing yields an empty record.
using Mchns = TSharedBlock<MashData, MaxMachines + 1>;

// Names of the operation-database groups 1..40.
using Grps = std::array<QString, MaxGroups + 1>;

struct Brgd {
    int32_t BrgdNumber = 0;
    int32_t NumberWorkers = 0;
    std::array<PeopData, MaxBrigadeWorkers + 1> Workers{}; // 1..200
};
using Bgds = std::array<Brgd, MaxBrigades + 1>; // 1..10

// Price per second at grade 1 (column 1) and factors of grades 2..9, by work kind 1..6.
using prcs = std::array<std::array<float, MaxGrades + 1>, MaxWorkKinds + 1>;
struct prctb {
    QString Name;
    bool showsalary = false;
    prcs p{};
};

// Work-information settings.
struct WkIR {
    int32_t APt1 = 0;
    int32_t Apt2 = 0;
    int32_t APt3 = 0;
    int32_t Apt4 = 0;
    QString F1;
    QString F2;
    QString F3;
    QString F4;
    bool roundup = false;
    QString RubSym;
    int32_t Char2Ln = 0;
    std::array<int32_t, 21> WordFields{}; // 1..20
    int32_t WordPicSiz = 0;
    int32_t SpaceStr = 0;
    int32_t SpaceOp = 0;
    int32_t SpaceNd = 0;
    int32_t NumSymMach = 0;
    QString TF0x;
    QString TF1x;
    QString OutFx;
};

// Division of labour for one work kind; InfoOp entries 1..800 of (operation number, second value, place).
struct LTIO {
    float SymTime = 0;
    int32_t NumWrk = 0;
    int32_t NumOps = 0;
    std::array<std::array<int32_t, 3>, MaxOpers + 1> InfoOp{};
};
using TIOArr = std::array<LTIO, 7>;

// Weights of combining work kinds (0..6) and operation types (0..8).
using MtxT = std::array<std::array<int32_t, 7>, 7>;
using MtxPO = std::array<std::array<int32_t, 9>, 9>;

struct DltTakt {
    float PlusTakt = 0;
    float MinusTakt = 0;
};

struct sops1 {
    int32_t NumberOpsForvard = 0;
    int32_t NTypeOrgOp = 0;
    int32_t NTypeOrgOpPO = 0;
    int32_t NumCir = 0;
    int32_t KoefTime = 0;
    int32_t KoefMx1 = 0;
    int32_t KoefMx2 = 0;
};

// A time step.
struct stpr {
    QString Name;
    float time = 0;
};

enum class Keyyy : uint8_t { NoKey, TypeWork, Node, Razr, NOper, PartOper, NameOper };

// No filter, then the six work-kind letters; no filter, then the eight operation-type letters.
enum class TFiltr : uint8_t {
    FNo1,
    FP1,
    FM1,
    FC1,
    FA1,
    FY1,
    FN1,
    FNo2,
    FN2,
    FZ2,
    FM2,
    FO2,
    FB2,
    FF2,
    FY2,
    FX2
};
using TFSet = std::bitset<16>; // indexed by TFiltr

// ---- the technology document ---------------------------------------------------------------------------

// One line: an operation (OpType 1) or the header of a node (OpType 2).
struct Op {
    bool delop = false;
    QString OpName;
    QString OPGid;
    QString OpCode;
    uint8_t OpType = 0;
    uint8_t OPTWNum = 0;
    uint8_t OPOpNum = 0;
    int32_t OpNum = 0;
    int32_t OpGroup = 0;
    uint16_t OPDBNum = 0;
    uint8_t OPNode = 0;
    int32_t OpMachType = 0;
    QString OpMachName;
    QString OpDepthSeam;
    float KoefTime = 0;
    float KSpeedMach = 0;
    uint8_t OPKvali = 0;
    float OpTimeM = 0;
    float OpTimeA = 0;
    float OpTime0 = 0;
    ATm OpAddTime;
    DopTimeElements OpDopTimex;
    float OpKoeArmT = 0;
    float OpKoeArmT2 = 0;
    float OpPrice = 0;
    float OpNUT = 0;
    QString OpAddMh1;
    QString OpAddMh2;
    QString OpAddMh1Com;
    QString OpAddMh2Com;
    uint16_t OpNPart = 0;
    uchs OPUCh;
    int32_t OpIDx = 0;
    int32_t OpLevel = 0;
    int32_t OpCurUch = 0;
    float OpUchTime = 0;
    float OpCurTime = 0;
    int32_t OpNumWrk = 0;
    std::array<PeopData, 6> oppeop{};
    QString OpComment;
    int32_t OpBarCode = 0;
    QString OpPicName;
    bool OPPicStretch = false;
    QString OpMachSpd;
    int32_t NumStep = 0;
    std::array<QString, MaxOpSteps> OpSteps{};
    uint16_t OPVer = 0;
    bool OPErr = false;
    int32_t OPSLine = 0;
    int32_t OPLines = 0;
    uint8_t OPLine = 0;
    bool OpDuplex = false;
    QString OpShName;
    uint8_t NumChain = 0;
    float LenChain = 0;
    float TimChain = 0;
    uint8_t NumFix = 0;
    float LenFix = 0;
    float TimFix = 0;
    int32_t NumL = 0;
    Seams LenSeams;
};

// One whole technology: a header, line slots 0..800, the model and the machines it uses. Slot 0 is the header
// line of a database file and a work slot. Copies share their lines until one side writes (see TSharedSlots);
// a copy is made by assignment only, so that no document is copied by accident.
struct Ops {
    Ops() = default;
    Ops(const Ops &) = delete;
    Ops &operator=(const Ops &) = default;

    bool packx = false;
    bool divided = false;
    bool OPNewDivProc = false;
    // Day numbers from 30 December 1899 with the time of day as the fraction; a float would lose minutes.
    double DateCreate = 0;
    double DateUpdate = 0;
    QString Author;
    QString ComComment;
    uint8_t TimeUnit = 0;
    int32_t NumberOpers = 0;
    TSharedSlots<Op, MaxOpers + 1> o;
    sz ThrSize;
    int32_t NormaNumWorkers = 0;
    float CalcTaktStr = 0;
    TSharedValue<ModelRec> CurMod; // the model of the technology; read with ->, written through Edit()
    int32_t NumberUsedMach = 0;
    Mchns UsedMachines;
    bool FormByParts = false;
    uint8_t OpSortType = 0;
};

class TOperUndo;

// ---- shared instances ----------------------------------------------------------------------------------

// The three documents, allocated by AllocTechDocs and freed by FreeTechDocs.
extern Ops *CurOps;
extern Ops *DBOps;
extern Ops *NodeOps;
extern TOperUndo *OperUndo;

extern Op CurOp;
extern MashData CurMach;
extern MashData CurAddMach;
extern Mchns MachDB;
extern int32_t MachDBCount;
extern Mchns AddMachDB;
extern int32_t AddMachDBCount;
extern Grps GroupNames;
extern int32_t GroupCount;
extern int32_t CurGroup;
extern QStringList NodeNames;
extern int32_t CurNode;
extern WkIR WorkInfo;
extern Bgds Brigades;
extern int32_t BrigadeCount;
extern prctb PriceTable;
extern std::array<stpr, MaxTimeSteps + 1> TimeSteps; // 1..1000
extern int32_t TimeStepCount;
extern std::array<ThrType, MaxThreadTypes + 1> ThreadTypes; // 1..10
extern int32_t ThreadTypeCount;

// ---- defaults -----------------------------------------------------------------------------------------

// The settings a new line takes its defaults from; read once per clear of a whole document.
struct NewOpSettings {
    int32_t OpGroup = 1;
    QString OpDepthSeam;
};
NewOpSettings ReadNewOpSettings();

// A new GUID in the registry text form, "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
QString NewGuidText();

void InitNewOp(Op &op);
void InitNewOpWith(Op &op, const NewOpSettings &settings);
// The re-grip coefficients as a file gives them: a pair with one of them 0 takes the defaults 1.0 and 1.4;
// 0 and 0, the pair of an operation made while re-grips are not counted, stays, so that reading the file
// back gives the operation it stored.
void SettleRegripPair(Op &op);
void ClearAllOps(Ops &doc);
void ClearTechDoc(Ops &doc);
// Every part of ClearTechDoc but the lines, which keep their values until a TFreshLines renews them.
void ClearTechDocButLines(Ops &doc);
// The document's model reference brought to the size its header holds: the size by number and name, and that
// size alone chosen in the size list, as the model choice "techdp.dat" and the technology files keep it.
// Every path that gives the technology another model or size ends with it; a reference already so is not
// touched, so that it stays shared with the undo steps.
void SettleModelChoice(Ops &doc);

// The lines of a document made new one at a time, slot 0 first: each a fresh line of its own (a new GUID),
// kept in the room of what the slot held when no copy shares it. A reader renews each slot just before it
// fills it, while the slot's memory is at hand; the slots it did not come to are renewed when this ends.
class TFreshLines
{
public:
    explicit TFreshLines(Ops &doc);
    TFreshLines(const TFreshLines &) = delete;
    TFreshLines &operator=(const TFreshLines &) = delete;
    ~TFreshLines() { RenewRest(); }

    Op &RenewNext() { return Renew(0); }
    void RenewRest();
    // The value every slot is renewed to, but for its GUID.
    const Op &Fresh() const { return fresh_; }
    // Texts a reader writes into every line it reads, whatever the file holds, named by where they lie in
    // Fresh(): RenewNextToRead leaves them as they were, room and old text, for the reader to overwrite,
    // instead of emptying them first. A line the reader does not finish must then be renewed whole.
    void LeaveFilledTexts(std::initializer_list<const QString *> texts);
    // It also asks for the memory of the lines after it, which a reader comes to while that memory arrives.
    Op &RenewNextToRead();

private:
    Ops &doc_;
    Op fresh_;
    std::size_t next_ = 0;
    uint64_t filled_ = 0; // the texts left, by their place in the order of a line's texts
    uint64_t guid_ = 0;   // the GUID's place, a text every renewal writes anew
    Op &Renew(uint64_t left);
};
void ClearMashData(MashData &mach);
void ClearMachList(Mchns &list, int32_t &count);
void ClearPeopData(PeopData &worker);
void ClearBrigades();
void ClearTimeSteps();
void ClearOpsDBBuffer();
void ClearNodeBuffer();
void InitPriceTable(prctb &table);
void InitWorkInfo();
void InitMtxT(MtxT &m);
void InitMtxPO(MtxPO &m);
void InitDltTakt(DltTakt &d);
void InitTIOArr(TIOArr &a);
void InitSops1(sops1 &s);

// ---- life of the unit ---------------------------------------------------------------------------------

// At program start, before the main window: letters, names and font from the language file.
void StartTechRecords();
// At the program's end.
void EndTechRecords();
// The main window's part: allocates and clears the documents, tables and undo; frees them at its end.
void AllocTechDocs();
void FreeTechDocs();
