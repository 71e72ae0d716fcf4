// The bands that frame pages and data: page and column headers and footers, data headers and footers, group
// footers, child bands, their flags, and the warning that names what a template holds and is not printed.
#include "report_fixture.h"

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

class BandsTest : public ReportTest
{
protected:
    static double Units(double mm) { return mm * ReportUnitsPerMm; }

    // The texts of every prepared page, in order.
    static QStringList AllTexts(const TReport &report)
    {
        QStringList texts;
        for (const TPreparedPage &page : report.Prepared.Pages)
            texts << Texts(page);
        return texts;
    }

    static int Count(const TPreparedPage &page, const QString &name)
    {
        int n = 0;
        for (const TPreparedItem &item : page.Items)
            n += item.Name == name;
        return n;
    }
};

TEST_F(BandsTest, PageAndColumnBandsStandWhereTheyBelongOnEveryPage)
{
    auto report = Load(QStringLiteral("frame.fr3"));
    TItems items(*report, 40);
    const int32_t pages = report->PrepareReport();
    ASSERT_GE(pages, 3);
    const double top = Units(10), bottom = Units(90);
    QStringList rows;
    for (int32_t p = 0; p < pages; ++p) {
        SCOPED_TRACE(p);
        const TPreparedPage &page = report->Prepared.Pages[std::size_t(p)];
        const bool first = p == 0, last = p == pages - 1;
        // Title on the first page only; then page header, column header and the data header printed again.
        const TPreparedItem *head = Item(page, "Head"), *columns = Item(page, "Columns"),
                            *names = Item(page, "Names");
        ASSERT_TRUE(head && columns && names);
        EXPECT_EQ(Count(page, "Title"), first ? 1 : 0);
        EXPECT_DOUBLE_EQ(head->Rect.top(), first ? top + 30 : top);
        EXPECT_DOUBLE_EQ(columns->Rect.top(), head->Rect.bottom());
        EXPECT_DOUBLE_EQ(names->Rect.top(), columns->Rect.bottom());
        EXPECT_DOUBLE_EQ(Item(page, "Row")->Rect.top(), names->Rect.bottom());
        // The page footer on the bottom margin, the column footer on the page footer.
        const TPreparedItem *foot = Item(page, "Foot"), *columnFoot = Item(page, "ColumnFoot");
        ASSERT_TRUE(foot && columnFoot);
        EXPECT_DOUBLE_EQ(foot->Rect.bottom(), bottom);
        EXPECT_EQ(foot->Text, QStringLiteral("Page %1").arg(p + 1));
        EXPECT_DOUBLE_EQ(columnFoot->Rect.bottom(), foot->Rect.top());
        EXPECT_EQ(Count(page, "Foot") + Count(page, "ColumnFoot") + Count(page, "Head") +
                      Count(page, "Columns"),
                  4);
        // Nothing of the body reaches into the column footer.
        double bodyBottom = 0;
        for (const TPreparedItem &item : page.Items) {
            if (item.Name == QStringLiteral("Row"))
                rows << item.Text;
            if (item.Name != QStringLiteral("Foot") && item.Name != QStringLiteral("ColumnFoot")) {
                EXPECT_LE(item.Rect.bottom(), columnFoot->Rect.top() + 1e-9) << item.Name.toStdString();
                bodyBottom = std::max(bodyBottom, item.Rect.bottom());
            }
        }
        // The data footer right after the last row and the summary right after it, on the last page only;
        // a page before is full.
        EXPECT_EQ(Count(page, "Count"), last ? 1 : 0);
        EXPECT_EQ(Count(page, "Sum"), last ? 1 : 0);
        if (last) {
            int lastRow = 0;
            for (const TPreparedItem &item : page.Items)
                lastRow += item.Name == QStringLiteral("Row");
            EXPECT_DOUBLE_EQ(Item(page, "Count")->Rect.top(), Item(page, "Row", lastRow - 1)->Rect.bottom());
            EXPECT_EQ(Item(page, "Count")->Text, QStringLiteral("Last a39"));
            EXPECT_DOUBLE_EQ(Item(page, "Sum")->Rect.top(), Item(page, "Count")->Rect.bottom());
        } else {
            EXPECT_GT(bodyBottom + 20, columnFoot->Rect.top());
        }
    }
    EXPECT_EQ(rows, items.Names) << "every record once, in order";
    // What a trial preparation leaves: the last page's body with the room of both footers.
    const TPreparedPage &lastPage = report->Prepared.Pages.back();
    EXPECT_DOUBLE_EQ(report->Prepared.UsedHeight, Item(lastPage, "Sum")->Rect.bottom() - top + 36);
}

