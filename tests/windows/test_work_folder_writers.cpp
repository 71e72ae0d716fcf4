// Every writer of a file of the work folder, with another program at the same folder: the program reads the
// file, another program writes it, and the program's change is stored after that. The program asks first,
// naming the file; No keeps what the other program wrote, byte for byte; Yes writes the change, after which
// the program's own later writes ask nothing more. Without another program nothing is asked.
#include "../techedit/mainwin_fixture.h"

#include "d_damaged.h"
#include "d_list.h"
#include "d_modsel.h"
#include "dl_divdata.h"
#include "dl_params.h"
#include "dn_opsdb.h"
#include "dt_groupdb.h"
#include "dt_mashdb.h"
#include "dt_nodedb.h"
#include "dt_techniques.h"
#include "dt_techset.h"
#include "dt_threadcolors.h"
#include "f_techproc.h"
#include "te_techgrid.h"

#include <QFile>
#include <QFileInfo>

#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace
{

struct TWriterCase {
    const char *what;
    // The file, below the work folder.
    QString file;
    // Lays out the file where the home lacks it, by the program's own writer.
    std::function<void()> make;
    // The program reads the file into the copy it writes back.
    std::function<void()> read;
    // The user's change of that copy (call n of the case: each makes the copy differ from before).
    std::function<void(int)> change;
    // The program writes the copy; written says whether it is expected to reach the file.
    std::function<bool(bool written)> write;
};

// Copies the program keeps between the steps of a case.
struct TCopies {
    Threads threads;
    prctb prices;
    std::unique_ptr<TAutoDivision> division = std::make_unique<TAutoDivision>();
    colors threadColors;
    TList list;
    dlgprocessor choice;
    std::unique_ptr<TTechProc> techniques;
};

TCopies *Copies = nullptr;
ScriptedDialogs *Boxes = nullptr;

QString Changed(const QString &text, int n)
{
    return text + u" (%1)"_s.arg(n);
}

std::vector<TWriterCase> Writers()
{
    const auto group = [] { return u"Швейные"_s; };
    return {
        {"machine base", u"TechDB/@@Mashs.dat"_s, nullptr, [] { LoadMachDB(); },
         [](int n) { MachDB.Edit(1).NameMachine = Changed(MachDB[1].NameMachine, n); },
         [](bool) { return SaveMachDB(); }},
        {"auxiliary equipment", u"TechDB/@@AMashs.dat"_s, nullptr, [] { LoadAddMachDB(); },
         [](int n) { AddMachDB.Edit(1).NameMachine = Changed(AddMachDB[1].NameMachine, n); },
         [](bool) { return SaveAddMachDB(); }},
        {"threads", u"TechDB/wYarn.DAT"_s, nullptr,
         [] { ReadThreadsFile(GetThreadFileName(), Copies->threads); },
         [](int n) {
             YarnR &y = Copies->threads.YarnData[0];
             y.Namex = Changed(y.Namex, n);
         },
         [](bool) { return WriteThreadsFile(GetThreadFileName(), Copies->threads); }},
        {"operation group", u"TechDB/#wOpsDB.1"_s, nullptr,
         [] {
             int32_t count = 0;
             LoadOpsGroup(1, *DBOps, count);
             DBOps->NumberOpers = count;
         },
         [](int n) { DBOps->o.Edit(1).OpName = Changed(DBOps->o[1].OpName, n); },
         [](bool) { return SaveOpsGroup(1, *DBOps); }},
        {"node", u"Nodes/#wNd_1.1"_s, nullptr, [] { LoadGroupNode(1, 1, *NodeOps, false); },
         [](int n) { NodeOps->o.Edit(1).OpName = Changed(NodeOps->o[1].OpName, n); },
         [](bool) { return SaveGroupNode(1, 1, *NodeOps); }},
        {"price table", u"TechDB/dPrcTab.dat"_s, [] { SavePriceTable(PriceTable, GetPriceTableFileName()); },
         [] { LoadPriceTable(Copies->prices, GetPriceTableFileName()); },
         [](int n) { Copies->prices.p[1][1] += 0.001f * float(n); },
         [](bool) { return SavePriceTable(Copies->prices, GetPriceTableFileName()); }},
        {"workers", u"TechDB/dWorkers.dat"_s,
         [] {
             BrigadeCount = 1;
             Brigades[1].BrgdNumber = 1;
             Brigades[1].NumberWorkers = 1;
             Brigades[1].Workers[1] = {3, u"101"_s, u"Иванова"_s, 0};
             SaveWorkers();
         },
         [] { LoadWorkers(); },
         [](int n) { Brigades[1].Workers[1].Name = Changed(Brigades[1].Workers[1].Name, n); },
         [](bool) { return SaveWorkers(); }},
        {"time steps", u"TechDB/dStpsT.dat"_s,
         [] {
             TimeStepCount = 1;
             TimeSteps[1] = {u"Закрепка"_s, 2.5f};
             SaveTimeSteps();
         },
         [] { LoadTimeSteps(); }, [](int n) { TimeSteps[1].Name = Changed(TimeSteps[1].Name, n); },
         [](bool) { return SaveTimeSteps(); }},
        {"division parameters", u"TechDB/dData.lg1"_s, [] { SaveDivisionParams(*Copies->division); },
         [] { LoadDivisionParams(*Copies->division); },
         [](int n) { Copies->division->DeltaTakt.PlusTakt += float(n); },
         [](bool) { return SaveDivisionParams(*Copies->division); }},
        {"output switches", u"dTechSet.dat"_s, [] { SaveTechSettings(); }, [] { LoadTechSettings(); },
         [](int) { TechSet1[0] = !TechSet1[0]; }, [](bool) { return SaveTechSettings(); }},
        {"Word fonts", u"dTWFonts.dat"_s, [] { SaveWordFonts(); }, [] { ReadWordFontsFile(); },
         [](int n) { WordPaperWidth += n; }, [](bool) { return SaveWordFonts(); }},
        {"work information", u"dWrkInf.dat"_s, [] { SaveWorkInfo(); }, [] { LoadWorkInfo(); },
         [](int n) { WorkInfo.APt1 += n; }, [](bool) { return SaveWorkInfo(); }},
        {"thread colours", u"DEPOSITORY/threadcolors.dat"_s,
         [] {
             colors table;
             table.n = 1;
             table.c[1] = {u"Чёрный"_s, 0};
             WriteThreadColors(GetThreadColorsFileName(), table);
         },
         [] { ReadThreadColors(GetThreadColorsFileName(), Copies->threadColors); },
         [](int n) { Copies->threadColors.c[1].name = Changed(Copies->threadColors.c[1].name, n); },
         [](bool) { return WriteThreadColors(GetThreadColorsFileName(), Copies->threadColors); }},
        {"list", u"DEPOSITORY/SEWLIST.lst"_s, nullptr,
         [] { Copies->list.LoadList(DepositoryDir + u"SEWLIST.lst"_s, false); },
         [](int n) { Copies->list.append(u"Шов %1"_s.arg(n)); },
         [](bool) { return Copies->list.SaveList(DepositoryDir + u"SEWLIST.lst"_s); }},
        {"model choice", u"techdp.dat"_s, nullptr,
         [] { LoadModelSelectionFrom(TechSelectionFile, Copies->choice); },
         [](int n) { Copies->choice.cloun = n + 1; },
         [](bool) { return SaveModelSelectionAs(TechSelectionFile, Copies->choice); }},
        {"technique group", u"TechDB/Швейные.opc"_s,
         [group] {
             DopTimeElements techniques;
             techniques.n0 = 1;
             techniques.time.Edit(0) = {u"Закрепка"_s, 1, 0.5f, 0, 0, 0, 0};
             SaveTechniqueGroup(group(), techniques);
         },
         [] {
             Copies->techniques = std::make_unique<TTechProc>();
             Copies->techniques->show();
         },
         [](int n) {
             TechniqueToGridRow(Copies->techniques->Grid, 1,
                                {Changed(u"Закрепка"_s, n), 1, 0.5f, 0, 0, 0, 0});
             Copies->techniques->changed = true;
         },
         [](bool written) {
             if (written)
                 Boxes->ExpectBox(TMsgKind::Information, TMsgButton::Ok, u"Швейные"_s);
             Copies->techniques->SaveDBClick();
             return !Copies->techniques->changed;
         }},
    };
}

} // namespace

