/*
 * Links workers to work places through two parallel arrays of a line: OPUCh.nom[k] names a place
 * and oppeop[k] is the worker linked to it. The queries and edits for one place find the slot k
 * through HoldsPlace, and those for a whole place first gather their lines with PlaceOperations.
 * The search reads the place list and not OpNPart, so after lines have moved
 * SetFirstPlacesFromOpNPart has to run first.
 */
#include "dl_conparts.h"

#include "d_Common.h"
#include "dn_globl.h"
#include "dt_ops.h"

#include <algorithm>

namespace
{
// Keeps the setting within the indices of the place and worker arrays; a PlacesPerOp of 0 or less
// still leaves slot 0.
int32_t LastSlot()
{
    return std::clamp<int32_t>(PlacesPerOp, 0, MaxExtraPlaces);
}
} // namespace

void SetFirstPlacesFromOpNPart(Ops &doc)
{
    for (int32_t i = 1; i <= LineCount(doc); ++i) {
        const Op &line = doc.o[i];
        // The lines of a divided operation all carry its group's list, whose first place is the main line's.
        if (doc.divided && line.OpIDx > 0)
            continue;
        if (line.OPUCh.nom[0] != line.OpNPart)
            doc.o.Edit(i).OPUCh.nom[0] = line.OpNPart;
    }
}

int32_t LargestLinkPlace(const Ops &doc)
{
    int32_t largest = 0;
    for (int32_t i = 1; i <= LineCount(doc); ++i)
        if (doc.o[i].OpType == 1)
            for (int32_t k = 0; k <= LastSlot(); ++k)
                largest = std::max<int32_t>(largest, doc.o[i].OPUCh.nom[std::size_t(k)]);
    return largest;
}

bool HoldsPlace(const Op &line, int32_t p, int32_t &slot)
{
    // The slot means something only when the result is true, so callers test the result before
    // they index oppeop with it.
    slot = 0;
    return OpUsesPlace(line.OPUCh, p, slot);
}

std::vector<int32_t> PlaceOperations(const Ops &doc, int32_t p)
{
    std::vector<int32_t> lines;
    int32_t slot = 0;
    // For p = 0 the test stops before HoldsPlace, so lines with a filled first entry are taken as
    // well.
    for (int32_t i = 1; i <= LineCount(doc); ++i)
        if (doc.o[i].OpType == 1 && (p == 0 || HoldsPlace(doc.o[i], p, slot)))
            lines.push_back(i);
    return lines;
}

QStringList PlaceMachines(const Ops &doc, const std::vector<int32_t> &lines)
{
    QStringList machines;
    for (int32_t i : lines) {
        // An operation done by hand names no machine: it adds no entry to the list of equipment.
        const QString name = doc.o[i].OpMachName.trimmed();
        if (!name.isEmpty() && !machines.contains(name))
            machines.append(name);
    }
    return machines;
}

QStringList LinkedWorkers(const Ops &doc, int32_t p)
{
    QStringList names;
    if (p <= 0)
        return names;
    int32_t slot = 0;
    // PlaceOperations tells which lines hold p but not where, so HoldsPlace is asked again for the
    // slot.
    for (int32_t i : PlaceOperations(doc, p))
        if (HoldsPlace(doc.o[i], p, slot)) {
            const QString name = doc.o[i].oppeop[std::size_t(slot)].Name.trimmed();
            if (!name.isEmpty() && !names.contains(name))
                names.append(name);
        }
    return names;
}

bool WorkerMarked(const Op &line, int32_t p, const QString &tabnum)
{
    int32_t slot = 0;
    return p > 0 && HoldsPlace(line, p, slot) && line.oppeop[std::size_t(slot)].Tabnum == tabnum;
}

bool LinkLine(Ops &doc, int32_t line, int32_t p, bool checked, const PeopData *worker)
{
    int32_t slot = 0;
    if (line < 1 || line > LineCount(doc) || !HoldsPlace(doc.o[line], p, slot))
        return false;
    // Checked before Edit, so a refused call leaves the line untouched; unchecking needs no
    // worker.
    if (checked && !worker)
        return false;
    PeopData &linked = doc.o.Edit(line).oppeop[std::size_t(slot)];
    if (checked) {
        linked.Tabnum = worker->Tabnum;
        linked.Name = worker->Name;
    } else {
        ClearPeopData(linked);
    }
    return true;
}

int32_t AssignWorkerToPlace(Ops &doc, int32_t p, const PeopData &worker)
{
    int32_t count = 0, slot = 0;
    if (p <= 0)
        return 0;
    // Slots that already have a tab number keep their worker: with three lines at the place and
    // one of them linked, two are filled and 2 is returned.
    for (int32_t i : PlaceOperations(doc, p))
        if (HoldsPlace(doc.o[i], p, slot) && doc.o[i].oppeop[std::size_t(slot)].Tabnum.trimmed().isEmpty()) {
            PeopData &linked = doc.o.Edit(i).oppeop[std::size_t(slot)];
            linked.Tabnum = worker.Tabnum;
            linked.Name = worker.Name;
            ++count;
        }
    return count;
}

void ClearPlaceWorkers(Ops &doc, int32_t p, const QString &name)
{
    // Place 0 ignores the name and clears lines of any OpType, not just operations.
    if (p == 0) {
        for (int32_t i = 1; i <= LineCount(doc); ++i)
            for (int32_t k = 0; k <= LastSlot(); ++k)
                ClearPeopData(doc.o.Edit(i).oppeop[std::size_t(k)]);
        return;
    }
    int32_t slot = 0;
    // The stored name is trimmed before comparing and the given one is not, so pass it trimmed, as
    // LinkedWorkers returns it.
    for (int32_t i : PlaceOperations(doc, p))
        if (HoldsPlace(doc.o[i], p, slot) &&
            (name.isEmpty() || doc.o[i].oppeop[std::size_t(slot)].Name.trimmed() == name))
            ClearPeopData(doc.o.Edit(i).oppeop[std::size_t(slot)]);
}
