/*
 * Paints a plot job in a window: markers, single pieces, graded pieces, section files and HP-GL
 * files. DrawPictureFile loads the job's settings if needed, sets the clip, draws the sheet and
 * then branches by picture kind; markers, pieces and grades go through DrawPictureMark, and their
 * pieces end in DrawDet. Plot coordinates get the draw shift and the sheet shift added before GRX
 * and GRY turn them into pixels. The settings, draw options and clip region are globals shared by
 * these steps, so a job must be loaded before anything is drawn. Steps that change the canvas pen
 * or clip put it back for the next one.
 */
#include "pl_preview.h"

#include "d_Common.h"
#include "d_controls.h"
#include "d_damaged.h"
#include "d_datatext.h"
#include "d_det.h"
#include "d_detchord.h"
#include "d_detlines.h"
#include "d_detmeas.h"
#include "d_detparts.h"
#include "d_dettrans.h"
#include "d_kare.h"
#include "d_markgeom.h"
#include "d_msg.h"
#include "d_seam.h"
#include "d_secfile.h"
#include "d_secstore.h"
#include "d_syst.h"
#include "mk_file.h"
#include "mk_geom.h"
#include "mk_layout.h"
#include "mk_marker.h"
#include "p_dialogs.h"
#include "p_path.h"
#include "pl_dialect.h"
#include "pl_entry.h"
#include "pl_piece.h"
#include "pl_pieceparts.h"
#include "pl_plotters.h"
#include "pl_queue.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace
{
constexpr int32_t Grey = 128 | 128 << 8 | 128 << 16;
// The length DrawStripe draws at one end of a fabric stripe. Stripes no longer than this are not
// drawn.
constexpr float StripeStub = 25;
constexpr float RadToDeg = 57.295779513082320877f;

// The reader keeps its commands from the vector's start: command i (counted from 1) is entry i - 1.
const hpcmd &HPGLCommand(const hpfile &f, int32_t i)
{
    return f.c[size_t(i - 1)];
}

bool PagePlotter()
{
    return IsPagePlot(PlotIO.PlotType);
}

textsize Size(float x, float y, float a)
{
    textsize ts;
    InitTextSize(ts, x, y, a);
    return ts;
}

// The three title settings are held in hundredths: a stored height of 500 gives 5.
textsize TitleSize()
{
    return Size(PlotPrm.PlotLOTitleW / 100.0f, PlotPrm.PlotLOTitleH / 100.0f, PlotPrm.PlotLOTitleS / 100.0f);
}

// A marker without a layout mode has no title.
QStringList TitleLinesOf(fullmark &fm)
{
    if (GetMarkerMode(fm) == 0)
        return {};
    return MarkerTitleLines(fm);
}

// Stands in for the dialog service while a job file is read: counts the boxes, and either passes them on (the
// first read) or swallows them (a file already reported, read again by a later paint).
class TJobFileBoxes final : public TDialogService
{
public:
    TJobFileBoxes(TDialogService &outer, bool quiet) : outer_(outer), quiet_(quiet) {}
    int32_t shown = 0;
    TMsgButton MessageBox(const TMsgBoxRequest &r) override
    {
        // Swallowed boxes are counted too. A count of 0 after a failed read tells ReadOnce that
        // the reader itself said nothing.
        ++shown;
        return quiet_ ? TMsgButton::Ok : outer_.MessageBox(r);
    }
    bool FileDialog(const TFileDialogRequest &r, QString &f) override { return outer_.FileDialog(r, f); }
    bool FolderDialog(const QString &t, const QString &s, QString &f) override
    {
        return outer_.FolderDialog(t, s, f);
    }
    bool ColorDialog(int32_t &c) override { return outer_.ColorDialog(c); }
    bool FontDialog(QFont &f) override { return outer_.FontDialog(f); }
    void RequestQuit() override { outer_.RequestQuit(); }

private:
    TDialogService &outer_;
    bool quiet_;
};

} // namespace

// ---- the window -----------------------------------------------------------------------------------------

TPlotWindow::TPlotWindow(QScrollArea *sb, TPaintBox *pb, PlotTextOutProc proc)
    : TDetWindow(sb, pb, nullptr), textproc(std::move(proc))
{
    // Without a procedure from the caller, the strokes of a text go to ExecText. The lambda holds
    // this window, so it must not be called once the window is gone.
    if (!textproc)
        textproc = [this](float x0, float y0, float x1, float y1) { ExecText(x0, y0, x1, y1); };
    InitLineColors(*clr);
    // The plot scheme starts as the window's own; every load sets both by the picture kind.
    PlotColors = *clr;
    InitVarValue(dim);
    initpltwnd = false;
}

TPlotWindow::~TPlotWindow()
{
    // The text hook is global and may reach into this window, so it is cleared before the members
    // go.
    SetTextOutProc(nullptr);
}

// Runs one read with the dialog service swapped, so that a broken file is reported once and not at
// each repaint. The result is that of the read itself, whether or not a message was shown.
template <class Read> bool TPlotWindow::ReadOnce(const QString &file, Read read)
{
    const bool reported = reportedFiles.contains(file);
    TDialogService &outer = DialogService();
    TJobFileBoxes boxes(outer, reported);
    SetDialogService(&boxes);
    const bool ok = read();
    SetDialogService(&outer);
    if (ok) {
        // A file that reads well is forgotten here, so that if it breaks later the user is told
        // again.
        reportedFiles.erase(file);
        return true;
    }
    // Some readers answer a file that does not open with no word: the user still hears of it, once.
    if (!reported && boxes.shown == 0)
        ShowUnreadFile(file);
    reportedFiles.insert(file);
    return false;
}

void TPlotWindow::LoadJob(int32_t plotter, uint8_t kind)
{
    LoadPlotterForJob(plotter, kind);
    // The load sets the job's scheme by the picture kind; the window draws with it.
    *clr = PlotColors;
}

// Drawing methods nest: DrawPictureFile holds one of these while DrawPictureMark and DrawFrame
// each make another. The depth counter lets the outermost one alone save the canvas clip; an inner
// one would otherwise save a clip already narrowed and lose the paint area.
TPlotWindow::TRepaintClip::TRepaintClip(TPlotWindow &win) : w(win)
{
    if (w.clipDepth_++ == 0)
        w.savedClip_ = w.Canvas().ClipRect();
}

TPlotWindow::TRepaintClip::~TRepaintClip()
{
    // The saved clip goes back only when the outermost guard ends, so an inner method returning
    // does not widen or reset the clip its caller still draws with.
    if (--w.clipDepth_ == 0)
        w.Canvas().SetClipRect(w.savedClip_);
}

// The window works with its own copy of the global clip region. A step that changes one of the two
// has to copy it to the other, as DrawPictureMark does after cutting the clip to the picture.
void TPlotWindow::PageClip()
{
    SetPlotClipToPage(MediaShiftY);
    clip = PlotClip;
}

