// Fixture of the report engine suites: templates of tests/data/report and the texts of prepared pages.
#pragma once

#include "krv_test.h"

#include "d_msg.h"
#include "d_syst.h"
#include "rp_report.h"

#include <QFile>
#include <QStringList>

#include <memory>

class ReportTest : public KrvTest
{
protected:
    // The language files of the source tree give the preview its captions and messages.
    void SetUp() override
    {
        KrvTest::SetUp();
        ProgDir = SourcePath(QStringLiteral("lang/"));
        InitTexts();
    }
    void TearDown() override
    {
        DoneTexts();
        KrvTest::TearDown();
    }

    static QString Template(const QString &name) { return DataPath(QStringLiteral("report/") + name); }

    static QByteArray TemplateBytes(const QString &name)
    {
        QFile file(Template(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return file.readAll();
    }

    static std::unique_ptr<TReport> Load(const QString &name)
    {
        auto report = std::make_unique<TReport>();
        QString error;
        EXPECT_TRUE(report->LoadFromFile(Template(name), &error)) << error.toStdString();
        return report;
    }

    // The text items of a prepared page, top to bottom as laid out.
    static QStringList Texts(const TPreparedPage &page)
    {
        QStringList texts;
        for (const TPreparedItem &item : page.Items)
            if (item.Kind == TPreparedKind::Text)
                texts << item.Text;
        return texts;
    }

    static const TPreparedItem *Item(const TPreparedPage &page, const QString &name, int nth = 0)
    {
        for (const TPreparedItem &item : page.Items)
            if (item.Name == name && nth-- == 0)
                return &item;
        return nullptr;
    }
};

// A dataset of named records answering "[Items."name"]" and "[note]" for the bands fixture.
struct TItems {
    TUserDataSet Set;
    QStringList Names;
    QStringList Notes;

    explicit TItems(TReport &report, int32_t count)
    {
        Set.Name = QStringLiteral("Items");
        for (int32_t i = 0; i < count; ++i)
            Names << QStringLiteral("a%1").arg(i);
        Set.RecordCount = count;
        report.AddDataSet(&Set);
        report.OnGetValue = [this](const QString &name, QString &value) {
            if (name == QStringLiteral("Items.\"name\""))
                value = Names.value(Set.RecNo);
            else if (name == QStringLiteral("note"))
                value = Notes.value(Set.RecNo);
            else
                return false;
            return true;
        };
    }
};
