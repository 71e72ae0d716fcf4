/*
 * Builds the text reports on a model as lists of lines: piece figures, sets, specification,
 * crossing areas, shrinkage, rules, size chart, grading check and model test. The larger ones
 * start with WriteReportHead, which creates the writer, and end with Deliver, which hands its
 * lines to the caller's list; the shorter ones use a local writer. The figure tables first collect
 * their rows as finished text, then measure the columns and only then write, so headings and
 * values line up. Piece figures come from ShownPiecesOfSize. Two shared variables steer the
 * output: InfoSizes selects the sizes and ReportClock gives the date.
 */
#include "v_modrep.h"

#include "d_Common.h"
#include "d_cells.h"
#include "d_det.h"
#include "d_detfile.h"
#include "d_detlines.h"
#include "d_detmarks.h"
#include "d_detmeas.h"
#include "d_detparts.h"
#include "d_grade.h"
#include "d_list.h"
#include "d_memmod.h"
#include "d_model.h"
#include "d_msg.h"
#include "d_regini.h"
#include "d_rules.h"
#include "d_seam.h"
#include "d_units.h"
#include "v_detcount.h"
#include "v_piecefig.h"
#include "v_screen.h"

#include <QFile>
#include <QLocale>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

// ReportSizes reads the usesize flags, so they have to be set before a report by size is made:
// with no size flagged, such a report has no size blocks at all.
dlgprocessor InfoSizes;
// Can be replaced to give reports a fixed date; an empty function falls back to the current time.
std::function<QDateTime()> ReportClock = [] { return QDateTime::currentDateTime(); };

