#include "pl_init.h"

#include "d_secfile.h"
#include "f_pltlon.h"
#include "mk_geom.h"
#include "pl_binout.h"
#include "pl_canvas.h"
#include "pl_dxf.h"
#include "pl_dxfhook.h"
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
}