void TPlotWindow::SetPixelClip()
{
    if (!clip.use) {
        Canvas().SetClipRect(savedClip_);
        return;
    }
    const float mx = PlotMarginX(), my = PlotMarginY();
    // The top comes from y2 and the bottom from y1, since plot y runs upward and pixel rows run
    // downward. The margins and one more pixel on each side keep lines on the very edge from being
    // cut off.
    const QRect r(QPoint(GRX(clip.x1 + lxshift - mx) - 1, GRY(clip.y2 + lyshift + my) - 1),
                  QPoint(GRX(clip.x2 + lxshift + mx) + 1, GRY(clip.y1 + lyshift - my) + 1));
    // An empty saved clip means that the canvas had none. Intersecting with it would give an empty
    // rectangle, so it is tested first.
    Canvas().SetClipRect(savedClip_.isEmpty() ? r : r.intersected(savedClip_));
}

void TPlotWindow::RemovePixelClip()
{
    Canvas().SetClipRect(savedClip_);
}

void TPlotWindow::Line(float x1, float y1, float x2, float y2)
{
    TCanvas &c = Canvas();
    c.MoveTo(GRX(x1), GRY(y1));
    c.LineTo(GRX(x2), GRY(y2));
}

// Takes points 1 to npoint as they are: the caller must already have added the draw and sheet
// shifts. An empty section draws nothing.
void TPlotWindow::Polyline(const detsection &s)
{
    std::vector<QPoint> pts;
    pts.reserve(s.npoint);
    for (int32_t i = 1; i <= s.npoint; ++i)
        pts.emplace_back(GRX(s.p[i].x), GRY(s.p[i].y));
    if (!pts.empty())
        Canvas().Polyline(pts);
}

// ---- primitives -----------------------------------------------------------------------------------------

void TPlotWindow::ExecText(float x1, float y1, float x2, float y2)
{
    Line(x1, y1, x2, y2);
}

void TPlotWindow::DrawText(const QString &text, const textsize &size, int32_t colorIndex, float x, float y,
                           float angle)
{
    SetPlotFont(size, angle);
    int32_t color = 0;
    bool apply = false;
    // An index of 0 or less means plain text, coloured by the text font's setting on page outputs.
    // A positive index is a line colour and is applied only with more than seven pens. Otherwise
    // the text keeps the colour the canvas already has.
    if (colorIndex <= 0) {
        color = PlotTextFont.Color;
        apply = PagePlotter();
    } else {
        color = clr->LineColor(colorIndex);
        apply = PlotPenCount > 7;
    }
    const QString s = PlotPrm.PlotTextTranslit ? TransliterateForPlot(text) : text;
    TCanvas &c = Canvas();
    // With its own font the text is drawn by the canvas from a copy of the font, so the canvas
    // font stays unchanged. The angle is turned into degrees there: pi / 2 becomes 90.
    if (PlotPrm.PlotTextOwnFont) {
        TCanvasFont font = c.Font;
        font.Name = PlotTextFont.Name;
        if (apply)
            font.Color = color;
        AngleTextOutFont(x, y, angle * RadToDeg, s, size.x, size.y, font);
        return;
    }
    const int32_t savedColor = c.Pen.Color;
    if (apply)
        c.Pen.Color = color;
    // Both stroke fonts send their lines through this global hook, so it has to be set before
    // either is called.
    SetTextOutProc(textproc);
    if (PlotPrm.Plot2DFont)
        Draw2DText(PlotPrm.Plot2DFontDir, PlotPrm.Plot2DFontName, s, angle, x, y);
    else
        DrawStrokeText(s, x, y);
    // The stroke procedure reaches this window: no routine may call it once the text is done.
    SetTextOutProc(nullptr);
    c.Pen.Color = savedColor;
}

void TPlotWindow::DrawSpecLine(const specline &line)
{
    // The stored count is capped at the number of segment slots, so that a larger one cannot lead
    // past the arrays.
    for (int32_t i = 1; i <= std::min(line.n, SpecLineSegments); ++i)
        Line(line.f[i].x, line.f[i].y, line.e[i].x, line.e[i].y);
}

int32_t TPlotWindow::GetPlotPenColor(int32_t pieceColor, int32_t lineKind) const
{
    if (!PagePlotter())
        return clBlack;
    // PlainColour overrides the line kind. DrawGrades relies on this: it puts the colour of a size
    // into PlotWinDrawColor and sets PlainColour, and each line of the piece that asks here then
    // gets that colour on a page output.
    if (PlainColour || !PlotPrm.PlotUseTEMPModColor)
        lineKind = -1;
    if (lineKind < 0)
        return PlotPrm.PlotWinDrawColor;
    return clr->InnerPlotColor(pieceColor, lineKind);
}

int32_t TPlotWindow::CutColor() const
{
    return PagePlotter() ? PlotPrm.PlotWinCutColor : clr->FindColor(34);
}

// ---- the job --------------------------------------------------------------------------------------------

void TPlotWindow::DrawPictureFile(int32_t plotter, fullmark &marker, uint8_t kind, const QString &fileName,
                                  plotgrade &grades)
{
    const TRepaintClip repaint(*this);
    // A number below 1 makes the window look up the driver plotter and load the job itself. With 1
    // or more, section and HP-GL kinds are drawn with the settings already loaded, while the
    // marker, piece and grade kinds load theirs in DrawPictureMark.
    if (plotter < 1) {
        plotter = ReadPlotDriverIndex();
        CurrentPlotter = plotter;
        LoadJob(plotter, kind);
    }
    PageClip();
    Canvas().Brush.Color = clr->FindColor(1);
    DrawMedia();
    switch (kind) {
    case PltMark:
    case PltDetail:
        // A blank name draws the marker as the caller filled it; otherwise the file is read into
        // that marker at each paint.
        if (!TrimStr(fileName).isEmpty())
            ReadOnce(fileName, [&] { return ReadMarkerFile(marker, fileName); });
        DrawPictureMark(plotter, marker, kind, QString(), grades);
        break;
    case PltGrade:
        DrawPictureMark(plotter, marker, PltGrade, fileName, grades);
        break;
    case PltSegment:
    case PltFile0:
        SetPixelClip();
        if (kind == PltSegment) {
            InitLineColors(*clr);
            DrawSegments(fileName);
        } else {
            DrawHPGLFile(fileName, false);
        }
        // The clip is lifted first because the frame lines and the end line run across the whole
        // width of the plot, beyond the page's clip.
        RemovePixelClip();
        DrawMarkKadr();
        if (PlotEndAllowance() > 0) {
            // The line lies in the middle of the end allowance: a picture 1000 long with an
            // allowance of 20 gets it at 990.
            const float x = PlotPicLength - PlotEndAllowance() / 2;
            Line(x, 0, x, PlotTotalWidth());
        }
        break;
    default:
        break;
    }
}

float TPlotWindow::TitleWidth(fullmark &marker) const
{
    const textsize ts = TitleSize();
    const QStringList lines = TitleLinesOf(marker);
    float w = 0;
    // Each line is rounded to a whole number before adding: three lines of height 5.2 with a gap
    // of 1 count 6 each and give 18. A marker without title lines gives 0.
    for (qsizetype k = 0; k < lines.size(); ++k)
        w += float(RoundHalfEven(ts.y + ts.a));
    return w;
}

