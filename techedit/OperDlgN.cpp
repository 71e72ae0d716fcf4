/*
 * Edits one operation of a technology in a modal form. The working record is curoper: FormShow
 * spreads it over the boxes, the handlers copy single results back into it, and ReadBack takes the
 * whole form before OK, Cancel, Apply or a write to the group base. Text moves between boxes and
 * record through TOpDlgTexts, so GetTexts and PutTexts must name the same boxes. While filling_ is
 * set, box changes made by the program are not taken for typing. CurGroup and DBOps are shared
 * with the rest of the program and are put back in done when the dialog has changed the group.
 */
#include "OperDlgN.h"

#include "AMachDBDlg.h"
#include "CalcTDlg.h"
#include "MachDBDlg.h"
#include "OpersDBDlg.h"
#include "d_Common.h"
#include "d_controls.h"
#include "d_editbox.h"
#include "d_keptcopy.h"
#include "d_msg.h"
#include "d_regini.h"
#include "dn_globl.h"
#include "dn_opsdb.h"
#include "dt_folders.h"
#include "dt_machines.h"
#include "dt_mashdb.h"
#include "dt_norm.h"
#include "dt_ops.h"
#include "dt_time.h"
#include "dt_windows.h"
#include "f_opstep.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTextCursor>
#include <QVBoxLayout>

#include <functional>

namespace
{
// The pointer turns null by itself when the owner destroys the dialog, so OperationDialog makes a
// new one instead of returning a dead one.
QPointer<TOpDlg> opDialog;

// QLineEdit::setText moves the cursor to the end and drops the selection and undo history even for
// an equal text. The comparison leaves a box the user is working in undisturbed when its content
// is already right.
void SetTextIfOther(QLineEdit *edit, const QString &text)
{
    if (edit->text() != text)
        edit->setText(text);
}

// Works on its own copy of the list. Names are trimmed before sorting, so a leading blank neither
// moves a name to the top nor spoils a later findText with a trimmed name.
QStringList SortedTrimmed(QStringList names)
{
    for (QString &name : names)
        name = TrimStr(name);
    names.sort(Qt::CaseInsensitive);
    return names;
}

// Filling an empty box makes Qt select its first entry, so callers choose the wanted entry or text
// afterwards. For ComboBox3 they also hold filling_, as each change of its text runs
// MachineChanged.
void FillCombo(QComboBox *box, const QStringList &items)
{
    box->clear();
    box->addItems(items);
}

// Gives the ComboBox7 item for the machine's kind of work. Kinds from 1 to the size of KindLetters
// are their own item number; a kind of 0, a negative one or one past the letters falls back to
// item 0.
int32_t KindItemOfMachine(const MashData &machine)
{
    return machine.TypeWorkNum >= 1 && machine.TypeWorkNum <= KindLetters.size() ? machine.TypeWorkNum : 0;
}
} // namespace

