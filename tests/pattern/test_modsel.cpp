#include "catalog_fixture.h"

#include "d_damaged.h"
#include "d_datatext.h"
#include "d_msg.h"

using namespace Qt::Literals::StringLiterals;

// ---- selection files ----------------------------------------------------------------------------------

TEST_F(CatalogTest, SelectionFileRoundTrip)
{
    TwoBases();
    dlgprocessor dp = Selection();
    SetModelBase(dp, 2);
    // A name the ANSI code page cannot hold: the data string loses it, the UTF-16 companion keeps it.
    dp.cm.name = QString::fromUtf8("Пальто Ω");
    dp.cm.modelname = "Coat";
    dp.cm.csname = "44-52";
    dp.cm.baseszx = 3;
    dp.cm.picture = true;
    dp.cm.cpath = "/stale/folder";
    dp.csize = 0;
    dp.cloun = 4;
    dp.ccomp = 2;
    dp.ndet = 7;
    dp.xf1 = true;
    dp.artx = true;
    dp.cardnum = false;
    dp.swtch = 3;
    dp.sortup = true;
    dp.minsize = 2;
    dp.basesize = 3;
    dp.maxsize = 5;
    dp.usesize = {};
    dp.usesize[5] = true;
    dp.nlo = 3;
    dp.uselo[2] = true;
    dp.nsizes = 5;
    dp.ngr0 = 2;
    ASSERT_TRUE(SaveModelSelectionAs("TECHDP.DAT", dp));
    EXPECT_EQ(dp.csize, 1);
    ASSERT_TRUE(QFile::exists(Work() + "TECHDP.DAT"));
    const QByteArray companion = ReadBytes(Work() + "TECHDP.txu");
    EXPECT_TRUE(companion.startsWith("\xFF\xFE"));
    EXPECT_TRUE(companion.endsWith(QByteArray("\xA9\x03\r\0\n\0", 6)));

    // File names are found without regard to case.
    dlgprocessor back = Selection();
    back.cm.tempmodel = true;
    ASSERT_TRUE(LoadModelSelectionFrom("techdp.dat", back));
    EXPECT_TRUE(back.readok);
    EXPECT_FALSE(back.cm.tempmodel);
    EXPECT_EQ(back.cm.name, QString::fromUtf8("Пальто Ω"));
    EXPECT_EQ(back.cm.modelname, "Coat");
    EXPECT_EQ(back.cm.csname, "44-52");
    EXPECT_EQ(back.cm.baseszx, 3);
    EXPECT_TRUE(back.cm.picture);
    // A selection in a base takes the base's folder of the settings, not the folder stored with it.
    EXPECT_EQ(back.cm.bpath, 2);
    EXPECT_EQ(back.cm.pathid, "ARCHIVE");
    EXPECT_EQ(back.cm.cpath, Home() + "archive");
    EXPECT_EQ(back.cm.cmodpath, Home() + QString::fromUtf8("archive/Пальто Ω.$"));
    EXPECT_EQ(back.csize, 1);
    EXPECT_EQ(back.cloun, 4);
    EXPECT_EQ(back.ccomp, 2);
    EXPECT_EQ(back.ndet, 7);
    EXPECT_TRUE(back.xf1);
    EXPECT_TRUE(back.artx);
    EXPECT_FALSE(back.cardnum);
    EXPECT_EQ(back.swtch, 3);
    EXPECT_TRUE(back.sortup);
    EXPECT_EQ(back.minsize, 2);
    EXPECT_EQ(back.basesize, 3);
    EXPECT_EQ(back.maxsize, 5);
    EXPECT_TRUE(back.usesize[5]);
    EXPECT_FALSE(back.usesize[1]);
    EXPECT_EQ(back.nlo, 3);
    EXPECT_TRUE(back.uselo[2]);
    EXPECT_FALSE(back.uselo[3]);
    EXPECT_EQ(back.nsizes, 5);
    EXPECT_EQ(back.ngr0, 2);

    // An empty name writes nothing and reads the reset selection.
    EXPECT_TRUE(SaveModelSelectionAs("  ", dp));
    ASSERT_TRUE(LoadModelSelectionFrom("", back));
    EXPECT_EQ(back.cm.name, "NO_NAME");
    EXPECT_FALSE(back.readok);
}

