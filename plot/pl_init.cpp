#include "pl_init.h"

#include "pl_plotters.h"

void InitPlotServices()
{
    LoadPlotterTypeNames();
}
