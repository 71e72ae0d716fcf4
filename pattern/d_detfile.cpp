/*
 * Writes pattern pieces, their rules, marks and descriptions as lines of text, and reads them back
 * from files of many versions. WriteDetRecordText and ReadDetBody go through the same blocks in
 * the same order, so a field added to one needs its place in the other and a threshold in ver. The
 * readers decide by version which fields exist and return false on a bad count or an early end.
 * ReadDetFromText finishes a piece with NormalizeDetPoints. LastReadNgr0 carries a number from
 * ReadRuleRec to its callers and must be fetched before the next rule is read.
 */
#include "d_detfile.h"

#include "d_Common.h"
#include "d_datatext.h"
#include "d_detlines.h"
#include "d_detmeas.h"
#include "d_dettrans.h"
#include "d_model.h"
#include "d_msg.h"
#include "d_rules.h"
#include "d_seam.h"
#include "d_syst.h"
#include "d_unicod.h"
#include "p_codepage.h"

#include <QDateTime>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <numbers>

// Set by ReadRuleRec when it reaches the closing line of a record; a rule set with no records
// leaves the former value in place.
int32_t LastReadNgr0 = 0;

namespace
{

// The versions at which the piece file gained or changed a field. Each reader step names its threshold here,
// so that an old layout can be followed from one list.
namespace ver
{
// The words beside the numbers give the comparison: above is >, from is >=, up to is <= and below
// is <. So the number of PointSkip is first read at 66, but the fields of PointIds at 75 itself.
constexpr int32_t PointSkip = 65;        // above: a number after c
constexpr int32_t PointMarkKept = 74;    // up to: ptMark cleared
constexpr int32_t PointIds = 75;         // from: a1, k1, k2
constexpr int32_t SpecialPoints = 76;    // above: the six special points
constexpr int32_t DescrSeams = 80;       // description: from here NSew and the entries
constexpr int32_t PointC8 = 80;          // above: c8
constexpr int32_t OldMarks = 80;         // above: the old mark list
constexpr int32_t OldMarkReal = 81;      // above: a real per old mark
constexpr int32_t SeamPoints = 82;       // above: the seam points
constexpr int32_t HeaderSize = 87;       // above: size on line 3
constexpr int32_t PointCutBit = 104;     // up to: t bit 12 moves to 13
constexpr int32_t AxFromC = 107;         // up to: ax from c, new contour start, seam rebuilt
constexpr int32_t Header = 108;          // above: the piece header
constexpr int32_t PointCt = 115;         // above: c8 is ct
constexpr int32_t DescrValue = 118;      // from: the seam value
constexpr int32_t PointPid = 118;        // above: pid
constexpr int32_t DescrCver = 121;       // above: cver
constexpr int32_t PointAt = 125;         // from: at
constexpr int32_t Rules = 128;           // above: rule sets
constexpr int32_t RuleInactive = 148;    // from: the inactive flag is an integer
constexpr int32_t PointNpid = 163;       // above: npid
constexpr int32_t Stat = 164;            // above: DetSource and UserCode
constexpr int32_t NgrPri = 165;          // above: the ngrpri list
constexpr int32_t Id0 = 166;             // above: the id0 list
constexpr int32_t Descr = 174;           // above: the description block
constexpr int32_t StatReal = 178;        // above: a real after UserCode
constexpr int32_t PointAr = 181;         // from: ar, rma
constexpr int32_t DetInfExtra = 189;     // above: the "DetInf" block
constexpr int32_t MarkZeroC = 190;       // up to: a mark point's c cleared
constexpr int32_t OldMarkType = 191;     // from: an integer per old mark
constexpr int32_t MarkAtInvisible = 230; // below: a mark point with at 0 is a grain start
constexpr int32_t Corrections = 231;     // above: seam and ovo corrections
constexpr int32_t Raxx = 233;            // from: raxx, rma, mirror
constexpr int32_t UseOvo = 236;          // from: useovo, the ovo correction flag
constexpr int32_t MarkLineC = 238;       // above: c, ftx on mark lines
constexpr int32_t InscriptionPid = 247;  // up to: inscription points lose pid
constexpr int32_t MarkLineXY = 256;      // above: x, y, a on mark lines
constexpr int32_t MarkList = 257;        // above: the marks block
constexpr int32_t MarkPxPy = 265;        // above: px, py of a mark
constexpr int32_t Mirrored = 266;        // up to: ptMirrored cleared
constexpr int32_t NgrPriReal = 274;      // above: a real and ngr0 before ngrpri
constexpr int32_t PointClt = 289;        // from: clt
constexpr int32_t DashedAt = 290;        // below: at -2 is a dashed point
constexpr int32_t XValueRep = 294;       // from: rep0, repa; above: xrep
constexpr int32_t NpidFix = 294;         // below: at -11, -7 copy pid to npid
constexpr int32_t XValueAng = 295;       // above: ang
constexpr int32_t PointNt = 308;         // from: nt; up to: clt bit 3 is a Bezier point
constexpr int32_t WrdSeamNotch = 310;    // below: header bit 10 steers notch corners
constexpr int32_t MarkFlag = 315;        // from: a mark's Unicode flag
constexpr int32_t TextBlockHead = 316;   // from: a text block's version and flag
constexpr int32_t PointText = 318;       // from: the identifier as text
constexpr int32_t MarkCount = 328;       // above: the "0 nmark" line
constexpr int32_t Rotx = 329;            // above: rotx
constexpr int32_t PointAx = 330;         // from: ax as written
constexpr int32_t SeamAx = 334;          // up to: seam ax divided by 10
constexpr int32_t MarkXvn = 345;         // above: a text block per mark
constexpr int32_t XValue = 347;          // above: the piece's xvalue
constexpr int32_t Invisible = 350;       // up to: at -1 is an invisible point
} // namespace ver

constexpr int32_t OldCutBit = 12;
constexpr int32_t OldBezierBit = 3;
// 120 degrees in radians. NormalizeDetPoints makes a point with a smaller angle a section end,
// unless ptBezier is set.
constexpr float SharpAngle = 2.0943951f;

bool Bit(uint16_t w, int32_t n)
{
    return TestBitW(w, n);
}

int32_t Flag(bool b)
{
    return b ? 1 : 0;
}

void ClearBit8(uint8_t &w, int32_t n)
{
    w = uint8_t(w & ~(1u << n));
}

void SetBit8(uint8_t &w, int32_t n)
{
    w = uint8_t(w | (1u << n));
}

bool Bit8(uint8_t w, int32_t n)
{
    return (w >> n) & 1u;
}

// CR LF is replaced first, or it would count as two breaks. Empty text gives no lines, while split
// alone would give one empty line and a count of 1.
QStringList TextLines(const QString &text)
{
    if (text.isEmpty())
        return {};
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QChar(u'\r'), QChar(u'\n'));
    return t.split(QChar(u'\n'));
}

// A text of count lines as they stand; false when the file ends first.
bool ReadLines(TDataTextReader &text, int32_t count, QString &out, bool unicode, bool coded)
{
    // Lines are collected apart, so out keeps its old text when the file ends early. They are
    // joined with CR LF whatever breaks the text had when written.
    QStringList lines;
    for (int32_t k = 0; k < count; ++k) {
        if (!text.Ok() || text.Eof())
            return false;
        const QByteArray raw = text.Line();
        lines << (coded ? text.Decode(raw, unicode) : FromAnsi(raw));
    }
    out = lines.join(QStringLiteral("\r\n"));
    return text.Ok();
}

