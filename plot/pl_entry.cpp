/*
 * Prepares the plotter settings for a job and draws one entry of the plot queue: a marker, a
 * piece, a set of grades, stored segments or a stored HP-GL file. LoadPlotterForJob has to come
 * first, since it fills PlotIO and the drawing options by the kind of picture. PlotQueueEntry then
 * sets the clip, starts the job and hands over to the drawing functions for that kind, which work
 * through calls such as Move, Line, Text and Pen. These share global state: margins, clip, line
 * type and pen. A job file that cannot be read marks the job as failed.
 */
#include "pl_entry.h"

#include "d_Common.h"
#include "d_damaged.h"
#include "d_datatext.h"
#include "d_det.h"
#include "d_detmeas.h"
#include "d_dettrans.h"
#include "d_kare.h"
#include "d_msg.h"
#include "d_regini.h"
#include "d_secstore.h"
#include "d_units.h"
#include "mk_layout.h"
#include "mk_marker.h"
#include "p_path.h"
#include "pl_hpglread.h"
#include "pl_markplot.h"
#include "pl_params.h"
#include "pl_piece.h"
#include "pl_plotters.h"
#include "pl_prims.h"
#include "pl_queue.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

using namespace plotcall;

TPlotDrawOptions PlotDrawOptions;
bool SmoothCurves = true;
bool PlotMarkerNotches = true;
// Another name for PlotSinglePen, not a flag of its own: setting it here changes what other users
// of PlotSinglePen see.
bool &GradePenHeld = PlotSinglePen;
TMyColor PlotColors;
// The size that is cut in a grades job, counted from 1 as in the loops of PlotGradesJob.
int32_t PlotCutSizeIndex = 1;

// Loads plotter n and translates its parameters into the drawing options for this kind of picture.
// Markers and all other kinds have separate sets of parameters, so an option added to one branch
// needs its counterpart in the other.
void LoadPlotterForJob(int32_t n, uint8_t kind)
{
    ReadPlotterParams(n, PlotIO);
    ReadPlotParams(*RegIni, PlotterPropSectionName(n), PlotIO);
    // A page sized to the plot is kept in memory only; the reading took the stored one.
    AutoPageSize();
    PlotPicKind = kind;
    const TPlotParams &p = PlotPrm;
    TPlotDrawOptions &o = PlotDrawOptions;
    // Starts from the defaults so that nothing of the previous job's options remains.
    o = TPlotDrawOptions{};
    if (kind == PltMark) {
        o.ShowTitle = p.PlotTitle;
        o.GrainLineType = uint8_t(p.PlotLOOLType);
        o.GrainTolerance = p.PlotLOOLTolerance;
        o.LongGrainLine = p.PlotLOLongOL;
        o.ShowInscription = p.PlotLODetName;
        o.ShowInner = p.PlotLOInner;
        o.InscriptionAngle = uint8_t(p.PlotLOAnnotRotA);
        o.InscriptionLines = p.PlotLOStr;
        o.ShowOffsetContour = false;
        // Unlike its neighbours, this option comes from a variable of this module and not from the
        // plotter's parameters.
        o.ShowNotches = PlotMarkerNotches;
        o.ShowPointMarks = p.PlotLOCPnt;
        o.ShowMarks = p.PlotLOMark;
        o.ShowContour = p.PlotLOContour;
        o.ShowSeams = p.PlotLOSews;
        o.OnlyInner = p.PlotLOOnlyInr;
        o.ShowLabels = p.PlotLOLabels;
        InitMarkColors(PlotColors);
    } else {
        o.ShowTitle = false;
        o.GrainLineType = uint8_t(p.PlotDetOLType);
        o.GrainTolerance = p.PlotDetOLTolerance;
        o.LongGrainLine = p.PlotLongOL;
        o.ShowInscription = p.PlotDetDetName;
        o.ShowInner = p.PlotDetInner;
        o.InscriptionAngle = uint8_t(p.PlotDetAnnotRotA);
        o.InscriptionLines = p.PlotDetStr;
        o.ShowOffsetContour = p.PlotEdi;
        o.ShowNotches = p.PlotDetNotch;
        o.ShowPointMarks = p.PlotDetCPnt;
        o.ShowMarks = p.PlotDetMark;
        o.ShowContour = p.PlotDetContour;
        o.ShowSeams = p.PlotSews;
        o.OnlyInner = p.PlotDetOnlyInr;
        o.ShowLabels = p.PlotLODetLabels;
        // Segments and stored files share this branch with pieces and grades but take the line
        // colours.
        if (kind == PltDetail || kind == PltGrade)
            InitDetColors(PlotColors);
        else
            InitLineColors(PlotColors);
    }
    // Smoothing needs the plotter's setting and can still be switched off for all plotters by
    // PlotNoSmoothing.
    SmoothCurves = p.PlotSmoothing && !PlotNoSmoothing;
}