TEST_F(BandsTest, HeadersFootersGroupFootersAndChildrenStandAroundTheirData)
{
    auto report = Load(QStringLiteral("around.fr3"));
    TUserDataSet master, detail;
    master.Name = QStringLiteral("Master");
    master.RecordCount = 4;
    master.OnMove = [](TUserDataSet &d) { return d.RecNo != 3; };
    detail.Name = QStringLiteral("Detail");
    // Master record n has n details: the first has none, so no detail header or footer.
    detail.OnFirst = [&](TUserDataSet &d) { d.RecordCount = master.RecNo; };
    report->AddDataSet(&master);
    report->AddDataSet(&detail);
    const QStringList kinds{"x", "x", "y", "y"};
    report->OnGetValue = [&](const QString &name, QString &value) {
        if (name == QStringLiteral("kind"))
            value = kinds[master.RecNo];
        else if (name == QStringLiteral("m"))
            value = QString::number(master.RecNo);
        else if (name == QStringLiteral("d"))
            value = QStringLiteral("%1.%2").arg(master.RecNo).arg(detail.RecNo);
        else
            return false;
        return true;
    };
    ASSERT_EQ(report->PrepareReport(), 1);
    // A group footer prints with the group's last record, though the next group's record was read to see
    // the change; the skipped last record leaves the group ending on record 2.
    EXPECT_EQ(AllTexts(*report), (QStringList{"MH", "G x", "M 0", "C 0",                             //
                                              "M 1", "C 1", "DH 1", "D 1.0", "DF 1", "GF x 1",       //
                                              "G y", "M 2", "C 2", "DH 2", "D 2.0", "D 2.1", "DF 2", //
                                              "GF y 2", "MF"}));

    // A master without records prints neither its header nor its footer.
    master.RecordCount = 0;
    report->PrepareReport();
    EXPECT_EQ(AllTexts(*report), QStringList());
}

