// The sample technology of a fresh home divided by the automatic division and then opened in the manual
// windows through the main window's commands: a place the division doubled reads the same everywhere.
#include "../techedit/sample_home_fixture.h"

#include "Log2Dlg.h"
#include "OpHndDlg.h"
#include "OpHndDlgN.h"
#include "d_controls.h"
#include "dl_windows.h"
#include "dt_tchfile.h"
#include "dt_time.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>

#include <functional>
#include <type_traits>

using namespace Qt::Literals::StringLiterals;

namespace
{
// The line of the main view that sums place p.
QString PlaceSummary(const TdTech &w, int32_t p)
{
    const QString head = u" "_s + TechMsg(u"T300"_s, u"Участок"_s) + u" :"_s;
    for (const QString &text : w.MainTech->toPlainText().split(u'\n'))
        if (text.startsWith(head) && text.section(u':', 1, 1).section(u'.', 0, 0).trimmed().toInt() == p)
            return text;
    return QString();
}

// The lines of the main view that show operation n (".n " or "n " before its name), in view order.
QStringList OperationLines(const TdTech &w, int32_t n, const QString &name)
{
    QStringList lines;
    for (const QString &text : w.MainTech->toPlainText().split(u'\n')) {
        const QString head = text.left(4).trimmed();
        if ((head == u"."_s + QString::number(n) || head == QString::number(n)) && text.contains(name))
            lines << text;
    }
    return lines;
}

// Closes a modal window still open when a check inside it failed, so that the test goes on.
struct TCloseAtEnd {
    QDialog &dialog;
    ~TCloseAtEnd()
    {
        if (dialog.isVisible())
            dialog.done(2);
    }
};

// The main view's line of the product's totals.
QString TotalsLine(const TdTech &w)
{
    for (const QString &text : w.MainTech->toPlainText().split(u'\n'))
        if (text.contains(TechMsg(u"T308"_s, u"Стоимость изделия"_s)))
            return text;
    return QString();
}
} // namespace

class SampleDivision : public SampleHomeTest
{
protected:
    void SetUp() override
    {
        SampleHomeTest::SetUp();
        InstallEditorWindows();
        InstallLabourWindows();
    }
    // The sample divided with the automatic division's defaults: operations 10 and 11 (45 s and 150 s)
    // share place 6, doubled, so that one worker of it spends 97.50 s on a garment.
    TdTech &OpenDivided()
    {
        TdTech &w = Open();
        TechSet1[8] = TechSet1[17] = true; // the list of places, the workers in the total
        // A worker asked per kind, six; the doubled place makes seven, and the dialog says why.
        Dialogs().ExpectBox(TMsgKind::Information, TMsgButton::Ok, u" 7"_s);
        OnModal<TLog1Dialog>([](TLog1Dialog &dlg) {
            dlg.CalcBtn->click();
            dlg.OKBtn->click();
        });
        Act("AutoDivItem")->trigger();
        return w;
    }

    void WriteAs(TdTech &w, int32_t n)
    {
        WriteTechAs(w, n);
        ASSERT_TRUE(QFileInfo::exists(Work() + u"MODELS/SKIRT01.$/%1.tch"_s.arg(n)));
    }

    // The older manual window on the open technology: `edit` types into its grid, then OK.
    void EditOlderWindow(std::function<void(THandOperDialog &)> edit)
    {
        OperDivisionNew = false;
        OnModal<THandOperDialog>([edit](THandOperDialog &hand) {
            edit(hand);
            hand.OKBtn->click();
        });
        Act("ManualDivItem")->trigger();
    }

    // The older window's workers of operation n and, when given, its second place, then OK.
    void TypeWorkersOf(int32_t n, const QString &workers, const QString &second = QString())
    {
        EditOlderWindow([=](THandOperDialog &hand) {
            const int32_t row = GridRowOf(hand.StringGrid1, n);
            ASSERT_GT(row, 0);
            hand.StringGrid1->item(row, 4)->setText(workers);
            if (!second.isEmpty())
                hand.StringGrid1->item(row, 7)->setText(second);
        });
    }

