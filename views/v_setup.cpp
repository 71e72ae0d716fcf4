#include "v_setup.h"

#include "d_Common.h"
#include "d_regini.h"

#include <QRegularExpression>
#include <QStringList>

#include <span>

TAcadSetup AcadSetup;
QString ModSetupSection;
int32_t ModUndoDepth = 25;
lenformat SetupLenFormat;
int32_t DsnUndoDepth = 35;
bool DxfOnlySetup = false;

const QString ModelViewSection = QStringLiteral("quorin model");
const QString ConvertSection = QStringLiteral("CONVERTDIR");
const QString DesignSection = QStringLiteral("quorin design");

namespace {

// One stored field of a record: its kind, key, place in the record and default. Fields the initialising
// routine leaves alone say so; their default is the reader's only.
enum class FK { Bool, Int, Byte, Word, Single, Text };
template <class R> struct Field {
    FK kind;
    const char *key;
    void *(*at)(R &);
    double num;
    const char *text;
    bool init = true;
};

#define FIELD(R, kind, member, key, num, text, init)                                                          \
    Field<R>                                                                                                  \
    {                                                                                                         \
        FK::kind, key, [](R &r) -> void * { return &r.member; }, num, text, init                              \
    }
#define B(R, m, key, def) FIELD(R, Bool, m, key, (def) ? 1 : 0, nullptr, true)
#define I(R, m, key, def) FIELD(R, Int, m, key, def, nullptr, true)
#define Y(R, m, key, def) FIELD(R, Byte, m, key, def, nullptr, true)
#define W(R, m, key, def) FIELD(R, Word, m, key, def, nullptr, true)
#define S(R, m, key, def) FIELD(R, Single, m, key, def, nullptr, true)
#define T(R, m, key, def) FIELD(R, Text, m, key, 0, def, true)

template <class R> void InitFields(R &r, std::span<const Field<R>> fields)
{
    for (const Field<R> &f : fields) {
        if (!f.init)
            continue;
        void *p = f.at(r);
        switch (f.kind) {
        case FK::Bool: *static_cast<bool *>(p) = f.num != 0; break;
        case FK::Int: *static_cast<int32_t *>(p) = static_cast<int32_t>(f.num); break;
        case FK::Byte: *static_cast<uint8_t *>(p) = static_cast<uint8_t>(f.num); break;
        case FK::Word: *static_cast<uint16_t *>(p) = static_cast<uint16_t>(f.num); break;
        case FK::Single: *static_cast<float *>(p) = static_cast<float>(f.num); break;
        case FK::Text: *static_cast<QString *>(p) = QString::fromLatin1(f.text); break;
        }
    }
}

// Reads every field with its table default (the current value for a field whose default is "as it is").
template <class R> void ReadFields(R &r, const QString &sec, std::span<const Field<R>> fields)
{
    for (const Field<R> &f : fields) {
        void *p = f.at(r);
        const QString key = QString::fromLatin1(f.key);
        switch (f.kind) {
        case FK::Bool: *static_cast<bool *>(p) = RegIni->ReadBool(sec, key, f.num != 0); break;
        case FK::Int: *static_cast<int32_t *>(p) = RegIni->ReadInteger(sec, key, static_cast<int32_t>(f.num)); break;
        // Bytes and words hold what fits; a stored number past them is held at their ends.
        case FK::Byte:
            *static_cast<uint8_t *>(p) =
                static_cast<uint8_t>(ClampI(RegIni->ReadInteger(sec, key, static_cast<int32_t>(f.num)), 0, 255));
            break;
        case FK::Word:
            *static_cast<uint16_t *>(p) = static_cast<uint16_t>(
                ClampI(RegIni->ReadInteger(sec, key, static_cast<int32_t>(f.num)), 0, 65535));
            break;
        case FK::Single:
            *static_cast<float *>(p) = RegIni->ReadFloat(sec, key, static_cast<float>(f.num));
            break;
        case FK::Text:
            *static_cast<QString *>(p) = RegIni->ReadString(sec, key, QString::fromLatin1(f.text));
            break;
        }
    }
}

template <class R> void WriteFields(const R &r, const QString &sec, std::span<const Field<R>> fields)
{
    R &m = const_cast<R &>(r); // the accessors are shared with the readers; nothing is changed
    for (const Field<R> &f : fields) {
        void *p = f.at(m);
        const QString key = QString::fromLatin1(f.key);
        switch (f.kind) {
        case FK::Bool: RegIni->WriteBool(sec, key, *static_cast<bool *>(p)); break;
        case FK::Int: RegIni->WriteInteger(sec, key, *static_cast<int32_t *>(p)); break;
        case FK::Byte: RegIni->WriteInteger(sec, key, *static_cast<uint8_t *>(p)); break;
        case FK::Word: RegIni->WriteInteger(sec, key, *static_cast<uint16_t *>(p)); break;
        case FK::Single: RegIni->WriteFloat(sec, key, *static_cast<float *>(p)); break;
        case FK::Text: RegIni->WriteString(sec, key, *static_cast<QString *>(p)); break;
        }
    }
}

using IP = impconvparam;
const Field<IP> impFields[] = {
    B(IP, convcleararea, "CONVERTCLEAR", true),
    B(IP, convinr, "CONVERTINR", true),
    B(IP, convsew, "CONVERTSew", true),
    B(IP, dxfcomp, "CONVERTCOMP", false),
    B(IP, convdelsource, "DELETE SOURCE", false),
    B(IP, convfiltr, "CONVERFiltr", true),
    FIELD(IP, Bool, convertgrade, "CONVERTGRADE", 0, nullptr, false),
    B(IP, dxfrulefiltr, "DXFRULEFILTR", true),
    B(IP, impinfo, "impinfo", false),
    B(IP, implabels, "implabels", false),
    S(IP, convmpf, "CONVERMPFiltr", 2.2),
    S(IP, convipf, "CONVERIPFiltr", 0.5),
    S(IP, convspf, "CONVERSPFiltr", 0.5),
    FIELD(IP, Single, convdlf, "CONVERDLFiltr", 0.1, nullptr, false),
    S(IP, convmult, "CONVERTXYMult", 1.0),
    Y(IP, impsewcw, "impseamcw", 2),
    T(IP, impdxfext, "CONVERTdxfext", "dxf"),
    T(IP, imprulext, "CONVERTrulext", "rul"),
    B(IP, impcheckrul, "CONVERTcheckrul", true),
};

// The export keys; piecename (its default hangs on expinves) and expseparate are handled beside the table.
using EP = expconvparam;
const Field<EP> expFields[] = {
    B(EP, expruslat, "expruslat", false),
    I(EP, expdetnamelen, "expdetnamelen", 0),
    B(EP, expinv, "expinves", false),
    B(EP, expsymm, "expsymm", true),
    B(EP, expuname, "expuname", false),
    B(EP, expsmooth, "expsmooth", false),
    B(EP, expgrade, "expgrade", true),
    B(EP, expsortrul, "expsortrul", true),
    B(EP, expinr, "expinr", true),
    B(EP, labels, "explabels", false),
    B(EP, astm, "astm", false),
    B(EP, expinr_line, "expinrasline", false),
    B(EP, expsew, "expsew", false),
    B(EP, expsewcw, "expsewcw", false),
    B(EP, exp0x1, "exp021", true),
    B(EP, expdelfictsizes, "expdelfictsizes", false),
    T(EP, expdxfext, "CONVERTdxfexp", "dxf"),
    T(EP, exprulext, "CONVERTrulexp", "rul"),
    FIELD(EP, Bool, exptestrul, "CONVERTtestrul", 1, nullptr, false),
    FIELD(EP, Single, expmaxrulang, "CONVERTmaxrulang", 92, nullptr, false),
};

// The view keys; arrowst, gridsty and knitusing are handled beside the table.
using MS = modsetup;
const Field<MS> viewFields[] = {
    S(MS, smarrowst, "smarrowst", 1),
    S(MS, AngleSt, "anglest", 45),
    S(MS, smanglest, "smanglest", 1),
    I(MS, AddFrame, "addframe", 20),
    B(MS, MeasurePnt, "measurepnt", false),
    B(MS, DrawNotch, "notch", true),
    B(MS, DrawConstr, "constr", true),
    B(MS, DrawInner, "inner", true),
    B(MS, DrawMirrored, "mirror", false),
    B(MS, DrawSpline, "spline", false),
    B(MS, DrawLen, "linelen", false),
    B(MS, Drawmark, "drawmark", true),
    B(MS, DrawPrint, "drawprint", true),
    B(MS, DrawSew, "sews", true),
    B(MS, mrbcommands, "mrbcommands", true),
    B(MS, aamaobslt, "ansi aama", false),
    B(MS, Showori, "oriline", false),
    B(MS, showtolr, "orilinepm", true),
    B(MS, showlr, "showlr", true),
    B(MS, Savedetpos, "detpos", false),
    B(MS, createbak, "createbak", true),
    B(MS, SetSysRules, "setsysrules", false),
    B(MS, SaveWindowPos, "savewindowpos", false),
    B(MS, checkcrosses, "checkcrosses", false),
    B(MS, cleartempmod, "cleartempmod", false),
    B(MS, LongConst, "longconst", false),
    I(MS, ScrWidth, "scrwidth", 0),
    I(MS, ScrHeight, "scrheight", 0),
    B(MS, ShowGrid, "showgrid", false),
    I(MS, GridstX, "gridst", 50),
    B(MS, slider, "slider", false),
    B(MS, fillselectmode, "fillselectmode", true),
    B(MS, try0rotation, "try0rotation", true),
    B(MS, newc, "newc", false),
    B(MS, draw1pnt, "draw1pnt", false),
    B(MS, drawcutarrow, "drawcutarrow", true),
    B(MS, domarkpiece, "domarkpiece", false),
    T(MS, markpiece, "markpiece", ""),
    B(MS, allowanceusing, "allowanceusing", true),
    B(MS, complineclr, "complineclr", true),
};

using DS = dsnsetup;
const Field<DS> dsnFields[] = {
    S(DS, ArrowSt, "arrowst", 50),       S(DS, AngleSt, "anglest", 30),
    S(DS, FiltrX, "filtr", 1),           B(DS, UseFlt, "usefiltr", true),
    S(DS, FltDl, "filtrDL", 1),          S(DS, FltUp, "filtrUP", 0.1),
    W(DS, GridStX, "gridst", 50),        I(DS, ListX, "listx", 1500),
    I(DS, ListY, "listy", 1500),         I(DS, AddFrame, "addframe", 10),
    B(DS, slider, "slider", false),      B(DS, Tools, "tools", true),
    B(DS, SaveWindowPos, "windowpos", false), B(DS, CPnt, "cpnt", false),
    B(DS, NPnt, "npnt", false),          B(DS, Pnt1, "1pnt", false),
    B(DS, ShowLen, "showlen", true),     B(DS, Marks, "marks", false),
    B(DS, ShowGrid, "showgrid", true),   B(DS, MeasurePnt, "measurepnt", false),
    B(DS, LongConstr, "longconstr", false), B(DS, DXFClrSeg, "DXFCLR", true),
    B(DS, DXFAddCS, "DXFAddS", false),   B(DS, dxfanticlock, "DXFanticlockwise", true),
    B(DS, dxftext, "DXFText", true),     S(DS, SMaxAngle, "smaxangle", 150),
    B(DS, showtbs6, "DXFShowTBS6", false),
};

} // namespace