// CurrentPlotter is set along with the parameters because JobFilePath looks for job files in the
// queue folder of that plotter.
void LoadDefaultPlotterForJob(uint8_t kind)
{
    const int32_t n = ReadPlotDriverIndex();
    CurrentPlotter = n;
    LoadPlotterForJob(n, kind);
}

// ---- marker frame and titles ------------------------------------------------------------------------------

namespace
{

// The title sizes are stored in hundredths: 500 means 5.
textsize TitleSize()
{
    textsize ts;
    InitTextSize(ts, PlotPrm.PlotLOTitleW / 100.0f, PlotPrm.PlotLOTitleH / 100.0f,
                 PlotPrm.PlotLOTitleS / 100.0f);
    return ts;
}

// The text cut into the lines it needs at the marker width: k parts of ceil(L / k) characters.
void SplitTitleText(const QString &text, float charWidth, float width, QStringList &lines)
{
    const qsizetype L = text.size();
    if (L == 0 || width <= 0)
        return;
    // The number of lines the text would fill, as a fraction. For 100 characters of width 5 on a
    // width of 240 it is 2.08, which makes three lines of 34, 34 and 32 characters.
    const float need = float(L) * charWidth / width;
    int32_t k = int32_t(need);
    // An overrun of up to a hundredth of a line is accepted, so rounding in the division does not
    // add a line.
    if (need - float(k) > 0.01f)
        ++k;
    if (k < 1)
        return;
    const qsizetype part = (L + k - 1) / k;
    for (int32_t j = 0; j < k; ++j) {
        const qsizetype from = j * part;
        // Rounding the part up can use up the text early: 4 characters in three parts are taken
        // two at a time, and nothing is left for the third.
        if (from >= L)
            break;
        lines << text.mid(from, j == k - 1 ? -1 : part);
    }
}

// Each line's step is rounded before adding. A height of 5 with a spacing of 1.5 gives 6.5,
// rounded half to even to 6, so three lines take 18. This is the room the title occupies in front
// of the marker.
float TitleBlockHeight(const QStringList &lines, const textsize &ts)
{
    float h = 0;
    for (qsizetype j = 0; j < lines.size(); ++j)
        h += float(RoundHalfEven(ts.y + ts.a));
    return h;
}

} // namespace