    // The load ratios and the chart's bars a manual window shows, then Cancel.
    struct TWindowPlaces {
        QStringList ratios;
        std::vector<float> bars;
        QStringList listed; // the place filter's items
        std::vector<int32_t> charted; // the places of the bars
        QString takt, workers, warning;
    };
    template <class T> TWindowPlaces WindowPlaces()
    {
        TWindowPlaces shown;
        OperDivisionNew = std::is_same_v<T, THandOperNew>;
        OnModal<THandOperForm>([&shown](THandOperForm &hand) {
            for (int32_t r = 0; r < hand.RatioGrid->rowCount(); ++r)
                shown.ratios << GridCell(hand.RatioGrid, 0, r) + u' ' + GridCell(hand.RatioGrid, 1, r).trimmed();
            for (const ucht &bar : hand.ut.u) {
                shown.bars.push_back(bar.t);
                shown.charted.push_back(bar.n);
            }
            for (int32_t i = 0; i < hand.PlaceList->count(); ++i)
                shown.listed << hand.PlaceList->item(i)->text();
            shown.takt = hand.TaktEdit->text();
            shown.workers = hand.NumWrkEdit->text();
            shown.warning = hand.WarnLabel->text();
            hand.CancelBtn->click();
        });
        Act("ManualDivItem")->trigger();
        return shown;
    }

    // The figures of operations 10 and 11 and of place 6 in a manual window: the time column of each
    // operation and the place's load ratio.
    struct TShown {
        QString op10, op11, ratio6;
    };
    template <class T> TShown Shown(int32_t timeCol, bool ok)
    {
        TShown shown;
        OnModal<THandOperForm>([&shown, timeCol, ok](THandOperForm &hand) {
            ASSERT_NE(dynamic_cast<T *>(&hand), nullptr);
            const int32_t r10 = GridRowOf(hand.StringGrid1, 10), r11 = GridRowOf(hand.StringGrid1, 11);
            ASSERT_GT(r10, 0);
            ASSERT_GT(r11, 0);
            shown = {GridCell(hand.StringGrid1, timeCol, r10), GridCell(hand.StringGrid1, timeCol, r11),
                     GridCell(hand.RatioGrid, 1, 5)};
            (ok ? hand.OKBtn : hand.CancelBtn)->click();
        });
        Act("ManualDivItem")->trigger();
        return shown;
    }
};

TEST_F(SampleDivision, BothManualWindowsShowTheDoubledPlaceAndAnUntouchedOkChangesNothing)
{
    TdTech &w = OpenDivided();
    ASSERT_EQ(CurOps->NormaNumWorkers, 7);
    const TPlaceFigures six = PlaceFigures(*CurOps, 6);
    ASSERT_EQ(six.Workers, 2);
    ASSERT_FLOAT_EQ(six.Time, 97.5f);
    const QString summary = PlaceSummary(w, 6);
    ASSERT_TRUE(summary.contains(u"97.50"_s) && summary.contains(u"0.89"_s)) << summary.toStdString();

    OperDivisionNew = false;
    const TShown older = Shown<THandOperDialog>(5, false);
    EXPECT_EQ(older.op10, FormatTimeMain(22.5f));
    EXPECT_EQ(older.op11, FormatTimeMain(75.0f));
    EXPECT_EQ(older.ratio6, LoadRatioText(97.5f, 764.0f / 7));

    // An OK without an edit, in either window and either form of the technology, leaves it as it was.
    for (const bool byPlaces : {false, true}) {
        SCOPED_TRACE(byPlaces);
        if (byPlaces != CurOps->FormByParts)
            Act("DivisionItem")->trigger();
        TechModified = false;
        const QByteArray before = BuildTechFile(*CurOps);
        const QString view = w.MainTech->toPlainText();
        for (const bool newer : {true, false}) {
            SCOPED_TRACE(newer);
            OperDivisionNew = newer;
            const TShown shown = newer ? Shown<THandOperNew>(4, true) : Shown<THandOperDialog>(5, true);
            EXPECT_EQ(shown.op10, older.op10);
            EXPECT_EQ(shown.op11, older.op11);
            EXPECT_EQ(shown.ratio6, older.ratio6);
            EXPECT_TRUE(BytesEqual(before, BuildTechFile(*CurOps)));
            EXPECT_EQ(w.MainTech->toPlainText(), view);
            EXPECT_FALSE(TechModified);
        }
    }
}

