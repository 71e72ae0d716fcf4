// Every window of the reports and printing in Russian and in English: captions in the chosen language, and
// every dialog fitting a laptop screen. A new window is one more line in Windows below.
#include "../techedit/window_walk.h"

#include "OpWrdDlg.h"
#include "f_meminf.h"
#include "f_opset1.h"
#include "f_opstep.h"
#include "f_prn.h"
#include "rp_preview.h"

using window_walk::TWindowMaker;

namespace
{

// The preview shows a prepared report of one empty page, which outlives the walk.
TPreparedReport EmptyReport{QString(), std::vector<TPreparedPage>(1)};

const std::vector<TWindowMaker> Windows = {
    {"print setup", [](TdTech &main) -> QWidget * { return new TPRN(&main); }},
    {"report preview", [](TdTech &main) -> QWidget * { return new TReportPreview(EmptyReport, &main); }},
    {"text window", [](TdTech &main) -> QWidget * { return new TMemInf(&main); }},
    {"print settings", [](TdTech &main) -> QWidget * { return new TOpSet1Dlg(&main); }},
    {"instruction card", [](TdTech &main) -> QWidget * { return new TOpStepDialogx(&main); }},
    {"word export", [](TdTech &main) -> QWidget * { return new TExportMSWord(&main); }},
};

} // namespace

class ReportWindowTexts : public WindowWalkTest
{
};

TEST_P(ReportWindowTexts, EveryCaptionIsInTheChosenLanguage)
{
    window_walk::WalkCaptions(Open(), Windows, Russian());
}

TEST_P(ReportWindowTexts, EveryDialogFitsALaptopScreen)
{
    window_walk::WalkSizes(Open(), Windows);
}

KRV_WINDOW_WALK_LANGUAGES(ReportWindowTexts);
