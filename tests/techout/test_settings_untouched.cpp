// The settings dialogs of printing and the exports, opened as the program opens them: OK without an edit
// leaves every settings file byte for byte as it was, and Cancel after edits stores nothing and leaves the
// switches in memory as they were.
#include "EOstep.h"
#include "Frrx.h"
#include "OpWrdDlg.h"
#include "dt_techset.h"
#include "f_prn.h"
#include "p_printer.h"

#include "../techedit/mainwin_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <map>

using namespace Qt::Literals::StringLiterals;

class SettingsUntouchedTest : public MainWinTest
{
protected:
    void SetUp() override
    {
        MainWinTest::SetUp();
        LayOutDefaultData();
        InstallReportWindows();
        Printer().SetRecordedOutput(600, QSize(2362, 1181));
    }
    void TearDown() override
    {
        FreePRN();
        Printer().SetSystemOutput();
        MainWinTest::TearDown();
    }

    // Every file of the home: the work folder's settings files and the settings store.
    std::map<QString, QByteArray> Files() const
    {
        std::map<QString, QByteArray> files;
        for (QDirIterator it(Home(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
             it.hasNext();) {
            const QString path = it.next();
            if (!path.endsWith(u".lock"_s))
                files[path.mid(Home().size())] = ReadBytes(path);
        }
        return files;
    }

    // Presses a button of the modal dialog once its loop runs, after the given edits.
    static void WhenModal(const char *button, std::function<void(QDialog &)> edits = nullptr)
    {
        QTimer::singleShot(0, [button, edits = std::move(edits)] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            if (edits)
                edits(*dialog);
            auto *b = dialog->findChild<QPushButton *>(QLatin1String(button));
            ASSERT_NE(b, nullptr) << button;
            b->click();
        });
    }
};

TEST_F(SettingsUntouchedTest, OkWithoutAnEditKeepsEverySettingsFileAndCancelStoresNothing)
{
    Open();
    struct Case {
        const char *what;
        const char *ok, *cancel;
        std::function<void()> open;
        std::function<void(QDialog &)> edit; // an edit that Cancel must drop
    };
    const std::vector<Case> cases = {
        {"Установки печати", "BitBtn1", "BitBtn2", [this] { Act("ToolButton10")->trigger(); },
         [](QDialog &d) {
             d.findChild<QCheckBox *>(u"CheckBox31"_s)->toggle();
             d.findChild<QLineEdit *>(u"LabeledEdit9"_s)->setText(u"9.4"_s);
         }},
        {"Установки принтера", "OkBtn", "CancelBtn", [] { GetPRN().PrinterSetup(TextType); },
         [](QDialog &d) { d.findChild<QLineEdit *>(u"EditSpacing"_s)->setText(u"7"_s); }},
        {"Export MS Word (from the card)", "BitBtn1", "BitBtn2",
         [] { ExecExportMSWord(QApplication::activeWindow(), true); },
         [](QDialog &d) { d.findChild<QLineEdit *>(u"Edit1"_s)->setText(u"900"_s); }},
        {"Экспорт в бухгалтерию: параметры", "OkBtn", "CancelBtn", [] { eostep1().exec(); },
         [](QDialog &d) { d.findChild<QLineEdit *>(u"LabeledEdit3"_s)->setText(u"/x"_s); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A first OK may write what a fresh home lacks; from then on an untouched OK writes nothing new.
        WhenModal(c.ok);
        c.open();
        const std::map<QString, QByteArray> before = Files();
        const TSet1 set1 = TechSet1, set2 = TechSet2;
        WhenModal(c.ok);
        c.open();
        EXPECT_TRUE(Files() == before) << "OK without an edit";
        WhenModal(c.cancel, c.edit);
        c.open();
        EXPECT_TRUE(Files() == before) << "Cancel after an edit";
        EXPECT_EQ(TechSet1, set1);
        EXPECT_EQ(TechSet2, set2);
    }
}
