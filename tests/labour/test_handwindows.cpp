// The manual assignment windows and the split dialog, driven by their controls' names, most of them opened
// through the main window's command.
#include "../techedit/mainwin_fixture.h"

#include "OpDivOP.h"
#include "OpHndDlg.h"
#include "OpHndDlgN.h"
#include "d_controls.h"
#include "dl_windows.h"
#include "dt_norm.h"
#include "dt_techset.h"
#include "dt_time.h"
#include "f_conparts.h"
#include "f_log1info.h"
#include "f_workers.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>

#include <functional>
#include <tuple>

using namespace Qt::Literals::StringLiterals;

class HandWindows : public MainWinTest
{
protected:
    void SetUp() override
    {
        MainWinTest::SetUp();
        InstallLabourWindows();
    }

    // CurOps: operations named as given, numbered 1.. unless a number is given, each with its place and time.
    struct OpLine {
        QString name;
        int32_t place;
        float seconds;
        int32_t number = 0;
    };
    static void Operations(const std::vector<OpLine> &lines, int32_t workers)
    {
        ClearTechDoc(*CurOps);
        for (const OpLine &s : lines) {
            const int32_t n = CurOps->NumberOpers + 1;
            ASSERT_TRUE(InsertOpAt(*CurOps, n, Line(s.name, s.number ? s.number : n, s.place, s.seconds)));
        }
        CurOps->NormaNumWorkers = workers;
    }
    static void Type(QTableWidget *grid, int32_t col, int32_t row, const QString &text)
    {
        grid->item(row, col)->setText(text);
    }
    static void WhenModal(std::function<void()> action) { QTimer::singleShot(0, std::move(action)); }
    template <typename T> static T *Modal() { return qobject_cast<T *>(QApplication::activeModalWidget()); }

    // Runs the manual assignment command with the given window answering through `act`.
    template <typename T> void RunManual(std::function<void(T &)> act)
    {
        bool ran = false;
        WhenModal([&] {
            T *w = Modal<T>();
            ASSERT_NE(w, nullptr);
            ran = true;
            act(*w);
        });
        Act("ManualDivItem")->trigger();
        EXPECT_TRUE(ran);
    }
};

TEST_F(HandWindows, PlaceColumnUndoAndOkOfTheNewWindow)
{
    OperDivisionNew = true;
    TdTech &main = Open();
    Operations({{u"Cut"_s, 1, 30}, {u"Sew"_s, 1, 60}, {u"Press"_s, 2, 30}}, 3);
    CurOps->o.Edit(1).OpNumWrk = 2; // as the automatic division may leave it
    main.RefreshTechView(TMark::Kept, -1);
    TechModified = false;
    RunManual<THandOperNew>([this](THandOperNew &w) {
        QTableWidget *grid = w.StringGrid1;
        ASSERT_EQ(grid->rowCount(), 5); // headings, three operations, totals
        EXPECT_EQ(w.TaktEdit->text(), u"40.0"_s);
        EXPECT_FALSE(w.UndoBtn->isEnabled());
        EXPECT_FALSE(grid->item(1, 4)->flags() & Qt::ItemIsEditable);
        EXPECT_TRUE(grid->item(1, 5)->flags() & Qt::ItemIsEditable);

        // A place beyond 300 is held to it, a text that is no number refused: each said in a word.
        Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"450"_s);
        Type(grid, 5, 1, u"450"_s);
        EXPECT_EQ(CurOps->o[1].OpNPart, 300);
        EXPECT_EQ(CurOps->o[1].OPUCh.nom[0], 300);
        EXPECT_EQ(GridCell(grid, 5, 1), u"300"_s);
        Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"abc"_s);
        Type(grid, 5, 2, u"abc"_s);
        EXPECT_EQ(CurOps->o[2].OpNPart, 1);
        EXPECT_EQ(GridCell(grid, 5, 2), u"1"_s);
        Dialogs().CheckAllUsed();
        Type(grid, 5, 2, u"0"_s);
        EXPECT_EQ(CurOps->o[2].OpNPart, 0);
        EXPECT_EQ(GridCell(w.RatioGrid, 1, 0), u"   0.00"_s); // place 1 holds nothing now

        ASSERT_TRUE(w.UndoBtn->isEnabled());
        EXPECT_FALSE(w.RedoBtn->isEnabled());
        w.UndoBtn->click();
        EXPECT_EQ(CurOps->o[2].OpNPart, 1);
        EXPECT_EQ(GridCell(grid, 5, 2), u"1"_s);
        ASSERT_TRUE(w.RedoBtn->isEnabled());
        w.RedoBtn->click();
        EXPECT_EQ(CurOps->o[2].OpNPart, 0);
        EXPECT_FALSE(w.RedoBtn->isEnabled());
        w.MinusEdit->setText(u"20"_s);
        emit w.MinusEdit->editingFinished();
        w.OKBtn->click();
    });
    EXPECT_TRUE(CurOps->FormByParts);
    EXPECT_TRUE(CurOps->OPNewDivProc);
    EXPECT_FLOAT_EQ(CurOps->CalcTaktStr, 40);
    EXPECT_TRUE(TechModified);
    for (int32_t i = 1; i <= CurOps->NumberOpers; ++i) {
        SCOPED_TRACE(i);
        // The workers stay on their lines.
        EXPECT_EQ(CurOps->o[i].OpNumWrk, CurOps->o[i].OpName == u"Cut"_s ? 2 : 1);
        EXPECT_EQ(CurOps->o[i].OpCurUch, CurOps->o[i].OpNPart);
    }
    // The tolerance changed is stored, the one left alone is not written.
    EXPECT_FLOAT_EQ(RegIni->ReadFloat(u"Technolog"_s, u"Takt-"_s, 0), 20);
    EXPECT_FALSE(RegIni->ValueExists(u"Technolog"_s, u"Takt+"_s));
}

