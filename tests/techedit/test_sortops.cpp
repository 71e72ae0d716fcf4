// Sorting, renumbering, node placement and grouping by machine of the open technology.
#include "render_fixture.h"

#include "dt_sortops.h"

#include <functional>

namespace
{
// Builds a small technology line by line in the shared document, runs one sorting, renumbering or
// grouping function on it, and compares the rows as short strings. The order in which the
// fixture's Oper and Head calls add rows is the input, so the calls of a test cannot be rearranged
// freely. The functions under test also read the global TechSet1 switches, the machine base, the
// used-machine list and the place filter, which must be set before the call. Tests that run
// several cases start each with a new document.
class SortOpsTest : public RenderTest
{
protected:
    // Switch 15 lets the renumbering work on node headers and switch 16 on operations; the two
    // cases that turn one of them off show the difference. Both are set after the base SetUp, so
    // its work cannot override them.
    void SetUp() override
    {
        RenderTest::SetUp();
        TechSet1[15] = TechSet1[16] = true;
    }
    // "name:number" of every line, node headers as "[name:number/node]".
    static QStringList Lines()
    {
        QStringList out;
        // Technology lines count from 1 up to and including NumberOpers; record 0 is no line and
        // is left out.
        for (int32_t i = 1; i <= Doc().NumberOpers; ++i) {
            const Op &l = Doc().o[i];
            // Type 2 marks a node header. It gets its own form so that an expected list shows the
            // node it heads as well as its number.
            if (l.OpType == 2)
                out.append(u"[%1:%2/%3]"_s.arg(l.OpName).arg(l.OpNum).arg(l.OPNode));
            else
                out.append(u"%1:%2"_s.arg(l.OpName).arg(l.OpNum));
        }
        return out;
    }
    // Shows the node of every row, operations too, and leaves the numbers out. It serves the tests
    // where a line could end up in the wrong node while its number still looks right.
    static QStringList Nodes()
    {
        QStringList out;
        for (int32_t i = 1; i <= Doc().NumberOpers; ++i)
            out.append(u"%1/%2"_s.arg(Doc().o[i].OpName).arg(Doc().o[i].OPNode));
        return out;
    }
};

// One row of the case table. The steps are functions, not ready data, because the document is
// emptied and the switches are reset just before build runs; expected is in the form Lines()
// gives.
struct OrderCase {
    const char *name;
    std::function<void()> build;
    std::function<void()> run;
    QStringList expected;
};

TEST_F(SortOpsTest, SortAndRenumberCases)
{
    using R = RenderTest;
    // The lambdas capture nothing, so they reach the row builders as static members through R.
    // Each case must set in build every switch it needs beyond 15 and 16.
    const OrderCase cases[] = {
        {"sort by number",
         [] { R::Oper(u"c"_s, 3, 1, 1), R::Oper(u"a"_s, 1, 1, 1), R::Oper(u"b"_s, 2, 1, 1); },
         [] { SortTechOps(false); },
         {u"a:1"_s, u"b:2"_s, u"c:3"_s}},
        {"sort by place and number",
         [] {
             // Sorting by place needs this switch as well as the true argument; the next case
             // passes true without it and gets number order. Here y and z at place 1 go ahead of x
             // at place 2, although x has the lowest number.
             TechSet1[22] = true;
             R::Oper(u"x"_s, 1, 2, 1), R::Oper(u"y"_s, 2, 1, 1), R::Oper(u"z"_s, 3, 1, 1);
         },
         [] { SortTechOps(true); },
         {u"y:2"_s, u"z:3"_s, u"x:1"_s}},
        {"by place asked but the switch off sorts by number",
         [] { R::Oper(u"x"_s, 2, 1, 1), R::Oper(u"y"_s, 1, 2, 1); },
         [] { SortTechOps(true); },
         {u"y:1"_s, u"x:2"_s}},
        {"equal numbers: the exchange order, not the old order",
         [] { R::Oper(u"a"_s, 2, 1, 1), R::Oper(u"b"_s, 2, 1, 1), R::Oper(u"c"_s, 1, 1, 1); },
         [] { SortTechOps(false); },
         {u"c:1"_s, u"b:2"_s, u"a:2"_s}},
        {"sorted headers go before their lines",
         [] { R::Oper(u"a"_s, 2, 1, 1, 4), R::Head(u"N"_s, 4, 1), R::Oper(u"b"_s, 3, 1, 1, 4); },
         [] { SortTechOps(false); },
         {u"[N:1/4]"_s, u"a:2"_s, u"b:3"_s}},
        {"renumber by places",
         [] {
             // Each place starts its own count: a and b at place 1 become 1 and 2, then c and d at
             // place 2 become 1 and 2 again.
             R::Oper(u"a"_s, 9, 1, 1), R::Oper(u"b"_s, 9, 1, 1), R::Oper(u"c"_s, 9, 2, 1),
                 R::Oper(u"d"_s, 9, 2, 1);
         },
         [] { RenumberTechOps(true); },
         {u"a:1"_s, u"b:2"_s, u"c:1"_s, u"d:2"_s}},
        {"renumber in line order",
         [] {
             // The same four lines with false: the change of place after b is ignored and the
             // count runs on to 4.
             R::Oper(u"a"_s, 9, 1, 1), R::Oper(u"b"_s, 9, 1, 1), R::Oper(u"c"_s, 9, 2, 1),
                 R::Oper(u"d"_s, 9, 2, 1);
         },
         [] { RenumberTechOps(false); },
         {u"a:1"_s, u"b:2"_s, u"c:3"_s, u"d:4"_s}},
        {"renumber gives a header shown again where its node resumes the number of the node's first",
         [] {
             // Headers and operations have separate counts. N takes 1 and M takes 2; the second N
             // row repeats 1 without using up a number, while the operations run on as 1, 2, 3.
             R::Head(u"N"_s, 2, 9), R::Oper(u"a"_s, 9, 1, 1, 2), R::Head(u"M"_s, 3, 9), R::Oper(u"b"_s, 9, 1, 1, 3),
                 R::Head(u"N"_s, 2, 9), R::Oper(u"c"_s, 9, 1, 1, 2);
         },
         [] { RenumberTechOps(false); },
         {u"[N:1/2]"_s, u"a:1"_s, u"[M:2/3]"_s, u"b:2"_s, u"[N:1/2]"_s, u"c:3"_s}},
        {"renumber with nodes off leaves headers and their places",
         [] {
             // The header stands after a, a line of its own node, so a wrongly moved header would
             // show up in the order. It also keeps its number 8, while a and b go from 5 and 6 to
             // 1 and 2.
             TechSet1[15] = false;
             R::Oper(u"a"_s, 5, 1, 1, 2), R::Head(u"N"_s, 2, 8), R::Oper(u"b"_s, 6, 1, 1, 2);
         },
         [] { RenumberTechOps(false); },
         {u"a:1"_s, u"[N:8/2]"_s, u"b:2"_s}},
        {"renumber with operations off numbers headers only",
         [] {
             // The operation keeps its 5, and the headers, both 8 before, become 1 and 2.
             TechSet1[16] = false;
             R::Head(u"N"_s, 2, 8), R::Oper(u"a"_s, 5, 1, 1, 2), R::Head(u"M"_s, 3, 8);
         },
         [] { RenumberTechOps(false); },
         {u"[N:1/2]"_s, u"a:5"_s, u"[M:2/3]"_s}},
        {"a header whose node has no lines stays where it is",
         [] { R::Oper(u"a"_s, 1, 1, 1), R::Head(u"Пустой"_s, 5, 1), R::Oper(u"b"_s, 2, 1, 1); },
         [] { PlaceNodeRows(); },
         {u"a:1"_s, u"[Пустой:1/5]"_s, u"b:2"_s}},
        // The sort puts both headers (no place) first; each then goes before its own node's first line, also
        // the one that the first header's move left at the top.
        {"lines in place order keep their nodes under their headers",
         [] {
             TechSet1[22] = true;
             R::Head(u"N1"_s, 1, 1).OpCurUch = 0;
             R::Oper(u"a"_s, 1, 1, 1, 1), R::Oper(u"b"_s, 2, 1, 1, 1);
             R::Head(u"N2"_s, 2, 2).OpCurUch = 0;
             R::Oper(u"c"_s, 3, 2, 1, 2), R::Oper(u"d"_s, 4, 3, 1);
         },
         [] { SortTechOps(true); },
         {u"[N1:1/1]"_s, u"a:1"_s, u"b:2"_s, u"[N2:2/2]"_s, u"c:3"_s, u"d:4"_s}},
        {"two headers ahead of their nodes",
         [] {
             // N2 stands between N1 and N1's first line. Placing must part the two headers: N1
             // goes directly over a, and N2 over b.
             R::Head(u"N1"_s, 1, 1), R::Head(u"N2"_s, 2, 2), R::Oper(u"a"_s, 1, 1, 1, 1),
                 R::Oper(u"b"_s, 2, 1, 1, 2);
         },
         [] { PlaceNodeRows(); },
         {u"[N1:1/1]"_s, u"a:1"_s, u"[N2:2/2]"_s, u"b:2"_s}},
        {"headers move before the first line of their node",
         [] {
             // The order of the headers comes from where their lines stand, not from the headers'
             // own order or numbers: N2 leads because a belongs to node 2. Placing changes no
             // numbers.
             R::Oper(u"a"_s, 1, 1, 1, 2), R::Oper(u"b"_s, 2, 1, 1, 3), R::Head(u"N3"_s, 3, 1),
                 R::Head(u"N2"_s, 2, 2);
         },
         [] { PlaceNodeRows(); },
         {u"[N2:2/2]"_s, u"a:1"_s, u"[N3:1/3]"_s, u"b:2"_s}},
    };
    for (const OrderCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new document keeps the rows of one case out of the next. The switches are reset before
        // build, because some builds change them and would otherwise affect the cases that follow.
        AllocTechDocs();
        TechSet1.fill(false);
        TechSet1[15] = TechSet1[16] = true;
        c.build();
        c.run();
        EXPECT_EQ(Lines(), c.expected);
    }
}

TEST_F(SortOpsTest, RenumberByNodesNumbersNodesAndTheirLines)
{
    Head(u"N"_s, 7, 4);
    Oper(u"a"_s, 11, 1, 1, 7);
    Oper(u"b"_s, 12, 1, 1, 7);
    Op &out = Oper(u"c"_s, 13, 1, 1);
    // These two fields supply the first two characters of the operation code when the renumbering
    // rewrites it.
    out.OPTWNum = 2;
    out.OPOpNum = 3;
    // The code disagrees with the fields on purpose. After the call its first two characters are
    // replaced and 005 has become 000, while 013, 002 and the final X are kept, so the code is
    // edited in place.
    out.OpCode = u"РМ013005002X"_s;
    RenumberOpsByNodes();
    // Node 7 becomes 1 and its lines count 1, 2; c, which has no node, starts its own count at 1
    // and stays in node 0. The header's own number is set to 0.
    EXPECT_EQ(Lines(), (QStringList{u"[N:0/1]"_s, u"a:1"_s, u"b:2"_s, u"c:1"_s}));
    EXPECT_EQ(Nodes(), (QStringList{u"N/1"_s, u"a/1"_s, u"b/1"_s, u"c/0"_s}));
    // Kind 2 is the Cyrillic letter, type 3 the Latin M.
    EXPECT_EQ(Doc().o[4].OpCode, u"\u041CM013000002X"_s);
}

TEST_F(SortOpsTest, RenumberByNodesKeepsEveryLineInItsNode)
{
    // Node 2 comes first and gets number 1, node 1 gets number 2; a line of node 2 that stands after the
    // header of node 1 must stay in node 2, and a line of a node without a header must not join another node.
    Head(u"Второй"_s, 2);
    Oper(u"a"_s, 5, 1, 1, 2);
    Head(u"Первый"_s, 1);
    Oper(u"b"_s, 6, 1, 1, 1);
    Oper(u"c"_s, 7, 1, 1, 2);
    // Node 9 has no header, yet it gets a number of its own, 3, after the two nodes that have one.
    Oper(u"d"_s, 8, 1, 1, 9);
    Oper(u"e"_s, 9, 1, 1, 1);
    RenumberOpsByNodes();
    EXPECT_EQ(Nodes(),
              (QStringList{u"Второй/1"_s, u"a/1"_s, u"Первый/2"_s, u"b/2"_s, u"c/1"_s, u"d/3"_s, u"e/2"_s}));
    // Lines count within their node even where another node comes between: c is the second line of
    // the first node, and e the second of the other.
    EXPECT_EQ(Lines(), (QStringList{u"[Второй:0/1]"_s, u"a:1"_s, u"[Первый:0/2]"_s, u"b:1"_s, u"c:2"_s,
                                    u"d:1"_s, u"e:2"_s}));
}

TEST_F(SortOpsTest, RenumberByNodesKeepsAnInterruptedNodeOne)
{
    // Collar's lines a and c are interrupted by Cuff's line b, and Collar's header stands again over c, as
    // files of older programs hold a node that resumes. Both stretches are one node, numbered through, whether or not the headers are moved to their
    // lines; moved, each header goes over a stretch of its own, not both over the first.
    struct Case {
        const char *name;
        bool placeHeaders;
        QStringList lines;
        QStringList nodes;
    } cases[] = {
        {"headers placed",
         true,
         {u"[Collar:0/1]"_s, u"a:1"_s, u"[Cuff:0/2]"_s, u"b:1"_s, u"[Collar:0/1]"_s, u"c:2"_s},
         {u"Collar/1"_s, u"a/1"_s, u"Cuff/2"_s, u"b/2"_s, u"Collar/1"_s, u"c/1"_s}},
        {"headers where they stand",
         false,
         {u"[Collar:0/1]"_s, u"a:1"_s, u"[Cuff:0/2]"_s, u"b:1"_s, u"[Collar:0/1]"_s, u"c:2"_s},
         {u"Collar/1"_s, u"a/1"_s, u"Cuff/2"_s, u"b/2"_s, u"Collar/1"_s, u"c/1"_s}},
    };
    // Both cases expect the same rows, since each header already stands over its own stretch.
    // Moving headers may therefore change nothing here, and a difference between the cases would
    // point to the placing step.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AllocTechDocs();
        TechSet1[15] = c.placeHeaders;
        Head(u"Collar"_s, 5);
        Oper(u"a"_s, 1, 1, 1, 5);
        Head(u"Cuff"_s, 3);
        Oper(u"b"_s, 2, 1, 1, 3);
        Head(u"Collar"_s, 5);
        Oper(u"c"_s, 3, 1, 1, 5);
        // Checks the input first: both Collar rows must share node 5 before the call, or the
        // result would prove nothing about an interrupted node. Nodes 5 and 3 then become 1 and 2
        // by first appearance, not by size.
        ASSERT_EQ(Nodes(),
                  (QStringList{u"Collar/5"_s, u"a/5"_s, u"Cuff/3"_s, u"b/3"_s, u"Collar/5"_s, u"c/5"_s}));
        RenumberOpsByNodes();
        EXPECT_EQ(Lines(), c.lines);
        EXPECT_EQ(Nodes(), c.nodes);
    }
}

