/*
 * Turns one piece record into pen moves, cuts, texts and marks on the plot output. PlotPiece
 * copies the piece, chooses the passes for its mode and runs them over the inner lines and the
 * contour. Those walk the sections point by point, or send them whole as polylines, and reach the
 * device mainly through the plotcall wrappers, which tell a listener first. Pen, position, line
 * type, colour mode and the work records are shared globals, so one piece has to be finished
 * before the next is begun. A pass number selects what is done: 1 draws what is not cut, 2 cuts, 3
 * draws everything, 4 drills, 5 makes notches, 6 cuts lines.
 */
#include "pl_piece.h"

#include "d_Common.h"
#include "d_capacity.h"
#include "d_controls.h"
#include "d_det.h"
#include "d_detchord.h"
#include "d_detlines.h"
#include "d_detmarks.h"
#include "d_detmeas.h"
#include "d_detparts.h"
#include "d_markgeom.h"
#include "d_marks.h"
#include "d_seam.h"
#include "d_secfile.h"
#include "d_syst.h"
#include "mk_cutorder.h"
#include "p_path.h"
#include "pl_binout.h"
#include "pl_device.h"
#include "pl_entry.h"
#include "pl_params.h"
#include "pl_pieceparts.h"
#include "pl_plotters.h"
#include "pl_prims.h"
#include "pl_writer.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

// Line type for solid inner sections. InnerLines sets it before each section and InnerSection goes
// back to it after a dashed one.
int32_t SectionLineType = 1;
// While true, one draw or cut colour replaces the piece and line colours. It matters on page
// output only, since SetColour does nothing elsewhere.
bool PlainColour = false;
// Values put into the inscription templates; they have to be filled before a piece is plotted with
// texts. Mark texts do not use them: MarkPoints takes its values from the piece itself.
VarValue PlotPieceValues;
// Hears of each plotcall before the device acts on it; may be empty. Drills, mark symbols and
// picture marks bypass the wrappers and are told from the place that makes them.
std::function<void(const TPlotCall &)> PlotCallListener;

namespace plotcall
{
namespace
{
// The meaning of n depends on op: a pen number for 'P' and 'X', a line type for 'T', a flag for
// 'D', 'd' and 'B', a point count for 'F'.
void Tell(char op, float x = 0, float y = 0, int32_t n = 0, const QString &text = QString())
{
    if (PlotCallListener)
        PlotCallListener({op, x, y, n, text});
}
} // namespace

void Move(float x, float y)
{
    Tell('M', x, y);
    PlotSetPosition(x, y);
}
void Line(float x, float y)
{
    Tell('L', x, y);
    PlotLineTo(x, y);
}
void Pen(int32_t n)
{
    Tell('P', 0, 0, n);
    SelectPlotPen(n);
}
void LineType(int32_t t)
{
    Tell('T', 0, 0, t);
    SetPlotLineType(t);
}
void Dot(bool stroke, float x, float y)
{
    Tell('D', x, y, stroke ? 1 : 0);
    PlotPointMark(stroke, x, y);
}
void Text(const QString &text, int32_t pen, float x, float y)
{
    Tell('X', x, y, pen, text);
    PlotLabel(text, pen, x, y);
}
void DrawMode(bool pause)
{
    Tell('d', 0, 0, pause ? 1 : 0);
    SetPlotDrawMode(pause);
}
void CutMode()
{
    Tell('c');
    SetPlotCutMode();
}
void BeginPiece(bool firstOnly)
{
    Tell('B', 0, 0, firstOnly ? 1 : 0);
    // The piece's start code is written at once: the points of what came before must go out first.
    FlushPlotPoints();
    BeginPlotPiece(firstOnly);
}
void Polyline(const detsection &section)
{
    // Section points count from 1, so an empty section is told as 0, 0 with a count of 0 and its
    // unused first point is not read.
    Tell('F', section.npoint > 0 ? section.p[1].x : 0, section.npoint > 0 ? section.p[1].y : 0,
         section.npoint);
    PlotFillSection(section);
}
void Pause()
{
    Tell('W');
    PlotPause();
}
} // namespace plotcall

using namespace plotcall;