TEST_F(HandWindows, CancelPutsTheDocumentBack)
{
    OperDivisionNew = true;
    TdTech &main = Open();
    Operations({{u"Cut"_s, 1, 30}, {u"Sew"_s, 1, 60}}, 2);
    main.RefreshTechView(TMark::Kept, -1);
    TechModified = false;
    RunManual<THandOperNew>([](THandOperNew &w) {
        Type(w.StringGrid1, 5, 1, u"2"_s);
        w.CancelBtn->click();
    });
    EXPECT_EQ(CurOps->o[1].OpNPart, 1);
    EXPECT_FALSE(CurOps->FormByParts);
    EXPECT_FALSE(TechModified);
    EXPECT_FALSE(RegIni->ValueExists(u"Technolog"_s, u"HNDGlgTab"_s)); // the widths as they were
    // Widths changed are kept when the window closes, each column at least as wide as its heading and cells
    // need; the line column stays hidden.
    QString widths;
    RunManual<THandOperNew>([&widths](THandOperNew &w) {
        w.StringGrid1->setColumnWidth(1, 300);
        for (int32_t c = 0; c < 7; ++c)
            widths += QString::number(c == 6 ? 0 : w.StringGrid1->columnWidth(c)) + u","_s;
        w.CancelBtn->click();
    });
    EXPECT_EQ(RegIni->ReadString(u"Technolog"_s, u"HNDGlgTab"_s, QString()), widths);
    EXPECT_TRUE(widths.startsWith(u"50,300,"_s)) << widths.toStdString();
}

TEST_F(HandWindows, SplitAndMergeThroughTheWindow)
{
    Operations({{u"Cut"_s, 1, 60}, {u"Sew"_s, 2, 30}}, 4);
    THandOperNew w;
    w.show();
    EXPECT_FALSE(w.SplitBtn->isEnabled());
    w.StringGrid1->setCurrentCell(1, 1);
    ASSERT_EQ(w.curoper, 1);
    EXPECT_TRUE(w.SplitBtn->isEnabled());
    EXPECT_FALSE(w.MergeBtn->isEnabled());
    bool asked = false;
    WhenModal([&asked, this] {
        auto *split = Modal<TOpDivOP>();
        ASSERT_NE(split, nullptr);
        asked = true;
        EXPECT_TRUE(split->PartBtns[1]->isChecked()); // "2" is offered first
        EXPECT_EQ(split->PartTimeEdit->text(), u"30"_s);
        split->PartBtns[2]->click();
        EXPECT_EQ(split->PartTimeEdit->text(), u"20"_s);
        // A place that is no number is refused, and the dialog stays open.
        split->PlaceEdit->setText(u"four"_s);
        Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"four"_s);
        split->OKBtn->click();
        EXPECT_TRUE(split->isVisible());
        split->PlaceEdit->setText(u"4"_s);
        split->OKBtn->click();
    });
    w.SplitBtn->click();
    ASSERT_TRUE(asked);
    ASSERT_EQ(CurOps->NumberOpers, 4);
    EXPECT_EQ(GridCell(w.StringGrid1, 5, 2), u"4"_s);
    EXPECT_EQ(GridCell(w.StringGrid1, 5, 3), u"4"_s);
    // The norm time of the split operation stands once, on its main line, and the column adds up to its
    // total: 60 + 30 s.
    QStringList norms;
    for (int32_t r = 1; r < w.StringGrid1->rowCount(); ++r)
        norms << GridCell(w.StringGrid1, 3, r).trimmed();
    EXPECT_EQ(norms, (QStringList{u"60.00"_s, QString(), QString(), u"30.00"_s, u"90.00"_s}));
    EXPECT_FALSE(w.SplitBtn->isEnabled()); // a refresh leaves no row chosen
    EXPECT_TRUE(w.grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/handoper.png")));

    w.StringGrid1->setCurrentCell(2, 1);
    ASSERT_TRUE(w.MergeBtn->isEnabled());
    w.MergeBtn->click();
    EXPECT_EQ(CurOps->NumberOpers, 3);
    EXPECT_FLOAT_EQ(CurOps->o[1].OpUchTime, 40);
    w.UndoBtn->click();
    EXPECT_EQ(CurOps->NumberOpers, 4);
}

