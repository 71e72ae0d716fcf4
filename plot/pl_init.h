// The start-up of the plotting and marker side: what it must set once the base services run (markers,
// plotting and cutting).
#pragma once

// Called once by the program after the base services have started (texts and settings are available).
void InitPlotServices();
