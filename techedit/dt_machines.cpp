/*
 * Keeps the machine records of the open technology in step with a list shown to the user, with
 * TypeMach as the link. ListUsedMachines numbers the records, LoadListedMachine copies one out for
 * editing, and WriteBackUsedMachine finds its place again by the number in the copy.
 * ListUsedMachines therefore has to run before the other two. TakeYarnForMachine spreads a chosen
 * thread over the machines, and UsedMachinesDiffer compares two sets of them.
 */
#include "dt_machines.h"

#include "d_Common.h"
#include "d_msg.h"
#include "dt_norm.h"
#include "dt_ops.h"

namespace
{
void WarnIfFull(bool stored, const QString &name)
{
    // A failed store under a blank name stays silent, since the warning speaks only of a full
    // table.
    if (!stored && !IsBlank(name))
        ShowWarning(MachTableFullText());
}

QString TexKey(const QString &tex)
{
    return TrimStr(tex).toUpper();
}

int32_t UsedCount()
{
    // Without CurOps the count is 0, so the loops below do not run and need no null check of their
    // own.
    return CurOps ? ClampI(CurOps->NumberUsedMach, 0, MaxUsedMach) : 0;
}

bool SameYarn(const YarnR &a, const YarnR &b)
{
    return a.Namex == b.Namex && a.Tex == b.Tex && a.Weight == b.Weight && a.Up == b.Up && a.Down == b.Down &&
           a.color == b.color && a.colorname == b.colorname;
}

bool SameMachineRecord(const MashData &a, const MashData &b)
{
    // TypeMach is left out on purpose: renumbering the list must not count as a change of the
    // machine.
    if (a.NameMachine != b.NameMachine || a.Comment != b.Comment || a.Speed != b.Speed ||
        a.TypeSteg != b.TypeSteg || a.NSteg != b.NSteg || a.koef != b.koef || a.FirstLen != b.FirstLen ||
        a.KoefL != b.KoefL || a.KoefAddTm != b.KoefAddTm || a.MachSpdInfo != b.MachSpdInfo ||
        a.TypeWork != b.TypeWork || a.TypeWorkNum != b.TypeWorkNum)
        return false;
    if (a.oxx.LenSeam != b.oxx.LenSeam || a.oxx.LenChains != b.oxx.LenChains ||
        a.oxx.NPartx != b.oxx.NPartx || a.oxx.SeamPart != b.oxx.SeamPart)
        return false;
    for (int32_t j = 1; j <= 3; ++j)
        if (!SameYarn(a.TypeThread[j], b.TypeThread[j]))
            return false;
    return true;
}
} // namespace

QString MachTableFullText()
{
    return Tech("T451", u"База данных оборудования заполнена") + QStringLiteral(" > ") +
           IntToText(MaxMachines);
}

bool StoreMachReported(const MashData &machine, const QString &name)
{
    const bool stored = StoreMachInDB(machine, name);
    WarnIfFull(stored, name);
    return stored;
}

bool StoreAddMachReported(const MashData &device, const QString &name)
{
    const bool stored = StoreAddMachInDB(device, name);
    WarnIfFull(stored, name);
    return stored;
}

void ClearMachThreads(MashData &machine)
{
    MashData cleared;
    ClearMashData(cleared);
    machine.TypeThread = cleared.TypeThread;
}

bool UsedMachineListed(const MashData &machine, bool all)
{
    return all || machine.koef[0] >= 0.001f || machine.koef[1] >= 0.001f;
}

QStringList ListUsedMachines(bool all)
{
    QStringList names;
    for (int32_t m = 1; m <= UsedCount(); ++m) {
        MashData &machine = CurOps->UsedMachines.Edit(m);
        if (UsedMachineListed(machine, all)) {
            names.append(TrimStr(machine.NameMachine));
            // The size is taken after the append, so the first listed machine gets 1 and 0 stays
            // free for "not listed".
            machine.TypeMach = int32_t(names.size());
        } else {
            machine.TypeMach = 0;
        }
    }
    return names;
}

int32_t UsedMachineListNumber(const QString &name)
{
    int32_t m = 0;
    return FindUsedMachByName(name, m) ? CurOps->UsedMachines[m].TypeMach : 0;
}

void LoadListedMachine(const QStringList &names, int32_t pos, MashData &info)
{
    int32_t m = 0;
    if (pos >= 1 && pos <= names.size() && FindUsedMachByName(names[pos - 1], m))
        info = CurOps->UsedMachines[m];
    else
        ClearMashData(info);
}

void WriteBackUsedMachine(const MashData &info)
{
    // Unlisted machines hold 0 too, so without this test a record numbered 0 would overwrite the
    // first of them.
    if (info.TypeMach <= 0)
        return;
    for (int32_t m = 1; m <= UsedCount(); ++m)
        if (CurOps->UsedMachines[m].TypeMach == info.TypeMach) {
            CurOps->UsedMachines.Edit(m) = info;
            return;
        }
}

TYarnTake TakeYarnForMachine(const YarnR &yarn, int32_t ct, MashData &info)
{
    // The type list is rebuilt first so that the limit is checked against the threads now in use.
    BuildThreadTypes();
    const QString key = TexKey(yarn.Tex);
    bool known = false;
    for (int32_t i = 1; i <= ClampI(ThreadTypeCount, 0, MaxThreadTypes); ++i)
        known = known || TexKey(ThreadTypes[i].ThreadType.Tex) == key;
    // A full list refuses only a new Tex; a known one still passes. The test comes before any
    // write, so a refusal changes nothing.
    if (!known && ThreadTypeCount >= MaxThreadTypes)
        return TYarnTake::TooManyTypes;
    for (int32_t m = 1; m <= UsedCount(); ++m)
        for (int32_t j = 1; j <= 3; ++j)
            if (TexKey(CurOps->UsedMachines[m].TypeThread[j].Tex) == key)
                CurOps->UsedMachines.Edit(m).TypeThread[j] = yarn;
    // A position outside 1..3 goes to the nearest end: 0 writes thread 1 and 5 writes thread 3.
    info.TypeThread[ClampI(ct, 1, 3)] = yarn;
    for (int32_t j = 1; j <= 3; ++j)
        if (TexKey(info.TypeThread[j].Tex) == key)
            info.TypeThread[j] = yarn;
    return TYarnTake::Taken;
}

bool UsedMachinesDiffer(const Mchns &a, int32_t countA, const Mchns &b, int32_t countB)
{
    countA = ClampI(countA, 0, MaxUsedMach);
    if (countA != ClampI(countB, 0, MaxUsedMach))
        return true;
    for (int32_t m = 1; m <= countA; ++m)
        if (!SameMachineRecord(a[m], b[m]))
            return true;
    return false;
}