// Under a time factor the split dialog speaks in the norm times the window and the view show: a 60 s line at
// 1.5 is 90 s, its place list says 90, one half 45; a part typed as 30 s shows as 30 s, the rest as 60.
TEST_F(HandWindows, TheSplitDialogSpeaksInNormTimesUnderATimeFactor)
{
    Operations({{u"Cut"_s, 1, 60}, {u"Sew"_s, 2, 30}}, 4);
    struct TFactor {
        TFactor() { TimeFactor = 1.5f; }
        ~TFactor() { TimeFactor = 1.0f; }
    } factor;
    THandOperNew w;
    w.show();
    w.StringGrid1->setCurrentCell(1, 1);
    ASSERT_EQ(w.curoper, 1);
    bool asked = false;
    WhenModal([&asked, this] {
        auto *split = Modal<TOpDivOP>();
        ASSERT_NE(split, nullptr);
        asked = true;
        EXPECT_EQ(split->TimeEdit->text().trimmed(), u"90.00"_s);
        EXPECT_EQ(GridCell(split->PlaceGrid, 1, 0).trimmed(), u"90.00"_s);
        EXPECT_EQ(split->PartTimeEdit->text(), u"45"_s);
        split->PartBtns[2]->click();
        EXPECT_EQ(split->PartTimeEdit->text(), u"30"_s);
        split->PartBtns[1]->click();
        split->PartTimeEdit->setText(u"30"_s);
        split->PlaceEdit->setText(u"4"_s);
        split->OKBtn->click();
    });
    w.SplitBtn->click();
    ASSERT_TRUE(asked);
    ASSERT_EQ(CurOps->NumberOpers, 3);
    EXPECT_FLOAT_EQ(GetOpNormTime(CurOps->o[1]), 60);
    EXPECT_FLOAT_EQ(GetOpNormTime(CurOps->o[2]), 30);
}

// The split dialog's norm time and place list follow the table's unit while its part is typed in seconds: in
// minutes a 60 s line shows 1.000 beside a proposed part of 30, so each box names its unit, also when the
// unit changed since the dialog was made.
TEST_F(HandWindows, TheSplitDialogNamesTheUnitOfEachTime)
{
    Operations({{u"Cut"_s, 1, 60}, {u"Sew"_s, 2, 30}}, 4);
    struct TUnits {
        ~TUnits()
        {
            TimeUnitMain = TimeUnitSeconds;
            TimeFormatMain = u"7.2"_s;
        }
    } restore;
    struct Case {
        const char *name;
        uint8_t unit;
        QString format, time;
    };
    const Case cases[] = {
        {"seconds", TimeUnitSeconds, u"7.2"_s, u"60.00"_s},
        {"minutes", TimeUnitMinutes, u"7.3"_s, u"1.000"_s},
        {"hundredths of a minute", TimeUnitCentiMinutes, u"7.2"_s, u"100.00"_s},
    };
    // The units as the view's heading names them.
    const auto named = [](uint8_t unit) { return u'(' + GetTimeUnitCaption(unit).trimmed() + u')'; };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TimeUnitMain = c.unit;
        TimeFormatMain = c.format;
        THandOperNew w;
        w.show();
        w.StringGrid1->setCurrentCell(1, 1);
        ASSERT_EQ(w.curoper, 1);
        bool asked = false;
        QString time, place, part, timeLabel, partLabel;
        WhenModal([&] {
            auto *split = Modal<TOpDivOP>();
            ASSERT_NE(split, nullptr);
            asked = true;
            time = split->TimeEdit->text().trimmed();
            place = GridCell(split->PlaceGrid, 1, 0).trimmed();
            part = split->PartTimeEdit->text();
            if (const auto *label = split->findChild<QLabel *>(u"TimeLabel"_s))
                timeLabel = label->text();
            if (const auto *label = split->findChild<QLabel *>(u"PartTimeLabel"_s))
                partLabel = label->text();
            split->CancelBtn->click();
        });
        w.SplitBtn->click();
        ASSERT_TRUE(asked);
        w.CancelBtn->click();
        EXPECT_EQ(time, c.time);
        EXPECT_EQ(place, c.time);
        EXPECT_EQ(part, u"30"_s);
        EXPECT_TRUE(timeLabel.contains(named(c.unit))) << timeLabel.toStdString();
        EXPECT_TRUE(partLabel.contains(named(TimeUnitSeconds))) << partLabel.toStdString();
    }
}

