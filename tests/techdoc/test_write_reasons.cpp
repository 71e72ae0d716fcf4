// A write that fails says why: the message of every writer names its file and gives the system's reason (a
// full disk in small: a file-size limit; a folder in the file's place).
#include "techdb_fixture.h"

#include "file_size_limit.h"

#include "d_Common.h"
#include "dn_opsdb.h"
#include "dt_mashdb.h"
#include "dt_tchfile.h"
#include "dt_techset.h"

#include <functional>

TEST_F(TechDBTest, WriteErrorsGiveTheSystemsReasonWithTheFile)
{
    ASSERT_TRUE(LoadMachDB());
    Threads threads;
    ASSERT_TRUE(ReadThreadsFile(DB(QStringLiteral("wYarn.DAT")), threads));
    Ops &group = *DBOps;
    int32_t count = 0;
    ASSERT_TRUE(ReadOpsDBFile(DB(QStringLiteral("#wOpsDB.1")), group, count, false, false));

    struct Case {
        const char *name;
        QString file;
        TMsgKind kind;
        std::function<bool()> write;
    } const cases[] = {
        {"technology", Work() + QStringLiteral("1.tch"), TMsgKind::Error,
         [this] { return SaveTechFile(Work() + QStringLiteral("1.tch"), *CurOps); }},
        // A table as it was read is not written again: each write changes it first.
        {"machine base", GetMachDBFileName(), TMsgKind::Error,
         [] {
             MachDB.Edit(1).Speed += 1;
             return SaveMachDB();
         }},
        {"threads", DB(QStringLiteral("wYarn.DAT")), TMsgKind::Error,
         [&] { return WriteThreadsFile(DB(QStringLiteral("wYarn.DAT")), threads); }},
        {"operation group", DB(QStringLiteral("#wOpsDB.1")), TMsgKind::Warning,
         [&] { return WriteOpsDBFile(DB(QStringLiteral("#wOpsDB.1")), group, count, false); }},
        {"price table", DB(QStringLiteral("dPrcTab.dat")), TMsgKind::Error,
         [this] { return SavePriceTable(PriceTable, DB(QStringLiteral("dPrcTab.dat"))); }},
    };
    const QString tooLarge = SysMsg(QStringLiteral("cmerrfilesize"));
    const QString folder = SysMsg(QStringLiteral("cmerrisdir"));
    ASSERT_FALSE(tooLarge.isEmpty());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray before = QFileInfo::exists(c.file) ? ReadBytes(c.file) : QByteArray();
        const std::size_t shown = Dialogs().Boxes().size();
        Dialogs().ExpectBox(c.kind);
        {
            FileSizeLimit limit(16);
            EXPECT_FALSE(c.write());
        }
        ASSERT_EQ(Dialogs().Boxes().size(), shown + 1);
        EXPECT_TRUE(Dialogs().Boxes().back().text.contains(c.file))
            << Dialogs().Boxes().back().text.toStdString();
        EXPECT_TRUE(Dialogs().Boxes().back().text.contains(tooLarge))
            << Dialogs().Boxes().back().text.toStdString();
        EXPECT_EQ(QFileInfo::exists(c.file) ? ReadBytes(c.file) : QByteArray(), before);

        // A folder in the file's place says so.
        QFile::remove(c.file);
        ASSERT_TRUE(QDir().mkpath(c.file));
        Dialogs().ExpectBox(c.kind);
        EXPECT_FALSE(c.write());
        ASSERT_EQ(Dialogs().Boxes().size(), shown + 2);
        EXPECT_TRUE(Dialogs().Boxes().back().text.contains(folder))
            << Dialogs().Boxes().back().text.toStdString();
        Dialogs().CheckAllUsed();
    }
}
