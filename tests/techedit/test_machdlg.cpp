// The machines of the technology and their threads, offscreen on a document with three used machines (one
// with zero needle and looper coefficients): the list with and without the whole list, the edits written back
// to the machine shown, a thread spreading to every machine with its Tex, the limit of ten thread types, the
// threads cleared, the machine stored into the database and taken back from it.
#include "machdb_fixture.h"

#include "MachDlg.h"
#include "YarnListDBDlg.h"
#include "dt_machines.h"
#include "dt_norm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

namespace
{
class MachDlgTest : public MachDBTest
{
protected:
    void SetUp() override
    {
        MachDBTest::SetUp();
        MashData juki = Machine(u"Juki 1022"_s, 1.5f, 2);
        juki.TypeThread[1] = Yarn(u"40ЛЛ"_s, 12);
        juki.oxx.LenSeam = 120;
        MashData press = Machine(u"Пресс"_s); // no thread: listed only in the whole list
        MashData overlock = Machine(u"Overlock 51"_s, 1, 1, 1.2f);
        overlock.TypeThread[2] = Yarn(u" 40лл"_s, 11);
        SetUsed({juki, press, overlock});
        WriteThreads({Yarn(u"40ЛЛ"_s, 30, 0x0000FF), Yarn(u"Армированная"_s, 20, 0x00FF00)});
    }

    static void SetUsed(std::initializer_list<MashData> machines)
    {
        int32_t n = 0;
        for (const MashData &m : machines)
            CurOps->UsedMachines.Edit(std::size_t(++n)) = m;
        CurOps->NumberUsedMach = n;
    }
    static const MashData &Used(int32_t m) { return CurOps->UsedMachines[std::size_t(m)]; }
    static void ClickRow(TMachDlg &dlg, int32_t row)
    {
        Find<QListWidget>(dlg, "MachList")->setCurrentRow(row);
        dlg.ListClick(row);
    }
    // The thread dialog answers OK on the thread of that Tex.
    static void ChooseYarnWhenAsked(const QString &tex)
    {
        WhenModal<TYarnListDBDlg>([tex](TYarnListDBDlg &yarns) {
            auto *list = Find<QListWidget>(yarns, "TexList");
            const auto found = list->findItems(tex, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            list->setCurrentItem(found.first());
            yarns.ListClick(list->row(found.first()));
            Click(yarns, "OKBtn");
        });
    }
};

TEST_F(MachDlgTest, ListsAndWritesBackTheMachineShown)
{
    TMachDlg dlg;
    dlg.show();
    EXPECT_EQ(Items(dlg, "MachList"), (QStringList{u"Juki 1022"_s, u"Overlock 51"_s}));
    EXPECT_EQ(Find<QLabel>(dlg, "MachNameLabel")->text(), u"Juki 1022"_s);
    EXPECT_EQ(Find<QLineEdit>(dlg, "KoefEdit1")->text(), u"1.50"_s);
    EXPECT_EQ(Find<QLineEdit>(dlg, "LenSeamEdit")->text(), u"120.0"_s);
    EXPECT_EQ(Find<QComboBox>(dlg, "ThreadCombo1")->count(), 2);
    EXPECT_EQ((std::vector<int32_t>{Used(1).TypeMach, Used(2).TypeMach, Used(3).TypeMach}),
              (std::vector<int32_t>{1, 0, 2}));

    // The whole list renumbers the machines; an edit made before goes to the machine it was made on.
    Type(dlg, "KoefEdit2", u"2.5"_s);
    auto *all = Find<QCheckBox>(dlg, "AllCheck");
    all->setChecked(true);
    dlg.AllToggled();
    EXPECT_EQ(Items(dlg, "MachList"), (QStringList{u"Juki 1022"_s, u"Пресс"_s, u"Overlock 51"_s}));
    EXPECT_EQ(Selected(dlg, "MachList"), u"Juki 1022"_s);
    EXPECT_FLOAT_EQ(Used(1).koef[1], 2.5f);
    ClickRow(dlg, 2);
    Type(dlg, "StegEdit", u"504"_s);
    all->setChecked(false);
    dlg.AllToggled();
    EXPECT_EQ(Selected(dlg, "MachList"), u"Overlock 51"_s);
    ClickRow(dlg, 0);
    EXPECT_EQ(Used(3).TypeSteg, u"504"_s);
    EXPECT_TRUE(Used(2).TypeSteg.isEmpty());

    // A machine that drops out of the list is written back and no longer shown.
    all->setChecked(true);
    dlg.AllToggled();
    ClickRow(dlg, 1);
    Type(dlg, "NStegEdit", u"12"_s);
    all->setChecked(false);
    dlg.AllToggled();
    EXPECT_EQ(Used(2).NSteg, u"12"_s);
    EXPECT_EQ(Find<QLabel>(dlg, "MachNameLabel")->text(), u"Juki 1022"_s);
    EXPECT_EQ(dlg.MachInfo.TypeMach, 1);

    // The list position is kept for the next showing.
    ClickRow(dlg, 1);
    Click(dlg, "OKBtn");
    dlg.show();
    EXPECT_EQ(Find<QLabel>(dlg, "MachNameLabel")->text(), u"Overlock 51"_s);
    dlg.reject();

    // A technology whose machines carry no thread shows nothing until the whole list is asked for.
    SetUsed({Machine(u"Пресс"_s)});
    dlg.show();
    EXPECT_TRUE(Items(dlg, "MachList").isEmpty());
    EXPECT_TRUE(Find<QLabel>(dlg, "MachNameLabel")->text().isEmpty());
    Click(dlg, "OKBtn");
    EXPECT_TRUE(Used(1).TypeSteg.isEmpty());
}

TEST_F(MachDlgTest, FieldsAreHeldToTheirRanges)
{
    struct Case {
        const char *edit;
        QString typed;
        std::size_t koef;
        float stored;
    };
    const Case cases[] = {
        {"KoefEdit1", u"1500"_s, 0, 1000},
        {"KoefEdit3", u"-2"_s, 2, 0},
        {"KoefEdit2", u"0.333"_s, 1, 0.333f},
    };
    TMachDlg dlg;
    dlg.show();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.edit);
        Type(dlg, c.edit, c.typed);
        ClickRow(dlg, 1);
        EXPECT_FLOAT_EQ(Used(1).koef[c.koef], c.stored);
        ClickRow(dlg, 0);
        EXPECT_EQ(Find<QLineEdit>(dlg, c.edit)->text(), KeptFloatText(c.stored, 2));
    }
    // Clicking through without an edit rounds nothing.
    ClickRow(dlg, 1);
    EXPECT_FLOAT_EQ(Used(1).koef[1], 0.333f);
    // The lengths are the operations' sums: their boxes only show them.
    ClickRow(dlg, 0);
    Type(dlg, "LenSeamEdit", u"200000"_s);
    Type(dlg, "LenChainsEdit", u"20000"_s);
    Click(dlg, "OKBtn");
    EXPECT_FLOAT_EQ(Used(1).oxx.LenSeam, 120);
    EXPECT_FLOAT_EQ(Used(1).oxx.LenChains, 0);
}