TEST_F(BandsTest, ChildBandsFollowTheirParent)
{
    const QByteArray xml = R"(<TfrxReport><TfrxReportPage Name="Page1">
    <TfrxReportTitle Name="Title1" Top="0" Height="10" Child="First">
      <TfrxMemoView Name="T" Width="100" Height="10" Text="T"/>
    </TfrxReportTitle>
    <TfrxChild Name="Second" Top="40" Height="12" Child="first">
      <TfrxMemoView Name="B" Width="100" Height="12" Text="second"/>
    </TfrxChild>
    <TfrxChild Name="First" Top="20" Height="10" Child="Second">
      <TfrxMemoView Name="A" Width="100" Height="10" Text="first"/>
    </TfrxChild>
    <TfrxMasterData Name="MasterData1" Top="60" Height="10" RowCount="1">
      <TfrxMemoView Name="Data" Width="100" Height="10" Text="data"/>
    </TfrxMasterData>
  </TfrxReportPage></TfrxReport>)";
    struct Case {
        const char *Name;
        QByteArray From, To;
        QStringList Texts;
    };
    const std::vector<Case> cases = {
        // The two children name each other: the chain ends at the band met before.
        {"a chain of two", "", "", {"T", "first", "second", "data"}},
        {"a hidden parent takes its children",
         "Name=\"Title1\"",
         "Name=\"Title1\" Visible=\"False\"",
         {"data"}},
        {"unless it prints them anyway",
         "Name=\"Title1\"",
         "Name=\"Title1\" Visible=\"False\" PrintChildIfInvisible=\"True\"",
         {"first", "second", "data"}},
        {"a hidden child ends the chain",
         "Name=\"First\"",
         "Name=\"First\" Visible=\"False\"",
         {"T", "data"}},
        {"a child nobody names never prints", "Child=\"First\"", "", {"T", "data"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray changed = xml;
        if (!c.From.isEmpty()) {
            ASSERT_TRUE(changed.contains(c.From));
            changed.replace(c.From, c.To);
        }
        TReport report;
        ASSERT_TRUE(report.LoadFromXml(changed));
        ASSERT_EQ(report.PrepareReport(), 1);
        EXPECT_EQ(AllTexts(report), c.Texts);
    }
    // Each band stands right under the one before it.
    TReport report;
    ASSERT_TRUE(report.LoadFromXml(xml));
    report.PrepareReport();
    const TPreparedPage &page = report.Prepared.Pages[0];
    ASSERT_TRUE(Item(page, "T") && Item(page, "A") && Item(page, "B") && Item(page, "Data"));
    EXPECT_DOUBLE_EQ(Item(page, "A")->Rect.top(), Item(page, "T")->Rect.bottom());
    EXPECT_DOUBLE_EQ(Item(page, "B")->Rect.top(), Item(page, "A")->Rect.bottom());
    EXPECT_DOUBLE_EQ(Item(page, "Data")->Rect.top(), Item(page, "B")->Rect.bottom());
}

TEST_F(BandsTest, PageBandsOnTheFirstAndLastPageAsTheirFlagsSay)
{
    struct Case {
        const char *Header, *Footer;
        bool HeadFirst, FootFirst, FootLast;
    };
    const std::vector<Case> cases = {
        {"", "", true, true, true},
        {" PrintOnFirstPage=\"False\"", "", false, true, true},
        {"", " PrintOnFirstPage=\"False\"", true, false, true},
        {"", " PrintOnLastPage=\"False\"", true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.Header) + c.Footer);
        QByteArray xml = TemplateBytes(QStringLiteral("bands.fr3"));
        xml.replace("Name=\"PageHeader1\"", QByteArray("Name=\"PageHeader1\"") + c.Header);
        xml.replace("Name=\"PageFooter1\"", QByteArray("Name=\"PageFooter1\"") + c.Footer);
        TReport report;
        ASSERT_TRUE(report.LoadFromXml(xml));
        TItems items(report, 40);
        const int32_t pages = report.PrepareReport();
        ASSERT_GE(pages, 3);
        for (int32_t p = 0; p < pages; ++p) {
            SCOPED_TRACE(p);
            const TPreparedPage &page = report.Prepared.Pages[std::size_t(p)];
            const bool head = p > 0 || c.HeadFirst;
            const bool foot = (p > 0 || c.FootFirst) && (p < pages - 1 || c.FootLast);
            EXPECT_EQ(Count(page, "Head"), head ? 1 : 0);
            EXPECT_EQ(Count(page, "Foot"), foot ? 1 : 0);
        }
        // A first page without its footer gives the footer's room to the rows.
        double lowest = 0;
        for (const TPreparedItem &item : report.Prepared.Pages[0].Items)
            if (item.Name == QStringLiteral("Row"))
                lowest = std::max(lowest, item.Rect.bottom());
        EXPECT_EQ(lowest > Units(90) - 20, !c.FootFirst) << lowest;
    }
}