void ClearTableTail(pntarray &points, int32_t from)
{
    for (int32_t i = std::max(from, 1); i <= DetPointSlots; ++i)
        ClearDetPoint(points[i]);
}

// NormalizeDetPoints has to call this before it sets ptLineEnd on the last contour point, since
// this would clear the flag again. ptAux survives only on a notch.
void NormalizeContourPoint(detpoint &p)
{
    if (!Bit(p.t, ptNotch))
        ClearBitW(p.t, ptAux);
    for (int32_t b : {ptMark, ptSplitLine, ptOnContour, ptLineEnd, ptClosedLine, ptCut})
        ClearBitW(p.t, b);
    if (p.at == atGrainStart)
        p.at = 0;
    ClearBit8(p.clt, ptInvisible);
}

bool KeptMarkCode(int32_t at)
{
    return at == -15 || at == -14 || (at >= -11 && at <= -6);
}

} // namespace

// ---- blocks -------------------------------------------------------------------------------------------

int32_t PackIdChars(const QString &ids)
{
    // Packs up to four characters with the first in the lowest byte, padded with blanks: A1 gives
    // the bytes 41 31 20 20 in hex and the number 0x20203141. Empty text gives 0, not four blanks.
    if (ids.isEmpty())
        return 0;
    QByteArray bytes = ToAnsi(ids.left(4));
    bytes = bytes.left(4);
    while (bytes.size() < 4)
        bytes.append(' ');
    uint32_t u = 0;
    for (int k = 0; k < 4; ++k)
        u |= uint32_t(uint8_t(bytes[k])) << (8 * k);
    return int32_t(u);
}

// Writes one line in the order ReadDetPoint expects. With full 0 the first ax column holds only a
// tenth, but the exact value follows later: 1234 goes out as 123 and again as 1234. The identifier
// also goes out twice, packed in two 16-bit halves and as text.
void WriteDetPoint(TDataTextWriter &text, const detpoint &p, int32_t full)
{
    const int32_t a1 = full == 0 ? p.ax / 10 : p.ax;
    const uint32_t k = uint32_t(PackIdChars(p.ids));
    const bool unicode = DataFileUnicode();
    const QByteArray e = EncodeDataStr(p.ids, unicode);
    // The sign tells the reader the coding, negative for Unicode; the size counts encoded bytes,
    // not characters.
    const int32_t len = unicode ? -int32_t(e.size()) : int32_t(e.size());
    text.F(p.x, 17, 8);
    text.F(p.y, 17, 8);
    text.I(p.t, 6);
    text.I(p.r, 7);
    text.I(p.c, 7);
    text.I(p.nt & 7, 5);
    text.I(a1, 7);
    text.I(k & 0xFFFF, 6);
    text.I(k >> 16, 6);
    text.I(p.ct, 4);
    text.I(p.pid, 7);
    text.I(p.at, 5);
    text.I(p.npid, 7);
    text.I(p.ar, 7);
    text.I(p.rma, 7);
    text.I(p.clt, 5);
    text.I(p.nt, 5);
    text.I(p.ax, 7);
    text.I(len, 4);
    text.Ch(' ');
    text.Raw(e);
    text.Ch(' ');
    text.Ln();
}

// Takes the fields the version has, in file order, then converts old codes. p is cleared first, so
// a field the file lacks keeps its cleared value. A point line carries no version, so the caller
// passes that of the enclosing block.
bool ReadDetPoint(TDataTextReader &text, detpoint &p, int32_t version, int32_t full)
{
    const int32_t v = version;
    ClearDetPoint(p);
    p.x = text.Single();
    p.y = text.Single();
    p.t = uint16_t(text.Int());
    p.r = int16_t(text.Int());
    p.c = int16_t(text.Int());
    if (v > ver::PointSkip)
        text.Int();
    if (v <= ver::PointMarkKept)
        ClearBitW(p.t, ptMark);
    int32_t k1 = 0;
    int32_t k2 = 0;
    if (v >= ver::PointIds) {
        const int32_t a1 = text.Int();
        k1 = text.Int();
        k2 = text.Int();
        // Times ten undoes the tenth written with full 0, so 123 becomes 1230. From PointAx on,
        // the exact value further along the line replaces this one.
        p.ax = int16_t(full != 0 && v >= ver::PointAx ? int64_t(a1) : int64_t(a1) * 10);
    }
    if (v > ver::PointC8) {
        const int32_t c8 = text.Int();
        if (v > ver::PointCt)
            p.ct = uint8_t(std::max(c8, 0));
    }
    if (v > ver::PointPid)
        p.pid = int16_t(text.Int());
    if (v >= ver::PointAt)
        p.at = int8_t(text.Int());
    if (v > ver::PointNpid)
        p.npid = int16_t(text.Int());
    if (v >= ver::PointAr) {
        p.ar = int16_t(text.Int());
        p.rma = int16_t(text.Int());
    }
    if (v >= ver::PointClt)
        p.clt = uint8_t(text.Int());
    if (v >= ver::PointNt)
        p.nt = uint8_t(text.Int());
    if (v < ver::PointText) {
        // k1 holds the low 16 bits and k2 the high ones; trimmed takes off the blanks that
        // PackIdChars pads with.
        p.ids = PackedCharsToText(int32_t((uint32_t(k1) & 0xFFFF) | (uint32_t(k2) << 16))).trimmed();
    } else {
        if (v >= ver::PointAx)
            p.ax = int16_t(text.Int());
        else
            text.Int();
        const int32_t len = text.Int();
        if (len != std::numeric_limits<int32_t>::min()) {
            // The blank, then |L| characters of coded text; what stands after them is padding.
            const QByteArray rest = text.Rest();
            // Widened to 64 bits before the absolute value is taken, then limited to what the line
            // holds, so a damaged length cannot reach past its end.
            const int64_t n = std::llabs(int64_t(len));
            p.ids = text.Decode(rest.mid(1, qsizetype(std::min<int64_t>(n, rest.size()))), len < 0);
        }
    }
    text.Readln();

    if ((p.at == -11 || p.at == -7) && v < ver::NpidFix)
        p.npid = p.pid;
    if (v <= ver::PointCutBit && Bit(p.t, OldCutBit)) {
        ClearBitW(p.t, OldCutBit);
        SetBitW(p.t, ptCut);
    }
    // Has to stand before the next step, which clears ptMark on some of the same points.
    if (v <= ver::MarkZeroC && Bit(p.t, ptMark))
        p.c = 0;
    // Works together with the last step: a mark point with at 0 from before version 230 becomes a
    // grain start here and, being older than 350 too, an invisible point with at 0 below.
    if (v < ver::MarkAtInvisible && Bit(p.t, ptMark) && p.at == 0) {
        p.at = atGrainStart;
        ClearBitW(p.t, ptMark);
    }
    if (v <= ver::InscriptionPid && p.at == atInscription)
        p.pid = 0;
    if (v <= ver::Mirrored)
        ClearBitW(p.t, ptMirrored);
    // Has to follow the step for mark points with at 0; ahead of it, a dashed mark point in an old
    // file would be taken for a grain start.
    if (v < ver::DashedAt && p.at == atCenter) {
        SetBit8(p.clt, ptDashed);
        p.at = 0;
    }
    if (v <= ver::PointNt && Bit8(p.clt, OldBezierBit)) {
        ClearBit8(p.clt, OldBezierBit);
        SetBit8(p.clt, ptBezier);
    }
    if (v <= ver::Invisible && p.at == atGrainStart) {
        SetBit8(p.clt, ptInvisible);
        p.at = 0;
    }
    return text.Ok();
}