// Builds the widgets and connects them once; nothing of the operation is shown yet. The record's
// values come in FormShow, each time the dialog opens.
TOpDlg::TOpDlg(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("OpDlg"));
    const auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    // A box the operation's number fields are typed into: its OK checks it first (TakeNumbers).
    const auto number = [this](const char *name, double hi, TNumberEdit::TKind kind) -> QLineEdit * {
        auto *e = new TNumberEdit(0, hi, kind, this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    const auto combo = [this](const char *name, bool editable) {
        auto *c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        c->setEditable(editable);
        return c;
    };
    const auto label = [this](const char *key, const char16_t *text) {
        return new QLabel(Tech(key, text), this);
    };
    // Buttons made with enabled false depend on the state of the form: FormShow, UpdateButtons or
    // typing a seam width switches them on.
    const auto button = [this](const char *name, const char *key, const char16_t *text, bool enabled) {
        auto *b = new QPushButton(Tech(key, text), this);
        b->setObjectName(QLatin1String(name));
        b->setEnabled(enabled);
        return b;
    };

    auto *outer = new QVBoxLayout(this);
    // The name and the group above two columns: the equipment and the seam on the left, the time, the worker
    // and the code on the right, so that the whole form fits a laptop's screen without scrolling.
    auto *layout = new QVBoxLayout;
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;

    // Name, number, comment, node, group.
    auto *nameBox = new QGroupBox(Tech("T461", u"Операция"), this);
    auto *nameGrid = new QGridLayout(nameBox);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setMaximumHeight(60);
    // The filter lets Return in the name box take the name selected in ComboBox2, see eventFilter.
    Memo1->installEventFilter(this);
    MaskEdit3 = number("MaskEdit3", MaxOpNum, TNumberEdit::Whole);
    // An operation has a number, a rate and a time (its caption follows the unit, set on show): none of them
    // is left out.
    MarkRequired(MaskEdit3, Tech("T463", u"№ операции"));
    Edit4 = edit("Edit4");
    Edit14 = number("Edit14", MaxNodeNumbers, TNumberEdit::Whole);
    MaskEdit1 = edit("MaskEdit1");
    MaskEdit1->setReadOnly(true);
    auto *clear = button("ClearBtn", "T462", u"Очистить операцию", true);
    nameGrid->addWidget(Memo1, 0, 0, 1, 6);
    nameGrid->addWidget(clear, 0, 6);
    nameGrid->addWidget(label("T463", u"№ операции"), 1, 0);
    nameGrid->addWidget(MaskEdit3, 1, 1);
    nameGrid->addWidget(label("T464", u"Комментарий"), 1, 2);
    nameGrid->addWidget(Edit4, 1, 3, 1, 4);
    nameGrid->addWidget(label("T465", u"Узел"), 2, 0);
    nameGrid->addWidget(Edit14, 2, 1);
    nameGrid->addWidget(label("T466", u"Группа операций"), 2, 2);
    nameGrid->addWidget(MaskEdit1, 2, 3);
    layout->addWidget(nameBox);

    // The group row: group list, names of the group, instruction card, group database.
    GroupRow = new QWidget(this);
    GroupRow->setObjectName(QStringLiteral("GroupRow"));
    auto *groupLayout = new QHBoxLayout(GroupRow);
    ComboBox1 = combo("ComboBox1", false);
    ComboBox2 = combo("ComboBox2", false);
    ComboBox2->setMinimumContentsLength(30);
    groupLayout->addWidget(ComboBox1);
    groupLayout->addWidget(ComboBox2, 1);
    auto *steps = button("StepsBtn", "T467", u"Задать переходы", true);
    groupLayout->addWidget(steps);
    connect(steps, &QPushButton::clicked, this, &TOpDlg::StepsClick);
    auto *groupDB = button("GroupDBBtn", "T468", u"БД групп операций", true);
    groupLayout->addWidget(groupDB);
    layout->addWidget(GroupRow);

    // Equipment.
    auto *machBox = new QGroupBox(Tech("T469", u"Оборудование"), this);
    auto *machGrid = new QGridLayout(machBox);
    ComboBox3 = combo("ComboBox3", true);
    ComboBox3->setMaxVisibleItems(16);
    ComboBox4 = combo("ComboBox4", true);
    ComboBox5 = combo("ComboBox5", true);
    EditSpd = edit("EditSpd");
    // Never shown, but read and written with the other texts, so the machine's speed travels with
    // the form.
    EditSpd->hide();
    machGrid->addWidget(label("T470", u"Основное"), 0, 0);
    machGrid->addWidget(ComboBox3, 0, 1);
    auto *machDB = button("MachDBBtn", "T471", u"БД", true);
    machDB->setToolTip(Tech("T508", u"База данных оборудования"));
    machGrid->addWidget(machDB, 0, 2);
    auto *addMach = button("AddMachBtn", "T472", u"Добавить", true);
    machGrid->addWidget(addMach, 0, 3);
    machGrid->addWidget(label("T473", u"Дополнительное"), 1, 0);
    machGrid->addWidget(ComboBox4, 1, 1);
    machGrid->addWidget(ComboBox5, 2, 1);
    auto *addMachDB = button("AddMachDBBtn", "T474", u"БД", true);
    addMachDB->setToolTip(Tech("T509", u"База данных вспомогательного оборудования"));
    machGrid->addWidget(addMachDB, 1, 2);
    left->addWidget(machBox);

    // Seam, chains and tacks.
    auto *seamBox = new QGroupBox(Tech("T475", u"Шов"), this);
    auto *seamGrid = new QGridLayout(seamBox);
    MaskEdit4 = edit("MaskEdit4");
    MaskEdit5 = edit("MaskEdit5");
    MaskEdit5->setReadOnly(true);
    auto *seam = button("SeamBtn", "T476", u"Задать", false);
    SeamBtn = seam;
    ApplyBtn = button("ApplyBtn", "T477", u"Применить", false);
    seamGrid->addWidget(label("T478", u"Ширина"), 0, 0);
    seamGrid->addWidget(MaskEdit4, 0, 1);
    seamGrid->addWidget(ApplyBtn, 0, 2);
    seamGrid->addWidget(label("T479", u"Длина"), 1, 0);
    seamGrid->addWidget(MaskEdit5, 1, 1);
    seamGrid->addWidget(seam, 1, 2);
    LabeledEdit3 = number("LabeledEdit3", OpDlgMaxCount, TNumberEdit::Whole);
    LabeledEdit4 = number("LabeledEdit4", OpDlgMaxCount, TNumberEdit::Whole);
    LabeledEdit1 = number("LabeledEdit1", OpDlgMaxUnitTime, TNumberEdit::Real);
    LabeledEdit2 = number("LabeledEdit2", OpDlgMaxUnitTime, TNumberEdit::Real);
    LabeledEdit5 = number("LabeledEdit5", OpDlgMaxThread, TNumberEdit::Real);
    LabeledEdit6 = number("LabeledEdit6", OpDlgMaxThread, TNumberEdit::Real);
    // The time of the chains and tacks is worked out from their time per unit; a count, or thread, of 0 is
    // none.
    for (auto [box, column] : {std::pair{LabeledEdit1, Tech("T480", u"Цепочки")},
                               std::pair{LabeledEdit2, Tech("T481", u"Закрепки")}})
        MarkRequired(box, TrimStr(Tech("T483", u"Время на единицу ")) + QStringLiteral(" — ") + column);
    seamGrid->addWidget(label("T480", u"Цепочки"), 2, 1);
    seamGrid->addWidget(label("T481", u"Закрепки"), 2, 2);
    seamGrid->addWidget(label("T482", u" Количество "), 3, 0);
    seamGrid->addWidget(LabeledEdit3, 3, 1);
    seamGrid->addWidget(LabeledEdit4, 3, 2);
    seamGrid->addWidget(label("T483", u"Время на единицу "), 4, 0);
    seamGrid->addWidget(LabeledEdit1, 4, 1);
    seamGrid->addWidget(LabeledEdit2, 4, 2);
    seamGrid->addWidget(label("T484", u"Расчет нити"), 5, 0);
    seamGrid->addWidget(LabeledEdit5, 5, 1);
    seamGrid->addWidget(LabeledEdit6, 5, 2);
    left->addWidget(seamBox);

    // Grade, rate, time and price.
    auto *timeBox = new QGroupBox(Tech("T485", u"Время и стоимость"), this);
    auto *timeGrid = new QGridLayout(timeBox);
    ComboBox9 = combo("ComboBox9", false);
    Edit2 = number("Edit2", OpDlgMaxRate, TNumberEdit::Real);
    MarkRequired(Edit2, Tech("T487", u"Стоимость сек"));
    Edit12 = number("Edit12", 1000, TNumberEdit::Real);
    LabeledEdit7 = number("LabeledEdit7", OpDlgMaxTime, TNumberEdit::Real);
    Label38 = new QLabel(this);
    Label38->setObjectName(QStringLiteral("Label38"));
    MaskEdit8 = edit("MaskEdit8");
    MaskEdit8->setReadOnly(true);
    TimeLabel = new QLabel(this);
    TimeLabel->setObjectName(QStringLiteral("TimeLabel"));
    timeGrid->addWidget(label("T486", u"Разряд"), 0, 0);
    timeGrid->addWidget(ComboBox9, 0, 1);
    timeGrid->addWidget(label("T487", u"Стоимость сек"), 0, 2);
    timeGrid->addWidget(Edit2, 0, 3);
    auto *calcPrice = button("CalcPriceBtn", "T488", u"Расчет стоимости", false);
    timeGrid->addWidget(calcPrice, 0, 4);
    // A table changed there prices the operation at once.
    connect(calcPrice, &QPushButton::clicked, this, [this] {
        // The hook is tested before the call because it may be empty. Only mrOk reprices the
        // operation; the changed flag is there for the call's sake and is not looked at.
        bool changed = false;
        if (TechWindows.CalcPriceDlg && TechWindows.CalcPriceDlg(changed) == mrOk)
            GradeAndRate();
    });
    timeGrid->addWidget(label("T489", u"НУТ"), 1, 0);
    timeGrid->addWidget(Edit12, 1, 1);
    timeGrid->addWidget(TimeLabel, 1, 2);
    timeGrid->addWidget(LabeledEdit7, 1, 3);
    timeGrid->addWidget(Label38, 1, 4);
    auto *calc = button("CalcTimeBtn", "T490", u"Расчет времени", true);
    timeGrid->addWidget(calc, 1, 5);
    timeGrid->addWidget(label("T491", u"Стоимость"), 2, 2);
    timeGrid->addWidget(MaskEdit8, 2, 3);
    right->addWidget(timeBox);

    // Place and worker.
    auto *placeBox = new QGroupBox(Tech("T492", u"Исполнитель"), this);
    auto *placeGrid = new QGridLayout(placeBox);
    MaskEdit2 = number("MaskEdit2", MaxPlace, TNumberEdit::Whole);
    EditWrk = number("EditWrk", OpDlgMaxWorkers, TNumberEdit::Whole);
    // The number helper starts every range at 0, while a line has at least one worker, so the
    // lower bound is raised here.
    static_cast<TNumberEdit *>(EditWrk)->SetRange(1, OpDlgMaxWorkers);
    EditWrk->hide();
    MaskEdit10 = edit("MaskEdit10");
    Edit1 = edit("Edit1");
    placeGrid->addWidget(label("T493", u"Участок"), 0, 0);
    placeGrid->addWidget(MaskEdit2, 0, 1);
    placeGrid->addWidget(label("T494", u"Код"), 0, 2);
    placeGrid->addWidget(MaskEdit10, 0, 3);
    placeGrid->addWidget(label("T495", u"Ф.И.О."), 0, 4);
    placeGrid->addWidget(Edit1, 0, 5);
    right->addWidget(placeBox);

    // The code.
    auto *codeBox = new QGroupBox(Tech("T496", u"Код операции"), this);
    auto *codeGrid = new QGridLayout(codeBox);
    ComboBox7 = combo("ComboBox7", false);
    ComboBox8 = combo("ComboBox8", false);
    Label36 = new QLabel(this);
    Label36->setObjectName(QStringLiteral("Label36"));
    Label37 = new QLabel(this);
    Label37->setObjectName(QStringLiteral("Label37"));
    Edit7 = edit("Edit7");
    Edit8 = edit("Edit8");
    Edit9 = edit("Edit9");
    Edit9->setReadOnly(true);
    Label14 = new QLabel(this);
    Label14->setObjectName(QStringLiteral("Label14"));
    codeGrid->addWidget(label("T497", u"Вид работ"), 0, 0);
    codeGrid->addWidget(ComboBox7, 0, 1);
    codeGrid->addWidget(Label36, 0, 2);
    codeGrid->addWidget(label("T498", u"Секция операций"), 1, 0);
    codeGrid->addWidget(ComboBox8, 1, 1);
    codeGrid->addWidget(Label37, 1, 2);
    codeGrid->addWidget(label("T499", u"Код операции"), 2, 0);
    codeGrid->addWidget(Edit7, 2, 1);
    codeGrid->addWidget(label("T500", u"Номер узла"), 3, 0);
    codeGrid->addWidget(Edit8, 3, 1);
    codeGrid->addWidget(label("T501", u"Номер группы"), 4, 0);
    codeGrid->addWidget(Edit9, 4, 1);
    codeGrid->addWidget(Label14, 5, 0, 1, 3);
    right->addWidget(codeBox);
    left->addStretch();
    right->addStretch();
    auto *columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    layout->addLayout(columns);

    // The accessories list and a second row of buttons the dialog keeps hidden.
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->hide();
    auto *hiddenRow = new QWidget(this);
    hiddenRow->setObjectName(QStringLiteral("HiddenRow"));
    auto *hiddenLayout = new QHBoxLayout(hiddenRow);
    auto *steps2 = button("StepsBtn2", "T502", u"Задать переходы", true);
    hiddenLayout->addWidget(steps2);
    connect(steps2, &QPushButton::clicked, this, &TOpDlg::StepsClick);
    auto *opsDB = button("OpsDBBtn", "T503", u"БД операций", true);
    hiddenLayout->addWidget(opsDB);
    hiddenRow->hide();

    auto *buttons = new QHBoxLayout;
    WriteDBBtn = button("WriteDBBtn", "T504", u"БД : записать", false);
    OKBtn = button("OKBtn", "T505", u"OK", false);
    OKBtn->setDefault(true);
    auto *cancel = button("CancelBtn", "T506", u"Отмена", true);
    buttons->addWidget(WriteDBBtn);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(cancel);
    // The button row is added outside the scrolling body, so OK and Cancel stay in view when the
    // form has to scroll.
    outer->addWidget(ScrollingBody(this, layout));
    outer->addLayout(buttons);

    // These two lists stay as filled here. Their item numbers are what GetWorkKindName and
    // GetOpTypeName are called with and what is stored as OPTWNum and OPOpNum, so the order of the
    // items must not be changed by sorting.
    ComboBox7->addItems(KindLetterList);
    ComboBox8->addItems(OpTypeLetterList());
    curroute = false;
    Label14->clear();
    ListBox1->addItems(ReadAccessoriesList(TechDBFolder + QStringLiteral("nomenate.sp")));
    // FormShow copies DBOps into this object, so it must exist before the first show.
    savedDB_ = std::make_unique<Ops>();

    // textChanged also fires when the program sets the name, so NameChanged has to look at
    // filling_ itself.
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] { NameChanged(); });
    // activated comes only from a choice by the user. setCurrentIndex from the code does not fire
    // it, so selecting an entry while the form is filled never loads an operation.
    connect(ComboBox2, &QComboBox::activated, this, [this](int i) { PickByName(i); });
    connect(ComboBox1, &QComboBox::activated, this, [this] { GroupListChanged(); });
    // Clears the name alone. The change reaches UpdateButtons through NameChanged, so OK is
    // disabled until a new name is entered.
    connect(clear, &QPushButton::clicked, this, [this] { Memo1->clear(); });
    // Unlike activated, this signal comes for each typed character and for changes made by the
    // code too. Every programmatic change of ComboBox3 that must not alter speed and code
    // therefore needs filling_ set.
    connect(ComboBox3, &QComboBox::currentTextChanged, this, [this](const QString &t) { MachineChanged(t); });
    connect(machDB, &QPushButton::clicked, this, [this] { MachDBClick(); });
    connect(addMach, &QPushButton::clicked, this, [this] { AddMachClick(); });
    connect(addMachDB, &QPushButton::clicked, this, [this] { AddMachDBClick(); });
    // A right click on an equipment box opens its database; on an editable box it lands on the line edit.
    const auto onRightClick = [this](QComboBox *box, std::function<void()> action) {
        // Needs an editable box, since lineEdit() is null on any other and connecting to it would
        // fail. The two widgets share one action.
        for (QWidget *w : {static_cast<QWidget *>(box), static_cast<QWidget *>(box->lineEdit())}) {
            w->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(w, &QWidget::customContextMenuRequested, this, [action] { action(); });
        }
    };
    onRightClick(ComboBox3, [this] { MachDBRightClick(); });
    onRightClick(ComboBox4, [this] { AddMachDBClick(); });
    onRightClick(ComboBox5, [this] { AddMachDBClick(); });
    connect(ComboBox7, &QComboBox::activated, this, [this] { KindChosen(); });
    connect(ComboBox8, &QComboBox::activated, this, [this] { TypeChosen(); });
    connect(ComboBox9, &QComboBox::activated, this, [this] { GradeAndRate(); });
    // textEdited reports typing only, not setText. Code that fills these boxes has to call
    // ComposeCode itself.
    for (QLineEdit *e : {Edit7, Edit8, Edit9})
        connect(e, &QLineEdit::textEdited, this, [this] { ComposeCode(); });
    connect(Edit14, &QLineEdit::textEdited, this, [this] {
        // The node typed is the code's sub part, as a number ("0215" is 215); the node the dialog opened on,
        // however spelt, gives the sub part back as it was.
        int32_t node = 0;
        // A text that is no number is passed on to the code's sub part as typed.
        if (!TextToInt(TrimStr(Edit14->text()), node))
            Edit8->setText(Edit14->text());
        else if (node == shownOp_.OPNode)
            Edit8->setText(GetOpCodeSubText(shownOp_.OpCode));
        else
            Edit8->setText(IntToText(node));
        ComposeCode();
    });
    for (QLineEdit *e : {LabeledEdit7, Edit12})
        connect(e, &QLineEdit::textEdited, this, [this] { ReadTimeAndShow(); });
    connect(Edit2, &QLineEdit::textEdited, this, [this] {
        // The whole form is read into a copy and only the rate is taken from it, so half-typed
        // text in the other boxes does not reach curoper while the user types.
        TOpDlgTexts t = GetTexts();
        Op probe = curoper;
        ReadOpDlgTexts(t, probe);
        curoper.OpPrice = probe.OpPrice;
        ShowTimeAndPrice();
    });
    // A width set by the program leaves the button as it is; only typing makes it available, and
    // ApplyClick disables it again.
    connect(MaskEdit4, &QLineEdit::textEdited, this, [this] { ApplyBtn->setEnabled(true); });
    connect(ApplyBtn, &QPushButton::clicked, this, [this] { ApplyClick(); });
    connect(calc, &QPushButton::clicked, this, [this] { CalcTimeClick(); });
    connect(seam, &QPushButton::clicked, this, [this] { SeamClick(); });
    connect(WriteDBBtn, &QPushButton::clicked, this, [this] { WriteDBClick(); });
    connect(groupDB, &QPushButton::clicked, this, [this] { GroupDBClick(); });
    connect(opsDB, &QPushButton::clicked, this, [this] { OpsDBClick(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKClick(); });
    connect(cancel, &QPushButton::clicked, this, [this] { CancelClick(); });
}

