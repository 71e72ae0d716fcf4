// The machine and auxiliary-equipment database dialogs offscreen on files of the work folder: storing,
// replacing and deleting machines, the question when another machine is clicked, OK writing the file and
// Cancel not, the clamps, the threads of a machine, full tables, and devices written at every add and delete.
#include "machdb_fixture.h"

#include "AMachDBDlg.h"
#include "MachDBDlg.h"
#include "YarnListDBDlg.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace
{
// Runs the two dialogs through their widgets and compares three places after each step: the boxes
// on screen, the tables in memory and the files. Test data is written before a dialog is shown,
// and each expected message box is queued with its answer before the click that raises it. Machine
// edits reach MachDB first and the file only at OK, so these tests keep the file's earlier bytes
// for comparison. Device edits go to the file straight from the Add and Delete buttons, and OK
// only hands the boxes over in CurAddMach.
class MachDBDialogTest : public MachDBTest
{
protected:
    void SetUp() override
    {
        MachDBTest::SetUp();
        MashData overlock = Machine(u"Overlock 51"_s, 1.5f, 2);
        // TypeThread counts from 1, so this is the row of ThreadCombo1. Weight 12 and the colour
        // are the values ThreadsOfAMachine expects to outlive a change of Tex.
        overlock.TypeThread[1] = Yarn(u"40ЛЛ"_s, 12, 0x0000FF);
        // The order matters: tests that set curmashn count on Juki being machine 1 and Overlock
        // machine 2.
        WriteMachines({Machine(u"Juki 1022"_s, 1), overlock});
        WriteThreads({Yarn(u"40ЛЛ"_s, 12, 0x0000FF), Yarn(u"Армированная"_s, 20, 0x00FF00)});
    }

    // Selecting an item from code emits no click signal, so ListClick is called by hand
    // afterwards. That call may raise the question about unsaved edits, so its answer must be
    // queued first. A failed ASSERT leaves only this helper, and the test goes on.
    static void ClickMachine(TMachDBDialog &dlg, const QString &name)
    {
        auto *list = Find<QListWidget>(dlg, "MachList");
        const auto found = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        list->setCurrentItem(found.first());
        dlg.ListClick(name);
    }
    // FindMachInDB returns 0 for an unknown name while machines are numbered from 1, so ask only
    // for names that are in the base.
    static const MashData &InDB(const QString &name) { return MachDB[std::size_t(FindMachInDB(name))]; }
};

TEST_F(MachDBDialogTest, StoreReplaceDeleteAndTheQuestionOnSwitching)
{
    const QByteArray before = ReadBytes(GetMachDBFileName());
    TMachDBDialog dlg;
    dlg.show();
    EXPECT_EQ(Items(dlg, "MachList"), (QStringList{u"Juki 1022"_s, u"Overlock 51"_s}));
    EXPECT_FALSE(Find<QGroupBox>(dlg, "KoefGroup")->isEnabled());

    // Loading a machine leaves nothing to store: clicking the next one asks nothing.
    ClickMachine(dlg, u"Juki 1022"_s);
    EXPECT_EQ(Find<QLineEdit>(dlg, "SpeedEdit")->text(), u"2000.00"_s);
    EXPECT_EQ(Find<QPushButton>(dlg, "ChangeBtn")->text(), u"Изменить"_s);
    EXPECT_TRUE(Find<QGroupBox>(dlg, "KoefGroup")->isEnabled());
    ClickMachine(dlg, u"Overlock 51"_s);
    EXPECT_EQ(CurMach.NameMachine, u"Overlock 51"_s);

    // Edits dropped on No, stored on Yes.
    Type(dlg, "CommentEdit", u"без масла"_s);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No, u"изменены"_s);
    // The question concerns the machine being left, not the one clicked. After No the switch still
    // goes ahead, which is why Overlock has to be clicked again below.
    ClickMachine(dlg, u"Juki 1022"_s);
    EXPECT_TRUE(InDB(u"Overlock 51"_s).Comment.isEmpty());
    ClickMachine(dlg, u"Overlock 51"_s);
    Type(dlg, "CommentEdit", u" без масла "_s);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, u"изменены"_s);
    ClickMachine(dlg, u"Juki 1022"_s);
    // The spaces typed around the comment are trimmed on storing.
    EXPECT_EQ(InDB(u"Overlock 51"_s).Comment, u"без масла"_s);
    EXPECT_EQ(Find<QLineEdit>(dlg, "NameEdit")->text(), u"Juki 1022"_s);

    // "Изменить" stores at once; the speed is held to 10000 and the box shows what was stored.
    Type(dlg, "SpeedEdit", u"20000"_s);
    Click(dlg, "ChangeBtn");
    EXPECT_FLOAT_EQ(InDB(u"Juki 1022"_s).Speed, 10000);
    // A loaded speed is shown with two decimals, as 2000.00 above; after the clamp the box holds
    // plain 10000.
    EXPECT_EQ(Find<QLineEdit>(dlg, "SpeedEdit")->text(), u"10000"_s);
    EXPECT_EQ(ReadBytes(GetMachDBFileName()), before); // the file waits for OK

    // A new name is a new machine, cut to 40 characters.
    Type(dlg, "NameEdit", QString(45, u'Ж'));
    EXPECT_EQ(Find<QLineEdit>(dlg, "NameEdit")->text(), QString(40, u'Ж'));
    // The button's caption follows the name box: a name found in the base offers a change, an
    // unknown one an addition.
    EXPECT_EQ(Find<QPushButton>(dlg, "ChangeBtn")->text(), u"Добавить"_s);
    Click(dlg, "ChangeBtn");
    // Juki was on screen when the name was retyped, yet it is not renamed: 2 machines become 3.
    EXPECT_EQ(MachDBCount, 3);
    EXPECT_EQ(Selected(dlg, "MachList"), QString(40, u'Ж'));

    // Delete asks with the name; No changes nothing.
    ClickMachine(dlg, u"Overlock 51"_s);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No, u"Overlock 51"_s);
    Click(dlg, "DeleteBtn");
    EXPECT_EQ(MachDBCount, 3);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, u"Overlock 51"_s);
    Click(dlg, "DeleteBtn");
    EXPECT_EQ(Items(dlg, "MachList"), (QStringList{u"Juki 1022"_s, QString(40, u'Ж')}));
    // No machine is shown after a delete, so the OK below has no edit to ask about and no box is
    // queued for it.
    EXPECT_TRUE(Find<QLineEdit>(dlg, "NameEdit")->text().isEmpty());

    Click(dlg, "OKBtn");
    EXPECT_EQ(dlg.result(), mrOk);
    std::unique_ptr<Mchns> stored;
    EXPECT_EQ(StoredNames(GetMachDBFileName(), &stored), (QStringList{u"Juki 1022"_s, QString(40, u'Ж')}));
    EXPECT_FLOAT_EQ((*stored)[1].Speed, 10000);
}

