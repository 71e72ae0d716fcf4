// The hooks through which the pattern views reach the libraries above them (import, reports, pen colours);
// their start-up routines fill them (pattern views and model viewer).
#pragma once

#include "v_setup.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class TMemMod;
class TPRGData;

// The pattern import lives in a library above this one; its start-up routine fills the hook, and the
// viewer's import command calls it. files may be null (then name alone is imported).
using ImportAAMAFilesHook = void (*)(const QStringList *files, const QString &name, bool useConfigured,
                                     bool optitexPair, const impconvparam &conv, bool readSizes,
                                     bool gradeAfter, TMemMod &model);
extern ImportAAMAFilesHook ImportAAMAFilesCall;

// The pen colours of imported drawings (the design settings dialog's button); filled by the pattern import.
extern std::function<void(QWidget *owner)> PenColorsDialogHook;

// ---- ISO cutter programs, packed models and ASTM pattern files (pattern import) ----
// Each is filled by the pattern import's start-up; null until then.
using ImportISOFileHook = bool (*)(TMemMod &model, const QString &name);
extern ImportISOFileHook ImportISOFileCall;
using ImportPackedModelHook = int32_t (*)(TMemMod &model, const QString &name, bool copytotemp);
extern ImportPackedModelHook ImportPackedModelCall;
// files may be null (then name alone is imported).
using ImportASTMFilesHook = void (*)(const QStringList *files, const QString &name, const impconvparam &conv,
                                     bool readSizes, bool gradeAfter, TMemMod &model);
extern ImportASTMFilesHook ImportASTMFilesCall;

// ---- piece programs ----
// The program line that defines the point an identifier names, in the piece program the viewer holds (the
// point-attribute dialog asks it); filled by the pattern import's start-up.
extern std::function<QString(const TPRGData &program, const QString &id, int32_t &line)> FindSelectedElementHook;

// The model and piece reports (report number formno of the open model; sizes chooses the sizes of the per-size
// reports, grid holds the rows of the measurement chart, file the saved report of number -1). True when a
// report was shown; false tells the viewer to show its plain-text report. Filled by the pattern reports.
struct dlgprocessor;
using ModelReportHook = bool (*)(int32_t formno, TMemMod &model, dlgprocessor &sizes, const QStringList *grid,
                                 const QString &file);
extern ModelReportHook ModelReportCall;

// ---- plotting ----
// Whether plotter 1 is not set up; filled by the plot library's start-up. Null: no plot library, no plotter.
extern std::function<bool()> PlotterNotConfiguredHook;
// Sends the viewer's open model to plotting through the plot dialog; filled by the plot library once its plot
// dialog exists. Null: the viewer's plot command stays disabled.
extern std::function<void(QWidget *owner, TMemMod &model)> SendPlotModHook;
