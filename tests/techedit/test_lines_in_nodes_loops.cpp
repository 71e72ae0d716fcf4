// Lines brought into the open technology through the real windows stay in the node the view shows them in:
// after each path (picking from the three sources, paste, a node made of marked lines, lines and nodes moved
// with Ctrl+Up and Ctrl+Down, Import, Undo and Redo)
// the technology is written through the Write dialog and read back through the Read dialog, and every
// operation stands where it stood, under the same node header, with or without the mark of a node's line.
#include "sample_home_fixture.h"

#include "MkNodeDlg.h"
#include "OperDlgN.h"
#include "OpPickDlg.h"
#include "d_damaged.h"
#include "dt_ops.h"
#include "dt_tchfile.h"
#include "dt_undo.h"

#include <QRadioButton>
#include <QTabBar>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace
{

class LinesInNodesTest : public SampleHomeTest
{
protected:
    void SetUp() override
    {
        SampleHomeTest::SetUp();
        InstallEditorWindows();
    }

    void FreshHome()
    {
        Win.reset();
        QDir(Work()).removeRecursively();
        LayOutDefaultData();
        ForgetDamagedFiles();
        TdTech &w = Open();
        w.show();
        QCoreApplication::processEvents();
    }

    // Each operation as the view shows it, in its order: the node header above it (its number as shown and
    // its name), a "." when its number marks it as a line of a node, and its name. Write numbers repeated
    // names (" (2)"), which is left out.
    QStringList Shown()
    {
        Win->RefreshTechView(TMark::Kept, -1);
        const QStringList view = Win->MainTech->toPlainText().split(u'\n');
        QStringList shown;
        QString header = u"-"_s;
        for (int32_t i = 1; i <= CurOps->NumberOpers; ++i) {
            const Op &line = CurOps->o[std::size_t(i)];
            if (line.OpType == 2) {
                header = QString::number(NodeHeaderNumber(line)) + u' ' + NameBeforeUnique(line.OpName);
                continue;
            }
            const QString text = view.value(RowToViewLine(Win->TechText, i) - 1).trimmed();
            shown << header + u" | "_s + (text.startsWith(u'.') ? u"."_s : QString()) +
                         NameBeforeUnique(line.OpName);
        }
        return shown;
    }

    // A line marked as a node's line carries the number of the node whose header the view shows above it.
    static void ExpectNodesAsShown()
    {
        int32_t node = 0;
        for (int32_t i = 1; i <= CurOps->NumberOpers; ++i) {
            const Op &line = CurOps->o[std::size_t(i)];
            if (line.OpType == 2) {
                node = line.OPNode;
            } else if (line.OPNode != 0) {
                EXPECT_EQ(line.OPNode, node) << "line " << i << " " << line.OpName.toStdString();
            }
        }
    }

    // The document lines of the operations of node k, in order.
    static std::vector<int32_t> NodeOperations(int32_t k)
    {
        std::vector<int32_t> lines;
        for (int32_t i = 1; i <= CurOps->NumberOpers; ++i)
            if (CurOps->o[std::size_t(i)].OpType == 1 && CurOps->o[std::size_t(i)].OPNode == k)
                lines.push_back(i);
        return lines;
    }

    // "Создать узел" on document lines first..last, named so; the number the dialog proposes is kept in
    // `proposed`, and a number typed in its place when `number` is not 0.
    void MakeNode(int32_t first, int32_t last, const QString &name, int32_t number = 0)
    {
        MarkRowsInView(*Win, first, last);
        ASSERT_TRUE(Act("MakeNodeItem")->isEnabled());
        OnModal<TMkNodeDlg>([this, name, number](TMkNodeDlg &dlg) {
            FindIn<QLineEdit>(dlg, "Edit1")->setText(name);
            proposed = FindIn<QLineEdit>(dlg, "Edit5")->text();
            if (number != 0)
                FindIn<QLineEdit>(dlg, "Edit5")->setText(QString::number(number));
            FindIn<QPushButton>(dlg, "OKBtn")->click();
        });
        Act("MakeNodeItem")->trigger();
    }

    // "+" before document line `at` (the line clicked), or after the last line when `at` is past it, through
    // the operation dialog, its node box left as it opens. The node it opens with is kept in `proposed`.
    void Add(int32_t at, const QString &name)
    {
        Win->SelectRowInView(MinI(at, CurOps->NumberOpers));
        Win->ViewMouseUp();
        if (at > CurOps->NumberOpers)
            ClickedOpIndex = 0;
        OnModal<TOpDlg>([this, name](TOpDlg &dlg) {
            FindIn<QPlainTextEdit>(dlg, "Memo1")->setPlainText(name);
            proposed = FindIn<QLineEdit>(dlg, "Edit14")->text();
            FindIn<QPushButton>(dlg, "OKBtn")->click();
        });
        Act("ToolButton4")->trigger();
        ASSERT_GT(LineOf(*CurOps, name), 0);
    }

    // Ctrl+Up (d = -1) or Ctrl+Down (d = +1) pressed `times` times in the view, the caret first on document
    // line `line` and then where each move leaves it. After each move the lines stand in the nodes they are
    // shown in, no header is shown twice over one stretch of its node, and the move is one undo step: Undo
    // gives back the document before it and Redo the moved one. A move that changes nothing takes no step.
    void Move(int32_t line, int32_t d, int32_t times = 1)
    {
        Win->SelectRowInView(line);
        for (int32_t t = 1; t <= times; ++t) {
            SCOPED_TRACE("move " + std::to_string(t));
            const QByteArray before = TechDocumentImage(*CurOps);
            const QList<QByteArray> steps = UndoSteps();
            QTest::keyClick(Win->MainTech, d < 0 ? Qt::Key_Up : Qt::Key_Down, Qt::ControlModifier);
            const QByteArray after = TechDocumentImage(*CurOps);
            ExpectNodesAsShown();
            ExpectNoRepeatedHeader();
            if (after == before) {
                EXPECT_TRUE(UndoSteps() == steps) << "a move that changes nothing takes no undo step";
                continue;
            }
            Act("ToolButton20")->trigger();
            EXPECT_TRUE(TechDocumentImage(*CurOps) == before)
                << "Undo gives back the document before the move";
            Act("ToolButton24")->trigger();
            EXPECT_TRUE(TechDocumentImage(*CurOps) == after);
        }
    }

    // The undo's states, the current one last.
    static QList<QByteArray> UndoSteps()
    {
        QList<QByteArray> steps;
        for (int32_t i = 0; i <= OperUndo->RightUndo; ++i)
            steps << TechDocumentImage(OperUndo->Snapshot(i));
        steps << QByteArray::number(OperUndo->Cundo);
        return steps;
    }

    static void ExpectNoRepeatedHeader()
    {
        int32_t node = -1;
        for (int32_t i = 1; i <= CurOps->NumberOpers; ++i) {
            const Op &line = CurOps->o[std::size_t(i)];
            if (line.OpType != 2)
                continue;
            EXPECT_TRUE(line.OPNode == 0 || line.OPNode != node) << "header " << i << " repeats its node";
            node = line.OPNode;
        }
    }

    // "Новая последовательность"; without the model chooser of the pattern side it stays on the sample.
    void New()
    {
        if (TechModified && CurOps->NumberOpers > 0)
            Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::No, TechMsg(u"T31"_s));
        Act("ToolButton17")->trigger();
        ASSERT_EQ(CurOps->NumberOpers, 0);
    }

    QString proposed;
};

