/*
 * Checks how grade rule text fills a model's size header and the import's rule table, and how
 * those rules are then attached to the points of pieces. The text gives a displacement per size,
 * while the stored rows hold steps between neighbouring sizes, so most expected values are
 * differences of two pairs in the text. Tests feed text through the fixture, which leaves its
 * results in the shared import state and model, and a test that reads several times resets the
 * flags it looks at in between. Expected message boxes are announced before the read that shows
 * them.
 */
#include "import_fixture.h"

#include "d_msg.h"
#include "d_rules.h"
#include "im_rules.h"

namespace
{

// One stored step: it applies to the sizes after the previous row's sizedim up to and including
// its own, so a lone {5, 1, 1} means a step of 1,1 into each of the sizes 2 to 5.
struct Row {
    int32_t sizedim;
    float dx, dy;
};

void ExpectRows(const RuleRec &rr, std::initializer_list<Row> rows)
{
    // A wrong row count ends this helper before the loop can compare rows that the rule does not
    // have; the calling test still goes on.
    ASSERT_EQ(rr.ndim, rows.size());
    int32_t k = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE("row " + std::to_string(k));
        EXPECT_EQ(rr.p[k].sizedim, row.sizedim);
        EXPECT_NEAR(rr.p[k].dx, row.dx, 1e-4);
        EXPECT_NEAR(rr.p[k].dy, row.dy, 1e-4);
        ++k;
    }
}

} // namespace

class GradeRuleFile : public ImportTest
{
protected:
    // Reads the rule file text (lines joined with CR LF) as the rule file of the pair.
    void Read(const QString &text)
    {
        st->ruleName = WriteFile(QStringLiteral("pair.rul"), text.toUtf8().replace("\n", "\r\n"));
        ReadGradeRuleFile(*st, *model);
    }
    // Rules are counted from 1 to rules.count, in the order in which they were stored.
    const RuleRec &Rule(int32_t k) const { return st->rules.rule[size_t(k)]; }
};

TEST_F(GradeRuleFile, SizesBaseSizeAndNamesFillTheModelHeader)
{
    // The size list runs on over a second line, and the SAMPLE SIZE after END must not count: 44,
    // the third size, stays the base instead of 40.
    Read(QStringLiteral("ANSI/AAMA VERSION: 1.0.0\n"
                        "AUTHOR: Pattern room: 2\n"
                        "GRADE RULE TABLE: TABLE1\n"
                        "NUMBER OF SIZES: 5\n"
                        "SIZE LIST: 40 42 44\n"
                        "46 48\n"
                        "SAMPLE SIZE: 44\n"
                        "END\n"
                        "SAMPLE SIZE: 40\n"));
    EXPECT_FALSE(st->damaged);
    EXPECT_FALSE(st->rules.astmProposal);
    const SizeRec &sz = model->sz;
    EXPECT_EQ(sz.nsizes, 5);
    for (int32_t k = 1; k <= 5; ++k)
        EXPECT_EQ(sz.sizedef[k], QString::number(38 + 2 * k));
    EXPECT_EQ(sz.basesize, 3);
    EXPECT_EQ(sz.maxsize, 5);
    EXPECT_EQ(model->dp.csize, 3);
    EXPECT_EQ(sz.stname, u"TABLE1");
    EXPECT_EQ(model->name, u"pair");
    // The value ends at the second colon.
    EXPECT_EQ(model->name1, u"Pattern room");
}

TEST_F(GradeRuleFile, TheSampleSizeMayComeBeforeTheListAndIsLookedUpExactly)
{
    // The base size name comes before there is a list to look it up in, so it has to be resolved
    // once the sizes are known: M is the second of S, M, L.
    Read(QStringLiteral("ASTM/D13Proposal 1\nSAMPLE SIZE: M\nNUMBER OF SIZES: 3\nSIZE LIST: S M L\n"));
    EXPECT_TRUE(st->rules.astmProposal);
    EXPECT_EQ(model->sz.basesize, 2);

    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, QStringLiteral("m"));
    Read(QStringLiteral("x\nNUMBER OF SIZES: 3\nSIZE LIST: S M L\nSAMPLE SIZE: m\n"));
    // A name that matches no size exactly falls back to size 1; "m" is not taken for "M".
    EXPECT_EQ(model->sz.basesize, 1);
    EXPECT_EQ(Dialogs().Boxes().back().text,
              SubstStr(PatternMsg(QStringLiteral("cnv035")), QStringLiteral("m")));

    // A blank in the name is told once in the run; the next message of the run stays silent.
    st->shownOnce = false;
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, QStringLiteral("M 2"));
    Read(QStringLiteral("x\nNUMBER OF SIZES: 2\nSIZE LIST: S M\nSAMPLE SIZE: M 2\n"));
    EXPECT_EQ(model->sz.basesize, 1);
    Dialogs().CheckAllUsed();
}

