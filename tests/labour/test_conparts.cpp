// Linking workers to the work places of the operations, on a small document.
#include "division_fixture.h"

#include "dl_conparts.h"

using namespace Qt::Literals::StringLiterals;

// Checks how workers are tied to places on a five-line document. A line's place entries and its
// worker slots run in parallel: the slot index that a place lookup yields is the one where that
// place's worker is stored. Each test starts from empty slots, links workers by line or by place,
// then reads the slots back through their Tabnum.
class Linking : public DivisionTest
{
protected:
    // Lines: 1 and 2 "Same" at place 4, 3 at place 4 with a second place 6, 4 at place 0, 5 at place 2.
    void SetUp() override
    {
        DivisionTest::SetUp();
        PlacesPerOp = 2;
        Build({{1, 1, 10}, {1, 1, 10}, {1, 1, 10}, {1, 1, 10}, {1, 1, 10}}, 4);
        doc->o.Edit(1).OpName = u"Same"_s;
        doc->o.Edit(2).OpName = u"Same"_s;
        doc->o.Edit(3).OPUCh.nom = {4, 6};
        doc->o.Edit(4).OpNPart = 0;
        doc->o.Edit(5).OpNPart = 2;
        for (int32_t i = 1; i <= 5; ++i)
            for (PeopData &p : doc->o.Edit(i).oppeop)
                ClearPeopData(p);
        SetFirstPlacesFromOpNPart(*doc);
        anna.Tabnum = u"12"_s;
        anna.Name = u"Anna"_s;
        boris.Tabnum = u"15"_s;
        boris.Name = u"Boris"_s;
    }
    QString Tab(int32_t line, int32_t slot) const { return doc->o[line].oppeop[std::size_t(slot)].Tabnum; }
    PeopData anna, boris;
};

TEST_F(Linking, PlacesListTheirOperationsAndSlots)
{
    EXPECT_EQ(doc->o[4].OPUCh.nom[0], 0); // the first entry follows OpNPart
    EXPECT_EQ(LargestLinkPlace(*doc), 6);
    EXPECT_EQ(PlaceOperations(*doc, 4), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(PlaceOperations(*doc, 6), (std::vector<int32_t>{3}));
    EXPECT_EQ(PlaceOperations(*doc, 0).size(), 5u);
    int32_t slot = -1;
    ASSERT_TRUE(HoldsPlace(doc->o[3], 6, slot));
    EXPECT_EQ(slot, 1);
    EXPECT_TRUE(HoldsPlace(doc->o[4], 0, slot));
    EXPECT_FALSE(HoldsPlace(doc->o[5], 0, slot));
}

TEST_F(Linking, AssigningLeavesTakenSlotsAndEachLineKeepsItsOwn)
{
    ASSERT_TRUE(LinkLine(*doc, 2, 4, true, &boris)); // the second "Same" line, not the first
    EXPECT_TRUE(Tab(1, 0).isEmpty());
    EXPECT_EQ(Tab(2, 0), u"15"_s);
    EXPECT_TRUE(WorkerMarked(doc->o[2], 4, u"15"_s));
    EXPECT_FALSE(WorkerMarked(doc->o[2], 0, u"15"_s));

    EXPECT_EQ(AssignWorkerToPlace(*doc, 4, anna), 2);
    EXPECT_EQ(Tab(1, 0), u"12"_s);
    EXPECT_EQ(Tab(2, 0), u"15"_s); // already taken
    EXPECT_EQ(Tab(3, 0), u"12"_s);
    EXPECT_TRUE(Tab(3, 1).isEmpty());
    EXPECT_EQ(AssignWorkerToPlace(*doc, 6, boris), 1);
    EXPECT_EQ(Tab(3, 1), u"15"_s);
    // Anna holds two lines at this place but is listed once.
    EXPECT_EQ(LinkedWorkers(*doc, 4), (QStringList{u"Anna"_s, u"Boris"_s}));

    ASSERT_TRUE(LinkLine(*doc, 1, 4, false, nullptr));
    EXPECT_TRUE(Tab(1, 0).isEmpty());
    EXPECT_EQ(doc->o[1].oppeop[0].KvalIf, 3);
    EXPECT_FALSE(LinkLine(*doc, 5, 4, true, &anna));   // not at place 4
    EXPECT_FALSE(LinkLine(*doc, 1, 4, true, nullptr)); // no worker chosen
}

TEST_F(Linking, ClearingAPlaceOrOneWorkerOrEverything)
{
    AssignWorkerToPlace(*doc, 4, anna);
    // Unlike assigning by place, linking a line replaces the worker already there: Anna gives way
    // to Boris.
    LinkLine(*doc, 2, 4, true, &boris);
    AssignWorkerToPlace(*doc, 6, boris);
    AssignWorkerToPlace(*doc, 2, anna);

    ClearPlaceWorkers(*doc, 4, u"Boris"_s); // only that worker's slots at place 4
    EXPECT_EQ(Tab(1, 0), u"12"_s);
    EXPECT_TRUE(Tab(2, 0).isEmpty());
    EXPECT_EQ(Tab(3, 1), u"15"_s);
    ClearPlaceWorkers(*doc, 4, QString());
    EXPECT_TRUE(Tab(1, 0).isEmpty());
    EXPECT_EQ(Tab(3, 1), u"15"_s);
    // Place 0 with an empty name clears every place, here the remaining 6 and 2.
    ClearPlaceWorkers(*doc, 0, QString());
    EXPECT_TRUE(Tab(3, 1).isEmpty());
    EXPECT_TRUE(Tab(5, 0).isEmpty());
}