TEST_F(SortOpsTest, GroupByMachineUsesTheLinesOfNowAndMarksNothing)
{
    for (const char16_t *m : {u"A", u"B"})
        DBMachine(QString::fromUtf16(m), 1.0f, 0, 0);
    // This machine differs from A and B in having 0 as its first figure. Line x, which uses it,
    // forms no group and stays behind the header.
    DBMachine(u"Без нитей"_s, 0, 0, 0);
    Oper(u"a1"_s, 1, 1, 1).OpMachName = u"A"_s;
    Oper(u"b1"_s, 2, 1, 1).OpMachName = u"B"_s;
    Head(u"N"_s, 1);
    Oper(u"x"_s, 3, 1, 1).OpMachName = u"Без нитей"_s;
    Oper(u"a2"_s, 4, 1, 1).OpMachName = u"A"_s;
    Op &odd = Oper(u"b2"_s, 5, 1, 1);
    odd.OpMachName = u"B"_s;
    odd.OpType = 0; // a line of no known type keeps its type
    // The list the last rebuild left names B only; the grouping must not rely on it.
    Doc().UsedMachines.Edit(1) = MachDB[2];
    // The count has to match the single entry put in. MachDB counts from 1 in the order of adding,
    // so entry 2 is B.
    Doc().NumberUsedMach = 1;

    SortOpsByMachine();
    // B's lines lead, in keeping with the list entry, though a1 stood first. A is absent from that
    // list but still gets its group, and within a group the lines keep their old order.
    EXPECT_EQ(Nodes(), (QStringList{u"b1/0"_s, u"b2/0"_s, u"a1/0"_s, u"a2/0"_s, u"N/1"_s, u"x/0"_s}));
    std::vector<int> types;
    for (int32_t i = 1; i <= Doc().NumberOpers; ++i)
        types.push_back(Doc().o[i].OpType);
    // Types are compared in the new row order, so the 0 in second position is b2. The header is
    // still 2 and the grouped lines still have the types they came with.
    EXPECT_EQ(types, (std::vector<int>{1, 0, 1, 1, 2, 1}));
}

