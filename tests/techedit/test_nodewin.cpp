// The node editor and the pick dialog offscreen: the editor writes the node it was opened on whatever the
// pick dialog or the node tree did to the current group and node; reading another node's operations; the
// card's selection, moves and closing; picking by source with the memo menu.
#include "nodedb_fixture.h"

#include "MkNodeDlg.h"
#include "NameNodeDlg.h"
#include "OpAddNodeDlg.h"
#include "OpNodDlg.h"
#include "OpPickDlg.h"
#include "OperDlgN.h"
#include "d_damaged.h"
#include "dn_globl.h"
#include "dt_techset.h"
#include "dt_windows.h"
#include "p_path.h"

#include "file_size_limit.h"
#include "text_columns.h"

#include <QAction>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QTextBlock>
#include <QTreeWidget>

namespace
{
class NodeEditorTest : public NodeDBTest
{
protected:
    void SetUp() override
    {
        NodeDBTest::SetUp();
        TechSet1.fill(false);
        TechSet1[2] = true;
        // The settings files the editor writes go into the test's own work folder.
        WorkDir = Work();
    }
    // The editor opened as the node list opens it: the node loaded, the current group and node set.
    static void OpenOn(TOpNodDlg &editor, int32_t g, int32_t n)
    {
        ASSERT_TRUE(LoadGroupNode(g, n, *NodeOps, false));
        CurGroup = g;
        CurNode = n;
        editor.show();
    }
    static QByteArray FileBytes(int32_t g, int32_t n) { return ReadBytes(GetNodeFileName(g, n)); }
    static QStringList NodeNamesOf(const Ops &doc)
    {
        QStringList names;
        for (int32_t i = 1; i <= doc.NumberOpers; ++i)
            names << doc.o[i].OpName;
        return names;
    }
};

TEST_F(NodeEditorTest, QuickPickInAnotherGroupStillWritesTheOwnNode)
{
    TOpNodDlg editor;
    OpenOn(editor, 1, 2);
    const QByteArray otherGroup = FileBytes(2, 2);
    // The pick dialog moves to the second group's tab and picks its operation there.
    WhenModal<TOpPickDlg>([](TOpPickDlg &pick) {
        Find<QTabBar>(pick, "TabControl1")->setCurrentIndex(1);
        EXPECT_EQ(CurGroup, 2);
        Find<QListWidget>(pick, "ListBox1")->item(0)->setSelected(true);
        pick.PickSelected();
        pick.OKClick();
    });
    editor.QuickPickClick();
    EXPECT_EQ(CurGroup, 2);
    EXPECT_TRUE(editor.changed);
    EXPECT_EQ(NodeNamesOf(*NodeOps), (QStringList{u"Карман 1"_s, u"Карман 2"_s, u"Стачать средний шов"_s}));
    // The node file exists: the overwrite question comes first.
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, u"Карман"_s);
    editor.Action(u"WriteNodeBtn"_s)->trigger();
    EXPECT_FALSE(editor.changed);
    EXPECT_EQ(FileBytes(2, 2), otherGroup);
    auto stored = std::make_unique<Ops>();
    ASSERT_TRUE(LoadGroupNode(1, 2, *stored, false));
    EXPECT_EQ(stored->o[0].OpName, u"Карман"_s);
    EXPECT_EQ(stored->NumberOpers, 3);
    // The group setting now names the tab the pick closed on.
    EXPECT_EQ(RegIni->ReadString(u"technolog"_s, u"curgroup"_s, QString()), u"Спинка"_s);
}

