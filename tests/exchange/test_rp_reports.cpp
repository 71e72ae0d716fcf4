// Whole runs of the model and piece reports through the report engine: built-in and depository templates,
// the ignore list, the pictures on one sheet, and the PDF the preview would export.
#include "report_run_fixture.h"

#include "d_msg.h"
#include "d_reptempl.h"
#include "d_syst.h"
#include "f_prn.h"
#include "fr_r0.h"
#include "outside_tools.h"
#include "rp_export.h"
#include "workbook_widths.h"

#include <QDir>
#include <QFile>

namespace {

TEST_F(ReportRunTest, BuiltInReportsPrintTheirValuesInOrder)
{
    struct Case {
        int32_t no;
        QStringList wanted;
    };
    const Case cases[] = {
        {1, {QStringLiteral("Model: J-100"), QStringLiteral("1     S1"), QStringLiteral("2 *** S2"),
             QStringLiteral("Base size: 2 (S2)")}},
        {3, {QStringLiteral("Set 1 (Shell)"), QStringLiteral("Back"), QStringLiteral("Sleeve"),
             QStringLiteral("Set 2 (Lining)"), QStringLiteral("Pocket"), QStringLiteral("Collar")}},
        {4, {QStringLiteral("Back"), FormatArea(5000), QStringLiteral("Sleeve"), QStringLiteral("Pocket"),
             QStringLiteral("Collar")}},
        {5, {QStringLiteral("1. Back"), QStringLiteral("Shell"), QStringLiteral("4. Pocket")}},
        {8, {QStringLiteral("Pocket"), PatternMsg(QStringLiteral("cfm233"))}},
        {9, {QStringLiteral("Shell"), QStringLiteral("Back"), QStringLiteral("Lining"),
             QStringLiteral("Collar"), QStringLiteral("S1 (1)")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.no);
        ASSERT_TRUE(RunReport(c.no));
        EXPECT_EQ(Shown, 1);
        const QStringList texts = Texts();
        EXPECT_TRUE(InOrder(texts, c.wanted)) << texts.join(u'|').toStdString();
        // The hidden third piece prints only in the specification, which lists every piece.
        EXPECT_EQ(texts.join(u'|').contains(u"Hidden"), c.no == 9);
    }
}

TEST_F(ReportRunTest, ReportsTwoAndNineAreOne)
{
    ASSERT_TRUE(RunReport(2));
    const QStringList two = Texts();
    ASSERT_TRUE(RunReport(9));
    EXPECT_EQ(Texts(), two);
}

TEST_F(ReportRunTest, IgnoredAndSwitchedOffReportsShowNothing)
{
    Ignore(QStringLiteral("1,3"));
    EXPECT_FALSE(RunReport(1));
    EXPECT_FALSE(RunReport(3));
    EXPECT_EQ(Shown, 0);
    EXPECT_TRUE(RunReport(4));
    // The grading protocol and the model test come only from the depository.
    EXPECT_FALSE(RunReport(6));
    EXPECT_FALSE(RunReport(7));
    EXPECT_EQ(Shown, 0);
    // The saved report is shown, but counts as no report.
    EXPECT_FALSE(RunReport(-1));
}

TEST_F(ReportRunTest, DepositoryTemplateReplacesTheBuiltInOne)
{
    WriteTemplate(QStringLiteral("mod_1.fr3"), R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="4.0" Name="frxReport1">
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297">
    <TfrxMasterData Name="MasterData1" Top="0" Width="700" Height="20" DataSetName="Sizetab">
      <TfrxMemoView Name="Line" Left="0" Top="0" Width="700" Height="18" Text="own [SizeName]"/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>)");
    ASSERT_TRUE(RunReport(1));
    EXPECT_EQ(Texts(), (QStringList{QStringLiteral("own S1"), QStringLiteral("own S2"), QStringLiteral("own S3")}));
    // The same template with its first page hidden switches the report off.
    WriteTemplate(QStringLiteral("mod_1.fr3"), R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="4.0" Name="frxReport1">
  <TfrxReportPage Name="Page1" Visible="False" PaperWidth="210" PaperHeight="297"/>
</TfrxReport>)");
    EXPECT_FALSE(RunReport(1));
    EXPECT_EQ(Shown, 0);
}

TEST_F(ReportRunTest, ModelTestFromTheDepository)
{
    WriteTemplate(QStringLiteral("mod_7.fr3"), R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="4.0" Name="frxReport7">
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297">
    <TfrxMasterData Name="M1" Top="0" Width="700" Height="20" RowCount="1">
      <TfrxMemoView Name="T" Left="0" Top="0" Width="700" Height="18" Text="[DetTest]"/>
    </TfrxMasterData>
    <TfrxDetailData Name="D1" Top="30" Width="700" Height="20" DataSetName="StringList">
      <TfrxMemoView Name="R" Left="0" Top="0" Width="700" Height="18" Text="[Deti] [DetName] [DetInfo]"/>
    </TfrxDetailData>
    <TfrxReportSummary Name="S" Top="60" Width="700" Height="20">
      <TfrxMemoView Name="Res" Left="0" Top="0" Width="700" Height="18" Text="[Resume]"/>
    </TfrxReportSummary>
  </TfrxReportPage>
</TfrxReport>)");
    ASSERT_TRUE(RunReport(7));
    const QStringList texts = Texts();
    EXPECT_TRUE(InOrder(texts, {PatternMsg(QStringLiteral("ctm62")),
                                QStringLiteral("2 Sleeve ") + PatternMsg(QStringLiteral("ctm65"))}))
        << texts.join(u'|').toStdString();
    EXPECT_FALSE(texts.contains(PatternMsg(QStringLiteral("ctm59")))); // a problem was found
}

TEST_F(ReportRunTest, PicturesOnOneSheet)
{
    RegIni->WriteBool(PrintSetupSection, QStringLiteral("prndetonelist"), true);
    ASSERT_TRUE(RunReport(5));
    // The pictures were sized to share the page.
    std::vector<QSize> sizes;
    for (const TPreparedItem &item : Captured.Pages.front().Items)
        if (item.Kind == TPreparedKind::Picture && !item.Image.isNull())
            sizes.push_back(item.Image.size());
    EXPECT_EQ(Captured.Pages.size(), 1u);
    EXPECT_EQ(sizes.size(), 4u);
    // Too many pieces for one sheet.
    for (int32_t k = 0; k < 40; ++k)
        Add(RectDet(20, 20), "More", 1, 1);
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, PatternMsg(QStringLiteral("cfm232")));
    EXPECT_FALSE(RunReport(5));
    EXPECT_EQ(Shown, 0);
}

TEST_F(ReportRunTest, MetricsAsPdf)
{
    ASSERT_TRUE(RunReport(4));
    const QString pdf = Home() + QStringLiteral("metrics.pdf");
    ASSERT_TRUE(ExportPreparedReport(Captured, TExportFormat::Pdf, pdf));
    QString pageSize;
    EXPECT_EQ(PdfPageCount(pdf, &pageSize), 1);
    EXPECT_TRUE(pageSize.contains(u"A4")) << pageSize.toStdString();
    const QString text = PdfText(pdf);
    qsizetype at = 0;
    for (const QString &w : {QStringLiteral("Back"), QStringLiteral("Sleeve"), QStringLiteral("Pocket"),
                             QStringLiteral("Collar")}) {
        at = text.indexOf(w, at);
        ASSERT_GE(at, 0) << w.toStdString() << "\n" << text.toStdString();
    }
}

TEST_F(ReportRunTest, MeasurementChartAsCrossTable)
{
    // 3 measures over 20 sizes: the columns that do not fit the landscape page go on in a second table.
    QStringList grid;
    QString head = QStringLiteral("Measure");
    for (int32_t s = 1; s <= 20; ++s)
        head += QStringLiteral("\t%1").arg(40 + 2 * s);
    grid << head;
    int32_t k = 0;
    for (const char *measure : {"Chest", "Waist", "Hip"}) {
        QString row = QString::fromUtf8(measure);
        ++k;
        for (int32_t s = 1; s <= 20; ++s)
            row += QStringLiteral("\t%1.%2").arg(k).arg(s); // measure.size, so that each cell is its own
        grid << row;
    }
    Shown = 0;
    ASSERT_TRUE(RunModelReport(10, *t, dp, &grid, QString()));
    ASSERT_EQ(Shown, 1);
    const QStringList texts = Texts();
    EXPECT_TRUE(InOrder(texts, {QStringLiteral("ТАБЕЛЬ МЕР"), QStringLiteral("42"), QStringLiteral("Chest"),
                                QStringLiteral("1.1"), QStringLiteral("Waist"), QStringLiteral("2.1"), QStringLiteral("Hip"),
                                QStringLiteral("80"), QStringLiteral("Chest"), QStringLiteral("1.20")}))
        << texts.join(u'|').toStdString();
    // Every cell once, under the header of its column: the last size's column is in the second table.
    EXPECT_EQ(texts.count(QStringLiteral("Chest")), 2);
    EXPECT_EQ(texts.count(QStringLiteral("80")), 1);
    EXPECT_EQ(texts.count(QStringLiteral("1.20")), 1);
    EXPECT_EQ(texts.count(QStringLiteral("3.7")), 1);
    const QString pdf = Home() + QStringLiteral("chart.pdf");
    ASSERT_TRUE(ExportPreparedReport(Captured, TExportFormat::Pdf, pdf));
    QString pageSize;
    EXPECT_GE(PdfPageCount(pdf, &pageSize), 1);
    EXPECT_TRUE(pageSize.contains(u"842 x 595")) << pageSize.toStdString(); // A4 across
}

// Every figure of every model report's workbook is readable at its column's width.
TEST_F(ReportRunTest, EveryNumberOfEveryReportsWorkbookFitsItsColumn)
{
    QStringList grid{QStringLiteral("Measure\t44\t46\t48")};
    for (const char *measure : {"Chest", "Waist", "Hip"})
        grid << QString::fromUtf8(measure) + QStringLiteral("\t88.5\t1092.25\t96");
    // The program's own grading protocol and model test are switched off (their page hidden): the depository
    // gets them switched on.
    for (const char *name : {"mod_6.fr3", "mod_7.fr3"}) {
        QFile builtIn(QStringLiteral(":/exchange/") + QLatin1String(name));
        ASSERT_TRUE(builtIn.open(QIODevice::ReadOnly));
        WriteTemplate(QLatin1String(name), builtIn.readAll().replace("Visible=\"False\" ", ""));
    }
    for (int32_t n = 1; n <= 10; ++n) {
        SCOPED_TRACE(n);
        Shown = 0;
        Captured = TPreparedReport();
        ASSERT_TRUE(RunModelReport(n, *t, dp, n == 10 ? &grid : nullptr, QString()));
        ASSERT_EQ(Shown, 1);
        const QString file = Home() + QStringLiteral("report.xlsx");
        ASSERT_TRUE(ExportPreparedReport(Captured, TExportFormat::Xlsx, file));
        EXPECT_EQ(NumbersWiderThanTheirColumns(file), QStringList());
    }
}

} // namespace
