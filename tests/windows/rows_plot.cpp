// The plotting rows of the table of every window (dialog_table.h): the plotting settings with the plotter
// connection, calibration and grade colours, the plotter chooser, the output to the plotter and the plot queue,
// on the sample model and the plotter a first start sets up.
#include "dialog_table.h"

#include "table_openers.h"

#include "cplt_f3.h"
#include "cplt_f4.h"
#include "d_memmod.h"
#include "f_pltlon.h"
#include "f_pltque.h"
#include "pl_plotters.h"

#include <QCheckBox>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace
{

constexpr int32_t PagePlotModel = 58;

std::unique_ptr<ModXY> PlotBuffer;
std::unique_ptr<TMemMod> PlotSample;

// The plotting settings as the viewer's and the marking window's commands open them.
void PlotSettings(TDialogTableTest &)
{
    ShowPlotSettings();
}

// The first plotter made one that draws on pages (a report page).
void PagePlotter(TDialogTableTest &)
{
    IOPlotParam io;
    ReadPlotterParams(1, io);
    io.PlotIndex = uint8_t(PagePlotModel);
    WritePlotterParams(1, io);
    CurrentPlotter = 1;
}

void GradesInColours(QWidget &settings)
{
    auto *grades = settings.findChild<QCheckBox *>(u"CheckBox30"_s);
    ASSERT_NE(grades, nullptr);
    if (!grades->isChecked())
        grades->click();
}

} // namespace

void ForgetPlotSample()
{
    PlotSample.reset();
    PlotBuffer.reset();
}

std::vector<TDialogRow> PlotRows()
{
    return {
        {.cls = "Tcpltf3",
         .what = "Просмотр / Вывод на плоттер / Параметры вывода",
         .open = PlotSettings,
         .ok = "Button1",
         .cancel = "Button9",
         // The format boxes of the title and screen figures; the pens and the font's repeat the plotter
         // of the fresh setup offers (a figure whose range holds no 0 is required).
         .numbers =
             {Required(u"LabeledEdit11"_s, u"Length units — Format"_s),
              Required(u"LabeledEdit12"_s, u"Length units — Format"_s),
              Required(u"Edit24"_s, u"Pen number (..15)"_s), Required(u"Edit40"_s, u"Pen number (..15)"_s),
              Required(u"Edit51"_s, u"Cutting (..15)"_s), Required(u"LabeledEdit19"_s, u"Pen (..15)"_s),
              Required(u"LabeledEdit5"_s, u"Repeat"_s), Required(u"Edit1"_s, u"Font (mm) X"_s),
              Required(u"Edit2"_s, u"Font (mm) Y"_s),
              // A turn step, a step and the cut-in at corners switch their function off at 0.
              Required(u"LabeledEdit15"_s, u"Turn step"_s), Required(u"LabeledEdit16"_s, u"Turn step"_s),
              Required(u"LabeledEdit6"_s, u"Step (mm)"_s), Required(u"Edit53"_s, u"Arrow-key step (mm)"_s),
              Required(u"Edit30"_s, u"Smallest corner without a cut-in (°)"_s),
              Required(u"Edit31"_s, u"Corner cut-in (mm)"_s),
              Required(u"Edit41"_s, u"Hole in the pattern (mm)"_s),
              Optional(u"Edit18"_s, "no frame around the picture"),
              Optional(u"Edit20"_s, "no frame around the picture"),
              Optional(u"Edit19"_s, "no glue allowance"), Optional(u"Edit21"_s, "no glue allowance"),
              Optional(u"Edit22"_s, "no frame around the preview"),
              Optional(u"Edit28"_s, "drill points as dots"),
              Optional(u"Edit3"_s, "no space between the title's lines"),
              Optional(u"Edit42"_s, "the plotter's own origin"),
              Optional(u"Edit43"_s, "the plotter's own origin"),
              Optional(u"LabeledEdit9"_s, "each piece's own notch depth"),
              Optional(u"LabeledEdit10"_s, "notches at every angle"),
              Optional(u"LabeledEdit13"_s, "no punch"), Optional(u"LabeledEdit14"_s, "no drill")}},
        {.cls = "Tcdbf12n",
         .what = "the plotting settings' plotter connection",
         .open = Through("Tcpltf3", PlotSettings, "Button14", "Button9"),
         .ok = "Button1",
         .cancel = "Button2",
         .numbers = {Required(u"LabeledEdit3"_s, u"Plot area (mm) X"_s),
                     Required(u"LabeledEdit4"_s, u"Plot area (mm) Y"_s)}},
        {.cls = "Tcpltf8",
         .what = "the plotting settings' calibration",
         .open = Through("Tcpltf3", PlotSettings, "Button18", "Button9"),
         .ok = "Button1",
         .cancel = "Button2"},
        // Grade colours are offered only for a plotter that draws on pages, with grades in colours checked.
        {.cls = "Tcplt9",
         .what = "the plotting settings' grade colours",
         .open = Through("Tcpltf3", PlotSettings, "Button26", "Button9", nullptr, GradesInColours),
         .ok = "Button2",
         .cancel = "Button3",
         .setup = PagePlotter},
        {.cls = "Tcpltf4n",
         .what = "the plotter chooser",
         .open =
             [](TDialogTableTest &) {
                 int32_t plotter = 1;
                 ChoosePlotter(plotter);
             },
         .ok = "Button1",
         .cancel = "Button2"},
        {.cls = "Tfpltlon",
         .what = "the viewer's Вывод на плоттер",
         .open =
             [](TDialogTableTest &) {
                 // A model that cannot be read is not shown, so it cannot be sent to the plotter.
                 if (!PlotSample) {
                     PlotBuffer = std::make_unique<ModXY>();
                     auto opened = std::make_unique<TMemMod>(PlotBuffer.get());
                     dlgprocessor dp = CurOps->CurMod->dp;
                     const bool read = OpenModelInMemMod(dp, *opened, *PlotBuffer);
                     EXPECT_TRUE(read) << "the sample model did not open";
                     if (!read)
                         return;
                     PlotSample = std::move(opened);
                 }
                 SendModelToPlotter(*PlotSample);
             },
         // OK queues the grades job: its settings for the plotter, the queue, and the job file it names (the
         // lock file it took the queue with is gone again).
         .kind = TRowKind::Command,
         .ok = "OkBtn",
         .cancel = "CancelBtn",
         .numbers = {Optional(u"Edit2"_s, "as wide as the widest nest"), Optional(u"Edit3"_s, "no gap"),
                     Required(u"Edit4"_s, u"Optimisation, s"_s)},
         .commandWrites = {u"registry.ini"_s, u"KORVANTI/PLOT/PLOTQUE.DAT"_s, u"KORVANTI/PLOT/G????.GRD"_s}},
        {.cls = "TpltForm2",
         .what = "the plot queue",
         .open = [](TDialogTableTest &) { PlotQueueDialog().exec(); },
         .kind = TRowKind::NoOk,
         .cancel = "CancelBtn"},
    };
}
