// The DXF R12 (AC1009) writer: a fixed header, tables and blocks, then lines, polylines, circles and texts,
// for the viewer's DXF export of pieces and the DXF-file plot type (markers, plotting and cutting).
#pragma once

#include "d_det.h"

#include <QFile>
#include <QString>

#include <cstdint>
#include <memory>

struct VarValue;

// The file a DXF is written to: a file of its own (OpenDXFFile) or a device the caller owns (the plot job's).
// The first failed write marks it failed and the writes after it are skipped; the caller ends the export.
struct TDXFFile {
    std::unique_ptr<QFile> own;
    QIODevice *dev = nullptr;
    bool failed = false;
    bool Good() const { return dev && !failed; }
};

// The handle counter runs on across the files of a run; the reset is for a fresh run.
QString NextDXFHandle();
void ResetDXFHandles();
// 1 / "acadscaleout", or 1 when the output scale is not above 0.001; 1 again after EndDXFFile.
float DXFCoordFactor();
// A coordinate or radius times the coordinate factor, four decimals, no leading blanks.
QString DXFCoord(float x);

bool OpenDXFFile(TDXFFile &f, const QString &name);
// Writes into a device the caller owns (the settings are read by the caller).
void AttachDXFDevice(TDXFFile &f, QIODevice *dev);
bool BeginDXFEntities(TDXFFile &f);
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
