/*
 * Assigns the importers, two windows, the element search and the model report to function
 * variables, through which callers can reach them without including their headers.
 */
#include "ex_init.h"

#include "f_meminf.h"
#include "f_pencolors.h"
#include "im_aama.h"
#include "im_astm.h"
#include "im_common.h"
#include "im_iso.h"
#include "pp_prog.h"
#include "rp_frr1.h"
#include "v_hooks.h"

void InstallExchangeServices()
{
    ImportAAMAFilesCall = ImportAAMAFiles;
    ImportASTMFilesCall = ImportASTMFiles;
    ImportISOFileCall = ImportISOFile;
    ImportPackedModelCall = ImportPackedModel;
    ImportInfoHook = [](const QStringList &lines) { GetMemInf().ShowList(lines); };
    // The dialog lives on the stack and exec waits, so the hook returns after it is closed.
    PenColorsDialogHook = [](QWidget *owner) {
        Tpencolors dialog(owner);
        dialog.exec();
    };
    FindSelectedElementHook = [](const TPRGData &program, const QString &id, int32_t &line) {
        return program.FindSelectedElement(id, line);
    };
    ModelReportCall = RunModelReport;
}
