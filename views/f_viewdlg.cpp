/*
 * Small modal dialogs that take their input from public fields and leave their answer in public
 * fields. The editing ones share one closing path: OkCancelRow runs the dialog's OKClick, which
 * reads the controls, and closes with mrOk only if it returns true, so a refused entry keeps the
 * window open. Dialogs fetched through KeptInstance live on between uses with their controls as
 * they were left, apart from what showEvent refreshes. A caller that works on a model must
 * therefore set m before showing the dialog. The piece properties window takes a copy of the
 * header and is built anew for each showing.
 */
#include "f_viewdlg.h"

#include "d_Common.h"
#include "d_controls.h"
#include "d_datatext.h"
#include "d_editbox.h"
#include "d_model.h"
#include "d_msg.h"
#include "d_regini.h"
#include "d_unitpanels.h"
#include "d_units.h"
#include "p_dialogs.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <functional>

namespace
{

// LoadPieces reads this section and key and OKClick writes them, so the check box of the piece
// chooser comes back as it was last accepted.
const QString ChooserSection = QStringLiteral("quorin model");
const QString SelectItemsKey = QStringLiteral("SelectItems");

QString Ptn(const char *key, const char16_t *deflt)
{
    return PatternMsg(QString::fromLatin1(key), QString::fromUtf16(deflt));
}
QString Ge(const char *key, const char16_t *deflt)
{
    return GraphEdtMsg(QString::fromLatin1(key), QString::fromUtf16(deflt));
}

// Hands back the same pointer with its own type, so a widget can be made, named and stored in one
// expression.
template <typename T> T *NamedViewdlg(T *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// OK and Cancel at the foot of a dialog; OK runs ok first.
// ok answers false when it refused what was typed: the dialog then stays open.
QHBoxLayout *OkCancelRow(QDialog *dlg, const QString &cancelText, const std::function<bool()> &ok)
{
    auto *okBtn = NamedViewdlg(new QPushButton(QStringLiteral("OK"), dlg), "OKBtn");
    okBtn->setDefault(true);
    auto *cancel = NamedViewdlg(new QPushButton(cancelText, dlg), "CancelBtn");
    // ok is captured by value: the std::function passed in is a temporary of the constructor's
    // call, while the click comes long after it is gone.
    QObject::connect(okBtn, &QPushButton::clicked, dlg, [dlg, ok] {
        if (ok())
            dlg->done(mrOk);
    });
    // Cancel does not run ok, so the result fields keep the values of the last accepted use; the
    // caller has to look at the modal result before reading them.
    QObject::connect(cancel, &QPushButton::clicked, dlg, [dlg] { dlg->done(mrCancel); });
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(okBtn);
    row->addWidget(cancel);
    return row;
}

// The dialogs made once and kept go with the application.
template <typename T> T &KeptInstance()
{
    // Each dialog class gets its own instance here, because a static inside a template function
    // exists once per type.
    static T *instance = nullptr;
    if (!instance) {
        instance = new T();
        // Qt runs this routine while the application object is being destroyed. Left to the end of
        // the process, the dialog would outlive the application that widgets depend on. The lambda
        // captures nothing, as Qt takes a plain function pointer; the static can be reached
        // without a capture.
        qAddPostRoutine([] {
            delete instance;
            instance = nullptr;
        });
    }
    return *instance;
}

} // namespace

// ---- Tcdsf10 ------------------------------------------------------------------------------------------

Tcdsf10::Tcdsf10(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("cdsf10"));
    auto *label = NamedViewdlg(new QLabel(Ge("ge302", u"Поворот"), this), "Label1");
    Edit1 = NamedViewdlg(new QLineEdit(QStringLiteral("0"), this), "Edit1");
    UpDown1 = NamedViewdlg(new QSpinBox(this), "UpDown1");
    UpDown1->setRange(0, 1000);
    // The link runs one way: the spin box writes into Edit1, but typing in Edit1 does not move the
    // spin box. OKClick reads Edit1 alone. The range up to 1000 suits a length; for degrees
    // OKClick applies its own limit of 180.
    connect(UpDown1, &QSpinBox::valueChanged, this, [this](int v) { Edit1->setText(QString::number(v)); });
    auto *dir = NamedViewdlg(new QGroupBox(Ge("ge304", u" Направление поворота "), this), "RadioGroup1");
    RadioButton1 = NamedViewdlg(new QRadioButton(Ge("ge305", u"по часовой"), dir), "RadioButton1");
    RadioButton2 = NamedViewdlg(new QRadioButton(Ge("ge306", u"против"), dir), "RadioButton2");
    RadioButton2->setChecked(true);
    auto *dirLayout = new QVBoxLayout(dir);
    dirLayout->addWidget(RadioButton1);
    dirLayout->addWidget(RadioButton2);
    // Radio buttons exclude one another among children of the same parent. The direction pair and
    // the unit pair therefore need separate group boxes, or choosing a unit would clear the
    // direction.
    auto *units = NamedViewdlg(new QGroupBox(Ge("ge307", u" Единицы измерения "), this), "RadioGroup2");
    RadioButton3 = NamedViewdlg(new QRadioButton(Ge("ge308", u"градусы"), units), "RadioButton3");
    RadioButton4 = NamedViewdlg(new QRadioButton(DefaultLengthUnitName(), units), "RadioButton4");
    RadioButton3->setChecked(true);
    auto *unitLayout = new QVBoxLayout(units);
    unitLayout->addWidget(RadioButton3);
    unitLayout->addWidget(RadioButton4);
    auto *edit = new QHBoxLayout;
    edit->addWidget(label);
    edit->addWidget(Edit1);
    // The turn is the figure the window is for.
    MarkRequired(Edit1);
    edit->addWidget(UpDown1);
    auto *groups = new QHBoxLayout;
    groups->addWidget(dir);
    groups->addWidget(units);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(edit);
    layout->addLayout(groups);
    layout->addLayout(OkCancelRow(this, Ge("ge303", u"Отмена"), [this] { return OKClick(); }));
    SetWholeTitle(this, Ge("ge301", u"Угол поворота"));
}

