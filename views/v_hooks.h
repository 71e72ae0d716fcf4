// The hooks through which the pattern views reach the libraries above them (import, reports, pen colours);
// their start-up routines fill them (pattern views and model viewer).
#pragma once

#include "v_setup.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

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
extern std::function<QString(const TPRGData &program, const QString &id, int32_t &line)>
    FindSelectedElementHook;

// The model and piece reports (report number formno of the open model; sizes chooses the sizes of the
// per-size reports, grid holds the rows of the measurement chart, file the saved report of number -1). True
// when a report was shown; false tells the viewer to show its plain-text report. Filled by the pattern
// reports.
struct dlgprocessor;
using ModelReportHook = bool (*)(int32_t formno, TMemMod &model, dlgprocessor &sizes, const QStringList *grid,
                                 const QString &file);
extern ModelReportHook ModelReportCall;

// ---- plotting ----
// Whether plotter 1 is not set up; filled by the plot library's start-up. Null: no plot library, no plotter.
extern std::function<bool()> PlotterNotConfiguredHook;
// The viewer's plot command: the output-to-plotter dialog on the grades of the open model. Filled by the plot
// library's start-up; null: the viewer's plot command stays disabled.
extern std::function<void(QWidget *owner, TMemMod &model)> SendPlotModHook;

// ---- DXF export ----
// The DXF R12 writer of the plot library as the viewer's export uses it: the whole file goes into dev.
struct DetRec;
class QIODevice;
class TDXFExportWriter
{
public:
    virtual ~TDXFExportWriter() = default;
    // Reads the DXF settings and begins the file; its header and tables, written by Close before the
    // entities, describe what was drawn: the extents of every entity and every layer used.
    virtual bool Open(QIODevice *dev) = 0;
    // Every coordinate and radius is multiplied by factor from here on.
    virtual void SetNumberFactor(float factor) = 0;
    virtual bool WriteText(const QString &text, int32_t layer, float x, float y, float angle,
                           float height) = 0;
    // The piece as it lies (no move), on the main layer of the settings.
    virtual bool WriteDet(DetRec &d) = 0;
    virtual bool Close() = 0;
};
// Makes a writer; filled by the plot library's start-up. Null: the viewer's DXF export stays disabled.
extern std::function<std::unique_ptr<TDXFExportWriter>()> DXFWriterHook;
