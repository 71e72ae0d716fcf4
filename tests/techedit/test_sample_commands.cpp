// The editing commands of the main window on the sample technology of a fresh home: split and join, what a
// Write keeps of them, and the grouping by machine.
#include "sample_home_fixture.h"

#include "MachDBDlg.h"
#include "MachDlg.h"
#include "MkNodeDlg.h"
#include "OpPickDlg.h"
#include "OperDlgN.h"
#include "YarnListDBDlg.h"
#include "d_Common.h"
#include "dt_mashdb.h"
#include "dt_render.h"
#include "dt_undo.h"
#include "dt_windows.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextEdit>

#include <functional>
#include <string_view>
#include <vector>

namespace
{
// The view's line of the product's totals (cost, time, workers).
QString TotalsLine(const TdTech &w)
{
    const QStringList lines = w.MainTech->toPlainText().split(u'\n');
    const QString key = ColonText(TechMsg(QStringLiteral("T309")));
    for (const QString &line : lines)
        if (line.contains(key))
            return line;
    return QString();
}
} // namespace

TEST_F(SampleHomeTest, SplitAndJoinKeepTheProductsTimeAndCost)
{
    TdTech &w = Open();
    const int32_t zip = LineOf(*CurOps, QStringLiteral("застёжку-молнию"));
    ASSERT_GT(zip, 0);
    const Op whole = CurOps->o[std::size_t(zip)];
    ASSERT_FLOAT_EQ(GetOpNormTime(whole), 118.0f);
    const int32_t lines = CurOps->NumberOpers;
    const TProductSums before = ProductSums(*CurOps);
    const QString totals = TotalsLine(w);
    ASSERT_FALSE(totals.isEmpty());

    w.SelectRowInView(zip);
    w.ViewMouseUp();
    Act("ToolButton26")->trigger();
    ASSERT_EQ(CurOps->NumberOpers, lines + 1);
    for (int32_t half : {zip, zip + 1}) {
        SCOPED_TRACE(half);
        const Op &line = CurOps->o[std::size_t(half)];
        EXPECT_EQ(line.OpName, whole.OpName);
        EXPECT_FLOAT_EQ(line.OpTime0, 59.0f);
        EXPECT_FLOAT_EQ(GetOpNormTime(line), 59.0f);
        EXPECT_NEAR(GetOpPrice(line), GetOpPrice(whole) / 2, 0.001f);
    }
    EXPECT_NEAR(ProductSums(*CurOps).Time, before.Time, 0.01f);
    EXPECT_NEAR(ProductSums(*CurOps).Price, before.Price, 0.002f);
    EXPECT_EQ(TotalsLine(w), totals);

    // What is written is read back with the halves as they were split.
    const QString file = Work() + QStringLiteral("split.tch");
    auto copy = std::make_unique<Ops>();
    *copy = *CurOps;
    ASSERT_TRUE(SaveTechFile(file, *copy));
    const auto read = ReadTech(file);
    EXPECT_NEAR(ProductSums(*read).Time, before.Time, 0.01f);
    EXPECT_NEAR(ProductSums(*read).Price, before.Price, 0.002f);

    // The lower half joins the upper one: one line of the whole time again.
    w.SelectRowInView(zip + 1);
    w.ViewMouseUp();
    Act("ToolButton27")->trigger();
    ASSERT_EQ(CurOps->NumberOpers, lines);
    const Op &joined = CurOps->o[std::size_t(zip)];
    EXPECT_EQ(joined.OpName, whole.OpName);
    EXPECT_FLOAT_EQ(joined.OpTime0, 118.0f);
    EXPECT_FLOAT_EQ(GetOpNormTime(joined), 118.0f);
    EXPECT_FLOAT_EQ(GetOpPrice(joined), GetOpPrice(whole));
    EXPECT_EQ(TotalsLine(w), totals);
}