TEST_F(NodeEditorTest, ReadingANodeTakesOverItsOperationsOnlyWhenOneWasTaken)
{
    TOpNodDlg editor;
    OpenOn(editor, 1, 3);
    const QStringList own = NodeNamesOf(*NodeOps);
    struct Case {
        const char *name;
        std::function<void(TOpAddNodeDlg &)> act;
        QStringList lines;
    };
    const Case cases[] = {
        {"cancelled", [](TOpAddNodeDlg &d) { d.reject(); }, own},
        {"OK on the root",
         [](TOpAddNodeDlg &d) {
             auto *tree = Find<QTreeWidget>(d, "TreeView1");
             tree->setCurrentItem(tree->topLevelItem(0));
             d.OKClick();
         },
         own},
        {"OK on a group",
         [](TOpAddNodeDlg &d) {
             auto *tree = Find<QTreeWidget>(d, "TreeView1");
             tree->setCurrentItem(tree->topLevelItem(0)->child(1));
             d.OKClick();
         },
         own},
        {"double click on a node",
         [](TOpAddNodeDlg &d) {
             ASSERT_TRUE(d.SelectNode(u"Спинка"_s, u"Манжета"_s));
             d.GetNode();
         },
         {u"Манжета 1"_s, u"Манжета 2"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WhenModal<TOpAddNodeDlg>(c.act);
        editor.ReadNodeClick();
        EXPECT_EQ(NodeNamesOf(*NodeOps), c.lines);
        EXPECT_EQ(editor.changed, c.lines != own);
        EXPECT_EQ(NodeOps->o[0].OpName, u"Шлица"_s);
        EXPECT_EQ(std::make_pair(CurGroup, CurNode), std::make_pair(1, 3));
    }
    // Closing asks; Cancel stays, Yes writes the node where it was opened.
    Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::Cancel);
    editor.Action(u"ExitBtn"_s)->trigger();
    EXPECT_TRUE(editor.isVisible());
    Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::Yes);
    editor.close();
    EXPECT_FALSE(editor.isVisible());
    auto stored = std::make_unique<Ops>();
    ASSERT_TRUE(LoadGroupNode(1, 3, *stored, false));
    EXPECT_EQ(stored->o[0].OpName, u"Шлица"_s);
    EXPECT_EQ(NodeNamesOf(*stored), (QStringList{u"Манжета 1"_s, u"Манжета 2"_s}));
    EXPECT_EQ(NodesOf(2), (QStringList{u"Воротник"_s, u"Манжета"_s, u"Пояс"_s}));
}

// "Изменить операцию" left by OK without an edit, or with the figures typed back as they show, leaves the node
// as it was: nothing is asked on leaving and nothing written; an edit is asked about.
TEST_F(NodeEditorTest, AnOperationLeftAsItWasChangesNothing)
{
    TOpNodDlg editor;
    OpenOn(editor, 2, 3);
    const QByteArray before = FileBytes(2, 3);
    editor.SelectAt(editor.Card().FirstLine[1], 5);
    ASSERT_EQ(editor.SelectedOp(), 1);
    for (const bool respelt : {false, true}) {
        SCOPED_TRACE(respelt ? "figures typed back" : "untouched");
        WhenModal<TOpDlg>([respelt](TOpDlg &dlg) {
            if (respelt)
                for (const char *name : {"Edit14", "LabeledEdit7", "Edit12", "LabeledEdit1"}) {
                    auto *box = Find<QLineEdit>(dlg, name);
                    const QString again =
                        box->text().contains(u'.') ? box->text() + u'0' : u'0' + box->text();
                    box->setText(again);
                    emit box->textEdited(again);
                }
            Find<QPushButton>(dlg, "OKBtn")->click();
        });
        editor.EditOpClick();
        EXPECT_FALSE(editor.changed);
    }
    WhenModal<TOpDlg>([](TOpDlg &dlg) {
        auto *time = Find<QLineEdit>(dlg, "LabeledEdit7");
        time->setText(u"77"_s);
        emit time->textEdited(time->text());
        Find<QPushButton>(dlg, "OKBtn")->click();
    });
    editor.EditOpClick();
    EXPECT_TRUE(editor.changed);
    Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::No, TechMsg(u"T1469"_s));
    editor.reject();
    EXPECT_EQ(FileBytes(2, 3), before);
}

