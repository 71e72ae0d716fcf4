/*
 * Converts a marker to its text file and back. The block order is fixed on both sides: header,
 * descriptions, positions, patterns, geometries, complects, an optional trace, older marks and a
 * trailer. Nothing in the text names a column, so a change to a writer needs the same change in
 * its reader, guarded by the format number. Writing uses the one current format, while reading
 * branches on the number found in the header. Counts read early size the later loops, so they are
 * checked before use. Reading is all or nothing: damage or a broken reference leaves the marker
 * cleared.
 */
#include "mk_file.h"

#include "d_Common.h"
#include "d_datatext.h"
#include "d_detmeas.h"
#include "d_model.h"
#include "d_msg.h"
#include "d_syst.h"
#include "d_unicod.h"
#include "d_users.h"
#include "d_vercheck.h"
#include "mk_descr.h"
#include "p_codepage.h"
#include "p_safesave.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace markbits;

namespace
{

// Up to this format a file may end after its complects: the parts after them came later.
constexpr int32_t OldestTrailerFormat = 110;

// ---- writing ------------------------------------------------------------------------------------------

void E(TDataTextWriter &w, const QString &s, bool code)
{
    // The code flag must be the one the reader will use for this line: most lines follow the flag
    // in the header, while a mark's name follows the flag written just before it.
    w.Raw(EncodeDataStr(s, code));
    w.Ln();
}

// Writes a plain line, which the reader takes back as ANSI and refuses if DataStrSound rejects it.
// The text therefore goes through DataStrWritable first.
void T(TDataTextWriter &w, const QString &s)
{
    w.Text(DataStrWritable(s));
    w.Ln();
}

// Changes the marker as well as writing it: the store counts, the sections, the code flag and the
// format are first copied into the frame, so that the header agrees with the blocks that follow.
// This is why fm is not const.
void WriteHeader(fullmark &fm, TDataTextWriter &w)
{
    baseframe &f = fm.frame;
    frame &a = f.a;
    f.cadver = MarkerFormat;
    ClearBitW(a.ia, 9);
    f.nxy = fm.b.nxy;
    f.nxyo = fm.b.nxyo;
    f.secxx = fm.sec;
    f.code = DataFileUnicode();
    // The format goes out twice. The reader keeps the first as cadver and takes the rest of the
    // line as the number that selects its branches, so MarkerFormat must stay last here.
    w.F(a.h, 12, 3), w.F(a.d, 12, 3), w.I(a.ia, 7), w.I(f.cadver, 7), w.I(MarkerFormat, 7), w.Ln();
    w.I(f.nn, 5), w.I(f.kyr, 5), w.I(f.code ? 1 : 0, 3), w.I(a.faceposx, 3), w.I(f.nmove, 5), w.I(a.ia1, 7);
    // The two zeros hold columns that the reader steps over; dropping them would shift the stripe
    // counts after them.
    w.I(a.usekare ? 1 : 0, 2), w.I(0, 3), w.I(0, 3), w.I(a.k.NstpX, 4), w.I(a.k.NstpY, 4), w.I(a.k.StpAX, 7);
    w.I(a.k.StpAY, 7), w.I(a.k.kareup ? 1 : 0, 2), w.Ln();
    for (const auto &[count, stripes] : {std::pair(a.k.NstpX, &a.k.StpX), std::pair(a.k.NstpY, &a.k.StpY)})
        for (int32_t s = 1; s <= std::min<int32_t>(count, MaxStripes); ++s) {
            const stripe &st = (*stripes)[s];
            // The angle goes out as whole units and again in hundredths: 9000 gives 90 and 9000.
            // From format 334 the reader takes the third column, and before that it multiplies the
            // second by 100.
            w.I(st.step, 7), w.I(RoundHalfEven(st.ang10 / 100.0), 7), w.I(st.ang10, 7), w.Ln();
        }
    // The rounded es keeps its old column, and the value with three decimals on the next line
    // replaces it on reading. The 0 after et is the column of nhdef, whose real count follows in
    // the trailer.
    w.I(f.nt, 5), w.I(f.nfiles, 5), w.I(f.nxy, 7), w.I(RoundSingle(a.es), 7), w.I(f.nsec, 5), w.I(a.et, 5);
    w.I(0, 5), w.F(a.es, 8, 3), w.F(f.nestertime, 12, 2), w.F(a.edge, 7, 0), w.I(0, 3), w.Ln();
    w.F(f.fz, 18, 4), w.F(a.secl, 10, 2), w.F(a.pmax, 15, 4), w.F(f.sqlx, 15, 4), w.I(RoundSingle(a.Raportx), 7);
    w.I(RoundSingle(a.RaportY), 7), w.F(a.kx, 7, 2), w.F(a.ky, 7, 2), w.F(a.edist, 7, 2), w.F(a.Raportx, 10, 3);
    w.F(a.RaportY, 10, 3), w.Ln();
    w.I(f.ngr, 3), w.F(a.addlen, 8, 3), w.F(a.addwid, 8, 3), w.I(a.nsecl, 5), w.I(f.win, 7), w.F(f.date, 18, 7);
    w.I(0, 5), w.I(0, 5), w.F(a.kus, 9, 4), w.Raw(" "), E(w, a.artname, f.code);
    // The 0 after nxyo tells the reader that no extra block of eight lines follows the section
    // lines. The user index after it is dropped with the rest of the line.
    w.I(f.nc, 5), w.I(f.nxyo, 7), w.I(0, 3), w.I(CurrentUserIndex, 7), w.Ln();
    // One entry more than nsec goes out, and the reader also expects nsec + 1. The lengths and
    // heights share a line: the reader takes the lengths and skips the heights, which it gets from
    // the trailer.
    const int32_t entries = std::min<int32_t>(f.nsec + 1, MarkerSectionSlots);
    for (int32_t i = 1; i <= entries; ++i)
        w.F(f.secxx[i].len, 10, 2);
    for (int32_t i = 1; i <= entries; ++i)
        w.F(f.secxx[i].h, 10, 2);
    w.Ln();
    for (int32_t i = 1; i <= entries; ++i)
        w.I(f.secxx[i].up, 4), w.I(f.secxx[i].down, 4);
    w.Ln();
}

void WriteDescriptions(const fullmark &fm, TDataTextWriter &w)
{
    for (int32_t d = 1; d <= std::min<int32_t>(fm.frame.nt, MarkerDescrSlots); ++d) {
        const description &t = fm.descr[d];
        w.I(t.prnttype, 3), w.F(t.dl, 12, 2), w.F(t.hl, 12, 2), w.F(t.sq, 14, 4), w.F(t.angle, 10, 5);
        w.I(t.wrd0, 7), w.I(t.nsplit, 4), w.F(t.evolve, 7, 1), w.I(t.objcomp, 4), w.I(t.objfile, 4);
        // The two zeros after es are where formats up to 260 kept PlusX and PlusY. The current
        // values stand further right, after idxy, and the reader chooses between the two places by
        // format.
        w.F(t.sp1, 10, 5), w.F(t.sp2, 10, 5), w.F(t.es, 7, 0), w.I(0, 2), w.I(0, 2), w.F(t.tolerance, 10, 5);
        w.F(t.rotangle, 10, 5), w.I(t.et, 5), w.I(t.wrd1, 7), w.F(t.kx, 7, 2), w.F(t.ky, 7, 2), w.I(t.idxy, 5);
        w.F(t.PlusX, 10, 3), w.F(t.PlusY, 10, 3), w.F(t.sx, 10, 3), w.F(t.sy, 10, 3), w.F(t.overlap, 5, 2);
        w.F(t.newrangle, 10, 5), w.Ln();
    }
}

void WritePositions(const fullmark &fm, TDataTextWriter &w)
{
    for (int32_t i = 1; i <= std::clamp(MarkerPieceCount(fm), 0, MarkerPieceSlots); ++i) {
        const detpos &p = fm.markr[i];
        w.I(p.nyr, 5), w.F(p.xp, 15, 5), w.F(p.yp, 15, 5), w.I(p.idc, 6), w.I(p.nodrillaround ? 1 : 0, 3);
        w.I(p.ps, 4), w.I(p.pn, 4), w.I(p.ori, 3), w.I(p.mLR, 4), w.I(p.gid, 5), w.I(p.did, 6), w.I(p.id, 6);
        w.Ln();
    }
}

// A pattern takes three lines: its numbers, the plain file name and the coded piece name. The
// sizes appear rounded in their old columns and again with three decimals, and from format 261 the
// reader lets the later ones win.
void WritePatterns(const fullmark &fm, TDataTextWriter &w)
{
    for (int32_t f = 1; f <= std::min<int32_t>(fm.frame.nfiles, MarkerPatternSlots); ++f) {
        const patternnames &p = fm.pattn[f];
        w.I(p.N0, 3), w.F(p.square, 14, 4), w.I(RoundSingle(p.PlusX), 7), w.I(RoundSingle(p.PlusY), 7);
        w.F(p.evolve, 7, 1), w.F(p.maxanglepm, 7, 2), w.I(p.cdet, 4), w.I(p.wrd, 7), w.I(RoundSingle(p.dl), 7);
        w.I(RoundSingle(p.hl), 7), w.I(p.iComp, 5), w.F(p.rotanggr, 8, 2), w.I(p.csize, 5), w.I(p.detid, 6);
        w.I(p.nmark, 5), w.F(p.kx, 7, 2), w.F(p.ky, 7, 2), w.I(p.idxy, 5), w.F(p.dl, 10, 3), w.F(p.hl, 10, 3);
        w.F(p.PlusX, 10, 3), w.F(p.PlusY, 10, 3), w.F(p.overlap, 5, 2), w.F(p.newrangle, 8, 2), w.Ln();
        T(w, p.filename);
        E(w, p.detname, fm.frame.code);
    }
}

void WritePoint(TDataTextWriter &w, const detpoint &p)
{
    w.F(p.x, 15, 5), w.F(p.y, 15, 5), w.I(0, 2), w.I(p.t, 7), w.I(p.clt, 5), w.I(p.ax, 7), w.I(p.at, 7);
    // The value c is written twice because the reader takes it after npid from format 194 and once
    // more at the end of the line from format 364. Only the low three bits of nt are kept, on both
    // sides.
    w.I(p.pid, 7), w.I(p.ct, 5), w.I(p.npid, 7), w.I(p.c, 5), w.I(p.nt & 7, 5), w.I(p.c, 7), w.Ln();
}

// The store's geometries as they are held: contour without its closing point, inner points (the special
// points among them), seam points.
void WritePieces(const fullmark &fm, TDataTextWriter &w)
{
    const memblock &b = fm.b;
    for (int32_t n = 1; n <= std::min(b.nxy, MarkerPatternSlots); ++n) {
        // The points of geometry n lie in one run of blkp from a zero-based start: contour, then
        // inner points, then seam points.
        const int32_t start = b.BLKNST[n];
        const int32_t total = b.BLKNPT[n] + b.BLKINRP[n] + b.BLKSew[n];
        // The contour count includes the closing point, which is not written; the second number is
        // inner and seam points together. With 4 stored contour points, 3 inner and 2 seam points
        // the line starts 5, 5, 0, 2 and 9 point lines follow.
        w.I(b.BLKNPT[n] + 1, 5), w.I(b.BLKINRP[n] + b.BLKSew[n], 5), w.I(0, 5), w.I(b.BLKSew[n], 5);
        w.I(b.idxy[n], 5), w.Ln();
        for (int32_t k = 0; k < total && start + k < static_cast<int32_t>(b.blkp.size()); ++k)
            WritePoint(w, b.blkp[start + k]);
    }
}

void WriteComplects(const fullmark &fm, TDataTextWriter &w)
{
    const bool code = fm.frame.code;
    const int32_t nc = std::min<int32_t>(fm.frame.nc, MarkerComplectSlots);
    for (int32_t c = 1; c <= nc; ++c) {
        const markcomp &m = fm.compl_[c];
        E(w, m.md.name, code);
        T(w, m.sizename);
        // CComp goes out one higher and ReadComplects takes the one off again: 2 is written as 3
        // and read back as 2.
        w.I(m.CSize, 5), w.I(m.CComp + 1, 5), w.F(m.square, 18, 4), w.I(m.MainType, 5), w.I(m.md.bpath, 4);
        w.F(m.kx, 7, 2), w.F(m.ky, 7, 2), w.Ln();
        w.I(m.wrdx, 5), w.I(m.BSize, 7), w.I(m.ncmpx, 7), w.I(0, 7), w.I(m.md.bpath, 4), w.Raw(" ");
        T(w, m.md.pathid);
    }
    // The names in compname come after the blocks of the complects, in a loop of their own, so
    // they can't be moved into the loop above without changing the format.
    w.I(fm.frame.LONumb), w.Ln();
    T(w, fm.frame.md.name);
    for (int32_t c = 1; c <= nc; ++c)
        E(w, fm.compl_[c].compname, code);
}

void WriteTrace(fullmark &fm, TDataTextWriter &w)
{
    trace &t = fm.t;
    const baseframe &f = fm.frame;
    t.LONN = MarkerPieceCount(fm);
    // The second column counts extra lines the reader must skip, here none. The trace carries its
    // own format number, and ReadTrace decides by that one and not by the header's. The four
    // lengths after it are dropped on reading.
    w.I(t.LONN, 5), w.I(0, 3), w.I(t.NCUTOUT, 5), w.I(t.NHIDSecn, 5), w.I(0, 3), w.I(MarkerFormat, 5);
    w.F(f.maincut, 12, 3), w.F(f.mainidle, 12, 3), w.F(f.innrcut, 12, 3), w.F(f.innridle, 12, 3), w.Ln();
    // These values already stand in the position lines. In the current format the reader only
    // steps over these lines, but it counts on LONN of them.
    for (int32_t i = 1; i <= std::clamp(t.LONN, 0, MarkerPieceSlots); ++i)
        w.I(fm.markr[i].ps, 5), w.I(fm.markr[i].ori, 5), w.I(fm.markr[i].pn, 5), w.Ln();
    for (int32_t k = 1; k <= std::clamp(t.NCUTOUT, 0, MarkerCutOutSlots); ++k)
        w.I(t.CUTOUTP[k].code, 8), w.I(t.CUTOUTP[k].piece, 6), w.I(t.CUTOUTP[k].base, 6), w.Ln();
    for (int32_t k = 1; k <= std::clamp(t.NHIDSecn, 0, MarkerHidSecSlots); ++k)
        w.I(t.HIDSec[k].code, 11), w.I(t.HIDSec[k].piece, 6), w.I(t.HIDSec[k].base, 6), w.Ln();
}

// Without identity the last two lines are still written, with 0 and an empty text, so that the
// layout stays the same for the reader.
void WriteTrailer(const fullmark &fm, TDataTextWriter &w, bool withIdentity)
{
    const baseframe &f = fm.frame;
    const bool code = f.code;
    const int32_t nfiles = std::min<int32_t>(f.nfiles, MarkerPatternSlots);
    const int32_t nc = std::min<int32_t>(f.nc, MarkerComplectSlots);
    E(w, f.comment, code);
    w.I(f.md.bpath, 5), w.Raw(" "), T(w, f.md.pathid);
    // An empty line belongs here: ReadTrailer consumes one line after the path whatever it holds,
    // and without it the first pattern's ncomp would be lost.
    w.Ln();
    for (int32_t p = 1; p <= nfiles; ++p) {
        w.I(fm.pattn[p].ncomp, 3), w.Ln();
        E(w, fm.pattn[p].compname, code);
    }
    T(w, f.autor);
    T(w, f.compid);
    for (int32_t c = 1; c <= nc; ++c) {
        const markcomp &m = fm.compl_[c];
        for (const QString *s : {&m.m1, &m.m2, &m.m3, &m.m4})
            E(w, *s, code);
        T(w, m.size1);
        T(w, m.size2);
    }
    T(w, f.bmp);
    // A filler line that the reader skips before it takes the article name.
    w.Raw("1"), w.Ln();
    E(w, f.a.artname, code);
    T(w, f.LOAlias);
    const int32_t nhdef = std::min<int32_t>(f.nhdef, MarkerHdefSlots);
    // The count has its own line, and then the values of h, e and w follow on one line, a whole
    // run of each in turn. The reader makes the same three passes.
    w.I(nhdef, 5), w.Ln();
    for (int32_t k = 1; k <= nhdef; ++k)
        w.F(f.hdef[k].h, 9, 2);
    for (int32_t k = 1; k <= nhdef; ++k)
        w.I(f.hdef[k].e ? 1 : 0, 2);
    for (int32_t k = 1; k <= nhdef; ++k)
        w.F(f.hdef[k].w, 9, 2);
    w.Ln();
    // One slot less than the table holds, the same limit the reader sets for nsec, since the
    // header stores nsec + 1 entries.
    const int32_t nsec = std::min<int32_t>(f.nsec, MarkerSectionSlots - 1);
    w.I(nsec), w.Ln();
    for (int32_t s = 1; s <= nsec; ++s) {
        const section &x = fm.sec[s];
        w.F(x.h, 10, 2), w.F(x.len, 10, 2), w.I(x.up, 5), w.I(x.down, 5), w.F(x.w, 10, 2), w.Ln();
    }
    for (int32_t p = 1; p <= nfiles; ++p) {
        const patternnames &pn = fm.pattn[p];
        const int32_t nmark = std::min<int32_t>(pn.nmark, DetMarkSlots);
        w.I(nmark), w.Ln();
        for (int32_t k = 1; k <= nmark; ++k) {
            const detmark &m = pn.mark[k];
            // Only text marks are coded: the other kinds name files and symbols, always in ANSI.
            const bool flag = code && m.tp == 0;
            w.I(m.tp, 3), w.I(m.c, 12), w.I(m.ftx, 3), w.F(m.x, 12, 3), w.F(m.y, 12, 3), w.I(m.a, 12);
            // The flag precedes the name because it tells the reader how to decode the next line.
            // A mark whose tp is not 0 gets 0 here even in a coded file.
            w.I(flag ? 1 : 0, 2), w.Ln();
            E(w, m.name, flag);
        }
    }
    const int32_t nclr = std::min<int32_t>(f.nclr, MarkerColorSlots);
    w.I(f.nlays, 8), w.I(f.nrep, 5), w.I(nclr, 3), w.I(f.cpnum, 5), w.Ln();
    for (int32_t k = 1; k <= nclr; ++k)
        w.I(f.nlclr[k], 7);
    w.Ln();
    const int32_t nl = std::clamp(f.mlx.n, 0, MarkerLabelSlots);
    w.I(nl, 3), w.Ln();
    for (int32_t k = 1; k <= nl; ++k) {
        const marklabel &l = f.mlx.l[k];
        w.I(l.did, 3), w.F(l.x, 10, 3), w.F(l.y, 10, 2), w.F(l.a, 10, 2), w.F(l.tx, 10, 2), w.F(l.ty, 10, 2);
        w.I(l.clr, 5), w.F(l.dx, 10, 3), w.F(l.dy, 10, 3), w.I(l.tpe, 4), w.I(l.mtype, 3), w.Ln();
        E(w, l.name, code);
    }
    // The words after the numbers are labels for a human eye; the reader drops them with the rest
    // of the line.
    w.I(nc), w.I(MarkerFormat, 5), w.Raw("  WriteLenInfo"), w.Ln();
    for (int32_t c = 1; c <= nc; ++c)
        WriteInfoLenStr(w, fm.compl_[c].i);
    w.I(withIdentity ? fm.extsections : 0, 3), w.I(0, 3), w.Raw(" NesterInfo"), w.Ln();
    T(w, withIdentity ? fm.guidstr : QString());
}

// ---- reading ------------------------------------------------------------------------------------------

// The reader of one file: the format number, the text and the first damage found. A damaged file stops the
// read at once; nothing after the damage is trusted.
struct MarkerReader {
    TDataTextReader &text;
    fullmark &fm;
    int32_t v = 0;
    bool damaged = false;

