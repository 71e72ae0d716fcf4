/*
 * Builds and drives the window in which a clothing model's pieces are viewed, moved, turned,
 * mirrored, measured and reported. The form owns a copy of the model in cm and a drawing window m
 * that draws it on PaintBox1. The tool mode in cmode decides what a click or key does: SetToolMode
 * enters a mode, the mouse and key handlers act by it, and most finished commands go back to
 * MainMode. View changes run through SetShowMode, Panorama and RefreshView, and UpdateCommands
 * then matches buttons, menu items and tabs to the new state. A host comes in by OpenModelViewer,
 * which keeps one viewer and loads a model into it with AssignPos before showing it.
 */
#include "f_viewn.h"

#include "cdig_f3.h"
#include "d_Common.h"
#include "d_capacity.h"
#include "d_controls.h"
#include "d_detparts.h"
#include "d_dettrans.h"
#include "d_modcat.h"
#include "d_model.h"
#include "d_msg.h"
#include "d_regini.h"
#include "d_reptempl.h"
#include "d_syst.h"
#include "f_cfmod28.h"
#include "f_cfmod64.h"
#include "f_comp.h"
#include "f_fsize.h"
#include "f_meminf.h"
#include "f_msetup.h"
#include "f_ncolor.h"
#include "f_prn.h"
#include "f_viewdlg.h"
#include "fr_r0.h"
#include "p_dialogs.h"
#include "v_hooks.h"
#include "v_modexch.h"
#include "v_modprint.h"
#include "v_modrep.h"
#include "v_paintbox.h"
#include "v_screen.h"
#include "v_viewdxf.h"
#include "v_viewturn.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <utility>

// The show type that showEvent hands to InitShow. PageShowType stores the current tab's type here,
// and the constructor puts back ShowDetMirror so that a new viewer does not start in the view of
// the one before it.
showdettype LastShowType = ShowDetMirror;
// Text output for reports, used when the report window is absent or declines. It may be empty, so
// callers test it first, and UpdateCommands greys the commands that would have neither output.
std::function<void(Tcfview &viewer, int32_t kind)> ViewerTextReportHook;

namespace
{

// Lets the constant tables hold plain literals; the strings are built when a text is asked for.
QString Ptn(const char *key, const char16_t *deflt)
{
    return PatternMsg(QString::fromLatin1(key), QString::fromUtf16(deflt));
}

// Indexed by progmodetype.
const std::array<TViewerMode, ProgModeCount> Modes = {{
    {nullptr, "cfv084", u"Выберите деталь и перемещайте её"},
    {nullptr, "cfv084", u"Выберите деталь и перемещайте её"},
    {nullptr, "cfm026", u"Укажите точку"},
    {nullptr, "cfm026", u"Укажите точку"},
    {nullptr, "ctm161", u"Выберите деталь"},
    {"PENCIL", "cfv097", u"Укажите деталь"},
    {"FINDPOINT", nullptr, nullptr},
    {"CONNECT", "Ctm92", u"Укажите точку детали, затем точку другой детали"},
    {nullptr, "Ctm91", u"Укажите деталь: она повернётся до другой детали"},
    {"ROTATECUR", "Ctm85", u"Укажите деталь для поворота"},
    {"ROTATECUR", "Ctm85", u"Укажите деталь для поворота"},
    {nullptr, "Ctm44", u"Укажите деталь для симметрии"},
    {nullptr, "Ctm86", u"Укажите деталь: зеркально по X"},
    {nullptr, "Ctm87", u"Укажите деталь: зеркально по Y"},
    {nullptr, "Ctm116", u"Укажите две точки оси симметрии"},
    {nullptr, "Ctm88", u"Укажите линию оси симметрии"},
    {nullptr, "Ctm89", u"Укажите линию: она станет горизонтальной"},
    {nullptr, "ctm166", u"Укажите линию: она станет вертикальной"},
    {nullptr, "Ctm117", u"Укажите две точки: они станут на горизонталь"},
    {nullptr, "Ctm167", u"Укажите две точки: они станут на вертикаль"},
    {nullptr, "ctm131", u"Укажите две точки линии поворота"},
    {nullptr, nullptr, nullptr},
    {"EDITTEXT", nullptr, nullptr},
    {"Foto", "cfm057", u"Укажите область рисунка"},
    {nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr},
}};

// Finds a cursor number by its exact, case-sensitive name. A mode without a cursor (null) and a
// name that matches nothing both give the arrow, so the result can go straight to SetScreenCursor.
int16_t NamedCursor(const char *name)
{
    if (!name)
        return crArrow;
    // Tool cursors are numbered from 1, hence the inclusive upper bound.
    for (int16_t n = 1; n <= ToolCursorCount; ++n)
        if (qstrcmp(ToolCursorName(n), name) == 0)
            return n;
    return crArrow;
}

// The one viewer of the process. OpenModelViewer sets it, and the destroyed signal clears it, also
// when the host window deletes the viewer as its child.
Tcfview *Viewer = nullptr;
// Which model the viewer took last, so that a second opening on the same model keeps the arrangement.
modelnamer ViewerModel;

// Compares what identifies a model (names, paths, index, temporary flag), not its pieces. When all
// agree, OpenModelViewer skips AssignPos, and the viewer goes on with its own copy and
// arrangement.
bool SameModel(const modelnamer &a, const modelnamer &b)
{
    return a.name == b.name && a.cpath == b.cpath && a.cmodpath == b.cmodpath && a.idx == b.idx &&
           a.tempmodel == b.tempmodel && a.bpath == b.bpath;
}

// The controls LocalizeViewer names: a text key, the control's object name and what of it the text is.
enum class TextOf { Hint, Caption, Tab };
// One row for LocalizeViewer. The control is found by object name, so a renamed control must be
// renamed here too. For an action the kind chooses between tool tip and caption; for a plain
// widget the text becomes its tool tip either way.
struct TViewerText {
    const char *key;
    const char *control;
    TextOf kind;
};

// Menu names such as ViewMenu stand for the menu's action, which BuildMenus gives that object
// name. The Action rows reach their tool buttons indirectly: a changed action renews the hint of
// the button bound to it. One key may serve several controls, as lmx107 does for buttons 80 and
// 88.
const TViewerText ViewerTexts[] = {
    {"lm2", "StatusBar1", TextOf::Hint},
    {"lm3", "ToolButton71", TextOf::Hint},
    {"lm4", "ToolButton7", TextOf::Hint},
    {"lm5", "ToolButton10", TextOf::Hint},
    {"lm6", "ToolButton72", TextOf::Hint},
    {"lm7", "ToolButton30", TextOf::Hint},
    {"lm8", "ToolButton1", TextOf::Hint},
    {"lm9", "ToolButton38", TextOf::Hint},
    {"lm10", "ToolButton2", TextOf::Hint},
    {"lm11", "ToolButton4", TextOf::Hint},
    {"lm12", "ToolButton9", TextOf::Hint},
    {"lm13", "ToolButton19", TextOf::Hint},
    {"lm14", "ToolButton8", TextOf::Hint},
    {"lm15", "ToolButton6", TextOf::Hint},
    {"lm16", "ToolButton22", TextOf::Hint},
    {"lm17", "ToolButton16", TextOf::Hint},
    {"lm18", "ToolButton25", TextOf::Hint},
    {"lm19", "ToolButton28", TextOf::Hint},
    {"lm20", "ToolButton14", TextOf::Hint},
    {"lm21", "ToolButton27", TextOf::Hint},
    {"lm22", "TabSheet1", TextOf::Tab},
    {"lm23", "ToolButton51", TextOf::Hint},
    {"lm24", "ToolButton32", TextOf::Hint},
    {"lm25", "ToolButton21", TextOf::Hint},
    {"lm26", "ToolButton70", TextOf::Hint},
    {"lm27", "ToolButton53", TextOf::Hint},
    {"lm28", "ToolButton83", TextOf::Hint},
    {"lm29", "ToolButton74", TextOf::Hint},
    {"lm30", "ToolButton75", TextOf::Hint},
    {"lm31", "TabSheet2", TextOf::Tab},
    {"lm32", "ToolButton24", TextOf::Hint},
    {"lm33", "ToolButton29", TextOf::Hint},
    {"lm34", "ToolButton50", TextOf::Hint},
    {"lm35", "ToolButton39", TextOf::Hint},
    {"lm36", "ToolButton61", TextOf::Hint},
    {"lm37", "ToolButton42", TextOf::Hint},
    {"lm38", "ToolButton62", TextOf::Hint},
    {"lm39", "ToolButton43", TextOf::Hint},
    {"lm40", "ToolButton44", TextOf::Hint},
    {"lm41", "ToolButton45", TextOf::Hint},
    {"lm42", "ToolButton47", TextOf::Hint},
    {"lm43", "ToolButton48", TextOf::Hint},
    {"lm44", "ToolButton49", TextOf::Hint},
    {"lm45", "ToolButton3", TextOf::Hint},
    {"lm46", "TabSheet4", TextOf::Tab},
    {"lm47", "ToolButton68", TextOf::Hint},
    {"lm48", "ToolButton56", TextOf::Hint},
    {"lm49", "TabSheet5", TextOf::Tab},
    {"lm50", "ToolButton41", TextOf::Hint},
    {"lm58", "ViewMenu", TextOf::Caption},
    {"lm59", "Scale11Item", TextOf::Caption},
    {"lm60", "ArrangeItem", TextOf::Caption},
    {"lm61", "ReportsItem", TextOf::Caption},
    {"lm62", "ChoosePieceItem", TextOf::Caption},
    {"lm63", "ChooseSetItem", TextOf::Caption},
    {"lm64", "ClearSelectionItem", TextOf::Caption},
    {"lm65", "InvertSelectionItem", TextOf::Caption},
    {"lm66", "SaveBmpItem", TextOf::Caption},
    {"lm67", "TurnMenu", TextOf::Caption},
    {"lm68", "RotateItem", TextOf::Caption},
    {"lm69", "HorzPntsItem", TextOf::Caption},
    {"lm70", "VertPntsItem", TextOf::Caption},
    {"lm71", "Rot2PntsItem", TextOf::Caption},
    {"lm72", "SymmetryItem", TextOf::Caption},
    {"lm73", "MirrorXItem", TextOf::Caption},
    {"lm74", "MirrorYItem", TextOf::Caption},
    {"lm75", "MirrorPntsItem", TextOf::Caption},
    {"lm76", "ZeroRotationItem", TextOf::Caption},
    {"lm77", "NullSymmetryItem", TextOf::Caption},
    {"lm78", "InfoMenu", TextOf::Caption},
    {"lm79", "SizeTableItem", TextOf::Caption},
    {"lm80", "SpecificationItem", TextOf::Caption},
    {"lm81", "ReportSizesItem", TextOf::Caption},
    {"lm82", "SetsItem", TextOf::Caption},
    {"lm83", "SetsShrinkItem", TextOf::Caption},
    {"lm84", "MetricsItem", TextOf::Caption},
    {"lm85", "PrintPiecesItem", TextOf::Caption},
    {"lm86", "GradingProtocolItem", TextOf::Caption},
    {"lm87", "ModelTestItem", TextOf::Caption},
    {"lm88", "Action1", TextOf::Hint},
    {"lm89", "Action2", TextOf::Hint},
    {"lm90", "Action4", TextOf::Hint},
    {"lm91", "Action5", TextOf::Hint},
    {"lm92", "Action6", TextOf::Hint},
    {"lm93", "Action7", TextOf::Hint},
    {"lm94", "Action8", TextOf::Hint},
    {"lmx101", "ToolButton76", TextOf::Hint},
    {"lmx102", "ToolButton77", TextOf::Hint},
    {"lmx103", "ToolButton78", TextOf::Hint},
    {"lmx104", "ToolButton79", TextOf::Hint},
    {"lmx107", "ToolButton80", TextOf::Hint},
    {"lmx107", "ToolButton88", TextOf::Hint},
    {"lmx108", "ModelMenu", TextOf::Caption},
    {"lmx109", "OpenItem", TextOf::Caption},
    {"lmx110", "ImportItem", TextOf::Caption},
    {"lmx111", "ToolButton82", TextOf::Hint},
    {"lmx112", "GridItem", TextOf::Caption},
    {"lmx113", "RulerItem", TextOf::Caption},
    {"lmx114", "ChooseUnitItem", TextOf::Caption},
    {"lmx117", "ExitItem", TextOf::Caption},
    {"lmx118", "SelectAllItem", TextOf::Caption},
    {"lmx122", "TabSheet3", TextOf::Tab},
    {"lmx123", "ToolButton40", TextOf::Hint},
    {"lmx124", "ToolButton85", TextOf::Hint},
    {"lmx125", "ToolButton87", TextOf::Hint},
    {"lmx126", "ToolButton90", TextOf::Hint},
};

} // namespace

static void SetButtonHint(QToolButton *b, const QString &hint);

// The mode is used directly as an index, so the rows of Modes must stay in the order of
// progmodetype and a new mode needs its row at the same place.
const TViewerMode &ViewerMode(progmodetype m)
{
    return Modes[size_t(m)];
}

// ---- creation ---------------------------------------------------------------------------------------------

