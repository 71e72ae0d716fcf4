// Splitting an operation over work places and merging its parts back, on small divided documents.
#include "division_fixture.h"

#include "dl_opdiv.h"

#include <QString>

#include <string>

using namespace Qt::Literals::StringLiterals;

class OpSplit : public DivisionTest
{
protected:
    // Times, places, levels and groups of the lines, to compare whole documents at a glance.
    struct Row {
        float time;
        int32_t place;
        int32_t level;
        int32_t group;
        bool operator==(const Row &) const = default;
    };
    std::vector<Row> Rows() const
    {
        std::vector<Row> rows;
        for (int32_t i = 1; i <= doc->NumberOpers; ++i) {
            const Op &l = doc->o[i];
            rows.push_back({l.OpUchTime, l.OpNPart, l.OpLevel, l.OpIDx});
        }
        return rows;
    }
    // Three undivided lines: 10 s, 60 s, 15 s, all at place 1.
    void ThreeLines()
    {
        Build({{1, 1, 10}, {1, 1, 60}, {1, 1, 15}}, 1);
        ASSERT_TRUE(DivideOpsByPlaces(*doc));
    }
};

TEST_F(OpSplit, SplittingInThreeAddsTwoPartsRightBelowTheLine)
{
    ThreeLines();
    ASSERT_TRUE(SplitOperation(*doc, 2, 2, 20, 4));
    const std::vector<Row> expected{
        {10, 1, 0, 0}, {20, 1, 1, 1}, {20, 4, 2, 1}, {20, 4, 2, 1}, {15, 1, 0, 0}};
    EXPECT_EQ(Rows(), expected);
    for (int32_t i = 2; i <= 4; ++i) {
        SCOPED_TRACE(i);
        const uchs &list = doc->o[i].OPUCh;
        EXPECT_EQ(list.num, 3);
        EXPECT_EQ(list.nom[0], 1);
        EXPECT_EQ(list.nom[1], 4);
        EXPECT_EQ(list.nom[2], 4);
        EXPECT_FLOAT_EQ(list.tim[0] + list.tim[1] + list.tim[2], 60);
    }
}

TEST_F(OpSplit, NoPartsOrAnUnusableLineChangeNothing)
{
    ThreeLines();
    const std::vector<Row> before = Rows();
    EXPECT_FALSE(SplitOperation(*doc, 2, 0, 20, 4)); // "1" and OK
    EXPECT_FALSE(SplitOperation(*doc, 0, 2, 20, 4));
    EXPECT_FALSE(SplitOperation(*doc, 4, 2, 20, 4));
    EXPECT_FALSE(MergePart(*doc, 2)); // not a part line
    EXPECT_EQ(Rows(), before);
}

TEST_F(OpSplit, MergingThePartsGivesTheirTimeBackAndDissolvesTheGroup)
{
    ThreeLines();
    ASSERT_TRUE(SplitOperation(*doc, 2, 2, 20, 4));
    ASSERT_TRUE(MergePart(*doc, 3));
    EXPECT_EQ(Rows(), (std::vector<Row>{{10, 1, 0, 0}, {40, 1, 1, 1}, {20, 4, 2, 1}, {15, 1, 0, 0}}));
    EXPECT_EQ(doc->o[2].OPUCh.num, 2);
    ASSERT_TRUE(MergePart(*doc, 3));
    EXPECT_EQ(Rows(), (std::vector<Row>{{10, 1, 0, 0}, {60, 1, 1, 0}, {15, 1, 0, 0}}));
    EXPECT_EQ(doc->o[2].OPUCh.num, 1);
    EXPECT_FLOAT_EQ(doc->o[2].OPUCh.tim[0], 60);
}

TEST_F(OpSplit, SplittingAPartLineJoinsItsGroup)
{
    ThreeLines();
    ASSERT_TRUE(SplitOperation(*doc, 2, 1, 30, 2)); // group 1
    ASSERT_TRUE(SplitOperation(*doc, 1, 1, 5, 3));  // group 2, above it
    ASSERT_TRUE(SplitOperation(*doc, 4, 1, 10, 7)); // the part line of group 1
    EXPECT_EQ(Rows(),
              (std::vector<Row>{
                  {5, 1, 1, 2}, {5, 3, 2, 2}, {30, 1, 1, 1}, {20, 2, 2, 1}, {10, 7, 2, 1}, {15, 1, 0, 0}}));
    EXPECT_EQ(doc->o[3].OPUCh.num, 3);
    EXPECT_EQ(doc->o[5].OPUCh.nom, (std::array<uint16_t, 6>{1, 2, 7}));
}