    // Returns false so that a failed check can record the damage and answer in one expression.
    // Nothing resets the flag during a read.
    bool Fail()
    {
        damaged = true;
        return false;
    }
    // Turns a reading error of the text into lasting damage. The number readers give no answer of
    // their own about failure, so this must be asked before their values are used as counts or
    // indexes.
    bool Good() { return !damaged && text.Ok() ? true : Fail(); }
    // A count of a table that holds at most max entries.
    bool Count(int32_t n, int32_t max) { return n >= 0 && n <= max ? true : Fail(); }
    // A text line that must be there.
    QByteArray Line()
    {
        // The end of the file counts as damage here. Once damaged, the text isn't advanced any
        // more and callers get an empty line, so several texts can be read in a row and checked
        // once afterwards.
        if (text.Eof())
            Fail();
        return damaged ? QByteArray() : text.Line();
    }
    QString E(bool code) { return Decode(Line(), code); }
    // A coded text of the marker; a damaged one fails the read.
    QString Decode(const QByteArray &raw, bool code)
    {
        QString decoded;
        if (!DecodeDataStrInto(raw, code, decoded))
            Fail();
        return decoded;
    }
    QString T() { return Plain(Line()); }
    // A plain text of the marker, as it stands; control characters in it are damage as in a coded one.
    QString Plain(const QByteArray &raw)
    {
        if (!DataStrSound(raw, false))
            Fail();
        return FromAnsi(raw);
    }
    QString TrimmedT() { return TrimStr(T()); }
    // The range check with both ends included. It takes the full int32_t so that it can run before
    // the value is narrowed to a smaller field.
    bool Small(int32_t n, int32_t lo, int32_t hi) { return n >= lo && n <= hi ? true : Fail(); }
};

// Fills the frame and reports whether its counts can be relied on. Columns that a format lacks
// must not be read and columns it no longer uses must still be read past, since position alone
// gives a number its meaning.
bool ReadHeader(MarkerReader &r)
{
    TDataTextReader &x = r.text;
    baseframe &f = r.fm.frame;
    frame &a = f.a;
    a.h = x.Single();
    a.d = x.Single();
    a.ia = static_cast<uint16_t>(x.Int());
    f.cadver = static_cast<uint16_t>(x.Int());
    {
        uint16_t v = 0;
        // The format is the whole rest of the first line. 3330 is treated as 333, since otherwise
        // it would pass every "newer than" test below.
        TextToWord(TrimStr(QString::fromLatin1(x.Line())), v);
        r.v = v == 3330 ? 333 : v;
    }
    // Kept outside the reader as well: ReadMarkerFile hands it to the version check after the
    // read.
    MarkerFileVersion = r.v;
    const int32_t v = r.v;
    if (v < 270)
        ClearBitW(a.ia, 15);
    const int32_t nn = x.Int(), kyr = x.Int();
    f.code = RoundHalfEven(x.Real()) != 0;
    a.faceposx = static_cast<uint16_t>(x.Int());
    const int32_t nmove = x.Int();
    a.ia1 = static_cast<uint16_t>(x.Int());
    // The pieces and the moved pieces share one table, so nmove may only fill what nn leaves free.
    // The checks come before the casts to 16 bits, where an oversized count could wrap into the
    // valid range.
    if (!r.Good() || !r.Count(nn, MarkerPieceSlots) || !r.Count(nmove, MarkerPieceSlots - nn) ||
        !r.Count(kyr, MarkerPieceSlots))
        return false;
    f.nn = static_cast<int16_t>(nn);
    f.kyr = static_cast<int16_t>(kyr);
    f.nmove = static_cast<int16_t>(nmove);
    // Order matters: without a trace the keep-moved bit goes first, and the missing bit then sets
    // nmove to 0, so ReadPositions expects no lines for moved pieces.
    if (!TestBitW(a.ia, iaTrace))
        ClearBitW(a.ia1, ia1KeepMoved);
    if (!TestBitW(a.ia1, ia1KeepMoved))
        f.nmove = 0;
    if (v <= 270)
        ClearBitW(a.ia1, 14);
    if (v >= 64) {
        a.usekare = x.Int() != 0;
        x.Int(), x.Int();
        if (v >= 144) {
            const int32_t nx = x.Int(), ny = x.Int();
            if (!r.Good() || !r.Count(nx, MaxStripes) || !r.Count(ny, MaxStripes))
                return false;
            a.k.NstpX = static_cast<uint16_t>(nx);
            a.k.NstpY = static_cast<uint16_t>(ny);
        }
        if (v > 145) {
            a.k.StpAX = static_cast<uint16_t>(x.Int());
            a.k.StpAY = static_cast<uint16_t>(x.Int());
        }
        a.k.kareup = v >= 326 ? x.Int() != 0 : TestBitW(a.ia1, 9);
        // Defaults for a file without stripes: the first X stripe at 90.00 and the first Y stripe
        // at 0. The loops below overwrite them when the counts are not 0.
        a.k.StpX[1].step = 0;
        a.k.StpX[1].ang10 = 9000;
        a.k.StpY[1].step = 0;
        a.k.StpY[1].ang10 = 0;
    }
    x.Readln();
    if (v >= 144) {
        for (auto [count, stripes] : {std::pair(a.k.NstpX, &a.k.StpX), std::pair(a.k.NstpY, &a.k.StpY)})
            for (int32_t s = 1; s <= count; ++s) {
                stripe &st = (*stripes)[s];
                st.step = static_cast<uint16_t>(x.Int());
                const double second = x.Real();
                // From format 334 the third column holds hundredths. Before that the second column
                // is scaled: 45.5 becomes 4550. The second column is read in both cases to reach
                // the third.
                st.ang10 = static_cast<int16_t>(v >= 334 ? x.Int() : RoundHalfEven(second * 100));
                x.Readln();
            }
    }
    const int32_t nt = x.Int(), nfiles = x.Int(), nxy = x.Int();
    a.es = x.Single();
    const int32_t nsec = x.Int();
    a.et = static_cast<uint8_t>(x.Int());
    // nsec stops one short of the table because nsec + 1 entries are read further down.
    if (!r.Good() || !r.Count(nt, MarkerDescrSlots) || !r.Count(nfiles, MarkerPatternSlots) ||
        !r.Count(nxy, MarkerPatternSlots) || !r.Count(nsec, MarkerSectionSlots - 1))
        return false;
    f.nt = static_cast<uint16_t>(nt);
    f.nfiles = static_cast<uint16_t>(nfiles);
    f.nxy = nxy;
    f.nsec = static_cast<uint16_t>(nsec);
    // ReadOlderMarks takes its number of blocks from here, one for each pattern.
    f.nremark = f.nfiles;
    if (v > 244) {
        const int32_t nhdef = x.Int();
        if (!r.Good() || !r.Count(nhdef, MarkerHdefSlots))
            return false;
        f.nhdef = static_cast<uint16_t>(nhdef);
    } else if (v > 171) {
        x.Real();
    }
    if (v > 260)
        a.es = x.Single();
    else if (v > 171)
        x.Real();
    if (v > 171)
        f.nestertime = x.Single();
    if (v > 288)
        a.edge = x.Single();
    if (v >= 336)
        x.Int();
    x.Readln();
    f.fz = x.Single();
    a.secl = x.Single();
    a.pmax = x.Single();
    f.sqlx = x.Single();
    if (v > 78) {
        a.Raportx = x.Single();
        a.RaportY = x.Single();
        a.kx = x.Single();
        a.ky = x.Single();
        a.edist = x.Single();
    }
    if (v > 260) {
        a.Raportx = x.Single();
        a.RaportY = x.Single();
    }
    x.Readln();
    f.ngr = static_cast<uint16_t>(x.Int());
    a.addlen = x.Single();
    a.addwid = x.Single();
    a.nsecl = std::max(1, x.Int());
    f.win = static_cast<int8_t>(x.Int());
    if (v > 85)
        f.date = x.Real();
    // From format 261 these two columns are passed over. In formats 126 to 260 the first replaces
    // the addlen read above, and in 140 to 260 the second replaces addwid.
    if (v > 260) {
        x.Real(), x.Real();
    } else {
        if (v > 125)
            a.addlen = x.Single();
        if (v >= 140)
            a.addwid = x.Single();
    }
    if (v > 237)
        a.kus = x.Single();
    {
        // The rest of the line is taken even when the format has no name in it, because the next
        // number must come from the next line.
        const QByteArray rest = x.Line();
        a.artname = v > 254 ? r.Decode(rest, f.code) : QString();
    }
    if (v < 182)
        f.ngr = 0;
    const int32_t nc = x.Int();
    const int32_t nxyo = x.Int();
    const int32_t extra = v >= 320 ? x.Int() : 0;
    if (!r.Good() || !r.Count(nc, MarkerComplectSlots) || !r.Count(nxyo, MarkerStorePoints))
        return false;
    f.nc = static_cast<uint16_t>(nc);
    f.nxyo = nxyo;
    x.Readln();
    const int32_t entries = nsec + 1;
    for (int32_t i = 1; i <= entries; ++i)
        f.secxx[i].len = x.Single();
    x.Readln();
    for (int32_t i = 1; i <= entries; ++i) {
        f.secxx[i].up = static_cast<uint8_t>(x.Int());
        f.secxx[i].down = static_cast<uint8_t>(x.Int());
    }
    x.Readln();
    // A positive number in the third column means eight more lines stand here. They are skipped,
    // so the descriptions start at the right line.
    if (extra > 0)
        for (int32_t k = 0; k < 8; ++k)
            x.Readln();
    if (!r.Good())
        return false;
    // Below the given formats these switches are cleared whatever the file says. This happens
    // before the mode is asked for, so GetMarkerMode sees the corrected bits.
    if (v <= 96)
        ClearBitW(a.ia1, ia1Evolve);
    if (v < 104)
        ClearBitW(a.ia1, ia1Shrink);
    if (v < 207)
        ClearBitW(a.ia, 9);
    if (GetMarkerMode(r.fm) == 0)
        ClearBitW(a.ia, iaCentresOnly);
    SetEdgeLines(f);
    // ReadTrailer sets the section count again in these formats. The count read here was needed to
    // get past the section lines, and nsec stays 0 until then.
    if (v > 300)
        f.nsec = 0;
    r.fm.sec = f.secxx;
    return true;
}

// Sets defaults for columns that came with later formats, then reads one line per description. The
// fields are overwritten only where the format has the column.
bool ReadDescriptions(MarkerReader &r)
{
    TDataTextReader &x = r.text;
    const frame &a = r.fm.frame.a;
    const int32_t v = r.v;
    for (int32_t d = 1; d <= r.fm.frame.nt; ++d) {
        description &t = r.fm.descr[d];
        t.PlusX = t.PlusY = t.sp1 = t.sp2 = t.es = t.tolerance = t.overlap = 0;
        t.nsplit = t.wrd1 = 0;
        t.et = 0;
        t.idxy = 0;
        // Half a turn in radians, which stays in rotangle up to format 173. The column itself is
        // read in every format, or et after it would get the wrong number.
        t.rotangle = t.newrangle = 3.1415927f;
        t.kx = a.kx;
        t.ky = a.ky;
        t.savecontr = false;
        t.prnttype = static_cast<uint16_t>(x.Int());
        t.dl = x.Single();
        t.hl = x.Single();
        t.sq = x.Single();
        t.angle = x.Single();
        t.wrd0 = static_cast<uint16_t>(x.Int());
        t.nsplit = static_cast<uint16_t>(x.Int());
        t.evolve = x.Single();
        t.objcomp = static_cast<uint16_t>(x.Int());
        t.objfile = static_cast<uint16_t>(x.Int());
        t.sp1 = x.Single();
        t.sp2 = x.Single();
        t.es = x.Single();
        const float plusX = x.Single(), plusY = x.Single();
        t.tolerance = x.Single();
        const float rot = x.Single();
        if (v > 173)
            t.rotangle = rot;
        t.et = static_cast<uint8_t>(x.Int());
        if (v < 328)
            x.Real();
        else
            t.wrd1 = static_cast<uint16_t>(x.Int());
        if (v >= 112) {
            t.kx = x.Single();
            t.ky = x.Single();
        }
        // Up to format 122 there is no geometry id, and the pattern number stands in for it.
        // ReadPatterns and ReadPieces number theirs the same way, so objfile 3 leads to pattern 3
        // and to geometry 3.
        t.idxy = static_cast<int16_t>(v > 122 ? x.Int() : t.objfile);
        if (v > 260) {
            t.PlusX = x.Single();
            t.PlusY = x.Single();
        } else {
            // Up to format 260 the file holds twice the value kept in memory: 6 is read as 3.
            t.PlusX = plusX / 2;
            t.PlusY = plusY / 2;
        }
        if (v > 340) {
            t.sx = x.Single();
            t.sy = x.Single();
        }
        x.Readln();
        if (!r.Good())
            return false;
        // The group bit must be settled before it is tested below: savecontr then comes out true
        // just for groups in formats 182 to 290.
        if (v < 182)
            ClearBitW(t.wrd0, wrdGroup);
        if (TestBitW(t.wrd0, wrdGroup))
            t.savecontr = v <= 290;
    }
    return true;
}

bool ReadPositions(MarkerReader &r)
{
    TDataTextReader &x = r.text;
    fullmark &fm = r.fm;
    const int32_t v = r.v;
    const int32_t count = fm.frame.nn + fm.frame.nmove + fm.frame.nhide;
    for (int32_t i = 1; i <= count; ++i) {
        // Gives the piece its starting values first, because older lines are shorter and leave the
        // later fields untouched.
        InitMarkerPiece(fm, i);
        detpos &p = fm.markr[i];
        const int32_t nyr = x.Int();
        p.xp = x.Single();
        p.yp = x.Single();
        if (v > 54)
            p.idc = static_cast<uint16_t>(x.Int());
        if (v > 67) {
            const int32_t drill = x.Int();
            if (v > 348)
                p.nodrillaround = drill > 0;
        }
        if (v > 87) {
            p.ps = static_cast<uint16_t>(x.Int());
            p.pn = static_cast<uint16_t>(x.Int());
            p.ori = static_cast<int8_t>(x.Int());
        }
        if (v > 100)
            p.mLR = static_cast<uint8_t>(x.Int());
        int32_t gid = 0;
        if (v > 181)
            gid = x.Int();
        if (v > 358) {
            x.Int();
            p.id = static_cast<uint16_t>(x.Int());
        }
        x.Readln();
        // The sign of nyr is allowed, so the range runs both ways; whether the description exists
        // is left to ReferencesHold. gid must fit a signed byte before the cast.
        if (!r.Good() || !r.Small(nyr, -MarkerDescrSlots, MarkerDescrSlots) || !r.Small(gid, -128, 127))
            return false;
        p.nyr = static_cast<int16_t>(nyr);
        p.gid = static_cast<int8_t>(gid);
        // ps is repaired before pn, which falls back on it: 0 and 0 become 1 and 1, while 5 and 0
        // become 5 and 5.
        if (p.ps == 0)
            p.ps = 1;
        if (p.pn == 0)
            p.pn = p.ps;
    }
    if (v < 118)
        fm.frame.nhide = 0;
    return true;
}

bool ReadPatterns(MarkerReader &r)
{
    TDataTextReader &x = r.text;
    fullmark &fm = r.fm;
    const frame &a = fm.frame.a;
    const int32_t v = r.v;
    // Resets the whole table, not just the patterns of this file, so unused slots also hold
    // defaults taken from the frame.
    for (int32_t f = 1; f <= MarkerPatternSlots; ++f) {
        patternnames &p = fm.pattn[f];
        p = patternnames();
        p.rotanggr = 180;
        p.newrangle = NormalizeFullTurn(180);
        p.N0 = 1;
        p.evolve = a.edist;
        p.kx = a.kx;
        p.ky = a.ky;
    }
    for (int32_t f = 1; f <= fm.frame.nfiles; ++f) {
        patternnames &p = fm.pattn[f];
        p.N0 = static_cast<uint16_t>(x.Int());
        p.square = x.Single();
        const float plusX = x.Single(), plusY = x.Single();
        p.evolve = x.Single();
        p.maxanglepm = x.Single();
        p.cdet = static_cast<uint16_t>(x.Int());
        p.wrd = static_cast<uint16_t>(x.Int());
        p.dl = x.Single();
        p.hl = x.Single();
        p.iComp = static_cast<uint8_t>(x.Int());
        float rot = x.Single();
        // Up to format 336 the values 0 and 360 have swapped meanings: 360 is read as 0, 0 as 360,
        // and 90 stays 90.
        if (v <= 336)
            rot = EqualF(rot, 360) ? 0 : (ZeroF(rot) ? 360 : rot);
        if (v > 173)
            p.rotanggr = rot;
        if (v > 96)
            p.csize = static_cast<uint16_t>(x.Int());
        else
            x.Real();
        if (v > 54) {
            const int32_t detid = x.Int();
            // The detid column is read past in formats 55 to 349 too, but there cdet supplies the
            // id.
            p.detid = static_cast<uint16_t>(v < 350 ? p.cdet : detid);
        }
        int32_t nmark = 0;
        if (v > 80)
            nmark = x.Int();
        if (v > 111) {
            p.kx = x.Single();
            p.ky = x.Single();
        }
        p.idxy = static_cast<int16_t>(v > 122 ? x.Int() : f);
        if (v >= 261) {
            p.dl = x.Single();
            p.hl = x.Single();
            p.PlusX = x.Single();
            p.PlusY = x.Single();
        } else {
            p.PlusX = plusX / 2;
            p.PlusY = plusY / 2;
        }
        x.Readln();
        if (!r.Good() || !r.Count(nmark, DetMarkSlots))
            return false;
        p.nmark = static_cast<uint8_t>(nmark);
        if (v < 182)
            ClearBitW(p.wrd, wrdGroup);
        p.rotanggr = NormalizeFullTurn(p.rotanggr);
        p.filename = r.T();
        const QByteArray name = r.Line();
        // Before format 180 the name is OEM text without coding; from then on it is decoded by the
        // header's flag, and a damaged one fails the read.
        p.detname = v < 180 ? TrimStr(FromOem(name)) : r.Decode(name, fm.frame.code);
        if (r.damaged)
            return false;
    }
    return true;
}

// Reads one point line. The point is reset first, so attributes that the format lacks keep their
// defaults, and the third column is passed over.
bool ReadPoint(MarkerReader &r, detpoint &p)
{
    TDataTextReader &x = r.text;
    const int32_t v = r.v;
    p = detpoint();
    p.x = x.Single();
    p.y = x.Single();
    x.Real();
    p.t = static_cast<uint16_t>(x.Int());
    p.clt = static_cast<uint8_t>(x.Int());
    if (v > 80) {
        p.ax = static_cast<int16_t>(RoundHalfEven(x.Real()));
        p.at = static_cast<int8_t>(x.Int());
    }
    if (v > 142)
        p.pid = static_cast<int16_t>(x.Int());
    if (v > 153)
        p.ct = static_cast<uint8_t>(x.Int());
    if (v > 163)
        p.npid = static_cast<int16_t>(x.Int());
    if (v > 193)
        p.c = static_cast<int16_t>(x.Int());
    if (v > 338)
        p.nt = static_cast<uint8_t>(x.Int() & 7);
    // A second column for c, which replaces the one read above.
    if (v > 363)
        p.c = static_cast<int16_t>(x.Int());
    x.Readln();
    return r.Good();
}

// Rebuilds the point store from the file, one geometry at a time through a single scratch piece.
// The patterns must have been read already, since a missing geometry id is taken from them.
bool ReadPieces(MarkerReader &r)
{
    TDataTextReader &x = r.text;
    fullmark &fm = r.fm;
    const int32_t v = r.v;
    auto det = std::make_unique<DetRec>();
    memblock &b = fm.b;
    b = memblock();
    int32_t count = 0;
    for (int32_t n = 1; n <= fm.frame.nxy; ++n) {
        ClearDet(*det);
        const int32_t npoint = x.Int();
        const int32_t s = x.Int();
        int32_t sewpoint = 0;
        if (v >= 110) {
            x.Real();
            sewpoint = x.Int();
        }
        if (v > 122)
            det->inf.detid = static_cast<uint16_t>(x.Int());
        x.Readln();
        // The second number of the line covers inner and seam points. With 5, 5, 0, 2 this gives 3
        // inner points, and 4 + 3 + 2 point lines follow.
        const int32_t inner = s - sewpoint;
        // Contour and inner points share the array p, so inner may only fill what npoint leaves.
        // The last test keeps the store within its capacity: the closing point isn't stored, hence
        // npoint - 1. A negative inner, from more seam points than s, is refused too.
        if (!r.Good() || !r.Small(npoint, 2, MaxDetPoints) || !r.Small(sewpoint, 0, DetPointSlots) ||
            !r.Small(inner, 0, DetPointSlots - npoint) || count + npoint - 1 + s > MarkerStorePoints)
            return r.Fail();
        for (int32_t i = 1; i < npoint; ++i) {
            if (!ReadPoint(r, det->p[i]))
                return false;
            // The line-end bit is set by the code on the closing point, so whatever the file says
            // on the contour is cleared first.
            ClearBitW(det->p[i].t, ptMark);
            ClearBitW(det->p[i].t, ptCut);
            ClearBitW(det->p[i].t, ptLineEnd);
        }
        det->npoint = static_cast<uint16_t>(npoint);
        // The closing point isn't in the file; it is a copy of the first, made after the first has
        // been read and its bits cleared.
        det->p[npoint] = det->p[1];
        SetBitW(det->p[npoint].t, ptLineEnd);
        det->inrpoint = static_cast<uint16_t>(inner);
        det->allpoint = static_cast<uint16_t>(npoint + inner);
        for (int32_t i = npoint + 1; i <= npoint + inner; ++i) {
            detpoint &p = det->p[i];
            if (!ReadPoint(r, p))
                return false;
            if (v <= 62)
                SetBitW(p.t, ptCut);
            if (v <= 87 && TestBitW(p.t, ptClosedLine))
                SetBitW(p.t, ptCut);
            if (v <= 74)
                ClearBitW(p.t, ptMark);
        }
        for (int32_t i = 1; i <= sewpoint; ++i)
            if (!ReadPoint(r, det->w[i]))
                return false;
        det->sewpoint = static_cast<uint16_t>(sewpoint);
        // Formats without ids number the geometries by their place, matching what ReadPatterns and
        // ReadDescriptions do for the same formats.
        if (v <= 122)
            det->inf.detid = static_cast<uint16_t>(n);
        // An id of 0 is reported but doesn't fail the read: geometry n takes the id of pattern n.
        if (det->inf.detid == 0) {
            ShowError(SysMsg(QStringLiteral("cm056")));
            det->inf.detid = static_cast<uint16_t>(n <= MarkerPatternSlots ? fm.pattn[n].idxy : 0);
        }
        if (!AppendPieceToStore(*det, n, b, MarkerStorePoints, count))
            return r.Fail();
        b.nxy = n;
        b.nxyo = count;
    }
    // An entry past the last geometry, with id 0 and its start at the end of the points, closes
    // the tables.
    b.idxy[b.nxy + 1] = 0;
    b.BLKNST[b.nxy + 1] = b.nxyo;
    return true;
}

bool ReadComplects(MarkerReader &r)
{
    TDataTextReader &x = r.text;
    fullmark &fm = r.fm;
    const int32_t v = r.v;
    const bool code = fm.frame.code;
    const int32_t nc = fm.frame.nc;
    for (int32_t c = 1; c <= nc; ++c) {
        markcomp &m = fm.compl_[c];
        m = markcomp();
        m.md.bpath = 0;
        m.md.pathid = QStringLiteral("KORVANTI_BASE_PATH");
        m.md.stpath = true;
        const QByteArray name = r.Line();
        m.md.name = v < 180 ? TrimStr(FromOem(name)) : r.Decode(name, code);
        const QByteArray size = r.Line();
        m.sizename = v < 180 ? FromOem(size) : r.Plain(size);
        m.CSize = static_cast<uint16_t>(x.Int());
        m.CComp = static_cast<uint16_t>(x.Int());
        m.square = x.Single();
        m.MainType = static_cast<uint16_t>(x.Int());
        if (v > 83)
            m.md.bpath = static_cast<int16_t>(x.Int());
        if (v >= 370) {
            m.kx = x.Single();
            m.ky = x.Single();
        }
        x.Readln();
        // Undoes the one added on writing. A 0 in the file stays 0, since the field is unsigned
        // and would wrap to 65535.
        if (m.CComp > 0)
            --m.CComp;
        if (v >= 170) {
            const int32_t wrdx = x.Int(), bsize = x.Int();
            m.ncmpx = x.Int();
            x.Int();
            // Replaces the bpath read from the line above, and the rest of this line is the path
            // id. wrdx and bsize are read in any case but kept only from formats 250 and 274.
            m.md.bpath = static_cast<int16_t>(x.Int());
            m.md.pathid = TrimStr(r.T());
            if (v >= 250)
                m.wrdx = static_cast<uint16_t>(wrdx);
            if (v > 273)
                m.BSize = static_cast<uint16_t>(bsize);
        }
        if (!r.Good())
            return false;
    }
    // Files of the oldest formats may end anywhere after the complects' own blocks; a newer file that ends
    // here was cut.
    const bool mayEnd = v <= OldestTrailerFormat;
    if (mayEnd && x.SeekEof())
        return true;
    fm.frame.LONumb = static_cast<uint16_t>(x.Int());
    x.Readln();
    if (!r.Good())
        return false;
    if (mayEnd && x.Eof())
        return true;
    fm.frame.md.name = r.T();
    // If an oldest file ends here, the name is made from the number, which was already lowered
    // once: 3 in the file gives 2 in CComp and the name "1".
    for (int32_t c = 1; c <= nc; ++c)
        fm.compl_[c].compname = mayEnd && x.Eof() ? QString::number(int32_t(fm.compl_[c].CComp) - 1) : r.E(code);
    return !r.damaged;
}

bool ReadTrace(MarkerReader &r)
{
    TDataTextReader &x = r.text;
    fullmark &fm = r.fm;
    trace &t = fm.t;
    // Only the counts: the pieces' no-drill flags were just read with their positions.
    t.NHIDSecn = 0;
    t.NCUTOUT = 0;
    t.LONN = MarkerPieceCount(fm);
    const int32_t lonn = x.Int();
    const int32_t skip = x.Int();
    const int32_t ncut = x.Int();
    const int32_t nhid = x.Int();
    x.Real();
    // The trace's own format number, with the same treatment of 3330 as in the header. The
    // branches below use it instead of r.v.
    int32_t tv = x.Int();
    if (tv == 3330)
        tv = 333;
    x.Readln();
    if (!r.Good() || !r.Count(lonn, MarkerPieceSlots) || !r.Count(skip, 100000) ||
        !r.Count(ncut, MarkerCutOutSlots) || !r.Count(nhid, MarkerHidSecSlots))
        return false;
    t.LONN = lonn;
    t.NCUTOUT = ncut;
    t.NHIDSecn = nhid;
    for (int32_t i = 1; i <= lonn; ++i) {
        // Only traces up to format 100 supply these fields from here. Later ones have them in the
        // position lines, and the line is just skipped.
        if (tv <= 100) {
            detpos &p = fm.markr[i];
            p.ps = static_cast<uint16_t>(std::max(1, x.Int()));
            p.ori = static_cast<int8_t>(x.Int());
            p.pn = p.ps;
        }
        x.Readln();
    }
    for (int32_t k = 0; k < skip; ++k)
        x.Readln();
    // Reads a table of entries, the cut-outs and then the hidden sections. Before format 363 a
    // line has one number that holds both parts: 12005 gives piece 12 and base 5.
    auto entries = [&](auto &table, int32_t n) {
        for (int32_t k = 1; k <= n; ++k) {
            traceentry &e = table[k];
            e.code = x.Int();
            if (tv < 363) {
                e.piece = e.code / 1000;
                e.base = e.code % 1000;
            } else {
                e.piece = x.Int();
                e.base = x.Int();
            }
            x.Readln();
        }
    };
    entries(t.CUTOUTP, ncut);
    entries(t.HIDSec, nhid);
    if (!r.Good())
        return false;
    // Up to format 358 the upper part of the code is the piece's place in the table, not its id.
    // It is looked up and the code rebuilt: with 3002 and id 17 for piece 3, the entry becomes
    // 17002, piece 17, base 2. The place is checked first because it is used as an index.
    if (tv <= 358)
        for (int32_t k = 1; k <= nhid; ++k) {
            traceentry &e = t.HIDSec[k];
            const int32_t i = e.code / 1000;
            if (!r.Small(i, 1, MarkerPieceSlots))
                return false;
            e.piece = PieceIdOf(fm, i);
            e.code = e.code % 1000 + e.piece * 1000;
            e.base = e.code % 1000;
        }
    // With a trace read, kyr covers all nn pieces whatever the header said.
    fm.frame.kyr = fm.frame.nn;
    return true;
}

// Passes the block of marks that stands between trace and trailer. In a current file it is a 0 for
// each pattern. Older files have names here, and from format 258 the trailer's marks are read over
// them.
bool ReadOlderMarks(MarkerReader &r)
{
    TDataTextReader &x = r.text;
    const int32_t v = r.v;
    if (v < 80)
        return true;
    for (int32_t f = 1; f <= r.fm.frame.nremark; ++f) {
        const int32_t n = x.Int();
        x.Readln();
        if (!r.Good() || !r.Count(n, DetMarkSlots))
            return false;
        patternnames &p = r.fm.pattn[f];
        for (int32_t k = 1; k <= n; ++k) {
            if (v > 81 && v <= 190)
                x.Real();
            if (v > 190)
                p.mark[k].tp = static_cast<uint8_t>(x.Int());
            p.mark[k].name = TrimStr(r.T());
            if (!r.Good())
                return false;
        }
    }
    return true;
}

bool ReadTrailer(MarkerReader &r)
{
    TDataTextReader &x = r.text;
    fullmark &fm = r.fm;
    baseframe &f = fm.frame;
    const int32_t v = r.v;
    const bool code = f.code;
    const int32_t nfiles = f.nfiles;
    const int32_t nc = f.nc;
    f.comment = v >= 85 ? r.E(code) : QString();
    f.md.bpath = 0;
    f.md.cpath = BasePath;
    f.md.pathid = QStringLiteral("KORVANTI_BASE_PATH");
    f.md.stpath = true;
    if (v > 102) {
        const int32_t bpath = x.Int();
        // From format 170 the path id fills the rest of the line; before that the rest is dropped.
        // Either way the reader then stands at the line after it.
        if (v >= 170)
            f.md.pathid = TrimStr(r.T());
        else
            x.Readln();
        r.Line();
        if (!r.Good())
            return false;
        // Kept as stored: the base is looked up where a model of the marker is opened, so that reading a
        // marker never moves the program's current model folder.
        f.md.bpath = static_cast<int16_t>(bpath);
    }
    for (int32_t p = 1; p <= nfiles; ++p) {
        patternnames &pn = fm.pattn[p];
        if (v > 110) {
            pn.ncomp = static_cast<uint8_t>(x.Int());
            x.Readln();
            pn.compname = r.E(code);
        } else {
            // Without the column the name comes from the complect that iComp points to; a 0 or a
            // number past the table gives an empty name.
            pn.ncomp = pn.iComp;
            pn.compname = pn.iComp >= 1 && pn.iComp <= MarkerComplectSlots ? fm.compl_[pn.iComp].compname : QString();
        }
    }
    if (v > 194) {
        f.autor = r.T();
        f.compid = r.T();
    }
    if (v > 206) {
        for (int32_t c = 1; c <= nc; ++c) {
            markcomp &m = fm.compl_[c];
            for (QString *s : {&m.m1, &m.m2, &m.m3, &m.m4})
                *s = r.E(code);
            m.size1 = r.T();
            m.size2 = r.T();
        }
        f.bmp = r.T();
    }
    if (v > 211) {
        r.Line();
        const QByteArray art = r.Line();
        // Replaces the name from the header: formats 212 to 239 end up with none, 240 to 318 are
        // decoded as uncoded text whatever the header says, and later ones follow its flag.
        f.a.artname = v < 240 ? QString() : r.Decode(art, v < 319 ? false : code);
    }
    // Up to format 224 the alias is made from LONumb, so 15 gives "15" and 0 gives "x".
    f.LOAlias = v > 224 ? r.T() : (f.LONumb > 0 ? QString::number(f.LONumb) : QStringLiteral("x"));
    if (r.damaged)
        return false;
    if (v > 244) {
        // This count replaces the header's. The values follow on one line as runs of h, then e
        // from format 289, then w from format 361, so the passes can't be merged into one loop.
        const int32_t nhdef = x.Int();
        x.Readln();
        if (!r.Good() || !r.Count(nhdef, MarkerHdefSlots))
            return false;
        f.nhdef = static_cast<uint16_t>(nhdef);
        for (int32_t k = 1; k <= nhdef; ++k)
            f.hdef[k].h = x.Single();
        if (v > 288)
            for (int32_t k = 1; k <= nhdef; ++k)
                f.hdef[k].e = x.Int() != 0;
        if (v > 360)
            for (int32_t k = 1; k <= nhdef; ++k)
                f.hdef[k].w = x.Single();
        x.Readln();
    }
    if (v > 253) {
        const int32_t nsec = x.Int();
        x.Readln();
        if (!r.Good() || !r.Count(nsec, MarkerSectionSlots - 1))
            return false;
        // Brings back the count that ReadHeader set to 0 for formats above 300, now with the
        // heights that the header reader skipped.
        f.nsec = static_cast<uint16_t>(nsec);
        for (int32_t s = 1; s <= nsec; ++s) {
            section &sc = fm.sec[s];
            sc.h = x.Single();
            sc.len = x.Single();
            sc.up = static_cast<uint8_t>(x.Int());
            sc.down = static_cast<uint8_t>(x.Int());
            if (v > 370)
                sc.w = x.Single();
            x.Readln();
        }
    }
    if (v > 257) {
        for (int32_t p = 1; p <= nfiles; ++p) {
            const int32_t nmark = x.Int();
            x.Readln();
            if (!r.Good() || !r.Count(nmark, DetMarkSlots))
                return false;
            patternnames &pn = fm.pattn[p];
            pn.nmark = static_cast<uint8_t>(nmark);
            for (int32_t k = 1; k <= nmark; ++k) {
                detmark &m = pn.mark[k];
                m.tp = static_cast<uint8_t>(x.Int());
                m.c = x.Int();
                m.ftx = static_cast<uint8_t>(x.Int());
                m.x = x.Single();
                m.y = x.Single();
                m.a = x.Int();
                // Decides how the name on the next line is decoded. Before format 315 there is no
                // such column and the name is taken as uncoded.
                const bool flag = v >= 315 ? x.Int() != 0 : false;
                x.Readln();
                m.name = r.E(flag);
                if (!r.Good())
                    return false;
            }
        }
    }
    if (v > 301) {
        f.nlays = static_cast<uint16_t>(x.Int());
        f.nrep = static_cast<uint16_t>(x.Int());
        const int32_t nclr = x.Int();
        f.cpnum = static_cast<uint16_t>(v > 302 ? x.Int() : 0);
        x.Readln();
        if (!r.Good() || !r.Count(nclr, MarkerColorSlots))
            return false;
        f.nclr = static_cast<uint16_t>(nclr);
        for (int32_t k = 1; k <= nclr; ++k)
            f.nlclr[k] = x.Int();
        x.Readln();
        // Without cpnum, as in format 302 where the column doesn't exist, the layer, repeat and
        // colour counts are dropped together.
        if (f.cpnum == 0)
            f.nlays = f.nrep = f.nclr = 0;
    }
    if (v > 305) {
        const int32_t n = x.Int();
        x.Readln();
        if (!r.Good() || !r.Count(n, MarkerLabelSlots))
            return false;
        f.mlx.n = n;
        for (int32_t k = 1; k <= n; ++k) {
            marklabel &l = f.mlx.l[k];
            l = marklabel();
            l.did = static_cast<uint16_t>(x.Int());
            l.x = x.Single();
            l.y = x.Single();
            l.a = x.Single();
            l.tx = x.Single();
            l.ty = x.Single();
            if (v > 306)
                l.clr = static_cast<uint8_t>(x.Int());
            if (v > 364) {
                l.dx = x.Single();
                l.dy = x.Single();
                l.tpe = static_cast<uint8_t>(x.Int());
            }
            if (v > 365)
                l.mtype = static_cast<uint8_t>(x.Int());
            x.Readln();
            l.name = r.E(code);
            if (!r.Good())
                return false;
        }
    }
    if (v >= 350) {
        const int32_t n = x.Int();
        x.Readln();
        // The count comes from this block and not from nc, so it gets its own check against the
        // table before compl_ is indexed.
        if (!r.Good() || !r.Count(n, MarkerComplectSlots))
            return false;
        for (int32_t c = 1; c <= n; ++c)
            if (!ReadInfoLenStr(x, fm.compl_[c].i, v) || !r.Good())
                return r.Fail();
    }
    if (v > 354) {
        fm.extsections = x.Int();
        x.Int();
        x.Readln();
        if (!r.Good())
            return false;
        fm.guidstr = r.T();
    }
    return r.Good();
}

// The references the geometry and plotting code follow without checking again: every piece names a
// description, every description reached from a piece has its pattern (or is a group), split chains end
// within five steps.
bool ReferencesHold(const fullmark &fm)
{
    const baseframe &f = fm.frame;
    for (int32_t d = 1; d <= f.nt; ++d) {
        const description &t = fm.descr[d];
        // 0 is accepted in both fields. Only numbers past the end are refused, for unused
        // descriptions as well as used ones.
        if (t.objfile > f.nfiles || t.objcomp > MarkerComplectSlots)
            return false;
    }
    for (int32_t i = 1; i <= MarkerPieceCount(fm); ++i) {
        // The sign of nyr marks the variant, so the description is looked up by its absolute
        // value; 0 names none and is refused.
        int32_t d = std::abs(fm.markr[i].nyr);
        if (d == 0 || d > f.nt)
            return false;
        for (int32_t step = 0;; ++step) {
            const description &t = fm.descr[d];
            const bool group = TestBitW(t.wrd0, wrdGroup);
            if (!group) {
                bool found = false;
                for (int32_t p = 1; p <= f.nfiles && !found; ++p)
                    found = fm.pattn[p].idxy == t.idxy;
                if (!found)
                    return false;
            }
            if (t.nsplit == 0)
                break;
            // A split description names its parent in prnttype. The walk looks at up to five
            // descriptions, and the fifth must not be split itself, so a chain that runs in a
            // circle is refused instead of looping.
            d = t.prnttype;
            if (step >= 4 || d < 1 || d > f.nt)
                return false;
        }
    }
    return true;
}

} // namespace

