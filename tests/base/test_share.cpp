#include "dt_share.h"
#include "krv_test.h"

#include <QString>

namespace
{
struct Item {
    QString name;
    int32_t n = 0;
};
using Block = TSharedBlock<Item, 200>;
} // namespace

// A block holds the values up to the highest written; the others read as the default, copies share until
// one side writes, and a reference from Edit() stays good when a higher value is written.
TEST(SharedBlock, ValuesCopiesAndReferences)
{
    Block a;
    EXPECT_EQ(a[199].n, 0);
    Item &third = a.Edit(2);
    third = {QStringLiteral("third"), 3};
    EXPECT_EQ(a[0].n, 0);
    EXPECT_EQ(a[150].n, 0);
    a.Edit(150).n = 150;
    third.n = 33; // still the block's own value after the block grew
    EXPECT_EQ(a[2].n, 33);
    EXPECT_EQ(a[2].name, QStringLiteral("third"));

    Block b = a;
    EXPECT_TRUE(b.SharesBlockWith(a));
    b.Edit(2).n = 4;
    EXPECT_FALSE(b.SharesBlockWith(a));
    EXPECT_EQ(a[2].n, 33);
    EXPECT_EQ(b[2].n, 4);
    EXPECT_EQ(b[150].n, 150);
    EXPECT_EQ(b[2].name, QStringLiteral("third"));

    b.Reset();
    EXPECT_EQ(b[150].n, 0);
    EXPECT_TRUE(b.SharesBlockWith(Block()));
    EXPECT_EQ(a[150].n, 150);
}
