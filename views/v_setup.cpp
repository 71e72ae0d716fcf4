/*
 * Moves the settings records between memory and the store behind RegIni, which must exist before
 * the first read or write. Constant tables pair stored members with their keys and defaults, and
 * ReadFields and WriteFields walk them, so loading and saving share one list. A default that hangs
 * on another setting is handled by hand after the table pass, which fixes the order of those
 * calls. Reading also refreshes globals: the model reader sets ModSetupSection, SetupLenFormat and
 * ModUndoDepth, the design reader refills AcadSetup. Two further functions copy whole sections and
 * put them back.
 */
#include "v_setup.h"

#include "d_Common.h"
#include "d_msg.h"
#include "d_regini.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <span>

// ReadAcadSetup uses the values already here as defaults for part of the keys, so a change made in
// memory survives a read when its key is not stored.
TAcadSetup AcadSetup;
QString ModSetupSection;
int32_t ModUndoDepth = 25;
lenformat SetupLenFormat;
int32_t DsnUndoDepth = 35;
bool DxfOnlySetup = false;

// Namespace-scope constants are local to their file in C++ unless declared extern before; the
// declarations in v_setup.h make these three visible elsewhere, so that include must stay above
// them.
const QString ModelViewSection = QStringLiteral("quorin model");
const QString ConvertSection = QStringLiteral("CONVERTDIR");
const QString DesignSection = QStringLiteral("quorin design");

