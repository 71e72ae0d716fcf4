// The plotter command writer: the command texts of the HP-GL family and of the other text forms, the writer
// state that lasts from job to job, and the names of the output files (markers, plotting and cutting).
#pragma once

#include "pl_dialect.h"

#include <QString>

#include <cstdint>

extern uint8_t CurrentPen;
extern uint8_t PendingPen;
extern bool PenPending;
extern bool RememberPenState;
extern QString LastPenCommand;
extern uint8_t CurrentCharSet;
extern QString ISOMoveCode, ISODrawCode, ISOBlockSuffix;
extern float BridgeLength, BridgeDistance;
// The pen the drawing primitives selected last; the knife is pen 1.
extern int32_t CurrentPlotPen;

float PlotUnitsPerMM();
float PlotStepFraction(float x);

// The mnemonic as the current dialect spells it: some dialects take it without blanks.
QString HPGLMnemonic(const QString &t);
QString HPGLSelectPen(int32_t n);
void HPGLFlushPen(int32_t n);
QString HPGLDeferPen(int32_t n);
QString HPGLReleasePen();
QString HPGLFrameAdvance();
QString HPGLPenWidth(float w);
QString HPGLCharSize(float w, float h);
QString HPGLDirection(double run, double rise);
QString HPGLDirectionOfAngle(double a);
QString HPGLPenUpState();
QString HPGLPenDownState();
void HPGLPageEnd(int32_t n);
void NeonFeed(int32_t n);
void HPGLRepeatLength(float bridge, float period);
QString HPGLLineType(int32_t n, int32_t t);
void HPGLCharSet(int32_t k);
QString HPGLLabel(const QString &s);
void HPGLWriteLabel(const QString &s);

QString HPGLCoordPair(float x, float y);
QString HPGLPlotAbsolute(float x, float y);
QString HPGLDialectMove(float x, float y);
QString HPGLPenUpTo(float x, float y);
QString HPGLPenDownTo(float x, float y);
void HPGLMoveTo(float x, float y);
void HPGLLineTo(float x, float y);

void UDMoveTo(float x, float y);
void UDLineTo(float x, float y);
void ISOBlockXY(const QString &code, float x, float y);
void ISOMoveTo(float x, float y);
void ISOLineTo(float x, float y);
void ISODrill(float x, float y);
void NumLineMove(float x, float y);
void NumLineDraw(float x, float y);
// The dashed draw of the three-line form from (x0, y0) to (x, y).
void NumLineDashed(float x0, float y0, float x, float y);
void RelMoveTo(float x, float y);
void RelLineTo(float x, float y);
// height is the plot font's character height; angle is brought into [0, 2 pi] in place.
void RelLabel(const QString &s, float height, float &angle);

// What the output file names need of a queue entry.
struct TPlotNameEntry {
    QString name;
    uint8_t kind = PltMark;
    int32_t marknum = 0;
    int32_t nsec = 0;
    int32_t copy = 0;
};
QString ShortPlotFileName(const TPlotNameEntry &e, int32_t n);
QString PlotFileName(const TPlotNameEntry &e, int32_t n);
QString CopyPlotFileName(const TPlotNameEntry &e, int32_t n);
QString PtlPlotFileName(const TPlotNameEntry &e, int32_t n);
QString DatPlotFileName(const TPlotNameEntry &e, int32_t n);

// The job's file names as the framing asks for them.
class TPlotEntryNames final : public TPlotJobNames
{
public:
    explicit TPlotEntryNames(TPlotNameEntry entry) : entry_(std::move(entry)) {}
    QString FileName(PlotFileKind kind, int32_t jobCounter) const override;

private:
    TPlotNameEntry entry_;
};
