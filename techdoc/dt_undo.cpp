#include "dt_undo.h"

#include "d_Common.h"
#include "d_regini.h"
#include "dt_tchfile.h"

#include <cassert>

TOperUndo::TOperUndo(Ops &doc) : doc_(doc)
{
    InitUndo();
}

void TOperUndo::InitUndo()
{
    FinUndo();
    const int32_t depth =
        RegIni ? RegIni->ReadInteger(QStringLiteral("technolog"), QStringLiteral("memory"), 10) : 10;
    // The snapshot table has 1000 slots; a larger setting keeps the deepest undo that fits.
    CMaxUndo = MinI(depth, MaxUndoDepth);
    if (CMaxUndo > 0)
        for (int32_t i = 0; i <= CMaxUndo; ++i)
            UndoOpers[i] = std::make_unique<Ops>();
    Cundo = -1;
    RightUndo = -1;
    oldest_ = 0;
}

void TOperUndo::FinUndo()
{
    for (auto &snapshot : UndoOpers)
        snapshot.reset();
    // Without snapshots any later call must find undo switched off rather than a freed table.
    CMaxUndo = 0;
    Cundo = -1;
    RightUndo = -1;
}

void TOperUndo::Done()
{
    FinUndo();
}

void TOperUndo::PlusUndo()
{
    if (CMaxUndo <= 0)
        return;
    if (Cundo < CMaxUndo)
        ++Cundo;
    else
        oldest_ = (oldest_ + 1) % (CMaxUndo + 1); // the oldest state gives its slot to the newest
    *UndoOpers[(oldest_ + Cundo) % (CMaxUndo + 1)] = doc_;
    RightUndo = Cundo;
}

bool TOperUndo::PlusUndoOfChange()
{
    if (CMaxUndo <= 0)
        return false;
    if (Cundo >= 0 && SameTechDocumentImage(Snapshot(Cundo), doc_)) {
        // What the file holds is the step's already; what it does not hold (the view's sort) is taken into
        // the step, so that Undo and then Redo come back to the document as it is shown.
        *UndoOpers[(oldest_ + Cundo) % (CMaxUndo + 1)] = doc_;
        return false;
    }
    PlusUndo();
    return true;
}

void TOperUndo::RetakeUndo()
{
    if (CMaxUndo <= 0 || Cundo < 0) {
        PlusUndo();
        return;
    }
    *UndoOpers[(oldest_ + Cundo) % (CMaxUndo + 1)] = doc_;
    RightUndo = Cundo;
}

void TOperUndo::TakeWrittenHeader()
{
    if (CMaxUndo <= 0 || Cundo < 0) {
        PlusUndo();
        return;
    }
    *UndoOpers[(oldest_ + Cundo) % (CMaxUndo + 1)] = doc_;
    for (int32_t i = Cundo + 1; i <= RightUndo; ++i) {
        Ops &later = *UndoOpers[(oldest_ + i) % (CMaxUndo + 1)];
        later.ComComment = doc_.ComComment;
        later.DateCreate = doc_.DateCreate;
        later.DateUpdate = doc_.DateUpdate;
        later.CurMod = doc_.CurMod;
        later.ThrSize = doc_.ThrSize;
    }
}

void TOperUndo::Undo(int32_t n)
{
    // Before the first snapshot there is no state to go back to, and the document stays as it is.
    if (CMaxUndo <= 0 || Cundo < 0)
        return;
    Cundo = ClampI(Cundo + n, 0, RightUndo);
    doc_ = Snapshot(Cundo);
}

const Ops &TOperUndo::Snapshot(int32_t i) const
{
    assert(CMaxUndo > 0 && i >= 0 && i <= CMaxUndo);
    return *UndoOpers[(oldest_ + i) % (CMaxUndo + 1)];
}
