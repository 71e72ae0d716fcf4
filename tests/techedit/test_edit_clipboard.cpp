// The clipboard of lines, making nodes and the states of the popup menu.
#include "edit_fixture.h"

namespace
{
TEditPlace Block(int32_t first, int32_t last, int32_t current = 0)
{
    TEditPlace place;
    place.BlockFirst = first;
    place.BlockLast = last;
    place.CurOpIndex = current;
    return place;
}
} // namespace

TEST_F(EditTest, BlocksThatDoNotStartOnALineAreNotTaken)
{
    Fill(6);
    const TTechText view = View();
    struct Case {
        const char *name;
        int32_t first, last;
        int32_t taken;
    };
    const Case cases[] = {
        {"from the headings", 0, 3, 0},
        {"ending below the table", 2, 0, 0},
        {"lines 2 to 4", 2, 4, 3},
        {"one line", 5, 5, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TLineClipboard clip;
        TEditPlace place = Block(c.first, c.last, 2);
        CopyMarkedLines(Doc(), place, view, clip);
        EXPECT_EQ(clip.ExistBufOper, c.taken > 0);
        EXPECT_EQ(clip.NumOpBufBlock, c.taken);
        // Cut and Delete take the same lines, and without a block neither asks nor removes anything.
        if (c.taken == 0) {
            EXPECT_FALSE(CutMarkedLines(Doc(), place, view, clip).Refresh);
            EXPECT_FALSE(DeleteMarkedLines(Doc(), place, view).Refresh);
            EXPECT_EQ(Doc().NumberOpers, 6);
        }
    }
}

TEST_F(EditTest, CopyAndPasteBeforeTheCurrentLine)
{
    Fill(6);
    TLineClipboard clip;
    TEditPlace place = Block(2, 4, 6);
    CopyMarkedLines(Doc(), place, View(), clip);
    EXPECT_EQ(Doc().NumberOpers, 6);
    EXPECT_TRUE(PasteLines(Doc(), place, clip).Refresh);
    EXPECT_EQ(Names(),
              (QStringList{u"L1"_s, u"L2"_s, u"L3"_s, u"L4"_s, u"L5"_s, u"L2"_s, u"L3"_s, u"L4"_s, u"L6"_s}));
    EXPECT_EQ(clip.NumOpBufBlock, 3); // the clipboard keeps its lines

    place.CurOpIndex = 0; // no current line
    EXPECT_FALSE(PasteLines(Doc(), place, clip).Refresh);
}

// A block whose middle the user does not see: lines outside the number filter, and a node header while
// headers are not shown.
TEST_F(EditTest, ABlockWithHiddenLinesActsOnTheShownLinesOnly)
{
    Add(u"a"_s, 1);
    Add(u"hidden by filter"_s, 50);
    Add(u"b"_s, 2);
    Head(u"hidden header"_s, 1);
    Add(u"c"_s, 3, 1);
    Add(u"after"_s, 4);
    OpFilterFrom = 1;
    OpFilterTo = 10;
    TechSet1[15] = false;
    const TTechText view = View();
    ASSERT_FALSE(view.Rows[2].Drawn);
    ASSERT_FALSE(view.Rows[4].Drawn);

    TLineClipboard clip;
    TEditPlace place = Block(1, 5, 6);
    CopyMarkedLines(Doc(), place, view, clip);
    ASSERT_EQ(clip.NumOpBufBlock, 3);
    EXPECT_EQ(clip.OpBufBlock->o[2].OpName, u"b"_s);

    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, u"3"_s);
    EXPECT_TRUE(DeleteMarkedLines(Doc(), place, view).Refresh);
    EXPECT_EQ(Names(), (QStringList{u"hidden by filter"_s, u"hidden header"_s, u"after"_s}));
}

