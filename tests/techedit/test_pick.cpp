// Picking from the databases without the window: sort keys, the kind and type filter, list lines and the
// records they stand for, picks with their memo, removing picks, the statistics; the node editor's sort,
// renumbering and appending; the group named by the "curgroup" setting.
#include "opdlg_fixture.h"

#include "d_regini.h"
#include "dt_nodeedit.h"
#include "dt_pick.h"

namespace
{
// Builds operation tables in memory with Line and DocOf and hands them to the pick, filter,
// statistics and node functions directly. Names reduces a table to its name column, so that an
// order can be compared in one expectation.
class PickTest : public OpDlgTest
{
protected:
    // An operation with the fields the keys, the filter and the statistics read; its norm time in seconds.
    static Op Line(const QString &name, int32_t kind, int32_t type, int32_t grade, int32_t code, int32_t sub,
                   float seconds = 10, float rate = 0)
    {
        Op op;
        // Goes first: it fills the fields of a new operation, the group among them from the
        // "curgroup" setting, and the assignments below then replace those the tests depend on.
        InitNewOp(op);
        op.OpName = name;
        op.OPTWNum = uint8_t(kind);
        op.OPOpNum = uint8_t(type);
        op.OPKvali = uint8_t(grade);
        // The code number and the node (sub) number are kept nowhere else in the line, so the code
        // number and node sort keys have to read them out of this text.
        op.OpCode = ComposeOpCode(GetWorkKindLetter(kind), GetOpTypeLetter(type), QString::number(code),
                                  QString::number(sub), u"1"_s);
        // Both time fields get the same value, so a result here does not depend on which of the
        // two a function reads.
        op.OpTime0 = op.OpUchTime = seconds;
        op.OpPrice = rate;
        return op;
    }
    static std::unique_ptr<Ops> DocOf(std::initializer_list<Op> lines)
    {
        // Record 0 is not one of the lines: it belongs to the table itself, and the node tests put
        // the node's header there. Operations start at 1, which is why the count is raised before
        // it serves as the index.
        auto doc = std::make_unique<Ops>();
        ClearAllOps(*doc);
        for (const Op &op : lines) {
            ++doc->NumberOpers;
            doc->o.Renew(doc->NumberOpers, op);
        }
        return doc;
    }
    static QStringList Names(const Ops &doc)
    {
        QStringList names;
        // Record 0 is left out, so a node's header name never appears in the result.
        for (int32_t i = 1; i <= doc.NumberOpers; ++i)
            names << doc.o[i].OpName;
        return names;
    }
};

TEST_F(PickTest, SortKeysOrderTheLines)
{
    // name, kind, type, grade, code number, node (sub) number
    const auto sample = [] {
        // Made anew for each case, because SortPickLines reorders the table it is given and a
        // second sort would start from the first one's result.
        return DocOf({Line(u"Обтачать"_s, 2, 3, 4, 30, 2), Line(u"Втачать"_s, 1, 5, 2, 10, 3),
                      Line(u"Заутюжить"_s, 2, 1, 3, 20, 1), Line(u"Вметать"_s, 1, 2, 5, 40, 2)});
    };
    struct Case {
        const char *name;
        Keyyy first, second;
        QStringList order;
    };
    // The second key decides only among lines equal in the first. In "node, then code number" the
    // lines Обтачать and Вметать share node 2, and codes 30 and 40 put Обтачать first. "Section"
    // follows the operation type: 1, 2, 3, 5.
    const Case cases[] = {
        {"no keys keep the order",
         Keyyy::NoKey,
         Keyyy::NoKey,
         {u"Обтачать"_s, u"Втачать"_s, u"Заутюжить"_s, u"Вметать"_s}},
        {"kind, then name",
         Keyyy::TypeWork,
         Keyyy::NameOper,
         {u"Вметать"_s, u"Втачать"_s, u"Заутюжить"_s, u"Обтачать"_s}},
        {"grade", Keyyy::Razr, Keyyy::NoKey, {u"Втачать"_s, u"Заутюжить"_s, u"Обтачать"_s, u"Вметать"_s}},
        {"code number",
         Keyyy::NOper,
         Keyyy::NoKey,
         {u"Втачать"_s, u"Заутюжить"_s, u"Обтачать"_s, u"Вметать"_s}},
        {"node, then code number",
         Keyyy::Node,
         Keyyy::NOper,
         {u"Заутюжить"_s, u"Обтачать"_s, u"Вметать"_s, u"Втачать"_s}},
        {"section",
         Keyyy::PartOper,
         Keyyy::NoKey,
         {u"Заутюжить"_s, u"Вметать"_s, u"Обтачать"_s, u"Втачать"_s}},
        {"kind, then grade",
         Keyyy::TypeWork,
         Keyyy::Razr,
         {u"Втачать"_s, u"Вметать"_s, u"Заутюжить"_s, u"Обтачать"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = sample();
        SortPickLines(*doc, doc->NumberOpers, c.first, c.second);
        EXPECT_EQ(Names(*doc), c.order);
    }
    // Names compare by character codes: capitals before small letters, Latin before Cyrillic.
    auto doc = DocOf({Line(u"б"_s, 1, 1, 1, 1, 1), Line(u"Б"_s, 1, 1, 1, 1, 1), Line(u"z"_s, 1, 1, 1, 1, 1)});
    SortPickLines(*doc, doc->NumberOpers, Keyyy::NameOper, Keyyy::NoKey);
    EXPECT_EQ(Names(*doc), (QStringList{u"z"_s, u"Б"_s, u"б"_s}));
}

TEST_F(PickTest, FilterPassesOnlyAllowedKindsAndTypes)
{
    // The full set without the flags of kinds 1 to 6; the type flags stay set, so a refusal in the
    // "no kinds" cases comes from the kind alone.
    TFSet noKinds = FullFiltrSet();
    for (TFiltr f : {TFiltr::FP1, TFiltr::FM1, TFiltr::FC1, TFiltr::FA1, TFiltr::FY1, TFiltr::FN1})
        noKinds.reset(std::size_t(f));
    TFSet noPress = FullFiltrSet();
    noPress.reset(std::size_t(TFiltr::FZ2)); // operation type 2
    struct Case {
        const char *name;
        TFSet filter;
        int32_t kind, type;
        bool passes;
    };
    // A kind outside 1 to 6 is passed even with all six kind flags cleared, as kinds 0 and 7 show.
    // A cleared type flag stops just its own type: with 2 cleared, types 3 and 9 still pass.
    const Case cases[] = {
        {"full set, kind 3", FullFiltrSet(), 3, 2, true}, {"no kinds, kind 1", noKinds, 1, 1, false},
        {"no kinds, kind 6", noKinds, 6, 1, false},       {"no kinds, kind 0", noKinds, 0, 1, true},
        {"no kinds, kind 7", noKinds, 7, 1, true},        {"type 2 cleared", noPress, 1, 2, false},
        {"type 2 cleared, type 3", noPress, 1, 3, true},  {"type 2 cleared, type 9", noPress, 1, 9, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PassesPickFilter(Line(u"x"_s, c.kind, c.type, 1, 1, 1), c.filter), c.passes);
    }
    EXPECT_FALSE(FullFiltrSet().test(std::size_t(TFiltr::FNo1)));
    EXPECT_FALSE(FullFiltrSet().test(std::size_t(TFiltr::FNo2)));
}

TEST_F(PickTest, ListLinesAndTheRecordsTheyStandFor)
{
    // The price column is time by rate: 12.34 * 0.5 = 6.17, worked out from the full time, not
    // from the 12.3 shown. Code number 7 is padded to 007, and the blanks around the name are
    // dropped.
    Op plain = Line(u"  Стачать  "_s, 2, 3, 4, 7, 1, 12.34f, 0.5f);
    Op noCode = Line(u"Заутюжить"_s, 2, 3, 3, 1, 1, 5, 0);
    // A code of blanks counts as no code and is listed as XXXXXXX, which keeps the columns after
    // it in place.
    noCode.OpCode = u"   "_s;
    EXPECT_EQ(PickListLine(plain),
              GetWorkKindLetter(2) + GetOpTypeLetter(3) + u"007    4   12.3    6.17  Стачать"_s);
    EXPECT_TRUE(PickListLine(noCode).startsWith(u"XXXXXXX  3    5.0    0.00  "_s));

    // A time of 1000 s and prices of 1000 and more widen their fields: the name no longer starts at a fixed
    // column, and each entry still names the record it was listed from, also after sorting.
    auto db =
        DocOf({Line(u"Втачать рукав"_s, 2, 3, 4, 3, 1, 1000, 1.5f), Line(u"Обметать"_s, 1, 3, 2, 1, 1, 10),
               Line(u"Настрочить"_s, 2, 1, 3, 2, 1, 999.96f, 2.0f)});
    // The call sorts db itself before listing, so each Index refers to the order after the sort.
    // By code numbers 1, 2, 3 the line entered first, Втачать рукав, becomes record 3. Sorting the
    // table again would make the entries' indexes stale.
    const std::vector<TPickEntry> entries =
        ListPickLines(*db, db->NumberOpers, Keyyy::NOper, Keyyy::NoKey, FullFiltrSet(), false);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(Names(*db), (QStringList{u"Обметать"_s, u"Настрочить"_s, u"Втачать рукав"_s}));
    for (const TPickEntry &e : entries) {
        SCOPED_TRACE(e.Text.toStdString());
        EXPECT_TRUE(e.Text.endsWith(u"  "_s + db->o[e.Index].OpName));
    }
    EXPECT_TRUE(entries[2].Text.contains(u"1000.0  1500.00  Втачать рукав"_s));

    // Source 3 lists operations only.
    Op header = Line(u"Узел"_s, 1, 1, 1, 1, 1);
    header.OpType = 2;
    auto tech = DocOf({header, Line(u"a"_s, 1, 1, 1, 1, 1)});
    const auto ops =
        ListPickLines(*tech, tech->NumberOpers, Keyyy::NoKey, Keyyy::NoKey, FullFiltrSet(), true);
    ASSERT_EQ(ops.size(), 1u);
    // The index is the record's place in the table, not in the list: the header at record 1 is
    // skipped, yet "a" keeps index 2.
    EXPECT_EQ(ops[0].Index, 2);
}

TEST_F(PickTest, PicksAndTheirMemoLines)
{
    TPickSet set;
    ASSERT_TRUE(PickOperation(set, Line(u"Стачать"_s, 1, 1, 1, 1, 1), false));
    ASSERT_TRUE(PickOperation(set, Line(u"Обметать"_s, 1, 1, 1, 2, 1), false));
    auto node =
        DocOf({Line(u"a"_s, 1, 1, 1, 1, 1), Line(u"b"_s, 1, 1, 1, 2, 1), Line(u"c"_s, 1, 1, 1, 3, 1)});
    // PickNode takes the header from record 0 and adds it as a line before the operations, so this
    // node of three operations fills four lines of the set.
    node->o.Edit(0).OpName = u"Карман"_s;
    node->o.Edit(0).OpType = 2;
    // A node number left from elsewhere; the pick must replace it, and the line is expected with
    // node 1 like the rest.
    node->o.Edit(2).OPNode = 7;
    ASSERT_TRUE(PickNode(set, *node));
    // non counts picks while NumberOpers counts lines: three picks, 1 + 1 + 4 = 6 lines. The
    // number in a memo line is the line count after that pick, hence 1, 2 and 6.
    EXPECT_EQ(set.non, 3);
    ASSERT_EQ(set.PickOpers->NumberOpers, 6);
    EXPECT_EQ(PickMemoLines(set),
              (QStringList{u"o   1 : Стачать"_s, u"o   2 : Обметать"_s, u"n   6 : Карман"_s}));
    EXPECT_EQ(Names(*set.PickOpers),
              (QStringList{u"Стачать"_s, u"Обметать"_s, u"Карман"_s, u"a"_s, u"b"_s, u"c"_s}));
    // Operations are numbered by pick; the node's lines all carry its pick and the first free node number.
    const std::vector<std::pair<int32_t, int32_t>> numbers = {{0, 0}, {1, 0}, {2, 1}, {2, 1}, {2, 1}, {2, 1}};
    for (int32_t i = 1; i <= 6; ++i)
        EXPECT_EQ(std::make_pair(set.PickOpers->o[i].OpNum, int32_t(set.PickOpers->o[i].OPNode)),
                  numbers[std::size_t(i) - 1])
            << i;
    EXPECT_EQ(set.PickOpers->o[3].OpType, 2);

    // Removing the first pick takes exactly its line; the later counts follow.
    ASSERT_TRUE(RemovePick(set, 1));
    EXPECT_EQ(PickMemoLines(set), (QStringList{u"o   1 : Обметать"_s, u"n   5 : Карман"_s}));
    EXPECT_EQ(Names(*set.PickOpers), (QStringList{u"Обметать"_s, u"Карман"_s, u"a"_s, u"b"_s, u"c"_s}));
    // Removing the last takes the whole node.
    ASSERT_TRUE(RemovePick(set, 2));
    EXPECT_EQ(PickMemoLines(set), (QStringList{u"o   1 : Обметать"_s}));
    EXPECT_EQ(Names(*set.PickOpers), (QStringList{u"Обметать"_s}));
    // One pick is left, so 2 is past the end and 0 is below the first; both are refused with
    // false.
    EXPECT_FALSE(RemovePick(set, 2));
    EXPECT_FALSE(RemovePick(set, 0));

    ClearPicks(set);
    EXPECT_EQ(set.non, 0);
    EXPECT_EQ(set.PickOpers->NumberOpers, 0);
    EXPECT_TRUE(PickMemoLines(set).isEmpty());
    // Lines of a stored technology are numbered by their line in the set.
    ASSERT_TRUE(PickOperation(set, Line(u"x"_s, 1, 1, 1, 1, 1), true));
    ASSERT_TRUE(PickOperation(set, Line(u"y"_s, 1, 1, 1, 1, 1), true));
    // With the last argument false the second pick would be numbered 1, as above; with true it
    // gets its line number, 2.
    EXPECT_EQ(set.PickOpers->o[2].OpNum, 2);
}

TEST_F(PickTest, PicksStopAtTheCapacity)
{
    TPickSet set;
    for (int32_t i = 0; i < MaxOpers - 2; ++i)
        ASSERT_TRUE(PickOperation(set, Line(u"x"_s, 1, 1, 1, 1, 1), false));
    // Two operations and the header need three lines. The node is refused whole: neither the lines
    // nor the memo grow, and the two free lines can still take single operations.
    auto node = DocOf({Line(u"a"_s, 1, 1, 1, 1, 1), Line(u"b"_s, 1, 1, 1, 2, 1)});
    EXPECT_FALSE(PickNode(set, *node)); // three lines, two free
    EXPECT_EQ(set.PickOpers->NumberOpers, MaxOpers - 2);
    EXPECT_EQ(int32_t(set.Memo.size()), MaxOpers - 2);
    EXPECT_TRUE(PickOperation(set, Line(u"x"_s, 1, 1, 1, 1, 1), false));
    EXPECT_TRUE(PickOperation(set, Line(u"x"_s, 1, 1, 1, 1, 1), false));
    EXPECT_FALSE(PickOperation(set, Line(u"x"_s, 1, 1, 1, 1, 1), false));
    EXPECT_EQ(set.non, MaxOpers);
}

TEST_F(PickTest, StatisticsOfThePicks)
{
    EXPECT_EQ(ComputePickStats(*DocOf({})).Output, QString());
    EXPECT_EQ(ComputePickStats(*DocOf({})).KindTime[1], QString());

    // Time is 10 + 20 + 30 = 60 and cost 10 * 0.1 + 20 * 0.2 + 30 * 0.3 = 14. Grade and rate are
    // plain means not weighted by time: (2 + 3 + 5) / 3 = 3.3 and 0.6 / 3 = 0.2. Kind 1 has 10 of
    // 60 s, shown as 17 percent, and kind 2 has 50, shown as 83. Output falls as time grows: 28800
    // / 60 = 480.
    const TPickStats s =
        ComputePickStats(*DocOf({Line(u"a"_s, 1, 1, 2, 1, 1, 10, 0.1f), Line(u"b"_s, 2, 1, 3, 1, 1, 20, 0.2f),
                                 Line(u"c"_s, 2, 1, 5, 1, 1, 30, 0.3f)}));
    EXPECT_EQ(s.Time, u"  60.0"_s);
    EXPECT_EQ(s.Output, u" 480.00"_s);
    EXPECT_EQ(s.Cost, u"  14.00"_s);
    EXPECT_EQ(s.Grade, u" 3.3"_s);
    EXPECT_EQ(s.Rate, u" 0.2000"_s);
    EXPECT_EQ(s.KindTime[1], u" 10"_s);
    EXPECT_EQ(s.KindShare[1], u"17"_s);
    EXPECT_EQ(s.KindTime[2], u" 50"_s);
    EXPECT_EQ(s.KindShare[2], u"83"_s);
    EXPECT_EQ(s.KindShare[3], u" 0"_s);
    // Lines without time count as 1000 s, so the output stays finite.
    EXPECT_EQ(ComputePickStats(*DocOf({Line(u"a"_s, 1, 1, 2, 1, 1, 0)})).Output, u"  28.80"_s);
}

TEST_F(PickTest, NodeSortRenumberAndAppend)
{
    const auto node = [] {
        Op a = Line(u"a"_s, 1, 1, 1, 1, 1), b = Line(u"b"_s, 1, 1, 1, 1, 1), c = Line(u"c"_s, 1, 1, 1, 1, 1);
        // Place and number are chosen to disagree: "a" has the lowest number but the highest
        // place, so sorting by place and sorting by number give different orders.
        a.OpNPart = 2, a.OpNum = 1;
        b.OpNPart = 1, b.OpNum = 5;
        c.OpNPart = 1, c.OpNum = 3;
        auto doc = DocOf({a, b, c});
        doc->o.Edit(0).OpName = u"Узел"_s;
        return doc;
    };
    const auto placesAndNumbers = [](const Ops &doc) {
        std::vector<std::pair<int32_t, int32_t>> v;
        for (int32_t i = 1; i <= doc.NumberOpers; ++i)
            v.emplace_back(doc.o[i].OpNPart, doc.o[i].OpNum);
        return v;
    };
    auto doc = node();
    SortNodeOps(*doc, false);
    EXPECT_EQ(placesAndNumbers(*doc), (std::vector<std::pair<int32_t, int32_t>>{{1, 3}, {1, 5}, {2, 1}}));
    // Numbers are given in line order, so the sort comes first. With false they run on through the
    // places, 1, 2, 3; with true they start again at each new place, so the one line of place 2
    // gets 1.
    RenumberNodeOps(*doc, false);
    EXPECT_EQ(placesAndNumbers(*doc), (std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {1, 2}, {2, 3}}));
    RenumberNodeOps(*doc, true);
    EXPECT_EQ(placesAndNumbers(*doc), (std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {1, 2}, {2, 1}}));
    doc = node();
    SortNodeOps(*doc, true);
    EXPECT_EQ(placesAndNumbers(*doc), (std::vector<std::pair<int32_t, int32_t>>{{2, 1}, {1, 3}, {1, 5}}));

    // Taking over another node's operations keeps the header.
    auto other = DocOf({Line(u"x"_s, 1, 1, 1, 1, 1)});
    // A header name unlike that of doc, so that a header copied along with the operations would
    // show.
    other->o.Edit(0).OpName = u"Другой"_s;
    TakeOverNodeOps(*doc, *other);
    EXPECT_EQ(Names(*doc), QStringList{u"x"_s});
    EXPECT_EQ(doc->o[0].OpName, u"Узел"_s);

    // Appending past 800 lines adds nothing and says so.
    auto big = std::make_unique<Ops>();
    ClearAllOps(*big);
    // Only the count is set, as the capacity check needs no filled lines. doc holds one line: 1 +
    // MaxOpers is one too many, while 1 + (MaxOpers - 1) fits exactly.
    big->NumberOpers = MaxOpers;
    // The expected box has to be announced before the call that opens it.
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"800"_s);
    EXPECT_FALSE(AppendPickedOps(*doc, *big));
    EXPECT_EQ(doc->NumberOpers, 1);
    big->NumberOpers = MaxOpers - 1;
    EXPECT_TRUE(AppendPickedOps(*doc, *big));
    EXPECT_EQ(doc->NumberOpers, MaxOpers);
}

