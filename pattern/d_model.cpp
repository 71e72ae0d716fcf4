/*
 * Reads and writes the model text file, the size table file beside it and the size chart, and
 * holds the record operations they need. Loading runs from LoadModel through LoadModelRec to
 * ReadModelText, where the format number and data version of the first line decide which fields
 * are present; saving runs from SaveModelRec through SaveModelFile to WriteModelText, which writes
 * one current layout. The text is positional, so reader and writer must handle the fields in the
 * same order. Counts that index a table are checked before use, and ReadModelFileChecked clears
 * the record after a failed read. The selection in the record's dp names the file and outlives
 * that clearing.
 */
#include "d_model.h"

#include "d_Common.h"
#include "d_damaged.h"
#include "d_datatext.h"
#include "d_marks.h"
#include "d_modsel.h"
#include "d_modstat.h"
#include "d_msg.h"
#include "d_unicod.h"
#include "p_codepage.h"
#include "p_path.h"
#include "p_safesave.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

// ReadModelText raises this to the highest data version it has met, after normalization. The
// version inside a size table or a size chart does not touch it.
int32_t HighestReadVersion = 0;

namespace
{

// Files of data versions below this one hold their strings in the OEM code page.
constexpr int32_t OemBelowVersion = 180;

int32_t Bit(bool b)
{
    return b ? 1 : 0;
}

QByteArray Enc(const QString &s, bool unicode)
{
    return EncodeDataStr(s, unicode);
}

// Texts read before the file told that its strings are in the OEM code page were taken as ANSI; their bytes
// are taken back and read again.
QString OemFix(const QString &ansiText)
{
    return FromOem(ToAnsi(ansiText));
}

// A field of the file read by text; a damaged one fails it.
QString Dec(TDataTextReader &text, const QByteArray &raw, bool unicode, bool oem)
{
    // A field flagged as Unicode has no code page to correct, so oem is ignored for it.
    if (unicode)
        return text.Decode(raw, true);
    const QString decoded = text.Decode(raw, false);
    return oem ? OemFix(decoded) : decoded;
}

QString PlainText(const QByteArray &raw, bool oem)
{
    return oem ? FromOem(raw) : FromAnsi(raw);
}

// Angles are stored with two decimals, so a tolerance of 0.001 absorbs float noise while a real
// step of 0.01 still counts as a difference.
bool NearF(float a, float b)
{
    return std::fabs(a - b) < 0.001f;
}

// 0 and 360 both give 0, so this value cannot tell them apart; only rotangle keeps that
// difference. An angle of 45 stays 45.
float DerivedNewRAngle(float rotangle)
{
    return NearF(rotangle, 0) || NearF(rotangle, 360) ? 0.0f : rotangle;
}

// A control character, such as a null QChar, would upset a text read line by line, so a space
// takes its place. One character is always written, since the reader takes one at this position.
void PrefixChar(TDataTextWriter &text, QChar prefix)
{
    text.Raw(ToAnsi(QString(prefix.unicode() < 32 ? QChar(u' ') : prefix)));
}

// Characters below 128 are the same in the ANSI and OEM code pages, so only the upper half has to
// go through OemFix.
QChar ReadPrefix(TDataTextReader &text, bool oem)
{
    const QChar c = text.Char();
    if (!oem || c.unicode() < 128)
        return c;
    return OemFix(QString(c)).at(0);
}

// The upper bound is inclusive. Tables indexed from 1 therefore pass their last index, such as
// SizeTableSlots - 1, while the piece table, indexed from 0, passes its full slot count.
bool CountFits(int32_t n, int32_t max)
{
    return n >= 0 && n <= max;
}

// A count read from a file that does not fit its table marks the file as damaged.
bool CheckCount(TDataTextReader &text, int32_t n, int32_t max)
{
    // The reader's state is tested first: a number taken after a failure says nothing, even when
    // it happens to fit.
    return text.Ok() && CountFits(n, max);
}

} // namespace

// Left as it is, 3330 would pass the version tests as a very new file. ReadDetInf would then
// expect the fields it takes for versions above 364, and every later field on the line would
// shift.
int32_t NormalizeDataVersion(int32_t v)
{
    return v == 3330 ? 333 : v;
}

// ---- record operations --------------------------------------------------------------------------------

void ClearComplect(complect &c)
{
    c = complect{};
}

// The factor is held at ShrinkDecimals, the same number of decimals the model text is written
// with, so saving and rereading it does not move the value.
float KeptShrink(double factor)
{
    return float(RoundAsShown(factor, ShrinkDecimals));
}

// 3.6 gives 1 + 3.6 / 100 = 1.036, and a negative -2 gives 0.98. SingleDecimal keeps the float's
// noise out of the sum.
float ShrinkOfPercent(float percent)
{
    return KeptShrink(1.0 + SingleDecimal(percent) / 100.0);
}

// A percentage needs two decimals fewer than its factor. 1.036 has three, which leaves one and
// gives "3.6"; 1.04 leaves none and gives "4". The floor at 0 covers a factor such as 1.5, where
// the subtraction would give -1.
QString ShrinkPercentText(float shrink)
{
    // On the decimal the factor stands for: 1.036 is 3.6 %, where the Singles' difference is 3.6000013.
    const int32_t decimals = std::max(0, -SingleDigits(shrink).Exponent - 2);
    return TrimStr(
        FormatFloatTrim(QStringLiteral("17.%1").arg(decimals), (SingleDecimal(shrink) - 1.0) * 100.0));
}

void ClearInfoLen(infolen &m)
{
    m = infolen{};
}

void ClearSizeRec(SizeRec &sz)
{
    for (int32_t i = 0; i < SizeTableSlots; ++i) {
        sz.sizedef[i].clear();
        sz.sizeingr[i].clear();
        sz.sizeoutgr[i].clear();
    }
    sz.usesize.fill(true);
    sz.usein.fill(true);
    sz.useout.fill(true);
    sz.nsizes = 0;
    sz.tabname.clear();
    sz.ngr0 = 1;
    sz.stname = QStringLiteral("-");
    // An empty table still has the range 1 to 1, so loops from minsize to maxsize stay inside the
    // arrays. SizeCount tells it from a table with one size by nsizes, which is 0.
    sz.minsize = sz.basesize = sz.maxsize = 1;
    sz.ningr = sz.noutgr = 0;
    sz.sform = QStringLiteral("&@s1-&@s2");
    sz.individ = false;
    InitDlgProcessor(sz.grdp);
}

// Resets everything except dp. Reading depends on this: ReadModelFile clears the record just
// before it reads, and the model's name and the tempmodel flag in dp are still needed afterwards.
// InitModelRec is the function that resets dp as well.
void ClearModelRec(ModelRec &model)
{
    model.ndet = model.npttx = model.nline = 0;
    model.wrd = 0;
    model.persuic = model.caduser = 0;
    model.status = 0;
    SetBitW(model.status, StatusNoPieces);
    SetBitW(model.wrd, WrdPtnFiles);
    model.name.clear();
    model.name1.clear();
    model.name2.clear();
    model.name3.clear();
    model.kx = model.ky = 0;
    for (OneDetInf &inf : model.d)
        ClearDetInf(inf);
    model.ncmp = model.nunits = 0;
    for (complect &c : model.cmp)
        ClearComplect(c);
    for (complect &c : model.units)
        ClearComplect(c);
    // Component 0 stands for the whole model; pieces of no component carry its name.
    model.cmp[0].name = QStringLiteral("*");
    ClearSizeRec(model.sz);
    model.cpnlistx.clear();
    model.assortiment.clear();
    model.il.n = 0;
    model.il.cw1 = model.il.cw2 = model.il.cw3 = 0;
    for (infolen &m : model.il.s)
        ClearInfoLen(m);
    model.il.lf = ReadLengthFormat();
    MarkLines templates;
    ReadMarkTemplates(templates);
    // The number of annotation lines follows the mark templates in force at the moment of
    // clearing. ReadModelText does not set it, so a loaded model keeps this value.
    model.nannotlines = uint8_t(CountMarkLines(templates));
    model.ovoprog.clear();
    model.loadedx = false;
}

void InitModelRec(ModelRec &model, bool temp)
{
    ClearModelRec(model);
    InitDlgProcessor(model.dp);
    model.dp.cm.tempmodel = temp;
}

// An individual model counts as one size whatever its table holds. Otherwise the result is the
// span of the range and not nsizes: minsize 2 and maxsize 6 give 5, including sizes in between
// that are switched off.
int32_t SizeCount(const SizeRec &sz)
{
    if (sz.individ)
        return 1;
    return sz.nsizes > 0 ? int32_t(sz.maxsize) - int32_t(sz.minsize) + 1 : 0;
}

