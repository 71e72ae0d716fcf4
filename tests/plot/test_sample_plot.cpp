// Plotting on a fresh setup: the plotter a first start sets up, and the sample model's grades plotted from
// the model viewer, opened from the marking window at the size of a laptop screen, through the output
// dialog's "Файл" into an HP-GL file that hp2xx reads.
#include "../views/sample_fixture.h"

#include "cplt_f3.h"
#include "f_pltlon.h"
#include "f_pltque.h"
#include "f_viewn.h"
#include "pl_init.h"
#include "pl_plotters.h"
#include "pl_writer.h"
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

class SamplePlotTest : public SamplePatternTest
{
protected:
    void TearDown() override
    {
        CloseModelViewer();
        if (FTechExists() && FTech().isVisible())
            FTech().reject();
        FreePlotSettings();
        PlotSettingsDialog = nullptr;
        ForwardPlotterChooser = nullptr;
        SendPlotModHook = nullptr;
        PlotterNotConfiguredHook = nullptr;
        SamplePatternTest::TearDown();
    }
    // Pixels clearly darker than the background: what is drawn on it.
    static int32_t InkPixels(const QImage &image, int32_t background)
    {
        const int32_t ground = qGray(background & 0xFF, (background >> 8) & 0xFF, (background >> 16) & 0xFF);
        int32_t count = 0;
        for (int32_t y = 0; y < image.height(); ++y)
            for (int32_t x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < ground - 80)
                    ++count;
        return count;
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
        EXPECT_FALSE(io.PlotIgnoreQue);
        EXPECT_EQ(CurrentPlotterNumber(), 1);
        QStringList list;
        FillPlotterList(list);
        ASSERT_EQ(list.size(), 1);
        EXPECT_TRUE(list[0].startsWith(PlotModelName[FirstPlotterModel])) << list[0].toStdString();
    }
}
