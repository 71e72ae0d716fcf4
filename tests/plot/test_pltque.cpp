// The plot queue dialog on temporary queue folders of two plotters.
#include "plot_fixture.h"
#include "queue_lock_fixture.h"

#include "d_Common.h"
#include "f_meminf.h"
#include "f_pltque.h"
#include "pl_plotters.h"
#include "pl_queue.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace
{

// Plotters 1 and 2 have real queue folders and plotter 3 only a path. A test writes queue files
// with WriteQueue or WriteJobs, opens the dialog with Open, selects rows with Select, and then
// reads the files back with Names or Bytes to see what the dialog did on disk.
class QueueDialogTest : public PlotTextsTest
{
protected:
    void SetUp() override
    {
        PlotTextsTest::SetUp();
        UnicodeModels = false;
        // Plotter 3's queue folder is never made.
        RegIni->WriteInteger(u"plotters"_s, u"NPlot"_s, 3);
        for (int32_t n : {1, 2, 3}) {
            const QString folder = Folder(n);
            if (n < 3)
                QDir().mkpath(folder);
            IOPlotParam io;
            SetPlotTypeDefaults(3, io);
            io.PlotType = 3;
            io.PlotIndex = 3;
            io.PlotQueDir = folder;
            WritePlotterParams(n, io);
        }
        // The dialog opened by the tests shows the queue of the current plotter, so the jobs to be
        // listed are written to folder 1.
        CurrentPlotter = 1;
    }
    void TearDown() override
    {
        // The dialog is destroyed before the check for unused expected boxes, and before the base
        // fixture takes down what the dialog may still use.
        delete dialog;
        Dialogs().CheckAllUsed();
        PlotTextsTest::TearDown();
    }
    QString Folder(int32_t n) const { return Home() + u"queue"_s + QString::number(n) + u"/"_s; }

    // One pending marker job as the plot program writes it; day is the day it was queued.
    static QByteArray Entry(const QByteArray &name, double day = 45000.0)
    {
        // An entry is three lines ending in CR LF, the last naming the job file. The day is padded
        // to 12 characters with three decimals, so 45000 becomes three blanks and 45000.000. The
        // 100 in the second line is the length that the totals tests look for.
        return "    0  371 " + name + "\r\n    1       100       200     0" +
               QByteArray::number(day, 'f', 3).rightJustified(12) +
               "   1    0       0.000    0         0  0\r\n" + name + ".TMP\r\n";
    }
    void WriteQueue(int32_t n, const QByteArray &bytes) const
    {
        // Opening for writing truncates the file, so a call replaces the whole queue instead of
        // adding to it.
        QFile f(Folder(n) + u"PLOTQUE.DAT"_s);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Jobs are numbered from 1 and named prefix plus number. Each gets its own file holding "job "
    // and its name, so that a forwarded copy can be told by its content. A count of 0 leaves an
    // empty queue file.
    void WriteJobs(int32_t n, int32_t count, const char *prefix = "J") const
    {
        QByteArray all;
        for (int32_t i = 1; i <= count; ++i) {
            const QByteArray name = prefix + QByteArray::number(i);
            all += Entry(name);
            QFile f(Folder(n) + QString::fromLatin1(name) + u".TMP"_s);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("job " + name);
        }
        WriteQueue(n, all);
    }
    QByteArray Bytes(const QString &path) const
    {
        QFile f(path);
        // A file that cannot be opened gives an empty array, so a queue that is absent before and
        // after an action compares as equal.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The names are read from disk and not from the list box, in file order. Entries of a quex are
    // counted from 1, while the returned list counts from 0. The file may also be the one of
    // retired jobs, PLOTQUE.000.
    static QStringList Names(int32_t n, const char *file = "PLOTQUE.DAT")
    {
        quex q;
        ReadPlotQueueFile(PlotQueueFilePath(n, QString::fromLatin1(file)), q, 1000);
        QStringList names;
        for (int32_t i = 1; i <= q.nque; ++i)
            names.append(q[i].name);
        return names;
    }
    TpltForm2 &Open()
    {
        dialog = new TpltForm2;
        // Activation is called by hand and the window stays hidden; tests that need real clicks or
        // hide events call show themselves.
        dialog->FormActivate();
        return *dialog;
    }
    // Rows are counted from 1 like the jobs, so row 2 is item 1 of the list. Rows are added to
    // what is selected already.
    void Select(std::initializer_list<int32_t> rows)
    {
        for (const int32_t r : rows)
            dialog->ListBox1->item(r - 1)->setSelected(true);
        // The selection is set from code here, so the dialog's click handler is called to take the
        // lock and update the buttons.
        dialog->ListClick();
    }

    TpltForm2 *dialog = nullptr;
};

// The lock follows the selection: opening the list leaves the queue free, the first selected job
// locks it, and clearing the selection or hiding the dialog frees it again.
TEST_F(QueueDialogTest, SelectingLocksTheQueueAndClearingUnlocksIt)
{
    WriteJobs(1, 3);
    TpltForm2 &d = Open();
    EXPECT_EQ(d.ListBox1->count(), 3);
    EXPECT_TRUE(d.ListBox1->item(1)->text().contains(u"J2"_s));
    EXPECT_TRUE(d.windowTitle().startsWith(u"Plot queue"_s));
    EXPECT_FALSE(d.LockBtn->isChecked());
    EXPECT_FALSE(d.DeleteBtn->isEnabled());
    EXPECT_FALSE(PlotQueueBusy(1));

    Select({2});
    EXPECT_TRUE(d.LockBtn->isChecked());
    EXPECT_TRUE(d.DeleteBtn->isEnabled());
    EXPECT_TRUE(d.UpBtn->isEnabled());
    EXPECT_TRUE(PlotQueueBusy(1)) << "the plot program must find the queue locked";
    EXPECT_TRUE(d.Label2->text().contains(u"100"_s));
    EXPECT_FALSE(d.ForwardBtn->isEnabled()) << "no plotter chooser yet";

    d.ClearClick();
    EXPECT_FALSE(d.LockBtn->isChecked());
    EXPECT_FALSE(d.DeleteBtn->isEnabled());
    EXPECT_FALSE(PlotQueueBusy(1));
    EXPECT_TRUE(d.ListBox1->selectedItems().isEmpty());

    // Qt sends no hide event to a window that was never shown, so the dialog has to be visible
    // before hide can release the lock.
    d.show();
    d.SelectAllClick();
    EXPECT_EQ(d.ListBox1->selectedItems().size(), 3);
    EXPECT_TRUE(PlotQueueBusy(1));
    d.hide();
    EXPECT_FALSE(PlotQueueBusy(1)) << "leaving the dialog releases the lock";
}

// The totals under the list tell the jobs the list shows selected, whatever changed the selection: a click, a
// delete, "Выбор", "Очистка".
TEST_F(QueueDialogTest, TheTotalsFollowTheSelection)
{
    // With PlotCut on, the second label also carries a total, the text beginning with L =, so both
    // labels can be checked for stale values.
    PlotPrm.PlotCut = true;
    WriteJobs(1, 3);
    TpltForm2 &d = Open();
    // The list is shown so that its rows have a place on screen for the mouse click.
    d.show();
    auto *list = d.findChild<QListWidget *>(u"ListBox1"_s);
    auto *total = d.findChild<QLabel *>(u"Label2"_s);
    auto *cut = d.findChild<QLabel *>(u"Label3"_s);
    // The press goes through the button found by name, so the connection from button to handler is
    // tested along with the handler.
    const auto press = [&d](const char *name) {
        d.findChild<QPushButton *>(QString::fromLatin1(name))->click();
    };

    // A real mouse event is sent to the viewport, since calling ListClick directly would pass even
    // if the list were not connected to it. Item 1 is the second job, J2.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_TRUE(total->text().contains(u"100"_s)) << total->text().toStdString();
    EXPECT_TRUE(cut->text().startsWith(u" L = "_s));

    // The answer must be queued before the press, because the question is asked while the click is
    // still being handled.
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
    press("DeleteBtn");
    ASSERT_EQ(list->count(), 2);
    EXPECT_TRUE(total->text().isEmpty())
        << "the deleted job is no total of the jobs left: " << total->text().toStdString();
    EXPECT_TRUE(cut->text().isEmpty());

    press("SelectAllBtn");
    // Two jobs of length 100 are left after the delete, which makes 200.
    EXPECT_TRUE(total->text().contains(u"200"_s)) << total->text().toStdString();
    press("ClearBtn");
    EXPECT_TRUE(total->text().isEmpty()) << total->text().toStdString();
    EXPECT_TRUE(cut->text().isEmpty());
    PlotPrm.PlotCut = false;
}

TEST_F(QueueDialogTest, PriorityMovesTheSelectedJobsToEitherEnd)
{
    struct Case {
        bool up;
        QStringList want;
    };
    // With rows 2 and 4 of J1 to J5 selected, J2 and J4 go to the head or to the tail as a block.
    // Both the moved jobs and the remaining ones keep their order among themselves.
    const Case cases[] = {{true, {u"J2"_s, u"J4"_s, u"J1"_s, u"J3"_s, u"J5"_s}},
                          {false, {u"J1"_s, u"J3"_s, u"J5"_s, u"J2"_s, u"J4"_s}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.up ? "up" : "down");
        // The previous case reordered the file, so all five jobs are written afresh.
        WriteJobs(1, 5);
        TpltForm2 &d = Open();
        Select({2, 4});
        d.PriorityClick(c.up);
        EXPECT_EQ(Names(1), c.want);
        EXPECT_EQ(d.ListBox1->count(), 5);
        EXPECT_FALSE(PlotQueueBusy(1));
        delete dialog;
        dialog = nullptr;
    }
}

TEST_F(QueueDialogTest, OkMakesTheFocusedJobTheNextOne)
{
    WriteJobs(1, 5);
    TpltForm2 &d = Open();
    // The row is counted from 0 here, so 2 is J3. OK takes the focused row; the helper that
    // selects rows and takes the lock is not used.
    d.ListBox1->setCurrentRow(2);
    d.OkClick();
    EXPECT_EQ(d.result(), mrOk);
    EXPECT_EQ(Names(1), (QStringList{u"J3"_s, u"J1"_s, u"J2"_s, u"J4"_s, u"J5"_s}));
    EXPECT_FALSE(PlotQueueBusy(1));
}

TEST_F(QueueDialogTest, DeleteRetiresTheSelectedJobsWithStatusTwo)
{
    WriteJobs(1, 4);
    TpltForm2 &d = Open();
    Select({1, 3});
    // Answering No must leave all four jobs in place. The selection survives it, so the second
    // DeleteClick asks again about the same two jobs.
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No, u"Delete the selected jobs"_s);
    d.DeleteClick();
    EXPECT_EQ(Names(1).size(), 4);

    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
    d.DeleteClick();
    EXPECT_EQ(Names(1), (QStringList{u"J2"_s, u"J4"_s}));
    quex done;
    // Deleted jobs are not dropped but moved to PLOTQUE.000 with status 2. The reader returns the
    // number of entries it found.
    ASSERT_EQ(ReadPlotQueueFile(Folder(1) + u"PLOTQUE.000"_s, done, 1000), 2);
    EXPECT_EQ(done[1].status, 2);
    EXPECT_EQ(done[2].status, 2);
    EXPECT_EQ(d.ListBox1->count(), 2);
    EXPECT_FALSE(PlotQueueBusy(1));

    // Nothing selected: no question at all.
    d.DeleteClick();
}

TEST_F(QueueDialogTest, AJobAddedBetweenViewAndDeleteIsNotDeleted)
{
    WriteJobs(1, 3);
    TpltForm2 &d = Open();
    // The plot program puts a job at the head while the list shows the old queue unlocked.
    WriteQueue(1, Entry("NEW", 45001.0) + Entry("J1") + Entry("J2") + Entry("J3"));
    // Row 2 of the list is J2, but in the rewritten file the second place belongs to J1. A delete
    // by place would take the wrong job, so the selected one has to be found again by its own
    // data.
    Select({2});
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
    d.DeleteClick();
    EXPECT_EQ(Names(1), (QStringList{u"NEW"_s, u"J1"_s, u"J3"_s}));
    EXPECT_EQ(Names(1, "PLOTQUE.000"), QStringList{u"J2"_s});
}

TEST_F(QueueDialogTest, ForwardingMovesJobsAndTheirFiles)
{
    WriteJobs(1, 3);
    WriteJobs(2, 1, "K");
    TpltForm2 &d = Open();
    Select({1, 3});
    // The jobs are appended behind K1 in their old order and their files are copied along. In the
    // source queue they are retired to PLOTQUE.000, where the expected order is the reverse one,
    // J3 before J1.
    d.ForwardJobs(2);
    EXPECT_EQ(Names(2), (QStringList{u"K1"_s, u"J1"_s, u"J3"_s}));
    EXPECT_EQ(Bytes(Folder(2) + u"J3.TMP"_s), QByteArray("job J3"));
    EXPECT_EQ(Names(1), QStringList{u"J2"_s});
    EXPECT_EQ(Names(1, "PLOTQUE.000"), (QStringList{u"J3"_s, u"J1"_s}));
    EXPECT_FALSE(PlotQueueBusy(1));
    EXPECT_FALSE(PlotQueueBusy(2));
}

TEST_F(QueueDialogTest, ForwardingThatCannotBeDoneChangesNoQueue)
{
    struct Case {
        const char *name;
        // The target 0 stands for no plotter. A targetJobs of 0 leaves the target folder without a
        // queue file, and a value of 2 also selects the name prefix used below.
        int32_t target;
        int32_t targetJobs;
        bool warned;
    };
    // Two cases are expected to pass silently, the same plotter and no plotter. The other three
    // fail with one warning. With two target jobs the prefix is J, so J1.TMP and J2.TMP already
    // exist there and block the copies; the full queue uses K names, so that only its size is in
    // the way.
    const Case cases[] = {
        {"into a full queue", 2, PlotQueueCapacity, true},
        {"a job file of that name is there", 2, 2, true},
        {"to the same plotter", 1, 0, false},
        {"to a plotter without its queue folder", 3, 0, true},
        {"to no plotter", 0, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The whole target folder is emptied, as the full queue of the first case leaves many job
        // files that would collide or count in the next.
        QDir(Folder(2)).removeRecursively();
        QDir().mkpath(Folder(2));
        WriteJobs(1, 2);
        if (c.targetJobs > 0)
            WriteJobs(2, c.targetJobs, c.targetJobs == 2 ? "J" : "K");
        // Both queues are compared byte for byte with these snapshots, so rewriting a queue with
        // changed content would be noticed even if the job names stayed the same.
        const QByteArray source = Bytes(Folder(1) + u"PLOTQUE.DAT"_s);
        const QByteArray target = Bytes(Folder(2) + u"PLOTQUE.DAT"_s);
        // The lock file beside a queue is no copy.
        const auto jobFiles = [this] {
            return QDir(Folder(2)).entryList({u"*.TMP"_s, u"*.DAT"_s}, QDir::Files);
        };
        const QStringList files = jobFiles();
        TpltForm2 &d = Open();
        Select({1, 2});
        if (c.warned)
            Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"could not be forwarded"_s);
        d.ForwardJobs(c.target);
        EXPECT_EQ(Bytes(Folder(1) + u"PLOTQUE.DAT"_s), source);
        EXPECT_EQ(Bytes(Folder(2) + u"PLOTQUE.DAT"_s), target);
        EXPECT_EQ(jobFiles(), files) << "copies made are removed";
        // No job may be retired when the forwarding fails, since it would then be lost from both
        // queues.
        EXPECT_FALSE(QFile::exists(Folder(1) + u"PLOTQUE.000"_s));
        Dialogs().CheckAllUsed();
        delete dialog;
        dialog = nullptr;
    }
}

TEST_F(QueueDialogTest, DetailsShowTheQueuedTimeOfAnUnfinishedJob)
{
    // The expected dates are in the German short form, day.month.year, so the default locale is
    // set for this test and put back at its end.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    WriteQueue(1, Entry("J1", 46370.5));
    TpltForm2 &d = Open();
    d.DetailsClick();
    const QStringList lines = GetMemInf().Lines();
    ASSERT_GE(lines.size(), 2);
    // The number is a day count with the time as its fraction: 46370 is 14 December 2026 and .5 is
    // noon.
    EXPECT_EQ(lines[0], u"  1. 14.12.26 12:00:00"_s);
    EXPECT_TRUE(lines[1].contains(u"J1/1"_s));

    quex q;
    q.nque = 1;
    queuerec e;
    e.name = u"M"_s;
    e.timein = 46370.5;
    // A job with an end time shows that one instead of the time it was queued: 46371.25 is 15
    // December at 06:00.
    e.timeout = 46371.25;
    e.l = 1500;
    e.comment = {{u"MODEL"_s, u"48"_s, u"C"_s}};
    e.ncomment = 1;
    q.queue.push_back(e);
    // With true as the second argument the job's line also gives its length. The comment follows
    // on a line of its own, its three parts joined by two blanks.
    const QStringList cut = QueueDetailsLines(q, true);
    ASSERT_EQ(cut.size(), 3);
    EXPECT_EQ(cut[0], u"  1. 15.12.26 06:00:00"_s);
    EXPECT_TRUE(cut[1].contains(u" L = 1500"_s)) << cut[1].toStdString();
    EXPECT_EQ(cut[2], u" -> MODEL  48  C"_s);
    QLocale::setDefault(QLocale::c());
    // The details window is shared and is not owned by the dialog, so the test frees it itself.
    FreeMemInf();
}

TEST_F(QueueDialogTest, DetailsWantAJobInTheList)
{
    // An empty queue has nothing to tell; the button follows the list as jobs come and go.
    TpltForm2 &d = Open();
    EXPECT_EQ(d.ListBox1->count(), 0);
    EXPECT_FALSE(d.DetailsBtn->isEnabled());
    WriteJobs(1, 1);
    // The file was written after the dialog had read the queue, so the list and its buttons change
    // with this refresh.
    d.RefreshList();
    EXPECT_TRUE(d.DetailsBtn->isEnabled());
    Select({1});
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
    d.DeleteClick();
    EXPECT_EQ(d.ListBox1->count(), 0);
    EXPECT_FALSE(d.DetailsBtn->isEnabled());
}

TEST_F(QueueDialogTest, AQueueLockedByAnotherProgramIsShownWithAnError)
{
    WriteJobs(1, 2);
    // The other lock has to be held before the dialog opens, so that the dialog meets it on its
    // first look at the queue.
    ForeignQueueLock other(1);
    // If the foreign lock could not be taken, the checks below would be about an ordinary free
    // queue.
    ASSERT_TRUE(other.Held());

    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, u"in use"_s);
    TpltForm2 &d = Open();
    // The jobs are still listed: reading the queue does not depend on getting the lock.
    EXPECT_EQ(d.ListBox1->count(), 2);
    // Selecting cannot take the lock: the button stays up and nothing can be edited.
    Select({1});
    EXPECT_FALSE(d.LockBtn->isChecked());
    EXPECT_FALSE(d.DeleteBtn->isEnabled());
}

} // namespace
