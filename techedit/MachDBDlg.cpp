/*
 * Edits the machines of the in-memory base MachDB through one working copy, CurMach. A click in
 * the list copies a machine to CurMach and on to the boxes; Store takes the boxes back into
 * CurMach and hands it to the base, and OKClick writes the base to its file. FormShow takes a
 * snapshot in kept_ first, and closing with anything but mrOk puts it back. The flag changed marks
 * edits not yet stored, and filling_ keeps boxes filled by code from counting as edits.
 */
#include "MachDBDlg.h"

#include "YarnListDBDlg.h"
#include "d_Common.h"
#include "d_damaged.h"
#include "d_editbox.h"
#include "d_msg.h"
#include "dn_globl.h"
#include "dt_machines.h"
#include "dt_mashdb.h"
#include "dt_ops.h"
#include "p_dialogs.h"
#include "te_dlgbody.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
QPointer<TMachDBDialog> machDBDialog;

constexpr int32_t MaxMachNameLength = 40;

// Expects the rows as FillList adds them, trimmed, and so trims the name as well. A name that is
// not in the list leaves no current row. Selecting here emits no itemClicked, so ListClick is not
// entered again.
void SelectName(QListWidget *list, const QString &name)
{
    const auto found = list->findItems(TrimStr(name), Qt::MatchExactly);
    if (found.isEmpty())
        list->setCurrentRow(-1);
    else
        list->setCurrentItem(found.first());
}
} // namespace