// An OK after an edit keeps the doubled place's workers: place 6 reads 97.50 s with its two workers, and the
// flow its seven.
TEST_F(SampleDivision, AnEditedOkOfTheNewWindowKeepsTheDoubledPlace)
{
    TdTech &w = OpenDivided();
    const QString summary = PlaceSummary(w, 6);
    OperDivisionNew = true;
    OnModal<THandOperNew>([](THandOperNew &hand) {
        const int32_t row = GridRowOf(hand.StringGrid1, 8); // place 5 -> place 4
        ASSERT_GT(row, 0);
        hand.StringGrid1->item(row, 5)->setText(u"4"_s);
        hand.OKBtn->click();
    });
    Act("ManualDivItem")->trigger();
    EXPECT_TRUE(TechModified);
    EXPECT_EQ(PlaceFigures(*CurOps, 6).Workers, 2);
    EXPECT_EQ(PlaceSummary(w, 6), summary);
    EXPECT_EQ(CurOps->NormaNumWorkers, 7);
    EXPECT_TRUE(w.MainTech->toPlainText().contains(TechMsg(u"T310"_s, u"Работников"_s) + u" : 7 "_s));
}

// The older window's "Работников" 1 -> 2 on operation 3 (30 s at place 1), its second place left at 0: the
// second worker works at the line's own place. The line keeps its 30 s and its price, the product its 764 s
// and 30.05, and place 1 is what one of its two workers spends there: 64 + 48 + 30 / 2 = 127 s, the flow four
// workers (takt 191 s). Sixteen workers are ten, the most a line's time is shared among. Write and Read keep
// it all.
TEST_F(SampleDivision, TwoWorkersOnALineShareItAtItsPlaceAndTheProductStays)
{
    TdTech &w = Open();
    TechSet1[8] = TechSet1[17] = true;
    const QString name = u"Заутюжить вытачки"_s;
    const QString price = FormatPrice(GetOpPrice(CurOps->o[std::size_t(LineOf(*CurOps, name))]));
    EditOlderWindow([](THandOperDialog &hand) {
        const int32_t row = GridRowOf(hand.StringGrid1, 3);
        ASSERT_GT(row, 0);
        hand.StringGrid1->item(row, 4)->setText(u"2"_s);
        EXPECT_EQ(GridCell(hand.StringGrid1, 5, row), FormatTimeMain(15));
        EXPECT_EQ(GridCell(hand.StringGrid1, 7, row), u"0"_s);
    });
    const auto expectShared = [&](const char *when) {
        SCOPED_TRACE(when);
        const QStringList lines = OperationLines(w, 3, name);
        ASSERT_EQ(lines.size(), 1) << w.MainTech->toPlainText().toStdString();
        EXPECT_TRUE(lines[0].contains(u" 30.00 "_s) && lines[0].contains(u" "_s + price + u" "_s))
            << lines[0].toStdString();
        const QString place1 = PlaceSummary(w, 1);
        EXPECT_TRUE(place1.contains(u"127.00"_s) && place1.contains(u"4.99"_s) && place1.contains(u"0.66"_s))
            << place1.toStdString();
        const QString totals = TotalsLine(w);
        EXPECT_TRUE(totals.contains(u"30.05"_s) && totals.contains(u"764.00"_s) && totals.contains(u": 4 "_s))
            << totals.toStdString();
        const TWindowPlaces older = WindowPlaces<THandOperDialog>();
        ASSERT_EQ(older.ratios.size(), 3);
        EXPECT_EQ(older.ratios[0], u"1 "_s + LoadRatioText(127, 764.0f / 4).trimmed());
        ASSERT_EQ(older.charted.front(), 1);
        EXPECT_FLOAT_EQ(older.bars.front(), 127);
        EXPECT_EQ(WindowPlaces<THandOperNew>().ratios, older.ratios);
    };
    expectShared("by places");
    WriteAs(w, 2);
    expectShared("written");
    ReadTechBack(w, 2);
    expectShared("read back");

    EditOlderWindow([this](THandOperDialog &hand) {
        const int32_t row = GridRowOf(hand.StringGrid1, 3);
        // More workers than a line can have are held to the limit with a word.
        Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"16"_s);
        hand.StringGrid1->item(row, 4)->setText(u"16"_s);
        EXPECT_EQ(GridCell(hand.StringGrid1, 4, row), u"10"_s);
        EXPECT_EQ(GridCell(hand.StringGrid1, 5, row), FormatTimeMain(3));
    });
    const QStringList lines = OperationLines(w, 3, name);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(u" 30.00 "_s)) << lines[0].toStdString();
    EXPECT_TRUE(TotalsLine(w).contains(u"764.00"_s) && TotalsLine(w).contains(u"30.05"_s));
    EXPECT_TRUE(PlaceSummary(w, 1).contains(u"115.00"_s)) << PlaceSummary(w, 1).toStdString();
}

