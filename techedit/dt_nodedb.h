// What the node database dialogs do without their windows: the node list of a group and its buttons, the
// tree of all groups and nodes, and building a node from lines of the technology and storing it (technology
// editor).
#pragma once

#include "dt_root.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// Position + 1 of the trimmed name among the names, 0 when absent.
int32_t NodeNumberOf(const QStringList &names, const QString &name);
QStringList SortedNodeNames(QStringList names);

// ---- the node list of one group ---------------------------------------------------------------------------

struct TNameNodeButtons {
    bool Create = false; // a new name, and the group has room
    bool Change = false;
    bool Delete = false;
};
TNameNodeButtons NameNodeButtons(const QStringList &names, const QString &name);
// Lists the group's nodes afresh into names, appends the name and writes an empty node of that name as the
// group's next node, which is left in node; its number, 0 when nothing was written (an empty name, a name
// listed already, a full group, a failed write).
int32_t CreateGroupNode(int32_t group, QStringList &names, const QString &name, Ops &node);

// ---- the tree of groups and nodes -----------------------------------------------------------------------

struct TNodeTreeGroup {
    int32_t Group = 0;
    QString Name;
    QStringList Nodes; // sorted
};
// Every group (names read again) in name order, each with its nodes in name order.
std::vector<TNodeTreeGroup> BuildNodeTree();
// A node entry of the tree: the node of that name in the group of that name loads into node; when it does,
// group and number are set. False for anything that does not load.
bool TakeTreeNode(const QString &groupName, const QString &nodeName, Ops &node, int32_t &group,
                  int32_t &number);

// ---- building a node --------------------------------------------------------------------------------------

// Whether line first of the document can begin a node of that name ending at line last.
bool MkNodeOkEnabled(const Ops &doc, int32_t first, int32_t last, const QString &name);
// Whether a node number is another node's in the technology: a header or a line of that number, unless it is
// the number of the node being edited (own; 0 for a new node). The operations of lines first..last are the
// new node's own and hold nothing against it. Two nodes of one number would be taken for one.
bool NodeNumberTaken(const Ops &doc, int32_t number, int32_t own, int32_t first = 0, int32_t last = -1);
// Whether a node that passes MkNodeOkEnabled can be stored into the group.
bool MkNodeWriteEnabled(bool ok, int32_t group, int32_t nodeCount);
// The header gets the trimmed name, type 2 and the node number (clamped to 1..255); every line gets the group
// and node number in its fields and code, and its line number in the code.
void FinishMkNode(Ops &node, const QString &name, int32_t nodenum, int32_t group);

enum class TMkNodeWrite { Written, NameExists, Failed };
// Stores a copy of the node as the group's next node unless the group already holds a node of its name;
// number is the node's number in the group's base when it was written.
TMkNodeWrite WriteMkNode(const Ops &node, int32_t group, int32_t *number = nullptr);