namespace
{

// Working copies of pieces kept from one piece to the next: a marker plots hundreds of pieces, and a record
// of this size costs more to allocate afresh than to copy into. The plotting is not reentrant.
enum WorkSlot { WorkPiece, WorkLines, WorkContour, WorkSlots };
// A slot is allocated on first use and then kept, so the reference stays valid but the next user
// of the slot overwrites its content. Nested steps need different slots: were PieceLines to use
// WorkPiece, its copy would be the caller's own record and the notch shapes would end up in it.
DetRec &WorkRecord(WorkSlot slot)
{
    static std::array<std::unique_ptr<DetRec>, WorkSlots> records;
    auto &r = records[size_t(slot)];
    if (!r)
        r = std::make_unique<DetRec>();
    return *r;
}

const TPlotDrawOptions &Opt()
{
    return PlotDrawOptions;
}

int32_t Model()
{
    return PlotIO.PlotType;
}

bool PageOutput()
{
    return IsPagePlot(Model());
}

// When true, sections go out whole through SectionPolyline and the point-by-point moves and lines
// are left out.
bool PolylineDialect()
{
    return PlotNoSmoothing;
}

void SetColour(int32_t c)
{
    if (PageOutput())
        PlotDevice().SetPrinterColour(c);
}

int32_t PlainColourValue()
{
    return PlotCutting ? PlotPrm.PlotWinCutColor : PlotPrm.PlotWinDrawColor;
}

void ColourByPiece(const DetRec &d)
{
    if (PageOutput())
        SetColour(PlainColour ? PlainColourValue() : PlotColors.ContourColor(d.inf));
}

// A section point that is also a point of the piece: the next piece point after j (the closed contour
// wraps) when it lies where the section point lies. Smoothing adds points of its own between them.
int32_t FollowPiecePoint(const DetRec &d, int32_t &j, int32_t last, bool contour, const detpoint &q)
{
    // The contour repeats its first point as its last, so the point after the last is 2. With 5
    // points and j at 5, next is 6 and becomes 2.
    int32_t next = j + 1;
    if (contour && next > d.npoint)
        next = 2;
    if (next > last && !contour)
        return 0;
    // j advances only on a hit. Points added by smoothing answer 0 and the same piece point is
    // awaited at the next call, so calls must follow the order of the section.
    if (std::fabs(d.p[next].x - q.x) < 0.01f && std::fabs(d.p[next].y - q.y) < 0.01f) {
        j = next;
        return next;
    }
    return 0;
}

// Draws from point i - 1 to point i and expects the pen to stand at i - 1 already. It ends at
// point i in each branch, which the next call relies on.
void DrawSegment(const DetRec &d, int32_t start, const detsection &s, int32_t i)
{
    const detpoint &a = s.p[i - 1], &b = s.p[i];
    // A line end on the segment's first point is a gap: the pen passes over it without drawing.
    if (TestBitW(a.t, ptLineEnd)) {
        Move(b.x, b.y);
        return;
    }
    if (!PlotCutting) {
        Line(b.x, b.y);
        return;
    }
    // The test angle is kept in hundredths of a degree, the corner angle comes in radians.
    const float testAngle = float(PlotPrm.PlotCutTestAngle) / 100.0f * float(std::numbers::pi) / 180.0f;
    // Only the first segment of a contour section gets the back cut; inner lines pass start as 0
    // and never do. With the angle setting at 10000 the limit is 100 degrees, about 1.745 radians.
    if (i == 2 && start > 0 && PlotPrm.PlotCutBack > 0 && std::fabs(GetPointAngle(d, start)) < testAngle) {
        const float dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        // The setting is in hundredths: 150 gives 1.5. From a corner at 0, 0 towards 10, 0 the
        // tool moves to 1.5, 0, cuts back to 0, 0 and then cuts the whole segment. The limit keeps
        // the back cut from starting beyond b.
        const float back = std::min(float(PlotPrm.PlotCutBack) / 100.0f, len);
        if (len > 0) {
            Move(a.x + dx / len * back, a.y + dy / len * back);
            Line(a.x, a.y);
        }
    }
    const int32_t m = Model();
    const bool chooses = m == 9 || m == 16 || m == 23 || m == 32 || m == 33 || m == 46 || m == 51;
    const float dx = b.x - a.x, dy = b.y - a.y;
    // Reversed only when x grows by more than 1 and the slope is below one half: 10 along and 4
    // across is reversed, 10 along and 6 across is not.
    if (chooses && dx > 1 && std::fabs(dy / dx) < 0.5f) {
        // Knives of these cutters drag: a cut running right along the feed is made from its far end.
        Move(b.x, b.y);
        Line(a.x, a.y);
        // The cut ended at a, but the next segment starts from b.
        Move(b.x, b.y);
        return;
    }
    Line(b.x, b.y);
}

void PointMark(const DetRec &d, int32_t i)
{
    // An index below 1 is the answer of FollowPiecePoint for a point that is not the piece's own,
    // so callers can pass it on unchecked.
    if (!Opt().ShowPointMarks || i < 1 || !TestBitW(d.p[i].t, ptControl))
        return;
    specline s;
    BuildPointMarkLine(d, i, float(RoundHalfEven(PlotPrm.PlotNotch[1])), s);
    DrawSpecLine(s);
}

void DrillCross(const detsection &s, float size)
{
    const float x = s.p[1].x, y = s.p[1].y;
    // This move is needed for longer sections too: it puts the pen on the first point, from where
    // DrawSegment goes on. Only a section of a single point gets the cross, with arms of the given
    // size to each side, so a hole of 2 makes arms of 1.
    Move(x, y);
    if (s.npoint != 1)
        return;
    Move(x, y - size);
    Line(x, y + size);
    Move(x - size, y);
    Line(x + size, y);
    Move(x, y);
}

// Walks one inner section for its line, its notches or both. With a as 0 there are no piece points
// behind the section and no notch is looked for.
void InnerSection(const DetRec &d, int32_t a, int32_t b, const detsection &s, bool draw, bool notches,
                  bool punch)
{
    if (draw) {
        LineType(IsDashedPoint(s.p[1]) ? 2 : SectionLineType);
        if (!PolylineDialect())
            DrillCross(s, PlotPrm.PlotHole / 2);
    }
    int32_t j = a;
    for (int32_t k = 2; k <= s.npoint; ++k) {
        const int32_t at = a > 0 ? FollowPiecePoint(d, j, b, false, s.p[k]) : 0;
        // The notch goes in before the segment that leads to its point. DrawNotch brings the pen
        // back to where it was, so the line continues unbroken.
        if (notches && at > 0)
            DrawNotch(d, at, punch);
        if (draw && !PolylineDialect())
            DrawSegment(d, 0, s, k);
    }
    if (draw) {
        // A polyline cannot be interrupted, so it goes out in one go after the notches of the
        // section.
        if (PolylineDialect())
            SectionPolyline(s);
        LineType(SectionLineType);
    }
}

void DrillWithTool(float x, float y)
{
    // Pen 0 means there is no drill tool; models 54 and 60 then cut the outline instead.
    if (PlotPrm.PlotPenDrill == 0)
        return;
    Pen(PlotPrm.PlotPenDrill);
    Dot(true, x, y);
}

// A drill handled by the device's own tool or form; false when its outline is drawn as an inner line.
bool DrillByModel(const DetRec &d, int32_t pass, const detsection &hole, float x, float y)
{
    // True means the hole is dealt with, also in a pass where nothing was put out. Otherwise the
    // passes that leave the drill alone would draw its outline as an ordinary inner line.
    switch (Model()) {
    case 49:
        if (pass != 2)
            return false;
        // A hole under 0.8 becomes a single point; from 0.8 on its outline is cut with the inner
        // cutting pen.
        if (PlotPrm.PlotHole < 0.8f) {
            Dot(false, x, y);
        } else {
            // The laser gets the drill's outline, as the cutters without a drill tool do.
            CutMode();
            Pen(PlotPrm.PlotInnerPenCut);
            InnerSection(d, 0, 0, hole, true, false, false);
        }
        return true;
    case 53:
        if (pass == 2)
            DrillWithTool(x, y);
        return true;
    case 54:
    case 60:
        // Pass 4 is run by CutterPasses alone, so these models drill in the cutter mode only.
        if (pass == 4) {
            DrillWithTool(x, y);
            if (PlotPrm.PlotPenDrill == 0) {
                CutMode();
                Pen(PlotPrm.PlotInnerPenCut);
                InnerSection(d, 0, 0, hole, true, false, false);
            }
        }
        return true;
    case 56:
        if (pass == 4) {
            // ISODrill has no wrapper in plotcall, so the listener is told here.
            TPlotCall call{'I', x, y, 0, {}};
            if (PlotCallListener)
                PlotCallListener(call);
            ISODrill(x, y);
        }
        return true;
    case 59:
        if (pass == 2) {
            Pen(PlotPrm.PlotPenDrill);
            Dot(true, x, y);
        }
        return true;
    default:
        return false;
    }
}

void InnerLines(DetRec &d, int32_t pass, bool punch)
{
    if (!Opt().ShowInner)
        return;
    const int32_t count = CountInnerSections(d);
    auto s = std::make_unique<detsection>();
    for (int32_t n = 1; n <= count; ++n) {
        int32_t a = 0, b = 0;
        if (!GetInnerSection(d, n, a, b))
            continue;
        const detpoint &first = d.p[a];
        // Marks are left to MarkPoints and SpecialInnerLines, except those with at equal to -14,
        // which are plotted as lines here.
        if (IsInvisiblePoint(first) || (IsMarkPoint(first) && first.at != -14))
            continue;
        SetInnerColour(d.inf.clr, GetPointLineKind(first));
        CopyContourSection(d, a, b, SmoothCurves, *s);
        if (s->npoint < 1)
            continue;
        if (IsCutPointSection(*s)) {
            // The centre has to be read before MakeRectSection, which replaces the single point by
            // the outline of the hole.
            const float x = s->p[1].x, y = s->p[1].y;
            MakeRectSection(*s, PlotPrm.PlotHoleFile, PlotPrm.PlotHole);
            if (DrillByModel(d, pass, *s, x, y))
                continue;
            // The outline is an inner line of its own now, with no piece points behind it.
            a = 0;
        }
        // Pass 4 is for drills only; whatever DrillByModel did not take is left to the other
        // passes.
        if (pass == 4)
            continue;
        // A line marked for cutting counts as one only while inner cutting is switched on;
        // otherwise pass 1 draws it like the rest.
        const bool cutLine = IsCutPoint(first) && PlotPrm.PlotCutInr;
        SectionLineType = 1;
        // Passes 1 and 2 share the work. A cut line is drawn in pass 1 only with the pre-draw
        // setting and is cut in pass 2. Its notches belong to pass 2 when they are punched and to
        // pass 1 otherwise, so none is made twice. Passes 5 and 6 split notches and lines in the
        // same way for cutters.
        switch (pass) {
        case 1:
            DrawMode(false);
            InnerSection(d, a, b, *s, !cutLine || PlotPrm.PlotCutInrPreDraw, !(cutLine && punch), punch);
            break;
        case 2:
            CutMode();
            // Solid lines are cut with the line type in force, not with type 1; dashed sections
            // still switch to 2.
            SectionLineType = PlotLineTypeCur;
            Pen(PlotPrm.PlotInnerPenCut);
            InnerSection(d, a, b, *s, cutLine, cutLine && punch, punch);
            break;
        case 3:
            InnerSection(d, a, b, *s, true, true, punch);
            break;
        case 5:
            CutMode();
            InnerSection(d, a, b, *s, false, true, punch);
            break;
        case 6:
            CutMode();
            InnerSection(d, a, b, *s, true, false, punch);
            break;
        default:
            break;
        }
    }
}

// Walks the contour sections for one pass. It changes the piece it is given, so callers hand it a
// copy they can spoil.
void ContourPass(DetRec &d, int32_t pass, bool punch)
{
    // Pass 5 makes only the notches and goes on even when the contour itself is hidden.
    if (!Opt().ShowContour && pass != 5)
        return;
    ColourByPiece(d);
    if (Opt().ShowNotches)
        MakeNotchCuts(d, false, PlotPrm.PlotNotch[1], PlotPrm.PlotNotch[2], PlotPrm.PlotNotch[3]);
    // Counted after the notch shapes went in, because they may change the points the sections are
    // made of.
    const int32_t count = CountMainSections(d);
    auto s = std::make_unique<detsection>();
    for (int32_t n = 1; n <= count; ++n) {
        int32_t a = 0, b = 0;
        if (!GetMainSection(d, n, a, b))
            continue;
        CopyContourSection(d, a, b, SmoothCurves, *s);
        if (s->npoint < 1)
            continue;
        // A span shared with another cut is not drawn or cut here, but its notches and point marks
        // are still made.
        const bool shared = IsSharedCutSpan(d, a, b);
        const bool pointwise = !shared && !PolylineDialect();
        if (pointwise)
            Move(s->p[1].x, s->p[1].y);
        // The closing point lies on point 1, so a section that begins there is followed from 1.
        const int32_t start = a == d.npoint ? 1 : a;
        int32_t j = start;
        for (int32_t k = 2; k <= s->npoint; ++k) {
            const int32_t at = FollowPiecePoint(d, j, d.npoint, true, s->p[k]);
            // Pass 1 leaves the outline out and puts down only marks and unpunched notches; pass 2
            // then cuts the outline and makes the punched ones. With punch set, a notch is
            // therefore left to the cutting pass.
            switch (pass) {
            case 1:
                PointMark(d, at);
                if (!punch && at > 0)
                    DrawNotch(d, at, false);
                break;
            case 2:
                if (punch && at > 0)
                    DrawNotch(d, at, true);
                // Chosen after the notch, so that the segment is made with the cutting pen
                // whatever pen was in use before.
                Pen(PlotPrm.PlotPenCut);
                if (pointwise)
                    DrawSegment(d, start, *s, k);
                break;
            case 3:
                PointMark(d, at);
                if (at > 0)
                    DrawNotch(d, at, false);
                if (pointwise)
                    Line(s->p[k].x, s->p[k].y);
                break;
            case 5:
                if (punch && at > 0)
                    DrawNotch(d, at, true);
                break;
            case 6:
                Pen(PlotPrm.PlotPenCut);
                if (pointwise)
                    DrawSegment(d, start, *s, k);
                break;
            default:
                break;
            }
        }
        if (!shared && PolylineDialect() && (pass == 2 || pass == 3))
            SectionPolyline(*s);
    }
}

// Draws the sewing line of a piece that has a seam allowance, on drawn plots of the kinds from
// PltMark to PltGrade and never while cutting.
void SeamLines(const DetRec &d)
{
    if (!Opt().ShowSeams || PlotCutting || PlotPicKind < PltMark || PlotPicKind > PltGrade ||
        !HasSeamAllowance(d))
        return;
    ColourByPiece(d);
    LineType(PlotPrm.PlotSewDashed ? 2 : 1);
    // SewLineToContour rewrites the contour, so it works on a copy of its own and the caller's
    // record keeps the outline needed for the later passes.
    auto copy = std::make_unique<DetRec>(d);
    SewLineToContour(*copy);
    const int32_t count = CountMainSections(*copy);
    auto s = std::make_unique<detsection>();
    for (int32_t n = 1; n <= count; ++n) {
        int32_t a = 0, b = 0;
        if (!GetMainSection(*copy, n, a, b))
            continue;
        CopyContourSection(*copy, a, b, SmoothCurves, *s);
        if (s->npoint < 1)
            continue;
        if (PolylineDialect()) {
            SectionPolyline(*s);
            continue;
        }
        Move(s->p[1].x, s->p[1].y);
        for (int32_t k = 2; k <= s->npoint; ++k)
            Line(s->p[k].x, s->p[k].y);
    }
    LineType(1);
}

void OffsetContour(const DetRec &d)
{
    if (!Opt().ShowOffsetContour)
        return;
    auto out = std::make_unique<DetRec>();
    OffsetDetContour(d, *out, float(PlotPrm.PlotDetEdi));
    // The plain colour is forced for this contour only. The old value is put back because the
    // caller may be in plain mode itself.
    const bool plain = PlainColour;
    PlainColour = true;
    ColourByPiece(*out);
    PlainColour = plain;
    const int32_t count = CountMainSections(*out);
    auto s = std::make_unique<detsection>();
    for (int32_t n = 1; n <= count; ++n) {
        int32_t a = 0, b = 0;
        if (!GetMainSection(*out, n, a, b))
            continue;
        CopyContourSection(*out, a, b, false, *s);
        if (s->npoint < 1)
            continue;
        Move(s->p[1].x, s->p[1].y);
        for (int32_t k = 2; k <= s->npoint; ++k)
            Line(s->p[k].x, s->p[k].y);
    }
}

void UsePlotTextSize()
{
    // Settings are in hundredths and height goes first: 400 and 300 give a height of 4 and a width
    // of 3.
    PlotSetTextSize(PlotPrm.PlotTextH / 100.0f, PlotPrm.PlotTextW / 100.0f);
}

void GrainLine(DetRec &d)
{
    if (Opt().GrainLineType == 0)
        return;
    if (IsDetOnFold(d)) {
        UsePlotTextSize();
        const QString &text = PlotPrm.PlotDetSymLine;
        std::array<TEdgeLabel, 2> labels;
        // The text width is reckoned as characters times PlotTextX, so 10 characters at 3 take 30.
        // At most two places fit into labels.
        const int32_t n = FoldLabelPlaces(d, float(text.size()) * PlotTextX, PlotTextY, labels);
        for (int32_t k = 0; k < n; ++k) {
            PlotSetTextAngle(labels[size_t(k)].angle);
            Text(text, 0, labels[size_t(k)].x, labels[size_t(k)].y);
        }
    }
    specline s;
    BuildDetOriLineMark(d, s, Opt().GrainLineType, !Opt().LongGrainLine, Opt().GrainTolerance);
    ColourByPiece(d);
    DrawSpecLine(s);
    LineType(1);
}

void GrainCutTicks(DetRec &d)
{
    if (!PlotCutting || Opt().GrainLineType == 0 || !PlotPrm.PlotCutORI)
        return;
    specline s;
    BuildDetOriLineMark(d, s, 2, true, false);
    if (s.n < 1)
        return;
    const detpoint &S = s.f[1], &E = s.e[1];
    const float dx = E.x - S.x, dy = E.y - S.y, len = std::hypot(dx, dy);
    // A line this short has no usable direction, and the division below would fail on a length of
    // 0.
    if (len <= 0.1f)
        return;
    // Each tick is 20 long and runs inwards from its end: a line from 0 to 100 is cut from 0 to 20
    // and from 100 to 80.
    const float ux = dx / len * 20, uy = dy / len * 20;
    Move(S.x, S.y);
    Line(S.x + ux, S.y + uy);
    Move(E.x, E.y);
    Line(E.x - ux, E.y - uy);
}

void CentreRing(const DetRec &d)
{
    if (!PlotCutting || !PlotPrm.PlotUSERing)
        return;
    specline s;
    BuildDetCenterMark(d, s, float(PlotPrm.PlotRing));
    if (s.n > 0)
        DrawSpecLine(s);
}

void SpecialInnerLines(DetRec &d)
{
    const bool plain = PlainColour;
    PlainColour = true;
    ColourByPiece(d);
    PlainColour = plain;
    const int32_t lines = CountDetLines(d);
    auto s = std::make_unique<detsection>();
    for (int32_t n = 2; n <= lines; ++n) {
        ExtractDetLine(d, n, *s);
        if (s->npoint < 1)
            continue;
        const detpoint &first = s->p[1];
        // Of such a line only the first two points are joined; any further points are ignored.
        if (IsMarkPoint(first) && first.at == -6) {
            if (s->npoint >= 2) {
                Move(first.x, first.y);
                Line(s->p[2].x, s->p[2].y);
            }
            continue;
        }
        // For a mark, at is its number in the mark table. The range is tested before the table is
        // read, because at can also be negative or beyond the marks in use.
        const int32_t m = first.at;
        if (IsSectionClosed(*s) && IsMarkPoint(first) && m >= 1 && m <= d.nmark &&
            d.mark[size_t(m)].ftx <= 6) {
            TPlotCall call{'S', first.x, first.y, d.mark[size_t(m)].ftx, {}};
            if (PlotCallListener)
                PlotCallListener(call);
            PlotMarkSymbol(*s, d.mark[size_t(m)].ftx);
        }
    }
}

void MarkPoints(DetRec &d)
{
    if (PageOutput())
        SetColour(PlotTextFont.Color);
    VarValue v;
    DetToVarValue(d, v);
    const detmark empty;
    // The points after the contour's last one belong to the inner lines, and marks are looked for
    // only there.
    for (int32_t i = d.npoint + 1; i <= LastDetPoint(d); ++i) {
        if (!IsMarkPoint(d.p[i]))
            continue;
        const int32_t at = d.p[i].at;
        // Codes that are no slot number, such as -9, get an empty mark, so the table is never read
        // out of range.
        DrawMarkPoint(d, i, v, at >= 1 && at <= DetMarkSlots ? d.mark[size_t(at)] : empty);
    }
}

void PieceInscription(DetRec &d)
{
    if (!Opt().ShowInscription)
        return;
    const VarValue &v = PlotPieceValues;
    TInscriptionPlace place;
    if (!PlaceInscription(d, Opt().InscriptionLines, v, float(Opt().InscriptionAngle), PlotPrm.PlotTXTScaling,
                          0, PlotPicWidth, place))
        return;
    int32_t own = 0;
    // The texts take the line kind of the piece's own anchor point as their pen, or 0 when there
    // is none.
    const int32_t pen = FindInscriptionAnchor(d, own) ? GetPointLineKind(d.p[own]) : 0;
    PlotSetTextSize(place.ts.y, place.ts.x);
    PlotSetTextAngle(place.angle);
    float x = place.x, y = place.y;
    const int32_t count = CountMarkLines(Opt().InscriptionLines);
    for (int32_t k = 1; k <= count; ++k) {
        // Values are put in before wrapping, since they change the length of the line. Each
        // wrapped part then moves the position on by text height plus gap: with 4 and 1 the parts
        // lie 5 apart.
        const QString text = ExpandMarkTemplate(Opt().InscriptionLines[size_t(k)], v);
        const int32_t parts = WrapLineCount(text, place.wrap);
        for (int32_t j = 1; j <= parts; ++j) {
            Text(WrapLineText(text, place.wrap, j), pen, x, y);
            OffsetPointByAngle(x, y, place.ts.y + place.ts.a, place.angle);
        }
    }
}

} // namespace

