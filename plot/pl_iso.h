// The cutter trace settings, millimetres in ISO program units, and the reader of ISO cutter programs
// (markers, plotting and cutting).
#pragma once

#include <QChar>
#include <QString>

#include <cstdint>
#include <vector>

class TIniFile;

struct TTraceSettings {
    bool notches = true;
    float notchdepth = 5, notchwidth = 0;
    bool notchbefore = false, innerpoints = true, innernotches = false, symmed2part = false;
    bool markrot90 = false, markrot180 = false;
    int32_t tracetype = 7; // the trace code
    QString deftraceext;
    bool symmed2det = true;
    uint16_t cutout1 = 0, cutout2 = 0;
    bool tracesmoothing = false, labeler = false, labelercenter = true, def2drill = false;
    QString labelertext = QStringLiteral("D_&#i");
    bool kare = false, s95 = false, notchliftup = true, check1notch = false;
    uint8_t traceunits = 0;
    bool traceorderopt = false;
    bool TraceADDDrill = false;
    float TraceDrillDist = 200, TraceDrillEdist = 0, TraceDrillEdge = 0;
    bool TraceDrillFirst = false, TraceDrillM20 = false, TraceSmartCut = false;
    float SmartCutLen = 1500;
    bool TraceBySec = false;
    int32_t OrderOrigin = 3;
    QString TraceFolder;
};

extern TTraceSettings TraceSet;

// The trace code of a "tracetype" value: 4 and 5, and 9 and 10, change places; 0 outside 1..13.
int32_t TraceCodeOf(int32_t tracetype);
// ini, when given, stands in for the settings store, except for the keys that always come from the store.
void ReadTraceSettings(TIniFile *ini = nullptr);
QString ReadTraceExtension();
void ISOUnits(int32_t kind, float a, float b, int32_t &A, int32_t &B);

constexpr int32_t ISOProgramWords = 100000;

struct isocmd {
    QString s;
    QChar com;
    int32_t x = 0, y = 0, t = 0, dn = 0, clr = 0;
};

struct isoprog {
    int32_t ncmd = 0;
    std::vector<isocmd> cmd; // [1..ISOProgramWords], sized by the reader
};

// True when at least one word was stored. A damaged file or a full program ends the read with a warning and
// false.
bool ReadISOProgram(const QString &name, isoprog &prog);