// Operation 6 (118 s at place 2) given a second worker at place 2: the view by places shows it as two lines
// of 59.00 s, the second worker's at 2.660 and the own part's at what that leaves of 5.321, 2.661, place 2 as
// 72 + 40 + 118 / 2 = 171 s against the takt of 764 / 4 = 191 s (load 0.90, output 168.4). Write stores that:
// after Write and after Read the place, the product and both manual windows read alike, the joined line
// showing the whole operation; no empty place stands for the second worker.
TEST_F(SampleDivision, ASecondWorkerAtTheOwnPlaceIsWrittenAndReadAsShown)
{
    TdTech &w = Open();
    TechSet1[8] = TechSet1[17] = true;
    const QString name = u"застёжку-молнию"_s;
    TypeWorkersOf(6, u"2"_s, u"2"_s);
    ASSERT_TRUE(CurOps->FormByParts);
    const QStringList halves = OperationLines(w, 6, name);
    ASSERT_EQ(halves.size(), 2) << w.MainTech->toPlainText().toStdString();
    for (const QString &line : halves)
        EXPECT_TRUE(line.contains(u" 59.00 "_s)) << line.toStdString();
    EXPECT_TRUE(halves[0].contains(u" 2.661 "_s) && halves[1].contains(u" 2.660 "_s))
        << halves.join(u'\n').toStdString();

    const TWindowPlaces older = WindowPlaces<THandOperDialog>(), newer = WindowPlaces<THandOperNew>();
    EXPECT_EQ(older.ratios, (QStringList{u"1 0.74"_s, u"2 0.90"_s, u"3 2.05"_s}));
    EXPECT_EQ(newer.ratios, older.ratios);
    EXPECT_EQ(older.listed.size(), 1 + 3) << older.listed.join(u","_s).toStdString();
    const auto expectPlace2 = [&](const char *when) {
        SCOPED_TRACE(when);
        const QString place2 = PlaceSummary(w, 2);
        EXPECT_TRUE(place2.contains(u"171.00"_s) && place2.contains(u"0.90"_s) && place2.contains(u"168.4"_s))
            << place2.toStdString();
        EXPECT_TRUE(TotalsLine(w).contains(u"764.00"_s) && TotalsLine(w).contains(u"30.05"_s) &&
                    TotalsLine(w).contains(u": 4 "_s))
            << TotalsLine(w).toStdString();
        EXPECT_EQ(WindowPlaces<THandOperDialog>().ratios, older.ratios);
        const TWindowPlaces after = WindowPlaces<THandOperNew>();
        EXPECT_EQ(after.ratios, older.ratios);
        EXPECT_EQ(after.bars, newer.bars);
        EXPECT_EQ(after.listed, newer.listed);
    };
    expectPlace2("by places");
    WriteAs(w, 2);
    const QStringList whole = OperationLines(w, 6, name);
    ASSERT_EQ(whole.size(), 1);
    EXPECT_TRUE(whole[0].contains(u" 118.00 "_s) && whole[0].contains(u" 5.321 "_s)) << whole[0].toStdString();
    expectPlace2("written");
    ReadTechBack(w, 2);
    expectPlace2("read back");
    const Op &read = CurOps->o[std::size_t(LineOf(*CurOps, name))];
    EXPECT_EQ(read.OpNumWrk, 2);
    EXPECT_EQ(read.OPUCh.nom[1], 2);
}

