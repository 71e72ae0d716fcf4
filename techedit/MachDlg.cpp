/*
 * Edits the used machines one at a time through a working copy, MachInfo. A list row is loaded
 * into it, ShowFields puts it into the boxes, ReadFields takes the boxes back and
 * WriteBackUsedMachine hands the record on. Moving to another row has to keep the order read,
 * write back, load, show, because the load overwrites MachInfo. names_, the list widget and
 * lastitem count rows from 0, while machine numbers and LoadListedMachine count from 1. Cancel
 * skips only the last read and write-back; machines left earlier have been handed on already.
 */
#include "MachDlg.h"

#include "YarnListDBDlg.h"
#include "d_Common.h"
#include "d_editbox.h"
#include "d_keptcopy.h"
#include "d_msg.h"
#include "dt_machines.h"
#include "dt_mashdb.h"
#include "dt_ops.h"
#include "p_dialogs.h"
#include "te_dlgbody.h"

#include <QCheckBox>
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
// Turns null by itself when the window is destroyed together with its owner, so MachDialog then
// makes a new one instead of using a dead pointer.
QPointer<TMachDlg> machDialog;

// ShowFields and FieldValue must format a value alike, with the same number of decimals (2 for the
// coefficients), or an untouched box would look edited.
QString FieldText(float value, int32_t decimals)
{
    return FloatToFixed(value, 0, decimals);
}

// A box left as it was shown keeps the stored value: clicking through the machines must not round them.
float FieldValue(QLineEdit *edit, float lo, float hi, float old, int32_t decimals)
{
    // With 2 decimals a stored 1.234 is shown as 1.23; while the box still says 1.23 the result is
    // 1.234, not the rounded text.
    if (edit->text() == FieldText(old, decimals))
        return old;
    // ConvError reports on this conversion, so it is tested before another box is read.
    const float typed = EditFloatClamped(edit, lo, hi);
    // A text that is no number was refused with a warning: the stored value stays.
    return ConvError == -1 ? old : typed;
}

// The colour has red in its lowest byte: 0xFF8040 gives red 64, green 128, blue 255. Bits above
// the third byte are ignored. The colour is painted only because the constructor turns on
// autoFillBackground for the swatch labels.
void SetSwatch(QLabel *swatch, int32_t rgb)
{
    QPalette palette = swatch->palette();
    palette.setColor(QPalette::Window, QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF));
    swatch->setPalette(palette);
}
} // namespace

