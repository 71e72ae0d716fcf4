// The automatic-division dialog, the load chart and the place choice, driven by their controls' names and
// through the main window's commands.
#include "../techedit/mainwin_fixture.h"

#include "Log2Dlg.h"
#include "OpHndDlgN.h"
#include "d_Common.h"
#include "d_controls.h"
#include "dl_windows.h"
#include "dt_techset.h"
#include "dt_time.h"
#include "dt_undo.h"
#include "f_log1info.h"
#include "f_selparts.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <functional>
#include <set>

using namespace Qt::Literals::StringLiterals;

namespace
{
QStringList NumbersIn(const QString &text)
{
    static const QRegularExpression number(u"\\d+"_s);
    QStringList found;
    for (auto m = number.globalMatch(text); m.hasNext();)
        found << m.next().captured(0);
    return found;
}
} // namespace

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
    // What is not taken keeps the cell's value and is said in a word.
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"11"_s);
    Type(kinds, 1, 4, u"11"_s);
    EXPECT_EQ(GridCell(kinds, 1, 4), u"10"_s);
    Type(kinds, 1, 5, u"10"_s);
    EXPECT_EQ(dlg.Fields().MatrixT[0][1], 10);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"x"_s);
    Type(kinds, 3, 5, u"x"_s);
    EXPECT_EQ(GridCell(kinds, 3, 5), u"1"_s);
    Type(kinds, 7, 4, u"5"_s); // the column of kind X is no field
    EXPECT_TRUE(GridCell(kinds, 7, 4).isEmpty());
    EXPECT_FALSE(kinds->item(1, 1)->flags() & Qt::ItemIsEditable); // the kind takts are figures

    QTableWidget *sections = dlg.StringGrid2;
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"11"_s);
    Type(sections, 2, 1, u"11"_s);
    EXPECT_EQ(GridCell(sections, 2, 1), u"1"_s);
    Type(sections, 2, 3, u"0"_s);
    EXPECT_EQ(dlg.Fields().MatrixPO[1][2], 0);
    EXPECT_EQ(GridCell(sections, 0, 3), TechMsg(u"T9384"_s, QString())); // the assembly section
}

