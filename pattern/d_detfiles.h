// Piece files on disk: reading and writing one, the piece of a model in a size with its description and
// rules, and the exchange file through which pieces pass between running programs (pattern model store).
#pragma once

#include "d_det.h"

#include <QString>

#include <cstdint>

class TDataTextReader;
struct ModelRec;

// The most pieces an exchange file may announce.
constexpr int32_t MaxExportDets = 192;

// False for a file that cannot be opened (silently) or is damaged ("cm011" shown, the piece left empty).
bool ReadDetFile(DetRec &d, const QString &name, int32_t &version);
// A piece of 2 points or fewer deletes its file. The file is replaced whole; a failed write shows "cm012",
// keeps the old file and gives false. d keeps its points; only its area is refreshed.
bool WriteDetFile(DetRec &d, const QString &name);
void ReadDetDescrFile(DetDescr &descr, modelnamer &namer, int32_t n);
void FillDetHeader(DetRec &d, int32_t s, int32_t n, const ModelRec &model, const modelnamer &namer);
bool ReadModelDet(DetRec &d, ModelRec &model, modelnamer &namer, int32_t s, int32_t n);
// Piece n in the model's base size; n < 1 is a programming error and shows the fatal box.
bool SaveDetOfModel(DetRec &d, ModelRec &model, modelnamer &namer, int32_t n);

// ---- exchange file ------------------------------------------------------------------------------------

QString GetExportDetFileName();
bool CreateExportDetFile(int32_t count, int32_t lead);
// True when the piece was written.
bool AppendExportDet(DetRec &d);
// False when the file cannot be opened or its header is bad; the caller shows "Read File error: ".
bool OpenExportDetFile(TDataTextReader &text, int32_t &count, int32_t &lead, int32_t &version);
bool ReadExportDet(TDataTextReader &text, DetRec &d, int32_t &version);