void TPlotWindow::DrawPictureMark(int32_t plotter, fullmark &marker, uint8_t kind, const QString &fileName,
                                  plotgrade &grades)
{
    const TRepaintClip repaint(*this);
    LoadJob(plotter, kind);
    PageClip();
    const TPlotParams &pp = PlotPrm;
    float xs = 0;
    const float length = marker.frame.a.d, width = marker.frame.a.h;
    if (kind == PltMark || kind == PltDetail) {
        const float T = TitleWidth(marker);
        // A title in front moves the marker along by its width. That width is counted once, even
        // with the title written from both sides.
        xs = pp.PlotLOTitleForwL || pp.PlotLOTitleForwR ? T : 0;
        const float xb = pp.PlotLOTitleBackL || pp.PlotLOTitleBackR ? T : 0;
        // Set from outside for one paint: the clip then covers the whole picture, titles included,
        // in place of the page. It is cleared below, so the next paint goes back to the page's
        // clip.
        if (initpltwnd)
            InitClip(clip, 0, 0, length + xs + xb, width);
        // The frame and the labels come before the clip is cut to the marker's rectangle, because
        // the titles lie outside that rectangle and would vanish.
        if (kind == PltMark || pp.PlotDetFrame)
            DrawFrame(marker);
        DrawLOLabels(marker);
        // The intersection works on the global region, so the window's clip is handed over and
        // fetched back.
        PlotClip = clip;
        IntersectClipWithPicture(xs, 0, 0, 0, length, width);
        clip = PlotClip;
    } else if (kind == PltGrade && initpltwnd) {
        InitClip(clip, 0, 0, grades.dl, grades.hl);
    }
    initpltwnd = false;
    SetPixelClip();
    if (kind == PltMark) {
        // The colour scheme must match the kind of picture before its pieces are drawn, as DrawDet
        // asks it for line colours.
        InitMarkColors(*clr);
        DrawMarker(marker, xs);
    } else if (kind == PltDetail) {
        InitDetColors(*clr);
        DrawMarker(marker, 0);
        DrawDetFrame(0, 0, length, width);
    } else if (kind == PltGrade) {
        InitDetColors(*clr);
        DrawGrades(grades, fileName);
        DrawDetFrame(0, 0, grades.dl, grades.hl);
    }
    RemovePixelClip();
    DrawMarkKadr();
    if (PlotEndAllowance() > 0) {
        const float x = PlotPicLength - PlotEndAllowance() / 2;
        Line(x, 0, x, PlotTotalWidth());
    }
}

void TPlotWindow::DrawMedia()
{
    const TRepaintClip repaint(*this);
    TCanvas &c = Canvas();
    // The sheet outline is drawn with the clip of the paint alone, so that it shows even where the
    // plot's own clip would hide it.
    c.SetClipRect(savedClip_);
    const TCanvasPen saved = c.Pen;
    const float L = PlotTotalLength(), W = PlotTotalWidth();
    c.Pen.Color = Grey;
    c.Pen.Style = TPenStyle::psSolid;
    const std::vector<QPoint> outline{
        {GRX(0), GRY(0)}, {GRX(L), GRY(0)}, {GRX(L), GRY(W)}, {GRX(0), GRY(W)}, {GRX(0), GRY(0)}};
    c.Polyline(outline);
    c.Pen.Style = TPenStyle::psDash;
    // The dashed lines mark where neighbouring sheets overlap. The first sheet has no line on its
    // left and the last none on its right. With sheets 600 long and a glue strip of 10, the right
    // line lies at 590 plus the sheet shift.
    if (PlotSheetMode && PlotPagesAlong() > 1) {
        if (DrawXN > 1)
            Line(lxshift, 0, lxshift, W);
        if (DrawXN != PlotPagesAlong()) {
            const float x = PlotSheetX() - PlotPageGlue() + lxshift;
            Line(x, 0, x, W);
        }
    }
    if (PlotPagesAcross() > 1) {
        if (DrawYN > 1)
            Line(0, lyshift, L, lyshift);
        if (DrawYN != PlotPagesAcross()) {
            const float y = PlotSheetY() - PlotPageGlueY() + lyshift;
            Line(0, y, L, y);
        }
    }
    c.SetClipRect(savedClip_);
    c.Pen = saved;
}

void TPlotWindow::DrawMarkKadr()
{
    if (PlotTurned || !PlotShowFrames)
        return;
    TCanvas &c = Canvas();
    const TCanvasPen saved = c.Pen;
    c.Pen.Color = Grey;
    c.Pen.Style = TPenStyle::psDot;
    // The lines stand at whole multiples of the frame length, so frames 400 long give lines at
    // 400, 800 and so on, each moved by the sheet shift.
    for (int32_t i = 1; i <= PlotFrameCount(); ++i) {
        const float x = lxshift + float(i) * PlotFrameLength();
        Line(x, 0, x, PlotTotalWidth());
    }
    c.Pen = saved;
}

void TPlotWindow::DrawDetFrame(float x0, float y0, float x1, float y1)
{
    if (!PlotPrm.PlotDetFrame)
        return;
    const float dx = DrawShiftX + lxshift, dy = DrawShiftY + lyshift;
    Line(x0 + dx, y0 + dy, x0 + dx, y1 + dy);
    Line(x0 + dx, y1 + dy, x1 + dx, y1 + dy);
    Line(x1 + dx, y1 + dy, x1 + dx, y0 + dy);
    Line(x1 + dx, y0 + dy, x0 + dx, y0 + dy);
}

void TPlotWindow::DrawLOLabels(const fullmark &marker)
{
    if (!PlotDrawOptions.ShowLabels)
        return;
    // The count comes from the marker, so it is held to the label slots before it is used as an
    // index.
    const int32_t n = std::clamp<int32_t>(marker.frame.mlx.n, 0, MarkerLabelSlots);
    for (int32_t i = 1; i <= n; ++i) {
        const marklabel &l = marker.frame.mlx.l[size_t(i)];
        detpoint p;
        MarkLabelToDetPoint(l, p);
        DrawMarkLabel(l.name, l.tpe, p);
    }
}