void InitImpConvParam(impconvparam &r)
{
    InitFields<IP>(r, impFields);
}

void InitExpConvParam(expconvparam &r)
{
    InitFields<EP>(r, expFields);
    r.expseparat = false;
    r.piecename = QStringLiteral("&d");
}

void ReadImpConvParam(impconvparam &r, const QString &sec)
{
    InitImpConvParam(r);
    ReadFields<IP>(r, sec, impFields);
}

void WriteImpConvParam(const impconvparam &r)
{
    WriteFields<IP>(r, ConvertSection, impFields);
}

QString FormatConvFilters(const impconvparam &r)
{
    return QStringList{FloatToShortText(r.convmpf), FloatToShortText(r.convipf), FloatToShortText(r.convspf),
                       FloatToShortText(r.convdlf)}
        .join(QStringLiteral(", "));
}

void ParseConvFilters(const QString &text, impconvparam &r)
{
    r.convmpf = r.convipf = r.convspf = 0;
    r.convdlf = 0.1f;
    static const QRegularExpression separators(QStringLiteral("[ ,]+"));
    const QStringList words = text.split(separators, Qt::SkipEmptyParts);
    if (words.isEmpty())
        return;
    r.convmpf = ParseFloat(words[0]);
    r.convipf = words.size() > 1 ? ParseFloat(words[1]) : r.convmpf;
    r.convspf = words.size() > 2 ? ParseFloat(words[2]) : r.convipf;
    r.convdlf = words.size() > 3 ? ParseFloat(words[3]) : 0.1f;
}

