/*
 * Shows one plotter's queue and lets the user delete, reorder, forward or inspect its jobs.
 * Showing the window picks the current plotter and loads its queue into q, whose entries count
 * from 1 while the list rows count from 0. Clicking a job tries to take the queue lock, and hiding
 * the window releases it. Deleting, reordering and forwarding copy the selected jobs, lock, load
 * the queue anew, look the jobs up in it, write, unlock and refill the list. The selection lives
 * both in the list and in the selected flags of q, so CopySelection must run before totals are
 * computed.
 */
#include "f_pltque.h"

#include "d_Common.h"
#include "d_datatext.h"
#include "d_msg.h"
#include "d_units.h"
#include "f_meminf.h"
#include "p_dialogs.h"
#include "p_path.h"
#include "pl_params.h"
#include "pl_plotters.h"
#include "pl_protocol.h"

#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <set>

using namespace Qt::Literals::StringLiterals;

// Gets the shown plotter's number and returns the target's. A negative answer closes the dialog as
// cancelled; 0 or the same plotter changes nothing. While unset, the forward button stays
// disabled.
std::function<int32_t(int32_t current)> ForwardPlotterChooser;

namespace
{

QString MsgPltque(const char *key)
{
    return PlotterMsg(QString::fromLatin1(key));
}

QString CommentText(const pltcmntrow &c)
{
    return c.model + u"  "_s + c.size + u"  "_s + c.comp;
}

TpltForm2 *pltqueSharedDialog = nullptr;

} // namespace

QStringList QueueDetailsLines(const quex &q, bool cutting)
{
    const lenformat lf = ReadPrintLengthFormat();
    QStringList lines;
    for (int32_t i = 1; i <= q.nque; ++i) {
        const queuerec &e = q[i];
        // An entry with no timeout yet (0) is dated by its timein.
        const double when = e.timeout != 0 ? e.timeout : e.timein;
        // The number is padded to three places, so entry 7 starts with "  7. " and the dates line
        // up.
        lines.append(u"%1"_s.arg(i, 3) + u". "_s + PlatformDateTimeText(DayNumberToDateTime(when)));
        QString kindLine;
        QString listLine;
        QueueEntryDescription(i, q, kindLine, listLine, lf);
        if (cutting)
            listLine += u" L = "_s + FormatLengthWithUnit(lf, e.l);
        lines.append(listLine);
        // Bounded by both the stored count and the real size of the vector, so a count larger than
        // the comments present reads nothing past the end.
        for (int32_t k = 0; k < e.ncomment && k < int32_t(e.comment.size()); ++k)
            lines.append(u" -> "_s + CommentText(e.comment[size_t(k)]));
    }
    return lines;
}

// A job is recognised by its file name and exact timein, since its number may have shifted between
// two loads. Entries with a negative plttype never match. The result 0 means not found, which
// callers use directly as false because numbering starts at 1.
int32_t FindQueueEntry(const quex &q, const queuerec &job)
{
    for (int32_t i = 1; i <= q.nque; ++i)
        if (q[i].plttype >= 0 && q[i].pltfile == job.pltfile && q[i].timein == job.timein)
            return i;
    return 0;
}