// After the sample's automatic division seven workers stand at places 1-6, place 6 doubled: both manual
// windows list and chart places 1-6 and no seventh.
TEST_F(SampleDivision, TheManualWindowsShowNoPlaceForTheSecondWorkerOfADoubledPlace)
{
    OpenDivided();
    ASSERT_EQ(CurOps->NormaNumWorkers, 7);
    for (const TWindowPlaces &shown : {WindowPlaces<THandOperDialog>(), WindowPlaces<THandOperNew>()}) {
        EXPECT_EQ(shown.ratios.size(), 6);
        EXPECT_EQ(shown.bars.size(), 6u); // places 1..6
        EXPECT_EQ(shown.listed.size(), 1 + 6);
    }
}

// The older window on the sample (three places of one worker, 764 s): operation 6 (118 s at place 2) given
// three workers, the second at place 2, makes place 2 one of three workers and the flow five. Its second
// worker moved to place 3 leaves place 2 two workers and place 3 one: the flow has four, takt 764 / 4 =
// 191.0, loads 142 / 191, 151.33 / 191 and 431.33 / 191, as the same division typed at once gives, and no
// place stands for the fifth worker that went. Back to one worker, the three places of one worker again.
TEST_F(SampleDivision, TheOlderWindowsWorkersFollowThePlacesAsTheyNowAre)
{
    TdTech &w = Open();
    TechSet1[8] = TechSet1[17] = true;
    struct Step {
        const char *name;
        QString workers, second;
        int32_t flow;
        QString takt;
        QStringList ratios;
    };
    const Step steps[] = {
        {"three workers, the second at place 2",
         u"3"_s,
         u"2"_s,
         5,
         u"152.8"_s,
         {u"1 0.93"_s, u"2 0.99"_s, u"3 2.57"_s}},
        {"the second moved to place 3",
         u"3"_s,
         u"3"_s,
         4,
         u"191.0"_s,
         {u"1 0.74"_s, u"2 0.79"_s, u"3 2.26"_s}},
        {"one worker again", u"1"_s, QString(), 3, u"254.7"_s, {u"1 0.56"_s, u"2 0.90"_s, u"3 1.54"_s}},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        TypeWorkersOf(6, s.workers, s.second);
        EXPECT_EQ(CurOps->NormaNumWorkers, s.flow);
        EXPECT_TRUE(TotalsLine(w).contains(u": %1 "_s.arg(s.flow))) << TotalsLine(w).toStdString();
        for (const TWindowPlaces &shown : {WindowPlaces<THandOperDialog>(), WindowPlaces<THandOperNew>()}) {
            EXPECT_EQ(shown.workers, QString::number(s.flow));
            EXPECT_EQ(shown.takt, s.takt);
            EXPECT_EQ(shown.ratios, s.ratios);
            EXPECT_EQ(shown.listed, (QStringList{TechMsg(u"T1198"_s), u"1"_s, u"2"_s, u"3"_s}));
            EXPECT_EQ(shown.charted, (std::vector<int32_t>{1, 2, 3}));
            EXPECT_TRUE(shown.warning.isEmpty()) << shown.warning.toStdString();
        }
    }
}

