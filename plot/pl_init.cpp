#include "pl_init.h"

#include "cplt_f3.h"
#include "cplt_f4.h"
#include "d_secfile.h"
#include "f_pltlon.h"
#include "f_pltque.h"
#include "mk_geom.h"
#include "mk_marker.h"
#include "p_dialogs.h"
#include "pl_binout.h"
#include "pl_canvas.h"
#include "pl_dxf.h"
#include "pl_dxfhook.h"
#include "pl_entry.h"
#include "pl_iso.h"
#include "pl_params.h"
#include "pl_plotters.h"
#include "pl_previewbox.h"
#include "pl_prims.h"
#include "pl_queue.h"
#include "pl_text.h"
#include "v_hooks.h"
#include "v_setup.h"

void InitPlotServices()
{
    LoadPlotterTypeNames();
    SetUpFirstPlotter();
    LoadGlyphSectionHook = LoadSecFile;
    DeleteTempGDWFiles();
    // Plot parameters and cutter trace settings.
    InitPlotParams();
    ReadTraceSettings();
    SetPlotDevice(&PrimitivesDevice());
    SetPlotOutputDevice(&CanvasOutputDevice(DXFOutputDevice(BinaryOutputDevice())));
    PlotStrokeTextHook = PlotStrokeText;
    // The DXF writer's layers and annotation templates.
    ReadAcadSetup();
    GradePlotServices = &QueueGradeServices();
    PlotterNotConfiguredHook = PlotterNotConfigured;
    SendPlotModHook = [](QWidget *, TMemMod &model) { SendModelToPlotter(model); };
    MakePlotPreview = MakePlotWindowPreview;
    InstallDXFExportHook();
    // The output and queue dialogs reach the plot engine, the settings dialog and the plotter chooser.
    PlotEntryServices.LoadPlotterForJob = [](int32_t n, PlotDrawType kind) { LoadPlotterForJob(n, kind); };
    PlotEntryServices.PlotQueueEntry = [](fullmark *marker, plotgrade *grades, int32_t p) {
        // A grades picture draws no marker and a marker picture no grades: blank records stand in.
        std::unique_ptr<fullmark> blankMarker;
        std::unique_ptr<plotgrade> blankGrades;
        if (!marker) {
            blankMarker = std::make_unique<fullmark>();
            ClearMarker(*blankMarker, true);
            marker = blankMarker.get();
        }
        if (!grades) {
            blankGrades = std::make_unique<plotgrade>();
            grades = blankGrades.get();
        }
        PlotQueueEntry(*marker, *grades, p, false);
    };
    PlotEntryServices.MarkerTitleWidth = MarkerTitleWidth;
    PlotSettingsDialog = [](QWidget *, bool markerPage) {
        return ShowPlotSettings(markerPage ? QStringLiteral("TabMark") : QStringLiteral("TabDet")) == mrOk;
    };
    ForwardPlotterChooser = [](int32_t current) {
        int32_t plt = current;
        return ChoosePlotter(plt) ? plt : -1;
    };
}