Tcfview::Tcfview(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("cfview"));
    setWindowTitle(QStringLiteral("Просмотр изделий"));
    // The form's own model record. It is made before m, which is attached to it further down, and
    // it stays the same object for the viewer's life: AssignPos replaces the contents, not the
    // pointer.
    cm = std::make_unique<ModXY>();
    InitModelRec(cm->md, false);

    auto *central = new QWidget(this);
    setCentralWidget(central);
    PageControl1 = new QTabWidget(central);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    StatusBar2 = new TRulerBar(central);
    StatusBar2->setObjectName(QStringLiteral("StatusBar2"));
    StatusBar2->setFixedHeight(20);
    StatusBar3 = new TRulerBar(central);
    StatusBar3->setObjectName(QStringLiteral("StatusBar3"));
    StatusBar3->setFixedWidth(20);
    ScrollBox1 = new QScrollArea(central);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    PaintBox1 = new TPaintBox;
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    ScrollBox1->setWidget(PaintBox1);
    StatusBar1 = new TPanelBar(central);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    // Panel 4 carries the prompt of the tool mode, panel 0 the size line, and panels 2 and 3
    // angles and percentages. SetToolMode empties them all, so a text meant to stay has to be
    // written after it.
    StatusBar1->Panels.resize(5);
    const int32_t widths[] = {300, 100, 100, 100, 500};
    for (size_t k = 0; k < 5; ++k)
        StatusBar1->Panels[k].Width = widths[k];
    StatusBar1->setToolTip(QStringLiteral("Строка состояния"));

    // The top ruler sits in column 1 and the left ruler in row 1, with the corner cell empty, so
    // each ruler runs exactly along the scroll box and takes no room when hidden.
    auto *desk = new QGridLayout;
    desk->setSpacing(0);
    desk->addWidget(StatusBar2, 0, 1);
    desk->addWidget(StatusBar3, 1, 0);
    desk->addWidget(ScrollBox1, 1, 1);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PageControl1);
    layout->addLayout(desk, 1);
    layout->addWidget(StatusBar1);
    // The two browse buttons belong to no layout: they float over the desk, PlaceBrowseButtons
    // sets their position and RefreshView decides when they show.
    ButtonPrev = new QPushButton(QStringLiteral("<"), central);
    ButtonPrev->setObjectName(QStringLiteral("ButtonPrev"));
    ButtonNext = new QPushButton(QStringLiteral(">"), central);
    ButtonNext->setObjectName(QStringLiteral("ButtonNext"));
    for (QPushButton *b : {ButtonPrev, ButtonNext}) {
        b->setFixedSize(24, 40);
        b->hide();
    }
    connect(ButtonPrev, &QPushButton::clicked, this, [this] { BrowseClick(-1); });
    connect(ButtonNext, &QPushButton::clicked, this, [this] { BrowseClick(1); });

    // LocalizeViewer finds controls by object name, so it has to come after both build steps. The
    // handlers connected there use m, which does not exist yet; they run on user actions, after
    // the constructor is done.
    BuildToolBars();
    BuildMenus();
    LocalizeViewer();

    LastShowType = ShowDetMirror;
    // Made after the scroll box, paint box and status bar, which it is given to draw on. It is
    // then attached to cm before anything can ask it to paint.
    m = std::make_unique<TFusWindow>(ScrollBox1, PaintBox1, StatusBar1);
    m->AttachXY(cm.get());
    m->SetForm(this);
    InitDlgProcessor(cm->md.dp);
    // A paint event runs the same RefreshView as the commands do. RefreshView asks the box whether
    // it is painting, so that a paint does not request the next one without end.
    PaintBox1->OnPaint = [this] { RefreshView(); };
    PaintBox1->OnMouseDown = [this](TMouseButton b, TShiftState s, int32_t x, int32_t y) {
        PaintBox1MouseDown(b, s, x, y);
    };
    PaintBox1->OnMouseMove = [this](TShiftState s, int32_t x, int32_t y) { PaintBox1MouseMove(s, x, y); };
    PaintBox1->OnMouseUp = [this](TMouseButton b, TShiftState s, int32_t x, int32_t y) {
        PaintBox1MouseUp(b, s, x, y);
    };
    // The form has had the key before the desk (see eventFilter); what it left stops here rather than scroll
    // the scroll box around the desk.
    PaintBox1->OnKeyDown = [](int32_t, TShiftState) { return true; };
    PaintBox1->OnMouseWheel = [this](int32_t delta) {
        m->MouseWheel(delta);
        return m->Handled;
    };

    ModelMenu->menuAction()->setVisible(false);
    for (int32_t n : {71, 74, 75})
        SetButtonVisible(n, false);
    // Limits the tab widget to one row of buttons plus the tab bar, leaving the rest of the height
    // to the desk. The hint of ToolBar1 is usable here because its buttons have been added
    // already.
    PageControl1->setMaximumHeight(ToolBar1->sizeHint().height() +
                                   PageControl1->tabBar()->sizeHint().height() + 8);

    SetCurrentTab(TViewerTab::Product);
    cmode = progmodetype::FindMove;
    // ApplyGridAndRuler reads the check marks of these two items and not the settings, so the
    // settings must be copied into the items before the first refresh.
    Item("GridItem")->setChecked(m->stp.ShowGrid);
    Item("RulerItem")->setChecked(m->stp.slider);
    m->SetSlider(TSliderStyle::slHorz, StatusBar2);
    m->SetSlider(TSliderStyle::slVert, StatusBar3);
    // This tab gets no buttons in BuildToolBars, and it is kept out of sight.
    PageControl1->setTabVisible(int(TViewerTab::Technologist), false);
    StatusPopup = new QMenu(this);
    StatusBar1->PopupMenu = StatusPopup;
    // The drawing window fills the status bar's popup menu and also handles what is chosen in it.
    m->FormStbPopup(StatusPopup, [this](QAction *a) { m->PPMHandler(a); });
    UpdateRuleLabelButton();
    SetViewerCaption(QStringLiteral("*"), 0);
    // With its title bar the window fits a laptop's screen above the desktop's panel.
    resize(1000, 660);

    // The window system gives the focus back to the viewer when one of its dialogs closes, after the command
    // that opened it has gone on; the viewer was the focused form all along, so that is no activation of the
    // viewer (which would enter the tool mode again and leave, say, the graded view just chosen).
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *w) {
        // No window has the focus for a moment while it passes from one to another, and the
        // viewer's own window is where it arrives. Neither may overwrite the flag, which
        // changeEvent has yet to read.
        if (!w || w == windowHandle())
            return;
        bool own = false;
        // A modal window counts as the viewer's own when the viewer stands anywhere up its chain
        // of transient parents, so a message opened from a dialog counts too. Modeless windows
        // leave the flag false, and coming back from them is a real activation.
        if (w->modality() != Qt::NonModal)
            for (const QWindow *p = w->transientParent(); p && !own; p = p->transientParent())
                own = p == windowHandle();
        backFromDialog_ = own;
    });

    // The form sees every key before the control that has the focus, whichever it is: the scroll box would
    // scroll by the arrows and pages, the tab bar step its tabs, a button move the focus.
    for (QWidget *w : findChildren<QWidget *>())
        if (w->focusPolicy() != Qt::NoFocus && w->window() == this)
            w->installEventFilter(this);
}

Tcfview::~Tcfview()
{
    // The measured-length table points into this viewer's window and model.
    if (findChild<Tcfmod28 *>(QString(), Qt::FindDirectChildrenOnly))
        Freecfmod28();
    // The window draws on controls this form owns: it goes first.
    m.reset();
}

// The number n makes the object name, so 19 becomes "ToolButton19". ToolButton, LocalizeViewer and
// the rest of the form find the button by that name, so a number must not be given twice. Buttons
// are checkable unless told otherwise; one-shot commands pass false.
QToolButton *Tcfview::AddButton(QToolBar *bar, int32_t n, const QString &hint,
                                const std::function<void()> &click, bool checkable)
{
    auto *b = new QToolButton(bar);
    b->setObjectName(QStringLiteral("ToolButton%1").arg(n));
    b->setCheckable(checkable);
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->addWidget(b);
    // Comes after addWidget, because the hint is also written to the action that the tool bar
    // makes for the button.
    SetButtonHint(b, hint);
    connect(b, &QToolButton::clicked, this, click);
    return b;
}

// Sets the hint everywhere it shows: tool tip, text, letter picture and the tool bar's action. For
// example "&Печать деталей" gives a picture with "Пе", since the accelerator mark is dropped
// before the first two letters are taken.
static void SetButtonHint(QToolButton *b, const QString &hint)
{
    b->setToolTip(hint);
    b->setText(hint);
    // Our buttons have no pictures of their own: the first letters of the hint stand in for one.
    QPixmap picture(24, 24);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    QFont font = painter.font();
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, QString(hint).remove(u'&').trimmed().left(2));
    // The painter has to release the pixmap before the icon takes it.
    painter.end();
    b->setIcon(QIcon(picture));
    if (auto *bar = qobject_cast<QToolBar *>(b->parentWidget()))
        for (QAction *a : bar->actions())
            if (bar->widgetForAction(a) == b)
                a->setToolTip(hint);
}

// The name serves Item and LocalizeViewer. A menu click and the shortcut both arrive as triggered,
// so they take the same path.
QAction *Tcfview::AddItem(QMenu *menu, const char *name, const QString &text,
                          const std::function<void()> &click, const QKeySequence &key)
{
    QAction *a = menu->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty()) {
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
    }
    connect(a, &QAction::triggered, this, click);
    return a;
}

// Gives null for a number that has no button. Callers use the result without a test, so a number
// may be used only once BuildToolBars has made its button.
QToolButton *Tcfview::ToolButton(int32_t n) const
{
    return findChild<QToolButton *>(QStringLiteral("ToolButton%1").arg(n));
}

void Tcfview::SetButtonVisible(int32_t n, bool on)
{
    // A tool bar shows its widgets by their actions.
    QToolButton *b = ToolButton(n);
    if (auto *bar = qobject_cast<QToolBar *>(b->parentWidget()))
        for (QAction *a : bar->actions())
            if (bar->widgetForAction(a) == b)
                a->setVisible(on);
}

// Finds menu items as well as the form's own actions, Action1 to Action8. As with ToolButton, an
// unknown name gives null and callers do not test for it.
QAction *Tcfview::Item(const char *name) const
{
    return findChild<QAction *>(QString::fromLatin1(name));
}

