// The automatic-division dialog, the load chart and the place choice, driven by their controls' names and
// through the main window's commands.
#include "../techedit/mainwin_fixture.h"

#include "Log2Dlg.h"
#include "d_controls.h"
#include "dl_windows.h"
#include "dt_techset.h"
#include "f_log1info.h"
#include "f_selparts.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <functional>

using namespace Qt::Literals::StringLiterals;

class LabourWindows : public MainWinTest
{
protected:
    void SetUp() override
    {
        MainWinTest::SetUp();
        TechSet2.fill(false);
        InstallLabourWindows();
    }

    // CurOps: operations "Operation 1".. of the given kinds, times and places.
    static void Operations(const std::vector<std::tuple<int32_t, float, int32_t>> &lines)
    {
        ClearTechDoc(*CurOps);
        int32_t n = 0;
        for (const auto &[kind, seconds, place] : lines) {
            ++n;
            Op op = Line(QStringLiteral("Operation %1").arg(n), n, place, seconds);
            op.OPTWNum = uint8_t(kind);
            EXPECT_TRUE(InsertOpAt(*CurOps, n, op));
        }
    }
    static std::vector<int32_t> Places()
    {
        std::vector<int32_t> places;
        for (int32_t i = 1; i <= CurOps->NumberOpers; ++i)
            places.push_back(CurOps->o[i].OpNPart);
        return places;
    }
    static void Type(QTableWidget *grid, int32_t col, int32_t row, const QString &text)
    {
        grid->item(row, col)->setText(text);
    }
    static void WorkersOfKinds(TLog1Dialog &dlg, const std::array<int32_t, 6> &workers)
    {
        for (int32_t k = 0; k < 6; ++k)
            Type(dlg.StringGrid1, k + 1, 3, QString::number(workers[std::size_t(k)]));
    }
    static void ClickRow(QListWidget *list, int row)
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }
    // Runs the action once the next modal loop has started.
    static void WhenModal(std::function<void()> action) { QTimer::singleShot(0, std::move(action)); }
    template <typename T> static T *Modal() { return qobject_cast<T *>(QApplication::activeModalWidget()); }
};

TEST_F(LabourWindows, MatrixCellsTakeWholeNumbersUpToTen)
{
    TLog1Dialog dlg;
    dlg.show();
    QTableWidget *kinds = dlg.StringGrid1;
    Type(kinds, 1, 4, u"11"_s);
    EXPECT_EQ(GridCell(kinds, 1, 4), u"10"_s);
    Type(kinds, 1, 5, u"10"_s);
    EXPECT_EQ(dlg.Fields().MatrixT[0][1], 10);
    Type(kinds, 3, 5, u"x"_s);
    EXPECT_EQ(GridCell(kinds, 3, 5), u"1"_s);
    Type(kinds, 7, 4, u"5"_s); // the column of kind X is no field
    EXPECT_TRUE(GridCell(kinds, 7, 4).isEmpty());
    EXPECT_FALSE(kinds->item(1, 1)->flags() & Qt::ItemIsEditable); // the kind takts are figures

    QTableWidget *sections = dlg.StringGrid2;
    Type(sections, 2, 1, u"11"_s);
    EXPECT_EQ(GridCell(sections, 2, 1), u"1"_s);
    Type(sections, 2, 3, u"0"_s);
    EXPECT_EQ(dlg.Fields().MatrixPO[1][2], 0);
    EXPECT_EQ(GridCell(sections, 0, 3), u"Монтаж М1"_s);
}

TEST_F(LabourWindows, WorkerCountsSetTheKindAndProcessTakts)
{
    Operations({{1, 61, 1}, {2, 30, 1}});
    TLog1Dialog dlg;
    dlg.show();
    QTableWidget *grid = dlg.StringGrid1;
    EXPECT_EQ(GridCell(grid, 1, 0), u"    61"_s);
    EXPECT_EQ(dlg.ProcTaktEdit->text(), u"   15.2"_s); // 91 s over six workers

    Type(grid, 1, 3, u"3"_s);
    EXPECT_EQ(GridCell(grid, 1, 1), u"    20"_s);
    EXPECT_EQ(dlg.ProcTaktEdit->text(), u"   11.4"_s);
    EXPECT_FLOAT_EQ(dlg.Fields().ProcTakt, 11.4f); // the figure shown
    for (const QString &wrong : {u"abc"_s, u"101"_s, u"-1"_s}) {
        Type(grid, 1, 3, wrong);
        EXPECT_EQ(GridCell(grid, 1, 3), u"3"_s);
    }

    WorkersOfKinds(dlg, {0, 0, 0, 0, 0, 0});
    EXPECT_EQ(dlg.ProcTaktEdit->text(), u"    0.0"_s);
    EXPECT_FLOAT_EQ(dlg.Fields().ProcTakt, 0);
    for (int32_t k = 0; k < 6; ++k)
        EXPECT_EQ(GridCell(grid, k + 1, 1), u"     0"_s);
}