// Builds the title as up to three texts: figures of the marker, its complects, and lay-up with
// comment. Each is split on its own and so begins on a new line. They are measured against the
// frame's width h because the title runs across the marker.
QStringList MarkerTitleLines(fullmark &fm)
{
    const baseframe &f = fm.frame;
    const float d = f.a.d, h = f.a.h;
    VarValue today;
    InitVarValue(today);
    // The used share of the marker in percent, fz being the unused area: with d 1000, h 1500 and
    // fz 300000 it is 80. A marker with practically no length gives 0 instead of a division by
    // zero.
    const float usage = d < 0.001f ? 0 : (1 - f.fz / (d * h)) * 100;
    const QString stats =
        ColonText(today.date) + ColonText(MarkerModelTitle(fm)) + MarkerWidthText(fm, PlotTitleFormat, 0) +
        QLatin1Char(' ') + MarkerLengthText(fm, PlotPrm.Plotlotitlesec, PlotTitleFormat, 0) +
        QStringLiteral(" % ") + FormatUsagePercent(0, usage) + QStringLiteral("  N=") + QString::number(f.nn);

    const int32_t nc = std::clamp<int32_t>(f.nc, 0, MarkerComplectSlots);
    // When all complects have the same model name, it is left out of their entries. Counting
    // starts at the second, so a single complect also goes without it.
    bool sameModel = true;
    for (int32_t c = 2; c <= nc; ++c)
        sameModel = sameModel && TrimStr(fm.compl_[size_t(c)].md.name) == TrimStr(fm.compl_[1].md.name);
    QStringList complects;
    for (int32_t c = 1; c <= nc; ++c) {
        const markcomp &m = fm.compl_[size_t(c)];
        QString size = m.sizename;
        // The size name is cut at its last opening bracket: "46(170)" becomes "46".
        const qsizetype bracket = size.lastIndexOf(QLatin1Char('('));
        if (bracket >= 0)
            size = size.left(bracket);
        complects << (sameModel ? QString() : TrimStr(m.md.name) + QStringLiteral(" : ")) + TrimStr(size) +
                         QLatin1Char('{') + TrimStr(m.compname) + QStringLiteral("}:") +
                         ComplectCountText(fm, c);
    }
    QString comment;
    if (PlotPrm.PlotLOLays && f.nlays > 0)
        comment = MarkerLayUpText(fm);
    if (PlotPrm.PlotComment)
        comment += QStringLiteral("  ") + f.comment;

    const textsize ts = TitleSize();
    QStringList lines;
    SplitTitleText(stats, ts.x, h, lines);
    SplitTitleText(complects.join(QStringLiteral(", ")), ts.x, h, lines);
    SplitTitleText(comment, ts.x, h, lines);
    return lines;
}

// The room one title block needs, without drawing it. The conditions match those of TitleLines
// except for the side flags, so the two should be changed together.
float MarkerTitleWidth(fullmark &fm)
{
    if (!PlotPrm.PlotTitle || GetMarkerMode(fm) == 0)
        return 0;
    return TitleBlockHeight(MarkerTitleLines(fm), TitleSize());
}

// Draws the title on one side and returns the room it took, or 0 if nothing was drawn. If both
// flags are set, the right-hand form is used. The caller moves the marker on by the result.
float TitleLines(fullmark &fm, bool leftFlag, bool rightFlag, float start)
{
    if (!PlotPrm.PlotTitle || GetMarkerMode(fm) == 0 || !(leftFlag || rightFlag))
        return 0;
    const QStringList lines = MarkerTitleLines(fm);
    const textsize ts = TitleSize();
    const float H = TitleBlockHeight(lines, ts);
    const float mx = PlotMarginX(), my = PlotMarginY(), width = fm.frame.a.h;
    PlotSetTextSize(ts.y, ts.x);
    // The right-hand form is turned the opposite way and starts from the far edge of the width, so
    // it reads from the other side.
    PlotSetTextAngle(rightFlag ? float(-std::numbers::pi / 2) : float(std::numbers::pi / 2));
    float p = start;
    for (const QString &line : lines) {
        if (rightFlag)
            Text(line, 0, mx + 2 * start - ts.a + H - p, my + width);
        else
            Text(line, 0, mx + p, my);
        p += ts.y + ts.a;
    }
    return H;
}

// Marks the edge allowance on both long sides with line type 2. The previous line type is put back
// at the end, as the frame drawn afterwards relies on it.
void MarkerEdgeLines(const fullmark &fm, float x0, float y0)
{
    const float e = EdgeOffset(fm.frame, false);
    if (e == 0)
        return;
    const int32_t previous = PlotLineTypeCur;
    const float length = fm.frame.a.d, width = fm.frame.a.h;
    LineType(2);
    Move(x0, y0 + e);
    Line(x0 + length, y0 + e);
    Move(x0 + length, y0 + width - e);
    Line(x0, y0 + width - e);
    LineType(previous);
}

