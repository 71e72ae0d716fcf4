/*
 * Marks typed segments on the pieces of a model and saves the marked model. A caller binds the
 * model with Bind, may set the active type in m->actype, and runs the dialog; FormShow then takes
 * a first undo step and a copy of the model. Clicks go to the method that cmode selects, two of
 * them making a segment, and a stored piece passes through MarkChanged, which takes an undo step
 * and sets changed and marked. TLenWindow draws the segments of the active type over the pieces.
 * Closing goes through done, which may ask to save and then reports whether anything was marked.
 */
#include "f_tech.h"

#include "d_Common.h"
#include "d_controls.h"
#include "d_detfile.h"
#include "d_detfiles.h"
#include "d_detparts.h"
#include "d_memmod.h"
#include "d_model.h"
#include "d_modstat.h"
#include "d_msg.h"
#include "d_regini.h"
#include "d_seam.h"
#include "d_syst.h"
#include "d_units.h"
#include "dt_techset.h"
#include "f_comp.h"
#include "f_fsize.h"
#include "f_lines.h"
#include "f_msetup.h"
#include "f_tech0.h"
#include "p_dialogs.h"
#include "v_toolsymbols.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

// Hooks to windows that are set from elsewhere. An empty hook is allowed: UpdateControls disables
// its command and the callers test it before the call.
TftechWindows FtechWindows;

namespace
{

constexpr int32_t Fuchsia = 0xFF00FF;
// The view settings of the marking window have a section of their own.
const QString TehnSection = u"TEHN"_s;
const QString Norma = u"norma"_s;
const QString Technolog = u"Technolog"_s;

QString Pattern(const char *key, const char16_t *deflt)
{
    return PatternMsg(QLatin1String(key), QString::fromUtf16(deflt));
}

Tftech *techInstance = nullptr;

} // namespace

// ---- the drawing window ---------------------------------------------------------------------------------

TLenWindow::TLenWindow(QScrollArea *sb, TPaintBox *pb, TPanelBar *st) : TModWindow(sb, pb, st)
{
    mainlst.InitList();
    mainlst.clear();
}

// The base class draws the pieces first so that the marks lie on top. An actype of 0 means no
// active type and no marks.
void TLenWindow::DoPaint()
{
    TModWindow::DoPaint();
    if (actype <= 0 || !pos || !pos->cm)
        return;
    // The count from the model is capped by the number of position slots, since n indexes the
    // position array from 1.
    for (int32_t n = 1; n <= std::min<int32_t>(pos->cm->md.ndet, ModelPositionSlots); ++n)
        if (pos->ADTestDetAtr(n, atrOnScreen))
            DrawSegMarks(n, actype);
}

// Partial redraws cover the marks too, so they must be drawn again here. A piece flagged atrErased
// is passed over, or its marks would appear without the piece.
void TLenWindow::DoReDraw(int32_t xi, int32_t yi, int32_t xa, int32_t ya)
{
    TModWindow::DoReDraw(xi, yi, xa, ya);
    if (actype <= 0 || !pos || !pos->cm)
        return;
    // Marks outside the redrawn part are drawn over themselves, which changes nothing.
    for (int32_t n = 1; n <= std::min<int32_t>(pos->cm->md.ndet, ModelPositionSlots); ++n)
        if (pos->ADTestDetAtr(n, atrOnScreen) && !pos->ADTestDetAtr(n, atrErased))
            DrawSegMarks(n, actype);
}

void TLenWindow::DrawSegMarks(int32_t i, int32_t t)
{
    if (!pos || !pos->cm || t <= 0)
        return;
    // The marks lie on the line the sums measure, so that what is drawn is what is counted.
    auto d = std::make_unique<DetRec>();
    if (!FetchMeasuredPiece(*pos, pos->cm->md.dp.csize, i, *d))
        return;
    auto s = std::make_unique<detsection>();
    TCanvas &c = Canvas();
    // The canvas is shared with the rest of the drawing, so its pen is kept here and put back at
    // the end.
    const TCanvasPen pen = c.Pen;
    c.Pen.Color = Fuchsia;
    c.Pen.Style = TPenStyle::psSolid;
    c.Pen.Width = 2;
    for (int32_t k = 1; k <= std::min<int32_t>(d->dscr.NSew, DetDescrSlots); ++k) {
        const detsew &sew = d->dscr.SewL[size_t(k)];
        // Segments of other types are passed over, and so is one whose two point numbers cannot be
        // found as a section of the piece.
        if (sew.sewtype != t || !ExtractPidSection(*d, sew.frompid, sew.topid, *s))
            continue;
        std::vector<QPoint> pts;
        for (int32_t j = 1; j <= s->npoint; ++j)
            pts.emplace_back(GRX(s->p[size_t(j)].x), GRY(s->p[size_t(j)].y));
        c.Polyline(pts);
    }
    c.Pen = pen;
}

// ---- the form ---------------------------------------------------------------------------------------------

Tftech &FTech()
{
    if (!techInstance) {
        techInstance = new Tftech();
        // The window is destroyed while the application object still exists, and the pointer is
        // cleared so that FTechExists answers correctly afterwards.
        qAddPostRoutine([] {
            delete techInstance;
            techInstance = nullptr;
        });
    }
    return *techInstance;
}

bool FTechExists()
{
    return techInstance != nullptr;
}