TEST_F(NodeEditorTest, CardSelectionMovesAndDeletes)
{
    TOpNodDlg editor;
    OpenOn(editor, 2, 3);
    EXPECT_FALSE(editor.Action(u"EditOpBtn"_s)->isEnabled());
    EXPECT_FALSE(editor.Action(u"PrintSetBtn"_s)->isEnabled()); // no print settings dialog yet
    EXPECT_TRUE(editor.windowTitle().contains(u"Пояс"_s));
    EXPECT_TRUE(editor.windowTitle().contains(u"Спинка"_s));
    const TNodeCard &card = editor.Card();
    // A click in the line of the card's second operation selects it.
    auto *memo = Find<QPlainTextEdit>(editor, "Memo1");
    QTextCursor at(memo->document()->findBlockByNumber(card.FirstLine[2]));
    at.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 3);
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, memo->cursorRect(at).center());
    EXPECT_EQ(editor.SelectedOp(), 2);
    // The heading selects nothing.
    editor.SelectAt(2, 3);
    EXPECT_EQ(editor.SelectedOp(), 0);
    EXPECT_FALSE(editor.Action(u"DelOpBtn"_s)->isEnabled());

    editor.SelectAt(card.FirstLine[1], 12);
    ASSERT_EQ(editor.SelectedOp(), 1);
    EXPECT_TRUE(editor.Action(u"EditOpBtn"_s)->isEnabled());
    EXPECT_EQ(Find<QPlainTextEdit>(editor, "Memo1")->textCursor().selectedText().size(), 12);
    // Ctrl+Down in the card moves the operation under the caret.
    QTest::keyClick(memo, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(NodeNamesOf(*NodeOps), (QStringList{u"Пояс 2"_s, u"Пояс 1"_s, u"Пояс 3"_s}));
    EXPECT_TRUE(editor.changed);
    EXPECT_EQ(editor.SelectedOp(), 2);
    editor.MoveSelected(+1);
    editor.MoveSelected(+1); // past the end: stays last
    EXPECT_EQ(NodeNamesOf(*NodeOps), (QStringList{u"Пояс 2"_s, u"Пояс 3"_s, u"Пояс 1"_s}));
    EXPECT_EQ(editor.SelectedOp(), 3);

    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No, u"1"_s);
    editor.DeleteOpClick();
    EXPECT_EQ(NodeOps->NumberOpers, 3);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
    editor.DeleteOpClick();
    EXPECT_EQ(NodeNamesOf(*NodeOps), (QStringList{u"Пояс 2"_s, u"Пояс 3"_s}));
    EXPECT_EQ(editor.SelectedOp(), 0);

    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
    editor.SortClick();
    EXPECT_EQ(NodeNamesOf(*NodeOps), (QStringList{u"Пояс 2"_s, u"Пояс 3"_s}));
    // Every line goes only when the user says so; Enter keeps them, as every delete's question does.
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No, TechMsg(u"TNODEDELALL"_s));
    editor.DeleteAllClick();
    EXPECT_EQ(NodeOps->NumberOpers, 2);
    EXPECT_EQ(Dialogs().Boxes().back().defaultButton, TMsgButton::No);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, TechMsg(u"TNODEDELALL"_s));
    editor.DeleteAllClick();
    EXPECT_EQ(NodeOps->NumberOpers, 0);
    EXPECT_EQ(NodeOps->o[0].OpName, u"Пояс"_s);
    EXPECT_FALSE(editor.Action(u"WriteNodeBtn"_s)->isEnabled());
    EXPECT_FALSE(editor.Action(u"SortBtn"_s)->isEnabled());
    // Closing with No leaves the file as it was; so does Enter, the question's default: the node as the
    // editor leaves it has no operations.
    const QByteArray before = FileBytes(2, 3);
    Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::No, TechMsg(u"T1469"_s));
    editor.reject();
    EXPECT_EQ(FileBytes(2, 3), before);
    EXPECT_EQ(Dialogs().Boxes().back().defaultButton, TMsgButton::No);
}

