// The single-instance stand-in: the lock of an instance name and the wake over the local socket.
#include "krv_test.h"

#include "p_instance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QSysInfo>

#include <functional>
#include <future>

#include <unistd.h>

namespace
{

// Points XDG_RUNTIME_DIR at a private folder for each test, so that locks and sockets stay away
// from those of a running program. Names passed to Acquire are remembered and released at the end,
// even when a test stops early.
class InstanceTest : public KrvTest
{
protected:
    void SetUp() override
    {
        KrvTest::SetUp();
        savedRuntime_ = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", PrivateRuntimeDir().toLocal8Bit());
    }
    void TearDown() override
    {
        // Released while the private folder is still set, because lock paths are built from it. A
        // name may be listed more than once or not be held at all, as when the answer was Held, so
        // releasing has to put up with both.
        for (const QString &name : names_)
            ReleaseInstanceLock(name);
        qputenv("XDG_RUNTIME_DIR", savedRuntime_);
        KrvTest::TearDown();
    }
    InstanceLockResult Acquire(const QString &name)
    {
        names_ << name;
        return AcquireInstanceLock(name).result;
    }
    // Sends a wake from another thread while this one serves the socket.
    static TWakeResult WakeWhileServing(const QString &name)
    {
        // The sender blocks until it is answered, and the server answers from the event loop of
        // this thread. Called directly, it would wait for itself until the 5000 ms ran out. The
        // loop below therefore handles events in between waits of 5 ms.
        auto sent = std::async(std::launch::async, [name] { return SendInstanceWake(name, 5000); });
        while (sent.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
            QCoreApplication::processEvents();
        return sent.get();
    }

    QStringList names_;
    QByteArray savedRuntime_;
};

TEST_F(InstanceTest, LockIsPerNameAndKeptUntilReleased)
{
    EXPECT_EQ(Acquire(QStringLiteral("KRVTECH")), InstanceLockResult::Acquired);
    EXPECT_EQ(Acquire(QStringLiteral("KRVTECH2")), InstanceLockResult::Acquired);
    EXPECT_EQ(Acquire(QStringLiteral("KRVTECH")), InstanceLockResult::Held);

    // Another process sees the file locked as well.
    QLockFile other(InstanceLockPath(QStringLiteral("KRVTECH")));
    // Zero means that a lock never goes stale by age, so this second QLockFile can't take it over
    // for being old. The error checked below tells a held lock from one that could not be written.
    other.setStaleLockTime(0);
    EXPECT_FALSE(other.tryLock(0));
    EXPECT_EQ(other.error(), QLockFile::LockFailedError);

    ReleaseInstanceLock(QStringLiteral("KRVTECH"));
    EXPECT_EQ(Acquire(QStringLiteral("KRVTECH")), InstanceLockResult::Acquired);
}

TEST_F(InstanceTest, LockOfADeadProcessIsTakenOver)
{
    // The file is laid out as QLockFile writes it: process number, program name, host name. The
    // host has to be this machine, since a process number can be looked up only where it was given
    // out.
    const QString name = QStringLiteral("KRVTECHold");
    QFile leftOver(InstanceLockPath(name));
    ASSERT_TRUE(leftOver.open(QIODevice::WriteOnly));
    // No process has this number: the program that wrote the lock is gone.
    leftOver.write("2147483000\nKRVTechn\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    leftOver.close();
    EXPECT_EQ(Acquire(name), InstanceLockResult::Acquired);
}

TEST_F(InstanceTest, NamesStayInsideTheRuntimeFolder)
{
    const QString runtime = InstanceRuntimeDir();
    // These names would climb out of the folder, add a subfolder or, with 307 characters, exceed
    // the 255 bytes a file name may have. Each has to end up as one plain file name directly in
    // the runtime folder.
    for (const QString &name : {QStringLiteral("KRVTECH../../x"), QStringLiteral("KRVTECH/a\\b"),
                                QStringLiteral("KRVTECH") + QString(300, u'z')}) {
        SCOPED_TRACE(name.left(40).toStdString());
        const QString lock = InstanceLockPath(name);
        EXPECT_EQ(QFileInfo(lock).absolutePath(), QFileInfo(runtime).absoluteFilePath());
        EXPECT_LT(InstanceSocketPath(name).size(), 100); // within the socket address limit
        EXPECT_EQ(Acquire(name), InstanceLockResult::Acquired);
    }
    // Names differing only in case belong to different instances, so making a name fit for a file
    // must not fold them together.
    EXPECT_NE(InstanceLockPath(QStringLiteral("KRVTECHa")), InstanceLockPath(QStringLiteral("KRVTECHA")));
}

TEST_F(InstanceTest, WakeReachesTheListeningInstanceOnly)
{
    TInstanceServer server;
    int woken = 0;
    QObject::connect(&server, &TInstanceServer::woken, [&woken] { ++woken; });
    // Nobody listens yet, so a direct call is fine here: it can't be answered and gives up within
    // its short limit.
    EXPECT_EQ(SendInstanceWake(QStringLiteral("KRVTECH"), 300), TWakeResult::NoAnswer);

    ASSERT_TRUE(server.Listen(QStringLiteral("KRVTECH")));
    EXPECT_EQ(WakeWhileServing(QStringLiteral("KRVTECH")), TWakeResult::Shown);
    EXPECT_EQ(WakeWhileServing(QStringLiteral("KRVTECH")), TWakeResult::Shown);
    // The server is being served during this wake too, yet its count stays at 2 below, so a wake
    // for another name does not leak into it.
    EXPECT_EQ(WakeWhileServing(QStringLiteral("KRVTECHother")), TWakeResult::NoAnswer);
    EXPECT_EQ(server.WakeCount(), 2);
    EXPECT_EQ(woken, 2);

    server.Close();
    EXPECT_FALSE(server.IsListening());
    EXPECT_EQ(SendInstanceWake(QStringLiteral("KRVTECH"), 300), TWakeResult::NoAnswer);
}

// The sender learns whether the running program shows a window it could hand over to.
TEST_F(InstanceTest, WakeAnswerSaysWhetherAWindowIsShown)
{
    TInstanceServer server;
    bool shown = false;
    // The function is asked at each wake, not once at the start: the flag is captured by
    // reference, and changing it between two wakes changes the answer. A wake answered with
    // NoWindow is counted all the same.
    server.SetWindowShown([&shown] { return shown; });
    ASSERT_TRUE(server.Listen(QStringLiteral("KRVTECH")));
    EXPECT_EQ(WakeWhileServing(QStringLiteral("KRVTECH")), TWakeResult::NoWindow);
    shown = true;
    EXPECT_EQ(WakeWhileServing(QStringLiteral("KRVTECH")), TWakeResult::Shown);
    EXPECT_EQ(server.WakeCount(), 2);
}

TEST_F(InstanceTest, LockOwnerIsThisProcess)
{
    // Zero stands for a lock that nobody holds.
    EXPECT_EQ(InstanceLockOwner(QStringLiteral("KRVTECHowner")), 0);
    ASSERT_EQ(Acquire(QStringLiteral("KRVTECHowner")), InstanceLockResult::Acquired);
    EXPECT_EQ(InstanceLockOwner(QStringLiteral("KRVTECHowner")), int64_t(getpid()));
}

TEST_F(InstanceTest, SocketLeftByADeadProcessDoesNotBlockListening)
{
    const QString name = QStringLiteral("KRVTECH");
    // A plain file is enough to occupy the path. Binding a socket fails where a file exists, so
    // Listen has to clear the leftover first.
    QFile leftOver(InstanceSocketPath(name));
    ASSERT_TRUE(leftOver.open(QIODevice::WriteOnly));
    leftOver.close();
    TInstanceServer server;
    ASSERT_TRUE(server.Listen(name));
    EXPECT_EQ(WakeWhileServing(name), TWakeResult::Shown);
}

} // namespace

namespace
{
// Kept outside the test because a Qt message handler is a plain function pointer and can't capture
// a local list.
QStringList qtMessages;
void RecordMessage(QtMsgType, const QMessageLogContext &, const QString &text)
{
    qtMessages << text;
}
} // namespace

// With no session runtime folder the program falls back, without a word, to a folder of the user's own; a
// folder of that name that is a link (or another user's) is never used.
TEST_F(InstanceTest, WithoutASessionRuntimeFolderAPrivateOneIsUsedQuietly)
{
    // The temporary folder moves into the test's home, so the fallback can be prepared and wiped
    // without touching the real one. The user number is part of the folder name, which keeps users
    // of one machine apart.
    const QString temp = Home() + QStringLiteral("tmp");
    const QString expected = temp + QStringLiteral("/krv-runtime-") + QString::number(getuid());
    const QString fallback = QDir::homePath() + QStringLiteral("/.cache/KORVANTI/runtime");
    const QByteArray savedTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", temp.toLocal8Bit());
    qunsetenv("XDG_RUNTIME_DIR");
    struct Case {
        const char *name;
        std::function<void()> prepare;
        QString dir;
    };
    const Case cases[] = {
        {"made when missing", [] {}, expected},
        {"an open folder is narrowed",
         [&] {
             // Others may read and enter this folder, mode 0705. It is still taken, but only after
             // those rights are removed, which the permission check in the loop confirms.
             QDir().mkpath(expected);
             QFile::setPermissions(expected, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                 QFileDevice::ExeOther);
         },
         expected},
        {"a link is refused",
         [&] {
             // The target is an ordinary folder of the same user, so it is the link itself that
             // gets refused and sends the program to the cache folder in the home.
             QDir().mkpath(Home() + QStringLiteral("elsewhere"));
             ASSERT_TRUE(QFile::link(Home() + QStringLiteral("elsewhere"), expected));
         },
         fallback},
    };
    const QtMessageHandler previous = qInstallMessageHandler(RecordMessage);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty temporary folder, since the one before may have left a
        // folder or link of the same name. Messages are cleared after the preparation, so that
        // only those of the call under test count.
        QDir(temp).removeRecursively();
        QDir().mkpath(temp);
        c.prepare();
        qtMessages.clear();
        EXPECT_EQ(InstanceRuntimeDir(), c.dir);
        EXPECT_EQ(qtMessages, QStringList());
        EXPECT_EQ(QFileInfo(c.dir).permissions() & (QFileDevice::ReadOther | QFileDevice::ExeOther |
                                                    QFileDevice::ReadGroup | QFileDevice::ExeGroup),
                  QFileDevice::Permissions());
        // The first four letters, "made", "an o" and "a li", give each case its own lock name.
        // Locks are kept until the test ends, so a shared name could be reported as Held.
        EXPECT_EQ(Acquire(QStringLiteral("KRVTECH") + QString::fromLatin1(c.name).left(4)),
                  InstanceLockResult::Acquired);
    }
    qInstallMessageHandler(previous);
    // A null array means that TMPDIR was not set before, which differs from being set to nothing.
    if (savedTmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTmp);
}

// A registered message reaches every listener in its folder; a file that takes no connection is passed over.
TEST_F(InstanceTest, SuiteMessageIsPostedToEveryListenerOfItsName)
{
    // The folder stands for the message name and each socket in it for one listener, whatever its
    // file is called. Nothing has posted yet, so the test makes the folder itself.
    const QString folder = SuiteMessageFolder(QStringLiteral("KRVEXPORTDET"));
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(folder.startsWith(InstanceRuntimeDir()));
    EXPECT_NE(folder, SuiteMessageFolder(QStringLiteral("KRVOTHER")));
    QLocalServer first, second;
    ASSERT_TRUE(first.listen(folder + QStringLiteral("/a")));
    ASSERT_TRUE(second.listen(folder + QStringLiteral("/b")));
    // A file that takes no connection, as one left by a program that died.
    QFile stale(folder + QStringLiteral("/d"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();

    // Only listeners that could be connected to are counted, so the dead file leaves the result at
    // 2. Unlike a wake, posting waits for no reply: it returns before either server has picked up
    // its connection, and can run on this thread.
    EXPECT_EQ(PostSuiteMessage(QStringLiteral("KRVEXPORTDET"), 3, 0), 2);
    for (QLocalServer *server : {&first, &second}) {
        ASSERT_TRUE(server->waitForNewConnection(5000));
        QLocalSocket *socket = server->nextPendingConnection();
        QByteArray line;
        // The line may arrive in pieces, so reading goes on until its newline or for 5 seconds.
        // Bytes already buffered are checked first, because waitForReadyRead waits for new ones.
        const QDeadlineTimer deadline(5000);
        while (!line.endsWith('\n') && !deadline.hasExpired())
            if (socket->bytesAvailable() || socket->waitForReadyRead(100))
                line += socket->readAll();
        // The message travels as text: its name, then the two numbers of the call, closed by a
        // newline that tells the reader it is complete.
        EXPECT_EQ(line, QByteArray("KRVEXPORTDET 3 0\n"));
    }
    // No folder was made for this name, which counts as nobody listening and not as an error.
    EXPECT_EQ(PostSuiteMessage(QStringLiteral("KRVNOBODY"), 1, 0), 0);
}
