/*
 * Draws plots on the canvas of a printer or a report page. One device object stands in front of
 * the next output device: it carries out the drawing calls of the two page models itself and
 * passes those of other models on. Starting and ending a print job sets and clears the shared
 * canvas pointer, and while that is null a page model's lines, texts, polygons and pictures are
 * dropped. Coordinates stay in device millimetres until something is drawn and only then become
 * pixels, so the scale has to be set first.
 */
#include "pl_canvas.h"

#include "d_Common.h"
#include "d_det.h"
#include "d_markgeom.h"
#include "d_syst.h"
#include "p_bitmap.h"
#include "p_canvas.h"
#include "p_path.h"
#include "p_printer.h"
#include "pl_dialect.h"
#include "pl_frpage.h"
#include "pl_params.h"
#include "pl_plotters.h"
#include "pl_prims.h"
#include "pl_text.h"
#include "v_colors.h"

#include <QImage>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

TCanvas *PlotCanvas = nullptr;
int32_t PlotCanvasColour = clBlack;

namespace
{

// The plot point in device millimetres, not pixels; the canvas's own position is set anew for each
// line.
float CanvasX = 0, CanvasY = 0;

// x and y are copies, so the caller keeps its millimetres when PlotToCanvas changes them.
QPoint ToPixels(float x, float y)
{
    PlotToCanvas(x, y);
    return {MMToPixelX(x), MMToPixelY(y)};
}

// A text with a pen of its own is written in that pen's line colour, as the settings hold it now.
int32_t TextPenColour(int32_t pen)
{
    auto scheme = std::make_unique<TMyColor>();
    InitLineColors(*scheme);
    return scheme->LineColor(pen);
}

bool PageModel()
{
    return PlotIO.PlotType == 1 || PlotIO.PlotType == 58;
}

class CanvasDevice final : public TPlotDevice
{
public:
    explicit CanvasDevice(TPlotDevice &next) : next_(next) {}

    bool BeginPrinterJob(int32_t i, const QString &t) override { return BeginPrinterPlot(i, t); }
    void EndPrinterJob() override { EndPrinterPlot(); }
    void SetPrinterColour(int32_t c) override { PlotCanvasColour = c; }
    void OutputMoveTo(float x, float y) override
    {
        if (PageModel())
            CanvasMoveTo(x, y);
        else
            next_.OutputMoveTo(x, y);
    }
    void OutputLineTo(float x, float y) override
    {
        if (!PageModel())
            next_.OutputLineTo(x, y);
        else if (PlotCanvas)
            CanvasLineTo(*PlotCanvas, x, y);
    }
    void OutputText(const QString &text, float x, float y) override
    {
        if (!PageModel()) {
            next_.OutputText(text, x, y);
            return;
        }
        // CanvasText writes at the plot point, so the point is moved first; it stays there for
        // whatever is drawn next.
        CanvasMoveTo(x, y);
        if (PlotCanvas)
            CanvasText(*PlotCanvas, text);
    }
    void OutputSection(const detsection &s, int32_t style) override
    {
        if (!PageModel())
            next_.OutputSection(s, style);
        else if (PlotCanvas)
            CanvasPolygon(*PlotCanvas, s, style);
    }
    void OutputPicture(const detmark &m, bool mirror, float angle, float w, float h, float x, float y) override
    {
        if (!PageModel()) {
            next_.OutputPicture(m, mirror, angle, w, h, x, y);
            return;
        }
        // The polygon is passed empty, so from here even a fill mark is drawn as a plain picture.
        // A mark without a file name draws nothing.
        if (PlotCanvas && !m.name.isEmpty())
            CanvasPicture(*PlotCanvas, ResolveCase(ResolveDepositoryFile(m.name)), {}, m, mirror, angle, w, h, x, y);
    }
    void ResetJobState() override { next_.ResetJobState(); }
    void OpenStdFile(const QString &t, float w, float l) override { next_.OpenStdFile(t, w, l); }
    void CloseStdFile() override { next_.CloseStdFile(); }
    void BlockMove(float x, float y) override { next_.BlockMove(x, y); }
    void BlockKnife(bool on) override { next_.BlockKnife(on); }
    // The job's length and width come in that order from the framing.
    void BeginReportPage(float w, float l, int32_t p) override
    {
        // BeginReportPagePlot takes the two sizes in the opposite order; the next device gets them
        // as they came.
        if (PlotIO.PlotType == 58 && FastReportEnabled())
            BeginReportPagePlot(l, w, p);
        else
            next_.BeginReportPage(w, l, p);
    }
    void ShowReportPage() override
    {
        if (PlotIO.PlotType == 58)
            ShowReportPagePlot();
        else
            next_.ShowReportPage();
    }
    void SetDXFPens() override { next_.SetDXFPens(); }
    void BeginDXF() override { next_.BeginDXF(); }
    void FinishDXF() override { next_.FinishDXF(); }

private:
    TPlotDevice &next_;
};

} // namespace

