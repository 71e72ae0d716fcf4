// The device side of a plot job as the job framing sees it: the drawing primitives of the command writer and
// the outputs that are not command files (printer, .STD file, block protocol, report page, DXF) (markers,
// plotting and cutting).
#pragma once

#include <QString>

#include <cstdint>

// Every operation does nothing here; the units that drive each output install their own device at start-up,
// and tests install a recording one. Points are (along, across) in mm.
class TPlotDevice
{
public:
    virtual ~TPlotDevice() = default;

    // Drawing primitives.
    virtual void SelectPlotPen(int32_t) {}
    virtual void SetPlotLineType(int32_t) {}
    // A buffered pen-up move and a clipped line in plot coordinates, and a move in device coordinates without
    // the origin shift.
    virtual void PenUpMove(float, float) {}
    virtual void PlotLineTo(float, float) {}
    virtual void DeviceMove(float, float) {}
    virtual void PageEnd(int32_t) {}
    virtual void FlushPoints() {}
    virtual void ClearPoints() {}
    virtual void PlotFrameAdvance() {}
    virtual void ResetFeedOffset() {}
    // The bridge command of model 2, and the bridge length and distance of line type 7 (model 46).
    virtual void RepeatLength(float, float) {}
    virtual void SetBridge(float, float) {}
    virtual void SetISOCodes(const QString &, const QString &) {}
    // The current point, the remembered pen-up point and the pen of the writer at the start of a job.
    virtual void ResetJobState() {}
    virtual void ForgetPenUpPoint() {}
    virtual void RestartLineCounter() {}

    // Outputs that are not command files.
    virtual bool BeginPrinterJob(int32_t, const QString &) { return true; }
    virtual void EndPrinterJob() {}
    virtual void SetPrinterColour(int32_t) {}
    virtual void OpenStdFile(const QString &, float, float) {}
    virtual void CloseStdFile() {}
    virtual void BlockMove(float, float) {}
    virtual void BlockKnife(bool) {}
    virtual void BeginReportPage(float, float, int32_t) {}
    virtual void ShowReportPage() {}
    // The move and draw of the outputs that are not command files (canvas, .STD file, block protocol, DXF),
    // in device coordinates.
    virtual void OutputMoveTo(float, float) {}
    virtual void OutputLineTo(float, float) {}
    // A text at the current point in the current text style (canvas, block protocol, DXF).
    virtual void OutputText(const QString &, float, float) {}
    // A closed line of a piece: a filled polygon in the style on the canvas (device coordinates), a polyline
    // of the block protocol or the DXF file.
    virtual void OutputSection(const struct detsection &, int32_t) {}
    // The picture of a mark turned by a whole quarter, drawn by the canvas.
    virtual void OutputPicture(const struct detmark &, bool, float, float, float, float, float) {}
    virtual void SetDXFPens() {}
    virtual void BeginDXF() {}
    virtual void FinishDXF() {}
};

// The device in use; the silent one until another is installed.
TPlotDevice &PlotDevice();
// Installs a device (not owned; nullptr restores the silent one).
void SetPlotDevice(TPlotDevice *device);
