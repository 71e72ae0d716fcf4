/*
 * Turns pen moves, lines, texts and hatching into the output of the plotter model named by
 * PlotIO.PlotType. PlotLineTo clips a line, cuts it by the line type and puts points in a shared
 * buffer. FlushPlotPoints sends them through DeviceMoveTo and DeviceLineTo, which add the origin
 * shift and choose the model's command form. Pen, width and line-type changes flush first, so that
 * buffered lines go out under the old setting. Whoever writes straight to the device must flush
 * too, or the order of the output breaks. Labels, hatches and marks are built on these steps.
 */
#include "pl_prims.h"

#include "d_Common.h"
#include "d_det.h"
#include "d_detchord.h"
#include "d_markgeom.h"
#include "p_codepage.h"
#include "pl_dialect.h"
#include "pl_params.h"
#include "pl_plotters.h"
#include "pl_text.h"
#include "pl_writer.h"

#include <cmath>
#include <vector>

// The logical position where the next PlotLineTo starts, before clipping and before the origin
// shift.
float PlotCurX = 0, PlotCurY = 0;
float PlotPenWidthCur = 0.25f;
int32_t PlotLineTypeCur = 0;
bool PlotLastFrameFlag = false;
float PlotTextX = 0, PlotTextY = 0, PlotTextA = 0;
// Holds a zero-based pen for the next label; 0 or less means the job's text pen.
int32_t PlotTextPenOverride = 0;
bool PlotSinglePen = false;
// Draws a text as strokes when the device's own font is off. While it is null such a text leaves
// no output.
void (*PlotStrokeTextHook)(const QString &text, float x, float y) = nullptr;

