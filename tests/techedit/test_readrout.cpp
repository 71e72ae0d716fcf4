// The dialog that reads a stored technology: its lists, header labels, delete, Cancel and the selection file.
#include "depository_fixture.h"

#include "ReadRoutDlg.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace
{
QStringList Items(const QListWidget *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items.append(list->item(i)->text().trimmed());
    return items;
}

int Row(const QListWidget *list, const QString &text)
{
    return Items(list).indexOf(text);
}
} // namespace

class ReadRoutTest : public DepositoryTest
{
protected:
    void SetUp() override
    {
        DepositoryTest::SetUp();
        // The main window's autosave wrote the selection under the lower-case name, before the technology
        // open now was written or imported: the dialog opens on the open one.
        dlgprocessor dp = Ref(u"DRESS"_s);
        ASSERT_TRUE(SaveModelSelectionAs(u"techdp.dat"_s, dp));
        dlg = std::make_unique<TReadRoutDlg>();
        dlg->curdp = Ref(u"COAT"_s, 2);
        dlg->show();
        models = dlg->findChild<QListWidget *>(u"ListBox1"_s);
        techs = dlg->findChild<QListWidget *>(u"ListBox2"_s);
        ok = dlg->findChild<QPushButton *>(u"BitBtn1"_s);
        ASSERT_TRUE(models && techs && ok);
    }
    void TearDown() override
    {
        dlg.reset();
        DepositoryTest::TearDown();
    }
    QString Label(const char *name) { return dlg->findChild<QLabel *>(QLatin1String(name))->text(); }
    bool LabelShown(const char *name) { return !dlg->findChild<QLabel *>(QLatin1String(name))->isHidden(); }

    std::unique_ptr<TReadRoutDlg> dlg;
    QListWidget *models = nullptr;
    QListWidget *techs = nullptr;
    QPushButton *ok = nullptr;
};

TEST_F(ReadRoutTest, OpensOnTheCallersReferenceWithItsTechnologies)
{
    EXPECT_EQ(dlg->windowTitle(), TechMsg(u"T950"_s));
    EXPECT_EQ(dlg->curdp.cm.name, u"COAT"_s);
    EXPECT_EQ(dlg->dp0.cm.name, u"COAT"_s);
    EXPECT_TRUE(Items(models).contains(u"COAT"_s));
    EXPECT_TRUE(Items(models).contains(u"DRESS"_s));
    EXPECT_EQ(Items(techs), (QStringList{u"1"_s, u"2"_s}));
    EXPECT_EQ(techs->currentRow(), 1); // technology 2, the caller's
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_EQ(Label("Label3"), u"second"_s);
    EXPECT_EQ(Label("Label5"), ColonText(TechMsg(u"T940"_s)) + u"46"_s);
    EXPECT_EQ(Label("Label6"), ColonText(TechMsg(u"T941"_s)) + u"5"_s);
    EXPECT_EQ(Label("Label9"), QString()); // no author
    EXPECT_TRUE(LabelShown("Label7"));
    EXPECT_TRUE(Label("Label7").startsWith(ColonText(TechMsg(u"T943"_s))));
    EXPECT_FALSE(LabelShown("Label8")); // never updated
}

TEST_F(ReadRoutTest, TheOldNameFormReadsItsHeaderAndAModelWithoutTechnologiesListsNone)
{
    dlg->ListBox2Click(0);
    EXPECT_EQ(Label("Label3"), u"first"_s);
    EXPECT_EQ(Label("Label6"), ColonText(TechMsg(u"T941"_s)) + u"3"_s);
    EXPECT_EQ(Label("Label9"), ColonText(TechMsg(u"T942"_s)) + u"Ann"_s);

    dlg->ListBox1Click(Row(models, u"DRESS"_s));
    EXPECT_EQ(dlg->curdp.cm.name, u"DRESS"_s);
    EXPECT_EQ(techs->count(), 0);
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_EQ(Label("Label3"), QString());
}

TEST_F(ReadRoutTest, AnUnreadableHeaderShowsNoneOfTheHeaderBeforeIt)
{
    // Technology 2's header is shown; technology 1 vanishes before it is clicked.
    ASSERT_EQ(Label("Label3"), u"second"_s);
    ASSERT_TRUE(QFile::remove(ModelDir(u"COAT"_s) + u"#wRouten.1"_s));
    dlg->ListBox2Click(0);
    for (const char *label : {"Label3", "Label5", "Label6", "Label9", "Label7", "Label8"})
        EXPECT_EQ(Label(label), QString()) << label;
    EXPECT_TRUE(ok->isEnabled()); // it can still be chosen
}

// The choice is the caller's to keep once the technology is read: OK leaves the selection file as it was.
TEST_F(ReadRoutTest, OkTakesTheChosenNumberAndLeavesTheSelectionFile)
{
    const QByteArray before = ReadBytes(WorkDir + u"techdp.dat"_s);
    dlg->ListBox2Click(0);
    dlg->BitBtn1Click();
    EXPECT_EQ(dlg->result(), 1);
    EXPECT_EQ(dlg->curdp.cm.name, u"COAT"_s);
    EXPECT_EQ(dlg->curdp.cloun, 1);
    EXPECT_EQ(ReadBytes(WorkDir + u"techdp.dat"_s), before);
}

