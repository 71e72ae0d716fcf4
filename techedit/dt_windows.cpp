#include "dt_windows.h"

#include "Dt_Form.h"
#include "MkNodeDlg.h"
#include "OpPickDlg.h"
#include "OpWtDlg.h"
#include "OperDlgN.h"
#include "ReadRoutDlg.h"
#include "dt_edit.h"

TTechWindows TechWindows;

void InstallEditorWindows()
{
    TechWindows.ReadRoutDlg = ExecReadRoutDlg;
    TechWindows.OpWtDlg = ExecOpWtDlg;
    // The write dialog's accounting export is the export window's ExportCurrent, filled in by the reports.
    AccountingExportHook = [](Ops &doc) {
        if (TechWindows.EOstepExport)
            TechWindows.EOstepExport(doc);
    };
    // The operation dialog edits a copy of the line; the command takes it back unless the result is Cancel.
    EditDialogs.EditOperation = [](Op &line, bool) {
        TOpDlg &dialog = OperationDialog(dtech);
        dialog.curoper = line;
        dialog.curroute = true;
        const int32_t result = dialog.exec();
        if (result != mrCancel)
            line = dialog.curoper;
        return result;
    };
    EditDialogs.PickOps = [](Ops &picked) { return ExecPickDialog(dtech, picked); };
    EditDialogs.MakeNode = ExecMkNodeDlg;
}