TpltForm2::TpltForm2(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"pltForm2"_s);
    Label1 = new QLabel(this);
    Label1->setObjectName(u"Label1"_s);
    // The frame one pixel outside the list on every side.
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(u"Bevel1"_s);
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setLineWidth(1);
    ListBox1 = new QListWidget(Bevel1);
    ListBox1->setObjectName(u"ListBox1"_s);
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBox1->setFrameShape(QFrame::NoFrame);
    ListBox1->setMinimumSize(520, 300);
    // The list would otherwise get the Delete key itself; eventFilter turns it into DeleteClick.
    ListBox1->installEventFilter(this);
    auto *frameLayout = new QVBoxLayout(Bevel1);
    frameLayout->setContentsMargins(1, 1, 1, 1);
    frameLayout->addWidget(ListBox1);
    Label2 = new QLabel(this);
    Label2->setObjectName(u"Label2"_s);
    Label3 = new QLabel(this);
    Label3->setObjectName(u"Label3"_s);

    auto button = [this](const char *name, const char *key) {
        auto *b = new QPushButton(MsgPltque(key), this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    DetailsBtn = button("DetailsBtn", "p95");
    ForwardBtn = button("ForwardBtn", "p96");
    SelectAllBtn = button("SelectAllBtn", "p93");
    ClearBtn = button("ClearBtn", "p94");
    LockBtn = button("LockBtn", "p97");
    LockBtn->setCheckable(true);
    DeleteBtn = button("DeleteBtn", "p92");
    OkBtn = new QPushButton(u"OK"_s, this);
    OkBtn->setObjectName(u"OkBtn"_s);
    OkBtn->setDefault(true);
    CancelBtn = button("CancelBtn", "p91");
    PriorityBox = new QGroupBox(MsgPltque("p98"), this);
    PriorityBox->setObjectName(u"PriorityBox"_s);
    UpBtn = new QToolButton(PriorityBox);
    UpBtn->setObjectName(u"UpBtn"_s);
    UpBtn->setArrowType(Qt::UpArrow);
    UpBtn->setText(u"\u25B2"_s);
    DownBtn = new QToolButton(PriorityBox);
    DownBtn->setObjectName(u"DownBtn"_s);
    DownBtn->setArrowType(Qt::DownArrow);
    DownBtn->setText(u"\u25BC"_s);
    auto *priority = new QHBoxLayout(PriorityBox);
    priority->addWidget(UpBtn);
    priority->addWidget(DownBtn);

    auto *side = new QVBoxLayout;
    for (QWidget *w : {static_cast<QWidget *>(DetailsBtn), static_cast<QWidget *>(ForwardBtn),
                       static_cast<QWidget *>(SelectAllBtn), static_cast<QWidget *>(ClearBtn),
                       static_cast<QWidget *>(LockBtn), static_cast<QWidget *>(DeleteBtn),
                       static_cast<QWidget *>(PriorityBox)})
        side->addWidget(w);
    side->addStretch();
    side->addWidget(OkBtn);
    side->addWidget(CancelBtn);
    auto *left = new QVBoxLayout;
    left->addWidget(Label1);
    left->addWidget(Bevel1, 1);
    left->addWidget(Label2);
    left->addWidget(Label3);
    auto *all = new QHBoxLayout(this);
    all->addLayout(left, 1);
    all->addLayout(side);

    connect(ListBox1, &QListWidget::itemClicked, this, [this] { ListClick(); });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] {
        if (OkBtn->isEnabled())
            OkClick();
    });
    connect(SelectAllBtn, &QPushButton::clicked, this, [this] { SelectAllClick(); });
    connect(ClearBtn, &QPushButton::clicked, this, [this] { ClearClick(); });
    // Bound to clicked, which setChecked does not emit: UpdateButtons can set the button to match
    // the lock without running LockClick again.
    connect(LockBtn, &QPushButton::clicked, this, [this] { LockClick(); });
    connect(DeleteBtn, &QPushButton::clicked, this, [this] { DeleteClick(); });
    connect(UpBtn, &QToolButton::clicked, this, [this] { PriorityClick(true); });
    connect(DownBtn, &QToolButton::clicked, this, [this] { PriorityClick(false); });
    connect(OkBtn, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(ForwardBtn, &QPushButton::clicked, this, [this] { ForwardClick(); });
    connect(DetailsBtn, &QPushButton::clicked, this, [this] { DetailsClick(); });
    Label3->clear();
}

// The owner may delete the dialog as its child, so the shared pointer is cleared here and the next
// PlotQueueDialog call makes a new one.
TpltForm2::~TpltForm2()
{
    Unlock();
    if (pltqueSharedDialog == this)
        pltqueSharedDialog = nullptr;
}

void TpltForm2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormActivate();
}

// done() hides the window too, so whichever way the dialog closes, the kept object does not go on
// holding the queue lock.
void TpltForm2::hideEvent(QHideEvent *event)
{
    Unlock();
    QDialog::hideEvent(event);
}