void Tcfview::BuildToolBars()
{
    using M = progmodetype;
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    addToolBar(ToolBar1);
    QToolBar *bar = ToolBar1;
    AddButton(bar, 71, QStringLiteral("Открыть"), [] {});
    // Works as a switch: the first click enters ForceMove, and a click while in that mode goes
    // back to the ordinary view of the current tab.
    AddButton(bar, 7, QStringLiteral("Движение"), [this] {
        if (cmode == M::ForceMove)
            PageShowType();
        else
            SetToolMode(M::ForceMove, 7);
    });
    AddButton(bar, 10, QStringLiteral("Выбор"), [this] { m->StartSelectDet(10); });
    AddButton(
        bar, 72, QStringLiteral("Выбрать"),
        [this] {
            if (ApplySelection())
                Panorama();
        },
        false);
    AddButton(bar, 30, QStringLiteral("Совместить в точке"), [this] { SetToolMode(M::ConnectDet, 30); });
    AddButton(bar, 2, QStringLiteral("Окно"), [this] { m->StartZoom(2); });
    AddButton(
        bar, 38, QStringLiteral("Увеличть масштаб"), [this] { m->ViewLarger(); }, false);
    AddButton(
        bar, 1, QStringLiteral("Уменьшить масштаб"), [this] { m->ViewSmaller(); }, false);
    AddButton(
        bar, 4, QStringLiteral("Панорама"), [this] { Panorama(); }, false);
    AddButton(bar, 9, QStringLiteral("Выбор размера"), [this] { ChooseSize(); });
    // The button's state is copied to cm->wsew, which UpdateCommands later copies back to the
    // button. The seams have to be built or cleared before the refresh, which draws what the
    // positions then hold.
    AddButton(bar, 19, QStringLiteral("Швы"), [this] {
        cm->wsew = ToolButton(19)->isChecked();
        if (cm->wsew)
            m->pos->BuildAllSews();
        else
            m->pos->ClearAllSews();
        RefreshView();
    });
    AddButton(bar, 8, QStringLiteral("Длина припусков"), [this] {
        m->MeasureMargin = ToolButton(8)->isChecked();
        RefreshView();
    });
    AddButton(bar, 6, QStringLiteral("Тип раскраски"), [this] { ColourTypeClick(); });
    AddButton(bar, 22, QStringLiteral("Длины участков"), [this] {
        m->stp.DrawLen = ToolButton(22)->isChecked();
        RefreshView();
    });
    AddButton(bar, 16, QStringLiteral("Измерение"), [this] { m->StartMeasure(16); });
    AddButton(bar, 25, QStringLiteral("Измерение линий"), [this] { m->StartMeasureLine(25); });
    AddButton(
        bar, 83, QStringLiteral("Печать деталей"), [this] { PrintPiecesClick(); }, false);
    AddButton(
        bar, 14, QStringLiteral("Вывод на плоттер"),
        [this] {
            if (SendPlotModHook && m->pos->NADOnScr() > 0)
                SendPlotModHook(this, *m->pos);
        },
        false);
    // Only forwards to Action8, which is made at the end of this method. That works because the
    // action is looked up at the click and not now.
    AddButton(
        bar, 15, QStringLiteral("Установки"), [this] { Item("Action8")->trigger(); }, false);
    AddButton(
        bar, 28, QStringLiteral("Цвета"), [this] { ColoursClick(); }, false);
    AddButton(
        bar, 27, QStringLiteral("Выход"), [this] { close(); }, false);

    const QString tabNames[] = {QStringLiteral("Изделие"),  QStringLiteral("Повороты"),
                                QStringLiteral("Точки"),    QStringLiteral("Градация"),
                                QStringLiteral("Трикотаж"), QStringLiteral("Технолог")};
    std::array<QToolBar *, 6> bars{};
    // Page order is a rule here: CurrentTab and SetCurrentTab convert between page index and
    // TViewerTab by a plain cast. Object names count from 1 and the bars go on after ToolBar1, so
    // t = 0 gives TabSheet1 with ToolBar2.
    for (size_t t = 0; t < 6; ++t) {
        auto *page = new QWidget;
        page->setObjectName(QStringLiteral("TabSheet%1").arg(t + 1));
        bars[t] = new QToolBar(page);
        bars[t]->setObjectName(QStringLiteral("ToolBar%1").arg(t + 2));
        auto *l = new QHBoxLayout(page);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(bars[t]);
        PageControl1->addTab(page, tabNames[t]);
        tabPages[t] = page;
    }
    // Connected after the loop, so that adding the first page, which makes it the current one,
    // does not start a page change.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });

    bar = bars[size_t(TViewerTab::Product)];
    AddButton(
        bar, 90, QStringLiteral("Specification"),
        [this] {
            if (ViewerTextReportHook)
                ViewerTextReportHook(*this, 3);
        },
        false);
    AddButton(
        bar, 82, QStringLiteral("Текст"), [this] { TextClick(); }, false);
    AddButton(bar, 77, QStringLiteral("Создать группу"), [this] { m->StartCreateGroup(true, 77); });
    AddButton(bar, 78, QStringLiteral("Отменить группу"), [this] { m->StartDestroyGroup(true, 78); });
    AddButton(bar, 79, QStringLiteral("Убрать деталь из группы"),
              [this] { m->StartDestroyGroup(false, 79); });
    AddButton(bar, 76, QStringLiteral("Свойства детали"), [this] { SetToolMode(M::DetInf, 76); });
    AddButton(
        bar, 21, QStringLiteral("Швы"), [this] { SetShowMode(ShowSew); }, false);
    AddButton(
        bar, 70, QStringLiteral("Маркировка"), [this] { MarkingClick(); }, false);
    AddButton(
        bar, 53, QStringLiteral("Отобразить длины"), [this] { ShowLengthTable(true); }, false);
    AddButton(bar, 80, QStringLiteral("Атрибуты точек"), [this] { PointAttributesCommand(80); });
    AddButton(
        bar, 51, QStringLiteral("Транзит деталей"), [this] { AddTransit(*m); }, false);
    AddButton(
        bar, 32, QStringLiteral("Добавить в рабочее изделие"), [this] { AddTMPMod(*m); }, false);
    AddButton(
        bar, 74, QStringLiteral("Восстановить спецификацию"), [] {}, false);
    AddButton(
        bar, 75, QStringLiteral("Записать спецификацию"), [] {}, false);
    AddButton(
        bar, 89, QStringLiteral("AutoCAD"), [this] { AutoCADClick(); }, false);

    bar = bars[size_t(TViewerTab::Turns)];
    AddButton(
        bar, 24, QStringLiteral("Выбор точки: <"), [this] { m->ShowNextPoint(-1); }, false);
    AddButton(
        bar, 29, QStringLiteral("Выбор точки: >"), [this] { m->ShowNextPoint(1); }, false);
    AddButton(bar, 50, QStringLiteral("Активная точка"), [this] { SetToolMode(M::ShowPoint, 50); });
    AddButton(bar, 39, QStringLiteral("Поворот"), [this] { SetToolMode(M::RotateMode, 39); });
    AddButton(bar, 61, QStringLiteral("Поворот по 2-м точкам"), [this] { SetToolMode(M::Rot2Pnts, 61); });
    AddButton(bar, 42, QStringLiteral("Горизонтально линии"), [this] { SetToolMode(M::SetHorzLine, 42); });
    AddButton(bar, 62, QStringLiteral("Вертикально линии"), [this] { SetToolMode(M::SetVertLine, 62); });
    AddButton(bar, 43, QStringLiteral("Зеркально линии"), [this] { SetToolMode(M::SetMirrorLine, 43); });
    AddButton(bar, 44, QStringLiteral("Зеркально: X (Ctrl-X)"), [this] { SetToolMode(M::MirrorX, 44); });
    AddButton(bar, 45, QStringLiteral("Зеркально: Y (Ctrl-Y)"), [this] { SetToolMode(M::MirrorY, 45); });
    AddButton(bar, 47, QStringLiteral("Совместить в точке"), [this] { SetToolMode(M::ConnectDet, 47); });
    AddButton(bar, 48, QStringLiteral("Совместить поворотом"), [this] { SetToolMode(M::ConRotDet, 48); });
    // Keeps the tool mode and changes only the mode of the drawing window. SetToolMode goes first,
    // since it begins by resetting the window with NullMode.
    AddButton(bar, 49, QStringLiteral("Вращение"), [this] {
        SetToolMode(cmode, 49);
        m->SetMode(mode::FindVRot);
    });
    AddButton(
        bar, 3, QStringLiteral("Обнулить поворот"), [this] { ZeroRotation(); }, false);

    bar = bars[size_t(TViewerTab::Points)];
    AddButton(
        bar, 40, QStringLiteral("Предыдущая точка"),
        [this] {
            if (m->arrowonscr)
                m->ShowNextPoint(-1);
        },
        false);
    AddButton(
        bar, 85, QStringLiteral("Следующая точка"),
        [this] {
            if (m->arrowonscr)
                m->ShowNextPoint(1);
        },
        false);
    AddButton(bar, 87, QStringLiteral("Участки"), [this] { SetToolMode(M::FindPart, 87); });
    AddButton(bar, 88, QStringLiteral("Атрибуты точек"), [this] { PointAttributesCommand(88); });

    bar = bars[size_t(TViewerTab::Grading)];
    // Makes a form-wide action and, when button is above 0, a tool button that triggers it. The
    // bar is captured by value while it is the Grading bar, so the buttons made through this
    // helper land on that tab. With button 0 the action is reached by its shortcut or by other
    // code.
    auto action = [this, bar](const char *name, const QString &hint, const QKeySequence &key, int32_t button,
                              const std::function<void()> &run) {
        auto *a = new QAction(hint, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(hint);
        if (!key.isEmpty())
            a->setShortcut(key);
        // No menu holds these actions; adding them to the form is what makes their shortcuts work.
        addAction(a);
        connect(a, &QAction::triggered, this, run);
        if (button > 0) {
            QToolButton *b = AddButton(
                bar, button, hint, [a] { a->trigger(); }, false);
            // The button shows its action's text as LocalizeViewer leaves it.
            connect(a, &QAction::changed, b, [a, b] { SetButtonHint(b, a->toolTip()); });
        }
    };
    action("Action1", QStringLiteral("Предыдущий размер"), {}, 36, [this] { m->ChangeGRDSize(-1); });
    action("Action2", QStringLiteral("Следующий размер"), {}, 37, [this] { m->ChangeGRDSize(1); });
    action("Action6", QStringLiteral("Градации"), QKeySequence(Qt::Key_F11), 34, [this] { ShowGrading(); });
    action("Action4", QStringLiteral("Выбор размеров"), {}, 35, [this] { ChooseGradedSizes(); });
    action("Action7", QStringLiteral("Выбор размера"), {}, 31, [this] { ChooseGradedSize(); });
    AddButton(
        bar, 68, QStringLiteral("Восстановить градацию"),
        [this] {
            // Clears all the slots and not just those up to PieceCount, so no zeroing mark stays
            // behind in an unused slot.
            for (int32_t i = 1; i <= ModelPositionSlots; ++i)
                m->pos->p[size_t(i)].zeroingrul = 0;
            RefreshView();
        },
        false);
    AddButton(
        bar, 84, QString(), [this] { RuleLabelClick(); }, false);
    action("Action5", QStringLiteral("Просмотр правила"), {}, 58,
           [this] { SetToolMode(progmodetype::RuleTOShow, 58); });
    AddButton(
        bar, 56, QStringLiteral("Отобразить длины"), [this] { ShowLengthTable(false); }, false);
    // The helper makes plain push buttons, but this one stands for a tool mode and has to be able
    // to stay pressed while the mode is on.
    ToolButton(58)->setCheckable(true);

    AddButton(
        bars[size_t(TViewerTab::Knit)], 41, QStringLiteral("Площади переплетений"),
        [this] { ShowModelReport(4); }, false);

    // F12 brings the host's window forward; a viewer without a parent does nothing.
    action("Action3", QStringLiteral("Окно технологии"), QKeySequence(Qt::Key_F12), 0, [this] {
        if (QWidget *host = parentWidget())
            host->activateWindow();
    });
    action("Action8", QStringLiteral("Установки"), QKeySequence(Qt::Key_F2), 0, [this] { SettingsClick(); });
    QAction *settings = Item("Action8");
    QToolButton *b15 = ToolButton(15);
    // Button 15 was made apart from its action, so the link that keeps its hint equal to the
    // action's is made by hand here.
    connect(settings, &QAction::changed, b15, [settings, b15] { SetButtonHint(b15, settings->toolTip()); });
}

void Tcfview::BuildMenus()
{
    using M = progmodetype;
    QMenuBar *bar = menuBar();
    ModelMenu = bar->addMenu(QStringLiteral("Изделие"));
    // The object name goes to the menu's action, because LocalizeViewer looks for an action of
    // that name to set the caption on.
    ModelMenu->menuAction()->setObjectName(QStringLiteral("ModelMenu"));
    AddItem(ModelMenu, "OpenItem", QStringLiteral("Открыть"), [] {});
    AddItem(ModelMenu, "ImportItem", QStringLiteral("Импорт"), [] {});
    AddItem(ModelMenu, "SaveBmpItem", QStringLiteral("&Запись в файл"), [] {});
    AddItem(ModelMenu, "ExitItem", QStringLiteral("Выход"), [this] { close(); });

    ViewMenu = bar->addMenu(QStringLiteral("Вид"));
    ViewMenu->menuAction()->setObjectName(QStringLiteral("ViewMenu"));
    AddItem(ViewMenu, "Scale11Item", QStringLiteral("Масштаб: 1:1"), [this] { m->SetScale1(); });
    // The handler of both items is a mere refresh: the click has already changed the check mark,
    // and ApplyGridAndRuler reads it from there.
    for (const char *name : {"GridItem", "RulerItem"}) {
        QAction *a =
            AddItem(ViewMenu, name, QString::fromUtf8(qstrcmp(name, "GridItem") == 0 ? "Сетка" : "Линейка"),
                    [this] { RefreshView(); });
        a->setCheckable(true);
    }
    AddItem(ViewMenu, "ArrangeItem", QStringLiteral("&Упорядочить детали"), [this] {
        ArrangePieces();
        Panorama();
    });
    AddItem(
        ViewMenu, "SelectAllItem", QStringLiteral("Выделить все"), [this] { SelectAllPieces(); },
        QKeySequence(Qt::CTRL | Qt::Key_A));
    AddItem(ViewMenu, "ChoosePieceItem", QStringLiteral("Выбор детали"), [this] { ChoosePiece(); });
    AddItem(ViewMenu, "ChooseSetItem", QStringLiteral("&Выбор комплекта"), [this] { ChooseSet(); });
    AddItem(ViewMenu, "ChooseUnitItem", QStringLiteral("Выбор узла"), [this] { ChooseUnit(); });
    AddItem(
        ViewMenu, "ClearSelectionItem", QStringLiteral("&Отменить выбор"), [this] { ClearSelection(); },
        QKeySequence(Qt::CTRL | Qt::Key_Q));
    AddItem(ViewMenu, "InvertSelectionItem", QStringLiteral("&Поменять выбор"),
            [this] { InvertSelection(); });

    TurnMenu = bar->addMenu(QStringLiteral("Поворот"));
    TurnMenu->menuAction()->setObjectName(QStringLiteral("TurnMenu"));
    // The keys named in the caption are handled in FormKeyDown and are no shortcut of this item.
    // The item enters the mode in which a click opens the angle dialog.
    AddItem(TurnMenu, "RotateItem", QStringLiteral("Поворот:        Ctrl-R / R"),
            [this] { SetToolMode(M::RotateModeAng, 0); });
    AddItem(TurnMenu, "HorzPntsItem", QStringLiteral("Горизонтально 2-х точек"),
            [this] { SetToolMode(M::SetHorzPnts, 0); });
    AddItem(TurnMenu, "VertPntsItem", QStringLiteral("Вертикально 2-х точек"),
            [this] { SetToolMode(M::SetVertPnts, 0); });
    AddItem(TurnMenu, "Rot2PntsItem", QStringLiteral("Поворот по 2-м точкам"),
            [this] { SetToolMode(M::Rot2Pnts, 0); });
    AddItem(
        TurnMenu, "SymmetryItem", QStringLiteral("Симметрия "), [this] { SetToolMode(M::SymmetryMode, 0); },
        QKeySequence(Qt::CTRL | Qt::Key_S));
    AddItem(
        TurnMenu, "MirrorXItem", QStringLiteral("Зеркально X "), [this] { SetToolMode(M::MirrorX, 0); },
        QKeySequence(Qt::CTRL | Qt::Key_X));
    AddItem(
        TurnMenu, "MirrorYItem", QStringLiteral("Зеркально Y "), [this] { SetToolMode(M::MirrorY, 0); },
        QKeySequence(Qt::CTRL | Qt::Key_Y));
    AddItem(TurnMenu, "MirrorPntsItem", QStringLiteral("Зеркально 2-х точек"),
            [this] { SetToolMode(M::SetMirrorPnts, 0); });
    AddItem(TurnMenu, "ZeroRotationItem", QStringLiteral("Обнулить поворот"), [this] { ZeroRotation(); });
    AddItem(TurnMenu, "NullSymmetryItem", QStringLiteral("Отменить симметрию"), [this] {
        m->pos->ADNullSymm(true);
        RefreshView();
    });

    InfoMenu = bar->addMenu(QStringLiteral("Информация"));
    InfoMenu->menuAction()->setObjectName(QStringLiteral("InfoMenu"));
    // The usual order for reports: the report window first, by form number, and the text report,
    // by kind, if the window did not run. The two numberings differ: form 1 here matches text kind
    // 0.
    AddItem(InfoMenu, "SizeTableItem", QStringLiteral("Таблица размеров"), [this] {
        if (!RunReportWindow(1) && ViewerTextReportHook)
            ViewerTextReportHook(*this, 0);
    });
    AddItem(InfoMenu, "SpecificationItem", QStringLiteral("Спецификация"), [this] { ShowModelReport(3); });
    // The chosen sizes go into idp, which the reports and the length table read. SetCurrentSize
    // and FormActivate overwrite idp from the model's dp, so the choice holds until one of them
    // runs.
    AddItem(InfoMenu, "ReportSizesItem", QStringLiteral("Размеры в информации "),
            [this] { SizeChooser().SelectSizes(cm->md.sz, idp); });
    AddItem(InfoMenu, "SetsItem", QStringLiteral("Комплекты"), [this] { ShowModelReport(2); });
    AddItem(InfoMenu, "SetsShrinkItem", QStringLiteral("Комплекты с усадкой"), [this] { SetsShrinkClick(); });
    AddItem(InfoMenu, "MetricsItem", QStringLiteral("&Метрики"), [this] { ShowModelReport(1); });
    AddItem(InfoMenu, "PrintPiecesItem", QStringLiteral("&Печать деталей"), [this] { PrintPiecesClick(); });
    AddItem(InfoMenu, "GradingProtocolItem", QStringLiteral("Протокол градации"), [this] {
        if (!RunReportWindow(6) && ViewerTextReportHook)
            ViewerTextReportHook(*this, 5);
    });
    AddItem(InfoMenu, "ModelTestItem", QStringLiteral("Тест изделия"), [this] {
        if (!RunReportWindow(7) && ViewerTextReportHook)
            ViewerTextReportHook(*this, 6);
    });
    AddItem(InfoMenu, "ReportsItem", QStringLiteral("Отчеты"), [this] { ReportsClick(); });
}

// Gives each control of the table its text by key, with the control's present text as the default.
// Names are looked up among the tabs, then actions, then widgets; a name that matches nothing is
// passed over.
void Tcfview::LocalizeViewer()
{
    for (const TViewerText &t : ViewerTexts) {
        const QString name = QString::fromLatin1(t.control);
        const QString key = QString::fromLatin1(t.key);
        if (t.kind == TextOf::Tab) {
            // A tab's caption belongs to the tab widget and not to the page, so the page is found
            // by name and the caption set by its index.
            for (int i = 0; i < PageControl1->count(); ++i)
                if (PageControl1->widget(i)->objectName() == name)
                    PageControl1->setTabText(i, PatternMsg(key, PageControl1->tabText(i)));
        } else if (QAction *a = findChild<QAction *>(name)) {
            if (t.kind == TextOf::Hint)
                a->setToolTip(PatternMsg(key, a->toolTip()));
            else
                a->setText(PatternMsg(key, a->text()));
        } else if (QWidget *w = findChild<QWidget *>(name)) {
            // A tool button goes through SetButtonHint, so that its letter picture is redrawn from
            // the new text as well.
            if (auto *b = qobject_cast<QToolButton *>(w))
                SetButtonHint(b, PatternMsg(key, b->toolTip()));
            else
                w->setToolTip(PatternMsg(key, w->toolTip()));
        }
    }
}

// ---- the host's operations --------------------------------------------------------------------------------

void Tcfview::AssignPos(const ModXY &cm0, TMemMod &mod)
{
    *cm = cm0;
    // From here m works on the viewer's copy, whose contents have just been replaced. The host's
    // positions are then copied into pos, and pos->cm is set to the viewer's model whichever model
    // mod refers to.
    m->AttachXY(cm.get());
    m->pos->Assign(mod);
    m->pos->cm = cm.get();
    if (mod.cm) {
        // This refers to the model that mod points to and not to the viewer's copy. Its grading
        // choice starts from the viewer's dp and then takes the used flags of the size range: with
        // minsize 3 and maxsize 7, flags 3 to 7 are copied. The second bound keeps the index
        // inside the table.
        SizeRec &sz = mod.cm->md.sz;
        sz.grdp = cm->md.dp;
        for (int32_t s = sz.minsize; s <= sz.maxsize && s < SizeTableSlots; ++s)
            sz.grdp.usesize[size_t(s)] = sz.usesize[size_t(s)];
    }
    // Until a model has been handed over, changeEvent does not run FormActivate, which would
    // otherwise set up sizes and a title for an empty model.
    hosted_ = true;
    ReDraw();
}

// A visible viewer has to be laid out anew here, while a hidden one gets its Panorama from
// showEvent when show makes it visible.
void Tcfview::ShowModel()
{
    if (isMinimized())
        showNormal();
    else if (isVisible())
        Panorama();
    else
        show();
    activateWindow();
    raise();
}

void Tcfview::Panorama()
{
    // Nothing is lost by returning: showEvent calls Panorama once the window is on screen.
    if (!isVisible())
        return;
    // Goes back to the tab's ordinary mode and view, so a Panorama also ends the tool in hand. The
    // rulers are set next because they take room from the desk.
    PageShowType();
    ApplyGridAndRuler();
    m->Panorama();
    UpdateCommands();
}

void Tcfview::ReDraw()
{
    if (isVisible())
        PaintBox1->Invalidate();
}

void Tcfview::SetShowMode(showdettype s)
{
    m->SetShowType(s);
}

// ---- shared routines --------------------------------------------------------------------------------------

int32_t Tcfview::PieceCount() const
{
    // Piece numbers run from 1 to this count and index pos->p directly, while the records in md.d
    // start at 0, so piece i is d[i - 1]. The limit keeps loops inside the position slots when a
    // model has more pieces.
    return std::min<int32_t>(cm->md.ndet, ModelPositionSlots);
}

// Redraws the desk, then brings the browse buttons and cursor into line with it. It serves both
// the paint event and the commands that change something without needing a new layout.
void Tcfview::RefreshView()
{
    SetScreenCursor(crHourGlass);
    ApplyGridAndRuler();
    m->DoPaint();
    // Drawn outside a paint event, the picture is in the backing image only until the box is shown again.
    if (!PaintBox1->Painting())
        PaintBox1->update();
    const int32_t n = PieceCount();
    // The number of the piece on screen if there is exactly one, otherwise 0. With 5 pieces and
    // piece 1 alone on screen only the next button shows, with piece 5 only the previous one, and
    // with two pieces on screen neither.
    const int32_t one = m->pos->NADOnScr() == 1 ? m->pos->IOnScr() : 0;
    const bool browse = m->stp.showlr && n > 1 && one > 0;
    ButtonPrev->setVisible(browse && one > 1);
    ButtonNext->setVisible(browse && one < n);
    // The hourglass gives way to the cursor of the tool mode, not to whichever cursor was there
    // before.
    SetScreenCursor(NamedCursor(ViewerMode(cmode).cursor));
}

void Tcfview::ApplyGridAndRuler()
{
    // The menu items hold the truth about grid and ruler; the settings are copied into them at
    // creation and after the settings dialog.
    const bool ruler = Item("RulerItem")->isChecked();
    StatusBar2->setVisible(ruler);
    StatusBar3->setVisible(ruler);
    // Limited before the conversion to 16 bits, which would wrap: 70000 would become 4464, but is
    // held at 65535.
    m->SetGridStepX(uint16_t(ClampI(m->stp.GridstX, 0, 65535)));
    m->SetGridStepY(uint16_t(ClampI(m->stp.GridStY, 0, 65535)));
    m->SetGridOnScr(Item("GridItem")->isChecked());
}

TViewerTab Tcfview::CurrentTab() const
{
    return TViewerTab(PageControl1->currentIndex());
}

void Tcfview::SetCurrentTab(TViewerTab t)
{
    PageControl1->setCurrentIndex(int(t));
}

bool Tcfview::TabVisible(TViewerTab t) const
{
    return PageControl1->isTabVisible(int(t));
}

// Puts the viewer in the ordinary state of the current tab. SetToolMode goes first, because for
// FindMove it picks a show type of its own, which the tab's type then replaces.
void Tcfview::PageShowType()
{
    SetToolMode(progmodetype::FindMove, 0);
    showdettype s = ShowDetMirror;
    switch (CurrentTab()) {
    case TViewerTab::Grading:
        s = PntRule;
        break;
    case TViewerTab::Turns:
        s = ShowDetInner;
        break;
    case TViewerTab::Knit:
        s = ShowCPN;
        break;
    case TViewerTab::Points:
        s = ShowDetPnt;
        break;
    default:
        break;
    }
    SetShowMode(s);
    // The points tab rests in point picking rather than in moving. Since FindPnt is one of the
    // modes kept in MainMode, finished and cancelled commands return to it on this tab.
    if (CurrentTab() == TViewerTab::Points)
        SetToolMode(progmodetype::FindPnt, 0);
    LastShowType = s;
}

// True in the views that show pieces as they lie, without grading, rules or marking. The turning
// and mirroring menu items are enabled by this test, and it is part of the one for measuring.
bool Tcfview::PlainView() const
{
    const showdettype s = m->showtype;
    return s == ShowDetMirror || s == ShowSelectDet || s == ShowDetPnt || s == ShowDetInner;
}

// Derives the state of buttons, menu items and tabs from the model, the show type, the settings
// and the hooks. It keeps no memory of its own, so it can be called as often as wanted and must be
// called after one of these has changed.
void Tcfview::UpdateCommands()
{
    const showdettype s = m->showtype;
    const ModelRec &md = cm->md;
    const bool graded = s == DetGRD;
    for (const char *name : {"Action1", "Action2"})
        Item(name)->setEnabled(graded);
    ToolButton(36)->setEnabled(graded);
    ToolButton(37)->setEnabled(graded);
    // Plotting needs the hook that sends the pieces and also a plotter that the second hook
    // reports as configured.
    ToolButton(14)->setEnabled(SendPlotModHook && PlotterNotConfiguredHook && !PlotterNotConfiguredHook());
    const bool measure = PlainView() || graded || s == PntRule;
    ToolButton(16)->setEnabled(measure);
    ToolButton(25)->setEnabled(measure);
    // Setting the check mark from code does not emit clicked, so the button follows the model
    // without running its handler.
    ToolButton(19)->setChecked(cm->wsew);
    ToolButton(22)->setChecked(m->stp.DrawLen);
    ToolButton(24)->setEnabled(m->arrowonscr);
    ToolButton(29)->setEnabled(m->arrowonscr);
    // One piece with zeroed rules is enough to offer restoring the grading, so the search stops at
    // the first.
    bool zeroing = false;
    for (int32_t i = 1; i <= PieceCount() && !zeroing; ++i)
        zeroing = m->pos->p[size_t(i)].zeroingrul != 0;
    ToolButton(68)->setEnabled(zeroing);
    const bool sizes = SizeCount(md.sz) > 0;
    ToolButton(9)->setEnabled(sizes);
    for (const char *name : {"ReportSizesItem", "SizeTableItem", "GradingProtocolItem"})
        Item(name)->setEnabled(sizes);
    // Hiding the tab that is open makes the tab widget choose another, which comes back through
    // PageControl1Change.
    PageControl1->setTabVisible(int(TViewerTab::Grading), sizes);
    ToolButton(83)->setEnabled(Item("PrintPiecesItem")->isEnabled());
    for (const char *name : {"SetsItem", "ChooseSetItem", "SetsShrinkItem"})
        Item(name)->setEnabled(md.ncmp > 0);
    Item("ChooseUnitItem")->setEnabled(md.nunits > 0);
    const bool plain = PlainView();
    for (const char *name : {"HorzPntsItem", "VertPntsItem", "RotateItem", "SymmetryItem", "MirrorXItem",
                             "MirrorYItem", "MirrorPntsItem"})
        Item(name)->setEnabled(plain);
    PageControl1->setTabVisible(int(TViewerTab::Knit), m->stp.knitusing);
    ToolButton(82)->setEnabled(!m->pos->str.isEmpty());
    QToolButton *margin = ToolButton(8);
    SetButtonVisible(8, m->stp.allowanceusing);
    // When allowances are switched off the button goes and the measuring has to stop with it, or
    // the lengths would stay on with no button to remove them. Changing the check mark does not
    // run the click handler, so the flag is cleared here directly.
    if (!m->stp.allowanceusing) {
        margin->setChecked(false);
        m->MeasureMargin = false;
    }
    // Reports need the report window or the text reports; a user template the report window alone.
    const bool window = ModelReportCall != nullptr, text = bool(ViewerTextReportHook);
    const bool reports = window || text;
    Item("ReportsItem")->setEnabled(window);
    for (const char *name : {"SpecificationItem", "MetricsItem", "ModelTestItem"})
        Item(name)->setEnabled(reports);
    // Second pass over items set above from sizes or sets alone; it adds the need for some report
    // output, and being later it decides. ChooseSetItem is left out because choosing a set needs
    // no report.
    for (const char *name : {"SizeTableItem", "GradingProtocolItem", "ReportSizesItem"})
        Item(name)->setEnabled(sizes && reports);
    for (const char *name : {"SetsItem", "SetsShrinkItem"})
        Item(name)->setEnabled(md.ncmp > 0 && reports);
    ToolButton(90)->setEnabled(text);
    ToolButton(41)->setEnabled(window || text);
    ToolButton(89)->setEnabled(bool(DXFWriterHook));
}

// The current size is held in three places that must agree: dp for the model, grdp for the graded
// view and idp for reports. As idp is replaced whole, a choice of several report sizes ends here.
void Tcfview::SetCurrentSize(int32_t s)
{
    cm->md.dp.csize = uint16_t(s);
    cm->md.sz.grdp.csize = uint16_t(s);
    idp = cm->md.dp;
    RefreshView();
    StatusBar1->SetPanelText(0, m->InfoLine(0));
}

void Tcfview::StepCurrentSize(int32_t k)
{
    // WhatNextSize works out the size k steps on from the current one by the size table;
    // SetCurrentSize then spreads it to all the places.
    SetCurrentSize(m->WhatNextSize(cm->md.dp.csize, k, cm->md.sz));
}

void Tcfview::ArrangePieces()
{
    // Lays the pieces out for the present size of the paint box. It does not redraw; the menu
    // command follows it with Panorama.
    m->pos->ADMakeLO(PaintBox1->width(), PaintBox1->height(), false);
}

void Tcfview::ClearSelection()
{
    // Whether a piece was hidden has to be noted before its flags are cleared. Only then does the
    // selection need to be applied again to bring pieces back; otherwise dropping the marks and
    // redrawing is enough.
    bool hidden = false;
    for (int32_t i = 1; i <= PieceCount(); ++i) {
        hidden = hidden || m->pos->ADTestDetAtr(i, atrHidden);
        m->pos->ADBClrDetAtr(i, atrHidden);
        m->pos->ADBClrDetAtr(i, atrSelected);
    }
    if (hidden)
        ApplySelection();
    Panorama();
}

// Carries out the pending selection and, if something was done, releases the pressed button. It
// does not redraw: callers follow a true result with Panorama.
bool Tcfview::ApplySelection()
{
    const bool acted = m->DoSelectDet();
    if (acted)
        m->ShowBtn(0);
    return acted;
}

// The name "*" stands for no model and is shown bare. Otherwise name "A" in base "B" gives "B : A
// - просмотр изделия" by the default text, with the size name joined on when size is above 0. An
// instance suffix goes in brackets before all of it, also before "*".
void Tcfview::SetViewerCaption(const QString &name, int32_t size)
{
    QString text = name;
    if (name != QStringLiteral("*")) {
        const QString base = GetModelBaseName(cm->md.dp.cm.bpath);
        text = (base.isEmpty() ? QString() : base + QStringLiteral(" : ")) + name +
               Ptn("CFM000", u" - просмотр изделия");
        if (size > 0)
            text += GetSizeName(cm->md.sz, size);
    }
    const QString suffix =
        InstanceSuffix.isEmpty() ? QString() : QStringLiteral(" (") + InstanceSuffix + QStringLiteral(") ");
    setWindowTitle(suffix + text);
}

QString Tcfview::ModePrompt(progmodetype mode) const
{
    const TViewerMode &row = ViewerMode(mode);
    // In the graded view the keys change the size and a click does not drag, so the two moving
    // modes show a prompt about sizes instead of their own.
    if ((mode == progmodetype::FindMove || mode == progmodetype::ForceMove) && m->showtype == DetGRD)
        return Ptn("CFM017", u"Градация: выберите размер клавишами");
    return row.prompt ? Ptn(row.prompt, row.text) : QString();
}

// The one place where the tool mode changes. It first clears away what the old mode left on
// screen, then sets button, cursor and prompt, and picks a show type where the new mode needs one.
// Button 0 is for modes entered without a tool button.
void Tcfview::SetToolMode(progmodetype mode, int32_t button)
{
    m->NullMode();
    m->RemoveArrow();
    // Has to be tested while cmode still names the mode being left: FindPart is the one that
    // leaves a highlighted line behind.
    if (cmode == progmodetype::FindPart)
        m->HideActiveLine();
    m->ShowBtn(button);
    cmode = mode;
    for (size_t k = 0; k < StatusBar1->Panels.size(); ++k)
        StatusBar1->SetPanelText(int32_t(k), QString());
    SetScreenCursor(NamedCursor(ViewerMode(mode).cursor));
    StatusBar1->SetPanelText(4, ModePrompt(mode));
    // These modes are the resting states that a finished or cancelled command returns to. Picking
    // modes such as MirrorX are not stored, so returning to MainMode cannot lead back into one of
    // them.
    if (mode == progmodetype::FindMove || mode == progmodetype::ForceMove || mode == progmodetype::FindPnt ||
        mode == progmodetype::ShowGRD)
        MainMode = mode;
    // Entering FindMove leaves a graded or marked view. Joining pieces in the graded view changes
    // to the inner view; in other views the show type stays as it was.
    if (mode == progmodetype::FindMove)
        SetShowMode(CurrentTab() == TViewerTab::Grading ? PntRule : ShowDetMirror);
    else if (mode == progmodetype::ConnectDet && m->showtype == DetGRD)
        SetShowMode(ShowDetInner);
    UpdateCommands();
}

// ---- lifecycle --------------------------------------------------------------------------------------------

void Tcfview::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The window is prepared with the last show type before Panorama, which works because the form
    // already counts as visible at this point. The browse buttons come last, as they are placed by
    // the positions of the other controls.
    m->InitShow(this, LastShowType);
    Panorama();
    PlaceBrowseButtons();
}