TEST_F(EditTest, CutTakesTheShownLinesAndLeavesTheDividedForm)
{
    Add(u"a"_s, 1);
    Add(u"hidden"_s, 50);
    Add(u"b"_s, 2);
    Doc().FormByParts = true;
    OpFilterTo = 10;
    OpFilterFrom = 1;
    const TTechText view = View();
    TLineClipboard clip;
    TEditPlace place = Block(1, 3, 1);
    const int32_t before = OperUndo->Cundo;
    EXPECT_TRUE(CutMarkedLines(Doc(), place, view, clip).Refresh);
    EXPECT_EQ(Names(), (QStringList{u"hidden"_s}));
    EXPECT_EQ(clip.NumOpBufBlock, 2);
    EXPECT_FALSE(Doc().FormByParts);
    EXPECT_EQ(OperUndo->Cundo, before) << "the window's refresh takes the step, once the command is done";

    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No);
    Add(u"c"_s, 3);
    place = Block(1, 2, 1);
    EXPECT_FALSE(DeleteMarkedLines(Doc(), place, View()).Refresh);
    EXPECT_EQ(Doc().NumberOpers, 2);
}

TEST_F(EditTest, PastedNodesGetNumbersOfTheirOwn)
{
    Head(u"N1"_s, 1);
    Add(u"a"_s, 1, 1);
    Add(u"b"_s, 2, 1);
    Head(u"N2"_s, 2);
    Add(u"c"_s, 3, 2);
    TLineClipboard clip;
    TEditPlace place = Block(1, 3, 4);
    CopyMarkedLines(Doc(), place, View(), clip);

    PasteLines(Doc(), place, clip); // a copy: node 1 is taken, 2 too, so the copy gets 3
    EXPECT_EQ(Names(), (QStringList{u"N1"_s, u"a"_s, u"b"_s, u"N1"_s, u"a"_s, u"b"_s, u"N2"_s, u"c"_s}));
    EXPECT_EQ(Nodes(), (QList<int32_t>{1, 1, 1, 3, 3, 3, 2, 2}));
    EXPECT_EQ(Numbers()[3], 3) << "the copy's header shows its own number";

    // A cut node pasted elsewhere keeps its number: nothing else uses it any more.
    ClearTechDoc(Doc());
    Head(u"N1"_s, 1);
    Add(u"a"_s, 1, 1);
    Add(u"x"_s, 2);
    place = Block(1, 2, 1);
    CutMarkedLines(Doc(), place, View(), clip);
    place.CurOpIndex = 1;
    PasteLines(Doc(), place, clip);
    EXPECT_EQ(Nodes(), (QList<int32_t>{1, 1, 0}));
    PasteLines(Doc(), place, clip); // pasted again: now 1 is in use
    EXPECT_EQ(Nodes(), (QList<int32_t>{2, 2, 1, 1, 0}));
}

