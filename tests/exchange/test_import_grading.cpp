#include "import_fixture.h"

#include "d_grade.h"
#include "im_aama.h"
#include "im_rules.h"

#include <map>

namespace
{

// The displacements of tests/data/exchange/pair.rul in the sizes S, M (base) and L; the two steps of each
// rule differ, so that a step applied to the wrong size shows.
const std::map<int16_t, std::array<std::pair<float, float>, 3>> FileRules = {
    {2, {{{-5, 0}, {0, 0}, {7, 0}}}}, {3, {{{-5, -10}, {0, 0}, {7, 12}}}}, {4, {{{0, -10}, {0, 0}, {0, 12}}}},
    {5, {{{-4, 0}, {0, 0}, {6, 0}}}}, {6, {{{0, -4}, {0, 0}, {0, 6}}}},
};

} // namespace

class ImportedGrading : public ImportTest
{
protected:
    void ReadFixture(bool gradeAfter)
    {
        st->dxfName = CopyFixture(QStringLiteral("pair.dxf"), QStringLiteral("pair.dxf"));
        st->ruleName = CopyFixture(QStringLiteral("pair.rul"), QStringLiteral("pair.rul"));
        st->gradeAfter = gradeAfter;
        ASSERT_TRUE(ReadAAMAPair(*st, *model, 0, pair));
        ASSERT_EQ(pair.pieces.size(), 2u);
    }

    // Every grade point of every piece, graded from the base size M to S and L, lies where the rule file
    // puts it; points whose rule moves nothing stay.
    void ExpectGradedAsTheFileSays()
    {
        int32_t checked = 0;
        for (auto &piece : pair.pieces) {
            DetRec &base = *piece;
            auto graded = std::make_unique<DetRec>();
            for (int32_t s = 1; s <= 3; ++s) {
                SCOPED_TRACE(base.inf.detname.toStdString() + " size " + std::to_string(s));
                GradeDetFromBase(base, 2, s, *graded);
                for (int32_t i = 1; i <= base.allpoint; ++i) {
                    const detpoint &p = base.p[i];
                    if (!TestBitW(p.t, ptControl))
                        continue;
                    float dx = 0;
                    float dy = 0;
                    if (const auto it = FileRules.find(p.r); it != FileRules.end()) {
                        dx = it->second[size_t(s - 1)].first - it->second[1].first;
                        dy = it->second[size_t(s - 1)].second - it->second[1].second;
                    }
                    EXPECT_NEAR(graded->p[i].x, p.x + dx, 0.01) << "point " << i << " rule " << p.r;
                    EXPECT_NEAR(graded->p[i].y, p.y + dy, 0.01) << "point " << i << " rule " << p.r;
                    ++checked;
                }
            }
        }
        EXPECT_GE(checked, 3 * 10);
    }

    TImportedPair pair;
};

TEST_F(ImportedGrading, ImportedPiecesGradeToTheSizesTheRuleFileGives)
{
    ReadFixture(true);
    ExpectGradedAsTheFileSays();
}

TEST_F(ImportedGrading, TheListFormOfTheRuleFileGradesTheSame)
{
    ReadFixture(false);
    QStringList lines;
    for (const QByteArray &line : Fixture(QStringLiteral("pair.rul")).split('\n'))
        lines << QString::fromLatin1(line).trimmed().toUpper();
    ReadGradeRuleList(*st, *pair.header, &lines, QStringLiteral("pair.rul"));
    EXPECT_EQ(pair.header->sz.basesize, 2);
    for (auto &piece : pair.pieces)
        ApplyImportedRulesToDet(*st, pair.header->sz, *piece);
    ExpectGradedAsTheFileSays();
}
