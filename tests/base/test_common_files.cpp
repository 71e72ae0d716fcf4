// File and folder routines on real files in the test's temporary home: names, copies, renames, locks.
#include "d_Common.h"
#include "file_size_limit.h"
#include "krv_test.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>

#include <sys/resource.h>
#include <unistd.h>

// Both kinds of slash and a drive colon end the folder part, and a dot counts as an extension only
// after the last of them. So "work/model.v1/name" has no extension, although its folder has a dot.
TEST(CommonFileNames, PartsOfNames)
{
    const struct {
        const char *path, *changed, *ext, *name, *bare, *dir;
    } cases[] = {
        {"a/b.txt", "a/b.tch", "txt", "b.txt", "b", "a"},
        {"work/model.v1/name", "work/model.v1/name.tch", "", "name", "name", "work/model.v1"},
        {"C:\\KORVANTI\\M.$\\x.@@M", "C:\\KORVANTI\\M.$\\x.tch", "@@M", "x.@@M", "x", "C:\\KORVANTI\\M.$"},
        {"/b.tar.gz", "/b.tar.tch", "gz", "b.tar.gz", "b.tar", "/"},
        {"C:file", "C:file.tch", "", "file", "file", "C:"},
        {"plain", "plain.tch", "", "plain", "plain", ""},
        {"", "", "", "", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        const QString path = QString::fromLatin1(c.path);
        // The extension is given without its dot, which ChangeExt adds itself. Only the last
        // extension goes, so "/b.tar.gz" becomes "/b.tar.tch", and an empty path stays empty
        // instead of turning into ".tch".
        EXPECT_EQ(ChangeExt(path, QStringLiteral("tch")), QString::fromLatin1(c.changed));
        EXPECT_EQ(ExtNoDot(path), QString::fromLatin1(c.ext));
        EXPECT_EQ(FileNamePart(path), QString::fromLatin1(c.name));
        EXPECT_EQ(NameNoExt(path), QString::fromLatin1(c.bare));
        // The separator before the name is dropped, except where it is the root itself: "a/b.txt"
        // gives "a", but "/b.tar.gz" gives "/".
        EXPECT_EQ(DirOfPath(path), QString::fromLatin1(c.dir));
    }
    int32_t pos = -1;
    EXPECT_TRUE(HasExt(QStringLiteral("a/b.c"), pos));
    // Counted from zero the dot is at 3, so 4 is where the extension's first letter stands.
    EXPECT_EQ(pos, 4);
    EXPECT_FALSE(HasExt(QStringLiteral("a.b\\c"), pos));
    // Names are cut to 260 characters.
    EXPECT_EQ(FileNamePart(QString(300, u'n')).size(), 260);

    const struct {
        const char *in, *added, *deleted;
    } seps[] = {{"a", "a/", "a"}, {"a/", "a/", "a"}, {"a\\", "a\\", "a"}, {"C:", "C:", "C:"}, {"", "", ""}};
    // A separator of either kind is kept as it is and not doubled. A bare drive and an empty text
    // get none, so an empty folder does not become the root "/".
    for (const auto &c : seps) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(AddBackslash(QString::fromLatin1(c.in)), QString::fromLatin1(c.added));
        EXPECT_EQ(DelBackslash(QString::fromLatin1(c.in)), QString::fromLatin1(c.deleted));
    }
    // Blanks are trimmed and letters raised, so the result suits comparing folders; on a
    // case-sensitive disk it may no longer name the folder.
    EXPECT_EQ(NormalizeDir(QStringLiteral(" work/Model")), u"WORK/MODEL/");
}

// The names above need no disk. These tests do, and googletest does not let TEST and TEST_F share
// one suite name, hence a class of its own.
class CommonFiles : public KrvTest
{
};