namespace
{

QString Sys(const char *key)
{
    return SysMsg(QString::fromLatin1(key));
}

QString Pat(const char *key)
{
    return PatternMsg(QString::fromLatin1(key));
}

QString Num(int32_t n, int32_t w)
{
    return TTextWriter::I(n, w);
}

bool HasSizes(const SizeRec &sz)
{
    return SizeCount(sz) > 0;
}

// Field widths of the print length and area formats.
struct Widths {
    int32_t lw = 0;
    int32_t aw = 0;
    Widths()
    {
        // Both parse calls need a second output; it is dropped, as columns only need the widths.
        // Each report makes its own Widths, so it follows the formats in force when it is run.
        int32_t d = 0;
        ParsePrintLengthFormat(lw, d);
        ParseAreaFormat(aw, d);
    }
};

// A piece's figures in a report: what a line shows of it, the same figures in every report (TShownPieces).
struct PieceFigures {
    QString S, T, W, H, L; // one piece's area, the row's area, width, height, the row's perimeter
    int32_t count = 0;
    QString mark;
};

PieceFigures FiguresOf(const TShownPieces &shown, int32_t n)
{
    const TShownPiece &p = shown.Of(n);
    // These values fill PieceFigures in the order of its fields. Five of them are texts, so two
    // swapped ones would still compile and print under the wrong headings.
    return {shown.AreaText(n),
            shown.RowAreaText(n),
            FormatPrintLength(p.Width),
            FormatPrintLength(p.Height),
            shown.RowPerimeterText(n),
            p.Count,
            p.Mark};
}

// A pair mark has two letters: in a column every mark takes two places, so that no line's values move.
QString MarkColumn(const PieceFigures &f)
{
    return PadRightStr(f.mark, 2);
}

int32_t PieceCountOf(const ModelRec &md)
{
    // The count is limited to the table, so a loop up to it can pass every number on to Header.
    return std::min<int32_t>(md.ndet, ModelPieceSlots);
}

int32_t SetCountOf(const ModelRec &md)
{
    // Sets are numbered from 1 and index md.cmp directly, without subtracting 1 as Header does, so
    // the highest usable number is one less than the slots.
    return std::min<int32_t>(md.ncmp, ModelComponentSlots - 1);
}

const OneDetInf &Header(const ModelRec &md, int32_t n)
{
    // Piece numbers start at 1, the table at 0; n must be at least 1.
    return md.d[size_t(n - 1)];
}

// A placeholder stands for a piece that could not be read: its line names the file instead of figures that
// would be the stand-in's. Empty for a piece that was read.
QString LeftOutLine(const TMemMod &m, int32_t n)
{
    if (!m.ADTestDetAtr(n, atrPlaceholder))
        return QString();
    return Num(n, 3) + QStringLiteral(". ") + PadRightCells(Header(m.cm->md, n).detname, 20) +
           QStringLiteral(" ") + m.ADLeftOutNote(n);
}

// The widest of the texts, without the blanks a format pads them with.
int32_t Widest(const std::vector<QString> &texts)
{
    // Stays 0 for an empty list, so the column then falls back on its format and heading.
    int32_t w = 0;
    for (const QString &t : texts)
        w = std::max<int32_t>(w, int32_t(t.trimmed().size()));
    return w;
}

// A column of figures is as wide as its format, as its heading and as its widest figure, with a blank before
// the figure where what stands before the column ends in none (gap 1): a figure wider than the format moves
// neither its line's other figures nor its heading.
int32_t ColumnWidth(int32_t format, const QString &heading, const std::vector<QString> &figures, int32_t gap)
{
    // With format 6, a heading of 1 character, a widest figure of 8 and gap 1, the column is 9
    // wide.
    return std::max({format, int32_t(heading.size()), Widest(figures) + gap});
}

// The report sizes in order: flagged in InfoSizes, from the model's smallest to its largest size.
std::vector<int32_t> ReportSizes(const SizeRec &sz)
{
    std::vector<int32_t> sizes;
    // The loop also ends at the table's size, so a larger maxsize can't read past the flags. A
    // model without sizes goes through here too and needs its minsize flagged.
    for (int32_t s = sz.minsize; s <= sz.maxsize && s < SizeTableSlots; ++s)
        if (InfoSizes.usesize[size_t(s)])
            sizes.push_back(s);
    return sizes;
}

// Returns the piece in the given size as a new record owned by the caller, who may change it
// freely.
std::unique_ptr<DetRec> Fetch(TMemMod &m, int32_t size, int32_t n)
{
    auto d = std::make_unique<DetRec>();
    ClearDet(*d);
    m.ADGetDet(*d, size, n);
    return d;
}

void SizeRangeBlock(TTextWriter &w, const SizeRec &sz)
{
    // An individual table is described by its size 1 and its table name alone; no range or base
    // size follows.
    if (sz.individ) {
        w.StrLn(SubstStr(Pat("cfm1207"), ReportSizeName(sz, 1)));
        w.StrLn(sz.tabname);
        return;
    }
    w.StrLn(SubstStr(Sys("cm114"), sz.stname));
    w.StrLn(sz.tabname);
    if (HasSizes(sz)) {
        w.StrLn(SubstStr(Pat("ctm06"), ReportSizeName(sz, sz.minsize) + QStringLiteral(" - ") +
                                           ReportSizeName(sz, sz.maxsize)));
        w.StrLn(SubstStr(Pat("ctm07"), ReportSizeName(sz, sz.basesize)));
    }
}

void SetLine(TTextWriter &w, const ModelRec &md, int32_t c)
{
    w.StrLn(SubstInt(Pat("cfm227"), c) + ParenText(md.cmp[size_t(c)].name));
}

// The report's lines replace the caller's; the hourglass goes.
void Deliver(std::unique_ptr<TTextWriter> &w, QStringList &list)
{
    // Text still waiting in item is not yet a line of the list, so it is ended first; otherwise
    // the report would lose its last words.
    if (!w->item.isEmpty())
        w->Ln();
    list = *w;
    // The caller's writer is gone after this: Deliver has to be the last step that uses it.
    w.reset();
    SetScreenCursor(crDefault);
}

// ---- the four model reports --------------------------------------------------------------------------

// One line of the per-piece reports: a piece's figures in one size, or the note of a piece not read.
struct PieceRow {
    int32_t n = 0;
    QString note;
    PieceFigures f;
};

// The caller's test decides which pieces are listed. A row holds either a note or figures, so the
// code that prints or measures rows checks the note first.
std::vector<PieceRow> PieceRows(TMemMod &m, const TShownPieces &shown,
                                const std::function<bool(int32_t)> &listed)
{
    const ModelRec &md = m.cm->md;
    std::vector<PieceRow> rows;
    for (int32_t n = 1; n <= PieceCountOf(md); ++n) {
        if (!listed(n))
            continue;
        PieceRow r;
        r.n = n;
        r.note = LeftOutLine(m, n);
        if (r.note.isEmpty())
            r.f = FiguresOf(shown, n);
        rows.push_back(std::move(r));
    }
    return rows;
}

// The texts of one figure of the rows that have figures.
std::vector<QString> Texts(const std::vector<PieceRow> &rows, QString PieceFigures::*figure)
{
    // The figure is chosen by a member pointer, so one function serves every column. Rows with a
    // note are left out and so can't widen a column.
    std::vector<QString> texts;
    for (const PieceRow &r : rows)
        if (r.note.isEmpty())
            texts.push_back(r.f.*figure);
    return texts;
}

void Metrics(TTextWriter &w, TMemMod &m)
{
    const ModelRec &md = m.cm->md;
    const Widths wd;
    const QString S = QStringLiteral("S") + AreaUnitName(), X = QStringLiteral("X") + PrintLengthUnitName(),
                  Y = QStringLiteral("Y") + PrintLengthUnitName(),
                  L = QStringLiteral("L") + PrintLengthUnitName();
    // Each size is measured for itself, so the columns may stand differently from one size block
    // to the next.
    for (const int32_t s : ReportSizes(md.sz)) {
        if (HasSizes(md.sz))
            w.StrLn(SubstStr(Sys("cm032"), ReportSizeName(md.sz, s)));
        const TShownPieces shown = ShownPiecesOfSize(m, s);
        const std::vector<PieceRow> rows =
            PieceRows(m, shown, [&m](int32_t n) { return m.ADTestDetAtr(n, atrOnScreen); });
        const int32_t aw = ColumnWidth(wd.aw, QString(), Texts(rows, &PieceFigures::S), 1);
        const int32_t tw = ColumnWidth(wd.aw + 1, S, Texts(rows, &PieceFigures::T), 1);
        const int32_t xw = ColumnWidth(wd.lw + 2, X, Texts(rows, &PieceFigures::W), 0);
        const int32_t yw = ColumnWidth(wd.lw + 2, Y, Texts(rows, &PieceFigures::H), 0);
        const int32_t lw = ColumnWidth(wd.lw + 2, L, Texts(rows, &PieceFigures::L), 0);
        // Each heading ends where its values end: the total area, the width, the height and the perimeter.
        w.StrLn(QString(25 + aw + 9, u' ') + PadLeftStr(S, tw) + QStringLiteral("  ") + PadLeftStr(X, xw) +
                QStringLiteral("   ") + PadLeftStr(Y, yw) + QStringLiteral("  ") + PadLeftStr(L, lw));
        for (const PieceRow &r : rows) {
            if (!r.note.isEmpty()) {
                w.StrLn(r.note);
                continue;
            }
            const PieceFigures &f = r.f;
            // The heading's 25 + aw + 9 blanks are counted from this line: number 3, dot and blank
            // 2 and name 20 make 25; after the area come " *" 2, count 3, mark 2 and " =" 2, which
            // make 9. A change to any of these parts has to be made in the heading as well.
            w.StrLn(Num(r.n, 3) + QStringLiteral(". ") + PadRightCells(Header(md, r.n).detname, 20) +
                    PadLeftStr(f.S, aw) + QStringLiteral(" *") + FloatToFixed(f.count, 3, 0) + MarkColumn(f) +
                    QStringLiteral(" =") + PadLeftStr(f.T, tw) + QStringLiteral("  ") + PadLeftStr(f.W, xw) +
                    QStringLiteral(" * ") + PadLeftStr(f.H, yw) + QStringLiteral("  ") + PadLeftStr(f.L, lw));
        }
        w.Ln();
    }
}

void Sets(TTextWriter &w, TMemMod &m)
{
    const ModelRec &md = m.cm->md;
    const Widths wd;
    const QString S = QStringLiteral(" S") + AreaUnitName(), X = QStringLiteral(" X") + PrintLengthUnitName(),
                  Y = QStringLiteral(" Y") + PrintLengthUnitName(),
                  L = QStringLiteral("L") + PrintLengthUnitName();
    w.StrLn(SubstInt(Pat("cfm226"), SetCountOf(md)));
    for (const int32_t s : ReportSizes(md.sz)) {
        if (HasSizes(md.sz)) {
            w.Ln();
            w.StrLn(QString(6, u' ') + SubstStr(Sys("cm032"), ReportSizeName(md.sz, s)));
        }
        // Every set of the size in one layout, its totals counted in: the sums are the widest figures. A
        // set's rows add up to its totals as printed.
        const TShownPieces shown = ShownPiecesOfSize(m, s);
        // Indexed by set number, so there is one slot more than there are sets, and slot 0 stays
        // empty.
        std::vector<std::vector<PieceRow>> sets(size_t(SetCountOf(md)) + 1);
        std::vector<QString> areaTotal(sets.size()), lengthTotal(sets.size()), shrunk(sets.size());
        std::vector<QString> areas, lengths;
        for (int32_t c = 1; c <= SetCountOf(md); ++c) {
            // Pieces are chosen by their set number alone, whether or not they are on the screen.
            // A piece whose number matches none of the sets appears in no block.
            sets[size_t(c)] = PieceRows(m, shown, [&md, c](int32_t n) { return Header(md, n).cmpnum == c; });
            const std::vector<QString> rowAreas = Texts(sets[size_t(c)], &PieceFigures::T),
                                       rowLengths = Texts(sets[size_t(c)], &PieceFigures::L);
            // The total is kept in whole area units and turned into text only for printing. The
            // shrunk area is worked out from the same units, not from the printed text.
            const int64_t area = shown.SetAreaUnits(c);
            areaTotal[size_t(c)] = AreaUnitsText(shown.Formats, area);
            lengthTotal[size_t(c)] = LengthUnitsText(shown.Formats, shown.SetPerimeterUnits(c));
            areas.insert(areas.end(), rowAreas.begin(), rowAreas.end());
            areas.push_back(areaTotal[size_t(c)]);
            // A set without shrinkage leaves its text empty and adds nothing to the column.
            if (HasShrink(md.cmp[size_t(c)].shrink)) {
                shrunk[size_t(c)] = ShrunkAreaText(shown.Formats, area, md.cmp[size_t(c)].shrink);
                areas.push_back(shrunk[size_t(c)]);
            }
            lengths.insert(lengths.end(), rowLengths.begin(), rowLengths.end());
            lengths.push_back(lengthTotal[size_t(c)]);
        }
        // Widths and heights have no totals, so their columns are measured over the rows of all
        // sets together.
        std::vector<PieceRow> all;
        for (const auto &rows : sets)
            all.insert(all.end(), rows.begin(), rows.end());
        const int32_t tw = ColumnWidth(wd.aw, S, areas, 0);
        const int32_t xw = ColumnWidth(wd.lw, QString(), Texts(all, &PieceFigures::W), 0);
        const int32_t yw = ColumnWidth(wd.lw, QString(), Texts(all, &PieceFigures::H), 0);
        const int32_t lw = ColumnWidth(wd.lw, L, lengths, 0);
        for (int32_t c = 1; c <= SetCountOf(md); ++c) {
            w.Ln();
            SetLine(w, md, c);
            // The 26 blanks stand for number, dot, name and the blank after it: 3 + 2 + 20 + 1. X
            // gets 8 more places for the count in brackets (7) and a blank, Y gets 3 for " * ".
            w.StrLn(QString(26, u' ') + PadLeftStr(S, tw) + PadLeftStr(X, 8 + xw) + PadLeftStr(Y, 3 + yw) +
                    QStringLiteral("  ") + PadLeftStr(L, lw));
            for (const PieceRow &r : sets[size_t(c)]) {
                if (!r.note.isEmpty()) {
                    w.StrLn(r.note);
                    continue;
                }
                const PieceFigures &f = r.f;
                w.StrLn(Num(r.n, 3) + QStringLiteral(". ") + PadRightCells(Header(md, r.n).detname, 20) +
                        QStringLiteral(" ") + PadLeftStr(f.T, tw) +
                        PadRightStr(ParenText(QString::number(f.count) + f.mark), 7) + QStringLiteral(" ") +
                        PadLeftStr(f.W, xw) + QStringLiteral(" * ") + PadLeftStr(f.H, yw) +
                        QStringLiteral("  ") + PadLeftStr(f.L, lw));
            }
            // The perimeter's caption ends under the heights, its figure under the perimeters.
            w.StrLn(PadLeftStr(SubstInt(Pat("cfm228"), c), 24) + QStringLiteral("  ") +
                    PadLeftStr(areaTotal[size_t(c)], tw) + PadLeftStr(Pat("cfm229"), 8 + xw + 3 + yw) +
                    QStringLiteral("  ") + PadLeftStr(lengthTotal[size_t(c)], lw));
            // The area with shrinkage is the total above times the factor printed, rounded once.
            const float shrink = md.cmp[size_t(c)].shrink;
            if (HasShrink(shrink)) {
                w.StrLn(PadLeftStr(Pat("ctm114"), 21) + ShrinkFactorText(shrink));
                // 25 places and a blank make the same 26 as in the rows, so the shrunk area stands
                // right under the set's total.
                w.StrLn(PadLeftStr(Pat("ctm115"), 25) + QStringLiteral(" ") +
                        PadLeftStr(shrunk[size_t(c)], tw));
            }
        }
    }
}

void SpecLine(TTextWriter &w, const ModelRec &md, int32_t n)
{
    w.StrLn(Num(n, 3) + QStringLiteral(". ") + PadRightCells(Header(md, n).detname, 50) +
            Num(Header(md, n).ndet, 4));
}

// Needs only the model record, so pieces are listed with their counts whether or not they are on
// the screen or could be read.
void Specification(TTextWriter &w, const ModelRec &md)
{
    SizeRangeBlock(w, md.sz);
    w.StrLn(SubstInt(Pat("cfm226"), SetCountOf(md)));
    w.StrLn(PadLeftStr(QStringLiteral("N"), 58));
    // Without sets every piece is listed in one run. With sets, a piece is listed only under the
    // set whose number it carries.
    if (SetCountOf(md) == 0) {
        for (int32_t n = 1; n <= PieceCountOf(md); ++n)
            SpecLine(w, md, n);
    }
    for (int32_t c = 1; c <= SetCountOf(md); ++c) {
        SetLine(w, md, c);
        for (int32_t n = 1; n <= PieceCountOf(md); ++n)
            if (Header(md, n).cmpnum == c)
                SpecLine(w, md, n);
    }
    w.Ln();
}

// Part numbers past the table count as 0, which is never listed.
constexpr int32_t PartNumbers = 250;

// A piece's or its alternative contour's line of the crossing areas, with the areas of its contour parts: a
// part's area and that of the row's count of pieces.
struct CrossingRow {
    // A row with a note has nothing else filled in.
    QString prefix, note;
    PieceFigures f;
    std::vector<std::pair<int32_t, std::pair<QString, QString>>> parts; // by part number, in part order
};

// The row's pieces count `fold` times: a part's row area is its own as shown times that, as the piece's is.
CrossingRow CrossingOf(const QString &prefix, const DetRec &d, const PieceFigures &f, int64_t fold,
                       const TFigureFormats &formats)
{
    // Adds up the areas by part number, as one part may occur several times along a contour: parts
    // 3, 3 and 7 with areas 10, 5 and 4 give 15 for part 3 and 4 for part 7.
    CrossingRow r;
    r.prefix = prefix;
    r.f = f;
    DetDescr descr;
    BuildDetCPN(d, descr, false);
    std::array<float, PartNumbers + 1> sums{};
    // Entries count from 1, and the limit keeps a larger NCPN from reading past the table.
    for (int32_t k2 = 1; k2 <= std::min<int32_t>(descr.NCPN, DetDescrSlots); ++k2) {
        const int32_t part = descr.CPN[size_t(k2)][0];
        sums[size_t(part >= 1 && part <= PartNumbers ? part : 0)] += GetCpnPart(descr.CPN[size_t(k2)]).area;
    }
    for (int32_t p = 1; p <= PartNumbers; ++p)
        if (sums[size_t(p)] > 0) {
            // The sum is rounded to units once and then multiplied as a whole number, so the
            // printed part area times the fold gives the printed row area: 125 units with fold 4
            // give 500.
            const int64_t area = OwnAreaUnits(formats, sums[size_t(p)]);
            r.parts.push_back({p, {AreaUnitsText(formats, area), AreaUnitsText(formats, area * fold)}});
        }
    return r;
}

// An alternative contour belongs to no set's column: its figures are its own roundings, its row's those times
// the count, measured as the piece's are.
PieceFigures AltFiguresOf(const TShownPieces &shown, int32_t n, const DetRec &alt, int32_t &factor)
{
    // The factor goes back to the caller, who needs it again as the fold of the contour's parts.
    // With 40 area units, a count of 3 and a factor of 2, the row's area is 240 units.
    const TShownPiece &p = shown.Of(n);
    PieceFigures f;
    f.count = p.Count;
    GetDetCountMark(alt, f.mark, factor);
    f.S = AreaUnitsText(shown.Formats, p.CoverAreaUnits);
    f.T = AreaUnitsText(shown.Formats, p.CoverAreaUnits * p.Count * factor);
    f.W = FormatPrintLength(p.CoverWidth);
    f.H = FormatPrintLength(p.CoverHeight);
    f.L = LengthUnitsText(shown.Formats, p.CoverPerimeterUnits * p.Count);
    return f;
}

void CrossingAreas(TTextWriter &w, TMemMod &m)
{
    const ModelRec &md = m.cm->md;
    const Widths wd;
    const QString S = QStringLiteral("S") + AreaUnitName(), X = QStringLiteral("X") + PrintLengthUnitName(),
                  Y = QStringLiteral("Y") + PrintLengthUnitName(),
                  L = QStringLiteral("L") + PrintLengthUnitName();
    for (const int32_t s : ReportSizes(md.sz)) {
        // A copy, so that building the file name can't alter the model's own name data.
        modelnamer namer = md.dp.cm;
        TList parts;
        parts.LoadList(CpnListFileName(namer, md.cpnlistx), true);
        if (HasSizes(md.sz))
            w.StrLn(SubstStr(Sys("cm032"), ReportSizeName(md.sz, s)));
        const TShownPieces shown = ShownPiecesOfSize(m, s);
        std::vector<CrossingRow> rows;
        for (int32_t n = 1; n <= PieceCountOf(md); ++n) {
            if (!m.ADTestDetAtr(n, atrOnScreen))
                continue;
            // A piece that was not read gets its note here and is not fetched, so no part areas
            // are worked out for it.
            if (const QString note = LeftOutLine(m, n); !note.isEmpty()) {
                rows.push_back(CrossingRow{QString(), note, {}, {}});
                continue;
            }
            auto d = Fetch(m, s, n);
            const TShownPiece &piece = shown.Of(n);
            // The count is widened to 64 bits before it is multiplied, not after.
            rows.push_back(
                CrossingOf(Num(n, 3) + QStringLiteral(". ") + PadRightCells(Header(md, n).detname, 20), *d,
                           FiguresOf(shown, n), int64_t(piece.Count) * piece.Factor, shown.Formats));
            int32_t first = 0, last = 0;
            // The alternative contour's row follows its piece's row at once, and the printing
            // keeps that order.
            if (FindAltContourLine(*d, first, last)) {
                auto alt = std::make_unique<DetRec>();
                ClearDet(*alt);
                DetFromAltContour(*d, *alt);
                int32_t factor = 1;
                const PieceFigures f = AltFiguresOf(shown, n, *alt, factor);
                // The caption fills 10 + 15 = 25 places, as many as number, dot and name take in a
                // piece's row.
                rows.push_back(CrossingOf(PadLeftStr(Pat("cfm233"), 10) + QString(15, u' '), *alt, f,
                                          int64_t(piece.Count) * factor, shown.Formats));
            }
        }
        std::vector<QString> areas, totals, widths, heights, lengths;
        for (const CrossingRow &r : rows) {
            if (!r.note.isEmpty())
                continue;
            areas.push_back(r.f.S);
            totals.push_back(r.f.T);
            widths.push_back(r.f.W);
            heights.push_back(r.f.H);
            lengths.push_back(r.f.L);
            // The parts' areas stand in the same two columns as the pieces' areas, so they count
            // for the widths too.
            for (const auto &[p, a] : r.parts) {
                areas.push_back(a.first);
                totals.push_back(a.second);
            }
        }
        // The gap of 1 is for columns that follow a name, "=" or "*" directly; the others have a
        // blank written before them.
        const int32_t aw = ColumnWidth(wd.aw, QString(), areas, 1), tw = ColumnWidth(wd.aw + 1, S, totals, 1);
        const int32_t xw = ColumnWidth(wd.lw + 1, X, widths, 0), yw = ColumnWidth(wd.lw + 2, Y, heights, 1);
        const int32_t lw = ColumnWidth(wd.lw, L, lengths, 0);
        w.StrLn(QString(25 + aw + 9, u' ') + PadLeftStr(S, tw) + QStringLiteral(" ") + PadLeftStr(X, xw) +
                QStringLiteral("  ") + PadLeftStr(Y, yw) + QStringLiteral(" ") + PadLeftStr(L, lw));
        for (const CrossingRow &r : rows) {
            if (!r.note.isEmpty()) {
                w.StrLn(r.note);
                continue;
            }
            const PieceFigures &f = r.f;
            w.StrLn(r.prefix + PadLeftStr(f.S, aw) + QStringLiteral(" *") + FloatToFixed(f.count, 3, 0) +
                    MarkColumn(f) + QStringLiteral(" =") + PadLeftStr(f.T, tw) + QStringLiteral(" ") +
                    PadLeftStr(f.W, xw) + QStringLiteral(" *") + PadLeftStr(f.H, yw) + QStringLiteral(" ") +
                    PadLeftStr(f.L, lw));
            // A list shorter than the part numbers gives the part no name. The part's total stands under the
            // piece's total, past the count and its mark.
            for (const auto &[p, a] : r.parts)
                w.StrLn(QStringLiteral("#") + Num(p, 3) + QStringLiteral(". ") +
                        PadRightCells(parts.value(p - 1), 19) + PadLeftStr(a.first, aw) + QString(9, u' ') +
                        PadLeftStr(a.second, tw));
        }
    }
}

// ---- model test -------------------------------------------------------------------------------------------

struct TestWriter {
    TTextWriter &w;
    // Set as soon as one finding is written. Headings go straight to w and leave it alone, so at
    // the end it tells whether the test found anything.
    bool any = false;
    void Line(int32_t n, const QString &name, const QString &text)
    {
        w.StrLn(FloatToFixed(n, 3, 0) + QStringLiteral(". ") + FixedCells(name, 35) + QStringLiteral(" - ") +
                text);
        any = true;
    }
};

void PiecesOfSpec(TTextWriter &w, const ModelRec &md, int32_t c, bool all)
{
    // With all set, c plays no part.
    for (int32_t n = 1; n <= PieceCountOf(md); ++n)
        if (all || Header(md, n).cmpnum == c)
            w.StrLn(Num(n, 3) + QStringLiteral(". ") + FixedCells(Header(md, n).detname, 35) +
                    Num(Header(md, n).ndet, 4) + QString(10, u' '));
}

} // namespace