// Lines brought in above lines of a node, with a header among them, never leave that node in two places: its
// header moves below them when nothing of the node stands above them, and otherwise the node's lines below
// join those above, so each node stands once under its header, as Write stores it; lines shown under no
// header belong to no node. Node 1 is "a", "b", "c" under "N1"; "z" belongs to no node.
TEST_F(EditTest, BroughtHeadersLeaveTheLinesBelowInTheirNode)
{
    EditDialogs.MakeNode = [](TMkNodeRequest &r) {
        CollectNodeLines(*CurOps, r.FirstOper, r.LastOper, *r.curnode);
        Op head;
        InitNewOp(head);
        head.OpName = u"new"_s;
        head.OpType = 2;
        r.curnode->o.Renew(0, head);
        for (int32_t i = 0; i <= r.curnode->NumberOpers; ++i)
            r.curnode->o.Edit(i).OPNode = r.nodenum;
        return EditModalOk;
    };
    struct Case {
        const char *name;
        std::function<void()> run;
        QStringList names;
        QList<int32_t> nodes;
    } const cases[] = {
        {"a node made in the middle",
         [] {
             TEditPlace place = Block(3, 3);
             MakeNode(Doc(), place);
         },
         {u"N1"_s, u"a"_s, u"c"_s, u"new"_s, u"b"_s, u"z"_s},
         {1, 1, 1, 2, 2, 0}},
        {"a node made of the first line",
         [] {
             TEditPlace place = Block(2, 2);
             MakeNode(Doc(), place);
         },
         {u"new"_s, u"a"_s, u"N1"_s, u"b"_s, u"z"_s, u"c"_s},
         {2, 2, 1, 1, 0, 1}},
        {"a node pasted before the line of no node",
         [] {
             TLineClipboard clip;
             TEditPlace place = Block(1, 2, 4);
             CopyMarkedLines(Doc(), place, View(), clip);
             PasteLines(Doc(), place, clip);
         },
         {u"N1"_s, u"a"_s, u"b"_s, u"c"_s, u"N1"_s, u"a"_s, u"z"_s},
         {1, 1, 1, 1, 2, 2, 0}},
        {"lines of the node pasted above its header",
         [] {
             TLineClipboard clip;
             TEditPlace place = Block(2, 3, 1);
             CopyMarkedLines(Doc(), place, View(), clip);
             PasteLines(Doc(), place, clip);
         },
         {u"a"_s, u"b"_s, u"N1"_s, u"a"_s, u"b"_s, u"z"_s, u"c"_s},
         {0, 0, 1, 1, 1, 0, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ClearTechDoc(Doc());
        Head(u"N1"_s, 1);
        Add(u"a"_s, 1, 1);
        Add(u"b"_s, 2, 1);
        Add(u"z"_s, 3);
        Add(u"c"_s, 4, 1);
        c.run();
        EXPECT_EQ(Names(), c.names);
        EXPECT_EQ(Nodes(), c.nodes);
    }
}

// A node's lines and the next header, pasted right under the node's header: the pasted lines stay under that
// header, and the node's lines below the pasted header join them there, so that the node stands once.
TEST_F(EditTest, LinesPastedUnderTheirHeaderStayUnderIt)
{
    Head(u"N1"_s, 1);
    Add(u"a"_s, 1, 1);
    Add(u"b"_s, 2, 1);
    Head(u"N2"_s, 2);
    Add(u"c"_s, 3, 2);
    TLineClipboard clip;
    TEditPlace place = Block(2, 4, 2);
    CopyMarkedLines(Doc(), place, View(), clip);
    EXPECT_TRUE(PasteLines(Doc(), place, clip).Refresh);
    EXPECT_EQ(Names(), (QStringList{u"N1"_s, u"a"_s, u"b"_s, u"a"_s, u"b"_s, u"N2"_s, u"N2"_s, u"c"_s}));
    EXPECT_EQ(Nodes(), (QList<int32_t>{1, 1, 1, 1, 1, 3, 2, 2}));
}

TEST_F(EditTest, PasteStopsAtTheCapacity)
{
    struct Case {
        const char *name;
        int32_t lines;
        bool pasted;
    };
    for (const Case &c : {Case{"790 + 11", 790, false}, Case{"789 + 11", 789, true}}) {
        SCOPED_TRACE(c.name);
        ClearTechDoc(Doc());
        Fill(11);
        TLineClipboard clip;
        TEditPlace place = Block(1, 11, 5);
        CopyMarkedLines(Doc(), place, View(), clip);
        ClearTechDoc(Doc());
        Fill(c.lines);
        if (!c.pasted)
            Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"800"_s);
        EXPECT_EQ(PasteLines(Doc(), place, clip).Refresh, c.pasted);
        EXPECT_EQ(Doc().NumberOpers, c.pasted ? c.lines + 11 : c.lines);
        if (c.pasted) {
            EXPECT_EQ(Doc().o[5].OpName, u"L1"_s);
        }
    }
}

TEST_F(EditTest, MakeNodeOverARangeWithAHeaderKeepsItAndDuplicatesNothing)
{
    Add(u"a"_s, 1);
    Head(u"old"_s, 1);
    Add(u"b"_s, 2, 1);
    Add(u"c"_s, 3);
    Add(u"outside"_s, 4);
    TMkNodeRequest seen;
    EditDialogs.MakeNode = [&](TMkNodeRequest &r) {
        seen.FirstOper = r.FirstOper;
        seen.LastOper = r.LastOper;
        seen.newnod = r.newnod;
        seen.nodenum = r.nodenum;
        // What the node dialog does: the operations of the range under a new header, all of the node.
        CollectNodeLines(*CurOps, r.FirstOper, r.LastOper, *r.curnode);
        Op head;
        InitNewOp(head);
        head.OpName = u"new"_s;
        head.OpType = 2;
        r.curnode->o.Renew(0, head);
        for (int32_t i = 0; i <= r.curnode->NumberOpers; ++i)
            r.curnode->o.Edit(i).OPNode = r.nodenum;
        return EditModalOk;
    };
    TEditPlace place = Block(0, 4);
    const TEditOutcome out = MakeNode(Doc(), place);
    EXPECT_TRUE(seen.newnod);
    EXPECT_EQ(seen.FirstOper, 1);
    EXPECT_EQ(seen.LastOper, 4);
    EXPECT_EQ(seen.nodenum, 2);
    // The node's lines stand together under its header, and the header of the range follows them, without
    // lines now; the line of no node it stands over stays in no node.
    EXPECT_EQ(Names(), (QStringList{u"new"_s, u"a"_s, u"b"_s, u"c"_s, u"old"_s, u"outside"_s}));
    EXPECT_EQ(Nodes(), (QList<int32_t>{2, 2, 2, 2, 1, 0}));
    EXPECT_EQ(out.Select, 1);
}

TEST_F(EditTest, MakeNodeCancelledOrFullChangesNothing)
{
    Fill(3);
    EditDialogs.MakeNode = [](TMkNodeRequest &) { return EditModalCancel; };
    TEditPlace place = Block(1, 2);
    EXPECT_FALSE(MakeNode(Doc(), place).Refresh);
    EXPECT_EQ(Doc().NumberOpers, 3);

    ClearTechDoc(Doc());
    Fill(MaxOpers);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"800"_s);
    EXPECT_FALSE(MakeNode(Doc(), place).Refresh);
}

