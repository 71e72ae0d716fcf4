// The sample technology of a fresh home shared among workers in the older manual window and then divided by
// "Algorithm I": the view, the technology report, both manual windows and the load chart read every place
// alike, an OK of a manual window is one undo step of the technology the view then shows, and an OK with
// nothing typed changes nothing.
#include "carry_fixture.h"

#include "dt_undo.h"

#include <QTest>

#include <functional>
#include <map>

namespace
{
// What an output says of one work place.
struct TPlaceShown {
    QString time, load;
    bool operator==(const TPlaceShown &) const = default;
};
using TPlaces = std::map<int32_t, TPlaceShown>;
void PrintTo(const TPlaceShown &shown, std::ostream *out)
{
    *out << shown.time.toStdString() << " / " << shown.load.toStdString();
}

QStringList FiguresIn(const QString &text)
{
    static const QRegularExpression number(u"\\d+(?:\\.\\d+)?"_s);
    QStringList found;
    for (auto m = number.globalMatch(text); m.hasNext();)
        found << m.next().captured();
    return found;
}

std::string Listed(const TPlaces &places)
{
    std::string text;
    for (const auto &[p, shown] : places)
        text += std::to_string(p) + ": " + shown.time.toStdString() + " / " + shown.load.toStdString() + "; ";
    return text;
}

// The places of the view by places: " Place :   2. Price : 17.44 $  Time :  414.00 sec ... Load : 2.71".
TPlaces ViewPlaces(const TdTech &w)
{
    TPlaces places;
    const QString head = u" "_s + TechMsg(u"T300"_s) + u" :"_s;
    for (const QString &line : w.MainTech->toPlainText().split(u'\n'))
        if (line.startsWith(head)) {
            const QStringList n = FiguresIn(line.mid(head.size()));
            if (n.size() >= 5)
                places[n[0].toInt()] = {n[2], n.back()};
        }
    return places;
}

// The view's times of the lines of operation n, as its time column shows them (the fourth figure from the end
// of a line: time, place, price, output).
QStringList ViewLineTimes(const TdTech &w, int32_t n)
{
    QStringList times;
    for (const QString &line : w.MainTech->toPlainText().split(u'\n')) {
        const QString head = line.left(4).trimmed();
        const QStringList figures = FiguresIn(line.mid(4));
        if ((head == u"."_s + QString::number(n) || head == QString::number(n)) && figures.size() >= 4)
            times << figures[figures.size() - 4];
    }
    times.sort();
    return times;
}

// The row of a grid's operation of number n: every row that shows it.
std::vector<int32_t> RowsOf(const QTableWidget *grid, int32_t n)
{
    std::vector<int32_t> rows;
    for (int32_t row = 1; row < grid->rowCount() - 1; ++row)
        if (GridCell(grid, 0, row) == QString::number(n))
            rows.push_back(row);
    return rows;
}

// A time of two decimals as hundredths: "85.00" is 8500.
int64_t HundredthsShown(const QString &text)
{
    return QString(text.trimmed()).remove(u'.').toLongLong();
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
} // namespace

class DivisionWindows : public CarryThroughTest
{
protected:
    // One line of the older window: the workers of operation n and, when given, its second place.
    struct TWorkers {
        int32_t op;
        QString workers, second;
    };

    void SetFactor(const QString &factor)
    {
        OnModal<TSetTime>([factor](TSetTime &dlg) {
            dlg.Edit1->setText(factor);
            dlg.OkBtn->click();
        });
        Act("TimeItem")->trigger();
    }

    void TypeWorkers(const std::vector<TWorkers> &lines)
    {
        OperDivisionNew = false;
        OnModal<THandOperDialog>([lines](THandOperDialog &hand) {
            const TCloseAtEnd closing{hand};
            for (const TWorkers &l : lines) {
                const std::vector<int32_t> rows = RowsOf(hand.StringGrid1, l.op);
                ASSERT_EQ(rows.size(), 1u) << l.op;
                hand.StringGrid1->item(rows[0], 4)->setText(l.workers);
                if (!l.second.isEmpty())
                    hand.StringGrid1->item(rows[0], 7)->setText(l.second);
            }
            hand.OKBtn->click();
        });
        Act("ManualDivItem")->trigger();
    }

    // "Алгоритм I", by process takt or by work kinds: "Расчет", then OK. The box after "Расчет" names every
    // operation that stays split; returns its text.
    QString AlgorithmOne(bool byProcessTakt)
    {
        const std::size_t before = Dialogs().Boxes().size();
        Dialogs().ExpectBox(TMsgKind::Information, TMsgButton::Ok);
        OnModal<TLog1Dialog>([byProcessTakt](TLog1Dialog &dlg) {
            const TCloseAtEnd closing{dlg};
            dlg.GlobalCalcBox->setChecked(byProcessTakt);
            dlg.CalcBtn->click();
            dlg.OKBtn->click();
        });
        Act("AutoDivItem")->trigger();
        Dialogs().CheckAllUsed();
        return Dialogs().Boxes().size() > before ? Dialogs().Boxes().back().text : QString();
    }