void Tcdsf10::showEvent(QShowEvent *event)
{
    // Kept for the run: the choice of a length names the unit a length is typed in now.
    RadioButton4->setText(DefaultLengthUnitName());
    QDialog::showEvent(event);
}

bool Tcdsf10::InDegrees() const
{
    // angle carries either degrees or a length under the same name, so the caller needs this
    // answer to know which of the two it got.
    return RadioButton3->isChecked();
}

bool Tcdsf10::OKClick()
{
    // Stands before the read and is asked after it. When it reports a refusal, the method leaves
    // before angle is written, so the former value survives.
    const TTypedNumbers typed;
    const float value = InDegrees() ? EditFloatClamped(Edit1, 0, 180) : GetEditLength(Edit1, 0, 1000);
    if (typed.Refused())
        return false;
    // The figure read is not negative, so the sign comes from the direction alone: 30 with "по
    // часовой" gives -30, with "против" 30.
    angle = RadioButton1->isChecked() ? -value : value;
    return true;
}

Tcdsf10 &cdsf10()
{
    return KeptInstance<Tcdsf10>();
}

// ---- TForm35 ------------------------------------------------------------------------------------------

TForm35::TForm35(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form35"));
    auto *label = NamedViewdlg(new QLabel(Ptn("lm745", u"Поворот (°)"), this), "Label1");
    Edit1 = NamedViewdlg(new QLineEdit(QStringLiteral("0"), this), "Edit1");
    auto *dir = NamedViewdlg(new QGroupBox(Ptn("lm747", u" Направление поворота "), this), "RadioGroup1");
    RadioButton1 = NamedViewdlg(new QRadioButton(Ptn("lm748", u"по часовой"), dir), "RadioButton1");
    RadioButton2 = NamedViewdlg(new QRadioButton(Ptn("lm749", u"против"), dir), "RadioButton2");
    RadioButton2->setChecked(true);
    auto *dirLayout = new QVBoxLayout(dir);
    dirLayout->addWidget(RadioButton1);
    dirLayout->addWidget(RadioButton2);
    Button3 = NamedViewdlg(new QPushButton(Ptn("lm750", u"Обнулить поворот"), this), "Button3");
    // Closes past OKClick: the box is not read and angle keeps its old value. The caller tells
    // this case by the modal result alone.
    connect(Button3, &QPushButton::clicked, this, [this] { done(mrZeroRotation); });
    auto *edit = new QHBoxLayout;
    edit->addWidget(label);
    edit->addWidget(Edit1);
    // The turn is the figure the window is for.
    MarkRequired(Edit1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(edit);
    layout->addWidget(dir);
    layout->addWidget(Button3);
    layout->addLayout(OkCancelRow(this, Ptn("lm746", u"Отмена"), [this] { return OKClick(); }));
    setWindowTitle(QStringLiteral("Угол поворота"));
}

bool TForm35::OKClick()
{
    const TTypedNumbers typed;
    const float value = EditFloatClamped(Edit1, -180, 180);
    if (typed.Refused())
        return false;
    // Here the box may itself hold a negative figure, and the direction is applied on top of it:
    // -30 with "по часовой" gives 30, the same turn as 30 with "против".
    angle = RadioButton1->isChecked() ? -value : value;
    return true;
}

void TForm35::SetZeroEnabled(bool on)
{
    // The dialog is kept between uses and so is this state, so it has to be set before each
    // showing for the piece at hand.
    Button3->setEnabled(on);
}

void TForm35::showEvent(QShowEvent *event)
{
    SetWholeTitle(this, Ptn("lm744", u"Угол поворота"));
    QDialog::showEvent(event);
}

// The typed angle and the chosen direction are still in the controls at the next showing, since
// nothing resets them.
TForm35 &Form35()
{
    return KeptInstance<TForm35>();
}

// ---- Tform24 ------------------------------------------------------------------------------------------

Tform24::Tform24(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("form24"));
    StringGrid1 = NamedViewdlg(new QTableWidget(0, 2, this), "StringGrid1");
    StringGrid1->setHorizontalHeaderLabels({Ptn("ctm100", u"Комплект"), QStringLiteral("   %  ")});
    StringGrid1->verticalHeader()->hide();
    const int32_t widths[] = {300, 152};
    int32_t sum = 0;
    for (int32_t c = 0; c < 2; ++c) {
        StringGrid1->setColumnWidth(c, widths[c]);
        sum += widths[c] + 2;
    }
    auto *label = NamedViewdlg(new QLabel(Ptn("lm702n", u"Общий %"), this), "Label1");
    auto *range = NamedViewdlg(new QLabel(QStringLiteral("(-10 ...10)"), this), "Label2");
    Edit1 = NamedViewdlg(new QLineEdit(QStringLiteral("0"), this), "Edit1");
    auto *apply = NamedViewdlg(new QPushButton(Ptn("lm704", u"Применить"), this), "Button3");
    connect(apply, &QPushButton::clicked, this, [this] { ApplyClick(); });
    auto *common = new QHBoxLayout;
    common->addWidget(label);
    common->addWidget(Edit1);
    common->addWidget(range);
    common->addWidget(apply);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(StringGrid1);
    layout->addLayout(common);
    layout->addLayout(OkCancelRow(this, Ptn("lm703", u"Отмена"), [this] { return OKClick(); }));
    // The columns count as 302 and 154, which with 5 more makes 461: the dialog does not open
    // narrower than that.
    resize(std::max(width(), sum + 5), 360);
    setWindowTitle(QStringLiteral("Усадка комплектов"));
}