void Tcfview::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // The flag is read and cleared in one step, and only once the other conditions hold, so one
    // closed dialog holds back one activation and the next real one runs as usual.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && hosted_ &&
        !std::exchange(backFromDialog_, false))
        FormActivate();
}

void Tcfview::FormActivate()
{
    ToolButton(75)->setEnabled(false);
    LoadGlobalSettings();
    setWindowTitle(
        SubstStr(SysMsg(QStringLiteral("cm271"), QStringLiteral("Просмотр изделия %s")), cm->md.dp.cm.name));
    const int32_t need = ToolBar1->sizeHint().width();
    // The window is widened, never narrowed, until the main tool bar fits with all its buttons.
    if (width() < need)
        resize(need, height());
    dlgprocessor &dp = cm->md.dp;
    // The size indexes usesize, so it is brought into 1 to MaxSizeCount first: 0 becomes 1. After
    // that it is the one size marked as used, and idp takes over the same choice.
    dp.csize = uint16_t(ClampI(dp.csize, 1, MaxSizeCount));
    dp.usesize.fill(false);
    dp.usesize[dp.csize] = true;
    idp = dp;
    // Enters the same mode again, which drops half-made picks and arrows and writes the prompt
    // anew.
    SetToolMode(cmode, 0);
    UpdateCommands();
    ScrollBox1->setFocus();
}

