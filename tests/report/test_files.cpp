/*
 * Feeds broken and whole files to the report's two loaders, the one for templates and the one for
 * prepared pages, and checks what the report holds afterwards. A refused file has to leave no
 * pages behind, so the cut and damage tests load good data into the same report first. Templates
 * that load in spite of absurd values are prepared, and the resulting pages are held to limits.
 * The round trip saves prepared pages, reads them into a fresh report and compares the two item by
 * item.
 */
#include "report_fixture.h"

#include <QFile>
#include <QPainter>

#include <cmath>

class ReportFilesTest : public ReportTest
{
};

TEST_F(ReportFilesTest, ACutTemplateIsRefusedAndLeavesTheReportEmpty)
{
    const QByteArray whole = TemplateBytes(QStringLiteral("bands.fr3"));
    TReport report;
    TItems items(report, 3);
    // Starts at 0, so empty input is tried too, and stops 20 bytes short of the end: the closing
    // root tag takes 13, and a cut that lost only trailing blanks would leave a complete template.
    for (qsizetype cut = 0; cut < whole.size() - 20; cut += 23) {
        SCOPED_TRACE(cut);
        // Without this load the page list would be empty anyway, and the check after the refusal
        // would prove nothing.
        ASSERT_TRUE(report.LoadFromXml(whole));
        QString error;
        EXPECT_FALSE(report.LoadFromXml(whole.left(cut), &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(report.Pages.empty());
        EXPECT_EQ(report.PrepareReport(), 0);
    }
}

TEST_F(ReportFilesTest, DamagedTemplatesAreRefusedOrKeptWithinBounds)
{
    struct Case {
        const char *Name;
        // QByteArray's replace changes every occurrence of From. The garbage among the cases gives
        // its length, 4, because its first byte is zero and would otherwise end the string at
        // once.
        QByteArray From, To;
        bool Loads;
    };
    const std::vector<Case> cases = {
        {"not a template", "<TfrxReport", "<Other", false},
        {"binary garbage", "<?xml", QByteArray("\x00\xff\xfe<", 4), false},
        {"a second root", "</TfrxReport>", "</TfrxReport><TfrxReport>", false},
        {"band height beyond any paper", "Top=\"80\" Height=\"20\"", "Top=\"80\" Height=\"1e308\"", true},
        {"height not a number", "Top=\"80\" Height=\"20\"", "Top=\"80\" Height=\"nan\"", true},
        {"negative object size", "Name=\"Row\" Left=\"0\" Top=\"0\" Width=\"100\" Height=\"20\"",
         "Name=\"Row\" Left=\"-1e300\" Top=\"-9e9\" Width=\"-100\" Height=\"-20\"", true},
        {"huge font", "Font.Height=\"-19\"", "Font.Height=\"-2147483648\"", true},
        {"paper of no size", "PaperWidth=\"100\" PaperHeight=\"100\"", "PaperWidth=\"0\" PaperHeight=\"-5\"",
         true},
        {"a margin past the paper", "LeftMargin=\"10\"", "LeftMargin=\"1e9\"", true},
        {"a negative margin", "TopMargin=\"10\"", "TopMargin=\"-500\"", true},
        {"band repeated without end", "DataSetName=\"Items\"", "RowCount=\"2147483647\"", true},
        {"picture data that is no picture", "<TfrxMemoView Name=\"Head\"",
         "<TfrxPictureView Name=\"P\" Width=\"10\" Height=\"10\" Picture.Data=\"89504e47zz\"/><TfrxMemoView "
         "Name=\"Head\"",
         true},
    };
    const QByteArray whole = TemplateBytes(QStringLiteral("bands.fr3"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray xml = whole;
        // A text that is not found would leave the template whole, and a case expected to load
        // would then pass untested.
        ASSERT_TRUE(xml.contains(c.From));
        xml.replace(c.From, c.To);
        TReport report;
        TItems items(report, 30);
        ASSERT_EQ(report.LoadFromXml(xml), c.Loads);
        // Runs for refused templates as well, so preparing after a failed load is covered too.
        const int32_t pages = report.PrepareReport();
        // The row count of 2147483647 is what could drive this up; preparing has to stop by
        // itself.
        EXPECT_LE(pages, 1100);
        for (const TPreparedPage &page : report.Prepared.Pages) {
            EXPECT_GE(page.WidthMm, 10);
            EXPECT_LE(page.LeftMargin + page.RightMargin, page.WidthMm);
            for (const TPreparedItem &item : page.Items) {
                // A height of 1e308 is still finite, but two of them added exceed the largest
                // double, about 1.8e308, and give infinity.
                EXPECT_TRUE(std::isfinite(item.Rect.top()) && std::isfinite(item.Rect.height()));
                // The font height of -2147483648 has no positive counterpart in 32 bits, so simply
                // turning its sign would overflow.
                EXPECT_LE(item.Font.pointSizeF(), 500);
            }
        }
    }
}

TEST_F(ReportFilesTest, PreparedPagesComeBackAsTheyWereSaved)
{
    auto report = Load(QStringLiteral("bands.fr3"));
    TItems items(*report, 30);
    // Angle brackets, an ampersand, quotes and a line break have to survive being written as
    // markup and read back.
    items.Notes =
        QStringList{QStringLiteral("Стачать <детали> & \"срезы\""), QStringLiteral("line one\nline two")};
    report->FindObject(QStringLiteral("Row"))->Color = QColor(10, 20, 30);
    report->FindObject(QStringLiteral("Note"))->FontColor = Qt::blue;
    report->FileName = QStringLiteral("MODEL1_1");
    // A picture, so that images travel too.
    QImage picture(8, 4, QImage::Format_RGB32);
    picture.fill(Qt::green);
    auto pictureObject = std::make_unique<TReportObject>();
    pictureObject->Kind = TObjectKind::Picture;
    pictureObject->Name = QStringLiteral("Pic");
    pictureObject->Width = 16;
    pictureObject->Height = 8;
    pictureObject->Picture = picture;
    // The band takes ownership here, and pictureObject is null afterwards.
    report->Pages[0]->Bands.front()->Objects.push_back(std::move(pictureObject));
    const int32_t pages = report->PrepareReport();
    // With a single page the comparison below would not show that later pages are kept, or kept in
    // order.
    ASSERT_GT(pages, 1);
    const QString file = Work() + QStringLiteral("prepared.krp");
    ASSERT_TRUE(report->SavePreparedPages(file));

    TReport shown;
    QString error;
    ASSERT_TRUE(shown.LoadPreparedPages(file, &error)) << error.toStdString();
    EXPECT_EQ(shown.Prepared.FileName, QStringLiteral("MODEL1_1"));
    ASSERT_EQ(shown.Prepared.Pages.size(), report->Prepared.Pages.size());
    for (std::size_t p = 0; p < shown.Prepared.Pages.size(); ++p) {
        const TPreparedPage &a = report->Prepared.Pages[p], &b = shown.Prepared.Pages[p];
        EXPECT_EQ(b.WidthMm, a.WidthMm);
        EXPECT_EQ(b.TopMargin, a.TopMargin);
        // Stops the test on a difference, since the loop below indexes both lists by the count of
        // the first.
        ASSERT_EQ(b.Items.size(), a.Items.size());
        for (std::size_t i = 0; i < a.Items.size(); ++i) {
            SCOPED_TRACE(a.Items[i].Name.toStdString() + " " + std::to_string(i));
            const TPreparedItem &x = a.Items[i], &y = b.Items[i];
            EXPECT_EQ(y.Kind, x.Kind);
            EXPECT_EQ(y.Name, x.Name);
            EXPECT_EQ(y.Text, x.Text);
            EXPECT_NEAR(y.Rect.top(), x.Rect.top(), 1e-6);
            EXPECT_NEAR(y.Rect.height(), x.Rect.height(), 1e-6);
            EXPECT_EQ(y.Font.family(), x.Font.family());
            EXPECT_EQ(y.Font.pointSizeF(), x.Font.pointSizeF());
            EXPECT_EQ(y.Font.bold(), x.Font.bold());
            EXPECT_EQ(y.FontColor, x.FontColor);
            EXPECT_EQ(y.Color, x.Color);
            EXPECT_EQ(y.Frame.Typ, x.Frame.Typ);
            EXPECT_EQ(y.Align, x.Align);
            EXPECT_EQ(y.Image.size(), x.Image.size());
        }
    }
}

TEST_F(ReportFilesTest, ADamagedPreparedFileShowsNothing)
{
    auto report = Load(QStringLiteral("bands.fr3"));
    TItems items(*report, 30);
    report->PrepareReport();
    const QString file = Work() + QStringLiteral("prepared.krp");
    ASSERT_TRUE(report->SavePreparedPages(file));
    const QByteArray whole = ReadBytes(file);
    std::vector<std::pair<std::string, QByteArray>> cases;
    // The step follows the file's length: 8000 bytes are cut at 0, 200 and so on up to 7800, which
    // makes 40 cases.
    for (qsizetype cut = 0; cut < whole.size() - 30; cut += whole.size() / 40)
        cases.emplace_back("cut at " + std::to_string(cut), whole.left(cut));
    // Works on a copy, so each case has one kind of damage. If the text were not found, the file
    // would stay whole, load, and fail the check for refusal.
    const auto replaced = [&](const char *from, const char *to) {
        QByteArray bytes = whole;
        bytes.replace(from, to);
        return bytes;
    };
    cases.emplace_back("another version", replaced("Version=\"1\"", "Version=\"7\""));
    // The digits go in front of the old value: 40 becomes 9e9940, far beyond what a double holds.
    cases.emplace_back("a position out of range", replaced(" Y=\"", " Y=\"9e99"));
    cases.emplace_back("a font size that is none", replaced(" Size=\"", " Size=\"x"));
    cases.emplace_back("a page of no size", replaced(" Width=\"100\"", " Width=\"-1\""));
    cases.emplace_back("an unknown item", replaced("<text ", "<bomb "));
    for (const auto &[name, bytes] : cases) {
        SCOPED_TRACE(name);
        const QString damaged = WriteFile(QStringLiteral("KORVANTI/damaged.krp"), bytes);
        TReport shown;
        // Fills the report from the good file, so that the empty page list below shows that the
        // failed load cleared it.
        ASSERT_TRUE(shown.LoadPreparedPages(file));
        EXPECT_FALSE(shown.LoadPreparedPages(damaged));
        EXPECT_TRUE(shown.Prepared.Pages.empty());
    }
    TReport missing;
    EXPECT_FALSE(missing.LoadPreparedPages(Work() + QStringLiteral("none.krp")));
}
