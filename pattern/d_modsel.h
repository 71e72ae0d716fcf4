// The text form of a model selection and of its model name record, the selection files the programs of the
// suite hand to each other, and the names of a model's technology files (pattern model store).
#pragma once

#include "d_modcat.h"
#include "d_syst.h"

#include <QString>
#include <QStringList>

class TDataTextReader;
class TDataTextWriter;

void WriteDlgProcessor(TDataTextWriter &text, dlgprocessor &dp);
// False after a damaged or truncated text; the selection is then reset.
bool ReadDlgProcessor(TDataTextReader &text, dlgprocessor &dp);
void WriteModelNamer(TDataTextWriter &text, const modelnamer &namer, bool unicode);
bool ReadModelNamer(TDataTextReader &text, modelnamer &namer);

// ---- selection files ----------------------------------------------------------------------------------

// The file a selection file name stands for: a name without a folder lies in the work folder.
QString ModelSelectionFileName(const QString &fileName);
// The companion of a selection file: the same name with the extension "txu", holding the model name in
// UTF-16, so that a name the data-string coding could not hold survives.
QString ModelSelectionNameFileName(const QString &file);

// Both answer false when the selection text or its companion could not be written, and show the write error
// of that file themselves (the companion is left alone when the text failed). SaveModelSelectionAs writes
// over a file that LoadModelSelectionFrom could not read, or that another program wrote since this one read
// or wrote it, only when the user says so (MayWriteOver of d_damaged; without ask it leaves such a file alone
// and answers false); a choice as it was read or written, the file unchanged since, is not written again, and
// one left as it was is not written over another program's.
bool SaveModelSelection(dlgprocessor &dp);
bool SaveModelSelectionAs(const QString &fileName, dlgprocessor &dp, bool ask = true);
// The same after a command that put this choice in place: written unless the file and its companion hold it
// already, byte for byte, also when the start made the same choice of a file that held another (a size the
// model has renamed since, a size list of an older run), so that the file holds what the command left; a file
// that could not be read, or that another program wrote since, is written over only after the question.
bool KeepModelSelectionAs(const QString &fileName, dlgprocessor &dp);
// A missing file leaves the reset selection ("NO_NAME") and answers true. A damaged file also leaves the
// reset selection, but answers false, so that the caller shows the read error of ModelSelectionFileName once.
bool LoadModelSelection(dlgprocessor &dp);
// The same for a named selection file ("techdp.dat"), which names a file it cannot read itself, in the
// read-error box the first time, and marks it.
bool LoadModelSelectionFrom(const QString &fileName, dlgprocessor &dp);
// dp as a program made it of the named selection file at its start: SaveModelSelectionAs then writes nothing
// while dp stays so (NoteFileAsMade of d_damaged).
void NoteModelSelectionAsMade(const QString &fileName, const dlgprocessor &dp);

// ---- technology files of a model ----------------------------------------------------------------------

// The model folder and "#wRouten.", the start of the technology files older programs wrote.
QString OldTechFilePrefix(modelnamer &namer);
// Technology n: "<folder>/<n>.tch", or in the old form "<folder>/#wRouten.<n>".
QString GetTechFileName(modelnamer &namer, int32_t n, bool newForm);
QString GetExistingTechFileName(modelnamer &namer, int32_t n);
// The numbers of the model's technologies in either form, each once, in ascending order.
QStringList ListModelTechs(modelnamer &namer);
// The model file of the namer taken as not temporary, with "@TH" (technology marks), "@TM" (the model kept
// with its technology) or "THM" (model and technology in one file).
QString GetModelTechFileName(const modelnamer &namer);
QString GetModelTechModFileName(const modelnamer &namer);
QString GetModelTechPackFileName(const modelnamer &namer);
