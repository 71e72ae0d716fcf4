/*
 * Prints a model's on-screen pieces one below the other, each as a drawing with its name and
 * figures under it. PrintModelPieces goes through the pieces twice: the first pass adds up heights
 * and text lines for the page check and the scale, the second prepares each piece again, draws it
 * and writes its text. The drawing steps share one printer object and one coordinate rule: the
 * piece starts at 0, and a point prints at height H minus its y. Steps that change the pen style
 * put back the one they found, because the style set per piece must hold for the steps that
 * follow.
 */
#include "v_modprint.h"

#include "d_Common.h"
#include "d_det.h"
#include "d_detlines.h"
#include "d_detmeas.h"
#include "d_detparts.h"
#include "d_dettrans.h"
#include "d_memmod.h"
#include "d_model.h"
#include "d_msg.h"
#include "d_seam.h"
#include "d_secfile.h"
#include "d_units.h"
#include "f_prn.h"
#include "v_detcount.h"
#include "v_modrep.h"
#include "v_piecefig.h"

#include <algorithm>
#include <memory>

namespace
{

// The piece as it is printed: its extremes (over every point when it has an alternative contour, so that
// the alternative contour fits too) moved to 0.
struct PreparedDet {
    std::unique_ptr<DetRec> d = std::make_unique<DetRec>();
    float W = 0;
    float H = 0;
    bool alt = false;
};

// The extent is taken after the marks are expanded, and the move then brings the smallest x and y
// to 0. A piece lying from x 20 to 70 is moved by -20 and gets W 50.
void Prepare(TMemMod &m, int32_t n, PreparedDet &p)
{
    ClearDet(*p.d);
    m.ADGetCSDet(*p.d, n);
    ExpandDetMarks(*p.d);
    DetRec &d = *p.d;
    int32_t first = 0, last = 0;
    p.alt = FindAltContourLine(d, first, last);
    const int32_t count = p.alt ? LastDetPoint(d) : d.npoint;
    if (count < 1)
        return;
    float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    DetPointsExtent(d, count, xmin, xmax, ymin, ymax);
    MoveDet(d, -xmin, -ymin);
    p.W = xmax - xmin;
    p.H = ymax - ymin;
}

// Flips y for the page: with H 30, a point at y 30 prints at 0 and one at y 0 prints at 30.
void Line(TPRN &prn, const detpoint &a, const detpoint &b, float H)
{
    prn.MoveTo(a.x, H - a.y);
    prn.LineTO(b.x, H - b.y);
}

void Polyline(TPRN &prn, const detsection &s, float H)
{
    // Section points are numbered from 1, and a single point makes no line.
    if (s.npoint < 2)
        return;
    prn.MoveTo(s.p[1].x, H - s.p[1].y);
    for (int32_t i = 2; i <= s.npoint; ++i)
        prn.LineTO(s.p[i].x, H - s.p[i].y);
}

// The text goes to the middle of the straight line between the two points, not to the middle of
// the curve. For (0, 0) and (10, 20) with H 20 that is (5, 10).
void MidText(TPRN &prn, const QString &text, const detpoint &a, const detpoint &b, float H)
{
    prn.TextStr(text, (a.x + b.x) / 2, H - (a.y + b.y) / 2);
}

// Draws section by section, so that each one can carry its own length, measured along the points
// from first to last. The one section buffer is reused and must be cleared before every copy.
void PrintContour(TPRN &prn, const printsetup &o, DetRec &d, float H)
{
    auto s = std::make_unique<detsection>();
    for (int32_t n = 1, k = CountMainSections(d); n <= k; ++n) {
        int32_t first = 0, last = 0;
        if (!GetMainSection(d, n, first, last))
            continue;
        ClearDetSection(*s);
        CopyContourSection(d, first, last, true, *s);
        Polyline(prn, *s, H);
        if (o.PieceLen)
            MidText(prn, FormatPrintLength(DetContourLength(d.p, first, last)).trimmed(), d.p[first],
                    d.p[last], H);
    }
}

// A line's first point decides for the whole line whether it is skipped, dashed or a cut point.
void PrintInner(TPRN &prn, const printsetup &o, DetRec &d, float H)
{
    auto s = std::make_unique<detsection>();
    for (int32_t n = 2, k = CountDetLines(d); n <= k; ++n) {
        int32_t first = 0, last = 0;
        if (!GetLineRange(d, n, first, last))
            continue;
        const detpoint &a = d.p[first];
        // Mark lines are left to PrintMarks, which has its own print setting.
        if (IsMarkPoint(a) || IsInvisiblePoint(a))
            continue;
        // For a line that is not dashed the current style is set again. That changes nothing, but
        // old then holds the style to restore in both cases.
        const TPenStyle old = prn.SetPenStyle(IsDashedPoint(a) ? TPenStyle::psDash : prn.Canvas()->Pen.Style);
        if (first == last) {
            // A cut point becomes a diamond reaching 5 units to each side: round (50, 40) it runs
            // through (50, 35), (55, 40), (50, 45) and (45, 40). Other one-point lines draw
            // nothing.
            if (IsCutPoint(a)) {
                prn.MoveTo(a.x, H - a.y - 5);
                prn.LineTO(a.x + 5, H - a.y);
                prn.LineTO(a.x, H - a.y + 5);
                prn.LineTO(a.x - 5, H - a.y);
                prn.LineTO(a.x, H - a.y - 5);
            }
        } else {
            ClearDetSection(*s);
            CopyContourSection(d, first, last, true, *s);
            Polyline(prn, *s, H);
        }
        prn.SetPenStyle(old);
        if (o.PieceInrLen && first != last)
            MidText(prn, FormatPrintLength(DetContourLength(d.p, first, last)).trimmed(), a, d.p[last], H);
    }
}

void PrintMarks(DetRec &d, float H)
{
    auto s = std::make_unique<detsection>();
    for (int32_t n = 2, k = CountDetLines(d); n <= k; ++n) {
        int32_t first = 0, last = 0;
        if (!GetLineRange(d, n, first, last) || !IsMarkPoint(d.p[first]))
            continue;
        ClearDetSection(*s);
        CopyRangeToSection(d, first, last, *s);
        PrintDetSection(*s, H);
    }
}

void PrintNotches(TPRN &prn, const printsetup &o, const DetRec &d, float H)
{
    // Without the inner lines the loop stops one short of the contour's last point: with npoint 5
    // it covers points 1 to 4.
    const int32_t last = o.Inr ? LastDetPoint(d) : d.npoint - 1;
    for (int32_t i = 1; i <= last; ++i) {
        if (!TestBitW(d.p[i].t, ptNotch))
            continue;
        detpoint E;
        if (!CalcNotchEnd(d, i, E, false, 10))
            continue;
        const detpoint &P = d.p[i];
        // Half the notch vector, turned by a right angle, gives a bar across the notch's end that
        // is as long as the notch. From P (0, 0) to E (0, 10) dx is 0 and dy is -5, so the bar
        // runs from (-5, 10) to (5, 10).
        const float dx = (P.x - E.x) / 2, dy = (P.y - E.y) / 2;
        Line(prn, P, E, H);
        prn.MoveTo(E.x + dy, H - (E.y - dx));
        prn.LineTO(E.x - dy, H - (E.y + dx));
    }
}

QString MetricsLine(const QString &area, int32_t count, const QString &mark, float width, float height)
{
    return QStringLiteral("S = ") + area + AreaUnitCaption() + QStringLiteral("  *") +
           FloatToFixed(count, 3, 0) + mark + QStringLiteral("  X = ") + FormatPrintLengthWithUnit(width) +
           QStringLiteral("  Y = ") + FormatPrintLengthWithUnit(height);
}

void PrintRuleNumbers(TPRN &prn, const printsetup &o, const DetRec &d, float H)
{
    const int32_t last = o.Inr ? LastDetPoint(d) : d.npoint - 1;
    for (int32_t i = 1; i <= last; ++i)
        if (TestBitW(d.p[i].t, ptControl))
            prn.TextStr(QString::number(d.p[i].r), d.p[i].x, H - d.p[i].y);
}

} // namespace

