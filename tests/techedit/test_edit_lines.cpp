// The commands on single lines: add, edit, delete, split, join, pick, numbers from codes and the name test.
#include "edit_fixture.h"

namespace
{
// A dialog hook that records its calls and answers with the given result after an optional change.
struct OpDialogScript {
    int32_t result = EditModalOk;
    std::function<void(Op &)> change;
    int32_t calls = 0;
    Op seen;
    bool newOper = false;
    void Install()
    {
        EditDialogs.EditOperation = [this](Op &line, bool fresh) {
            ++calls;
            seen = line;
            newOper = fresh;
            if (change)
                change(line);
            return result;
        };
    }
};
} // namespace

TEST_F(EditTest, AddPlacesAndNumbersTheNewLine)
{
    struct Case {
        const char *name;
        int32_t lines;
        int32_t clicked;
        int32_t firstNumber; // number of line 1; the others follow one by one
        int32_t at;          // where the new line lands
        int32_t number;      // its number
    };
    const Case cases[] = {
        {"empty document", 0, 0, 1, 1, 1},
        {"nothing clicked appends with last + 1", 6, 0, 1, 7, 7},
        {"clicked line 5 goes before it with its number - 1", 6, 5, 1, 5, 4},
        {"clicked beyond the lines appends", 3, 9, 1, 4, 4},
        {"before a line numbered 1 the number stays 1", 3, 1, 1, 1, 1},
        {"before a line numbered 0 the number is 1", 3, 1, 0, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ClearTechDoc(Doc());
        for (int32_t i = 1; i <= c.lines; ++i)
            Add(u"L"_s + QString::number(i), c.firstNumber + i - 1);
        Doc().FormByParts = true;
        CurGroup = 3;
        OpDialogScript dialog;
        dialog.change = [](Op &line) { line.OpName = u"new"_s; };
        dialog.Install();
        TEditPlace place;
        place.ClickedOpIndex = c.clicked;
        const TEditOutcome out = AddOperation(Doc(), place);
        ASSERT_EQ(dialog.calls, 1);
        EXPECT_TRUE(dialog.newOper);
        EXPECT_EQ(dialog.seen.OpNum, c.number);
        EXPECT_EQ(dialog.seen.OpGroup, 3);
        EXPECT_EQ(dialog.seen.OpCode, u"XX000000003X"_s);
        ASSERT_EQ(Doc().NumberOpers, c.lines + 1);
        EXPECT_EQ(Doc().o[c.at].OpName, u"new"_s);
        EXPECT_FALSE(Doc().FormByParts);
        EXPECT_TRUE(out.Refresh);
        EXPECT_EQ(out.Mark, TEditMark::Changed);
        EXPECT_EQ(out.Select, c.at);
        EXPECT_TRUE(out.DisableRowCommands);
    }
}

TEST_F(EditTest, AddCancelledOrFullChangesNothing)
{
    Fill(3);
    OpDialogScript dialog;
    dialog.result = EditModalCancel;
    dialog.Install();
    TEditPlace place;
    EXPECT_FALSE(AddOperation(Doc(), place).Refresh);
    EXPECT_EQ(Doc().NumberOpers, 3);

    ClearTechDoc(Doc());
    Fill(MaxOpers);
    dialog.result = EditModalOk;
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"800"_s);
    EXPECT_FALSE(AddOperation(Doc(), place).Refresh);
    EXPECT_EQ(dialog.calls, 1); // only the cancelled one: a full document does not open the dialog
    EXPECT_EQ(Doc().NumberOpers, MaxOpers);
}

TEST_F(EditTest, EditOperationTakesTheCopyBackUnlessCancelled)
{
    Fill(3);
    OpDialogScript dialog;
    dialog.change = [](Op &line) { line.OpName = u"edited"_s; };
    dialog.Install();
    TEditPlace place;
    place.CurOpIndex = 2;
    const int32_t before = OperUndo->Cundo;
    EXPECT_TRUE(EditCurrentLine(Doc(), place).Refresh);
    EXPECT_EQ(Names(), (QStringList{u"L1"_s, u"edited"_s, u"L3"_s}));
    EXPECT_EQ(place.ClickedOpIndex, 2);
    EXPECT_EQ(OperUndo->Cundo, before) << "the window's refresh takes the step, once the command is done";

    dialog.result = EditModalCancel;
    dialog.change = [](Op &line) { line.OpName = u"lost"_s; };
    place.CurOpIndex = 3;
    EXPECT_FALSE(EditCurrentLine(Doc(), place).Refresh);
    EXPECT_EQ(Doc().o[3].OpName, u"L3"_s);

    // A line the filter hides is no current operation.
    OpFilterFrom = 1;
    OpFilterTo = 1;
    place.CurOpIndex = 3;
    dialog.result = EditModalOk;
    EXPECT_FALSE(EditCurrentLine(Doc(), place).Refresh);
    EXPECT_EQ(dialog.calls, 2);
}