// ---- entries ----------------------------------------------------------------------------------------------

QString ReportSizeName(const SizeRec &sz, int32_t s)
{
    const QString name = GetSizeName(sz, s);
    // The clamp protects only the table access; the name is still asked for with s as given.
    const QString own = sz.sizedef[size_t(std::clamp(s, 1, MaxSizeCount))].trimmed();
    // The size's own text is looked for inside the full name and only that part is isolated, so
    // its writing direction can't reorder the text round it. With the name "3. 48-50" and the own
    // text "48-50" it is found at 3, and "3. " stays as it is. If the text is empty or not found,
    // the name is returned unchanged.
    const qsizetype at = own.isEmpty() ? -1 : name.indexOf(own);
    return at < 0 ? name : name.left(at) + IsolateDirection(own) + name.mid(at + own.size());
}

QString ReportDateLine()
{
    const QDateTime now = ReportClock ? ReportClock() : QDateTime::currentDateTime();
    return SubstStr(SysMsg(QStringLiteral("cm030")), QLocale().toString(now, QLocale::ShortFormat));
}

// Also turns on the hourglass, so a report begun here should end with Deliver, which resets the
// cursor. A writer already held by w is replaced.
void WriteReportHead(std::unique_ptr<TTextWriter> &w, const ModXY &buf)
{
    SetScreenCursor(crHourGlass);
    w = std::make_unique<TTextWriter>();
    const ModelRec &md = buf.md;
    w->StrLn(ReportDateLine());
    w->StrLn(SubstStr(Sys("cm031"), md.dp.cm.name));
    w->StrLn(md.name);
    for (const QString *line : {&md.name1, &md.name2, &md.name3})
        if (NotBlank(*line))
            w->StrLn(*line);
}