// Builds the widgets and connections once and loads no machine; FormShow fills the window at each
// opening. MachInfo is cleared at once so that it holds defined values before that.
TMachDlg::TMachDlg(QWidget *owner) : QDialog(owner), th(std::make_unique<Threads>())
{
    setObjectName(QStringLiteral("MachDlg"));
    ClearMashData(MachInfo);
    const auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    // These boxes start without a parent; the grid they are added to gives them one, and with it
    // an owner.
    const auto edit = [](const char *name) {
        auto *e = new QLineEdit;
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    MachList = new QListWidget;
    MachList->setObjectName(QStringLiteral("MachList"));
    AllCheck = new QCheckBox(Tech("T851", u"весь список"));
    AllCheck->setObjectName(QStringLiteral("AllCheck"));
    MachNameLabel = new QLabel;
    MachNameLabel->setObjectName(QStringLiteral("MachNameLabel"));
    StegEdit = edit("StegEdit");
    NStegEdit = edit("NStegEdit");
    LenSeamEdit = edit("LenSeamEdit");
    LenChainsEdit = edit("LenChainsEdit");
    // The view sums these lengths from the operations' seam tables at every refresh: a value typed here
    // would be replaced before anything used it.
    LenSeamEdit->setReadOnly(true);
    LenChainsEdit->setReadOnly(true);
    ThreadDBBtn = button("ThreadDBBtn", Tech("T849", u"БД"));
    ClearThreadsBtn = button("ClearThreadsBtn", Tech("T858", u"Очистить"));
    ToDBBtn = button("ToDBBtn", Tech("T847", u"-> БД"));
    FromDBBtn = button("FromDBBtn", Tech("T848", u"БД ->"));
    OKBtn = button("OKBtn", Tech("T863", u"OK"));
    CancelBtn = button("CancelBtn", Tech("T864", u"Отмена"));

    auto *body = new QWidget;
    auto *grid = new QGridLayout(body);
    auto *left = new QVBoxLayout;
    left->addWidget(AllCheck);
    left->addWidget(MachList, 1);
    grid->addLayout(left, 0, 0, 4, 1);
    grid->addWidget(MachNameLabel, 0, 1);

    auto *threads = new QGroupBox;
    threads->setObjectName(QStringLiteral("ThreadGroup"));
    auto *tgrid = new QGridLayout(threads);
    tgrid->addWidget(new QLabel(Tech("T852", u"Коэффициент")), 0, 1);
    tgrid->addWidget(new QLabel(Tech("T857", u"Нить")), 0, 2);
    const char16_t *rowNames[] = {u"иглы", u"петлителя", u"раскладчика"};
    const char *rowKeys[] = {"T854", "T855", "T856"};
    // Element 0 of the widget arrays stays null: positions run from 1 to 3, as in TypeThread,
    // whereas koef and the row texts count from 0 and need j - 1.
    for (int32_t j = 1; j <= 3; ++j) {
        KoefEdit[j] = new TNumberEdit(0, 1000, TNumberEdit::Real);
        KoefEdit[j]->setObjectName(QStringLiteral("KoefEdit%1").arg(j));
        ThreadCombo[j] = new QComboBox;
        ThreadCombo[j]->setObjectName(QStringLiteral("ThreadCombo%1").arg(j));
        ThreadCombo[j]->setEditable(true);
        // Without NoInsert, Enter in the box would add the typed name to the list, which is meant
        // to hold the names of the thread file.
        ThreadCombo[j]->setInsertPolicy(QComboBox::NoInsert);
        ThreadCombo[j]->setMinimumContentsLength(16);
        // An editable combo box and its line edit are two widgets, and eventFilter has to know the
        // position whichever of them gets the focus.
        ThreadCombo[j]->installEventFilter(this);
        ThreadCombo[j]->lineEdit()->installEventFilter(this);
        ColorSwatch[j] = new QLabel;
        ColorSwatch[j]->setObjectName(QStringLiteral("ColorSwatch%1").arg(j));
        ColorSwatch[j]->setFixedSize(32, 20);
        ColorSwatch[j]->setAutoFillBackground(true);
        tgrid->addWidget(new QLabel(Tech(rowKeys[j - 1], rowNames[j - 1])), j, 0);
        tgrid->addWidget(KoefEdit[j], j, 1);
        tgrid->addWidget(ThreadCombo[j], j, 2);
        tgrid->addWidget(ColorSwatch[j], j, 3);
    }
    auto *threadButtons = new QHBoxLayout;
    threadButtons->addWidget(ThreadDBBtn);
    threadButtons->addWidget(ClearThreadsBtn);
    threadButtons->addStretch(1);
    tgrid->addLayout(threadButtons, 4, 2, 1, 2);
    grid->addWidget(threads, 1, 1);

    auto *stitches = new QGridLayout;
    stitches->addWidget(new QLabel(Tech("T859", u"Вид стежка")), 0, 0);
    stitches->addWidget(StegEdit, 0, 1);
    stitches->addWidget(new QLabel(Tech("T860", u"Число стежков на 5 см")), 1, 0);
    stitches->addWidget(NStegEdit, 1, 1);
    grid->addLayout(stitches, 2, 1);

    LenGroup = new QGroupBox(SpacedText(Tech("T853", u"Длина") + ParenText(Tech("T843", u"см"))));
    LenGroup->setObjectName(QStringLiteral("LenGroup"));
    auto *lgrid = new QGridLayout(LenGroup);
    lgrid->addWidget(new QLabel(Tech("T861", u"швов")), 0, 0);
    lgrid->addWidget(LenSeamEdit, 0, 1);
    lgrid->addWidget(new QLabel(Tech("T862", u"цепочек")), 1, 0);
    lgrid->addWidget(LenChainsEdit, 1, 1);
    grid->addWidget(LenGroup, 3, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 2);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ToDBBtn);
    buttons->addWidget(FromDBBtn);
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    LayOutScrolledDialog(*this, body, buttons);
    resize(760, 520);
    FitDialogToScreen(*this);
    setWindowTitle(Tech("T850", u"Оборудование"));

    // itemClicked comes only from the user's click, so the setCurrentRow calls in this class do
    // not run ListClick again.
    connect(MachList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { ListClick(MachList->row(item)); });
    connect(AllCheck, &QCheckBox::clicked, this, [this] { AllToggled(); });
    connect(ThreadDBBtn, &QPushButton::clicked, this, [this] { ThreadDBClick(); });
    connect(ClearThreadsBtn, &QPushButton::clicked, this, [this] { ClearThreadsClick(); });
    connect(ToDBBtn, &QPushButton::clicked, this, [this] { ToDBClick(); });
    connect(FromDBBtn, &QPushButton::clicked, this, [this] { FromDBClick(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKClick(); });
    MakeOkTheDefault(*this, OKBtn);
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

TMachDlg::~TMachDlg() = default;

// Loads the machines once per opening. A window can get further show events while it is open, for
// example when restored after being minimised, and a second FormShow would throw away what was
// typed.
void TMachDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

// Escape and the close box end here too, through QDialog::reject, so however the dialog is closed
// the next opening loads the machines afresh.
void TMachDlg::done(int r)
{
    shown_ = false;
    QDialog::done(r);
}

// Only notes which thread box was entered. The event is passed on, so the box still gets its
// focus. The note is needed because pressing the thread button may take the focus away from the
// box.
bool TMachDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn)
        for (int32_t j = 1; j <= 3; ++j)
            if (watched == ThreadCombo[j] || watched == ThreadCombo[j]->lineEdit())
                ThreadBoxEntered(j);
    return QDialog::eventFilter(watched, event);
}

