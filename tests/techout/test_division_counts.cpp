// The flow's workers, its takt and its places after every kind of edit of the sample technology of a fresh
// home, made through the main window as a user makes it: the view's totals and places, both manual windows,
// the load chart of the menu and of the automatic division, and the technology report all count the flow the
// document has now, however it came to be so.
#include "../techedit/sample_home_fixture.h"

#include "Log2Dlg.h"
#include "OpHndDlg.h"
#include "OpHndDlgN.h"
#include "dl_windows.h"
#include "dt_tchfile.h"
#include "f_frtech.h"
#include "f_log1info.h"
#include "rp_report.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>

#include <functional>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace
{
// What every output must count: the workers, the process takt as the manual windows show it, the places.
struct TFlow {
    int32_t workers = 0;
    QString takt;
    std::vector<int32_t> places;
};

// Closes a modal window still open when a check inside it failed, so that the test goes on.
struct TCloseAtEnd {
    QDialog &dialog;
    ~TCloseAtEnd()
    {
        if (dialog.isVisible())
            dialog.done(2);
    }
};

// The number after "label : " in the text, -1 when the label is not there.
int32_t NumberAfter(const QString &text, const QString &label)
{
    const qsizetype at = text.indexOf(label);
    if (at < 0)
        return -1;
    bool ok = false;
    const int32_t n = text.mid(at + label.size())
                          .section(u' ', 0, 0, QString::SectionSkipEmpty)
                          .section(u'.', 0, 0)
                          .toInt(&ok);
    return ok ? n : -1;
}

// The words a report caption of the language puts before the variable.
QString ReportLabel(const QString &key, const QString &variable)
{
    const QString caption = TechMsg(key, QString());
    const QString before = caption.section(u'[' + variable + u']', 0, 0);
    return before.mid(before.lastIndexOf(u']') + 1).trimmed();
}

std::vector<int32_t> ChartPlaces(const TLog1InfoDialog &chart)
{
    std::vector<int32_t> places;
    for (const partinfo &info : chart.p.p)
        places.push_back(info.num);
    return places;
}
} // namespace

class DivisionCounts : public SampleHomeTest
{
protected:
    void SetUp() override
    {
        SampleHomeTest::SetUp();
        InstallEditorWindows();
        InstallLabourWindows();
        // The places and the workers in the view's totals, the report by places.
        TechSet1[8] = TechSet1[17] = TechSet2[13] = true;
    }

    // The row of a manual window's grid whose operation name holds the text, 0 when none does.
    static int32_t RowNamed(const QTableWidget *grid, const QString &name)
    {
        for (int32_t row = 1; row < grid->rowCount() - 1; ++row)
            if (GridCell(grid, 1, row).contains(name))
                return row;
        return 0;
    }

    // A manual window of the kind given, `edit` typing into it, then OK.
    void EditWindow(bool newer, std::function<void(THandOperForm &)> edit)
    {
        OperDivisionNew = newer;
        OnModal<THandOperForm>([edit](THandOperForm &hand) {
            const TCloseAtEnd closing{hand};
            edit(hand);
            hand.OKBtn->click();
        });
        Act("ManualDivItem")->trigger();
    }
    // The older window's workers and second place of the line named so.
    void TypeWorkers(const QString &name, const QString &workers, const QString &second = QString())
    {
        EditWindow(false, [&](THandOperForm &hand) {
            const int32_t row = RowNamed(hand.StringGrid1, name);
            ASSERT_GT(row, 0) << name.toStdString();
            hand.StringGrid1->item(row, 4)->setText(workers);
            if (!second.isEmpty())
                hand.StringGrid1->item(row, 7)->setText(second);
        });
    }
    // The newer window's place of the line named so.
    void TypePlace(const QString &name, const QString &place)
    {
        EditWindow(true, [&](THandOperForm &hand) {
            const int32_t row = RowNamed(hand.StringGrid1, name);
            ASSERT_GT(row, 0) << name.toStdString();
            hand.StringGrid1->item(row, 5)->setText(place);
        });
    }
    // A row command of the main window on the line named so (or the one `below` it), in the form by
    // operations it works in; the view is formed by places again afterwards, as the user looks at the places.
    void RowCommand(TdTech &w, const QString &name, int32_t below, const char *command)
    {
        if (CurOps->FormByParts)
            Act("DivisionItem")->trigger();
        const int32_t line = LineOf(*CurOps, name);
        ASSERT_GT(line, 0) << name.toStdString();
        w.SelectRowInView(line + below);
        w.ViewMouseUp();
        ASSERT_TRUE(Act(command)->isEnabled()) << command;
        Act(command)->trigger();
        if (!CurOps->FormByParts)
            Act("DivisionItem")->trigger();
    }

