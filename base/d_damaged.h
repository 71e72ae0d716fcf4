// Files a reader found damaged, and the question asked before one of them is written over: what could not be
// read must never replace the file without the user's word; and what a reader made of a file, so that a save
// that changes nothing leaves it alone (application base services).
#pragma once

#include <QString>

// A reader that could not read an existing file whole marks it; one that read it whole clears the mark.
void MarkFileDamaged(const QString &name);
void MarkFileSound(const QString &name);
bool FileMarkedDamaged(const QString &name);

// True when the file may be written: it is not marked, or the user answered Yes to the question naming it
// (No is the default), after which the mark is gone.
bool MayWriteOverDamaged(const QString &name);

// What the program made of a file it read whole or wrote: the bytes its writer builds of that content. A save
// of the same content then leaves the file as it stands, with the letters another language wrote into it and
// its time, while the file has not changed since.
void NoteFileAsRead(const QString &name, const QByteArray &built);
// True when built is what was noted of the file and the file is as it was then: nothing needs writing.
bool FileHoldsAsRead(const QString &name, const QByteArray &built);

// Forgets every mark and every note (a new run of the tests, a new work folder).
void ForgetDamagedFiles();