void Tform24::LoadSets()
{
    // Sets are counted from 1 in cmp, so the last usable index is ModelComponentSlots - 1 and set
    // c stands in grid row c - 1. Without a model the grid is empty.
    const int32_t sets = m ? MinI(m->ncmp, ModelComponentSlots - 1) : 0;
    StringGrid1->setRowCount(sets);
    // shown_ is rebuilt together with the rows, entry c - 1 for set c. OKClick compares against it
    // to find rows the user left alone, so the two must stay in step.
    shown_.clear();
    for (int32_t c = 1; c <= sets; ++c) {
        auto *name = new QTableWidgetItem(m->cmp[size_t(c)].name);
        // The name is for reading only; the percentage cell keeps its default flags and can be
        // edited.
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        StringGrid1->setItem(c - 1, 0, name);
        shown_ << ShrinkPercentText(m->cmp[size_t(c)].shrink);
        StringGrid1->setItem(c - 1, 1, new QTableWidgetItem(shown_.last()));
    }
}

void Tform24::ApplyClick()
{
    // Works on the grid only. The model gets the figures when OKClick accepts them, so Cancel
    // after "Применить" leaves the sets as they were.
    const float value = EditFloatClamped(Edit1, -10, 10);
    if (ConvError == -1)
        return;
    // Each row shows the percentage its set will keep.
    const QString percent = ShrinkPercentText(ShrinkOfPercent(value));
    for (int32_t r = 0; r < StringGrid1->rowCount(); ++r)
        StringGrid1->setItem(r, 1, new QTableWidgetItem(percent));
}