// By work kind, M 2, S 1 and U 1 asked: M's 96, 96 and 8 s (takt 100, window 95..105) would leave the 8 s a
// third place; the second, the last of M's two workers, takes it. So the flow keeps its four workers at four
// places, each one worker's, and nothing is said. A kind with an operation and no worker asked gets one
// place, and a kind asked a worker with no operation gets none: the message after "Расчет" names each. The
// dialog's takt, over the six kinds and the workers asked for them, has a caption of its own, not that of the
// process takt the manual windows show.
TEST_F(LabourWindows, AlgorithmOneKeepsTheWorkersAskedOrSaysWhyNot)
{
    TdTech &w = Open();
    const struct {
        const char *name;
        bool pressing; // an operation of kind П, 20 s
        std::array<int32_t, 6> asked;
        QString takt;
        QStringList said; // each kind the message names, with the workers asked and the places made
        std::vector<int32_t> places;
    } cases[] = {
        {"the workers asked kept", false, {0, 2, 1, 0, 1, 0}, u"80.0"_s, {}, {1, 2, 2, 3, 3, 4}},
        {"a kind of no worker asked",
         true,
         {0, 2, 1, 0, 1, 0},
         u"85.0"_s,
         {u"6 0 1"_s},
         {1, 2, 2, 3, 3, 4, 5}},
        {"one asked for each kind, three kinds without operations",
         false,
         {1, 2, 1, 1, 1, 1},
         u"45.7"_s,
         {u"1 1 0"_s, u"4 1 0"_s, u"6 1 0"_s},
         {1, 2, 2, 3, 3, 4}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Operations({{2, 96, 1}, {2, 96, 1}, {2, 8, 1}, {3, 50, 1}, {3, 40, 1}, {5, 30, 1}});
        if (c.pressing) {
            Op press = Line(u"Operation 7"_s, 7, 1, 20);
            press.OPTWNum = 6;
            ASSERT_TRUE(InsertOpAt(*CurOps, 7, press));
        }
        CurOps->o.Edit(1).OpNumWrk = 2; // a doubling left from an earlier division
        w.RefreshTechView(TMark::Kept, -1);
        const std::size_t boxes = Dialogs().Boxes().size();
        WhenModal([this, &c] {
            TLog1Dialog *dlg = Modal<TLog1Dialog>();
            ASSERT_NE(dlg, nullptr);
            const auto *caption = dlg->findChild<QLabel *>(u"ProcTaktLabel"_s);
            ASSERT_NE(caption, nullptr);
            EXPECT_EQ(caption->text(), TechMsg(u"T9395"_s, QString()));
            EXPECT_FALSE(caption->text().startsWith(TechMsg(u"T1211"_s, QString())));
            WorkersOfKinds(*dlg, c.asked);
            // The kinds' 320 s (and the 20 s of kind П) over the workers asked.
            EXPECT_EQ(dlg->ProcTaktEdit->text().trimmed(), c.takt);
            dlg->GlobalCalcBox->setChecked(false);
            if (!c.said.isEmpty())
                Dialogs().ExpectBox(TMsgKind::Information, TMsgButton::Ok, TechMsg(u"TDIVKINDWORKERS"_s));
            dlg->CalcBtn->click();
            dlg->OKBtn->click();
        });
        Act("AutoDivItem")->trigger();
        Dialogs().CheckAllUsed();
        ASSERT_EQ(Dialogs().Boxes().size(), boxes + (c.said.isEmpty() ? 0u : 1u));
        if (!c.said.isEmpty()) {
            const QString said = Dialogs().Boxes().back().text;
            QStringList named;
            for (const QString &line : said.split(u'\n').mid(1))
                for (int32_t k = 1; k <= 6; ++k)
                    if (line.startsWith(GetWorkKindLetter(k) + u": "_s))
                        named << QString::number(k) + u' ' + NumbersIn(line).join(u' ');
            EXPECT_EQ(named, c.said) << said.toStdString();
        }
        EXPECT_EQ(Places(), c.places);
        EXPECT_EQ(CurOps->NormaNumWorkers, *std::max_element(c.places.begin(), c.places.end()));
        for (int32_t i = 1; i <= CurOps->NumberOpers; ++i)
            EXPECT_EQ(CurOps->o[i].OpNumWrk, 1) << i;
    }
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
    EXPECT_DOUBLE_EQ(dlg.Fields().ProcTakt, 91.0 / 8); // the takt itself, not the figure shown
    for (const QString &wrong : {u"abc"_s, u"101"_s, u"-1"_s}) {
        Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, wrong);
        Type(grid, 1, 3, wrong);
        EXPECT_EQ(GridCell(grid, 1, 3), u"3"_s);
    }

    WorkersOfKinds(dlg, {0, 0, 0, 0, 0, 0});
    EXPECT_EQ(dlg.ProcTaktEdit->text(), u"    0.0"_s);
    EXPECT_DOUBLE_EQ(dlg.Fields().ProcTakt, 0);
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
            (ok ? dlg->OKBtn : dlg->CancelBtn)->click();
        });
        Act("AutoDivItem")->trigger();
        const std::vector<int32_t> expected =
            ok ? std::vector<int32_t>{1, 2, 3} : std::vector<int32_t>{1, 1, 1};
        EXPECT_EQ(Places(), expected);
        Win.reset();
    }
}

// The places the main view's summary lists, in the order it lists them.
static std::vector<int32_t> ListedPlaces(const TdTech &w)
{
    const QRegularExpression line(u"^ "_s + QRegularExpression::escape(TechMsg(u"T300"_s, u"Участок"_s)) +
                                  u" : +(\\d+)\\. "_s);
    std::vector<int32_t> places;
    for (const QString &text : w.MainTech->toPlainText().split(u'\n'))
        if (const QRegularExpressionMatch m = line.match(text); m.hasMatch())
            places.push_back(m.captured(1).toInt());
    return places;
}

