/*
 * Builds a modal, tabbed settings dialog and carries values between its controls, a modsetup
 * record and the stored sections behind RegIni. On each non-spontaneous show the sections are read
 * into the record, the record fills the controls, and both the sections and the filled controls
 * are remembered. OK reads the controls into a copy and writes it only if no box was refused;
 * Cancel puts the remembered sections back. Save and Load pass through the same two conversion
 * methods, so a new setting needs a control, a binding or line in each of them, and nothing else
 * here.
 */
#include "f_msetup.h"

#include "d_Common.h"
#include "d_controls.h"
#include "d_editbox.h"
#include "d_msg.h"
#include "d_regini.h"
#include "d_syst.h"
#include "d_unitpanels.h"
#include "f_disen.h"
#include "f_ncolor.h"
#include "f_piecedefaults.h"
#include "p_canvas.h"
#include "p_dialogs.h"
#include "p_inifile.h"
#include "v_colors.h"
#include "v_screen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>
#include <map>

namespace
{

QString Pat(const char *key)
{
    return PatternMsg(QLatin1StringView(key));
}

// A caption naming the length unit after it, named again as the dialog shows.
template <class W> W *PatUnit(W *caption, const char *key)
{
    // Overwrites whatever text the caption was built with, which is why the callers pass an empty
    // QString for these labels and for the grid's check box. The template lets one helper serve
    // both widget kinds and hand back the same type.
    SetUnitCaption(caption, Pat(key));
    return caption;
}

QString Group(const QString &text)
{
    // The blanks on both sides keep group titles in step with the ones spelled out below, such as
    // " DXF AAMA ".
    return u' ' + text + u' ';
}

// Returns its argument with its own type kept, so a widget can be created, named and assigned or
// laid out in one expression. The per-tab OK and Cancel names are later built from the page names
// set here.
template <class W> W *Named(W *w, const char *name)
{
    w->setObjectName(QLatin1StringView(name));
    return w;
}

QLineEdit *Box(QWidget *owner, const char *name, int width = 70)
{
    auto *e = Named(new QLineEdit(owner), name);
    e->setMaximumWidth(width);
    return e;
}

// A box that takes a plain number (lengths go through the unit's boxes).
TNumberEdit *Number(QWidget *owner, const char *name, double lo, double hi, TNumberEdit::TKind kind, int width = 70)
{
    auto *e = Named(new TNumberEdit(lo, hi, kind, owner), name);
    e->setMaximumWidth(width);
    return e;
}

// Lays out widgets that already have a parent; the layout itself has none until the caller passes
// it to addLayout, which takes it over.
QHBoxLayout *Row(std::initializer_list<QWidget *> widgets)
{
    auto *row = new QHBoxLayout;
    for (QWidget *w : widgets)
        row->addWidget(w);
    // The stretch at the end takes the spare width, so the widgets stay packed at the left instead
    // of spreading over the row.
    row->addStretch();
    return row;
}

QLabel *Caption(QWidget *owner, const QString &text, QWidget *buddy = nullptr)
{
    auto *l = new QLabel(text, owner);
    // With a buddy set, a mnemonic in the label's text moves the focus to that box, since an edit
    // has no caption of its own to carry one.
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

} // namespace

// Only copies the ready picture to the widget's corner, unscaled. DrawCutSample makes that picture
// at the widget's own size and asks for the repaint.
void TCutSample::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, image);
}

void TCutSample::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The callback is optional: without one, or with another button, the double click does
    // nothing.
    if (event->button() == Qt::LeftButton && OnDoubleClick)
        OnDoubleClick();
}

// Creates a check box and ties it to one bool of modsetup. The accessor is kept rather than a
// pointer to the bool, because the same binding must work on several records: the dialog's own,
// the copy made by OK or Save, and the one filled by Load. A null field gives a box that the
// binding loops pass over.
QCheckBox *TMSetup::Check(QWidget *owner, const char *name, const QString &text, bool &(*field)(modsetup &))
{
    auto *box = Named(new QCheckBox(text, owner), name);
    if (field)
        bools.push_back({box, field});
    return box;
}

#define FIELD(expr) +[](modsetup &m) -> bool & { return m.expr; }

