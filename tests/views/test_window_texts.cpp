// Every window of the pattern views in Russian and in English: captions in the chosen language, and every
// dialog fitting a laptop screen as it opens. A new window is one more line in Windows below.
#include "../techedit/window_walk.h"

#include "f_cfmod28.h"
#include "f_cfmod29.h"
#include "f_cfstbar.h"
#include "cdig_f3.h"
#include "f_cfmod64.h"
#include "f_comp.h"
#include "f_disen.h"
#include "f_lines.h"
#include "f_list9.h"
#include "f_model.h"
#include "f_msetup.h"
#include "f_ncolor.h"
#include "f_oplen.h"
#include "f_tech.h"
#include "f_tech0.h"
#include "f_viewdlg.h"
#include "f_viewn.h"

using window_walk::TWindowMaker;

namespace
{

// Each entry pairs a name with a lambda that builds one window when it is called. The table itself
// is filled during static initialisation, before main() has run, and Qt allows no widget until a
// QApplication exists, so an entry must hold the lambda and not a ready window. The spelled-out
// QWidget * return type gives all the lambdas one signature although each creates a different
// class. Both tests below walk this same table, so a line added here is checked for its captions
// and for its size.
const std::vector<TWindowMaker> Windows = {
    {"list editor", [](TdTech &main) -> QWidget * { return new Tlist9(&main); }},
    {"segment type list", [](TdTech &main) -> QWidget * { return new Tftech0(&main); }},
    {"piece segment table", [](TdTech &main) -> QWidget * { return new TFLines(&main); }},
    {"panel sizes", [](TdTech &main) -> QWidget * { return new Tcfstbar(&main); }},
    {"model chooser", [](TdTech &main) -> QWidget * { return new TFModel(&main); }},
    {"set chooser", [](TdTech &main) -> QWidget * { return new TFComp(&main); }},
    {"colour scheme", [](TdTech &main) -> QWidget * { return new TFNColor(&main); }},
    {"DXF export settings", [](TdTech &main) -> QWidget * { return new TDisenSetup(&main); }},
    {"model view settings", [](TdTech &main) -> QWidget * { return new TMSetup(&main); }},
    {"measured-length table", [](TdTech &main) -> QWidget * { return new Tcfmod28(&main); }},
    {"information row editor", [](TdTech &main) -> QWidget * { return new Tcfmod29(&main); }},
    {"segment marking", [](TdTech &main) -> QWidget * { return new Tftech(&main); }},
    {"seam table", [](TdTech &main) -> QWidget * { return new TOpLenDialogx(&main); }},
    {"turn by two points", [](TdTech &main) -> QWidget * { return new Tcdsf10(&main); }},
    {"turn by an angle", [](TdTech &main) -> QWidget * { return new TForm35(&main); }},
    {"shrinkage of sets", [](TdTech &main) -> QWidget * { return new Tform24(&main); }},
    {"piece chooser", [](TdTech &main) -> QWidget * { return new TForm25(&main); }},
    {"piece properties", [](TdTech &main) -> QWidget * { return new Tviewd(&main); }},
    {"model viewer", [](TdTech &main) -> QWidget * { return new Tcfview(&main); }},
    {"DXF export", [](TdTech &main) -> QWidget * { return new Tcfmod64(&main); }},
    {"point attributes", [](TdTech &main) -> QWidget * { return new Tcfdig3(&main); }},
};

} // namespace

// Adds nothing to WindowWalkTest; it gives these tests a suite name of their own, to which the
// parameters are bound at the end.
class ViewWindowTexts : public WindowWalkTest
{
};

TEST_P(ViewWindowTexts, EveryCaptionIsInTheChosenLanguage)
{
    // Russian() tells the walk which language to expect in this run.
    window_walk::WalkCaptions(Open(), Windows, Russian());
}

TEST_P(ViewWindowTexts, EveryDialogFitsALaptopScreen)
{
    // No language is passed because the size check is the same in each, yet it is still repeated
    // per parameter, since longer captions can widen a dialog.
    window_walk::WalkSizes(Open(), Windows);
}

// A TEST_P body runs only for parameters instantiated for its suite, so both tests above depend on
// this line.
KRV_WINDOW_WALK_LANGUAGES(ViewWindowTexts);