TMachDBDialog::TMachDBDialog(QWidget *owner) : QDialog(owner), th(std::make_unique<Threads>())
{
    setObjectName(QStringLiteral("MachDBDialog"));
    const auto named = [](auto *w, const char *name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    const auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    FileLabel = named(new QLabel, "FileLabel");
    NameEdit = named(new QLineEdit, "NameEdit");
    CommentEdit = named(new QLineEdit, "CommentEdit");
    MachList = named(new QListWidget, "MachList");
    // Rows are sorted and so do not follow the order of MachDB: with "B" as entry 1 and "A" as
    // entry 2, row 0 is entry 2. Machines are therefore looked up by name, not by row.
    MachList->setSortingEnabled(true);
    SpeedEdit = named(new TNumberEdit(0, 10000, TNumberEdit::Real), "SpeedEdit");
    ZoneLenEdit = named(new TNumberEdit(0, 100, TNumberEdit::Real), "ZoneLenEdit");
    ZoneKoefEdit = named(new TNumberEdit(0, 10, TNumberEdit::Real), "ZoneKoefEdit");
    PrepNormEdit = named(new TNumberEdit(0, 10, TNumberEdit::Real), "PrepNormEdit");
    // The machine time is worked out from the speed and, in the zones, from their coefficient: neither is
    // left out. A zone, a norm and a thread coefficient of 0 are none of them.
    SpeedEdit->SetRequired(Tech("T728", u"Скорость cм/мин"));
    ZoneKoefEdit->SetRequired(Tech("T733", u"Коэффициент участков разгона и торможения "));
    KindCombo = named(new QComboBox, "KindCombo");
    KindNameLabel = named(new QLabel, "KindNameLabel");
    DeleteBtn = button("DeleteBtn", Tech("T734", u"Удалить"));
    ChangeBtn = button("ChangeBtn", Tech("T735", u"Изменить"));
    ThreadDBBtn = button("ThreadDBBtn", Tech("T740", u"БД"));
    OKBtn = button("OKBtn", Tech("T741", u"OK"));
    CancelBtn = button("CancelBtn", Tech("T726", u"Отмена"));

    auto *body = new QWidget;
    auto *grid = new QGridLayout(body);
    grid->addWidget(FileLabel, 0, 0, 1, 3);
    grid->addWidget(new QLabel(Tech("T721", u"Наименование")), 1, 0);
    grid->addWidget(NameEdit, 1, 1, 1, 2);
    grid->addWidget(new QLabel(Tech("T722", u"Примечание")), 2, 0);
    grid->addWidget(CommentEdit, 2, 1, 1, 2);

    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(Tech("T725", u"Список")));
    left->addWidget(MachList, 1);
    grid->addLayout(left, 3, 0);

    auto *values = new QGridLayout;
    const auto row = [values](int r, const QString &caption, QWidget *w) {
        auto *label = new QLabel(caption);
        label->setWordWrap(true);
        values->addWidget(label, r, 0);
        values->addWidget(w, r, 1);
    };
    row(0, Tech("T728", u"Скорость cм/мин"), SpeedEdit);
    row(1, Tech("T730", u"Длина участков разгона и торможения"), ZoneLenEdit);
    row(2, Tech("T733", u"Коэффициент участков разгона и торможения "), ZoneKoefEdit);
    row(3, Tech("T731", u"Норма подготовительно - заключительного времени"), PrepNormEdit);
    row(4, Tech("T732", u"Вид работ"), KindCombo);
    values->addWidget(KindNameLabel, 5, 0, 1, 2);

    KoefGroup = named(new QGroupBox(SpacedText(Tech("T736", u"Коэффициент"))), "KoefGroup");
    auto *koefGrid = new QGridLayout(KoefGroup);
    koefGrid->addWidget(new QLabel(Tech("T724", u"Нити")), 0, 2);
    const char16_t *rowNames[] = {u"иглы", u"петлителя", u"раскладчика"};
    const char *rowKeys[] = {"T737", "T738", "T739"};
    // The boxes and TypeThread count from 1, the captions and CurMach.koef from 0: row 2 belongs
    // to KoefEdit[2], TypeThread[2], rowKeys[1] and koef[1].
    for (int32_t j = 1; j <= 3; ++j) {
        KoefEdit[j] = new TNumberEdit(0, 100, TNumberEdit::Real);
        KoefEdit[j]->setObjectName(QStringLiteral("KoefEdit%1").arg(j));
        ThreadCombo[j] = new QComboBox;
        ThreadCombo[j]->setObjectName(QStringLiteral("ThreadCombo%1").arg(j));
        ThreadCombo[j]->setEditable(true);
        ThreadCombo[j]->setInsertPolicy(QComboBox::NoInsert);
        // In an editable combo box the focus can land on the box or on its inner line edit, so
        // both are watched for the row being entered.
        ThreadCombo[j]->installEventFilter(this);
        ThreadCombo[j]->lineEdit()->installEventFilter(this);
        koefGrid->addWidget(new QLabel(Tech(rowKeys[j - 1], rowNames[j - 1])), j, 0);
        koefGrid->addWidget(KoefEdit[j], j, 1);
        koefGrid->addWidget(ThreadCombo[j], j, 2);
    }
    koefGrid->addWidget(ThreadDBBtn, 1, 3);
    koefGrid->setColumnStretch(2, 1);
    values->addWidget(KoefGroup, 6, 0, 1, 2);
    grid->addLayout(values, 3, 1, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 2);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(DeleteBtn);
    buttons->addWidget(ChangeBtn);
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    LayOutScrolledDialog(*this, body, buttons);
    resize(860, 560);
    FitDialogToScreen(*this);

    KindCombo->addItems(KindLetterList);
    curmashn = 0;
    // A valid row is needed from the start, since the thread button can be pressed before any
    // thread box has had the focus.
    ct = 1;
    setWindowTitle(Tech("T720", u"Характеристики оборудования"));

    connect(NameEdit, &QLineEdit::textEdited, this, [this] { NameEdited(); });
    // The list type is spelled out because the pointers are of different classes and a plain
    // braced list would have no common type to deduce.
    for (QLineEdit *e : std::initializer_list<QLineEdit *>{CommentEdit, SpeedEdit, ZoneLenEdit, ZoneKoefEdit, PrepNormEdit})
        connect(e, &QLineEdit::textEdited, this, [this] { Edited(); });
    for (int32_t j = 1; j <= 3; ++j) {
        connect(KoefEdit[j], &QLineEdit::textEdited, this, [this] { Edited(); });
        connect(ThreadCombo[j]->lineEdit(), &QLineEdit::textEdited, this, [this] { Edited(); });
        connect(ThreadCombo[j], &QComboBox::activated, this, [this] { Edited(); });
    }
    connect(KindCombo, &QComboBox::activated, this, [this](int i) {
        KindNameLabel->setText(GetWorkKindName(i));
        Edited();
    });
    connect(MachList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { ListClick(item->text()); });
    connect(ChangeBtn, &QPushButton::clicked, this, [this] { ChangeClick(); });
    connect(DeleteBtn, &QPushButton::clicked, this, [this] { DeleteClick(); });
    connect(ThreadDBBtn, &QPushButton::clicked, this, [this] { ThreadDBClick(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
    MakeOkTheDefault(*this, OKBtn);
}

TMachDBDialog::~TMachDBDialog() = default;

// Fills the window once per opening: shown_ stays set until done clears it, so a further show
// event, as after minimizing, does not throw away the edits.
void TMachDBDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

// Only notes which thread row gets the focus and lets the event go on. Pressing the thread button
// moves the focus off the boxes, but ct still names the row last entered.
bool TMachDBDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn)
        for (int32_t j = 1; j <= 3; ++j)
            if (watched == ThreadCombo[j] || watched == ThreadCombo[j]->lineEdit())
                ThreadBoxEntered(j);
    return QDialog::eventFilter(watched, event);
}

void TMachDBDialog::ThreadBoxEntered(int32_t row)
{
    ct = ClampI(row, 1, 3);
}

void TMachDBDialog::FormShow()
{
    setWindowTitle(Tech("T720", u"Характеристики оборудования"));
    KindNameLabel->clear();
    FileLabel->setText(GetMachDBFileName());
    // The snapshot comes before anything can be edited, as it is what a cancelled dialog goes back
    // to. OKClick also calls FormShow after reloading the file, and the reloaded base then becomes
    // the new snapshot.
    kept_.Take(MachDB, MachDBCount);
    ClearMashData(CurMach);
    FillList();
    if (curmashn > 0 && MachDBCount > 0) {
        // A number past the end falls back to the last machine: 12 with 5 machines in the base
        // becomes 5.
        curmashn = ClampI(curmashn, 1, ClampI(MachDBCount, 1, MaxMachines));
        CurMach = MachDB[curmashn];
        SelectName(MachList, CurMach.NameMachine);
    }
    BoxesFromCurMach();
    changed = false;
    UpdateEnabled();
    // Has to follow UpdateEnabled, which sets the same group by the name box; at opening the list
    // selection decides instead.
    KoefGroup->setEnabled(MachList->currentItem() != nullptr);
}

// Leaves no row current, so callers that want the machine still marked call SelectName afterwards.
void TMachDBDialog::FillList()
{
    MachList->clear();
    for (int32_t i = 1; i <= ClampI(MachDBCount, 0, MaxMachines); ++i)
        MachList->addItem(TrimStr(MachDB[i].NameMachine));
    MachList->setCurrentRow(-1);
}

// Reads the thread file again and offers its values in all three boxes. With keepTexts the rows
// other than ct keep what was typed, and row ct takes its text from CurMach: after a pick for row
// 2, rows 1 and 3 stay as they were. Without it all three come from CurMach.
void TMachDBDialog::FillThreadBoxes(bool keepTexts)
{
    ReadThreadsFile(GetThreadFileName(), *th);
    QStringList texs;
    for (int32_t i = 0; i < ClampI(th->NumYarnData, 0, MaxThreadsInList); ++i)
        texs.append(th->YarnData[std::size_t(i)].Tex);
    for (int32_t j = 1; j <= 3; ++j) {
        // Taken before clear, which empties the edit text too.
        const QString text = keepTexts && j != ct ? ThreadCombo[j]->currentText() : CurMach.TypeThread[j].Tex;
        ThreadCombo[j]->clear();
        ThreadCombo[j]->addItems(texs);
        // Filling an empty combo box makes its first item current; that is undone so the text set
        // next stands by itself, even if it is not among the items.
        ThreadCombo[j]->setCurrentIndex(-1);
        ThreadCombo[j]->setEditText(text);
    }
}

void TMachDBDialog::BoxesFromCurMach()
{
    // The old value is put back rather than false, so a caller that is itself filling stays
    // protected.
    const bool was = filling_;
    filling_ = true;
    NameEdit->setText(CurMach.NameMachine);
    SpeedEdit->setText(KeptFloatText(CurMach.Speed, 2));
    ZoneLenEdit->setText(KeptFloatText(CurMach.FirstLen, 1));
    ZoneKoefEdit->setText(KeptFloatText(CurMach.KoefL, 2));
    PrepNormEdit->setText(KeptFloatText(CurMach.KoefAddTm, 4));
    CommentEdit->setText(CurMach.Comment);
    // Keeps a stored number within the combo box: with 4 items a 9 shows the last one, index 3,
    // and with no items the result is 0.
    const int32_t kind = ClampI(CurMach.TypeWorkNum, 0, MaxI(KindCombo->count() - 1, 0));
    KindCombo->setCurrentIndex(kind);
    KindNameLabel->setText(GetWorkKindName(kind));
    for (int32_t j = 1; j <= 3; ++j)
        KoefEdit[j]->setText(KeptShortText(CurMach.koef[std::size_t(j - 1)]));
    FillThreadBoxes(false);
    filling_ = was;
}

// Copies the boxes into CurMach and returns false only if a number was refused, with CurMach then
// as before. An empty name returns true without touching CurMach.
bool TMachDBDialog::BoxesToCurMach()
{
    if (TrimStr(NameEdit->text()).isEmpty())
        return true;
    // A box refused as no number leaves the machine as it was, so nothing is stored from it.
    const TTypedNumbers typed;
    const auto kept = CurMach;
    CurMach.NameMachine = TrimStr(NameEdit->text());
    CurMach.Comment = TrimStr(CommentEdit->text());
    CurMach.Speed = SpeedEdit->Float();
    CurMach.FirstLen = ZoneLenEdit->Float();
    CurMach.KoefL = ZoneKoefEdit->Float();
    CurMach.KoefAddTm = PrepNormEdit->Float();
    const int32_t kind = KindCombo->currentIndex();
    const QString item = kind >= 0 ? KindCombo->itemText(kind) : QString();
    // The kind is held twice, as the first letter of the item and as its index; with nothing
    // selected these are a space and 0.
    CurMach.TypeWork = item.isEmpty() ? QChar(u' ') : item[0];
    CurMach.TypeWorkNum = uint8_t(MaxI(kind, 0));
    for (int32_t j = 1; j <= 3; ++j) {
        CurMach.koef[std::size_t(j - 1)] = KoefEdit[j]->Float();
        // Only the text is replaced; the other fields of the thread stay as ThreadDBClick or the
        // base left them.
        CurMach.TypeThread[j].Tex = ThreadCombo[j]->currentText();
    }
    if (!typed.Refused())
        return true;
    CurMach = kept;
    return false;
}

void TMachDBDialog::UpdateEnabled()
{
    const bool named = !TrimStr(NameEdit->text()).isEmpty();
    ChangeBtn->setEnabled(named);
    KoefGroup->setEnabled(named);
}

void TMachDBDialog::Edited()
{
    if (!filling_)
        changed = true;
}

void TMachDBDialog::NameEdited()
{
    if (filling_)
        return;
    // A pasted name of 45 characters is cut to its first 40. setText does not emit textEdited, so
    // this handler is not entered again, but it moves the cursor, which is set to the end.
    if (NameEdit->text().size() > MaxMachNameLength) {
        NameEdit->setText(NameEdit->text().left(MaxMachNameLength));
        NameEdit->setCursorPosition(MaxMachNameLength);
    }
    // Only the caption changes: the button runs Store in either case, and ListClick sets the
    // caption back.
    ChangeBtn->setText(Tech("T715", u"Добавить"));
    UpdateEnabled();
    changed = true;
}

// Returns false only for a refused number, which callers take as a sign to stop. After a
// successful store the list is refilled, so the machine has to be selected again.
bool TMachDBDialog::Store()
{
    if (changed) {
        if (!BoxesToCurMach())
            return false;
        if (StoreMachReported(CurMach, NameEdit->text())) {
            FillList();
            SelectName(MachList, CurMach.NameMachine);
        }
    }
    changed = false;
    return true;
}

// Tells the caller whether it may go on. An answer of 0 stores the edits; any other drops them by
// clearing changed and still returns true, so only a refused number holds the caller back.
bool TMachDBDialog::AskAndStore()
{
    // A box that holds no number is said first: asking to store what cannot be stored has no cause.
    if (!TrimStr(NameEdit->text()).isEmpty() && !TakeNumbers(*this))
        return false;
    if (AskYesNo(Tech("T714", u"Данные оборудования изменены. Записать?"), false) == 0)
        return Store();
    changed = false;
    return true;
}

void TMachDBDialog::ChangeClick()
{
    Store();
}

void TMachDBDialog::ListClick(const QString &name)
{
    // Storing refills the list, so the clicked name is taken before.
    const QString clicked = TrimStr(name);
    // A box refused as no number keeps the machine being edited on the screen.
    if (changed && !AskAndStore()) {
        // The click has already moved the selection, so it is put back on the machine whose values
        // are still in the boxes.
        SelectName(MachList, CurMach.NameMachine);
        return;
    }
    // Looked up only now, as storing may have changed the base. CurMach is a copy, so typing does
    // not reach MachDB before Store.
    CurMach = MachDB[std::size_t(FindMachInDB(clicked))];
    SelectName(MachList, clicked);
    BoxesFromCurMach();
    ChangeBtn->setText(Tech("T710", u"Изменить"));
    changed = false;
    UpdateEnabled();
}

void TMachDBDialog::DeleteClick()
{
    QListWidgetItem *item = MachList->currentItem();
    if (!item)
        return;
    const QString name = item->text();
    if (AskYesNo(SubstStr(Tech("T713", u"Удалить %s?"), name), true) != 0)
        return;
    DeleteMachFromDB(FindMachInDB(name));
    // The deleted machine must not stay in the working copy, or the boxes would show it again and
    // a later store could bring it back.
    ClearMashData(CurMach);
    FillList();
    BoxesFromCurMach();
    changed = false;
    UpdateEnabled();
}

// Opens the thread database for row ct, starting from a copy of its thread with the text now in
// the box. Unless it ends with mrOk, CurMach stays as it was.
void TMachDBDialog::ThreadDBClick()
{
    YarnR yarn = CurMach.TypeThread[ct];
    yarn.Tex = ThreadCombo[ct]->currentText();
    if (ExecYarnListDBDlg(yarn) != mrOk)
        return;
    CurMach.TypeThread[ct] = yarn;
    const bool was = filling_;
    filling_ = true;
    FillThreadBoxes(true);
    filling_ = was;
    // Set by hand, since text put in by code does not pass through Edited.
    changed = true;
}

// Escape and the window's close button end here as well, through QDialog::reject, so they undo
// stored and deleted machines just as Cancel does. Clearing shown_ lets the next opening run
// FormShow.
void TMachDBDialog::done(int r)
{
    if (r != mrOk)
        kept_.PutBack();
    shown_ = false;
    QDialog::done(r);
}

void TMachDBDialog::OKClick()
{
    // A box refused as no number keeps the window open with every edit of the machine.
    if (!TrimStr(NameEdit->text()).isEmpty() && changed && !AskAndStore())
        return;
    // A base as its file was last read or written has nothing to write: a file that could not be read whole
    // is not offered to be written over with what stands in for it when nothing was changed.
    if (MachDBAsFiled()) {
        done(mrOk);
        return;
    }
    // A base that could not be written keeps the window open with its edits; the error named the file. One
    // the user declined to write over another program's shows what the file holds, with nothing left to ask.
    if (!SaveMachDB()) {
        if (WriteRefused(GetMachDBFileName()) && LoadMachDB())
            FormShow();
        return;
    }
    done(mrOk);
}

// The owner counts only when the dialog is made; later calls return the same one until Qt deletes
// it, which turns the QPointer null.
TMachDBDialog &MachDBDialog(QWidget *owner)
{
    if (!machDBDialog)
        machDBDialog = new TMachDBDialog(owner);
    return *machDBDialog;
}
