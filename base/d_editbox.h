// Reading numbers typed into edit boxes, clamped to a range and written back (application base, windows side).
#pragma once

#include <QLineEdit>

#include <cstdint>

int32_t EditIntClamped(QLineEdit *edit, int32_t lo, int32_t hi);
uint16_t EditWordClamped(QLineEdit *edit, uint16_t lo, uint16_t hi);
float EditFloatClamped(QLineEdit *edit, float lo, float hi);

// A box whose text becomes a file or folder name (a model's code): the characters UnfitNameChars names are
// taken out again as they are typed, and a warning names them.
void RefuseUnfitNameChars(QLineEdit *edit);
// The same for a box whose text a data file keeps in the ANSI code page only (a size name): the characters
// the code page lacks.
void RefuseCharsOutsideCodePage(QLineEdit *edit);