// The halves of a split written and read back through the main window are numbered apart ("... (2)"), and
// still join into the operation they were; a line with no half beside it says that nothing was joined.
TEST_F(SampleHomeTest, SplitHalvesJoinAfterWriteAndRead)
{
    InstallEditorWindows();
    TdTech &w = Open();
    w.show();
    const int32_t zip = LineOf(*CurOps, QStringLiteral("застёжку-молнию"));
    ASSERT_GT(zip, 0);
    const QString name = CurOps->o[std::size_t(zip)].OpName;
    const int32_t lines = CurOps->NumberOpers;
    const TProductSums before = ProductSums(*CurOps);
    ASSERT_NEAR(before.Time, 764.0f, 0.01f);
    ASSERT_NEAR(before.Price, 30.05f, 0.005f);

    w.SelectRowInView(zip);
    w.ViewMouseUp();
    Act("ToolButton26")->trigger();
    ASSERT_EQ(CurOps->NumberOpers, lines + 1);

    // Write into technology 2 of the sample model, then Read it back.
    WriteTechAs(w, 2);
    ASSERT_TRUE(QFileInfo::exists(Work() + QStringLiteral("MODELS/SKIRT01.$/2.tch")));
    ReadTechBack(w, 2);
    ASSERT_EQ(CurOps->NumberOpers, lines + 1);
    const int32_t upper = LineOf(*CurOps, QStringLiteral("застёжку-молнию"));
    ASSERT_EQ(CurOps->o[std::size_t(upper)].OpName, name);
    ASSERT_NE(CurOps->o[std::size_t(upper + 1)].OpName, name); // numbered apart by the read
    EXPECT_TRUE(w.MainTech->toPlainText().contains(QStringLiteral("(2)")));

    // Either half joins the other, into the name the operation had.
    for (int32_t clicked : {upper + 1, upper}) {
        SCOPED_TRACE(clicked);
        auto stored = std::make_unique<Ops>();
        *stored = *CurOps;
        w.SelectRowInView(clicked);
        w.ViewMouseUp();
        Act("ToolButton27")->trigger();
        ASSERT_EQ(CurOps->NumberOpers, lines);
        const Op &joined = CurOps->o[std::size_t(upper)];
        EXPECT_EQ(joined.OpName, name);
        EXPECT_FLOAT_EQ(joined.OpTime0, 118.0f);
        EXPECT_FLOAT_EQ(GetOpNormTime(joined), 118.0f);
        EXPECT_NEAR(ProductSums(*CurOps).Time, 764.0f, 0.01f);
        EXPECT_NEAR(ProductSums(*CurOps).Price, 30.05f, 0.005f);
        EXPECT_FALSE(w.MainTech->toPlainText().contains(QStringLiteral("(2)")));
        *CurOps = *stored;
        w.RefreshTechView(TMark::Kept, -1);
    }

    // The whole operation has no half beside it: the join says so and changes nothing.
    w.SelectRowInView(upper - 1);
    w.ViewMouseUp();
    const int32_t count = CurOps->NumberOpers;
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, QStringLiteral("nothing was joined"));
    Act("ToolButton27")->trigger();
    EXPECT_EQ(CurOps->NumberOpers, count);
}

// The operation dialog as the main window opens it on each operation of the sample: Cancel with nothing
// changed asks nothing and leaves the document as it was.
TEST_F(SampleHomeTest, OperationDialogCancelledUntouchedAsksNothing)
{
    InstallEditorWindows();
    TdTech &w = Open();
    ASSERT_FALSE(TechModified);
    auto before = std::make_unique<Ops>();
    *before = *CurOps;
    int32_t opened = 0;
    for (int32_t i = 1; i <= before->NumberOpers; ++i) {
        if (before->o[std::size_t(i)].OpType != 1)
            continue;
        SCOPED_TRACE(before->o[std::size_t(i)].OpName.toStdString());
        w.SelectRowInView(i);
        w.ViewMouseUp();
        OnModal<TOpDlg>([&opened](TOpDlg &dlg) {
            ++opened;
            FindIn<QPushButton>(dlg, "CancelBtn")->click();
            // A question answered by nobody keeps the dialog open: close it so that the test goes on.
            if (dlg.isVisible())
                dlg.done(2);
        });
        Act("ToolButton6")->trigger();
        EXPECT_FALSE(TechModified);
        EXPECT_EQ(CurOps->o[std::size_t(i)].OpTime0, before->o[std::size_t(i)].OpTime0);
        EXPECT_EQ(CurOps->o[std::size_t(i)].OpUchTime, before->o[std::size_t(i)].OpUchTime);
    }
    EXPECT_EQ(opened, 11);
}

