/*
 * Checks how settings and a model's name, type and piece numbers turn into file paths, and that
 * what cannot be named gives an empty string instead of a path. The fixture loads default settings
 * and a sample model, which the tests then alter before asking for names. Much of the state is
 * global: a changed folder setting reaches WorkDir or DepositoryDir through LoadGlobalSettings,
 * and InstanceSuffix steers the temporary folder. Paths with a drive letter land in the home
 * folder, so the expected values are built from Home() and Work().
 */
#include "d_regini.h"
#include "d_syst.h"
#include "krv_test.h"

#include <QDir>

#include <memory>
#include <set>

class SystTest : public KrvTest
{
protected:
    void SetUp() override
    {
        KrvTest::SetUp();
        ProgDir = Home() + QStringLiteral("prog/");
        LoadGlobalSettings();
        // The suffix is global and some tests change it, so it is cleared to keep one test from
        // moving another's temporary folder.
        InstanceSuffix.clear();
        coat.cpath = QStringLiteral("D:\\M");
        // The blanks around the name are deliberate: the expected paths contain plain COAT, so the
        // path functions must trim it.
        coat.name = QStringLiteral(" COAT ");
    }
    void TearDown() override
    {
        KrvTest::TearDown();
    }

    modelnamer coat; // the model COAT in the base folder D:\M, which lands in $HOME/M

private:
};

TEST_F(SystTest, FolderDefaultsLandInTheHomeFolder)
{
    EXPECT_EQ(WorkDir, Work());
    EXPECT_EQ(BasePath, Work() + QStringLiteral("MODELS"));
    EXPECT_EQ(DepositoryDir, Work() + QStringLiteral("DEPOSITORY/"));
    EXPECT_TRUE(WWWEnabled);
    EXPECT_FALSE(UnicodeModels);
    EXPECT_EQ(ReadSuiteDir(), ProgDir);
    // The drive letter is dropped, backslashes become slashes and a closing slash is added, so
    // E:\DEP is expected as DEP/ under Home().
    RegIni->WriteString(QStringLiteral("common"), QStringLiteral("depository"), QStringLiteral("E:\\DEP"));
    RegIni->WriteString(QStringLiteral("setup"), QStringLiteral("KRVDir"), QStringLiteral("E:\\SUITE"));
    LoadGlobalSettings();
    EXPECT_EQ(DepositoryDir, Home() + QStringLiteral("DEP/"));
    EXPECT_EQ(ReadSuiteDir(), Home() + QStringLiteral("SUITE/"));
    RegIni->WriteString(QStringLiteral("common"), QStringLiteral("WorkDir"), QStringLiteral("  "));
    LoadGlobalSettings();
    EXPECT_EQ(WorkDir, Work()) << "a blank work folder setting is the default";
}