TEST_F(LabourWindows, ParametersLiveInTheirFileAndTheSwitchesInTheSettings)
{
    TLog1Dialog dlg;
    dlg.show();
    Type(dlg.StringGrid1, 2, 3, u"7"_s);
    dlg.DoublingBox->setChecked(true);
    EXPECT_TRUE(TechSet2[19]); // at once, not only when saved
    dlg.hide();
    dlg.show(); // unsaved parameters are gone at the next showing
    EXPECT_EQ(GridCell(dlg.StringGrid1, 2, 3), u"1"_s);
    EXPECT_TRUE(dlg.DoublingBox->isChecked());

    Type(dlg.StringGrid1, 2, 3, u"7"_s);
    dlg.NumCirEdit->setText(u"500"_s); // clamped to 400
    dlg.SaveBtn->click();
    EXPECT_EQ(dlg.NumCirEdit->text(), u"400"_s);
    EXPECT_TRUE(QFile::exists(TechDBFolder + u"dData.lg1"_s));
    dlg.hide();
    TechSet2[19] = false;
    LoadTechSettings();
    EXPECT_TRUE(TechSet2[19]);
    dlg.show();
    EXPECT_EQ(GridCell(dlg.StringGrid1, 2, 3), u"7"_s);
    EXPECT_EQ(dlg.Fields().Calc1Options.NumCir, 400);
}

TEST_F(LabourWindows, CalculateWithNoTrialCountDividesOverEveryLine)
{
    Operations({{1, 10, 9}, {1, 10, 9}, {1, 10, 9}});
    TLog1Dialog dlg;
    dlg.show();
    WorkersOfKinds(dlg, {3, 0, 0, 0, 0, 0}); // process takt 10 s: every operation fits alone
    dlg.NumCirEdit->setText(u"0"_s);
    dlg.PlusEdit->setText(u"151"_s); // out of range: the previous value comes back
    dlg.CalcBtn->click();
    EXPECT_EQ(dlg.PlusEdit->text(), u" 5.0"_s);
    EXPECT_EQ(Places(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(dlg.Fields().Calc1Options.NumCir, 3);
}

TEST_F(LabourWindows, OkKeepsTheDivisionAndCancelPutsTheDocumentBack)
{
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        TdTech &w = Open();
        Operations({{2, 30, 1}, {2, 30, 1}, {2, 30, 1}});
        w.RefreshTechView(TMark::Kept, -1);
        WhenModal([ok] {
            TLog1Dialog *dlg = Modal<TLog1Dialog>();
            ASSERT_NE(dlg, nullptr);
            WorkersOfKinds(*dlg, {0, 3, 0, 0, 0, 0});
            dlg->CalcBtn->click();
            dlg->findChild<QPushButton *>(ok ? u"OKBtn2"_s : u"CancelBtn"_s)->click();
        });
        Act("AutoDivItem")->trigger();
        const std::vector<int32_t> expected =
            ok ? std::vector<int32_t>{1, 2, 3} : std::vector<int32_t>{1, 1, 1};
        EXPECT_EQ(Places(), expected);
        Win.reset();
    }
}

TEST_F(LabourWindows, ChoosingPlacesClosesTheDialogWithOk)
{
    Operations({{1, 10, 1}, {1, 10, 2}});
    TLog1Dialog dlg;
    dlg.show();
    WhenModal([] {
        auto *choice = Modal<TSelectPartsDialog>();
        ASSERT_NE(choice, nullptr);
        choice->CancelBtn->click();
    });
    dlg.SelectPartsBtn->click();
    EXPECT_TRUE(dlg.isVisible()); // a cancelled choice leaves the dialog open

    WhenModal([] {
        auto *choice = Modal<TSelectPartsDialog>();
        ASSERT_NE(choice, nullptr);
        ClickRow(choice->ListBox1, 2); // place 2
        choice->OKBtn->click();
    });
    dlg.SelectPartsBtn->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), 1);
    EXPECT_EQ(OpFilterPlaces[0], 2);
    EXPECT_EQ(OpFilterPlaces[1], -1);
}

