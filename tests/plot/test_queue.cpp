/*
 * Checks the plot queue of plotter 1 and the job files it names: reading and writing entries in
 * several formats, appending, locking, finishing and packing, and the list of finished jobs. Most
 * tests write raw bytes into the queue folder, call the queue functions and compare the files byte
 * for byte, so that a refused or failed step can be seen to leave them alone. A job goes from
 * AppendPlotJob into PLOTQUE.DAT, is marked by FinishQueueEntry, which puts it into the finished
 * list, and leaves the queue in PackPlotQueue. The later tests cover grades files and marker jobs,
 * the values for inscriptions on pieces, and the laying out of nests.
 */
#include "plot_fixture.h"

#include "marker_fixture.h"
#include "mk_file.h"

#include "coded_damage.h"
#include "d_Common.h"
#include "d_datatext.h"
#include "d_det.h"
#include "d_marks.h"
#include "d_msg.h"
#include "d_units.h"
#include "d_vercheck.h"
#include "file_size_limit.h"
#include "p_codepage.h"
#include "pl_plotters.h"
#include "pl_queue.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{

// Counts the calls of the version warning. It stands outside the fixture so that a lambda without
// captures can reach it, and SetUp has to set it back to zero.
int VersionWarnings = 0;

// Fixture that gives plotter 1 a queue folder of its own and counts version warnings instead of
// showing a window. TearDown checks the expected message boxes, so a test that sets one up also
// needs it to appear.
class QueueTest : public PlotTextsTest
{
protected:
    void SetUp() override
    {
        PlotTextsTest::SetUp();
        VersionWarnings = 0;
        ShowVersionWarningWindow = [] { ++VersionWarnings; };
        ShowVersionWarning = true;
        // New entries are then written in the ANSI code page unless their names need more. Tests
        // that switch this on rely on TearDown to switch it off.
        UnicodeModels = false;
        folder = Home() + u"queue/"_s;
        QDir().mkpath(folder);
        IOPlotParam io;
        SetPlotTypeDefaults(3, io);
        io.PlotType = 3;
        io.PlotIndex = 3;
        io.PlotQueDir = folder;
        WritePlotterParams(1, io);
    }
    void TearDown() override
    {
        Dialogs().CheckAllUsed();
        UnicodeModels = false;
        PlotTextsTest::TearDown();
    }

    // One pending entry as the plot program writes it, in format 371 without comments.
    static QByteArray Entry(int32_t kind, const QByteArray &name, const QByteArray &file, int32_t d = 100)
    {
        // Three lines: kind, format and name; then the columns marker number, d, h, comment count,
        // time in, copies, status, time out, nsec, l and Unicode flag; then the job file. Only d
        // takes a width of 10 from the argument, the other columns are fixed text.
        return QByteArray("    ") + QByteArray::number(kind) + "  371 " + name + "\r\n    1" +
               QByteArray::number(d).rightJustified(10) +
               "       200     0   45000.000   1    0       0.000    0         0  0\r\n" + file + "\r\n";
    }
    // Writes any file of the queue folder, not just the queue: the finished list, the lock file
    // and job files are made with it too. It returns void so that ASSERT_TRUE can be used.
    void WriteQueue(const QString &name, const QByteArray &bytes) const
    {
        QFile f(folder + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Entry i is named M1, M2 and so on and names the job file of the same stem, so a test can
    // tell from a name which entries were kept.
    QByteArray Entries(int32_t count, int32_t kind = 0) const
    {
        QByteArray all;
        for (int32_t i = 1; i <= count; ++i)
            all += Entry(kind, "M" + QByteArray::number(i), "M" + QByteArray::number(i) + ".TMP");
        return all;
    }

    QString folder;
};

TEST_F(QueueTest, EntriesOfEveryFormatRead)
{
    // Format 100 stores no time, so the entry gets the time of reading. This earlier reading of
    // the clock is its lower bound.
    const double before = DateTimeToDayNumber(QDateTime::currentDateTime());
    WriteQueue(u"PLOTQUE.DAT"_s,
               // format 100: no name, no comments, the reading time, one copy
               "    1  100\r\n    5      1000       800\r\nM0001.TMP\r\n"
               // 3330 reads as 333: copy to l are there, the Unicode flag is not
               "    0 3330 SUIT\r\n    2       500       400     0   45000.250   3    1   45001.000    2        77  1\r\n"
               "G0001.TMP\r\n"
               // 371 with Unicode texts and one comment
               "    2  371 041F0430043B044C0442043E\r\n    4       300       200     1   45002.500   0    0       "
               "0.000    0      1234  1\r\n0047002E0054004D0050\r\n041F\r\n00340038\r\n\r\n\r\n"
               // 371 with line 2 cut after status
               "    0  371 COAT\r\n    1       100       200     0   45000.000   1    2\r\nM0002.TMP\r\n");
    quex q;
    ASSERT_EQ(ReadPlotQueueFile(folder + u"PLOTQUE.DAT"_s, q, PlotQueueCapacity), 4);

    EXPECT_EQ(q[1].plttype, 1);
    // A format without a name still gives a text to show.
    EXPECT_EQ(q[1].name, u"??????"_s);
    EXPECT_EQ(q[1].marknum, 5);
    EXPECT_EQ(q[1].d, 1000.0f);
    EXPECT_EQ(q[1].h, 800.0f);
    EXPECT_EQ(q[1].ncomment, 0);
    EXPECT_GE(q[1].timein, before);
    EXPECT_EQ(q[1].copy, 1);
    EXPECT_EQ(q[1].pltfile, u"M0001.TMP"_s);

    // The last column of this entry is a 1, but format 333 has no Unicode flag there. Taking it
    // for one would read SUIT and G0001.TMP as hex codes.
    EXPECT_EQ(q[2].name, u"SUIT"_s);
    EXPECT_EQ(q[2].copy, 3);
    EXPECT_EQ(q[2].status, 1);
    EXPECT_DOUBLE_EQ(q[2].timeout, 45001.0);
    EXPECT_DOUBLE_EQ(q[2].timein, 45000.25);
    EXPECT_EQ(q[2].nsec, 2);
    EXPECT_EQ(q[2].l, 77.0f);
    EXPECT_EQ(q[2].pltfile, u"G0001.TMP"_s);

    // The flag 1 makes the name, the job file and the comment hex texts of four digits a letter:
    // 0047 002E 0054 004D 0050 is G.TMP. A comment takes four lines, of which the last two are
    // empty here.
    EXPECT_EQ(q[3].name, u"Пальто"_s);
    EXPECT_EQ(q[3].pltfile, u"G.TMP"_s);
    ASSERT_EQ(q[3].ncomment, 1);
    EXPECT_EQ(q[3].comment[0].model, u"П"_s);
    EXPECT_EQ(q[3].comment[0].size, u"48"_s);
    EXPECT_EQ(q[3].l, 1234.0f);

    EXPECT_EQ(q[4].status, 2);
    EXPECT_EQ(q[4].timeout, 0.0);
    EXPECT_EQ(q[4].nsec, 0);
    EXPECT_EQ(q[4].l, 0.0f);
    EXPECT_EQ(q[4].pltfile, u"M0002.TMP"_s);
    EXPECT_EQ(VersionWarnings, 0);
}

TEST_F(QueueTest, MissingFileIsAnEmptyQueueAndABrokenOneAReadError)
{
    quex q;
    // No file means no jobs, so no box is expected. The damaged file below returns the same 0, and
    // the box is what tells the two apart.
    EXPECT_EQ(LoadPlotQueue(1, q), 0);
    WriteQueue(u"PLOTQUE.DAT"_s, "    0  371 COAT\r\n    1  xx\r\n");
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, u"PLOTQUE.DAT"_s);
    EXPECT_EQ(LoadPlotQueue(1, q), 0);
}

TEST_F(QueueTest, DamagedQueueIsAReadErrorAndIsNeverWrittenBack)
{
    // A sound entry, then a grades entry whose comment count (width 6 on line 2) and comment lines vary.
    const auto entry = [](const QByteArray &count, const QByteArray &rest) {
        return "    2  371 SUIT\r\n    1       100       200" + count.rightJustified(6) +
               "   45000.000   1    0       0.000    0         0  0\r\n" + rest;
    };
    // A good entry comes first in each case: a fault in the second entry must empty the whole
    // queue, not leave a shortened copy that could be saved over the file.
    const QByteArray sound = Entry(0, "COAT", "M1.TMP");
    QByteArray full;
    for (int32_t i = 1; i <= PltCommentCapacity; ++i)
        full += "SUIT\r\n" + QByteArray::number(i) + "\r\n\r\n\r\n";
    // Each case breaks the agreement between the comment count and the lines that follow, or goes
    // past the 500 comments that an entry can hold.
    struct Case {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"501 comments, one present", sound + entry("501", "G1.TMP\r\nSUIT\r\n48\r\n\r\n\r\n")},
        {"501 comments, all present", sound + entry("501", "G1.TMP\r\n" + full + "SUIT\r\n501\r\n\r\n\r\n")},
        {"cut after the first of two comments", sound + entry("2", "G1.TMP\r\nSUIT\r\n48\r\n\r\n\r\n")},
        {"cut between a comment's model and size", sound + entry("1", "G1.TMP\r\nSUIT\r\n")},
        {"cut before the job file line", sound + entry("0", "")},
        {"a negative count", sound + entry("-1", "G1.TMP\r\n")},
    };
    const QString path = folder + u"PLOTQUE.DAT"_s;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WriteQueue(u"PLOTQUE.DAT"_s, c.bytes);
        Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, SubstStr(SysMsg(u"cm011"_s), path));
        quex q;
        EXPECT_EQ(LoadPlotQueue(1, q), 0);
        // The count in the queue has to be zero as well as the result, since callers work with the
        // copy afterwards.
        EXPECT_EQ(q.nque, 0);
        // Nothing done with the empty copy touches the file.
        EXPECT_FALSE(SavePlotQueue(1, q));
        EXPECT_FALSE(FinishQueueEntry(1, q, 1, 2));
        PackPlotQueue(1, q);
        EXPECT_EQ(ReadBytes(path), c.bytes);
        // Finishing entry 1 of the empty copy must not start a finished list.
        EXPECT_FALSE(QFile::exists(PlotQueueHistoryFileName(1)));
    }

    // 500 comments are the table's worth: read whole and written back as they were; the two empty lines
    // after the file's last comment may be missing.
    const QByteArray whole = sound + entry("500", "G1.TMP\r\n" + full);
    // The second form lacks the last 4 bytes, which are two CR LF. Both forms are compared with
    // the whole one after saving, so the missing lines are written again.
    for (const QByteArray &bytes : {whole, whole.chopped(4)}) {
        WriteQueue(u"PLOTQUE.DAT"_s, bytes);
        quex q;
        ASSERT_EQ(LoadPlotQueue(1, q), 2);
        ASSERT_EQ(q[2].ncomment, PltCommentCapacity);
        // The comments are a plain vector from 0, so the 500th has index 499, while the entries of
        // quex count from 1.
        EXPECT_EQ(q[2].comment[499].size, u"500"_s);
        ASSERT_TRUE(SavePlotQueue(1, q));
        EXPECT_TRUE(BytesEqual(whole, ReadBytes(path)));
    }
}

