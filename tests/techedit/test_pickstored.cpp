// The pick dialog's third source, a technology stored with a model, chosen through the stored-technology
// dialog's hook; the open technology is left as it was.
#include "depository_fixture.h"

#include "OpPickDlg.h"
#include "dt_windows.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace
{
class PickStoredTest : public DepositoryTest
{
protected:
    void TearDown() override
    {
        TechWindows = TTechWindows();
        DepositoryTest::TearDown();
    }
};

TEST_F(PickStoredTest, StoredTechnologyIsListedAndPickedByLine)
{
    DocumentOn(u"DRESS"_s, 0);
    int32_t asked = 0;
    bool choose = false;
    TechWindows.ReadRoutDlg = [&](dlgprocessor &curdp, int32_t &) {
        ++asked;
        EXPECT_EQ(curdp.cm.name, u"DRESS"_s); // opened on the open technology's model
        if (!choose)
            return mrCancel;
        curdp = Ref(u"COAT"_s, 2);
        return mrOk;
    };
    TOpPickDlg pick;
    pick.show();
    auto *stored = pick.findChild<QRadioButton *>(u"RadioButton3"_s);
    auto *list = pick.findChild<QListWidget *>(u"ListBox1"_s);
    ASSERT_TRUE(stored && list);

    stored->click(); // cancelled: the source stays the operations database
    EXPECT_EQ(pick.ModeView, 1);
    EXPECT_TRUE(pick.findChild<QRadioButton *>(u"RadioButton1"_s)->isChecked());

    choose = true;
    stored->click();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(pick.ModeView, 3);
    ASSERT_EQ(list->count(), 5);
    EXPECT_EQ(pick.findChild<QLabel *>(u"Label2"_s)->text(), u"COAT / 2"_s);
    list->item(3)->setSelected(true);
    list->item(1)->setSelected(true);
    pick.PickSelected();
    EXPECT_EQ(pick.findChild<QPlainTextEdit *>(u"Memo1"_s)->toPlainText(), u"o   1 : line2\no   2 : line4"_s);
    ASSERT_EQ(pick.Picks.PickOpers->NumberOpers, 2);
    EXPECT_EQ(pick.Picks.PickOpers->o[2].OpName, u"line4"_s);
    EXPECT_EQ(pick.Picks.PickOpers->o[2].OpNum, 2);
    // The open technology is untouched.
    EXPECT_EQ(CurOps->NumberOpers, 4);
    EXPECT_EQ(CurOps->CurMod->dp.cm.name, u"DRESS"_s);
}

// A stored technology that cannot be read whole is named in the reader's box and taken nowhere: the source
// and its list stay those shown before.
TEST_F(PickStoredTest, ADamagedStoredTechnologyLeavesTheSourceAsItWas)
{
    DocumentOn(u"DRESS"_s, 0);
    modelnamer coat = Ref(u"COAT"_s).cm;
    const QString file = GetTechFileName(coat, 2, true);
    QByteArray bytes = ReadBytes(file);
    ASSERT_GT(bytes.size(), 600);
    TechWindows.ReadRoutDlg = [&](dlgprocessor &curdp, int32_t &) {
        curdp = Ref(u"COAT"_s, 2);
        return mrOk;
    };
    TOpPickDlg pick;
    pick.show();
    auto *stored = pick.findChild<QRadioButton *>(u"RadioButton3"_s);
    auto *list = pick.findChild<QListWidget *>(u"ListBox1"_s);
    ASSERT_TRUE(stored && list);
    stored->click();
    ASSERT_EQ(pick.ModeView, 3);
    ASSERT_EQ(list->count(), 5);

    bytes.truncate(600); // within the line blocks
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, u"2.tch"_s);
    stored->click();
    Dialogs().CheckAllUsed();
    EXPECT_EQ(pick.ModeView, 3);
    EXPECT_TRUE(stored->isChecked());
    EXPECT_EQ(list->count(), 5);
    EXPECT_EQ(pick.findChild<QLabel *>(u"Label2"_s)->text(), u"COAT / 2"_s);
}
} // namespace
