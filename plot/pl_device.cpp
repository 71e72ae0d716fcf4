/*
 * Keeps the installed plot device, or a silent one when none is.
 */
#include "pl_device.h"

namespace
{
TPlotDevice *Installed = nullptr;
}

TPlotDevice &PlotDevice()
{
    static TPlotDevice silent;
    return Installed ? *Installed : silent;
}

void SetPlotDevice(TPlotDevice *device)
{
    Installed = device;
}
