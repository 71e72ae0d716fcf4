// Edits of the line list: insert, delete, cut and move of lines and nodes (also nodes whose lines do not
// follow their header), unnamed lines and unique names.
#include "ops_fixture.h"

#include "d_regini.h"
#include "dt_undo.h"

using OpEdits = OpsTest;

namespace
{
// Builds a line that belongs to no document, for passing to InsertOpAt. By default it is an
// operation (type 1) of no node (node 0); a header would be type 2.
Op Line(const QString &name, uint8_t node = 0, uint8_t type = 1)
{
    Op line;
    InitNewOp(line);
    line.OpName = name;
    line.OPNode = node;
    line.OpType = type;
    return line;
}
} // namespace

TEST_F(OpEdits, InsertAndDeleteShiftTheLaterLines)
{
    auto doc = NewDoc();
    for (const QString &name : {u"a"_s, u"b"_s, u"c"_s})
        Add(*doc, name);

    // Positions count from 1, and the line given ends up at the position named: x goes to 2, while
    // b and c move to 3 and 4.
    EXPECT_TRUE(InsertOpAt(*doc, 2, Line(u"x"_s)));
    EXPECT_EQ(Names(*doc), QStringList({u"a"_s, u"x"_s, u"b"_s, u"c"_s}));
    // One past the last line is still a valid position and appends: four lines stand here, so 5 is
    // the end.
    EXPECT_TRUE(InsertOpAt(*doc, 5, Line(u"end"_s)));
    // The argument refers to a slot of the very list being shifted. Slot 4 holds c, but once the
    // lines have moved up by one it holds b, so the line's content has to be secured before the
    // shift; otherwise b would appear at the top instead of c.
    EXPECT_TRUE(InsertOpAt(*doc, 1, doc->o[4])) << "a line of the document itself";
    EXPECT_EQ(Names(*doc), QStringList({u"c"_s, u"a"_s, u"x"_s, u"b"_s, u"c"_s, u"end"_s}));

    DeleteOpAt(*doc, 1);
    RemoveOpAt(*doc, 2);
    EXPECT_EQ(Names(*doc), QStringList({u"a"_s, u"b"_s, u"c"_s, u"end"_s}));
    // With four lines left, 5 and 0 lie just outside the valid range 1 to 4 on either side; both
    // calls must leave the list as it is.
    RemoveOpAt(*doc, 5);
    RemoveOpAt(*doc, 0);
    EXPECT_EQ(doc->NumberOpers, 4);

    doc->NumberOpers = MaxOpers;
    EXPECT_FALSE(InsertOpAt(*doc, 1, Line(u"one too many"_s)));
    EXPECT_EQ(doc->NumberOpers, MaxOpers);
    EXPECT_EQ(doc->o[1].OpName, u"a");
}

TEST_F(OpEdits, DeletingSeveralLinesKeepsTheOthersInOrder)
{
    for (const QString &name : {u"a"_s, u"b"_s, u"c"_s, u"d"_s})
        Add(*CurOps, name);
    // Takes one step first, so that the undo position compared at the end is that of a history
    // already in use.
    OperUndo->PlusUndo();
    const int32_t before = OperUndo->Cundo;

    DeleteOpsAt(*CurOps, 2, 2);
    EXPECT_EQ(Names(*CurOps), QStringList({u"a"_s, u"d"_s}));

    DeleteOpsAt(*CurOps, 2, 10); // more than there are
    EXPECT_EQ(Names(*CurOps), QStringList({u"a"_s}));
    // One line is left, so a start at 3 is past the end and nothing is deleted, not even the last
    // line.
    DeleteOpsAt(*CurOps, 3, 1);
    EXPECT_EQ(Names(*CurOps), QStringList({u"a"_s}));
    EXPECT_EQ(OperUndo->Cundo, before) << "the command that deletes takes the step, once it is done";
}

TEST_F(OpEdits, UnnamedLinesRemoved)
{
    // A name of blanks alone counts as unnamed too. The unnamed lines stand first, in the middle
    // and last, so a removal that skips the line moving up into a freed slot, or stops short of
    // the end, would show.
    auto doc = NewDoc();
    for (const QString &name : {u""_s, u"a"_s, u"  "_s, u"b"_s, u""_s})
        Add(*doc, name);
    RemoveUnnamedOps(*doc);
    EXPECT_EQ(Names(*doc), QStringList({u"a"_s, u"b"_s}));
}

