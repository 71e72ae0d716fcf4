// The node database dialogs offscreen on a database of two groups with three nodes each: deleting a node in
// each dialog, the node list's buttons and creation, the tree, and building a node from lines of the
// technology with its number, range and database write.
#include "nodedb_fixture.h"

#include "MkNodeDlg.h"
#include "NameNodeDlg.h"
#include "OpAddNodeDlg.h"
#include "OpNodDlg.h"
#include "dt_edit.h"
#include "dt_nodedb.h"
#include "dt_windows.h"

#include "d_damaged.h"
#include "dn_opsdb.h"

#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>

#include <unistd.h>

namespace
{
QStringList Items(const QListWidget *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

TEST_F(NodeDBTest, DeletingTheMiddleNodeMovesTheLastOneDownInEachDialog)
{
    const std::pair<const char *, std::function<void()>> dialogs[] = {
        {"node list",
         [] {
             TNameNodeDlg dlg;
             dlg.curgrp = 1;
             dlg.curnd = u"Карман"_s;
             dlg.show();
             EXPECT_EQ(CurNode, 2);
             Click(dlg, "DeleteBtn");
             EXPECT_EQ(Items(Find<QListWidget>(dlg, "ListBox1")), (QStringList{u"Вытачки"_s, u"Шлица"_s}));
         }},
        {"node tree",
         [] {
             TOpAddNodeDlg dlg;
             ASSERT_TRUE(dlg.SelectNode(u"Полочка"_s, u"Карман"_s));
             dlg.DeleteClick();
             QTreeWidgetItem *group = Find<QTreeWidget>(dlg, "TreeView1")->topLevelItem(0)->child(0);
             EXPECT_EQ(group->text(0), u"Полочка"_s);
             EXPECT_EQ(group->childCount(), 2);
         }},
        {"node creation",
         [] {
             TMkNodeDlg dlg;
             dlg.curnode->o.Edit(0).OpGroup = 1;
             dlg.newnod = false;
             dlg.show();
             auto *list = Find<QListWidget>(dlg, "ListBox1");
             const int row = Items(list).indexOf(u"Карман"_s);
             ASSERT_GE(row, 0);
             dlg.DeleteListedNode(row);
             EXPECT_EQ(Items(list), (QStringList{u"Вытачки"_s, u"Шлица"_s}));
         }},
    };
    for (const auto &[name, run] : dialogs) {
        SCOPED_TRACE(name);
        WriteDatabase();
        Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, u"Карман"_s);
        run();
        Dialogs().CheckAllUsed();
        EXPECT_EQ(NodesOf(1), (QStringList{u"Вытачки"_s, u"Шлица"_s}));
        auto node = std::make_unique<Ops>();
        ASSERT_TRUE(LoadGroupNode(1, 2, *node, false));
        EXPECT_EQ(node->NumberOpers, 3); // the former node 3 with its three operations
        EXPECT_FALSE(QFile::exists(GetNodeFileName(1, 3)));
        EXPECT_EQ(NodesOf(2), (QStringList{u"Воротник"_s, u"Манжета"_s, u"Пояс"_s}));
    }
}

TEST_F(NodeDBTest, NodeListButtonsAndCreation)
{
    TNameNodeDlg dlg;
    dlg.curgrp = 2;
    dlg.curnd = u"Манжета"_s;
    dlg.show();
    EXPECT_EQ(Items(Find<QListWidget>(dlg, "ListBox1")),
              (QStringList{u"Воротник"_s, u"Манжета"_s, u"Пояс"_s}));
    EXPECT_EQ(Items(Find<QListWidget>(dlg, "ListBox2")), (QStringList{u"Манжета 1"_s, u"Манжета 2"_s}));
    EXPECT_EQ(Find<QLabel>(dlg, "Label4")->text(), GetNodeFileName(2, 2));
    EXPECT_FALSE(Find<QPushButton>(dlg, "CreateBtn")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>(dlg, "ChangeBtn")->isEnabled());

    auto *name = Find<QLineEdit>(dlg, "Edit1");
    name->setText(u"  "_s);
    EXPECT_FALSE(Find<QPushButton>(dlg, "CreateBtn")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>(dlg, "DeleteBtn")->isEnabled());
    name->setText(u"Шлёвка"_s);
    // Created as the group's fourth node and opened in the node editor, which is closed unchanged.
    WhenModal<TOpNodDlg>([](TOpNodDlg &editor) {
        EXPECT_EQ(editor.NodeGroup(), 2);
        EXPECT_EQ(editor.NodeNumber(), 4);
        editor.reject();
    });
    Click(dlg, "CreateBtn");
    EXPECT_EQ(NodesOf(2), (QStringList{u"Воротник"_s, u"Манжета"_s, u"Пояс"_s, u"Шлёвка"_s}));
    EXPECT_EQ(NodesOf(1).size(), 3);
    EXPECT_FALSE(Find<QPushButton>(dlg, "CreateBtn")->isEnabled());

    // A full group takes no new node.
    QStringList full;
    for (int32_t i = 1; i <= MaxNodesInGroup; ++i)
        full << QString::number(i);
    EXPECT_FALSE(NameNodeButtons(full, u"new"_s).Create);
    full.removeLast();
    EXPECT_TRUE(NameNodeButtons(full, u"new"_s).Create);
}

TEST_F(NodeDBTest, TreeTakesOnlyNodeEntries)
{
    TOpAddNodeDlg dlg;
    auto *tree = Find<QTreeWidget>(dlg, "TreeView1");
    QTreeWidgetItem *root = tree->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(1)->text(0), u"Спинка"_s);
    EXPECT_EQ(root->child(1)->child(2)->text(0), u"Пояс"_s);

