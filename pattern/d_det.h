// The piece record DetRec, its resets, point predicates and point-list operations (pattern model store).
#pragma once

#include "d_capacity.h"
#include "d_modelnamer.h"

#include <QPoint>
#include <QString>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// ---- capacities and table sizes ------------------------------------------------------------------------

// Slots of the point tables p and w (used from 1).
constexpr int32_t DetPointSlots = 1546;
// Slots of the mark table (used from 1); adding stops earlier, at MaxDetMarks.
constexpr int32_t DetMarkSlots = 40;
// Mark guide points may be appended up to this many points in all.
constexpr int32_t MaxDetPointsWithGuides = 1196;
constexpr int32_t MaxPointPid = 4096;
constexpr int32_t MaxDetRules = 200;
constexpr int32_t RuleSlots = 250;
constexpr int32_t RuleRowSlots = 500; // rows 0..500
constexpr int32_t DetDescrSlots = 32;

// ---- bits of detpoint.t -------------------------------------------------------------------------------

constexpr int32_t ptControl = 0;
constexpr int32_t ptSectionEnd = 1;
constexpr int32_t ptNotch = 2;
constexpr int32_t ptAux = 3;
constexpr int32_t ptRuleMirror = 4;
constexpr int32_t ptRuleX = 5;
constexpr int32_t ptRuleY = 6;
constexpr int32_t ptMark = 7;
constexpr int32_t ptSplitLine = 8;
constexpr int32_t ptMirrorOption = 9;
constexpr int32_t ptOnContour = 10;
constexpr int32_t ptLineEnd = 11;
constexpr int32_t ptClosedLine = 12;
constexpr int32_t ptCut = 13;
constexpr int32_t ptAltLine = 14;
constexpr int32_t ptMirrored = 15;

// ---- bits of detpoint.clt (bits 0-2 hold the line kind) ------------------------------------------------

constexpr int32_t ptDashed = 4;
constexpr int32_t ptInvisible = 5;
constexpr int32_t ptBezier = 7;

// ---- special codes of detpoint.at (1..40 are mark numbers) ---------------------------------------------

constexpr int8_t atGrainStart = -1;
constexpr int8_t atCenter = -2;
constexpr int8_t atTolerance1 = -3;
constexpr int8_t atTolerance2 = -4;
constexpr int8_t atGrainEnd = -5;
constexpr int8_t atLineMark = -6;
constexpr int8_t atInscription = -7;
constexpr int8_t atCenterMark = -8;
constexpr int8_t atSymbolMark = -9;
constexpr int8_t atGrainSource = -11;
constexpr int8_t atDeleted = -13;
constexpr int8_t atAltLineEnd = -15;
constexpr int8_t atLinkedPoint = -17;

// ---- records ------------------------------------------------------------------------------------------

// Copies a text the way operator= does, without the library's call when both texts are null: most texts of
// points, marks and rules are, and a fetch of a piece copies whole tables of them.
inline void AssignText(QString &to, const QString &from)
{
    if (!to.isNull() || !from.isNull())
        to = from;
}

// The values of a point apart from its ids, copied as one block.
struct detpointvalues {
    float x = 0;
    float y = 0;
    uint16_t t = 0;
    int16_t r = 0;
    int16_t c = 0;
    uint8_t ct = 0;
    uint8_t clt = 0;
    uint8_t nt = 0;
    int8_t at = 0;
    int16_t ax = 0;
    int16_t ar = 0;
    int16_t rma = 0;
    int16_t pid = 0;
    int16_t npid = 0;
    bool sel = false;
    int16_t v = 0;
};

struct detpoint : detpointvalues {
    QString ids;

    detpoint() = default;
    detpoint(const detpoint &) = default;
    detpoint(detpoint &&) noexcept = default;
    detpoint &operator=(detpoint &&) noexcept = default;
    detpoint &operator=(const detpoint &o) noexcept
    {
        static_cast<detpointvalues &>(*this) = o;
        AssignText(ids, o.ids);
        return *this;
    }
};

using pntarray = std::array<detpoint, DetPointSlots + 1>;
using TPointArray = std::array<QPoint, DetPointSlots + 1>;
using ABOVOIDTab = std::array<detpoint, 3000 + 1>;

// A work list of line ends or section start/end pairs: 4608 bytes in the original layout.
struct DetLineList {
    int32_t count = 0;
    std::array<uint16_t, 2302 + 1> items{};
};

struct detstat {
    uint8_t DetSource = 0;
    uint16_t UserCode = 0;
    double CrtDate = 0;
    double LastDate = 0;
};

