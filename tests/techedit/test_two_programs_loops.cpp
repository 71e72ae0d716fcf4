// Two programs on one work folder: home X, and home Y whose "WorkDir" is X's work folder. X adds an operation
// and ends without writing it, Y is started meanwhile and left untouched; whichever ends first, the next
// start of X shows the operation. A program never writes its older copy over what another wrote after it
// read.
#include "played_program.h"

#include "p_registry.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace
{

class TwoProgramsTest : public KrvTest
{
protected:
    // A point a played program signals ("signal") or waits for ("await").
    QString Point(const char *name) const { return Home() + QStringLiteral("points/") + QLatin1String(name); }
    static bool Reached(const QString &point)
    {
        const QDeadlineTimer deadline(120000);
        while (!QFileInfo::exists(point) && !deadline.hasExpired())
            QThread::msleep(50);
        return QFileInfo::exists(point);
    }
    static void Release(const QString &point)
    {
        QFile file(point);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    static void ExpectEnded(PlayedProgram &program, const char *who)
    {
        ASSERT_TRUE(program.process.waitForFinished(120000)) << who << " did not end: a box nobody answered";
        EXPECT_EQ(program.process.exitStatus(), QProcess::NormalExit) << who;
        EXPECT_EQ(program.process.exitCode(), 0) << who;
    }

    void Run(bool xEndsFirst)
    {
        LayOutDefaultData();
        ASSERT_TRUE(QDir().mkpath(Home() + QStringLiteral("points")));
        // Y: a home of its own (its common model base is there, so what it makes of the model choice differs
        // from X's), its work folder X's, and a runtime folder of its own, so that it is a program of its own
        // and not handed over to X.
        const QString homeY = Home() + QStringLiteral("Y/");
        ASSERT_TRUE(QDir().mkpath(homeY + QStringLiteral("run")));
        QFile::setPermissions(homeY + QStringLiteral("run"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        ASSERT_TRUE(TRegistry(homeY + QStringLiteral("registry.ini"))
                        .WriteValue(QStringLiteral("common"), QStringLiteral("WorkDir"), Work()));
        const std::vector<std::pair<QString, QString>> asY = {
            {QStringLiteral("HOME"), homeY},
            {QStringLiteral("XDG_CONFIG_HOME"), homeY + QStringLiteral(".config")},
            {QStringLiteral("KORVANTI_REGISTRY"), homeY + QStringLiteral("registry.ini")}};
        const QString autosave = Work() + QStringLiteral("krvtech.dat");
        const QString choice = Work() + QStringLiteral("techdp.dat");
        const QByteArray choiceBefore = ReadBytes(choice);

        PlayedProgram x(
            PrivateRuntimeDir(),
            QStringLiteral("click ToolButton4;type Пришить вешалку;click OKBtn;signal %1;await %2;"
                           "click ToolButton21;answer No")
                .arg(Point("x-edited"), Point("x-end")));
        ASSERT_TRUE(Reached(Point("x-edited"))) << "X did not add the operation";
        PlayedProgram y(homeY + QStringLiteral("run"),
                        QStringLiteral("shown ToolButton21;signal %1;await %2;click ToolButton21")
                            .arg(Point("y-up"), Point("y-end")),
                        QString(), asY);
        ASSERT_TRUE(Reached(Point("y-up"))) << "Y did not come up";

        // Y, untouched, writes neither file, whether X wrote them already or not.
        const auto endY = [&] {
            const QByteArray autosaveThen = ReadBytes(autosave), choiceThen = ReadBytes(choice);
            Release(Point("y-end"));
            ExpectEnded(y, "Y");
            EXPECT_TRUE(ReadBytes(autosave) == autosaveThen) << "Y wrote krvtech.dat";
            EXPECT_TRUE(ReadBytes(choice) == choiceThen) << "Y wrote techdp.dat";
        };
        if (!xEndsFirst)
            endY();
        Release(Point("x-end"));
        ExpectEnded(x, "X");
        if (xEndsFirst)
            endY();
        EXPECT_TRUE(ReadBytes(choice) == choiceBefore)
            << "techdp.dat was written by a program that chose nothing";

        const QString report = Home() + QStringLiteral("report.txt");
        PlayedProgram again(PrivateRuntimeDir(), QString(), report);
        ExpectEnded(again, "X again");
        const QStringList lines = QString::fromUtf8(ReadBytes(report)).split(u'\n');
        ASSERT_GE(lines.size(), 3);
        EXPECT_EQ(lines[1], QStringLiteral("14"));
        EXPECT_TRUE(lines.join(u'\n').contains(QStringLiteral("Пришить вешалку")));
    }
};

} // namespace

TEST_F(TwoProgramsTest, TheEditSurvivesWhenTheEditingProgramEndsFirst)
{
    Run(true);
}

TEST_F(TwoProgramsTest, TheEditSurvivesWhenTheUntouchedProgramEndsFirst)
{
    Run(false);
}