// Cancel writes nothing and puts the base in memory back as the dialog found it.
TEST_F(MachDBDialogTest, OkAsksForTheLastEditAndCancelWritesNothing)
{
    const QByteArray before = ReadBytes(GetMachDBFileName());
    TMachDBDialog dlg;
    // Set before show(), which is when the dialog takes its position from it.
    dlg.curmashn = 1;
    dlg.show();
    Type(dlg, "KoefEdit1", u"3"_s);
    Click(dlg, "ChangeBtn");
    EXPECT_FLOAT_EQ(InDB(u"Juki 1022"_s).koef[0], 3);
    Click(dlg, "CancelBtn");
    EXPECT_EQ(dlg.result(), mrCancel);
    EXPECT_EQ(ReadBytes(GetMachDBFileName()), before);
    // The base in memory went from 1 to 3 at the change button, so Cancel has to undo it there as
    // well as leave the file alone.
    EXPECT_FLOAT_EQ(InDB(u"Juki 1022"_s).koef[0], 1);

    dlg.show();
    Type(dlg, "KoefEdit2", u"150"_s);
    // This edit was never stored with the change button, so OK asks first, and Yes stores it
    // before the file is written.
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, u"изменены"_s);
    Click(dlg, "OKBtn");
    std::unique_ptr<Mchns> stored;
    StoredNames(GetMachDBFileName(), &stored);
    // Edit boxes count from 1 and koef from 0: KoefEdit1 is koef[0]. The value 1 shows that the
    // cancelled 3 did not return with the second showing.
    EXPECT_FLOAT_EQ((*stored)[1].koef[0], 1);
    EXPECT_FLOAT_EQ((*stored)[1].koef[1], 100); // coefficients are held to 0..100 here
    EXPECT_EQ(CurMach.NameMachine, u"Juki 1022"_s);
}

TEST_F(MachDBDialogTest, CallerPositionsTheDialog)
{
    struct Case {
        const char *name;
        int32_t curmashn;
        QString shown;
    };
    // With two machines in the base, 0 selects nothing and 9 is brought down to 2.
    const Case cases[] = {
        {"none", 0, QString()},
        {"second", 2, u"Overlock 51"_s},
        {"past the end is the last", 9, u"Overlock 51"_s},
    };
    TMachDBDialog dlg;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dlg.curmashn = c.curmashn;
        dlg.show();
        EXPECT_EQ(Selected(dlg, "MachList"), c.shown);
        EXPECT_EQ(Find<QLineEdit>(dlg, "NameEdit")->text(), c.shown);
        EXPECT_EQ(CurMach.NameMachine, c.shown);
        EXPECT_EQ(Find<QGroupBox>(dlg, "KoefGroup")->isEnabled(), !c.shown.isEmpty());
        dlg.reject();
    }
}

