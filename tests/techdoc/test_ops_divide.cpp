// Division of operations over work places and the joining of the parts; the stored order of a document.
#include "ops_fixture.h"

#include "dt_norm.h"
#include "dt_tchfile.h"
#include "scripted_dialogs.h"

using OpDivide = OpsTest;

namespace
{
// An operation at main place `main` with time t0 and the given additional places and times; its whole time
// is what its places add up to, as a joined line holds it.
Op &AddDivisible(Ops &doc, const QString &name, uint16_t main, float t0,
                 std::initializer_list<std::pair<uint16_t, float>> extra)
{
    Op line;
    InitNewOp(line);
    line.OpName = name;
    line.OpNPart = main;
    line.OPUCh.nom[0] = main;
    line.OPUCh.tim[0] = t0;
    line.OPUCh.num = int32_t(extra.size());
    line.OpUchTime = t0;
    int32_t k = 0;
    for (const auto &[place, time] : extra) {
        ++k;
        line.OPUCh.nom[k] = place;
        line.OPUCh.tim[k] = time;
        if (place != 0)
            line.OpUchTime += time;
    }
    InsertOpAt(doc, doc.NumberOpers + 1, line);
    return doc.o.Edit(doc.NumberOpers);
}

struct Row {
    QString name;
    int32_t level, idx, place;
    float time;
};

void ExpectRows(const Ops &doc, const std::vector<Row> &rows)
{
    ASSERT_EQ(doc.NumberOpers, int32_t(rows.size()));
    for (int32_t i = 1; i <= doc.NumberOpers; ++i) {
        SCOPED_TRACE(testing::Message() << "line " << i);
        const Op &line = doc.o[i];
        const Row &row = rows[std::size_t(i - 1)];
        EXPECT_EQ(line.OpName, row.name);
        EXPECT_EQ(line.OpLevel, row.level);
        EXPECT_EQ(line.OpIDx, row.idx);
        EXPECT_EQ(line.OpNPart, row.place);
        EXPECT_EQ(line.OpCurUch, row.place);
        EXPECT_FLOAT_EQ(line.OpUchTime, row.time);
    }
}
} // namespace

TEST_F(OpDivide, DividedIntoOneLinePerPlaceAndJoinedBack)
{
    auto doc = NewDoc();
    AddDivisible(*doc, u"plain"_s, 1, 5, {});
    AddDivisible(*doc, u"two places"_s, 3, 10, {{5, 20}});
    Head(*doc, u"node"_s, 1).OPUCh.nom[1] = 7; // headers are never split
    AddDivisible(*doc, u"three places"_s, 2, 1, {{0, 9}, {4, 2}, {6, 3}});

    ASSERT_TRUE(DivideOpsByPlaces(*doc));
    EXPECT_TRUE(doc->divided);
    ExpectRows(*doc, {{u"plain"_s, 0, 0, 1, 5},
                      {u"two places"_s, 1, 1, 3, 10},
                      {u"two places"_s, 2, 1, 5, 20},
                      {u"node"_s, 0, 0, 0, 0},
                      {u"three places"_s, 1, 2, 2, 1},
                      {u"three places"_s, 2, 2, 4, 2},
                      {u"three places"_s, 2, 2, 6, 3}});

    EXPECT_TRUE(DivideOpsByPlaces(*doc)) << "a divided document stays as it is";
    EXPECT_EQ(doc->NumberOpers, 7);

    JoinDividedOps(*doc);
    EXPECT_FALSE(doc->divided);
    ASSERT_EQ(Names(*doc), QStringList({u"plain"_s, u"two places"_s, u"node"_s, u"three places"_s}));
    const Op &two = doc->o[2];
    EXPECT_EQ(two.OpLevel, 0);
    EXPECT_EQ(two.OpIDx, 0);
    EXPECT_EQ(two.OPUCh.nom[0], 3);
    EXPECT_EQ(two.OPUCh.nom[1], 5);
    EXPECT_FLOAT_EQ(two.OPUCh.tim[0], 10);
    EXPECT_FLOAT_EQ(two.OPUCh.tim[1], 20);
    EXPECT_FLOAT_EQ(two.OpUchTime, 30);
    const Op &three = doc->o[4];
    EXPECT_EQ(three.OPUCh.nom[1], 4);
    EXPECT_EQ(three.OPUCh.nom[2], 6);
    EXPECT_FLOAT_EQ(three.OpUchTime, 6);

    JoinDividedOps(*doc);
    EXPECT_EQ(doc->NumberOpers, 4) << "a joined document stays as it is";
}

