// Every window of plotting in Russian and in English: captions in the chosen language, and every dialog
// fitting a laptop screen as it opens. A new window is one more line in Windows below.
#include "../techedit/window_walk.h"

#include "cdb_f12.h"
#include "cplt_9.h"
#include "cplt_f3.h"
#include "cplt_f4.h"
#include "cplt_f8.h"
#include "d_regini.h"
#include "f_pltlon.h"
#include "f_pltque.h"
#include "pl_plotters.h"

using namespace Qt::Literals::StringLiterals;
using window_walk::TWindowMaker;

namespace
{

const std::vector<TWindowMaker> Windows = {
    {"output to plotter", [](TdTech &main) -> QWidget * { return new Tfpltlon(&main); }},
    {"plot queue",
     [](TdTech &main) -> QWidget * {
         // The caption names the plotter in the language the start-up read its model names in.
         LoadPlotterTypeNames();
         return new TpltForm2(&main);
     }},
    // The plotter's own dialogs: their own texts name ports, a port's mode, an option and line styles as the
    // devices' documents do, and the Windows page's Cancel keeps its design text.
    {"plotter settings",
     [](TdTech &main) -> QWidget * {
         // Plotter 1 as a first start sets it up: the HP-GL file, whose pages hold the most controls.
         RegIni->WriteInteger(PlotterSectionName(1), QStringLiteral("type"), FirstPlotterModel);
         LoadPlotterTypeNames();
         return new Tcpltf3(&main);
     },
     {u"CheckBox72"_s, u"RadioButton12"_s, u"RadioButton13"_s, u"RadioButton14"_s, u"RadioButton15"_s,
      u"Button22"_s}},
    {"plotter connection",
     [](TdTech &main) -> QWidget * { return new Tcdbf12n(&main); },
     {u"COM1"_s, u"COM2"_s, u"COM3"_s, u"COM4"_s, u"COM5"_s, u"COM6"_s, u"COM7"_s, u"COM8"_s, u"LPT1"_s,
      u"LPT2"_s, u"LPT3"_s, u"LPT4"_s, u"Label3"_s}},
    {"plotter chooser", [](TdTech &main) -> QWidget * { return new Tcpltf4n(&main); }},
    {"calibration", [](TdTech &main) -> QWidget * { return new Tcpltf8(&main); }},
    {"grade colours", [](TdTech &main) -> QWidget * { return new Tcplt9(&main); }},
};

} // namespace

class PlotWindowTexts : public WindowWalkTest
{
};

TEST_P(PlotWindowTexts, EveryCaptionIsInTheChosenLanguage)
{
    window_walk::WalkCaptions(Open(), Windows, Russian());
}

TEST_P(PlotWindowTexts, EveryDialogFitsALaptopScreen)
{
    window_walk::WalkSizes(Open(), Windows);
}

KRV_WINDOW_WALK_LANGUAGES(PlotWindowTexts);