struct OneDetInf {
    QString detname;
    float xp = 0;
    float yp = 0;
    uint8_t ndet = 0;
    float rotangle = 0;
    float newrangle = 0;
    float maxangpm = 0;
    uint16_t wrd0 = 0;
    uint16_t wrd1 = 0;
    uint8_t cmpnum = 0;
    QString cmpname;
    uint8_t unitnum = 0;
    QString unitname;
    QString artname;
    uint16_t detid = 0;
    uint16_t prntid = 0;
    uint16_t layerpen = 0;
    int8_t vh = 0;
    int8_t vd = 0;
    int8_t vd0 = 0;
    uint8_t idx = 0;
    int32_t clr = 0;
    std::array<uint8_t, 32> cls{};
    detstat stat;
    float kx = 0;
    float ky = 0;
    float kxd = 0;
    float kyd = 0;
    float kxu = 0;
    float kyu = 0;
    QString comment;
    int32_t cstr = 0;
    detpoint sl;
    detpoint sl2;
};

// The values of a mark apart from its texts.
struct detmarkvalues {
    uint8_t tp = 0;
    int32_t c = 0;
    uint8_t ftx = 0;
    float x = 0;
    float y = 0;
    float px = 0;
    float py = 0;
    int32_t a = 0;
    int32_t idm = 0;
};

struct detmark : detmarkvalues {
    QString name;
    QString savename;
    QString xvn;

    detmark() = default;
    detmark(const detmark &) = default;
    detmark(detmark &&) noexcept = default;
    detmark &operator=(detmark &&) noexcept = default;
    detmark &operator=(const detmark &o) noexcept
    {
        static_cast<detmarkvalues &>(*this) = o;
        AssignText(name, o.name);
        AssignText(savename, o.savename);
        AssignText(xvn, o.xvn);
        return *this;
    }
};

using detmarks = std::array<detmark, DetMarkSlots + 1>;

// One seam of the piece description: six 32-bit fields.
struct detsew {
    int32_t frompid = 0;
    int32_t topid = 0;
    int32_t sewtype = 0;
    float factor = 0;
    float length = 0;
    float dist = 0;
};

// A contour-part slot: a short text of at most 31 characters (length byte first) that the contour-part
// routines also use as a packed record, so it is kept as raw bytes.
using cpnslot = std::array<uint8_t, 32>;

struct DetDescr {
    uint16_t NCPN = 0;
    std::array<cpnslot, DetDescrSlots + 1> CPN{};
    QString cpnlist;
    uint16_t NSew = 0;
    std::array<detsew, DetDescrSlots + 1> SewL{};
    uint8_t cver = 0;
};

struct xvalue {
    QString xv1;
    QString xv2;
    QString xrep;
    QString xv1n;
    int16_t rep0 = 0;
    int16_t repa = 0;
    float ang = 0;
    bool egx = false;
};

struct ruleint {
    uint16_t sizedim = 0;
    float dx = 0;
    float dy = 0;
    float d1 = 0;
    float d2 = 0;
    float db = 0;
};

struct RuleRec {
    uint16_t num = 0;
    uint8_t typ = 0;
    uint16_t nsz = 0;
    uint16_t ngr = 0;
    bool inact = false;
    uint16_t ndim = 0;
    std::array<ruleint, RuleRowSlots + 1> p{};
    bool shortformat = false;
};

struct fullrule {
    int32_t detnum = 0;
    int32_t surname = 0;
    uint16_t num = 0;
    QString id0;
    uint8_t rt = 0;
    uint16_t bsize = 0;
    uint16_t nsz = 0;
    uint16_t ngr0 = 0;
    uint16_t ngrpri = 0;
    bool existpref = false;
    RuleRec pri;
    RuleRec pro;
    RuleRec r;
};

// Row totals and offsets are 32-bit: 200 rules of 501 rows pass 65535. No file carries them.
struct RuleBuf {
    int16_t ncr = 0;
    int32_t ncrdim = 0;
    int32_t detnum = 0;
    std::array<int32_t, RuleSlots + 1> ndim{};
    std::array<uint16_t, RuleSlots + 1> num{};
    std::vector<ruleint> p; // from 0
};

struct FullRuleBuf {
    int32_t detnum = 0;
    uint16_t bsize = 0;
    uint16_t ngr0 = 0;
    uint16_t mxsize = 0;
    std::array<uint16_t, RuleSlots + 1> ngrpri{};
    std::array<QString, RuleSlots + 1> id0;
    RuleBuf pri;
    RuleBuf pro;
    RuleBuf r;
    uint16_t zr = 0;
};