// A sorted document: the operations of node 1 are scattered among lines of node 2 and lines outside nodes.
class ScatteredNodeTest : public EditTest
{
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        Head(u"N1"_s, 1);  // 1
        Add(u"a"_s, 1, 1); // 2
        Add(u"x"_s, 2, 0); // 3
        Add(u"b"_s, 3, 1); // 4
        Head(u"N2"_s, 2);  // 5
        Add(u"y"_s, 4, 2); // 6
        Add(u"c"_s, 5, 1); // 7
    }
};

TEST_F(ScatteredNodeTest, EditingANodeHeaderWritesBackOnlyTheNodesOwnLines)
{
    TMkNodeRequest seen;
    EditDialogs.MakeNode = [&](TMkNodeRequest &r) {
        seen.FirstOper = r.FirstOper;
        seen.LastOper = r.LastOper;
        seen.newnod = r.newnod;
        seen.nodenum = r.nodenum;
        *seen.curnode = *r.curnode;
        for (int32_t i = 0; i <= r.curnode->NumberOpers; ++i)
            r.curnode->o.Edit(i).OpName += u"*"_s;
        return EditModalOk;
    };
    TEditPlace place;
    place.CurOpIndex = 1;
    const TEditOutcome out = EditCurrentLine(Doc(), place);
    EXPECT_FALSE(seen.newnod);
    EXPECT_EQ(seen.nodenum, 1);
    EXPECT_EQ(seen.curnode->NumberOpers, 3);
    EXPECT_EQ(seen.FirstOper, 2);
    EXPECT_EQ(seen.LastOper, 4);
    // Each line went back to its slot; the refresh then gathers the node's last line under its header.
    EXPECT_EQ(Names(), (QStringList{u"N1*"_s, u"a*"_s, u"x"_s, u"b*"_s, u"c*"_s, u"N2"_s, u"y"_s}));
    EXPECT_EQ(out.Mark, TEditMark::Changed);
    EXPECT_EQ(out.Select, 1);
}

TEST_F(ScatteredNodeTest, DeletingANodeHeaderTakesTheNodeWhereverItsLinesStand)
{
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, u"1"_s);
    TEditPlace place;
    place.CurOpIndex = 1;
    EXPECT_TRUE(DeleteCurrentLine(Doc(), place).Refresh);
    EXPECT_EQ(Names(), (QStringList{u"x"_s, u"N2"_s, u"y"_s}));
    EXPECT_EQ(NodeOps->NumberOpers, 3); // the node's lines went to the node buffer
    EXPECT_TRUE(Dialogs().Boxes()[0].text.startsWith(TechMsg(u"T25"_s)));
}

TEST_F(ScatteredNodeTest, DeleteAnsweredNoOrShownByPlacesKeepsEverything)
{
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No);
    TEditPlace place;
    place.CurOpIndex = 3;
    EXPECT_FALSE(DeleteCurrentLine(Doc(), place).Refresh);
    Doc().FormByParts = true;
    EXPECT_FALSE(DeleteCurrentLine(Doc(), place).Refresh); // no box either
    EXPECT_EQ(Doc().NumberOpers, 7);
}

TEST_F(ScatteredNodeTest, DeleteNodeHeaderFreesItsLines)
{
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, u"1"_s);
    TEditPlace place;
    place.CurOpIndex = 1;
    const int32_t before = OperUndo->Cundo;
    EXPECT_TRUE(DeleteNodeHeader(Doc(), place).Refresh);
    EXPECT_EQ(Names(), (QStringList{u"a"_s, u"x"_s, u"b"_s, u"N2"_s, u"y"_s, u"c"_s}));
    EXPECT_EQ(Nodes(), (QList<int32_t>{0, 0, 0, 2, 2, 0}));
    EXPECT_EQ(OperUndo->Cundo, before) << "the window's refresh takes the step, once the command is done";
    place.CurOpIndex = 2; // not a header
    EXPECT_FALSE(DeleteNodeHeader(Doc(), place).Refresh);
}