void TMachDlg::ThreadBoxEntered(int32_t position)
{
    // ct indexes TypeThread in ThreadDBClick, so a position outside 1 to 3 is held to the nearest
    // end: 0 becomes 1, 7 becomes 3.
    ct = ClampI(position, 1, 3);
}

// Rebuilds names_ and the list widget together, so that a row of the list is the same index in
// names_. Clearing loses the current row, and the callers select one again.
void TMachDlg::FillList()
{
    names_ = ListUsedMachines(AllCheck->isChecked());
    MachList->clear();
    MachList->addItems(names_);
}

void TMachDlg::FormShow()
{
    setWindowTitle(Tech("T850", u"Оборудование"));
    // With an empty list nothing is loaded below, and ShowFields shows this cleared record instead
    // of the machine of the previous opening.
    ClearMashData(MachInfo);
    FillList();
    if (!names_.isEmpty()) {
        // lastitem outlives the showing while the list may have shrunk: 5 with three names left
        // gives row 2, loaded as machine number 3.
        const int32_t row = ClampI(lastitem, 0, int32_t(names_.size()) - 1);
        MachList->setCurrentRow(row);
        LoadListedMachine(names_, row + 1, MachInfo);
    }
    ShowFields();
}

void TMachDlg::ShowThreads()
{
    // The file is read again at every call, so threads added to it since the last one are offered
    // too.
    ReadThreadsFile(GetThreadFileName(), *th);
    QStringList texs;
    for (int32_t i = 0; i < ClampI(th->NumYarnData, 0, MaxThreadsInList); ++i)
        texs.append(th->YarnData[std::size_t(i)].Tex);
    for (int32_t j = 1; j <= 3; ++j) {
        ThreadCombo[j]->clear();
        ThreadCombo[j]->addItems(texs);
        // Adding items to an empty combo box makes the first one current and shows its text. Index
        // -1 undoes that before the machine's own thread, which need not be in the list, is put
        // in.
        ThreadCombo[j]->setCurrentIndex(-1);
        ThreadCombo[j]->setEditText(MachInfo.TypeThread[j].Tex);
        SetSwatch(ColorSwatch[j], MachInfo.TypeThread[j].color);
    }
}

void TMachDlg::ShowFields()
{
    MachNameLabel->setText(MachInfo.NameMachine);
    for (int32_t j = 1; j <= 3; ++j)
        KoefEdit[j]->setText(FieldText(MachInfo.koef[std::size_t(j - 1)], 2));
    StegEdit->setText(MachInfo.TypeSteg);
    NStegEdit->setText(MachInfo.NSteg);
    // The lengths go one way: ReadFields leaves oxx alone, so rounding to one decimal here never
    // reaches the record.
    LenSeamEdit->setText(FieldText(MachInfo.oxx.LenSeam, 1));
    LenChainsEdit->setText(FieldText(MachInfo.oxx.LenChains, 1));
    ShowThreads();
}

void TMachDlg::ReadFields()
{
    for (int32_t j = 1; j <= 3; ++j) {
        // k is a reference into MachInfo: it serves as the old value to compare with and is then
        // overwritten with the result.
        float &k = MachInfo.koef[std::size_t(j - 1)];
        k = FieldValue(KoefEdit[j], 0, 1000, k, 2);
        const QString tex = ThreadCombo[j]->currentText();
        // A name that differs only in outer spaces counts as unchanged. A new name replaces Tex
        // alone; the rest of the position's record, its colour included, stays.
        if (TrimStr(tex) != TrimStr(MachInfo.TypeThread[j].Tex))
            MachInfo.TypeThread[j].Tex = tex;
    }
    MachInfo.TypeSteg = StegEdit->text();
    MachInfo.NSteg = NStegEdit->text();
}