namespace
{

// Coordinates are kept without the origin shift, which is added only when the buffer is flushed.
struct BufferedPoint {
    float x, y;
    bool penUp;
};

std::vector<BufferedPoint> &Buffer()
{
    static std::vector<BufferedPoint> points;
    return points;
}

// The end of the last device draw and the device's own current point (device coordinates), and the last
// buffered pen-up point.
float LastDrawX = -1000, LastDrawY = -1000;
float DeviceX = 0, DeviceY = 0;
// BufferMoveTo drops a move to this point. PlotLineTo also stores each drawn line's end here, so
// that a path goes on without lifting the pen.
float LastUpX = 0, LastUpY = 0;
// Dashes continue across the segments of a path.
float DashPhase = 0;
// Tells whether DashPhase, a share from 0 to 1, counts within a gap or within a dash.
bool InGap = false;

TPlotDevice *OutputDevice = nullptr;

// Without a device set, calls land on a plain TPlotDevice, so callers need no null test.
TPlotDevice &Output()
{
    static TPlotDevice silent;
    return OutputDevice ? *OutputDevice : silent;
}

// Read at every call: buffered points take the form of the model in force when they are flushed.
int32_t Model()
{
    return PlotIO.PlotType;
}

bool In(int32_t model, std::initializer_list<int32_t> models)
{
    return std::find(models.begin(), models.end(), model) != models.end();
}

// The models whose output has a command form of its own (the .STD file, the block protocol, the three-line,
// relative and U/D forms, ISO blocks, DXF): an HP-GL pen, line-type, text-style or label command would be
// a foreign line in it that its reader stops at. The page models keep an HP-GL copy beside the page.
bool WritesHPGL(int32_t model)
{
    return !In(model, {10, 13, 20, 31, 39, 56, 59});
}

float Distance(float x1, float y1, float x2, float y2)
{
    return std::hypot(x2 - x1, y2 - y1);
}

void BufferPenDown(float x, float y)
{
    // The point is already stored when BufferPoint reports a full buffer, so the flush includes
    // it.
    if (!BufferPoint(false, x, y))
        FlushPlotPoints();
}

// Offers the primitives through the device interface and hands printer, page, block and DXF calls
// on to Output(). It must not be set as the output device itself, because those calls would then
// come back to it without end.
class PrimitivesDeviceImpl final : public TPlotDevice
{
public:
    void SelectPlotPen(int32_t n) override { ::SelectPlotPen(n); }
    void SetPlotLineType(int32_t t) override { ::SetPlotLineType(t); }
    void PenUpMove(float a, float b) override
    {
        // Both are needed: the buffer gets the pen-up, while PlotLineTo takes its start from the
        // logical position.
        BufferMoveTo(a, b);
        PlotSetPosition(a, b);
    }
    void PlotLineTo(float a, float b) override { ::PlotLineTo(a, b); }
    void DeviceMove(float a, float b) override
    {
        // The coordinates are already the device's, so the buffer is skipped, but the points
        // waiting in it have to go out first.
        FlushPlotPoints();
        DeviceMoveUnshifted(a, b);
    }
    void PageEnd(int32_t n) override
    {
        FlushPlotPoints();
        HPGLPageEnd(n);
    }
    void FlushPoints() override { FlushPlotPoints(); }
    void ClearPoints() override { ResetPointBuffer(); }
    void PlotFrameAdvance() override { ::PlotFrameAdvance(PlotLastFrameFlag); }
    void ResetFeedOffset() override {}
    void RepeatLength(float b, float p) override { HPGLRepeatLength(b, p); }
    void SetBridge(float b, float d) override
    {
        BridgeLength = b;
        BridgeDistance = d;
    }
    void SetISOCodes(const QString &m, const QString &d) override
    {
        ISOMoveCode = m;
        ISODrawCode = d;
    }
    void ResetJobState() override
    {
        ResetPlotPrimitives();
        Output().ResetJobState();
    }
    void ForgetPenUpPoint() override
    {
        // A value off the drawing makes the next BufferMoveTo go through even if it repeats the
        // last point.
        LastUpX = -1000;
        LastUpY = -1000;
    }
    void RestartLineCounter() override { Output().RestartLineCounter(); }
    bool BeginPrinterJob(int32_t i, const QString &t) override { return Output().BeginPrinterJob(i, t); }
    void EndPrinterJob() override { Output().EndPrinterJob(); }
    void SetPrinterColour(int32_t c) override { Output().SetPrinterColour(c); }
    void OpenStdFile(const QString &t, float w, float l) override { Output().OpenStdFile(t, w, l); }
    void CloseStdFile() override { Output().CloseStdFile(); }
    void BlockMove(float a, float b) override { Output().BlockMove(a, b); }
    void BlockKnife(bool on) override { Output().BlockKnife(on); }
    void BeginReportPage(float w, float l, int32_t p) override { Output().BeginReportPage(w, l, p); }
    void ShowReportPage() override { Output().ShowReportPage(); }
    void SetDXFPens() override { Output().SetDXFPens(); }
    void BeginDXF() override { Output().BeginDXF(); }
    void FinishDXF() override { Output().FinishDXF(); }
};

} // namespace

void ResetPointBuffer()
{
    Buffer().clear();
}

bool BufferPoint(bool penUp, float x, float y)
{
    std::vector<BufferedPoint> &points = Buffer();
    points.push_back({x, y, penUp});
    // False means that the buffer has reached its limit with this point in it, and that the caller
    // must flush.
    return int32_t(points.size()) < PlotPointBufferSize;
}

int32_t BufferedPointCount()
{
    return int32_t(Buffer().size());
}

// Buffered points are dropped, not drawn. Pen 0 makes the first real pen choice reach the device.
// Line type, pen width and text style keep their values.
void ResetPlotPrimitives()
{
    ResetPointBuffer();
    PlotCurX = PlotCurY = 0;
    DeviceX = DeviceY = 0;
    LastDrawX = LastDrawY = -1000;
    LastUpX = LastUpY = 0;
    CurrentPlotPen = 0;
    DashPhase = 0;
    InGap = false;
}

void PlotToDevice(float &x, float &y)
{
    // The origin moves to the middle of the smaller of frame and picture: with a frame of 1000 and
    // a picture of 600, x = 300 becomes 0 before the plotter's own offset is added.
    if (PlotCentredOrigin) {
        x -= std::min(PlotFrameLength(), PlotPicLength) / 2;
        y -= std::min(PlotSheetY(), PlotPicWidth) / 2;
    }
    x += PlotPrm.PlotOriginX;
    y += PlotPrm.PlotOriginY;
}

void DeviceMoveTo(float x, float y)
{
    PlotToDevice(x, y);
    DeviceMoveUnshifted(x, y);
}

