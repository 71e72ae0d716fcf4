/*
 * Tests what happens to prepared pages after layout: turning and exporting them in the preview
 * window, handing them to the preview hook, and printing them. The window is driven through its
 * child widgets and actions, found by object name. Answers to its dialogs are queued before the
 * action that opens them.
 */
#include "report_fixture.h"

#include "outside_tools.h"
#include "rp_preview.h"

#include <QAction>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>

class PreviewTest : public ReportTest
{
};

TEST_F(PreviewTest, PagesTurnAndExportsGoToTheChosenFile)
{
    auto report = Load(QStringLiteral("bands.fr3"));
    TItems items(*report, 40);
    const int32_t pages = report->PrepareReport();
    ASSERT_GE(pages, 3);
    TReportPreview preview(report->Prepared);
    auto *number = preview.findChild<QLabel *>(QStringLiteral("PageNumber"));
    auto *next = preview.findChild<QPushButton *>(QStringLiteral("NextPage"));
    auto *prior = preview.findChild<QPushButton *>(QStringLiteral("PriorPage"));
    ASSERT_TRUE(number && next && prior);
    EXPECT_EQ(number->text(), QStringLiteral("1 / %1").arg(pages));
    prior->click();
    EXPECT_EQ(preview.PageIndex(), 0);
    // Two clicks more than there are pages, so that clicks on the last page are covered as well.
    for (int i = 0; i < pages + 2; ++i)
        next->click();
    EXPECT_EQ(preview.PageIndex(), pages - 1) << "stops on the last page";
    // Both places hold the same marker, so one arg fills them both, for example "4 / 4".
    EXPECT_EQ(number->text(), QStringLiteral("%1 / %1").arg(pages));
    const QPixmap shown = preview.findChild<QLabel *>(QStringLiteral("PageView"))->pixmap();
    EXPECT_EQ(shown.width(), int(100 * ReportUnitsPerMm));

    const QString pdf = Work() + QStringLiteral("chosen.pdf");
    Dialogs().ExpectFile(pdf);
    preview.findChild<QAction *>(QStringLiteral("ExportPdf"))->trigger();
    EXPECT_EQ(PdfPageCount(pdf), pages);
    ASSERT_EQ(Dialogs().FileRequests().size(), 1u);
    EXPECT_TRUE(Dialogs().FileRequests()[0].save);
    EXPECT_EQ(Dialogs().FileRequests()[0].defaultExt, QStringLiteral("pdf"));

    // A file that cannot be written is said so, with its name.
    const QString nowhere = Work() + QStringLiteral("no such folder/report.rtf");
    Dialogs().ExpectFile(nowhere);
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, QStringLiteral("report.rtf"));
    preview.findChild<QAction *>(QStringLiteral("ExportRtf"))->trigger();
}

TEST_F(PreviewTest, ShowingGoesThroughTheHookWhenOneIsSet)
{
    auto report = Load(QStringLiteral("bands.fr3"));
    TItems items(*report, 2);
    int shown = 0;
    ReportPreviewHook = [&](TReport &r) {
        ++shown;
        EXPECT_EQ(&r, report.get());
        // The test never calls PrepareReport, so ShowReport must have laid out the pages before it
        // runs the hook.
        EXPECT_EQ(r.Prepared.Pages.size(), 1u);
    };
    report->ShowReport();
    // The hook captures locals of this test by reference and is not tied to the report object. It
    // must be cleared before they go out of scope.
    ReportPreviewHook = nullptr;
    EXPECT_EQ(shown, 1);
}

TEST_F(PreviewTest, PrintingPutsEveryPageOnThePrinter)
{
    auto report = Load(QStringLiteral("bands.fr3"));
    TItems items(*report, 40);
    const int32_t pages = report->PrepareReport();
    // The printer writes a PDF here, so the pages it was given can be counted and read.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = Work() + QStringLiteral("printed.pdf");
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(PrintPreparedReport(report->Prepared, printer));
    EXPECT_EQ(PdfPageCount(pdf), pages);
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("a0")));
    // The footer of the last page shows that the printout ran to the end, as "a0" shows that it
    // began with the first record.
    EXPECT_TRUE(text.contains(QStringLiteral("Page %1").arg(pages)));
    // Nothing prepared, nothing printed.
    EXPECT_FALSE(PrintPreparedReport(TPreparedReport(), printer));
}
