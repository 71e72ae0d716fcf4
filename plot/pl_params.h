// The plot parameters of the plotter in use, the page arithmetic derived from them, the clip region of the
// output and the one writer of command lines to the open plot file (markers, plotting and cutting).
#pragma once

#include "d_detmarks.h"
#include "d_regini.h"
#include "d_units.h"

#include <QString>

#include <array>
#include <cstdint>

struct IOPlotParam;

// The parameters of one plotter, named after their settings keys. The start values are the values a "current"
// key falls back to when no plotter was read before; afterwards it keeps the last plotter's value.
struct TPlotParams {
    bool PlotERotation = false;
    float PlotListX = 0, PlotListY = 0; // page length and width, mm
    bool PlotMultiMedia = false;
    float PlotRollMMAY = 0;
    int32_t PlotStep = 400;
    bool PlotCalibration = false;
    float PlotCorX = 1, PlotCorY = 1, PlotGapCor = 0;
    float PlotAddPicX = 2, PlotAddPicY = 2;
    bool PlotAddPicCentred = false;
    bool PlotAutoList = false;
    bool PlotCenterX = false, PlotCenterY = true;
    float PlotAddGlueX = 0, PlotAddGlueY = 0;
    int16_t PlotOriginX = 0, PlotOriginY = 0;
    int32_t PlotTextW = 300, PlotTextH = 400; // x100
    bool PlotTextOwnFont = false;
    bool PlotTextTranslit = false;
    int32_t PlotFontRep = 1;
    float PlotFontStep = 0.1f;
    float PlotAddLine = 0;
    bool PlotTXTScaling = true, PlotTXTPltSize = false;
    std::array<float, 3 + 1> PlotNotch{0, 5, 0, 0}; // [1..3]
    float PlotNotchMinA = 0;
    bool PlotTNch = true;
    int32_t PlotVNotch = 1;
    float PlotHole = 2.0f;
    QString PlotHoleFile;
    uint16_t PlotLOTitleW = 800, PlotLOTitleH = 1000, PlotLOTitleS = 100; // x100
    bool PlotTitle = true;
    bool PlotLOTitleForwL = true, PlotLOTitleForwR = false, PlotLOTitleBackL = false,
         PlotLOTitleBackR = false;
    bool PlotComment = false;
    bool Plotloedge = false, PlotLOLays = false, Plotlotitlesec = false, PlotStitchs = false;
    int32_t PlotLOOLType = 0;
    bool PlotLOLongOL = false, PlotLOOLTolerance = true, PlotLODetName = true, PlotLOLabels = false,
         PlotLODetLabels = false;
    std::array<QString, 6 + 1> PlotLOStr; // [1..6]
    int32_t PlotLOAnnotRotA = 45;
    bool PlotLOInner = true, PlotLOOnlyInr = true, PlotLOModelOriLine = false, PlotLOMark = false,
         PlotKare = false, PlotEdi = false;
    bool PlotLOLR = false;
    int32_t PlotDetEdi = 0;
    int32_t PlotDetOLType = 1;
    bool PlotDetOLTolerance = true, PlotLongOL = false, PlotDetDetName = true;
    std::array<QString, 6 + 1> PlotDetStr; // [1..6]
    int32_t PlotDetAnnotRotA = 45;
    bool PlotDetInner = true, PlotDetOnlyInr = false, PlotDetCPnt = false, PlotLOCPnt = false,
         PlotDetNotch = true;
    QString PlotDetSymLine;
    bool PlotUSERing = false;
    int32_t PlotRing = 5;
    bool PlotDetMark = true;
    int32_t PlotPenN = 1;
    float PlotPenWidth = 0.25f;
    int32_t PlotPenPix = 1;
    int32_t PlotPenCut = 8, PlotPenPunch = 0, PlotPenDrill = 0, PlotPenText = 1;
    float PlotTextPW = 0.25f;
    float PlotLastLine = 0;
    QString PlotFolder;
    bool PlotAskFile = false;
    QString PlotExt = QStringLiteral("plt");
    bool PlotAutoCut = true, PlotMarkPage = false, PlotAutoStart = false;
    bool PlotSews = false, PlotLOSews = false, PlotLOContour = true, PlotDetContour = true,
         PlotSewDashed = false;
    bool PlotCut = false, PlotWinCut = false;
    int32_t PlotWinDrawColor = 0, PlotWinCutColor = 16711680, PlotWinCutType = 0;
    bool PlotWinMultiPage = false;
    bool PlotCutInr = true, PlotCutInrPreDraw = false, PlotCutNotch = false;
    bool PlotCutAllDet = true, PlotCutGrade = false, PlotCutMark = false;
    bool PlotGradeMultiColor = false;
    bool PlotDetFrame = false, PlotLOFrame = true, PlotLOOptOrder = false, PlotLOFindIdle = false,
         PlotLORuler = false;
    float PlotLORulerStep = 100;
    int32_t PlotCutTestAngle = 10000, PlotCutBack = 0; // x100
    int32_t PlotCutSpeed = 0, PlotCutACC = 0, PlotCutForce = 0, PlotSpeed = 0, PlotACC = 0, PlotForce = 0;
    float PlotCutBridge = 2, PlotCutBridgeDist = 40, PlotCutDX = 0, PlotCutDY = 0;
    bool PlotCutORI = false, PlotMoveGrades = true, PlotSmoothing = true;
    float PlotGradesAStep = 5;
    bool PlotUseTEMPModColor = true;
    std::array<int32_t, 15 + 1> PLOTGC{}; // [1..15]
    bool Plot2DFont = false;
    QString Plot2DFontDir;
    QString Plot2DFontName = QStringLiteral("krv2dfont");
    int32_t PlotISOType = 1;
    bool PlotSmartCut = false, PlotProgDash = false;
    float PlotDashLen = 12, PlotDashDist = 3;
    // Read only for some models, always written.
    bool PlotRoll = true, PlotModified = false, PlotRollByPage = false;
    QString SpecString1 = QStringLiteral("IP-8000,-32000,8000,32000;");
    QString SpecString2 = QStringLiteral("SC0,15980,0,63980;");
    int32_t PlotInnerPenCut = 8;
    bool PlotWR90 = true;