bool BeginPrinterPlot(int32_t index, const QString &title)
{
    TPrinter &printer = Printer();
    // A job already running only gets a new page: canvas, scale and title stay those of its first
    // page, and index and title are ignored.
    if (printer.Printing()) {
        printer.NewPage();
        return true;
    }
    // With two printers an index of 5 becomes 1. With none the upper bound is -1, so the index is
    // -1 too.
    printer.PrinterIndex = std::clamp(index, -1, int32_t(printer.Printers().size()) - 1);
    printer.Title = title;
    if (!printer.BeginDoc())
        return false;
    // The scale is pixels per millimetre: 600 dpi gives about 23.62. It has to be set before the
    // first conversion to pixels.
    SetCanvasScale(float(printer.DpiX()) / 25.4f, float(printer.DpiY()) / 25.4f);
    PlotCanvas = &printer.Canvas();
    PlotCanvas->MoveTo(0, 0);
    PlotCanvas->LineTo(1, 1);
    return true;
}

void EndPrinterPlot()
{
    TPrinter &printer = Printer();
    if (printer.Printing())
        printer.EndDoc();
    // Cleared even when no job was running, so that later drawing calls find no canvas.
    PlotCanvas = nullptr;
}

void CanvasMoveTo(float x, float y)
{
    CanvasX = x;
    CanvasY = y;
}

void CanvasLineTo(TCanvas &canvas, float x, float y)
{
    // The whole pen is put back at the end, because the canvas is shared with polygons that use
    // its current pen.
    const TCanvasPen saved = canvas.Pen;
    canvas.Pen.Width = PlotPrm.PlotPenPix;
    canvas.Pen.Color = PlotCanvasColour;
    TPenStyle style = TPenStyle::psSolid;
    if (PlotCutting) {
        // The canvas has no dash-dot patterns; those types are drawn dashed.
        const int32_t t = PlotPrm.PlotWinCutType;
        style = t == 1 ? TPenStyle::psDot : (t >= 2 && t <= 4) ? TPenStyle::psDash : TPenStyle::psSolid;
    } else if (PlotLineTypeCur == 3 || PlotLineTypeCur == 4) {
        style = TPenStyle::psDash;
    }
    canvas.Pen.Style = style;
    const QPoint from = ToPixels(CanvasX, CanvasY), to = ToPixels(x, y);
    canvas.MoveTo(from.x(), from.y());
    canvas.LineTo(to.x(), to.y());
    canvas.Pen = saved;
    // The end becomes the next start in millimetres, so a chain of lines does not add up pixel
    // rounding.
    CanvasMoveTo(x, y);
}

