// The order in which the placed pieces of a marker are drawn, cut, drilled and notched, each piece placed in
// plot coordinates before it is plotted, and the smart cut along the marker's cutting trace (markers,
// plotting and cutting).
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

struct fullmark;

// Reads the marker of a job file (a name in the current plotter's queue folder, or a path); a file that is
// missing or cannot be read is reported once and gives false.
bool ReadJobMarker(fullmark &marker, const QString &jobFile);
// T is the title offset along the marker. False when the job file could not be read.
bool PlotMarkerPieces(fullmark &marker, const QString &jobName, bool readJobFile, bool cutting, float T);
void PlotMarkerPasses(fullmark &marker, bool cutting, float T);
void PlotPiecesPass(fullmark &marker, int32_t mode, int32_t workType, float T);
void DrawThenCutEach(fullmark &marker, float T);
void CutterPassesAll(fullmark &marker, float T);
void PlotMarkerPiece(fullmark &marker, int32_t i, int32_t mode, int32_t workType, float T);
// Cuts the contours along the trace lines ("position entry exit direction"); the pieces lie at the title
// offset T, as the other orders place them.
void SmartCut(fullmark &marker, const QStringList &trace, float T);
