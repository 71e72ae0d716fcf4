// The pattern side's settings records: the model view (with its import and export conversion settings), the
// point sizes, the design settings and the DXF export settings, with their readers and writers over the
// settings store (pattern views).
#pragma once

#include "d_units.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

struct pntsetup {
    uint8_t pntpix = 0;
    uint8_t linepix = 0;
    uint8_t intpntpix = 0;
};

// Section "CONVERTDIR" of the settings store: the import settings; a fresh record holds the defaults a reader
// gives for a store without the keys.
struct impconvparam {
    bool convcleararea = true;
    bool convinr = true;
    bool convsew = true;
    bool dxfcomp = false;
    bool convdelsource = false;
    bool convfiltr = true;
    bool convertgrade = false;
    bool dxfrulefiltr = true;
    bool impinfo = false;
    bool implabels = false;
    float convmpf = 2.2f;
    float convipf = 0.5f;
    float convspf = 0.5f;
    float convdlf = 0.1f;
    float convmult = 1.0f;
    uint8_t impsewcw = 2;
    QString impdxfext = QStringLiteral("dxf");
    QString imprulext = QStringLiteral("rul");
    bool impcheckrul = true;
};

struct expconvparam {
    bool expsmooth = false, expruslat = false, expinv = false, expinr = false, expsew = false,
         expsewcw = false;
    bool exp0x1 = false, expgrade = false, expseparat = false, expinr_line = false, labels = false,
         astm = false;
    bool expsortrul = false, expsymm = false, expdelfictsizes = false, expuname = false;
    QString piecename;
    int32_t expdetnamelen = 0;
    QString expdxfext, exprulext;
    bool exptestrul = false;
    float expmaxrulang = 0;
};

struct modsetup {
    float ArrowSt = 0, smarrowst = 0, AngleSt = 0, smanglest = 0;
    int32_t AddFrame = 0;
    bool ShowGrid = false, MeasurePnt = false, Savedetpos = false, createbak = false, SetSysRules = false;
    bool SaveWindowPos = false, checkcrosses = false, cleartempmod = false, slider = false;
    bool fillselectmode = false, draw1pnt = false, drawcutarrow = false, drawcutpt = false,
         drawinvispt = false;
    std::array<bool, 8> drawln{};
    bool try0rotation = false;
    int32_t GridstX = 0, GridStY = 0;
    bool DrawNotch = false, DrawConstr = false, DrawComp = false, DrawInner = false, DrawSpline = false;
    bool DrawLen = false, DrawSew = false, Drawmark = false, DrawPrint = false, Showori = false;
    bool showtolr = false, showlr = false, LongConst = false, DrawMirrored = false, mrbcommands = false;
    bool newc = false, domarkpiece = false, aamaobslt = false;
    QString markpiece;
    pntsetup p;
    int32_t ScrWidth = 0, ScrHeight = 0;
    bool knitusing = false, allowanceusing = false, complineclr = false;
    impconvparam c;
    expconvparam e;
};

struct dsnsetup {
    float ArrowSt = 0, AngleSt = 0, FiltrX = 0;
    bool UseFlt = false;
    float FltDl = 0, FltUp = 0;
    pntsetup p;
    uint16_t GridStX = 0, GridStY = 0;
    int32_t ListX = 0, ListY = 0, AddFrame = 0;
    bool slider = false, Tools = false, SaveWindowPos = false, CPnt = false, NPnt = false, Pnt1 = false;
    bool ShowLen = false, Marks = false, ShowGrid = false, MeasurePnt = false, LongConstr = false;
    bool DXFClrSeg = false, DXFAddCS = false, dxfanticlock = false, dxftext = false;
    float SMaxAngle = 0;
    bool Tnotch = false, showtbs6 = false;
};

// The DXF export settings (section "quorin design"), one record for the program.
struct TAcadSetup {
    float acadscaleout = 1, acadscalein = 1;
    int32_t acadmainlayer = 0;
    bool acadnotch = false, acadTnotch = true;
    float acadnotchlen = 5;
    int32_t acadnotchlayer = 0;
    bool acadsizes = false, acadannot = false;
    float acadtexth = 10;
    int32_t AcadTextlayer = 0;
    std::array<QString, 7> ACADStr{QString(), QStringLiteral("&m &s"), QStringLiteral("&d")}; // [1..6]
    bool acadol = false, acadmark = false;
    QString AcadDrillFile;
    float AcadDrill = 3;
    uint8_t AcadDrilltype = 0;
    int32_t AcadDrilllayer = 0;
};
extern TAcadSetup AcadSetup;

extern QString ModSetupSection;
extern int32_t ModUndoDepth;
extern lenformat SetupLenFormat;
extern int32_t DsnUndoDepth;
extern bool DxfOnlySetup;

extern const QString ModelViewSection; // "quorin model"
extern const QString ConvertSection;   // "CONVERTDIR"
extern const QString DesignSection;    // "quorin design"

void InitImpConvParam(impconvparam &r);
void InitExpConvParam(expconvparam &r);
void ReadImpConvParam(impconvparam &r, const QString &sec);
void WriteImpConvParam(const impconvparam &r);
QString FormatConvFilters(const impconvparam &r);
// False when one of the words is no number (read as 0).
bool ParseConvFilters(const QString &text, impconvparam &r);
void ReadPntSetup(pntsetup &p);
void WritePntSetup(const pntsetup &p);
void ReadDsnSetup(dsnsetup &d);
// The design settings dialog's writer (the dialog itself is another's).
void WriteDsnSetup(const dsnsetup &d);
void InitModSetup(modsetup &m);
void InitModPointFlags(modsetup &m);
void ReadModSetupSec(modsetup &m, const QString &viewSec, const QString &exportSec);
void ReadModSetup(modsetup &m);
void WriteModSetupSec(const modsetup &m, const QString &viewSec, const QString &exportSec);
void WriteModSetup(const modsetup &m);
QString RoundedLengthText(float x);

// A section of the settings store as it was: whether it existed and its values in order.
struct TStoredSection {
    QString name;
    bool existed = false;
    std::vector<std::pair<QString, QString>> values;
};
std::vector<TStoredSection> CopyStoredSections(const QStringList &names);
// Puts the sections back as they were copied, writing only what differs, so that a store that was not changed
// since keeps its bytes.
void PutBackStoredSections(const std::vector<TStoredSection> &sections);

void ReadAcadSetup();
void WriteAcadSetup();