// A mark takes two lines, its numbers and then its name alone. The Unicode flag is written per
// mark, since only one with tp 0 is coded.
void WriteMarkList(TDataTextWriter &text, const detmarks &marks, int32_t nmark)
{
    const int32_t n = std::clamp(nmark, 0, DetMarkSlots);
    text.I(n, 5);
    text.Ln();
    for (int32_t k = 1; k <= n; ++k) {
        const detmark &m = marks[k];
        const bool coded = DataFileUnicode() && m.tp == 0;
        text.I(m.tp, 3);
        text.I(m.c, 12);
        text.I(m.ftx, 3);
        text.F(m.x, 15, 3);
        text.F(m.y, 15, 3);
        text.I(m.a, 12);
        text.F(m.px, 15, 3);
        text.F(m.py, 15, 3);
        text.I(Flag(coded), 2);
        text.I(0, 3);
        text.I(0, 3);
        text.Ln();
        text.Raw(EncodeDataStr(m.name, coded));
        text.Ln();
    }
}

// Reads the whole list but keeps only the first DetMarkSlots marks, so the reader stands after the
// list even when it is longer than the table. raw gets the file's own count, which ReadDetBody
// needs to walk the text blocks that follow. marks may be partly filled when the result is false.
bool ReadMarkList(TDataTextReader &text, detmarks &marks, uint8_t &nmark, int32_t version, int32_t *raw)
{
    const int32_t count = text.Int();
    text.Readln();
    if (raw)
        *raw = count;
    if (!text.Ok() || count < 0)
        return false;
    int32_t kept = 0;
    for (int32_t k = 1; k <= count; ++k) {
        if (text.Eof())
            return false;
        detmark m;
        m.tp = uint8_t(text.Int());
        m.c = text.Int();
        m.ftx = uint8_t(text.Int());
        m.x = text.Single();
        m.y = text.Single();
        m.a = text.Int();
        if (version > ver::MarkPxPy) {
            m.px = text.Single();
            m.py = text.Single();
        }
        bool coded = false;
        if (version >= ver::MarkFlag)
            coded = text.Int() != 0;
        text.Readln();
        m.name = text.Decode(text.Line(), coded);
        m.savename = m.name;
        if (!text.Ok())
            return false;
        if (k <= DetMarkSlots) {
            marks[k] = m;
            kept = k;
        }
    }
    nmark = uint8_t(kept);
    return text.Ok();
}

void WriteTextBlock(TDataTextWriter &text, const QString &lines)
{
    const QStringList list = TextLines(lines);
    text.I(list.size(), 5);
    text.I(ModelDataVersion, 5);
    text.I(Flag(DataFileUnicode()), 3);
    text.Raw("   X values ");
    text.Ln();
    for (const QString &line : list) {
        text.Raw(EncodeDataStr(line, DataFileUnicode()));
        text.Ln();
    }
}

// Goes by the caller's version and skips the one in the head line. Before version 316 the count is
// the sole number read there, and the lines are decoded without Unicode.
bool ReadTextBlock(TDataTextReader &text, QString &lines, int32_t version)
{
    lines.clear();
    const int32_t count = text.Int();
    bool unicode = false;
    if (version >= ver::TextBlockHead) {
        text.Int();
        unicode = text.Int() != 0;
    }
    text.Readln();
    if (!text.Ok() || count < 0)
        return false;
    return ReadLines(text, count, lines, unicode, true);
}

// CompressRuleRec works on a copy, so the caller's rule stays as it is. After the rows come an
// empty line, the line with ngr0 and num, the inactive flag and a line of zeros; ReadRuleRec steps
// over them in just this order.
void WriteRuleRec(TDataTextWriter &text, const RuleRec &source, int32_t ngr0)
{
    RuleRec rr = source;
    CompressRuleRec(rr);
    const int32_t ndim = std::clamp<int32_t>(rr.ndim, 0, MaxRuleRows);
    text.I(ndim);
    text.I(ModelDataVersion, 5);
    text.I(rr.num, 7);
    text.I(rr.typ, 5);
    text.Ln();
    for (int32_t k = 0; k < ndim; ++k) {
        const ruleint &row = rr.p[k];
        text.I(0, 6);
        text.I(row.sizedim, 6);
        text.F(row.dx, 12, 5);
        text.F(row.dy, 12, 5);
        text.F(row.d1, 10, 2);
        text.F(row.d2, 10, 2);
        text.F(row.db, 10, 2);
        text.Ln();
    }
    text.Ln();
    text.I(0, 2);
    text.I(ngr0, 4);
    text.I(rr.num, 7);
    text.I(rr.typ, 5);
    text.Ln();
    text.I(Flag(rr.inact), 2);
    for (int k = 0; k < 4; ++k)
        text.I(0, 2);
    text.Ln();
    for (int k = 0; k < 5; ++k)
        text.I(0, 2);
    text.Ln();
}

// The record's own version is used only for the form of the inactive flag. num comes from the
// closing line, not from the head. With nothing left to read the result is false and the rule
// cleared.
bool ReadRuleRec(TDataTextReader &text, RuleRec &rr)
{
    ClearRuleRec(rr);
    if (text.SeekEof())
        return false;
    const int32_t ndim = text.Int();
    const int32_t w = NormalizeDataVersion(text.Int());
    text.Readln();
    if (!text.Ok() || ndim < 0)
        return false;
    for (int32_t k = 1; k <= ndim; ++k) {
        if (text.Eof())
            return false;
        ruleint row;
        text.Int();
        row.sizedim = uint16_t(std::clamp(text.Int(), 1, MaxRuleRows));
        row.dx = text.Single();
        row.dy = text.Single();
        row.d1 = text.Single();
        row.d2 = text.Single();
        row.db = text.Single();
        text.Readln();
        if (!text.Ok())
            return false;
        // Rows beyond the table are read and dropped, so that the closing lines are still found.
        if (k <= MaxRuleRows)
            rr.p[k - 1] = row;
    }
    text.Readln();
    text.Int();
    LastReadNgr0 = text.Int();
    rr.num = uint16_t(text.Int());
    text.Readln();
    // A file may end after the closing line; the inactive flag then keeps its cleared value.
    if (!text.SeekEof()) {
        if (w >= ver::RuleInactive)
            rr.inact = text.Int() == 1;
        else
            text.Real();
        text.Readln();
        text.Readln();
    }
    rr.ndim = uint16_t(std::min(ndim, MaxRuleRows));
    return text.Ok();
}