void ReadPntSetup(pntsetup &p)
{
    auto byte = [](const char *key, int32_t def) {
        return static_cast<uint8_t>(ClampI(RegIni->ReadInteger(ModelViewSection, QString::fromLatin1(key), def), 0, 255));
    };
    p.pntpix = byte("pntpix", p.pntpix);
    p.intpntpix = byte("intpntpix", p.pntpix);
    p.linepix = byte("linepix", p.linepix);
}

void WritePntSetup(const pntsetup &p)
{
    RegIni->WriteInteger(ModelViewSection, QStringLiteral("pntpix"), p.pntpix);
    RegIni->WriteInteger(ModelViewSection, QStringLiteral("intpntpix"), p.intpntpix);
    RegIni->WriteInteger(ModelViewSection, QStringLiteral("linepix"), p.linepix);
}

void ReadDsnSetup(dsnsetup &d)
{
    ReadAcadSetup();
    ReadFields<DS>(d, DesignSection, dsnFields);
    d.GridStY = static_cast<uint16_t>(ClampI(RegIni->ReadInteger(DesignSection, QStringLiteral("gridsty"), d.GridStX), 0, 65535));
    ReadPntSetup(d.p);
}

void WriteDsnSetup(const dsnsetup &d)
{
    WriteFields<DS>(d, DesignSection, dsnFields);
    RegIni->WriteInteger(DesignSection, QStringLiteral("gridsty"), d.GridStY);
    WritePntSetup(d.p);
}

