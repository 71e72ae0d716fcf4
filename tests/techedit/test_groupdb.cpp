// The operation groups dialog and the operations database dialog offscreen, on a database of three groups
// (the first with nodes), and the list lines and renumbering they are built on.
#include "nodedb_fixture.h"

#include "GroupDlg.h"
#include "NameNodeDlg.h"
#include "OperDlgN.h"
#include "OpersDBDlg.h"
#include "d_damaged.h"
#include "dt_groupdb.h"
#include "dt_windows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <functional>

#include <unistd.h>

namespace
{
class GroupDBTest : public NodeDBTest
{
protected:
    // Group 1 "Полочка" keeps its three nodes; group 2 "Спинка" loses its nodes; group 3 "Рукав" is added.
    void SetUp() override
    {
        NodeDBTest::SetUp();
        for (int32_t n = 1; n <= 3; ++n)
            QFile::remove(GetNodeFileName(2, n));
        WriteGroup(3, u"Рукав"_s, {NewOp(u"Втачать рукав"_s, 1)});
        CurGroup = 0;
    }
    void TearDown() override
    {
        TechWindows = TTechWindows();
        NodeDBTest::TearDown();
    }

    static QStringList Items(QWidget &w, const char *name)
    {
        QStringList items;
        auto *list = Find<QListWidget>(w, name);
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
        return items;
    }
    static void PickGroup(TGroupDlg &dlg, const QString &name)
    {
        auto *list = Find<QListWidget>(dlg, "GroupList");
        const auto found = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        list->setCurrentItem(found.first());
        dlg.GroupPick();
    }
    static QString NameBox(QWidget &w, const char *name = "GroupNameEdit")
    {
        return Find<QLineEdit>(w, name)->text();
    }
};

TEST_F(GroupDBTest, AddRenameAndRefusals)
{
    TGroupDlg dlg;
    dlg.show();
    EXPECT_EQ(Items(dlg, "GroupList"), (QStringList{u"Полочка"_s, u"Рукав"_s, u"Спинка"_s}));
    EXPECT_FALSE(Find<QPushButton>(dlg, "DeleteBtn")->isEnabled());

    // A known name is not added a second time.
    auto *name = Find<QLineEdit>(dlg, "GroupNameEdit");
    name->setText(u" Спинка "_s);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"уже есть"_s);
    Click(dlg, "AddBtn");
    EXPECT_EQ(GroupCount, 3);

    name->setText(u"Воротник"_s);
    Click(dlg, "AddBtn");
    EXPECT_EQ(GroupCount, 4);
    EXPECT_EQ(CurGroup, 4);
    EXPECT_EQ(NameBox(dlg), u"Воротник"_s);
    EXPECT_EQ(Find<QLabel>(dlg, "FileLabel")->text(), GetOpsDBFileName(4));
    EXPECT_TRUE(QFile::exists(GetOpsDBFileName(4)));

    // Renaming to another group's name is refused; to a new name it is written into the group file.
    PickGroup(dlg, u"Рукав"_s);
    EXPECT_EQ(Items(dlg, "ItemList"), QStringList{u"Втачать рукав"_s});
    name->setText(u"Полочка"_s);
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, u"уже есть"_s);
    Click(dlg, "ChangeBtn");
    name->setText(u"Рукав втачной"_s);
    Click(dlg, "ChangeBtn");
    LoadGroupNames();
    EXPECT_EQ(GroupNames[3], u"Рукав втачной"_s);
    auto doc = std::make_unique<Ops>();
    int32_t count = 0;
    ASSERT_TRUE(ReadOpsGroup(3, *doc, count, false));
    EXPECT_EQ(GroupNamesOf(*doc), QStringList{u"Втачать рукав"_s});
}

