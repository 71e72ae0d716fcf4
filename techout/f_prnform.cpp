// The print setup form of TPRN: its controls, the states that depend on one another, and storing them.
#include "f_prn.h"

#include "d_Common.h"
#include "d_controls.h"
#include "d_editbox.h"
#include "d_msg.h"
#include "d_reptempl.h"
#include "d_syst.h"
#include "d_unitpanels.h"
#include "p_dialogs.h"
#include "p_printer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
// Turns a getter that fills a QString through a reference into one that returns it, the shape the
// std::function members of PrintTemplateNames need.
QString TemplateName(void (*get)(QString &))
{
    QString name;
    get(name);
    return name;
}
} // namespace

// The template settings live in the pattern store, below this library, so the form reaches them directly.
TPrintTemplateNames PrintTemplateNames = {
    [] { return TemplateName(GetSpecTemplateName); },
    [] { return TemplateName(GetPrintMetrixTemplateName); },
    [] { return TemplateName(GetPrintDetsTemplateName); },
    [] { return TemplateName(GetPrintMarkTemplateName); },
    [] { return TemplateName(GetPrintTraceTemplateName); },
    [] { ChooseSpecTemplate(); },
    [] { ChoosePrintMetrixTemplate(); },
    [] { ChoosePrintDetsTemplate(); },
    [] { ChooseMarkTemplate(true); },
    [] { ChooseMarkTemplate(false); },
};

namespace {

// The key goes through Latin-1 because it is plain ASCII; the default text goes through UTF-8,
// since most of the defaults are Cyrillic and fromLatin1 would garble them.
QString T(const char *key, const char *deflt)
{
    return SysMsg(QString::fromLatin1(key), QString::fromUtf8(deflt));
}

// Searches the whole form by object name, tabs and groups included, and gives null when the name
// or the type does not match. Callers use the result unchecked, so a name renamed in BuildForm
// must be renamed in FillControls, UpdateDependencies and StoreControls too, and names must stay
// unique across tabs.
template <class W> W *Child(const QObject *form, const char *name)
{
    return form->findChild<W *>(QString::fromLatin1(name));
}

// The object name is the only handle kept on the box: no member points to it, and the rest of the
// form reaches it through Child.
QCheckBox *Box(QWidget *parent, QGridLayout *grid, int row, int col, const char *name, const QString &caption)
{
    auto *b = new QCheckBox(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    grid->addWidget(b, row, col);
    return b;
}

// Puts the caption in column 0 and the edit in column 1 of the same row. The edit is returned so
// that the caller can still mark it as required.
QLineEdit *Edit(QWidget *parent, QGridLayout *grid, int row, const char *name, const QString &caption)
{
    grid->addWidget(new QLabel(caption, parent), row, 0);
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    grid->addWidget(e, row, 1);
    return e;
}

// A colouring group: "Отсутствует", "по размерам", "по пачкам".
void FillGroup(QWidget *parent, QGridLayout *grid, int row, const QString &prefix)
{
    auto *g = new QGroupBox(T("sm40", " Раскраска "), parent);
    g->setObjectName(prefix + QStringLiteral("FillGroup"));
    auto *l = new QHBoxLayout(g);
    const QString texts[] = {T("sm41", "Отсутствует"), T("sm42", "по размерам"), T("smx91", "по пачкам")};
    // The number in the object name is the filltype value itself: "MarkFill2" stands for filltype
    // 2. Reordering the texts would therefore change the meaning of stored settings. The three
    // buttons exclude one another because they share the group box as parent.
    for (int i = 0; i < 3; ++i) {
        auto *r = new QRadioButton(texts[i], g);
        r->setObjectName(prefix + QStringLiteral("Fill%1").arg(i));
        l->addWidget(r);
    }
    grid->addWidget(g, row, 0, 1, 2);
}

// One format serves the first filling, the corrected value and the limits named in the warning, so
// the user sees a scale written the same way everywhere.
QString ScaleText(float v)
{
    return FormatFloatTrim(QStringLiteral("0.4"), v);
}

// A scale typed in an edit, held to its range; the edit shows the value kept. A text that is no number is
// refused with a warning (an empty edit counts as 0).
float ScaleOfEdit(QLineEdit *e, float lo, float hi)
{
    // The lower bound returned on a refusal is only a placeholder. StoreControls asks
    // typed.Refused() after reading all the edits and before it assigns any field.
    if (RefuseEmptyRequired(e))
        return lo;
    bool ok = false;
    // Both decimal signs are taken whatever the system locale: "0,5" becomes "0.5" and is read by
    // C rules as 0.5.
    float v = QLocale::c().toFloat(e->text().trimmed().replace(u',', u'.'), &ok);
    if (!ok && !e->text().trimmed().isEmpty()) {
        RefuseNonNumber(e);
        return lo;
    }
    // Only a blank text can still have ok false here, because any other unreadable text has
    // returned above. It goes on as 0 and is then clamped like a typed number.
    if (!ok)
        v = 0;
    // With the range 0.001 to 1, a typed 1.5 is kept as 1 and a typed 0 as 0.001. The edit is
    // rewritten only when the value changed or the text was blank, so "0,50" stays as typed.
    const float kept = std::clamp(v, lo, hi);
    if (kept != v || !ok) {
        const QString typed = e->text();
        // The typed text and the modified flag must be taken before setText, which replaces the
        // one and clears the other. The warning is limited to values the user typed; a field value
        // out of range that was merely shown is corrected silently.
        const bool byUser = e->isModified() && kept != v;
        e->setText(ScaleText(kept));
        if (byUser)
            WarnNumberClamped(typed, ScaleText(lo), ScaleText(hi), e->text());
    }
    return kept;
}

// A whole number typed in an edit, held to its range; a text that is no number is refused with a warning (an
// empty edit counts as 0).
int32_t IntOfEdit(QLineEdit *e, int32_t lo, int32_t hi)
{
    if (RefuseEmptyRequired(e))
        return lo;
    bool ok = false;
    // toInt fails on "12.5" and also on digits too large for an int, so such texts are refused as
    // non-numbers and never reach the clamping below.
    int32_t v = e->text().trimmed().toInt(&ok);
    if (!ok && !e->text().trimmed().isEmpty()) {
        RefuseNonNumber(e);
        return lo;
    }
    if (!ok)
        v = 0;
    // With the range 0 to 50, a typed 70 is kept as 50. A blank text counts as 0, which stays 0
    // there but becomes 1 where the lower bound is 1.
    const int32_t kept = std::clamp(v, lo, hi);
    if (kept != v || !ok) {
        const QString typed = e->text();
        const bool byUser = e->isModified() && kept != v;
        e->setText(QString::number(kept));
        if (byUser)
            WarnNumberClamped(typed, QString::number(lo), QString::number(hi), e->text());
    }
    return kept;
}

// A filltype other than 1 or 2 selects button 0, so an unexpected stored value still leaves
// exactly one button chosen. The button is used unchecked, hence FillGroup must have run with the
// same prefix.
void SetFill(const QObject *form, const QString &prefix, int32_t filltype)
{
    const int i = filltype == 1 || filltype == 2 ? filltype : 0;
    form->findChild<QRadioButton *>(prefix + QStringLiteral("Fill%1").arg(i))->setChecked(true);
}

// Tests only buttons 1 and 2 and reads everything else as 0, the counterpart of SetFill.
int32_t GetFill(const QObject *form, const QString &prefix)
{
    for (int i = 1; i <= 2; ++i)
        if (form->findChild<QRadioButton *>(prefix + QStringLiteral("Fill%1").arg(i))->isChecked())
            return i;
    return 0;
}

// A template line: the key's text, " : " and what names the template.
QString TemplateLine(const QString &caption, const QString &name, bool literal)
{
    // A literal name is appended as it stands because it brings its own brackets; other names are
    // trimmed and bracketed here. Thus "x.fr3" gives "caption :  (x.fr3) ", and an empty name
    // still gives a line, with empty brackets.
    return caption.trimmed() + QStringLiteral(" : ") +
           (literal ? name : QStringLiteral(" (") + name.trimmed() + QStringLiteral(") "));
}

// Accepts both kinds of separator, also mixed: "a/b\c.fr3" gives "c.fr3". Without a separator the
// index is -1, so mid(0) returns the whole text.
QString FileNameOnly(const QString &path)
{
    const qsizetype i = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(i + 1);
}

// Collects the unchecked rows, counted from 1: with rows 2 and 5 unchecked the result is "2,5",
// and with every row checked it is empty. NumInTextList reads the same numbers back in
// BuildTemplateLists, so the order of the rows is part of the stored setting.
QString IgnoreListOf(const QListWidget *list)
{
    QStringList numbers;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() != Qt::Checked)
            numbers << QString::number(i + 1);
    return numbers.join(u',');
}

} // namespace