// Builds all tabs once, in the order they appear, with the links between controls; the values come
// later, on show. Controls that other methods need are kept in members, the rest live only through
// their parents and, for check boxes, their bindings.
TMSetup::TMSetup(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("MSetup"));
    setModal(true);
    PageControl1 = Named(new QTabWidget(this), "PageControl1");
    // Every tab shows at once: the dialog is as wide as its tab bar, never a bar to scroll.
    PageControl1->setUsesScrollButtons(false);
    // The page is created without a parent because addTab takes ownership of it. Its layout is
    // installed later by the tab's own block.
    const auto page = [this](const char *name, const char *key) {
        auto *w = Named(new QWidget, name);
        PageControl1->addTab(w, Pat(key));
        return w;
    };
    // Collects each page with the message key of its cancel button; the loop near the end turns
    // every entry into a pair of buttons. A page left out of this list would get neither button.
    std::vector<std::pair<QWidget *, const char *>> cancels;

    // ---- "Общие"
    QWidget *general = page("TabGeneral", "l44");
    ArrowSt = Box(general, "ArrowSt");
    SmArrowSt = Box(general, "SmArrowSt");
    AngleSt = Number(general, "AngleSt", -180, 180, TNumberEdit::Real);
    SmAngleSt = Number(general, "SmAngleSt", -180, 180, TNumberEdit::Real);
    CompList = Box(general, "CompList", 400);
    auto *compBtn = Named(new QPushButton(QStringLiteral("..."), general), "CompListBtn");
    // CompList is read when the button is clicked, through this, and not copied when the link is
    // made.
    connect(compBtn, &QPushButton::clicked, this, [this] { ListFileClick(CompList); });
    auto *generalLayout = new QGridLayout(general);
    generalLayout->addWidget(PatUnit(Caption(general, QString(), ArrowSt), "l45"), 0, 0);
    generalLayout->addWidget(ArrowSt, 0, 1);
    generalLayout->addWidget(PatUnit(Caption(general, QString(), SmArrowSt), "l124"), 1, 0);
    generalLayout->addWidget(SmArrowSt, 1, 1);
    generalLayout->addWidget(Caption(general, Pat("l48"), AngleSt), 2, 0);
    generalLayout->addWidget(AngleSt, 2, 1);
    generalLayout->addWidget(Caption(general, Pat("l125"), SmAngleSt), 3, 0);
    generalLayout->addWidget(SmAngleSt, 3, 1);
    // A step moves or turns by some amount: none is no step.
    for (QLineEdit *step :
         {ArrowSt, SmArrowSt, static_cast<QLineEdit *>(AngleSt), static_cast<QLineEdit *>(SmAngleSt)})
        MarkRequired(step);
    generalLayout->addWidget(Named(new QLabel(Pat("l49"), general), "CtrlLabel"), 3, 2);
    // Rows 0 to 3 are taken by the boxes above. The four checks use rows 4 to 7, the list's
    // caption 8 and its box 9, so r ends at 10, the empty row that takes the spare height and
    // pushes the buttons to the bottom.
    int r = 4;
    for (auto [name, key, field] : {std::tuple{"MeasurePnt", "l51", FIELD(MeasurePnt)},
                                    std::tuple{"FillSelect", "l107", FIELD(fillselectmode)},
                                    std::tuple{"MrbCommands", "l79", FIELD(mrbcommands)},
                                    std::tuple{"DrawMirrored", "l63", FIELD(DrawMirrored)}})
        generalLayout->addWidget(Check(general, name, Pat(key), field), r++, 0, 1, 3);
    generalLayout->addWidget(Caption(general, Pat("l110"), CompList), r++, 0, 1, 3);
    generalLayout->addLayout(Row({CompList, compBtn}), r++, 0, 1, 3);
    generalLayout->setRowStretch(r, 1);
    cancels.push_back({general, "l50"});

    // ---- "Экран"
    QWidget *screen = page("TabScreen", "l64");
    ScrWidth = Box(screen, "ScrWidth");
    ScrHeight = Box(screen, "ScrHeight");
    ScreenInfo = Named(new QLabel(screen), "ScreenInfo");
    AddFrame = Box(screen, "AddFrame");
    GridX = Box(screen, "GridX");
    GridY = Box(screen, "GridY");
    // textEdited fires for typing only, not for setText. Typing 10 in X therefore puts 10 in Y as
    // well, while filling the boxes from a record leaves a different Y alone, and typing in Y does
    // not reach back to X.
    connect(GridX, &QLineEdit::textEdited, GridY, &QLineEdit::setText);
    // Not made with Check, since this flag is no field of modsetup: it is read through
    // ReadTorva2DFlag and written by OKClick on its own.
    Torva2D = Named(new QCheckBox(QStringLiteral("TORVA 2D"), screen), "Torva2D");
    UndoDepth = Number(screen, "UndoDepth", 0, 499, TNumberEdit::Whole);
    FontBtn = Named(new QPushButton(Pat("l133"), screen), "FontBtn");
    connect(FontBtn, &QPushButton::clicked, this, [this] { FontClick(); });
    // The pair of buttons here moves settings to and from a file; neither closes the dialog.
    auto *store = Named(new QGroupBox(Group(AdminMsg(QStringLiteral("amn101"))), screen), "StoreGroup");
    auto *saveBtn = Named(new QPushButton(AdminMsg(QStringLiteral("am70")), store), "SaveBtn");
    auto *loadBtn = Named(new QPushButton(AdminMsg(QStringLiteral("am71")), store), "LoadBtn");
    connect(saveBtn, &QPushButton::clicked, this, [this] { SaveClick(); });
    connect(loadBtn, &QPushButton::clicked, this, [this] { LoadClick(); });
    auto *storeLayout = new QHBoxLayout(store);
    storeLayout->addWidget(saveBtn);
    storeLayout->addWidget(loadBtn);
    auto *screenLayout = new QGridLayout(screen);
    screenLayout->addWidget(PatUnit(Caption(screen, QString(), ScrWidth), "l66"), 0, 0);
    screenLayout->addLayout(Row({ScrWidth, ScrHeight}), 0, 1);
    screenLayout->addWidget(ScreenInfo, 1, 0, 1, 2);
    screenLayout->addWidget(PatUnit(Caption(screen, QString(), AddFrame), "l46"), 2, 0);
    screenLayout->addWidget(AddFrame, 2, 1);
    // The check box stands in for the label of the two grid boxes, so its text goes through the
    // unit helper too.
    screenLayout->addWidget(PatUnit(Check(screen, "ShowGrid", QString(), FIELD(ShowGrid)), "l91"), 3, 0);
    screenLayout->addLayout(Row({GridX, GridY}), 3, 1);
    // X and Y share one caption, so each box is given a name of its own to be told apart by.
    MarkRequired(GridX, Pat("l91") + QStringLiteral(" X"));
    MarkRequired(GridY, Pat("l91") + QStringLiteral(" Y"));
    r = 4;
    for (auto [name, key, field] : {std::tuple{"Slider", "l104", FIELD(slider)},
                                    std::tuple{"SaveWindowPos", "l74", FIELD(SaveWindowPos)},
                                    std::tuple{"KnitUsing", "l101", FIELD(knitusing)},
                                    std::tuple{"AllowanceUsing", "l134", FIELD(allowanceusing)},
                                    std::tuple{"ShowLR", "l139", FIELD(showlr)}})
        screenLayout->addWidget(Check(screen, name, Pat(key), field), r++, 0, 1, 2);
    screenLayout->addWidget(Torva2D, r++, 0, 1, 2);
    screenLayout->addWidget(Caption(screen, Pat("l130"), UndoDepth), r, 0);
    screenLayout->addWidget(UndoDepth, r++, 1);
    // 0 steps turns Undo off: it is typed, never taken from a box left empty.
    MarkRequired(UndoDepth);
    screenLayout->addWidget(FontBtn, r++, 0);
    screenLayout->addWidget(Named(new QLabel(Pat("l47"), screen), "StatusHint"), r++, 0, 1, 2);
    screenLayout->addWidget(store, r++, 0, 1, 2);
    screenLayout->setRowStretch(r, 1);
    cancels.push_back({screen, "l67"});

    // ---- "Детали"
    QWidget *pieces = page("TabPieces", "l52");
    DetList = Box(pieces, "DetList", 400);
    auto *detBtn = Named(new QPushButton(QStringLiteral("..."), pieces), "DetListBtn");
    connect(detBtn, &QPushButton::clicked, this, [this] { ListFileClick(DetList); });
    auto *view = Named(new QGroupBox(Group(Pat("l116")), pieces), "ViewGroup");
    auto *viewLayout = new QGridLayout(view);
    ConstrBox = Check(view, "DrawConstr", Pat("l59"), FIELD(DrawConstr));
    LongConstBox = Check(view, "LongConst", Pat("l68"), FIELD(LongConst));
    OriBox = Check(view, "Showori", Pat("l61"), FIELD(Showori));
    TolrBox = Check(view, "ShowTolr", Pat("l138"), FIELD(showtolr));
    MarkBox = Check(view, "Drawmark", Pat("l129"), FIELD(Drawmark));
    PrintBox = Check(view, "DrawPrint", Pat("l131"), FIELD(DrawPrint));
    // These links keep a dependent box greyed while its master is off. toggled fires only when the
    // state changes, so a master that is set to the state it already has sends nothing;
    // SetupToControls therefore also sets the enabled states itself.
    connect(ConstrBox, &QCheckBox::toggled, LongConstBox, &QWidget::setEnabled);
    connect(OriBox, &QCheckBox::toggled, TolrBox, &QWidget::setEnabled);
    connect(MarkBox, &QCheckBox::toggled, PrintBox, &QWidget::setEnabled);
    // Kept out of the bindings because its value depends on the text beside it: ControlsToSetup
    // turns the annotation off when that text is blank.
    AnnotBox = Named(new QCheckBox(Pat("l128"), view), "AnnotBox");
    AnnotEdit = Box(view, "AnnotEdit", 160);
    auto *templBtn = Named(new QPushButton(QStringLiteral("?"), view), "TemplateBtn");
    TemplateMenu = Named(new QMenu(this), "TemplateMenu");
    for (const char *key : {"sm105", "sm106", "sm107"}) {
        QAction *a = TemplateMenu->addAction(SysMsg(QLatin1StringView(key)));
        // Picking an entry replaces the whole annotation text with the word GetMenuItemWord takes
        // from it. The action is captured by value, as the loop variable is gone by the time the
        // entry is picked.
        connect(a, &QAction::triggered, this, [this, a] { AnnotEdit->setText(GetMenuItemWord(a)); });
    }
    TemplateMenu->addAction(SysMsg(QStringLiteral("sm108")));
    connect(templBtn, &QPushButton::clicked, this,
            [this, templBtn] { PopupMenuAtButton(TemplateMenu, this, templBtn); });
    viewLayout->addWidget(ConstrBox, 0, 0);
    viewLayout->addWidget(LongConstBox, 0, 1);
    viewLayout->addWidget(Check(view, "DrawInner", Pat("l55"), FIELD(DrawInner)), 1, 0);
    viewLayout->addWidget(Check(view, "DrawSpline", Pat("l56"), FIELD(DrawSpline)), 1, 1);
    viewLayout->addWidget(OriBox, 2, 0);
    viewLayout->addWidget(TolrBox, 2, 1);
    viewLayout->addWidget(Check(view, "DrawNotch", Pat("l54"), FIELD(DrawNotch)), 3, 0);
    viewLayout->addWidget(Check(view, "DrawSew", Pat("l60"), FIELD(DrawSew)), 3, 1);
    viewLayout->addLayout(Row({AnnotBox, AnnotEdit, templBtn}), 4, 0, 1, 2);
    viewLayout->addWidget(MarkBox, 5, 0);
    viewLayout->addWidget(PrintBox, 5, 1);
    MoreBtn = Named(new QPushButton(Pat("l93"), pieces), "MoreBtn");
    connect(MoreBtn, &QPushButton::clicked, this, [this] { MoreClick(); });
    auto *sets = Named(new QGroupBox(Group(Pat("l135")), pieces), "SetsGroup");
    auto *setsLayout = new QHBoxLayout(sets);
    setsLayout->addWidget(Check(sets, "CompLineClr", Pat("l136"), FIELD(complineclr)));
    // The length format and its unit come from the global SetupLenFormat and not from modsetup, so
    // they are filled and stored apart from the record.
    LenFormat = Box(pieces, "LenFormat");
    LenUnit = Named(new QComboBox(pieces), "LenUnit");
    auto *piecesLayout = new QGridLayout(pieces);
    piecesLayout->addWidget(Caption(pieces, Pat("l111"), DetList), 0, 0, 1, 2);
    piecesLayout->addLayout(Row({DetList, detBtn}), 1, 0, 1, 2);
    piecesLayout->addWidget(view, 2, 0, 1, 2);
    piecesLayout->addWidget(MoreBtn, 3, 0);
    piecesLayout->addWidget(sets, 4, 0, 1, 2);
    piecesLayout->addWidget(Check(pieces, "DrawLen", Pat("l58"), FIELD(DrawLen)), 5, 0, 1, 2);
    piecesLayout->addWidget(Caption(pieces, Pat("l53"), LenFormat), 6, 0);
    piecesLayout->addLayout(Row({LenFormat, LenUnit}), 6, 1);
    piecesLayout->setRowStretch(7, 1);
    cancels.push_back({pieces, "l57"});

    // ---- "Точки"
    QWidget *points = page("TabPoints", "l114");
    auto *fresh = Named(new QGroupBox(Group(Pat("l115")), points), "NewGroup");
    auto *freshLayout = new QHBoxLayout(fresh);
    freshLayout->addWidget(Named(new QLabel(QStringLiteral("+Alt^ "), fresh), "AltLabel"));
    freshLayout->addWidget(Check(fresh, "NewC", Pat("l132"), FIELD(newc)));
    auto *thick = Named(new QGroupBox(Group(Pat("l118")), points), "ThickGroup");
    PntPix = Number(thick, "PntPix", 0, 100, TNumberEdit::Whole, 50);
    LinePix = Number(thick, "LinePix", 0, 100, TNumberEdit::Whole, 50);
    IntPntPix = Number(thick, "IntPntPix", 0, 100, TNumberEdit::Whole, 50);
    // Works like the grid pair: a typed point size is copied to the last box, which can then be
    // changed separately, and filling from a record copies nothing.
    connect(PntPix, &QLineEdit::textEdited, IntPntPix, &QLineEdit::setText);
    auto *thickLayout = new QHBoxLayout(thick);
    for (auto [key, edit] :
         {std::pair{"l121", PntPix}, std::pair{"l122", LinePix}, std::pair{"l123", IntPntPix}}) {
        thickLayout->addWidget(Caption(thick, Pat(key), edit));
        thickLayout->addWidget(edit);
    }
    FirstPntBox = Check(points, "Draw1Pnt", Pat("l119") + QStringLiteral(" (Ctrl-F^)"), FIELD(draw1pnt));
    CutArrowBox = Check(points, "DrawCutArrow", QStringLiteral("cut (Ctrl-G^)"), FIELD(drawcutarrow));
    connect(FirstPntBox, &QCheckBox::toggled, CutArrowBox, &QWidget::setEnabled);
    // clicked, unlike toggled, is silent when code sets the box, so SetupToControls draws the
    // sample itself once everything is filled.
    connect(CutArrowBox, &QCheckBox::clicked, this, [this] { DrawCutSample(); });
    CutSample = Named(new TCutSample(points), "CutSample");
    // DrawCutSample takes its picture size from the widget, so the fixed size also sets the
    // proportions of the sample.
    CutSample->setFixedSize(120, 40);
    CutSample->OnDoubleClick = [this] { SampleDoubleClick(); };
    auto *pointsLayout = new QVBoxLayout(points);
    pointsLayout->addWidget(fresh);
    pointsLayout->addWidget(thick);
    pointsLayout->addWidget(FirstPntBox);
    pointsLayout->addLayout(Row({CutArrowBox, CutSample}));
    pointsLayout->addStretch();
    cancels.push_back({points, "l127"});

    // ---- "Запись"
    TabWrite = page("TabWrite", "l69");
    auto *writeLayout = new QVBoxLayout(TabWrite);
    for (auto [name, key, field] : {std::tuple{"Savedetpos", "l71", FIELD(Savedetpos)},
                                    std::tuple{"CreateBak", "l72", FIELD(createbak)},
                                    std::tuple{"SetSysRules", "l73", FIELD(SetSysRules)},
                                    std::tuple{"CheckCrosses", "l75", FIELD(checkcrosses)},
                                    std::tuple{"ClearTempMod", "l76", FIELD(cleartempmod)},
                                    std::tuple{"Try0Rotation", "l109", FIELD(try0rotation)}})
        writeLayout->addWidget(Check(TabWrite, name, Pat(key), field));
    writeLayout->addStretch();
    cancels.push_back({TabWrite, "l70"});

    // ---- "Импорт"
    QWidget *import = page("TabImport", "l77");
    FiltrBox = Check(import, "ConvFiltr", Pat("l100"), FIELD(c.convfiltr));
    FiltrEdit = Box(import, "FiltrEdit", 200);
    FiltrPicture = Named(new QLabel(QStringLiteral("\u2248"), import), "FiltrPicture");
    // The sign is hidden, not greyed, while the filter is off; the text box beside it stays usable
    // either way.
    connect(FiltrBox, &QCheckBox::toggled, FiltrPicture, &QWidget::setVisible);
    auto *aamaIn = Named(new QGroupBox(QStringLiteral(" DXF AAMA "), import), "ImpAamaGroup");
    ImpDxfExt = Box(aamaIn, "ImpDxfExt");
    CheckRulBox = Check(aamaIn, "ImpCheckRul", QString(), FIELD(c.impcheckrul));
    // It only switches the box beside it, which says what it is for.
    CheckRulBox->setProperty("captionless", true);
    ImpRulExt = Box(aamaIn, "ImpRulExt");
    connect(CheckRulBox, &QCheckBox::toggled, ImpRulExt, &QWidget::setEnabled);
    ConvSewBox = Check(aamaIn, "ConvSew", Pat("l99"), FIELD(c.convsew));
    auto *sewGroup = Named(new QGroupBox(aamaIn), "ImpSewGroup");
    auto *sewLayout = new QHBoxLayout(sewGroup);
    // The position in these arrays is the value kept in impsewcw: 0 for "<", 1 for ">" and 2 for
    // "Auto". Reordering them would change the meaning of settings already stored.
    static const char *const sewNames[3] = {"ImpSewLeft", "ImpSewRight", "ImpSewAuto"};
    static const char *const sewTexts[3] = {"<", ">", "Auto"};
    for (int k = 0; k < 3; ++k) {
        // Sharing sewGroup as parent makes the three buttons exclusive, so checking one clears the
        // others without a button group.
        ImpSew[k] = Named(new QRadioButton(QLatin1StringView(sewTexts[k]), sewGroup), sewNames[k]);
        sewLayout->addWidget(ImpSew[k]);
    }
    connect(ConvSewBox, &QCheckBox::toggled, sewGroup, &QWidget::setEnabled);
    auto *aamaInLayout = new QGridLayout(aamaIn);
    aamaInLayout->addWidget(Check(aamaIn, "DxfComp", Pat("l98"), FIELD(c.dxfcomp)), 0, 0, 1, 2);
    aamaInLayout->addWidget(Caption(aamaIn, Pat("l120"), ImpDxfExt), 1, 0);
    aamaInLayout->addWidget(ImpDxfExt, 1, 1);
    aamaInLayout->addWidget(CheckRulBox, 2, 0);
    aamaInLayout->addWidget(ImpRulExt, 2, 1);
    aamaInLayout->addWidget(Check(aamaIn, "DxfRuleFiltr", Pat("lmx116"), FIELD(c.dxfrulefiltr)), 3, 0, 1, 2);
    aamaInLayout->addWidget(Check(aamaIn, "ImpInfo", Pat("l143"), FIELD(c.impinfo)), 4, 0, 1, 2);
    aamaInLayout->addWidget(Check(aamaIn, "ImpLabels", Pat("l141"), FIELD(c.implabels)), 5, 0, 1, 2);
    aamaInLayout->addWidget(ConvSewBox, 6, 0);
    aamaInLayout->addWidget(sewGroup, 6, 1);
    auto *threeD = Named(new QGroupBox(QStringLiteral(" 3D "), import), "Group3D");
    ConvMult = Number(threeD, "ConvMult", 0.1, 1000, TNumberEdit::Real);
    auto *threeDLayout = new QGridLayout(threeD);
    threeDLayout->addWidget(Caption(threeD, Pat("l106"), ConvMult), 0, 0);
    threeDLayout->addWidget(ConvMult, 0, 1);
    MarkRequired(ConvMult);
    threeDLayout->addWidget(Check(threeD, "ConvDelSource", Pat("l81"), FIELD(c.convdelsource)), 1, 0, 1, 2);
    auto *importLayout = new QVBoxLayout(import);
    importLayout->addWidget(Check(import, "ConvClearArea", Pat("l112"), FIELD(c.convcleararea)));
    importLayout->addWidget(Check(import, "ConvInr", Pat("l80"), FIELD(c.convinr)));
    importLayout->addLayout(Row({FiltrBox, FiltrEdit, FiltrPicture}));
    importLayout->addWidget(aamaIn);
    importLayout->addWidget(threeD);
    importLayout->addStretch();
    cancels.push_back({import, "l78"});

    // ---- "Экспорт"
    QWidget *exportPage = page("TabExport", "l82");
    auto *aamaOut = Named(new QGroupBox(QStringLiteral(" DXF AAMA "), exportPage), "ExpAamaGroup");
    auto *names = Named(new QGroupBox(Group(Pat("l108")), aamaOut), "NamesGroup");
    // ApplyAstm locks this box and its label together, which is why the label is kept in a member
    // as well.
    NameLen = Number(names, "NameLen", 0, 256, TNumberEdit::Whole);
    NameLenLabel = Caption(names, Pat("l102"), NameLen);
    auto *namesLayout = new QHBoxLayout(names);
    namesLayout->addWidget(NameLenLabel);
    namesLayout->addWidget(NameLen);
    auto *files = Named(new QGroupBox(Group(Pat("l126")), aamaOut), "FilesGroup");
    ExpDxfExt = Box(files, "ExpDxfExt");
    ExpRulExt = Box(files, "ExpRulExt");
    auto *filesLayout = new QHBoxLayout(files);
    filesLayout->addWidget(ExpDxfExt);
    filesLayout->addWidget(ExpRulExt);
    TestRulBox = Check(aamaOut, "ExpTestRul", Pat("l137"), FIELD(e.exptestrul));
    MaxRulAng = Number(aamaOut, "MaxRulAng", 0, 180, TNumberEdit::Real);
    connect(TestRulBox, &QCheckBox::toggled, MaxRulAng, &QWidget::setEnabled);
    // The rules are checked against the largest angle: none would fail every one.
    MarkRequired(MaxRulAng, TestRulBox->text());
    ExpSewBox = Check(aamaOut, "ExpSew", Pat("l105"), FIELD(e.expsew));
    ExpSewChoice = Named(new QComboBox(aamaOut), "ExpSewChoice");
    // The order matters: index 0 stands for expsewcw true and index 1 for false, in both
    // directions of the conversion.
    ExpSewChoice->addItems({QStringLiteral("<"), QStringLiteral(">")});
    connect(ExpSewBox, &QCheckBox::toggled, ExpSewChoice, &QWidget::setEnabled);
    ExpInrBox = Check(aamaOut, "ExpInr", Pat("l86"), FIELD(e.expinr));
    LabelsBox = Check(aamaOut, "ExpLabels", Pat("l141"), FIELD(e.labels));
    connect(ExpInrBox, &QCheckBox::toggled, LabelsBox, &QWidget::setEnabled);
    AstmBox = Check(aamaOut, "Astm", QStringLiteral("ASTM"), FIELD(e.astm));
    // During filling this can fire from the binding loop, before NameLen has its value from the
    // record, so SetupToControls calls ApplyAstm again at its end.
    connect(AstmBox, &QCheckBox::toggled, this, [this] { ApplyAstm(); });
    auto *aamaOutLayout = new QGridLayout(aamaOut);
    aamaOutLayout->addWidget(Check(aamaOut, "ExpSmooth", Pat("l92"), FIELD(e.expsmooth)), 0, 0);
    aamaOutLayout->addWidget(Check(aamaOut, "ExpSymm", Pat("l103"), FIELD(e.expsymm)), 0, 1);
    aamaOutLayout->addWidget(names, 1, 0, 1, 2);
    aamaOutLayout->addWidget(Check(aamaOut, "ExpRusLat", Pat("l95"), FIELD(e.expruslat)), 2, 0);
    aamaOutLayout->addWidget(Check(aamaOut, "ExpGrade", Pat("l84"), FIELD(e.expgrade)), 2, 1);
    aamaOutLayout->addWidget(Check(aamaOut, "Exp0x1", Pat("l87"), FIELD(e.exp0x1)), 3, 0);
    aamaOutLayout->addWidget(Check(aamaOut, "ExpSortRul", Pat("l89"), FIELD(e.expsortrul)), 3, 1);
    aamaOutLayout->addWidget(Check(aamaOut, "ExpDelFict", Pat("l113"), FIELD(e.expdelfictsizes)), 4, 0, 1, 2);
    aamaOutLayout->addWidget(files, 5, 0, 1, 2);
    aamaOutLayout->addLayout(Row({TestRulBox, MaxRulAng, new QLabel(QStringLiteral("(\u00b0)"), aamaOut)}), 6,
                             0, 1, 2);
    aamaOutLayout->addLayout(Row({ExpSewBox, ExpSewChoice}), 7, 0, 1, 2);
    aamaOutLayout->addWidget(ExpInrBox, 8, 0);
    aamaOutLayout->addWidget(LabelsBox, 8, 1);
    aamaOutLayout->addWidget(AstmBox, 9, 0);
    auto *dxfBtn = Named(
        new QPushButton(QStringLiteral("AutoCad DXF") + QStringLiteral(" / HPGL"), exportPage), "AcadBtn");
    connect(dxfBtn, &QPushButton::clicked, this, [this] { DxfClick(); });
    auto *exportLayout = new QVBoxLayout(exportPage);
    exportLayout->addWidget(aamaOut);
    exportLayout->addWidget(dxfBtn);
    exportLayout->addStretch();
    cancels.push_back({exportPage, "l83"});

    // Every tab closes with its own pair of buttons, one handler for each kind.
    std::map<QWidget *, QPushButton *> okButtons;
    // Runs after every page has its layout, since the buttons are added to that layout. For the
    // first page the names become "TabGeneralOK" and "TabGeneralCancel".
    for (auto [tab, key] : cancels) {
        auto *ok = new QPushButton(QStringLiteral("OK"), tab);
        ok->setObjectName(tab->objectName() + QStringLiteral("OK"));
        auto *cancel = new QPushButton(Pat(key), tab);
        cancel->setObjectName(tab->objectName() + QStringLiteral("Cancel"));
        // Push buttons in a QDialog are auto-default unless told otherwise and would take over the
        // default role on getting the focus. With that off here, the choice made per tab below
        // stands.
        ok->setAutoDefault(false);
        cancel->setAutoDefault(false);
        okButtons[tab] = ok;
        connect(ok, &QPushButton::clicked, this, [this] { OKClick(); });
        connect(cancel, &QPushButton::clicked, this, [this] { CancelClick(); });
        auto *row = new QHBoxLayout;
        row->addStretch();
        row->addWidget(ok);
        row->addWidget(cancel);
        // Pages use either a box or a grid layout. In a box the row simply goes after the closing
        // stretch; in a grid it goes to row 100, well below the last used row, and spans to the
        // right edge with -1. A page with another kind of layout would give a null pointer here.
        qobject_cast<QBoxLayout *>(tab->layout())
            ? qobject_cast<QBoxLayout *>(tab->layout())->addLayout(row)
            : qobject_cast<QGridLayout *>(tab->layout())->addLayout(row, 100, 0, 1, -1);
    }

    // Enter takes the shown tab's OK, never one of the tab's file or font buttons.
    const auto defaultOk = [this, okButtons](int index) {
        if (const auto it = okButtons.find(PageControl1->widget(index)); it != okButtons.end())
            MakeOkTheDefault(*this, it->second);
    };
    connect(PageControl1, &QTabWidget::currentChanged, this, defaultOk);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    // Sets the global depth when the dialog is first created. SetupToControls shows this global,
    // and OKClick replaces it with the typed number.
    ModUndoDepth = 25;
    PageControl1->setCurrentIndex(0);
    // Index 0 is already current once the first tab is added, so setCurrentIndex sends no signal
    // and the default button has to be set by hand.
    defaultOk(0);
    // Gives the record its starting values before anything is read from the store.
    InitModSetup(s);
    SetWholeTitle(this, Pat("l43"));
}