void SetInnerColour(int32_t pieceColour, int32_t lineKind)
{
    if (!PageOutput())
        return;
    // A line kind below 0 has no colour of its own and takes the plain one.
    if (!PlainColour && PlotPrm.PlotUseTEMPModColor && lineKind >= 0)
        SetColour(PlotColors.InnerPlotColor(pieceColour, lineKind));
    else
        SetColour(PlainColourValue());
}

void DrawSpecLine(const specline &s)
{
    for (int32_t k = 1; k <= s.n; ++k) {
        Move(s.f[size_t(k)].x, s.f[size_t(k)].y);
        // The type of the last line stays in force afterwards; callers that go on with solid lines
        // set it back to 1.
        LineType(s.t[size_t(k)] == slDeviation ? 2 : 1);
        Line(s.e[size_t(k)].x, s.e[size_t(k)].y);
    }
}

void DrawNotch(const DetRec &d, int32_t a, bool punch)
{
    if (!Opt().ShowNotches || a < 1 || a > LastDetPoint(d))
        return;
    const detpoint &p = d.p[a];
    // An external notch has a negative depth; only a depth of zero (and none of the piece's own) makes
    // none.
    float depth = PlotPrm.PlotNotch[1];
    // The piece's own depth is kept in tenths: 50 stands for 5. It is used only when the setting
    // is 0.
    if (depth == 0)
        depth = float(d.inf.vh) * 0.1f;
    if (depth == 0 || !TestBitW(p.t, ptNotch) || IsInvisiblePoint(p))
        return;
    const float g = GetPointAngle(d, a);
    // A point on a straight run passes whatever the limit is; a corner passes only when its angle
    // reaches the limit. With a limit of 0 every point passes.
    if (!(std::fabs(g) < 0.001f || std::fabs(g) >= PlotPrm.PlotNotchMinA))
        return;
    specline s;
    BuildNotchLine(d, a, PlotPrm.PlotTNch ? 1 : 0, s, PlotPrm.PlotVNotch, PlotPrm.PlotNotch[2],
                   PlotPrm.PlotNotch[3], depth);
    if (s.n < 1)
        return;
    // Notches are made in the middle of a contour, so the position is kept and restored at the
    // end. Otherwise the next segment would start from the notch.
    const float savedX = PlotCurX, savedY = PlotCurY;
    if (punch && PlotPrm.PlotPenPunch != 0) {
        // The punch pen is used for this one stroke; the pen before it is put back for the line
        // that follows.
        const int32_t previous = CurrentPlotPen;
        Pen(PlotPrm.PlotPenPunch);
        Move(s.f[1].x, s.f[1].y);
        Line(s.e[1].x, s.e[1].y);
        Pen(previous);
    } else if (punch && s.n == 1 && Model() == 56) {
        const QString code = ISODrawCode;
        ISODrawCode = QStringLiteral("M19");
        Move(s.e[1].x, s.e[1].y);
        Line(s.f[1].x, s.f[1].y);
        // The points have to go out while the notch code is set; flushed later, they would be
        // written with the restored drawing code.
        FlushPlotPoints();
        ISODrawCode = code;
    } else {
        DrawSpecLine(s);
    }
    Move(savedX, savedY);
}