TEST_F(GroupDBTest, DeleteRefusedWithNodesAndRenumbersTheLaterGroups)
{
    TGroupDlg dlg;
    dlg.show();
    PickGroup(dlg, u"Полочка"_s);
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, u"узлы"_s);
    Click(dlg, "DeleteBtn");
    EXPECT_EQ(GroupCount, 3);

    PickGroup(dlg, u"Спинка"_s);
    // Answered No first: nothing goes.
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No, u"Спинка (2) ?"_s);
    Click(dlg, "DeleteBtn");
    EXPECT_EQ(GroupCount, 3);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, u"Спинка"_s);
    Click(dlg, "DeleteBtn");
    EXPECT_EQ(GroupCount, 2);
    EXPECT_EQ(GroupNames[2], u"Рукав"_s);
    EXPECT_FALSE(QFile::exists(GetOpsDBFileName(3)));
    EXPECT_EQ(Items(dlg, "GroupList"), (QStringList{u"Полочка"_s, u"Рукав"_s}));
}

TEST_F(GroupDBTest, UnnamedGroupIsReported)
{
    WriteGroup(4, QString(), {NewOp(u"Без группы"_s, 1)});
    TGroupDlg dlg;
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"?????"_s);
    dlg.show();
    EXPECT_TRUE(Items(dlg, "GroupList").contains(u"?????"_s));
}

// A group file that is there but cannot be read is named when the list meets it, keeps its number as
// "?????", and a new group is written after the last, never over it. Its read error says all: it is no
// group without a name, which the warning of an unnamed group would say of it.
TEST_F(GroupDBTest, AGroupFileThatCannotBeReadIsNamedAndNeverWrittenOver)
{
    const QString second = GetOpsDBFileName(2);
    const QByteArray before = ReadBytes(second);
    struct Case {
        const char *name;
        std::function<bool()> spoil; // false: the case cannot be made here
        std::function<void()> mend;
    } const cases[] = {
        {"a folder in the file's place", [&] { return QFile::remove(second) && QDir().mkpath(second); },
         [&] {
             QDir(second).removeRecursively();
             WriteFile(QDir(Home()).relativeFilePath(second), before);
         }},
        {"a file that holds no group, not even its name",
         [&] {
             WriteFile(QDir(Home()).relativeFilePath(second), QByteArray(300, '\x01'));
             return true;
         },
         [&] { WriteFile(QDir(Home()).relativeFilePath(second), before); }},
        // Root reads whatever the rights say.
        {"a file without read permission",
         [&] { return geteuid() != 0 && QFile::setPermissions(second, QFile::WriteOwner); },
         [&] { QFile::setPermissions(second, QFile::ReadOwner | QFile::WriteOwner); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ForgetDamagedFiles();
        if (!c.spoil()) {
            c.mend();
            continue;
        }
        {
            TGroupDlg dlg;
            Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, second);
            dlg.show();
            Dialogs().CheckAllUsed();
            EXPECT_EQ(Items(dlg, "GroupList"), (QStringList{u"?????"_s, u"Полочка"_s, u"Рукав"_s}));
            Find<QLineEdit>(dlg, "GroupNameEdit")->setText(u"Воротник"_s);
            Click(dlg, "AddBtn");
            EXPECT_EQ(GroupCount, 4);
            EXPECT_EQ(GroupNames[4], u"Воротник"_s);
        }
        c.mend();
        EXPECT_TRUE(ReadBytes(second) == before) << "the unreadable group was written over";
        QFile::remove(GetOpsDBFileName(4));
    }
}

TEST_F(GroupDBTest, FortyGroupsTakeNoMore)
{
    for (int32_t g = 4; g <= MaxGroups; ++g)
        WriteGroup(g, u"Группа "_s + QString::number(g), {});
    ASSERT_EQ(GroupCount, MaxGroups);
    TGroupDlg dlg;
    dlg.show();
    Find<QLineEdit>(dlg, "GroupNameEdit")->setText(u"Сорок первая"_s);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"40"_s);
    Click(dlg, "AddBtn");
    EXPECT_FALSE(QFile::exists(GetOpsDBFileName(MaxGroups + 1)));
}