namespace
{

// One stored field of a record: its kind, key, place in the record and default. Fields the initialising
// routine leaves alone say so; their default is the reader's only.
enum class FK { Bool, Int, Byte, Word, Single, Text };
template <class R> struct Field {
    FK kind;
    const char *key;
    // Gives the member's address without its type. The loops cast it back by kind alone and
    // nothing checks the match, so a row's kind must name the member's real type: Int on a
    // uint16_t member would write four bytes over two.
    void *(*at)(R &);
    double num;
    const char *text;
    bool init = true;
};

#define FIELD(R, kind, member, key, num, text, init)                                                         \
    Field<R>                                                                                                 \
    {                                                                                                        \
        FK::kind, key, [](R &r) -> void * { return &r.member; }, num, text, init                             \
    }
// The shorthands pass true for init. A member that InitFields must leave alone needs FIELD written
// out with false as its last argument.
#define FB(R, m, key, def) FIELD(R, Bool, m, key, (def) ? 1 : 0, nullptr, true)
#define FI(R, m, key, def) FIELD(R, Int, m, key, def, nullptr, true)
#define FY(R, m, key, def) FIELD(R, Byte, m, key, def, nullptr, true)
#define FW(R, m, key, def) FIELD(R, Word, m, key, def, nullptr, true)
#define FS(R, m, key, def) FIELD(R, Single, m, key, def, nullptr, true)
#define FT(R, m, key, def) FIELD(R, Text, m, key, 0, def, true)

// Touches no store. Callers name the record type as the template argument, because the compiler
// cannot deduce the span's element type from a plain array; the same holds for the other two
// loops.
template <class R> void InitFields(R &r, std::span<const Field<R>> fields)
{
    for (const Field<R> &f : fields) {
        if (!f.init)
            continue;
        void *p = f.at(r);
        switch (f.kind) {
        case FK::Bool:
            *static_cast<bool *>(p) = f.num != 0;
            break;
        case FK::Int:
            *static_cast<int32_t *>(p) = static_cast<int32_t>(f.num);
            break;
        case FK::Byte:
            *static_cast<uint8_t *>(p) = static_cast<uint8_t>(f.num);
            break;
        case FK::Word:
            *static_cast<uint16_t *>(p) = static_cast<uint16_t>(f.num);
            break;
        case FK::Single:
            *static_cast<float *>(p) = static_cast<float>(f.num);
            break;
        case FK::Text:
            *static_cast<QString *>(p) = QString::fromLatin1(f.text);
            break;
        }
    }
}

// Reads every field with its table default (the current value for a field whose default is "as it is").
template <class R> void ReadFields(R &r, const QString &sec, std::span<const Field<R>> fields)
{
    // The init flag is not looked at here, so rows that InitFields passes over are still read and
    // get their table default when the key is missing.
    for (const Field<R> &f : fields) {
        void *p = f.at(r);
        const QString key = QString::fromLatin1(f.key);
        switch (f.kind) {
        case FK::Bool:
            *static_cast<bool *>(p) = RegIni->ReadBool(sec, key, f.num != 0);
            break;
        case FK::Int:
            *static_cast<int32_t *>(p) = RegIni->ReadInteger(sec, key, static_cast<int32_t>(f.num));
            break;
        // Bytes and words hold what fits; a stored number past them is held at their ends.
        case FK::Byte:
            *static_cast<uint8_t *>(p) = static_cast<uint8_t>(
                ClampI(RegIni->ReadInteger(sec, key, static_cast<int32_t>(f.num)), 0, 255));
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
        case FK::Bool:
            RegIni->WriteBool(sec, key, *static_cast<bool *>(p));
            break;
        case FK::Int:
            RegIni->WriteInteger(sec, key, *static_cast<int32_t *>(p));
            break;
        case FK::Byte:
            // Bytes and words go out as ordinary integers. The reader's clamp brings them back
            // into range, so a byte key holding 300 loads as 255.
            RegIni->WriteInteger(sec, key, *static_cast<uint8_t *>(p));
            break;
        case FK::Word:
            RegIni->WriteInteger(sec, key, *static_cast<uint16_t *>(p));
            break;
        case FK::Single:
            RegIni->WriteFloat(sec, key, *static_cast<float *>(p));
            break;
        case FK::Text:
            RegIni->WriteString(sec, key, *static_cast<QString *>(p));
            break;
        }
    }
}

using IP = impconvparam;
// InitImpConvParam takes its defaults from the member initialisers of impconvparam, the reader
// from this table, so a changed default has to be changed in both, as with 2.2 for convmpf.
// Existing stores hold the values under exactly these keys; a respelled key would no longer find
// them.
const Field<IP> impFields[] = {
    FB(IP, convcleararea, "CONVERTCLEAR", true),
    FB(IP, convinr, "CONVERTINR", true),
    FB(IP, convsew, "CONVERTSew", true),
    FB(IP, dxfcomp, "CONVERTCOMP", false),
    FB(IP, convdelsource, "DELETE SOURCE", false),
    FB(IP, convfiltr, "CONVERFiltr", true),
    FIELD(IP, Bool, convertgrade, "CONVERTGRADE", 0, nullptr, false),
    FB(IP, dxfrulefiltr, "DXFRULEFILTR", true),
    FB(IP, impinfo, "impinfo", false),
    FB(IP, implabels, "implabels", false),
    FS(IP, convmpf, "CONVERMPFiltr", 2.2),
    FS(IP, convipf, "CONVERIPFiltr", 0.5),
    FS(IP, convspf, "CONVERSPFiltr", 0.5),
    FIELD(IP, Single, convdlf, "CONVERDLFiltr", 0.1, nullptr, false),
    FS(IP, convmult, "CONVERTXYMult", 1.0),
    FY(IP, impsewcw, "impseamcw", 2),
    FT(IP, impdxfext, "CONVERTdxfext", "dxf"),
    FT(IP, imprulext, "CONVERTrulext", "rul"),
    FB(IP, impcheckrul, "CONVERTcheckrul", true),
};

// The export keys; piecename (its default hangs on expinves) and expseparate are handled beside the table.
using EP = expconvparam;
// ReadModSetup hands the same section to the import and export tables, so no key may appear in
// both: CONVERTdxfext is the import one, CONVERTdxfexp this one. In a fresh record the last two
// rows' members stay false and 0, while a read without the keys gives true and 92.
const Field<EP> expFields[] = {
    FB(EP, expruslat, "expruslat", false),
    FI(EP, expdetnamelen, "expdetnamelen", 0),
    FB(EP, expinv, "expinves", false),
    FB(EP, expsymm, "expsymm", true),
    FB(EP, expuname, "expuname", false),
    FB(EP, expsmooth, "expsmooth", false),
    FB(EP, expgrade, "expgrade", true),
    FB(EP, expsortrul, "expsortrul", true),
    FB(EP, expinr, "expinr", true),
    FB(EP, labels, "explabels", false),
    FB(EP, astm, "astm", false),
    FB(EP, expinr_line, "expinrasline", false),
    FB(EP, expsew, "expsew", false),
    FB(EP, expsewcw, "expsewcw", false),
    FB(EP, exp0x1, "exp021", true),
    FB(EP, expdelfictsizes, "expdelfictsizes", false),
    FT(EP, expdxfext, "CONVERTdxfexp", "dxf"),
    FT(EP, exprulext, "CONVERTrulexp", "rul"),
    FIELD(EP, Bool, exptestrul, "CONVERTtestrul", 1, nullptr, false),
    FIELD(EP, Single, expmaxrulang, "CONVERTmaxrulang", 92, nullptr, false),
};

// The view keys; gridsty and knitusing are handled beside the table.
using MS = modsetup;
// DrawComp, drawcutpt, drawinvispt and drawln have no row and are not stored; InitModSetup turns
// them on at each read.
const Field<MS> viewFields[] = {
    FS(MS, ArrowSt, "arrowst", 50),
    FS(MS, smarrowst, "smarrowst", 1),
    FS(MS, AngleSt, "anglest", 45),
    FS(MS, smanglest, "smanglest", 1),
    FI(MS, AddFrame, "addframe", 20),
    FB(MS, MeasurePnt, "measurepnt", false),
    FB(MS, DrawNotch, "notch", true),
    FB(MS, DrawConstr, "constr", true),
    FB(MS, DrawInner, "inner", true),
    FB(MS, DrawMirrored, "mirror", false),
    FB(MS, DrawSpline, "spline", false),
    FB(MS, DrawLen, "linelen", false),
    FB(MS, Drawmark, "drawmark", true),
    FB(MS, DrawPrint, "drawprint", true),
    FB(MS, DrawSew, "sews", true),
    FB(MS, mrbcommands, "mrbcommands", true),
    FB(MS, aamaobslt, "ansi aama", false),
    FB(MS, Showori, "oriline", false),
    FB(MS, showtolr, "orilinepm", true),
    FB(MS, showlr, "showlr", true),
    FB(MS, Savedetpos, "detpos", false),
    FB(MS, createbak, "createbak", true),
    FB(MS, SetSysRules, "setsysrules", false),
    FB(MS, SaveWindowPos, "savewindowpos", false),
    FB(MS, checkcrosses, "checkcrosses", false),
    FB(MS, cleartempmod, "cleartempmod", false),
    FB(MS, LongConst, "longconst", false),
    FI(MS, ScrWidth, "scrwidth", 0),
    FI(MS, ScrHeight, "scrheight", 0),
    FB(MS, ShowGrid, "showgrid", false),
    FI(MS, GridstX, "gridst", 50),
    FB(MS, slider, "slider", false),
    FB(MS, fillselectmode, "fillselectmode", true),
    FB(MS, try0rotation, "try0rotation", true),
    FB(MS, newc, "newc", false),
    FB(MS, draw1pnt, "draw1pnt", false),
    FB(MS, drawcutarrow, "drawcutarrow", true),
    FB(MS, domarkpiece, "domarkpiece", false),
    FT(MS, markpiece, "markpiece", ""),
    FB(MS, allowanceusing, "allowanceusing", true),
    FB(MS, complineclr, "complineclr", true),
};

using DS = dsnsetup;
// InitFields does not run over this table: a new dsnsetup holds zeros and false until ReadDsnSetup
// applies these defaults.
const Field<DS> dsnFields[] = {
    FS(DS, ArrowSt, "arrowst", 50),
    FS(DS, AngleSt, "anglest", 30),
    FS(DS, FiltrX, "filtr", 1),
    FB(DS, UseFlt, "usefiltr", true),
    FS(DS, FltDl, "filtrDL", 1),
    FS(DS, FltUp, "filtrUP", 0.1),
    FW(DS, GridStX, "gridst", 50),
    FI(DS, ListX, "listx", 1500),
    FI(DS, ListY, "listy", 1500),
    FI(DS, AddFrame, "addframe", 10),
    FB(DS, slider, "slider", false),
    FB(DS, Tools, "tools", true),
    FB(DS, SaveWindowPos, "windowpos", false),
    FB(DS, CPnt, "cpnt", false),
    FB(DS, NPnt, "npnt", false),
    FB(DS, Pnt1, "1pnt", false),
    FB(DS, ShowLen, "showlen", true),
    FB(DS, Marks, "marks", false),
    FB(DS, ShowGrid, "showgrid", true),
    FB(DS, MeasurePnt, "measurepnt", false),
    FB(DS, LongConstr, "longconstr", false),
    FB(DS, DXFClrSeg, "DXFCLR", true),
    FB(DS, DXFAddCS, "DXFAddS", false),
    FB(DS, dxfanticlock, "DXFanticlockwise", true),
    FB(DS, dxftext, "DXFText", true),
    FS(DS, SMaxAngle, "smaxangle", 150),
    FB(DS, showtbs6, "DXFShowTBS6", false),
};

#undef FIELD
#undef FB
#undef FI
#undef FY
#undef FW
#undef FS
#undef FT

} // namespace

