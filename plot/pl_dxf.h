// The DXF R12 (AC1009) writer: a fixed header, tables and blocks, then lines, polylines, circles and texts,
// for the viewer's DXF export of pieces and the DXF-file plot type (markers, plotting and cutting).
#pragma once

#include "d_det.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct VarValue;
class TPlotDevice;

// The entities of a file whose start is held back until its end: their lines, the extents of everything they
// draw (in the file's numbers) and the layers they use beyond the settings' list, in the order of first use.
struct TDXFHeldEntities {
    QByteArray lines;
    std::vector<int32_t> settingsLayers;
    std::vector<int32_t> usedLayers;
    bool drawn = false;
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
};

// The file a DXF is written to: a file of its own (OpenDXFFile), a device the caller owns, or the plot job's
// output (a sink that reports its failures when the job's file is closed). The first failed write marks it
// failed and the writes after it are skipped; the caller ends the export.
struct TDXFFile {
    std::unique_ptr<QFile> own;
    QIODevice *dev = nullptr;
    std::function<void(const QByteArray &)> sink;
    bool failed = false;
    // Set by BeginHeldDXFEntities: the entities wait here until EndDXFFile.
    std::unique_ptr<TDXFHeldEntities> held;
    // The texts written so far that the ANSI code page, the only one a DXF R12 file knows, could not hold.
    QStringList lost;
    bool Good() const { return (dev || sink) && !failed; }
};

// The handle counter runs on across the files of a run; the reset is for a fresh run.
QString NextDXFHandle();
void ResetDXFHandles();
// 1 / "acadscaleout", or 1 when the output scale is not above 0.001; 1 again after EndDXFFile.
float DXFCoordFactor();
// The viewer's export sets its scale as the factor itself after the file was begun.
void SetDXFCoordFactor(float factor);
// A coordinate or radius times the coordinate factor, four decimals, no leading blanks.
QString DXFCoord(float x);

bool OpenDXFFile(TDXFFile &f, const QString &name);
// Writes into a device the caller owns (the settings are read by the caller).
void AttachDXFDevice(TDXFFile &f, QIODevice *dev);
void AttachDXFSink(TDXFFile &f, std::function<void(const QByteArray &)> sink);
bool BeginDXFEntities(TDXFFile &f);
// As BeginDXFEntities, but the header, tables and blocks are written by EndDXFFile before the entities: the
// header's extents then enclose every entity written and the layer table lists, after the layers of the
// settings, every other layer an entity is on. For a file whose entities are placed anywhere (the viewer's
// export), where the fixed extents and the settings' layers would misdescribe the drawing.
void BeginHeldDXFEntities(TDXFFile &f);
bool WriteDXFLine(TDXFFile &f, const detpoint &p1, const detpoint &p2, int32_t layer);
bool WriteDXFVertex(TDXFFile &f, const detpoint &p, int32_t layer);
bool WriteDXFPolyline(TDXFFile &f, const detsection &s, int32_t layer);
bool WriteDXFCircle(TDXFFile &f, const detpoint &centre, int32_t layer, float radius);
// angle in radians, written in degrees; height and angle are not scaled.
bool WriteDXFText(TDXFFile &f, const QString &text, int32_t layer, float x, float y, float angle,
                  float height);
// One piece. The piece is moved by (dx, dy) when "acadmark" is on; with onlyWhenMarked off (the viewer's
// call) it is moved in any case.
bool WriteDetDXF(TDXFFile &f, DetRec &d, const VarValue &v, float dx, float dy, bool onlyWhenMarked = true);
bool EndDXFFile(TDXFFile &f);
bool CloseDXFFile(TDXFFile &f);

// The output of the DXF-file plot type (model 59) into the job's file: layers from the plot parameters, lines
// and polylines on the layer of the current pen, texts on the text pen's layer. Other models go on to next.
TPlotDevice &DXFOutputDevice(TPlotDevice &next);