void DeviceMoveUnshifted(float x, float y)
{
    const int32_t model = Model();
    if (model == 5 && std::fabs(x - LastDrawX) <= 0.5f && std::fabs(y - LastDrawY) <= 0.5f) {
        // A move to where the last line ended would only lift and drop the pen.
    } else {
        switch (model) {
        case 10:
        case 13:
            Output().OutputMoveTo(x, y);
            break;
        case 20:
            NumLineMove(x, y);
            break;
        case 31:
            RelMoveTo(x, y);
            break;
        case 39:
            UDMoveTo(x, y);
            break;
        case 56:
            ISOMoveTo(x, y);
            break;
        // Model 59 gets its lines straight from PlotLineTo, so a flushed point has nothing to send
        // here.
        case 59:
            break;
        case 1:
        case 58:
            Output().OutputMoveTo(x, y);
            HPGLMoveTo(x, y);
            break;
        default:
            HPGLMoveTo(x, y);
            break;
        }
    }
    // After a move there is no line end to compare with, so the skip for model 5 applies only to a
    // move that directly follows a line.
    LastDrawX = LastDrawY = -1000;
    DeviceX = x;
    DeviceY = y;
}

void DeviceLineTo(float x, float y)
{
    // Taken before the update below. DeviceX and DeviceY already include the origin shift, so both
    // ends of the dashed form are in device coordinates.
    const float fromX = DeviceX, fromY = DeviceY;
    PlotToDevice(x, y);
    switch (Model()) {
    case 1:
    case 58:
        Output().OutputLineTo(x, y);
        HPGLLineTo(x, y);
        break;
    case 10:
    case 13:
        Output().OutputLineTo(x, y);
        break;
    case 20:
        if (PlotLineTypeCur == 3 || PlotLineTypeCur == 4)
            NumLineDashed(fromX, fromY, x, y);
        else
            NumLineDraw(x, y);
        break;
    case 31:
        RelLineTo(x, y);
        break;
    case 39:
        UDLineTo(x, y);
        break;
    case 56:
        ISOLineTo(x, y);
        break;
    case 59:
        break;
    default:
        HPGLLineTo(x, y);
        break;
    }
    LastDrawX = x;
    LastDrawY = y;
    DeviceX = x;
    DeviceY = y;
}

void FlushPlotPoints()
{
    std::vector<BufferedPoint> points;
    // The buffer is emptied before anything is sent, so each point goes out once.
    points.swap(Buffer());
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        const BufferedPoint &p = points[i];
        // Of several pen-ups in a row only the last is sent: up 10,10, up 20,20, down 30,20 gives
        // one move to 20,20 and one line. A pen-up at the very end is sent too, which PlotTextRaw
        // needs to bring the pen to the start of a label.
        if (!p.penUp)
            DeviceLineTo(p.x, p.y);
        else if (i + 1 == n || !points[i + 1].penUp)
            DeviceMoveTo(p.x, p.y);
    }
}

void BufferMoveTo(float x, float y)
{
    if (x == LastUpX && y == LastUpY)
        return;
    LastUpX = x;
    LastUpY = y;
    if (!BufferPoint(true, x, y))
        FlushPlotPoints();
}

// Moves no pen: the pen-up is buffered only when PlotLineTo knows the clipped start.
void PlotSetPosition(float x, float y)
{
    PlotCurX = x;
    PlotCurY = y;
}

void PlotLineTo(float x, float y)
{
    plotsegment clipped;
    // A line wholly outside the clip draws nothing but still moves the logical position.
    if (ClipPlotSegment(PlotClip, {PlotCurX, PlotCurY, x, y}, clipped)) {
        if (Model() != 59) {
            BufferMoveTo(clipped.x1, clipped.y1);
            switch (PlotLineTypeCur) {
            case 3:
                PlotDashedLine(PlotPrm.PlotDashLen, PlotPrm.PlotDashDist, clipped.x2, clipped.y2);
                break;
            case 8:
                // Type 8 draws 10 and leaves a bridge of 1 undrawn.
                PlotBridgedLine(10, 1, clipped.x2, clipped.y2);
                break;
            default:
                PlotSolidLine(clipped.x2, clipped.y2);
                break;
            }
            // With the end remembered, a segment that starts here adds no pen-up, and the path
            // stays in one piece.
            LastUpX = clipped.x2;
            LastUpY = clipped.y2;
        } else {
            // This model takes the clipped line directly, with no buffer, dashes or origin shift.
            Output().OutputMoveTo(clipped.x1, clipped.y1);
            Output().OutputLineTo(clipped.x2, clipped.y2);
        }
    }
    // The unclipped end is kept, so the next segment starts from the true corner and is clipped on
    // its own.
    PlotCurX = x;
    PlotCurY = y;
}

