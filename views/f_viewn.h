// The model viewer: one model's pieces on a desk of their own, with tool bars, tabs and menus to arrange,
// turn, select and look at them; it works on its own copy of the host's model (pattern views and model
// viewer).
#pragma once

#include "d_memmod.h"
#include "v_fuswin.h"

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
};

// ---- the host's way in ----
// The viewer of the seam-marking window: made on first use (owned by host), handed the host's model when it
// holds another model than the one shown (the same model keeps its arrangement), then shown and focused.
Tcfview &OpenModelViewer(QWidget *host, const ModXY &cm0, TMemMod &mod);
// The viewer made by OpenModelViewer, or null.
Tcfview *ModelViewer();
// Closes and frees the viewer; the host calls it when it closes.
void CloseModelViewer();
