// Fixture of the technology settings suites: work folder and database folder in the temporary home, the
// language files open, 8-bit data strings.
#pragma once

#include "tech_fixture.h"

#include "d_msg.h"
#include "d_syst.h"
#include "dt_folders.h"
#include "dt_techset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

class TechSetTest : public TechTest
{
protected:
    void SetUp() override
    {
        TechTest::SetUp();
        ProgDir = SourcePath(QStringLiteral("lang/"));
        RegIni->WriteInteger(QStringLiteral("common"), QStringLiteral("language"), 1);
        OpenMsgFiles();
        OpenTechMsgFile();
        UnicodeModels = false;
        WorkDir = Work();
        DepositoryDir = Work() + QStringLiteral("Depository/");
        TechDBFolder = Work() + QStringLiteral("TechDB/");
        TechNodeFolder = Work() + QStringLiteral("Nodes/");
        TechPicFolder = Work() + QStringLiteral("TechPics/");
        QDir().mkpath(TechDBFolder);
        AllocTechDocs();
    }
    void TearDown() override
    {
        CloseMsgFiles();
        TechTest::TearDown();
    }

    static QString Fixture(const QString &name)
    {
        return DataPath(QStringLiteral("techdoc/techset/") + name);
    }
    static QByteArray FixtureBytes(const QString &name) { return ReadBytes(Fixture(name)); }
    // Puts bytes where the program looks for a file of its own.
    static void Put(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    // The read-error box of the file, as the next box.
    void ExpectReadError(const QString &name)
    {
        Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, SubstStr(SysMsg(QStringLiteral("cm011")), name));
    }
};