Tftech::Tftech(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"ftech"_s);
    SetWholeTitle(this, Pattern("ftech_title", u"Разметка участков"));

    auto *menus = new QMenuBar(this);
    auto *tools = new QToolBar(this);
    tools->setObjectName(u"ToolBar1"_s);
    tools->setIconSize(QSize(24, 24));
    tools->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Every command is an action with a symbol, its caption its tool tip: the bar fits a laptop screen, and
    // on a narrower window the commands that find no room go into the bar's extension menu, where they work
    // as on their buttons.
    tools->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The number n names the button ToolButton n, and Button, Tool, ShowBtn calls and the mode
    // methods refer to commands by that number. Renumbering a tool here means changing those
    // numbers too.
    const auto addTool = [this, tools](int32_t n, QAction *a, TToolSymbol symbol, bool checkable) {
        a->setIcon(ToolSymbolIcon(symbol));
        a->setToolTip(a->text());
        a->setCheckable(checkable);
        // Undo and redo come with names of their own, which are kept; other actions are named
        // after their number.
        if (a->objectName().isEmpty())
            a->setObjectName(u"ToolAction%1"_s.arg(n));
        tools->addAction(a);
        // The bar creates the button when the action is added, so the button can be named only
        // after addAction.
        tools->widgetForAction(a)->setObjectName(u"ToolButton%1"_s.arg(n));
        return a;
    };
    const auto tool = [this, addTool](int32_t n, const char *key, const char16_t *hint, TToolSymbol symbol,
                                      bool checkable) {
        return addTool(n, new QAction(Pattern(key, hint), this), symbol, checkable);
    };
    using S = TToolSymbol;
    QAction *clear = tool(1, "ftech_clear", u"Обнулить разметку", S::ClearMarks, false);
    QAction *save = tool(2, "ftech_save", u"Запись изделия", S::SaveModel, false);
    QAction *part = tool(3, "ftech_part", u"Разметка участков", S::MarkSegments, true);
    QAction *lines = tool(4, "ftech_lines", u"Описание участков", S::SegmentTable, true);
    QAction *types = tool(5, "ftech_types", u"Задать тип участка", S::TypeList, false);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(u"ComboBox1"_s);
    ComboBox1->setMinimumContentsLength(16);
    ComboBox1->setToolTip(Pattern("ftech_types", u"Задать тип участка"));
    tools->addWidget(ComboBox1);
    QAction *next = tool(6, "ftech_next", u"Следующий тип (+)", S::NextType, false);
    UndoAction = new QAction(Pattern("ftech_undo", u"Шаг назад"), this);
    UndoAction->setObjectName(u"UndoAction"_s);
    RedoAction = new QAction(Pattern("ftech_redo", u"Шаг вперед"), this);
    RedoAction->setObjectName(u"RedoAction"_s);
    addTool(7, UndoAction, S::Undo, false);
    addTool(8, RedoAction, S::Redo, false);
    QAction *report = tool(9, "ftech_report", u"Информация по участкам", S::Report, false);
    tools->addSeparator();
    QAction *move = tool(10, "ftech_move", u"Движение", S::Move, true);
    QAction *select = tool(11, "ftech_select", u"Выбор", S::Select, true);
    QAction *choose = tool(12, "ftech_choose", u"Выбрать", S::Choose, false);
    QAction *window = tool(13, "ftech_window", u"Окно", S::ZoomWindow, true);
    QAction *panorama = tool(14, "ftech_panorama", u"Панорама", S::Panorama, false);
    QAction *props = tool(15, "ftech_props", u"Свойства детали", S::PieceProperties, true);
    QAction *viewer = tool(16, "ftech_viewer", u"Просмотр", S::Viewer, false);
    QAction *size = tool(17, "ftech_size", u"Размер", S::Size, false);
    QAction *sews = tool(18, "ftech_sews", u"Швы", S::Seams, true);
    QAction *showType = tool(19, "ftech_showtype", u"Тип зарисовки", S::ShowType, true);
    QAction *measure = tool(20, "ftech_measure", u"Измерение", S::Measure, true);
    QAction *measureLine = tool(21, "ftech_measureline", u"Измерение по линиям", S::MeasureLines, true);
    tools->addSeparator();
    QAction *setup = tool(22, "ftech_setup", u"Установки", S::Settings, false);
    QAction *direction = tool(23, "ftech_direction", u"Направление", S::Clockwise, true);
    QAction *exit = tool(24, "ftech_exit", u"Выход", S::Exit, false);

    QMenu *model = menus->addMenu(Pattern("ftech_model", u"Детали"));
    const auto item = [this](QMenu *menu, const char *name, const char *key, const char16_t *text) {
        QAction *a = menu->addAction(Pattern(key, text));
        a->setObjectName(QLatin1String(name));
        return a;
    };
    SizesItem = item(model, "SizesItem", "ftech_sizes", u"Выбор размеров");
    CompItem = item(model, "CompItem", "ftech_comp", u"Выделить комплект");
    ArrangeItem = item(model, "ArrangeItem", "ftech_arrange", u"Упорядочить детали");
    UnselectItem = item(model, "UnselectItem", "ftech_unselect", u"Отменить выбор");
    InvertItem = item(model, "InvertItem", "ftech_invert", u"Поменять выбор");
    QMenu *conditions = menus->addMenu(Pattern("ftech_conditions", u"Условия расчета"));
    SymItem = item(conditions, "SymItem", "ftech_sym", u"Симметрия ");
    CountItem = item(conditions, "CountItem", "ftech_count", u"Число деталей");
    SewItem = item(conditions, "SewItem", "ftech_sew", u"По шву");
    for (QAction *a : {SymItem, CountItem, SewItem})
        a->setCheckable(true);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(u"ScrollBox1"_s);
    ScrollBox1->setFocusPolicy(Qt::StrongFocus);
    PaintBox1 = new TPaintBox;
    PaintBox1->setObjectName(u"PaintBox1"_s);
    PaintBox1->resize(800, 500);
    ScrollBox1->setWidget(PaintBox1);
    StatusBar1 = new TPanelBar(this);
    StatusBar1->setObjectName(u"StatusBar1"_s);
    for (int32_t w : {300, 200, 200, 100, 500})
        StatusBar1->Panels.push_back(TStatusPanel{QString(), w});
    StatusBar1->setMinimumHeight(StatusBar1->BarHeight());
    StatusBar2 = new TRulerBar(this);
    StatusBar2->setObjectName(u"StatusBar2"_s);
    StatusBar2->setFixedHeight(16);
    StatusBar3 = new TRulerBar(this);
    StatusBar3->setObjectName(u"StatusBar3"_s);
    StatusBar3->setFixedWidth(16);

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menus);
    layout->addWidget(tools);
    auto *middle = new QHBoxLayout;
    middle->addWidget(StatusBar3);
    middle->addWidget(ScrollBox1, 1);
    layout->addLayout(middle, 1);
    layout->addWidget(StatusBar2);
    layout->addWidget(StatusBar1);
    // Wide enough for the whole tool bar where the screen has the room (a laptop's 1366 pixels have it).
    const QMargins margins = layout->contentsMargins();
    // At least 900 wide, or as wide as the bar needs, but no wider than the screen. A bar of 1000
    // with margins of 11 on both sides asks for 1022, which a 1366 screen grants and an 800 screen
    // cuts to 800.
    int32_t width = std::max(900, tools->sizeHint().width() + margins.left() + margins.right());
    int32_t height = 640;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        width = std::min(width, screen->availableGeometry().width());
        height = std::min(height, screen->availableGeometry().height());
    }
    resize(width, height);

    cansave = true;
    changed = false;
    m = std::make_unique<TLenWindow>(ScrollBox1, PaintBox1, StatusBar1);
    m->InitShow(this, ShowPntId);
    m->mainlst.InitList();
    cmode = progmode::FindMove;
    // The settings store may not exist yet when the window is made; clockwise is then the default.
    clockwise = RegIni ? RegIni->ReadBool(Norma, u"clockwise"_s, true) : true;
    m->actype = 0;
    // Starting values until the first showing, when FormShow reads the stored ones.
    SetCalcMode(true, true, false);
    m->SetSlider(TSliderStyle::slHorz, StatusBar2);
    m->SetSlider(TSliderStyle::slVert, StatusBar3);

    // The window can be painted before a model is bound, and there is nothing to draw then.
    PaintBox1->OnPaint = [this] {
        if (m->pos && m->pos->cm)
            m->DoPaint();
    };
    PaintBox1->OnMouseDown = [this](TMouseButton b, TShiftState s, int32_t x, int32_t y) {
        ScrollBox1->setFocus();
        PaintMouseDown(b, s, x, y);
    };
    PaintBox1->OnMouseMove = [this](TShiftState s, int32_t x, int32_t y) { PaintMouseMove(s, x, y); };
    PaintBox1->OnMouseUp = [this](TMouseButton b, TShiftState s, int32_t x, int32_t y) {
        if (m->pos && m->pos->cm)
            m->MouseUp(b, s, x, y);
    };
    PaintBox1->OnMouseWheel = [this](int32_t delta) {
        m->MouseWheel(delta);
        return m->Handled;
    };
    PaintBox1->OnDoubleClick = [this](TMouseButton b, TShiftState, int32_t, int32_t) {
        if (b == TMouseButton::mbMiddle)
            m->Panorama();
    };
    PaintBox1->OnKeyDown = [this](int32_t key, TShiftState) { return PaintKey(key); };

    connect(clear, &QAction::triggered, this, [this] { ClearMarksClick(); });
    connect(save, &QAction::triggered, this, [this] { SaveMarkedModel(true); });
    connect(part, &QAction::triggered, this, [this] { SetProgMode(progmode::FindPart, 3); });
    connect(lines, &QAction::triggered, this, [this] { SetProgMode(progmode::Edittechlines, 4); });
    connect(types, &QAction::triggered, this, [this] { TypeListClick(); });
    // The activated signal comes from a choice by the user and not from setCurrentIndex, so code
    // that moves the box must set actype itself or call TypeChosen.
    connect(ComboBox1, &QComboBox::activated, this, [this](int i) { TypeChosen(i); });
    connect(next, &QAction::triggered, this, [this] { NextTypeClick(); });
    connect(UndoAction, &QAction::triggered, this, [this] { UndoClick(-1); });
    connect(RedoAction, &QAction::triggered, this, [this] { UndoClick(1); });
    connect(report, &QAction::triggered, this, [this] {
        if (FtechWindows.SegmentReport)
            FtechWindows.SegmentReport(*this);
    });
    connect(move, &QAction::triggered, this, [this] { SetProgMode(progmode::FindMove, 10); });
    connect(select, &QAction::triggered, this, [this] { m->StartSelectDet(11); });
    connect(choose, &QAction::triggered, this, [this] { ChooseClick(); });
    connect(window, &QAction::triggered, this, [this] { m->StartZoom(13); });
    connect(panorama, &QAction::triggered, this, [this] { m->Panorama(); });
    connect(props, &QAction::triggered, this, [this] { SetProgMode(progmode::DetInf, 15); });
    connect(viewer, &QAction::triggered, this, [this] {
        if (FtechWindows.ShowViewer)
            FtechWindows.ShowViewer(*this);
    });
    connect(size, &QAction::triggered, this, [this] { SizeClick(); });
    connect(sews, &QAction::triggered, this, [this] { SewsClick(); });
    connect(showType, &QAction::triggered, this, [this] { ShowTypeClick(); });
    connect(measure, &QAction::triggered, this, [this] { m->StartMeasure(20); });
    connect(measureLine, &QAction::triggered, this, [this] { m->StartMeasureLine(21); });
    connect(setup, &QAction::triggered, this, [this] { SetupClick(); });
    connect(direction, &QAction::triggered, this, [this] { DirectionClick(); });
    // Exit takes the same way as Escape and the window's close button, so the question about
    // saving is asked in all three cases.
    connect(exit, &QAction::triggered, this, [this] { reject(); });
    connect(SizesItem, &QAction::triggered, this, [this] { SizesClick(); });
    connect(CompItem, &QAction::triggered, this, [this] { CompClick(); });
    connect(ArrangeItem, &QAction::triggered, this, [this] { ArrangeClick(); });
    connect(UnselectItem, &QAction::triggered, this, [this] { UnselectClick(); });
    connect(InvertItem, &QAction::triggered, this, [this] { InvertClick(); });
    connect(SymItem, &QAction::triggered, this, [this] { ConditionClick(0); });
    connect(CountItem, &QAction::triggered, this, [this] { ConditionClick(1); });
    connect(SewItem, &QAction::triggered, this, [this] { ConditionClick(2); });
    ShowDirection();
}