void PlotDashedLine(float dash, float gap, float x, float y)
{
    // The start is the clipped start, which BufferMoveTo has just remembered.
    const float sx = LastUpX, sy = LastUpY;
    float d = Distance(sx, sy, x, y);
    // Too short to give a direction; the zero length also avoids a division by zero.
    if (d <= 0.1f)
        d = 0;
    const float ux = d > 0 ? (x - sx) / d : 0, uy = d > 0 ? (y - sy) / d : 0;
    float px = sx, py = sy;
    while (true) {
        // What is left of the current dash or gap. With dash 10 and gap 5, a line of 23 draws 0 to
        // 10, skips to 15 and draws the last 8. The phase is then 0.8, so the next segment first
        // draws the missing 2.
        const float step = (1 - DashPhase) * (InGap ? gap : dash);
        if (step > d)
            break;
        DashPhase = 0;
        // The lower bound makes the loop advance even when the dash or gap length is zero.
        const float s = std::max(step, 0.01f);
        px += ux * s;
        py += uy * s;
        if (InGap)
            BufferMoveTo(px, py);
        else
            BufferPenDown(px, py);
        InGap = !InGap;
        d -= s;
    }
    if (!InGap)
        BufferPenDown(x, y);
    // A zero length leaves the phase alone, since it can't be divided by.
    const float unit = InGap ? gap : dash;
    if (unit > 0) {
        DashPhase += d / unit;
        while (DashPhase > 1)
            DashPhase -= 1;
    }
}

// Each line begins with a gap, and nothing carries over to the next one. With dash 10 and gap 1, a
// line of 25 leaves 0 to 1 and 11 to 12 undrawn; the remaining 3 join the last dash. A line
// shorter than 11 is drawn whole.
void PlotBridgedLine(float dash, float gap, float x, float y)
{
    float px = LastUpX, py = LastUpY;
    float left = Distance(px, py, x, y);
    if (left > 0) {
        const float ux = (x - px) / left, uy = (y - py) / left;
        while (left >= dash + gap) {
            px += ux * gap;
            py += uy * gap;
            BufferMoveTo(px, py);
            px += ux * dash;
            py += uy * dash;
            BufferPenDown(px, py);
            left -= dash + gap;
        }
    }
    BufferPenDown(x, y);
}

void PlotSolidLine(float x, float y)
{
    // A solid line ends the dash pattern, so the next dashed line starts with a full dash.
    DashPhase = 0;
    InGap = false;
    BufferPenDown(x, y);
}

void PlotPointMark(bool stroke, float x, float y)
{
    PlotSetPosition(x, y);
    // Without stroke this is a line of zero length at the point; with it the line runs 2 along x.
    // Both pass through the clip.
    PlotLineTo(stroke ? x + 2 : x, y);
}

void SelectPlotPen(int32_t n)
{
    if (n == CurrentPlotPen)
        return;
    FlushPlotPoints();
    const int32_t model = Model();
    if (In(model, {1, 9, 16, 23, 24, 25, 26, 32, 43, 44, 46, 51, 54, 55, 58, 60}))
        PlotWriteLine(HPGLPenUpState());
    // Model 25 counts its pens from one lower, so pen 1 is sent as 0.
    if (model == 25)
        PlotWriteLine(HPGLSelectPen(n - 1));
    else if (!WritesHPGL(model) || In(model, {26, 38, 42})) {
        // these devices take no pen command
    } else if (In(model, {47, 52, 54, 60}))
        HPGLDeferPen(n);
    else
        PlotWriteLine(HPGLSelectPen(n));
    // Remembered even where no command was written, because the line-type command takes this
    // number.
    CurrentPlotPen = n;
}