// A selection file from another computer names its base by number and by id. This computer finds the base by
// its id when the number is not one of its bases; a base it does not have at all leaves the selection in no
// base and without a folder, never with a model path relative to the folder the program was started in.
TEST_F(CatalogTest, SelectionNamingABaseThisComputerLacks)
{
    TwoBases();
    dlgprocessor dp = Selection("COAT");
    ASSERT_TRUE(SetModelBase(dp, 2)); // "Archive"
    ASSERT_TRUE(SaveModelSelectionAs("TECHDP.DAT", dp));
    struct Case {
        const char *what;
        int32_t count;            // "NParts" of this computer
        const char *name2, *dir2; // base 2 here
        const char *name1, *dir1; // base 1 here
        int16_t bpath;            // -1: in no base
        const char *folder;       // below the home folder
    } cases[] = {
        {"same base, same number", 2, "Archive", "archive", "Shop", "shop", 2, "archive/COAT.$"},
        {"number unknown, id known", 1, "", "", "Archive", "moved", 1, "moved/COAT.$"},
        {"neither known", 1, "", "", "Shop", "shop", -1, nullptr},
        {"number known without a folder", 2, "Archive", "", "Shop", "shop", -1, nullptr},
        {"a relative folder", 2, "Archive", "archive-rel", "Shop", "shop", -1, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RegIni->WriteInteger("Parts", "NParts", c.count);
        RegIni->WriteString("Parts", "P1", c.name1);
        RegIni->WriteString("Parts", "D1", Home() + c.dir1);
        RegIni->WriteString("Parts", "P2", c.name2);
        const QString dir2 = QString::fromUtf8(c.dir2);
        RegIni->WriteString("Parts", "D2", dir2.isEmpty() || dir2.endsWith("-rel") ? dir2 : Home() + dir2);
        dlgprocessor back = Selection();
        ASSERT_TRUE(LoadModelSelectionFrom("TECHDP.DAT", back));
        EXPECT_EQ(back.cm.bpath, c.bpath);
        EXPECT_EQ(back.cm.stpath, c.bpath >= 0);
        if (c.folder) {
            EXPECT_EQ(back.cm.cmodpath, Home() + c.folder);
            EXPECT_EQ(ModelFileName(back.cm), Home() + c.folder + "/COAT.@@M");
        } else {
            EXPECT_EQ(back.cm.cmodpath, "");
            EXPECT_EQ(ModelFileName(back.cm), "");
            EXPECT_EQ(GetTechFileName(back.cm, 1, true), "");
        }
    }
    // The caller is told.
    dlgprocessor lost = Selection("COAT");
    lost.cm.pathid = "NOWHERE";
    EXPECT_FALSE(SetModelBase(lost, 5));
    EXPECT_FALSE(ResolveModelBase(lost));
    TwoBases();
    EXPECT_TRUE(ResolveModelBase(dp));
}

TEST_F(CatalogTest, WorkSelectionOfTheTemporaryModel)
{
    dlgprocessor dp = Selection("COAT");
    // Without the temporary model folder there is nowhere to write, which is told with the file.
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, u"@@@WTMDP.dat"_s);
    EXPECT_FALSE(SaveModelSelection(dp));
    ASSERT_TRUE(QDir().mkpath(TempModelFolder()));
    ASSERT_TRUE(SaveModelSelection(dp));
    EXPECT_TRUE(QFile::exists(TempModelFolder() + "/@@@WTMDP.txu"));
    dlgprocessor back = Selection();
    ASSERT_TRUE(LoadModelSelection(back));
    EXPECT_TRUE(back.cm.tempmodel);
    EXPECT_EQ(back.cm.name, "COAT");

    // The companion that cannot be written is the file named, with its reason.
    ASSERT_TRUE(QFile::remove(TempModelFolder() + "/@@@WTMDP.txu"));
    ASSERT_TRUE(QDir().mkpath(TempModelFolder() + "/@@@WTMDP.txu"));
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok,
                        u"@@@WTMDP.txu\n"_s + SubstStr(SysMsg(u"cmerrreason"_s), SysMsg(u"cmerrisdir"_s)));
    EXPECT_FALSE(SaveModelSelection(dp));
}

