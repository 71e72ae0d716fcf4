// Files the main window reads at start, damaged on a fresh home: the model choice "techdp.dat", the autosave
// with a folder in its place and the model's size table. Each is named at start; nothing is written over it
// unasked, and "Выход" says nothing more than it must.
#include "sample_home_fixture.h"

#include "d_damaged.h"
#include "d_msg.h"
#include "d_regini.h"
#include "dt_start.h"
#include "f_wrkinf.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPushButton>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace
{

class StartFilesTest : public SampleHomeTest
{
protected:
    static void Flip(const QString &path, qsizetype from, qsizetype to)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        for (qsizetype i = from; i < to && i < bytes.size(); ++i)
            bytes[i] = char(bytes[i] ^ 0x5A);
        ASSERT_TRUE(f.seek(0));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    QString SetFile() const { return Work() + u"MODELS/SKIRT01.$/SKIRT01.set"_s; }
};

TEST_F(StartFilesTest, ADamagedModelChoiceIsNamedAtStartAndLeftAloneWhileNothingChoseAnother)
{
    const QString file = Work() + u"techdp.dat"_s;
    Flip(file, 60, 100);
    const QByteArray damaged = ReadBytes(file);
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, SubstStr(SysMsg(u"cm011"_s), file));
    TdTech &w = Open();
    w.show();
    Dialogs().CheckAllUsed();
    // The timed autosave asks nothing and leaves the file alone.
    w.Timer2Timer();
    EXPECT_TRUE(ReadBytes(file) == damaged);
    // "Выход" with the choice the start made: nothing to write, so nothing is asked and the file stays.
    Act("ToolButton21")->trigger();
    Dialogs().CheckAllUsed();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(ReadBytes(file) == damaged);
}

TEST_F(StartFilesTest, AFolderInThePlaceOfTheAutosaveIsNamedAtStart)
{
    const QString file = AutosaveFileName();
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkpath(file + u"/inside"_s));
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, SubstStr(SysMsg(u"cm011"_s), file));
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, file);
    TdTech &w = Open();
    w.show();
    Dialogs().CheckAllUsed();
    EXPECT_EQ(CurOps->NumberOpers, 0);
    // The autosave is held for the run: "Выход" writes nothing there and shows no write error.
    Act("ToolButton21")->trigger();
    Dialogs().CheckAllUsed();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(QFileInfo(file + u"/inside"_s).isDir());
}

// A folder in the place of a file the main window reads at start is no missing file: it is named once, with
// the reason, and nothing is written there at "Выход", which asks nothing. The model choice, which "Выход"
// writes once another model was put in place, asks first then, and Yes gets the write error with its reason.
TEST_F(StartFilesTest, AFolderInThePlaceOfAFileReadAtStartIsNamed)
{
    const std::pair<const char *, bool> cases[] = {{"TechDB/@@Mashs.dat", false},
                                                   {"TechDB/@@AMashs.dat", false},
                                                   {"TechDB/dPrcTab.dat", false},
                                                   {"techdp.dat", false},
                                                   {"techdp.dat", true}};
    for (const auto &[name, anotherModel] : cases) {
        SCOPED_TRACE(name);
        SCOPED_TRACE(anotherModel ? "another model put in place" : "untouched");
        const QString file = Work() + QLatin1String(name);
        const QByteArray sound = ReadBytes(file);
        ASSERT_TRUE(QFile::remove(file));
        ASSERT_TRUE(QDir().mkpath(file));
        Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, SubstStr(SysMsg(u"cm011"_s), file));
        const std::size_t shown = Dialogs().Boxes().size();
        TdTech &w = Open();
        w.show();
        Dialogs().CheckAllUsed();
        EXPECT_EQ(Dialogs().Boxes().size(), shown + 1);
        EXPECT_TRUE(Dialogs().Boxes().back().text.contains(SysMsg(u"cmerrisdir"_s)));
        if (anotherModel) {
            CurOps->CurMod.Edit().dp.cm.name = u"SKIRT02"_s;
            Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, file);
            Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, SysMsg(u"cmerrisdir"_s));
        }
        Act("ToolButton21")->trigger();
        Dialogs().CheckAllUsed();
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(QFileInfo(file).isDir());
        Win.reset();
        ASSERT_TRUE(QDir(file).removeRecursively());
        WriteFile(QDir(Home()).relativeFilePath(file), sound);
        // The next start is a run of its own.
        ForgetDamagedFiles();
        WatchWindowVisits(true);
    }
}

