// The machine and auxiliary-equipment databases and the thread list, text files of the technology database
// folder (technology document and storage).
#pragma once

#include "dt_root.h"

#include <QString>

#include <cstdint>

constexpr int32_t MachDBFileVersion = 371;

// TechDBFolder + "@@Mashs.dat" / "@@AMashs.dat".
QString GetMachDBFileName();
QString GetAddMachDBFileName();
// The setting "Technolog"/"threadfile"; by default "wYarn.DAT" in the folder of "Technolog"/"TechDBDir"
// (itself by default the technology database folder, TechDBFolder).
QString GetThreadFileName();

// Entries 1..count whose name is not blank; the header keeps the full count. A file that cannot be written
// shows the error box "File Write Error: " with the name and stays as it was.
bool WriteMachDBFile(const QString &name, int32_t count, const Mchns &table);
// The named entries of the file in order from 1, count = their number. False when the file does not exist;
// false with the read-error box when it is damaged. In both cases the table and count stay as they were.
bool ReadMachDBFile(const QString &name, int32_t &count, Mchns &table);
// The base's file into its table: a missing file empties the table, a damaged one leaves it as it was.
bool LoadMachDB();
bool LoadAddMachDB();
bool SaveMachDB();
bool SaveAddMachDB();
// Whether the machine base in memory is the table its file was last read as or written with.
bool MachDBAsFiled();

// A file that cannot be written shows the write-error box with the name.
bool WriteThreadsFile(const QString &name, const Threads &threads);
// False without a message and the record zeroed when the file is missing; false with the read-error box and
// the record as it was when it cannot be read or is damaged.
bool ReadThreadsFile(const QString &name, Threads &threads);
// The 1-based index of the first thread whose Tex equals the text, both trimmed and in capitals; 0 for none.
int32_t FindYarnByTex(const Threads &threads, const QString &text);
