// What the main window stores against what it shows, on a home laid out from data/ with the program's own
// dialogs: after Write or Export the view shows what Read or Import brings back, a document numbered node by
// node is stored node by node, the first Undo after Write undoes the last edit, and numbers taken from codes
// that hold none leave the lines' numbers as they are.
#include "mainwin_fixture.h"

#include "dt_windows.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDirIterator>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <tuple>

namespace
{

// A line as the user tells it apart: kind, name, number and node.
using TRow = std::tuple<int32_t, QString, int32_t, int32_t>;

std::vector<TRow> Rows(const Ops &doc)
{
    std::vector<TRow> rows;
    for (int32_t i = 1; i <= doc.NumberOpers; ++i) {
        const Op &op = doc.o[std::size_t(i)];
        rows.emplace_back(op.OpType, op.OpName, op.OpNum, op.OPNode);
    }
    return rows;
}

int32_t LineOf(const QString &name)
{
    for (int32_t i = 1; i <= CurOps->NumberOpers; ++i)
        if (CurOps->o[std::size_t(i)].OpName == name)
            return i;
    ADD_FAILURE() << "no line " << name.toStdString();
    return 0;
}

// Runs the action once the next modal loop has started, on the dialog it shows.
void WhenModal(std::function<void(QDialog &)> action)
{
    QTimer::singleShot(0, [action = std::move(action)] {
        auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        action(*dlg);
    });
}

// Clicks a button of a dialog; one that cannot be clicked fails the test and closes the dialog, so that the
// modal loop ends.
void Click(QDialog &dlg, const char *name)
{
    auto *button = dlg.findChild<QPushButton *>(QLatin1String(name));
    if (button && button->isEnabled()) {
        button->click();
        return;
    }
    ADD_FAILURE() << name << " cannot be clicked";
    dlg.reject();
}

} // namespace

class MainWinStoreTest : public MainWinTest
{
protected:
    void SetUp() override
    {
        MainWinTest::SetUp();
        // A first start's home, the sample technology autosaved.
        LayOutDefaultData();
        InstallEditorWindows();
        Open().show();
        ASSERT_EQ(CurOps->CurMod->dp.cm.name, QStringLiteral("SKIRT01"));
    }

    QString View() const { return Win->MainTech->toPlainText(); }

    // Write through the write dialog, as technology k of the sample model.
    void WriteAs(int32_t k)
    {
        WhenModal([k](QDialog &dlg) {
            dlg.findChild<QComboBox *>(QStringLiteral("ComboBox3"))->setEditText(QString::number(k));
            Click(dlg, "BitBtn1");
        });
        Act("WriteItem")->trigger();
    }

    // Read technology k of the sample model through the read dialog.
    void ReadBack(int32_t k)
    {
        WhenModal([k](QDialog &dlg) {
            auto *techs = dlg.findChild<QListWidget *>(QStringLiteral("ListBox2"));
            const QList<QListWidgetItem *> items = techs->findItems(QString::number(k), Qt::MatchExactly);
            ASSERT_EQ(items.size(), 1);
            techs->setCurrentItem(items[0]);
            emit techs->itemClicked(items[0]);
            Click(dlg, "BitBtn1");
        });
        Act("ReadItem")->trigger();
    }

    void ExportTo(const QString &file)
    {
        Dialogs().ExpectFile(file, 1);
        Act("ExportItem")->trigger();
    }

    void Import(const QString &file)
    {
        Dialogs().ExpectFile(file);
        Act("ImportItem")->trigger();
    }

    // The caret on a line, as a click there leaves it.
    void ClickLine(int32_t line)
    {
        Win->SelectRowInView(line);
        Win->ViewMouseUp();
    }

    void CtrlDown(int32_t line)
    {
        Win->SelectRowInView(line);
        QTest::keyClick(Win->MainTech, Qt::Key_Down, Qt::ControlModifier);
    }

    // Adds a line through the menu and the operation dialog, before the line clicked last.
    void AddLine(const QString &name)
    {
        WhenModal([name](QDialog &dlg) {
            dlg.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))->setPlainText(name);
            auto *time = dlg.findChild<QLineEdit *>(QStringLiteral("LabeledEdit7"));
            time->setText(QStringLiteral("40"));
            emit time->textEdited(time->text());
            Click(dlg, "OKBtn");
        });
        Act("AddItem")->trigger();
    }
};