// The modes the main window opens: the right-hand list, the radio buttons and whether groups can be edited.
TEST_F(GroupDBTest, ModesOfTheDialog)
{
    struct Case {
        const char *name;
        bool onlyopers, onlynode;
        bool buttons;
        QStringList items; // of "Полочка"
    };
    const Case cases[] = {
        {"all", false, false, true, {u"Стачать вытачки"_s}},
        {"operations", true, false, false, {u"Стачать вытачки"_s}},
        {"nodes", false, true, false, {u"Вытачки"_s, u"Карман"_s, u"Шлица"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CurGroup = 1;
        bool seen = false;
        WhenModal<TGroupDlg>([&](TGroupDlg &dlg) {
            seen = true;
            EXPECT_EQ(Find<QWidget>(dlg, "ButtonsPanel")->isVisible(), c.buttons);
            EXPECT_EQ(Find<QLineEdit>(dlg, "GroupNameEdit")->isReadOnly(), !c.buttons);
            EXPECT_EQ(Find<QRadioButton>(dlg, "NodesRadio")->isChecked(), c.onlynode);
            EXPECT_EQ(NameBox(dlg), u"Полочка"_s);
            EXPECT_EQ(Items(dlg, "ItemList"), c.items);
            Click(dlg, "ExitBtn");
        });
        EXPECT_EQ(ExecGroupDlg(c.onlyopers, c.onlynode), mrOk);
        EXPECT_TRUE(seen);
        // The group shown as the caller chose it is no choice of the user's: the setting is left alone.
        EXPECT_EQ(RegIni->ReadString(u"technolog"_s, u"curgroup"_s, QString()), QString());
    }
    // A group clicked is the user's choice, kept for new operations.
    WhenModal<TGroupDlg>([&](TGroupDlg &dlg) {
        auto *list = Find<QListWidget>(dlg, "GroupList");
        const auto found = list->findItems(u"Рукав"_s, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        list->setCurrentItem(found.first());
        emit list->itemClicked(found.first());
        Click(dlg, "ExitBtn");
    });
    EXPECT_EQ(ExecGroupDlg(false, false), mrOk);
    EXPECT_EQ(RegIni->ReadString(u"technolog"_s, u"curgroup"_s, QString()), u"3"_s);
}

// Picking a node loads it; Открыть hands the picked node to the node list.
TEST_F(GroupDBTest, NodesOpenTheNodeList)
{
    TGroupDlg dlg;
    CurGroup = 1;
    dlg.show();
    Find<QRadioButton>(dlg, "NodesRadio")->click();
    Find<QListWidget>(dlg, "ItemList")->setCurrentRow(1);
    EXPECT_EQ(NameBox(dlg, "PickedEdit"), u"Карман"_s);
    EXPECT_EQ(CurNode, 2);
    EXPECT_EQ(NodeOps->NumberOpers, 2);
    WhenModal<TNameNodeDlg>([](TNameNodeDlg &nodes) {
        EXPECT_EQ(nodes.curgrp, 1);
        EXPECT_EQ(nodes.curnd, u"Карман"_s);
        Click(nodes, "ExitBtn");
    });
    Click(dlg, "OpenBtn");
}

// ---- the operations database ---------------------------------------------------------------------------

class OpersDBTest : public GroupDBTest
{
protected:
    // Group 2 holds these operations, group 1 stays as the fixture wrote it.
    static void Group2(std::initializer_list<Op> ops) { WriteGroup(2, u"Спинка"_s, ops); }
    static std::unique_ptr<Ops> Stored(int32_t g)
    {
        auto doc = std::make_unique<Ops>();
        int32_t count = 0;
        EXPECT_TRUE(ReadOpsGroup(g, *doc, count, false));
        return doc;
    }
    // Answers the operation dialog with this name and OK, or with Cancel for an empty name.
    static void AnswerOpDlg(const QString &name, std::function<void()> then = {})
    {
        WhenModal<TOpDlg>([name, then](TOpDlg &op) {
            if (then)
                then();
            if (name.isEmpty()) {
                op.done(mrCancel);
                return;
            }
            Find<QPlainTextEdit>(op, "Memo1")->setPlainText(name);
            op.OKClick();
        });
    }
    static void OpenOn(TOpersDBDlg &dlg, int32_t g)
    {
        dlg.curgrp = g;
        dlg.show();
    }
};

TEST_F(OpersDBTest, NumbersSearchAndPicking)
{
    Group2({NewOp(u"Петля"_s, 12), NewOp(u"Обтачать петлю"_s, 3), NewOp(u"Заутюжить"_s, 7)});
    TOpersDBDlg dlg;
    dlg.curop = NewOp(u"Заутюжить"_s, 7);
    OpenOn(dlg, 2);
    EXPECT_EQ(dlg.windowTitle(), u"База операций группы : Спинка (2) "_s);
    EXPECT_EQ(Find<QListWidget>(dlg, "OpList")->currentItem()->text(), u"Заутюжить"_s);
    EXPECT_EQ(NameBox(dlg, "NameEdit"), u"Заутюжить"_s);
    EXPECT_EQ(Find<QLabel>(dlg, "FreeLabel")->text(), u"Свободный номер : 1"_s);

    // The quick search ignores case and puts the line's name into the name box.
    Find<QLineEdit>(dlg, "SearchEdit")->setText(u"пет"_s);
    EXPECT_EQ(NameBox(dlg, "NameEdit"), u"Обтачать петлю"_s);

    Find<QCheckBox>(dlg, "CodeCheck")->click();
    const QStringList lines = Items(dlg, "OpList");
    EXPECT_EQ(lines, (QStringList{u"003 Обтачать петлю"_s, u"007 Заутюжить"_s, u"012 Петля"_s}));
    dlg.ListClick(2);
    EXPECT_EQ(NameBox(dlg, "NameEdit"), u"Петля"_s);
    EXPECT_EQ(dlg.c.OpName, u"Петля"_s);

    // Typing searches with regard to case.
    auto *name = Find<QLineEdit>(dlg, "NameEdit");
    dlg.NameEdited();
    name->setText(u"Зау"_s);
    EXPECT_EQ(Find<QListWidget>(dlg, "OpList")->currentRow(), 1);
    dlg.NameEdited();
    name->setText(u"зау"_s);
    EXPECT_EQ(Find<QListWidget>(dlg, "OpList")->currentRow(), -1);
    // Filled by the program, the box does not search.
    dlg.ListClick(0);
    EXPECT_EQ(Find<QListWidget>(dlg, "OpList")->currentRow(), 0);
    dlg.done(mrOk);
}

TEST_F(OpersDBTest, AddChangeDeleteByName)
{
    Group2({NewOp(u"Петля"_s, 12), NewOp(u"Заутюжить"_s, 7)});
    TOpersDBDlg dlg;
    OpenOn(dlg, 2);

    // A known name: the warning and the operation dialog again, then Cancel adds nothing.
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"уже есть"_s);
    AnswerOpDlg(u"Петля"_s, [] { AnswerOpDlg(QString()); });
    Click(dlg, "AddBtn");
    EXPECT_EQ(DBOps->NumberOpers, 2);
    EXPECT_FALSE(dlg.changed);

    AnswerOpDlg(u"Настрочить"_s);
    Click(dlg, "AddBtn");
    ASSERT_EQ(DBOps->NumberOpers, 3);
    EXPECT_EQ(DBOps->o[3].OpName, u"Настрочить"_s);
    EXPECT_EQ(GetOpCodeNum(DBOps->o[3].OpCode), 1);
    EXPECT_TRUE(dlg.changed);
    EXPECT_TRUE(Find<QPushButton>(dlg, "SaveBtn")->isEnabled());
    EXPECT_EQ(NameBox(dlg, "NameEdit"), u"Настрочить"_s);

    // Changing to another operation's name is refused the same way; the line keeps its name.
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"уже есть"_s);
    AnswerOpDlg(u"Заутюжить"_s, [] { AnswerOpDlg(QString()); });
    Click(dlg, "ChangeBtn");
    EXPECT_EQ(DBOps->o[3].OpName, u"Настрочить"_s);
    AnswerOpDlg(u"Настрочить шов"_s);
    Click(dlg, "ChangeBtn");
    EXPECT_EQ(DBOps->o[3].OpName, u"Настрочить шов"_s);

    dlg.SelectOp(u"Петля"_s);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No, u"Петля?"_s);
    Click(dlg, "DeleteBtn");
    EXPECT_EQ(DBOps->NumberOpers, 3);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, u"Петля?"_s);
    Click(dlg, "DeleteBtn");
    EXPECT_EQ(GroupNamesOf(*DBOps), (QStringList{u"Заутюжить"_s, u"Настрочить шов"_s}));

    Click(dlg, "SaveBtn");
    EXPECT_FALSE(dlg.changed);
    EXPECT_EQ(GroupNamesOf(*Stored(2)), (QStringList{u"Заутюжить"_s, u"Настрочить шов"_s}));
    dlg.done(mrOk);
}