void PrintDetSewLine(const DetRec &piece, float H)
{
    TPRN &prn = GetPRN();
    // Works on a copy: the sew line replaces the contour here, while the caller still draws the
    // real contour from its own record.
    auto d = std::make_unique<DetRec>(piece);
    // Cuts the copy down to the contour points before it is closed and converted, so no inner
    // points go along.
    d->inrpoint = 0;
    d->allpoint = d->npoint;
    CloseDetContour(*d);
    SewLineToContour(*d);
    auto s = std::make_unique<detsection>();
    const TPenStyle old = prn.SetPenStyle(TPenStyle::psDot);
    // The allowance is written where it changes; the first section's only when it is not 0.
    float previous = 0;
    for (int32_t n = 1, k = CountMainSections(*d); n <= k; ++n) {
        int32_t first = 0, last = 0;
        if (!GetMainSection(*d, n, first, last))
            continue;
        ClearDetSection(*s);
        CopyRangeToSection(*d, first, last, *s);
        Polyline(prn, *s, H);
        // The allowance is read from the section's first point. Widths of 10, 10, 0 and 7 print as
        // 10, 0 and 7: a return to 0 is written too.
        const float w = d->p[first].c;
        if (prn.Piece.sewdigit && w != previous)
            MidText(prn, LengthToText(w), d->p[first], d->p[last], H);
        previous = w;
    }
    prn.SetPenStyle(old);
}

void PrintDetFoldLines(const DetRec &d, float H)
{
    if (!IsDetOnFold(d) || d.npoint < 3)
        return;
    TPRN &prn = GetPRN();
    const TPenStyle old = prn.SetPenStyle(TPenStyle::psDash);
    // With npoint 6 the fold runs from point 5 to point 1, and the second fold from point 4 to
    // point 5, which is why that one needs at least 4 points.
    Line(prn, d.p[d.npoint - 1], d.p[1], H);
    if (IsDetOnDoubleFold(d) && d.npoint >= 4)
        Line(prn, d.p[d.npoint - 2], d.p[d.npoint - 1], H);
    prn.SetPenStyle(old);
}