// In hundredths of a minute the place times under the bars are wider than a bar: 582.45 beside 81.50 ran
// into one another and read as "582.4581.50". Each is written under its own bar, in both windows.
TEST_F(HandWindows, TheTimesOnTheChartStayApart)
{
    struct TUnits {
        ~TUnits()
        {
            TimeUnitMain = TimeUnitSeconds;
            TimeFormatMain = u"7.2"_s;
        }
    } restore;
    TimeUnitMain = TimeUnitCentiMinutes;
    TimeFormatMain = u"7.2"_s;
    // 349.47 s are 582.45 min/100, 1106.13 s 1843.55.
    Operations({{u"Cut"_s, 1, 40.5f},
                {u"Sew"_s, 2, 372.6f},
                {u"Hem"_s, 3, 349.47f},
                {u"Tack"_s, 4, 48.9f},
                {u"Press"_s, 5, 198},
                {u"Fold"_s, 6, 1106.13f},
                {u"Pack"_s, 7, 33.34f}},
               7);
    THandOperNew fresh;
    THandOperDialog older;
    for (THandOperForm *w : std::initializer_list<THandOperForm *>{&fresh, &older}) {
        SCOPED_TRACE(w->objectName().toStdString());
        w->show();
        const QStringList texts = w->PaintBox1->Texts();
        ASSERT_TRUE(texts.contains(u"582.45"_s)) << texts.join(u' ').toStdString();
        const std::vector<QRect> rects = w->PaintBox1->LabelRects();
        ASSERT_EQ(rects.size(), 7u);
        for (std::size_t i = 0; i < rects.size(); ++i) {
            EXPECT_GE(rects[i].left(), ChartBarX(int32_t(i)));
            EXPECT_LE(rects[i].right(), ChartBarX(int32_t(i)) + ChartBarWidth - 2);
            if (i > 0) {
                EXPECT_FALSE(rects[i].intersects(rects[i - 1])) << i;
            }
        }
        // The takt is written whole, clear of the time axis, its three lines and every bar.
        const QRect takt = w->PaintBox1->TaktRect();
        const int32_t h = w->PaintBox1->height();
        const float shown = float(w->Takt);
        for (float line : {shown, TaktLow(shown, w->DTaktM), TaktHigh(shown, w->DTaktP)}) {
            const int32_t y = ChartLoadY(h, w->sc, line);
            EXPECT_FALSE(takt.intersects(QRect(0, y - 1, w->PaintBox1->width(), 3))) << line;
        }
        EXPECT_GT(takt.left(), ChartMargin + 1);
        EXPECT_LE(takt.right(), w->PaintBox1->width());
        EXPECT_GE(takt.top(), 0);
        for (std::size_t i = 0; i < w->ut.u.size(); ++i) {
            const ucht &bar = w->ut.u[i];
            const QRect drawn(ChartBarX(int32_t(i)), h - ChartMargin - bar.h, bar.w, bar.h);
            EXPECT_FALSE(takt.intersects(drawn)) << i;
        }
        w->hide();
    }
}