#undef FIELD

// Fills the dialog for a new showing. A spontaneous event, such as the window coming back from
// being minimised, is passed to the base class and otherwise ignored.
void TMSetup::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Read when shown only: coming back from the colours, DXF, font or file dialogs keeps the edits.
    if (!event->spontaneous()) {
        SetWholeTitle(this, Pat("l43"));
        // Kept for the run: the captions name the length unit as it is now.
        ShowUnitCaptions(this);
        FormActivate();
        ApplyAstm();
        // Must come last: OKClick compares against this snapshot, so a control filled after it
        // would count as a change by the user.
        shownValues_ = ControlValues(this);
    }
}

// Reads the store into the record and the controls, and picks what is visible for the current
// mode. showEvent calls it before taking its snapshot.
void TMSetup::FormActivate()
{
    // Hiding the tab keeps the page and its check boxes, so their bindings are still filled and
    // read back, and the hidden settings pass through unchanged.
    PageControl1->setTabVisible(PageControl1->indexOf(TabWrite), !viewmodel);
    MoreBtn->setVisible(!viewmodel);
    // An empty ModSetupSection means the model view's section. The choice is kept in a member, so
    // OK, Save and Load all work on the section that was read here.
    section = ModSetupSection.isEmpty() ? ModelViewSection : ModSetupSection;
    ReadModSetupSec(s, section, ConvertSection);
    // The copy that CancelClick, and OKClick when nothing was changed, put back. It has to be
    // taken before the user can press Load, which writes to the store.
    shownStore_ = CopyStoredSections({section, ModelViewSection, ConvertSection});
    // The two list paths sit in the model view's section whatever section was chosen above, and
    // are missing from the record; a missing key gives an empty box.
    CompList->setText(RegIni->ReadString(ModelViewSection, QStringLiteral("complist"), QString()));
    DetList->setText(RegIni->ReadString(ModelViewSection, QStringLiteral("detlist"), QString()));
    SetupToControls(s);
}