void SetPlotPenWidth(float w)
{
    // The stored width stays as it was, so small changes are measured from the last width
    // accepted.
    if (std::fabs(w - PlotPenWidthCur) < 0.01f)
        return;
    FlushPlotPoints();
    if (In(Model(), {6, 17, 19, 34}))
        PlotWriteLine(HPGLPenWidth(w));
    PlotPenWidthCur = w;
}

// Only type 2 is translated. Type 3 makes PlotLineTo cut the dashes itself, while type 4 sends
// whole lines and leaves the dashes to the output form.
int32_t DeviceLineType(int32_t t)
{
    if (t != 2)
        return t;
    if (PlotPrm.PlotProgDash)
        return 3;
    const int32_t model = Model();
    if (In(model, {6, 10, 17, 19, 24, 25, 34, 43, 44, 51, 55}))
        return 3;
    if (model == 1 || model == 58)
        return PlotPrm.PlotUseTEMPModColor ? 3 : 4;
    return 4;
}

void SetPlotLineType(int32_t t)
{
    if (t == PlotLineTypeCur)
        return;
    FlushPlotPoints();
    // The translated type is stored, so PlotLineTo never meets a 2 set from here.
    PlotLineTypeCur = DeviceLineType(t);
    // The other forms draw the program's dashes from the line type, or have none.
    if (WritesHPGL(Model()))
        PlotWriteLine(HPGLLineType(CurrentPlotPen, PlotLineTypeCur));
}

namespace
{

// Style commands are written only for the device's own font; otherwise the size and angle live in
// the variables alone.
bool OwnFontWritesStyle()
{
    return PlotPrm.PlotTextOwnFont && WritesHPGL(Model()) && !In(Model(), {36, 38, 41, 42, 54, 60});
}

bool PageModel()
{
    return Model() == 1 || Model() == 58;
}

} // namespace

void PlotSetTextSize(float height, float width)
{
    PlotTextY = height;
    PlotTextX = width;
    PlotFont.Y = height;
    PlotFont.X = width;
    if (OwnFontWritesStyle()) {
        FlushPlotPoints();
        // Width goes first here, the reverse of this method's own parameters.
        PlotWriteLine(HPGLCharSize(width, height));
    }
}

void PlotSetTextAngle(float angle)
{
    PlotTextA = angle;
    PlotFont.a = angle;
    if (OwnFontWritesStyle()) {
        FlushPlotPoints();
        PlotWriteLine(HPGLDirectionOfAngle(angle));
    }
}

void PlotSetFont(float angle, float height, float width)
{
    PlotSetTextSize(height, width);
    PlotSetTextAngle(angle);
}

void SetTextPosition(float x, float y)
{
    if (PageModel()) {
        PlotSetPosition(x, y);
        return;
    }
    // Other models start one text height back along the writing direction: at angle 0 and height
    // 10, x = 100 becomes 90. The angle is in radians.
    PlotSetPosition(x - PlotTextY * std::cos(PlotTextA), y - PlotTextY * std::sin(PlotTextA));
}

QString ToOemText(const QString &text)
{
    // The OEM bytes are read back as ANSI so that they fit an ordinary string; text past 255
    // characters is cut off.
    return FromAnsi(ToOem(text.left(255)));
}

void PlotTextRaw(const QString &text, float x, float y)
{
    const QString t = PlotPrm.PlotTextTranslit ? TransliterateForPlot(text) : text;
    SetTextPosition(x, y);
    if (!PlotPrm.PlotTextOwnFont) {
        // The hook gets the caller's point, not the one set back by SetTextPosition.
        if (PlotStrokeTextHook)
            PlotStrokeTextHook(t, x, y);
        return;
    }
    // A label is written where the pen stands, so the move has to reach the device before it.
    BufferMoveTo(PlotCurX, PlotCurY);
    FlushPlotPoints();
    const int32_t model = Model();
    // Page models draw the text on the page and then reach the default case below, which writes
    // the label into the HP-GL copy as well.
    if (PageModel())
        Output().OutputText(t, PlotCurX, PlotCurY);
    switch (model) {
    case 7:
    case 11:
    case 12:
    case 33:
        HPGLWriteLabel(ToOemText(t));
        break;
    // These models get no text here when the device font is chosen.
    case 10:
    case 20:
    case 36:
    case 38:
    case 39:
    case 41:
    case 42:
    case 56:
        break;
    case 13:
    case 59:
        Output().OutputText(t, PlotCurX, PlotCurY);
        break;
    case 31:
        RelLabel(t, PlotTextY, PlotTextA);
        break;
    default:
        HPGLWriteLabel(t);
        break;
    }
}