TEST_F(HandWindows, WorkersWarningFiltersAndInformation)
{
    Operations({{u"Cut"_s, 1, 30}, {u"Sew"_s, 7, 60}, {u"Press"_s, 2, 30}}, 5);
    THandOperNew w;
    w.show();
    EXPECT_EQ(w.WarnLabel->text(), u"A place number exceeds the number of workers : 7"_s);
    // Left, the box is taken at its limit without a word and keeps what was typed; OK says it.
    w.NumWrkEdit->setText(u"500"_s);
    emit w.NumWrkEdit->editingFinished();
    EXPECT_EQ(CurOps->NormaNumWorkers, 300);
    EXPECT_EQ(w.NumWrkEdit->text(), u"500"_s);
    // Every operation has a place: OK will give the flow the three workers its places take.
    EXPECT_EQ(w.WarnLabel->text(), u"The places need 3 workers, 300 planned"_s);
    EXPECT_EQ(w.PaintBox1->width(), ChartNeededWidth(299)); // 300 bars: the chart scrolls sideways
    EXPECT_EQ(w.PlaceList->count(), 301);

    w.OpersEdit->setText(u"2-3"_s);
    EXPECT_EQ(w.StringGrid1->rowCount(), 4);
    w.PlaceList->item(2)->setCheckState(Qt::Checked); // place 2
    EXPECT_EQ(w.PlaceList->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(w.StringGrid1->rowCount(), 3);
    EXPECT_EQ(GridCell(w.StringGrid1, 1, 1), u"Press"_s);
    w.ResetBtn->click();
    EXPECT_TRUE(w.OpersEdit->text().isEmpty());
    EXPECT_EQ(w.StringGrid1->rowCount(), 5);

    w.InfoBtn->click();
    TLog1InfoDialog &chart = Log1InfoDialog(nullptr);
    EXPECT_TRUE(chart.isVisible());
    EXPECT_FALSE(chart.isModal());
    w.hide();
    EXPECT_FALSE(chart.isVisible());
}

// "Sew" moved to place 4, beyond the two planned workers: the takt chart, the load ratios, the warning and
// the load chart beside the window show it at once.
static void TypePlaceBeyondTheWorkers(THandOperNew &w)
{
    w.InfoBtn->click();
    TLog1InfoDialog &chart = Log1InfoDialog(nullptr);
    ASSERT_TRUE(chart.isVisible());
    int32_t row = 1;
    while (row < w.StringGrid1->rowCount() && GridCell(w.StringGrid1, 1, row) != u"Sew"_s)
        ++row;
    w.StringGrid1->item(row, 5)->setText(u"4"_s);

    ASSERT_EQ(w.RatioGrid->rowCount(), 4);
    EXPECT_EQ(GridCell(w.RatioGrid, 0, 3), u"4"_s);
    EXPECT_EQ(GridCell(w.RatioGrid, 1, 3), LoadRatioText(60, 60));
    ASSERT_EQ(w.ut.u.size(), 4u); // places 1..4, none at no place
    EXPECT_EQ(w.ut.u[3].n, 4);
    EXPECT_FLOAT_EQ(w.ut.u[3].t, 60);
    EXPECT_TRUE(w.WarnLabel->text().endsWith(u" : 4"_s)) << w.WarnLabel->text().toStdString();
    ASSERT_TRUE(chart.HasData);
    ASSERT_EQ(chart.p.n, 2);
    EXPECT_EQ(chart.p.p[1].num, 4);
    EXPECT_FLOAT_EQ(chart.p.p[1].f[1], 60);
}

// After OK the view by places lists each place once, in order, whether the technology was formed by places
// before or not.
TEST_F(HandWindows, ATypedPlaceShowsAtOnceAndTheViewListsEachPlaceOnce)
{
    OperDivisionNew = true;
    TechSet1[8] = TechSet1[22] = true; // the list of places; lines in the order of their places
    for (const bool formed : {false, true}) {
        SCOPED_TRACE(formed);
        TdTech &main = Open();
        Operations({{u"Cut"_s, 1, 30}, {u"Sew"_s, 2, 60}, {u"Press"_s, 1, 30}}, 2);
        main.RefreshTechView(TMark::Kept, -1);
        if (formed)
            main.DivisionToggleClick();
        RunManual<THandOperNew>([](THandOperNew &w) {
            TypePlaceBeyondTheWorkers(w);
            w.OKBtn->click();
            EXPECT_FALSE(Log1InfoDialog(nullptr).isVisible());
        });
        ASSERT_TRUE(CurOps->FormByParts);
        std::vector<int32_t> places;
        for (const QString &text : main.MainTech->toPlainText().split(u'\n'))
            if (text.startsWith(u" "_s + TechMsg(u"T300"_s, u"Участок"_s) + u" :"_s))
                places.push_back(text.section(u':', 1, 1).section(u'.', 0, 0).trimmed().toInt());
        EXPECT_EQ(places, (std::vector<int32_t>{1, 4}));
        Win.reset();
    }
}

// A place typed for the part of an operation split over two places, another place or none, is where the part
// stands after OK, one undo step of the main window.
TEST_F(HandWindows, APlaceTypedForAPartIsKept)
{
    OperDivisionNew = true;
    for (const int32_t typed : {6, 0}) {
        SCOPED_TRACE(typed);
        TdTech &main = Open();
        Operations({{u"Cut"_s, 1, 30}, {u"Sew"_s, 2, 60}}, 3);
        Op &cut = CurOps->o.Edit(1);
        cut.OPUCh.num = 1;
        cut.OPUCh.nom[1] = 3;
        cut.OPUCh.tim[0] = cut.OPUCh.tim[1] = 15;
        main.RefreshTechView(TMark::Kept, -1);
        const int32_t steps = OperUndo->Cundo;
        RunManual<THandOperNew>([typed](THandOperNew &w) {
            int32_t row = 1;
            while (row < w.StringGrid1->rowCount() && GridCell(w.StringGrid1, 5, row) != u"3"_s)
                ++row;
            ASSERT_EQ(GridCell(w.StringGrid1, 1, row), u"Cut"_s);
            w.StringGrid1->item(row, 5)->setText(QString::number(typed));
            w.OKBtn->click();
        });
        int32_t at = 0;
        for (int32_t i = 1; i <= CurOps->NumberOpers; ++i)
            if (CurOps->o[i].OpName == u"Cut"_s && CurOps->o[i].OpNPart == typed)
                at = i;
        ASSERT_GT(at, 0);
        EXPECT_EQ(CurOps->o[at].OpCurUch, typed);
        EXPECT_FLOAT_EQ(CurOps->o[at].OpUchTime, 15);
        EXPECT_EQ(OperUndo->Cundo, steps + 1);
        Win.reset();
    }
}

// "Press" typed to place 8, beyond the two planned workers, in the window's place column.
static void TypePressToPlace8(THandOperForm &w, bool newer)
{
    int32_t row = 1;
    while (row < w.StringGrid1->rowCount() && GridCell(w.StringGrid1, 1, row) != u"Press"_s)
        ++row;
    w.StringGrid1->item(row, newer ? 5 : 6)->setText(u"8"_s);
}

// OK gives a place typed beyond the planned workers a worker of its own, in both manual windows: the
// document's workers, its takt and the view's total count every place.
TEST_F(HandWindows, OkGivesAPlaceTypedBeyondTheWorkersItsWorker)
{
    TechSet1[17] = true; // the workers in the view's total
    for (const bool newer : {true, false}) {
        SCOPED_TRACE(newer);
        OperDivisionNew = newer;
        TdTech &main = Open();
        Operations({{u"Cut"_s, 1, 30}, {u"Sew"_s, 2, 60}, {u"Press"_s, 2, 30}}, 2);
        main.RefreshTechView(TMark::Kept, -1);
        RunManual<THandOperForm>([newer](THandOperForm &w) {
            TypePressToPlace8(w, newer);
            w.OKBtn->click();
        });
        EXPECT_EQ(CurOps->NormaNumWorkers, 3);
        EXPECT_FLOAT_EQ(CurOps->CalcTaktStr, 40);
        EXPECT_TRUE(main.MainTech->toPlainText().contains(TechMsg(u"T310"_s, u"Работников"_s) + u" : 3 "_s));
        Win.reset();
    }
}

// A place typed beyond the planned workers joins the place filter at once, in both manual windows, and
// leaves it when no line is at it any more.
TEST_F(HandWindows, APlaceTypedBeyondTheWorkersJoinsThePlaceFilterAtOnce)
{
    for (const bool newer : {true, false}) {
        SCOPED_TRACE(newer);
        OperDivisionNew = newer;
        TdTech &main = Open();
        Operations({{u"Cut"_s, 1, 30}, {u"Sew"_s, 2, 60}, {u"Press"_s, 2, 30}}, 2);
        main.RefreshTechView(TMark::Kept, -1);
        RunManual<THandOperForm>([newer](THandOperForm &w) {
            EXPECT_EQ(w.PlaceList->count(), 3); // all, 1, 2
            TypePressToPlace8(w, newer);
            EXPECT_EQ(w.PlaceList->count(), 9);
            if (w.PlaceList->count() == 9) {
                EXPECT_EQ(w.PlaceList->item(8)->text(), u"8"_s);
                w.PlaceList->item(8)->setCheckState(Qt::Checked);
                EXPECT_EQ(w.StringGrid1->rowCount(), 3);
                EXPECT_EQ(GridCell(w.StringGrid1, 1, 1), u"Press"_s);
                w.StringGrid1->item(1, newer ? 5 : 6)->setText(u"2"_s);
                EXPECT_EQ(w.PlaceList->count(), 3);
            }
            w.CancelBtn->click();
        });
        Win.reset();
    }
}

TEST_F(HandWindows, ClearingThePlacesAsksFirst)
{
    Operations({{u"Cut"_s, 1, 30}, {u"Sew"_s, 2, 60}}, 2);
    CurOps->o.Edit(2).OpNumWrk = 3;
    THandOperNew w;
    w.show();
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No);
    w.ClearBtn->click();
    EXPECT_EQ(CurOps->o[2].OpNPart, 2);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
    w.ClearBtn->click();
    EXPECT_EQ(CurOps->o[1].OpNPart, 0);
    EXPECT_EQ(CurOps->o[2].OPUCh.nom[0], 0);
    EXPECT_EQ(CurOps->o[2].OpNumWrk, 1);
    EXPECT_TRUE(w.UndoBtn->isEnabled());
}

