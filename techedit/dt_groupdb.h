// The operation groups and the operations database without their windows: list lines and the names read back
// from them, the list searches, renumbering a group's operations and adding or renaming a group (technology
// editor).
#pragma once

#include "dt_root.h"

#include <QString>
#include <QStringList>

#include <cstdint>

// A line of the operations list: the trimmed name, or with numbers the code's three-digit number ("000" when
// none), a blank and the trimmed name.
QString OpsDBLine(const Op &op, bool withNumbers);
// The name a list line stands for: with numbers its first four characters are dropped; trimmed.
QString OpsDBLineName(const QString &line, bool withNumbers);
// The lines of operations 1..NumberOpers, sorted as the lists show them.
QStringList OpsDBLines(const Ops &doc, bool withNumbers);
// The lists' own order: alphabetical without regard to case.
void SortListLines(QStringList &lines);

// 0-based index of the first line holding the trimmed text, with or without regard to case; -1 when none or
// when the text is empty.
int32_t FindLineContaining(const QStringList &lines, const QString &text, Qt::CaseSensitivity cs);

// Gives every operation whose code number an earlier one already carries the first free number of the group;
// true when a code changed. Numbers are tracked over the whole three-digit range of a code.
bool RenumberOpsDB(Ops &doc);

enum class TGroupEdit { Done, Empty, Exists, Full, WriteFailed };
// A new last group of that trimmed name, written as an empty group file (doc holds it afterwards); the group
// names are read before and after, so that a group another program added meanwhile is kept. Full when
// MaxGroups exist.
TGroupEdit AddOpsGroup(const QString &name, Ops &doc, int32_t &g);
// Renames group g (doc holds its operations) and writes it again; Exists when another group has that name.
TGroupEdit RenameOpsGroup(int32_t g, const QString &name, Ops &doc);
