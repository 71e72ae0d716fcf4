// Fixture of the technology file suites: documents allocated, the language files open (so messages name
// their file), a model base in the temporary home, the version warning counted instead of shown, and the
// hand-written files of tests/data/techdoc/tch.
//
// Every fixture file holds the same technology in the layout of its format: a node header (node 1), the
// operation 5 "Стачать боковые швы" (two steps, places 3 and 4, two seams, two additional-time elements,
// personnel number "T-0042", the worker "Сидорова" at the second place) and the operation 7 "Обметать
// срезы", one used machine "1022 Juki" with two threads, and the model "ПАЛЬТО" (from format 246 on).
#pragma once

#include "ops_fixture.h"

#include "d_baseinit.h"
#include "d_msg.h"
#include "d_syst.h"
#include "d_vercheck.h"
#include "dt_tchfile.h"
#include "dt_time.h"
#include "p_dialogs.h"

#include <QFile>

#include <memory>

inline int VersionWarnings = 0;

class TchFileTest : public OpsTest
{
protected:
    void SetUp() override
    {
        OpsTest::SetUp();
        ProgDir = SourcePath(QStringLiteral("lang/"));
        OpenMsgFiles();
        OpenTechMsgFile();
        WorkDir = Work();
        BasePath = Home() + QStringLiteral("models");
        UnicodeModels = false;
        PlacesPerOp = 1;
        TimeUnitInput = TimeUnitSeconds;
        VersionWarnings = 0;
        ShowVersionWarning = true;
        ShowVersionWarningWindow = [] { ++VersionWarnings; };
    }
    void TearDown() override
    {
        PlacesPerOp = 1;
        UnicodeModels = false;
        CloseMsgFiles();
        OpsTest::TearDown();
    }

    static QString Fixture(const QString &name) { return DataPath(QStringLiteral("techdoc/tch/") + name); }
    static QByteArray FixtureBytes(const QString &name) { return ReadBytes(Fixture(name)); }

    // A model selection whose name tells where a document's model reference came from.
    static void SetModelName(Ops &doc, const QString &name)
    {
        dlgprocessor &dp = doc.CurMod.Edit().dp;
        InitDlgProcessor(dp);
        dp.cm.name = name;
    }
};