TEST_F(HandWindows, OlderWindowWorkersPlacesAndOwnLines)
{
    OperDivisionNew = false;
    PlacesPerOp = 3;
    TdTech &main = Open();
    Operations({{u"Join"_s, 1, 40}, {u"Same"_s, 2, 20, 5}, {u"Same"_s, 3, 20, 5}}, 3);
    Op &joined = CurOps->o.Edit(1);
    joined.OpNumWrk = 1;
    joined.OPUCh.num = 1;
    joined.OPUCh.nom = {1, 4};
    joined.OPUCh.tim = {20, 20};
    main.RefreshTechView(TMark::Kept, -1);
    RunManual<THandOperDialog>([this](THandOperDialog &w) {
        QTableWidget *grid = w.StringGrid1;
        ASSERT_EQ(grid->columnCount(), 10);
        EXPECT_EQ(GridCell(grid, 6, 0), u"Place 1"_s);
        EXPECT_EQ(GridCell(grid, 8, 0), u"Place 3"_s);
        // A second place means two workers, in the document too; the time per worker is the one before.
        EXPECT_EQ(GridCell(grid, 4, 1), u"2"_s);
        EXPECT_EQ(CurOps->o[1].OpNumWrk, 2);
        EXPECT_EQ(GridCell(grid, 7, 1), u"4"_s);
        EXPECT_TRUE(grid->item(1, 7)->flags() & Qt::ItemIsEditable);
        EXPECT_FALSE(grid->item(1, 8)->flags() & Qt::ItemIsEditable);

        // A line has as many workers as every figure shares its time among: ten at most, held there with a word.
        Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"20"_s);
        Type(grid, 4, 1, u"20"_s);
        EXPECT_EQ(CurOps->o[1].OpNumWrk, 10);
        EXPECT_EQ(GridCell(grid, 4, 1), u"10"_s);
        Type(grid, 4, 1, u"1"_s);
        EXPECT_EQ(CurOps->o[1].OPUCh.nom[1], 0);
        EXPECT_EQ(GridCell(grid, 7, 1), u"0"_s);
        EXPECT_FALSE(grid->item(1, 7)->flags() & Qt::ItemIsEditable);
        EXPECT_FLOAT_EQ(CurOps->o[1].OPUCh.tim[0], 40);

        // Two lines of one name and number: each row edits its own line.
        Type(grid, 6, 3, u"9"_s);
        EXPECT_EQ(CurOps->o[3].OpNPart, 9);
        EXPECT_EQ(CurOps->o[2].OpNPart, 2);
        Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"x"_s);
        Type(grid, 6, 2, u"x"_s); // no number: the place stays, said in a word
        EXPECT_EQ(CurOps->o[2].OpNPart, 2);
        EXPECT_EQ(GridCell(grid, 6, 2), u"2"_s);
        // The totals row gives the workers of the lines' places, one at each of 1, 2 and 9.
        EXPECT_EQ(GridCell(grid, 4, 4), u"3"_s);
        // Left, a tolerance beyond its range stays as typed; OK puts the tolerance back with a word.
        w.MinusEdit->setText(u"150"_s);
        w.MinusEdit->setModified(true);
        emit w.MinusEdit->editingFinished();
        EXPECT_EQ(w.MinusEdit->text(), u"150"_s);
        Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"150"_s);
        w.OKBtn->click();
        Dialogs().CheckAllUsed();
        EXPECT_EQ(w.MinusEdit->text(), u"  10"_s);
    });
    EXPECT_FALSE(CurOps->OPNewDivProc);
    EXPECT_TRUE(CurOps->FormByParts);
}