void TPlotWindow::DrawFrame(fullmark &marker)
{
    const TRepaintClip repaint(*this);
    TCanvas &c = Canvas();
    const int32_t savedColor = c.Pen.Color;
    c.Pen.Color = GetPlotPenColor(0, -1);
    {
        const QRect r(QPoint(GRX(clip.x1 + lxshift), GRY(clip.y2 + lyshift)),
                      QPoint(GRX(clip.x2 + lxshift), GRY(clip.y1 + lyshift)));
        // With no saved clip the whole paint box serves as the limit, so that the intersection
        // does not come out empty.
        const QRect screen = savedClip_.isEmpty() ? QRect(QPoint(0, 0), p->size()) : savedClip_;
        c.SetClipRect(clip.use ? r.intersected(screen) : screen);
    }
    const TPlotParams &pp = PlotPrm;
    const float length = marker.frame.a.d, width = marker.frame.a.h;
    float E = DrawShiftX + lxshift;
    const float F = DrawShiftY + lyshift;
    float offset = 0;
    // The front title is drawn first because its used width, returned in offset, decides where the
    // marker starts.
    DrawTitleBlock(marker, pp.PlotLOTitleForwL, pp.PlotLOTitleForwR, offset, 0, E, F);
    const float A = offset;
    float back = 0;
    // The back title starts behind the marker: its length, plus the front title, plus one gap
    // between lines.
    DrawTitleBlock(marker, pp.PlotLOTitleBackL, pp.PlotLOTitleBackR, back, length + A + TitleSize().a, E, F);
    // From here on E is the marker's own left edge, behind the front title. The frame, sections,
    // edges, ruler, stripes and stitches below are measured from it.
    E += A;
    if (pp.PlotLOFrame) {
        Line(E, F, E + length, F);
        Line(E + length, F, E + length, F + width);
        Line(E + length, F + width, E, F + width);
        Line(E, F + width, E, F);
        const int32_t nsec = std::min<int32_t>(marker.frame.nsec, MarkerSectionSlots);
        for (int32_t i = 1; i <= nsec; ++i) {
            const float x = E + SectionEndOfMarker(marker, i);
            Line(x, F, x, F + width);
            const float w = marker.sec[size_t(i)].w;
            // A section or line with a width gets a second line at that distance. Under 0.001 the
            // two would fall together, so one is enough.
            if (std::fabs(w) >= 0.001f)
                Line(x + w, F, x + w, F + width);
        }
        const int32_t nhdef = std::min<int32_t>(marker.frame.nhdef, MarkerHdefSlots);
        for (int32_t i = 1; i <= nhdef; ++i) {
            const hline &h = marker.frame.hdef[size_t(i)];
            if (h.e)
                continue;
            Line(E, F + h.h, E + length, F + h.h);
            if (std::fabs(h.w) >= 0.001f)
                Line(E, F + h.h + h.w, E + length, F + h.h + h.w);
        }
    }
    if (pp.Plotloedge)
        DrawEdgeLines(marker, E, F);
    if (pp.PlotLORuler)
        DrawRuler(marker, E, F);
    DrawKarex(marker, false, F, E);
    DrawKarex(marker, true, F, E);
    if (pp.PlotStitchs) {
        FindStitchesOnCopy(marker, ReadStitchMaxLen());
        const int32_t n = std::min<int32_t>(marker.frame.nstch, MarkerSectionSlots);
        for (int32_t i = 1; i <= n; ++i) {
            const float xa = E + marker.lstch[size_t(i)].len, xb = E + marker.rstch[size_t(i)].len;
            // Each stitch is shown as a box from xa to xb, 50 high from the marker's lower edge,
            // crossed by both diagonals.
            Line(xa, F, xa, F + 50);
            Line(xa, F + 50, xb, F + 50);
            Line(xb, F + 50, xb, F);
            Line(xb, F, xa, F);
            Line(xa, F, xb, F + 50);
            Line(xb, F, xa, F + 50);
        }
    }
    // Page numbers are for plots that run on frame after frame, so sheet mode leaves them out.
    if (!PlotSheetMode && pp.PlotMarkPage)
        DrawPageNumbers();
    c.SetClipRect(savedClip_);
    c.Pen.Color = savedColor;
}

void TPlotWindow::DrawTitleBlock(fullmark &marker, bool left, bool right, float &offset, float start, float E,
                                 float F)
{
    // offset is both the running position and the result. It starts at start and is reduced by it
    // at the end, so the caller gets the width used. A skipped front title, started at 0, returns
    // 0 and leaves the marker unmoved.
    offset = start;
    if (!PlotPrm.PlotTitle || !(left || right))
        return;
    const QStringList lines = TitleLinesOf(marker);
    const float T = TitleWidth(marker), W = marker.frame.a.h;
    const textsize ts = TitleSize();
    for (const QString &line : lines) {
        // The two sides read in opposite directions, so their lines stack in opposite order. With
        // start 0, a width of 12, height 5 and gap 1, the left lines stand at 0 and 6 from E, and
        // the right ones at 11 and 5.
        if (right)
            DrawText(line, ts, 0, E + 2 * start - ts.a + T - offset, F + W, float(-std::numbers::pi / 2));
        else
            DrawText(line, ts, 0, E + offset, F, float(std::numbers::pi / 2));
        offset += ts.y + ts.a;
    }
    offset -= start;
}

void TPlotWindow::DrawEdgeLines(const fullmark &marker, float E, float F)
{
    const float s = EdgeOffset(marker.frame, false);
    // With no edge offset both lines would lie on the frame itself, so they are left out.
    if (std::fabs(s) < 0.001f)
        return;
    TCanvas &c = Canvas();
    const int32_t saved = c.Pen.Color;
    c.Pen.Color = Grey;
    const float length = marker.frame.a.d, width = marker.frame.a.h;
    Line(E, F + s, E + length, F + s);
    Line(E, F + width - s, E + length, F + width - s);
    c.Pen.Color = saved;
}

void TPlotWindow::DrawRuler(const fullmark &marker, float E, float F)
{
    // The step is held at 1 or more, which also keeps the division below from dividing by zero. A
    // marker 255 long with a step of 10 gets 25 ticks.
    const float step = std::max(PlotPrm.PlotLORulerStep, 1.0f);
    const float width = marker.frame.a.h;
    const int32_t count = int32_t(marker.frame.a.d / step);
    for (int32_t k = 1; k <= count; ++k) {
        // Half the length of a tick: 10 at each tenth, 7 at the other fifths and 5 elsewhere. The
        // tick reaches that far to both sides of the marker's edge.
        const float t = k % 10 == 0 ? 10.0f : k % 5 == 0 ? 7.0f : 5.0f;
        const float x = E + float(k) * step;
        Line(x, F - t, x, F + t);
        Line(x, F + width - t, x, F + width + t);
    }
}

void TPlotWindow::DrawPageNumbers()
{
    for (int32_t i = 1; i <= PlotFrameCount(); ++i)
        DrawText(QString::number(i), Size(2, 3, 0), 0, PlotFrameLength() * (float(i) - 0.5f),
                 PlotPrm.PlotAddPicY - 3, float(std::numbers::pi));
}

void TPlotWindow::DrawKarex(const fullmark &marker, bool fromStart, float yshift, float xshift)
{
    if (!PlotPrm.PlotKare || !marker.frame.a.usekare)
        return;
    // Stepping through the lines changes the state in k, so a copy is used and the marker keeps
    // its own. Lines in x must run out before those in y are asked for, as both loops share that
    // state.
    kare k = marker.frame.a.k;
    BeginMarkerKare(k, marker.frame.a.ia, 0, 0, marker.frame.a.d, marker.frame.a.h);
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    while (NextKareLineX(k, x1, y1, x2, y2))
        DrawStripe(x1, y1, x2, y2, fromStart, yshift, xshift);
    while (NextKareLineY(k, x1, y1, x2, y2))
        DrawStripe(x1, y1, x2, y2, fromStart, yshift, xshift);
}

