/*
 * Checks how the status file of a model is read and written, and how the locks kept in it are
 * tested, taken and released. Most tests write a status through WriteModStatus, SetModelLock or
 * SaveModelRec and read it back into another modelnamer, so that the file on disk is what gets
 * judged. The computer name comes from the environment and the user from CurrentUserIndex, so a
 * test plays several computers or users by changing these between calls. Two tests use real
 * concurrency, one with a thread against a held folder lock and one with forked processes, because
 * checking and taking a lock must be one step.
 */
#include "d_datatext.h"
#include "d_modstat.h"
#include "model_fixture.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{

// The tests start as computer PC-HERE; PC-THERE stands for the other one.
class ModStatusTest : public ModelFileTest
{
protected:
    // A model folder in the base, with no status file yet.
    modelnamer EmptyModel(const QString &name)
    {
        // WriteModStatus returns false for a model without a folder and does not create it, so the
        // folder has to exist before a status is written.
        QDir().mkpath(Base() + "/" + name + ".$");
        return Namer(name);
    }
    // Changes the environment of the whole process: calls made afterwards act as this computer,
    // whichever modelnamer they get.
    static void SetComputer(const char *name) { qputenv("KORVANTI_COMPUTERNAME", name); }
};

} // namespace

TEST_F(ModStatusTest, StatusFilesOfEveryVersionRead)
{
    // status/: one model folder per version; S354 is written in Unicode mode with a Cyrillic name and
    // computer; OLD has only the "@@I" file of older programs.
    struct Case {
        const char *name;
        QString modelname;
        int32_t baseszx, ndet;
        uint16_t status;
        int32_t lastdate;
        QString lockingcomp;
        uint16_t locktype;
        QString lockingmodl, lockingmark, lockprogid;
        int32_t caduserx;
    } cases[] = {
        {"S191", "Model 191", 3, 12, 0, 0, "", 0, "", "", "", 0},
        {"S229", "Model 229", 2, 5, 16, 20000000, "PC-A", 0, "", "", "", 0},
        {"S324", "Model 324", 1, 4, 0, 30000000, "PC-B", 2, "", "PC-B", "KRVMARK", 0},
        {"S354", QString::fromUtf8("Модель 354"), 2, 3, 0, 40000000, QString::fromUtf8("ПК-1"), 3,
         QString::fromUtf8("ПК-1"), QString::fromUtf8("ПК-1"), "KRVTECHN", 4},
        {"OLD", "Old model", 1, 2, 0, 20000001, "", 0, "", "", "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        modelnamer namer = Namer(c.name);
        // The model is read in place from the test data, for example
        // pattern/status/S354.$/S354.inf.
        namer.cpath = DataPath("pattern/status");
        // Values that no case expects: where a version has no such field the reader must set 0,
        // and a field left untouched would show up as 99.
        namer.status = 99;
        namer.caduserx = 99;
        QString text;
        ReadModStatus(namer, true, text);
        EXPECT_FALSE(namer.errx);
        EXPECT_EQ(text, c.modelname);
        EXPECT_EQ(namer.modelname, c.modelname);
        EXPECT_EQ(namer.baseszx, c.baseszx);
        EXPECT_EQ(namer.ndet, c.ndet);
        EXPECT_EQ(namer.status, c.status);
        // A 0 in the table means that no fixed date can be expected, as for S191; the date of a
        // file depends on when it was put on this disk, so the test asks just for a date other
        // than 0.
        if (c.lastdate != 0) {
            EXPECT_EQ(namer.lastdate, c.lastdate);
        } else { // taken from the file's own date
            EXPECT_NE(namer.lastdate, 0);
        }
        EXPECT_EQ(namer.lockingcomp, c.lockingcomp);
        EXPECT_EQ(namer.locktype, c.locktype);
        EXPECT_EQ(namer.lockingmodl, c.lockingmodl);
        EXPECT_EQ(namer.lockingmark, c.lockingmark);
        EXPECT_EQ(namer.lockprogid, c.lockprogid);
        EXPECT_EQ(namer.caduserx, c.caduserx);
    }
}

// A model with no status file sets errx, yet it counts as unlocked for all four kinds of check.
// The glyph state is then -1, which differs from the 0 of a free model with a status.
TEST_F(ModStatusTest, ModelWithoutStatusIsFreeAndHasNoStatus)
{
    modelnamer namer = EmptyModel("FREE");
    // Old text must not survive a failed read; the reader has to empty it.
    QString text = "old";
    ReadModStatus(namer, true, text);
    EXPECT_TRUE(namer.errx);
    EXPECT_EQ(text, "");
    for (int kind : {1, 2, 3, 4})
        EXPECT_FALSE(CheckModelLock(namer, true, kind, "P"));
    EXPECT_EQ(ModelLockGlyph(namer, false), -1);
}

TEST_F(ModStatusTest, LockMatrix)
{
    // The status file holds the lock; this computer is PC-HERE, the other PC-THERE; the program asking is P.
    struct Case {
        const char *name;
        uint16_t locktype;
        const char *comp, *modl, *mark, *progid;
        // What the rows show: kind 1 reports a model lock unless this computer and the asking
        // program hold it, kind 2 a marker lock, kind 3 that comp is another computer, kind 4 a
        // model lock whoever holds it. In "model here, marker there" program P asks about its own
        // model lock, so kind 1 is false, while the marker makes kinds 2 and 3 true. An empty comp
        // makes all four false even with both lock bits set.
        bool kind1, kind2, kind3, kind4;
    } cases[] = {
        {"model lock here, same program", 1, "PC-HERE", "PC-HERE", "", "P", false, false, false, true},
        {"model lock here, other program", 1, "PC-HERE", "PC-HERE", "", "Q", true, false, false, true},
        {"model lock there", 1, "PC-THERE", "PC-THERE", "", "Q", true, false, true, true},
        {"marker lock here", 2, "PC-HERE", "", "PC-HERE", "P", false, true, false, false},
        {"marker lock there", 2, "PC-THERE", "", "PC-THERE", "Q", false, true, true, false},
        {"both there", 3, "PC-THERE", "PC-THERE", "PC-THERE", "Q", true, true, true, true},
        {"model here, marker there", 3, "PC-THERE", "PC-HERE", "PC-THERE", "P", false, true, true, true},
        {"old file: computer only", 0, "PC-THERE", "", "", "", false, false, true, false},
        {"lock bits without a computer", 3, "", "PC-THERE", "PC-THERE", "Q", false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        modelnamer writer = EmptyModel("LOCK");
        writer.lockingmodl = c.modl;
        writer.lockingmark = c.mark;
        writer.lockprogid = c.progid;
        ASSERT_TRUE(WriteModStatus(writer, 1, 1, 0, c.locktype, c.comp, "Lock"));
        const bool expected[] = {c.kind1, c.kind2, c.kind3, c.kind4};
        for (int kind = 1; kind <= 4; ++kind) {
            SCOPED_TRACE(kind);
            // Each kind gets a new namer, so that its answer comes from the status file and not
            // from fields filled by the check before.
            modelnamer namer = Namer("LOCK");
            EXPECT_EQ(CheckModelLock(namer, false, kind, "P"), expected[kind - 1]);
        }
    }
    modelnamer temp = Namer("LOCK");
    temp.tempmodel = true;
    EXPECT_FALSE(CheckModelLock(temp, false, 3, "P"));
}

TEST_F(ModStatusTest, LockWarningNamesTheHolderAndProgram)
{
    modelnamer writer = EmptyModel("WARN");
    writer.lockingmodl = "PC-THERE";
    writer.lockprogid = "KRVGRAPH";
    ASSERT_TRUE(WriteModStatus(writer, 1, 1, 0, 1, "PC-THERE", "Warn"));
    // The box has to be announced before the call that shows it. The second argument of
    // CheckModelLock, true here and false in LockMatrix, asks for the warning.
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, "PC-THERE (KRVGRAPH)");
    modelnamer namer = Namer("WARN");
    EXPECT_TRUE(CheckModelLock(namer, true, 1, "P"));
}

TEST_F(ModStatusTest, SetLockTakesItAndRefusesAnotherComputer)
{
    modelnamer namer = EmptyModel("SET");
    namer.lastdate = 12345;
    ASSERT_TRUE(WriteModStatusOf(namer));
    ASSERT_TRUE(SetModelLock(namer, 1, "KRVTECHN"));
    // SetModelLock updates the caller's namer as well as the file; the file is checked next
    // through a second namer.
    EXPECT_EQ(namer.lockingcomp, "PC-HERE");

    modelnamer read = Namer("SET");
    QString text;
    ReadModStatus(read, false, text);
    EXPECT_EQ(read.locktype, ModelLockBit);
    EXPECT_EQ(read.lockingmodl, "PC-HERE");
    EXPECT_EQ(read.lockprogid, "KRVTECHN");
    // Taking a lock is no change of the model: its date stays.
    const int32_t date = read.lastdate;
    SetComputer("PC-THERE");
    // This namer has not read the status, so the refusal must come from what SetModelLock finds in
    // the file. The marker lock is a separate bit with its own holder, so it is granted beside the
    // model lock of PC-HERE.
    modelnamer other = Namer("SET");
    EXPECT_FALSE(SetModelLock(other, 1, "KRVTECHN"));
    EXPECT_TRUE(SetModelLock(other, 2, "KRVMARK"));
    modelnamer both = Namer("SET");
    ReadModStatus(both, false, text);
    EXPECT_EQ(both.locktype, ModelLockBit | MarkerLockBit);
    EXPECT_EQ(both.lockingmodl, "PC-HERE");
    EXPECT_EQ(both.lockingmark, "PC-THERE");
    EXPECT_EQ(both.lastdate, date);

    modelnamer temp = Namer("SET");
    temp.tempmodel = true;
    EXPECT_FALSE(SetModelLock(temp, 1, "P"));
    modelnamer packed = Namer("SET");
    packed.mtype = PackModel;
    EXPECT_FALSE(SetModelLock(packed, 1, "P"));
}

TEST_F(ModStatusTest, SaveReleasesOwnLocksAndKeepsOthers)
{
    modelnamer namer = CopyModel("model371", "COAT");
    auto m = NewModel();
    ASSERT_TRUE(LoadModel(*m, namer, true));

    // The model was loaded before any lock was taken, and the locks are set through copies of the
    // namer. The record in memory knows nothing of them, so the save must take them from the
    // status file.
    SetComputer("PC-THERE");
    modelnamer there = namer;
    ASSERT_TRUE(SetModelLock(there, 2, "KRVMARK"));
    SetComputer("PC-HERE");
    modelnamer here = namer;
    ASSERT_TRUE(SetModelLock(here, 1, "KRVTECHN"));

    // Saved as PC-HERE: its model lock goes, the marker lock of PC-THERE stays, and lockingcomp
    // passes to the holder that is left.
    ASSERT_TRUE(SaveModelRec(*m));
    modelnamer read = namer;
    QString text;
    ReadModStatus(read, false, text);
    EXPECT_EQ(read.locktype, MarkerLockBit);
    EXPECT_EQ(read.lockingmark, "PC-THERE");
    EXPECT_EQ(read.lockingmodl, "");
    EXPECT_EQ(read.lockingcomp, "PC-THERE");
    EXPECT_EQ(read.lockprogid, ""); // the program id belonged to the lock released
    EXPECT_TRUE(CheckModelLock(read, false, 2, "KRVTECHN"));

    // The same record saved by the holder of the marker releases the last lock, and with it the
    // computer name.
    SetComputer("PC-THERE");
    ASSERT_TRUE(SaveModelRec(*m));
    modelnamer released = namer;
    ReadModStatus(released, false, text);
    EXPECT_EQ(released.locktype, 0);
    EXPECT_EQ(released.lockingcomp, "");
}

// The technology writer marks only the status file: a model save keeps its mark whatever the model record
// says, and without a status file the record's word is written.
TEST_F(ModStatusTest, SaveKeepsTheTechnologyMarkOfTheStatusFile)
{
    // StatusHasTechnologies is a bit number, not a mask, hence the shift.
    constexpr uint16_t Tech = 1u << StatusHasTechnologies;
    const struct {
        const char *what;
        bool statusFile;
        uint16_t fileStatus, modelStatus, saved;
    } cases[] = {
        {"marked, the record knows nothing of it", true, Tech | 0x20, 0x20, Tech | 0x20},
        {"cleared since the record was read", true, 0x20, Tech | 0x20, 0x20},
        {"no status file yet", false, 0, Tech, Tech},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        modelnamer namer = CopyModel("model371", "COAT");
        // The copied model may bring a status file of its own; without this the case "no status
        // file yet" would not test what it says.
        QFile::remove(ModelStatusFileName(namer));
        if (c.statusFile) {
            namer.status = c.fileStatus;
            ASSERT_TRUE(WriteModStatusOf(namer));
        }
        auto m = NewModel();
        ASSERT_TRUE(LoadModel(*m, namer, true));
        // Set after the load, which may fill the status itself, and before the save. In the second
        // case the record still has the mark and the file does not, so 0x20 alone must be saved.
        m->status = c.modelStatus;
        ASSERT_TRUE(SaveModelRec(*m));
        modelnamer read = Namer("COAT");
        QString text;
        ReadModStatus(read, false, text);
        ASSERT_FALSE(read.errx);
        EXPECT_EQ(read.status, c.saved);
    }
}

TEST_F(ModStatusTest, CheckAndSetAreOneStep)
{
    // While another program holds the folder lock, a SetModelLock waits; the other program takes the model
    // meanwhile, so the waiting one must find it locked.
    modelnamer namer = EmptyModel("RACE");
    // The lock that makes check and set one step is an flock on the model folder itself, not on
    // the status file.
    const QByteArray folder = QFile::encodeName(Base() + "/RACE.$");
    // An flock belongs to the open file description, not to the process. A second open of the same
    // folder therefore waits even within this process, which lets a thread stand for another
    // program.
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    // Stays -1 until SetModelLock has returned, then 1 for taken or 0 for refused.
    std::atomic<int> result{-1};
    std::thread waiting([&] {
        modelnamer mine = Namer("RACE");
        result = SetModelLock(mine, 1, "KRVTECHN") ? 1 : 0;
    });
    // Gives the thread time to reach the folder lock. On a slow machine the check below still
    // passes, since result is then -1 too.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(result.load(), -1);
    modelnamer other = Namer("RACE");
    other.lockingmodl = "PC-THERE";
    other.lockprogid = "KRVGRAPH";
    // Written while this test holds the exclusive lock, so WriteModStatus must not wait for the
    // folder lock itself, or the test would hang here.
    ASSERT_TRUE(WriteModStatus(other, 0, 1, 0, ModelLockBit, "PC-THERE", "Race"));
    ::flock(fd, LOCK_UN);
    ::close(fd);
    // The result is final only after the join. It must be 0: the status has to be read after the
    // folder lock is obtained, as one read before the wait would still show the model free.
    waiting.join();
    EXPECT_EQ(result.load(), 0);
}

TEST_F(ModStatusTest, OfProgramsLockingAtOnceOneWins)
{
    // Eight programs on eight computers lock the same free model at the same moment.
    modelnamer namer = EmptyModel("RUSH");
    ASSERT_TRUE(WriteModStatusOf(namer));
    constexpr int programs = 8;
    // The pipe is a starting gate. A read returns at end of file only when every write end is
    // closed, so each child closes its own copy first and the parent closes the last one after all
    // forks.
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < programs; ++i) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child leaves through _exit with its result as the exit code; returning would run the
        // rest of the test and its cleanup a second time.
        if (pid == 0) {
            ::close(go[1]);
            char c;
            (void)!::read(go[0], &c, 1); // all start when the pipe closes
            // Set after the fork, so each child has its own computer name, PC-0 to PC-7.
            qputenv("KORVANTI_COMPUTERNAME", QByteArray("PC-") + QByteArray::number(i));
            modelnamer mine = namer;
            ::_exit(SetModelLock(mine, 1, "KRVTECHN") ? 1 : 0);
        }
        children.push_back(pid);
    }
    ::close(go[0]);
    ::close(go[1]);
    int winners = 0;
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // A child killed by a signal has no valid exit code and must fail the test instead of
        // being counted as a loser.
        ASSERT_TRUE(WIFEXITED(status));
        // The exit code is 1 for a lock taken and 0 for one refused, so the sum is the number of
        // winners.
        winners += WEXITSTATUS(status);
    }
    EXPECT_EQ(winners, 1);
    modelnamer read = Namer("RUSH");
    QString text;
    ReadModStatus(read, false, text);
    EXPECT_EQ(read.locktype, ModelLockBit);
    EXPECT_TRUE(read.lockingmodl.startsWith("PC-"));
}