// The model has to be loaded, as m.cm is used unchecked. A kind other than 1 to 4 yields the head
// alone.
void ModelReport(int32_t kind, TMemMod &m, QStringList &list)
{
    std::unique_ptr<TTextWriter> w;
    WriteReportHead(w, *m.cm);
    switch (kind) {
    case 1:
        Metrics(*w, m);
        break;
    case 2:
        Sets(*w, m);
        break;
    case 3:
        Specification(*w, m.cm->md);
        break;
    case 4:
        CrossingAreas(*w, m);
        break;
    default:
        break;
    }
    Deliver(w, list);
}

void ShrinkInfoReport(const ModXY &buf, QStringList &list)
{
    std::unique_ptr<TTextWriter> w;
    WriteReportHead(w, buf);
    const ModelRec &md = buf.md;
    SizeRangeBlock(*w, md.sz);
    w->StrLn(SubstInt(Pat("cfm226"), SetCountOf(md)));
    w->StrLn(PadLeftStr(QStringLiteral("N"), 29) + QStringLiteral(" <|  X (%)  Y (%) | X (%)  Y (%) |>"));
    // One function writes the line for both cases below, with and without sets. Number, dot, name
    // and count take 3 + 2 + 20 + 4 = 29 places, which is where the heading's N ends.
    auto piece = [&](int32_t n) {
        const OneDetInf &h = Header(md, n);
        w->StrLn(Num(n, 3) + QStringLiteral(". ") + PadRightCells(h.detname, 20) + Num(h.ndet, 4) +
                 TTextWriter::F(h.kxd, 8, 2) + TTextWriter::F(h.kyd, 8, 2) + TTextWriter::F(h.kxu, 8, 2) +
                 TTextWriter::F(h.kyu, 8, 2));
    };
    if (SetCountOf(md) == 0)
        for (int32_t n = 1; n <= PieceCountOf(md); ++n)
            piece(n);
    for (int32_t c = 1; c <= SetCountOf(md); ++c) {
        SetLine(*w, md, c);
        for (int32_t n = 1; n <= PieceCountOf(md); ++n)
            if (Header(md, n).cmpnum == c)
                piece(n);
    }
    w->Ln();
    Deliver(w, list);
}