    // OK on a group takes nothing: the current node stays as it was.
    CurGroup = 1;
    CurNode = 3;
    tree->setCurrentItem(root->child(1));
    dlg.OKClick();
    EXPECT_EQ(dlg.result(), mrOk);
    EXPECT_FALSE(dlg.Taken);
    EXPECT_EQ(std::make_pair(CurGroup, CurNode), std::make_pair(1, 3));

    ASSERT_TRUE(dlg.SelectNode(u"Спинка"_s, u"Манжета"_s));
    EXPECT_TRUE(dlg.Taken);
    EXPECT_EQ(std::make_pair(CurGroup, CurNode), std::make_pair(2, 2));
    EXPECT_EQ(Items(Find<QListWidget>(dlg, "ListBox1")),
              (QStringList{u"Манжета"_s, u" Манжета 1"_s, u" Манжета 2"_s}));
    // The root after a node: the last node taken stands.
    tree->setCurrentItem(root);
    dlg.OKClick();
    EXPECT_EQ(std::make_pair(dlg.TakenGroup, dlg.TakenNode), std::make_pair(2, 2));
    EXPECT_EQ(dlg.curnode->o[0].OpName, u"Манжета"_s);
}

TEST_F(NodeDBTest, TreeWithoutGroupsSaysSo)
{
    QFile::remove(GetOpsDBFileName(1));
    QFile::remove(GetOpsDBFileName(2));
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok);
    TOpAddNodeDlg dlg;
    EXPECT_EQ(Find<QTreeWidget>(dlg, "TreeView1")->topLevelItem(0)->childCount(), 0);
}

class MkNodeTest : public NodeDBTest
{
protected:
    // Lines 1 and 2 operations, line 3 the header of node 5, lines 4..6 its operations.
    void SetUp() override
    {
        NodeDBTest::SetUp();
        ClearTechDoc(*CurOps);
        for (int32_t i = 1; i <= 6; ++i) {
            Op op = NewOp(u"op "_s + QString::number(i), i);
            op.OpNum = 10 * i;
            op.OpUchTime = 10;
            if (i == 3) {
                op.OpType = 2;
                op.OPNode = 5;
            }
            ASSERT_TRUE(InsertOpAt(*CurOps, i, op));
        }
    }
    static void Open(TMkNodeDlg &dlg, int32_t first, int32_t last)
    {
        dlg.FirstOper = first;
        dlg.LastOper = last;
        dlg.newnod = true;
        dlg.nodenum = 2;
        dlg.show();
    }
};