TEST_F(ModStatusTest, DamagedStatusGivesTheErrorText)
{
    const QByteArray good = ReadBytes(DataPath("pattern/status/S354.$/S354.inf"));
    // Splitting at the line feed leaves the carriage return on each piece, which is why the
    // replaced line below ends in one.
    QList<QByteArray> lines = good.split('\n');
    QList<QByteArray> bad = lines;
    // The fourth line holds baseszx and ndet, 2 and 3 in this file; the letter makes the first of
    // them unreadable as a number.
    bad[3] = "    x    3\r";
    WriteFile("models/BAD.$/BAD.inf", bad.join('\n'));
    modelnamer namer = Namer("BAD");
    // The box names the file, so that the user knows which status to mend.
    const QString file = Base() + "/BAD.$/BAD.inf";
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, "ReadModStatus IO err: 106 " + file);
    QString text;
    ReadModStatus(namer, true, text);
    EXPECT_TRUE(namer.errx);
    EXPECT_EQ(text, "ReadModStatus IO err: 106 " + file);
    EXPECT_EQ(ModelLockGlyph(namer, false), -1);

    // Every cut at a line end: read or refused, never beyond the file.
    for (int n = 1; n < lines.size(); ++n) {
        SCOPED_TRACE(n);
        WriteFile("models/CUT.$/CUT.inf", lines.mid(0, n).join('\n'));
        modelnamer cut = Namer("CUT");
        ReadModStatus(cut, false, text);
        // The lock type is the eighth line, so with 2 to 7 lines kept at least one number is lost
        // and the read must fail. For n = 1 and from 8 on errx is left open, and the test asks
        // just that the read comes back.
        if (n >= 2 && n <= 7) { // a number line is missing
            EXPECT_TRUE(cut.errx);
        }
    }
}