TEST_F(QueueTest, NewerFormatIsWarnedAbout)
{
    WriteQueue(u"PLOTQUE.DAT"_s, QByteArray("    0  999 COAT\r\n    1       100       200     0   45000.000   1    0"
                                            "       0.000    0         0  0\r\nM1.TMP\r\n"));
    // Any table of changes would do: none is found, so an unknown newer version is warned about.
    quex q;
    // The entry is read in spite of its format 999. The warning comes once and does not empty the
    // queue.
    EXPECT_EQ(LoadPlotQueue(1, q), 1);
    EXPECT_EQ(VersionWarnings, 1);
}

TEST_F(QueueTest, WrittenEntryHasTheFileBytes)
{
    queuerec e;
    e.plttype = 0;
    e.name = u"COAT"_s;
    e.marknum = 3;
    // Written without decimals: 1234.4 becomes 1234 in a column of width 10.
    e.d = 1234.4f;
    e.h = 1500;
    e.timein = 45000.5;
    e.copy = 258; // stored as its low byte
    e.pltfile = u"M1A2B.TMP"_s;
    // The third text has no line in the file: after COAT and 48 come two empty lines.
    e.comment = {{u"COAT"_s, u"48"_s, u"sleeve"_s}};
    e.ncomment = 1;
    TDataTextWriter w;
    WriteQueueEntry(w, e);
    // The copies show the cut to one byte: 258 is 256 + 2, so a 2 is written.
    EXPECT_TRUE(BytesEqual("    0  371 COAT\r\n"
                           "    3      1234      1500     1   45000.500   2    0       0.000    0         0  0\r\n"
                           "M1A2B.TMP\r\n"
                           "COAT\r\n48\r\n\r\n\r\n",
                           w.bytes));

    UnicodeModels = true;
    TDataTextWriter u;
    e.comment.clear();
    e.ncomment = 0;
    e.name = u"Я"_s;
    WriteQueueEntry(u, e);
    EXPECT_TRUE(u.bytes.startsWith("    0  371 042F\r\n"));
    EXPECT_TRUE(u.bytes.contains("  1\r\n004D0031004100320042002E0054004D0050\r\n"));
}

// A job whose names the ANSI code page lacks gets an entry with its Unicode flag set, beside entries that
// keep their plain form; the grades job file's header takes the flag as its names need it too.
TEST_F(QueueTest, NamesTheCodePageLacksComeBackWhole)
{
    // The Cyrillic word alone would fit the code page, as the plain entry beside it shows. The
    // other two signs do not, and the last one takes two UTF-16 units, so it also checks that a
    // pair comes back in one piece.
    const QString foreign = u"ЖАКЕТ 女 😀"_s;
    ASSERT_TRUE(AppendPlotJob(1, 0, u"ЮБКА"_s, 1, 0, 0, 10, 20, 0, folder + u"M0001.TMP"_s, {}));
    ASSERT_TRUE(AppendPlotJob(1, 0, foreign, 1, 0, 0, 10, 20, 0, folder + u"M0002.TMP"_s,
                              {{foreign, u"48 中"_s, {}}}));
    const QByteArray bytes = ReadBytes(folder + u"PLOTQUE.DAT"_s);
    // The plain job has to keep its ANSI name although the next entry is coded: the flag belongs
    // to one entry, not to the file.
    EXPECT_TRUE(bytes.startsWith("    0  371 " + ToAnsi(u"ЮБКА"_s) + "\r\n"));
    quex q;
    ASSERT_EQ(LoadPlotQueue(1, q), 2);
    EXPECT_EQ(q[1].name, u"ЮБКА"_s);
    EXPECT_EQ(q[2].name, foreign);
    ASSERT_EQ(q[2].ncomment, 1);
    EXPECT_EQ(q[2].comment[0].size, u"48 中"_s);
    // Written back, each entry keeps the coding it was read in.
    ASSERT_TRUE(SavePlotQueue(1, q));
    // Loading and saving without a change gives the same bytes, so each entry must remember the
    // coding it came in.
    EXPECT_TRUE(BytesEqual(bytes, ReadBytes(folder + u"PLOTQUE.DAT"_s)));

    TGradeFile f;
    plotgrade pg;
    pg.model = foreign;
    pg.name1 = u"Жакет"_s;
    pg.sz = 1;
    pg.ds[1].sizen = 1;
    pg.ds[1].sizename = u"48 中"_s;
    // The last argument false keeps the job out of the queue, and the two entries above stay the
    // whole of it for the cases below.
    ASSERT_TRUE(CreateGradePlotFile(1, f, pg, false));
    ASSERT_TRUE(CloseGradePlotFile(1, f, pg));
    TDataTextReader text;
    plotgrade back;
    ASSERT_TRUE(ReadGradeFile(pg.filename, text, back));
    EXPECT_EQ(back.model, foreign);
    EXPECT_EQ(back.name1, u"Жакет"_s);
    EXPECT_EQ(back.ds[1].sizename, u"48 中"_s);

    // Damage inside a coded name is a read error of the queue, which stays as it is, and of the grades file.
    const QString path = folder + u"PLOTQUE.DAT"_s;
    const QByteArray grades = ReadBytes(pg.filename);
    for (const TCodedDamage &d : CodedDamages) {
        SCOPED_TRACE(d.name);
        // Each case starts from the sound bytes, so the damages do not add up. The same holds for
        // the grades file further down.
        const QByteArray damaged = WithCodedDamage(bytes, foreign, d);
        ASSERT_FALSE(damaged.isEmpty());
        WriteQueue(u"PLOTQUE.DAT"_s, damaged);
        Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, SubstStr(SysMsg(u"cm011"_s), path));
        quex damagedQueue;
        EXPECT_EQ(LoadPlotQueue(1, damagedQueue), 0);
        EXPECT_FALSE(SavePlotQueue(1, damagedQueue));
        EXPECT_EQ(ReadBytes(path), damaged);
        // Checked within the loop so that a missing box is reported under the damage that caused
        // it.
        Dialogs().CheckAllUsed();

        QFile file(pg.filename);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(WithCodedDamage(grades, foreign, d));
        file.close();
        TDataTextReader gradeText;
        // The grades reader reports the damage by its result alone, and no box is expected for it.
        EXPECT_FALSE(ReadGradeFile(pg.filename, gradeText, back));
    }
}