// The joined line names exactly the places of the lines it was joined from: a slot the parts no longer fill
// must not keep the place and time the main line was copied with.
TEST_F(OpDivide, JoinedLineKeepsNoPlaceItsPartsDoNotHave)
{
    const struct {
        const char *what;
        std::initializer_list<std::pair<uint16_t, float>> extra;
        int32_t dropPart; // line of the divided document removed before joining, 0 for none
        std::array<uint16_t, 6> nom;
        std::array<float, 6> tim;
        float total;
    } cases[] = {
        {"empty slot before a place", {{0, 9}, {4, 2}, {6, 3}}, 0, {2, 4, 6, 0, 0, 0}, {1, 2, 3, 0, 0, 0}, 6},
        {"part line deleted", {{5, 20}}, 2, {2, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}, 1},
        {"one of two parts deleted", {{5, 20}, {7, 4}}, 2, {2, 7, 0, 0, 0, 0}, {1, 4, 0, 0, 0, 0}, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto doc = NewDoc();
        AddDivisible(*doc, u"op"_s, 2, 1, c.extra);
        ASSERT_TRUE(DivideOpsByPlaces(*doc));
        if (c.dropPart != 0)
            RemoveOpAt(*doc, c.dropPart);
        JoinDividedOps(*doc);
        ASSERT_EQ(doc->NumberOpers, 1);
        const Op &line = doc->o[1];
        for (int32_t k = 0; k <= MaxExtraPlaces; ++k) {
            EXPECT_EQ(line.OPUCh.nom[k], c.nom[k]) << "slot " << k;
            EXPECT_FLOAT_EQ(line.OPUCh.tim[k], c.tim[k]) << "slot " << k;
        }
        EXPECT_FLOAT_EQ(line.OpUchTime, c.total);

        // Dividing again gives back the same lines, no place twice.
        ASSERT_TRUE(DivideOpsByPlaces(*doc));
        int32_t places = 0;
        for (uint16_t place : c.nom)
            places += place != 0 ? 1 : 0;
        EXPECT_EQ(doc->NumberOpers, places);
    }
}

TEST_F(OpDivide, DivisionThatWouldNotFitIsRefusedWithAMessage)
{
    auto doc = NewDoc();
    for (int32_t i = 1; i <= 400; ++i)
        AddDivisible(*doc, QStringLiteral("op %1").arg(i), 1, 1, {{2, 1}});
    ASSERT_TRUE(DivideOpsByPlaces(*doc)) << "exactly 800 lines fit";
    EXPECT_EQ(doc->NumberOpers, MaxOpers);
    JoinDividedOps(*doc);

    AddDivisible(*doc, u"one more"_s, 1, 1, {{2, 1}});
    auto before = std::make_unique<Ops>();
    *before = *doc;
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"800"_s);
    EXPECT_FALSE(DivideOpsByPlaces(*doc));
    EXPECT_FALSE(doc->divided);
    ASSERT_EQ(doc->NumberOpers, 401);
    for (int32_t i = 1; i <= doc->NumberOpers; ++i)
        ASSERT_TRUE(doc->o.SharesSlotWith(i, before->o, i)) << "line " << i << " changed";
}

TEST_F(OpDivide, PlaceBeyondTheLastIsNoPlaceButComesBack)
{
    auto doc = NewDoc();
    AddDivisible(*doc, u"damaged"_s, 400, 4, {{301, 6}});
    ASSERT_TRUE(DivideOpsByPlaces(*doc));
    ASSERT_EQ(doc->NumberOpers, 2);
    EXPECT_EQ(doc->o[1].OpNPart, 0);
    EXPECT_EQ(doc->o[2].OpNPart, 0);
    JoinDividedOps(*doc);
    EXPECT_EQ(doc->o[1].OPUCh.nom[0], 400);
    EXPECT_EQ(doc->o[1].OPUCh.nom[1], 301);
}