void PointText(int32_t kind, const detpoint &point, const QString &text)
{
    const textsize ts = PointTextSize(point);
    PlotSetTextSize(ts.y, ts.x);
    // The angle is kept in hundredths of a degree: 9000 is 90 degrees, about 1.571 radians.
    const float angle = float(double(point.ax) / 100.0 * std::numbers::pi / 180.0);
    PlotSetTextAngle(angle);
    const int32_t pen = GetPointLineKind(point);
    if (kind != 6) {
        Text(text, pen, point.x, point.y);
        return;
    }
    float x = point.x, y = point.y;
    // A text of kind 6 is a list. "A,B" becomes two lines, the second moved on by text height plus
    // gap at the angle of the text.
    for (const QString &item : text.split(QLatin1Char(','))) {
        Text(item, pen, x, y);
        OffsetPointByAngle(x, y, ts.y + ts.a, angle);
    }
}

void DrawMarkPoint(const DetRec &d, int32_t i, const VarValue &values, const detmark &mark)
{
    const detpoint &p = d.p[i];
    if (!IsMarkPoint(p))
        return;
    if (p.at == -9) {
        LineType(2);
        const float c = float(p.c);
        // A dashed cross whose half length is c: with ct at 1 only the horizontal line is drawn,
        // with ct at 2 both.
        if (p.ct > 0) {
            Move(p.x - c, p.y);
            Line(p.x + c, p.y);
        }
        if (p.ct == 2) {
            Move(p.x, p.y - c);
            Line(p.x, p.y + c);
        }
        LineType(1);
        return;
    }
    if (p.at <= 0)
        return;
    if (mark.tp == 0 || mark.tp == 6) {
        PointText(mark.tp, p, ExpandMarkTemplate(mark.name, values));
    } else if (mark.tp == 1) {
        const QString file = ResolveCase(ResolveDepositoryFile(mark.name));
        // A mark without a name or without its picture file is left out silently, and the listener
        // hears nothing of it.
        if (mark.name.isEmpty() || !QFileInfo(file).isFile())
            return;
        float w = 0, h = 0;
        GetPointMarkSize(d, i, w, h);
        const float angle = GetMarkAngle(mark, d.raxx);
        TPlotCall call{'K', p.x, p.y, 0, mark.name};
        if (PlotCallListener)
            PlotCallListener(call);
        PlotPictureMark(mark, d.mirrd, angle, w, h, p.x, p.y);
    }
}