// A Tex typed that the thread file lacks renames the thread and keeps the rest of its record; the thread
// button takes the whole record chosen for the row last entered.
TEST_F(MachDBDialogTest, ThreadsOfAMachine)
{
    TMachDBDialog dlg;
    dlg.curmashn = 2;
    dlg.show();
    auto *first = Find<QComboBox>(dlg, "ThreadCombo1");
    EXPECT_EQ(first->count(), 2);
    EXPECT_EQ(first->currentText(), u"40ЛЛ"_s);
    first->setEditText(u"Нить 50"_s);
    // setEditText does not emit textEdited, so the signal is sent by hand to make the change count
    // as typing.
    emit first->lineEdit()->textEdited(u"Нить 50"_s);
    Click(dlg, "ChangeBtn");
    const YarnR &typed = InDB(u"Overlock 51"_s).TypeThread[1];
    EXPECT_EQ(typed.Tex, u"Нить 50"_s);
    EXPECT_FLOAT_EQ(typed.Weight, 12);
    EXPECT_EQ(typed.color, 0x0000FF);

    // Stands for the focus entering the second thread row; the thread button fills the row
    // remembered here.
    dlg.ThreadBoxEntered(2);
    // Registered before the click, because the click does not return until the modal thread dialog
    // is closed.
    WhenModal<TYarnListDBDlg>([](TYarnListDBDlg &yarns) {
        auto *list = Find<QListWidget>(yarns, "TexList");
        // List rows count from 0, so row 1 is the second thread of the file.
        list->setCurrentRow(1);
        yarns.ListClick(1);
        Click(yarns, "OKBtn");
    });
    Click(dlg, "ThreadDBBtn");
    EXPECT_EQ(Find<QComboBox>(dlg, "ThreadCombo2")->currentText(), u"Армированная"_s);
    EXPECT_EQ(first->currentText(), u"Нить 50"_s);
    Click(dlg, "ChangeBtn");
    const YarnR &chosen = InDB(u"Overlock 51"_s).TypeThread[2];
    EXPECT_EQ(chosen.Tex, u"Армированная"_s);
    EXPECT_FLOAT_EQ(chosen.Weight, 20);
    EXPECT_EQ(chosen.color, 0x00FF00);
}

TEST_F(MachDBDialogTest, NoFourHundredAndFirstMachine)
{
    // Slots 1 and 2 hold the fixture's machines, so the filling runs from M3 to M400. It is done
    // in memory only, and the count is then set by hand.
    for (int32_t i = MachDBCount + 1; i <= MaxMachines; ++i)
        MachDB.Edit(std::size_t(i)) = Machine(u"M"_s + QString::number(i));
    MachDBCount = MaxMachines;
    TMachDBDialog dlg;
    dlg.show();
    Type(dlg, "NameEdit", u"Новая"_s);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"заполнена > 400"_s);
    Click(dlg, "ChangeBtn");
    EXPECT_EQ(MachDBCount, MaxMachines);
    // 0 means not found: the refused machine left no trace in the table.
    EXPECT_EQ(FindMachInDB(u"Новая"_s), 0);
    // A stored machine is still replaced.
    ClickMachine(dlg, u"M400"_s);
    Type(dlg, "CommentEdit", u"x"_s);
    Click(dlg, "ChangeBtn");
    EXPECT_EQ(InDB(u"M400"_s).Comment, u"x"_s);
}

// ---- auxiliary equipment ---------------------------------------------------------------------------------

class AMachDBDialogTest : public MachDBTest
{
protected:
    // Works as ClickMachine does; ListClick is what loads the device into CurAddMach.
    static void ClickDevice(TAMachDBDialog &dlg, const QString &name)
    {
        auto *list = Find<QListWidget>(dlg, "DeviceList");
        const auto found = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        list->setCurrentItem(found.first());
        dlg.ListClick(name);
    }
};

