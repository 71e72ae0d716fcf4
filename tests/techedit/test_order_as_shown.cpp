// What Write stores is the order of lines the view shows, through the real main window and its dialogs on the
// sample of a fresh home: lines moved with Ctrl+Up and Ctrl+Down across node headers and among a node's lines,
// a line added in the view by places, a node made of one line; the file written is read back as it stands
// and through the Read dialog. Each node's header is stored once under its own name, every line in the node
// and at the place the view showed it. A Write after Undo that leaves the view as it was keeps Redo.
#include "sample_home_fixture.h"

#include "MkNodeDlg.h"
#include "OperDlgN.h"
#include "d_damaged.h"
#include "dt_tchfile.h"
#include "dt_undo.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace
{

class OrderAsShownTest : public SampleHomeTest
{
protected:
    void SetUp() override
    {
        SampleHomeTest::SetUp();
        InstallEditorWindows();
        ForgetDamagedFiles();
        Open().show();
        QCoreApplication::processEvents();
    }

    // The lines in their order: a header as "[number name]", an operation as its number (".n" for a line of
    // a node) and its name, and the node it carries.
    static QStringList Lines(const Ops &doc)
    {
        QStringList lines;
        for (int32_t i = 1; i <= doc.NumberOpers; ++i) {
            const Op &line = doc.o[std::size_t(i)];
            lines << (line.OpType == 2 ? u"["_s + QString::number(NodeHeaderNumber(line)) + u' ' +
                                             TrimStr(line.OpName) + u"]"_s
                                       : (line.OPNode != 0 ? u"."_s : QString()) + QString::number(line.OpNum) +
                                             u' ' + TrimStr(line.OpName) + u" /"_s +
                                             QString::number(line.OPNode));
        }
        return lines;
    }

    // The view's text lines of the table, headers and operations, as the window shows them now.
    QStringList ViewRows()
    {
        QStringList rows;
        const QStringList text = Win->MainTech->toPlainText().split(u'\n');
        for (int32_t i = 1; i <= CurOps->NumberOpers; ++i)
            rows << text.value(RowToViewLine(Win->TechText, i) - 1).trimmed();
        return rows;
    }

    void Press(int32_t line, int key, int32_t times)
    {
        Win->SelectRowInView(line);
        for (int32_t t = 0; t < times; ++t)
            QTest::keyClick(Win->MainTech, key, Qt::ControlModifier);
    }

    QString TechFile(int32_t n) const { return Work() + u"MODELS/SKIRT01.$/"_s + QString::number(n) + u".tch"_s; }

    // Writes the open technology as number n through the Write dialog, then checks: the view after Write is
    // the view before it; the file read back holds the lines in that order with every header once, and the
    // Read dialog counts its lines; Read of it through the dialog shows the view once more.
    void WriteAndReadBackAsShown(int32_t n)
    {
        const QStringList lines = Lines(*CurOps);
        const QStringList view = ViewRows();
        WriteTechAs(*Win, n);
        Dialogs().CheckAllUsed();
        EXPECT_EQ(Lines(*CurOps), lines) << "the view after Write";
        EXPECT_EQ(ViewRows(), view);
        const std::unique_ptr<Ops> stored = ReadTech(TechFile(n));
        EXPECT_EQ(Lines(*stored), lines) << "the file read back";
        std::map<int32_t, int32_t> headers;
        for (int32_t i = 1; i <= stored->NumberOpers; ++i) {
            if (stored->o[std::size_t(i)].OpType != 2)
                continue;
            EXPECT_EQ(++headers[stored->o[std::size_t(i)].OPNode], 1)
                << "the header of node " << int(stored->o[std::size_t(i)].OPNode) << " stored again";
        }
        EXPECT_EQ(StoredLineCount(*CurOps), CurOps->NumberOpers) << "the Read dialog's count";
        ReadTechBack(*Win, n);
        Dialogs().CheckAllUsed();
        EXPECT_EQ(Lines(*CurOps), lines) << "after Read";
        EXPECT_EQ(ViewRows(), view);
    }

    static int32_t Line(const QString &name) { return LineOf(*CurOps, name); }
};

// Node 1 "Обработка деталей кроя" holds .1-.3, node 2 "Сборка юбки" .4-.9; 10 and 11 stand in no node after
// them.
TEST_F(OrderAsShownTest, ALineMovedIntoAnotherNodeStaysThereUnderTheNodesOneHeader)
{
    const QString last = u"Окончательная влажно-тепловая обработка"_s;
    ASSERT_EQ(Line(last), 13);
    Press(13, Qt::Key_Up, 8);
    // Past 10, .9 .. .4 and the header of node 2: the line shown in node 1 after .3.
    ASSERT_EQ(Line(last), 5);
    EXPECT_EQ(CurOps->o[5].OPNode, 1);
    EXPECT_TRUE(ViewRows()[4].startsWith(u".11 "_s)) << ViewRows()[4].toStdString();
    WriteAndReadBackAsShown(2);
    const std::unique_ptr<Ops> stored = ReadTech(TechFile(2));
    EXPECT_EQ(stored->o[1].OpName, u"Обработка деталей кроя"_s);
    for (int32_t i = 2; i <= stored->NumberOpers; ++i)
        EXPECT_FALSE(stored->o[std::size_t(i)].OpName.startsWith(u"Обработка деталей кроя"_s)) << i;
}

TEST_F(OrderAsShownTest, ALineOfNoNodeMovedAmongANodesLinesTakesThatNode)
{
    const QString button = u"Пришить пуговицу"_s;
    ASSERT_EQ(CurOps->o[std::size_t(Line(button))].OPNode, 0);
    Press(Line(button), Qt::Key_Up, 1);
    // Between .8 and .9 under header 2.
    const int32_t at = Line(button);
    EXPECT_EQ(CurOps->o[std::size_t(at - 1)].OpName, u"Обметать петлю на поясе"_s);
    EXPECT_EQ(CurOps->o[std::size_t(at)].OPNode, 2);
    EXPECT_TRUE(ViewRows()[std::size_t(at - 1)].startsWith(u".10 "_s));
    WriteAndReadBackAsShown(2);

    // Moved down again past .9 it stays in node 2, the last of its lines; past the line of no node after it
    // it stays there too, and the order is kept once more.
    Press(Line(button), Qt::Key_Down, 2);
    EXPECT_EQ(Line(button), CurOps->NumberOpers);
    WriteAndReadBackAsShown(3);
}

// In the view by places "+" after the last line adds a line of no node, numbered after that line: back in the
// view by operations it goes between the nodes by its number, never among a node's lines, and Write keeps it
// there. Operation .1 stands at place 4 here, so that it is the last line by places and the new line takes
// the number 2, which node 1 holds too.
TEST_F(OrderAsShownTest, ALineAddedInTheViewByPlacesStaysOutOfTheNodes)
{
    Op &first = CurOps->o.Edit(2);
    ASSERT_EQ(first.OpNum, 1);
    first.OpNPart = 4;
    first.OpCurUch = 4;
    first.OPUCh.nom[0] = 4;
    Win->RefreshTechView(TMark::Changed, -1);
    Act("ToolButton28")->trigger();
    ASSERT_TRUE(CurOps->FormByParts);
    ClickedOpIndex = 0;
    OnModal<TOpDlg>([](TOpDlg &dlg) {
        FindIn<QPlainTextEdit>(dlg, "Memo1")->setPlainText(u"Настрочить шлёвки"_s);
        FindIn<QPushButton>(dlg, "OKBtn")->click();
    });
    Act("ToolButton4")->trigger();
    ASSERT_FALSE(CurOps->FormByParts);
    const int32_t added = Line(u"Настрочить шлёвки"_s);
    ASSERT_GT(added, 0);
    EXPECT_EQ(CurOps->o[std::size_t(added)].OpNum, 2);
    EXPECT_EQ(CurOps->o[std::size_t(added)].OPNode, 0);
    for (int32_t i = added + 1; i <= CurOps->NumberOpers && CurOps->o[std::size_t(i)].OpType == 1; ++i)
        EXPECT_EQ(CurOps->o[std::size_t(i)].OPNode, 0) << "a line of a node after the added one, line " << i;
    WriteAndReadBackAsShown(2);
}

// "Создать узел" with the range typed in the dialog: line 13 alone, "Применить", OK.
TEST_F(OrderAsShownTest, ANodeOfOneLineIsMadeOfThatLine)
{
    const QString last = u"Окончательная влажно-тепловая обработка"_s;
    for (const bool apply : {true, false}) {
        SCOPED_TRACE(apply ? "\"Применить\", then OK" : "OK at once");
        ReadTechBack(*Win, 1);
        Win->SelectRowInView(1);
        Win->UpdatePopupStates();
        ASSERT_TRUE(Act("MakeNodeItem")->isEnabled());
        OnModal<TMkNodeDlg>([apply](TMkNodeDlg &dlg) {
            FindIn<QLineEdit>(dlg, "Edit1")->setText(u"Final"_s);
            FindIn<QLineEdit>(dlg, "Edit3")->setText(u"13"_s);
            FindIn<QLineEdit>(dlg, "Edit4")->setText(u"13"_s);
            if (apply) {
                FindIn<QPushButton>(dlg, "ApplyBtn")->click();
                auto *list = FindIn<QListWidget>(dlg, "ListBox2");
                ASSERT_EQ(list->count(), 1);
                EXPECT_EQ(list->item(0)->text(), u"Окончательная влажно-тепловая обработка"_s);
                EXPECT_TRUE(FindIn<QLabel>(dlg, "Label7")->text().endsWith(u"150.00"_s))
                    << FindIn<QLabel>(dlg, "Label7")->text().toStdString();
            }
            FindIn<QPushButton>(dlg, "OKBtn")->click();
        });
        Act("MakeNodeItem")->trigger();
        Dialogs().CheckAllUsed();
        const int32_t line = Line(last);
        ASSERT_EQ(line, 14);
        const Op &header = CurOps->o[13];
        ASSERT_EQ(header.OpType, 2);
        EXPECT_EQ(header.OpName, u"Final"_s);
        EXPECT_EQ(CurOps->o[14].OPNode, header.OPNode);
        EXPECT_EQ(CurOps->o[1].OpName, u"Обработка деталей кроя"_s) << "nothing above node 1";
        WriteAndReadBackAsShown(apply ? 2 : 3);
    }
}

// Line .5 deleted and undone, then written as a new number: the technology shown is the sample, so the Write
// keeps Redo, which then deletes the line again on the technology as written.
TEST_F(OrderAsShownTest, AWriteThatLeavesTheViewKeepsRedo)
{
    const QString five = u"Разутюжить боковые швы"_s;
    Win->SelectRowInView(Line(five));
    Win->ViewMouseUp();
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
    Act("ToolButton5")->trigger();
    ASSERT_EQ(Line(five), 0);
    Act("ToolButton20")->trigger();
    ASSERT_GT(Line(five), 0);
    ASSERT_TRUE(Act("ToolButton24")->isEnabled());
    WriteTechAs(*Win, 2);
    Dialogs().CheckAllUsed();
    EXPECT_FALSE(TechModified);
    EXPECT_TRUE(Act("ToolButton24")->isEnabled()) << "Redo after a Write that changed nothing shown";
    EXPECT_TRUE(Win->windowTitle().contains(u"SKIRT01 / 2"_s)) << Win->windowTitle().toStdString();
    Act("ToolButton24")->trigger();
    EXPECT_EQ(Line(five), 0);
    EXPECT_EQ(CurOps->CurMod->dp.cloun, 2) << "Redo keeps the number the technology was written as";
    EXPECT_TRUE(Win->windowTitle().contains(u"SKIRT01 / 2"_s)) << Win->windowTitle().toStdString();
    EXPECT_TRUE(TechModified);
}

} // namespace
