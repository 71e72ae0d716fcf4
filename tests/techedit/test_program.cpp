// The built program on a fresh home: the default data is laid out as ./run.sh does, and the main window comes
// up with the sample technology.
#include "played_program.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <unistd.h>

TEST_F(KrvTest, ProgramStartsOnTheDefaultData)
{
    ASSERT_TRUE(QDir(Work()).removeRecursively()); // a machine that has never run the program
    QProcess layout;
    layout.start(QStringLiteral("bash"), {SourcePath(QStringLiteral("scripts/layout-data.sh")),
                                          Home() + QStringLiteral("KORVANTI")});
    ASSERT_TRUE(layout.waitForFinished(30000));
    ASSERT_EQ(layout.exitCode(), 0);
    ASSERT_TRUE(QFile::exists(Work() + QStringLiteral("krvtech.dat")));

    const QString report = Home() + QStringLiteral("report.txt");
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // A runtime folder of its own: another start of the program elsewhere on the machine must not be taken
    // for a running instance, which would send this one home before it reports.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), PrivateRuntimeDir());
    env.insert(QStringLiteral("KORVANTI_TEST_QUIT_MS"), QStringLiteral("3000"));
    env.insert(QStringLiteral("KORVANTI_TEST_REPORT"), report);
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(ProgramFile(), {});
    ASSERT_TRUE(program.waitForFinished(120000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    const QStringList lines = QString::fromUtf8(ReadBytes(report)).split(u'\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("SKIRT01"))) << lines[0].toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("13"));
    EXPECT_TRUE(lines.join(u'\n').contains(QStringLiteral("Притачать пояс")));
    // The first start wrote the default price table beside the databases.
    EXPECT_TRUE(QFile::exists(Work() + QStringLiteral("TechDB/dPrcTab.dat")));
}

// Without a session runtime folder the program starts as quietly as with one: no word of the folder on its
// error output. The private folder it then uses lies in the test's temporary folder.
TEST_F(KrvTest, ProgramStartsQuietlyWithoutARuntimeFolder)
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    QDir().mkpath(Home() + QStringLiteral("tmp"));
    env.insert(QStringLiteral("TMPDIR"), Home() + QStringLiteral("tmp"));
    env.insert(QStringLiteral("KORVANTI_TEST_QUIT_MS"), QStringLiteral("0"));
    // Without a database folder the first start asks for the settings in a modal dialog, which no one closes.
    ASSERT_TRUE(QDir().mkpath(Work() + QStringLiteral("TechDB")));
    program.setProcessEnvironment(env);
    // Without its database folder the program would open its settings at start and wait for an answer.
    QDir().mkpath(Work() + QStringLiteral("TechDB"));
    program.start(ProgramFile(), {});
    ASSERT_TRUE(program.waitForFinished(120000));
    EXPECT_EQ(program.exitCode(), 0);
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_FALSE(errors.contains(QStringLiteral("XDG_RUNTIME_DIR"))) << errors.toStdString();
    EXPECT_TRUE(QFileInfo(Home() + QStringLiteral("tmp/krv-runtime-") + QString::number(getuid())).isDir());
}

// A damaged autosave: the read-error box and the notice of the kept copy answered with Return, and the exit
// button pressed while the splash still stands. The program ends, and the next start is a program of its own,
// not a hand-over to one that shows nothing.
TEST_F(KrvTest, ExitAfterADamagedAutosaveEndsTheProgram)
{
    LayOutDefaultData();
    {
        QFile autosave(Work() + QStringLiteral("krvtech.dat"));
        ASSERT_TRUE(autosave.open(QIODevice::ReadWrite));
        ASSERT_TRUE(autosave.seek(3000));
        autosave.write(QByteArray(51, 'X'));
    }
    const QString runtime = PrivateRuntimeDir();
    {
        PlayedProgram first(runtime, QStringLiteral("key Return;key Return;wait 500;click ToolButton21"));
        ASSERT_TRUE(first.process.waitForFinished(120000)) << "the program stayed after its window closed";
        EXPECT_EQ(first.process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(first.process.exitCode(), 0);
    }
    EXPECT_TRUE(QFile::exists(Work() + QStringLiteral("krvtech.dat.bad")));

    const QString report = Home() + QStringLiteral("report.txt");
    PlayedProgram second(runtime, QString(), report);
    ASSERT_TRUE(second.process.waitForFinished(120000));
    EXPECT_EQ(second.process.exitCode(), 0);
    EXPECT_TRUE(QFile::exists(report)) << "the second start handed over instead of coming up";
}
