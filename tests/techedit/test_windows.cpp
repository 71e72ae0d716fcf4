// Every window of the editor and of the pattern store built so far, in Russian and in English: no caption is
// empty, left as a message key or written in the other language's script, and every dialog fits a laptop screen.
// A new window is one more line in Windows below; the windows of higher libraries have walks of their own.
#include "window_walk.h"

#include "CalcTDlg.h"
#include "F_verr.h"
#include "AMachDBDlg.h"
#include "GroupDlg.h"
#include "MachDBDlg.h"
#include "MachDlg.h"
#include "MkNodeDlg.h"
#include "NameNodeDlg.h"
#include "OpAddNodeDlg.h"
#include "OpNodDlg.h"
#include "OpPickDlg.h"
#include "OpWtDlg.h"
#include "OpersDBDlg.h"
#include "OperDlgN.h"
#include "ReadRoutDlg.h"
#include "YarnListDBDlg.h"
#include "c_label.h"
#include "dn_opsdb.h"
#include "dncolor.h"
#include "f_calcprice.h"
#include "f_piecedefaults.h"
#include "f_dummymod.h"
#include "f_fpathn.h"
#include "f_fsize.h"
#include "f_mainmemostruct.h"
#include "f_opselnum.h"
#include "f_opset2.h"
#include "f_pswrd.h"
#include "f_settime.h"
#include "f_techn.h"
#include "f_techproc.h"
#include "f_timesteps.h"
#include "f_timesteps3.h"
#include "f_wrkinf.h"

using window_walk::TWindowMaker;

namespace
{

// The new-model window works on the caller's selection record, which outlives the walk.
dlgprocessor WalkSelection;

const std::vector<TWindowMaker> Windows = {
    {"main window", [](TdTech &main) -> QWidget * { return &main; }},
    {"read dialog", [](TdTech &main) -> QWidget * { return new TReadRoutDlg(&main); }},
    {"write dialog", [](TdTech &main) -> QWidget * { return new TOpWtDlg(&main); }},
    {"operation dialog",
     [](TdTech &main) -> QWidget * {
         auto *dialog = new TOpDlg(&main);
         InitNewOp(dialog->curoper);
         dialog->curroute = true;
         return dialog;
     }},
    {"time calculator", [](TdTech &main) -> QWidget * { return new TCalcTDlgx(&main); }},
    {"column structure", [](TdTech &main) -> QWidget * { return new TMainMemoStruct(&main); }},
    {"time factor", [](TdTech &main) -> QWidget * { return new TSetTime(&main); }},
    {"technologist", [](TdTech &main) -> QWidget * { return new Tdtechn(&main); }},
    {"number filter", [](TdTech &main) -> QWidget * { return new TOpSelNumDlg(&main); }},
    {"version warning", [](TdTech &main) -> QWidget * { return new Tfverr(&main); }},
    {"password", [](TdTech &main) -> QWidget * { return new Tpass(&main); }},
    {"splash", [](TdTech &main) -> QWidget * { return new Tkrvlabel(&main); }},
    {"pick dialog", [](TdTech &main) -> QWidget * { return new TOpPickDlg(&main); }},
    {"node editor", [](TdTech &main) -> QWidget * { return new TOpNodDlg(&main); }},
    {"node list", [](TdTech &main) -> QWidget * { return new TNameNodeDlg(&main); }},
    {"node tree", [](TdTech &main) -> QWidget * { return new TOpAddNodeDlg(&main); }},
    {"make node", [](TdTech &main) -> QWidget * { return new TMkNodeDlg(&main); }},
    {"technique groups", [](TdTech &main) -> QWidget * { return new TOperProcGrps(&main); }},
    {"techniques", [](TdTech &main) -> QWidget * { return new TTechProc(&main); }},
    {"time steps", [](TdTech &main) -> QWidget * { return new TTimeStepsDlg(&main); }},
    {"technique picker", [](TdTech &main) -> QWidget * { return new TOperProcSelect(&main); }},
    {"additional time", [](TdTech &main) -> QWidget * { return new TTimeSteps3Dlg(&main); }},
    {"size chooser", [](TdTech &main) -> QWidget * { return new TFSize(&main); }},
    {"new model", [](TdTech &main) -> QWidget * { return new Tdummymod(WalkSelection, &main); }},
    {"archive folder", [](TdTech &main) -> QWidget * { return new Tfpathn(&main); }},
    {"new-piece settings", [](TdTech &main) -> QWidget * { return new Tcfspec4(&main); }},
    {"operation groups", [](TdTech &main) -> QWidget * { return new TGroupDlg(&main); }},
    {"operations database", [](TdTech &main) -> QWidget * { return new TOpersDBDlg(&main); }},
    {"thread list", [](TdTech &main) -> QWidget * { return new TYarnListDBDlg(&main); }},
    {"thread colours", [](TdTech &main) -> QWidget * { return new Tdncolor(&main); }},
    {"price table", [](TdTech &main) -> QWidget * { return new TCalcPriceDlg(&main); }},
    {"calculation settings", [](TdTech &main) -> QWidget * { return new TOpSet2Dialog(&main); }},
    {"program settings", [](TdTech &main) -> QWidget * { return new TWrkInfDlg(&main); }},
    {"machine database", [](TdTech &main) -> QWidget * { return new TMachDBDialog(&main); }},
    {"auxiliary equipment", [](TdTech &main) -> QWidget * { return new TAMachDBDialog(&main); }},
    {"machines of the technology", [](TdTech &main) -> QWidget * { return new TMachDlg(&main); }},
};

} // namespace

class WindowTextsTest : public WindowWalkTest
{
protected:
    void SetUp() override
    {
        WindowWalkTest::SetUp();
        // The node windows open on a database that holds an operation group, and the archive-folder window on
        // an existing models folder; in an empty work folder each would only report the lack. The group's name
        // is a code, data that reads the same in both languages.
        std::unique_ptr<Ops> group = Doc({1});
        group->o.Edit(0).OpName = QStringLiteral("G1");
        ASSERT_TRUE(SaveOpsGroup(1, *group));
        LoadGroupNames();
        ASSERT_TRUE(QDir().mkpath(Work() + QStringLiteral("MODELS")));
    }
};

TEST_P(WindowTextsTest, EveryCaptionIsInTheChosenLanguage)
{
    window_walk::WalkCaptions(Open(), Windows, Russian());
}

TEST_P(WindowTextsTest, EveryDialogFitsALaptopScreen)
{
    window_walk::WalkSizes(Open(), Windows);
}

KRV_WINDOW_WALK_LANGUAGES(WindowTextsTest);