// A node file of the group that cannot be read (a folder in its place) is counted but not listed by the
// pick dialog's node source: the user is told which file and why. The node list names such a file the first
// time it meets it; met before, the dialog names it itself, once while it is shown, not at every rebuild.
TEST_F(NodeEditorTest, PickDialogNamesTheNodesItLeavesOut)
{
    RegIni->WriteString(u"technolog"_s, u"curgroup"_s, u"Спинка"_s);
    const QString file = GetNodeFileName(2, 2);
    for (const bool metBefore : {true, false}) {
        SCOPED_TRACE(metBefore ? "met before" : "met first here");
        ForgetDamagedFiles();
        WriteDatabase();
        ASSERT_TRUE(QFile::remove(file) && QDir().mkpath(file));
        if (metBefore) {
            QStringList names;
            Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, file);
            ListGroupNodes(2, names);
        }
        TOpPickDlg pick;
        pick.show();
        Dialogs().ExpectBox(metBefore ? TMsgKind::Warning : TMsgKind::Error, TMsgButton::Ok, file);
        Find<QRadioButton>(pick, "RadioButton2")->click();
        Dialogs().CheckAllUsed();
        EXPECT_TRUE(Dialogs().Boxes().back().text.contains(SysMsg(u"cmerrisdir"_s)))
            << Dialogs().Boxes().back().text.toStdString();
        EXPECT_EQ(Find<QListWidget>(pick, "ListBox1")->count(), 2);
        EXPECT_EQ(Find<QLabel>(pick, "Label2")->text(), ColonText(TechMsg(u"T1012"_s)) + u"3"_s);
        // Sorted by name: the list is built again, and nothing more is said.
        Find<QRadioButton>(pick, "FirstKeyNameOper")->click();
        EXPECT_EQ(Find<QListWidget>(pick, "ListBox1")->count(), 2);
        pick.reject();
        QDir(file).removeRecursively();
    }
}

TEST_F(NodeEditorTest, PickDialogSourcesAndMemoMenu)
{
    RegIni->WriteString(u"technolog"_s, u"curgroup"_s, u"Спинка"_s);
    TOpPickDlg pick;
    pick.show();
    EXPECT_EQ(CurGroup, 2);
    auto *list = Find<QListWidget>(pick, "ListBox1");
    ASSERT_EQ(list->count(), 1);
    EXPECT_TRUE(list->item(0)->text().endsWith(u"Стачать средний шов"_s));

    // The node database of the group, by name: three nodes; two picked at once.
    Find<QRadioButton>(pick, "RadioButton2")->click();
    EXPECT_FALSE(Find<QRadioButton>(pick, "FirstKeyTypeWork")->isEnabled());
    EXPECT_TRUE(Find<QRadioButton>(pick, "FirstKeyNameOper")->isEnabled());
    EXPECT_FALSE(Find<QRadioButton>(pick, "SecondKeyNode")->isEnabled());
    ASSERT_EQ(list->count(), 3);
    list->item(0)->setSelected(true);
    list->item(2)->setSelected(true);
    pick.PickSelected();
    EXPECT_EQ(Find<QPlainTextEdit>(pick, "Memo1")->toPlainText(), u"n   2 : Воротник\nn   6 : Пояс"_s);
    EXPECT_FALSE(Find<QLabel>(pick, "StatOutput")->text().isEmpty());
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, u"1"_s);
    pick.DeleteMemoLine(1);
    EXPECT_EQ(Find<QPlainTextEdit>(pick, "Memo1")->toPlainText(), u"n   4 : Пояс"_s);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No);
    pick.ClearMemo();
    EXPECT_EQ(pick.Picks.PickOpers->NumberOpers, 4);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
    pick.ClearMemo();
    EXPECT_EQ(pick.Picks.non, 0);
    EXPECT_EQ(Find<QLabel>(pick, "StatOutput")->text(), QString());

    // OK with nothing picked asks first; No stays open.
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No);
    pick.OKClick();
    EXPECT_TRUE(pick.isVisible());
    // Every kind box cleared: the operations database lists nothing of kind 2.
    Find<QRadioButton>(pick, "RadioButton1")->click();
    for (const char *kind : {"FP1", "FM1", "FC1", "FA1", "FY1", "FN1"})
        Find<QCheckBox>(pick, kind)->click();
    EXPECT_EQ(list->count(), 0);
    Find<QCheckBox>(pick, "FM1")->click();
    EXPECT_EQ(list->count(), 1);
}
} // namespace