void MarkerKareTicks(const fullmark &fm, float x0, float y0)
{
    if (!PlotPrm.PlotKare || !fm.frame.a.usekare)
        return;
    const kare &k = fm.frame.a.k;
    const auto tick = [](float x1, float y1, float x2, float y2) {
        const float len = std::hypot(x2 - x1, y2 - y1);
        // Lines of 8 or less get no ticks at all. Longer ones get 8 at each end: on a line of 100
        // the ticks cover 0 to 8 and 92 to 100.
        if (len <= 8)
            return;
        const float ux = (x2 - x1) / len * 8, uy = (y2 - y1) / len * 8;
        Move(x1, y1);
        Line(x1 + ux, y1 + uy);
        Move(x2, y2);
        Line(x2 - ux, y2 - uy);
    };
    // Starts the walk over the grid lines. It must come before the two loops, which fetch line
    // after line until there are no more.
    BeginMarkerKare(k, fm.frame.a.ia, x0, y0, x0 + fm.frame.a.d, y0 + fm.frame.a.h);
    float x1, y1, x2, y2;
    while (NextKareLineX(k, x1, y1, x2, y2))
        tick(x1, y1, x2, y2);
    while (NextKareLineY(k, x1, y1, x2, y2))
        tick(x1, y1, x2, y2);
}

void MarkerRuler(const fullmark &fm, float x0, float y0)
{
    // The step is at least 1, which keeps a zero or negative setting from breaking the division
    // below.
    const float s = std::max(PlotPrm.PlotLORulerStep, 1.0f);
    const int32_t n = int32_t(fm.frame.a.d / s);
    const float width = fm.frame.a.h;
    // Half the length of a mark: 10 at every tenth, 7 at every other fifth and 5 elsewhere. The
    // marks cross the marker's edge by this much on both sides.
    const auto half = [](int32_t i) { return i % 10 == 0 ? 10.0f : i % 5 == 0 ? 7.0f : 5.0f; };
    for (int32_t i = 1; i <= n; ++i) {
        Move(x0 + float(i) * s, y0 - half(i));
        Line(x0 + float(i) * s, y0 + half(i));
    }
    // The far edge is drawn backwards, so the pen continues from where the first row ended.
    for (int32_t i = n; i >= 1; --i) {
        Move(x0 + float(i) * s, y0 + width - half(i));
        Line(x0 + float(i) * s, y0 + width + half(i));
    }
}

// Draws titles, outline, sections, horizontal lines, ruler and stitches around the marker. It
// returns the room of the front title, by which the caller must shift the pieces to bring them
// inside the frame.
float MarkerFrame(fullmark &fm)
{
    const TPlotParams &p = PlotPrm;
    const float T = TitleLines(fm, p.PlotLOTitleForwL, p.PlotLOTitleForwR, 0);
    // The rear title begins behind the frame: marker length plus front title plus one spacing.
    TitleLines(fm, p.PlotLOTitleBackL, p.PlotLOTitleBackR, fm.frame.a.d + TitleSize().a + T);
    const float mx = PlotMarginX(), my = PlotMarginY();
    const float x0 = mx + T, y0 = my, x1 = x0 + fm.frame.a.d, y1 = y0 + fm.frame.a.h;
    DrawMode(false);
    // The outline is drawn in two halves, the other one after the edge lines and grid ticks. The
    // pen goes round the marker and picks those up on its way.
    if (p.PlotLOFrame) {
        Move(x0, y0);
        Line(x0, y1);
        Line(x1, y1);
    }
    if (p.Plotloedge)
        MarkerEdgeLines(fm, x0, y0);
    MarkerKareTicks(fm, x0, y0);
    if (p.PlotLOFrame) {
        Move(x1, y1);
        Line(x1, y0);
        Line(x0, y0);
        const int32_t nsec = std::min<int32_t>(fm.frame.nsec, MarkerSectionSlots);
        for (int32_t i = 1; i <= nsec; ++i) {
            const float x = x0 + SectionEndOfMarker(fm, i);
            Move(x, y0);
            Line(x, y1);
            // A section with a width of its own gets a second line at that distance from the
            // first.
            const float w = fm.sec[size_t(i)].w;
            if (w != 0) {
                Move(x + w, y0);
                Line(x + w, y1);
            }
        }
        const int32_t nh = std::min<int32_t>(fm.frame.nhdef, MarkerHdefSlots);
        for (int32_t i = 1; i <= nh; ++i) {
            const hline &l = fm.frame.hdef[size_t(i)];
            if (l.e)
                continue;
            Move(x0, y0 + l.h);
            Line(x1, y0 + l.h);
            if (l.w != 0) {
                Move(x0, y0 + l.h + l.w);
                Line(x1, y0 + l.h + l.w);
            }
        }
    }
    if (p.PlotLORuler)
        MarkerRuler(fm, x0, y0);
    if (p.PlotStitchs) {
        // Has to run before the loop, which takes the number and positions of the stitches from
        // fm.
        FindStitchesOnCopy(fm, ReadStitchMaxLen());
        const int32_t ns = std::min<int32_t>(fm.frame.nstch, MarkerStitchSlots);
        for (int32_t i = 1; i <= ns; ++i) {
            // Each stitch is a box 50 high standing on the marker's lower edge, with both
            // diagonals.
            const float xa = x0 + fm.lstch[size_t(i)].len, xb = x0 + fm.rstch[size_t(i)].len;
            Move(xa, y0);
            Line(xa, y0 + 50);
            Line(xb, y0 + 50);
            Line(xb, y0);
            Line(xa, y0);
            Line(xb, y0 + 50);
            Move(xb, y0);
            Line(xa, y0 + 50);
        }
    }
    return T;
}

