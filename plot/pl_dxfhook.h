// The DXF writer as the model viewer's export reaches it through its hook (markers, plotting and cutting).
#pragma once

// Fills DXFWriterHook of the views; called by InitPlotServices.
void InstallDXFExportHook();