void WriteRuleSet(TDataTextWriter &text, const RuleBuf &store, int32_t ngr0)
{
    text.I(store.ncr, 5);
    text.I(ModelDataVersion, 5);
    text.Ln();
    auto rr = std::make_unique<RuleRec>();
    for (int32_t k = 1; k <= store.ncr; ++k) {
        UnpackRuleFromBuf(store, k, *rr);
        WriteRuleRec(text, *rr, ngr0);
    }
}

// The store is emptied first, so after a failure it holds the rules read up to then. A count above
// MaxDetRules is refused, unlike in ReadMarkList, where the surplus is dropped.
bool ReadRuleSet(TDataTextReader &text, RuleBuf &store)
{
    ClearRuleBuf(store);
    const int32_t count = text.Int();
    text.Readln();
    if (!text.Ok() || count < 0 || count > MaxDetRules)
        return false;
    auto rr = std::make_unique<RuleRec>();
    for (int32_t k = 0; k < count; ++k) {
        if (!ReadRuleRec(text, *rr))
            return false;
        // The unsigned number is taken as signed and made positive: 65531 is -5 and becomes 5.
        rr->num = uint16_t(std::abs(int16_t(rr->num)));
        if (rr->ndim > 0 && rr->p[rr->ndim - 1].sizedim == 0)
            rr->p[rr->ndim - 1].sizedim = 450;
        int32_t index = 0;
        AddRuleToBuf(0, *rr, store, index);
    }
    return text.Ok();
}

void WriteDetDescr(TDataTextWriter &text, const DetDescr &descr)
{
    text.I(std::min<int32_t>(descr.NCPN, DetDescrSlots), 5);
    text.I(ModelDataVersion, 5);
    text.Raw("  DetDescr ");
    text.Ln();
    for (int32_t k = 1; k <= DetDescrSlots; ++k)
        text.I(descr.CPN[k][0], 4);
    text.Ln();
    const int32_t nsew = std::min<int32_t>(descr.NSew, DetDescrSlots);
    text.I(nsew, 5);
    text.I(descr.cver, 2);
    text.Ln();
    for (int32_t k = 1; k <= nsew; ++k) {
        const detsew &s = descr.SewL[k];
        // With cver set both numbers go out whole, the pair twice to fill four columns, and the
        // reader takes the second pair. Otherwise they are split into 16-bit halves: 70000 goes
        // out as 4464 and 1.
        if (descr.cver != 0) {
            for (int twice = 0; twice < 2; ++twice) {
                text.I(s.frompid, 6);
                text.I(s.topid, 6);
            }
        } else {
            text.I(uint32_t(s.frompid) & 0xFFFF, 6);
            text.I(uint32_t(s.frompid) >> 16, 6);
            text.I(uint32_t(s.topid) & 0xFFFF, 6);
            text.I(uint32_t(s.topid) >> 16, 6);
        }
        text.I(s.sewtype, 4);
        text.F(s.factor, 7, 1);
        text.Ln();
    }
    text.I(0, 5);
    text.Ln();
}

// Lengths and seam types are cleared in all slots first, so slots the file does not mention keep
// no old contents. The block has its own version, which decides about the seams, cver and the
// factor.
bool ReadDetDescr(TDataTextReader &text, DetDescr &descr)
{
    descr.NCPN = 0;
    descr.NSew = 0;
    descr.cver = 0;
    for (int32_t k = 1; k <= DetDescrSlots; ++k) {
        descr.CPN[k][0] = 0;
        descr.SewL[k].sewtype = 0;
    }
    const int32_t ncpn = text.Int();
    const int32_t v = NormalizeDataVersion(text.Int());
    text.Readln();
    if (!text.Ok() || ncpn < 0 || ncpn > DetDescrSlots)
        return false;
    descr.NCPN = uint16_t(ncpn);
    // Some writers give one length per part in use, others all 32: the line holds what there is.
    for (int32_t k = 1; k <= DetDescrSlots && !text.SeekEoln(); ++k)
        descr.CPN[k][0] = uint8_t(std::clamp(text.Int(), 0, 31));
    text.Readln();
    if (v >= ver::DescrSeams) {
        const int32_t nsew = text.Int();
        if (v > ver::DescrCver)
            descr.cver = uint8_t(text.Int());
        text.Readln();
        if (!text.Ok() || nsew < 0 || nsew > DetDescrSlots)
            return false;
        descr.NSew = uint16_t(nsew);
        for (int32_t k = 1; k <= nsew; ++k) {
            detsew &s = descr.SewL[k];
            const int32_t a = text.Int();
            const int32_t b = text.Int();
            const int32_t c = text.Int();
            const int32_t d = text.Int();
            if (descr.cver != 0) {
                s.frompid = c;
                s.topid = d;
            } else {
                // Joins the halves again: 4464 and 1 give 4464 + 65536 = 70000.
                s.frompid = int32_t((uint32_t(a) & 0xFFFF) | (uint32_t(b) << 16));
                s.topid = int32_t((uint32_t(c) & 0xFFFF) | (uint32_t(d) << 16));
            }
            s.sewtype = text.Int();
            s.factor = v >= ver::DescrValue ? text.Single() : 1.0f;
            text.Readln();
        }
    }
    if (!text.SeekEof())
        text.Readln();
    return text.Ok();
}

void WriteXValue(TDataTextWriter &text, const xvalue &x)
{
    WriteTextBlock(text, x.xv1);
    WriteTextBlock(text, x.xv2);
    text.I(x.rep0, 7);
    text.I(x.repa, 7);
    text.F(x.ang, 10, 5);
    text.Ln();
    WriteTextBlock(text, x.xrep);
}

// The thresholds differ by one: version 294 has rep0 and repa, 295 adds xrep and 296 adds ang.
// Fields a version lacks keep the values x came with.
bool ReadXValue(TDataTextReader &text, xvalue &x, int32_t version)
{
    if (!ReadTextBlock(text, x.xv1, version) || !ReadTextBlock(text, x.xv2, version))
        return false;
    if (version >= ver::XValueRep) {
        x.rep0 = int16_t(text.Int());
        x.repa = int16_t(text.Int());
        if (version > ver::XValueAng)
            x.ang = text.Single();
        text.Readln();
    }
    if (version > ver::XValueRep && !ReadTextBlock(text, x.xrep, version))
        return false;
    return text.Ok();
}

// ---- whole pieces -------------------------------------------------------------------------------------

