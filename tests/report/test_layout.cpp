/*
 * Tests report layout from the template to the painted page. A test loads a template from a
 * fixture file or from inline XML, supplies records and values through data sets and the
 * OnGetValue handler, calls PrepareReport, and then reads the texts, rectangles and fonts of the
 * items in Prepared.Pages. Data and handlers have to be in place before PrepareReport, because the
 * prepared pages hold what came of them. Two tests go further: one paints a page into an image and
 * reads its pixels, the other exports the pages and checks the words in the resulting PDFs.
 */
#include "report_fixture.h"

#include "printed_frames.h"
#include "rp_paint.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

class LayoutTest : public ReportTest
{
};

TEST_F(LayoutTest, FindsPagesBandsAndObjectsByNameWithoutRegardToCase)
{
    auto report = Load(QStringLiteral("bands.fr3"));
    // This has to be an ASSERT, since the next line dereferences the result. Both spellings, "row"
    // and "ROW", lead to the object whose stored Name is "Row".
    ASSERT_NE(report->FindObject(QStringLiteral("row")), nullptr);
    EXPECT_EQ(report->FindObject(QStringLiteral("ROW"))->Name, QStringLiteral("Row"));
    ASSERT_NE(report->FindPage(QStringLiteral("page1")), nullptr);
    // FindComponent also takes in bands, so it finds the same name for which FindObject answers
    // null below.
    EXPECT_NE(report->FindComponent(QStringLiteral("MasterData1")), nullptr);
    // A band or a page is no object, and nothing answers a name that is not there.
    EXPECT_EQ(report->FindObject(QStringLiteral("MasterData1")), nullptr);
    EXPECT_EQ(report->FindObject(QStringLiteral("Page1")), nullptr);
    EXPECT_EQ(report->FindComponent(QStringLiteral("Memo99")), nullptr);
}

TEST_F(LayoutTest, BandsPrintByTheirPlaceOnTheDesignPage)
{
    auto report = Load(QStringLiteral("bands.fr3"));
    TItems items(*report, 3);
    // The ASSERT stops the test here if no page came out, because Pages[0] would then be out of
    // range.
    ASSERT_EQ(report->PrepareReport(), 1);
    const TPreparedPage &page = report->Prepared.Pages[0];
    // Each record gives two texts, its name and its note. An empty note still makes an item, hence
    // the "" after every name.
    EXPECT_EQ(Texts(page),
              (QStringList{"Title", "Head", "a0", "", "a1", "", "a2", "", "End of a2", "Page 1"}));
    // Both margins are 10 mm, and the offsets below count from that corner: the title at 0, the
    // header at 30, the rows from 50 in steps of 20.
    const double top = 10 * ReportUnitsPerMm, left = 10 * ReportUnitsPerMm;
    EXPECT_DOUBLE_EQ(Item(page, "Title")->Rect.top(), top);
    EXPECT_DOUBLE_EQ(Item(page, "Title")->Rect.left(), left);
    EXPECT_DOUBLE_EQ(Item(page, "Head")->Rect.top(), top + 30);
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(Item(page, "Row", i)->Rect.top(), top + 50 + 20 * i);
    // The summary follows the last row directly: 50 + 3 * 20 = 110.
    EXPECT_DOUBLE_EQ(Item(page, "Sum")->Rect.top(), top + 110);
    // The footer sits on the bottom margin.
    EXPECT_DOUBLE_EQ(Item(page, "Foot")->Rect.bottom(), 90 * ReportUnitsPerMm);
}