// A number outside 1 to MaxSizeCount is moved to the nearest end. The mark "<*>" shows a size that
// lies past nsizes or is switched off: number 7 in a table of 5 with no name in that slot gives
// just "<*>".
QString GetSizeDefName(const SizeRec &sz, int32_t n)
{
    n = ClampI(n, 1, MaxSizeCount);
    if (sz.nsizes == 0)
        return QString();
    QString text;
    if (n > sz.nsizes || !sz.usesize[n])
        text = QStringLiteral("<*> ");
    return (text + sz.sizedef[n]).trimmed();
}

// Splits a size number into its place within a group and the number of the group, with ngr0 sizes
// to a group. With groups of 4, size 10 gives inner 2 and outer 3; size 8 divides evenly and gives
// inner 4 and outer 2, not 0 and 3. When ngr0 is 1 or not below nsizes there is no split, and both
// lists are read at the size number itself.
void SizeGroupNames(const SizeRec &sz, int32_t s, QString &size1, QString &size2)
{
    const int32_t c = std::clamp(s, 1, 450);
    const int32_t g = sz.ngr0;
    int32_t inner = c;
    int32_t outer = c;
    if (g > 1 && g < sz.nsizes) {
        inner = c % g == 0 ? g : c % g;
        outer = c % g == 0 ? c / g : c / g + 1;
    }
    // The indexes are clamped again to the slots of the name tables, so the bound above need not
    // match the table size.
    size1 = sz.sizeingr[std::size_t(std::clamp(inner, 0, SizeTableSlots - 1))];
    size2 = sz.sizeoutgr[std::size_t(std::clamp(outer, 0, SizeTableSlots - 1))];
}

// An individual model has a single size, so its number would tell nothing and is left off. An
// empty table gives an empty label.
QString GetSizeName(const SizeRec &sz, int32_t n)
{
    if (SizeCount(sz) == 0)
        return QString();
    if (sz.individ)
        return GetSizeDefName(sz, n);
    return GetSizeDefName(sz, n) + ParenText(QString::number(n));
}

void FillSizeVarValue(const ModelRec &model, int32_t n, VarValue &var)
{
    InitVarValue(var);
    const SizeRec &sz = model.sz;
    var.tpe = 3;
    var.model = model.dp.cm.name.trimmed();
    // sizen keeps the number as the caller gave it, while the names below are looked up with the
    // clamped number.
    var.sizen = n;
    var.basesize = sz.basesize;
    // A size of a two-dimensional table is named by its group's in-group and out-group names.
    const int32_t c = ClampI(n, 1, MaxSizeCount);
    // The split follows the same rule as in SizeGroupNames, and the two must stay in step or the
    // same size would get different group names.
    int32_t inner = c, outer = c;
    const int32_t g = sz.ngr0;
    if (g > 1 && g < sz.nsizes) {
        inner = c % g == 0 ? g : c % g;
        outer = c % g == 0 ? c / g : c / g + 1;
    }
    var.sizestr = GetSizeDefName(sz, c).trimmed();
    var.size1 = sz.sizeingr[std::size_t(inner)].trimmed();
    var.size2 = sz.sizeoutgr[std::size_t(outer)].trimmed();
    // The names shift by one, because VarValue counts them from name1 while the record starts with
    // name.
    var.name1 = model.name;
    var.name2 = model.name1;
    var.name3 = model.name2;
    var.name4 = model.name3;
}