bool Tform24::OKClick()
{
    if (!m)
        return true;
    // The row count joins the limit so that no set is read from a row the grid was not filled
    // with.
    const int32_t sets = MinI(MinI(m->ncmp, ModelComponentSlots - 1), StringGrid1->rowCount());
    // The factors are gathered here first and reach the model only after every row has passed: a
    // bad figure in row 3 leaves sets 1 and 2 unchanged too. Entry 0 is unused, and the starting
    // 1.0 means no shrinkage, which is what a blank row gets.
    std::vector<float> shrinks(size_t(sets) + 1, 1.0f);
    for (int32_t c = 1; c <= sets; ++c) {
        const QTableWidgetItem *cell = StringGrid1->item(c - 1, 1);
        const QString text = cell ? TrimStr(cell->text()) : QString();
        // The raw cell text is compared, before trimming. An untouched row takes its factor
        // straight from the model, because reading the displayed percentage back could alter a
        // factor that the text shows only rounded.
        if (c <= shown_.size() && cell && cell->text() == shown_[c - 1]) {
            shrinks[size_t(c)] = m->cmp[size_t(c)].shrink;
            continue;
        }
        if (text.isEmpty())
            continue;
        // A mistyped percentage would plot the set without its shrinkage, without a word.
        const float percent = ParseFloat(text);
        if (ConvError != 0) {
            // Moves the grid to the offending cell, so the user is at the right place once the
            // message is closed.
            StringGrid1->setCurrentCell(c - 1, 1);
            ShowWarning(SubstStr(Ptn("form24_bad", u"Усадка комплекта «%s» должна быть числом."),
                                 m->cmp[size_t(c)].name));
            return false;
        }
        // A set shrinks by 50 % at most either way: a percentage past that is taken at the limit. The factor
        // is held as the model file keeps it, and the cell shows what is kept.
        shrinks[size_t(c)] = ShrinkOfPercent(ClampF(percent, -50.0f, 50.0f));
        // A typed 80 was taken as 50, and the cell is rewritten to say so. This is seen when a
        // later row is refused and the dialog stays open; the next OK then reads the rewritten
        // text.
        const QString kept = ShrinkPercentText(shrinks[size_t(c)]);
        if (text != kept)
            StringGrid1->item(c - 1, 1)->setText(kept);
    }
    for (int32_t c = 1; c <= sets; ++c)
        m->cmp[size_t(c)].shrink = shrinks[size_t(c)];
    return true;
}

