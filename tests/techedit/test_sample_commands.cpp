// The editing commands of the main window on the sample technology of a fresh home: split and join, what a
// Write keeps of them, and the grouping by machine.
#include "sample_home_fixture.h"

#include "d_Common.h"

#include <QAction>
#include <QTextEdit>

namespace
{
// The view's line of the product's totals (cost, time, workers).
QString TotalsLine(const TdTech &w)
{
    const QStringList lines = w.MainTech->toPlainText().split(u'\n');
    const QString key = ColonText(TechMsg(QStringLiteral("T309")));
    for (const QString &line : lines)
        if (line.contains(key))
            return line;
    return QString();
}
} // namespace

TEST_F(SampleHomeTest, SplitAndJoinKeepTheProductsTimeAndCost)
{
    TdTech &w = Open();
    const int32_t zip = LineOf(*CurOps, QStringLiteral("застёжку-молнию"));
    ASSERT_GT(zip, 0);
    const Op whole = CurOps->o[std::size_t(zip)];
    ASSERT_FLOAT_EQ(GetOpNormTime(whole), 118.0f);
    const int32_t lines = CurOps->NumberOpers;
    const TProductSums before = ProductSums(*CurOps);
    const QString totals = TotalsLine(w);
    ASSERT_FALSE(totals.isEmpty());

    w.SelectRowInView(zip);
    w.ViewMouseUp();
    Act("ToolButton26")->trigger();
    ASSERT_EQ(CurOps->NumberOpers, lines + 1);
    for (int32_t half : {zip, zip + 1}) {
        SCOPED_TRACE(half);
        const Op &line = CurOps->o[std::size_t(half)];
        EXPECT_EQ(line.OpName, whole.OpName);
        EXPECT_FLOAT_EQ(line.OpTime0, 59.0f);
        EXPECT_FLOAT_EQ(GetOpNormTime(line), 59.0f);
        EXPECT_NEAR(GetOpPrice(line), GetOpPrice(whole) / 2, 0.001f);
    }
    EXPECT_NEAR(ProductSums(*CurOps).Time, before.Time, 0.01f);
    EXPECT_NEAR(ProductSums(*CurOps).Price, before.Price, 0.002f);
    EXPECT_EQ(TotalsLine(w), totals);

    // What is written is read back with the halves as they were split.
    const QString file = Work() + QStringLiteral("split.tch");
    auto copy = std::make_unique<Ops>();
    *copy = *CurOps;
    ASSERT_TRUE(SaveTechFile(file, *copy));
    const auto read = ReadTech(file);
    EXPECT_NEAR(ProductSums(*read).Time, before.Time, 0.01f);
    EXPECT_NEAR(ProductSums(*read).Price, before.Price, 0.002f);

    // The lower half joins the upper one: one line of the whole time again.
    w.SelectRowInView(zip + 1);
    w.ViewMouseUp();
    Act("ToolButton27")->trigger();
    ASSERT_EQ(CurOps->NumberOpers, lines);
    const Op &joined = CurOps->o[std::size_t(zip)];
    EXPECT_EQ(joined.OpName, whole.OpName);
    EXPECT_FLOAT_EQ(joined.OpTime0, 118.0f);
    EXPECT_FLOAT_EQ(GetOpNormTime(joined), 118.0f);
    EXPECT_FLOAT_EQ(GetOpPrice(joined), GetOpPrice(whole));
    EXPECT_EQ(TotalsLine(w), totals);
}