TEST_F(BandsTest, GroupHeadersPrintAgainOrStartNewPagesAsTheirFlagsSay)
{
    const QByteArray xml = R"(<TfrxReport><TfrxReportPage Name="Page1" PaperWidth="100" PaperHeight="100">
    <TfrxPageHeader Name="PageHeader1" Top="0" Height="20">
      <TfrxMemoView Name="Head" Width="200" Height="20" Text="Head"/>
    </TfrxPageHeader>
    <TfrxGroupHeader Name="GroupHeader1" Top="30" Height="16" Condition="[kind]">
      <TfrxMemoView Name="G" Width="200" Height="16" Text="G [kind]"/>
    </TfrxGroupHeader>
    <TfrxMasterData Name="MasterData1" Top="50" Height="20" DataSetName="Items">
      <TfrxMemoView Name="Row" Width="100" Height="20" Text="[Items.&quot;name&quot;]"/>
    </TfrxMasterData>
    <TfrxGroupFooter Name="GroupFooter1" Top="80" Height="16">
      <TfrxMemoView Name="GF" Width="200" Height="16" Text="end [kind]"/>
    </TfrxGroupFooter>
  </TfrxReportPage></TfrxReport>)";
    // 30 records: the first 25 of kind a (more than a page), the rest of kind b.
    const auto prepare = [](TReport &report, TItems &items) {
        const auto answer = report.OnGetValue;
        report.OnGetValue = [&items, answer](const QString &name, QString &value) {
            if (name != QStringLiteral("kind"))
                return answer(name, value);
            value = items.Set.RecNo < 25 ? QStringLiteral("a") : QStringLiteral("b");
            return true;
        };
        return report.PrepareReport();
    };
    {
        SCOPED_TRACE("printed again");
        TReport report;
        QByteArray changed = xml;
        changed.replace("Condition=", "ReprintOnNewPage=\"True\" Condition=");
        ASSERT_TRUE(report.LoadFromXml(changed));
        TItems items(report, 30);
        const int32_t pages = prepare(report, items);
        ASSERT_GE(pages, 3);
        for (int32_t p = 0; p < pages; ++p) {
            SCOPED_TRACE(p);
            const QStringList texts = Texts(report.Prepared.Pages[std::size_t(p)]);
            ASSERT_GE(texts.size(), 3);
            // Under the page header stands the header of the group that runs on, once.
            EXPECT_EQ(texts[0], QStringLiteral("Head"));
            EXPECT_TRUE(texts[1].startsWith(QStringLiteral("G "))) << texts.join(u',').toStdString();
            EXPECT_EQ(texts.filter(QStringLiteral("G a")).size() + texts.filter(QStringLiteral("G b")).size(),
                      texts.contains(QStringLiteral("end a")) && texts.contains(QStringLiteral("G b")) ? 2
                                                                                                       : 1);
        }
        const QStringList all = AllTexts(report);
        EXPECT_EQ(all.count(QStringLiteral("end a")), 1);
        EXPECT_EQ(all.count(QStringLiteral("end b")), 1);
        EXPECT_EQ(all.last(), QStringLiteral("end b"));
    }
    {
        SCOPED_TRACE("a new page each");
        TReport report;
        QByteArray changed = xml;
        changed.replace("Condition=", "StartNewPage=\"True\" Condition=");
        ASSERT_TRUE(report.LoadFromXml(changed));
        TItems items(report, 30);
        const int32_t pages = prepare(report, items);
        ASSERT_GE(pages, 3);
        // The second group begins a page under the page header; the first began on the first page.
        int groupsAtTop = 0;
        for (const TPreparedPage &page : report.Prepared.Pages) {
            const QStringList texts = Texts(page);
            ASSERT_GE(texts.size(), 2);
            groupsAtTop += texts[1].startsWith(QStringLiteral("G "));
            EXPECT_LE(texts.filter(QRegularExpression(QStringLiteral("^G "))).size(), 1);
        }
        EXPECT_EQ(groupsAtTop, 2);
        EXPECT_EQ(AllTexts(report).filter(QRegularExpression(QStringLiteral("^G "))),
                  (QStringList{"G a", "G b"}));
    }
}