TEST_F(CatalogTest, SelectionFixturesOfOlderVersions)
{
    struct Case {
        const char *file;
        bool sort, cardnum, artx, xf1, xf2, sortup, stpath;
        int32_t csize, swtch, nlo;
        QString cpath;
    } cases[] = {
        // 220: sort and cardnum are there, artx follows cardnum; the model lies in the common base.
        {"v220.dat", false, true, true, false, false, false, true, 1, 0, 0, Base()},
        // 221: its third flag is artx.
        {"v221.dat", false, true, false, false, false, false, true, 1, 0, 0, Base()},
        // 352: swtch, sortup, xf1 and nlo are read, nsizes and ngr0 are not; the model lies outside a base.
        {"v352.dat", true, true, false, true, true, true, false, 3, 3, 2, "C:\\OLD\\MODELS"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        dlgprocessor dp = Selection();
        ASSERT_TRUE(LoadModelSelectionFrom(DataPath(QStringLiteral("pattern/selection/") + c.file), dp));
        EXPECT_TRUE(dp.readok);
        EXPECT_EQ(dp.cm.name, "COAT");
        EXPECT_EQ(dp.cm.modelname, "Coat");
        EXPECT_EQ(dp.sort, c.sort);
        EXPECT_EQ(dp.cardnum, c.cardnum);
        EXPECT_EQ(dp.artx, c.artx);
        EXPECT_EQ(dp.xf1, c.xf1);
        EXPECT_EQ(dp.xf2, c.xf2);
        EXPECT_EQ(dp.sortup, c.sortup);
        EXPECT_EQ(dp.cm.stpath, c.stpath);
        EXPECT_EQ(dp.csize, c.csize);
        EXPECT_EQ(dp.swtch, c.swtch);
        EXPECT_EQ(dp.nlo, c.nlo);
        EXPECT_EQ(dp.cm.cpath, c.cpath);
        EXPECT_EQ(dp.ndet, 2);
        EXPECT_EQ(dp.ccomp, 2);
        EXPECT_EQ(dp.maxsize, 3);
        EXPECT_TRUE(dp.usesize[1]);
        EXPECT_FALSE(dp.usesize[2]);
        EXPECT_TRUE(dp.usesize[3]);
        EXPECT_EQ(dp.uselo[2], c.nlo == 2);
        EXPECT_EQ(dp.nsizes, 1);
        EXPECT_EQ(dp.ngr0, 1);
    }
}

namespace
{

// A selection text of version 371 with the given counts; cut ends it inside the model name record.
QByteArray SelectionText(const QString &base, int maxsize, int nlo, bool cut = false)
{
    QByteArray t = "COAT\r\n    1    0 " + base.toUtf8() + "\r\n  0  371  0    0  0\r\n" +
                   "    0  0  0  1  1  0   0  0\r\n    0 KORVANTI_BASE_PATH\r\n" + "    1    1" +
                   QByteArray::number(maxsize).rightJustified(5) + QByteArray::number(nlo).rightJustified(5) +
                   "    1    1\r\n371  0 Coat\r\nCOAT\r\n";
    if (cut)
        return t;
    t += base.toUtf8() + "\r\n0  0     1 \r\nKORVANTI_BASE_PATH\r\n";
    for (int i = 1; i <= maxsize; ++i)
        t += " 1";
    t += "\r\n";
    for (int i = 1; i <= nlo; ++i)
        t += " 1";
    return t + "\r\n";
}

} // namespace

// A damaged selection file resets the selection and is named, once in a run: a save over it then asks.
TEST_F(CatalogTest, DamagedSelectionResetsAndIsNamedOnce)
{
    struct Case {
        const char *name;
        int maxsize, nlo;
        bool cut, ok;
    } cases[] = {
        {"tables full", 500, 1000, false, true},         {"one size too many", 501, 0, false, false},
        {"size count far out", 65000, 0, false, false},  {"one entry too many", 1, 1001, false, false},
        {"entry count far out", 1, 60000, false, false}, {"cut short", 2, 2, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile("KORVANTI/sel.dat", SelectionText(Base(), c.maxsize, c.nlo, c.cut));
        ForgetDamagedFiles();
        dlgprocessor dp = Selection("BEFORE");
        if (!c.ok)
            Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok,
                                SubstStr(SysMsg("cm011"), Work() + "sel.dat"));
        EXPECT_EQ(LoadModelSelectionFrom("sel.dat", dp), c.ok);
        Dialogs().CheckAllUsed();
        EXPECT_EQ(dp.readok, c.ok);
        EXPECT_EQ(dp.cm.name, c.ok ? "COAT" : "NO_NAME");
        if (c.ok) {
            EXPECT_TRUE(dp.usesize[500]);
            EXPECT_TRUE(dp.uselo[1000]);
        }
    }
    // Read again, the damaged file is not named a second time; a save over it asks, and No keeps it.
    const QByteArray damaged = ReadBytes(Work() + "sel.dat");
    dlgprocessor again = Selection("BEFORE");
    EXPECT_FALSE(LoadModelSelectionFrom("sel.dat", again));
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No, Work() + "sel.dat");
    EXPECT_FALSE(SaveModelSelectionAs("sel.dat", again));
    EXPECT_EQ(ReadBytes(Work() + "sel.dat"), damaged);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, Work() + "sel.dat");
    EXPECT_TRUE(SaveModelSelectionAs("sel.dat", again));
    EXPECT_TRUE(LoadModelSelectionFrom("sel.dat", again));

    EXPECT_EQ(ModelSelectionFileName("sel.dat"), Work() + "sel.dat");
    EXPECT_EQ(ModelSelectionFileName("D:\\DATA\\sel.dat"), Home() + "DATA/sel.dat");
    // A missing file is no damage: the reset selection, and nothing to show.
    dlgprocessor dp = Selection("BEFORE");
    EXPECT_TRUE(LoadModelSelectionFrom("missing.dat", dp));
    EXPECT_EQ(dp.cm.name, "NO_NAME");
}