// A number typed for a new operation is its code's number when no operation of the group holds it; one that
// an operation holds gives way to the group's first free number, with a warning that names both. A number
// left as the dialog showed it is the free one, without a word.
TEST_F(OpersDBTest, ATypedNumberIsKeptOrReplacedWithAWord)
{
    Group2({NewOp(u"Петля"_s, 12), NewOp(u"Заутюжить"_s, 7)});
    TOpersDBDlg dlg;
    OpenOn(dlg, 2);
    const auto add = [&dlg](const QString &name, const QString &number) {
        WhenModal<TOpDlg>([name, number](TOpDlg &op) {
            if (!number.isEmpty())
                Find<QLineEdit>(op, "Edit7")->setText(number);
            Find<QPlainTextEdit>(op, "Memo1")->setPlainText(name);
            op.OKClick();
        });
        Click(dlg, "AddBtn");
        return GetOpCodeNum(DBOps->o[DBOps->NumberOpers].OpCode);
    };
    EXPECT_EQ(add(u"Настрочить"_s, u"9"_s), 9);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok,
                        SubstInt(TechMsg(u"TOPSDBNUMBERTAKEN"_s), 12).section(u'%', 0, 0));
    EXPECT_EQ(add(u"Обметать"_s, u"12"_s), 1);
    Dialogs().CheckAllUsed();
    EXPECT_TRUE(Dialogs().Boxes().back().text.contains(u" 1."_s))
        << Dialogs().Boxes().back().text.toStdString();
    // The dialog opens on the operation added last; its number left as shown is no number of the user's.
    EXPECT_EQ(add(u"Подшить"_s, QString()), 2);
    Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::No);
    dlg.done(mrCancel);
}