// A part taken off its place in the view by places, while its operation keeps one: joined, a further place of
// 0 names no place and would give the part's work to the operation's own place. The part is listed at a
// place beyond the last, no place either, so that every place holds what it held divided, joined and divided
// again; an operation at no place itself takes its parts at no place as before.
TEST_F(OpDivide, PartAtNoPlaceOfAPlacedOperationStaysAtNoPlace)
{
    auto doc = NewDoc();
    const auto line = [&](const QString &name, int32_t level, int32_t idx, uint16_t place, float time) {
        Op &l = Add(*doc, name);
        l.OpLevel = level;
        l.OpIDx = idx;
        l.OpCurUch = place;
        l.OpNPart = place;
        l.OpUchTime = time;
        l.OpTime0 = 40;
        l.OpNumWrk = 2;
    };
    line(u"placed"_s, 1, 1, 3, 10);
    line(u"placed"_s, 2, 1, 0, 20); // the second worker's part, taken off its place
    line(u"placed"_s, 2, 1, 5, 10);
    line(u"unplaced"_s, 1, 2, 0, 7);
    line(u"unplaced"_s, 2, 2, 0, 5);
    doc->divided = true;
    const std::vector<TPlaceFigures> divided = AllPlaceFigures(*doc);
    const auto expectPlaces = [&](const char *form) {
        SCOPED_TRACE(form);
        const std::vector<TPlaceFigures> now = AllPlaceFigures(*doc);
        for (int32_t p : {0, 3, 5}) {
            SCOPED_TRACE(p);
            EXPECT_EQ(now[std::size_t(p)].Workers, divided[std::size_t(p)].Workers);
            EXPECT_DOUBLE_EQ(now[std::size_t(p)].Time, divided[std::size_t(p)].Time);
        }
    };

    EXPECT_EQ(JoinDividedOps(*doc), 0);
    ASSERT_EQ(Names(*doc), QStringList({u"placed"_s, u"unplaced"_s}));
    const Op &placed = doc->o[1], &unplaced = doc->o[2];
    EXPECT_EQ(placed.OPUCh.nom[0], 3);
    EXPECT_EQ(placed.OPUCh.nom[1], MaxPlace + 1);
    EXPECT_EQ(placed.OPUCh.nom[2], 5);
    EXPECT_FLOAT_EQ(placed.OpUchTime, 40);
    EXPECT_EQ(unplaced.OPUCh.nom[1], 0);
    EXPECT_FLOAT_EQ(unplaced.OpUchTime, 12);
    expectPlaces("joined");
    ASSERT_TRUE(DivideOpsByPlaces(*doc));
    EXPECT_EQ(doc->o[2].OpNPart, 0);
    expectPlaces("divided again");
}

TEST_F(OpDivide, PartsBeyondFiveOrWithoutTheirOperationStayLines)
{
    // As read from a damaged file: one main line with six parts, and a part of a division that has no main.
    auto doc = NewDoc();
    Op &main = Add(*doc, u"main"_s);
    main.OpLevel = 1;
    main.OpIDx = 1;
    main.OpCurUch = 1;
    main.OpUchTime = 1;
    for (int32_t k = 1; k <= 6; ++k) {
        Op &part = Add(*doc, QStringLiteral("part %1").arg(k));
        part.OpLevel = 2;
        part.OpIDx = 1;
        part.OpCurUch = 10 + k;
        part.OpUchTime = float(k);
        part.OPUCh.nom[1] = 99; // copied from the main line
    }
    Op &orphan = Add(*doc, u"orphan"_s);
    orphan.OpLevel = 2;
    orphan.OpIDx = 7;
    orphan.OpCurUch = 30;
    orphan.OpUchTime = 8;
    doc->divided = true;

    // Counted for the caller, who decides whether the user is told; the routine itself shows nothing.
    EXPECT_EQ(JoinDividedOps(*doc), 2);
    ASSERT_EQ(Names(*doc), QStringList({u"main"_s, u"part 6"_s, u"orphan"_s}));
    const Op &joined = doc->o[1];
    for (int32_t k = 1; k <= 5; ++k) {
        EXPECT_EQ(joined.OPUCh.nom[k], 10 + k);
        EXPECT_FLOAT_EQ(joined.OPUCh.tim[k], float(k));
    }
    EXPECT_FLOAT_EQ(joined.OpUchTime, 16);
    for (int32_t i : {2, 3}) {
        SCOPED_TRACE(i);
        const Op &kept = doc->o[i];
        EXPECT_EQ(kept.OpLevel, 0);
        EXPECT_EQ(kept.OpIDx, 0);
        EXPECT_EQ(kept.OPUCh.nom[0], kept.OpCurUch);
        EXPECT_FLOAT_EQ(kept.OPUCh.tim[0], kept.OpUchTime);
        EXPECT_EQ(kept.OPUCh.nom[1], 0);
    }
}

