// An edit of one line of the 800-line technology through the main window, as the operation dialog's OK gives
// it: the command, its undo step and the view's refresh after it, each edit the first since the technology
// was written (not yet marked changed, so the refresh decides whether it is). Beside it, an OK that changed
// nothing, which must take no step and leave the mark alone.
#include "Dt_Form.h"
#include "d_baseinit.h"
#include "d_msg.h"
#include "d_regini.h"
#include "d_syst.h"
#include "dt_edit.h"
#include "dt_folders.h"
#include "dt_start.h"
#include "dt_tchfile.h"
#include "dt_undo.h"
#include "tech800.h"

#include <benchmark/benchmark.h>

#include <QDir>

#include <memory>

namespace
{

// The main window open on the 800-line technology, read from the autosave as at a start.
class TEditWindow
{
public:
    TEditWindow() : settings_(RegIni)
    {
        InitBaseServices(QStringLiteral(KRV_BENCH_DATA_DIR "/../../lang/KRVTechn"));
        OpenTechMsgFile();
        SetInstanceSuffix(QString());
        StartTechRecords();
        SetDefaultTechFolders();
        AllocTechDocument();
        SetOutputDefaults();
        QDir().mkpath(WorkDir + QStringLiteral("TechDB"));
        MakeTechnology800();
        SaveTechFile(AutosaveFileName(), *CurOps);
        window_ = std::make_unique<TdTech>();
        // The window's start read the output switches from its own settings.
        SetTechnology800Switches();
        window_->RefreshTechView(TMark::Kept, 1);
    }
    ~TEditWindow()
    {
        window_.reset();
        EditDialogs = TEditDialogs();
        FreeTechDocument();
        EndTechRecords();
        DoneBaseServices();
        RegIni = settings_;
    }

    // The operation dialog's OK on line n, with change applied to the copy of the line it edits.
    template <class Change> void EditLine(int32_t n, Change &&change)
    {
        EditDialogs.EditOperation = [&](Op &line, bool) {
            change(line);
            return EditModalOk;
        };
        CurOpIndex = n;
        window_->LineCommand("EditOp");
    }

private:
    TRegIni *settings_;
    std::unique_ptr<TdTech> window_;
};

// The operation lines of the technology, one after another.
int32_t NextOperation(int32_t line)
{
    do
        line = line % MaxOpers + 1;
    while (CurOps->o[line].OpType != 1);
    return line;
}

void EditWithUndoAndRefresh800(benchmark::State &state)
{
    TEditWindow window;
    int32_t line = 1;
    for (auto _ : state) {
        line = NextOperation(line);
        TechModified = false;
        const float time = CurOps->o[line].OpTime0 + 1;
        window.EditLine(line, [&](Op &op) { op.OpTime0 = time; });
        if (!TechModified || OperUndo->Snapshot(OperUndo->Cundo).o[line].OpTime0 != time) {
            state.SkipWithError("the edit took no step or was not marked");
            break;
        }
    }
}
BENCHMARK(EditWithUndoAndRefresh800)->Unit(benchmark::kMillisecond);

void UntouchedOkAndRefresh800(benchmark::State &state)
{
    TEditWindow window;
    int32_t line = 1;
    for (auto _ : state) {
        line = NextOperation(line);
        TechModified = false;
        const int32_t before = OperUndo->Cundo;
        window.EditLine(line, [](Op &) {});
        if (TechModified || OperUndo->Cundo != before) {
            state.SkipWithError("an OK without a change took a step or marked the technology");
            break;
        }
    }
}
BENCHMARK(UntouchedOkAndRefresh800)->Unit(benchmark::kMillisecond);

} // namespace