void CanvasText(TCanvas &canvas, const QString &text)
{
    const TCanvasFont saved = canvas.Font;
    canvas.Font.Name = PlotTextFont.Name;
    canvas.Font.Color = PlotTextPenOverride > 0 ? TextPenColour(PlotTextPenOverride) : PlotCanvasColour;
    // On a turned page the text is turned back a quarter: a text at angle 0 gets -pi/2, which is
    // an escapement of -900 tenths of a degree.
    const double angle = PlotFont.a - (PlotPrm.PlotWR90 ? std::numbers::pi / 2 : 0.0);
    canvas.Font.Escapement = int32_t(RoundHalfEven(angle * 1800.0 / std::numbers::pi));
    canvas.Font.Height = MMToPixelY(PlotFont.Y);
    canvas.Font.Width = MMToPixelX(PlotFont.X);
    const QPoint at = ToPixels(CanvasX, CanvasY);
    canvas.TextOut(at.x(), at.y(), text);
    canvas.Font = saved;
}

void CanvasPolygon(TCanvas &canvas, const detsection &section, int32_t fill)
{
    std::vector<QPoint> points;
    // The section's points count from 1, so p[npoint] is the last one and p[0] is not used.
    for (int32_t i = 1; i <= section.npoint; ++i)
        points.push_back(ToPixels(section.p[i].x, section.p[i].y));
    const TCanvasBrush saved = canvas.Brush;
    // A fill takes the colour of the current pen. Style 0 leaves the brush colour alone and only
    // changes its style.
    if (fill != 0)
        canvas.Brush.Color = canvas.Pen.Color;
    canvas.Brush.Style = FillTypeToBrushStyle(fill);
    canvas.Polygon(points);
    canvas.Brush = saved;
}

bool CanvasPicture(TCanvas &canvas, const QString &file, const std::vector<QPointF> &polygon, const detmark &mark,
                   bool mirror, float angle, float w, float h, float x, float y)
{
    const float a = angle + (PlotPrm.PlotWR90 ? 90.0f : 0.0f);
    // A box that rounds to no pixels in either direction cannot hold a picture and counts as a
    // failure.
    const int32_t pw = std::abs(MMToPixelX(w)), ph = std::abs(MMToPixelY(h));
    if (pw <= 0 || ph <= 0)
        return false;
    QImage picture;
    if (!LoadTurnedPicture(file, mirror, picture, clWhite, pw, ph, a) || picture.isNull())
        return false;
    // The 90 degrees added above and this half turn make 270, which is the same as the -90 that
    // CanvasText uses on a turned page.
    if (PlotPrm.PlotWR90)
        RotateBitmap(picture, false, clWhite, std::numbers::pi);
    float left = 0, top = 0, bw = 0, bh = 0;
    CalcTurnedRectBounds(mirror, x, y, w, h, a, left, top, bw, bh);
    // The box's corner on the page is its corner nearest the page origin, however the page is turned.
    const QPoint c1 = ToPixels(left, top), c2 = ToPixels(left + bw, top - bh);
    const QPoint at(std::min(c1.x(), c2.x()), std::min(c1.y(), c2.y()));
    if (mark.ftx != 0 && polygon.size() >= 3) {
        std::vector<QPoint> points;
        for (const QPointF &p : polygon)
            points.push_back(ToPixels(float(p.x()), float(p.y())));
        const TCanvasBrush saved = canvas.Brush;
        canvas.Brush.Style = TBrushStyle::bsSolid;
        canvas.Brush.Color = 0xFF0000; // blue
        canvas.Brush.Bitmap = picture;
        // The pattern starts at the corner of the mark's box, so the picture lies where it would
        // without a polygon.
        canvas.Brush.Origin = at;
        canvas.Polygon(points);
        canvas.Brush = saved;
        return true;
    }
    canvas.Draw(at.x(), at.y(), picture);
    return true;
}

TPlotDevice &CanvasOutputDevice(TPlotDevice &next)
{
    // Built on the first call and bound to that call's next device; a different argument later has
    // no effect. The next device must outlive it.
    static CanvasDevice device(next);
    return device;
}