// With ASTM on, the name length is fixed at 20 and its box locked. Turning ASTM off only unlocks
// the box: the 20 stays in it, and the earlier length is not brought back.
void TMSetup::ApplyAstm()
{
    const bool astm = AstmBox->isChecked();
    if (astm)
        NameLen->setText(QStringLiteral("20"));
    NameLen->setEnabled(!astm);
    NameLenLabel->setEnabled(!astm);
}

void TMSetup::ShowFontHint()
{
    FontBtn->setToolTip(
        RegIni->ReadString(QStringLiteral("FONT"), QStringLiteral("name"), QStringLiteral("?????")) +
        QStringLiteral(", ") +
        QString::number(RegIni->ReadInteger(QStringLiteral("FONT"), QStringLiteral("size"), 0)));
}

// Fills every control from a record, either the dialog's own on show or a loaded one. It changes
// no setting, and some values come from globals or the store instead of the record.
// ControlsToSetup is its counterpart, and the two must agree on every field.
void TMSetup::SetupToControls(const modsetup &r)
{
    modsetup &m = const_cast<modsetup &>(r); // the bindings hand out references; nothing is changed here
    // This comes first because the boxes send toggled as they change, which can enable controls or
    // write the name length; the lines below then have the last word.
    for (const BoolBinding &b : bools)
        b.box->setChecked(b.field(m));
    SetEditLength(ArrowSt, r.ArrowSt);
    SetEditLength(SmArrowSt, r.smarrowst);
    AngleSt->setText(KeptShortText(r.AngleSt));
    SmAngleSt->setText(KeptShortText(r.smanglest));

    // The device's size is shown in whole millimetres, as OK takes the boxes; while a box still shows it, OK
    // keeps the setting that follows the device.
    const TScreenSize device = ScreenSize();
    // A setting below 1 means "follow the device". With a stored 0 and a device 527.04 mm wide the
    // box gets 527, and that text is remembered. Left alone, it makes ControlsToSetup store 0
    // again; a typed 600 is stored as 600. With a stored size of 1 or more the remembered text is
    // empty, so the box always counts.
    SetEditLength(ScrWidth, r.ScrWidth < 1 ? float(RoundHalfEven(device.mm.width())) : float(r.ScrWidth));
    SetEditLength(ScrHeight, r.ScrHeight < 1 ? float(RoundHalfEven(device.mm.height())) : float(r.ScrHeight));
    deviceWidthText_ = r.ScrWidth < 1 ? ScrWidth->text() : QString();
    deviceHeightText_ = r.ScrHeight < 1 ? ScrHeight->text() : QString();
    // The device's size in the unit the boxes above show it in.
    ScreenInfo->setText(Pat("ctm174") + QStringLiteral(" : %1x%2 (%3x%4)")
                                            .arg(KeptLengthText(float(std::lround(device.mm.width()))),
                                                 KeptLengthText(float(std::lround(device.mm.height()))))
                                            .arg(device.pixels.width())
                                            .arg(device.pixels.height()));
    SetEditLength(AddFrame, float(r.AddFrame));
    SetEditLength(GridX, float(r.GridstX));
    SetEditLength(GridY, float(r.GridStY));
    Torva2D->setChecked(ReadTorva2DFlag());
    // Taken from the global and not from the record, so LoadClick has to take care of the global
    // around this call.
    UndoDepth->setText(QString::number(ModUndoDepth));
    ShowFontHint();

    // Needed besides the toggled links, which stay silent when a master box already had the right
    // state.
    LongConstBox->setEnabled(r.DrawConstr);
    TolrBox->setEnabled(r.Showori);
    PrintBox->setEnabled(r.Drawmark);
    AnnotBox->setChecked(r.domarkpiece);
    AnnotEdit->setText(r.markpiece);
    LenFormat->setText(SetupLenFormat.f);
    FillLengthUnitCombo(LenUnit, SetupLenFormat.u);

    PntPix->setText(QString::number(r.p.pntpix));
    LinePix->setText(QString::number(r.p.linepix));
    IntPntPix->setText(QString::number(r.p.intpntpix));
    CutArrowBox->setEnabled(r.draw1pnt);

    FiltrEdit->setText(FormatConvFilters(r.c));
    FiltrPicture->setVisible(r.c.convfiltr);
    ImpDxfExt->setText(r.c.impdxfext);
    ImpRulExt->setText(r.c.imprulext);
    ImpRulExt->setEnabled(r.c.impcheckrul);
    // Values other than 1 and 2 fall back to the first button, so one of the three is checked
    // whatever the store held.
    ImpSew[r.c.impsewcw == 1 ? 1 : r.c.impsewcw == 2 ? 2 : 0]->setChecked(true);
    // The parent is the group box around the three buttons, which only the constructor knows by
    // name.
    ImpSew[0]->parentWidget()->setEnabled(r.c.convsew);
    ConvMult->setText(KeptShortText(r.c.convmult));

    NameLen->setText(QString::number(r.e.expdetnamelen));
    ExpDxfExt->setText(r.e.expdxfext);
    ExpRulExt->setText(r.e.exprulext);
    MaxRulAng->setText(KeptShortText(r.e.expmaxrulang));
    MaxRulAng->setEnabled(r.e.exptestrul);
    ExpSewChoice->setCurrentIndex(r.e.expsewcw ? 0 : 1);
    ExpSewChoice->setEnabled(r.e.expsew);
    LabelsBox->setEnabled(r.e.expinr);
    // Has to follow the line that fills NameLen: with ASTM on, the 20 must replace the record's
    // length.
    ApplyAstm();
    DrawCutSample();
}