Tftech::~Tftech() = default;

QToolButton *Tftech::Button(int32_t n) const
{
    return findChild<QToolButton *>(u"ToolButton%1"_s.arg(n));
}

// Gives null for a number without a button. UpdateControls and FormShow use the result untested,
// so the numbers they pass must exist in the constructor.
QAction *Tftech::Tool(int32_t n) const
{
    QToolButton *b = Button(n);
    return b ? b->defaultAction() : nullptr;
}

// Must come before the window is shown: without a model FormShow returns at once and sets up
// neither undo nor the type list.
void Tftech::Bind(TMemMod &mm)
{
    m->Assign(&mm);
    m->AttachXY(mm.cm);
}

// Sets the three shared conditions for this run without storing them. FormShow overwrites them
// with the stored values, so a call before exec does not last into the showing.
void Tftech::SetCalcMode(bool sym, bool ndet, bool sew)
{
    SeamLenSymmetry = sym;
    SeamLenPieceCount = ndet;
    SeamLenBySeam = sew;
}

// Returns the summed length and hands back the chord sum of the same segments in dl.
float Tftech::CalcLenTechn(TMemMod &mm, int32_t comp, int32_t cs, int32_t it, float &dl)
{
    const TSegmentSums s = SumSegmentLength(mm, comp, cs, it);
    dl = s.chord;
    return s.len;
}

