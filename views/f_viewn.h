// The model viewer: one model's pieces on a desk of their own, with tool bars, tabs and menus to arrange,
// turn, select and look at them; it works on its own copy of the host's model (pattern views and model
// viewer).
#pragma once

#include "d_memmod.h"
#include "v_fuswin.h"
#include "v_screen.h"

#include <functional>

#include <QMainWindow>

#include <array>
#include <memory>

class QAction;
class QMenu;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QToolBar;
class QToolButton;
class TPaintBox;
class TPanelBar;
class TRulerBar;

// The viewer's tool modes: what a click on the desk does.
enum class progmodetype : uint8_t {
    FindMove,
    ForceMove,
    FindPnt,
    ShowPoint,
    FindSize,
    DetInf,
    CPntAtr,
    ConnectDet,
    ConRotDet,
    RotateMode,
    RotateModeAng,
    SymmetryMode,
    MirrorX,
    MirrorY,
    SetMirrorPnts,
    SetMirrorLine,
    SetHorzLine,
    SetVertLine,
    SetHorzPnts,
    SetVertPnts,
    Rot2Pnts,
    FindPart,
    RuleTOShow,
    SaveBMPTODisk,
    ShowGRD,
    FindMargin
};
constexpr int32_t ProgModeCount = 26;

// A mode's cursor (a named tool cursor, or null for the arrow) and its prompt in status panel 4 (a pattern
// text; null for none).
struct TViewerMode {
    const char *cursor;
    const char *prompt;
    const char16_t *text;
};
// The mode's row; FindMove's prompt depends on the view, see ModePrompt.
const TViewerMode &ViewerMode(progmodetype m);

// The show type each tab of the viewer stands for.
enum class TViewerTab { Product, Turns, Points, Grading, Knit, Technologist };

// The show type last chosen by a tab, handed to the window when the viewer is shown.
extern showdettype LastShowType;

class Tcfview : public QMainWindow
{
    Q_OBJECT
public:
    explicit Tcfview(QWidget *parent = nullptr);
    ~Tcfview() override;

    progmodetype cmode = progmodetype::FindMove;
    progmodetype MainMode = progmodetype::FindMove;
    std::unique_ptr<ModXY> cm;
    std::unique_ptr<TFusWindow> m;

    // Takes a copy of the host's model buffer and the piece positions of its open model; the host's graded
    // selection becomes the viewer's model selection with the host's sizes in use.
    void AssignPos(const ModXY &cm0, TMemMod &mod);
    void ShowModel();
    void Panorama();
    void ReDraw();
    void SetShowMode(showdettype s);

