// The main window's Pick and Make node commands with their real dialogs, offscreen.
#include "mainwin_fixture.h"

#include "MkNodeDlg.h"
#include "OpPickDlg.h"
#include "dn_opsdb.h"
#include "dt_render.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextBlock>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <functional>

namespace
{
// Runs the window's own actions against real modal dialogs. A triggered action returns only once
// its dialog closes, so each test queues its dialog script with WhenModal first, then triggers the
// action and checks CurOps or the settings file.
class PickMainTest : public MainWinTest
{
protected:
    void SetUp() override
    {
        MainWinTest::SetUp();
        auto group = std::make_unique<Ops>();
        ClearAllOps(*group);
        // Entry 0 carries the group's own name and operations start at 1, so NumberOpers = 1
        // counts just o[1].
        group->o.Edit(0).OpName = QStringLiteral("Полочка");
        group->NumberOpers = 1;
        group->o.Renew(1, Line(QStringLiteral("Обметать срез"), 0));
        ASSERT_TRUE(SaveOpsGroup(1, *group));
    }
    template <class T> static void WhenModal(std::function<void(T &)> action)
    {
        // The zero timer fires once an event loop runs, here the dialog's own, so this must be
        // called before the trigger. The action is captured by copy because the parameter is gone
        // by then. A failed ASSERT leaves just the lambda; the test body goes on.
        QTimer::singleShot(0, [action] {
            auto *dialog = dynamic_cast<T *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            action(*dialog);
        });
    }
    template <class T> static T *Find(QWidget &w, const char *name)
    {
        T *child = w.findChild<T *>(QLatin1String(name));
        // EXPECT, since ASSERT cannot be used in a function that returns a value.
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
};

TEST_F(PickMainTest, PickAppendsTheChosenOperation)
{
    WriteAutosaveOf({1, 2});
    InstallEditorWindows();
    TdTech &w = Open();
    w.show();
    ASSERT_TRUE(Act("PickItem")->isEnabled());
    ASSERT_TRUE(Act("ToolButton18")->isEnabled());
    WhenModal<TOpPickDlg>([](TOpPickDlg &pick) {
        Find<QListWidget>(pick, "ListBox1")->item(0)->setSelected(true);
        Find<QPushButton>(pick, "InsBtn")->click();
        Find<QPushButton>(pick, "OKBtn")->click();
    });
    Act("PickItem")->trigger();
    // Two autosaved operations plus the picked one: it lands at the end as o[3] and is numbered 3.
    ASSERT_EQ(CurOps->NumberOpers, 3);
    EXPECT_EQ(CurOps->o[3].OpName, QStringLiteral("Обметать срез"));
    EXPECT_EQ(CurOps->o[3].OpNum, 3);
    EXPECT_TRUE(TechModified);
}

// The dialog opened from the main window on a home that keeps no place of it, once it is up and active, and left
// at once by OK (its question answered Yes), Enter or Esc: the settings file stays byte for byte. The program's
// own placing of the window (grown to show its body, over its owner) is no place the user gave it.
TEST_F(PickMainTest, AnUntouchedOkEnterOrEscStoresNothing)
{
    WriteAutosaveOf({1, 2});
    InstallEditorWindows();
    TdTech &w = Open();
    w.show();
    // OK on nothing picked asks whether to close: Yes.
    const auto press = [this](TOpPickDlg &pick, Qt::Key key) {
        // With no focused child the key goes to the dialog itself.
        QWidget *focus = pick.focusWidget() ? pick.focusWidget() : &pick;
        auto *ok = Find<QPushButton>(pick, "OKBtn");
        // Return presses OK just when OK is the default button or has the focus; the question is
        // expected in that case alone, and not for Esc.
        if (key == Qt::Key_Return && (ok->isDefault() || focus == ok))
            Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
        QTest::keyClick(focus, key);
    };
    const std::pair<const char *, std::function<void(TOpPickDlg &)>> ways[] = {
        {"OK",
         [this](TOpPickDlg &pick) {
             Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
             Find<QPushButton>(pick, "OKBtn")->click();
         }},
        {"Enter", [press](TOpPickDlg &pick) { press(pick, Qt::Key_Return); }},
        {"Esc", [press](TOpPickDlg &pick) { press(pick, Qt::Key_Escape); }},
    };
    // The second round repeats all three ways in the same window, so something kept from an
    // earlier showing would be noticed too.
    for (int round = 1; round <= 2; ++round)
        for (const auto &[name, leave] : ways) {
            SCOPED_TRACE(std::string(name) + ", showing " + std::to_string(round));
            QFile file(RegistryFile());
            // A missing file reads as empty, so one newly created with content also fails the
            // comparison.
            const QByteArray before = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            // A QFile that is still open cannot be opened again for the second read.
            file.close();
            WhenModal<TOpPickDlg>([leave](TOpPickDlg &pick) {
                EXPECT_TRUE(QTest::qWaitFor([&pick] { return pick.isActiveWindow(); }, 2000));
                leave(pick);
                // A key that did not close the dialog must not leave trigger() waiting in its
                // modal loop.
                if (pick.isVisible())
                    pick.reject();
            });
            Act("PickItem")->trigger();
            const QByteArray after = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            file.close();
            EXPECT_EQ(after.toStdString(), before.toStdString());
        }
}

TEST_F(PickMainTest, MakeNodeOverTheMarkedLines)
{
    WriteAutosaveOf({1, 2, 3});
    InstallEditorWindows();
    TdTech &w = Open();
    w.show();
    // Lines 1 and 2 marked in the view.
    QTextDocument *text = w.MainTech->document();
    // RowToViewLine counts from 1, findBlockByNumber from 0.
    const QTextBlock first = text->findBlockByNumber(RowToViewLine(w.TechText, 1) - 1);
    const QTextBlock last = text->findBlockByNumber(RowToViewLine(w.TechText, 2) - 1);
    QTextCursor c(text);
    c.setPosition(first.position());
    // A block's length includes its paragraph separator: a block at 20 with 11 characters has
    // length 12, and the selection ends at 31, still on that line.
    c.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
    w.MainTech->setTextCursor(c);
    w.UpdatePopupStates();
    ASSERT_TRUE(Act("MakeNodeItem")->isEnabled());
    WhenModal<TMkNodeDlg>([](TMkNodeDlg &dlg) {
        EXPECT_EQ(Find<QLineEdit>(dlg, "Edit3")->text(), QStringLiteral("1"));
        EXPECT_EQ(Find<QLineEdit>(dlg, "Edit4")->text(), QStringLiteral("2"));
        Find<QLineEdit>(dlg, "Edit1")->setText(QStringLiteral("Карман"));
        Find<QPushButton>(dlg, "OKBtn")->click();
    });
    Act("MakeNodeItem")->trigger();
    // Three lines plus the node's heading: the heading takes o[1], the marked lines move to 2 and
    // 3, the unmarked one to 4.
    ASSERT_EQ(CurOps->NumberOpers, 4);
    EXPECT_EQ(CurOps->o[1].OpType, 2);
    EXPECT_EQ(CurOps->o[1].OpName, QStringLiteral("Карман"));
    // The node's number is not fixed here; it must be nonzero and shared by heading and members,
    // while 0 marks a line outside it.
    const uint8_t node = CurOps->o[1].OPNode;
    EXPECT_NE(node, 0);
    EXPECT_EQ(CurOps->o[2].OPNode, node);
    EXPECT_EQ(CurOps->o[3].OPNode, node);
    EXPECT_EQ(CurOps->o[4].OPNode, 0);
}
} // namespace
