// Starts of the built program: one running program per user and instance suffix.
#include "krv_test.h"

#include "d_instance.h"
#include "p_instance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <atomic>
#include <memory>

namespace
{

class SingleStartTest : public KrvTest
{
protected:
    void SetUp() override
    {
        KrvTest::SetUp();
        savedRuntime_ = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", PrivateRuntimeDir().toLocal8Bit());
        // Without its database folder the program opens the program settings at start and waits for them.
        QDir().mkpath(Work() + QStringLiteral("TechDB"));
    }
    void TearDown() override
    {
        for (auto &process : processes_)
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        processes_.clear();
        ReleaseInstanceLock(QStringLiteral("KRVTECHA"));
        InstanceHandOverMs = 10000;
        qputenv("XDG_RUNTIME_DIR", savedRuntime_);
        KrvTest::TearDown();
    }
    // The program stays up for quitMs (its test hook) unless a running instance sends it home.
    QProcess *Start(const QString &suffix, int quitMs = 60000)
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KORVANTI_TEST_QUIT_MS"), QString::number(quitMs));
        process->setProcessEnvironment(env);
        process->setProgram(ProgramFile());
        process->setArguments({suffix});
        process->start();
        EXPECT_TRUE(process->waitForStarted(10000));
        processes_.push_back(std::move(process));
        return processes_.back().get();
    }
    // Waits until the instance of the name can be reached by later starts.
    static bool Published(const QString &name)
    {
        const QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired()) {
            if (QFileInfo::exists(InstanceSocketPath(name)))
                return true;
            QThread::msleep(20);
        }
        return false;
    }
    // Waits for the end of a process while this thread keeps serving its own sockets.
    static bool Finished(QProcess *process, int ms)
    {
        const QDeadlineTimer deadline(ms);
        while (process->state() != QProcess::NotRunning && !deadline.hasExpired()) {
            process->waitForFinished(10);
            QCoreApplication::processEvents();
        }
        return process->state() == QProcess::NotRunning;
    }

    std::vector<std::unique_ptr<QProcess>> processes_;
    QByteArray savedRuntime_;
};

TEST_F(SingleStartTest, SecondStartWithTheSameSuffixEndsWithCodeZero)
{
    QProcess *first = Start(QStringLiteral("A"));
    ASSERT_TRUE(Published(QStringLiteral("KRVTECHA")));
    QProcess *second = Start(QStringLiteral(" A ")); // the suffix is trimmed
    ASSERT_TRUE(Finished(second, 30000)) << "the second start kept running";
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(first->state(), QProcess::Running); // the running one takes no action on the wake
}

TEST_F(SingleStartTest, DifferentSuffixesRunSideBySide)
{
    QProcess *a = Start(QStringLiteral("A"));
    QProcess *b = Start(QStringLiteral("B"));
    QProcess *none = Start(QString());
    EXPECT_TRUE(Published(QStringLiteral("KRVTECHA")));
    EXPECT_TRUE(Published(QStringLiteral("KRVTECHB")));
    EXPECT_TRUE(Published(QStringLiteral("KRVTECH")));
    EXPECT_EQ(a->state(), QProcess::Running);
    EXPECT_EQ(b->state(), QProcess::Running);
    EXPECT_EQ(none->state(), QProcess::Running);
}

TEST_F(SingleStartTest, StartMeetingAFirstOneStillStartingHandsOver)
{
    // This test plays the first instance: it holds the name but has no window to publish yet.
    ASSERT_EQ(AcquireInstanceLock(QStringLiteral("KRVTECHA")).result, InstanceLockResult::Acquired);
    QProcess *second = Start(QStringLiteral("A"));
    EXPECT_FALSE(Finished(second, 1500)) << "gave up before the first instance was up";
    TInstanceServer server;
    ASSERT_TRUE(server.Listen(QStringLiteral("KRVTECHA")));
    ASSERT_TRUE(Finished(second, 30000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(server.WakeCount(), 1);
}

TEST_F(SingleStartTest, StartCarriesOnWhenTheFirstEndsBeforeItWasUp)
{
    ASSERT_EQ(AcquireInstanceLock(QStringLiteral("KRVTECHA")).result, InstanceLockResult::Acquired);
    QProcess *second = Start(QStringLiteral("A"));
    EXPECT_FALSE(Finished(second, 1000));
    ReleaseInstanceLock(QStringLiteral("KRVTECHA"));
    EXPECT_TRUE(Published(QStringLiteral("KRVTECHA")));
    EXPECT_EQ(second->state(), QProcess::Running);
}

TEST_F(SingleStartTest, ProgramEndsByItselfWithItsTestHook)
{
    QProcess *process = Start(QStringLiteral("A"), 300);
    ASSERT_TRUE(Finished(process, 30000));
    EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process->exitCode(), 0);
    // The lock went with the process, so the next start runs.
    EXPECT_EQ(AcquireInstanceLock(QStringLiteral("KRVTECHA")).result, InstanceLockResult::Acquired);
}

// A start meeting a program that holds the name and answers, but shows no window (one left on after its
// window closed, say), does not end without a word; one that shows its window is handed over to in silence.
TEST_F(SingleStartTest, StartMeetingAProgramThatShowsNoWindowSaysSo)
{
    InstanceHandOverMs = 1000;
    ASSERT_EQ(AcquireInstanceLock(QStringLiteral("KRVTECHA")).result, InstanceLockResult::Acquired);
    // The running program answers from a thread of its own while this one makes the second start.
    QThread thread;
    auto *server = new TInstanceServer();
    std::atomic<bool> shown = false;
    server->SetWindowShown([&shown] { return shown.load(); });
    server->moveToThread(&thread);
    QObject::connect(&thread, &QThread::finished, server, &QObject::deleteLater);
    thread.start();
    bool listening = false;
    QMetaObject::invokeMethod(
        server, [&] { listening = server->Listen(QStringLiteral("KRVTECHA")); },
        Qt::BlockingQueuedConnection);
    ASSERT_TRUE(listening);

    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, QString::number(QCoreApplication::applicationPid()));
    EXPECT_EQ(CheckSingleInstance(QStringLiteral("KRVTECHA")), -1);
    EXPECT_EQ(Dialogs().Boxes().size(), 1u);

    shown = true;
    EXPECT_EQ(CheckSingleInstance(QStringLiteral("KRVTECHA")), -1);
    EXPECT_EQ(Dialogs().Boxes().size(), 1u);

    thread.quit();
    thread.wait();
}

TEST_F(SingleStartTest, CheckInsideOneProcess)
{
    InstanceHandOverMs = 300;
    EXPECT_EQ(CheckSingleInstance(QStringLiteral("KRVTECHA")), 0);
    // Nobody answers: the start ends, saying that the program runs in this process but shows no window.
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, QString::number(QCoreApplication::applicationPid()));
    EXPECT_EQ(CheckSingleInstance(QStringLiteral("KRVTECHA")), -1);

    // Any other failure is shown with the system's text and its code.
    InstanceLockStatus failed;
    failed.error = 13;
    failed.errorText = QStringLiteral("Permission denied");
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, QStringLiteral("Permission denied (13) "));
    EXPECT_EQ(WakeFirstInstance(QStringLiteral("KRVTECHA"), failed), -1);
}

} // namespace
