// Files a reader found damaged, and the question asked before one of them is written over: what could not be
// read must never replace the file without the user's word; and what a reader made of a file, so that a save
// that changes nothing leaves it alone (application base services).
#pragma once

#include <QString>

// A reader that could not read an existing file whole marks it (the file is noted as seen as it stands, so
// that the question of MayWriteOver covers it); one that read it whole clears the mark.
void MarkFileDamaged(const QString &name);
void MarkFileSound(const QString &name);
bool FileMarkedDamaged(const QString &name);
// A file that a list or a window meets and cannot read: named in the read-error box, with the reason when one
// is given (FileErrorReason of d_msg), and marked. Named once in each window's visit and once in each command
// outside dialogs (NamingInVisit of d_msg, shared with ShowReadError).
void NameDamagedFile(const QString &name, const QString &reason = QString());
// Something stands at the name (found without regard to case): a file, readable or not, a folder, a link to
// nothing. Only where nothing stands is a file missing; anything else a reader must name, not pass over.
bool EntryAt(const QString &name);
// True when nothing stands at the name, or a file that can be opened for reading; anything else (no read
// permission, a folder in the file's place) is named with its reason and marked by NameDamagedFile, and
// false.
bool ReadableOrMissing(const QString &name);
// True when something stands at the name that cannot be opened for reading; reason is then the system's
// reason as FileErrorReason of d_msg words it (empty when the system gives none).
bool Unopenable(const QString &name, QString &reason);
// The read error naming a file a reader could not read, with why on a line of its own when the file cannot be
// opened at all or is not there; a file that opens and was not read whole is damaged, which the error says.
QString ReadFailureText(const QString &name);
// That text in an error box, every time it is asked for outside dialogs and once in a window's visit
// (FirstNamingInVisit of d_msg); no mark is set.
void ShowUnreadFile(const QString &name);

// True when the file may be written over: it is not marked damaged, or the user answered Yes to the question
// naming it, after which the mark is gone; and no other program changed it since this one read or wrote it
// (FileChangedSinceSeen of p_filestamp), or the user answered Yes to the question naming it. No is the
// default of both questions.
bool MayWriteOver(const QString &name);
// True when writing the file needs one of those questions: writers that cannot ask (a timer) leave it alone.
bool WriteNeedsQuestion(const QString &name);
// True when the last MayWriteOver of the file was answered No to writing over what another program wrote: the
// write was refused, not failed. A window then shows what the file holds, so that its next write goes over
// that without the same question again. (A No over a damaged file keeps the window's changes and the
// question.)
bool WriteRefused(const QString &name);

// What the program made of a file it read whole or wrote: the bytes its writer builds of that content. A save
// of the same content then leaves the file as it stands, with the letters another language wrote into it and
// its time, while the file has not changed since.
void NoteFileAsRead(const QString &name, const QByteArray &built);
// True when built is what was noted of the file and the file is as it was then: nothing needs writing.
bool FileHoldsAsRead(const QString &name, const QByteArray &built);
// What the program made of a noted file once its start was through (the model's record read again, the size
// taken): noted in place of what was read while the file is as it was noted, so that a run left without a
// change writes nothing back. A file the start found damaged (marked, not noted) is noted so as it stands: a
// write of the same content skips it without a question, another content still asks.
void NoteFileAsMade(const QString &name, const QByteArray &built);

// What a writer of a noted file does with the bytes it built.
enum class TWriteChoice {
    Skip,    // nothing to write: the file holds them as read, or another program changed the file since and
             // built is still what was noted, so leaving the other's file loses nothing of this program's
    Write,   // write them
    Refused, // the user said No, or a question was due and ask was not set
};
TWriteChoice ChooseWrite(const QString &name, const QByteArray &built, bool ask);

// Forgets every mark and every note (a new run of the tests, a new work folder).
void ForgetDamagedFiles();
