// The harness's own verdicts: a case that fails or leaks must fail its file, though each case runs in a
// process of its own that ends without the usual exit; and a function of the program written in a header
// runs with the program's checks, though the test's own unit is compiled without the undefined-behaviour
// sanitizer (krv_test_code in cmake/krv.cmake). The cases are disabled so that the suite's ordinary run
// passes; the checks of tests/CMakeLists.txt run them and expect them to be reported failed.
#include "d_datatext.h"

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
    [[maybe_unused]] static int *volatile lost = nullptr;
    lost = new int[64]{1};
    lost = nullptr;
    SUCCEED();
}

// The reader's Eof() is written in its header, so this unit holds an unchecked copy of it; the copy the
// program's library holds reports the member read through a null pointer, and so must be the one that runs.
TEST(Harness, DISABLED_AHeaderFunctionKeepsItsChecks)
{
    const TDataTextReader *volatile none = nullptr;
    EXPECT_TRUE(none->Eof());
}

} // namespace