void TPlotWindow::DrawStripe(float x1, float y1, float x2, float y2, bool fromStart, float yshift,
                             float xshift)
{
    const float len = std::hypot(x2 - x1, y2 - y1);
    // This test also keeps a stripe of no length from dividing by zero below.
    if (len <= StripeStub)
        return;
    // Swapping the ends lets the same formula draw the stub at the far end. DrawFrame calls once
    // for each end, so the middle of a stripe stays free for the pieces.
    if (!fromStart) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    // On a stripe 100 long the stub ends 25 / 100, a quarter, of the way along.
    const float ex = x1 + (x2 - x1) * StripeStub / len, ey = y1 + (y2 - y1) * StripeStub / len;
    Line(x1 + xshift, y1 + yshift, ex + xshift, ey + yshift);
}

// ---- sections files and HP-GL files ---------------------------------------------------------------------

void TPlotWindow::DrawSegments(const QString &fileName)
{
    std::unique_ptr<secs> saved;
    // Section files load into one global store that other code may be using. A store that exists
    // is copied here and put back at the end; one made for this drawing is freed.
    if (SecStore)
        saved = std::make_unique<secs>(*SecStore);
    else
        CreateSecStore();
    ReadOnce(fileName, [&] {
        // The load gives no result to test, so being able to open the file decides whether the
        // read counts as good.
        LoadSecStore(fileName);
        QFile f(ResolveCase(fileName));
        return f.open(QIODevice::ReadOnly);
    });
    TCanvas &c = Canvas();
    const int32_t savedColor = c.Pen.Color;
    auto sec = std::make_unique<detsection>();
    for (int32_t i = 1; i <= SecStoreCount(); ++i) {
        GetStoredSection(*sec, i);
        if (sec->npoint < 1)
            continue;
        // The box around the section is found first, so that sections wholly outside the clip are
        // not converted or drawn. The clip does not hold the sheet shift, so only the draw shift
        // is added in the test.
        float xi = sec->p[1].x, xa = xi, yi = sec->p[1].y, ya = yi;
        for (int32_t k = 2; k <= sec->npoint; ++k) {
            xi = std::min(xi, sec->p[k].x);
            xa = std::max(xa, sec->p[k].x);
            yi = std::min(yi, sec->p[k].y);
            ya = std::max(ya, sec->p[k].y);
        }
        if (clip.use && !(xi + DrawShiftX <= clip.x2 && xa + DrawShiftX >= clip.x1 &&
                          yi + DrawShiftY <= clip.y2 && ya + DrawShiftY >= clip.y1))
            continue;
        // A lone mark point that carries a name is left out, since it has no line to draw.
        if (sec->npoint == 1 && IsMarkSection(*sec) && !GetSectionMarkName(*sec).isEmpty())
            continue;
        // The shifts go into the working section, which is filled anew for each number, so the
        // store keeps its own coordinates.
        for (int32_t k = 1; k <= sec->npoint; ++k) {
            sec->p[k].x += DrawShiftX + lxshift;
            sec->p[k].y += DrawShiftY + lyshift;
        }
        c.Pen.Color =
            IsSecContour(i) ? clr->ContourColor(sec->inf) : clr->InnerColor(sec->inf.clr, sec->p[1]);
        Polyline(*sec);
    }
    c.Pen.Color = savedColor;
    if (saved)
        *SecStore = *saved;
    else
        FreeSecStore();
}

void TPlotWindow::DrawHPGLFile(const QString &fileName, bool screenFont)
{
    auto f = std::make_unique<hpfile>();
    if (!ReadOnce(fileName, [&] { return ReadHPGLFile(fileName, *f); }))
        return;
    DrawHP(*f, 1, screenFont, f->n);
}

void TPlotWindow::DrawHP(hpfile &f, int32_t first, bool screenFont, int32_t last)
{
    TCanvas &c = Canvas();
    c.Brush.Color = clr->FindColor(1);
    c.Pen.Color = clBlack;
    c.Font.Color = clBlack;
    // Drawing starts with the pen up, so the first position moves without drawing a line, and with
    // a default letter size and direction. A start at a later command does not replay the ones
    // before it, so their settings do not apply.
    f.up = true;
    f.textx = 0.285f;
    f.texty = 0.375f;
    f.texta = 0;
    first = std::max(first, 1);
    // The range is held to both the file's count and the commands really stored, since HPGLCommand
    // indexes without a test.
    last = std::min({last, f.n, int32_t(f.c.size())});
    for (int32_t i = first; i <= last; ++i)
        DrawHPGLCommand(f, i, screenFont);
}

void TPlotWindow::GetHPGLXY(const hpfile &f, int32_t i, float &x, float &y) const
{
    const hpcmd &cmd = HPGLCommand(f, i);
    // Coordinates are stored in hundredths: 12345 gives 123.45 before the shifts are added.
    x = float(cmd.x) * 0.01f + DrawShiftX + lxshift;
    y = float(cmd.y) * 0.01f + DrawShiftY + lyshift;
}

void TPlotWindow::DrawHPGLCommand(hpfile &f, int32_t i, bool screenFont)
{
    lastcmd = i;
    const hpcmd &cmd = HPGLCommand(f, i);
    TCanvas &c = Canvas();
    if (cmd.c == u"XY") {
        // The position is kept in the file record as well, because a label command later starts
        // from it.
        GetHPGLXY(f, i, f.xp, f.yp);
        if (f.up)
            c.MoveTo(GRX(f.xp), GRY(f.yp));
        else
            c.LineTo(GRX(f.xp), GRY(f.yp));
    } else if (cmd.c == u"PU") {
        f.up = true;
    } else if (cmd.c == u"PD") {
        f.up = false;
    } else if (cmd.c == u"LB") {
        // Letter sizes are in centimetres, as HP-GL has them, and the plot is in millimetres:
        // 0.375 becomes 3.75.
        const float h = f.texty * 10;
        // HP-GL puts a label's baseline at the pen, while the text routines take the upper left
        // corner. The start is therefore moved up by one letter height, square to the writing
        // direction; at angle 0 only y grows.
        const float x = f.xp - h * std::sin(f.texta), y = f.yp + h * std::cos(f.texta);
        if (screenFont)
            AngleTextOutFont(x, y, f.texta * RadToDeg, cmd.s, f.textx * 10, h, c.Font);
        else
            DrawText(cmd.s, Size(f.textx * 10, h, 0), 0, x, y, f.texta);
        // A label leaves the pen where the line was, so the next stroke continues from there.
        c.MoveTo(GRX(f.xp), GRY(f.yp));
    } else if (cmd.c == u"SP") {
        // The reader keeps a pen number as it stands, not in hundredths.
        c.Pen.Color = ReadHPGLPenColor(cmd.x);
        c.Font.Color = c.Pen.Color;
    } else if (cmd.c == u"DI") {
        // The command gives the direction as run and rise, so equal values mean 45 degrees.
        f.texta = float(std::atan2(double(cmd.y), double(cmd.x)));
    } else if (cmd.c == u"SI") {
        f.textx = float(cmd.x) * 0.01f;
        f.texty = float(cmd.y) * 0.01f;
    }
}

// ---- pieces ---------------------------------------------------------------------------------------------