// A joined line of 118 s at place 2 as the division of its lines leaves it: the older window shows as many
// workers as its places take, and writes that count only where every figure stays as it was. A further place
// at the line's own place left by the division of a line of one worker is that worker's (one worker doing all
// 118 s there); one elsewhere is a worker of its own.
TEST_F(HandWindows, TheOlderWindowCountsTheWorkersTheLinesPlacesTake)
{
    struct Case {
        const char *name;
        std::vector<uint16_t> places; // own place first
        int32_t held, shown;
    };
    const Case cases[] = {
        {"a part at the own place, one worker", {2, 2}, 1, 1},
        {"a part elsewhere", {2, 3}, 1, 2},
        {"two parts elsewhere", {2, 3, 4}, 1, 3},
        {"two parts at one place elsewhere", {2, 3, 3}, 1, 2},
        // Counted as two workers by the places, but two as the line's count would double the own place.
        {"a part at the own place before one elsewhere", {2, 2, 3}, 1, 1},
        {"workers beyond the places", {2, 3}, 3, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Operations({{u"Zip"_s, 2, 118}}, 3);
        Op &line = CurOps->o.Edit(1);
        line.OpNumWrk = c.held;
        line.OPUCh.num = int32_t(c.places.size()) - 1;
        for (std::size_t k = 0; k < c.places.size(); ++k) {
            line.OPUCh.nom[k] = c.places[k];
            line.OPUCh.tim[k] = k == 0 ? 118.0f - 20.0f * float(c.places.size() - 1) : 20.0f;
        }
        const auto figures = [] {
            std::vector<std::tuple<int32_t, float, int32_t>> at;
            for (const TOpAtPlace &p : OpPlaces(*CurOps, 1))
                at.emplace_back(p.Place, p.Time, p.Workers);
            return at;
        };
        const auto before = figures();
        EXPECT_EQ(RaiseWorkersToPlaces(*CurOps, 1), c.shown != c.held);
        EXPECT_EQ(CurOps->o[1].OpNumWrk, c.shown);
        EXPECT_EQ(figures(), before);
    }
}

TEST_F(HandWindows, WindowsFitTheSmallestScreen)
{
    Operations({{u"Cut"_s, 1, 30}}, 40);
    THandOperNew fresh;
    THandOperDialog older;
    TOpDivOP split;
    TWorkers workers;
    TConPartsDialog linking;
    for (QDialog *dialog : std::initializer_list<QDialog *>{&fresh, &older, &split, &workers, &linking}) {
        SCOPED_TRACE(dialog->objectName().toStdString());
        dialog->show();
        const QSize least = dialog->minimumSizeHint();
        EXPECT_LE(least.width(), 1366);
        EXPECT_LE(least.height(), 700); // room for the title bar and a panel
        EXPECT_LE(dialog->width(), 1366);
        EXPECT_LE(dialog->height(), 720);
        dialog->hide();
    }
}

// Both windows as they open on 24 places of 1248.1 s and a line at place 30, beyond the workers (the warning
// says so), with long machine names: every heading and every cell of the grid is shown whole in its column,
// and the takt box shows "1248.1" whole beside the warning.
TEST_F(HandWindows, HeadingsCellsAndTheTaktAreShownWhole)
{
    std::vector<OpLine> lines;
    for (int32_t p = 1; p <= 24; ++p)
        lines.push_back({u"Стачать"_s, p, 1248.1f});
    lines.push_back({u"Приутюжить"_s, 30, 0});
    Operations(lines, 24);
    for (int32_t i = 1; i <= CurOps->NumberOpers; i += 3)
        CurOps->o.Edit(i).OpMachName = u"Машина челночного стежка 1022-М класса"_s;
    THandOperNew fresh;
    THandOperDialog older;
    for (THandOperForm *w : std::initializer_list<THandOperForm *>{&fresh, &older}) {
        SCOPED_TRACE(w->objectName().toStdString());
        w->show();
        QCoreApplication::processEvents();
        ASSERT_FALSE(w->WarnLabel->text().isEmpty());
        const QTableWidget *grid = w->StringGrid1;
        for (int32_t c = 0; c < grid->columnCount(); ++c) {
            if (grid->isColumnHidden(c) || grid->columnWidth(c) == 0)
                continue;
            for (int32_t r = 0; r < grid->rowCount(); ++r)
                if (CellTextWidth(grid, r, c) > grid->columnWidth(c)) {
                    ADD_FAILURE() << "column " << c << " row " << r << " \""
                                  << GridCell(grid, c, r).toStdString() << "\" needs "
                                  << CellTextWidth(grid, r, c) << " px of " << grid->columnWidth(c);
                    break;
                }
        }
        EXPECT_EQ(w->TaktEdit->text(), u"1248.1"_s);
        const auto whole = [](const QLineEdit *box) {
            return box->fontMetrics().horizontalAdvance(box->text()) +
                       2 * box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box) + 4 <=
                   box->width();
        };
        EXPECT_TRUE(whole(w->TaktEdit)) << w->TaktEdit->width();
        // The place list's items ("Все участки" the widest) beside its scroll bar.
        EXPECT_LE(w->PlaceList->sizeHintForColumn(0), w->PlaceList->viewport()->width());
        w->hide();
    }
    // The split dialog shows the operation's whole name.
    TOpDivOP split;
    split.cop = CurOps->o[1];
    split.cop.OpName = u"Втачать потайную застёжку-молнию в средний шов заднего полотнища"_s;
    split.show();
    const QLineEdit *name = split.NameEdit;
    EXPECT_LE(name->fontMetrics().horizontalAdvance(name->text()), name->width()) << name->width();
}