TEST_F(ScatteredNodeTest, DissolveNodeClearsTheNumberOfItsLinesOnly)
{
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
    TEditPlace place;
    place.CurOpIndex = 4; // a line of node 1
    EXPECT_TRUE(DissolveNode(Doc(), place).Refresh);
    EXPECT_EQ(Doc().NumberOpers, 7);
    EXPECT_EQ(Nodes(), (QList<int32_t>{0, 0, 0, 0, 2, 2, 0}));
    place.CurOpIndex = 3; // outside any node: no question
    EXPECT_FALSE(DissolveNode(Doc(), place).Refresh);
}

TEST_F(EditTest, SplitHalvesAndJoinAddsBack)
{
    Add(u"A"_s, 1).OpTime0 = 10;
    Add(u"B"_s, 2).OpTime0 = 60;
    Add(u"C"_s, 3).OpTime0 = 5;
    TEditPlace place;
    place.CurOpIndex = 2;
    EXPECT_TRUE(SplitOperation(Doc(), place).Refresh);
    EXPECT_EQ(Names(), (QStringList{u"A"_s, u"B"_s, u"B"_s, u"C"_s}));
    EXPECT_FLOAT_EQ(Doc().o[2].OpTime0, 30);
    EXPECT_FLOAT_EQ(Doc().o[3].OpTime0, 30);
    EXPECT_EQ(Numbers(), (QList<int32_t>{1, 2, 3, 4}));

    place.CurOpIndex = 3; // the lower half joins its namesake above
    EXPECT_TRUE(JoinOperation(Doc(), place).Refresh);
    EXPECT_EQ(Names(), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
    EXPECT_FLOAT_EQ(Doc().o[2].OpTime0, 60);
    EXPECT_EQ(place.CurOpIndex, 2);

    place.CurOpIndex = 2; // no namesake next to it
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"nothing was joined"_s);
    EXPECT_FALSE(JoinOperation(Doc(), place).Refresh);
    EXPECT_EQ(Doc().NumberOpers, 3);
}

// Each half is held in the decimals the file keeps: 74.075 s split into 37.038 and 37.037, a place share of
// 39.33 into 19.67 and 19.66, the own place keeping what the further place leaves of each half; joined they
// are the Singles they were.
TEST_F(EditTest, SplitHalvesInTheDecimalsTheFileKeepsAndJoinGivesTheTimesBack)
{
    Op &line = Add(u"B"_s, 1);
    line.OpTime0 = line.OpUchTime = 74.075f;
    line.OPUCh.nom = {1, 2, 0, 0, 0, 0};
    line.OPUCh.tim = {34.745f, 39.33f, 0, 0, 0, 0};
    const Op whole = line;
    TEditPlace place;
    place.CurOpIndex = 1;
    ASSERT_TRUE(SplitOperation(Doc(), place).Refresh);
    const struct {
        float full, atPlaces, own, further;
    } halves[] = {{37.038f, 37.038f, 17.368f, 19.67f}, {37.037f, 37.037f, 17.377f, 19.66f}};
    for (int32_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const Op &half = Doc().o[k + 1];
        EXPECT_EQ(half.OpTime0, halves[k].full);
        EXPECT_EQ(half.OpUchTime, halves[k].atPlaces);
        EXPECT_EQ(half.OPUCh.tim[0], halves[k].own);
        EXPECT_EQ(half.OPUCh.tim[1], halves[k].further);
    }
    place.CurOpIndex = 2;
    ASSERT_TRUE(JoinOperation(Doc(), place).Refresh);
    EXPECT_EQ(Doc().o[1].OpTime0, whole.OpTime0);
    EXPECT_EQ(Doc().o[1].OpUchTime, whole.OpUchTime);
    EXPECT_EQ(Doc().o[1].OPUCh.tim[0], whole.OPUCh.tim[0]);
    EXPECT_EQ(Doc().o[1].OPUCh.tim[1], whole.OPUCh.tim[1]);
}

// A Write or Read numbers the lower half of a split apart ("B (2) "); the halves still find each other, and
// the joined line takes the upper half's name. Names the numbering cannot have made stay apart.
TEST_F(EditTest, JoinFindsTheHalfThatAReadNumbered)
{
    struct Case {
        QString upper, lower;
        bool joins;
    };
    const Case cases[] = {
        {u"B"_s, u"B (2) "_s, true},  {u"B (2) "_s, u"B (3) "_s, true}, {u"B (3) "_s, u"B"_s, true},
        {u" B"_s, u"B (12)"_s, true}, {u"B"_s, u"B (1) "_s, false},     {u"B"_s, u"C (2) "_s, false},
        {u"B"_s, u"B(2)"_s, false},   {u"B"_s, u"B "_s, false},         {u"(2)"_s, u" (2) "_s, false},
    };
    for (const Case &c : cases) {
        for (int32_t clicked : {1, 2}) {
            SCOPED_TRACE(QStringLiteral("%1 | %2, line %3").arg(c.upper, c.lower).arg(clicked).toStdString());
            ClearTechDoc(Doc());
            Add(c.upper, 1).OpTime0 = 20;
            Add(c.lower, 2).OpTime0 = 40;
            if (!c.joins)
                Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"nothing was joined"_s);
            TEditPlace place;
            place.CurOpIndex = clicked;
            EXPECT_EQ(JoinOperation(Doc(), place).Refresh, c.joins);
            if (c.joins) {
                EXPECT_EQ(Names(), QStringList{c.upper});
                EXPECT_FLOAT_EQ(Doc().o[1].OpTime0, 60);
            } else {
                EXPECT_EQ(Doc().NumberOpers, 2);
            }
        }
    }
}