TEST_F(CommonFiles, CopyInBlocksAndNeverOntoItself)
{
    QByteArray bytes(20000, '\0');
    // Since 7 and 256 share no factor, each byte value occurs before the pattern repeats, zeros
    // included; i = 37 gives 259, stored as 3.
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    const QString src = WriteFile(QStringLiteral("dir/f.dat"), bytes);
    const QString dst = Home() + QStringLiteral("dir/copy.dat");
    ASSERT_TRUE(CopyFileBlocks(src, dst));
    EXPECT_TRUE(BytesEqual(bytes, ReadBytes(dst)));
    // An existing longer target is replaced, not overwritten in part.
    WriteFile(QStringLiteral("dir/long.dat"), QByteArray(30000, 'z'));
    ASSERT_TRUE(CopyOneFile(src, Home() + QStringLiteral("dir/long.dat")));
    // The target held 30000 bytes against 20000, so writing over it without shortening it would
    // leave 10000 letters z at the end.
    EXPECT_TRUE(BytesEqual(bytes, ReadBytes(Home() + QStringLiteral("dir/long.dat"))));

    // A hard link is a second name of the same file. Comparing paths, even canonical ones, cannot
    // reveal it; the files' identity has to be compared.
    ASSERT_EQ(
        ::link(QFile::encodeName(src).constData(), QFile::encodeName(Home() + "dir/hard.dat").constData()),
        0);
    const QString selves[] = {src, Home() + QStringLiteral("dir/../dir/f.dat"),
                              Home() + QStringLiteral("dir//./f.dat"),
                              Home() + QStringLiteral("dir/hard.dat")};
    for (const QString &self : selves) {
        SCOPED_TRACE(self.toStdString());
        EXPECT_FALSE(CopyFileBlocks(src, self));
        // The refusal alone is not enough: opening the target for writing would already have
        // emptied the source, so its bytes are read again each time.
        EXPECT_TRUE(BytesEqual(bytes, ReadBytes(src)));
    }

    EXPECT_FALSE(CopyFileBlocks(QString(), dst));
    EXPECT_FALSE(CopyFileBlocks(src, QString()));
    EXPECT_FALSE(CopyFileBlocks(Home() + QStringLiteral("missing"), Home() + QStringLiteral("dir/new.dat")));
    // A missing source must be noticed before the target is created, or an empty file would stay
    // behind.
    EXPECT_FALSE(QFileInfo::exists(Home() + QStringLiteral("dir/new.dat")));
    EXPECT_FALSE(CopyFileBlocks(src, Home() + QStringLiteral("nofolder/x.dat")));
}

TEST_F(CommonFiles, ShortWriteFailsAndLeavesNoHalfCopy)
{
    const QString src = WriteFile(QStringLiteral("big.dat"), QByteArray(20000, 'b'));
    const QString dst = Home() + QStringLiteral("half.dat");
    // A file-size limit below the source makes a write come up short part-way (a full disk, in small).
    bool copied = true;
    {
        // The limit is half the source's size, so the failure comes during writing, when the
        // target has already been started, and not on opening.
        FileSizeLimit limit(10000);
        copied = CopyFileBlocks(src, dst);
    }
    EXPECT_FALSE(copied);
    EXPECT_FALSE(QFileInfo::exists(dst));

    // Onto an existing file: it stays as it was, and no temporary file is left beside it.
    const QString old = WriteFile(QStringLiteral("old/big.dat"), "the copy that was there");
    {
        FileSizeLimit limit(10000);
        copied = CopyFileBlocks(src, old);
    }
    EXPECT_FALSE(copied);
    EXPECT_EQ(ReadBytes(old), "the copy that was there");
    // Hidden files are listed too, since a temporary file may have a name that begins with a dot.
    EXPECT_EQ(QDir(Home() + QStringLiteral("old")).entryList(QDir::Files | QDir::Hidden), QStringList{"big.dat"});
}

TEST_F(CommonFiles, RenameReplacesTheTarget)
{
    const QString from = WriteFile(QStringLiteral("new.tmp"), "new contents");
    const QString to = WriteFile(QStringLiteral("model.tch"), "old contents");
    ASSERT_TRUE(RenameReplacing(from, to));
    EXPECT_EQ(ReadBytes(to), "new contents");
    EXPECT_FALSE(QFileInfo::exists(from));

    // A missing source leaves the target alone.
    EXPECT_FALSE(RenameReplacing(from, to));
    // The first rename used up the source, so the same call now fails. The target may not be
    // removed before the source is known to exist.
    EXPECT_EQ(ReadBytes(to), "new contents");
}

