#include "v_install.h"

#include "dt_windows.h"
#include "f_list9.h"
#include "f_meminf.h"
#include "f_model.h"
#include "f_oplen.h"
#include "f_tech.h"
#include "f_viewdlg.h"
#include "f_viewn.h"
#include "v_modrep.h"
#include "v_seglen.h"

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

    // "Информация по участкам" of the marking window: every type's length over all components in the current
    // size, as an editable list in the shared text window.
    FtechWindows.SegmentReport = [](Tftech &form) {
        TMemMod &mm = *form.m->pos;
        const int32_t cs = mm.cm->md.dp.csize;
        QStringList list;
        SegmentTypeReport(mm, form.m->mainlst, [&](int32_t t) { return SumSegmentLength(mm, 0, cs, t).len; },
                          list);
        GetMemInf().ShowList(list);
    };
    // "Просмотр" and "Свойства детали" of the marking window: the model viewer on the marked model, which
    // closes with the window, and a piece's properties.
    FtechWindows.ShowViewer = [](Tftech &form) { OpenModelViewer(&form, *form.m->pos->cm, *form.m->pos); };
    FtechWindows.CloseViewer = [] { CloseModelViewer(); };
    // The viewer's information commands without the report window.
    ViewerTextReportHook = ViewerTextReport;
    FtechWindows.PieceProperties = [](Tftech &form, int32_t n) {
        ShowPieceInfo(&form, n, form.m->pos->cm->md.d[size_t(n - 1)]);
    };
}