TEST_F(SortOpsTest, GroupByMachineFollowsTheListAndPutsHeadersAfter)
{
    DBMachine(u"A"_s, 1.0f, 0, 0);
    DBMachine(u"B"_s, 1.0f, 0, 0);
    Oper(u"a1"_s, 1, 1, 1).OpMachName = u"A"_s;
    Oper(u"b1"_s, 2, 1, 1).OpMachName = u"B"_s;
    Head(u"N"_s, 1);
    Oper(u"a2"_s, 3, 1, 1).OpMachName = u"A"_s;
    Oper(u"b2"_s, 4, 1, 1).OpMachName = u"B"_s;
    SortOpsByMachine();
    // With no list prepared beforehand, A comes first, as in the rows. The header has no machine,
    // so it follows all the groups.
    EXPECT_EQ(Nodes(), (QStringList{u"a1/0"_s, u"a2/0"_s, u"b1/0"_s, u"b2/0"_s, u"N/1"_s}));
}

TEST_F(SortOpsTest, GroupByMachineLeavesFilteredLinesAtTheEnd)
{
    DBMachine(u"A"_s, 1.0f, 0, 0);
    Oper(u"a1"_s, 1, 1, 1).OpMachName = u"A"_s;
    Oper(u"a2"_s, 2, 2, 1).OpMachName = u"A"_s;
    Oper(u"z"_s, 3, 1, 1);
    Oper(u"a3"_s, 4, 1, 1).OpMachName = u"A"_s;
    // With every entry at 1, only place 1 passes the filter. Line a2 is on machine A but at place
    // 2, so it is not drawn into A's group; it stays at the end with z, which has no machine, in
    // their old order.
    OpFilterPlaces.fill(1);
    SortOpsByMachine();
    EXPECT_EQ(Nodes(), (QStringList{u"a1/0"_s, u"a3/0"_s, u"a2/0"_s, u"z/0"_s}));
}
} // namespace
