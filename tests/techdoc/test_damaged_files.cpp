// The files of the technology databases and settings that a reader finds damaged: the reader names the file,
// and the next save asks before it writes over what could not be read; No leaves the file byte for byte, Yes
// writes it anew.
#include "techset_fixture.h"

#include "d_damaged.h"
#include "d_list.h"
#include "dn_opsdb.h"
#include "dt_mashdb.h"

#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace
{

// Bytes no reader of these files takes: a word where the first number stands.
const QByteArray Garbage = "garbage\r\nx y z\r\n";

struct TDamagedFileCase {
    const char *name;
    std::function<QString()> file;
    std::function<void()> load;
    std::function<bool()> save;
};

} // namespace

TEST_F(TechSetTest, ADamagedDatabaseOrSettingsFileIsWrittenOverOnlyWhenTheUserSaysSo)
{
    auto threads = std::make_unique<Threads>();
    auto elems = std::make_unique<DopTimeElements>();
    QStringList nodes;
    const QString templ = TechDBFolder + u"template.dat"_s;
    const TDamagedFileCase cases[] = {
        {"operation group", [] { return GetOpsDBFileName(1); },
         [] {
             int32_t count = 0;
             LoadOpsGroup(1, *DBOps, count);
         },
         [] { return SaveOpsGroup(1, *DBOps); }},
        {"node", [] { return GetNodeFileName(1, 1); }, [] { LoadGroupNode(1, 1, *NodeOps, false); },
         [] { return SaveGroupNode(1, 1, *NodeOps); }},
        {"node met by the list of names", [] { return GetNodeFileName(1, 1); },
         [&nodes] { ListGroupNodes(1, nodes); }, [] { return SaveGroupNode(1, 1, *NodeOps); }},
        {"machines", GetMachDBFileName, [] { LoadMachDB(); }, SaveMachDB},
        {"auxiliary machines", GetAddMachDBFileName, [] { LoadAddMachDB(); }, SaveAddMachDB},
        {"threads", GetThreadFileName, [&threads] { ReadThreadsFile(GetThreadFileName(), *threads); },
         [&threads] { return WriteThreadsFile(GetThreadFileName(), *threads); }},
        {"workers", GetWorkersFileName, [] { LoadWorkers(); }, SaveWorkers},
        {"price table", GetPriceTableFileName, [] { LoadPriceTable(PriceTable, GetPriceTableFileName()); },
         [] { return SavePriceTable(PriceTable, GetPriceTableFileName()); }},
        {"time steps", GetTimeStepsFileName, [] { LoadTimeSteps(); }, SaveTimeSteps},
        {"additional-time template", [&templ] { return templ; },
         [&templ, &elems] { LoadDopTimeFile(templ, *elems); },
         [&templ, &elems] { return SaveDopTimeFile(templ, *elems); }},
        {"switches", GetTechSetFileName, [] { ReadTechSetFile(); }, SaveTechSettings},
        {"Word fonts", GetWordFontsFileName, [] { ReadWordFontsFile(); }, SaveWordFonts},
        {"work information", GetWorkInfoFileName, [] { LoadWorkInfo(); }, SaveWorkInfo},
    };
    for (const TDamagedFileCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = c.file();
        Put(file, Garbage);
        ExpectReadError(file);
        c.load();
        Dialogs().CheckAllUsed();

        Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No, file);
        EXPECT_FALSE(c.save());
        Dialogs().CheckAllUsed();
        EXPECT_TRUE(ReadBytes(file) == Garbage) << "written over after No";

        Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, file);
        EXPECT_TRUE(c.save());
        Dialogs().CheckAllUsed();
        EXPECT_FALSE(ReadBytes(file) == Garbage);
        // Written anew, the file is the program's own again: the next save asks nothing.
        EXPECT_TRUE(c.save());
        EXPECT_FALSE(FileMarkedDamaged(file));
    }
}

// A list file that is there but cannot be read: its name in the read error, the stand-in item shown, and no
// save over it without the user's word.
TEST_F(TechSetTest, AListFileThatCannotBeReadIsNotWrittenOverUnasked)
{
    const QString file = Work() + u"SEWLIST.lst"_s;
    ASSERT_TRUE(QDir().mkpath(file)); // a folder in the file's place: there, but no file to read
    TList list;
    ExpectReadError(file);
    list.LoadList(file, false);
    Dialogs().CheckAllUsed();
    EXPECT_EQ(QStringList(list), QStringList{QString::fromUtf16(UnknownListItem)});
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No, file);
    EXPECT_FALSE(list.SaveList(file));
    Dialogs().CheckAllUsed();
    EXPECT_TRUE(QFileInfo(file).isDir());
}
