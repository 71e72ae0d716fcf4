// The main window TdTech of the technology editor: the open technology as text, and every command of the
// program, from reading and writing technologies to undo, filters and the settings (technology editor).
#pragma once

#include "dt_edit.h"
#include "dt_render.h"
#include "dt_root.h"

#include <QMainWindow>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QTextEdit;
class QTimer;
class QToolBar;

// ---- globals of the main window
// ----------------------------------------------------------------------------

extern int32_t CurOpIndex;     // line under the caret, 0 = none
extern int32_t ClickedOpIndex; // line last clicked; where Add inserts
extern int32_t BlockFirst;     // marked block of lines
extern int32_t BlockLast;
extern bool TechModified; // the document changed since it was read, created or written
extern int32_t LastClickColumn;

// What a rebuild does with the changed mark.
enum class TMark { Unchanged, Changed, Kept };

class TdTech : public QMainWindow
{
    Q_OBJECT
public:
    // Runs the creation steps: captions, settings, the autosave of the last run, databases, first undo.
    explicit TdTech(QWidget *parent = nullptr);
    // Writes the window's place.
    ~TdTech() override;

    // ---- controls ----------------------------------------------------------------------------------------
    QTextEdit *MainTech = nullptr;
    QTextEdit *RichEdit1 = nullptr; // the column headings above the view
    QToolBar *ToolBar1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QLabel *StatusPanel0 = nullptr; // panel 0 of StatusBar1
    // Beside it, while a time factor other than 1 is in effect: the factor, and that Write keeps the times
    // without it.
    QLabel *TimeFactorPanel = nullptr;
    QTimer *Timer2 = nullptr;       // the autosave

    QAction *ToolButton17 = nullptr, *ToolButton1 = nullptr, *ToolButton2 = nullptr, *ToolButton4 = nullptr,
            *ToolButton5 = nullptr, *ToolButton6 = nullptr, *ToolButton26 = nullptr, *ToolButton27 = nullptr,
            *ToolButton18 = nullptr, *ToolButton12 = nullptr, *ToolButton13 = nullptr,
            *ToolButton28 = nullptr, *ToolButton20 = nullptr, *ToolButton24 = nullptr,
            *ToolButton15 = nullptr, *ToolButton8 = nullptr, *ToolButton10 = nullptr, *ToolButton11 = nullptr,
            *ToolButton21 = nullptr, *ToolButton29 = nullptr;

    // ---- fields ------------------------------------------------------------------------------------------
    std::array<QString, 6> frform;     // report templates of the Print menu: [0] default, [1..4] found
    std::array<QAction *, 5> newitm{}; // menu items of frform[1..4]
    TLineClipboard Clip;               // the clipboard of lines: ExistBufOper, NumOpBufBlock, OpBufBlock
    TTechText TechText;                // the text on show, with its line map

    // A menu item or tool button by its object name (nullptr when there is none).
    QAction *Action(const QString &name) const;

    // ---- operations used by other units
    // --------------------------------------------------------------------
    // Changed marks the technology changed only when the document differs from what the view showed before
    // (SameTechDocumentImage): a command that changed nothing leaves the mark as it was. Every command ends
    // here, and here takes its undo step, of the document as the view shows it (none when it changed
    // nothing).
    void RefreshTechView(TMark mark, int32_t lineToSelect);
    // An undo step, unless the document is what the current step holds already: the window's first step.
    // Every command takes its step in RefreshTechView, which ends it.
    void PushTechUndo();
    void UpdateUndoButtons();
    void UpdateMenuStates();
    void UpdateRowCommands();
    bool CurrentOperationRow();
    void UpdateCaption();
    void UpdateDivisionCaption();
    // mark: Unchanged after a load; the technologist command keeps the edits' mark.
    void ResetAfterLoad(TMark mark = TMark::Unchanged);
    void ApplyDivisionState();
    // After a write or export: the open document takes the order and names it was stored with (Read gives
    // them back so); the refresh that follows takes the undo step back to the arrangement it had.
    void TakeStoredOrder();
    // The header a write recorded taken into the current undo step and the states Redo reaches; false when the
    // lines are not the step's.
    bool KeepWrittenHeader();
    void RefreshModelRecord();
    void SetupAutosaveTimer();
    void SetCaptions();
    void SelectRowInView(int32_t i);
    int32_t RowUnderCaret() const;
    // Mouse button up in the view: the row commands, CurOp and the clicked line follow the caret.
    void ViewMouseUp();