// Reads every control into the given record. Refused boxes are not reported by a return value: the
// callers create a TTypedNumbers first and ask it afterwards. The record may be half filled by
// then, so they pass a copy and drop it on refusal.
void TMSetup::ControlsToSetup(modsetup &r)
{
    for (const BoolBinding &b : bools)
        b.field(r) = b.box->isChecked();
    r.ArrowSt = GetEditLength(ArrowSt, 0.05f, 1000);
    r.smarrowst = GetEditLength(SmArrowSt, 0.05f, 1000);
    r.AngleSt = AngleSt->Float();
    r.smanglest = SmAngleSt->Float();
    // The text is compared, not the number, so an untouched device size goes back as 0 and keeps
    // following the device.
    r.ScrWidth = !deviceWidthText_.isEmpty() && ScrWidth->text() == deviceWidthText_
                     ? 0
                     : GetEditLengthRounded(ScrWidth, 0, 10000);
    r.ScrHeight = !deviceHeightText_.isEmpty() && ScrHeight->text() == deviceHeightText_
                      ? 0
                      : GetEditLengthRounded(ScrHeight, 0, 10000);
    r.AddFrame = GetEditLengthRounded(AddFrame, 0, 500);
    r.GridstX = GetEditLengthRounded(GridX, 1, 1000);
    r.GridStY = GetEditLengthRounded(GridY, 1, 1000);
    r.markpiece = TrimStr(AnnotEdit->text());
    // A ticked box with only blanks beside it is stored as off, since the trimmed text is empty.
    r.domarkpiece = AnnotBox->isChecked() && !r.markpiece.isEmpty();
    r.p.pntpix = static_cast<uint8_t>(PntPix->Int());
    r.p.linepix = static_cast<uint8_t>(LinePix->Int());
    r.p.intpntpix = static_cast<uint8_t>(IntPntPix->Int());
    // The filter text is no plain number box, so a failed parse is reported by hand to join the
    // other refusals.
    if (!ParseConvFilters(FiltrEdit->text(), r.c))
        RefuseNonNumber(FiltrEdit);
    r.c.impdxfext = TrimStr(ImpDxfExt->text());
    r.c.imprulext = TrimStr(ImpRulExt->text());
    // Asks for "Auto" first, then ">", and takes "<" as what remains, matching the order of the
    // buttons.
    r.c.impsewcw = ImpSew[2]->isChecked() ? 2 : ImpSew[1]->isChecked() ? 1 : 0;
    r.c.convmult = ConvMult->Float();
    r.e.expdetnamelen = NameLen->Int();
    r.e.expdxfext = TrimStr(ExpDxfExt->text());
    r.e.exprulext = TrimStr(ExpRulExt->text());
    r.e.expmaxrulang = MaxRulAng->Float();
    r.e.expsewcw = ExpSewChoice->currentIndex() == 0;
    // No control of this dialog sets the field, so it is false after each reading.
    r.e.expseparat = false;
}

