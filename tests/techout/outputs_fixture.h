// Fixture of the suites that hold the main window's view, the technology report (as prepared and as exported)
// and the word-processor export against each other: each output of the open technology as text.
#pragma once

#include "OpWrdDlg.h"
#include "d_word.h"
#include "p_docx.h"
#include "p_zip.h"
#include "rp_export.h"

#include "outside_tools.h"
#include "techreport_fixture.h"

#include <QFile>

// A prepared report exported to the file in that format; its text: for PDF as poppler reads it, for a zipped
// format the text of its XML parts.
inline QString ExportedReportText(const TPreparedReport &report, TExportFormat format, const QString &file)
{
    EXPECT_TRUE(ExportPreparedReport(report, format, file));
    if (format == TExportFormat::Pdf)
        return PdfText(file);
    QFile zipped(file);
    EXPECT_TRUE(zipped.open(QIODevice::ReadOnly));
    std::vector<TZipEntry> entries;
    EXPECT_TRUE(ReadZipArchive(zipped.readAll(), entries));
    QString text;
    for (const TZipEntry &e : entries)
        if (e.Name.endsWith(u".xml"_s))
            text += QString::fromUtf8(e.Bytes);
    return text;
}

class OutputsTest : public TechReportTest
{
protected:
    void SetUp() override
    {
        TechReportTest::SetUp();
        WordCalls = &Calls;
        ShowDocumentHook = [](const QString &) { return true; };
        InitWordFonts();
        WordPageOrient = 1;
        WordPaperWidth = 700;
        for (int i = 1; i <= 16; ++i)
            WorkInfo.WordFields[std::size_t(i)] = 10;
    }
    void TearDown() override
    {
        WordCalls = nullptr;
        ShowDocumentHook = nullptr;
        WordDocument.reset();
        TechReportTest::TearDown();
    }

    // The main window's view of the open technology, rebuilt as every command ends.
    QStringList ViewLines()
    {
        if (!Win)
            Open();
        Win->RefreshTechView(TMark::Kept, -1);
        return Win->TechText.Lines;
    }

    // The technology report as its preview would show it: every printed text in page order.
    QStringList ReportTexts()
    {
        Tfrxtechx w;
        EXPECT_TRUE(w.PrepareTech(QString()));
        w.frxReport1.PrepareReport();
        Prepared = w.frxReport1.Prepared;
        QStringList texts;
        for (const TPreparedPage &page : Prepared.Pages)
            for (const TPreparedItem &item : page.Items)
                if (!item.Text.trimmed().isEmpty())
                    texts << item.Text;
        return texts;
    }

    // The last prepared report exported to a file of the format; for a zipped format, the text of its XML
    // parts.
    QString ExportedText(TExportFormat format)
    {
        return ExportedReportText(Prepared, format, Home() + u"report."_s + ExportExtension(format));
    }

    // The blocks the word-processor export wrote (tables aside), each as one text.
    QStringList WordBlocks()
    {
        Calls.clear();
        EXPECT_TRUE(ExportTechToWord());
        QStringList blocks;
        for (const TWordCall &c : Calls)
            if (c.Kind == TWordCall::Block)
                blocks << c.Text;
        return blocks;
    }

    static QString With(const QStringList &texts, const QString &part)
    {
        for (const QString &t : texts)
            if (t.contains(part))
                return t;
        return {};
    }

    std::vector<TWordCall> Calls;
    TPreparedReport Prepared;
};