TOpDlg::~TOpDlg() = default;

// Takes the boxes as they stand, without checking or converting; ReadOpDlgTexts does the
// conversion. It changes nothing, so it can be called at any moment, also in the middle of typing.
TOpDlgTexts TOpDlg::GetTexts() const
{
    TOpDlgTexts t;
    t.Memo1 = Memo1->toPlainText();
    t.MaskEdit3 = MaskEdit3->text();
    t.Edit4 = Edit4->text();
    t.Edit14 = Edit14->text();
    t.MaskEdit1 = MaskEdit1->text();
    t.ComboBox3 = ComboBox3->currentText();
    t.ComboBox4 = ComboBox4->currentText();
    t.ComboBox5 = ComboBox5->currentText();
    t.EditSpd = EditSpd->text();
    t.MaskEdit4 = MaskEdit4->text();
    t.MaskEdit5 = MaskEdit5->text();
    t.LabeledEdit3 = LabeledEdit3->text();
    t.LabeledEdit4 = LabeledEdit4->text();
    t.LabeledEdit1 = LabeledEdit1->text();
    t.LabeledEdit2 = LabeledEdit2->text();
    t.LabeledEdit5 = LabeledEdit5->text();
    t.LabeledEdit6 = LabeledEdit6->text();
    t.Edit2 = Edit2->text();
    t.Edit12 = Edit12->text();
    t.LabeledEdit7 = LabeledEdit7->text();
    t.MaskEdit2 = MaskEdit2->text();
    t.EditWrk = EditWrk->text();
    t.MaskEdit10 = MaskEdit10->text();
    t.Edit1 = Edit1->text();
    t.Edit7 = Edit7->text();
    t.Edit8 = Edit8->text();
    t.Edit9 = Edit9->text();
    // A box with nothing selected has index -1. It is read as item 0, because the values are later
    // narrowed to uint8_t, where -1 would become 255.
    t.ComboBox7 = MaxI(ComboBox7->currentIndex(), 0);
    t.ComboBox8 = MaxI(ComboBox8->currentIndex(), 0);
    t.ComboBox9 = MaxI(ComboBox9->currentIndex(), 0);
    return t;
}