// Returns a size number from 1, or 0 for no match. Of several equal names the first wins; spaces
// at the ends count as part of a name, since nothing is trimmed.
int32_t FindSizeByName(const SizeRec &sz, const QString &name)
{
    const int32_t n = MinI(sz.nsizes, SizeTableSlots - 1);
    for (int32_t i = 1; i <= n; ++i)
        if (sz.sizedef[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return 0;
}

// Fills in the group names a table lacks and sets both group counts. With 12 sizes and ngr0 4, the
// in-group names become those of sizes 1 to 4, and the three out-group names those of sizes 1, 5
// and 9, the first of each group. Names already stored for the same split are kept.
void NormalizeSizeGroups(SizeRec &sz)
{
    if (SizeCount(sz) == 0)
        return;
    sz.ngr0 = uint16_t(MaxI(sz.ngr0, 1));
    // A group length that differs from the stored in-group count means the stored names belong to
    // another split. Zero counts make both lists be built again. With ngr0 1 and several sizes
    // this happens on each call, so the in-group names then follow the size names.
    if (sz.ngr0 != sz.ningr)
        sz.ningr = sz.noutgr = 0;
    const int32_t nsizes = MinI(sz.nsizes, SizeTableSlots - 1);
    const int32_t g = MinI(sz.ngr0 == 1 ? nsizes : sz.ngr0, SizeTableSlots - 1);
    if (sz.ningr == 0)
        for (int32_t i = 1; i <= g; ++i)
            sz.sizeingr[i] = sz.sizedef[i];
    sz.ningr = uint16_t(g);
    // Rounds up, so a last group that is not full still counts: 10 sizes in groups of 4 make 3
    // groups. The test on g avoids a division by zero for an individual model whose table is
    // empty.
    int32_t k = g > 0 ? (nsizes + g - 1) / g : 0;
    // A single group, or groups of one size each, is no second dimension, so no out-group names
    // are kept for it.
    if (k == 1 || k == nsizes)
        k = 0;
    if (sz.noutgr == 0)
        for (int32_t i = 1; i <= k; ++i)
            sz.sizeoutgr[i] = sz.sizedef[(i - 1) * g + 1];
    sz.noutgr = uint16_t(k);
}

// n is a piece number counted from 1, and the model itself is marked in every case. Below 1,
// component 0 and all the others are marked too. For a piece, only its own component is marked,
// provided cmpnum lies within ncmp.
void SetModelChangedFlag(ModelRec &model, int32_t n)
{
    SetBitW(model.status, StatusChanged);
    if (n < 1) {
        for (int32_t c = 0; c <= MinI(model.ncmp, ModelComponentSlots - 1); ++c)
            SetBitW(model.cmp[c].cwrd, StatusChanged);
    } else if (n <= ModelPieceSlots) {
        const int32_t c = model.d[n - 1].cmpnum;
        if (c <= model.ncmp && c < ModelComponentSlots)
            SetBitW(model.cmp[c].cwrd, StatusChanged);
    }
}

// Looks at the first n pieces and normally returns one more than the highest id, so 17 leads to 18
// and gaps left by removed pieces are not filled. A result of 0 means that no id is free.
uint16_t NextFreeIdOf(const ModelRec &model, int32_t n)
{
    n = ClampI(n, 0, ModelPieceSlots);
    int32_t highest = 0;
    for (int32_t j = 0; j < n; ++j)
        highest = MaxI(highest, model.d[j].detid);
    if (highest < 65534)
        return uint16_t(highest + 1);
    // Near the top of the 16-bit range one more than the highest could wrap, as 65535 + 1 would
    // become 0. From here on the lowest unused id is searched for instead.
    for (int32_t id = 1; id <= 65535; ++id) {
        bool used = false;
        for (int32_t j = 0; j < n && !used; ++j)
            used = model.d[j].detid == id;
        if (!used)
            return uint16_t(id);
    }
    return 0;
}

uint16_t NextFreeDetId(const ModelRec &model)
{
    return NextFreeIdOf(model, model.ndet);
}

// The result counts from 1, so the piece is at d[result - 1], and 0 means not found. If an id
// occurs twice, the first piece is returned.
int32_t DetIndexById(const ModelRec &model, uint16_t id)
{
    const int32_t n = MinI(model.ndet, ModelPieceSlots);
    for (int32_t j = 1; j <= n; ++j)
        if (model.d[j - 1].detid == id)
            return j;
    return 0;
}

void RenumberDetIds(ModelRec &, int32_t, int32_t)
{
    // Piece ids are kept as they are: other files of the model refer to them.
}

// Spreads each piece's count over the component columns: a piece of component 3 with count 2 has 2
// in column 3 and 0 elsewhere. Column 0 holds only pieces without a component. Rows past ndet are
// filled with zeros too, so nothing from earlier use of the table remains.
void BuildCompPieceTable(const ModelRec &model, CompPieceTable &table)
{
    const int32_t n = MinI(model.ndet, ModelPieceSlots);
    for (int32_t j = 0; j < ModelPieceSlots; ++j)
        for (int32_t c = 0; c < ModelComponentSlots; ++c) {
            CompPieceCell &cell = table[j][c];
            const OneDetInf &inf = model.d[j];
            cell.count = j < n && inf.cmpnum == c ? inf.ndet : 0;
            cell.flag = j < n && TestBitW(inf.wrd0, 5) ? 1 : 0;
        }
}

// ---- piece headers --------------------------------------------------------------------------------------

void WriteDetInf(TDataTextWriter &text, OneDetInf &inf, bool unicode)
{
    // These bits do not go into the file, and they are cleared in the caller's record as well, not
    // just in the text. The same holds for newrangle, which is derived anew from rotangle before
    // it is written.
    ClearBitW(inf.wrd0, 12);
    ClearBitW(inf.wrd0, 13);
    ClearBitW(inf.wrd0, 14);
    inf.newrangle = DerivedNewRAngle(inf.rotangle);
    text.Raw(Enc(inf.detname, unicode));
    text.Ln();
    text.Raw(Enc(inf.cmpname, unicode));
    text.Ln();
    text.I(inf.ndet, 3);
    text.F(inf.maxangpm, 7, 2);
    text.I(inf.wrd1, 6);
    text.F(inf.xp, 12, 3);
    text.F(inf.yp, 12, 3);
    text.I(inf.wrd0, 6);
    text.I(inf.cmpnum, 4);
    text.I(inf.detid, 6);
    text.I(inf.prntid, 6);
    text.I(inf.clr, 10);
    text.I(inf.vh, 5);
    text.I(inf.vd, 5);
    text.F(inf.rotangle, 8, 2);
    text.I(inf.stat.DetSource, 3);
    text.I(inf.stat.UserCode, 7);
    text.I(inf.idx, 3);
    text.F(inf.stat.CrtDate, 12, 3);
    text.F(inf.stat.LastDate, 12, 3);
    text.F(inf.kx, 7, 2);
    text.F(inf.ky, 7, 2);
    text.I(Bit(unicode), 2);
    text.I(inf.vd0, 5);
    // A zero that ReadDetInf skips for versions above 364. It must stay, because layerpen is found
    // by its position after it.
    text.I(0, 5);
    text.I(inf.layerpen, 6);
    text.F(inf.newrangle, 8, 2);
    text.Ln();
}

bool ReadDetInf(TDataTextReader &text, OneDetInf &inf, int32_t version, bool *unicodeOut)
{
    const int32_t v = version;
    // The flag that says how the names are encoded comes only near the end of the next line. The
    // raw bytes are therefore held back and decoded after that line has been read.
    const QByteArray rawName = text.Line();
    QByteArray rawCmp;
    if (v < 111)
        text.Readln();
    else
        rawCmp = text.Line();
    // Fields were added with later data versions, so each test below guards a position in the line
    // as well as a value. A field that an old file lacks keeps what was in the record, which is
    // why ReadModelFile clears the record first.
    inf.ndet = uint8_t(text.Int());
    inf.maxangpm = text.Single();
    inf.wrd1 = 0;
    // Before version 345 a real number stood in this place. It still has to be taken from the
    // line, or the coordinates after it would be read one field too early.
    if (v >= 345)
        inf.wrd1 = uint16_t(text.Int());
    else
        text.Real();
    inf.xp = text.Single();
    inf.yp = text.Single();
    inf.wrd0 = uint16_t(text.Int());
    inf.cmpnum = uint8_t(text.Int());
    if (v > 117) {
        inf.detid = uint16_t(text.Int());
        inf.prntid = uint16_t(text.Int());
    }
    if (v > 127)
        inf.clr = text.Int();
    if (v > 129) {
        inf.vh = int8_t(text.Int());
        inf.vd = int8_t(text.Int());
    }
    if (v > 173)
        inf.rotangle = text.Single();
    // Older programs stored "any direction" and "one direction" the other way round.
    if (v < 344) {
        // The two cases must exclude each other: as separate tests, 360 would become 0 and then
        // turn straight back into 360.
        if (NearF(inf.rotangle, 360))
            inf.rotangle = 0;
        else if (NearF(inf.rotangle, 0))
            inf.rotangle = 360;
    }
    if (v > 186) {
        inf.stat.DetSource = uint8_t(text.Int());
        inf.stat.UserCode = uint16_t(text.Int());
        // The number is in the line from version 187 on but counts only from 290. It is read in
        // both cases so that the dates after it keep their place.
        const int32_t idx = text.Int();
        if (v >= 290)
            inf.idx = uint8_t(idx);
        inf.stat.CrtDate = text.Real();
        inf.stat.LastDate = text.Real();
    }
    if (v > 189) {
        inf.kx = text.Single();
        inf.ky = text.Single();
    }
    bool unicode = false;
    if (v > 314)
        unicode = text.Int() != 0;
    if (v > 343)
        inf.vd0 = int8_t(text.Int());
    // In these files bit 9 is not taken from the stored word but worked out: it is set when both
    // vh and vd are non-zero. Bit 10 starts cleared.
    if (v < 272) {
        ClearBitW(inf.wrd0, 9);
        ClearBitW(inf.wrd0, 10);
        if (inf.vh != 0 && inf.vd != 0)
            SetBitW(inf.wrd0, 9);
    }
    if (v > 364)
        text.Int();
    inf.layerpen = v >= 365 ? uint16_t(text.Int()) : 0;
    // The angle is derived instead of read. The copy the writer put at the end of the line is
    // dropped by the Readln that follows.
    inf.newrangle = DerivedNewRAngle(inf.rotangle);
    text.Readln();
    inf.detname = text.Decode(rawName, unicode);
    if (v >= 111)
        inf.cmpname = text.Decode(rawCmp, unicode);
    ClearBitW(inf.wrd0, 12);
    ClearBitW(inf.wrd0, 13);
    if (v < 199)
        ClearBitW(inf.wrd0, 3);
    if (v < 249) {
        ClearBitW(inf.wrd0, 0);
        ClearBitW(inf.wrd0, 1);
    }
    // Up to this version the grain-line deviation was a slope in per cent.
    if (v <= 158)
        inf.maxangpm = float(std::atan(inf.maxangpm / 100.0) * 180.0 / std::numbers::pi);
    // The code page of the file is told only after all the piece lines. ReadModelText uses this
    // flag to find the names that may still need OemFix.
    if (unicodeOut)
        *unicodeOut = unicode;
    return text.Ok();
}

void WriteDetInfExtra(TDataTextWriter &text, const OneDetInf &inf, bool unicode)
{
    // The 1 counts the artname line alone. The unit number and unit name come after the counted
    // lines.
    text.I(1, 4);
    text.I(Bit(unicode), 2);
    text.Raw("    DetInf");
    text.Ln();
    text.Text(DataStrWritable(inf.artname));
    text.Ln();
    text.I(inf.unitnum);
    text.Ln();
    text.Raw(Enc(inf.unitname, unicode));
    text.Ln();
}

bool ReadDetInfExtra(TDataTextReader &text, OneDetInf &inf, int32_t version, bool oem)
{
    const int32_t count = text.Int();
    bool unicode = false;
    if (version >= 315)
        unicode = text.Int() != 0;
    text.Readln();
    int32_t counted = 0;
    if (version >= 259) {
        inf.artname = PlainText(text.Line(), oem);
        counted = 1;
    }
    // Skips counted lines beyond the one read above, so that unitnum is found behind them: a count
    // of 3 skips two more lines. The reader's state ends the loop early when the count is larger
    // than the file.
    for (int32_t i = counted + 1; i <= count && text.Ok() && !text.Eof(); ++i)
        text.Readln();
    inf.unitnum = 0;
    inf.unitname.clear();
    if (version >= 223) {
        inf.unitnum = uint8_t(text.Int());
        text.Readln();
        inf.unitname = Dec(text, text.Line(), unicode, oem);
    }
    return text.Ok();
}

// ---- size table and measure table -----------------------------------------------------------------------

namespace
{

void WriteSizeRecText(TDataTextWriter &text, const SizeRec &sz)
{
    const bool u = DataFileUnicode();
    const int32_t nsizes = MinI(sz.nsizes, SizeTableSlots - 1);
    text.I(nsizes, 5);
    // The block carries a data version of its own because the size table file holds nothing else,
    // and ReadSizeRecBody goes by this number.
    text.I(ModelDataVersion, 6);
    text.I(0, 2);
    text.Ch(' ');
    text.Text(DataStrWritable(sz.stname).trimmed());
    text.Ln();
    for (int32_t i = 1; i <= nsizes; ++i) {
        text.I(Bit(sz.usesize[i]), 3);
        text.Ch(' ');
        // Size names are written without the Unicode form even when tabname below uses it.
        // ReadSizeRecBody decodes them that way, so the two must be changed together.
        text.Raw(Enc(sz.sizedef[i], false));
        text.Ln();
    }
    text.I(Bit(u));
    text.Ch(' ');
    text.Raw(Enc(sz.tabname, u));
    text.Ln();
    // Repeats stname as a number when it is one, otherwise 0. The reader takes the name from this
    // field only in blocks up to version 145 and just steps over it in newer ones.
    uint16_t k = 0;
    if (!TextToWord(sz.stname.trimmed(), k))
        k = 0;
    const int32_t ningr = MinI(sz.ningr, SizeTableSlots - 1);
    const int32_t noutgr = MinI(sz.noutgr, SizeTableSlots - 1);
    text.I(sz.ngr0, 5);
    text.I(sz.basesize, 5);
    text.I(sz.minsize, 5);
    text.I(sz.maxsize, 5);
    text.I(k, 7);
    text.I(ningr, 5);
    text.I(noutgr, 5);
    text.I(Bit(sz.individ), 3);
    // The reader takes these zeros as the number of separate use flags, two skipped values and the
    // number of closing lines to skip. They announce that none of those lines follow.
    text.I(0, 3);
    text.I(0, 5);
    text.I(0, 5);
    text.I(0, 3);
    text.Ch(' ');
    // The text has to come last on the line, since the reader takes everything up to the line end.
    text.Text(DataStrWritable(sz.sform));
    text.Ln();
    for (int32_t i = 1; i <= ningr; ++i) {
        text.I(Bit(sz.usein[i]), 2);
        text.Ch(' ');
        text.Raw(Enc(sz.sizeingr[i], false));
        text.Ln();
    }
    for (int32_t i = 1; i <= noutgr; ++i) {
        text.I(Bit(sz.useout[i]), 2);
        text.Ch(' ');
        text.Raw(Enc(sz.sizeoutgr[i], false));
        text.Ln();
    }
}

} // namespace

void WriteSizeRec(TDataTextWriter &text, const SizeRec &sz)
{
    WriteFlaggedRecord(text, [&](TDataTextWriter &record) { WriteSizeRecText(record, sz); });
}

namespace
{

bool ReadSizeRecBody(TDataTextReader &text, SizeRec &sz)
{
    constexpr int32_t maxIndex = SizeTableSlots - 1;
    const int32_t nsizes = text.Int();
    const int32_t w = NormalizeDataVersion(text.Int());
    if (w > 184)
        text.Int();
    if (w > 145)
        sz.stname = text.Decode(text.Rest(), false);
    text.Readln();
    if (!CheckCount(text, nsizes, maxIndex))
        return false;
    sz.nsizes = uint16_t(nsizes);
    // The block's own version decides about the code page, so a size table file can be read
    // without its model file.
    const bool oem = w < OemBelowVersion;
    for (int32_t i = 1; i <= nsizes; ++i) {
        sz.usesize[i] = text.Int() != 0;
        sz.sizedef[i] = Dec(text, text.Line(), false, oem);
    }
    bool u = false;
    if (w >= 317)
        u = text.Int() != 0;
    sz.tabname = Dec(text, text.Line(), u, oem);
    // Start values for blocks too old to hold these fields: the range then covers all sizes with
    // size 1 as the base. They are replaced further down, once the numbers read have passed the
    // check.
    sz.ngr0 = sz.minsize = sz.basesize = 1;
    sz.maxsize = uint16_t(nsizes > 0 ? nsizes : 1);
    sz.ningr = sz.noutgr = 0;
    sz.individ = false;
    int32_t ngr0 = text.Int();
    int32_t basesize = 1, minsize = 1, maxsize = sz.maxsize, ningr = 0, noutgr = 0;
    if (w > 97)
        basesize = text.Int();
    if (w > 98) {
        minsize = text.Int();
        maxsize = text.Int();
        // Up to version 145 the name of the table is stored only as this number; later blocks have
        // it as text on their first line.
        const int32_t k = text.Int();
        if (w <= 145)
            sz.stname = QString::number(k);
    }
    if (w > 120) {
        ningr = text.Int();
        noutgr = text.Int();
    }
    if (w >= 142) {
        sz.individ = text.Int() != 0;
        if (sz.individ)
            sz.stname = QStringLiteral("x");
    }
    // Before version 149 each size has its use flag on a line of its own after this header, so the
    // list is as long as the table. Later blocks state the length, and what is listed overrides
    // the flags read with the size names.
    int32_t n = nsizes;
    if (w >= 149)
        n = text.Int();
    int32_t m = 0;
    if (w >= 282) {
        text.Int();
        text.Int();
        m = text.Int();
    }
    if (w > 282)
        sz.sform = text.Decode(text.Rest(), false);
    text.Readln();
    if (ngr0 == 0)
        ngr0 = 1;
    // The numbers are checked while still 32 bits wide. After the cast to 16 bits, 65537 would
    // look like a valid 1 and a negative number would turn into a large index.
    for (int32_t value : {ngr0, basesize, minsize, maxsize, ningr, noutgr, n})
        if (!CheckCount(text, value, maxIndex))
            return false;
    sz.ngr0 = uint16_t(ngr0);
    sz.basesize = uint16_t(basesize);
    sz.minsize = uint16_t(minsize);
    sz.maxsize = uint16_t(maxsize);
    sz.ningr = uint16_t(ningr);
    sz.noutgr = uint16_t(noutgr);
    for (int32_t i = 1; i <= n; ++i) {
        // A list cut off by the end of the text leaves the remaining sizes switched on.
        sz.usesize[i] = text.SeekEof() ? true : text.Int() != 0;
        text.Readln();
    }
    for (int32_t i = 1; i <= ningr; ++i) {
        if (w >= 283)
            sz.usein[i] = text.Int() != 0;
        sz.sizeingr[i] = Dec(text, text.Line(), false, oem);
    }
    for (int32_t i = 1; i <= noutgr; ++i) {
        if (w >= 283)
            sz.useout[i] = text.Int() != 0;
        sz.sizeoutgr[i] = Dec(text, text.Line(), false, oem);
    }
    // A failed reader stands still, so the count alone would keep the loop going.
    for (int32_t i = 1; i <= m && text.Ok() && !text.Eof(); ++i)
        text.Readln();
    return text.Ok();
}

} // namespace

bool ReadSizeRec(TDataTextReader &text, SizeRec &sz)
{
    // On failure the table is cleared completely, so a caller never gets names from one part of a
    // damaged block together with limits from another.
    if (!ReadSizeRecBody(text, sz)) {
        ClearSizeRec(sz);
        return false;
    }
    NormalizeSizeGroups(sz);
    // Sizes outside the range are switched off whatever the file says: with limits 3 to 8, sizes
    // 1, 2 and those from 9 on become unused.
    for (int32_t i = 1; i <= MaxSizeCount; ++i)
        if (i < sz.minsize || i > sz.maxsize)
            sz.usesize[i] = false;
    if (sz.basesize < 1)
        sz.basesize = 1;
    // The grading selection gets the use flags of the range only; its other entries stay as they
    // were. The limits were checked against the table in ReadSizeRecBody, so they can serve as
    // indexes.
    sz.grdp.firstgrade = true;
    for (int32_t i = sz.minsize; i <= sz.maxsize; ++i)
        sz.grdp.usesize[i] = sz.usesize[i];
    return true;
}

namespace
{

void WriteInfoLenStrText(TDataTextWriter &text, const infolenstr &il)
{
    const bool u = DataFileUnicode();
    const int32_t n = MinI(il.n, MaxMeasures);
    text.I(n, 5);
    text.I(il.cw1, 5);
    text.I(il.cw2, 5);
    text.I(il.cw3, 5);
    text.I(ModelDataVersion, 5);
    text.I(Bit(u), 2);
    text.Ln();
    for (int32_t i = 1; i <= n; ++i) {
        const infolen &m = il.s[i];
        text.Raw(Enc(m.name, u));
        text.Ln();
        text.Text(DataStrWritable(m.form));
        text.Ln();
        text.I(Bit(m.gbl), 1);
        text.F(m.tolerance, 7, 2);
        text.I(m.clr, 10);
        text.I(Bit(m.static_), 2);
        text.I(0, 2);
        text.I(0, 2);
        text.Ch(' ');
        text.Text(DataStrWritable(m.code));
        text.Ln();
    }
}

} // namespace

// The measures are written with the version the surrounding text has, because ReadInfoLenStr
// relies on the version passed by its caller.
void WriteInfoLenStr(TDataTextWriter &text, const infolenstr &il)
{
    WriteFlaggedRecord(text, [&](TDataTextWriter &record) { WriteInfoLenStrText(record, il); });
}

bool ReadInfoLenStr(TDataTextReader &text, infolenstr &il, int32_t version, bool oem)
{
    const int32_t n = text.Int();
    const uint16_t cw1 = uint16_t(text.Int());
    const uint16_t cw2 = uint16_t(text.Int());
    const uint16_t cw3 = uint16_t(text.Int());
    bool u = false;
    // In older files the line ends after the four numbers, and the names are then not in the
    // Unicode form. The version that follows in newer files is skipped, as the caller has passed
    // it in.
    if (!text.SeekEoln()) {
        text.Int();
        u = text.Int() != 0;
    }
    text.Readln();
    if (!CheckCount(text, n, MaxMeasures))
        return false;
    il.n = uint8_t(n);
    il.cw1 = cw1;
    il.cw2 = cw2;
    il.cw3 = cw3;
    for (int32_t i = 1; i <= n; ++i) {
        infolen &m = il.s[i];
        // Older files lack several fields of a measure. Clearing it first keeps values of an
        // earlier measure from showing through.
        ClearInfoLen(m);
        m.name = Dec(text, text.Line(), u, oem);
        m.form = PlainText(text.Line(), oem);
        m.gbl = text.Int() != 0;
        if (version > 126)
            m.tolerance = text.Single();
        if (version >= 350) {
            m.clr = text.Int();
            m.static_ = text.Int() != 0;
            text.Int();
            text.Int();
            m.code = text.Decode(text.Rest(), false);
        } else {
            // Before version 350 there was no separate mark for static measures, so a global
            // measure counts as static.
            m.static_ = m.gbl;
        }
        text.Readln();
    }
    return text.Ok();
}

// ---- the model text -------------------------------------------------------------------------------------

namespace
{

// Puts the record in order before writing it, and these changes stay in the caller's model: counts
// are cut to their tables, piece numbers are forced into range, and names are copied from the
// tables to the pieces.
void WriteModelRecordText(TDataTextWriter &text, ModelRec &model, const CompPieceTable &table)
{
    const bool u = DataFileUnicode();
    ClearBitW(model.wrd, WrdOemStrings);
    const int32_t ndet = MinI(model.ndet, ModelPieceSlots);
    const int32_t ncmp = MinI(model.ncmp, ModelComponentSlots - 1);
    const int32_t nunits = MinI(model.nunits, ModelComponentSlots - 1);
    model.ndet = uint16_t(ndet);
    model.ncmp = uint16_t(ncmp);
    model.nunits = uint16_t(nunits);
    for (int32_t j = 0; j < ndet; ++j) {
        OneDetInf &inf = model.d[j];
        // A piece that points past the last component or unit is moved to the last one: with ncmp
        // 3, a cmpnum of 7 becomes 3. After this the lookups below cannot leave the tables.
        inf.cmpnum = uint8_t(ClampI(inf.cmpnum, 0, ncmp));
        inf.unitnum = uint8_t(ClampI(inf.unitnum, 0, nunits));
        // Pieces carry copies of these names in the file. Taking them from the tables at every
        // save keeps the copies right after a component or unit was renamed.
        inf.cmpname = model.cmp[inf.cmpnum].name;
        inf.artname = model.cmp[inf.cmpnum].artname;
        inf.unitname = model.units[inf.unitnum].name;
    }
    model.persuic = 0;
    model.dp.cm.uic = 0;
    if (ndet > 0)
        ClearBitW(model.status, StatusNoPieces);
    model.dp.cm.status = model.status;

    text.I(ndet, 4);
    text.I(model.npttx, 4);
    // ReadModelText takes this as f and the next number as v, and tests one or the other for each
    // optional field.
    text.I(ModelFormatNumber, 4);
    text.I(ModelDataVersion, 5);
    text.I(model.nline, 5);
    text.I(Bit(u), 2);
    text.Ln();
    for (int32_t j = 0; j < ndet; ++j)
        WriteDetInf(text, model.d[j], u);
    const SizeRec &sz = model.sz;
    // The zero tells the reader that no old-style size table follows the component lines; the
    // sizes come in their own block further down.
    text.I(0, 5);
    text.I(sz.minsize, 4);
    text.I(sz.basesize, 4);
    text.I(sz.maxsize, 4);
    text.F(model.kx, 7, 2);
    text.F(model.ky, 7, 2);
    text.I(model.wrd, 7);
    text.I(model.persuic, 6);
    text.I(model.status, 6);
    text.I(MaxI(CurrentUserIndex, 0), 5);
    text.Ln();
    for (const QString *name : {&model.name, &model.name1, &model.name2, &model.name3}) {
        text.Raw(Enc(*name, u));
        text.Ln();
    }
    // wrd0 and the coordinates are written a second time in a line per piece, and the values from
    // these lines are the ones that remain after reading.
    for (int32_t j = 0; j < ndet; ++j) {
        const OneDetInf &inf = model.d[j];
        text.I(0, 2);
        text.I(inf.wrd0, 6);
        text.I(0, 2);
        text.F(inf.xp, 12, 3);
        text.F(inf.yp, 12, 3);
        text.Ln();
    }
    // The count includes component 0, so a model with 3 components writes 4.
    text.I(ncmp + 1, 3);
    text.Ln();
    for (int32_t c = 0; c <= ncmp; ++c) {
        text.Raw(Enc(model.cmp[c].name, u));
        text.Ln();
    }
    // Row 0 holds the full count of every piece, the other rows only what the table gives for that
    // component. A piece of component 3 with count 2 thus shows 2 in rows 0 and 3.
    for (int32_t c = 0; c <= ncmp; ++c) {
        for (int32_t j = 0; j < ndet; ++j)
            text.I(c == 0 ? model.d[j].ndet : table[j][c].count, 3);
        text.Ch(' ');
        PrefixChar(text, model.cmp[c].prefix);
        text.Ln();
    }
    text.Raw("Components and sizes");
    text.Ln();
    text.Text(DataStrWritable(model.cpnlistx));
    text.Ln();
    // The reader steps over exactly three empty lines between the component text and the next
    // counts, so none may be added or dropped.
    text.Ln();
    text.Ln();
    text.Ln();
    text.I(ndet, 3);
    text.I(ncmp, 5);
    text.Ln();
    for (int32_t j = 0; j < ndet; ++j)
        text.I(model.d[j].cmpnum, 4);
    text.Ln();
    for (int32_t c = 0; c <= ncmp; ++c) {
        const complect &cp = model.cmp[c];
        PrefixChar(text, cp.prefix);
        text.I(cp.cwrd, 5);
        text.F(cp.shrink, 7, ShrinkDecimals);
        text.I(cp.clr, 12);
        text.Ln();
    }
    WriteSizeRec(text, model.sz);
    WriteInfoLenStr(text, model.il);
    // The components are written again with more fields, names and pictures. The reader lets this
    // block overwrite the shorter one above, which must remain because it holds its place in the
    // text.
    text.I(ncmp, 5);
    text.Ln();
    for (int32_t c = 0; c <= ncmp; ++c) {
        const complect &cp = model.cmp[c];
        PrefixChar(text, cp.prefix);
        text.I(cp.cwrd, 5);
        text.F(cp.shrink, 7, ShrinkDecimals);
        text.I(cp.clr, 12);
        text.F(cp.ufaproc, 7, 3);
        text.F(cp.ufauv, 8, 2);
        text.I(cp.lineclr, 12);
        text.Ln();
        text.Raw(Enc(cp.name, u));
        text.Ln();
        text.Text(DataStrWritable(cp.bmp));
        text.Ln();
    }
    text.I(ndet, 5);
    text.Ln();
    for (int32_t j = 0; j < ndet; ++j)
        text.I(model.d[j].cmpnum, 4);
    text.Ln();
    text.I(ndet, 5);
    text.Ln();
    for (int32_t j = 0; j < ndet; ++j)
        WriteDetInfExtra(text, model.d[j], u);
    text.I(nunits, 3);
    text.Ln();
    for (int32_t i = 1; i <= nunits; ++i) {
        text.Raw(Enc(model.units[i].name, u));
        text.Ln();
    }
    text.I(ncmp, 5);
    text.Ln();
    // Articles start with component 1; component 0 stands for the whole model and has no lines
    // here.
    for (int32_t c = 1; c <= ncmp; ++c) {
        text.I(model.cmp[c].nart, 2);
        text.Ln();
        text.Text(DataStrWritable(model.cmp[c].artname));
        text.Ln();
    }
}

} // namespace

void WriteModelText(TDataTextWriter &text, ModelRec &model, const CompPieceTable &table)
{
    WriteFlaggedRecord(text, [&](TDataTextWriter &record) { WriteModelRecordText(record, model, table); });
}

bool ReadModelText(TDataTextReader &text, ModelRec &model, CompPieceTable &table)
{
    // The size table's own selection starts as a copy of the model's. ReadSizeRec later sets its
    // use flags from the table, so the user's choice in dp is not touched by the file.
    model.sz.grdp = model.dp;
    model.sz.grdp.firstgrade = true;

    // Line 1: counts, the model-format number F and the data version V.
    const int32_t ndet = text.Int();
    const int32_t npttx = text.Int();
    const int32_t f = text.Int();
    // A first line that ends after F comes from a file without a separate data version, and F then
    // serves for both.
    int32_t v = f;
    if (!text.SeekEoln())
        v = text.Int();
    v = NormalizeDataVersion(v);
    HighestReadVersion = MaxI(HighestReadVersion, v);
    model.nline = 0;
    if (v >= 286)
        model.nline = uint16_t(text.Int());
    bool u = false;
    if (v > 314)
        u = text.Int() != 0;
    text.Readln();
    if (!CheckCount(text, ndet, ModelPieceSlots))
        return false;
    model.ndet = uint16_t(ndet);
    model.npttx = v < 205 ? 0 : uint16_t(npttx);

    // Remembers which piece names were stored in the Unicode form, because the code page of the
    // others is known only after all pieces have been read.
    std::array<bool, ModelPieceSlots> hexNames{};
    for (int32_t j = 0; j < ndet; ++j)
        if (!ReadDetInf(text, model.d[j], v, &hexNames[j]))
            return false;

    const int32_t c0 = text.Int();
    // The size limits index the size tables (old files keep them here only), so they must fit them.
    const int32_t minsize = text.Int(), basesize = text.Int(), maxsize = text.Int();
    for (int32_t value : {minsize, basesize, maxsize})
        if (!CheckCount(text, value, SizeTableSlots - 1))
            return false;
    model.sz.minsize = uint16_t(minsize);
    model.sz.basesize = uint16_t(basesize);
    model.sz.maxsize = uint16_t(maxsize);
    if (f > 68) {
        model.kx = text.Single();
        model.ky = text.Single();
        model.wrd = uint16_t(text.Int());
    }
    if (f <= 122)
        ClearBitW(model.wrd, WrdPtnFiles);
    // The factors are read whenever the line holds them, to keep the position, but those of
    // formats before 124 are not used.
    if (f < 124)
        model.kx = model.ky = 0;
    if (f > 114)
        model.persuic = uint16_t(text.Int());
    if (v >= 192)
        model.status = uint16_t(text.Int());
    else
        ClearBitW(model.status, StatusNoPieces);
    if (v > 348)
        model.caduser = uint16_t(text.Int());
    text.Readln();
    if (!text.Ok())
        return false;

    // The code page can be settled only now, since the flag in wrd stands after the piece lines.
    // Names already read as ANSI are corrected at this point; the texts that follow take oem into
    // account while they are read.
    const bool oem = v < OemBelowVersion || TestBitW(model.wrd, WrdOemStrings);
    if (oem)
        for (int32_t j = 0; j < ndet; ++j)
            if (!hexNames[j]) {
                model.d[j].detname = OemFix(model.d[j].detname);
                model.d[j].cmpname = OemFix(model.d[j].cmpname);
            }
    for (QString *name : {&model.name, &model.name1, &model.name2, &model.name3})
        *name = Dec(text, text.Line(), u, oem);

    for (int32_t j = 0; j < ndet; ++j) {
        OneDetInf &inf = model.d[j];
        text.Int();
        // wrd0 comes a second time and replaces the value ReadDetInf had stored, so the clearing
        // of bits 0 and 1 for old versions is repeated on it.
        inf.wrd0 = uint16_t(text.Int());
        if (v < 249) {
            ClearBitW(inf.wrd0, 0);
            ClearBitW(inf.wrd0, 1);
        }
        if (f > 54)
            text.Int();
        if (f > 68) {
            inf.xp = text.Single();
            inf.yp = text.Single();
        }
        text.Readln();
    }

    for (auto &row : table)
        row.fill(CompPieceCell{});
    // A file may end here. The model then has no component list beyond what clearing left, and the
    // table stays all zero.
    if (!text.Eof()) {
        const int32_t count = text.Int();
        text.Readln();
        // The count includes component 0; it is bounded before "- 1", which would overflow at the lowest
        // integer.
        if (!CheckCount(text, count, ModelComponentSlots) || count < 1)
            return false;
        const int32_t ncmp = count - 1;
        model.ncmp = uint16_t(ncmp);
        for (int32_t c = 0; c <= ncmp; ++c)
            model.cmp[c].name = Dec(text, text.Line(), u, oem);
        for (int32_t c = 0; c <= ncmp; ++c) {
            for (int32_t j = 0; j < ndet; ++j) {
                CompPieceCell &cell = table[j][c];
                cell.count = uint16_t(text.Int());
                cell.flag = TestBitW(model.d[j].wrd0, 5) ? 1 : 0;
                // Derives the piece's component from the counts, which is all that the oldest
                // files offer. If several components count a piece, the last one wins; the lists
                // of component numbers read below replace this result.
                if (c >= 1 && cell.count > 0)
                    model.d[j].cmpnum = uint8_t(c);
            }
            if (f >= 87) {
                // Steps over the space that the writer puts between the counts and the prefix.
                text.Char();
                model.cmp[c].prefix = ReadPrefix(text, oem);
            }
            text.Readln();
        }
    }
    if (!text.Ok())
        return false;

    // Files from before the size table block held a simpler table here.
    if (c0 > 0) {
        SizeRec &sz = model.sz;
        sz.stname = QString::number(c0);
        const int32_t nsizes = text.Int();
        const int32_t ngr0 = text.Int();
        text.Readln();
        if (!CheckCount(text, nsizes, SizeTableSlots - 1) || !CheckCount(text, ngr0, SizeTableSlots - 1))
            return false;
        sz.nsizes = uint16_t(nsizes);
        sz.ngr0 = uint16_t(ngr0);
        for (int32_t i = 1; i <= nsizes; ++i) {
            text.Real();
            if (f > 24)
                sz.usesize[i] = text.Int() != 0;
            text.Readln();
            sz.sizedef[i] = Dec(text, text.Line(), false, oem);
        }
        sz.tabname = Dec(text, text.Line(), false, oem);
    }

    // Old files may stop after any of these lines, so each step asks for the end first. An early
    // end is no damage here, and the steps account for the caption, the component text and two of
    // the three empty lines.
    if (!text.Eof()) {
        text.Readln();
        if (!text.Eof()) {
            model.cpnlistx = PlainText(text.Line(), oem);
            if (!text.Eof()) {
                text.Readln();
                if (!text.Eof())
                    text.Readln();
            }
        }
    }

    // Files up to version 172 do not repeat the counts before the list, so the ones known already
    // apply.
    int32_t pieceCount = ndet;
    int32_t compCount = model.ncmp;
    if (f > 101) {
        text.Readln();
        if (v > 172) {
            pieceCount = text.Int();
            compCount = text.Int();
        }
        text.Readln();
        // A negative component count is let through: it means that there is no component block,
        // and the loop below is skipped.
        if (!CheckCount(text, pieceCount, ModelPieceSlots) ||
            !(compCount < 0 || compCount <= ModelComponentSlots - 1))
            return false;
        for (int32_t j = 0; j < pieceCount; ++j)
            model.d[j].cmpnum = uint8_t(text.Int());
        text.Readln();
    }
    if (f > 112 && compCount >= 0) {
        for (int32_t c = 0; c <= compCount; ++c) {
            complect &cp = model.cmp[c];
            cp.prefix = ReadPrefix(text, oem);
            cp.cwrd = uint16_t(text.Int());
            // A format without this field leaves the factor that clearing the component gave.
            // KeptShrink brings a value read to the same decimals as one entered by the user.
            if (f > 115)
                cp.shrink = KeptShrink(SingleDecimal(text.Single()));
            if (f > 154)
                cp.clr = text.Int();
            text.Readln();
        }
    }
    if (!text.Ok())
        return false;
    if (f > 119 && !ReadSizeRec(text, model.sz))
        return false;
    if (f > 121 && !ReadInfoLenStr(text, model.il, v, oem))
        return false;

    if (v > 155) {
        const int32_t ncmp = text.Int();
        text.Readln();
        if (!CheckCount(text, ncmp, ModelComponentSlots - 1))
            return false;
        // From version 156 on this count and the block after it are the ones that hold, replacing
        // the components gathered so far.
        model.ncmp = uint16_t(ncmp);
        for (int32_t c = 0; c <= ncmp; ++c) {
            complect &cp = model.cmp[c];
            cp.prefix = ReadPrefix(text, oem);
            cp.cwrd = uint16_t(text.Int());
            cp.shrink = KeptShrink(SingleDecimal(text.Single()));
            cp.clr = text.Int();
            if (v > 310)
                cp.ufaproc = text.Single();
            if (v > 311)
                cp.ufauv = text.Single();
            if (v > 358)
                cp.lineclr = text.Int();
            text.Readln();
            cp.name = Dec(text, text.Line(), u, oem);
            cp.bmp = PlainText(text.Line(), oem);
            // Only version 156 gets here with this test true. Its line has to be read to keep the
            // place, but the text is dropped.
            if (v < 157)
                cp.bmp.clear();
        }
    }
    if (v > 157) {
        const int32_t count = text.Int();
        text.Readln();
        if (!CheckCount(text, count, ModelPieceSlots))
            return false;
        // The last list of component numbers in the file, and so the one that decides where a
        // piece belongs in these versions.
        for (int32_t j = 0; j < count; ++j)
            model.d[j].cmpnum = uint8_t(text.Int());
        text.Readln();
    }
    if (v > 189) {
        const int32_t count = text.Int();
        text.Readln();
        if (!CheckCount(text, count, ModelPieceSlots))
            return false;
        for (int32_t j = 0; j < count; ++j)
            if (!ReadDetInfExtra(text, model.d[j], v, oem))
                return false;
        const int32_t nunits = text.Int();
        text.Readln();
        if (!CheckCount(text, nunits, ModelComponentSlots - 1))
            return false;
        model.nunits = uint16_t(nunits);
        for (int32_t i = 1; i <= nunits; ++i)
            model.units[i].name = Dec(text, text.Line(), u, oem);
    }
    if (v > 223) {
        int32_t count = text.Int();
        text.Readln();
        // Versions 224 to 239 have the number but are read as having no article lines after it.
        if (v < 240)
            count = 0;
        if (!CheckCount(text, count, ModelComponentSlots - 1))
            return false;
        for (int32_t c = 1; c <= count; ++c) {
            model.cmp[c].nart = uint8_t(text.Int());
            text.Readln();
            model.cmp[c].artname = PlainText(text.Line(), oem);
        }
    }
    if (!text.Ok())
        return false;
    model.dp.cm.status = model.status;
    // Set only after the whole text was read without a failure; each earlier return leaves a
    // partly filled record with this flag off.
    model.loadedx = true;
    return true;
}

void WriteModelTextOfRec(TDataTextWriter &text, ModelRec &model)
{
    // The table has a cell for each piece slot in each component slot, which is why it is put on
    // the heap and not on the stack.
    auto table = std::make_unique<CompPieceTable>();
    BuildCompPieceTable(model, *table);
    WriteModelText(text, model, *table);
}

// The first entry stands for component 0, so the row of an entry in the list equals its component
// number.
void FillComponentList(QStringList &list, const ModelRec &model, bool withArticles)
{
    list.clear();
    list.append(SysMsg(QStringLiteral("cm028")));
    for (int32_t i = 1; i <= MinI(model.ncmp, ModelComponentSlots - 1); ++i) {
        QString line = QString::number(i) + QStringLiteral(". ") + model.cmp[i].name;
        if (withArticles)
            line += QStringLiteral("  //  ") + model.cmp[i].artname;
        list.append(line);
    }
}

// ---- model files ----------------------------------------------------------------------------------------

bool ReadModelFile(const QString &file, ModelRec &model, CompPieceTable &table)
{
    // Clearing comes before opening, so a file that cannot be opened leaves an empty model and not
    // the previous one, while fields that an old file lacks have their defaults.
    ClearModelRec(model);
    TDataTextReader text;
    if (!text.Open(file))
        return false;
    return ReadModelText(text, model, table);
}

namespace
{

// Two tables are compared by the text they would be saved as. Differences that never reach the
// file, such as those in grdp, therefore do not count.
QByteArray SizeTableBytes(const SizeRec &sz)
{
    TDataTextWriter text;
    WriteSizeRec(text, sz);
    return text.bytes;
}

// The size table file beside the model file is a copy of the model file's own size block, and the model
// file's is the one read. A copy that cannot be read, or that tells other sizes, is named once (it is marked
// damaged meanwhile), with the word that the model file's sizes are used; the next save of the model writes
// it anew.
void CheckSizeTableFile(const QString &modelFile, const SizeRec &sz)
{
    const QString setFile = ChangeExt(modelFile, QStringLiteral("set"));
    // No sizes or no file is an ordinary state, since WriteModelFile keeps no size table file for
    // a model without sizes. A file already marked was reported before.
    if (SizeCount(sz) <= 0 || !EntryAt(setFile) || FileMarkedDamaged(setFile))
        return;
    TDataTextReader text;
    auto fromFile = std::make_unique<SizeRec>();
    ClearSizeRec(*fromFile);
    if (text.Open(setFile) && ReadSizeRec(text, *fromFile) && SizeTableBytes(*fromFile) == SizeTableBytes(sz))
        return;
    MarkFileDamaged(setFile);
    ShowWarning(SubstStr(PatternMsg(QStringLiteral("szt01"),
                                    QStringLiteral("The size table %s is damaged or differs from the model "
                                                   "file; the sizes stored in the model file are used.")),
                         setFile));
}

} // namespace

bool ReadModelFileChecked(const QString &file, ModelRec &model, bool showError, CompPieceTable &table)
{
    const bool ok = ReadModelFile(file, model, table);
    // This check can show a warning, so it runs only for callers that want messages.
    if (ok && showError)
        CheckSizeTableFile(file, model.sz);
    if (!ok) {
        if (showError)
            ShowReadError(file);
        // The temporary model is rewritten soon; the damaged file is kept aside for a look at what went
        // wrong.
        if (model.dp.cm.tempmodel && QFile::exists(ResolveCase(file)))
            CopyOneFile(ResolveCase(file), ChangeExt(file, QStringLiteral("!!!")));
        ClearModelRec(model);
    }
    // Applies after a failure too, where ClearModelRec has just set the flag again. The copy in
    // dp.cm.status, made in ReadModelText, is not changed.
    ClearBitW(model.status, StatusNoPieces);
    return ok;
}

bool WriteModelFile(const QString &file, ModelRec &model, const CompPieceTable &table)
{
    // The whole text is built in memory before any file is touched, and the same bytes serve for
    // the backup. If the model file cannot be saved, its companions keep their old state.
    TDataTextWriter text;
    WriteModelText(text, model, table);
    if (!SafeSave(DataFileTarget(file), text.bytes))
        return false;
    // The backup copy and the size table file are companions; the model file itself is what counts.
    SafeSave(DataFileTarget(ChangeExt(file, QStringLiteral("mdl"))), text.bytes);
    const QString setFile = ChangeExt(file, QStringLiteral("set"));
    if (SizeCount(model.sz) > 0) {
        TDataTextWriter sizes;
        WriteSizeRec(sizes, model.sz);
        // Lifts the mark that CheckSizeTableFile may have set, so the new copy is compared again
        // at the next load.
        if (SafeSave(DataFileTarget(setFile), sizes.bytes))
            MarkFileSound(setFile);
    } else {
        // A size table left from an earlier save would tell of sizes the model no longer has.
        QFile::remove(ResolveCase(setFile));
    }
    return true;
}

bool SaveModelFile(ModelRec &model, const CompPieceTable &table)
{
    const QString file = ModelFileName(model.dp.cm);
    // An empty file name must stop the save before WriteModelFile is called. The message then
    // shows the model's name, as there is no path to show.
    if (file.isEmpty() || !WriteModelFile(file, model, table)) {
        ShowWriteError(file.isEmpty() ? model.dp.cm.name : file);
        return false;
    }
    // Reached only after the model file was saved; a failed save returns earlier and does not
    // release anything. The piece count passed on has already been cut to the table by the writer.
    ReleaseModelLocksOnSave(model.dp.cm, model.ndet, model.sz.basesize, model.name);
    return true;
}

namespace
{

// Afterwards 1 <= minsize <= basesize <= maxsize holds. The base size is the fixed point and the
// limits give way: minimum 4, base 2 and maximum 8 become 2, 2 and 8.
void NormalizeSizeRange(SizeRec &sz)
{
    sz.basesize = uint16_t(MaxI(sz.basesize, 1));
    sz.minsize = uint16_t(MaxI(MinI(sz.minsize, sz.basesize), 1));
    sz.maxsize = uint16_t(MaxI(sz.maxsize, sz.basesize));
}

bool ReadModelOfSelection(ModelRec &model, bool showError, CompPieceTable &table)
{
    const QString name = model.dp.cm.name.trimmed();
    // Such a name stands for no stored model. It is refused without a message and without clearing
    // the record, unlike a name that gives no file below.
    if (name.isEmpty() || name.startsWith(QLatin1Char('?')))
        return false;
    const QString file = ModelFileName(model.dp.cm);
    if (file.isEmpty()) {
        // A name that would leave its base folder has no model file.
        if (showError)
            ShowReadError(name);
        ClearModelRec(model);
        return false;
    }
    return ReadModelFileChecked(file, model, showError, table);
}

} // namespace

bool LoadModelRec(ModelRec &model, bool showError)
{
    auto table = std::make_unique<CompPieceTable>();
    const bool ok = ReadModelOfSelection(model, showError, *table);
    // The table matters only while the file is read; its result is already in each piece's cmpnum,
    // so the memory is given back at once.
    table.reset();
    SizeRec &sz = model.sz;
    // Runs after a failed read as well, so the record's range is in order whatever the outcome.
    NormalizeSizeRange(sz);
    dlgprocessor &dp = model.dp;
    if (!ok) {
        // A model that cannot be read leaves the selection as the user made it: the sizes chosen, the current
        // size and the counts come back with the model once its file is mended, and nothing writes them away.
        const int32_t last = MinI(MaxI(dp.maxsize, 1), int32_t(dp.usesize.size()) - 1);
        dp.csize = uint16_t(ClampI(dp.csize, 1, MaxI(last, 1)));
        return false;
    }
    dp.minsize = sz.minsize;
    dp.maxsize = sz.maxsize;
    dp.basesize = sz.basesize;
    dp.nsizes = sz.nsizes;
    dp.ngr0 = sz.ngr0;
    dp.ndet = model.ndet;
    // The current size survives a change of model where it can: 12 becomes 8 when the new maximum
    // is 8. The lower bound is 1 and not minsize.
    dp.csize = uint16_t(ClampI(dp.csize, 1, MaxI(sz.maxsize, 1)));
    dp.cm.modelname = model.name;
    // The size's own name, as the size table and the technology's header hold it: the shown label adds the
    // number in brackets.
    dp.cm.csname = GetSizeDefName(sz, dp.csize);
    dp.cm.baseszx = sz.basesize;
    return ok;
}

// namer goes in as the selection to load and comes back with what loading stored in it, such as
// modelname, csname and status. It is copied back after a failed load too, and the program text is
// looked for in both cases.
bool LoadModel(ModelRec &model, modelnamer &namer, bool showError)
{
    model.dp.cm = namer;
    const bool ok = LoadModelRec(model, showError);
    namer = model.dp.cm;
    // Whether the model has a program is decided by the file on disk, not by the flag saved in the
    // model, so the flag is cleared before the test.
    ClearBitW(model.wrd, WrdOvoProgram);
    const QString ovo = ResolveCase(ModelOvoFileName(model.dp.cm));
    if (!ovo.isEmpty() && QFile::exists(ovo)) {
        SetBitW(model.wrd, WrdOvoProgram);
        ClearBitW(model.wrd, 0);
        if (!QFile::exists(ResolveCase(ModelMd0FileName(model.dp.cm))))
            ClearBitW(model.wrd, WrdMd0);
        QFile f(ovo);
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = f.readAll();
            // The byte order mark decides the encoding and is cut off before decoding: two bytes
            // for UTF-16, three for UTF-8. SaveModelRec writes the first of these forms; a text
            // without a mark is taken as ANSI.
            if (bytes.startsWith("\xff\xfe"))
                model.ovoprog = DecodeAfterMark(QStringDecoder::Utf16LE, QByteArrayView(bytes).sliced(2));
            else if (bytes.startsWith("\xfe\xff"))
                model.ovoprog = DecodeAfterMark(QStringDecoder::Utf16BE, QByteArrayView(bytes).sliced(2));
            else if (bytes.startsWith("\xef\xbb\xbf"))
                model.ovoprog = DecodeAfterMark(QStringDecoder::Utf8, QByteArrayView(bytes).sliced(3));
            else
                model.ovoprog = FromAnsi(bytes);
        }
    }
    return ok;
}

bool SaveModelRec(ModelRec &model)
{
    auto table = std::make_unique<CompPieceTable>();
    BuildCompPieceTable(model, *table);
    // The range is put in order before the size block is written, since ReadSizeRec switches off
    // every size outside the stored limits.
    NormalizeSizeRange(model.sz);
    const bool ok = SaveModelFile(model, *table);
    // The program text has a file of its own, and the returned value speaks only of the model
    // file. An empty text writes nothing, so a program file already there stays as it is.
    if (!model.ovoprog.isEmpty()) {
        QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        const QByteArray bytes = encoder(model.ovoprog);
        const QString ovo = ModelOvoFileName(model.dp.cm);
        if (!ovo.isEmpty())
            SafeSave(DataFileTarget(ovo), bytes);
    }
    return ok;
}

// ---- size chart -----------------------------------------------------------------------------------------

QString SizeChartFileName(modelnamer &namer)
{
    // No folder gives an empty name, which both the reader and the writer of charts treat as a
    // failure. A model "Coat" otherwise gets "CoatSC.dat" in its folder.
    const QString folder = ModelFolder(namer);
    return folder.isEmpty() ? QString() : folder + namer.name.trimmed() + QStringLiteral("SC.dat");
}

bool WriteSizeChart(modelnamer &namer, sizechart &chart)
{
    const bool u = UnicodeModels;
    TDataTextWriter text;
    // ReadSizeChartText skips this first line as a whole and takes the version from the line with
    // the row and size counts, so both must carry it.
    text.I(ModelDataVersion, 5);
    text.I(Bit(u), 3);
    text.I(0, 3);
    text.I(0, 3);
    text.I(0, 3);
    text.Ln();
    WriteDlgProcessor(text, chart.dp);
    const sizeinfolenstr &si = chart.si;
    const int32_t n = MinI(si.il.n, MaxMeasures);
    const int32_t ns = ClampI(si.ns, 0, SizeChartSizes);
    text.I(n, 5);
    text.I(ns, 5);
    text.I(0, 5);
    text.I(0, 5);
    text.I(ModelDataVersion, 5);
    text.I(Bit(u), 2);
    text.Ln();
    WriteInfoLenStr(text, si.il);
    // One line per measure with one column per size, counted from 1. The reader takes the values
    // one after another by the two counts, so rows and columns must not change places.
    for (int32_t i = 1; i <= n; ++i) {
        for (int32_t j = 1; j <= ns; ++j)
            text.F(si.dt[i][j], 10, 2);
        text.Ln();
    }
    text.Ln();
    const QString file = SizeChartFileName(namer);
    if (file.isEmpty() || !SafeSave(DataFileTarget(file), text.bytes)) {
        ShowWriteError(file.isEmpty() ? namer.name : file);
        return false;
    }
    // Only a chart that reached its file counts as read.
    chart.dp.readok = true;
    return true;
}

namespace
{

// Empties the values as well as the counts, so a chart read later with fewer rows or sizes leaves
// no old numbers in the unused cells.
void ClearSizeChart(sizechart &chart)
{
    chart.si.il.n = 0;
    chart.si.il.cw1 = chart.si.il.cw2 = chart.si.il.cw3 = 0;
    for (infolen &m : chart.si.il.s)
        ClearInfoLen(m);
    chart.si.ns = 0;
    for (auto &row : chart.si.dt)
        row.fill(0);
    InitDlgProcessor(chart.dp);
}

bool ReadSizeChartText(TDataTextReader &text, sizechart &chart)
{
    text.Readln();
    if (!ReadDlgProcessor(text, chart.dp))
        return false;
    const int32_t rows = text.Int();
    const int32_t ns = text.Int();
    text.Int();
    text.Int();
    const int32_t version = NormalizeDataVersion(text.Int());
    text.Readln();
    // Both counts are checked before the measures are read, because they bound the loops that fill
    // dt below.
    if (!CheckCount(text, rows, MaxMeasures) || !CheckCount(text, ns, SizeChartSizes))
        return false;
    if (!ReadInfoLenStr(text, chart.si.il, version))
        return false;
    chart.si.ns = ns;
    for (int32_t i = 1; i <= rows; ++i)
        for (int32_t j = 1; j <= ns; ++j)
            chart.si.dt[i][j] = text.Single();
    return text.Ok();
}

} // namespace

bool ReadSizeChart(modelnamer &namer, sizechart &chart)
{
    ClearSizeChart(chart);
    TDataTextReader text;
    const QString file = SizeChartFileName(namer);
    if (file.isEmpty() || !text.Open(file))
        return false;
    // A failure in the middle would leave measures without their values, so the chart is cleared
    // again and the caller gets either a whole chart or an empty one.
    if (!ReadSizeChartText(text, chart)) {
        ClearSizeChart(chart);
        return false;
    }
    return true;
}