TEST_F(EditTest, PopupStates)
{
    TLineClipboard clip;
    TEditPlace place;
    TEditPopupStates s = EditPopupStates(Doc(), place, clip); // empty document, empty clipboard
    EXPECT_FALSE(s.Paste);
    EXPECT_FALSE(s.Copy);
    EXPECT_FALSE(s.MakeNode);
    EXPECT_FALSE(s.DissolveNode);
    EXPECT_TRUE(s.DeleteLines);

    Head(u"N"_s, 1);
    Add(u"a"_s, 1, 1);
    place = Block(1, 2, 1);
    CopyMarkedLines(Doc(), place, View(), clip);
    s = EditPopupStates(Doc(), place, clip);
    EXPECT_TRUE(s.Paste);
    EXPECT_TRUE(s.Copy);
    EXPECT_TRUE(s.Cut);
    EXPECT_TRUE(s.DeleteNodeHeader);
    EXPECT_TRUE(s.MakeNode);

    place.CurOpIndex = 2;
    TechSet1[15] = false;
    s = EditPopupStates(Doc(), place, clip);
    EXPECT_FALSE(s.DeleteNodeHeader);
    EXPECT_FALSE(s.MakeNode);
    EXPECT_FALSE(s.DissolveNode);

    Doc().FormByParts = true; // shown by places: no paste while the clipboard holds lines
    s = EditPopupStates(Doc(), place, clip);
    EXPECT_FALSE(s.Paste);
    EXPECT_FALSE(s.Copy);

    ClearLineClipboard(clip);
    Doc().FormByParts = false;
    EXPECT_FALSE(EditPopupStates(Doc(), place, clip).Paste);
}