// Assigning a fresh record resets every member, including convertgrade and convdlf, which the
// table marks as not initialised.
void InitImpConvParam(impconvparam &r)
{
    r = impconvparam{};
}

void InitExpConvParam(expconvparam &r)
{
    InitFields<EP>(r, expFields);
    r.expseparat = false;
    // Same pattern as ReadModSetupSec falls back to while expinv is false, which is what the table
    // has just set.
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
    // Read back by the settings' OK: each tolerance shown as kept, with every decimal it has.
    return QStringList{KeptShortText(r.convmpf), KeptShortText(r.convipf), KeptShortText(r.convspf),
                       KeptShortText(r.convdlf)}
        .join(QStringLiteral(", "));
}

// Takes up to four numbers by position and ignores further words. A missing second or third word
// copies the one before it, a missing fourth gives 0.1: "2 0.5" yields 2, 0.5, 0.5 and 0.1, while
// "3" yields 3, 3, 3 and 0.1. The record is filled even when the result is false, so a caller that
// must not keep a bad entry has to parse into a copy.
bool ParseConvFilters(const QString &text, impconvparam &r)
{
    // Set before the early return, so a blank text counts as valid and gives three zeros and 0.1.
    r.convmpf = r.convipf = r.convspf = 0;
    r.convdlf = 0.1f;
    // A comma separates words and cannot serve as a decimal sign: "2,2" is read as 2 and 2, not as
    // 2.2.
    static const QRegularExpression separators(QStringLiteral("[ ,]+"));
    const QStringList words = text.split(separators, Qt::SkipEmptyParts);
    if (words.isEmpty())
        return true;
    bool numbers = true;
    const auto number = [&numbers](const QString &word) {
        const float x = ParseFloat(word);
        // ConvError holds the outcome of the latest ParseFloat, so it is looked at after each
        // word; one failure keeps numbers false for the rest.
        numbers = numbers && ConvError == 0;
        return x;
    };
    r.convmpf = number(words[0]);
    r.convipf = words.size() > 1 ? number(words[1]) : r.convmpf;
    r.convspf = words.size() > 2 ? number(words[2]) : r.convipf;
    r.convdlf = words.size() > 3 ? number(words[3]) : 0.1f;
    return numbers;
}