// The counterpart of GetTexts. It leaves boxes that already show the right text alone and keeps
// the handlers of the name and machine boxes quiet while it works.
void TOpDlg::PutTexts(const TOpDlgTexts &t)
{
    // The former value is restored rather than false, because calls nest: FillControls sets
    // filling_ and then calls PutTexts, and the flag must still be true when PutTexts returns.
    const bool was = filling_;
    filling_ = true;
    // setPlainText would reset the cursor and the undo history, so an unchanged name is not
    // written again.
    if (Memo1->toPlainText() != t.Memo1)
        Memo1->setPlainText(t.Memo1);
    SetTextIfOther(MaskEdit3, t.MaskEdit3);
    SetTextIfOther(Edit4, t.Edit4);
    SetTextIfOther(Edit14, t.Edit14);
    SetTextIfOther(MaskEdit1, t.MaskEdit1);
    SelectComboText(t.ComboBox3, *ComboBox3);
    SelectComboText(t.ComboBox4, *ComboBox4);
    SelectComboText(t.ComboBox5, *ComboBox5);
    SetTextIfOther(EditSpd, t.EditSpd);
    SetTextIfOther(MaskEdit4, t.MaskEdit4);
    SetTextIfOther(MaskEdit5, t.MaskEdit5);
    SetTextIfOther(LabeledEdit3, t.LabeledEdit3);
    SetTextIfOther(LabeledEdit4, t.LabeledEdit4);
    SetTextIfOther(LabeledEdit1, t.LabeledEdit1);
    SetTextIfOther(LabeledEdit2, t.LabeledEdit2);
    SetTextIfOther(LabeledEdit5, t.LabeledEdit5);
    SetTextIfOther(LabeledEdit6, t.LabeledEdit6);
    SetTextIfOther(Edit2, t.Edit2);
    SetTextIfOther(Edit12, t.Edit12);
    SetTextIfOther(LabeledEdit7, t.LabeledEdit7);
    SetTextIfOther(MaskEdit2, t.MaskEdit2);
    SetTextIfOther(EditWrk, t.EditWrk);
    SetTextIfOther(MaskEdit10, t.MaskEdit10);
    SetTextIfOther(Edit1, t.Edit1);
    SetTextIfOther(Edit7, t.Edit7);
    SetTextIfOther(Edit8, t.Edit8);
    SetTextIfOther(Edit9, t.Edit9);
    ComboBox7->setCurrentIndex(t.ComboBox7);
    ComboBox8->setCurrentIndex(t.ComboBox8);
    // The grade list is only as long as MaxGrade. An index past its end would clear the selection,
    // so such a value leaves the box as it was.
    if (t.ComboBox9 < ComboBox9->count())
        ComboBox9->setCurrentIndex(t.ComboBox9);
    Label36->setText(GetWorkKindName(t.ComboBox7));
    Label37->setText(GetOpTypeName(t.ComboBox8));
    filling_ = was;
}