namespace
{

// The counts are cut to the tables before they are written, since the reader relies on a count
// matching the lines after it. Of w only the seam points go out; ReadDetBody copies the inner
// points in behind them.
void WriteDetRecordText(TDataTextWriter &text, DetRec &d)
{
    const int32_t npoint = std::min<int32_t>(d.npoint, MaxDetFilePoints);
    const int32_t inr = std::clamp<int32_t>(d.inrpoint, 0, DetPointSlots - npoint);
    const int32_t sew = std::clamp<int32_t>(d.sewpoint, 0, MaxDetFilePoints);
    const int32_t nmark = std::min<int32_t>(d.nmark, DetMarkSlots);
    text.I(npoint, 12);
    text.I(inr, 12);
    text.F(d.sqre, 18, 5);
    text.I(ModelDataVersion, 5);
    text.Ln();
    for (int32_t i = 1; i <= npoint; ++i)
        WriteDetPoint(text, d.p[i], 0);
    text.I(nmark, 4);
    text.I(d.size, 5);
    // The reader takes the mark count and the size from this line and skips the rest.
    text.F(1.0, 5, 1);
    text.F(double(d.inf.maxangpm) * std::numbers::pi / 180.0, 12, 5);
    text.Ln();
    text.I(d.inf.wrd0, 7);
    text.I(d.rotx, 7);
    text.I(d.raxx, 7);
    text.I(d.rma, 7);
    text.I(Flag(d.mirrd), 2);
    text.I(Flag(d.useovo), 2);
    text.Ln();
    text.I(d.inf.stat.DetSource, 3);
    text.I(d.inf.stat.UserCode, 7);
    text.I(0, 6);
    text.Raw("  ");
    // Not read back: ReadDetBody leaves this line after its three numbers.
    text.Text(DayNumberToDateTime(d.inf.stat.CrtDate).toString(QStringLiteral("dd.MM.yyyy")));
    text.Raw("  piece");
    text.Ln();
    for (int32_t k = 1; k <= nmark; ++k) {
        const detmark &m = d.mark[k];
        text.I(m.c, 12);
        text.I(m.ftx, 2);
        text.F(m.x, 15, 3);
        text.F(m.y, 15, 3);
        text.I(m.a, 12);
        text.Ln();
    }
    for (int32_t i = npoint + 1; i <= npoint + inr; ++i)
        WriteDetPoint(text, d.p[i], 1);
    text.Ln();
    text.I(0, 5);
    text.I(6, 4);
    text.Ln();
    detpoint empty;
    ClearDetPoint(empty);
    // The empty point stands first because the reader drops the first of the six; without it the
    // others would shift by one place.
    for (const detpoint *p : {&empty, &d.olp, &d.olp2, &d.tol, &d.tol2, &d.markercenter})
        WriteDetPoint(text, *p, 1);
    // The first zero reads back as an old mark list with no entries.
    text.I(0, 5);
    text.I(0, 5);
    text.Ln();
    text.I(sew, 4);
    text.Ln();
    for (int32_t i = 1; i <= sew; ++i)
        WriteDetPoint(text, d.w[i], 0);
    WriteDetInf(text, d.inf, DataFileUnicode());
    // The order r, pri, pro is fixed by the reader. The ngrpri list below has an entry for each
    // rule of pri and the id0 list one for each of r, both up to MaxRuleNames.
    WriteRuleSet(text, d.r.r, d.r.ngr0);
    WriteRuleSet(text, d.r.pri, d.r.ngr0);
    WriteRuleSet(text, d.r.pro, d.r.ngr0);
    const int32_t npri = std::clamp<int32_t>(d.r.pri.ncr, 0, MaxRuleNames);
    text.I(npri, 3);
    text.I(ModelDataVersion, 6);
    text.I(d.r.ngr0, 6);
    text.Ln();
    for (int32_t i = 1; i <= npri; ++i)
        text.I(d.r.ngrpri[i], 4);
    text.Ln();
    const int32_t nr = std::clamp<int32_t>(d.r.r.ncr, 0, MaxRuleNames);
    text.I(nr, 5);
    text.Ln();
    for (int32_t i = 1; i <= nr; ++i) {
        text.Text(d.r.id0[i]);
        text.Ln();
    }
    WriteDetDescr(text, d.dscr);
    WriteDetInfExtra(text, d.inf, DataFileUnicode());
    const QStringList sew1 = TextLines(d.sewcorrection);
    text.I(sew1.size());
    text.I(1, 2);
    text.Raw("   { sew }  ");
    text.Ln();
    for (const QString &line : sew1) {
        text.Text(line);
        text.Ln();
    }
    const QStringList ovo = TextLines(d.ovocorrection);
    text.I(ovo.size());
    text.I(Flag(d.oncorrection), 2);
    text.Raw("   { ovo }  ");
    text.Ln();
    for (const QString &line : ovo) {
        text.Text(line);
        text.Ln();
    }
    WriteMarkList(text, d.mark, nmark);
    text.I(0, 3);
    text.I(nmark, 5);
    text.Ln();
    for (int32_t k = 1; k <= nmark; ++k)
        WriteTextBlock(text, d.mark[k].xvn);
    WriteXValue(text, d.xv);
}

} // namespace

void WriteDetToText(TDataTextWriter &text, DetRec &d)
{
    WriteFlaggedRecord(text, [&](TDataTextWriter &record) { WriteDetRecordText(record, d); });
}