void PointRuleReport(const ModelRec &md, const DetRec &d, int32_t rule, QStringList &list)
{
    // Rule 0 means no rule: the caller's list keeps what it held.
    if (rule == 0)
        return;
    TTextWriter w;
    w.StrLn(ReportDateLine());
    w.StrLn(md.dp.cm.name);
    w.StrLn(d.inf.detname);
    auto fr = std::make_unique<fullrule>();
    ClearFullRule(*fr);
    // The sign of the number is ignored in the search. If the piece doesn't have the rule, the
    // report consists of the three heading lines.
    if (GetDetRule(d.r, std::abs(rule), *fr))
        WriteDetRulesReport(w, md.sz, *fr);
    if (!w.item.isEmpty())
        w.Ln();
    list = w;
}

void SizeChartReport(const SizeRec &sz, const QString &modelName, QStringList &list)
{
    TTextWriter w;
    const QString frame(40, u'-');
    w.StrLn(ReportDateLine());
    w.StrLn(SubstStr(Sys("cm114"), sz.stname));
    w.StrLn(sz.tabname);
    w.StrLn(SubstInt(Sys("cm215"), sz.ngr0));
    // Slot 0 is not used, so the last usable size is one less than the slots.
    const int32_t last = std::min<int32_t>(sz.nsizes, SizeTableSlots - 1);
    for (int32_t s = 1; s <= last; ++s) {
        // One frame line before the smallest size and one after the largest enclose the model's
        // range; if both are the same size, that single line is framed.
        if (s == sz.minsize)
            w.StrLn(frame);
        // Every second group of ngr0 sizes is marked: with ngr0 3, sizes 1 to 3 are plain, 4 to 6
        // marked and 7 to 9 plain again. The test for 2 comes first and so also keeps a 0 out of
        // the division.
        const bool marked = sz.ngr0 >= 2 && ((s - 1) / sz.ngr0) % 2 == 1;
        w.StrLn((marked ? QStringLiteral("v ") : QStringLiteral("  ")) + Num(s, 5) + QStringLiteral(".") +
                (sz.usesize[size_t(s)] ? QStringLiteral("   ") : QStringLiteral("<*>")) +
                sz.sizedef[size_t(s)].trimmed());
        if (s == sz.maxsize)
            w.StrLn(frame);
    }
    if (!modelName.isEmpty())
        w.Str(SubstStr(Sys("cm031"), modelName));
    w.Ln();
    w.StrLn(SubstInt(Pat("cfm225"), sz.basesize) + ParenText(GetSizeDefName(sz, sz.basesize)));
    list = w;
}

