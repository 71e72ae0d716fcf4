// The plotter command writer: the command texts of the HP-GL family and the writer state that lasts from job
// to job (markers, plotting and cutting).
#pragma once

#include <QString>

#include <cstdint>

extern uint8_t CurrentPen;
extern uint8_t PendingPen;
extern bool PenPending;
extern bool RememberPenState;
extern QString LastPenCommand;

// The mnemonic as the current dialect spells it: some dialects take it without blanks.
QString HPGLMnemonic(const QString &t);
QString HPGLSelectPen(int32_t n);
QString HPGLReleasePen();
QString HPGLPenWidth(float w);
QString HPGLDirection(double run, double rise);
QString HPGLDirectionOfAngle(double a);
QString HPGLPenUpState();
QString HPGLPenDownState();
