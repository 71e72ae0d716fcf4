// The text form of a model selection and of its model name record, as files of the suite carry them (pattern
// model store, model selection files).
#pragma once

#include "d_syst.h"

class TDataTextReader;
class TDataTextWriter;

void WriteDlgProcessor(TDataTextWriter &text, dlgprocessor &dp);
// False after a damaged or truncated text; the selection is then reset.
bool ReadDlgProcessor(TDataTextReader &text, dlgprocessor &dp);
void WriteModelNamer(TDataTextWriter &text, const modelnamer &namer, bool unicode);
bool ReadModelNamer(TDataTextReader &text, modelnamer &namer);

// Puts the selection into model base i (0 the common base, i > 0 a base of the settings, -1 none).
void SetModelBase(dlgprocessor &dp, int32_t i);