TEST_F(MkNodeTest, RangeWithAHeaderTakesItsOperationsOnly)
{
    TMkNodeDlg dlg;
    Open(dlg, 2, 6);
    EXPECT_EQ(dlg.curnode->NumberOpers, 4);
    EXPECT_EQ(Items(Find<QListWidget>(dlg, "ListBox2")),
              (QStringList{u"op 2"_s, u"op 4"_s, u"op 5"_s, u"op 6"_s}));
    EXPECT_EQ(Find<QLabel>(dlg, "Label5")->text(), u"20"_s);
    EXPECT_EQ(Find<QLabel>(dlg, "Label6")->text(), u"60"_s);
    // No name yet.
    EXPECT_FALSE(Find<QPushButton>(dlg, "OKBtn")->isEnabled());

    Find<QLineEdit>(dlg, "Edit3")->setText(u"3"_s);
    Click(dlg, "ApplyBtn");
    EXPECT_EQ(dlg.curnode->NumberOpers, 3);
    Find<QLineEdit>(dlg, "Edit1")->setText(u" Карман "_s);
    // The range starts on the node header: no node begins there.
    EXPECT_FALSE(Find<QPushButton>(dlg, "OKBtn")->isEnabled());
    Find<QLineEdit>(dlg, "Edit3")->setText(u"4"_s);
    Click(dlg, "OKBtn");
    EXPECT_EQ(dlg.result(), mrOk);
    // OK takes the range the boxes name, 4..6, though "Применить" last collected 3..6; the node's lines go
    // back to it.
    EXPECT_EQ(std::make_pair(dlg.CollectedFirst, dlg.CollectedLast), std::make_pair(4, 6));
    EXPECT_EQ(dlg.curnode->NumberOpers, 3);
    const Ops &node = *dlg.curnode;
    EXPECT_EQ(node.o[0].OpName, u"Карман"_s);
    EXPECT_EQ(node.o[0].OpType, 2);
    EXPECT_EQ(node.o[0].OpNum, 2);
    for (int32_t i = 0; i <= node.NumberOpers; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(node.o[i].OPNode, 2);
        EXPECT_EQ(node.o[i].OpGroup, 1);
        EXPECT_EQ(GetOpCodeVarText(node.o[i].OpCode), u"001"_s);
        EXPECT_EQ(GetOpCodeSubText(node.o[i].OpCode), u"002"_s);
        EXPECT_EQ(GetOpCodeNum(node.o[i].OpCode), i);
    }
}

TEST_F(MkNodeTest, RangePastTheTechnologyKeepsOkDisabled)
{
    TMkNodeDlg dlg;
    Open(dlg, 1, 2);
    Find<QLineEdit>(dlg, "Edit1")->setText(u"Узел"_s);
    EXPECT_TRUE(Find<QPushButton>(dlg, "OKBtn")->isEnabled());
    for (const char16_t *first : {u"7", u"900", u"30000"}) {
        SCOPED_TRACE(QString::fromUtf16(first).toStdString());
        Find<QLineEdit>(dlg, "Edit3")->setText(QString::fromUtf16(first));
        Find<QLineEdit>(dlg, "Edit4")->setText(u"20000"_s);
        EXPECT_FALSE(Find<QPushButton>(dlg, "OKBtn")->isEnabled());
        EXPECT_FALSE(Find<QPushButton>(dlg, "WriteDBBtn")->isEnabled());
        EXPECT_EQ(Find<QLabel>(dlg, "Label5")->text(), QString());
        EXPECT_EQ(Find<QLabel>(dlg, "Label6")->text(), QString());
    }
    // Typed 30000, past the range: the line stays the one typed before until OK holds it to the range.
    EXPECT_EQ(dlg.FirstOper, 900);
}

TEST_F(MkNodeTest, NodeNumberIsClampedToTheNodeRange)
{
    const std::pair<const char16_t *, int32_t> cases[] = {{u"0", 1}, {u"300", 255}, {u"17", 17}};
    for (const auto &[typed, stored] : cases) {
        SCOPED_TRACE(QString::fromUtf16(typed).toStdString());
        TMkNodeDlg dlg;
        Open(dlg, 1, 2);
        Find<QLineEdit>(dlg, "Edit1")->setText(u"Узел"_s);
        Find<QLineEdit>(dlg, "Edit5")->setText(QString::fromUtf16(typed));
        Click(dlg, "OKBtn");
        EXPECT_EQ(dlg.nodenum, stored);
        EXPECT_EQ(dlg.curnode->o[0].OpNum, stored);
        EXPECT_EQ(dlg.curnode->o[2].OPNode, stored);
    }
    // A node number that is no number is refused with a warning naming it, and the dialog stays open.
    TMkNodeDlg dlg;
    Open(dlg, 1, 2);
    Find<QLineEdit>(dlg, "Edit1")->setText(u"Узел"_s);
    Find<QLineEdit>(dlg, "Edit5")->setText(u"x"_s);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"x"_s);
    Click(dlg, "OKBtn");
    Dialogs().CheckAllUsed();
    EXPECT_NE(dlg.result(), mrOk);
    EXPECT_EQ(Find<QLineEdit>(dlg, "Edit5")->text(), u"x"_s);
}