// The main machine chosen through the machine database leaves the auxiliary devices as they were: none on a
// sample operation, so the view lists none under it.
TEST_F(SampleHomeTest, MachineFromTheDatabaseLeavesTheDevicesAlone)
{
    InstallEditorWindows();
    TdTech &w = Open();
    const int32_t sides = LineOf(*CurOps, QStringLiteral("Стачать боковые швы"));
    ASSERT_GT(sides, 0);
    ASSERT_TRUE(CurOps->o[std::size_t(sides)].OpAddMh1.isEmpty());
    const QString device = QStringLiteral("Лапка с направителем");
    ASSERT_FALSE(w.MainTech->toPlainText().contains(device));
    w.SelectRowInView(sides);
    w.ViewMouseUp();
    OnModal<TOpDlg>([](TOpDlg &dlg) {
        OnModal<TMachDBDialog>([](TMachDBDialog &db) {
            auto *list = FindIn<QListWidget>(db, "MachList");
            const auto found = list->findItems(QStringLiteral("Оверлок 3-ниточный"), Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            list->setCurrentItem(found.first());
            emit list->itemClicked(found.first());
            FindIn<QPushButton>(db, "OKBtn")->click();
        });
        FindIn<QPushButton>(dlg, "MachDBBtn")->click();
        EXPECT_EQ(FindIn<QComboBox>(dlg, "ComboBox3")->currentText(), QStringLiteral("Оверлок 3-ниточный"));
        EXPECT_TRUE(FindIn<QComboBox>(dlg, "ComboBox4")->currentText().isEmpty());
        EXPECT_TRUE(FindIn<QComboBox>(dlg, "ComboBox5")->currentText().isEmpty());
        FindIn<QPushButton>(dlg, "OKBtn")->click();
    });
    Act("ToolButton6")->trigger();
    const Op &line = CurOps->o[std::size_t(sides)];
    EXPECT_EQ(line.OpMachName, QStringLiteral("Оверлок 3-ниточный"));
    EXPECT_TRUE(line.OpAddMh1.isEmpty());
    EXPECT_TRUE(line.OpAddMh2.isEmpty());
    EXPECT_FALSE(w.MainTech->toPlainText().contains(device));
}

// A node made from lines of the technology and written into the node base, and the sample's own node, picked
// back: each comes as its header followed by its operations, with their times and prices. The node base
// keeps no work place nor the workers of one, so a picked line stands at the one place of a new operation
// with one worker, its whole time counted there. The node is made of lines that a division left at place 6
// with two workers.
TEST_F(SampleHomeTest, NodesOfTheBasePickBackWithTheirTimesAndPrices)
{
    InstallEditorWindows();
    TdTech &w = Open();
    w.show();
    const int32_t first = LineOf(*CurOps, QStringLiteral("Пришить пуговицу"));
    const int32_t last = LineOf(*CurOps, QStringLiteral("Окончательная"));
    ASSERT_EQ(last, first + 1);
    for (int32_t i : {first, last}) {
        Op &line = CurOps->o.Edit(std::size_t(i));
        line.OpNPart = 6;
        line.OpCurUch = 6;
        line.OPUCh.nom[0] = 6;
        line.OpNumWrk = 2;
    }
    w.RefreshTechView(TMark::Kept, -1);
    const float place1 = CalcPlaceTime(1), place6 = CalcPlaceTime(6);
    ASSERT_FLOAT_EQ(place6, (45.0f + 150.0f) / 2);
    auto before = std::make_unique<Ops>();
    *before = *CurOps;

    QTextDocument *text = w.MainTech->document();
    const QTextBlock from = text->findBlockByNumber(RowToViewLine(w.TechText, first) - 1);
    const QTextBlock to = text->findBlockByNumber(RowToViewLine(w.TechText, last) - 1);
    QTextCursor c(text);
    c.setPosition(from.position());
    c.setPosition(to.position() + to.length() - 1, QTextCursor::KeepAnchor);
    w.MainTech->setTextCursor(c);
    w.UpdatePopupStates();
    ASSERT_TRUE(Act("MakeNodeItem")->isEnabled());
    Dialogs().ExpectBox(TMsgKind::Information, TMsgButton::Ok, QStringLiteral("Отделка"));
    OnModal<TMkNodeDlg>([](TMkNodeDlg &dlg) {
        FindIn<QLineEdit>(dlg, "Edit1")->setText(QStringLiteral("Отделка"));
        FindIn<QPushButton>(dlg, "WriteDBBtn")->click();
        FindIn<QPushButton>(dlg, "CancelBtn")->click();
    });
    Act("MakeNodeItem")->trigger();
    ASSERT_EQ(CurOps->NumberOpers, before->NumberOpers);

    OnModal<TOpPickDlg>([](TOpPickDlg &pick) {
        FindIn<QRadioButton>(pick, "RadioButton2")->click();
        auto *list = FindIn<QListWidget>(pick, "ListBox1");
        for (const QString &name : {QStringLiteral("Обработка вытачек"), QStringLiteral("Отделка")}) {
            const auto found = list->findItems(name, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << name.toStdString();
            list->clearSelection();
            found.first()->setSelected(true);
            FindIn<QPushButton>(pick, "InsBtn")->click();
        }
        FindIn<QPushButton>(pick, "OKBtn")->click();
    });
    Act("ToolButton18")->trigger();

    struct Picked {
        const char16_t *node;
        std::vector<const char16_t *> lines;
    };
    const Picked picked[] = {
        {u"Обработка вытачек", {u"Стачать вытачки", u"Заутюжить вытачки"}},
        {u"Отделка", {u"Пришить пуговицу", u"Окончательная"}},
    };
    int32_t at = before->NumberOpers;
    ASSERT_EQ(CurOps->NumberOpers, at + 6);
    float added = 0;
    for (const Picked &p : picked) {
        const Op &head = CurOps->o[std::size_t(++at)];
        SCOPED_TRACE(QString::fromUtf16(p.node).toStdString());
        EXPECT_EQ(head.OpType, 2);
        EXPECT_EQ(head.OpName, QString::fromUtf16(p.node));
        EXPECT_NE(head.OPNode, 0);
        for (const char16_t *name : p.lines) {
            const Op &line = CurOps->o[std::size_t(++at)];
            const Op &stored = before->o[std::size_t(LineOf(*before, QString::fromUtf16(name)))];
            SCOPED_TRACE(stored.OpName.toStdString());
            EXPECT_EQ(line.OpType, 1);
            EXPECT_EQ(line.OpName, stored.OpName);
            EXPECT_EQ(line.OPNode, head.OPNode);
            EXPECT_FLOAT_EQ(line.OpTime0, stored.OpTime0);
            EXPECT_FLOAT_EQ(GetOpNormTime(line), GetOpNormTime(stored));
            EXPECT_FLOAT_EQ(GetOpPrice(line), GetOpPrice(stored));
            EXPECT_EQ(line.OpCurUch, 1);
            EXPECT_EQ(line.OpNPart, 1);
            EXPECT_EQ(line.OpNumWrk, 1);
            added += GetOpNormTime(stored);
        }
    }
    // Place 1 takes the four picked operations whole; place 6 keeps its own two lines as they were.
    EXPECT_FLOAT_EQ(CalcPlaceTime(1), place1 + added);
    EXPECT_FLOAT_EQ(CalcPlaceTime(6), place6);
}

// The statistics of the pick dialog count operations: the sample's node of two operations picked shows the
// same figures as its two operations picked from the operation base, its header (the node's totals, no
// grade) counting for nothing.
TEST_F(SampleHomeTest, PickStatisticsCountTheOperationsOfANodeOnly)
{
    InstallEditorWindows();
    TdTech &w = Open();
    w.show();
    const char *fields[] = {"StatTime",      "StatCost",       "StatOutput",    "StatGrade",     "StatRate",
                            "StatKindTime2", "StatKindShare2", "StatKindTime5", "StatKindShare5"};
    // Picks the entries by name from source 1 (operations) or 2 (nodes), then reads the statistics.
    const auto pick = [&](const char *source, const std::vector<QString> &names) {
        QStringList shown;
        OnModal<TOpPickDlg>([&](TOpPickDlg &dlg) {
            FindIn<QRadioButton>(dlg, source)->click();
            auto *list = FindIn<QListWidget>(dlg, "ListBox1");
            for (const QString &name : names) {
                list->clearSelection();
                for (int row = 0; row < list->count(); ++row)
                    if (list->item(row)->text().trimmed().endsWith(name))
                        list->item(row)->setSelected(true);
                ASSERT_EQ(list->selectedItems().size(), 1) << name.toStdString();
                FindIn<QPushButton>(dlg, "InsBtn")->click();
            }
            for (const char *field : fields)
                shown << FindIn<QLabel>(dlg, field)->text();
            FindIn<QPushButton>(dlg, "CancelBtn")->click();
        });
        Act("ToolButton18")->trigger();
        return shown;
    };
    const QStringList node = pick("RadioButton2", {QStringLiteral("Обработка вытачек")});
    const QStringList operations =
        pick("RadioButton1", {QStringLiteral("Стачать вытачки на переднем и заднем полотнищах"),
                              QStringLiteral("Заутюжить вытачки")});
    ASSERT_EQ(node.size(), int(std::size(fields)));
    EXPECT_EQ(node, operations);
    EXPECT_EQ(node[0].trimmed(), QStringLiteral("78.0"));
    EXPECT_EQ(node[3].trimmed(), QStringLiteral("2.5"));
    EXPECT_EQ(node[4].trimmed(), QStringLiteral("0.0361"));
}

// The lengths of seams and chains in "Задать нити" are those the operations give their machine, rebuilt at
// every refresh of the view: the boxes only show them, and nothing typed there stands in for them.
TEST_F(SampleHomeTest, MachineLengthsShowWhatTheOperationsGive)
{
    InstallEditorWindows();
    TdTech &w = Open();
    w.show();
    const QString machine = QStringLiteral("Стачивающая 1-игольная");
    const int32_t sides = LineOf(*CurOps, QStringLiteral("Стачать боковые швы"));
    ASSERT_EQ(CurOps->o[std::size_t(sides)].OpMachName, machine);
    // Only the side seams have lengths on this machine: two segments, two tacks and one chain.
    for (int32_t i = 1; i <= CurOps->NumberOpers; ++i) {
        if (CurOps->o[std::size_t(i)].OpMachName != machine)
            continue;
        Op &line = CurOps->o.Edit(std::size_t(i));
        line.LenSeams.ns = 0;
        line.NumFix = 0;
        line.NumChain = 0;
        if (i != sides)
            continue;
        line.LenSeams.ns = 2;
        line.LenSeams.s[1][1] = 60;
        line.LenSeams.s[2][1] = 40;
        line.NumFix = 2;
        line.LenFix = 1.5f;
        line.NumChain = 1;
        line.LenChain = 12;
    }
    w.RefreshTechView(TMark::Kept, -1);

    for (const char *typed : {"500", "200"}) {
        SCOPED_TRACE(typed);
        OnModal<TMachDlg>([&](TMachDlg &dlg) {
            FindIn<QCheckBox>(dlg, "AllCheck")->setChecked(true);
            dlg.AllToggled();
            auto *list = FindIn<QListWidget>(dlg, "MachList");
            const auto found = list->findItems(machine, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            list->setCurrentItem(found.first());
            dlg.ListClick(list->row(found.first()));
            for (const char *box : {"LenSeamEdit", "LenChainsEdit"}) {
                auto *edit = FindIn<QLineEdit>(dlg, box);
                EXPECT_TRUE(edit->isReadOnly()) << box;
                // What a box shows, were it typed over, is not what the machine takes.
                edit->setText(QString::fromLatin1(typed));
                emit edit->textEdited(edit->text());
            }
            FindIn<QPushButton>(dlg, "OKBtn")->click();
        });
        Act("ToolButton15")->trigger();
        // Nothing the dialog takes was edited: its OK is no change of the technology.
        EXPECT_FALSE(TechModified);
        int32_t m = 0;
        ASSERT_TRUE(FindUsedMachByName(machine, m));
        EXPECT_FLOAT_EQ(CurOps->UsedMachines[std::size_t(m)].oxx.LenSeam, 103.0f);
        EXPECT_FLOAT_EQ(CurOps->UsedMachines[std::size_t(m)].oxx.LenChains, 12.0f);
        OnModal<TMachDlg>([&](TMachDlg &dlg) {
            EXPECT_EQ(FindIn<QLabel>(dlg, "MachNameLabel")->text(), machine);
            EXPECT_EQ(FindIn<QLineEdit>(dlg, "LenSeamEdit")->text().trimmed(), QStringLiteral("103.0"));
            EXPECT_EQ(FindIn<QLineEdit>(dlg, "LenChainsEdit")->text().trimmed(), QStringLiteral("12.0"));
            FindIn<QPushButton>(dlg, "CancelBtn")->click();
        });
        Act("ToolButton15")->trigger();
    }
}

// A thread added in the thread dialog while another thread is shown takes nothing of that thread but what
// the boxes show; a thread replaced keeps its own name.
TEST_F(SampleHomeTest, AddedThreadTakesNoHiddenValuesOfTheThreadShown)
{
    InstallEditorWindows();
    Open();
    OnModal<TYarnListDBDlg>([](TYarnListDBDlg &dlg) {
        auto *list = FindIn<QListWidget>(dlg, "TexList");
        const auto shown = list->findItems(QStringLiteral("50/3"), Qt::MatchExactly);
        ASSERT_EQ(shown.size(), 1);
        list->setCurrentItem(shown.first());
        emit list->itemClicked(shown.first());
        FindIn<QLineEdit>(dlg, "TexEdit")->setText(QStringLiteral("TX99"));
        FindIn<QLineEdit>(dlg, "WeightEdit")->setText(QStringLiteral("55.5"));
        FindIn<QPushButton>(dlg, "AddBtn")->click();
        // The other thread's Tex typed over the one shown replaces that thread, under its own name.
        emit list->itemClicked(shown.first());
        FindIn<QLineEdit>(dlg, "TexEdit")->setText(QStringLiteral("40/2"));
        FindIn<QPushButton>(dlg, "AddBtn")->click();
        FindIn<QPushButton>(dlg, "OKBtn")->click();
    });
    Act("ThreadsDBItem")->trigger();

    auto threads = std::make_unique<Threads>();
    ASSERT_TRUE(ReadThreadsFile(GetThreadFileName(), *threads));
    ASSERT_EQ(threads->NumYarnData, 4);
    const YarnR &added = threads->YarnData[std::size_t(FindYarnByTex(*threads, QStringLiteral("TX99")) - 1)];
    EXPECT_TRUE(added.Namex.isEmpty()) << added.Namex.toStdString();
    EXPECT_FLOAT_EQ(added.Weight, 55.5f);
    EXPECT_EQ(added.Down, 0);
    const YarnR &replaced =
        threads->YarnData[std::size_t(FindYarnByTex(*threads, QStringLiteral("40/2")) - 1)];
    EXPECT_EQ(replaced.Namex, QStringLiteral("Полиэстер 40/2"));
    const YarnR &cotton = threads->YarnData[std::size_t(FindYarnByTex(*threads, QStringLiteral("50/3")) - 1)];
    EXPECT_EQ(cotton.Namex, QStringLiteral("Хлопок 50/3"));
}

// Grouping by machine on the sample: the machines of the used-machine list (those with thread factors, in the
// order the lines first name them) come first with their lines in order; the lines of the iron and of the
// buttonhole machine, which have no thread factors, stay in their old order after them together with the node
// headers, which the view hides while the lines stand grouped. Sorting by number shows them again.
TEST_F(SampleHomeTest, GroupingByMachineTakesTheListedMachinesFirst)
{
    TdTech &w = Open();
    const QString header = QStringLiteral("Сборка юбки");
    ASSERT_TRUE(w.MainTech->toPlainText().contains(header));
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
    Act("SortMachineItem")->trigger();

    QStringList order;
    for (int32_t i = 1; i <= CurOps->NumberOpers; ++i) {
        const Op &line = CurOps->o[std::size_t(i)];
        order << (line.OpType == 2 ? u"H"_s : QString()) + QString::number(line.OpNum);
    }
    EXPECT_EQ(order, (QStringList{u"1"_s, u"2"_s, u"4"_s, u"6"_s, u"7"_s, u"9"_s, u"H1"_s, u"3"_s, u"H2"_s,
                                  u"5"_s, u"8"_s, u"10"_s, u"11"_s}));
    EXPECT_EQ(CurOps->OpSortType, 2);
    EXPECT_FALSE(w.MainTech->toPlainText().contains(header));

    Act("SortNumberItem")->trigger();
    EXPECT_EQ(CurOps->OpSortType, 0);
    EXPECT_TRUE(w.MainTech->toPlainText().contains(header));
}

// The sample's lines stand in place order and by number, each node under its header: sorting by places hides
// the node headers, which is how the view lists lines by place, renumbering leaves them so, and sorting by
// number shows them again; the file keeps no sort, so none of them changes the technology: no undo step, no
// changed mark, and "Выход" asks nothing.
TEST_F(SampleHomeTest, SortingLinesAlreadyInOrderChangesNothing)
{
    TdTech &w = Open();
    const QString header = QStringLiteral("Сборка юбки");
    const QByteArray image = TechDocumentImage(*CurOps);
    const int32_t step = OperUndo->Cundo, reach = OperUndo->RightUndo;
    const struct {
        const char *command;
        const char *question; // none for a command that asks nothing
        bool headersShown;
    } commands[] = {
        {"SortSectionsItem", "T30", false}, {"SortNumberItem", nullptr, true}, {"ToolButton13", "T30", false},
        {"RenumberItem", "T29", false},     {"SortNumberItem", nullptr, true},
    };
    for (const auto &c : commands) {
        SCOPED_TRACE(c.command);
        if (c.question)
            Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, TechMsg(QString::fromLatin1(c.question)));
        Act(c.command)->trigger();
        Dialogs().CheckAllUsed();
        EXPECT_TRUE(TechDocumentImage(*CurOps) == image) << "the technology changed";
        EXPECT_EQ(OperUndo->Cundo, step) << "an undo step for a technology as it was";
        EXPECT_EQ(OperUndo->RightUndo, reach);
        EXPECT_FALSE(TechModified);
        EXPECT_EQ(w.MainTech->toPlainText().contains(header), c.headersShown);
    }
    // The scripted boxes fail on a question.
    EXPECT_TRUE(w.close());
}

// Every command of the main window that deletes asks first with "Нет" as the default, so that Enter deletes
// nothing; No leaves the technology as it was.
TEST_F(SampleHomeTest, EveryDeleteAsksWithNoAsTheDefault)
{
    InstallEditorWindows();
    TdTech &w = Open();
    const int32_t header = LineOf(*CurOps, QStringLiteral("Сборка юбки"));
    const int32_t zip = LineOf(*CurOps, QStringLiteral("застёжку-молнию"));
    ASSERT_GT(header, 0);
    ASSERT_GT(zip, 0);
    const QByteArray image = TechDocumentImage(*CurOps);
    const struct {
        const char *command;
        int32_t first, last; // the lines marked, or the caret's line when they are one
        const char *question;
    } deletes[] = {
        {"ToolButton5", zip, zip, "T26"},
        {"ToolButton5", header, header, "T25"},
        {"DeleteItem", zip, zip, "T26"},
        {"DeleteLinesItem", zip, zip + 1, "T35"},
        {"DeleteNodeNameItem", header, header, "T36"},
        {"DissolveNodeItem", header, header, "T43"},
    };
    for (const auto &d : deletes) {
        SCOPED_TRACE(std::string(d.command) + " asking " + d.question);
        if (d.first == d.last) {
            w.SelectRowInView(d.first);
            w.ViewMouseUp();
        } else {
            MarkRowsInView(w, d.first, d.last);
        }
        w.UpdatePopupStates();
        ASSERT_TRUE(Act(d.command)->isEnabled());
        const QString question = TechMsg(QString::fromLatin1(d.question));
        Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No, question.left(question.indexOf(u'%')));
        Act(d.command)->trigger();
        Dialogs().CheckAllUsed();
        ASSERT_FALSE(Dialogs().Boxes().empty());
        EXPECT_EQ(Dialogs().Boxes().back().defaultButton, TMsgButton::No);
        EXPECT_TRUE(TechDocumentImage(*CurOps) == image) << "the technology changed";
    }
}

// Names with letters the ANSI code page lacks (an operation, a node, the comment) come back whole through the
// node base, Export and Import, and the autosave; before, every file held "?" for them.
TEST_F(SampleHomeTest, NamesTheCodePageLacksComeBackThroughEveryFile)
{
    const QString button = QStringLiteral("Пришить пуговицу 纽扣 😀");
    const QString node = QStringLiteral("Отделка 女");
    const QString comment = QStringLiteral("Юбка прямая 👗");
    InstallEditorWindows();
    TdTech &w = Open();
    w.show();
    const int32_t first = LineOf(*CurOps, QStringLiteral("Пришить пуговицу"));
    const int32_t last = LineOf(*CurOps, QStringLiteral("Окончательная"));
    ASSERT_EQ(last, first + 1);
    CurOps->o.Edit(std::size_t(first)).OpName = button;
    CurOps->ComComment = comment;
    w.RefreshTechView(TMark::Changed, first);

    // The two lines go into the node base as a node of that name.
    QTextDocument *text = w.MainTech->document();
    const QTextBlock from = text->findBlockByNumber(RowToViewLine(w.TechText, first) - 1);
    const QTextBlock to = text->findBlockByNumber(RowToViewLine(w.TechText, last) - 1);
    QTextCursor c(text);
    c.setPosition(from.position());
    c.setPosition(to.position() + to.length() - 1, QTextCursor::KeepAnchor);
    w.MainTech->setTextCursor(c);
    w.UpdatePopupStates();
    Dialogs().ExpectBox(TMsgKind::Information, TMsgButton::Ok, node);
    OnModal<TMkNodeDlg>([&](TMkNodeDlg &dlg) {
        FindIn<QLineEdit>(dlg, "Edit1")->setText(node);
        FindIn<QPushButton>(dlg, "WriteDBBtn")->click();
        FindIn<QPushButton>(dlg, "CancelBtn")->click();
    });
    Act("MakeNodeItem")->trigger();

    // Export, a new technology, Import.
    const QString file = Home() + QStringLiteral("out/foreign.tch");
    QDir().mkpath(Home() + QStringLiteral("out"));
    Dialogs().ExpectFile(file, 1);
    w.ExportClick();
    // Exported, the technology counts as unchanged: "Новая" asks nothing.
    w.NewTechClick();
    ASSERT_EQ(CurOps->NumberOpers, 0);
    Dialogs().ExpectFile(file);
    w.ImportClick();
    Dialogs().CheckAllUsed();
    EXPECT_EQ(CurOps->o[std::size_t(first)].OpName, button);
    EXPECT_EQ(CurOps->ComComment, comment);
    EXPECT_TRUE(w.MainTech->toPlainText().contains(button));

    // The autosave.
    w.Timer2Timer();
    EXPECT_EQ(ReadTech(AutosaveFileName())->o[std::size_t(first)].OpName, button);

    // The node picked back from the base.
    const int32_t count = CurOps->NumberOpers;
    OnModal<TOpPickDlg>([&](TOpPickDlg &pick) {
        FindIn<QRadioButton>(pick, "RadioButton2")->click();
        auto *list = FindIn<QListWidget>(pick, "ListBox1");
        const auto found = list->findItems(node, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        found.first()->setSelected(true);
        FindIn<QPushButton>(pick, "InsBtn")->click();
        FindIn<QPushButton>(pick, "OKBtn")->click();
    });
    Act("ToolButton18")->trigger();
    ASSERT_EQ(CurOps->NumberOpers, count + 3);
    EXPECT_EQ(CurOps->o[std::size_t(count + 1)].OpName, node);
    EXPECT_EQ(CurOps->o[std::size_t(count + 2)].OpName, button);
}

// Read and Import ask about a changed technology as "Новая" does. Cancel, or No and then the command's own
// Cancel, keep the document as it is and changed; No and a technology chosen put that one in its place.
TEST_F(SampleHomeTest, ReadAndImportAskBeforeTheyDropAChangedTechnology)
{
    InstallEditorWindows();
    TdTech &w = Open();
    w.show();
    const int32_t lines = CurOps->NumberOpers;
    const auto numbered = [](int32_t number) {
        for (int32_t i = 1; i <= CurOps->NumberOpers; ++i)
            if (CurOps->o[std::size_t(i)].OpType == 1 && CurOps->o[std::size_t(i)].OpNum == number)
                return i;
        return 0;
    };
    const QString question = TechMsg(QStringLiteral("T31"));
    const QString stored = Work() + QStringLiteral("MODELS/SKIRT01.$/1.tch");
    ASSERT_TRUE(QFileInfo::exists(stored));
    struct TCommand {
        const char *name;
        // Runs the command; its dialog is cancelled, or technology 1 of the sample chosen after No to the
        // question.
        std::function<void(bool choose)> run;
    };
    const TCommand commands[] = {
        {"Read",
         [&](bool choose) {
             if (choose) {
                 ReadTechBack(w, 1);
                 return;
             }
             OnModal<QDialog>([](QDialog &dialog) { dialog.reject(); });
             w.ReadTechClick();
         }},
        {"Import",
         [&](bool choose) {
             if (choose)
                 Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::No, question);
             Dialogs().ExpectFile(choose ? stored : QString());
             Act("ImportItem")->trigger();
         }},
    };
    for (const TCommand &command : commands) {
        SCOPED_TRACE(command.name);
        ASSERT_GT(numbered(11), 0);
        w.SelectRowInView(numbered(11));
        w.ViewMouseUp();
        Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
        Act("ToolButton5")->trigger();
        ASSERT_EQ(CurOps->NumberOpers, lines - 1);
        ASSERT_TRUE(TechModified);
        const auto kept = [&] {
            EXPECT_EQ(CurOps->NumberOpers, lines - 1);
            EXPECT_EQ(numbered(11), 0);
            EXPECT_TRUE(TechModified);
        };

        // Cancel: no dialog opens (a read dialog that did is closed here and told).
        bool dialogOpened = false;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&dialogOpened] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                dialogOpened = true;
                dialog->reject();
            }
        });
        guard.start(0);
        const std::size_t fileDialogs = Dialogs().FileRequests().size();
        Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::Cancel, question);
        if (std::string_view(command.name) == "Read")
            w.ReadTechClick();
        else
            Act("ImportItem")->trigger();
        guard.stop();
        Dialogs().CheckAllUsed();
        EXPECT_FALSE(dialogOpened);
        EXPECT_EQ(Dialogs().FileRequests().size(), fileDialogs);
        kept();

        // No, then the command's own Cancel.
        Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::No, question);
        command.run(false);
        Dialogs().CheckAllUsed();
        kept();

        // No, then technology 1 chosen: the deletion is dropped as the user said.
        command.run(true);
        Dialogs().CheckAllUsed();
        EXPECT_EQ(CurOps->NumberOpers, lines);
        EXPECT_GT(numbered(11), 0);
        EXPECT_FALSE(TechModified);
    }
}

