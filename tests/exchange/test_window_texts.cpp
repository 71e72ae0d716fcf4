// Every window of pattern import in Russian and in English: captions in the chosen language, and every dialog
// fitting a laptop screen as it opens. A new window is one more line in Windows below.
#include "../techedit/window_walk.h"

#include "f_pencolors.h"

using window_walk::TWindowMaker;

namespace
{

const std::vector<TWindowMaker> Windows = {
    {"pen colours", [](TdTech &main) -> QWidget * { return new Tpencolors(&main); }},
};

} // namespace

class ImportWindowTexts : public WindowWalkTest
{
};

TEST_P(ImportWindowTexts, EveryCaptionIsInTheChosenLanguage)
{
    window_walk::WalkCaptions(Open(), Windows, Russian());
}

TEST_P(ImportWindowTexts, EveryDialogFitsALaptopScreen)
{
    window_walk::WalkSizes(Open(), Windows);
}

KRV_WINDOW_WALK_LANGUAGES(ImportWindowTexts);