TEST_F(QueueTest, AppendWritesTheGivenSizesAndRewriteLimitsThem)
{
    // Appending takes the numbers as given: 0.2 is written as 0, 20000000 stays, and 256 copies
    // become 0 because one byte is kept.
    ASSERT_TRUE(AppendPlotJob(1, 1, u"COAT"_s, 2, 1, 256, 0.2f, 20000000.0f, 55, folder + u"M0001.TMP"_s, {}));
    quex q;
    ASSERT_EQ(LoadPlotQueue(1, q), 1);
    EXPECT_EQ(q[1].d, 0.0f);
    EXPECT_EQ(q[1].copy, 0);
    EXPECT_EQ(q[1].pltfile, u"M0001.TMP"_s);
    EXPECT_EQ(q[1].status, 0);
    EXPECT_TRUE(ReadBytes(folder + u"PLOTQUE.DAT"_s).contains("    2         0  20000000"));

    // Rewriting an entry limits its sizes: 0.2 is raised to 2 and 20000000 is cut to 10000000. The
    // first 2 in the expected text is the marker number, the second is the raised size.
    q[1].d = 0.2f;
    ASSERT_TRUE(SavePlotQueue(1, q));
    EXPECT_TRUE(ReadBytes(folder + u"PLOTQUE.DAT"_s).contains("    2         2  10000000"));
}

TEST_F(QueueTest, AppendKeepsEntriesItCannotReadItself)
{
    // An entry of a newer format with more on its lines than this reader knows stays byte for byte.
    const QByteArray other = "    0  371 COAT\r\n    1       100       200     0   45000.000   1    0       0.000    0"
                             "         0  0  7\r\nM9.TMP\r\n";
    WriteQueue(u"PLOTQUE.DAT"_s, other);
    ASSERT_TRUE(AppendPlotJob(1, 0, u"SUIT"_s, 1, 0, 0, 10, 20, 0, folder + u"M0002.TMP"_s, {}));
    EXPECT_TRUE(ReadBytes(folder + u"PLOTQUE.DAT"_s).startsWith(other));
    quex q;
    EXPECT_EQ(LoadPlotQueue(1, q), 2);
}

TEST_F(QueueTest, AppendRefusals)
{
    // A full queue: the reader keeps 300 with the file's last entry in the last slot.
    WriteQueue(u"PLOTQUE.DAT"_s, Entries(301));
    quex q;
    // With 301 entries in the file the last slot holds M301 and M300 is the one left out.
    ASSERT_EQ(LoadPlotQueue(1, q), 300);
    EXPECT_EQ(q[300].name, u"M301"_s);
    EXPECT_EQ(q[299].name, u"M299"_s);
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, u"full"_s);
    EXPECT_FALSE(AppendPlotJob(1, 0, u"X"_s, 1, 0, 0, 1, 1, 0, u"M.TMP"_s, {}));
    // The cut copy is never written back: the 301st job would be lost.
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, u"full"_s);
    EXPECT_FALSE(SavePlotQueue(1, q));
    // Both refusals, of the new job and of saving the shortened copy, leave the 301 entries as
    // they were.
    EXPECT_EQ(ReadBytes(folder + u"PLOTQUE.DAT"_s), Entries(301));

    // A queue that cannot be read is named and asked about: No appends nothing.
    const QByteArray damaged = "    0  371 COAT\r\n    1  xx\r\n";
    WriteQueue(u"PLOTQUE.DAT"_s, damaged);
    // A damaged queue could still be appended to, so the user is asked. A queue that cannot be
    // opened at all gives a plain error box in a later test.
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No, folder + u"PLOTQUE.DAT"_s);
    EXPECT_FALSE(AppendPlotJob(1, 0, u"X"_s, 1, 0, 0, 1, 1, 0, u"M.TMP"_s, {}));
    EXPECT_EQ(ReadBytes(folder + u"PLOTQUE.DAT"_s), damaged);

    // Plotter 1 not used: nothing read or written, no box.
    QFile::remove(folder + u"PLOTQUE.DAT"_s);
    IOPlotParam io;
    // Default parameters take plotter 1 out of use.
    WritePlotterParams(1, io);
    EXPECT_FALSE(AppendPlotJob(1, 0, u"X"_s, 1, 0, 0, 1, 1, 0, u"M.TMP"_s, {}));
    EXPECT_FALSE(QFile::exists(folder + u"PLOTQUE.DAT"_s));
    EXPECT_EQ(LoadPlotQueue(1, q), 0);
}

TEST_F(QueueTest, QueueLockedByAnotherProcessIsBusy)
{
    EXPECT_FALSE(PlotQueueBusy(1));
    // The lock file this program makes goes when it lets go; one another program left stays.
    for (const bool there : {false, true}) {
        SCOPED_TRACE(there ? "a lock file there" : "no lock file");
        if (there)
            WriteQueue(u"PLOTQUE.LCK"_s, "");
        // The lock is handed out as an open file. Unlocking sets the pointer to null again, and
        // while the lock is held even the same process finds the queue busy.
        QFile *own = nullptr;
        LockPlotQueue(own, 1);
        ASSERT_NE(own, nullptr);
        EXPECT_TRUE(PlotQueueBusy(1));
        UnlockPlotQueue(own);
        EXPECT_EQ(own, nullptr);
        EXPECT_FALSE(PlotQueueBusy(1));
        // In the second round the lock file was there before, so it has to stay. The child process
        // below opens that same file and does not create it.
        EXPECT_EQ(QFile::exists(PlotQueueLockName(1)), there);
    }

    // Two pipes set the order between the processes without waiting times: the first tells that
    // the child has its lock, the second tells the child to go on.
    int ready[2];
    int release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    // The name is encoded before the fork, so that the child needs nothing but system calls.
    const QByteArray lock = QFile::encodeName(PlotQueueLockName(1));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child never returns into the test: it ends by _exit, which skips the clean-up of the
    // test program. It answers n if opening or locking failed, and the parent then stops.
    if (child == 0) {
        const int fd = ::open(lock.constData(), O_RDONLY);
        const char ok = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
        (void)!::write(ready[1], &ok, 1);
        char c;
        (void)!::read(release[0], &c, 1);
        ::_exit(0);
    }
    char ok = 0;
    // Blocks until the child has answered. Without this the check for a busy queue could run
    // before the lock is taken.
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');

    EXPECT_TRUE(PlotQueueBusy(1));
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, u"in use"_s);
    // While the other process holds the lock, appending is refused with a box and must not even
    // create the queue file.
    EXPECT_FALSE(AppendPlotJob(1, 0, u"X"_s, 1, 0, 0, 1, 1, 0, u"M.TMP"_s, {}));
    EXPECT_FALSE(QFile::exists(folder + u"PLOTQUE.DAT"_s));

    (void)!::write(release[1], "x", 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The child has ended by now, and the system drops its lock with it. The same job is then
    // accepted.
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        ::close(fd);
    EXPECT_FALSE(PlotQueueBusy(1));
    EXPECT_TRUE(AppendPlotJob(1, 0, u"X"_s, 1, 0, 0, 1, 1, 0, u"M.TMP"_s, {}));
}

TEST_F(QueueTest, MoveFirstFinishAndPack)
{
    WriteQueue(u"PLOTQUE.DAT"_s, Entries(3));
    quex q;
    LoadPlotQueue(1, q);
    // Moving writes the queue file itself, and loading again shows the new order: entry 3 goes to
    // the front and the others keep their order, M3, M1, M2.
    MoveQueueEntryFirst(1, 3, q);
    LoadPlotQueue(1, q);
    ASSERT_EQ(q.nque, 3);
    EXPECT_EQ(q[1].name, u"M3"_s);
    EXPECT_EQ(q[2].name, u"M1"_s);
    EXPECT_EQ(q[3].name, u"M2"_s);
    MoveQueueEntryFirst(1, 4, q); // beyond the queue: nothing moves
    EXPECT_EQ(q[1].name, u"M3"_s);

    // Finishing marks entry 2, which is M1, with status 2 and puts it into the finished list. It
    // stays in its slot until packing takes it out of the file.
    FinishQueueEntry(1, q, 2, 2);
    PackPlotQueue(1, q);
    quex again;
    ASSERT_EQ(LoadPlotQueue(1, again), 2);
    EXPECT_EQ(again[1].name, u"M3"_s);
    EXPECT_EQ(again[2].name, u"M2"_s);
    quex history;
    ASSERT_EQ(ReadPlotQueueFile(PlotQueueHistoryFileName(1), history, QueueHistoryCapacity), 1);
    EXPECT_EQ(history[1].name, u"M1"_s);
    EXPECT_EQ(history[1].status, 2);
    EXPECT_GT(history[1].timeout, 0.0);

    // Deleting the last entries deletes the file rather than leaving it empty.
    FinishQueueEntry(1, again, 1, 2);
    FinishQueueEntry(1, again, 2, 2);
    PackPlotQueue(1, again);
    EXPECT_FALSE(QFile::exists(folder + u"PLOTQUE.DAT"_s));
    ReadPlotQueueFile(PlotQueueHistoryFileName(1), history, QueueHistoryCapacity);
    ASSERT_EQ(history.nque, 3);
    // The newest finished job stands first: M2 was finished last, before it M3, and M1 in the
    // first round.
    EXPECT_EQ(history[1].name, u"M2"_s);
}

