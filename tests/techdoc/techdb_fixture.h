// Fixture of the database suites: the fixture database (three groups, their nodes, machines, auxiliary
// equipment and threads) copied into the work folder, the folders pointed at it, the language files open.
#pragma once

#include "tech_fixture.h"

#include "d_msg.h"
#include "d_syst.h"
#include "dt_folders.h"
#include "p_dialogs.h"

#include <QDir>
#include <QFile>

class TechDBTest : public TechTest
{
protected:
    void SetUp() override
    {
        TechTest::SetUp();
        ProgDir = SourcePath(QStringLiteral("lang/"));
        OpenMsgFiles();
        OpenTechMsgFile();
        UnicodeModels = false;
        TechDBFolder = Work() + QStringLiteral("TechDB/");
        TechNodeFolder = Work() + QStringLiteral("Nodes/");
        for (const QString &folder : {QStringLiteral("TechDB"), QStringLiteral("Nodes")}) {
            const QDir from(DataPath(QStringLiteral("techdoc/opsdb/") + folder));
            QDir().mkpath(Work() + folder);
            for (const QString &name : from.entryList(QDir::Files | QDir::Hidden))
                ASSERT_TRUE(QFile::copy(from.filePath(name), Work() + folder + u'/' + name))
                    << name.toStdString();
        }
        AllocTechDocs();
    }
    void TearDown() override
    {
        CloseMsgFiles();
        TechTest::TearDown();
    }

    static QString Fixture(const QString &relative)
    {
        return DataPath(QStringLiteral("techdoc/opsdb/") + relative);
    }
    QString DB(const QString &name) const { return TechDBFolder + name; }
    QString NodeFile(const QString &name) const { return TechNodeFolder + name; }
};

