#include "report_capture.h"

#include "Frrx.h"
#include "outside_tools.h"
#include "rp_export.h"

#include "../techedit/mainwin_fixture.h"

class StringListTest : public ReportCaptureTest
{
protected:
    // The form as the callers use it: set up, shown and closed at once.
    void Print(const QStringList &lines, const QString &title, bool landscape, int32_t fontSize)
    {
        Tfrrx form;
        form.SetFontSize(fontSize);
        form.SetOrientation(landscape);
        form.PrintStringlist(lines, title);
        form.show();
        form.close();
    }
};

TEST_F(StringListTest, NoLinesGiveOnePageWithoutRows)
{
    Print({}, QStringLiteral("MODEL1_1"), false, 8);
    ASSERT_EQ(Shown, 1);
    ASSERT_EQ(Captured.Pages.size(), 1u);
    EXPECT_TRUE(CapturedTexts(QStringLiteral("Memo3")).isEmpty());
    EXPECT_EQ(CapturedTexts(QStringLiteral("FileName")), QStringList{"MODEL1_1"});
    EXPECT_EQ(CapturedTexts(QStringLiteral("Memo1")), QStringList{"1"});
    EXPECT_EQ(Captured.FileName, QStringLiteral("MODEL1_1"));
    EXPECT_TRUE(CapturedTexts(QStringLiteral("Memo2")).isEmpty()) << "the hidden memo stays hidden";
    EXPECT_EQ(Captured.Pages[0].WidthMm, 210);
}

TEST_F(StringListTest, TwoHundredLinesPrintInOrderOnTheCountedPages)
{
    QStringList lines;
    for (int i = 1; i <= 200; ++i)
        lines << QStringLiteral("%1 Стачать боковые швы %2").arg(i, 3, 10, QLatin1Char('0')).arg(i * 7);
    Print(lines, QStringLiteral("SKIRT01_2"), true, 11);
    ASSERT_EQ(Shown, 1);
    EXPECT_EQ(CapturedTexts(QStringLiteral("Memo3")), lines);
    const int pages = int(Captured.Pages.size());
    ASSERT_GT(pages, 1);

    // Landscape A4 at the size asked for; each line sits one unit higher than its height would put it.
    std::vector<const TPreparedItem *> rows;
    for (const TPreparedPage &page : Captured.Pages) {
        EXPECT_EQ(page.WidthMm, 297);
        EXPECT_EQ(page.HeightMm, 210);
        for (const TPreparedItem &item : page.Items)
            if (item.Name == QStringLiteral("Memo3")) {
                EXPECT_EQ(item.Font.pointSizeF(), 11);
                rows.push_back(&item);
            }
    }
    EXPECT_NEAR(rows[1]->Rect.top() - rows[0]->Rect.top(), rows[0]->Rect.height() - 1, 1e-9);

    const QString pdf = Work() + QStringLiteral("list.pdf");
    ASSERT_TRUE(ExportPreparedReport(Captured, TExportFormat::Pdf, pdf));
    QString size;
    EXPECT_EQ(PdfPageCount(pdf, &size), pages);
    EXPECT_TRUE(size.startsWith(QStringLiteral("842 x 595"))) << size.toStdString();
    // Every line once, in order, with the footer of each page between.
    const QString text = PdfText(pdf);
    qsizetype at = 0;
    for (const QString &line : lines) {
        const qsizetype found = text.indexOf(line, at);
        ASSERT_GE(found, 0) << line.toStdString();
        at = found + line.size();
    }
    EXPECT_EQ(text.count(QStringLiteral("SKIRT01_2")), pages);
}

class ScreenPrintTest : public MainWinTest
{
};

TEST_F(ScreenPrintTest, TheMenuCommandHandsTheViewToThePreview)
{
    InstallReportWindows();
    WriteAutosaveOf({1, 2, 3});
    TdTech &w = Open();
    TPreparedReport shown;
    ReportPreviewHook = [&](TReport &report) { shown = report.Prepared; };
    QAction *item = Act("ScreenPrintItem");
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    ReportPreviewHook = nullptr;
    ASSERT_EQ(shown.Pages.size(), 1u);
    EXPECT_EQ(shown.FileName, QStringLiteral("MODEL1_1"));
    QStringList printed;
    for (const TPreparedItem &i : shown.Pages[0].Items) {
        if (i.Name == QStringLiteral("Memo3")) {
            printed << i.Text;
            EXPECT_EQ(i.Font.pointSizeF(), 8);
        }
    }
    EXPECT_EQ(printed, w.TechText.Lines);
    EXPECT_TRUE(printed.join(u'\n').contains(QStringLiteral("Operation 3")));
    EXPECT_GT(shown.Pages[0].WidthMm, shown.Pages[0].HeightMm);
}
