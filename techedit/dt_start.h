// Start-up and shut-down of the technology editor: the instance name, the documents and tables of the run,
// the default output switches, and the autosave of the open technology (technology editor).
#pragma once

#include <QString>

#include <cstdint>

// "KRVTECH" followed by InstanceSuffix (of the base services).
extern QString TechInstanceName;

// The model selection file written beside the autosave file, shared by every instance.
extern const QString TechSelectionFile; // "techdp.dat"

// Takes the first command-line argument as the instance suffix: trimmed, and only as a plain name, since it
// becomes part of file names in the work folder. Anything else is refused with a message and false; the
// program then ends.
bool SetInstanceSuffix(const QString &argument);

// WorkDir + "krvtech" + InstanceSuffix + ".dat".
QString AutosaveFileName();

// The documents, tables, switches and undo of the run; the Word-export fonts, the workers, the price table
// and the filter reset. FreeTechDocument gives them back at the end.
void AllocTechDocument();
void FreeTechDocument();
void SetOutputDefaults();

// Writes "techdp.dat" and the autosave file from CurOps. The file holds a normalised copy: the open document
// keeps the order the user sees. False when the autosave file could not be written (its box was shown).
bool WriteAutosave();

// Milliseconds between two autosaves for the setting in minutes, to the nearest millisecond.
int32_t AutosaveIntervalMs(float minutes);
