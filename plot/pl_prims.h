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

float LastFrameLength(bool last);
void PlotFrameAdvance(bool last);
// The flag of the last frame feed, which the next job start passes on.
extern bool PlotLastFrameFlag;

// The device the job framing calls: these primitives. The outputs that are not command files go to the
// output device given here (the silent one until the printer, .STD, block-protocol, report and DXF units
// install theirs).
TPlotDevice &PrimitivesDevice();
void SetPlotOutputDevice(TPlotDevice *device);
