// The built program on a fresh home: the default data is laid out as ./run.sh does, and the main window comes
// up with the sample technology.
#include "played_program.h"

#include "d_Common.h"
#include "d_baseinit.h"
#include "d_msg.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <cerrno>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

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

// Damaged files around the real start: a settings file with bytes that are no text, a stray carriage return
// and a value that is no number, and a folder in the place of the model choice. Each is named once, with its
// reason, in Russian and in English; an untouched "Выход" asks nothing, and neither file is written over: the
// settings file, the model choice and the autosave stand byte for byte as before, start after start.
TEST_F(KrvTest, DamagedFilesAroundTheStartAreNamedOnceAndLeftByteForByte)
{
    LayOutDefaultData();
    WriteFile(u"registry.ini"_s, "[common]\r\nlanguage=0\r\n");
    const QString runtime = PrivateRuntimeDir();
    {
        // A first start writes what a fresh settings file lacks: the plotter and the window's place.
        PlayedProgram first(runtime, u"click ToolButton21"_s);
        ASSERT_TRUE(first.process.waitForFinished(120000));
        ASSERT_EQ(first.process.exitCode(), 0);
    }
    QByteArray settings = ReadBytes(RegistryFile());
    const qsizetype width = settings.indexOf("mwwidth=");
    ASSERT_GE(width, 0);
    settings.replace(width, settings.indexOf('\r', width) - width, "mwwidth=1q00");
    for (const auto &[from, to] :
         {std::pair<const char *, const char *>{"alias=HPGL-file", "alias=HPGL-\xFF\xFE"
                                                                   "file"},
          {"COMparam=\r\n", "COMparam=ab\rcd\r\n"}}) {
        ASSERT_TRUE(settings.contains(from)) << from;
        settings.replace(from, to);
    }
    const QByteArrayList lines = settings.split('\n');
    const auto lineOf = [&lines](const char *text) {
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i].contains(text))
                return int(i + 1);
        return 0;
    };
    const int cr = lineOf("COMparam="), bytes = lineOf("alias=");
    WriteFile(u"registry.ini"_s, settings);
    const QString choice = Work() + u"techdp.dat"_s;
    ASSERT_TRUE(QFile::remove(choice));
    ASSERT_TRUE(QDir().mkpath(choice));
    const QByteArray autosave = ReadBytes(Work() + u"krvtech.dat"_s);

    const QString boxes = Home() + u"boxes.txt"_s;
    for (const int language : {0, 0, 1}) {
        SCOPED_TRACE(language);
        if (language == 1) {
            settings.replace("language=0", "language=1");
            WriteFile(u"registry.ini"_s, settings);
        }
        RegIni->Registry().Reload();
        ProgDir = SourcePath(u"lang/"_s);
        OpenMsgFiles();
        const QString reason = cr < bytes ? SubstStr(SysMsg(u"cmerrstraycr"_s), QString::number(cr))
                                          : SubstStr(SysMsg(u"cmerrnottext"_s), QString::number(bytes));
        const QString expected =
            SubstStr(SysMsg(u"cm011"_s), RegistryFile()) + u'\n' +
            SubstStr(SysMsg(u"cmerrreason"_s), reason) + u'\n' + SysMsg(u"cmsettingskept"_s) + u"\n--\n"_s +
            SubstStr(SysMsg(u"cm011"_s), choice) + u'\n' + FileErrorReason(EISDIR, QString()) + u"\n--\n"_s;
        CloseMsgFiles();
        QFile::remove(boxes);
        PlayedProgram program(runtime, u"key Return;key Return;wait 500;click ToolButton21"_s, QString(),
                              {{u"KORVANTI_TEST_BOXES"_s, boxes}});
        ASSERT_TRUE(program.process.waitForFinished(60000)) << "a box the steps did not expect stands open";
        EXPECT_EQ(program.process.exitCode(), 0);
        EXPECT_EQ(QString::fromUtf8(ReadBytes(boxes)), expected);
        EXPECT_TRUE(BytesEqual(settings, ReadBytes(RegistryFile())));
        EXPECT_TRUE(QFileInfo(choice).isDir());
        EXPECT_TRUE(ReadBytes(Work() + u"krvtech.dat"_s) == autosave);
    }
}
