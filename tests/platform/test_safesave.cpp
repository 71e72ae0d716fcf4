/*
 * Checks that SafeSave either puts the whole new content in place or leaves the old file
 * untouched, and that the reason for a failure can be asked for afterwards by path. Failures are
 * provoked with a file-size limit, a missing folder and a folder standing where the file should
 * be.
 */
#include "file_size_limit.h"
#include "krv_test.h"
#include "p_safesave.h"

#include <QDir>

#include <cerrno>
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
    // Empty content is a valid save that empties the file, not a failure.
    ASSERT_TRUE(SafeSave(path, QByteArray()));
    EXPECT_EQ(ReadBytes(path), QByteArray());
}

TEST_F(SafeSaveTest, AShortWriteKeepsTheOldFileWhole)
{
    const QString path = Work() + "model.tch";
    // The old 3000 bytes fit under the 8192-byte limit set below and the new 65536 do not, so the
    // write breaks off partway.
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

// A failed write leaves the system's reason for its file's message; a write that goes through forgets it.
TEST_F(SafeSaveTest, AFailureKeepsTheSystemsReasonForItsFile)
{
    const QString path = Work() + "model.tch";
    ASSERT_TRUE(QDir().mkpath(Work() + "folder.dat"));
    struct Case {
        const char *name;
        QString path;
        int32_t error;
    } const cases[] = {
        {"file-size limit", path, EFBIG},
        {"missing folder", Work() + "no/such/file.dat", ENOENT},
        {"a folder in the file's place", Work() + "folder.dat", EISDIR},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            FileSizeLimit limit(1024);
            // The 4096 bytes exceed the limit of 1024, but the other two cases must report their
            // own obstacle instead.
            EXPECT_FALSE(SafeSave(c.path, QByteArray(4096, 'n')));
        }
        const TWriteFailure failure = LastWriteFailure(c.path);
        ASSERT_TRUE(failure.Known());
        EXPECT_EQ(failure.error, c.error);
        EXPECT_FALSE(failure.text.isEmpty());
    }
    // Another spelling of the same file finds its failure; another file has none.
    EXPECT_EQ(LastWriteFailure(Work() + "MODEL.TCH").error, EFBIG);
    // This test makes no folder "x", so the path has to be simplified as text for the two
    // spellings to meet.
    EXPECT_EQ(LastWriteFailure(Work() + "./x/../model.tch").error, EFBIG);
    EXPECT_FALSE(LastWriteFailure(Work() + "other.tch").Known());
    ASSERT_TRUE(SafeSave(path, "x"));
    EXPECT_FALSE(LastWriteFailure(path).Known());
}
