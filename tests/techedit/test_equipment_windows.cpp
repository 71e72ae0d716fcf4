// The equipment dialogs reached as a user reaches them: the main window's commands (and the change mark the
// machines dialog leaves), and the machine buttons and right clicks of the operation dialog with what they
// take back into the operation and the technology's machines.
#include "machdb_fixture.h"
#include "mainwin_fixture.h"

#include "AMachDBDlg.h"
#include "MachDBDlg.h"
#include "MachDlg.h"
#include "OperDlgN.h"

#include <QApplication>
#include <QComboBox>
#include <QTimer>

namespace
{
// Drives the main window and the operation dialog through the equipment dialogs that they open
// modally. A test arms OnModal first and then triggers the command or button: the call blocks in
// the dialog's event loop, the armed action runs there, works the dialog through its named child
// widgets and closes it, and the checks after the call see what was taken back. Two fixtures
// prepare the data. One test writes its machine table and autosave before the main window opens,
// and the others store machines and devices before an operation dialog is shown. CurOps is shared
// by both sides, so the technology's machines are checked there directly.
template <class T> T *FindIn(QWidget &w, const char *name)
{
    T *child = w.findChild<T *>(QLatin1String(name));
    // EXPECT and not ASSERT, because GoogleTest's ASSERT macros need a function returning void,
    // and this one returns the widget.
    EXPECT_NE(child, nullptr) << name;
    return child;
}

template <class T> void OnModal(std::function<void(T &)> action)
{
    // The zero timer does not fire until an event loop runs, which is the one of the dialog opened
    // next, so this must be armed before the call that opens it. The action is captured by value
    // because OnModal has returned by then. It has to close the dialog, or the opening call never
    // comes back.
    QTimer::singleShot(0, [action] {
        auto *dialog = dynamic_cast<T *>(QApplication::activeModalWidget());
        // This ASSERT leaves only the lambda, not the test. With another dialog active the action
        // is skipped, since it would work on the wrong type.
        ASSERT_NE(dialog, nullptr);
        action(*dialog);
    });
}

class EquipmentMainWinTest : public MainWinTest
{
};

TEST_F(EquipmentMainWinTest, CommandsOpenTheDialogsAndCancelMarksOnlyAChange)
{
    Mchns table;
    MashData &juki = table.Edit(1);
    ClearMashData(juki);
    juki.NameMachine = QStringLiteral("Juki 1022");
    juki.koef = {1.5f, 2, 0};
    ASSERT_TRUE(WriteMachDBFile(GetMachDBFileName(), 1, table));
    auto doc = Doc({1, 2});
    // Operation 2 is the link between the two files: it names the machine just written to the
    // database, so the technology opens with one machine in use.
    doc->o.Edit(2).OpMachName = QStringLiteral("Juki 1022");
    ASSERT_TRUE(SaveTechFile(AutosaveFileName(), *doc));
    InstallEditorWindows();
    Open();
    ASSERT_EQ(CurOps->NumberUsedMach, 1);
    // The later checks of the change mark mean something only if opening the technology leaves it
    // unset.
    ASSERT_FALSE(TechModified);

    OnModal<TMachDBDialog>([](TMachDBDialog &dlg) {
        EXPECT_EQ(FindIn<QListWidget>(dlg, "MachList")->count(), 1);
        dlg.reject();
    });
    Act("MachDBItem")->trigger();
    OnModal<TAMachDBDialog>([](TAMachDBDialog &dlg) { dlg.reject(); });
    Act("AddMachDBItem")->trigger();

    // Cancelled untouched: the mark stays as it was.
    OnModal<TMachDlg>([](TMachDlg &dlg) {
        EXPECT_EQ(dlg.MachInfo.NameMachine, QStringLiteral("Juki 1022"));
        FindIn<QPushButton>(dlg, "CancelBtn")->click();
    });
    Act("ToolButton15")->trigger();
    EXPECT_FALSE(TechModified);
    EXPECT_FALSE(Act("ToolButton20")->isEnabled());

    // A change written back before Cancel stays, so it is marked and can be undone.
    OnModal<TMachDlg>([](TMachDlg &dlg) {
        auto *edit = FindIn<QLineEdit>(dlg, "KoefEdit1");
        edit->setText(QStringLiteral("3"));
        // The row click comes before Cancel because it is the step that takes the typed text into
        // the machine. The 3 is none of the stored factors 1.5, 2 and 0, so finding it in koef[0]
        // afterwards shows that it came from the edit.
        dlg.ListClick(0);
        FindIn<QPushButton>(dlg, "CancelBtn")->click();
    });
    Act("SetThreadsItem")->trigger();
    EXPECT_FLOAT_EQ(CurOps->UsedMachines[1].koef[0], 3);
    EXPECT_TRUE(TechModified);
    EXPECT_TRUE(Act("ToolButton20")->isEnabled());
}

class OpDlgEquipmentTest : public MachDBTest
{
protected:
    void SetUp() override
    {
        MachDBTest::SetUp();
        MashData overlock = Machine(u"Overlock 51"_s, 1);
        // Work kind 3 is followed through the test that picks this machine: it must come back as
        // index 3 of ComboBox7 and as the letter of kind 3 at the start of the operation's code.
        overlock.TypeWorkNum = 3;
        WriteMachines({Machine(u"Juki 1022"_s, 1), overlock});
        WriteDevices({u"Утюг"_s, u"Пресс"_s});
        LoadAddMachDB();
    }
    static void PickInList(QDialog &dlg, const char *list, const QString &name)
    {
        auto *box = Find<QListWidget>(dlg, list);
        const auto found = box->findItems(name, Qt::MatchExactly);
        // Exactly one match is required before first() is used: an empty result has no first item,
        // and a duplicate name would make the pick ambiguous.
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        box->setCurrentItem(found.first());
        // setCurrentItem changes the current row but does not emit itemClicked, so the signal a
        // real click would send is emitted by hand.
        emit box->itemClicked(found.first());
    }
    // The technology's one machine, and the dialog shown on an operation of the machine "Juki 1022".
    static void UseMachine(const MashData &machine)
    {
        CurOps->UsedMachines.Edit(1) = machine;
        CurOps->NumberUsedMach = 1;
    }
    static void ShowOperation(TOpDlg &dlg)
    {
        // The operation is set before show(), so that the dialog comes up already on "Juki 1022",
        // the machine the database is then expected to open on.
        dlg.curoper = NewOp(u"Стачать"_s, 5, u"Juki 1022"_s);
        dlg.show();
    }
    // The signal comes from the line edit inside the combo box, which exists only while the box is
    // editable. The point is an arbitrary one inside it.
    static void RightClick(QComboBox *box) { emit box->lineEdit()->customContextMenuRequested(QPoint(1, 1)); }
};

TEST_F(OpDlgEquipmentTest, MachineChosenInTheDatabaseFillsTheOperation)
{
    MashData old = Machine(u"Overlock 51"_s, 1);
    // The technology's own record of the overlock is made stale. Its speed of 1 must give way to
    // the database's 2000 in the same slot 1 once the machine is chosen.
    old.Speed = 1;
    old.oxx.LenSeam = 50;
    UseMachine(old);
    TOpDlg dlg;
    ShowOperation(dlg);
    auto *machine = Find<QComboBox>(dlg, "ComboBox3");

    OnModal<TMachDBDialog>([](TMachDBDialog &db) {
        EXPECT_EQ(Selected(db, "MachList"), u"Juki 1022"_s);
        PickInList(db, "MachList", u"Overlock 51"_s);
        Click(db, "OKBtn");
    });
    Click(dlg, "MachDBBtn");
    EXPECT_EQ(machine->currentText(), u"Overlock 51"_s);
    EXPECT_EQ(dlg.curoper.OpMachName, u"Overlock 51"_s);
    EXPECT_EQ(dlg.curoper.OpMachSpd, u"Overlock 51 speed"_s);
    EXPECT_EQ(Find<QComboBox>(dlg, "ComboBox7")->currentIndex(), 3);
    EXPECT_TRUE(dlg.curoper.OpCode.startsWith(GetWorkKindLetter(3)));
    EXPECT_FLOAT_EQ(CurOps->UsedMachines[1].Speed, 2000);

    // The right click opens the database on no machine and takes back only the name.
    OnModal<TMachDBDialog>([](TMachDBDialog &db) {
        EXPECT_TRUE(Selected(db, "MachList").isEmpty());
        PickInList(db, "MachList", u"Juki 1022"_s);
        Click(db, "OKBtn");
    });
    RightClick(machine);
    EXPECT_EQ(machine->currentText(), u"Juki 1022"_s);
    EXPECT_EQ(dlg.curoper.OpMachSpd, u"Overlock 51 speed"_s);
    OnModal<TMachDBDialog>([](TMachDBDialog &db) { Click(db, "CancelBtn"); });
    RightClick(machine);
    EXPECT_EQ(machine->currentText(), u"Juki 1022"_s);

    // OK takes the box's text into curoper, so the name picked by right click now replaces the
    // "Overlock 51" that the button had put there.
    Click(dlg, "OKBtn");
    EXPECT_EQ(dlg.curoper.OpMachName, u"Juki 1022"_s);
}

// "Добавить" stores the typed machine with the technology's record of it and opens the database on it.
TEST_F(OpDlgEquipmentTest, AddingAnUnknownMachine)
{
    // The factor 1.5 is set only in the technology's record, so reading "1.5" in the database
    // dialog shows that the new entry was filled from it and not left at defaults.
    UseMachine(Machine(u"Новая машина"_s, 1.5f));
    TOpDlg dlg;
    ShowOperation(dlg);
    auto *machine = Find<QComboBox>(dlg, "ComboBox3");
    machine->setEditText(u"Новая машина"_s);
    OnModal<TMachDBDialog>([](TMachDBDialog &db) {
        EXPECT_EQ(Find<QLineEdit>(db, "NameEdit")->text(), u"Новая машина"_s);
        EXPECT_EQ(Find<QLineEdit>(db, "KoefEdit1")->text(), u"1.5"_s);
        Click(db, "OKBtn");
    });
    Click(dlg, "AddMachBtn");
    EXPECT_EQ(StoredNames(GetMachDBFileName()),
              (QStringList{u"Juki 1022"_s, u"Overlock 51"_s, u"Новая машина"_s}));
    EXPECT_EQ(machine->currentText(), u"Новая машина"_s);
    // currentText() can be mere typed text, so this also looks for the name among the box's items,
    // where findText gives -1 for a missing one.
    EXPECT_GE(machine->findText(u"Новая машина"_s), 0);

    // A full database takes no new machine and opens nothing.
    for (int32_t i = MachDBCount + 1; i <= MaxMachines; ++i)
        MachDB.Edit(std::size_t(i)) = Machine(u"M"_s + QString::number(i));
    // The loop fills the slots but not the count, so the count is raised by hand before the save.
    // With three machines stored, the new ones start at slot 4.
    MachDBCount = MaxMachines;
    ASSERT_TRUE(SaveMachDB());
    machine->setEditText(u"Ещё одна"_s);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"заполнена > 400"_s);
    // No OnModal is armed here. The warning is the one box expected, and a database dialog opening
    // now would have no action to close it.
    Click(dlg, "AddMachBtn");
    // Slots are numbered from 1, so 0 means the name was not found.
    EXPECT_EQ(FindMachInDB(u"Ещё одна"_s), 0);
}