void PlotLabel(const QString &text, int32_t pen, float x, float y)
{
    if (TrimStr(text).isEmpty())
        return;
    // The text's box, along the direction over the characters and across over the height.
    const float length = float(text.size()) * PlotTextX;
    // Two characters of width 5 and height 8 at 100,50 cover 100 to 110 by 50 to 58 at angle 0,
    // and 92 to 100 by 50 to 60 at a right angle.
    const float c = std::cos(PlotTextA), s = std::sin(PlotTextA);
    const float xs[4] = {x, x + length * c, x - PlotTextY * s, x + length * c - PlotTextY * s};
    const float ys[4] = {y, y + length * s, y + PlotTextY * c, y + length * s + PlotTextY * c};
    const plotsegment box{*std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4),
                          *std::max_element(xs, xs + 4), *std::max_element(ys, ys + 4)};
    if (!ClipHits(PlotClip, box))
        return;
    // The values are unchanged, but this writes the style again so that it stands before the
    // label.
    PlotSetFont(PlotTextA, PlotTextY, PlotTextX);
    if (PlotPenWidthSettable)
        SetPlotPenWidth(PlotPrm.PlotTextPW);
    const bool pens = PlotPenCount >= 2 && !PlotSinglePen;
    if (pens) {
        // Only plotters with more than seven pens follow the pen passed in; the others use a pen
        // set beforehand or the text pen.
        if (PlotPenCount > 7)
            PlotTextPenOverride = pen;
        SelectPlotPen(PlotTextPenOverride <= 0 ? PlotPrm.PlotPenText : PlotTextPenOverride + 1);
    }
    PlotTextRaw(text, x, y);
    // Width and pen go back to the job's drawing values, not to those in force before the call.
    if (PlotPenWidthSettable)
        SetPlotPenWidth(PlotPrm.PlotPenWidth);
    if (pens)
        SelectPlotPen(PlotPrm.PlotPenN);
    PlotTextPenOverride = 0;
}

void HatchSection(const detsection &section, int32_t style)
{
    const int32_t n = section.npoint;
    if (n < 1)
        return;
    // Points count from 1. The outline runs from the first to the last with no closing line added.
    PlotSetPosition(section.p[1].x, section.p[1].y);
    for (int32_t i = 2; i <= n; ++i)
        PlotLineTo(section.p[i].x, section.p[i].y);
    float x1 = section.p[1].x, x2 = x1, y1 = section.p[1].y, y2 = y1;
    for (int32_t i = 2; i <= n; ++i) {
        x1 = std::min(x1, section.p[i].x);
        x2 = std::max(x2, section.p[i].x);
        y1 = std::min(y1, section.p[i].y);
        y2 = std::max(y2, section.p[i].y);
    }
    // 1 is level, 2 upright, 3 and 4 are the two diagonals, 5 and 6 are crossed pairs. Any other
    // style leaves just the outline.
    std::vector<int32_t> kinds;
    if (style >= 1 && style <= 4)
        kinds = {style};
    else if (style == 5)
        kinds = {1, 2};
    else if (style == 6)
        kinds = {3, 4};
    const float h = y2 - y1;
    const auto hatchLine = [&section, n](float ax, float ay, float bx, float by) {
        detpoint a, b;
        a.x = ax;
        a.y = ay;
        b.x = bx;
        b.y = by;
        int32_t count = 0;
        std::vector<detpoint> crossings;
        ContourLineCrossings(section.p, n, a, count, crossings, b);
        // Crossings are used in pairs, entry and exit, so the stretch between the second and third
        // stays empty. A last one without a partner is ignored.
        for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
            PlotSetPosition(crossings[k].x, crossings[k].y);
            PlotLineTo(crossings[k + 1].x, crossings[k + 1].y);
        }
    };
    constexpr float Step = 5;
    for (const int32_t kind : kinds) {
        for (int32_t k = 0;; ++k) {
            // Multiplied rather than summed, so rounding errors don't build up over many lines.
            const float d = float(k) * Step;
            if (kind == 1) {
                if (y1 + d > y2)
                    break;
                hatchLine(x1, y1 + d, x2, y1 + d);
            } else if (kind == 2) {
                if (x1 + d > x2)
                    break;
                hatchLine(x1 + d, y1, x1 + d, y2);
            } else if (kind == 3) {
                // Diagonals start one box height to the left so that the upper left corner is
                // covered. A box 20 wide and 10 high takes offsets 0 to 30, which is seven lines.
                if (x1 - h + d > x2)
                    break;
                hatchLine(x1 - h + d, y1, x1 + d, y2);
            } else {
                if (x1 - h + d > x2)
                    break;
                hatchLine(x1 + d, y1, x1 - h + d, y2);
            }
        }
    }
}

