/*
 * Writes small report templates into a test home and checks how a template is found, loaded over
 * the built-in one, switched off or rejected, then checks the common variables and the reopening
 * of saved pages. LoadExtForm passes its outcome on twice, as its return value and in intresult.
 * The name of the template in use sits in ReportTemplateFile, outside any TfrCmnInfo, so a load
 * has to come before the file name is asked for. Shown counts the previews opened and Captured
 * holds the pages of the latest one.
 */
#include "report_capture.h"

#include "Frrx.h"

#include <QDateTime>
#include <QLocale>

namespace
{

// A template of one page with one memo; the page may be hidden.
QByteArray OneMemoTemplate(const char *memo, bool pageVisible = true)
{
    // The text of memo goes into the XML unescaped, as both name and content, so it must hold no
    // quotes or angle brackets. The second memo has no text of its own: loading fills it with the
    // template's name.
    return QByteArray("<?xml version=\"1.0\"?><TfrxReport><TfrxReportPage Name=\"Page1\" Visible=\"") +
           (pageVisible ? "True" : "False") +
           "\"><TfrxReportTitle Name=\"T\" Height=\"20\"><TfrxMemoView Name=\"" + memo +
           "\" Width=\"300\" Height=\"20\" Text=\"" + memo +
           "\"/><TfrxMemoView Name=\"filename\" Top=\"0\" Left=\"300\" Width=\"300\" Height=\"20\"/>"
           "</TfrxReportTitle></TfrxReportPage></TfrxReport>";
}

} // namespace

class CommonReportTest : public ReportCaptureTest
{
};

TEST_F(CommonReportTest, AMissingTemplateKeepsTheBuiltInOne)
{
    Tfrrx form;
    EXPECT_FALSE(LoadReportTemplate(form.frxReport1, QStringLiteral("mod_1")));
    EXPECT_EQ(ReportTemplateFile, QStringLiteral("Internal form"));
    QString value;
    TfrCmnInfo info;
    // This info is made after the load and took no part in it, so the name it gives can't come
    // from its own fields.
    ASSERT_TRUE(info.GetCmnInfo(QStringLiteral("FileName"), value));
    EXPECT_EQ(value, QStringLiteral("Internal form"));
    // The built-in template is still there, its file-name memo told which template is in use.
    ASSERT_NE(form.frxReport1.FindObject(QStringLiteral("Memo3")), nullptr);
    EXPECT_EQ(form.frxReport1.FindObject(QStringLiteral("FileName"))->Text, QStringLiteral("Internal form"));
    // Its visible first page answers for the report; a report with no first page is off.
    EXPECT_TRUE(info.LoadExtForm(form.frxReport1, QStringLiteral("mod_1")));
    // CurrentForm is set even when the answer is false, so it points at the local report from here
    // on.
    TReport bare;
    EXPECT_FALSE(info.LoadExtForm(bare, QStringLiteral("mod_1")));
    EXPECT_EQ(info.CurrentForm, &bare);
    EXPECT_FALSE(info.intresult);
}