TPRN::TPRN(QWidget *owner) : QDialog(owner)
{
    // The controls are built once here, while the option fields still hold their defaults. Their
    // values arrive later, in FillControls, each time the form is shown.
    setObjectName(QStringLiteral("PRN"));
    Fnt = TFont::FromQFont(QFont());
    BuildForm();
    setPrintType(CommonType);
    r90 = false;
    XShift = 0;
}

// Builds every tab whatever the print type, and ShowTabs later hides those that do not apply.
// FillControls and StoreControls rely on this: they look up the controls of all tabs without
// checking for null.
void TPRN::BuildForm()
{
    setWindowTitle(T("sm6", "Установки принтера"));
    auto *top = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl1"));
    top->addWidget(pages_);

    // Tabs appear in the order of these calls. The page pointers are kept in members because
    // hiding a tab needs its index, which is looked up from the page.
    auto page = [&](const char *name, const QString &caption) {
        auto *w = new QWidget(pages_);
        w->setObjectName(QString::fromLatin1(name));
        pages_->addTab(w, caption);
        return w;
    };

    // General.
    tabGeneral_ = page("TabGeneral", T("sm7", "Общие"));
    {
        auto *g = new QGridLayout(tabGeneral_);
        auto *printers = new QComboBox(tabGeneral_);
        printers->setObjectName(QStringLiteral("PrinterList"));
        g->addWidget(printers, 0, 0, 1, 2);
        auto *frame = new QLabel(tabGeneral_);
        frame->setObjectName(QStringLiteral("FrameLabel"));
        g->addWidget(frame, 1, 0, 1, 2);
        Edit(tabGeneral_, g, 2, "EditLeft", QStringLiteral("←"));
        Edit(tabGeneral_, g, 3, "EditBottom", QStringLiteral("↓"));
        Edit(tabGeneral_, g, 4, "EditTop", QStringLiteral("↑"));
        Edit(tabGeneral_, g, 5, "EditSpacing", T("sm8", "Межстрочный интервал (пикс)"));
        // A line is drawn at some width.
        MarkRequired(Edit(tabGeneral_, g, 6, "EditLineWidth", T("sm10", "Толщина линий (пикс)")));
        auto *font = new QPushButton(T("sm12", "Шрифт"), tabGeneral_);
        font->setObjectName(QStringLiteral("FontBtn"));
        g->addWidget(font, 7, 0);
        auto *more = new QPushButton(T("sm13", "Дополнительно"), tabGeneral_);
        more->setObjectName(QStringLiteral("MoreBtn"));
        g->addWidget(more, 7, 1);
        auto *fast = new QCheckBox(T("smx120", "Печать через генератор отчётов"), tabGeneral_);
        fast->setObjectName(QStringLiteral("FastReportBox"));
        g->addWidget(fast, 8, 0, 1, 2);
        // Entry 0 is the default printer, so the real printers start at 1: choosing entry 2 sets
        // PRNType 2 and PrinterIndex 1, while entry 0 sets PrinterIndex -1. The activated signal
        // comes only from the user, so refilling the list does not run this.
        connect(printers, &QComboBox::activated, this, [this](int i) {
            PRNType = i;
            Printer().PrinterIndex = i - 1;
        });
        connect(font, &QPushButton::clicked, this, [this] {
            QFont f = Fnt.ToQFont();
            if (DialogService().FontDialog(f)) {
                // A QFont carries no colour, so the conversion back from the dialog's font would
                // lose the one in Fnt; it is saved and put back.
                const int32_t color = Fnt.Color;
                Fnt = TFont::FromQFont(f);
                Fnt.Color = color;
            }
        });
        // The printer dialog may have changed the printer, so the list follows it, shifted by one
        // for the default entry. setCurrentIndex does not emit activated, which is why PRNType has
        // to be set by hand.
        connect(more, &QPushButton::clicked, this, [this] {
            Printer().ExecPrinterDialog(this);
            Child<QComboBox>(this, "PrinterList")->setCurrentIndex(Printer().PrinterIndex + 1);
            PRNType = Printer().PrinterIndex + 1;
        });
        // The toggled signal also comes when the program changes the box, unlike clicked, so the
        // dependent controls follow in both cases.
        connect(fast, &QCheckBox::toggled, this, [this] { UpdateDependencies(); });
    }

    // Pieces.
    tabPiece_ = page("TabPiece", T("sm21", "Детали"));
    {
        auto *g = new QGridLayout(tabPiece_);
        // A page is printed at some scale; the tab names which.
        MarkRequired(Edit(tabPiece_, g, 0, "PieceScale", T("sm22", "Масштаб")),
                     T("sm21", "Детали") + QStringLiteral(" — ") + T("sm22", "Масштаб"));
        Box(tabPiece_, g, 1, 0, "PieceNotch", T("sm23", "Надсечки"));
        Box(tabPiece_, g, 2, 0, "PieceInr", T("sm24", "Внутренние точки"));
        Box(tabPiece_, g, 3, 0, "PieceLen", T("sm25", "Длины участков контура"));
        Box(tabPiece_, g, 4, 0, "PieceInrLen", T("sm27", "Длины внутренних линий"));
        Box(tabPiece_, g, 5, 0, "PieceSew", T("sm28", "Швы"));
        Box(tabPiece_, g, 5, 1, "PieceSewDigit", T("smx95", "Значение"));
        Box(tabPiece_, g, 6, 0, "PieceRulNum", T("sm29", "Номера правил градации"));
        Box(tabPiece_, g, 7, 0, "PieceMark", T("sm30", "Маркировка"));
        Box(tabPiece_, g, 8, 0, "PieceOneList", T("sm31", "Разместить на одном листе"));
        Box(tabPiece_, g, 9, 0, "PiecePrint", T("smx83", "Принты"));
    }

    // Markers.
    tabMark_ = page("TabMark", T("sm32", "Раскладка"));
    {
        auto *g = new QGridLayout(tabMark_);
        // A page is printed at some scale; the tab names which.
        MarkRequired(Edit(tabMark_, g, 0, "MarkScale", T("sm33", "Масштаб")),
                     T("sm32", "Раскладка") + QStringLiteral(" — ") + T("sm33", "Масштаб"));
        Box(tabMark_, g, 1, 0, "MarkSec", T("sm38", "Секции"));
        Box(tabMark_, g, 1, 1, "MarkRotate", T("sm39", "Поворот"));
        Box(tabMark_, g, 2, 0, "MarkOneList", T("sm43", "Разместить на одном листе"));
        Box(tabMark_, g, 2, 1, "MarkKare", T("sm44", "Клетка"));
        Box(tabMark_, g, 3, 0, "MarkComps", T("sm45", "Список комплектов"));
        Box(tabMark_, g, 3, 1, "MarkStchs", T("sm67x", "Перестилы"));
        Box(tabMark_, g, 4, 0, "MarkLabels", T("smx97", "Маркировка"));
        auto *pieces = new QGroupBox(T("smx96", " Детали "), tabMark_);
        pieces->setObjectName(QStringLiteral("MarkPieces"));
        auto *pg = new QGridLayout(pieces);
        Box(pieces, pg, 0, 0, "MarkInr", T("sm35", "Внутренние точки"));
        Box(pieces, pg, 0, 1, "MarkInrCut", T("smx101", "Только для вырезки"));
        Box(pieces, pg, 1, 0, "MarkNotch", T("sm36", "Надсечки"));
        Box(pieces, pg, 1, 1, "MarkSew", T("sm69x", "Швы"));
        Box(pieces, pg, 2, 0, "MarkPieceMark", T("sm30", "Маркировка"));
        FillGroup(pieces, pg, 3, QStringLiteral("Mark"));
        Box(pieces, pg, 4, 0, "MarkId", T("sm37", "Аннотация"));
        auto *idStr = new QLineEdit(pieces);
        idStr->setObjectName(QStringLiteral("MarkIdStr"));
        pg->addWidget(idStr, 4, 1);
        auto *idBtn = new QPushButton(QStringLiteral("?"), pieces);
        idBtn->setObjectName(QStringLiteral("MarkIdBtn"));
        pg->addWidget(idBtn, 4, 2);
        Box(pieces, pg, 5, 0, "MarkIdr90", T("smx72x", "Поворот 90"));
        g->addWidget(pieces, 5, 0, 1, 2);
        auto *menu = new QMenu(this);
        menu->setObjectName(QStringLiteral("MarkIdMenu"));
        // Choosing a template replaces the whole edit text with the part before the first dash:
        // "AB - some words" gives "AB", and a text without a dash is taken entire. The captured
        // edit and the menu both belong to the form, so the pointer holds while the menu can be
        // used.
        FillNameTemplateMenu(menu, [idStr](QAction *a) {
            const QString text = a->text();
            const qsizetype dash = text.indexOf(u'-');
            idStr->setText((dash >= 0 ? text.left(dash) : text).trimmed());
        });
        connect(idBtn, &QPushButton::clicked, this, [this, menu, idBtn] { PopupMenuAtButton(menu, this, idBtn); });
    }

    // Traces.
    tabTrace_ = page("TabTrace", T("sm46", "Трасса"));
    {
        auto *g = new QGridLayout(tabTrace_);
        // A page is printed at some scale; the tab names which.
        MarkRequired(Edit(tabTrace_, g, 0, "TraceScale", T("sm47", "Масштаб")),
                     T("sm46", "Трасса") + QStringLiteral(" — ") + T("sm47", "Масштаб"));
        Box(tabTrace_, g, 1, 0, "TraceRotate", T("sm49", "Поворот"));
        Box(tabTrace_, g, 1, 1, "TraceSec", T("sm53", "Секции"));
        Box(tabTrace_, g, 2, 0, "TraceStchs", T("sm67x", "Перестилы"));
        Box(tabTrace_, g, 2, 1, "TraceOneList", T("sm68x", "Разместить на одном листе"));
        auto *pieces = new QGroupBox(T("smx96", " Детали "), tabTrace_);
        auto *pg = new QGridLayout(pieces);
        Box(pieces, pg, 0, 0, "TraceInr", T("sm50", "Внутренние точки"));
        Box(pieces, pg, 1, 0, "TraceNotch", T("sm51", "Надсечки"));
        Box(pieces, pg, 2, 0, "TraceId", T("sm52", "Аннотация"));
        auto *idStr = new QLineEdit(pieces);
        idStr->setObjectName(QStringLiteral("TraceIdStr"));
        pg->addWidget(idStr, 2, 1);
        FillGroup(pieces, pg, 3, QStringLiteral("Trace"));
        g->addWidget(pieces, 3, 0, 1, 2);
    }

    // Technology pictures.
    tabTechnol_ = page("TabTechnol", T("smtech1", "Технология"));
    {
        auto *g = new QGridLayout(tabTechnol_);
        // A page is printed at some scale; the tab names which.
        MarkRequired(Edit(tabTechnol_, g, 0, "TechScale", T("sm22", "Масштаб")),
                     T("smtech1", "Технология") + QStringLiteral(" — ") + T("sm22", "Масштаб"));
        Box(tabTechnol_, g, 1, 0, "TechShapig", T("smtech2", "Подрезка"));
        Box(tabTechnol_, g, 2, 0, "TechNotch", T("sm23", "Надсечки"));
        Box(tabTechnol_, g, 3, 0, "TechFus", T("smtech3", "Клеевая"));
        Box(tabTechnol_, g, 4, 0, "TechStretch", T("smtech4", "Уработка"));
        Box(tabTechnol_, g, 5, 0, "TechText", T("smtech5", "Текст"));
    }

    // Metrics.
    tabMetrics_ = page("TabMetrics", T("smx84", "Метрики"));
    {
        auto *l = new QVBoxLayout(tabMetrics_);
        // The format panels are built and read by shared helpers; the form knows them only by
        // object name. The same panel must go to the matching length or area functions in
        // FillControls and StoreControls.
        QWidget *len = CreateFormatPanel(tabMetrics_);
        len->setObjectName(QStringLiteral("LengthPanel"));
        SetupLengthFormatPanel(len, false);
        l->addWidget(len);
        QWidget *area = CreateFormatPanel(tabMetrics_);
        area->setObjectName(QStringLiteral("AreaPanel"));
        SetupAreaFormatPanel(area);
        l->addWidget(area);
    }

    // Report templates.
    tabFast_ = page("TabFast", QStringLiteral("FastReport"));
    {
        auto *l = new QVBoxLayout(tabFast_);
        auto *g = new QGroupBox(T("smx82", " Список форм "), tabFast_);
        auto *gl = new QGridLayout(g);
        auto *rp = new QRadioButton(T("sm65x", "Детали"), g);
        rp->setObjectName(QStringLiteral("PieceListChoice"));
        auto *rm = new QRadioButton(T("sm66x", "Раскладки"), g);
        rm->setObjectName(QStringLiteral("MarkListChoice"));
        gl->addWidget(rp, 0, 0);
        gl->addWidget(rm, 0, 1);
        l->addWidget(g);
        l->addWidget(new QLabel(T("sm64x", "Список неиспользуемых форм: 1,2, ..."), tabFast_));
        // The two lists lie over each other; the choice shows one.
        auto *lists = new QGridLayout();
        for (const char *name : {"PieceList", "MarkList"}) {
            auto *list = new QListWidget(tabFast_);
            list->setObjectName(QString::fromLatin1(name));
            lists->addWidget(list, 0, 0);
        }
        // The two buttons share one grid cell just as the two lists do, so UpdateDependencies has
        // to show at most one of them.
        auto *pmore = new QPushButton(QStringLiteral("..."), tabFast_);
        pmore->setObjectName(QStringLiteral("PieceListMore"));
        auto *mmore = new QPushButton(QStringLiteral("..."), tabFast_);
        mmore->setObjectName(QStringLiteral("MarkListMore"));
        lists->addWidget(pmore, 0, 1, Qt::AlignTop);
        lists->addWidget(mmore, 0, 1, Qt::AlignTop);
        l->addLayout(lists);
        auto choose = [this](bool marks) {
            markListChosen_ = marks;
            UpdateDependencies();
        };
        // Connected to clicked rather than toggled, so that FillControls can check a button to
        // match markListChosen_ without coming back through choose.
        connect(rp, &QRadioButton::clicked, this, [choose] { choose(false); });
        connect(rm, &QRadioButton::clicked, this, [choose] { choose(true); });
        auto *pmenu = new QMenu(this);
        pmenu->setObjectName(QStringLiteral("PieceTemplateMenu"));
        // Keeps the address of the global std::function and not a copy, so a dialog replaced after
        // the form was built is the one that runs; an empty one is skipped. The lists are rebuilt
        // afterwards because the choice may have changed a template name shown there.
        auto addChoice = [this](QMenu *menu, const QString &caption, std::function<void()> *choose) {
            menu->addAction(caption, this, [this, choose] {
                if (*choose)
                    (*choose)();
                BuildTemplateLists();
            });
        };
        addChoice(pmenu, T("smx93", "Спецификация"), &PrintTemplateNames.ChooseSpecification);
        addChoice(pmenu, T("smx98", "Метрики"), &PrintTemplateNames.ChooseMetrix);
        addChoice(pmenu, T("smx94", "Печать деталей"), &PrintTemplateNames.ChooseDets);
        auto *mmenu = new QMenu(this);
        mmenu->setObjectName(QStringLiteral("MarkTemplateMenu"));
        addChoice(mmenu, T("smx99", "Раскладка"), &PrintTemplateNames.ChooseMark);
        addChoice(mmenu, T("smx100", "Трасса"), &PrintTemplateNames.ChooseTrace);
        connect(pmore, &QPushButton::clicked, this, [this, pmenu, pmore] { PopupMenuAtButton(pmenu, this, pmore); });
        connect(mmore, &QPushButton::clicked, this, [this, mmenu, mmore] {
            // Only with the trace flag on are there two templates to choose from, so only then
            // does the menu open. Otherwise the marker choice runs directly, in step with
            // BuildTemplateLists, which adds the trace line under the same flag.
            if (ReadMarkTraceFlag()) {
                PopupMenuAtButton(mmenu, this, mmore);
            } else {
                if (PrintTemplateNames.ChooseMark)
                    PrintTemplateNames.ChooseMark();
                BuildTemplateLists();
            }
        });
    }

    // One row of buttons serves every tab.
    auto *buttons = new QHBoxLayout();
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OkBtn"));
    auto *cancel = new QPushButton(T("sm11", "Отмена"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    auto *apply = new QPushButton(T("sm63x", "Применить"), this);
    apply->setObjectName(QStringLiteral("ApplyBtn"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(apply);
    top->addLayout(buttons);
    // The comparison comes first, so an untouched form closes with 1 without validating or writing
    // anything. When StoreControls answers false the form stays open for correction.
    connect(ok, &QPushButton::clicked, this, [this] {
        // The form as it was shown is the setup as it is: nothing to store.
        if (ControlValues(this) == shown_ || StoreControls())
            done(1);
    });
    // Stores and closes as OK does, but with result 2. PrinterSetup then answers false, so the
    // caller sees the same answer as after a cancel although the new options are kept.
    connect(apply, &QPushButton::clicked, this, [this] {
        if (StoreControls())
            done(2);
    });
    connect(cancel, &QPushButton::clicked, this, [this] { done(2); });
    MakeOkTheDefault(*this, ok);

    // These boxes govern other controls. Connecting them must wait until all tabs exist, since
    // Child would give null for a box not yet built.
    for (const char *name : {"PieceInr", "MarkInr", "PieceMark", "PieceSew", "MarkId", "TraceId"})
        connect(Child<QCheckBox>(this, name), &QCheckBox::toggled, this, [this] { UpdateDependencies(); });

    pages_->setCurrentWidget(tabGeneral_);
    // Needs both list widgets, hence its place at the end of the building.
    BuildTemplateLists();
}

// The fields are read from the settings and the type is set before exec, because showing the form
// runs FillControls, which copies those fields and picks the tabs by type. Only result 1 counts as
// OK; Apply, Cancel and Esc all close with 2.
bool TPRN::PrinterSetup(PRNSetupType type)
{
    ReadPrintSetup();
    setPrintType(type);
    return exec() == 1;
}

void TPRN::showEvent(QShowEvent *event)
{
    // Filling comes before the snapshot in shown_, which OK compares with the controls. Taken
    // earlier, the snapshot would hold the values before the filling, and an untouched form would
    // look edited.
    FillControls();
    QDialog::showEvent(event);
    shown_ = ControlValues(this);
}

void TPRN::keyPressEvent(QKeyEvent *event)
{
    // Esc is handled before the base class, which would reject the dialog without asking. The
    // answer 0 closes with the same result as Cancel; with any other answer the key is swallowed
    // and the form stays.
    if (event->key() == Qt::Key_Escape) {
        // Esc asks first; no print job runs while the form is open, so OK only closes it.
        if (AskOkCancel(SysMsg(QStringLiteral("cm000"), QStringLiteral("Close the window?")), true) == 0)
            done(2);
        return;
    }
    QDialog::keyPressEvent(event);
}

void TPRN::ShowTabs()
{
    // The common type shows pieces and markers but neither traces nor technology. A text print
    // matches none of the four conditions and keeps only the tabs not handled here.
    const PRNSetupType t = PrnSetup;
    pages_->setTabVisible(pages_->indexOf(tabPiece_), t == CommonType || t == PieceType);
    pages_->setTabVisible(pages_->indexOf(tabMark_), t == CommonType || t == MarkerPRNType);
    pages_->setTabVisible(pages_->indexOf(tabTrace_), t == TracePRNtype || t == TracePict);
    pages_->setTabVisible(pages_->indexOf(tabTechnol_), t == TechnolType);
    // Piece prints start with the piece template list, marker and trace prints with the marker
    // list. The other types leave the flag as it was, so the last choice carries over to the next
    // showing.
    if (t == PieceType)
        markListChosen_ = false;
    else if (t == MarkerPRNType || t == TracePRNtype || t == TracePict)
        markListChosen_ = true;
}

void TPRN::BuildTemplateLists()
{
    // An empty getter yields an empty name, and only the file name of a path is shown.
    auto name = [](const std::function<QString()> &get) { return get ? FileNameOnly(get()) : QString(); };
    // Clears the list first, so it can be refilled at any time. Row i is tested as number i + 1:
    // an ignore list "2,5" leaves the second and fifth rows unchecked. The check marks come from
    // the stored text, not from the rows that were there before.
    auto fill = [](QListWidget *list, const QStringList &lines, const QString &ignore) {
        list->clear();
        for (int i = 0; i < lines.size(); ++i) {
            auto *item = new QListWidgetItem(lines[i], list);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(NumInTextList(i + 1, ignore) ? Qt::Unchecked : Qt::Checked);
        }
    };
    const TPrintTemplateNames &n = PrintTemplateNames;
    // The position of a line is the number kept in FRIgnore, so inserting or moving a line would
    // apply stored choices to the wrong templates.
    fill(Child<QListWidget>(this, "PieceList"),
         {TemplateLine(T("smx70", "Модели"), QStringLiteral(" (mod_1.fr3)"), true),
          TemplateLine(T("smx71", "Спецификация"), name(n.Specification), false),
          TemplateLine(T("smx72", "Лекала"), QStringLiteral(" (mod_3.fr3)"), true),
          TemplateLine(T("smx73", "Метрики"), name(n.Metrix), false),
          TemplateLine(T("smx74", "Печать деталей"), name(n.Dets), false)},
         Piece.FRIgnore);
    QStringList marks{TemplateLine(T("smx76", "Раскладки"), QStringLiteral("mrk_1.fr3"), false),
                      TemplateLine(T("smx77", "Раскладки с деталями"), QStringLiteral("mrk_2.fr3"), false),
                      TemplateLine(T("smx78", "Расход"), QStringLiteral("mrk_3.fr3"), false),
                      TemplateLine(T("smx79", "Печать раскладки"), name(n.Mark), false)};
    // The trace line comes last, so numbers 1 to 4 mean the same templates whether or not it is
    // present.
    if (ReadMarkTraceFlag())
        marks << TemplateLine(T("smx80", "Печать трассы"), name(n.Trace), false);
    fill(Child<QListWidget>(this, "MarkList"), marks, LOMark.FRIgnore);
}

void TPRN::FillControls()
{
    // Must come first: it may change markListChosen_, which decides below which template list is
    // offered.
    ShowTabs();
    auto *printers = Child<QComboBox>(this, "PrinterList");
    // The list is rebuilt on every showing, as the installed printers may have changed. Only the
    // part of a name before the first slash is displayed.
    printers->clear();
    printers->addItem(T("cm023", "Принтер по умолчанию"));
    for (const QString &p : Printer().Printers())
        printers->addItem(p.section(u'/', 0, 0));
    // A stored index past the end, for instance after a printer was removed, falls back to entry
    // 0, the default printer. With two printers the list has three entries, so 3 becomes 0.
    if (PRNType >= printers->count())
        PRNType = 0;
    printers->setCurrentIndex(std::max(0, PRNType));

    Child<QLabel>(this, "FrameLabel")->setText(T("sm9", "Поля страницы") + QStringLiteral(" (") +
                                               LengthUnitName(GetLengthUnit()) + QStringLiteral(")"));
    SetEditLength(Child<QLineEdit>(this, "EditLeft"), AXL);
    SetEditLength(Child<QLineEdit>(this, "EditBottom"), AYD);
    SetEditLength(Child<QLineEdit>(this, "EditTop"), AYU);
    Child<QLineEdit>(this, "EditSpacing")->setText(QString::number(PRNAddStringHeight));
    Child<QLineEdit>(this, "EditLineWidth")->setText(QString::number(PRNLineWidth));

    // Checking a box can run UpdateDependencies while later controls still hold old values. That
    // intermediate state does not last, because the call at the end of this method settles it.
    auto check = [this](const char *name, bool on) { Child<QCheckBox>(this, name)->setChecked(on); };
    Child<QLineEdit>(this, "PieceScale")->setText(ScaleText(Piece.Scale));
    check("PieceNotch", Piece.Notch);
    check("PieceInr", Piece.Inr);
    check("PieceLen", Piece.PieceLen);
    check("PieceInrLen", Piece.PieceInrLen);
    check("PieceSew", Piece.sew);
    check("PieceSewDigit", Piece.sewdigit);
    check("PieceRulNum", Piece.PieceRulNum);
    check("PieceMark", Piece.PieceMark);
    check("PieceOneList", Piece.onelist);
    check("PiecePrint", Piece.Print);

    Child<QLineEdit>(this, "MarkScale")->setText(ScaleText(LOMark.Scale));
    check("MarkSec", LOMark.Sec);
    check("MarkRotate", LOMark.Rotate);
    check("MarkOneList", LOMark.onelist);
    check("MarkKare", LOMark.kare);
    check("MarkComps", LOMark.comps);
    check("MarkStchs", LOMark.stchs);
    check("MarkLabels", LOMark.labels);
    check("MarkInr", LOMark.Inr);
    check("MarkInrCut", LOMark.InrCut);
    check("MarkNotch", LOMark.Notch);
    check("MarkSew", LOMark.sew);
    check("MarkPieceMark", LOMark.PieceMark);
    check("MarkId", LOMark.Id);
    Child<QLineEdit>(this, "MarkIdStr")->setText(LOMark.IDStr);
    check("MarkIdr90", LOMark.idr90);
    SetFill(this, QStringLiteral("Mark"), LOMark.filltype);

    Child<QLineEdit>(this, "TraceScale")->setText(ScaleText(Trace.Scale));
    check("TraceRotate", Trace.Rotate);
    check("TraceSec", Trace.Sec);
    check("TraceStchs", Trace.stchs);
    check("TraceOneList", Trace.onelist);
    check("TraceInr", Trace.Inr);
    check("TraceNotch", Trace.Notch);
    check("TraceId", Trace.Id);
    Child<QLineEdit>(this, "TraceIdStr")->setText(Trace.IDStr);
    SetFill(this, QStringLiteral("Trace"), Trace.filltype);

    Child<QLineEdit>(this, "TechScale")->setText(ScaleText(Technol.Scale));
    check("TechShapig", Technol.TechShapig);
    check("TechNotch", Technol.Notch);
    check("TechFus", Technol.TechFus);
    check("TechStretch", Technol.TechStretch);
    check("TechText", Technol.TechText);

    ShowLengthFormatPanel(Child<QWidget>(this, "LengthPanel"), ReadPrintLengthFormat());
    ShowAreaFormatPanel(Child<QWidget>(this, "AreaPanel"));

    auto *fast = Child<QCheckBox>(this, "FastReportBox");
    // When the report generator is not enabled the box is both greyed and unchecked, even if the
    // stored choice is on.
    const bool enabled = FastReportEnabled();
    fast->setEnabled(enabled);
    fast->setChecked(enabled && GoFastReportEnabled());
    // For a trace picture the printer list, its dialog button and the report box disappear.
    // UpdateDependencies then treats the hidden box as off, so the margins stay editable and the
    // templates tab stays away.
    const bool pict = PrnSetup == TracePict;
    fast->setVisible(!pict);
    printers->setVisible(!pict);
    Child<QPushButton>(this, "MoreBtn")->setVisible(!pict);
    Child<QRadioButton>(this, markListChosen_ ? "MarkListChoice" : "PieceListChoice")->setChecked(true);
    BuildTemplateLists();
    // Comes last because it derives states from boxes that must already hold their final values.
    UpdateDependencies();
}

// Recomputes every dependent state from the current controls, so it can be called at any time and
// in any order. It changes only what is enabled or visible, never a value.
void TPRN::UpdateDependencies()
{
    auto box = [this](const char *name) { return Child<QCheckBox>(this, name); };
    QCheckBox *fastBox = box("FastReportBox");
    // isHidden tells whether the box itself was hidden, as for a trace picture. isVisible would
    // also be false whenever another tab is in front, and the templates tab would then vanish as
    // soon as it was opened.
    const bool fast = fastBox->isChecked() && !fastBox->isHidden();
    for (const char *name : {"PrinterList", "EditLeft", "EditBottom", "EditTop", "EditSpacing", "EditLineWidth",
                             "MoreBtn", "FrameLabel"})
        Child<QWidget>(this, name)->setEnabled(!fast);
    pages_->setTabVisible(pages_->indexOf(tabFast_), fast);
    // A greyed box keeps its check mark, and StoreControls stores it all the same, so the user's
    // choice returns when the governing box is checked again.
    box("PieceInrLen")->setEnabled(box("PieceInr")->isChecked());
    box("MarkInrCut")->setEnabled(box("MarkInr")->isChecked());
    // Depends on two boxes at once, which is why both PieceMark and the report box trigger this
    // method.
    box("PiecePrint")->setEnabled(box("PieceMark")->isChecked() && fastBox->isChecked());
    box("PieceSewDigit")->setEnabled(box("PieceSew")->isChecked());
    Child<QLineEdit>(this, "MarkIdStr")->setEnabled(box("MarkId")->isChecked());
    Child<QLineEdit>(this, "TraceIdStr")->setEnabled(box("TraceId")->isChecked());
    Child<QListWidget>(this, "PieceList")->setVisible(!markListChosen_);
    Child<QPushButton>(this, "PieceListMore")->setVisible(!markListChosen_ && FastReportEnabled());
    Child<QListWidget>(this, "MarkList")->setVisible(markListChosen_);
    Child<QPushButton>(this, "MarkListMore")->setVisible(markListChosen_);
}

bool TPRN::StoreControls()
{
    // A box refused as no number stores nothing: the form stays open.
    const TTypedNumbers typed;
    // Works in two phases: every number is read into a local first, and the fields are assigned
    // only after all checks passed. A refusal therefore leaves the print options as they were. The
    // order of reading is also the order in which complaints reach the user.
    const auto left = static_cast<uint16_t>(GetEditLengthRounded(Child<QLineEdit>(this, "EditLeft"), 0, 50));
    const auto top = static_cast<uint16_t>(GetEditLengthRounded(Child<QLineEdit>(this, "EditTop"), 0, 250));
    const auto bottom =
        static_cast<uint16_t>(GetEditLengthRounded(Child<QLineEdit>(this, "EditBottom"), 0, 50));
    // IntOfEdit returns a value from 0 to 50, so the cast to 16 bits loses nothing.
    const auto spacing = static_cast<uint16_t>(IntOfEdit(Child<QLineEdit>(this, "EditSpacing"), 0, 50));
    const int32_t lineWidth = IntOfEdit(Child<QLineEdit>(this, "EditLineWidth"), 1, 100);
    const float pieceScale = ScaleOfEdit(Child<QLineEdit>(this, "PieceScale"), 0.001f, 1.0f);
    const float techScale = ScaleOfEdit(Child<QLineEdit>(this, "TechScale"), 0.001f, 1.0f);
    const float markScale = ScaleOfEdit(Child<QLineEdit>(this, "MarkScale"), 0.001f, 1.0f);
    // The trace scale has a lower ceiling than the other three: a typed 1 is kept as 0.97.
    const float traceScale = ScaleOfEdit(Child<QLineEdit>(this, "TraceScale"), 0.001f, 0.97f);
    // The checks run from left to right and stop at the first failure, so a refused number keeps
    // the format panels from being asked, and a refused length format does the same for the area
    // panel.
    if (typed.Refused() || !TakeFormatPanel(Child<QWidget>(this, "LengthPanel")) ||
        !TakeFormatPanel(Child<QWidget>(this, "AreaPanel")))
        return false;

    // currentIndex is -1 when nothing is selected; that counts as the default printer.
    PRNType = std::max(0, Child<QComboBox>(this, "PrinterList")->currentIndex());
    AXL = left;
    AYU = top;
    AYD = bottom;
    PRNAddStringHeight = spacing;
    PRNLineWidth = lineWidth;

    Piece.Scale = pieceScale;
    Technol.Scale = techScale;
    LOMark.Scale = markScale;
    Trace.Scale = traceScale;

    // Boxes on hidden tabs are stored too. FillControls set them from the same fields, so options
    // of print types not on show are written back unchanged.
    auto on = [this](const char *name) { return Child<QCheckBox>(this, name)->isChecked(); };
    Piece.Notch = on("PieceNotch");
    Piece.Inr = on("PieceInr");
    Piece.PieceLen = on("PieceLen");
    Piece.PieceInrLen = on("PieceInrLen");
    Piece.sew = on("PieceSew");
    Piece.sewdigit = on("PieceSewDigit");
    Piece.PieceRulNum = on("PieceRulNum");
    Piece.PieceMark = on("PieceMark");
    Piece.onelist = on("PieceOneList");
    Piece.Print = on("PiecePrint");
    // Pieces have no box for this option, so it is fixed here to false; traces have none either
    // and get true below. Only markers let the user choose.
    Piece.InrCut = false;

    LOMark.Sec = on("MarkSec");
    LOMark.Rotate = on("MarkRotate");
    LOMark.onelist = on("MarkOneList");
    LOMark.kare = on("MarkKare");
    LOMark.comps = on("MarkComps");
    LOMark.stchs = on("MarkStchs");
    LOMark.labels = on("MarkLabels");
    LOMark.Inr = on("MarkInr");
    LOMark.InrCut = on("MarkInrCut");
    LOMark.Notch = on("MarkNotch");
    LOMark.sew = on("MarkSew");
    LOMark.PieceMark = on("MarkPieceMark");
    LOMark.Id = on("MarkId");
    LOMark.IDStr = Child<QLineEdit>(this, "MarkIdStr")->text();
    LOMark.idr90 = on("MarkIdr90");
    LOMark.filltype = GetFill(this, QStringLiteral("Mark"));

    Trace.Rotate = on("TraceRotate");
    Trace.Sec = on("TraceSec");
    Trace.stchs = on("TraceStchs");
    Trace.onelist = on("TraceOneList");
    Trace.Inr = on("TraceInr");
    Trace.Notch = on("TraceNotch");
    Trace.Id = on("TraceId");
    Trace.IDStr = Child<QLineEdit>(this, "TraceIdStr")->text();
    Trace.filltype = GetFill(this, QStringLiteral("Trace"));
    Trace.InrCut = true;

    Technol.TechShapig = on("TechShapig");
    Technol.Notch = on("TechNotch");
    Technol.TechFus = on("TechFus");
    Technol.TechStretch = on("TechStretch");
    Technol.TechText = on("TechText");

    Piece.FRIgnore = IgnoreListOf(Child<QListWidget>(this, "PieceList"));
    LOMark.FRIgnore = IgnoreListOf(Child<QListWidget>(this, "MarkList"));
    // Traces have no template list of their own and share the numbers of the marker list.
    Trace.FRIgnore = LOMark.FRIgnore;

    const bool fast = on("FastReportBox");
    // Both sections get the same value, so after a store they agree. A greyed report box is
    // unchecked and stores false.
    RegIni->WriteBool(QStringLiteral("setup"), QStringLiteral("GOFastReport"), fast);
    RegIni->WriteBool(QStringLiteral("common"), QStringLiteral("GOFastReport"), fast);
    // The panel's format goes both into the field, for use in this session, and into the settings
    // under the print context.
    lf = ReadLengthFormatPanel(Child<QWidget>(this, "LengthPanel"));
    WriteContextLengthFormat(QStringLiteral("prn"), lf);
    SaveAreaFormatPanel(Child<QWidget>(this, "AreaPanel"));
    // Takes no arguments, so it has to come after all the fields above have been assigned.
    WritePrintSetup();
    return true;
}