// The newer window on the sample: the last operation (11) typed to place 4 takes a fourth worker at OK; typed
// back to place 3, the flow has its three workers again and no empty place 4 is listed or charted.
TEST_F(SampleDivision, TheNewerWindowsWorkersFollowThePlacesAsTheyNowAre)
{
    Open();
    TechSet1[8] = TechSet1[17] = true;
    OperDivisionNew = true;
    const auto typeOn11 = [this](const QString &place) {
        OnModal<THandOperNew>([place](THandOperNew &hand) {
            const TCloseAtEnd closing{hand};
            const int32_t row = GridRowOf(hand.StringGrid1, 11);
            ASSERT_GT(row, 0);
            hand.StringGrid1->item(row, 5)->setText(place);
            hand.OKBtn->click();
        });
        Act("ManualDivItem")->trigger();
    };
    typeOn11(u"4"_s);
    EXPECT_EQ(CurOps->NormaNumWorkers, 4);
    EXPECT_EQ(WindowPlaces<THandOperNew>().charted, (std::vector<int32_t>{1, 2, 3, 4}));
    typeOn11(u"3"_s);
    EXPECT_EQ(CurOps->NormaNumWorkers, 3);
    for (const TWindowPlaces &shown : {WindowPlaces<THandOperNew>(), WindowPlaces<THandOperDialog>()}) {
        EXPECT_EQ(shown.workers, u"3"_s);
        EXPECT_EQ(shown.takt, u"254.7"_s);
        EXPECT_EQ(shown.charted, (std::vector<int32_t>{1, 2, 3}));
        EXPECT_EQ(shown.listed.size(), 1 + 3);
    }
}

// A place 0 is the operations still to be placed: while none is, neither window lists or charts it; an
// operation typed to place 0 brings it, and its time, at once. Operation 6 of three workers with its second
// at place 3 (no place number beyond the three planned workers) needs four: the warning says so, and says it
// too when more are planned than the places, every operation placed, take.
TEST_F(SampleDivision, PlaceZeroAndTheWarningOfBothWindowsSayWhatThePlacesAre)
{
    Open();
    for (const bool newer : {false, true}) {
        SCOPED_TRACE(newer);
        OperDivisionNew = newer;
        OnModal<THandOperForm>([newer](THandOperForm &hand) {
            const TCloseAtEnd closing{hand};
            const auto charted = [&hand] {
                std::vector<int32_t> places;
                for (const ucht &bar : hand.ut.u)
                    places.push_back(bar.n);
                return places;
            };
            EXPECT_EQ(charted(), (std::vector<int32_t>{1, 2, 3}));
            ASSERT_EQ(hand.PlaceList->count(), 4);
            EXPECT_EQ(hand.PlaceList->item(1)->text(), u"1"_s);
            const int32_t row = GridRowOf(hand.StringGrid1, 11);
            ASSERT_GT(row, 0);
            hand.StringGrid1->item(row, newer ? 5 : 6)->setText(u"0"_s);
            EXPECT_EQ(charted(), (std::vector<int32_t>{0, 1, 2, 3}));
            ASSERT_EQ(hand.PlaceList->count(), 5);
            EXPECT_EQ(hand.PlaceList->item(1)->text(), u"0"_s);
            EXPECT_GT(hand.ut.u[0].t, 0);
            // Place 0 chosen in the filter shows the line at no place alone.
            hand.PlaceList->item(1)->setCheckState(Qt::Checked);
            EXPECT_EQ(hand.StringGrid1->rowCount(), 3);
            EXPECT_EQ(GridCell(hand.StringGrid1, 0, 1), u"11"_s);
            hand.CancelBtn->click();
        });
        Act("ManualDivItem")->trigger();
    }

    OperDivisionNew = false;
    OnModal<THandOperDialog>([](THandOperDialog &hand) {
        const TCloseAtEnd closing{hand};
        EXPECT_TRUE(hand.WarnLabel->text().isEmpty());
        const int32_t row = GridRowOf(hand.StringGrid1, 6);
        ASSERT_GT(row, 0);
        hand.StringGrid1->item(row, 4)->setText(u"3"_s);
        hand.StringGrid1->item(row, 7)->setText(u"3"_s);
        EXPECT_EQ(hand.WarnLabel->text(), u"The places need 4 workers, 3 planned"_s);
        hand.NumWrkEdit->setText(u"4"_s);
        emit hand.NumWrkEdit->editingFinished();
        EXPECT_TRUE(hand.WarnLabel->text().isEmpty());
        hand.NumWrkEdit->setText(u"6"_s);
        emit hand.NumWrkEdit->editingFinished();
        EXPECT_EQ(hand.WarnLabel->text(), u"The places need 4 workers, 6 planned"_s);
        hand.CancelBtn->click();
    });
    Act("ManualDivItem")->trigger();
}

