// Plotter configuration files (*.plc) that carry one plotter's plot parameters to another plotter or
// computer, and the backup of the plot parameters in memory that the settings dialog restores on Cancel
// (markers, plotting and cutting).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

struct IOPlotParam;

// The transfer section of the file routines.
extern const QString PlotTransferSection;

// The file's lines for the plotter io with the plot parameters in memory: the header lines, then every
// parameter with a non-empty value as "key=value" in the order the settings store lists them.
QStringList PlotConfigLines(const IOPlotParam &io);
// The lines in the ANSI code page, each ending in CR LF.
QByteArray PlotConfigBytes(const QStringList &lines);
// Writes the file whole or leaves the old one as it was; false when it could not be written.
bool SavePlotConfigFile(const QString &path, const IOPlotParam &io);
// The file's text: a byte-order mark selects UTF-8 or UTF-16, otherwise the ANSI code page.
QString DecodePlotConfigText(const QByteArray &bytes);
// Reads the parameters of the file into memory under the model of io, whatever model the file names; keys
// the file lacks take the defaults of a missing key. False, nothing changed, when the file cannot be read.
bool LoadPlotConfigFile(const QString &path, const IOPlotParam &io);

// The backup of every plot parameter, taken in memory at each filling of the settings dialog.
void BackupPlotParams();
// Every parameter, and with it the model capabilities, back as the last backup held them.
void RestorePlotParams(const IOPlotParam &io);
// True while a backup is held and the parameters in memory are still what it holds.
bool PlotParamsAsBackedUp();
void DropPlotBackup();

// A missing folder: the question cm021 (default Yes), and on Yes the folder is made with the folders it lies
// in. False only when the user said No.
bool AskCreatePlotFolder(const QString &folder);
