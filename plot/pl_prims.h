// The drawing primitives of a plot job: the current point, clipped lines in the current line type, dashes and
// bridges, the point buffer, pens, widths and line types, and the dispatch of every point to the command form
// of the job's plotter model (markers, plotting and cutting).
#pragma once

#include "pl_device.h"

#include <QString>

#include <cstdint>

constexpr int32_t PlotPointBufferSize = 32000;

extern float PlotCurX, PlotCurY;
extern float PlotPenWidthCur;
extern int32_t PlotLineTypeCur;

// The state every job starts from: empty buffer, current and remembered points, pen 0.
void ResetPlotPrimitives();
void ResetPointBuffer();
// False when the buffer is full and must be flushed.
bool BufferPoint(bool penUp, float x, float y);
int32_t BufferedPointCount();

void PlotToDevice(float &x, float &y);
void DeviceMoveTo(float x, float y);
// A move given in device coordinates (the job end's moves).
void DeviceMoveUnshifted(float x, float y);
void DeviceLineTo(float x, float y);
void FlushPlotPoints();
void BufferMoveTo(float x, float y);

void PlotSetPosition(float x, float y);
void PlotLineTo(float x, float y);
void PlotDashedLine(float dash, float gap, float x, float y);
void PlotBridgedLine(float dash, float gap, float x, float y);
void PlotSolidLine(float x, float y);
void PlotPointMark(bool stroke, float x, float y);

void SelectPlotPen(int32_t n);
void SetPlotPenWidth(float w);
int32_t DeviceLineType(int32_t t);
void SetPlotLineType(int32_t t);

// The text style: character width and height (mm), angle (radians), and the text pen override (0 none).
extern float PlotTextX, PlotTextY, PlotTextA;
extern int32_t PlotTextPenOverride;
// The job draws with one pen only: no pen changes for texts.
extern bool PlotSinglePen;
// Draws a text as strokes of the plot font (or of the vector font file) at (x, y) in the current text style,
// through PlotSetPosition and PlotLineTo; set by the plot font unit.
extern void (*PlotStrokeTextHook)(const QString &text, float x, float y);

void PlotSetTextSize(float height, float width);
void PlotSetTextAngle(float angle);
void PlotSetFont(float angle, float height, float width);
void SetTextPosition(float x, float y);
// The first 255 characters, as the device's OEM code page has them.
QString ToOemText(const QString &text);
void PlotTextRaw(const QString &text, float x, float y);
void PlotLabel(const QString &text, int32_t pen, float x, float y);

struct detsection;
// A closed line of a piece: its outline, and the hatching of style 1..6 (5 and 6 crossed) 5 mm apart.
void HatchSection(const detsection &section, int32_t style);
void PlotMarkSymbol(const detsection &section, int32_t style);
void PlotFillSection(const detsection &section);
struct detmark;
// The symbol of a piece's picture mark: a w x h rectangle at (x, y) turned by angle degrees, with a diamond
// and two cross lines through the midpoints of its sides.
void PlotPictureMark(const detmark &mark, bool mirror, float angle, float width, float height, float x,
                     float y);

float LastFrameLength(bool last);
void PlotFrameAdvance(bool last);
// The flag of the last frame feed, which the next job start passes on.
extern bool PlotLastFrameFlag;

// The device the job framing calls: these primitives. The outputs that are not command files go to the
// output device given here (the silent one until the printer, .STD, block-protocol, report and DXF units
// install theirs).
TPlotDevice &PrimitivesDevice();
void SetPlotOutputDevice(TPlotDevice *device);