TEST_F(BandsTest, PartsThatAreNotPrintedAreNamed)
{
    // An overlay, a data band deeper than we read, a shape among the memos, a dialog page and a page of
    // two columns are named; the datasets, variables, data page and a memo's display formats print nothing
    // anyway and are not.
    const QString file = WriteFile(QStringLiteral("KORVANTI/parts.fr3"), R"(<TfrxReport>
  <Datasets><item DataSetName="X"/></Datasets>
  <Variables><item Name="V"/></Variables>
  <TfrxDataPage Name="Data"/>
  <TfrxDialogPage Name="Dialog1"><TfrxButtonControl Name="Button1"/></TfrxDialogPage>
  <TfrxReportPage Name="Page1" Columns="2">
    <TfrxOverlay Name="Overlay1" Top="0" Height="10"/>
    <TfrxMasterData Name="MasterData1" Top="20" Height="10" RowCount="1">
      <TfrxShapeView Name="Shape1" Width="10" Height="10"/>
      <TfrxMemoView Name="Memo1" Width="100" Height="10" Text="shown"><Formats><item/></Formats></TfrxMemoView>
    </TfrxMasterData>
    <TfrxDataBand4 Name="DataBand4" Top="40" Height="10"/>
  </TfrxReportPage>
</TfrxReport>)");
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, SubstStr(SysMsg(QStringLiteral("rep11")), file));
    TReport report;
    ASSERT_TRUE(report.LoadFromFile(file));
    ASSERT_EQ(Dialogs().Boxes().size(), 1u);
    const QStringList lines = Dialogs().Boxes()[0].text.split(u'\n').mid(1);
    EXPECT_EQ(lines, (QStringList{"Dialog1 (TfrxDialogPage)", "Page1 (Columns=2)", "Overlay1 (TfrxOverlay)",
                                  "Shape1 (TfrxShapeView)", "DataBand4 (TfrxDataBand4)"}));
    // What is read prints.
    ASSERT_EQ(report.PrepareReport(), 1);
    EXPECT_EQ(AllTexts(report), QStringList{"shown"});

    // A template given as text has no file to name; a long list ends with how many more there are.
    QByteArray many = "<TfrxReport><TfrxReportPage Name=\"Page1\"><TfrxReportTitle Name=\"T\" Height=\"10\">";
    for (int i = 0; i < 25; ++i)
        many += "<TfrxGaugeView Name=\"Gauge" + QByteArray::number(i) + "\"/>";
    many += "</TfrxReportTitle></TfrxReportPage></TfrxReport>";
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, SysMsg(QStringLiteral("rep12")));
    ASSERT_TRUE(report.LoadFromXml(many));
    ASSERT_EQ(Dialogs().Boxes().size(), 2u);
    const QStringList manyLines = Dialogs().Boxes()[1].text.split(u'\n');
    ASSERT_EQ(manyLines.size(), 22);
    EXPECT_EQ(manyLines[1], QStringLiteral("Gauge0 (TfrxGaugeView)"));
    EXPECT_EQ(manyLines[20], QStringLiteral("Gauge19 (TfrxGaugeView)"));
    EXPECT_EQ(manyLines[21], SubstInt(SysMsg(QStringLiteral("rep13")), 5));
}

// A header never stands at the foot of a page with the first record it opens on the next: whatever the room
// left above it, the heading and its first record share a page, the record as tall as its text makes it.
TEST_F(BandsTest, AHeaderKeepsWithTheFirstRecordItOpens)
{
    const QByteArray xml = R"(<TfrxReport><TfrxReportPage Name="Page1" PaperWidth="100" PaperHeight="100">
    <TfrxMasterData Name="MasterData1" Top="0" Height="20" RowCount="ROWS">
      <TfrxMemoView Name="Fill" Width="200" Height="20" Text="fill"/>
    </TfrxMasterData>
    <TfrxHeader Name="Header1" Top="30" Height="30">
      <TfrxMemoView Name="Head" Width="200" Height="30" Text="Head"/>
    </TfrxHeader>
    <TfrxGroupHeader Name="GroupHeader1" Top="70" Height="20">
      <TfrxMemoView Name="G" Width="200" Height="20" Text="G"/>
    </TfrxGroupHeader>
    <TfrxMasterData Name="MasterData2" Top="100" Height="20" DataSetName="Items">
      <TfrxMemoView Name="Row" Width="100" Height="20" StretchMode="smActualHeight" Text="[note]"/>
    </TfrxMasterData>
  </TfrxReportPage></TfrxReport>)";
    // A page holds 302 units: rows of fill leave every room from a whole page down to none above the heading.
    for (int rows = 0; rows <= 16; ++rows) {
        SCOPED_TRACE(rows);
        TReport report;
        ASSERT_TRUE(report.LoadFromXml(QByteArray(xml).replace("ROWS", QByteArray::number(rows))));
        TItems items(report, 2);
        // The first record of four lines, taller than its band.
        items.Notes = QStringList{u"one\ntwo\nthree\nfour"_s, u"x"_s};
        report.PrepareReport();
        int headPage = -1, groupPage = -1, rowPage = -1;
        for (std::size_t p = 0; p < report.Prepared.Pages.size(); ++p) {
            const TPreparedPage &page = report.Prepared.Pages[p];
            if (Count(page, u"Head"_s))
                headPage = int(p);
            if (Count(page, u"G"_s))
                groupPage = int(p);
            if (rowPage < 0 && Count(page, u"Row"_s))
                rowPage = int(p);
        }
        ASSERT_GE(rowPage, 0);
        EXPECT_EQ(headPage, rowPage);
        EXPECT_EQ(groupPage, rowPage);
        EXPECT_EQ(AllTexts(report).filter(u"fill"_s).size(), rows);
    }
}
