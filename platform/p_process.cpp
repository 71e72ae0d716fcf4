/*
 * Launches a program detached through a local QProcess, so the child can outlive it.
 */
#include "p_process.h"

#include <QProcess>

bool StartProgram(const QString &program, const QStringList &arguments, const QString &workDir)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workDir);
    return process.startDetached();
}