TEST_F(QueueTest, FullHistoryDropsTheOldestAndItsJobFileOnlyWhenUnused)
{
    // The oldest finished entry falls off when a new one comes in. Its job file may go with it
    // when no pending or kept finished entry names it and the name stays in the queue folder.
    struct Case {
        const char *what;
        QByteArray oldestFile;
        bool namedByPending;
        bool namedByFinished;
        bool deleted;
    } cases[] = {
        {"unused", "OLD.TMP", false, false, true},
        {"pending names it", "OLD.TMP", true, false, false},
        {"finished names it", "OLD.TMP", false, true, false},
        {"name leaves the folder", "../OLD.TMP", false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray history;
        // One entry less than the list can hold, so that the oldest entry added below fills the
        // last place. The fifth entry, which is kept, names the job file in the third case.
        for (int32_t i = 1; i < QueueHistoryCapacity; ++i)
            history += Entry(0, "H" + QByteArray::number(i), i == 5 && c.namedByFinished ? "OLD.TMP" : "H.TMP");
        history += Entry(0, "OLDEST", c.oldestFile);
        WriteQueue(u"PLOTQUE.000"_s, history);
        WriteQueue(u"OLD.TMP"_s, "job");
        // A file of the same name beside the queue folder. The last case reaches it by its
        // relative name, and it must outlive each case.
        WriteFile(u"OLD.TMP"_s, "outside");
        quex pending;
        if (c.namedByPending) {
            WriteQueue(u"PLOTQUE.DAT"_s, Entry(0, "P", "OLD.TMP"));
            LoadPlotQueue(1, pending);
        }
        queuerec e;
        e.name = u"NEW"_s;
        e.pltfile = u"N.TMP"_s;
        // The pending queue is passed in to show which job files are still needed. It is empty
        // except in the second case.
        AddToQueueHistory(1, pending, e);
        quex h;
        ASSERT_EQ(ReadPlotQueueFile(PlotQueueHistoryFileName(1), h, QueueHistoryCapacity), QueueHistoryCapacity);
        // The new entry takes the first place and H1 to H999 move down by one, which fills the
        // 1000 places and drops the oldest.
        EXPECT_EQ(h[1].name, u"NEW"_s);
        EXPECT_EQ(h[2].name, u"H1"_s);
        EXPECT_EQ(h[QueueHistoryCapacity].name, u"H999"_s);
        EXPECT_EQ(!QFile::exists(folder + u"OLD.TMP"_s), c.deleted);
        EXPECT_TRUE(QFile::exists(Home() + u"OLD.TMP"_s));
        // Otherwise the pending entry of one case would still be there in the next.
        QFile::remove(folder + u"PLOTQUE.DAT"_s);
    }
}

TEST_F(QueueTest, EntriesAreWrittenBackInTheCodingTheyWereReadIn)
{
    // An entry another program stored in UTF-16 hex: name and job file "Café" and "Café.plt", one comment.
    const QByteArray cafe = "00430061006600E9";
    const QByteArray line2 =
        "    1       100       200     1   45000.000   1    0       0.000    0         0  1\r\n";
    const QByteArray utf = "    2  371 " + cafe + "\r\n" + line2 + cafe + "002E0070006C0074\r\n" + cafe +
                           "\r\n00340038\r\n\r\n\r\n";
    const QByteArray ansi = Entry(0, "COAT", "M1.TMP");
    WriteQueue(u"PLOTQUE.DAT"_s, ansi + utf);
    UnicodeModels = false; // this program writes the ANSI code page, which has no "é"
    quex q;
    ASSERT_EQ(LoadPlotQueue(1, q), 2);
    EXPECT_EQ(q[2].pltfile, u"Café.plt"_s);
    // Swapping the two entries makes the program write both again. The coded one has to keep its
    // hex form although Unicode is off, since a plain form would lose a letter.
    MoveQueueEntryFirst(1, 2, q);
    EXPECT_TRUE(BytesEqual(utf + ansi, ReadBytes(folder + u"PLOTQUE.DAT"_s)));

    // The same entry as the oldest of a finished list that we rewrite keeps its bytes there too, and when it
    // falls off the end of the list its job file is found by its name and removed.
    WriteQueue(u"Café.plt"_s, "job");
    QByteArray history;
    // 998 plain entries and the coded one make 999, so the list has room for exactly one more
    // before the oldest falls off.
    for (int32_t i = 1; i <= QueueHistoryCapacity - 2; ++i)
        history += Entry(0, "H" + QByteArray::number(i), "H.TMP");
    WriteQueue(u"PLOTQUE.000"_s, history + utf);
    ASSERT_EQ(LoadPlotQueue(1, q), 2);
    // After the swap entry 2 is the plain COAT. It takes the last free place, and the coded entry
    // stays at the end of the list with its bytes unchanged.
    ASSERT_TRUE(FinishQueueEntry(1, q, 2, 2));
    PackPlotQueue(1, q);
    EXPECT_TRUE(ReadBytes(PlotQueueHistoryFileName(1)).endsWith(history + utf));
    quex none;
    queuerec e;
    e.name = u"NEW"_s;
    e.pltfile = u"N.TMP"_s;
    // The next entry pushes the coded one out. The queue file still holds an entry naming the same
    // job file, but the pending queue passed here is empty, and that is what decides whether the
    // file goes.
    ASSERT_TRUE(AddToQueueHistory(1, none, e));
    EXPECT_FALSE(QFile::exists(folder + u"Café.plt"_s));
}

TEST_F(QueueTest, LongerHistoryOfAnotherProgramDropsEveryJobFilePastTheList)
{
    // 1003 finished entries: those past the 999th name J1000.TMP to J1003.TMP. J1001.TMP is also named by a
    // kept finished entry and J1002.TMP by a pending one; the last entry's name leaves the folder.
    QByteArray history;
    // Four entries fall off once the new one is in: H1000 to H1003. Two of their job files are
    // still named by an entry that stays, and one lies outside the folder, which leaves J1000.TMP
    // to be deleted.
    for (int32_t i = 1; i <= 1003; ++i) {
        QByteArray file = "H.TMP";
        if (i == 7)
            file = "J1001.TMP";
        else if (i == 1003)
            file = "../J1003.TMP";
        else if (i >= 1000)
            file = "J" + QByteArray::number(i) + ".TMP";
        history += Entry(0, "H" + QByteArray::number(i), file);
    }
    WriteQueue(u"PLOTQUE.000"_s, history);
    // H.TMP is made as well: many kept entries name it, and the clean-up must leave it alone.
    for (const QString &file : {u"J1000.TMP"_s, u"J1001.TMP"_s, u"J1002.TMP"_s, u"H.TMP"_s})
        WriteQueue(file, "job");
    WriteFile(u"J1003.TMP"_s, "outside");
    WriteQueue(u"PLOTQUE.DAT"_s, Entry(0, "P", "J1002.TMP"));
    quex pending;
    ASSERT_EQ(LoadPlotQueue(1, pending), 1);

    queuerec e;
    e.name = u"NEW"_s;
    e.pltfile = u"N.TMP"_s;
    ASSERT_TRUE(AddToQueueHistory(1, pending, e));
    quex h;
    ASSERT_EQ(ReadPlotQueueFile(PlotQueueHistoryFileName(1), h, QueueHistoryCapacity), QueueHistoryCapacity);
    // The list was written back within its capacity, so reading it again leaves nothing out.
    EXPECT_FALSE(h.cut);
    EXPECT_EQ(h[1].name, u"NEW"_s);
    EXPECT_EQ(h[QueueHistoryCapacity].name, u"H999"_s);
    const struct {
        QString path;
        bool kept;
    } files[] = {
        {folder + u"J1000.TMP"_s, false}, {folder + u"J1001.TMP"_s, true}, {folder + u"J1002.TMP"_s, true},
        {folder + u"H.TMP"_s, true},      {Home() + u"J1003.TMP"_s, true},
    };
    for (const auto &f : files) {
        SCOPED_TRACE(f.path.toStdString());
        EXPECT_EQ(QFile::exists(f.path), f.kept);
    }
}

TEST_F(QueueTest, InterruptedWritesKeepEveryJobInOneOfTheTwoFiles)
{
    // The finished list is full and its oldest entry names "OLD.TMP", which nothing else names; the pending
    // queue holds "P". A file-size limit lets only the smaller of the two files be written.
    QByteArray history;
    // A full finished list of 1000 entries, and the pending list of 300, are far over the limit
    // set below: an entry such as P takes 14 + 84 + 7 = 105 bytes, so about 78 of them fit into
    // 8192.
    for (int32_t i = 1; i < QueueHistoryCapacity; ++i)
        history += Entry(0, "H" + QByteArray::number(i), "H.TMP");
    history += Entry(0, "OLDEST", "OLD.TMP");
    const QString historyPath = PlotQueueHistoryFileName(1);
    const QString queuePath = folder + u"PLOTQUE.DAT"_s;
    struct Case {
        const char *what;
        int32_t pending;   // entries of the pending queue, "P" the first
        bool historyFails; // else the queue's rewrite fails
    } cases[] = {
        {"the finished list cannot be written", 1, true},
        {"the queue cannot be rewritten", 300, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The list that is meant to fail is the long one, the other stays small enough to be
        // written.
        WriteQueue(u"PLOTQUE.000"_s, c.historyFails ? history : Entry(0, "H1", "H.TMP"));
        WriteQueue(u"OLD.TMP"_s, "job");
        QByteArray pending = Entry(0, "P", "P.TMP");
        for (int32_t i = 2; i <= c.pending; ++i)
            pending += Entry(0, "Q" + QByteArray::number(i), "Q.TMP");
        WriteQueue(u"PLOTQUE.DAT"_s, pending);
        const QByteArray historyBefore = ReadBytes(historyPath);
        quex q;
        ASSERT_EQ(LoadPlotQueue(1, q), c.pending);
        {
            // The limit holds within this block, so the checks after it and the files of the next
            // case are not touched by it.
            const FileSizeLimit limit(8192);
            Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok,
                                SubstStr(SysMsg(u"cm012"_s), c.historyFails ? historyPath : queuePath));
            // Finishing depends on the finished list alone and succeeds when just the queue cannot
            // be rewritten. That failure comes in PackPlotQueue. Writing the finished list first
            // is what keeps the job in at least one file.
            EXPECT_EQ(FinishQueueEntry(1, q, 1, 2), !c.historyFails);
            PackPlotQueue(1, q);
        }
        quex queue;
        quex finished;
        // The queue on disk has all its entries in both cases, and the first is still pending.
        ASSERT_EQ(LoadPlotQueue(1, queue), c.pending);
        EXPECT_EQ(queue[1].name, u"P"_s);
        EXPECT_EQ(queue[1].status, 0);
        ReadPlotQueueFile(historyPath, finished, QueueHistoryCapacity);
        if (c.historyFails) {
            // Not finished: the list still names the oldest job, whose file is still there.
            EXPECT_EQ(ReadBytes(historyPath), historyBefore);
            EXPECT_TRUE(QFile::exists(folder + u"OLD.TMP"_s));
        } else {
            // Finished but still pending: plotted twice at worst, never lost.
            ASSERT_EQ(finished.nque, 2);
            // The same job is now in both files: here with status 2, in the queue with status 0.
            EXPECT_EQ(finished[1].name, u"P"_s);
            EXPECT_EQ(finished[1].status, 2);
        }
    }
    // Without the limit the same finish drops the oldest entry and then its file.
    WriteQueue(u"PLOTQUE.000"_s, history);
    WriteQueue(u"PLOTQUE.DAT"_s, Entry(0, "P", "P.TMP"));
    quex q;
    LoadPlotQueue(1, q);
    // The queue holds this one job, so packing also removes the queue file.
    EXPECT_TRUE(FinishQueueEntry(1, q, 1, 2));
    PackPlotQueue(1, q);
    EXPECT_FALSE(QFile::exists(folder + u"OLD.TMP"_s));
    EXPECT_FALSE(QFile::exists(queuePath));
}

// A queue file that is there but cannot be read (a folder in its place; no read permission, unless root) is
// named and left as it is: a job appended would replace every job in it.
TEST_F(QueueTest, AppendToAQueueThatCannotBeReadWritesNothing)
{
    const QString file = folder + u"PLOTQUE.DAT"_s;
    // A folder with the name of the queue file exists but cannot be opened as a file. That must
    // not pass for a missing queue, which would be started anew.
    ASSERT_TRUE(QDir().mkpath(file));
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, SubstStr(SysMsg(u"cm011"_s), file));
    EXPECT_FALSE(AppendPlotJob(1, 0, u"X"_s, 1, 0, 0, 1, 1, 0, u"M.TMP"_s, {}));
    Dialogs().CheckAllUsed();
    EXPECT_TRUE(QFileInfo(file).isDir());
    // The name has to be free again, as the second half puts a real queue file there.
    QDir(file).removeRecursively();

    if (geteuid() == 0)
        return; // root reads whatever the rights say
    WriteQueue(u"PLOTQUE.DAT"_s, Entries(2));
    // Writing would be allowed and reading is not, so a program that went straight to writing
    // would succeed and lose the two jobs.
    ASSERT_TRUE(QFile::setPermissions(file, QFile::WriteOwner));
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, SubstStr(SysMsg(u"cm011"_s), file));
    EXPECT_FALSE(AppendPlotJob(1, 0, u"X"_s, 1, 0, 0, 1, 1, 0, u"M.TMP"_s, {}));
    // The test needs the right to read back before it can compare the bytes.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(ReadBytes(file), Entries(2));
}