// The number of labels is limited to the slots of the array, and a negative count draws none.
void MarkerLabels(const fullmark &fm)
{
    if (!PlotDrawOptions.ShowLabels)
        return;
    const int32_t n = std::clamp<int32_t>(fm.frame.mlx.n, 0, MarkerLabelSlots);
    for (int32_t i = 1; i <= n; ++i) {
        const marklabel &l = fm.frame.mlx.l[size_t(i)];
        detpoint p;
        MarkLabelToDetPoint(l, p);
        PointText(l.tpe, p, l.name);
    }
}

// Marks where neighbouring sheets join, with line type 2. A sheet gets a line only on sides that
// have a neighbour: of three sheets along, the first has one at its end, the second at both ends
// and the third at its start.
void SheetJoinLines(float X, float Y)
{
    const int32_t along = PlotPagesAlong(), across = PlotPagesAcross();
    if (along == 0 && across == 0)
        return;
    const int32_t previous = PlotLineTypeCur;
    const float mx = PlotMarginX(), my = PlotMarginY(), xe = mx + X, ye = my + Y;
    LineType(2);
    // The joins along the length are drawn only in sheet mode; those across the width below do not
    // depend on it.
    if (PlotSheetMode && along >= 2) {
        if (PlotSheetA != 1) {
            Move(0, my);
            Line(0, ye);
        }
        if (PlotSheetA != along) {
            Move(PlotUsableLength(), my);
            Line(PlotUsableLength(), ye);
        }
    }
    if (across >= 2) {
        if (PlotSheetB != 1) {
            Move(mx, 0);
            Line(xe, 0);
        }
        if (PlotSheetB != across) {
            Move(mx, PlotUsableWidth());
            Line(xe, PlotUsableWidth());
        }
    }
    LineType(previous);
}

void PieceFrame(float length, float width)
{
    if (!PlotPrm.PlotDetFrame)
        return;
    const float mx = PlotMarginX(), my = PlotMarginY();
    DrawMode(false);
    Move(mx, my);
    Line(mx, my + width);
    Line(mx + length, my + width);
    Line(mx + length, my);
    Line(mx, my);
}

// ---- grades, segments and stored HP-GL ----------------------------------------------------------------

namespace
{

// Compares in plot coordinates, so the piece must already be moved by the margins.
bool PieceInClip(const DetRec &d)
{
    float x0, x1, y0, y1;
    DetExtent(d, x0, x1, y0, y1);
    return ClipHits(PlotClip, {x0, y0, x1, y1});
}

// A grade colour for page outputs: the colour set for slot p.
int32_t GradeColour(int32_t p)
{
    return PlotPrm.PLOTGC[size_t(std::clamp(p, 1, 15))];
}

} // namespace

