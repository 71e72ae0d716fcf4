// The base of the plotting suites that show messages: a work folder and the English language files.
#pragma once

#include "krv_test.h"

#include "d_baseinit.h"
#include "d_msg.h"

class PlotTextsTest : public KrvTest
{
protected:
    void SetUp() override
    {
        KrvTest::SetUp();
        WorkDir = Work();
        ProgDir = SourcePath(QStringLiteral("lang/"));
        RegIni->WriteInteger(QStringLiteral("common"), QStringLiteral("language"), 1);
        OpenMsgFiles();
    }
    void TearDown() override
    {
        CloseMsgFiles();
        KrvTest::TearDown();
    }
};
