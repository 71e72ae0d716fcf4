// Start and end of the base services: folders, settings store, code page, program font, language hook.
#include "krv_test.h"

#include "d_baseinit.h"
#include "d_msg.h"
#include "d_regini.h"
#include "d_syst.h"
#include "p_codepage.h"
#include "p_registry.h"

#include <QFile>

class BaseInitTest : public KrvTest
{
protected:
    void TearDown() override
    {
        DoneBaseServices();
        KrvTest::TearDown();
    }
};

TEST_F(BaseInitTest, DefaultsOnAFreshMachine)
{
    InitBaseServices("/opt/krv/bin/KRVTechn");
    EXPECT_EQ(ProgDir, "/opt/krv/bin/");
    EXPECT_EQ(WorkDir, Home() + "KORVANTI/");
    EXPECT_EQ(AnsiCodePage(), 1251);
    ASSERT_NE(RegIni, nullptr);
    ASSERT_NE(ProgFont, nullptr);
    EXPECT_EQ(ProgFont->Style, 0);
    EXPECT_EQ(ProgFont->Charset, 1);
    // Starting reads and writes nothing to the settings.
    EXPECT_FALSE(QFile::exists(RegistryFile()));
}

TEST_F(BaseInitTest, SettingsSteerTheStart)
{
    struct Case {
        const char *workDir;
        QString expected;
    } cases[] = {
        {"D:\\Work", Home() + "Work/"},
        {"C:\\KORVANTI\\", Home() + "KORVANTI/"},
        {"/srv/korvanti", "/srv/korvanti/"},
        {"  ", Home() + "KORVANTI/"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.workDir);
        {
            TRegistry reg(RegistryFile());
            reg.WriteValue("common", "WorkDir", c.workDir);
            reg.WriteValue("common", "ansicodepage", "1252");
            reg.WriteValue("FONT", "name", "Liberation Serif");
            reg.WriteValue("FONT", "size", "14");
            reg.WriteValue("FONT", "style", "3");
        }
        InitBaseServices("KRVTechn");
        EXPECT_EQ(WorkDir, c.expected);
        EXPECT_EQ(AnsiCodePage(), 1252);
        EXPECT_EQ(ProgFont->Name, "Liberation Serif");
        EXPECT_EQ(ProgFont->Size, 14);
        EXPECT_EQ(ProgFont->Style, fsBold | fsItalic);
        DoneBaseServices();
    }
}

TEST_F(BaseInitTest, LanguageFilesOpenFromTheProgramFolder)
{
    // The program's folder holds the language files, as after a build.
    InitBaseServices(SourcePath(QStringLiteral("lang/KRVTechn")));
    ASSERT_NE(MsgIni, nullptr);
    EXPECT_EQ(AdminMsg("am75"), "*.krv");
    // The folder settings were read as well.
    EXPECT_EQ(DepositoryDir, Home() + "KORVANTI/DEPOSITORY/");
    DoneBaseServices();
    EXPECT_EQ(MsgIni, nullptr);
    EXPECT_EQ(RegIni, nullptr);
    EXPECT_EQ(ProgFont, nullptr);
    EXPECT_TRUE(DepositoryDir.isEmpty());
}