// ---- showing and hiding -----------------------------------------------------------------------------------

void Tftech::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void Tftech::hideEvent(QHideEvent *event)
{
    FormHide();
    QDialog::hideEvent(event);
}

void Tftech::FormShow()
{
    if (!m->pos || !m->pos->cm)
        return;
    closing_ = false;
    m->InitShow(this, ShowPntId);
    m->pos->InitUndo();
    // The model as shown is the first step, so that the first change can be taken back.
    m->pos->SaveUndo(this);
    KeepShownModel();
    // The two flags differ: changed means not yet saved and is cleared by a save, while marked
    // means changed since the showing began and decides the result of the dialog.
    changed = false;
    marked = false;
    LoadGlobalSettings();
    SeamLenSymmetry = RegIni->ReadBool(Technolog, u"clcsym"_s, true);
    SeamLenPieceCount = RegIni->ReadBool(Technolog, u"clcndet"_s, true);
    SeamLenBySeam = RegIni->ReadBool(Technolog, u"clcsew"_s, false);
    setWindowTitle(m->pos->cm->md.name);
    ReadModSetupSec(m->stp, TehnSection, ConvertSection);
    StatusBar2->setVisible(m->stp.slider);
    StatusBar3->setVisible(m->stp.slider);
    m->Panorama();
    // Until a list is chosen the depository's "SEWLIST.lst" serves, the types the sample model is marked
    // with; a list dropped in the type dialog is stored blank and gives "Unknown type".
    m->mainlst.LoadList(RegIni->ReadString(Norma, u"sewtypefile"_s, DepositoryDir + u"SEWLIST.lst"_s), false);
    ShowTypeList();
    // The caller's type is fitted to the list: type 5 with a list of 3 gives index 2 and type 3,
    // and an empty list gives index -1 and type 0, that is none.
    const int32_t index = std::min<int32_t>(m->actype - 1, int32_t(m->mainlst.size()) - 1);
    ComboBox1->setCurrentIndex(index);
    m->actype = index + 1;
    // InitShow above went back to ShowPntId, so the button of the other show type must be up.
    Tool(19)->setChecked(false);
    SetProgMode(progmode::FindMove, 10);
    UpdateControls();
}

void Tftech::FormHide()
{
    // The active type does not outlive a showing; a caller who wants one sets it again before the
    // next exec.
    m->actype = 0;
    if (m->pos)
        m->pos->EndUndo();
    shownModel_.reset();
    shownPos_.reset();
    // After a close that asked about saving, changed is false here. It remains true when cansave
    // was off, which tells the caller that the open model holds unsaved marking.
    modified = changed;
}

void Tftech::KeepShownModel()
{
    // The copy shares the piece buffers with the open model, so keeping it costs only what changes later.
    shownModel_ = std::make_unique<ModXY>(*m->pos->cm);
    shownPos_ = std::make_unique<screenmodel>(m->pos->p);
}

// Puts the model and the positions back in place rather than swapping the objects, so pointers to
// them held by the caller and by md stay valid.
void Tftech::RestoreShownModel()
{
    if (!shownModel_ || !m->pos || !m->pos->cm)
        return;
    // A size chosen while marking is no marking: it stays chosen for the caller.
    ModelRec &md = m->pos->cm->md;
    // Both sizes are read before the assignment, which overwrites the record md refers to.
    const uint16_t size = md.dp.csize, graded = md.sz.grdp.csize;
    *m->pos->cm = *shownModel_;
    m->pos->p = *shownPos_;
    md.dp.csize = size;
    md.sz.grdp.csize = graded;
}

void Tftech::ShowTypeList()
{
    // Refilling the box leaves it at an index of its own, so the callers set the current index
    // afterwards.
    const QSignalBlocker blocker(ComboBox1);
    ComboBox1->clear();
    ComboBox1->addItems(m->mainlst);
}

// ---- modes and controls ----------------------------------------------------------------------------------

void Tftech::SetProgMode(progmode mode, int32_t button)
{
    SetScreenCursor(crDefault);
    m->HideArrow();
    m->NullMode();
    m->ShowBtn(button);
    cmode = mode;
    QString text;
    switch (mode) {
    case progmode::Normalmode:
        break;
    case progmode::FindMove:
        text = Pattern("ctm84", u"Движение деталей");
        break;
    case progmode::FindPart:
        SetScreenCursor(18);
        text = Pattern("cfm016", u"Разметка: укажите точки начала и конца участка");
        break;
    case progmode::Edittechlines:
        SetScreenCursor(19);
        text = Pattern("cmt022", u"Описание участков: укажите деталь");
        break;
    case progmode::DetInf:
        SetScreenCursor(13);
        text = Pattern("ctm97", u"Свойства детали: укажите деталь");
        break;
    }
    StatusBar1->SetPanelText(4, text);
}