void Tform24::showEvent(QShowEvent *event)
{
    SetWholeTitle(this, Ptn("lm701", u"Усадка комплектов"));
    // Every showing starts from the model's present factors, so figures left in the grid by a
    // cancelled use are dropped. The common percentage in Edit1 is not reset.
    LoadSets();
    QDialog::showEvent(event);
}

// The kept dialog still holds the m of its last use, so the caller must point it at the current
// model before showing it.
Tform24 &form24()
{
    return KeptInstance<Tform24>();
}

// ---- TForm25 ------------------------------------------------------------------------------------------

TForm25::TForm25(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form25"));
    auto *label =
        NamedViewdlg(new QLabel(MarkerMsg(QStringLiteral("i01"), QStringLiteral("Номер детали")), this), "Label1");
    Label2 = NamedViewdlg(new QLabel(this), "Label2");
    Label3 = NamedViewdlg(new QLabel(this), "Label3");
    Edit1 = NamedViewdlg(new QLineEdit(QStringLiteral("0"), this), "Edit1");
    Edit2 = NamedViewdlg(new QLineEdit(this), "Edit2");
    ListBox1 = NamedViewdlg(new QListWidget(this), "ListBox1");
    // NameChanged marks all rows that match the typed text, which a single-selection list would
    // reduce to one.
    ListBox1->setSelectionMode(QAbstractItemView::MultiSelection);
    CheckBox1 = NamedViewdlg(new QCheckBox(Ptn("ctm251", u"Выбрать"), this), "CheckBox1");
    // The number box and the name box fill each other, and a click in the list goes through the
    // number box. filling_ stops the exchange after one step: the handler that started it holds
    // the flag, and the other one returns at once.
    connect(Edit1, &QLineEdit::textChanged, this, [this] { NumberChanged(); });
    connect(Edit2, &QLineEdit::textChanged, this, [this] { NameChanged(); });
    connect(ListBox1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { Edit1->setText(QString::number(ListBox1->row(item) + 1)); });
    auto *number = new QHBoxLayout;
    number->addWidget(label);
    number->addWidget(Edit1);
    MarkRequired(Edit1);
    number->addWidget(Label2);
    number->addWidget(Label3);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(number);
    layout->addWidget(Edit2);
    layout->addWidget(ListBox1);
    layout->addWidget(CheckBox1);
    layout->addLayout(OkCancelRow(this, SysMsg(QStringLiteral("b01"), QStringLiteral("Отмена")),
                                  [this] { return OKClick(); }));
    resize(320, 420);
    SetWholeTitle(this, Ptn("ctm250", u"Выбор детали"));
}

// Held to ModelPieceSlots, the bound for indexing d; loops and checks in this dialog go through
// this count. It is 0 without a model, so m is not touched then.
int32_t TForm25::PieceCount() const
{
    return m ? MinI(m->ndet, ModelPieceSlots) : 0;
}

void TForm25::LoadPieces()
{
    const QSignalBlocker block(Edit1);
    // The id shown belongs to the piece picked in an earlier use, perhaps of another model.
    Label3->clear();
    Label2->setText(QStringLiteral(" (1-%1) ").arg(PieceCount()));
    CheckBox1->setChecked(RegIni && RegIni->ReadBool(ChooserSection, SelectItemsKey, false));
    ListBox1->clear();
    // Pieces are added in model order without gaps, so list row r is piece r + 1 and element r of
    // d. The click handler and NameChanged both rely on this.
    for (int32_t j = 1; j <= PieceCount(); ++j)
        ListBox1->addItem(m->d[size_t(j - 1)].detname);
}