void PlotMarkSymbol(const detsection &section, int32_t style)
{
    if (!PageModel()) {
        HatchSection(section, style);
        return;
    }
    FlushPlotPoints();
    // The points are shifted in a copy because the section is the caller's, and this path bypasses
    // DeviceLineTo, which would add the shift.
    auto copy = std::make_unique<detsection>(section);
    for (int32_t i = 1; i <= copy->npoint; ++i)
        PlotToDevice(copy->p[i].x, copy->p[i].y);
    Output().OutputSection(*copy, style);
}

void PlotFillSection(const detsection &section)
{
    FlushPlotPoints();
    // Other models get no fill, only the flush.
    if (Model() == 13 || Model() == 59)
        Output().OutputSection(section, 0);
}

void PlotPictureMark(const detmark &mark, bool mirror, float angle, float width, float height, float x,
                     float y)
{
    if (mark.tp == 0 || mark.tp == 6)
        return;
    // The angle is in degrees. Page models take the real picture only at quarter turns, within
    // 0.001; otherwise the frame symbol below stands in for it.
    if (PageModel() && std::fabs(angle - 90 * std::nearbyint(angle / 90)) < 0.001f) {
        FlushPlotPoints();
        Output().OutputPicture(mark, mirror, angle, width, height, x, y);
        return;
    }
    const std::array<QPointF, 4> c = CalcTurnedRect(mirror, x, y, width, height, angle);
    std::array<QPointF, 4> m;
    // The middles of the four sides: they form the inner rhombus, and opposite ones are joined
    // into a cross.
    for (size_t i = 0; i < 4; ++i)
        m[i] = (c[i] + c[(i + 1) % 4]) / 2;
    const auto polygon = [](const std::array<QPointF, 4> &p) {
        PlotSetPosition(float(p[0].x()), float(p[0].y()));
        // The index wraps at 4 to draw the closing side.
        for (size_t i = 1; i <= 4; ++i)
            PlotLineTo(float(p[i % 4].x()), float(p[i % 4].y()));
    };
    polygon(c);
    polygon(m);
    for (size_t i = 0; i < 2; ++i) {
        PlotSetPosition(float(m[i].x()), float(m[i].y()));
        PlotLineTo(float(m[i + 2].x()), float(m[i + 2].y()));
    }
}

float LastFrameLength(bool last)
{
    if (!last)
        return PlotFrameLength();
    // The last frame holds what the full ones leave: a picture of 2500 in three frames of 1000
    // gives 500.
    return float(RoundHalfEven(PlotPicLength - float(PlotFrameCount() - 1) * PlotFrameLength()));
}

void PlotFrameAdvance(bool last)
{
    FlushPlotPoints();
    // Model 35 feeds frame by frame, model 45 by the whole picture plus 1. Other models are only
    // flushed.
    if (Model() == 35)
        NeonFeed(int32_t(RoundHalfEven(LastFrameLength(last))));
    else if (Model() == 45)
        NeonFeed(int32_t(RoundHalfEven(PlotPicLength)) + 1);
    PlotLastFrameFlag = last;
}

TPlotDevice &PrimitivesDevice()
{
    static PrimitivesDeviceImpl device;
    return device;
}

void SetPlotOutputDevice(TPlotDevice *device)
{
    // The pointer is not owned, so the device must live until another is set; null brings back the
    // silent one.
    OutputDevice = device;
}
