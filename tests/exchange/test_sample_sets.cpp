// The sets and metrics reports of the sample model, asked for by the viewer's "Комплекты", "Комплекты с
// усадкой" and "&Метрики" as a user asks for them: in the report window and, with the report engine off, in
// the text window. Each set's area and perimeter totals are the sums of the figures shown above them (a
// piece's perimeter counted as many times as the piece is cut), in every size of the report, and a piece
// reads one figure in every report.
#include "../views/sample_fixture.h"
#include "piece_figures_fixture.h"

#include "d_msg.h"
#include "d_regini.h"
#include "ex_init.h"
#include "f_meminf.h"
#include "f_prn.h"
#include "f_viewdlg.h"
#include "rp_report.h"
#include "v_modrep.h"

#include <QAction>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>

#include <map>
#include <set>

using namespace Qt::Literals::StringLiterals;
using namespace PieceFigures;

namespace
{
class SampleSetsTest : public SampleWindowsTest
{
protected:
    void SetUp() override
    {
        SampleWindowsTest::SetUp();
        InstallExchangeServices();
        ReportPreviewHook = [this](TReport &report) { Captured = report.Prepared; };
        FTech().Tool(16)->trigger();
        QApplication::processEvents();
        viewer = ModelViewer();
        ASSERT_NE(viewer, nullptr);
    }
    void TearDown() override
    {
        ReportPreviewHook = nullptr;
        SampleWindowsTest::TearDown();
    }

    // Every size of the model chosen for the reports, as "Размеры в информации" and the viewer's size choice
    // choose them; their count.
    std::size_t ChooseEverySize()
    {
        const SizeRec &table = viewer->cm->md.sz;
        std::size_t sizes = 0;
        for (int32_t s = table.minsize; s <= table.maxsize; ++s) {
            InfoSizes.usesize[std::size_t(s)] = viewer->idp.usesize[std::size_t(s)] =
                table.usesize[std::size_t(s)];
            sizes += table.usesize[std::size_t(s)] ? 1 : 0;
        }
        return sizes;
    }

    // The viewer's information command `item` in the report window or the text window; "Комплекты с
    // усадкой" given the first set's shrinkage in its dialog first.
    void Ask(const char *item, bool reportWindow, const QString &shrinkPercent = QString())
    {
        RegIni->WriteBool(u"common"_s, u"GOFastReport"_s, reportWindow);
        // A fresh setup leaves the sets and metrics to the text window (its ignore list names them): the
        // report window makes them once the list does not.
        RegIni->WriteString(PrintSetupSection, u"frdetignore"_s, reportWindow ? QString() : u"1,2,3,4"_s);
        viewer->UpdateCommands();
        QAction *action = viewer->findChild<QAction *>(QString::fromLatin1(item));
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled());
        Captured = TPreparedReport();
        GetMemInf().RMemo1->clear();
        if (!shrinkPercent.isEmpty())
            QTimer::singleShot(0, viewer, [shrinkPercent] {
                Tform24 &d = form24();
                d.findChild<QTableWidget *>(u"StringGrid1"_s)->item(0, 1)->setText(shrinkPercent);
                d.findChild<QPushButton *>(u"OKBtn"_s)->click();
            });
        action->trigger();
    }
    TReading Sets(bool reportWindow) const
    {
        return reportWindow ? ReadWindowSets(Captured) : ReadTextSets(GetMemInf().RMemo1->toPlainText());
    }
    TReading Metrics(bool reportWindow) const
    {
        return reportWindow ? ReadWindowMetrics(Captured)
                            : ReadTextMetrics(GetMemInf().RMemo1->toPlainText());
    }

    Tcfview *viewer = nullptr;
    TPreparedReport Captured;
};
} // namespace