TEST_F(ModStatusTest, WrittenStatusLines)
{
    modelnamer namer = EmptyModel("DATE");
    namer.lockingmodl = "PC-HERE";
    namer.status = 16;
    CurrentUserIndex = 3;
    ASSERT_TRUE(WriteModStatus(namer, 7, 2, 55, 1, "PC-HERE", "Date model"));
    // The first two numbers change places: baseszx 2 comes before ndet 7. The date is taken from
    // FixedNow and not from the argument 55; 46370.5 is the day count from 30.12.1899 to
    // 14.12.2026, with .5 for noon. The fifth line ends with status 16 and user 3, and the two
    // empty lines at the end are the marker holder and the program id, which were not set.
    const QByteArray expected = "Date model\r\n"
                                "371 0    0\r\n"
                                "0     14.12.2026 12:00:00\r\n"
                                "    2    7\r\n"
                                "0    16  3\r\n" +
                                QByteArray::number(DateTimeToFileDate(FixedNow())) +
                                "     46370.50000\r\n"
                                "PC-HERE\r\n"
                                "    1\r\n"
                                "PC-HERE\r\n"
                                "\r\n"
                                "\r\n";
    EXPECT_TRUE(BytesEqual(expected, ReadBytes(Base() + "/DATE.$/DATE.inf")));

    modelnamer temp = namer;
    temp.tempmodel = true;
    EXPECT_FALSE(WriteModStatus(temp, 1, 1, 0, 0, "", "x"));
    modelnamer missing = Namer("NOFOLDER");
    EXPECT_FALSE(WriteModStatus(missing, 1, 1, 0, 0, "", "x"));
    // A refused write must not leave a new folder behind, which could look like a model.
    EXPECT_FALSE(QDir(Base() + "/NOFOLDER.$").exists());
}