// Refills the three equipment boxes from the tables in memory without changing what they show.
// Call it after either table may have changed; it does not load them.
void TOpDlg::FillMachineLists()
{
    const bool was = filling_;
    filling_ = true;
    QStringList machines, devices;
    // Both tables are counted from 1. The clamp keeps a count that is negative or larger than the
    // table from running the loop outside it.
    for (int32_t i = 1; i <= ClampI(MachDBCount, 0, MaxMachines); ++i)
        machines.append(MachDB[i].NameMachine);
    for (int32_t i = 1; i <= ClampI(AddMachDBCount, 0, MaxMachines); ++i)
        devices.append(AddMachDB[i].NameMachine);
    // A refilled box would show its first entry: each keeps the text it showed, an empty one included.
    const QString machine = ComboBox3->currentText(), first = ComboBox4->currentText(),
                  second = ComboBox5->currentText();
    FillCombo(ComboBox3, SortedTrimmed(machines));
    devices.sort(Qt::CaseInsensitive);
    FillCombo(ComboBox4, devices);
    FillCombo(ComboBox5, devices);
    SelectComboText(machine, *ComboBox3);
    SelectComboText(first, *ComboBox4);
    SelectComboText(second, *ComboBox5);
    filling_ = was;
}

// Spreads curoper over the whole form. The lists are filled before PutTexts, which can only select
// entries that exist, and time and price come last because they are worked out from the settled
// record.
void TOpDlg::FillControls()
{
    // A new operation has neither grade nor rate; it shows grade 1, and its price follows that grade.
    if (curoper.OPKvali < 1 && curoper.OpPrice == 0.0f)
        SetOpGrade(curoper, 1);
    // The grade is brought into range before the list and its index are made from it.
    ClampOpGrade(curoper);
    const bool was = filling_;
    filling_ = true;
    FillMachineLists();
    ComboBox9->clear();
    // Grade g is item g - 1, so grade 3 is item 2, and GradeAndRate adds the 1 back. At least one
    // entry is made even when MaxGrade is 0.
    for (int32_t g = 1; g <= MaxI(MaxGrade, 1); ++g)
        ComboBox9->addItem(IntToText(g));
    TOpDlgTexts t;
    FillOpDlgTexts(curoper, t);
    PutTexts(t);
    filling_ = was;
    ShowTimeAndPrice();
}

void TOpDlg::StepsClick()
{
    // The card edits a copy; what it gives back is an edit of this operation when it differs.
    const Op had = curoper;
    if (ModalCancelled(ExecOpStepDialogx(this, curoper)))
        return;
    // The flag is only ever raised here, so a change noted earlier in this session is not lost
    // when the card comes back as it was.
    if (curoper.NumStep != had.NumStep || curoper.OpSteps != had.OpSteps || curoper.OpPicName != had.OpPicName ||
        curoper.OPPicStretch != had.OPPicStretch)
        changed = true;
}

// Lets the table work on a copy of the operation and takes back nothing but the seams. Cancel, or
// seams equal to the ones held, leaves curoper and the changed flag alone.
void TOpDlg::SeamClick()
{
    if (!TechWindows.OpLenDialogx)
        return;
    // The table shows the operation as its boxes hold it now, the name it shows included.
    TOpDlgTexts t = GetTexts();
    Op shown = curoper;
    ReadOpDlgTexts(t, shown);
    if (ModalCancelled(TechWindows.OpLenDialogx(shown)))
        return;
    const Seams &had = curoper.LenSeams;
    if (shown.LenSeams.ns == had.ns && shown.LenSeams.s == had.s)
        return;
    // The other fields of the copy were read from boxes still being edited, so they are not
    // copied.
    curoper.LenSeams = shown.LenSeams;
    changed = true;
    // The texts are made for the whole record, but only the read-only length box is refreshed; a
    // PutTexts would overwrite what is typed but not yet read back.
    TOpDlgTexts now;
    FillOpDlgTexts(curoper, now);
    SetTextIfOther(MaskEdit5, now.MaskEdit5);
}

// Prepares the dialog for the operation the caller has put in curoper, with curroute, freshline
// and docLine as they stand. The order counts: first the copies to go back to, then the lists and
// boxes, and last the state that later edits are compared with.
void TOpDlg::FormShow()
{
    LoadGroupNames();
    GroupRow->setEnabled(curroute);
    SeamBtn->setEnabled(curroute && bool(TechWindows.OpLenDialogx));
    findChild<QPushButton *>(QStringLiteral("CalcPriceBtn"))->setEnabled(bool(TechWindows.CalcPriceDlg));
    // The group and the loaded group base are kept before anything below changes them; done puts
    // them back from here.
    savedGroup_ = CurGroup;
    if (DBOps)
        *savedDB_ = *DBOps;
    // Taken before FillControls, which may give the operation a grade and a rate. Cancel returns
    // to exactly this record.
    coper = curoper;
    if (curroute)
        CurGroup = coper.OpGroup;
    // A group number outside the table gives an empty name, and ChooseGroup then leaves the list
    // of names empty.
    grpname = CurGroup >= 1 && CurGroup <= MaxGroups ? GroupNames[CurGroup] : QString();
    setWindowTitle(ColonText(Tech("T440", u"Операция")) + IntToText(curoper.OpNum));
    // An operation being made gets the group's free number proposed; one of the technology edited as it
    // stands keeps its code, so that an OK without an edit changes nothing.
    newoper = freshline && GetOpCodeNum(curoper.OpCode) == 0;

    FillGroupList();
    // The boxes first, so that the group's name list can select the operation's name and a new operation
    // gets the group's free number.
    FillControls();
    ChooseGroup();

    // Filling the form is no edit, so the flag is cleared only after the boxes are set.
    changed = false;
    TimeLabel->setText(Tech("T510", u"Время") + ParenText(GetTimeUnitCaption(TimeUnitInput)));
    MarkRequired(LabeledEdit7, TimeLabel->text());
    if (TechFont)
        Memo1->setFont(*TechFont);
    ApplyBtn->setEnabled(false);
    ComposeCode();
    UpdateButtons();
    // The state CancelClick compares with is passed through the same conversion from text as the
    // later edits. A value whose text is shorter than the stored number, such as a rounded rate,
    // therefore does not count as changed when nobody touched it.
    TOpDlgTexts t = GetTexts();
    shownOp_ = curoper;
    ReadOpDlgTexts(t, shownOp_);
}

// Qt also sends a show event when a minimised window is restored. Without shown_, FormShow would
// run again in the middle of an edit, and both Cancel's copy and the saved group would be replaced
// by the edited state.
void TOpDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

// OK and Cancel both end here, with 1 when the operation is taken and 2 when it is not. Clearing
// shown_ lets the next opening run FormShow again.
void TOpDlg::done(int r)
{
    shown_ = false;
    // The dialog's choice of group is its own: the rest of the program finds the group it left.
    if (CurGroup != savedGroup_) {
        // Number and contents go back together, so that DBOps again holds the group CurGroup
        // names. With the group unchanged, DBOps stays as it is.
        CurGroup = savedGroup_;
        if (DBOps)
            *DBOps = *savedDB_;
    }
    // A fresh object replaces the copy, so the kept dialog does not hold on to a whole group while
    // it is closed.
    savedDB_ = std::make_unique<Ops>();
    QDialog::done(r);
}

