#include "pl_init.h"

#include "mk_geom.h"
#include "pl_plotters.h"

void InitPlotServices()
{
    LoadPlotterTypeNames();
    DeleteTempGDWFiles();
}