void Tftech::UpdateControls()
{
    if (m->pos)
        m->pos->SetUndoAction(UndoAction, RedoAction);
    // Marking needs an active type, as the new segment is stored under it.
    Tool(3)->setEnabled(m->actype > 0);
    Tool(18)->setChecked(m->pos && m->pos->cm && m->pos->cm->wsew);
    SymItem->setChecked(SeamLenSymmetry);
    CountItem->setChecked(SeamLenPieceCount);
    SewItem->setChecked(SeamLenBySeam);
    // The active type's name and its place in the list.
    const int32_t index = m->actype - 1;
    // Types count from 1 and the list from 0. With actype 2 in a list of five, the panels show the
    // second name and the index 1; with no type they are blank.
    const bool typed = index >= 0 && index < int32_t(m->mainlst.size());
    StatusBar1->SetPanelText(2, typed ? m->mainlst[index] : QString());
    StatusBar1->SetPanelText(3, typed ? IntToText(index) : QString());
    // Commands whose windows come from elsewhere wait for their hooks.
    Tool(9)->setEnabled(bool(FtechWindows.SegmentReport));
    Tool(15)->setEnabled(bool(FtechWindows.PieceProperties));
    Tool(16)->setEnabled(bool(FtechWindows.ShowViewer));
}

// Call it after the change is in the model, since the undo step records the state as it stands
// now. The controls are refreshed after the step so that undo and redo reflect it.
void Tftech::MarkChanged()
{
    if (m->pos)
        m->pos->SaveUndo(this);
    UpdateControls();
    changed = true;
    marked = true;
}

void Tftech::ShowDirection()
{
    // The button's two pictures tell the direction; its pressed state says the same for the tests.
    Tool(23)->setChecked(clockwise);
    Tool(23)->setIcon(ToolSymbolIcon(clockwise ? TToolSymbol::Clockwise : TToolSymbol::CounterClockwise));
}

// ---- commands ---------------------------------------------------------------------------------------------

void Tftech::ClearMarksClick()
{
    if (!m->pos || !m->pos->cm)
        return;
    auto d = std::make_unique<DetRec>();
    for (int32_t n = 1; n <= std::min<int32_t>(m->pos->cm->md.ndet, ModelPositionSlots); ++n) {
        // Pieces that are not on the screen keep their segments, so the command clears what the
        // user sees.
        if (!m->pos->ADTestDetAtr(n, atrOnScreen) || !m->pos->ADGetBaseDet(*d, n))
            continue;
        d->dscr.NSew = 0;
        // All slots are blanked, not just the count, so no old segment remains behind NSew.
        for (detsew &s : d->dscr.SewL)
            s = detsew{};
        m->pos->ADHoldDet(*d, n);
    }
    m->Repaint();
    // One step for the whole loop, so a single undo brings back the segments of all the pieces.
    MarkChanged();
}

// Returns true when everything was written. A refusal, a locked model or a failed write gives
// false with changed still set, so the closing question is asked again.
bool Tftech::SaveMarkedModel(bool ask)
{
    if (!m->pos || !m->pos->cm)
        return false;
    if (ask && AskYesNo(Pattern("cmt020", u"Записать изделие?"), false) != 0)
        return false;
    TMemMod &mm = *m->pos;
    ModelRec &md = mm.cm->md;
    // A true answer means the model may not be written, and nothing has been altered up to here.
    if (CheckModelLock(md.dp.cm, true, 1, QString()))
        return false;
    mm.SaveModelSpec();
    // A piece whose file could not be read is only a stand-in: its file and its record in the model file are
    // left as they are, and the user is told.
    const QStringList unread = UnreadPieceFiles(mm);
    modelnamer stored = md.dp.cm;
    auto onDisk = std::make_unique<ModelRec>();
    if (!unread.isEmpty() && LoadModel(*onDisk, stored, false))
        for (int32_t n = 1; n <= std::min<int32_t>(md.ndet, onDisk->ndet); ++n)
            if (mm.ADTestDetAtr(n, atrPlaceholder))
                md.d[size_t(n - 1)] = onDisk->d[size_t(n - 1)];
    // Each piece as its file takes it. A reader centres a piece on its extent and puts that centre at the
    // model's place, so the piece is written centred and the place follows it: it opens where it is shown.
    const auto forFile = [&mm, &md](int32_t n, DetRec &d) {
        // The piece as it is packed, without the turn of its position.
        const uint16_t showt = mm.p[size_t(n)].ShowT;
        // The symmetric flag would affect the piece as fetched, so it is cleared for the fetch
        // alone and then put back, leaving the display as it was.
        ClearBitW(mm.p[size_t(n)].ShowT, atrSymmetric);
        mm.ADGetDet0(d, md.sz.basesize, n);
        mm.p[size_t(n)].ShowT = showt;
        // A piece without a seam line of its own gets one first, because the copy below is built
        // from it.
        if (d.sewpoint == 0)
            InitSewLine(d);
        // The segments are numbered on the seam line, which the contour is built from.
        auto seam = std::make_unique<DetRec>(d);
        SewLineToContour(*seam);
        CompactSegments(*seam);
        // The numbering is worked out on a copy whose contour is replaced by the seam line; only
        // the segment descriptions come back, so the contour of d is untouched by it.
        d.dscr = seam->dscr;
        for (int32_t k = 1; k <= std::min<int32_t>(d.nmark, DetMarkSlots); ++k)
            if (d.mark[size_t(k)].tp == 0)
                d.mark[size_t(k)].name = d.mark[size_t(k)].savename;
        BuildCutContour(d);
        OneDetInf &inf = md.d[size_t(n - 1)];
        // Centring moves the piece and gives its new place in inf, which belongs to the model
        // record. The piece's own place is set to the same values below, so both files agree.
        mm.CentreForFile(d, n, inf.xp, inf.yp);
        // The cut line again from the moved seam line, as the next save builds it: the same digits.
        BuildCutContour(d);
        d.inf.xp = inf.xp;
        d.inf.yp = inf.yp;
    };
    const int32_t pieces = std::min<int32_t>(md.ndet, ModelPositionSlots);
    auto d = std::make_unique<DetRec>();
    // The first pass is run for the places it puts into md, which must be final before the model
    // record is written. The pieces are prepared again below, since d holds one piece at a time.
    for (int32_t n = 1; n <= pieces; ++n)
        if (!mm.ADTestDetAtr(n, atrPlaceholder))
            forFile(n, *d);
    bool saved = SaveModelRec(md);
    // The first failed write stops the loop, so the later pieces are not attempted.
    for (int32_t n = 1; saved && n <= pieces; ++n) {
        if (mm.ADTestDetAtr(n, atrPlaceholder))
            continue;
        forFile(n, *d);
        modelnamer namer = md.dp.cm;
        saved = SaveDetOfModel(*d, md, namer, n);
    }
    if (!saved)
        return false;
    if (!unread.isEmpty())
        ShowWarning(SubstStr(Pattern("ftech_unread", u"Не записаны детали, файлы которых не прочитаны: %s"),
                             unread.join(u", "_s)));
    // Cleared before done is called, otherwise the closing rule would ask to save what has just
    // been saved.
    changed = false;
    // The window closes; the closing rule then gives the result.
    if (isVisible() && !closing_)
        done(mrOk);
    return true;
}