// A technology deleted since the list was made: OK names its file, stays open and lists what is left, with
// nothing chosen.
TEST_F(ReadRoutTest, OkOnAVanishedFileSaysSoAndKeepsTheDialogOpen)
{
    QFile::remove(ModelDir(u"COAT"_s) + u"2.tch"_s);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"2.tch"_s);
    dlg->BitBtn1Click();
    Dialogs().CheckAllUsed();
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->result(), 0);
    EXPECT_EQ(Items(techs), QStringList{u"1"_s});
    EXPECT_EQ(techs->currentRow(), -1);
    EXPECT_FALSE(ok->isEnabled());
}

TEST_F(ReadRoutTest, CancelAfterBrowsingGivesTheStartingReferenceBack)
{
    dlg->ListBox1Click(Row(models, u"DRESS"_s));
    ASSERT_EQ(dlg->curdp.cm.name, u"DRESS"_s);
    dlg->BitBtn2Click();
    EXPECT_EQ(dlg->result(), 2);
    EXPECT_EQ(dlg->curdp.cm.name, u"COAT"_s);
    EXPECT_EQ(dlg->curdp.cloun, 2);
}

TEST_F(ReadRoutTest, DeletingTheLastTechnologyClearsTheModelsMark)
{
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No, u"2"_s);
    dlg->Button2Click();
    EXPECT_EQ(techs->count(), 2);

    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, u"2"_s);
    dlg->Button2Click();
    EXPECT_EQ(Items(techs), QStringList{u"1"_s});
    EXPECT_FALSE(QFile::exists(ModelDir(u"COAT"_s) + u"2.tch"_s));
    EXPECT_TRUE(HasTechMark(u"COAT"_s)); // one of two deleted: the mark stays

    dlg->ListBox2Click(0);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, u"1"_s);
    dlg->Button2Click();
    EXPECT_EQ(techs->count(), 0);
    EXPECT_FALSE(QFile::exists(ModelDir(u"COAT"_s) + u"#wRouten.1"_s));
    EXPECT_FALSE(HasTechMark(u"COAT"_s));
}

TEST_F(ReadRoutTest, OkAndDeleteActOnlyOnAChosenTechnology)
{
    auto *del = dlg->findChild<QPushButton *>(u"Button2"_s);
    ASSERT_NE(del, nullptr);
    EXPECT_TRUE(del->isEnabled()) << "technology 2 is chosen";
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, u"2"_s);
    dlg->Button2Click();
    ASSERT_EQ(Items(techs), QStringList{u"1"_s});
    EXPECT_FALSE(del->isEnabled()) << "the deleted one was chosen; none is now";
    EXPECT_FALSE(ok->isEnabled());
    dlg->ListBox2Click(0);
    EXPECT_TRUE(del->isEnabled());

    dlg->ListBox1Click(Row(models, u"DRESS"_s));
    EXPECT_FALSE(del->isEnabled()) << "a model without technologies";

    dlg->ListBox1Click(Row(models, u"COAT"_s));
    dlg->ListBox2Click(0);
    ASSERT_TRUE(del->isEnabled());
    // A new name mask lists the models again and empties the technologies.
    dlg->ComboBox2Change();
    EXPECT_EQ(techs->count(), 0);
    EXPECT_FALSE(del->isEnabled());
    EXPECT_FALSE(ok->isEnabled());
}

TEST_F(ReadRoutTest, SearchListsOnlyModelsWithTechnologies)
{
    auto *search = dlg->findChild<QCheckBox *>(u"CheckBox1"_s);
    search->setChecked(true);
    dlg->CheckBox1Click();
    EXPECT_TRUE(Items(models).contains(u"COAT"_s));
    EXPECT_FALSE(Items(models).contains(u"DRESS"_s));
}

// The mouse and the keys choose alike: an arrow key in the technologies shows the header OK then reads, a
// click on the model shown lists its technologies afresh (one deleted since), and a click or an arrow key on
// another model shows that one with its technologies.
TEST_F(ReadRoutTest, ClicksAndArrowKeysChooseWhatIsShown)
{
    const auto click = [](QListWidget *list, const QString &text) {
        const QRect at = list->visualItemRect(list->item(Row(list, text)));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at.center());
    };
    techs->setFocus();
    QTest::keyClick(techs, Qt::Key_Up);
    EXPECT_EQ(Label("Label3"), u"first"_s);
    EXPECT_TRUE(ok->isEnabled());

    QFile::remove(ModelDir(u"COAT"_s) + u"2.tch"_s);
    click(models, u"COAT"_s);
    EXPECT_EQ(Items(techs), QStringList{u"1"_s}) << "the model shown, listed afresh";
    EXPECT_FALSE(ok->isEnabled()) << "technology 2 is gone";

    click(models, u"DRESS"_s);
    EXPECT_EQ(dlg->curdp.cm.name, u"DRESS"_s);
    EXPECT_EQ(techs->count(), 0);

    models->setFocus();
    QTest::keyClick(models, Qt::Key_Up);
    EXPECT_EQ(dlg->curdp.cm.name, u"COAT"_s);
    EXPECT_EQ(Items(techs), QStringList{u"1"_s});

    click(techs, u"1"_s);
    EXPECT_EQ(Label("Label3"), u"first"_s);
    ok->click();
    EXPECT_EQ(dlg->result(), 1);
    EXPECT_EQ(dlg->curdp.cm.name, u"COAT"_s);
    EXPECT_EQ(dlg->curdp.cloun, 1);
}