TEST_F(LayoutTest, AStretchingMemoGrowsItsBandAndPushesTheRestDown)
{
    auto report = Load(QStringLiteral("bands.fr3"));
    TItems items(*report, 3);
    // One note per record, by index. Only record 1 has a long text, so records 0 and 2 show what
    // an empty memo does in the same run.
    items.Notes = QStringList{
        QString(), QStringLiteral("a note long enough to wrap over several lines of the memo"), QString()};
    report->PrepareReport();
    const TPreparedPage &page = report->Prepared.Pages[0];
    const TPreparedItem &note = *Item(page, "Note", 1);
    // One line of the memo's font in report units (96 to the inch), whichever face the machine gives for it.
    QImage unit(1, 1, QImage::Format_ARGB32);
    // 3780 dots per metre is 96 to the inch (3780 * 0.0254 = 96.01). Font metrics taken against
    // this image are therefore in report units, whatever the resolution of the screen.
    unit.setDotsPerMeterX(3780);
    unit.setDotsPerMeterY(3780);
    const double line = QFontMetricsF(note.Font, &unit).height();
    // The gap counts twice, above and below the text. A height beyond two lines and both gaps can
    // only come from a third line.
    EXPECT_GT(note.Rect.height(), 2 * line + 2 * note.GapY) << "three lines or more";
    // The memo kept its frame and width; the next record starts below the grown band.
    EXPECT_EQ(note.Frame.Typ, 15);
    EXPECT_DOUBLE_EQ(note.Rect.width(), 100);
    // Ties the two bands together: if the band did not grow with its memo, row 2 would start
    // inside the note.
    EXPECT_DOUBLE_EQ(Item(page, "Row", 2)->Rect.top(), note.Rect.bottom());
    // An empty memo that stretches shrinks to one line; its band keeps its own height of 20 unless that line
    // is taller.
    const TPreparedItem &empty = *Item(page, "Note", 0);
    EXPECT_NEAR(empty.Rect.height(), line + 2 * empty.GapY, 1e-6);
    // The next row starts after whichever is larger, the band's own 20 units or the one-line memo.
    // The sum is taken from the measured item because the line height depends on the machine's
    // font.
    EXPECT_DOUBLE_EQ(Item(page, "Row", 1)->Rect.top(),
                     Item(page, "Row", 0)->Rect.top() + std::max(20.0, empty.Rect.height()));
}

TEST_F(LayoutTest, AValuesLinesEndInCrLfOrEither)
{
    // The program joins a machine and its attachments with CR alone; templates break lines with CR LF.
    auto report = Load(QStringLiteral("bands.fr3"));
    TItems items(*report, 3);
    // The same two lines with each kind of line end. All three must come out as one text with a
    // single LF, and a CR LF must not count as two breaks, which would add an empty line.
    items.Notes = QStringList{QStringLiteral("JUKI\rлапка"), QStringLiteral("JUKI\r\nлапка"),
                              QStringLiteral("JUKI\nлапка")};
    report->PrepareReport();
    const TPreparedPage &page = report->Prepared.Pages[0];
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TPreparedItem &note = *Item(page, "Note", i);
        EXPECT_EQ(note.Text, QStringLiteral("JUKI\nлапка"));
        // Measures the text afresh at the width inside the gaps and adds the gaps above and below.
        // Comparing with the item's height shows that layout saw the same line breaks as the
        // stored text holds.
        EXPECT_NEAR(note.Rect.height(),
                    MeasureTextHeight(note.Text, note.Font, note.Rect.width() - 2 * note.GapX, true) +
                        2 * note.GapY,
                    1e-6)
            << "two lines";
    }
}

TEST_F(LayoutTest, PageBreaksRepeatHeaderAndFooterAndNumberThePages)
{
    auto report = Load(QStringLiteral("bands.fr3"));
    TItems items(*report, 40);
    // Forty rows of 20 units take 800. Between the margins a page has 80 mm, about 302 units, so
    // even without the other bands three pages are needed.
    const int32_t pages = report->PrepareReport();
    ASSERT_GE(pages, 3);
    QStringList rows;
    for (int32_t p = 0; p < pages; ++p) {
        SCOPED_TRACE(p);
        const TPreparedPage &page = report->Prepared.Pages[std::size_t(p)];
        const QStringList texts = Texts(page);
        // The title prints once, above the header of the first page. Later pages open with the
        // header itself, and the count below makes sure that it stands once on each page.
        EXPECT_EQ(texts.first(), p == 0 ? QStringLiteral("Title") : QStringLiteral("Head"));
        EXPECT_EQ(texts.count(QStringLiteral("Head")), 1);
        EXPECT_EQ(texts.last(), QStringLiteral("Page %1").arg(p + 1));
        const double footerTop = Item(page, "Foot")->Rect.top();
        for (const TPreparedItem &item : page.Items) {
            if (item.Name == QStringLiteral("Row"))
                rows << item.Text;
            // The footer's own bottom lies below its top, so it would fail the check that the
            // other items have to pass.
            if (item.Name == QStringLiteral("Foot"))
                continue;
            // The 1e-9 lets a row end exactly on the footer's top edge in spite of rounding in the
            // sums of doubles.
            EXPECT_LE(item.Rect.bottom(), footerTop + 1e-9) << item.Name.toStdString();
        }
        // The summary belongs after the last record, so its text may appear on the last page and
        // on no other.
        EXPECT_EQ(texts.contains(QStringLiteral("End of a39")), p == pages - 1);
    }
    EXPECT_EQ(rows, items.Names) << "every record once, in order";
}