TEST_F(SystTest, EveryModelFileNameOfAModelInABase)
{
    const QString f = Home() + QStringLiteral("M/COAT.$/");
    struct Case {
        const char *name;
        QString actual, expected;
    };
    // The functions run while this table is being filled, before the loop compares anything. In
    // the size extension the last digit stays decimal and the part before it becomes one
    // character: 105 splits into 10 and 5, giving DA5.
    const Case cases[] = {
        {"folder", ModelFolder(coat), f},
        {"model file", ModelFileName(coat), f + "COAT.@@M"},
        {"model file folder", ModelFileDir(coat), f},
        {"lock", ModelLockFileName(coat), f + "COAT.@@L"},
        {"notes", ModelNotesFileName(coat), f + "COAT.txt"},
        {"bmp", ModelBmpFileName(coat), f + "COAT.BMP"},
        {"jpg", ModelJpgFileName(coat), f + "COAT.jpg"},
        {"thumbnail", ModelThumbFileName(coat), f + "COAT_THUMBNAIL.bmp"},
        {"thumbnail jpg", ModelThumbJpgFileName(coat), f + "COAT_THUMBNAIL.jpg"},
        {"ovo", ModelOvoFileName(coat), f + "COAT.ovo"},
        {"md0", ModelMd0FileName(coat), f + "COAT.md0"},
        {"piece 3 size 12", DetFileName(coat, 12, 3), f + "3.D12"},
        {"piece 3 size 105", DetFileName(coat, 105, 3), f + "3.DA5"},
        {"ptn", DetPtnFileName(coat, 3), f + "3.ptn"},
        {"description", DetDescrFileName(coat, 3), f + "3.D%%"},
        {"rules", DetRuleFileName(coat, 3), f + "3.$%%"},
        {"primary rules", DetPriRuleFileName(coat, 3), f + "3.$%0"},
        {"component list", CpnListFileName(coat, QStringLiteral(" set ")), f + "set.cpn"},
        {"component list default", CpnListFileName(coat, QString()), f + "CPNList.cpn"},
        {"packed, none present", PackedModelFileName(coat), Home() + "M/COAT.PCD"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.actual.toStdString(), c.expected.toStdString());
    }
    // The test never sets cmodpath; the calls above leave the folder in it, without the closing
    // slash that ModelFolder returns.
    EXPECT_EQ(coat.cmodpath, Home() + QStringLiteral("M/COAT.$"));
}

TEST_F(SystTest, BackupAndTemporaryModelsHaveTheirOwnFolders)
{
    coat.mtype = BAKModel;
    EXPECT_EQ(ModelFolder(coat), Home() + QStringLiteral("M/COAT.BAK/"));
    // mtype is still BAKModel here, so this also shows that tempmodel outranks the model type. The
    // suffix is part of the folder name, which keeps instances with different suffixes apart.
    coat.tempmodel = true;
    InstanceSuffix = QStringLiteral("1");
    EXPECT_EQ(ModelFolder(coat), Work() + QStringLiteral("TEMPWIN1.$/"));
    EXPECT_EQ(WorkModelFileName(), Work() + QStringLiteral("TEMPWIN1.$/@@@WTMDP.dat"));
    InstanceSuffix = QStringLiteral("2");
    EXPECT_EQ(TempModelFolder(), Work() + QStringLiteral("TEMPWIN2.$"));
}

TEST_F(SystTest, NamesThatWouldLeaveTheirFolderGiveNoPath)
{
    for (const char *name : {"../evil", "a/b", "..", ""}) {
        SCOPED_TRACE(name);
        coat.name = QString::fromUtf8(name);
        EXPECT_TRUE(ModelFolder(coat).isEmpty());
        EXPECT_TRUE(ModelFileName(coat).isEmpty());
        EXPECT_TRUE(DetFileName(coat, 1, 1).isEmpty());
        EXPECT_TRUE(DirectDetFileName(coat, 1, 1).isEmpty());
        EXPECT_TRUE(PackedModelFileName(coat).isEmpty());
    }
    // A valid name is put back so that the refusals below can come only from the list name, the
    // item name or the suffix.
    coat.name = QStringLiteral("COAT");
    EXPECT_TRUE(CpnListFileName(coat, QStringLiteral("../x")).isEmpty());
    EXPECT_TRUE(DepositoryItemName(QStringLiteral("../x")).isEmpty());
    InstanceSuffix = QStringLiteral("/../../etc");
    coat.tempmodel = true;
    EXPECT_TRUE(ModelFolder(coat).isEmpty());
    EXPECT_TRUE(WorkModelFileName().isEmpty());
}

TEST_F(SystTest, PackedModelPrefersPczThenPck)
{
    // With no packed file present the answer is the .PCD name, as the table of names above
    // expects. Here a .pck is found first, and then a .PCZ beside it wins, returned in the
    // spelling it has on disk.
    WriteFile(QStringLiteral("M/COAT.pck"), "x");
    EXPECT_EQ(PackedModelFileName(coat), Home() + QStringLiteral("M/COAT.pck"));
    WriteFile(QStringLiteral("M/coat.PCZ"), "x");
    EXPECT_EQ(PackedModelFileName(coat), Home() + QStringLiteral("M/coat.PCZ"))
        << "found without regard to case";
}

