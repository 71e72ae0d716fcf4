// The harness's own verdicts: a case that fails or leaks must fail its file, though each case runs in a
// process of its own that ends without the usual exit. The cases are disabled so that the suite's ordinary run
// passes; the two checks of tests/CMakeLists.txt run them and expect them to be reported failed.
#include <gtest/gtest.h>

#include <QString>

namespace
{

TEST(Harness, DISABLED_AFailedExpectationFailsItsCase)
{
    EXPECT_EQ(QStringLiteral("a"), QStringLiteral("b"));
}

TEST(Harness, DISABLED_ALeakFailsItsCase)
{
    // Kept in a volatile pointer so that nothing reaches the block once the case is over.
    static int *volatile lost = nullptr;
    lost = new int[64]{1};
    lost = nullptr;
    SUCCEED();
}

} // namespace