    // The places of the technology report: "Work place 2", then "Time: 414.00  Output: ...  Load: 2.71".
    static TPlaces ReportPlaces()
    {
        Tfrxtechx report;
        EXPECT_TRUE(report.PrepareTech(QString()));
        report.frxReport1.PrepareReport();
        TPlaces places;
        int32_t place = -1;
        for (const TPreparedPage &page : report.frxReport1.Prepared.Pages)
            for (const TPreparedItem &item : page.Items) {
                const QStringList n = FiguresIn(item.Text);
                if (item.Name == u"Memo69"_s && !n.isEmpty())
                    place = n.back().toInt();
                else if (item.Name == u"Memo70"_s && place >= 0 && n.size() >= 2)
                    places[place] = {n.front(), n.back()};
            }
        return places;
    }

    // The load chart of the menu "Информация": each bar's time, its kinds added up.
    std::map<int32_t, QString> ChartTimes()
    {
        std::map<int32_t, QString> times;
        OnModal<TLog1InfoDialog>([&times](TLog1InfoDialog &chart) {
            for (const partinfo &bar : chart.p.p) {
                double sum = 0;
                for (const float f : bar.f)
                    sum += double(f);
                times[bar.num] = QString::number(sum, 'f', 2);
            }
            chart.CloseBtn->click();
        });
        Act("KindLoadItem")->trigger();
        return times;
    }

    // A manual window as it shows the places: each bar's load and its ratio against the takt, the takt, the
    // workers and the warning; then Cancel. `rows` reads the grid first.
    struct TWindow {
        TPlaces places;
        QString takt, workers, warning;
    };
    TWindow Window(bool newer, const std::function<void(THandOperForm &)> &rows = nullptr)
    {
        TWindow shown;
        OperDivisionNew = newer;
        OnModal<THandOperForm>([&](THandOperForm &hand) {
            const TCloseAtEnd closing{hand};
            for (const ucht &bar : hand.ut.u)
                if (bar.n >= 1 && bar.n <= hand.RatioGrid->rowCount())
                    shown.places[bar.n] = {FormatTimeMainTrim(bar.t),
                                           GridCell(hand.RatioGrid, 1, bar.n - 1).trimmed()};
            shown.takt = hand.TaktEdit->text();
            shown.workers = hand.NumWrkEdit->text();
            shown.warning = hand.WarnLabel->text();
            if (rows)
                rows(hand);
            hand.CancelBtn->click();
        });
        Act("ManualDivItem")->trigger();
        return shown;
    }

    // Every output reads the places as the view by places shows them, and both windows the flow's workers.
    void ExpectEveryWindowAgrees(TdTech &w, const std::vector<int32_t> &shared)
    {
        w.RefreshTechView(TMark::Kept, -1);
        const TPlaces view = ViewPlaces(w);
        ASSERT_FALSE(view.empty());
        EXPECT_EQ(ReportPlaces(), view) << "report: " << Listed(ReportPlaces()) << "\nview: " << Listed(view);
        std::map<int32_t, QString> viewTimes;
        for (const auto &[p, shown] : view)
            viewTimes[p] = shown.time;
        EXPECT_EQ(ChartTimes(), viewTimes) << "load chart";
        const QString workers = QString::number(CurOps->NormaNumWorkers);
        EXPECT_TRUE(TotalsLine(w).contains(TechMsg(u"T310"_s) + u" : "_s + workers + u" "_s))
            << TotalsLine(w).toStdString();

        QString takt;
        for (const bool newer : {false, true}) {
            SCOPED_TRACE(newer ? "newer window" : "older window");
            const TWindow shown = Window(newer, [&](THandOperForm &hand) {
                if (newer) {
                    // What one worker of a place spends on each of its lines: the lines of a place add up to
                    // the view's place, and the column's total to the view's places.
                    const QTableWidget *grid = hand.StringGrid1;
                    std::map<int32_t, int64_t> rowsAt;
                    for (int32_t row = 1; row < grid->rowCount() - 1; ++row)
                        rowsAt[GridCell(grid, 5, row).toInt()] += HundredthsShown(GridCell(grid, 4, row));
                    int64_t places = 0;
                    for (const auto &[p, place] : view) {
                        EXPECT_EQ(rowsAt[p], HundredthsShown(place.time)) << "the lines of place " << p;
                        places += HundredthsShown(place.time);
                    }
                    EXPECT_EQ(HundredthsShown(GridCell(grid, 4, grid->rowCount() - 1)), places)
                        << "the column's total";
                }
                for (const int32_t n : shared) {
                    SCOPED_TRACE(n);
                    const std::vector<int32_t> rows = RowsOf(hand.StringGrid1, n);
                    if (newer) {
                        // A row for each line of the view.
                        EXPECT_EQ(rows.size(), std::size_t(ViewLineTimes(w, n).size()));
                    } else {
                        // One row, the operation's workers as its places take them and the time one of
                        // them spends at its own place.
                        ASSERT_EQ(rows.size(), 1u);
                        const std::vector<TOpAtPlace> at = OpPlaces(*CurOps, RowLineOf(n));
                        int32_t workers = 0;
                        for (const TOpAtPlace &p : at)
                            workers += p.Workers;
                        EXPECT_EQ(GridCell(hand.StringGrid1, 4, rows[0]), QString::number(workers));
                        ASSERT_FALSE(at.empty());
                        EXPECT_EQ(GridCell(hand.StringGrid1, 5, rows[0]), FormatTimeMain(at.front().Time));
                    }
                }
            });
            EXPECT_EQ(shown.places, view) << Listed(shown.places);
            EXPECT_EQ(shown.workers, workers);
            EXPECT_TRUE(shown.warning.isEmpty()) << shown.warning.toStdString();
            if (!takt.isEmpty()) {
                EXPECT_EQ(shown.takt, takt);
            }
            takt = shown.takt;
        }
    }

