// The windows of the division of labour that the main window opens, hooked into its command set at program
// start (division of labour).
#pragma once

// Fills the hooks of the automatic division, the section load chart and the section choice. The program
// calls it before the main window opens, as it does for the editor's own windows.
void InstallLabourWindows();
