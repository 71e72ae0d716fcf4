// Starting another program of the suite (platform stand-in).
#pragma once

#include <QString>
#include <QStringList>

// Starts the program file with the argument list in the given folder and does not wait for it. The program
// is executed directly, never through a shell, so no argument is ever read as a command. False when it could
// not be started.
bool StartProgram(const QString &program, const QStringList &arguments, const QString &workDir);