void TMachDlg::ListClick(int32_t row)
{
    if (row < 0 || row >= names_.size())
        return;
    // A coefficient that is no number keeps the machine being edited on the screen.
    if (!TakeNumbers(*this)) {
        // The click has already moved the selection, so it is put back on the machine the boxes
        // still show.
        MachList->setCurrentRow(lastitem);
        return;
    }
    ReadFields();
    WriteBackUsedMachine(MachInfo);
    lastitem = row;
    LoadListedMachine(names_, row + 1, MachInfo);
    ShowFields();
}

void TMachDlg::AllToggled()
{
    // Relisting renumbers the machines, so the shown one is written back under its old number first; one
    // that drops out of the list is not left on show, where its edits would go nowhere.
    ReadFields();
    WriteBackUsedMachine(MachInfo);
    FillList();
    // A machine's number depends on the list just rebuilt, so it is looked up again by name. 0
    // means it is no longer listed; number 3 is row 2.
    MachInfo.TypeMach = UsedMachineListNumber(MachInfo.NameMachine);
    if (MachInfo.TypeMach > 0) {
        MachList->setCurrentRow(MachInfo.TypeMach - 1);
        lastitem = MachInfo.TypeMach - 1;
    } else {
        lastitem = 0;
        MachList->setCurrentRow(names_.isEmpty() ? -1 : 0);
        LoadListedMachine(names_, 1, MachInfo);
    }
    ShowFields();
}

void TMachDlg::ThreadDBClick()
{
    // ShowThreads redraws the thread boxes from MachInfo, so names typed but not yet read would be
    // lost without this.
    ReadFields();
    YarnR yarn = MachInfo.TypeThread[ct];
    if (ExecYarnListDBDlg(yarn) != mrOk)
        return;
    if (TakeYarnForMachine(yarn, ct, MachInfo) == TYarnTake::TooManyTypes) {
        ShowWarning(Tech("T840", u"Типов нитей") + QStringLiteral(" > ") + IntToText(MaxThreadTypes));
        return;
    }
    ShowThreads();
}

void TMachDlg::ClearThreadsClick()
{
    // AskYesNo returns 0 for yes; any other answer leaves the threads alone. Only the thread boxes
    // are redrawn afterwards, so text typed in the other boxes stays.
    if (AskYesNo(Tech("T846", u"Очистить нити?"), true) != 0)
        return;
    ClearMachThreads(MachInfo);
    ShowThreads();
}

void TMachDlg::ToDBClick()
{
    if (AskYesNo(Tech("T841", u"Записать оборудование в базу данных?"), true) != 0)
        return;
    LoadMachDB();
    ReadFields();
    // A machine the base's file did not take (a write declined or failed) does not stay in the base in
    // memory.
    TKeptCopy kept;
    // Taken after LoadMachDB and before the store, so PutBack returns the base as it was loaded.
    // The save is tried only if the store succeeded.
    kept.Take(MachDB, MachDBCount);
    if (StoreMachReported(MachInfo, MachNameLabel->text()) && SaveMachDB())
        ShowInformation(Tech("T842", u"Оборудование записано в базу данных"));
    else
        kept.PutBack();
}

void TMachDlg::FromDBClick()
{
    if (AskYesNo(Tech("T844", u"Взять данные оборудования из базы данных?"), true) != 0)
        return;
    LoadMachDB();
    // Entries of the base count from 1; 0 means the name was not found.
    const int32_t i = FindMachInDB(MachInfo.NameMachine);
    if (i == 0) {
        ShowWarning(Tech("T845", u"Оборудования нет в базе данных"));
        return;
    }
    // The machine keeps its list number, so that edits made after this are written back too.
    const int32_t number = MachInfo.TypeMach;
    // Saved first, as the next assignment replaces the whole record, oxx and the list number
    // included. Text still in the boxes is not read and gives way to the base's values.
    const obslen lengths = MachInfo.oxx;
    MachInfo = MachDB[std::size_t(i)];
    MachInfo.TypeMach = number;
    // The lengths are the technology's own, summed from its operations, not those the base was given.
    MachInfo.oxx = lengths;
    ShowFields();
    int32_t m = 0;
    if (FindUsedMachByName(MachInfo.NameMachine, m))
        CurOps->UsedMachines.Edit(std::size_t(m)) = MachInfo;
}

void TMachDlg::OKClick()
{
    if (!TakeNumbers(*this))
        return;
    ReadFields();
    WriteBackUsedMachine(MachInfo);
    done(mrOk);
}

// owner matters only when the window is created; later calls return the same window with its
// lastitem.
TMachDlg &MachDialog(QWidget *owner)
{
    if (!machDialog)
        machDialog = new TMachDlg(owner);
    return *machDialog;
}