// The values in p on entry are the defaults for missing keys, except for intpntpix. The model and
// design settings both come here and share the same three keys of ModelViewSection, so whichever
// was saved last decides for both.
void ReadPntSetup(pntsetup &p)
{
    // Clamps before narrowing: 256 cast straight to a byte would become 0, here it becomes 255.
    auto byte = [](const char *key, int32_t def) {
        return static_cast<uint8_t>(
            ClampI(RegIni->ReadInteger(ModelViewSection, QString::fromLatin1(key), def), 0, 255));
    };
    p.pntpix = byte("pntpix", p.pntpix);
    // Falls back to the pntpix just read, not to the old intpntpix, so this line must follow the
    // one above: pntpix 3 stored alone gives 3 for both.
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
    // The DXF settings live in the same section, so loading the design settings also replaces the
    // global AcadSetup; unsaved changes to it can be lost.
    ReadAcadSetup();
    ReadFields<DS>(d, DesignSection, dsnFields);
    // Must follow ReadFields, which fills GridStX: without a stored gridsty the grid is square, 50
    // by 50 if neither key exists.
    d.GridStY = static_cast<uint16_t>(
        ClampI(RegIni->ReadInteger(DesignSection, QStringLiteral("gridsty"), d.GridStX), 0, 65535));
    ReadPntSetup(d.p);
}