void Tcfview::closeEvent(QCloseEvent *event)
{
    // Leaving the tool first takes its arrows and highlighted line off the desk, so they are not
    // there when the viewer is shown again.
    SetToolMode(progmodetype::FindMove, 0);
    // The measured-length table draws in this window and shows this model: it goes with the viewer rather
    // than stand over the window beneath.
    if (auto *table = findChild<Tcfmod28 *>(QString(), Qt::FindDirectChildrenOnly))
        table->close();
    event->accept();
}

void Tcfview::keyPressEvent(QKeyEvent *event)
{
    // A key that the focused control left after the form's preview was the form's already.
    if (!keyPreviewed_)
        FormKeyPress(event->key(), ShiftStateOf(event->modifiers(), Qt::NoButton));
}

// Gives the form the first look at each key. If the form has no use for it, the event is sent to
// the control once more with keyPreviewed_ set, and that second pass goes through here untouched.
// The flag falls back by itself at the end of the block.
bool Tcfview::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || keyPreviewed_)
        return QMainWindow::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (!FormKeyPress(key->key(), ShiftStateOf(key->modifiers(), Qt::NoButton))) {
        // The control has what the form left, as usual; what the control leaves in turn climbs to this form,
        // whose keyPressEvent must not take it a second time.
        const QScopedValueRollback<bool> previewed(keyPreviewed_, true);
        QCoreApplication::sendEvent(watched, event);
    }
    // The control has had its turn in the block above or the form used the key, so the original
    // delivery stops here in both cases; otherwise the control would get the key twice.
    event->accept();
    return true;
}

// FormShortCut has the first claim on a key and FormKeyDown the second. Escape closes the viewer
// even when FormKeyDown made use of it, but not when FormShortCut did.
bool Tcfview::FormKeyPress(int32_t key, TShiftState shift)
{
    if (FormShortCut(key, shift))
        return true;
    const bool used = FormKeyDown(key, shift);
    if (key == Qt::Key_Escape) {
        close();
        return true;
    }
    return used;
}

void Tcfview::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // The desk grows with the window but does not shrink: 900 wide in a viewport of 700 stays 900
    // and can be scrolled, while a viewport of 1000 widens it to 1000.
    PaintBox1->resize(std::max(PaintBox1->width(), ScrollBox1->viewport()->width()),
                      std::max(PaintBox1->height(), ScrollBox1->viewport()->height()));
    PlaceBrowseButtons();
}

void Tcfview::PlaceBrowseButtons()
{
    QWidget *central = centralWidget();
    const int32_t top = PageControl1->geometry().bottom();
    const int32_t bottom = StatusBar1->geometry().top();
    // Half-way between the tabs and the status bar: with top 60, bottom 640 and a button 40 high,
    // y is 60 + (580 - 40) / 2 = 330.
    const int32_t y = top + (bottom - top - ButtonPrev->height()) / 2;
    const int32_t scroll =
        ScrollBox1->verticalScrollBar()->isVisible() ? ScrollBox1->verticalScrollBar()->width() : 0;
    ButtonPrev->move(0, y);
    // The right button keeps clear of the scroll bar while that is visible. Both are raised
    // because they share their parent with the controls beneath them.
    ButtonNext->move(central->width() - ButtonNext->width() - scroll, y);
    ButtonPrev->raise();
    ButtonNext->raise();
}

void Tcfview::PageControl1Change()
{
    // There is no drawing window before the constructor has made it, nor after the destructor has
    // let it go.
    if (!m)
        return;
    PageShowType();
    m->RemoveRotationLine();
    UpdateCommands();
}

void Tcfview::BrowseClick(int32_t k)
{
    m->pos->NxtOnscr(k);
    Panorama();
}

void Tcfview::UpdateRuleLabelButton()
{
    static const char *const keys[] = {"lmx122", "lmx119", "lmx120", "lmx121"};
    static const char16_t *const texts[] = {u"Точки", u"Подписи: номера правил",
                                            u"Подписи: приращения первой части",
                                            u"Подписи: приращения второй части"};
    // The label type picks an entry from both lists, which must stay the same length; limiting it
    // keeps a value out of range from reaching past them.
    const int32_t t = ClampI(m->showruletype, 0, 3);
    QToolButton *b = ToolButton(84);
    SetButtonHint(b, Ptn(keys[t], texts[t]));
}

void Tcfview::RuleLabelClick()
{
    const SizeRec &sz = cm->md.sz;
    // The second part's increments only exist with several size groups, each of more than one size.
    const int32_t last = sz.ngr0 > 1 && sz.ngr0 < sz.nsizes ? 3 : 2;
    m->showruletype = m->showruletype >= last ? 0 : m->showruletype + 1;
    // The choice is stored at once when a settings store is open, so it does not depend on how the
    // viewer is closed.
    if (RegIni)
        RegIni->WriteInteger(QStringLiteral("quorin model"), QStringLiteral("showruletype"), m->showruletype);
    UpdateRuleLabelButton();
    RefreshView();
}

// ---- commands ---------------------------------------------------------------------------------------------