TEST_F(QueueTest, UnreadableFinishedListLeavesTheEntryQueued)
{
    // The xx stands where a number belongs, so the finished list counts as damaged. Writing a new
    // one over it would lose its jobs.
    WriteQueue(u"PLOTQUE.000"_s, "    0  371 H\r\n    1  xx\r\n");
    WriteQueue(u"PLOTQUE.DAT"_s, Entries(2));
    quex q;
    ASSERT_EQ(LoadPlotQueue(1, q), 2);
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, SubstStr(SysMsg(u"cm011"_s), PlotQueueHistoryFileName(1)));
    EXPECT_FALSE(FinishQueueEntry(1, q, 2, 2));
    // The entry was not finished, so packing finds nothing to take out and both jobs stay.
    PackPlotQueue(1, q);
    EXPECT_EQ(ReadBytes(folder + u"PLOTQUE.DAT"_s), Entries(2));
}

TEST_F(QueueTest, UniqueJobFilesAndPaths)
{
    // Asking for a name also creates the file, which keeps the second call from giving the same
    // one.
    const QString a = NewQueueTempFile(1, u"M"_s);
    const QString b = NewQueueTempFile(1, u"M"_s);
    const QRegularExpression form(u"^M[0-9A-F]{4}\\.TMP$"_s);
    EXPECT_TRUE(form.match(FileNamePart(a)).hasMatch()) << a.toStdString();
    EXPECT_NE(a, b);
    // The stems have to differ as well as the full names, because a queued job keeps the stem and
    // changes the extension.
    EXPECT_NE(QFileInfo(a).completeBaseName(), QFileInfo(b).completeBaseName());
    EXPECT_TRUE(QFile::exists(a));
    EXPECT_EQ(DirOfPath(a), DirOfPath(folder + u"x"_s));
    EXPECT_EQ(TempPlotFileName(1, 7), folder + u"@@@WPLOT_1.7"_s);

    IOPlotParam io;
    ReadPlotterParams(1, io);
    io.PlotIgnoreQue = true;
    WritePlotterParams(1, io);
    // With this setting the queue file lies in the work folder instead of the plotter's queue
    // folder.
    EXPECT_EQ(PlotQueueFileName(1), AddBackslash(WorkDir) + u"PLOTQUE.DAT"_s);
}

TEST_F(QueueTest, EntryTextsAndTotals)
{
    lenformat mm; // millimetres without decimals
    mm.f = u"1.0"_s;
    mm.d = 1;
    quex q;
    // The marker number follows a slash for kinds 0 and 1 if it is not zero, and nsec follows a
    // dash. Kind 2 leaves its number out, kind 4 shows the file name without its folders, and an
    // unknown kind gives question marks. Blanks around a name are dropped.
    const struct {
        int32_t kind;
        const char *name;
        int32_t marknum, nsec;
        const char *list, *kindLine;
    } rows[] = {
        {0, " COAT ", 3, 0, "  1. Marker: COAT/3 (100 * 50) ", "marker : COAT/3 (100 * 50) "},
        {1, "COAT", 2, 4, "  2. Pieces: COAT/2 - 4 (100 * 50) ", "pieces : COAT/2 - 4 (100 * 50) "},
        {1, "COAT", 0, 0, "  3. Pieces: COAT (100 * 50) ", "pieces : COAT (100 * 50) "},
        {2, "COAT", 5, 0, "  4. Grades: COAT (100 * 50) ", "grades : COAT (100 * 50) "},
        {4, "C:\\PLOTS\\a.plt", 0, 0, "  5. a.plt (100 * 50) ", "file : a.plt (100 * 50) "},
        {9, "X", 0, 0, "  6. ???????????????? (100 * 50) ", "???????? : ???????? (100 * 50) "},
    };
    for (const auto &r : rows) {
        queuerec e;
        e.plttype = r.kind;
        e.name = QString::fromUtf8(r.name);
        e.marknum = r.marknum;
        e.nsec = uint16_t(r.nsec);
        e.d = 100;
        e.h = 50;
        e.l = 7;
        q.queue.push_back(e);
        ++q.nque;
    }
    for (int32_t i = 1; i <= q.nque; ++i) {
        SCOPED_TRACE(i);
        QString kindLine, listLine;
        QueueEntryDescription(i, q, kindLine, listLine, mm);
        EXPECT_EQ(listLine, QString::fromUtf8(rows[i - 1].list));
        EXPECT_EQ(kindLine, QString::fromUtf8(rows[i - 1].kindLine));
    }
    // Two of the six entries are chosen, each with d 100 and l 7, so the totals are 200 and 14.
    q[2].selected = q[5].selected = true;
    float l = 0;
    const QString total = SelectedQueueTotals(q, l, mm);
    EXPECT_EQ(l, 14.0f);
    EXPECT_TRUE(total.startsWith(u"200"_s)) << total.toStdString();
}