    void ExpectFlow(TdTech &w, const TFlow &flow)
    {
        EXPECT_EQ(CurOps->NormaNumWorkers, flow.workers);
        const QStringList view = w.MainTech->toPlainText().split(u'\n');
        const QString workersLabel = ColonText(TechMsg(u"T310"_s));
        const QString placeLabel = u" "_s + TechMsg(u"T300"_s) + u" :"_s;
        std::vector<int32_t> viewPlaces;
        int32_t viewWorkers = -1;
        for (const QString &line : view) {
            if (line.startsWith(placeLabel))
                viewPlaces.push_back(NumberAfter(line, placeLabel));
            if (line.contains(workersLabel))
                viewWorkers = NumberAfter(line, workersLabel);
        }
        EXPECT_EQ(viewWorkers, flow.workers) << "view";
        if (CurOps->FormByParts) {
            EXPECT_EQ(viewPlaces, flow.places) << "view";
        }

        QStringList listed{TechMsg(u"T1198"_s)};
        for (const int32_t p : flow.places)
            listed << QString::number(p);
        for (const bool newer : {false, true}) {
            SCOPED_TRACE(newer ? "newer window" : "older window");
            OperDivisionNew = newer;
            OnModal<THandOperForm>([&](THandOperForm &hand) {
                const TCloseAtEnd closing{hand};
                EXPECT_EQ(hand.NumWrkEdit->text(), QString::number(flow.workers));
                EXPECT_EQ(hand.TaktEdit->text(), flow.takt);
                EXPECT_TRUE(hand.WarnLabel->text().isEmpty()) << hand.WarnLabel->text().toStdString();
                QStringList items;
                for (int32_t i = 0; i < hand.PlaceList->count(); ++i)
                    items << hand.PlaceList->item(i)->text();
                EXPECT_EQ(items, listed);
                std::vector<int32_t> bars;
                for (const ucht &bar : hand.ut.u)
                    bars.push_back(bar.n);
                EXPECT_EQ(bars, flow.places);
                EXPECT_EQ(hand.RatioGrid->rowCount(), int32_t(flow.places.size()));
                hand.CancelBtn->click();
            });
            Act("ManualDivItem")->trigger();
        }

        OnModal<TLog1InfoDialog>([&](TLog1InfoDialog &chart) {
            EXPECT_EQ(ChartPlaces(chart), flow.places) << "load chart";
            chart.CloseBtn->click();
        });
        Act("KindLoadItem")->trigger();
        OnModal<TLog1Dialog>([&](TLog1Dialog &dlg) {
            const TCloseAtEnd closing{dlg};
            dlg.InfoBtn->click();
            EXPECT_EQ(ChartPlaces(Log1InfoDialog(nullptr)), flow.places) << "automatic division's chart";
            dlg.CancelBtn->click();
        });
        Act("AutoDivItem")->trigger();

        // Each place of the report prints its number ("Memo69" over its lines by places, "Memo29" in the
        // blocks after the lines by operations); the totals ("Memo40") the workers.
        Tfrxtechx report;
        ASSERT_TRUE(report.PrepareTech(QString()));
        report.frxReport1.PrepareReport();
        std::vector<int32_t> reported;
        int32_t reportedWorkers = -1;
        for (const TPreparedPage &page : report.frxReport1.Prepared.Pages)
            for (const TPreparedItem &item : page.Items) {
                if (item.Name == u"Memo29"_s || item.Name == u"Memo69"_s)
                    reported.push_back(NumberAfter(item.Text, ReportLabel(u"TFR22"_s, u"UchNum"_s)));
                else if (item.Name == u"Memo40"_s)
                    reportedWorkers = NumberAfter(item.Text, ReportLabel(u"TFR27"_s, u"OPWorkers"_s));
            }
        EXPECT_EQ(reportedWorkers, flow.workers) << "report";
        EXPECT_EQ(reported, flow.places) << "report";
    }
};