void TForm25::NumberChanged()
{
    if (filling_)
        return;
    // Runs at each keystroke, so an unfinished or impossible number is passed over quietly. In a
    // model of 12 pieces, typing 13 first shows piece 1 at the digit 1, and the 3 then leaves that
    // name and id standing.
    int32_t k = 0;
    if (!TextToInt(Edit1->text().trimmed(), k) || k < 1 || k > PieceCount())
        return;
    // Without the flag, setting the name would start NameChanged, which writes the number of the
    // first piece so named. With pieces 2 and 5 named alike, a typed 5 would turn into 2.
    filling_ = true;
    Edit2->setText(m->d[size_t(k - 1)].detname);
    Label3->setText(QStringLiteral("id: ") + QString::number(m->d[size_t(k - 1)].detid));
    filling_ = false;
}

void TForm25::NameChanged()
{
    if (filling_)
        return;
    filling_ = true;
    const QString text = Edit2->text();
    // The number, from 1, of the first piece whose name equals the whole text; 0 while there is
    // none. With pieces "Sleeve" and "Sleeve top", typing "Sleeve" selects both rows and puts 1 in
    // the number box. Case counts in both comparisons.
    int32_t exact = 0;
    for (int32_t r = 0; r < ListBox1->count(); ++r) {
        const QString name = ListBox1->item(r)->text();
        // An empty filter would be found in every name; it selects nothing.
        ListBox1->item(r)->setSelected(!text.isEmpty() && name.contains(text));
        if (exact == 0 && !text.isEmpty() && name == text)
            exact = r + 1;
    }
    if (exact > 0)
        Edit1->setText(QString::number(exact));
    filling_ = false;
}

bool TForm25::OKClick()
{
    const TTypedNumbers typed;
    // With no pieces there is no range to hold the number to: the box is not read, and OK closes
    // with n = 0.
    const int32_t chosen = PieceCount() > 0 ? EditIntClamped(Edit1, 1, PieceCount()) : 0;
    if (typed.Refused())
        return false;
    // Written only after the number was accepted, so a refused OK leaves both results as they
    // were.
    n = chosen;
    select = CheckBox1->isChecked();
    // The check box as it was shown writes nothing: the settings keep their bytes.
    if (RegIni && RegIni->ReadBool(ChooserSection, SelectItemsKey, false) != select)
        RegIni->WriteBool(ChooserSection, SelectItemsKey, select);
    return true;
}

void TForm25::showEvent(QShowEvent *event)
{
    LoadPieces();
    QDialog::showEvent(event);
}

TForm25 &Form25()
{
    return KeptInstance<TForm25>();
}

// ---- Tviewd -------------------------------------------------------------------------------------------

Tviewd::Tviewd(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("viewd"));
    auto *layout = new QVBoxLayout(this);
    // Adds to the layout as it creates, so the order of the calls below is the order of the lines
    // in the window.
    auto add = [&](const char *name) {
        auto *l = NamedViewdlg(new QLabel(this), name);
        layout->addWidget(l);
        return l;
    };
    LabelName = add("LabelName");
    LabelSet = add("LabelSet");
    LabelUnit = add("LabelUnit");
    LabelCount = add("LabelCount");
    LabelRepeat = add("LabelRepeat");
    LabelScale = add("LabelScale");
    LabelCreated = add("LabelCreated");
    LabelChanged = add("LabelChanged");
    LabelUser = add("LabelUser");
    GroupBox1 = NamedViewdlg(new QGroupBox(QStringLiteral(" V-надсечки "), this), "GroupBox1");
    auto *grid = new QGridLayout(GroupBox1);
    LabelVH = NamedViewdlg(new QLabel(GroupBox1), "LabelVH");
    LabelVD = NamedViewdlg(new QLabel(GroupBox1), "LabelVD");
    ValueVH = NamedViewdlg(new QLabel(GroupBox1), "ValueVH");
    ValueVD = NamedViewdlg(new QLabel(GroupBox1), "ValueVD");
    grid->addWidget(LabelVH, 0, 0);
    grid->addWidget(ValueVH, 0, 1);
    grid->addWidget(LabelVD, 1, 0);
    grid->addWidget(ValueVD, 1, 1);
    layout->addWidget(GroupBox1);
    auto *ok = NamedViewdlg(new QPushButton(QStringLiteral("OK"), this), "OKBtn");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { done(mrOk); });
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    layout->addLayout(row);
    setWindowTitle(QStringLiteral("Свойства детали"));
}