    // ---- life cycle
    // ----------------------------------------------------------------------------------------
    void ShowMainWin();
    bool FormCloseQuery();
    bool CloseDocumentQuery();
    bool AskSaveIfModified();
    // The Write dialog, from "Запись" or the save question: true when the technology was written, its model
    // choice then kept in "techdp.dat" (it may have gone into another model or number).
    bool WriteThroughDialog();
    // Before New, Read or Import puts another technology in place of the open one: the question of
    // AskSaveIfModified. True when the command may go on; mark is then the changed mark to put back should
    // the command end without replacing the document (after No it stays changed; written at the question, it
    // is not).
    bool AskBeforeReplacing(bool &mark);
    void Timer2Timer();
    // Set by the fatal path: the autosave has been written and the window closes without a question.
    bool ClosingForShutdown = false;

    // ---- commands
    // ------------------------------------------------------------------------------------------
    void NewTechClick();
    void ReadTechClick();
    void WriteTechClick();
    void ImportClick();
    void ExportClick();
    // Where the import and export dialogs open.
    static QString ImportExportFolder();
    void UndoClick();
    void RedoClick();
    // Undo (n = -1) or Redo (+1) with the model choice following the technology the step brings.
    void StepUndo(int32_t n);
    void SortBySectionsClick();
    void SortByNumberClick();
    void SortByMachineClick();
    void RenumberClick();
    void RenumberByNodesClick();
    void DivisionToggleClick();
    void DivisionStateClick(); // ToolButton29
    void NumberFilterClick();
    void PlaceFilterClick();
    void ResetFilterClick();
    void TimeFactorClick();
    void PriceTableClick();
    void SizeClick();
    void ModelClick();
    void TechnologistClick();
    void ManualDivisionClick();
    void AutoDivisionClick();
    void ConPartsClick(bool fromLabourMenu);
    void WorkPlanClick();
    void PrintSettingsClick();
    void CalcSettingsClick();
    void ProgramSettingsClick();
    void ThreadsClick();
    void ScreenPrintClick();
    void PrintWithTemplate(int32_t k);
    void ExportToFileClick();
    void ExportWordClick();
    // A command of the line-editing unit on CurOps with the window's current, clicked and marked lines,
    // followed by the rebuild it asks for.
    void RunEdit(const std::function<TEditOutcome(TEditPlace &)> &command);
    void LineCommand(const char *name);
    void UpdatePopupStates();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormCreate();
    void BuildActions();
    void BuildMenus();
    void BuildPrintMenu();
    void ShowText();
    // The step of the command that has just ended, unless it changed nothing (RefreshTechView).
    void TakeStep();
    // Replaces the lines that differ from those shown when the text keeps its lines and styles; false, doing
    // nothing, when it does not.
    bool ShowChangedLines();
    void SortSections();
    QAction *MakeAction(const char *name, const QString &text);
    bool ViewKey(QKeyEvent *event);
    void ViewMouseDown(QMouseEvent *event);

    std::unique_ptr<Ops> shown_; // the document as the view last showed it
    QStringList shownLines_;     // the lines and styles the view shows
    std::vector<TTextStyle> shownStyles_;
    QMenu *printMenu_ = nullptr;
    QMenu *sortMenu_ = nullptr;
    QAction *headerItem_ = nullptr;
    QRect startPlace_; // where the start put the window
};

// The main window while it exists.
extern TdTech *dtech;

// The fatal box ends the program through the shutdown hook of the texts unit: this one writes the autosave
// and lets the main window close without asking.
void InstallTechShutdownHook();