TEST_F(GradeRuleFile, RowsHoldTheStepIntoTheirSizeMergedAndTrimmed)
{
    Read(QStringLiteral("x\nNUMBER OF SIZES: 5\n"
                        "RULE: DELTA 7\n0,0 2,0 5,0 5,0 5,0\n"
                        "RULE: DELTA -8\n1,1 1,1 1,1 1,1 1,1\n"
                        "RULE: DELTA 9 0 0, 1 1\n2 2 3 3\n4 4\n"
                        "RULE: DELTA x1\n0,0 9,9 0,0 0,0 0,0\n"
                        "RULE: 10\n0,0 9,9 0,0 0,0 0,0\n"
                        "RULE: DELTA -11\n0,5 0,5 0,5 0,5 0,7\n"));
    // Three of the six blocks are stored. Besides the rule without movement, "x1" is no number and
    // "RULE: 10" lacks the word DELTA.
    ASSERT_EQ(st->rules.count, 3);
    // The step from size s - 1 to size s is in the row with sizedim s, as the grading engine reads it.
    EXPECT_EQ(Rule(1).num, 7);
    // The steps are 2-0, 5-2, 5-5 and 5-5; the zero steps at the end are dropped, which leaves
    // rows for sizes 2 and 3.
    ExpectRows(Rule(1), {{2, 2, 0}, {3, 3, 0}});
    // Rule 8 moves no point between sizes: not stored. Rule 9's pairs run over three lines.
    EXPECT_EQ(Rule(2).num, 9);
    // Four equal steps of 1,1 merge into one row that carries the last size they reach.
    ExpectRows(Rule(2), {{5, 1, 1}});
    EXPECT_EQ(Rule(3).num, 11);
    // Zero steps before a movement must stay as a row: without {4, 0, 0} the step of 7-5=2 would
    // apply from size 2 on instead of only into size 5. The sign of -11 is dropped from the
    // number.
    ExpectRows(Rule(3), {{4, 0, 0}, {5, 0, 2}});
    EXPECT_TRUE(Rule(1).shortformat);
}

TEST_F(GradeRuleFile, UnitsScaleAndLimitTheIncrements)
{
    // A UNITS line holds for the rules after it, so one file can mix both units.
    Read(QStringLiteral("x\nNUMBER OF SIZES: 3\nUNITS: ENGLISH\n"
                        "RULE: DELTA 1\n0,0 0.5,-20 1,-20\n"
                        "UNITS: METRIC\n"
                        "RULE: DELTA 2\n0,0 0.5,-400 1,0\n"));
    ASSERT_EQ(st->rules.count, 2);
    // Half an inch is 12.7 mm. -20 inches would be -508 mm and comes out as -325; the next dy is 0
    // because -20 follows -20.
    ExpectRows(Rule(1), {{2, 12.7f, -325}, {3, 12.7f, 0}});
    // Metric values are not scaled, but the limit works in both directions: 0 to -400 gives -325,
    // and -400 back to 0 gives 325.
    ExpectRows(Rule(2), {{2, 0.5f, -325}, {3, 0.5f, 325}});
}

TEST_F(GradeRuleFile, WithoutANumberOfSizesNoRuleMovesAPoint)
{
    Read(QStringLiteral("x\nRULE: DELTA 1\n0,0 1,1\n2,2 3,3\nRULE: DELTA 2\n0,0 5,5\n"));
    EXPECT_EQ(st->rules.count, 0);
    EXPECT_EQ(model->sz.nsizes, 0);
}

TEST_F(GradeRuleFile, TheRuleTableHoldsFourThousandRules)
{
    // Two rules more than the table takes, with one box expected for both. The surplus is left out
    // and the file does not count as damaged.
    QString text = QStringLiteral("x\nNUMBER OF SIZES: 2\n");
    for (int32_t k = 1; k <= MaxImportRules + 2; ++k)
        text += QStringLiteral("RULE: DELTA %1\n0,0 %1,0\n").arg(k);
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, QString::number(MaxImportRules));
    Read(text);
    EXPECT_EQ(st->rules.count, MaxImportRules);
    EXPECT_EQ(Rule(MaxImportRules).num, MaxImportRules);
    EXPECT_FALSE(st->damaged);
}

TEST_F(GradeRuleFile, DamagedAndMissingFiles)
{
    // 10000 times 8 characters make 80000 bytes, above the 65536 of 64 KiB.
    const QString longLine = QStringLiteral("0.5,0.5 ").repeated(10000);
    struct Case {
        const char *name;
        QString text;
    };
    const Case damaged[] = {
        {"too many sizes", QStringLiteral("x\nNUMBER OF SIZES: 451\nSIZE LIST: A\n")},
        {"line over 64 KiB", QStringLiteral("x\nNUMBER OF SIZES: 2\nRULE: DELTA 1\n") + longLine + u'\n'},
        {"ends inside a rule", QStringLiteral("x\nNUMBER OF SIZES: 4\nRULE: DELTA 1\n0,0 1,0\n")},
    };
    for (const Case &c : damaged) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that the flag checked below can't be left over from the case
        // before.
        st->damaged = false;
        Read(c.text);
        EXPECT_TRUE(st->damaged);
        EXPECT_EQ(st->rules.count, 0);
    }
    st->damaged = false;
    // 450 sizes are the most that pass, one fewer than the damaged case above. The count also
    // serves the missing-file check below, which expects it unchanged.
    Read(QStringLiteral("x\nNUMBER OF SIZES: 450\n"));
    EXPECT_EQ(model->sz.nsizes, 450);

    // A missing rule file is named when the check is on, and leaves the sizes alone.
    st->damaged = false;
    st->ruleName = Home() + QStringLiteral("none.rul");
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, QStringLiteral("none.rul"));
    ReadGradeRuleFile(*st, *model);
    // With the check off, the same missing file is passed over without a second box.
    st->conv.impcheckrul = false;
    ReadGradeRuleFile(*st, *model);
    EXPECT_EQ(model->sz.nsizes, 450);
    EXPECT_FALSE(st->damaged);
}