TEST_F(ModStatusTest, LockGlyphAndOtherUsers)
{
    struct Case {
        const char *name;
        const char *comp;
        int32_t lastUser;
        int32_t loggedIn;
        // Decides what happens when nobody is logged in, user 0: a model last saved by user 2 is
        // then free, or with strict counts as another user's.
        bool strict;
        int32_t state;
        const char *glyph;
    } cases[] = {
        {"free", "", 0, 0, false, 0, "RINGGRN"},
        {"locked here", "PC-HERE", 0, 0, false, 4, "RINGYELL"},
        {"locked there", "PC-THERE", 0, 0, false, 1, "RINGRED"},
        {"another user's model", "", 2, 1, false, 5, "LOCKYELL"},
        {"own model", "", 1, 1, false, 0, "RINGGRN"},
        {"nobody logged in", "", 2, 0, false, 0, "RINGGRN"},
        {"strict, nobody logged in", "", 2, 0, true, 5, "LOCKYELL"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        modelnamer writer = EmptyModel("GLYPH");
        // WriteModStatus stores CurrentUserIndex as the last user. It must hold lastUser during
        // the write and loggedIn before the glyph is asked for; in the other order both would be
        // the same user.
        CurrentUserIndex = c.lastUser;
        // The lock type is 0 in all cases, so the computer name alone makes the model locked here,
        // state 4, or there, state 1.
        ASSERT_TRUE(WriteModStatus(writer, 1, 1, 0, 0, c.comp, "Glyph"));
        CurrentUserIndex = c.loggedIn;
        modelnamer namer = Namer("GLYPH");
        QString text;
        ReadModStatus(namer, false, text);
        EXPECT_EQ(namer.caduserx, c.lastUser);
        QString glyph;
        EXPECT_EQ(ModelLockGlyph(namer, c.strict, &glyph), c.state);
        EXPECT_EQ(glyph, c.glyph);
    }
}