void Tftech::TypeListClick()
{
    Tftech0 &dialog = Ftech0(this);
    if (m->pos && m->pos->cm)
        dialog.cm = &m->pos->cm->md;
    dialog.lst0.AssignF(m->mainlst);
    // The dialog counts the active type from 0, so having none is passed as -1.
    dialog.activeitem = m->actype - 1;
    // The dialog works on its own copy: Cancel leaves the window's list as it was.
    if (dialog.exec() != mrOk)
        return;
    m->mainlst.AssignF(dialog.lst0);
    // The file name is stored for the next showing, where FormShow loads the list from it.
    RegIni->WriteString(Norma, u"sewtypefile"_s, m->mainlst.filename);
    int32_t index = ComboBox1->currentIndex();
    if (!m->mainlst.isEmpty()) {
        // OK without a chosen line takes the first type, and marking starts at once with it.
        index = std::max(0, dialog.activeitem);
        m->actype = index + 1;
        SetProgMode(progmode::FindPart, 3);
    }
    ShowTypeList();
    m->Repaint();
    UpdateControls();
    // ShowTypeList emptied and refilled the box, so the index kept in the local variable is set
    // again, and the controls are refreshed once more to match it.
    ComboBox1->setCurrentIndex(index);
    m->actype = index + 1;
    UpdateControls();
}

// The marks drawn are those of the active type, so a new type needs a repaint.
void Tftech::TypeChosen(int32_t index)
{
    m->actype = index + 1;
    m->Repaint();
    UpdateControls();
}

void Tftech::NextTypeClick()
{
    const int32_t count = int32_t(m->mainlst.size());
    if (count == 0)
        return;
    // Stops at the last type instead of going round: with three types, index 2 stays 2. With
    // nothing chosen the index is -1 and the first type is taken.
    const int32_t index = std::clamp(ComboBox1->currentIndex() + 1, 0, count - 1);
    ComboBox1->setCurrentIndex(index);
    TypeChosen(index);
}

// A k of -1 steps back and 1 steps forward. The mode is entered again first, which drops an arrow
// that could point into a piece the step is about to replace.
void Tftech::UndoClick(int32_t k)
{
    if (!m->pos)
        return;
    const progmode mode = cmode;
    SetProgMode(mode, m->prevbtn);
    m->pos->Undo(k);
    m->Repaint();
    UpdateControls();
}

void Tftech::ChooseClick()
{
    SetProgMode(progmode::Normalmode, 0);
    // When no selection came of it, the model is unchanged and no undo step is taken.
    if (m->DoSelectDet()) {
        MarkChanged();
        m->Panorama();
    }
}

void Tftech::SizeClick()
{
    if (!m->pos || !m->pos->cm)
        return;
    ModelRec &md = m->pos->cm->md;
    uint16_t size = md.dp.csize;
    if (!SizeChooser().Get1Size(md, size))
        return;
    // The size is held in two places that must agree, the same two that RestoreShownModel
    // preserves. It is not a change of the marking, so MarkChanged is not called.
    md.dp.csize = size;
    md.sz.grdp.csize = size;
    SetProgMode(progmode::Normalmode, 0);
    m->Repaint();
    UpdateControls();
}

void Tftech::SizesClick()
{
    if (!m->pos || !m->pos->cm)
        return;
    ModelRec &md = m->pos->cm->md;
    if (SizeChooser().SelTabSizes(md.sz, md.sz.grdp) == mrOk)
        m->Repaint();
}

void Tftech::SewsClick()
{
    if (!m->pos || !m->pos->cm)
        return;
    // A checkable action has already switched when triggered arrives, so the state read here is
    // the one the user asked for.
    if (Tool(18)->isChecked())
        m->pos->BuildAllSews();
    else
        m->pos->ClearAllSews();
    m->Repaint();
    StatusBar1->SetPanelText(4, QString());
    // An undo step, but no change of the marking.
    const bool keptChanged = changed, keptMarked = marked;
    // MarkChanged sets both flags, so they are put back afterwards; showing seams alone must not
    // lead to a question about saving.
    MarkChanged();
    changed = keptChanged;
    marked = keptMarked;
}

void Tftech::ShowTypeClick()
{
    m->SetShowType(m->showtype == ShowPntId ? ShowDetPnt : ShowPntId);
    SetProgMode(progmode::Normalmode, 0);
}

