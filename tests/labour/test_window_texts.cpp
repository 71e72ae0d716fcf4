// Every window of the division of labour in Russian and in English: captions in the chosen language, and
// every dialog fitting a laptop screen. A new window is one more line in Windows below.
#include "../techedit/window_walk.h"

#include "Log2Dlg.h"
#include "OpDivOP.h"
#include "OpHndDlg.h"
#include "OpHndDlgN.h"
#include "f_conparts.h"
#include "f_log1info.h"
#include "f_selparts.h"
#include "f_workers.h"

using window_walk::TWindowMaker;

namespace
{

const std::vector<TWindowMaker> Windows = {
    {"automatic division", [](TdTech &main) -> QWidget * { return new TLog1Dialog(&main); }},
    {"load chart", [](TdTech &main) -> QWidget * { return new TLog1InfoDialog(&main); }},
    {"place choice", [](TdTech &main) -> QWidget * { return new TSelectPartsDialog(&main); }},
    {"manual assignment", [](TdTech &main) -> QWidget * { return new THandOperNew(&main); }},
    {"older manual assignment", [](TdTech &main) -> QWidget * { return new THandOperDialog(&main); }},
    {"split operation", [](TdTech &main) -> QWidget * { return new TOpDivOP(&main); }},
    {"workers", [](TdTech &main) -> QWidget * { return new TWorkers(&main); }},
    {"linking workers", [](TdTech &main) -> QWidget * { return new TConPartsDialog(&main); }},
};

} // namespace

class LabourWindowTexts : public WindowWalkTest
{
};

TEST_P(LabourWindowTexts, EveryCaptionIsInTheChosenLanguage)
{
    window_walk::WalkCaptions(Open(), Windows, Russian());
}

TEST_P(LabourWindowTexts, EveryDialogFitsALaptopScreen)
{
    window_walk::WalkSizes(Open(), Windows);
}

KRV_WINDOW_WALK_LANGUAGES(LabourWindowTexts);
