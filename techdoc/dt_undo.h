// Whole-document undo of the open technology: snapshots after each change, stepped back and forward
// (technology document and storage).
#pragma once

#include "dt_root.h"

#include <array>
#include <cstdint>
#include <memory>

// Snapshots of one document (the main window's OperUndo and the division dialogs' own instances all watch
// CurOps). The snapshots form a ring: when all are in use the oldest slot takes the next state, so a change
// never copies the other snapshots. Cundo and RightUndo count from the oldest state kept.
class TOperUndo
{
public:
    static constexpr int32_t MaxUndoDepth = 999;

    explicit TOperUndo(Ops &doc);
    TOperUndo(const TOperUndo &) = delete;
    TOperUndo &operator=(const TOperUndo &) = delete;

    int32_t Cundo = -1;     // the snapshot matching the current state; -1 before the first
    int32_t RightUndo = -1; // the newest snapshot that redo can reach
    int32_t CMaxUndo = 0;   // the depth: CMaxUndo + 1 snapshots
    std::array<std::unique_ptr<Ops>, MaxUndoDepth + 1> UndoOpers;

    void InitUndo();
    void FinUndo();
    void Done();
    void PlusUndo();
    // A step for the state a command left: none when the current snapshot holds that state already, as the
    // technology file would hold it (a command that changed nothing), which then takes what the file does not
    // hold, the states redo reaches kept; true when a step was taken.
    bool PlusUndoOfChange();
    // The current snapshot takes the document as it is now, for a change that is no step of its own (the
    // header a write records); the states redo could reach are dropped, as after any change.
    void RetakeUndo();
    // The current snapshot takes the document as it is now, whose lines are the snapshot's, after a write that
    // recorded its header (comment, dates, model and size): the states redo reaches keep their lines and take
    // that header too, so that a write that leaves the lines as they were keeps Redo, and Redo keeps the
    // technology as written.
    void TakeWrittenHeader();
    void Undo(int32_t n);

    // Snapshot i counted from the oldest state kept (0..RightUndo).
    const Ops &Snapshot(int32_t i) const;

private:
    Ops &doc_;
    int32_t oldest_ = 0; // slot of UndoOpers holding snapshot 0
};
