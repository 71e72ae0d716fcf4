// The used-machine list that the thread consumption is built from: which entries stay, which are added, their
// lengths, and machines beyond the 400 entries.
#include "render_fixture.h"

namespace
{
class UsedMachTest : public RenderTest
{
protected:
    static QStringList ListNames()
    {
        QStringList names;
        for (int32_t m = 1; m <= Doc().NumberUsedMach; ++m)
            names.append(Doc().UsedMachines[m].NameMachine);
        return names;
    }
};

TEST_F(UsedMachTest, KeepsEntriesOfUsedMachinesWithTheirThreadsAndAddsNewOnes)
{
    DBMachine(u"1022"_s, 1.0f, 0, 0);
    DBMachine(u"Без нитей"_s, 0, 0, 0);
    DBMachine(u"51"_s, 2.0f, 0, 0);
    // The document's own thread setting of "1022", which the database does not have.
    MashData &own = Doc().UsedMachines.Edit(1);
    own = MachDB[1];
    own.koef = {3.0f, 1.0f, 0};
    MashData &gone = Doc().UsedMachines.Edit(2);
    gone.NameMachine = u"Убрана"_s;
    Doc().NumberUsedMach = 2;

    Oper(u"a"_s, 1, 1, 10).OpMachName = u"1022 "_s; // a stray blank must not cost the entry its threads
    Oper(u"b"_s, 2, 1, 10).OpMachName = u"Без нитей"_s;
    Oper(u"c"_s, 3, 1, 10).OpMachName = u"Новая"_s;
    Oper(u"d"_s, 4, 1, 10).OpMachName = u"51"_s;
    Head(u"узел"_s, 1).OpMachName = u"Узловая"_s;

    EXPECT_EQ(CollectUsedMachines(), 0);
    EXPECT_EQ(ListNames(), (QStringList{u"1022"_s, u"Новая"_s, u"51"_s}));
    EXPECT_FLOAT_EQ(Doc().UsedMachines[1].koef[0], 3.0f);
    EXPECT_FLOAT_EQ(Doc().UsedMachines[1].koef[1], 1.0f);
    EXPECT_EQ(Doc().UsedMachines[2].TypeWork, u'X'); // a cleared record with the name only
    EXPECT_FLOAT_EQ(Doc().UsedMachines[3].koef[0], 2.0f);
}

TEST_F(UsedMachTest, SumsSeamChainAndTackLengthsPerMachineAndPlace)
{
    DBMachine(u"1022"_s, 1.0f, 0, 0);
    Op &a = Oper(u"a"_s, 1, 2, 10);
    a.OpMachName = u"1022"_s;
    SetSeams(a, {10, 20});
    a.NumChain = 2;
    a.LenChain = 3;
    a.NumFix = 4;
    a.LenFix = 0.5f;
    Op &b = Oper(u"b"_s, 2, 5, 10);
    b.OpMachName = u" 1022"_s;
    SetSeams(b, {7});
    Oper(u"c"_s, 3, 5, 10).OpMachName = u"другая"_s;

    CollectUsedMachines();
    ASSERT_EQ(Doc().NumberUsedMach, 2);
    const obslen &l = Doc().UsedMachines[1].oxx;
    EXPECT_FLOAT_EQ(l.LenSeam, 30 + 2 + 7);
    EXPECT_FLOAT_EQ(l.LenChains, 6);
    EXPECT_FLOAT_EQ(l.SeamPart[2], 30 + 6 + 2);
    EXPECT_FLOAT_EQ(l.SeamPart[5], 7);

    // An unchanged list is not written again: it stays shared with a copy of the document.
    Ops copy;
    copy = Doc();
    CollectUsedMachines();
    EXPECT_TRUE(Doc().UsedMachines.SharesBlockWith(copy.UsedMachines));
}

TEST_F(UsedMachTest, MachinesBeyondFourHundredAreReportedOnce)
{
    for (int32_t i = 1; i <= MaxUsedMach + 2; ++i)
        Oper(u"op"_s, i, 1, 10).OpMachName = u"M%1"_s.arg(i);
    TechSet1[3] = true;
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"400"_s);
    TTechText text;
    RefreshTechText(text);
    EXPECT_EQ(text.MachinesLeftOut, 2);
    EXPECT_EQ(Doc().NumberUsedMach, MaxUsedMach);
    EXPECT_TRUE(Dialogs().Boxes().back().text.contains(u"2"_s));
    RefreshTechText(text); // the same shortage again: no second box
    EXPECT_EQ(Dialogs().Boxes().size(), 1u);
    Dialogs().CheckAllUsed();
}
} // namespace