// The sample's sets in sizes 44 and 46 at the units and formats of a fresh home (square centimetres to a
// tenth, millimetres): their areas and perimeters rounded each on its own missed the totals, 7663 shown
// against 7664 for size 44 and 7824 against 7823 for size 46, 769743.8 against 769743.9.
TEST_F(SampleSetsTest, EachSetsTotalsAreTheSumsOfTheFiguresShown)
{
    const std::size_t sizes = ChooseEverySize();
    for (const bool window : {true, false}) {
        SCOPED_TRACE(window ? "report window" : "text window");
        ASSERT_NO_FATAL_FAILURE(Ask("SetsItem", window));
        const TReading sets = Sets(window);
        ASSERT_FALSE(sets.sets.empty());
        EXPECT_EQ(sets.sets.size(), sizes) << "a set in each size";
        for (const TSetShown &s : sets.sets)
            EXPECT_GT(s.rows, 0) << s.name.toStdString();
        EXPECT_EQ(Mismatches({sets}), QString());
        if (!window)
            continue;
        // A total stands under the column it adds up: its right edge is its figures' (it stood under the
        // heights).
        std::map<QString, std::set<double>> rights;
        for (const TPreparedPage &page : Captured.Pages)
            for (const TPreparedItem &item : page.Items)
                rights[item.Name].insert(item.Rect.right());
        EXPECT_EQ(rights[u"SetSV"_s], rights[u"DS"_s]) << "the set's area";
        EXPECT_EQ(rights[u"SetPV"_s], rights[u"DL"_s]) << "the set's perimeter";
    }
}

// The sample in square millimetres and millimetres, a fresh home's formats, in both forms of the metrics,
// the sets and the sets with shrinkage. In size 44 the back read 345256.3 mm² and 3626 mm in the metrics but
// 345256.4 and 3627 in the sets, and "172628.2 * 2z = 345256.3" did not multiply; "Комплекты с усадкой" at
// 3.5 % printed 828018.9 for 800018.2 x 1.035.
TEST_F(SampleSetsTest, APieceReadsOneFigureInEveryReport)
{
    ChooseEverySize();
    std::vector<TReading> all;
    for (const bool window : {false, true}) {
        ASSERT_NO_FATAL_FAILURE(Ask("MetricsItem", window));
        all.push_back(Metrics(window));
        ASSERT_NO_FATAL_FAILURE(Ask("SetsItem", window));
        all.push_back(Sets(window));
        ASSERT_NO_FATAL_FAILURE(Ask("SetsShrinkItem", window, u"3.5"_s));
        all.push_back(Sets(window));
        all.back().report += u" with shrinkage"_s;
    }
    for (const TReading &r : all)
        EXPECT_FALSE(r.pieces.empty()) << r.report.toStdString();
    EXPECT_EQ(Mismatches(all), QString());

    const TReading &metrics = all[0], &shrunk = all[2];
    const QString size44 = SubstStr(SysMsg(u"cm032"_s), ReportSizeName(viewer->cm->md.sz, 1)).trimmed();
    const QString size46 = SubstStr(SysMsg(u"cm032"_s), ReportSizeName(viewer->cm->md.sz, 2)).trimmed();
    const auto back = metrics.pieces.find(Key(size44, u"Спинка"_s));
    ASSERT_NE(back, metrics.pieces.end());
    EXPECT_EQ(back->second.S, 1726282) << "172628.2";
    EXPECT_EQ(back->second.T, 3452564) << "172628.2 * 2z";
    EXPECT_EQ(back->second.L, 3626);
    // The set's total in size 46 and its area with shrinkage.
    const auto set46 = std::find_if(shrunk.sets.begin(), shrunk.sets.end(),
                                    [&](const TSetShown &s) { return s.name.startsWith(size46); });
    ASSERT_NE(set46, shrunk.sets.end());
    EXPECT_EQ(set46->area, 8000182);
    EXPECT_EQ(set46->factor, u"1.035"_s);
    EXPECT_EQ(set46->shrunk, u"828018.8"_s);
}