    void RefreshView();
    void ApplyGridAndRuler();
    void PageShowType();
    void UpdateCommands();
    void SetCurrentSize(int32_t s);
    void StepCurrentSize(int32_t k);
    void ArrangePieces();
    void ClearSelection();
    bool ApplySelection();
    void SetViewerCaption(const QString &name, int32_t size);
    void LocalizeViewer();
    void SetToolMode(progmodetype mode, int32_t button);
    // ---- clicks, keys and turning ----
    void PaintBox1MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y);
    void PaintBox1MouseMove(TShiftState shift, int32_t x, int32_t y);
    void PaintBox1MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y);
    // A key of the form, whichever of its controls has the focus: FormShortCut, then FormKeyDown, then Esc
    // closes the form. True when the form took the key; the focused control gets the others.
    bool FormKeyPress(int32_t key, TShiftState shift);
    // True when the key was taken before the menus' shortcuts.
    bool FormShortCut(int32_t key, TShiftState shift);
    // True when the key did something.
    bool FormKeyDown(int32_t key, TShiftState shift);
    // Turns the group of the piece under the pointer by angle degrees, about its active point or its centre.
    void RotateLastPiece(bool about, float angle);
    void RotateByAngleDialog(int32_t n);
    void RotateByTwoPointsDialog();
    void SymmetrizeLastPiece();
    void MirrorLastPiece(float ax, float ay);
    void MirrorByLine(int32_t n);
    void LevelHorizontal(int32_t n);
    void LevelVertical(int32_t n);
    void RotateToMatch(int32_t x, int32_t y);
    void ShowPieceProperties();
    // ---- information ----
    // The sizes the reports cover (the reports' model selection).
    dlgprocessor idp;
    // The report form number of an information kind (1 metrics, 2 sets, 3 specification, 4 knit areas).
    static int32_t ReportFormOfKind(int32_t kind);
    // The report window when "GOFastReport" is on and it ran, else the text report of the kind.
    void ShowModelReport(int32_t kind);
    // The report window's run of form formno; false when it is not used or did not run.
    bool RunReportWindow(int32_t formno);
    void SetsShrinkClick();
    void ReportsClick();
    // "&Печать деталей": the print settings for pieces, then the report window's form 5 or, after the
    // question, the shown pieces on the printer.
    void PrintPiecesClick();
    // "Отобразить длины": the measured-length table over the reports' selection (lenmode) or over the graded
    // selection, beside the viewer.
    void ShowLengthTable(bool lenmode);
    // The control point nearest (x, y) over the shown pieces into the window's active point; false when none.
    bool FindRulePoint(float x, float y);
    // The grading rule of the window's active point in the shared text window.
    void ShowRuleText();

    // The point attributes of the arrow's point, or the mode that picks one.
    void PointAttributesCommand(int32_t button);
    void OpenPointAttributes(const activepoint &ap);
    // "AutoCAD": the export settings, then the shown pieces as a DXF file.
    void AutoCADClick();

    // The rule-label button's hint by the window's showruletype; the button steps it.
    void UpdateRuleLabelButton();
    void RuleLabelClick();

    // The prompt of a mode in the current view.
    QString ModePrompt(progmodetype mode) const;
    // What the host's activation of the viewer does (also run on every activation of the window).
    void FormActivate();
    void PageControl1Change();
    // The browse buttons: the piece before or after the one shown alone.
    void BrowseClick(int32_t k);

    // The controls tests and the host reach by name.
    QToolButton *ToolButton(int32_t n) const;
    QAction *Item(const char *name) const;
    void SetButtonVisible(int32_t n, bool on);
    TViewerTab CurrentTab() const;
    void SetCurrentTab(TViewerTab t);
    bool TabVisible(TViewerTab t) const;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QToolButton *AddButton(QToolBar *bar, int32_t n, const QString &hint, const std::function<void()> &click,
                           bool checkable = true);
    QAction *AddItem(QMenu *menu, const char *name, const QString &text, const std::function<void()> &click,
                     const QKeySequence &key = QKeySequence());
    void BuildToolBars();
    void BuildMenus();
    void PlaceBrowseButtons();
    bool PlainView() const;
    int32_t PieceCount() const;
    void ToggleCheck(int32_t n);
    void ChoosePiece();
    void ChooseSet();
    void ChooseUnit();
    void SelectAllPieces();
    void InvertSelection();
    void ZeroRotation();
    void ChooseSize();
    void ChooseGradedSize();
    void ChooseGradedSizes();
    void ShowGrading();
    void ColourTypeClick();
    void MarkingClick();
    void SettingsClick();
    void ColoursClick();
    void TextClick();

    QToolBar *ToolBar1 = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QScrollArea *ScrollBox1 = nullptr;
    TPaintBox *PaintBox1 = nullptr;
    TPanelBar *StatusBar1 = nullptr;
    TRulerBar *StatusBar2 = nullptr, *StatusBar3 = nullptr;
    QPushButton *ButtonPrev = nullptr, *ButtonNext = nullptr;
    QMenu *ModelMenu = nullptr, *ViewMenu = nullptr, *TurnMenu = nullptr, *InfoMenu = nullptr;
    QMenu *StatusPopup = nullptr;
    std::array<QWidget *, 6> tabPages{};
    bool hosted_ = false;
    // The window focused last before the viewer was one of the viewer's own dialogs.
    bool backFromDialog_ = false;
    // The key being handed to the focused control after the form's preview.
    bool keyPreviewed_ = false;
    void PickTwoPoints(float x, float y);
    void PickLine(float x, float y);
    void ChangeByLine(int32_t n);
    void Level(int32_t n, bool vertical);
    bool KeyTurnMode() const;
};

// The text reports on the viewer's model (kind as ShowModelReport; 0 the size table, 5 the grading protocol,
// 6 the model test); filled by the text reports. Null: only the report window reports.
extern std::function<void(Tcfview &viewer, int32_t kind)> ViewerTextReportHook;
// The text report of a kind over the viewer's report sizes, shown in the shared text window.
void ViewerTextReport(Tcfview &viewer, int32_t kind);

// ---- the host's way in ----
// The viewer of the seam-marking window: made on first use (owned by host), handed the host's model when it
// holds another model than the one shown (the same model keeps its arrangement), then shown and focused.
Tcfview &OpenModelViewer(QWidget *host, const ModXY &cm0, TMemMod &mod);
// The viewer made by OpenModelViewer, or null.
Tcfview *ModelViewer();
// Closes and frees the viewer; the host calls it when it closes.
void CloseModelViewer();