void PrintModelPieces(const QString &title, TMemMod &m)
{
    if (!m.cm)
        return;
    const ModelRec &md = m.cm->md;
    const int32_t pieces = std::min<int32_t>(md.ndet, ModelPieceSlots);
    const bool sizes = SizeCount(md.sz) > 0;

    // The sizing pass: the lines and the pieces' heights the sheet must hold.
    float L = 3;
    // L starts at the three lines written for every job: date, model and name. The conditions here
    // must stay the same as those of the writing below, or the page check counts the wrong number
    // of lines.
    for (const QString *line : {&md.name1, &md.name2, &md.name3})
        if (NotBlank(*line))
            L += 1;
    if (sizes)
        L += 1;
    float heights = 0, widest = 0;
    PreparedDet p;
    for (int32_t n = 1; n <= pieces; ++n) {
        if (!m.ADTestDetAtr(n, atrOnScreen))
            continue;
        Prepare(m, n, p);
        heights += p.H;
        widest = std::max(widest, p.W);
        // Half a line above the drawing, one below it and two lines of text make 3.5; the
        // alternative contour's figures add one more. One piece of each kind adds 8 lines.
        L += p.alt ? 4.5f : 3.5f;
    }

    TPRN &prn = GetPRN();
    if (!prn.Open(title) || !prn.Canvas())
        return;
    const printsetup &o = prn.Piece;
    // Only the text is checked against the page, with its line height times L. The job is already
    // open here, so it has to be closed before leaving.
    if (o.onelist && RoundHalfEven(double(prn.StringHeight) * L) > prn.PageHeight) {
        ShowError(PatternMsg(QStringLiteral("cfm232")));
        prn.Close();
        return;
    }
    prn.SetDetScale(o, widest, heights, L);

    // A piece reads on its sheet the figures every report on the model gives it.
    const TShownPieces shown = ShownPiecesOfSize(m, md.dp.csize);

    prn.writeln(ReportDateLine());
    prn.writeln(SubstStr(SysMsg(QStringLiteral("cm031")), md.dp.cm.name));
    prn.writeln(md.name);
    for (const QString *line : {&md.name1, &md.name2, &md.name3})
        if (NotBlank(*line))
            prn.writeln(*line);
    if (sizes)
        prn.writeln(SubstStr(SysMsg(QStringLiteral("cm032")), GetSizeName(md.sz, md.dp.csize)));

    for (int32_t n = 1; n <= pieces; ++n) {
        if (!m.ADTestDetAtr(n, atrOnScreen))
            continue;
        // Set anew for every piece, so a placeholder's dashes don't carry over to the next one.
        prn.SetPenStyle(m.ADTestDetAtr(n, atrPlaceholder) ? TPenStyle::psDash : TPenStyle::psSolid);
        prn.SetYOffset(prn.StringHeight / 2);
        Prepare(m, n, p);
        DetRec &d = *p.d;
        const float H = p.H;
        // Room for the whole drawing is asked for before its first stroke.
        prn.CheckNewPage(prn.PictSizeY(H, 0));
        if (o.sew)
            PrintDetSewLine(d, H);
        PrintContour(prn, o, d, H);
        PrintDetFoldLines(d, H);
        if (o.Inr)
            PrintInner(prn, o, d, H);
        if (o.PieceMark)
            PrintMarks(d, H);
        if (o.Notch)
            PrintNotches(prn, o, d, H);
        if (o.PieceRulNum)
            PrintRuleNumbers(prn, o, d, H);
        prn.SetXShift(0);
        // Puts the text one line below the drawing.
        prn.SetYOffset(prn.PictSizeY(H, 0) + prn.StringHeight);

        const OneDetInf &h = md.d[size_t(n - 1)];
        prn.writeln(QString::number(n) + QStringLiteral(". ") + h.detname);
        const TShownPiece &s = shown.Of(n);
        if (!s.Read) {
            // A placeholder is in no report: its sheet gives the figures of the outline it is drawn with.
            QString mark;
            // The call needs somewhere to put the factor, but the line below prints only count and
            // mark.
            int32_t factor = 1;
            GetDetCountMark(d, mark, factor);
            prn.writeln(
                MetricsLine(AreaUnitsText(shown.Formats, OwnAreaUnits(shown.Formats, CalcDetSquare(d))),
                            h.ndet, mark, DetWidth(d), DetHeight(d)));
            continue;
        }
        prn.writeln(MetricsLine(shown.AreaText(n), h.ndet, s.Mark, s.Width, s.Height));
        if (s.Cover)
            prn.writeln(QStringLiteral("S\"= ") + AreaUnitsText(shown.Formats, s.CoverAreaUnits) +
                        AreaUnitCaption() + QStringLiteral(" X\"= ") +
                        FormatPrintLengthWithUnit(s.CoverWidth) + QStringLiteral(" Y\"= ") +
                        FormatPrintLengthWithUnit(s.CoverHeight));
    }
    prn.Close();
}