namespace
{

// Reads count points with the given full flag; the first keep land at points[at + 1 ...], the rest are read
// and dropped.
bool ReadPointRun(TDataTextReader &text, pntarray &points, int32_t at, int32_t count, int32_t keep,
                  int32_t version, int32_t full, bool clearCut)
{
    // The surplus is still parsed, which leaves the reader on the line after the run; a piece too
    // large for the table loses points but not its later blocks.
    detpoint p;
    for (int32_t k = 1; k <= count; ++k) {
        if (text.Eof())
            return false;
        if (!ReadDetPoint(text, p, version, full))
            return false;
        if (clearCut)
            ClearBitW(p.t, ptCut);
        if (k <= keep)
            points[at + k] = p;
    }
    return true;
}

// Walks the record block by block. The version tests guard what older files lack, and nothing in
// the file names a field, so one read too many or too few shifts what follows. A false return
// leaves d half filled; ReadDetFromText clears it.
bool ReadDetBody(TDataTextReader &text, DetRec &d, int32_t &version)
{
    const int32_t n = text.Int();
    const int32_t inr = text.Int();
    d.sqre = text.Single();
    const int32_t v = NormalizeDataVersion(text.Int());
    text.Readln();
    if (!text.Ok())
        return false;
    // Handed out before the counts are checked, so the caller learns the version even of a piece
    // that is then refused.
    version = v;
    // Added in 64 bits, as two large counts could overflow 32. A piece without contour points is
    // refused; one without inner points is accepted.
    if (n <= 0 || inr < 0 || int64_t(n) + inr > MaxDetFileTotal)
        return false;
    d.npoint = uint16_t(std::min(n, MaxDetFilePoints));
    d.inrpoint = uint16_t(std::min(inr, MaxDetFilePoints));
    d.allpoint = uint16_t(d.npoint + d.inrpoint);
    if (!ReadPointRun(text, d.p, 0, n, d.npoint, v, 0, true))
        return false;

    const int32_t marks = text.Int();
    if (v > ver::HeaderSize)
        d.size = text.Int();
    text.Readln();
    d.inf.wrd0 = uint16_t(text.Int());
    // The column is read whatever the version, but used only above 329, where it is rotx.
    const double rot = text.Real();
    if (v > ver::Rotx)
        d.rotx = int16_t(RoundHalfEven(rot));
    if (v >= ver::Raxx) {
        d.raxx = int16_t(text.Int());
        d.rma = int16_t(text.Int());
        d.mirrd = text.Int() != 0;
    }
    d.useovo = v >= ver::UseOvo ? text.Int() != 0 : true;
    text.Readln();
    if (v > ver::Stat) {
        d.inf.stat.DetSource = uint8_t(text.Int());
        d.inf.stat.UserCode = uint16_t(text.Int());
    }
    if (v > ver::StatReal)
        text.Real();
    text.Readln();
    if (!text.Ok() || marks < 0)
        return false;
    // Above version 257 these lines are read just to get past them: the marks block near the end
    // clears the table and fills it anew.
    for (int32_t k = 1; k <= marks; ++k) {
        if (text.Eof())
            return false;
        detmark m;
        if (v > ver::MarkLineC) {
            m.c = text.Int();
            m.ftx = uint8_t(text.Int());
        }
        if (v > ver::MarkLineXY) {
            m.x = text.Single();
            m.y = text.Single();
            m.a = text.Int();
        }
        text.Readln();
        if (k <= DetMarkSlots)
            d.mark[k] = m;
    }
    d.nmark = uint8_t(std::min(marks, DetMarkSlots));

    // Inner points go right behind the contour points that were kept, not behind n, so the table
    // has no gap.
    if (!ReadPointRun(text, d.p, d.npoint, inr, d.inrpoint, v, 1, false))
        return false;
    text.Readln();
    if (v > ver::SpecialPoints) {
        text.Readln();
        detpoint scratch;
        if (!ReadDetPoint(text, scratch, v, 1))
            return false;
        for (detpoint *p : {&d.olp, &d.olp2, &d.tol, &d.tol2, &d.markercenter})
            if (!ReadDetPoint(text, *p, v, 1))
                return false;
    }
    // Also in a file from before the special points: the piece we write of it reads back with the code, so
    // the one read first must carry it as well.
    d.olp.at = atGrainStart;
    if (v > ver::OldMarks) {
        const int32_t old = text.Int();
        text.Readln();
        if (!text.Ok() || old < 0)
            return false;
        for (int32_t k = 0; k < old; ++k) {
            if (text.Eof())
                return false;
            if (v >= ver::OldMarkType)
                text.Int();
            else if (v > ver::OldMarkReal)
                text.Real();
            text.Readln();
            text.Readln();
        }
    }
    if (v > ver::SeamPoints) {
        const int32_t sew = text.Int();
        text.Readln();
        // The inner points follow the seam points in w.
        if (!text.Ok() || sew < 0 || int64_t(sew) + d.inrpoint > DetPointSlots)
            return false;
        d.sewpoint = uint16_t(std::min(sew, MaxDetFilePoints));
        if (!ReadPointRun(text, d.w, 0, sew, d.sewpoint, v, 0, false))
            return false;
    }
    if (v <= ver::AxFromC) {
        // Up to version 107 c held what is now ax, in units ten times as large: 45 becomes 450.
        for (int32_t i = 1; i <= d.npoint; ++i) {
            d.p[i].ax = int16_t(d.p[i].c * 10);
            d.p[i].c = 0;
            d.p[i].ct = 0;
        }
        // When point 1 lacks ptControl, the contour is made to start at the first point that has
        // it and ends a section. The loop stops there, as its index refers to the order before the
        // change. The seam points read earlier belong to the old start, so their count is set to 0
        // and InitSewLine builds the seam again.
        if (!Bit(d.p[1].t, ptControl)) {
            for (int32_t i = 2; i <= d.npoint - 1; ++i)
                if (Bit(d.p[i].t, ptControl) && Bit(d.p[i].t, ptSectionEnd)) {
                    SetContourStart(d.p, d.npoint, i);
                    break;
                }
        }
        d.sewpoint = 0;
    }
    if (d.sewpoint == 0)
        InitSewLine(d);
    // The tail has to be cleared before CopyInnerToSeam puts the inner points behind the seam
    // points, or they would be wiped out.
    ClearTableTail(d.w, d.sewpoint + 1);
    CopyInnerToSeam(d);

    if (v > ver::Header && !ReadDetInf(text, d.inf, v))
        return false;
    if (v > ver::Rules) {
        if (!ReadRuleSet(text, d.r.r) || !ReadRuleSet(text, d.r.pri))
            return false;
        // Fetched before the pro set is read, since that may set LastReadNgr0 again. Above version
        // 274 the list below gives ngr0 directly and replaces this value.
        d.r.ngr0 = uint16_t(LastReadNgr0);
        if (!ReadRuleSet(text, d.r.pro))
            return false;
        d.r.ngrpri.fill(0);
        if (v > ver::NgrPri) {
            const int32_t count = text.Int();
            if (v > ver::NgrPriReal) {
                text.Real();
                d.r.ngr0 = uint16_t(text.Int());
            }
            text.Readln();
            if (!text.Ok() || count < 0 || count > MaxRuleNames)
                return false;
            for (int32_t i = 1; i <= count; ++i)
                d.r.ngrpri[i] = uint16_t(text.Int());
            text.Readln();
        }
        if (v > ver::Id0) {
            const int32_t count = text.Int();
            text.Readln();
            if (!text.Ok() || count < 0 || count > MaxRuleNames)
                return false;
            for (int32_t i = 1; i <= count; ++i) {
                if (text.Eof())
                    return false;
                d.r.id0[i] = FromAnsi(text.Line());
            }
        }
        d.rulesinbuf = true;
    }
    if (v > ver::Descr) {
        if (!ReadDetDescr(text, d.dscr))
            return false;
        d.descrinbuf = true;
    }
    if (v > ver::DetInfExtra && !ReadDetInfExtra(text, d.inf, v, false))
        return false;
    if (v > ver::Corrections) {
        const int32_t nsew = text.Int();
        text.Readln();
        if (!text.Ok() || nsew < 0 || !ReadLines(text, nsew, d.sewcorrection, false, false))
            return false;
        const int32_t novo = text.Int();
        d.oncorrection = v >= ver::UseOvo ? text.Int() == 1 : true;
        text.Readln();
        if (!text.Ok() || novo < 0 || !ReadLines(text, novo, d.ovocorrection, false, false))
            return false;
    }
    ClearBitW(d.inf.wrd0, 1);
    if (v > ver::MarkList) {
        int32_t raw = 0;
        d.mark.fill(detmark{});
        if (!ReadMarkList(text, d.mark, d.nmark, v, &raw))
            return false;
        if (v > ver::MarkCount)
            text.Readln();
        if (v > ver::MarkXvn) {
            QString xvn;
            // Runs to raw, not to nmark: the file has a block for each of its marks, also for
            // those the table had no room for.
            for (int32_t k = 1; k <= raw; ++k) {
                if (!ReadTextBlock(text, xvn, v))
                    return false;
                if (k <= DetMarkSlots)
                    d.mark[k].xvn = xvn;
            }
        }
    }
    if (v > ver::XValue && !ReadXValue(text, d.xv, v))
        return false;
    if (v <= ver::SeamAx)
        for (int32_t i = 1; i <= d.npoint; ++i)
            d.w[i].ax = int16_t(RoundHalfEven(d.w[i].ax / 10.0));
    return text.Ok();
}

} // namespace

// After a failure d is empty except for krvtmodver, which still tells the version met, or 0 if
// reading broke off before it was known. HighestReadVersion is raised in either case. krvtmodver
// has to be set before NormalizeDetPoints, which tests it for the notch bits.
bool ReadDetFromText(TDataTextReader &text, DetRec &d, int32_t &version)
{
    ClearDet(d);
    version = 0;
    const bool ok = ReadDetBody(text, d, version);
    HighestReadVersion = std::max(HighestReadVersion, version);
    if (!ok) {
        ClearDet(d);
        d.krvtmodver = uint16_t(std::max(version, 0));
        return false;
    }
    d.krvtmodver = uint16_t(version);
    NormalizeDetPoints(d);
    return true;
}

