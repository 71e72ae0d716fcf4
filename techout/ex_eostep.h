// The accounting-system export without its windows: its settings, the export list, the counter, the numbered
// output files and the start of the configured program (technology reports, printing and exports).
#pragma once

#include "dt_root.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

// The four keys of "technolog"; LoadExportSettings reads them every time a window needs them.
struct TExportSettings {
    QString dir; // the export folder, local form with a trailing "/"
    QString run; // the program started after a list export, local form
    QString runParam;
    bool active = true; // "expostepinactive": the main window's file export opens the export window
};
TExportSettings LoadExportSettings();
// The values as typed: the folder and the program are stored as given, the check box as a Boolean.
void SaveExportSettings(const QString &dir, const QString &run, const QString &runParam, bool active);

// The number of the next export file, as last read; a missing "count.dat" counts as 0, one that holds no
// number keeps the value in memory.
extern int32_t ExportCounter;
int32_t ReadExportCounter(const TExportSettings &settings);

// Makes the export folder when it is missing, each new folder the owner's only; a folder that cannot be made
// is reported with its name and the system's reason. True when the folder is there.
bool MakeExportFolder(const TExportSettings &settings);

QString ExportListFileName(const TExportSettings &settings);    // "EXPOSPT.DAT"
QString ExportCounterFileName(const TExportSettings &settings); // "count.dat"
// "<counter>_<date and time>.txt" in the export folder, the date and time in the system's short form with
// "/", "\", ":" and "-" made "_".
QString ExportOutputFileName(const TExportSettings &settings, int32_t counter, const QDateTime &now);

// The text with tabs and line breaks made blanks, so that a field never breaks a line or the tab layout.
QString ExportField(const QString &text);

// One line of the export list: model name, technology number and the model base's path id, tab-separated.
struct TExportListLine {
    QString text; // the whole line, for the messages
    QString model;
    QString number;
    QString pathid;
};
// False when the model name or the path id could leave their folders (not plain names).
bool ParseExportListLine(const QString &line, TExportListLine &out);
// "model /number", the entry the export window shows for a list line.
QString ExportListEntryText(const QString &line);
// The list line Teostep2 writes for a model's technology.
QString MakeExportListLine(const QString &model, const QString &number, const QString &pathid);

// Lines of a text file in the ANSI code page; false when it cannot be read.
bool ReadExportListFile(const QString &file, QStringList &lines);
// CR LF lines in the ANSI code page through the safe save; a failure is reported with "cm012".
bool SaveExportTextFile(const QString &file, const QStringList &lines);

// The output file's text, collected line by line before anything is written.
class TExportText
{
public:
    void Heading(const QString &text) { lines_ << text; }
    // The model and the names of the sizes it uses.
    void SizeLine(const QString &model, const ModelRec &rec);
    void OperationLines(const QString &model, const QString &number, const Ops &doc);
    const QStringList &Lines() const { return lines_; }

private:
    QStringList lines_;
};

// The list export: the list's models with their sizes, then the listed technologies' lines, written to a new
// numbered file. The counter is raised and the list file deleted only after the file and the counter were
// written; a failure is reported and leaves no output file. selectRow hears the list line being exported.
// outFile receives the file written. The list file is held locked for the run.
bool ExportList(const TExportSettings &settings, const QDateTime &now, QString &outFile,
                const std::function<void(int32_t row)> &selectRow = {});
// The export of one open technology; never touches the list file and starts nothing.
bool ExportDocument(const Ops &doc, const TExportSettings &settings, const QDateTime &now, QString &outFile);

// Starts the configured program with its parameters split as a command line is, never through a shell.
// Nothing is started while either is blank; a missing program or a failed start is reported with its name.
// True when a program was started.
bool StartExportProgram(const TExportSettings &settings);

// The list lines of the checked models of a base: "model\tnumber\tpathid" for each technology number that is
// an integer, each line once.
QStringList BuildExportList(const QStringList &models, const QString &pathid,
                            const std::function<QStringList(const QString &model)> &techNumbers);