void Tcfview::ChooseSize()
{
    uint16_t s = cm->md.dp.csize;
    if (!SizeChooser().Get1Size(cm->md, s))
        return;
    // The mode is entered before the size is set, since SetToolMode empties the status panels and
    // SetCurrentSize writes the size into panel 0. In this mode the page keys then step through
    // the sizes.
    SetToolMode(progmodetype::FindSize, 9);
    SetCurrentSize(s);
}

void Tcfview::ChooseGradedSizes()
{
    if (!SizeChooser().SelectSizes(cm->md.sz, cm->md.sz.grdp))
        return;
    // Marks the grading sizes as chosen, so that ShowGrading does not ask for them again.
    cm->md.sz.grdp.firstgrade = false;
    PaintBox1->Invalidate();
    SetShowMode(DetGRD);
    UpdateCommands();
}

void Tcfview::ChooseGradedSize()
{
    // The size dialog works on a model's dp, but the size wanted here belongs to grdp. A scratch
    // copy carries grdp in the place of dp, and on OK its dp goes back to grdp; the model's own
    // current size is left alone. The record is kept on the heap rather than the stack.
    auto copy = std::make_unique<ModelRec>(cm->md);
    copy->dp = cm->md.sz.grdp;
    uint16_t s = copy->dp.csize;
    if (SizeChooser().Get1Size(*copy, s))
        cm->md.sz.grdp = copy->dp;
    RefreshView();
}

void Tcfview::ShowGrading()
{
    // The first time, the sizes have to be chosen, and cancelling leaves the present view as it
    // is. Later calls go straight to the graded view with the sizes chosen before.
    if (cm->md.sz.grdp.firstgrade && !SizeChooser().SelectSizes(cm->md.sz, cm->md.sz.grdp))
        return;
    SetShowMode(DetGRD);
    cm->md.sz.grdp.firstgrade = false;
    UpdateCommands();
}

void Tcfview::ColourTypeClick()
{
    // In the marking view the first click turns the forced bitmap on and stops there. The next
    // turns it off and goes on below, where it flips DrawComp and returns to the moving mode. In
    // other views each click does the latter part.
    if (m->showtype == ShowDetMark) {
        m->forcebitmap = !m->forcebitmap;
        if (m->forcebitmap) {
            RefreshView();
            return;
        }
    }
    m->stp.DrawComp = !m->stp.DrawComp;
    SetToolMode(progmodetype::FindMove, 6);
    RefreshView();
}

void Tcfview::MarkingClick()
{
    // The first click enters the marking view; while in it, further clicks switch the forced
    // bitmap on and off.
    if (m->showtype != ShowDetMark) {
        SetShowMode(ShowDetMark);
        return;
    }
    m->forcebitmap = !m->forcebitmap;
    RefreshView();
}

void Tcfview::SettingsClick()
{
    TMSetup &dlg = MSetup();
    dlg.viewmodel = true;
    if (dlg.exec() == mrOk) {
        // The settings are read anew after OK, and grid and ruler are copied to their menu items,
        // because ApplyGridAndRuler looks there. Setting the marks from code does not trigger the
        // items, so the refresh is called outright.
        ReadModSetup(m->stp);
        Item("GridItem")->setChecked(m->stp.ShowGrid);
        Item("RulerItem")->setChecked(m->stp.slider);
        RefreshView();
    }
    ToolButton(22)->setChecked(m->stp.DrawLen);
    UpdateCommands();
}

void Tcfview::ColoursClick()
{
    FNColor().SetColors(*m->clr, PaintBox1, false, -1);
    RefreshView();
}

void Tcfview::TextClick()
{
    TMemInf &text = GetMemInf(this);
    text.ShowList(m->pos->str);
}

void Tcfview::SelectAllPieces()
{
    // The mode is reset before the pieces are marked and the selection started, since SetToolMode
    // would end a selection already under way. Button 0 means that no tool button is pressed for
    // it.
    SetToolMode(MainMode, 0);
    for (int32_t i = 1; i <= PieceCount(); ++i)
        m->pos->ADBSetDetAtr(i, atrSelected);
    m->StartSelectDet(0);
}

void Tcfview::ChoosePiece()
{
    if (PieceCount() == 0)
        return;
    TForm25 &dlg = Form25();
    dlg.m = &cm->md;
    if (dlg.exec() != mrOk)
        return;
    // Old marks and hidden flags go from all pieces first, so that just the piece from the dialog
    // is left selected.
    for (int32_t i = 1; i <= PieceCount(); ++i) {
        m->pos->ADBClrDetAtr(i, atrSelected);
        m->pos->ADBClrDetAtr(i, atrHidden);
    }
    m->pos->ADBSetDetAtr(dlg.n, atrSelected);
    // With select set, the choice is applied as a finished selection. Otherwise the piece is
    // merely marked and the view for selected pieces is asked for.
    if (dlg.select) {
        if (ApplySelection())
            Panorama();
        return;
    }
    SetShowMode(ShowSelectDet);
    Panorama();
}

void Tcfview::ChooseSet()
{
    bool select = false;
    if (!FComp().AskComp(cm->md, select))
        return;
    cm->md.sz.grdp = cm->md.dp;
    m->SelectComps(-1);
    // Sets are numbered from 1, and the limit keeps c a valid index of usecomp even if the model
    // names more sets than there are slots. The call with -1 precedes the loop, which then adds
    // the chosen sets one at a time.
    for (int32_t c = 1; c <= std::min<int32_t>(cm->md.ncmp, ModelComponentSlots - 1); ++c)
        if (cm->md.dp.usecomp[size_t(c)])
            m->SelectComps(c);
    if (select)
        ApplySelection();
    SetShowMode(ShowSelectDet);
    Panorama();
}

void Tcfview::ChooseUnit()
{
    bool select = false;
    if (!FComp().AskUnit(cm->md, select))
        return;
    for (int32_t i = 1; i <= PieceCount(); ++i) {
        m->pos->ADBClrDetAtr(i, atrSelected);
        m->pos->ADBClrDetAtr(i, atrHidden);
    }
    // Unit 0 stands for all pieces: each is marked, and the select choice is passed over further
    // down. For a numbered unit, piece i is looked up as d[i - 1].
    const int32_t unit = cm->md.dp.cloun;
    for (int32_t i = 1; i <= PieceCount(); ++i)
        if (unit == 0 || cm->md.d[size_t(i - 1)].unitnum == unit)
            m->pos->ADBSetDetAtr(i, atrSelected);
    if (unit != 0 && select) {
        if (ApplySelection())
            Panorama();
        return;
    }
    SetShowMode(ShowSelectDet);
    Panorama();
}

void Tcfview::InvertSelection()
{
    // Turns over the selection marks and nothing else; hidden pieces stay hidden.
    for (int32_t i = 1; i <= PieceCount(); ++i)
        m->pos->ADChangeDetAtr(i, atrSelected);
    RefreshView();
}

void Tcfview::ZeroRotation()
{
    // AskYesNo answers 0 for yes, so any other result leaves the pieces as they are.
    if (AskYesNo(SysMsg(QStringLiteral("cm279"), QStringLiteral("Обнулить поворот деталей на экране?")),
                 false) != 0)
        return;
    for (int32_t i = 1; i <= PieceCount(); ++i)
        if (m->pos->ADTestDetAtr(i, atrOnScreen))
            m->pos->DoDet0Rotation(i);
    RefreshView();
}

// ---- the host's way in
// --------------------------------------------------------------------------------------

Tcfview &OpenModelViewer(QWidget *host, const ModXY &cm0, TMemMod &mod)
{
    // Noted before the viewer is made, since a new viewer must take the model even if its names
    // match the one shown last.
    const bool fresh = !Viewer;
    if (fresh) {
        Viewer = new Tcfview(host);
        // The viewer is a window of its own although the host is its parent and deletes it along
        // with itself.
        Viewer->setWindowFlag(Qt::Window);
        QObject::connect(Viewer, &QObject::destroyed, [] { Viewer = nullptr; });
    }
    // Loading again would throw away moved and turned pieces, so it is done for a new viewer or a
    // different model only. The name is stored afterwards as the mark of what is loaded.
    if (fresh || !SameModel(ViewerModel, cm0.md.dp.cm)) {
        Viewer->AssignPos(cm0, mod);
        ViewerModel = cm0.md.dp.cm;
    }
    Viewer->ShowModel();
    return *Viewer;
}

Tcfview *ModelViewer()
{
    return Viewer;
}

void CloseModelViewer()
{
    if (!Viewer)
        return;
    // Closing first runs closeEvent, which ends the tool mode and closes the length table;
    // deleting alone would not. The pointer itself is cleared by the destroyed handler.
    Viewer->close();
    delete Viewer;
}

// ---- clicks, keys and turning
// -------------------------------------------------------------------------------

void Tcfview::PaintBox1MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y)
{
    using M = progmodetype;
    // The drawing window sees the click first. What it handled, such as a step of zooming or
    // measuring, must not count as a pick of the tool mode as well.
    m->MouseDown(button, shift, x, y);
    m->InfoMeasure();
    if (m->Handled)
        return;
    // While pieces are being selected, a click with any button that the window did not take ends
    // the selection and applies it.
    if (m->currentmode == mode::SelectDet) {
        if (ApplySelection())
            Panorama();
        return;
    }
    // Picks are searched in the model's coordinates, while moving and RotateToMatch take the
    // pixels.
    const float rx = m->RealX(x), ry = m->RealY(y);
    if (button == TMouseButton::mbLeft) {
        activepoint a;
        switch (cmode) {
        case M::FindPnt:
        case M::ShowPoint:
            if (m->FindActivePnt(a, rx, ry)) {
                m->ShowPntAtr(a);
                // Showing a point can bring the arrow up, and the point-stepping buttons are
                // enabled by that.
                UpdateCommands();
                m->pos->ADSetActivePnt(a);
            }
            break;
        case M::DetInf:
            ShowPieceProperties();
            break;
        case M::CPntAtr:
            if (m->FindActivePnt(a, rx, ry))
                OpenPointAttributes(a);
            break;
        case M::ConnectDet:
            if (m->DOConnectDet(rx, ry))
                SetToolMode(MainMode, 0);
            break;
        case M::FindPart:
            m->FindDetPart(a, rx, ry, (shift & ssCtrl) != 0);
            break;
        case M::RuleTOShow:
            if (FindRulePoint(rx, ry))
                ShowRuleText();
            break;
        case M::SaveBMPTODisk:
            break;
        case M::ConRotDet:
            RotateToMatch(x, y);
            break;
        case M::RotateMode:
            // One click turns by one step, and Ctrl reverses it: a step of 15 becomes -15.
            RotateLastPiece(false, (shift & ssCtrl) ? -float(m->stp.AngleSt) : float(m->stp.AngleSt));
            break;
        case M::RotateModeAng:
            if (m->lastactive > 0)
                RotateByAngleDialog(m->lastactive);
            break;
        case M::SymmetryMode:
        case M::MirrorX:
        case M::MirrorY:
            // The click stands in for Ctrl with the letter, so mouse and keyboard share one
            // routine. The mode must still be on at that moment, because KeyTurnMode checks it;
            // only then does it go back to MainMode.
            FormKeyDown(cmode == M::SymmetryMode ? Qt::Key_S
                        : cmode == M::MirrorX    ? Qt::Key_X
                                                 : Qt::Key_Y,
                        ssCtrl);
            SetToolMode(MainMode, 0);
            break;
        case M::SetMirrorPnts:
        case M::SetHorzPnts:
        case M::SetVertPnts:
            PickTwoPoints(rx, ry);
            break;
        case M::SetMirrorLine:
        case M::SetHorzLine:
        case M::SetVertLine:
            PickLine(rx, ry);
            break;
        case M::Rot2Pnts:
            if (m->FindActivePnt(a, rx, ry)) {
                // Picks gather until the line through two points stands on screen; then the dialog
                // asks how far to turn.
                m->SetDirectLine(a);
                if (m->RLineOnScr)
                    RotateByTwoPointsDialog();
            }
            break;
        default:
            // The moving modes and others without a pick of their own come here and start
            // dragging, except in the graded view.
            if (m->showtype != DetGRD)
                m->StartMoveDet(x, y);
            break;
        }
        return;
    }
    if (button != TMouseButton::mbRight)
        return;
    // The ranges rely on the order of progmodetype, the same as in Modes: 7 to 13 are the joining,
    // turning and mirroring modes, 14 to 20 those that pick a line or two points. A mode put in
    // between shifts the numbers here.
    const int32_t k = int32_t(cmode);
    if (cmode == M::ShowPoint || cmode == M::FindSize || cmode == M::DetInf || (k >= 7 && k <= 13) ||
        (k >= 21 && k <= 23)) {
        SetToolMode(MainMode, 0);
        m->HideActiveLine();
    } else if (k >= 14 && k <= 20) {
        // A picking mode takes back its line first, and only then itself.
        if (!m->RemoveRotationLine())
            SetToolMode(MainMode, 0);
    } else if (cmode != MainMode || m->arrowonscr || m->showtype == DetGRD) {
        SetToolMode(MainMode, 0);
    } else if (m->stp.mrbcommands) {
        m->RestoreBtn();
    }
}