TEST_F(AMachDBDialogTest, AddAndDeleteWriteTheFileAtOnce)
{
    WriteDevices({u"Утюг"_s, u"Пресс"_s});
    TAMachDBDialog dlg;
    dlg.show();
    // The list is sorted while the file keeps the order of adding, so a list row is not a slot
    // number in the file.
    EXPECT_EQ(Items(dlg, "DeviceList"), (QStringList{u"Пресс"_s, u"Утюг"_s}));
    EXPECT_EQ(Find<QLineEdit>(dlg, "NameEdit")->text(), u"Пресс"_s);
    EXPECT_EQ(Find<QLineEdit>(dlg, "CommentEdit")->text(), u"Пресс comment"_s);
    ClickDevice(dlg, u"Утюг"_s);
    EXPECT_EQ(CurAddMach.NameMachine, u"Утюг"_s);

    Find<QLineEdit>(dlg, "NameEdit")->setText(u" Петлевой автомат "_s);
    Find<QLineEdit>(dlg, "CommentEdit")->setText(u" две головки "_s);
    Click(dlg, "AddBtn");
    std::unique_ptr<Mchns> stored;
    EXPECT_EQ(StoredNames(GetAddMachDBFileName(), &stored),
              (QStringList{u"Утюг"_s, u"Пресс"_s, u"Петлевой автомат"_s}));
    // The new device is appended as slot 3, with the spaces around its name and comment trimmed.
    EXPECT_EQ((*stored)[3].Comment, u"две головки"_s);
    EXPECT_EQ(Selected(dlg, "DeviceList"), u"Петлевой автомат"_s); // the first line again

    // The same name replaces; Delete asks first, and No keeps the device.
    Find<QLineEdit>(dlg, "NameEdit")->setText(u"Утюг"_s);
    Find<QLineEdit>(dlg, "CommentEdit")->setText(u"паровой"_s);
    Click(dlg, "AddBtn");
    EXPECT_EQ(StoredNames(GetAddMachDBFileName(), &stored).size(), 3);
    // The replaced device keeps slot 1, and the file still holds three.
    EXPECT_EQ((*stored)[1].Comment, u"паровой"_s);
    ClickDevice(dlg, u"Пресс"_s);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No, u"Пресс"_s);
    Click(dlg, "DeleteBtn");
    EXPECT_EQ(StoredNames(GetAddMachDBFileName()).size(), 3);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, u"Пресс"_s);
    Click(dlg, "DeleteBtn");
    Dialogs().CheckAllUsed();
    // No is the default button, so pressing Enter at the question does not delete.
    EXPECT_EQ(Dialogs().Boxes().back().defaultButton, TMsgButton::No);
    EXPECT_EQ(StoredNames(GetAddMachDBFileName()), (QStringList{u"Утюг"_s, u"Петлевой автомат"_s}));

    ClickDevice(dlg, u"Утюг"_s);
    Find<QLineEdit>(dlg, "CommentEdit")->setText(u" только для OK "_s);
    Click(dlg, "OKBtn");
    EXPECT_EQ(dlg.result(), mrOk);
    EXPECT_EQ(CurAddMach.NameMachine, u"Утюг"_s);
    // OK passes the edited comment to the caller through CurAddMach; the file read below still has
    // the one stored by Add.
    EXPECT_EQ(CurAddMach.Comment, u"только для OK"_s);
    EXPECT_EQ(StoredNames(GetAddMachDBFileName(), &stored).size(), 2);
    EXPECT_EQ((*stored)[1].Comment, u"паровой"_s);
}

TEST_F(AMachDBDialogTest, PrintHasNothingToPrintAndIsShownUnavailable)
{
    // One device is present, so the disabled button is not the result of an empty list.
    WriteDevices({u"Утюг"_s});
    TAMachDBDialog dlg;
    dlg.show();
    auto *print = Find<QPushButton>(dlg, "PrintBtn");
    EXPECT_TRUE(print->isVisible());
    EXPECT_FALSE(print->isEnabled());
}

TEST_F(AMachDBDialogTest, NoFourHundredAndFirstDevice)
{
    Mchns table;
    for (int32_t i = 1; i <= MaxMachines; ++i)
        table.Edit(std::size_t(i)).NameMachine = u"D"_s + QString::number(i);
    // The full table goes through the file here, unlike the machine test, which fills memory.
    // ASSERT stops the test if it was not written, as the rest depends on it.
    ASSERT_TRUE(WriteMachDBFile(GetAddMachDBFileName(), MaxMachines, table));
    const QByteArray before = ReadBytes(GetAddMachDBFileName());
    TAMachDBDialog dlg;
    dlg.show();
    Find<QLineEdit>(dlg, "NameEdit")->setText(u"Новое"_s);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"> 400"_s);
    Click(dlg, "AddBtn");
    EXPECT_EQ(AddMachDBCount, MaxMachines);
    // Add normally writes at once, so equal bytes show that the refusal comes before any writing.
    EXPECT_EQ(ReadBytes(GetAddMachDBFileName()), before);
}
} // namespace