// With the time unit minutes both windows show the takt, the chart's loads and its takt in minutes, as the
// norm times are, and name the unit. A place's load is the sum of its lines as they show them (1.20 + 0.67 +
// 1.97 min); the takt is worked out from the seconds, whatever unit shows it: 764 s over three workers are
// 254.67 s, 4.24 min (not the lines' 12.74 min shown over three, 4.25).
TEST_F(SampleDivision, BothWindowsShowEveryTimeInTheUnitOfTheNormTimes)
{
    Open();
    struct TUnit {
        TUnit() : unit(TimeUnitMain), format(TimeFormatMain)
        {
            TimeUnitMain = TimeUnitMinutes;
            TimeFormatMain = u"7.2"_s;
        }
        ~TUnit()
        {
            TimeUnitMain = unit;
            TimeFormatMain = format;
        }
        uint8_t unit;
        QString format;
    } minutes;
    for (const bool newer : {false, true}) {
        SCOPED_TRACE(newer);
        OperDivisionNew = newer;
        OnModal<THandOperForm>([](THandOperForm &hand) {
            const TCloseAtEnd closing{hand};
            const int32_t row = GridRowOf(hand.StringGrid1, 6);
            ASSERT_GT(row, 0);
            EXPECT_EQ(GridCell(hand.StringGrid1, 3, row).trimmed(), u"1.97"_s); // 118 s
            EXPECT_EQ(hand.TaktEdit->text(), u"4.24"_s);
            EXPECT_EQ(hand.TaktUnitLabel->text(), TechMsg(u"T290"_s).trimmed());
            // The unit, the takt, then place and load of each bar: place 2 holds 1.20 + 0.67 + 1.97 min.
            const QStringList texts = hand.PaintBox1->Texts();
            ASSERT_EQ(texts.size(), 2 + 2 * 3);
            EXPECT_EQ(texts[0], TechMsg(u"T290"_s).trimmed());
            EXPECT_EQ(texts[1], u"4.24"_s);
            EXPECT_EQ(texts[4], u"2"_s);
            EXPECT_EQ(texts[5], u"3.84"_s);
            hand.CancelBtn->click();
        });
        Act("ManualDivItem")->trigger();
    }
}