// ---- technology files ---------------------------------------------------------------------------------

TEST_F(CatalogTest, TechnologyFileNamesInBothForms)
{
    modelnamer namer = Namer("COAT");
    const QString folder = Base() + "/COAT.$/";
    struct Case {
        const char *what;
        QString name, expected;
    } cases[] = {
        {"old prefix", OldTechFilePrefix(namer), folder + "#wRouten."},
        {"new form", GetTechFileName(namer, 3, true), folder + "3.tch"},
        {"old form", GetTechFileName(namer, 3, false), folder + "#wRouten.3"},
        {"marks", GetModelTechFileName(namer), folder + "COAT.@TH"},
        {"model copy", GetModelTechModFileName(namer), folder + "COAT.@TM"},
        {"model and technology", GetModelTechPackFileName(namer), folder + "COAT.THM"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.name, c.expected);
    }
    // The technology names of the temporary model still name the stored model's files.
    modelnamer temp = namer;
    temp.tempmodel = true;
    EXPECT_EQ(GetModelTechFileName(temp), folder + "COAT.@TH");
    EXPECT_EQ(GetTechFileName(temp, 1, true), TempModelFolder() + "/1.tch");
    // A model name that would leave its base names no file.
    modelnamer bad = Namer("../COAT");
    EXPECT_EQ(GetTechFileName(bad, 1, true), "");
    EXPECT_EQ(GetTechFileName(bad, 1, false), "");
    EXPECT_EQ(GetModelTechFileName(bad), "");

    // The new form wins when both exist.
    QDir().mkpath(folder);
    EXPECT_EQ(GetExistingTechFileName(namer, 3), folder + "#wRouten.3");
    WriteFile("models/COAT.$/#wRouten.3", "old");
    EXPECT_EQ(GetExistingTechFileName(namer, 3), folder + "#wRouten.3");
    WriteFile("models/COAT.$/3.tch", "new");
    EXPECT_EQ(GetExistingTechFileName(namer, 3), folder + "3.tch");
}

TEST_F(CatalogTest, ModelTechnologiesAreListedOnceInOrder)
{
    // Technology 2 in both forms, old and new forms in other cases, names that are no number.
    for (const char *file : {"#wRouten.2", "2.tch", "abc.tch", "10.TCH", "#WROUTEN.7", "#wRouten.x",
                             " 4 .tch", "3.tch.bak", "COAT.@@M"})
        WriteFile(QStringLiteral("models/COAT.$/") + file, "");
    modelnamer namer = Namer("COAT");
    EXPECT_EQ(ListModelTechs(namer), QStringList({"2", "4", "7", "10"}));
    modelnamer none = Namer("NONE");
    EXPECT_TRUE(ListModelTechs(none).isEmpty());
}