TEST_F(MachDlgTest, ChosenThreadSpreadsToEveryMachineWithItsTex)
{
    TMachDlg dlg;
    dlg.show();
    dlg.ThreadBoxEntered(1);
    ChooseYarnWhenAsked(u"40ЛЛ"_s);
    Click(dlg, "ThreadDBBtn");
    EXPECT_FLOAT_EQ(dlg.MachInfo.TypeThread[1].Weight, 30);
    EXPECT_EQ(dlg.MachInfo.TypeThread[1].color, 0x0000FF);
    EXPECT_EQ(Used(3).TypeThread[2].Tex, u"40ЛЛ"_s);
    EXPECT_FLOAT_EQ(Used(3).TypeThread[2].Weight, 30);
    EXPECT_EQ(Used(3).TypeThread[1].Tex, u" "_s);

    // A new thread on another position reaches only that position.
    dlg.ThreadBoxEntered(3);
    ChooseYarnWhenAsked(u"Армированная"_s);
    Click(dlg, "ThreadDBBtn");
    EXPECT_EQ(Find<QComboBox>(dlg, "ThreadCombo3")->currentText(), u"Армированная"_s);
    EXPECT_EQ(Find<QComboBox>(dlg, "ThreadCombo1")->currentText(), u"40ЛЛ"_s);
    Click(dlg, "OKBtn");
    EXPECT_EQ(Used(1).TypeThread[3].Tex, u"Армированная"_s);
    EXPECT_FLOAT_EQ(Used(1).TypeThread[1].Weight, 30);
}

TEST_F(MachDlgTest, NoEleventhThreadType)
{
    // Ten thread types in use: four machines, the last with the same thread on every position.
    std::vector<MashData> machines;
    for (int32_t m = 0; m < 4; ++m) {
        MashData machine = Machine(u"M"_s + QString::number(m), 1, 1, 1);
        for (int32_t j = 1; j <= 3; ++j)
            machine.TypeThread[j] = Yarn(u"T"_s + QString::number(m < 3 ? m * 3 + j : 10), 1);
        machines.push_back(machine);
    }
    SetUsed({machines[0], machines[1], machines[2], machines[3]});
    TMachDlg dlg;
    dlg.show();
    dlg.ThreadBoxEntered(2);
    ChooseYarnWhenAsked(u"Армированная"_s);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u" > 10"_s);
    Click(dlg, "ThreadDBBtn");
    EXPECT_EQ(ThreadTypeCount, MaxThreadTypes);
    EXPECT_EQ(dlg.MachInfo.TypeThread[2].Tex, u"T2"_s);
    EXPECT_EQ(Find<QComboBox>(dlg, "ThreadCombo2")->currentText(), u"T2"_s);
    // A thread already among the ten is taken.
    WriteThreads({Yarn(u"t5"_s, 7)});
    ChooseYarnWhenAsked(u"t5"_s);
    Click(dlg, "ThreadDBBtn");
    EXPECT_FLOAT_EQ(dlg.MachInfo.TypeThread[2].Weight, 7);
    EXPECT_FLOAT_EQ(Used(2).TypeThread[2].Weight, 7);
}