// The sample: three places of one worker, 764 s (places of 142, 230 and 392 s); operation 6 is the zip of
// 118 s at place 2, operation 3 a pressing of 30 s at place 1, the last one a pressing of 150 s at place 3.
// Each edit below is made as the user makes it, and every output is compared with the flow it leaves.
TEST_F(DivisionCounts, TheWorkersTheTaktAndThePlacesFollowEveryEdit)
{
    TdTech &w = Open();
    const QString zip = u"застёжку-молнию"_s, press = u"Заутюжить вытачки"_s, last = u"Окончательная"_s;
    const TFlow three{3, u"254.7"_s, {1, 2, 3}}, four{4, u"191.0"_s, {1, 2, 3}},
        five{5, u"152.8"_s, {1, 2, 3}};
    struct Step {
        const char *name;
        std::function<void()> edit;
        TFlow flow;
    };
    const Step steps[] = {
        {"as read", [] {}, three},
        // Three workers on the zip, the second at its place: place 2 takes three.
        {"older window: three workers, the second at place 2", [&] { TypeWorkers(zip, u"3"_s, u"2"_s); },
         five},
        // The second moved to place 3: place 2 keeps two, place 3 takes one.
        {"older window: the second worker at place 3", [&] { TypeWorkers(zip, u"3"_s, u"3"_s); }, four},
        // Each OK of the window is one step.
        {"undo", [&] { Act("ToolButton20")->trigger(); }, five},
        {"redo", [&] { Act("ToolButton24")->trigger(); }, four},
        {"write and read",
         [&] {
             WriteTechAs(w, 2);
             ReadTechBack(w, 2);
         },
         four},
        {"older window: one worker again", [&] { TypeWorkers(zip, u"1"_s); }, three},
        {"split the zip in halves", [&] { RowCommand(w, zip, 0, "ToolButton26"); }, three},
        // The upper half shared by two workers at its own place.
        {"older window: the upper half two workers",
         [&] { TypeWorkers(zip, u"2"_s); },
         {4, u"191.0"_s, {1, 2, 3}}},
        // The lower half, of one worker, takes the upper one in: one line of 118 s and one worker.
        {"join the halves", [&] { RowCommand(w, zip, 1, "ToolButton27"); }, three},
        {"older window: the pressing two workers", [&] { TypeWorkers(press, u"2"_s); }, four},
        {"delete the pressing",
         [&] {
             Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
             RowCommand(w, press, 0, "ToolButton5");
         },
         {3, u"244.7"_s, {1, 2, 3}}},
        {"newer window: the last line to place 4",
         [&] { TypePlace(last, u"4"_s); },
         {4, u"183.5"_s, {1, 2, 3, 4}}},
        {"newer window: the last line back at place 3",
         [&] { TypePlace(last, u"3"_s); },
         {3, u"244.7"_s, {1, 2, 3}}},
        {"read the sample again",
         [&] {
             WriteTechAs(w, 3);
             ReadTechBack(w, 1);
         },
         three},
        // A file an earlier program wrote with a count its places do not take.
        {"read a file that counts more workers than its places take",
         [&] {
             auto stale = std::make_unique<Ops>();
             *stale = *CurOps;
             stale->NormaNumWorkers = 5;
             ASSERT_TRUE(SaveTechFile(Work() + u"MODELS/SKIRT01.$/4.tch"_s, *stale));
             ReadTechBack(w, 4);
         },
         three},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        s.edit();
        ExpectFlow(w, s.flow);
    }
}
