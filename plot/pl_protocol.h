// The plot protocol: one hex-coded text line per plot event in "plot.log" and in a second copy, grouped under
// day headers and trimmed to a number of days once per run (markers, plotting and cutting).
#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>

struct quex;

// The clock of the protocol; tests set their own. Unset, the system's current time.
extern std::function<QDateTime()> PlotProtocolClock;
// Set at start and cleared by the first protocol write of the run: only that write trims old days.
extern bool PlotProtocolFirstWrite;

QDateTime PlotProtocolNow();
// The system locale's short date and long time texts, as the protocol and the queue details show them.
QString PlatformTimeText(const QDateTime &t);
QString PlatformDateTimeText(const QDateTime &t);

// The visible protocol's name ("setup"/"plotprotocolfile", in the work folder by default) and the second
// copy's ("setup"/"plotprotocol", a temporary file made once and remembered).
QString PlotProtocolFileName(const QString &secondFile);
QString SecondProtocolFileName();

// Event -4..5 for the plotter this program drives, when the protocol is on and that plotter is marked for it.
// Event 3 lists the plot's pictures (PlotPictures, PlotPictureCount) by their entries of q.
void LogPlotEvent(int32_t event, const quex &q);
void WritePlotProtocol(const QString &secondFile, const QString &visibleFile, int32_t event, const quex &q);
// False when the second file cannot be created.
bool EnsureProtocolFiles(const QString &secondFile, const QString &visibleFile, bool &created);
// Drops the lines before the first day header of day cut or later.
void TrimProtocolFile(const QString &file, int32_t cut);