// Runs its checks one after the other and collects a line for every finding. The rules are read
// from the piece in its base size.
QStringList GradingCheckLines(TMemMod &m, const ModelRec &md, int32_t nd, bool ruleLibrary)
{
    QStringList rows;
    bool problem = false;
    const SizeRec &sz = md.sz;
    // Without settings the check for old piece files is off.
    const bool oldFormat =
        RegIni && RegIni->ReadBool(QStringLiteral("krvmark"), QStringLiteral("checkolddetformat"), false);
    if (oldFormat && !TestBitW(md.wrd, WrdPtnFiles)) {
        // Looks for a file of this piece in each size of the range; every one that exists gives
        // its own line.
        modelnamer namer = md.dp.cm;
        for (int32_t s = sz.minsize; s <= sz.maxsize; ++s)
            if (QFile::exists(GetDetFileName(md, namer, s, nd))) {
                rows << SubstStr(Pat("CFM211"), ReportSizeName(sz, s));
                problem = true;
            }
    }
    auto d = Fetch(m, sz.basesize, nd);
    // Rule numbers in order of first use, negative when their first point mirrors the rule.
    std::vector<int32_t> rules;
    for (int32_t i = 1; i <= LastDetPoint(*d); ++i) {
        const detpoint &p = d->p[i];
        if (!TestBitW(p.t, ptControl) || p.r == 0)
            continue;
        const int32_t r = std::abs(int32_t(p.r));
        const bool mirr = TestBitW(p.t, ptRuleMirror);
        // Searches without regard to sign, so that a mirrored and a plain use meet in one entry.
        // If rule 5 is first used plain, 5 is stored, and a later mirrored point gives a line;
        // first used mirrored, it is stored as -5.
        auto it = std::find_if(rules.begin(), rules.end(), [r](int32_t e) { return std::abs(e) == r; });
        if (it == rules.end()) {
            rules.push_back(mirr ? -r : r);
        } else if ((*it < 0) != mirr) {
            rows << SubstInt(Pat("CFM207"), *it);
            problem = true;
        }
    }
    auto fr = std::make_unique<fullrule>();
    for (const int32_t e : rules)
        if (ruleLibrary && e > 0 && LoadRuleFile(*fr, sz.stname, e)) {
            rows << SubstInt(Pat("CFM210"), e);
            problem = true;
        }
    for (const int32_t e : rules) {
        const int32_t r = std::abs(e);
        // The record is shared by all rules and still holds the last one loaded, so it is cleared
        // before each search.
        ClearFullRule(*fr);
        // At most one line per rule: the later tests read the record and make sense only once the
        // rule has been found.
        if (!GetDetRule(d->r, r, *fr)) {
            rows << SubstInt(Pat("CFM208"), r);
            problem = true;
        } else if (!fr->existpref) {
            rows << SubstInt(Pat("CFM216"), r);
            problem = true;
        } else if (fr->ngrpri != 0 && fr->ngrpri != d->ngr0) {
            // A rule whose ngrpri is 0 is accepted for any ngr0 of the piece.
            rows << SubstInt(Pat("cfm230"), r);
            problem = true;
        }
    }
    const int32_t free = MaxDetRules - d->r.r.ncr;
    // Few free rule places are only pointed out and don't count as a problem, so this line and the
    // one for no problems can both appear.
    if (free <= 5)
        rows << SubstInt(Pat("CFM224"), free);
    if (!problem)
        rows << Pat("CFM212");
    return rows;
}