TEST_F(EditTest, JoinTakesNoNodeHeaderAndSplitStopsAtTheCapacity)
{
    Head(u"A"_s, 1);
    Add(u"A"_s, 1, 1).OpTime0 = 10;
    TEditPlace place;
    place.CurOpIndex = 2;
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"nothing was joined"_s);
    EXPECT_FALSE(JoinOperation(Doc(), place).Refresh);
    EXPECT_EQ(Doc().NumberOpers, 2);

    ClearTechDoc(Doc());
    Fill(MaxOpers);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"800"_s);
    place.CurOpIndex = 1;
    EXPECT_FALSE(SplitOperation(Doc(), place).Refresh);
    EXPECT_EQ(Doc().NumberOpers, MaxOpers);
}

TEST_F(EditTest, PickNumbersNodesAndOperationsAfterTheDocumentsLargest)
{
    Add(u"a"_s, 7, 4);
    Head(u"N4"_s, 4);
    Doc().FormByParts = true;
    EditDialogs.PickOps = [](Ops &picked) {
        const auto add = [&](const QString &name, uint8_t node, uint8_t type, int32_t num) {
            Op line;
            InitNewOp(line);
            line.OpName = name;
            line.OPNode = node;
            line.OpType = type;
            line.OpNum = num;
            InsertOpAt(picked, picked.NumberOpers + 1, line);
        };
        add(u"db node"_s, 1, 2, 0);
        add(u"n1"_s, 1, 1, 1);
        add(u"n2"_s, 1, 1, 2);
        add(u"loose"_s, 0, 1, 40);
        return EditModalOk;
    };
    TEditPlace place;
    place.CurOpIndex = 2;
    const TEditOutcome out = PickOperations(Doc(), place);
    // "a", a line of node 4 above its header, goes under it with the refresh.
    EXPECT_EQ(Names(), (QStringList{u"N4"_s, u"a"_s, u"db node"_s, u"n1"_s, u"n2"_s, u"loose"_s}));
    EXPECT_EQ(Nodes(), (QList<int32_t>{4, 4, 5, 5, 5, 0}));
    // The picked header takes its node's number: the pick's index it came with numbers nothing here.
    EXPECT_EQ(Numbers(), (QList<int32_t>{1, 7, 5, 8, 9, 10}));
    EXPECT_EQ(place.CurOpIndex, 0);
    EXPECT_FALSE(Doc().FormByParts);
    EXPECT_EQ(out.Select, 6);
}

// Esc and the close box end a dialog with 0, Cancel with 2: neither takes what the dialog holds, records an
// undo step or marks the document changed, even where the dialog filled in its answer before it was left.
TEST_F(EditTest, ADialogLeftByCancelOrEscTakesNothing)
{
    for (const int32_t result : {EditModalCancel, 0}) {
        SCOPED_TRACE(result);
        ClearTechDoc(Doc());
        Fill(3);
        const QByteArray before = BuildTechFile(Doc());
        const int32_t undo = OperUndo->Cundo;
        OpDialogScript dialog;
        dialog.result = result;
        dialog.change = [](Op &line) { line.OpName = u"lost"_s; };
        dialog.Install();
        EditDialogs.PickOps = [result](Ops &picked) {
            Op line;
            InitNewOp(line);
            line.OpName = u"picked"_s;
            InsertOpAt(picked, 1, line);
            return result;
        };
        TEditPlace place;
        place.CurOpIndex = 2;
        EXPECT_FALSE(EditCurrentLine(Doc(), place).Refresh) << "edit";
        EXPECT_FALSE(AddOperation(Doc(), place).Refresh) << "add";
        EXPECT_FALSE(PickOperations(Doc(), place).Refresh) << "pick";
        EXPECT_EQ(BuildTechFile(Doc()), before);
        EXPECT_EQ(OperUndo->Cundo, undo);
    }
}

