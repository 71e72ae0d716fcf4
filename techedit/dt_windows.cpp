#include "dt_windows.h"

#include "AMachDBDlg.h"
#include "Dt_Form.h"
#include "GroupDlg.h"
#include "MachDBDlg.h"
#include "MachDlg.h"
#include "MkNodeDlg.h"
#include "OpPickDlg.h"
#include "OpWtDlg.h"
#include "OperDlgN.h"
#include "ReadRoutDlg.h"
#include "YarnListDBDlg.h"
#include "dt_edit.h"
#include "f_calcprice.h"
#include "f_fsize.h"
#include "f_opset2.h"
#include "f_techn.h"
#include "f_techproc.h"
#include "f_wrkinf.h"

#include <memory>

TTechWindows TechWindows;

void InstallEditorWindows()
{
    TechWindows.ReadRoutDlg = ExecReadRoutDlg;
    TechWindows.OpWtDlg = ExecOpWtDlg;
    TechWindows.TechProc = [] { return ExecTechProc(dtech); };
    TechWindows.CalcPriceDlg = [](bool &changed) { return ExecCalcPriceDlg(dtech, changed); };
    TechWindows.OpSet2Dialog = [] { return ExecOpSet2Dialog(dtech); };
    TechWindows.WrkInfDlg = [] { return ExecWrkInfDlg(dtech); };
    TechWindows.Techn = [] { return ExecTechn(dtech); };
    // The chooser works on a copy: the main window takes the chosen size into the document itself.
    TechWindows.FSize = [](const ModelRec &model, uint16_t &csize) {
        auto copy = std::make_unique<ModelRec>(model);
        return SizeChooser().Get1Size(*copy, csize) ? mrOk : mrCancel;
    };
    // The write dialog's accounting export is the export window's ExportCurrent, filled in by the reports.
    AccountingExportHook = [](Ops &doc) {
        if (TechWindows.EOstepExport)
            TechWindows.EOstepExport(doc);
    };
    // The operation dialog edits a copy of the line; the command takes it back unless the result is Cancel.
    EditDialogs.EditOperation = [](Op &line, bool fresh) {
        TOpDlg &dialog = OperationDialog(dtech);
        dialog.curoper = line;
        dialog.curroute = true;
        dialog.freshline = fresh;
        dialog.docLine = fresh ? 0 : CurOpIndex;
        const int32_t result = dialog.exec();
        dialog.docLine = 0; // the dialog is kept for the node and database windows too
        if (!ModalCancelled(result))
            line = dialog.curoper;
        return result;
    };
    EditDialogs.PickOps = [](Ops &picked) { return ExecPickDialog(dtech, picked); };
    EditDialogs.MakeNode = ExecMkNodeDlg;
    TechWindows.GroupDlg = ExecGroupDlg;
    // From the menu the dialog starts on the thread it showed last.
    TechWindows.YarnListDBDlg = [] {
        static YarnR last;
        return ExecYarnListDBDlg(last);
    };
    // The equipment dialogs, each created once and kept.
    TechWindows.MachDBDialog = [] { return int32_t(MachDBDialog(dtech).exec()); };
    TechWindows.AMachDBDialog = [] { return int32_t(AMachDBDialog(dtech).exec()); };
    TechWindows.MachDlg = [] { return int32_t(MachDialog(dtech).exec()); };
}