TEST_F(CommonReportTest, ATemplateFoundReplacesTheBuiltInOne)
{
    struct Case {
        const char *Name;
        QString Asked, Written, FileName;
    };
    // An extension is added only where the name has none: Tech becomes Tech.fr3, while mod_4.xml
    // stays as it is. A bare name is looked up in the depository whatever its letter case, and the
    // variable then gives the name as asked, krvtech_f1.fr3, not as it is spelled on disk.
    const std::vector<Case> cases = {
        {"a folder and no extension", Home() + "forms/Tech", "forms/Tech.fr3", "Tech.fr3"},
        {"a Windows path", "C:\\forms\\Card", "forms/Card.fr3", "Card.fr3"},
        {"in the depository, another letter case", "krvtech_f1", "KORVANTI/DEPOSITORY/KRVTECH_F1.FR3",
         "krvtech_f1.fr3"},
        {"an extension of its own", "mod_4.xml", "KORVANTI/DEPOSITORY/mod_4.xml", "mod_4.xml"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = WriteFile(c.Written, OneMemoTemplate("Custom"));
        QString found;
        EXPECT_TRUE(FindReportTemplate(c.Asked, found));
        Tfrrx form;
        TfrCmnInfo info;
        EXPECT_TRUE(info.LoadExtForm(form.frxReport1, c.Asked));
        // Letter case is levelled because the third case asks in lower case for a file written in
        // capitals.
        EXPECT_EQ(QFileInfo(ReportTemplateFile).fileName().toLower(), QFileInfo(path).fileName().toLower());
        EXPECT_NE(form.frxReport1.FindObject(QStringLiteral("Custom")), nullptr);
        // Memo3 belongs to the built-in template, so its absence shows that loading replaces the
        // objects and doesn't merge them.
        EXPECT_EQ(form.frxReport1.FindObject(QStringLiteral("Memo3")), nullptr);
        // The memo shows ReportTemplateFile as it stands, while the variable below gives the bare
        // file name.
        EXPECT_EQ(form.frxReport1.FindObject(QStringLiteral("filename"))->Text, ReportTemplateFile);
        QString value;
        ASSERT_TRUE(info.GetCmnInfo(QStringLiteral("filename"), value));
        EXPECT_EQ(value, c.FileName);
    }
}

TEST_F(CommonReportTest, AHiddenFirstPageSwitchesTheReportOff)
{
    WriteFile(QStringLiteral("KORVANTI/DEPOSITORY/off.fr3"), OneMemoTemplate("Custom", false));
    TReport report;
    TfrCmnInfo info;
    // False here means switched off, not failed: the template is found and its objects are loaded.
    EXPECT_FALSE(info.LoadExtForm(report, QStringLiteral("off")));
    EXPECT_FALSE(info.intresult);
    EXPECT_NE(report.FindObject(QStringLiteral("Custom")), nullptr) << "loaded all the same";
}

TEST_F(CommonReportTest, AnUnreadableTemplateIsReportedAndShowsNothing)
{
    const QByteArray whole = OneMemoTemplate("Custom");
    // Half of the text leaves the XML elements unclosed, so it can't be parsed.
    WriteFile(QStringLiteral("KORVANTI/DEPOSITORY/bad.fr3"), whole.left(whole.size() / 2));
    Tfrrx form;
    TfrCmnInfo info;
    // The expected box is set up before the call that raises it.
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, QStringLiteral("bad.fr3"));
    EXPECT_FALSE(info.LoadExtForm(form.frxReport1, QStringLiteral("bad")));
    form.PrintStringlist({QStringLiteral("line")}, QStringLiteral("T"));
    form.show();
    form.close();
    // The preview still opens once, but without pages, although a line was given to print.
    EXPECT_EQ(Shown, 1);
    EXPECT_TRUE(Captured.Pages.empty());
}

TEST_F(CommonReportTest, CommonVariables)
{
    TfrCmnInfo info;
    // A starting value that isn't empty tells a name left unanswered from one answered with an
    // empty string.
    QString value = QStringLiteral("untouched");
    EXPECT_FALSE(info.GetCmnInfo(QStringLiteral("element"), value));
    EXPECT_EQ(value, QStringLiteral("untouched"));
    // No template loaded yet: an empty file name.
    ASSERT_TRUE(info.GetCmnInfo(QStringLiteral("FILENAME"), value));
    EXPECT_EQ(value, QString());
    const auto dateLine = [] {
        return SysMsg(QStringLiteral("cm030"))
            .replace(QStringLiteral("%s"),
                     QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
    };
    // The date line of the language file ("Дата печати: %s") with the date and time of now (the minute may
    // turn while we ask).
    const QString before = dateLine();
    ASSERT_TRUE(info.GetCmnInfo(QStringLiteral("StdDate"), value));
    const QString after = dateLine();
    EXPECT_TRUE(value == before || value == after) << value.toStdString();
    EXPECT_FALSE(value.contains(QStringLiteral("%s")));
}

TEST_F(CommonReportTest, APreparedReportSavedIsShownAgain)
{
    Tfrrx form;
    form.PrintStringlist({QStringLiteral("first"), QStringLiteral("второй")}, QStringLiteral("MODEL1_1"));
    // Two lines make two records, and Memo3 is printed once for each of them.
    form.StringDS.RecordCount = 2;
    form.frxReport1.PrepareReport();
    const QString file = Work() + QStringLiteral("shown.krp");
    ASSERT_TRUE(form.frxReport1.SavePreparedPages(file));

    TReport again;
    TfrCmnInfo info;
    // This report has no template and no data, so what it shows can come only from the file.
    info.ShowReport(again, file);
    ASSERT_EQ(Shown, 1);
    EXPECT_EQ(CapturedTexts(QStringLiteral("Memo3")), (QStringList{"first", "второй"}));

    // A missing file shows an empty preview without a word; a damaged one is reported and shows nothing.
    info.ShowReport(again, Work() + QStringLiteral("none.krp"));
    EXPECT_EQ(Shown, 2);
    EXPECT_TRUE(Captured.Pages.empty());
    const QByteArray bytes = ReadBytes(file);
    // Cutting 40 bytes off the end keeps the beginning intact, so the damage lies in the missing
    // tail. KORVANTI in the test home is the folder Work() names.
    WriteFile(QStringLiteral("KORVANTI/cut.krp"), bytes.left(bytes.size() - 40));
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, QStringLiteral("cut.krp"));
    info.ShowReport(again, Work() + QStringLiteral("cut.krp"));
    // The count stays at 2 because the damaged file opens no preview, unlike the missing one,
    // which raised it from 1 to 2.
    EXPECT_EQ(Shown, 2);
}
