// Technologies edited as a technologist edits them, step after step: workers raised and lowered and places
// typed in the older manual window, places typed and lines split in the newer one, "÷" and "∪", Algorithm I
// by both rules from either form, "Очистка", times typed in either form and through the calculator, the time
// factor (to five decimals) and the rounding up of prices; percentages with the five decimals the file keeps;
// the cases on record and random technologies with random steps under fixed seeds. After every step, in both
// forms of the view: every operation's lines add up to the operation as shown, in time and in price, and the
// places' prices to the product's, also as shown; every price is the exact norm time at the rate rounded once
// by the settings' rule; no figure is negative; the view, both manual windows, the load chart (its kinds adding
// up to their place), the report, the Word export and Algorithm I give every place and the takt the figures
// the seconds give, the same in both forms; an edit of workers or places leaves every operation's time and
// price as they were, a typed time changes its operation alone, and Undo gives back the technology as it was
// before the step, Redo as it was after. A failure names the seed and the steps and says the first figure that
// differs, so that the run can be played again.
#include "figure_sweep_fixture.h"

// The cases on record, each from the sample of a fresh home or from a technology made for it.
TEST_F(FigureSweepTest, TheCasesOnRecord)
{
    struct TCase {
        QString name;
        std::vector<TLineSpec> technology; // none: the sample
        std::vector<TStep> steps;
    };
    const std::vector<TCase> cases = {
        // Operation 6 (118 s at 0.04509, 5.321) shared by two workers, its second at place 3, by three, and
        // by
        // two at a factor of 1.15: the prices of its parts make its price.
        {u"operation 6 shared"_s,
         {},
         {Step(TEdit::Workers, 6, u"2"_s), Step(TEdit::SecondPlace, 6, u"3"_s),
          Step(TEdit::Workers, 6, u"3"_s), Step(TEdit::Factor, 0, u"1.15"_s),
          Step(TEdit::Workers, 6, u"2"_s)}},
        // Operation 5 (40 s) by two workers, its second at place 4, then Algorithm I by process takt doubles
        // place 6 (operation 11, 150 s, and a part of operation 5); then 61.2 s typed for operation 5 in the
        // view by operations.
        {u"a place the division doubles"_s,
         {},
         {Step(TEdit::Workers, 5, u"2"_s), Step(TEdit::SecondPlace, 5, u"4"_s), Division(true),
          Step(TEdit::Form), Step(TEdit::TypedTime, 5, u"61.2"_s)}},
        // Operation 5's second worker's part taken off its place in the newer window: by operations as by
        // places it stands at no place.
        {u"a part taken off its place"_s,
         {},
         {Step(TEdit::Workers, 5, u"2"_s), Step(TEdit::SecondPlace, 5, u"4"_s),
          Step(TEdit::NewerPlace, 5, u"0"_s, 1)}},
        // 1000 s at place 7 by five workers, its further places 2, 4, 1 and 3 (200 s each), lowered to two
        // workers; then, divided, 600 s typed for it.
        {u"workers lowered below the places"_s,
         {{1000, 7, 1, 1, 5, {{2, 200}, {4, 200}, {1, 200}, {3, 200}}}, {40, 5}, {30, 6}},
         {Step(TEdit::Workers, 1, u"2"_s), Step(TEdit::TypedTime, 1, u"600"_s)}},
        // 72.68 s at place 1, all of it in four parts of 18.17 s at places 2 to 5, at a factor of 1.15: each
        // part's 20.8955 s shows 20.90, the operation's 83.582 s 83.58, and the own place, which has no time
        // of its own, shows none.
        {u"parts that leave their own place nothing"_s,
         {{72.68f, 1, 1, 1, 1, {{2, 18.17f}, {3, 18.17f}, {4, 18.17f}, {5, 18.17f}}}, {30, 6}},
         {Step(TEdit::Factor, 0, u"1.15"_s)}},
        // 300 s at place 1 and 209.3 s at place 2, two workers: the takt of 254.65 s shows 254.7.
        {u"a takt at a half"_s, {{300, 1}, {209.3f, 2}}, {}},
        // 100.2 s of kind 1 and 1427.7 s of kind 2 over Algorithm I's six workers: a process takt of 254.65
        // s,
        // which sums of Singles make 254.64998.
        {u"Algorithm I's takt at a half"_s, {{100.2f, 1, 1, 1}, {1427.7f, 2, 1, 2}}, {}},
        // Place 1 of 13 s at grade 2 and 7 s at grade 3 (mean grade 2.35), place 2 of 7 s against a takt of
        // 40 s (load 0.175).
        {u"a load and a mean grade at a half"_s, {{13, 1, 2}, {7, 1, 3}, {7, 2, 1}, {93, 3, 1}}, {}},
    };
    QStringList failed;
    for (const TCase &k : cases) {
        TdTech &w = OpenSample();
        if (!k.technology.empty()) {
            ASSERT_NO_FATAL_FAILURE(MakeTechnology(w, k.technology));
        }
        TRun run{k.name, {}, {}, {}};
        std::size_t n = 0;
        const QString report = PlayRun(w, run, [&]() -> std::optional<TStep> {
            return n < k.steps.size() ? std::optional<TStep>(k.steps[n++]) : std::nullopt;
        });
        if (!report.isEmpty())
            failed << report;
    }
    EXPECT_TRUE(failed.isEmpty()) << failed.join(u"\n\n"_s).toStdString();
}

// Random technologies edited at random, twelve steps for each seed. Seed 376 gives a time through the
// calculator to an operation Algorithm I left split in three; seed 392 takes a part of an operation Algorithm
// I left split off its place, at a time factor of 0.85. A wider search runs the same loop over more seeds.
TEST_F(FigureSweepTest, RandomStepsOnRandomTechnologies)
{
    QStringList failed;
    for (const uint32_t seed : {1u, 376u, 392u}) {
        TRandomRun random(seed);
        TdTech &w = OpenSample();
        const std::vector<TLineSpec> technology = random.Technology();
        ASSERT_NO_FATAL_FAILURE(MakeTechnology(w, technology));
        TRun run{u"seed "_s + QString::number(seed) + u" ("_s + QString::number(technology.size()) +
                     u" operations)"_s,
                 {},
                 {},
                 {}};
        int32_t steps = 0;
        const QString report = PlayRun(w, run, [&]() -> std::optional<TStep> {
            return steps++ < 12 ? std::optional<TStep>(random.Next(*CurOps)) : std::nullopt;
        });
        if (!report.isEmpty())
            failed << report;
    }
    EXPECT_TRUE(failed.isEmpty()) << failed.join(u"\n\n"_s).toStdString();
}
