#include "dl_windows.h"

#include "Dt_Form.h"
#include "Log2Dlg.h"
#include "Wrkplanf.h"
#include "dt_windows.h"
#include "f_log1info.h"
#include "f_selparts.h"

void InstallLabourWindows()
{
    // The windows belong to the main window, which is there by the time a command opens them.
    TechWindows.Log1Dialog = [] { return int32_t(Log1Dialog(dtech).exec()); };
    TechWindows.Log1InfoDialog = [] { return int32_t(Log1InfoDialog(dtech).exec()); };
    TechWindows.SelectPartsDialog = [] { return int32_t(SelectPartsDialog(dtech).exec()); };
    TechWindows.WRKPlan = ExecWRKPlan;
}
