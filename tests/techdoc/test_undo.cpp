// Whole-document undo: how far back and forward the snapshots reach, and what a new change drops.
#include "tech_fixture.h"

#include "dt_undo.h"

namespace
{
// State k of the document: k lines, line 1 named after k, so header and lines are both checked.
void MakeState(Ops &doc, int k)
{
    doc.NumberOpers = k;
    doc.o.Edit(1).OpName = QStringLiteral("state %1").arg(k);
}

int StateOf(const Ops &doc)
{
    EXPECT_EQ(doc.o[1].OpName, QStringLiteral("state %1").arg(doc.NumberOpers));
    return doc.NumberOpers;
}

class UndoTest : public TechTest
{
protected:
    // The undo over a cleared document at the given depth setting, with the snapshot taken after a load.
    std::unique_ptr<TOperUndo> Start(int depth)
    {
        RegIni->WriteInteger(QStringLiteral("technolog"), QStringLiteral("memory"), depth);
        doc = std::make_unique<Ops>();
        ClearTechDoc(*doc);
        MakeState(*doc, 0);
        auto undo = std::make_unique<TOperUndo>(*doc);
        undo->PlusUndo();
        return undo;
    }
    // Change after change, each followed by its snapshot, as the main window does.
    void Change(TOperUndo &undo, int from, int to)
    {
        for (int k = from; k <= to; ++k) {
            MakeState(*doc, k);
            undo.PlusUndo();
        }
    }
    std::unique_ptr<Ops> doc;
};
} // namespace

TEST_F(UndoTest, DepthTenKeepsTheLastElevenStates)
{
    auto undo = Start(10);
    Change(*undo, 1, 15);
    EXPECT_EQ(undo->Cundo, 10);
    EXPECT_EQ(undo->RightUndo, 10);

    // Back from 15 to the oldest kept state 5; further undos stay there.
    for (int expected = 14; expected >= 5; --expected) {
        undo->Undo(-1);
        EXPECT_EQ(StateOf(*doc), expected);
    }
    EXPECT_EQ(undo->Cundo, 0);
    undo->Undo(-1);
    EXPECT_EQ(StateOf(*doc), 5);
    EXPECT_EQ(undo->Cundo, 0);

    // And forward again to the newest; redo there re-copies it.
    for (int expected = 6; expected <= 15; ++expected) {
        undo->Undo(+1);
        EXPECT_EQ(StateOf(*doc), expected);
    }
    undo->Undo(+1);
    EXPECT_EQ(StateOf(*doc), 15);
    EXPECT_EQ(undo->Cundo, 10);
}

TEST_F(UndoTest, NewChangeAfterUndosDropsTheRedoStates)
{
    auto undo = Start(10);
    Change(*undo, 1, 15);
    undo->Undo(-1);
    undo->Undo(-1);
    EXPECT_EQ(StateOf(*doc), 13);
    EXPECT_EQ(undo->Cundo, 8);

    Change(*undo, 100, 100);
    EXPECT_EQ(undo->Cundo, 9);
    EXPECT_EQ(undo->RightUndo, 9);
    undo->Undo(+1);
    EXPECT_EQ(StateOf(*doc), 100);
    undo->Undo(-1);
    EXPECT_EQ(StateOf(*doc), 13);

    // From state 13 (states 5..13 kept below it) six more changes: 200 takes the place of 100, and the four
    // beyond the depth drop states 5..8.
    Change(*undo, 200, 205);
    EXPECT_EQ(undo->Cundo, 10);
    for (int i = 0; i < 20; ++i)
        undo->Undo(-1);
    EXPECT_EQ(StateOf(*doc), 9);
}

TEST_F(UndoTest, EditsAfterASnapshotDoNotReachIt)
{
    auto undo = Start(3);
    Change(*undo, 1, 1);
    // Writes into the document after its snapshot, in lines the snapshot shares.
    doc->o.Edit(1).OpName = QStringLiteral("unsaved");
    doc->o.Edit(2).OpDopTimex.time.Edit(5).Name = QStringLiteral("unsaved");
    doc->UsedMachines.Edit(1).NameMachine = QStringLiteral("unsaved");
    undo->Undo(0);
    EXPECT_EQ(StateOf(*doc), 1);
    EXPECT_TRUE(doc->o[2].OpDopTimex.time[5].Name.isEmpty());
    EXPECT_TRUE(doc->UsedMachines[1].NameMachine.isEmpty());

    // And a write after an undo does not change the snapshot it came from.
    doc->o.Edit(1).OpName = QStringLiteral("unsaved");
    undo->Undo(-1);
    undo->Undo(+1);
    EXPECT_EQ(StateOf(*doc), 1);
}

TEST_F(UndoTest, DepthZeroOrBelowSwitchesUndoOff)
{
    for (int depth : {0, -3}) {
        SCOPED_TRACE(depth);
        auto undo = Start(depth);
        EXPECT_EQ(undo->Cundo, -1);
        Change(*undo, 1, 3);
        undo->Undo(-1);
        EXPECT_EQ(StateOf(*doc), 3);
        EXPECT_EQ(undo->Cundo, -1);
    }
}

TEST_F(UndoTest, UndoBeforeAnySnapshotLeavesTheDocument)
{
    RegIni->WriteInteger(QStringLiteral("technolog"), QStringLiteral("memory"), 10);
    doc = std::make_unique<Ops>();
    ClearTechDoc(*doc);
    MakeState(*doc, 4);
    TOperUndo undo(*doc);
    undo.Undo(-1);
    undo.Undo(+1);
    EXPECT_EQ(StateOf(*doc), 4);
    EXPECT_EQ(undo.Cundo, -1);
}

TEST_F(UndoTest, UndoBeforeAnyChangeReturnsToTheLoadedState)
{
    auto undo = Start(10);
    MakeState(*doc, 9); // changed, but no snapshot yet
    undo->Undo(-1);
    EXPECT_EQ(StateOf(*doc), 0);
}

TEST_F(UndoTest, DepthAboveTheTableIsLimitedToIt)
{
    auto undo = Start(5000);
    EXPECT_EQ(undo->CMaxUndo, TOperUndo::MaxUndoDepth);
    Change(*undo, 1, 1005);
    EXPECT_EQ(undo->Cundo, 999);
    for (int i = 0; i < 1000; ++i)
        undo->Undo(-1);
    EXPECT_EQ(StateOf(*doc), 1005 - 999);
}

TEST_F(UndoTest, DoneSwitchesUndoOff)
{
    auto undo = Start(10);
    Change(*undo, 1, 2);
    undo->Done();
    undo->PlusUndo();
    undo->Undo(-1);
    EXPECT_EQ(StateOf(*doc), 2);
}