TEST_F(LayoutTest, AHiddenFirstPageIsAReportSwitchedOff)
{
    TReport report;
    QByteArray xml = TemplateBytes(QStringLiteral("bands.fr3"));
    // The attribute is put into the XML before loading, so that hiding comes from the template and
    // not from a property set afterwards.
    xml.replace("Name=\"Page1\"", "Name=\"Page1\" Visible=\"False\"");
    ASSERT_TRUE(report.LoadFromXml(xml));
    TItems items(report, 3);
    // Shows that the replacement took hold. Without this check, zero pages could have some other
    // cause.
    EXPECT_FALSE(report.FindPage(QStringLiteral("Page1"))->Visible);
    EXPECT_EQ(report.PrepareReport(), 0);
    EXPECT_TRUE(report.Prepared.Pages.empty());
}

TEST_F(LayoutTest, DetailsFollowTheirMasterRecordAndSkippedRecordsLeaveNoTrace)
{
    auto report = Load(QStringLiteral("nested.fr3"));
    TUserDataSet master, detail, sub;
    master.Name = QStringLiteral("Master");
    master.RecordCount = 4;
    // Returning false from OnMove drops the record, so masters 0, 1 and 3 remain. The nested data
    // sets use the same means.
    master.OnMove = [](TUserDataSet &d) { return d.RecNo != 2; };
    detail.Name = QStringLiteral("Detail");
    // Each master record has as many details as its number plus one; the second detail is skipped.
    detail.OnFirst = [&](TUserDataSet &d) { d.RecordCount = master.RecNo + 1; };
    detail.OnMove = [](TUserDataSet &d) { return d.RecNo != 1; };
    sub.Name = QStringLiteral("Sub");
    sub.RecordCount = 1;
    // The report gets pointers to these locals, and the value handler below reads RecNo from the
    // same objects. That is how each text shows which record was current when it was asked for.
    for (TUserDataSet *d : {&master, &detail, &sub})
        report->AddDataSet(d);
    // The group value by master number. Record 2 is the first with "y" but is skipped, so the "y"
    // group header has to wait for record 3.
    const QStringList kinds{"x", "x", "y", "y"};
    report->OnGetValue = [&](const QString &name, QString &value) {
        if (name == QStringLiteral("kind"))
            value = kinds[master.RecNo];
        else if (name == QStringLiteral("m"))
            value = QString::number(master.RecNo);
        else if (name == QStringLiteral("d"))
            value = QStringLiteral("%1.%2").arg(master.RecNo).arg(detail.RecNo);
        else if (name == QStringLiteral("s"))
            value = QStringLiteral("%1.%2.%3").arg(master.RecNo).arg(detail.RecNo).arg(sub.RecNo);
        else
            return false;
        return true;
    };
    ASSERT_EQ(report->PrepareReport(), 1);
    // Master 0 has one detail, 0. Master 1 has two, of which 1 is skipped. Master 3 has four, of
    // which 0, 2 and 3 print. Neither master 2 nor any detail 1 leaves a header, a row or a
    // sub-row behind.
    EXPECT_EQ(Texts(report->Prepared.Pages[0]),
              (QStringList{"G x", "M 0", "D 0.0", "S 0.0.0", //
                           "M 1", "D 1.0", "S 1.0.0",        //
                           "G y", "M 3", "D 3.0", "S 3.0.0", "D 3.2", "S 3.2.0", "D 3.3", "S 3.3.0"}));
}