void Tviewd::FillLabels()
{
    SetWholeTitle(this, Ptn("lm755", u"Свойства детали"));
    GroupBox1->setTitle(QStringLiteral(" ") + Ptn("lm761x", u"V-надсечки") + LengthUnitCaption());
    LabelVH->setText(Ptn("lm762x", u"Глубина"));
    LabelVD->setText(Ptn("lm763x", u"Ширина"));
    // The header holds both notch sizes in tenths: a stored 25 is shown from 2.5.
    ValueVH->setText(KeptLengthText(float(di.vh) / 10.0f));
    ValueVD->setText(KeptLengthText(float(di.vd) / 10.0f));
    LabelName->setText(QString::number(i) + QStringLiteral(".  ") + di.detname);
    LabelSet->setText(di.cmpname);
    LabelUnit->setText(di.unitname);
    QString count = SubstInt(Ptn("lm756", u"Деталей в модели: %i"), di.ndet) + QStringLiteral(" ");
    // Bit 6 is asked first, so a piece with both bits set is shown as symmetric only; with
    // neither, the count stands without a remark.
    if (TestBitW(di.wrd0, 6))
        count += QStringLiteral("(") + Ptn("lm764x", u"симметричная") + QStringLiteral(")");
    else if (TestBitW(di.wrd0, 5))
        count += QStringLiteral("(") + Ptn("lm760", u"зеркальная пара") + QStringLiteral(")");
    LabelCount->setText(count);
    // The bit works in reverse: set it shows "-", clear it shows "+".
    LabelRepeat->setText(SubstStr(Ptn("lm765x", u"Раппорт: %s"),
                                  TestBitW(di.wrd0, 11) ? QStringLiteral("-") : QStringLiteral("+")));
    // One factor other than 0 is enough to show both; the line is empty only when both are 0.
    LabelScale->setText(di.kx != 0 || di.ky != 0
                            ? Ptn("lm757", u"Масштаб") + QStringLiteral(" : ") + FloatToShortText(di.kx) +
                                  QStringLiteral(" / ") + FloatToShortText(di.ky)
                            : QString());
    const QLocale locale;
    auto when = [&](double day, const char *key, const char16_t *deflt) {
        // A day number of 0 or less counts as no date, and the whole line is left empty instead of
        // showing a caption without a date.
        if (day <= 0)
            return QString();
        const QDateTime t = DayNumberToDateTime(day);
        return SubstStr(Ptn(key, deflt),
                        locale.toString(t.date(), QLocale::ShortFormat) + QStringLiteral(" (") +
                            locale.toString(t.time(), QLocale::ShortFormat) + QStringLiteral(")"));
    };
    LabelCreated->setText(when(di.stat.CrtDate, "lm758", u"Создана: %s"));
    LabelChanged->setText(when(di.stat.LastDate, "lm759", u"Изменена: %s"));
    LabelUser->setText(QStringLiteral("UserID : ") + QString::number(di.stat.UserCode));
}

void Tviewd::showEvent(QShowEvent *event)
{
    // Reads i and di, so both must be in place before the window is shown.
    FillLabels();
    QDialog::showEvent(event);
}

// The fields are filled between construction and exec, because showing the window is what turns
// them into label texts. The dialog works on its own copy of di.
void ShowPieceInfo(QWidget *owner, int32_t i, const OneDetInf &di)
{
    Tviewd dlg(owner);
    dlg.i = i;
    dlg.di = di;
    dlg.exec();
}
