// The open model TMemMod: the pieces of one model packed in memory, fetched graded and placed, stored,
// added, deleted and arranged on the drawing surface, with the program's undo ring (pattern model store).
#pragma once

#include "d_det.h"
#include "d_model.h"
#include "d_plotgrade.h"
#include "dt_share.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class QAction;
class QObject;
class TDataTextReader;
class TDataTextWriter;

// Piece positions of an open model, used from 1.
constexpr int32_t ModelPositionSlots = 200;
// The undo ring's depth is held to this; its tables have one slot more.
constexpr int32_t MaxUndoDepth = 999;

// ---- positions ----------------------------------------------------------------------------------------

// Attribute bits of detpos.ShowT.
constexpr int32_t atrPlaceholder = 0;
constexpr int32_t atrOnScreen = 1;
constexpr int32_t atrSelected = 2;
constexpr int32_t atrMirrored = 3;
constexpr int32_t atrSymmetric = 4;
constexpr int32_t atrHidden = 6;
constexpr int32_t atrMirrorState = 7;

// The place of one piece on the drawing surface. Angles are radians. The marker has a record of the same name:
// a namespace of its own keeps the two types (and their inline members) apart in a program that links both.
namespace memmodrec
{
struct detpos {
    float ADXP = 0;
    float ADYP = 0;
    float ADAng = 0;
    float ADMAng = 0;
    float ADIX = 0;
    float ADAX = 0;
    float ADIY = 0;
    float ADAY = 0;
    uint16_t zeroingrul = 0;
    activepoint AP;
    uint16_t ShowT = 0;
    int8_t GroupN = 0;
    float gx = 0;
    float gy = 0;
    detpoint glp;
    detpoint glp2;
};
} // namespace memmodrec
using memmodrec::detpos;

using screenmodel = std::array<detpos, ModelPositionSlots + 1>; // [1..200]

// ---- the model buffer ---------------------------------------------------------------------------------

enum showdettype : uint8_t {
    ShowDetMirror,
    ShowSelectDet,
    ShowOrder,
    ShowSelectComp,
    DetGRD,
    PntRule,
    ShowDetPnt,
    ShowDetLine,
    ShowDetInner,
    GRDShowOnlyPnt,
    ShowDetid,
    ShowDetMark,
    ShowSew,
    ShowMargin,
    ShowCPN,
    ShowCover,
    ShowPntId,
    ShowDetRunIn,
    ShowDetMeasure
};

// A grading-rule store sized to its rows.
struct VarRuleBuf {
    int16_t ncr = 0;
    int32_t ncrdim = 0;
    uint16_t ngr = 0;
    std::array<int32_t, RuleSlots + 1> ndim{};
    std::array<uint16_t, RuleSlots + 1> num{};
    std::vector<ruleint> p; // from 0
};

// One piece in its base size, packed: the seam line and inner points only, the contour is rebuilt on fetch.
struct detbuf {
    std::vector<detpoint> w; // from 0: seam points, then inner points
    VarRuleBuf pri;
    VarRuleBuf pro;
    VarRuleBuf rb;
    uint16_t inrpoint = 0;
    uint16_t sewpoint = 0;
    uint8_t nmark = 0;
    detmarks mark{};
    std::array<uint16_t, RuleSlots + 1> ngrpri{};
    std::array<QString, RuleSlots + 1> id;
    DetDescr dscr;
    detpoint center;
    detpoint olp;
    detpoint olp2;
    detpoint tol;
    detpoint tol2;
    int16_t ra = 0;
    int16_t rma = 0;
    bool mirr = false;
    bool oncor = false;
    bool ovouse = false;
    QString sewcor;
    QString ovocor;
    xvalue xv;
};

// The piece buffers are shared between the model buffer and its undo snapshots; a store gives the one
// piece it writes a buffer of its own, so a snapshot costs the pieces that changed since the last one.
using bpn = TSharedSlots<detbuf, ModelPositionSlots + 1>; // [1..200]

// A piece whose file could not be read when the model was opened: its place, the header the model file gave
// it and the file. It stays a placeholder, and a save writes its header back as it was read.
struct unreadpiece {
    int32_t n = 0;
    OneDetInf inf;
    QString file;
};

// The buffer a drawing window or dialog owns and hands to its TMemMod. Heap only.
struct ModXY {
    bool wsew = false;
    showdettype st = ShowDetMirror;
    QObject *tix = nullptr; // the page of the view that owns the buffer
    float x0pnt = 0;
    float y0Pnt = 0;
    ModelRec md;
    bpn d;
    std::vector<unreadpiece> unread;
};

// ---- program-wide state -------------------------------------------------------------------------------

// Grows with every deletion of a piece; LoadAllDet sets it to 0.
extern int32_t ModelChangeCounter;
// The hourglass of the long operations: called with true before and false after. Empty in tests.
extern void (*MemModBusyHook)(bool on);

// ---- the open model -----------------------------------------------------------------------------------