// Stores the settings and closes with mrOk, or leaves the dialog open if a box was refused.
// Everything is read before anything is written, so a refusal cannot leave a mix of old and new
// settings.
void TMSetup::OKClick()
{
    // Nothing changed: the settings stay as stored, the keys a fresh home lacks included.
    if (ControlValues(this) == shownValues_) {
        // Load may have written to the store even though the controls show the same values as
        // before, so the remembered sections are put back here too.
        PutBackStoredSections(shownStore_);
        ModSetupSection = section;
        viewmodel = false;
        done(mrOk);
        return;
    }
    // Read into a copy: a box without a number keeps the dialog open and the settings as they were.
    const TTypedNumbers typed;
    modsetup r = s;
    ControlsToSetup(r);
    // Read before the refusal check and held in a local, so a bad depth stops the whole OK and the
    // global is untouched.
    const int32_t depth = UndoDepth->Int();
    if (typed.Refused())
        return;
    // From here on nothing is refused. The record is written first, then the values that live
    // outside it: length format, undo depth, list paths and the TORVA 2D flag.
    s = r;
    SetupLenFormat = MakeLenFormat(static_cast<uint8_t>(GetLengthUnitCombo(LenUnit)), LenFormat->text());
    ModUndoDepth = depth;
    WriteModSetupSec(s, section, ConvertSection);
    WriteContextLengthFormat(QStringLiteral("length"), SetupLenFormat);
    RegIni->WriteInteger(QStringLiteral("krvtmod"), QStringLiteral("memory"), ModUndoDepth);
    RegIni->WriteString(ModelViewSection, QStringLiteral("complist"), CompList->text());
    RegIni->WriteString(ModelViewSection, QStringLiteral("detlist"), DetList->text());
    RegIni->WriteBool(ModelViewSection, QStringLiteral("TORVA2D"), Torva2D->isChecked());
    viewmodel = false;
    done(mrOk);
}