void TPlotWindow::DrawDet(const DetRec &piece, bool withInscription, bool asCut)
{
    // Notch cuts and rebuilt inner lines change a piece: the caller's piece stays as it was.
    auto d = std::make_unique<DetRec>(piece);
    TCanvas &c = Canvas();
    const int32_t savedColor = c.Pen.Color;
    // The start colour is the plain draw colour, and the caller's colour is kept above for the
    // end. The steps that follow set their own where they need another.
    c.Pen.Color = GetPlotPenColor(0, -1);
    // The offset contour shows the path at the set distance around the piece, and only for a piece
    // that is drawn as cut.
    if (asCut && PlotDrawOptions.ShowOffsetContour) {
        auto off = std::make_unique<DetRec>();
        ClearDet(*off);
        OffsetDetContour(*d, *off, float(PlotPrm.PlotDetEdi));
        std::vector<QPoint> pts;
        for (int32_t i = 1; i <= off->npoint; ++i)
            pts.emplace_back(GRX(off->p[i].x), GRY(off->p[i].y));
        if (!pts.empty())
            c.Polyline(pts);
    }
    DrawSew(*d);
    if (PlotDrawOptions.ShowMarks) {
        DrawFillArea(*d);
        DrawDetLabels(*d);
    }
    c.Pen.Color = asCut ? CutColor() : GetPlotPenColor(d->inf.clr, 0);
    DrawDetContour(*d);
    if (PlotDrawOptions.ShowPointMarks) {
        const float size = float(RoundHalfEven(std::fabs(PlotPrm.PlotNotch[1])));
        // Contour points with the control flag get a small mark line; its size is the first notch
        // setting without its sign, rounded to a whole number.
        for (int32_t i = 1; i <= d->npoint - 1; ++i) {
            if (!TestBitW(d->p[i].t, ptControl))
                continue;
            specline s;
            BuildPointMarkLine(*d, i, size, s);
            DrawSpecLine(s);
        }
    }
    {
        auto rebuilt = std::make_unique<DetRec>();
        // The inner lines are rebuilt into a second record, which then replaces the first. This
        // comes after the contour, since DrawDetContour may have cut notches into it; the notches,
        // inner lines and inscription below use the rebuilt piece.
        PreparePlotPieceCopy(*d, *rebuilt, PlotDrawOptions.OnlyInner, false);
        d = std::move(rebuilt);
    }
    if (PlotDrawOptions.ShowNotches) {
        // Inner points are stored behind the contour points, so ending at npoint leaves out
        // notches on inner lines when those lines are hidden.
        const int32_t n = PlotDrawOptions.ShowInner ? d->allpoint : d->npoint;
        const int32_t contourColor = c.Pen.Color;
        for (int32_t i = 1; i <= n; ++i) {
            const detpoint &p = d->p[i];
            if (!TestBitW(p.t, ptNotch) || IsInvisiblePoint(p))
                continue;
            const float a = GetPointAngle(*d, i);
            // A notch is drawn where the angle is about 0 or at least the set minimum. With a
            // minimum of 30, a notch at 10 is left out and one at 45 is kept.
            if (!(std::fabs(a) < 0.001f || std::fabs(a) >= PlotPrm.PlotNotchMinA))
                continue;
            specline s;
            BuildNotchLine(*d, i, PlotPrm.PlotTNch ? 1 : 0, s, PlotPrm.PlotVNotch, PlotPrm.PlotNotch[2],
                           PlotPrm.PlotNotch[3], PlotPrm.PlotNotch[1]);
            // On the contour the settings alone decide whether a notch is cut. A notch on an inner
            // line must also be marked as a cut point, or it is only drawn.
            const bool cut = asCut && PlotPrm.PlotCutNotch && (i <= d->npoint || IsCutPoint(p));
            c.Pen.Color = cut ? CutColor() : GetPlotPenColor(d->inf.clr, GetPointLineKind(p));
            DrawSpecLine(s);
        }
        c.Pen.Color = contourColor;
    }
    DrawInnerSec(*d, asCut && PlotPrm.PlotCutInr);
    if (asCut)
        DrawCutRing(*d);
    // The colour is put back here as well, because a piece without its inscription returns at this
    // point.
    c.Pen.Color = savedColor;
    if (!withInscription)
        return;
    c.Pen.Color = GetPlotPenColor(0, -1);
    if (PlotDrawOptions.ShowInscription)
        DrawInscription(*d);
    if (PlotDrawOptions.GrainLineType != 0) {
        // Fold labels depend on the grain line option, so hiding the grain line hides them too.
        if (IsDetOnFold(*d))
            DrawFoldLabels(*d);
        specline s;
        BuildDetOriLineMark(*d, s, PlotDrawOptions.GrainLineType, !PlotDrawOptions.LongGrainLine,
                            PlotDrawOptions.GrainTolerance);
        c.Pen.Color = GetPlotPenColor(d->inf.clr, 0);
        DrawSpecLine(s);
    }
    c.Pen.Color = savedColor;
}

void TPlotWindow::DrawDetContour(DetRec &d)
{
    // The notches are cut into the contour even if it is then not drawn, because DrawDet goes on
    // with the changed piece. A caller must pass a copy it can spare.
    if (PlotDrawOptions.ShowNotches)
        MakeNotchCuts(d, false, PlotPrm.PlotNotch[1], PlotPrm.PlotNotch[2], PlotPrm.PlotNotch[3]);
    if (!PlotDrawOptions.ShowContour)
        return;
    auto s = std::make_unique<detsection>();
    const int32_t n = CountMainSections(d);
    for (int32_t k = 1; k <= n; ++k) {
        // Each main section is a range of points from a to b, copied out and smoothed if set so,
        // then drawn as one line.
        int32_t a = 0, b = 0;
        if (!GetMainSection(d, k, a, b))
            continue;
        CopyContourSection(d, a, b, SmoothCurves, *s);
        Polyline(*s);
    }
}

void TPlotWindow::DrawSew(const DetRec &piece)
{
    // The test on the kind relies on the marker, piece and grade kinds having neighbouring values.
    if (!PlotDrawOptions.ShowSeams || PlotPicKind < PltMark || PlotPicKind > PltGrade ||
        !HasSeamAllowance(piece))
        return;
    // Turning the seam line into the contour overwrites the points, so it is done on a copy while
    // the piece keeps its cutting contour.
    auto copy = std::make_unique<DetRec>(piece);
    SewLineToContour(*copy);
    TCanvas &c = Canvas();
    const TCanvasPen saved = c.Pen;
    c.Pen.Color = GetPlotPenColor(piece.inf.clr, 0);
    c.Pen.Style = PlotPrm.PlotSewDashed ? TPenStyle::psDash : TPenStyle::psSolid;
    std::vector<QPoint> pts;
    for (int32_t i = 1; i <= copy->npoint; ++i)
        pts.emplace_back(GRX(copy->p[i].x), GRY(copy->p[i].y));
    if (!pts.empty())
        c.Polyline(pts);
    c.Pen = saved;
}