namespace
{

class WorkFolderWritersTest : public MainWinTest
{
protected:
    void SetUp() override
    {
        MainWinTest::SetUp();
        LayOutDefaultData();
        copies_ = std::make_unique<TCopies>();
        Copies = copies_.get();
        Boxes = &Dialogs();
    }
    void TearDown() override
    {
        copies_.reset();
        Copies = nullptr;
        Boxes = nullptr;
        MainWinTest::TearDown();
    }

private:
    std::unique_ptr<TCopies> copies_;
};

// What another program wrote: bytes that no writer of this program makes.
const QByteArray Theirs = "written by another program\r\n";

} // namespace

TEST_F(WorkFolderWritersTest, EveryWriterAsksBeforeItWritesOverAnotherProgramsFile)
{
    for (const TWriterCase &c : Writers()) {
        SCOPED_TRACE(c.what);
        const QString path = Work() + c.file;
        const QString name = QFileInfo(c.file).fileName();
        if (c.make && !QFileInfo::exists(path))
            c.make();
        ASSERT_TRUE(QFileInfo::exists(path));
        // A run that has seen nothing of the file yet reads it.
        ForgetDamagedFiles();
        c.read();
        const QByteArray read = ReadBytes(path);

        // Alone at the folder, a change is written without a word.
        c.change(1);
        EXPECT_TRUE(c.write(true));
        Dialogs().CheckAllUsed();
        EXPECT_FALSE(ReadBytes(path) == read) << "the change was not written";

        // Another program writes the file; the next change asks before it goes over it.
        {
            QFile other(path);
            ASSERT_TRUE(other.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(other.write(Theirs), Theirs.size());
        }
        c.change(2);
        Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No, name);
        EXPECT_FALSE(c.write(false));
        Dialogs().CheckAllUsed();
        EXPECT_TRUE(ReadBytes(path) == Theirs) << "No did not keep the other program's file";

        Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, name);
        EXPECT_TRUE(c.write(true));
        Dialogs().CheckAllUsed();
        EXPECT_FALSE(ReadBytes(path) == Theirs) << "Yes did not write the change";

        // What the program wrote itself is no other program's change.
        c.change(3);
        EXPECT_TRUE(c.write(true));
        Dialogs().CheckAllUsed();
    }
}

