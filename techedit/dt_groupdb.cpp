#include "dt_groupdb.h"

#include "d_Common.h"
#include "dn_opsdb.h"
#include "dt_ops.h"

#include <array>

QString OpsDBLine(const Op &op, bool withNumbers)
{
    const QString name = TrimStr(op.OpName);
    return withNumbers ? GetOpCodeNumText(op.OpCode) + u' ' + name : name;
}

QString OpsDBLineName(const QString &line, bool withNumbers)
{
    return TrimStr(withNumbers ? line.mid(4) : line);
}

void SortListLines(QStringList &lines)
{
    lines.sort(Qt::CaseInsensitive);
}

QStringList OpsDBLines(const Ops &doc, bool withNumbers)
{
    QStringList lines;
    for (int32_t i = 1; i <= LineCount(doc); ++i)
        lines.append(OpsDBLine(doc.o[i], withNumbers));
    SortListLines(lines);
    return lines;
}

int32_t FindLineContaining(const QStringList &lines, const QString &text, Qt::CaseSensitivity cs)
{
    const QString wanted = TrimStr(text);
    if (wanted.isEmpty())
        return -1;
    for (int32_t i = 0; i < lines.size(); ++i)
        if (lines[i].contains(wanted, cs))
            return i;
    return -1;
}

namespace
{
// The group's first free number, unless a number above 800 in the group makes it one that is taken: then
// the lowest number no operation carries.
int32_t FreeNumber(const Ops &doc, const std::array<bool, 1000> &used)
{
    const int32_t free = FindFreeOpNum(doc);
    if (free >= 1 && free <= 999 && !used[std::size_t(free)] && FindOpByCodeNum(free, doc) == 0)
        return free;
    for (int32_t n = 1; n <= 999; ++n)
        if (!used[std::size_t(n)] && FindOpByCodeNum(n, doc) == 0)
            return n;
    return 0;
}
} // namespace

bool RenumberOpsDB(Ops &doc)
{
    // A code holds three digits, so a number above the 800 lines of a group still needs its own slot.
    std::array<bool, 1000> used{};
    bool changed = false;
    for (int32_t i = 1; i <= LineCount(doc); ++i) {
        const int32_t n = ClampI(GetOpCodeNum(doc.o[i].OpCode), 0, 999);
        if (!used[std::size_t(n)]) {
            used[std::size_t(n)] = true;
            continue;
        }
        const int32_t free = FreeNumber(doc, used);
        if (free == 0)
            continue;
        Op &line = doc.o.Edit(i);
        QString code;
        ReplaceOpCodePart(line.OPTWNum, line.OPOpNum, line.OpCode, code, IntToText(free), 3);
        line.OpCode = code;
        used[std::size_t(free)] = true;
        changed = true;
    }
    return changed;
}

TGroupEdit AddOpsGroup(const QString &name, Ops &doc, int32_t &g)
{
    const QString wanted = TrimStr(name);
    if (wanted.isEmpty())
        return TGroupEdit::Empty;
    // The groups as the folder holds them now: another program may have added one since they were listed.
    LoadGroupNames();
    if (FindGroupByName(wanted) > 0)
        return TGroupEdit::Exists;
    if (GroupCount >= MaxGroups)
        return TGroupEdit::Full;
    g = GroupCount + 1;
    ClearAllOps(doc);
    doc.o.Edit(0).OpName = wanted;
    if (!SaveOpsGroup(g, doc))
        return TGroupEdit::WriteFailed;
    LoadGroupNames();
    return TGroupEdit::Done;
}

TGroupEdit RenameOpsGroup(int32_t g, const QString &name, Ops &doc)
{
    const QString wanted = TrimStr(name);
    if (wanted.isEmpty() || g < 1 || g > GroupCount)
        return TGroupEdit::Empty;
    const int32_t holder = FindGroupByName(wanted);
    if (holder > 0 && holder != g)
        return TGroupEdit::Exists;
    GroupNames[std::size_t(g)] = wanted;
    doc.o.Edit(0).OpName = wanted;
    const bool written = SaveOpsGroup(g, doc);
    // The names are those of the files, whether the write went through or not.
    LoadGroupNames();
    return written ? TGroupEdit::Done : TGroupEdit::WriteFailed;
}