// Writes no common report head and doesn't touch the cursor. A piece's checks come as finished
// lines from GradingCheckLines and stand below its name.
void GradingProtocolReport(TMemMod &m, ModXY &buf, QStringList &list)
{
    TTextWriter w;
    const ModelRec &md = buf.md;
    w.StrLn(Pat("CFM204"));
    w.Ln();
    if (!HasSizes(md.sz))
        w.StrLn(Pat("cfm213"));
    w.StrLn(Pat("CFM206"));
    for (int32_t n = 1; n <= PieceCountOf(md); ++n) {
        if (!m.ADTestDetAtr(n, atrOnScreen))
            continue;
        w.StrLn(Num(n, 3) + QStringLiteral(". ") + Header(md, n).detname);
        // The stand-in square of a piece not read has no rules: its checks would pass it as sound.
        if (m.ADTestDetAtr(n, atrPlaceholder)) {
            w.StrLn(m.ADLeftOutNote(n));
            continue;
        }
        for (const QString &line : GradingCheckLines(m, md, n))
            w.StrLn(line);
    }
    list = w;
}

void ModelTestReport(TMemMod &m, ModXY &buf, QStringList &list)
{
    std::unique_ptr<TTextWriter> w;
    WriteReportHead(w, buf);
    const ModelRec &md = buf.md;
    TestWriter t{*w};
    w->StrLn(Pat("ctm61"));
    if (SetCountOf(md) == 0)
        w->StrLn(Pat("ctm58"));
    for (int32_t c = 1; c <= SetCountOf(md); ++c) {
        bool used = false;
        // Stops at the first piece that belongs to the set.
        for (int32_t n = 1; n <= PieceCountOf(md) && !used; ++n)
            used = Header(md, n).cmpnum == c;
        if (!used)
            t.Line(c, md.cmp[size_t(c)].name, Pat("ctm57"));
    }
    w->StrLn(Pat("ctm62"));
    for (int32_t n = 1; n <= PieceCountOf(md); ++n) {
        const OneDetInf &h = Header(md, n);
        // A missing set number is a finding only in a model that has sets.
        if (SetCountOf(md) > 0 && h.cmpnum == 0)
            t.Line(n, h.detname, Pat("ctm60"));
        // A piece with this bit set is reported when its count is below 2.
        if (TestBitW(h.wrd0, 5) && h.ndet < 2)
            t.Line(n, h.detname, Pat("ctm65"));
        if (m.ADTestDetAtr(n, atrPlaceholder))
            t.Line(n, h.detname, Pat("ctm64"));
    }
    w->StrLn(Pat("ctm63"));
    // The contours are tested in every report size, as a defect may appear in one size and not in
    // another.
    for (const int32_t s : ReportSizes(md.sz)) {
        if (HasSizes(md.sz))
            w->StrLn(SubstStr(Pat("ctm66"), ReportSizeName(md.sz, s)));
        for (int32_t n = 1; n <= PieceCountOf(md); ++n) {
            if (m.ADTestDetAtr(n, atrPlaceholder))
                continue;
            const QString &name = Header(md, n).detname;
            auto d = Fetch(m, s, n);
            // Fold and point count are read before the next steps rebuild the contour in the same
            // record; afterwards they would describe the rebuilt one.
            const bool fold = IsDetOnFold(*d);
            const int32_t points = d->npoint;
            SewLineToContour(*d);
            if (!AlignDetOriLine(*d, false)) {
                t.Line(n, name, Pat("ctm206"));
                // Without an aligned line the cut contour is not built, so the piece gets no
                // further test in this size.
                continue;
            }
            BuildCutContour(*d);
            if (!FindContourDefect(*d))
                continue;
            // On a folded piece, a defect starting past the original points gets an extra line
            // ahead of the usual one: with 6 points, a defect from 9 gives both.
            if (fold && DetDefectFrom > points)
                t.Line(n, name, Pat("ctm206"));
            // DetDefectFrom and DetDefectTo are shared variables describing the defect just found,
            // so they are used before the next piece is tested.
            t.Line(n, name,
                   Pat("ctm203") + QStringLiteral(" ") + QString::number(DetDefectFrom) +
                       QStringLiteral("/") + QString::number(DetDefectTo));
        }
    }
    w->Ln();
    if (!t.any)
        w->StrLn(Pat("ctm59"));
    Deliver(w, list);
    // Comes after Deliver, which has just set the default cursor, so the arrow is what remains.
    SetScreenCursor(crArrow);
}

