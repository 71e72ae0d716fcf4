// The windows of the division of labour that the main window opens, hooked into its command set at program
// start (division of labour).
#pragma once

// Fills the hooks of the automatic and manual divisions, the split dialog, the section load chart, the
// section choice, the workers and the linking of workers to places. The program
// calls it before the main window opens, as it does for the editor's own windows.
void InstallLabourWindows();
