// The plot engine's entry for one job: the plotter and drawing options of the job, and the drawing of one
// queue entry from the start of the job to its last stroke: a marker with its frame, titles, ruler and
// labels, a set of pieces, graded nests, a segments file or a stored HP-GL file (markers, plotting and
// cutting).
#pragma once

#include "d_marks.h"
#include "pl_dialect.h"
#include "v_colors.h"

#include <QString>

#include <cstdint>

struct fullmark;
struct plotgrade;

// What the running job draws, set by LoadPlotterForJob for the picture kind.
struct TPlotDrawOptions {
    bool ShowTitle = false;
    uint8_t GrainLineType = 0;
    bool GrainTolerance = false;
    bool LongGrainLine = false;
    bool ShowInscription = false;
    bool ShowInner = false;
    uint8_t InscriptionAngle = 0; // degrees
    MarkLines InscriptionLines;   // [1..6]
    bool ShowOffsetContour = false;
    bool ShowNotches = false;
    bool ShowPointMarks = false;
    bool ShowMarks = false;
    bool ShowContour = false;
    bool ShowSeams = false;
    bool OnlyInner = false;
    bool ShowLabels = false;
};
extern TPlotDrawOptions PlotDrawOptions;
extern bool SmoothCurves;
// The notches of pieces in a marker: kept in memory while the program runs, true at start; the settings
// page sets it.
extern bool PlotMarkerNotches;
// While the sizes of a grades job are drawn with pens of their own, texts keep the pen (the primitives'
// single-pen switch).
extern bool &GradePenHeld;
// The colours of the job on page outputs: the marker, piece or line scheme by the picture kind.
extern TMyColor PlotColors;
// The size of a grades job that is cut (1-based), chosen in the output dialog.
extern int32_t PlotCutSizeIndex;

// Plotter n's connection and plot parameters for a picture of the kind; with "PlotAutoList" the page takes
// the size of the picture in hand (PlotPicLength, PlotPicWidth).
void LoadPlotterForJob(int32_t n, uint8_t kind);
void LoadDefaultPlotterForJob(uint8_t kind);
// Draws picture p of PlotPictures: from the job start to its last stroke; the caller ends the job.
void PlotQueueEntry(fullmark &marker, plotgrade &grades, int32_t p, bool readJobFile);

// The steps of a job, for the preview and the tests.
float MarkerFrame(fullmark &marker);
// Block height of the title lines written at start (0 when none are written).
float TitleLines(fullmark &marker, bool leftFlag, bool rightFlag, float start);
// The title's lines: statistics, complects and comment, each cut at the marker width.
QStringList MarkerTitleLines(fullmark &marker);
// The length one title block takes along the marker, mm: 0 when no title is written.
float MarkerTitleWidth(fullmark &marker);
void MarkerEdgeLines(const fullmark &marker, float x0, float y0);
void MarkerKareTicks(const fullmark &marker, float x0, float y0);
void MarkerRuler(const fullmark &marker, float x0, float y0);
void MarkerLabels(const fullmark &marker);
void SheetJoinLines(float X, float Y);
void PieceFrame(float length, float width);
// False when the job file could not be read.
bool PlotGradesJob(const QString &name, plotgrade &grades);
void PlotSegmentsJob(const QString &name);
// False when the file could not be read.
bool ReplotHPGLFile(const QString &path);