// A grades job of two pieces in two sizes.
plotgrade TwoPieceGrades()
{
    // Sizes and pieces count from 1. The first piece has a component number and an article name
    // and the second has neither, so the written file shows both the filled and the empty form.
    plotgrade pg;
    pg.dl = 1000.5f;
    pg.hl = 800.25f;
    pg.l = 5000;
    pg.model = u"COAT"_s;
    pg.name1 = u"A"_s;
    pg.name2 = u"B"_s;
    pg.ndt = 2;
    pg.sz = 2;
    pg.bsize = 1;
    pg.ds[1] = {1, u"44"_s, u"44a"_s, u"1"_s};
    pg.ds[2] = {2, u"46"_s, u"46a"_s, u"2"_s};
    pg.d[1].cdet = 1;
    pg.d[1].ndet = 2;
    pg.d[1].detname = u"Front"_s;
    pg.d[1].xp = 100;
    pg.d[1].yp = 50;
    pg.d[1].ccomp = 1;
    pg.d[1].compname = u"Main"_s;
    pg.d[1].artname = u"A1"_s;
    pg.d[2].cdet = 2;
    pg.d[2].ndet = 1;
    pg.d[2].detname = u"Back"_s;
    pg.d[2].xp = 300.5f;
    pg.d[2].yp = 60;
    pg.d[2].compname = u"Main"_s;
    return pg;
}

// The file that these grades give: sizes of the job with format and Unicode flag, five name lines,
// then the line with pieces, sizes, base size and length. After it come three lines for each size,
// one line for each piece, one for each position with its component, and the article names.
const QByteArray GradesHeader = "   1000.5000    800.2500  371  0\r\n"
                                "COAT\r\nA\r\nB\r\n\r\n\r\n"
                                "2    2     1   5000.0000\r\n"
                                "    1 44\r\n44a\r\n1\r\n"
                                "    2 46\r\n46a\r\n2\r\n"
                                "1    2 Front\r\n"
                                "2    1 Back\r\n"
                                "    100.0000     50.0000   1 Main\r\n"
                                "    300.5000     60.0000   0 Main\r\n"
                                "A1\r\n\r\n";

TEST_F(QueueTest, GradesJobIsWrittenQueuedAndReadBack)
{
    plotgrade pg = TwoPieceGrades();
    TGradeFile f;
    // True asks for the job to be queued, but that happens when the file is closed. Until then it
    // has a temporary name, which is put into pg.filename.
    ASSERT_TRUE(CreateGradePlotFile(1, f, pg, true));
    EXPECT_TRUE(QRegularExpression(u"^G[0-9A-F]{4}\\.TMP$"_s).match(FileNamePart(pg.filename)).hasMatch());
    EXPECT_EQ(pg.csz, 2);
    const QString temp = pg.filename;
    ASSERT_TRUE(CloseGradePlotFile(1, f, pg));
    // Queued, the file has a name of its own: its stem, and the extension of a grades job.
    EXPECT_EQ(pg.filename, folder + QFileInfo(temp).completeBaseName() + u".GRD"_s);
    EXPECT_FALSE(QFile::exists(temp));
    EXPECT_TRUE(BytesEqual(GradesHeader, ReadBytes(pg.filename)));

    quex q;
    ASSERT_EQ(LoadPlotQueue(1, q), 1);
    EXPECT_EQ(q[1].plttype, 2);
    EXPECT_EQ(q[1].name, u"COAT"_s);
    EXPECT_EQ(q[1].marknum, 2);
    EXPECT_EQ(q[1].pltfile, FileNamePart(pg.filename));
    EXPECT_EQ(q[1].l, 5000.0f);
    // One comment for each size, with the name of the size in it.
    ASSERT_EQ(q[1].ncomment, 2);
    EXPECT_EQ(q[1].comment[1].size, u"46"_s);

    TDataTextReader t;
    plotgrade back;
    ASSERT_TRUE(ReadGradeFile(pg.filename, t, back));
    EXPECT_EQ(back.ndt, 2);
    EXPECT_EQ(back.sz, 2);
    EXPECT_EQ(back.bsize, 1);
    EXPECT_EQ(back.l, 5000.0f);
    EXPECT_EQ(back.name2, u"B"_s);
    EXPECT_EQ(back.ds[2].size1, u"46a"_s);
    EXPECT_EQ(back.d[2].xp, 300.5f);
    EXPECT_EQ(back.d[1].artname, u"A1"_s);
    // The file has no place for this count: creating set it to 2 in the other record, and reading
    // leaves it at 0.
    EXPECT_EQ(back.csz, 0);
}

TEST_F(QueueTest, SizeTextsOfAGradesJobKeepTheirLetters)
{
    // The two partial size names are plain text in the system code page, whether Unicode is on or not.
    for (const bool unicode : {false, true}) {
        SCOPED_TRACE(unicode ? "unicode" : "ansi");
        UnicodeModels = unicode;
        plotgrade pg = TwoPieceGrades();
        pg.ds[1].size1 = u"рост 170"_s;
        pg.ds[1].size2 = u"обхват 96"_s;
        pg.sz = 1;
        TGradeFile f;
        ASSERT_TRUE(CreateGradePlotFile(1, f, pg, false));
        auto piece = PolygonPiece(Rect(100, 50), 1);
        // Ties the piece to the first size of the job, from which its size texts are taken when it
        // is read back.
        piece->size = 1;
        WriteGradePieceLine(f, *piece, 1, 1, 300);
        ASSERT_TRUE(CloseGradePlotFile(1, f, pg));
        // One byte for each letter in both rounds. The coding of names does not reach these two
        // lines, and a reader that expected hex codes here would garble them.
        EXPECT_TRUE(ReadBytes(pg.filename).contains("\r\n\xF0\xEE\xF1\xF2 170\r\n\xEE\xE1\xF5\xE2\xE0\xF2 96\r\n"));

        TDataTextReader t;
        plotgrade back;
        ASSERT_TRUE(ReadGradeFile(pg.filename, t, back));
        EXPECT_EQ(back.ds[1].size1, u"рост 170"_s);
        EXPECT_EQ(back.ds[1].size2, u"обхват 96"_s);
        auto read = std::make_unique<DetRec>();
        // Goes on with the reader that ReadGradeFile left behind the header, so the order of the
        // two calls matters.
        ASSERT_TRUE(ReadGradePiece(t, *read, 1, back));
        EXPECT_EQ(read->size1, u"рост 170"_s);
        VarValue v;
        // Takes the file by its name and needs no open reader, so it has to find the piece and its
        // size by itself.
        ASSERT_TRUE(GradePieceVarValue(pg.filename, 1, v));
        EXPECT_EQ(v.size2, u"обхват 96"_s);
    }
}

TEST_F(QueueTest, InscriptionValuesOfAGradesPiece)
{
    plotgrade pg = TwoPieceGrades();
    TGradeFile f;
    ASSERT_TRUE(CreateGradePlotFile(1, f, pg, false));
    ASSERT_TRUE(CloseGradePlotFile(1, f, pg));
    VarValue v;
    // The piece number selects the name, the component and the article, while the size texts come
    // from the sizes of the whole job.
    ASSERT_TRUE(GradePieceVarValue(pg.filename, 1, v));
    EXPECT_EQ(v.model, u"COAT"_s);
    EXPECT_EQ(v.name2, u"B"_s);
    // More than one size: first and last joined, no base size.
    EXPECT_EQ(v.sizestr, u"44-46"_s);
    EXPECT_EQ(v.size1, u"44a-46a"_s);
    EXPECT_EQ(v.sizen, 1);
    EXPECT_EQ(v.basesize, 0);
    EXPECT_EQ(v.detstr, u"Front"_s);
    EXPECT_EQ(v.deti, 1);
    EXPECT_EQ(v.nofdet, 2);
    EXPECT_EQ(v.comp, u"Main"_s);
    EXPECT_EQ(v.artname, u"A1"_s);
    EXPECT_EQ(v.tpe, 1);
    EXPECT_FALSE(QFile::exists(folder + u"PLOTQUE.DAT"_s)); // not asked to queue

    // With a single size the text is that size alone, 44 and not a range, and the base size is
    // filled in.
    pg.sz = 1;
    TGradeFile one;
    ASSERT_TRUE(CreateGradePlotFile(1, one, pg, false));
    ASSERT_TRUE(CloseGradePlotFile(1, one, pg));
    ASSERT_TRUE(GradePieceVarValue(pg.filename, 2, v));
    EXPECT_EQ(v.sizestr, u"44"_s);
    EXPECT_EQ(v.basesize, 1);
    EXPECT_EQ(v.detstr, u"Back"_s);
    // A file that is not there gives false without a message box.
    EXPECT_FALSE(GradePieceVarValue(folder + u"none.TMP"_s, 1, v));
}