TEST_F(MachDlgTest, ClearThreadsAndTheDatabaseBothWays)
{
    TMachDlg dlg;
    dlg.show();
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No);
    Click(dlg, "ClearThreadsBtn");
    EXPECT_EQ(dlg.MachInfo.TypeThread[1].Tex, u"40ЛЛ"_s);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
    Click(dlg, "ClearThreadsBtn");
    EXPECT_EQ(dlg.MachInfo.TypeThread[1].Tex, u" "_s);
    EXPECT_TRUE(Find<QComboBox>(dlg, "ThreadCombo1")->currentText().trimmed().isEmpty());

    // Not in the database yet.
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"нет в базе"_s);
    Click(dlg, "FromDBBtn");

    Type(dlg, "KoefEdit1", u"4"_s);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No);
    Click(dlg, "ToDBBtn");
    EXPECT_TRUE(StoredNames(GetMachDBFileName()).isEmpty());
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
    Dialogs().ExpectBox(TMsgKind::Information, TMsgButton::Ok, u"записано"_s);
    Click(dlg, "ToDBBtn");
    std::unique_ptr<Mchns> stored;
    EXPECT_EQ(StoredNames(GetMachDBFileName(), &stored), QStringList{u"Juki 1022"_s});
    EXPECT_FLOAT_EQ((*stored)[1].koef[0], 4);

    // Taken back, the machine keeps its place in the list: a later edit still reaches it.
    Type(dlg, "KoefEdit1", u"9"_s);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
    Click(dlg, "FromDBBtn");
    EXPECT_EQ(Find<QLineEdit>(dlg, "KoefEdit1")->text(), u"4.00"_s);
    EXPECT_FLOAT_EQ(Used(1).koef[0], 4);
    EXPECT_EQ(dlg.MachInfo.TypeMach, 1);
    Type(dlg, "KoefEdit2", u"6"_s);
    Click(dlg, "OKBtn");
    EXPECT_FLOAT_EQ(Used(1).koef[1], 6);
    EXPECT_FLOAT_EQ(Used(3).koef[1], 1);
}

// "-> БД" over a base whose file could not be read: No to writing over it leaves the base in memory without
// the machine, as the file is, so that no other window offers a machine the base never took.
TEST_F(MachDlgTest, AMachineTheBaseDidNotTakeStaysOutOfMemory)
{
    const QByteArray damaged = "    1   371  0    0\r\nno machine here\r\n";
    {
        QFile f(GetMachDBFileName());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(damaged);
    }
    const int32_t before = MachDBCount;
    TMachDlg dlg;
    dlg.show();
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, GetMachDBFileName());
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No, GetMachDBFileName());
    Click(dlg, "ToDBBtn");
    Dialogs().CheckAllUsed();
    EXPECT_EQ(ReadBytes(GetMachDBFileName()), damaged);
    EXPECT_EQ(FindMachInDB(dlg.MachInfo.NameMachine), 0);
    EXPECT_EQ(MachDBCount, before);
}

TEST_F(MachDlgTest, FullDatabaseTakesNoMachine)
{
    for (int32_t i = 1; i <= MaxMachines; ++i)
        MachDB.Edit(std::size_t(i)) = Machine(u"M"_s + QString::number(i));
    MachDBCount = MaxMachines;
    ASSERT_TRUE(SaveMachDB());
    const QByteArray before = ReadBytes(GetMachDBFileName());
    TMachDlg dlg;
    dlg.show();
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"заполнена > 400"_s);
    Click(dlg, "ToDBBtn");
    EXPECT_EQ(ReadBytes(GetMachDBFileName()), before);
}

TEST(UsedMachinesDifferTest, ListNumbersAreNoChange)
{
    Mchns a;
    a.Edit(1).NameMachine = u"A"_s;
    Mchns b = a;
    b.Edit(1).TypeMach = 3;
    EXPECT_FALSE(UsedMachinesDiffer(a, 1, b, 1));
    EXPECT_TRUE(UsedMachinesDiffer(a, 1, b, 0));
    b.Edit(1).TypeThread[2].color = 5;
    EXPECT_TRUE(UsedMachinesDiffer(a, 1, b, 1));
    b = a;
    b.Edit(1).oxx.SeamPart[300] = 1;
    EXPECT_TRUE(UsedMachinesDiffer(a, 1, b, 1));
}
} // namespace