TEST_F(SystTest, SizeExtCodes)
{
    // From 100 on, the tens become a letter starting at A for 10: 113 is 11 and 3, so B3, and 359
    // is 35 and 9, so Z9. 360 would need a letter after Z and is refused.
    const std::pair<int32_t, const char *> cases[] = {{0, "00"},   {7, "07"},   {42, "42"}, {99, "99"},
                                                      {100, "A0"}, {113, "B3"}, {359, "Z9"}};
    for (const auto &[n, code] : cases)
        EXPECT_EQ(SizeExtCode(n).toStdString(), code) << n;
    for (int32_t n : {360, 450, -1}) {
        QString error;
        EXPECT_TRUE(SizeExtCode(n, &error).isEmpty()) << n;
        EXPECT_TRUE(error.contains(QStringLiteral("HexExt"))) << n;
        EXPECT_TRUE(DetFileName(coat, n, 1).isEmpty()) << n;
    }
}

TEST_F(SystTest, DirectPieceFileNames)
{
    const QString base = Home() + QStringLiteral("M/COAT.$/COAT.");
    struct Case {
        int32_t s, n;
        const char *ext;
    };
    // The middle digit joins two blocks of 32, as 5 * ((n - 1) / 32) + (s - 1) / 32. Size 33 of
    // piece 1 gives 1, and size 1 of piece 33 gives 5. Size 160 of piece 192 gives 5 * 5 + 4 = 29,
    // which is T.
    const Case cases[] = {{1, 1, "000"}, {33, 1, "010"}, {1, 33, "050"}, {32, 32, "V0V"}, {160, 192, "VTV"}};
    for (const Case &c : cases)
        EXPECT_EQ(DirectDetFileName(coat, c.s, c.n), base + QLatin1String(c.ext)) << c.s << " " << c.n;
}

TEST_F(SystTest, DirectPieceFileNamesNeverCollideAndRefuseWhatHasNoName)
{
    std::set<QString> names;
    for (int32_t n = 1; n <= 200; ++n)
        for (int32_t s = 1; s <= MaxSizeCount; ++s) {
            const QString name = DirectDetFileName(coat, s, n);
            // Refused pairs share the empty name and would count as collisions, so they are
            // skipped; the total below catches a pair refused by mistake.
            if (!name.isEmpty()) {
                EXPECT_TRUE(names.insert(name).second)
                    << "size " << s << " piece " << n << " repeats " << name.toStdString();
            }
        }
    // Pieces 193 to 200 have block 6, so the middle digit starts at 30. Only 30 and 31 fit in one
    // base 32 digit, which leaves two blocks of 32 sizes, or 64.
    EXPECT_EQ(names.size(), 192u * 160u + 8u * 64u)
        << "all of 192 pieces in 160 sizes, pieces 193..200 in 64";
    // Size 161 would start a sixth block of sizes and run into the next block of pieces. Size 65
    // of piece 193 would need the middle digit 32.
    const std::pair<int32_t, int32_t> refused[] = {{0, 1}, {1, 0}, {161, 1}, {450, 3}, {65, 193}};
    for (const auto &[s, n] : refused) {
        QString error;
        EXPECT_TRUE(DirectDetFileName(coat, s, n, &error).isEmpty()) << s << " " << n;
        EXPECT_TRUE(error.contains(QStringLiteral("Invalid DirectDetName"))) << s << " " << n;
    }
}