TEST_F(OpersDBTest, CloseQuestionWithEachAnswer)
{
    Group2({NewOp(u"Петля"_s, 5), NewOp(u"Заутюжить"_s, 5), NewOp(u"Обметать"_s, 7)});
    const QByteArray before = ReadBytes(GetOpsDBFileName(2));
    TOpersDBDlg dlg;
    OpenOn(dlg, 2);
    Click(dlg, "RenumberBtn");
    EXPECT_TRUE(dlg.changed);
    EXPECT_EQ(GetOpCodeNum(DBOps->o[1].OpCode), 5);
    EXPECT_EQ(GetOpCodeNum(DBOps->o[2].OpCode), 1);
    EXPECT_EQ(GetOpCodeNum(DBOps->o[3].OpCode), 7);

    // Cancel keeps the dialog open with its changes; the next close asks again.
    Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::Cancel);
    dlg.close();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(dlg.changed);
    Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::No);
    dlg.close();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), mrCancel);
    EXPECT_EQ(ReadBytes(GetOpsDBFileName(2)), before);

    // Shown again the group is read anew; Yes on Выход writes it.
    OpenOn(dlg, 2);
    EXPECT_FALSE(dlg.changed);
    Click(dlg, "RenumberBtn");
    Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::Yes);
    Click(dlg, "ExitBtn");
    EXPECT_EQ(dlg.result(), mrOk);
    EXPECT_EQ(GetOpCodeNum(Stored(2)->o[2].OpCode), 1);
}