void Tcfview::PaintBox1MouseMove(TShiftState shift, int32_t x, int32_t y)
{
    // During a drag the cursor tells what a drop would do: the arrow within the viewer's frame,
    // the cross outside it, where letting go offers the group for export.
    if (m->currentmode == mode::Moving)
        SetScreenCursor(frameGeometry().contains(CursorPos()) ? crArrow : crCross);
    m->MouseMove(shift, x, y);
    if (m->Handled)
        return;
    activepoint a;
    if (cmode == progmodetype::ConRotDet) {
        // Before the first pick the points under the mouse are tracked; once a point is held, the
        // piece under the mouse is reported instead.
        if (m->lastapnt.pnt > 0)
            m->ShowActiveDetInfo(m->FindActive(a, x, y));
        else
            m->FindActiveDetAPnt(x, y);
    } else if (cmode == progmodetype::FindMargin) {
        // Shows the piece's percentages along x and y, kxd and kyd in panel 2 and kxu and kyu in
        // panel 3. They are read from the base size; with no piece under the mouse the panels keep
        // their text.
        const int32_t n = m->FindActive(a, x, y);
        auto d = std::make_unique<DetRec>();
        if (n > 0 && m->pos->ADGetBaseDet(*d, n)) {
            StatusBar1->SetPanelText(2, QStringLiteral(" x ") + FloatToShortText(d->inf.kxd) +
                                            QStringLiteral("% y ") + FloatToShortText(d->inf.kyd) +
                                            QStringLiteral("%"));
            StatusBar1->SetPanelText(3, QStringLiteral(" x ") + FloatToShortText(d->inf.kxu) +
                                            QStringLiteral("% y ") + FloatToShortText(d->inf.kyu) +
                                            QStringLiteral("%"));
        }
    } else {
        m->ShowActiveDetInfo(m->FindActive(a, x, y));
    }
}

void Tcfview::PaintBox1MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y)
{
    // A group dropped outside the viewer goes to the suite's other programs.
    if (m->currentmode == mode::Moving && !frameGeometry().contains(CursorPos()))
        TryExportGroup(*m);
    // The test for a drop outside the viewer stands before this call because it relies on the
    // window still being in its moving mode.
    m->MouseUp(button, shift, x, y);
    // ForceMove stays on after a drag, so its button is pressed again.
    if (m->Handled && cmode == progmodetype::ForceMove)
        m->ShowBtn(7);
    UpdateCommands();
}

// First stage of key handling: arrows step through points or shift pieces, and S, X and Y enter a
// mode. A true result means the key is used up and FormKeyDown does not see it.
bool Tcfview::FormShortCut(int32_t key, TShiftState shift)
{
    using M = progmodetype;
    m->KeyDown(key, shift & ssCtrl);
    if (m->Handled)
        return true;
    if (cmode == M::FindPnt) {
        // Here Left and Down go to the next point and Up and Right to the one before. Other keys
        // return false and pass on to FormKeyDown, where the page keys step through points too.
        if (key == Qt::Key_Left || key == Qt::Key_Down) {
            m->ShowNextPoint(1);
            return true;
        }
        if (key == Qt::Key_Up || key == Qt::Key_Right) {
            m->ShowNextPoint(-1);
            return true;
        }
        return false;
    }
    // Arrows shift pieces in these three modes alone. In the mode that S, X or Y has entered, the
    // test fails, so pressing the letter again passes on to FormKeyDown and acts on the last
    // active piece.
    if (cmode != M::FindMove && cmode != M::ForceMove && cmode != M::FindSize)
        return false;
    // Shift selects the small step. The model's y axis points up, so Up shifts by +step and Down
    // by -step.
    const float step = float((shift & ssShift) ? m->stp.smarrowst : m->stp.ArrowSt);
    int32_t done = 0;
    switch (key) {
    case Qt::Key_Left:
        m->ShiftDet(-step, 0, done);
        return true;
    case Qt::Key_Up:
        m->ShiftDet(0, step, done);
        return true;
    case Qt::Key_Right:
        m->ShiftDet(step, 0, done);
        return true;
    case Qt::Key_Down:
        m->ShiftDet(0, -step, done);
        return true;
    case Qt::Key_S:
        SetToolMode(M::SymmetryMode, 0);
        return true;
    case Qt::Key_X:
        SetToolMode(M::MirrorX, 0);
        return true;
    case Qt::Key_Y:
        SetToolMode(M::MirrorY, 0);
        return true;
    default:
        return false;
    }
}

// The modes in which keys may turn or mirror the last active piece; the modes that pick points or
// lines are left out. SymmetryMode, MirrorX and MirrorY must stay in the list, because their mouse
// clicks are passed through FormKeyDown as well.
bool Tcfview::KeyTurnMode() const
{
    using M = progmodetype;
    switch (cmode) {
    case M::FindMove:
    case M::ForceMove:
    case M::FindSize:
    case M::RotateMode:
    case M::RotateModeAng:
    case M::SymmetryMode:
    case M::MirrorX:
    case M::MirrorY:
        return true;
    default:
        return false;
    }
}

// Second stage of key handling: stepping through sizes or points first, then turning and mirroring
// the last active piece. It is also called by PaintBox1MouseDown with made-up keys.
bool Tcfview::FormKeyDown(int32_t key, TShiftState shift)
{
    using M = progmodetype;
    m->KeyDown(key, shift);
    if (m->Handled)
        return true;
    const bool pad = (shift & ssKeypad) != 0;
    // Plus, minus and period are told apart by keypad: forward takes the keypad plus and the main
    // period, and minus steps back on either side. The equals key counts as forward, so the main
    // plus key works without Shift.
    const bool forward = key == Qt::Key_PageUp || (pad && key == Qt::Key_Plus) || key == Qt::Key_Equal ||
                         (!pad && key == Qt::Key_Period);
    const bool back = key == Qt::Key_PageDown || (pad && key == Qt::Key_Minus) || key == Qt::Key_Comma ||
                      (!pad && key == Qt::Key_Minus);
    // In the graded view only size stepping is on offer. Returning here keeps the turning keys off
    // the pieces.
    if (m->showtype == DetGRD) {
        if (forward || back)
            m->ChangeGRDSize(forward ? 1 : -1);
        return forward || back;
    }
    if (forward || back) {
        if (cmode == M::FindPnt || cmode == M::ShowPoint) {
            m->ShowNextPoint(forward ? 1 : -1);
            return true;
        }
        if (cmode == M::FindSize) {
            StepCurrentSize(forward ? 1 : -1);
            return true;
        }
    }
    // From here on a key acts on a piece, so one must have been active and the mode must allow it.
    if (m->lastactive <= 0 || !KeyTurnMode())
        return false;
    const float step = float(m->stp.AngleSt);
    switch (key) {
    case Qt::Key_R:
        // The arrow is taken down before the piece moves from under it; the other turning keys do
        // the same.
        m->RemoveArrow();
        // Only Ctrl alone turns back; Ctrl with Shift turns like R.
        RotateLastPiece(false, (shift & (ssCtrl | ssShift | ssAlt)) == ssCtrl ? -step : step);
        return true;
    case Qt::Key_F5:
        m->RemoveArrow();
        RotateLastPiece(false, step);
        return true;
    case Qt::Key_F6:
        m->RemoveArrow();
        RotateLastPiece(false, -step);
        return true;
    case Qt::Key_F1:
        m->RemoveArrow();
        RotateLastPiece(false, float(m->stp.smanglest));
        return true;
    case Qt::Key_S:
        m->RemoveArrow();
        SymmetrizeLastPiece();
        return true;
    case Qt::Key_X:
    case Qt::Key_Z:
        m->RemoveArrow();
        // The two numbers are the direction of the axis, (1000, 0) along x and (0, 1000) along y,
        // from which AxisAngle makes the angle.
        MirrorLastPiece(1000, 0);
        return true;
    case Qt::Key_Y:
        m->RemoveArrow();
        MirrorLastPiece(0, 1000);
        return true;
    default:
        return false;
    }
}

// Turns the last active piece with its group by an angle in degrees, positive or negative. With
// about set, the turn is made about the piece's active point in the current size; otherwise no
// centre is given.
void Tcfview::RotateLastPiece(bool about, float angle)
{
    const int32_t n = m->lastactive;
    if (n <= 0 || n > PieceCount())
        return;
    // The group is taken off the screen at its old place before the turn and drawn at the new one
    // after it. Changing this order would leave the old picture standing.
    m->HideGroup(n);
    float x = 0, y = 0;
    if (about) {
        auto d = std::make_unique<DetRec>();
        if (m->pos->ADGetCSDet(*d, n)) {
            // Points are numbered from 1, and the clamp keeps an unset number 0 from being used:
            // it falls back to point 1.
            const detpoint &ap = d->p[size_t(std::clamp(m->pos->p[size_t(n)].AP.pnt, 1, DetPointSlots))];
            x = ap.x;
            y = ap.y;
        }
    }
    // The positions work in radians, so 90 degrees goes in as about 1.571.
    m->pos->ADDoRotateGroup(n, float(angle * M_PI / 180.0), about, x, y);
    m->DrawGroup(n);
    const detpos &at = m->pos->p[size_t(n)];
    // The mouse pointer is moved to the piece's new position, so that it follows the turn.
    SetCursorPos(PaintBox1->mapToGlobal(QPoint(m->GRX(at.ADXP), m->GRY(at.ADYP))));
    StatusBar1->SetPanelText(3, m->pos->ADRotAngle(n));
}

void Tcfview::RotateByAngleDialog(int32_t n)
{
    TForm35 &dlg = Form35();
    dlg.SetZeroEnabled(m->pos->ADRotated(n));
    const int32_t r = dlg.exec();
    if (r == mrOk) {
        // RotateLastPiece works on lastactive, so that is set to n for the call and put back
        // afterwards.
        const int32_t keep = m->lastactive;
        m->lastactive = n;
        RotateLastPiece(false, dlg.angle);
        m->lastactive = keep;
    } else if (r == mrZeroRotation) {
        m->HideDet(n);
        m->pos->DoDet0Rotation(n);
        m->DrawDetColor(n);
    }
}

void Tcfview::RotateByTwoPointsDialog()
{
    Tcdsf10 &dlg = cdsf10();
    if (dlg.exec() != mrOk)
        return;
    // Copied, because the point is still needed after the line has been removed.
    const activepoint pivot = m->activepnt;
    float angle = dlg.angle;
    // A turn given as a length is converted with the distance between the two picked points,
    // measured in the base size: points (0, 0) and (30, 40) give 50. Without a readable piece the
    // distance stays 0.
    if (!dlg.InDegrees()) {
        auto d = std::make_unique<DetRec>();
        float dist = 0;
        if (pivot.det > 0 && m->pos->ADGetBaseDet(*d, pivot.det)) {
            const detpoint &a = d->p[size_t(std::clamp(pivot.pnt, 1, DetPointSlots))];
            const detpoint &b = d->p[size_t(std::clamp(m->lastapnt.pnt, 1, DetPointSlots))];
            dist = std::hypot(a.x - b.x, a.y - b.y);
        }
        angle = LengthTurnDegrees(dlg.angle, dist);
    }
    // RotateLastPiece with about set turns round the active point stored for the piece, so the
    // first picked point has to be stored as that before the call.
    m->pos->ADSetActivePnt(pivot);
    m->lastactive = pivot.det;
    m->RemoveRotationLine();
    RotateLastPiece(true, angle);
    SetToolMode(MainMode, 0);
}

void Tcfview::SymmetrizeLastPiece()
{
    const int32_t n = m->lastactive;
    auto d = std::make_unique<DetRec>();
    // Unfolding adds points to the piece, so its capacity is checked first, and a piece that would
    // not fit is left unchanged.
    if (n <= 0 || !m->pos->ADGetCSDet(*d, n) || !CheckUnfoldCapacity(*d, true))
        return;
    m->HideDet(n);
    m->pos->ADDoSymmetry(n);
    m->DrawDetColor(n);
}

void Tcfview::MirrorLastPiece(float ax, float ay)
{
    const int32_t n = m->lastactive;
    if (n <= 0 || n > PieceCount())
        return;
    m->HideGroup(n);
    // Mirrors the whole group by the direction of the axis alone, with no point of the axis given;
    // MirrorByLine uses the same call with a point.
    m->pos->ADDoMirrorGroup(n, AxisAngle(ax, ay), false, 0, 0);
    m->DrawGroup(n);
    // Shows the rotation and, after the colon, the mirror angle turned from radians to degrees:
    // half of pi shows as 90.
    StatusBar1->SetPanelText(2, m->pos->ADRotAngle(n) + QStringLiteral(" : ") +
                                    FloatToFixed(m->pos->p[size_t(n)].ADMAng * 180.0 / M_PI, 7, 1) +
                                    QStringLiteral("°"));
}

// Takes three clicks: the first sets the arrow on a point, the second draws the line to another
// point, and the third picks the piece to change, which need not be the one the points lie on.
void Tcfview::PickTwoPoints(float x, float y)
{
    activepoint a;
    // Tells whether the two points are already there. For the mirror axis a set lastapnt is the
    // sign; for the levelling modes it is the line on screen.
    const bool third = cmode == progmodetype::SetMirrorPnts ? m->lastapnt.pnt > 0 : m->RLineOnScr;
    if (third) {
        if (m->FindActiveLine(a, x, y))
            ChangeByLine(a.det);
        return;
    }
    if (!m->FindActivePnt(a, x, y))
        return;
    if (!m->arrowonscr)
        m->DrawArrowPnt(a);
    else
        m->SetRotationLine(a);
}