TEST_F(GradeRuleFile, TheListFormKeepsTheSizesWithoutAFileAndResetsThemWithOne)
{
    // A count that the list below does not give, so that keeping it and replacing it can be told
    // apart.
    model->sz.nsizes = 4;
    ReadGradeRuleList(*st, *model, nullptr, QStringLiteral("pair.rul"));
    EXPECT_EQ(model->sz.nsizes, 4);
    const QStringList lines{"ASTM/D13PROPOSAL", "AUTHOR: ME",    "NUMBER OF SIZES: 2", "SIZE LIST: S M",
                            "SAMPLE SIZE: M",   "RULE: DELTA 3", "0,0 4,-4",           "END"};
    // The model name is taken from the path without folder and extension.
    ReadGradeRuleList(*st, *model, &lines, QStringLiteral("/x/pair.rul"));
    EXPECT_FALSE(st->rules.astmProposal);
    EXPECT_EQ(model->sz.basesize, 2);
    EXPECT_EQ(model->name, u"pair");
    ASSERT_EQ(st->rules.count, 1);
    ExpectRows(Rule(1), {{2, 4, -4}});
}

// ---- rules attached to pieces -------------------------------------------------------------------------

class ImportedRules : public GradeRuleFile
{
protected:
    // A piece with control points carrying the given rule numbers.
    std::unique_ptr<DetRec> Piece(std::initializer_list<int16_t> numbers)
    {
        auto d = std::make_unique<DetRec>();
        ClearDet(*d);
        int32_t k = 0;
        for (int16_t r : numbers) {
            ++k;
            // Points are numbered from 1 and lie 10 apart on the x axis, so no two coincide.
            MakeDetPoint(d->p[k], float(k * 10), 0);
            SetBitW(d->p[k].t, ptControl);
            d->p[k].r = r;
        }
        // Equal counts mean that all points belong to the contour and the piece has no inner
        // points.
        d->npoint = d->allpoint = uint16_t(k);
        return d;
    }
    // The rule numbers the piece itself holds, as opposed to those its points refer to.
    static QStringList Numbers(const DetRec &d)
    {
        QStringList out;
        for (int32_t k = 1; k <= d.r.r.ncr; ++k)
            out << QString::number(d.r.r.num[k]);
        return out;
    }
};

TEST_F(ImportedRules, EqualRulesAreSharedOnlyWithTheRuleFilter)
{
    Read(QStringLiteral("x\nNUMBER OF SIZES: 3\n"
                        "RULE: DELTA 2\n0,0 1,1 2,2\n"
                        "RULE: DELTA 3\n0,0 1,1 2,2\n"
                        "RULE: DELTA 4\n0,0 1,1 3,3\n"
                        "RULE: DELTA 2\n0,0 9,9 9,9\n"));
    auto d = Piece({2, 3, 4, 5, 0, 2});
    ApplyImportedRulesToDet(*st, model->sz, *d);
    EXPECT_EQ(Numbers(*d), (QStringList{"2", "4"}));
    // Rules 2 and 3 have the same steps, so the point with rule 3 is switched to 2. Number 5 is
    // not in the file and 0 names no rule; both points keep their value, and no rule is added to
    // the piece for them.
    const std::vector<int16_t> expected{2, 2, 4, 5, 0, 2};
    for (int32_t k = 1; k <= 6; ++k)
        EXPECT_EQ(d->p[k].r, expected[size_t(k - 1)]) << k;
    auto rule = std::make_unique<RuleRec>();
    ClearRuleRec(*rule);
    UnpackRuleFromBuf(d->r.r, 1, *rule);
    // The first definition of rule 2 counts: 0, 1, 2 gives two steps of 1, merged up to size 3.
    // The later one with 9,9 would have given {2, 9, 9}.
    ExpectRows(*rule, {{3, 1, 1}});

    // A second import onto the piece reuses its rules.
    ApplyImportedRulesToDet(*st, model->sz, *d);
    EXPECT_EQ(Numbers(*d), (QStringList{"2", "4"}));

    // Without the filter, rule 3 is stored under its own number although its steps equal those of
    // rule 2.
    st->conv.dxfrulefiltr = false;
    auto e = Piece({2, 3});
    ApplyImportedRulesToDet(*st, model->sz, *e);
    EXPECT_EQ(Numbers(*e), (QStringList{"2", "3"}));
    EXPECT_EQ(e->p[2].r, 3);
}