void TPlotWindow::DrawDetLabels(const DetRec &piece)
{
    VarValue v;
    InitVarValue(v);
    DetToVarValue(piece, v);
    const int32_t last = std::min<int32_t>(piece.allpoint, DetPointSlots);
    // Marks are looked for only behind the contour points, up to the number of point slots.
    for (int32_t i = piece.npoint + 1; i <= last; ++i) {
        const detpoint &p = piece.p[i];
        if (!TestBitW(p.t, ptMark) || p.at == -14 || !PlotDrawOptions.ShowMarks)
            continue;
        // The mark number counts from 1. Any other value gives no mark, but the point is still
        // passed on, because DrawPointMark handles the number -9 without one.
        const detmark *m = p.at >= 1 && p.at <= DetMarkSlots ? &piece.mark[size_t(p.at)] : nullptr;
        DrawPointMark(piece, i, v, m);
    }
}

void TPlotWindow::DrawPointText(const DetRec &d, int32_t i, const QString &text, float x, float y)
{
    const detpoint &p = d.p[i];
    const textsize ts = PointTextSize(p);
    // The angle is stored in hundredths of a degree: 9000 is a right angle.
    const float angle = DegreesToRad(float(p.ax) * 0.01f);
    DrawText(text, ts, GetPointLineKind(p), x, y, angle);
}

void TPlotWindow::DrawPointMark(const DetRec &d, int32_t i, const VarValue &v, const detmark *mark)
{
    const detpoint &p = d.p[i];
    TCanvas &c = Canvas();
    // This kind needs no mark record, so it is tested before the null check. A ct above 0 draws a
    // dotted level line reaching c to both sides, and a ct of 2 adds the upright one.
    if (p.at == -9) {
        const TCanvasPen saved = c.Pen;
        c.Pen.Style = TPenStyle::psDot;
        if (p.ct > 0)
            Line(p.x - float(p.c), p.y, p.x + float(p.c), p.y);
        if (p.ct == 2)
            Line(p.x, p.y - float(p.c), p.x, p.y + float(p.c));
        c.Pen = saved;
        return;
    }
    if (!mark)
        return;
    if (mark->tp == 0) {
        DrawPointText(d, i, ExpandMarkTemplate(mark->name, v), p.x, p.y);
    } else if (mark->tp == 6) {
        const float angle = DegreesToRad(float(p.ax) * 0.01f);
        float x = p.x, y = p.y;
        SetPlotFont(PointTextSize(p), angle);
        // Each item between commas gets a line of its own: "A,B,C" makes three. An empty item
        // still takes up a line, since split keeps empty parts.
        for (const QString &item : mark->name.split(u',')) {
            DrawPointText(d, i, item, x, y);
            NextTextLine(x, y, angle);
        }
    } else if (mark->tp == 1) {
        const QString file = ResolveCase(ResolveDepositoryFile(mark->name));
        if (mark->name.isEmpty() || !QFileInfo(file).isFile())
            return;
        const float a = GetMarkAngle(*mark, d.raxx);
        // A picture is drawn only at a multiple of 90 degrees: 270 leaves no remainder, while 30
        // does and shows just the turned frame of the picture's size.
        if (std::fabs(std::remainder(a, 90.0f)) >= 0.001f) {
            float w = 0, h = 0;
            GetPointMarkSize(d, i, w, h);
            DrawPictureFrame(d.mirrd, p.x, p.y, w, h, a);
            return;
        }
        // The flag is a setting of the window, so it is changed for this one picture and then put
        // back.
        const bool saved = forcebitmap;
        forcebitmap = true;
        DrawBitMap(d, i, p.x, p.y, nullptr);
        forcebitmap = saved;
    }
}

void TPlotWindow::DrawInnerSec(DetRec &piece, bool cutInner)
{
    if (!PlotDrawOptions.ShowInner)
        return;
    TCanvas &c = Canvas();
    const TCanvasPen saved = c.Pen;
    auto s = std::make_unique<detsection>();
    const int32_t n = CountInnerSections(piece);
    for (int32_t k = 1; k <= n; ++k) {
        int32_t a = 0, b = 0;
        if (!GetInnerSection(piece, k, a, b))
            continue;
        // The first point speaks for the whole section: its flags and line kind decide whether the
        // section is shown, cut or dashed.
        const detpoint &pa = piece.p[a];
        if (IsInvisiblePoint(pa))
            continue;
        // Points that carry a mark are left to DrawDetLabels.
        if (TestBitW(pa.t, ptMark) && pa.at != -14 && pa.at != 0)
            continue;
        CopyContourSection(piece, a, b, SmoothCurves, *s);
        // Taken before the hole shape is made, because that may replace the one point with
        // several. The later branches need to know that the section was a drill point.
        const bool single = s->npoint == 1;
        bool shape = false;
        if (single && PlotPrm.PlotHole > 0)
            shape = MakeRectSection(*s, PlotPrm.PlotHoleFile, PlotPrm.PlotHole);
        c.Pen.Color = cutInner && TestBitW(pa.t, ptCut)
                          ? CutColor()
                          : GetPlotPenColor(piece.inf.clr, GetPointLineKind(pa));
        c.Pen.Style = IsDashedPoint(pa) ? TPenStyle::psDash : TPenStyle::psSolid;
        if (single && shape) {
            c.MoveTo(GRX(s->p[1].x), GRY(s->p[1].y));
            // A hole shape may consist of several strokes. A point flagged as a line end lifts the
            // pen, so the next point is moved to and not joined.
            for (int32_t j = 2; j <= s->npoint; ++j) {
                if (TestBitW(s->p[j - 1].t, ptLineEnd))
                    c.MoveTo(GRX(s->p[j].x), GRY(s->p[j].y));
                else
                    c.LineTo(GRX(s->p[j].x), GRY(s->p[j].y));
            }
        } else if (single) {
            // The cross is sized in pixels: a hole of 4 at a scale of 3 gives arms of 6 + 1 = 7.
            // The added pixel keeps the cross visible with a hole of 0.
            const int32_t h =
                int32_t(RoundHalfEven(double(PlotPrm.PlotHole) * double(Zoom->Scale) * 0.5)) + 1;
            const int32_t x = GRX(s->p[1].x), y = GRY(s->p[1].y);
            c.MoveTo(x - h, y);
            c.LineTo(x + h, y);
            c.MoveTo(x, y - h);
            c.LineTo(x, y + h);
        } else {
            Polyline(*s);
        }
    }
    c.Pen = saved;
}

void TPlotWindow::DrawCutRing(const DetRec &piece)
{
    // A ring size of 1 or less counts as no ring.
    if (!PlotPrm.PlotUSERing || PlotPrm.PlotRing <= 1)
        return;
    specline s;
    BuildDetCenterMark(piece, s, float(PlotPrm.PlotRing));
    TCanvas &c = Canvas();
    const int32_t saved = c.Pen.Color;
    c.Pen.Color = CutColor();
    DrawSpecLine(s);
    c.Pen.Color = saved;
}

