// The printed piece sheets of the open model: every piece on the screen drawn one below the other on the
// printer through the print layer, with its name and measurements (pattern views and model viewer).
#pragma once

#include <QString>

class TMemMod;
struct DetRec;

// Prints the pieces shown on the screen in the current size; title names the job. The piece print settings
// of the print layer choose what is drawn.
void PrintModelPieces(const QString &title, TMemMod &m);

// The drawing steps of one prepared piece of height H (its points printed at (x, H - y)).
void PrintDetFoldLines(const DetRec &d, float H);
void PrintDetSewLine(const DetRec &d, float H);