void TOpDlg::reject()
{
    done(2);
}

// Makes the group named in grpname the current one: it loads the group, shows its numbers, refills
// the list of names and recomposes the code. Callers set grpname first. An empty name only clears
// the list and leaves the group and the code alone.
void TOpDlg::ChooseGroup()
{
    const bool was = filling_;
    filling_ = true;
    ComboBox2->clear();
    grpname = TrimStr(grpname);
    if (grpname.isEmpty()) {
        filling_ = was;
        return;
    }
    const int32_t g = FindGroupByName(grpname);
    ComboBox1->setCurrentIndex(ComboBox1->findText(grpname));
    int32_t count = 0;
    // CurGroup moves only when the group was really loaded. Outside a route, without DBOps or
    // after a failed load it keeps its value, and the operation gets that group.
    if (curroute && DBOps && LoadOpsGroup(g, *DBOps, count))
        CurGroup = g;
    curoper.OpGroup = CurGroup;
    MaskEdit1->setText(IntToText(g));
    // A group number past the last known group is shown in red; otherwise the empty style takes
    // the colour away again.
    MaskEdit1->setStyleSheet(CurGroup > GroupCount ? QStringLiteral("color: red") : QString());
    // The group part of the code has three places: group 7 is written 007 and group 42 is 042.
    Edit9->setText(PadLeftChar(IntToText(CurGroup), u'0', 3));

    QStringList names;
    if (DBOps)
        for (int32_t i = 1; i <= ClampI(DBOps->NumberOpers, 0, MaxOpers); ++i)
            names.append(DBOps->o[i].OpName);
    FillCombo(ComboBox2, SortedTrimmed(names));
    // The name box can hold line breaks, so control characters are replaced before the search.
    // Without a match findText gives -1 and nothing is selected.
    ComboBox2->setCurrentIndex(ComboBox2->findText(ReplaceCtrlChars(Memo1->toPlainText())));
    // Only an operation being made gets a number proposed, and it gets a new one for each group
    // chosen. An existing operation keeps the number it has.
    if (newoper && DBOps)
        Edit7->setText(IntToText(FindFreeOpNum(*DBOps)));
    filling_ = was;
    // The boxes above were set by the code, which fires no textEdited, so the shown code has to be
    // composed here.
    ComposeCode();
}

// The entries are sorted by name, so an entry's position says nothing about the group's number.
// That is why groups are looked up with FindGroupByName and the box is set with findText.
void TOpDlg::FillGroupList()
{
    const bool was = filling_;
    filling_ = true;
    QStringList groups;
    for (int32_t g = 1; g <= ClampI(GroupCount, 0, MaxGroups); ++g)
        groups.append(GroupNames[g]);
    groups.sort(Qt::CaseInsensitive);
    FillCombo(ComboBox1, groups);
    ComboBox1->setEnabled(!groups.isEmpty());
    filling_ = was;
}

void TOpDlg::GroupDBClick()
{
    if (!TechWindows.GroupDlg)
        return;
    // The group goes to the group window in CurGroup, and after its OK the choice is read from the
    // same variable.
    CurGroup = FindGroupByName(ComboBox1->currentText());
    if (ModalCancelled(TechWindows.GroupDlg(false, false)))
        return;
    // Names are loaded again before the list and grpname are made from them, so both follow what
    // is stored now.
    LoadGroupNames();
    FillGroupList();
    grpname = CurGroup >= 1 && CurGroup <= MaxGroups ? GroupNames[std::size_t(CurGroup)] : QString();
    ChooseGroup();
}

void TOpDlg::OpsDBClick()
{
    ExecOpersDBDlg(CurGroup, curoper);
    // grpname has not changed, so this loads the same group again and rebuilds the list of names
    // from it.
    ChooseGroup();
}

void TOpDlg::GroupListChanged()
{
    grpname = ComboBox1->currentText();
    ChooseGroup();
    if (!ComboBox2->currentText().isEmpty())
        curoper.OpName = ComboBox2->currentText();
}

// Takes over the operation chosen in the name list and shows it in the whole form; what was typed
// in the boxes before is replaced.
void TOpDlg::PickByName(int32_t index)
{
    if (!DBOps || index < 0)
        return;
    // The list is sorted while DBOps keeps its own order, so the line is found by name and not by
    // index. Lines count from 1, and 0 means the name is not there.
    const int32_t line = FindOpByName(ComboBox2->itemText(index), *DBOps);
    if (line == 0)
        return;
    TakePickedOp(DBOps->o[line], curoper);
    FillControls();
    ComboBox2->hidePopup();
    filling_ = true;
    ComboBox2->setCurrentIndex(index);
    filling_ = false;
    Memo1->moveCursor(QTextCursor::End);
    ComposeCode();
}

// The buttons follow the name even when the program sets it, so they are updated before filling_
// is tested. For a typed name the matching list entry is selected, which loads nothing; without a
// match the former selection stays.
void TOpDlg::NameChanged()
{
    UpdateButtons();
    if (filling_)
        return;
    QStringList items;
    for (int32_t i = 0; i < ComboBox2->count(); ++i)
        items.append(ComboBox2->itemText(i));
    const int32_t i = FindNameItem(items, Memo1->toPlainText());
    if (i >= 0)
        ComboBox2->setCurrentIndex(i);
}

// Copies the selected name into the name box and nothing else: time, machine and code stay as they
// are, unlike a choice from the list, which goes through PickByName.
void TOpDlg::NameEnter()
{
    if (ComboBox2->currentIndex() < 0)
        return;
    ComboBox2->hidePopup();
    Memo1->setPlainText(ComboBox2->currentText());
    Memo1->moveCursor(QTextCursor::End);
}

bool TOpDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Memo1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return is taken, and kept from the editor, only when a list entry is selected. With none
        // it goes on and starts a new line in the name.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && ComboBox2->currentIndex() >= 0) {
            NameEnter();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// A name of blanks counts as none. Writing to the base needs a route as well as a name, while OK
// needs the name alone.
void TOpDlg::UpdateButtons()
{
    const bool named = !TrimStr(Memo1->toPlainText()).isEmpty();
    OKBtn->setEnabled(named);
    WriteDBBtn->setEnabled(named && curroute);
}

// Renews only the code shown in Label14; curoper.OpCode is not touched.
void TOpDlg::ComposeCode()
{
    Label14->setText(ComposeOpDlgCode(GetTexts()));
}

