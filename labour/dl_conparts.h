// Linking the workers to the work places of the operations: which operations hold a place and in which slot,
// the workers linked there, and assigning and clearing them, as routines over the document (division of
// labour).
#pragma once

#include "dt_root.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// Every line's first place entry set to its OpNPart, so a line moved to another place is found there; the
// lines of a divided operation keep their group's list.
void SetFirstPlacesFromOpNPart(Ops &doc);
// The largest place among the entries 0..PlacesPerOp of the operation lines' place lists.
int32_t LargestLinkPlace(const Ops &doc);
// Whether the line holds place p among entries 0..PlacesPerOp (place 0: its first entry is empty), and the
// slot of its worker.
bool HoldsPlace(const Op &line, int32_t p, int32_t &slot);
// The operation lines that hold p, in document order; every operation line for p = 0.
std::vector<int32_t> PlaceOperations(const Ops &doc, int32_t p);
// The distinct machines of those lines (names trimmed; a line without a machine adds none), in their order.
QStringList PlaceMachines(const Ops &doc, const std::vector<int32_t> &lines);
// The distinct trimmed names linked to place p (p > 0) of those lines, in their order.
QStringList LinkedWorkers(const Ops &doc, int32_t p);
// Whether the line's worker at place p has that tab number (never at place 0).
bool WorkerMarked(const Op &line, int32_t p, const QString &tabnum);
// Checking or unchecking the line in the list of place p: its slot of p gets the worker, or is cleared. False
// when the line does not hold p or there is nothing to write.
bool LinkLine(Ops &doc, int32_t line, int32_t p, bool checked, const PeopData *worker);
// Every operation line holding p (p > 0) whose slot has no tab number yet gets the worker; the count of
// lines.
int32_t AssignWorkerToPlace(Ops &doc, int32_t p, const PeopData &worker);
// Place 0: every slot 0..PlacesPerOp of every line cleared. Place p: the slot of p of every operation line
// holding it, only where the worker has that name when a name is given.
void ClearPlaceWorkers(Ops &doc, int32_t p, const QString &name);
