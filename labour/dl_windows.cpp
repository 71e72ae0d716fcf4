#include "dl_windows.h"

#include "Dt_Form.h"
#include "Log2Dlg.h"
#include "OpDivOP.h"
#include "OpHndDlg.h"
#include "OpHndDlgN.h"
#include "Wrkplanf.h"
#include "dt_windows.h"
#include "f_conparts.h"
#include "f_log1info.h"
#include "f_selparts.h"
#include "f_workers.h"

void InstallLabourWindows()
{
    // The windows belong to the main window, which is there by the time a command opens them.
    TechWindows.Log1Dialog = [] { return int32_t(Log1Dialog(dtech).exec()); };
    TechWindows.Log1InfoDialog = [] {
        // Left open beside a window that is gone, the chart is shown again from the start, as a modal window.
        TLog1InfoDialog &chart = Log1InfoDialog(dtech);
        chart.hide();
        KeepWithinScreen(&chart);
        return int32_t(chart.exec());
    };
    TechWindows.SelectPartsDialog = [] { return int32_t(SelectPartsDialog(dtech).exec()); };
    TechWindows.HandOperNew = [] { return ExecHandOper(HandOperNew(dtech)); };
    TechWindows.HandOperDialog = [] { return ExecHandOper(HandOperDialog(dtech)); };
    TechWindows.CreateOpDivOP = [] { CreateOpDivOP(dtech); };
    TechWindows.Workers = [] { return int32_t(WorkersDialog(dtech).exec()); };
    TechWindows.ConPartsDialog = [] { return int32_t(ConPartsDialog(dtech).exec()); };
    TechWindows.WRKPlan = ExecWRKPlan;
}