TEST_F(LayoutTest, WhatACallbackChangesPrintsChangedFromThatBandOn)
{
    auto report = Load(QStringLiteral("bands.fr3"));
    TItems items(*report, 4);
    int begun = 0;
    bool valueBeforeBegin = false;
    report->OnBeginReport = [&] { ++begun; };
    // Keeps the handler already installed, so that the new one can pass every question on to it.
    // Calling report->OnGetValue inside the new handler would call that handler itself again.
    const auto answer = report->OnGetValue;
    report->OnGetValue = [&](const QString &name, QString &value) {
        // Once true, the flag stays true: a single value asked for before OnBeginReport ran is
        // enough to fail the test.
        valueBeforeBegin = valueBeforeBegin || begun == 0;
        // The change is made while the text of record 2 is being fetched. The test expects that
        // very row to print changed, so layout must read size, place and colour after it has
        // fetched the values.
        if (name == QStringLiteral("Items.\"name\"") && items.Set.RecNo == 2) {
            TReportObject *row = report->FindObject(QStringLiteral("Row"));
            row->Color = Qt::red;
            row->Width = 150;
            row->Left = 5;
            report->FindObject(QStringLiteral("Note"))->Visible = false;
        }
        return answer(name, value);
    };
    report->PrepareReport();
    EXPECT_EQ(begun, 1);
    EXPECT_FALSE(valueBeforeBegin);
    const TPreparedPage &page = report->Prepared.Pages[0];
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const TPreparedItem &row = *Item(page, "Row", i);
        // Rows 0 and 1 keep an invalid colour, meaning none was set. Rows 2 and 3 are changed
        // because the template object stays changed after record 2.
        EXPECT_EQ(row.Color.isValid(), i >= 2);
        EXPECT_DOUBLE_EQ(row.Rect.width(), i >= 2 ? 150 : 100);
        // Left counts from the 10 mm margin, so the changed rows stand 5 units further in.
        EXPECT_DOUBLE_EQ(row.Rect.left(), 10 * ReportUnitsPerMm + (i >= 2 ? 5 : 0));
    }
    int notes = 0;
    for (const TPreparedItem &item : page.Items)
        notes += item.Name == QStringLiteral("Note");
    // Notes print for records 0 and 1 only, since the memo is hidden from record 2 on.
    EXPECT_EQ(notes, 2);
}

TEST_F(LayoutTest, ValuesBuiltInAndUnanswered)
{
    TReport report;
    ASSERT_TRUE(report.LoadFromXml(
        "<TfrxReport><TfrxReportPage Name=\"Page1\"><TfrxReportTitle Name=\"T\" Height=\"20\">"
        "<TfrxMemoView Name=\"M\" Width=\"700\" Height=\"20\" Text=\"[Page#]|[ unknown "
        "]|[Date]|[Time]|[open\"/>"
        "</TfrxReportTitle></TfrxReportPage></TfrxReport>"));
    report.PrepareReport();
    // value(0) gives an empty string when no text was printed. The split then has one part, and
    // the size check fails instead of an index running out of range.
    const QStringList parts = Texts(report.Prepared.Pages[0]).value(0).split(u'|');
    ASSERT_EQ(parts.size(), 5);
    EXPECT_EQ(parts[0], QStringLiteral("1"));
    EXPECT_EQ(parts[1], QString()) << "a variable nobody answers prints empty";
    EXPECT_EQ(parts[2], QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
    // Only checked for being filled, since the clock may move on between layout and this line.
    EXPECT_FALSE(parts[3].isEmpty());
    EXPECT_EQ(parts[4], QStringLiteral("[open")) << "a bracket never closed is text";
}

TEST_F(LayoutTest, AScriptIsNeverRunAndUnknownElementsAreSkipped)
{
    // The bar code would have printed and is named; what stands inside it goes with it unnamed.
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, QStringLiteral("\nBarCode1 (TfrxBarCodeView)"));
    // The warning comes up during loading, so the expected box has to be registered before this
    // call.
    auto report = Load(QStringLiteral("script.fr3"));
    ASSERT_EQ(Dialogs().Boxes().size(), 1u);
    EXPECT_FALSE(Dialogs().Boxes()[0].text.contains(QStringLiteral("Inner")));
    // Skipped elements leave no component behind, neither the named bar code nor what stood inside
    // it.
    EXPECT_EQ(report->FindComponent(QStringLiteral("BarCode1")), nullptr);
    EXPECT_EQ(report->FindComponent(QStringLiteral("Inner")), nullptr);
    EXPECT_EQ(report->FindComponent(QStringLiteral("Data")), nullptr);
    ASSERT_EQ(report->PrepareReport(), 1);
    EXPECT_EQ(Texts(report->Prepared.Pages[0]), QStringList{"Shown\ntwice"});
}