TEST_F(OpDlgEquipmentTest, DeviceGoesIntoTheSecondSlotOnlyBesideAFirst)
{
    struct Case {
        const char *name;
        QString slot1, slot2;
        bool rightClick;
        QString want1, want2;
    };
    // The device goes into the second slot only when the first is filled and the second empty;
    // otherwise it goes into the first and the second keeps its text. With "Утюг" in both, "Пресс"
    // replaces the first. The last two cases right-click the second box and still expect the
    // device in the first, so the box clicked does not decide the slot.
    const Case cases[] = {
        {"both empty", QString(), QString(), false, u"Пресс"_s, QString()},
        {"first filled", u"Утюг"_s, QString(), false, u"Утюг"_s, u"Пресс"_s},
        {"both filled", u"Утюг"_s, u"Утюг"_s, true, u"Пресс"_s, u"Утюг"_s},
        {"only the second", QString(), u"Утюг"_s, true, u"Пресс"_s, u"Утюг"_s},
    };
    TOpDlg dlg;
    dlg.curoper = NewOp(u"Стачать"_s, 5);
    dlg.show();
    auto *first = Find<QComboBox>(dlg, "ComboBox4");
    auto *second = Find<QComboBox>(dlg, "ComboBox5");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        first->setEditText(c.slot1);
        second->setEditText(c.slot2);
        // The timer fires once, so the action is armed again for each case.
        OnModal<TAMachDBDialog>([](TAMachDBDialog &db) {
            PickInList(db, "DeviceList", u"Пресс"_s);
            Click(db, "OKBtn");
        });
        if (c.rightClick)
            RightClick(second);
        else
            Click(dlg, "AddMachDBBtn");
        EXPECT_EQ(first->currentText(), c.want1);
        EXPECT_EQ(second->currentText(), c.want2);
        // OK carries both boxes into curoper and closes the dialog, which is why it is shown again
        // at the end of the loop.
        Click(dlg, "OKBtn");
        EXPECT_EQ(dlg.curoper.OpAddMh1, c.want1);
        EXPECT_EQ(dlg.curoper.OpAddMh2, c.want2);
        dlg.show();
    }
    // Cancelled, the boxes stay as they were.
    first->setEditText(u"Утюг"_s);
    // This is the "first filled" start, where an accepted device would land in the second slot, so
    // an empty second box shows that Cancel took nothing.
    second->setEditText(QString());
    OnModal<TAMachDBDialog>([](TAMachDBDialog &db) { Click(db, "CancelBtn"); });
    Click(dlg, "AddMachDBBtn");
    EXPECT_EQ(first->currentText(), u"Утюг"_s);
    EXPECT_TRUE(second->currentText().isEmpty());
}
} // namespace
