// Whole runs of the model and piece reports: a depository in the work folder, the ignore list emptied and the
// preview replaced by a capture of the prepared pages.
#pragma once

#include "reports_fixture.h"

#include "d_syst.h"
#include "f_prn.h"
#include "fr_r0.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <vector>

class ReportRunTest : public ReportModelTest
{
protected:
    void SetUp() override
    {
        ReportModelTest::SetUp();
        DepositoryDir = Work() + QStringLiteral("DEPOSITORY/");
        QDir().mkpath(DepositoryDir);
        ReportTemplateFile.clear();
        ReportPreviewHook = [this](TReport &report) {
            ++Shown;
            Captured = report.Prepared;
        };
        Ignore(QString());
    }
    void TearDown() override
    {
        ReportPreviewHook = nullptr;
        DepositoryDir.clear();
        ReportModelTest::TearDown();
    }

    static void Ignore(const QString &list)
    {
        RegIni->WriteString(PrintSetupSection, QStringLiteral("frdetignore"), list);
    }
    bool RunReport(int32_t n)
    {
        Shown = 0;
        Captured = TPreparedReport();
        return RunModelReport(n, *t, dp, nullptr, QString());
    }
    // Every text of the captured pages in print order (top to bottom, then left to right, page by page).
    QStringList Texts() const
    {
        QStringList out;
        for (const TPreparedPage &page : Captured.Pages) {
            std::vector<const TPreparedItem *> items;
            for (const TPreparedItem &item : page.Items)
                if (item.Kind == TPreparedKind::Text && !item.Text.trimmed().isEmpty())
                    items.push_back(&item);
            std::stable_sort(items.begin(), items.end(), [](const TPreparedItem *a, const TPreparedItem *b) {
                return a->Rect.top() != b->Rect.top() ? a->Rect.top() < b->Rect.top() : a->Rect.left() < b->Rect.left();
            });
            for (const TPreparedItem *item : items)
                out << item->Text.trimmed();
        }
        return out;
    }
    // Whether the wanted texts appear in this order among the texts.
    static bool InOrder(const QStringList &texts, const QStringList &wanted)
    {
        qsizetype at = 0;
        for (const QString &w : wanted) {
            while (at < texts.size() && texts[at] != w.trimmed())
                ++at;
            if (at == texts.size())
                return false;
            ++at;
        }
        return true;
    }
    void WriteTemplate(const QString &name, const QByteArray &xml)
    {
        QFile f(DepositoryDir + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(xml);
    }

    int Shown = 0;
    TPreparedReport Captured;
};