    static int32_t RowLineOf(int32_t n)
    {
        for (int32_t i = 1; i <= CurOps->NumberOpers; ++i)
            if (CurOps->o[i].OpType == 1 && CurOps->o[i].OpNum == n)
                return i;
        return 0;
    }

    // An OK of either manual window with nothing typed: the technology, the view, its changed mark and the
    // undo steps stay as they were.
    void ExpectUntouchedOksChangeNothing(TdTech &w)
    {
        for (const bool newer : {false, true}) {
            SCOPED_TRACE(newer ? "newer window" : "older window");
            const QByteArray before = BuildTechFile(*CurOps);
            const QString view = w.MainTech->toPlainText();
            const int32_t steps = OperUndo->Cundo;
            const bool modified = TechModified;
            OperDivisionNew = newer;
            OnModal<THandOperForm>([](THandOperForm &hand) { hand.OKBtn->click(); });
            Act("ManualDivItem")->trigger();
            EXPECT_TRUE(BytesEqual(before, BuildTechFile(*CurOps)));
            EXPECT_EQ(w.MainTech->toPlainText(), view);
            EXPECT_EQ(OperUndo->Cundo, steps);
            EXPECT_EQ(TechModified, modified);
        }
    }

    static QString TotalsLine(const TdTech &w)
    {
        for (const QString &text : w.MainTech->toPlainText().split(u'\n'))
            if (text.contains(TechMsg(u"T308"_s)))
                return text;
        return QString();
    }
};

// The sample (764 s at three places of one worker) with operations shared in the older window: the view by
// places shows operation 6 of three workers, the second at its own place, as lines of 78.67 and 39.33 s; both
// manual windows give 39.33 s, what one worker of each of its places spends on it, and the lines of each
// place of the newer window add up to the view's place. Then "Алгоритм I" by work kinds, one worker asked per
// kind: the kinds' operations go to one place each, every line as an operation of its own with one worker, so
// place 2 holds 48 + 72 + 118 + 92 + 84 = 414.00 s of its one worker, load 414 / (764 / 5) = 2.71, and the
// flow has 5 workers; an operation the sharing left in several lines stays so, its lines one worker's at one
// place. Under the factor 1.15 place 2 holds 476.10 s.
TEST_F(DivisionWindows, AfterAlgorithmOneByWorkKindsEveryWindowReadsThePlacesOfTheView)
{
    struct Case {
        const char *name;
        QString factor;
        std::vector<TWorkers> shared;
        TPlaceShown place2;
    };
    const Case cases[] = {
        {"operation 6 at three workers, the second at place 2",
         {},
         {{6, u"3"_s, u"2"_s}},
         {u"414.00"_s, u"2.71"_s}},
        {"operation 6 at three workers, the second at place 3",
         {},
         {{6, u"3"_s, u"3"_s}},
         {u"414.00"_s, u"2.71"_s}},
        {"operation 7 at six workers", {}, {{7, u"6"_s, u"3"_s}}, {u"414.00"_s, u"2.71"_s}},
        {"operations 6, 7 and 9 shared under the factor 1.15",
         u"1.15"_s,
         {{6, u"3"_s, u"2"_s}, {7, u"6"_s, u"3"_s}, {9, u"2"_s, u"4"_s}},
         {u"476.10"_s, u"2.71"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Win.reset();
        TimeFactor = 1.0f;
        TdTech &w = Open();
        TechSet1[8] = TechSet1[17] = TechSet2[13] = true; // the places, the workers, the report by places
        if (!c.factor.isEmpty())
            SetFactor(c.factor);
        w.RefreshTechView(TMark::Kept, -1);
        const QString fresh = w.MainTech->toPlainText();
        const int32_t start = OperUndo->Cundo;

        TypeWorkers(c.shared);
        EXPECT_EQ(OperUndo->Cundo, start + 1) << "the older window's OK is one step";
        ASSERT_TRUE(CurOps->FormByParts);
        std::vector<int32_t> ops;
        for (const TWorkers &l : c.shared)
            ops.push_back(l.op);
        {
            SCOPED_TRACE("shared");
            ExpectEveryWindowAgrees(w, ops);
            ExpectUntouchedOksChangeNothing(w);
        }
        const QString shared = w.MainTech->toPlainText();

        const QString said = AlgorithmOne(false);
        EXPECT_EQ(OperUndo->Cundo, start + 2);
        EXPECT_TRUE(said.contains(TechMsg(u"TDIVSPLITKEPT"_s))) << said.toStdString();
        for (const TWorkers &l : c.shared) {
            const QString name = CurOps->o[RowLineOf(l.op)].OpName.trimmed();
            EXPECT_TRUE(said.contains(u"\n%1. %2: "_s.arg(l.op).arg(name))) << l.op << "\n"
                                                                            << said.toStdString();
        }
        const TPlaces view = ViewPlaces(w);
        ASSERT_TRUE(view.count(2));
        EXPECT_EQ(view.at(2), c.place2) << Listed(view);
        EXPECT_EQ(CurOps->NormaNumWorkers, 5);
        ExpectEveryWindowAgrees(w, ops);
        ExpectUntouchedOksChangeNothing(w);

        // Each step back shows the technology as the user saw it after the command it takes back.
        Act("ToolButton20")->trigger();
        EXPECT_EQ(w.MainTech->toPlainText(), shared);
        Act("ToolButton20")->trigger();
        EXPECT_EQ(w.MainTech->toPlainText(), fresh);
        EXPECT_EQ(OperUndo->Cundo, start);
    }
}

// "Алгоритм I" by process takt in the view by places puts the lines of an operation three workers share at
// places of their own, each line one worker's; the older window then counts the operation's two workers at
// those places as every output does, and its OK with nothing typed, like the newer window's, is no step,
// also when the number filter hid the operation's row at first.
TEST_F(DivisionWindows, AfterAlgorithmOneByProcessTaktAnUntouchedOkIsNoStep)
{
    TdTech &w = Open();
    TechSet1[8] = TechSet1[17] = TechSet2[13] = true;
    const int32_t start = OperUndo->Cundo;
    TypeWorkers({{6, u"3"_s, u"2"_s}});
    const QString said = AlgorithmOne(true);
    EXPECT_TRUE(said.contains(TechMsg(u"TDIVSPLITKEPT"_s))) << said.toStdString();
    EXPECT_EQ(OperUndo->Cundo, start + 2);
    ExpectEveryWindowAgrees(w, {6});
    ExpectUntouchedOksChangeNothing(w);
    EXPECT_EQ(OperUndo->Cundo, start + 2);

    // The operation-number box keeps its text to the next showing: a row it hid at first and shows later is
    // as untouched as the others.
    OperDivisionNew = false;
    OnModal<THandOperDialog>([](THandOperDialog &hand) {
        hand.OpersEdit->setText(u"1-5"_s);
        hand.CancelBtn->click();
    });
    Act("ManualDivItem")->trigger();
    const QByteArray before = BuildTechFile(*CurOps);
    OnModal<THandOperDialog>([](THandOperDialog &hand) {
        const TCloseAtEnd closing{hand};
        EXPECT_TRUE(RowsOf(hand.StringGrid1, 6).empty());
        hand.OpersEdit->clear();
        EXPECT_EQ(RowsOf(hand.StringGrid1, 6).size(), 1u);
        hand.OKBtn->click();
    });
    Act("ManualDivItem")->trigger();
    EXPECT_TRUE(BytesEqual(before, BuildTechFile(*CurOps)));
    EXPECT_EQ(OperUndo->Cundo, start + 2);
}

namespace
{
// The view's line of work place p as figures: place, price, time, output, load; empty when it has none.
QStringList PlaceLineFigures(const TdTech &w, int32_t p)
{
    const QString head = u" "_s + TechMsg(u"T300"_s) + u" :"_s;
    for (const QString &line : w.MainTech->toPlainText().split(u'\n'))
        if (line.startsWith(head)) {
            const QStringList n = FiguresIn(line.mid(head.size()));
            if (!n.isEmpty() && n[0].toInt() == p)
                return n;
        }
    return {};
}

// A figure below 0 anywhere in the view: a minus sign before a digit.
bool ViewShowsNegative(const TdTech &w)
{
    static const QRegularExpression negative(u"(^|[\\s:])-\\d"_s);
    return negative.match(w.MainTech->toPlainText()).hasMatch();
}
} // namespace

class SplitTimesWindows : public DivisionWindows
{
protected:
    // The operation dialog of the line of operation n that speaks for it, opened by Enter as in the view by
    // places: a full time typed, then OK.
    void TypeOperationTime(TdTech &w, int32_t n, const QString &seconds)
    {
        int32_t line = 0;
        for (int32_t i = 1; i <= CurOps->NumberOpers && line == 0; ++i)
            if (CurOps->o[i].OpType == 1 && CurOps->o[i].OpNum == n && CurOps->o[i].OpLevel != 2)
                line = i;
        ASSERT_GT(line, 0) << n;
        TypeTimeAtLine(w, line, seconds, true);
    }

    // The newer window's "/" on the row of operation n: one part of the time typed at the place, then OK.
    void SplitOffPart(int32_t n, const QString &seconds, const QString &place)
    {
        OperDivisionNew = true;
        OnModal<THandOperNew>([=](THandOperNew &hand) {
            const TCloseAtEnd closing{hand};
            const int32_t row = GridRowOf(hand.StringGrid1, n);
            ASSERT_GT(row, 0);
            hand.StringGrid1->setCurrentCell(row, 1);
            QTimer::singleShot(0, [=] {
                auto *split = dynamic_cast<TOpDivOP *>(QApplication::activeModalWidget());
                ASSERT_NE(split, nullptr);
                split->PartTimeEdit->setText(seconds);
                split->PlaceEdit->setText(place);
                split->OKBtn->click();
            });
            hand.SplitBtn->click();
            hand.OKBtn->click();
        });
        Act("ManualDivItem")->trigger();
    }

    // The report, the load chart and both manual windows read every place of the view as it does (place 7
    // lies beyond the planned workers here, which the windows warn of and list the empty places up to); the
    // report lists place 0 of the view, the operations at no place, too, which are no work place of the
    // chart's or the windows' bars.
    void ExpectPlacesAgree(TdTech &w)
    {
        w.RefreshTechView(TMark::Kept, -1);
        TPlaces view = ViewPlaces(w);
        EXPECT_EQ(ReportPlaces(), view) << Listed(ReportPlaces());
        view.erase(0);
        std::map<int32_t, QString> times;
        for (const auto &[p, shown] : view)
            times[p] = shown.time;
        EXPECT_EQ(ChartTimes(), times);
        for (const bool newer : {false, true}) {
            SCOPED_TRACE(newer ? "newer window" : "older window");
            TPlaces shown = Window(newer).places;
            std::erase_if(shown,
                          [&](const auto &p) { return !view.count(p.first) && p.second.time == u"0.00"_s; });
            EXPECT_EQ(shown, view) << Listed(shown);
        }
    }
};

// Operation 5 (40 s) shared in the older window, its second worker at place 4, then "Алгоритм I" by process
// takt: its two lines go to places 3 and 6, and place 6, where operation 11 (150 s) is too long for one
// worker's takt window, is doubled. Both workers of place 6 share each of its lines: (20 + 150) / 2 =
// 85.00 s, 28800 / 85 = 338.8 a shift, load 85 / (764 / 7) = 0.78, alike in every window, and after Write and
// Read; under the factor 1.15 97.75 s. Both manual windows give operation 5 at place 6 what one of its two
// workers spends on it, 10.00 s (11.50 s), and the newer one its part at place 3 whole.
TEST_F(SplitTimesWindows, EveryLineOfADoubledPlaceHasItsTwoWorkers)
{
    struct Case {
        const char *name;
        QString factor;
        QStringList place6; // time, output, load
        QString part;       // the time of each line of operation 5
        QString half;       // what one worker of place 6 spends on its line there
    };
    const Case cases[] = {
        {"factor 1", {}, {u"85.00"_s, u"338.8"_s, u"0.78"_s}, u"20.00"_s, u"10.00"_s},
        {"factor 1.15", u"1.15"_s, {u"97.75"_s, u"294.6"_s, u"0.78"_s}, u"23.00"_s, u"11.50"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Win.reset();
        TimeFactor = 1.0f;
        TdTech &w = Open();
        TechSet1[8] = TechSet1[17] = TechSet2[13] = true;
        if (!c.factor.isEmpty())
            SetFactor(c.factor);
        TypeWorkers({{5, u"2"_s, u"4"_s}});
        const QString said = AlgorithmOne(true);
        EXPECT_TRUE(said.contains(u"\n5. "_s)) << said.toStdString();
        EXPECT_EQ(CurOps->NormaNumWorkers, 7);
        w.RefreshTechView(TMark::Kept, -1);
        const QStringList place6 = PlaceLineFigures(w, 6);
        ASSERT_EQ(place6.size(), 5) << place6.join(u' ').toStdString();
        EXPECT_EQ(place6.mid(2), c.place6);
        // The place's lines keep their times; one of its workers spends half of each.
        EXPECT_EQ(ViewLineTimes(w, 5), (QStringList{c.part, c.part}));
        for (const bool newer : {false, true}) {
            SCOPED_TRACE(newer ? "newer window" : "older window");
            std::map<QString, QString> atPlace; // the rows of operation 5 by place
            Window(newer, [&](THandOperForm &hand) {
                for (const int32_t row : RowsOf(hand.StringGrid1, 5))
                    atPlace[GridCell(hand.StringGrid1, newer ? 5 : 6, row)] =
                        GridCell(hand.StringGrid1, newer ? 4 : 5, row).trimmed();
            });
            const std::map<QString, QString> expected =
                newer ? std::map<QString, QString>{{u"6"_s, c.half}, {u"3"_s, c.part}}
                      : std::map<QString, QString>{{u"6"_s, c.half}};
            EXPECT_EQ(atPlace, expected);
        }
        ExpectEveryWindowAgrees(w, {5});
        ExpectUntouchedOksChangeNothing(w);
        // The view by operations, the technology joined, reads the places alike.
        const TPlaces byPlaces = ViewPlaces(w);
        Act("ToolButton28")->trigger();
        ASSERT_FALSE(CurOps->FormByParts);
        EXPECT_EQ(ViewPlaces(w), byPlaces) << Listed(ViewPlaces(w));
        Act("ToolButton28")->trigger();
        ASSERT_TRUE(CurOps->FormByParts);

        if (c.factor.isEmpty()) {
            // A factor is no part of the technology: Read sets it back to 1.
            const TPlaces before = ViewPlaces(w);
            WriteAndReadBack(w, u"5"_s);
            EXPECT_EQ(ViewPlaces(w), before) << Listed(ViewPlaces(w));
        }
    }
}

// A time typed for an operation split over places keeps each part's share of it, whoever split it: the older
// window's two workers of 40 s (80 s: 40.00 and 40.00), the parts "Алгоритм I" left at places 3 and 6
// (20 + 20 s; 61.2 s: 30.60 and 30.60, the doubled place 6 reading (30.60 + 150) / 2 = 90.30 s) and a part
// of 21 s split off operation 9 (84 s) in the newer window (168 s: 126.00 and 42.00).
TEST_F(SplitTimesWindows, ATimeTypedForASplitOperationKeepsThePartsShares)
{
    struct Case {
        const char *name;
        int32_t op;
        std::function<void()> split;
        QString typed;
        QStringList lines;
        std::map<int32_t, QString> places;
    };
    const Case cases[] = {
        {"older window",
         5,
         [this] {
             TypeWorkers({{5, u"2"_s, u"4"_s}});
         },
         u"80"_s,
         {u"40.00"_s, u"40.00"_s},
         {}},
        {"Algorithm I with a doubled place",
         5,
         [this] {
             TypeWorkers({{5, u"2"_s, u"4"_s}});
             AlgorithmOne(true);
         },
         u"61.2"_s,
         {u"30.60"_s, u"30.60"_s},
         {{6, u"90.30"_s}}},
        {"the newer window's split",
         9,
         [this] { SplitOffPart(9, u"21"_s, u"4"_s); },
         u"168"_s,
         {u"126.00"_s, u"42.00"_s},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Win.reset();
        TdTech &w = Open();
        TechSet1[8] = TechSet1[17] = TechSet2[13] = true;
        c.split();
        ASSERT_EQ(ViewLineTimes(w, c.op).size(), 2);
        ASSERT_NO_FATAL_FAILURE(TypeOperationTime(w, c.op, c.typed));
        QStringList expected = c.lines;
        expected.sort();
        EXPECT_EQ(ViewLineTimes(w, c.op), expected);
        const TPlaces view = ViewPlaces(w);
        for (const auto &[p, time] : c.places) {
            ASSERT_TRUE(view.count(p)) << p;
            EXPECT_EQ(view.at(p).time, time) << p;
        }
        EXPECT_FALSE(ViewShowsNegative(w));
        ExpectEveryWindowAgrees(w, {c.op});
    }
}

// Operation 11 made 1000 s at place 7 with five workers, the others at places 2, 4, 1 and 3 (200 s each), as
// four splits of the newer window leave it; the older window lowers its workers to 2. The places beyond the
// second worker's go: the operation reads 500.00 s at place 7 and at place 2, no other place holds a part of
// it, the place prices add up to the product's and nothing reads below 0. A time of 600 s then gives 300.00
// and 300.00.
TEST_F(SplitTimesWindows, LoweredWorkersGiveUpThePlacesBeyondThem)
{
    struct TPlacesShown {
        uint8_t kept = PlacesPerOp;
        ~TPlacesShown() { PlacesPerOp = kept; }
    } restore;
    PlacesPerOp = 4;
    TdTech &w = Open();
    TechSet1[8] = TechSet1[17] = TechSet2[13] = true;
    ASSERT_NO_FATAL_FAILURE(TypeOperationTime(w, 11, u"1000"_s));
    ASSERT_FALSE(CurOps->divided);
    {
        const int32_t line = RowLineOf(11);
        ASSERT_GT(line, 0);
        Op &op = CurOps->o.Edit(line);
        op.OpNPart = 7;
        op.OpNumWrk = 5;
        op.OPUCh.num = 4;
        op.OPUCh.nom = {7, 2, 4, 1, 3, 0};
        op.OPUCh.tim = {200, 200, 200, 200, 200, 0};
    }
    TypeWorkers({{11, u"2"_s, {}}});
    w.RefreshTechView(TMark::Kept, -1);
    EXPECT_EQ(ViewLineTimes(w, 11), (QStringList{u"500.00"_s, u"500.00"_s}));
    EXPECT_FALSE(ViewShowsNegative(w));
    double prices = 0;
    for (int32_t p = 0; p <= MaxPlace; ++p)
        if (const QStringList f = PlaceLineFigures(w, p); f.size() == 5)
            prices += f[1].toDouble();
    const QStringList total = FiguresIn(TotalsLine(w));
    ASSERT_FALSE(total.isEmpty());
    EXPECT_NEAR(prices, total.front().toDouble(), 0.03) << TotalsLine(w).toStdString();
    ExpectPlacesAgree(w);
    Window(false, [](THandOperForm &hand) {
        const std::vector<int32_t> rows = RowsOf(hand.StringGrid1, 11);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(GridCell(hand.StringGrid1, 4, rows[0]), u"2"_s);
        QStringList further;
        for (int32_t c = 7; c < hand.StringGrid1->columnCount(); ++c)
            further << GridCell(hand.StringGrid1, c, rows[0]);
        EXPECT_EQ(further, (QStringList{u"2"_s, u"0"_s, u"0"_s, u"0"_s}));
    });

    ASSERT_NO_FATAL_FAILURE(TypeOperationTime(w, 11, u"600"_s));
    EXPECT_EQ(ViewLineTimes(w, 11), (QStringList{u"300.00"_s, u"300.00"_s}));
    EXPECT_FALSE(ViewShowsNegative(w));
    ExpectPlacesAgree(w);
}

// Operation 11 as an older program left it after its five workers were lowered to two: 1000 s, places 7, 2,
// 4, 1 and 3 holding 0, 500, 200, 200 and 200 s. Read so, and after every path that takes its places on, each
// further place takes no more than those before it leave (500 + 200 + 200 + 100 s, place 7 nothing), the
// operation's lines make its 1000 s, nothing reads below 0, the place prices add up to the product's price
// and every window reads the places as the view does, in both forms.
TEST_F(SplitTimesWindows, APlaceListBeyondItsLineStaysWithinItOnEveryPath)
{
    struct TPlacesShown {
        uint8_t kept = PlacesPerOp;
        ~TPlacesShown() { PlacesPerOp = kept; }
    } restore;
    PlacesPerOp = 4;
    const auto clear = [this](bool newer) {
        OperDivisionNew = newer;
        OnModal<THandOperForm>([this](THandOperForm &hand) {
            const TCloseAtEnd closing{hand};
            Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
            hand.ClearBtn->click();
            hand.OKBtn->click();
        });
        Act("ManualDivItem")->trigger();
    };
    const auto lineCommand = [this](TdTech &w, const char *action) {
        if (CurOps->FormByParts)
            Act("ToolButton28")->trigger();
        const int32_t line = RowLineOf(11);
        ASSERT_GT(line, 0);
        w.SelectRowInView(line);
        w.ViewMouseUp();
        Act(action)->trigger();
    };
    // From the view by places the division keeps the operation split and names its parts in a message; from
    // the view by operations it places the operation whole and says nothing.
    const auto algorithm = [this](bool byProcessTakt, bool fromPlaces) {
        if (CurOps->FormByParts != fromPlaces)
            Act("ToolButton28")->trigger();
        if (fromPlaces) {
            AlgorithmOne(byProcessTakt);
            return;
        }
        // By work kinds the sample's kind П, asked a worker as every kind is at first, has no operation and
        // gets no place: said.
        if (!byProcessTakt)
            Dialogs().ExpectBox(TMsgKind::Information, TMsgButton::Ok, TechMsg(u"TDIVKINDWORKERS"_s));
        OnModal<TLog1Dialog>([byProcessTakt](TLog1Dialog &dlg) {
            const TCloseAtEnd closing{dlg};
            dlg.GlobalCalcBox->setChecked(byProcessTakt);
            dlg.CalcBtn->click();
            dlg.OKBtn->click();
        });
        Act("AutoDivItem")->trigger();
    };
    const struct {
        const char *name;
        std::function<void(TdTech &)> path;
        QStringList lines;               // operation 11 in the view by places, sorted; empty: not checked
        std::vector<int32_t> ops = {11}; // the operations that make the 1000 s
    } cases[] = {
        {"as read", [](TdTech &) {}, {u"0.00"_s, u"100.00"_s, u"200.00"_s, u"200.00"_s, u"500.00"_s}},
        {"\"÷\"", [&](TdTech &w) { lineCommand(w, "ToolButton26"); }, {}, {11, 12}},
        {"\"÷\" and \"∪\"",
         [&](TdTech &w) {
             lineCommand(w, "ToolButton26");
             lineCommand(w, "ToolButton27");
         },
         {u"0.00"_s, u"100.00"_s, u"200.00"_s, u"200.00"_s, u"500.00"_s}},
        {"Algorithm I by work kinds, from the view by operations",
         [&](TdTech &) { algorithm(false, false); },
         {}},
        {"Algorithm I by work kinds, from the view by places", [&](TdTech &) { algorithm(false, true); }, {}},
        {"Algorithm I by process takt, from the view by operations",
         [&](TdTech &) { algorithm(true, false); },
         {}},
        {"Algorithm I by process takt, from the view by places",
         [&](TdTech &) { algorithm(true, true); },
         {}},
        {"\"Очистка участков\", older window", [&](TdTech &) { clear(false); }, {}},
        {"\"Очистка участков\", newer window", [&](TdTech &) { clear(true); }, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Win.reset();
        TdTech &w = Open();
        TechSet1[8] = TechSet1[17] = TechSet2[13] = true;
        ASSERT_NO_FATAL_FAILURE(TypeOperationTime(w, 11, u"1000"_s));
        {
            const int32_t line = RowLineOf(11);
            ASSERT_GT(line, 0);
            Op &op = CurOps->o.Edit(line);
            op.OpNPart = 7;
            op.OpNumWrk = 2;
            op.OPUCh.num = 4;
            op.OPUCh.nom = {7, 2, 4, 1, 3, 0};
            op.OPUCh.tim = {0, 500, 200, 200, 200, 0};
        }
        w.RefreshTechView(TMark::Kept, -1);
        ASSERT_NO_FATAL_FAILURE(c.path(w));
        TPlaces byPlacesShown;
        for (const bool byPlaces : {true, false}) {
            SCOPED_TRACE(byPlaces ? "by places" : "by operations");
            if (CurOps->FormByParts != byPlaces)
                Act("ToolButton28")->trigger();
            ASSERT_EQ(CurOps->FormByParts, byPlaces);
            w.RefreshTechView(TMark::Kept, -1);
            EXPECT_FALSE(ViewShowsNegative(w)) << w.MainTech->toPlainText().toStdString();
            double prices = 0;
            for (int32_t p = 0; p <= MaxPlace; ++p)
                if (const QStringList f = PlaceLineFigures(w, p); f.size() >= 5)
                    prices += f[1].toDouble();
            const QStringList total = FiguresIn(TotalsLine(w));
            ASSERT_FALSE(total.isEmpty());
            TPlaces places = ViewPlaces(w);
            if (!places.empty()) {
                EXPECT_NEAR(prices, total.front().toDouble(), 0.03) << TotalsLine(w).toStdString();
            }
            // The operations at no place, cleared off their places, are listed by places alone.
            places.erase(0);
            if (!byPlaces) {
                EXPECT_EQ(places, byPlacesShown) << Listed(places);
            } else {
                byPlacesShown = places;
                QStringList lines;
                for (const int32_t n : c.ops)
                    lines += ViewLineTimes(w, n);
                lines.sort();
                double sum = 0;
                for (const QString &t : lines)
                    sum += t.toDouble();
                EXPECT_NEAR(sum, 1000.0, 0.005) << lines.join(u' ').toStdString();
                if (!c.lines.isEmpty()) {
                    EXPECT_EQ(lines, c.lines);
                }
                ExpectPlacesAgree(w);
            }
        }
    }
}