TEST_F(PickTest, CurGroupSettingNamesAGroupByNameShortNameOrNumber)
{
    WriteGroup(1, u"Полочка"_s, {});
    WriteGroup(2, u"Спинка и перед изделия, длинное имя"_s, {});
    struct Case {
        const char *name;
        QString text;
        int32_t group;
    };
    // A long name is also found by its first 16 characters. Text that names no group, and an empty
    // one, give 0, which stands for no group.
    const Case cases[] = {
        {"full name", u"Полочка"_s, 1},
        {"long name", u"Спинка и перед изделия, длинное имя"_s, 2},
        {"its 16-character form", u"Спинка и перед и"_s, 2},
        {"number", u"2"_s, 2},
        {"blanks around", u"  Полочка "_s, 1},
        {"unknown", u"Рукав"_s, 0},
        {"empty", QString(), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GroupOfSetting(c.text), c.group);
        // Stored before both reads below: ReadCurGroupSetting and InitNewOp take the text from the
        // settings, and must agree with GroupOfSetting given the same text directly.
        RegIni->WriteString(u"technolog"_s, u"curgroup"_s, c.text);
        EXPECT_EQ(ReadCurGroupSetting(), c.group);
        // A new operation takes the group the setting names, group 1 when it names none.
        Op op;
        InitNewOp(op);
        EXPECT_EQ(op.OpGroup, c.group == 0 ? 1 : c.group);
    }
}
} // namespace