void TMSetup::CancelClick()
{
    // Puts back what "Загрузить" wrote since the dialog was shown, and writes nothing else.
    PutBackStoredSections(shownStore_);
    // Calls done and not reject, because reject is overridden to come back here and the two would
    // call each other without end.
    done(mrCancel);
}

// QDialog sends Escape and the window's close button here, so those ways out restore the store
// just as the cancel buttons do.
void TMSetup::reject()
{
    CancelClick();
}

// Writes the controls as they stand, unsaved edits included, to a chosen file. The dialog's record
// is not changed and the dialog stays open.
void TMSetup::SaveClick()
{
    if (!RegIni->GetSaveFileName())
        return;
    const TTypedNumbers typed;
    modsetup r = s;
    ControlsToSetup(r);
    if (typed.Refused())
        return;
    // The file takes the controls through the store, which then holds again what it held: only OK stores.
    const std::vector<TStoredSection> stored =
        CopyStoredSections({section, ModelViewSection, ConvertSection});
    // Writes the copy, not the dialog's record, so the edits reach the file without being
    // accepted.
    WriteModSetupSec(r, section, ConvertSection);
    TIniFile ini(RegIni->filename);
    // The second section is tried only if the first was written, and one failure is enough for the
    // error message.
    const bool written = RegIni->SaveSecTOFile(ini, section) && RegIni->SaveSecTOFile(ini, ConvertSection);
    // Comes before the message, so the store is restored whether or not the file could be written.
    PutBackStoredSections(stored);
    if (!written)
        ShowWriteError(RegIni->filename);
}