TEST_F(QueueTest, InscriptionValuesOfAMarkerPiece)
{
    // Two pieces of one pattern of complect 1: the second mirrored-flagged, paired right, in set 30; a group
    // piece takes its complect but no pattern values.
    auto fm = std::make_unique<fullmark>();
    ClearMarker(*fm, true);
    fm->frame.LONumb = 7;
    fm->frame.a.artname = u" Tweed "_s;
    fm->frame.nc = 1;
    // Complects count from 1, and the pieces refer to this one by objcomp. Some of its texts have
    // blanks around them, which the values must not show.
    markcomp &c = fm->compl_[1];
    c.md.name = u"COAT "_s;
    c.m2 = u"B"_s;
    c.sizename = u" 48 "_s;
    c.size1 = u"48a"_s;
    c.CSize = 3;
    c.BSize = 2;
    auto det = PolygonPiece(Rect(100, 50), 11);
    const int32_t d = AddPattern(*fm, *det, 1);
    fm->pattn[1].detname = u"Front"_s;
    fm->pattn[1].cdet = 4;
    fm->pattn[1].N0 = 2;
    fm->pattn[1].compname = u"Main"_s;
    fm->descr[d].kx = 1.5f;
    fm->descr[d].objcomp = 1;
    PlacePiece(*fm, d, 60, 30);
    const int32_t b = PlacePiece(*fm, d, 200, 30);
    fm->markr[b].mLR = 0b100;
    // Above 26 the letters start again: 30 - 26 = 4 gives d. The value 53 used further down is
    // past 2 * 26 and gives no letter, just the number.
    fm->markr[b].idc = 30;
    fm->markr[b].ori = -1;
    // A descriptor made by hand without a pattern: raising nt makes room for it, and the file flag
    // and bit 9 mark it as a group.
    const int32_t g = ++fm->frame.nt;
    fm->descr[g].objcomp = 1;
    fm->descr[g].objfile = 1;
    SetBitW(fm->descr[g].wrd0, 9);
    PlacePiece(*fm, g, 300, 30);

    VarValue v;
    MarkerPieceVarValue(*fm, b, v);
    EXPECT_EQ(v.deti, b);
    EXPECT_EQ(v.mn, 7);
    EXPECT_EQ(v.tpe, 1);
    EXPECT_EQ(v.model, u"COAT"_s);
    EXPECT_EQ(v.name2, u"B"_s);
    EXPECT_EQ(v.sizestr, u"48"_s);
    EXPECT_EQ(v.size1, u"48a"_s);
    EXPECT_EQ(v.sizen, 3);
    EXPECT_EQ(v.basesize, 2);
    EXPECT_EQ(v.detstr, u"Front"_s);
    EXPECT_EQ(v.detn, 4);
    EXPECT_EQ(v.nofdet, 2);
    EXPECT_EQ(v.compn, 1);
    EXPECT_EQ(v.comp, u"Main"_s);
    // The area of the outline, 100 * 50.
    EXPECT_FLOAT_EQ(v.square, 5000);
    EXPECT_EQ(v.artname, u"Tweed"_s);
    EXPECT_EQ(v.ori, -1);
    EXPECT_EQ(v.packn, 30);
    EXPECT_EQ(v.pack, u"d"_s);
    // No layout mode: the pair flags stay off; no shrinkage: no factors.
    EXPECT_FALSE(v.dlt);
    EXPECT_FALSE(v.drt);
    EXPECT_EQ(v.kx, 0.0f);

    // The layout mode lets the pair flags through, and bit 10 lets the shrinkage factor through.
    // The piece carried both before, but they were held back.
    fm->frame.a.ia = 1;
    SetBitW(fm->frame.a.ia1, 10);
    fm->markr[b].idc = 53;
    MarkerPieceVarValue(*fm, b, v);
    EXPECT_TRUE(v.dlt);
    EXPECT_FALSE(v.drt);
    EXPECT_EQ(v.kx, 1.5f);
    EXPECT_EQ(v.packn, 53);
    EXPECT_TRUE(v.pack.isEmpty());

    // Position 3 is the group piece: the model comes from its complect, and the texts and numbers
    // of a pattern stay empty.
    MarkerPieceVarValue(*fm, 3, v);
    EXPECT_EQ(v.model, u"COAT"_s);
    EXPECT_TRUE(v.detstr.isEmpty());
    EXPECT_EQ(v.nofdet, 0);

    // Position 0 names no piece: only the marker's values.
    MarkerPieceVarValue(*fm, 0, v);
    EXPECT_EQ(v.mn, 7);
    EXPECT_TRUE(v.model.isEmpty());
}

TEST_F(QueueTest, OlderGradesFilesRead)
{
    // 199: no size1/size2 lines; 108: no component fields (and no article names).
    WriteQueue(u"G199.TMP"_s, "   10.0   20.0  199\r\nCOAT\r\nA\r\nB\r\nC\r\nD\r\n1 1 1 5.0\r\n    3 48\r\n"
                              "1    2 Front\r\n  1.0  2.0   4 Main\r\n");
    // This form has one name line instead of five, and its count line has two numbers: pieces and
    // sizes.
    WriteQueue(u"G108.TMP"_s, "   10.0   20.0  108\r\nCOAT\r\n1 1\r\n    3 48\r\n1    2 Front\r\n  1.0  2.0\r\n");
    TDataTextReader t;
    plotgrade pg;
    ASSERT_TRUE(ReadGradeFile(folder + u"G199.TMP"_s, t, pg));
    EXPECT_EQ(pg.name4, u"D"_s);
    EXPECT_EQ(pg.ds[1].sizename, u"48"_s);
    EXPECT_TRUE(pg.ds[1].size1.isEmpty());
    EXPECT_EQ(pg.d[1].detname, u"Front"_s);
    EXPECT_EQ(pg.d[1].ccomp, 4);
    EXPECT_EQ(pg.d[1].compname, u"Main"_s);
    EXPECT_TRUE(pg.d[1].artname.isEmpty());

    TDataTextReader t2;
    // Reads into the record already filled from the other file. The empty names and zeros below
    // show that nothing of the first job is left in it.
    ASSERT_TRUE(ReadGradeFile(folder + u"G108.TMP"_s, t2, pg));
    EXPECT_TRUE(pg.name1.isEmpty());
    EXPECT_EQ(pg.bsize, 0);
    EXPECT_EQ(pg.sz, 1);
    EXPECT_EQ(pg.d[1].ndet, 2);
    EXPECT_EQ(pg.d[1].yp, 2.0f);
    EXPECT_EQ(pg.d[1].ccomp, 0);
    EXPECT_TRUE(pg.d[1].compname.isEmpty());
}

TEST_F(QueueTest, GradesFileThatCannotBeCreatedQueuesNothing)
{
    IOPlotParam io;
    ReadPlotterParams(1, io);
    io.PlotQueDir = Home() + u"missing/"_s;
    WritePlotterParams(1, io);
    plotgrade pg = TwoPieceGrades();
    TGradeFile f;
    Dialogs().ExpectBox(TMsgKind::Error);
    EXPECT_FALSE(CreateGradePlotFile(1, f, pg, true));
    // An empty name tells that there is no file. The missing folder is not created either.
    EXPECT_TRUE(pg.filename.isEmpty());
    EXPECT_FALSE(QFile::exists(Home() + u"missing"_s));
}

// Two pieces laid out for plotting: 100 x 50 at (60, 30) and 200 x 40 at (300, 100), one complect.
std::unique_ptr<fullmark> PiecesMarker()
{
    // The plotting tests rely on these places: the pieces lie apart, and the second one reaches
    // furthest to the right and furthest up.
    auto fm = EmptyMarker(1500);
    fm->frame.md.name = u"COAT"_s;
    const int32_t a = AddPattern(*fm, *PolygonPiece(Rect(100, 50), 1), 1);
    const int32_t b = AddPattern(*fm, *PolygonPiece(Rect(200, 40), 2), 1);
    PlacePiece(*fm, a, 60, 30);
    PlacePiece(*fm, b, 300, 100);
    fm->frame.nc = 1;
    fm->compl_[1].md.name = u"COAT"_s;
    fm->compl_[1].sizename = u"48"_s;
    return fm;
}

TEST_F(QueueTest, PiecesMarkerIsQueuedWithItsExtentsLengthAndComplects)
{
    auto fm = PiecesMarker();
    ASSERT_TRUE(QueueMarkerJob(1, *fm, u"COAT"_s, 4, 0, 1));
    quex q;
    ASSERT_EQ(LoadPlotQueue(1, q), 1);
    EXPECT_EQ(q[1].plttype, 1);
    EXPECT_EQ(q[1].marknum, 4);
    // The extents come from the far sides of the second piece: 300 + 200 / 2 = 400 and 100 + 40 /
    // 2 = 120.
    EXPECT_NEAR(q[1].d, 400, 0.5);
    EXPECT_NEAR(q[1].h, 120, 0.5);
    // The length is the sum of both outlines: 2 * (100 + 50) = 300 and 2 * (200 + 40) = 480.
    EXPECT_NEAR(q[1].l, 300 + 480, 0.5);
    ASSERT_EQ(q[1].ncomment, 1);
    EXPECT_EQ(q[1].comment[0].size, u"48"_s);
    const QString file = folder + q[1].pltfile;
    EXPECT_TRUE(QRegularExpression(u"^M[0-9A-F]{4}\\.MRK$"_s).match(q[1].pltfile).hasMatch())
        << file.toStdString();
    // The job file was first made under a temporary name, and once it is queued nothing of that
    // name may be left.
    EXPECT_EQ(QDir(folder).entryList({u"*.TMP"_s}), QStringList());
    auto back = std::make_unique<fullmark>();
    ASSERT_TRUE(ReadMarkerFile(*back, file));
    EXPECT_EQ(back->frame.nn, 2);
}