// About 80 KB with its position table: hold it on the heap.
class TMemMod
{
public:
    bool loadinfo = true;
    bool tmpmodel = false;
    ModXY *cm = nullptr; // the caller's, never freed here
    QStringList str;     // the model's notes
    bool usezeroingrule = false;
    screenmodel p;

    explicit TMemMod(ModXY *c);
    void Done();

    // Undo ring, one for the program; depth from "krvtmod"/"memory".
    void InitUndo();
    void EndUndo();
    void SaveUndo(QObject *ap);
    void Undo(int32_t k);
    void SetUndoAction(QAction *bb, QAction *bf);

    // Fetching pieces.
    bool ADGetDet(DetRec &d, int32_t cs, int32_t n);
    bool ADGetCSDet(DetRec &d, int32_t n);
    bool ADGetBaseDet(DetRec &d, int32_t n);
    void ADGetDet0(DetRec &d, int32_t cs, int32_t n);
    void ADDoOper(DetRec &d, int32_t n);
    // The turn and mirror of position n applied to piece d, without its place on the desk: what a piece's
    // width and height are measured on, the same wherever it lies.
    void ADTurnDet(DetRec &d, int32_t n) const;
    void ADGetDetPolus(int32_t n, float &dx, float &dy);
    // Moves the packed piece d of position n so that its extent is centred on its origin, as a reader centres
    // a piece it loads, and gives the place that origin then has in the model: what the model file keeps for
    // the piece, so that it opens where it is shown.
    void CentreForFile(DetRec &d, int32_t n, float &xp, float &yp) const;
    void FormDetInf(DetRec &d, int32_t cs, int32_t n, ModelRec &cmod);
    void ADCalcDetMinMax(int32_t n, float &xi, float &yi, float &xa, float &ya);
    void ADGetMinMaxXY(int32_t n, float &xi, float &yi, float &xa, float &ya);

    // Storing pieces.
    void ADHold1Det(DetRec &d, int32_t n);
    void ADHoldDet(DetRec &d, int32_t n);
    void ADSave1Det(DetRec &d, int32_t i);
    void ADSaveClone(DetRec &d, int32_t i);
    void ADLoadDet(int32_t cs, int32_t i, bool &exs);
    bool LoadAllDet();
    void ADSaveTMPMod();
    void SaveModelSpec();

    // Adding, deleting, exchanging.
    bool ADAddDet(DetRec &d, float xp, float yp);
    bool ADAddClone(DetRec &d, float xp, float yp);
    void ADDelDet(int32_t n, bool &delclones);
    void ADDelGroup(int32_t n);
    void ADChangeDet(int32_t n0, int32_t n1);
    void ADInitDetBySpec(int32_t n);
    void ADInitGroupInSpec(int32_t n);

    // Positions and attributes.
    void ADInitShow0(bool tmpmod);
    void ADInitDetPos(int32_t i);
    void AD0Oper(int32_t n);
    bool ADTestDetAtr(int32_t i, int32_t t) const;
    void ADBSetDetAtr(int32_t i, int32_t t);
    void ADBClrDetAtr(int32_t i, int32_t t);
    void ADChangeDetAtr(int32_t i, int32_t t);
    void ADCopyShowT(int32_t f, int32_t t);
    void ADNullSymm(bool all);
    int32_t ADNdet(int32_t t) const;
    int32_t NADOnScr() const;
    int32_t IOnScr() const;
    void NxtOnscr(int32_t n);
    bool ADRealDet(int32_t i) const;
    // Piece i could not be read from its file when the model was opened.
    bool ADUnreadDet(int32_t i) const;
    // What a report or an export says of a placeholder it leaves out: the file the piece was not read from
    // (ADLeftOutNote), and that after the piece's number and name (ADLeftOutText).
    QString ADLeftOutNote(int32_t i) const;
    QString ADLeftOutText(int32_t i) const;
    // Those texts for every placeholder shown on screen, in position order.
    QStringList ADLeftOutTexts() const;
    void ADSetActivePnt(const activepoint &a);
    void ADSetZeroingRulex(const activepoint &a);
    void Assign(const TMemMod &a);
    bool BuildAllSews();
    bool ClearAllSews();

    // Lookups and lists.
    int32_t FindDetById(int32_t id) const;
    int32_t FindParent(int32_t i) const;
    bool ExistClone(int32_t id) const;
    bool ExistXValues() const;
    void CollectXValues(xvalue &x) const;
    void CreateModelBMPList(QStringList &lst);
    int32_t TransitDetSections();