// The sample's technology 1 holds node 1 "Обработка деталей кроя" and node 2 "Сборка юбки"; each path starts
// from it, read afresh, and is written as a technology of its own.
TEST_F(LinesInNodesTest, EveryPathLeavesEachLineInTheNodeItIsShownIn)
{
    const struct {
        const char *path;
        std::function<void()> run;
    } cases[] = {
        // The picked lines of the stored technology's node 2 follow the picked node and are shown in it; the
        // node made of the first line then takes the number 2, which no other node holds.
        {"picked from the three sources, then a node of the first line",
         [this] {
             New();
             Pick(true, true, 4, 8);
             ASSERT_EQ(CurOps->NumberOpers, 9);
             MakeNode(1, 1, u"Fronts"_s, 2);
             EXPECT_EQ(proposed, u"2"_s);
         }},
        {"operations of node 1 of the stored technology picked after node 2",
         [this] { Pick(false, false, 1, 2); }},
        {"lines of node 1 pasted into node 2",
         [this] {
             const std::vector<int32_t> one = NodeOperations(1), two = NodeOperations(2);
             CopyAndPaste(one[0], one[1], two[1]);
         }},
        {"node 1 pasted into the middle of node 2",
         [this] { CopyAndPaste(1, NodeOperations(1).back(), NodeOperations(2)[1]); }},
        {"a node made in the middle of node 2",
         [this] {
             const std::vector<int32_t> two = NodeOperations(2);
             MakeNode(two[1], two[2], u"Middle"_s);
         }},
        {"a node made of the first line of node 2",
         [this] { MakeNode(NodeOperations(2)[0], NodeOperations(2)[0], u"First"_s); }},
        {"a node made over the end of node 1 and the start of node 2",
         [this] { MakeNode(NodeOperations(1).back(), NodeOperations(2)[0], u"Across"_s); }},
        {"picked, exported and imported",
         [this] {
             Pick(true, true, 1, 2);
             Dialogs().ExpectFile(Home() + u"picked.tch"_s, 1);
             Act("ExportItem")->trigger();
             if (TechModified)
                 Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::No, TechMsg(u"T31"_s));
             Dialogs().ExpectFile(Home() + u"picked.tch"_s);
             Act("ImportItem")->trigger();
         }},
        {"the first line of node 2 moved up into node 1", [this] { Move(NodeOperations(2)[0], -1); }},
        {"the last line of node 1 moved down into node 2", [this] { Move(NodeOperations(1).back(), +1); }},
        // Line 1 is the header of node 1: its first operation moved above it stands in no node.
        {"the first operation moved above every header; the first and last lines moved past the ends",
         [this] {
             ASSERT_EQ(CurOps->o[1].OpType, 2);
             Move(NodeOperations(1)[0], -1);
             EXPECT_EQ(CurOps->o[1].OPNode, 0);
             Move(1, -1);
             Move(CurOps->NumberOpers, +1);
             Move(NodeOperations(2)[0] - 1, +1);
         }},
        // "Пришить пуговицу" stands in no node below the last line of node 2: moved up past that node's lines
        // and header, it goes into node 1.
        {"a line of no node moved up into node 1",
         [this] {
             const int32_t line = LineOf(*CurOps, u"Пришить пуговицу"_s);
             ASSERT_EQ(CurOps->o[std::size_t(line)].OPNode, 0);
             Move(line, -1, line - NodeOperations(2)[0] + 1);
             EXPECT_EQ(CurOps->o[std::size_t(NodeOperations(2)[0] - 2)].OPNode, 1);
         }},
        // Node 2 passes node 1 whole, taking "Пришить пуговицу" and "Окончательная влажно-тепловая
        // обработка" along, the lines shown under it without a node of their own; a second move up changes
        // nothing.
        {"node 2 moved up past node 1",
         [this] {
             Move(NodeOperations(2)[0] - 1, -1, 2);
             EXPECT_EQ(CurOps->o[1].OPNode, 2);
             EXPECT_EQ(CurOpIndex, 1);
         }},
        {"node 1 moved down past node 2",
         [this] {
             Move(1, +1);
             EXPECT_EQ(CurOps->o[1].OPNode, 2);
             ASSERT_EQ(CurOps->o[std::size_t(CurOpIndex)].OpType, 2);
             EXPECT_EQ(CurOps->o[std::size_t(CurOpIndex)].OPNode, 1);
             EXPECT_EQ(CurOpIndex, CurOps->NumberOpers - int32_t(NodeOperations(1).size()));
         }},
        // Each move is undone by the other way.
        {"node 2 moved up past node 1 and down again",
         [this] {
             const QByteArray read = TechDocumentImage(*CurOps);
             Move(NodeOperations(2)[0] - 1, -1);
             Move(1, +1);
             EXPECT_TRUE(TechDocumentImage(*CurOps) == read);
         }},
        // "Пришить пуговицу" moved up once stands between .8 and .9 and takes node 2.
        {"a line of no node moved up among the lines of node 2",
         [this] {
             const int32_t line = LineOf(*CurOps, u"Пришить пуговицу"_s);
             Move(line, -1);
             EXPECT_EQ(CurOps->o[std::size_t(line - 1)].OPNode, 2);
         }},
        {"a line of node 1 moved down into node 2 and up again",
         [this] {
             const int32_t line = NodeOperations(1).back();
             Move(line, +1);
             EXPECT_EQ(CurOps->o[std::size_t(line + 1)].OPNode, 2);
             Move(line + 1, -1);
             EXPECT_EQ(CurOps->o[std::size_t(line)].OPNode, 1);
         }},
        // Added before the first line of node 2, the line takes the number 3 and the node it is shown in:
        // Write stores it under header 2, not after operation 3 of node 1.
        {"\"+\" on the first line of node 2",
         [this] {
             Add(NodeOperations(2)[0], u"First of two"_s);
             EXPECT_EQ(proposed, u"2"_s);
         }},
        {"\"+\" on the header of node 2, which adds the line at the end of node 1",
         [this] {
             Add(NodeOperations(2)[0] - 1, u"Last of one"_s);
             EXPECT_EQ(proposed, u"1"_s);
         }},
        {"\"+\" on the lines of no node after node 2, and after the last line",
         [this] {
             Add(LineOf(*CurOps, u"Пришить пуговицу"_s), u"Before the button"_s);
             Add(CurOps->NumberOpers + 1, u"At the end"_s);
         }},
        {"\"+\" above every header",
         [this] {
             Move(NodeOperations(1)[0], -1);
             ASSERT_EQ(CurOps->o[1].OpType, 1);
             Add(1, u"Before all"_s);
             EXPECT_EQ(proposed, u"0"_s);
         }},
        {"a node made, undone and done again",
         [this] {
             const std::vector<int32_t> two = NodeOperations(2);
             MakeNode(two[1], two[1], u"Again"_s);
             Act("ToolButton20")->trigger();
             Act("ToolButton24")->trigger();
         }},
    };
    FreshHome();
    int32_t number = 1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        ReadTechBack(*Win, 1);
        ASSERT_EQ(NodeOperations(2).size(), 6u);
        c.run();
        Dialogs().CheckAllUsed();
        const QStringList shown = Shown();
        ExpectNodesAsShown();
        ++number;
        WriteTechAs(*Win, number);
        ReadTechBack(*Win, number);
        Dialogs().CheckAllUsed();
        const QStringList read = Shown();
        EXPECT_TRUE(read == shown) << "shown before Write:\n"
                                   << shown.join(u'\n').toStdString() << "\nafter Read:\n"
                                   << read.join(u'\n').toStdString();
    }
}