namespace
{
// Every dialog fits a 1366 x 768 screen: its smallest layout is within it, and shown on the (smaller)
// offscreen screen its buttons stay inside the window.
TEST_F(NodeEditorTest, DialogsFitTheScreenWithTheirButtonsVisible)
{
    ASSERT_TRUE(LoadGroupNode(1, 1, *NodeOps, false));
    const std::pair<std::function<QDialog *()>, QStringList> dialogs[] = {
        {[] { return new TOpPickDlg; }, {u"OKBtn"_s, u"CancelBtn"_s, u"InsBtn"_s}},
        {[] { return new TOpAddNodeDlg; }, {u"OKBtn"_s, u"CancelBtn"_s}},
        {[] { return new TNameNodeDlg; }, {u"ExitBtn"_s, u"CreateBtn"_s}},
        {[] { return new TMkNodeDlg; }, {u"OKBtn"_s, u"WriteDBBtn"_s}},
        {[] { return new TOpNodDlg; }, {}},
    };
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // A place saved on a larger screen is brought onto this one.
    RegIni->WriteInteger(u"technolog"_s, u"pickdlgwidth"_s, 3000);
    RegIni->WriteInteger(u"technolog"_s, u"pickdlgheight"_s, 2000);
    RegIni->WriteInteger(u"technolog"_s, u"pickdlgleft"_s, -400);
    RegIni->WriteInteger(u"technolog"_s, u"pickdlgtop"_s, 5000);
    for (const auto &[make, buttons] : dialogs) {
        std::unique_ptr<QDialog> dlg(make());
        SCOPED_TRACE(dlg->objectName().toStdString() + " ");
        dlg->show();
        const QSize least = dlg->minimumSizeHint();
        EXPECT_LE(least.width(), 1366);
        EXPECT_LE(least.height(), 768);
        EXPECT_LE(dlg->width(), std::max(screen.width(), least.width()));
        EXPECT_LE(dlg->height(), std::max(screen.height(), least.height()));
        EXPECT_TRUE(screen.contains(dlg->geometry().topLeft()));
        for (const QString &name : buttons) {
            auto *b = dlg->findChild<QPushButton *>(name);
            ASSERT_NE(b, nullptr);
            EXPECT_TRUE(b->isVisible()) << name.toStdString();
            EXPECT_TRUE(dlg->rect().contains(QRect(b->mapTo(dlg.get(), QPoint(0, 0)), b->size())))
                << name.toStdString();
        }
    }
}
} // namespace

namespace
{
TEST_F(NodeEditorTest, PrintSettingsCancelPutsTheSwitchesBack)
{
    QDir().mkpath(WorkDir);
    bool cancel = true;
    TechWindows.OpSet1Dlg = [&cancel] {
        TechSet1[2] = false;
        TechSet1[8] = true;
        return cancel ? mrCancel : mrOk;
    };
    TOpNodDlg editor;
    OpenOn(editor, 1, 2);
    ASSERT_TRUE(editor.Action(u"PrintSetBtn"_s)->isEnabled());
    const QStringList card = editor.Card().Lines;
    editor.PrintSetClick();
    EXPECT_TRUE(TechSet1[2]);
    EXPECT_FALSE(TechSet1[8]);
    EXPECT_EQ(editor.Card().Lines, card);
    cancel = false;
    editor.PrintSetClick();
    EXPECT_FALSE(TechSet1[2]);
    EXPECT_NE(editor.Card().Lines, card);
    EXPECT_TRUE(QFile::exists(ResolveCase(GetTechSetFileName())));
    TechWindows = TTechWindows();
}
} // namespace