TEST_F(MkNodeTest, WriteToTheDatabaseRefusesAKnownName)
{
    TMkNodeDlg dlg;
    Open(dlg, 1, 2);
    Find<QLineEdit>(dlg, "Edit1")->setText(u"Карман"_s);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, TechMsg(u"T1512"_s));
    Click(dlg, "WriteDBBtn");
    Dialogs().CheckAllUsed();
    EXPECT_FALSE(QFile::exists(GetNodeFileName(1, 4)));

    Find<QLineEdit>(dlg, "Edit1")->setText(u"Клапан"_s);
    Dialogs().ExpectBox(TMsgKind::Information, TMsgButton::Ok, u"Клапан"_s);
    Click(dlg, "WriteDBBtn");
    EXPECT_EQ(NodesOf(1), (QStringList{u"Вытачки"_s, u"Карман"_s, u"Шлица"_s, u"Клапан"_s}));
    EXPECT_EQ(Items(Find<QListWidget>(dlg, "ListBox1")).size(), 4);
    EXPECT_EQ(RegIni->ReadString(u"technolog"_s, u"curgroup"_s, QString()), u"Полочка"_s);
    // The node handed back to the technology is the one built, not the stored copy with its totals.
    EXPECT_EQ(dlg.curnode->o[0].OpPrice, 0.0f);
}

// "Записать в БД" stores the node as the next of its group's base, whatever "Номер узла" holds (that is the
// node's number in the technology): the box names the number the node took in the base, and says what the
// number typed stands for when the two differ.
TEST_F(MkNodeTest, WriteToTheDatabaseNamesTheNumberTheNodeTook)
{
    const std::pair<const char16_t *, bool> cases[] = {{u"2", true}, {u"4", false}};
    for (const auto &[typed, differs] : cases) {
        SCOPED_TRACE(QString::fromUtf16(typed).toStdString());
        TMkNodeDlg dlg;
        Open(dlg, 1, 2);
        Find<QLineEdit>(dlg, "Edit1")->setText(u"Клапан "_s + QString::fromUtf16(typed));
        Find<QLineEdit>(dlg, "Edit5")->setText(QString::fromUtf16(typed));
        Dialogs().ExpectBox(TMsgKind::Information, TMsgButton::Ok,
                            SubstInt(TechMsg(u"TMKNODEDBNUMBER"_s), 4));
        Click(dlg, "WriteDBBtn");
        Dialogs().CheckAllUsed();
        const QString techLine = SubstInt(TechMsg(u"TMKNODETECHNUMBER"_s), QString::fromUtf16(typed).toInt());
        EXPECT_EQ(Dialogs().Boxes().back().text.contains(techLine), differs)
            << Dialogs().Boxes().back().text.toStdString();
        EXPECT_EQ(NodesOf(1).value(3), u"Клапан "_s + QString::fromUtf16(typed));
        // The number typed is the node's own inside the stored node.
        auto stored = std::make_unique<Ops>();
        ASSERT_TRUE(LoadGroupNode(1, 4, *stored, false));
        EXPECT_EQ(stored->o[0].OpNum, QString::fromUtf16(typed).toInt());
        ASSERT_TRUE(QFile::remove(GetNodeFileName(1, 4)));
    }
}

