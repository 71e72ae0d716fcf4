/*
 * Finds, creates, loads and stores nodes by their number in a group, which is the position + 1 of
 * the name in the list ListGroupNodes gives. A sorted list loses that numbering, so BuildNodeTree
 * hands out names for display and TakeTreeNode works back from names to numbers on a freshly read
 * list. A node built from technology lines must go through FinishMkNode before WriteMkNode, which
 * takes the name to check from the header.
 */
#include "dt_nodedb.h"

#include "d_Common.h"
#include "dn_opsdb.h"
#include "dt_ops.h"

#include <algorithm>
#include <memory>

int32_t NodeNumberOf(const QStringList &names, const QString &name)
{
    // Case counts in the comparison, and the first of several equal names wins: "B" in "A", "B",
    // "B" gives 2.
    const QString wanted = TrimStr(name);
    for (qsizetype i = 0; i < names.size(); ++i)
        if (TrimStr(names[i]) == wanted)
            return int32_t(i) + 1;
    return 0;
}

QStringList SortedNodeNames(QStringList names)
{
    // Upper case comes before lower case, as characters compare by code.
    std::stable_sort(names.begin(), names.end(),
                     [](const QString &a, const QString &b) { return QString::compare(a, b) < 0; });
    return names;
}

TNameNodeButtons NameNodeButtons(const QStringList &names, const QString &name)
{
    TNameNodeButtons b;
    const int32_t number = NodeNumberOf(names, name);
    // In a full group a new name enables no button, while a listed one can still be changed or
    // deleted.
    b.Create = !TrimStr(name).isEmpty() && number == 0 && names.size() < MaxNodesInGroup;
    b.Change = b.Delete = number > 0;
    return b;
}

int32_t CreateGroupNode(int32_t group, QStringList &names, const QString &name, Ops &node)
{
    const QString trimmed = TrimStr(name);
    if (trimmed.isEmpty())
        return 0;
    // The nodes as the folder holds them now: another program may have added one since they were listed.
    ListGroupNodes(group, names);
    if (names.size() >= MaxNodesInGroup || NodeNumberOf(names, trimmed) > 0)
        return 0;
    // A refusal above leaves node untouched; from here on its old contents are gone, even when the
    // write fails.
    ClearAllOps(node);
    Op &head = node.o.Edit(0);
    head.OpName = trimmed;
    head.OpType = 2;
    const int32_t number = int32_t(names.size()) + 1;
    if (!SaveGroupNode(group, number, node))
        return 0;
    // Appended only after the write, so that the list does not name a node that was not stored.
    names.append(trimmed);
    return number;
}

std::vector<TNodeTreeGroup> BuildNodeTree()
{
    std::vector<TNodeTreeGroup> tree;
    LoadGroupNames();
    for (int32_t g = 1; g <= ClampI(GroupCount, 0, MaxGroups); ++g) {
        TNodeTreeGroup entry;
        entry.Group = g;
        entry.Name = TrimStr(GroupNames[g]);
        QStringList names;
        ListGroupNodes(g, names);
        // From here a position in Nodes no longer tells the node's number.
        entry.Nodes = SortedNodeNames(names);
        tree.push_back(entry);
    }
    std::stable_sort(tree.begin(), tree.end(), [](const TNodeTreeGroup &a, const TNodeTreeGroup &b) {
        return QString::compare(a.Name, b.Name) < 0;
    });
    return tree;
}

bool TakeTreeNode(const QString &groupName, const QString &nodeName, Ops &node, int32_t &group,
                  int32_t &number)
{
    const int32_t g = FindGroupByName(groupName);
    if (g == 0)
        return false;
    // Replaces the shared NodeNames list, even when the node is not found afterwards.
    ListGroupNodes(g, NodeNames);
    const int32_t n = NodeNumberOf(NodeNames, nodeName);
    if (n == 0 || !LoadGroupNode(g, n, node, false))
        return false;
    group = g;
    number = n;
    return true;
}

bool MkNodeOkEnabled(const Ops &doc, int32_t first, int32_t last, const QString &name)
{
    // The tests against the bounds stand before doc.o[first], so that the line is read only when
    // the index lies within the array.
    return first > 0 && last >= first && !TrimStr(name).isEmpty() && first <= doc.NumberOpers &&
           first <= MaxOpers && doc.o[first].OpType == 1;
}

bool NodeNumberTaken(const Ops &doc, int32_t number, int32_t own, int32_t first, int32_t last)
{
    if (number == own)
        return false;
    for (int32_t i = 1; i <= ClampI(doc.NumberOpers, 0, MaxOpers); ++i) {
        const Op &line = doc.o[i];
        // The defaults 0 and -1 make an empty range, so no line counts as own. A header inside the
        // range still takes its number.
        const bool ownLine = line.OpType == 1 && i >= first && i <= last;
        if (line.OPNode == number && !ownLine)
            return true;
    }
    return false;
}

bool MkNodeWriteEnabled(bool ok, int32_t group, int32_t nodeCount)
{
    return ok && group > 0 && nodeCount < MaxNodesInGroup;
}

void FinishMkNode(Ops &node, const QString &name, int32_t nodenum, int32_t group)
{
    // Clamped before the loop, so the number fits the uint8_t of OPNode: 300 becomes 255.
    nodenum = ClampI(nodenum, 1, MaxNodeNumbers);
    Op &head = node.o.Edit(0);
    head.OpName = TrimStr(name);
    head.OpType = 2;
    head.OpNum = nodenum;
    // Starts at 0, so the header gets the same group and node codes, with line number 0. OpNum of
    // the other lines stays as it was.
    for (int32_t i = 0; i <= ClampI(node.NumberOpers, 0, MaxOpers); ++i) {
        Op &line = node.o.Edit(i);
        line.OpGroup = group;
        SetOpCodeVar(line.OpCode, group);
        SetOpCodeSub(line.OpCode, nodenum);
        SetOpCodeNum(line.OpCode, i);
        line.OPNode = uint8_t(nodenum);
    }
}

TMkNodeWrite WriteMkNode(const Ops &node, int32_t group, int32_t *number)
{
    QStringList names;
    ListGroupNodes(group, names);
    // Tested before the room in the group, so a listed name is reported as such even when the
    // group is full.
    if (NodeNumberOf(names, node.o[0].OpName) > 0)
        return TMkNodeWrite::NameExists;
    if (names.size() >= MaxNodesInGroup)
        return TMkNodeWrite::Failed;
    // The write drops unnamed lines and stores the totals in the header: the node the dialog hands back to
    // the technology stays as it was built.
    auto copy = std::make_unique<Ops>();
    *copy = node;
    const int32_t next = int32_t(names.size()) + 1;
    if (!SaveGroupNode(group, next, *copy))
        return TMkNodeWrite::Failed;
    if (number)
        *number = next;
    return TMkNodeWrite::Written;
}