// The sample technology of a fresh setup (three places, the last operations at place 3) divided anew with
// the dialog's defaults: after OK the lines, the view, its by-places form and the manual window all show the
// one division the dialog made.
TEST_F(LabourWindows, AfterOkEveryViewShowsTheDivisionOfTheDialog)
{
    TdTech &w = Open();
    ASSERT_TRUE(LoadTechFile(SourcePath(u"data/krvtech.dat"_s), *CurOps, false, false));
    ASSERT_EQ(CurOps->NormaNumWorkers, 3);
    TechSet1[8] = TechSet1[17] = TechSet1[22] = true; // the list of places, the workers, places in order
    w.RefreshTechView(TMark::Kept, -1);
    ASSERT_EQ(ListedPlaces(w), (std::vector<int32_t>{1, 2, 3}));
    WhenModal([] {
        TLog1Dialog *dlg = Modal<TLog1Dialog>();
        ASSERT_NE(dlg, nullptr);
        int32_t oks = 0, cancels = 0;
        for (const QPushButton *b : dlg->findChildren<QPushButton *>()) {
            oks += b->text() == dlg->OKBtn->text();
            cancels += b->text() == dlg->CancelBtn->text();
        }
        EXPECT_EQ(oks, 1);
        EXPECT_EQ(cancels, 1);
        dlg->CalcBtn->click();
        dlg->OKBtn->click();
    });
    Act("AutoDivItem")->trigger();

    std::set<int32_t> places;
    for (int32_t i = 1; i <= CurOps->NumberOpers; ++i) {
        const Op &line = CurOps->o[i];
        if (line.OpType != 1)
            continue;
        SCOPED_TRACE(line.OpNum);
        places.insert(line.OpNPart);
        EXPECT_EQ(line.OpCurUch, line.OpNPart); // the view's place column
        EXPECT_EQ(line.OPUCh.nom[0], line.OpNPart);
        for (std::size_t k = 1; k < line.OPUCh.nom.size(); ++k)
            EXPECT_EQ(line.OPUCh.nom[k], 0);
    }
    const std::vector<int32_t> division(places.begin(), places.end());
    ASSERT_GT(division.size(), 3u); // 764 s over a process takt of 127 s
    ASSERT_EQ(division.front(), 1);
    EXPECT_EQ(CurOps->NormaNumWorkers, division.back());
    EXPECT_EQ(ListedPlaces(w), division);
    EXPECT_TRUE(w.MainTech->toPlainText().contains(TechMsg(u"T310"_s, u"Работников"_s) + u" : "_s +
                                                   QString::number(division.back()) + u' '));

    Act("DivisionItem")->trigger(); // by places: every place once, in order
    ASSERT_TRUE(CurOps->FormByParts);
    EXPECT_EQ(ListedPlaces(w), division);

    OperDivisionNew = true;
    bool shown = false;
    WhenModal([&shown, &division] {
        auto *hand = Modal<THandOperNew>();
        ASSERT_NE(hand, nullptr);
        shown = true;
        EXPECT_EQ(hand->NumWrkEdit->text(), QString::number(division.back()));
        EXPECT_TRUE(hand->WarnLabel->text().isEmpty());
        EXPECT_EQ(hand->RatioGrid->rowCount(), division.back());
        // Every operation once, at the place the division gave it.
        std::set<QString> numbers;
        for (int32_t row = 1; row < hand->StringGrid1->rowCount() - 1; ++row) {
            const QString number = GridCell(hand->StringGrid1, 0, row);
            EXPECT_TRUE(numbers.insert(number).second) << number.toStdString();
            const int32_t line = hand->RowLine(row);
            EXPECT_EQ(GridCell(hand->StringGrid1, 5, row), QString::number(CurOps->o[line].OpNPart));
        }
        EXPECT_EQ(numbers.size(), 11u);
        hand->CancelBtn->click();
    });
    Act("ManualDivItem")->trigger();
    EXPECT_TRUE(shown);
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

TEST_F(LabourWindows, InformationOpensTheChartBesideTheDialogWithinTheScreen)
{
    Operations({{1, 10, 1}});
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    TLog1Dialog dlg;
    dlg.show();
    dlg.move(area.width() - dlg.frameGeometry().width(), 0);
    dlg.InfoBtn->click();
    TLog1InfoDialog &chart = Log1InfoDialog(nullptr);
    EXPECT_TRUE(chart.isVisible());
    EXPECT_FALSE(chart.isModal());
    EXPECT_TRUE(dlg.isVisible());
    // No room beside the dialog: the chart stays on the screen, over the dialog.
    EXPECT_TRUE(area.contains(chart.frameGeometry()))
        << chart.frameGeometry().x() << " + " << chart.frameGeometry().width();

    // With room it stands beside the window that shows it.
    QDialog small;
    small.resize(100, 100);
    small.show();
    small.move(0, 0);
    ShowLoadChartBeside(&small);
    EXPECT_GT(chart.x(), small.frameGeometry().right());
    EXPECT_TRUE(area.contains(chart.frameGeometry()));
}

// The numbers of the places a load chart draws.
static std::vector<int32_t> ChartPlaces(const TLog1InfoDialog &chart)
{
    std::vector<int32_t> numbers;
    for (const partinfo &info : chart.p.p)
        numbers.push_back(info.num);
    return numbers;
}

// 19, 35 and 54 places, a worker each: at the chart's opening size and widened to a laptop's screen every
// place has its bar within the base line, its number whole beneath it and apart from its neighbours'; where
// the narrowest bars do not fit beside one another the chart scrolls sideways to the last.
TEST_F(LabourWindows, TheLoadChartShowsEveryPlaceWholeOrScrolls)
{
    for (const int32_t places : {19, 35, 54}) {
        std::vector<std::tuple<int32_t, float, int32_t>> lines;
        for (int32_t p = 1; p <= places; ++p)
            lines.push_back({1 + p % 6, float(20 + p % 7), p});
        Operations(lines);
        CurOps->NormaNumWorkers = places;
        TLog1InfoDialog chart;
        for (const int32_t width : {0, 1366}) {
            SCOPED_TRACE(testing::Message() << places << " places, " << (width ? "widened" : "as opened"));
            chart.show();
            if (width)
                chart.resize(width - WindowFrameMargins(&chart).left() - WindowFrameMargins(&chart).right(),
                             chart.height());
            QCoreApplication::processEvents();
            ASSERT_EQ(chart.p.p.size(), std::size_t(places));
            const QWidget *box = chart.PaintBox1;
            const QFontMetrics metrics(box->font());
            for (std::size_t k = 0; k < chart.p.p.size(); ++k) {
                const partinfo &bar = chart.p.p[k];
                EXPECT_LE(bar.xr, box->width() - 20) << "place " << bar.num;
                const int32_t label = metrics.horizontalAdvance(QString::number(bar.num));
                EXPECT_LE(label, bar.xr - bar.xl) << "place " << bar.num;
            }
            const QScrollBar *sideways = chart.ChartBox->horizontalScrollBar();
            const int32_t room = chart.ChartBox->viewport()->width();
            EXPECT_EQ(sideways->maximum(), std::max(0, box->width() - room));
            if (box->width() > room)
                EXPECT_TRUE(sideways->isVisible());
            chart.hide();
        }
    }
}

// The chart shown from the dialog, back in the dialog, after a calculation: it keeps showing the document.
static void ChartBesideTheDivision(TLog1Dialog &dlg)
{
    dlg.InfoBtn->click();
    TLog1InfoDialog &chart = Log1InfoDialog(nullptr);
    ASSERT_TRUE(chart.HasData);
    EXPECT_EQ(ChartPlaces(chart), std::vector<int32_t>{1});
    dlg.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dlg));
    ASSERT_TRUE(chart.isVisible());
    EXPECT_TRUE(chart.HasData);
    // Kind Р in two places of 40 s, kind М in one.
    const std::array<int32_t, 6> workers{2, 1, 0, 0, 0, 0};
    for (int32_t k = 0; k < 6; ++k)
        dlg.StringGrid1->item(3, k + 1)->setText(QString::number(workers[std::size_t(k)]));
    dlg.GlobalCalcBox->setChecked(false);
    dlg.CalcBtn->click();
    EXPECT_EQ(ChartPlaces(chart), (std::vector<int32_t>{1, 2, 3}));
}