void TPlotWindow::DrawInscription(const DetRec &d)
{
    const TPlotDrawOptions &o = PlotDrawOptions;
    TInscriptionPlace place;
    // The fit limits are the sheet's shift and the picture's width. False means that there is no
    // room, and then nothing is drawn.
    if (!PlaceInscription(d, o.InscriptionLines, dim, float(o.InscriptionAngle), PlotPrm.PlotTXTScaling,
                          MediaShiftY, PlotPicWidth, place))
        return;
    int32_t own = 0;
    // The line kind comes from the piece's own anchor point; without one it is 0, which DrawText
    // takes as plain text.
    const int32_t kind = FindInscriptionAnchor(d, own) ? GetPointLineKind(d.p[own]) : 0;
    const int32_t count = CountMarkLines(o.InscriptionLines);
    float x = place.x, y = place.y;
    SetPlotFont(place.ts, place.angle);
    for (int32_t k = 1; k <= count; ++k) {
        const QString text = ExpandMarkTemplate(o.InscriptionLines[size_t(k)], dim);
        // A long line is split into parts, and each part moves the position on, so that the
        // template lines after it shift down as well.
        const int32_t parts = WrapLineCount(text, place.wrap);
        for (int32_t j = 1; j <= parts; ++j) {
            DrawText(WrapLineText(text, place.wrap, j), place.ts, kind, x, y, place.angle);
            NextTextLine(x, y, place.angle);
        }
    }
}

void TPlotWindow::DrawFoldLabels(const DetRec &d)
{
    const textsize ts = Size(PlotPrm.PlotTextW / 100.0f, PlotPrm.PlotTextH / 100.0f, PlotPrm.PlotAddLine);
    const QString &text = PlotPrm.PlotDetSymLine;
    std::array<TEdgeLabel, 2> labels;
    // The text length is estimated as its number of characters times the letter width, which is
    // what centres it on the edge.
    const int32_t n = std::min(FoldLabelPlaces(d, float(text.size()) * ts.x, ts.y, labels), 2);
    for (int32_t k = 0; k < n; ++k)
        DrawText(text, ts, 0, labels[size_t(k)].x, labels[size_t(k)].y, labels[size_t(k)].angle);
}

void TPlotWindow::DrawMarker(fullmark &marker, float xshift)
{
    // Building a placed piece may touch the marker's work tables; the caller gets it back as it gave it.
    auto work = std::make_unique<fullmark>(marker);
    auto det = std::make_unique<DetRec>();
    const int32_t nn = std::min<int32_t>(work->frame.nn, MarkerPieceSlots);
    const float dx = xshift + DrawShiftX, dy = DrawShiftY;
    for (int32_t i = 1; i <= nn; ++i) {
        const detpos &pos = work->markr[size_t(i)];
        // The test box leaves out the sheet shift because the clip leaves it out too. The shift is
        // added only when the piece is moved into place for drawing.
        const float hx = (PieceSizeX(*work, i) + 1) / 2, hy = (PieceSizeY(*work, i) + 1) / 2;
        const float cx = pos.xp + dx, cy = pos.yp + dy;
        if (!ClipHits(clip, {cx - hx, cy - hy, cx + hx, cy + hy}))
            continue;
        if (PlotPicKind == PltMark) {
            ClearDet(*det);
            // The net outline goes first, without its inscription and never as a cut, so the
            // placed piece is drawn over it.
            if (NetPieceOutline(*work, i, dx, dy, *det)) {
                MoveDet(*det, lxshift, lyshift);
                DrawDet(*det, false, false);
            }
        }
        ClearDet(*det);
        GetMarkerPiece(*work, *det, i);
        MoveDet(*det, dx + lxshift, dy + lyshift);
        const bool group = IsGroupPiece(*work, i);
        // These values are shared with DrawInscription, so they must be those of this piece before
        // DrawDet runs. A group piece has no values filled and is drawn without an inscription.
        if (!group)
            MarkerPieceVarValue(*work, i, dim);
        if (PlotPrm.PlotLOModelOriLine)
            det->markignoreoriline = false;
        // The general cut setting must be on. A single piece is then shown as cut, and a marker
        // only if its own setting asks for it.
        const bool asCut = PlotPrm.PlotCut && (PlotPrm.PlotCutMark || PlotPicKind == PltDetail);
        DrawDet(*det, !group, asCut);
    }
}

void TPlotWindow::DrawGrades(plotgrade &grades, const QString &fileName)
{
    // A job whose file could not be made has no pieces to show; why was told when it was built.
    if (TrimStr(fileName).isEmpty())
        return;
    const int32_t savedDraw = PlotPrm.PlotWinDrawColor;
    TDataTextReader text;
    if (!ReadOnce(fileName, [&] { return ReadGradeFile(fileName, text, grades); }))
        return;
    // With several sizes laid over one another the seam lines are switched off.
    if (grades.sz > 1)
        PlotDrawOptions.ShowSeams = false;
    auto det = std::make_unique<DetRec>();
    const int32_t ndt = std::min(grades.ndt, GradeDetCapacity);
    const int32_t sz = std::min(grades.sz, GradeSizeCapacity);
    for (int32_t i = 1; i <= ndt; ++i) {
        pltgradedet &nest = grades.d[size_t(i)];
        // The start pen is held to 1 to 15, the range that the colour table is indexed with below.
        int32_t k = std::clamp(PlotPrm.PlotPenN, 1, 15);
        for (int32_t j = 1; j <= sz; ++j) {
            ClearDet(*det);
            // Pieces are read from the text one after another, so each has to be read even if it
            // is then outside the clip. A failed read ends the sizes of this piece.
            if (!ReadGradePiece(text, *det, i, grades))
                break;
            GradePieceVarValue(fileName, i, dim);
            CalcDetBounds(*det);
            float xi = 0, xa = 0, yi = 0, ya = 0;
            DetExtent(*det, xi, xa, yi, ya);
            // The first size sets the box of the nest and the others widen it. This happens before
            // the clip test, so sizes that are not visible count too.
            if (j == 1) {
                nest.xi = xi;
                nest.xa = xa;
                nest.yi = yi;
                nest.ya = ya;
            } else {
                nest.xi = std::min(nest.xi, xi);
                nest.xa = std::max(nest.xa, xa);
                nest.yi = std::min(nest.yi, yi);
                nest.ya = std::max(nest.ya, ya);
            }
            if (ClipHits(clip, {xi + DrawShiftX, yi + DrawShiftY, xa + DrawShiftX, ya + DrawShiftY})) {
                MoveDet(*det, DrawShiftX + lxshift, DrawShiftY + lyshift);
                const bool multi = sz > 1 && PlotPrm.PlotGradeMultiColor;
                // Each size drawn takes the next colour, and after 15 the count wraps: 15 % 15 + 1
                // = 1. PlainColour makes that one colour apply to the inner lines as well.
                if (multi) {
                    PlotPrm.PlotWinDrawColor = PlotPrm.PLOTGC[size_t(k)];
                    k = k % 15 + 1;
                    PlainColour = true;
                }
                DrawDet(*det, j == 1, false);
                // Cleared before the second drawing, so that it uses the normal colours by line
                // kind again.
                PlainColour = false;
                // The cut drawing is a second pass over the same piece, and only the chosen size
                // is shown as cut.
                if (PlotPrm.PlotCut && PlotPrm.PlotCutGrade)
                    DrawDet(*det, false, j == PlotCutSizeIndex);
            }
        }
        nest.dl = nest.xa - nest.xi;
        nest.hl = nest.ya - nest.yi;
    }
    // The size colours were written into the shared settings, so the draw colour is put back for
    // the frame and later drawings.
    PlotPrm.PlotWinDrawColor = savedDraw;
}
