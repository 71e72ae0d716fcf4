/*
 * Gives each test an isolated home and hands out the paths, fixtures and byte comparisons tests
 * share. SetUp makes a temporary folder, derives the other paths from it, redirects the
 * environment there, then installs the global settings object and the dialog service; TearDown
 * detaches both globals before freeing what they point to and removes the folder last.
 */
#include "krv_test.h"

#include "fontset.h"

#include "d_regini.h"
#include "p_printer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

void KrvTest::SetUp()
{
    dir_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir_->isValid());
    // Work() and RegistryFile() are built from home_, so it must be set before any of the lines
    // below use them.
    home_ = dir_->path() + QStringLiteral("/");
    savedHome_ = qgetenv("HOME");
    savedXdg_ = qgetenv("XDG_CONFIG_HOME");
    savedRegistry_ = qgetenv("KORVANTI_REGISTRY");
    qputenv("HOME", dir_->path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home_ + QStringLiteral(".config")).toLocal8Bit());
    qputenv("KORVANTI_REGISTRY", RegistryFile().toLocal8Bit());
    QDir().mkpath(Work());
    regIni_ = std::make_unique<TRegIni>(RegistryFile());
    RegIni = regIni_.get();
    dialogs_ = std::make_unique<ScriptedDialogs>();
    SetDialogService(dialogs_.get());
}

void KrvTest::TearDown()
{
    // GoogleTest runs TearDown even after a fatal failure in SetUp, so the dialogs may not exist
    // here.
    if (dialogs_)
        dialogs_->CheckAllUsed();
    SetDialogService(nullptr);
    dialogs_.reset();
    // The program's start gives the printer its PDF file in place of a missing printer; a test that started
    // it leaves no such question to the next.
    Printer().PdfInPlaceOfPrinter = nullptr;
    // A test that started the base services itself has its own settings object, and frees it.
    if (RegIni == regIni_.get())
        RegIni = nullptr;
    regIni_.reset();
    qputenv("HOME", savedHome_);
    qputenv("XDG_CONFIG_HOME", savedXdg_);
    qputenv("KORVANTI_REGISTRY", savedRegistry_);
    dir_.reset();
}

QString KrvTest::WriteFile(const QString &relative, const QByteArray &bytes) const
{
    const QString path = home_ + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A short write counts as a failure too. ADD_FAILURE does not return, so the caller gets the
    // path either way and the test is marked failed.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

QByteArray KrvTest::ReadBytes(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened gives the same empty result as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QString KrvTest::PrivateRuntimeDir() const
{
    const QString runtime = home_ + QStringLiteral("run");
    QDir().mkpath(runtime);
    // mkpath leaves the mode to the umask, so the owner-only mode is set explicitly.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return runtime;
}

QString KrvTest::DataPath(const QString &relative)
{
    return QStringLiteral(KRV_TEST_DATA_DIR "/") + relative;
}

void KrvTest::LayOutDefaultData() const
{
    const QString data = SourcePath(QStringLiteral("data/"));
    QDirIterator it(data, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = QDir(data).relativeFilePath(it.next());
        QDir().mkpath(QFileInfo(Work() + file).absolutePath());
        // A ".keep" only holds a folder that is laid out empty.
        if (QFileInfo(file).fileName() == QStringLiteral(".keep"))
            continue;
        // QFile::copy refuses to overwrite, so an existing file goes first and a second layout
        // starts afresh.
        QFile::remove(Work() + file);
        ASSERT_TRUE(QFile::copy(data + file, Work() + file)) << file.toStdString();
        // The copy takes over the source's permissions; without this, a read-only checkout would
        // make the rewrite below fail.
        QFile(Work() + file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    // The autosave and the model selection name the models' folder as the layout script does: the home's own.
    const QByteArray models = (Work() + QStringLiteral("MODELS")).toLatin1();
    // Each file is read whole and reopened truncated, because the new path may differ in length
    // from the old one. A failed ASSERT leaves only this method, not the calling test.
    for (const char *name : {"krvtech.dat", "techdp.dat"}) {
        QFile file(Work() + QLatin1String(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QByteArray bytes = file.readAll();
        file.close();
        bytes.replace("C:\\KORVANTI\\MODELS", models);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name;
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
}

// An empty relative path gives the source root with its trailing slash.
QString SourcePath(const QString &relative)
{
    return QStringLiteral(KRV_SOURCE_DIR "/") + relative;
}

QString ProgramFile()
{
    return QStringLiteral(KRV_PROGRAM_FILE);
}

QString TestFontConfigFile()
{
    return QStringLiteral(KRV_TEST_FONTCONFIG);
}

QString TestFontFolder()
{
    return QStringLiteral(KRV_TEST_FONT_DIR);
}

::testing::AssertionResult BytesEqual(const QByteArray &expected, const QByteArray &actual)
{
    if (expected == actual)
        return ::testing::AssertionSuccess();
    // Stops at the first difference, or at the shorter length when one string begins the other.
    // For "ab\ncd" against "ab\ncx", i is 4, one newline precedes it, so the line is 2, and the
    // excerpt starts at 0.
    qsizetype i = 0;
    while (i < expected.size() && i < actual.size() && expected[i] == actual[i])
        ++i;
    const qsizetype line = expected.left(i).count('\n') + 1;
    const qsizetype from = qMax<qsizetype>(0, i - 20);
    return ::testing::AssertionFailure()
           << "bytes differ at offset " << i << " (line " << line << "), sizes " << expected.size() << " and "
           << actual.size() << "\n  expected: " << expected.mid(from, 60).toStdString()
           << "\n  actual:   " << actual.mid(from, 60).toStdString();
}
