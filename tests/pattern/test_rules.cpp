/*
 * Checks how a piece's size rules are stored, combined and changed. A RuleRec holds the rows of
 * one rule; AddRuleToStore packs it into a RuleBuf and UnpackRuleFromBuf takes it out again. A
 * FullRuleBuf joins three such stores, pri and pro for the two parts of a rule and r for the
 * result, with group sizes and names in arrays beside them. PutDetRule, GetDetRule, ReplaceDetRule
 * and DeleteDetRule have to keep all of these in step. Buffers are cleared before use, and rule
 * numbers are stored without the sign that a point may give them.
 */
#include "d_rules.h"
#include "det_fixture.h"

#include <cmath>
#include <numbers>

namespace
{

// One expected or given row. It holds for the sizes after the previous row's up to and including
// sizedim, so rows 4 and 7 cover sizes 2 to 4 and 5 to 7.
struct Row {
    int32_t sizedim;
    float dx, dy, d1 = 0, d2 = 0, db = 0;
};

// Builds a rule from a short list of rows. The tests use typ 1 for a first part, 2 for a second
// part and 0 for a rule in one piece. Rows fill p from 0, whereas rules inside a store are counted
// from 1.
std::unique_ptr<RuleRec> Rule(std::initializer_list<Row> rows, uint8_t typ = 0)
{
    auto rr = std::make_unique<RuleRec>();
    ClearRuleRec(*rr);
    rr->typ = typ;
    int32_t k = 0;
    for (const Row &row : rows)
        rr->p[k++] = ruleint{uint16_t(row.sizedim), row.dx, row.dy, row.d1, row.d2, row.db};
    rr->ndim = uint16_t(k);
    return rr;
}

void ExpectRows(const RuleRec &rr, std::initializer_list<Row> rows)
{
    // Stops this helper before it reads rows the rule does not have. A fatal check leaves only the
    // function it stands in, so the calling test goes on.
    ASSERT_EQ(rr.ndim, rows.size());
    int32_t k = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE("row " + std::to_string(k));
        const ruleint &p = rr.p[k++];
        EXPECT_EQ(p.sizedim, row.sizedim);
        EXPECT_NEAR(p.dx, row.dx, 1e-5);
        EXPECT_NEAR(p.dy, row.dy, 1e-5);
        EXPECT_NEAR(p.d1, row.d1, 1e-5);
        EXPECT_NEAR(p.d2, row.d2, 1e-5);
        EXPECT_NEAR(p.db, row.db, 1e-5);
    }
}

// Appends a one-row rule n with dx = n.
bool AddSimple(RuleBuf &store, int32_t n, int32_t piece = 0)
{
    auto rr = Rule({{500, float(n), 0}});
    return AddRuleToStore(piece, store, n, *rr);
}

} // namespace

class RuleStoreTest : public DetTest
{
};

TEST_F(RuleStoreTest, AppendingRefusesDuplicatesAndTheTwoHundredFirstRule)
{
    RuleBuf store;
    ClearRuleBuf(store);
    ASSERT_TRUE(AddSimple(store, 3));
    EXPECT_FALSE(AddSimple(store, 3)) << "a stored number is refused";
    // -3 is compared as 3, which is already stored.
    EXPECT_FALSE(AddSimple(store, -3)) << "the sign belongs to the point";
    EXPECT_EQ(store.ncr, 1);
    EXPECT_TRUE(BoxLog::shown.isEmpty()) << "a duplicate is refused silently";
    EXPECT_FALSE(AddSimple(store, 0));

    // Rule 3 is already in, so numbers 4 to 202 bring the store to its 200 rules. The numbers from
    // 1000 on are unused, so they can be refused only because the store is full.
    for (int32_t n = 4; store.ncr < MaxDetRules; ++n)
        ASSERT_TRUE(AddSimple(store, n, 7));
    EXPECT_FALSE(AddSimple(store, 1000, 7));
    // The text is made up of the piece number, the message and the limit.
    EXPECT_EQ(BoxLog::shown, QStringList({"7 : cm050:200"}));
    EXPECT_FALSE(AddSimple(store, 1001, 7));
    EXPECT_EQ(BoxLog::shown.size(), 1) << "a second refusal right after is silent";

    // Frees one place. The append that then succeeds both fills the store again and lets the
    // message be shown the next time.
    DeleteRuleFromBuf(store, 3);
    ASSERT_TRUE(AddSimple(store, 1002, 7));
    EXPECT_FALSE(AddSimple(store, 1003));
    EXPECT_EQ(BoxLog::shown, QStringList({"7 : cm050:200", "cm050:200"}))
        << "after a successful append the message comes again, without a prefix for piece 0";
    EXPECT_EQ(store.ncr, MaxDetRules);
}

