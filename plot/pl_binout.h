// The outputs of the two plotter models that take no text commands: the ".STD" plot file and the checksummed
// block protocol (markers, plotting and cutting).
#pragma once

#include "pl_device.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

uint32_t PackReal(double v);
uint32_t PackMM(double x);

// .STD file. The clock names the files; tests replace it.
extern std::function<QDateTime()> STDClock;
constexpr int32_t STDMaxSegments = 3000;
QByteArray STDHeader(const QString &title, float length, float width);
QByteArray STDTrailer();
// False (after the error box) when the file cannot be made.
bool OpenSTDFile(const QString &title, float length, float width);
void STDMoveTo(float x, float y);
void AddSTDLine(float x, float y);
void SetSTDBand(int32_t k);
void CloseSTDFile();
QString LastSTDFileName();
int32_t STDSegmentCount();

// Block protocol, written into the job's output file.
void SendBlock();
void EndBlock();
void AddBlockWord(uint16_t w);
void BlockProtocolMove(float x, float y);
struct TBlockPoint {
    float x, y;
};
void BlockProtocolPolyline(const std::vector<TBlockPoint> &points);
void BlockProtocolLineTo(float x, float y);
// charWidth is the plot font's character width, angle its angle in radians.
void BlockProtocolText(const QString &s, float charWidth, float angle);
void SetBlockCutting(bool on);
struct detsection;
// The next stretch of the section's polyline inside the clip region, from point index from: false when none
// is left. next is where the following stretch starts (the point count when the line is done).
bool BlockProtocolChunk(const detsection &section, int32_t from, std::vector<TBlockPoint> &chunk,
                        int32_t &next);
void ResetBlockProtocol();

// The output device of models 10 and 13 (and nothing for the others).
TPlotDevice &BinaryOutputDevice();