// Operation 6 of three workers at places 2, 2 and 0 stands in the view by places as two lines, 78.67 s of the
// two at its own place and 39.33 s of the second. "Algorithm I" places every line as an operation of its own
// and gives it one worker: the lines go to places of their own, the operation stays split, and the message
// after "Расчет" names it with each part and its place. By operations the line is one and is placed whole,
// with one worker, and the message names no split.
TEST_F(SampleDivision, AlgorithmOneSaysWhichOperationsStaySplit)
{
    const QString name = u"застёжку-молнию"_s;
    for (const bool byPlaces : {true, false}) {
        SCOPED_TRACE(byPlaces);
        // Each round starts from the sample as the program reads it at start.
        Win.reset();
        Open();
        ASSERT_EQ(CurOps->o[std::size_t(LineOf(*CurOps, name))].OpNumWrk, 1);
        TypeWorkersOf(6, u"3"_s, u"2"_s);
        // Operation 3 (30 s) of two workers at its own place: one line by places.
        TypeWorkersOf(3, u"2"_s);
        ASSERT_TRUE(CurOps->FormByParts);
        const int32_t third = LineOf(*CurOps, u"Заутюжить вытачки"_s);
        ASSERT_GT(third, 0);
        const Op shared = CurOps->o[std::size_t(third)];
        ASSERT_EQ(shared.OpNum, 3);
        ASSERT_EQ(shared.OpNumWrk, 2);
        if (!byPlaces)
            Act("DivisionItem")->trigger();
        const std::size_t before = Dialogs().Boxes().size();
        Dialogs().ExpectBox(TMsgKind::Information, TMsgButton::Ok); // the workers the places took
        OnModal<TLog1Dialog>([](TLog1Dialog &dlg) {
            dlg.CalcBtn->click();
            dlg.OKBtn->click();
        });
        Act("AutoDivItem")->trigger();
        Dialogs().CheckAllUsed();
        ASSERT_EQ(Dialogs().Boxes().size(), before + 1);
        const QString said = Dialogs().Boxes().back().text;

        std::vector<std::pair<float, int32_t>> parts;
        for (int32_t i = 1; i <= CurOps->NumberOpers; ++i)
            if (CurOps->o[i].OpType == 1 && CurOps->o[i].OpName.contains(name)) {
                EXPECT_EQ(CurOps->o[i].OpNumWrk, 1);
                parts.emplace_back(GetOpNormTime(CurOps->o[i]), CurOps->o[i].OpNPart);
            }
        if (byPlaces) {
            ASSERT_EQ(parts.size(), 2u);
            EXPECT_NE(parts[0].second, parts[1].second);
            QString named =
                u"6. "_s + CurOps->o[std::size_t(LineOf(*CurOps, name))].OpName.trimmed() + u": "_s;
            for (const auto &[time, place] : parts)
                named += FormatTimeMainTrim(time) + u" at place "_s + QString::number(place) +
                         (&time == &parts.back().first ? u""_s : u", "_s);
            EXPECT_TRUE(said.contains(named)) << said.toStdString() << "\n" << named.toStdString();
            EXPECT_TRUE(said.contains(TechMsg(u"TDIVSPLITKEPT"_s))) << said.toStdString();
            // Operation 3 given one worker is named with its workers and place before and after.
            const Op &now = CurOps->o[std::size_t(LineOf(*CurOps, u"Заутюжить вытачки"_s))];
            EXPECT_EQ(now.OpNumWrk, 1);
            EXPECT_TRUE(said.contains(TechMsg(u"TDIVSHAREDLINE"_s))) << said.toStdString();
            EXPECT_TRUE(said.contains(u"3. "_s + shared.OpName.trimmed() +
                                      u": before: workers 2 at place "_s + QString::number(shared.OpNPart) +
                                      u"; now: workers 1 at place "_s + QString::number(now.OpNPart)))
                << said.toStdString();
        } else {
            ASSERT_EQ(parts.size(), 1u);
            EXPECT_FLOAT_EQ(parts[0].first, 118);
            EXPECT_FALSE(said.contains(TechMsg(u"TDIVSPLITKEPT"_s))) << said.toStdString();
        }
    }
}
