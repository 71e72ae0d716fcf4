// The canvas output of plots: the Windows-printer model's print job, and lines, texts and polygons drawn on
// the canvas of the printer or the report page (markers, plotting and cutting).
#pragma once

#include "pl_device.h"

#include <QPointF>
#include <QString>

#include <cstdint>
#include <vector>

class TCanvas;
struct detsection;
struct detmark;

// The canvas in use (none outside a page job) and the colour of drawing or cutting lines.
extern TCanvas *PlotCanvas;
extern int32_t PlotCanvasColour;

// False (nothing printed) when no printer can be opened.
bool BeginPrinterPlot(int32_t index, const QString &title);
void EndPrinterPlot();
// Lines start at the canvas's current plot point; both ends in device millimetres.
void CanvasMoveTo(float x, float y);
void CanvasLineTo(TCanvas &canvas, float x, float y);
void CanvasText(TCanvas &canvas, const QString &text);
void CanvasPolygon(TCanvas &canvas, const detsection &section, int32_t fill);
// The picture of a mark stretched to its w x h mm box at (x, y) and turned by angle degrees; a fill mark (ftx)
// fills the polygon (device millimetres) with it as a brush, and without a polygon the picture is drawn as it
// is. False when the picture cannot be read.
bool CanvasPicture(TCanvas &canvas, const QString &file, const std::vector<QPointF> &polygon, const detmark &mark,
                   bool mirror, float angle, float w, float h, float x, float y);

// The output device of the page models 1 and 58; every other model goes to the next device.
TPlotDevice &CanvasOutputDevice(TPlotDevice &next);