// A group file that could not be read: the dialog opens empty after the read error; an operation added and
// saved asks before the file is written over, and No keeps the file, the changes and the dialog open.
TEST_F(OpersDBTest, ADamagedGroupIsNotWrittenOverUnasked)
{
    Group2({NewOp(u"Петля"_s, 5), NewOp(u"Заутюжить"_s, 6)});
    const QString file = GetOpsDBFileName(2);
    const QByteArray damaged = ReadBytes(file).left(ReadBytes(file).size() / 2);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(damaged);
    f.close();
    TOpersDBDlg dlg;
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, file);
    OpenOn(dlg, 2);
    EXPECT_EQ(DBOps->NumberOpers, 0);
    AnswerOpDlg(u"Настрочить"_s);
    Click(dlg, "AddBtn");
    ASSERT_TRUE(dlg.changed);

    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No, file);
    Click(dlg, "SaveBtn");
    EXPECT_TRUE(dlg.changed);
    Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::Yes);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No, file);
    dlg.close();
    Dialogs().CheckAllUsed();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(ReadBytes(file) == damaged);

    Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::Yes);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, file);
    dlg.close();
    Dialogs().CheckAllUsed();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(GroupNamesOf(*Stored(2)), QStringList{u"Настрочить"_s});
}

TEST_F(OpersDBTest, FullGroupTakesNoOperation)
{
    auto doc = std::make_unique<Ops>();
    ClearAllOps(*doc);
    doc->o.Edit(0).OpName = u"Спинка"_s;
    for (int32_t i = 1; i <= MaxOpers; ++i) {
        doc->NumberOpers = i;
        doc->o.Renew(i, NewOp(u"Операция "_s + QString::number(i), i));
    }
    ASSERT_TRUE(SaveOpsGroup(2, *doc));
    TOpersDBDlg dlg;
    OpenOn(dlg, 2);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"800"_s);
    Click(dlg, "AddBtn");
    EXPECT_EQ(DBOps->NumberOpers, MaxOpers);
    dlg.done(mrOk);
}

// From the groups dialog: Открыть hands over the group and the picked operation.
TEST_F(OpersDBTest, OpenedFromTheGroupsDialog)
{
    TGroupDlg groups;
    groups.show();
    PickGroup(groups, u"Рукав"_s);
    Find<QListWidget>(groups, "ItemList")->setCurrentRow(0);
    WhenModal<TOpersDBDlg>([](TOpersDBDlg &dlg) {
        EXPECT_EQ(dlg.curgrp, 3);
        EXPECT_EQ(NameBox(dlg, "NameEdit"), u"Втачать рукав"_s);
        Click(dlg, "ExitBtn");
    });
    Click(groups, "OpenBtn");
    EXPECT_EQ(Items(groups, "ItemList"), QStringList{u"Втачать рукав"_s});
}

// ---- the operation dialog's ways in --------------------------------------------------------------------

TEST_F(GroupDBTest, OperationDialogGroupButtonRefillsTheGroups)
{
    TechWindows.GroupDlg = ExecGroupDlg;
    TOpDlg dlg;
    Op op = NewOp(u"Пришить карман"_s, 0);
    op.OpGroup = 1;
    dlg.curoper = op;
    dlg.curroute = true;
    dlg.show();
    WhenModal<TGroupDlg>([](TGroupDlg &groups) {
        EXPECT_EQ(NameBox(groups), u"Полочка"_s);
        Find<QLineEdit>(groups, "GroupNameEdit")->setText(u"Воротник"_s);
        Click(groups, "AddBtn");
        Click(groups, "ExitBtn");
    });
    Click(dlg, "GroupDBBtn");
    auto *list = Find<QComboBox>(dlg, "ComboBox1");
    EXPECT_EQ(list->count(), 4);
    EXPECT_EQ(list->currentText(), u"Воротник"_s);
    EXPECT_EQ(CurGroup, 4);
    dlg.done(mrCancel);
}

