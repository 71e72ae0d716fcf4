// The hooks through which the pattern views reach the libraries above them (import, reports, pen colours);
// their start-up routines fill them (pattern views and model viewer).
#pragma once

#include "v_setup.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class TMemMod;

// The pattern import lives in a library above this one; its start-up routine fills the hook, and the
// viewer's import command calls it. files may be null (then name alone is imported).
using ImportAAMAFilesHook = void (*)(const QStringList *files, const QString &name, bool useConfigured,
                                     bool optitexPair, const impconvparam &conv, bool readSizes,
                                     bool gradeAfter, TMemMod &model);
extern ImportAAMAFilesHook ImportAAMAFilesCall;

// The pen colours of imported drawings (the design settings dialog's button); filled by the pattern import.
extern std::function<void(QWidget *owner)> PenColorsDialogHook;

// The model and piece reports (report number formno of the open model; sizes chooses the sizes of the per-size
// reports, grid holds the rows of the measurement chart, file the saved report of number -1). True when a
// report was shown; false tells the viewer to show its plain-text report. Filled by the pattern reports.
struct dlgprocessor;
using ModelReportHook = bool (*)(int32_t formno, TMemMod &model, dlgprocessor &sizes, const QStringList *grid,
                                 const QString &file);
extern ModelReportHook ModelReportCall;
