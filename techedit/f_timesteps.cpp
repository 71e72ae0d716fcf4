/*
 * Lets the user keep a list of named, timed steps and add up the chosen ones. The steps live in
 * the globals TimeSteps and TimeStepCount, numbered from 1, with 0 standing for no step. Showing
 * the dialog loads them from the file and fills the list; focusing and selecting lines feeds the
 * boxes and SymTime, which the caller can read once the dialog ends with mrOk. An add or delete
 * changes the global list, writes it out and refills the list widget, and a failed write first
 * puts the earlier steps back.
 */
#include "f_timesteps.h"

#include "d_Common.h"
#include "d_damaged.h"
#include "d_msg.h"
#include "dt_techniques.h"
#include "dt_techset.h"
#include "dt_windows.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace
{
// Each line keeps the number of its step: the line's text is for the eye only.
constexpr int StepRole = Qt::UserRole;

// Turns null by itself when the owner destroys the dialog, so the next call of TimeStepsDialog
// makes a new one instead of using a dead pointer.
QPointer<TTimeStepsDlg> timeSteps;
} // namespace

TTimeStepsDlg::TTimeStepsDlg(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TimeStepsDlg"));
    setWindowTitle(Tech("T1340", u"Расчет по приемам"));
    NameEdit = new QLineEdit(this);
    NameEdit->setObjectName(QStringLiteral("NameEdit"));
    // A step's time in seconds, as its list line shows it (seven places, one decimal).
    TimeEdit = new TNumberEdit(0, 10000, TNumberEdit::Real, this);
    TimeEdit->setObjectName(QStringLiteral("TimeEdit"));
    // A step is added with its time.
    TimeEdit->SetRequired(Tech("T1341", u"Время"));
    TotalEdit = new QLineEdit(this);
    TotalEdit->setObjectName(QStringLiteral("TotalEdit"));
    TotalEdit->setReadOnly(true);
    StepList = new QListWidget(this);
    StepList->setObjectName(QStringLiteral("StepList"));
    StepList->setSortingEnabled(true);
    StepList->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    AddBtn = new QPushButton(Tech("T1344", u"Добавить"), this);
    AddBtn->setObjectName(QStringLiteral("AddBtn"));
    DelBtn = new QPushButton(Tech("T1345", u"Удалить"), this);
    DelBtn->setObjectName(QStringLiteral("DelBtn"));
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    auto *cancel = new QPushButton(Tech("T1346", u"Отмена"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));

    auto *boxes = new QGridLayout;
    boxes->addWidget(NameEdit, 0, 0, 1, 4);
    boxes->addWidget(new QLabel(Tech("T1341", u"Время"), this), 1, 0);
    boxes->addWidget(TimeEdit, 1, 1);
    boxes->addWidget(AddBtn, 1, 2);
    boxes->addWidget(DelBtn, 1, 3);
    boxes->addWidget(new QLabel(Tech("T1343", u"Общее время"), this), 2, 0);
    boxes->addWidget(TotalEdit, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addWidget(StepList, 1);
    layout->addLayout(buttons);
    resize(900, 560);

    // Both signals are needed: Ctrl+click on the focused line changes the selection without moving
    // the focus, and the focus can move by keyboard with the selection unchanged.
    connect(StepList, &QListWidget::currentItemChanged, this, [this] { RefreshBoxes(); });
    connect(StepList, &QListWidget::itemSelectionChanged, this, [this] { RefreshBoxes(); });
    for (QLineEdit *box : std::initializer_list<QLineEdit *>{NameEdit, TimeEdit, TotalEdit})
        connect(box, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
    connect(AddBtn, &QPushButton::clicked, this, [this] { AddBtnClick(); });
    connect(DelBtn, &QPushButton::clicked, this, [this] { DelBtnClick(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    MakeOkTheDefault(*this, OKBtn);
}

// Escape and the window's close button come through here too, so they end with the same mrCancel
// as the Cancel button.
void TTimeStepsDlg::reject()
{
    done(mrCancel);
}

void TTimeStepsDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example on restoring a minimized
    // window; loading again then would drop the user's selection.
    if (event->spontaneous())
        return;
    setWindowTitle(Tech("T1340", u"Расчет по приемам"));
    LoadTimeSteps();
    FillList();
}

void TTimeStepsDlg::FillList()
{
    {
        // Clearing and adding would otherwise fire the list's signals and run RefreshBoxes on a
        // half-filled list; it runs once below, after the block.
        const QSignalBlocker blocker(StepList);
        StepList->clear();
        for (int32_t i = 1; i <= TimeStepCount; ++i) {
            auto *item = new QListWidgetItem(TimeStepLine(i));
            item->setData(StepRole, i);
            StepList->addItem(item);
        }
        StepList->setSelectionMode(StepList->count() > 0 ? QAbstractItemView::ExtendedSelection
                                                         : QAbstractItemView::SingleSelection);
        StepList->setCurrentItem(nullptr);
        StepList->clearSelection();
    }
    RefreshBoxes();
}

int32_t TTimeStepsDlg::FocusedStep() const
{
    const QListWidgetItem *item = StepList->currentItem();
    return item ? item->data(StepRole).toInt() : 0;
}

// The name and time come from the focused line alone, the total from all selected lines: with the
// focus on a step of 2.5 and a second selected one of 1.0, TimeEdit shows 2.5 and SymTime is 3.5.
void TTimeStepsDlg::RefreshBoxes()
{
    const int32_t focused = FocusedStep();
    if (focused == 0) {
        NameEdit->setText(QString());
        TimeEdit->setText(QStringLiteral("0"));
        TotalEdit->setText(QStringLiteral("0"));
        SymTime = 0;
    } else {
        NameEdit->setText(TrimStr(TimeSteps[std::size_t(focused)].Name));
        TimeEdit->setText(KeptFloatText(TimeSteps[std::size_t(focused)].time, 1));
        float sum = 0;
        for (const QListWidgetItem *item : StepList->selectedItems())
            sum += TimeStepShownTime(item->data(StepRole).toInt());
        SymTime = sum;
        TotalEdit->setText(FloatToFixed(sum, 7, 1));
    }
    // Called outright because setText sends no textChanged when the text stays the same, while the
    // focused step may have changed.
    UpdateButtons();
}

void TTimeStepsDlg::UpdateButtons()
{
    AddBtn->setEnabled(!NameEdit->text().isEmpty());
    DelBtn->setEnabled(FocusedStep() != 0);
    // RefreshBoxes writes exactly "0" when no line is focused, which is what keeps OK off until a
    // line is chosen.
    OKBtn->setEnabled(TrimStr(TotalEdit->text()) != QStringLiteral("0"));
}

void TTimeStepsDlg::ShowFileAfterUnwritten(const std::array<stpr, MaxTimeSteps + 1> &kept, int32_t keptCount)
{
    // What the file holds: as it was after a failed write, with another program's steps after the user
    // declined to write over them (the list in memory stands when the file cannot be read).
    TimeSteps = kept;
    TimeStepCount = keptCount;
    if (WriteRefused(GetTimeStepsFileName()))
        LoadTimeSteps();
}

bool TTimeStepsDlg::WriteSteps()
{
    return SaveTimeSteps(); // a failure is told by the writer
}

void TTimeStepsDlg::AddBtnClick()
{
    if (NameEdit->text().isEmpty() || !TakeNumbers(*this))
        return;
    // The state to return to if the write does not succeed, so it is copied before AddTimeStep
    // changes the list.
    const auto kept = std::make_unique<std::array<stpr, MaxTimeSteps + 1>>(TimeSteps);
    const int32_t keptCount = TimeStepCount;
    switch (AddTimeStep(NameEdit->text(), TimeEdit->Float())) {
    case TStepAdd::NoName:
        return;
    case TStepAdd::Full:
        ShowWarning(
            SubstInt(Tech("TTIMESTEPSFULL", u"В списке уже %i приемов; новый не добавлен."), MaxTimeSteps));
        return;
    default:
        break;
    }
    // The list shows only what the file holds.
    if (!WriteSteps())
        ShowFileAfterUnwritten(*kept, keptCount);
    FillList();
}

void TTimeStepsDlg::DelBtnClick()
{
    // Only the focused step is deleted, however many lines are selected.
    const int32_t focused = FocusedStep();
    if (focused == 0)
        return;
    // The list is written at once: a delete asks first.
    const QString name = TrimStr(TimeSteps[std::size_t(focused)].Name);
    if (AskYesNo(SubstStr(Tech("T1347", u"Удалить %s?"), name), true) != 0)
        return;
    const auto kept = std::make_unique<std::array<stpr, MaxTimeSteps + 1>>(TimeSteps);
    const int32_t keptCount = TimeStepCount;
    DeleteTimeStep(focused);
    if (!WriteSteps())
        ShowFileAfterUnwritten(*kept, keptCount);
    // The remaining steps again run from 1 to TimeStepCount, so the numbers kept in the old lines
    // no longer hold.
    FillList();
}

TTimeStepsDlg &TimeStepsDialog(QWidget *owner)
{
    // The owner counts only when the dialog is created; later calls return the same dialog
    // whatever they pass.
    if (!timeSteps)
        timeSteps = new TTimeStepsDlg(owner);
    return *timeSteps;
}