void InitModPointFlags(modsetup &m)
{
    m.drawcutpt = true;
    m.drawinvispt = true;
    m.drawln.fill(true);
}

void InitModSetup(modsetup &m)
{
    InitFields<MS>(m, viewFields);
    m.ArrowSt = 50;
    m.GridStY = 50;
    m.knitusing = false;
    m.DrawComp = true;
    m.p = pntsetup{1, 1, 1};
    InitModPointFlags(m);
    m.markpiece.clear();
    InitImpConvParam(m.c);
    InitExpConvParam(m.e);
}

void ReadModSetupSec(modsetup &m, const QString &viewSec, const QString &exportSec)
{
    InitModSetup(m);
    ModSetupSection = viewSec;
    // arrowst takes "." only; a comma or any other text makes the step 0.
    float step = 0;
    if (!TextToSingle(RegIni->ReadString(viewSec, QStringLiteral("arrowst"), FloatToShortText(50)), step))
        step = 0;
    m.ArrowSt = step;
    ReadFields<MS>(m, viewSec, viewFields);
    m.GridStY = RegIni->ReadInteger(viewSec, QStringLiteral("gridsty"), m.GridstX);
    m.knitusing = RegIni->ReadBool(viewSec, QStringLiteral("knitusing"),
                                   RegIni->ReadBool(exportSec, QStringLiteral("knitusing"), false));
    SetupLenFormat = ReadLengthFormat();
    ReadPntSetup(m.p);
    ReadImpConvParam(m.c, exportSec);
    ReadFields<EP>(m.e, exportSec, expFields);
    m.e.piecename = RegIni->ReadString(exportSec, QStringLiteral("expname"),
                                       m.e.expinv ? QStringLiteral("&m-&#d") : QStringLiteral("&d"));
    m.e.expseparat = false;
    ModUndoDepth = RegIni->ReadInteger(QStringLiteral("krvtmod"), QStringLiteral("memory"), ModUndoDepth);
}

void ReadModSetup(modsetup &m)
{
    ReadModSetupSec(m, ModelViewSection, ConvertSection);
}

void WriteModSetupSec(const modsetup &m, const QString &viewSec, const QString &exportSec)
{
    ModSetupSection = viewSec;
    RegIni->WriteFloat(viewSec, QStringLiteral("arrowst"), m.ArrowSt);
    WriteFields<MS>(m, viewSec, viewFields);
    RegIni->WriteInteger(viewSec, QStringLiteral("gridsty"), m.GridStY);
    RegIni->WriteBool(viewSec, QStringLiteral("knitusing"), m.knitusing);
    WritePntSetup(m.p);
    WriteImpConvParam(m.c);
    WriteFields<EP>(m.e, exportSec, expFields);
    RegIni->WriteString(exportSec, QStringLiteral("expname"), m.e.piecename);
    RegIni->WriteBool(exportSec, QStringLiteral("expseparate"), m.e.expseparat);
}

void WriteModSetup(const modsetup &m)
{
    WriteModSetupSec(m, ModelViewSection, ConvertSection);
}

QString RoundedLengthText(float x)
{
    return LengthToText(RoundToDecimals(x, 2));
}

// ---- DXF export settings -------------------------------------------------------------------------------