// AcadSetup is not written here although ReadDsnSetup loads it; WriteAcadSetup stores it
// separately.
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

// Sets every member except exptestrul and expmaxrulang, which keep what m.e held.
void InitModSetup(modsetup &m)
{
    InitFields<MS>(m, viewFields);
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
    // Has to come first: members without a stored key get their value only here, and ReadPntSetup
    // takes its defaults from m.p.
    InitModSetup(m);
    ModSetupSection = viewSec;
    ReadFields<MS>(m, viewSec, viewFields);
    m.GridStY = RegIni->ReadInteger(viewSec, QStringLiteral("gridsty"), m.GridstX);
    // A missing view key falls back to the one in the export section, then to false. The inner
    // read runs either way, being an argument.
    m.knitusing = RegIni->ReadBool(viewSec, QStringLiteral("knitusing"),
                                   RegIni->ReadBool(exportSec, QStringLiteral("knitusing"), false));
    SetupLenFormat = ReadLengthFormat();
    ReadPntSetup(m.p);
    ReadImpConvParam(m.c, exportSec);
    ReadFields<EP>(m.e, exportSec, expFields);
    // Needs expinv from the table pass just done: with expinves stored as true and no expname, the
    // pattern becomes &m-&#d instead of &d.
    m.e.piecename = RegIni->ReadString(exportSec, QStringLiteral("expname"),
                                       m.e.expinv ? QStringLiteral("&m-&#d") : QStringLiteral("&d"));
    m.e.expseparat = false;
    // Lives in a section of its own and defaults to its present value, so without the key the
    // depth stays at 25 or at the last one read.
    ModUndoDepth = RegIni->ReadInteger(QStringLiteral("krvtmod"), QStringLiteral("memory"), ModUndoDepth);
}

void ReadModSetup(modsetup &m)
{
    ReadModSetupSec(m, ModelViewSection, ConvertSection);
}