// A divided document as the view by places leaves it, or a damaged file: parts before their operation,
// operations among each other's parts, two operations of one number. Each part joins the first operation of
// its number, its places in the order the parts stand.
TEST_F(OpDivide, PartsJoinTheirOperationWhereverTheyStand)
{
    struct Line {
        const char *name;
        int32_t level, idx;
        uint16_t place;
        float time;
    };
    struct Joined {
        const char *name;
        std::vector<std::pair<uint16_t, float>> places; // the own place first
        float total;
    };
    const struct {
        const char *what;
        std::vector<Line> divided;
        std::vector<Joined> joined;
    } cases[] = {
        {"sorted by place",
         {{"a", 1, 1, 1, 10}, {"p", 0, 0, 2, 5}, {"b", 1, 2, 3, 7}, {"a", 2, 1, 4, 2}, {"b", 2, 2, 5, 3},
          {"a", 2, 1, 6, 4}},
         {{"a", {{1, 10}, {4, 2}, {6, 4}}, 16}, {"p", {{2, 5}}, 5}, {"b", {{3, 7}, {5, 3}}, 10}}},
        {"parts before their operations",
         {{"a", 2, 1, 6, 4}, {"b", 2, 2, 5, 3}, {"a", 2, 1, 4, 2}, {"b", 1, 2, 3, 7}, {"p", 0, 0, 2, 5},
          {"a", 1, 1, 1, 10}},
         {{"b", {{3, 7}, {5, 3}}, 10}, {"p", {{2, 5}}, 5}, {"a", {{1, 10}, {6, 4}, {4, 2}}, 16}}},
        {"two operations of one number",
         {{"a", 1, 1, 1, 10}, {"c", 1, 1, 7, 1}, {"a", 2, 1, 4, 2}, {"a", 2, 1, 6, 4}},
         {{"a", {{1, 10}, {4, 2}, {6, 4}}, 16}, {"c", {{7, 1}}, 1}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto doc = NewDoc();
        for (const Line &l : c.divided) {
            Op &line = Add(*doc, QString::fromLatin1(l.name));
            line.OpLevel = l.level;
            line.OpIDx = l.idx;
            line.OpCurUch = l.place;
            line.OpNPart = l.place;
            line.OpUchTime = l.time;
            line.OPUCh.nom[0] = l.place;
            line.OPUCh.tim[0] = l.time;
        }
        doc->divided = true;
        EXPECT_EQ(JoinDividedOps(*doc), 0);
        ASSERT_EQ(doc->NumberOpers, int32_t(c.joined.size()));
        for (int32_t i = 1; i <= doc->NumberOpers; ++i) {
            const Joined &want = c.joined[std::size_t(i - 1)];
            SCOPED_TRACE(want.name);
            const Op &line = doc->o[i];
            EXPECT_EQ(line.OpName, QString::fromLatin1(want.name));
            EXPECT_EQ(line.OpLevel, 0);
            for (std::size_t k = 0; k <= std::size_t(MaxExtraPlaces); ++k) {
                const auto [place, time] = k < want.places.size() ? want.places[k] : std::pair<uint16_t, float>();
                EXPECT_EQ(line.OPUCh.nom[k], place) << "slot " << k;
                EXPECT_FLOAT_EQ(line.OPUCh.tim[k], time) << "slot " << k;
            }
            EXPECT_FLOAT_EQ(line.OpUchTime, want.total);
        }
    }
}

// Lines are moved about rather than copied: a copy of the document taken before (an undo step) still reads
// as it did.
TEST_F(OpDivide, ACopyTakenBeforeKeepsItsLines)
{
    auto doc = NewDoc();
    AddDivisible(*doc, u"two places"_s, 3, 10, {{5, 20}});
    AddDivisible(*doc, u"plain"_s, 1, 5, {});
    Head(*doc, u"node"_s, 1);
    AddDivisible(*doc, u"three places"_s, 2, 1, {{4, 2}, {6, 3}});
    AddDivisible(*doc, u"plain too"_s, 7, 8, {});
    auto copy = std::make_unique<Ops>();
    *copy = *doc;
    const QByteArray before = BuildTechFile(*doc);

    ASSERT_TRUE(DivideOpsByPlaces(*doc));
    ASSERT_EQ(doc->NumberOpers, 8);
    EXPECT_EQ(BuildTechFile(*copy), before) << "after dividing";
    JoinDividedOps(*doc);
    EXPECT_EQ(BuildTechFile(*copy), before) << "after joining";
}

namespace
{
// name, number, node, type
using TLines = std::vector<std::tuple<QString, int32_t, uint8_t, uint8_t>>;
} // namespace

// Write stores the lines in the order the view by operations shows them; a node's lines that stand away from
// its first header (as an older program's file holds them, or a header repeated where a node resumes) are
// gathered under it, and no header stands twice.
TEST_F(OpDivide, StoredOrderIsTheViewsOrderWithEachNodeUnderOneHeader)
{
    const struct {
        const char *name;
        TLines lines;
        QStringList stored;
    } cases[] = {
        {"the order shown, whatever the numbers",
         {{u"z9"_s, 9, 0, 1}, {u"H1"_s, 1, 1, 2}, {u"a3"_s, 3, 1, 1}, {u"a1"_s, 1, 1, 1}, {u"free2"_s, 2, 0, 1}},
         {u"z9"_s, u"H1"_s, u"a3"_s, u"a1"_s, u"free2"_s}},
        // A line of node 1 in node 2's stretch joins node 1 after its last line, before the lines of no node
        // that follow it there.
        {"a line away from its node joins it",
         {{u"H1"_s, 1, 1, 2},
          {u"a1"_s, 1, 1, 1},
          {u"free"_s, 5, 0, 1},
          {u"H2"_s, 2, 2, 2},
          {u"b1"_s, 2, 2, 1},
          {u"a2"_s, 3, 1, 1},
          {u"b2"_s, 4, 2, 1}},
         {u"H1"_s, u"a1"_s, u"a2"_s, u"free"_s, u"H2"_s, u"b1"_s, u"b2"_s}},
        // As an older program stored a node that resumes: its header again, or renamed by a Read.
        {"a header repeated where its node resumes goes",
         {{u"H1"_s, 1, 1, 2},
          {u"a"_s, 1, 1, 1},
          {u"H2"_s, 2, 2, 2},
          {u"b"_s, 2, 2, 1},
          {u"H1"_s, 1, 1, 2},
          {u"c"_s, 3, 1, 1},
          {u"H1 (2)"_s, 1, 1, 2},
          {u"d"_s, 4, 1, 1}},
         {u"H1"_s, u"a"_s, u"c"_s, u"d"_s, u"H2"_s, u"b"_s}},
        {"a line of a node above its header goes under it",
         {{u"x"_s, 5, 1, 1}, {u"free"_s, 6, 0, 1}, {u"H1"_s, 1, 1, 2}, {u"a"_s, 1, 1, 1}},
         {u"free"_s, u"H1"_s, u"a"_s, u"x"_s}},
        {"a header without lines, and one of no node, stay",
         {{u"empty"_s, 4, 4, 2}, {u"a"_s, 1, 0, 1}, {u"dissolved"_s, 3, 0, 2}, {u"b"_s, 2, 0, 1}},
         {u"empty"_s, u"a"_s, u"dissolved"_s, u"b"_s}},
        {"lines of a node without a header stay",
         {{u"H1"_s, 1, 1, 2}, {u"a"_s, 1, 1, 1}, {u"orphan"_s, 2, 7, 1}, {u"b"_s, 3, 1, 1}},
         {u"H1"_s, u"a"_s, u"orphan"_s, u"b"_s}},
        {"lines of other types dropped", {{u"a"_s, 1, 0, 1}, {u"odd"_s, 2, 0, 3}}, {u"a"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = NewDoc();
        for (const auto &[name, num, node, type] : c.lines)
            Add(*doc, name, num, node, type);
        NormalizeOpOrder(*doc);
        EXPECT_EQ(Names(*doc), c.stored);
        auto again = std::make_unique<Ops>();
        *again = *doc;
        NormalizeOpOrder(*again);
        for (int32_t i = 1; i <= doc->NumberOpers; ++i)
            EXPECT_TRUE(again->o.SharesSlotWith(std::size_t(i), doc->o, std::size_t(i)))
                << "a document in its stored order keeps its lines, line " << i;
    }
}

// The view by places, or one sorted by places or by machine, goes back to the order by number, which the sort
// by number gives too: each node once, under its header, its operations by number, where its first number
// falls; a line of no node never among a node's lines.
TEST_F(OpDivide, OrderByNumberHoldsEachNodeOnceUnderItsHeader)
{
    const struct {
        const char *name;
        TLines lines;
        QStringList stored;
    } cases[] = {
        {"node of three",
         {{u"H1"_s, 1, 1, 2}, {u"3"_s, 3, 1, 1}, {u"1"_s, 1, 1, 1}, {u"2"_s, 2, 1, 1}},
         {u"H1"_s, u"1"_s, u"2"_s, u"3"_s}},
        {"equal numbers keep their order",
         {{u"b"_s, 5, 0, 1}, {u"a"_s, 5, 0, 1}, {u"c"_s, 1, 0, 1}, {u"d"_s, 5, 0, 1}},
         {u"c"_s, u"b"_s, u"a"_s, u"d"_s}},
        {"interleaved numbers: each node where its first number falls",
         {{u"H1"_s, 0, 1, 2}, {u"H2"_s, 0, 2, 2}, {u"a"_s, 1, 1, 1}, {u"b"_s, 2, 2, 1}, {u"c"_s, 3, 1, 1}},
         {u"H1"_s, u"a"_s, u"c"_s, u"H2"_s, u"b"_s}},
        {"a line of no node goes between the nodes by its number",
         {{u"H1"_s, 0, 1, 2},
          {u"a1"_s, 1, 1, 1},
          {u"free2"_s, 2, 0, 1},
          {u"a5"_s, 5, 1, 1},
          {u"H2"_s, 0, 2, 2},
          {u"b3"_s, 3, 2, 1},
          {u"free9"_s, 9, 0, 1},
          {u"free0"_s, 0, 0, 1}},
         {u"free0"_s, u"H1"_s, u"a1"_s, u"a5"_s, u"free2"_s, u"H2"_s, u"b3"_s, u"free9"_s}},
        {"a header without operations stays before the line after it",
         {{u"free5"_s, 5, 0, 1}, {u"empty"_s, 0, 4, 2}, {u"free1"_s, 1, 0, 1}},
         {u"empty"_s, u"free1"_s, u"free5"_s}},
        // Numbered node by node: one number in two nodes keeps the nodes apart, in their order.
        {"nodes numbered each from 1",
         {{u"H1"_s, 0, 1, 2},
          {u"a2"_s, 2, 1, 1},
          {u"a1"_s, 1, 1, 1},
          {u"H2"_s, 0, 2, 2},
          {u"b1"_s, 1, 2, 1},
          {u"b2"_s, 2, 2, 1},
          {u"free1"_s, 1, 0, 1},
          {u"free2"_s, 2, 0, 1}},
         {u"H1"_s, u"a1"_s, u"a2"_s, u"H2"_s, u"b1"_s, u"b2"_s, u"free1"_s, u"free2"_s}},
        {"nodes numbered each from 1 keep their order, not their numbers'",
         {{u"H2"_s, 0, 2, 2}, {u"b1"_s, 1, 2, 1}, {u"b3"_s, 3, 2, 1}, {u"H1"_s, 0, 1, 2}, {u"a1"_s, 1, 1, 1}},
         {u"H2"_s, u"b1"_s, u"b3"_s, u"H1"_s, u"a1"_s}},
        {"a line away from its node goes back to it",
         {{u"H1"_s, 0, 1, 2},
          {u"a1"_s, 1, 1, 1},
          {u"H2"_s, 0, 2, 2},
          {u"b1"_s, 1, 2, 1},
          {u"a2"_s, 2, 1, 1},
          {u"b2"_s, 2, 2, 1}},
         {u"H1"_s, u"a1"_s, u"a2"_s, u"H2"_s, u"b1"_s, u"b2"_s}},
        {"numbered node by node, a free line keeps its place in the node it stands in",
         {{u"H1"_s, 0, 1, 2},
          {u"a1"_s, 1, 1, 1},
          {u"H2"_s, 0, 2, 2},
          {u"b2"_s, 2, 2, 1},
          {u"free"_s, 7, 0, 1},
          {u"b1"_s, 1, 2, 1}},
         {u"H1"_s, u"a1"_s, u"H2"_s, u"b1"_s, u"free"_s, u"b2"_s}},
        {"a repeated header goes", {{u"H1"_s, 0, 1, 2}, {u"a"_s, 2, 1, 1}, {u"H1"_s, 0, 1, 2}, {u"b"_s, 1, 1, 1}},
         {u"H1"_s, u"b"_s, u"a"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const char *how : {"shown by places", "sorted by machine", "the sort by number"}) {
            SCOPED_TRACE(how);
            auto doc = NewDoc();
            for (const auto &[name, num, node, type] : c.lines)
                Add(*doc, name, num, node, type);
            if (how[0] == 't') {
                SortOpsByNumber(*doc);
            } else {
                doc->FormByParts = how[0] == 's' && how[1] == 'h';
                doc->OpSortType = doc->FormByParts ? 0 : 2;
                NormalizeOpOrder(*doc);
            }
            EXPECT_EQ(Names(*doc), c.stored);
            EXPECT_FALSE(doc->FormByParts);
            EXPECT_EQ(doc->OpSortType, 0);
            SortOpsByNumber(*doc);
            EXPECT_EQ(Names(*doc), c.stored) << "sorted again, the same order";
        }
    }
}

TEST_F(OpDivide, StoredOrderJoinsADividedDocument)
{
    for (const bool byPlaces : {false, true}) {
        SCOPED_TRACE(byPlaces ? "shown by places" : "divided, shown by operations");
        auto doc = NewDoc();
        AddDivisible(*doc, u"b"_s, 3, 10, {{5, 20}}).OpNum = 2;
        AddDivisible(*doc, u"a"_s, 1, 4, {}).OpNum = 1;
        ASSERT_TRUE(DivideOpsByPlaces(*doc));
        doc->FormByParts = byPlaces;
        NormalizeOpOrder(*doc);
        EXPECT_FALSE(doc->divided);
        // By places the lines are listed by place; by operations they stand as shown.
        EXPECT_EQ(Names(*doc), byPlaces ? QStringList({u"a"_s, u"b"_s}) : QStringList({u"b"_s, u"a"_s}));
        const int32_t b = byPlaces ? 2 : 1;
        EXPECT_EQ(doc->o[b].OPUCh.nom[1], 5);
        EXPECT_FLOAT_EQ(doc->o[b].OpUchTime, 30);
        ASSERT_TRUE(DivideOpsByPlaces(*doc)) << "the stored document divides again";
        EXPECT_EQ(doc->NumberOpers, 3);
    }
}

TEST_F(OpDivide, AlternatingNodesAreStoredEachUnderOneHeader)
{
    // 401 operations alternating between two nodes, as an older program's file may hold them under a header
    // before each: each node's lines under its one header, in their order.
    auto doc = NewDoc();
    Head(*doc, u"H1"_s, 1);
    Head(*doc, u"H2"_s, 2);
    for (int32_t i = 1; i <= 401; ++i)
        Add(*doc, QStringLiteral("op %1").arg(i), i, uint8_t(1 + i % 2));
    for (const bool byNumber : {false, true}) {
        auto copy = std::make_unique<Ops>();
        *copy = *doc;
        if (byNumber)
            SortOpsByNumber(*copy);
        else
            NormalizeOpOrder(*copy);
        ASSERT_EQ(copy->NumberOpers, 403);
        // By number node 2 comes first, as its first operation is 1.
        const QString first = byNumber ? u"H2"_s : u"H1"_s, second = byNumber ? u"H1"_s : u"H2"_s;
        EXPECT_EQ(copy->o[1].OpName, first);
        EXPECT_EQ(copy->o[2].OpName, byNumber ? u"op 1"_s : u"op 2"_s);
        const int32_t split = byNumber ? 203 : 202;
        EXPECT_EQ(copy->o[std::size_t(split)].OpName, second);
        EXPECT_EQ(copy->o[403].OpName, byNumber ? u"op 400"_s : u"op 401"_s);
    }
}