    TPlotParams();
    bool operator==(const TPlotParams &) const = default;
};

extern TPlotParams PlotPrm;

// Derived page values.
extern bool PlotSheetMode;
extern bool PlotTurned;
extern float PlotPicLength, PlotPicWidth;
extern bool PlotShowFrames;
// Calibration in use.
extern float CalibX, CalibY, CalibGap;
// Length formats of titles and of the screen, and the extra frame of section "plotters".
extern lenformat PlotTitleFormat, PlotScreenFormat;
extern float PlotAddFrame;
// The font of plot texts on a canvas (settings "FONT", then "quorin plot font").
extern TFont PlotTextFont;

void ReadPlotParams(TRegIni &store, const QString &section, const IOPlotParam &io);
void WritePlotParams(TRegIni &store, const QString &section);
void ReadModelPlotParams(TRegIni &store, const QString &section, const IOPlotParam &io);
void UpdatePagedMode(int32_t model);
void WritePlotList(TRegIni &store, const QString &section);
// With "PlotAutoList" the page takes the plot's size, in memory; StoreAutoPageSize writes it for the current
// plotter, for the jobs that go to its queue.
void AutoPageSize();
void StoreAutoPageSize();
// Only while the printer is not printing; false (page untouched) when no page size can be had.
bool ReadPrinterPageSize(int32_t index);
void SetCalibration(bool on);
void ReadPlotLengthFormats();
void WritePlotLengthFormats();
// The start values of the plot side at program start: clip, symmetry-line text, vector-font folder, font.
void InitPlotParams();

// Page arithmetic, mm.
float PlotGlueX();
float PlotGlueY();
float PlotMarginX();
float PlotMarginY();
float PlotSheetX();
float PlotSheetY();
float PlotPageGlue();
float PlotPageGlueY();
float PlotEndAllowance();
float PlotFrameLength();
float PlotUsableLength();
int32_t PlotFrameCount();
float PlotUsableWidth();
int32_t PlotPagesAlong();
int32_t PlotPagesAcross();
float PlotTotalLength();
float PlotTotalWidth();

// The clip region of the output: x along, y across.
struct pcliprg {
    bool windowset = false;
    bool use = true;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
struct plotsegment {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
extern pcliprg PlotClip;

void InitClip(pcliprg &c, float x1, float y1, float x2, float y2);
void IntersectClip(pcliprg &c, float x1, float y1, float x2, float y2);
bool ClipHits(const pcliprg &c, const plotsegment &s);
// False when nothing of the segment is left.
bool ClipPlotSegment(const pcliprg &c, const plotsegment &s, plotsegment &out);
void ResetPlotClip();
void SetPlotClipToPage(float y0);
// The picture's bounds (at its position) grown by the margins on every side.
void IntersectClipWithPicture(float px, float py, float minX, float minY, float maxX, float maxY);

textsize PointTextSize(const detpoint &p);

// The one writer of command lines to the open plot output.
void PlotWriteLine(const QString &text);
// Bytes as they are, for the outputs that are no text.
void PlotWriteBytes(const QByteArray &bytes);
// The job's output file: opened anew by the job start, closed by its end. A failed write is remembered until
// the close, which then answers false. With newOnly, a name that is there is refused (errno EEXIST) and left
// as it is.
bool OpenPlotOutput(const QString &path, bool newOnly = false);
bool PlotOutputOpen();
bool ClosePlotOutput();