// Brings a piece's flags into one consistent form: contour first, then the alternative line,
// marks, inner lines and the seam. The inner points are copied to w only after the passes over p,
// so that both tables agree.
void NormalizeDetPoints(DetRec &d)
{
    const int32_t all = LastDetPoint(d);
    const int32_t npoint = std::min<int32_t>(d.npoint, all);
    for (int32_t i = 1; i <= all; ++i) {
        detpoint &p = d.p[i];
        if (!Bit(p.t, ptSectionEnd) && !Bit8(p.clt, ptBezier) && GetPointAngle(d, i) < SharpAngle)
            SetBitW(p.t, ptSectionEnd);
    }
    for (int32_t i = 1; i <= npoint; ++i)
        NormalizeContourPoint(d.p[i]);
    if (npoint > 0) {
        SetBitW(d.p[1].t, ptSectionEnd);
        // From here on d.npoint and LastDetPoint are taken afresh instead of the values from the
        // top, so a change of the point count by the closing is followed.
        CloseDetContour(d);
        SetBitW(d.p[d.npoint].t, ptSectionEnd);
        SetBitW(d.p[d.npoint].t, ptLineEnd);
    }
    int32_t altFirst = 0;
    int32_t altLast = -1;
    if (FindAltContourLine(d, altFirst, altLast)) {
        for (int32_t i = altFirst; i <= altLast; ++i) {
            SetBitW(d.p[i].t, ptSectionEnd);
            ClearBitW(d.p[i].t, ptNotch);
        }
        if (d.p[altLast].at >= 0)
            d.p[altLast].at = atAltLineEnd;
    } else {
        // An empty range: with 0 and -1 the loop below finds each point outside it and clears
        // ptAltLine throughout.
        altFirst = 0;
        altLast = -1;
    }
    const int32_t last = LastDetPoint(d);
    for (int32_t i = 1; i <= last; ++i)
        if (i < altFirst || i > altLast)
            ClearBitW(d.p[i].t, ptAltLine);
    for (int32_t i = d.npoint + 1; i <= last; ++i) {
        detpoint &p = d.p[i];
        if (!Bit(p.t, ptMark))
            continue;
        // Apart from these codes, a mark becomes a line of one point, by ending a line both at the
        // mark and at the point before it.
        if (p.at != -17 && p.at != -14 && p.at != -11 && p.at != -10 && p.at != -6) {
            SetBitW(p.t, ptLineEnd);
            SetBitW(d.p[i - 1].t, ptLineEnd);
            ClearBitW(p.t, ptClosedLine);
        }
        if (p.at >= 1 && p.at <= DetMarkSlots)
            continue;
        if (KeptMarkCode(p.at))
            continue;
        // A linked point stays a mark only while npid leads to a point that is itself a mark.
        // Otherwise it falls through and becomes an ordinary point, with at 0 and no ptMark.
        if (p.at == atLinkedPoint) {
            const int32_t k = p.npid != 0 ? FindPointByPid(d.p, last, p.npid) : 0;
            if (k > 0 && Bit(d.p[k].t, ptMark))
                continue;
        }
        p.at = 0;
        ClearBitW(p.t, ptMark);
    }
    // Where cut and uncut points meet, the first point after the change ends a section.
    for (int32_t i = d.npoint + 1; i < last; ++i)
        if (Bit(d.p[i].t, ptCut) != Bit(d.p[i + 1].t, ptCut))
            SetBitW(d.p[i + 1].t, ptSectionEnd);
    const int32_t lines = CountDetLines(d);
    // The first point decides for its whole line whether ptSplitLine is set, and a line of one
    // point never has it. ptOnContour can stay only at the two ends of a line.
    for (int32_t n = 2; n <= lines; ++n) {
        int32_t first = 0;
        int32_t lastp = 0;
        if (!GetLineRange(d, n, first, lastp) || first < 1 || lastp > last || first > lastp)
            continue;
        if (first == lastp)
            ClearBitW(d.p[first].t, ptSplitLine);
        const bool split = Bit(d.p[first].t, ptSplitLine);
        for (int32_t i = first; i <= lastp; ++i) {
            PutBitW(d.p[i].t, ptSplitLine, split);
            if (i > first && i < lastp)
                ClearBitW(d.p[i].t, ptOnContour);
        }
    }
    const int32_t sew = std::min<int32_t>(d.sewpoint, DetPointSlots);
    for (int32_t i = 1; i <= sew; ++i)
        NormalizeContourPoint(d.w[i]);
    CopyInnerToSeam(d);
    const bool bit9 = Bit(d.inf.wrd0, 9);
    const bool bit10 = Bit(d.inf.wrd0, 10);
    // Turns the piece's bits 9 and 10 into bits 5 and 4 of ct on the notches outside the
    // alternative line. Bit 9 is enough by itself; bit 10 alone acts only on a piece with a known
    // version below 310.
    if (bit9 || (bit10 && d.krvtmodver != 0 && d.krvtmodver < ver::WrdSeamNotch)) {
        const int32_t wl = std::min<int32_t>(sew + d.inrpoint, DetPointSlots);
        for (int32_t i = 1; i <= wl; ++i) {
            detpoint &p = d.w[i];
            if (!Bit(p.t, ptNotch) || Bit(p.t, ptAltLine))
                continue;
            // 0x30 covers bits 4 and 5; clearing both first leaves a notch with just what the
            // piece's bits say.
            p.ct = uint8_t(p.ct & ~0x30);
            if (bit10)
                SetBit8(p.ct, 4);
            if (bit9)
                SetBit8(p.ct, 5);
        }
    }
    // The tables are searched separately, since the inner points stand in both and share their
    // pids.
    RemoveDuplicatePids(d.p, last);
    RemoveDuplicatePids(d.w, std::min<int32_t>(sew + d.inrpoint, DetPointSlots));
}

void InitDetStat(detstat &stat, int32_t source)
{
    stat.DetSource = uint8_t(source);
    stat.UserCode = 0;
    stat.CrtDate = DateTimeToDayNumber(QDateTime::currentDateTime());
    stat.LastDate = stat.CrtDate;
}

// ---- files of a piece in a model ----------------------------------------------------------------------

QString GetDetFileName(const ModelRec &model, modelnamer &namer, int32_t size, int32_t n)
{
    // The order decides when both bits are set: WrdPtnFiles wins, and the size then plays no part
    // in the name.
    if (TestBitW(model.wrd, WrdPtnFiles))
        return DetPtnFileName(namer, n);
    if (TestBitW(model.wrd, WrdPerSizeFiles))
        return DetFileName(namer, size, n);
    return DirectDetFileName(namer, size, n);
}

// Asks only for the base size's piece file, besides the description and the two rule files. Empty
// names are passed over and the result of remove is ignored, so a file already gone is no error.
void DeleteDetFiles(const ModelRec &model, modelnamer &namer, int32_t n)
{
    for (const QString &name :
         {GetDetFileName(model, namer, model.sz.basesize, n), DetDescrFileName(namer, n),
          DetRuleFileName(namer, n), DetPriRuleFileName(namer, n)})
        if (!name.isEmpty())
            QFile::remove(name);
}

