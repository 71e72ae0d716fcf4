// The files of the technology databases and settings that a reader finds damaged: the reader names the file,
// and the next save asks before it writes over what could not be read; No leaves the file byte for byte, Yes
// writes it anew.
#include "techset_fixture.h"

#include "coded_damage.h"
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
    // Puts Coded, a text the code page lacks, into what save writes, so that the file holds it coded.
    std::function<void()> fillCoded = nullptr;
};

const QString Coded = u"Шов 中文 Ωμ"_s;

} // namespace

TEST_F(TechSetTest, ADamagedDatabaseOrSettingsFileIsWrittenOverOnlyWhenTheUserSaysSo)
{
    auto threads = std::make_unique<Threads>();
    auto elems = std::make_unique<DopTimeElements>();
    QStringList nodes;
    const QString templ = TechDBFolder + u"template.dat"_s;
    // A group or node of one operation, both named Coded.
    const auto codedOps = [](Ops &doc) {
        ClearAllOps(doc);
        doc.o.Edit(0).OpName = Coded;
        doc.NumberOpers = 1;
        doc.o.Edit(1).OpName = Coded;
    };
    const auto codedMachine = [](Mchns &table, int32_t &count) {
        ClearMashData(table.Edit(1));
        table.Edit(1).NameMachine = Coded;
        count = 1;
    };
    const TDamagedFileCase cases[] = {
        {"operation group", [] { return GetOpsDBFileName(1); },
         [] {
             int32_t count = 0;
             LoadOpsGroup(1, *DBOps, count);
         },
         [] { return SaveOpsGroup(1, *DBOps); }, [&] { codedOps(*DBOps); }},
        {"node", [] { return GetNodeFileName(1, 1); }, [] { LoadGroupNode(1, 1, *NodeOps, false); },
         [] { return SaveGroupNode(1, 1, *NodeOps); }, [&] { codedOps(*NodeOps); }},
        {"node met by the list of names", [] { return GetNodeFileName(1, 1); },
         [&nodes] { ListGroupNodes(1, nodes); }, [] { return SaveGroupNode(1, 1, *NodeOps); },
         [&] { codedOps(*NodeOps); }},
        {"machines", GetMachDBFileName, [] { LoadMachDB(); }, SaveMachDB,
         [&] { codedMachine(MachDB, MachDBCount); }},
        {"auxiliary machines", GetAddMachDBFileName, [] { LoadAddMachDB(); }, SaveAddMachDB,
         [&] { codedMachine(AddMachDB, AddMachDBCount); }},
        {"threads", GetThreadFileName, [&threads] { ReadThreadsFile(GetThreadFileName(), *threads); },
         [&threads] { return WriteThreadsFile(GetThreadFileName(), *threads); },
         [&threads] {
             threads->NumYarnData = 1;
             threads->YarnData[0].Tex = Coded;
         }},
        {"workers", GetWorkersFileName, [] { LoadWorkers(); }, SaveWorkers,
         [] {
             BrigadeCount = 1;
             Brigades[1].BrgdNumber = 1;
             Brigades[1].NumberWorkers = 1;
             Brigades[1].Workers[1].Tabnum = u"17"_s;
             Brigades[1].Workers[1].Name = Coded;
         }},
        {"price table", GetPriceTableFileName, [] { LoadPriceTable(PriceTable, GetPriceTableFileName()); },
         [] { return SavePriceTable(PriceTable, GetPriceTableFileName()); }},
        {"time steps", GetTimeStepsFileName, [] { LoadTimeSteps(); }, SaveTimeSteps,
         [] {
             TimeStepCount = 1;
             TimeSteps[1].Name = Coded;
         }},
        {"additional-time template", [&templ] { return templ; },
         [&templ, &elems] { LoadDopTimeFile(templ, *elems); },
         [&templ, &elems] { return SaveDopTimeFile(templ, *elems); },
         [&elems] {
             elems->n0 = 1;
             elems->time.Edit(0).Name = Coded;
         }},
        {"switches", GetTechSetFileName, [] { ReadTechSetFile(); }, SaveTechSettings},
        {"Word fonts", GetWordFontsFileName, [] { ReadWordFontsFile(); }, SaveWordFonts,
         [] { WordHeadTxtFont.Name = Coded; }},
        {"work information", GetWorkInfoFileName, [] { LoadWorkInfo(); }, SaveWorkInfo,
         [] { WorkInfo.RubSym = Coded; }},
    };
    for (const TDamagedFileCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = c.file();
        // Damage inside a coded text is a read error of its file like any other.
        for (const TCodedDamage &d : CodedDamages) {
            if (!c.fillCoded)
                break;
            SCOPED_TRACE(d.name);
            c.fillCoded();
            QDir().mkpath(QFileInfo(file).absolutePath());
            ASSERT_TRUE(c.save());
            const QByteArray bytes = WithCodedDamage(ReadBytes(file), Coded, d);
            ASSERT_FALSE(bytes.isEmpty()) << ReadBytes(file).toStdString();
            Put(file, bytes);
            ExpectReadError(file);
            c.load();
            Dialogs().CheckAllUsed();
            EXPECT_TRUE(FileMarkedDamaged(file));
            Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No, file);
            EXPECT_FALSE(c.save());
            Dialogs().CheckAllUsed();
            EXPECT_TRUE(ReadBytes(file) == bytes) << "written over after No";
            MarkFileSound(file);
        }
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
