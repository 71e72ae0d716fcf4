#include "F_verr.h"
#include "d_baseinit.h"
#include "d_vercheck.h"
#include "krv_test.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace
{

int WindowsShown = 0;
void CountWindow()
{
    ++WindowsShown;
}

} // namespace

class VerCheckTest : public KrvTest
{
protected:
    void SetUp() override
    {
        KrvTest::SetUp();
        WindowsShown = 0;
        ShowVersionWarning = true;
        ShowVersionWarningWindow = CountWindow;
    }
};

TEST_F(VerCheckTest, TableDecidesTheWarning)
{
    // kinds: "372 1" and "375" after the title. stops: a blank line, "380", then "338" ends the table before
    // "390 2". badkind: "373 7 2" (7 ends that line's kinds), then "374 x 2" (a field that is no number ends
    // the table).
    struct Case {
        const char *table;
        int32_t version;
        int32_t kind;
        bool warn;
    } cases[] = {
        {"kinds", 371, DataKindModel, false},  // this program's own format: no check at all
        {"kinds", 374, DataKindMarker, false}, // no mark for markers, and 375 is not below 374
        {"kinds", 374, DataKindModel, true},   // 372 changed models
        {"kinds", 380, DataKindMarker, true},  // beyond what the table knows
        {"kinds", 375, DataKindTechnology, false},
        {"kinds", 374, 7, false}, // kinds above 6 are not checked
        {"kinds", 374, -1, false},
        {"missing", 372, DataKindTechnology, true},
        {"stops", 380, DataKindMarker, false},
        {"stops", 385, DataKindMarker, true},    // "390 2" lies after the end of the table
        {"badkind", 373, DataKindMarker, false}, // the 2 after 7 is never read
        {"badkind", 375, DataKindModel, true},   // "376 2" is never read: 374 is the last version

    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + std::to_string(c.version) + " kind " +
                     std::to_string(c.kind));
        EXPECT_EQ(VersionNeedsWarning(c.version, c.kind,
                                      DataPath(QString("base/vercheck/%1/VERCHECK.DAT").arg(c.table))),
                  c.warn);
    }
}

TEST_F(VerCheckTest, TableIsFoundInTheProgramFolder)
{
    ProgDir = DataPath("base/vercheck/kinds/");
    CheckDataVersion(374, DataKindMarker);
    EXPECT_EQ(WindowsShown, 0);
    CheckDataVersion(374, DataKindModel);
    EXPECT_EQ(WindowsShown, 1);
    ShowVersionWarning = false;
    CheckDataVersion(374, DataKindModel);
    EXPECT_EQ(WindowsShown, 1);
}

TEST_F(VerCheckTest, WindowShowsTheTextsAndSwitchesTheWarningOff)
{
    Tfverr window;
    auto *box = window.findChild<QCheckBox *>("CheckBox1");
    auto *ok = window.findChild<QPushButton *>("Button1");
    ASSERT_TRUE(box && ok && window.findChild<QLabel *>("Label4"));
    EXPECT_EQ(window.findChild<QLabel *>("Label1")->text(), "fv : 371");
    window.show();
    EXPECT_FALSE(window.windowTitle().isEmpty());

    ok->click();
    EXPECT_EQ(window.result(), 1);
    EXPECT_TRUE(ShowVersionWarning);

    window.show();
    box->setChecked(true);
    ok->click();
    EXPECT_FALSE(ShowVersionWarning);
}

TEST_F(VerCheckTest, AfterTheBoxIsTickedNoFurtherWarningComes)
{
    ProgDir = Home();
    ShowVersionWarningWindow = ShowFverr;
    int answered = 0;
    QTimer::singleShot(0, [&] {
        auto *window = qobject_cast<Tfverr *>(QApplication::activeModalWidget());
        ASSERT_TRUE(window);
        window->CheckBox1->setChecked(true);
        window->Button1->click();
        ++answered;
    });
    CheckDataVersion(372, DataKindTechnology);
    EXPECT_EQ(answered, 1);
    EXPECT_FALSE(ShowVersionWarning);
    // A second newer file: the window would block here if it were shown again.
    CheckDataVersion(390, DataKindTechnology);
}