bool ReadRuleFile(RuleRec &rr, const QString &file)
{
    TDataTextReader text;
    if (!text.Open(file))
        return false;
    return ReadRuleRec(text, rr);
}

// The pri and pro blocks come first, followed by numbers, the main rule and a name as the version
// has them. v is replaced at each block by that block's own version, so a test goes by the latest
// one read.
bool ReadPrefixRuleFile(fullrule &fr, const QString &file)
{
    ClearFullRule(fr);
    TDataTextReader text;
    if (!text.Open(file))
        return false;
    auto readBlock = [&](RuleRec &rr, int32_t &v) {
        // Each block carries its own version on its first line; the steps after it follow that one.
        TDataTextReader peek = text;
        // ReadRuleRec does not give its version back, so a copy of the reader looks ahead at the
        // head line while text stays at the start of the block.
        peek.Int();
        v = NormalizeDataVersion(peek.Int());
        return ReadRuleRec(text, rr);
    };
    int32_t v = 0;
    if (!readBlock(fr.pri, v))
        return false;
    // Taken before the pro block sets LastReadNgr0 again; it also serves as ngrpri until the
    // numbers below give another.
    fr.ngr0 = uint16_t(LastReadNgr0);
    if (!readBlock(fr.pro, v))
        return false;
    fr.existpref = true;
    fr.ngrpri = fr.ngr0;
    if (v > ver::PointNpid) {
        v = NormalizeDataVersion(text.Int());
        fr.num = uint16_t(text.Int());
        text.Readln();
        fr.bsize = uint16_t(text.Int());
        fr.ngr0 = uint16_t(text.Int());
        fr.existpref = text.Int() > 0;
        fr.ngrpri = v > ver::Id0 ? uint16_t(text.Int()) : fr.ngr0;
        text.Readln();
    }
    // Below version 268 the main rule follows and v becomes its version, which then decides
    // whether a name is read.
    if (v < 268 && !readBlock(fr.r, v))
        return false;
    if (v >= 214)
        fr.id0 = text.Decode(text.Line(), false);
    return text.Ok();
}

// There is no count; rules are read until the end of the text. The store is not emptied here, so
// they are added to what it holds; LoadDetRuleFile clears it beforehand.
bool ReadRuleBufFile(TDataTextReader &text, RuleBuf &store)
{
    auto rr = std::make_unique<RuleRec>();
    while (!text.SeekEof()) {
        if (!ReadRuleRec(text, *rr))
            return false;
        int32_t index = 0;
        AddRuleToBuf(0, *rr, store, index);
    }
    return text.Ok();
}

// A piece without a rule file is normal: with no name, or a file that does not open, the result is
// true and the store empty. False means the file opened but could not be read, and the store may
// hold the rules before the break.
bool LoadDetRuleFile(RuleBuf &store, modelnamer &namer, int32_t n, bool showError)
{
    ClearRuleBuf(store);
    const QString file = DetRuleFileName(namer, n);
    TDataTextReader text;
    if (file.isEmpty() || !text.Open(file))
        return true;
    if (ReadRuleBufFile(text, store))
        return true;
    if (showError)
        AskOrTerminate(file);
    return false;
}

// ---- section files ------------------------------------------------------------------------------------

bool ReadSectionHeader(TDataTextReader &text, const QString &fileName, int32_t &version, bool &hasRules,
                       detsection &s, int32_t &first)
{
    // There are three layouts: above version 175 a DetInf block, with x values above 292; from 78
    // to 175 a name line and a few numbers; before that nothing more. version goes out for
    // ReadSectionBody, whose part of the file carries none.
    Q_UNUSED(fileName);
    first = text.Int();
    hasRules = text.Int() != 0;
    const int32_t w = NormalizeDataVersion(text.Int());
    text.Readln();
    version = w;
    if (!text.Ok())
        return false;
    if (w > 175) {
        if (!ReadDetInf(text, s.inf, w))
            return false;
        if (w > 292 && !ReadXValue(text, s.x, w))
            return false;
    } else if (w > 77) {
        s.inf.detname = text.Decode(text.Line(), false);
        s.inf.ndet = uint8_t(text.Int());
        if (w > 131) {
            s.r.bsize = uint16_t(text.Int());
            s.r.ngr0 = uint16_t(text.Int());
        }
        if (w > 132)
            s.r.mxsize = uint16_t(text.Int());
        text.Readln();
    }
    return text.Ok();
}

namespace
{

// count reports the rows in the file, while ndim is at least 1, so a block without rows still
// gives a rule of one cleared row. The caller needs count to tell the two apart.
bool ReadSectionRows(TDataTextReader &text, RuleRec &rr, int32_t &count)
{
    ClearRuleRec(rr);
    count = text.Int();
    text.Readln();
    if (!text.Ok() || count < 0 || count > MaxRuleRows)
        return false;
    for (int32_t k = 0; k < count; ++k) {
        rr.p[k].sizedim = uint16_t(std::clamp(text.Int(), 0, MaxRuleRows));
        rr.p[k].dx = text.Single();
        rr.p[k].dy = text.Single();
        text.Readln();
    }
    rr.ndim = uint16_t(std::max(count, 1));
    return text.Ok();
}

// Rules stand directly behind the point they belong to, so the test for one, ptControl set and r
// not 0, has to agree with the file; a mismatch would read rule rows as points.
bool ReadSectionBodyChecked(TDataTextReader &text, detsection &s, int32_t w)
{
    const int32_t n = text.Int();
    if (w > 97)
        s.size = text.Int();
    if (w >= 203) {
        const bool b = text.Int() == 1;
        s.mx.tp = uint8_t(text.Int());
        s.mx.name = text.Decode(text.Rest().trimmed(), b);
    }
    text.Readln();
    if (!text.Ok() || n < 0 || n > DetPointSlots)
        return false;
    s.npoint = uint16_t(n);
    auto fr = std::make_unique<fullrule>();
    for (int32_t i = 1; i <= n; ++i) {
        if (text.Eof() || !ReadDetPoint(text, s.p[i], w, 1))
            return false;
        const detpoint &p = s.p[i];
        if (!Bit(p.t, ptControl) || p.r == 0)
            continue;
        ClearFullRule(*fr);
        int32_t pri = 0;
        int32_t pro = 0;
        int32_t rows = 0;
        if (w >= 117 && (!ReadSectionRows(text, fr->pri, pri) || !ReadSectionRows(text, fr->pro, pro)))
            return false;
        if (!ReadSectionRows(text, fr->r, rows))
            return false;
        // Tested by the counts, as ndim is at least 1 even for an empty block.
        fr->existpref = pri > 0 || pro > 0;
        // r may be negative; the rule is filed under its absolute value.
        PutDetRule(s.r, std::abs(p.r), *fr);
    }
    if (w > 350 && !ReadMarkList(text, s.mark, s.nmark, w))
        return false;
    return text.Ok();
}

} // namespace

// After a failure npoint is 0, so the points read before the break are not counted; other members
// keep what was read.
bool ReadSectionBody(TDataTextReader &text, detsection &s, int32_t version)
{
    if (ReadSectionBodyChecked(text, s, version))
        return true;
    s.npoint = 0;
    return false;
}