TEST_F(QueueTest, MarkerFileOfAJobThatWasNotQueuedIsRemoved)
{
    // The queue is full, so the marker file can be made but the job is refused. Nothing else would
    // name that file later, which is why it has to go.
    WriteQueue(u"PLOTQUE.DAT"_s, Entries(PlotQueueCapacity));
    auto fm = PiecesMarker();
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, u"full"_s);
    EXPECT_FALSE(QueueMarkerJob(1, *fm, u"COAT"_s, 4, 0, 1));
    EXPECT_EQ(QDir(folder).entryList({u"M*"_s}).size(), 0);
}

// The name a queued job's file would take holds a file of another job: the file takes another name and the
// other stays as it was. A job that is refused keeps its temporary name, and nothing of a kept name is left.
TEST_F(QueueTest, AQueuedJobFileNeverTakesANameThatIsThere)
{
    plotgrade pg = TwoPieceGrades();
    TGradeFile f;
    // Not queued on closing, so the file keeps its temporary name and the test can occupy the name
    // that queuing would give it.
    ASSERT_TRUE(CreateGradePlotFile(1, f, pg, false));
    ASSERT_TRUE(CloseGradePlotFile(1, f, pg));
    const QString temp = pg.filename;
    const QString taken = QFileInfo(temp).completeBaseName() + u".GRD"_s;
    WriteQueue(taken, "another job");
    ASSERT_TRUE(QueueGradeJob(1, pg));
    EXPECT_TRUE(QRegularExpression(u"^G[0-9A-F]{4}\\.GRD$"_s).match(FileNamePart(pg.filename)).hasMatch());
    // A new name of the same form was chosen, pg.filename follows it, and the queue entry names
    // that file too.
    EXPECT_NE(FileNamePart(pg.filename), taken);
    EXPECT_EQ(ReadBytes(folder + taken), "another job");
    EXPECT_FALSE(QFile::exists(temp));
    EXPECT_TRUE(BytesEqual(GradesHeader, ReadBytes(pg.filename)));
    quex q;
    ASSERT_EQ(LoadPlotQueue(1, q), 1);
    EXPECT_EQ(q[1].pltfile, FileNamePart(pg.filename));

    WriteQueue(u"PLOTQUE.DAT"_s, Entries(PlotQueueCapacity));
    const QStringList before = QDir(folder).entryList(QDir::Files);
    plotgrade refused = TwoPieceGrades();
    TGradeFile g;
    ASSERT_TRUE(CreateGradePlotFile(1, g, refused, false));
    ASSERT_TRUE(CloseGradePlotFile(1, g, refused));
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, u"full"_s);
    EXPECT_FALSE(QueueGradeJob(1, refused));
    Dialogs().CheckAllUsed();
    EXPECT_TRUE(QFile::exists(refused.filename));
    // The refused job adds one file to the folder, its own temporary one. A file left under a kept
    // name would make the lists differ.
    QStringList expected = before + QStringList{FileNamePart(refused.filename)};
    expected.sort();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), expected);
}

// No job file can be made in the queue folder: the grades and the marker job each name the folder and why
// (a file in the folder's place, or no folder at all), never a stand-in file name, and nothing is queued.
TEST_F(QueueTest, AJobFileThatCannotBeMadeNamesTheFolderAndWhy)
{
    // Each case ruins the folder in its own way and names the message that gives the reason. The
    // second case first clears away the file that the first one put in the folder's place.
    const struct {
        const char *name;
        const char *reason;
        std::function<void()> spoil;
    } cases[] = {
        {"a file in the folder's place", "cmerrnotdir",
         [this] {
             QDir(folder).removeRecursively();
             // The folder name ends in a slash, and without it the same path can be made as a
             // file.
             QFile f(folder.chopped(1));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         }},
        {"no folder", "cmerrnofolder",
         [this] {
             QFile::remove(folder.chopped(1));
             QDir(folder).removeRecursively();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil();
        const QString text = SubstStr(PlotterMsg(u"plt49"_s), folder) + u'\n' +
                             SubstStr(SysMsg(u"cmerrreason"_s), SysMsg(QLatin1String(c.reason)));
        plotgrade pg;
        TGradeFile f;
        Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, text);
        EXPECT_FALSE(CreateGradePlotFile(1, f, pg, true));
        Dialogs().CheckAllUsed();
        // Elsewhere a part of the text is enough for an expected box, so the whole text is
        // compared here once more. This rules out an added file name.
        EXPECT_EQ(Dialogs().Boxes().back().text, text);
        auto fm = PiecesMarker();
        Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, text);
        EXPECT_FALSE(QueueMarkerJob(1, *fm, u"COAT"_s, 4, 0, 1));
        Dialogs().CheckAllUsed();
        EXPECT_EQ(Dialogs().Boxes().back().text, text);
    }
}

TEST_F(QueueTest, GradesFileOfAJobThatWasNotQueuedIsRemoved)
{
    struct Case {
        const char *name;
        bool folderInQueuesPlace; // otherwise a full queue
    };
    for (const Case c : {Case{"full queue", false}, Case{"a folder in the queue file's place", true}}) {
        SCOPED_TRACE(c.name);
        const QString queue = folder + u"PLOTQUE.DAT"_s;
        if (c.folderInQueuesPlace) {
            // The first case leaves a real queue file behind, and the folder cannot be made while
            // it is there.
            QFile::remove(queue);
            ASSERT_TRUE(QDir().mkpath(queue));
            Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, SubstStr(SysMsg(u"cm011"_s), queue));
        } else {
            WriteQueue(u"PLOTQUE.DAT"_s, Entries(PlotQueueCapacity));
            Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, u"full"_s);
        }
        plotgrade pg = TwoPieceGrades();
        TGradeFile f;
        // Creating succeeds in both cases, since the queue is first touched when the file is
        // closed.
        ASSERT_TRUE(CreateGradePlotFile(1, f, pg, true));
        EXPECT_FALSE(CloseGradePlotFile(1, f, pg));
        Dialogs().CheckAllUsed();
        EXPECT_EQ(QDir(folder).entryList({u"G*"_s}).size(), 0);
        EXPECT_EQ(QFileInfo(queue).isDir(), c.folderInQueuesPlace) << "the queue left as it was";
        QDir(queue).removeRecursively();
    }
}

// Three nests: 100 x 300, 200 x 100 and 150 x 150, in their own coordinates.
plotgrade ThreeNests()
{
    plotgrade pg;
    pg.ndt = 3;
    // Each row holds left, right, lower and upper limit, in the order in which the loop takes
    // them. None of the nests starts at the same point, so a layout that used the coordinates as
    // they are would miss the expected places.
    const float boxes[3][4] = {{-50, 50, 0, 300}, {0, 200, -50, 50}, {-75, 75, -75, 75}};
    for (int32_t k = 1; k <= 3; ++k) {
        pltgradedet &g = pg.d[size_t(k)];
        g.nde = 10 + k;
        g.xi = boxes[k - 1][0];
        g.xa = boxes[k - 1][1];
        g.yi = boxes[k - 1][2];
        g.ya = boxes[k - 1][3];
    }
    return pg;
}

TEST_F(QueueTest, GradeNestsAreLaidSideBySide)
{
    // Columns across the 400 mm width with 10 mm gaps: the tall nest alone, then the other two stacked
    // at x = 110; the nests' own coordinates do not matter, only their extents.
    plotgrade pg = ThreeNests();
    calcgrdparam prm;
    prm.GradeListY = 400;
    prm.GradeDY = 10;
    BuildMarkerFromGrades(pg, prm);
    // Each row is centre x, centre y, length and height. The second nest does not fit above the
    // first, as 300 + 10 + 100 is over 400, so it starts a column at 100 + 10 = 110. The third
    // goes above it from 110 to 260, with its centre at 110 + 75 = 185.
    const float expected[3][4] = {{50, 150, 100, 300}, {210, 50, 200, 100}, {185, 185, 150, 150}};
    for (int32_t k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        const pltgradedet &g = pg.d[size_t(k)];
        EXPECT_NEAR(g.xp, expected[k - 1][0], 0.01);
        EXPECT_NEAR(g.yp, expected[k - 1][1], 0.01);
        EXPECT_EQ(g.dl, expected[k - 1][2]);
        EXPECT_EQ(g.hl, expected[k - 1][3]);
    }
    // The second column ends at 110 + 200 = 310, and the first nest is the highest with 300.
    EXPECT_NEAR(pg.dl, 310, 0.01);
    EXPECT_NEAR(pg.hl, 300, 0.01);

    // A nest taller than the smallest width makes the marker as wide as itself.
    pg = ThreeNests();
    prm.GradeListY = 100;
    // The third nest now reaches from -75 to 400, which makes 475 and is more than the width of
    // 100.
    pg.d[3].ya = 400;
    BuildMarkerFromGrades(pg, prm);
    EXPECT_NEAR(pg.hl, 475, 0.01);
}

} // namespace