TEST_F(LayoutTest, RichTextPicturesAndLinesAreDrawnWhereTheyWereLaidOut)
{
    // A 4 x 2 red picture stretched into 40 x 20 units, a black line under it, a rich-text memo that
    // stretches.
    QImage red(4, 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    // The PNG is written into memory and goes into the template as hex text, the form in which
    // Picture.Data is given here.
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    const QByteArray xml =
        "<TfrxReport><TfrxReportPage Name=\"Page1\" PaperWidth=\"100\" PaperHeight=\"100\" LeftMargin=\"0\" "
        "TopMargin=\"0\"><TfrxReportTitle Name=\"T\" Height=\"40\">"
        "<TfrxPictureView Name=\"Pic\" Left=\"10\" Top=\"0\" Width=\"40\" Height=\"20\" Picture.Data=\"" +
        png.toHex() +
        "\"/><TfrxLineView Name=\"Line\" Left=\"10\" Top=\"30\" Width=\"100\" Height=\"0\" "
        "Frame.Width=\"2\"/>"
        "<TfrxRichView Name=\"Rich\" Left=\"120\" Top=\"0\" Width=\"150\" Height=\"10\" "
        "StretchMode=\"smActualHeight\" "
        "Text=\"&lt;p&gt;&lt;b&gt;Bold&lt;/b&gt; [word]&lt;/p&gt;&lt;p&gt;second paragraph&lt;/p&gt;\"/>"
        "</TfrxReportTitle></TfrxReportPage></TfrxReport>";
    TReport report;
    ASSERT_TRUE(report.LoadFromXml(xml));
    // Always returns true, so any name other than "word" counts as answered with an empty text.
    report.OnGetValue = [](const QString &name, QString &value) {
        value = name == QStringLiteral("word") ? QStringLiteral("answer") : QString();
        return true;
    };
    ASSERT_EQ(report.PrepareReport(), 1);
    const TPreparedPage &page = report.Prepared.Pages[0];
    const TPreparedItem &rich = *Item(page, "Rich");
    EXPECT_EQ(rich.Kind, TPreparedKind::RichText);
    EXPECT_TRUE(rich.Text.contains(QStringLiteral("answer")));
    // The template gives a height of 10, so anything above 25 shows that the box stretched.
    EXPECT_GT(rich.Rect.height(), 25) << "two paragraphs";

    QImage image(int(100 * ReportUnitsPerMm), int(100 * ReportUnitsPerMm), QImage::Format_RGB32);
    // With 96 dots to the inch one pixel is one report unit, and the page margins are 0. The pixel
    // positions below can therefore be read straight off the template.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    QPainter painter(&image);
    BeginReportUnits(painter);
    PaintPreparedPage(painter, page);
    painter.end();
    // The picture covers x 10 to 50 and y 0 to 20. The point (30, 10) is its middle, while x = 55
    // is just past its right edge.
    EXPECT_EQ(image.pixelColor(30, 10), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(55, 10), QColor(Qt::white)) << "outside the picture";
    // The line runs at y = 30 from x = 10 to 110 and is 2 units thick, so y = 34 is clear of it.
    EXPECT_EQ(image.pixelColor(60, 30), QColor(Qt::black)) << "on the line";
    EXPECT_EQ(image.pixelColor(60, 34), QColor(Qt::white)) << "below the line";
    // Some ink in the rich text's rectangle.
    bool ink = false;
    // Searches x 120 to 269, the box's Left and Width, and stops at the first pixel that is not
    // white. The black line ends at x = 110 and cannot be mistaken for text.
    for (int y = 0; y < int(rich.Rect.bottom()) && !ink; ++y)
        for (int x = 120; x < 270 && !ink; ++x)
            ink = image.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_TRUE(ink);
}

TEST_F(LayoutTest, ACrossViewRunsOntoNewPagesUnderItsColumnHeaders)
{
    TReport report;
    ASSERT_TRUE(report.LoadFromXml(R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="4.0" Name="r">
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" LeftMargin="10" RightMargin="10"
                  TopMargin="10" BottomMargin="10">
    <TfrxMasterData Name="M" Top="0" Width="700" Height="20" RowCount="1">
      <TfrxMemoView Name="Before" Left="0" Top="0" Width="700" Height="18" Text="before"/>
      <TfrxCrossView Name="Cross" Left="0" Top="0" Width="200" Height="20"/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>)"));
    TReportObject *cross = report.FindObject(QStringLiteral("cross"));
    ASSERT_NE(cross, nullptr);
    ASSERT_EQ(cross->Kind, TObjectKind::Cross);
    // 60 rows of 20 units need two A4 pages; 4 columns of 200 units fit 2 to a table beside the row headers.
    for (int32_t r = 1; r <= 60; ++r)
        for (const char *c : {"A", "B", "C", "D"})
            cross->CrossCells.push_back({QStringLiteral("r%1").arg(r), QString::fromUtf8(c),
                                         QStringLiteral("%1%2").arg(QString::fromUtf8(c)).arg(r)});
    const int32_t pages = report.PrepareReport();
    // The two tables, A with B and C with D, are each longer than a page: 60 * 20 = 1200 units
    // against about 1047 between the margins.
    ASSERT_GE(pages, 3);
    QStringList cells;
    for (int32_t p = 0; p < pages; ++p) {
        const QStringList texts = Texts(report.Prepared.Pages[std::size_t(p)]);
        SCOPED_TRACE(p);
        // Every page of a table starts with its column headers (after the band's own text on the first).
        const qsizetype head = p == 0 ? 1 : 0;
        // Guards the index head + 1 used next. One text precedes the first column caption, so that
        // caption is texts[1], or texts[2] on the first page.
        ASSERT_GT(texts.size(), head + 2);
        EXPECT_TRUE(texts[head + 1] == QStringLiteral("A") || texts[head + 1] == QStringLiteral("C"));
        // Picks out the data cells. Captions such as "A" are one character long, and row headers
        // and "before" start in lower case. The length is tested first, so an empty text is never
        // indexed.
        for (const QString &t : texts)
            if (t.size() > 1 && t[0].isUpper())
                cells << t;
    }
    EXPECT_EQ(cells.size(), 240);
    EXPECT_EQ(cells.front(), QStringLiteral("A1"));
    EXPECT_EQ(cells.back(), QStringLiteral("D60"));
    // Two columns of 60 rows come before it, 120 cells at indexes 0 to 119.
    EXPECT_EQ(cells.indexOf(QStringLiteral("C1")), 120); // the second table follows the whole first one
}

// A text that does not fit its box prints whole in a smaller font, at whole pixels as template fonts are, in
// the preview, the PDF and the word processor's files alike: a figure wider than its column, a text that does
// not wrap, lines that run below a box of fixed height; a text that fits, and one whose box grows, keep their
// font.
TEST_F(LayoutTest, ATextWiderThanItsBoxPrintsWholeInASmallerFont)
{
    TReport report;
    ASSERT_TRUE(report.LoadFromXml(R"(<TfrxReport><TfrxReportPage Name="Page1" PaperWidth="150" PaperHeight="100">
    <TfrxMasterData Name="M" Top="0" Height="120" RowCount="1">
      <TfrxMemoView Name="Fits" Left="0" Top="0" Width="60" Height="16" Font.Name="Arial" Font.Height="-11"
                    Frame.Typ="15" HAlign="haRight" Text="[small]"/>
      <TfrxMemoView Name="Figure" Left="60" Top="0" Width="45" Height="16" Font.Name="Arial" Font.Height="-11"
                    Frame.Typ="15" HAlign="haRight" Text="[wide]"/>
      <TfrxMemoView Name="OneLine" Left="105" Top="0" Width="90" Height="16" Font.Name="Arial"
                    Font.Height="-11" WordWrap="False" Frame.Typ="15" Text="[words]"/>
      <TfrxMemoView Name="Fixed" Left="0" Top="30" Width="120" Height="32" Font.Name="Arial" Font.Height="-13"
                    Frame.Typ="15" Text="[words] [words]"/>
      <TfrxMemoView Name="Grows" Left="130" Top="30" Width="120" Height="32" Font.Name="Arial"
                    Font.Height="-13" Frame.Typ="15" StretchMode="smActualHeight" Text="[words] [words]"/>
      <TfrxMemoView Name="Lines" Left="260" Top="30" Width="60" Height="48" Font.Name="Arial" Font.Height="-11"
                    Frame.Typ="15" HAlign="haRight" Text="[wide]&#13;&#10;[small]&#13;[wide]"/>
    </TfrxMasterData></TfrxReportPage></TfrxReport>)"));
    report.OnGetValue = [](const QString &name, QString &value) {
        value = name == u"small"_s   ? u"  64.00"_s
                : name == u"wide"_s  ? u"275000000.000"_s
                : name == u"words"_s ? u"Стачать вытачки на переднем и заднем полотнищах"_s
                                     : QString();
        return true;
    };
    ASSERT_EQ(report.PrepareReport(), 1);
    const TPreparedPage &page = report.Prepared.Pages[0];
    // Turns points back into pixels at 96 to the inch: 8.25 pt * 96 / 72 = 11, the size that
    // Font.Height="-11" asks for.
    const auto pixels = [](const TPreparedItem &item) { return item.Font.pointSizeF() * 96 / 72; };
    for (const char *name : {"Fits", "Figure", "OneLine", "Fixed", "Grows", "Lines"}) {
        SCOPED_TRACE(name);
        const TPreparedItem *item = Item(page, QLatin1String(name));
        ASSERT_NE(item, nullptr);
        // The room left for text once the gaps are taken off all four sides.
        const QSizeF inner = item->Rect.adjusted(item->GapX, item->GapY, -item->GapX, -item->GapY).size();
        EXPECT_LE(WidestUnbrokenWidth(item->Text, item->Font, item->WordWrap), inner.width());
        EXPECT_NEAR(pixels(*item), std::round(pixels(*item)), 1e-9) << "whole pixels";
        // The font size given in the template: 13 pixels for Fixed and Grows, 11 for the other
        // four.
        const double own = std::string(name) == "Fixed" || std::string(name) == "Grows" ? 13 : 11;
        if (std::string(name) == "Fits" || std::string(name) == "Grows")
            EXPECT_DOUBLE_EQ(pixels(*item), own) << "keeps its font";
        else
            EXPECT_LT(pixels(*item), own);
        if (std::string(name) != "Grows") {
            EXPECT_LE(MeasureTextHeight(item->Text, item->Font, inner.width(), item->WordWrap),
                      inner.height() + 1)
                << "its lines within its height";
        }
    }
    EXPECT_GT(Item(page, "Grows")->Rect.height(), 32) << "the box grows instead";

    // Every output draws it so: the PDF, and the office files read back by the office suite in one start.
    const QString dir = Home() + u"export/"_s;
    QDir().mkpath(dir);
    QStringList office;
    for (TExportFormat format : {TExportFormat::Docx, TExportFormat::Odt, TExportFormat::Rtf}) {
        // The extension also goes into the base name because all three files are converted to PDF
        // in one folder. With a shared base name they would overwrite each other's result.
        office << dir + u"fit-"_s + ExportExtension(format) + u'.' + ExportExtension(format);
        ASSERT_TRUE(ExportPreparedReport(report.Prepared, format, office.back()));
    }
    ASSERT_TRUE(ExportPreparedReport(report.Prepared, TExportFormat::Pdf, dir + u"fit.pdf"_s));
    EXPECT_TRUE(TextsWholeInTheirFrames(report.Prepared, PdfWords(dir + u"fit.pdf"_s), 0.5));
    QString log;
    // The log is only streamed after a failed call, so it already holds what the conversion wrote.
    ASSERT_TRUE(OfficeConvert(office, u"pdf"_s, Home() + u"converted/"_s, Home() + u"lo-profile"_s, &log))
        << log.toStdString();
    for (const QString &file : office) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_TRUE(TextsWholeInTheirFrames(
            report.Prepared, PdfWords(Home() + u"converted/"_s + QFileInfo(file).completeBaseName() + u".pdf"_s),
            1.5));
    }
}