// Brings a settings file into the store and shows it. The dialog's record stays as it was until OK
// reads the controls, and the snapshot taken on show is left alone, so loaded values that differ
// count as changes.
void TMSetup::LoadClick()
{
    if (!RegIni->GetOpenFileName())
        return;
    RegIni->LoadFromFile(RegIni->filename);
    modsetup r;
    // The global is held over the reading and the filling. Whatever depth it has while the
    // controls are filled is shown in the box, but the global itself ends as it began, and only OK
    // replaces it.
    const int32_t depth = ModUndoDepth;
    ReadModSetupSec(r, section, ConvertSection);
    SetupToControls(r);
    ModUndoDepth = depth;
}

// Takes effect at once: a chosen font is written to the store and the dialog ends with mrOk
// without passing through OKClick. Declining the font dialog changes nothing and leaves this one
// open.
void TMSetup::FontClick()
{
    QFont font = ProgFont ? ProgFont->ToQFont() : QFont();
    if (!DialogService().FontDialog(font))
        return;
    const TFont chosen = TFont::FromQFont(font);
    // Assigned through the pointer, so others holding the same font object see the change. With no
    // such object only the stored font is written.
    if (ProgFont)
        *ProgFont = chosen;
    WriteFontSettings(QStringLiteral("FONT"), chosen);
    done(mrOk);
}

void TMSetup::DxfClick()
{
    // The flag is up for the whole life of the inner dialog. The block destroys that dialog before
    // the flag is lowered, so its constructor, its run and its destructor all see the same value.
    DxfOnlySetup = true;
    {
        TDisenSetup dialog(this);
        dialog.exec();
    }
    DxfOnlySetup = false;
}

void TMSetup::MoreClick()
{
    Tcfspec4 dialog(this);
    dialog.exec();
}

// Shared by both list boxes. It starts from the file named in the box, so "lists/a.lst" opens the
// folder "lists"; an empty box gives no starting folder. Only the box is changed, and the path is
// stored by OK.
void TMSetup::ListFileClick(QLineEdit *box)
{
    TFileDialogRequest r;
    r.filter = SysMsg(QStringLiteral("lst01"));
    r.defaultExt = QStringLiteral("lst");
    r.fileName = box->text();
    r.initialDir = box->text().isEmpty() ? QString() : QFileInfo(box->text()).path();
    QString name;
    if (DialogService().FileDialog(r, name))
        box->setText(name);
}

// Draws the cut line in the current colours, with an arrow head when the box is ticked. It reads
// the check box and not the record, so the sample follows a click before OK.
void TMSetup::DrawCutSample()
{
    QImage image(CutSample->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        TCanvas canvas(&image);
        TMyColor scheme;
        InitDetColors(scheme);
        canvas.Pen.Color = scheme.CutColor();
        // With the 120 by 40 sample, w is 120 and y is 20: the line runs across the middle, and
        // the arrow head is given the points 0 and 40 along it.
        const int32_t w = image.width(), y = image.height() / 2;
        canvas.MoveTo(0, y);
        canvas.LineTo(w, y);
        if (CutArrowBox->isChecked())
            DrawArrowHead(canvas, 0, y, w / 3, y, 0);
        canvas.Finish();
    }
    // The canvas is finished and destroyed at the end of the block above, so the picture is handed
    // over only when nothing paints on it any more.
    CutSample->image = image;
    CutSample->update();
}

// Opens the colour dialog on a scheme of its own. DrawCutSample sets up another scheme afresh, so
// the redraw relies on InitDetColors giving the accepted colours.
void TMSetup::SampleDoubleClick()
{
    TMyColor scheme;
    InitDetColors(scheme);
    if (FNColor().SetColors(scheme, nullptr, false, -1) == mrOk)
        DrawCutSample();
}

// Gives the one shared dialog, created on the first call. A QApplication must exist by then, as
// for any widget.
TMSetup &MSetup()
{
    static TMSetup *instance = nullptr;
    if (!instance) {
        // The model viewer and the marking window both open it; it stays for the run.
        instance = new TMSetup();
        // Post routines run while the application object is being destroyed, so the dialog goes
        // before the application does, which widgets need. A plain static object would be
        // destroyed later, after main has ended. Clearing the pointer keeps it from dangling.
        qAddPostRoutine([] {
            delete instance;
            instance = nullptr;
        });
    }
    return *instance;
}