// The hidden second row's database button browses the operation's own group.
TEST_F(GroupDBTest, OperationDialogOpensItsGroupsOperations)
{
    TOpDlg dlg;
    Op op = NewOp(u"Пришить карман"_s, 0);
    op.OpGroup = 3;
    dlg.curoper = op;
    dlg.curroute = true;
    dlg.show();
    bool opened = false;
    WhenModal<TOpersDBDlg>([&opened](TOpersDBDlg &opers) {
        opened = true;
        EXPECT_EQ(opers.curgrp, 3);
        EXPECT_EQ(Items(opers, "OpList"), QStringList{u"Втачать рукав"_s});
        Click(opers, "ExitBtn");
    });
    Find<QPushButton>(dlg, "OpsDBBtn")->click();
    EXPECT_TRUE(opened);
    EXPECT_FALSE(Find<QWidget>(dlg, "HiddenRow")->isVisible());
    dlg.done(mrCancel);
}

TEST_F(GroupDBTest, MissingGroupAnsweredYesOpensTheGroups)
{
    TechWindows.GroupDlg = ExecGroupDlg;
    CurGroup = 7;
    Op op = NewOp(u"Пришить карман"_s, 0);
    bool opened = false;
    WhenModal<TGroupDlg>([&opened](TGroupDlg &groups) {
        opened = true;
        EXPECT_TRUE(Find<QWidget>(groups, "ButtonsPanel")->isVisible());
        Click(groups, "ExitBtn");
    });
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, u"Создать"_s);
    EXPECT_EQ(WriteOpToGroup(op), TOpDBWrite::NoGroup);
    EXPECT_TRUE(opened);
    // Answered No, no dialog comes.
    CurGroup = 7;
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No, u"Создать"_s);
    EXPECT_EQ(WriteOpToGroup(op), TOpDBWrite::NoGroup);
}

// ---- the routines under the lists ----------------------------------------------------------------------

TEST(GroupDBLines, LineAndNameRoundTrip)
{
    Op op;
    InitNewOp(op);
    op.OpName = u"  Петля "_s;
    op.OpCode = ComposeOpCode(u"M"_s, u"A"_s, u"12"_s, u"0"_s, u"1"_s);
    EXPECT_EQ(OpsDBLine(op, true), u"012 Петля"_s);
    EXPECT_EQ(OpsDBLineName(OpsDBLine(op, true), true), u"Петля"_s);
    EXPECT_EQ(OpsDBLineName(OpsDBLine(op, false), false), u"Петля"_s);
    op.OpCode.clear();
    EXPECT_EQ(OpsDBLine(op, true), u"000 Петля"_s);
}

TEST_F(OpersDBTest, RenumberingKeepsNumbersAboveTheLineCount)
{
    // 900 and 5 are each carried twice. Past 800 the group's free number is 801 whatever is taken, so the
    // second repeat must not get it again.
    Group2({NewOp(u"А"_s, 900), NewOp(u"Б"_s, 900), NewOp(u"В"_s, 5), NewOp(u"Г"_s, 5), NewOp(u"Д"_s, 2)});
    auto doc = Stored(2);
    EXPECT_TRUE(RenumberOpsDB(*doc));
    QList<int32_t> numbers;
    for (int32_t i = 1; i <= doc->NumberOpers; ++i)
        numbers << GetOpCodeNum(doc->o[i].OpCode);
    EXPECT_EQ(numbers, (QList<int32_t>{900, 801, 5, 1, 2}));
    EXPECT_FALSE(RenumberOpsDB(*doc));
}
} // namespace