// No return may be added between BeginUpdate and EndUpdate, or the update would stay open.
// ModUndoDepth and SetupLenFormat, which the matching reader sets, are not saved here.
void WriteModSetupSec(const modsetup &m, const QString &viewSec, const QString &exportSec)
{
    ModSetupSection = viewSec;
    // Some hundred values: one write of the settings file, not one per value.
    TRegistry &reg = RegIni->Registry();
    reg.BeginUpdate();
    WriteFields<MS>(m, viewSec, viewFields);
    RegIni->WriteInteger(viewSec, QStringLiteral("gridsty"), m.GridStY);
    RegIni->WriteBool(viewSec, QStringLiteral("knitusing"), m.knitusing);
    WritePntSetup(m.p);
    WriteImpConvParam(m.c);
    WriteFields<EP>(m.e, exportSec, expFields);
    RegIni->WriteString(exportSec, QStringLiteral("expname"), m.e.piecename);
    RegIni->WriteBool(exportSec, QStringLiteral("expseparate"), m.e.expseparat);
    // The outcome of the whole batch is known only here, so a failure is shown once, with the name
    // of the file.
    if (!reg.EndUpdate())
        ShowWriteError(reg.FileName());
}

void WriteModSetup(const modsetup &m)
{
    WriteModSetupSec(m, ModelViewSection, ConvertSection);
}

QString RoundedLengthText(float x)
{
    return LengthToText(RoundToDecimals(x, 2));
}

std::vector<TStoredSection> CopyStoredSections(const QStringList &names)
{
    std::vector<TStoredSection> sections;
    const TRegistry &reg = RegIni->Registry();
    for (const QString &name : names) {
        // Section names are compared without case: given ConvertDir after CONVERTDIR, the second
        // is skipped, so one section is not recorded and put back twice.
        if (std::any_of(sections.begin(), sections.end(), [&name](const TStoredSection &s) {
                return s.name.compare(name, Qt::CaseInsensitive) == 0;
            }))
            continue;
        // The flag tells a missing section from one without values: putting back erases the first
        // and keeps the second.
        TStoredSection s{name, reg.SectionExists(name), {}};
        if (s.existed)
            s.values = reg.SectionValues(name);
        sections.push_back(std::move(s));
    }
    return sections;
}

void PutBackStoredSections(const std::vector<TStoredSection> &sections)
{
    TRegistry &reg = RegIni->Registry();
    reg.BeginUpdate();
    for (const TStoredSection &s : sections) {
        // The section came into being after the copy, so it goes as a whole; such an entry has no
        // values to restore.
        if (!s.existed) {
            if (reg.SectionExists(s.name))
                reg.EraseSection(s.name);
            continue;
        }
        // First drops the values added since the copy. Names are matched without case, so a value
        // whose name differs only in case is left to the loop below.
        for (const QString &name : reg.ValueNames(s.name))
            if (std::none_of(s.values.begin(), s.values.end(), [&name](const auto &v) {
                    return v.first.compare(name, Qt::CaseInsensitive) == 0;
                }))
                reg.DeleteValue(s.name, name);
        for (const auto &[name, value] : s.values) {
            QString now;
            // Writes a value that has gone missing or whose text differs; unlike the names, the
            // text is compared with case.
            if (!reg.ReadValue(s.name, name, now) || now != value)
                reg.WriteValue(s.name, name, value);
        }
    }
    reg.EndUpdate();
}

// ---- DXF export settings -------------------------------------------------------------------------------

void ReadAcadSetup()
{
    TAcadSetup &a = AcadSetup;
    const QString &s = DesignSection;
    // acadscale is a common fallback for the two directions: with acadscale 10 and acadscalein
    // 25.4 stored, out becomes 10 and in 25.4; with none stored both are 1.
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
    a.AcadDrilltype =
        static_cast<uint8_t>(ClampI(RegIni->ReadInteger(s, QStringLiteral("AcadDrilltype"), 0), 0, 255));
    a.AcadDrilllayer = RegIni->ReadInteger(s, QStringLiteral("AcadDrilllayer"), 0);
}

// The keys must stay spelled as in ReadAcadSetup. acadscale is read but not written: once both
// direction keys are stored, it no longer has a say.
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
