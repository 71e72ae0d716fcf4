// Fixture of the report suites of the technology: texts from the source tree's language files, a depository
// in the test's work folder, and the preview replaced by a capture of what it would show.
#pragma once

#include "krv_test.h"

#include "d_msg.h"
#include "d_syst.h"
#include "fr_r0.h"

#include <QDir>

class ReportCaptureTest : public KrvTest
{
protected:
    void SetUp() override
    {
        KrvTest::SetUp();
        ProgDir = SourcePath(QStringLiteral("lang/"));
        InitTexts();
        DepositoryDir = Work() + QStringLiteral("DEPOSITORY/");
        QDir().mkpath(DepositoryDir);
        ReportTemplateFile.clear();
        ReportPreviewHook = [this](TReport &report) {
            ++Shown;
            Captured = report.Prepared;
        };
    }
    void TearDown() override
    {
        ReportPreviewHook = nullptr;
        ReportTemplateFile.clear();
        DepositoryDir.clear();
        DoneTexts();
        KrvTest::TearDown();
    }

    // The texts of the items of one name on every captured page, in print order.
    QStringList CapturedTexts(const QString &name) const
    {
        QStringList texts;
        for (const TPreparedPage &page : Captured.Pages)
            for (const TPreparedItem &item : page.Items)
                if (item.Name == name)
                    texts << item.Text;
        return texts;
    }

    int Shown = 0;
    TPreparedReport Captured;
};