void SectionPolyline(const detsection &section)
{
    // This model takes a polyline only in pieces, so each chunk is copied into a section of its
    // own and sent alone.
    if (Model() == 13) {
        std::vector<TBlockPoint> chunk;
        auto part = std::make_unique<detsection>();
        int32_t from = 1, next = 0;
        while (from <= section.npoint && BlockProtocolChunk(section, from, chunk, next)) {
            InitDetSection(*part);
            int32_t k = 0;
            for (const TBlockPoint &q : chunk) {
                if (k >= MaxDetPoints)
                    break;
                MakeDetPoint(part->p[size_t(++k)], q.x, q.y);
            }
            part->npoint = uint16_t(k);
            Polyline(*part);
            // Ends the loop when a chunk makes no headway, which would otherwise repeat for ever.
            if (next <= from)
                break;
            from = next;
        }
        return;
    }
    if (section.npoint < 1)
        return;
    Move(section.p[1].x, section.p[1].y);
    // Two points go out as a plain line and a single point as a move only; a polyline starts at
    // three.
    if (section.npoint == 2)
        Line(section.p[2].x, section.p[2].y);
    else if (section.npoint > 2)
        Polyline(section);
}

void PieceTextsAndMarks(DetRec &d, bool withTexts)
{
    if (PageOutput())
        SetColour(PlotTextFont.Color);
    if (withTexts)
        PieceInscription(d);
    // The offset contour and the marks do not depend on withTexts; only the inscription and the
    // grain line do.
    OffsetContour(d);
    if (withTexts)
        GrainLine(d);
    if (Opt().ShowMarks) {
        SpecialInnerLines(d);
        MarkPoints(d);
    }
}