// A node number that lines of another node hold, with no header of theirs in the technology (as a technology
// picked together before keeps them), is taken only after the question that offers the free number; Yes makes
// the node with that number, and the other node's lines keep theirs.
TEST_F(LinesInNodesTest, MakeNodeAsksBeforeTakingANumberOnlyLinesHold)
{
    FreshHome();
    const std::vector<int32_t> two = NodeOperations(2);
    ASSERT_GE(two.size(), 2u);
    const int32_t header = two.front() - 1;
    ASSERT_EQ(CurOps->o[std::size_t(header)].OpType, 2);
    RemoveOpAt(*CurOps, header);
    Win->RefreshTechView(TMark::Changed, -1);
    ASSERT_EQ(FindFreeNodeNumber(*CurOps), 3);

    const int32_t first = NodeOperations(1).front();
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes,
                        SubstInt(TechMsg(u"TMKNODETAKEN"_s), 2) + u' ' +
                            SubstInt(TechMsg(u"TMKNODEFREE"_s), 3));
    MakeNode(first, first, u"Fronts"_s, 2);
    Dialogs().CheckAllUsed();
    const int32_t made = LineOf(*CurOps, u"Fronts"_s);
    ASSERT_GT(made, 0);
    EXPECT_EQ(CurOps->o[std::size_t(made)].OPNode, 3);
    EXPECT_EQ(NodeOperations(3).size(), 1u);
    EXPECT_EQ(NodeOperations(2).size(), two.size());
}

// At 800 lines a node still moves: a move takes no line of its own.
TEST_F(LinesInNodesTest, AMoveAtTheTechnologysLinesTakesNoLine)
{
    FreshHome();
    const int32_t last = CurOps->NumberOpers;
    while (CurOps->NumberOpers < MaxOpers)
        ASSERT_TRUE(InsertOpAt(*CurOps, CurOps->NumberOpers + 1, CurOps->o[std::size_t(last)]));
    Win->RefreshTechView(TMark::Changed, -1);
    Move(NodeOperations(2)[0] - 1, -1);
    Dialogs().CheckAllUsed();
    EXPECT_EQ(CurOps->NumberOpers, MaxOpers);
    EXPECT_EQ(CurOps->o[1].OPNode, 2);
}

} // namespace