TEST_F(RuleStoreTest, StoringSetsAnOpenLastRowToTheLastSize)
{
    RuleBuf store;
    ClearRuleBuf(store);
    // A size of 0 in the last row leaves it open, and storing replaces the 0 with MaxSizeCount.
    auto rr = Rule({{4, 1, 0}, {0, 2, 0}});
    ASSERT_TRUE(AddRuleToStore(0, store, -9, *rr));
    auto back = std::make_unique<RuleRec>();
    int32_t k = 0;
    // Stored as -9 and found as 9. The position comes back in k, which UnpackRuleFromBuf needs in
    // place of the rule number.
    ASSERT_TRUE(FindRuleIndex(store, 9, k));
    UnpackRuleFromBuf(store, k, *back);
    EXPECT_EQ(back->num, 9);
    ExpectRows(*back, {{4, 1, 0}, {MaxSizeCount, 2, 0}});
    EXPECT_FALSE(FindRuleIndex(store, 0, k));
}

TEST_F(RuleStoreTest, TwoHundredRulesOfFiveHundredOneRowsPassTheSixteenBitOffsets)
{
    RuleBuf store;
    ClearRuleBuf(store);
    auto rr = std::make_unique<RuleRec>();
    for (int32_t n = 1; n <= MaxDetRules; ++n) {
        ClearRuleRec(*rr);
        rr->ndim = RuleRowSlots + 1;
        // Both ends are included, which gives 501 rows. dx carries the rule and dy the row, so a
        // row read from a wrong offset shows where it came from.
        for (int32_t j = 0; j <= RuleRowSlots; ++j)
            rr->p[j] = ruleint{uint16_t(j + 2), float(n), float(j), 0, 0, 0};
        ASSERT_TRUE(AddRuleToStore(0, store, n + 1, *rr));
    }
    EXPECT_EQ(store.ncrdim, 100200);
    // ndim[k] is the running total of rows up to rule k, here 200 times 501.
    EXPECT_EQ(store.ndim[200], 100200);
    // Rule 131 is the first to end past 16 bits: 130 rules make 65130 rows, and 131 make 65631.
    EXPECT_GT(store.ndim[131], 65535);

    auto back = std::make_unique<RuleRec>();
    for (int32_t n : {131, 200}) {
        SCOPED_TRACE(n);
        UnpackRuleFromBuf(store, n, *back);
        EXPECT_EQ(back->num, n + 1);
        EXPECT_EQ(back->ndim, 501);
        EXPECT_EQ(back->p[0].dx, float(n));
        EXPECT_EQ(back->p[500].dy, 500.0f);
        EXPECT_EQ(back->p[500].sizedim, 502);
    }

    // Deletion goes by rule number, and number 2 is the first rule stored. Its 501 rows leave the
    // total at 99699, and the last rule, number 201, slides from place 200 to 199 with its rows
    // intact.
    DeleteRuleFromBuf(store, 2);
    EXPECT_EQ(store.ncr, 199);
    EXPECT_EQ(store.ncrdim, 99699);
    UnpackRuleFromBuf(store, 199, *back);
    EXPECT_EQ(back->num, 201);
    EXPECT_EQ(back->p[0].dx, 200.0f);
    EXPECT_EQ(back->p[500].dy, 500.0f);
}

