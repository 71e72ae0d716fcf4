// The test harness: every test runs with its own temporary home, work folder and settings file.
#pragma once

#include <gtest/gtest.h>

#include "d_regini.h"

#include "scripted_dialogs.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <ostream>

// Failures show QStrings as text, not as arrays of UTF-16 units, and string lists as [a, b].
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << '[' << l.join(QStringLiteral(", ")).toStdString() << ']';
}

// Base of every test that may touch files or settings. HOME, XDG_CONFIG_HOME and KORVANTI_REGISTRY point into
// a fresh temporary folder, so no test reads or writes the real home. The settings object RegIni is open on
// that test's settings file, as it always is in the program.
class KrvTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The temporary home folder, with a trailing "/".
    QString Home() const { return home_; }
    // The work folder of the test ($HOME/KORVANTI/), created empty.
    QString Work() const { return home_ + QStringLiteral("KORVANTI/"); }
    // The settings file the registry stand-in uses in this test.
    QString RegistryFile() const { return home_ + QStringLiteral("registry.ini"); }

    // Writes bytes to a file below the home folder (folders created); returns its full path.
    QString WriteFile(const QString &relative, const QByteArray &bytes) const;
    static QByteArray ReadBytes(const QString &path);
    // A runtime folder of this test's own (mode 0700), for starts of the program and instance locks that must
    // not meet another test run's.
    QString PrivateRuntimeDir() const;
    // A fixture of tests/data/<relative>.
    static QString DataPath(const QString &relative);
    // The work folder a first start lays out: every file of the repository's data/ copied into Work(),
    // readable and writable by the owner whatever the checkout's modes. A failed copy fails the test.
    void LayOutDefaultData() const;
    // The scripted boxes and dialogs of this test: queue the answers of the boxes a test expects.
    ScriptedDialogs &Dialogs() { return *dialogs_; }

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<TRegIni> regIni_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    QString home_;
    QByteArray savedHome_, savedXdg_, savedRegistry_;
};

// A file or folder of the source tree ("lang/", "data/", "scripts/layout-data.sh"), and the built program.
// Only krv_test.cpp holds these paths, so that the other test units compile the same in every clone and
// the compiler cache serves them to a fresh checkout in another folder.
QString SourcePath(const QString &relative);
QString ProgramFile();

// Compares two byte strings and prints the first difference with its line, for golden files.
::testing::AssertionResult BytesEqual(const QByteArray &expected, const QByteArray &actual);