TEST_F(SystTest, Base32Digits)
{
    // Digits count from 1, so 1 gives 0 and 32 gives V. Numbers outside 1 to 32 give an
    // exclamation mark, not an empty character.
    EXPECT_EQ(Base32Digit(1), QLatin1Char('0'));
    EXPECT_EQ(Base32Digit(11), QLatin1Char('A'));
    EXPECT_EQ(Base32Digit(32), QLatin1Char('V'));
    EXPECT_EQ(Base32Digit(0), QLatin1Char('!'));
    EXPECT_EQ(Base32Digit(33), QLatin1Char('!'));
}

TEST_F(SystTest, InitDlgProcessorResetsASelection)
{
    auto dp = std::make_unique<dlgprocessor>();
    // These values differ from the defaults to show what the reset touches: cmodpath and nkart
    // survive it, while the piece and size selections are cleared and only size 1 is chosen again,
    // with a count of 1.
    dp->cm.cmodpath = QStringLiteral("kept");
    dp->nkart = 9;
    dp->usedet[5] = true;
    dp->ncomps[7] = 3;
    InitDlgProcessor(*dp);
    EXPECT_EQ(dp->cm.cpath, BasePath);
    EXPECT_EQ(dp->cm.name, QStringLiteral("NO_NAME"));
    EXPECT_EQ(dp->cm.pathid, QStringLiteral("KORVANTI_BASE_PATH"));
    EXPECT_TRUE(dp->cm.stpath);
    EXPECT_EQ(dp->cm.baseszx, 1);
    EXPECT_EQ(dp->cm.cmodpath, QStringLiteral("kept"));
    EXPECT_EQ(dp->nkart, 9);
    EXPECT_EQ(dp->csize, 1);
    EXPECT_TRUE(dp->firstgrade && dp->sort && dp->cardnum);
    EXPECT_FALSE(dp->usedet[5]);
    EXPECT_EQ(dp->ncomps[7], 0);
    EXPECT_TRUE(dp->usesize[1]);
    EXPECT_EQ(dp->ncomps[1], 1);
}

TEST_F(SystTest, PieceLibrariesAndTheDepository)
{
    EXPECT_EQ(PartsFolder(0), BasePath);
    // PartsFolder also sets the global PartsDir, with a closing slash, so this check depends on
    // the call before it.
    EXPECT_EQ(PartsDir, BasePath + QLatin1Char('/'));
    // No LoadGlobalSettings is needed here, since PartsFolder picks up the new entry when called.
    RegIni->WriteString(QStringLiteral("Parts"), QStringLiteral("D2"), QStringLiteral("C:\\LIB\\"));
    EXPECT_EQ(PartsFolder(2), Home() + QStringLiteral("LIB"));
    EXPECT_EQ(PartsDir, Home() + QStringLiteral("LIB/"));

    // Only the folder is created, not a.fr3, so an existing folder is enough for the path to be
    // kept. When the folder is missing, the bare file name is looked for in the depository.
    QDir().mkpath(Home() + QStringLiteral("forms"));
    EXPECT_EQ(ResolveDepositoryFile(Home() + QStringLiteral("forms/a.fr3")),
              Home() + QStringLiteral("forms/a.fr3"));
    EXPECT_EQ(ResolveDepositoryFile(QStringLiteral("a.fr3")), DepositoryDir + QStringLiteral("a.fr3"));
    EXPECT_EQ(ResolveDepositoryFile(QStringLiteral("X:\\gone\\a.fr3")),
              DepositoryDir + QStringLiteral("a.fr3"));
    EXPECT_EQ(DepositoryItemName(QStringLiteral("LIB")), DepositoryDir + QStringLiteral("LIB.#"));
    // Only the last extension is cut, so b.c.D12 keeps b.c, and both kinds of slash end the folder
    // part.
    EXPECT_EQ(FileNameNoExt(QStringLiteral("C:\\A\\b.c.D12")), QStringLiteral("b.c"));
    EXPECT_EQ(FileNameNoExt(QStringLiteral("/a/noext")), QStringLiteral("noext"));
}
