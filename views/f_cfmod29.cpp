/*
 * Edits one measure row in a dialog: the caller fills i and the other inputs, runs exec and reads
 * i back when the result is mrOk. Each showing loads the controls from i through Activate, and
 * only OkClick writes them back, so cancelling leaves i as it was given. Until then a newly chosen
 * colour is held in c. DrawParts passes the formula and this colour to the model window on
 * opening, after a colour change and on OK.
 */
#include "f_cfmod29.h"

#include "d_Common.h"
#include "d_msg.h"
#include "f_list9.h"
#include "p_canvas.h"
#include "p_dialogs.h"
#include "v_modwin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace
{
QString PatternCfmod29(const char *key)
{
    return PatternMsg(QLatin1String(key));
}
} // namespace

Tcfmod29::Tcfmod29(QWidget *owner) : QDialog(owner)
{
    setObjectName(u"cfmod29"_s);
    setWindowTitle(PatternCfmod29("l01"));
    auto named = [](auto *w, const char *name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    NameLabel = named(new QLabel(PatternCfmod29("l03"), this), "NameLabel");
    NameBox = named(new QComboBox(this), "NameBox");
    NameBox->setEditable(true);
    NameBox->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('W')) * 24);
    ListLabel = named(new QLabel(this), "ListLabel");
    ListFileBtn = named(new QToolButton(this), "ListFileBtn");
    ListFileBtn->setText(u"..."_s);
    ListFileBtn->setToolTip(SysMsg(u"cm073"_s));
    AddBtn = named(new QToolButton(this), "AddBtn");
    AddBtn->setText(u">>"_s);
    EditListBtn = named(new QToolButton(this), "EditListBtn");
    EditListBtn->setProperty("captionless", true);
    FormulaLabel = named(new QLabel(this), "FormulaLabel");
    FormulaEdit = named(new QLineEdit(this), "FormulaEdit");
    CodeGroup = named(new QGroupBox(PatternCfmod29("l07"), this), "CodeGroup");
    // "&&" shows one "&": the caption reads "&#X".
    CodeCheck = named(new QCheckBox(u"&&#X"_s, CodeGroup), "CodeCheck");
    CodeList = named(new QComboBox(CodeGroup), "CodeList");
    auto *codeLayout = new QHBoxLayout(CodeGroup);
    codeLayout->addWidget(CodeCheck);
    codeLayout->addWidget(CodeList);
    ColorPanel = named(new QFrame(this), "ColorPanel");
    ColorSample = named(new QFrame(ColorPanel), "ColorSample");
    ColorSample->setFixedSize(40, 20);
    // Without automatic filling the frame would not paint the Window colour that PaintSample puts
    // into its palette.
    ColorSample->setAutoFillBackground(true);
    ColorSample->setFrameShape(QFrame::Box);
    ColorBtn = named(new QPushButton(u"..."_s, ColorPanel), "ColorBtn");
    auto *colorLayout = new QHBoxLayout(ColorPanel);
    colorLayout->setContentsMargins(0, 0, 0, 0);
    colorLayout->addWidget(ColorSample);
    colorLayout->addWidget(ColorBtn);
    colorLayout->addStretch();
    PrintCheck = named(new QCheckBox(PatternCfmod29("l05"), this), "PrintCheck");
    FormulaCheck = named(new QCheckBox(PatternCfmod29("l04"), this), "FormulaCheck");
    OkBtn = named(new QPushButton(u"OK"_s, this), "OkBtn");
    OkBtn->setDefault(true);
    CancelBtn = named(new QPushButton(SysMsg(u"b01"_s), this), "CancelBtn");

    auto *grid = new QGridLayout;
    grid->addWidget(NameLabel, 0, 0);
    grid->addWidget(NameBox, 0, 1);
    auto *listButtons = new QHBoxLayout;
    listButtons->addWidget(ListFileBtn);
    listButtons->addWidget(AddBtn);
    listButtons->addWidget(EditListBtn);
    grid->addLayout(listButtons, 0, 2);
    grid->addWidget(ListLabel, 1, 1, 1, 2);
    grid->addWidget(FormulaLabel, 2, 0);
    grid->addWidget(FormulaEdit, 2, 1, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(CodeGroup);
    layout->addWidget(ColorPanel);
    layout->addWidget(PrintCheck);
    layout->addWidget(FormulaCheck);
    layout->addStretch();
    layout->addLayout(buttons);

    // clicked is not emitted by setChecked, so Activate can set the box without running this
    // handler.
    connect(CodeCheck, &QCheckBox::clicked, this, [this] { CodeCheckClick(); });
    connect(ColorBtn, &QPushButton::clicked, this, [this] { ColorBtnClick(); });
    connect(ListFileBtn, &QToolButton::clicked, this, [this] {
        if (lst)
            lst->Define();
    });
    connect(OkBtn, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void Tcfmod29::showEvent(QShowEvent *event)
{
    // The controls are filled before the base class handles the event; the focus is set after it,
    // so that typing starts in the formula.
    Activate();
    QDialog::showEvent(event);
    FormulaEdit->setFocus();
}

void Tcfmod29::hideEvent(QHideEvent *event)
{
    delete lst;
    QDialog::hideEvent(event);
}

void Tcfmod29::Activate()
{
    if (!lst) {
        // AddBtn and EditListBtn get no handler in the constructor; they are handed to the list
        // object here, along with the name box. hideEvent deletes that object.
        lst = new TComList(ListLabel, NameBox, AddBtn, EditListBtn, this);
        lst->RegInit(u"quorin model"_s, u"TableParts"_s, QString());
    }
    ListFileBtn->setEnabled(true);
    setWindowTitle(PatternCfmod29("l01"));

    FormulaEdit->setText(i.form);
    NameBox->setEditText(i.name);
    // PaintSample and DrawParts below both read c, so it has to be loaded before they are called.
    c = i.clr;
    PrintCheck->setChecked(i.gbl);
    PaintSample();
    DrawParts();

    CodeCheck->setChecked(!TrimStr(i.code).isEmpty());
    CodeList->clear();
    // The row's own code comes first and the free ones follow, so index 0 keeps the present code:
    // code B with free letters A and C gives B, A, C. With no entries at all the index is -1.
    if (CodeCheck->isChecked())
        CodeList->addItem(TrimStr(i.code).left(1));
    for (const QChar ch : fr)
        CodeList->addItem(QString(ch));
    CodeList->setCurrentIndex(CodeList->count() > 0 ? 0 : -1);
    CodeList->setVisible(CodeCheck->isChecked());

    CodeGroup->setVisible(sf);
    ColorPanel->setVisible(sf);
    PrintCheck->setVisible(sf);
    FormulaLabel->setText(sf ? PatternCfmod29("l04") : QString());
    FormulaCheck->setVisible(!sf);
    // The box shows the opposite of static_, and OkClick inverts it again. It is set even while
    // hidden, so a row edited with sf on gets its static_ value back unchanged.
    FormulaCheck->setChecked(!i.static_);
}

void Tcfmod29::CodeCheckClick()
{
    CodeList->setVisible(CodeCheck->isChecked());
    // Ticking the box selects the first entry: the row's own code if it had one when the dialog
    // opened, otherwise the first free letter.
    if (CodeCheck->isChecked() && CodeList->count() > 0)
        CodeList->setCurrentIndex(0);
}

void Tcfmod29::ColorBtnClick()
{
    // The colour dialog works on a local copy, so declining it leaves c and the sample alone.
    int32_t colour = c;
    if (!DialogService().CustomColorDialog(colour, QStringList()))
        return;
    c = colour;
    PaintSample();
    DrawParts();
}

void Tcfmod29::OkClick()
{
    // An unticked box clears the code, whatever the hidden list still has selected.
    i.code = CodeCheck->isChecked() ? CodeList->currentText() : QString();
    i.form = FormulaEdit->text();
    i.name = NameBox->currentText();
    i.clr = c;
    i.gbl = PrintCheck->isChecked();
    // The dialog has no tolerance field: the row keeps the one it had.
    i.static_ = !FormulaCheck->isChecked();
    // This has to follow the assignment of i.form, because DrawParts takes the formula from i and
    // not from the edit box.
    DrawParts();
    done(mrOk);
}

void Tcfmod29::PaintSample()
{
    QPalette pal = ColorSample->palette();
    pal.setColor(QPalette::Window, QColor(WinColor(c)));
    ColorSample->setPalette(pal);
}

void Tcfmod29::DrawParts()
{
    // Until OK is pressed, i.form is the formula the dialog was opened with, so a colour change
    // redraws that one in the new colour. Without a model window nothing is drawn.
    if (mw)
        mw->DrawInfoPart(i.form, c);
}
