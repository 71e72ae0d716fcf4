#include "v_install.h"

#include "dt_windows.h"
#include "f_list9.h"
#include "f_meminf.h"
#include "f_model.h"
#include "f_oplen.h"
#include "v_modrep.h"

void InstallViewWindows()
{
    TechWindows.List9 = [](int32_t listnum, TList &list) { return ExecList9(listnum, list); };

    // the model chooser of New and "Изделие"
    TechWindows.AskOldOrDummy = [](dlgprocessor &dp, const QString &selectionFile) {
        return ExecAskOldOrDummy(dp, selectionFile);
    };

    // the model's specification text in the shared text window
    ModelSpecificationHook = ModelSpecificationOf;

    // "Задать" of the operation dialog: the seam table and, from it, the seam-segment marking.
    TechWindows.OpLenDialogx = ExecOpLenDialogx;
}