TEST_F(RuleStoreTest, ExpandingAndCompressingRows)
{
    struct Case {
        const char *name;
        std::initializer_list<Row> shortRows;
        uint8_t typ;
        // These matter for a second part, whose rows count groups and not sizes: 9 sizes in groups
        // of 3 leave three rows, for steps 2 to 4. The given row ending at 7 is therefore never
        // reached.
        uint16_t nsz, ngr;
        std::initializer_list<Row> expanded;
    } cases[] = {
        {"rows 4 and 7 give one row per step",
         {{4, 1, 2}, {7, 3, 4}},
         0,
         0,
         1,
         {{2, 1, 2}, {3, 1, 2}, {4, 1, 2}, {5, 3, 4}, {6, 3, 4}, {7, 3, 4}}},
        {"a second part keeps one row per group",
         {{4, 1, 0}, {7, 3, 0}},
         2,
         9,
         3,
         {{2, 1, 0}, {3, 1, 0}, {4, 1, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto rr = Rule(c.shortRows, c.typ);
        // Rule() sets only the rows and the type, so the size count and group size have to be
        // added before expanding.
        rr->nsz = c.nsz;
        rr->ngr = c.ngr;
        ExpandRuleRec(*rr);
        EXPECT_FALSE(rr->shortformat);
        ExpectRows(*rr, c.expanded);
    }

    auto rr = Rule({{4, 1, 2}, {7, 3, 4}});
    ExpandRuleRec(*rr);
    // This is the row for size 5. It still merges with sizes 6 and 7, and ExpectRows allows only
    // 1e-5, so the merged row must carry 3 and not the shifted value.
    rr->p[3].dx = 3.0005f; // within the tolerance of its neighbours
    CompressRuleRec(*rr);
    EXPECT_TRUE(rr->shortformat);
    ExpectRows(*rr, {{4, 1, 2}, {7, 3, 4}});

    auto open = Rule({{500, 1, 0}});
    ExpandRuleRec(*open);
    // Steps begin at size 2, so reaching MaxSizeCount takes one row fewer than that, and the last
    // one lies at index MaxSizeCount - 2.
    EXPECT_EQ(open->ndim, MaxSizeCount - 1) << "steps stop at the last size";
    EXPECT_EQ(open->p[MaxSizeCount - 2].sizedim, MaxSizeCount);

    auto empty = Rule({});
    CompressRuleRec(*empty);
    // Compressing a rule without rows leaves one row, not none.
    EXPECT_EQ(empty->ndim, 1);
}

TEST_F(RuleStoreTest, TrimmingKeepsTheFirstRowPastTheSizes)
{
    auto rr = Rule({{3, 1, 0}, {6, 2, 0}, {9, 3, 0}, {12, 4, 0}});
    // Rows 3 and 6 end before size 7. Row 9 is the first to reach past it and stays, and row 12
    // goes.
    TrimRuleRows(*rr, 7);
    EXPECT_EQ(rr->ndim, 3);
    // No remaining row reaches size 20, so nothing is cut, and the row removed before does not
    // come back.
    TrimRuleRows(*rr, 20);
    EXPECT_EQ(rr->ndim, 3);
}

TEST_F(RuleStoreTest, CombiningTwoParts)
{
    // Within a group of g sizes the steps follow the first part; the step to the next group follows the
    // second part less what the group's own steps already added.
    struct Case {
        const char *name;
        uint16_t g, nsz;
        // With groups of 3, a first part of 1 and a second part of 5, steps 2 and 3 add 1 each, so
        // the step to size 4 is 5 - 2 = 3. In the last case the group's own steps add 1 + 2, which
        // leaves 10 - 3 = 7 for the first change of group and 20 - 3 = 17 for the second.
        std::initializer_list<Row> pri, pro, result;
    } cases[] = {
        {"one size per group gives the first part", 1, 9, {{4, 1, 0.5f}}, {{500, 5, 2}}, {{4, 1, 0.5f}}},
        {"three sizes per group",
         3,
         9,
         {{3, 1, 0.5f}},
         {{500, 5, 2}},
         {{3, 1, 0.5f}, {4, 3, 1}, {6, 1, 0.5f}, {7, 3, 1}, {9, 1, 0.5f}, {10, 3, 1}}},
        {"groups taken in order from the second part",
         3,
         6,
         {{2, 1, 0}, {3, 2, 0}},
         {{2, 10, 0}, {500, 20, 0}},
         {{2, 1, 0}, {3, 2, 0}, {4, 7, 0}, {5, 1, 0}, {6, 2, 0}, {7, 17, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto fr = std::make_unique<fullrule>();
        ClearFullRule(*fr);
        fr->ngr0 = c.g;
        fr->nsz = c.nsz;
        fr->pri = *Rule(c.pri, 1);
        fr->pro = *Rule(c.pro, 2);
        CombineRule(*fr);
        EXPECT_TRUE(fr->existpref);
        EXPECT_EQ(fr->ngrpri, c.g) << "an unset group size takes the rule's";
        ExpectRows(fr->r, c.result);
    }
}

TEST_F(RuleStoreTest, CombiningStaysWithinTheRowsOfARuleForAnySizeCount)
{
    auto fr = std::make_unique<fullrule>();
    ClearFullRule(*fr);
    fr->ngr0 = 2;
    fr->nsz = 60000; // as a damaged section file could carry it
    fr->pri = *Rule({{2, 1, 0}}, 1);
    fr->pro = *Rule({{500, 3, 0}}, 2);
    CombineRule(*fr);
    // Fatal on purpose, because the checks below use ndim as an index into the rows.
    ASSERT_LE(fr->r.ndim, RuleRowSlots + 1);
    // The steps alternate between 1 within a group and 3 - 1 = 2 between groups, so no
    // neighbouring rows can merge. Beginning at size 2, MaxSizeCount rows end at MaxSizeCount + 1.
    EXPECT_EQ(fr->r.ndim, MaxSizeCount);
    EXPECT_EQ(fr->r.p[fr->r.ndim - 1].sizedim, MaxSizeCount + 1);
    EXPECT_FLOAT_EQ(fr->r.p[1].dx, 2);
}

TEST_F(RuleStoreTest, ReadingOneAndTwoPartRules)
{
    auto buf = std::make_unique<FullRuleBuf>();
    ClearFullRuleBuf(*buf);
    // Group size, largest size and base size belong to the whole buffer. A rule that brings no
    // group size of its own takes ngr0, which is why even the one-part rule reads back with 3.
    buf->ngr0 = 3;
    buf->mxsize = 9;
    buf->bsize = 5;
    PutSimpleRule(*buf, 2, 4, 0, QStringLiteral("simple"));

    auto two = std::make_unique<fullrule>();
    ClearFullRule(*two);
    two->existpref = true;
    two->pri = *Rule({{3, 1, 0.5f}}, 1);
    two->pro = *Rule({{500, 5, 2}}, 2);
    two->id0 = QStringLiteral("grouped");
    // Stores the rule three times over: its first part in pri, its second in pro, and the combined
    // rows in r.
    ASSERT_TRUE(PutDetRule(*buf, 3, *two));

    // The first part is stored for the one rule that has it, with the group size; the result is trimmed to
    // the first row past the sizes.
    EXPECT_EQ(buf->pri.ncr, 1);
    EXPECT_EQ(buf->pro.ncr, 1);
    // ngrpri runs beside pri and id0 beside r. The same rule therefore has its group size at place
    // 1 but its name at place 2, after the simple rule.
    EXPECT_EQ(buf->ngrpri[1], 3);
    EXPECT_EQ(buf->r.ncr, 2);
    EXPECT_EQ(buf->id0[2], QStringLiteral("grouped"));

    struct Case {
        const char *name;
        int32_t n;
        bool found, twoParts;
        int32_t flag;
        QString id0;
        std::initializer_list<Row> r;
    } cases[] = {
        {"one-part rule", 2, true, false, 0, QStringLiteral("simple"), {{500, 4, 0}}},
        {"the sign of a point's rule is not the rule's",
         -2,
         true,
         false,
         0,
         QStringLiteral("simple"),
         {{500, 4, 0}}},
        {"two-part rule combined",
         3,
         true,
         true,
         0,
         QStringLiteral("grouped"),
         {{3, 1, 0.5f}, {4, 3, 1}, {6, 1, 0.5f}, {7, 3, 1}, {9, 1, 0.5f}, {10, 3, 1}}},
        {"missing rule", 4, false, false, 1, QString(), {}},
    };
    auto fr = std::make_unique<fullrule>();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The flag is global, so it is cleared before each read to keep an earlier miss from being
        // taken for a new one.
        RuleMissingFlag = 0;
        EXPECT_EQ(GetDetRule(*buf, c.n, *fr), c.found);
        EXPECT_EQ(RuleMissingFlag, c.flag);
        EXPECT_EQ(fr->existpref, c.twoParts);
        // The number without its sign and the base size are filled in even when the rule is
        // missing. The fields checked further down are compared only for a rule that was found.
        EXPECT_EQ(fr->num, std::abs(c.n));
        EXPECT_EQ(fr->bsize, 5);
        if (!c.found)
            continue;
        EXPECT_EQ(fr->id0, c.id0);
        EXPECT_EQ(fr->ngrpri, 3);
        ExpectRows(fr->r, c.r);
    }

    // A first part without its second one is a missing part; the result is read from r.
    DeleteRuleFromBuf(buf->pro, 3);
    RuleMissingFlag = 0;
    EXPECT_TRUE(GetDetRule(*buf, 3, *fr));
    EXPECT_FALSE(fr->existpref);
    EXPECT_EQ(RuleMissingFlag, 1);
    // These are the six combined rows that PutDetRule left in r, so the rule stays usable with one
    // part gone.
    EXPECT_EQ(fr->r.ndim, 6);
}

TEST_F(RuleStoreTest, ReplacingARuleKeepsTheNamesOfTheOthers)
{
    auto buf = std::make_unique<FullRuleBuf>();
    ClearFullRuleBuf(*buf);
    PutSimpleRule(*buf, 2, 2, 0, QStringLiteral("a"));
    PutSimpleRule(*buf, 3, 3, 0, QStringLiteral("b"));
    PutSimpleRule(*buf, 4, 4, 0, QStringLiteral("c"));

    auto fr = std::make_unique<fullrule>();
    ClearFullRule(*fr);
    fr->r = *Rule({{500, 30, 0}});
    fr->id0 = QStringLiteral("b2");
    // The old rule is taken out and the new one goes to the end. Rule 4 thus moves from place 3 to
    // 2, and its name has to move with it.
    ASSERT_TRUE(ReplaceDetRule(*buf, 3, *fr));
    // 0 is no rule number, so the replacement is refused.
    EXPECT_FALSE(ReplaceDetRule(*buf, 0, *fr));

    struct Case {
        int32_t n;
        const char *name;
        float dx;
    } cases[] = {{2, "a", 2}, {3, "b2", 30}, {4, "c", 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.n);
        ASSERT_TRUE(GetDetRule(*buf, c.n, *fr));
        EXPECT_EQ(fr->id0, QString::fromUtf8(c.name));
        EXPECT_EQ(fr->r.p[0].dx, c.dx);
    }
    EXPECT_EQ(buf->r.num[3], 3) << "the new rule is appended at the end";
    EXPECT_EQ(buf->id0[2], QStringLiteral("c"));

    // Group sizes move with the first parts in the same way.
    buf->ngr0 = 2;
    for (int32_t n : {5, 6}) {
        ClearFullRule(*fr);
        fr->existpref = true;
        fr->pri = *Rule({{2, float(n), 0}}, 1);
        fr->pro = *Rule({{500, 1, 0}}, 2);
        ASSERT_TRUE(PutDetRule(*buf, n, *fr));
    }
    // PutDetRule gave both rules the buffer's group size of 2. A different value for rule 6 makes
    // it visible that the entry moves.
    buf->ngrpri[2] = 7;
    DeleteDetRule(*buf, 5);
    EXPECT_EQ(buf->pri.ncr, 1);
    EXPECT_EQ(buf->ngrpri[1], 7);
    // The freed place is reset, so the moved group size is not left there a second time.
    EXPECT_EQ(buf->ngrpri[2], 0);
    EXPECT_FALSE(GetDetRule(*buf, 5, *fr));
}

TEST_F(RuleStoreTest, NegativeRuleNumbersActOnTheRuleOfTheirValue)
{
    // A point's rule number carries the point's sign: -3 and -4 name rules 3 and 4 (4 in two parts).
    auto buf = std::make_unique<FullRuleBuf>();
    ClearFullRuleBuf(*buf);
    buf->ngr0 = 2;
    PutSimpleRule(*buf, 2, 2, 0, QStringLiteral("a"));
    PutSimpleRule(*buf, 3, 3, 0, QStringLiteral("b"));
    auto fr = std::make_unique<fullrule>();
    ClearFullRule(*fr);
    fr->existpref = true;
    fr->pri = *Rule({{2, 4, 0}}, 1);
    fr->pro = *Rule({{500, 1, 0}}, 2);
    fr->id0 = QStringLiteral("c");
    ASSERT_TRUE(PutDetRule(*buf, 4, *fr));

    // fr still holds the two parts of rule 4, and without clearing they would go into the
    // replacement of rule 3.
    ClearFullRule(*fr);
    fr->r = *Rule({{500, 30, 0}});
    fr->id0 = QStringLiteral("b2");
    ASSERT_TRUE(ReplaceDetRule(*buf, -3, *fr));
    // Still three rules, so -3 replaced rule 3 and did not add a fourth.
    EXPECT_EQ(buf->r.ncr, 3);
    ASSERT_TRUE(GetDetRule(*buf, 3, *fr));
    EXPECT_EQ(fr->r.p[0].dx, 30);
    EXPECT_EQ(fr->id0, QStringLiteral("b2"));

    // Rule 4 has two parts, so it must disappear from pri and pro as well as from r.
    DeleteDetRule(*buf, -4);
    EXPECT_EQ(buf->pri.ncr, 0);
    EXPECT_EQ(buf->pro.ncr, 0);
    EXPECT_EQ(buf->r.ncr, 2);
    EXPECT_FALSE(GetDetRule(*buf, 4, *fr));
    DeleteDetRule(*buf, -2);
    EXPECT_EQ(buf->r.ncr, 1);
    // Rule 3 is the only one left and has slid down to the first place, together with its name.
    EXPECT_EQ(buf->r.num[1], 3);
    EXPECT_EQ(buf->id0[1], QStringLiteral("b2"));
}

TEST_F(RuleStoreTest, FreeRuleNumbers)
{
    auto d = DetWithContour({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    EXPECT_EQ(FreeDetRuleNum(*d), 2) << "number 1 is never handed out";

    const int16_t rules[] = {2, 3, -4};
    for (int32_t k = 1; k <= 3; ++k) {
        // Points are counted from 1 and the local array from 0, hence k - 1. The last point gets
        // -4, which occupies number 4.
        d->p[k].r = rules[k - 1];
        SetBitW(d->p[k].t, ptControl);
    }
    d->p[4].r = 6; // not a control point: its number does not count
    auto rr = Rule({{500, 1, 0}});
    ASSERT_TRUE(AddRuleToStore(0, d->r.r, 5, *rr));
    // Numbers 2, 3 and 4 are taken by control points and 5 by a stored rule that no point uses,
    // which leaves 6.
    EXPECT_EQ(FreeDetRuleNum(*d), 6);
    EXPECT_TRUE(BoxLog::fatal.isEmpty());
}

TEST_F(RuleStoreTest, RulesFollowAMirroredOrTurnedPiece)
{
    auto buf = std::make_unique<FullRuleBuf>();
    ClearFullRuleBuf(*buf);
    // The same rule goes into all three stores, so a change that skips one of them is caught.
    for (RuleBuf *store : {&buf->pri, &buf->pro, &buf->r}) {
        auto rr = Rule({{4, 1, 2, 3, 4, 5}, {500, -1, 0, 0, 6, 0}});
        ASSERT_TRUE(AddRuleToStore(0, *store, 2, *rr));
    }
    struct Case {
        const char *name;
        void (*apply)(FullRuleBuf &);
        // The first row's vector (1, 2) becomes (-1, 2) about the y axis, (2, 1) about the
        // diagonal and (-2, 1) after the quarter turn. Mirroring also swaps d1 and d2, while
        // turning keeps them, and db never changes.
        Row first, second;
    } cases[] = {
        {"mirrored about the y axis",
         [](FullRuleBuf &b) { MirrorDetRulesByAngle(b, std::numbers::pi_v<float> / 2); },
         {4, -1, 2, 4, 3, 5},
         {500, 1, 0, 6, 0, 0}},
        {"mirrored about the diagonal",
         [](FullRuleBuf &b) { MirrorDetRules(b, std::sqrt(0.5f), std::sqrt(0.5f)); },
         {4, 2, 1, 4, 3, 5},
         {500, 0, -1, 6, 0, 0}},
        {"turned a quarter counter-clockwise",
         [](FullRuleBuf &b) { RotateDetRules(b, std::numbers::pi_v<float> / 2); },
         {4, -2, 1, 3, 4, 5},
         {500, 0, -1, 0, 6, 0}},
    };
    auto rr = std::make_unique<RuleRec>();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The functions change the buffer in place, so each case works on its own copy of the
        // unturned rules.
        auto copy = std::make_unique<FullRuleBuf>(*buf);
        c.apply(*copy);
        for (RuleBuf *store : {&copy->pri, &copy->pro, &copy->r}) {
            UnpackRuleFromBuf(*store, 1, *rr);
            ExpectRows(*rr, {c.first, c.second});
        }
    }
}

TEST_F(RuleStoreTest, SectionRulesReplaceOrJoinThePieceRules)
{
    auto d = DetWithContour({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    PutSimpleRule(d->r, 2, 1, 0, QStringLiteral("piece"));
    d->p[1].r = 2;
    SetBitW(d->p[1].t, ptControl);

    auto s = std::make_unique<detsection>();
    ClearDetSection(*s);
    s->npoint = 3;
    MakeDetPoint(s->p[1], 0, 0);
    MakeDetPoint(s->p[2], 5, 0);
    MakeDetPoint(s->p[3], 9, 0);
    // Number 2 is also used by the piece, for a different rule with dx 1. This clash is what
    // separates the two ways of taking over the section's rules.
    s->p[1].r = 2;
    s->p[2].r = -7;
    s->p[3].r = 7; // no control point: its rule stays out
    SetBitW(s->p[1].t, ptControl);
    SetBitW(s->p[2].t, ptControl);
    PutSimpleRule(s->r, 2, 20, 0, QStringLiteral("section two"));
    PutSimpleRule(s->r, 7, 70, 0, QStringLiteral("section seven"));

    // CopySectionRules overwrites the piece's rule 2, so it works on a copy and leaves d unchanged
    // for ImportSectionRules.
    auto copied = std::make_unique<DetRec>(*d);
    CopySectionRules(*copied, *s);
    auto fr = std::make_unique<fullrule>();
    ASSERT_TRUE(GetDetRule(copied->r, 2, *fr));
    EXPECT_EQ(fr->r.p[0].dx, 20.0f);
    ASSERT_TRUE(GetDetRule(copied->r, 7, *fr));
    EXPECT_EQ(fr->id0, QStringLiteral("section seven"));

    // Changes both sides: the section's rules join the piece under free numbers, and the section's
    // control points are renumbered to match. As 2 is taken, the section's 2 becomes 3 and its -7
    // becomes -4.
    ImportSectionRules(*d, *s);
    EXPECT_EQ(s->p[1].r, 3);
    EXPECT_EQ(s->p[2].r, -4) << "the new number keeps the point's sign";
    // Not a control point, so it keeps the old number although rule 7 is now stored in the piece
    // as 4.
    EXPECT_EQ(s->p[3].r, 7);
    ASSERT_TRUE(GetDetRule(d->r, 2, *fr));
    EXPECT_EQ(fr->r.p[0].dx, 1.0f) << "the piece's own rule 2 stays";
    ASSERT_TRUE(GetDetRule(d->r, 3, *fr));
    EXPECT_EQ(fr->r.p[0].dx, 20.0f);
    ASSERT_TRUE(GetDetRule(d->r, 4, *fr));
    EXPECT_EQ(fr->r.p[0].dx, 70.0f);
    EXPECT_EQ(fr->id0, QStringLiteral("section seven"));
}