TEST_F(HandWindows, CaptionAndGridFontComeFromTheTechnologyAndSettings)
{
    ClearTechDoc(*CurOps);
    CurOps->CurMod.Edit().dp.cm.name = u"MODEL1"_s;
    CurOps->CurMod.Edit().dp.cloun = 3;
    CurOps->ThrSize.SName = u"48"_s;
    CurOps->ComComment = u"spring"_s;
    THandOperNew w;
    w.show();
    EXPECT_EQ(w.windowTitle(), u"Model : MODEL1 / 3   Size : 48  (spring) "_s);

    QFont chosen(u"Sans"_s, 13);
    Dialogs().ExpectFont(true, chosen);
    w.FontBtn->click();
    EXPECT_EQ(w.StringGrid1->font().pointSize(), 13);
    TFont stored;
    ReadFontSettings(u"TechGridFont"_s, stored);
    EXPECT_EQ(stored.Size, 13);
}

// The close box or Escape of either manual window asks when the technology was changed there: Yes keeps the
// change as OK does, No drops it as Cancel does, Cancel leaves the window open; unchanged, it just closes.
TEST_F(HandWindows, ClosingAChangedManualWindowAsks)
{
    struct Case {
        const char *name;
        TMsgButton answer;
        int32_t place; // of "Sew" afterwards
    };
    for (const bool newer : {true, false}) {
        for (const Case &c : {Case{"yes keeps", TMsgButton::Yes, 3}, Case{"no drops", TMsgButton::No, 1},
                              Case{"cancel stays", TMsgButton::Cancel, 1}}) {
            SCOPED_TRACE(std::string(c.name) + (newer ? " newer" : " older"));
            OperDivisionNew = newer;
            TdTech &main = Open();
            Operations({{u"Cut"_s, 1, 30}, {u"Sew"_s, 1, 60}}, 3);
            main.RefreshTechView(TMark::Kept, -1);
            TechModified = false;
            RunManual<THandOperForm>([](THandOperForm &w) {
                w.reject(); // unchanged: no question
                EXPECT_FALSE(w.isVisible());
                if (w.isVisible())
                    w.CancelBtn->click();
            });
            RunManual<THandOperForm>([&c, newer, this](THandOperForm &w) {
                Type(w.StringGrid1, newer ? 5 : 6, 2, u"3"_s);
                Dialogs().ExpectBox(TMsgKind::YesNoCancel, c.answer);
                w.reject();
                EXPECT_EQ(w.isVisible(), c.answer == TMsgButton::Cancel);
                if (w.isVisible())
                    w.CancelBtn->click();
            });
            int32_t line = 1;
            while (line < CurOps->NumberOpers && CurOps->o[line].OpName != u"Sew"_s)
                ++line;
            EXPECT_EQ(CurOps->o[line].OpNPart, c.place);
            EXPECT_EQ(TechModified, c.answer == TMsgButton::Yes);
            Win.reset();
        }
    }
}