// A node number that another node of the technology holds would join the two nodes into one: OK asks whether
// to take the free number it names, and No keeps the dialog open with the number typed. The node being
// edited keeps its own number without a question.
TEST_F(MkNodeTest, ANumberAnotherNodeHoldsIsTakenOnlyWithAWord)
{
    TMkNodeDlg dlg;
    Open(dlg, 1, 2);
    Find<QLineEdit>(dlg, "Edit1")->setText(u"Узел"_s);
    Find<QLineEdit>(dlg, "Edit5")->setText(u"5"_s);
    const QString taken = SubstInt(TechMsg(u"TMKNODETAKEN"_s), 5);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No, taken);
    Click(dlg, "OKBtn");
    Dialogs().CheckAllUsed();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_NE(dlg.result(), mrOk);
    EXPECT_EQ(Find<QLineEdit>(dlg, "Edit5")->text(), u"5"_s);
    // Node 5 holds lines 3..6; lines 1 and 2 belong to no node, so 1 is free.
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, SubstInt(TechMsg(u"TMKNODEFREE"_s), 1));
    Click(dlg, "OKBtn");
    Dialogs().CheckAllUsed();
    EXPECT_EQ(dlg.result(), mrOk);
    EXPECT_EQ(dlg.nodenum, 1);
    EXPECT_EQ(dlg.curnode->o[0].OpNum, 1);

    TMkNodeDlg edit;
    edit.newnod = false;
    edit.nodenum = 5;
    edit.FirstOper = 4;
    edit.LastOper = 6;
    edit.curnode->o.Edit(0).OpName = u"Узел 5"_s;
    edit.curnode->o.Edit(0).OpGroup = 1;
    edit.show();
    Click(edit, "OKBtn");
    EXPECT_EQ(edit.result(), mrOk);
    EXPECT_EQ(edit.nodenum, 5);
}

// A node file that is there but cannot be read (no rights, a folder in its place) is named when the list
// meets it, keeps its number in the list, and "Записать в БД" writes the new node after the last, never over
// it.
TEST_F(MkNodeTest, ANodeFileThatCannotBeReadIsNamedAndNeverWrittenOver)
{
    struct Case {
        const char *name;
        const char *reason;                         // the key of the reason the box gives
        std::function<bool(const QString &)> spoil; // false: the case cannot be made here
        std::function<void(const QString &)> mend;
    } const cases[] = {
        {"a folder in the file's place", "cmerrisdir",
         [](const QString &file) { return QFile::remove(file) && QDir().mkpath(file); },
         [](const QString &file) { QDir(file).removeRecursively(); }},
        // Root reads whatever the rights say.
        {"a file without read permission", "cmerraccess",
         [](const QString &file) { return geteuid() != 0 && QFile::setPermissions(file, QFile::WriteOwner); },
         [](const QString &file) { QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ForgetDamagedFiles();
        WriteDatabase();
        const QString first = GetNodeFileName(1, 1);
        const QByteArray before = ReadBytes(first);
        if (!c.spoil(first)) {
            c.mend(first);
            continue;
        }
        TMkNodeDlg dlg;
        Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, first);
        Open(dlg, 1, 2);
        Dialogs().CheckAllUsed();
        EXPECT_TRUE(Dialogs().Boxes().back().text.contains(SysMsg(QLatin1String(c.reason))))
            << Dialogs().Boxes().back().text.toStdString();
        EXPECT_EQ(Items(Find<QListWidget>(dlg, "ListBox1")),
                  (QStringList{UnreadNodeName, u"Карман"_s, u"Шлица"_s}));

        Find<QLineEdit>(dlg, "Edit1")->setText(u"Клапан"_s);
        Dialogs().ExpectBox(TMsgKind::Information, TMsgButton::Ok, u"Клапан"_s);
        Click(dlg, "WriteDBBtn");
        Dialogs().CheckAllUsed();
        EXPECT_EQ(NodesOf(1), (QStringList{UnreadNodeName, u"Карман"_s, u"Шлица"_s, u"Клапан"_s}));
        c.mend(first);
        if (QFileInfo(first).isFile()) {
            EXPECT_TRUE(ReadBytes(first) == before) << "the unreadable node was written over";
        }
        dlg.hide();
        QFile::remove(GetNodeFileName(1, 4));
    }
}

TEST_F(MkNodeTest, GroupComesFromTheHeaderOrTheSetting)
{
    WriteGroup(3, u"Рукав с длинным наименованием"_s, {});
    RegIni->WriteString(u"technolog"_s, u"curgroup"_s, u"Рукав с длинным "_s);
    TMkNodeDlg dlg;
    Open(dlg, 1, 2);
    EXPECT_EQ(Find<QLineEdit>(dlg, "Edit2")->text(), u"3"_s);
    dlg.hide();
    dlg.newnod = false;
    dlg.curnode->o.Edit(0).OpGroup = 2;
    dlg.show();
    EXPECT_EQ(Find<QLineEdit>(dlg, "Edit2")->text(), u"2"_s);
    EXPECT_FALSE(Find<QLineEdit>(dlg, "Edit3")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>(dlg, "ApplyBtn")->isEnabled());
}
} // namespace