void PieceLines(const DetRec &piece, int32_t pass, bool punch)
{
    DetRec &copy = WorkRecord(WorkLines);
    copy = piece;
    SeamLines(copy);
    InnerLines(copy, pass, punch);
    // The contour comes last because it cuts notch shapes into the copy that the steps before it
    // read.
    ContourPass(copy, pass, punch);
}

void CutterPasses(const DetRec &piece, int32_t workType, bool punch)
{
    BeginPiece(false);
    // Every pass starts from the piece as given: the contour passes cut notch shapes into their copy.
    DetRec &copy = WorkRecord(WorkLines);
    // The piece is copied again for each pass; on a reused copy, a second contour pass would put
    // notch shapes into a contour that already has them.
    const auto pass = [&](int32_t n, bool contour) {
        copy = piece;
        if (contour)
            ContourPass(copy, n, punch);
        else
            InnerLines(copy, n, punch);
    };
    // Work type 0 does everything in this order: drills, inner notches, inner lines, contour
    // notches and the contour last. Types 4, 5 and 6 pick drills, notches or lines, so a job can
    // be split by tool.
    if (workType == 4 || workType == 0)
        pass(4, false);
    if (workType == 5 || workType == 0)
        pass(5, false);
    if (workType == 6 || workType == 0)
        pass(6, false);
    if (workType == 5 || workType == 0)
        pass(5, true);
    if ((workType == 6 || workType == 0) && Opt().ShowContour)
        pass(6, true);
}

