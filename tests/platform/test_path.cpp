/*
 * Checks how stored Windows paths become local ones, how existing names are matched without regard
 * to case, and which names count as plain. Expected paths are built on Home() and Work(), which
 * both end in a slash.
 */
#include "krv_test.h"
#include "p_path.h"

#include <QDir>

class PathTest : public KrvTest {};

TEST_F(PathTest, WindowsPathsLandInTheHomeFolder)
{
    // A drive letter of either case stands for Home(), so "C:" alone gives that folder; without a
    // drive just the backslashes turn.
    struct Case {
        const char *in;
        QString out;
    } cases[] = {
        {"C:\\KORVANTI\\", Home() + "KORVANTI/"},
        {"d:\\Models\\A.$\\@@M", Home() + "Models/A.$/@@M"},
        {"C:", Home()},
        {"/tmp/x\\y", "/tmp/x/y"},
        {"relative\\name.dat", "relative/name.dat"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(LocalPath(QString::fromUtf8(c.in)), c.out);
    }
}

TEST_F(PathTest, ExistingNamesAreFoundWithoutRegardToCase)
{
    WriteFile("KORVANTI/Models/techdp.dat", "x");
    EXPECT_EQ(ResolveCase(Work() + "MODELS/TECHDP.DAT"), Work() + "Models/techdp.dat");
    EXPECT_EQ(ResolveCase(Work() + "models/"), Work() + "Models/");
    // A missing file keeps the spelling asked for, so it is created with that name.
    EXPECT_EQ(ResolveCase(Work() + "MODELS/NEW.DAT"), Work() + "MODELS/NEW.DAT");
}

TEST_F(PathTest, PlainNamesCannotLeaveTheirFolder)
{
    // Either kind of slash makes a name not plain.
    for (const char *bad : {"", ".", "..", "a/b", "..\\x", "/etc"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(IsPlainName(QString::fromUtf8(bad)));
    }
    EXPECT_TRUE(IsPlainName("MODEL1.$"));
}