// Draws every piece of a grades file in all its sizes and cuts one chosen size if cutting is on.
// Options, colour and pen flag are changed during the job and restored at the end; a file that
// cannot be read returns before any of them is touched.
bool PlotGradesJob(const QString &path, plotgrade &pg)
{
    const bool page = IsPagePlot(PlotIO.PlotType);
    const int32_t savedColour = PlotPrm.PlotWinDrawColor;
    const bool cutting = PlotPrm.PlotCut && PlotPrm.PlotCutGrade;
    TDataTextReader text;
    if (!ReadGradeFile(path, text, pg)) {
        ShowUnreadFile(path);
        return false;
    }
    const bool seams = PlotDrawOptions.ShowSeams;
    // Several sizes drawn over each other are shown without seams; a single size keeps the option.
    if (pg.sz > 1)
        PlotDrawOptions.ShowSeams = false;
    const bool punch = pg.sz == 1 && PlotPrm.PlotCutNotch;
    const float mx = PlotMarginX(), my = PlotMarginY();
    auto piece = std::make_unique<DetRec>();
    for (int32_t k = 1; k <= pg.ndt; ++k) {
        DrawMode(false);
        // The pen sequence begins afresh with each piece.
        int32_t pen = PlotPrm.PlotPenN;
        GradePieceVarValue(path, k, PlotPieceValues);
        for (int32_t i = 1; i <= pg.sz; ++i) {
            // The reader goes through the file in order, so a piece outside the clip must still be
            // read before it is skipped. A failed read ends only the sizes of this piece.
            if (!ReadGradePiece(text, *piece, k, pg))
                break;
            MoveDet(*piece, mx, my);
            if (!PieceInClip(*piece))
                continue;
            BeginPiece(false);
            if (pg.sz > 1 && PlotPrm.PlotGradeMultiColor) {
                if (page) {
                    PlotPrm.PlotWinDrawColor = GradeColour(pen);
                    PlotDevice().SetPrinterColour(PlotPrm.PlotWinDrawColor);
                    // Colour slots run from 1 to 15 and start again: 15 is followed by 1.
                    pen = pen % 15 + 1;
                } else {
                    Pen(pen);
                    // The same cycle over the plotter's pens: with 8 pens, 8 is followed by 1. The
                    // lower limit of 1 avoids a remainder by zero.
                    pen = pen % std::max<int32_t>(1, PlotPenCount) + 1;
                }
                GradePenHeld = true;
            }
            const bool cutSize = cutting && i == PlotCutSizeIndex;
            // The size to be cut is drawn with mode 1 instead of 3, as its cutting pass with mode
            // 2 comes separately: directly below, or after all pieces when PlotCutAllDet is on.
            PlotPiece(*piece, cutSize ? 1 : 3, i == 1, 0, punch);
            if (cutSize && !PlotPrm.PlotCutAllDet) {
                CutMode();
                PlotPiece(*piece, 2, false, 0, punch);
                // Returns to drawing only if another size follows; the next piece switches back
                // itself at the top of the loop.
                if (i != pg.sz)
                    DrawMode(false);
            }
        }
    }
    if (cutting && PlotPrm.PlotCutAllDet) {
        // The first reader has gone through the file, so cutting everything at the end needs a
        // second one from the start. It reads all sizes to keep its place and plots only the
        // chosen one.
        TDataTextReader again;
        if (ReadGradeFile(path, again, pg)) {
            CutMode();
            for (int32_t k = 1; k <= pg.ndt; ++k)
                for (int32_t i = 1; i <= pg.sz; ++i) {
                    if (!ReadGradePiece(again, *piece, k, pg))
                        break;
                    MoveDet(*piece, mx, my);
                    if (i == PlotCutSizeIndex && PieceInClip(*piece))
                        PlotPiece(*piece, 2, false, 0, punch);
                }
        }
    }
    GradePenHeld = false;
    PlotDrawOptions.ShowSeams = seams;
    PlotPrm.PlotWinDrawColor = savedColour;
    if (page)
        PlotDevice().SetPrinterColour(savedColour);
    return true;
}

