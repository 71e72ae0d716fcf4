// Plotting on a fresh setup: the plotter a first start sets up, and the sample model's grades plotted from
// the model viewer, opened from the marking window at the size of a laptop screen, through the output
// dialog's "Файл" into an HP-GL file that hp2xx reads.
#include "../views/damaged_sample.h"

#include "cplt_f3.h"
#include "f_pltlon.h"
#include "f_pltque.h"
#include "f_viewn.h"
#include "p_canvas.h"
#include "pl_init.h"
#include "pl_params.h"
#include "pl_plotters.h"
#include "pl_writer.h"
#include "test_screen.h"
#include "v_hooks.h"
#include "v_install.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>

#include <functional>

using namespace Qt::StringLiterals;
namespace sk = sample_skirt;

namespace
{

class SamplePlotTest : public DamagedSampleTest
{
protected:
    void TearDown() override
    {
        FreePlotSettings();
        PlotSettingsDialog = nullptr;
        ForwardPlotterChooser = nullptr;
        SendPlotModHook = nullptr;
        PlotterNotConfiguredHook = nullptr;
        DamagedSampleTest::TearDown();
    }
};

} // namespace

// Only a settings store that holds no plotter at all gets plotter 1; one that has plotters keeps them, also
// a plotter 1 switched off.
TEST_F(SamplePlotTest, FirstStartSetsUpPlotterOneOnlyWhereNoPlotterIs)
{
    struct Case {
        const char *name;
        std::function<void()> before;
        int32_t type, count;
    };
    const Case cases[] = {
        {"no plotter", [] {}, FirstPlotterModel, 1},
        {"plotter 1 switched off", [] { RegIni->WriteInteger(u"Plotter #1"_s, u"type"_s, 0); }, 0, 1},
        {"two plotters listed",
         [] {
             RegIni->WriteInteger(u"plotters"_s, u"NPlot"_s, 2);
             RegIni->WriteInteger(u"Plotter #1"_s, u"type"_s, 2);
         },
         2, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RegIni->EraseSection(u"plotters"_s);
        RegIni->EraseSection(u"Plotter #1"_s);
        c.before();
        InitPlotServices();
        IOPlotParam io;
        ReadPlotterParams(1, io);
        EXPECT_EQ(io.PlotType, c.type);
        EXPECT_EQ(PlotterCount(), c.count);
        EXPECT_EQ(PlotterNotConfigured(), c.type == 0);
        if (c.type != FirstPlotterModel)
            continue;
        EXPECT_EQ(io.PlotQueDir, Work() + u"PLOT/"_s);
        EXPECT_TRUE(QFileInfo(io.PlotQueDir).isDir()) << "the jobs are written there";
        EXPECT_TRUE(RegIni->ReadBool(PlotterPropSectionName(1), u"PlotAutoList"_s, false))
            << "the sheet takes the size of each plot";
        EXPECT_FALSE(io.PlotIgnoreQue);
        EXPECT_EQ(CurrentPlotterNumber(), 1);
        QStringList list;
        FillPlotterList(list);
        ASSERT_EQ(list.size(), 1);
        EXPECT_TRUE(list[0].startsWith(PlotModelName[FirstPlotterModel])) << list[0].toStdString();
    }
}

// The marking window at 1366 x 740 opens the model viewer on the sample, which draws its pieces; its plot
// command opens the output dialog on plotter 1, whose preview shows the nests of all five sizes, and "Файл"
// writes them into an HP-GL file that hp2xx renders without an unexpected event. On a laptop's screen the
// dialog's plotter box shows the plotter's entry whole.
TEST_F(SamplePlotTest, ViewerPlotsTheSampleGradesToAFileThatHp2xxReads)
{
    ASSERT_TRUE(SetTestScreenSize(QSize(1366, 768)));
    InitPlotServices();
    OpenSample();
    Tftech &f = ShowMarkingWindow();
    ASSERT_TRUE(f.Tool(16)->isEnabled());
    f.Tool(16)->trigger();
    QApplication::processEvents();
    Tcfview *v = ModelViewer();
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(v->isVisible());
    EXPECT_EQ(v->cm->md.ndet, sk::PieceCount);
    auto *box = v->findChild<TPaintBox *>(u"PaintBox1"_s);
    ASSERT_NE(box, nullptr);
    box->Render();
    EXPECT_GT(InkPixels(box->Backing(), WinColor(v->m->clr->FindColor(1)).rgb()), 500)
        << "the pieces are drawn";

    v->UpdateCommands();
    QToolButton *plot = v->ToolButton(14);
    ASSERT_TRUE(plot->isEnabled()) << "plotter 1 is set up";
    QDir().mkpath(Home() + u"out"_s);
    const QString output = Home() + u"out/SKIRT01.plt"_s;
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto *d = dynamic_cast<Tfpltlon *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        shown = true;
        EXPECT_TRUE(d->ComboBox1->currentText().startsWith(PlotModelName[FirstPlotterModel]))
            << d->ComboBox1->currentText().toStdString();
        EXPECT_EQ(d->ComboBox1->currentIndex(), 0);
        // The plotter's entry names the folder it writes to: the box shows it whole.
        EXPECT_GT(d->ComboBox1->width(),
                  d->ComboBox1->fontMetrics().horizontalAdvance(d->ComboBox1->currentText()))
            << d->ComboBox1->currentText().toStdString();
        // All five sizes, nested.
        ASSERT_EQ(d->ListBox1->count(), sk::SizeCount);
        for (int32_t i = 0; i < d->ListBox1->count(); ++i)
            d->ListBox1->item(i)->setSelected(true);
        d->RebuildPreview();
        ASSERT_TRUE(d->pg);
        EXPECT_EQ(d->pg->ndt, sk::PieceCount);
        EXPECT_EQ(d->pg->sz, sk::SizeCount);
        d->CheckBox1->click();
        EXPECT_TRUE(d->showpic);
        // The sheet is the plot: the preview shows the nests across the box, not a speck on a long sheet.
        EXPECT_EQ(PlotPagesAlong() * PlotPagesAcross(), 1);
        EXPECT_NEAR(PlotTotalLength(), PlotPicLength, 1);
        auto *preview = static_cast<TPaintBox *>(d->PaintBox1);
        QApplication::processEvents();
        preview->Render();
        const QImage &drawn = preview->Backing();
        ASSERT_FALSE(drawn.isNull());
        const QRgb ground = drawn.pixel(0, 0);
        EXPECT_GT(InkPixels(drawn, ground), 3000);
        ASSERT_TRUE(d->FileBtn->isVisible());
        ASSERT_TRUE(d->FileBtn->isEnabled()) << "one sheet";
        Dialogs().ExpectFile(output);
        d->FileBtn->click();
    });
    plot->click();
    ASSERT_TRUE(shown);
    ASSERT_EQ(PlotOutputFile, output);
    QFile file(output);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray hpgl = file.readAll();
    EXPECT_TRUE(hpgl.startsWith("IN;")) << hpgl.left(40).toStdString();

    // hp2xx reports on its error channel.
    QProcess hp2xx;
    hp2xx.setProcessChannelMode(QProcess::MergedChannels);
    hp2xx.start(u"hp2xx"_s, {u"-m"_s, u"eps"_s, u"-f"_s, Home() + u"skirt.eps"_s, output});
    ASSERT_TRUE(hp2xx.waitForFinished(30000)) << "hp2xx is installed by scripts/deps.sh";
    const QString report = QString::fromLocal8Bit(hp2xx.readAll());
    EXPECT_EQ(hp2xx.exitCode(), 0) << report.toStdString();
    EXPECT_TRUE(report.contains(u"Unexpected event(s):  0"_s)) << report.toStdString();
    EXPECT_TRUE(report.contains(u"HPGL command(s) ignored: 0"_s)) << report.toStdString();
    EXPECT_GT(QFileInfo(Home() + u"skirt.eps"_s).size(), 10000);
}

// The front scrambled: the output dialog's job holds the back and the belt only, and before it opens a
// warning names the front and the file it was not read from.
TEST_F(SamplePlotTest, APieceNotReadIsNotPlottedAndIsNamed)
{
    InitPlotServices();
    OpenWithFrontScrambled();
    ShowMarkingWindow().Tool(16)->trigger();
    QApplication::processEvents();
    Tcfview *v = ModelViewer();
    ASSERT_NE(v, nullptr);
    v->UpdateCommands();
    ASSERT_TRUE(v->ToolButton(14)->isEnabled());
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto *d = dynamic_cast<Tfpltlon *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        shown = true;
        d->RebuildPreview();
        ASSERT_TRUE(d->pg);
        EXPECT_EQ(d->pg->ndt, sk::PieceCount - 1);
        for (int32_t k = 1; k <= d->pg->ndt; ++k)
            EXPECT_NE(d->pg->d[size_t(k)].cdet, 1) << "the front's square is in the job";
        d->reject();
    });
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"1.ptn"_s);
    v->ToolButton(14)->click();
    ASSERT_TRUE(shown);
    Dialogs().CheckAllUsed();
    EXPECT_TRUE(Dialogs().Boxes().back().text.contains(sk::PieceName(1)));
}