// One pattern piece, about 230 KB: hold it on the heap and pass it by reference; it copies
// correctly as a value when a copy is really wanted. A new record is all zeros; ClearDet makes it empty
// and valid.
struct DetRec {
    uint16_t npoint = 0;
    uint16_t inrpoint = 0;
    uint16_t sewpoint = 0;
    pntarray p{};
    pntarray w{};
    uint8_t nmark = 0;
    detmarks mark{};
    FullRuleBuf r;
    DetDescr dscr;
    float sqre = 0;
    QString stname;
    OneDetInf inf;
    detpoint olp;
    detpoint olp2;
    detpoint center;
    detpoint tol;
    detpoint tol2;
    detpoint markercenter;
    QString sewcorrection;
    QString ovocorrection;
    modelnamer model;
    QString filename;
    int32_t det = 0;
    int32_t size = 0;
    int32_t basesize = 0;
    uint16_t ngr0 = 0;
    uint16_t nsizes = 0;
    QString sizename;
    QString size1;
    QString size2;
    QString modname1;
    QString modname2;
    QString modname3;
    QString modname4;
    uint16_t allpoint = 0;
    uint16_t vpoint = 0;
    uint8_t NamePntCount = 0;
    TPointArray v{};
    int16_t nxi = 0;
    int16_t nxa = 0;
    int16_t nyi = 0;
    int16_t nya = 0;
    int32_t xgmi = 0;
    int32_t xgma = 0;
    int32_t ygmi = 0;
    int32_t ygma = 0;
    int16_t raxx = 0;
    int16_t rma = 0;
    int16_t rotx = 0;
    bool mirrd = false;
    bool useovo = false;
    bool oncorrection = false;
    xvalue xv;
    bool rulesinbuf = false;
    bool descrinbuf = false;
    bool markignoreoriline = false;
    bool sectype = false;
    uint16_t krvtmodver = 0;
};

// A stretch of a piece copied out for editing, measuring or drawing. Large as well: heap only.
struct detsection {
    uint16_t npoint = 0;
    uint16_t vpoint = 0;
    int32_t ncontour = 0;
    int32_t n1 = 0;
    int32_t n2 = 0;
    pntarray p{};
    TPointArray v{};
    detmark mx;
    int32_t det = 0;
    int32_t size = 0;
    OneDetInf inf;
    FullRuleBuf r;
    uint8_t nmark = 0;
    detmarks mark{};
    int16_t ra = 0;
    int16_t rma = 0;
    bool mirrd = false;
    QString trans;
    xvalue x;
    detpoint t;
    detpoint o1;
    detpoint o2;
};

struct activepoint {
    int32_t det = 0;
    int32_t size = 0;
    int32_t pnt = 0;
    int32_t epnt = 0;
    int32_t detid = 0;
    int32_t tpnt = 0;
    int32_t tepnt = 0;
    int32_t npoint = 0;
    int32_t sewpoint = 0;
    int32_t shortsec = 0;
    int32_t n1 = 0;
    int32_t n2 = 0;
    int32_t xs = 0;
    int32_t ys = 0;
    float x0 = 0;
    float y0 = 0;
    int16_t namepntdlg = 0;
    float line = 0;
    float dist = 0;
    bool init = false;
    bool inner = false;
    bool edge = false;
    bool actline = false;
    detpoint p;
    detpoint p0;
    detpoint p1;
};

// ---- error boxes --------------------------------------------------------------------------------------

// The piece routines show their error boxes through this hook, so that the store needs no window code.
// The program points it at its message boxes at start-up; it gets the message key, the built-in text and
// the number that replaces "%i". By default the text goes to the log.
// The prefix (a piece number, or a first message) is shown before the text.
using DetErrorHook = void (*)(const QString &prefix, const QString &key, const QString &text, int32_t value);
extern DetErrorHook DetErrorBox;
void DefaultDetErrorBox(const QString &prefix, const QString &key, const QString &text, int32_t value);
// The "piece full of points" box ("cm039" with the limit) through DetErrorBox.
void PointRoomBox(int32_t limit, const QString &prefix = QString());

// ---- resets -------------------------------------------------------------------------------------------