// Draws the sections of a stored file. Loading goes through the shared section store, so its
// present content is copied first and put back afterwards; a store created here is left empty.
void PlotSegmentsJob(const QString &path)
{
    const bool created = SecStore == nullptr;
    std::unique_ptr<secs> saved;
    if (created)
        CreateSecStore();
    else
        saved = std::make_unique<secs>(*SecStore);
    LoadSecStore(path);
    const float mx = PlotMarginX(), my = PlotMarginY();
    auto s = std::make_unique<detsection>();
    auto holder = std::make_unique<DetRec>();
    VarValue values;
    InitVarValue(values);
    for (int32_t k = 1; k <= SecStoreCount(); ++k) {
        GetStoredSection(*s, k);
        if (s->npoint < 1)
            continue;
        float x0 = s->p[1].x, x1 = x0, y0 = s->p[1].y, y1 = y0;
        for (int32_t i = 2; i <= s->npoint; ++i) {
            x0 = std::min(x0, s->p[i].x);
            x1 = std::max(x1, s->p[i].x);
            y0 = std::min(y0, s->p[i].y);
            y1 = std::max(y1, s->p[i].y);
        }
        // The margins are added to the bounds only for this test, since the points themselves are
        // moved after it.
        if (!ClipHits(PlotClip, {x0 + mx, y0 + my, x1 + mx, y1 + my}))
            continue;
        for (int32_t i = 1; i <= s->npoint; ++i) {
            s->p[i].x += mx;
            s->p[i].y += my;
        }
        if (s->npoint == 1 && IsMarkPoint(s->p[1])) {
            // The mark's point as the only point of a piece, so that its size and picture are found.
            ClearDet(*holder);
            holder->p[1] = s->p[1];
            holder->allpoint = 1;
            const int32_t at = s->p[1].at;
            // The mark's data is copied only if its number fits the slots; otherwise the piece
            // keeps no mark record.
            if (at >= 1 && at <= DetMarkSlots) {
                holder->mark[size_t(at)] = s->mx;
                holder->nmark = uint8_t(at);
            }
            DrawMarkPoint(*holder, 1, values, s->mx);
            continue;
        }
        // Any other section is one continuous line. A single point that is no mark only moves the
        // pen.
        Move(s->p[1].x, s->p[1].y);
        for (int32_t i = 2; i <= s->npoint; ++i)
            Line(s->p[i].x, s->p[i].y);
    }
    if (created)
        *SecStore = secs{};
    else
        *SecStore = *saved;
}

bool ReplotHPGLFile(const QString &path)
{
    // The reader tells of a file without coordinates; one that is missing or unreadable is told here.
    if (!QFileInfo(ResolveCase(path)).isReadable()) {
        ShowUnreadFile(path);
        return false;
    }
    // The whole file is parsed before anything is drawn, so one that cannot be parsed leaves no
    // partial plot.
    auto f = std::make_unique<hpfile>();
    if (!ReadHPGLFile(path, *f))
        return false;
    const float mx = PlotMarginX(), my = PlotMarginY();
    bool up = true;
    // Text sizes used until an SI command sets others. They are in centimetres, hence the factor
    // 10 wherever they are passed on.
    float width = 0.2f, height = 0.25f, angle = 0;
    PlotSetTextSize(10 * height, 10 * width);
    for (int32_t k = 1; k <= f->n && k <= int32_t(f->c.size()); ++k) {
        const hpcmd &c = f->c[size_t(k - 1)];
        if (c.c == QLatin1String("XY")) {
            // Coordinates arrive in hundredths: 12345 becomes 123.45 plus the margin. Whether they
            // draw or only move depends on the last PU or PD.
            const float x = float(c.x) / 100 + mx, y = float(c.y) / 100 + my;
            if (up)
                Move(x, y);
            else
                Line(x, y);
        } else if (c.c == QLatin1String("PU")) {
            up = true;
        } else if (c.c == QLatin1String("PD")) {
            up = false;
        } else if (c.c == QLatin1String("LB")) {
            PlotSetTextSize(10 * height, 10 * width);
            PlotSetTextAngle(angle);
            Text(c.s, 0, PlotCurX, PlotCurY);
        } else if (c.c == QLatin1String("SP")) {
            // The reader keeps the pen number as it stands (no hundredths, unlike coordinates and sizes).
            Pen(c.x);
        } else if (c.c == QLatin1String("DI")) {
            // Only the ratio of the two numbers matters, so they need no division by 100. The sign
            // is reversed: a direction of 0, 1 gives minus a quarter turn.
            angle = -float(std::atan2(double(c.y), double(c.x)));
        } else if (c.c == QLatin1String("SI")) {
            width = float(c.x) / 100;
            height = float(c.y) / 100;
            PlotSetTextSize(10 * height, 10 * width);
        }
    }
    return true;
}

// ---- one queue entry ----------------------------------------------------------------------------------