TEST_F(CommonFiles, FolderRoutines)
{
    WriteFile(QStringLiteral("src/a.tch"), "A");
    WriteFile(QStringLiteral("src/b.TCH"), "BB");
    WriteFile(QStringLiteral("src/.hidden"), "H");
    WriteFile(QStringLiteral("src/sub/c.tch"), "C");
    const QString src = Home() + QStringLiteral("src");
    QFile::setPermissions(src + QStringLiteral("/a.tch"), QFileDevice::ReadOwner);

    EXPECT_TRUE(FileFound(src + QStringLiteral("/*.tch")));
    // Letter case is ignored, as the file on disk is b.TCH.
    EXPECT_TRUE(FileFound(src + QStringLiteral("/B.tch")));
    EXPECT_FALSE(FileFound(src + QStringLiteral("/*.dat")));
    EXPECT_FALSE(FileFound(src + QStringLiteral("/sub")));
    EXPECT_TRUE(DirFound(src + QStringLiteral("/")));
    EXPECT_TRUE(DirFound(src + QStringLiteral("/a.tch")));
    EXPECT_TRUE(DirFound(QStringLiteral("  ")));
    EXPECT_FALSE(DirFound(Home() + QStringLiteral("nothing/")));
    // Only the folder part has to exist; none.dat itself does not.
    EXPECT_TRUE(FileDirFound(src + QStringLiteral("/sub/none.dat")));
    EXPECT_FALSE(FileDirFound(Home() + QStringLiteral("nothing/none.dat")));

    // One level only.
    EXPECT_FALSE(MakeDir(Home() + QStringLiteral("x/y")));
    EXPECT_TRUE(MakeDir(Home() + QStringLiteral("x")));
    EXPECT_FALSE(MakeDir(QString()));

    const QString dst = Home() + QStringLiteral("dst/");
    // The target folder does not exist yet and is made by the copy. Sub-folders are left out.
    ASSERT_TRUE(CopyFolderFiles(src, dst));
    EXPECT_EQ(ReadBytes(dst + QStringLiteral("b.TCH")), "BB");
    EXPECT_EQ(ReadBytes(dst + QStringLiteral(".hidden")), "H");
    EXPECT_FALSE(QFileInfo::exists(dst + QStringLiteral("sub")));
    EXPECT_FALSE(CopyFolderFiles(Home() + QStringLiteral("nothing"), Home() + QStringLiteral("dst2")));
    EXPECT_FALSE(QFileInfo::exists(Home() + QStringLiteral("dst2")));

    // Files go, read-only ones too; a folder with a sub-folder stays.
    EXPECT_FALSE(DeleteFolder(src));
    EXPECT_EQ(QDir(src).entryList(QDir::Files | QDir::Hidden).size(), 0);
    EXPECT_TRUE(QFileInfo::exists(src + QStringLiteral("/sub/c.tch")));
    EXPECT_TRUE(DeleteFolder(dst));
    EXPECT_FALSE(QFileInfo::exists(dst));
}

TEST_F(CommonFiles, ExclusiveStreamMarksTheFileInUse)
{
    const QString name = WriteFile(QStringLiteral("locked.dat"), "data");
    EXPECT_FALSE(FileInUse(name));
    EXPECT_FALSE(FileInUse(Home() + QStringLiteral("missing.dat")));

    QFile *stream = nullptr;
    OpenReadStream(stream, name);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->readAll(), "data");
    // The check runs in the process that holds the file, so the hold must show there too; fcntl
    // record locks alone would not, as they never conflict within one process.
    EXPECT_TRUE(FileInUse(name));

    // A second exclusive open is refused while the first holds the file.
    QFile *second = nullptr;
    OpenReadStream(second, name);
    EXPECT_EQ(second, nullptr);

    ReleaseStream(stream);
    // The variable is passed by reference and cleared, so no dangling pointer is left in it.
    EXPECT_EQ(stream, nullptr);
    EXPECT_FALSE(FileInUse(name));

    // A missing file leaves the variable as it was.
    QFile keep;
    // The address of a local object serves as a marker: a failed open may neither clear the
    // pointer nor delete what it points to.
    QFile *unchanged = &keep;
    OpenReadStream(unchanged, Home() + QStringLiteral("missing.dat"));
    EXPECT_EQ(unchanged, &keep);
}

TEST_F(CommonFiles, TemporaryNamesAreNewEmptyFiles)
{
    const QString a = MakeTempFileName();
    // The shared buffer holds the latest name, so it is compared before the next call.
    EXPECT_EQ(a, StaticTextBuf);
    const QString b = MakeTempFileName();
    EXPECT_NE(a, b);
    for (const QString &name : {a, b}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(FileNamePart(name).startsWith(u"KRV"));
        // Canonical paths are compared because the temporary folder may be reached through a
        // symbolic link.
        EXPECT_EQ(QFileInfo(DirOfPath(name)).canonicalFilePath(),
                  QFileInfo(QDir::tempPath()).canonicalFilePath());
        EXPECT_TRUE(QFileInfo(name).isFile());
        EXPECT_EQ(QFileInfo(name).size(), 0);
        // The call creates the file on disk, and removing it is left to the caller.
        QFile::remove(name);
    }
}

TEST_F(CommonFiles, UserAndComputerNames)
{
    const QByteArray savedUser = qgetenv("USER"), savedComputer = qgetenv("KORVANTI_COMPUTERNAME");
    qputenv("USER", "technolog");
    qputenv("KORVANTI_COMPUTERNAME", QByteArray(300, 'c'));
    QString user, computer;
    GetUserAndComputer(user, computer);
    EXPECT_EQ(user, u"technolog");
    // The computer name is cut to 255 characters, here from 300.
    EXPECT_EQ(computer, QString(255, u'c'));
    qunsetenv("KORVANTI_COMPUTERNAME");
    GetUserAndComputer(user, computer);
    EXPECT_FALSE(computer.isEmpty());
    qputenv("USER", savedUser);
    // A variable that was not set before stays unset instead of coming back empty.
    if (!savedComputer.isEmpty())
        qputenv("KORVANTI_COMPUTERNAME", savedComputer);
}