void Tftech::SetupClick()
{
    TMSetup &dialog = MSetup();
    // The dialog learns which section to edit from this shared variable, so it is set before exec.
    // After OK the same section is read again into the window's settings.
    ModSetupSection = TehnSection;
    if (dialog.exec() != mrOk)
        return;
    ReadModSetupSec(m->stp, TehnSection, ConvertSection);
    StatusBar2->setVisible(m->stp.slider);
    StatusBar3->setVisible(m->stp.slider);
    m->Repaint();
}

// The direction applies to segments added from now on; stored ones keep theirs. It is written at
// once and is not undone by closing without saving.
void Tftech::DirectionClick()
{
    clockwise = !clockwise;
    ShowDirection();
    RegIni->WriteBool(Norma, u"clockwise"_s, clockwise);
}

void Tftech::CompClick()
{
    if (!m->pos || !m->pos->cm)
        return;
    ModelRec &md = m->pos->cm->md;
    bool select = false;
    if (!FComp().AskComp(md, select))
        return;
    m->SelectComps(-1);
    // Components run from 0 to ncmp inclusive, so the cap is the slot count less one: with ncmp of
    // 3 the loop visits 0, 1, 2 and 3.
    for (int32_t c = 0; c <= std::min<int32_t>(md.ncmp, ModelComponentSlots - 1); ++c)
        if (md.dp.usecomp[size_t(c)])
            m->SelectComps(c);
    if (select)
        m->DoSelectDet();
    else
        m->SetShowType(ShowSelectComp);
    MarkChanged();
    m->Panorama();
}

void Tftech::ArrangeClick()
{
    if (!m->pos)
        return;
    const QSize area = ScrollBox1->viewport()->size();
    // The pieces are laid out for the visible area, so the result depends on the present size of
    // the window.
    m->pos->ADMakeLO(area.width(), area.height(), false);
    MarkChanged();
    m->Panorama();
}

void Tftech::UnselectClick()
{
    if (!m->pos || !m->pos->cm)
        return;
    bool hidden = false;
    for (int32_t n = 1; n <= std::min<int32_t>(m->pos->cm->md.ndet, ModelPositionSlots); ++n) {
        // Whether a piece was hidden is noted before its flag is cleared. The selection is worked
        // out again only if at least one was, because otherwise the set of shown pieces stays the
        // same.
        hidden = hidden || m->pos->ADTestDetAtr(n, atrHidden);
        m->pos->ADBClrDetAtr(n, atrHidden);
        m->pos->ADBClrDetAtr(n, atrSelected);
    }
    if (hidden)
        m->DoSelectDet();
    m->Panorama();
    MarkChanged();
}

void Tftech::InvertClick()
{
    if (!m->pos || !m->pos->cm)
        return;
    // Hidden pieces are brought back before the flip, so those left out by the last choice become
    // the selected ones for DoSelectDet.
    for (int32_t n = 1; n <= std::min<int32_t>(m->pos->cm->md.ndet, ModelPositionSlots); ++n) {
        m->pos->ADBClrDetAtr(n, atrHidden);
        m->pos->ADChangeDetAtr(n, atrSelected);
    }
    m->DoSelectDet();
    MarkChanged();
    m->Panorama();
}

// The argument must be 0, 1 or 2. Both tables keep the same order, and the keys are those FormShow
// reads, so the choice holds for later showings.
void Tftech::ConditionClick(int32_t which)
{
    bool *const flags[] = {&SeamLenSymmetry, &SeamLenPieceCount, &SeamLenBySeam};
    const QString keys[] = {u"clcsym"_s, u"clcndet"_s, u"clcsew"_s};
    *flags[which] = !*flags[which];
    RegIni->WriteBool(Technolog, keys[which], *flags[which]);
    UpdateControls();
}

// ---- the mouse and the keys -------------------------------------------------------------------------------

void Tftech::PaintMouseDown(TMouseButton b, TShiftState s, int32_t x, int32_t y)
{
    if (!m->pos || !m->pos->cm)
        return;
    // The drawing window has the first say, so a zoom, a selection or a measurement in progress
    // takes the click before the mode does.
    m->MouseDown(b, s, x, y);
    if (m->Handled)
        return;
    // A right click that was not taken leaves the current mode, which also drops a first point
    // already picked.
    if (b == TMouseButton::mbRight) {
        SetProgMode(progmode::Normalmode, 0);
        return;
    }
    if (b != TMouseButton::mbLeft)
        return;
    switch (cmode) {
    case progmode::FindMove:
        m->StartMoveDet(x, y);
        break;
    case progmode::FindPart:
        PickSegmentPoint(x, y);
        break;
    case progmode::Edittechlines:
        EditPieceLines(x, y);
        break;
    case progmode::DetInf: {
        activepoint a;
        const int32_t n = m->FindActive(a, x, y);
        if (n > 0 && FtechWindows.PieceProperties)
            FtechWindows.PieceProperties(*this, n);
        break;
    }
    case progmode::Normalmode:
        break;
    }
}

void Tftech::PaintMouseMove(TShiftState s, int32_t x, int32_t y)
{
    if (!m->pos || !m->pos->cm)
        return;
    m->MouseMove(s, x, y);
    if (m->Handled)
        return;
    activepoint a;
    m->ShowActiveDetInfo(m->FindActive(a, x, y));
}

// True means the key was used. Equals counts as plus because on many keyboards they share a key,
// so Shift is not needed.
bool Tftech::PaintKey(int32_t key)
{
    if (key == Qt::Key_Plus || key == Qt::Key_Equal) {
        NextTypeClick();
        return true;
    }
    // Comma and full stop step to the previous and next point, and do so in marking mode alone;
    // elsewhere they pass on.
    if (cmode == progmode::FindPart && (key == Qt::Key_Comma || key == Qt::Key_Period)) {
        m->ShowNextPoint(key == Qt::Key_Comma ? -1 : 1);
        return true;
    }
    return false;
}

// Catches the same keys when the focus is outside the drawing. The rest go to QDialog, which turns
// Escape into reject.
void Tftech::keyPressEvent(QKeyEvent *event)
{
    if (PaintKey(event->key()))
        return;
    QDialog::keyPressEvent(event);
}

