// A test base for model files: language files loaded (so error texts name their file), a model base in the
// temporary home and copies of the hand-written model folders of tests/data/pattern.
#pragma once

#include "d_Common.h"
#include "d_baseinit.h"
#include "d_model.h"
#include "d_modstat.h"
#include "d_msg.h"
#include "d_syst.h"
#include "krv_test.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <memory>

class ModelFileTest : public KrvTest
{
protected:
    void SetUp() override
    {
        KrvTest::SetUp();
        ProgDir = SourcePath(QStringLiteral("lang/"));
        InitTexts();
        WorkDir = Work();
        BasePath = Base();
        UnicodeModels = false;
        HighestReadVersion = 0;
        CurrentUserIndex = 0;
        StatusClock = FixedNow;
        qputenv("KORVANTI_COMPUTERNAME", "PC-HERE");
    }
    void TearDown() override
    {
        qunsetenv("KORVANTI_COMPUTERNAME");
        DoneTexts();
        KrvTest::TearDown();
    }

    static QDateTime FixedNow() { return QDateTime(QDate(2026, 12, 14), QTime(12, 0, 0)); }
    QString Base() const { return Home() + QStringLiteral("models"); }

    // Copies tests/data/pattern/<set>/<name>.$ into the model base and returns a namer of that model.
    modelnamer CopyModel(const QString &set, const QString &name)
    {
        const QString folder = Base() + QStringLiteral("/") + name + QStringLiteral(".$");
        QDir().mkpath(folder);
        EXPECT_TRUE(CopyFolderFiles(
            DataPath(QStringLiteral("pattern/") + set + QStringLiteral("/") + name + QStringLiteral(".$")),
            folder));
        return Namer(name);
    }
    modelnamer Namer(const QString &name) const
    {
        dlgprocessor dp;
        InitDlgProcessor(dp);
        dp.cm.cpath = Base();
        dp.cm.name = name;
        return dp.cm;
    }
    static std::unique_ptr<ModelRec> NewModel()
    {
        auto m = std::make_unique<ModelRec>();
        InitModelRec(*m, false);
        return m;
    }
};
