// The equipment databases as their editors change them, and the machines of the open technology with their
// threads as the machine dialog edits them (technology editor).
#pragma once

#include "dt_root.h"

#include <QString>
#include <QStringList>

#include <cstdint>

// The warning of a machine or device table that has no room left: the text of "T451", " > " and 400.
QString MachTableFullText();
// StoreMachInDB and StoreAddMachInDB; a new entry refused for want of room is reported with that warning.
bool StoreMachReported(const MashData &machine, const QString &name);
bool StoreAddMachReported(const MashData &device, const QString &name);

// The three threads of a cleared machine record.
void ClearMachThreads(MashData &machine);

// ---- the machines of the open technology ----------------------------------------------------------------

// A used machine is listed in the whole list, or otherwise when its needle or looper coefficient is 0.001 or
// more.
bool UsedMachineListed(const MashData &machine, bool all);
// The names of the listed used machines of CurOps in their order. Every used machine's TypeMach becomes its
// list position (1, 2, ...), 0 when it is not listed.
QStringList ListUsedMachines(bool all);
// The list number of the used machine of that trimmed name; 0 when it is not listed.
int32_t UsedMachineListNumber(const QString &name);
// The listed machine at list position pos (1-based), looked up by its trimmed name; a cleared record when the
// position or the name finds none.
void LoadListedMachine(const QStringList &names, int32_t pos, MashData &info);
// The record into the used machine holding its list number; nothing when the number is 0 or no machine holds
// it.
void WriteBackUsedMachine(const MashData &info);

enum class TYarnTake { Taken, TooManyTypes };
// A thread chosen for position ct (1..3) of the shown machine: refused when it would be an eleventh thread
// type of the technology; otherwise every position of every used machine and of info whose Tex is the
// chosen one (compared trimmed, in capitals) takes the whole thread record, and so does position ct of info.
TYarnTake TakeYarnForMachine(const YarnR &yarn, int32_t ct, MashData &info);

// The used machines differ in anything but their list numbers.
bool UsedMachinesDiffer(const Mchns &a, int32_t countA, const Mchns &b, int32_t countB);
