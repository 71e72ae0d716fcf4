// The built program started by a test and played as a user by KORVANTI_TEST_STEPS (app/test_steps.h), with a
// runtime folder of the test's own, so that a start of the program elsewhere on the machine is never taken
// for a running instance.
#pragma once

#include "krv_test.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <utility>
#include <vector>

class PlayedProgram
{
public:
    // With a report, the program ends by itself after three seconds and writes its caption, line count and
    // view there (app/main.cpp). extra sets further variables (another home, say).
    PlayedProgram(const QString &runtimeDir, const QString &steps, const QString &report = QString(),
                  const std::vector<std::pair<QString, QString>> &extra = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
        env.insert(QStringLiteral("KORVANTI_TEST_STEPS"), steps);
        if (!report.isEmpty()) {
            env.insert(QStringLiteral("KORVANTI_TEST_QUIT_MS"), QStringLiteral("3000"));
            env.insert(QStringLiteral("KORVANTI_TEST_REPORT"), report);
        }
        for (const auto &[name, value] : extra)
            env.insert(name, value);
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(ProgramFile(), {});
    }
    ~PlayedProgram()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }
    PlayedProgram(const PlayedProgram &) = delete;
    PlayedProgram &operator=(const PlayedProgram &) = delete;
    QProcess process;
};
