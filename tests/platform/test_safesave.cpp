#include "file_size_limit.h"
#include "krv_test.h"
#include "p_safesave.h"

#include <QDir>

#include <csignal>
#include <sys/resource.h>

class SafeSaveTest : public KrvTest
{
};


TEST_F(SafeSaveTest, WritesAndReplacesWholeFiles)
{
    const QString path = Work() + "techdp.dat";
    ASSERT_TRUE(SafeSave(path, "first\r\n"));
    EXPECT_EQ(ReadBytes(path), "first\r\n");
    ASSERT_TRUE(SafeSave(path, "second, longer\r\n"));
    EXPECT_EQ(ReadBytes(path), "second, longer\r\n");
    ASSERT_TRUE(SafeSave(path, QByteArray()));
    EXPECT_EQ(ReadBytes(path), QByteArray());
}

TEST_F(SafeSaveTest, AShortWriteKeepsTheOldFileWhole)
{
    const QString path = Work() + "model.tch";
    const QByteArray old(3000, 'o');
    ASSERT_TRUE(SafeSave(path, old));
    const QByteArray big(64 * 1024, 'n');
    {
        FileSizeLimit limit(8 * 1024);
        EXPECT_FALSE(SafeSave(path, big));
    }
    EXPECT_EQ(ReadBytes(path), old);
    // No truncated temporary file is left beside it.
    EXPECT_EQ(QDir(Work()).entryList(QDir::Files), QStringList{"model.tch"});
}

TEST_F(SafeSaveTest, AMissingFolderIsAFailure)
{
    EXPECT_FALSE(SafeSave(Work() + "no/such/folder/file.dat", "x"));
    EXPECT_FALSE(QFile::exists(Work() + "no"));
}