// The sample model's file damaged after the start: Write names the file in a box and says in its own window,
// for as long as the model stays taken, why OK and "Удалить" are disabled.
TEST_F(SampleHomeTest, TheWriteDialogSaysWhyItWritesNothingIntoAModelItCannotRead)
{
    InstallEditorWindows();
    Open();
    const QString model = Work() + QStringLiteral("MODELS/SKIRT01.$/SKIRT01.@@M");
    {
        QFile f(model);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("    abc\r\nno model here\r\n");
    }
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, QStringLiteral("SKIRT01.@@M"));
    OnModal<QDialog>([&](QDialog &dlg) {
        EXPECT_FALSE(FindIn<QPushButton>(dlg, "BitBtn1")->isEnabled());
        EXPECT_FALSE(FindIn<QPushButton>(dlg, "Button1")->isEnabled());
        const QLabel *why = FindIn<QLabel>(dlg, "BlockedLabel");
        EXPECT_TRUE(why->isVisible());
        EXPECT_TRUE(why->text().contains(QStringLiteral("SKIRT01.@@M"))) << why->text().toStdString();
        EXPECT_TRUE(why->text().startsWith(TechMsg(QStringLiteral("TWRITEMODELUNREAD")).section(u'%', 0, 0)))
            << why->text().toStdString();
        FindIn<QPushButton>(dlg, "BitBtn2")->click();
    });
    Act("WriteItem")->trigger();
    Dialogs().CheckAllUsed();
}