namespace
{
// A node that cannot be written when the editor is left with "Да" keeps the editor open with its edits: the
// writer names the file and its reason once, and the next exit asks again. The print settings' OK with a
// settings file that cannot be written says so too.
TEST_F(NodeEditorTest, AWriteThatFailsKeepsTheEditorOpenWithItsEdits)
{
    QDir().mkpath(WorkDir);
    TOpNodDlg editor;
    OpenOn(editor, 2, 3);
    editor.SelectAt(editor.Card().FirstLine[1], 1);
    ASSERT_EQ(editor.SelectedOp(), 1);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
    editor.DeleteOpClick();
    ASSERT_EQ(NodeNamesOf(*NodeOps), (QStringList{u"Пояс 2"_s, u"Пояс 3"_s}));
    const QByteArray before = FileBytes(2, 3);
    {
        const FileSizeLimit full(16);
        Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::Yes, TechMsg(u"T1469"_s));
        Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, GetNodeFileName(2, 3));
        editor.Action(u"ExitBtn"_s)->trigger();
    }
    EXPECT_TRUE(editor.isVisible());
    EXPECT_TRUE(editor.changed);
    EXPECT_EQ(NodeNamesOf(*NodeOps), (QStringList{u"Пояс 2"_s, u"Пояс 3"_s}));
    EXPECT_EQ(FileBytes(2, 3), before);
    EXPECT_EQ(Dialogs().Boxes().back().text.count(GetNodeFileName(2, 3)), 1);

    // Written now: the editor closes.
    Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::Yes, TechMsg(u"T1469"_s));
    editor.Action(u"ExitBtn"_s)->trigger();
    EXPECT_FALSE(editor.isVisible());
    EXPECT_NE(FileBytes(2, 3), before);

    TechWindows.OpSet1Dlg = [] { return mrOk; };
    OpenOn(editor, 2, 3);
    const QString settings = GetTechSetFileName();
    ASSERT_TRUE(QDir().mkpath(settings)); // a folder where the file should be
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok,
                        SubstStr(SysMsg(u"cm012"_s), settings) + u'\n' +
                            SubstStr(SysMsg(u"cmerrreason"_s), SysMsg(u"cmerrisdir"_s)));
    editor.Action(u"PrintSetBtn"_s)->trigger();
    TechWindows = TTechWindows();
}
} // namespace

namespace
{
// Names of right-to-left and East Asian letters in the node card: every figure and caption stands where it
// stands with Latin names, drawn there whatever face draws the names.
TEST_F(NodeEditorTest, TheCardKeepsItsColumnsWhateverTheNamesLetters)
{
    for (const int32_t k : {8, 13, 19, 20, 21, 22, 23, 29})
        TechSet1[std::size_t(k)] = true;
    TOpNodDlg editor;
    OpenOn(editor, 1, 3);
    auto *memo = editor.findChild<QPlainTextEdit *>(u"Memo1"_s);
    ASSERT_NE(memo, nullptr);
    const auto drawn = [&](const QString &machine, const QString &second, const QString &name) {
        for (int32_t i = 1; i <= NodeOps->NumberOpers; ++i) {
            Op &line = NodeOps->o.Edit(std::size_t(i));
            line.OpMachName = machine;
            line.OpAddMh1 = second;
            line.OpName = name;
        }
        editor.BuildCard();
        return DrawnLines(*memo);
    };
    const QString names[][3] = {
        {u"آلة"_s, u"آلة 2"_s, u"درز جانبي لاصق"_s},
        {u"מכונה"_s, u"מכונה CNC"_s, u"תפר צד"_s},
        {u"縫製機"_s, u"CNC מכונה"_s, u"中文 תפר"_s},
    };
    for (const auto &n : names) {
        SCOPED_TRACE(n[0].toStdString());
        const TDrawnLines latin = drawn(LatinStandIn(n[0]), LatinStandIn(n[1]), LatinStandIn(n[2]));
        EXPECT_TRUE(StandAsWithLatinNames(latin, drawn(n[0], n[1], n[2]), 1));
    }
}
} // namespace