void ClearDetPoint(detpoint &p);
void ClearActivePoint(activepoint &a);
void ClearDetInf(OneDetInf &inf);
void ClearRuleBuf(RuleBuf &b);
void ClearFullRuleBuf(FullRuleBuf &b);
void ClearRuleRec(RuleRec &rr);
void ClearFullRule(fullrule &fr);
void ClearDetDescr(DetDescr &d);
void ClearXValue(xvalue &x);
void ClearDetPoints(DetRec &d);
void ClearDet(DetRec &d);
// ClearDet without the point tables and their counts.
void ClearDetFields(DetRec &d);
// ClearDetFields but for the marks, the rule ids and the description, for a caller that writes all of them.
void ClearDetFieldsButTables(DetRec &d);
void ClearDetSection(detsection &s);
void InitDetSection(detsection &s);
void ClearGrainLine(DetRec &d);
void MakeRectDet(DetRec &d, bool clear, float hw, float hh);

// ---- point predicates and accessors -------------------------------------------------------------------

bool SamePoint(const detpoint &a, const detpoint &b);
bool IsContourClosed(const DetRec &d);
bool IsMarkPoint(const detpoint &p);
bool IsCutPoint(const detpoint &p);
bool IsAltLinePoint(const DetRec &d, int32_t i);
bool IsKeyPoint(const detpoint &p);
bool IsRuleControlPoint(const detpoint &p);
bool IsInvisiblePoint(const detpoint &p);
void SetInvisiblePoint(detpoint &p, bool on);
bool IsDashedPoint(const detpoint &p);
bool IsBezierPoint(const detpoint &p);
int32_t GetPointLineKind(const detpoint &p);
bool IsSingleInnerPoint(const DetRec &d, int32_t i);
bool HasGrainLine(const DetRec &d);
bool HasCenterPoint(const DetRec &d);
bool IsDetOnFold(const DetRec &d);
bool IsDetOnDoubleFold(const DetRec &d);
int32_t DetFoldFactor(const DetRec &d);
bool IsRotAngleZero(const DetRec &d);
// allpoint within the point tables, whatever a damaged count says; inline, as loops over a piece's points
// test it at every step.
inline int32_t LastDetPoint(const DetRec &d)
{
    return d.allpoint < DetPointSlots ? int32_t(d.allpoint) : DetPointSlots;
}

// ---- point construction -------------------------------------------------------------------------------

void MakeDetPoint(detpoint &dest, float x, float y);
void ShiftedPointCopy(const detpoint &p, detpoint &dest, float dx, float dy);
void SetPointIds(detpoint &p, const QString &text);
void CopyPointLabel(detpoint &dest, const detpoint &src);

// ---- point-list operations ----------------------------------------------------------------------------
// Every operation that adds points refuses rather than write past the DetPointSlots slots of a table.

bool CheckPointRoom(const DetRec &d, int32_t extra, int32_t limit);
bool CheckPointRoomMax(const DetRec &d, int32_t extra);
bool InsertPointAt(pntarray &points, int32_t &count, int32_t pos, const detpoint &pt);
bool InsertDetPoint(DetRec &d, int32_t pos, const detpoint &pt);
bool InsertContourPoint(DetRec &d, int32_t pos, const detpoint &pt);
void RemovePointAt(pntarray &points, int32_t count, int32_t pos);
void DeleteDetPoint(DetRec &d, int32_t i);
void RemoveDetPointAt(DetRec &d, int32_t i);
void OpenDetContourCopy(DetRec &d);
bool OpenDetContour(DetRec &d);
void SetClosingPoint(DetRec &d);
bool CloseDetContour(DetRec &d);
bool AppendInnerPoints(DetRec &d, std::span<const detpoint> pts);
bool AppendMarkPoint(DetRec &d, const detpoint &pt);
void RemoveAuxPoints(DetRec &d);
void CompactInnerPoints(DetRec &d);

// ---- point numbers ------------------------------------------------------------------------------------

int32_t PidValue(int32_t n);
void RemoveDuplicatePids(pntarray &points, int32_t count);
int32_t NewPid(pntarray &points, int32_t count);
int32_t EnsurePointPid(pntarray &points, int32_t count, int32_t i);
void NumberControlPoints(pntarray &points, int32_t count);
int32_t FindPointByPid(const pntarray &points, int32_t count, int32_t n);
int32_t FindPidRunEnd(const DetRec &d, int32_t n);
int32_t FindSamePoint(const pntarray &points, int32_t count, const detpoint &pt);

// ---- point texts and angles ---------------------------------------------------------------------------

QString PointCodeText(const DetRec &d, int32_t i);
QString PointRuleText(const detpoint &p);
// The signed angle at c between the rays to p1 and p2, radians.
float VertexAngle(const detpoint &p1, const detpoint &c, const detpoint &p2);
// The angle of the direction from q to p against the x axis, radians.
float DirectionAngle(const detpoint &p, const detpoint &q);