// Puts the chosen kind, type and grade into curoper and renews rate, time and price. Code, kind
// and type are stored before SetOpGrade, so it works on the operation as now chosen.
void TOpDlg::GradeAndRate()
{
    const TOpDlgTexts t = GetTexts();
    curoper.OpCode = OpDlgCode(t, shownOp_);
    Label14->setText(ComposeOpDlgCode(t));
    curoper.OPTWNum = uint8_t(t.ComboBox7);
    curoper.OPOpNum = uint8_t(t.ComboBox8);
    SetOpGrade(curoper, t.ComboBox9 + 1);
    // Setting the text does not fire textEdited, so the rate in curoper stays the exact one and is
    // not read back from its shown form.
    Edit2->setText(OpRateText(curoper.OpPrice));
    ShowTimeAndPrice();
}

void TOpDlg::KindChosen()
{
    Label36->setText(GetWorkKindName(ComboBox7->currentIndex()));
    ComboBox8->setFocus();
    // Unlike the type, a new kind also sets grade and rate again, so a rate typed by hand is
    // replaced.
    GradeAndRate();
}

void TOpDlg::TypeChosen()
{
    Label37->setText(GetOpTypeName(ComboBox8->currentIndex()));
    Edit7->setFocus();
    ComposeCode();
}

// Brings the time fields of curoper up to date before both texts are made from them, so the order
// of the calls matters. The box the time is typed into is left alone.
void TOpDlg::ShowTimeAndPrice()
{
    SetOpTimeForDisplay(curoper);
    Label38->setText(OpNormTimeText(curoper));
    MaskEdit8->setText(OpPriceText(curoper, CurOps, docLine));
}

void TOpDlg::ReadTimeAndShow()
{
    TOpDlgTexts t = GetTexts();
    // The form is read into a copy, and only the time fields below reach curoper, so unfinished
    // text in other boxes has no effect yet.
    Op probe = curoper;
    ReadOpDlgTexts(t, probe);
    // A line its workers share takes the time typed with its places (TakeOpTime).
    curoper.OpTime0 = probe.OpTime0;
    curoper.OpUchTime = probe.OpUchTime;
    curoper.OPUCh.tim = probe.OPUCh.tim;
    curoper.OpNUT = probe.OpNUT;
    // The box being typed into keeps what is typed; OK takes it, or refuses it, with a word.
    ShowTimeAndPrice();
}

// Runs for each character typed as well as for a choice from the list, so speed, kind of work and
// code follow the name while it is being entered.
void TOpDlg::MachineChanged(const QString &text)
{
    if (filling_)
        return;
    CurMach.NameMachine = TrimStr(text);
    curoper.OpMachName = text;
    // A name the base does not hold gives index 0, so entry 0 then supplies the speed and the
    // kind.
    const MashData &machine = MachDB[FindMachInDB(text)];
    curoper.OpMachSpd = machine.MachSpdInfo;
    EditSpd->setText(machine.MachSpdInfo);
    QString code = curoper.OpCode;
    // The kind's letter replaces the first character of the code. An empty code gets a blank
    // first, so that there is a character to replace; the rest of a longer code stays as it was.
    if (code.isEmpty())
        code = QStringLiteral(" ");
    code.replace(0, 1, GetWorkKindLetter(machine.TypeWorkNum));
    curoper.OpCode = code;
    ComboBox7->setCurrentIndex(KindItemOfMachine(machine));
    Label36->setText(GetWorkKindName(ComboBox7->currentIndex()));
    ComposeCode();
}

// Shows a name without running MachineChanged, which would take speed and code from the base again
// and overwrite what the caller has just set.
void TOpDlg::ShowMachineName(const QString &name)
{
    const bool was = filling_;
    filling_ = true;
    SelectComboText(name, *ComboBox3);
    filling_ = was;
}

// Takes the machine the dialog left in CurMach: name, speed and the letter of its kind go into the
// operation and the boxes. The boxes are set by the code, so the composed code is renewed by hand.
void TOpDlg::TakeChosenMachine()
{
    curoper.OpMachName = CurMach.NameMachine;
    curoper.OpMachSpd = CurMach.MachSpdInfo;
    ShowMachineName(CurMach.NameMachine);
    EditSpd->setText(CurMach.MachSpdInfo);
    QString code = curoper.OpCode;
    if (code.isEmpty())
        code = QStringLiteral(" ");
    code.replace(0, 1, GetWorkKindLetter(CurMach.TypeWorkNum));
    curoper.OpCode = code;
    ComboBox7->setCurrentIndex(KindItemOfMachine(CurMach));
    Label36->setText(GetWorkKindName(ComboBox7->currentIndex()));
    ComposeCode();
    int32_t m = 0;
    // If the technology already lists this machine among its used ones, that entry gets the chosen
    // record too, so both agree.
    if (FindUsedMachByName(CurMach.NameMachine, m))
        CurOps->UsedMachines.Edit(std::size_t(m)) = CurMach;
}

void TOpDlg::MachDBClick()
{
    // The table is loaded first, because curmashn is an index into it.
    LoadMachDB();
    TMachDBDialog &dialog = MachDBDialog(this);
    dialog.curmashn = FindMachInDB(ComboBox3->currentText());
    if (ModalCancelled(dialog.exec()))
        return;
    FillMachineLists();
    TakeChosenMachine();
}

void TOpDlg::MachDBRightClick()
{
    LoadMachDB();
    TMachDBDialog &dialog = MachDBDialog(this);
    // The right click opens the base with no machine preselected and takes over just the name
    // chosen.
    dialog.curmashn = 0;
    if (ModalCancelled(dialog.exec()))
        return;
    FillMachineLists();
    curoper.OpMachName = CurMach.NameMachine;
    ShowMachineName(CurMach.NameMachine);
}

// Offers the machine typed in the box for the base. A machine the technology already uses brings
// its data along; any other starts from a cleared record with only the name set.
void TOpDlg::AddMachClick()
{
    const QString name = TrimStr(ComboBox3->currentText());
    if (name.isEmpty())
        return;
    MashData machine;
    int32_t used = 0;
    if (FindUsedMachByName(name, used))
        machine = CurOps->UsedMachines[std::size_t(used)];
    else
        ClearMashData(machine);
    LoadMachDB();
    // The machine is put into the base in memory for the dialog to show; only the dialog's OK keeps it there.
    TKeptCopy kept;
    // Table and count are kept before either is changed, so PutBack can undo an added entry as
    // well as an overwritten one.
    kept.Take(MachDB, MachDBCount);
    int32_t n = FindMachInDB(name);
    if (n == 0) {
        // Only a new machine needs a free place. The table is still untouched here, so there is
        // nothing to put back.
        if (MachDBCount >= MaxMachines) {
            ShowWarning(MachTableFullText());
            return;
        }
        // The new entry goes right behind the last one: with 5 machines it becomes number 6 and
        // the count 6. A negative count is treated as 0.
        n = MaxI(MachDBCount, 0) + 1;
        MachDBCount = n;
    }
    machine.NameMachine = name;
    MachDB.Edit(std::size_t(n)) = machine;
    TMachDBDialog &dialog = MachDBDialog(this);
    dialog.curmashn = n;
    if (dialog.exec() != mrOk) {
        kept.PutBack();
        return;
    }
    // The machine dialog's OK has written the database, and told a failure.
    FillMachineLists();
    ShowMachineName(curoper.OpMachName);
}