    // Arrangement on the surface.
    void ADMakeLO(int32_t x, int32_t y, bool onlyvisible);
    void ADDoRotateGroup(int32_t n, float a, bool apnt, float x, float y);
    void ADDoMirrorGroup(int32_t n, float a, bool apnt, float xp, float yp);
    void ADChangeMirrorAtr(int32_t n, float a);
    void ADMirrorActivePnt(int32_t i);
    void ADDoSymmetry(int32_t n);
    bool ADRotated(int32_t i) const;
    bool ADExistRotated(bool all) const;
    float ADScrAngle(int32_t i) const;
    QString ADRotAngle(int32_t n);
    bool DoDet0Rotation(int32_t i);
    void ADHoldRotatedGroup(int32_t n);
    bool GroupFormed(float x, float y, float cx, float cy, int32_t &iact);
    void GroupDestroy(int32_t ia, bool all);
    bool IsGroupDet(int32_t i, int32_t &gr) const;
    // The pieces of n's group in position order; n alone when it is in no group.
    std::vector<int32_t> GroupMembers(int32_t n) const;
    void ADGroupMinMax(int32_t n, float &xi, float &yi, float &xa, float &ya, bool invert);

    // Length formulas: references ~P1_P2.D~ (along the contour of piece D) and |P1.D1_P2.D2| (straight
    // distance), "@id" for a piece by its id, "&" codes of the model, the rest evaluator syntax.
    float CalcLenFlt(const QString &s, int32_t z, bool &err);
    QString SysCalcLen(const QString &s, int32_t z);
    QString DOcCalcLen(const QString &s, int32_t z);
    float CalcSecLen(int32_t n, int32_t sz, const QString &n1, const QString &n2);
    float CalcLineLen(int32_t dn1, int32_t dn2, int32_t sz, const QString &ps1, const QString &ps2);
    void CheckDetIds(QString &s) const;
    void GetID(QString &s, qsizetype i0, qsizetype ie, QString &p1id, QString &d1id, QString &p2id,
               QString &d2id) const;
    bool DoSubStitute(QString &s, int32_t z);
    // The model's measure table for the size.
    void ActualLen(int32_t size);
    void ActualSizeChart(sizechart &sl);
    float CalcGradeDLLen(const QString &s0, const dlgprocessor &dp);

    // Grades plot jobs: every real piece in every size in use, nested over each other.
    bool GradesTOPlotQue(ModelRec &mm, const calcgrdparam &gr, uint8_t copyx, bool que, plotgrade &pltgrd,
                         QString &fn);
    void CalcPlotDet(SizeRec &sz, int32_t i, bool GradeBSym, pltgradedet &gd);
    void DetsTOPGFile(ModelRec &mm, bool sew, bool GradeBSym, plotgrade &pltgrd);

    // The whole model as one text: selection, model header, each piece placed with its position.
    void SaveModelInFile(TDataTextWriter &text);
    // Written whole through the safe save; a failure shows "cm012", keeps the old file and gives false.
    bool SaveModelOnDisk(const QString &path, const QString &fn);
    bool LoadModelFromFile(TDataTextReader &text, bool tmp);
    bool LoadModelFromDisk(ModXY &c, const QString &path, const QString &fn, bool tmp);

private:
    // The number of pieces of the open model, within the position table.
    int32_t PieceCount() const;
    bool ValidPos(int32_t i) const { return i >= 1 && i <= ModelPositionSlots; }
    void PackDet(const DetRec &d, detbuf &b) const;
    void UnpackDet(const detbuf &b, DetRec &d, int32_t n, bool bounds = true) const;
    void FetchDet(DetRec &d, int32_t cs, int32_t n, bool placed);
    void MakePlaceholder(DetRec &d);
    void DeletePieceFiles(int32_t n);
    void WriteTempFile(DetRec &d, int32_t i);
    void StoreDet(DetRec &d, int32_t i, bool clone);
    void FetchStored(DetRec &d, int32_t n);
    void StoreKeepingPlace(DetRec &d, int32_t n);
    bool AddDet(DetRec &d, float xp, float yp, bool clone);
    const unreadpiece *UnreadRecord(int32_t i) const;
    void DropUnreadRecord(int32_t i);
    double LayoutTrial(int32_t W, int32_t H, float a, float b, float c);
    void RotatePos(int32_t n, float a, bool apnt, float x, float y);
    void MirrorPos(int32_t n, float a, bool apnt, float x, float y);
    // Piece n, or its whole group, turned by a or mirrored about the axis at angle a; clones follow.
    void MoveGroup(int32_t n, float a, bool apnt, float x, float y, bool mirror);
    std::vector<int32_t> ClonesOf(int32_t n) const;
    void FollowParent(const DetRec &d, int32_t n);

    // Work room of the fetch's grading, kept between fetches.
    std::unique_ptr<pntarray> gradeScratch_;

    // Width and height of each piece or group box of the current layout, by its first piece.
    std::vector<std::pair<float, float>> layoutBoxes;
};

// Opens the model that dp names into t on buf; false (with the model record emptied) when it cannot be read.
bool OpenModelInMemMod(dlgprocessor &dp, TMemMod &t, ModXY &buf);
// Opens the model of the work selection file as the instance's temporary model.
bool OpenTempModelInMemMod(TMemMod &t, ModXY &buf);

// The transit files the suite's pattern editor reads, in the work folder.
QString TransitDetFileName();
QString TransitModelFileName();