// Delete works only while the lock is held, as the delete button does; otherwise the key goes on
// to the list.
bool TpltForm2::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ListBox1 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete && lock != nullptr) {
        DeleteClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TpltForm2::FormActivate()
{
    // Fixed for as long as the window is shown: later loads, locks and saves use cplt, even if
    // CurrentPlotter changes meanwhile.
    cplt = CurrentPlotter;
    IOPlotParam io;
    ReadPlotterParams(cplt, io);
    Label1->setText(PlotQueueFileName(cplt));
    RefreshList();
    Label2->clear();
    setWindowTitle(MsgPltque("p90") + ParenText(PlotterDisplayName(io)));
}

void TpltForm2::RefreshList()
{
    // Our own lock makes the file look busy as well; only another holder is worth the message.
    if (lock == nullptr && PlotQueueBusy(cplt))
        ShowError(MsgPltque("plt47"));
    // A busy queue is still loaded and listed; only editing needs the lock.
    LoadPlotQueue(cplt, q);
    const lenformat lf = ReadLengthFormat();
    const QSignalBlocker block(ListBox1);
    ListBox1->clear();
    for (int32_t i = 1; i <= q.nque; ++i) {
        QString kindLine;
        QString listLine;
        QueueEntryDescription(i, q, kindLine, listLine, lf);
        ListBox1->addItem(listLine);
        ListBox1->item(i - 1)->setSelected(q[i].selected);
    }
    ShowSelectedTotals();
    UpdateButtons();
}

// The list decides whether there is anything to tell, but the sums come from q, so the selected
// flags must already agree with the rows.
void TpltForm2::ShowSelectedTotals()
{
    // The labels tell the jobs the list shows selected; after a delete or a clearing no total is left over.
    Label2->clear();
    Label3->clear();
    if (ListBox1->selectedItems().isEmpty())
        return;
    float cut = 0;
    const lenformat lf = ReadLengthFormat();
    // This call also fills cut, which the next label needs, so it has to come first.
    Label2->setText(SubstStr(MsgPltque("p99"), SelectedQueueTotals(q, cut, lf)));
    if (Cutting())
        Label3->setText(u" L = "_s + FormatLengthWithUnit(lf, cut));
}

void TpltForm2::UpdateButtons()
{
    const int32_t n = int32_t(ListBox1->selectedItems().size());
    // Without a job the details would be an empty text window.
    DetailsBtn->setEnabled(ListBox1->count() > 0);
    ForwardBtn->setEnabled(n > 0 && ForwardPlotterChooser != nullptr);
    LockBtn->setEnabled(ListBox1->count() > 0);
    // The button shows the real lock: if taking it failed, the button springs back here and the
    // editing buttons stay disabled.
    LockBtn->setChecked(lock != nullptr);
    const bool editing = LockBtn->isEnabled() && LockBtn->isChecked();
    DeleteBtn->setEnabled(editing);
    UpBtn->setEnabled(editing && n > 0);
    DownBtn->setEnabled(editing && n > 0);
}

// Row i - 1 belongs to entry i. The loop stops at the shorter of the two, so a list and queue of
// different length do no harm.
void TpltForm2::CopySelection()
{
    for (int32_t i = 1; i <= q.nque && i <= ListBox1->count(); ++i)
        q[i].selected = ListBox1->item(i - 1)->isSelected();
}

// Goes through LockClick only when the state differs, so a held lock is not taken a second time.
// setChecked comes first because LockClick reads the wanted state from the button.
void TpltForm2::SetLockState(bool locked)
{
    if ((lock != nullptr) != locked) {
        LockBtn->setChecked(locked);
        LockClick();
    }
    UpdateButtons();
}

void TpltForm2::ListClick()
{
    SetLockState(true);
    CopySelection();
    ShowSelectedTotals();
}

void TpltForm2::SelectAllClick()
{
    ListBox1->selectAll();
    SetLockState(true);
    CopySelection();
    ShowSelectedTotals();
}

void TpltForm2::ClearClick()
{
    ListBox1->clearSelection();
    // LockClick clears the flags itself, but it runs only if a lock was held; the two calls below
    // cover the case without one.
    SetLockState(false);
    CopySelection();
    ShowSelectedTotals();
}

// On a user's click the button has already changed, so isChecked() is the wanted state. A queue
// file that does not exist is not locked. Unlocking drops the selection too.
void TpltForm2::LockClick()
{
    if (LockBtn->isChecked()) {
        if (QFile::exists(ResolveCase(PlotQueueFileName(cplt))))
            LockPlotQueue(lock, cplt);
    } else {
        Unlock();
        ListBox1->clearSelection();
        CopySelection();
        ShowSelectedTotals();
    }
    UpdateButtons();
}

// May be called repeatedly: a null lock means none is held. This relies on UnlockPlotQueue
// resetting the pointer.
void TpltForm2::Unlock()
{
    if (lock != nullptr)
        UnlockPlotQueue(lock);
}

// Reuses the lock held since the user's selection, or takes one for this edit alone. On false the
// caller must leave the queue untouched.
bool TpltForm2::LockForEdit()
{
    return lock != nullptr || TakePlotQueueLock(lock, cplt);
}

// Returns copies, so the jobs can still be looked up after the queue is loaded again.
std::vector<queuerec> TpltForm2::SelectedJobs() const
{
    std::vector<queuerec> jobs;
    for (int32_t i = 1; i <= q.nque && i <= ListBox1->count(); ++i)
        if (ListBox1->item(i - 1)->isSelected())
            jobs.push_back(q[i]);
    return jobs;
}

bool TpltForm2::Cutting() const
{
    return PlotPrm.PlotCut;
}

// Every edit below holds the lock from the fresh load to the save and finds its jobs by identity: the plot
// program may have taken or added jobs since the list was shown.

void TpltForm2::DeleteClick()
{
    const std::vector<queuerec> jobs = SelectedJobs();
    // AskYesNo gives 0 for yes; any other answer leaves the queue as it is.
    if (jobs.empty() || AskYesNo(MsgPltque("plt11"), true) != 0)
        return;
    if (!LockForEdit())
        return;
    quex fresh;
    LoadPlotQueue(cplt, fresh);
    // A job no longer in the fresh queue gives 0 and is passed over.
    for (const queuerec &job : jobs)
        if (const int32_t i = FindQueueEntry(fresh, job))
            FinishQueueEntry(cplt, fresh, i, 2);
    PackPlotQueue(cplt, fresh);
    Unlock();
    RefreshList();
}

// Moves the selected jobs as a block to the head or the tail, keeping the order inside both
// groups. With entries 1 to 4 and 2 and 4 selected, up gives 2, 4, 1, 3 and down gives 1, 3, 2, 4.
void TpltForm2::PriorityClick(bool up)
{
    const std::vector<queuerec> jobs = SelectedJobs();
    if (!LockForEdit())
        return;
    quex fresh;
    LoadPlotQueue(cplt, fresh);
    std::set<int32_t> chosen;
    for (const queuerec &job : jobs)
        if (const int32_t i = FindQueueEntry(fresh, job))
            chosen.insert(i);
    // Starts with one blank element, as index 0 is not an entry and the first job must land at
    // index 1.
    std::vector<queuerec> order(1);
    for (const bool firstPass : {true, false})
        for (int32_t i = 1; i <= fresh.nque; ++i)
            if ((chosen.count(i) > 0) == (up == firstPass))
                order.push_back(fresh[i]);
    fresh.queue = std::move(order);
    SavePlotQueue(cplt, fresh);
    Unlock();
    RefreshList();
}

// Puts the job of the current row, not the whole selection, at the head of the queue and closes.
// Without a current row it just closes; if the lock cannot be had, the dialog stays open.
void TpltForm2::OkClick()
{
    const int32_t row = ListBox1->currentRow();
    const bool focused = row >= 0 && row < q.nque;
    if (focused) {
        if (!LockForEdit())
            return;
        quex fresh;
        LoadPlotQueue(cplt, fresh);
        // Row 2 of the list is q[3], hence the + 1. The job's number in the fresh queue may differ
        // again.
        if (const int32_t i = FindQueueEntry(fresh, q[row + 1]))
            MoveQueueEntryFirst(cplt, i, fresh);
    }
    Unlock();
    done(mrOk);
}

void TpltForm2::ForwardClick()
{
    if (!ForwardPlotterChooser)
        return;
    const int32_t target = ForwardPlotterChooser(cplt);
    if (target < 0) {
        done(mrCancel);
        return;
    }
    ForwardJobs(target);
}

// Moves the selected jobs all or none: files are copied first, then the target queue is saved, and
// only then are the entries finished in the source. A failure before that removes the copies and
// leaves the source queue as it was.
void TpltForm2::ForwardJobs(int32_t target)
{
    if (target <= 0 || target == cplt)
        return;
    const std::vector<queuerec> jobs = SelectedJobs();
    if (jobs.empty() || !LockForEdit())
        return;
    QFile *targetLock = nullptr;
    LockPlotQueue(targetLock, target);
    if (targetLock == nullptr) {
        // Let go before the message, so the source queue is not held while it is on screen.
        Unlock();
        // Held by another program, or no lock can be made there (no queue folder, a file in its place).
        if (PlotQueueBusy(target))
            ShowError(MsgPltque("plt47"));
        else
            SayNotForwarded(target, PlotQueueLockName(target));
        return;
    }
    quex source;
    quex into;
    LoadPlotQueue(cplt, source);
    LoadPlotQueue(target, into);
    QStringList copies;
    std::vector<int32_t> moved;
    // A target loaded with cut set accepts nothing: ok starts false, so its queue is not saved.
    bool ok = !into.cut;
    // What stopped the forwarding: the file whose write failed, or the reason given instead of one.
    QString failedFile, reason;
    if (into.cut)
        reason = MsgPltque("plt45");
    for (const queuerec &job : jobs) {
        const int32_t i = FindQueueEntry(source, job);
        // The job left the queue after the list was shown; the others still go.
        if (i == 0)
            continue;
        const queuerec &e = source[i];
        // Only a job file inside the queue folder travels; a name with a folder stays where it points.
        if (!e.pltfile.isEmpty() && IsPlainName(e.pltfile)) {
            const QString to = PlotQueueFilePath(target, e.pltfile);
            // A job file of the same name there belongs to another job.
            if (QFile::exists(ResolveCase(to))) {
                // The existing file is not in copies, so the clean-up below leaves it alone.
                reason = SubstStr(SysMsg(u"cmerrreason"_s),
                                  SysMsg(u"cmerrexists"_s, u"a file of that name is already there"_s));
                ok = false;
                break;
            }
            if (!CopyOneFile(PlotQueueFilePath(cplt, e.pltfile), to)) {
                failedFile = to;
                ok = false;
                break;
            }
            copies.append(to);
        }
        // The file copied just above is already in copies, so a full target queue does not leave
        // it behind.
        if (into.nque >= PlotQueueCapacity) {
            reason = MsgPltque("plt45");
            ok = false;
            break;
        }
        into.queue.push_back(e);
        into.queue.back().selected = false;
        ++into.nque;
        moved.push_back(i);
    }
    // A queue that could not be written has said so itself.
    bool told = false;
    // If all the jobs had gone meanwhile, nothing is written to the target, ok stays true, and the
    // list is simply refreshed below.
    if (ok && !moved.empty()) {
        ok = SavePlotQueue(target, into);
        told = !ok;
    }
    UnlockPlotQueue(targetLock);
    if (!ok) {
        for (const QString &copy : copies)
            QFile::remove(copy);
        Unlock();
        if (!told)
            SayNotForwarded(target, failedFile, reason);
        return;
    }
    // These numbers were collected before the first entry is finished, so FinishQueueEntry must
    // not shift entries; PackPlotQueue comes after the loop for that reason.
    for (const int32_t i : moved)
        FinishQueueEntry(cplt, source, i, 2);
    PackPlotQueue(cplt, source);
    Unlock();
    RefreshList();
}

// A given reason wins over the file name; with neither, only the general text naming the target
// queue is shown.
void TpltForm2::SayNotForwarded(int32_t target, const QString &failedFile, const QString &reason)
{
    const QString text = SubstStr(SysMsg(u"cm016"_s), PlotQueueFileName(target));
    if (!reason.isEmpty())
        ShowWarning(text + u'\n' + reason);
    else
        ShowWarning(failedFile.isEmpty() ? text : WithWriteFailureReason(text, failedFile));
}

// Lists the whole queue from a fresh load, not just the selected jobs. The lock is given up first,
// and UpdateButtons then releases the lock button.
void TpltForm2::DetailsClick()
{
    Unlock();
    quex fresh;
    LoadPlotQueue(cplt, fresh);
    GetMemInf().ShowList(QueueDetailsLines(fresh, Cutting()));
    UpdateButtons();
}

// The owner counts only in the call that creates the dialog; later calls return the same one
// whatever they pass.
TpltForm2 &PlotQueueDialog(QWidget *owner)
{
    if (pltqueSharedDialog == nullptr)
        pltqueSharedDialog = new TpltForm2(owner);
    return *pltqueSharedDialog;
}