// Needs two clicks where PickTwoPoints needs three: the first takes a whole segment as the line,
// the second picks the piece to change.
void Tcfview::PickLine(float x, float y)
{
    activepoint a;
    if (!m->FindActiveLine(a, x, y))
        return;
    if (m->RLineOnScr) {
        ChangeByLine(a.det);
        return;
    }
    // The segment's ends become the two points of the line.
    auto d = std::make_unique<DetRec>();
    if (!m->GetDetINXY(*d, a.size, a.det))
        return;
    activepoint first = a, last = a;
    first.p = d->p[size_t(std::clamp(a.pnt, 1, DetPointSlots))];
    // The outline is closed, so the segment after the last point leads back to the first: with 12
    // points, 5 is followed by 6 and 12 by 1.
    last.pnt = a.pnt >= d->npoint ? 1 : a.pnt + 1;
    last.p = d->p[size_t(std::clamp(last.pnt, 1, DetPointSlots))];
    // MirrorByLine and Level read the line from activepnt and lastapnt, while RLine0 and Rline1
    // are filled for drawing it; both pairs must name the same ends.
    m->activepnt = first;
    m->lastapnt = last;
    m->RLine0 = first;
    m->Rline1 = last;
    m->DrawRotationLine();
}

// Applies the picked line to piece n by the tool mode. The default branch serves the two vertical
// modes, as no other mode gets here.
void Tcfview::ChangeByLine(int32_t n)
{
    switch (cmode) {
    case progmodetype::SetMirrorPnts:
    case progmodetype::SetMirrorLine:
        MirrorByLine(n);
        break;
    case progmodetype::SetHorzPnts:
    case progmodetype::SetHorzLine:
        LevelHorizontal(n);
        break;
    default:
        LevelVertical(n);
        break;
    }
}

void Tcfview::MirrorByLine(int32_t n)
{
    // Both ends are copied before the line is removed, since they are needed for the mirroring
    // that follows.
    const detpoint A = m->lastapnt.p, B = m->activepnt.p;
    m->RemoveRotationLine();
    m->HideGroup(n);
    m->pos->ADDoMirrorGroup(n, MirrorLineAngle(A, B), true, A.x, A.y);
    m->DrawGroup(n);
    SetToolMode(MainMode, 0);
    // Forgets the picked point, so that the next command does not start from it.
    ClearActivePoint(m->activepnt);
}

void Tcfview::Level(int32_t n, bool vertical)
{
    // The turn is worked out while both picked points are still set, before the line is removed.
    // It goes to the positions unconverted, so it is in radians, unlike the angle RotateLastPiece
    // takes.
    const float c = LevelTurn(m->activepnt.p, m->lastapnt.p, vertical);
    m->RemoveRotationLine();
    m->HideGroup(n);
    auto d = std::make_unique<DetRec>();
    // The turn is made about the piece's active point, so that point stays in place; (0, 0) serves
    // only when the piece cannot be read.
    float x = 0, y = 0;
    if (m->pos->ADGetCSDet(*d, n)) {
        const detpoint &ap = d->p[size_t(std::clamp(m->pos->p[size_t(n)].AP.pnt, 1, DetPointSlots))];
        x = ap.x;
        y = ap.y;
    }
    m->pos->ADDoRotateGroup(n, c, true, x, y);
    m->DrawGroup(n);
    SetToolMode(MainMode, 0);
    ClearActivePoint(m->activepnt);
}

void Tcfview::LevelHorizontal(int32_t n)
{
    Level(n, false);
}

void Tcfview::LevelVertical(int32_t n)
{
    Level(n, true);
}

// Takes two picks: a point on the piece to turn, then a line of another piece. The first piece is
// turned about its active point until the picked point meets that line.
void Tcfview::RotateToMatch(int32_t x, int32_t y)
{
    activepoint a;
    const float rx = m->RealX(x), ry = m->RealY(y);
    // A held point in lastapnt is all that tells the second click from the first, which is why it
    // is cleared at the end.
    const bool chosen = m->lastapnt.pnt > 0 && m->lastapnt.det > 0;
    if (!(chosen ? m->FindActiveLine(a, rx, ry) : m->FindActivePnt(a, rx, ry)))
        return;
    m->RemoveArrow();
    if (!chosen || a.det == m->lastapnt.det) {
        // A point of the piece to turn; on the same piece again it is chosen anew.
        if (chosen && !m->FindActivePnt(a, rx, ry))
            return;
        m->lastapnt = a;
        m->DrawArrowPnt(a);
        return;
    }
    // Both pieces are read in the current size, so that the angle fits what is on screen. C is the
    // centre of the turn, P the point to be carried, and e1 and e2 the ends of the line to be met.
    const int32_t na = m->lastapnt.det;
    const int32_t cs = cm->md.dp.csize;
    auto A = std::make_unique<DetRec>();
    auto B = std::make_unique<DetRec>();
    if (!m->pos->ADGetDet(*A, cs, na) || !m->pos->ADGetDet(*B, cs, a.det))
        return;
    const detpoint C = A->p[size_t(std::clamp(m->pos->p[size_t(na)].AP.pnt, 1, DetPointSlots))];
    const detpoint P = A->p[size_t(std::clamp(m->lastapnt.pnt, 1, DetPointSlots))];
    const int32_t e1 = std::clamp(a.pnt, 1, std::max<int32_t>(1, B->npoint));
    // The last point is followed by the first, as the outline is closed: with 8 points, e1 = 8
    // gives e2 = 1.
    const int32_t e2 = e1 >= B->npoint ? 1 : e1 + 1;
    const float angle = CalcCircleLineAngle(C, P, B->p[size_t(e1)], B->p[size_t(e2)]);
    m->HideGroup(na);
    m->pos->ADDoRotateGroup(na, angle, true, C.x, C.y);
    m->DrawGroup(na);
    ClearActivePoint(m->lastapnt);
    SetToolMode(MainMode, 0);
}

// Translates the kind of a text report into the form number of the report window. Kind 3, the
// specification, uses form 9 when a template for it is found and form 2 otherwise. The result 0
// means that no form exists, and the text report takes over.
int32_t Tcfview::ReportFormOfKind(int32_t kind)
{
    switch (kind) {
    case 1:
        return 4;
    case 2:
        return 3;
    case 3: {
        QString name, path;
        GetSpecTemplateName(name);
        return FindReportTemplate(name, path) ? 9 : 2;
    }
    case 4:
        return 8;
    default:
        return 0;
    }
}

// False tells the caller to fall back on the text report or on plain printing. That covers a
// missing form, a missing report window and a window that did not run the report.
bool Tcfview::RunReportWindow(int32_t formno)
{
    if (formno == 0 || !ModelReportCall || !GoFastReportEnabled())
        return false;
    return ModelReportCall(formno, *m->pos, idp, nullptr, QString());
}

void Tcfview::ShowModelReport(int32_t kind)
{
    if (RunReportWindow(ReportFormOfKind(kind)))
        return;
    if (ViewerTextReportHook)
        ViewerTextReportHook(*this, kind);
}

void Tcfview::SetsShrinkClick()
{
    Tform24 &dlg = form24();
    // The dialog works directly on the viewer's model, so the sets report run after OK sees what
    // was entered there.
    dlg.m = &cm->md;
    if (dlg.exec() == mrOk)
        ShowModelReport(2);
}

void Tcfview::ReportsClick()
{
    if (!ModelReportCall)
        return;
    TFileDialogRequest r;
    r.title = Item("ReportsItem")->text().remove(u'&');
    // Label and mask are joined with a bar, the form in which the file dialog takes its filter.
    r.filter = PatternMsg(QStringLiteral("lmx105"), QStringLiteral("Отчеты (*.fp3)")) + QStringLiteral("|") +
               PatternMsg(QStringLiteral("lmx106"), QStringLiteral("*.fp3"));
    r.defaultExt = QStringLiteral("fp3");
    modelnamer namer = cm->md.dp.cm;
    r.initialDir = ModelFolder(namer);
    r.mustExist = true;
    QString file;
    if (!DialogService().FileDialog(r, file) || file.isEmpty())
        return;
    // A template chosen here runs as a report of its own; a script in it is never run.
    ModelReportCall(-1, *m->pos, idp, nullptr, file);
}

void Tcfview::PrintPiecesClick()
{
    // The printer is chosen before either way of printing, and cancelling there ends the command.
    // If report form 5 does not run, the pieces are printed directly, after a question naming how
    // many are on screen.
    if (!GetPRN().PrinterSetup(PieceType))
        return;
    if (RunReportWindow(5))
        return;
    const int32_t shown = m->pos->NADOnScr();
    if (AskYesNo(SubstInt(Ptn("Ctm98", u"Печатать %i деталей?"), shown), false) != 0)
        return;
    PrintModelPieces(windowTitle(), *m->pos);
}

void Tcfview::ShowLengthTable(bool lenmode)
{
    SetShowMode(ShowPntId);
    // The table lives with the viewer: it points into the viewer's window and model.
    Tcfmod28 &t = cfmod28(this);
    t.view = true;
    // The table is given pointers into this viewer, not copies. They stay good because the table
    // is the viewer's child and the destructor frees it before the window and model go.
    t.mwn = m.get();
    t.m = m->pos;
    t.st = &cm->md.il;
    t.lenmode = lenmode;
    // The two buttons share one table: on the Product tab it follows the sizes chosen for reports,
    // on the Grading tab those chosen for grading.
    t.dpx = lenmode ? &idp : &cm->md.sz.grdp;
    // Calling show on a window already visible has no effect, so an open table has to be filled
    // again by hand.
    if (t.isVisible())
        t.Refill();
    t.show();
    t.raise();
}

bool Tcfview::FindRulePoint(float x, float y)
{
    // Inner points are taken into the search when they are drawn or when the marking view is on.
    // The point found goes into activepnt, where ShowRuleText reads it.
    const bool inner = m->stp.DrawInner || m->showtype == ShowDetMark;
    return m->FindNearestPoint(m->activepnt, x, y, inner, false, ptControl);
}

void Tcfview::ShowRuleText()
{
    const activepoint &a = m->activepnt;
    auto d = std::make_unique<DetRec>();
    if (a.det < 1 || !m->pos->ADGetDet(*d, cm->md.dp.csize, a.det))
        return;
    QStringList list;
    PointRuleReport(cm->md, *d, a.p.r, list);
    // A point without a rule has no text to show.
    if (!list.isEmpty())
        GetMemInf().ShowList(list);
}

// Writes the report as lines of text and shows them in the text window. Its signature is that of
// ViewerTextReportHook. Kinds 0, 5 and 6 have routines of their own, and the rest go to
// ModelReport.
void ViewerTextReport(Tcfview &viewer, int32_t kind)
{
    TMemMod &mm = *viewer.m->pos;
    ModXY &buf = *viewer.cm;
    // The per-size reports cover the sizes "Размеры в информации " chose.
    InfoSizes = viewer.idp;
    QStringList list;
    switch (kind) {
    case 0:
        SizeChartReport(buf.md.sz, buf.md.dp.cm.name, list);
        break;
    case 5:
        GradingProtocolReport(mm, buf, list);
        break;
    case 6:
        ModelTestReport(mm, buf, list);
        break;
    default:
        ModelReport(kind, mm, list);
        break;
    }
    GetMemInf().ShowList(list);
}

// With the arrow on a point its attributes open at once; otherwise the viewer enters a mode in
// which the next click picks the point.
void Tcfview::PointAttributesCommand(int32_t button)
{
    if (m->arrowonscr)
        OpenPointAttributes(m->activepnt);
    else
        SetToolMode(progmodetype::CPntAtr, button);
}

void Tcfview::OpenPointAttributes(const activepoint &ap)
{
    if (ap.pnt <= 0 || ap.det <= 0)
        return;
    m->DrawArrowPnt(ap);
    // The dialog works on a copy in the base size that is thrown away: nothing in it changes the model.
    auto d = std::make_unique<DetRec>();
    m->pos->ADGetBaseDet(*d, ap.det);
    Tcfdig3 &dlg = cfdig3();
    dlg.d0 = d.get();
    dlg.p = ap.pnt;
    dlg.readonly = true;
    dlg.prototype = false;
    // After OK the arrow stays on the point; any other way out takes it down.
    if (dlg.exec() != mrOk)
        m->RemoveArrow();
    // The dialog object is shared and outlives this call, while the copy is freed on return, so
    // the pointer to it is taken back.
    dlg.d0 = nullptr;
}

void Tcfview::AutoCADClick()
{
    Tcfmod64 dlg(this);
    if (dlg.exec() != mrOk)
        return;
    QString file;
    ExportModelDXF(*m->pos, dlg.p, file);
}

void Tcfview::ShowPieceProperties()
{
    const int32_t n = m->lastactive;
    if (n <= 0 || n > PieceCount())
        return;
    // Piece numbers start at 1 and the records at 0, so piece 1 is d[0]; the test above keeps n -
    // 1 within the pieces.
    ShowPieceInfo(this, n, cm->md.d[size_t(n - 1)]);
}