TEST_F(OpSplit, PartTimesAndPlacesAreHeldToTheirRanges)
{
    struct Case {
        QString text;
        float norm;
        float taken;
    };
    for (const Case &c : std::vector<Case>{{u"20"_s, 60, 20},
                                           {u"12,5"_s, 60, 12.5f},
                                           {u"90"_s, 60, 60},
                                           {u"x"_s, 60, 0},
                                           {u"-4"_s, 60, 0}}) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_FLOAT_EQ(TakePartTime(c.text, c.norm), c.taken);
    }
    for (const auto &[text, place] : std::vector<std::pair<QString, int32_t>>{
             {u"4"_s, 4}, {u"450"_s, 300}, {u"abc"_s, 0}, {u"-3"_s, 0}}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(TakePartPlace(text), place);
    }

    // Two parts of 50 s would take 100 s off a 60 s line: each is cut to 30 s and the line keeps 0.
    ThreeLines();
    ASSERT_TRUE(SplitOperation(*doc, 2, 2, 50, 4));
    EXPECT_FLOAT_EQ(doc->o[2].OpUchTime, 0);
    EXPECT_FLOAT_EQ(doc->o[3].OpUchTime, 30);
    EXPECT_FLOAT_EQ(doc->o[4].OpUchTime, 30);
}

// Parts are made in hundredths of a second, as the file keeps a place time, and never take more than the
// line holds: 118.005 s in three, parts of 39.335 s typed are parts of 39.34 s, the line keeping 39.325;
// two parts of 59.005 s would be 59.01 each and take more than the line has, so they are 59.00 and the line
// keeps 0.005. A part typed under a percentage is stored in the line's own seconds.
TEST_F(OpSplit, PartsAreMadeInHundredthsAndFitTheLine)
{
    Build({{1, 1, 118.005f}, {1, 1, 118.005f}}, 1);
    ASSERT_TRUE(DivideOpsByPlaces(*doc));
    ASSERT_TRUE(SplitOperation(*doc, 2, 2, 59.005f, 4));
    ASSERT_TRUE(SplitOperation(*doc, 1, 2, 39.335f, 4));
    EXPECT_EQ(Rows(), (std::vector<Row>{{39.325f, 1, 1, 2},
                                        {39.34f, 4, 2, 2},
                                        {39.34f, 4, 2, 2},
                                        {0.005f, 1, 1, 1},
                                        {59.0f, 4, 2, 1},
                                        {59.0f, 4, 2, 1}}));
    ASSERT_TRUE(JoinDividedOps(*doc) == 0);
    EXPECT_EQ(doc->o[1].OpUchTime, 118.005f);
    EXPECT_EQ(doc->o[2].OpUchTime, 118.005f);

    Op line = doc->o[1];
    line.OpNUT = 10;
    EXPECT_EQ(StoredPartTime(line, 33.0f), 30.0f);
    EXPECT_EQ(StoredPartTime(line, 33.339f), 30.31f); // 30.308 s
}

TEST_F(OpSplit, ButtonsOfferOnlySplitsThePlaceListHoldsRoomFor)
{
    struct Case {
        int32_t num;
        std::vector<int32_t> offered;
    };
    for (const Case &c : std::vector<Case>{{0, {1, 2, 3, 4, 5}},
                                           {1, {1, 2, 3, 4, 5}},
                                           {2, {1, 2, 3, 4}},
                                           {4, {1, 2}},
                                           {5, {1}},
                                           {6, {1}}}) {
        SCOPED_TRACE(c.num);
        std::vector<int32_t> offered;
        for (int32_t k = 1; k <= 5; ++k)
            if (SplitButtonEnabled(c.num, k))
                offered.push_back(k);
        EXPECT_EQ(offered, c.offered);
    }
}

TEST_F(OpSplit, ASplitPastEightHundredLinesIsRefusedWhole)
{
    Build(std::vector<TestLine>(799, TestLine{1, 1, 60}), 1);
    const std::vector<Row> before = Rows();
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"800"_s);
    EXPECT_FALSE(SplitOperation(*doc, 5, 2, 20, 4));
    EXPECT_EQ(Rows(), before);
    ASSERT_TRUE(SplitOperation(*doc, 5, 1, 20, 4)); // the one part that fits
    EXPECT_EQ(doc->NumberOpers, 800);
}

TEST_F(OpSplit, AGroupListsNoMorePartsThanItsSixEntries)
{
    // A damaged group: a main line and seven parts.
    Build(std::vector<TestLine>(8, TestLine{1, 1, 10}), 1);
    for (int32_t i = 1; i <= 8; ++i) {
        Op &line = doc->o.Edit(i);
        line.OpIDx = 3;
        line.OpLevel = i == 1 ? 1 : 2;
        line.OpNPart = uint16_t(i);
    }
    RecalcDividedGroup(*doc, 3, 5);
    const uchs &list = doc->o[8].OPUCh;
    EXPECT_EQ(list.num, 6);
    EXPECT_EQ(list.nom, (std::array<uint16_t, 6>{1, 2, 3, 4, 5, 6}));
    EXPECT_FLOAT_EQ(doc->o[1].OpUchTime, 15);
    EXPECT_EQ(doc->o[8].OpIDx, 3);
}
