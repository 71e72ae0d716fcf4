// Cutter programs in ISO words and packed models of other installations brought into the open model
// (pattern import).
#pragma once

#include "d_model.h"
#include "pl_iso.h"

#include <QString>

#include <cstdint>

class TMemMod;

// The program's words as pieces of a temporary model (prefix "TEMPISO") whose code is the file's name. False
// when the program holds more pieces than a model takes ("cm037"); the temporary model is then not to be
// used.
bool ConvertISOProgram(const isoprog &prog, const QString &fname, ModelRec &md);
// Reads the program and adds its pieces to m, each at the centre of its box. False, m unchanged, when the
// reader refused the file or found no word, or when the pieces would not fit the model.
bool ImportISOFile(TMemMod &m, const QString &fname);

// The unpack folder of packed models: WorkDir + "tempzip.$".
QString PackedModelFolder();
// Unpacks the archive and opens it in m as the model "tempzip" of the work folder, named after the archive.
// 1 when opened; 0 when unpacking failed or the access code was not given (nothing opened).
int32_t ImportPackedModel(TMemMod &m, const QString &fname, bool copytotemp);
