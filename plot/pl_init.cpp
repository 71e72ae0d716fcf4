#include "pl_init.h"

#include "pl_plotters.h"

// Plot parameters, cutter trace settings and the plot output devices.
#include "pl_binout.h"
#include "pl_canvas.h"
#include "pl_iso.h"
#include "pl_params.h"
#include "pl_prims.h"
#include "pl_text.h"

void InitPlotServices()
{
    LoadPlotterTypeNames();
    // Plot parameters and cutter trace settings.
    InitPlotParams();
    ReadTraceSettings();
    SetPlotDevice(&PrimitivesDevice());
    SetPlotOutputDevice(&CanvasOutputDevice(BinaryOutputDevice()));
    PlotStrokeTextHook = PlotStrokeText;
}