TEST_F(LabourWindows, InformationOpensTheChartBesideTheDialog)
{
    Operations({{1, 10, 1}});
    TLog1Dialog dlg;
    dlg.show();
    dlg.InfoBtn->click();
    TLog1InfoDialog &chart = Log1InfoDialog(nullptr);
    EXPECT_TRUE(chart.isVisible());
    EXPECT_FALSE(chart.isModal());
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_GE(chart.x(), dlg.frameGeometry().right());
}

TEST_F(LabourWindows, PlaceChoiceItemsExcludeEachOther)
{
    Operations({{1, 10, 1}, {1, 10, 3}});
    TSelectPartsDialog dlg;
    dlg.show();
    QListWidget *list = dlg.ListBox1;
    ASSERT_EQ(list->count(), 4); // "0", "1", "3" and all places
    EXPECT_EQ(list->item(2)->text(), u"3"_s);
    EXPECT_FALSE(dlg.OKBtn->isEnabled());
    ClickRow(list, 1);
    ClickRow(list, 2);
    EXPECT_TRUE(dlg.OKBtn->isEnabled());
    ClickRow(list, 3);
    EXPECT_EQ(list->selectedItems().size(), 1); // all places alone
    ClickRow(list, 0);
    EXPECT_FALSE(list->item(3)->isSelected());
    dlg.ClearBtn->click();
    EXPECT_TRUE(list->selectedItems().isEmpty());
    dlg.SelectBtn->click();
    EXPECT_EQ(list->selectedItems().size(), 3);
    EXPECT_FALSE(list->item(3)->isSelected());

    ClickRow(list, 3);
    dlg.OKBtn->click();
    EXPECT_EQ(dlg.result(), 1);
    EXPECT_EQ(OpFilterPlaces[300], 300); // all places
}

TEST_F(LabourWindows, PlaceFilterCommandShowsOnlyTheChosenPlaces)
{
    TdTech &w = Open();
    Operations({{1, 10, 1}, {1, 10, 2}, {1, 10, 3}});
    w.RefreshTechView(TMark::Kept, -1);
    WhenModal([] {
        auto *choice = Modal<TSelectPartsDialog>();
        ASSERT_NE(choice, nullptr);
        ClickRow(choice->ListBox1, 3); // place 3
        choice->OKBtn->click();
    });
    Act("PlaceFilterItem")->trigger();
    const QString view = w.MainTech->toPlainText();
    EXPECT_TRUE(view.contains(u"Operation 3"_s));
    EXPECT_FALSE(view.contains(u"Operation 1"_s));
    EXPECT_FALSE(view.contains(u"Operation 2"_s));
}

TEST_F(LabourWindows, LoadChartDrawsTheBarsAndShowsThePlaceUnderTheMouse)
{
    TdTech &w = Open();
    Operations({{1, 40, 1}, {2, 25, 1}, {2, 35, 2}, {5, 20, 2}, {3, 30, 3}});
    CurOps->NormaNumWorkers = 3;
    w.RefreshTechView(TMark::Kept, -1);
    bool shown = false;
    WhenModal([&shown] {
        shown = true;
        auto *chart = Modal<TLog1InfoDialog>();
        ASSERT_NE(chart, nullptr);
        ASSERT_TRUE(chart->HasData);
        ASSERT_EQ(chart->p.n, 3);
        const partinfo &second = chart->p.p[1];
        const int32_t middle = (second.xl + second.xr) / 2;
        chart->ShowFiguresAt(middle);
        EXPECT_EQ(chart->CountLabels[1]->text(), u"1"_s);
        EXPECT_EQ(chart->CountLabels[4]->text(), u"1"_s);
        EXPECT_EQ(chart->CountLabels[0]->text(), u"0"_s);
        chart->ShowFiguresAt(second.xr + 1);
        EXPECT_TRUE(chart->CountLabels[1]->text().isEmpty());

        const QImage image = chart->PaintBox1->grab().toImage();
        // Kind М of place 2 is the green bottom of its bar.
        EXPECT_EQ(image.pixelColor(middle, image.height() - 22), QColor(0, 255, 0));
        EXPECT_TRUE(image.save(QCoreApplication::applicationDirPath() + QStringLiteral("/loadchart.png")));
        chart->CloseBtn->click();
    });
    Act("KindLoadItem")->trigger();
    EXPECT_TRUE(shown);
}