// The chart shown from the dialog, the dialog's calculation, its OK, and the main window's command on the
// same chart window: whenever the chart shows, it shows the document as it is.
TEST_F(LabourWindows, TheLoadChartShowsTheDocumentWheneverItIsShown)
{
    TdTech &w = Open();
    Operations({{1, 40, 1}, {1, 40, 1}, {2, 40, 1}});
    w.RefreshTechView(TMark::Kept, -1);
    WhenModal([] {
        TLog1Dialog *dlg = Modal<TLog1Dialog>();
        ASSERT_NE(dlg, nullptr);
        ChartBesideTheDivision(*dlg);
        dlg->OKBtn->click();
        EXPECT_FALSE(Log1InfoDialog(nullptr).isVisible()); // it closes with the dialog
    });
    Act("AutoDivItem")->trigger();

    bool shown = false;
    WhenModal([&shown] {
        TLog1InfoDialog &chart = Log1InfoDialog(nullptr);
        shown = true;
        EXPECT_TRUE(chart.isModal());
        EXPECT_TRUE(chart.HasData);
        EXPECT_EQ(ChartPlaces(chart), (std::vector<int32_t>{1, 2, 3}));
        if (chart.p.p.size() == 3) {
            const QImage image = chart.PaintBox1->grab().toImage();
            const partinfo &third = chart.p.p[2];
            // Kind М of place 3 is a green bar.
            EXPECT_EQ(image.pixelColor((third.xl + third.xr) / 2, image.height() - 22), QColor(0, 255, 0));
        }
        chart.CloseBtn->click();
    });
    Act("KindLoadItem")->trigger();
    EXPECT_TRUE(shown);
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

// An operation of none of the six kinds (a new one, before a machine gives it its kind) stands in its
// place's bar, on top in a colour and a legend entry of its own: the bar is the load the summary shows.
TEST_F(LabourWindows, AnOperationOfNoKindIsPartOfItsPlacesBar)
{
    TdTech &w = Open();
    Operations({{2, 40, 1}, {3, 96, 1}, {0, 30, 1}, {2, 50, 2}});
    CurOps->NormaNumWorkers = 2;
    TechSet1[8] = true; // the list of places
    w.RefreshTechView(TMark::Kept, -1);
    const QString time = ColonText(TechMsg(u"T302"_s, QString())) + FormatTimeAlt(166);
    ASSERT_TRUE(w.MainTech->toPlainText().contains(time)) << w.MainTech->toPlainText().toStdString();
    bool shown = false;
    WhenModal([&shown] {
        auto *chart = Modal<TLog1InfoDialog>();
        ASSERT_NE(chart, nullptr);
        shown = true;
        EXPECT_EQ(chart->p.n, 2);
        if (chart->p.n == 2) {
            const partinfo &first = chart->p.p[0];
            float bar = 0;
            int32_t height = 0;
            for (const float f : first.f) {
                bar += f;
                height += int32_t(RoundHalfEven(double(f) * double(chart->p.sc)));
            }
            EXPECT_FLOAT_EQ(bar, 166);
            const QImage image = chart->PaintBox1->grab().toImage();
            const int32_t c = KindColours.back();
            EXPECT_EQ(image.pixelColor((first.xl + first.xr) / 2, image.height() - 21 - height + 2),
                      QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
        }
        EXPECT_EQ(chart->Legend.back()->toolTip(), TechMsg(u"T9322"_s, QString()));
        chart->CloseBtn->click();
    });
    Act("KindLoadItem")->trigger();
    EXPECT_TRUE(shown);
}

// An operation of no work kind (the sixth, 45 s) among kind М's 978 s divided for five workers: it has no
// takt and, under the kind matrix, no partner. It joins the least loaded place near it instead of a place of
// its own (or none), the flow keeps the five workers asked, and a message says where it went.
TEST_F(LabourWindows, AnOperationOfNoKindJoinsAPlaceWithinTheWorkersAsked)
{
    for (const bool byProcessTakt : {true, false}) {
        SCOPED_TRACE(byProcessTakt);
        TdTech &w = Open();
        TechSet2[19] = TechSet2[20] = TechSet2[21] = true; // doubling and both matrices, as a fresh setup has
        Operations({{2, 120, 1},
                    {2, 80, 1},
                    {2, 100, 1},
                    {2, 95, 1},
                    {2, 98, 1},
                    {0, 45, 1},
                    {2, 110, 1},
                    {2, 90, 1},
                    {2, 85, 1},
                    {2, 100, 1},
                    {2, 100, 1}});
        w.RefreshTechView(TMark::Kept, -1);
        WhenModal([this, byProcessTakt] {
            TLog1Dialog *dlg = Modal<TLog1Dialog>();
            ASSERT_NE(dlg, nullptr);
            WorkersOfKinds(*dlg, {0, 5, 0, 0, 0, 0});
            dlg->GlobalCalcBox->setChecked(byProcessTakt);
            Dialogs().ExpectBox(TMsgKind::Information, TMsgButton::Ok, u"Operation 6"_s);
            dlg->CalcBtn->click();
            dlg->OKBtn->click();
        });
        Act("AutoDivItem")->trigger();
        EXPECT_EQ(CurOps->NormaNumWorkers, 5);
        const int32_t place = CurOps->o[6].OpNPart;
        std::set<int32_t> places;
        int32_t sharing = 0;
        for (int32_t i = 1; i <= CurOps->NumberOpers; ++i) {
            places.insert(CurOps->o[i].OpNPart);
            sharing += i != 6 && CurOps->o[i].OpNPart == place;
        }
        EXPECT_EQ(places, (std::set<int32_t>{1, 2, 3, 4, 5}));
        EXPECT_GT(sharing, 0);
        ASSERT_FALSE(Dialogs().Boxes().empty());
        EXPECT_TRUE(Dialogs().Boxes().back().text.contains(
            SubstStr(SubstInt(TechMsg(u"T9421"_s, QString()), place), u"6. Operation 6"_s)))
            << Dialogs().Boxes().back().text.toStdString();
        Win.reset();
    }
}

// OK without a calculation leaves the technology, its changed mark and the undo ring as they were; the close
// box after a calculation asks whether to keep it: Yes keeps it as OK does, No drops it, Cancel stays.
TEST_F(LabourWindows, AnOkWithoutACalculationChangesNothingAndClosingAfterOneAsks)
{
    TdTech &w = Open();
    Operations({{2, 30, 1}, {2, 30, 1}, {2, 30, 1}});
    w.RefreshTechView(TMark::Kept, -1);
    w.PushTechUndo();
    TechModified = false;
    const int32_t undoAt = OperUndo->Cundo;
    WhenModal([] { Modal<TLog1Dialog>()->OKBtn->click(); });
    Act("AutoDivItem")->trigger();
    EXPECT_FALSE(TechModified);
    EXPECT_EQ(OperUndo->Cundo, undoAt);

    for (const TMsgButton answer : {TMsgButton::Cancel, TMsgButton::No, TMsgButton::Yes}) {
        SCOPED_TRACE(int(answer));
        WhenModal([this, answer] {
            TLog1Dialog *dlg = Modal<TLog1Dialog>();
            ASSERT_NE(dlg, nullptr);
            WorkersOfKinds(*dlg, {0, 3, 0, 0, 0, 0});
            dlg->CalcBtn->click();
            Dialogs().ExpectBox(TMsgKind::YesNoCancel, answer);
            dlg->reject();
            EXPECT_EQ(dlg->isVisible(), answer == TMsgButton::Cancel);
            if (dlg->isVisible())
                dlg->CancelBtn->click();
        });
        Act("AutoDivItem")->trigger();
        const std::vector<int32_t> places{1, 2, 3}, kept{1, 1, 1};
        EXPECT_EQ(Places(), answer == TMsgButton::Yes ? places : kept);
        EXPECT_EQ(TechModified, answer == TMsgButton::Yes);
    }
}

// A division option that is no number is refused by "Расчет" and "Запись": a warning names it, and neither a
// calculation nor the parameter file comes of it.
TEST_F(LabourWindows, AnOptionWithoutANumberIsRefusedByCalculateAndSave)
{
    TLog1Dialog dlg;
    dlg.show();
    const int32_t trials = dlg.Fields().Calc1Options.NumCir;
    const QByteArray before = CurOps ? BuildTechFile(*CurOps) : QByteArray();
    dlg.NumCirEdit->setText(u"4x"_s);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"4x"_s);
    dlg.SaveBtn->click();
    EXPECT_FALSE(QFile::exists(TechDBFolder + u"dData.lg1"_s));
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"4x"_s);
    dlg.CalcBtn->click();
    EXPECT_EQ(dlg.Fields().Calc1Options.NumCir, trials);
    if (CurOps) {
        EXPECT_EQ(BuildTechFile(*CurOps), before);
    }
    Dialogs().CheckAllUsed();
}