namespace
{

// The common core of both entry points. It shows no read error itself, leaving that to the caller,
// and gives back either a complete marker or a cleared one.
bool ReadMarkerText(fullmark &fm, TDataTextReader &text)
{
    ClearMarker(fm, true);
    MarkerReader r{text, fm};
    bool ok = ReadHeader(r);
    if (ok) {
        fm.b.nxy = fm.frame.nxy;
        fm.b.nxyo = fm.frame.nxyo;
    }
    ok = ok && ReadDescriptions(r) && ReadPositions(r) && ReadPatterns(r) && ReadPieces(r) && ReadComplects(r);
    // The oldest files may stop after the complects, and that is no damage. Otherwise the trace is
    // read only if its bit is set in the header, the same bit that makes BuildMarkerFile write it.
    if (ok && !(r.v <= OldestTrailerFormat && text.SeekEof())) {
        if (TestBitW(fm.frame.a.ia, iaTrace))
            ok = ReadTrace(r);
        ok = ok && ReadOlderMarks(r) && ReadTrailer(r);
    }
    ok = ok && !r.damaged && ReferencesHold(fm);
    if (!ok) {
        // Drops what was read before the damage, so a caller that ignores the answer doesn't work
        // on half a marker.
        ClearMarker(fm, true);
        return false;
    }
    fm.t.LONN = MarkerPieceCount(fm);
    const int32_t count = MarkerPieceCount(fm);
    // Length and area are worked out from the pieces just read and replace the header's numbers.
    // This must follow ReferencesHold, which has confirmed the descriptions and patterns behind
    // the pieces.
    fm.frame.a.d = CalcMarkerLength(fm, count);
    fm.frame.fz = CalcMarkerPieceArea(fm, count);
    return true;
}

} // namespace