// A settings file damaged by hand (bytes that are no text, a stray carriage return) is named with the first
// damaged line; a value that is no number ("mwwidth=1q00") is no damage of it. A run of the main window that
// changes nothing leaves the file byte for byte, the first keeping the window's place that it lacked beside
// the value that is no number; a window moved and resized writes its place into those value lines alone,
// every other line keeping its bytes.
TEST_F(StartFilesTest, ADamagedSettingsFileIsNamedAndKeptByteForByte)
{
    const QByteArray before = ReadBytes(RegistryFile());
    const QByteArray damaged = before + "\r\n[Plotter #1]\r\nalias=HPGL-\xFF\xFE"
                                        "file\r\nCOMparam=ab\rcd\r\n"
                                        "[Technolog]\r\nmwwidth=1q00\r\n; kept\r\n";
    const int line = int(before.count('\n')) + 3;
    WriteFile(u"registry.ini"_s, damaged);
    RegIni->Registry().Reload();
    Dialogs().ExpectBox(
        TMsgKind::Error, TMsgButton::Ok,
        SubstStr(SysMsg(u"cm011"_s), RegistryFile()) + u'\n' +
            SubstStr(SysMsg(u"cmerrreason"_s), SubstStr(SysMsg(u"cmerrnottext"_s), QString::number(line))) +
            u'\n' + SysMsg(u"cmsettingskept"_s));
    NameDamagedSettings();
    Dialogs().CheckAllUsed();

    for (const bool moved : {false, false, true}) {
        SCOPED_TRACE(moved ? "the window moved" : "untouched");
        TdTech &w = Open();
        w.show();
        if (moved)
            w.setGeometry(30, 40, 900, 600);
        const QRect g = w.geometry();
        Act("ToolButton21")->trigger();
        Dialogs().CheckAllUsed();
        Win.reset();
        QByteArray expected = damaged;
        expected.replace("mwwidth=1q00\r\n", moved ? "mwwidth=900\r\n" : "mwwidth=1q00\r\n");
        expected.replace("; kept", u"mwleft=%1\r\nmwtop=%2\r\nmwheight=%3\r\n; kept"_s.arg(g.left())
                                       .arg(g.top())
                                       .arg(g.height())
                                       .toUtf8());
        EXPECT_TRUE(BytesEqual(expected, ReadBytes(RegistryFile())));
    }
}

// A file in the place of the database folder is no folder: the start opens "Установки" as it does for a
// missing one, and its OK names the file rather than leaving every base to show empty without a word.
TEST_F(StartFilesTest, AFileInThePlaceOfTheDatabaseFolderOpensTheSettingsAtStart)
{
    const QString folder = Work() + u"TechDB"_s;
    ASSERT_TRUE(QDir().rename(folder, folder + u".away"_s));
    WriteFile(QDir(Home()).relativeFilePath(folder), "not a folder");
    InstallEditorWindows();
    bool opened = false, stayed = false;
    OnModal<TWrkInfDlg>([&](TWrkInfDlg &dlg) {
        opened = true;
        Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, SysMsg(u"cmerrnotdir"_s));
        FindIn<QPushButton>(dlg, "OKBtn")->click();
        stayed = dlg.isVisible();
        // Left with Cancel, the default price table the start writes cannot be written there, and says why.
        Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, SysMsg(u"cmerrnotdir"_s));
        Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, u"dPrcTab.dat"_s);
        dlg.done(2);
    });
    TdTech &w = Open();
    w.show();
    Dialogs().CheckAllUsed();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(QFileInfo(folder).isFile());
}

// The size table file is a copy of the model file's own block: a copy cut short or with its count changed is
// named once, with the word that the model file's sizes are used, and the model's sizes are those of its
// file.
TEST_F(StartFilesTest, ADamagedSizeTableIsNamedAndTheModelFilesSizesAreUsed)
{
    const QByteArray sound = ReadBytes(SetFile());
    const std::pair<const char *, QByteArray> cases[] = {
        {"cut short", sound.left(60)},
        {"count changed", QByteArray(sound).replace("    5   371", "    9   371")},
        {"a size renamed", QByteArray(sound).replace("48-170", "49-170")},
    };
    for (const auto &[name, bytes] : cases) {
        SCOPED_TRACE(name);
        ASSERT_NE(bytes, sound);
        WriteFile(QDir(Home()).relativeFilePath(SetFile()), bytes);
        Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, SetFile());
        TdTech &w = Open();
        w.show();
        Dialogs().CheckAllUsed();
        EXPECT_EQ(CurOps->CurMod->sz.nsizes, 5);
        EXPECT_EQ(TrimStr(CurOps->CurMod->sz.sizedef[2]), u"46-170"_s);
        // Named once in a run: the next load of the model says nothing.
        w.RefreshModelRecord();
        Act("ToolButton21")->trigger();
        Dialogs().CheckAllUsed();
        EXPECT_TRUE(ReadBytes(SetFile()) == bytes);
        Win.reset();
        ForgetDamagedFiles();
    }
    // The sound table says nothing.
    WriteFile(QDir(Home()).relativeFilePath(SetFile()), sound);
    Open().show();
    Dialogs().CheckAllUsed();
}

} // namespace