namespace
{

// The job's file: the entry's file in the plotter's queue folder (its name when the entry names none).
QString JobFilePath(const queuerec &q)
{
    const QString file = TrimStr(q.pltfile).isEmpty() ? TrimStr(q.name) : TrimStr(q.pltfile);
    // An absolute path is used as it stands; other names depend on CurrentPlotter, which must be
    // set by then.
    if (QFileInfo(file).isAbsolute())
        return file;
    return PlotQueueFilePath(CurrentPlotter, file);
}

// A job whose file cannot be read gets no final output file.
void FailJob()
{
    PlotJobFailed = true;
}

// Passes a stored file to the output line by line without interpreting it. Nothing is written
// until the whole file has been read, so a read error leaves no partial copy.
void CopyFileLines(const QString &path)
{
    QFile f(ResolveCase(path));
    if (!f.open(QIODevice::ReadOnly)) {
        ShowUnreadFile(path);
        FailJob();
        return;
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        ShowUnreadFile(path);
        FailJob();
        return;
    }
    QList<QByteArray> lines = bytes.split('\n');
    // A file ending with a line break yields an empty last part, which would otherwise be written
    // as an extra line. "a", "b" with a break after each gives two lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        // Latin-1 turns each byte into one character, so no byte is lost on the way to a string.
        PlotWriteLine(QString::fromLatin1(line));
    }
}

} // namespace

// Plots picture p of the queue. With readJobFile off, a marker is drawn from the fm passed in,
// without reading the file. A failure in the job's data marks the job as failed and does not undo
// what was already drawn.
void PlotQueueEntry(fullmark &fm, plotgrade &pg, int32_t p, bool readJobFile)
{
    const picture &pic = PlotPictures[size_t(std::clamp(p, 0, PlotPictureSlots - 1))];
    const queuerec &q = pic.q;
    const QString jobFile = JobFilePath(q);
    PlotPicKind = pic.t;
    // The clip is opened first and then narrowed to the page and the picture. The order matters: a
    // reset later on would discard the limits.
    ResetPlotClip();
    SetPlotClipToPage(0);
    IntersectClipWithPicture(0, 0, 0, 0, pic.x, pic.y);

    TPlotGradesTitle title;
    title.ModelName = TrimStr(pg.model);
    title.SizeCount = pg.sz;
    StartPlotJob(fm, title);
    DrawMode(false);
    PlotCutting = true;
    DrawMode(false);
    SheetJoinLines(pic.x, pic.y);

    float T = 0;
    const float mx = PlotMarginX(), my = PlotMarginY();
    switch (pic.t) {
    case PltMark:
        if (readJobFile && !ReadJobMarker(fm, jobFile)) {
            FailJob();
            return;
        }
        T = MarkerFrame(fm);
        MarkerLabels(fm);
        // Narrowed to the marker's area only now, because titles and ruler marks extend beyond it.
        // T shifts the area as it shifts the pieces.
        IntersectClip(PlotClip, mx + T, my, mx + T + fm.frame.a.d, my + fm.frame.a.h);
        if (!PlotMarkerPieces(fm, jobFile, readJobFile, PlotPrm.PlotCutMark && PlotPrm.PlotCut, T))
            FailJob();
        break;
    case PltDetail:
        MarkerLabels(fm);
        if (!PlotMarkerPieces(fm, jobFile, readJobFile, PlotPrm.PlotCut, 0)) {
            FailJob();
            return;
        }
        PieceFrame(fm.frame.a.d, fm.frame.a.h);
        break;
    case PltGrade: {
        // A copy: reading the job file starts the grades record afresh, its file name included.
        const QString gradesFile = TrimStr(pg.filename).isEmpty() || readJobFile ? jobFile : pg.filename;
        if (!PlotGradesJob(gradesFile, pg)) {
            FailJob();
            return;
        }
        PieceFrame(pg.dl, pg.hl);
        break;
    }
    case PltSegment:
        PlotSegmentsJob(jobFile);
        break;
    case PltFile0:
        // Output in pages has to be drawn again from the parsed commands so that it can be clipped
        // and divided. Otherwise the file's lines go to the plotter as they are.
        if (IsPagePlot(PlotIO.PlotType) || PlotPagesAlong() * PlotPagesAcross() > 0) {
            if (!ReplotHPGLFile(jobFile))
                FailJob();
        } else {
            CopyFileLines(jobFile);
        }
        break;
    default:
        break;
    }
}