bool ReadMarkerBytes(fullmark &fm, const QByteArray &bytes)
{
    TDataTextReader text(bytes);
    return ReadMarkerText(fm, text);
}

// A blank name answers false and leaves fm as it was. A file that can't be opened clears it
// without a message from here, and one that can't be read clears it and shows the read error.
bool ReadMarkerFile(fullmark &fm, const QString &name)
{
    if (TrimStr(name).isEmpty())
        return false;
    TDataTextReader text;
    if (!text.Open(name)) {
        ClearMarker(fm, true);
        return false;
    }
    if (!ReadMarkerText(fm, text)) {
        ShowReadError(name);
        return false;
    }
    CheckDataVersion(MarkerFileVersion, DataKindMarker);
    return true;
}

// Builds the bytes without touching the disk, but not without effects: the frame's counts, its
// format and the trace's LONN are updated on the way.
QByteArray BuildMarkerFile(fullmark &fm, bool withIdentity)
{
    return BuildDataFile([&](bool) {
        TDataTextWriter w;
        WriteHeader(fm, w);
        WriteDescriptions(fm, w);
        WritePositions(fm, w);
        WritePatterns(fm, w);
        WritePieces(fm, w);
        WriteComplects(fm, w);
        if (TestBitW(fm.frame.a.ia, iaTrace))
            WriteTrace(fm, w);
        fm.frame.nremark = fm.frame.nfiles;
        // An empty older-marks block for each pattern. ReadOlderMarks expects these lines, and the
        // marks themselves follow in the trailer.
        for (int32_t f = 1; f <= std::min<int32_t>(fm.frame.nfiles, MarkerPatternSlots); ++f)
            w.Raw("0"), w.Ln();
        WriteTrailer(fm, w, withIdentity);
        return w.bytes;
    });
}

// The full contents are built before anything is saved, so SafeSave gets a finished file. A failed
// save is shown here, and callers need not report it again.
bool WriteMarkerFile(fullmark &fm, const QString &name, bool withIdentity)
{
    const QByteArray bytes = BuildMarkerFile(fm, withIdentity);
    if (!SafeSave(DataFileTarget(name), bytes)) {
        ShowWriteError(name);
        return false;
    }
    return true;
}

// Saves the marker without its moved pieces, after sorting the first kyr pieces, or nn if that is
// less. The new order stays in the marker after the save.
bool SaveMarkerFile(fullmark &fm, const QString &name, bool withIdentity)
{
    SortPiecesByRightEdge(fm, 1, std::min<int32_t>(fm.frame.kyr, fm.frame.nn));
    // nmove is 0 while the file is built, so its header announces no moved pieces. The count is
    // put back whether or not the save succeeded, and the pieces themselves stay in the table.
    const int16_t nmove = fm.frame.nmove;
    fm.frame.nmove = 0;
    const bool ok = WriteMarkerFile(fm, name, withIdentity);
    fm.frame.nmove = nmove;
    return ok;
}
