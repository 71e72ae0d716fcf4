// Every window of plotting in Russian and in English: captions in the chosen language, and every dialog
// fitting a laptop screen. A new window is one more line in Windows below.
#include "../techedit/window_walk.h"

#include "f_pltlon.h"
#include "f_pltque.h"
#include "pl_plotters.h"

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
