// The windows of the pattern views that the technology editor opens, hooked into its command set at program
// start (pattern views).
#pragma once

// Fills the hooks of the views' windows: the list editor behind the technologist dialog, the model chooser
// of New and "Изделие" and the seam table of the operation dialog. The program calls it after the editor has
// filled its own.
void InstallViewWindows();