TEST_F(OpEdits, NodeCutTakesExactlyItsOwnLinesWhereverTheyStand)
{
    // Node 1's lines are interrupted by a free line and by node 2, and one stands after node 2.
    const struct {
        const char *name;
        int32_t at;
        // `cut` leaves out the line at `at` itself, which goes to slot 0 of the target. Only a
        // header of a real node brings others along: an operation inside node 1 goes alone, and
        // the header of node 0 does not take the free line x, though both have node 0.
        QStringList cut, left;
    } cases[] = {
        {"node with gaps", 1, {u"a"_s, u"b"_s, u"d"_s}, {u"x"_s, u"N2"_s, u"c"_s, u"loose"_s}},
        {"node in one piece", 5, {u"c"_s}, {u"N1"_s, u"a"_s, u"x"_s, u"b"_s, u"loose"_s, u"d"_s}},
        {"one operation", 3, {}, {u"N1"_s, u"a"_s, u"b"_s, u"N2"_s, u"c"_s, u"loose"_s, u"d"_s}},
        {"operation of a node", 2, {}, {u"N1"_s, u"x"_s, u"b"_s, u"N2"_s, u"c"_s, u"loose"_s, u"d"_s}},
        {"header of no node", 7, {}, {u"N1"_s, u"a"_s, u"x"_s, u"b"_s, u"N2"_s, u"c"_s, u"d"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ClearTechDoc(*CurOps);
        Head(*CurOps, u"N1"_s, 1);
        Add(*CurOps, u"a"_s, 1, 1);
        Add(*CurOps, u"x"_s);
        Add(*CurOps, u"b"_s, 1, 1);
        Head(*CurOps, u"N2"_s, 2);
        Add(*CurOps, u"c"_s, 1, 2);
        Head(*CurOps, u"loose"_s, 0);
        Add(*CurOps, u"d"_s, 1, 1);
        // Read before the cut, since afterwards another line stands at this position.
        const QString first = CurOps->o[c.at].OpName;
        OperUndo->InitUndo();

        // Starts at a value no cut can return, so the check proves that k was written. It counts
        // slot 0 as well: cutting N1 gives 4, the header and a, b, d.
        int32_t k = -1;
        CutNodeOps(*CurOps, *NodeOps, c.at, k);
        EXPECT_EQ(k, c.cut.size() + 1);
        EXPECT_EQ(NodeOps->o[0].OpName, first);
        EXPECT_EQ(Names(*NodeOps), c.cut);
        EXPECT_EQ(Names(*CurOps), c.left);
        EXPECT_EQ(OperUndo->Cundo, -1) << "the command that cuts takes the step, once it is done";
    }

    // Positions 0 and one past the end name no line: k must be set to 0, which differs from the 1
    // returned for a single operation.
    int32_t k = -1;
    CutNodeOps(*CurOps, *NodeOps, 0, k);
    EXPECT_EQ(k, 0);
    CutNodeOps(*CurOps, *NodeOps, CurOps->NumberOpers + 1, k);
    EXPECT_EQ(k, 0);
}

TEST_F(OpEdits, MovedLinesAndNodesLandInsideTheDocument)
{
    const struct {
        const char *name;
        int32_t at, by;
        QStringList result;
    } cases[] = {
        {"line down one", 2, 1, {u"a"_s, u"c"_s, u"b"_s, u"N"_s, u"n1"_s, u"n2"_s}},
        {"line up one", 3, -1, {u"a"_s, u"c"_s, u"b"_s, u"N"_s, u"n1"_s, u"n2"_s}},
        {"first line up", 1, -1, {u"a"_s, u"b"_s, u"c"_s, u"N"_s, u"n1"_s, u"n2"_s}},
        {"last line down", 6, 1, {u"a"_s, u"b"_s, u"c"_s, u"N"_s, u"n1"_s, u"n2"_s}},
        {"node up one", 4, -1, {u"a"_s, u"b"_s, u"N"_s, u"n1"_s, u"n2"_s, u"c"_s}},
        {"node up past the start", 4, -10, {u"N"_s, u"n1"_s, u"n2"_s, u"a"_s, u"b"_s, u"c"_s}},
        {"node down past the end", 4, 5, {u"a"_s, u"b"_s, u"c"_s, u"N"_s, u"n1"_s, u"n2"_s}},
        {"line down past the end", 1, 10, {u"b"_s, u"c"_s, u"N"_s, u"n1"_s, u"n2"_s, u"a"_s}},
        {"by nothing", 2, 0, {u"a"_s, u"b"_s, u"c"_s, u"N"_s, u"n1"_s, u"n2"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ClearTechDoc(*CurOps);
        for (const QString &name : {u"a"_s, u"b"_s, u"c"_s})
            Add(*CurOps, name);
        Head(*CurOps, u"N"_s, 1);
        Add(*CurOps, u"n1"_s, 1, 1);
        Add(*CurOps, u"n2"_s, 1, 1);
        OperUndo->InitUndo();

        MoveNodeOps(*CurOps, c.at, c.by);
        EXPECT_EQ(Names(*CurOps), c.result);
        EXPECT_EQ(CurOps->NumberOpers, 6);
        EXPECT_EQ(OperUndo->Cundo, -1) << "the command that moves takes the step, once it is done";
    }
}

TEST_F(OpEdits, NodeWithGapsMovesAsOneBlock)
{
    auto doc = NewDoc();
    Add(*doc, u"a"_s);
    Head(*doc, u"N"_s, 3);
    Add(*doc, u"n1"_s, 1, 3);
    Add(*doc, u"x"_s);
    Add(*doc, u"n2"_s, 1, 3);
    // The node's three lines are taken out, leaving a and x, and go back together at 2 - 1 = 1. So
    // n2 leaves its place behind x, and the lines that are not the node's keep their order.
    MoveNodeOps(*doc, 2, -1);
    EXPECT_EQ(Names(*doc), QStringList({u"N"_s, u"n1"_s, u"n2"_s, u"a"_s, u"x"_s}));
}

TEST_F(OpEdits, RepeatedNamesNumberedFromTwo)
{
    auto doc = NewDoc();
    for (const QString &name : {u"Sew"_s, u"Cut"_s, u" Sew"_s, u"Sew "_s, u"Cut"_s})
        Add(*doc, name);
    // Names are compared without their outer blanks, so " Sew" and "Sew " both repeat the first
    // line. The first holder keeps its name, each name has its own count from 2, and a new name
    // ends in a blank after the bracket.
    MakeOpNamesUnique(*doc);
    EXPECT_EQ(Names(*doc), QStringList({u"Sew"_s, u"Cut"_s, u"Sew (2) "_s, u"Sew (3) "_s, u"Cut (2) "_s}));

    // A number a later line's name already ends in is passed over, so that numbering again changes nothing.
    auto taken = NewDoc();
    for (const QString &name : {u"Sew"_s, u"Sew"_s, u"Sew (2)"_s, u"Sew"_s})
        Add(*taken, name);
    MakeOpNamesUnique(*taken);
    // The second line cannot become (2), as the third already has that name, so it takes (3) and
    // the last line (4). The third line is no repeat and keeps its name without the closing blank.
    const QStringList numbered({u"Sew"_s, u"Sew (3) "_s, u"Sew (2)"_s, u"Sew (4) "_s});
    EXPECT_EQ(Names(*taken), numbered);
    MakeOpNamesUnique(*taken);
    EXPECT_EQ(Names(*taken), numbered);

    // A node's header shown again where the node resumes, as an older program's file holds it, is that header:
    // only another node's header, or an operation, of the same name is a repeat.
    auto resumed = NewDoc();
    Head(*resumed, u"Collar"_s, 1);
    Add(*resumed, u"a"_s, 1, 1);
    Head(*resumed, u"Cuff"_s, 2);
    Add(*resumed, u"b"_s, 2, 2);
    Head(*resumed, u"Collar"_s, 1);
    Add(*resumed, u"c"_s, 3, 1);
    // Same name but node 3, so this header is a repeat and gets (2). The operation after it gets
    // (3), even though it belongs to that node: only a header of the same node shares the name.
    Head(*resumed, u"Collar"_s, 3);
    Add(*resumed, u"Collar"_s, 4, 3);
    MakeOpNamesUnique(*resumed);
    EXPECT_EQ(Names(*resumed), QStringList({u"Collar"_s, u"a"_s, u"Cuff"_s, u"b"_s, u"Collar"_s, u"c"_s,
                                            u"Collar (2) "_s, u"Collar (3) "_s}));

    auto off = NewDoc();
    Add(*off, u"Sew"_s);
    Add(*off, u"Sew"_s);
    // Numbering depends on this setting; with false, repeated names stay. The value would also
    // hold for later calls in this test, so the cases that expect numbers come before it.
    RegIni->WriteBool(u"Technolog"_s, u"unicumname"_s, false);
    MakeOpNamesUnique(*off);
    EXPECT_EQ(Names(*off), QStringList({u"Sew"_s, u"Sew"_s}));
}
