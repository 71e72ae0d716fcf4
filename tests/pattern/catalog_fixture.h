// A test base for the catalogue and the selection files: the model fixture's texts and folders, a settings
// store with two further model bases, and copies of whole hand-written bases of tests/data/pattern.
#pragma once

#include "d_modcat.h"
#include "d_modsel.h"
#include "d_regini.h"
#include "model_fixture.h"

#include <QDirIterator>

class CatalogTest : public ModelFileTest
{
protected:
    void SetUp() override
    {
        ModelFileTest::SetUp();
        BasePathName = QStringLiteral("Common");
        ModelCatalogue = TModelCatalogue();
        QDir().mkpath(Work());
        QDir().mkpath(Base());
    }
    void TearDown() override
    {
        ModelFileTest::TearDown();
    }

    // Bases 1 "Shop" (read-only) and 2 "Archive", in folders of the temporary home.
    void TwoBases()
    {
        RegIni->WriteInteger(QStringLiteral("Parts"), QStringLiteral("NParts"), 2);
        RegIni->WriteString(QStringLiteral("Parts"), QStringLiteral("P1"), QStringLiteral("Shop"));
        RegIni->WriteString(QStringLiteral("Parts"), QStringLiteral("D1"), Home() + QStringLiteral("shop"));
        RegIni->WriteBool(QStringLiteral("Parts"), QStringLiteral("W1"), false);
        RegIni->WriteString(QStringLiteral("Parts"), QStringLiteral("P2"), QStringLiteral("Archive"));
        RegIni->WriteString(QStringLiteral("Parts"), QStringLiteral("D2"),
                            Home() + QStringLiteral("archive"));
    }

    // Copies tests/data/pattern/<set> with its subfolders into the model base.
    void CopyBase(const QString &set)
    {
        const QString from = DataPath(QStringLiteral("pattern/") + set);
        QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString to = Base() + file.mid(from.size());
            QDir().mkpath(QFileInfo(to).absolutePath());
            ASSERT_TRUE(QFile::copy(file, to)) << file.toStdString();
        }
    }

    dlgprocessor Selection(const QString &name = QStringLiteral("NO_NAME")) const
    {
        dlgprocessor dp;
        InitDlgProcessor(dp);
        dp.cm.cpath = Base();
        dp.cm.name = name;
        return dp;
    }

private:
};