void ReadAcadSetup()
{
    TAcadSetup &a = AcadSetup;
    const QString &s = DesignSection;
    const float scale = RegIni->ReadFloat(s, QStringLiteral("acadscale"), 1.0f);
    a.acadscaleout = RegIni->ReadFloat(s, QStringLiteral("acadscaleout"), scale);
    a.acadscalein = RegIni->ReadFloat(s, QStringLiteral("acadscalein"), scale);
    // These keep what the program holds when their key is missing; the others fall back to their defaults.
    a.acadmainlayer = RegIni->ReadInteger(s, QStringLiteral("acadmainlayer"), a.acadmainlayer);
    a.acadnotch = RegIni->ReadBool(s, QStringLiteral("acadnotch"), false);
    a.acadTnotch = RegIni->ReadBool(s, QStringLiteral("acadTnotch"), true);
    a.acadnotchlen = RegIni->ReadFloat(s, QStringLiteral("acadnotchlen"), 5.0f);
    a.acadnotchlayer = RegIni->ReadInteger(s, QStringLiteral("acadnotchlayer"), a.acadnotchlayer);
    a.acadsizes = RegIni->ReadBool(s, QStringLiteral("acadsizes"), a.acadsizes);
    a.acadannot = RegIni->ReadBool(s, QStringLiteral("acadannot"), a.acadannot);
    a.acadtexth = RegIni->ReadFloat(s, QStringLiteral("acadtexth"), a.acadtexth);
    a.AcadTextlayer = RegIni->ReadInteger(s, QStringLiteral("AcadTextlayer"), a.AcadTextlayer);
    for (int32_t k = 1; k <= 6; ++k)
        a.ACADStr[k] = RegIni->ReadString(s, QStringLiteral("ACADStr%1").arg(k), a.ACADStr[k]);
    a.acadol = RegIni->ReadBool(s, QStringLiteral("acadol"), a.acadol);
    a.acadmark = RegIni->ReadBool(s, QStringLiteral("acadmark"), a.acadmark);
    a.AcadDrillFile = RegIni->ReadString(s, QStringLiteral("AcadDrillFile"), QString());
    a.AcadDrill = RegIni->ReadFloat(s, QStringLiteral("AcadDrill"), 3.0f);
    a.AcadDrilltype = static_cast<uint8_t>(ClampI(RegIni->ReadInteger(s, QStringLiteral("AcadDrilltype"), 0), 0, 255));
    a.AcadDrilllayer = RegIni->ReadInteger(s, QStringLiteral("AcadDrilllayer"), 0);
}

void WriteAcadSetup()
{
    const TAcadSetup &a = AcadSetup;
    const QString &s = DesignSection;
    RegIni->WriteString(s, QStringLiteral("acadscaleout"), FloatToShortText(a.acadscaleout));
    RegIni->WriteString(s, QStringLiteral("acadscalein"), FloatToShortText(a.acadscalein));
    RegIni->WriteInteger(s, QStringLiteral("acadmainlayer"), a.acadmainlayer);
    RegIni->WriteBool(s, QStringLiteral("acadnotch"), a.acadnotch);
    RegIni->WriteBool(s, QStringLiteral("acadTnotch"), a.acadTnotch);
    RegIni->WriteFloat(s, QStringLiteral("acadnotchlen"), a.acadnotchlen);
    RegIni->WriteInteger(s, QStringLiteral("acadnotchlayer"), a.acadnotchlayer);
    RegIni->WriteBool(s, QStringLiteral("acadsizes"), a.acadsizes);
    RegIni->WriteBool(s, QStringLiteral("acadannot"), a.acadannot);
    RegIni->WriteFloat(s, QStringLiteral("acadtexth"), a.acadtexth);
    RegIni->WriteInteger(s, QStringLiteral("AcadTextlayer"), a.AcadTextlayer);
    for (int32_t k = 1; k <= 6; ++k)
        RegIni->WriteString(s, QStringLiteral("ACADStr%1").arg(k), a.ACADStr[k]);
    RegIni->WriteBool(s, QStringLiteral("acadol"), a.acadol);
    RegIni->WriteBool(s, QStringLiteral("acadmark"), a.acadmark);
    RegIni->WriteString(s, QStringLiteral("AcadDrillFile"), a.AcadDrillFile);
    RegIni->WriteFloat(s, QStringLiteral("AcadDrill"), a.AcadDrill);
    RegIni->WriteInteger(s, QStringLiteral("AcadDrilltype"), a.AcadDrilltype);
    RegIni->WriteInteger(s, QStringLiteral("AcadDrilllayer"), a.AcadDrilllayer);
}