void ContourLines(const DetRec &piece, int32_t pass, bool punch)
{
    // A slot of its own, so the piece passed in may itself be the record of one of the other two
    // slots.
    DetRec &copy = WorkRecord(WorkContour);
    copy = piece;
    ContourPass(copy, pass, punch);
}

// Mode 1 draws what is not to be cut, mode 2 cuts, mode 3 draws all in one go and mode 4 runs the
// cutter passes. Only mode 4 looks at workType, and mode 2 has no texts and does not begin a
// piece. Another mode puts out nothing.
void PlotPiece(const DetRec &piece, int32_t mode, bool withTexts, int32_t workType, bool punchNotches)
{
    DetRec &d = WorkRecord(WorkPiece);
    d = piece;
    switch (mode) {
    case 1:
        BeginPiece(false);
        PieceTextsAndMarks(d, withTexts);
        PieceLines(d, 1, punchNotches);
        break;
    case 2:
        // Cutting uses one colour for all lines on page output. The flag has to be set before the
        // ticks and the ring, and it is false when the mode ends.
        PlainColour = true;
        GrainCutTicks(d);
        CentreRing(d);
        PieceLines(d, 2, punchNotches);
        PlainColour = false;
        break;
    case 3:
        BeginPiece(false);
        PieceTextsAndMarks(d, withTexts);
        PieceLines(d, 3, punchNotches);
        break;
    case 4:
        CutterPasses(d, workType, punchNotches);
        break;
    default:
        break;
    }
}