// A new group or node takes the next number the folder has free, not the one after those listed when another
// program has added one since.
TEST_F(WorkFolderWritersTest, ANewGroupOrNodeLeavesTheOneAnotherProgramAdded)
{
    LoadGroupNames();
    ASSERT_EQ(GroupCount, 2);
    const QByteArray theirGroup = ReadBytes(Work() + u"TechDB/#wOpsDB.2"_s);
    WriteFile(u"KORVANTI/TechDB/#wOpsDB.3"_s, theirGroup);
    int32_t g = 0;
    EXPECT_EQ(AddOpsGroup(u"Новая группа"_s, *DBOps, g), TGroupEdit::Done);
    EXPECT_EQ(g, 4);
    EXPECT_TRUE(ReadBytes(Work() + u"TechDB/#wOpsDB.3"_s) == theirGroup);

    QStringList names;
    ListGroupNodes(1, names);
    ASSERT_EQ(names.size(), 1);
    const QByteArray theirNode = ReadBytes(Work() + u"Nodes/#wNd_1.1"_s);
    WriteFile(u"KORVANTI/Nodes/#wNd_2.1"_s, theirNode);
    EXPECT_EQ(CreateGroupNode(1, names, u"Новый узел"_s, *NodeOps), 3);
    EXPECT_TRUE(ReadBytes(Work() + u"Nodes/#wNd_2.1"_s) == theirNode);
}
