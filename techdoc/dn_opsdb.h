// The operation database: numbered groups of operation templates, each with its numbered nodes, one text
// file each in the database folders (technology document and storage).
#pragma once

#include "dt_root.h"

#include <QString>
#include <QStringList>

#include <cstdint>

constexpr int32_t OpsDBFileVersion = 371;

// TechDBFolder + "#wOpsDB." + g.
QString GetOpsDBFileName(int32_t g);
// TechNodeFolder + "#wNd_" + n + "." + g; empty for n outside 1..400 or g outside 1..40.
QString GetNodeFileName(int32_t g, int32_t n);

// Lines 0..count; operation numbers only withNumbers (node files). A file that cannot be written shows the
// warning "T273" with the name, and the file stays as it was. The step count of each line written is stored
// into its NumStep.
bool WriteOpsDBFile(const QString &name, Ops &doc, int32_t count, bool withNumbers);
// Clears the document and the count first. False when the file does not exist; false, with the document
// cleared and the read-error box, when it is damaged. With nameOnly only the name of line 0 is read (and no
// box is shown).
bool ReadOpsDBFile(const QString &name, Ops &doc, int32_t &count, bool withNumbers, bool nameOnly);

bool ReadOpsGroup(int32_t g, Ops &doc, int32_t &count, bool nameOnly);
// The same under the wait cursor.
bool LoadOpsGroup(int32_t g, Ops &doc, int32_t &count);
// Drops unnamed lines, stores every operation number as 0 and writes the group file.
bool SaveOpsGroup(int32_t g, Ops &doc);
// GroupNames and GroupCount of the groups 1, 2, ... up to the first missing file; true when there is one. A
// group file that cannot be read is named once (the read-error box) and counted as "?????".
bool LoadGroupNames();
// The number of groups LoadGroupNames would count, without reading their files: a command that only asks
// whether there are groups names none of them before the window that lists them.
int32_t CountGroupFiles();
// Deletes group g and numbers the following groups, with their nodes, one down.
void DeleteOpsGroup(int32_t g);

// Drops unnamed lines, stores the node's total price and norm time in line 0, writes the node file with the
// operation numbers and sets CurNode.
bool SaveGroupNode(int32_t g, int32_t n, Ops &doc);
bool LoadGroupNode(int32_t g, int32_t n, Ops &doc, bool nameOnly);
// The names of nodes 1, 2, ... of group g up to the first number without a file; true when there is one. A
// file there that cannot be read (damaged, no rights, a folder) is named in the read-error box the first time
// and listed as UnreadNodeName, so it keeps its number.
bool ListGroupNodes(int32_t g, QStringList &list);
// The stand-in name of a node whose file cannot be read, as an unnamed group is listed.
inline const QString UnreadNodeName = QStringLiteral("?????");
// Deletes node n of group g (after the question, with ask) and numbers the following nodes one down.
bool DeleteGroupNode(const QString &name, int32_t g, int32_t n, bool ask);