// Changing these boxes has no handler of its own, so name and type of the chosen device are
// written to curoper here together with the box.
void TOpDlg::AddMachDBClick()
{
    if (ModalCancelled(AMachDBDialog(this).exec()))
        return;
    const QString first = ComboBox4->currentText(), second = ComboBox5->currentText();
    FillMachineLists();
    const bool was = filling_;
    filling_ = true;
    // A second device goes beside the first; otherwise the first is set or replaced.
    if (!TrimStr(first).isEmpty() && TrimStr(second).isEmpty()) {
        // With the first box filled and the second empty the device goes into the second. With
        // both filled, or the first empty, the first one takes it.
        curoper.OpAddMh2 = CurAddMach.NameMachine;
        curoper.OpAddMh2Com = CurAddMach.TypeSteg;
        SelectComboText(CurAddMach.NameMachine, *ComboBox5);
    } else {
        curoper.OpAddMh1 = CurAddMach.NameMachine;
        curoper.OpAddMh1Com = CurAddMach.TypeSteg;
        SelectComboText(CurAddMach.NameMachine, *ComboBox4);
    }
    filling_ = was;
}

// Takes the whole form into curoper. The texts are written back to the boxes afterwards, so each
// box shows its value as ReadOpDlgTexts left it.
void TOpDlg::ReadBack()
{
    TOpDlgTexts t = GetTexts();
    ReadOpDlgTexts(t, curoper);
    PutTexts(t);
}

void TOpDlg::CalcTimeClick()
{
    // The calculator takes the chains and tacks as they are typed: checked first, as OK checks them.
    {
        // The four boxes are all checked before the result is asked for, and one refusal stops the
        // calculation. The braces end this object's life before the calculator opens.
        const TTypedNumbers typed;
        for (QLineEdit *box : {LabeledEdit1, LabeledEdit2, LabeledEdit3, LabeledEdit4})
            static_cast<TNumberEdit *>(box)->Take();
        if (typed.Refused())
            return;
    }
    TOpDlgTexts t = GetTexts();
    Op probe = curoper;
    ReadOpDlgTexts(t, probe);
    // The calculator needs these four values from the form; other boxes not yet read back stay out
    // of curoper.
    curoper.NumChain = probe.NumChain;
    curoper.NumFix = probe.NumFix;
    curoper.TimChain = probe.TimChain;
    curoper.TimFix = probe.TimFix;
    SetTextIfOther(LabeledEdit1, t.LabeledEdit1);
    SetTextIfOther(LabeledEdit2, t.LabeledEdit2);
    SetTextIfOther(LabeledEdit3, t.LabeledEdit3);
    SetTextIfOther(LabeledEdit4, t.LabeledEdit4);
    // Cleared first, so that a machine missing from the base does not leave the calculator with
    // the data of the one used before.
    ClearMashData(CurMach);
    const int32_t m = FindMachInDB(curoper.OpMachName);
    if (m > 0)
        CurMach = MachDB[m];
    else
        ShowWarning(Tech("T441", u"Оборудования нет в базе данных; время считается без машины."));

    TCalcTDlgx &calc = CalcTimeDialog(this);
    calc.curop = curoper;
    if (!ModalCancelled(calc.exec())) {
        // The calculator's record replaces curoper whole, but the former time is put back so that
        // TakeOpTime finds the old time in the operation and gets the new one as its argument.
        // With 30 held and 45 calculated, curoper holds 30 when TakeOpTime is called with 45. The
        // box then shows the time that call left.
        const float held = curoper.OpTime0;
        curoper = calc.curop;
        curoper.OpTime0 = held;
        TakeOpTime(curoper, calc.curop.OpTime0);
        LabeledEdit7->setText(OpTimeText(curoper.OpTime0));
        ShowTimeAndPrice();
    }
}

// Writes the operation as the form shows it into the current group. The number box is refreshed
// from the code whatever the result, since writing may have changed it.
void TOpDlg::WriteDBClick()
{
    if (!DBOps || TrimStr(Memo1->toPlainText()).isEmpty())
        return;
    ReadBack();
    const TOpDBWrite r = WriteOpToGroup(curoper);
    Edit7->setText(GetOpCodeNumText(curoper.OpCode));
    ComposeCode();
    if (r != TOpDBWrite::Added && r != TOpDBWrite::Replaced)
        return;
    // Cleared before ChooseGroup, which would otherwise propose the next free number in place of
    // the one just written.
    newoper = false;
    ChooseGroup();
    ComboBox2->setCurrentIndex(ComboBox2->findText(TrimStr(curoper.OpName)));
}

// Reads the form into curoper without closing the dialog and stores the seam width in the
// settings.
void TOpDlg::ApplyClick()
{
    ReadBack();
    if (RegIni)
        RegIni->WriteString(QStringLiteral("Technolog"), QStringLiteral("OpDepthSeam"), curoper.OpDepthSeam);
    ApplyBtn->setEnabled(false);
}

void TOpDlg::OKClick()
{
    // The operation's number is held to what the view shows whole for a line of its node.
    int32_t node = 0;
    TextToInt(TrimStr(Edit14->text()), node);
    // The limit depends on the node, so it is set here, from the node typed now, before
    // TakeNumbers checks the boxes. The node is clamped before it is narrowed to uint8_t; a larger
    // number would wrap round to another node.
    static_cast<TNumberEdit *>(MaskEdit3)->SetRange(0, OpNumLimit(uint8_t(ClampI(node, 0, MaxNodeNumbers))));
    // A refused box keeps the dialog open with curoper not yet read from the form.
    if (!TakeNumbers(*this))
        return;
    ReadBack();
    done(1);
}

// Reads the form first, so that changes only typed so far are noticed. An operation without a name
// is dropped without a question; otherwise the user is asked when a field differs from shownOp_ or
// the steps or seams were changed.
void TOpDlg::CancelClick()
{
    ReadBack();
    if (!TrimStr(curoper.OpName).isEmpty()) {
        if (OpDlgFieldsChanged(curoper, shownOp_))
            changed = true;
        if (changed) {
            const int32_t answer =
                AskYesNoCancel(Tech("T450", u"Операция изменена. Сохранить изменения?"), 1);
            // Keeping the changes is OK's work: a box that holds no number is refused there and the dialog
            // stays open.
            if (answer == 0) {
                OKClick();
                return;
            }
            // Answer 2 goes back to the dialog with everything typed still there. The remaining
            // answer falls through and discards the changes.
            if (answer == 2)
                return;
        }
    }
    // The caller's operation gets back the record kept in FormShow, including the steps and seams
    // changed meanwhile.
    curoper = coper;
    done(2);
}

// One dialog serves every call, and the owner counts only when it is created. The caller sets the
// operation before showing it, because FormShow reads it then.
TOpDlg &OperationDialog(QWidget *owner)
{
    if (!opDialog)
        opDialog = new TOpDlg(owner);
    return *opDialog;
}