TEST_F(EditTest, PickWithoutGroupsOrBeyondTheCapacitySaysSo)
{
    Fill(MaxOpers - 1);
    EditDialogs.PickOps = [](Ops &picked) {
        Op line;
        InitNewOp(line);
        InsertOpAt(picked, 1, line);
        InsertOpAt(picked, 1, line);
        return EditModalOk;
    };
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"800"_s);
    TEditPlace place;
    EXPECT_FALSE(PickOperations(Doc(), place).Refresh);
    EXPECT_EQ(Doc().NumberOpers, MaxOpers - 1);

    QDir(TechDBFolder).removeRecursively();
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, TechMsg(u"T33"_s));
    EXPECT_FALSE(PickOperations(Doc(), place).Refresh);
}

TEST_F(EditTest, NumbersFromCodesTakeTheCodeNumberOfFilteredLines)
{
    Add(u"a"_s, 1).OpCode = u"HP012000001X"_s;
    Add(u"b"_s, 2).OpCode = u"............"_s; // no number: the line keeps its own
    Add(u"c"_s, 3).OpCode = u"HP045000001X"_s;
    OpFilterFrom = 1;
    OpFilterTo = 2;
    EXPECT_TRUE(NumbersFromCodes(Doc()).Refresh);
    EXPECT_EQ(Numbers(), (QList<int32_t>{12, 2, 3}));
}

TEST_F(EditTest, NameTestRenamesRepeatsAndTellsWhichBox)
{
    Add(u"A"_s);
    Add(u" A "_s);
    Add(u"B"_s);
    Add(u"A"_s);
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, TechMsg(u"T37"_s));
    NameTest(Doc());
    // Numbered as Write numbers repeated names, so that Write keeps them and Join still finds split halves.
    const QStringList numbered{u"A"_s, u"A (2) "_s, u"B"_s, u"A (3) "_s};
    EXPECT_EQ(Names(), numbered);
    auto written = std::make_unique<Ops>();
    *written = Doc();
    MakeOpNamesUnique(*written);
    for (int32_t i = 1; i <= written->NumberOpers; ++i)
        EXPECT_EQ(written->o[std::size_t(i)].OpName, numbered[i - 1]);

    // No repeat left: a sentence in an information box.
    Dialogs().ExpectBox(TMsgKind::Information, TMsgButton::Ok, TechMsg(u"TNAMETESTOK"_s));
    NameTest(Doc());
    EXPECT_EQ(Names(), numbered);
}

TEST_F(EditTest, MoveKeepsTheEndsAndUndoGivesTheOldOrderBack)
{
    Fill(3);
    OperUndo->PlusUndo();
    TEditPlace place;
    EXPECT_FALSE(MoveLine(Doc(), place, 1, -1).Refresh);
    EXPECT_EQ(Names(), (QStringList{u"L1"_s, u"L2"_s, u"L3"_s}));
    EXPECT_FALSE(MoveLine(Doc(), place, 3, +1).Refresh);
    EXPECT_EQ(Names(), (QStringList{u"L1"_s, u"L2"_s, u"L3"_s}));

    EXPECT_TRUE(MoveLine(Doc(), place, 1, +1).Refresh);
    EXPECT_EQ(Names(), (QStringList{u"L2"_s, u"L1"_s, u"L3"_s}));
    EXPECT_EQ(place.CurOpIndex, 2);
    // The step the window's refresh takes.
    EXPECT_TRUE(OperUndo->PlusUndoOfChange());
    OperUndo->Undo(-1);
    EXPECT_EQ(Names(), (QStringList{u"L1"_s, u"L2"_s, u"L3"_s}));

    Doc().FormByParts = true;
    EXPECT_FALSE(MoveLine(Doc(), place, 1, +1).Refresh);
}

// Node 2 moved up passes node 1 whole with the lines shown under it; c, which carries node 1, goes back under
// its own header with the refresh. No line is lost and no node is left in two places.
TEST_F(ScatteredNodeTest, MoveOfAHeaderCarriesItsScatteredLinesWithoutLosingOthers)
{
    TEditPlace place;
    MoveLine(Doc(), place, 5, -1);
    EXPECT_EQ(Names(), (QStringList{u"N2"_s, u"y"_s, u"N1"_s, u"a"_s, u"x"_s, u"b"_s, u"c"_s}));
    EXPECT_EQ(Nodes(), (QList<int32_t>{2, 2, 1, 1, 0, 1, 1}));
    EXPECT_EQ(Doc().o[place.CurOpIndex].OpName, u"N2"_s);
}
