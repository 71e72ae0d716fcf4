// Start-up and shut-down of the technology editor: the instance name, the documents and tables of the run,
// the default output switches, and the autosave of the open technology (technology editor).
#pragma once

#include <QString>

struct Ops;
struct dlgprocessor;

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

// Reads the autosave file of the last run into doc whole, or not at all: true when doc now holds it, or the
// cleared document of a start without the file. A file that is there but cannot be read (the reader named it)
// is kept for the user before anything can overwrite it: copied beside itself as "<name>.bad" (a digit added
// when that is taken), or, when no copy can be made, the autosave is held for the run; a box says which. doc
// is left as it was then.
bool ReadAutosave(Ops &doc);

// What the start made of "techdp.dat" and the autosave file (CurOps once the window is up): a run left
// without a change writes neither back, and leaves another program's alone. `chosen` is the choice the start
// read whole from "techdp.dat" (none when it could not be read): one that names another model, number or size
// than the technology open (a run ended after a command that changed the choice was undone) is no choice of
// this technology, and the next autosave or the exit writes the technology's own.
void NoteStartDocument(const dlgprocessor *chosen);

// The model choice of the open technology (CurOps, settled by SettleModelChoice) kept in "techdp.dat" at
// once, after every command that puts another technology, model or number in place (New, Read, Write,
// Import), so that the file never names the technology before until the autosave runs. A file that could not
// be read, or that another program wrote since, is written over only after the question. False when it was
// not written.
bool KeepModelChoice();

// Writes "techdp.dat" and the autosave file from CurOps. The file holds a normalised copy: the open document
// keeps the order the user sees. False when the autosave file could not be written (its box was shown) or is
// held for the run, a damaged one that could not be kept aside. A "techdp.dat" that could not be read, or
// that another program wrote since this one read or wrote it, is written only with askOverDamaged (the close
// request), after the question; otherwise it is left alone. An autosave file that another program wrote
// since is never written over: a changed technology goes beside it, "krvtech<suffix>-<n>.tch", told in a
// box, and the run's later autosaves go there.
bool WriteAutosave(bool askOverDamaged = false);
// Set when the autosave of the run is held (above).
extern bool AutosaveHeld;

// The timer's autosave: as WriteAutosave, but a failure is told once; the boxes of later failures are not
// shown until a write succeeded again or the user wrote the technology (AutosaveFailureTold cleared).
bool WriteTimedAutosave();
extern bool AutosaveFailureTold;

// Milliseconds between two autosaves for the setting in minutes, to the nearest millisecond.
int32_t AutosaveIntervalMs(float minutes);
