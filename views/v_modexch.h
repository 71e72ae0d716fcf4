// Pieces of the model window handed to the suite's other programs: the exchange file with its message, the
// temporary model of the pattern editor and the transit sections (pattern views and model viewer).
#pragma once

#include <QString>

class TModWindow;

// The suite's message that tells the other programs of this user that the exchange file holds pieces.
extern const QString ExportDetMsg;

// Writes the group of the window's lastactive (or the piece alone) to the exchange file in the current size,
// places relative to lastactive, moves the dragged group back to where the drag began and posts ExportDetMsg
// with the count once the file was written whole (else the write error names it). Placeholders are left out
// and named. Called while a drag ends outside the window, before the window's own release.
void TryExportGroup(TModWindow &w);

// Copies the shown pieces into this instance's temporary model after the user's consent; true when the copy
// was made (it may stop early at a full model). Placeholders are left out and named.
bool AddTMPMod(TModWindow &w);

// Writes the shown pieces as transit sections and starts the pattern editor; false, after its message, when
// the editor cannot be started (the transit files stay written).
bool AddTransit(TModWindow &w);
