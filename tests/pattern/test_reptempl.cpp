// Names of the pattern reports' templates: stored names, defaults, paths and the choice dialog.
#include "d_reptempl.h"
#include "model_fixture.h"

#include "d_regini.h"

// Points the depository at an empty folder under the test's home, so that a template exists there
// only once a test writes it.
class TemplateNameTest : public ModelFileTest
{
protected:
    void SetUp() override
    {
        ModelFileTest::SetUp();
        // Needs the trailing slash, because the expected paths are formed by putting the file name
        // straight after it.
        DepositoryDir = Home() + QStringLiteral("depository/");
        QDir().mkpath(DepositoryDir);
    }
    static QString Path(const QString &name)
    {
        QString path;
        GetReportTemplatePath(name, path);
        return path;
    }
};

TEST_F(TemplateNameTest, DefaultsWhileNothingIsStored)
{
    QString name;
    // The language picks the default specification template: 0 gives the _ru file and 1 the _en
    // file. The name is worked out on each call, so a change in RegIni takes effect at once.
    RegIni->WriteInteger(QStringLiteral("common"), QStringLiteral("language"), 0);
    GetSpecTemplateName(name);
    EXPECT_EQ(name, QStringLiteral("Specification_ru.fr3"));
    EXPECT_EQ(Path(name), DepositoryDir + QStringLiteral("Specification_ru.fr3"));
    RegIni->WriteInteger(QStringLiteral("common"), QStringLiteral("language"), 1);
    GetSpecTemplateName(name);
    EXPECT_EQ(name, QStringLiteral("Specification_en.fr3"));
    GetPrintDetsTemplateName(name);
    EXPECT_EQ(name, QStringLiteral("PrintDets.fr3"));
    GetPrintMetrixTemplateName(name);
    EXPECT_EQ(name, QStringLiteral("mod_4.fr3"));

    // The marker and trace prints default to the depository's own marker template once it has one.
    GetPrintMarkTemplateName(name);
    EXPECT_EQ(name, QStringLiteral("mrk_40.fr3"));
    GetPrintTraceTemplateName(name);
    EXPECT_EQ(name, QStringLiteral("mrk_40.fr3"));
    WriteFile(QStringLiteral("depository/PrintMark.fr3"), "<TfrxReport/>");
    // Nothing was stored in between, so the new answer comes from the file's presence alone. The
    // default is looked up anew each time, not remembered.
    GetPrintMarkTemplateName(name);
    EXPECT_EQ(name, QStringLiteral("PrintMark.fr3"));
    GetPrintTraceTemplateName(name);
    EXPECT_EQ(name, QStringLiteral("PrintMark.fr3"));
}

TEST_F(TemplateNameTest, StoredNamesAndTheirPaths)
{
    QString name;
    // An existing empty value means no template, not the default.
    RegIni->WriteString(QStringLiteral("quorin model"), QStringLiteral("PrintDetsForm"), QString());
    // The key exists with an empty value, so PrintDets.fr3 must not be filled in as it was while
    // the key was missing.
    GetPrintDetsTemplateName(name);
    EXPECT_TRUE(name.isEmpty());
    RegIni->WriteString(QStringLiteral("quorin mark"), QStringLiteral("PrintTraceForm"),
                        QStringLiteral("trace"));
    GetPrintTraceTemplateName(name);
    EXPECT_EQ(name, QStringLiteral("trace"));

    // A bare name goes into the depository and a name without an extension gets .fr3, while .frf
    // is kept. A path with a drive is not moved there: C:\forms\mine becomes forms/mine.fr3 under
    // the home folder.
    const struct {
        const char *name, *path; // path relative to the home folder
    } cases[] = {
        {"trace", "depository/trace.fr3"},         {"mine.fr3", "depository/mine.fr3"},
        {"old.frf", "depository/old.frf"},         {"C:\\forms\\mine", "forms/mine.fr3"},
        {"C:\\forms\\mine.fr3", "forms/mine.fr3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Path(QLatin1String(c.name)), Home() + QLatin1String(c.path));
    }
}

TEST_F(TemplateNameTest, ChoiceStoresTheFileAndCancelStoresNoName)
{
    Dialogs().ExpectFile(Home() + QStringLiteral("forms/dets.fr3"));
    EXPECT_TRUE(ChoosePrintDetsTemplate());
    const TFileDialogRequest &request = Dialogs().FileRequests().at(0);
    // The dialog gets its folder without a trailing slash, unlike DepositoryDir, so one is added
    // for the comparison.
    EXPECT_EQ(request.initialDir + QLatin1Char('/'), DepositoryDir);
    EXPECT_EQ(request.fileName, QStringLiteral("PrintDets.fr3"));
    EXPECT_EQ(request.filter, SysMsg(QStringLiteral("mdlg04")));
    EXPECT_TRUE(request.filter.endsWith(QStringLiteral("|*.fr3")));
    QString name;
    GetPrintDetsTemplateName(name);
    EXPECT_EQ(name, Home() + QStringLiteral("forms/dets.fr3"));

    // The next choice starts at the stored file.
    Dialogs().ExpectFile(QString());
    EXPECT_FALSE(ChoosePrintDetsTemplate());
    EXPECT_EQ(Dialogs().FileRequests().at(1).initialDir, Home() + QStringLiteral("forms"));
    GetPrintDetsTemplateName(name);
    // Cancelling returns false but also empties the stored name. As the key still exists, later
    // reads give no template instead of the default.
    EXPECT_TRUE(name.isEmpty());

    // Each caller stores under its own key.
    struct Caller {
        const char *section, *key;
        // Plain function pointers, to which lambdas without captures convert. The two lambdas fix
        // the flag of ChooseMarkTemplate: true stores the marker template, false the trace
        // template.
        bool (*choose)();
    };
    const Caller callers[] = {
        {"krvadm", "ADMINSPECIFName", ChooseSpecTemplate},
        {"quorin model", "PrintMetrixForm", ChoosePrintMetrixTemplate},
        {"quorin mark", "PrintMarkForm", [] { return ChooseMarkTemplate(true); }},
        {"quorin mark", "PrintTraceForm", [] { return ChooseMarkTemplate(false); }},
    };
    for (const Caller &c : callers) {
        SCOPED_TRACE(c.key);
        // Each caller gets a file named after its own key, so a name stored under the wrong key
        // would be noticed.
        const QString chosen = Home() + QLatin1String(c.key) + QStringLiteral(".fr3");
        Dialogs().ExpectFile(chosen);
        EXPECT_TRUE(c.choose());
        EXPECT_EQ(RegIni->ReadString(QLatin1String(c.section), QLatin1String(c.key), QString()), chosen);
    }
    // Read after all four choices, so this also shows that the two later ones left this key alone.
    GetPrintMetrixTemplateName(name);
    EXPECT_EQ(name, Home() + QStringLiteral("PrintMetrixForm.fr3"));
}