void FormModelSpecText(const ModelRec &md, QStringList &list)
{
    TTextWriter w;
    w.StrLn(SubstStr(Sys("cm031"), md.dp.cm.name));
    w.StrLn(md.name);
    SizeRangeBlock(w, md.sz);
    // The heading ends where the counts end: 3 + 2 + 35 + 4 = 44 places.
    w.StrLn(PadLeftStr(QStringLiteral("n"), 44));
    // All pieces come first in one list; the sets below then repeat their own.
    PiecesOfSpec(w, md, 0, true);
    w.Ln();
    w.StrLn(SubstInt(Pat("ctm10"), SetCountOf(md)));
    if (SetCountOf(md) > 0) {
        w.Ln();
        for (int32_t c = 1; c <= SetCountOf(md); ++c) {
            w.StrLn(SubstInt(Pat("CTM11"), c) + QString(5, u' ') + md.cmp[size_t(c)].name);
            PiecesOfSpec(w, md, c, false);
            w.Ln();
        }
    }
    list = w;
}

void SegmentTypeReport(TMemMod &m, const QStringList &typeNames,
                       const std::function<float(int32_t t)> &typeLength, QStringList &list)
{
    std::unique_ptr<TTextWriter> w;
    WriteReportHead(w, *m.cm);
    const ModelRec &md = m.cm->md;
    if (HasSizes(md.sz))
        w->StrLn(SubstStr(ReportHeaderText(2), ReportSizeName(md.sz, md.dp.csize)));
    w->StrLn(Sys("cmt023"));
    w->Ln();
    // Types are numbered from 1 in the order of their names, so the first name asks for the length
    // of type 1. Without a length function each line shows 0.
    for (qsizetype i = 0; i < typeNames.size(); ++i)
        w->StrLn(PadRightCells(typeNames[i], 20) +
                 FormatPrintLengthWithUnit(typeLength ? typeLength(int32_t(i + 1)) : 0));
    w->Ln();
    Deliver(w, list);
}

QStringList ModelSpecificationOf(const modelnamer &model)
{
    // Loads into a record of its own, so a model that is open elsewhere stays as it is.
    auto md = std::make_unique<ModelRec>();
    modelnamer namer = model;
    QStringList lines;
    // If the model can't be loaded, the result is an empty list.
    if (LoadModel(*md, namer, true))
        FormModelSpecText(*md, lines);
    return lines;
}