// The first click finds no arrow and puts one on the point; a click while the arrow is there
// closes a segment from it. Inner points and points that cannot be numbered are ignored.
void Tftech::PickSegmentPoint(int32_t x, int32_t y)
{
    activepoint a;
    if (!m->FindActivePntAtr(a, m->RealX(x), m->RealY(y), ptSectionEnd) || a.inner)
        return;
    const int32_t pid = NumberPoint(a);
    if (pid <= 0)
        return;
    if (m->ExistArrow()) {
        AddSegment(a, pid);
        return;
    }
    // The number may have been given just now, after the point was found, so it is copied into the
    // arrow's point for AddSegment to read later.
    a.p.pid = int16_t(pid);
    m->MarkActivePnt(a);
}

// The common way of putting an altered piece back: it is hidden while the old shape is still held,
// then stored, then drawn with its marks, and last recorded as an undo step.
void Tftech::StorePiece(DetRec &d, int32_t n)
{
    m->HideDet(n);
    m->pos->ADHoldDet(d, n);
    m->DrawGroup(n);
    m->DrawSegMarks(n, m->actype);
    MarkChanged();
}

// Gives the point's number, creating one when it has none, or 0 on failure. A new number changes
// the piece, so it is stored and becomes an undo step of its own even before a segment exists.
int32_t Tftech::NumberPoint(const activepoint &a)
{
    auto d = std::make_unique<DetRec>();
    if (!m->pos->ADGetBaseDet(*d, a.det))
        return 0;
    SewLineToContour(*d);
    int32_t k = a.tpnt;
    // The contour is closed, its last point repeating the first. With 9 points, a click on point 9
    // counts as point 1, and a number given to point 1 is copied to point 9 below.
    if (k == d->npoint)
        k = 1;
    if (k < 1 || k >= d->npoint)
        return 0;
    if (d->p[size_t(k)].pid > 0)
        return d->p[size_t(k)].pid;
    const int32_t pid = EnsurePointPid(d->p, LastDetPoint(*d), k);
    if (k == 1)
        d->p[size_t(d->npoint)].pid = d->p[1].pid;
    InitSewLine(*d);
    StorePiece(*d, a.det);
    return pid;
}

void Tftech::AddSegment(const activepoint &b, int32_t pidB)
{
    // A copy is taken because storing the piece redraws it, and the arrow is set again from this
    // copy at the end.
    const activepoint arrow = m->activepnt;
    auto d = std::make_unique<DetRec>();
    if (!m->pos->ADGetBaseDet(*d, b.det))
        return;
    SewLineToContour(*d);
    int32_t pidA = arrow.p.pid;
    // If the arrow is on another piece, its number means nothing here, so the point with the same
    // index on the clicked piece is used, or point 1 when that index is out of range.
    if (arrow.det != b.det) {
        const int32_t k = arrow.tpnt >= 1 && arrow.tpnt < d->npoint ? arrow.tpnt : 1;
        pidA = d->p[size_t(k)].pid;
    }
    // A segment that was not added leaves the stored piece alone and takes no undo step, because d
    // is a working copy.
    if (AddMarkedSegment(d->dscr, m->actype, pidA, pidB, clockwise) != TSegmentAdd::Added)
        return;
    StorePiece(*d, b.det);
    // The new segment's length as the sums count it, in the direction it was stored.
    float len = 0;
    // The new segment is the last one, so the count just raised is its index.
    const detsew &added = d->dscr.SewL[size_t(d->dscr.NSew)];
    StatusBar1->SetPanelText(4, MarkedSegmentLength(*m->pos, m->pos->cm->md.dp.csize, b.det, added, len)
                                    ? FormatLength(ReadLengthFormat(), len)
                                    : QString());
    // The arrow stays on the first point, so that further clicks add further segments from it.
    m->MarkActivePnt(arrow);
}

void Tftech::EditPieceLines(int32_t x, int32_t y)
{
    activepoint a;
    const int32_t n = m->FindActive(a, x, y);
    if (n <= 0)
        return;
    auto d = std::make_unique<DetRec>();
    if (!m->pos->ADGetBaseDet(*d, n))
        return;
    SewLineToContour(*d);
    TFLines &lines = FLines(this);
    // The editor gets the present type list, which may have been replaced since it was last
    // opened.
    lines.lx = m->mainlst;
    if (!lines.EditLines(m->pos->cm->md, *d, n))
        return;
    changed = true;
    StorePiece(*d, n);
}

// ---- closing ----------------------------------------------------------------------------------------------

bool Tftech::FormCloseQuery()
{
    if (cansave && changed) {
        const int32_t answer = AskYesNoCancel(Pattern("cmt020", u"Записать изделие?"), 0);
        if (answer == 2)
            return false;
        if (answer == 1) {
            // Not saved: the marking goes back to what the piece files hold; the caller hears of no change.
            RestoreShownModel();
            changed = false;
            marked = false;
            setResult(mrCancel);
            return true;
        }
        if (!SaveMarkedModel(false))
            return false;
    }
    // After a save changed is false but marked is still true, so the caller learns that the
    // marking is new.
    setResult(marked ? mrOk : mrCancel);
    return true;
}

// The argument gives way to the result set by FormCloseQuery: done(mrOk) with nothing marked ends
// as mrCancel. While closing_ is set, a nested call passes straight through, which keeps the
// question from being asked twice.
void Tftech::done(int r)
{
    if (closing_) {
        QDialog::done(r);
        return;
    }
    closing_ = true;
    if (!FormCloseQuery()) {
        closing_ = false;
        return;
    }
    if (FtechWindows.CloseViewer)
        FtechWindows.CloseViewer();
    QDialog::done(result());
    closing_ = false;
}

void Tftech::reject()
{
    done(mrCancel);
}

// The event is refused because done decides about closing and hides the window itself; accepting
// it would close the window even when the user chose to stay.
void Tftech::closeEvent(QCloseEvent *event)
{
    event->ignore();
    reject();
}
