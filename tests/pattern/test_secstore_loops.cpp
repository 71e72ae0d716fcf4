// The section store's table capacities met by files that pass them.
#include "d_detfile.h"
#include "d_secstore.h"
#include "model_fixture.h"

namespace
{

// Format 105 sections of n points each at (k, 0).
QByteArray Sections105(int32_t sections, int32_t points)
{
    QByteArray f = QByteArray::number(sections) + " 105\r\n";
    for (int32_t s = 0; s < sections; ++s) {
        f += QByteArray::number(points) + " " + QByteArray::number(s + 1) +
             " 0 0.0 1 0.0 0.0 105\r\n0\r\nx\r\n1\r\n";
        for (int32_t k = 0; k < points; ++k)
            f += QByteArray::number(k) + " 0 1 0 0 0 0 0 0 0\r\n";
    }
    return f;
}

class SecStoreCapacityTest : public ModelFileTest
{
protected:
    void TearDown() override
    {
        FreeSecStore();
        ModelFileTest::TearDown();
    }
};

} // namespace

TEST_F(SecStoreCapacityTest, TooManyPointsStopTheReadingAndDropTheSectionCutOff)
{
    // Two sections of 65536 points fill the table; the third would pass it and is dropped whole.
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok);
    LoadSecStore(WriteFile(QStringLiteral("BIG.DAT"), Sections105(3, 65536)));
    EXPECT_EQ(SecStoreCount(), 2);
    EXPECT_EQ(int32_t(SecStore->SecPnts.size()), MaxStorePoints);
}

TEST_F(SecStoreCapacityTest, TooManySectionsStopTheReadingKeepingWhatWasRead)
{
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok);
    LoadSecStore(WriteFile(QStringLiteral("MANY.DAT"), Sections105(MaxStoreSections + 1, 1)));
    EXPECT_EQ(SecStoreCount(), MaxStoreSections);
}

TEST_F(SecStoreCapacityTest, RuleRowsStopAtTheirCapacity)
{
    CreateSecStore();
    auto fr = std::make_unique<fullrule>();
    ClearFullRule(*fr);
    fr->r.ndim = uint16_t(MaxRuleRows);
    // Rules a stored point names are kept, so the rows fill up: 30 rules of 501 rows fit, the 31st does not.
    SecStore->SecPnts.resize(31);
    for (int32_t id = 1; id <= 31; ++id)
        SecStore->SecPnts[size_t(id - 1)].r = int16_t(id);
    for (int32_t id = 1; id <= 30; ++id)
        ASSERT_TRUE(PutSecFullRule(*fr, id)) << id;
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, QStringLiteral("15360"));
    EXPECT_FALSE(PutSecFullRule(*fr, 31));
    EXPECT_EQ(SecStore->rxx.nsecrule, 30);
}