// A line added before the first line of node 2 (it takes the number 3 and the node it is shown in, so it is
// stored first in node 2, not after operation 3 of node 1) and a line moved with Ctrl+Down: once written or
// exported, the window shows them where they were, which is what reading the file back shows.
TEST_F(MainWinStoreTest, AfterWriteOrExportTheViewIsWhatReadingBackGives)
{
    const struct {
        const char *name;
        std::function<void()> store, readBack;
    } cases[] = {
        {"Write and Read", [this] { WriteAs(2); }, [this] { ReadBack(2); }},
        {"Export and Import", [this] { ExportTo(Home() + QStringLiteral("skirt.tch")); },
         [this] { Import(Home() + QStringLiteral("skirt.tch")); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ReadBack(1);
        ClickLine(LineOf(QStringLiteral("Стачать боковые швы")));
        const int32_t added = CurOpIndex;
        AddLine(QStringLiteral("Настрочить шлёвки"));
        ASSERT_EQ(CurOps->o[std::size_t(added)].OpName, QStringLiteral("Настрочить шлёвки"));
        EXPECT_EQ(CurOps->o[std::size_t(added - 1)].OpName, QStringLiteral("Сборка юбки"));
        EXPECT_EQ(CurOps->o[std::size_t(added)].OpNum, 3);
        EXPECT_EQ(CurOps->o[std::size_t(added)].OPNode, 2);
        const int32_t zip = LineOf(QStringLiteral("Втачать потайную застёжку-молнию"));
        CtrlDown(zip);
        ASSERT_EQ(LineOf(QStringLiteral("Втачать потайную застёжку-молнию")), zip + 1);

        c.store();
        Dialogs().CheckAllUsed();
        const std::vector<TRow> shown = Rows(*CurOps);
        const QString view = View();
        // The order shown: the added line under the header of node 2, the moved one after operation 7.
        EXPECT_EQ(LineOf(QStringLiteral("Настрочить шлёвки")), LineOf(QStringLiteral("Сборка юбки")) + 1);
        EXPECT_EQ(LineOf(QStringLiteral("Втачать потайную застёжку-молнию")),
                  LineOf(QStringLiteral("Притачать пояс")) + 1);

        c.readBack();
        Dialogs().CheckAllUsed();
        EXPECT_EQ(Rows(*CurOps), shown);
        EXPECT_EQ(View(), view);
    }
}

// "Перенумеровать по узлам" numbers each node from 1, and the lines outside nodes from 1 too: stored, the
// nodes keep their order with their lines by number, no header repeats, and Read shows what Write left.
TEST_F(MainWinStoreTest, ADocumentNumberedNodeByNodeIsStoredNodeByNode)
{
    const std::vector<TRow> before = Rows(*CurOps);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
    Act("RenumberNodesItem")->trigger();
    // The order is the sample's; node 1 numbered 1..3, node 2 1..6, the two lines after them 1 and 2.
    const std::vector<int32_t> numbers{0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 6, 1, 2};
    ASSERT_EQ(Numbers(*CurOps), numbers);
    std::vector<TRow> renumbered = before;
    for (std::size_t i = 0; i < renumbered.size(); ++i)
        std::get<2>(renumbered[i]) = numbers[i];
    ASSERT_EQ(Rows(*CurOps), renumbered);

    WriteAs(2);
    EXPECT_EQ(Rows(*CurOps), renumbered);
    const QString view = View();
    ReadBack(2);
    EXPECT_EQ(Rows(*CurOps), renumbered);
    EXPECT_EQ(View(), view);

    // The document read back is stored in the same order again.
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes); // technology 2 exists: replace it
    WriteAs(2);
    EXPECT_EQ(Rows(*ReadTech(BasePath + QStringLiteral("/SKIRT01.$/2.tch"))), renumbered);
}

// Write is no step of its own: the first Undo after it undoes the last edit, also after a move, which Write
// keeps.
TEST_F(MainWinStoreTest, FirstUndoAfterWriteUndoesTheLastEdit)
{
    const QString hem = QStringLiteral("Подшить низ юбки");
    ClickLine(LineOf(hem));
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
    Act("ToolButton5")->trigger();
    ASSERT_FALSE(View().contains(hem));
    WriteAs(2);
    EXPECT_FALSE(TechModified);
    ASSERT_TRUE(Act("ToolButton20")->isEnabled());
    Act("ToolButton20")->trigger();
    EXPECT_TRUE(View().contains(hem));

    // A move, then Write: the view keeps the move, and Undo brings the order before it.
    Act("ToolButton24")->trigger();
    const std::vector<TRow> sorted = Rows(*CurOps);
    const QString zip = QStringLiteral("Втачать потайную застёжку-молнию");
    const int32_t line = LineOf(zip);
    CtrlDown(line);
    const std::vector<TRow> moved = Rows(*CurOps);
    ASSERT_NE(moved, sorted);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes); // technology 2 exists: replace it
    WriteAs(2);
    EXPECT_EQ(Rows(*CurOps), moved);
    EXPECT_EQ(Rows(*ReadTech(BasePath + QStringLiteral("/SKIRT01.$/2.tch"))), moved);
    Act("ToolButton20")->trigger();
    EXPECT_EQ(Rows(*CurOps), sorted);
}

// The sample's codes hold no number: "Установить N# по коду" leaves those lines' numbers, a code with a
// number gives its number, and Write keeps what the command left.
TEST_F(MainWinStoreTest, NumbersFromCodesKeepTheNumbersOfCodesWithoutOne)
{
    const int32_t button = LineOf(QStringLiteral("Пришить пуговицу"));
    const int32_t seams = LineOf(QStringLiteral("Стачать боковые швы"));
    SetOpCodeNum(CurOps->o.Edit(std::size_t(button)).OpCode, 12);
    // What Add composes for a new line: blank letters, number "000".
    CurOps->o.Edit(std::size_t(seams)).OpCode =
        ComposeOpCode(QStringLiteral(" "), QStringLiteral(" "), QStringLiteral("0"), QStringLiteral("0"),
                      QStringLiteral("1"));
    std::vector<int32_t> expected = Numbers(*CurOps);
    expected[std::size_t(button - 1)] = 12;

    Act("NumByCodeItem")->trigger();
    EXPECT_EQ(Numbers(*CurOps), expected);
    WriteAs(2);
    auto stored = ReadTech(BasePath + QStringLiteral("/SKIRT01.$/2.tch"));
    std::vector<int32_t> storedNumbers = Numbers(*stored);
    std::sort(storedNumbers.begin(), storedNumbers.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(storedNumbers, expected);
}
