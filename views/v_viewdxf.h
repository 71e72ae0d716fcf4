// The model viewer's DXF export of the shown pieces: its settings, scales and the file, without widgets
// (pattern views and model viewer).
#pragma once

#include <QString>

#include <cstdint>

class TMemMod;

constexpr int32_t AcadScaleCount = 7;
// The scale's text ("1:25") and the factor every coordinate is multiplied by; an index outside 0..6 is read
// as 0, "1:1", so that no export writes every coordinate as 0.
QString AcadScaleText(int32_t index);
float AcadScaleFactor(int32_t index);

struct TDXFExportParams {
    float scale = 1; // the factor
    QString scaleid; // the scale's text
    QString outdir;  // the folder
    bool Len = true; // the length of every segment as a text
    bool sew = true; // the seam line of every piece on layer 2
};
// From section "quorin model": "ACADDir", "ACADScale", "ACADLen", "ACADSew".
TDXFExportParams ReadDXFExportParams();

// Writes the shown pieces of model in its current size as "<folder>/<model name>.dxf", whole through the safe
// save, and tells the file's name, with the shown placeholders it left out. False, after a message, when no
// piece is shown, when the model name cannot name a file, or when the writer is missing or the file cannot be
// written (an old file stays whole).
bool ExportModelDXF(TMemMod &model, const TDXFExportParams &p, QString &file);
